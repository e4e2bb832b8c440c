// One object of a base library per drawing (the OLE container, the
// tracker control, the raster control): made on the first request for the
// drawing, kept with the drawing it was made for (its serial number), and
// forgotten once that drawing is gone (a drawing id given out again names
// another drawing, whose object is new). T is constructed from the drawing
// id. Each library that instantiates it keeps its own objects.
#pragma once
#include <windows.h>
#include <map>
#include <memory>
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CZum.h"

template <class T>
T* bgbPerZum(WORD zid)
{
    struct Entry {
        DWORD serial;
        std::unique_ptr<T> obj;
    };
    static std::map<WORD, Entry> s_map;
    const BGB_CZum* zum = zid ? bgbZidToPtr(zid) : nullptr;
    auto it = s_map.find(zid);
    if (!zum) {
        if (it != s_map.end()) s_map.erase(it);
        return nullptr;
    }
    if (it != s_map.end() && it->second.serial == zum->GetSerial()) return it->second.obj.get();
    Entry& e = s_map[zid];
    e.serial = zum->GetSerial();
    e.obj.reset(new T(zid));
    return e.obj.get();
}
