// The general library's tracker (NXBGENRL): the selection and drag
// tracker of the commands. GetCursor answers the cursor it wants for a
// drawing window, or none; no command runs it in this system, so it
// answers none (a scripted answer under "BGN_CTracker::GetCursor" makes it
// answer the arrow cursor).
#pragma once
#include <windows.h>
#include "bapi.h"

class BWD_CWnd;

class NXBGENRL_API BGN_CTracker {
public:
    static HCURSOR GetCursor(BWD_CWnd* pWnd);
};
