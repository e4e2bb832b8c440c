// B_UID: the 16-byte id of the base libraries' objects (sheet groups and
// others). The empty id is all zero.
#pragma once
#include <windows.h>
#include <cstring>

struct B_UID {
    DWORD d[4] = {0, 0, 0, 0};
    bool IsEmpty() const { return !(d[0] | d[1] | d[2] | d[3]); }
    void Clear() { d[0] = d[1] = d[2] = d[3] = 0; }
    bool operator==(const B_UID& o) const { return std::memcmp(d, o.d, sizeof d) == 0; }
    bool operator!=(const B_UID& o) const { return !(*this == o); }
};
static_assert(sizeof(B_UID) == 16, "a B_UID is 16 bytes");
