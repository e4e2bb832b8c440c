// Version record of a Velk drawing.
//
// 48 bytes, the form in which it stands inside a Velk file head (from byte
// 16): Major, Minor, Sub and Build as unsigned 32-bit numbers and a 32-byte
// add-on text, NUL-terminated when shorter.
//
// The members are inline; the program compiles them and exports them
// (each member is marked for export in the program's build), so that the
// modules that reach back into it find them there.
//
// GetBuild answers the adjusted build (a build from 8000 to 8999 counts
// 6000 less, bcmAdjustedBuild); GetBuildReal answers Build as stored.
// GetAddInfo never reads beyond the 32 bytes of the text, also when a file
// filled them without an ending NUL, and drops a lead byte of code page
// 932 left without its trail byte at the end.
#pragma once
#include <windows.h>
#include <string.h>
#include "bapi.h"
#include "cp932.h"
#include "afx/afxstr.h"
#include "NXBCOMMN/bcmVersion.h"

#ifdef VQCONVERTER_BUILD
#  define BFL_VELKVERSION_API B_DLLEXPORT
#else
#  define BFL_VELKVERSION_API
#endif

class BFL_CVelkVersion {
public:
    enum { ADDINFO_SIZE = 32 };

    BFL_VELKVERSION_API BFL_CVelkVersion() : m_dwMajor(0), m_dwMinor(0), m_dwSub(0), m_dwBuild(0) { memset(m_szAddInfo, 0, sizeof m_szAddInfo); }
    BFL_VELKVERSION_API ~BFL_CVelkVersion() {}

    BFL_VELKVERSION_API void SetMajor(DWORD dw) { m_dwMajor = dw; }
    BFL_VELKVERSION_API void SetMinor(DWORD dw) { m_dwMinor = dw; }
    BFL_VELKVERSION_API void SetSub(DWORD dw) { m_dwSub = dw; }
    BFL_VELKVERSION_API void SetBuild(DWORD dw) { m_dwBuild = dw; }

    BFL_VELKVERSION_API DWORD GetMajor() const { return m_dwMajor; }
    BFL_VELKVERSION_API DWORD GetMinor() const { return m_dwMinor; }
    BFL_VELKVERSION_API DWORD GetSub() const { return m_dwSub; }
    BFL_VELKVERSION_API DWORD GetBuildReal() const { return m_dwBuild; }
    BFL_VELKVERSION_API DWORD GetBuild() const { return bcmAdjustedBuild(m_dwBuild); }

    BFL_VELKVERSION_API CString GetAddInfo() const
    {
        int n = 0;
        while (n < ADDINFO_SIZE && m_szAddInfo[n])
            ++n;
        // Walk by character so that a trail byte is never taken for a lead byte.
        int end = 0;
        while (end < n) {
            int w = Cp932IsLead(m_szAddInfo[end]) ? 2 : 1;
            if (end + w > n)
                break;
            end += w;
        }
        return CString(m_szAddInfo, end);
    }

    DWORD m_dwMajor;
    DWORD m_dwMinor;
    DWORD m_dwSub;
    DWORD m_dwBuild;
    char m_szAddInfo[ADDINFO_SIZE];
};
static_assert(sizeof(BFL_CVelkVersion) == 48, "BFL_CVelkVersion is 48 bytes");
