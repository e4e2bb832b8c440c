// Notifications and the priority lock of the base libraries.
//
// bgbNotifyReg(proc, id) adds a procedure for a notification id (the
// same procedure twice for one id is kept once; answers nonzero).
// bgbMsgNotify(id, w1, w2) calls every procedure of that id in the order
// of registration, and records "bgbMsgNotify(0xID,w1,w2)" in the trace.
// Between bgbMsgNotifyLock and bgbMsgNotifyUnLock (they nest) nothing goes
// out: notifications sent meanwhile are dropped, not kept.
// A procedure that is removed while a notification runs is not called.
//
// bgbGetPriority takes the priority lock when it is free and answers
// nonzero; while it is held it refuses (0). bgbReleasePriority frees it.
#pragma once
#include <windows.h>
#include "bapi.h"

typedef void (*BGB_NOTIFYPROC)(DWORD id, WORD w1, WORD w2);

NXBCOMMN_API BOOL bgbNotifyReg(BGB_NOTIFYPROC proc, DWORD id);
NXBCOMMN_API BOOL bgbNotifyUnReg(BGB_NOTIFYPROC proc, DWORD id);
NXBCOMMN_API void bgbMsgNotify(DWORD id, WORD w1, WORD w2);
NXBCOMMN_API void bgbMsgNotifyLock();
NXBCOMMN_API void bgbMsgNotifyUnLock();
NXBCOMMN_API BOOL bgbIsMsgNotifyLocked();

NXBCOMMN_API BOOL bgbGetPriority(int flag);
NXBCOMMN_API void bgbReleasePriority();

// Clears every notification registration and the per-kind record tables.
NXBCOMMN_API void bgbClearAllRegFuncs();
// Clears what equipment libraries registered: the notification procedures
// whose code lies outside the program's own module and the base common
// library, and the record tables of every kind but 1.
NXBCOMMN_API void bgbDeleteAplRegFuncs();
