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

// ---------------------------------------------------------------------------
// CDC: the calls of a print job.
int CDC::SetMapMode(int nMapMode) { return ::SetMapMode(m_hDC, nMapMode); }
int CDC::GetMapMode() const { return ::GetMapMode(m_hAttribDC); }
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
    BOOL bUnfinished = FALSE;
};

namespace {

// The message the hook posts to the dialog once it has started: wParam 0
// runs the test's action, 1 checks that the action ended the dialog.
UINT TestStepMessage()
{
    static UINT s_msg = ::RegisterWindowMessageA("AfxPrintDialogTestStep");
    return s_msg;
}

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
        s = CString(text, static_cast<int>(strnlen(text, size - at)));
    }
    ::GlobalUnlock(hDevNames);
    return s;
}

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
    if (!UpdateData(TRUE))
        return;
    Default();
}

void CPrintDialog::OnCancel() { Default(); }

UINT_PTR CALLBACK CPrintDialog::PrintHookProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        if (message == WM_INITDIALOG) {
            const PRINTDLGA* ppd = reinterpret_cast<const PRINTDLGA*>(lParam);
            CPrintDialog* pDlg = ppd ? reinterpret_cast<CPrintDialog*>(ppd->lCustData) : nullptr;
            if (!pDlg)
                return TRUE;
            if (!pDlg->m_hWnd)
                pDlg->SubclassWindow(hWnd);
            if (pDlg->m_pTest && pDlg->m_pTest->bScripted)
                ::PostMessageA(hWnd, TestStepMessage(), 0, 0);
            return pDlg->OnInitDialog();
        }
        if (message == TestStepMessage()) {
            CPrintDialog* pDlg = DYNAMIC_DOWNCAST(CPrintDialog, CWnd::FromHandlePermanent(hWnd));
            if (!pDlg || !pDlg->m_pTest)
                return TRUE;
            if (wParam == 0) {
                ::PostMessageA(hWnd, TestStepMessage(), 1, 0);
                auto action = std::move(pDlg->m_pTest->action);
                pDlg->m_pTest->action = nullptr;
                if (action)
                    action(*pDlg);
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

INT_PTR CPrintDialog::DoModal()
{
    const BOOL bSetup = (m_pd.Flags & PD_PRINTSETUP) != 0;
    LPCSTR lpTemplate = bSetup ? m_pd.lpSetupTemplateName : m_pd.lpPrintTemplateName;
    const BOOL bOwnTemplate = (m_pd.Flags & (bSetup ? PD_ENABLESETUPTEMPLATE : PD_ENABLEPRINTTEMPLATE)) != 0;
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
    BOOL ok = ::PrintDlgA(&m_pd);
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

BOOL CPrintDialog::GetDefaults()
{
    // PD_RETURNDEFAULT takes no handles in and shows nothing
    PRINTDLGA pd = m_pd;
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

LPDEVMODEA CPrintDialog::GetDevMode() const
{
    return m_pd.hDevMode ? static_cast<LPDEVMODEA>(::GlobalLock(m_pd.hDevMode)) : nullptr;
}

CString CPrintDialog::GetDriverName() const { return DevNamesText(m_pd.hDevNames, &DEVNAMES::wDriverOffset); }
CString CPrintDialog::GetDeviceName() const { return DevNamesText(m_pd.hDevNames, &DEVNAMES::wDeviceOffset); }
CString CPrintDialog::GetPortName() const { return DevNamesText(m_pd.hDevNames, &DEVNAMES::wOutputOffset); }

int CPrintDialog::GetCopies() const
{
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
    SetMaxPage(0xFFFF);
    m_pPD->m_pd.nFromPage = 1;
    m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo()
{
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
        SelectPrinter(nullptr, nullptr, TRUE);
    }
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLGA* pPrintDlg)
{
    UpdatePrinterSelection(FALSE);
    if (!pPrintDlg || !m_hDevNames)
        return FALSE;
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
    if (pInfo)
        pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1;
}

void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    CWinApp* pApp = AfxGetApp();
    if (!pInfo || !pInfo->m_pPD || !pApp)
        return FALSE;
    CPrintDialog* pPD = pInfo->m_pPD;
    pPD->m_pd.nFromPage = static_cast<WORD>(pInfo->GetMinPage());
    pPD->m_pd.nToPage = static_cast<WORD>(pInfo->GetMaxPage());
    if (pInfo->m_bPreview || pInfo->m_bDirect) {
        if (!pPD->m_pd.hDC) {
            if (!pApp->GetPrinterDeviceDefaults(&pPD->m_pd))
                return FALSE;   // no printer
            if (!pPD->CreatePrinterDC())
                return FALSE;
        }
    } else if (pApp->DoPrintDialog(pPD) != IDOK) {
        return FALSE;
    }
    return pPD->m_pd.hDC != nullptr;
}
