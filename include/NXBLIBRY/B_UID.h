// B_UID: the id of the base libraries' sheets and sheet groups. The empty
// id is all zero.
#pragma once
#include <windows.h>

struct B_UID {
    DWORD dw[2] = {0, 0};
    bool IsEmpty() const { return !(dw[0] | dw[1]); }
    void Clear() { dw[0] = dw[1] = 0; }
    bool operator==(const B_UID& o) const { return dw[0] == o.dw[0] && dw[1] == o.dw[1]; }
    bool operator!=(const B_UID& o) const { return !(*this == o); }
};
static_assert(sizeof(B_UID) == 8, "a B_UID is 8 bytes");
