// The thread and the application: message loop and idle processing, the
// registry profile, the command line, the recent-file list, documents of
// the application, and the program's entry.
#include "afx/afxwin.h"
#include "afx/afxtest.h"
#include "afx/afxole.h"
#include "BRENORST/ltrace.h"
#include <shlwapi.h>
#include <cstdlib>
#include <cstring>
#include <cstdio>

namespace {
// Set by the CWinApp constructor and cleared by its destructor, so the application object must
// outlive its users. AfxGetApp, AfxGetThread and the profile access of the recent-file list go
// through this pointer.
CWinApp* g_pApp;
// One slot per thread: ThreadEntry fills it for a started thread, the CWinApp constructor for the
// thread that builds the application. The destructors clear it when it still points at the dying
// object.
thread_local CWinThread* t_pThread;

// Null stays null, which the callers use as "not set yet". The copy comes from the C heap, so it
// must be released through FreeText and not with delete.
char* DupText(LPCSTR s) { return s ? _strdup(s) : nullptr; }
void FreeText(LPCSTR& s)
{
    std::free(const_cast<char*>(s));
    s = nullptr;
}
} // namespace

CWinApp* AFXAPI AfxGetApp() { return g_pApp; }

// A thread that was not started through CWinThread, and is not the application's own, gets null;
// callers such as AfxGetMainWnd have to allow for that.
CWinThread* AFXAPI AfxGetThread()
{
    if (t_pThread)
        return t_pThread;
    // The application is the thread object of the thread that runs it.
    if (g_pApp && g_pApp->m_nThreadID == ::GetCurrentThreadId())
        return g_pApp;
    return nullptr;
}

CWnd* AFXAPI AfxGetMainWnd()
{
    CWinThread* pThread = AfxGetThread();
    return pThread ? pThread->GetMainWnd() : nullptr;
}

LPCSTR AFXAPI AfxGetAppName() { return g_pApp && g_pApp->m_pszAppName ? g_pApp->m_pszAppName : ""; }

// ExitInstance runs first so that the settings are still saved; ExitProcess then ends the process
// with code 3, and control never comes back to the message loop.
void AFXAPI AfxAbort()
{
    if (g_pApp)
        g_pApp->ExitInstance();
    ::ExitProcess(3);
}

// The output buffer must hold MAX_PATH characters. GetFullPathName returns 0 on failure and the
// needed size when the buffer is too small, so both cases fall back to the name as given, cut to
// fit, and FALSE.
BOOL AFXAPI AfxFullPath(LPSTR lpszPathOut, LPCSTR lpszFileIn)
{
    LPSTR part = nullptr;
    DWORD n = ::GetFullPathNameA(lpszFileIn, MAX_PATH, lpszPathOut, &part);
    if (n == 0 || n >= MAX_PATH) {
        lstrcpynA(lpszPathOut, lpszFileIn, MAX_PATH);
        return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// The command line.
CCommandLineInfo::CCommandLineInfo()
    : m_bShowSplash(TRUE), m_bRunEmbedded(FALSE), m_bRunAutomated(FALSE), m_nShellCommand(FileNew)
{
}

CCommandLineInfo::~CCommandLineInfo() {}

// The flag text arrives without its leading "-" or "/". ParseLast is called for each parameter but
// acts on the final one, once the flags and names have all been seen.
void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast)
{
    if (bFlag)
        ParseParamFlag(pszParam);
    else
        ParseParamNotFlag(pszParam);
    ParseLast(bLast);
}

// "p" and "pt" must match exactly, so "/P" is ignored like an unknown flag, while "/EMBEDDING" is
// accepted. A later shell command flag replaces an earlier one.
void CCommandLineInfo::ParseParamFlag(const char* pszParam)
{
    // Shell commands are case-sensitive; the OLE switches are not.
    if (std::strcmp(pszParam, "pt") == 0)
        m_nShellCommand = FilePrintTo;
    else if (std::strcmp(pszParam, "p") == 0)
        m_nShellCommand = FilePrint;
    else if (lstrcmpiA(pszParam, "Register") == 0 || lstrcmpiA(pszParam, "Regserver") == 0)
        m_nShellCommand = AppRegister;
    else if (lstrcmpiA(pszParam, "Unregister") == 0 || lstrcmpiA(pszParam, "Unregserver") == 0)
        m_nShellCommand = AppUnregister;
    else if (std::strcmp(pszParam, "dde") == 0) {
        // With user control off, CWinApp::Run does not quit when there is no main window; a start
        // by DDE or OLE depends on this, as no window may exist yet.
        AfxOleSetUserCtrl(FALSE);
        m_nShellCommand = FileDDE;
    } else if (lstrcmpiA(pszParam, "Embedding") == 0) {
        AfxOleSetUserCtrl(FALSE);
        m_bRunEmbedded = TRUE;
        m_bShowSplash = FALSE;
    } else if (lstrcmpiA(pszParam, "Automation") == 0) {
        AfxOleSetUserCtrl(FALSE);
        m_bRunAutomated = TRUE;
        m_bShowSplash = FALSE;
    }
}

// Names are assigned by position. For "/pt a.qns Printer Driver Port" the file name is filled
// first, then printer, driver and port. The last three are taken only once the pt flag has been
// seen; further names without it are dropped.
void CCommandLineInfo::ParseParamNotFlag(const char* pszParam)
{
    if (m_strFileName.IsEmpty())
        m_strFileName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = pszParam;
}

// The decision waits for the last parameter because a flag may follow the file name: "a.qns /p"
// must stay a print and not become an open. Only a command still at FileNew turns into FileOpen.
void CCommandLineInfo::ParseLast(BOOL bLast)
{
    if (!bLast)
        return;
    if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
    m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
}

// Index 0, the program's own path, is skipped. With no further arguments ParseParam is never
// called, so the constructor's defaults stand: FileNew with a splash screen.
void AFXAPI AfxParseCommandLine(CCommandLineInfo& rCmdInfo, int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* p = argv[i];
        BOOL bFlag = FALSE;
        if (p[0] == '-' || p[0] == '/') {
            bFlag = TRUE;
            ++p;
        }
        rCmdInfo.ParseParam(p, bFlag, i == argc - 1);
    }
}

// ---------------------------------------------------------------------------
// The recent-file list.
CRecentFileList::CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize,
                                 int nMaxDispLen)
    : m_nSize(nSize > 0 ? nSize : 1), m_arrNames(new CString[m_nSize]), m_strSectionName(lpszSection),
      m_strEntryFormat(lpszEntryFormat), m_nStart(nStart), m_nMaxDisplayLength(nMaxDispLen)
{
}

CRecentFileList::~CRecentFileList() { delete[] m_arrNames; }

// Moves the path to the front of the list and stores it in full form, so that the same file
// reached by a relative name does not take a second slot. A null or empty path is ignored.
void CRecentFileList::Add(LPCSTR lpszPathName)
{
    if (!lpszPathName || !*lpszPathName)
        return;
    char full[MAX_PATH];
    if (!AfxFullPath(full, lpszPathName))
        lstrcpynA(full, lpszPathName, MAX_PATH);
    int iMRU;
    // The search stops one short of the end, so a path not found leaves iMRU on the last slot,
    // whose entry is then overwritten. With slots A, B, C, D, adding C stops at 2 and gives C, A,
    // B, D; adding E stops at 3 and gives E, A, B, C.
    for (iMRU = 0; iMRU < m_nSize - 1; ++iMRU)
        if (lstrcmpiA(m_arrNames[iMRU], full) == 0)
            break;
    for (; iMRU > 0; --iMRU)
        m_arrNames[iMRU] = m_arrNames[iMRU - 1];
    m_arrNames[0] = full;
}

// Closes the gap by moving the later entries up, because UpdateMenu stops at the first empty slot
// and would hide whatever stood behind a hole. An index out of range is ignored.
void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nSize)
        return;
    for (int i = nIndex; i < m_nSize - 1; ++i)
        m_arrNames[i] = m_arrNames[i + 1];
    m_arrNames[m_nSize - 1].Empty();
}

// FALSE means that the index is out of range or the slot is empty; UpdateMenu takes it as the end
// of the list. Otherwise the name is shortened in steps: bare file name, whole path, then root and
// name.
BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCSTR lpszCurDir, int nCurDir,
                                     BOOL bAtLeastName) const
{
    if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[nIndex].IsEmpty())
        return FALSE;
    CString path = m_arrNames[nIndex];
    // In the current folder: the name alone.
    if (lpszCurDir && nCurDir > 0 && path.GetLength() > nCurDir &&
        path.Left(nCurDir).CompareNoCase(CString(lpszCurDir, nCurDir)) == 0 &&
        path.Find('\\', nCurDir + 1) < 0) {
        // A current folder usually comes without a closing backslash, a drive root with one. For
        // "C:\work" (7) and "C:\work\a.txt" the backslash at 7 is skipped; for "C:\" (3) and
        // "C:\a.txt" position 3 is already the "a". Both give "a.txt".
        strName = path.Mid(nCurDir + (path[nCurDir] == '\\' ? 1 : 0));
        return TRUE;
    }
    if (m_nMaxDisplayLength <= 0 || path.GetLength() <= m_nMaxDisplayLength) {
        strName = path;
        return TRUE;
    }
    // "C:\first\...\name": the root and as many leading folders as fit.
    int iName = path.ReverseFind('\\');
    CString name = iName < 0 ? path : path.Mid(iName + 1);
    int iRoot = path.Find('\\');
    CString root = iRoot < 0 ? CString() : path.Left(iRoot + 1);
    // The 4 is the length of "...\". With a limit of 20, "C:\projects\reports\sum.txt" has 27
    // characters; 3 + 4 + 7 = 14 fits, so the result is "C:\...\sum.txt". The folders between root
    // and name are all left out.
    if (root.GetLength() + 4 + name.GetLength() > m_nMaxDisplayLength) {
        // When even the short form is too long, bAtLeastName decides: the name alone, which may
        // still exceed the limit, or the root followed by "..." without a name.
        strName = bAtLeastName ? name : root + "...";
        return TRUE;
    }
    strName = root + "...\\" + name;
    return TRUE;
}

// Rebuilds the block of recent files in the menu: the old items are deleted by command id, then
// one item per name is inserted at the position of the first. Without a menu there is nothing to
// do.
void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    CMenu* pMenu = pCmdUI->m_pMenu;
    if (!pMenu)
        return;
    // The item's first text is kept before it is ever replaced, so that the placeholder can be
    // shown again, greyed, when the list is empty.
    if (m_strOriginal.IsEmpty())
        pMenu->GetMenuString(pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);
    if (m_arrNames[0].IsEmpty()) {
        if (!m_strOriginal.IsEmpty())
            pCmdUI->SetText(m_strOriginal);
        pCmdUI->Enable(FALSE);
        return;
    }
    // The ids from m_nID up to m_nID + m_nSize - 1 must be reserved for this list, since any item
    // carrying one of them is removed here.
    for (int i = 0; i < m_nSize; ++i)
        pMenu->DeleteMenu(pCmdUI->m_nID + i, MF_BYCOMMAND);
    char curDir[MAX_PATH];
    int nCurDir = static_cast<int>(::GetCurrentDirectoryA(MAX_PATH, curDir));
    for (int i = 0; i < m_nSize; ++i) {
        CString name;
        if (!GetDisplayName(name, i, curDir, nCurDir))
            break;
        // "&" in a name would become a mnemonic: doubled.
        name.Replace("&", "&&");
        CString item;
        // The digit after "&" is the mnemonic and has to be a single character: with m_nStart 0
        // the first item shows 1, the ninth 9 and the tenth 0.
        item.Format("&%d %s", (i + 1 + static_cast<int>(m_nStart)) % 10, (LPCSTR)name);
        pMenu->InsertMenu(pCmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, pCmdUI->m_nID++, item);
    }
    // The loop leaves m_nIndex one past the last item inserted; stepping back puts it on that
    // item, so a menu walk that adds one goes on with the item after the block. The maximum is
    // read again because the item count has changed.
    pCmdUI->m_nIndex--;
    pCmdUI->m_nIndexMax = pMenu->GetMenuItemCount();
    pCmdUI->m_bEnableChanged = TRUE;
}

// Entries are numbered from 1 while the slots count from 0: with "File%d", slot 0 is read from
// "File1". A missing entry gives an empty slot, as does a missing application object.
void CRecentFileList::ReadList()
{
    CWinApp* pApp = AfxGetApp();
    for (int i = 0; i < m_nSize; ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        m_arrNames[i] = pApp ? pApp->GetProfileString(m_strSectionName, entry, "") : CString();
    }
}

void CRecentFileList::WriteList()
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    // A null entry name deletes the whole section first. Without it, entries of files that have
    // since left the list would stay in the profile and come back with the next ReadList.
    pApp->WriteProfileString(m_strSectionName, nullptr, nullptr);
    for (int i = 0; i < m_nSize; ++i) {
        if (m_arrNames[i].IsEmpty())
            continue;
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        pApp->WriteProfileString(m_strSectionName, entry, m_arrNames[i]);
    }
}

// ---------------------------------------------------------------------------
IMPLEMENT_DYNCREATE(CWinThread, CCmdTarget)

CWinThread::CWinThread()
    : m_msgCur(), m_pMainWnd(nullptr), m_pActiveWnd(nullptr), m_bAutoDelete(TRUE), m_hThread(nullptr),
      m_nThreadID(0), m_pfnThreadProc(nullptr), m_pThreadParams(nullptr), m_ptCursorLast(), m_nMsgLast(0)
{
}

// An object with a thread function runs that function and nothing else; InitInstance, Run and
// ExitInstance are used by ThreadEntry only when the pointer is null.
CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam) : CWinThread()
{
    m_pfnThreadProc = pfnThreadProc;
    m_pThreadParams = pParam;
}

// Closing the handle does not end the thread. When m_bAutoDelete is set, this destructor runs on
// the very thread whose handle it closes, as the last step of ThreadEntry.
CWinThread::~CWinThread()
{
    if (t_pThread == this)
        t_pThread = nullptr;
    // The application's handle is the pseudo handle of its thread.
    if (m_hThread && static_cast<CWinThread*>(g_pApp) != this)
        ::CloseHandle(m_hThread);
}

namespace {
// Carries the start data from CreateThread to the new thread. Once the system thread exists,
// ThreadEntry owns both the block and the event; if it could not be made, CreateThread releases
// them itself.
struct ThreadStart {
    CWinThread* pThread;
    HANDLE hStarted;  // set once the creator has filled in the object
};

// Runs on the new thread. It waits for the creator's signal before touching the object, so
// m_hThread and m_nThreadID are already set when the thread's code reads them.
DWORD WINAPI ThreadEntry(LPVOID lpParam)
{
    ThreadStart* start = static_cast<ThreadStart*>(lpParam);
    CWinThread* pThread = start->pThread;
    ::WaitForSingleObject(start->hStarted, INFINITE);
    ::CloseHandle(start->hStarted);
    delete start;
    // Set before any of the thread's own code runs, so that AfxGetThread and AfxGetMainWnd find
    // this object from the first call on.
    t_pThread = pThread;
    UINT nResult = 0;
    try {
        if (pThread->m_pfnThreadProc)
            nResult = pThread->m_pfnThreadProc(pThread->m_pThreadParams);
        else if (!pThread->InitInstance())
            nResult = static_cast<UINT>(pThread->ExitInstance());
        else
            nResult = static_cast<UINT>(pThread->Run());
    } catch (...) {
        // Nothing may leave a thread: the thread ends with -1.
        nResult = static_cast<UINT>(-1);
    }
    // The temporary wrapper objects are dropped while the thread object still exists; deleting the
    // object comes last, as nothing after it may use pThread.
    CWnd::DeleteTempMap();
    CMenu::DeleteTempMap();
    CDC::DeleteTempMap();
    t_pThread = nullptr;
    // With m_bAutoDelete set, a pointer to the object held elsewhere goes stale at this point. A
    // caller that needs the object after the thread's end must clear the flag before the thread
    // can finish, and then delete the object itself.
    if (pThread->m_bAutoDelete)
        delete pThread;
    return nResult;
}
} // namespace

// Only CREATE_SUSPENDED is passed on from the flags. Setting the event does not wake a suspended
// thread: it starts when resumed and then finds the event already signalled.
BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    ThreadStart* start = new ThreadStart{this, ::CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    DWORD id = 0;
    HANDLE h = ::CreateThread(lpSecurityAttrs, nStackSize, ThreadEntry, start,
                              (dwCreateFlags & CREATE_SUSPENDED), &id);
    if (!h) {
        ::CloseHandle(start->hStarted);
        delete start;
        return FALSE;
    }
    // Both fields must be stored before the event is set. After the signal a running thread may
    // finish and delete this object, so no member may be touched from there on.
    m_hThread = h;
    m_nThreadID = id;
    ::SetEvent(start->hStarted);
    return TRUE;
}

DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }
DWORD CWinThread::SuspendThread() { return ::SuspendThread(m_hThread); }
int CWinThread::GetThreadPriority() { return ::GetThreadPriority(m_hThread); }
BOOL CWinThread::SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }

// Takes ownership of pThread: if the thread cannot be created the object is deleted and null is
// returned. On success the running thread decides about its life through m_bAutoDelete.
static CWinThread* BeginThread(CWinThread* pThread, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                               LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (!pThread)
        return nullptr;
    // Started suspended so that the priority is set before it runs.
    if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        delete pThread;
        return nullptr;
    }
    pThread->SetThreadPriority(nPriority);
    // A caller that asked for a suspended thread gets it still suspended and has to call
    // ResumeThread itself. Otherwise the returned pointer is valid for certain only as long as the
    // thread runs, unless auto-delete is off.
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        pThread->ResumeThread();
    return pThread;
}

CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                                  DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    return BeginThread(new CWinThread(pfnThreadProc, pParam), nPriority, nStackSize, dwCreateFlags,
                       lpSecurityAttrs);
}

CWinThread* AFXAPI AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize,
                                  DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    CObject* pObj = pThreadClass ? pThreadClass->CreateObject() : nullptr;
    // The cast yields null when the class does not derive from CWinThread. The object created is
    // then deleted here, as nobody else knows of it; deleting null is harmless when creation
    // failed as well.
    CWinThread* pThread = DYNAMIC_DOWNCAST(CWinThread, pObj);
    if (!pThread) {
        delete pObj;
        return nullptr;
    }
    return BeginThread(pThread, nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}

// The default refuses to run: a thread object without a thread function must override this and
// return TRUE, or ThreadEntry goes straight to ExitInstance.
BOOL CWinThread::InitInstance() { return FALSE; }

// The active window takes precedence over the main window, so message boxes and
// PreTranslateMessage follow it while it is set.
CWnd* CWinThread::GetMainWnd()
{
    if (m_pActiveWnd)
        return m_pActiveWnd;
    return m_pMainWnd;
}

// Tells whether a message should start a new round of idle work. A mouse message with the same
// position and kind as the last one does not count, since Windows can send moves without any
// movement and idle work would then be repeated for nothing.
BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        if (m_ptCursorLast.x == pMsg->pt.x && m_ptCursorLast.y == pMsg->pt.y &&
            pMsg->message == m_nMsgLast)
            return FALSE;
        m_ptCursorLast = pMsg->pt;
        m_nMsgLast = pMsg->message;
        return TRUE;
    }
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118;
}

// Alternates between idle work, while the queue is empty, and pumping messages. Once OnIdle
// returns FALSE, the loop blocks in PumpMessage until a message arrives. It ends only through
// WM_QUIT, and ExitInstance gives the result.
int CWinThread::Run()
{
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    for (;;) {
        // The peek leaves the message in the queue, so idle work stops as soon as input is waiting
        // and PumpMessage still receives that message.
        while (bIdle && !::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(lIdleCount++))
                bIdle = FALSE;
        }
        do {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                // The counter goes back to 0 so that the next idle round begins with the
                // user-interface update again, which OnIdle does only for a count of 0 or less.
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

// FALSE means that WM_QUIT was taken from the queue. m_msgCur then still holds it, and
// ExitInstance reads the exit code from its wParam.
BOOL CWinThread::PumpMessage()
{
    if (!::GetMessageA(&m_msgCur, nullptr, 0, 0))
        return FALSE;
    AfxCallSystem([&] {
        // WM_KICKIDLE is neither translated nor dispatched; its effect is in Run, where it passes
        // IsIdleMessage and restarts the idle work.
        if (m_msgCur.message != WM_KICKIDLE && !PreTranslateMessage(&m_msgCur)) {
            ::TranslateMessage(&m_msgCur);
            ::DispatchMessageA(&m_msgCur);
        }
    });
    return TRUE;
}

// TRUE means that a window has used up the message and it must not be dispatched. Handles without
// a permanent window object are passed over, but their parents are still asked.
BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    // The windows from the message's own up to the main window.
    CWnd* pMainWnd = AfxGetMainWnd();
    HWND hStop = pMainWnd ? pMainWnd->m_hWnd : nullptr;
    // Remembers that the walk reached the main window, so that the last chance below does not
    // offer it the same key a second time.
    bool mainSeen = false;
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(h);
        if (pWnd && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (h == hStop) {
            mainSeen = true;
            break;
        }
    }
    // Last chance: the main window's accelerators (modeless windows).
    if (pMainWnd && pMainWnd->m_hWnd && !mainSeen && pMsg->hwnd &&
        (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST))
        return pMainWnd->PreTranslateMessage(pMsg);
    return FALSE;
}

// Count 0 brings the command states of the main window and its descendants up to date; higher
// counts release temporary objects. The result is FALSE for 0 and above, so a plain thread makes
// one pass per round, while CWinApp::OnIdle asks for a second.
BOOL CWinThread::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        CWnd* pMainWnd = m_pMainWnd;
        if (pMainWnd && pMainWnd->m_hWnd && pMainWnd->IsWindowVisible()) {
            AfxCallSystem([&] { return AfxCallWndProc(pMainWnd, pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0); });
            pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
    } else {
        // Temporary window, menu and device-context objects go.
        AfxLockTempMaps();
        AfxUnlockTempMaps();
    }
    return lCount < 0;
}

int CWinThread::ExitInstance()
{
    return static_cast<int>(m_msgCur.wParam);
}

// Chooses the result for a message whose handler threw. For WM_CREATE, -1 makes the window's
// creation fail instead of leaving it half built.
LRESULT CWinThread::ProcessWndProcException(CException*, const MSG* pMsg)
{
    if (pMsg->message == WM_CREATE)
        return -1;
    if (pMsg->message == WM_PAINT) {
        ::ValidateRect(pMsg->hwnd, nullptr);
        return 0;
    }
    return 0;
}

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCSTR lpszAppName, int)
    : m_hInstance(nullptr), m_atomApp(0), m_atomSystemTopic(0), m_lpCmdLine(nullptr), m_nCmdShow(SW_SHOWNORMAL),
      m_pszAppName(DupText(lpszAppName)), m_pszRegistryKey(nullptr), m_pszProfileName(nullptr),
      m_pszExeName(nullptr), m_pszHelpFilePath(nullptr), m_pDocManager(nullptr), m_pCmdInfo(nullptr),
      m_eHelpType(afxWinHelp), m_nWaitCursorCount(0), m_hcurWaitCursorRestore(nullptr),
      m_hDevMode(nullptr), m_hDevNames(nullptr), m_bPrinterIsDefault(FALSE), m_pRecentFileList(nullptr)
{
    // The object registers itself while it is constructed, before WinMain runs when it is a
    // global; AfxWinMain relies on finding it. It must be built on the thread that will later run
    // the message loop, since that thread's id is recorded here.
    g_pApp = this;
    t_pThread = this;
    m_hThread = ::GetCurrentThread();
    m_nThreadID = ::GetCurrentThreadId();
}

CWinApp::~CWinApp()
{
    SelectPrinter(nullptr, nullptr, TRUE);
    delete m_pDocManager;
    m_pDocManager = nullptr;
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    FreeText(m_pszAppName);
    FreeText(m_pszRegistryKey);
    FreeText(m_pszProfileName);
    FreeText(m_pszExeName);
    FreeText(m_pszHelpFilePath);
    if (g_pApp == this)
        g_pApp = nullptr;
    if (t_pThread == this)
        t_pThread = nullptr;
    // g_pApp is already cleared at this point, so the base destructor no longer recognises the
    // application by it. The null handle is what keeps it from calling CloseHandle.
    m_hThread = nullptr;  // the pseudo handle of the thread, not to be closed
}

// Sets the module handles and fills in the names that the application has not set itself. Without
// an application object the handles are set and the call still succeeds.
BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow)
{
    CWinApp* pApp = AfxGetApp();
    if (!hInstance)
        hInstance = ::GetModuleHandleA(nullptr);
    AfxSetInstanceHandle(hInstance);
    AfxSetResourceHandle(hInstance);
    if (!pApp)
        return TRUE;
    pApp->m_hInstance = hInstance;
    pApp->m_lpCmdLine = lpCmdLine;
    pApp->m_nCmdShow = nCmdShow;
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(hInstance, path, MAX_PATH);
    LPCSTR name = path;
    // Steps by character and not by byte: in code page 932 the second byte of a character can
    // equal the backslash, and a plain search could cut the name in the middle of a character.
    for (LPCSTR p = path; *p; p = AfxCharNext932(p))
        if (*p == '\\')
            name = p + 1;
    CString exe = name;
    int dot = exe.ReverseFind('.');
    if (dot > 0)
        exe = exe.Left(dot);
    // Names already present are kept. From "C:\tools\demo.exe" the defaults are "demo" as program
    // name, "demo.INI" as profile and "C:\tools\demo.HLP" as help file. Each is a DupText copy
    // because the destructor frees them.
    if (!pApp->m_pszExeName)
        pApp->m_pszExeName = DupText(exe);
    if (!pApp->m_pszAppName) {
        CString title;
        if (!title.LoadString(0xE000 /* AFX_IDS_APP_TITLE */))
            title = exe;
        pApp->m_pszAppName = DupText(title);
    }
    if (!pApp->m_pszProfileName)
        pApp->m_pszProfileName = DupText(exe + ".INI");
    if (!pApp->m_pszHelpFilePath) {
        CString help = path;
        int d = help.ReverseFind('.');
        if (d > 0)
            help = help.Left(d);
        help += ".HLP";
        pApp->m_pszHelpFilePath = DupText(help);
    }
    return TRUE;
}

// The order is fixed: handles and names, then InitApplication, InitInstance and Run. Missing
// application object or failed early steps give -1. ExitInstance is called here only when
// InitInstance fails, since Run calls it on the normal path.
int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    int nReturnCode = -1;
    CWinApp* pApp = AfxGetApp();
    if (!AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow) || !pApp)
        return nReturnCode;
    if (!pApp->InitApplication())
        return nReturnCode;
    if (!pApp->InitInstance()) {
        if (pApp->m_pMainWnd)
            pApp->m_pMainWnd->DestroyWindow();
        return pApp->ExitInstance();
    }
    return pApp->Run();
}

// An existing manager is kept, because templates may already have been added to it through
// AddDocTemplate.
BOOL CWinApp::InitApplication()
{
    if (!m_pDocManager)
        m_pDocManager = new CDocManager;
    return TRUE;
}

// The DDE start keeps the show command in the command-info pointer; such
// a value is no object.
static bool IsKeptShowCommand(const CCommandLineInfo* p)
{
    // Null also falls below the limit, so a false result guarantees a pointer that may be
    // followed. Callers must ask this before they read m_pCmdInfo.
    return reinterpret_cast<UINT_PTR>(p) < 0x10000;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run()
{
    // Started by a person but without a main window: nothing to run.
    if (!m_pMainWnd && AfxOleGetUserCtrl())
        ::PostQuitMessage(0);
    return CWinThread::Run();
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) { return CWinThread::PreTranslateMessage(pMsg); }

// Keeps the idle round going for exactly two passes: count 0 updates the user interface and
// returns TRUE, count 1 releases the temporary objects and returns FALSE.
BOOL CWinApp::OnIdle(LONG lCount)
{
    if (lCount <= 0) {
        CWinThread::OnIdle(lCount);
        return TRUE;
    }
    if (lCount == 1)
        CWinThread::OnIdle(lCount);
    return FALSE;
}

int CWinApp::ExitInstance()
{
    // After an unregister run nothing is saved, because writing the recent-file list would create
    // the profile key again that Unregister has just deleted. The first test protects the second
    // from following a kept show command or null.
    if (IsKeptShowCommand(m_pCmdInfo) || m_pCmdInfo->m_nShellCommand != CCommandLineInfo::AppUnregister)
        SaveStdProfileSettings();
    // what the program put on the clipboard stays after it
    COleDataSource::FlushClipboard();
    return static_cast<int>(m_msgCur.wParam);
}

// Creation and painting keep the silent handling of the base class. For other messages the user is
// told, except for a CUserException, which ends the command without a box.
LRESULT CWinApp::ProcessWndProcException(CException* e, const MSG* pMsg)
{
    if (pMsg->message == WM_CREATE || pMsg->message == WM_PAINT)
        return CWinThread::ProcessWndProcException(e, pMsg);
    LPCSTR text = "内部アプリケーション エラーが発生しました。";
    LRESULT lResult = 0;
    if (pMsg->message == WM_COMMAND) {
        // A WM_COMMAND with lParam 0 comes from a menu or an accelerator, so the text speaks of a
        // failed command; one from a control keeps the general text. Both are answered with TRUE.
        if (!pMsg->lParam)
            text = "コマンドの実行に失敗しました。";
        lResult = TRUE;
    }
    if (e && e->IsKindOf(RUNTIME_CLASS(CMemoryException)))
        AfxMessageBox(text, MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
    else if (!e || !e->IsKindOf(RUNTIME_CLASS(CUserException)))
        AfxMessageBox(text, MB_ICONSTOP);
    return lResult;
}

int CWinApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT)
{
    CWnd* pMain = AfxGetMainWnd();
    HWND hOwner = pMain ? pMain->GetSafeHwnd() : nullptr;
    // A child window cannot serve as owner of a message box, so its top-level window is used.
    if (hOwner && (::GetWindowLongA(hOwner, GWL_STYLE) & WS_CHILD))
        hOwner = ::GetAncestor(hOwner, GA_ROOT);
    HWND hActive = ::GetActiveWindow();
    // When a dialog owned by the main window is active, it becomes the owner, so that the box
    // appears above it and blocks it. With no main window, an active window without an owner is
    // taken.
    if (hActive && (hActive == hOwner || ::GetWindow(hActive, GW_OWNER) == hOwner))
        hOwner = hActive;
    // An icon chosen by the caller is kept. Otherwise yes/no boxes get the question mark and OK
    // boxes the exclamation mark; the remaining button sets stay without one.
    if (!(nType & MB_ICONMASK)) {
        switch (nType & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL: nType |= MB_ICONEXCLAMATION; break;
        case MB_YESNO:
        case MB_YESNOCANCEL: nType |= MB_ICONQUESTION; break;
        default: break;
        }
    }
    return AfxTestMessageBox(hOwner, lpszPrompt, m_pszAppName ? m_pszAppName : "", nType);
}

// Without a document manager there is nothing to save, and TRUE lets the caller go on closing.
BOOL CWinApp::SaveAllModified()
{
    return !m_pDocManager || m_pDocManager->SaveAllModified();
}

void CWinApp::HideApplication()
{
    if (m_pMainWnd && m_pMainWnd->m_hWnd) {
        m_pMainWnd->ShowWindow(SW_HIDE);
        ::SetWindowPos(m_pMainWnd->m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    }
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    if (m_pDocManager)
        m_pDocManager->CloseAllDocuments(bEndSession);
}

// -- registry profile ---------------------------------------------------------
void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey)
{
    // A non-null registry key switches the profile methods from the INI file to the registry. The
    // profile name changes its meaning with it, from a file name to the name of a key, so call
    // this once m_pszAppName is set and before the first profile access.
    FreeText(m_pszRegistryKey);
    m_pszRegistryKey = DupText(lpszRegistryKey);
    FreeText(m_pszProfileName);
    m_pszProfileName = DupText(m_pszAppName ? m_pszAppName : "");
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString s;
    s.LoadString(nIDRegistryKey);
    SetRegistryKey(s);
}

// Opens or creates the key Software\<registry key>\<profile name> of the current user. The caller
// has to close it. Null means that no registry key is set or that a step failed; the keys on the
// way are closed in either case.
HKEY CWinApp::GetAppRegistryKey()
{
    if (!m_pszRegistryKey || !m_pszProfileName)
        return nullptr;
    HKEY hSoft = nullptr, hCompany = nullptr, hApp = nullptr;
    DWORD disp;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_WRITE | KEY_READ, &hSoft) != ERROR_SUCCESS)
        return nullptr;
    if (::RegCreateKeyExA(hSoft, m_pszRegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_WRITE | KEY_READ, nullptr, &hCompany, &disp) == ERROR_SUCCESS) {
        ::RegCreateKeyExA(hCompany, m_pszProfileName, 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_WRITE | KEY_READ, nullptr, &hApp, &disp);
        ::RegCloseKey(hCompany);
    }
    ::RegCloseKey(hSoft);
    return hApp;
}

// The section is created when it does not exist, even if the caller only wants to read. The
// returned key must be closed by the caller; the application key is already closed here.
HKEY CWinApp::GetSectionKey(LPCSTR lpszSection)
{
    HKEY hApp = GetAppRegistryKey();
    if (!hApp)
        return nullptr;
    HKEY hSection = nullptr;
    DWORD disp;
    ::RegCreateKeyExA(hApp, lpszSection, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ,
                      nullptr, &hSection, &disp);
    ::RegCloseKey(hApp);
    return hSection;
}

UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault)
{
    if (m_pszRegistryKey) {
        HKEY hSection = GetSectionKey(lpszSection);
        if (!hSection)
            return static_cast<UINT>(nDefault);
        DWORD value = 0, type = 0, size = sizeof value;
        LONG r = ::RegQueryValueExA(hSection, lpszEntry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        ::RegCloseKey(hSection);
        // A value of another type or size counts as missing, so a string stored under the same
        // name gives the default and not a misread number.
        if (r == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value)
            return static_cast<UINT>(value);
        return static_cast<UINT>(nDefault);
    }
    return ::GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, m_pszProfileName);
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue)
{
    if (m_pszRegistryKey) {
        HKEY hSection = GetSectionKey(lpszSection);
        if (!hSection)
            return FALSE;
        DWORD value = static_cast<DWORD>(nValue);
        LONG r = ::RegSetValueExA(hSection, lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        ::RegCloseKey(hSection);
        return r == ERROR_SUCCESS;
    }
    // The longest value, "-2147483648", takes 11 characters and the terminator, so 16 bytes are
    // enough.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", nValue);
    return ::WritePrivateProfileStringA(lpszSection, lpszEntry, buf, m_pszProfileName);
}

CString CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault)
{
    CString def = lpszDefault;
    if (m_pszRegistryKey) {
        HKEY hSection = GetSectionKey(lpszSection);
        if (!hSection)
            return def;
        DWORD type = 0, size = 0;
        LONG r = ::RegQueryValueExA(hSection, lpszEntry, nullptr, &type, nullptr, &size);
        CString value;
        if (r == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
            LPSTR buf = value.GetBuffer(static_cast<int>(size) + 1);
            r = ::RegQueryValueExA(hSection, lpszEntry, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
            buf[size] = 0;
            value.ReleaseBuffer();
        }
        ::RegCloseKey(hSection);
        // A missing value or one that is not a string gives the default. A stored empty string is
        // a valid result and comes back as it is.
        if (r == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ))
            return value;
        return def;
    }
    if (!lpszDefault)
        lpszDefault = "";
    CString value;
    DWORD cap = 4096;
    for (;;) {
        DWORD n = ::GetPrivateProfileStringA(lpszSection, lpszEntry, lpszDefault, value.GetBuffer(static_cast<int>(cap)),
                                             cap, m_pszProfileName);
        value.ReleaseBuffer(static_cast<int>(n));
        // A result of cap - 1 characters means that the text was probably cut, so the read is
        // repeated with four times the room: 4096, 16384, 65536, 262144 and at last 1048576, where
        // the loop ends in any case.
        if (n < cap - 1 || cap >= 1 << 20)
            break;
        cap *= 4;
    }
    return value;
}

BOOL CWinApp::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue)
{
    if (m_pszRegistryKey) {
        // As with the INI function, a null entry name deletes the section and a null value deletes
        // the entry. Something that was not there to delete counts as success, so WriteList can
        // clear a section that was never written.
        if (!lpszEntry) {
            HKEY hApp = GetAppRegistryKey();
            if (!hApp)
                return FALSE;
            LONG r = ::RegDeleteKeyA(hApp, lpszSection);
            ::RegCloseKey(hApp);
            return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
        }
        HKEY hSection = GetSectionKey(lpszSection);
        if (!hSection)
            return FALSE;
        LONG r;
        if (!lpszValue)
            r = ::RegDeleteValueA(hSection, lpszEntry);
        else
            r = ::RegSetValueExA(hSection, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                                 static_cast<DWORD>(std::strlen(lpszValue) + 1));
        ::RegCloseKey(hSection);
        return r == ERROR_SUCCESS || (!lpszValue && r == ERROR_FILE_NOT_FOUND);
    }
    return ::WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
}

// Must follow SetRegistryKey, since the list is read at once from whichever profile is in force.
// With 0 no list is made, and the recent-file methods then do nothing or grey their menu item.
void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    if (nMaxMRU == 0)
        return;
    delete m_pRecentFileList;
    m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", static_cast<int>(nMaxMRU));
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    AfxParseCommandLine(rCmdInfo, __argc, __argv);
}

// TRUE tells the caller to go on and show the application; FALSE means that the start failed or
// that the work is already done, as after printing or registering, and the program should end.
BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // The command is routed first, so that a handler mapped to ID_FILE_NEW takes part;
        // OnFileNew is called directly only if nobody handled it. Success is judged by whether a
        // main window exists afterwards.
        if (!OnCmdMsg(ID_FILE_NEW, 0, nullptr, nullptr))
            OnFileNew();
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::FileDDE:
        // The show command is parked in the pointer while the window starts hidden. Whoever reads
        // m_pCmdInfo must tell this small number from an object, as IsKeptShowCommand does.
        m_pCmdInfo = reinterpret_cast<CCommandLineInfo*>(static_cast<UINT_PTR>(m_nCmdShow));
        m_nCmdShow = SW_HIDE;
        return TRUE;
    case CCommandLineInfo::AppRegister:
        Register();
        return FALSE;
    case CCommandLineInfo::AppUnregister:
        Unregister();
        if (IsKeptShowCommand(m_pCmdInfo)) {
            // ExitInstance looks here to learn that it must not save the settings. A separate
            // object is made because rCmdInfo belongs to the caller and may be gone by then.
            m_pCmdInfo = new CCommandLineInfo;
            m_pCmdInfo->m_nShellCommand = CCommandLineInfo::AppUnregister;
        }
        return FALSE;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
        m_nCmdShow = SW_HIDE;
        CDocument* pDoc = OpenDocumentFile(rCmdInfo.m_strFileName);
        if (pDoc && m_pMainWnd) {
            // The pointer is lent to the print handler for the names of printer, driver and port.
            // SendMessage returns after the printing command has been handled, and the pointer is
            // cleared because the caller owns the object.
            m_pCmdInfo = &rCmdInfo;
            m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
            m_pCmdInfo = nullptr;
        }
        return FALSE;
    }
    default:
        return TRUE;
    }
}

void CWinApp::EnableShellOpen()
{
    // A second call would raise the atoms' reference counts again, so the first atom serves as the
    // mark that it has been done.
    if (m_atomApp)
        return;
    m_atomApp = ::GlobalAddAtomA(m_pszExeName ? m_pszExeName : AfxGetAppName());
    m_atomSystemTopic = ::GlobalAddAtomA("system");
}

// Writes the unnamed default value of a key under HKEY_CLASSES_ROOT and creates the key if needed.
// The length includes the terminator, as REG_SZ requires.
static bool SetClassesValue(const CString& key, LPCSTR value)
{
    HKEY h;
    if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &h,
                          nullptr) != ERROR_SUCCESS)
        return false;
    LONG r = ::RegSetValueExA(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                              static_cast<DWORD>(std::strlen(value) + 1));
    ::RegCloseKey(h);
    return r == ERROR_SUCCESS;
}

// An empty result stands for a missing key as well as for a value that does not fit into 512
// bytes.
static CString ClassesValue(const CString& key)
{
    char buf[512] = {};
    LONG size = sizeof buf;
    if (::RegQueryValueA(HKEY_CLASSES_ROOT, key, buf, &size) != ERROR_SUCCESS)
        return CString();
    return CString(buf);
}

// The template's first extension (".qns" of ".qns;.qnt").
static CString FirstExtension(CDocTemplate* pTemplate)
{
    CString ext;
    pTemplate->GetDocString(ext, CDocTemplate::filterExt);
    int i = ext.Find(';');
    return i < 0 ? ext : ext.Left(i);
}

void CWinApp::RegisterShellFileTypes(BOOL bCompat)
{
    char exe[MAX_PATH] = {};
    ::GetModuleFileNameA(m_hInstance, exe, MAX_PATH);
    CString quoted = CString("\"") + exe + "\"";
    int nTemplate = 0;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        // Counted before templates without a type id are skipped, so the icon number follows the
        // template's place in the list: the third template gets icon 3 even if the second was
        // skipped. Numbering starts at 1, leaving icon 0 unused.
        ++nTemplate;
        CString id, name;
        if (!pTemplate->GetDocString(id, CDocTemplate::regFileTypeId) || id.IsEmpty())
            continue;
        pTemplate->GetDocString(name, CDocTemplate::regFileTypeName);
        SetClassesValue(id, name);
        SetClassesValue(id + "\\shell\\open\\command", quoted + " \"%1\"");
        if (bCompat) {
            CString icon;
            icon.Format("%s,%d", exe, nTemplate);
            SetClassesValue(id + "\\DefaultIcon", icon);
            SetClassesValue(id + "\\shell\\print\\command", quoted + " /p \"%1\"");
            // The four arguments come in the order in which ParseParamNotFlag takes them: file,
            // printer, driver, port. The switch stands first because the last three are accepted
            // only after it.
            SetClassesValue(id + "\\shell\\printto\\command", quoted + " /pt \"%1\" \"%2\" \"%3\" \"%4\"");
        }
        // The extension is taken unless another program already holds it.
        CString ext = FirstExtension(pTemplate);
        if (!ext.IsEmpty()) {
            CString holder = ClassesValue(ext);
            if (holder.IsEmpty() || holder == id)
                SetClassesValue(ext, id);
        }
    }
}

// Undoes RegisterShellFileTypes. The extension is removed only while it still points at this
// program's type id, so a claim made by another program since then stays in place.
void CWinApp::UnregisterShellFileTypes()
{
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CString id;
        if (!pTemplate->GetDocString(id, CDocTemplate::regFileTypeId) || id.IsEmpty())
            continue;
        ::SHDeleteKeyA(HKEY_CLASSES_ROOT, id);
        CString ext = FirstExtension(pTemplate);
        if (!ext.IsEmpty() && ClassesValue(ext) == id)
            ::SHDeleteKeyA(HKEY_CLASSES_ROOT, ext);
    }
}
BOOL CWinApp::Register() { return TRUE; }
BOOL CWinApp::Unregister()
{
    // The application's own profile key goes.
    if (m_pszRegistryKey && m_pszProfileName) {
        HKEY hSoft;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_ALL_ACCESS, &hSoft) == ERROR_SUCCESS) {
            // The sections are subkeys of this key, so it has to be deleted together with
            // everything below it, which SHDeleteKey does.
            CString key = CString(m_pszRegistryKey);
            if (*m_pszProfileName)
                key += CString("\\") + m_pszProfileName;
            ::SHDeleteKeyA(hSoft, key);
            ::RegCloseKey(hSoft);
        }
    }
    return TRUE;
}

// -- documents -------------------------------------------------------------------
void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    // Templates may be added before InitApplication has run, so the manager is made on demand. The
    // application owns it and deletes it in its destructor.
    if (!m_pDocManager)
        m_pDocManager = new CDocManager;
    m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_pDocManager ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

// Needs a position obtained from GetFirstDocTemplatePosition. That is null without a manager, so a
// loop that tests the position never gets here with m_pDocManager null.
CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    return m_pDocManager->GetNextDocTemplate(pos);
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName)
{
    return m_pDocManager ? m_pDocManager->OpenDocumentFile(lpszFileName) : nullptr;
}

void CWinApp::AddToRecentFileList(LPCSTR lpszPathName)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(lpszPathName);
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate)
{
    if (!m_pDocManager)
        m_pDocManager = new CDocManager;
    return m_pDocManager->DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate);
}

int CWinApp::GetOpenDocumentCount() { return m_pDocManager ? m_pDocManager->GetOpenDocumentCount() : 0; }

void CWinApp::OnFileNew()
{
    if (m_pDocManager)
        m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen()
{
    if (m_pDocManager)
        m_pDocManager->OnFileOpen();
}

// FALSE lets the command go on to other handlers when the id belongs to no filled slot. A file
// that cannot be opened is taken off the list, yet the result is TRUE, since the command has been
// dealt with.
BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    if (!m_pRecentFileList)
        return FALSE;
    int nIndex = static_cast<int>(nID) - ID_FILE_MRU_FILE1;
    if (nIndex < 0 || nIndex >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[nIndex].IsEmpty())
        return FALSE;
    // A copy is taken because opening a document may lead to AddToRecentFileList, which shifts the
    // slots while the path is still in use.
    CString path = (*m_pRecentFileList)[nIndex];
    if (!OpenDocumentFile(path))
        m_pRecentFileList->Remove(nIndex);
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (m_pRecentFileList)
        m_pRecentFileList->UpdateMenu(pCmdUI);
    else
        pCmdUI->Enable(FALSE);
}

// Exit goes through WM_CLOSE and not straight to quitting, so that the main window can still ask
// about unsaved work and refuse.
void CWinApp::OnAppExit()
{
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

// -- cursors and icons ----------------------------------------------------------
HCURSOR CWinApp::LoadCursor(UINT nIDResource) const
{
    // The resource module is tried first, so a separate resource library can replace a cursor; the
    // program's own module is the fallback.
    HCURSOR h = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
    return h ? h : ::LoadCursorA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(nIDResource));
}
HCURSOR CWinApp::LoadStandardCursor(LPCSTR lpszCursorName) const { return ::LoadCursorA(nullptr, lpszCursorName); }
HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    HICON h = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
    return h ? h : ::LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(nIDResource));
}
HICON CWinApp::LoadStandardIcon(LPCSTR lpszIconName) const { return ::LoadIconA(nullptr, lpszIconName); }

void CWinApp::BeginWaitCursor() { DoWaitCursor(1); }
void CWinApp::EndWaitCursor() { DoWaitCursor(-1); }
// Calls nest through a counter. Two begins give 1 and 2, and only the first saves the old cursor;
// the first end gives 1 and keeps the wait cursor, the second gives 0 and restores. A code of 0
// changes no count but sets the wait cursor again while a wait is on.
void CWinApp::DoWaitCursor(int nCode)
{
    m_nWaitCursorCount += nCode;
    // An end without a begin must not push the count below zero, or the next begin would not show
    // the wait cursor.
    if (m_nWaitCursorCount < 0)
        m_nWaitCursorCount = 0;
    if (m_nWaitCursorCount > 0) {
        HCURSOR prev = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
        if (nCode > 0 && m_nWaitCursorCount == 1)
            m_hcurWaitCursorRestore = prev;
    } else {
        ::SetCursor(m_hcurWaitCursorRestore ? m_hcurWaitCursorRestore : ::LoadCursor(nullptr, IDC_ARROW));
    }
}

// ---------------------------------------------------------------------------
// The program's entry: a program built on the framework defines only its
// application object.
extern "C" AFX_API int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}

// ---------------------------------------------------------------------------
// Help

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    if (m_eHelpType == afxHTMLHelp) {
        // The context command has a different number in HTML Help and is translated; other command
        // codes are passed on unchanged.
        HtmlHelp(dwData, nCmd == HELP_CONTEXT ? 0x000F /* HH_HELP_CONTEXT */ : nCmd);
        return;
    }
    ltraceCall("CWinApp::WinHelp", "0x%lX,%u", (unsigned long)dwData, nCmd);
}

void CWinApp::HtmlHelp(DWORD_PTR dwData, UINT nCmd)
{
    ltraceCall("CWinApp::HtmlHelp", "0x%lX,%u", (unsigned long)dwData, nCmd);
}

void CWinApp::OnHelpFinder()
{
    if (m_eHelpType == afxHTMLHelp)
        HtmlHelp(0, 0x0000 /* HH_DISPLAY_TOPIC */);
    else
        WinHelp(0, HELP_FINDER);
}

HWND AFXAPI AfxHtmlHelp(HWND hWndCaller, LPCSTR pszFile, UINT uCommand, DWORD_PTR dwData)
{
    ltraceCall("HtmlHelp", "%u,0x%lX", uCommand, (unsigned long)dwData);
    // Only the request to close all help windows reaches the real control. The others are traced
    // and answered with null, so callers must not count on a window handle.
    if (uCommand != 0x0012 /* HH_CLOSE_ALL */) return nullptr;
    typedef HWND(WINAPI * HtmlHelpProc)(HWND, LPCSTR, UINT, DWORD_PTR);
    // Being static, the library is loaded once, at the first close request, and stays loaded. If
    // it or its entry point is missing, the result is null.
    static HMODULE s_hh = ::LoadLibraryA("hhctrl.ocx");
    HtmlHelpProc proc = s_hh ? (HtmlHelpProc)(void*)::GetProcAddress(s_hh, "HtmlHelpA") : nullptr;
    return proc ? AfxCallSystem([&] { return proc(hWndCaller, pszFile, uCommand, dwData); }) : nullptr;
}
