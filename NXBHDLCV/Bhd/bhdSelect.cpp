// Selection, snapping and the small queries of the continuous dimension
// line and its spans: select with a snap point, snap points, element
// selection, editable texts, highlighting, region hits, the design-text
// pick, preview forms under scale hold, outlines, intersections, element
// forms, attribute tests, nearest distance, structure checks, the
// drawing-standard check, forms of a line being created, paint changes.
#include "bhdOps.h"
#include "BRENORST/lgeo.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/BFG_CAlt.h"
#include <algorithm>
#include <cmath>

namespace {

// Gives the fraction region tests are scaled by. A figure without a drawing gets 1/1, so those
// tests still have a usable scale.
BGB_Fraction ZumScale(B_FigNode* n)
{
    BGB_CZum* z = bhdlZumOf(n);
    return z ? z->GetZumenScale() : BGB_Fraction{1, 1};
}

// An element that is absent or hidden counts as not touched, and the null test must come first
// because the later calls read f. The scale is looked up through the owner, not through the
// element.
BOOL Touches(const B_CEntRegion& r, const B_FigNode* f, B_FigNode* owner)
{
    return f && bhdlIsShown(f) && r.IsTouch(f, ZumScale(owner));
}

// The region touches the span's corrected-value text.
BOOL TouchesCorrect(const B_CEntRegion& r, BHDL_CDimMotifBase& s)
{
    // GetCorrect hands over a form that belongs to this function, so the hit is worked out first
    // and the form released before returning. Returning straight from the test would leak it.
    if (!s.IsCorrectAttr()) return FALSE;
    B_FigNode* ct = s.GetCorrect();
    BOOL hit = ct && r.IsTouch(ct, ZumScale(s.GetSpan()));
    bfigFreeNode(ct);
    return hit;
}

// The two corners may come in any order, and the rectangle grows by LGEO_TOL on each side, so a
// point on the border or just beyond it within the tolerance is inside.
BOOL InRect(const tagRPT r[2], const tagRPT& p)
{
    return p.x >= std::min(r[0].x, r[1].x) - LGEO_TOL && p.x <= std::max(r[0].x, r[1].x) + LGEO_TOL &&
           p.y >= std::min(r[0].y, r[1].y) - LGEO_TOL && p.y <= std::max(r[0].y, r[1].y) + LGEO_TOL;
}

}  // namespace

// ---- select with a snap point (0xC000024E)

int bhdlcDimcSelSnap(const BhdlCall& c)
{
    BHDL_SelSnapParm* p = (BHDL_SelSnapParm*)c.parameter;
    if (!p || !c.node) return 0;
    BOB_CSelectParm sel(p->region, 0);
    // The line's ordinary selection decides first. If it reports no hit, no snap point is tried
    // and the result is 0.
    if (bobjSend(c.node, B_MSG_SELECT, &sel) != BHDL_HIT) {
        p->result = 0;
        return 0;
    }
    // This is the answer when no end point lies in the region: the picked point stays as it came
    // in. The test here is for mode exactly 2, while take looks at bit 2. Mode 3 therefore gives 1
    // without an end point and 5 with one, and mode 2 gives 2 or 5.
    p->result = p->mode == 2 ? 2 : 1;
    p->out = p->in;
    // Records q if it lies in the region and tells whether it did. With bit 2 of the mode the
    // output is the centre of the region instead of q. The span loop does not stop at a success,
    // so a later point in the region replaces an earlier one.
    auto take = [&](const tagRPT& q) {
        if (!InRect(p->region, q)) return FALSE;
        if (p->mode & 2) {
            p->result = 5;
            p->out = tagRPT{(p->region[0].x + p->region[1].x) / 2, (p->region[0].y + p->region[1].y) / 2};
        } else {
            p->result = 4;
            p->zero = 0;
            p->out = q;
        }
        return TRUE;
    };
    for (B_FigNode* sp : bhdlcSpans(c.node)) {
        BHDL_CDimDxMotif s;
        s.SetDimMotif(c.node, sp);
        tagRPT f;
        if (!s.IsHidePull1() && s.GetTipPull1(&f)) take(f);
        if (!s.IsHidePull2() && s.GetTipPull2(&f)) take(f);
        tagRPT rs, re;
        // The end of the dimension line is tried only when its start was outside the region, so
        // with both inside the start is kept.
        if (s.GetRealAux(&rs, &re) && !take(rs)) take(re);
    }
    return 0;
}

// ---- snap points (0xC000024D)

int bhdlcDimcSnap(const BhdlCall& c)
{
    BHDL_SnapParm* p = (BHDL_SnapParm*)c.parameter;
    if (!p || !p->forms || !c.node) return 0;
    BGB_CZum* zum = bhdlZumOf(c.node);
    // Without a drawing the points get a fixed attribute set. The colour is then overridden in
    // both cases.
    BBATR_StdAttr a = zum ? zum->GetCurStdAttr() : BBATR_StdAttr{0x2000, 0, 1, 0, 1};
    a.color = 0xFFFF;
    auto add = [&](const tagRPT& q) {
        p->forms->Add(bfrmNewPoint(q.x, q.y, &a));
        // The kinds list is optional. When present it gets one entry per added form, which keeps
        // both lists in step by index.
        if (p->kinds) p->kinds->push_back(BHDL_SNAP_DIM);
    };
    for (B_FigNode* sp : bhdlcSpans(c.node)) {
        BHDL_CDimDxMotif s;
        s.SetDimMotif(c.node, sp);
        tagRPT f;
        if (!s.IsHidePull1() && s.GetTipPull1(&f)) add(f);
        if (!s.IsHidePull2() && s.GetTipPull2(&f)) add(f);
        tagRPT rs, re;
        if (s.GetRealAux(&rs, &re)) {
            add(rs);
            add(re);
        }
    }
    return 0;
}

// Collects the box of the shown elements of all spans as left, bottom, right, top. It returns
// FALSE when nothing contributed, and ext then still holds its inverted start values, so callers
// must check the answer before using it.
BOOL bhdlcShownExtent(B_FigNode* line, double ext[4])
{
    // The box starts inside out so that the first point sets all four sides through min and max,
    // with no special case for it.
    ext[0] = ext[1] = 1e300;
    ext[2] = ext[3] = -1e300;
    BOOL any = FALSE;
    for (B_FigNode* sp : bhdlcSpans(line))
        for (B_FigNode* e = sp->child; e; e = e->next) {
            if (!bhdlIsForm(e) || !bhdlIsShown(e)) continue;
            double b[8];
            std::vector<double> pts = e->geom;
            // A text contributes the four corners of its box. If no box can be worked out, its own
            // geometry stays in use.
            if (e->Kind() == B_FIGKIND_TEXT && bfrmTextBox(e, b)) pts.assign(b, b + 8);
            // A circle or arc is replaced by two opposite corners, centre minus and plus radius.
            // Centre 10, 20 with radius 5 gives 5, 15 and 15, 25. An arc counts with the box of
            // its full circle.
            if ((e->Kind() == B_FIGKIND_CIRCLE || e->Kind() == B_FIGKIND_ARC) && pts.size() >= 3)
                pts = {pts[0] - pts[2], pts[1] - pts[2], pts[0] + pts[2], pts[1] + pts[2]};
            // Coordinates are read in pairs, and the bound i + 1 keeps a left-over odd value from
            // being read as a point.
            for (size_t i = 0; i + 1 < pts.size(); i += 2) {
                ext[0] = std::min(ext[0], pts[i]);
                ext[1] = std::min(ext[1], pts[i + 1]);
                ext[2] = std::max(ext[2], pts[i]);
                ext[3] = std::max(ext[3], pts[i + 1]);
                any = TRUE;
            }
        }
    return any;
}

// ---- element selection (0xC000004C)

int bhdlcDimcSelElem(const BhdlCall& c)
{
    BOB_CSelElemBodyParm* p = (BOB_CSelElemBodyParm*)c.parameter;
    if (!p || !c.node || !p->FilterKind(c.node->Kind())) return 0;
    B_CEntRegion r(p->region[0], p->region[1]);
    // The figure's extent.
    double ext[4];
    if (!bhdlcShownExtent(c.node, ext)) return 0;
    // Boxes that merely share an edge count as touching, because only a strict gap on one side
    // separates them.
    BOOL touchExt = !(ext[2] < r.m_rect[0] || ext[0] > r.m_rect[2] || ext[3] < r.m_rect[1] || ext[1] > r.m_rect[3]);
    BOOL extInside = ext[0] >= r.m_rect[0] && ext[2] <= r.m_rect[2] && ext[1] >= r.m_rect[1] && ext[3] <= r.m_rect[3];
    int mode = p->mode;
    // The whole figure is judged by its extent before any element is looked at. Mode 1 needs
    // contact, mode 2 needs contact and, with contain set to 1, the complete extent inside, and
    // mode 3 needs the extent clear of the region.
    if (mode == 1 && !touchExt) return 0;
    if (mode == 2 && (!touchExt || (p->contain == 1 && !extInside))) return 0;
    if (mode == 3 && (touchExt || (p->contain == 1 && extInside))) return 0;
    // Other modes select nothing. Mode 0 passes with no region test, so in the loop below each
    // shown element that the filter accepts is picked.
    if (mode < 0 || mode > 3) return 0;
    BGB_Fraction sc = ZumScale(c.node);
    for (B_FigNode* sp : bhdlcSpans(c.node)) {
        BHDL_CDimDxMotif s;
        s.SetDimMotif(c.node, sp);
        // The corrected-value text is a temporary form owned by this loop pass. It must be
        // released both on the early return and at the end of the pass.
        B_FigNode* ct = s.IsCorrectAttr() ? s.GetCorrect() : nullptr;
        for (int i = 0; i <= 5; ++i) {
            B_FigNode* e = s.GetElem(i);
            if (!e || !bhdlIsShown(e) || !p->FilterElem(e)) continue;
            BOOL pick = TRUE;
            // The corrected value stands for the design text: a hit on it counts as a hit on
            // element 0. For mode 3 that also means element 0 is left out if either of the two is
            // touched.
            if (mode == 1) pick = r.IsTouch(e, sc) || (i == 0 && ct && r.IsTouch(ct, sc));
            if (mode == 2) pick = r.IsInside(e) || (i == 0 && ct && r.IsInside(ct));
            if (mode == 3) pick = !(r.IsTouch(e, sc) || (i == 0 && ct && r.IsTouch(ct, sc)));
            if (!pick) continue;
            // When whole figures are wanted, the first matching element is enough. The line itself
            // is reported once, with 0x80000000 in place of an element number, and the search
            // ends.
            if (p->whole) {
                bfigFreeNode(ct);
                p->SetFigElem(c.node, 0x80000000u);
                return 0;
            }
            p->SetFigElem(sp, (DWORD)i);
        }
        bfigFreeNode(ct);
    }
    return 0;
}

// ---- editable texts under a region (0xC00004C6)

int bhdlcDimcTextList(const BhdlCall& c)
{
    BHDL_TextListParm* p = (BHDL_TextListParm*)c.parameter;
    if (!p || !p->list || !c.node) return 0;
    BHDL_DimcTextParm t;
    t.region[0] = p->region[0];
    t.region[1] = p->region[1];
    // Counting starts at 1 because child 0 of a line is its base polyline. The span numbers put in
    // the list are therefore child positions, not zero-based indexes.
    for (int n = 1;; ++n) {
        B_FigNode* sp = bfigNodeChild(c.node, n);
        if (!sp) break;
        // A span that answers 0 has no editable text under the region and adds no entry. For the
        // others the text is copied, since t is reused for the next span.
        if (bobjSend(sp, 0xC0000050u, &t) == 0) continue;
        BHDL_TextListParm::Entry e;
        e.span = n;
        e.text = bhdlCopyNode(t.text);
        e.elem = t.elem;
        p->list->push_back(e);
    }
    return 0;
}

// ---- highlighting (0xC00004C7 on a span)

int bhdlcSpanHighlight(const BhdlCall& c)
{
    // When the message comes through bhdlcHighlight, this points at the second int of the sender's
    // array, because the first one was used up as the span number.
    const int* mode = (const int*)c.parameter;
    if (!mode) return 0;
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) {
        for (B_FigNode* t : {s.GetPlan(), s.GetMsr(), s.GetErr()})
            if (t && bhdlIsShown(t)) bdspVivid(t, *mode);
        return 0;
    });
}

// ---- region hits (0xC00004C8, 0xC00004C9)

int bhdlcDimcHitSearch(const BhdlCall& c)
{
    BHDL_RegionHitParm* p = (BHDL_RegionHitParm*)c.parameter;
    if (!p || !c.node) return 0;
    // nSpan is both input and output. The search begins at the child after it, so passing back the
    // last hit finds the next one: -1 or 0 starts at child 1, and 3 starts at child 4. It is reset
    // to -1 first, which is what remains when nothing is hit. The return value is 0 either way.
    int start = p->nSpan;
    p->nSpan = -1;
    for (int n = std::max(start, 0) + 1;; ++n) {
        B_FigNode* sp = bfigNodeChild(c.node, n);
        if (!sp) break;
        if (!bhdlIsSpanKind(sp->Kind())) continue;
        if (bobjSend(sp, c.message, p) == BHDL_HIT) {
            p->nSpan = n;
            break;
        }
    }
    return 0;
}

// Finds the one element of a span that the region hits and reports it in slot 0. The output slots
// are cleared before the test, so after a miss they hold the pointer value -1, which is not null:
// callers must compare against that value.
int bhdlcSubRegionHit(BHDL_RegionHitParm* p, BHDL_CDimMotifBase& s)
{
    if (!p || !s.GetSpan()) return 0;
    for (int i = 0; i < 4; ++i) {
        p->fig[i] = (B_FigNode*)(INT_PTR)-1;
        p->elem[i] = 0;
    }
    B_CEntRegion r(p->rect[0], p->rect[1]);
    B_FigNode* sp = s.GetSpan();
    int elem = -1;
    // The order sets the priority when several elements are touched: design, measured and error
    // text, then the corrected value, reported as element 0, and the dimension line last. The
    // dimension line counts only while at least one of the three texts is shown.
    if (Touches(r, s.GetPlan(), sp)) elem = 0;
    else if (Touches(r, s.GetMsr(), sp)) elem = 4;
    else if (Touches(r, s.GetErr(), sp)) elem = 5;
    else if (TouchesCorrect(r, s)) elem = 0;
    else if (Touches(r, s.GetAux(), sp) &&
             ((s.GetPlan() && bhdlIsShown(s.GetPlan())) || (s.GetMsr() && bhdlIsShown(s.GetMsr())) ||
              (s.GetErr() && bhdlIsShown(s.GetErr()))))
        elem = 3;
    if (elem < 0) return 0;
    p->fig[0] = sp;
    p->elem[0] = elem;
    return BHDL_HIT;
}

// The parameter is passed on unchecked because bhdlcSubRegionHit turns a null one away itself.
int bhdlcSpanRegionHit(const BhdlCall& c)
{
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) { return bhdlcSubRegionHit((BHDL_RegionHitParm*)c.parameter, s); });
}

// Differs from the plain hit in three ways: the dimension line counts even with no text shown, all
// four slots are filled whichever element was hit, and a segment at right angles to the dimension
// line is returned.
int bhdlcSpanRegionHitTurned(const BhdlCall& c)
{
    BHDL_RegionHitParm* p = (BHDL_RegionHitParm*)c.parameter;
    if (!p) return 0;
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) {
        B_FigNode* sp = s.GetSpan();
        B_CEntRegion r(p->rect[0], p->rect[1]);
        BOOL hit = Touches(r, s.GetPlan(), sp) || Touches(r, s.GetAux(), sp) || Touches(r, s.GetMsr(), sp) ||
                   Touches(r, s.GetErr(), sp) || TouchesCorrect(r, s);
        if (!hit) return 0;
        double a[4];
        if (s.GetSegAux(a)) {
            // Turns the dimension line a quarter turn about its midpoint, keeping its length. From
            // 0, 0 to 10, 0 the midpoint is 5, 0 and the half vector 5, 0, which gives 5, -5 to 5,
            // 5. Without a segment p->seg keeps what the caller put there.
            double mx = (a[0] + a[2]) / 2, my = (a[1] + a[3]) / 2, hx = (a[2] - a[0]) / 2, hy = (a[3] - a[1]) / 2;
            const double t[4] = {mx + hy, my - hx, mx - hy, my + hx};
            std::copy(t, t + 4, p->seg);
        }
        const int el[4] = {0, 3, 4, 5};
        for (int i = 0; i < 4; ++i) {
            p->fig[i] = sp;
            p->elem[i] = el[i];
        }
        return BHDL_HIT;
    });
}

// ---- design-text pick (0xC00004BA)

int bhdlcDimcPlanPick(const BhdlCall& c)
{
    BHDL_PlanPickParm* p = (BHDL_PlanPickParm*)c.parameter;
    if (!p || !c.node) return 0;
    // The first span that answers with a hit wins, and index becomes its zero-based place among
    // the spans. After a miss, index holds what the last span to write it left there, -1 or -2.
    std::vector<B_FigNode*> spans = bhdlcSpans(c.node);
    for (size_t i = 0; i < spans.size(); ++i)
        if (bobjSend(spans[i], c.message, p) == BHDL_HIT) {
            p->index = (int)i;
            return BHDL_HIT;
        }
    return 0;
}

// Decides whether a span's design text is picked. index tells two failures apart: -1 when the text
// is not touched or a required previous span is lacking, -2 when the text is touched but the end
// points fail p->Test. A span without a design text leaves index alone.
int bhdlcSubPlanPick(BHDL_PlanPickParm* p, BHDL_CDimMotifBase& s, BOOL accFlag)
{
    if (!p || !s.GetSpan()) return 0;
    if (!s.IsPlan()) return 0;
    B_CEntRegion r(p->region[0], p->region[1]);
    BOOL hit = Touches(r, s.GetPlan(), s.GetSpan()) || TouchesCorrect(r, s);
    if (!hit) {
        p->index = -1;
        return 0;
    }
    // These fields are set before the end points are tested, so they are filled after a refusal
    // too. Only the return value tells a hit.
    p->fig1 = p->fig2 = s.GetSpan();
    p->elem = 3;
    p->field = 0;
    tagRPT a{}, b{};
    // Spans of the accumulating kind are judged by one end point alone, and one without a previous
    // span cannot be picked.
    if (accFlag) {
        if (!s.GetPrevFlag()) {
            p->index = -1;
            return 0;
        }
        s.GetTipPull1(&a);
        if (p->Test(a) == 0) {
            p->index = -2;
            return 0;
        }
        return BHDL_HIT;
    }
    s.GetTipPull1(&a);
    s.GetTipPull2(&b);
    int cc = p->Test(a), e = p->Test(b);
    // For answers of 0 and 1 the two end points must differ: 1 and 0 or 0 and 1 is a hit, while 0
    // and 0 or 1 and 1 ends in -2.
    if ((cc == 1 && e == 1) || (cc != 1 && e == 0)) {
        p->index = -2;
        return 0;
    }
    return BHDL_HIT;
}

int bhdlcSpanPlanPick(const BhdlCall& c)
{
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) {
        return bhdlcSubPlanPick((BHDL_PlanPickParm*)c.parameter, s, c.kind == B_FIGKIND_DIMACCMOTIF);
    });
}

// ---- preview forms under scale hold (0xC0000038 on a span)

B_FigNode* bhdlcHeldSpanCopy(const BHDL_ScaleHoldParm* p, BHDL_CDimMotifBase& real, BHDL_CDimMotifBase& s,
                             BGB_CSheet** target)
{
    // The work is done on a copy, so the drawing's own span stays unchanged. The caller owns the
    // returned copy and must free it, and s refers to it, so s must not be used after that.
    B_FigNode* copy = bhdlCopyNode(real.GetSpan());
    s.SetDimMotif(real.GetLine(), copy);
    copy->kind = real.GetSpan()->kind;
    BGB_CSheet* own = real.GetSheet();
    *target = p->sheet ? p->sheet : own;
    // Within one drawing a change of sheet is only a change of scale, so the intervals are
    // adjusted and the matrix is not applied. Otherwise the elements are placed again through
    // CopyMatx with the matrix and both scales.
    BOOL hold = own && *target && own->GetZum() == (*target)->GetZum();
    if (hold) {
        s.ChgInterval(bhdlScaleFactor(own), bhdlScaleFactor(*target));
        return copy;
    }
    BHDL_CopyMatx t;
    if (p->matrix) std::copy(p->matrix, p->matrix + 6, t.m);
    t.srcScale = bhdlScaleFactor(own);
    t.dstScale = bhdlScaleFactor(*target);
    std::vector<B_FigNode*> elems;
    // On failure the copy is freed here and NULL returned, so the caller has nothing to release.
    if (!s.CopyMatx(t, &elems)) {
        bfigFreeNode(copy);
        return nullptr;
    }
    // The scratch copy takes the placed elements (no alteration records).
    for (int i = 0; i < 6 && i < (int)elems.size(); ++i) {
        // Placed elements match the copy's children by position. A missing one on either side is
        // skipped, and that child keeps its copied state. Contents are copied rather than
        // pointers, which allows the placed forms to be freed right after the loop.
        B_FigNode* e = bfigNodeChild(copy, i);
        if (e && elems[(size_t)i]) {
            e->geom = elems[(size_t)i]->geom;
            e->text = elems[(size_t)i]->text;
            e->attr = elems[(size_t)i]->attr;
            e->kind = elems[(size_t)i]->kind | B_FIGFLAG_MARK;
        }
    }
    bhdlFreeForms(elems);
    return copy;
}

// Adds the preview of one span to p->forms: the dimension line and, for each end, either its pull
// element or a dot. nHold is the number of forms still allowed, and it goes down with each one
// added, so spans handled one after another with the same parameter share the limit.
int bhdlcSpanScaleHold(const BhdlCall& c)
{
    BHDL_ScaleHoldParm* p = (BHDL_ScaleHoldParm*)c.parameter;
    if (!p || !p->forms || p->nHold <= 0) return 0;
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& real) {
        if (!real.GetSpan()) return 0;
        BHDL_CDimMotifBase s;
        BGB_CSheet* target = nullptr;
        B_FigNode* copy = bhdlcHeldSpanCopy(p, real, s, &target);
        if (!copy) return 0;
        // The end symbols as small black dots.
        B_CFigAttrDimDX dot = s.Attr();
        dot.SetTipType(0);
        dot.SetTipNum(1);
        dot.SetTipSymSz(0.25);
        double base[6];
        BOOL first = !real.GetPrevFlag();
        std::vector<B_FigNode*> tips;
        if (bhdlBasePoints(real.GetLine(), base))
            bhdlcSubMakeTip(s.GetAux(), dot, nullptr, base, bhdlScaleFactor(target), !first, real.IsLast(), first, tips);
        size_t nt = tips.size();
        // The dots are handed out by position below, so their number must fit: none, one for a
        // following span, or two for the first span. With another count this span gives no preview
        // at all.
        if (nt == 0 || (nt == 1 && !first) || (nt == 2 && first)) {
            size_t next = 0;
            // Forms are copied into the list because the tips and the scratch span are freed at
            // the end. A null form uses up none of the limit.
            auto list = [&](B_FigNode* f) {
                if (!f || p->nHold <= 0) return;
                p->forms->push_back(bhdlCopyNode(f));
                --p->nHold;
            };
            list(s.GetAux());
            // A hidden pull element is replaced by the next dot. The first span takes pull 2
            // before pull 1, so the order of tips matters: with both hidden, the first dot goes to
            // pull 2 and the second to pull 1. Later spans give pull 1 only.
            if (first) list(s.IsHidePull2() ? (next < nt ? tips[next++] : nullptr) : s.GetPull2());
            list(s.IsHidePull1() ? (next < nt ? tips[next++] : nullptr) : s.GetPull1());
        }
        bhdlFreeForms(tips);
        bfigFreeNode(copy);
        return 0;
    });
}

// ---- outlines (0xC0000048)

int bhdlcSpanOutline(const BhdlCall& c)
{
    BHDL_FormCallParm* p = (BHDL_FormCallParm*)c.parameter;
    if (!p) return 0;
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) {
        tagRPT rs, re;
        // Both outlines end on the dimension line, so without its real end points there is nothing
        // to draw. Pull 1 runs to the line's end and pull 2 to its start.
        if (!s.GetRealAux(&rs, &re)) return 0;
        double seg[4];
        if (s.GetSegPull1(seg)) {
            B_FigNode* f = bhdlNewSegment(seg[0], seg[1], re.x, re.y, &s.GetPull1()->attr);
            bfrmOptimize(f, 19);
            // The form lives only for this call and is freed straight after it, so the receiver
            // must not keep the pointer.
            p->Outline(f);
            bfigFreeNode(f);
        }
        if (!s.IsHidePull2() && s.GetSegPull2(seg)) {
            B_FigNode* f = bhdlNewSegment(seg[0], seg[1], rs.x, rs.y, &s.GetPull2()->attr);
            bfrmOptimize(f, 19);
            p->Outline(f);
            bfigFreeNode(f);
        }
        return 0;
    });
}

// After the spans' own outlines, sends one line for the whole chain instead of a piece per span.
// With no spans, or no dimension line in the first one, that last outline is left out.
int bhdlcDimcOutline(const BhdlCall& c)
{
    BHDL_FormCallParm* p = (BHDL_FormCallParm*)c.parameter;
    if (!p || !c.node) return 0;
    std::vector<B_FigNode*> spans = bhdlcSpans(c.node);
    for (B_FigNode* sp : spans) bobjSend(sp, c.message, p);
    if (spans.empty()) return 0;
    BHDL_CDimDxMotif first, last;
    first.SetDimMotif(c.node, spans.front());
    last.SetDimMotif(c.node, spans.back());
    B_FigNode* a = first.GetAux();
    double fa[4], la[4];
    if (!a || !first.GetSegAux(fa)) return 0;
    B_FigNode* f = bhdlCopyNode(a);
    // The first span's segment is stretched to the end of the last one: 0, 0 to 10, 0 followed by
    // 10, 0 to 25, 0 gives 0, 0 to 25, 0. A first form of another type is sent as it is.
    if (bfrmFormId(a) == B_FORMID_SEGMENT && last.GetSegAux(la)) {
        f->geom[2] = la[2];
        f->geom[3] = la[3];
    }
    bfrmOptimize(f, 19);
    p->Outline(f);
    bfigFreeNode(f);
    return 0;
}

// ---- intersections (0xC0000049 on a span)

int bhdlcSpanIntersect(const BhdlCall& c)
{
    BHDL_FormCallParm* p = (BHDL_FormCallParm*)c.parameter;
    if (!p || !p->entity) return 0;
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) {
        // The current layer passes without the table. Another layer needs a table and a valid key,
        // and the key must be tested before the lookup because it forms the index: layer number
        // times BGB_LAYER_SUBCOUNT plus sublayer.
        auto layerOk = [&](const B_FigNode* f) -> bool {
            WORD l = (WORD)(bhdlAttrWord(f) & BHDL_AW_LAYER);
            if (l == p->curLayer) return true;
            return p->layers && bgbIsLayerKey(l) && p->layers[bgbLayerNo(l) * BGB_LAYER_SUBCOUNT + bgbLayerSub(l)] != 0;
        };
        auto cut = [&](B_FigNode* f, BOOL shownOnly, BOOL cutAtAux) {
            if (!f || bfrmIsPoint(f) || (shownOnly && !bhdlIsShown(f)) || !layerOk(f)) return;
            B_FigNode* g = bhdlCopyNode(f);
            if (cutAtAux) {
                tagRPT x;
                // The pull element is recognised by comparing pointers, so cut has to be given the
                // span's own element and not a copy. If it meets the dimension line, the copy's
                // second point moves to the crossing, so nothing beyond it is intersected.
                BOOL got = f == s.GetPull1() ? s.GetCrossAuxPull1(&x) : s.GetCrossAuxPull2(&x);
                if (got && g->geom.size() >= 4) {
                    g->geom[2] = x.x;
                    g->geom[3] = x.y;
                }
            }
            std::vector<tagRPT> pts;
            bfrmIntersect(p->entity, g, &pts);
            for (const tagRPT& q : pts) p->Point(q);
            bfigFreeNode(g);
        };
        // The dimension line and pull 1 take part even when hidden, whereas pull 2 must be shown.
        // The dimension line is used at full length.
        cut(s.GetAux(), FALSE, FALSE);
        cut(s.GetPull1(), FALSE, TRUE);
        cut(s.GetPull2(), TRUE, TRUE);
        return 0;
    });
}

// ---- element forms (0xC0000047 on a span)

void bhdlcGiveElemForms(BHDL_FormCallParm* p, BHDL_CDimMotifBase& s, BOOL pull2)
{
    auto give = [&](const B_FigNode* f) {
        if (f) p->Form(f, (WORD)(bhdlAttrWord(f) & BHDL_AW_LAYER));
    };
    give(s.GetPull1());
    if (pull2) give(s.GetPull2());
    if (!p->noAux && s.GetAux()) {
        // Bit 1 gives the dimension line itself and wins over bit 2, which gives just a point at
        // its end. So 1 and 3 give the line, 2 the point, and 0 nothing.
        int dir = s.GetPullDirection();
        if (dir & 1) {
            give(s.GetAux());
        } else if (dir & 2) {
            tagRPT e = bhdlcFormEnd(s.GetAux());
            B_FigNode* pt = bfrmNewPoint(e.x, e.y, &s.GetAux()->attr);
            give(pt);
            bfigFreeNode(pt);
        }
    }
    for (B_FigNode* t : {s.GetPlan(), s.GetMsr(), s.GetErr()}) give(t);
}

// p must be checked here because bhdlcGiveElemForms reads it without a test. A span with the
// previous flag set leaves out pull 2.
int bhdlcSpanElemForms(const BhdlCall& c)
{
    BHDL_FormCallParm* p = (BHDL_FormCallParm*)c.parameter;
    if (!p) return 0;
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) {
        bhdlcGiveElemForms(p, s, !s.GetPrevFlag());
        return 0;
    });
}

// ---- attribute test (0xC000004D on a span)

int bhdlcSpanAttrTest(const BhdlCall& c)
{
    const BHDL_AttrTestParm* p = (const BHDL_AttrTestParm*)c.parameter;
    if (!p || !p->proc) return 0;
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) {
        // The first element the callback accepts ends the test. BHDL_YES is also the answer
        // bhdlcAttrTest waits for to stop asking further spans. The dimension line and pull 2 are
        // not asked.
        for (B_FigNode* e : {s.GetPlan(), s.GetMsr(), s.GetErr(), s.GetPull1()})
            if (e && p->proc(e, p->user) != 0) return BHDL_YES;
        return 0;
    });
}

// ---- nearest distance (0xC0000037)

int bhdlcSpanNear(const BhdlCall& c)
{
    BHDL_NearParm* p = (BHDL_NearParm*)c.parameter;
    if (!p) return 0;
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) {
        tagRPT q;
        // dist is a running minimum across spans, so the caller must set a large start value. From
        // 12, a span at 7 lowers it to 7 and one at 9 leaves it there. A span without a nearest
        // point changes nothing.
        if (s.NearPt(p->pt.x, p->pt.y, &q)) p->dist = std::min(p->dist, std::hypot(q.x - p->pt.x, q.y - p->pt.y));
        return 0;
    });
}

// ---- structure checks (0xC0000247)

int bhdlcDimcCheck(const BhdlCall& c)
{
    B_FigNode* line = c.node;
    // A figure of another kind is not judged and gets 0. BHDL_FAIL is kept for a dimension line
    // whose structure is broken.
    if (!line || !bhdlIsLineKind(line->Kind())) return 0;
    B_FigNode* base = bfigNodeChild(line, 0);
    if (!base || !bhdlIsForm(base) || base->Kind() != B_FIGKIND_POLYLINE) return BHDL_FAIL;
    for (DWORD no : {BHDL_ATTR_DIM, BHDL_ATTR_TEXT, BHDL_ATTR_ADDSTR})
        if (!bhdlGetAttr(line, no)) return BHDL_FAIL;
    if (!base->next) return BHDL_FAIL;
    // Everything after the base must be a span and there must be at least one. Code that takes
    // child n as span n, such as the text list and the hit search, relies on this layout.
    for (B_FigNode* ch = base->next; ch; ch = ch->next)
        if (bhdlIsForm(ch) || !bhdlIsSpanKind(ch->Kind())) return BHDL_FAIL;
    return 0;
}

// Checks that the elements of a span stand at their expected positions, since they are fetched by
// position elsewhere. A span with fewer than four children is refused at once.
int bhdlcSpanCheck(const BhdlCall& c)
{
    B_FigNode* span = c.node;
    if (!span) return 0;
    if (bfigGetChildren(span) <= 3) return BHDL_FAIL;
    B_FigNode* line = span->Parent();
    int i = 0;
    for (B_FigNode* e = span->child; e && e->next; e = e->next, ++i) {
        int id = bfrmFormId(e);
        // The poly form number alone is not enough, so the figure must also be of the polyline
        // kind.
        BOOL lineForm = id == B_FORMID_POINT || id == B_FORMID_SEGMENT || (id == B_FORMID_POLY && e->Kind() == B_FIGKIND_POLYLINE);
        if (i == 0 || i == 4 || i == 5) {
            if (id != B_FORMID_TEXT) return BHDL_FAIL;
        } else if (i == 3) {
            if (!lineForm) return BHDL_FAIL;
            // A bare point in place of the dimension line is accepted only in the first span of an
            // accumulating line. A span without a parent cannot prove its place and is refused.
            if (id == B_FORMID_POINT &&
                (span->Kind() != B_FIGKIND_DIMACCMOTIF || !line || bhdlcSpanIndex(line, span) != 0))
                return BHDL_FAIL;
        } else if (!lineForm) {
            return BHDL_FAIL;
        }
    }
    return 0;
}

// ---- drawing-standard check (0xC0000258)

int bhdlcDimcDraftCheck(const BhdlCall& c)
{
    BOB_CDraftCheckParm* p = (BOB_CDraftCheckParm*)c.parameter;
    B_FigNode* line = c.node;
    if (!p || !line || (line->kind & B_FIGFLAG_MARK)) return 0;
    B_FigNode* base = bfigNodeChild(line, 0);
    // The layer comes from the base polyline, and the line's own layer is used only when there is
    // no base.
    WORD layer = base ? (WORD)(bhdlAttrWord(base) & BHDL_AW_LAYER) : line->attr.layer;
    p->SetTTLFig(line, 0x80000000u, layer);
    std::vector<B_FigNode*> spans = bhdlcSpans(line);
    if (spans.empty()) return 0;
    double k = bhdlcZumScale(bhdlSheetOf(line));
    BHDL_CDimDxMotif s;
    // Line colours, types and widths are reported from the first span alone. The text forms and
    // corrections are gone through span by span below, where s is bound anew each time.
    s.SetDimMotif(line, spans.front());
    if (B_FigNode* a = s.GetAux(); a && bhdlIsShown(a)) {
        p->SetColor(a->attr.color);
        p->SetLineType(a->attr.lineType);
        p->SetLineWidth(a->attr.lineWidth);
    }
    // Pull 1 speaks for both pull elements, so its style is reported when at least one of the two
    // is shown, even if it is itself the hidden one.
    if (B_FigNode* l = s.GetPull1(); l && (!s.IsHidePull1() || !s.IsHidePull2())) {
        p->SetColor(l->attr.color);
        p->SetLineType(l->attr.lineType);
        p->SetLineWidth(l->attr.lineWidth);
    }
    for (B_FigNode* t : {s.GetPlan(), s.GetMsr(), s.GetErr()})
        if (t && bhdlIsShown(t)) p->SetColor(t->attr.color);
    for (B_FigNode* sp : spans) {
        s.SetDimMotif(line, sp);
        for (B_FigNode* t : {s.GetPlan(), s.GetMsr(), s.GetErr()})
            if (t && bhdlIsShown(t)) p->SetText(t, k);
        // Each span's own correction with its own expanded colours.
        B_CFigAttrDimCorrect corr;
        if (!s.GetCorrectAttr(&corr)) continue;
        p->SetColor(corr.m_valueColor.GetColor());
        p->SetColor(corr.m_strikeColor.GetColor());
        p->SetLineWidth(corr.m_strikeWidth.GetWidth(), line->attr.layer);
    }
    return 0;
}

// ---- a form of a line being created (0xC0010006)

int bhdlcDimcAddForm(const BhdlCall& c)
{
    const B_FigNode* f = (const B_FigNode*)c.parameter;
    if (!f || !c.node) return 0;
    DWORD w = bhdlAttrWord(f);
    // Two high bits of the form's attribute word are noted on the line. They are only ever added,
    // so one form that carries them is enough: a word of 0xA0000000 sets 0x8000 and 0x2000,
    // together 0xA000.
    if (w & 0x80000000u) c.node->attr.reserved |= 0x8000;
    if (w & 0x20000000u) c.node->attr.reserved |= 0x2000;
    // The line gets a marked copy of its own, and the form passed in is left unchanged.
    B_FigNode* copy = bhdlCopyNode(f);
    copy->kind |= B_FIGFLAG_MARK;
    baltAttach(c.node, copy);
    return 0;
}

// ---- paint change of end symbols (547 on a span)

int bhdlcSpanPaint(const BhdlCall& c)
{
    const DWORD* p = (const DWORD*)c.parameter;
    if (!p || !p[0] || !c.node) return 0;
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) {
        int t = s.Attr().GetTipType();
        // Only these end symbol types have the span's attributes recorded, inside an alteration of
        // its own. For other types, or when the first parameter word is 0, nothing is recorded.
        if (t == 0 || t == 5 || t == 6 || t == 7 || t == 13) {
            BFG_CAlt alt;
            alt.Begin(c.node, c.message);
            bfigAltAttrCopy(c.node);
            alt.End();
        }
        return 0;
    });
}
