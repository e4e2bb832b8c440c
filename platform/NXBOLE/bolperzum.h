// The objects the OLE library keeps per drawing (private to NXBOLE): one
// made on the first demand for the drawing, kept with the drawing it was
// made for, so that a drawing id given out again names another drawing,
// whose object is new; a drawing id that names no drawing has none.
#pragma once
#include <windows.h>
#include <map>
#include <memory>
#include "NXBCOMMN/BGB_CSys.h"

template <class T>
T* bolPerZum(WORD zid)
{
    struct Entry {
        const BGB_CZum* zum;
        std::unique_ptr<T> obj;
    };
    static std::map<WORD, Entry> s_map;
    const BGB_CZum* zum = zid ? bgbZidToPtr(zid) : nullptr;
    auto it = s_map.find(zid);
    if (!zum) {
        if (it != s_map.end()) s_map.erase(it);
        return nullptr;
    }
    if (it != s_map.end() && it->second.zum == zum) return it->second.obj.get();
    Entry& e = s_map[zid];
    e.zum = zum;
    e.obj.reset(new T(zid));
    return e.obj.get();
}
