// The framework's printing: the printer calls of CDC, the print dialog
// over PrintDlg, the print information of a job, the application's printer
// and the printing steps of CView.
#include "afx/afxwin.h"
#include "afx/afxdlgs.h"
#include "afx/afxext.h"
#include "afx/afxtest.h"
#include "BRENORST/ltrace.h"
#include <cstring>
#include <functional>
#include <vector>
#include <dlgs.h>
#include <winspool.h>
#include <float.h>

// ---------------------------------------------------------------------------
// CDC: the calls of a print job.
int CDC::SetMapMode(int nMapMode) { return ::SetMapMode(m_hDC, nMapMode); }
// Queries go to m_hAttribDC while SetMapMode changes m_hDC, so the two agree only while both
// handles carry the same mapping.
int CDC::GetMapMode() const { return ::GetMapMode(m_hAttribDC); }
// A RECT has the layout of two POINTs, hence the cast and the count of 2.
void CDC::DPtoLP(LPRECT lpRect) const { ::DPtoLP(m_hAttribDC, reinterpret_cast<LPPOINT>(lpRect), 2); }
int CDC::StartDoc(LPDOCINFOA lpDocInfo) { return ::StartDocA(m_hDC, lpDocInfo); }
int CDC::EndDoc() { return ::EndDoc(m_hDC); }
int CDC::AbortDoc() { return ::AbortDoc(m_hDC); }
int CDC::StartPage() { return ::StartPage(m_hDC); }
int CDC::EndPage() { return ::EndPage(m_hDC); }
int CDC::SetAbortProc(BOOL(CALLBACK* lpfn)(HDC, int)) { return ::SetAbortProc(m_hDC, lpfn); }
int CDC::Escape(int nEscape, int nCount, LPCSTR lpszInData, LPVOID lpOutData)
{
    return ::Escape(m_hDC, nEscape, nCount, lpszInData, lpOutData);
}

// Handles one message, through the current thread object if there is one, so that its PumpMessage
// applies. Without one, WM_QUIT gives FALSE.
BOOL AFXAPI AfxPumpMessage()
{
    CWinThread* pThread = AfxGetThread();
    if (pThread)
        return pThread->PumpMessage();
    MSG msg;
    if (!::GetMessageA(&msg, nullptr, 0, 0))
        return FALSE;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
    return TRUE;
}

// ---------------------------------------------------------------------------
// The print dialog.
IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)

struct CPrintDialog::TestState {
    std::function<void(CDialog&)> action;
    BOOL bScripted = FALSE;
    // Set by the hook when the dialog is still open after the action; DoModal reports it once the
    // dialog has closed.
    BOOL bUnfinished = FALSE;
};

// The printer of an open dialog: the caller's handles, and whether m_pd
// holds blocks of the dialog's own; the DEVMODE the property sheet left
// (for the printer named).
struct CPrintDialog::Session {
    HGLOBAL hGivenMode = nullptr;
    HGLOBAL hGivenNames = nullptr;
    // While FALSE, m_pd still refers to the caller's blocks, which must not be changed. Once TRUE,
    // the blocks in m_pd may be reallocated, and EndSession must free them or hand them over.
    BOOL bOwn = FALSE;
    std::vector<BYTE> edited;
    CString strEditedDevice;
};

namespace {

// The message the hook posts to the dialog once it has started: wParam 0
// runs the test's action, 1 (posted after it) checks that the action ended
// the dialog.
UINT TestStepMessage()
{
    static UINT s_msg = ::RegisterWindowMessageA("AfxPrintDialogTestStep");
    return s_msg;
}

// Reads one of the three names; the member pointer selects which offset to follow. A null handle,
// a failed lock or an offset beyond the block gives an empty string.
CString DevNamesText(HGLOBAL hDevNames, WORD DEVNAMES::*offset)
{
    CString s;
    if (!hDevNames)
        return s;
    const DEVNAMES* p = static_cast<const DEVNAMES*>(::GlobalLock(hDevNames));
    if (!p)
        return s;
    SIZE_T size = ::GlobalSize(hDevNames);
    WORD at = p->*offset;
    if (at < size) {
        const char* text = reinterpret_cast<const char*>(p) + at;
        // The length is limited to the rest of the block, so a name without a terminator cannot
        // run past it. The text is copied before the block is unlocked.
        s = CString(text, static_cast<int>(strnlen(text, size - at)));
    }
    ::GlobalUnlock(hDevNames);
    return s;
}

// A global block holding the bytes given: h reallocated (a new block for
// NULL); NULL when it cannot be had.
HGLOBAL PutBlock(HGLOBAL h, const void* pData, SIZE_T n)
{
    // A size of 0 is raised to 1, because a movable block of size 0 has no memory to lock. If
    // reallocation fails, h stays valid and still belongs to the caller.
    HGLOBAL hNew = h ? ::GlobalReAlloc(h, n ? n : 1, GMEM_MOVEABLE) : ::GlobalAlloc(GMEM_MOVEABLE, n ? n : 1);
    if (!hNew)
        return nullptr;
    if (void* p = ::GlobalLock(hNew)) {
        std::memcpy(p, pData, n);
        ::GlobalUnlock(hNew);
    }
    return hNew;
}

// GlobalSize may exceed the size once asked for, so the vector can carry extra bytes at its end.
std::vector<BYTE> BlockBytes(HGLOBAL h)
{
    std::vector<BYTE> v;
    if (!h)
        return v;
    if (const BYTE* p = static_cast<const BYTE*>(::GlobalLock(h))) {
        v.assign(p, p + ::GlobalSize(h));
        ::GlobalUnlock(h);
    }
    return v;
}

// A DEVNAMES block's bytes: the driver "winspool", device and port.
std::vector<BYTE> MakeDevNames(const CString& device, const CString& port)
{
    const char* driver = "winspool";
    // Offsets count from the start of the block. With an 8-byte header, "winspool" starts at 8 and
    // the device at 17; device "PR1" puts the port at 21, and port "LPT1:" makes 27 bytes in all.
    // The zero fill supplies the three terminators.
    DEVNAMES head = {};
    head.wDriverOffset = sizeof(DEVNAMES);
    head.wDeviceOffset = static_cast<WORD>(head.wDriverOffset + std::strlen(driver) + 1);
    head.wOutputOffset = static_cast<WORD>(head.wDeviceOffset + device.GetLength() + 1);
    std::vector<BYTE> v(head.wOutputOffset + port.GetLength() + 1, 0);
    std::memcpy(v.data(), &head, sizeof head);
    std::memcpy(v.data() + head.wDriverOffset, driver, std::strlen(driver));
    std::memcpy(v.data() + head.wDeviceOffset, (LPCSTR)device, device.GetLength());
    std::memcpy(v.data() + head.wOutputOffset, (LPCSTR)port, port.GetLength());
    return v;
}

// Run after calls that can execute printer driver code in this process, since such code may leave
// the floating-point control word changed. The all-ones mask replaces every setting, not just
// some.
void ResetFloatingPoint() { _control87(0x9001F, 0xFFFFFFFF); }

} // namespace

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : CDialog(static_cast<UINT>(0), pParentWnd), m_pd(m_pdActual)
{
    std::memset(&m_pdActual, 0, sizeof m_pdActual);
    m_pd.lStructSize = sizeof m_pdActual;
    m_pd.Flags = dwFlags;
    if (bPrintSetupOnly)
        m_pd.Flags |= PD_PRINTSETUP;
    else
        m_pd.Flags |= PD_RETURNDC;
    // These are only starting values; CPrintInfo and DoPreparePrinting set the page range again
    // for a print job.
    m_pd.nCopies = 1;
    m_pd.nFromPage = m_pd.nToPage = 1;
    m_pd.nMinPage = 1;
    m_pd.nMaxPage = 0xFFFF;
}

CPrintDialog::~CPrintDialog() = default;

BOOL CPrintDialog::OnInitDialog()
{
    // the system dialog sets its own controls; a derived class adds its own
    return CDialog::OnInitDialog();
}

// OK and Cancel belong to the system dialog, which ends itself.
void CPrintDialog::OnOK()
{
    // Failed validation returns before Default, so the system dialog never sees the click and
    // stays open.
    if (!UpdateData(TRUE))
        return;
    Default();
}

void CPrintDialog::OnCancel() { Default(); }

// While PrintDlgA runs, the window is closed by sending OK or Cancel straight to its original
// procedure, which bypasses OnOK and OnCancel. Any result other than IDOK counts as Cancel.
// Outside a session the normal CDialog way is used.
void CPrintDialog::EndDialog(int nResult)
{
    if (!m_pSession || !m_hWnd || !m_pfnSuper) {
        CDialog::EndDialog(nResult);
        return;
    }
    m_nModalResult = nResult;
    const WPARAM id = nResult == IDOK ? IDOK : IDCANCEL;
    AfxCallSystem([&] { return ::CallWindowProcA(m_pfnSuper, m_hWnd, WM_COMMAND, id, 0); });
}

// Connects the system dialog to the CPrintDialog object and drives the scripted test. No exception
// may travel through the system's frames, so it is stored, the dialog is cancelled, and DoModal
// rethrows it after cleaning up.
UINT_PTR CALLBACK CPrintDialog::PrintHookProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        if (message == WM_INITDIALOG) {
            const PRINTDLGA* ppd = reinterpret_cast<const PRINTDLGA*>(lParam);
            // For WM_INITDIALOG, lParam is the PRINTDLG passed to PrintDlgA, whose lCustData
            // DoModal set to the object.
            CPrintDialog* pDlg = ppd ? reinterpret_cast<CPrintDialog*>(ppd->lCustData) : nullptr;
            if (!pDlg)
                return TRUE;
            // The window is attached before OnInitDialog runs, because both that call and
            // FollowPrinterList need m_hWnd. The test prevents a second subclassing.
            if (!pDlg->m_hWnd)
                pDlg->SubclassWindow(hWnd);
            if (pDlg->m_pTest && pDlg->m_pTest->bScripted)
                ::PostMessageA(hWnd, TestStepMessage(), 0, 0);
            pDlg->FollowPrinterList();
            return pDlg->OnInitDialog();
        }
        if (message == TestStepMessage()) {
            CPrintDialog* pDlg = DYNAMIC_DOWNCAST(CPrintDialog, CWnd::FromHandlePermanent(hWnd));
            if (!pDlg || !pDlg->m_pTest)
                return TRUE;
            if (wParam == 0) {
                // the check follows the action, so that modal loops the
                // action runs (a dialog opened from this one) and what it
                // posts come first
                auto action = std::move(pDlg->m_pTest->action);
                // A moved-from std::function has no specified content, so it is cleared
                // explicitly; a repeated step message then cannot run the action again.
                pDlg->m_pTest->action = nullptr;
                if (action)
                    action(*pDlg);
                // The action may already have closed the dialog, in which case there is nothing
                // left to check.
                if (::IsWindow(hWnd))
                    ::PostMessageA(hWnd, TestStepMessage(), 1, 0);
            } else if (::IsWindow(hWnd)) {
                // still open after the action: not answered
                pDlg->m_pTest->bUnfinished = TRUE;
                ::PostMessageA(hWnd, WM_COMMAND, IDCANCEL, 0);
            }
            return TRUE;
        }
    } catch (...) {
        AfxKeepPendingException(std::current_exception());
        ::PostMessageA(hWnd, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    return FALSE;
}

// Runs PrintDlgA with the hook installed, then settles the printer blocks before anything can
// throw. The test state and the session live on this stack frame, so m_pTest and m_pSession are
// valid only during the call.
INT_PTR CPrintDialog::DoModal()
{
    const BOOL bSetup = (m_pd.Flags & PD_PRINTSETUP) != 0;
    LPCSTR lpTemplate = bSetup ? m_pd.lpSetupTemplateName : m_pd.lpPrintTemplateName;
    const BOOL bOwnTemplate = (m_pd.Flags & (bSetup ? PD_ENABLESETUPTEMPLATE : PD_ENABLEPRINTTEMPLATE)) != 0;
    // Only a numeric resource ID is used to look up a script. A template given by name, or the
    // system's own, counts as 0.
    UINT nTemplate = bOwnTemplate && IS_INTRESOURCE(lpTemplate) ? LOWORD(reinterpret_cast<UINT_PTR>(lpTemplate)) : 0;

    TestState test;
    test.bScripted = AfxTestTakeDialog(nTemplate, test.action);
    if (!test.bScripted && lscriptIsUnattended()) {
        long dummy;
        lscriptRequire("CPrintDialog::DoModal", &dummy);  // fails: nobody answers
    }

    if (!m_pd.hwndOwner) {
        CWnd* pOwner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
        HWND h = pOwner ? pOwner->GetSafeHwnd() : nullptr;
        // A child window is replaced by its top-level ancestor, because a modal dialog disables
        // its owner and must block the whole frame.
        if (h && (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD))
            h = ::GetAncestor(h, GA_ROOT);
        m_pd.hwndOwner = h;
    }
    if (bSetup) {
        // Wine's setup dialog calls the print hook: both are set
        m_pd.Flags |= PD_ENABLESETUPHOOK | PD_ENABLEPRINTHOOK;
        m_pd.lpfnSetupHook = &CPrintDialog::PrintHookProc;
        m_pd.lpfnPrintHook = &CPrintDialog::PrintHookProc;
    } else {
        m_pd.Flags |= PD_ENABLEPRINTHOOK;
        m_pd.lpfnPrintHook = &CPrintDialog::PrintHookProc;
    }
    m_pd.lCustData = reinterpret_cast<LPARAM>(this);
    m_pTest = &test;
    Session session;
    // The given handles are remembered here because UsePrinter and RunPrinterProperties may put
    // other blocks into m_pd.
    session.hGivenMode = m_pd.hDevMode;
    session.hGivenNames = m_pd.hDevNames;
    m_pSession = &session;
    BOOL ok = ::PrintDlgA(&m_pd);
    ResetFloatingPoint();
    // Must run before m_pSession is cleared, because it reads the session, and before the rethrow
    // below, so that an exception does not leave the dialog's own blocks in m_pd.
    EndSession(ok);
    m_pSession = nullptr;
    m_pTest = nullptr;
    if (m_hWnd)
        Detach();
    ltraceCall("CPrintDialog::DoModal", "%u,%d", nTemplate, ok ? IDOK : IDCANCEL);
    AfxRethrowPendingException();
    if (test.bUnfinished) {
        long dummy;
        lscriptRequire("CDialog::DoModal(unfinished)", &dummy);
    }
    return ok ? IDOK : IDCANCEL;
}

LRESULT CPrintDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && m_pSession) {
        // Returning 0 without calling the base class keeps the system dialog from also opening its
        // property sheet for the same click.
        if (LOWORD(wParam) == psh2 && HIWORD(wParam) == BN_CLICKED) {
            // the property sheet works on the dialog's DEVMODE
            RunPrinterProperties();
            return 0;
        }
        if (LOWORD(wParam) == cmb4 && HIWORD(wParam) == CBN_SELCHANGE) {
            // the system dialog switches first
            LRESULT r = CDialog::WindowProc(message, wParam, lParam);
            FollowPrinterList();
            return r;
        }
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// Brings m_pd in line with the printer selected in the list. It runs once at start and again after
// each change of selection, and does nothing if the list is missing or has no selection.
void CPrintDialog::FollowPrinterList()
{
    if (!m_pSession || !m_hWnd)
        return;
    HWND hList = ::GetDlgItem(m_hWnd, cmb4);
    if (!hList)
        return;
    int sel = static_cast<int>(::SendMessageA(hList, CB_GETCURSEL, 0, 0));
    int len = sel == CB_ERR ? CB_ERR : static_cast<int>(::SendMessageA(hList, CB_GETLBTEXTLEN, sel, 0));
    if (len == CB_ERR || len <= 0)
        return;
    std::vector<char> text(static_cast<size_t>(len) + 1, 0);
    ::SendMessageA(hList, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(text.data()));
    CString device(text.data());
    // When m_pd already describes this printer, its DEVMODE is kept; fetching a new one would
    // discard the settings it holds.
    if (m_pd.hDevNames && m_pd.hDevMode && device == GetDeviceName())
        return;
    UsePrinter(device);
}

// Gives m_pd a new DEVNAMES block and the printer's default DEVMODE. A printer that cannot be
// opened leaves m_pd unchanged.
void CPrintDialog::UsePrinter(const CString& strDevice)
{
    HANDLE hPrinter = nullptr;
    if (!::OpenPrinterA(const_cast<LPSTR>((LPCSTR)strDevice), &hPrinter, nullptr))
        return;
    CString port;
    DWORD need = 0;
    ::GetPrinterA(hPrinter, 2, nullptr, 0, &need);
    // The first GetPrinterA call has no buffer and only reports the size needed. If the port
    // cannot be read it stays empty, and the names block is still built.
    if (need) {
        std::vector<BYTE> info(need);
        if (::GetPrinterA(hPrinter, 2, info.data(), need, &need)) {
            const PRINTER_INFO_2A* pi = reinterpret_cast<const PRINTER_INFO_2A*>(info.data());
            if (pi->pPortName)
                port = pi->pPortName;
        }
    }
    std::vector<BYTE> mode;
    // Mode 0 returns the size including the driver's private data, which can be larger than
    // DEVMODEA, so the buffer must not be sized from the structure alone.
    LONG size = ::DocumentPropertiesA(nullptr, hPrinter, const_cast<LPSTR>((LPCSTR)strDevice), nullptr, nullptr, 0);
    if (size > 0) {
        mode.assign(static_cast<size_t>(size), 0);
        if (::DocumentPropertiesA(nullptr, hPrinter, const_cast<LPSTR>((LPCSTR)strDevice),
                                  reinterpret_cast<DEVMODEA*>(mode.data()), nullptr, DM_OUT_BUFFER) != IDOK)
            mode.clear();
    }
    ::ClosePrinter(hPrinter);
    ResetFloatingPoint();
    std::vector<BYTE> names = MakeDevNames(strDevice, port);
    // the caller's blocks stay as they were until OK
    HGLOBAL hMode = m_pSession->bOwn ? m_pd.hDevMode : nullptr;
    HGLOBAL hNames = m_pSession->bOwn ? m_pd.hDevNames : nullptr;
    hNames = PutBlock(hNames, names.data(), names.size());
    // Without a new DEVMODE, the previous printer's must not stay paired with the new name. A
    // block of the dialog's own is freed; a caller's block is not touched, as hMode is null in
    // that case.
    if (!mode.empty())
        hMode = PutBlock(hMode, mode.data(), mode.size());
    else if (hMode)
        hMode = (::GlobalFree(hMode), nullptr);
    m_pSession->bOwn = TRUE;
    m_pd.hDevNames = hNames;
    m_pd.hDevMode = hMode;
}

// Lets the user, or a test script, edit the dialog's DEVMODE. The first edit replaces the caller's
// blocks with copies, and an accepted edit is saved for EndSession.
void CPrintDialog::RunPrinterProperties()
{
    CString device = GetDeviceName();
    if (device.IsEmpty() || !m_pd.hDevMode)
        return;
    if (!m_pSession->bOwn) {
        // a cancelled dialog leaves the caller's DEVMODE as it was
        std::vector<BYTE> mode = BlockBytes(m_pd.hDevMode), names = BlockBytes(m_pd.hDevNames);
        HGLOBAL hMode = PutBlock(nullptr, mode.data(), mode.size());
        HGLOBAL hNames = PutBlock(nullptr, names.data(), names.size());
        // The switch to own blocks happens for both or neither, because bOwn covers the pair.
        if (!hMode || !hNames) {
            if (hMode)
                ::GlobalFree(hMode);
            if (hNames)
                ::GlobalFree(hNames);
            return;
        }
        m_pd.hDevMode = hMode;
        m_pd.hDevNames = hNames;
        m_pSession->bOwn = TRUE;
    }
    // Starts as Cancel, so a printer that cannot be opened counts as no edit.
    int nResult = IDCANCEL;
    std::function<void(DEVMODEA&)> edit;
    DEVMODEA* pMode = static_cast<DEVMODEA*>(::GlobalLock(m_pd.hDevMode));
    if (!pMode)
        return;
    if (AfxTestTakePrinterProperties(device, nResult, edit)) {
        if (nResult == IDOK && edit)
            edit(*pMode);
    } else {
        HANDLE hPrinter = nullptr;
        if (::OpenPrinterA(const_cast<LPSTR>((LPCSTR)device), &hPrinter, nullptr)) {
            // pMode is both input and output, so the sheet opens with the current settings and
            // writes the accepted ones back into the same block.
            nResult = static_cast<int>(::DocumentPropertiesA(m_hWnd, hPrinter, const_cast<LPSTR>((LPCSTR)device), pMode,
                                                             pMode, DM_IN_BUFFER | DM_OUT_BUFFER | DM_IN_PROMPT));
            ::ClosePrinter(hPrinter);
        }
        ResetFloatingPoint();
    }
    ::GlobalUnlock(m_pd.hDevMode);
    if (nResult == IDOK) {
        // Copied because the system dialog's own result may differ from these settings; the device
        // name ties them to the printer they were made for.
        m_pSession->edited = BlockBytes(m_pd.hDevMode);
        m_pSession->strEditedDevice = device;
    }
}

// Decides who owns the printer blocks after the dialog. If the session made none of its own, m_pd
// stays as PrintDlgA left it.
void CPrintDialog::EndSession(BOOL bOK)
{
    Session& s = *m_pSession;
    if (!s.bOwn)
        return;
    // After Cancel the dialog's own blocks are freed and the caller's original handles return to
    // m_pd.
    if (!bOK) {
        if (m_pd.hDevMode)
            ::GlobalFree(m_pd.hDevMode);
        if (m_pd.hDevNames)
            ::GlobalFree(m_pd.hDevNames);
        m_pd.hDevMode = s.hGivenMode;
        m_pd.hDevNames = s.hGivenNames;
        return;
    }
    // what the property sheet set, with the copies and collation of the
    // system dialog's result
    std::vector<BYTE> mode = BlockBytes(m_pd.hDevMode);
    // Settings from the sheet apply only if the same printer is still chosen, as a DEVMODE
    // contains data private to its driver. Both buffers must hold a full DEVMODEA before its
    // members are read.
    if (!s.edited.empty() && s.strEditedDevice == GetDeviceName() && mode.size() >= sizeof(DEVMODEA) &&
        s.edited.size() >= sizeof(DEVMODEA)) {
        const DEVMODEA* result = reinterpret_cast<const DEVMODEA*>(mode.data());
        DEVMODEA* kept = reinterpret_cast<DEVMODEA*>(s.edited.data());
        kept->dmCopies = result->dmCopies;
        kept->dmCollate = result->dmCollate;
        // dmFields tells which members are valid. If the sheet had both bits and the result has
        // only DM_COPIES, the merged value keeps DM_COPIES, loses DM_COLLATE and leaves the
        // sheet's other bits alone.
        kept->dmFields = (kept->dmFields & ~(DWORD)(DM_COPIES | DM_COLLATE)) |
                         (result->dmFields & (DM_COPIES | DM_COLLATE));
        mode = s.edited;
    }
    std::vector<BYTE> names = BlockBytes(m_pd.hDevNames);
    if (s.hGivenMode && s.hGivenNames) {
        // the result goes into the caller's blocks
        HGLOBAL hMode = mode.empty() ? nullptr : PutBlock(s.hGivenMode, mode.data(), mode.size());
        HGLOBAL hNames = PutBlock(s.hGivenNames, names.data(), names.size());
        // Reallocation may return different handles, so m_pd takes the returned ones. The dialog's
        // own blocks are freed only when they differ from these, which avoids freeing a block that
        // is still in use.
        if (hMode && hNames) {
            if (m_pd.hDevMode && m_pd.hDevMode != hMode)
                ::GlobalFree(m_pd.hDevMode);
            if (m_pd.hDevNames && m_pd.hDevNames != hNames)
                ::GlobalFree(m_pd.hDevNames);
            m_pd.hDevMode = hMode;
            m_pd.hDevNames = hNames;
            return;
        }
    }
    // With no pair of blocks from the caller, the dialog's own blocks stay in m_pd and pass to the
    // caller.
    if (!mode.empty() && m_pd.hDevMode)
        m_pd.hDevMode = PutBlock(m_pd.hDevMode, mode.data(), mode.size());
}

BOOL CPrintDialog::GetDefaults()
{
    // PD_RETURNDEFAULT takes no handles in and shows nothing
    PRINTDLGA pd = m_pd;
    // Works on a copy, so the flags and page settings in m_pd survive. A printer DC is requested
    // only if m_pd asked for one.
    pd.Flags = (m_pd.Flags & PD_RETURNDC) | PD_RETURNDEFAULT;
    pd.hDevMode = nullptr;
    pd.hDevNames = nullptr;
    pd.hDC = nullptr;
    if (!::PrintDlgA(&pd))
        return FALSE;
    m_pd.hDevMode = pd.hDevMode;
    m_pd.hDevNames = pd.hDevNames;
    if (pd.hDC)
        m_pd.hDC = pd.hDC;
    return TRUE;
}

// Deletes the DC held so far, so earlier copies of that handle become invalid. Without a DEVNAMES
// block the result is null; without a DEVMODE the driver's defaults apply.
HDC CPrintDialog::CreatePrinterDC()
{
    if (m_pd.hDC) {
        ::DeleteDC(m_pd.hDC);
        m_pd.hDC = nullptr;
    }
    if (!m_pd.hDevNames)
        return nullptr;
    CString driver = GetDriverName(), device = GetDeviceName(), port = GetPortName();
    const DEVMODEA* pDevMode = m_pd.hDevMode ? static_cast<const DEVMODEA*>(::GlobalLock(m_pd.hDevMode)) : nullptr;
    m_pd.hDC = ::CreateDCA(driver, device, port, pDevMode);
    if (pDevMode)
        ::GlobalUnlock(m_pd.hDevMode);
    return m_pd.hDC;
}

// Returns the block locked. The caller must call GlobalUnlock on hDevMode after a non-null result,
// as GetCopies and PrintCollate do.
LPDEVMODEA CPrintDialog::GetDevMode() const
{
    return m_pd.hDevMode ? static_cast<LPDEVMODEA>(::GlobalLock(m_pd.hDevMode)) : nullptr;
}

CString CPrintDialog::GetDriverName() const { return DevNamesText(m_pd.hDevNames, &DEVNAMES::wDriverOffset); }
CString CPrintDialog::GetDeviceName() const { return DevNamesText(m_pd.hDevNames, &DEVNAMES::wDeviceOffset); }
CString CPrintDialog::GetPortName() const { return DevNamesText(m_pd.hDevNames, &DEVNAMES::wOutputOffset); }

int CPrintDialog::GetCopies() const
{
    // With this flag the count is taken from the DEVMODE; nCopies serves when the flag is off or
    // the block cannot be locked.
    if (m_pd.Flags & PD_USEDEVMODECOPIES) {
        if (const DEVMODEA* p = GetDevMode()) {
            int n = p->dmCopies;
            ::GlobalUnlock(m_pd.hDevMode);
            return n;
        }
    }
    return m_pd.nCopies;
}

BOOL CPrintDialog::PrintCollate() const
{
    if (m_pd.Flags & PD_USEDEVMODECOPIES) {
        if (const DEVMODEA* p = GetDevMode()) {
            BOOL b = p->dmCollate == DMCOLLATE_TRUE;
            ::GlobalUnlock(m_pd.hDevMode);
            return b;
        }
    }
    return (m_pd.Flags & PD_COLLATE) != 0;
}

// Gives -1 unless a page range was chosen, unlike CPrintInfo::GetFromPage, which falls back to the
// first page of the document.
int CPrintDialog::GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
int CPrintDialog::GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }

// ---------------------------------------------------------------------------
// The print information of a job.
CPrintInfo::CPrintInfo()
    : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)), m_bDocObject(FALSE),
      m_dwFlags(0), m_nOffsetPage(0), m_bDirect(FALSE), m_bPreview(FALSE), m_bContinuePrinting(TRUE),
      m_nCurPage(1), m_nNumPreviewPages(0), m_lpUserData(nullptr), m_nJobNumber(0)
{
    m_rectDraw.SetRectEmpty();
    SetMinPage(1);
    // 0xFFFF stands for an unknown last page; CView::OnPrepareDC tests for this value.
    SetMaxPage(0xFFFF);
    m_pPD->m_pd.nFromPage = 1;
    m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo()
{
    // The DC is deleted here, but the DEVMODE and DEVNAMES blocks are not: in DoPreparePrinting
    // they come from CWinApp, which keeps them.
    if (m_pPD && m_pPD->m_pd.hDC)
        ::DeleteDC(m_pPD->m_pd.hDC);
    delete m_pPD;
}

UINT CPrintInfo::GetFromPage() const { return m_pPD->PrintRange() ? m_pPD->m_pd.nFromPage : GetMinPage(); }
UINT CPrintInfo::GetToPage() const { return m_pPD->PrintRange() ? m_pPD->m_pd.nToPage : GetMaxPage(); }

// ---------------------------------------------------------------------------
// The application's printer.
namespace {

// The system's default printer name ("" when none).
CString DefaultPrinterName()
{
    char buf[512];
    DWORD n = sizeof buf;
    if (!::GetDefaultPrinterA(buf, &n))
        return CString();
    return CString(buf);
}

} // namespace

// Makes the application the holder of the given handles. Pass bFreeOld as FALSE when the old
// handles may already have been reallocated; otherwise old blocks are freed unless the same handle
// is passed again.
void CWinApp::SelectPrinter(HANDLE hDevNames, HANDLE hDevMode, BOOL bFreeOld)
{
    if (bFreeOld) {
        if (m_hDevNames && m_hDevNames != hDevNames)
            ::GlobalFree(m_hDevNames);
        if (m_hDevMode && m_hDevMode != hDevMode)
            ::GlobalFree(m_hDevMode);
    }
    m_hDevNames = static_cast<HGLOBAL>(hDevNames);
    m_hDevMode = static_cast<HGLOBAL>(hDevMode);
}

// Keeps a printer the user chose, but follows the system default as long as none was chosen.
// Forcing defaults replaces either one.
void CWinApp::UpdatePrinterSelection(BOOL bForceDefaults)
{
    if (!bForceDefaults && m_hDevNames) {
        if (!m_bPrinterIsDefault)
            return;
        CString held = DevNamesText(m_hDevNames, &DEVNAMES::wDeviceOffset);
        if (held == DefaultPrinterName())
            return;
    }
    PRINTDLGA pd = {};
    pd.lStructSize = sizeof pd;
    pd.Flags = PD_RETURNDEFAULT;
    if (::PrintDlgA(&pd)) {
        SelectPrinter(pd.hDevNames, pd.hDevMode, TRUE);
        m_bPrinterIsDefault = TRUE;
    } else {
        // Without a default printer both handles become null, which GetPrinterDeviceDefaults
        // reports as FALSE.
        SelectPrinter(nullptr, nullptr, TRUE);
    }
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLGA* pPrintDlg)
{
    UpdatePrinterSelection(FALSE);
    if (!pPrintDlg || !m_hDevNames)
        return FALSE;
    // The structure only borrows these handles; they remain the application's and must not be
    // freed through it.
    pPrintDlg->hDevMode = m_hDevMode;
    pPrintDlg->hDevNames = m_hDevNames;
    return TRUE;
}

INT_PTR CWinApp::DoPrintDialog(CPrintDialog* pPD)
{
    UpdatePrinterSelection(FALSE);
    pPD->m_pd.hDevMode = m_hDevMode;
    pPD->m_pd.hDevNames = m_hDevNames;
    INT_PTR nResult = pPD->DoModal();
    // the system dialog may have reallocated the handles: they stay the
    // application's, and what was chosen is its printer from now on
    if (pPD->m_pd.hDevMode != m_hDevMode || pPD->m_pd.hDevNames != m_hDevNames)
        SelectPrinter(pPD->m_pd.hDevNames, pPD->m_pd.hDevMode, FALSE);
    // Only OK counts as a choice. From then on UpdatePrinterSelection no longer follows changes of
    // the system default.
    if (nResult == IDOK)
        m_bPrinterIsDefault = FALSE;
    return nResult;
}

// ---------------------------------------------------------------------------
// The printing steps of a view.
BOOL CView::OnPreparePrinting(CPrintInfo*) { return FALSE; }
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo)
{
    // With an unknown last page, printing stops after page 1 unless an override sets the flag:
    // maximum 0xFFFF and page 2 gives FALSE. With a known maximum the flag stays TRUE.
    if (pInfo)
        pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1;
}

// Printing reuses the drawing code of OnDraw; a view that needs the page number must override
// this.
void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }

// Gets a printer DC for the job. Preview and direct printing use the application's current printer
// without a dialog, and otherwise the print dialog supplies it.
BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    CWinApp* pApp = AfxGetApp();
    if (!pInfo || !pInfo->m_pPD || !pApp)
        return FALSE;
    CPrintDialog* pPD = pInfo->m_pPD;
    // The dialog starts with the document's full range, so the page limits in pInfo must be set
    // before this call.
    pPD->m_pd.nFromPage = static_cast<WORD>(pInfo->GetMinPage());
    pPD->m_pd.nToPage = static_cast<WORD>(pInfo->GetMaxPage());
    if (pInfo->m_bPreview || pInfo->m_bDirect) {
        // A DC that is already present is kept, so preparing again does not create another.
        if (!pPD->m_pd.hDC) {
            if (!pApp->GetPrinterDeviceDefaults(&pPD->m_pd))
                return FALSE;   // no printer
            if (!pPD->CreatePrinterDC())
                return FALSE;
        }
    } else if (pApp->DoPrintDialog(pPD) != IDOK) {
        return FALSE;
    }
    // An accepted dialog can still end without a DC, and the job cannot run without one.
    return pPD->m_pd.hDC != nullptr;
}
