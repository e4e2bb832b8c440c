// Code page 932 byte rules for every module of the tree: the one test of
// a lead byte (the first byte of a double-byte character), and the length
// of the character at a position. The lead bytes are those of the
// system's code page 932 table: 0x81-0x9F and 0xE0-0xFC.
#pragma once
#include <stddef.h>

inline bool Cp932IsLead(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

inline bool Cp932IsLead(char c)
{
    return Cp932IsLead(static_cast<unsigned char>(c));
}

// Bytes of the character at p in a zero-terminated text: 2 for a lead
// byte with a byte after it, 1 otherwise (a lead byte before the ending
// zero counts 1).
inline size_t Cp932CharLen(const char* p)
{
    return Cp932IsLead(p[0]) && p[1] != 0 ? 2 : 1;
}

// Bytes of the character at s[i] in a text of len bytes (i < len): 2 for a
// lead byte with a byte after it inside the text, 1 otherwise.
inline size_t Cp932CharLen(const char* s, size_t i, size_t len)
{
    return Cp932IsLead(s[i]) && len - i >= 2 ? 2 : 1;
}

// Bytes of the text at s that fit in n bytes and end where a character
// ends: up to its ending zero or n bytes, less a lead byte whose second
// byte would not fit (or is the ending zero).
inline size_t Cp932FitLen(const char* s, size_t n)
{
    size_t len = 0;
    while (len < n && s[len]) {
        if (Cp932IsLead(s[len])) {
            if (len + 1 >= n || !s[len + 1]) break;
            len += 2;
        } else {
            ++len;
        }
    }
    return len;
}
