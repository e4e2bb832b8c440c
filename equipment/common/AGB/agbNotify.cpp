// The library's own notification registry: one list of procedures for
// each of the four equipment notification ids of the build.
#include "AGB/AGB_CSys.h"
#include <vector>

typedef void (*AGB_NOTIFYPROC)(DWORD id, WORD, WORD);

EQCOMMN_API int agbNotifyReg(AGB_NOTIFYPROC proc, DWORD id);

namespace {
std::vector<AGB_NOTIFYPROC>* ListOf(DWORD id)
{
    static std::vector<AGB_NOTIFYPROC> lists[4];
    if (id == EQ_NOTIFY_BASE)
        return &lists[0];
    if (id == EQ_NOTIFY_BASE + 1)
        return &lists[1];
    if (id == EQ_NOTIFY_BASE + 0x3E8)
        return &lists[2];
    if (id == EQ_NOTIFY_BASE + 0x7D0)
        return &lists[3];
    return nullptr;
}
}

int agbNotifyReg(AGB_NOTIFYPROC proc, DWORD id)
{
    std::vector<AGB_NOTIFYPROC>* list = ListOf(id);
    if (!list || !proc)
        return 0;
    list->push_back(proc);
    return 1;
}

void agbMsgNotify(DWORD id, WORD w1, WORD w2)
{
    std::vector<AGB_NOTIFYPROC>* list = ListOf(id);
    if (!list)
        return;
    std::vector<AGB_NOTIFYPROC> copy = *list;
    for (AGB_NOTIFYPROC p : copy)
        p(id, w1, w2);
}
