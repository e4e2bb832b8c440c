// The application framework: everything in one include.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "afx/afxdef.h"
#include "afx/afxstr.h"
#include "afx/afxtypes.h"
#include "afx/afxcmd.h"
#include "afx/afxexcept.h"
#include "afx/afxtime.h"
#include "afx/afxfile.h"
#include "afx/afxcoll.h"
#if __has_include("afx/afxwin.h")
#  include "afx/afxwin.h"
#endif
#include "afx/afxcmn.h"
#if __has_include("afx/afxext.h")
#  include "afx/afxext.h"
#endif
#include "afx/afxdock.h"
#include "afx/afxsheet.h"
#if __has_include("afx/afxdlgs.h")
#  include "afx/afxdlgs.h"
#endif
#if __has_include("afx/afxole.h")
#  include "afx/afxole.h"
#endif
