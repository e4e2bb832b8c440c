// The tab window: the client of every drawing child frame. It holds the
// drawing view above a bottom row in which the sheet tab bar and the view's
// horizontal scroll bar share the width, split by a 6-pixel splitter that
// the user drags; the vertical scroll bar runs down the right edge and a
// size grip fills the corner. The tab records and their list are here too.
//
// The tab bar is a window of the class the tab window is made with; a
// class derived from CVelkTabBarBase tells where its tab area begins (the
// base class itself is a plain bar without tabs, whose tab area begins at
// its left edge).
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "afx/afxcoll.h"
#include "NXBLIBRY/B_UID.h"

struct BFR_TabInfo {
    CString strName;   // the sheet name (with the sheet kind's mark) or the group name
    CString strTip;    // tool-tip text
    int nWidth = -1;   // name width in pixels plus 7; -1 until measured
    BYTE bMarked = FALSE;
    BYTE bGroup = FALSE;
    B_UID uid;
};

class CVelkTabInfo : public CArray<BFR_TabInfo, BFR_TabInfo&> {
public:
    CVelkTabInfo();
    ~CVelkTabInfo() override;
};

class CVelkTabBarBase : public CWnd {
    DECLARE_DYNCREATE(CVelkTabBarBase)
public:
    CVelkTabBarBase();
    ~CVelkTabBarBase() override;
    // Creates the bar (its height is a scroll bar's height).
    virtual BOOL CreateBar(DWORD dwStyle, const RECT& rc, CWnd* pParent, UINT nID);
    // The left edge of the tab area in the bar's client coordinates.
    virtual int GetTabAreaLeft() const { return 0; }
    // Tab records and the frame the bar belongs to.
    virtual void SetFrame(CFrameWnd* pFrame) { m_pFrame = pFrame; }
    virtual void SetEraseStart(int x) { m_nEraseStart = x; }
    virtual void RecalcButtons() {}
    // The Ctrl key went down or up in the drawing view (key flags: 8, with
    // 0x8000 on release); the plain bar does nothing with it.
    virtual void OnCtrlKey(UINT nFlags) { (void)nFlags; }
    void AddEmptyTab();
    CVelkTabInfo m_tabs;

protected:
    CFrameWnd* m_pFrame = nullptr;
    int m_nEraseStart = 0;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};

#define VQ_ID_TABBAR       59905
#define VQ_ID_HSCROLL      59904
#define VQ_ID_VSCROLL      59920
#define VQ_ID_SIZEGRIP     32767
#define VQ_ID_SPLIT_CURSOR 1320

class CVelkTabWind : public CWnd {
    DECLARE_DYNAMIC(CVelkTabWind)
public:
    explicit CVelkTabWind(CRuntimeClass* pTabBarClass = nullptr);
    ~CVelkTabWind() override;

    // Registers the window classes of the tab MDI (once each).
    static BOOL RegisterClasses();
    static BOOL RegisterWindowClasses() { return RegisterClasses(); }

    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
    CWnd* CreateView(CRuntimeClass* pViewClass, CCreateContext* pContext);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    void SetTabBarShare(int nPercent);
    void RecalcTabWidth();
    // Lays the controls out; the view only when bWithView.
    void Layout(BOOL bWithView);

    CVelkTabBarBase* GetTabBar() const { return m_pTabBar; }
    CWnd* GetView() const { return m_pView; }
    int GetTabBarWidth() const { return m_nTabWidth; }
    WORD GetShare() const { return m_wShare; }
    int GetBarHeight() const { return m_nBarHeight; }
    // The splitter's rectangle in client coordinates.
    CRect GetSplitterRect() const;
    int TabAreaLeft() const;

public:
    CRuntimeClass* m_pTabBarClass;
    CRuntimeClass* m_pViewClass = nullptr;
    CVelkTabBarBase* m_pTabBar = nullptr;
    CWnd* m_pView = nullptr;
    CScrollBar m_wndHScroll;
    CScrollBar m_wndVScroll;
    int m_nTabWidth = 0;
    int m_nLayoutWidth = 0;
    int m_nSplitWidth = 6;
    int m_nBarHeight = 0;
    int m_nScrollHeight;
    int m_nScrollWidth;
    BOOL m_bHasHScroll = TRUE;
    BOOL m_bHasVScroll = TRUE;
    BOOL m_bSplitDrag = FALSE;
    BOOL m_bKeepShare = FALSE;
    int m_nWidth100 = 0;
    WORD m_wShare = 25;
    BOOL m_bGripCreated = FALSE;
    int m_nGripWidth;
    int m_nGripHeight;
    int m_nGripX = 0;
    int m_nGripY = 0;
    CScrollBar m_wndGrip;

protected:
    void MoveSplitter(int x);
    void PlaceGrip();
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
