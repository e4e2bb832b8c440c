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
}

B_FigNode* bobjVelkSequential(BGB_CSheet* sheet, BFG_CVelkSeqNode* node, int bEntry, int)
{
    if (!node || !node->GetReader() || !node->GetTable()) return nullptr;
    std::vector<BYTE> rec;
    B_CFSEQBASE* r = node->GetReader();
    if (r->GetRecKind() != BCNV_REC_FIGURE || r->ReadRecVec(rec) != 0) {
        node->SetErrNo(BFG_SEQ_ERR_FRAME);
        return nullptr;
    }
    const BYTE* p = rec.data();
    DWORD size = (DWORD)rec.size();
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
    if (!kind || n > BFG_SEQ_MAXGEOM || n > (size - 32) / 8) {
        node->SetErrNo(BFG_SEQ_ERR_FORM);
        return nullptr;
    }
    DWORD off = 28 + n * 8, m;
    memcpy(&m, p + off, 4);
    if (m > size - off - 4) {
        node->SetErrNo(BFG_SEQ_ERR_FORM);
        return nullptr;
    }
    std::vector<double> g(n);
    if (n) memcpy(g.data(), p + 28, n * 8);
    const double rad = 3.14159265358979323846 / 180.0;
    if (kind == B_FIGKIND_ARC && n == 5) {
        g[3] *= rad;
        g[4] *= rad;
    } else if (kind == B_FIGKIND_TEXT && n == 4) {
        g[3] *= rad;
    }
    const BCN_IVelkConv* t = node->GetTable();
    B_ObjCreateRec cr{0,
                      BBATR_StdAttr{t->ConvLayer(layer), 0, t->ConvColor(color), t->ConvLineType(type),
                                    t->ConvLineWidth(width)},
                      g.data(), n, (const char*)p + off + 4, m};
    B_FigNode* f = bobjCreate(sheet, kind, B_MSG_CREATE, &cr, bEntry);
    if (!f) node->SetErrNo(BFG_SEQ_ERR_FORM);
    return f;
}
