// CInPlaceFrame: construction, bars, shared menu, position, routing and
// the message map of the in-place frame.
#include "VelkIPFrame.h"
#include "VelkBase.h"
#include "VelkDoc.h"
#include "VelkMainFrm.h"
#include "VelkView.h"
#include "BFR_CFrameAccess.h"
#include "afx/afxcmn.h"
#include "afx/afxdock.h"
#include "afx/afxodlgs.h"
#include "NXBCOMMN/BDL_CDialog.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/bwnd.h"
#include "NXBOLE/BOL_CCntr.h"

// Keeps a drawing usable while it is edited inside a container: the bars and menus go into the
// container's frame, and position changes become rectangles of the BOL_CCntr object that is
// reached through the document. A popup leaves its handle in m_hLastPopup when it opens, and the
// enable, check and in-place messages then act on that handle. Help requests from keys, menus and
// help mode are each reduced to one context number before the help is opened.
static LDE_CSourceInfo s_srcInfo(__FILE__);

IMPLEMENT_DYNCREATE(CInPlaceFrame, COleIPFrameWnd)

BEGIN_MESSAGE_MAP(CInPlaceFrame, COleIPFrameWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_INITMENUPOPUP()
    ON_WM_SHOWWINDOW()
    ON_MESSAGE(WM_VQ_VIEWKEY, &CInPlaceFrame::OnViewKey)
    ON_MESSAGE(WM_COMMANDHELP, &CInPlaceFrame::OnCommandHelp)
    ON_MESSAGE(WM_VQ_ENABLEITEM, &CInPlaceFrame::OnEnableItemMsg)
    ON_MESSAGE(WM_VQ_CHECKITEM, &CInPlaceFrame::OnCheckItemMsg)
    ON_MESSAGE(WM_USER + 0x7C, &CInPlaceFrame::OnInPlaceEnableMsg)
    ON_COMMAND(57667, &CInPlaceFrame::OnHelpFinder)
    ON_COMMAND(35329, &CInPlaceFrame::OnHelpFinder)
    ON_COMMAND(57671, &CInPlaceFrame::OnHelpFinder)
    ON_COMMAND(57670, &CInPlaceFrame::OnHelp)
    ON_COMMAND(57669, &CInPlaceFrame::OnContextHelp)
    ON_COMMAND(35331, &CInPlaceFrame::OnContextHelp)
    ON_MESSAGE(WM_VQ_CANCEL, &CInPlaceFrame::OnCancelMsg)
END_MESSAGE_MAP()

namespace {

// Null both when no document is attached yet and when it is of another class, so callers need a
// single test.
CVelkDoc* DocOf(const CInPlaceFrame* f) { return DYNAMIC_DOWNCAST(CVelkDoc, f->m_pInPlaceDoc); }

// Follows the chain from document to drawing to the drawing's id; a missing document or drawing
// gives null, which callers take as nothing to update.
BOL_CCntr* CntrOf(const CInPlaceFrame* f)
{
    CVelkDoc* pDoc = DocOf(f);
    BGB_CZum* zum = pDoc ? pDoc->GetZum() : nullptr;
    return zum ? boleGetCCntr(zum->GetId()) : nullptr;
}

// The application's help with a context.
void RunHelp(DWORD ctx)
{
    BGB_CHelp& help = BGB_sCSys.m_help;
    help.SetHelpName(ctx);
    help.CheckMenu();
    if (CWinApp* pApp = AfxGetApp()) pApp->WinHelp(ctx, HELP_CONTEXT);
}

// Matches the whole title of a top-level window of any window class, not a part of it.
HWND FindTitled(const char* pszTitle) { return ::FindWindowA(nullptr, pszTitle); }

// Whether a shown top-level window owned by another has an empty title.
BOOL CALLBACK FindUntitled(HWND h, LPARAM l)
{
    if (::IsWindowVisible(h) && ::GetWindowTextLengthA(h) == 0 && ::GetWindow(h, GW_OWNER)) {
        *reinterpret_cast<bool*>(l) = true;
        // FALSE ends the enumeration at the first match, since the caller needs a yes or no and
        // not the window.
        return FALSE;
    }
    return TRUE;
}

bool HasUntitledTopWindow()
{
    bool found = false;
    ::EnumWindows(&FindUntitled, reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

CInPlaceFrame::CInPlaceFrame() = default;

// Takes back the main frame that OnCreateControlBars handed over, so that no pointer to the
// container's frame outlives this object.
CInPlaceFrame::~CInPlaceFrame() { bwndSetMainFrame(nullptr); }

int CInPlaceFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    if (COleIPFrameWnd::OnCreate(lpcs) == -1) return -1;
    if (!m_wndResizeBar.Create(this, WS_CHILD | WS_VISIBLE, AFX_IDW_RESIZE_BAR)) return -1;
    // A drop target needs an existing window, so it is registered after the base has created it.
    m_dropTarget.Register(this);
    return 0;
}

BOOL CInPlaceFrame::OnCreateControlBars(CFrameWnd* pWndFrame, CFrameWnd* pWndDoc)
{
    (void)pWndDoc;
    // The bars belong to the container's frame, so that frame stands as the main frame while the
    // drawing is active in place.
    bwndSetMainFrame(pWndFrame);
    return BFR_CFrameAccess::Get().OnCreateControlBars(pWndFrame, this);
}

BOOL CInPlaceFrame::DestroyWindow()
{
    // The bars sit in the container's frame and would not go with this window, so they are taken
    // down before it.
    BFR_CFrameAccess::Get().DestroyInPlaceBars();
    return COleIPFrameWnd::DestroyWindow();
}

BOOL CInPlaceFrame::BuildSharedMenu()
{
    BOOL ok = COleIPFrameWnd::BuildSharedMenu();
    CDocTemplate* pTemplate = m_pInPlaceDoc ? m_pInPlaceDoc->GetDocTemplate() : nullptr;
    // The menu is kept in the template and built when the field is empty. If building fails the
    // field stays null and the next activation tries again; the return value is the base's alone.
    if (pTemplate && !pTemplate->m_hMenuInPlaceServer) {
        pTemplate->m_hMenuInPlaceServer = BFR_CFrameAccess::Get().BuildServerMenu();
        if (pTemplate->m_hMenuInPlaceServer && pTemplate->m_hAccelInPlaceServer)
            BFR_CFrameAccess::SetMenuAccelText(pTemplate->m_hMenuInPlaceServer, pTemplate->m_hAccelInPlaceServer);
    }
    return ok;
}

void CInPlaceFrame::DestroySharedMenu()
{
    // The base releases the shared menu first, while the server menu merged into it still exists.
    COleIPFrameWnd::DestroySharedMenu();
    CDocTemplate* pTemplate = m_pInPlaceDoc ? m_pInPlaceDoc->GetDocTemplate() : nullptr;
    // A disabled frame, or one without a window, leaves the menu in the template for the next
    // BuildSharedMenu. After destroying, the field is nulled so that a new menu is built and the
    // dead handle is not reused.
    if (pTemplate && m_hWnd && IsWindowEnabled() && pTemplate->m_hMenuInPlaceServer) {
        ::DestroyMenu(pTemplate->m_hMenuInPlaceServer);
        pTemplate->m_hMenuInPlaceServer = nullptr;
    }
}

void CInPlaceFrame::OnRequestPositionChange(LPCRECT lpRect)
{
    COleIPFrameWnd::OnRequestPositionChange(lpRect);
    if (!lpRect) return;
    // The container object takes the size with its origin at zero: a position of
    // (100,50)-(500,350) becomes (0,0)-(400,300).
    const RECT r = {0, 0, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top};
    if (BOL_CCntr* pCntr = CntrOf(this)) {
        pCntr->SetItemRect(r);
        pCntr->SetResizeRect(r);
    }
    if (CVelkDoc* pDoc = DocOf(this)) pDoc->UpdateAllItems(nullptr, 0, nullptr, DVASPECT_CONTENT);
}

void CInPlaceFrame::GetMessageString(UINT nID, CString& rMessage) const
{
    if (BFR_CFrameAccess::Get().GetMessageString(nID, &rMessage)) return;
    COleIPFrameWnd::GetMessageString(nID, rMessage);
}

BOOL CInPlaceFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // CCmdTarget searches this frame's map and stops there, while CFrameWnd also offers the
    // command to the active view and the application.
    if (VelkIsFrameOwnCommand(nID)) return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---------------------------------------------------------------------------
// Messages

void CInPlaceFrame::OnSize(UINT nType, int cx, int cy)
{
    COleIPFrameWnd::OnSize(nType, cx, cy);
    BOL_CCntr* pCntr = CntrOf(this);
    CVelkDoc* pDoc = DocOf(this);
    // With the open verb the container's rectangles are left alone, as they are when the document
    // or its container object is missing.
    if (!pCntr || !pDoc || pCntr->IsOpenVerb()) return;
    RECT pos;
    pDoc->GetItemPosition(&pos);
    pCntr->SetInitialRect(pos, 0);
    pCntr->SetActivationRect(pos);
}

void CInPlaceFrame::OnDestroy()
{
    VelkRunFiltered([&] {
        COleIPFrameWnd::OnDestroy();
        return TRUE;
    });
}

void CInPlaceFrame::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    HMENU hMenu = pPopupMenu ? pPopupMenu->GetSafeHmenu() : nullptr;
    // Stored before the base runs, so that item messages arriving during the update already find
    // this popup. A system menu is stored as well but gets no command messages below.
    m_hLastPopup = hMenu;
    COleIPFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    if (!hMenu || bSysMenu) return;
    BFR_CFrameAccess& fa = BFR_CFrameAccess::Get();
    // The count is read again on each pass, so a handler that changes the menu cannot make the
    // loop run past its end.
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
        const UINT id = ::GetMenuItemID(hMenu, i);
        // Separators have the id 0 and submenus report -1; neither is a command.
        if (id != 0 && id != (UINT)-1) fa.SendCommandMessages(this, id);
    }
}

// Passes the message straight to the window procedure and so goes around the base frame's own
// handling.
void CInPlaceFrame::OnShowWindow(BOOL, UINT) { Default(); }

LRESULT CInPlaceFrame::OnViewKey(WPARAM wParam, LPARAM lParam)
{
    HWND hTarget = ::GetFocus();
    CWnd* pFocus = hTarget ? CWnd::FromHandlePermanent(hTarget) : nullptr;
    // A key pressed in a view, or with no focus, goes to the command edit; a focused window of
    // another kind keeps it.
    if (!hTarget || (pFocus && pFocus->IsKindOf(RUNTIME_CLASS(CView))))
        hTarget = BFR_CFrameAccess::Get().GetCommandEdit();
    if (!hTarget) return 1;
    // A zero wParam carries no key and just moves the focus to the target.
    if (wParam)
        ::PostMessageA(hTarget, WM_KEYDOWN, wParam, lParam);
    else
        ::SetFocus(hTarget);
    return 1;
}

LRESULT CInPlaceFrame::OnCommandHelp(WPARAM, LPARAM lParam)
{
    DWORD ctx = (DWORD)lParam;
    // Without a given context the tracked menu item or the frame's help id is used. Item 57670
    // (0xE146) under the pointer gives 0x1E146.
    if (ctx == 0) ctx = m_bMenuTracking ? 0x10000 + m_dwMenuTracked : 0x20000 + m_nIDHelp;
    RunHelp(ctx);
    return TRUE;
}

BOOL CInPlaceFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (VelkAnswerToolTip(reinterpret_cast<NMHDR*>(lParam), pResult)) return TRUE;
    return COleIPFrameWnd::OnNotify(wParam, lParam, pResult);
}

LRESULT CInPlaceFrame::OnEnableItemMsg(WPARAM, LPARAM lParam)
{
    // Works on the popup opened last; the check message below differs in the message constant
    // alone.
    return VelkUpdatePopupItem(m_hLastPopup, WM_VQ_ENABLEITEM, (UINT)lParam);
}

LRESULT CInPlaceFrame::OnCheckItemMsg(WPARAM, LPARAM lParam)
{
    return VelkUpdatePopupItem(m_hLastPopup, WM_VQ_CHECKITEM, (UINT)lParam);
}

LRESULT CInPlaceFrame::OnInPlaceEnableMsg(WPARAM, LPARAM lParam)
{
    // The popup may have been destroyed since it was stored, so the handle is tested before use.
    if (!m_hLastPopup || !::IsMenu(m_hLastPopup)) return 0;
    const UINT nID = (UINT)lParam;
    // The item is greyed but never enabled here, so a state set by an earlier message stays.
    if (!BFR_CFrameAccess::Get().IsInPlaceEnable(nID)) ::EnableMenuItem(m_hLastPopup, nID, MF_BYCOMMAND | MF_GRAYED);
    return 1;
}

// Calls the command routing directly instead of sending WM_COMMAND, and answers whether a handler
// took the command.
LRESULT CInPlaceFrame::OnCancelMsg(WPARAM, LPARAM) { return OnCmdMsg(35593, 0, nullptr, nullptr); }

void CInPlaceFrame::OnHelpFinder()
{
    if (CWinApp* pApp = AfxGetApp()) pApp->OnHelpFinder();
}

void CInPlaceFrame::OnHelp()
{
    BGB_CHelp& help = BGB_sCSys.m_help;
    CWinApp* pApp = AfxGetApp();
    // The cases run from the most specific to the general one: a prompt's context, then the active
    // dialog, then windows known by their title, and last the help id of the dialog.
    if (pApp && pApp->m_dwPromptContext) {
        if (pApp->m_dwPromptContext == 0x3F107) return;
        help.CheckMenu();
        pApp->WinHelp(pApp->m_dwPromptContext, HELP_CONTEXT);
        return;
    }
    CWnd* pActive = CWnd::FromHandlePermanent(::GetActiveWindow());
    if (pActive && (pActive->IsKindOf(RUNTIME_CLASS(COleInsertDialog)))) return;
    if (pActive && pActive->IsKindOf(RUNTIME_CLASS(COlePasteSpecialDialog))) {
        help.OnHelp(21);
        return;
    }
    // Such a window has no topic of its own, so help stays silent rather than open an unrelated
    // page.
    if (HasUntitledTopWindow()) return;
    if (FindTitled("ｳｨﾝﾄﾞｳの選択")) {
        help.OnHelp(22);
        return;
    }
    for (const char* t : {"プリンタの接続", "ネットワーク ドライブの接続", "未保存シートの復元"})
        if (FindTitled(t)) return;
    // A dialog outside the BDL_CDialog family has no m_nIDHelp to read, so a fixed help name
    // stands in for it.
    if (pActive && pActive != this && pActive->IsKindOf(RUNTIME_CLASS(CDialog)) &&
        !pActive->IsKindOf(RUNTIME_CLASS(BDL_CDialog))) {
        help.SetHelpName(1);
        help.OnHelp(0);
        return;
    }
    BDL_CDialog* pBase = pActive ? DYNAMIC_DOWNCAST(BDL_CDialog, pActive) : nullptr;
    help.OnHelp(pBase ? pBase->m_nIDHelp : 0);
}

DWORD CInPlaceFrame::HelpModeContext() { return VelkHelpModeContext(this, "CInPlaceFrame::HelpModeContext"); }

void CInPlaceFrame::OnContextHelp()
{
    // m_bHelpMode is set while HelpModeContext runs, so a second command in that time returns
    // here.
    if (m_bHelpMode || !m_hWnd) return;
    // the container's frames enter help mode first
    LPOLEINPLACEUIWINDOW frames[2] = {m_lpFrame, m_lpDocFrame};
    int entered = 0;
    for (LPOLEINPLACEUIWINDOW p : frames) {
        if (!p) continue;
        if (FAILED(p->ContextSensitiveHelp(TRUE))) {
            // If one frame refuses, those already switched are taken out again, so the container
            // is not left half in help mode.
            for (int i = 0; i < entered; ++i) frames[i]->ContextSensitiveHelp(FALSE);
            return;
        }
        ++entered;
    }
    m_bHelpMode = TRUE;
    SetMessageText(0xE002);
    const DWORD ctx = HelpModeContext();
    m_bHelpMode = FALSE;
    SetMessageText(AFX_IDS_IDLEMESSAGE);
    // The value -1 asks for the help finder, which this frame's map ties to 57671, and 0 opens no
    // help.
    if (ctx == (DWORD)-1) {
        SendMessage(WM_COMMAND, 57671, 0);
    } else if (ctx != 0) {
        DWORD c = ctx;
        // All contexts of a known toolbar share one page: 0x50005 becomes 0x50001 if FindToolBar
        // knows 5.
        if (c >= 0x50001 && c < 0x5E800 && BFR_CFrameAccess::Get().FindToolBar(LOWORD(c), TRUE)) c = 0x50001;
        RunHelp(c);
    }
    PostMessage(WM_KICKIDLE, 0, 0);
    for (LPOLEINPLACEUIWINDOW p : frames)
        if (p) p->ContextSensitiveHelp(FALSE);
}
