// User settings of the system object (see BGB_CSys.h).
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include "afx/afxstr.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/bcmnreg.h"

namespace {

// Reads a REG_SZ text of the program's "General" section straight from the
// registry (no trace, no scripted answers: the settings are read on every
// equipment start and must not take answers meant for other calls).
// FALSE when missing, of another type, too long or not terminated.
BOOL ReadGeneral(const char* name, char* out, DWORD size)
{
    // The path buffer is twice MAX_PATH. _snprintf answers a negative number when the text is cut
    // and the exact buffer size when it fits without its terminator, so both cases are refused
    // before the path is used.
    char path[MAX_PATH * 2];
    int n = _snprintf(path, sizeof(path), "%s\\General", BGB_sCSys.m_szRegRoot);
    if (n < 0 || n >= (int)sizeof(path)) return FALSE;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
    DWORD type = 0, cb = size;
    // cb goes in as the room in out and comes back as the bytes stored. A text longer than the
    // room makes the call fail, so it is refused whole and not cut.
    LONG r = RegQueryValueExA(key, name, nullptr, &type, (BYTE*)out, &cb);
    RegCloseKey(key);
    // The registry keeps whatever bytes were written, so the type and the closing zero are checked
    // here. The zero counts in cb: a 16-byte buffer takes texts of up to 15 characters. After
    // FALSE, out may hold leftovers and must not be read.
    if (r != ERROR_SUCCESS || type != REG_SZ || cb == 0 || cb > size || out[cb - 1] != 0) return FALSE;
    return TRUE;
}

// A decimal number of the "General" section within [lo, hi]; FALSE when
// it is missing, empty, not digits only or out of range.
BOOL ReadGeneralNumber(const char* name, DWORD lo, DWORD hi, DWORD* out)
{
    char text[16];
    if (!ReadGeneral(name, text, sizeof(text)) || !text[0]) return FALSE;
    DWORD v = 0;
    for (const char* p = text; *p; ++p) {
        // Signs, blanks and hexadecimal digits all fail here, so "-1" or "10 " counts as no
        // number.
        if (*p < '0' || *p > '9') return FALSE;
        v = v * 10 + (DWORD)(*p - '0');
        // Testing after each digit stops a long text before it can wrap around, as long as hi is
        // below 429496729. With hi = 1, "12" gives 1, then 1 * 10 + 2 = 12, and is refused.
        if (v > hi) return FALSE;
    }
    // The lower limit waits for the last digit, since a prefix may be smaller: with lo = 1, "05"
    // passes through 0 and ends as 5.
    if (v < lo) return FALSE;
    *out = v;
    return TRUE;
}

}  // namespace

// Nothing is read from the registry here. m_bLoaded stays FALSE, and the first getter that needs a
// stored value calls Load; until then the members hold their defaults.
BGB_CSys_UserSet::BGB_CSys_UserSet()
    : m_bLoaded(FALSE), m_dwAutoSave(DEFAULT_AUTOSAVE), m_wTmpFileTerm(0), m_bZumenBackup(FALSE),
      m_wBackupTerm(DEFAULT_BACKUP_TERM), m_bFatVector(FALSE), m_nLineFontSep{0, 1}, m_nArcDispMode(0),
      m_nDispScaleMode(0)
{
    // The row number is the tab kind: row i fills m_tab[i], and SetTabStyle takes the same index.
    // A new kind needs a row at its own position.
    static const struct {
        BOOL bold;
        COLORREF back, text;
    } s_def[TAB_STYLES] = {
        {TRUE, RGB(255, 255, 255), RGB(0, 0, 0)},     // current
        {FALSE, RGB(255, 224, 224), RGB(0, 0, 0)},    // static edit
        {FALSE, RGB(224, 232, 255), RGB(0, 0, 0)},    // static display
        {FALSE, RGB(212, 208, 200), RGB(0, 0, 0)},    // other sheets
        {FALSE, RGB(192, 192, 192), RGB(96, 96, 96)}, // locked
        {FALSE, RGB(255, 255, 240), RGB(0, 0, 128)},  // groups and caption
    };
    for (int i = 0; i < TAB_STYLES; ++i) {
        TabStyle& t = m_tab[i];
        lstrcpynA(t.szFont, "ＭＳ ゴシック", sizeof t.szFont);
        t.bBold = s_def[i].bold;
        t.bItalic = FALSE;
        t.bLine = FALSE;
        t.crBack = s_def[i].back;
        t.crText = s_def[i].text;
    }
}

// Changes the style in memory and writes nothing to the registry. A kind outside 0 to TAB_STYLES -
// 1 is refused and changes nothing.
BOOL BGB_CSys_UserSet::SetTabStyle(int kind, const TabStyle& style)
{
    if (kind < 0 || kind >= TAB_STYLES) return FALSE;
    m_tab[kind] = style;
    // The structure is copied whole, so a caller's font name without a terminator is cut to 31
    // bytes here.
    m_tab[kind].szFont[LF_FACESIZE - 1] = 0;
    return TRUE;
}

// Each setting falls back on its own when its value is missing or bad. The result speaks for
// AutoSaveInterval alone: FALSE means that its default is in use, while the other settings may
// have been read well.
BOOL BGB_CSys_UserSet::Load()
{
    // Set before reading, so a failed read is not repeated by every getter. A direct call of Load
    // still reads everything again.
    m_bLoaded = TRUE;
    DWORD v = 0;
    m_wTmpFileTerm = ReadGeneralNumber("TmpFileTerm", 0, MAX_TERM, &v) ? (WORD)v : 0;
    m_bZumenBackup = ReadGeneralNumber("ZumenBackup", 0, 1, &v) ? (BOOL)v : FALSE;
    // The lower limit is 1 here, so a stored 0 gives the default term, whereas TmpFileTerm accepts
    // 0.
    m_wBackupTerm = ReadGeneralNumber("ZumenBackupTerm", 1, MAX_TERM, &v) ? (WORD)v : (WORD)DEFAULT_BACKUP_TERM;
    // Put back first, so that a reload that finds no valid value does not keep the interval of an
    // earlier one.
    m_dwAutoSave = DEFAULT_AUTOSAVE;
    if (!ReadGeneralNumber("AutoSaveInterval", 0, MAX_AUTOSAVE, &v)) return FALSE;
    m_dwAutoSave = v;
    return TRUE;
}

WORD BGB_CSys_UserSet::GetTmpFileTerm()
{
    if (!m_bLoaded) Load();
    return m_wTmpFileTerm;
}

BOOL BGB_CSys_UserSet::IsZumenBackup()
{
    if (!m_bLoaded) Load();
    return m_bZumenBackup;
}

WORD BGB_CSys_UserSet::GetZumenBackupTerm()
{
    if (!m_bLoaded) Load();
    return m_wBackupTerm;
}

DWORD BGB_CSys_UserSet::GetAutoSaveInterval()
{
    if (!m_bLoaded) Load();
    return m_dwAutoSave;
}

// The limit is the one Load applies, so a value accepted here is accepted again at the next
// reading. The registry is written first, and a failed write leaves the interval in memory as it
// was.
BOOL BGB_CSys_UserSet::SetAutoSaveInterval(DWORD minutes)
{
    if (minutes > MAX_AUTOSAVE) return FALSE;
    char text[16];
    _snprintf(text, sizeof(text), "%lu", (unsigned long)minutes);
    text[sizeof(text) - 1] = 0;
    if (!bcmnregSetComnInfo(text, "General", "AutoSaveInterval", 1, 0)) return FALSE;
    m_bLoaded = TRUE;
    m_dwAutoSave = minutes;
    return TRUE;
}

// The kind becomes part of the value name: kind 2 reads "DefDirectory2". A missing, overlong or
// empty text gives the user folder instead.
void BGB_CSys_UserSet::GetDefDirectory(CString* out, int kind)
{
    if (!out) return;
    char name[32];
    _snprintf(name, sizeof(name), "DefDirectory%d", kind);
    name[sizeof(name) - 1] = 0;
    char text[MAX_PATH];
    if (ReadGeneral(name, text, sizeof(text)) && text[0]) {
        *out = text;
        // The folder text ends with "\" (a trail byte 0x5C is no separator).
        size_t n = strlen(text);
        // Steps back one whole character in code page 932. For a name ending in a double-byte
        // character, last points to its lead byte at n - 2, so a 0x5C in the trail byte does not
        // pass for a separator and "\" is added.
        const char* last = CharPrevExA(932, text, text + n, 0);
        if (!(last == text + n - 1 && text[n - 1] == '\\')) *out += "\\";
    } else {
        *out = BGB_sCSys.GetDir_User();
    }
}

BOOL BGB_CSys_UserSet::LoadWndPlacement(BGB_WndPlacement* placement)
{
    if (!placement) return FALSE;
    // Cleared before any check, so each failure below leaves all fields zero.
    memset(placement, 0, sizeof(*placement));
    char text[96];
    if (!ReadGeneral("MainWindowPlacement", text, sizeof(text))) return FALSE;
    long v[5];
    char tail = 0;
    // The extra %c catches anything after the fifth number: "0,10,20,800,600" gives 5, the same
    // text with a trailing blank gives 6, and a short list gives less than 5.
    if (sscanf(text, "%ld,%ld,%ld,%ld,%ld%c", &v[0], &v[1], &v[2], &v[3], &v[4], &tail) != 5) return FALSE;
    // Left and top may be negative, as on a monitor to the left of the main one; width and height
    // may not.
    if ((v[0] != 0 && v[0] != 1) || v[3] < 0 || v[4] < 0) return FALSE;
    placement->bMaximized = (DWORD)v[0];
    placement->left = (DWORD)v[1];
    placement->top = (DWORD)v[2];
    placement->width = (DWORD)v[3];
    placement->height = (DWORD)v[4];
    return TRUE;
}

BOOL BGB_CSys_UserSet::SaveWndPlacement(const BGB_WndPlacement& placement)
{
    char path[MAX_PATH * 2];
    int n = _snprintf(path, sizeof(path), "%s\\General", BGB_sCSys.m_szRegRoot);
    if (n < 0 || n >= (int)sizeof(path)) return FALSE;
    char text[96];
    // Any non-zero bMaximized is written as 1, because LoadWndPlacement takes just 0 or 1. Left
    // and top go out signed, so a stored -8 comes back as -8.
    _snprintf(text, sizeof(text), "%lu,%ld,%ld,%lu,%lu", (unsigned long)(placement.bMaximized ? 1 : 0),
              (long)placement.left, (long)placement.top, (unsigned long)placement.width,
              (unsigned long)placement.height);
    text[sizeof(text) - 1] = 0;
    HKEY key;
    // Creates the "General" key when it does not exist yet and opens it otherwise.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    // The length includes the terminator; ReadGeneral refuses a text stored without it.
    LONG r = RegSetValueExA(key, "MainWindowPlacement", 0, REG_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1);
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}
