// Entries that the settings object and the drawing start call and that do
// nothing in this library: the balloon-move conversion of the drawing
// rules (exported for modules outside the system, which call it after
// setting a drawing's rules) and the difference merge of the sub-databases,
// whose exchange is not part of this build (no merge succeeds).
#include "AGB/AGB_CSys.h"

void agbZmnConvBokiIdo(ZGB_CShoki*)
{
}

int agbSabunMerge(const char*, int, HWND)
{
    return 0;
}
