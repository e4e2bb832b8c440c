// The modal driver of tests: queued dialog actions and file answers, and
// message boxes that take their scripted answers.
#include "afx/afxwin.h"
#include "afx/afxtest.h"
#include "BRENORST/ltrace.h"
#include <deque>
#include <mutex>

namespace {

// One queued answer to a modal dialog. A template ID of 0 fits whichever dialog comes next.
struct DialogAction {
    UINT nIDTemplate;
    std::function<void(CDialog&)> action;
};
// One queued file dialog result; ok false stands for Cancel and goes with an empty path list.
struct FileAnswer {
    bool ok;
    std::vector<std::string> paths;
};

// Guards the three queues below. It is not recursive, so the functions here release it before they
// consult the script, and queued actions are handed out rather than run under it.
std::mutex g_lock;
std::deque<DialogAction> g_dialogs;
std::deque<FileAnswer> g_files;
std::deque<std::function<void(DEVMODEA&)>> g_properties;

} // namespace

void AFXAPI AfxTestOnDialog(UINT nIDTemplate, std::function<void(CDialog&)> action)
{
    std::lock_guard<std::mutex> g(g_lock);
    g_dialogs.push_back({nIDTemplate, std::move(action)});
}

void AFXAPI AfxTestPressButton(CWnd& dlg, int nID)
{
    HWND hCtrl = ::GetDlgItem(dlg.m_hWnd, nID);
    // Sent, not posted, so the dialog has handled the click when this returns. The command goes
    // out even if GetDlgItem finds no such control.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(hCtrl));
}

void AFXAPI AfxTestOnPrinterProperties(std::function<void(DEVMODEA&)> edit)
{
    std::lock_guard<std::mutex> g(g_lock);
    g_properties.push_back(std::move(edit));
}

// Queued edits come first, then the script. On FALSE neither output has been touched, and the
// caller has no prepared answer.
BOOL AFXAPI AfxTestTakePrinterProperties(LPCSTR lpszDevice, int& nResult, std::function<void(DEVMODEA&)>& edit)
{
    ltraceCall("DocumentPropertiesA", "%s", lpszDevice ? lpszDevice : "");
    {
        std::lock_guard<std::mutex> g(g_lock);
        if (!g_properties.empty()) {
            edit = std::move(g_properties.front());
            g_properties.pop_front();
            nResult = IDOK;
            return TRUE;
        }
    }
    long answer = 0;
    if (lscriptRequire("DocumentPropertiesA", &answer)) {
        nResult = static_cast<int>(answer);
        // A scripted answer gives only a result code, so the edit is emptied and must be tested
        // before it is called.
        edit = nullptr;
        return TRUE;
    }
    return FALSE;
}

void AFXAPI AfxTestAnswerFileDialog(LPCSTR lpszPath)
{
    std::lock_guard<std::mutex> g(g_lock);
    FileAnswer a;
    // A null path queues a Cancel; an empty list does the same in the overload below.
    a.ok = lpszPath != nullptr;
    if (lpszPath)
        a.paths.push_back(lpszPath);
    g_files.push_back(a);
}

void AFXAPI AfxTestAnswerFileDialog(const std::vector<std::string>& paths)
{
    std::lock_guard<std::mutex> g(g_lock);
    g_files.push_back({!paths.empty(), paths});
}

void AFXAPI AfxTestClear()
{
    std::lock_guard<std::mutex> g(g_lock);
    g_dialogs.clear();
    g_files.clear();
    g_properties.clear();
}

// Counts queued entries not yet taken, without answers still waiting in the script.
int AFXAPI AfxTestPendingCount()
{
    std::lock_guard<std::mutex> g(g_lock);
    return static_cast<int>(g_dialogs.size() + g_files.size() + g_properties.size());
}

// Empties this thread's queue without waiting, including messages that handlers post meanwhile. A
// handler that keeps posting would keep the loop running.
int AFXAPI AfxTestPumpMessages()
{
    int nQuit = 0;
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // WM_QUIT is counted instead of ending the loop, so messages behind it are still
            // dispatched and the caller learns of it from the result.
            ++nQuit;
            continue;
        }
        ::TranslateMessage(&msg);
        AfxCallSystem([&] { return ::DispatchMessageA(&msg); });
    }
    return nQuit;
}

int AFXAPI AfxTestMessageBox(HWND hWndOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    ltraceCall("AfxMessageBox", "%s", lpszText ? lpszText : "");
    long answer = 0;
    if (lscriptRequire("AfxMessageBox", &answer))
        return static_cast<int>(answer);
    // Without a scripted answer a real message box opens and blocks until someone closes it.
    return ::MessageBoxA(hWndOwner, lpszText, lpszCaption, nType);
}

BOOL AFXAPI AfxTestTakeDialog(UINT nIDTemplate, std::function<void(CDialog&)>& action)
{
    ltraceCall("CDialog::DoModal", "%u", nIDTemplate);
    {
        std::lock_guard<std::mutex> g(g_lock);
        // Takes the oldest entry that fits, not simply the front. With entries for 5, 0 and 5
        // queued, dialog 7 takes the middle one and both entries for 5 stay in order.
        for (auto it = g_dialogs.begin(); it != g_dialogs.end(); ++it) {
            if (it->nIDTemplate == 0 || it->nIDTemplate == nIDTemplate) {
                action = std::move(it->action);
                g_dialogs.erase(it);
                return TRUE;
            }
        }
    }
    long answer = 0;
    if (lscriptRequire("CDialog::DoModal", &answer)) {
        int nID = static_cast<int>(answer);
        // The scripted number becomes a button press, so the dialog still runs its own command
        // handling. The ID is captured by value because the action runs after this function
        // returns.
        action = [nID](CDialog& dlg) { AfxTestPressButton(dlg, nID); };
        return TRUE;
    }
    return FALSE;
}

BOOL AFXAPI AfxTestTakeFileDialog(LPCSTR lpszTitle, int& nResult, std::vector<std::string>& paths)
{
    ltraceCall("CFileDialog::DoModal", "%s", lpszTitle ? lpszTitle : "");
    {
        std::lock_guard<std::mutex> g(g_lock);
        if (!g_files.empty()) {
            FileAnswer a = g_files.front();
            g_files.pop_front();
            nResult = a.ok ? IDOK : IDCANCEL;
            paths = a.paths;
            return TRUE;
        }
    }
    long answer = 0;
    if (lscriptRequire("CFileDialog::DoModal", &answer)) {
        // A scripted OK comes without paths and is reported as -1, which sets it apart from a
        // queued IDOK. Other answers count as Cancel.
        nResult = answer == IDOK ? -1 : IDCANCEL;
        paths.clear();
        return TRUE;
    }
    return FALSE;
}
