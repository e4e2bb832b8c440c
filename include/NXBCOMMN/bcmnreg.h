// Registry helpers of the base libraries, over the real registry.
//
// The library's root is HKEY_CURRENT_USER\<BGB_sCSys.m_szRegRoot>
// ("Software\BRENORG\VtoQCv\1.10", the program's key). Common values live
// in root\<section> ("General"); equipment keys in root\Equipment\<name>
// with the names "Base" (1), "Electric" (4), "Aircon" (5), "Sanitary" (6)
// and "Kind<n>" for the others; the first start makes those of kinds 1, 4,
// 5 and 6 (bcmnregCreateEquipmentKey).
//
// Values are REG_SZ texts of at most BCMNREG_MAX_TEXT bytes; a value that
// is missing, of another type, longer, or not NUL-terminated is "not
// found" (0), never read past its end.
#pragma once
#include <windows.h>
#include "bapi.h"

class CString;

#define BCMNREG_MAX_TEXT 2048

NXBCOMMN_API BOOL bcmnregGetComnInfo(CString* value, const char* section, const char* name);
// create: make the section key when missing; flag 1 flushes the key.
NXBCOMMN_API BOOL bcmnregSetComnInfo(const char* value, const char* section, const char* name,
                                     int create, int flag);
NXBCOMMN_API HKEY bcmnregOpenEquipmentKey(WORD kind);
NXBCOMMN_API BOOL bcmnregCreateEquipmentKey(WORD kind);
NXBCOMMN_API const char* bcmnregGetEquipmentKeyName(WORD kind);
// path below the library's root when parent is NULL, else below parent; a
// path that begins with "Software\" (any case) and no parent names a key
// below HKEY_CURRENT_USER itself (another application's installation key).
NXBCOMMN_API HKEY bcmnregOpenKeyEx(const char* path, HKEY parent);
// flag 1 flushes the key before it is closed.
NXBCOMMN_API BOOL bcmnregCloseKey(HKEY key, int flag);
NXBCOMMN_API BOOL bcmnregSetSZ(const char* value, const char* name, HKEY key);
NXBCOMMN_API BOOL bcmnregGetSZ(CString* value, const char* name, HKEY key);
// Equipment configuration of a kind: nonzero when its key opens.
NXBCOMMN_API BOOL bcmnregLoadConfiguration(WORD kind);
