// The shared command library's tracker and correction point (NXBCMDLB).
//
// BTR_CTracker is the rubber-band tracker that the commands run in a
// drawing window; its cursor mode tells the views which cursor it wants:
// 0 none, 1 west-east, 2 north-south, 3 north-east/south-west, 4
// north-west/south-east, 5 all directions, 6 to 9 the program's own
// tracker cursors. No command runs a tracker in this system, so the mode
// is 0 (a scripted answer under "BTR_CTracker::GetCursorMode" gives
// another). bclbDelLastCorrectionPoint forgets the last correction point
// that a command marked in a window (none is kept here); it is recorded
// in the trace.
#pragma once
#include <windows.h>
#include "bapi.h"

class NXBCMDLB_API BTR_CTracker {
public:
    static int GetCursorMode();
};

NXBCMDLB_API void bclbDelLastCorrectionPoint();
