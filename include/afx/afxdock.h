// The framework's docking half: tool bars, dialog bars, the dock bars of
// a frame and its floating frames, dragging bars with the dock context,
// and the dock state of a frame's bars with its archive form.
//
// A frame that called EnableDocking has one CDockBar per side (ids
// AFX_IDW_DOCKBAR_TOP, _BOTTOM, _LEFT, _RIGHT). A docked bar is a child of
// its dock bar; a floating bar is a child of the dock bar (id
// AFX_IDW_DOCKBAR_FLOAT) of a CMiniDockFrameWnd, a small pop-up frame owned
// by the frame. A dock bar keeps its bars in rows: m_arrBars holds a null
// entry at index 0, then the bars of the first row, a null, the bars of the
// next row, and so on. An entry below 0x10000 is a placeholder: the id of
// a bar that left this dock bar for a floating frame, kept so that the bar
// docks back where it was.
//
// The dock state (CDockState) holds one CControlBarInfo per bar of the
// frame's list (tool bars, the status bar, the dock bars and the dock bars
// of the floating frames). Its archive form, version 2:
//   DWORD version, then (version above 1) the screen size as two LONGs,
//   WORD count, then per record: DWORD bar id, DWORD visible, DWORD
//   floating, DWORD horizontal, POINT position (two LONGs); version above
//   1: DWORD MRU width, DWORD docking (the bar has a dock context) and
//   with docking DWORD MRU dock bar id, RECT MRU dock rectangle, DWORD MRU
//   float style, POINT MRU float point; then WORD n and n DWORD contained
//   ids (dock bars: 0 row break, a bar id, or a placeholder's id with
//   0x10000 added).
// A docked bar's position is its window's top-left corner in the client
// coordinates of its dock bar; a floating frame's record (id
// AFX_IDW_DOCKBAR_FLOAT) holds the screen position of the floating dock
// bar's corner (the frame's client area), and SetDockState puts the
// frame where that corner lands there again. Loading a state
// stored for another screen size scales the positions to the present
// screen (m_bScaling); loading leaves the records for SetDockState or for
// the program to apply.
//
// Where the framework leaves the inner working open, this layer does the
// simple thing: a dock bar places each bar of a row at the bar's present
// position or right after the bar before it, moved left when it would
// run past the edge; a floating tool bar wraps its buttons to a width; a
// vertical tool bar has one button per row.
#pragma once
#include "afx/afxwin.h"

// Layout modes of CalcDynamicLayout.
#define LM_STRETCH  0x01
#define LM_HORZ     0x02
#define LM_MRUWIDTH 0x04
#define LM_HORZDOCK 0x08
#define LM_VERTDOCK 0x10
#define LM_LENGTHY  0x20
#define LM_COMMIT   0x40

// Button styles of CToolBar: the control's TBSTYLE_ bits in the low word,
// its TBSTATE_ bits in the high word (TBBS_DISABLED stands for a state
// without TBSTATE_ENABLED).
#define TBBS_BUTTON        MAKELONG(TBSTYLE_BUTTON, 0)
#define TBBS_SEPARATOR     MAKELONG(TBSTYLE_SEP, 0)
#define TBBS_CHECKBOX      MAKELONG(TBSTYLE_CHECK, 0)
#define TBBS_GROUP         MAKELONG(TBSTYLE_GROUP, 0)
#define TBBS_CHECKGROUP    (TBBS_GROUP | TBBS_CHECKBOX)
#define TBBS_DROPDOWN      MAKELONG(TBSTYLE_DROPDOWN, 0)
#define TBBS_AUTOSIZE      MAKELONG(TBSTYLE_AUTOSIZE, 0)
#define TBBS_CHECKED       MAKELONG(0, TBSTATE_CHECKED)
#define TBBS_PRESSED       MAKELONG(0, TBSTATE_PRESSED)
#define TBBS_DISABLED      MAKELONG(0, TBSTATE_ENABLED)
#define TBBS_INDETERMINATE MAKELONG(0, TBSTATE_INDETERMINATE)
#define TBBS_HIDDEN        MAKELONG(0, TBSTATE_HIDDEN)
#define TBBS_WRAPPED       MAKELONG(0, TBSTATE_WRAP)

// What WM_SIZEPARENT hands a bar: the rectangle still free (the bar takes
// its strip off it) and the size taken so far.
struct AFX_SIZEPARENTPARAMS
{
    HDWP hDWP;
    RECT rect;
    SIZE sizeTotal;
    BOOL bStretch;
};

class CDockBar;
class CDockState;

// ---------------------------------------------------------------------------
// The state of one bar.
class AFX_API CControlBarInfo
{
public:
    CControlBarInfo();
    CControlBarInfo(const CControlBarInfo& src) { *this = src; }
    CControlBarInfo& operator=(const CControlBarInfo& src);

    UINT m_nBarID;
    BOOL m_bVisible;
    BOOL m_bFloating;
    BOOL m_bHorz;
    BOOL m_bDockBar;
    CPoint m_pointPos;
    UINT m_nMRUWidth;
    BOOL m_bDocking;
    UINT m_uMRUDockID;
    CRect m_rectMRUDockPos;
    DWORD m_dwMRUFloatStyle;
    CPoint m_ptMRUFloatPos;
    CPtrArray m_arrBarID;       // contained ids (dock bars), as DWORD values
    CControlBar* m_pBar;        // the bar while a state is applied

    // Stores or loads the record (pDockState gives the version and the
    // scaling). A record that cannot be read whole throws the archive's
    // end-of-file exception.
    void Serialize(CArchive& ar, CDockState* pDockState);
};

class AFX_API CDockState : public CObject
{
    DECLARE_SERIAL(CDockState)
public:
    CDockState();
    ~CDockState() override;

    // Records of the bars (CControlBarInfo*, owned).
    CPtrArray m_arrBarInfo;

    void Serialize(CArchive& ar) override;
    // Deletes the records.
    void Clear();
    DWORD GetVersion() const { return m_dwVersion; }

    // The present screen (m_rectDevice) and the size a loaded state was
    // stored for. SetScreenSize takes the stored size and turns scaling on
    // when it differs from the present one.
    CSize GetScreenSize() const { return m_rectDevice.Size(); }
    void SetScreenSize(CSize& size);
    void ScalePoint(CPoint& pt) const;
    void ScaleRectPos(CRect& rect) const;

    BOOL m_bScaling;
    CRect m_rectDevice;     // the screen (SM_CXSCREEN, SM_CYSCREEN)
    CRect m_rectClip;       // the screen less an icon's size at right and bottom
    CSize m_sizeLogical;    // the screen size of a loaded state
    DWORD m_dwVersion;
};

// ---------------------------------------------------------------------------
// A dock bar: the rows of bars along one side of a frame, or the single
// row of a floating frame.
class AFX_API CDockBar : public CControlBar
{
    DECLARE_DYNAMIC(CDockBar)
public:
    explicit CDockBar(BOOL bFloating = FALSE);
    ~CDockBar() override;
    // pParentWnd: the frame (or the floating frame); dwStyle: window styles
    // and the side's CBRS_ALIGN_ bit.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);

    BOOL IsDockBar() const override { return TRUE; }
    BOOL IsHorzDockBar() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0 || (m_bFloating && !(m_dwStyle & CBRS_ORIENT_VERT)); }

    // Docks a bar into this dock bar: at a rectangle in screen coordinates
    // (its row by the rectangle's position; a zero-size rectangle docks at
    // its point), or without one in a new row at the end. A bar that
    // leaves a docked dock bar for a floating one leaves a placeholder.
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
    // Docks a bar at its placeholder (lpRect: where it lay, screen).
    void ReDockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
    // Takes a bar out (with nAddPlaceHolder: its id stays as a
    // placeholder); FALSE when it is not here. A floating dock bar left
    // without bars destroys its frame.
    BOOL RemoveControlBar(CControlBar* pBar, int nPosExclude = -1, int nAddPlaceHolder = 0);
    void RemovePlaceHolder(CControlBar* pBar);
    int FindBar(CControlBar* pBar, int nPosExclude = -1) const;
    // Takes entry nPos out of the rows; a row it leaves empty loses one of
    // its two breaks.
    void RemoveEntry(int nPos);
    // Index of the placeholder of a bar id, -1 when none.
    int FindPlaceHolder(UINT nID) const;
    CControlBar* GetDockedControlBar(int nPos) const;
    int GetDockedCount() const;
    int GetDockedVisibleCount() const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void GetBarInfo(CControlBarInfo* pInfo) override;
    void SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd) override;

    BOOL m_bFloating;
    CPtrArray m_arrBars;
    CRect m_rectLayout;      // the room the last layout gave

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The index a bar docked at ptMid (client coordinates) goes to,
    // inserting a row break where a new row begins.
    int Insert(CControlBar* pBarIns, CPoint ptMid);
    void DockBarNow(CControlBar* pBar);
    friend class CFrameWnd;
};

// A small pop-up frame with a tool-window caption.
class AFX_API CMiniFrameWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMiniFrameWnd)
public:
    CMiniFrameWnd();
    BOOL Create(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd = nullptr, UINT nID = 0);
    BOOL CreateEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd = nullptr, UINT nID = 0);
};

// The floating frame of bars: one floating dock bar fills its client area
// and the frame takes the size of what it holds. Closing it hides its
// bars; dragging its caption drags the bar (dock context) so that it can
// dock again.
class AFX_API CMiniDockFrameWnd : public CMiniFrameWnd
{
    DECLARE_DYNCREATE(CMiniDockFrameWnd)
public:
    CMiniDockFrameWnd();
    // pParent: the frame that owns the bars; dwBarStyle: the orientation
    // (CBRS_ALIGN_ bits) of the dock bar.
    virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);
    void RecalcLayout(BOOL bNotify = TRUE) override;
    CDockBar m_wndDockBar;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
};

// ---------------------------------------------------------------------------
// Dragging a bar: StartDrag follows the mouse (its own message loop, the
// mouse captured by the bar) and draws the bar's outline, docked shape
// over a dock bar it may dock at, floating shape elsewhere or with Ctrl
// held; releasing the left button docks or floats the bar there, Escape
// or the right button cancels. ToggleDocking floats a docked bar at its
// last floating point and docks a floating one where it was docked last.
class AFX_API CDockContext
{
public:
    explicit CDockContext(CControlBar* pBar);
    virtual ~CDockContext();

    virtual void StartDrag(CPoint pt);
    void Move(CPoint pt);
    void EndDrag();
    virtual void StartResize(int nHitTest, CPoint pt);
    void Stretch(CPoint pt);
    void EndResize();
    virtual void ToggleDocking();
    void CancelLoop();
    // The loop of a drag or resize: TRUE when the left button ended it.
    BOOL Track();
    void DrawFocusRect(BOOL bRemoveRect = FALSE);
    void UpdateState(BOOL* pFlag, BOOL bNewValue);
    // The CBRS_ALIGN_ side the present rectangles would dock at, 0 for none.
    DWORD CanDock();
    CDockBar* GetDockBar(DWORD dwOverDockStyle);

    CPoint m_ptLast;
    CRect m_rectLast;
    CSize m_sizeLast;
    BOOL m_bDitherLast;
    CRect m_rectDragHorz;
    CRect m_rectDragVert;
    CRect m_rectFrameDragHorz;
    CRect m_rectFrameDragVert;
    CControlBar* m_pBar;
    CFrameWnd* m_pDockSite;
    DWORD m_dwDockStyle;
    DWORD m_dwOverDockStyle;
    DWORD m_dwStyle;
    BOOL m_bFlip;
    BOOL m_bForceFrame;
    CDC* m_pDC;
    BOOL m_bDragging;
    int m_nHitTest;
    UINT m_uMRUDockID;
    CRect m_rectMRUDockPos;
    DWORD m_dwMRUFloatStyle;
    CPoint m_ptMRUFloatPos;
    CRect m_rectRequestedSize;
    CRect m_rectActualSize;
    CRect m_rectActualFrameSize;
    CRect m_rectFrameBorders;

protected:
    void InitLoop();
    BOOL IsHorzNow() const;
};

// ---------------------------------------------------------------------------
// A tool bar over the common controls' toolbar window. The image well is
// one bitmap strip of m_sizeImage images; SetBitmap does not take the
// bitmap over (its maker deletes it after the bar no longer uses it),
// LoadBitmap loads one that the bar owns.
class AFX_API CToolBar : public CControlBar
{
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                        UINT nID = AFX_IDW_TOOLBAR);
    virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                          DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                          CRect rcBorders = CRect(0, 0, 0, 0), UINT nID = AFX_IDW_TOOLBAR);

    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    void SetHeight(int cyHeight);
    BOOL LoadBitmap(UINT nIDResource);
    BOOL SetBitmap(HBITMAP hbmImageWell);
    // One button per id (0: a separator), images in order; a null array
    // makes nIDCount separators. A separator may carry an id (a control's
    // place, SetButtonInfo); GetButtonInfo, GetItemID and CommandToIndex
    // see it.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    int GetCount() const;
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    virtual void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    // For a separator iImage is its width.
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    BOOL SetButtonText(int nIndex, LPCSTR lpszText);
    CString GetButtonText(int nIndex) const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) override;
    // The command id of the button (not a separator) at the client point,
    // the button's rectangle as the tool; a child window there answers as
    // CWnd's does; -1 for none.
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override;

    HBITMAP m_hbmImageWell;
    BOOL m_bOwnImageWell;
    CSize m_sizeButton;
    CSize m_sizeImage;
    BOOL m_bDelayedButtonLayout;

protected:
    struct Layout {
        CSize size;                 // including the borders
        std::vector<bool> wraps;    // a row ends after the button
    };
    // Buttons laid out in rows no wider than nWidth (inside the borders;
    // -1 one row; 0 one button per row).
    Layout CalcLayout(int nWidth, BOOL bDocked) const;
    // What the borders (and a docked bar's gripper) add.
    CSize Borders(BOOL bHorz, BOOL bDocked) const;
    void ApplyLayout(const Layout& layout);
    // The extent of button i across its row.
    int ButtonWidth(int i) const;
    BOOL IsDragPoint(CPoint point) const;
    // The layout of the bar's place again (a delayed layout is pending
    // after the buttons changed); the paint runs it first.
    void DelayedLayout();
    // The control's tool tips follow CBRS_TOOLTIPS.
    void ActivateToolTips();
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

// A control bar made from a dialog template (a child dialog: WS_CHILD in
// the template). Its controls' commands and notifications go to the bar's
// owner, the frame.
class AFX_API CDialogBar : public CControlBar
{
    DECLARE_DYNAMIC(CDialogBar)
public:
    CDialogBar();
    ~CDialogBar() override;
    // nStyle: window styles and the CBRS_ bits.
    virtual BOOL Create(CWnd* pParentWnd, LPCSTR lpszTemplateName, UINT nStyle, UINT nID);
    virtual BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CSize m_sizeDefault;

protected:
    static INT_PTR CALLBACK BarDlgProc(HWND, UINT, WPARAM, LPARAM);
};
