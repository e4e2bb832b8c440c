// The selection object's figure-type names (see BGB_CSel.h).
#include <windows.h>
#include <map>
#include <mutex>
#include <string>
#include "NXBCOMMN/BGB_CSel.h"

struct BGB_CSel::Names {
    mutable std::mutex lock;
    std::map<WORD, std::string> names;
};

BGB_CSel BGB_sCSel;

BGB_CSel::BGB_CSel() : m_pNames(new Names) {}
BGB_CSel::~BGB_CSel() { delete m_pNames; }

BOOL BGB_CSel::SetFigName(const char* name, WORD type, int flag)
{
    if (flag != 0) return FALSE;
    std::lock_guard<std::mutex> g(m_pNames->lock);
    if (!name) {
        m_pNames->names.erase(type);
        return TRUE;
    }
    // Keep whole characters only.
    size_t keep = 0;
    for (size_t i = 0; name[i];) {
        size_t w = IsDBCSLeadByteEx(932, (BYTE)name[i]) && name[i + 1] ? 2 : 1;
        if (i + w > BGB_SEL_NAME_MAX - 1) break;
        i += w;
        keep = i;
    }
    m_pNames->names[type] = std::string(name, keep);
    return TRUE;
}

const char* BGB_CSel::GetFigName(WORD type) const
{
    std::lock_guard<std::mutex> g(m_pNames->lock);
    auto it = m_pNames->names.find(type);
    return it == m_pNames->names.end() ? "" : it->second.c_str();
}

void BGB_CSel::ClearFigNames()
{
    std::lock_guard<std::mutex> g(m_pNames->lock);
    m_pNames->names.clear();
}
