// Writing chain dimension lines and spans (all six kinds), and the layers
// their texts use.
#include "bhdOps.h"
#include "NXBDRIVE/BFG_CNodeSeq.h"
#include "NXBCOMMN/BGB_CZumLayer.h"
#include <cstring>

// Writes a figure node into a node sequence as a group head, its attribute records and then its
// children, closed by MakeEndOwn and MakeDeli in that order. Text records go through a helper that
// settles the direction-copy bit on a local copy. The first failing step ends the write with
// BHDL_FAIL. A separate routine marks the layer of a visible plan span in the caller's table.
int bhdlcMakeTextAttr(BFG_CNodeSeq* ns, const B_FigAttrDimStringDX& text)
{
    // The record goes out with the file copy of its text-direction state;
    // the figure keeps its own.
    B_FigAttrDimStringDX s = text;
    if ((s.word27 & BDM_T_DIRMASK) == BDM_T_DIR800)
        s.word27 |= BDM_T_DIRCOPY;
    else
        s.word27 &= ~BDM_T_DIRCOPY;
    return ns->MakeAttr(BHDL_ATTR_TEXT_STORE, &s, sizeof(s)) == 0 ? 0 : BHDL_FAIL;
}

int bhdlcWrite(const BhdlCall& c)
{
    BFG_CNodeSeq* ns = (BFG_CNodeSeq*)c.parameter;
    B_FigNode* node = c.node;
    if (!ns || !node) return bhdlRefuse();
    // Group head with the head record.
    if (ns->MakeGrp(node) != 0) return BHDL_FAIL;
    if (ns->MakeAttr(B_FIGATTR_STD, &node->attr, sizeof(node->attr)) != 0) return BHDL_FAIL;
    for (const tagB_FigAttrRec& a : node->attrs) {
        // The size test guards the memcpy below; a text record of another length goes out
        // unchanged through the general branch.
        if (a.no == BHDL_ATTR_TEXT_STORE && a.data.size() == sizeof(B_FigAttrDimStringDX)) {
            B_FigAttrDimStringDX t;
            memcpy(&t, a.data.data(), sizeof(t));
            if (bhdlcMakeTextAttr(ns, t) != 0) return BHDL_FAIL;
        } else if (ns->MakeAttr(a.no, a.data.data(), (DWORD)a.data.size()) != 0) {
            return BHDL_FAIL;
        }
    }
    for (B_FigNode* ch = node->child; ch; ch = ch->next) {
        if (bhdlIsForm(ch)) {
            if (bhdlMakeFrm(ns, ch) != 0) return BHDL_FAIL;
        } else if (bobjSend(ch, B_MSG_WRITE, ns) == BHDL_FAIL) {
            bhdlDebugError(__FILE__, __LINE__);
            return BHDL_FAIL;
        }
    }
    if (ns->MakeEndOwn() != 0) return BHDL_FAIL;
    return ns->MakeDeli() == 0 ? 0 : BHDL_FAIL;
}

int bhdlcUsedLayer(const BhdlCall& c)
{
    BOOL* used = (BOOL*)c.parameter;
    if (!used) return 0;
    BHDL_CDimMotifBase span;
    if (!span.SetDimMotif(c.node, 0) || !span.IsPlan() || span.IsHidePlan()) return 0;
    WORD layer = (WORD)(bhdlAttrWord(span.GetPlan()) & BHDL_AW_LAYER);
    // The table is flat: layer number 2 with sub-layer 3 sets entry 2 * BGB_LAYER_SUBCOUNT + 3.
    if (bgbIsLayerKey(layer)) used[bgbLayerNo(layer) * BGB_LAYER_SUBCOUNT + bgbLayerSub(layer)] = TRUE;
    return 0;
}
