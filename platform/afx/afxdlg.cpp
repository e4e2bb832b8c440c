// Dialogs: CDialog with its modal loop, data exchange, the message box and
// the file dialog.
#include "afx/afxwin.h"
#include "afx/afxdlgs.h"
#include "cp932.h"
#include "afx/afxtest.h"
#include "BRENORST/ltrace.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Runs dialogs made from templates, exchanges data between controls and variables, and shows
// message and file boxes. A modal run disables the owner, creates the window with its object
// attached, pumps messages until EndDialog clears the running flag, then enables the owner and
// destroys the window. OnInitDialog fills the controls and OnOK reads them, both through
// UpdateData; the exchange helpers end a failed check by throwing CUserException, which UpdateData
// turns into FALSE. Scripted answers may replace the user, acting on a dialog once it is idle or
// standing in for the system file dialog.
BOOL AFXAPI AfxPreTranslateModal(CDialog* pDlg, MSG* pMsg);
void AfxHookNextWindow(CWnd*);
void AfxUnhookNextWindow(CWnd*);

// ---------------------------------------------------------------------------
// Message boxes.
int AFXAPI AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp)
{
    // The help ID goes only to the application object; without one it is dropped.
    if (CWinApp* pApp = AfxGetApp())
        return pApp->DoMessageBox(lpszText, nType, nIDHelp);
    return AfxTestMessageBox(nullptr, lpszText, AfxGetAppName(), nType);
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString s;
    s.LoadString(nIDPrompt);
    // With no help ID given (-1), the prompt's string ID serves as one.
    return AfxMessageBox(s, nType, nIDHelp == (UINT)-1 ? nIDPrompt : nIDHelp);
}

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
    ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CDialog::CDialog()
    : m_lpszTemplateName(nullptr), m_nIDHelp(0), m_pParentWnd(nullptr), m_bModalRunning(FALSE),
      m_nModalResult(-1)
{
}

// The template ID doubles as the help ID, which is also the key under which DoModal looks for a
// scripted action.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog()
{
    m_lpszTemplateName = MAKEINTRESOURCEA(nIDTemplate);
    m_nIDHelp = nIDTemplate;
    m_pParentWnd = pParentWnd;
}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd) : CDialog()
{
    m_lpszTemplateName = lpszTemplateName;
    // A template given by a real name leaves the help ID at 0.
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDHelp = LOWORD(reinterpret_cast<UINT_PTR>(lpszTemplateName));
    m_pParentWnd = pParentWnd;
}

CDialog::~CDialog()
{
    if (m_hWnd)
        DestroyWindow();
}

// Only starts OnInitDialog. FALSE for everything else tells the system's dialog procedure to go on
// with its own handling.
INT_PTR CALLBACK CDialog::AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    try {
        CDialog* pDlg = DYNAMIC_DOWNCAST(CDialog, CWnd::FromHandlePermanent(hWnd));
        // The result decides the focus: TRUE lets the system focus its chosen control, FALSE keeps
        // what OnInitDialog set.
        return pDlg ? pDlg->OnInitDialog() : TRUE;
    } catch (CException* e) {
        // The exception ends here because it must not unwind through the system's frames that
        // called this procedure. The thread reports it first, and only then is it deleted.
        if (CWinThread* t = AfxGetThread()) {
            MSG msg = *CWnd::GetCurrentMessage();
            t->ProcessWndProcException(e, &msg);
        }
        e->Delete();
    } catch (...) {
        // Other exceptions are stored for the same reason instead of being passed up.
        AfxKeepPendingException(std::current_exception());
    }
    return FALSE;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The dialog class's own procedure (DefDlgProc) is the former one.
    return CWnd::DefWindowProc(message, wParam, lParam);
}

// Default leads to the system's dialog procedure, which calls AfxDlgProc and so OnInitDialog. A
// derived handler that skips this step skips OnInitDialog as well.
LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    return Default();
}

// Overrides should call this, or the controls do not receive the variables' values.
BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // A failed check has already been reported, and the dialog stays open with the focus on the
    // faulty control.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Sent as a command so that closing the window takes the same path as the Cancel button, including
// a derived class's handler.
void CDialog::OnClose() { SendMessage(WM_COMMAND, IDCANCEL, 0); }

// Does not destroy the window. A modal dialog is taken down by DoModal after its loop ends, so the
// controls can still be used when this returns.
void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    if (m_bModalRunning) {
        m_bModalRunning = FALSE;
        // The loop may be waiting in GetMessage; an empty message wakes it to see the cleared
        // flag.
        PostMessage(WM_NULL);
    } else if (m_hWnd) {
        // Modeless: just hide.
        ShowWindow(SW_HIDE);
    }
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // Only keyboard messages for the dialog or its children are offered to IsDialogMessage, which
    // handles Tab, the arrow keys, Enter and Esc. TRUE means the message was already processed and
    // must not be dispatched again.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
        return ::IsDialogMessageA(m_hWnd, pMsg);
    return FALSE;
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Commands of the dialog's controls go no further; others may reach
    // the owner (menus of a dialog bar).
    return FALSE;
}

// WM_NEXTDLGCTL is used in place of SetFocus because it also updates the default button. The 1
// says that wParam is a window handle; with 0, as in the two methods below, wParam gives the
// direction.
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->GetSafeHwnd()), 1);
}
void CDialog::NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
// The low word is the ID and the high word is DC_HASDEFID if there is a default button, so take
// LOWORD before comparing: 0x534B0001 stands for ID 1.
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)); }
void CDialog::SetDefID(UINT nID) { ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0); }

static LPCDLGTEMPLATEA FindDialogTemplate(LPCSTR name, HINSTANCE& hInst)
{
    // The resource module comes first, so its template wins over one of the same name in the
    // program. hInst is set only on success and names the module that had the template.
    HINSTANCE cands[2] = {AfxGetResourceHandle(), AfxGetInstanceHandle()};
    for (HINSTANCE h : cands) {
        if (HRSRC r = ::FindResourceA(h, name, reinterpret_cast<LPCSTR>(RT_DIALOG))) {
            if (HGLOBAL g = ::LoadResource(h, r)) {
                hInst = h;
                return static_cast<LPCDLGTEMPLATEA>(::LockResource(g));
            }
        }
    }
    return nullptr;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd);
}

// Creates the dialog window (hooked, so this object takes its messages).
static BOOL CreateDialogWindow(CDialog* pDlg, LPCSTR name, HWND hWndParent);

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    // A help ID set earlier is kept.
    if (IS_INTRESOURCE(lpszTemplateName) && !m_nIDHelp)
        m_nIDHelp = LOWORD(reinterpret_cast<UINT_PTR>(lpszTemplateName));
    m_pParentWnd = pParentWnd;
    // Without a given parent the main window, if there is one, becomes the owner.
    HWND hParent = pParentWnd ? pParentWnd->m_hWnd : (AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr);
    return CreateDialogWindow(this, lpszTemplateName, hParent);
}

// Finds the template and creates the window. FALSE stands both for a missing template and for a
// failed creation.
struct AfxDialogAccess {
    static BOOL Create(CDialog* pDlg, LPCSTR name, HWND hWndParent)
    {
        HINSTANCE hInst = nullptr;
        LPCDLGTEMPLATEA lpTemplate = FindDialogTemplate(name, hInst);
        if (!lpTemplate)
            return FALSE;
        // The CBT hook of CWnd::CreateEx is reached through a zero-size
        // creation of our own: the dialog is made by the system, so it is
        // attached here as the first window created on this thread.
        HWND h = AfxCallSystem([&] {
            // Set directly before the creation and lifted directly after it, so that no unrelated
            // window is attached to pDlg. Being attached early, the object already receives the
            // messages sent during creation, WM_INITDIALOG among them.
            AfxHookNextWindow(pDlg);
            // A modeless creation even for DoModal, which runs its own message loop.
            HWND hDlg = ::CreateDialogIndirectParamA(hInst, lpTemplate, hWndParent, &CDialog::AfxDlgProc, 0);
            AfxUnhookNextWindow(pDlg);
            return hDlg;
        });
        return h != nullptr;
    }
};

static BOOL CreateDialogWindow(CDialog* pDlg, LPCSTR name, HWND hWndParent)
{
    return AfxDialogAccess::Create(pDlg, name, hWndParent);
}

INT_PTR CDialog::DoModal()
{
    std::function<void(CDialog&)> action;
    // Taken before the window exists. When an action is found, the loop below runs it in place of
    // a user's input.
    BOOL bScripted = AfxTestTakeDialog(m_nIDHelp, action);

    HWND hWndParent = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
    if (!hWndParent) {
        CWnd* pMain = AfxGetMainWnd();
        hWndParent = pMain ? pMain->GetSafeHwnd() : nullptr;
    }
    // A child window cannot own a dialog, and disabling it would leave the rest of its frame
    // usable; its top-level window is used instead.
    if (hWndParent && (::GetWindowLongA(hWndParent, GWL_STYLE) & WS_CHILD))
        hWndParent = CWnd::FromHandle(hWndParent)->GetTopLevelParent()->GetSafeHwnd();
    BOOL bEnableParent = FALSE;
    // An owner that is already disabled, say by an outer modal dialog, is left alone and is not
    // enabled at the end either.
    if (hWndParent && hWndParent != ::GetDesktopWindow() && ::IsWindowEnabled(hWndParent)) {
        ::EnableWindow(hWndParent, FALSE);
        bEnableParent = TRUE;
    }

    // Stays -1 if the window cannot be created, or if WM_QUIT ends the loop before EndDialog is
    // called.
    m_nModalResult = -1;
    // Keeps an exception until the owner is enabled and the window gone; DoModal then throws it
    // on.
    std::exception_ptr failure;
    bool unfinished = false;
    try {
        if (CreateDialogWindow(this, m_lpszTemplateName, hWndParent)) {
            m_bModalRunning = TRUE;
            bool actionDone = false, shown = false;
            bool bIdle = true;
            MSG msg;
            while (m_bModalRunning) {
                // Idle work: runs while the queue is empty and ends when a message arrives or the
                // dialog closes.
                while (bIdle && m_bModalRunning && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
                    // The first idle moment shows a dialog whose template lacks WS_VISIBLE.
                    // Showing it queues messages, so the queue is looked at again before anything
                    // else.
                    if (!shown) {
                        shown = true;
                        if (!(GetStyle() & WS_VISIBLE))
                            ShowWindow(SW_SHOWNORMAL);
                        continue;
                    }
                    if (hWndParent)
                        ::SendMessageA(hWndParent, WM_ENTERIDLE, MSGF_DIALOGBOX,
                                       reinterpret_cast<LPARAM>(m_hWnd));
                    if (!bScripted) {
                        // Without this the loop would spin and send WM_ENTERIDLE without pause.
                        bIdle = false;  // a person answers: wait for the next message
                    } else if (!actionDone) {
                        // Marked as done before the call, since the action may run a nested loop;
                        // it must run only once.
                        actionDone = true;
                        AfxCallSystem([&] { action(*this); });
                    } else if (m_bModalRunning) {
                        // Idle again and still open: the action did not end it.
                        unfinished = true;
                        // Ends the run with IDABORT so that a script cannot hang here for good;
                        // the report follows after clean-up.
                        EndDialog(IDABORT);
                    }
                }
                // The idle work may have ended the dialog, so no further message is taken.
                if (!m_bModalRunning)
                    break;
                // GetMessage gives 0 for WM_QUIT. It is posted again so that the outer loops end
                // as well.
                if (!::GetMessageA(&msg, nullptr, 0, 0)) {
                    ::PostQuitMessage(static_cast<int>(msg.wParam));
                    break;
                }
                AfxCallSystem([&] {
                    if (!AfxPreTranslateModal(this, &msg)) {
                        ::TranslateMessage(&msg);
                        ::DispatchMessageA(&msg);
                    }
                });
                // With a user at work, mouse moves, painting, timers and the last message listed
                // do not bring on a new idle round, so the owner is not flooded with WM_ENTERIDLE.
                // In a scripted run each message does, because the second idle round is what finds
                // an unfinished dialog.
                if (bScripted || (msg.message != WM_MOUSEMOVE && msg.message != WM_NCMOUSEMOVE &&
                                  msg.message != WM_PAINT && msg.message != WM_TIMER && msg.message != 0x0118))
                    bIdle = true;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    m_bModalRunning = FALSE;
    // Comes before the dialog is destroyed, because a disabled window cannot become the active
    // one.
    if (bEnableParent)
        ::EnableWindow(hWndParent, TRUE);
    if (m_hWnd) {
        // The owner is active again before the dialog goes, so the
        // activation does not wander to another program.
        if (hWndParent && ::GetActiveWindow() == m_hWnd)
            ::SetActiveWindow(hWndParent);
        DestroyWindow();
    }
    if (failure)
        std::rethrow_exception(failure);
    // Reported only now, with the window gone and the owner enabled.
    if (unfinished) {
        long dummy;
        lscriptRequire("CDialog::DoModal(unfinished)", &dummy);
    }
    return m_nModalResult;
}

BOOL AFXAPI AfxPreTranslateModal(CDialog* pDlg, MSG* pMsg)
{
    // Windows of the dialog first, then the dialog's own keys.
    for (HWND h = pMsg->hwnd; h && h != pDlg->m_hWnd; h = ::GetParent(h)) {
        CWnd* p = CWnd::FromHandlePermanent(h);
        if (p && p->PreTranslateMessage(pMsg))
            return TRUE;
    }
    return pDlg->PreTranslateMessage(pMsg);
}

// ---------------------------------------------------------------------------
// Data exchange.
CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_hWndLastControl(nullptr),
      m_bEditLastControl(FALSE)
{
}

// Each exchange helper calls this first, so Fail knows which control to return to. A missing
// control throws CNotSupportedException, which UpdateData does not catch: it marks a mismatch
// between code and template, not bad input.
HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    if (!h)
        throw new CNotSupportedException;
    m_hWndLastControl = h;
    m_bEditLastControl = FALSE;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND h = PrepareCtrl(nIDC);
    // Set after PrepareCtrl, which clears it.
    m_bEditLastControl = TRUE;
    return h;
}

// Does not return: both paths throw. While saving, the focus first goes back to the last control,
// and an edit has its whole text selected for retyping.
void CDataExchange::Fail()
{
    if (!m_bSaveAndValidate)
        throw new CUserException;
    if (m_hWndLastControl) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    throw new CUserException;
}

// TRUE reads the controls into the variables, FALSE fills the controls. When a check fails,
// exchanges made before it have already changed their variables and those after it do not run.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

static CString TextOf(HWND h)
{
    CString s;
    // The length leaves out the terminating zero, hence n + 1 below. It may be more than the real
    // length, so ReleaseBuffer measures the text again.
    int n = ::GetWindowTextLengthA(h);
    ::GetWindowTextA(h, s.GetBuffer(n), n + 1);
    s.ReleaseBuffer();
    return s;
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = TextOf(h);
    else
        ::SetWindowTextA(h, value);
}

// Shared by the integer overloads, which widen to long long and back. v changes only when the text
// is accepted, since Fail throws.
static void TextNumber(CDataExchange* pDX, int nIDC, const char* fmtOut, long long& v, bool bSigned,
                       const char* prompt)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        CString s = TextOf(h);
        s.Trim();
        char* end = nullptr;
        long long n = bSigned ? std::strtoll(s, &end, 10) : (long long)std::strtoull(s, &end, 10);
        // Refuses empty text, anything left after the digits ("12a" stops at the a) and, for
        // unsigned values, a leading minus, which strtoull would accept and wrap to a huge number.
        if (s.IsEmpty() || (end && *end) || (!bSigned && s[0] == '-')) {
            AfxMessageBox(prompt, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        v = n;
    } else {
        char buf[32];
        std::snprintf(buf, sizeof buf, fmtOut, v);
        ::SetWindowTextA(h, buf);
    }
}

static const char kIntPrompt[] = "整数を入力してください。";
static const char kRealPrompt[] = "数値を入力してください。";

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    long long v = value;
    TextNumber(pDX, nIDC, "%lld", v, true, kIntPrompt);
    value = static_cast<int>(v);
}
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    long long v = value;
    TextNumber(pDX, nIDC, "%lld", v, true, kIntPrompt);
    value = static_cast<long>(v);
}
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    // Every UINT fits a long long, so "%lld" shows 4294967295 without a minus sign.
    long long v = value;
    TextNumber(pDX, nIDC, "%lld", v, false, kIntPrompt);
    value = static_cast<UINT>(v);
}
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        CString s = TextOf(h);
        s.Trim();
        char* end = nullptr;
        double d = std::strtod(s, &end);
        // Exponents are accepted, so "1e3" reads as 1000; empty text and trailing characters are
        // not.
        if (s.IsEmpty() || (end && *end)) {
            AfxMessageBox(kRealPrompt, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = d;
    } else {
        char buf[64];
        // Fifteen digits show 0.1 as "0.1" and not with its binary remainder. Digits beyond that
        // are lost when the text is read back.
        std::snprintf(buf, sizeof buf, "%.15g", value);
        ::SetWindowTextA(h, buf);
    }
}

// The value is the button's check state: 0 clear, 1 checked, 2 indeterminate for three-state
// boxes.
void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(h, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// The radio group starts at nIDC (WS_GROUP) and runs to the next WS_GROUP.
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hFirst = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int i = 0;
    HWND h = hFirst;
    // The test stands at the end because the first button carries WS_GROUP itself and would stop
    // the walk at once.
    do {
        // Other controls inside the group are passed over and not counted. With radio buttons A, B
        // and C and B checked, value becomes 1; when filling, a value of -1 clears all three.
        if (::SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (pDX->m_bSaveAndValidate) {
                if (::SendMessageA(h, BM_GETCHECK, 0, 0) == BST_CHECKED)
                    value = i;
            } else {
                ::SendMessageA(h, BM_SETCHECK, i == value, 0);
            }
            ++i;
        }
        h = ::GetWindow(h, GW_HWNDNEXT);
    } while (h && !(::GetWindowLongA(h, GWL_STYLE) & WS_GROUP));
}

// The index is -1 when nothing is selected, and filling with -1 clears the selection.
void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(h, CB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // When filling, an item beginning with the value is looked for first. If none is found the
        // text is set directly, which shows only in a box with an edit field.
        value = TextOf(h);
    } else if (::SendMessageA(h, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>((LPCSTR)value)) == CB_ERR) {
        ::SetWindowTextA(h, value);
    }
}

void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(h, LB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // Attaches the object on the first exchange, in either direction, and does nothing once it has
    // a window. Place it before code in DoDataExchange that uses rControl.
    if (!rControl.m_hWnd) {
        HWND h = pDX->PrepareCtrl(nIDC);
        rControl.SubclassWindow(h);
    }
}

// Must directly follow the DDX_Text of the same control, because it works on the last control
// prepared. When filling, it sets the edit's typing limit; when saving, it checks the length.
void AFXAPI DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > nChars) {
            CString s;
            s.Format("%d 文字以内で入力してください。", nChars);
            AfxMessageBox(s, MB_ICONEXCLAMATION);
            pDX->Fail();
        }
    } else if (pDX->m_hWndLastControl && pDX->m_bEditLastControl) {
        ::SendMessageA(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
    }
}

// Both limits are allowed: with 1 and 10, the value 10 passes and 11 fails. Filling is not
// checked, so a stored value outside the range still shows.
void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) {
        CString s;
        s.Format("%d から %d までの整数を入力してください。", minVal, maxVal);
        AfxMessageBox(s, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

void AFXAPI DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal)
{
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) {
        CString s;
        s.Format("%g から %g までの数値を入力してください。", minVal, maxVal);
        AfxMessageBox(s, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog), m_fileBuffer(64 * 1024, '\0')
{
    // m_ofn points into this object's own buffers and strings from here on, so they must neither
    // be resized nor go away while it is in use.
    m_pParentWnd = pParentWnd;
    m_szFileTitle[0] = 0;
    m_ofn = {};
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
    m_ofn.lpstrFile = m_fileBuffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_fileBuffer.size());
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = MAX_PATH;
    if (lpszDefExt) {
        m_strDefExt = lpszDefExt;
        m_ofn.lpstrDefExt = m_strDefExt;
    }
    // Copies at most 65535 bytes and always ends the text with a zero.
    if (lpszFileName)
        lstrcpynA(m_fileBuffer.data(), lpszFileName, static_cast<int>(m_fileBuffer.size()));
    if (lpszFilter) {
        // "a|b|c|d||" becomes "a\0b\0c\0d\0\0".
        m_strFilter = lpszFilter;
        // Taken before the separators become zeros, after which the length could no longer be
        // measured.
        const int n = m_strFilter.GetLength();
        LPSTR p = m_strFilter.GetBuffer(0);
        // by characters over the whole text: a separator made a zero does
        // not end the walk
        for (LPSTR q = p; q < p + n; q += Cp932CharLen(p, (size_t)(q - p), (size_t)n))
            if (*q == '|')
                *q = '\0';
        // The explicit length keeps the text after the first zero.
        m_strFilter.ReleaseBuffer(n);
        m_ofn.lpstrFilter = m_strFilter;
    }
}

CFileDialog::~CFileDialog() {}

// Returns FALSE when no scripted answer is waiting, and DoModal then opens the system dialog.
// Otherwise it fills m_paths and the OPENFILENAME buffers as a real run would.
BOOL CFileDialog::TakeTestAnswer(int& nResult)
{
    std::vector<std::string> answer;
    if (!AfxTestTakeFileDialog(m_strTitle, nResult, answer))
        return FALSE;
    if (nResult == -1) {
        // The proposed name is taken, in the initial folder as the system
        // dialog takes a bare name.
        nResult = IDOK;
        std::string name = m_ofn.lpstrFile ? m_ofn.lpstrFile : "";
        // A drive letter or a leading double backslash marks a full path. Otherwise folder
        // "D:\data" and name "a.txt" become "D:\data\a.txt".
        const bool bRooted = name.size() >= 2 && (name[1] == ':' || (name[0] == '\\' && name[1] == '\\'));
        if (!name.empty() && !bRooted && m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir) {
            std::string dir = m_ofn.lpstrInitialDir;
            if (dir.back() != '\\') dir += '\\';
            name = dir + name;
        }
        answer.push_back(name);
    }
    if (nResult == IDOK) {
        m_paths = answer;
        const std::string first = m_paths.empty() ? std::string() : m_paths.front();
        // The buffer as the system dialog leaves it: one path, or for
        // several files of one folder "folder\0name\0name\0\0".
        std::string buffer = first;
        buffer.push_back('\0');
        if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) && m_paths.size() > 1) {
            size_t slash = first.find_last_of('\\');
            std::string folder = slash == std::string::npos ? std::string() : first.substr(0, slash);
            bool sameFolder = !folder.empty();
            // Every path must lie directly in the folder of the first: "C:\d\a" and "C:\d\b" do,
            // "C:\d\e\f" does not. If one fails, the buffer gets only the first path, while
            // m_paths still has them all.
            for (const std::string& p : m_paths)
                sameFolder = sameFolder && p.size() > folder.size() && p.compare(0, folder.size() + 1, folder + "\\") == 0 &&
                             p.find('\\', folder.size() + 1) == std::string::npos;
            if (sameFolder) {
                buffer = folder;
                buffer.push_back('\0');
                for (const std::string& p : m_paths) {
                    buffer += p.substr(folder.size() + 1);
                    buffer.push_back('\0');
                }
            }
        }
        // The second zero closes the list, as the buffer's format requires.
        buffer.push_back('\0');
        // If the list does not fit, the first path alone is stored, cut if need be.
        if (m_ofn.lpstrFile && m_ofn.nMaxFile >= buffer.size())
            std::memcpy(m_ofn.lpstrFile, buffer.data(), buffer.size());
        else if (m_ofn.lpstrFile && m_ofn.nMaxFile)
            lstrcpynA(m_ofn.lpstrFile, first.c_str(), static_cast<int>(m_ofn.nMaxFile));
        size_t slash = first.find_last_of('\\');
        std::string name = slash == std::string::npos ? first : first.substr(slash + 1);
        if (m_ofn.lpstrFileTitle && m_ofn.nMaxFileTitle)
            lstrcpynA(m_ofn.lpstrFileTitle, name.c_str(), static_cast<int>(m_ofn.nMaxFileTitle));
    }
    return TRUE;
}

INT_PTR CFileDialog::DoModal()
{
    // The title is the key handed to AfxTestTakeFileDialog, so one set directly in m_ofn must be
    // taken over first.
    if (m_ofn.lpstrTitle)
        m_strTitle = m_ofn.lpstrTitle;
    int nResult = 0;
    m_paths.clear();
    if (TakeTestAnswer(nResult)) {
        // a name the check refuses keeps the dialog open for the next answer
        while (nResult == IDOK && OnFileNameOK()) {
            m_paths.clear();
            // Running out of answers after a refusal counts as cancelling; the system dialog is
            // not opened then.
            if (!TakeTestAnswer(nResult))
                return IDCANCEL;
        }
        return nResult;
    }
    if (!m_ofn.hwndOwner) {
        CWnd* pOwner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
        m_ofn.hwndOwner = pOwner ? pOwner->GetSafeHwnd() : nullptr;
    }
    m_ofn.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK;
    m_ofn.lpfnHook = &CFileDialog::FileHookProc;
    // This is how the static FileHookProc finds its object.
    m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
    BOOL ok = AfxCallSystem([&] { return m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn); });
    m_hWndFileDlg = nullptr;
    // Throws what the hook stored while the system dialog ran. It stands before the test of ok so
    // that an exception is not mistaken for a cancel.
    AfxRethrowPendingException();
    if (!ok)
        return IDCANCEL;
    // Multiple selection: "folder\0name\0name\0\0"; otherwise one path.
    LPCSTR p = m_ofn.lpstrFile;
    std::string first = p;
    p += first.size() + 1;
    // The flag is tested before *p because without multiple selection whatever follows the first
    // zero means nothing. With the flag but a single file, the buffer holds one full path and *p
    // is zero.
    if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) && *p) {
        std::string folder = first;
        // A drive's root, such as "C:\", already ends in a backslash.
        if (!folder.empty() && folder.back() != '\\')
            folder += '\\';
        while (*p) {
            std::string name = p;
            m_paths.push_back(folder + name);
            p += name.size() + 1;
        }
    } else {
        m_paths.push_back(first);
    }
    return IDOK;
}

// FALSE accepts the name and TRUE refuses it, for the system dialog and for scripted answers
// alike.
BOOL CFileDialog::OnFileNameOK() { return FALSE; }
void CFileDialog::OnInitDone() {}
void CFileDialog::OnTypeChange() {}
void CFileDialog::OnLBSelChangedNotify(UINT, UINT, UINT) {}

// Lets OnFileNameOK change the choice. Both places are written because a scripted run returns
// m_paths, while after a system dialog DoModal rebuilds m_paths from the buffer.
void CFileDialog::SetChosenPath(LPCSTR lpszPath)
{
    const std::string path = lpszPath ? lpszPath : "";
    if (m_paths.empty())
        m_paths.push_back(path);
    else
        m_paths.front() = path;
    if (m_ofn.lpstrFile && m_ofn.nMaxFile)
        lstrcpynA(m_ofn.lpstrFile, path.c_str(), static_cast<int>(m_ofn.nMaxFile));
}

// The explorer hook: the hook's dialog is a child of the system dialog.
UINT_PTR CALLBACK CFileDialog::FileHookProc(HWND hDlg, UINT message, WPARAM, LPARAM lParam)
{
    // The system calls this procedure, so no exception may leave it; DoModal throws it again
    // later.
    try {
        if (message == WM_INITDIALOG) {
            const OPENFILENAMEA* pOfn = reinterpret_cast<const OPENFILENAMEA*>(lParam);
            ::SetWindowLongPtrA(hDlg, GWLP_USERDATA, pOfn ? pOfn->lCustData : 0);
            // Only this message brings the structure, so the object pointer is stored in the
            // window for later ones. The dialog the user sees is the parent of hDlg.
            if (CFileDialog* pDlg = pOfn ? reinterpret_cast<CFileDialog*>(pOfn->lCustData) : nullptr)
                pDlg->m_hWndFileDlg = ::GetParent(hDlg);
            return TRUE;
        }
        CFileDialog* pDlg = reinterpret_cast<CFileDialog*>(::GetWindowLongPtrA(hDlg, GWLP_USERDATA));
        // Until WM_INITDIALOG has stored the pointer there is no object to call.
        if (!pDlg || message != WM_NOTIFY)
            return FALSE;
        const OFNOTIFYA* pNotify = reinterpret_cast<const OFNOTIFYA*>(lParam);
        switch (pNotify->hdr.code) {
        case CDN_INITDONE:
            pDlg->OnInitDone();
            return FALSE;
        case CDN_TYPECHANGE:
            // Copied first so that OnTypeChange already sees the new filter; the index counts from
            // 1.
            if (pNotify->lpOFN) pDlg->m_ofn.nFilterIndex = pNotify->lpOFN->nFilterIndex;
            pDlg->OnTypeChange();
            return FALSE;
        case CDN_FILEOK: {
            // the name as the system dialog has it
            pDlg->m_paths.assign(1, std::string(pDlg->m_ofn.lpstrFile ? pDlg->m_ofn.lpstrFile : ""));
            const BOOL bRefused = pDlg->OnFileNameOK();
            // The entry served only to let GetPathName work during the check; DoModal fills the
            // list from the buffer afterwards.
            pDlg->m_paths.clear();
            ::SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, bRefused ? 1 : 0);
            // To keep the dialog open, the system needs both this non-zero result and the non-zero
            // DWLP_MSGRESULT.
            return bRefused ? TRUE : FALSE;
        }
        default:
            return FALSE;
        }
    } catch (...) {
        AfxKeepPendingException(std::current_exception());
        return FALSE;
    }
}

// With no chosen path, as before DoModal or after a cancel, it gives the buffer's text, for
// instance the proposed name.
CString CFileDialog::GetPathName() const
{
    if (!m_paths.empty())
        return CString(m_paths.front().c_str());
    return CString(m_ofn.lpstrFile);
}

CString CFileDialog::GetFileName() const
{
    CString path = GetPathName();
    int i = path.ReverseFind('\\');
    return i < 0 ? path : path.Mid(i + 1);
}

// Takes what follows the last dot, without the dot: "a.tar.gz" gives "gz", and GetFileTitle gives
// "a.tar". A name without a dot has an empty extension.
CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    int i = name.ReverseFind('.');
    return i < 0 ? CString() : name.Mid(i + 1);
}

CString CFileDialog::GetFileTitle() const
{
    CString name = GetFileName();
    int i = name.ReverseFind('.');
    return i < 0 ? name : name.Left(i);
}

POSITION CFileDialog::GetStartPosition() const
{
    // A position is the index plus one, so that null can mean the end.
    return m_paths.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<UINT_PTR>(1));
}

// Expects a non-null position. With two paths, position 1 returns the first and becomes 2, which
// returns the second and becomes null.
CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    size_t i = reinterpret_cast<UINT_PTR>(pos) - 1;
    CString s = i < m_paths.size() ? CString(m_paths[i].c_str()) : CString();
    pos = i + 1 < m_paths.size() ? reinterpret_cast<POSITION>(static_cast<UINT_PTR>(i + 2)) : nullptr;
    return s;
}
