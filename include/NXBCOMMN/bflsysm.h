// Restore step of a version update of the equipment settings.
//
// bflsysmRestore(key, text, names, flag): key is a registry path below the
// library's root (see bcmnreg.h). The step makes sure the key exists (so
// the values of the new version have their place) and answers 1; it
// answers 0 for an empty key or one that cannot be made. The text, the
// list of value names and the flag are kept for callers; nothing is
// deleted here. Recorded as "bflsysmRestore(key,text,flag)"; a test may
// script its answer under "bflsysmRestore".
#pragma once
#include <windows.h>
#include "bapi.h"

class CStringArray;

NXBCOMMN_API int bflsysmRestore(const char* key, const char* text, const CStringArray* names, int flag);
