// File helpers (see lfile.h).
#include "BRENORST/lfile.h"
#include "BRENORST/ltrace.h"
#include <string>

int lfileCheckPath(const char* pszPath)
{
    if (!pszPath || !*pszPath)
        return -1;
    DWORD attr = GetFileAttributesA(pszPath);
    if (attr == INVALID_FILE_ATTRIBUTES)
        return -1;
    return (attr & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

BOOL lfileCreateSubDir(const char* pszPath)
{
    if (!pszPath || !*pszPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string path(pszPath);
    while (path.size() > 3 && (path.back() == '\\' || path.back() == '/'))
        path.pop_back();
    int kind = lfileCheckPath(path.c_str());
    if (kind == 1)
        return TRUE;
    if (kind == 0) {
        SetLastError(ERROR_ALREADY_EXISTS);   // a file stands in the way
        return FALSE;
    }
    // Create each missing folder from the top down. Lead bytes of code page
    // 932 may be followed by a byte equal to '\\', so walk by character.
    for (size_t i = 0; i < path.size(); ++i) {
        unsigned char c = (unsigned char)path[i];
        if (IsDBCSLeadByteEx(932, c)) {
            ++i;
            continue;
        }
        if ((c == '\\' || c == '/') && i > 0 && path[i - 1] != ':' && !(i == 1 && path[0] == '\\')) {
            std::string part = path.substr(0, i);
            if (lfileCheckPath(part.c_str()) == -1 && !CreateDirectoryA(part.c_str(), nullptr) &&
                GetLastError() != ERROR_ALREADY_EXISTS)
                return FALSE;
        }
    }
    if (!CreateDirectoryA(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return FALSE;
    return lfileCheckPath(path.c_str()) == 1;
}

BOOL lcfileCopy(const char* pszSrc, const char* pszDst, DWORD dwFlags)
{
    ltraceCall("lcfileCopy", "%s,%s,%lu", pszSrc ? pszSrc : "", pszDst ? pszDst : "", (unsigned long)dwFlags);
    long answer;
    if (lscriptTake("lcfileCopy", &answer))
        return (BOOL)answer;
    if (!pszSrc || !pszDst) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!CopyFileA(pszSrc, pszDst, FALSE))
        return FALSE;
    if (!(dwFlags & LCFILE_COPY_KEEPTIME)) {
        HANDLE h = CreateFileA(pszDst, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            SYSTEMTIME st;
            FILETIME now;
            GetSystemTime(&st);
            SystemTimeToFileTime(&st, &now);
            SetFileTime(h, nullptr, nullptr, &now);
            CloseHandle(h);
        }
    }
    return TRUE;
}

HANDLE lcfileOpenRead(const char* pszPath, DWORD dwFlags)
{
    ltraceCall("lcfileOpenRead", "%s,%lu", pszPath ? pszPath : "", (unsigned long)dwFlags);
    if (!pszPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       dwFlags ? dwFlags : FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE lcfileOpenWrite(const char* pszPath, DWORD dwDisposition, DWORD dwFlags)
{
    ltraceCall("lcfileOpenWrite", "%s,%lu,0x%lX", pszPath ? pszPath : "", (unsigned long)dwDisposition,
               (unsigned long)dwFlags);
    if (!pszPath || dwDisposition < CREATE_NEW || dwDisposition > TRUNCATE_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileA(pszPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, dwDisposition,
                       dwFlags ? dwFlags : FILE_ATTRIBUTE_NORMAL, nullptr);
}

BOOL lcfileCloseHandle(HANDLE hFile)
{
    if (hFile == INVALID_HANDLE_VALUE || !hFile) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(hFile);
}
