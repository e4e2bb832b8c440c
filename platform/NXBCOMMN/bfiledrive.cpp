// Drive-access test of a path.
#include <windows.h>
#include <string>
#include "NXBCOMMN/bfile.h"

namespace {

// Tests whether the drive or network share behind a path can be reached, without looking at the
// path's own file. A drive letter is judged by its drive type, a share by the attributes of its
// root folder, and a path with neither by the drive of the current directory.
bool IsSep(char c) { return c == '\\' || c == '/'; }

// The root of the path's network share ("\\server\share\"), or empty.
std::string ShareRoot(const char* p)
{
    if (!IsSep(p[0]) || !IsSep(p[1]))
        return std::string();
    std::string r = "\\\\";
    int parts = 0;
    for (const char* c = p + 2; *c && parts < 2; ++c) {
        // In code page 932 the second byte of a character can equal a backslash, so pairs are
        // copied whole before the separator test.
        if (IsDBCSLeadByteEx(932, (BYTE)*c) && c[1]) {
            r += c[0];
            r += c[1];
            ++c;
            continue;
        }
        if (IsSep(*c)) {
            if (r.back() != '\\')
                ++parts, r += '\\';
            continue;
        }
        r += *c;
    }
    // Counts a name that ends with the path itself: \\srv\share still reaches 2, while \\srv alone
    // stays at 1 and gives an empty result.
    if (r.back() != '\\')
        r += '\\', ++parts;
    return parts == 2 ? r : std::string();
}

} // namespace

BOOL bfileCheckDriveAccess(const char* path)
{
    if (!path || !*path)
        return FALSE;
    std::string root;
    if (((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) && path[1] == ':') {
        root = std::string(path, 2) + "\\";
    } else if (IsSep(path[0]) && IsSep(path[1])) {
        root = ShareRoot(path);
        if (root.empty())
            return FALSE;
        const DWORD attr = GetFileAttributesA(root.c_str());
        return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
    } else {
        char cur[MAX_PATH];
        const DWORD n = GetCurrentDirectoryA(MAX_PATH, cur);
        // A current directory on a network share has no drive letter to test.
        if (n < 2 || n >= MAX_PATH || cur[1] != ':')
            return FALSE;
        root = std::string(cur, 2) + "\\";
    }
    const UINT type = GetDriveTypeA(root.c_str());
    // The type is known even when a drive holds no medium, so TRUE does not promise that files can
    // be read.
    return type != DRIVE_UNKNOWN && type != DRIVE_NO_ROOT_DIR;
}
