// Registry of the attribute describers.
#include "NXBCOMMN/BCM_CDebugFigAttr.h"
#include <algorithm>

namespace {
// Keeps a list of the live describer objects and lets them turn an attribute record into text
// lines. Constructors append, destructors remove, and the collecting function asks the describers
// in order of registration. The vector is created at first use, so describers that are global
// objects can register whatever the order of static initialization.
std::vector<BCM_CDebugFigAttr*>& Registry()
{
    static std::vector<BCM_CDebugFigAttr*> v;
    return v;
}
}  // namespace

BCM_CDebugFigAttr::BCM_CDebugFigAttr() { Registry().push_back(this); }

BCM_CDebugFigAttr::~BCM_CDebugFigAttr()
{
    std::vector<BCM_CDebugFigAttr*>& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

std::vector<BCM_CDebugFigAttr*> bcmDebugFigAttrList() { return Registry(); }

std::vector<CString> bcmDebugFigAttr(const BYTE* record, const tagBFG_AttrInf& info, DWORD kind)
{
    std::vector<CString> out;
    if (!record) return out;
    std::vector<CString> lines(BCM_DEBUG_MAXLINES);
    for (BCM_CDebugFigAttr* d : Registry()) {
        // The describers share this buffer; a line that one of them leaves unset would otherwise
        // show its predecessor's text.
        for (CString& l : lines) l.Empty();
        int n = d->Describe(record, info, kind, 0, lines.data());
        // Keeps a negative or too large count from indexing outside the buffer.
        n = std::min(std::max(n, 0), (int)BCM_DEBUG_MAXLINES);
        for (int i = 0; i < n; ++i) out.push_back(lines[i]);
    }
    return out;
}
