// CVelkTabBeam: the sheet tab bar along the bottom of every drawing window,
// with one tab per sheet of the drawing's active sheet group or one per
// group. The bar keeps no drawing data: its child frame fills it, answers
// whether a tab may be selected (WM_USER+0x387) and turns the bar's
// commands into command lines (VelkChildFrmTabs.cpp).
//
// Left to right: the caption box (tab mode 2: the group's name), the list
// button ("ｼｰﾄ管理"), the scroll buttons (none, or previous and next, or
// first, previous, next and last) and the tab area, in which neighbouring
// tabs overlap by 7 pixels. VelkTabBeam.cpp holds the data, geometry,
// scrolling, selection, tool tips and painting; VelkTabBeamMouse.cpp the
// mouse, the tab drag with its guide window, the menus and the commands.
#pragma once
#include <windows.h>
#include <vector>
#include "afx/afx.h"
#include "afx/afxcmn.h"
#include "VelkTabWnd.h"

class CVelkChildFrame;
class CVelkTabDragGuidWnd;

// Private messages of the child frame that the bar sends.
#define WM_VQ_TABACTIVATE (WM_USER + 0x385)
#define WM_VQ_TABPROPERTY (WM_USER + 0x386)
#define WM_VQ_TABMAYSELECT (WM_USER + 0x387)

// Sheet commands of the tab bar's menus.
enum {
    ID_VQ_SHEET_SHOW = 33040,
    ID_VQ_SHEET_HIDE = 33041,
    ID_VQ_SHEET_EDIT = 33042,
    ID_VQ_SHEET_PROPERTY = 33043,
    ID_VQ_SHEET_NEW = 33044,
    ID_VQ_SHEET_MOVECOPY = 33045,
    ID_VQ_SHEET_DELETE = 33046,
    ID_VQ_SHEET_LIST = 33047,
    ID_VQ_SHEET_NONE = 33048,
    ID_VQ_SHEET_SELECT = 33049,
    ID_VQ_SGROUP_LIST = 33050,
    ID_VQ_SGROUP_TARGET = 33051,
    ID_VQ_SHHIDE_LIST = 33052,
    ID_VQ_SHHIDE_ONE = 33053,
    ID_VQ_GROUP_NORMAL = 33100,
    ID_VQ_GROUP_FIRST = 33101,
    ID_VQ_GROUP_LAST = 33199,
    ID_VQ_SHEET_REALEDIT = 36368,
    ID_VQ_SHEET_DIRECTEDIT = 36369,
};
// The context menu of a sheet tab (its first pop-up) and the drag images.
#define IDR_VQ_TABMENU 59
#define IDB_VQ_TABDRAG 35
#define VQ_ID_TABGUIDE 59650

class CVelkTabBeam : public CVelkTabBarBase {
    DECLARE_DYNCREATE(CVelkTabBeam)
public:
    CVelkTabBeam();
    ~CVelkTabBeam() override;

    // Hit kinds of HitTest.
    enum { HIT_NONE = -1, HIT_EMPTY = 0, HIT_CAPTION = 1, HIT_LIST = 2, HIT_SCROLL = 3, HIT_TAB = 4, HIT_RIGHT = 5 };
    // Scroll button kinds.
    enum { BTN_FIRST = 1, BTN_PREV = 2, BTN_NEXT = 3, BTN_LAST = 4 };

    // Tab mode (class-wide): 0 the sheets of the active group, 1 one tab
    // per group, 2 the sheets with the group's name in the caption box.
    static int s_nTabMode;

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    BOOL CreateBar(DWORD dwStyle, const RECT& rc, CWnd* pParent, UINT nID) override
    {
        return Create(dwStyle, rc, pParent, nID);
    }
    int GetTabAreaLeft() const override;
    void SetFrame(CFrameWnd* pFrame) override;
    void RecalcButtons() override { RecalcButtons(FALSE); }
    void OnCtrlKey(UINT nFlags) override;

    // Tab records.
    void SetTab(int nIndex, const CString& strName, const CString& strTip, BOOL bGroup, const B_UID* pUid,
                BOOL bCurrent);
    void ClearTabs();
    int FindTab(const char* pszText) const;
    BFR_TabInfo GetTab(int nIndex) const;
    int GetTabCount() const { return (int)m_tabs.GetSize(); }
    void SetCaption(const char* pszText);
    const CString& GetCaption() const { return m_strCaption; }
    void RecalcButtons(BOOL bKeepCurrentVisible);
    void SelectTab(int nIndex, BOOL bAsk);

    // Geometry.
    int HitTest(CPoint pt, int* pIndex) const;
    int GetTabLeft(int nIndex) const;
    int GetLastFullyVisibleTab() const;
    void Scroll(int nKind);
    BOOL CanScroll(int nKind) const;
    // The tool of a point: the hit kind + 1 with its text; 0 (none) elsewhere.
    INT_PTR OnToolHitTest(CPoint point, CString* pText) const;
    // The style kind of a tab (0 to 5; -1 a sheet tab whose sheet is gone).
    int GetTabStyle(int nIndex) const;

    // State read by the tests and the child frame.
    int GetCurrentTab() const { return m_nCurrent; }
    int GetFirstVisible() const { return m_nFirstVisible; }
    int GetContextTab() const { return m_nContextTab; }
    int GetDragState() const { return m_nDragState; }
    int GetBarHeight() const { return m_nBarHeight; }
    int GetButtonWidth() const { return m_nButtonWidth; }
    int GetCaptionWidth() const { return m_nCaptionWidth; }
    const std::vector<int>& GetScrollButtons() const { return m_buttons; }
    CVelkTabDragGuidWnd* GetGuideWnd() const { return m_pGuide; }
    HFONT GetBaseFont() const { return m_hBaseFont; }
    HIMAGELIST GetDragImages() const { return m_dragImages.m_hImageList; }
    // The held-button loop repeats every this many ms at first (less 20 per
    // repetition, down to the least); tests may shorten both.
    static UINT s_nRepeatFirst;
    static UINT s_nRepeatLeast;

    // The drawing of the frame, for the menus and styles.
    class BGB_CZum* GetZum() const;
    class BGB_CSheet* GetTabSheet(int nIndex) const;
    CVelkChildFrame* GetChildFrame() const;

protected:
    friend class CVelkTabDragGuidWnd;
    // Painting parts.
    void DrawButton(HDC hdc, const RECT& rc, int nKind, BOOL bPressed, BOOL bGrey);
    void DrawCaption(HDC hdc);
    void DrawTab(HDC hdc, int nIndex, BOOL bCurrent);
    HFONT CreateStyleFont(int nStyle) const;
    int MeasureTab(const CString& strName, int nStyle);
    RECT ButtonRect(int nPos) const;   // -1 the list button
    void RepaintTabArea();
    // The whole bar is to be drawn again; one invalidation until it is
    // painted (a rebuild of the tabs changes it several times over).
    void InvalidateBar();
    void ScrollTo(int nFirst);
    int MaxFirstVisible() const;
    // The held-button loop (scroll buttons and the list button).
    void RunHeldLoop();
    void ToolTipRelay(const MSG& msg);
    void CancelToolTips();

    // Mouse, drag, menus (VelkTabBeamMouse.cpp).
    void EndDrag();
    void EndAll();
    int LandingIndex(CPoint pt) const;
    void DropTab(int nT, BOOL bCopy);
    void ShowGroupMenu();
    void ShowSheetList();
    void ShowContextMenu(CPoint ptClient, int nTab);
    void ApplyToMarked(UINT nID);
    BOOL TabAllows(UINT nID, const class BGB_CSheet* pSheet) const;
    int GuideMarkerX(int nT) const;

    HFONT m_hBaseFont = nullptr;      // the base font (the process's, one a bar height)
    HCURSOR m_hNormalCursor;
    CImageList m_dragImages;
    CPoint m_ptPress;
    CPoint m_ptHotSpot;
    CVelkTabDragGuidWnd* m_pGuide = nullptr;
    CString m_strCaption;
    int m_nDragTab = -1;
    int m_nContextTab = 0;
    int m_nCurrent = -1;
    int m_nPrevCurrent = -1;
    bool m_bBarInvalid = false;   // the whole bar waits for its paint
    int m_nFirstVisible = 0;
    int m_nBarHeight;
    int m_nCaptionWidth = 0;
    int m_nButtonWidth;
    std::vector<int> m_buttons;
    int m_nDragState = 0;
    int m_nPressedTab = -1;
    int m_nPressedButton = -1;
    BYTE m_byButtonDown = FALSE;
    BYTE m_byButtonHeld = FALSE;
    BOOL m_bListHeld = FALSE;
    HWND m_hToolTip = nullptr;
    INT_PTR m_nLastTool = 0;
    CString m_strTipText;
    DWORD m_dwLastRepeat = 0;
    UINT m_nRepeat = 0;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMIS);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS);
    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    DECLARE_MESSAGE_MAP()
};

// The drag guide: a 5-pixel strip above the tab bar during a tab drag with a
// small downward triangle at the landing position.
class CVelkTabDragGuidWnd : public CWnd {
public:
    CVelkTabDragGuidWnd() = default;
    int m_nMarkerX = -1;
    int m_nMarkerY = -1;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()
};
