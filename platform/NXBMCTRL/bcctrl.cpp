// System start and end of the command control (see bmain.h).
#include <windows.h>
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBMCTRL/bmain.h"

namespace {
// Answers start, exit and command checks, where a value taken by lscriptTake replaces the built-in
// answer. The equipment kind is recorded at a successful start and cleared by a successful exit.
WORD s_wStartedKind = 0;
}

int bcctrlSysInit(int a, int b)
{
    ltraceCall("bcctrlSysInit", "%d,%d", a, b);
    long n;
    int answer = lscriptTake("bcctrlSysInit", &n) ? (int)n : 1;
    // A refused start also forgets the kind of an earlier start, while a refused exit keeps it.
    s_wStartedKind = answer ? BGB_sCSys.m_wEquipKind : (WORD)0;
    return answer;
}

int bcctrlSysExit(int a, int b)
{
    ltraceCall("bcctrlSysExit", "%d,%d", a, b);
    long n;
    int answer = lscriptTake("bcctrlSysExit", &n) ? (int)n : 1;
    if (answer) s_wStartedKind = 0;
    return answer;
}

WORD bcctrlGetStartedKind() { return s_wStartedKind; }

int bcctrlCmdExistCheck(const char* pszCommand)
{
    ltraceCall("bcctrlCmdExistCheck", "%s", pszCommand ? pszCommand : "");
    long n;
    if (lscriptTake("bcctrlCmdExistCheck", &n))
        return (int)n;
    return pszCommand && *pszCommand ? 1 : 0;
}
