// Driver of modal loops for tests.
//
// Before a test triggers a modal dialog, a message box or a file dialog, it
// says what to do in it; a modal loop that nobody answered fails the test
// at once instead of waiting for a person (in an unattended process, see
// lscriptSetUnattended of BRENORST).
//
//  - Dialogs (CDialog::DoModal): AfxTestOnDialog(id, action) queues an
//    action for the next modal dialog made from template id (0: any). The
//    dialog is created and initialised as usual; on the first idle of its
//    modal loop the action runs with the dialog: it may set controls
//    (SetDlgItemText, CheckDlgButton, ...) and must end the dialog, usually
//    with AfxTestPressButton(dlg, IDOK), which goes through the dialog's
//    own handlers (OnOK: data exchange, validation). A plain answer may
//    also be scripted with lscriptPush("CDialog::DoModal", IDOK): the loop
//    presses that button on its first idle. A dialog still open at the idle
//    after its action is ended with IDABORT and counts as not answered
//    ("CDialog::DoModal(unfinished)").
//  - Message boxes (AfxMessageBox, CWnd::MessageBox): the answer is
//    scripted with lscriptPush("AfxMessageBox", IDYES); no box is shown.
//  - Printer property sheets (the print dialog's properties button):
//    AfxTestOnPrinterProperties(edit) answers the next sheet with OK after
//    edit has changed its DEVMODE as a person would; lscriptPush(
//    "DocumentPropertiesA", IDCANCEL) cancels it. No sheet is shown.
//  - File dialogs (CFileDialog::DoModal): AfxTestAnswerFileDialog(path)
//    answers IDOK with that path (null: IDCANCEL); no dialog is shown.
//    lscriptPush("CFileDialog::DoModal", IDOK) accepts the proposed name
//    (a bare name in the dialog's initial folder).
//
// Each call is recorded in the trace when it is on: "AfxMessageBox(text)",
// "CDialog::DoModal(id)", "CFileDialog::DoModal(title)",
// "DocumentPropertiesA(device)".
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "bapi.h"
#include "afx/afxdef.h"

class CDialog;
class CWnd;

AFX_API void AFXAPI AfxTestOnDialog(UINT nIDTemplate, std::function<void(CDialog&)> action);
// Clicks button nID of a dialog (WM_COMMAND with BN_CLICKED from the
// control, or from no control when the dialog has none with that id).
AFX_API void AFXAPI AfxTestPressButton(CWnd& dlg, int nID);
AFX_API void AFXAPI AfxTestOnPrinterProperties(std::function<void(DEVMODEA&)> edit);
AFX_API void AFXAPI AfxTestAnswerFileDialog(LPCSTR lpszPath);
AFX_API void AFXAPI AfxTestAnswerFileDialog(const std::vector<std::string>& paths);
// Forgets every queued dialog action and file answer.
AFX_API void AFXAPI AfxTestClear();
// Queued dialog actions and file answers not yet taken.
AFX_API int AFXAPI AfxTestPendingCount();
// Dispatches the messages queued for this thread until none is left;
// answers the number of WM_QUIT messages taken on the way.
AFX_API int AFXAPI AfxTestPumpMessages();

// Used by the framework: a message box that takes its scripted answer.
AFX_API int AFXAPI AfxTestMessageBox(HWND hWndOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType);
// Used by the framework: the action for the next modal dialog of template
// nIDTemplate (a queued action, or a scripted button); FALSE when nothing
// was queued and a person may answer.
AFX_API BOOL AFXAPI AfxTestTakeDialog(UINT nIDTemplate, std::function<void(CDialog&)>& action);
// Used by the framework: the answer of the next printer property sheet
// (IDOK with the edit to make, or IDCANCEL); FALSE when a person may
// answer.
AFX_API BOOL AFXAPI AfxTestTakePrinterProperties(LPCSTR lpszDevice, int& nResult,
                                                 std::function<void(DEVMODEA&)>& edit);
// Used by the framework: TRUE with the answer of the next file dialog
// (IDOK with paths, or IDCANCEL, or -1 "accept the proposed name");
// FALSE when a person may answer.
AFX_API BOOL AFXAPI AfxTestTakeFileDialog(LPCSTR lpszTitle, int& nResult, std::vector<std::string>& paths);
