// The drawing view: creation, size, paint, scroll, activation, the private
// messages and commands (input: VelkViewInput.cpp).
#include "VelkView.h"
#include "VelkBase.h"
#include "VelkDoc.h"
#include "VelkMainFrm.h"
#include "VelkTabWnd.h"
#include "NXBCOMMN/BGB_CWin.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/bwnd.h"
#include "NXBMCTRL/bmain.h"
#include "NXBOLE/BOL_CTrackerCtrl.h"
#include "NXBCMDLB/bclbTracker.h"

// Ties a framework scroll view to the drawing engine's window object, which is found anew for each
// use from the document's id and m_windowId. OnCreate obtains that id through InitWin, and
// OnDestroy gives it up through ExitWin, which sets it to zero so that later lookups give null.
// The size, paint and scroll handlers check the lookup and otherwise leave the work to the
// framework or just validate the window. s_hMiddleDragWnd is shared by all views: while it is set,
// scrolling is ignored and painting uses a different redraw mode.
static LDE_CSourceInfo s_srcInfo(__FILE__);

IMPLEMENT_DYNCREATE(CVelkView, CScrollView)

BEGIN_MESSAGE_MAP(CVelkView, CScrollView)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_MESSAGE(WM_VQ_CHANGEZRAT, &CVelkView::OnChangeZoomRatio)
    ON_MESSAGE(WM_VQ_CENTERSCROLL, &CVelkView::OnCenterScrollBars)
    ON_MESSAGE(WM_VQ_FORWARDPAUSE, &CVelkView::OnForwardPause)
    ON_COMMAND(VQ_ID_CANCEL_EDIT_CNTR, &CVelkView::OnCancelEditCntr)
    ON_COMMAND(VQ_ID_CANCEL_EDIT_SRVR, &CVelkView::OnCancelEditSrvr)
    ON_COMMAND(ID_EDIT_COPY, &CVelkView::OnEditCopy)
    ON_COMMAND(ID_EDIT_PASTE, &CVelkView::OnEditPaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, &CVelkView::OnUpdateEditPaste)
    ON_COMMAND(ID_EDIT_PASTE_SPECIAL, &CVelkView::OnEditPasteSpecial)
    ON_COMMAND(VQ_ID_INSERT_OBJECT, &CVelkView::OnInsertObject)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MBUTTONDOWN()
    ON_WM_MBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_TIMER()
    ON_WM_SETCURSOR()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CONTEXTMENU()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_MESSAGE(WM_IME_STARTCOMPOSITION, &CVelkView::OnImeStartComposition)
    ON_MESSAGE(WM_COMMANDHELP, &CVelkView::OnCommandHelp)
    ON_COMMAND(ID_FILE_PRINT, &CVelkView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, &CVelkView::OnFilePrint)
END_MESSAGE_MAP()

WORD CVelkView::s_cfObjectDescriptor = 0;
HWND CVelkView::s_hMiddleDragWnd = nullptr;
CPoint CVelkView::s_middleDownPoint(0, 0);

CVelkView::CVelkView()
{
    // The format number is shared by all views and registered once. Zero means failure, so the
    // next view that is made tries again.
    if (!s_cfObjectDescriptor) s_cfObjectDescriptor = (WORD)::RegisterClipboardFormatA("Object Descriptor");
}

CVelkView::~CVelkView() = default;

// Gives null without a document or with one of another class, so callers have to check the result.
CVelkDoc* CVelkView::GetDocument() const { return DYNAMIC_DOWNCAST(CVelkDoc, m_pDocument); }

void CVelkView::OnDraw(CDC*)
{
    // all drawing happens in the paint handler
}

WORD CVelkView::GetZid() const
{
    CVelkDoc* pDoc = GetDocument();
    return pDoc ? pDoc->GetZumId() : 0;
}

// Null before InitWin has set the window id, after ExitWin has cleared it, and without a document.
// The pointer is not kept in the view, so callers do not hold on to one whose window has ended.
BGB_CWin* CVelkView::GetWin() const
{
    WORD zid = GetZid();
    return zid && m_windowId ? bgbWidToPtr(zid, m_windowId) : nullptr;
}

BWD_CWnd* CVelkView::GetWndObj() const
{
    BGB_CWin* w = GetWin();
    return w ? w->GetWndObj() : nullptr;
}

HCURSOR VelkProgramCursor(UINT nId) { return ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nId)); }

// ---------------------------------------------------------------------------
// Creation and destruction

BOOL CVelkView::PreCreateWindow(CREATESTRUCT& cs) { return CView::PreCreateWindow(cs); }

// Each -1 makes the creation of the window fail. The base class comes first, because the drop
// target can only be registered for a window that the framework has finished setting up.
int CVelkView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CView::OnCreate(lpcs) == -1) return -1;
    if (!m_dropTarget.Register(this)) return -1;
    if (!InitWin()) return -1;
    CVelkDoc* pDoc = GetDocument();
    if (!pDoc || !pDoc->CanCreateView()) return -1;
    return 0;
}

// The view is announced to the controller before the window id is requested. GetWin works only
// once m_windowId is set, so the object is looked up afterwards, and a missing one counts as
// failure. The ratio starts at 1 and OnSize may replace it.
BOOL CVelkView::InitWin()
{
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    CVelkDoc* pDoc = GetDocument();
    if (!pCtrl || !pDoc) return FALSE;
    pCtrl->SetNewView(this, BWD_KIND_DRAW);
    m_windowId = binitWinInit(pDoc->GetZumId(), 0, 0);
    if (!m_windowId) return FALSE;
    BGB_CWin* w = GetWin();
    if (!w || !w->GetWndObj()) return FALSE;
    w->SetZrat(1);
    w->GetWndObj()->SetEntity();
    return TRUE;
}

// The engine's window is ended first, while the document and this window can still be reached. The
// document is asked for again after the base call instead of reusing the earlier pointer.
void CVelkView::OnDestroy()
{
    ExitWin();
    if (CVelkDoc* pDoc = GetDocument()) pDoc->DestroySubWindows(this);
    CView::OnDestroy();
    if (CVelkDoc* pDoc = GetDocument())
        if (COleClientItem* pItem = pDoc->GetInPlaceActiveItem(this)) pItem->Close();
}

// Returns 0 when the document, controller or tracker is missing, 1 when there is no window to end,
// and otherwise the engine's own result. A second call therefore gives 1. The draft window, cursor
// and tracker are dealt with before binitWinExit, while the id is still valid.
int CVelkView::ExitWin()
{
    CVelkDoc* pDoc = GetDocument();
    if (!pDoc) return 0;
    WORD zid = pDoc->GetZumId();
    if (!GetWin()) return 1;
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    BOL_CTrackerCtrl* pTracker = boleGetCTrackerCtrl(zid);
    if (!pCtrl || !pTracker) return 0;
    bclbDelLastCorrectionPoint();
    pCtrl->DestroyDraftWin(zid, m_windowId);
    pCtrl->EraseNearCursor();
    pTracker->NotifyDestroyWindow(m_windowId);
    int r = binitWinExit(zid, m_windowId, 0);
    // the id may be given out again: this view has none now
    m_windowId = 0;
    return r;
}

// ---------------------------------------------------------------------------
// Size

void CVelkView::ResetItemRects()
{
    if (CVelkDoc* pDoc = GetDocument())
        if (COleClientItem* pItem = pDoc->GetInPlaceActiveItem(this)) pItem->SetItemRects();
}

void CVelkView::OnSize(UINT nType, int cx, int cy)
{
    BGB_CWin* w = GetWin();
    BWD_CWnd* d = w ? w->GetWndObj() : nullptr;
    BGB_CZum* zum = w ? w->GetZum() : nullptr;
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    if (!w || !d || !zum || !pCtrl) {
        CScrollView::OnSize(nType, cx, cy);
        ResetItemRects();
        return;
    }
    // Must be matched by ReleaseOnSize, so there is no return between the two. The framework call
    // can show or hide scroll bars and so bring another WM_SIZE into this handler before the first
    // has finished.
    d->EnterOnSize();
    CScrollView::OnSize(nType, cx, cy);
    int nHit = pCtrl->GetMouseHitTest();
    if (nHit >= 10 && nHit <= 17) ResetItemRects();
    CRect rc;
    GetClientRect(&rc);
    if (!d->IsFirstEnter() && rc.left <= rc.right && rc.top <= rc.bottom) {
        int z = w->GetZrat();
        BOOL bOptimized = FALSE;
        if (bwndOptimizeZrat(d, &z) == 1) {
            w->SetZrat(z);
            bOptimized = TRUE;
        }
        // When the ratio was optimised, the total stays at 1 by 1, which leaves nothing to scroll.
        // Otherwise both helper calls must succeed, or the scroll sizes and the redraw request are
        // skipped.
        SIZE total = {1, 1};
        long long pw, ph;
        BOOL bGo = bOptimized || (bwndPaperPixels(w, w->GetZrat(), &pw, &ph) &&
                                  bwndScrollTotal(pw, ph, w->GetZrat(), pCtrl->GetWindowMetric(), rc.Width(),
                                                  rc.Height(), &total));
        if (bGo) {
            CRect cur = VelkSetScrollSizes(this, d, total);
            // Setting the scroll sizes may have changed the client area, so the ratio is tried
            // once more against the final one.
            int z2 = w->GetZrat();
            if (bwndOptimizeZrat(d, &z2) == 1)
                w->SetZrat(z2);
            else if (!bOptimized)
                d->SetNewClntRect();
            w->SetClntRect(cur);
            d->SetResizeRedrawReq(nullptr);
            if (d->GetKind() == BWD_KIND_DRAW) pCtrl->UpdateLookDnDspRtg();
        }
    }
    d->ReleaseOnSize();
    // Runs even when the block above was skipped, so the stored rectangle matches the window after
    // each size change that gets this far.
    GetClientRect(&d->m_rcClient);
}

// ---------------------------------------------------------------------------
// Paint

BOOL CVelkView::OnEraseBkgnd(CDC* pDC)
{
    VelkFillBackground(this, pDC);
    return TRUE;
}

void VelkFillBackground(CWnd* pWnd, CDC* pDC)
{
    RECT rc;
    pWnd->GetClientRect(&rc);
    // A solid brush is a GDI object owned by this function and has to be deleted after the fill,
    // or each erase would leak one.
    HBRUSH b = ::CreateSolidBrush(B_CIfColor::Back());
    ::FillRect(pDC->GetSafeHdc(), &rc, b);
    ::DeleteObject(b);
}

// Page and line steps come from the client area, but setting them can show or hide a scroll bar
// and so change that area. The loop repeats until the size holds still, at most 8 times, so a bar
// that keeps coming and going cannot trap it. A client area of 800 by 600 gives pages of 400 by
// 300 and lines of 80 by 60. The last measured rectangle is returned.
CRect VelkSetScrollSizes(CWnd* pView, BWD_CWnd* pDrv, SIZE total)
{
    CRect cur;
    pView->GetClientRect(&cur);
    for (int i = 0; i < 8; ++i) {
        pDrv->SetScrollSizes(total, SIZE{cur.Width() / 2, cur.Height() / 2}, SIZE{cur.Width() / 10, cur.Height() / 10},
                             TRUE);
        CRect now;
        pView->GetClientRect(&now);
        if (now == cur) break;
        cur = now;
    }
    return cur;
}

void CVelkView::OnPaint()
{
    if (m_paintSkipCount != 0) {
        --m_paintSkipCount;
        // Windows keeps sending WM_PAINT while an update region remains. This path does not reach
        // CPaintDC, so the region must be cleared by hand; the other early returns do the same.
        ValidateRect(nullptr);
        return;
    }
    BGB_CWin* w = GetWin();
    BGB_CZum* zum = w ? w->GetZum() : nullptr;
    if (!w || !zum) {
        ValidateRect(nullptr);
        return;
    }
    if (w->GetDispKind() == BWD_KIND_DRAW) {
        BOOL bInPlace = FALSE;
        // The whole chain of parents is searched for an in-place frame. A view inside one is not
        // an ordinary child of the main window, so the test for a maximised child does not apply
        // to it.
        for (CWnd* p = GetParent(); p && !bInPlace; p = p->GetParent())
            bInPlace = p->IsKindOf(RUNTIME_CLASS(COleIPFrameWnd));
        CVelkMainFrame* pMain = DYNAMIC_DOWNCAST(CVelkMainFrame, AfxGetMainWnd());
        if (!bInPlace && pMain) {
            BOOL bMax = FALSE;
            CMDIChildWnd* pActive = pMain->MDIGetActive(&bMax);
            if (bMax && pActive && pActive->GetSafeHwnd() != w->GetFrameHwnd()) {
                // hidden behind the maximised child
                ValidateRect(nullptr);
                return;
            }
        }
    }
    BWD_CWnd* d = w->GetWndObj();
    BOL_CTrackerCtrl* pTracker = boleGetCTrackerCtrl(zum->GetId());
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    if (!d || !pTracker || !pCtrl) {
        ValidateRect(nullptr);
        return;
    }
    d->SetRedrawReq();
    bdspDestroyDC(d);
    pTracker->SetUpdateArea(d);
    // The constructor calls BeginPaint, which clears the update region, so whatever needs that
    // region must come before this line. It also runs during printing, when nothing is drawn, so
    // that the paint request is still answered.
    CPaintDC dc(this);
    if (!pCtrl->IsNowPrinting()) {
        // A middle drag in any view takes precedence and gives mode 1; failing that, bMiddleEnter
        // gives 0, and the normal case is 2.
        int mode = s_hMiddleDragWnd ? 1 : (BGB_sCSys.m_view.bMiddleEnter ? 0 : 2);
        d->Redraw(&dc, mode);
        int st = d->GetRedrawState();
        if (st < 12 || st > 14) pTracker->Draw(d);
    }
}

// ---------------------------------------------------------------------------
// Scroll

void CVelkView::Scroll(BOOL bHorz, UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (s_hMiddleDragWnd) return;
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    BGB_CWin* w = GetWin();
    BWD_CWnd* d = w ? w->GetWndObj() : nullptr;
    // These two codes come at the end of a scroll and go to the framework without the bracket, as
    // do scrolls without a controller or window object. All other codes run between a begin and an
    // end call of ScrollBracket.
    if (nSBCode == SB_THUMBPOSITION || nSBCode == SB_ENDSCROLL || !pCtrl || !d) {
        bHorz ? CScrollView::OnHScroll(nSBCode, nPos, pScrollBar) : CScrollView::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    ScrollBracket(d, TRUE);
    bHorz ? CScrollView::OnHScroll(nSBCode, nPos, pScrollBar) : CScrollView::OnVScroll(nSBCode, nPos, pScrollBar);
    ScrollBracket(d, FALSE);
}

// The two halves must be called in pairs. The first turns owner drawing off, locks it, starts the
// draft scroll and erases the near cursor; the second undoes this, unlocking before owner drawing
// is turned on again.
void CVelkView::ScrollBracket(BWD_CWnd* d, BOOL bBegin)
{
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    if (bBegin) {
        bdspOwnerDraw(d, 0);
        bdspOwnerDrawLock(d);
        tagBMC_MainCtlInputParm zero = {};
        zero.ev.dwEvent = 0x1000;
        bmainControl(&zero);
        pCtrl->DraftScrollBegin(d->GetZid(), d->GetWid());
        pCtrl->EraseNearCursor();
        return;
    }
    POINT pt;
    // The drawing has moved under a pointer that may have stood still, so its position is reported
    // afresh. Without a position only the report is left out, and the rest of the ending still
    // runs.
    if (pCtrl->GetMousePos(&pt)) Report(0, 0x1000, pt);
    pCtrl->DraftScrollEnd();
    pCtrl->DrawNearCursor();
    bdspOwnerDrawUnlock(d);
    bdspOwnerDraw(d, 1);
}

void CVelkView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) { Scroll(TRUE, nSBCode, nPos, pScrollBar); }

void CVelkView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) { Scroll(FALSE, nSBCode, nPos, pScrollBar); }

BOOL CVelkView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    // The engine is told before the framework moves the window contents. With bDoScroll FALSE the
    // framework only asks whether a scroll is possible, so the flag is passed on to both.
    if (BWD_CWnd* d = GetWndObj()) d->Scroll(sizeScroll, bDoScroll);
    return CScrollView::OnScrollBy(sizeScroll, bDoScroll);
}

CScrollBar* CVelkView::GetScrollBarCtrl(int nBar) const
{
    DWORD dwStyle = GetStyle();
    // Null tells the framework to use the bar built into the window itself, which is right when
    // the view carries that scroll style.
    if ((nBar == SB_HORZ && (dwStyle & WS_HSCROLL)) || (nBar == SB_VERT && (dwStyle & WS_VSCROLL))) return nullptr;
    CWnd* pParent = GetParent();
    if (pParent && pParent->IsKindOf(RUNTIME_CLASS(CVelkTabWind))) {
        // the tab window's own bars (controls 59904 and 59920): every
        // scroll of the view asks, and a search of the parent's children
        // by id is a call into the window system each time
        CVelkTabWind* pTab = static_cast<CVelkTabWind*>(pParent);
        CScrollBar& bar = nBar == SB_HORZ ? pTab->m_wndHScroll : pTab->m_wndVScroll;
        // The bar is handed out only while it exists and is still a direct child of this tab
        // window.
        return bar.GetSafeHwnd() && ::GetParent(bar.GetSafeHwnd()) == pTab->GetSafeHwnd() ? &bar : nullptr;
    }
    return CScrollView::GetScrollBarCtrl(nBar);
}

// ---------------------------------------------------------------------------
// The framework's view operations

void CVelkView::OnInitialUpdate() { CView::OnInitialUpdate(); }

BOOL CVelkView::IsSelected(const CObject* pDocItem) const
{
    // the items a drawing holds are figures of its container; a drawing of
    // this program holds none, so no item is a selected figure
    CVelkDoc* pDoc = GetDocument();
    BOL_CTrackerCtrl* pTracker = pDoc ? boleGetCTrackerCtrl(pDoc->GetZumId()) : nullptr;
    return pTracker && pDocItem ? pTracker->IsSelect(pDocItem) : FALSE;
}

void CVelkView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    BGB_CWin* w = GetWin();
    BWD_CWnd* d = w ? w->GetWndObj() : nullptr;
    BGB_CZum* zum = w ? w->GetZum() : nullptr;
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    // Only activation makes this view the engine's current window, and only when all its objects
    // are found. The framework's handler below runs in every case, deactivation included.
    if (bActivate && d && pCtrl && zum) {
        d->SetCurClntRect();
        d->SetCurID();
        d->SetGridInf(1);
        d->SetEntity();
        VelkTakeWindowArea(w);
        pCtrl->SetLookDnTarget(zum->GetId(), m_windowId);
        pCtrl->SetZoomUpPos(zum->GetId(), m_windowId, nullptr);
        if (d->GetKind() == BWD_KIND_DRAW) pCtrl->UpdateLookDnDspRtg();
    }
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void VelkTakeWindowArea(BGB_CWin* w)
{
    BGB_CZum* zum = w ? w->GetZum() : nullptr;
    // A null w leaves zum null, so the test stops before w is used. A ratio below the minimum is
    // not taken over, and the current area then stays as it was.
    if (!zum || w->GetZrat() < BGB_ZRAT_MIN) return;
    BGB_CZumDispPrint::DspRec* pDsp = zum->GetDspRec();
    zum->SetCurZrat(w->GetZrat());
    pDsp->state[0] = 0;
    LONG ox, oy;
    w->GetOrigin(&ox, &oy);
    zum->SetCurOrigin(ox, oy);
    pDsp->state[1] = 0;
}

// A document update without a hint passes 0 and repaints the whole view; any other hint is
// ignored.
void CVelkView::OnUpdate(CView*, LPARAM lHint, CObject*)
{
    // hint 1 names a container item of the drawing, which this program's
    // drawings do not hold
    if (lHint == 0) Invalidate(TRUE);
}

// ---------------------------------------------------------------------------
// Private messages and commands

LRESULT CVelkView::OnChangeZoomRatio(WPARAM wParam, LPARAM lParam)
{
    // lParam carries a pointer, so the data behind it must stay valid until this handler has run;
    // sending the message ensures that, posting it does not.
    if (BWD_CWnd* d = bwndGetWndObj(GetZid(), m_windowId))
        d->ChangeZrat((int)wParam, reinterpret_cast<const tagPT*>(lParam));
    return 0;
}

LRESULT CVelkView::OnCenterScrollBars(WPARAM, LPARAM)
{
    if (!IsKindOf(RUNTIME_CLASS(CVelkView))) return 1;
    for (int bar : {SB_HORZ, SB_VERT}) {
        CScrollBar* p = GetScrollBarCtrl(bar);
        if (!p || !p->GetSafeHwnd() || !p->IsWindowEnabled()) continue;
        SCROLLINFO si = {sizeof si, SIF_ALL};
        if (!p->GetScrollInfo(&si, SIF_ALL)) continue;
        // With a range of 0 to 999 and a page of 200 the position is (999 - 200) / 2 = 399. The
        // cast keeps the subtraction signed, so a page larger than the range does not wrap round.
        // Setting the position sends no scroll message, so only the thumb moves here.
        p->SetScrollPos(si.nMin + (si.nMax - (int)si.nPage - si.nMin) / 2, TRUE);
    }
    return 0;
}

LRESULT CVelkView::OnForwardPause(WPARAM, LPARAM)
{
    // Posted and not sent, so this handler returns before the main window acts on it.
    if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(WM_VQ_PAUSE, 0, 0);
    return 0;
}

void CVelkView::OnCancelEditCntr()
{
    CVelkDoc* pDoc = GetDocument();
    // An item being edited in place takes the cancel and is closed. Only when there is none does
    // the main window receive it, as a posted view-key message.
    if (COleClientItem* pItem = pDoc ? pDoc->GetInPlaceActiveItem(this) : nullptr) {
        pItem->Close();
        return;
    }
    if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(WM_VQ_VIEWKEY, 27, 0);
}

void CVelkView::OnCancelEditSrvr()
{
    if (CVelkDoc* pDoc = GetDocument()) pDoc->OnDeactivateUI(FALSE);
}
