// The crash-dump helper wexahelp.dll, loaded from the program's folder.
#pragma once
#include <windows.h>

// Loads the helper and sets it up with the dump folder and the
// application name; a missing or broken helper only costs the dumps.
void WexaSetUp(const char* pszFolder, const char* pszName);
BOOL WexaIsSetUp();
// Writes a dump of the exception (the pointers may be null); always
// answers EXCEPTION_CONTINUE_SEARCH.
LONG WexaExceptionDump(EXCEPTION_POINTERS* pExp);
