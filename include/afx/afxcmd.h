// CObject and run-time classes, CCmdTarget with message maps and command
// routing, CCmdUI.
//
// Run-time classes: DECLARE_DYNAMIC / DECLARE_DYNCREATE / DECLARE_SERIAL in
// the class, IMPLEMENT_DYNAMIC / IMPLEMENT_DYNCREATE / IMPLEMENT_SERIAL in
// one source file, RUNTIME_CLASS(name) for the class's CRuntimeClass.
// Classes with dynamic creation are also listed by name
// (CRuntimeClass::FromName, CRuntimeClass::CreateObject(name)).
//
// Message maps: DECLARE_MESSAGE_MAP() in the class; in a source file
//     BEGIN_MESSAGE_MAP(CMyView, CView)
//         ON_COMMAND(ID_EDIT_COPY, &CMyView::OnEditCopy)
//         ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CMyView::OnUpdateEditCopy)
//         ON_WM_CREATE()
//     END_MESSAGE_MAP()
// Each map holds AFX_MSGMAP_ENTRY records and a link to the base class's
// map. A command (WM_COMMAND, WM_NOTIFY, update-UI) goes to
// CCmdTarget::OnCmdMsg, which searches this class's map, then the base
// maps, and calls the first handler that matches (message, code, id in
// [nID, nLastID]); its answer is OnCmdMsg's (an ON_COMMAND_EX handler that
// answers FALSE, or an update handler that calls ContinueRouting, sends
// the command on to the next command target of the caller's routing).
// Window messages are dispatched by the window class:
//
//     CWnd::OnWndMsg(message, wParam, lParam, pResult):
//         WM_COMMAND -> OnCommand, WM_NOTIFY -> OnNotify (both end in
//         OnCmdMsg); any other message:
//         const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(GetMessageMap(), message);
//         if (e) return AfxDispatchMsg(this, e, message, wParam, lParam, pResult);
//
// AfxDispatchMsg unpacks the parameters as the entry's signature kind says
// (AfxSig) and stores the handler's answer in *pResult. Parameters that are
// framework objects of the window half (CWnd*, CDC*, CMenu*) are made from
// their handles through afxWindowHooks, which the window half fills when it
// is loaded; without hooks those parameters are null.
//
// Notifications that a control handles itself (ON_CONTROL_REFLECT,
// ON_NOTIFY_REFLECT, ON_MESSAGE(WM_REFLECT_BASE + message)) are handed to
// the control by the parent's window class through AfxReflectChildNotify.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "afx/afxdef.h"
#include "afx/afxstr.h"
#include "afx/afxtypes.h"

class CObject;
class CArchive;
class CCmdTarget;
class CCmdUI;
class CWnd;
class CDC;
class CMenu;
class CWinThread;
class CScrollBar;

// -- run-time classes -----------------------------------------------------------

struct AFX_API CRuntimeClass
{
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;  // 0xFFFF: not serializable
    CObject* (PASCAL* m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;
    mutable const CRuntimeClass* m_pNextClass;  // the list of classes known by name

    // A new object of the class; null when the class has no dynamic creation.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // Classes with dynamic creation, by name; null when unknown.
    static const CRuntimeClass* PASCAL FromName(LPCSTR lpszClassName);
    static CObject* PASCAL CreateObject(LPCSTR lpszClassName);
};

// Lists a class by name (one static object per IMPLEMENT_DYNCREATE/SERIAL).
struct AFX_API AFX_CLASSINIT
{
    explicit AFX_CLASSINIT(const CRuntimeClass* pNewClass);
};

#define RUNTIME_CLASS(class_name) (const_cast<CRuntimeClass*>(&class_name::class##class_name))

#define DECLARE_DYNAMIC(class_name)                         \
public:                                                     \
    static const CRuntimeClass class##class_name;           \
    virtual CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* PASCAL CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)
// Schema flag of IMPLEMENT_SERIAL: objects of older schemas are read too.
#define VERSIONABLE_SCHEMA (0x80000000)

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                   \
    const CRuntimeClass class_name::class##class_name = {                                     \
        #class_name, sizeof(class class_name), wSchema, pfnNew, RUNTIME_CLASS(base_class_name), \
        nullptr };                                                                            \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                 \
    CObject* PASCAL class_name::CreateObject() { return new class_name; }                \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject) \
    static const AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                            \
    CObject* PASCAL class_name::CreateObject() { return new class_name; }                 \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject) \
    static const AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));

// -- CObject ---------------------------------------------------------------------

class AFX_API CObject
{
public:
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject();

    BOOL IsSerializable() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    virtual void Serialize(CArchive& ar);

    static const CRuntimeClass classCObject;

protected:
    CObject() {}

private:
    CObject(const CObject&) = delete;
    void operator=(const CObject&) = delete;
};

// Casts pObject to class_name* when it is one (IsKindOf), else null.
#define DYNAMIC_DOWNCAST(class_name, object) \
    (static_cast<class_name*>(AfxDynamicDownCast(RUNTIME_CLASS(class_name), object)))
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))
AFX_API CObject* AFXAPI AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);

// -- message maps ------------------------------------------------------------------

#ifndef afx_msg
#define afx_msg  // marks a message-map handler
#endif

typedef void (AFX_MSG_CALL CCmdTarget::*AFX_PMSG)(void);
typedef void (AFX_MSG_CALL CWnd::*AFX_PMSGW)(void);
typedef void (AFX_MSG_CALL CWinThread::*AFX_PMSGT)(void);

struct AFX_MSGMAP_ENTRY
{
    UINT nMessage;     // window message (WM_COMMAND, WM_NOTIFY, 0xC000 registered)
    UINT nCode;        // control code, notification code or WM_NOTIFY code
    UINT nID;          // control id (or 0 for window messages)
    UINT nLastID;      // last id of a range (nID for one id)
    UINT_PTR nSig;     // signature kind (AfxSig); for registered messages the
                       // address of the UINT that holds the message number
    AFX_PMSG pfn;      // the handler
};

struct AFX_MSGMAP
{
    const AFX_MSGMAP* (PASCAL* pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Signature kinds: the handler's parameters and how a message's wParam and
// lParam give them. "W" is a CWnd*, "D" a CDC*, "M" a CMenu*, "p" a CPoint.
enum AfxSig
{
    AfxSig_end = 0,
    // commands (OnCmdMsg)
    AfxSigCmd_v,        // void ()                     ON_COMMAND, ON_CONTROL
    AfxSigCmd_b,        // BOOL (UINT nID)             ON_COMMAND_EX
    AfxSigCmd_RANGE,    // void (UINT nID)             ON_COMMAND_RANGE, ON_CONTROL_RANGE
    AfxSigCmd_EX,       // BOOL (UINT nID)             ON_COMMAND_EX_RANGE
    AfxSigCmd_bv,       // BOOL ()                     ON_CONTROL_REFLECT_EX
    AfxSigCmdUI,        // void (CCmdUI*)              ON_UPDATE_COMMAND_UI(_RANGE)
    AfxSigNotify_v,     // void (NMHDR*, LRESULT*)     ON_NOTIFY
    AfxSigNotify_b,     // BOOL (UINT, NMHDR*, LRESULT*) ON_NOTIFY_EX
    AfxSigNotify_RANGE, // void (UINT, NMHDR*, LRESULT*) ON_NOTIFY_RANGE
    AfxSigNotify_bv,    // BOOL (NMHDR*, LRESULT*)     ON_NOTIFY_REFLECT_EX
    // window and thread messages (AfxDispatchMsg)
    AfxSig_l_w_l,       // LRESULT (WPARAM, LPARAM)    ON_MESSAGE, ON_REGISTERED_MESSAGE
    AfxSig_v_w_l,       // void (WPARAM, LPARAM)       ON_THREAD_MESSAGE
    AfxSig_v_v,         // void ()
    AfxSig_b_v,         // BOOL ()
    AfxSig_i_CREATE,    // int (LPCREATESTRUCT)        WM_CREATE, WM_NCCREATE (BOOL)
    AfxSig_v_u_i_i,     // void (UINT, int, int)       WM_SIZE
    AfxSig_v_i_i,       // void (int, int)             WM_MOVE
    AfxSig_v_u_p,       // void (UINT, CPoint)         mouse buttons and moves
    AfxSig_b_u_s_p,     // BOOL (UINT, short, CPoint)  WM_MOUSEWHEEL
    AfxSig_b_W_u_u,     // BOOL (CWnd*, UINT, UINT)    WM_SETCURSOR
    AfxSig_i_W_u_u,     // int (CWnd*, UINT, UINT)     WM_MOUSEACTIVATE
    AfxSig_v_u_W_b,     // void (UINT, CWnd*, BOOL)    WM_ACTIVATE
    AfxSig_v_b_W_W,     // void (BOOL, CWnd*, CWnd*)   WM_MDIACTIVATE (as a child)
    AfxSig_v_W,         // void (CWnd*)                WM_SETFOCUS, WM_KILLFOCUS, ...
    AfxSig_v_W_p,       // void (CWnd*, CPoint)        WM_CONTEXTMENU
    AfxSig_v_u_u_u,     // void (UINT, UINT, UINT)     keys: (wParam, repeat, flags)
    AfxSig_v_u_u_W,     // void (UINT, UINT, CScrollBar*) WM_HSCROLL, WM_VSCROLL
    AfxSig_v_u,         // void (UINT)                 WM_TIMER (UINT_PTR id)
    AfxSig_b_D,         // BOOL (CDC*)                 WM_ERASEBKGND
    AfxSig_v_b_u,       // void (BOOL, UINT)           WM_SHOWWINDOW
    AfxSig_v_b,         // void (BOOL)                 WM_ENDSESSION, WM_ENTERMENULOOP, ...
    AfxSig_b_b,         // BOOL (BOOL)                 WM_NCACTIVATE
    AfxSig_v_b_h,       // void (BOOL, DWORD)          WM_ACTIVATEAPP
    AfxSig_v_M_u_b,     // void (CMenu*, UINT, BOOL)   WM_INITMENUPOPUP
    AfxSig_v_u_u_hm,    // void (UINT, UINT, HMENU)    WM_MENUSELECT
    AfxSig_v_u_l,       // void (UINT, LPARAM)         WM_SYSCOMMAND
    AfxSig_v_HDROP,     // void (HDROP)                WM_DROPFILES
    AfxSig_v_pv,        // void (T*) from lParam       WM_GETMINMAXINFO, WM_WINDOWPOS*
    AfxSig_b_pv,        // BOOL (T*) from lParam       WM_HELPINFO
    AfxSig_v_u_s,       // void (UINT, LPCSTR)         WM_SETTINGCHANGE
    AfxSig_v_s,         // void (LPSTR)                WM_DEVMODECHANGE
    AfxSig_h_D_W_u,     // HBRUSH (CDC*, CWnd*, UINT)  WM_CTLCOLOR* (nCtlColor given by the entry)
    AfxSig_v_i_pv,      // void (int, T*)              WM_DRAWITEM, WM_MEASUREITEM
    AfxSig_l_p,         // LRESULT (CPoint)            WM_NCHITTEST
    AfxSig_v_u_W,       // void (UINT, CWnd*)          WM_ENTERIDLE
    AfxSig_b_W_pv,      // BOOL (CWnd*, COPYDATASTRUCT*) WM_COPYDATA
    AfxSig_l_u_u_M,     // LRESULT (UINT, UINT, CMenu*) WM_MENUCHAR
};

// Services of the window half used while dispatching and by CCmdUI: the
// framework object of a handle (made on demand) and the handle of an
// object. Filled by the window half when the framework is loaded.
struct AFX_WINDOW_HOOKS
{
    CWnd* (AFXAPI* pfnWndFromHandle)(HWND hWnd);
    HWND (AFXAPI* pfnWndHandle)(const CWnd* pWnd);
    CDC* (AFXAPI* pfnDCFromHandle)(HDC hDC);
    CMenu* (AFXAPI* pfnMenuFromHandle)(HMENU hMenu);
    HMENU (AFXAPI* pfnMenuHandle)(const CMenu* pMenu);
};
AFX_API extern AFX_WINDOW_HOOKS afxWindowHooks;

// The first entry of pMap or its base maps for a window or thread message
// (ranges and registered messages included); null when none.
AFX_API const AFX_MSGMAP_ENTRY* AFXAPI AfxFindMessageEntry(const AFX_MSGMAP* pMap, UINT nMsg,
                                                           UINT nCode = 0, UINT nID = 0);
// The first entry of one entry table that matches (no base maps).
AFX_API const AFX_MSGMAP_ENTRY* AFXAPI AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry,
                                                           UINT nMsg, UINT nCode, UINT nID);
// Calls the handler of a window or thread message entry; TRUE when
// handled, with the handler's answer in *pResult (may be null).
AFX_API BOOL AFXAPI AfxDispatchMsg(CCmdTarget* pTarget, const AFX_MSGMAP_ENTRY* pEntry, UINT nMsg,
                                   WPARAM wParam, LPARAM lParam, LRESULT* pResult);

#define DECLARE_MESSAGE_MAP()                                \
protected:                                                   \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();     \
    virtual const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap()                            \
    {                                                                                  \
        typedef theClass ThisClass;                                                    \
        typedef baseClass TheBaseClass;                                                \
        (void)sizeof(ThisClass);                                                       \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                               \
            { 0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0 }                                     \
        };                                                                              \
        static const AFX_MSGMAP messageMap = { &TheBaseClass::GetThisMessageMap,        \
                                               &_messageEntries[0] };                   \
        return &messageMap;                                                             \
    }

// Command codes of OnCmdMsg.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))

// Command handlers are named with their class: ON_COMMAND(ID_X, &CMyView::OnX).
#define AFX_PMSG_WND(type, fn) \
    static_cast<AFX_PMSG>(reinterpret_cast<AFX_PMSGW>(static_cast<type>(&ThisClass::fn)))

#define ON_COMMAND(id, memberFxn)                                                    \
    { WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSigCmd_v,                   \
      static_cast<AFX_PMSG>(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(void)>((memberFxn))) },
#define ON_COMMAND_EX(id, memberFxn)                                                 \
    { WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSigCmd_b,                   \
      (AFX_PMSG)(static_cast<BOOL (AFX_MSG_CALL CCmdTarget::*)(UINT)>((memberFxn))) },
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                      \
    { WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), AfxSigCmd_RANGE,           \
      (AFX_PMSG)(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(UINT)>((memberFxn))) },
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                   \
    { WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), AfxSigCmd_EX,              \
      (AFX_PMSG)(static_cast<BOOL (AFX_MSG_CALL CCmdTarget::*)(UINT)>((memberFxn))) },
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                          \
    { WM_COMMAND, CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(id), AfxSigCmdUI,         \
      (AFX_PMSG)(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(CCmdUI*)>((memberFxn))) },
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                            \
    { WM_COMMAND, CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(idLast), AfxSigCmdUI,     \
      (AFX_PMSG)(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(CCmdUI*)>((memberFxn))) },
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                       \
    { WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSigCmd_v,          \
      static_cast<AFX_PMSG>(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(void)>((memberFxn))) },
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                         \
    { WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(idLast), AfxSigCmd_RANGE,  \
      (AFX_PMSG)(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(UINT)>((memberFxn))) },
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                        \
    { WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSigNotify_v,   \
      (AFX_PMSG)(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(NMHDR*, LRESULT*)>((memberFxn))) },
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)                                     \
    { WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSigNotify_b,   \
      (AFX_PMSG)(static_cast<BOOL (AFX_MSG_CALL CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>((memberFxn))) },
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                          \
    { WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(idLast), AfxSigNotify_RANGE, \
      (AFX_PMSG)(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>((memberFxn))) },

// Notifications a control handles itself: the parent hands them to the
// control first (AfxReflectChildNotify); when the control's map has an
// entry, the parent's own map never sees them (for the _EX forms: unless
// the handler answers FALSE).
#define WM_REFLECT_BASE 0xBC00
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                    \
    { WM_COMMAND + WM_REFLECT_BASE, (WORD)(wNotifyCode), 0, 0, AfxSigCmd_v,           \
      static_cast<AFX_PMSG>(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(void)>(memberFxn)) },
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                 \
    { WM_COMMAND + WM_REFLECT_BASE, (WORD)(wNotifyCode), 0, 0, AfxSigCmd_bv,          \
      (AFX_PMSG)(static_cast<BOOL (AFX_MSG_CALL CCmdTarget::*)(void)>(memberFxn)) },
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                     \
    { WM_NOTIFY + WM_REFLECT_BASE, (WORD)(int)(wNotifyCode), 0, 0, AfxSigNotify_v,    \
      (AFX_PMSG)(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(NMHDR*, LRESULT*)>(memberFxn)) },
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                  \
    { WM_NOTIFY + WM_REFLECT_BASE, (WORD)(int)(wNotifyCode), 0, 0, AfxSigNotify_bv,   \
      (AFX_PMSG)(static_cast<BOOL (AFX_MSG_CALL CCmdTarget::*)(NMHDR*, LRESULT*)>(memberFxn)) },

// For the window half's CWnd::ReflectChildNotify: hands a notification
// that a parent received (WM_COMMAND, WM_NOTIFY, or another message as
// WM_REFLECT_BASE + message to an ON_MESSAGE entry) to the control's own
// map. TRUE when the control handled it (*pResult: the answer; 1 for
// WM_COMMAND).
AFX_API BOOL AFXAPI AfxReflectChildNotify(CCmdTarget* pChild, UINT nMsg, WPARAM wParam, LPARAM lParam,
                                          LRESULT* pResult);

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)

// Window messages (the handler is a member of a CWnd class; its name is
// fixed, as in the framework: ON_WM_CREATE() calls OnCreate).
#define AFX_WM_ENTRY(msg, sig, type, fn) \
    { msg, 0, 0, 0, sig, AFX_PMSG_WND(type, fn) },

#define ON_MESSAGE(message, memberFxn)                                                     \
    { (UINT)(message), 0, 0, 0, AfxSig_l_w_l,                                            \
      static_cast<AFX_PMSG>(reinterpret_cast<AFX_PMSGW>(                                   \
          static_cast<LRESULT (AFX_MSG_CALL CWnd::*)(WPARAM, LPARAM)>((memberFxn)))) },
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                 \
    { 0xC000, 0, 0, 0, (UINT_PTR)(const UINT*)(&(nMessageVariable)),                     \
      static_cast<AFX_PMSG>(reinterpret_cast<AFX_PMSGW>(                                   \
          static_cast<LRESULT (AFX_MSG_CALL CWnd::*)(WPARAM, LPARAM)>((memberFxn)))) },
#define ON_THREAD_MESSAGE(message, memberFxn)                                              \
    { (UINT)(message), 0, 0, 0, AfxSig_v_w_l,                                            \
      static_cast<AFX_PMSG>(reinterpret_cast<AFX_PMSGT>(                                   \
          static_cast<void (AFX_MSG_CALL CWinThread::*)(WPARAM, LPARAM)>((memberFxn)))) },
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn)                          \
    { 0xC000, 0, 0, 0, (UINT_PTR)(const UINT*)(&(nMessageVariable)),                     \
      static_cast<AFX_PMSG>(reinterpret_cast<AFX_PMSGT>(                                   \
          static_cast<void (AFX_MSG_CALL CWinThread::*)(WPARAM, LPARAM)>((memberFxn)))) },

#define ON_WM_CREATE() AFX_WM_ENTRY(WM_CREATE, AfxSig_i_CREATE, int (AFX_MSG_CALL CWnd::*)(LPCREATESTRUCT), OnCreate)
#define ON_WM_NCCREATE() AFX_WM_ENTRY(WM_NCCREATE, AfxSig_i_CREATE, BOOL (AFX_MSG_CALL CWnd::*)(LPCREATESTRUCT), OnNcCreate)
#define ON_WM_DESTROY() AFX_WM_ENTRY(WM_DESTROY, AfxSig_v_v, void (AFX_MSG_CALL CWnd::*)(), OnDestroy)
#define ON_WM_NCDESTROY() AFX_WM_ENTRY(WM_NCDESTROY, AfxSig_v_v, void (AFX_MSG_CALL CWnd::*)(), OnNcDestroy)
#define ON_WM_CLOSE() AFX_WM_ENTRY(WM_CLOSE, AfxSig_v_v, void (AFX_MSG_CALL CWnd::*)(), OnClose)
#define ON_WM_PAINT() AFX_WM_ENTRY(WM_PAINT, AfxSig_v_v, void (AFX_MSG_CALL CWnd::*)(), OnPaint)
#define ON_WM_CANCELMODE() AFX_WM_ENTRY(WM_CANCELMODE, AfxSig_v_v, void (AFX_MSG_CALL CWnd::*)(), OnCancelMode)
#define ON_WM_SYSCOLORCHANGE() AFX_WM_ENTRY(WM_SYSCOLORCHANGE, AfxSig_v_v, void (AFX_MSG_CALL CWnd::*)(), OnSysColorChange)
#define ON_WM_QUERYENDSESSION() AFX_WM_ENTRY(WM_QUERYENDSESSION, AfxSig_b_v, BOOL (AFX_MSG_CALL CWnd::*)(), OnQueryEndSession)
#define ON_WM_QUERYNEWPALETTE() AFX_WM_ENTRY(WM_QUERYNEWPALETTE, AfxSig_b_v, BOOL (AFX_MSG_CALL CWnd::*)(), OnQueryNewPalette)
#define ON_WM_ENDSESSION() AFX_WM_ENTRY(WM_ENDSESSION, AfxSig_v_b, void (AFX_MSG_CALL CWnd::*)(BOOL), OnEndSession)
#define ON_WM_ENTERMENULOOP() AFX_WM_ENTRY(WM_ENTERMENULOOP, AfxSig_v_b, void (AFX_MSG_CALL CWnd::*)(BOOL), OnEnterMenuLoop)
#define ON_WM_EXITMENULOOP() AFX_WM_ENTRY(WM_EXITMENULOOP, AfxSig_v_b, void (AFX_MSG_CALL CWnd::*)(BOOL), OnExitMenuLoop)
#define ON_WM_NCACTIVATE() AFX_WM_ENTRY(WM_NCACTIVATE, AfxSig_b_b, BOOL (AFX_MSG_CALL CWnd::*)(BOOL), OnNcActivate)
#define ON_WM_SIZE() AFX_WM_ENTRY(WM_SIZE, AfxSig_v_u_i_i, void (AFX_MSG_CALL CWnd::*)(UINT, int, int), OnSize)
#define ON_WM_MOVE() AFX_WM_ENTRY(WM_MOVE, AfxSig_v_i_i, void (AFX_MSG_CALL CWnd::*)(int, int), OnMove)
#define ON_WM_MOUSEMOVE() AFX_WM_ENTRY(WM_MOUSEMOVE, AfxSig_v_u_p, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_WM_ENTRY(WM_LBUTTONDOWN, AfxSig_v_u_p, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_WM_ENTRY(WM_LBUTTONUP, AfxSig_v_u_p, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_WM_ENTRY(WM_LBUTTONDBLCLK, AfxSig_v_u_p, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_WM_ENTRY(WM_RBUTTONDOWN, AfxSig_v_u_p, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_WM_ENTRY(WM_RBUTTONUP, AfxSig_v_u_p, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_WM_ENTRY(WM_RBUTTONDBLCLK, AfxSig_v_u_p, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_WM_ENTRY(WM_MBUTTONDOWN, AfxSig_v_u_p, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_WM_ENTRY(WM_MBUTTONUP, AfxSig_v_u_p, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() AFX_WM_ENTRY(WM_MBUTTONDBLCLK, AfxSig_v_u_p, void (AFX_MSG_CALL CWnd::*)(UINT, CPoint), OnMButtonDblClk)
#define ON_WM_MOUSEWHEEL() AFX_WM_ENTRY(WM_MOUSEWHEEL, AfxSig_b_u_s_p, BOOL (AFX_MSG_CALL CWnd::*)(UINT, short, CPoint), OnMouseWheel)
#define ON_WM_SETCURSOR() AFX_WM_ENTRY(WM_SETCURSOR, AfxSig_b_W_u_u, BOOL (AFX_MSG_CALL CWnd::*)(CWnd*, UINT, UINT), OnSetCursor)
#define ON_WM_MOUSEACTIVATE() AFX_WM_ENTRY(WM_MOUSEACTIVATE, AfxSig_i_W_u_u, int (AFX_MSG_CALL CWnd::*)(CWnd*, UINT, UINT), OnMouseActivate)
#define ON_WM_ACTIVATE() AFX_WM_ENTRY(WM_ACTIVATE, AfxSig_v_u_W_b, void (AFX_MSG_CALL CWnd::*)(UINT, CWnd*, BOOL), OnActivate)
#define ON_WM_MDIACTIVATE() AFX_WM_ENTRY(WM_MDIACTIVATE, AfxSig_v_b_W_W, void (AFX_MSG_CALL CWnd::*)(BOOL, CWnd*, CWnd*), OnMDIActivate)
#define ON_WM_SETFOCUS() AFX_WM_ENTRY(WM_SETFOCUS, AfxSig_v_W, void (AFX_MSG_CALL CWnd::*)(CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_WM_ENTRY(WM_KILLFOCUS, AfxSig_v_W, void (AFX_MSG_CALL CWnd::*)(CWnd*), OnKillFocus)
#define ON_WM_PALETTECHANGED() AFX_WM_ENTRY(WM_PALETTECHANGED, AfxSig_v_W, void (AFX_MSG_CALL CWnd::*)(CWnd*), OnPaletteChanged)
#define ON_WM_CAPTURECHANGED() AFX_WM_ENTRY(WM_CAPTURECHANGED, AfxSig_v_W, void (AFX_MSG_CALL CWnd::*)(CWnd*), OnCaptureChanged)
#define ON_WM_CONTEXTMENU() AFX_WM_ENTRY(WM_CONTEXTMENU, AfxSig_v_W_p, void (AFX_MSG_CALL CWnd::*)(CWnd*, CPoint), OnContextMenu)
#define ON_WM_KEYDOWN() AFX_WM_ENTRY(WM_KEYDOWN, AfxSig_v_u_u_u, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT), OnKeyDown)
#define ON_WM_KEYUP() AFX_WM_ENTRY(WM_KEYUP, AfxSig_v_u_u_u, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT), OnKeyUp)
#define ON_WM_CHAR() AFX_WM_ENTRY(WM_CHAR, AfxSig_v_u_u_u, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT), OnChar)
#define ON_WM_SYSKEYDOWN() AFX_WM_ENTRY(WM_SYSKEYDOWN, AfxSig_v_u_u_u, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT), OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_WM_ENTRY(WM_SYSKEYUP, AfxSig_v_u_u_u, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT), OnSysKeyUp)
#define ON_WM_HSCROLL() AFX_WM_ENTRY(WM_HSCROLL, AfxSig_v_u_u_W, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, CScrollBar*), OnHScroll)
#define ON_WM_VSCROLL() AFX_WM_ENTRY(WM_VSCROLL, AfxSig_v_u_u_W, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, CScrollBar*), OnVScroll)
#define ON_WM_TIMER() AFX_WM_ENTRY(WM_TIMER, AfxSig_v_u, void (AFX_MSG_CALL CWnd::*)(UINT_PTR), OnTimer)
#define ON_WM_ERASEBKGND() AFX_WM_ENTRY(WM_ERASEBKGND, AfxSig_b_D, BOOL (AFX_MSG_CALL CWnd::*)(CDC*), OnEraseBkgnd)
#define ON_WM_SHOWWINDOW() AFX_WM_ENTRY(WM_SHOWWINDOW, AfxSig_v_b_u, void (AFX_MSG_CALL CWnd::*)(BOOL, UINT), OnShowWindow)
#define ON_WM_ACTIVATEAPP() AFX_WM_ENTRY(WM_ACTIVATEAPP, AfxSig_v_b_h, void (AFX_MSG_CALL CWnd::*)(BOOL, DWORD), OnActivateApp)
#define ON_WM_INITMENUPOPUP() AFX_WM_ENTRY(WM_INITMENUPOPUP, AfxSig_v_M_u_b, void (AFX_MSG_CALL CWnd::*)(CMenu*, UINT, BOOL), OnInitMenuPopup)
#define ON_WM_MENUSELECT() AFX_WM_ENTRY(WM_MENUSELECT, AfxSig_v_u_u_hm, void (AFX_MSG_CALL CWnd::*)(UINT, UINT, HMENU), OnMenuSelect)
#define ON_WM_SYSCOMMAND() AFX_WM_ENTRY(WM_SYSCOMMAND, AfxSig_v_u_l, void (AFX_MSG_CALL CWnd::*)(UINT, LPARAM), OnSysCommand)
#define ON_WM_DROPFILES() AFX_WM_ENTRY(WM_DROPFILES, AfxSig_v_HDROP, void (AFX_MSG_CALL CWnd::*)(HDROP), OnDropFiles)
#define ON_WM_GETMINMAXINFO() AFX_WM_ENTRY(WM_GETMINMAXINFO, AfxSig_v_pv, void (AFX_MSG_CALL CWnd::*)(MINMAXINFO*), OnGetMinMaxInfo)
#define ON_WM_WINDOWPOSCHANGING() AFX_WM_ENTRY(WM_WINDOWPOSCHANGING, AfxSig_v_pv, void (AFX_MSG_CALL CWnd::*)(WINDOWPOS*), OnWindowPosChanging)
#define ON_WM_WINDOWPOSCHANGED() AFX_WM_ENTRY(WM_WINDOWPOSCHANGED, AfxSig_v_pv, void (AFX_MSG_CALL CWnd::*)(WINDOWPOS*), OnWindowPosChanged)
#define ON_WM_HELPINFO() AFX_WM_ENTRY(WM_HELP, AfxSig_b_pv, BOOL (AFX_MSG_CALL CWnd::*)(HELPINFO*), OnHelpInfo)
#define ON_WM_SETTINGCHANGE() AFX_WM_ENTRY(WM_SETTINGCHANGE, AfxSig_v_u_s, void (AFX_MSG_CALL CWnd::*)(UINT, LPCSTR), OnSettingChange)
#define ON_WM_DEVMODECHANGE() AFX_WM_ENTRY(WM_DEVMODECHANGE, AfxSig_v_s, void (AFX_MSG_CALL CWnd::*)(LPSTR), OnDevModeChange)
#define ON_WM_DRAWITEM() AFX_WM_ENTRY(WM_DRAWITEM, AfxSig_v_i_pv, void (AFX_MSG_CALL CWnd::*)(int, LPDRAWITEMSTRUCT), OnDrawItem)
#define ON_WM_MEASUREITEM() AFX_WM_ENTRY(WM_MEASUREITEM, AfxSig_v_i_pv, void (AFX_MSG_CALL CWnd::*)(int, LPMEASUREITEMSTRUCT), OnMeasureItem)
#define ON_WM_NCHITTEST() AFX_WM_ENTRY(WM_NCHITTEST, AfxSig_l_p, LRESULT (AFX_MSG_CALL CWnd::*)(CPoint), OnNcHitTest)
#define ON_WM_ENTERIDLE() AFX_WM_ENTRY(WM_ENTERIDLE, AfxSig_v_u_W, void (AFX_MSG_CALL CWnd::*)(UINT, CWnd*), OnEnterIdle)
#define ON_WM_MENUCHAR() AFX_WM_ENTRY(WM_MENUCHAR, AfxSig_l_u_u_M, LRESULT (AFX_MSG_CALL CWnd::*)(UINT, UINT, CMenu*), OnMenuChar)
#define ON_WM_COPYDATA() AFX_WM_ENTRY(WM_COPYDATA, AfxSig_b_W_pv, BOOL (AFX_MSG_CALL CWnd::*)(CWnd*, COPYDATASTRUCT*), OnCopyData)
// WM_CTLCOLOR*: one entry per message; the handler gets the control kind.
#define ON_WM_CTLCOLOR()                                                                          \
    AFX_WM_ENTRY(WM_CTLCOLORMSGBOX, AfxSig_h_D_W_u, HBRUSH (AFX_MSG_CALL CWnd::*)(CDC*, CWnd*, UINT), OnCtlColor) \
    AFX_WM_ENTRY(WM_CTLCOLOREDIT, AfxSig_h_D_W_u, HBRUSH (AFX_MSG_CALL CWnd::*)(CDC*, CWnd*, UINT), OnCtlColor)   \
    AFX_WM_ENTRY(WM_CTLCOLORLISTBOX, AfxSig_h_D_W_u, HBRUSH (AFX_MSG_CALL CWnd::*)(CDC*, CWnd*, UINT), OnCtlColor) \
    AFX_WM_ENTRY(WM_CTLCOLORBTN, AfxSig_h_D_W_u, HBRUSH (AFX_MSG_CALL CWnd::*)(CDC*, CWnd*, UINT), OnCtlColor)    \
    AFX_WM_ENTRY(WM_CTLCOLORDLG, AfxSig_h_D_W_u, HBRUSH (AFX_MSG_CALL CWnd::*)(CDC*, CWnd*, UINT), OnCtlColor)    \
    AFX_WM_ENTRY(WM_CTLCOLORSCROLLBAR, AfxSig_h_D_W_u, HBRUSH (AFX_MSG_CALL CWnd::*)(CDC*, CWnd*, UINT), OnCtlColor) \
    AFX_WM_ENTRY(WM_CTLCOLORSTATIC, AfxSig_h_D_W_u, HBRUSH (AFX_MSG_CALL CWnd::*)(CDC*, CWnd*, UINT), OnCtlColor)

// -- CCmdTarget -------------------------------------------------------------------

// Where a command handler was found (OnCmdMsg with pHandlerInfo: the
// handler is only looked up, not called).
struct AFX_CMDHANDLERINFO
{
    CCmdTarget* pTarget;
    AFX_PMSG pmf;
};

// What OnCmdMsg gets in pExtra for WM_NOTIFY (nCode = MAKELONG(code, WM_NOTIFY)).
struct AFX_NOTIFY
{
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

class AFX_API CCmdTarget : public CObject
{
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget();
    ~CCmdTarget() override;

    // Searches this object's message map (and its base maps) for a handler
    // of the command nID with code nCode (CN_COMMAND, CN_UPDATE_COMMAND_UI
    // with pExtra the CCmdUI*, a control notification code, or
    // MAKELONG(code, WM_NOTIFY) with pExtra an AFX_NOTIFY*), and calls it.
    // TRUE when handled. Classes that route commands further override it.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The hourglass while the program is busy; counted (by the application
    // object, CWinApp::DoWaitCursor), so nested calls keep it until the
    // outermost ends.
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    // Reference count of objects handed to other parts of the system; the
    // last release calls OnFinalRelease, which deletes the object.
    DWORD InternalAddRef();
    DWORD InternalRelease();
    virtual void OnFinalRelease();

    LONG m_dwRef;

protected:
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    friend AFX_API const AFX_MSGMAP* AFXAPI AfxGetMessageMap(const CCmdTarget* pTarget);
};

// The message map of pTarget (for the window half's dispatch).
AFX_API const AFX_MSGMAP* AFXAPI AfxGetMessageMap(const CCmdTarget* pTarget);

// Calls the handler of one command entry as OnCmdMsg does.
AFX_API BOOL AFXAPI AfxDispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, AFX_PMSG pfn,
                                      void* pExtra, UINT_PTR nSig, AFX_CMDHANDLERINFO* pHandlerInfo);

// -- CCmdUI ------------------------------------------------------------------------

// The state of one user-interface item (menu item, bar button, pane,
// dialog control) asked from the command handlers before it is shown.
// For a menu item m_pMenu and m_nIndex say where it is; for a control
// m_pOther is the window. Bars derive their own kinds.
class AFX_API CCmdUI
{
public:
    CCmdUI();
    virtual ~CCmdUI() {}

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);  // 0 clear, 1 checked, 2 indeterminate
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCSTR lpszText);
    // Lets the update go on to the next command target.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks pTarget's handlers for the state of m_nID. When no update
    // handler set the enabled state and bDisableIfNoHndler is TRUE, the
    // item is enabled exactly when some command handler exists for it.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    UINT m_nID;
    UINT m_nIndex;
    CMenu* m_pMenu;
    CMenu* m_pSubMenu;
    CWnd* m_pOther;
    BOOL m_bEnableChanged;
    BOOL m_bContinueRouting;
    UINT m_nIndexMax;
    CMenu* m_pParentMenu;
};
