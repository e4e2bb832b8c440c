// The OLE container of a drawing (see BOL_CCntr.h).
#include "NXBOLE/BOL_CCntr.h"
#include <map>
#include <memory>
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSys.h"

namespace {

// The containers by drawing id, with the drawing they were made for: a
// drawing id given out again names another drawing, whose container is new.
struct Entry {
    const BGB_CZum* zum;
    std::unique_ptr<BOL_CCntr> cntr;
};
std::map<WORD, Entry>& Containers()
{
    static std::map<WORD, Entry> s_map;
    return s_map;
}

}  // namespace

BOL_CCntr::BOL_CCntr(WORD zid) : m_wZid(zid), m_bOpenVerb(FALSE), m_bMaxCancelled(FALSE) {}
BOL_CCntr::~BOL_CCntr() = default;

BOOL BOL_CCntr::CancelMaximize(HWND hFrame)
{
    ltraceCall("BOL_CCntr::CancelMaximize", "%u", m_wZid);
    if (!hFrame || !::IsWindow(hFrame) || !::IsZoomed(hFrame)) return FALSE;
    HWND hClient = ::GetParent(hFrame);
    if (hClient) ::SendMessageA(hClient, WM_MDIRESTORE, (WPARAM)hFrame, 0);
    m_bMaxCancelled = TRUE;
    return TRUE;
}

BOOL BOL_CCntr::ReliveMaximize(HWND hFrame)
{
    ltraceCall("BOL_CCntr::ReliveMaximize", "%u", m_wZid);
    if (!m_bMaxCancelled) return FALSE;
    m_bMaxCancelled = FALSE;
    if (!hFrame || !::IsWindow(hFrame)) return FALSE;
    HWND hClient = ::GetParent(hFrame);
    if (hClient) ::SendMessageA(hClient, WM_MDIMAXIMIZE, (WPARAM)hFrame, 0);
    return TRUE;
}

BOL_CCntr* boleGetCCntr(WORD zid)
{
    auto& map = Containers();
    const BGB_CZum* zum = zid ? bgbZidToPtr(zid) : nullptr;
    auto it = map.find(zid);
    if (!zum) {
        if (it != map.end()) map.erase(it);
        return nullptr;
    }
    if (it != map.end() && it->second.zum == zum) return it->second.cntr.get();
    Entry& e = map[zid];
    e.zum = zum;
    e.cntr.reset(new BOL_CCntr(zid));
    return e.cntr.get();
}

void BOL_CCntr::SetNativeArea(HWND hWnd)
{
    ltraceCall("BOL_CCntr::SetNativeArea", "%u", m_wZid);
    RECT rc = {0, 0, 0, 0};
    if (hWnd && ::GetClientRect(hWnd, &rc)) m_rcNative = rc;
}
