// System queries and folder access (see blib.h).
#include "NXBLIBRY/blib.h"
#include "BRENORST/ltrace.h"
#include <aclapi.h>
#include <tlhelp32.h>
#include <cmath>
#include <vector>
#include <cstring>
#include <string>

// Answers questions about the system and does small chores with files and numbers: Windows
// version, running copies of a program, access rights, scale fractions, names made from the user's
// and file version checks. The functions share no state, and only blibIsLastInstance builds on
// another one, blibCountInstances. Failure is told by the return value: 0 or FALSE, and -1 from
// the counter.
int blibGetMajorVersion()
{
    OSVERSIONINFOA vi = {};
    vi.dwOSVersionInfoSize = sizeof vi;
    return GetVersionExA(&vi) ? (int)vi.dwMajorVersion : 0;
}

// Windows may report an older version here to a program whose manifest does not declare support
// for the newer one.
int blibGetMinorVersion()
{
    OSVERSIONINFOA vi = {};
    vi.dwOSVersionInfoSize = sizeof vi;
    return GetVersionExA(&vi) ? (int)vi.dwMinorVersion : 0;
}

// Compares full image paths without regard to case. The caller's own process counts too if it runs
// from that path. -1 means that no count could be made, as opposed to 0 for none found.
int blibCountInstances(const char* pszPath)
{
    if (!pszPath || !*pszPath) return -1;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return -1;
    int n = 0;
    PROCESSENTRY32 pe = {};
    pe.dwSize = sizeof pe;
    for (BOOL ok = Process32First(snap, &pe); ok; ok = Process32Next(snap, &pe)) {
        HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pe.th32ProcessID);
        // Processes that cannot be opened are passed over, so the count can be lower than the real
        // number.
        if (!h) continue;
        char img[MAX_PATH * 2];
        DWORD len = sizeof img;
        if (QueryFullProcessImageNameA(h, 0, img, &len) && len < sizeof img) {
            img[len] = 0;
            if (lstrcmpiA(img, pszPath) == 0) ++n;
        }
        CloseHandle(h);
    }
    CloseHandle(snap);
    return n;
}

int blibIsLastInstance(const char* pszPath, int nMax)
{
    ltraceCall("blibIsLastInstance", "%s,%d", pszPath ? pszPath : "", nMax);
    long scripted;
    if (lscriptTake("blibIsLastInstance", &scripted)) return (int)scripted;
    int n = blibCountInstances(pszPath);
    // An unknown count is answered as "not the last".
    if (n < 0) return 0;
    return n <= nMax ? 1 : 0;
}

// Adds an allow entry for the account to the path's access list. With bKeep the present entries
// are merged in; without it the new entry becomes the whole list.
BOOL bliAddAllowedFileSecurity(const char* pszPath, const char* pszAccount, DWORD dwMask, int nInherit,
                               bool bKeep, int)
{
    ltraceCall("bliAddAllowedFileSecurity", "%s,%s,0x%lX,%d", pszPath ? pszPath : "",
               pszAccount ? pszAccount : "", (unsigned long)dwMask, nInherit);
    if (!pszPath || !*pszPath || !pszAccount || !*pszAccount) return FALSE;

    // The account's security id.
    DWORD cbSid = 0, cchDomain = 0;
    SID_NAME_USE use;
    // This call is meant to fail: it only delivers the two buffer sizes for the second one.
    LookupAccountNameA(nullptr, pszAccount, nullptr, &cbSid, nullptr, &cchDomain, &use);
    if (cbSid == 0) return FALSE;
    std::vector<BYTE> sid(cbSid);
    std::vector<char> domain(cchDomain + 1);
    if (!LookupAccountNameA(nullptr, pszAccount, sid.data(), &cbSid, domain.data(), &cchDomain, &use))
        return FALSE;

    std::vector<char> path(pszPath, pszPath + lstrlenA(pszPath) + 1);
    PACL pOld = nullptr;
    PSECURITY_DESCRIPTOR pSd = nullptr;
    if (bKeep && GetNamedSecurityInfoA(path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                       nullptr, &pOld, nullptr, &pSd) != ERROR_SUCCESS)
        return FALSE;

    EXPLICIT_ACCESS_A ea = {};
    ea.grfAccessPermissions = dwMask;
    ea.grfAccessMode = GRANT_ACCESS;
    // Bit 1 passes the entry on to files, bit 2 to subfolders, so 3 does both and 0 neither.
    ea.grfInheritance = ((nInherit & 1) ? OBJECT_INHERIT_ACE : 0) | ((nInherit & 2) ? CONTAINER_INHERIT_ACE : 0);
    ea.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    ea.Trustee.TrusteeType = TRUSTEE_IS_UNKNOWN;
    ea.Trustee.ptstrName = (LPSTR)sid.data();

    PACL pNew = nullptr;
    DWORD rc = SetEntriesInAclA(1, &ea, bKeep ? pOld : nullptr, &pNew);
    // pOld points into this descriptor, so it can be freed only after the merge.
    if (pSd) LocalFree(pSd);
    if (rc != ERROR_SUCCESS) return FALSE;
    rc = SetNamedSecurityInfoA(path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, pNew,
                               nullptr);
    LocalFree(pNew);
    return rc == ERROR_SUCCESS;
}

// Finds the first fraction within a relative 1e-9 of the value. For 0.4 the steps are 0/1, 1/2 and
// 2/5, and 2/5 is returned. Zero, negative, non-finite and out-of-bounds values give 0/0 and
// FALSE.
BOOL bliDoubleToFRACTScale(double dValue, long* pNumer, long* pDenom)
{
    long n = 0, d = 0;
    if (std::isfinite(dValue) && dValue > 0) {
        // the convergents of the continued fraction, while both terms stay
        // within the bounds
        const long kMax = 100000;
        long h0 = 1, h1 = 0, k0 = 0, k1 = 1;   // h(-1), h(-2), k(-1), k(-2)
        double x = dValue;
        for (int i = 0; i < 64; ++i) {
            double a = std::floor(x);
            if (!(a <= (double)kMax)) break;
            long ai = (long)a;
            long h = ai * h0 + h1, k = ai * k0 + k1;
            if (h > kMax || k > kMax) break;
            h1 = h0, h0 = h, k1 = k0, k0 = k;
            if (h > 0 && std::fabs((double)h / (double)k - dValue) <= 1e-9 * dValue) {
                n = h;
                d = k;
                break;
            }
            double frac = x - a;
            if (!(frac > 1e-15)) break;
            x = 1.0 / frac;
        }
    }
    if (pNumer) *pNumer = n;
    if (pDenom) *pDenom = d;
    return n != 0;
}

// Makes a file name without extension from the user name; pszName must have room for MAX_PATH
// characters. With user "A.B", word "DAT" and "a_b.dat" pending, the result is "A_B_2".
BOOL blibCreateFileNameFromUserName(char* pszName, const char* pszWord, const char* pszFolder,
                                    const std::vector<std::string>* pPending)
{
    if (!pszName) return FALSE;
    pszName[0] = 0;
    char user[256] = "";
    DWORD cb = sizeof user;
    std::string name;
    if (GetUserNameA(user, &cb)) name = user;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = (unsigned char)name[i];
        // These are the lead bytes of Shift-JIS. The second byte can equal a backslash, so the
        // pair must be skipped or the character would be damaged.
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            ++i;   // a double-byte character stays as it is
            continue;
        }
        if (c < 0x20 || strchr("\\/:*?\"<>|.", c)) name[i] = '_';
    }
    if (name.empty()) name = "USER";
    (void)pszFolder;
    std::string candidate = name;
    if (pPending) {
        const std::string ext = std::string(".") + (pszWord ? pszWord : "");
        for (int n = 2; n < 1000; ++n) {
            bool taken = false;
            for (const std::string& p : *pPending)
                if (lstrcmpiA(p.c_str(), (candidate + ext).c_str()) == 0) taken = true;
            if (!taken) break;
            candidate = name + "_" + std::to_string(n);
        }
    }
    if (candidate.size() >= MAX_PATH) return FALSE;
    lstrcpynA(pszName, candidate.c_str(), MAX_PATH);
    return TRUE;
}

BOOL blibCheckFileVersionInfo(const char* pszFile, DWORD dwVersionMS, DWORD dwVersionLS)
{
    if (!pszFile || !*pszFile)
        return FALSE;
    char szPath[MAX_PATH] = "";
    // If the module is loaded in this process, its own file is checked; the search path is used
    // only otherwise.
    HMODULE hModule = ::GetModuleHandleA(pszFile);
    if (!hModule || !::GetModuleFileNameA(hModule, szPath, MAX_PATH))
        if (!::SearchPathA(nullptr, pszFile, nullptr, MAX_PATH, szPath, nullptr))
            return FALSE;
    DWORD dwHandle = 0;
    const DWORD n = ::GetFileVersionInfoSizeA(szPath, &dwHandle);
    if (!n)
        return FALSE;
    std::vector<BYTE> block(n);
    if (!::GetFileVersionInfoA(szPath, 0, n, block.data()))
        return FALSE;
    VS_FIXEDFILEINFO* pInfo = nullptr;
    UINT nInfo = 0;
    if (!::VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&pInfo), &nInfo) || !pInfo ||
        nInfo < sizeof(VS_FIXEDFILEINFO))
        return FALSE;
    // The high half decides alone when it differs: a file at 0x00060000 passes a required
    // 0x00050002 whatever the low halves are.
    if (pInfo->dwFileVersionMS != dwVersionMS)
        return pInfo->dwFileVersionMS > dwVersionMS;
    return pInfo->dwFileVersionLS >= dwVersionLS;
}
