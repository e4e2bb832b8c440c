// CQuonUtility: the settings lock, the first-instance semaphore, file
// kinds, file-name cleaning, the shell callback, registry helpers and the
// character classes. (The equipment switch is in QuonUtilityEquip.cpp.)
#include "QuonUtility.h"
#include <sddl.h>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include "cp932.h"
#include "VelkBase.h"
#include "VelkMainFrm.h"

static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {

HANDLE g_hLock = nullptr;
BOOL g_bLockOwned = FALSE;
HANDLE g_hInstance = nullptr;
unsigned short g_charClass[257]; // [0] is the class of EOF, [1 + c] of code c

char g_szLockName[64] = "QOpenQnsSystemSemaphore1";
char g_szInstName[64] = "QOpenQnsSystemSemaphore2";

// The holder record beside the lock: a named shared section of one 64-bit
// word, the holder's process id in the low half and a stamp of its start
// time in the high half (so that a process id given again to a later
// process is not taken for the holder); 0 while no holder of this program
// is known (the lock is free, or another program holds it).
HANDLE g_hHolderMap = nullptr;
volatile LONGLONG* g_pHolder = nullptr;
const DWORD kWaitSlice = 2000;   // milliseconds between two looks at the holder

void SetLockOwned(BOOL b)
{
    g_bLockOwned = b;
    BGB_fSystemSetting = b ? 1 : 0;
}

BOOL StartStamp(HANDLE hProcess, DWORD* pStamp)
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(hProcess, &created, &exited, &kernel, &user)) return FALSE;
    *pStamp = created.dwLowDateTime ^ created.dwHighDateTime;
    return TRUE;
}

LONGLONG HolderWord(DWORD dwPid, DWORD dwStamp)
{
    return (LONGLONG)(((ULONGLONG)dwStamp << 32) | dwPid);
}

LONGLONG SelfWord()
{
    static LONGLONG s_word = [] {
        DWORD dwStamp = 0;   // 0: not known, the process id alone tells
        StartStamp(GetCurrentProcess(), &dwStamp);
        return HolderWord(GetCurrentProcessId(), dwStamp);
    }();
    return s_word;
}

// TRUE only when the recorded holder is known to run no more: a process
// that cannot be asked (no right to open it) counts as running.
BOOL HolderGone(LONGLONG word)
{
    DWORD dwPid = (DWORD)(ULONGLONG)word;
    DWORD dwStamp = (DWORD)((ULONGLONG)word >> 32);
    if (!dwPid || dwPid == GetCurrentProcessId()) return FALSE;
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, dwPid);
    if (!h) return GetLastError() == ERROR_INVALID_PARAMETER;
    // ended, or a later process under the same id
    DWORD dwNow = 0;
    BOOL bGone = WaitForSingleObject(h, 0) == WAIT_OBJECT_0 ||
                 (dwStamp && StartStamp(h, &dwNow) && dwNow != dwStamp);
    CloseHandle(h);
    return bGone;
}

void OpenHolderRecord(const char* pszLockName, SECURITY_ATTRIBUTES* pAttr)
{
    if (g_pHolder) UnmapViewOfFile((void*)g_pHolder);
    if (g_hHolderMap) CloseHandle(g_hHolderMap);
    g_pHolder = nullptr;
    char szName[128];
    wsprintfA(szName, "%s.Holder", pszLockName);
    g_hHolderMap = CreateFileMappingA(INVALID_HANDLE_VALUE, pAttr, PAGE_READWRITE, 0, sizeof(LONGLONG), szName);
    if (!g_hHolderMap && pAttr)
        g_hHolderMap = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONGLONG), szName);
    if (g_hHolderMap)
        g_pHolder = (volatile LONGLONG*)MapViewOfFile(g_hHolderMap, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0,
                                                      sizeof(LONGLONG));
}

void RecordHolder()
{
    if (g_pHolder) InterlockedExchange64((LONGLONG*)g_pHolder, SelfWord());
}

void ForgetHolder()
{
    if (g_pHolder) InterlockedCompareExchange64((LONGLONG*)g_pHolder, 0, SelfWord());
}

} // namespace

void CQuonUtility::SetSemaphoreNames(const char* pszLock, const char* pszInstance)
{
    if (pszLock) lstrcpynA(g_szLockName, pszLock, sizeof g_szLockName);
    if (pszInstance) lstrcpynA(g_szInstName, pszInstance, sizeof g_szInstName);
}

void CQuonUtility::CloseHandlesForTest()
{
    if (g_hLock) CloseHandle(g_hLock);
    if (g_hInstance) CloseHandle(g_hInstance);
    g_hLock = g_hInstance = nullptr;
    if (g_pHolder) UnmapViewOfFile((void*)g_pHolder);
    if (g_hHolderMap) CloseHandle(g_hHolderMap);
    g_pHolder = nullptr;
    g_hHolderMap = nullptr;
    SetLockOwned(FALSE);
}

bool CQuonUtility::MakeSecurityAttributes(SECURITY_ATTRIBUTES* pAttr)
{
    if (!pAttr) return false;
    int nMajor = blibGetMajorVersion();
    int nMinor = blibGetMinorVersion();
    const char* pszSddl = ((nMajor == 5 && nMinor >= 1) || nMajor >= 6)
                              ? "D:(D;OICI;GA;;;BG)(D;OICI;GA;;;AN)(A;OICI;GA;;;AU)(A;OICI;GA;;;BA)"
                              : "D:(D;OICI;GA;;;BG)(A;OICI;GA;;;AU)(A;OICI;GA;;;BA)";
    PSECURITY_DESCRIPTOR pSD = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(pszSddl, SDDL_REVISION_1, &pSD, nullptr))
        return false;
    pAttr->nLength = sizeof(SECURITY_ATTRIBUTES);
    pAttr->lpSecurityDescriptor = pSD;
    pAttr->bInheritHandle = FALSE;
    return true;
}

int CQuonUtility::CreateSettingsLock()
{
    SECURITY_ATTRIBUTES sa = {};
    bool bAttr = MakeSecurityAttributes(&sa);
    char szName[96];
    if (bAttr)
        wsprintfA(szName, "Global\\%s", g_szLockName);
    else
        lstrcpyA(szName, g_szLockName);
    HANDLE h = CreateSemaphoreA(bAttr ? &sa : nullptr, 0, 100, szName);
    DWORD dwErr = GetLastError();
    bool bGlobal = h && bAttr;
    if (!h && bAttr) {
        h = CreateSemaphoreA(nullptr, 0, 100, g_szLockName);
        dwErr = GetLastError();
    }
    if (h) OpenHolderRecord(bGlobal ? szName : g_szLockName, bGlobal ? &sa : nullptr);
    if (bAttr) LocalFree(sa.lpSecurityDescriptor);
    if (!h) return -1;
    if (g_hLock && g_hLock != h) CloseHandle(g_hLock);
    g_hLock = h;
    if (dwErr == ERROR_ALREADY_EXISTS) return 1;
    SetLockOwned(TRUE);
    RecordHolder();
    return 0;
}

int CQuonUtility::AcquireSettingsLock()
{
    if (!g_hLock) return 0;
    if (g_bLockOwned) {
        BGB_fSystemSetting = 1;
        return 1;
    }
    // The wait is bounded: after each slice the holder recorded beside the
    // lock is looked at, and a holder that no longer runs (killed while it
    // held the lock, which a semaphore never gives back by itself) leaves
    // the lock to the first waiter that finds it gone.
    LONGLONG gone = 0;
    for (;;) {
        DWORD dw = WaitForSingleObject(g_hLock, kWaitSlice);
        if (dw == WAIT_OBJECT_0 || dw == WAIT_ABANDONED) break;
        if (dw != WAIT_TIMEOUT) return 0;
        LONGLONG holder = g_pHolder ? InterlockedCompareExchange64((LONGLONG*)g_pHolder, 0, 0) : 0;
        ltraceCall("CQuonUtility::AcquireSettingsLock", "waiting,%lu", (unsigned long)(DWORD)(ULONGLONG)holder);
        if (holder && HolderGone(holder) &&
            InterlockedCompareExchange64((LONGLONG*)g_pHolder, SelfWord(), holder) == holder) {
            gone = holder;
            break;
        }
    }
    SetLockOwned(TRUE);
    RecordHolder();
    if (gone) {
        char szValue[96];
        wsprintfA(szValue, "taken over from process %lu, which no longer runs", (unsigned long)(DWORD)(ULONGLONG)gone);
        BIN_CInitLog log("CQuonUtility::AcquireSettingsLock", 1);
        log.InfoLog("SettingsLock", szValue);
    }
    return 1;
}

void CQuonUtility::ReleaseSettingsLock()
{
    if (g_bLockOwned && g_hLock) {
        ForgetHolder();
        ReleaseSemaphore(g_hLock, 1, nullptr);
    }
    SetLockOwned(FALSE);
}

BOOL CQuonUtility::LockSettings()
{
    return AcquireSettingsLock() == 1;
}

void CQuonUtility::UnlockSettings()
{
    ReleaseSettingsLock();
}

BOOL CQuonUtility::IsSettingsLockOwned()
{
    return g_bLockOwned;
}

int CQuonUtility::CheckFirstInstance()
{
    SECURITY_ATTRIBUTES sa = {};
    bool bAttr = MakeSecurityAttributes(&sa);
    char szName[96];
    wsprintfA(szName, "Local\\%s", g_szInstName);
    HANDLE h = CreateSemaphoreA(bAttr ? &sa : nullptr, 0, 100, szName);
    DWORD dwErr = GetLastError();
    if (bAttr) LocalFree(sa.lpSecurityDescriptor);
    if (!h) return -1;
    // kept open for the life of the process (a second call keeps the newer handle)
    if (g_hInstance) CloseHandle(g_hInstance);
    g_hInstance = h;
    return dwErr == ERROR_ALREADY_EXISTS ? 1 : 0;
}

unsigned CQuonUtility::GetFileKind(const char* pszPath)
{
    if (!pszPath) return 0;
    char szExt[_MAX_EXT];
    _splitpath(pszPath, nullptr, nullptr, nullptr, szExt);
    static const struct {
        const char* ext;
        unsigned kind;
    } s_kinds[] = {{".dxf", 1}, {".dwg", 2}, {".ceq", 3}, {".jwc", 5}, {".jww", 6},
                   {".p21", 7}, {".sfc", 7}, {".nxc", 8}, {".nxm", 9}};
    for (const auto& k : s_kinds)
        if (_stricmp(szExt, k.ext) == 0) return k.kind;
    return 0;
}

CString CQuonUtility::CleanFileName(const CString& strName)
{
    static const char s_bad[] = "\\/:*?\"<>|";
    const unsigned char* p = (const unsigned char*)(const char*)strName;
    bool bFound = false;
    for (const unsigned char* q = p; *q; ++q) {
        if (Cp932CharLen((const char*)q) == 2) {
            ++q;
            continue;
        }
        if (strchr(s_bad, *q)) {
            bFound = true;
            break;
        }
    }
    if (!bFound) return strName;
    CString strOut;
    for (const unsigned char* q = p; *q; ++q) {
        if (Cp932CharLen((const char*)q) == 2) {
            strOut += (char)q[0];
            strOut += (char)q[1];
            ++q;
            continue;
        }
        if (!strchr(s_bad, *q)) strOut += (char)*q;
    }
    return strOut;
}

LRESULT AppNotifyDispatch(int nCode, WPARAM wParam, LPARAM lParam)
{
    static const UINT s_msgs[] = {0x47D, 0x478, 0x479, 0x47A, 0x47E};
    if (nCode < 1 || nCode > 6) return 0;
    CWnd* pMain = AfxGetMainWnd();
    if (!pMain || !pMain->GetSafeHwnd()) return 0;
    if (nCode <= 5) return ::SendMessageA(pMain->GetSafeHwnd(), s_msgs[nCode - 1], wParam, lParam);
    const char* pszPath = (const char*)lParam;
    if (!pszPath) return 0;
    CMDIFrameWnd* pFrame = DYNAMIC_DOWNCAST(CMDIFrameWnd, pMain);
    if (!pFrame) return 0;
    CMDIChildWnd* pActive = pFrame->MDIGetActive();
    if (!pActive) return 0;
    for (HWND h = pActive->GetSafeHwnd(); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        CFrameWnd* pChild = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(h));
        if (!pChild) continue;
        CDocument* pDoc = pChild->GetActiveDocument();
        if (pDoc && pDoc->GetPathName().CompareNoCase(pszPath) == 0) return 1;
    }
    return 0;
}

int CQuonUtility::SysInitNotifyReg(WORD, WORD)
{
    BIN_CInitLog log("CQuonUtility::SysInitNotifyReg", 1);
    return bgbNotifyReg(&CVelkMainFrame::OnAutoSaveNotify, 93) ? 1 : 0;
}

BOOL CQuonUtility::DeleteRegKeyTree(HKEY hRoot, const char* pszName)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(hRoot, pszName, 0, KEY_ALL_ACCESS, &hKey) != ERROR_SUCCESS) return FALSE;
    for (;;) {
        char szSub[261];
        DWORD cch = sizeof szSub;
        if (RegEnumKeyExA(hKey, 0, szSub, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        if (!DeleteRegKeyTree(hKey, szSub)) {
            RegCloseKey(hKey);
            return FALSE;
        }
        RegCloseKey(hKey);
        hKey = nullptr;
        if (RegOpenKeyExA(hRoot, pszName, 0, KEY_ALL_ACCESS, &hKey) != ERROR_SUCCESS) return FALSE;
    }
    RegCloseKey(hKey);
    return RegDeleteKeyA(hRoot, pszName) == ERROR_SUCCESS;
}

BOOL CQuonUtility::DeleteTemplateTypeKey()
{
    return DeleteRegKeyTree(HKEY_CLASSES_ROOT, ".qnt");
}

void CQuonUtility::InstallCharClassTable()
{
    const unsigned short* pCur = _pctype;
    unsigned short tmp[257];
    tmp[0] = pCur ? pCur[-1] : 0;
    for (int c = 0; c < 255; ++c) tmp[1 + c] = pCur ? pCur[c] : 0;
    tmp[1 + 255] = 0;
    for (int c : {0xB0, 0xDE, 0xDF}) tmp[1 + c] |= 0x100 | 0x10;
    memcpy(g_charClass, tmp, sizeof g_charClass);
    _pctype = g_charClass + 1;
}

const unsigned short* CQuonUtility::GetCharClassTable()
{
    return g_charClass + 1;
}
