// Registration and loading of the equipment procedures.
//
// bregistProc runs the base system's own registration (the base system
// registers no start procedures of its own) and answers 1.
// bregistAplLoadProc(kind) loads the start-up library of an equipment
// kind ("NXAINIT" for 5, "NXSINIT" for 6; other kinds have none and
// answer 0) with LoadLibrary and calls its exported EquipmentMainProc
// (mode 0, 0); it answers 1 when the library loaded, has the entry and the
// entry answered 0 (the library stays loaded until bregistAplFreeProc).
// Procedures the library registers meanwhile are marked as the
// application's. bregistAplFreeProc frees the library and removes the
// init and notification registrations whose code went with it.
// bregistSetAplLibraryName replaces the library name of a
// kind (tests point it at a library of their own; NULL restores it).
#pragma once
#include <windows.h>
#include "bapi.h"

typedef int (*BREGIST_MAINPROC)(unsigned long mode, unsigned long second);

NXBMCTRL_API int bregistProc();
NXBMCTRL_API int bregistAplLoadProc(WORD kind);
NXBMCTRL_API void bregistAplFreeProc();
NXBMCTRL_API void bregistSetAplLibraryName(WORD kind, const char* name);
NXBMCTRL_API const char* bregistGetAplLibraryName(WORD kind);
// The loaded start-up library (NULL when none).
NXBMCTRL_API HMODULE bregistGetAplModule();
