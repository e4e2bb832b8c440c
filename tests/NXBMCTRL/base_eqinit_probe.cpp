// A start-up library for tests: its EquipmentMainProc records its call and
// registers one system-start procedure of its own in group 960.
#include <windows.h>
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/binit.h"
#include "NXBCOMMN/bgbNotify.h"

static int ProbeSysInit(WORD kind, WORD mode)
{
    ltraceCall("ProbeSysInit", "%u,%u", kind, mode);
    return 1;
}

static void ProbeNotify(DWORD id, WORD, WORD)
{
    ltraceCall("ProbeNotify", "0x%lX", (unsigned long)id);
}

extern "C" __declspec(dllexport) int EquipmentMainProc(unsigned long mode, unsigned long second)
{
    ltraceCall("EquipmentMainProc", "%lu,%lu", mode, second);
    if (mode == 1)
        return 0;
    if (!binitNotifyRegist(&ProbeSysInit, 960, 1))
        return -1;
    bgbNotifyReg(&ProbeNotify, 0x444);
    return 0;
}
