// The used-layer search (see bgnl.h).
#include "NXBGENRL/bgnl.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/BGB_CSheet.h"
#include "NXBDRIVE/bfig.h"

namespace {

void Mark(B_FigNode* node, BBATR_CLayerBool* out, bool bChildren)
{
    // siblings by the chain, children by recursion (a tree is only as deep
    // as its groups nest)
    for (; node; node = node->next) {
        out->Set(node->attr.layer);
        if (bChildren && node->child) Mark(node->child, out, true);
    }
}

}  // namespace

BOOL bgnlResearchUsedLayer(BGB_CZum* zum, BBATR_CLayerBool* out, DWORD flags, bool bAdd)
{
    ltraceCall("bgnlResearchUsedLayer", "%u,%lu,%d", zum ? zum->GetId() : 0, (unsigned long)flags, bAdd ? 1 : 0);
    if (!zum || !out) return FALSE;
    if (!bAdd) out->Clear();
    for (int i = 0; i < zum->GetSheetCount(); ++i)
        Mark((B_FigNode*)zum->GetSheetAt(i)->GetFirstTop(), out, !(flags & BGNL_USEDLAYER_TOP));
    return TRUE;
}
