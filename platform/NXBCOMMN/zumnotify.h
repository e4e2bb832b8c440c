// Notifications that the drawing model sends (private to NXBCOMMN).
#pragma once
#include <windows.h>

// Sends notification id with its two words through the message service.
void zumNotify(DWORD id, WORD w1, WORD w2);
