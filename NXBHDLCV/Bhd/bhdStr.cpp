// The line-less dimension: the value of the distance between two points
// as texts only. Its one span keeps a dimension line between the points
// and two point extension lines, all hidden, so that its texts are placed,
// moved and edited like those of the other chain dimensions. Creation, the
// preview, the parametric transform of its texts, the placement fix-up,
// hiding and showing its texts, moving them, turning the design text, and
// the span's own dimension attribute and attribute test.
#include "bhdOps.h"
#include "BRENORST/lgeo.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/BFG_CAlt.h"
#include <cmath>

namespace {

// A layer of the drawing that edits may change: the current one or one
// whose two-bit state is 3.
BOOL LayerEditable(B_FigNode* node, const B_FigNode* form)
{
    BGB_CZum* zum = bhdlZumOf(node);
    if (!zum || !form) return TRUE;
    WORD layer = (WORD)(bhdlAttrWord(form) & BHDL_AW_LAYER);
    return layer == zum->GetCurrentLayer() || (zum->GetLayerSts(layer) & 3) == 3;
}

}  // namespace

// ---- creation (6)

int bhdlcStrCreate(const BhdlCall& c)
{
    BHDL_CDimcDxLineParm* rec = (BHDL_CDimcDxLineParm*)c.parameter;
    B_FigNode* line = c.node;
    if (!rec || !line || !rec->points || !rec->result || rec->GetPointCount() != 2) return bhdlRefuse();
    BGB_CSheet* sheet = bhdlSheetOf(line);
    double k = bhdlcZumScale(sheet);
    // 2. The attribute.
    B_CFigAttrDimDX attr = rec->attr;
    if (attr.GetFormType()) bhdlcScaleSizes(attr, k);
    attr.SetStrFix(TRUE);
    attr.SetTurnMode(0);
    // 3. The base polyline.
    tagRPT b[3] = {rec->base[0], rec->base[1], rec->base[2]};
    bhdlcNormalise(b);
    DWORD pw = bhdlcBeginLine(line, *rec, attr, b);
    // 4. The one span, with entry 0 of every array that has one.
    tagBHDL_DimcDXCreateParm sr;
    bhdlcLineSpanRec(sr, line, *rec, attr, b, pw);
    sr.pt2 = rec->GetPoint(0);
    sr.pt1 = rec->GetPoint(1);
    sr.lineless = TRUE;
    sr.index = 0;
    sr.last = TRUE;
    bhdlcLineSpanTexts(sr, *rec, 0);
    B_FigNode* span = bhdlcMakeLineSpan(sheet, B_FIGKIND_DIMSTRMOTIF, sr, *rec);
    if (!span) return bhdlRefuse();
    bfigAppendChild(line, span);
    bhdlSetAttrWord(rec->result, pw);
    rec->result->geom = {sr.pt2.x, sr.pt2.y, sr.pt1.x, sr.pt1.y};
    return 0;
}

// ---- preview of a creation record (0xE00004C1)

int bhdlcStrPreview(const BhdlCall& c)
{
    const BHDL_CDimcDxLineParm* rec = (const BHDL_CDimcDxLineParm*)c.parameter;
    BGB_CSheet* sheet = (BGB_CSheet*)(INT_PTR)c.extra;
    if (!rec || !rec->points || rec->GetPointCount() != 2 || !rec->list) return 0;
    BGB_CZum* zum = sheet ? sheet->GetZum() : nullptr;
    double k = bhdlcZumScale(sheet);
    tagRPT a = rec->GetPoint(0), e = rec->GetPoint(1);
    B_FigNode* seg = bhdlNewSegment(a.x, a.y, e.x, e.y, &rec->points->attr);
    bhdlSetAttrWord(seg, bhdlAttrWord(rec->points) | BHDL_AW_SHOWN);
    rec->list->Add(seg);
    double len = bhdlcDist(a, e);
    if (lgeoIsZero(len)) return 0;
    const B_CFigAttrDimDX& attr = rec->attr;
    B_FigNode* t = bhdlcPreviewStyle(*rec, attr, k, zum);
    bfrmStrSetText(t, bhdlcDesignValueText(len, attr, nullptr, sheet).c_str());
    double ang = std::atan2(e.y - a.y, e.x - a.x);
    tagRPT nrm{-(e.y - a.y) / len, (e.x - a.x) / len};
    double dp = attr.GetDistPlan() * k;
    t->geom[3] = ang;
    // The text's bottom (its top for a negative distance) centred at the
    // distance from the midpoint.
    bhdlMovePosStrStatic(t, (a.x + e.x) / 2 + nrm.x * dp, (a.y + e.y) / 2 + nrm.y * dp, dp < 0 ? 6 : 2);
    rec->list->Add(t);
    double base6[6] = {rec->base[0].x, rec->base[0].y, rec->base[1].x, rec->base[1].y, rec->base[2].x, rec->base[2].y};
    std::vector<B_FigNode*> tips;
    bhdlcSubMakeTip(seg, attr, nullptr, base6, k, FALSE, TRUE, TRUE, tips);
    for (B_FigNode* f : tips) rec->list->Add(f);
    return 0;
}

// ---- parametric transform of the texts (28)

int bhdlcStrParamTrans(const BhdlCall& c)
{
    BOB_CPtTransParm* t = (BOB_CPtTransParm*)c.parameter;
    if (!t || !c.node) return 0;
    BHDL_CDimStrMotif s;
    if (!s.SetDimMotif(c.node, 0) || !s.GetPlan() || !LayerEditable(c.node, s.GetPlan())) return 0;
    BFG_CAlt alt;
    alt.Begin(c.node, c.message);
    // A text through the transformation; the offset it moved by.
    auto move = [&](B_FigNode* text, tagRPT* off) -> BOOL {
        if (!text || text->geom.size() < 2) return FALSE;
        tagRPT q{text->geom[0], text->geom[1]};
        tagRPT m = q;
        if (!t->TransPt(&m) || bhdlcSame(m, q)) return FALSE;
        *off = bhdlcSub(m, q);
        return TRUE;
    };
    tagRPT off;
    if (move(s.GetPlan(), &off)) {
        B_FigNode* n = bhdlCopyNode(s.GetPlan());
        n->geom[0] += off.x;
        n->geom[1] += off.y;
        s.SetPlan(n, 2, 3);
        bfigFreeNode(n);
        // The hidden geometry stays with the design text.
        for (B_FigNode* f : {s.GetAux(), s.GetPull1(), s.GetPull2()}) {
            if (!f) continue;
            bfrmAlt(f);
            for (size_t i = 0; i + 1 < f->geom.size(); i += 2) {
                f->geom[i] += off.x;
                f->geom[i + 1] += off.y;
            }
        }
        s.FinishGeometry();
    }
    if (move(s.GetMsr(), &off)) s.MoveMsr(off.x, off.y);
    if (move(s.GetErr(), &off)) s.MoveErr(off.x, off.y);
    s.UpdateDimMotif();
    return 0;
}

// ---- placement fix-up (549)

int bhdlcStrPlacement(const BhdlCall& c)
{
    B_FigNode* line = c.node;
    if (!line) return 0;
    bhdlcSubPlacementBase(line, c.message);
    bhdlDispatchMessageNoAlt(c.message, c.parameter, c.extra, c.element);
    bobjSend(line, 0x800004D4u, nullptr);
    return 0;
}

// ---- hiding and showing the texts (569)

int bhdlcStrHide(const BhdlCall& c)
{
    if (!c.parameter || !c.node) return 0;
    BFG_CAlt alt;
    alt.Begin(c.node, c.message);
    B_FigNode* span = bfigNodeChild(c.node, 1);
    if (!span || !bhdlIsSpanKind(span->Kind())) return 0;
    return bobjSend(span, c.message, c.parameter);
}

int bhdlcStrSpanHide(const BhdlCall& c)
{
    const int* mode = (const int*)c.parameter;
    if (!mode || !c.node) return 0;
    BHDL_CDimStrMotif s;
    s.SetDimMotif(c.node->Parent(), c.node);
    BFG_CAlt alt;
    alt.Begin(c.node, c.message);
    auto show = [](B_FigNode* t, BOOL on) {
        if (!t) return;
        DWORD w = bhdlAttrWord(t), nw = on ? (w | BHDL_AW_SHOWN) : (w & ~BHDL_AW_SHOWN);
        if (nw == w) return;
        bfigAltAttrCopy(t);
        bhdlSetAttrWord(t, nw);
    };
    if (*mode == 1) {
        for (B_FigNode* t : {s.GetPlan(), s.GetMsr(), s.GetErr()}) show(t, FALSE);
    } else {
        int type = s.Attr().GetDispType();
        show(s.GetPlan(), TRUE);
        show(s.GetMsr(), type >= 1);
        show(s.GetErr(), type >= 2);
    }
    s.UpdateDimMotif();
    return 0;
}

// ---- moving the texts (1226, 0xC00004CB)

int bhdlcStrMoveTexts(const BhdlCall& c)
{
    const BHDL_TextMoveParm* p = (const BHDL_TextMoveParm*)c.parameter;
    if (!p || !c.node) return 0;
    BHDL_CDimStrMotif s;
    if (!s.SetDimMotif(c.node, p->span)) return 0;
    BOOL preview = c.message == 0xC00004CBu;
    BFG_CAlt alt;
    if (!preview) alt.Begin(c.node, c.message);
    bhdlcSubMoveTexts(c, s);
    if (preview) return 0;
    if (p->drag && (p->flags & 1)) {
        tagRPT D = bhdlcSub(p->drag->to, p->drag->from);
        for (B_FigNode* f : {s.GetAux(), s.GetPull1(), s.GetPull2()}) {
            if (!f) continue;
            bfrmAlt(f);
            for (size_t i = 0; i + 1 < f->geom.size(); i += 2) {
                f->geom[i] += D.x;
                f->geom[i + 1] += D.y;
            }
        }
        s.FinishGeometry();
    }
    if (bhdlcSpanCount(c.node) == 0) {
        alt.End();
        bobjDelete(c.node, 0);
    }
    return 0;
}

// ---- turning the design text (0xC00004D5, 1238)

int bhdlcStrTurn(const BhdlCall& c)
{
    if (!c.node || bhdlcDimcFlipCheck(c) == BHDL_YES) return 0;
    BHDL_CDimStrMotif s;
    if (!s.SetDimMotif(c.node, 0)) return 0;
    BFG_CAlt alt;
    alt.Begin(c.node, c.message);
    s.PivotTurnPlan();
    s.UpdateDimMotif();
    B_CFigAttrDimDX a(c.node, BDM_MASK_TEXT);
    a.Str().word27 &= ~BDM_T_DIRMASK;
    a.Commit();
    return 0;
}

// ---- the span's dimension attribute (1219) and attribute test (0xC000004D)

int bhdlcStrSpanDimAttr(const BhdlCall& c)
{
    BOB_CDimcDxAttr* p = (BOB_CDimcDxAttr*)c.parameter;
    if (!p || !c.node) return 0;
    BHDL_CDimStrMotif s;
    s.SetDimMotif(c.node->Parent(), c.node);
    BFG_CAlt alt;
    alt.Begin(c.node, c.message);
    p->attr.SetStrFix(TRUE);
    if (p->attr.GetTurnMode() != 0) p->attr.SetTurnMode(0);
    s.ChgAttrDimMotif(p->attr, 0);
    s.UpdateDimMotif();
    return 0;
}

int bhdlcStrSpanAttrTest(const BhdlCall& c)
{
    const BHDL_AttrTestParm* p = (const BHDL_AttrTestParm*)c.parameter;
    if (!p || !p->proc || !c.node) return 0;
    BHDL_CDimStrMotif s;
    s.SetDimMotif(c.node->Parent(), c.node);
    for (B_FigNode* e : {s.GetPlan(), s.GetMsr(), s.GetErr()})
        if (e && p->proc(e, p->user) != 0) return BHDL_YES;
    return 0;
}
