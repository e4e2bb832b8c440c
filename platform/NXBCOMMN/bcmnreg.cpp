// Registry helpers over the real registry.
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include <vector>
#include "afx/afxstr.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/bcmnreg.h"

namespace {

// root\sub into out; FALSE when it does not fit.
BOOL JoinKey(char* out, size_t size, const char* sub)
{
    int n = _snprintf(out, size, "%s%s%s", BGB_sCSys.m_szRegRoot, (sub && *sub) ? "\\" : "", sub ? sub : "");
    // _snprintf returns a negative number when the text is cut and exactly size when only the
    // terminator lacks room, so both count as not fitting.
    if (n < 0 || (size_t)n >= size) {
        out[0] = 0;
        return FALSE;
    }
    return TRUE;
}

// Reads a REG_SZ value of an open key: FALSE when missing, of another
// type, too long or not terminated.
BOOL ReadText(HKEY key, const char* name, CString* value)
{
    DWORD type = 0, size = 0;
    // Without a buffer this query yields only type and size, so the limit is tested before memory
    // is allocated.
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return FALSE;
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || size > BCMNREG_MAX_TEXT)
        return FALSE;
    std::vector<char> buf(size + 1, 0);
    DWORD got = size;
    if (RegQueryValueExA(key, name, nullptr, &type, (BYTE*)buf.data(), &got) != ERROR_SUCCESS)
        return FALSE;
    // The value may have changed between the two queries, so type and length are tested again
    // before got serves as an index.
    if (got > size || (type != REG_SZ && type != REG_EXPAND_SZ))
        return FALSE;
    // A value stored without its NUL is taken only up to its length.
    buf[got] = 0;
    // With a null pointer the call only tells whether a readable text exists. REG_EXPAND_SZ text
    // is returned with its variables unexpanded.
    if (value)
        *value = buf.data();
    return TRUE;
}

}  // namespace

// Gives the subkey name of an equipment kind. Known kinds return literals; another one, say 9, is
// written as "Kind9" into a single static buffer that the next such call overwrites, so use or
// copy the text at once.
const char* bcmnregGetEquipmentKeyName(WORD kind)
{
    static char other[16];
    switch (kind) {
    case 1: return "Base";
    case 4: return "Electric";
    case 5: return "Aircon";
    case 6: return "Sanitary";
    default:
        _snprintf(other, sizeof(other), "Kind%u", kind);
        other[sizeof(other) - 1] = 0;
        return other;
    }
}

// Reads a text value from a section below the program's root key in HKEY_CURRENT_USER. On failure
// value keeps its old content, because ReadText assigns it only at the very end.
BOOL bcmnregGetComnInfo(CString* value, const char* section, const char* name)
{
    ltraceCall("bcmnregGetComnInfo", "%s,%s", section ? section : "", name ? name : "");
    long scripted;
    // A scripted zero makes the call fail here; a scripted nonzero result still goes on to the
    // real registry.
    if (lscriptTake("bcmnregGetComnInfo", &scripted) && !scripted)
        return FALSE;
    char path[MAX_PATH * 2];
    if (!JoinKey(path, sizeof(path), section))
        return FALSE;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return FALSE;
    BOOL ok = ReadText(key, name, value);
    RegCloseKey(key);
    return ok;
}

// Writes a text value into a section below the root key. A missing section is created only if
// create is nonzero; flag 1 forces the change to disk before the key is closed.
BOOL bcmnregSetComnInfo(const char* value, const char* section, const char* name, int create, int flag)
{
    ltraceCall("bcmnregSetComnInfo", "%s,%s,%s,%d,%d", value ? value : "", section ? section : "",
               name ? name : "", create, flag);
    long scripted;
    if (lscriptTake("bcmnregSetComnInfo", &scripted) && !scripted)
        return FALSE;
    // The limit includes the terminator, just as ReadText measures the stored size, so a text
    // accepted here is not too long to be read back.
    if (!value || strlen(value) + 1 > BCMNREG_MAX_TEXT)
        return FALSE;
    char path[MAX_PATH * 2];
    if (!JoinKey(path, sizeof(path), section))
        return FALSE;
    HKEY key;
    LONG r;
    if (create)
        r = RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    else
        r = RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_WRITE, &key);
    if (r != ERROR_SUCCESS)
        return FALSE;
    r = RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1);
    if (flag == 1)
        RegFlushKey(key);
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

// Opens a key by one of three routes: below parent if one is given, directly below
// HKEY_CURRENT_USER if the path starts with "Software\" in any letter case, or else below the
// program's root key. A missing key is not created. The caller owns the returned handle and closes
// it with bcmnregCloseKey.
HKEY bcmnregOpenKeyEx(const char* path, HKEY parent)
{
    ltraceCall("bcmnregOpenKeyEx", "%s", path ? path : "");
    long scripted;
    if (lscriptTake("bcmnregOpenKeyEx", &scripted) && !scripted)
        return nullptr;
    HKEY key = nullptr;
    if (parent) {
        if (RegOpenKeyExA(parent, path ? path : "", 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
            return nullptr;
        return key;
    }
    char full[MAX_PATH * 2];
    if (path && _strnicmp(path, "Software\\", 9) == 0) {
        // a key of its own below the user's hive (another application's)
        if (strlen(path) >= sizeof(full))
            return nullptr;
        strcpy(full, path);
    } else if (!JoinKey(full, sizeof(full), path)) {
        return nullptr;
    }
    if (RegOpenKeyExA(HKEY_CURRENT_USER, full, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

// Opens the equipment key with full access, for example Equipment\Electric below the root for kind
// 4. Null also means that the key does not exist yet; bcmnregCreateEquipmentKey makes it. The
// caller closes the handle.
HKEY bcmnregOpenEquipmentKey(WORD kind)
{
    ltraceCall("bcmnregOpenEquipmentKey", "%u", kind);
    long scripted;
    if (lscriptTake("bcmnregOpenEquipmentKey", &scripted) && !scripted)
        return nullptr;
    char sub[64];
    _snprintf(sub, sizeof(sub), "Equipment\\%s", bcmnregGetEquipmentKeyName(kind));
    sub[sizeof(sub) - 1] = 0;
    char full[MAX_PATH * 2];
    if (!JoinKey(full, sizeof(full), sub))
        return nullptr;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, full, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

BOOL bcmnregCreateEquipmentKey(WORD kind)
{
    char sub[64];
    _snprintf(sub, sizeof(sub), "Equipment\\%s", bcmnregGetEquipmentKeyName(kind));
    sub[sizeof(sub) - 1] = 0;
    char full[MAX_PATH * 2];
    if (!JoinKey(full, sizeof(full), sub))
        return FALSE;
    HKEY key;
    // RegCreateKeyExA opens a key that is already there, so a repeated call for the same kind
    // succeeds too.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, full, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    RegCloseKey(key);
    return TRUE;
}

BOOL bcmnregCloseKey(HKEY key, int flag)
{
    ltraceCall("bcmnregCloseKey", "%d", flag);
    if (!key)
        return FALSE;
    // Flushing needs an open handle, so it comes before the close.
    if (flag == 1)
        RegFlushKey(key);
    return RegCloseKey(key) == ERROR_SUCCESS;
}

BOOL bcmnregSetSZ(const char* value, const char* name, HKEY key)
{
    ltraceCall("bcmnregSetSZ", "%s,%s", value ? value : "", name ? name : "");
    if (!key || !value || strlen(value) + 1 > BCMNREG_MAX_TEXT)
        return FALSE;
    return RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1) == ERROR_SUCCESS;
}

BOOL bcmnregGetSZ(CString* value, const char* name, HKEY key)
{
    if (!key)
        return FALSE;
    return ReadText(key, name, value);
}

// Tells whether the equipment key of this kind can be opened, and closes it at once. A scripted
// result, zero or not, replaces the registry test altogether, unlike in the functions above.
BOOL bcmnregLoadConfiguration(WORD kind)
{
    ltraceCall("bcmnregLoadConfiguration", "%u", kind);
    long scripted;
    if (lscriptTake("bcmnregLoadConfiguration", &scripted))
        return scripted != 0;
    HKEY key = bcmnregOpenEquipmentKey(kind);
    if (!key)
        return FALSE;
    RegCloseKey(key);
    return TRUE;
}
