// Entries of the drawing-rule choice and the difference merge that the
// settings object and the drawing start call. No rule file is chosen in
// this build: the rule query answers "no rules".
#include "AGB/AGB_CSys.h"
#include "NXBCOMMN/BGB_CSys.h"

int aflGetCurHyojunData(ZGB_CShoki*)
{
    return 0;
}

void agbZmnConvBokiIdo(ZGB_CShoki*)
{
}

// The sub-database exchange is not part of this build: no merge succeeds.
int agbSabunMerge(const char*, int, HWND)
{
    return 0;
}
