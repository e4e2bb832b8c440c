// The selection object's figure-type names (see BGB_CSel.h).
#include <windows.h>
#include <map>
#include <mutex>
#include <string>
#include <vector>
#include <algorithm>
#include "NXBCOMMN/BGB_CSel.h"
#include "cp932.h"

// The data behind BGB_CSel, guarded by one mutex. The mutex is not recursive, so a method holding
// it must not call another method that locks.
struct BGB_CSel::Names {
    mutable std::mutex lock;
    std::map<WORD, std::string> names;
    DWORD state = 0;
    std::vector<WORD> types[2];
    std::map<int, BOOL> taken;   // sets that a command holds
    std::map<WORD, std::vector<void*>> figs;
};

BGB_CSel BGB_sCSel;

BGB_CSel::BGB_CSel() : m_pNames(new Names) {}
BGB_CSel::~BGB_CSel() { delete m_pNames; }

BOOL BGB_CSel::SetFigName(const char* name, WORD type, int flag)
{
    if (flag != 0) return FALSE;
    std::lock_guard<std::mutex> g(m_pNames->lock);
    // A null name removes the entry, while an empty one is stored; GetFigName answers both with an
    // empty string.
    if (!name) {
        m_pNames->names.erase(type);
        return TRUE;
    }
    // Keep whole characters only.
    size_t keep = 0;
    for (size_t i = 0; name[i];) {
        size_t w = Cp932CharLen(name + i);
        // One byte is left for a terminator. Were the limit 32, 31 bytes could be kept: a
        // double-byte character starting at offset 30 would end at 32 and is dropped whole.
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

void BGB_CSel::SetState(DWORD state)
{
    std::lock_guard<std::mutex> g(m_pNames->lock);
    m_pNames->state = state;
}

DWORD BGB_CSel::GetState() const
{
    std::lock_guard<std::mutex> g(m_pNames->lock);
    return m_pNames->state;
}

BOOL BGB_CSel::HasStateFlag(DWORD mask) const
{
    std::lock_guard<std::mutex> g(m_pNames->lock);
    // Needs all bits of the mask: state 5 passes mask 4 but not mask 6. Mask 0 would match any
    // state, so it is refused.
    return mask != 0 && (m_pNames->state & mask) == mask;
}

BOOL BGB_CSel::SetFigTypes(int list, const WORD* types, int count)
{
    // A null pointer is accepted with count 0, which empties the list.
    if (list < 0 || list > 1 || count < 0 || (count > 0 && !types)) return FALSE;
    std::lock_guard<std::mutex> g(m_pNames->lock);
    m_pNames->types[list].assign(types, types + count);
    return TRUE;
}

BOOL BGB_CSel::HasFigType(int list, WORD type) const
{
    if (list < 0 || list > 1) return FALSE;
    std::lock_guard<std::mutex> g(m_pNames->lock);
    const std::vector<WORD>& v = m_pNames->types[list];
    return std::find(v.begin(), v.end(), type) != v.end();
}

void BGB_CSel::ClearSelection()
{
    std::lock_guard<std::mutex> g(m_pNames->lock);
    m_pNames->state = 0;
    m_pNames->types[0].clear();
    m_pNames->types[1].clear();
    // Figure names and the taken sets are left alone, so they outlive the selection.
    m_pNames->figs.clear();
}

BOOL BGB_CSel::IsSelSetFree(int set) const
{
    std::lock_guard<std::mutex> g(m_pNames->lock);
    // A set that was never marked counts as free, since only taken sets have an entry.
    return m_pNames->taken.count(set) == 0;
}

void BGB_CSel::SetSelSetFree(int set, BOOL bFree)
{
    std::lock_guard<std::mutex> g(m_pNames->lock);
    if (bFree)
        m_pNames->taken.erase(set);
    else
        m_pNames->taken[set] = TRUE;
}

void BGB_CSel::SetSelFigures(WORD zid, const std::vector<void*>& figs)
{
    std::lock_guard<std::mutex> g(m_pNames->lock);
    // An empty list removes the entry; GetSelFigures gives an empty vector either way.
    if (figs.empty())
        m_pNames->figs.erase(zid);
    else
        m_pNames->figs[zid] = figs;
}

std::vector<void*> BGB_CSel::GetSelFigures(WORD zid) const
{
    std::lock_guard<std::mutex> g(m_pNames->lock);
    auto it = m_pNames->figs.find(zid);
    return it == m_pNames->figs.end() ? std::vector<void*>() : it->second;
}

void* bselGetSelFigInit(WORD zid)
{
    // Works on a copy made under the lock, so a change to the selection meanwhile cannot disturb
    // it. The figures themselves are not copied, just their pointers.
    std::vector<void*> v = BGB_sCSel.GetSelFigures(zid);
    return v.empty() ? nullptr : v.front();
}
