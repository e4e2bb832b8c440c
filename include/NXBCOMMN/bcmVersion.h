// Version record of the base libraries and the adjusted build.
//
// BCM_CVersion is 48 bytes, the form in which it is stored inside every
// standard file head (from byte 16): four unsigned 32-bit numbers (major,
// minor, sub, build) and a 32-byte add-on text, NUL-terminated.
// Comparisons use the four numbers in that order (the add-on text takes no
// part in them, == included).
//
// Adjusted build: wherever a build number is compared against a limit, a
// build from 8000 to 8999 counts 6000 less (8026 -> 2026); every other
// build counts as it is. bcmAdjustedBuild is the one helper for this rule;
// BCM_CVersion::GetAdjustedBuild applies it to the record's own build, and
// bcmCompareAdjusted compares two versions by major, minor, sub and then
// their adjusted builds (every "at most", "earlier than" or "not newer
// than" a version of the equipment files is this comparison).
#pragma once
#include <windows.h>
#include <string.h>
#include "bapi.h"
#include "cp932.h"

inline DWORD bcmAdjustedBuild(DWORD build)
{
    return (build >= 8000 && build <= 8999) ? build - 6000 : build;
}

class BCM_CVersion {
public:
    enum { TEXT_SIZE = 32 };

    BCM_CVersion() { SetVersion(0, 0, 0, 0, nullptr); }
    BCM_CVersion(DWORD major, DWORD minor, DWORD sub, DWORD build, const char* text = nullptr)
    {
        SetVersion(major, minor, sub, build, text);
    }
    BCM_CVersion(const BCM_CVersion& o) = default;
    BCM_CVersion& operator=(const BCM_CVersion& o) = default;

    // The text is cut to 31 bytes (never in the middle of a double-byte
    // character) and always ends with NUL.
    void SetVersion(DWORD major, DWORD minor, DWORD sub, DWORD build, const char* text = nullptr)
    {
        m_dwMajor = major;
        m_dwMinor = minor;
        m_dwSub = sub;
        m_dwBuild = build;
        SetText(text);
    }
    void SetText(const char* text)
    {
        memset(m_szText, 0, sizeof(m_szText));
        if (!text)
            return;
        int n = 0;
        while (text[n]) {
            int w = (int)Cp932CharLen(text + n);
            if (n + w > TEXT_SIZE - 1)
                break;
            n += w;
        }
        memcpy(m_szText, text, n);
    }

    DWORD GetMajor() const { return m_dwMajor; }
    DWORD GetMinor() const { return m_dwMinor; }
    DWORD GetSub() const { return m_dwSub; }
    DWORD GetBuild() const { return m_dwBuild; }
    DWORD GetAdjustedBuild() const { return bcmAdjustedBuild(m_dwBuild); }
    const char* GetText() const { return m_szText; }

    // <0, 0, >0 by major, minor, sub and build.
    int Compare(const BCM_CVersion& o) const
    {
        const DWORD a[4] = {m_dwMajor, m_dwMinor, m_dwSub, m_dwBuild};
        const DWORD b[4] = {o.m_dwMajor, o.m_dwMinor, o.m_dwSub, o.m_dwBuild};
        for (int i = 0; i < 4; ++i)
            if (a[i] != b[i])
                return a[i] < b[i] ? -1 : 1;
        return 0;
    }
    bool operator==(const BCM_CVersion& o) const { return Compare(o) == 0; }
    bool operator!=(const BCM_CVersion& o) const { return Compare(o) != 0; }
    bool operator<(const BCM_CVersion& o) const { return Compare(o) < 0; }
    bool operator<=(const BCM_CVersion& o) const { return Compare(o) <= 0; }
    bool operator>(const BCM_CVersion& o) const { return Compare(o) > 0; }
    bool operator>=(const BCM_CVersion& o) const { return Compare(o) >= 0; }

    DWORD m_dwMajor;
    DWORD m_dwMinor;
    DWORD m_dwSub;
    DWORD m_dwBuild;
    char m_szText[TEXT_SIZE];
};
static_assert(sizeof(BCM_CVersion) == 48, "BCM_CVersion is 48 bytes");

// <0, 0, >0 by major, minor, sub and the adjusted builds.
inline int bcmCompareAdjusted(const BCM_CVersion& a, const BCM_CVersion& b)
{
    return BCM_CVersion(a.m_dwMajor, a.m_dwMinor, a.m_dwSub, a.GetAdjustedBuild())
        .Compare(BCM_CVersion(b.m_dwMajor, b.m_dwMinor, b.m_dwSub, b.GetAdjustedBuild()));
}
