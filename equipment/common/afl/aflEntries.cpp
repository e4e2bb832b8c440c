// An entry that the settings object calls and that does nothing in this
// library: the balloon-move conversion of the drawing rules (exported for
// modules outside the system, which call it after setting a drawing's
// rules). The difference merge of the sub-databases is AIF/aif_subexim.cpp.
#include "AGB/AGB_CSys.h"

void agbZmnConvBokiIdo(ZGB_CShoki*)
{
}
