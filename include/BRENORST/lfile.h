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
