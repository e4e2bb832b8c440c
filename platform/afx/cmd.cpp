// CCmdTarget: message maps, command routing and the dispatch of window
// messages by signature kind; CCmdUI.
#include "afx/afxcmd.h"

// Turns window messages and commands into calls of member functions listed in message maps.
// Messages are looked up with AfxFindMessageEntry and unpacked by AfxDispatchMsg; commands,
// notifications and update requests go through CCmdTarget::OnCmdMsg to AfxDispatchCmdMsg.
// CCmdUI::DoUpdate sends itself along that second path, so that a handler can change the menu item
// or control it stands for. This table of function pointers links handles to their wrapper
// objects; it starts out zeroed, and while a pointer is null the lookups through it give null.
AFX_WINDOW_HOOKS afxWindowHooks = {};

namespace {

// Handler types the dispatch calls through. The entries hold every handler
// as AFX_PMSG; the signature kind says which of these it really is. All
// object-pointer parameters pass as void* (same calling convention).
typedef void (AFX_MSG_CALL CCmdTarget::*PFN_v_v)();
typedef BOOL (AFX_MSG_CALL CCmdTarget::*PFN_b_v)();
typedef BOOL (AFX_MSG_CALL CCmdTarget::*PFN_b_u)(UINT);
typedef void (AFX_MSG_CALL CCmdTarget::*PFN_v_u)(UINT);
// Separate from PFN_v_u because UINT_PTR is 64 bits wide on Win64: AfxSig_v_u hands over wParam
// whole, where a UINT would cut it.
typedef void (AFX_MSG_CALL CCmdTarget::*PFN_v_uptr)(UINT_PTR);
typedef void (AFX_MSG_CALL CCmdTarget::*PFN_v_p)(void*);
typedef BOOL (AFX_MSG_CALL CCmdTarget::*PFN_b_p)(void*);
typedef void (AFX_MSG_CALL CCmdTarget::*PFN_v_p_p)(void*, void*);
typedef BOOL (AFX_MSG_CALL CCmdTarget::*PFN_b_u_p_p)(UINT, void*, void*);
typedef void (AFX_MSG_CALL CCmdTarget::*PFN_v_u_p_p)(UINT, void*, void*);
typedef LRESULT (AFX_MSG_CALL CCmdTarget::*PFN_l_w_l)(WPARAM, LPARAM);
typedef void (AFX_MSG_CALL CCmdTarget::*PFN_v_w_l)(WPARAM, LPARAM);
typedef int (AFX_MSG_CALL CCmdTarget::*PFN_i_p)(void*);
typedef void (AFX_MSG_CALL CCmdTarget::*PFN_v_u_i_i)(UINT, int, int);
typedef void (AFX_MSG_CALL CCmdTarget::*PFN_v_i_i)(int, int);
typedef void (AFX_MSG_CALL CCmdTarget::*PFN_v_u_pt)(UINT, CPoint);
typedef BOOL (AFX_MSG_CALL CCmdTarget::*PFN_b_u_s_pt)(UINT, short, CPoint);
typedef BOOL (AFX_MSG_CALL CCmdTarget::*PFN_b_p_u_u)(void*, UINT, UINT);
typedef int (AFX_MSG_CALL CCmdTarget::*PFN_i_p_u_u)(void*, UINT, UINT);
typedef void (AFX_MSG_CALL CCmdTarget::*PFN_v_u_p_b)(UINT, void*, BOOL);
typedef void (AFX_MSG_CALL CCmdTarget::*PFN_v_b_p_p)(BOOL, void*, void*);
typedef void (AFX_MSG_CALL CCmdTarget::*PFN_v_p_pt)(void*, CPoint);
typedef void (AFX_MSG_CALL CCmdTarget::*PFN_v_u_u_u)(UINT, UINT, UINT);
typedef void (AFX_MSG_CALL CCmdTarget::*PFN_v_u_u_p)(UINT, UINT, void*);
typedef void (AFX_MSG_CALL CCmdTarget::*PFN_v_b_u)(BOOL, UINT);
typedef void (AFX_MSG_CALL CCmdTarget::*PFN_v_b)(BOOL);
typedef BOOL (AFX_MSG_CALL CCmdTarget::*PFN_b_b)(BOOL);
typedef void (AFX_MSG_CALL CCmdTarget::*PFN_v_b_dw)(BOOL, DWORD);
typedef void (AFX_MSG_CALL CCmdTarget::*PFN_v_p_u_b)(void*, UINT, BOOL);
typedef void (AFX_MSG_CALL CCmdTarget::*PFN_v_u_u_hm)(UINT, UINT, HMENU);
typedef void (AFX_MSG_CALL CCmdTarget::*PFN_v_u_l)(UINT, LPARAM);
typedef void (AFX_MSG_CALL CCmdTarget::*PFN_v_u_s)(UINT, LPCSTR);
typedef void (AFX_MSG_CALL CCmdTarget::*PFN_v_s)(LPSTR);
typedef HBRUSH (AFX_MSG_CALL CCmdTarget::*PFN_h_p_p_u)(void*, void*, UINT);
typedef void (AFX_MSG_CALL CCmdTarget::*PFN_v_i_p)(int, void*);
typedef LRESULT (AFX_MSG_CALL CCmdTarget::*PFN_l_pt)(CPoint);
typedef void (AFX_MSG_CALL CCmdTarget::*PFN_v_u_p)(UINT, void*);
typedef BOOL (AFX_MSG_CALL CCmdTarget::*PFN_b_p_p)(void*, void*);
typedef LRESULT (AFX_MSG_CALL CCmdTarget::*PFN_l_u_u_p)(UINT, UINT, void*);

// Nothing is checked here. The signature kind in the entry must match the handler's real
// parameters and return type, or the call passes the wrong arguments.
template <class PFN>
inline PFN as(AFX_PMSG pfn)
{
    return reinterpret_cast<PFN>(pfn);
}

// Returns void* so that one handler type serves whatever wrapper class the handler declares. A
// null handle gives a null wrapper without asking the hook.
void* wndOf(HWND h)
{
    return (h && afxWindowHooks.pfnWndFromHandle) ? afxWindowHooks.pfnWndFromHandle(h) : nullptr;
}
void* wndOf(WPARAM w) { return wndOf(reinterpret_cast<HWND>(w)); }
void* wndOf(LPARAM l) { return wndOf(reinterpret_cast<HWND>(l)); }

void* dcOf(HDC h)
{
    return (h && afxWindowHooks.pfnDCFromHandle) ? afxWindowHooks.pfnDCFromHandle(h) : nullptr;
}

void* menuOf(HMENU h)
{
    return (h && afxWindowHooks.pfnMenuFromHandle) ? afxWindowHooks.pfnMenuFromHandle(h) : nullptr;
}

HWND hwndOf(const CWnd* p)
{
    return (p && afxWindowHooks.pfnWndHandle) ? afxWindowHooks.pfnWndHandle(p) : nullptr;
}

HMENU hmenuOf(const CMenu* p)
{
    return (p && afxWindowHooks.pfnMenuHandle) ? afxWindowHooks.pfnMenuHandle(p) : nullptr;
}

// One handler signature serves the whole family of WM_CTLCOLOR messages, so the message number is
// turned into the CTLCOLOR_ code that the handler gets as its last argument.
UINT ctlColorOf(UINT nMsg)
{
    switch (nMsg) {
    case WM_CTLCOLORMSGBOX: return CTLCOLOR_MSGBOX;
    case WM_CTLCOLOREDIT: return CTLCOLOR_EDIT;
    case WM_CTLCOLORLISTBOX: return CTLCOLOR_LISTBOX;
    case WM_CTLCOLORBTN: return CTLCOLOR_BTN;
    case WM_CTLCOLORDLG: return CTLCOLOR_DLG;
    case WM_CTLCOLORSCROLLBAR: return CTLCOLOR_SCROLLBAR;
    default: return CTLCOLOR_STATIC;
    }
}

// 0xC000 is where the range of RegisterWindowMessage numbers starts. Here it only marks the entry;
// the real number is known at run time and is read through nSig.
bool isRegistered(const AFX_MSGMAP_ENTRY* e) { return e->nMessage == 0xC000; }

} // namespace

// -- message maps ------------------------------------------------------------------

const AFX_MSGMAP_ENTRY* AFXAPI AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg,
                                                   UINT nCode, UINT nID)
{
    if (!lpEntry) return nullptr;
    // The table carries no length, so a map must end with an AfxSig_end entry.
    for (; lpEntry->nSig != AfxSig_end; ++lpEntry) {
        if (isRegistered(lpEntry)) {
            // registered messages: nSig holds the address of the number
            const UINT* pn = reinterpret_cast<const UINT*>(lpEntry->nSig);
            // The range test also keeps a variable that is still 0 from matching message 0.
            if (nMsg >= 0xC000 && pn && *pn == nMsg) return lpEntry;
            // A registered entry must not fall through to the plain comparison, where its mark
            // would match message 0xC000 itself.
            continue;
        }
        // The id range includes both ends: an entry from 100 to 105 takes 103 and 105 but not 106.
        // An entry for a single id has the same value in both fields.
        if (lpEntry->nMessage == nMsg && lpEntry->nCode == nCode && nID >= lpEntry->nID &&
            nID <= lpEntry->nLastID)
            return lpEntry;
    }
    return nullptr;
}

const AFX_MSGMAP_ENTRY* AFXAPI AfxFindMessageEntry(const AFX_MSGMAP* pMap, UINT nMsg, UINT nCode, UINT nID)
{
    // Starts at the given map and goes on to its bases, so an entry in a derived class hides one
    // for the same message further down. A map without pfnGetBaseMap ends the walk.
    for (; pMap; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(pMap->lpEntries, nMsg, nCode, nID);
        if (e) return e;
    }
    return nullptr;
}

const AFX_MSGMAP* AFXAPI AfxGetMessageMap(const CCmdTarget* pTarget)
{
    return pTarget ? pTarget->GetMessageMap() : nullptr;
}

// Returns TRUE once a handler has been called, whatever it answered; the answer itself goes to
// pResult. On FALSE no handler ran and pResult is untouched.
BOOL AFXAPI AfxDispatchMsg(CCmdTarget* t, const AFX_MSGMAP_ENTRY* e, UINT nMsg, WPARAM w, LPARAM l,
                           LRESULT* pResult)
{
    if (!t || !e || !e->pfn) return FALSE;
    // In a registered entry nSig is an address, so it must not reach the switch as a signature
    // kind.
    UINT_PTR sig = isRegistered(e) ? static_cast<UINT_PTR>(AfxSig_l_w_l) : e->nSig;
    AFX_PMSG f = e->pfn;
    // registered messages are called in the (WPARAM, LPARAM) form; a
    // thread handler's missing answer is never looked at
    LRESULT r = 0;
    switch (sig) {
    case AfxSig_l_w_l: r = (t->*as<PFN_l_w_l>(f))(w, l); break;
    case AfxSig_v_w_l: (t->*as<PFN_v_w_l>(f))(w, l); break;
    case AfxSig_v_v: (t->*as<PFN_v_v>(f))(); break;
    case AfxSig_b_v: r = (t->*as<PFN_b_v>(f))(); break;
    case AfxSig_i_CREATE: r = (t->*as<PFN_i_p>(f))(reinterpret_cast<void*>(l)); break;
    // The casts to short keep the sign of each half, which matters for coordinates left of or
    // above the origin: 0xFFF6 arrives as -10, not 65526.
    case AfxSig_v_u_i_i: (t->*as<PFN_v_u_i_i>(f))(static_cast<UINT>(w), (short)LOWORD(l), (short)HIWORD(l)); break;
    case AfxSig_v_i_i: (t->*as<PFN_v_i_i>(f))((short)LOWORD(l), (short)HIWORD(l)); break;
    case AfxSig_v_u_p: (t->*as<PFN_v_u_pt>(f))(static_cast<UINT>(w), CPoint(l)); break;
    // The high word is signed here as well: a wheel turn of -120 comes in as 0xFF88.
    case AfxSig_b_u_s_p:
        r = (t->*as<PFN_b_u_s_pt>(f))(LOWORD(w), (short)HIWORD(w), CPoint(l));
        break;
    case AfxSig_b_W_u_u: r = (t->*as<PFN_b_p_u_u>(f))(wndOf(w), LOWORD(l), HIWORD(l)); break;
    case AfxSig_i_W_u_u: r = (t->*as<PFN_i_p_u_u>(f))(wndOf(w), LOWORD(l), HIWORD(l)); break;
    case AfxSig_v_u_W_b: (t->*as<PFN_v_u_p_b>(f))(LOWORD(w), wndOf(l), HIWORD(w)); break;
    case AfxSig_v_b_W_W: {
        // sent to a child: wParam is the frame losing, lParam the one gaining
        void* pLose = wndOf(w);
        void* pGain = wndOf(l);
        BOOL bActivate = FALSE;
        // The target is being activated when the window gaining activation is its own. Its handle
        // comes from the hook, so without one bActivate stays FALSE. The cast requires t to be a
        // CWnd, which limits this signature to maps of window classes.
        if (afxWindowHooks.pfnWndHandle)
            bActivate = afxWindowHooks.pfnWndHandle(reinterpret_cast<CWnd*>(t)) == reinterpret_cast<HWND>(l);
        (t->*as<PFN_v_b_p_p>(f))(bActivate, pGain, pLose);
        break;
    }
    case AfxSig_v_W: (t->*as<PFN_v_p>(f))(wndOf(w)); break;
    case AfxSig_v_W_p: (t->*as<PFN_v_p_pt>(f))(wndOf(w), CPoint(l)); break;
    case AfxSig_v_u_u_u: (t->*as<PFN_v_u_u_u>(f))(static_cast<UINT>(w), LOWORD(l), HIWORD(l)); break;
    case AfxSig_v_u_u_W: (t->*as<PFN_v_u_u_p>(f))(LOWORD(w), HIWORD(w), wndOf(l)); break;
    case AfxSig_v_u: (t->*as<PFN_v_uptr>(f))(static_cast<UINT_PTR>(w)); break;
    case AfxSig_b_D: r = (t->*as<PFN_b_p>(f))(dcOf(reinterpret_cast<HDC>(w))); break;
    case AfxSig_v_b_u: (t->*as<PFN_v_b_u>(f))(static_cast<BOOL>(w), static_cast<UINT>(l)); break;
    case AfxSig_v_b: (t->*as<PFN_v_b>(f))(static_cast<BOOL>(w)); break;
    case AfxSig_b_b: r = (t->*as<PFN_b_b>(f))(static_cast<BOOL>(w)); break;
    case AfxSig_v_b_h: (t->*as<PFN_v_b_dw>(f))(static_cast<BOOL>(w), static_cast<DWORD>(l)); break;
    case AfxSig_v_M_u_b:
        (t->*as<PFN_v_p_u_b>(f))(menuOf(reinterpret_cast<HMENU>(w)), LOWORD(l), HIWORD(l));
        break;
    case AfxSig_v_u_u_hm: (t->*as<PFN_v_u_u_hm>(f))(LOWORD(w), HIWORD(w), reinterpret_cast<HMENU>(l)); break;
    case AfxSig_v_u_l: (t->*as<PFN_v_u_l>(f))(static_cast<UINT>(w), l); break;
    // The drop handle is passed on as it is, with no wrapper looked up; it is pointer-sized, so it
    // fits a void* parameter.
    case AfxSig_v_HDROP: (t->*as<PFN_v_p>(f))(reinterpret_cast<void*>(w)); break;
    // lParam is handed over as the sender's own pointer, so what the handler changes there is seen
    // by the sender.
    case AfxSig_v_pv: (t->*as<PFN_v_p>(f))(reinterpret_cast<void*>(l)); break;
    case AfxSig_b_pv: r = (t->*as<PFN_b_p>(f))(reinterpret_cast<void*>(l)); break;
    case AfxSig_v_u_s: (t->*as<PFN_v_u_s>(f))(static_cast<UINT>(w), reinterpret_cast<LPCSTR>(l)); break;
    case AfxSig_v_s: (t->*as<PFN_v_s>(f))(reinterpret_cast<LPSTR>(l)); break;
    case AfxSig_h_D_W_u:
        // The brush handle the handler returns becomes the message result, which Windows uses to
        // paint the control's background.
        r = reinterpret_cast<LRESULT>((t->*as<PFN_h_p_p_u>(f))(dcOf(reinterpret_cast<HDC>(w)), wndOf(l), ctlColorOf(nMsg)));
        break;
    case AfxSig_v_i_pv: (t->*as<PFN_v_i_p>(f))(static_cast<int>(w), reinterpret_cast<void*>(l)); break;
    case AfxSig_l_p: r = (t->*as<PFN_l_pt>(f))(CPoint(l)); break;
    case AfxSig_v_u_W: (t->*as<PFN_v_u_p>(f))(static_cast<UINT>(w), wndOf(l)); break;
    case AfxSig_b_W_pv: r = (t->*as<PFN_b_p_p>(f))(wndOf(w), reinterpret_cast<void*>(l)); break;
    case AfxSig_l_u_u_M:
        r = (t->*as<PFN_l_u_u_p>(f))(LOWORD(w), HIWORD(w), menuOf(reinterpret_cast<HMENU>(l)));
        break;
    default:
        return FALSE;
    }
    // Handlers that return void leave r at 0, so the sender gets 0 for them.
    if (pResult) *pResult = r;
    return TRUE;
}

BOOL AFXAPI AfxDispatchCmdMsg(CCmdTarget* t, UINT nID, int nCode, AFX_PMSG f, void* pExtra, UINT_PTR nSig,
                              AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // With pHandlerInfo given this is a question, not a call: it reports which target and function
    // would run and runs nothing. DoUpdate relies on that.
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = t;
        pHandlerInfo->pmf = f;
        return TRUE;
    }
    (void)nCode;
    switch (nSig) {
    case AfxSigCmd_v:
        (t->*as<PFN_v_v>(f))();
        return TRUE;
    // The handler's own answer is returned, so a FALSE lets the caller look for another target.
    // Handlers without an answer count as having dealt with the command.
    case AfxSigCmd_b:
    case AfxSigCmd_EX:
        return (t->*as<PFN_b_u>(f))(nID);
    case AfxSigCmd_bv:
        return (t->*as<PFN_b_v>(f))();
    case AfxSigCmd_RANGE:
        (t->*as<PFN_v_u>(f))(nID);
        return TRUE;
    case AfxSigCmdUI: {
        CCmdUI* pCmdUI = static_cast<CCmdUI*>(pExtra);
        if (!pCmdUI) return FALSE;
        // Cleared first so that a TRUE afterwards can only come from this handler. If the handler
        // sets it, the result is FALSE and routing goes on; it is cleared again so that the next
        // target starts fresh.
        pCmdUI->m_bContinueRouting = FALSE;
        (t->*as<PFN_v_p>(f))(pCmdUI);
        BOOL bResult = !pCmdUI->m_bContinueRouting;
        pCmdUI->m_bContinueRouting = FALSE;
        return bResult;
    }
    case AfxSigNotify_v: {
        AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(pExtra);
        // Notification handlers need the header and the place for the result, both of which come
        // in pExtra; without it the notification counts as not handled.
        if (!n) return FALSE;
        (t->*as<PFN_v_p_p>(f))(n->pNMHDR, n->pResult);
        return TRUE;
    }
    case AfxSigNotify_b: {
        AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(pExtra);
        if (!n) return FALSE;
        return (t->*as<PFN_b_u_p_p>(f))(nID, n->pNMHDR, n->pResult);
    }
    case AfxSigNotify_bv: {
        AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(pExtra);
        if (!n) return FALSE;
        return (t->*as<PFN_b_p_p>(f))(n->pNMHDR, n->pResult);
    }
    case AfxSigNotify_RANGE: {
        AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(pExtra);
        if (!n) return FALSE;
        (t->*as<PFN_v_u_p_p>(f))(nID, n->pNMHDR, n->pResult);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

BOOL AFXAPI AfxReflectChildNotify(CCmdTarget* pChild, UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (!pChild) return FALSE;
    switch (nMsg) {
    // Naming CCmdTarget:: skips an override of OnCmdMsg in the control, while the GetMessageMap
    // call inside still finds the control's own map. The reflected message number travels in the
    // high word of the code, where OnCmdMsg takes it out again.
    case WM_COMMAND:
        // the control's own map, not its routing
        if (pChild->CCmdTarget::OnCmdMsg(0, MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr)) {
            if (pResult) *pResult = 1;
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY: {
        NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        if (!pNMHDR) return FALSE;
        // Handlers write their result through the pointer in notify, so it needs a valid target
        // even when the caller wants no result.
        LRESULT dummy = 0;
        AFX_NOTIFY notify = { pResult ? pResult : &dummy, pNMHDR };
        // MAKELONG keeps 16 bits of the notification code: NM_CLICK, which is -2, becomes 0xFFFE.
        // A map entry must hold its code in that same form to match.
        return pChild->CCmdTarget::OnCmdMsg(0, MAKELONG(pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, nullptr);
    }
    default: {
        // other notifications go to ON_MESSAGE(WM_REFLECT_BASE + message)
        const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(AfxGetMessageMap(pChild), WM_REFLECT_BASE + nMsg);
        return e ? AfxDispatchMsg(pChild, e, WM_REFLECT_BASE + nMsg, wParam, lParam, pResult) : FALSE;
    }
    }
}

// -- CCmdTarget --------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap()
{
    // The root of the map chain: just an end mark and no base map, so walks through the bases stop
    // here.
    static const AFX_MSGMAP_ENTRY entries[] = { { 0, 0, 0, 0, AfxSig_end, nullptr } };
    static const AFX_MSGMAP map = { nullptr, &entries[0] };
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

// The creator holds the first reference, so one InternalRelease without an InternalAddRef before
// it destroys the object.
CCmdTarget::CCmdTarget() : m_dwRef(1) {}

CCmdTarget::~CCmdTarget() {}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT nMsg = 0;
    UINT code = static_cast<UINT>(nCode);
    // The update code is one whole value, not a message and a code packed together, so splitting
    // it would stop update entries from matching.
    if (code != CN_UPDATE_COMMAND_UI) {
        nMsg = HIWORD(code);
        code = LOWORD(code);
    }
    // A high word of 0 means a plain command: nCode 0, a menu choice or button click, is looked up
    // as WM_COMMAND with code 0.
    if (nMsg == 0) nMsg = WM_COMMAND;
    // ids are 16-bit in every entry
    UINT id = LOWORD(nID);
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        // the first entry that matches decides; an extended handler that
        // answers FALSE sends the command on to the next command target
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e && e->nSig != AfxSig_end; ++e) {
            if (e->nMessage != nMsg || e->nCode != code || id < e->nID || id > e->nLastID) continue;
            return AfxDispatchCmdMsg(this, nID, nCode, e->pfn, pExtra, e->nSig, pHandlerInfo);
        }
    }
    return FALSE;
}

DWORD CCmdTarget::InternalAddRef()
{
    return static_cast<DWORD>(InterlockedIncrement(&m_dwRef));
}

DWORD CCmdTarget::InternalRelease()
{
    // The count is kept in a local because OnFinalRelease may delete the object, after which
    // m_dwRef can no longer be read.
    LONG n = InterlockedDecrement(&m_dwRef);
    if (n == 0) OnFinalRelease();
    return static_cast<DWORD>(n);
}

void CCmdTarget::OnFinalRelease()
{
    // The object must have been created with new, unless a derived class replaces this method.
    delete this;
}

// -- CCmdUI ------------------------------------------------------------------------

CCmdUI::CCmdUI()
    : m_nID(0), m_nIndex(0), m_pMenu(nullptr), m_pSubMenu(nullptr), m_pOther(nullptr),
      m_bEnableChanged(FALSE), m_bContinueRouting(FALSE), m_nIndexMax(0), m_pParentMenu(nullptr)
{
}

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu) {
        // An item that stands for a submenu is left as it is; the other setters do the same.
        if (!m_pSubMenu) {
            HMENU h = hmenuOf(m_pMenu);
            if (h) EnableMenuItem(h, m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
        }
    } else if (m_pOther) {
        HWND h = hwndOf(m_pOther);
        if (h) {
            // a control losing the focus hands it to the next one first
            if (!bOn && GetFocus() == h) {
                HWND hParent = GetParent(h);
                if (hParent) SendMessage(hParent, WM_NEXTDLGCTL, 0, FALSE);
            }
            EnableWindow(h, bOn);
        }
    }
    // Set even when nothing could be changed: it tells DoUpdate that the handler has decided, so
    // its own default does not override that.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu) {
        if (!m_pSubMenu) {
            HMENU h = hmenuOf(m_pMenu);
            if (h) CheckMenuItem(h, m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
        }
    } else if (m_pOther) {
        HWND h = hwndOf(m_pOther);
        // WM_GETDLGCODE asks the control what it is, and only one that calls itself a button gets
        // BM_SETCHECK. nCheck goes through unchanged, so 2 gives the third state of a three-state
        // box; on a menu item 2 is simply checked.
        if (h && (SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)) SendMessage(h, BM_SETCHECK, nCheck, 0);
    }
}

void CCmdUI::SetRadio(BOOL bOn)
{
    if (m_pMenu) {
        if (!m_pSubMenu) {
            HMENU h = hmenuOf(m_pMenu);
            if (h) {
                MENUITEMINFOA mii = {};
                mii.cbSize = sizeof(mii);
                mii.fMask = MIIM_FTYPE | MIIM_STATE;
                // Type and state are written back whole, so they are read first; otherwise setting
                // the radio mark would wipe other bits, such as a grayed state.
                if (GetMenuItemInfoA(h, m_nIndex, TRUE, &mii)) {
                    mii.fType |= MFT_RADIOCHECK;
                    mii.fState = bOn ? (mii.fState | MFS_CHECKED) : (mii.fState & ~MFS_CHECKED);
                    SetMenuItemInfoA(h, m_nIndex, TRUE, &mii);
                }
            }
        }
    } else {
        SetCheck(bOn ? 1 : 0);
    }
}

void CCmdUI::SetText(LPCSTR lpszText)
{
    if (!lpszText) lpszText = "";
    if (m_pMenu) {
        if (!m_pSubMenu) {
            HMENU h = hmenuOf(m_pMenu);
            if (h) {
                // ModifyMenuA replaces the item's flags, so the checked and grayed state has to be
                // carried over. The bits that would make it something other than a text item are
                // removed, as is the high byte, where GetMenuState puts the item count of a
                // submenu.
                UINT state = GetMenuState(h, m_nIndex, MF_BYPOSITION);
                state &= ~(MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_POPUP | 0xFF00);
                ModifyMenuA(h, m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
            }
        }
    } else if (m_pOther) {
        HWND h = hwndOf(m_pOther);
        if (h) SetWindowTextA(h, lpszText);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    // An id of 0 or one ending in 0xFFFF is not routed at all and is reported as done.
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF || !pTarget) return TRUE;
    m_bEnableChanged = FALSE;
    BOOL bResult = pTarget->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
    // The handler did not call Enable, or there was none. The second call passes info, so it just
    // finds out whether a command handler exists. An item whose update handler calls only SetCheck
    // thus stays enabled while its command has a handler, and is grayed otherwise.
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info = { nullptr, nullptr };
        BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(bHandler);
    }
    return bResult;
}
