// Standard file head and path splitting.
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include "BRENORST/ltrace.h"
#include "cp932.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/bfile.h"
#include "NXBCOMMN/BGB_CZum.h"

namespace {

// Handles the standard head at the start of files, splits paths, and makes and expires dated
// backup copies. bfileSetHead fills a head, bfileGetStdHeader reads one without judging it, and
// the two bfileCheckHead forms do the judging. Backups go to a folder below the work directory,
// and the expiry deletes from the same folder. The product word, version, work directory and
// backup term come from BGB_sCSys.
bool MagicIs(const char* magic, const char* word)
{
    // Padding with zeros to 8 bytes makes a magic that merely begins with the word fail. The word
    // must not exceed 8 characters.
    char w[8] = {0};
    memcpy(w, word, strlen(word));
    return memcmp(magic, w, 8) == 0;
}

// Copies one path part and terminates it; a null dst is skipped, so callers can leave out parts
// they do not need.
void CopyPart(char* dst, size_t size, const char* from, size_t len)
{
    if (!dst)
        return;
    if (len + 1 > size) {
        // Cut to the buffer without splitting a double-byte character.
        size_t keep = 0;
        for (size_t i = 0; i < len;) {
            size_t w = Cp932CharLen(from, i, len);
            // With size 4 and two double-byte characters, the second fails as 2 + 2 + 1 is over 4,
            // and only the first is kept.
            if (i + w + 1 > size) break;
            i += w;
            keep = i;
        }
        len = keep;
    }
    memcpy(dst, from, len);
    dst[len] = 0;
}

}  // namespace

void bfileSetHead(tagBFL_StdHead* head, WORD kind, BYTE flag)
{
    if (!head)
        return;
    // Also clears padding bytes, which would otherwise hold stray memory.
    memset((void*)head, 0, sizeof(*head));
    memcpy(head->szMagic, BGB_sCSys.m_szProductWord, sizeof(head->szMagic));
    head->wKind = kind;
    head->byFlag = flag;
    head->version = BGB_sCSys.m_version;
    ltraceCall("bfileSetHead", "%u,%u", kind, flag);
}

BOOL bfileCheckHead(const tagBFL_StdHead* head, WORD kind)
{
    if (!head)
        return FALSE;
    if (!MagicIs(head->szMagic, BFL_MAGIC_QUON) && !MagicIs(head->szMagic, BFL_MAGIC_CADVELK))
        return FALSE;
    if (head->wKind != kind)
        return FALSE;
    // The add-on text must end inside its field.
    if (memchr(head->version.m_szText, 0, sizeof(head->version.m_szText)) == nullptr)
        return FALSE;
    return TRUE;
}

// Adds version limits to the plain check. The head's version must be equal for mode 1, not lower
// for mode 2, not above in adjusted build for mode 3, and not lower by adjusted comparison for
// mode 4; mode 0 sets no limit and other values fail. Without version, mode is ignored. version2
// is an inclusive upper limit in each accepted mode.
BOOL bfileCheckHead(const tagBFL_StdHead* head, WORD kind, int mode, const BCM_CVersion* version,
                    const BCM_CVersion* version2, int flag)
{
    (void)flag;
    if (!bfileCheckHead(head, kind))
        return FALSE;
    const BCM_CVersion& h = head->version;
    if (version) {
        switch (mode) {
        case 0:
            break;
        case 1:
            if (!(h == *version)) return FALSE;
            break;
        case 2:
            if (h < *version) return FALSE;
            break;
        case 3:
            if (h.GetAdjustedBuild() > version->GetAdjustedBuild()) return FALSE;
            break;
        case 4:
            if (bcmCompareAdjusted(h, *version) < 0) return FALSE;
            break;
        default:
            return FALSE;
        }
    }
    if (version2 && h > *version2)
        return FALSE;
    return TRUE;
}

// Reads the raw head; checking it is left to bfileCheckHead. A file shorter than the head counts
// as a failure, and after a failure the head is all zeros rather than half filled.
BOOL bfileGetStdHeader(const char* path, tagBFL_StdHead* head)
{
    if (!head)
        return FALSE;
    memset((void*)head, 0, sizeof(*head));
    if (!path)
        return FALSE;
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD got = 0;
    BOOL ok = ReadFile(h, head, sizeof(*head), &got, nullptr) && got == sizeof(*head);
    CloseHandle(h);
    if (!ok)
        memset((void*)head, 0, sizeof(*head));
    return ok;
}

// Splits a path into drive with colon, folder with its last separator, name, and extension with
// its point. C:\a.b\x gives C:, \a.b\, x and no extension, because a separator cancels the points
// before it. Output pointers may be null; the others need buffers of the _MAX_ sizes.
void bfileSplitPath(const char* path, char* drive, char* dir, char* name, char* ext)
{
    if (drive) *drive = 0;
    if (dir) *dir = 0;
    if (name) *name = 0;
    if (ext) *ext = 0;
    if (!path)
        return;
    size_t len = strlen(path);
    size_t pos = 0;
    if (len >= 2 && path[1] == ':' && !Cp932IsLead(path[0])) {
        CopyPart(drive, _MAX_DRIVE, path, 2);
        pos = 2;
    }
    // Last separator and last point after it, whole characters only.
    long lastSep = -1, lastDot = -1;
    for (size_t i = pos; i < len; ++i) {
        unsigned char c = (unsigned char)path[i];
        // Steps over the second byte, which can equal a backslash in code page 932 and would pass
        // for a separator.
        if (Cp932CharLen(path, i, len) == 2) { ++i; continue; }
        if (c == '\\' || c == '/') { lastSep = (long)i; lastDot = -1; }
        else if (c == '.') lastDot = (long)i;
    }
    size_t nameStart = pos;
    if (lastSep >= 0) {
        CopyPart(dir, _MAX_DIR, path + pos, (size_t)lastSep + 1 - pos);
        nameStart = (size_t)lastSep + 1;
    }
    size_t nameEnd = lastDot >= 0 ? (size_t)lastDot : len;
    CopyPart(name, _MAX_FNAME, path + nameStart, nameEnd - nameStart);
    if (lastDot >= 0)
        CopyPart(ext, _MAX_EXT, path + lastDot, len - (size_t)lastDot);
}

// Deletes the files matching pattern that were last written at least the given number of days ago,
// and returns how many went. With days 0 age does not matter. folder must end with a separator,
// since the names are simply joined to it.
int bfileTmpFileElimination(const char* folder, const char* pattern, WORD days)
{
    ltraceCall("bfileTmpFileElimination", "%s,%s,%u", folder ? folder : "", pattern ? pattern : "", days);
    if (!folder || !*folder || !pattern || !*pattern)
        return 0;
    char mask[MAX_PATH];
    int n = _snprintf(mask, sizeof(mask), "%s%s", folder, pattern);
    if (n < 0 || n >= (int)sizeof(mask))
        return 0;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // File times count steps of 100 nanoseconds, so one day is 864000000000 steps.
    ULONGLONG limit = ((ULONGLONG)now.dwHighDateTime << 32 | now.dwLowDateTime) -
                      (ULONGLONG)days * 24ULL * 3600ULL * 10000000ULL;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(mask, &fd);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    int removed = 0;
    do {
        // In a do-while loop, continue still runs the FindNextFileA condition, so skipping moves
        // on to the next entry.
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        ULONGLONG t = (ULONGLONG)fd.ftLastWriteTime.dwHighDateTime << 32 | fd.ftLastWriteTime.dwLowDateTime;
        if (days && t > limit)
            continue;
        char path[MAX_PATH];
        n = _snprintf(path, sizeof(path), "%s%s", folder, fd.cFileName);
        if (n < 0 || n >= (int)sizeof(path))
            continue;
        if (DeleteFileA(path))
            ++removed;
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return removed;
}

BOOL bfileGetZumenBackupDir(char* out, DWORD size)
{
    if (!out || !size) return FALSE;
    out[0] = 0;
    const char* work = BGB_sCSys.GetDir_Work();
    if (!work || !*work) return FALSE;
    int n = _snprintf(out, size, "%sBackup\\", work);
    if (n < 0 || (DWORD)n >= size) {
        out[0] = 0;
        return FALSE;
    }
    return TRUE;
}

// Copies the file behind zid into the backup folder, adding the local date and time to its name.
// If that name is taken, as after two backups within one second, the numbers 1 to 99 are tried as
// a further suffix.
BOOL bfileZumenBackup(WORD zid)
{
    ltraceCall("bfileZumenBackup", "%u", zid);
    BGB_CZum* zum = bgbZidToPtr(zid);
    if (!zum || !zum->GetPath()[0]) return FALSE;
    char dir[MAX_PATH];
    if (!bfileGetZumenBackupDir(dir, sizeof dir)) return FALSE;
    // The result is not needed: an existing folder is fine, and if the folder cannot be made the
    // copy below fails.
    CreateDirectoryA(dir, nullptr);
    char name[_MAX_FNAME] = "", ext[_MAX_EXT] = "";
    bfileSplitPath(zum->GetPath(), nullptr, nullptr, name, ext);
    if (!name[0]) return FALSE;
    SYSTEMTIME st;
    GetLocalTime(&st);
    char stamp[32];
    _snprintf(stamp, sizeof stamp, "%04u%02u%02u_%02u%02u%02u", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
              st.wSecond);
    stamp[sizeof stamp - 1] = 0;
    for (int i = 0; i < 100; ++i) {
        char target[MAX_PATH];
        int n = i ? _snprintf(target, sizeof target, "%s%s_%s_%d%s", dir, name, stamp, i, ext)
                  : _snprintf(target, sizeof target, "%s%s_%s%s", dir, name, stamp, ext);
        if (n < 0 || n >= (int)sizeof target) return FALSE;
        // TRUE makes CopyFileA fail instead of overwriting, which moves the loop on to the next
        // number.
        if (CopyFileA(zum->GetPath(), target, TRUE)) {
            // the copy is as old as the backup, not as its source
            HANDLE h = CreateFileA(target, FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            if (h != INVALID_HANDLE_VALUE) {
                FILETIME now;
                GetSystemTimeAsFileTime(&now);
                // CopyFileA carries over the last write time, and bfileTmpFileElimination goes by
                // it; the backup of a file long unchanged would otherwise expire at the next
                // cleanup.
                SetFileTime(h, nullptr, nullptr, &now);
                CloseHandle(h);
            }
            return TRUE;
        }
        // Other errors, such as a full disk, would only repeat with the next number.
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return FALSE;
    }
    return FALSE;
}

// Deletes the backups that have reached the term in the user settings, counted in days, and
// returns their number. A term of 0 turns the age test off.
int bfileZumenBackupTermOfValidity()
{
    ltraceCall("bfileZumenBackupTermOfValidity");
    char dir[MAX_PATH];
    if (!bfileGetZumenBackupDir(dir, sizeof dir)) return 0;
    return bfileTmpFileElimination(dir, "*", BGB_sCSys.m_userSet.GetZumenBackupTerm());
}
