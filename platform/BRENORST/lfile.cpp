// File helpers (see lfile.h).
#include "BRENORST/lfile.h"
#include "BRENORST/ltrace.h"
#include "cp932.h"
#include <mutex>
#include <string>
#include <string.h>

// Wraps Win32 file calls for paths in the ANSI code page and reports failure through the last
// error. lfileCheckPath sorts a path into missing (-1), file (0) or folder (1), and
// lfileCreateSubDir relies on that answer before, during and after its work. The lcfile functions
// copy, open and close files. While an LCFILE_CHeadScope exists, lcfileReadHead keeps the start of
// one file in memory, shared by all threads under one lock, and reads it again when the file's
// attributes or path differ.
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
    // Trailing separators go (never the trail byte 0x5C of a double-byte
    // character, as in "表").
    size_t end = 0;
    // end stops just behind the last character that is not a separator: 4 for "C:\a\\", 2 for
    // "C:\", 0 for "\".
    for (size_t i = 0; i < path.size(); ++i) {
        if (Cp932CharLen(path.data(), i, path.size()) == 2) {
            end = i + 2;
            ++i;
        } else if (path[i] != '\\' && path[i] != '/') {
            end = i + 1;
        }
    }
    if (end < path.size()) {
        bool root = end == 0 || (end == 2 && path[1] == ':');
        path.resize(root ? end + 1 : end);   // "\\" and "X:\" keep their separator
    }
    int kind = lfileCheckPath(path.c_str());
    if (kind == 1)
        return TRUE;
    if (kind == 0) {
        SetLastError(ERROR_ALREADY_EXISTS);   // a file stands in the way
        return FALSE;
    }
    // Create each missing folder from the top down, after the root: "X:\",
    // "\\server\share\" or a leading "\". Lead bytes of code page 932
    // may be followed by a byte equal to '\', so walk by character.
    auto isSep = [](char c) { return c == '\\' || c == '/'; };
    // start is the first index behind the root, so the loop below does not try to create a drive
    // or a share: 3 for "C:\a\b", 6 for "\\s\h\x".
    size_t start = 0;
    if (path.size() >= 2 && isSep(path[0]) && isSep(path[1])) {
        int seps = 0;
        for (start = 2; start < path.size() && seps < 2; ++start)
            if (isSep(path[start]))
                ++seps;
        if (seps < 2)
            start = path.size();   // only "\\server\share" itself
    } else if (path.size() >= 2 && path[1] == ':') {
        start = path.size() > 2 && isSep(path[2]) ? 3 : 2;
    } else if (!path.empty() && isSep(path[0])) {
        start = 1;
    }
    for (size_t i = start; i < path.size(); ++i) {
        if (Cp932IsLead(path[i])) {
            ++i;
            continue;
        }
        // For "C:\a\b" this creates "C:\a"; the last folder has no separator behind it and is
        // created after the loop.
        if (isSep(path[i])) {
            std::string part = path.substr(0, i);
            // Another process may create the folder between the check and the call, so
            // ERROR_ALREADY_EXISTS counts as success.
            if (lfileCheckPath(part.c_str()) == -1 && !CreateDirectoryA(part.c_str(), nullptr) &&
                GetLastError() != ERROR_ALREADY_EXISTS)
                return FALSE;
        }
    }
    if (!CreateDirectoryA(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return FALSE;
    // ERROR_ALREADY_EXISTS can also mean a file of that name, so only a folder found now gives
    // TRUE.
    return lfileCheckPath(path.c_str()) == 1;
}

BOOL lcfileCopy(const char* pszSrc, const char* pszDst, DWORD dwFlags)
{
    ltraceCall("lcfileCopy", "%s,%s,%lu", pszSrc ? pszSrc : "", pszDst ? pszDst : "", (unsigned long)dwFlags);
    long answer;
    // The scripted answer comes before the argument check and replaces the whole copy.
    if (lscriptTake("lcfileCopy", &answer))
        return (BOOL)answer;
    if (!pszSrc || !pszDst) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // FALSE lets the copy overwrite an existing target.
    if (!CopyFileA(pszSrc, pszDst, FALSE))
        return FALSE;
    // CopyFileA carries over the source's last write time; unless the caller wants to keep it, the
    // copy is stamped with the current UTC time. A failure here is ignored, because the data is
    // already copied.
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
    // Sharing for reading only: the open fails while someone holds the file open for writing,
    // including through lcfileOpenWrite.
    return CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       dwFlags ? dwFlags : FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE lcfileOpenWrite(const char* pszPath, DWORD dwDisposition, DWORD dwFlags)
{
    ltraceCall("lcfileOpenWrite", "%s,%lu,0x%lX", pszPath ? pszPath : "", (unsigned long)dwDisposition,
               (unsigned long)dwFlags);
    // The valid dispositions are consecutive numbers, from CREATE_NEW to TRUNCATE_EXISTING.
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

// --- heads of files ---------------------------------------------------------

namespace {

// The head kept for the open head scopes: one file, identified by its path
// and by its size and time stamps when it was read.
struct KeptHead {
    // Counts the open scopes of the whole process, not of one thread.
    int nScopes = 0;
    bool bKept = false;
    std::string path;
    WIN32_FILE_ATTRIBUTE_DATA attr{};
    // Number of valid bytes in the buffer, less than 4096 for a short file.
    DWORD cb = 0;
    BYTE bytes[4096];
};

KeptHead& Kept()
{
    // Built on first use, so a head scope in another file's static initializer finds it ready.
    static KeptHead s_kept;
    return s_kept;
}

std::mutex& KeptLock()
{
    static std::mutex s_lock;
    return s_lock;
}

bool SameFile(const WIN32_FILE_ATTRIBUTE_DATA& a, const WIN32_FILE_ATTRIBUTE_DATA& b)
{
    // The last access time is left out, since reading the file may change it.
    return a.dwFileAttributes == b.dwFileAttributes && a.nFileSizeHigh == b.nFileSizeHigh &&
           a.nFileSizeLow == b.nFileSizeLow && CompareFileTime(&a.ftLastWriteTime, &b.ftLastWriteTime) == 0 &&
           CompareFileTime(&a.ftCreationTime, &b.ftCreationTime) == 0;
}

int ReadStart(const char* pszPath, void* pBuf, DWORD cb)
{
    HANDLE h = lcfileOpenRead(pszPath, 0);
    if (h == INVALID_HANDLE_VALUE) return -1;
    DWORD got = 0;
    BOOL ok = ReadFile(h, pBuf, cb, &got, nullptr);
    lcfileCloseHandle(h);
    return ok ? (int)got : -1;
}

} // namespace

LCFILE_CHeadScope::LCFILE_CHeadScope()
{
    std::lock_guard<std::mutex> lock(KeptLock());
    ++Kept().nScopes;
}

LCFILE_CHeadScope::~LCFILE_CHeadScope()
{
    std::lock_guard<std::mutex> lock(KeptLock());
    KeptHead& k = Kept();
    // The last scope to close drops the head; an inner scope leaves it for those still open.
    if (--k.nScopes == 0) {
        k.bKept = false;
        k.path.clear();
    }
}

int lcfileReadHead(const char* pszPath, void* pBuf, DWORD cb)
{
    if (!pszPath || !*pszPath || (!pBuf && cb)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    // Held during the disk read as well, so callers on other threads wait for each other here.
    std::lock_guard<std::mutex> lock(KeptLock());
    KeptHead& k = Kept();
    WIN32_FILE_ATTRIBUTE_DATA attr;
    // Without a scope, for more than 4096 bytes, or when no usable attributes are found, the file
    // is read directly and the kept head stays as it was.
    if (k.nScopes == 0 || cb > sizeof(k.bytes) || !GetFileAttributesExA(pszPath, GetFileExInfoStandard, &attr) ||
        (attr.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return ReadStart(pszPath, pBuf, cb);
    if (!k.bKept || !SameFile(attr, k.attr) || lstrcmpiA(k.path.c_str(), pszPath) != 0) {
        // The read overwrites the buffer, so after a failure the old head must not count as kept.
        k.bKept = false;
        // Reads the full 4096 bytes even for a small request: after a call for 16 bytes, one for
        // 512 needs only the attribute query.
        int n = ReadStart(pszPath, k.bytes, sizeof(k.bytes));
        if (n < 0) return -1;
        k.cb = (DWORD)n;
        // These attributes were taken before the read, so a later change to them makes the next
        // call read again.
        k.attr = attr;
        k.path = pszPath;
        k.bKept = true;
    }
    const DWORD n = cb < k.cb ? cb : k.cb;
    // pBuf may be null when cb is 0.
    if (n) memcpy(pBuf, k.bytes, n);
    return (int)n;
}
