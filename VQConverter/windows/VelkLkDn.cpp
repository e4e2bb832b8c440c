// The overview window: its view, frame, rate combo and edit, and the
// functions its frame shares with the magnifier frame.
#include "VelkLkDn.h"
#include "BDWF_CCenter.h"
#include <cstdlib>
#include <cstring>
#include "VelkBase.h"
#include "VelkApp.h"
#include "VelkDoc.h"
#include "VelkView.h"
#include "VelkMainFrm.h"
#include "BaseFrmM.h"
#include "BFR_CFrameAccess.h"
#include "NXBCOMMN/BGB_CWin.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/bwnd.h"
#include "NXBOLE/BOL_CCntr.h"
#include "NXBCMDLB/BIF_CLayerDlg.h"

// Runs the overview: a frame with a toolbar and a rate combo around a scroll view that shows a
// drawing. The rate, the input mode, the window place and the rectangle that follows the mouse are
// kept in the shared BWD_CCtrl, where view, combo and frame meet. A change usually takes the
// rectangle away, stores the new value and shows the rectangle again if the mouse is in an
// overview. The view's OnCreate makes the window entry and passes its two ids to the frame, and
// both look the entry up by these ids afterwards.
static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {

// Ascending, and equal to the limits in RateIndex, which counts on this order to place a further
// rate.
const double kRates[7] = {0.25, 0.5, 0.75, 1.0, 2.0, 3.0, 4.0};

CVelkLkDnFrm* FrameOf(const CWnd* pView)
{
    return pView ? DYNAMIC_DOWNCAST(CVelkLkDnFrm, pView->GetParentFrame()) : nullptr;
}

// The place of a floating frame turned into the view size it gives.
void ViewSizeFromPlace(CREATESTRUCT& cs, const RECT& place)
{
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    RECT rc = place;
    if (CWnd* pMain = AfxGetMainWnd()) pMain->ScreenToClient(&rc);
    // The borders come off on both sides and the caption once: a place of 300 by 250 with border 4
    // and caption 20 gives 292 by 222.
    cs.cx = (rc.right - rc.left) - 2 * pCtrl->GetBorderWidth();
    cs.cy = (rc.bottom - rc.top) - 2 * pCtrl->GetBorderWidth() - pCtrl->GetCaptionHeight();
}

// Digits with at most one point.
BOOL IsRateText(const CString& s)
{
    int points = 0;
    for (int i = 0; i < s.GetLength(); ++i) {
        char c = s[i];
        if (c == '.') {
            if (++points > 1) return FALSE;
        } else if (c < '0' || c > '9') {
            return FALSE;
        }
    }
    // An empty text and a lone point pass too, since they occur while typing; the callers must
    // deal with their value of zero.
    return TRUE;
}

// The index of a rate among the seven fixed rates: the place it is listed
// at (bInsert) or the entry selected for it.
int RateIndex(double rate, BOOL bInsert)
{
    static const double insertBelow[7] = {0.25, 0.5, 0.75, 1.0, 2.0, 3.0, 4.0};
    static const double selectBelow[6] = {0.5, 0.75, 1.0, 2.0, 3.0, 4.0};
    // The first larger fixed rate marks the place: 1.5 goes in at 4, before 2.0, and 5.0 goes to
    // the end at 7.
    if (bInsert) {
        for (int i = 0; i < 7; ++i)
            if (rate < insertBelow[i]) return i;
        return 7;
    }
    // Picks the fixed rate at or below the given one: 1.5 selects index 3, which is 1.0. Rates
    // under 0.25 take the first entry and those from 4.0 up take the last.
    for (int i = 0; i < 6; ++i)
        if (rate < selectBelow[i]) return i;
    return 6;
}

// Relies on the window and point last recorded by SetMousePos. Callers use the point only after
// TRUE.
BOOL MouseInOverview(POINT* pt)
{
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    BWD_CWnd* mw = pCtrl ? pCtrl->GetMousePos(pt) : nullptr;
    return mw && mw->GetKind() == BWD_KIND_LOOKDN;
}

} // namespace

void VelkEraseDraft()
{
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    if (!pCtrl) return;
    DWORD s = pCtrl->GetDraftState();
    // Without bit 0x10000 there is nothing to erase; bit 0x2 then picks which of the two erase
    // calls is made.
    if (s & 0x10000) (s & 0x2) ? pCtrl->DraftErase() : pCtrl->DraftEraseRubb();
}

HCURSOR VelkShapeCursor(int nShape)
{
    CVelkApp* pApp = VelkGetApp();
    if (!pApp || nShape < 1 || nShape > 15) return nullptr;
    // Each shape exists in two sets, chosen by the lightness of the background. Shape 3 is cursor
    // 1302 from lightness 121 up and cursor 77 below it.
    return pApp->GetSetCursor(B_CIfColor::BackLightness() >= 121 ? 1299 + nShape : 74 + nShape);
}

void VelkSubFrameShown(CFrameWnd* pFrame, BOOL bShow, UINT nStatus)
{
    pFrame->Default();
    // A status of 0 means a direct show call. If the frame then touches no monitor, for instance
    // because a screen was removed, it is moved relative to the main window.
    if (bShow && nStatus == 0 && !::MonitorFromWindow(pFrame->GetSafeHwnd(), MONITOR_DEFAULTTONULL))
        BDL_LeftWindow(AfxGetMainWnd(), pFrame);
}

void VelkSubFramePlaced(CFrameWnd* pFrame, int nKind)
{
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    // A hidden frame is skipped, so sizes set while it is being created do not overwrite the
    // stored place.
    if (!pCtrl || !pFrame->IsWindowVisible()) return;
    RECT rc;
    pFrame->GetWindowRect(&rc);
    nKind == BWD_KIND_LOOKDN ? pCtrl->SetLookDnPlace(rc) : pCtrl->SetZoomUpPlace(rc);
}

BOOL VelkSubFrameClosed(UINT nID, WORD wZid, int nKind)
{
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    // Windows uses the low four bits of the command internally, so they are masked off before the
    // comparison.
    if ((nID & 0xFFF0) != SC_CLOSE || !pCtrl) return FALSE;
    if (nKind == BWD_KIND_LOOKDN) {
        pCtrl->ShowLookDn(wZid, 0);
        pCtrl->SetLookDnShowMode(0);
    } else {
        pCtrl->ShowZoomUp(wZid, 0);
        pCtrl->SetZoomUpShowMode(0);
    }
    // TRUE keeps the caller from passing the command on, so the close box turns the window off
    // through the control and the base never closes the frame.
    return TRUE;
}

LRESULT VelkSubFrameModal(CFrameWnd* pFrame)
{
    // The active window keeps its state; another frame is enabled only while no modal dialog is
    // counted.
    if (CWnd::GetActiveWindow() == pFrame) return 0;
    pFrame->EnableWindow(BGB_sCSys.m_nModalCount <= 0);
    return 0;
}

// ---------------------------------------------------------------------------
// The view

IMPLEMENT_DYNCREATE(CVelkLkDnView, CScrollView)

BEGIN_MESSAGE_MAP(CVelkLkDnView, CScrollView)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_KEYDOWN()
    ON_WM_SETCURSOR()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_CREATE()
    ON_WM_SHOWWINDOW()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CVelkLkDnView::CVelkLkDnView() = default;

CVelkLkDnView::~CVelkLkDnView()
{
    // The window id stays 0 when OnCreate failed early, and then there is no window entry to
    // release.
    if (m_wWid) binitWinExit(m_wZid, m_wWid, 0);
    if (BWD_CCtrl* pCtrl = BWD_CCtrl::Get()) pCtrl->DelLookDnList(m_wZid);
}

CVelkDoc* CVelkLkDnView::GetDocument() const { return DYNAMIC_DOWNCAST(CVelkDoc, m_pDocument); }

// Looked up by id on each call instead of being kept, so callers must expect null before OnCreate
// and after the entry has gone.
BGB_CWin* CVelkLkDnView::GetWin() const { return m_wWid ? bgbWidToPtr(m_wZid, m_wWid) : nullptr; }

BWD_CWnd* CVelkLkDnView::GetWndObj() const
{
    BGB_CWin* w = GetWin();
    return w ? w->GetWndObj() : nullptr;
}

// CView requires this override, but the drawing is done in OnPaint, which needs the paint region
// and the window object.
void CVelkLkDnView::OnDraw(CDC*) {}

BOOL CVelkLkDnView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (BWD_CCtrl* pCtrl = BWD_CCtrl::Get()) {
        RECT place;
        pCtrl->GetLookDnPlace(&place);
        ViewSizeFromPlace(cs, place);
    }
    return CView::PreCreateWindow(cs);
}

int CVelkLkDnView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CView::OnCreate(lpcs) == -1) return -1;
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    if (!pCtrl) return -1;
    // binitWinInit gets the drawing's id and not the view, so the view is registered with the
    // control beforehand.
    pCtrl->SetNewView(this, BWD_KIND_LOOKDN);
    CVelkDoc* pDoc = GetDocument();
    m_wZid = pDoc ? pDoc->GetZumId() : 0;
    m_wWid = binitWinInit(m_wZid, 0, 0);
    // Without a window entry the view could show nothing, so -1 makes the creation fail.
    if (!GetWin()) return -1;
    // The frame has no entry of its own and finds the window through these ids; until they are set
    // its lookups use its initial values.
    if (CVelkLkDnFrm* pFrame = FrameOf(this)) {
        pFrame->m_wZid = m_wZid;
        pFrame->m_wWid = m_wWid;
    }
    return 0;
}

BOOL CVelkLkDnView::OnEraseBkgnd(CDC* pDC)
{
    VelkFillBackground(this, pDC);
    // TRUE tells Windows that the background is done, so it is not erased a second time.
    return TRUE;
}

void CVelkLkDnView::OnPaint()
{
    BGB_CWin* w = GetWin();
    BWD_CWnd* d = w ? w->GetWndObj() : nullptr;
    if (!w || !w->GetZum() || !d) {
        // The update region must be cleared even when nothing can be drawn, or Windows would send
        // WM_PAINT without end.
        ValidateRect(nullptr);
        return;
    }
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    if (!pCtrl) {
        // Constructing the paint DC has the same effect, as it validates the region.
        CPaintDC dc(this);
        return;
    }
    // The mouse rectangle is taken away before the drawing is renewed, while the picture it was
    // drawn over is still there.
    pCtrl->DisappearLookDnRubRtg();
    bdspDestroyDC(d);
    d->SetRedrawReq();
    CPaintDC dc(this);
    // The test stands after the paint DC, so that a paint during printing is still validated
    // although nothing is drawn.
    if (pCtrl->IsNowPrinting()) return;
    d->Redraw(&dc, 0);
    pCtrl->RedrawLookDnDspRtg(&dc);
    POINT pt;
    // The rectangle comes back only if the mouse is in this very window.
    if (pCtrl->GetMousePos(&pt) == d) pCtrl->AppearLookDnRubRtg(0, pt);
}

void CVelkLkDnView::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (BWD_CCtrl* pCtrl = BWD_CCtrl::Get()) {
        double rate = 0.0;
        pCtrl->LBDownToLookDn(nFlags, point, &rate);
        // The rate stays 0.0 unless the control sets it during the click, so a plain click leaves
        // rate and combo alone.
        if (rate != 0.0) {
            // The rate is turned into text and back, so the stored value is exactly the one the
            // combo displays.
            double r = atof(BWD_CCtrl::DoubleToString(rate));
            pCtrl->SetLookDnRtgRate(r);
            if (CVelkLkDnFrm* pFrame = FrameOf(this)) pFrame->m_wndCombo.SetRate(r);
        }
    }
    Default();
}

void CVelkLkDnView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (BWD_CCtrl* pCtrl = BWD_CCtrl::Get()) {
        // The position is recorded first because OnPaint and MouseInOverview decide by it whether
        // to show the rectangle.
        pCtrl->SetMousePos(GetWndObj(), point);
        pCtrl->DisappearLookDnRubRtg();
        pCtrl->AppearLookDnRubRtg(nFlags, point);
    }
    Default();
}

void CVelkLkDnView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (bfrForwardArrowKey(nChar, this)) return;
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    BWD_CWnd* d = pCtrl ? bwndGetWndObj(m_wZid, m_wWid) : nullptr;
    if (pCtrl && d) {
        // The four arrow codes are consecutive: left, up, right, down.
        BOOL bArrow = nChar >= VK_LEFT && nChar <= VK_DOWN;
        if (bArrow) {
            pCtrl->DisappearLookDnRubRtg();
            pCtrl->LockLkDnRubbDraw();
        }
        switch (nChar) {
        case VK_BACK: pCtrl->LookDnBackSpace(); break;
        case VK_LEFT: d->KeyScrollHorz(0); break;
        case VK_UP: d->KeyScrollVert(0); break;
        case VK_RIGHT: d->KeyScrollHorz(1); break;
        case VK_DOWN: d->KeyScrollVert(1); break;
        default:
            // Other keys are for the main window. Repeat count and flags are packed as in the
            // lParam of WM_KEYDOWN, so the receiver can post them on as a key.
            if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(WM_VQ_VIEWKEY, nChar, MAKELPARAM(nRepCnt, nFlags));
            break;
        }
        POINT pt;
        if (bArrow && MouseInOverview(&pt)) {
            pCtrl->UnlockLkDnRubbDraw();
            pCtrl->AppearLookDnRubRtg(0, pt);
        }
    }
    Default();
}

BOOL CVelkLkDnView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (bdwfOnSetCursor(pWnd)) return TRUE;
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    BWD_CWnd* d = GetWndObj();
    if (pCtrl && GetWin() && d) {
        pCtrl->SetMouseHitTest(nHitTest, d);
        if (pWnd == this) {
            int mode = BGB_sCSys.m_view.byCursorMode;
            // Outside modes 1 to 4 the overview takes no part in the input, so the rectangle goes
            // and the default cursor is used.
            if (mode < 1 || mode > 4) {
                pCtrl->DisappearLookDnRubRtg();
                return (BOOL)Default();
            }
            if (nHitTest == HTCLIENT) {
                // Marks left in the drawing by the last mouse position are erased before the
                // overview takes over the cursor.
                VelkEraseDraft();
                pCtrl->EraseNearCursor();
                if (HCURSOR h = VelkShapeCursor(BGB_sCSys.m_view.byCursorShape)) {
                    ::SetCursor(h);
                    return TRUE;
                }
            }
            // Reached over the scroll bars and borders, and also when no cursor could be loaded.
            pCtrl->DisappearLookDnRubRtg();
        }
    }
    (void)message;
    return (BOOL)Default();
}

void CVelkLkDnView::OnSize(UINT nType, int cx, int cy)
{
    BGB_CWin* w = GetWin();
    BWD_CWnd* d = w ? w->GetWndObj() : nullptr;
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    if (!w || !d || !w->GetZum() || !pCtrl) {
        CScrollView::OnSize(nType, cx, cy);
        return;
    }
    // Paired with ReleaseOnSize at the end, so a new exit between the two must call that as well.
    d->EnterOnSize();
    CScrollView::OnSize(nType, cx, cy);
    CRect rc;
    GetClientRect(&rc);
    // An empty client area, as in a minimized frame, has no scale that could fit and is passed
    // over.
    if (!d->IsFirstEnter() && rc.left < rc.right && rc.top < rc.bottom) {
        int z = w->GetZrat();
        BOOL bOptimized = FALSE;
        if (bwndOptimizeZrat(d, &z) == 1) {
            w->SetZrat(z);
            bOptimized = TRUE;
        }
        const BGB_CZum* zum = w->GetZum();
        tagIAREA paper;
        bcmnRealToIntArea(zum->GetCoordRec(), zum->GetPaperArea(), &paper);
        RECT prc;
        // If the scale was just optimised, bwndScrollTotal is not called and the total stays 1 by
        // 1, which is never larger than the client area and so leaves nothing to scroll.
        SIZE total = {1, 1};
        // The paper's width and height are widened before the subtraction, because at a large
        // scale the difference of two coordinates can exceed the int range.
        if (bcmnIntToClientArea(w, paper, &prc) == 0 &&
            (bOptimized || bwndScrollTotal((long long)prc.right - prc.left, (long long)prc.bottom - prc.top,
                                           w->GetZrat(), pCtrl->GetWindowMetric(), rc.Width(), rc.Height(),
                                           &total))) {
            CRect cur = VelkSetScrollSizes(this, d, total);
            // Setting the scroll sizes can show or hide scroll bars and so change the client area,
            // which is why the scale is tested a second time.
            int z2 = w->GetZrat();
            if (bwndOptimizeZrat(d, &z2) == 1)
                w->SetZrat(z2);
            else if (!bOptimized)
                d->SetNewClntRect();
            // Owner drawing is switched off while the rectangle is exchanged and on again
            // afterwards.
            bdspOwnerDraw(d, 0);
            w->SetClntRect(cur);
            d->SetResizeRedrawReq(nullptr);
            bdspOwnerDraw(d, 1);
        }
    }
    d->ReleaseOnSize();
}

void CVelkLkDnView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) { Scroll(TRUE, nSBCode, nPos, pScrollBar); }

void CVelkLkDnView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) { Scroll(FALSE, nSBCode, nPos, pScrollBar); }

void CVelkLkDnView::Scroll(BOOL bHorz, UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    BWD_CWnd* d = GetWndObj();
    // A missing window object, the final thumb position and the end of scrolling go to the base
    // without the bracket.
    BOOL bBracket = d && nSBCode != SB_THUMBPOSITION && nSBCode != SB_ENDSCROLL;
    if (bBracket) {
        bdspOwnerDraw(d, 0);
        bdspOwnerDrawLock(d);
    }
    bHorz ? CScrollView::OnHScroll(nSBCode, nPos, pScrollBar) : CScrollView::OnVScroll(nSBCode, nPos, pScrollBar);
    if (bBracket) {
        // Undone in the reverse order of the setup: first the lock, then drawing is switched on
        // again.
        bdspOwnerDrawUnlock(d);
        bdspOwnerDraw(d, 1);
    }
}

BOOL CVelkLkDnView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    // The window object is told before the base moves the contents. With bDoScroll FALSE the base
    // just tests whether scrolling is possible.
    if (BWD_CWnd* d = GetWndObj()) d->Scroll(sizeScroll, bDoScroll);
    return CScrollView::OnScrollBy(sizeScroll, bDoScroll);
}

void CVelkLkDnView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    if (bActivate && BWD_CCtrl::Get())
        if (BWD_CWnd* d = GetWndObj()) d->SetCurClntRect();
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CVelkLkDnView::OnShowWindow(BOOL, UINT) { Default(); }

BOOL CVelkLkDnView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // The drawing view's wheel handling is shared; the view is passed so that it knows where the
    // message came from.
    return CVelkView::DispatchMouseWheel(nFlags, zDelta, pt, this);
}

// ---------------------------------------------------------------------------
// The rate combo and its edit field

IMPLEMENT_DYNAMIC(CVelkLkDnCmb, CComboBox)

BEGIN_MESSAGE_MAP(CVelkLkDnCmb, CComboBox)
    ON_CONTROL_REFLECT(CBN_SETFOCUS, &CVelkLkDnCmb::OnSetFocusReflect)
    ON_CONTROL_REFLECT(CBN_DROPDOWN, &CVelkLkDnCmb::OnDropDown)
    ON_CONTROL_REFLECT(CBN_CLOSEUP, &CVelkLkDnCmb::OnCloseUp)
    ON_CONTROL_REFLECT(CBN_EDITCHANGE, &CVelkLkDnCmb::OnEditChange)
    ON_CONTROL_REFLECT(CBN_KILLFOCUS, &CVelkLkDnCmb::OnKillFocusReflect)
    ON_CONTROL_REFLECT(CBN_SELCHANGE, &CVelkLkDnCmb::OnSelChange)
END_MESSAGE_MAP()

CVelkLkDnCmb::CVelkLkDnCmb() = default;

void CVelkLkDnCmb::SelectText(const CString& strText)
{
    // Searches the whole list from its start for the full text; without a match the selection and
    // the text stay.
    int i = FindStringExact(-1, strText);
    if (i != CB_ERR) SetCurSel(i);
}

// OnEscape goes back to this text, and OnKillFocusReflect empties it.
void CVelkLkDnCmb::OnSetFocusReflect() { GetWindowText(m_strFocusText); }

void CVelkLkDnCmb::OnDropDown()
{
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    if (pCtrl) {
        pCtrl->DisappearLookDnRubRtg();
        // The state is 1 while the list is open and OnCloseUp sets it to 0.
        pCtrl->SetLookDnCmbSts(1);
    }
    CString s;
    GetWindowText(s);
    SelectText(s);
}

void CVelkLkDnCmb::OnCloseUp()
{
    if (BWD_CCtrl* pCtrl = BWD_CCtrl::Get()) pCtrl->SetLookDnCmbSts(0);
}

void CVelkLkDnCmb::OnEditChange()
{
    CString s;
    GetWindowText(s);
    if (!IsRateText(s)) {
        // Takes the last character back, for example the second point in "1.5.". It is posted so
        // that the edit field finishes the current change first, and the rate stays as it was.
        PostMessage(WM_KEYDOWN, VK_BACK, 1);
        return;
    }
    double rate = atof(s);
    // Unfinished input counts as 1.0 without touching the text: typing 0.5 passes through "0" and
    // "0.", both at 1.0, until the 5 arrives.
    if (s.IsEmpty() || s == "." || rate == 0.0) rate = 1.0;
    if (BWD_CCtrl* pCtrl = BWD_CCtrl::Get()) {
        pCtrl->SetLookDnRtgRate(rate);
        pCtrl->UpdateLookDnDspRtg();
    }
}

void CVelkLkDnCmb::OnKillFocusReflect()
{
    CString s;
    GetWindowText(s);
    double rate = atof(s);
    // Written as a negated comparison, so that a value that is not a number is refused like zero
    // and negative ones.
    if (s.IsEmpty() || !(rate > 0.0)) {
        rate = 1.0;
        SelectText("1.0");
    }
    SetRate(rate);
    m_strFocusText.Empty();
}

void CVelkLkDnCmb::ApplyRate(BOOL bText)
{
    CString s;
    // While a selection change is reported the edit field still holds the old text, so the chosen
    // list entry is read. After Enter the typed text counts.
    int sel = bText ? CB_ERR : GetCurSel();
    if (sel != CB_ERR)
        GetLBText(sel, s);
    else
        GetWindowText(s);
    double rate = atof(s);
    if (s.IsEmpty() || !(rate > 0.0)) {
        rate = 1.0;
        SelectText("1.0");
    }
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    if (!pCtrl) return;
    // The rectangle must vanish at its old rate before the new one is stored, or the erased shape
    // would not match the drawn one.
    pCtrl->DisappearLookDnRubRtg();
    pCtrl->SetLookDnRtgRate(rate);
    POINT pt;
    if (MouseInOverview(&pt)) pCtrl->AppearLookDnRubRtg(0, pt);
}

void CVelkLkDnCmb::OnSelChange() { ApplyRate(FALSE); }

void CVelkLkDnCmb::OnEnter()
{
    ShowDropDown(FALSE);
    ApplyRate(TRUE);
    // The rate is read back from the control, so the list gets what was really stored.
    SetRate(BWD_CCtrl::Get() ? BWD_CCtrl::Get()->GetLookDnRtgRate() : 1.0);
    if (BWD_CCtrl* pCtrl = BWD_CCtrl::Get()) pCtrl->ReturnLkDnFocus();
}

void CVelkLkDnCmb::OnEscape()
{
    ShowDropDown(FALSE);
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    if (pCtrl) {
        pCtrl->DisappearLookDnRubRtg();
        // Puts back the rate that matched the text when the field got the focus, undoing what
        // OnEditChange has set meanwhile.
        pCtrl->SetLookDnRtgRate(atof(m_strFocusText));
        POINT pt;
        if (MouseInOverview(&pt)) pCtrl->AppearLookDnRubRtg(0, pt);
    }
    SelectText(m_strFocusText);
    SetEditSel(0, 65535);
    if (pCtrl) pCtrl->ReturnLkDnFocus();
}

BOOL CVelkLkDnCmb::SetRate(double rate)
{
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    if (!pCtrl) return FALSE;
    CString s = BWD_CCtrl::DoubleToString(rate);
    // A rate that is already listed, fixed or not, leaves the list unchanged and gives FALSE.
    if (FindStringExact(-1, s) != CB_ERR) return FALSE;
    double oldRate;
    int oldIndex;
    pCtrl->GetLkDnRtgUserRate(&oldRate, &oldIndex);
    // The list holds at most one extra rate. Removing the old one brings back the seven fixed
    // entries, on which RateIndex counts: with 1.5 at index 4 removed, 2.5 goes in at 5, before
    // 3.0.
    if (oldIndex != -1) DeleteString((UINT)oldIndex);
    int i = RateIndex(rate, TRUE);
    InsertString(i, s);
    // The index is stored with the rate, as the next call deletes by it and FillRates inserts by
    // it.
    pCtrl->SetLkDnRtgUserRate(rate, i);
    SetCurSel(i);
    return TRUE;
}

IMPLEMENT_DYNAMIC(CVelkLkDnEdit, CEdit)

BEGIN_MESSAGE_MAP(CVelkLkDnEdit, CEdit)
    ON_MESSAGE(WM_GETDLGCODE, &CVelkLkDnEdit::OnGetDlgCode)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CVelkLkDnEdit::CVelkLkDnEdit() = default;

// Without this answer Enter and Escape could be taken by dialog key handling and would not reach
// OnKeyDown.
LRESULT CVelkLkDnEdit::OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTALLKEYS; }

void CVelkLkDnEdit::OnKeyDown(UINT nChar, UINT, UINT)
{
    // The combo pointer is null until the frame's OnCreate has connected the two.
    if (m_pCombo && nChar == VK_RETURN) m_pCombo->OnEnter();
    if (m_pCombo && nChar == VK_ESCAPE) m_pCombo->OnEscape();
    Default();
}

IMPLEMENT_DYNAMIC(CVelkCBitmapButton, CBitmapButton)

CVelkCBitmapButton::CVelkCBitmapButton() = default;

// ---------------------------------------------------------------------------
// The frame

IMPLEMENT_DYNCREATE(CVelkLkDnFrm, CFrameWnd)

BEGIN_MESSAGE_MAP(CVelkLkDnFrm, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_SETCURSOR()
    ON_WM_ACTIVATE()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_SYSCOMMAND()
    ON_WM_DESTROY()
    ON_WM_SHOWWINDOW()
    ON_MESSAGE(WM_VQ_SUBFRAMEMODAL, &CVelkLkDnFrm::OnSubFrameModal)
    ON_COMMAND(VQ_ID_LKDN_LAYER, &CVelkLkDnFrm::OnLayer)
    ON_COMMAND(VQ_ID_LKDN_FIT, &CVelkLkDnFrm::OnFit)
    ON_COMMAND(VQ_ID_LKDN_INPUT, &CVelkLkDnFrm::OnInputMode)
    ON_COMMAND(VQ_ID_LKDN_SYNC, &CVelkLkDnFrm::OnSyncLayers)
    ON_COMMAND(VQ_ID_LKDN_HELP, &CVelkLkDnFrm::OnHelpTopic)
    ON_UPDATE_COMMAND_UI_RANGE(VQ_ID_LKDN_RATE, VQ_ID_LKDN_FIT, &CVelkLkDnFrm::OnUpdateItem)
    ON_UPDATE_COMMAND_UI(VQ_ID_LKDN_SYNC, &CVelkLkDnFrm::OnUpdateItem)
    ON_UPDATE_COMMAND_UI(VQ_ID_LKDN_HELP, &CVelkLkDnFrm::OnUpdateItem)
END_MESSAGE_MAP()

CVelkLkDnFrm::CVelkLkDnFrm()
{
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    // The pointer is used right after this, so the call must leave the constructor by throwing.
    if (!pCtrl) lsysThrowStandard(157, "LkDnFrm");
    pCtrl->SetNewFrame(this);
}

// The toolbar is allocated in OnCreate and owned by this frame; it is null if creation never got
// that far.
CVelkLkDnFrm::~CVelkLkDnFrm() { delete m_pToolBar; }

CVelkLkDnView* CVelkLkDnFrm::GetLkDnView() const
{
    HWND h = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
    // Null when the pane is empty or holds a view of another class, so callers test the result.
    return DYNAMIC_DOWNCAST(CVelkLkDnView, CWnd::FromHandlePermanent(h));
}

BOOL CVelkLkDnFrm::CreateInputButton(int nMode)
{
    if (!m_pToolBar) return FALSE;
    // Turns entry 5 into a gap 23 wide, and the button is then placed over that gap.
    m_pToolBar->SetButtonInfo(5, VQ_ID_LKDN_INPUT, TBBS_SEPARATOR, 23);
    RECT rc;
    m_pToolBar->GetItemRect(5, &rc);
    if (!m_wndInput.Create(nullptr, 0x5000000B, rc, m_pToolBar, VQ_ID_LKDN_INPUT)) return FALSE;
    // OnActivate loads the same two bitmap sets, so a change here has to be made there too.
    if (nMode)
        m_wndInput.LoadBitmaps(66, 67, 0, 274);
    else
        m_wndInput.LoadBitmaps(64, 65, 0, 273);
    m_wndInput.SizeToContent();
    return TRUE;
}

int CVelkLkDnFrm::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    m_pToolBar = new BDL_CToolBar;
    // The combo is laid over position 3 and the input button over position 5, so reordering this
    // table means changing those indices.
    static const UINT ids[8] = {VQ_ID_LKDN_LAYER, VQ_ID_LKDN_FIT, ID_SEPARATOR,   VQ_ID_LKDN_RATE,
                                ID_SEPARATOR,     VQ_ID_LKDN_INPUT, VQ_ID_LKDN_SYNC, VQ_ID_LKDN_HELP};
    if (!m_pToolBar->Create(this, 0x50002F14, AFX_IDW_TOOLBAR) || !m_pToolBar->LoadBitmap(VQ_BMP_LKDN_TOOLBAR) ||
        !m_pToolBar->SetButtons(ids, 8))
        return -1;
    m_pToolBar->SetButtonInfo(3, VQ_ID_LKDN_RATE, TBBS_SEPARATOR, 75);
    RECT rc;
    m_pToolBar->GetItemRect(3, &rc);
    rc.bottom = rc.top + 200;  // with its drop-down list
    if (!m_wndCombo.Create(0x50200402, rc, m_pToolBar, VQ_ID_LKDN_RATE)) return -1;
    // The index -1 sets the height of the field itself and not of the list entries.
    m_wndCombo.SetItemHeight(-1, 21);
    if (CVelkApp* pApp = VelkGetApp())
        if (HFONT hFont = pApp->GetFrameFontCopy()) m_wndCombo.SendMessage(WM_SETFONT, (WPARAM)hFont, TRUE);
    // The combo was just created and is empty, so there is nothing to clear.
    FillRates(FALSE);
    if (!CreateInputButton(pCtrl ? pCtrl->GetLookDnInputMode() : 0)) return -1;
    // The combo's inner edit field is subclassed, since Enter and Escape arrive there and not at
    // the combo.
    if (HWND hEdit = ::GetWindow(m_wndCombo.GetSafeHwnd(), GW_CHILD)) {
        m_wndEdit.SubclassWindow(hEdit);
        m_wndEdit.m_pCombo = &m_wndCombo;
    }
    return 0;
}

void CVelkLkDnFrm::FillRates(BOOL bClear)
{
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    if (!m_wndCombo.GetSafeHwnd() || !pCtrl) return;
    if (bClear) m_wndCombo.ResetContent();
    // The fixed rates go in first, because the stored index of the extra rate was computed against
    // exactly these seven.
    for (double r : kRates) m_wndCombo.AddString(BWD_CCtrl::DoubleToString(r));
    double user;
    int index;
    pCtrl->GetLkDnRtgUserRate(&user, &index);
    // A rate of 0.0 or an index of -1 means that no extra rate has been set.
    if (user != 0.0 && index != -1) m_wndCombo.InsertString(index, BWD_CCtrl::DoubleToString(user));
    double cur = pCtrl->GetLookDnRtgRate();
    int i = m_wndCombo.FindStringExact(-1, BWD_CCtrl::DoubleToString(cur));
    // A current rate that is not listed selects a fixed one near it, for example 1.0 for 1.2.
    m_wndCombo.SetCurSel(i != CB_ERR ? i : RateIndex(cur, FALSE));
}

void CVelkLkDnFrm::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    // The first activation sets the scale as OnFit does and returns before the refill, since
    // OnCreate has just filled the combo.
    if (m_bFirstActivate) {
        if (BWD_CWnd* d = bwndGetWndObj(m_wZid, m_wWid)) d->FreeZrat();
        m_bFirstActivate = FALSE;
        if (BGB_CWin* w = bgbWidToPtr(m_wZid, m_wWid)) w->SetFitMark(1);
        if (CVelkLkDnView* v = GetLkDnView()) v->Invalidate();
        return;
    }
    if (nState == WA_INACTIVE) return;
    HINSTANCE hOld = AfxGetResourceHandle();
    // The bitmaps are loaded from the program's own module, so the resource handle is switched for
    // the loading and must be restored before leaving.
    if (HMODULE hProgram = ::GetModuleHandleA("VQConverter.exe")) AfxSetResourceHandle(hProgram);
    // Rate and input mode live in the control and may have changed while the frame was inactive,
    // so both are shown afresh.
    FillRates(TRUE);
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    if (pCtrl && pCtrl->GetLookDnInputMode())
        m_wndInput.LoadBitmaps(66, 67, 0, 274);
    else
        m_wndInput.LoadBitmaps(64, 65, 0, 273);
    AfxSetResourceHandle(hOld);
}

void CVelkLkDnFrm::OnSize(UINT nType, int cx, int cy)
{
    CFrameWnd::OnSize(nType, cx, cy);
    VelkSubFramePlaced(this, BWD_KIND_LOOKDN);
}

void CVelkLkDnFrm::OnMove(int x, int y)
{
    CFrameWnd::OnMove(x, y);
    VelkSubFramePlaced(this, BWD_KIND_LOOKDN);
}

void CVelkLkDnFrm::OnSysCommand(UINT nID, LPARAM lParam)
{
    if (!VelkSubFrameClosed(nID, m_wZid, BWD_KIND_LOOKDN)) CFrameWnd::OnSysCommand(nID, lParam);
}

BOOL CVelkLkDnFrm::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (bdwfOnSetCursor(pWnd)) return TRUE;
    if (BWD_CCtrl* pCtrl = BWD_CCtrl::Get()) {
        pCtrl->SetMouseHitTest(nHitTest, bwndGetWndObj(m_wZid, m_wWid));
        // Over the frame's own parts the mouse is outside the drawing area, so the rectangle and
        // the drawing's cursor marks are cleared.
        pCtrl->DisappearLookDnRubRtg();
        VelkEraseDraft();
        pCtrl->EraseNearCursor();
    }
    return CFrameWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CVelkLkDnFrm::OnShowWindow(BOOL bShow, UINT nStatus) { VelkSubFrameShown(this, bShow, nStatus); }

LRESULT CVelkLkDnFrm::OnSubFrameModal(WPARAM, LPARAM) { return VelkSubFrameModal(this); }

void CVelkLkDnFrm::OnDestroy()
{
    CFrameWnd::OnDestroy();
    BOL_CCntr* pCntr = boleGetCCntr(m_wZid);
    if (pCntr && pCntr->IsOpenVerb()) return;
    WORD ids[256];
    // Looks through the drawing's windows for those of kind BWD_KIND_DRAW and notes whether their
    // frame is maximized. With several, the last one in the list decides.
    int n = bgbGetWinIds(m_wZid, ids, 256);
    for (int i = 0; i < n; ++i) {
        BGB_CWin* w = bgbWidToPtr(m_wZid, ids[i]);
        if (w && w->GetDispKind() == BWD_KIND_DRAW && w->GetFrameHwnd())
            BGB_sCSys.m_view.bChildMaximized = ::IsZoomed(w->GetFrameHwnd());
    }
}

void CVelkLkDnFrm::OnLayer()
{
    BGB_CZum* zum = bgbZidToPtr(m_wZid);
    if (!zum) return;
    BIF_CLayerDlg dlg(zum, AfxGetMainWnd(), 19);
    dlg.AddOption(0x3BD20);
    dlg.SetSwitch(TRUE);
    bgbBeginModal();
    // The dialog is owned by the main window, so this frame is not disabled by it and has to be
    // locked by hand.
    EnableWindow(FALSE);
    INT_PTR r = dlg.DoModal();
    EnableWindow(TRUE);
    bgbEndModal();
    if (r == IDOK) {
        // The layer changes are carried out after OK alone; a cancelled dialog leaves the view
        // without a repaint.
        dlg.Execute();
        if (CVelkLkDnView* v = GetLkDnView()) v->Invalidate();
    }
}

void CVelkLkDnFrm::OnFit()
{
    if (BWD_CWnd* d = bwndGetWndObj(m_wZid, m_wWid)) d->FreeZrat();
}

void CVelkLkDnFrm::OnInputMode()
{
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    if (!pCtrl) return;
    int mode = pCtrl->GetLookDnInputMode();
    // The same button object is created again with the other bitmaps, so its old window has to go
    // first.
    m_wndInput.DestroyWindow();
    CreateInputButton(!mode);
    pCtrl->SetLookDnInputMode(!mode);
    // The click leaves the focus on the toolbar side, so it is given back to the view for the
    // keys.
    if (CVelkLkDnView* v = GetLkDnView()) v->SetFocus();
}

void CVelkLkDnFrm::OnSyncLayers()
{
    if (BWD_CCtrl* pCtrl = BWD_CCtrl::Get()) pCtrl->SyncLookDnLayerSts(m_wZid);
    // The layer states changed outside the view, which therefore has to be told to repaint.
    if (CVelkLkDnView* v = GetLkDnView()) v->Invalidate();
}

void CVelkLkDnFrm::OnHelpTopic() { BGB_sCSys.m_help.OnHelp(28); }

// The toolbar's items are disabled while the user is customizing the bars.
void CVelkLkDnFrm::OnUpdateItem(CCmdUI* pCmdUI) { pCmdUI->Enable(!BFR_CFrameAccess::Get().IsCustomizing()); }
