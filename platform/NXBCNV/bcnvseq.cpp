// Velk figure records to Quon figures.
#include "NXBCNV/BFG_CVelkSeqNode.h"
#include "NXBCNV/BCN_CVelkTable.h"
#include "NXBCNV/bcnv.h"
#include "NXBDRIVE/bobj.h"
#include "NXBDRIVE/BFG_CNodeSeq.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBLIBRY/B_CFSEQ.h"
#include <cmath>
#include <cstring>

// Turns one Velk figure record into a Quon figure. bobjVelkSequential reads the record in place
// from the node's reader, checks its lengths, maps the kind, converts the attributes through the
// node and passes the result to bobjCreate. The node remembers converted codes below 256, so a
// table changed during an import does not affect codes already asked for. Failures return null,
// and all but a missing node, reader or table also set an error number on the node.
WORD bcnvQuonKind(DWORD k)
{
    switch (k) {
    case BCNV_VK_LINE: return B_FIGKIND_LINE;
    case BCNV_VK_ARC: return B_FIGKIND_ARC;
    case BCNV_VK_CIRCLE: return B_FIGKIND_CIRCLE;
    case BCNV_VK_POLYLINE: return B_FIGKIND_POLYLINE;
    case BCNV_VK_POLYGON: return B_FIGKIND_POLYGON;
    case BCNV_VK_TEXT: return B_FIGKIND_TEXT;
    case BCNV_VK_RASTER: return B_FIGKIND_RASTER;
    default: return 0;
    }
}

BFG_CVelkSeqNode::BFG_CVelkSeqNode(int seqType, B_CFSEQBASE* reader, const BFL_CVelkVersion& version,
                                   const BCN_IVelkConv* table, BGB_CZum* zum)
    : m_dwMode(0), m_nType(seqType), m_pReader(reader), m_version(version), m_pTable(table), m_pZum(zum),
      m_scale{1, 1}, m_dwErr(0)
{
    // A memo entry counts only when its bit is set, so clearing the bits empties all four memos.
    memset(m_known, 0, sizeof(m_known));
}

namespace {

// The answer for code v from the memo, asking the table the first time.
template <class T, class Ask>
T Memo(T (&memo)[256], DWORD (&known)[8], DWORD v, Ask ask)
{
    // Larger codes, such as RGB colours, have no slot and go to the table each time.
    if (v >= 256) return ask();
    // The 256 bits lie in eight words: code 37 is bit 5 of word 1.
    DWORD bit = 1u << (v & 31);
    if (!(known[v >> 5] & bit)) {
        memo[v] = ask();
        known[v >> 5] |= bit;
    }
    return memo[v];
}

}  // namespace

BBATR_Layer BFG_CVelkSeqNode::ConvLayer(WORD v)
{
    return Memo(m_layerOf, m_known[0], v, [&] { return m_pTable->ConvLayer(v); });
}

BBATR_Color BFG_CVelkSeqNode::ConvColor(DWORD v)
{
    return Memo(m_colorOf, m_known[1], v, [&] { return m_pTable->ConvColor(v); });
}

BBATR_LineType BFG_CVelkSeqNode::ConvLineType(WORD v)
{
    return Memo(m_typeOf, m_known[2], v, [&] { return m_pTable->ConvLineType(v); });
}

BBATR_LineWidth BFG_CVelkSeqNode::ConvLineWidth(WORD v)
{
    return Memo(m_widthOf, m_known[3], v, [&] { return m_pTable->ConvLineWidth(v); });
}

B_FigNode* bobjVelkSequential(BGB_CSheet* sheet, BFG_CVelkSeqNode* node, int bEntry, int)
{
    if (!node || !node->GetReader() || !node->GetTable()) return nullptr;
    B_CFSEQBASE* r = node->GetReader();
    // the record is read in place, in the stream's window
    DWORD size = 0;
    const BYTE* p = r->GetRecKind() == BCNV_REC_FIGURE ? r->ReadRecPtr(&size) : nullptr;
    if (!p) {
        node->SetErrNo(BFG_SEQ_ERR_FRAME);
        return nullptr;
    }
    // The smallest record has 28 bytes of fields, no geometry and a 4-byte length.
    if (size < 32) {
        node->SetErrNo(BFG_SEQ_ERR_FORM);
        return nullptr;
    }
    DWORD vk, color, n;
    WORD layer, type, width;
    memcpy(&vk, p + 8, 4);
    memcpy(&layer, p + 12, 2);
    memcpy(&type, p + 14, 2);
    memcpy(&width, p + 16, 2);
    memcpy(&color, p + 20, 4);
    memcpy(&n, p + 24, 4);
    WORD kind = bcnvQuonKind(vk);
    // Dividing avoids an overflow of n * 8: a record of 72 bytes allows at most (72 - 32) / 8 = 5
    // values.
    if (!kind || n > BFG_SEQ_MAXGEOM || n > (size - 32) / 8) {
        node->SetErrNo(BFG_SEQ_ERR_FORM);
        return nullptr;
    }
    DWORD off = 28 + n * 8, m;
    memcpy(&m, p + off, 4);
    // The check on n keeps off + 4 within size, so this subtraction cannot wrap.
    if (m > size - off - 4) {
        node->SetErrNo(BFG_SEQ_ERR_FORM);
        return nullptr;
    }
    // the geometry on the stack (a long one on the heap), its angles in radians
    double small[32];
    std::vector<double> big;
    double* g = small;
    if (n > 32) {
        big.resize(n);
        g = big.data();
    }
    bfigCopyGeom(g, p + 28, n);
    const double rad = 3.14159265358979323846 / 180.0;
    // Only an arc of five values and a text of four have angles to turn; other counts pass
    // unchanged.
    if (kind == B_FIGKIND_ARC && n == 5) {
        g[3] *= rad;
        g[4] *= rad;
    } else if (kind == B_FIGKIND_TEXT && n == 4) {
        g[3] *= rad;
    }
    B_ObjCreateRec cr{0,
                      BBATR_StdAttr{node->ConvLayer(layer), 0, node->ConvColor(color), node->ConvLineType(type),
                                    node->ConvLineWidth(width)},
                      g, n, (const char*)p + off + 4, m};
    // cr points at g and into the stream's window, so the figure must be created before the reader
    // moves on.
    B_FigNode* f = bobjCreate(sheet, kind, B_MSG_CREATE, &cr, bEntry);
    if (!f) node->SetErrNo(BFG_SEQ_ERR_FORM);
    return f;
}
