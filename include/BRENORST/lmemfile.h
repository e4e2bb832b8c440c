// Memory files: a growable block of bytes with a position, read and
// written like a file.
//
// lmemfileCreate(initial bytes, grow bytes): the block starts with room
// for the initial bytes (size 0) and grows by whole grow steps (a grow of
// 0 means it never grows beyond the initial room). Reading stops at the
// size; writing past the size extends it. lmemfileLock gives the block's
// address (valid until the file is unlocked; size changes fail with
// ERROR_LOCKED while it is locked). lmemfileRewind goes back to position
// 0; lmemfileReset empties the file (size and position 0). Failing calls
// set the thread's last error.
#pragma once
#include <windows.h>
#include "bapi.h"

typedef struct tagLMEMFILE* HLMEMFILE;

BRENORST_API HLMEMFILE lmemfileCreate(DWORD dwInitial, DWORD dwGrow);
BRENORST_API BOOL lmemfileDestroy(HLMEMFILE hFile);
BRENORST_API DWORD lmemfileGetSize(HLMEMFILE hFile);
// Sets the size; bytes added are zero; the position is kept within it.
BRENORST_API BOOL lmemfileSetSize(HLMEMFILE hFile, DWORD dwSize);
BRENORST_API void* lmemfileLock(HLMEMFILE hFile);
BRENORST_API BOOL lmemfileUnlock(HLMEMFILE hFile);
BRENORST_API DWORD lmemfileGetPos(HLMEMFILE hFile);
// origin FILE_BEGIN, FILE_CURRENT or FILE_END; the new position, or
// (DWORD)-1 on failure. A position beyond the size is allowed (a write
// there fills the gap with zeros).
BRENORST_API DWORD lmemfileSeek(HLMEMFILE hFile, LONG lOffset, DWORD dwOrigin);
BRENORST_API BOOL lmemfileRewind(HLMEMFILE hFile);
BRENORST_API BOOL lmemfileReset(HLMEMFILE hFile);
// Bytes read (fewer at the end of the file), (DWORD)-1 on failure.
BRENORST_API DWORD lmemfileRead(HLMEMFILE hFile, void* pBuf, DWORD dwBytes);
BRENORST_API BOOL lmemfileWrite(HLMEMFILE hFile, const void* pBuf, DWORD dwBytes);
