// Command titles of the base libraries' command registry, for menu items
// that show a command's title (the "cmf" items of a frame set's menus).
//
// bgblsysGetCmdTitle(name, title) fills the title of a command name (a
// buffer of 64 bytes) and answers a handle of the command, null when the
// registry does not know it; bgblsysGetSubCmdNum(handle) answers its
// number of sub-commands; bgblsysGetSubCmdTitle(handle, count, records)
// fills count records of 16 bytes: a NUL-terminated title at the start,
// the sub-command number (WORD) at byte 12, its kind (BYTE) at byte 14.
// The registry here knows no command: every name answers null. Calls are
// recorded in the trace ("bgblsysGetCmdTitle(name)").
#pragma once
#include <windows.h>
#include "bapi.h"

struct BGB_SubCmdTitle {
    char szTitle[12];
    WORD wNumber;
    BYTE byKind;
    BYTE byReserved;
};
static_assert(sizeof(BGB_SubCmdTitle) == 16, "a sub-command record is 16 bytes");

NXBCOMMN_API void* bgblsysGetCmdTitle(const char* pszName, char* pszTitle);
NXBCOMMN_API int bgblsysGetSubCmdNum(void* hCommand);
NXBCOMMN_API BOOL bgblsysGetSubCmdTitle(void* hCommand, int nCount, BGB_SubCmdTitle* pRecords);
