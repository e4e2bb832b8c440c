// The tracker's cursor mode and the correction point (bclbTracker.h).
#include "NXBCMDLB/bclbTracker.h"
#include "BRENORST/ltrace.h"

int BTR_CTracker::GetCursorMode()
{
    long a;
    return lscriptTake("BTR_CTracker::GetCursorMode", &a) ? (int)a : 0;
}

void bclbDelLastCorrectionPoint() { ltraceCall("bclbDelLastCorrectionPoint"); }
