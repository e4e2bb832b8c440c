// Init registry of the base libraries.
//
// binitNotifyRegist(proc, group, kind) registers an int (WORD, WORD)
// procedure; kinds 1/2 system start/end, 3/4 drawing start/end, 5/6
// window start/end. Starts run in ascending group order (registration
// order within a group) and stop at the first procedure that answers 0;
// ends run in the reverse order (descending groups, last registered
// first), all of them, and answer 0 when any answered 0.
// Arguments: system procedures get (equipment kind, mode), drawing
// procedures (drawing id, mode), window procedures (drawing id, window id).
// Every run is recorded in the trace ("binitSysInit(mode)=answer", ...).
//
// binitZumInit(id, mode): id 65535 makes a new drawing (bgbZumNew), gives
// it an id and runs the drawing starts; a failed start runs the drawing
// ends, deletes the drawing and answers 0. Another id restarts the
// procedures of that existing drawing (0 when there is none). Answers the
// drawing id or 0. binitZumExit(id, mode): runs the ends; mode 0 also
// ends the drawing's windows (mode 0) first and deletes the drawing; other
// modes keep the drawing and its windows (an equipment switch ends them
// with mode 1 and starts them again).
// binitWinInit(zid, wid, mode), binitWinExit(zid, wid, mode) likewise for
// windows (wid 65535 or 0 makes a new window with bgbWinNew; the driver's
// window object comes and goes with the window starts and ends, see
// BGB_CWin.h).
// binitSysExitFree ends every drawing, runs the system ends and clears the
// registry. binitReset clears the registry. binitClearAplRegistrations
// removes the procedures whose code lies outside the program's own module
// and the base common library (the equipment libraries').
#pragma once
#include <windows.h>
#include "bapi.h"

typedef int (*BINIT_PROC)(WORD, WORD);

#define BINIT_SYS_INIT 1
#define BINIT_SYS_EXIT 2
#define BINIT_ZUM_INIT 3
#define BINIT_ZUM_EXIT 4
#define BINIT_WIN_INIT 5
#define BINIT_WIN_EXIT 6
#define BINIT_NEW_ID   65535

NXBCOMMN_API BOOL binitNotifyRegist(BINIT_PROC proc, int group, int kind);
NXBCOMMN_API int binitGetRegistCount(int kind);

NXBCOMMN_API BOOL binitSysInit(WORD mode);
NXBCOMMN_API BOOL binitSysExit(WORD mode);
NXBCOMMN_API BOOL binitSysExitFree();
NXBCOMMN_API WORD binitZumInit(WORD zid, WORD mode);
NXBCOMMN_API BOOL binitZumExit(WORD zid, WORD mode);
NXBCOMMN_API WORD binitWinInit(WORD zid, WORD wid, WORD mode);
NXBCOMMN_API BOOL binitWinExit(WORD zid, WORD wid, WORD mode);
NXBCOMMN_API void binitReset();
NXBCOMMN_API void binitClearAplRegistrations();
