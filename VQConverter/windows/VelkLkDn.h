// The overview (look-down) window: a floating frame with a tool bar and a
// scroll view that shows one whole drawing, with a rectangle that marks the
// part visible in the active drawing view; clicking in it moves that part,
// and the rate combo sets the size ratio of the rubber rectangle that
// follows the mouse. The rectangle, its rates and the window's place
// belong to the drawing control (NXBDRIVE/BWD_CCtrl.h), which this window
// drives. What makes the frame and the view is the drawing control's
// ShowLookDn (by their class names); both register with the control when
// they are made.
//
// The frame functions shared with the magnifier frame (VelkZmUp.h) are
// here too: the show handler that brings a frame shown on no monitor back
// beside the main window, and WM_USER+0xCF, which follows the system's
// modal count.
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "NXBCOMMN/BDL_CToolBar.h"

class BGB_CWin;
class BWD_CWnd;
class CVelkDoc;

#define WM_VQ_SUBFRAMEMODAL (WM_USER + 0xCF)

#define VQ_ID_LKDN_LAYER    2035
#define VQ_ID_LKDN_FIT      2036
#define VQ_ID_LKDN_RATE     2033
#define VQ_ID_LKDN_INPUT    2034
#define VQ_ID_LKDN_SYNC     2041
#define VQ_ID_LKDN_HELP     2118
#define VQ_BMP_LKDN_TOOLBAR 62

class CVelkLkDnView : public CScrollView {
    DECLARE_DYNCREATE(CVelkLkDnView)
public:
    CVelkLkDnView();
    ~CVelkLkDnView() override;
    CVelkDoc* GetDocument() const;
    BGB_CWin* GetWin() const;
    BWD_CWnd* GetWndObj() const;

    WORD m_wZid = 0;
    WORD m_wWid = 0;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

protected:
    void OnDraw(CDC* pDC) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void Scroll(BOOL bHorz, UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    DECLARE_MESSAGE_MAP()
};

// The rate combo: the seven fixed rates and at most one rate of the user's.
class CVelkLkDnCmb : public CComboBox {
    DECLARE_DYNAMIC(CVelkLkDnCmb)
public:
    CVelkLkDnCmb();
    // Lists the rate as the user's own entry at its sorted place and
    // selects it (the earlier user entry goes); FALSE when its text is
    // listed already or there is no drawing control.
    BOOL SetRate(double rate);
    // The rate of the selected entry (bText: of the window text) with an
    // empty or non-positive value taken as 1.0 (the "1.0" entry is then
    // selected), applied to the rubber rectangle.
    void ApplyRate(BOOL bText);
    // Enter and Esc of the combo's edit field.
    void OnEnter();
    void OnEscape();

    CString m_strFocusText;

protected:
    afx_msg void OnSetFocusReflect();
    afx_msg void OnDropDown();
    afx_msg void OnCloseUp();
    afx_msg void OnEditChange();
    afx_msg void OnKillFocusReflect();
    afx_msg void OnSelChange();
    void SelectText(const CString& strText);
    DECLARE_MESSAGE_MAP()
};

// The combo's edit field: it wants every key; Enter and Esc end an entry.
class CVelkLkDnEdit : public CEdit {
    DECLARE_DYNAMIC(CVelkLkDnEdit)
public:
    CVelkLkDnEdit();
    CVelkLkDnCmb* m_pCombo = nullptr;

protected:
    afx_msg LRESULT OnGetDlgCode(WPARAM, LPARAM);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};

class CVelkCBitmapButton : public CBitmapButton {
    DECLARE_DYNAMIC(CVelkCBitmapButton)
public:
    CVelkCBitmapButton();
};

class CVelkLkDnFrm : public CFrameWnd {
    DECLARE_DYNCREATE(CVelkLkDnFrm)
public:
    CVelkLkDnFrm();
    ~CVelkLkDnFrm() override;

    WORD m_wZid = 0;
    WORD m_wWid = 0;
    BOOL m_bFirstActivate = TRUE;
    BDL_CToolBar* m_pToolBar = nullptr;
    CVelkLkDnCmb m_wndCombo;
    CVelkLkDnEdit m_wndEdit;
    CVelkCBitmapButton m_wndInput;

    // Fills the rate list (cleared first with bClear) and selects the
    // current rate.
    void FillRates(BOOL bClear);
    CVelkLkDnView* GetLkDnView() const;

protected:
    BOOL CreateInputButton(int nMode);
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnDestroy();
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg LRESULT OnSubFrameModal(WPARAM, LPARAM);
    afx_msg void OnLayer();
    afx_msg void OnFit();
    afx_msg void OnInputMode();
    afx_msg void OnSyncLayers();
    afx_msg void OnHelpTopic();
    afx_msg void OnUpdateItem(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};

// Shared with the magnifier frame: default show processing, then a frame
// shown in the normal state on no monitor comes back beside the main
// window; and the frame's enabled state after the system's modal count
// (nothing while the frame is the active window).
void VelkSubFrameShown(CFrameWnd* pFrame, BOOL bShow, UINT nStatus);
LRESULT VelkSubFrameModal(CFrameWnd* pFrame);
// A visible frame's window rectangle becomes the place of its kind
// (1 overview, 2 magnifier); SC_CLOSE hides the drawing's window of the
// kind instead of closing it (TRUE: the command was taken).
void VelkSubFramePlaced(CFrameWnd* pFrame, int nKind);
BOOL VelkSubFrameClosed(UINT nID, WORD wZid, int nKind);
// The draft erased as the overview and magnifier frames do it: with the
// draft drawn, the draft itself when it has no rubber band, else its
// rubber band.
void VelkEraseDraft();
// The application's cursor of a cursor shape (1 to 15) after the
// lightness of the background; none while the cursor sets are not loaded.
HCURSOR VelkShapeCursor(int nShape);
