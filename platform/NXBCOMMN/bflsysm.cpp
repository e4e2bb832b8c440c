/*
 * Creates the given key under the program's registry root in HKEY_CURRENT_USER; text is only
 * traced, never stored, and an answer from lscriptTake replaces the work.
 */
#include <windows.h>
#include <stdio.h>
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/bflsysm.h"

int bflsysmRestore(const char* key, const char* text, const CStringArray* names, int flag)
{
    (void)names;
    ltraceCall("bflsysmRestore", "%s,%s,%d", key ? key : "", text ? text : "", flag);
    long scripted;
    if (lscriptTake("bflsysmRestore", &scripted))
        return (int)scripted;
    if (!key || !*key)
        return 0;
    char full[MAX_PATH * 2];
    int n = _snprintf(full, sizeof(full), "%s\\%s", BGB_sCSys.m_szRegRoot, key);
    // _snprintf gives a negative count or exactly the size when no terminator fitted.
    if (n < 0 || n >= (int)sizeof(full))
        return 0;
    HKEY h;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, full, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return 0;
    RegCloseKey(h);
    return 1;
}
