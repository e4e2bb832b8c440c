// The tracker control of a drawing (see BOL_CTrackerCtrl.h).
#include "NXBOLE/BOL_CTrackerCtrl.h"
#include <map>
#include <memory>
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSys.h"

namespace {

// The trackers by drawing id, with the drawing they were made for.
struct Entry {
    const BGB_CZum* zum;
    std::unique_ptr<BOL_CTrackerCtrl> tracker;
};
std::map<WORD, Entry>& Trackers()
{
    static std::map<WORD, Entry> s_map;
    return s_map;
}

}  // namespace

void BOL_CTrackerCtrl::SetUpdateArea(BWD_CWnd*) { ltraceCall("BOL_CTrackerCtrl::SetUpdateArea", "%u", m_wZid); }
void BOL_CTrackerCtrl::Draw(BWD_CWnd*) { ltraceCall("BOL_CTrackerCtrl::Draw", "%u", m_wZid); }

BOOL BOL_CTrackerCtrl::SetCursor(BWD_CWnd*, UINT nHitTest)
{
    ltraceCall("BOL_CTrackerCtrl::SetCursor", "%u,%u", m_wZid, nHitTest);
    return FALSE;
}

BOOL BOL_CTrackerCtrl::IsSelect(const void*) const { return FALSE; }

void BOL_CTrackerCtrl::NotifyDestroyWindow(WORD wid)
{
    ltraceCall("BOL_CTrackerCtrl::NotifyDestroyWindow", "%u,%u", m_wZid, wid);
}

BOL_CTrackerCtrl* boleGetCTrackerCtrl(WORD zid)
{
    auto& map = Trackers();
    const BGB_CZum* zum = zid ? bgbZidToPtr(zid) : nullptr;
    auto it = map.find(zid);
    if (!zum) {
        if (it != map.end()) map.erase(it);
        return nullptr;
    }
    if (it != map.end() && it->second.zum == zum) return it->second.tracker.get();
    Entry& e = map[zid];
    e.zum = zum;
    e.tracker.reset(new BOL_CTrackerCtrl(zid));
    return e.tracker.get();
}
