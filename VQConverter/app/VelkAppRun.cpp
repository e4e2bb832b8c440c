// CVelkApp: the message loop with the crash-dump helper and the last-resort
// handler, the message pump, idle processing, window-procedure exceptions
// and the exit.
#include "VelkApp.h"
#include <mbstring.h>
#include <cstring>
#include "VelkBase.h"
#include "QuonUtility.h"
#include "VelkMainFrm.h"
#include "VelkOleState.h"
#include "VelkPrintCtrl.h"
#include "BFR_CFrameAccess.h"
#include "WexaDump.h"

// Carries the program from its first message to its last exit step. Run fills g_wexa through the
// dump helper and enters the framework's loop inside two exception frames: the inner filter writes
// the dump and passes the exception on, the outer one takes it and ends the program. Exceptions
// caught around a window procedure arrive in ProcessWndProcException, which uses the same dump
// call. During the loop PumpMessage fetches, PreTranslateMessage counts activity and OnIdle does
// the deferred work, partly on requests left in BGB_sCSys. ExitInstance then takes things down in
// a fixed order, where a failing step does not stop the next.
static LDE_CSourceInfo s_srcInfo(__FILE__);

// ---------------------------------------------------------------------------
// Crash-dump helper

namespace {

// Both helper functions report by text: null means success, anything else is an error message for
// the log.
typedef const char*(__cdecl* PFN_WEXASETUP)(const char*, const char*);
typedef const char*(__cdecl* PFN_WEXAWRITE)(HANDLE, DWORD, EXCEPTION_POINTERS*, const char*, const char*, int,
                                            int);

// bDone is set last, so pfnWrite and both texts are filled whenever it is true. A set-up that
// stops half way is wiped as a whole by WexaSetUp.
struct WexaState {
    bool bDone;
    HMODULE hModule;
    PFN_WEXAWRITE pfnWrite;
    char szFolder[264];
    char szName[260];
};
WexaState g_wexa;

LONG TakeAny(EXCEPTION_POINTERS*, void*)
{
    return LSEH_EXECUTE_HANDLER;
}

void WexaLogBody(void* p)
{
    char buf[512];
    // The copy takes at most 509 characters and a terminator, so that the line end still fits: 509
    // + 2 + 1 = 512.
    lstrcpynA(buf, static_cast<const char*>(p), sizeof buf - 2);
    lstrcatA(buf, "\r\n");
    OutputDebugStringA(buf);
}

// Debugger output protected against faults of its own.
void WexaLog(const char* pszText)
{
    lsehRun(&WexaLogBody, (void*)(pszText ? pszText : ""), &TakeAny, nullptr);
}

struct WexaSetUpArgs {
    const char* pszFolder;
    const char* pszName;
};

void WexaSetUpBody(void* p)
{
    const WexaSetUpArgs* a = static_cast<const WexaSetUpArgs*>(p);
    char szPath[260];
    if (!GetModuleFileNameA(nullptr, szPath, 260)) {
        WexaLog("WexaSetUp の GetModuleFileName call でエラー");
        return;
    }
    unsigned char* pSlash = _mbsrchr((unsigned char*)szPath, '\\');
    if (!pSlash) {
        WexaLog("WexaSetUp の .exe の \\ の検索でエラー");
        return;
    }
    pSlash[1] = 0;
    strcat_s(szPath, 260, "wexahelp.dll");
    HMODULE h = LoadLibraryA(szPath);
    if (!h) {
        WexaLog("WexaSetUp の WexaHelp.dll のロードでエラー");
        return;
    }
    // Stored before the remaining steps so that WexaSetUp can free the library when one of them
    // fails or faults.
    g_wexa.hModule = h;
    PFN_WEXASETUP pfnSetUp = (PFN_WEXASETUP)(void*)GetProcAddress(h, "WexaSetUp");
    if (!pfnSetUp) {
        WexaLog("WexaSetUp の WexaSetUp() のエントリポイントの取得でエラー");
        return;
    }
    if (const char* pszErr = pfnSetUp(a->pszFolder, a->pszName)) {
        WexaLog(pszErr);
        return;
    }
    PFN_WEXAWRITE pfnWrite = (PFN_WEXAWRITE)(void*)GetProcAddress(h, "WexaWriteDump");
    if (!pfnWrite) {
        WexaLog("WexaSetUp の WexaWrite() のエントリポイントの取得でエラー");
        return;
    }
    g_wexa.pfnWrite = pfnWrite;
    // Copied because the caller's strings need not outlive the set-up, while a dump may be asked
    // for much later.
    strcpy_s(g_wexa.szFolder, 260, a->pszFolder);
    strcpy_s(g_wexa.szName, 260, a->pszName);
    WexaLog("WexaSetUp 完了");
    g_wexa.bDone = true;
}

struct WexaDumpArgs {
    EXCEPTION_POINTERS* pExp;
};

void WexaDumpBody(void* p)
{
    WexaDumpArgs* a = static_cast<WexaDumpArgs*>(p);
    const char* pszErr = g_wexa.pfnWrite(GetCurrentProcess(), GetCurrentProcessId(), a->pExp, g_wexa.szFolder,
                                         g_wexa.szName, 0, 0);
    WexaLog(pszErr ? pszErr : "WexaExceptionDump Successed");
}

} // namespace

void WexaSetUp(const char* pszFolder, const char* pszName)
{
    if (g_wexa.bDone) {
        WexaLog("WexaSetUp はすでに行われています");
        return;
    }
    WexaLog("WexaSetUp 開始 **********************");
    WexaSetUpArgs args = {pszFolder ? pszFolder : "", pszName ? pszName : ""};
    // lsehRun answers FALSE for a fault; a step that failed in an orderly way returns normally and
    // shows only in bDone, so both are tested.
    BOOL bRan = lsehRun(&WexaSetUpBody, &args, &TakeAny, nullptr);
    if (!bRan || !g_wexa.bDone) {
        // a failed step or a fault: the set-up is not kept
        HMODULE h = g_wexa.hModule;
        memset(&g_wexa, 0, sizeof g_wexa);
        if (h) FreeLibrary(h);
        if (!bRan) WexaLog("WexaSetUp 内で例外発生");
    }
}

BOOL WexaIsSetUp()
{
    return g_wexa.bDone;
}

// pExp may be null, as it is when ProcessWndProcException calls. EXCEPTION_CONTINUE_SEARCH is the
// answer on every path, so as a filter result the call only records and leaves the decision to the
// next frame. A fault inside the helper is taken here and logged.
LONG WexaExceptionDump(EXCEPTION_POINTERS* pExp)
{
    if (!g_wexa.bDone) return EXCEPTION_CONTINUE_SEARCH;
    WexaLog("WexaExceptionDump Started *********");
    WexaDumpArgs args = {pExp};
    if (!lsehRun(&WexaDumpBody, &args, &TakeAny, nullptr)) WexaLog("WexaExceptionDump() でエラー");
    return EXCEPTION_CONTINUE_SEARCH;
}

// ---------------------------------------------------------------------------
// Run

namespace {

// What the outer frame does when the base libraries' filter took an
// exception: a modal state begins, the queue is drained and the program
// is told to end.
void EndAfterFatalException()
{
    BGB_sCSys.m_nModalCount += 1;
    bgbMsgNotify(0x4E, 0, 0);
    MSG msg;
    // The messages are thrown away, not dispatched. PostQuitMessage has to follow the loop, which
    // would otherwise remove the WM_QUIT as well.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    PostQuitMessage(-1);
}

struct RunArgs {
    CVelkApp* pApp;
    int nResult;
};

// A stack overflow leaves the inner filter a few kilobytes of stack, far
// too little for a dump: it keeps a copy of the exception (no call, no
// stack to speak of) and the dump is written once the outer frame has
// taken the exception and the stack is whole again.
struct OverflowDump {
    bool bPending;
    EXCEPTION_RECORD rec;
    CONTEXT ctx;
};
OverflowDump g_overflow;

LONG DumpFilter(EXCEPTION_POINTERS* e, void*)
{
    if (e && e->ExceptionRecord && e->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW) {
        // One overflow is kept at a time, until its dump is written. Without a finished set-up
        // nothing is copied, since no dump could follow.
        if (g_wexa.bDone && !g_overflow.bPending && e->ContextRecord) {
            g_overflow.rec = *e->ExceptionRecord;
            // The link to a nested record is cut because its target may be gone by the time the
            // dump is written.
            g_overflow.rec.ExceptionRecord = nullptr;
            g_overflow.ctx = *e->ContextRecord;
            g_overflow.bPending = true;
        }
        return EXCEPTION_CONTINUE_SEARCH;
    }
    return WexaExceptionDump(e);
}

void DumpAfterOverflow()
{
    if (!g_overflow.bPending) return;
    EXCEPTION_POINTERS pointers = {&g_overflow.rec, &g_overflow.ctx};
    WexaExceptionDump(&pointers);
    g_overflow.bPending = false;
}

void RunInner(void* p)
{
    RunArgs* a = static_cast<RunArgs*>(p);
    // The qualified call reaches the framework's loop; an unqualified one would enter
    // CVelkApp::Run again.
    a->nResult = a->pApp->CWinApp::Run();
}

// The answer of lsehRun is not needed: DumpFilter never takes an exception, so the search goes on
// to the filter that Run passes.
void RunOuter(void* p)
{
    // inner frame: every unhandled structured exception is dumped first
    lsehRun(&RunInner, p, &DumpFilter, nullptr);
}

} // namespace

int CVelkApp::Run()
{
    CString strFolder = BGB_sCSys.GetDir_CommonData();
    strFolder += "Wexa\\";
    WexaSetUp(strFolder, "QUON");

    RunArgs args = {this, 0};
    try {
        // outer frame: the base libraries' filter
        if (!lsehRun(&RunOuter, &args, &lexceptFilterArg, nullptr)) {
            DumpAfterOverflow();
            EndAfterFatalException();
            return 0;
        }
        return args.nResult;
    } catch (CException* e) {
        lcppexcpFilter(e);
        PostQuitMessage(-1);
        return 0;
    } catch (LSYS_CStdException&) {
        // the standard exception of the base libraries reaching the loop
        // ends it as one that the base filter took
        EndAfterFatalException();
        return 0;
    }
}

BOOL CVelkApp::PumpMessage()
{
    MSG& msg = m_msgCur;
    // GetMessageA answers 0 for WM_QUIT, and the FALSE then ends the framework's loop.
    if (!::GetMessageA(&msg, nullptr, 0, 0)) return FALSE;
    if (msg.message == WM_KICKIDLE) return TRUE;
    if (!PreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return TRUE;
}

BOOL CVelkApp::PreTranslateMessage(MSG* pMsg)
{
    UINT m = pMsg->message;
    // 0xA0 to 0xA9 are the mouse messages of the non-client area, 0x200 to 0x20A those of the
    // client area up to the wheel.
    bool bActivity = m == WM_MOVE || m == WM_SIZE || (m >= 0xA0 && m <= 0xA9) || m == WM_KEYDOWN || m == WM_KEYUP ||
                     m == WM_COMMAND || m == WM_HSCROLL || m == WM_VSCROLL || m == WM_MENUSELECT ||
                     (m >= 0x200 && m <= 0x20A);
    bool bInMain = false;
    if (bActivity && m_pMainWnd && m_pMainWnd->GetSafeHwnd()) {
        HWND hActive = ::GetActiveWindow();
        // GA_ROOT follows parents but not owners: a control inside the main frame leads to the
        // frame, while a dialog owned by it is its own root, so input there counts as idle.
        HWND hTop = hActive ? ::GetAncestor(hActive, GA_ROOT) : nullptr;
        bInMain = hTop && hTop == m_pMainWnd->GetSafeHwnd();
    }
    if (bActivity && bInMain)
        BTM_oTimeCount.RecieveMove();
    else
        BTM_oTimeCount.RecieveIdle();

    CVelkMainFrame* pFrame = DYNAMIC_DOWNCAST(CVelkMainFrame, m_pMainWnd);
    // The text stays through mouse moves and goes at the next key or button press.
    if (pFrame && pFrame->m_bStatusMessage &&
        (m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN ||
         m == WM_MBUTTONDOWN || m == WM_NCLBUTTONDOWN || m == WM_NCRBUTTONDOWN || m == WM_NCMBUTTONDOWN)) {
        pFrame->SetStatusText("ﾚﾃﾞｨ");
        pFrame->m_bStatusMessage = FALSE;
    }
    return CWinThread::PreTranslateMessage(pMsg);
}

BOOL CVelkApp::OnIdle(LONG lCount)
{
    BTM_oTimeCount.RecieveIdle();
    // The steps below wait until the framework reports that it has no idle work left.
    if (CWinApp::OnIdle(lCount)) return TRUE;
    if (BGB_sCSys.m_bFocusRestore) {
        // Cleared before SetFocus, which runs focus handlers at once; a new request made by one of
        // them survives for the next pass.
        BGB_sCSys.m_bFocusRestore = 0;
        HWND h = BGB_sCSys.m_hFocusWnd;
        if (!h && m_pMainWnd) h = m_pMainWnd->GetSafeHwnd();
        if (h) ::SetFocus(h);
    }
    if (!bgbGetPriority(0)) return FALSE;
    BOOL bMore = lamlcRefresh();
    bgbReleasePriority();

    // A job is handed over once: it is posted when the manager enters the
    // job state and not again on later idle passes while the state stays.
    BOP_CManager* pMgr = BOP_CManager::Instance();
    bool bJobDue = pMgr && pMgr->GetState() == 0x10000 && pMgr->IsJobMode();
    if (!bJobDue) {
        // Leaving the job state arms the posting for the next job. Without a main window the mark
        // also stays clear, so a later pass tries again.
        m_bJobPosted = FALSE;
    } else if (!m_bJobPosted && m_pMainWnd && m_pMainWnd->GetSafeHwnd()) {
        m_bJobPosted = TRUE;
        m_pMainWnd->EnableWindow(FALSE);
        m_pMainWnd->PostMessage(WM_USER + 0x81, 0, 0);
    }
    return bMore;
}

LRESULT CVelkApp::ProcessWndProcException(CException* e, const MSG* pMsg)
{
    // With either answer the exception goes on to the framework's handler, so e must not be
    // deleted here.
    if (lcppexcpFilter(e) == 1) {
        if (BGB_sCSys.m_bSwitching) CQuonUtility::UnlockSettings();
        bmsgSet(0xA002C, 0);
        bmsgDispMsgBox(0);
        WexaExceptionDump(nullptr);
        PostQuitMessage(-1);
    }
    return CWinApp::ProcessWndProcException(e, pMsg);
}

namespace {
// Each exit step goes on when an earlier one failed.
template <class F>
void ExitStep(F&& f)
{
    try {
        f();
    } catch (CException* e) {
        // A framework exception thrown by pointer has to be released by whoever catches it.
        e->Delete();
    } catch (...) {
    }
}
} // namespace

int CVelkApp::ExitInstance()
{
    if (IsRegisterOrUnregister()) {
        CQuonUtility::LockSettings();
        binitSysExitFree();
        int n = CWinApp::ExitInstance();
        CQuonUtility::UnlockSettings();
        return n;
    }
    ExitStep([] { CQuonUtility::LockSettings(); });
    ExitStep([&] {
        delete m_pOleState;
        m_pOleState = nullptr;
    });
    ExitStep([] {
        CVelkPrintCtrl* p = static_cast<CVelkPrintCtrl*>(BGB_sCSys.m_pPrintCtrl);
        // The shared pointer is cleared first, so code reached from the destructor finds null and
        // not an object half destroyed.
        BGB_sCSys.m_pPrintCtrl = nullptr;
        delete p;
    });
    ExitStep([&] {
        if (m_hFrameFont) ::DeleteObject(m_hFrameFont);
        m_hFrameFont = nullptr;
        m_bFrameFontMade = FALSE;
    });
    ExitStep([&] {
        if (m_bJobParam)
            binitSysExitFree();
        else
            binitSysExit(0);
    });
    ExitStep([] { bgbDeleteDwfCenter(); });
    ExitStep([] { bregistAplFreeProc(); });
    ExitStep([] { BFR_CFrameAccess::Get().Terminate(); });
    ExitStep([&] {
        // CWinApp::ExitInstance writes this list to the profile. A fresh one is therefore read
        // just before, with the entries File1 to File4, and the list held until now is dropped.
        delete m_pRecentFileList;
        m_pRecentFileList = nullptr;
        m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", 4, 30);
        m_pRecentFileList->ReadList();
    });
    int nResult = 0;
    ExitStep([&] { nResult = CWinApp::ExitInstance(); });
    ExitStep([] {
        BOP_CManager* pMgr = BOP_CManager::Instance();
        // The return leaves only this step. Temporary files stay during a job; otherwise they are
        // cleared by the last instance alone, as another one could still be using them.
        if (pMgr && pMgr->GetState() == 0x10000 && pMgr->IsJobMode()) return;
        char szPath[270];
        if (GetModuleFileNameA(nullptr, szPath, 270) && blibIsLastInstance(szPath, 1))
            bfileTmpFileElimination(BGB_sCSys.GetDir_Temp(), "*.tmp", BGB_sCSys.m_userSet.GetTmpFileTerm());
    });
    CQuonUtility::UnlockSettings();
    if (m_hImc) {
        ImmDestroyContext(m_hImc);
        m_hImc = nullptr;
    }
    ExitStep([] {
        BOP_CManager* pMgr = BOP_CManager::Instance();
        // The operation manager is told last, after the settings are unlocked and the other steps
        // are over.
        if (pMgr && pMgr->IsJobMode()) pMgr->ExitOpenVelk();
    });
    return nResult;
}
