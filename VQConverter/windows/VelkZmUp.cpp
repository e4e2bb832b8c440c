// The magnifier window: its view and frame.
#include "VelkZmUp.h"
#include "BDWF_CCenter.h"
#include <cstdio>
#include "VelkBase.h"
#include "VelkDoc.h"
#include "VelkLkDn.h"
#include "BaseFrmM.h"
#include "BFR_CFrameAccess.h"
#include "NXBCOMMN/BGB_CWin.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/bwnd.h"
#include "NXBMCTRL/bmain.h"
#include "NXBOLE/BOL_CTrackerCtrl.h"
#include "NXBCMDLB/bclbTracker.h"
#include "NXBGENRL/BGN_CTracker.h"

// Ties the zoom-up frame and its view to the shared drawing control and to one zid/wid pair. The
// view's OnCreate obtains the pair and copies it to the frame, and handlers on both sides use it
// to find the window object; the view's destructor gives it back. The frame cannot be constructed
// without the control. Size, scroll and arrow-key handlers let the base class act first and then
// report through MarkArea. Tool bar buttons work either by a command record given to bmainControl
// or by a WM_COMMAND the frame sends to itself.
static LDE_CSourceInfo s_srcInfo(__FILE__);

// ---------------------------------------------------------------------------
// The view

IMPLEMENT_DYNCREATE(CVelkZmUpView, CVelkView)

BEGIN_MESSAGE_MAP(CVelkZmUpView, CVelkView)
    ON_WM_KEYDOWN()
    ON_WM_SETCURSOR()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_CREATE()
    ON_WM_SHOWWINDOW()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CVelkZmUpView::CVelkZmUpView() = default;

CVelkZmUpView::~CVelkZmUpView()
{
    // m_wWid stays 0 if OnCreate failed before binitWinInit, so the exit call is made only for a
    // window that was really initialised.
    if (m_wWid) binitWinExit(m_wZid, m_wWid, 0);
    m_windowId = 0;
    if (BWD_CCtrl* pCtrl = BWD_CCtrl::Get()) pCtrl->DelZoomUpList(m_wZid);
}

BOOL CVelkZmUpView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (BWD_CCtrl* pCtrl = BWD_CCtrl::Get()) {
        RECT place;
        pCtrl->GetZoomUpPlace(&place);
        if (CWnd* pMain = AfxGetMainWnd()) pMain->ScreenToClient(&place);
        // The place is an outer rectangle, so two borders come off each dimension and the caption
        // off the height. With a 400 by 300 place, border 4 and caption 20, cx is 392 and cy is
        // 272.
        cs.cx = (place.right - place.left) - 2 * pCtrl->GetBorderWidth();
        cs.cy = (place.bottom - place.top) - 2 * pCtrl->GetBorderWidth() - pCtrl->GetCaptionHeight();
    }
    return CVelkView::PreCreateWindow(cs);
}

// Calls CView::OnCreate directly, so CVelkView's own create handler does not run and the
// registration steps are done here. Returning -1 makes window creation fail; the destructor then
// undoes binitWinInit if it had given a wid.
int CVelkZmUpView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CView::OnCreate(lpcs) == -1) return -1;
    if (!m_dropTarget2.Register(this)) return -1;
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    if (!pCtrl) return -1;
    pCtrl->SetNewView(this, BWD_KIND_ZOOMUP);
    m_wZid = GetZid();
    m_wWid = binitWinInit(m_wZid, 0, 0);
    m_windowId = m_wWid;
    BGB_CWin* w = GetWin();
    if (!w) return -1;
    // A missing window object is not a failure: the window stays, but the frame keeps ids of 0.
    if (!w->GetWndObj()) return 0;
    if (CVelkZmUpFrm* pFrame = DYNAMIC_DOWNCAST(CVelkZmUpFrm, GetParentFrame())) {
        // The frame needs its own copy for OnSetCursor and OnSysCommand.
        pFrame->m_wZid = m_wZid;
        pFrame->m_wWid = m_wWid;
    }
    w->GetWndObj()->SetEntity();
    return 0;
}

// Bypasses CVelkView's handler. The wid is not released here but in the destructor, so it outlives
// the window handle.
void CVelkZmUpView::OnDestroy() { CView::OnDestroy(); }

// Goes straight to the default window procedure, past the handlers of the base classes.
void CVelkZmUpView::OnShowWindow(BOOL, UINT) { Default(); }

void CVelkZmUpView::OnInitialUpdate() { CVelkView::OnInitialUpdate(); }

void CVelkZmUpView::MarkArea()
{
    if (BWD_CCtrl* pCtrl = BWD_CCtrl::Get()) pCtrl->SetZoomUpArea(m_wZid);
}

void CVelkZmUpView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // A forwarded arrow key ends here: neither the base handler nor MarkArea sees it.
    if (bfrForwardArrowKey(nChar, this)) return;
    CVelkView::OnKeyDown(nChar, nRepCnt, nFlags);
    // The range covers left, up, right and down, codes 0x25 to 0x28; page up, 0x21, falls outside
    // it. The area is marked after the base handler so that it reflects what the key did.
    if (nChar >= VK_LEFT && nChar <= VK_DOWN && BWD_CCtrl::Get() && bwndGetWndObj(m_wZid, m_wWid)) MarkArea();
}

void CVelkZmUpView::OnSize(UINT nType, int cx, int cy)
{
    CVelkView::OnSize(nType, cx, cy);
    MarkArea();
}

void CVelkZmUpView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    CVelkView::OnHScroll(nSBCode, nPos, pScrollBar);
    MarkArea();
}

void CVelkZmUpView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    CVelkView::OnVScroll(nSBCode, nPos, pScrollBar);
    MarkArea();
}

// Tries the cursor sources in turn and stops at the first that answers; TRUE tells Windows that
// the cursor is set.
BOOL CVelkZmUpView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (bdwfOnSetCursor(pWnd)) return TRUE;
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    BGB_CWin* w = GetWin();
    BWD_CWnd* d = w ? w->GetWndObj() : nullptr;
    BOL_CTrackerCtrl* pTracker = boleGetCTrackerCtrl(m_wZid);
    if (!pCtrl || !d || !pTracker) return (BOOL)Default();
    // Recorded before the child-window test below, so the hit is noted even when the pointer is
    // over another window.
    pCtrl->SetMouseHitTest(nHitTest, d);
    if (pWnd != this) return (BOOL)Default();
    if (DeferCursorWhileBusy(pWnd, nHitTest, message)) return TRUE;
    if (pTracker->SetCursor(d, nHitTest)) return TRUE;
    HCURSOR h = BGN_CTracker::GetCursor(d);
    if (!h) h = VelkTrackerCursor(BTR_CTracker::GetCursorMode());
    int mode = BGB_sCSys.m_view.byCursorMode;
    // The last choice, for the client area only: with no cursor so far, mode 3 takes the shape
    // cursor, while mode 0 leaves h null and ends in Default.
    if (!h && nHitTest == HTCLIENT && mode >= 1 && mode <= 4) h = VelkShapeCursor(BGB_sCSys.m_view.byCursorShape);
    if (h) {
        ::SetCursor(h);
        return TRUE;
    }
    return (BOOL)Default();
}

void CVelkZmUpView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    BGB_CWin* w = GetWin();
    BWD_CWnd* d = w ? w->GetWndObj() : nullptr;
    BGB_CZum* zum = w ? w->GetZum() : nullptr;
    // Deactivation, or a missing object, skips the whole block and only reaches the CView call
    // below.
    if (bActivate && pCtrl && d && zum) {
        d->SetCurClntRect();
        // With bKeepCurZid set the current zid is left alone, yet the wid is still made current
        // within its own zum on the next line.
        if (!BGB_sCSys.m_view.bKeepCurZid) BGB_sCSys.SetCurZid(m_wZid, BGB_sCSys.m_wCurWid);
        zum->SetCurWid(m_wWid);
        bgbMsgNotify(1032, m_wZid, 0);
        d->SetGridInf(1);
        d->SetEntity();
        VelkTakeWindowArea(w);
    }
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// ---------------------------------------------------------------------------
// The frame

IMPLEMENT_DYNCREATE(CVelkZmUpFrm, CFrameWnd)

BEGIN_MESSAGE_MAP(CVelkZmUpFrm, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_SETCURSOR()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_SYSCOMMAND()
    ON_WM_SHOWWINDOW()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_VQ_SUBFRAMEMODAL, &CVelkZmUpFrm::OnSubFrameModal)
    ON_COMMAND(VQ_ID_ZMUP_ZOOM, &CVelkZmUpFrm::OnZoomCommand)
    ON_COMMAND(VQ_ID_ZMUP_IN, &CVelkZmUpFrm::OnZoomIn)
    ON_COMMAND(VQ_ID_ZMUP_OUT, &CVelkZmUpFrm::OnZoomOut)
    ON_COMMAND(VQ_ID_ZMUP_HELP, &CVelkZmUpFrm::OnHelpTopic)
    ON_UPDATE_COMMAND_UI_RANGE(VQ_ID_ZMUP_ZOOM, VQ_ID_ZMUP_HELP, &CVelkZmUpFrm::OnUpdateItem)
END_MESSAGE_MAP()

CVelkZmUpFrm::CVelkZmUpFrm()
{
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    // This call must not return, since the next line uses pCtrl without another test.
    if (!pCtrl) lsysThrowStandard(70, "ZmUpFrm");
    pCtrl->SetNewFrame(this);
}

// After OnDestroy the pointer is null, and deleting null does nothing.
CVelkZmUpFrm::~CVelkZmUpFrm() { delete m_pToolBar; }

int CVelkZmUpFrm::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
    static const UINT ids[4] = {VQ_ID_ZMUP_ZOOM, VQ_ID_ZMUP_IN, VQ_ID_ZMUP_OUT, VQ_ID_ZMUP_HELP};
    m_pToolBar = new BDL_CToolBar;
    // The tests run left to right and stop at the first failure. The tool bar object stays in
    // m_pToolBar, so later clean-up still frees it.
    if (!m_pToolBar->Create(this, 0x50002F14, AFX_IDW_TOOLBAR) || !m_pToolBar->LoadBitmap(VQ_BMP_ZMUP_TOOLBAR) ||
        !m_pToolBar->SetButtons(ids, 4))
        return -1;
    return 0;
}

// Also reached from the view's Default calls, because the default procedure offers WM_SETCURSOR to
// the parent window first.
BOOL CVelkZmUpFrm::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (bdwfOnSetCursor(pWnd)) return TRUE;
    if (BWD_CCtrl* pCtrl = BWD_CCtrl::Get()) {
        pCtrl->SetMouseHitTest(nHitTest, bwndGetWndObj(m_wZid, m_wWid));
        tagBMC_MainCtlInputParm zero = {};
        zero.ev.dwEvent = 0x1000;
        bmainControl(&zero);
        VelkEraseDraft();
        pCtrl->EraseNearCursor();
    }
    return CFrameWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CVelkZmUpFrm::OnSize(UINT nType, int cx, int cy)
{
    CFrameWnd::OnSize(nType, cx, cy);
    VelkSubFramePlaced(this, BWD_KIND_ZOOMUP);
}

void CVelkZmUpFrm::OnMove(int x, int y)
{
    CFrameWnd::OnMove(x, y);
    VelkSubFramePlaced(this, BWD_KIND_ZOOMUP);
}

void CVelkZmUpFrm::OnSysCommand(UINT nID, LPARAM lParam)
{
    // A true result means the command has been dealt with, and the base class must not act on it
    // again.
    if (!VelkSubFrameClosed(nID, m_wZid, BWD_KIND_ZOOMUP)) CFrameWnd::OnSysCommand(nID, lParam);
}

void CVelkZmUpFrm::OnShowWindow(BOOL bShow, UINT nStatus) { VelkSubFrameShown(this, bShow, nStatus); }

LRESULT CVelkZmUpFrm::OnSubFrameModal(WPARAM, LPARAM) { return VelkSubFrameModal(this); }

void CVelkZmUpFrm::OnDestroy()
{
    if (m_pToolBar) {
        // The handle is null if the tool bar was never created as a window. The pointer is cleared
        // afterwards so that the destructor does not delete it twice.
        if (m_pToolBar->GetSafeHwnd()) m_pToolBar->DestroyWindow();
        delete m_pToolBar;
        m_pToolBar = nullptr;
    }
    CFrameWnd::OnDestroy();
}

void CVelkZmUpFrm::OnZoomCommand()
{
    char text[32];
    // Builds a byte of value 2 followed by "@zoom 101", 10 characters and a terminator, well
    // within the 32. The buffer is local, so rec.pszCmd is valid only until this method returns.
    snprintf(text, sizeof text, "%c%s %s", 2, "@zoom", "101");
    tagBMC_MainCtlInputParm rec = {};
    rec.dwKind = 1;
    rec.dwFlags = 0;
    rec.pszCmd = text;
    bmainControl(&rec);
}

// Runs a zoom command with the control's mouse position cleared, then puts the position back, so a
// click on the tool bar does not lose it.
void CVelkZmUpFrm::ZoomStep(UINT nCmd)
{
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    if (!pCtrl) return;
    POINT pt;
    BWD_CWnd* mw = pCtrl->GetMousePos(&pt);
    pCtrl->SetMousePos(nullptr, POINT{0, 0});
    // Must be sent, not posted: SendMessage returns only after the command has been handled, so
    // the restore below cannot come too early.
    SendMessage(WM_COMMAND, nCmd, 0);
    pCtrl->SetMousePos(mw, pt);
}

void CVelkZmUpFrm::OnZoomIn() { ZoomStep(VQ_ID_ZOOMUP); }

void CVelkZmUpFrm::OnZoomOut() { ZoomStep(VQ_ID_ZOOMDOWN); }

void CVelkZmUpFrm::OnHelpTopic() { BGB_sCSys.m_help.OnHelp(31); }

// Serves all four buttons through one id range in the message map, so their ids must stay
// consecutive.
void CVelkZmUpFrm::OnUpdateItem(CCmdUI* pCmdUI) { pCmdUI->Enable(!BFR_CFrameAccess::Get().IsCustomizing()); }
