// The sheet tab bar: mouse handling, the tab drag with its guide window,
// the group menu, the sheet list, the context menu and the bar's commands
// (VelkTabBeam.h).
#include "VelkTabBeam.h"
#include <algorithm>
#include <set>
#include "VelkBase.h"
#include "VelkChildFrm.h"
#include "BFR_CFrameAccess.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CSel.h"

namespace {
// A drag starts once the pointer has moved 11 pixels or more from the press along either axis; 10
// across and 10 down is still a click.
const int kDragDistance = 11;
const CPoint kDragHotSpot(4, 8);
} // namespace

// ---------------------------------------------------------------------------
// Press, move, release

void CVelkTabBeam::OnLButtonDown(UINT nFlags, CPoint point)
{
    MSG m = {m_hWnd, WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y)};
    ToolTipRelay(m);
    int i = -1;
    const int hit = HitTest(point, &i);
    const BOOL bCtrl = (nFlags & MK_CONTROL) != 0, bShift = (nFlags & MK_SHIFT) != 0;
    switch (hit) {
    case HIT_TAB: {
        if (i < 0 || i >= GetTabCount()) return;
        if (!bCtrl && !bShift) {
            if (m_tabs[i].bGroup && s_nTabMode != 1) {
                // selected at the release over the same tab
                m_nPressedTab = i;
                // The press only moves the highlight. The old index is kept so that a release
                // elsewhere, or a drop that moves nothing, can put it back.
                m_nPrevCurrent = m_nCurrent;
                m_nCurrent = i;
                RepaintTabArea();
            } else {
                SelectTab(i, TRUE);
            }
        } else if (!m_tabs[i].bGroup) {
            m_nDragTab = i;
            if (bCtrl) {
                // Ctrl toggles the mark of a tab but leaves the current tab unmarked; the commands
                // add the current tab themselves as soon as another tab is marked.
                if (i != m_nCurrent) m_tabs[i].bMarked = (BYTE)!m_tabs[i].bMarked;
            } else if (m_nCurrent >= 0 && m_nCurrent < GetTabCount()) {
                // Shift marks from the clicked tab towards the current one, which stays unmarked:
                // with tab 2 current and tab 5 clicked the step is -1 and tabs 5, 4 and 3 are
                // marked. The range test above matters, because the loop ends only on reaching
                // m_nCurrent.
                const int step = m_nCurrent > i ? 1 : -1;
                for (int k = i; k != m_nCurrent; k += step) m_tabs[k].bMarked = TRUE;
            }
            RepaintTabArea();
        }
        BOOL bMarked = FALSE;
        for (int k = 0; k < GetTabCount(); ++k) bMarked = bMarked || m_tabs[k].bMarked;
        // A drag can start only from the current tab and with no tab marked. Without Ctrl it also
        // needs more than two tabs and a tab other than the first, since DropTab does not move tab
        // 0; with Ctrl the drag is a copy, so any current tab will do.
        if (!bMarked && !m_byButtonHeld && i == m_nCurrent && ((GetTabCount() > 2 && i != 0 && !bCtrl) || bCtrl)) {
            m_nDragTab = i;
            // State 1 is a press that may become a drag, state 2 a drag under way and 0 neither.
            // OnMouseMove makes the step from 1 to 2.
            m_nDragState = 1;
            m_ptPress = point;
            SetCapture();
        }
        return;
    }
    case HIT_SCROLL:
        if (i < 0 || i >= (int)m_buttons.size()) return;
        m_nPressedButton = i;
        m_byButtonDown = TRUE;
        {
            RECT r = ButtonRect(i);
            ::InvalidateRect(m_hWnd, &r, TRUE);
        }
        // The first scroll comes at once and the loop adds the repeats. The capture has to be
        // taken before RunHeldLoop, which runs only while this window holds it.
        Scroll(m_buttons[i]);
        SetCapture();
        RunHeldLoop();
        return;
    case HIT_LIST:
        // The list button does nothing while it is held; the sheet list opens in OnLButtonUp, and
        // only if the pointer is still over the button.
        m_bListHeld = TRUE;
        m_byButtonDown = TRUE;
        {
            RECT r = ButtonRect(-1);
            ::InvalidateRect(m_hWnd, &r, TRUE);
        }
        SetCapture();
        RunHeldLoop();
        return;
    default: Default(); return;
    }
}

void CVelkTabBeam::RunHeldLoop()
{
    // A message loop of its own that keeps the press handler on the stack until the button is let
    // go. It ends when a dispatched message, such as the release handled in OnLButtonUp, clears
    // m_byButtonHeld, or when the capture is lost.
    m_byButtonHeld = TRUE;
    m_nRepeat = s_nRepeatFirst;
    m_dwLastRepeat = ::GetTickCount();
    while (m_byButtonHeld && ::GetCapture() == m_hWnd) {
        MSG msg;
        if (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // The quit message has been taken from the queue here, so it is posted again for the
            // outer message loop; otherwise the program would not end.
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage((int)msg.wParam);
                break;
            }
            // If real moves got through, OnMouseMove would scroll once for each of them, and
            // moving the mouse would override the repeat interval.
            if (msg.message == WM_MOUSEMOVE) continue;   // swallowed while the button is held
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
            AfxRethrowPendingException();
            continue;
        }
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFFB to 5
        // gives 10. Below the interval, the same difference gives the wait further down a
        // remainder above zero.
        const DWORD now = ::GetTickCount();
        if (now - m_dwLastRepeat >= m_nRepeat) {
            if (m_nPressedButton >= 0) {
                // a mouse move at the cursor: a held scroll button acts when the pointer is over it
                POINT pt;
                ::GetCursorPos(&pt);
                ::ScreenToClient(m_hWnd, &pt);
                // MK_LBUTTON has to be passed, since OnMouseMove takes a move without it as a lost
                // release and ends everything.
                OnMouseMove(MK_LBUTTON, CPoint(pt.x, pt.y));
            }
            m_dwLastRepeat = now;
            // The repeats speed up by 20 ms each until the least interval. With 100 at first and
            // 50 at least, the intervals run 100, 80, 60, 50, 50. Comparing before subtracting
            // keeps the unsigned value from dropping below zero.
            m_nRepeat = m_nRepeat > s_nRepeatLeast + 20 ? m_nRepeat - 20 : s_nRepeatLeast;
            continue;
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, m_nRepeat - (now - m_dwLastRepeat), QS_ALLINPUT);
    }
    // OnLButtonUp and EndAll clear the flag themselves, so a flag still set means that the loop
    // stopped without either of them, and the pressed look has to be removed here.
    if (m_byButtonHeld) {
        // the capture went elsewhere: the press ends here
        m_byButtonHeld = FALSE;
        m_byButtonDown = FALSE;
        m_nPressedButton = -1;
        m_bListHeld = FALSE;
        Invalidate();
    }
}

void CVelkTabBeam::OnMouseMove(UINT nFlags, CPoint point)
{
    MSG m = {m_hWnd, WM_MOUSEMOVE, nFlags, MAKELPARAM(point.x, point.y)};
    ToolTipRelay(m);
    // A move without the left button while a press is pending means that its release never arrived
    // here; the press is dropped without selecting or moving a tab.
    if (!(nFlags & MK_LBUTTON)) {
        if (m_nDragState || m_byButtonHeld || ::GetCapture() == m_hWnd) EndAll();
        return;
    }
    CVelkChildFrame* pFrame = GetChildFrame();
    if (m_nDragState == 1) {
        if (abs(point.x - m_ptPress.x) < kDragDistance && abs(point.y - m_ptPress.y) < kDragDistance) return;
        if (!pFrame) return;
        // The state goes to 2 together with the hiding of the cursor. ShowCursor keeps a count, so
        // each hide needs exactly one show, and EndDrag shows the cursor only in state 2.
        m_nDragState = 2;
        ::ShowCursor(FALSE);
        // the guide: 5 pixels above the bar, from 5 left of the tab area to 12 right of its end
        RECT rcBar;
        ::GetWindowRect(m_hWnd, &rcBar);
        ::MapWindowPoints(nullptr, pFrame->GetSafeHwnd(), (POINT*)&rcBar, 2);
        const int A = GetTabAreaLeft();
        RECT rcGuide = {rcBar.left + A - 5, rcBar.top - 5, rcBar.right + 12, rcBar.top};
        m_pGuide = new CVelkTabDragGuidWnd;
        if (!m_pGuide->Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, rcGuide, pFrame, VQ_ID_TABGUIDE)) {
            delete m_pGuide;
            m_pGuide = nullptr;
        } else {
            ::SetWindowPos(m_pGuide->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        m_ptHotSpot = kDragHotSpot;
        // Image 1 stands for a copy and image 0 for a move. Image 2 is then combined with the drag
        // image as its pointer, because the system cursor is hidden; that works only after
        // BeginDrag.
        m_dragImages.BeginDrag((nFlags & MK_CONTROL) ? 1 : 0, kDragHotSpot);
        m_dragImages.SetDragCursorImage(2, CPoint(0, 0));
        POINT pt = point;
        ::ClientToScreen(m_hWnd, &pt);
        RECT rcFrame;
        ::GetWindowRect(pFrame->GetSafeHwnd(), &rcFrame);
        // DragEnter and DragMove count from the upper left corner of the frame's whole window, not
        // of its client area, hence the subtraction of the window rectangle instead of
        // ScreenToClient.
        CImageList::DragEnter(pFrame, CPoint(pt.x - rcFrame.left, pt.y - rcFrame.top));
    }
    // Not an else branch: the move that starts the drag also places the marker. Without a guide
    // window the drag goes on and only the marker is missing.
    if (m_nDragState == 2) {
        const int nT = LandingIndex(point);
        if (m_pGuide && m_pGuide->GetSafeHwnd()) {
            RECT rcGuide;
            ::GetWindowRect(m_pGuide->GetSafeHwnd(), &rcGuide);
            POINT org = {0, 0};
            ::ClientToScreen(m_hWnd, &org);
            const int x = nT >= 0 ? GuideMarkerX(nT) : -1;
            // From bar to guide coordinates by way of the screen: with the bar's client origin at
            // screen x 100 and the guide's left edge at 155, a marker at bar x 63 lands at 63 +
            // 100 - 155 = 8. A value of -1 means no marker.
            m_pGuide->m_nMarkerX = x >= 0 ? x + org.x - rcGuide.left : -1;
            m_pGuide->Invalidate();
            m_pGuide->UpdateWindow();
        }
        if (pFrame) {
            POINT pt = point;
            ::ClientToScreen(m_hWnd, &pt);
            RECT rcFrame;
            ::GetWindowRect(pFrame->GetSafeHwnd(), &rcFrame);
            CImageList::DragMove(CPoint(pt.x - rcFrame.left, pt.y - rcFrame.top));
        }
        m_ptPress = point;
        return;
    }
    ::SetCursor(m_hNormalCursor);
    // Reached through RunHeldLoop's call. Scrolling pauses while the pointer is off the pressed
    // button and goes on when it returns; passing over another scroll button has no effect.
    if (m_byButtonHeld && m_nPressedButton >= 0 && m_nPressedButton < (int)m_buttons.size()) {
        int i = -1;
        if (HitTest(point, &i) == HIT_SCROLL && i == m_nPressedButton) Scroll(m_buttons[i]);
    }
}

// The landing index of a drop at x (hit test at the middle height of the
// tab area): 0 the front, the tab count the end, the dragged tab for no
// move, -1 nothing.
int CVelkTabBeam::LandingIndex(CPoint pt) const
{
    int i = -1;
    // The pointer's own height is ignored, so a drag that strays above or below the bar still
    // lands by its x position.
    const int hit = HitTest(CPoint(pt.x, m_nBarHeight / 2), &i);
    const int n = GetTabCount();
    switch (hit) {
    case HIT_EMPTY: return n;
    case HIT_CAPTION:
    case HIT_LIST:
    case HIT_SCROLL: {
        const int pos = hit == HIT_SCROLL ? i : 0;
        // Over the caption box or the list button the place is 0, so the front is offered only
        // while tab 0 is the first visible tab; once the tabs are scrolled, the result is the
        // dragged tab, which means no move.
        if (pos < m_nFirstVisible) return m_nDragTab;
        BGB_CZum* pZum = GetZum();
        const bool bFirstSheet = n > 0 && !m_tabs[0].bGroup && pZum && GetTabSheet(0) == pZum->GetSheetAt(0);
        // The drawing's first sheet keeps its place: when it is tab 0, the foremost landing place
        // is in front of tab 1.
        return bFirstSheet ? 1 : 0;
    }
    case HIT_RIGHT: return m_nDragTab;
    case HIT_TAB: return i;
    default: return -1;
    }
}

int CVelkTabBeam::GuideMarkerX(int nT) const
{
    // The end marker stands behind the last tab: left 200 and width 80 give 200 + 80 + 14 = 294.
    // Callers keep -1 away from here, as it is not a tab index.
    if (nT >= GetTabCount()) {
        const int n = GetTabCount();
        return n > 0 ? GetTabLeft(n - 1) + m_tabs[n - 1].nWidth + 14 : GetTabAreaLeft();
    }
    return GetTabLeft(nT) + 3;
}

void CVelkTabBeam::EndDrag()
{
    // Only state 2 has a drag image and a hidden cursor to undo. The state is zeroed below, so a
    // second call does nothing more and the cursor count stays even.
    if (m_nDragState == 2) {
        CVelkChildFrame* pFrame = GetChildFrame();
        CImageList::DragLeave(pFrame);
        CImageList::EndDrag();
        ::ShowCursor(TRUE);
    }
    if (m_pGuide && m_pGuide->GetSafeHwnd()) m_pGuide->DestroyWindow();   // deletes itself
    m_pGuide = nullptr;
    m_nDragState = 0;
}

void CVelkTabBeam::EndAll()
{
    // Gives up whatever the press had begun, without a selection or a drop. Clearing this flag is
    // also what lets a RunHeldLoop further up the stack return.
    m_byButtonHeld = FALSE;
    m_byButtonDown = FALSE;
    m_nPressedButton = -1;
    m_bListHeld = FALSE;
    EndDrag();
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    m_nPressedTab = -1;
}

void CVelkTabBeam::OnLButtonUp(UINT nFlags, CPoint point)
{
    MSG m = {m_hWnd, WM_LBUTTONUP, nFlags, MAKELPARAM(point.x, point.y)};
    ToolTipRelay(m);
    int i = -1;
    const int hit = HitTest(point, &i);
    const BOOL bCtrl = (nFlags & MK_CONTROL) != 0, bShift = (nFlags & MK_SHIFT) != 0;
    // 1. a group tab dragged and released with a modifier over a tab: everything ends
    if ((bCtrl || bShift) && hit == HIT_TAB && m_nDragTab >= 0 && m_nDragTab < GetTabCount() &&
        m_tabs[m_nDragTab].bGroup) {
        EndAll();
        return;
    }
    // 2. a drop
    if (m_nDragState == 2) {
        // The image, the guide and the hidden cursor go before the tabs change. EndDrag zeroes the
        // state, and if it stayed 0 the release would run on into the button part below, where a
        // drop over the caption box would open the group menu.
        EndDrag();
        m_nDragState = 2;   // still pending for step 4
        DropTab(LandingIndex(point), bCtrl);
    } else if (m_nPressedTab >= 0 && s_nTabMode != 1) {
        // 3. the release over the pressed group tab selects it
        if (hit == HIT_TAB && i == m_nPressedTab) {
            SelectTab(i, TRUE);
        } else if (m_nCurrent == m_nPressedTab && m_nPrevCurrent >= 0) {
            // Released away from the pressed group tab: the highlight goes back to the tab that
            // was current before the press, and no selection is asked for.
            m_nCurrent = m_nPrevCurrent;
            RepaintTabArea();
        }
    }
    // 4. the end of the press
    if (m_nDragState == 1 || m_nDragState == 2) {
        m_nDragState = 0;
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
        CancelToolTips();
        m_nPressedTab = -1;
        return;
    }
    if (m_byButtonHeld) {
        // The button's rectangle is needed before the fields are reset below, as m_nPressedButton
        // is what identifies it.
        if (m_byButtonDown && m_nPressedButton >= 0) {
            RECT r = ButtonRect(m_nPressedButton);
            ::InvalidateRect(m_hWnd, &r, TRUE);
        } else {
            Invalidate();
        }
    }
    // This release is usually dispatched from inside RunHeldLoop, which sees the cleared flag only
    // after this method has returned, and so after a menu opened below has closed.
    m_byButtonHeld = FALSE;
    m_byButtonDown = FALSE;
    m_nPressedButton = -1;
    m_bListHeld = FALSE;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    Default();
    m_nPressedTab = -1;
    if (hit == HIT_CAPTION)
        ShowGroupMenu();
    else if (hit == HIT_LIST)
        ShowSheetList();
    // With Shift held, the release on a scroll button also brings the current tab back into view.
    if (hit == HIT_SCROLL && (nFlags & MK_SHIFT)) RecalcButtons(TRUE);
}

// The drop of the dragged tab at landing index nT (Ctrl: copy).
void CVelkTabBeam::DropTab(int nT, BOOL bCopy)
{
    // Turns the landing index into a target tab and a flag value for the frame's MoveTab or
    // CopyTab. The bar does not reorder m_tabs itself.
    const int D = m_nDragTab, n = GetTabCount();
    CVelkChildFrame* pFrame = GetChildFrame();
    if (D < 0 || D >= n || nT == D || nT < 0) {
        if (m_nPrevCurrent >= 0 && m_nPrevCurrent < n) m_nCurrent = m_nPrevCurrent;
        RepaintTabArea();
        return;
    }
    const bool bGroupD = m_tabs[D].bGroup != 0;
    int target = -1;   // the target tab, -1 none
    int flags = 0;
    BGB_CZum* pZum = GetZum();
    if (nT == 0) {
        const bool bFirstSheet = !m_tabs[0].bGroup && pZum && GetTabSheet(0) == pZum->GetSheetAt(0);
        target = bFirstSheet && n > 1 ? 1 : 0;
        flags = 16;
    } else if (nT >= n) {
        // Behind the last tab there is no target: the frame gets an empty uid, with 65 for a group
        // and 64 for a sheet.
        flags = bGroupD ? 65 : 64;
    } else if ((m_tabs[nT].bGroup != 0) == bGroupD) {
        target = nT;
        flags = bGroupD ? 17 : 16;
    } else if (!bGroupD) {
        // a sheet tab dropped on a group tab
        if (nT > D) {
            // Going right, the sheet stays within its own run of sheet tabs. With S0 S1 S2 G3 and
            // tab 1 dropped on 3, the scan stops at tab 2, giving target 2 and flags 0. A group
            // tab directly behind the dragged one leaves no target and flags 64.
            if (D + 1 < n && m_tabs[D + 1].bGroup) {
                flags = 64;
            } else {
                int k = D + 1;
                while (k + 1 < n && !m_tabs[k + 1].bGroup) ++k;
                target = k;
                flags = 0;
            }
        } else {
            // Going left, the target is the first sheet of the run: with S0 G1 S2 S3 S4 and tab 4
            // dropped on 1 it is tab 2. If the dragged tab is already the first, it becomes its
            // own target, which the move below skips.
            if (D - 1 >= 0 && m_tabs[D - 1].bGroup) {
                target = D;
            } else {
                int k = D - 1;
                while (k - 1 >= 0 && !m_tabs[k - 1].bGroup) --k;
                target = k;
            }
            flags = 16;
        }
    } else {
        // a group tab dropped on a sheet tab
        if (nT > D) {
            // A group dropped on a sheet to its right goes by the next group tab: with S0 G1 S2 S3
            // G4 and tab 1 dropped on 2 the target is tab 4, flags 17. With no further group it
            // goes to the end with 65.
            int k = nT + 1;
            while (k < n && !m_tabs[k].bGroup) ++k;
            if (k < n) {
                target = k;
                flags = 17;
            } else {
                flags = 65;
            }
        } else {
            // To the left the scan looks for the group tab that heads the sheet: with G0 S1 S2 G3
            // and tab 3 dropped on 2 the target is tab 0. If none is found, or its uid is empty,
            // there is no target.
            int k = nT - 1;
            while (k >= 0 && !m_tabs[k].bGroup) --k;
            if (k >= 0 && !m_tabs[k].uid.IsEmpty()) target = k;
            flags = 1;
        }
    }
    if (pFrame) {
        const B_UID none;
        // Both uids are copied first, because the frame fills this bar and may replace the tab
        // records during the call.
        const B_UID uidTarget = target >= 0 ? m_tabs[target].uid : none;
        const B_UID uidDragged = m_tabs[D].uid;
        if (!bCopy) {
            // The test for tab 0 is needed here too: a drag of the first tab can begin with Ctrl
            // and end as a move when the key is let go before the drop.
            if (D != 0 && target != D) pFrame->MoveTab(uidTarget, uidDragged, flags);
        } else {
            pFrame->CopyTab(uidTarget, uidDragged, flags);
        }
    }
    RepaintTabArea();
}

void CVelkTabBeam::OnCtrlKey(UINT nFlags)
{
    if (m_nDragState != 2 || !(nFlags & MK_CONTROL)) return;
    CVelkChildFrame* pFrame = GetChildFrame();
    POINT pt;
    ::GetCursorPos(&pt);
    RECT rcFrame = {0, 0, 0, 0};
    if (pFrame) ::GetWindowRect(pFrame->GetSafeHwnd(), &rcFrame);
    // The picture is changed by ending the image drag and starting another at the cursor with the
    // same hot spot, so it does not jump. Whether the drop copies or moves is decided by the Ctrl
    // state at the release, not by this picture.
    CImageList::DragLeave(pFrame);
    CImageList::EndDrag();
    // the image follows the key: copy while it is down, move after its release
    m_dragImages.BeginDrag((nFlags & 0x8000) ? 0 : 1, kDragHotSpot);
    m_dragImages.SetDragCursorImage(2, CPoint(0, 0));
    CImageList::DragEnter(pFrame, CPoint(pt.x - rcFrame.left, pt.y - rcFrame.top));
}

void CVelkTabBeam::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    int i = -1;
    const int hit = HitTest(point, &i);
    if (hit == HIT_TAB && i >= 0 && i < GetTabCount() && i >= m_nFirstVisible - 1 && GetTabLeft(i) < 32767) {
        // Posted, so that the frame acts after this mouse handler has returned.
        if (m_pFrame && m_pFrame->GetSafeHwnd()) m_pFrame->PostMessage(WM_VQ_TABPROPERTY, (WPARAM)i, 0);
        return;
    }
    // The second press of a double click arrives as this message instead of a button-down, so it
    // is handled as a press; quick clicks on a scroll button thus each scroll.
    OnLButtonDown(nFlags, point);
    if (hit == HIT_EMPTY && m_pFrame && m_pFrame->GetSafeHwnd())
        m_pFrame->PostMessage(WM_COMMAND, ID_VQ_SHEET_NEW, 0);
}

// ---------------------------------------------------------------------------
// Right button and menus

void CVelkTabBeam::OnRButtonUp(UINT, CPoint point)
{
    if (BFR_CFrameAccess::Get().IsCustomizing()) return;
    int i = -1;
    // Default is not called in this handler; it would raise WM_CONTEXTMENU, and OnContextMenu
    // would lead back here a second time for one click.
    switch (HitTest(point, &i)) {
    case HIT_EMPTY:
    case HIT_LIST:
    case HIT_SCROLL: PostMessage(WM_COMMAND, ID_VQ_SHEET_LIST, 0); break;
    case HIT_TAB:
        if (i >= 0 && i < GetTabCount() && !m_tabs[i].bGroup) ShowContextMenu(point, i);
        break;
    default: break;
    }
}

void CVelkTabBeam::OnContextMenu(CWnd*, CPoint point)
{
    CPoint pt = point;
    if (point.x == -1 && point.y == -1) {
        // from the keyboard: at the current tab
        const int c = m_nCurrent >= 0 ? m_nCurrent : 0;
        // Ten pixels in from the tab's left edge is past the 7 pixels shared with its neighbour,
        // so the hit test in OnRButtonUp finds this tab.
        pt = CPoint(GetTabLeft(c) + 10, m_nBarHeight / 2);
    } else {
        ::ScreenToClient(m_hWnd, &pt);
    }
    OnRButtonUp(0, pt);
}

void CVelkTabBeam::ShowGroupMenu()
{
    BGB_CZum* pZum = GetZum();
    if (!pZum) return;
    BGB_CSheetControl* pCtl = pZum->GetSheetControl();
    if (pCtl->GetGrpCount() < 1) return;
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    menu.AppendMenu(MF_STRING | (pCtl->IsNormalGrpActive() ? MF_CHECKED : 0), ID_VQ_GROUP_NORMAL, "ﾓﾃﾞﾙ");
    // The id carries the group's place: 33101 is group 0 and 33199 group 98, so at most 99 groups
    // are listed. OnCommand subtracts 33101 again, which turns the first entry, 33100, into -1.
    for (int g = 0; g < pCtl->GetGrpCount() && ID_VQ_GROUP_FIRST + g <= ID_VQ_GROUP_LAST; ++g) {
        BGB_CSheetGrp* pGrp = pCtl->GetGrpAt(g);
        menu.AppendMenu(MF_STRING | (pCtl->GetActiveGrp() == pGrp ? MF_CHECKED : 0), ID_VQ_GROUP_FIRST + g,
                        pGrp->GetGrpName());
    }
    POINT pt = {m_nCaptionWidth - 12, 0};
    ::ClientToScreen(m_hWnd, &pt);
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, this);
}

void CVelkTabBeam::ShowSheetList()
{
    CVelkChildFrame* pFrame = GetChildFrame();
    if (!GetZum() || !pFrame) return;
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    for (int i = 0; i < GetTabCount(); ++i) {
        const BOOL bRefused = pFrame->SendMessage(WM_VQ_TABMAYSELECT, (WPARAM)i, 0) != 0;
        UINT f = MF_STRING;
        if (bRefused)
            f |= MF_GRAYED;
        else if (i == m_nCurrent)
            f |= MF_CHECKED;
        // The ids start at 1 because TrackPopupMenu returns 0 when nothing is chosen; choice 3 is
        // tab 2. The choice is returned, not sent as a command, so these small ids never reach
        // OnCommand.
        menu.AppendMenu(f, (UINT_PTR)(i + 1), m_tabs[i].strName);
    }
    RECT r = ButtonRect(-1);
    POINT pt = {r.left, r.top};
    ::ClientToScreen(m_hWnd, &pt);
    const int nChoice = menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, pt.x, pt.y, this);
    if (nChoice >= 1 && nChoice <= GetTabCount()) SelectTab(nChoice - 1, TRUE);
}

// Whether a sheet allows a command of the context menu.
BOOL CVelkTabBeam::TabAllows(UINT nID, const BGB_CSheet* s) const
{
    if (!s) return FALSE;
    BGB_CZum* pZum = GetZum();
    switch (nID) {
    case ID_VQ_SHEET_SELECT: return s->IsNowEditOn() && BGB_sCSel.IsSelSetFree(1);
    case ID_VQ_SHEET_MOVECOPY: return s->IsNowEditOn();
    case ID_VQ_SHEET_DELETE:
        // The drawing's first sheet can never be deleted, and the current one only while
        // m_dwSheetLock is 0.
        return pZum && pZum->GetSheetAt(0) != s && (pZum->GetCurrentSheet() != s || BGB_sCSys.m_dwSheetLock == 0);
    case ID_VQ_SHEET_EDIT:
        return !(s->GetSheetFlag() & 2) && s->IsEditable() && !s->IsSetExtData(1) && !s->IsStaticEditOn();
    // While static editing is on, both showing and hiding are allowed; otherwise just the one that
    // would change the present display state.
    case ID_VQ_SHEET_SHOW: return s->IsStaticEditOn() || !s->IsStaticDispOn();
    case ID_VQ_SHEET_HIDE: return s->IsStaticEditOn() || s->IsStaticDispOn();
    case ID_VQ_SHEET_REALEDIT:
    case ID_VQ_SHEET_DIRECTEDIT: return s->GetSheetKind() != 0;
    case ID_VQ_SHEET_PROPERTY:
    case ID_VQ_SHEET_NEW: return TRUE;
    default: return TRUE;
    }
}

void CVelkTabBeam::ShowContextMenu(CPoint ptClient, int nTab)
{
    BGB_CSheet* pClicked = GetTabSheet(nTab);
    if (!pClicked) return;
    // Kept for OnCommand: the menu's choice arrives as a WM_COMMAND message that says nothing
    // about which tab was clicked.
    m_nContextTab = nTab;
    // the sheets considered: the marked tabs', the current tab's when any is marked, the clicked one's
    std::vector<BGB_CSheet*> sheets;
    BOOL bAnyMarked = FALSE;
    for (int i = 0; i < GetTabCount(); ++i) bAnyMarked = bAnyMarked || m_tabs[i].bMarked;
    for (int i = 0; i < GetTabCount(); ++i) {
        // With nothing marked only the clicked tab counts, not the current one. With tabs 1 and 3
        // marked, 0 current and 4 clicked, the sheets of 0, 1, 3 and 4 are taken.
        if (!(m_tabs[i].bMarked || (bAnyMarked && i == m_nCurrent) || i == nTab)) continue;
        if (BGB_CSheet* s = GetTabSheet(i))
            if (std::find(sheets.begin(), sheets.end(), s) == sheets.end()) sheets.push_back(s);
    }
    HMENU hRes = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_VQ_TABMENU));
    if (!hRes) return;
    HMENU hPopup = ::GetSubMenu(hRes, 0);
    if (!hPopup) {
        ::DestroyMenu(hRes);
        return;
    }
    static const UINT s_ids[] = {ID_VQ_SHEET_SELECT, ID_VQ_SHEET_MOVECOPY, ID_VQ_SHEET_DELETE, ID_VQ_SHEET_EDIT,
                                 ID_VQ_SHEET_SHOW,   ID_VQ_SHEET_HIDE,     ID_VQ_SHEET_REALEDIT, ID_VQ_SHEET_DIRECTEDIT,
                                 ID_VQ_SHEET_PROPERTY, ID_VQ_SHEET_NEW};
    for (UINT id : s_ids) {
        BOOL bAllowed = FALSE;
        // One sheet that allows the command is enough to enable it. The new-sheet and move/copy
        // commands are the exception just below: they work with a single sheet only.
        for (BGB_CSheet* s : sheets) bAllowed = bAllowed || TabAllows(id, s);
        if (sheets.size() > 1 && (id == ID_VQ_SHEET_NEW || id == ID_VQ_SHEET_MOVECOPY)) bAllowed = FALSE;
        ::EnableMenuItem(hPopup, id, MF_BYCOMMAND | (bAllowed ? MF_ENABLED : MF_GRAYED));
    }
    BOOL bAnyKind = FALSE;
    for (BGB_CSheet* s : sheets) bAnyKind = bAnyKind || s->GetSheetKind() != 0;
    if (!bAnyKind) {
        ::DeleteMenu(hPopup, ID_VQ_SHEET_REALEDIT, MF_BYCOMMAND);
        ::DeleteMenu(hPopup, ID_VQ_SHEET_DIRECTEDIT, MF_BYCOMMAND);
        // a separator left at the end or doubled goes too
        for (int k = ::GetMenuItemCount(hPopup) - 1; k >= 0; --k) {
            // Walking from the end keeps the positions still to be visited unchanged by a
            // deletion. Of two neighbouring separators the upper one goes.
            const bool bSep = (::GetMenuState(hPopup, (UINT)k, MF_BYPOSITION) & MF_SEPARATOR) != 0;
            const bool bNextSep = k + 1 >= ::GetMenuItemCount(hPopup) ||
                                  (::GetMenuState(hPopup, (UINT)(k + 1), MF_BYPOSITION) & MF_SEPARATOR);
            if (bSep && (bNextSep || k == 0)) ::DeleteMenu(hPopup, (UINT)k, MF_BYPOSITION);
        }
    } else if (sheets.size() == 1) {
        const int kind = sheets[0]->GetSheetKind();
        ::CheckMenuItem(hPopup, ID_VQ_SHEET_REALEDIT, MF_BYCOMMAND | (kind == 2 ? MF_CHECKED : MF_UNCHECKED));
        ::CheckMenuItem(hPopup, ID_VQ_SHEET_DIRECTEDIT, MF_BYCOMMAND | (kind == 3 ? MF_CHECKED : MF_UNCHECKED));
    }
    POINT pt = ptClient;
    ::ClientToScreen(m_hWnd, &pt);
    // The wrapper only borrows the handle. The pop-up belongs to the loaded menu and is destroyed
    // along with it.
    CMenu* pMenu = CMenu::FromHandle(hPopup);
    pMenu->TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, this);
    ::DestroyMenu(hRes);
}

// ---------------------------------------------------------------------------
// Commands of the bar

void CVelkTabBeam::ApplyToMarked(UINT nID)
{
    CVelkChildFrame* pFrame = GetChildFrame();
    const int n = GetTabCount();
    BOOL bAny = FALSE;
    for (int i = 0; i < n; ++i) bAny = bAny || m_tabs[i].bMarked;
    // Builds the same set of tabs as ShowContextMenu: the current tab joins only if some tab was
    // marked, the context tab in any case.
    if (bAny && m_nCurrent >= 0 && m_nCurrent < n) m_tabs[m_nCurrent].bMarked = TRUE;
    if (m_nContextTab >= 0 && m_nContextTab < n) m_tabs[m_nContextTab].bMarked = TRUE;
    // a deletion rebuilds the tabs: it works on a copy
    std::vector<BFR_TabInfo> tabs;
    for (int i = 0; i < n; ++i) tabs.push_back(m_tabs[i]);
    for (int i = 0; i < n; ++i) m_tabs[i].bMarked = FALSE;
    // After a deletion the old index could name another tab or lie past the end.
    if (nID == ID_VQ_SHEET_DELETE) m_nContextTab = 0;
    for (BFR_TabInfo& t : tabs)
        if (t.bMarked && pFrame) pFrame->OnSheetCommand(nID, (LPARAM)&t);
    // The tabs are rebuilt once after the whole series, not after each sheet.
    if ((nID == ID_VQ_SHEET_REALEDIT || nID == ID_VQ_SHEET_DIRECTEDIT) && pFrame) pFrame->RebuildTabs(0);
    RepaintTabArea();
}

BOOL CVelkTabBeam::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    CVelkChildFrame* pFrame = GetChildFrame();
    const int n = GetTabCount();
    switch (nID) {
    case ID_VQ_SHEET_SHOW:
    case ID_VQ_SHEET_HIDE:
    case ID_VQ_SHEET_EDIT:
    case ID_VQ_SHEET_SELECT:
    case ID_VQ_SHEET_REALEDIT:
    case ID_VQ_SHEET_DIRECTEDIT:
    case ID_VQ_SHEET_DELETE: ApplyToMarked(nID); return TRUE;
    case ID_VQ_SHEET_PROPERTY: {
        BOOL bAny = FALSE;
        for (int i = 0; i < n; ++i) bAny = bAny || m_tabs[i].bMarked;
        CString text;
        for (int i = 0; i < n; ++i) {
            if (!(m_tabs[i].bMarked || (bAny && i == m_nCurrent) || i == m_nContextTab)) continue;
            int nNumber = 0;
            if (pFrame && pFrame->FindTabSheet(m_tabs[i], &nNumber)) {
                CString s;
                // Sheets 3 and 5 give "3,5,", with a comma after the last number too. A tab
                // without a sheet is left out. The text lives only until this case ends, so the
                // frame must be done with the pointer when the call returns.
                s.Format("%d,", nNumber);
                text += s;
            }
        }
        for (int i = 0; i < n; ++i) m_tabs[i].bMarked = FALSE;
        if (pFrame) pFrame->OnSheetCommand(nID, (LPARAM)(const char*)text);
        RepaintTabArea();
        return TRUE;
    }
    case ID_VQ_SHEET_NEW:
    case ID_VQ_SHEET_LIST:
        for (int i = 0; i < n; ++i) m_tabs[i].bMarked = FALSE;
        if (pFrame) pFrame->OnSheetCommand(nID, 0);
        RepaintTabArea();
        return TRUE;
    case ID_VQ_SHEET_MOVECOPY: {
        for (int i = 0; i < n; ++i) m_tabs[i].bMarked = FALSE;
        BFR_TabInfo t = GetTab(m_nContextTab);
        if (pFrame) pFrame->OnSheetCommand(nID, (LPARAM)&t);
        RepaintTabArea();
        return TRUE;
    }
    default: break;
    }
    if (nID >= ID_VQ_GROUP_NORMAL && nID <= ID_VQ_GROUP_LAST) {
        // the group by its place, not by its name (two groups may share one)
        if (pFrame) pFrame->ActivateGroupAt((int)nID - ID_VQ_GROUP_FIRST);
        return TRUE;
    }
    return CVelkTabBarBase::OnCommand(wParam, lParam);
}
