// Character helpers of the string class's sources (private to the
// framework): every scan walks whole code page 932 characters.
#pragma once
#include <string.h>
#include "cp932.h"

namespace afxstr {

// Bytes of the character at p (1 or 2; a lead byte before the ending zero
// counts 1).
inline int charLen(const char* p)
{
    return static_cast<int>(Cp932CharLen(p));
}

// TRUE when the n-byte character at p is one of the characters of set.
inline bool inSet(const char* p, int n, const char* set)
{
    if (!set) return false;
    for (const char* q = set; *q; q += charLen(q))
        if (charLen(q) == n && memcmp(p, q, n) == 0) return true;
    return false;
}

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace afxstr
