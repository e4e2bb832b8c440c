// The recent-file list (CRecentFileList, declared in afx/afxwin.h, which
// this includes).
#pragma once
#include "afx/afxwin.h"
#include "afx/afxdock.h"
