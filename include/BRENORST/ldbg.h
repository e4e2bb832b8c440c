// Debug error record and idle refresh of the base library.
//
//  - ldbgSetErr(file id, line) records where an error was noticed: the
//    last record (file id of the source's LDE_CSourceInfo and the line)
//    is kept for the process (ldbgGetLastErr), counted (ldbgGetErrCount),
//    written to the debugger output as "ldbgSetErr <path>(<line>)" and
//    recorded in the trace as "ldbgSetErr(<id>,<line>)".
//  - lamlcRefresh() is the base library's idle refresh: it compacts the
//    process heap and answers FALSE (no more idle work wanted). A test may
//    script its answer under "lamlcRefresh".
#pragma once
#include <windows.h>
#include "bapi.h"

BRENORST_API void ldbgSetErr(DWORD dwFileId, int nLine);
// FALSE when nothing was recorded; otherwise the last record.
BRENORST_API BOOL ldbgGetLastErr(DWORD* pdwFileId, int* pnLine);
BRENORST_API long ldbgGetErrCount();
BRENORST_API void ldbgClearErr();

BRENORST_API BOOL lamlcRefresh();
