// The main frame's commands, menus and system messages: command routing,
// full screen, the window, status-bar, overview and facade commands, help,
// owner-drawn XP menus, the dock bars' context menu, closing, session end,
// activation, cursor, colour and display changes.
//
// The toolbars of full screen are the frame sets' (none in converter mode).
// The dock state kept for the way back is the toolbars' visibility: the
// framework layer docks no bars, so a bar returns where its window stayed.
#include "VelkMainFrm.h"
#include "BDWF_CCenter.h"
#include <algorithm>
#include <vector>
#include "VelkBase.h"
#include "VelkApp.h"
#include "VelkChildFrm.h"
#include "VelkDoc.h"
#include "VelkView.h"
#include "VelkLkDn.h"
#include "VelkZmUp.h"
#include "VelkToolBar.h"
#include "BFR_CFrameAccess.h"
#include "CustmDlg.h"
#include "Shortcut.h"
#include "VelkCustomMenuDlg.h"
#include "afx/afxcmn.h"
#include "afx/afxdock.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/bcmnCoord.h"
#include "NXBCOMMN/bgbNotify.h"
#include "NXBDRIVE/BWD_CCtrl.h"
#include "NXBDRIVE/BDM_DimAttr.h"
#include "NXBDRIVE/bwnd.h"
#include "NXBMCTRL/bmain.h"
#include "NXBOLE/BOL_CCntr.h"
#include "NXBLIBRY/CMenuXP.h"

// Serves the main frame's commands and system messages, mostly by passing them to the facade
// BFR_CFrameAccess, to BGB_sCSys or to the framework's base class. Full screen keeps its way back
// in g_full, while BGB_sCSys.m_byScreenMode tells the size, system-command and system-menu
// handlers that it is on. Menu tracking records the item under the pointer, which the F1 handlers
// read later. Help mode alternates between waiting for a click and showing its topic until a topic
// is shown or the user gives up. Closing changes shared state before the base class asks to save,
// and puts it back when drawings are still open afterwards.
UINT CVelkMainFrame::s_nHelpCloseWait = 1000;

namespace {
const char kFullScreenBar[] = "ﾌﾙｽｸﾘｰﾝ表示";
const char kCommandBar[] = "ｺﾏﾝﾄﾞ入力";

// The full-screen state of the one main frame.
struct FullScreenState {
    // Refilled at each entry before any bar is shown or hidden, so its visibility flags describe
    // the normal screen.
    CDockState dock;                 // the bars before full screen
    CControlBarInfo fullBar;         // the full-screen toolbar's place before
    // Stays FALSE when there is no full-screen toolbar window or the dock state has no record of
    // it; leaving then simply hides the bar.
    BOOL bHaveFullBar = FALSE;       // fullBar holds its record
    BOOL bFullBarEnabled = FALSE;
    RECT rcWindow = {0, 0, 0, 0};
    // Set on entry and cleared on leaving. Without a rectangle, leaving only refreshes the frame
    // and moves nothing.
    BOOL bHasRect = FALSE;
    BOOL bStatusVisible = FALSE;
    BOOL bChildMaximized = FALSE;
} g_full;

// The drawing view that holds the focus, if any.
CVelkView* FocusView()
{
    // The permanent map knows only windows that already have a C++ object, so a focus in some
    // other window, or no focus at all, gives null.
    CWnd* p = CWnd::FromHandlePermanent(::GetFocus());
    return p ? DYNAMIC_DOWNCAST(CVelkView, p) : nullptr;
}

} // namespace

BOOL VelkIsFrameOwnCommand(UINT nID)
{
    switch (nID) {
    case 33795:
    case 33809:
    case 33828:
    case 33830:
    case 34817:
    case 34818:
    case 34842:
    case 35329:
    case 35331: return TRUE;
    default: return FALSE;
    }
}

namespace {

// The open window with exactly this title (top-level windows of the desktop).
HWND FindTitled(const char* pszTitle) { return ::FindWindowA(nullptr, pszTitle); }
} // namespace

// ---------------------------------------------------------------------------
// Routing

BOOL CVelkMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Going past CMDIFrameWnd keeps the active MDI child from being offered these ids before the
    // frame.
    if (VelkIsFrameOwnCommand(nID)) return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    const int nBefore = bmainGetSMMStatus();
    const BOOL b = CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    // A status that was set before the command and is 0 after it was ended by the command, so the
    // arrow comes back at once instead of at the next mouse move.
    if (nBefore && !bmainGetSMMStatus()) ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return b;
}

BOOL CVelkMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam), nCode = HIWORD(wParam);
    HWND hCtrl = reinterpret_cast<HWND>(lParam);
    // Combo box 33023 is told of a choice wherever the focus is. TRUE marks the notification as
    // used up, so the base class does not route it as a command.
    if (hCtrl && nCode == CBN_SELENDOK && nID == 33023) {
        ::SendMessageA(hCtrl, WM_USER + 0x70, 0, 0);
        return TRUE;
    }
    if (hCtrl && ((nCode == CBN_SELENDOK && nID >= 33024 && nID <= 57343) ||
                  (nCode == CBN_SELENDCANCEL && nID == 33023))) {
        // The focus may sit in the combo box's own edit field, hence the IsChild test. When the
        // focus is elsewhere nothing is sent, but the notification is still swallowed.
        if (::GetFocus() == hCtrl || ::IsChild(hCtrl, ::GetFocus())) ::SendMessageA(hCtrl, WM_USER + 0x69, 0, 0);
        return TRUE;
    }
    return CMDIFrameWnd::OnCommand(wParam, lParam);
}

BOOL VelkAnswerToolTip(NMHDR* p, LRESULT* pResult)
{
    if (!p || (p->code != TTN_NEEDTEXTA && p->code != TTN_NEEDTEXTW)) return FALSE;
    UINT nID = (UINT)p->idFrom;
    // The text buffer in front of uFlags holds 80 characters of one byte in the ANSI structure and
    // of two bytes in the Unicode one, so the flags lie at different offsets and the cast must
    // follow the notification code.
    const UINT uFlags = p->code == TTN_NEEDTEXTA ? reinterpret_cast<NMTTDISPINFOA*>(p)->uFlags
                                                 : reinterpret_cast<NMTTDISPINFOW*>(p)->uFlags;
    // With this flag idFrom is a window handle, not a control id, and the id has to be read from
    // that window.
    if (uFlags & TTF_IDISHWND) nID = (UINT)::GetDlgCtrlID(reinterpret_cast<HWND>(p->idFrom));
    CString text;
    if (!nID || !BFR_CFrameAccess::Get().GetCommandText(nID, &text, TRUE)) return FALSE;
    AfxSetTipText(p, text);
    if (pResult) *pResult = 0;
    return TRUE;
}

BOOL CVelkMainFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (VelkAnswerToolTip(reinterpret_cast<NMHDR*>(lParam), pResult)) return TRUE;
    return CMDIFrameWnd::OnNotify(wParam, lParam, pResult);
}

HMENU CVelkMainFrame::GetWindowMenuPopup(HMENU hMenuBar)
{
    if (!hMenuBar || !::IsMenu(hMenuBar)) return nullptr;
    // The window menu is recognised by its commands, not by its title or position: the rightmost
    // pop-up that holds one of 35073 to 35077 is taken.
    for (int i = ::GetMenuItemCount(hMenuBar) - 1; i >= 0; --i) {
        HMENU hPopup = ::GetSubMenu(hMenuBar, i);
        if (!hPopup) continue;
        for (UINT id = 35073; id <= 35077; ++id)
            if (::GetMenuState(hPopup, id, MF_BYCOMMAND) != (UINT)-1) return hPopup;
    }
    return nullptr;
}

void CVelkMainFrame::DestroyControlBars()
{
    // The handles are gathered first and destroyed afterwards, because destroying a window during
    // the walk would break the GW_HWNDNEXT chain.
    std::vector<HWND> docks, others;
    for (UINT id = AFX_IDW_DOCKBAR_TOP; id <= AFX_IDW_DOCKBAR_BOTTOM; ++id)
        if (HWND h = ::GetDlgItem(m_hWnd, (int)id)) docks.push_back(h);
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        CWnd* p = CWnd::FromHandlePermanent(h);
        if (!p || !p->IsKindOf(RUNTIME_CLASS(CControlBar)) || p->IsKindOf(RUNTIME_CLASS(CStatusBar))) continue;
        if (std::find(docks.begin(), docks.end(), h) == docks.end()) others.push_back(h);
    }
    // a floating bar goes with its frame
    for (HWND h : docks) {
        HWND hTop = ::GetParent(h);
        ::DestroyWindow(hTop && hTop != m_hWnd ? hTop : h);
    }
    for (HWND h : others)
        if (::IsWindow(h)) ::DestroyWindow(h);
}

BOOL CVelkMainFrame::GetMDIClientRect(RECT* pRect, BOOL bFresh)
{
    if (!m_hWndMDIClient || !pRect) return FALSE;
    RECT rc;
    ::GetWindowRect(m_hWndMDIClient, &rc);
    ::MapWindowPoints(nullptr, m_hWnd, (POINT*)&rc, 2);
    // A minimised frame has no useful room to lay bars out in, so the present rectangle is
    // returned even when it is empty or a fresh one was asked for.
    if (::IsIconic(m_hWnd) || (!bFresh && !::IsRectEmpty(&rc))) {
        *pRect = rc;
        return TRUE;
    }
    RECT rcQuery = {0, 0, 0, 0};
    // From here on the call is more than a query: the room the bars leave over becomes the new
    // place of the MDI client window as well as the result.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, &rcQuery);
    ::MoveWindow(m_hWndMDIClient, rcQuery.left, rcQuery.top, rcQuery.right - rcQuery.left,
                 rcQuery.bottom - rcQuery.top, TRUE);
    *pRect = rcQuery;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Full screen

void CVelkMainFrame::OnFullScreenBars() { ToggleFullScreen(TRUE); }
void CVelkMainFrame::OnFullScreenMenu() { ToggleFullScreen(FALSE); }

namespace {
// The manager's toolbar of a bar id that is no tool-box page; null.
CVelkToolBar* OwnToolBar(const BFR_CFrameManager* pManager, UINT nBarId)
{
    if (!pManager) return nullptr;
    // The dock state records the window's control id, so that is what is compared here; the
    // tool-box test needs m_dwBarId instead.
    for (UINT i = 0; i < pManager->m_toolBars.GetSize(); ++i) {
        CVelkToolBar* p = *pManager->m_toolBars.GetAt(i);
        if (p && p->GetSafeHwnd() && (UINT)p->GetDlgCtrlID() == nBarId && !pManager->IsToolBoxBar(p->m_dwBarId))
            return p;
    }
    return nullptr;
}

// The monitor nearest to a window; without monitor information the screen
// (bFullScreenArea: the area a full-screen window gets).
RECT NearestMonitor(HWND hWnd, bool bFullScreenArea)
{
    // The size field must be filled in before the call, or GetMonitorInfo fails.
    MONITORINFO mi = {sizeof mi};
    if (::GetMonitorInfoA(::MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST), &mi)) return mi.rcMonitor;
    if (bFullScreenArea) return {0, 0, ::GetSystemMetrics(SM_CXFULLSCREEN), ::GetSystemMetrics(SM_CYFULLSCREEN)};
    return {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

// The screen position of a floating bar (its floating frame's corner).
CPoint FloatPosition(CControlBar* pBar)
{
    RECT rc = {0, 0, 0, 0};
    // For a docked bar this is the main frame's corner, so callers have to check IsFloating before
    // they rely on the position.
    CWnd* pFloat = pBar->GetParentFrame();
    if (pFloat && pFloat->GetSafeHwnd()) pFloat->GetWindowRect(&rc);
    return CPoint(rc.left, rc.top);
}
} // namespace

void CVelkMainFrame::ApplyFullScreenPlacement()
{
    const RECT rcMon = NearestMonitor(m_hWnd, false);
    // The borders and the menu bar are pushed off the monitor so that the client area covers it
    // exactly. On a 1920 x 1080 monitor with borders of 4 and a menu of 20, the window goes to
    // (-4, -24) with size 1928 x 1108. The caption is not reckoned with, so WS_CAPTION must be
    // gone already.
    const int fx = ::GetSystemMetrics(SM_CXFRAME), fy = ::GetSystemMetrics(SM_CYFRAME),
              menu = ::GetSystemMetrics(SM_CYMENU);
    ::SetWindowPos(m_hWnd, nullptr, rcMon.left - fx, rcMon.top - menu - fy, (rcMon.right - rcMon.left) + 2 * fx,
                   (rcMon.bottom - rcMon.top) + menu + 2 * fy, SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
}

void CVelkMainFrame::ToggleFullScreen(BOOL bWithBars)
{
    BFR_CFrameAccess& fa = BFR_CFrameAccess::Get();
    CVelkToolBar* pFull = fa.FindToolBarByName(kFullScreenBar);
    BFR_CFrameManager* pManager = fa.GetActiveManager();
    // Mode 0 is the normal screen; 1 is full screen with the toolbars and 2 without. On entry the
    // mode is set before the window is resized, because OnGetMinMaxInfo allows the extra height
    // only while the mode is not 0.
    if (BGB_sCSys.m_byScreenMode == 0) {
        // entering
        BGB_sCSys.m_byScreenMode = bWithBars ? 1 : 2;
        bgbMsgNotify(92, 0, 0);
        g_full.dock.Clear();
        GetDockState(g_full.dock);
        g_full.bHaveFullBar = FALSE;
        g_full.bFullBarEnabled = pFull && pFull->GetSafeHwnd() && pFull->IsWindowEnabled();
        if (pFull && pFull->GetSafeHwnd()) {
            for (int i = 0; i < g_full.dock.m_arrBarInfo.GetSize(); ++i) {
                auto* pInfo = static_cast<CControlBarInfo*>(g_full.dock.m_arrBarInfo[i]);
                if (pInfo->m_nBarID != (UINT)pFull->GetDlgCtrlID()) continue;
                g_full.fullBar = *pInfo;
                g_full.bHaveFullBar = TRUE;
                break;
            }
            if (g_full.bHaveFullBar) {
                CControlBarInfo& fb = g_full.fullBar;
                // A hidden bar is never noted as floating, even if its frame would float, since
                // leaving hides it again and needs no position.
                fb.m_bFloating = fb.m_bVisible && pFull->IsFloating();
                if (fb.m_bFloating) {
                    fb.m_ptMRUFloatPos = FloatPosition(pFull);
                } else if (pFull->m_pDockBar && pFull->m_pDockBar->GetSafeHwnd()) {
                    // For a docked bar the rectangle and the id of its dock bar are kept, because
                    // DockControlBar needs both on the way back.
                    CRect rc;
                    pFull->GetWindowRect(&rc);   // the dock rectangle, on the screen
                    fb.m_rectMRUDockPos = rc;
                    fb.m_uMRUDockID = (UINT)pFull->m_pDockBar->GetDlgCtrlID();
                }
            }
        }
        ::GetWindowRect(m_hWnd, &g_full.rcWindow);
        g_full.bHasRect = TRUE;
        if (bWithBars && pManager)
            for (UINT i = 0; i < pManager->m_toolBars.GetSize(); ++i) {
                CVelkToolBar* p = *pManager->m_toolBars.GetAt(i);
                // Disabled bars and tool-box pages are left as they are; of the rest, only the
                // full-screen bar and the command bar stay.
                if (!p || !p->GetSafeHwnd() || !p->IsWindowEnabled() || pManager->IsToolBoxBar(p->m_dwBarId)) continue;
                if (p->m_strName != kFullScreenBar && p->m_strName != kCommandBar) fa.ShowToolBar(p, FALSE);
            }
        if (pFull) {
            fa.ShowToolBar(pFull, TRUE);
            if (pFull->GetSafeHwnd()) {
                const RECT rcMon = NearestMonitor(m_hWnd, true);
                const CPoint pt = FloatPosition(pFull);
                // The last 5 pixels at the right and bottom count as off the monitor, since a bar
                // there could hardly be grasped. On a monitor 1920 wide, a left edge of 1915 is
                // still accepted and 1916 is not.
                const bool bBadPlace =
                    pt.x < rcMon.left || pt.y < rcMon.top || pt.x > rcMon.right - 5 || pt.y > rcMon.bottom - 5;
                if (bWithBars && (!pFull->IsFloating() || bBadPlace))
                    FloatControlBar(pFull, CPoint(rcMon.left, rcMon.top + 2 * ::GetSystemMetrics(SM_CYMENU)),
                                    CBRS_ALIGN_TOP);
            }
        }
        BOOL bMax = FALSE;
        CMDIChildWnd* pChild = MDIGetActive(&bMax);
        // Noted before the child is maximised below, so that leaving restores only a child that
        // full screen itself enlarged.
        g_full.bChildMaximized = bMax;
        if (pChild && !bMax) ::SendMessageA(m_hWndMDIClient, WM_MDIMAXIMIZE, (WPARAM)pChild->GetSafeHwnd(), 0);
        ModifyStyle(WS_CAPTION, 0);
        // The visibility has to be read before the bar is hidden, or leaving would never bring it
        // back.
        g_full.bStatusVisible = m_wndStatusBar.GetSafeHwnd() && m_wndStatusBar.IsWindowVisible();
        if (m_wndStatusBar.GetSafeHwnd()) m_wndStatusBar.ShowWindow(SW_HIDE);
        ApplyFullScreenPlacement();
        if (bWithBars && g_full.bFullBarEnabled)
            if (CVelkView* pView = FocusView()) ++pView->m_paintSkipCount;
        RecalcLayout();
        return;
    }
    // leaving, whichever of the two commands
    BGB_sCSys.m_byScreenMode = 0;
    // The mode is already 0 when the notification goes out, so a receiver that reads it sees the
    // normal screen.
    bgbMsgNotify(92, 0, 0);
    if (bWithBars)
        for (int i = 0; i < g_full.dock.m_arrBarInfo.GetSize(); ++i) {
            const auto* pInfo = static_cast<const CControlBarInfo*>(g_full.dock.m_arrBarInfo[i]);
            // Only bars that were visible on entry come back. The full-screen bar is left out here
            // because its own record is handled further down.
            CVelkToolBar* p = pInfo->m_bVisible ? OwnToolBar(pManager, pInfo->m_nBarID) : nullptr;
            if (p && p != pFull) fa.ShowToolBar(p, TRUE);
        }
    if (g_full.bStatusVisible && m_wndStatusBar.GetSafeHwnd()) m_wndStatusBar.ShowWindow(SW_SHOWNA);
    // The caption returns before SetWindowPos, whose SWP_FRAMECHANGED makes Windows work out the
    // frame again for the new style.
    ModifyStyle(0, WS_CAPTION);
    if (g_full.bHasRect) {
        const RECT& r = g_full.rcWindow;
        ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                       SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
    } else {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
    }
    if (pFull && pFull->GetSafeHwnd()) {
        const CControlBarInfo& fb = g_full.fullBar;
        // A full-screen bar that was hidden before, or had no record, disappears again. Otherwise
        // it stays visible, and it is floated or docked back only by the command with toolbars.
        if (!g_full.bHaveFullBar || !fb.m_bVisible) {
            fa.ShowToolBar(pFull, FALSE);
        } else if (bWithBars) {
            if (fb.m_bFloating) {
                FloatControlBar(pFull, fb.m_ptMRUFloatPos, fb.m_dwMRUFloatStyle ? fb.m_dwMRUFloatStyle : CBRS_ALIGN_TOP);
            } else {
                CRect rc = fb.m_rectMRUDockPos;
                // A record without a dock bar id falls back to the top dock bar.
                DockControlBar(pFull, fb.m_uMRUDockID ? fb.m_uMRUDockID : AFX_IDW_DOCKBAR_TOP, &rc);
            }
        }
    }
    g_full.bHasRect = FALSE;
    RecalcLayout();
    BOOL bMax = FALSE;
    CMDIChildWnd* pChild = MDIGetActive(&bMax);
    // A child that was maximised before full screen stays so; any other active child is restored,
    // and the function ends there.
    if (pChild && !g_full.bChildMaximized) {
        ::SendMessageA(m_hWndMDIClient, WM_MDIRESTORE, (WPARAM)pChild->GetSafeHwnd(), 0);
        return;
    }
    if (bWithBars)
        if (CVelkView* pView = FocusView()) ++pView->m_paintSkipCount;
}

void CVelkMainFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    if (BGB_sCSys.m_byScreenMode != 0 && lpMMI) {
        // The full-screen window is taller than the monitor by the menu and two borders, and the
        // usual limits could cut it short. With a caption height of 22 both limits grow by 44.
        const int c = 2 * ::GetSystemMetrics(SM_CYCAPTION);
        lpMMI->ptMaxSize.y += c;
        lpMMI->ptMaxTrackSize.y += c;
    }
    CMDIFrameWnd::OnGetMinMaxInfo(lpMMI);
}

void CVelkMainFrame::OnSysCommand(UINT nID, LPARAM lParam)
{
    // The base class runs first because maximising or restoring moves the window; the full-screen
    // placement is then laid over the result.
    CMDIFrameWnd::OnSysCommand(nID, lParam);
    // Windows uses the low four bits of the command itself, so they are masked off: 0xF032 becomes
    // 0xF030, SC_MAXIMIZE.
    const UINT cmd = nID & 0xFFF0;
    if (BGB_sCSys.m_byScreenMode != 0 && (cmd == SC_MAXIMIZE || cmd == SC_RESTORE) && ::IsWindow(m_hWnd))
        ApplyFullScreenPlacement();
}

// ---------------------------------------------------------------------------
// Menus

void CVelkMainFrame::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    HMENU hMenu = pPopupMenu ? pPopupMenu->GetSafeHmenu() : nullptr;
    if (bSysMenu && hMenu && BGB_sCSys.m_byScreenMode != 0) {
        // In full screen the window must keep its place, so sizing and moving are greyed, and
        // restoring is offered only while the frame is minimised.
        for (UINT sc : {SC_MAXIMIZE, SC_SIZE, SC_MOVE}) ::EnableMenuItem(hMenu, sc, MF_BYCOMMAND | MF_GRAYED);
        ::EnableMenuItem(hMenu, SC_RESTORE, MF_BYCOMMAND | (::IsIconic(m_hWnd) ? MF_ENABLED : MF_GRAYED));
    }
    // Stored before the command messages below go out, since WM_VQ_ENABLEITEM and WM_VQ_CHECKITEM
    // change items of the last pop-up through this handle.
    m_hLastPopup = hMenu;
    CFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    if (!hMenu || bSysMenu) return;
    BFR_CFrameAccess& fa = BFR_CFrameAccess::Get();
    fa.FilterMenu(hMenu);
    // Filtering comes first, so the commands are asked about in the menu as it will be shown. The
    // count is read anew on each pass because a handler may change the menu.
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
        const UINT id = ::GetMenuItemID(hMenu, i);
        // A separator has id 0 and an item that opens a submenu has -1; neither stands for a
        // command.
        if (id != 0 && id != (UINT)-1) fa.SendCommandMessages(this, id);
    }
    CMenuXP::SetXPLookNFeel(m_hWnd, hMenu, CMenuXP::IsXPMenu());
}

void CVelkMainFrame::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    // Flags of 0xFFFF together with a null menu are how Windows reports that the menu has closed.
    m_bMenuTracking = !(nFlags == 0xFFFF && !hSysMenu);
    // The closing report also contains the MF_POPUP bit, so it resets the tracked command to 0
    // without a case of its own.
    m_dwMenuTracked = (nFlags & (MF_POPUP | MF_SEPARATOR)) ? 0 : nItemID;
    CFrameWnd::OnMenuSelect(nItemID, nFlags, hSysMenu);
}

void CVelkMainFrame::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMIS)
{
    if (CMenuXP::IsXPMenu() && CMenuXP::IsEnable() && CMenuXP::OnMeasureItem(lpMIS)) return;
    CMDIFrameWnd::OnMeasureItem(nIDCtl, lpMIS);
}

void CVelkMainFrame::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS)
{
    if (CMenuXP::OnDrawItem(lpDIS)) return;
    CMDIFrameWnd::OnDrawItem(nIDCtl, lpDIS);
}

LRESULT CVelkMainFrame::OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu)
{
    if (pMenu && CMenuXP::IsOwnerDrawn(pMenu->GetSafeHmenu()))
        return CMenuXP::OnMenuChar(nChar, nFlags, pMenu->GetSafeHmenu());
    return CMDIFrameWnd::OnMenuChar(nChar, nFlags, pMenu);
}

void CVelkMainFrame::OnContextMenu(CWnd* pWnd, CPoint pos)
{
    // over a dock bar, or the MDI client outside the active frame
    bool bOver = false;
    for (UINT id = AFX_IDW_DOCKBAR_TOP; id <= AFX_IDW_DOCKBAR_BOTTOM && !bOver; ++id) {
        HWND h = ::GetDlgItem(m_hWnd, (int)id);
        RECT r;
        bOver = h && ::GetWindowRect(h, &r) && ::PtInRect(&r, pos);
    }
    if (!bOver && m_hWndMDIClient) {
        RECT rc;
        ::GetWindowRect(m_hWndMDIClient, &rc);
        if (::PtInRect(&rc, pos)) {
            CMDIChildWnd* pChild = MDIGetActive();
            RECT rcChild;
            // Inside the active child the click is left to the base class. Without an active child
            // the whole client area counts as free.
            bOver = !(pChild && ::GetWindowRect(pChild->GetSafeHwnd(), &rcChild) && ::PtInRect(&rcChild, pos));
        }
    }
    if (!bOver) {
        CMDIFrameWnd::OnContextMenu(pWnd, pos);
        return;
    }
    BFR_CFrameAccess& fa = BFR_CFrameAccess::Get();
    // Menu ids are positions in this list plus 1, so the same list must serve both for building
    // the menu and for reading the choice.
    const std::vector<CVelkToolBar*> bars = fa.GetToolBarList();
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    for (size_t i = 0; i < bars.size(); ++i) {
        // a tool box's page bar is listed under the tool box's title
        CString title;
        const CVelkToolBoxBar* pPage = DYNAMIC_DOWNCAST(CVelkToolBoxBar, bars[i]);
        if (pPage && pPage->m_pToolBox)
            title = pPage->m_pToolBox->m_strName;
        else if (bars[i]->GetSafeHwnd())
            bars[i]->GetWindowText(title);
        if (title.IsEmpty()) title = bars[i]->m_strName;
        const BOOL bVisible = bars[i]->GetSafeHwnd() && bars[i]->IsWindowVisible();
        menu.AppendMenu(MF_STRING | (bVisible ? MF_CHECKED : 0), i + 1, title);
    }
    if (!bars.empty()) menu.AppendMenu(MF_SEPARATOR, 0, (LPCSTR) nullptr);
    // With 3 bars the ids 1 to 3 are bars and 4 is the customise command. A dismissed menu returns
    // 0, which matches neither case below.
    const UINT nCustomize = (UINT)bars.size() + 1;
    menu.AppendMenu(MF_STRING, nCustomize, "ﾂｰﾙﾊﾞｰｶｽﾀﾏｲｽﾞ...");
    const BOOL bAuto = m_bAutoMenuEnable;
    const BYTE byPrompts = m_byPrompts;
    // These ids have no command handlers, so the framework's automatic enabling would grey them.
    // Both members are put back as soon as the menu closes.
    m_bAutoMenuEnable = FALSE;
    m_byPrompts = 0;
    const UINT nChoice = (UINT)menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, pos.x, pos.y, this);
    m_bAutoMenuEnable = bAuto;
    m_byPrompts = byPrompts;
    if (nChoice == nCustomize)
        SendMessage(WM_COMMAND, 34817, 0);
    else if (nChoice >= 1 && nChoice <= bars.size())
        fa.ShowToolBar(bars[nChoice - 1], !(bars[nChoice - 1]->GetSafeHwnd() && bars[nChoice - 1]->IsWindowVisible()));
}

// ---------------------------------------------------------------------------
// Window, status bar, overview and facade commands

void CVelkMainFrame::OnOverview()
{
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    if (!pCtrl) return;
    const WORD zid = BGB_sCSys.m_wCurZid;
    if (pCtrl->GetLookDnShowMode()) {
        pCtrl->ShowLookDn(zid, 0);
        pCtrl->SetLookDnShowMode(0);
    } else {
        pCtrl->ShowLookDn(zid, 1);
        pCtrl->SetLookDnShowMode(1);
    }
}

void CVelkMainFrame::OnFacadeCommand()
{
    CString text;
    // The focus goes back to the first view of the current drawing even when the text is empty;
    // only the command itself is skipped then.
    if (!BFR_CFrameAccess::Get().DoCmd(33291, &text)) return;
    if (BGB_CZum* pZum = bgbZidToPtr(BGB_sCSys.m_wCurZid))
        if (CVelkDoc* pDoc = CVelkDoc::FindByZumId(pZum->GetId())) {
            POSITION pos = pDoc->GetFirstViewPosition();
            if (CView* pView = pos ? pDoc->GetNextView(pos) : nullptr) pView->SetFocus();
        }
    if (text.IsEmpty()) return;
    tagBMC_MainCtlInputParm parm = {};
    parm.dwKind = 1;
    parm.pszCmd = text;
    bmainControl(&parm);
}

void CVelkMainFrame::OnCustomizeButtons()
{
    if (BFR_CFrameAccess::Get().IsCustomizing()) return;
    CCustmDlg* pDlg = new CCustmDlg(nullptr);
    if (!pDlg->m_hWnd) delete pDlg;   // no window: nothing deletes it else
}

void CVelkMainFrame::OnCustomizeShortcuts()
{
    CShortcut dlg(this);
    dlg.DoModal();
}

void CVelkMainFrame::OnCustomizeMenus()
{
    CVelkCustomMenuDlg dlg(this);
    dlg.DoModal();
}

void CVelkMainFrame::OnSelectScreenMenu()
{
    BFR_CFrameAccess& fa = BFR_CFrameAccess::Get();
    // Kinds 1 and 2 are exchanged, and any other current value asks for kind 0. A negative index
    // leaves the present menu selected.
    const int nKind = BGB_sCSys.m_byScreenMenu == 1 ? 2 : BGB_sCSys.m_byScreenMenu == 2 ? 1 : 0;
    const int nIndex = fa.GetMenuIndex(nKind);
    if (nIndex >= 0) fa.SelectMenu(nIndex);
}

void CVelkMainFrame::OnRestoreCommandSource() { BFR_CFrameAccess::Get().RestoreCommandSource(); }

void CVelkMainFrame::OnStatusBarToggle()
{
    if (!m_wndStatusBar.GetSafeHwnd()) return;
    m_wndStatusBar.ShowWindow(m_wndStatusBar.IsWindowVisible() ? SW_HIDE : SW_SHOWNA);
    RecalcLayout();
}

void CVelkMainFrame::OnUpdateStatusBar(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_wndStatusBar.GetSafeHwnd() && m_wndStatusBar.IsWindowVisible());
}

void CVelkMainFrame::OnUpdateDwfBar(CCmdUI* pCmdUI)
{
    // the DWF tool bar belongs to the DWF centre; without one the item stays as it is
    if (BDWF_CCenter* pDwf = BDWF_CCenter::Get()) pCmdUI->SetCheck(pDwf->IsToolBarVisible());
}

void CVelkMainFrame::OnNewWindow() { OnWindowNew(); }

void CVelkMainFrame::OnWindowArrange(UINT nID)
{
    static const UINT s_map[] = {57650, 57651, 57652, 57649};   // cascade, tile across, tile down, icons
    // The id becomes a table index, so the message map may route only 35074 to 35077 here. For
    // example, 35076 gives index 2 and thus 57652, tile down.
    OnMDIWindowCmd(s_map[nID - 35074]);
}

// ---------------------------------------------------------------------------
// Help

namespace {
bool OverviewOrMagnifierActive(CMDIFrameWnd* pFrame, DWORD* pTopic)
{
    CWnd* pActive = CWnd::FromHandlePermanent(::GetActiveWindow());
    CMDIChildWnd* pChild = pFrame->MDIGetActive();
    // The active window is looked at before the active MDI child, so its topic wins when both
    // would match.
    for (CWnd* p : {pActive, (CWnd*)pChild}) {
        if (!p) continue;
        if (p->IsKindOf(RUNTIME_CLASS(CVelkLkDnFrm))) {
            if (pTopic) *pTopic = 28;
            return true;
        }
        if (p->IsKindOf(RUNTIME_CLASS(CVelkZmUpFrm))) {
            if (pTopic) *pTopic = 31;
            return true;
        }
    }
    return false;
}
} // namespace

void CVelkMainFrame::OnHelpTopics()
{
    if (OverviewOrMagnifierActive(this, nullptr)) return;
    BGB_CHelp& help = BGB_sCSys.m_help;
    help.SetHelpName(0);
    help.FlagOnMenu();
    // The order matters: the open help windows are closed, the wait gives them time to go, and
    // only then does the finder open.
    AfxHtmlHelp(::GetDesktopWindow(), nullptr, 0x0012 /* HH_CLOSE_ALL */, 0);
    ::Sleep(s_nHelpCloseWait);
    if (CWinApp* pApp = AfxGetApp()) pApp->OnHelpFinder();
}

DWORD CVelkMainFrame::HelpModeContext() { return VelkHelpModeContext(this, "CVelkMainFrame::HelpModeContext"); }

DWORD VelkHelpModeContext(CFrameWnd* pFrame, const char* pszScriptName)
{
    long answer = 0;
    // A scripted or unattended run takes its answer from the script and never enters the loop
    // below, which would wait for a user.
    if (lscriptPending(pszScriptName) || lscriptIsUnattended()) {
        lscriptRequire(pszScriptName, &answer);
        return (DWORD)answer;
    }
    const HWND m_hWnd = pFrame->GetSafeHwnd();
    const UINT m_nIDHelp = pFrame->m_nIDHelp;
    // the user's click: the window under it names its context
    ::SetCapture(m_hWnd);
    ::SetCursor(::LoadCursor(nullptr, IDC_HELP));
    DWORD ctx = 0;
    // This private message loop ends with a left click, the right button, Esc or the end of the
    // program. All but the left click leave the context at 0, which means cancelled.
    for (;;) {
        MSG msg;
        // The quit message has been taken from the queue here, so it is posted again for the
        // program's outer loop to see.
        if (!::GetMessageA(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
        if (msg.message == WM_RBUTTONDOWN) break;
        if (msg.message == WM_LBUTTONDOWN) {
            POINT pt;
            ::GetCursorPos(&pt);
            HWND h = ::WindowFromPoint(pt);
            LRESULT r = 0;
            // The window under the pointer is asked first and then its parents, until one answers
            // with a context. Each gets the point in its own client coordinates.
            for (HWND w = h; w && !r; w = ::GetParent(w)) {
                POINT pc = pt;
                ::ScreenToClient(w, &pc);
                r = ::SendMessageA(w, 0x0366 /* WM_HELPHITTEST */, 0, MAKELPARAM(pc.x, pc.y));
            }
            // When no window answers, the frame's own help id is used: an id of 128 gives 0x20080.
            ctx = r ? (DWORD)r : (DWORD)(m_nIDHelp + 0x20000);
            break;
        }
        // Mouse moves and releases are dropped so that no window reacts while the user aims; other
        // messages go on, so painting continues.
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP || msg.message == WM_SETCURSOR) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    // Another window may have taken the capture meanwhile, and it must not lose it here.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    return ctx;
}

BOOL CVelkMainFrame::ShowHelpModeContext(DWORD ctx)
{
    // FALSE makes OnContextHelp wait for another click; every other path returns TRUE and so ends
    // help mode, including the cancelled context 0.
    if (ctx == 0x40000 || ctx == 0x40012) return FALSE;   // help mode goes on
    if (ctx == 0) return TRUE;
    if (ctx == (DWORD)-1) {
        SendMessage(WM_COMMAND, 57671, 0);
        return TRUE;
    }
    // Commands that belong to a toolbar share one topic. For 0x58801 the low word is 34817, and if
    // the facade finds an owner for it the context becomes 0x50001.
    if (ctx >= 0x50001 && ctx < 0x5E800 && BFR_CFrameAccess::Get().GetToolBarOwner(LOWORD(ctx))) ctx = 0x50001;
    BGB_CHelp& help = BGB_sCSys.m_help;
    help.SetHelpName(ctx);
    help.CheckMenu();
    help.ShowContextTopic(ctx);
    return TRUE;
}

void CVelkMainFrame::OnContextHelp()
{
    if (m_nHelpMode == 0) {
        // the first step: the command comes again, and the mode begins
        m_nHelpMode = 1;
        // The command is posted, not sent, so that its second run starts only after the present
        // message is finished. The original wParam is reused when there is one.
        const MSG* pMsg = GetCurrentMessage();
        PostMessage(WM_COMMAND, pMsg ? pMsg->wParam : 57669, 0);
        return;
    }
    m_nHelpMode = 2;
    // The bound of 64 rounds ends the mode even if every answer asks for another click.
    for (int guard = 0; guard < 64; ++guard)
        if (ShowHelpModeContext(HelpModeContext())) break;
    m_nHelpMode = 0;
    PostMessage(WM_KICKIDLE, 0, 0);
}

void CVelkMainFrame::OnHelpF1()
{
    // The tests run from the most special case to the most general, and the first match decides.
    // Some matches only end the call without showing a topic, so their order is part of the
    // behaviour.
    BGB_CHelp& help = BGB_sCSys.m_help;
    // a capture whose window (or an owner) gives its own help ends it
    if (HWND hCap = ::GetCapture())
        for (HWND w = hCap; w; w = ::GetWindow(w, GW_OWNER))
            if (::SendMessageA(w, 0x0365 /* WM_COMMANDHELP */, 0, 0)) return;
    DWORD topic = 0;
    if (OverviewOrMagnifierActive(this, &topic)) {
        help.OnHelp(topic);
        return;
    }
    if (FindTitled("ｳｨﾝﾄﾞｳの選択")) {
        help.OnHelp(30);
        return;
    }
    // While a window with one of these titles is open, F1 does nothing here.
    for (const char* t : {"プリンタの接続", "ネットワーク ドライブの接続", "未保存シートの復元", "ｱｲｺﾝの変更"})
        if (FindTitled(t)) return;
    CWnd* pActive = CWnd::FromHandlePermanent(::GetActiveWindow());
    // A print dialog is a CDialog too, so it must be tested before the general dialog case or
    // topic 45 would never be reached.
    if (pActive && pActive->IsKindOf(RUNTIME_CLASS(CPrintDialog))) {
        help.OnHelp(45);
        return;
    }
    if (pActive && pActive != this && pActive->IsKindOf(RUNTIME_CLASS(CDialog))) {
        help.SetHelpName(1);
        return;
    }
    // With the frame itself active, F1 goes on only while a menu is being tracked.
    if (pActive == this && !m_bMenuTracking) return;
    if (CVelkDoc* pDoc = CVelkDoc::FindByZumId(BGB_sCSys.m_wCurZid)) {
        POSITION pos = pDoc->GetFirstViewPosition();
        CView* pView = pos ? pDoc->GetNextView(pos) : nullptr;
        // An item being edited in place in the first view keeps F1 from opening the frame's help.
        if (pView && pDoc->GetInPlaceActiveItem(pView) && MDIGetActive()) return;
    }
    help.CheckMenu();
    if (CWinApp* pApp = AfxGetApp()) pApp->WinHelp(help.GetHelpName(), HELP_CONTEXT);
}

LRESULT CVelkMainFrame::OnCommandHelp(WPARAM, LPARAM lParam)
{
    DWORD ctx = (DWORD)lParam;
    // Without a context from the sender, the tracked menu command is used first: 34817 gives
    // 0x18801. The frame's help id comes second, and 128 supplies no context. TRUE is returned
    // even when nothing is shown, which ends the search in OnHelpF1.
    if (ctx == 0) {
        if (m_bMenuTracking && m_dwMenuTracked)
            ctx = m_dwMenuTracked + 0x10000;
        else if (m_nIDHelp != 128)
            ctx = m_nIDHelp + 0x20000;
    }
    if (ctx) BGB_sCSys.m_help.ShowContextTopic(ctx);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Closing, session end, activation, cursor, colours and display

void CVelkMainFrame::OnClose()
{
    if (BDWF_CCenter* pDwf = BDWF_CCenter::Get()) pDwf->SaveToolBarState();
    // The base class may destroy the window and the frame object with it, so what is needed
    // afterwards is kept in locals, and members are touched only while IsWindow still holds.
    const HWND hWnd = m_hWnd;
    // 1. the pause of WM_USER+0x80 ends
    const BOOL bRestarted = m_byPausedByMsg != 0;
    if (bRestarted) {
        bmainRestart();
        m_byPausedByMsg = 0;
    }
    // 2. a maximised drawing frame among those not edited for an OLE item
    bool bCandidates = false, bMaximized = false;
    for (HWND h = m_hWndMDIClient ? ::GetWindow(m_hWndMDIClient, GW_CHILD) : nullptr; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        CVelkChildFrame* pChild = DYNAMIC_DOWNCAST(CVelkChildFrame, CWnd::FromHandlePermanent(h));
        if (!pChild) continue;
        BOL_CCntr* pCntr = pChild->GetZumId() ? boleGetCCntr(pChild->GetZumId()) : nullptr;
        // A drawing opened for an OLE item does not count towards the remembered maximised state.
        if (pCntr && pCntr->IsOpenVerb()) continue;
        bCandidates = true;
        if (!bMaximized && ::IsZoomed(h)) bMaximized = true;
    }
    // 3. drawings open for editing hand their windows to their containers
    WORD ids[512];
    const int n = bgbGetZumIds(ids, 512);
    for (int i = 0; i < n; ++i) {
        BOL_CCntr* pCntr = boleGetCCntr(ids[i]);
        CVelkDoc* pDoc = CVelkDoc::FindByZumId(ids[i]);
        if (!pCntr || !pDoc || !pCntr->IsOpenVerb()) continue;
        pDoc->UpdateAllItems(nullptr, 0, nullptr, DVASPECT_CONTENT);
        WORD wids[256];
        const int nWin = bgbGetWinIds(ids[i], wids, 256);
        for (int k = 0; k < nWin; ++k) {
            const BGB_CWin* pWin = bgbWidToPtr(ids[i], wids[k]);
            if (!pWin) continue;
            const RECT& rc = pWin->GetClntRect();
            tagRAREA area;
            // The differences are held at 0 or above, so an inverted rectangle yields an empty
            // area instead of a negative size.
            bcmnVisibleRealArea(pWin, (int)std::max<LONG>(0, rc.right - rc.left),
                                (int)std::max<LONG>(0, rc.bottom - rc.top), &area);
            pCntr->SetNativeArea(wids[k], &area);
        }
    }
    // 4. the drawing windows lose the focus; the closing byte
    bwndKillFocus();
    // The byte is set before the notification goes out, so receivers can already read the new
    // state; the way back after a cancel keeps the same order.
    BGB_sCSys.m_byClosing = 1;
    bgbMsgNotify(54, 0, 0);
    // 5. MFC asks to save, closes the documents and the window
    CMDIFrameWnd::OnClose();
    // 6. the user cancelled: everything as it was
    if (bgbGetZumIds(ids, 512) > 0) {
        BGB_sCSys.m_byClosing = 0;
        bgbMsgNotify(54, 0, 0);
        // The pause is taken again only if it was ended above and the window still exists, and it
        // is recorded only when bmainPause succeeds.
        if (bRestarted && ::IsWindow(hWnd) && bmainPause()) m_byPausedByMsg = 1;
    } else {
        BGB_sCSys.m_byClosing = 0;
        // Without a single candidate frame the earlier setting is kept, since there was nothing to
        // learn from.
        if (bCandidates) BGB_sCSys.m_dwChildMaximized = bMaximized ? 1 : 0;
    }
}

BOOL CVelkMainFrame::OnQueryEndSession()
{
    CVelkApp* pApp = DYNAMIC_DOWNCAST(CVelkApp, AfxGetApp());
    // The base class asks about unsaved documents. Only after it agrees are the documents closed
    // and the frame set changed, so a refusal leaves both alone.
    if (!CFrameWnd::OnQueryEndSession()) {
        if (pApp) pApp->m_bEndSession = FALSE;
        return FALSE;
    }
    if (pApp) pApp->m_bEndSession = TRUE;
    CWinApp* pWinApp = AfxGetApp();
    if (pWinApp && pWinApp->m_pMainWnd == this) {
        pWinApp->HideApplication();
        pWinApp->CloseAllDocuments(FALSE);
    }
    BFR_CFrameAccess::Get().ChangeFrameSet(0);
    return TRUE;
}

void CVelkMainFrame::OnActivateApp(BOOL bActive, DWORD dwThreadID)
{
    CMDIFrameWnd::OnActivateApp(bActive, dwThreadID);
    // The ready text replaces a message on both activation and deactivation, but only if one was
    // flagged, so other texts survive.
    if (m_bStatusMessage) {
        SetStatusText("ﾚﾃﾞｨ");
        m_bStatusMessage = FALSE;
    }
    (void)bActive;   // the toolbars' item pop-ups belong to the frame sets (none here)
}

BOOL CVelkMainFrame::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (bdwfOnSetCursor(pWnd)) return TRUE;
    tagBMC_MainCtlInputParm parm = {};
    parm.dwKind = 0;
    parm.ev.dwEvent = 0x1000;
    bmainControl(&parm);
    if (BWD_CCtrl* pCtrl = BWD_CCtrl::Get()) {
        pCtrl->SetMouseHitTest(0, nullptr);
        const DWORD st = pCtrl->GetDraftState();
        // Nothing is erased without bit 0x10. With it, bit 1 picks the call: 0x11 leads to
        // DraftErase and 0x10 to DraftEraseRubb.
        if (st & 0x10) {
            if (st & 1)
                pCtrl->DraftErase();
            else
                pCtrl->DraftEraseRubb();
        }
        pCtrl->DisappearLookDnRubRtg();
        pCtrl->EraseNearCursor();
    }
    return CMDIFrameWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CVelkMainFrame::OnSysColorChange()
{
    CMDIFrameWnd::OnSysColorChange();
    // Only background type 0 is set again after a change of the system colours; other types keep
    // their colour.
    if (BGB_sCSys.m_userSet.GetBackType() == 0) B_CIfColor::SetBackRGB(1);
    CMenuXP::SetBackColor((COLORREF)-1);
    BFR_CFrameAccess::Get().OnSysColorChange();
}

LRESULT CVelkMainFrame::OnDisplayChange(WPARAM wParam, LPARAM lParam)
{
    // Windows passes the colour depth in wParam and the new width and height in the low and high
    // words of lParam.
    bdspOnDisplayChange((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
    return 0;
}
