// The row of dimension points of a continuous dimension line: adding and
// deleting points (with their previews), joining spans, dividing the line
// at a cutting segment, flipping it to the other side, aligning the feet
// of the extension lines on a line.
#include "bhdOps.h"
#include "BRENORST/lgeo.h"
#include "BRENORST/lsys.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/BFG_CAlt.h"
#include <algorithm>
#include <climits>
#include <cmath>

BOOL bhdlcCrossLines(const tagRPT& p, const tagRPT& u, const tagRPT& a, const tagRPT& d, tagRPT* out)
{
    double den = bhdlcCross(u, d);
    // For unit directions this is the sine of the angle between the lines, so nearly parallel
    // lines are refused and out is left untouched.
    if (std::fabs(den) < 1e-12) return FALSE;
    // For p = (0,0), u = (0,1), a = (5,10) and d = (1,0) the quotient is -10 / -1 = 10, which puts
    // the crossing at (0,10).
    double t = bhdlcCross(bhdlcSub(a, p), d) / den;
    *out = tagRPT{p.x + t * u.x, p.y + t * u.y};
    return TRUE;
}

// Fields whose source figure is missing keep the value they had in the record. The extension line
// is passed apart from the template so that the caller chooses which of the two gives the look.
void bhdlcSpanLooks(tagBHDL_DimcDXCreateParm& r, BHDL_CDimMotifBase& tmpl, const B_FigNode* pull)
{
    if (pull) {
        r.pullColor = pull->attr.color;
        r.pullWidth = pull->attr.lineWidth;
    }
    if (B_FigNode* a = tmpl.GetAux()) {
        r.auxColor = a->attr.color;
        r.layer = (WORD)(bhdlAttrWord(a) & BHDL_AW_LAYER);
    }
    if (B_FigNode* t = tmpl.GetPlan()) {
        r.textWidth = t->attr.lineWidth;
        r.textColor = t->attr.color;
    }
}

namespace {


// Values common to the operations on one line. The distances gap and over are already multiplied
// by the zoom scale k, so they can be used directly with sheet coordinates.
struct Ctx {
    B_FigNode* line;
    BGB_CSheet* sheet;
    tagRPT base[3];
    tagRPT d, u;     // measuring and extension directions (unit)
    double k, gap, over;
    B_CFigAttrDimDX attr;
    BOOL Load(B_FigNode* l)
    {
        line = l;
        // Without a base the fields below stay unset, so a FALSE result means the context must not
        // be used.
        if (!bhdlcBase(l, base)) return FALSE;
        sheet = bhdlSheetOf(l);
        k = bhdlcZumScale(sheet);
        attr = B_CFigAttrDimDX(l, BDM_MASK_ALL);
        gap = attr.GetDistFig() * k;
        over = attr.GetAddition() * k;
        d = bhdlcUnit(base[1].x - base[0].x, base[1].y - base[0].y);
        u = bhdlcUnit(base[2].x - base[0].x, base[2].y - base[0].y);
        return TRUE;
    }
    // Sorted along the measuring direction.
    std::vector<tagRPT> Sorted(const std::vector<tagRPT>& pts) const
    {
        // The list orders the points by their projection on the base; the original points are
        // returned, not the projections.
        BHDL_CDimPtList l(base);
        for (const tagRPT& p : pts) l.Add(p);
        l.Sort();
        std::vector<tagRPT> out;
        for (int i = 0; i < l.GetCount(); ++i) out.push_back(l.GetAt(i).pt);
        return out;
    }
};

// The design text's style written into an attribute.
void TakeTextStyle(B_CFigAttrDimDX& a, const B_FigNode* t, double k)
{
    if (!t) return;
    BOOL real = (bfrmStrGetByte(t, BHDL_STR_STYLE) & BHDL_STR_S_REALSIZE) != 0;
    // Text sizes in the attribute are kept without the zoom: a height of 10 on the sheet with k =
    // 2 is stored as 5. Real-size text, or a scale that is not positive, is stored undivided.
    double f = real || !(k > 0) ? 1.0 : k;
    a.SetFormType(real);
    a.SetSzTypePlan(bfrmStrSizeType(t));
    a.Str().height[0] = bfrmStrGetDouble(t, BHDL_STR_HEIGHT) / f;
    a.Str().width[0] = bfrmStrGetDouble(t, BHDL_STR_WIDTH) / f;
    a.Str().spacing[0] = bfrmStrGetDouble(t, BHDL_STR_SPACING) / f;
    // The byte is read as signed so that a slant to the other side keeps its sign.
    a.Str().slant[0] = (signed char)bfrmStrGetByte(t, BHDL_STR_SLANT);
    a.SetFont(0, bhdlTextFont(t).c_str());
}

// A new span for the line from pt2 to pt1 after the template span's
// extension line 2 and dimension line.
B_FigNode* NewSpan(const Ctx& c, const B_CFigAttrDimDX& attr, BHDL_CDimMotifBase& tmpl, const tagRPT& pt2,
                   const tagRPT& pt1, int index, BOOL hidePull2 = TRUE)
{
    tagBHDL_DimcDXCreateParm r;
    r.hidePull2 = hidePull2;
    r.line = c.line;
    r.hasBase = TRUE;
    r.p0 = c.base[0];
    r.p1 = c.base[1];
    r.unit = c.u;
    r.attr = &attr;
    r.pt2 = pt2;
    r.pt1 = pt1;
    r.index = index;
    r.last = FALSE;
    bhdlcSpanLooks(r, tmpl, tmpl.GetPull2());
    B_FigNode* base = bfigNodeChild(c.line, 0);
    r.aid = base && (bhdlAttrWord(base) & 0x80000000u) != 0;
    // The new span is not yet part of the line: callers test it for null and insert it at the
    // right place themselves.
    return bobjCreate(c.sheet, B_FIGKIND_DIMCMOTIF, 6, &r, 0);
}

void ResetPull(BHDL_CDimMotifBase& s)
{
    // Acts on a span whose dimension line was pulled out past its real ends. The texts are laid
    // out again after the segment, as they depend on it.
    if (!s.GetPullDirection()) return;
    tagRPT a, b;
    if (!s.GetRealAux(&a, &b)) return;
    double seg[4] = {a.x, a.y, b.x, b.y};
    s.SetSegAux(seg);
    s.InitStr();
}

// Classification of the points of W by a span: those strictly between the
// lines through its two crossings go to pts, those on a line are dropped
// (with drop) or stay.
void Classify(const Ctx& c, BHDL_CDimMotifBase& s, std::vector<tagRPT>& w, std::vector<tagRPT>& pts, BOOL drop)
{
    tagRPT c1, c2;
    // When a crossing is missing, both lists stay as they were, so the points remain available to
    // the next span.
    if (!s.GetCrossAuxPull1(&c1) || !s.GetCrossAuxPull2(&c2)) return;
    std::vector<tagRPT> keep;
    for (const tagRPT& p : w) {
        // These are signed distances from the two extension lines, so opposite signs mean the
        // point lies between them. With u = (0,1) and lines at x = 10 and x = 0, a point at x = 4
        // gives 6 and -4 and belongs to the span, while x = 12 gives -2 and -12 and is kept for
        // others.
        double s1 = bhdlcCross(c.u, bhdlcSub(p, c1)), s2 = bhdlcCross(c.u, bhdlcSub(p, c2));
        BOOL on = std::fabs(s1) < LGEO_TOL || std::fabs(s2) < LGEO_TOL;
        if (on) {
            if (!drop) keep.push_back(p);
        } else if ((s1 > 0) != (s2 > 0)) {
            pts.push_back(p);
        } else {
            keep.push_back(p);
        }
    }
    w.swap(keep);
}

// Front (TRUE) or back group of a point outside the chain.
BOOL IsFront(const Ctx& c, const tagRPT& p)
{
    tagRPT s, e, x;
    if (!bhdlcChainAux(c.line, TRUE, &s, &e)) return FALSE;
    tagRPT dir = bhdlcSub(e, s);
    // The point is carried along the extension direction onto the chain, so its height above the
    // dimension line plays no part.
    if (!bhdlcCrossLines(p, c.u, s, lgeoIsZero(std::hypot(dir.x, dir.y)) ? c.d : dir, &x)) return FALSE;
    // A negative product means the crossing lies before the start of the chain. Callers pass
    // points left over from the spans, so one that is not in front counts as behind.
    return bhdlcDot(bhdlcSub(x, s), dir) < -LGEO_TOL;
}

// Messages that carry a span number count from 1, whereas the index counts from 0.
int SpanNumber(B_FigNode* line, B_FigNode* span) { return bhdlcSpanIndex(line, span) + 1; }

// The line, a copy of the record's points and the spans; FALSE when there
// is nothing to add to.
BOOL Begin(const BhdlCall& c, Ctx& x, std::vector<tagRPT>& w, std::vector<B_FigNode*>& spans)
{
    const BHDL_DimPtParm* p = (const BHDL_DimPtParm*)c.parameter;
    if (!p || !p->points || !c.node || !x.Load(c.node)) return FALSE;
    // The points are copied because the callers take them out of w as spans claim them.
    for (UINT i = 0; i < p->points->GetSize(); ++i) w.push_back(*p->points->GetAt(i));
    spans = bhdlcSpans(c.node);
    return !spans.empty();
}

}  // namespace

// ---- adding points (46, 0xC0000032)

int bhdlcDimcAddPoints(const BhdlCall& c)
{
    Ctx x;
    std::vector<tagRPT> w;
    std::vector<B_FigNode*> spans;
    if (!Begin(c, x, w, spans)) return 0;
    BFG_CAlt alt;
    alt.Begin(c.node, c.message);
    B_CFigAttrDimDX attr = x.attr;
    // 1. and 2. Points inside the spans.
    for (B_FigNode* sp : spans) {
        if (w.empty()) break;
        BHDL_CDimDxMotif s;
        s.SetDimMotif(c.node, sp);
        // The list starts with the two existing ends of the span, so a size still at 2 after the
        // classification means nothing fell inside.
        std::vector<tagRPT> pts{bhdlcMeasPt(s.GetPull2(), x.gap), bhdlcMeasPt(s.GetPull1(), x.gap)};
        size_t before = pts.size();
        Classify(x, s, w, pts, TRUE);
        if (pts.size() == before) continue;
        // The existing ends sort to the outside. A span 0-30 with new points 10 and 20 gives 0,
        // 10, 20, 30: the span itself becomes 0-10, and 10-20 and 20-30 are created.
        pts = x.Sorted(pts);
        // The first pair reshapes the span.
        tagRPT np = pts[1];
        double aux[4];
        if (!s.GetSegAux(aux)) continue;
        tagRPT foot;
        // The new end of the dimension line lies where the extension line through the new point
        // meets it.
        if (!bhdlcCrossLines(np, x.u, tagRPT{aux[0], aux[1]}, x.d, &foot)) continue;
        double na[4] = {aux[0], aux[1], foot.x, foot.y};
        s.SetSegAux(na);
        double dd = bhdlcDist(np, foot);
        B_FigNode* old1 = s.GetPull1();
        B_FigNode* f;
        // A visible extension line is drawn when the distance beyond the gap exceeds the
        // overshoot. With gap 2 and overshoot 3, a distance of 10 gives a line from 2 to 13 off
        // the point; a distance of 4 leaves 2, so a hidden point at the foot stands in for it.
        if (dd > x.gap && dd - x.gap > x.over) {
            tagRPT v = bhdlcUnit(foot.x - np.x, foot.y - np.y);
            f = bhdlNewSegment(np.x + v.x * x.gap, np.y + v.y * x.gap, foot.x + v.x * x.over, foot.y + v.y * x.over,
                               old1 ? &old1->attr : nullptr);
            bhdlSetAttrWord(f, bhdlAttrWord(f) | BHDL_AW_SHOWN);
        } else {
            f = bfrmNewPoint(foot.x, foot.y, old1 ? &old1->attr : nullptr);
            bhdlSetAttrWord(f, bhdlAttrWord(f) & ~BHDL_AW_SHOWN);
        }
        if (old1) bfrmAltReplace(old1, f);
        // The replacement leaves f with this function, which frees it here.
        bfigFreeNode(f);
        s.DelRedDraw();
        s.InitStr();
        // The design value is taken from the dimension line, so this has to follow the change of
        // its segment.
        s.TakeAuxPlan();
        if (B_FigNode* plan = s.GetPlan()) {
            // SetPlan is given a copy because the source is the very text it sets.
            B_FigNode* t = bhdlCopyNode(plan);
            s.SetPlan(t, 1, 1);
            bfigFreeNode(t);
            // The style of this text goes into the working attribute, which the new spans below
            // are created with, and is then committed to the line so that both agree.
            TakeTextStyle(attr, s.GetPlan(), x.k);
            B_CFigAttrDimDX la(c.node, BDM_MASK_ALL);
            la.Dim() = attr.Dim();
            la.Str() = attr.Str();
            la.Commit();
        }
        s.FinishGeometry();
        s.UpdateDimMotif();
        BHDL_DimcCorrectParm rm;
        rm.remove = 1;
        // The number is looked up now, since spans inserted for earlier points shift the later
        // ones.
        rm.nSpan = SpanNumber(c.node, sp);
        bobjSend(c.node, 1229u, &rm);
        // Every further pair a new span after it.
        B_FigNode* after = sp;
        for (size_t i = 1; i + 1 < pts.size(); ++i) {
            B_FigNode* ns = NewSpan(x, attr, s, pts[i], pts[i + 1], INT_MAX);
            if (!ns) continue;
            // Inserting behind the last new span keeps the chain in measuring order. The loop over
            // spans runs on a list made earlier and does not visit the new ones.
            baltInsert(c.node, ns, after->next);
            after = ns;
        }
    }
    // 3. Points before the first or after the last point.
    std::vector<tagRPT> front, back;
    for (const tagRPT& q : w) (IsFront(x, q) ? front : back).push_back(q);
    // Read again, because dividing the last span may have given the line a new last one.
    spans = bhdlcSpans(c.node);
    if (!front.empty()) {
        BHDL_CDimDxMotif s;
        s.SetDimMotif(c.node, spans.front());
        // The present first point closes the new group, so the last new span ends exactly where
        // the old chain begins.
        front.push_back(bhdlcMeasPt(s.GetPull2(), x.gap));
        std::vector<tagRPT> pts = x.Sorted(front);
        s.HidePull2(1);
        ResetPull(s);
        s.UpdateDimMotif();
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            B_FigNode* ns = NewSpan(x, attr, s, pts[i], pts[i + 1], (int)i, i > 0);
            // Inserting before the same old first span keeps the new spans in ascending order.
            if (ns) baltInsert(c.node, ns, spans.front());
        }
    }
    if (!back.empty()) {
        BHDL_CDimDxMotif s;
        s.SetDimMotif(c.node, spans.back());
        back.push_back(bhdlcMeasPt(s.GetPull1(), x.gap));
        std::vector<tagRPT> pts = x.Sorted(back);
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            B_FigNode* ns = NewSpan(x, attr, s, pts[i], pts[i + 1], INT_MAX);
            // With no following node given, the span goes to the end of the line, so the ascending
            // loop keeps the order here too.
            if (ns) baltInsert(c.node, ns, nullptr);
        }
    }
    return 0;
}

namespace {

// A chain creation record for the preview of points.
void PreviewPoints(const Ctx& x, BHDL_CDimMotifBase& s, const std::vector<tagRPT>& pts, B_CFormList* list)
{
    // The preview needs no new nodes in the line: it fills the record of a chain creation with the
    // looks of the template span and passes the list to receive the figures.
    BHDL_CDimcDxLineParm r(bhdlZumOf(x.line));
    r.attr = x.attr;
    TakeTextStyle(r.attr, s.GetPlan(), x.k);
    for (int i = 0; i < 3; ++i) r.base[i] = x.base[i];
    std::vector<tagRPT> sorted = x.Sorted(pts);
    r.SetPoints(sorted.data(), (int)sorted.size());
    if (B_FigNode* p = s.GetPull2() ? s.GetPull2() : s.GetPull1()) {
        r.pullWidth = p->attr.lineWidth;
        r.pullColor = p->attr.color;
    }
    r.list = list;
    // The message goes to the node kind and not to an object, as the previewed chain does not
    // exist.
    bobjSendStatic(B_FIGKIND_DIMC, x.sheet, 0xE00004BFu, &r);
}

// The end span's dimension line reset to its real one on a copy, listed
// with its texts.
void PreviewReset(BHDL_CDimMotifBase& s, B_CFormList* list)
{
    if (!s.GetPullDirection() || !list) return;
    // The reset runs on a copy so that the real span keeps its extended line. The list takes
    // copies too, as the span copy is freed at the end.
    B_FigNode* copy = bhdlCopyNode(s.GetSpan());
    BHDL_CDimDxMotif t;
    t.SetDimMotif(s.GetLine(), copy);
    ResetPull(t);
    for (B_FigNode* f : {t.GetAux(), t.GetPlan(), t.GetMsr(), t.GetErr()})
        if (f) list->AddCopy(f);
    bfigFreeNode(copy);
}

}  // namespace

int bhdlcDimcAddPointsPreview(const BhdlCall& c)
{
    const BHDL_DimPtParm* p = (const BHDL_DimPtParm*)c.parameter;
    Ctx x;
    std::vector<tagRPT> w;
    std::vector<B_FigNode*> spans;
    if (!Begin(c, x, w, spans)) return 0;
    // An end span already previewed in divided form needs no second preview of its reset dimension
    // line.
    BOOL firstGot = FALSE, lastGot = FALSE;
    for (B_FigNode* sp : spans) {
        if (w.empty()) break;
        BHDL_CDimDxMotif s;
        s.SetDimMotif(c.node, sp);
        std::vector<tagRPT> pts{bhdlcMeasPt(s.GetPull2(), x.gap), bhdlcMeasPt(s.GetPull1(), x.gap)};
        Classify(x, s, w, pts, FALSE);
        if (pts.size() == 2) continue;
        if (sp == spans.front()) firstGot = TRUE;
        if (sp == spans.back()) lastGot = TRUE;
        PreviewPoints(x, s, pts, p->list);
    }
    std::vector<tagRPT> front, back;
    for (const tagRPT& q : w) (IsFront(x, q) ? front : back).push_back(q);
    if (!front.empty()) {
        BHDL_CDimDxMotif s;
        s.SetDimMotif(c.node, spans.front());
        front.push_back(bhdlcMeasPt(s.GetPull2(), x.gap));
        PreviewPoints(x, s, front, p->list);
        if (!firstGot) PreviewReset(s, p->list);
    }
    if (!back.empty()) {
        BHDL_CDimDxMotif s;
        s.SetDimMotif(c.node, spans.back());
        back.push_back(bhdlcMeasPt(s.GetPull1(), x.gap));
        PreviewPoints(x, s, back, p->list);
        if (!lastGot) PreviewReset(s, p->list);
    }
    return 0;
}

// ---- deleting a point (47, 0xC0000033)

namespace {

// Names a dimension point by its span: zero stands for the start of the first span, otherwise it
// is the end of the span at index. The value last marks the end of the whole chain.
struct Nearest {
    B_FigNode* span = nullptr;
    BOOL zero = FALSE;
    BOOL last = FALSE;
    int index = -1;
};

double LineDist(const B_FigNode* pull, const tagRPT& u, const tagRPT& p)
{
    double s[4];
    // A missing extension line gets a distance so large that it can't win the search.
    if (!bfrmGetSeg(pull, s)) return 1e300;
    // An extension line reduced to a point has no direction of its own, so the extension direction
    // of the line stands in.
    tagRPT dir = bfrmIsPoint(pull) ? u : bhdlcUnit(s[2] - s[0], s[3] - s[1]);
    return std::fabs(bhdlcCross(dir, bhdlcSub(p, tagRPT{s[0], s[1]})));
}

Nearest FindNearest(const Ctx& x, const tagRPT& p)
{
    Nearest n;
    std::vector<B_FigNode*> spans = bhdlcSpans(x.line);
    if (spans.empty()) return n;
    double best = 1e300;
    BHDL_CDimDxMotif s;
    s.SetDimMotif(x.line, spans.front());
    if (s.GetPull2()) {
        best = LineDist(s.GetPull2(), x.u, p);
        n = Nearest{spans.front(), TRUE, FALSE, 0};
    }
    for (size_t i = 0; i < spans.size(); ++i) {
        s.SetDimMotif(x.line, spans[i]);
        double dd = LineDist(s.GetPull1(), x.u, p);
        // On equal distances the earlier point stays chosen. For points at 0, 10 and 25, a
        // position at 12 gives 12, 2 and 13, so the result is the end of span 0.
        if (dd < best) {
            best = dd;
            n = Nearest{spans[i], FALSE, i + 1 == spans.size(), (int)i};
        }
    }
    return n;
}

}  // namespace

int bhdlcDimcDelPoint(const BhdlCall& c)
{
    const BHDL_DimPtParm* p = (const BHDL_DimPtParm*)c.parameter;
    Ctx x;
    if (!p || !p->points || p->points->GetSize() < 1 || !c.node || !x.Load(c.node)) return 0;
    Nearest n = FindNearest(x, *p->points->GetAt(0));
    if (!n.span) return 0;
    std::vector<B_FigNode*> spans = bhdlcSpans(c.node);
    // A single span can't lose a point and remain, so the whole line goes, whichever end was hit.
    if (spans.size() == 1) return bobjDelete(c.node, 0);
    if (!n.zero && !n.last) {
        int index = n.index;
        // An inner point is the border between span index and the next one, so deleting it is the
        // same as joining them. The join opens its own alteration, which is why none is begun
        // before this.
        return bobjSend(c.node, 1204u, &index);
    }
    BFG_CAlt alt;
    alt.Begin(c.node, c.message);
    if (n.last) {
        bhdlcRemoveSpan(spans.back());
    } else {
        bhdlcRemoveSpan(spans.front());
        BHDL_CDimDxMotif s;
        // The list was made before the removal, so entry 1 is the new first span; at least two
        // spans are certain here.
        s.SetDimMotif(c.node, spans[1]);
        if (B_FigNode* p2 = s.GetPull2()) {
            if (bfrmIsPoint(p2)) {
                B_FigNode* f = bhdlCopyNode(p2);
                // No earlier span draws this point any more, so it has to become visible. The flag
                // is set on a copy and put in by a replacement within the alteration.
                bhdlSetAttrWord(f, bhdlAttrWord(f) | BHDL_AW_SHOWN);
                bfrmAltReplace(p2, f);
                bfigFreeNode(f);
            } else {
                s.HidePull2(0);
            }
        }
        s.UpdateDimMotif();
    }
    alt.End();
    bobjSend(c.node, 0x800004D4u, nullptr);
    return 0;
}

int bhdlcDimcDelPointPreview(const BhdlCall& c)
{
    const BHDL_DimPtParm* p = (const BHDL_DimPtParm*)c.parameter;
    Ctx x;
    if (!p || !p->points || p->points->GetSize() < 1 || !c.node || !x.Load(c.node)) return 0;
    std::vector<B_FigNode*> spans = bhdlcSpans(c.node);
    if (spans.size() < 2) return 0;
    Nearest n = FindNearest(x, *p->points->GetAt(0));
    if (!n.span) return 0;
    // The measured points of every dimension point but the deleted one.
    std::vector<tagRPT> pts;
    BHDL_CDimDxMotif s;
    s.SetDimMotif(c.node, spans.front());
    if (!n.zero) pts.push_back(bhdlcMeasPt(s.GetPull2(), x.gap));
    for (size_t i = 0; i < spans.size(); ++i) {
        // Leaving out the end of one span makes the record run straight from the point before to
        // the point after. The remaining points are already in chain order.
        if (!n.zero && (int)i == n.index) continue;
        s.SetDimMotif(c.node, spans[i]);
        pts.push_back(bhdlcMeasPt(s.GetPull1(), x.gap));
    }
    BHDL_CDimcDxLineParm r(bhdlZumOf(c.node));
    r.attr = x.attr;
    for (int i = 0; i < 3; ++i) r.base[i] = x.base[i];
    r.SetPoints(pts.data(), (int)pts.size());
    // The sign of the cross product tells on which side of the base the third point lies. With
    // (0,0), (10,0) and (0,-5) it is -50, so mirror becomes 1.
    if (x.attr.GetTurnMode() == 0)
        r.mirror = bhdlcCross(bhdlcSub(x.base[1], x.base[0]), bhdlcSub(x.base[2], x.base[0])) <= 0 ? 1 : 0;
    r.list = p->list;
    return bobjSendStatic(B_FIGKIND_DIMC, x.sheet, 0xE00004BFu, &r);
}

// ---- joining (1204)

int bhdlcDimcJoin(const BhdlCall& c)
{
    const int* pi = (const int*)c.parameter;
    int n = bhdlcSpanCount(c.node);
    // The last span has no successor to join: with four spans the valid indexes are 0 to 2.
    if (!pi || !c.node || *pi < 0 || *pi > n - 2) return bhdlRefuse();
    int i = *pi;
    BFG_CAlt alt;
    alt.Begin(c.node, c.message);
    B_FigNode* s = bhdlcSpanAt(c.node, i);
    B_FigNode* next = bhdlcSpanAt(c.node, i + 1);
    // The span reads the values of its successor while handling this message, so the successor is
    // removed afterwards and just when the result is 0.
    if (bobjSend(s, c.message, nullptr) == 0) {
        bhdlcRemoveSpan(next);
        alt.End();
        bobjSend(c.node, 0x800004D4u, nullptr);
    }
    return 0;
}

int bhdlcSpanJoin(const BhdlCall& c)
{
    B_FigNode* line = c.node ? c.node->Parent() : nullptr;
    B_FigNode* next = nullptr;
    // Other kinds of child nodes may lie between two spans and are passed over.
    for (B_FigNode* n = c.node ? c.node->next : nullptr; n && !next; n = n->next)
        if (bhdlIsSpanKind(n->Kind())) next = n;
    if (!line || !next) return 0;
    BHDL_CDimDxMotif s, nx;
    s.SetDimMotif(line, c.node);
    nx.SetDimMotif(line, next);
    BFG_CAlt alt;
    alt.Begin(c.node, c.message);
    // Both design lengths are read before the segment changes, so their sum still describes the
    // two separate spans.
    double lenSelf = s.GetLengthPlan(), lenNext = nx.GetLengthPlan();
    tagRPT a, b, na, nb;
    if (!s.GetRealAux(&a, &b) || !nx.GetRealAux(&na, &nb)) return 0;
    double seg[4] = {a.x, a.y, nb.x, nb.y};
    s.SetSegAux(seg);
    // The border between the spans disappears, so this span takes over the outer extension line of
    // the next one.
    if (s.GetPull1() && nx.GetPull1()) bfrmAltReplace(s.GetPull1(), nx.GetPull1());
    // The design value.
    int kind = s.GetKindPlan();
    // A design text of kind 2 in this span stays; otherwise one from the next span replaces the
    // value. With fixed strings the values are added, so 30 and 20 give 50 whatever the drawn
    // length. In the remaining cases the value comes from the joined dimension line.
    if (kind != 2) {
        if (nx.GetKindPlan() == 2 && nx.GetPlan()) {
            s.SetPlan(nx.GetPlan(), 1, 1);
            s.SetKindPlan(2);
        } else if (s.Attr().GetStrFix()) {
            s.UpdatePlan(lenSelf + lenNext, 1);
        } else if (kind == 0) {
            s.TakeAuxPlan();
        } else {
            s.UpdatePlan(s.GetLengRealAux(), 0);
        }
    }
    // The measured value.
    if (s.IsMsr() && !s.IsExpStringMsr() && nx.IsMsr()) {
        if (nx.IsExpStringMsr()) {
            s.SetMsr(nx.GetMsr(), 1, 1);
            BHDL_DimSpanValues v = s.GetValues();
            v.marks |= BDM_SV_EXPMSR;
            s.SetValues(v);
        } else {
            s.UpdateMsr(s.GetLengthMsr() + nx.GetLengthMsr());
        }
    } else if (!s.IsMsr() && nx.IsMsr()) {
        BHDL_DimcValueParm v{};
        v.msrFlag = 1;
        v.msrValue = nx.IsExpStringMsr() ? 0.0 : nx.GetLengthMsr();
        // This creates the measured value that the span lacked. An expression starts from 0.0 as a
        // number and then gets its text and mark below.
        bhdlcSubSetValue(&v, c.node, s);
        if (nx.IsExpStringMsr()) {
            s.SetMsr(nx.GetMsr(), 1, 1);
            BHDL_DimSpanValues vv = s.GetValues();
            vv.marks |= BDM_SV_EXPMSR;
            s.SetValues(vv);
        }
    }
    // The texts are arranged after both values are final, and the geometry is finished before the
    // span is updated.
    s.InitStr();
    s.FinishGeometry();
    s.UpdateDimMotif();
    return 0;
}

// ---- dividing the line (24)

namespace {

// The cut kind (0 none, 1 inside a dimension line, 2 at the start of a
// span that is not the first, 3 at the end of one that is not the last),
// the span number (from 1) and the span count.
int FindCut(B_FigNode* line, const double seg[4], int* span, int* count)
{
    std::vector<B_FigNode*> spans = bhdlcSpans(line);
    *count = (int)spans.size();
    *span = 0;
    B_FigNode* cut = bhdlNewSegment(seg[0], seg[1], seg[2], seg[3]);
    int kind = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        BHDL_CDimDxMotif s;
        s.SetDimMotif(line, spans[i]);
        B_FigNode* aux = s.GetAux();
        if (!aux || bfrmIsPoint(aux)) continue;
        std::vector<tagRPT> x;
        // The first span that the segment meets decides, and later crossings are not looked at.
        if (bfrmIntersect(aux, cut, &x) == 0) continue;
        tagRPT a = bhdlcFormStart(aux), b = bhdlcFormEnd(aux);
        *span = (int)i + 1;
        // A cut at either outer end of the line divides nothing and gives 0. At a border the
        // earlier span is tested first, so kind 3 is normal there, and kind 2 arises when the
        // dimension line before it was not met.
        if (bhdlcSame(x[0], a)) kind = i == 0 ? 0 : 2;
        else if (bhdlcSame(x[0], b)) kind = i + 1 == spans.size() ? 0 : 3;
        else kind = 1;
        break;
    }
    bfigFreeNode(cut);
    return kind;
}

}  // namespace

int bhdlcDimcSplit(const BhdlCall& c)
{
    BHDL_SplitParm* p = (BHDL_SplitParm*)c.parameter;
    B_FigNode* line = c.node;
    if (!p || !line) return 0;
    int n = 0, count = 0;
    int kind = FindCut(line, p->seg, &n, &count);
    if (kind == 0) {
        ++p->undivided;
        return 0;
    }
    BGB_CSheet* sheet = bhdlSheetOf(line);
    std::vector<B_FigNode*> spans = bhdlcSpans(line);
    // A span cut in its interior is removed, so a line with a single span disappears entirely.
    if (kind == 1 && count == 1) {
        bobjDelete(line, 0);
        ++p->divided;
        return 0;
    }
    BFG_CAlt alt;
    alt.Begin(line, 24);
    // Cutting the last span leaves nothing behind it, so no second line is needed. There are at
    // least two spans here, which makes n - 2 a valid index.
    if (kind == 1 && n == count) {
        bhdlcRemoveSpan(spans.back());
        bobjSend(spans[(size_t)n - 2], 585u, nullptr);
        alt.End();
        bobjSend(line, 0x800004D4u, nullptr);
        ++p->divided;
        return 0;
    }
    // The spans from the split on go to a new line.
    size_t from = kind == 2 ? (size_t)n - 1 : (size_t)n;
    // The spans move to the new line (a move, not a removal: the
    // alteration does not take them).
    std::vector<B_FigNode*> tail(spans.begin() + (long)from, spans.end());
    // With five spans and n = 3, kind 2 moves spans 3 to 5, while kinds 1 and 3 move 4 and 5. The
    // earlier cases have returned, so at least one span moves.
    for (B_FigNode* s : tail) bfigDetach(s);
    BHDL_CDimDxMotif first;
    first.SetDimMotif(line, tail.front());
    if (first.GetPull2() && !bfrmIsPoint(first.GetPull2()) && !bhdlIsShown(first.GetPull2())) {
        bfigAltAttrCopy(first.GetPull2());
        bhdlSetAttrWord(first.GetPull2(), bhdlAttrWord(first.GetPull2()) | BHDL_AW_SHOWN);
    }
    B_FigNode* baseCopy = bhdlCopyNode(bfigNodeChild(line, 0));
    B_FigNode* nl = bobjCreate(sheet, B_FIGKIND_DIMC, 0xC0010006u, baseCopy, 0);
    bfigFreeNode(baseCopy);
    if (!nl) {
        // Nothing divided: the spans go back.
        for (B_FigNode* s : tail) bfigAppendChild(line, s);
        alt.Cancel();
        ++p->undivided;
        return 0;
    }
    for (B_FigNode* s : tail) bfigAppendChild(nl, s);
    nl->attr = line->attr;
    nl->attrs = line->attrs;
    nl->subKind = line->subKind;
    if (sheet) bfigInsertTopAfter(sheet, nl, line);
    bobjSend(nl, 0x800004D4u, nullptr);
    BOOL lineGone = FALSE;
    if (kind == 1) {
        B_FigNode* cut = spans[(size_t)n - 1];
        // When the first span is cut, all the others have already moved away and the old line
        // would be empty. Its deletion waits until the alteration has ended.
        if (n == 1) {
            lineGone = TRUE;
        } else {
            bhdlcRemoveSpan(cut);
            // The span before the cut one is now the last of the old line and is told so by the
            // same message as above.
            bobjSend(spans[(size_t)n - 2], 585u, nullptr);
        }
    }
    alt.End();
    if (lineGone) bobjDelete(line, 0);
    else bobjSend(line, 0x800004D4u, nullptr);
    ++p->divided;
    if (p->IsReceive()) p->Receive(nl);
    return 0;
}

// ---- flipping (1238, 0xC00004D5)

int bhdlcDimcFlipCheck(const BhdlCall& c)
{
    // A YES means the line can't be flipped: the text direction forbids it, or some span carries a
    // measured value, an error or a correction.
    if (!c.node) return 0;
    B_CFigAttrDimDX a(c.node, BDM_MASK_TEXT);
    if ((a.Str().word27 & BDM_T_DIRMASK) == BDM_T_DIR800) return BHDL_YES;
    for (B_FigNode* sp : bhdlcSpans(c.node)) {
        BHDL_CDimDxMotif s;
        s.SetDimMotif(c.node, sp);
        if (s.IsMsr() || s.IsErr() || s.IsCorrectAttr()) return BHDL_YES;
    }
    return 0;
}

int bhdlcDimcFlip(const BhdlCall& c)
{
    if (!c.node || bhdlcDimcFlipCheck(c) == BHDL_YES) return 0;
    tagRPT b[3];
    if (!bhdlcBase(c.node, b)) return 0;
    BFG_CAlt alt;
    alt.Begin(c.node, c.message);
    for (B_FigNode* sp : bhdlcSpans(c.node)) {
        BHDL_CDimDxMotif s;
        s.SetDimMotif(c.node, sp);
        // The design texts turn while the old base is still in place; the base is mirrored after
        // the loop.
        s.PivotTurnPlan();
        s.UpdateDimMotif();
    }
    tagRPT d = bhdlcSub(b[1], b[0]);
    double l2 = bhdlcDot(d, d);
    if (l2 > 0) {
        double t = bhdlcDot(bhdlcSub(b[2], b[0]), d) / l2;
        tagRPT f{b[0].x + t * d.x, b[0].y + t * d.y};
        // The third base point is mirrored across the line through the first two, which stay
        // fixed. For (0,0), (10,0) and (3,5) the foot is (3,0) and the point moves to (3,-5). A
        // base of no length is left alone, as it would divide by zero.
        b[2] = tagRPT{2 * f.x - b[2].x, 2 * f.y - b[2].y};
        bhdlcSetBase(c.node, b);
    }
    B_CFigAttrDimDX a(c.node, BDM_MASK_TEXT);
    a.Str().word27 &= ~BDM_T_DIRMASK;
    a.Commit();
    return 0;
}

// ---- aligning the extension-line feet (1207, 0xC00004B8)

int bhdlcDimcAlign(const BhdlCall& c)
{
    const BHDL_PullAlignParm* p = (const BHDL_PullAlignParm*)c.parameter;
    Ctx x;
    if (!c.node) return 0;
    if (!x.Load(c.node)) lsysThrowStandard(__LINE__, __FILE__);
    std::vector<B_FigNode*> spans = bhdlcSpans(c.node);
    if (!p || spans.empty()) return 0;
    BOOL preview = c.message == 0xC00004B8u;
    BHDL_CDimDxMotif first;
    first.SetDimMotif(c.node, spans.front());
    double aux[4];
    if (!first.GetSegAux(aux)) return 0;
    tagRPT a{aux[0], aux[1]};
    tagRPT through = p->p;
    // Without a mode the feet line runs through the given point. With one it is derived from the
    // length d, measured from the first dimension line.
    if (p->mode) {
        double dist = x.attr.GetDistFig();
        // A length no greater than the gap leaves no room for an extension line, so the feet go
        // onto the dimension line itself.
        if (std::fabs(p->d) <= dist + LGEO_TOL) {
            through = a;
        } else {
            tagRPT v = x.u;
            if (p->qFlag) {
                tagRPT foot;
                // With q given, v points from the side of q towards the dimension line, so a
                // positive d places the feet on the side of q and a negative one on the opposite
                // side.
                if (bhdlcCrossLines(a, x.u, p->q, x.d, &foot) && !bhdlcSame(foot, a)) v = bhdlcUnit(a.x - foot.x, a.y - foot.y);
            }
            if (p->d < 0) v = tagRPT{-v.x, -v.y};
            // The extension line begins one gap away from the point, so that part is taken off: d
            // = 10 with a gap of 2 and k = 1 puts the feet 8 away.
            double m = (std::fabs(p->d) - dist) * x.k;
            through = tagRPT{a.x - v.x * m, a.y - v.y * m};
        }
    }
    BFG_CAlt alt;
    if (!preview) alt.Begin(c.node, c.message);
    for (size_t i = 0; i < spans.size(); ++i) {
        // The preview stretches a copy, freed at the end of the pass, and so leaves the real span
        // alone.
        B_FigNode* node = preview ? bhdlCopyNode(spans[i]) : spans[i];
        BHDL_CDimDxMotif s;
        s.SetDimMotif(c.node, node);
        for (int which : {1, 2}) {
            B_FigNode* pull = which == 1 ? s.GetPull1() : s.GetPull2();
            double ps[4];
            if (!bfrmGetSeg(pull, ps)) continue;
            tagRPT foot;
            // A foot slides along the extension direction until it meets the line through the
            // chosen point, parallel to the measuring direction. If there is no crossing, the
            // given point itself is used.
            if (!bhdlcCrossLines(tagRPT{ps[0], ps[1]}, x.u, through, x.d, &foot)) foot = p->p;
            if (which == 1) s.StretchPull1(foot);
            else s.StretchPull2(foot);
        }
        if (preview) {
            if (p->list) {
                if (s.GetPull1()) p->list->AddCopy(s.GetPull1());
                if (i == 0 && s.GetPull2()) p->list->AddCopy(s.GetPull2());
            }
            bfigFreeNode(node);
        } else {
            s.FinishGeometry();
            s.UpdateDimMotif();
        }
    }
    return 0;
}
