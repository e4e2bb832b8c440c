// Temporary display figures of the command library.
#include "NXBCMDLB/bclbDspTemp.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/BGB_CWin.h"
#include "BRENORST/ltrace.h"

namespace {

// Marks each window that GetNextWin hands out for this zid, starting from nullptr; InvalidateRect
// only queues the repaint. A zid of 0, or one without an object, does nothing.
void RepaintZum(WORD zid)
{
    BGB_CZum* pZum = zid ? bgbZidToPtr(zid) : nullptr;
    if (!pZum) return;
    for (BGB_CWin* w = pZum->GetNextWin(nullptr); w; w = pZum->GetNextWin(w))
        if (HWND h = w->GetHwnd()) ::InvalidateRect(h, nullptr, TRUE);
}

} // namespace

namespace {

void* MakeSet(WORD zid, const BDP_CTempInf* pInf, const std::vector<B_FigNode*>& forms)
{
    // Without pInf nothing is created, yet the call is still traced, with a null handle, and the
    // windows are left alone.
    void* h = pInf ? bdspTempCreate(zid, *pInf, forms) : nullptr;
    ltraceCall("bclbDspTempFig", "%u,%d=%p", (unsigned)zid, (int)forms.size(), h);
    if (h) RepaintZum(zid);
    return h;
}

} // namespace

void* bclbDspTempFig(WORD zid, const BDP_CTempInf* pInf, B_CFormList* pForms)
{
    static const std::vector<B_FigNode*> none;
    return MakeSet(zid, pInf, pForms ? pForms->Forms() : none);
}

void* bclbDspTempFig(WORD zid, const BDP_CTempInf* pInf, const B_CForm* pForm)
{
    B_CFormList list;
    if (pForm) list.Add(pForm->MakeNode());
    return MakeSet(zid, pInf, list.Forms());
}

BOOL bclbDspTempDel(void* handle)
{
    const BDP_TempSet* set = bdspTempFind(handle);
    ltraceCall("bclbDspTempDel", "%p", handle);
    if (!set) return FALSE;
    // Copied first, because set points at what bdspTempDelete is about to remove and the repaint
    // needs the zid afterwards.
    WORD zid = set->zid;
    bdspTempDelete(handle);
    RepaintZum(zid);
    return TRUE;
}
