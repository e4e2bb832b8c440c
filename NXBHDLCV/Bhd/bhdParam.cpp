// The continuous dimension line: parametric transform of its points,
// placement of the dimension line through a point, the end test.
#include "bhdOps.h"
#include "bhdPBuf.h"
#include "BRENORST/lgeo.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/BFG_CAlt.h"
#include <algorithm>
#include <cmath>

// Moves, extends and probes a continuous dimension line, a node whose spans share one base of
// three points. The transform collects the dimension points of the spans, moves and sorts them,
// and sends the spans new geometry built from neighbouring pairs of points. Placement resets or
// lengthens the dimension line of an end span, on the real node or on a copy for the preview. The
// end test compares a projected point with the ends of the spans. The changing messages open an
// alteration before they touch the line; their previews open none.
BHDL_CDimcDxTransParm::BHDL_CDimcDxTransParm(BOB_CPtTransParm* trans, BGB_CZum* zum, double k,
                                             const B_FigAttrDimDX& attr0, int index, const BHDL_DimcSegRec& seg)
    : m_pTrans(trans), m_pZum(zum), m_k(k), m_attr0(attr0), m_nIndex(index), m_seg(seg)
{
    // The record refers to itself from here on, so a copy of it would still name this object as
    // the receiver.
    receiver = this;
    const double a[4] = {seg.proj[0].x, seg.proj[0].y, seg.proj[1].x, seg.proj[1].y};
    const double p1[4] = {seg.pt[1].x, seg.pt[1].y, seg.proj[1].x, seg.proj[1].y};
    const double p2[4] = {seg.pt[0].x, seg.pt[0].y, seg.proj[0].x, seg.proj[0].y};
    std::copy(a, a + 4, aux);
    std::copy(p1, p1 + 4, pull1);
    std::copy(p2, p2 + 4, pull2);
    overshootBase = &m_attr0.addition;
    overshootFactor = k;
    addScale = k;
}

// ---- parametric transform (28, 0xC000002A)

int bhdlcDimcParamTrans(const BhdlCall& c)
{
    BOB_CPtTransParm* t = (BOB_CPtTransParm*)c.parameter;
    B_FigNode* line = c.node;
    tagRPT b[3];
    if (!t || !line || !bhdlcIsEditable(line) || !bhdlcBase(line, b)) return 0;
    std::vector<B_FigNode*> spans = bhdlcSpans(line);
    if (spans.empty()) return 0;
    BOOL preview = c.message == 0xC000002Au;
    // 1. The dimension points.
    B_CPBuf buf;
    {
        BHDL_CDimDxMotif s;
        s.SetDimMotif(line, spans.front());
        double p[4];
        if (!s.GetSegPull2(p)) return 0;
        buf.Add(tagRPT{p[0], p[1]});
        for (B_FigNode* sp : spans) {
            s.SetDimMotif(line, sp);
            if (!s.GetSegPull1(p)) return 0;
            buf.Add(tagRPT{p[0], p[1]});
        }
    }
    // 2. The dimension line's offset: the first of its ends that moves.
    double dx = 0, dy = 0;
    BOOL moved = FALSE;
    // Index 0 is the start of the first span and index i the end of span i - 1. The search stops
    // at the first end that moves, and its displacement then shifts the whole base, which keeps
    // the dimension line straight and its direction unchanged.
    for (size_t i = 0; i <= spans.size() && !moved; ++i) {
        BHDL_CDimDxMotif s;
        s.SetDimMotif(line, spans[i == 0 ? 0 : i - 1]);
        double a[4];
        if (!s.GetSegAux(a)) continue;
        tagRPT q = i == 0 ? tagRPT{a[0], a[1]} : tagRPT{a[2], a[3]};
        tagRPT m = q;
        if (t->TransPt(&m)) {
            dx = m.x - q.x;
            dy = m.y - q.y;
            moved = TRUE;
        }
    }
    for (tagRPT& p : b) {
        p.x += dx;
        p.y += dy;
    }
    // 3. The moved points over the shifted base points, sorted.
    BHDL_CDimPtList list(b);
    for (int i = 0; i < buf.GetSize(); ++i) {
        tagRPT p = *buf.GetAt(i);
        // The result is not tested, since a point outside the transform simply keeps its place in
        // the list.
        t->TransPt(&p);
        list.Add(p);
    }
    // Spans take their points by rank and not by their former owner. With points at 0, 10 and 20,
    // moving the first to 15 gives 10, 15, 20, so the spans become 10-15 and 15-20 and none runs
    // backwards.
    list.Sort();
    BGB_CSheet* sheet = bhdlSheetOf(line);
    double k = bhdlcZumScale(sheet);
    B_CFigAttrDimDX a0(line, BDM_MASK_DIM);
    auto segOf = [&](int j) {
        BHDL_DimcSegRec r;
        r.proj[0] = list.GetAt(j).proj;
        r.proj[1] = list.GetAt(j + 1).proj;
        r.pt[0] = list.GetAt(j).pt;
        r.pt[1] = list.GetAt(j + 1).pt;
        return r;
    };
    // 4. The preview.
    if (preview) {
        for (size_t j = 0; j < spans.size(); ++j) {
            if (list.SameProj((int)j, (int)j + 1)) continue;
            BHDL_CDimcDxTransParm tp(t, sheet ? sheet->GetZum() : nullptr, k, a0.Dim(), (int)j, segOf((int)j));
            // The cast selects the base part of the record before the pointer loses its type, as
            // the receiver can't make that adjustment itself.
            bobjSend(spans[j], 0xC0010005u, static_cast<BHDL_DimcGeomParm*>(&tp));
        }
        return 0;
    }
    // 5. The execution.
    BFG_CAlt alt;
    alt.Begin(line, 28);
    int kept = 0;
    for (size_t j = 0; j < spans.size(); ++j) {
        // Two points with the same projection would give a span of no length, so that span is
        // removed. The counter kept numbers the remaining spans without gaps.
        if (list.SameProj((int)j, (int)j + 1)) {
            bhdlcRemoveSpan(spans[j]);
            continue;
        }
        BHDL_CDimcDxTransParm tp(t, sheet ? sheet->GetZum() : nullptr, k, a0.Dim(), kept++, segOf((int)j));
        bobjSend(spans[j], 0x10004u, static_cast<BHDL_DimcGeomParm*>(&tp));
    }
    if (moved) bhdlcSetBase(line, b);
    // With no span left the line has no content. The alteration is closed first, then the whole
    // line is deleted.
    if (!kept) {
        alt.End();
        return bobjDelete(line, 0);
    }
    return 0;
}

// ---- dimension-line placement (1213, 0xC00004BE)

namespace {

// The text room of a span by the red-text layout.
double TextRoom(BHDL_CDimMotifBase& s)
{
    double r = bhdlcTextLength(s.GetPlan()), m = bhdlcTextLength(s.GetMsr()), e = bhdlcTextLength(s.GetErr());
    B_CFigAttrDimCorrect corr;
    BOOL has = s.GetCorrectAttr(&corr);
    double cv = 0;
    if (has) {
        // GetCorrect hands over a node that the caller has to free.
        B_FigNode* ct = s.GetCorrect();
        cv = bhdlcTextLength(ct);
        bfigFreeNode(ct);
    }
    BOOL arr = has && corr.m_arrange != 0;
    BOOL rev = s.Attr().GetRedReverse();
    // Texts in one row add up, and stacked rows count by the widest. For r = 20, m = 5 and e = 6
    // without a correction, types 2 and 3 need max(20, 11) = 20, or max(5, 26) = 26 when reversed.
    switch (s.Attr().GetRedType()) {
    case 0:
        return m + r + e + (has && !arr ? cv : 0.0);
    case 1:
        if (!has) return std::max({r, m, e});
        return arr ? std::max({r, cv, m, e}) : std::max({r + cv, m, e});
    case 2:
    case 3:
        if (!has) return rev ? std::max(m, r + e) : std::max(r, m + e);
        if (arr) return rev ? std::max({r + e, m, cv}) : std::max({m + e, r, cv});
        return rev ? std::max(m, r + e + cv) : std::max(m + e, r + cv);
    default:
        return m + r + e;
    }
}

// Steps 1 to 6 on the span object; the span changed.
BOOL Place(B_FigNode* line, BHDL_AuxPosParm* p, B_FigNode* (*pick)(B_FigNode*, int, void*), void* user,
           BHDL_CDimDxMotif& span, BOOL update)
{
    tagRPT es, ee;
    int n = bhdlcChainAux(line, TRUE, &es, &ee);
    if (!n) return FALSE;
    tagRPT d = bhdlcUnit(ee.x - es.x, ee.y - es.y);
    // The direction is a unit vector, so t is a signed length along the chain and f is the foot of
    // the given point on it.
    double t = (p->pt.x - es.x) * d.x + (p->pt.y - es.y) * d.y;
    tagRPT f{es.x + d.x * t, es.y + d.y * t};
    int cls = bhdlcPtPos(f, es, ee);
    int which = cls == 2 ? n - 1 : 0;
    // Between the ends of the chain the nearer end decides which span is reset; outside, the end
    // that was passed is used.
    if (cls == 0 && bhdlcDist(f, es) > bhdlcDist(f, ee)) which = n - 1;
    span.SetDimMotif(line, pick(line, which, user));
    if (!span.GetSpan()) return FALSE;
    tagRPT rs, re;
    if (!span.GetRealAux(&rs, &re)) return FALSE;
    // A foot within the chain takes the dimension line back to its real extent, undoing an earlier
    // extension.
    if (cls == 0) {
        double seg[4] = {rs.x, rs.y, re.x, re.y};
        span.SetSegAux(seg);
        if (update) span.UpdateDimMotif();
        p->result = 0;
        return TRUE;
    }
    double L = bhdlcDist(f, cls == 1 ? rs : re);
    // The extension reaches the point but is at least as long as the texts need. A foot 12 away
    // with a text room of 20 and an indent of 2 extends the line by 22.
    L = std::max(L, TextRoom(span));
    const B_CFigAttrDimDX& a = span.Attr();
    double k = bhdlcZumScale(bhdlSheetOf(line));
    double indent = (a.HasIndent() ? a.GetIndent() : -1.0) * k;
    // A missing or negative indent falls back to a quarter of the text width, which is scaled by
    // the zoom unless the text has real size.
    if (indent < 0) indent = a.GetWidth(0) / 4 * (a.GetFormType() ? 1.0 : k);
    double ext = L + indent;
    tagRPT u = bhdlcUnit(re.x - rs.x, re.y - rs.y);
    // A span of no length has no direction of its own, so that of the chain is used.
    if (lgeoIsZero(std::hypot(u.x, u.y))) u = d;
    double seg[4] = {rs.x, rs.y, re.x, re.y};
    if (cls == 1) {
        seg[0] -= u.x * ext;
        seg[1] -= u.y * ext;
    } else {
        seg[2] += u.x * ext;
        seg[3] += u.y * ext;
    }
    span.SetSegAux(seg);
    if (update && p->update) span.UpdateDimMotif();
    p->result = 1;
    return TRUE;
}

B_FigNode* PickReal(B_FigNode* line, int i, void*) { return bhdlcSpanAt(line, i); }
// The preview works on a copy of the span it picks.
B_FigNode* PickCopy(B_FigNode* line, int i, void* user)
{
    // The copy is also stored through the user pointer, so the caller can free it even if the
    // placement fails later.
    B_FigNode** copy = (B_FigNode**)user;
    B_FigNode* s = bhdlcSpanAt(line, i);
    if (!s) return nullptr;
    *copy = bhdlCopyNode(s);
    return *copy;
}

}  // namespace

int bhdlcDimcAuxPos(const BhdlCall& c)
{
    BHDL_AuxPosParm* p = (BHDL_AuxPosParm*)c.parameter;
    if (!p || !c.node) return 0;
    BHDL_CDimDxMotif span;
    if (c.message == 1213) {
        // The alteration begins before the first update.
        BFG_CAlt alt;
        alt.Begin(c.node, 1213);
        if (Place(c.node, p, &PickReal, nullptr, span, TRUE)) span.UpdateDimMotif();
        return 0;
    }
    B_FigNode* copy = nullptr;
    if (Place(c.node, p, &PickCopy, &copy, span, FALSE) && p->list) {
        span.UpdateDimMotif();
        // These figures belong to the span copy that is freed below, so the list gets copies of
        // them. The correction text is a separate node and is added itself.
        for (B_FigNode* f : {span.GetAux(), span.GetPlan(), span.GetMsr(), span.GetErr()})
            if (f) p->list->AddCopy(f);
        if (B_FigNode* ct = span.GetCorrect()) p->list->Add(ct);
    }
    bfigFreeNode(copy);
    return 0;
}

// ---- end test (0xC0000030)

int bhdlcDimcEndTest(const BhdlCall& c)
{
    const tagRPT* pt = (const tagRPT*)c.parameter;
    tagRPT b[3];
    if (!pt || !c.node || !bhdlcBase(c.node, b)) return 0;
    BHDL_CDimPtList l(b);
    // The point is compared after projection, so its distance from the dimension line does not
    // matter, just its place along it.
    tagRPT q = l.Project(*pt);
    for (B_FigNode* sp : bhdlcSpans(c.node)) {
        BHDL_CDimDxMotif s;
        s.SetDimMotif(c.node, sp);
        tagRPT rs, re;
        if (s.GetRealAux(&rs, &re) && (bhdlcSame(q, rs) || bhdlcSame(q, re))) return BHDL_YES;
    }
    return 0;
}
