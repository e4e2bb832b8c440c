// Common equipment start-up of the base libraries.
//
// EqCommnMainProc(mode, kind, data, flag) is the hand-over of an equipment
// start-up library once it has registered its procedures: it notes that
// equipment kind `kind` (1..31) is started in `mode` and answers 1; a kind
// outside 1..31 answers 0. Every call is recorded in the trace as
// "EqCommnMainProc(mode,kind,flag)". The data pointer is kept for callers
// and not read.
#pragma once
#include <windows.h>
#include "bapi.h"

NXCINIT_API int EqCommnMainProc(unsigned long mode, unsigned short kind, void* data,
                                unsigned short flag);
// The mode of the last hand-over of an equipment kind; -1 when none.
NXCINIT_API long EqCommnGetStartMode(unsigned short kind);
