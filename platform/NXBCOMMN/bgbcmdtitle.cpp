// Command titles of the command registry (see bgbCmdTitle.h).
#include "NXBCOMMN/bgbCmdTitle.h"
#include "BRENORST/ltrace.h"

void* bgblsysGetCmdTitle(const char* pszName, char* pszTitle)
{
    ltraceCall("bgblsysGetCmdTitle", "%s", pszName ? pszName : "");
    if (pszTitle)
        pszTitle[0] = 0;
    return nullptr;
}

// No command is known, so no handle has sub-commands.
int bgblsysGetSubCmdNum(void*)
{
    return 0;
}

BOOL bgblsysGetSubCmdTitle(void*, int, BGB_SubCmdTitle*)
{
    return FALSE;
}
