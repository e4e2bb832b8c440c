// Texts of the drawing model (private to NXBCOMMN).
#pragma once
#include <windows.h>
#include <string>
#include "cp932.h"

// Cuts a code page 932 text to at most max bytes, never between the two
// bytes of a double-byte character.
inline void zumCutText(std::string& s, size_t max)
{
    if (s.size() <= max) return;
    size_t n = 0;
    while (n < s.size()) {
        size_t w = Cp932CharLen(s.data(), n, s.size());
        if (n + w > max) break;
        n += w;
    }
    s.resize(n);
}

// Copies a text into a fixed field of cap bytes (NUL included), cut as above.
inline void zumCopyField(char* dst, size_t cap, const char* src)
{
    std::string s = src ? src : "";
    zumCutText(s, cap - 1);
    memcpy(dst, s.c_str(), s.size() + 1);
}
