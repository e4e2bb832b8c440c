// The library's own notification registry: one list of procedures for
// each of the four equipment notification ids of the build, in three
// tables by id range.
#include "AGB/AGB_CSys.h"
#include "BRENORST/ltrace.h"
#include "bliCAEAR.h"

typedef B_NotifyProc AGB_NOTIFYPROC;

namespace {

struct NotifyTable {
    DWORD base;
    int count;
    B_CAEAR<AGB_NOTIFYPROC> lists[2];
};

NotifyTable s_tables[3] = {
    {EQ_NOTIFY_BASE, 2, {}},
    {EQ_NOTIFY_BASE + 0x3E8, 1, {}},
    {EQ_NOTIFY_BASE + 0x7D0, 1, {}},
};

B_CAEAR<AGB_NOTIFYPROC>* ListOf(DWORD id)
{
    if (id < EQ_NOTIFY_BASE)
        return nullptr;
    NotifyTable& t = id < EQ_NOTIFY_BASE + 0x3E8 ? s_tables[0]
                     : id < EQ_NOTIFY_BASE + 0x7D0 ? s_tables[1]
                                                   : s_tables[2];
    DWORD i = id - t.base;
    return i < (DWORD)t.count ? &t.lists[i] : nullptr;
}

} // namespace

int agbNotifyReg(AGB_NOTIFYPROC proc, DWORD id)
{
    B_CAEAR<AGB_NOTIFYPROC>* list = ListOf(id);
    if (!list || !proc)
        return 0;
    // work on a copy; the table keeps its old list when the change fails
    B_CAEAR<AGB_NOTIFYPROC> copy(*list);
    if (!copy.Create(1, 1) || !copy.Add(&proc)) {
        ltraceCall("agbDebugError", "agbNotifyReg 0x%lX %lu", (unsigned long)id, GetLastError());
        return 0;
    }
    *list = copy;
    return 1;
}

void agbMsgNotify(DWORD id, WORD w1, WORD w2)
{
    B_CAEAR<AGB_NOTIFYPROC>* list = ListOf(id);
    if (!list)
        return;
    // a procedure may register another one while it runs
    B_CAEAR<AGB_NOTIFYPROC> calls(*list);
    for (UINT i = 0; i < calls.GetSize(); ++i)
        (*calls.GetAt(i))(id, w1, w2);
}
