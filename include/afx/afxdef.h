// Basic definitions of the application framework: calling conventions,
// assertion macros and the module's instance and resource handles.
//
// The instance and resource handles live in the core of the framework;
// the application start-up (the window half) sets them with
// AfxSetInstanceHandle / AfxSetResourceHandle. Until it does, both are the
// handle of the program's executable module.
#pragma once
#include <windows.h>
#include <tchar.h>
#include "bapi.h"

#ifndef AFXAPI
#  define AFXAPI __stdcall
#endif
#ifndef AFX_MSG_CALL
#  define AFX_MSG_CALL
#endif
#ifndef AFX_CDECL
#  define AFX_CDECL __cdecl
#endif

// Checks of the framework's debug build; in this build they only evaluate
// what VERIFY must evaluate.
#ifndef ASSERT
#  define ASSERT(f) ((void)0)
#endif
#ifndef VERIFY
#  define VERIFY(f) ((void)(f))
#endif
#ifndef ASSERT_VALID
#  define ASSERT_VALID(p) ((void)0)
#endif
#ifndef ASSERT_KINDOF
#  define ASSERT_KINDOF(class_name, object) ((void)0)
#endif
#ifndef TRACE
#  define TRACE(...) ((void)0)
#endif
#ifndef TRACE0
#  define TRACE0(s) ((void)0)
#  define TRACE1(s, a) ((void)0)
#  define TRACE2(s, a, b) ((void)0)
#  define TRACE3(s, a, b, c) ((void)0)
#endif
#ifndef DEBUG_NEW
#  define DEBUG_NEW new
#endif
#ifndef UNUSED_ALWAYS
#  define UNUSED_ALWAYS(x) ((void)(x))
#endif
#ifndef UNUSED
#  define UNUSED(x) ((void)(x))
#endif

AFX_API HINSTANCE AFXAPI AfxGetInstanceHandle();
AFX_API void AFXAPI AfxSetInstanceHandle(HINSTANCE hInstance);
AFX_API HINSTANCE AFXAPI AfxGetResourceHandle();
AFX_API void AFXAPI AfxSetResourceHandle(HINSTANCE hInstance);
