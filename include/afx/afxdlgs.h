// Common dialogs: the file dialog over GetOpenFileName / GetSaveFileName.
//
// In tests the file dialog takes its answer from the modal driver
// (afx/afxtest.h) and is not shown.
#pragma once
#include "afx/afxwin.h"
#include <commdlg.h>

class AFX_API CFileDialog : public CDialog
{
    DECLARE_DYNAMIC(CFileDialog)
public:
    // lpszFilter: "name|pattern|name|pattern||" as the framework has it.
    explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr,
                         LPCSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         LPCSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr);
    ~CFileDialog() override;

    INT_PTR DoModal() override;

    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
    // Multiple selection: the chosen paths one by one.
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

    // The dialog's check and notices, as the system dialog gives them (an
    // explorer hook). OnFileNameOK answers nonzero to refuse the name: the
    // dialog stays open. Under the modal driver every answer goes through
    // OnFileNameOK, and a refused answer takes the next one (none left: the
    // dialog counts as not answered and ends with IDCANCEL).
    virtual BOOL OnFileNameOK();
    virtual void OnInitDone();
    virtual void OnTypeChange();
    virtual void OnLBSelChangedNotify(UINT nIDBox, UINT iCurSel, UINT nCode);
    // The system dialog's window while it runs, else NULL.
    HWND GetFileDlgWindow() const { return m_hWndFileDlg; }

    OPENFILENAMEA m_ofn;
    BOOL m_bOpenFileDialog;
    CString m_strFilter;
    CString m_strDefExt;
    CString m_strTitle;

protected:
    std::vector<char> m_fileBuffer;  // m_ofn.lpstrFile
    char m_szFileTitle[MAX_PATH];
    std::vector<std::string> m_paths;  // the chosen paths
    HWND m_hWndFileDlg = nullptr;
    // Replaces the (first) chosen path, from a check.
    void SetChosenPath(LPCSTR lpszPath);
    // The answers of the modal driver, each through OnFileNameOK; FALSE
    // when the driver holds no answer.
    BOOL TakeTestAnswer(int& nResult);
    static UINT_PTR CALLBACK FileHookProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
};

// The print dialog over the system's PrintDlg. m_pd is the PRINTDLG the
// system dialog works on; the caller (the application, CPrintInfo) owns the
// DEVMODE and DEVNAMES handles and the printer DC it leaves there.
//
// With PD_ENABLEPRINTTEMPLATE the system dialog runs a template of the
// program's own (m_pd.hInstance and lpPrintTemplateName); DoModal always
// installs its hook, which attaches the dialog window to this object so
// that a class derived from it handles the template's controls through its
// message map, with OnInitDialog at WM_INITDIALOG.
//
// While the dialog is open, m_pd's DEVNAMES and DEVMODE describe the
// printer chosen in the system dialog's printer list (cmb4): when the
// choice changes, they are rebuilt for the new printer (its default
// DEVMODE) after the system dialog has switched, so that a derived class
// reading GetDevMode, GetDeviceName or GetPortName sees that printer. The
// handles the caller gave stay untouched meanwhile (the dialog works on
// blocks of its own): OK writes the result into them, Cancel leaves them
// as they were and frees the dialog's own blocks. The printer properties
// button (psh2) runs the printer's property sheet (DocumentProperties) on
// that DEVMODE; its changes are kept in the result of OK, with the copies
// and collation the system dialog set.
//
// In tests the system dialog runs for real and takes its answer from the
// modal driver (afx/afxtest.h) under the template id of the dialog
// (lpPrintTemplateName when it is an id, else 0): the action runs once the
// dialog has started, and a dialog it did not end is cancelled and counts
// as not answered. The property sheet takes its answer from the modal
// driver too (AfxTestOnPrinterProperties). PD_RETURNDEFAULT (GetDefaults)
// shows nothing and needs no answer.
class AFX_API CPrintDialog : public CDialog
{
    DECLARE_DYNAMIC(CPrintDialog)
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                          PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);
    ~CPrintDialog() override;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // While the system dialog runs, ends it as its own OK or Cancel button
    // would (IDOK, anything else cancels); otherwise CDialog's.
    void EndDialog(int nResult);
    // The default printer's DEVMODE and DEVNAMES without a dialog (and its
    // DC with PD_RETURNDC).
    BOOL GetDefaults();
    // A DC from the DEVNAMES and DEVMODE in m_pd (the old DC is deleted
    // first); stored in m_pd.hDC. NULL without DEVNAMES.
    HDC CreatePrinterDC();
    HDC GetPrinterDC() const { return m_pd.hDC; }
    // The DEVMODE, locked (the caller unlocks m_pd.hDevMode); NULL without one.
    LPDEVMODEA GetDevMode() const;
    CString GetDriverName() const;
    CString GetDeviceName() const;
    CString GetPortName() const;
    // Copies: the DEVMODE's with PD_USEDEVMODECOPIES, else nCopies.
    int GetCopies() const;
    BOOL PrintCollate() const;
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    BOOL PrintToFile() const { return (m_pd.Flags & PD_PRINTTOFILE) != 0; }
    int GetFromPage() const;
    int GetToPage() const;

    PRINTDLGA& m_pd;
    PRINTDLGA m_pdActual;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    static UINT_PTR CALLBACK PrintHookProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    struct TestState;
    TestState* m_pTest = nullptr;
    struct Session;
    Session* m_pSession = nullptr;
    // m_pd's DEVNAMES and DEVMODE for the printer the system dialog's
    // list shows (nothing when they already name it).
    void FollowPrinterList();
    void UsePrinter(const CString& strDevice);
    void RunPrinterProperties();
    void EndSession(BOOL bOK);
};
