// Notifications, the priority lock and the clearing of registered
// procedures.
#include <windows.h>
#include <atomic>
#include <vector>
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/bgbNotify.h"
#include "bgbmodule.h"

namespace {

struct NotifyEntry {
    BGB_NOTIFYPROC proc;
    DWORD id;
    bool removed;
};
std::vector<NotifyEntry> s_notify;
int s_nLock = 0;
int s_nRunning = 0;     // nesting of bgbMsgNotify (entries are compacted only at 0)
// taken on the user-interface thread, given back there or by a worker of
// the base OLE library
std::atomic<bool> s_bPriority{false};

// Drops marked entries. While bgbMsgNotify runs it must not, since that loop goes by index and
// shifted entries would make it skip a live one.
void Compact()
{
    if (s_nRunning)
        return;
    std::vector<NotifyEntry> keep;
    for (auto& e : s_notify)
        if (!e.removed)
            keep.push_back(e);
    s_notify.swap(keep);
}

}  // namespace

BOOL bgbNotifyReg(BGB_NOTIFYPROC proc, DWORD id)
{
    if (!proc)
        return FALSE;
    // A live pair registered again succeeds without a second entry, so it is still called once per
    // notification.
    for (auto& e : s_notify)
        if (!e.removed && e.proc == proc && e.id == id)
            return TRUE;
    s_notify.push_back({proc, id, false});
    ltraceCall("bgbNotifyReg", "0x%lX", (unsigned long)id);
    return TRUE;
}

BOOL bgbNotifyUnReg(BGB_NOTIFYPROC proc, DWORD id)
{
    BOOL found = FALSE;
    for (auto& e : s_notify)
        if (!e.removed && e.proc == proc && e.id == id) {
            // Only marked, so a procedure may unregister itself or another from inside a
            // notification; the running loop sees the mark and passes it over.
            e.removed = true;
            found = TRUE;
        }
    Compact();
    return found;
}

void bgbMsgNotify(DWORD id, WORD w1, WORD w2)
{
    ltraceCall("bgbMsgNotify", "0x%lX,%u,%u", (unsigned long)id, w1, w2);
    if (s_nLock > 0)
        return;
    ++s_nRunning;
    struct Guard {
        // Runs also when a procedure throws, so the nesting count cannot stay raised and block
        // Compact for good.
        ~Guard() { --s_nRunning; Compact(); }
    } guard;
    // Procedures registered while this runs get the next notification.
    size_t n = s_notify.size();
    for (size_t i = 0; i < n && i < s_notify.size(); ++i) {
        // A copy, because the procedure may register another one and the growing vector would move
        // its entries.
        NotifyEntry e = s_notify[i];
        if (!e.removed && e.id == id)
            e.proc(id, w1, w2);
    }
}

void bgbMsgNotifyLock()
{
    // Locks nest: two locks need two unlocks. Notifications sent in between are dropped, not
    // queued.
    ++s_nLock;
}

void bgbMsgNotifyUnLock()
{
    if (s_nLock > 0)
        --s_nLock;
}

BOOL bgbIsMsgNotifyLocked() { return s_nLock > 0; }

BOOL bgbGetPriority(int flag)
{
    (void)flag;
    bool expected = false;
    // Tests and sets in one atomic step, so of two threads asking together one gets TRUE and the
    // other FALSE without waiting.
    return s_bPriority.compare_exchange_strong(expected, true) ? TRUE : FALSE;
}

void bgbReleasePriority()
{
    s_bPriority = false;
}

void bgbClearAllRegFuncs()
{
    for (auto& e : s_notify)
        e.removed = true;
    Compact();
    for (WORD k = 0; k < BGB_EQUIP_MAX; ++k)
        BGB_sCSys.ClearEquipProcs(k);
    s_nLock = 0;
    ltraceCall("bgbClearAllRegFuncs");
}

void bgbDeleteAplRegFuncs()
{
    for (auto& e : s_notify)
        if (bgbIsAplCode((const void*)e.proc))
            e.removed = true;
    Compact();
    for (WORD k = 0; k < BGB_EQUIP_MAX; ++k)
        if (k != 1)
            BGB_sCSys.ClearEquipProcs(k);
    ltraceCall("bgbDeleteAplRegFuncs");
}
