// File helpers of the base library.
#pragma once
#include <windows.h>
#include "bapi.h"

// -1 when the path does not exist, 0 for a file, 1 for a folder.
BRENORST_API int lfileCheckPath(const char* pszPath);
// Creates the folder and every missing folder above it; non-zero when the
// folder exists afterwards.
BRENORST_API BOOL lfileCreateSubDir(const char* pszPath);

// lcfileCopy flag: the copy keeps the source's time stamps; without it the
// copy is stamped with the time of copying.
#define LCFILE_COPY_KEEPTIME 0x100
// Copies the file src onto dst (dst is replaced when it exists; a
// read-only dst is not replaced). Non-zero on success.
BRENORST_API BOOL lcfileCopy(const char* pszSrc, const char* pszDst, DWORD dwFlags);
// Opens an existing file for reading (shared for reading);
// dwFlags are CreateFile's flags and attributes. INVALID_HANDLE_VALUE on
// failure.
BRENORST_API HANDLE lcfileOpenRead(const char* pszPath, DWORD dwFlags);
// Opens for reading and writing with the creation disposition
// (CREATE_NEW ... TRUNCATE_EXISTING) and flags and attributes.
// INVALID_HANDLE_VALUE on failure.
BRENORST_API HANDLE lcfileOpenWrite(const char* pszPath, DWORD dwDisposition, DWORD dwFlags);
BRENORST_API BOOL lcfileCloseHandle(HANDLE hFile);

// Reads up to cb bytes from the start of the file into pBuf; the answer is
// how many came (fewer when the file is shorter), or -1 when the file
// cannot be opened or read. While a head scope is open, the first bytes of
// the file read last are kept with its size and time stamps, and a further
// read of the same path is answered from them as long as the file still has
// that size and those time stamps.
BRENORST_API int lcfileReadHead(const char* pszPath, void* pBuf, DWORD cb);
// A head scope: opened around work that looks at the same file's head
// several times (an open of a drawing); the kept bytes go when the last
// scope ends.
class BRENORST_API LCFILE_CHeadScope {
public:
    LCFILE_CHeadScope();
    ~LCFILE_CHeadScope();
    LCFILE_CHeadScope(const LCFILE_CHeadScope&) = delete;
    LCFILE_CHeadScope& operator=(const LCFILE_CHeadScope&) = delete;
};
