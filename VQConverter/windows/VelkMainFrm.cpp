// CVelkMainFrame: creation, placement, layout, destruction and the private
// messages of the base libraries.
#include "VelkMainFrm.h"
#include "NXBOLE/BOL_CCntr.h"
#include <vector>
#include "VelkBase.h"
#include "VelkApp.h"
#include "QuonUtility.h"
#include "VelkDocShell.h"
#include "VelkOleState.h"
#include "VelkPrintCtrl.h"
#include "VelkPrintAccess.h"
#include "BFR_CFrameAccess.h"
#include "VelkToolBar.h"
#include "resource.h"

// Supplies the file id that ldbgSetErr records together with __LINE__, so a failed creation step
// can be traced to its place.
static LDE_CSourceInfo s_srcInfo(__FILE__);

IMPLEMENT_DYNCREATE(CVelkMainFrame, CMDIFrameWnd)

BOOL CVelkMainFrame::s_bPausePending = TRUE;

// Some commands arrive under two ids, such as 33794 and 59393 for the status bar, and both must go
// to the same handler. The private messages come through ON_MESSAGE, which passes wParam and
// lParam unchecked; each handler casts them itself, so sender and handler must agree on their
// layout.
BEGIN_MESSAGE_MAP(CVelkMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_MOVE()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_SETTINGCHANGE()
    ON_COMMAND(33795, &CVelkMainFrame::OnFullScreenBars)
    ON_COMMAND(33828, &CVelkMainFrame::OnFullScreenMenu)
    ON_COMMAND(33809, &CVelkMainFrame::OnOverview)
    ON_COMMAND(33291, &CVelkMainFrame::OnFacadeCommand)
    ON_COMMAND(34817, &CVelkMainFrame::OnCustomizeButtons)
    ON_COMMAND(34818, &CVelkMainFrame::OnCustomizeShortcuts)
    ON_COMMAND(34842, &CVelkMainFrame::OnCustomizeMenus)
    ON_COMMAND(33830, &CVelkMainFrame::OnSelectScreenMenu)
    ON_COMMAND(33023, &CVelkMainFrame::OnRestoreCommandSource)
    ON_COMMAND(33794, &CVelkMainFrame::OnStatusBarToggle)
    ON_COMMAND(59393, &CVelkMainFrame::OnStatusBarToggle)
    ON_UPDATE_COMMAND_UI(33794, &CVelkMainFrame::OnUpdateStatusBar)
    ON_UPDATE_COMMAND_UI(59393, &CVelkMainFrame::OnUpdateStatusBar)
    ON_UPDATE_COMMAND_UI(33831, &CVelkMainFrame::OnUpdateDwfBar)
    ON_COMMAND(35073, &CVelkMainFrame::OnNewWindow)
    ON_COMMAND(57648, &CVelkMainFrame::OnNewWindow)
    ON_COMMAND_RANGE(35074, 35077, &CVelkMainFrame::OnWindowArrange)
    ON_COMMAND(35329, &CVelkMainFrame::OnHelpTopics)
    ON_COMMAND(57671, &CVelkMainFrame::OnHelpTopics)
    ON_COMMAND(57669, &CVelkMainFrame::OnContextHelp)
    ON_COMMAND(35331, &CVelkMainFrame::OnContextHelp)
    ON_COMMAND(57670, &CVelkMainFrame::OnHelpF1)
    ON_WM_GETMINMAXINFO()
    ON_WM_SYSCOMMAND()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
    ON_WM_MENUCHAR()
    ON_WM_CONTEXTMENU()
    ON_WM_CLOSE()
    ON_WM_QUERYENDSESSION()
    ON_WM_ACTIVATEAPP()
    ON_WM_SETCURSOR()
    ON_WM_SYSCOLORCHANGE()
    ON_MESSAGE(WM_DISPLAYCHANGE, OnDisplayChange)
    ON_MESSAGE(0x0365 /* WM_COMMANDHELP */, OnCommandHelp)
    ON_MESSAGE(WM_VQ_ENABLEITEM, OnEnableItemMsg)
    ON_MESSAGE(WM_VQ_CHECKITEM, OnCheckItemMsg)
    ON_MESSAGE(WM_VQ_STATUSMESSAGE, OnStatusMessageMsg)
    ON_MESSAGE(WM_VQ_CANCEL, OnCancelMsg)
    ON_MESSAGE(WM_VQ_PRINTFILE, OnPrintFileMsg)
    ON_MESSAGE(WM_VQ_DRAWVIEW, OnDrawViewMsg)
    ON_MESSAGE(WM_VQ_PLAYVISIBLE, OnPlayVisibleMsg)
    ON_MESSAGE(WM_VQ_ASKEQUIPMENT, OnAskEquipmentMsg)
    ON_MESSAGE(WM_VQ_OPENFILE, OnOpenFileMsg)
    ON_MESSAGE(WM_VQ_ONEFILESTEP, OnOneFileStepMsg)
    ON_MESSAGE(WM_VQ_TEMPLATEOPEN, OnTemplateOpenMsg)
    ON_MESSAGE(WM_VQ_PAUSE, OnPauseMsg)
    ON_MESSAGE(WM_VQ_RUNJOB, OnRunJobMsg)
    ON_MESSAGE(WM_VQ_OLEREQUEST, OnOleRequestMsg)
    ON_MESSAGE(WM_VQ_ZUMREQUEST, OnZumRequestMsg)
    ON_MESSAGE(WM_VQ_VIEWKEY, OnIgnoredMsg)
    ON_MESSAGE(WM_VQ_IGNORED, OnIgnoredMsg)
    ON_MESSAGE(WM_VQ_RUNCOMMAND, OnRunCommandMsg)
    ON_MESSAGE(WM_VQ_NOTIFYPREVIEW, OnNotifyPreviewMsg)
    ON_MESSAGE(WM_DDE_INITIATE, OnDDEInitiate)
    ON_MESSAGE(WM_DDE_EXECUTE, OnDDEExecute)
    ON_MESSAGE(WM_DDE_TERMINATE, OnDDETerminate)
END_MESSAGE_MAP()

CVelkMainFrame::CVelkMainFrame()
{
    // An exception while the file control is made leaves the pointer null and the frame still gets
    // built, so code that uses m_pFileCtrl has to allow for null.
    try {
        m_pFileCtrl = new CVelkFileCtrl(this);
    } catch (...) {
        m_pFileCtrl = nullptr;
    }
}

CVelkMainFrame::~CVelkMainFrame()
{
    delete m_pFileCtrl;
    m_pFileCtrl = nullptr;
    if (m_wndStatusBar.GetSafeHwnd()) m_wndStatusBar.DestroyWindow();
    // The shared pointer is cleared only while it still names this frame's bar; a bar registered
    // by someone else stays registered.
    if (BGB_sCSys.m_pStatusBar == &m_wndStatusBar) BGB_sCSys.m_pStatusBar = nullptr;
}

// ---------------------------------------------------------------------------
// Creation and placement

BOOL CVelkMainFrame::CheckPlacement(DWORD& left, DWORD& top, DWORD& width, DWORD& height)
{
    // The four references are both input and output: TRUE means they were replaced, FALSE that the
    // stored place is used unchanged.
    RECT rcDesk;
    ::GetWindowRect(::GetDesktopWindow(), &rcDesk);
    RECT rcWork;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    // The record is unsigned, but a window may start left of or above the origin. The casts turn a
    // stored 0xFFFFFFF8 back into -8 before the points are computed.
    int l = (int)left, t = (int)top, w = (int)width, h = (int)height;
    // The four corners and the centre; one of them on the desktop is enough to keep the place.
    // With a 1920 x 1080 desktop, a window at (-100, 100) of 800 x 600 stays, because its corner
    // (700, 100) is inside.
    const POINT pts[5] = {{l, t}, {l, t + h}, {l + w, t}, {l + w, t + h}, {l + w / 2, t + h / 2}};
    bool bOnDesk = false;
    for (const POINT& p : pts)
        if (::PtInRect(&rcDesk, p)) bOnDesk = true;
    if (!bOnDesk) {
        left = rcWork.left;
        top = rcWork.top;
        width = rcWork.right - rcWork.left;
        height = rcWork.bottom - rcWork.top;
        return TRUE;
    }
    // A record too small to work in (never kept, or zeroed) gets most of
    // the work area, centred.
    if (w < kMinPlacementWidth || h < kMinPlacementHeight) {
        // With a work area of 1920 x 1040 at (0, 0) this gives 1536 x 832, placed at (192, 104).
        int ww = rcWork.right - rcWork.left, wh = rcWork.bottom - rcWork.top;
        width = (DWORD)(ww * 4 / 5);
        height = (DWORD)(wh * 4 / 5);
        left = (DWORD)(rcWork.left + (ww - (int)width) / 2);
        top = (DWORD)(rcWork.top + (wh - (int)height) / 2);
        return TRUE;
    }
    return FALSE;
}

BOOL CVelkMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CMDIFrameWnd::PreCreateWindow(cs)) return FALSE;
    BGB_WndPlacement& pl = BGB_sCSys.m_placement;
    // The fields of the shared record are passed by reference, so a corrected place is also what
    // the rest of the program finds there from now on.
    CheckPlacement(pl.left, pl.top, pl.width, pl.height);
    cs.x = (int)pl.left;
    cs.y = (int)pl.top;
    cs.cx = (int)pl.width;
    cs.cy = (int)pl.height;
    // The style is replaced as a whole, not added to. FWS_ADDTOTITLE has to be named again, or MFC
    // would no longer put the document's title into the caption.
    if (pl.bMaximized) cs.style = WS_MAXIMIZE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE;
    return TRUE;
}

int CVelkMainFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CMDIFrameWnd::OnCreate(lpcs) == -1) {
        ldbgSetErr(s_srcInfo.GetFileId(), __LINE__);
        return -1;
    }
    // Two panes without an indicator string: pane 0 stretches and takes the text of SetStatusText,
    // pane 1 stands to its right.
    static const UINT s_indicators[] = {ID_SEPARATOR, ID_SEPARATOR};
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | CBRS_BORDER_TOP, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(s_indicators, 2)) {
        ldbgSetErr(s_srcInfo.GetFileId(), __LINE__);
        return -1;
    }
    m_wndStatusBar.SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH | SBPS_NOBORDERS, 0);
    m_wndStatusBar.SetPaneInfo(1, ID_SEPARATOR, SBPS_NOBORDERS, 0);
    // the idle text stands from the start
    SetMessageText(AFX_IDS_IDLEMESSAGE);
    // The bar is made known to the base libraries only once its window and panes exist; a failure
    // above returns -1, which ends the creation of the frame before this point.
    BGB_sCSys.m_pStatusBar = &m_wndStatusBar;
    BGB_sCSys.m_dwStatusBarParm = 0;
    return 0;
}

void CVelkMainFrame::GetMessageString(UINT nID, CString& rMessage) const
{
    // With prompts off the caller's string is left as it came. Otherwise the frame facade is asked
    // first, and MFC's string resources serve only for ids it doesn't answer.
    if (!m_byPrompts) return;
    if (!BFR_CFrameAccess::Get().GetMessageString(nID, &rMessage)) CMDIFrameWnd::GetMessageString(nID, rMessage);
}

void CVelkMainFrame::OnMove(int x, int y)
{
    CMDIFrameWnd::OnMove(x, y);
    // A minimised or maximised frame doesn't overwrite the stored corner, so the record keeps the
    // place of the normal state. The window rectangle is read because x and y of WM_MOVE give the
    // client area's corner, not the frame's.
    if (GetStyle() & (WS_MINIMIZE | WS_MAXIMIZE)) return;
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    BGB_sCSys.m_placement.left = rc.left;
    BGB_sCSys.m_placement.top = rc.top;
}

void CVelkMainFrame::OnSize(UINT nType, int cx, int cy)
{
    // (no OLE item of a view is in-place active in this program)
    m_bSizing = TRUE;
    // The base handler calls RecalcLayout for every size but the minimised one. m_bSizing is still
    // set then, which makes RecalcLayout shift the bars itself.
    CMDIFrameWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED && nType != SIZE_MAXIMIZED) {
        RECT rc;
        ::GetWindowRect(m_hWnd, &rc);
        BGB_sCSys.m_placement.width = rc.right - rc.left;
        BGB_sCSys.m_placement.height = rc.bottom - rc.top;
    }
    // a minimised frame, and a frame while a drawing's OLE item is edited in
    // a window of its own, keep the maximised flag as it was
    bool bOpenVerb = false;
    WORD ids[512];
    int n = bgbGetZumIds(ids, 512);
    for (int i = 0; i < n && !bOpenVerb; ++i) {
        BOL_CCntr* pCntr = boleGetCCntr(ids[i]);
        bOpenVerb = pCntr && pCntr->IsOpenVerb();
    }
    if (nType != SIZE_MINIMIZED && !bOpenVerb) BGB_sCSys.m_placement.bMaximized = (nType == SIZE_MAXIMIZED);
    m_bSizing = FALSE;
}

void CVelkMainFrame::RecalcLayout(BOOL bNotify)
{
    if (!m_hWnd || ::IsIconic(m_hWnd)) return;
    if (BFR_CFrameAccess::Get().GetFirstToolBar(FALSE, FALSE)) CVelkToolBar::SetForceVisible(FALSE);
    // The first layout is left to MFC, which gives the bars their places. The sizing branch below
    // only shifts bars by a difference and so needs places to start from.
    if (!m_bFirstLayout) {
        m_bFirstLayout = TRUE;
        CMDIFrameWnd::RecalcLayout(bNotify);
        return;
    }
    if (m_bSizing) {
        RECT rcClient;
        ::GetClientRect(m_hWnd, &rcClient);
        HWND hStatus = m_wndStatusBar.GetSafeHwnd();
        HWND hTop = ::GetDlgItem(m_hWnd, AFX_IDW_DOCKBAR_TOP);
        HWND hLeft = ::GetDlgItem(m_hWnd, AFX_IDW_DOCKBAR_LEFT);
        HWND hRight = ::GetDlgItem(m_hWnd, AFX_IDW_DOCKBAR_RIGHT);
        HWND hBottom = ::GetDlgItem(m_hWnd, AFX_IDW_DOCKBAR_BOTTOM);
        // Child windows are moved in the client coordinates of the frame, while GetWindowRect
        // answers in screen coordinates, hence the mapping.
        auto rectOf = [&](HWND h) {
            RECT r = {};
            ::GetWindowRect(h, &r);
            ::MapWindowPoints(nullptr, m_hWnd, (POINT*)&r, 2);
            return r;
        };
        // Without a right dock bar (converter mode has no dock bars) the
        // status bar, which spans the frame, gives the change of width.
        int dy = hStatus ? rcClient.bottom - rectOf(hStatus).bottom : 0;
        int dx = hRight ? rcClient.right - rectOf(hRight).right : hStatus ? rcClient.right - rectOf(hStatus).right : 0;
        // Shifts a bar by (ddx, ddy) and grows it by (dw, dh); a bar that doesn't exist is
        // skipped.
        auto move = [&](HWND h, int ddx, int ddy, int dw, int dh) {
            if (!h) return;
            RECT r = rectOf(h);
            ::MoveWindow(h, r.left + ddx, r.top + ddy, r.right - r.left + dw, r.bottom - r.top + dh, TRUE);
        };
        // dx and dy were measured before any bar moved, so the order of these five calls doesn't
        // matter. If the client's bottom is now 700 and the status bar ended at 660, dy is 40: the
        // status and bottom bars go down by 40, and the side bars get 40 taller.
        move(hStatus, 0, dy, dx, 0);
        move(hRight, dx, 0, 0, dy);
        move(hBottom, 0, dy, dx, 0);
        move(hTop, 0, 0, dx, 0);
        move(hLeft, 0, 0, 0, dy);
        // The MDI client comes last, since its edges are read from the bars at their new places.
        HWND hClient = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
        if (hClient) {
            // an edge without its bar is the frame's own edge, so that the
            // client follows the frame
            RECT rc = rcClient;
            if (hLeft) rc.left = rectOf(hLeft).right;
            if (hTop) rc.top = rectOf(hTop).bottom;
            if (hRight) rc.right = rectOf(hRight).left;
            if (hBottom)
                rc.bottom = rectOf(hBottom).top;
            else if (hStatus)
                rc.bottom = rectOf(hStatus).top;
            ::MoveWindow(hClient, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
        }
        return;
    }
    // Outside a size change the full MFC layout runs, but only while g_nVelkLayoutFlag is 0; any
    // other value holds the layout back.
    if (g_nVelkLayoutFlag == 0) CMDIFrameWnd::RecalcLayout(bNotify);
}

namespace {
void ReleaseFrameSetsOfFacade() { BFR_CFrameAccess::Get().ChangeFrameSet(0); }
// Adapts the parameterless function to the callback form lsehRun takes. The static pointer is read
// at the time of the call, so a function assigned to it later is the one that runs.
void ReleaseFrameSets(void*) { CVelkMainFrame::s_pfnReleaseFrameSets(); }
} // namespace

void (*CVelkMainFrame::s_pfnReleaseFrameSets)() = &ReleaseFrameSetsOfFacade;

// The frame sets are released first; whatever that raises, the window is
// destroyed and the answer is the destruction's own.
BOOL CVelkMainFrame::DestroyWindow()
{
    try {
        lsehRun(&ReleaseFrameSets, nullptr, &lexceptFilterArg, nullptr);
    } catch (CException* e) {
        // MFC exceptions are thrown as pointers and belong to whoever catches them; the filter
        // must have read this one before Delete frees it.
        lcppexcpFilter(e);
        e->Delete();
    } catch (...) {
    }
    return CWnd::DestroyWindow();
}

void CVelkMainFrame::SetStatusText(const char* pszText)
{
    if (m_wndStatusBar.GetSafeHwnd()) m_wndStatusBar.SetPaneText(0, pszText ? pszText : "");
}

CString CVelkMainFrame::GetStatusText()
{
    CString s;
    if (m_wndStatusBar.GetSafeHwnd()) m_wndStatusBar.GetPaneText(0, s);
    return s;
}

// ---------------------------------------------------------------------------
// Private messages

LRESULT CVelkMainFrame::OnEnableItemMsg(WPARAM, LPARAM lParam)
{
    return VelkUpdatePopupItem(m_hLastPopup, WM_VQ_ENABLEITEM, (UINT)lParam);
}

LRESULT CVelkMainFrame::OnCheckItemMsg(WPARAM, LPARAM lParam)
{
    return VelkUpdatePopupItem(m_hLastPopup, WM_VQ_CHECKITEM, (UINT)lParam);
}

LRESULT VelkUpdatePopupItem(HMENU hPopup, UINT nMessage, UINT nID)
{
    // The popup remembered from the last menu may be gone by the time the message arrives, so its
    // handle is tested first. The answer is 0 without a menu, and 1 once the item's state has been
    // asked for and set.
    if (!hPopup || !::IsMenu(hPopup)) return 0;
    BFR_CFrameAccess& fa = BFR_CFrameAccess::Get();
    if (nMessage == WM_VQ_CHECKITEM)
        ::CheckMenuItem(hPopup, nID, MF_BYCOMMAND | (fa.CheckItem(nID) ? MF_CHECKED : MF_UNCHECKED));
    else
        ::EnableMenuItem(hPopup, nID, MF_BYCOMMAND | (fa.EnableItem(nID) ? MF_ENABLED : MF_GRAYED));
    return 1;
}

LRESULT CVelkMainFrame::OnStatusMessageMsg(WPARAM wParam, LPARAM)
{
    // While the bars are being customised the message goes on to the dialog, if it is open, and
    // the frame's own status text stays as it is.
    if (BFR_CFrameAccess::Get().IsCustomizing()) {
        if (m_pCustmDlg && m_pCustmDlg->GetSafeHwnd())
            ::SendMessageA(m_pCustmDlg->GetSafeHwnd(), WM_VQ_STATUSMESSAGE, wParam, 0);
        return 0;
    }
    if (wParam == 46) {
        // The shared text is copied into a buffer of the same size, which lstrcpynA always
        // terminates. UpdateWindow then paints the bar at once, so the text shows even if the
        // caller keeps the thread busy.
        char szText[sizeof BGB_sCSys.m_szMsgText];
        lstrcpynA(szText, BGB_sCSys.m_szMsgText, sizeof szText);
        SetStatusText(szText);
        if (m_wndStatusBar.GetSafeHwnd()) ::UpdateWindow(m_wndStatusBar.GetSafeHwnd());
        m_bStatusMessage = TRUE;
    }
    return 0;
}

LRESULT CVelkMainFrame::OnCancelMsg(WPARAM, LPARAM)
{
    // Sends the command through the normal routing of views, document, frame and application; the
    // answer tells whether a handler took it.
    return OnCmdMsg(35593, 0, nullptr, nullptr);
}

LRESULT CVelkMainFrame::OnPrintFileMsg(WPARAM wParam, LPARAM lParam)
{
    return FileCtrlPrintFile((int)wParam, (const char*)lParam);
}

LRESULT CVelkMainFrame::OnDrawViewMsg(WPARAM wParam, LPARAM lParam)
{
    CVelkView* pView = reinterpret_cast<CVelkView*>(wParam);
    if (pView) pView->DrawForShell(lParam);
    return 0;
}

LRESULT CVelkMainFrame::OnPlayVisibleMsg(WPARAM wParam, LPARAM lParam)
{
    CVelkView* pView = reinterpret_cast<CVelkView*>(wParam);
    const DWORD* p = reinterpret_cast<const DWORD*>(lParam);
    // lParam must point to five DWORDs: the first is passed on unsigned, the other four as signed
    // values.
    if (pView && p) pView->PlayVisibleArea(p[0], (int)p[1], (int)p[2], (int)p[3], (int)p[4]);
    return 0;
}

LRESULT CVelkMainFrame::OnAskEquipmentMsg(WPARAM wParam, LPARAM)
{
    // The low byte holds the equipment kind and the next byte the variant of the question: 0x0103
    // is kind 3 asked with variant 1. The answer 1 only says that the question was put, whatever
    // the user chose.
    WORD wKind = (WORD)(wParam & 0xFF);
    int nVariant = (int)((wParam >> 8) & 0xFF);
    int nAnswer;
    if (nVariant == 1) {
        bmsgSet(263191, 20, nullptr);
        nAnswer = bmsgDispMsgBox(1);
    } else {
        bmsgSet(263190, 20, "\n", nullptr);
        nAnswer = bmsgDispMsgBox(0);
    }
    if (nAnswer == IDYES) CQuonUtility::ChangeEquipment(wKind);
    return 1;
}

LRESULT CVelkMainFrame::OnOpenFileMsg(WPARAM wParam, LPARAM lParam)
{
    return (LRESULT)FileCtrlOpen((int)wParam, (const char*)lParam);
}

LRESULT CVelkMainFrame::OnOneFileStepMsg(WPARAM wParam, LPARAM lParam)
{
    const CString* p1 = reinterpret_cast<const CString*>(wParam);
    const CString* p2 = reinterpret_cast<const CString*>(lParam);
    if (!p1 || !p2) return 1;
    return FileCtrlOpenAndSaveAs(*p1, *p2);
}

LRESULT CVelkMainFrame::OnTemplateOpenMsg(WPARAM wParam, LPARAM lParam)
{
    return BCT_CManager::Instance()->OnOpenDocument(wParam, lParam);
}

LRESULT CVelkMainFrame::OnPauseMsg(WPARAM, LPARAM)
{
    // The flag is static and drops after the first pause that succeeds. It is cleared before the
    // second bmainPause, so a pause message dispatched during that call returns here; while
    // bmainPause answers 0, a later message tries again.
    if (!s_bPausePending) return 0;
    if (bmainPause()) {
        s_bPausePending = FALSE;
        bmainPause();
        m_byPausedByMsg = 1;
    }
    return 0;
}

LRESULT CVelkMainFrame::OnRunJobMsg(WPARAM, LPARAM)
{
    // the job runner drives the job through the file-control object
    BOP_CDravosinManager::Run();
    return 0;
}

LRESULT CVelkMainFrame::OnOleRequestMsg(WPARAM wParam, LPARAM lParam)
{
    CVelkOleState* pState = static_cast<CVelkOleState*>(BGB_sCSys.m_pOleState);
    if (!pState) return 1;
    return pState->OnOleItemRequest((int)wParam, (void*)lParam);
}

LRESULT CVelkMainFrame::OnZumRequestMsg(WPARAM wParam, LPARAM lParam)
{
    // Only request 3 is handled, with the drawing's id in the low word of lParam. A drawing that
    // no longer exists counts as done and gives 0, not 1.
    if (wParam != 3) return 1;
    WORD wZid = LOWORD(lParam);
    if (!bgbZidToPtr(wZid)) return 0;
    if (CVelkDoc* pDoc = CVelkDoc::FindByZumId(wZid)) pDoc->DeleteZumenItems();
    return 0;
}

LRESULT CVelkMainFrame::OnIgnoredMsg(WPARAM, LPARAM)
{
    return 1;
}

LRESULT CVelkMainFrame::OnRunCommandMsg(WPARAM wParam, LPARAM lParam)
{
    CString strLine;
    if (wParam == 0) {
        char szName[sizeof BGB_sCSys.m_szCmdName];
        lstrcpynA(szName, BGB_sCSys.m_szCmdName, sizeof szName);
        if (!szName[0]) return 1;
        strLine.Format("%c%s %d", 2, szName, BGB_sCSys.m_nCmdNumber);
    } else if (wParam == 2) {
        if (!lParam) return 0;
        strLine = (const char*)lParam;
    } else {
        return 0;
    }
    tagBMC_MainCtlInputParm parm = {};
    parm.dwKind = 1;
    // The structure holds only a pointer into strLine, so the string must stay alive and unchanged
    // until bmainControl returns.
    parm.pszCmd = strLine;
    return bmainControl(&parm) ? 0 : 1;
}

void CVelkMainFrame::OnSettingChange(UINT uFlags, LPCSTR lpszSection)
{
    if (CVelkPrintCtrl* pCtrl = static_cast<CVelkPrintCtrl*>(BGB_sCSys.m_pPrintCtrl)) pCtrl->RefreshPrinterDefaults();
    CMDIFrameWnd::OnSettingChange(uFlags, lpszSection);
}

LRESULT CVelkMainFrame::OnNotifyPreviewMsg(WPARAM wParam, LPARAM lParam)
{
    if ((wParam == 1014 || wParam == 1105) && BGB_sCSys.m_pPrintCtrl) CVelkPrintCtrl::DrawPreview(HIWORD(lParam));
    return 0;
}

// ---------------------------------------------------------------------------
// File control: the unattended open, print and one-file step

CDocument* CVelkMainFrame::FileCtrlOpen(int nMode, const char* pszPath)
{
    CVelkApp* pApp = VelkGetApp();
    if (!pApp || !pszPath) return nullptr;
    BOOL bSet = FALSE;
    // Batch mode covers just this one open, and only for mode 1. The flag is reset only when it
    // was set here, so other modes leave it alone.
    if (nMode == 1) {
        pApp->m_bBatchOpen = TRUE;
        bSet = TRUE;
    }
    CDocument* pDoc = pApp->OpenDocumentFile(pszPath);
    if (bSet) pApp->m_bBatchOpen = FALSE;
    return pDoc;
}

int CVelkMainFrame::FileCtrlOpenAndSaveAs(const CString& strPath1, const CString& strPath2)
{
    CVelkApp* pApp = VelkGetApp();
    if (!pApp) return 1;
    // the open mode goes back to 0 on every way out, an exception of the
    // open or the save included
    struct OpenMode {
        OpenMode() { BGB_sCSys.m_dwOpenMode = 1; }
        ~OpenMode() { BGB_sCSys.m_dwOpenMode = 0; }
    } mode;
    BOOL bSaved = FALSE;
    BGB_COpeLinkZumOpenErr guard(2);
    if (CDocument* pDoc = pApp->OpenDocumentFile(strPath1)) {
        // Only the lowest bit of the save's answer counts. The document is closed whether or not
        // it was saved, and the function returns 0 for saved and 1 for a failed open or save.
        bSaved = pDoc->OnSaveDocument(strPath2) & 1;
        pDoc->OnCloseDocument();
    }
    return bSaved ? 0 : 1;
}

int CVelkMainFrame::FileCtrlPrintFile(int nFlags, const char* pszPath)
{
    CVelkPrintAccess* pAccess = static_cast<CVelkPrintAccess*>(BGB_sCSys.m_pPrintAccess);
    CVelkApp* pApp = VelkGetApp();
    if (!pAccess || !pApp || !pszPath) return 0;
    // Remembers which drawings were open beforehand. MFC returns the existing document when the
    // path is already open, and that one must not be closed after printing.
    std::set<CDocument*> before;
    WORD ids[512];
    int n = bgbGetZumIds(ids, 512);
    for (int i = 0; i < n; ++i)
        if (CVelkDoc* p = CVelkDoc::FindByZumId(ids[i])) before.insert(p);
    // 0 means nothing was opened, 1 printed, 2 a job that didn't begin, failed or was aborted.
    int nResult = 0;
    {
        BGB_COpeLinkZumOpenErr guard(2);
        BGB_sCSys.m_dwOpenMode = 2;
        if (CDocument* pDoc = pApp->OpenDocumentFile(pszPath)) {
            BOOL bSetId = FALSE;
            CVelkDoc* pVelk = DYNAMIC_DOWNCAST(CVelkDoc, pDoc);
            // The print access is pointed at the drawing only when it isn't the current one;
            // bSetId makes both the failed and the finished path set the id back to 0.
            if (pVelk && pVelk->GetZumId() != BGB_sCSys.m_wCurZid) {
                pAccess->SetDrawingId(pVelk->GetZumId());
                bSetId = TRUE;
            }
            bool bBegun = true;
            // Bit 0 asks for a print job and bit 1 chooses its second argument: flags 1 give 8,
            // flags 3 give 1. Without bit 0 no job is begun here and printing goes straight on.
            if (nFlags & 1) bBegun = pAccess->BeginPrintJob(0, (nFlags & 2) ? 1 : 8) != nullptr;
            if (!bBegun) {
                if (bSetId) pAccess->SetDrawingId(0);
                nResult = 2;
            } else {
                BTM_CWorkingTimeMng::Instance()->BeginNotCommand(5);
                BOOL bPrinted = pAccess->PrintDrawing();
                BOOL bAbort = pAccess->IsUserAbort();
                BTM_CWorkingTimeMng::Instance()->EndNotCommand();
                if (bSetId) pAccess->SetDrawingId(0);
                // printed only when the print loop ended its document
                nResult = (!bPrinted || bAbort) ? 2 : 1;
            }
            if (!before.count(pDoc)) pDoc->OnCloseDocument();
        }
        BGB_sCSys.m_dwOpenMode = 0;
    }
    return nResult;
}

void CVelkFileCtrl::CloseDocuments(WORD wZid)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp) return;
    // The matching documents are collected first and closed afterwards, because closing one takes
    // it out of the template's list that the loop is walking. More than one document may carry the
    // id.
    std::vector<CVelkDoc*> docs;
    POSITION pos = pApp->GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = pApp->GetNextDocTemplate(pos);
        POSITION dpos = pTemplate->GetFirstDocPosition();
        while (dpos) {
            CVelkDoc* pDoc = DYNAMIC_DOWNCAST(CVelkDoc, pTemplate->GetNextDoc(dpos));
            if (pDoc && pDoc->GetZumId() == wZid) docs.push_back(pDoc);
        }
    }
    for (CVelkDoc* pDoc : docs) {
        // Clearing the flag marks the drawing as unchanged, so its unsaved edits are given up. The
        // pointer must not be used after OnCloseDocument, which normally deletes the document.
        pDoc->SetModifiedFlag(FALSE);
        pDoc->OnCloseDocument();
    }
}
