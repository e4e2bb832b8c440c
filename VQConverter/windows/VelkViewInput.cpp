// The drawing view's input: buttons, moves and the middle-button pan, the
// wheel, keys, the hover timer, cursors, the context menu, focus and the
// input method. Every report goes to the command interpreter as a record
// of kind 0 with the view's window id and the document's drawing id.
#include "VelkView.h"
#include "BDWF_CCenter.h"
#include <imm.h>
#include "VelkBase.h"
#include "VelkApp.h"
#include "VelkDoc.h"
#include "VelkMainFrm.h"
#include "VelkTabWnd.h"
#include "VelkLkDn.h"
#include "VelkZmUp.h"
#include "BaseFrmM.h"
#include "BFR_CFrameAccess.h"
#include "NXBCOMMN/BGB_CWin.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/bwnd.h"
#include "NXBMCTRL/bmain.h"
#include "NXBOLE/BOL_CTrackerCtrl.h"
#include "NXBCMDLB/bclbTracker.h"
#include "NXBGENRL/BGN_CTracker.h"

namespace {

// The two modifiers combine, so Shift with Control gives 0xC0000. The left button is left out on
// purpose of the mapping: OnMouseMove and OnTimer add 0x800000 for it themselves, while the button
// reports go without it.
DWORD KeyFlags(UINT nFlags)
{
    return ((nFlags & MK_SHIFT) ? 0x80000u : 0u) | ((nFlags & MK_CONTROL) ? 0x40000u : 0u);
}

tagBMC_MainCtlInputParm Record(DWORD dwFlags, WORD wid, WORD zid, DWORD dwEvent, POINT pt)
{
    tagBMC_MainCtlInputParm r = {};
    r.dwKind = 0;
    r.dwFlags = dwFlags;
    r.ev.wWid = wid;
    r.ev.wZid = zid;
    r.ev.dwEvent = dwEvent;
    r.ev.x = pt.x;
    r.ev.y = pt.y;
    return r;
}

} // namespace

// The record lives on the stack and is valid only for the duration of the bmainControl call.
// OnMouseMove does not come through here, because ReportMove has to wrap that call in erasing and
// redrawing.
void CVelkView::Report(DWORD dwFlags, DWORD dwEvent, POINT pt)
{
    tagBMC_MainCtlInputParm r = Record(dwFlags, m_windowId, GetZid(), dwEvent, pt);
    bmainControl(&r);
}

// ---------------------------------------------------------------------------
// The middle-button pan

BOOL CVelkView::IsMiddleDragging(UINT nFlags)
{
    // The pan counts as running only while the caller's flags show the middle button down and the
    // remembered window still exists. Callers without mouse flags, such as OnKeyDown and
    // OnContextMenu, pass MK_MBUTTON, so for them only the window test decides.
    if (s_hMiddleDragWnd && (nFlags & MK_MBUTTON) && ::IsWindow(s_hMiddleDragWnd)) return TRUE;
    // This query has a side effect: a pan whose button-up never arrived, or whose window is gone,
    // is ended here and the capture released, so the caller goes on with normal handling.
    if (s_hMiddleDragWnd) {
        s_hMiddleDragWnd = nullptr;
        ::ReleaseCapture();
    }
    return FALSE;
}

void CVelkView::SetMiddleDrag(BOOL bStart)
{
    if (bStart) {
        s_hMiddleDragWnd = m_hWnd;
        SetCapture();
        // Windows sends no WM_SETCURSOR while the mouse is captured, so the pan cursor has to be
        // set at the start.
        if (HCURSOR h = VelkProgramCursor(VQ_CURSOR_PAN)) ::SetCursor(h);
        return;
    }
    // OnMButtonUp and OnKillFocus call this whether or not a pan was started; without one nothing
    // is released or redrawn.
    if (!s_hMiddleDragWnd) return;
    BWD_CWnd* d = GetWndObj();
    // The redraw state is read before the pan ends. Only 12, 13 and 14 lead to a full repaint,
    // which RDW_UPDATENOW completes before the method returns.
    int st = d ? d->GetRedrawState() : 0;
    s_hMiddleDragWnd = nullptr;
    ::ReleaseCapture();
    if (st >= 12 && st <= 14) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CVelkView::OnMButtonDown(UINT, CPoint point)
{
    s_middleDownPoint = point;
    // In this mode the middle button stands for Enter and no pan starts; OnMButtonUp posts the
    // key.
    if (BGB_sCSys.m_view.bMiddleEnter) {
        Default();
        return;
    }
    SetMiddleDrag(TRUE);
}

void CVelkView::OnMButtonUp(UINT, CPoint point)
{
    SetMiddleDrag(FALSE);
    // Only a click without movement counts as Enter: a release even one pixel away from the press
    // is ignored. The key is posted, so it is handled after this button message has finished.
    if (BGB_sCSys.m_view.bMiddleEnter && point == s_middleDownPoint) PostMessage(WM_KEYDOWN, VK_RETURN, 0);
    Default();
}

void CVelkView::OnKillFocus(CWnd*)
{
    SetMiddleDrag(FALSE);
    Default();
}

// TRUE means a pan is running, even if this step moved nothing. OnMouseMove then stops, so panning
// is never reported as an ordinary move.
BOOL CVelkView::PanStep(UINT nFlags, CPoint point)
{
    if (!IsMiddleDragging(nFlags)) return FALSE;
    MSG msg;
    // Skipping a step loses no distance: the stored mouse position stays unchanged, so the next
    // step measures from the last point that was really handled.
    if (::PeekMessageA(&msg, m_hWnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE)) return TRUE;  // the next one moves
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    BGB_CWin* w = GetWin();
    BWD_CWnd* d = w ? w->GetWndObj() : nullptr;
    if (!pCtrl || !w || !d) return TRUE;
    POINT prev;
    // The previous position must be fetched before SetMousePos overwrites it below. For the same
    // reason OnMouseMove calls PanStep before it stores the new point.
    pCtrl->GetMousePos(&prev);
    CRect rc;
    GetClientRect(&rc);
    // Under capture the mouse can leave the window, so the point is held inside the client area.
    // With a width of 800, x = 900 becomes 799 and x = -5 becomes 0; an empty area yields its left
    // or top edge.
    POINT now = {std::min(std::max(point.x, rc.left), rc.right > rc.left ? rc.right - 1 : rc.left),
                 std::min(std::max(point.y, rc.top), rc.bottom > rc.top ? rc.bottom - 1 : rc.top)};
    pCtrl->SetMousePos(d, now);
    int dx = prev.x - now.x, dy = prev.y - now.y;
    // Paired with the call passing 1 after the repaint; keep both on every path if a return is
    // added between them.
    bdspOwnerDraw(d, 0);
    // Lengths are converted as absolute values and get their signs back below. Moving the mouse 10
    // right and 4 down gives dx = -10 and dy = -4, hence lx = -ax and ly = ay.
    LONG ax = bcmnClientToIntLen(w, dx < 0 ? -dx : dx), ay = bcmnClientToIntLen(w, dy < 0 ? -dy : dy);
    // the origin moves against the mouse; the drawing's y axis points up
    LONG lx = dx < 0 ? -ax : ax, ly = dy < 0 ? ay : -ay;
    int sx = -dx, sy = -dy;
    // The lower limit of 1 protects the divisions below from a zero ratio.
    int z = std::max(w->GetZrat(), 1);
    // lx and ly go in by address, and the pixel scroll is computed from what the call leaves in
    // them, not from the raw mouse distance, so picture and origin stay in step.
    if (bcmnMoveAUIntOrigin(w, &lx, &ly, 1) == 1) {
        sx = -lx / z;
        sy = ly / z;
    } else {
        // the origin could not move: neither do the pixels
        sx = sy = 0;
    }
    if (sx || sy) ScrollWindow(sx, sy);
    // Paints the strip uncovered by ScrollWindow at once, while the owner-draw bracket is still
    // open.
    UpdateWindow();
    bdspOwnerDraw(d, 1);
    if (d->GetKind() == BWD_KIND_DRAW) pCtrl->UpdateLookDnDspRtg();
    if (d->GetKind() == BWD_KIND_ZOOMUP) pCtrl->SetZoomUpArea(d->GetZid());
    return TRUE;
}

// ---------------------------------------------------------------------------
// Buttons and moves

void CVelkView::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Kept for OnTimer, which receives no key flags of its own. It is stored before the pan test
    // so that it stays current even when the click is swallowed.
    m_mouseKeyFlags = nFlags & (MK_LBUTTON | MK_SHIFT | MK_CONTROL);
    if (IsMiddleDragging(nFlags)) return;
    ::SetFocus(nullptr);
    ::SetFocus(m_hWnd);
    CVelkDoc* pDoc = GetDocument();
    // A click in the drawing closes the object being edited in place before the click is reported.
    if (COleClientItem* pItem = pDoc ? pDoc->GetInPlaceActiveItem(this) : nullptr) pItem->Close();
    Report(KeyFlags(nFlags), 0x2000, point);
    Default();
}

void CVelkView::OnLButtonUp(UINT nFlags, CPoint point)
{
    // MK_LBUTTON is masked out because the button is now up; otherwise a later hover report would
    // still carry 0x800000.
    m_mouseKeyFlags = nFlags & (MK_SHIFT | MK_CONTROL);
    if (IsMiddleDragging(nFlags)) return;
    Report(KeyFlags(nFlags), 0x4000, point);
    Default();
}

void CVelkView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (IsMiddleDragging(nFlags)) return;
    Report(KeyFlags(nFlags), 0x8000, point);
    Default();
}

// Sends the move with the temporary graphics taken off the screen first and put back afterwards.
// The state from GetDraftDrawPos selects one of three paths; on each, the near cursor is erased
// before the command runs and drawn again after it.
void CVelkView::ReportMove(tagBMC_MainCtlInputParm& rec)
{
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    if (!pCtrl) return;
    WORD zid = rec.ev.wZid, target = 0;
    tagRPT pt = {0, 0};
    DWORD s = pCtrl->GetDraftDrawPos(zid, &target, &pt);
    // Without bit 0x10000 no draft picture is involved, and only the near cursor needs the
    // bracket.
    if (!(s & 0x10000)) {
        pCtrl->EraseNearCursor();
        bmainControl(&rec);
        pCtrl->DrawNearCursor();
    } else if (s & 0x2) {
        // With bit 0x2 the draft is erased on every move, and drawn again only if a target was
        // found.
        pCtrl->DraftEraseRubb();
        pCtrl->DraftErase();
        pCtrl->EraseNearCursor();
        bmainControl(&rec);
        pCtrl->DrawNearCursor();
        if (target) {
            pCtrl->DraftErase();
            pCtrl->DraftDraw(zid, target, &pt);
        }
    } else {
        pCtrl->DraftEraseRubb();
        // Here the draft is replaced only when it belongs to another drawing. The displayed id is
        // asked for again after the command, since the command may have changed it; the rubber
        // band is redrawn in any case.
        if (zid != pCtrl->GetDraftDspZid()) pCtrl->DraftErase();
        pCtrl->EraseNearCursor();
        bmainControl(&rec);
        pCtrl->DrawNearCursor();
        if (zid != pCtrl->GetDraftDspZid()) pCtrl->DraftDraw(zid, target, &pt);
        pCtrl->DraftEraseRubb();
        pCtrl->DraftDrawRubb(BGB_sCSys.m_view.wRubbZid, &BGB_sCSys.m_view.rubbPt);
    }
    pCtrl->SetDraftState(s);
}

void CVelkView::OnMouseMove(UINT nFlags, CPoint point)
{
    m_mouseKeyFlags = nFlags & (MK_LBUTTON | MK_SHIFT | MK_CONTROL);
    // Sampled before the move is reported, so that the end of the method can tell whether the busy
    // state ended in between.
    BOOL bWasBusy = bmainGetSMMStatus() != 0;
    // Each move restarts the timer, so it fires only after the mouse has rested for nHoverDelay
    // milliseconds.
    if (m_hoverTimer) KillTimer(m_hoverTimer);
    m_hoverTimer = SetTimer(VQ_TIMER_HOVER, BGB_sCSys.m_view.nHoverDelay);
    WORD zid = GetZid();
    BGB_CWin* w = GetWin();
    BWD_CWnd* d = w ? w->GetWndObj() : nullptr;
    // Entering another window on the same drawing only calls SetGridInf(0); a change of drawing
    // follows it with SetGridInf(1).
    if (w && d && (zid != BGB_sCSys.m_wCurZid || m_windowId != BGB_sCSys.m_wCurWid)) {
        d->SetGridInf(0);
        if (zid != BGB_sCSys.m_wCurZid) d->SetGridInf(1);
    }
    if (BWD_CCtrl* pCtrl = BWD_CCtrl::Get()) {
        if (PanStep(nFlags, point)) return;
        pCtrl->SetMousePos(d, point);
        tagBMC_MainCtlInputParm rec =
            Record(KeyFlags(nFlags) | ((nFlags & MK_LBUTTON) ? 0x800000u : 0u), m_windowId, zid, 0x1000, point);
        ReportMove(rec);
    }
    Default();
    // Replays the cursor request that DeferCursorWhileBusy put aside. Without this the pointer
    // could stay hidden until the next WM_SETCURSOR.
    if (bWasBusy && !bmainGetSMMStatus()) OnSetCursor(m_pendingCursorWnd, m_pendingHitTest, m_pendingCursorMsg);
}

// ---------------------------------------------------------------------------
// The hover timer

void CVelkView::OnTimer(UINT_PTR nIDEvent)
{
    if (!m_hoverTimer || nIDEvent != m_hoverTimer) {
        Default();
        return;
    }
    if (s_hMiddleDragWnd) return;  // the timer goes on while a pan runs
    // The hover fires once per rest; the next mouse move arms it again.
    KillTimer(m_hoverTimer);
    m_hoverTimer = 0;
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    if (::GetCapture() || !pCtrl) return;
    POINT pt;
    pCtrl->GetMousePos(&pt);
    DWORD f = KeyFlags(m_mouseKeyFlags) | ((m_mouseKeyFlags & MK_LBUTTON) ? 0x800000u : 0u);
    BOOL bBusyBefore = bmainGetSMMStatus() != 0;
    Report(f, 0x40000, pt);
    // Only a report that itself started the busy state hides the pointer; one that was already
    // busy leaves the cursor alone.
    if (!bBusyBefore && bmainGetSMMStatus()) {
        ::SetCursor(nullptr);
        pCtrl->EraseNearCursor();
        pCtrl->DrawNearCursor();
    }
    Default();
}

// ---------------------------------------------------------------------------
// The wheel

BOOL CVelkView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    if (IsMiddleDragging(nFlags)) return TRUE;
    return DispatchMouseWheel(nFlags, zDelta, pt, this);
}

BOOL CVelkView::DispatchMouseWheel(UINT nFlags, short zDelta, CPoint pt, CWnd* pReceiver)
{
    CWnd* pFocus = CWnd::GetFocus();
    if (!pFocus || !pReceiver) return TRUE;
    HWND hFocus = pFocus->GetSafeHwnd();
    const WPARAM wParam = MAKEWPARAM(nFlags, (WORD)zDelta);
    const LPARAM lParam = MAKELPARAM(pt.x, pt.y);
    // The wheel is handled here if the focus is on the receiver, its parent or its owner, or on
    // either of the two auxiliary view classes. Otherwise the message is passed on to the focus
    // window or its child.
    BOOL bHere = pFocus->IsKindOf(RUNTIME_CLASS(CVelkLkDnView)) || pFocus->IsKindOf(RUNTIME_CLASS(CVelkZmUpView)) ||
                 hFocus == pReceiver->GetSafeHwnd() || hFocus == ::GetParent(pReceiver->GetSafeHwnd()) ||
                 pFocus == pReceiver->GetParentOwner();
    if (!bHere) {
        if (::IsChild(pReceiver->GetSafeHwnd(), hFocus)) {
            HWND hChild = ::GetWindow(hFocus, GW_CHILD);
            if (hChild) {
                ::SetFocus(hChild);
                ::PostMessageA(hChild, WM_MOUSEWHEEL, wParam, lParam);
            } else {
                // a focus window without a child keeps the focus and gets the turn
                ::PostMessageA(hFocus, WM_MOUSEWHEEL, wParam, lParam);
            }
            return TRUE;
        }
        return ::PostMessageA(hFocus, WM_MOUSEWHEEL, wParam, lParam);
    }
    // The comparisons below are exact, so Shift with Control, or either with the middle button,
    // matches neither and takes the last choice: zoom in mode 0, vertical scrolling otherwise.
    UINT k = nFlags & (MK_SHIFT | MK_CONTROL | MK_MBUTTON);
    enum { Vert, Horz, Zoom } act;
    if (BGB_sCSys.m_view.nWheelMode == 0)
        act = k == MK_SHIFT ? Vert : (k == MK_CONTROL ? Horz : Zoom);
    else
        act = k == MK_SHIFT ? Horz : (k == MK_CONTROL ? Zoom : Vert);
    switch (act) {
    // Scrolling is posted as an arrow key, one per wheel message whatever the size of zDelta, so a
    // delta of 240 moves no further than 120.
    case Vert:
        ::PostMessageA(hFocus, WM_KEYDOWN, zDelta >= 0 ? VK_UP : VK_DOWN, 1);
        break;
    case Horz:
        ::PostMessageA(hFocus, WM_KEYDOWN, zDelta >= 0 ? VK_RIGHT : VK_LEFT, 1);
        break;
    case Zoom:
        bfrZoomStep(zDelta >= 0 ? 35599 : 35600);
        break;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Keys

void CVelkView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Keeps the modifier state right for a hover report when a key changes while the mouse is
    // still.
    if (nChar == VK_CONTROL) m_mouseKeyFlags |= MK_CONTROL;
    if (nChar == VK_SHIFT) m_mouseKeyFlags |= MK_SHIFT;
    if (IsMiddleDragging(MK_MBUTTON)) return;
    if (bfrForwardArrowKey(nChar, this)) return;
    // Auto-repeat sends many key-downs; the flag lets only the first reach the tab bar, until
    // OnKeyUp clears it.
    if (nChar == VK_CONTROL && !m_ctrlNotified) {
        CVelkTabWind* pTab = DYNAMIC_DOWNCAST(CVelkTabWind, GetParent());
        // Bit 0x8000 of nFlags is the key's transition bit, so the tab bar gets 8 on press and
        // 0x8008 on release.
        if (pTab && pTab->GetTabBar()) pTab->GetTabBar()->OnCtrlKey((nFlags & 0x8000) | 8);
        m_ctrlNotified = TRUE;
    }
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    BWD_CWnd* d = GetWndObj();
    if (pCtrl && d) {
        // The four arrow codes are consecutive in the order left, up, right, down, which leaves
        // only VK_DOWN for the default case.
        if (nChar >= VK_LEFT && nChar <= VK_DOWN) {
            ScrollBracket(d, TRUE);
            switch (nChar) {
            case VK_LEFT: d->KeyScrollHorz(0); break;
            case VK_UP: d->KeyScrollVert(0); break;
            case VK_RIGHT: d->KeyScrollHorz(1); break;
            default: d->KeyScrollVert(1); break;
            }
            ScrollBracket(d, FALSE);
        } else if (CWnd* pMain = AfxGetMainWnd()) {
            pMain->PostMessage(WM_VQ_VIEWKEY, nChar, MAKELPARAM(nRepCnt, nFlags));
        }
    }
    Default();
}

void CVelkView::OnKeyUp(UINT nChar, UINT, UINT nFlags)
{
    if (nChar == VK_CONTROL) m_mouseKeyFlags &= ~MK_CONTROL;
    if (nChar == VK_SHIFT) m_mouseKeyFlags &= ~MK_SHIFT;
    if (nChar == VK_CONTROL && m_ctrlNotified) {
        CVelkTabWind* pTab = DYNAMIC_DOWNCAST(CVelkTabWind, GetParent());
        if (pTab && pTab->GetTabBar()) pTab->GetTabBar()->OnCtrlKey((nFlags & 0x8000) | 8);
        m_ctrlNotified = FALSE;
    }
    // A redraw still requested after arrow scrolling is carried out when the key is released.
    if (nChar >= VK_LEFT && nChar <= VK_DOWN)
        if (BWD_CWnd* d = GetWndObj())
            if (d->IsHasRedrawReq()) d->SetInvalidate();
    Default();
}

BOOL CVelkView::PreTranslateMessage(MSG* pMsg)
{
    // F10 normally arrives as WM_SYSKEYDOWN, hence both messages. Only queued messages pass
    // through here; a WM_CONTEXTMENU sent directly reaches OnContextMenu, which uses the point it
    // is given instead of the fixed corner.
    BOOL bShiftF10 = (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) && pMsg->wParam == VK_F10 &&
                     (::GetKeyState(VK_SHIFT) & 0x8000);
    if (bShiftF10 || pMsg->message == WM_CONTEXTMENU) {
        CPoint pt(5, 5);
        ClientToScreen(&pt);
        ShowContextMenu(pt);
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

// ---------------------------------------------------------------------------
// Cursors

BOOL CVelkView::DeferCursorWhileBusy(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // While a command is busy the pointer is hidden and the request saved for OnMouseMove to
    // replay. TRUE tells OnSetCursor that the cursor is settled.
    if (nHitTest != HTCLIENT || !bmainGetSMMStatus()) return FALSE;
    ::SetCursor(nullptr);
    m_pendingCursorWnd = pWnd;
    m_pendingHitTest = nHitTest;
    m_pendingCursorMsg = message;
    return TRUE;
}

HCURSOR VelkTrackerCursor(int nMode)
{
    switch (nMode) {
    case 1: return ::LoadCursor(nullptr, IDC_SIZEWE);
    case 2: return ::LoadCursor(nullptr, IDC_SIZENS);
    case 3: return ::LoadCursor(nullptr, IDC_SIZENESW);
    case 4: return ::LoadCursor(nullptr, IDC_SIZENWSE);
    case 5: return ::LoadCursor(nullptr, IDC_SIZEALL);
    case 6: return VelkProgramCursor(117);
    case 7: return VelkProgramCursor(109);
    case 8: return VelkProgramCursor(129);
    case 9: return VelkProgramCursor(100);
    default: return nullptr;
    }
}

BOOL CVelkView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The order of the tests is the priority: first hook, pan, busy state, tracker control,
    // tracker modes, then the view's own cursor mode. The first one that supplies a cursor ends
    // the search.
    if (bdwfOnSetCursor(pWnd)) return TRUE;
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    BGB_CWin* w = GetWin();
    BWD_CWnd* d = w ? w->GetWndObj() : nullptr;
    BOL_CTrackerCtrl* pTracker = boleGetCTrackerCtrl(GetZid());
    if (!pCtrl || !d || !pTracker) return (BOOL)Default();
    pCtrl->SetMouseHitTest(nHitTest, d);
    if (s_hMiddleDragWnd) {
        ::SetCursor(VelkProgramCursor(VQ_CURSOR_PAN));
        return TRUE;
    }
    if (pWnd != this) return (BOOL)Default();
    if (DeferCursorWhileBusy(pWnd, nHitTest, message)) return TRUE;
    if (pTracker->SetCursor(d, nHitTest)) return TRUE;
    HCURSOR h = VelkTrackerCursor(BTR_CTracker::GetCursorMode());
    if (!h) h = BGN_CTracker::GetCursor(d);
    if (!h && nHitTest == HTCLIENT) {
        CVelkApp* pApp = VelkGetApp();
        int mode = BGB_sCSys.m_view.byCursorMode, shape = BGB_sCSys.m_view.byCursorShape;
        if (mode >= 1 && mode <= 3) {
            pCtrl->DisappearLookDnRubRtg();
            // The background's lightness picks one of two cursor sets: shape 3 gives 1302 from 121
            // upwards and 77 below.
            if (shape >= 1 && shape <= 15 && pApp)
                h = pApp->GetSetCursor(B_CIfColor::BackLightness() >= 121 ? 1299 + shape : 74 + shape);
        } else if (mode == 4 && w->GetDispKind() != BWD_KIND_ZOOMUP && pApp) {
            h = pApp->GetSetCursor(1321);
        } else if (mode == 5 && pApp) {
            h = pApp->GetSetCursor(177);
        } else if (mode == 6 && pApp) {
            h = pApp->GetSetCursor(176);
        }
    }
    if (h) {
        ::SetCursor(h);
        return TRUE;
    }
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    // Outside the client area the arrow is only provisional, as Default may replace it with a
    // border cursor.
    return nHitTest == HTCLIENT ? TRUE : (BOOL)Default();
}

// ---------------------------------------------------------------------------
// Context menu, focus, input method and help

void CVelkView::OnContextMenu(CWnd*, CPoint point)
{
    if (IsMiddleDragging(MK_MBUTTON)) return;
    ShowContextMenu(point);
}

void CVelkView::ShowContextMenu(CPoint ptScreen)
{
    BGB_CtxMenuPt& cp = BGB_sCSys.m_view.ctxMenuPt;
    const BGB_MouseRec& last = BGB_sCSys.m_view.lastMouse;
    // The menu position record is shared and filled before the menu is created; if creation yields
    // no menu, it is reset below.
    cp.pt = last.pt;
    cp.wid = last.wid;
    cp.zid = last.zid;
    // nothing while any document shows an in-place item
    for (POSITION tp = AfxGetApp()->GetFirstDocTemplatePosition(); tp;) {
        CDocTemplate* t = AfxGetApp()->GetNextDocTemplate(tp);
        for (POSITION dp = t->GetFirstDocPosition(); dp;) {
            COleDocument* pDoc = DYNAMIC_DOWNCAST(COleDocument, t->GetNextDoc(dp));
            if (!pDoc) continue;
            for (POSITION vp = pDoc->GetFirstViewPosition(); vp;)
                if (pDoc->GetInPlaceActiveItem(pDoc->GetNextView(vp))) return;
        }
    }
    HMENU hMenu = BFR_CFrameAccess::Get().CreateContextMenu();
    if (!hMenu) {
        cp = BGB_CtxMenuPt{};
        return;
    }
    CWnd* pMain = AfxGetMainWnd();
    // The main frame owns the menu, so the chosen command goes there; this view is the fallback.
    // The call returns once the menu has closed, and the handle can then be destroyed.
    CMenu::FromHandle(hMenu)->TrackPopupMenu(TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, pMain ? pMain : this);
    ::DestroyMenu(hMenu);
}

void CVelkView::OnSetFocus(CWnd* pOldWnd)
{
    CVelkDoc* pDoc = GetDocument();
    COleClientItem* pItem = pDoc ? pDoc->GetInPlaceActiveItem(this) : nullptr;
    // An object that is active with its own user interface takes the focus back, and the input
    // method is left untouched.
    if (pItem && pItem->GetItemState() == COleClientItem::activeUIState && pItem->GetInPlaceWindow()) {
        pItem->GetInPlaceWindow()->SetFocus();
        return;
    }
    // Any unfinished composition is cancelled and the composition rectangle set to empty. The
    // context must be released again for each successful ImmGetContext.
    if (HIMC hImc = ::ImmGetContext(m_hWnd)) {
        ::ImmNotifyIME(hImc, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
        COMPOSITIONFORM cf = {};
        cf.dwStyle = CFS_RECT;
        ::ImmSetCompositionWindow(hImc, &cf);
        ::ImmReleaseContext(m_hWnd, hImc);
    }
    CWnd::OnSetFocus(pOldWnd);
}

LRESULT CVelkView::OnImeStartComposition(WPARAM wParam, LPARAM lParam)
{
    // Typing through the input method belongs to the command line: the focus moves first, then the
    // start message is repeated there. TRUE is returned even if there is no edit window.
    if (HWND hEdit = BFR_CFrameAccess::Get().GetCommandEdit()) {
        ::SetFocus(hEdit);
        ::SendMessageA(hEdit, WM_IME_STARTCOMPOSITION, wParam, lParam);
    }
    return TRUE;
}

LRESULT CVelkView::OnCommandHelp(WPARAM, LPARAM)
{
    // Must precede the help command, because SendMessage runs it before returning.
    BGB_sCSys.m_help.SetHelpName(0);
    // the help finder is the main frame's help command
    if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_COMMAND, ID_HELP_FINDER, 0);
    return TRUE;
}
