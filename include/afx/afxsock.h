// Windows Sockets start-up of the framework.
#pragma once
#include <windows.h>
#include "afx/afxdef.h"

// Starts Windows Sockets 1.1 for the process (once; the library stays
// until the process ends); FALSE when it cannot. lpwsaData, when given,
// receives the start-up data.
AFX_API BOOL AFXAPI AfxSocketInit(WSADATA* lpwsaData = nullptr);
