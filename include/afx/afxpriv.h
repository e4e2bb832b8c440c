// The framework's private messages (WM_KICKIDLE, WM_IDLEUPDATECMDUI,
// WM_INITIALUPDATE, WM_SETMESSAGESTRING, ...) and window ids; they are
// declared in afx/afxwin.h, which this includes.
#pragma once
#include "afx/afxwin.h"
#include "afx/afxdock.h"
