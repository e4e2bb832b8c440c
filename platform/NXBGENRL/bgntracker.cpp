// The general library's tracker (BGN_CTracker.h).
#include "NXBGENRL/BGN_CTracker.h"
#include "BRENORST/ltrace.h"

HCURSOR BGN_CTracker::GetCursor(BWD_CWnd*)
{
    long a;
    return lscriptTake("BGN_CTracker::GetCursor", &a) && a ? ::LoadCursor(nullptr, IDC_ARROW) : nullptr;
}
