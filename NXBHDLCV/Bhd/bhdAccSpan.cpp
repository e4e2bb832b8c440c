// The cumulative dimension span's own messages: the list under scale
// hold, the dimension attribute, colours and widths, the placement fix-up,
// the geometry callbacks, the region hits and the conversion output.
// Every span starts at the line's origin: only the span with the visible
// dimension line (the last) gives the dimension line and the end symbols
// of all spans.
#include "bhdOps.h"
#include "BRENORST/lgeo.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/BFG_CAlt.h"
#include <algorithm>
#include <cmath>

namespace {

BGB_Fraction ZumScale(B_FigNode* n)
{
    BGB_CZum* z = bhdlZumOf(n);
    return z ? z->GetZumenScale() : BGB_Fraction{1, 1};
}

// Extension line 1 up to its crossing with the dimension line.
B_FigNode* Pull1ToAux(BHDL_CDimMotifBase& s)
{
    double seg[4];
    tagRPT x;
    if (!s.GetSegPull1(seg) || !s.GetCrossAuxPull1(&x)) return nullptr;
    B_FigNode* f = bhdlNewSegment(seg[0], seg[1], x.x, x.y, &s.GetPull1()->attr);
    bfrmOptimize(f, 19);
    return f;
}

}  // namespace

// ---- the list under scale hold (0xC0000038)

int bhdlcAccSpanScaleHold(const BhdlCall& c)
{
    BHDL_ScaleHoldParm* p = (BHDL_ScaleHoldParm*)c.parameter;
    if (!p || !p->forms || p->nHold <= 0 || !c.node) return 0;
    BHDL_CDimAccMotif real;
    real.SetDimMotif(c.node->Parent(), c.node);
    BHDL_CDimAccMotif s;
    BGB_CSheet* target = nullptr;
    B_FigNode* copy = bhdlcHeldSpanCopy(p, real, s, &target);
    if (!copy) return 0;
    // The end symbols as small dots: the origin's for the origin span, the
    // span's own point's for the others.
    B_CFigAttrDimDX dot = s.Attr();
    dot.SetTipType(0);
    dot.SetTipNum(1);
    dot.SetTipSymSz(0.25);
    double base[6];
    BOOL origin = s.GetAux() && bfrmIsPoint(s.GetAux());
    std::vector<B_FigNode*> tips;
    int n = 0;
    if (bhdlBasePoints(real.GetLine(), base))
        n = bhdlcSubMakeTip(s.GetAux(), dot, nullptr, base, bhdlScaleFactor(target), !origin, real.IsLast(), origin, tips);
    if (n == 1) {
        auto list = [&](B_FigNode* f) {
            if (!f || p->nHold <= 0) return;
            p->forms->push_back(f);
            --p->nHold;
        };
        if (real.IsLast() && s.GetAux()) list(bhdlCopyNode(s.GetAux()));
        if (!s.IsHidePull1()) {
            list(bhdlCopyNode(s.GetPull1()));
        } else {
            // A dot in place of the hidden extension line: a plain figure.
            B_FigNode* t = tips.front();
            tips.front() = nullptr;
            t->kind &= ~B_FIGFLAG_MARK;
            if (p->nHold > 0) list(t);
            else bfigFreeNode(t);
        }
    }
    bhdlFreeForms(tips);
    bfigFreeNode(copy);
    return 0;
}

// ---- dimension attribute (1219)

int bhdlcAccSpanDimAttr(const BhdlCall& c)
{
    BOB_CDimcDxAttr* p = (BOB_CDimcDxAttr*)c.parameter;
    if (!p || !c.node) return 0;
    BHDL_CDimAccMotif s;
    s.SetDimMotif(c.node->Parent(), c.node);
    BFG_CAlt alt;
    alt.Begin(c.node, c.message);
    if (p->attr.GetTipType() == 4) p->attr.SetTipType(1);
    p->attr.SetStrFix(TRUE);
    if (p->attr.GetTurnMode() != 1) p->attr.SetTurnMode(1);
    s.ChgAttrDimMotif(p->attr, 0);
    s.UpdateDimMotif();
    return 0;
}

// ---- colours and widths (58 of 292 and 294)

int bhdlcAccSpanColor(const BhdlCall& c)
{
    const B_ObjColorWidthRec* p = (const B_ObjColorWidthRec*)c.parameter;
    if (!p || !c.node) return 0;
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) {
        if (s.IsCorrectAttr()) {
            // Only the strike-out lines take the colour; the corrected value
            // keeps its own.
            BHDL_DimcCorrectParm cr;
            bobjSend(c.node, 0xC00004CEu, &cr);
            if (cr.present) {
                if (p->flags & B_OBJ_SETCOLOR) cr.strikeColor = B_CIfColor(p->color);
                bobjSend(c.node, 1229u, &cr);
            }
        }
        return bhdlcSubColor(c, s);
    });
}

// ---- placement fix-up (549)

int bhdlcAccSpanPlacement(const BhdlCall& c)
{
    B_FigNode* span = c.node;
    if (!span) return 0;
    BFG_CAlt alt;
    alt.Begin(span, c.message);
    if (!span->Parent()) {
        // A span on its own: served once more as a plain message, which no
        // row of the table takes.
        bfrmAltID(341);
        return bobjSend(span, c.message | B_MSG_NOSXF, c.parameter);
    }
    if (bobjSend(span, 0xC0000247u, nullptr) != 0) {
        bhdlcRemoveSpan(span);
        return 0;
    }
    BHDL_CDimAccMotif s;
    s.SetDimMotif(span->Parent(), span);
    B_FigNode* aux = s.GetAux();
    B_FigNode* ctl = s.GetPull1();
    if (s.IsLast() && aux && ctl) {
        BYTE* a = (BYTE*)&aux->attr;
        const BYTE* k = (const BYTE*)&ctl->attr;
        if ((a[11] & 0x0F) == 0 && (k[11] & 0x0F) != 0) {
            B_FigNode* f = bhdlCopyNode(aux);
            ((BYTE*)&f->attr)[11] = (BYTE)((a[11] & 0xF0) | (k[11] & 0x0F));
            bfigAltAttrCopy(aux);
            aux->attr = f->attr;
            bfigFreeNode(f);
        }
    }
    return 0;
}

// ---- geometry callbacks (0xC0000047, 0xC0000048, 0xC0000049)

int bhdlcAccSpanElemForms(const BhdlCall& c)
{
    BHDL_FormCallParm* p = (BHDL_FormCallParm*)c.parameter;
    if (!p || !c.node) return 0;
    BHDL_CDimAccMotif s;
    s.SetDimMotif(c.node->Parent(), c.node);
    bhdlcGiveElemForms(p, s, s.GetPull2() && bfrmIsPoint(s.GetPull2()) && s.IsLast());
    return 0;
}

int bhdlcAccSpanOutline(const BhdlCall& c)
{
    BHDL_FormCallParm* p = (BHDL_FormCallParm*)c.parameter;
    if (!p || !c.node) return 0;
    BHDL_CDimAccMotif s;
    s.SetDimMotif(c.node->Parent(), c.node);
    if (!s.GetPull1() || s.IsHidePull1() || bfrmIsPoint(s.GetPull1())) return 0;
    if (B_FigNode* f = Pull1ToAux(s)) {
        p->Outline(f);
        bfigFreeNode(f);
    }
    return 0;
}

int bhdlcAccSpanIntersect(const BhdlCall& c)
{
    BHDL_FormCallParm* p = (BHDL_FormCallParm*)c.parameter;
    if (!p || !p->entity || !c.node) return 0;
    BHDL_CDimAccMotif s;
    s.SetDimMotif(c.node->Parent(), c.node);
    B_FigNode* pull = s.GetPull1();
    if (!pull) return 0;
    WORD l = (WORD)(bhdlAttrWord(pull) & BHDL_AW_LAYER);
    BOOL ok = l == p->curLayer ||
              (p->layers && bgbIsLayerKey(l) && p->layers[bgbLayerNo(l) * BGB_LAYER_SUBCOUNT + bgbLayerSub(l)]);
    if (!ok) return 0;
    auto hit = [&](const B_FigNode* f) {
        if (!f || bfrmIsPoint(f)) return;
        std::vector<tagRPT> pts;
        bfrmIntersect(p->entity, f, &pts);
        for (const tagRPT& q : pts) p->Point(q);
    };
    if (B_FigNode* f = Pull1ToAux(s)) {
        hit(f);
        bfigFreeNode(f);
    }
    if (s.IsLast()) hit(s.GetAux());
    return 0;
}

// ---- region hits (0xC00004C8, 0xC00004C9)

int bhdlcAccSpanHitTurned(const BhdlCall& c)
{
    BHDL_RegionHitParm* p = (BHDL_RegionHitParm*)c.parameter;
    if (!p || !c.node) return 0;
    B_FigNode* line = c.node->Parent();
    BHDL_CDimAccMotif s;
    s.SetDimMotif(line, c.node);
    B_CEntRegion r(p->rect[0], p->rect[1]);
    BGB_Fraction sc = ZumScale(c.node);
    BOOL hit = s.GetAux() && r.IsTouch(s.GetAux(), sc);
    for (int e : {1, 0, 4, 5}) {
        if (hit) break;
        B_FigNode* f = s.GetElem(e);
        hit = f && bobjSend(f, B_MSG_HIT, &r) == BHDL_HIT;
    }
    if (!hit && s.IsCorrectAttr()) {
        B_FigNode* ct = s.GetCorrect();
        hit = ct && r.IsTouch(ct, sc);
        bfigFreeNode(ct);
    }
    if (!hit) return 0;
    const int el[4] = {0, 3, 4, 5};
    for (int i = 0; i < 4; ++i) {
        p->fig[i] = c.node;
        p->elem[i] = el[i];
    }
    BHDL_AccCtx x;
    if (x.Load(line)) {
        tagRPT a, b;
        x.OwnStretch(bhdlcSpanIndex(line, c.node), &a, &b);
        bhdlcTurnedStretch(a, b, p->seg);
    }
    return BHDL_HIT;
}

int bhdlcAccSpanHit(const BhdlCall& c)
{
    BHDL_RegionHitParm* p = (BHDL_RegionHitParm*)c.parameter;
    if (!p || !c.node) return 0;
    BHDL_CDimAccMotif s;
    s.SetDimMotif(c.node->Parent(), c.node);
    if (bhdlcSubRegionHit(p, s) == BHDL_HIT) return BHDL_HIT;
    B_CEntRegion r(p->rect[0], p->rect[1]);
    double a[4];
    if (!s.GetSegAux(a)) return 0;
    B_FigNode* seg = bhdlNewSegment(a[0], a[1], a[2], a[3]);
    BOOL hit = r.IsTouch(seg, ZumScale(c.node));
    bfigFreeNode(seg);
    if (!hit) return 0;
    p->fig[0] = c.node;
    p->elem[0] = 3;
    return BHDL_HIT;
}

// ---- conversion output (0xC0000068)

int bhdlcAccSpanMakeCnv(const BhdlCall& c)
{
    BOB_CMakeCnvParm* p = (BOB_CMakeCnvParm*)c.parameter;
    if (!p || !c.node) return 0;
    B_FigNode* line = c.node->Parent();
    BHDL_CDimAccMotif s;
    s.SetDimMotif(line, c.node);
    // 1. to 3. Hidden and auxiliary spans, the filter, the figure kind.
    if (s.IsHideDimMotif()) return 0;
    BOOL aux = s.IsAuxDimMotif();
    if (aux && (p->aux == 0 || p->mode == 2)) return 0;
    if (!aux && p->filter && !p->FilterSpan(line, c.node)) return 0;
    if (p->mode == 2 && line) p->figKind = line->Kind();
    // 4. Texts, extension lines, the correction.
    bhdlcCnvParts(p, s);
    // 5. The dimension line and the end symbols of every span.
    if (!s.GetAux() || s.IsHideAux() || !line) {
        p->figKind = 0;
        return 0;
    }
    double k = bhdlcZumScale(s.GetSheet());
    std::vector<B_FigNode*> list;
    for (int i = 0;; ++i) {
        BHDL_CDimAccMotif o;
        if (!o.SetDimMotif(line, i)) break;
        std::vector<B_FigNode*> own = o.GetTip(k);
        if (p->mode == 2) {
            // Circles become points at the end of the span's symbols, one
            // per centre.
            std::vector<B_FigNode*> keep, points;
            for (auto it = own.rbegin(); it != own.rend(); ++it) {
                B_FigNode* f = *it;
                if (f->Kind() != B_FIGKIND_CIRCLE || f->geom.size() < 3) {
                    keep.insert(keep.begin(), f);
                    continue;
                }
                BOOL dup = FALSE;
                for (B_FigNode* q : points)
                    if (lgeoIsSamePt(q->geom[0], q->geom[1], f->geom[0], f->geom[1])) dup = TRUE;
                for (B_FigNode* q : list)
                    if (q->Kind() == B_FIGKIND_LINE && bfrmIsPoint(q) &&
                        lgeoIsSamePt(q->geom[0], q->geom[1], f->geom[0], f->geom[1]))
                        dup = TRUE;
                if (!dup) {
                    B_FigNode* pt = bfrmNewPoint(f->geom[0], f->geom[1], &f->attr);
                    bhdlSetAttrWord(pt, bhdlAttrWord(f));
                    bfrmOptimize(pt, 1);
                    points.push_back(pt);
                }
                bfigFreeNode(f);
            }
            keep.insert(keep.end(), points.begin(), points.end());
            own.swap(keep);
        }
        list.insert(list.end(), own.begin(), own.end());
    }
    bhdlcCnvAuxAndTips(p, s, list, 1);
    p->figKind = 0;
    return 0;
}
