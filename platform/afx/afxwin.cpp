// CWnd: handle maps, creation through the thread's CBT hook, the window
// procedure of the framework, message dispatch and the window wrappers;
// CMenu, CDC and CScrollBar.
#include "afx/afxwin.h"
#include "afx/afxtest.h"
#include "afx/afxole.h"
#include "BRENORST/ltrace.h"
#include <atomic>
#include <string>
#include <map>
#include <mutex>
#include <exception>
#include <cstdio>

namespace {

// Permanent objects: one map for the process (windows may be reached from
// any thread); temporary objects: per thread.
std::mutex g_mapLock;
// A static inside a function exists from its first use, so objects built during program start can
// already register. Callers must hold g_mapLock while they use the map.
std::map<HWND, CWnd*>& PermanentWnds()
{
    static std::map<HWND, CWnd*> m;
    return m;
}
std::map<HMENU, CMenu*>& PermanentMenus()
{
    static std::map<HMENU, CMenu*> m;
    return m;
}
// Wrappers for handles that have no object of their own. They are made on demand by the FromHandle
// functions and live until DeleteTempMap, so such a pointer must not be kept for later.
thread_local std::map<HWND, CWnd*>* t_tempWnds;
thread_local std::map<HMENU, CMenu*>* t_tempMenus;
thread_local std::map<HDC, CDC*>* t_tempDCs;
// Nesting depth of AfxLockTempMaps on this thread; above 0 the temporary objects stay alive.
thread_local int t_tempLock;

// The object waiting for the next window this thread creates; CbtHook takes it and clears it.
thread_local CWnd* t_pWndInit;
thread_local HHOOK t_hCbtHook;
// The message being handled. Default() and GetCurrentMessage read it, and CallWndProc restores it
// after nested messages.
thread_local MSG t_lastSentMsg;
// An exception thrown in a message handler, parked because it must not unwind through the window
// system's frames.
thread_local std::exception_ptr t_pending;

// Runs before the new window gets its first message, so the object is attached in time to see all
// of them, WM_NCCREATE included.
LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && t_pWndInit) {
        CWnd* pWnd = t_pWndInit;
        // Cleared first, so that windows created while this one is being set up, such as its
        // children, are not attached to the same object.
        t_pWndInit = nullptr;
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        pWnd->Attach(hWnd);
        WNDPROC old = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc)));
        // The former procedure is kept for DefWindowProc to call. If it is AfxWndProc already it
        // is not stored, since calling it from there would recurse without end.
        if (old != &CWnd::AfxWndProc)
            pWnd->m_pfnSuper = old;
    }
    return ::CallNextHookEx(t_hCbtHook, code, wParam, lParam);
}

// One hook per thread is installed on first use and then serves all later creations; it does
// nothing while no object waits.
void HookWindowCreate(CWnd* pWnd)
{
    if (!t_hCbtHook)
        t_hCbtHook = ::SetWindowsHookExA(WH_CBT, CbtHook, nullptr, ::GetCurrentThreadId());
    t_pWndInit = pWnd;
}

CWnd* AFXAPI HookWndFromHandle(HWND h) { return CWnd::FromHandle(h); }
HWND AFXAPI HookWndHandle(const CWnd* p) { return p ? p->m_hWnd : nullptr; }
CDC* AFXAPI HookDCFromHandle(HDC h) { return CDC::FromHandle(h); }
CMenu* AFXAPI HookMenuFromHandle(HMENU h) { return CMenu::FromHandle(h); }
HMENU AFXAPI HookMenuHandle(const CMenu* p) { return p ? p->m_hMenu : nullptr; }

// Fills a table of function pointers during static initialization, so that code which knows only
// the table can turn handles into objects and back.
struct HookInstaller {
    HookInstaller()
    {
        afxWindowHooks.pfnWndFromHandle = &HookWndFromHandle;
        afxWindowHooks.pfnWndHandle = &HookWndHandle;
        afxWindowHooks.pfnDCFromHandle = &HookDCFromHandle;
        afxWindowHooks.pfnMenuFromHandle = &HookMenuFromHandle;
        afxWindowHooks.pfnMenuHandle = &HookMenuHandle;
    }
} g_hookInstaller;

// Objects being created (WM_NCDESTROY during a failed creation leaves the
// object to the creator, who learns of the failure from the answer).
thread_local std::vector<CWnd*>* t_inCreate;
// Asked by OnNcDestroy, to decide whether the object may be given up.
bool IsInCreate(CWnd* p)
{
    if (!t_inCreate)
        return false;
    for (CWnd* q : *t_inCreate)
        if (q == p)
            return true;
    return false;
}
// Enters the object for the length of a creation and takes out one entry again even if an
// exception leaves the scope.
struct CreateScope {
    CWnd* p;
    explicit CreateScope(CWnd* w) : p(w)
    {
        if (!t_inCreate)
            t_inCreate = new std::vector<CWnd*>;
        t_inCreate->push_back(w);
    }
    ~CreateScope()
    {
        for (auto it = t_inCreate->begin(); it != t_inCreate->end(); ++it)
            if (*it == p) { t_inCreate->erase(it); break; }
    }
};

} // namespace

void AfxHookNextWindow(CWnd* pWnd) { HookWindowCreate(pWnd); }
// The same entry as CreateScope, for creators whose call does not fit into one scope. AfxEndCreate
// must follow on the same thread, because the list belongs to the thread.
void AfxBeginCreate(CWnd* pWnd)
{
    if (!t_inCreate)
        t_inCreate = new std::vector<CWnd*>;
    t_inCreate->push_back(pWnd);
}
void AfxEndCreate(CWnd* pWnd)
{
    for (auto it = t_inCreate->begin(); it != t_inCreate->end(); ++it)
        if (*it == pWnd) { t_inCreate->erase(it); break; }
}
// Matters when no window came into being; after a normal creation the hook has already cleared the
// pointer. A different waiting object is left alone.
void AfxUnhookNextWindow(CWnd* pWnd)
{
    if (t_pWndInit == pWnd)
        t_pWndInit = nullptr;
}

WNDPROC AFXAPI AfxGetAfxWndProc() { return &CWnd::AfxWndProc; }

void AFXAPI AfxRethrowPendingException()
{
    if (t_pending) {
        // The slot is emptied before throwing, so the exception is raised once and a later one
        // finds room.
        std::exception_ptr e = t_pending;
        t_pending = nullptr;
        std::rethrow_exception(e);
    }
}

void AFXAPI AfxKeepPendingException(std::exception_ptr e)
{
    // The first exception wins; later ones are dropped until it has been rethrown.
    if (!t_pending)
        t_pending = e;
}

HCURSOR AFXAPI AfxGetArrowCursor()
{
    static const HCURSOR s_hArrow = ::LoadCursor(nullptr, IDC_ARROW);
    return s_hArrow;
}

// The name is built from the arguments, so equal arguments share one window class and different
// ones cannot collide. The pointer returned stays valid, since entries of the map are not removed
// and do not move. Null means that registration failed.
LPCSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    static std::mutex lock;
    static std::map<std::string, std::string> names;
    char name[96];
    std::snprintf(name, sizeof name, "Afx:%p:%x:%p:%p:%p", (void*)AfxGetInstanceHandle(), nClassStyle,
                  (void*)hCursor, (void*)hbrBackground, (void*)hIcon);
    // Held over lookup and registration together, so two threads asking for the same class do not
    // both register it.
    std::lock_guard<std::mutex> g(lock);
    auto it = names.find(name);
    if (it != names.end())
        return it->second.c_str();
    WNDCLASSA wc = {};
    HINSTANCE hInst = AfxGetInstanceHandle();
    // The class may have been registered already without being in this map; it is then used as it
    // is.
    if (!::GetClassInfoA(hInst, name, &wc)) {
        wc = {};
        wc.style = nClassStyle;
        // The class itself knows nothing of the framework: CbtHook replaces the procedure in each
        // window and keeps this one as the fallback.
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = hInst;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.hIcon = hIcon;
        wc.lpszClassName = name;
        if (!::RegisterClassA(&wc))
            return nullptr;
    }
    return names.emplace(name, name).first->second.c_str();
}

// ---------------------------------------------------------------------------
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CWnd::CWnd() : m_hWnd(nullptr), m_pfnSuper(nullptr), m_pDropTarget(nullptr) {}

// Only the permanent object destroys the window; a wrapper that merely points to it does not.
// Virtual calls made from here reach CWnd itself, so a class that wants its own handlers to see
// the destruction must destroy the window in its own destructor.
CWnd::~CWnd()
{
    if (m_hWnd) {
        if (FromHandlePermanent(m_hWnd) == this)
            ::DestroyWindow(m_hWnd);
        // Normally OnNcDestroy has already cleared the handle. This covers the cases where it has
        // not, so the map keeps no pointer to a dead object.
        if (m_hWnd)
            Detach();
    }
}

// Finds objects attached from any thread. The lock covers the lookup only; it does not keep the
// object alive after the return.
CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    std::lock_guard<std::mutex> g(g_mapLock);
    auto& m = PermanentWnds();
    auto it = m.find(hWnd);
    return it == m.end() ? nullptr : it->second;
}

// For a non-null handle this gives an object in every case: the permanent one, a temporary one
// made earlier on this thread, or a new one. Temporary objects are plain CWnd, whatever the window
// is.
CWnd* PASCAL CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    if (CWnd* p = FromHandlePermanent(hWnd))
        return p;
    if (!t_tempWnds)
        t_tempWnds = new std::map<HWND, CWnd*>;
    auto it = t_tempWnds->find(hWnd);
    if (it != t_tempWnds->end())
        return it->second;
    CWnd* p = new CWnd;
    // The handle is set directly and not through Attach, which would make the object permanent.
    p->m_hWnd = hWnd;
    (*t_tempWnds)[hWnd] = p;
    return p;
}

void PASCAL CWnd::DeleteTempMap()
{
    if (!t_tempWnds || t_tempLock > 0)
        return;
    auto* m = t_tempWnds;
    // The map is taken out of its slot first, so a FromHandle call during the deletions starts a
    // new map and does not alter the one being walked.
    t_tempWnds = nullptr;
    for (auto& kv : *m) {
        // With a null handle the destructor leaves the window alone.
        kv.second->m_hWnd = nullptr;
        delete kv.second;
    }
    delete m;
}

void AFXAPI AfxLockTempMaps() { ++t_tempLock; }
// Only the unlock that brings the count to 0 clears the maps and answers TRUE. The count is
// already 0 by then, as the DeleteTempMap functions refuse to work under a lock.
BOOL AFXAPI AfxUnlockTempMaps()
{
    if (t_tempLock > 0 && --t_tempLock == 0) {
        CWnd::DeleteTempMap();
        CMenu::DeleteTempMap();
        CDC::DeleteTempMap();
        return TRUE;
    }
    return FALSE;
}

// Makes this the permanent object of the window, replacing any earlier entry. The window procedure
// is untouched; SubclassWindow and CbtHook change it as well.
BOOL CWnd::Attach(HWND hWndNew)
{
    if (!hWndNew)
        return FALSE;
    m_hWnd = hWndNew;
    std::lock_guard<std::mutex> g(g_mapLock);
    PermanentWnds()[hWndNew] = this;
    return TRUE;
}

// Gives up the handle without destroying the window. The entry is erased only if it is this
// object's, so a temporary wrapper cannot remove the permanent one.
HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    if (h) {
        std::lock_guard<std::mutex> g(g_mapLock);
        auto& m = PermanentWnds();
        auto it = m.find(h);
        if (it != m.end() && it->second == this)
            m.erase(it);
    }
    m_hWnd = nullptr;
    return h;
}

// The object is attached before the procedure is replaced, so that the first message to arrive
// through AfxWndProc finds it.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    WNDPROC old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc)));
    if (old != &CWnd::AfxWndProc)
        m_pfnSuper = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND h = ::GetDlgItem(pParent->GetSafeHwnd(), nID);
    return h ? SubclassWindow(h) : FALSE;
}

// Reverses SubclassWindow in the opposite order: the old procedure goes back in while the handle
// is still known, then the object lets go.
HWND CWnd::UnsubclassWindow()
{
    if (m_pfnSuper)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

// Called before the window exists, and may change any field of cs. A class is supplied only when
// none was named; it includes CS_DBLCLKS, without which a window gets no double-click messages.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, AfxGetArrowCursor(),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return TRUE;
}

// The arguments travel through cs, and creation reads them back from there, so changes made in
// PreCreateWindow take effect. FALSE from it stops the creation.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam)
{
    CREATESTRUCTA cs = {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs))
        return FALSE;
    HWND hWnd = AfxCallSystem([&] {
        // While this scope lasts, a WM_NCDESTROY from a failed creation does not call
        // PostNcDestroy, which could delete the object under its creator.
        CreateScope scope(this);
        HookWindowCreate(this);
        HWND h = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                   cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
        // The hook did not run, for instance because the class name is unknown. The pointer must
        // not wait for somebody else's window.
        if (t_pWndInit == this)
            t_pWndInit = nullptr;
        return h;
    });
    return hWnd != nullptr;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // For a child window the menu parameter carries the control id.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd->GetSafeHwnd(),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID,
                    pContext);
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    // Handle and ownership are read beforehand, because the object may delete itself during the
    // call and must not be touched afterwards. A temporary wrapper gets no WM_NCDESTROY of its
    // own, so its handle is cleared by hand.
    HWND h = m_hWnd;
    bool permanent = FromHandlePermanent(h) == this;
    return AfxCallSystem([&] {
        BOOL ok = ::DestroyWindow(h);
        // `this` may be gone now (PostNcDestroy).
        if (!permanent)
            m_hWnd = nullptr;
        return ok;
    });
}

// ---------------------------------------------------------------------------
// The window procedure.
static LRESULT CallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handlers send messages that come back here before they return. Saving and restoring gives
    // the outer handler its own message again, so a later Default() passes on the right one. After
    // WindowProc only local and thread data are used, since the object may be gone.
    MSG saved = t_lastSentMsg;
    t_lastSentMsg.hwnd = hWnd;
    t_lastSentMsg.message = message;
    t_lastSentMsg.wParam = wParam;
    t_lastSentMsg.lParam = lParam;
    LRESULT lResult = 0;
    try {
        lResult = pWnd->WindowProc(message, wParam, lParam);
    } catch (CException* e) {
        // Framework exceptions end here: the thread decides on the answer and the exception is
        // then deleted. Without a thread object, WM_CREATE answers -1, which makes the creation
        // fail.
        CWinThread* pThread = AfxGetThread();
        MSG msg = t_lastSentMsg;
        lResult = pThread ? pThread->ProcessWndProcException(e, &msg) : 0;
        e->Delete();
        if (!pThread && message == WM_CREATE)
            lResult = -1;
    } catch (...) {
        // Other exceptions are kept for AfxRethrowPendingException. The answers for the creation
        // messages are those that mean failure, so a window is not finished after its handler
        // threw.
        AfxKeepPendingException(std::current_exception());
        if (message == WM_CREATE)
            lResult = -1;
        else if (message == WM_NCCREATE || message == WM_INITDIALOG)
            lResult = 0;
    }
    t_lastSentMsg = saved;
    return lResult;
}

LRESULT CALLBACK CWnd::AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Lets a caller find out whether a window uses this procedure.
    if (message == WM_QUERYAFXWNDPROC)
        return 1;
    CWnd* pWnd = FromHandlePermanent(hWnd);
    // A window whose object has been detached keeps working with the system's default handling.
    if (!pWnd)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    return CallWndProc(pWnd, hWnd, message, wParam, lParam);
}

// Delivers a message to an object directly, without the window system, yet with the same exception
// and current-message handling as a real one.
LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWndProc(pWnd, hWnd, message, wParam, lParam);
}

// Meaningful only while a message is being handled; it points to the thread's single slot, not to
// a copy.
const MSG* PASCAL CWnd::GetCurrentMessage() { return &t_lastSentMsg; }

// Passes on the message as it arrived. Arguments that a handler changed are not used; to pass
// other values, call DefWindowProc.
LRESULT CWnd::Default()
{
    const MSG& m = t_lastSentMsg;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

// Goes to the procedure the window had before it was attached, which is what keeps buttons, lists
// and tool bars working. Without one, the system's default applies.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// TRUE means handled, with the answer in *pResult; FALSE sends the message on to DefWindowProc.
// Commands and notifications take their own routes and are not looked up in the message map here.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND) {
        if (OnCommand(wParam, lParam)) {
            *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        LRESULT lResult = 0;
        if (pNMHDR && pNMHDR->hwndFrom && OnNotify(wParam, lParam, &lResult)) {
            *pResult = lResult;
            return TRUE;
        }
        return FALSE;
    }
    // Other messages need an entry in the map of the object's class.
    const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(GetMessageMap(), message);
    if (!e)
        return FALSE;
    return DispatchMapEntry(e, message, wParam, lParam, pResult);
}

BOOL CWnd::DispatchMapEntry(const AFX_MSGMAP_ENTRY* pEntry, UINT message, WPARAM wParam,
                            LPARAM lParam, LRESULT* pResult)
{
    return AfxDispatchMsg(this, pEntry, message, wParam, lParam, pResult);
}

namespace {
// Asks the update handlers whether a command is enabled, touching nothing.
class CTestCmdUI : public CCmdUI
{
public:
    // Starts as TRUE, so a command for which no update handler speaks up counts as enabled.
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL bOn) override { m_bEnabled = bOn; m_bEnableChanged = TRUE; }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCSTR) override {}
};
} // namespace

// The low word of wParam is the id and the high word the notification code. A null lParam means a
// menu or an accelerator; otherwise it is the control that sent the message.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (!hWndCtrl) {
        if (nID == 0)
            return FALSE;
        // A command whose item became disabled since it was shown does
        // not run.
        CTestCmdUI state;
        state.m_nID = nID;
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
        // TRUE reports the command as handled, so it ends here and nothing else acts on it.
        if (!state.m_bEnabled)
            return TRUE;
        // The high word only tells menu from accelerator in this case; the handlers are looked up
        // under one common code.
        nCode = CN_COMMAND;
    } else {
        LRESULT r;
        // The control's own object is asked first; only if it declines does the parent's command
        // route get the notification.
        if (CWnd* pChild = FromHandlePermanent(hWndCtrl))
            if (pChild->OnChildNotify(WM_COMMAND, wParam, lParam, &r))
                return TRUE;
        if (nID == 0)
            return FALSE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

// The same order as for commands: first the object of the sending control, then the command route
// with the notification wrapped in AFX_NOTIFY, through which a handler returns its result.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    if (CWnd* pChild = FromHandlePermanent(pNMHDR->hwndFrom))
        if (pChild->OnChildNotify(WM_NOTIFY, 0, lParam, pResult))
            return TRUE;
    AFX_NOTIFY notify;
    notify.pResult = pResult;
    notify.pNMHDR = pNMHDR;
    // A tool tip of a window names the window, not its id: the id of that
    // window is the command id.
    UINT nID = static_cast<UINT>(pNMHDR->idFrom);
    if (pNMHDR->code == TTN_NEEDTEXTA &&
        (reinterpret_cast<NMTTDISPINFOA*>(pNMHDR)->uFlags & TTF_IDISHWND))
        nID = static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(pNMHDR->idFrom)));
    else if (pNMHDR->code == TTN_NEEDTEXTW &&
             (reinterpret_cast<NMTTDISPINFOW*>(pNMHDR)->uFlags & TTF_IDISHWND))
        nID = static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(pNMHDR->idFrom)));
    // WM_NOTIFY in the high word sets these apart from the codes of WM_COMMAND; just the low 16
    // bits of the notification code are kept.
    return OnCmdMsg(nID, MAKELONG(pNMHDR->code, WM_NOTIFY), &notify, nullptr);
}

// A notification the parent received goes to the control's own map
// first (reflection); TRUE when the control handled it.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT r = 0;
    BOOL handled = AfxReflectChildNotify(this, message, wParam, lParam, &r);
    // The caller's result is written only when the control handled the message, and pResult may be
    // null.
    if (handled && pResult)
        *pResult = r;
    return handled;
}

// The current message handed to the permanent object of a child window.
static BOOL ReflectCurrentTo(HWND hWndChild, LRESULT* pResult)
{
    // A temporary wrapper has no handlers of its own, so only permanent objects are asked. Valid
    // only inside a handler, because the message is taken from the current one.
    CWnd* pChild = CWnd::FromHandlePermanent(hWndChild);
    if (!pChild)
        return FALSE;
    const MSG* m = CWnd::GetCurrentMessage();
    return pChild->SendChildNotifyLastMsg(m->message, m->wParam, m->lParam, pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return OnChildNotify(message, wParam, lParam, pResult);
}

// The windows that carry a tool-tip window of EnableToolTips (property
// "AfxToolTipWindow"). A window property is kept by the window system, so
// asking after one costs a call into it: a window's destruction only asks
// while some window carries one.
static std::atomic<long> s_nToolTipProps{0};
static const char kToolTipProp[] = "AfxToolTipWindow";

static void RemoveToolTipProp(HWND hWnd)
{
    // The count drops only when a property was really removed, so it matches the windows that
    // carry one.
    if (s_nToolTipProps.load() > 0 && ::RemovePropA(hWnd, kToolTipProp))
        --s_nToolTipProps;
}

// May be called repeatedly: enabling twice keeps the first tip, and disabling without one does
// nothing.
BOOL CWnd::EnableToolTips(BOOL bEnable)
{
    HWND hTip = static_cast<HWND>(::GetPropA(m_hWnd, kToolTipProp));
    if (!bEnable) {
        if (hTip) {
            // The property goes first, so no one can find the handle of a destroyed tip through
            // it.
            RemoveToolTipProp(m_hWnd);
            ::DestroyWindow(hTip);
        }
        return TRUE;
    }
    if (hTip)
        return TRUE;
    // A popup created with this window as its parent is owned by it and is destroyed along with
    // it.
    hTip = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                             AfxGetInstanceHandle(), nullptr);
    if (!hTip)
        return FALSE;
    // The window itself is the tool; its text is asked for (TTN_NEEDTEXT).
    TOOLINFOA ti = {};
    // The shorter size is accepted by older and newer versions of the common controls; older ones
    // refuse the full structure.
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
    // TTF_SUBCLASS lets the tip watch the mouse by itself. TTF_IDISHWND says that uId is a window,
    // which OnNotify translates back into a command id.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = m_hWnd;
    ti.uId = reinterpret_cast<UINT_PTR>(m_hWnd);
    ti.lpszText = LPSTR_TEXTCALLBACKA;
    ::SendMessageA(hTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    if (::SetPropA(m_hWnd, kToolTipProp, hTip))
        ++s_nToolTipProps;
    return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }
// The last call an object gets for its window. A class whose objects live on the heap may delete
// itself here, so callers must not touch the object afterwards.
void CWnd::PostNcDestroy() {}
// Ends in PostNcDestroy on either path: through OnNcDestroy when there is a window, directly when
// there is none.
void CWnd::OnFinalRelease()
{
    if (m_hWnd)
        DestroyWindow();
    else
        PostNcDestroy();
}

// The last message of a window: the thread forgets it, its property and drop target are removed,
// the old procedure gets the message, and then the object lets go of the handle. The order
// matters, since each step still needs what the next one takes away.
void CWnd::OnNcDestroy()
{
    if (CWinThread* pThread = AfxGetThread()) {
        if (pThread->m_pMainWnd == this) {
            // The thread ends with its main window (the application's
            // only while no object of it is lent to another program).
            if (pThread != AfxGetApp() || AfxOleCanExitApp())
                ::PostQuitMessage(0);
            pThread->m_pMainWnd = nullptr;
        }
        if (pThread->m_pActiveWnd == this)
            pThread->m_pActiveWnd = nullptr;
    }
    RemoveToolTipProp(m_hWnd);
    if (m_pDropTarget)
        m_pDropTarget->Revoke();
    // Must precede Detach, because it uses both the handle and the saved procedure.
    Default();
    // Kept in a local, since Detach clears the member and the procedure still has to be put back.
    HWND h = m_hWnd;
    WNDPROC cur = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(h, GWLP_WNDPROC));
    Detach();
    // Put back only if the framework's procedure is still in front. If somebody subclassed the
    // window later, replacing the procedure would cut that code off.
    if (cur == &CWnd::AfxWndProc && m_pfnSuper)
        ::SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    if (IsInCreate(this))
        return;  // a failed creation: the creator keeps the object
    // Last, as the object may no longer exist after it.
    PostNcDestroy();
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return AfxSendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

// Visits each child and then, with bDeep, the children of that child. The next sibling is looked
// up after the message, so a handler that destroys its own window ends the walk over the rest.
static void SendToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                              BOOL bOnlyPerm)
{
    for (HWND hChild = ::GetTopWindow(hWnd); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        if (bOnlyPerm) {
            // The object is called directly. A child without a permanent object gets nothing, but
            // with bDeep its own children are still visited.
            if (CWnd* p = CWnd::FromHandlePermanent(hChild))
                AfxCallWndProc(p, hChild, message, wParam, lParam);
        } else {
            ::SendMessageA(hChild, message, wParam, lParam);
        }
        // no look ahead for children: the child's own walk ends at once
        // when it has none, and every look at the window tree is a call
        // into the window system
        if (bDeep)
            SendToDescendants(hChild, message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                    BOOL bOnlyPerm)
{
    AfxCallSystem([&] { SendToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm); });
}

// ---------------------------------------------------------------------------
// Wrappers.
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }

// Bits are removed first and then added, so a bit named in both ends up set. An unchanged style
// answers FALSE and skips the redraw. nFlags are extra SetWindowPos flags such as
// SWP_FRAMECHANGED, which a change of border or caption needs to show.
static BOOL ModifyStyleOf(HWND hWnd, int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = static_cast<DWORD>(::GetWindowLongA(hWnd, nIndex));
    DWORD dwNew = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNew)
        return FALSE;
    ::SetWindowLongA(hWnd, nIndex, static_cast<LONG>(dwNew));
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) { return ModifyStyleOf(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags); }
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) { return ModifyStyleOf(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
// Answers the previous id.
int CWnd::SetDlgCtrlID(int nID) { return static_cast<int>(::SetWindowLongPtrA(m_hWnd, GWLP_ID, nID)); }
BOOL CWnd::ShowWindow(int nCmdShow) { return AfxCallSystem([&] { return ::ShowWindow(m_hWnd, nCmdShow); }); }
void CWnd::UpdateWindow() { AfxCallSystem([&] { return ::UpdateWindow(m_hWnd); }); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return AfxCallSystem([&] { return ::EnableWindow(m_hWnd, bEnable); }); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
BOOL CWnd::IsChild(const CWnd* pWnd) const { return ::IsChild(m_hWnd, pWnd->GetSafeHwnd()); }
void CWnd::MoveWindow(int x, int y, int w, int h, BOOL bRepaint) { AfxCallSystem([&] { return ::MoveWindow(m_hWnd, x, y, w, h, bRepaint); }); }
void CWnd::MoveWindow(LPCRECT r, BOOL bRepaint) { AfxCallSystem([&] { return ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint); }); }
BOOL CWnd::SetWindowPos(const CWnd* pAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // A null window is the system's value for "on top", so a caller who wants to keep the order
    // must pass SWP_NOZORDER.
    HWND hAfter = pAfter == nullptr ? nullptr : pAfter->m_hWnd;
    return AfxCallSystem([&] { return ::SetWindowPos(m_hWnd, hAfter, x, y, cx, cy, nFlags); });
}
void CWnd::GetWindowRect(LPRECT r) const { ::GetWindowRect(m_hWnd, r); }
void CWnd::GetClientRect(LPRECT r) const { ::GetClientRect(m_hWnd, r); }
void CWnd::ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
// A RECT is laid out like two points, its corners, so both are converted in one call.
void CWnd::ClientToScreen(LPRECT r) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(r), 2); }
void CWnd::ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
void CWnd::ScreenToClient(LPRECT r) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(r), 2); }
// The system rejects the structure unless its length is filled in first.
BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* p) const { p->length = sizeof *p; return ::GetWindowPlacement(m_hWnd, p); }
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* p) { return AfxCallSystem([&] { return ::SetWindowPlacement(m_hWnd, p); }); }
void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT r, BOOL bErase) { ::InvalidateRect(m_hWnd, r, bErase); }
void CWnd::ValidateRect(LPCRECT r) { ::ValidateRect(m_hWnd, r); }
void CWnd::SetWindowText(LPCSTR s) { AfxCallSystem([&] { return ::SetWindowTextA(m_hWnd, s); }); }
int CWnd::GetWindowText(LPSTR buf, int n) const { return ::GetWindowTextA(m_hWnd, buf, n); }
// The length may be an upper estimate, so ReleaseBuffer sets the real one from the terminator. The
// one extra character is for that terminator.
void CWnd::GetWindowText(CString& rString) const
{
    int n = ::GetWindowTextLengthA(m_hWnd);
    ::GetWindowTextA(m_hWnd, rString.GetBuffer(n), n + 1);
    rString.ReleaseBuffer();
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
void CWnd::SetRedraw(BOOL bRedraw) { AfxSendMessage(m_hWnd, WM_SETREDRAW, bRedraw, 0); }
// Centres over the given window, else over the owner, else in the work area of the screen.
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    HWND hCenter = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    RECT rcArea, rc;
    if (hCenter)
        ::GetWindowRect(hCenter, &rcArea);
    else
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcArea, 0);
    ::GetWindowRect(m_hWnd, &rc);
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    // An area from 100 to 900 and a width of 200 give (100 + 900 - 200) / 2 = 400, so the window
    // covers 400 to 600.
    int x = (rcArea.left + rcArea.right - w) / 2, y = (rcArea.top + rcArea.bottom - h) / 2;
    // A child is placed in its parent's client coordinates, while the rectangles above are in
    // screen coordinates.
    if (GetStyle() & WS_CHILD) {
        POINT p = {x, y};
        ::ScreenToClient(::GetParent(m_hWnd), &p);
        x = p.x;
        y = p.y;
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
void CWnd::BringWindowToTop() { AfxCallSystem([&] { return ::BringWindowToTop(m_hWnd); }); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(AfxCallSystem([&] { return ::SetActiveWindow(m_hWnd); })); }
// The window that had the focus before comes back as an object, often a temporary one; null if
// there was none.
CWnd* CWnd::SetFocus() { return FromHandle(AfxCallSystem([&] { return ::SetFocus(m_hWnd); })); }
CWnd* PASCAL CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* PASCAL CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* PASCAL CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
CWnd* PASCAL CWnd::FindWindow(LPCSTR c, LPCSTR n) { return FromHandle(::FindWindowA(c, n)); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* PASCAL CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::SetParent(CWnd* p) { return FromHandle(AfxCallSystem([&] { return ::SetParent(m_hWnd, p->GetSafeHwnd()); })); }
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
void CWnd::SetOwner(CWnd* p) { ::SetWindowLongPtrA(m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(p->GetSafeHwnd())); }
CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetNextWindow(UINT nFlag) const { return FromHandle(::GetWindow(m_hWnd, nFlag)); }
CWnd* CWnd::GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }

// Looks at all direct children before going deeper, so at each level a near match wins over one
// nested inside an earlier sibling.
static HWND FindDescendant(HWND hWnd, int nID, BOOL bOnlyPerm)
{
    for (HWND h = ::GetTopWindow(hWnd); h; h = ::GetWindow(h, GW_HWNDNEXT))
        if (::GetDlgCtrlID(h) == nID && (!bOnlyPerm || CWnd::FromHandlePermanent(h)))
            return h;
    for (HWND h = ::GetTopWindow(hWnd); h; h = ::GetWindow(h, GW_HWNDNEXT))
        if (HWND f = FindDescendant(h, nID, bOnlyPerm))
            return f;
    return nullptr;
}
CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    return FromHandle(FindDescendant(m_hWnd, nID, bOnlyPerm));
}

// Starts above this window, so a frame does not find itself. Only permanent objects can be frames,
// as temporary ones are plain CWnd.
CFrameWnd* CWnd::GetParentFrame() const
{
    if (!m_hWnd)
        return nullptr;
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
        CWnd* p = FromHandlePermanent(h);
        if (p && p->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(p);
    }
    return nullptr;
}

// Climbs from frame to frame until one has no frame above it; starts with this window if it is a
// frame.
CFrameWnd* CWnd::GetTopLevelFrame() const
{
    if (!m_hWnd)
        return nullptr;
    CFrameWnd* pFrame = IsKindOf(RUNTIME_CLASS(CFrameWnd))
                            ? static_cast<CFrameWnd*>(const_cast<CWnd*>(this))
                            : GetParentFrame();
    if (pFrame)
        while (CFrameWnd* pUp = pFrame->GetParentFrame())
            pFrame = pUp;
    return pFrame;
}

// The style test stops the climb at the first window that is not a child. Without it GetParent
// would go on to the owner of a popup.
CWnd* CWnd::GetTopLevelParent() const
{
    HWND h = m_hWnd, up;
    while ((up = ::GetParent(h)) != nullptr && (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD))
        h = up;
    return FromHandle(h);
}

CWnd* CWnd::GetParentOwner() const
{
    HWND h = m_hWnd;
    while (h && (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD))
        h = ::GetParent(h);
    return FromHandle(h);
}

// Follows owners, not parents, and gives the window itself when it has no owner.
CWnd* CWnd::GetTopLevelOwner() const
{
    HWND h = m_hWnd, o;
    while ((o = ::GetWindow(h, GW_OWNER)) != nullptr)
        h = o;
    return FromHandle(h);
}

void CWnd::SetDlgItemText(int nID, LPCSTR s) { AfxCallSystem([&] { return ::SetDlgItemTextA(m_hWnd, nID, s); }); }
int CWnd::GetDlgItemText(int nID, LPSTR s, int n) const { return static_cast<int>(::GetDlgItemTextA(m_hWnd, nID, s, n)); }
int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    HWND h = ::GetDlgItem(m_hWnd, nID);
    // Emptied before the control is checked, so a missing control yields an empty string and 0.
    rString.Empty();
    if (!h)
        return 0;
    int n = ::GetWindowTextLengthA(h);
    ::GetWindowTextA(h, rString.GetBuffer(n), n + 1);
    rString.ReleaseBuffer();
    return rString.GetLength();
}
void CWnd::SetDlgItemInt(int nID, UINT v, BOOL bSigned) { ::SetDlgItemInt(m_hWnd, nID, v, bSigned); }
UINT CWnd::GetDlgItemInt(int nID, BOOL* pTrans, BOOL bSigned) const { return ::GetDlgItemInt(m_hWnd, nID, pTrans, bSigned); }
void CWnd::CheckDlgButton(int nID, UINT nCheck) { ::CheckDlgButton(m_hWnd, nID, nCheck); }
UINT CWnd::IsDlgButtonChecked(int nID) const { return ::IsDlgButtonChecked(m_hWnd, nID); }
LRESULT CWnd::SendDlgItemMessage(int nID, UINT m, WPARAM w, LPARAM l)
{
    return AfxCallSystem([&] { return ::SendDlgItemMessageA(m_hWnd, nID, m, w, l); });
}

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
BOOL CWnd::SetMenu(CMenu* pMenu) { return AfxCallSystem([&] { return ::SetMenu(m_hWnd, pMenu->GetSafeHmenu()); }); }
void CWnd::DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }
HICON CWnd::SetIcon(HICON hIcon, BOOL bBig) { return reinterpret_cast<HICON>(AfxSendMessage(m_hWnd, WM_SETICON, bBig ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon))); }
HICON CWnd::GetIcon(BOOL bBig) const { return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, WM_GETICON, bBig ? ICON_BIG : ICON_SMALL, 0)); }
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT ms, void (CALLBACK* fn)(HWND, UINT, UINT_PTR, DWORD)) { return ::SetTimer(m_hWnd, id, ms, fn); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
// A class that has separate scroll bar controls overrides this; the scroll functions below then
// use those controls by way of BarCtrlOf.
CScrollBar* CWnd::GetScrollBarCtrl(int) const { return nullptr; }

// The control that stands for the window's bar, when the window has no bar
// of its own.
static CScrollBar* BarCtrlOf(const CWnd* pWnd, int nBar)
{
    if (nBar != SB_HORZ && nBar != SB_VERT)
        return nullptr;
    // A bar that belongs to the window itself, shown by its style, takes precedence over a
    // control. Null sends the caller to the window's own bar.
    DWORD dwStyle = pWnd->GetStyle();
    if ((nBar == SB_HORZ && (dwStyle & WS_HSCROLL)) || (nBar == SB_VERT && (dwStyle & WS_VSCROLL)))
        return nullptr;
    CScrollBar* p = pWnd->GetScrollBarCtrl(nBar);
    return p && p->GetSafeHwnd() ? p : nullptr;
}

int CWnd::GetScrollPos(int nBar) const
{
    if (CScrollBar* p = BarCtrlOf(this, nBar))
        return p->GetScrollPos();
    return ::GetScrollPos(m_hWnd, nBar);
}
// A bar of a window that is not on the screen (it or a parent hidden) is
// drawn when the window is shown; drawing it at once would only cost calls
// into the window system.
static BOOL RedrawBarOf(HWND hWnd, BOOL bRedraw) { return bRedraw && ::IsWindowVisible(hWnd); }

int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw)
{
    if (CScrollBar* p = BarCtrlOf(this, nBar))
        return p->SetScrollPos(nPos, bRedraw);
    return ::SetScrollPos(m_hWnd, nBar, nPos, RedrawBarOf(m_hWnd, bRedraw));
}
// Fills in size and mask, so the caller need not. What was not asked for in nMask stays as it was.
BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    if (CScrollBar* p = BarCtrlOf(this, nBar))
        return p->GetScrollInfo(lpScrollInfo, nMask);
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}
BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    if (CScrollBar* p = BarCtrlOf(this, nBar))
        return p->SetScrollInfo(lpScrollInfo, bRedraw);
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, RedrawBarOf(m_hWnd, bRedraw));
    return TRUE;
}
// The last position the thumb can reach, which is below nMax when there is a page: a range of 0 to
// 999 with a page of 400 gives 600. The answer is not less than nMin, and it is 0 when the bar has
// no data.
int CWnd::GetScrollLimit(int nBar)
{
    if (CScrollBar* p = BarCtrlOf(this, nBar))
        return p->GetScrollLimit();
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE};
    if (!::GetScrollInfo(m_hWnd, nBar, &si))
        return 0;
    int n = si.nMax - (si.nPage > 0 ? (int)si.nPage - 1 : 0);
    return n > si.nMin ? n : si.nMin;
}
void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) { ::ShowScrollBar(m_hWnd, nBar, bShow); }
// A scroll bar control is enabled or greyed and keeps its place; the window's own bar is shown or
// hidden, which changes the client area and sends WM_SIZE. CScrollView::UpdateBars has to reckon
// with that.
void CWnd::EnableScrollBarCtrl(int nBar, BOOL bEnable)
{
    if (CScrollBar* p = BarCtrlOf(this, nBar)) {
        // (disabling sends the control a cancel-mode message even when it
        // is disabled already)
        if (!::IsWindowEnabled(p->GetSafeHwnd()) != !bEnable)
            ::EnableWindow(p->GetSafeHwnd(), bEnable);
        return;
    }
    ::ShowScrollBar(m_hWnd, nBar, bEnable);
}
void CWnd::ScrollWindow(int x, int y, LPCRECT lpRect, LPCRECT lpClipRect)
{
    ::ScrollWindow(m_hWnd, x, y, lpRect, lpClipRect);
}
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, HRGN hrgnUpdate, UINT flags)
{
    return AfxCallSystem([&] { return ::RedrawWindow(m_hWnd, lpRectUpdate, hrgnUpdate, flags); });
}
void CWnd::DragAcceptFiles(BOOL bAccept) { ::DragAcceptFiles(m_hWnd, bAccept); }

// A missing caption becomes the application's name. The box goes through AfxTestMessageBox and not
// straight to the system.
int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    if (!lpszCaption)
        lpszCaption = AfxGetAppName();
    return AfxTestMessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

void CWnd::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

// Runs the command update for the direct children, each under its control id. Deeper windows are
// not visited.
void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    for (HWND h = ::GetTopWindow(m_hWnd); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        UINT nID = static_cast<UINT>(::GetDlgCtrlID(h));
        // Ids of controls that have none of their own, such as static text.
        if (nID == 0 || nID == 0xFFFF)
            continue;
        CCmdUI state;
        state.m_pOther = FromHandle(h);
        state.m_nID = nID;
        // Push buttons without handlers stay as they are.
        char cls[16] = {};
        ::GetClassNameA(h, cls, sizeof cls);
        // The low four bits of a button's style give its kind, and the two lowest values are push
        // buttons. Just these are passed on to be disabled for want of a handler; check boxes,
        // group boxes and other classes get FALSE.
        BOOL bDisable = bDisableIfNoHndler && lstrcmpiA(cls, "Button") == 0 &&
                        (::GetWindowLongA(h, GWL_STYLE) & 0x0F) <= BS_DEFPUSHBUTTON
                            ? bDisableIfNoHndler
                            : FALSE;
        state.DoUpdate(pTarget, bDisable);
    }
}

// Default handlers: the window's own procedure.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// This handler and the plain ones below do not look at their arguments: Default() reads the
// current message. Calling one of them outside its own message would therefore pass on some other
// message.
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return static_cast<BOOL>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnMDIActivate(BOOL, CWnd*, CWnd*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
// Scroll bars, owner-drawn controls and control colours: the control's
// own map first (reflection), then the window's procedure.
void CWnd::OnHScroll(UINT, UINT, CScrollBar*)
{
    LRESULT r;
    const MSG* m = GetCurrentMessage();
    // lParam names the scroll bar control; it is 0 for the window's own bar, which has no object
    // to ask.
    if (m->lParam && ReflectCurrentTo(reinterpret_cast<HWND>(m->lParam), &r))
        return;
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*)
{
    LRESULT r;
    const MSG* m = GetCurrentMessage();
    if (m->lParam && ReflectCurrentTo(reinterpret_cast<HWND>(m->lParam), &r))
        return;
    Default();
}
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
BOOL CWnd::OnQueryEndSession() { return static_cast<BOOL>(Default()); }
void CWnd::OnEndSession(BOOL) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    LRESULT r;
    // For a menu hwndItem is a menu handle, not a window.
    if (lpDrawItemStruct && lpDrawItemStruct->CtlType != ODT_MENU &&
        ReflectCurrentTo(lpDrawItemStruct->hwndItem, &r))
        return;
    Default();
}
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    LRESULT r;
    // This message brings no window handle, so the control is looked up by its id.
    if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType != ODT_MENU &&
        ReflectCurrentTo(::GetDlgItem(m_hWnd, static_cast<int>(lpMeasureItemStruct->CtlID)), &r))
        return;
    Default();
}
LRESULT CWnd::OnMenuChar(UINT, UINT, CMenu*) { return Default(); }
void CWnd::OnSysColorChange() { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT)
{
    LRESULT r = 0;
    const MSG* m = GetCurrentMessage();
    // A dialog can get this message about itself. Handing it to its own object would come straight
    // back here, so that case goes to Default(). A control that answers supplies the brush.
    if (m->lParam && reinterpret_cast<HWND>(m->lParam) != m_hWnd &&
        ReflectCurrentTo(reinterpret_cast<HWND>(m->lParam), &r))
        return reinterpret_cast<HBRUSH>(r);
    return reinterpret_cast<HBRUSH>(Default());
}
void CWnd::OnCancelMode() { Default(); }
BOOL CWnd::OnQueryNewPalette() { return static_cast<BOOL>(Default()); }
void CWnd::OnEnterMenuLoop(BOOL) { Default(); }
void CWnd::OnExitMenuLoop(BOOL) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSettingChange(UINT, LPCSTR) { Default(); }
void CWnd::OnDevModeChange(LPSTR) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnEnterIdle(UINT, CWnd*) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return static_cast<BOOL>(Default()); }

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

CScrollBar::CScrollBar() {}
// CWnd::Create adds WS_CHILD to the style.
BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SCROLLBAR", nullptr, dwStyle, rect, pParentWnd, nID);
}
// SB_CTL addresses the control itself and not a bar at the edge of a window; the other methods of
// the class use it as well.
int CScrollBar::GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw)
{
    return ::SetScrollPos(m_hWnd, SB_CTL, nPos, RedrawBarOf(m_hWnd, bRedraw));
}
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
}
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, RedrawBarOf(m_hWnd, bRedraw));
    return TRUE;
}
// The same computation as CWnd::GetScrollLimit, so views behave alike with either kind of bar.
int CScrollBar::GetScrollLimit()
{
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE};
    if (!::GetScrollInfo(m_hWnd, SB_CTL, &si))
        return 0;
    int n = si.nMax - (si.nPage > 0 ? (int)si.nPage - 1 : 0);
    return n > si.nMin ? n : si.nMin;
}
void CScrollBar::ShowScrollBar(BOOL bShow) { ::ShowScrollBar(m_hWnd, SB_CTL, bShow); }

// ---------------------------------------------------------------------------
IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::CMenu() : m_hMenu(nullptr) {}
// Destroys the menu if the object still holds one. To keep the menu alive, call Detach first.
CMenu::~CMenu() { DestroyMenu(); }

CMenu* PASCAL CMenu::FromHandlePermanent(HMENU h)
{
    if (!h)
        return nullptr;
    std::lock_guard<std::mutex> g(g_mapLock);
    auto& m = PermanentMenus();
    auto it = m.find(h);
    return it == m.end() ? nullptr : it->second;
}

// Works as CWnd::FromHandle does: a permanent object if there is one, otherwise a temporary one
// for this thread.
CMenu* PASCAL CMenu::FromHandle(HMENU h)
{
    if (!h)
        return nullptr;
    if (CMenu* p = FromHandlePermanent(h))
        return p;
    if (!t_tempMenus)
        t_tempMenus = new std::map<HMENU, CMenu*>;
    auto it = t_tempMenus->find(h);
    if (it != t_tempMenus->end())
        return it->second;
    CMenu* p = new CMenu;
    p->m_hMenu = h;
    (*t_tempMenus)[h] = p;
    return p;
}

void PASCAL CMenu::DeleteTempMap()
{
    if (!t_tempMenus || t_tempLock > 0)
        return;
    auto* m = t_tempMenus;
    t_tempMenus = nullptr;
    for (auto& kv : *m) {
        // Essential here, because the destructor would otherwise destroy a menu that belongs to
        // somebody else.
        kv.second->m_hMenu = nullptr;
        delete kv.second;
    }
    delete m;
}

// Null gives FALSE, so CreateMenu and LoadMenu can pass on a failed call without a check of their
// own.
BOOL CMenu::Attach(HMENU h)
{
    if (!h)
        return FALSE;
    m_hMenu = h;
    std::lock_guard<std::mutex> g(g_mapLock);
    PermanentMenus()[h] = this;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    if (h) {
        std::lock_guard<std::mutex> g(g_mapLock);
        auto& m = PermanentMenus();
        auto it = m.find(h);
        if (it != m.end() && it->second == this)
            m.erase(it);
    }
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
// Searches the resource module first, then the program's own.
BOOL CMenu::LoadMenu(LPCSTR name)
{
    HMENU h = ::LoadMenuA(AfxGetResourceHandle(), name);
    if (!h)
        h = ::LoadMenuA(AfxGetInstanceHandle(), name);
    return Attach(h);
}
BOOL CMenu::LoadMenu(UINT id) { return LoadMenu(MAKEINTRESOURCEA(id)); }
BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    // Detach runs before the menu is destroyed, so the map does not hold the handle when the
    // system gives it out again.
    return ::DestroyMenu(Detach());
}
UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
// Text is cut at 511 characters. An item that is not found leaves an empty string, since the
// buffer starts out zeroed.
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    char buf[512] = {};
    int n = ::GetMenuStringA(m_hMenu, nIDItem, buf, sizeof buf, nFlags);
    rString = buf;
    return n;
}
CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
BOOL CMenu::AppendMenu(UINT f, UINT_PTR id, LPCSTR s) { return ::AppendMenuA(m_hMenu, f, id, s); }
BOOL CMenu::InsertMenu(UINT p, UINT f, UINT_PTR id, LPCSTR s) { return ::InsertMenuA(m_hMenu, p, f, id, s); }
BOOL CMenu::ModifyMenu(UINT p, UINT f, UINT_PTR id, LPCSTR s) { return ::ModifyMenuA(m_hMenu, p, f, id, s); }
BOOL CMenu::RemoveMenu(UINT p, UINT f) { return ::RemoveMenu(m_hMenu, p, f); }
BOOL CMenu::DeleteMenu(UINT p, UINT f) { return ::DeleteMenu(m_hMenu, p, f); }
UINT CMenu::EnableMenuItem(UINT id, UINT e) { return ::EnableMenuItem(m_hMenu, id, e); }
UINT CMenu::CheckMenuItem(UINT id, UINT c) { return ::CheckMenuItem(m_hMenu, id, c); }
namespace {
// The items of a menu as the trace shows them.
std::string MenuItemsText(HMENU hMenu)
{
    // Each item becomes id:flags:text, joined by semicolons. A greyed item 100 called Cut followed
    // by a separator with id 0 reads "100:g:Cut;0:s:". Submenus are marked with p but not opened.
    std::string t;
    int n = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < n; ++i) {
        char text[256] = {};
        MENUITEMINFOA mi = {sizeof mi};
        mi.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        mi.dwTypeData = text;
        mi.cch = sizeof text - 1;
        // An item that cannot be read is left out.
        if (!::GetMenuItemInfoA(hMenu, (UINT)i, TRUE, &mi)) continue;
        std::string flags;
        if ((mi.fState & MFS_GRAYED) && !(mi.fType & MFT_SEPARATOR)) flags += 'g';
        if (mi.fState & MFS_CHECKED) flags += 'c';
        if (mi.fType & MFT_SEPARATOR) flags += 's';
        if (mi.hSubMenu) flags += 'p';
        if (!t.empty()) t += ';';
        t += std::to_string(mi.wID) + ":" + flags + ":" + text;
    }
    return t;
}
} // namespace

BOOL CMenu::TrackPopupMenu(UINT f, int x, int y, CWnd* pWnd, LPCRECT r)
{
    // Under a script, or when unattended, no menu appears: its items are traced and the script
    // supplies the chosen command. No answer gives FALSE.
    if (lscriptPending("CMenu::TrackPopupMenu") || lscriptIsUnattended()) {
        ltraceCall("CMenu::TrackPopupMenu", "%d,%d|%s", x, y, MenuItemsText(m_hMenu).c_str());
        long answer = 0;
        if (!lscriptRequire("CMenu::TrackPopupMenu", &answer)) return FALSE;
        // The caller wants the id itself, so no message is sent.
        if (f & TPM_RETURNCMD) return (BOOL)answer;
        // The choice is posted just as a real menu would do it. A zero high word and lParam make
        // OnCommand treat it as a menu command. An answer of 0 means that nothing was chosen.
        if (answer && pWnd && pWnd->GetSafeHwnd())
            ::PostMessageA(pWnd->GetSafeHwnd(), WM_COMMAND, (WPARAM)(WORD)answer, 0);
        return TRUE;
    }
    return AfxCallSystem([&] { return ::TrackPopupMenu(m_hMenu, f, x, y, 0, pWnd->GetSafeHwnd(), r); });
}

// ---------------------------------------------------------------------------
IMPLEMENT_DYNCREATE(CDC, CObject)

CDC::CDC() : m_hDC(nullptr), m_hAttribDC(nullptr), m_bPrinting(FALSE) {}
// Deletes the device context it still holds. Objects that only borrow one must detach it first, as
// CPaintDC and CClientDC do.
CDC::~CDC()
{
    if (m_hDC)
        ::DeleteDC(Detach());
}

// There is no permanent map for device contexts, so this gives a temporary object even for a
// handle that some CDC is attached to.
CDC* PASCAL CDC::FromHandle(HDC h)
{
    if (!h)
        return nullptr;
    if (!t_tempDCs)
        t_tempDCs = new std::map<HDC, CDC*>;
    auto it = t_tempDCs->find(h);
    if (it != t_tempDCs->end())
        return it->second;
    CDC* p = new CDC;
    p->m_hDC = p->m_hAttribDC = h;
    (*t_tempDCs)[h] = p;
    return p;
}

void PASCAL CDC::DeleteTempMap()
{
    if (!t_tempDCs || t_tempLock > 0)
        return;
    auto* m = t_tempDCs;
    t_tempDCs = nullptr;
    for (auto& kv : *m) {
        // Borrowed handles: clearing them keeps the destructor from deleting the device contexts.
        kv.second->m_hDC = kv.second->m_hAttribDC = nullptr;
        delete kv.second;
    }
    delete m;
}

// Output and attribute handle are set to the same context. A handle held before is overwritten,
// not deleted.
BOOL CDC::Attach(HDC h)
{
    m_hDC = m_hAttribDC = h;
    return h != nullptr;
}
HDC CDC::Detach()
{
    HDC h = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    return h;
}
BOOL CDC::CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(pDC->GetSafeHdc())); }
BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    return ::DeleteDC(Detach());
}
int CDC::SaveDC() { return ::SaveDC(m_hDC); }
BOOL CDC::RestoreDC(int n) { return ::RestoreDC(m_hDC, n); }
HGDIOBJ CDC::SelectObject(HGDIOBJ h) { return ::SelectObject(m_hDC, h); }
COLORREF CDC::SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
COLORREF CDC::SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
int CDC::SetBkMode(int m) { return ::SetBkMode(m_hDC, m); }
BOOL CDC::TextOut(int x, int y, LPCSTR s, int n) { return ::TextOutA(m_hDC, x, y, s, n); }
BOOL CDC::TextOut(int x, int y, const CString& s) { return ::TextOutA(m_hDC, x, y, s, s.GetLength()); }
int CDC::DrawText(LPCSTR s, int n, LPRECT r, UINT f) { return ::DrawTextA(m_hDC, s, n, r, f); }
// Measures with the attribute handle, using its selected font; a failed call gives a size of 0 by
// 0.
CSize CDC::GetTextExtent(LPCSTR s, int n) const
{
    SIZE sz = {};
    ::GetTextExtentPoint32A(m_hAttribDC, s, n, &sz);
    return CSize(sz);
}
// Opaque output of no text fills the rectangle with the background colour, so no brush has to be
// made. The new background colour stays selected afterwards.
void CDC::FillSolidRect(LPCRECT r, COLORREF c)
{
    ::SetBkColor(m_hDC, c);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, r, nullptr, 0, nullptr);
}
BOOL CDC::MoveTo(int x, int y) { return ::MoveToEx(m_hDC, x, y, nullptr); }
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::Rectangle(int a, int b, int c, int d) { return ::Rectangle(m_hDC, a, b, c, d); }
BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* pSrc, int xs, int ys, DWORD rop) { return ::BitBlt(m_hDC, x, y, w, h, pSrc->GetSafeHdc(), xs, ys, rop); }
int CDC::GetDeviceCaps(int n) const { return ::GetDeviceCaps(m_hAttribDC, n); }

// For use while handling WM_PAINT: BeginPaint marks the update region as painted, without which
// the message would keep coming.
CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd)
{
    Attach(::BeginPaint(m_hWnd, &m_ps));
}
CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    // EndPaint has already given the context back. Detaching keeps the base destructor from
    // deleting it as well.
    Detach();
}

// A null window gives a context for the whole screen.
CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    Attach(::GetDC(m_hWnd));
}
// A context obtained with GetDC must be released and not deleted. Detach hands over the handle and
// leaves the base destructor nothing to do.
CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}
