// Extensions of the framework's window half: control bars and the status
// bar (declared with the frames in afx/afxwin.h, which this includes).
#pragma once
#include "afx/afxwin.h"
#include "afx/afxdock.h"
