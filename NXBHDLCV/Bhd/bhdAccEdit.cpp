// The cumulative dimension line: the parametric transform of its points,
// adding and deleting points (with their previews), deleting a span,
// splitting the line in two, the end test and the outline of its last
// dimension line. Every change keeps the rule of the kind: span i runs
// from the origin to point i, only the last span shows its dimension line,
// and a split line keeps its values in the new line's base value.
#include "bhdOps.h"
#include "bhdPBuf.h"
#include "BRENORST/lgeo.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/BFG_CAlt.h"
#include <algorithm>
#include <cmath>

namespace {

B_FigNode* BaseCopy(B_FigNode* line) { return bhdlCopyNode(bfigNodeChild(line, 0)); }

}  // namespace

// ---- parametric transform (28, 0xC000002A)

int bhdlcAccParamTrans(const BhdlCall& c)
{
    BOB_CPtTransParm* t = (BOB_CPtTransParm*)c.parameter;
    B_FigNode* line = c.node;
    BHDL_AccCtx x;
    if (!t || !line || !bhdlcIsEditable(line) || !x.Load(line) || x.spans.empty()) return 0;
    BOOL preview = c.message == 0xC000002Au;
    // 1. The origin, then every span's own point (starts of the extension lines).
    B_CPBuf buf;
    double p[4];
    if (!bfrmGetSeg(bfigNodeChild(x.spans.front(), 2), p)) return 0;
    buf.Add(tagRPT{p[0], p[1]});
    for (B_FigNode* sp : x.spans) {
        if (!bfrmGetSeg(bfigNodeChild(sp, 1), p)) return 0;
        buf.Add(tagRPT{p[0], p[1]});
    }
    // 2. The dimension line's offset: the first of its ends that moves.
    double dx = 0, dy = 0;
    BOOL moved = FALSE;
    for (size_t i = 0; i <= x.spans.size() && !moved; ++i) {
        double a[4];
        if (!bfrmGetSeg(bfigNodeChild(x.spans[i == 0 ? 0 : i - 1], 3), a)) continue;
        tagRPT q = i == 0 ? tagRPT{a[0], a[1]} : tagRPT{a[2], a[3]};
        tagRPT m = q;
        if (t->TransPt(&m)) {
            dx = m.x - q.x;
            dy = m.y - q.y;
            moved = TRUE;
        }
    }
    tagRPT b[3] = {x.b[0], x.b[1], x.b[2]};
    for (tagRPT& q : b) q = tagRPT{q.x + dx, q.y + dy};
    // 3. The points through the transformation, over the shifted base.
    BHDL_CDimPtList list(b);
    std::vector<BOOL> pointMoved;
    for (int i = 0; i < buf.GetSize(); ++i) {
        tagRPT q = *buf.GetAt(i);
        pointMoved.push_back(t->TransPt(&q) != 0);
        list.Add(q);
    }
    // 4. Points moved past each other change nothing.
    for (int i = 1; i < list.GetCount(); ++i) {
        double a0 = bhdlcDot(bhdlcSub(list.GetAt(i - 1).proj, b[0]), x.d);
        double a1 = bhdlcDot(bhdlcSub(list.GetAt(i).proj, b[0]), x.d);
        if (a1 < a0 - LGEO_TOL) return 0;
    }
    // 5. Span k from entry 0 to entry k + 1.
    BGB_CZum* zum = x.sheet ? x.sheet->GetZum() : nullptr;
    B_CFigAttrDimDX a0(line, BDM_MASK_DIM);
    auto segOf = [&](int k) {
        BHDL_DimcSegRec r;
        r.proj[0] = list.GetAt(0).proj;
        r.proj[1] = list.GetAt(k + 1).proj;
        r.pt[0] = list.GetAt(0).pt;
        r.pt[1] = list.GetAt(k + 1).pt;
        return r;
    };
    auto valid = [&](int k) -> BOOL {
        if (k == 0) return TRUE;
        return !list.SameProj(k, k + 1) && !bhdlcSame(list.GetAt(0).proj, list.GetAt(k + 1).proj);
    };
    if (preview) {
        for (size_t k = 0; k < x.spans.size(); ++k) {
            if (!valid((int)k) && pointMoved[k + 1]) continue;
            BHDL_CDimcDxTransParm tp(t, zum, x.k, a0.Dim(), (int)k, segOf((int)k));
            bobjSend(x.spans[k], 0xC0010005u, static_cast<BHDL_DimcGeomParm*>(&tp));
        }
        return 0;
    }
    BFG_CAlt alt;
    alt.Begin(line, 28);
    int kept = 0;
    BOOL lastGone = FALSE;
    for (size_t k = 0; k < x.spans.size(); ++k) {
        if (!valid((int)k) && pointMoved[k + 1]) {
            bhdlcRemoveSpan(x.spans[k]);
            if (k + 1 == x.spans.size()) lastGone = TRUE;
            continue;
        }
        BHDL_CDimcDxTransParm tp(t, zum, x.k, a0.Dim(), kept++, segOf((int)k));
        bobjSend(x.spans[k], 0x10004u, static_cast<BHDL_DimcGeomParm*>(&tp));
    }
    if (moved) bhdlcSetBase(line, b);
    if (!kept) {
        alt.End();
        return bobjDelete(line, 0);
    }
    if (lastGone) bhdlcAccShowLast(line);
    return 0;
}

// ---- adding points (46, 0xC0000032)

namespace {

// The new points that lie on the measuring side of the origin.
std::vector<tagRPT> Qualified(const BHDL_AccCtx& x, const BHDL_DimPtParm* p)
{
    std::vector<tagRPT> w;
    if (!p || !p->points) return w;
    double o = x.Along(x.Origin());
    for (UINT i = 0; i < p->points->GetSize(); ++i) {
        const tagRPT q = *p->points->GetAt(i);
        if (x.Along(q) > o + LGEO_TOL) w.push_back(q);
    }
    return w;
}

}  // namespace

int bhdlcAccAddPoints(const BhdlCall& c)
{
    BHDL_AccCtx x;
    if (!c.node || !x.Load(c.node) || x.spans.empty()) return 0;
    std::vector<tagRPT> w = Qualified(x, (const BHDL_DimPtParm*)c.parameter);
    if (w.empty()) return 0;
    BFG_CAlt alt;
    alt.Begin(c.node, c.message);
    tagRPT origin = x.Origin();
    double o = x.Along(origin);
    // Points on a span's dimension line go before that span.
    for (size_t i = 0; i < x.spans.size() && !w.empty(); ++i) {
        double e = x.Along(x.Point((int)i));
        BHDL_CDimPtList l(x.b);
        std::vector<tagRPT> rest;
        for (const tagRPT& q : w) {
            double a = x.Along(q);
            if (lgeoIsSame(a, o) || lgeoIsSame(a, e)) continue;   // at an end: dropped
            if (a < e) l.Add(q);
            else rest.push_back(q);
        }
        w.swap(rest);
        l.Sort();
        for (int j = 0; j < l.GetCount(); ++j) {
            if (j > 0 && l.SameProj(j - 1, j)) continue;
            B_FigNode* ns = bhdlcAccNewSpan(x, x.spans[i], 2, origin, l.GetAt(j).pt, FALSE, FALSE);
            if (ns) baltInsert(c.node, ns, x.spans[i]);
        }
        if (l.GetCount()) bhdlcAccShowLast(c.node);
    }
    // Points beyond the last span go after it.
    if (!w.empty()) {
        BHDL_CDimAccMotif last;
        last.SetDimMotif(c.node, x.spans.back());
        if (last.GetPullDirection()) {
            tagRPT s, e;
            if (last.GetRealAux(&s, &e)) {
                double seg[4] = {s.x, s.y, e.x, e.y};
                last.SetSegAux(seg);
                last.InitStr();
            }
        }
        last.HideAux(1);
        last.UpdateDimMotif();
        BHDL_CDimPtList l(x.b);
        l.Add(x.Point((int)x.spans.size() - 1));
        for (const tagRPT& q : w) l.Add(q);
        l.Sort();
        for (int j = 1; j < l.GetCount(); ++j) {
            if (l.SameProj(j - 1, j)) continue;
            BOOL isLast = j == l.GetCount() - 1;
            B_FigNode* ns = bhdlcAccNewSpan(x, x.spans.back(), 1, origin, l.GetAt(j).pt, FALSE, isLast);
            if (ns) baltInsert(c.node, ns, nullptr);
        }
        bhdlcAccShowLast(c.node);
    }
    alt.End();
    bobjSend(c.node, 0x10008u, nullptr);
    return 0;
}

int bhdlcAccAddPointsPreview(const BhdlCall& c)
{
    const BHDL_DimPtParm* p = (const BHDL_DimPtParm*)c.parameter;
    BHDL_AccCtx x;
    if (!p || !c.node || !x.Load(c.node) || x.spans.empty()) return 0;
    std::vector<tagRPT> w = Qualified(x, p);
    if (w.empty()) return 0;
    BHDL_CDimcDxLineParm r(bhdlZumOf(c.node));
    r.attr = x.attr;
    for (int i = 0; i < 3; ++i) r.base[i] = x.b[i];
    r.AddPoint(x.Origin());
    for (const tagRPT& q : w) r.AddPoint(q);
    if (B_FigNode* p2 = bfigNodeChild(x.spans.front(), 2)) {
        r.pullWidth = p2->attr.lineWidth;
        r.pullColor = p2->attr.color;
    }
    r.list = p->list;
    return bobjSendStatic(B_FIGKIND_DIMACC, x.sheet, 0xE00004C0u, &r);
}

// ---- deleting a point (47, 0xC0000033)

namespace {

// The span whose extension line 1 lies nearest to the point (the first on
// ties); -1 for none.
int NearestSpan(const BHDL_AccCtx& x, const tagRPT& p)
{
    int best = -1;
    double bd = 0;
    for (size_t i = 0; i < x.spans.size(); ++i) {
        B_FigNode* pull = bfigNodeChild(x.spans[i], 1);
        double s[4];
        if (!bfrmGetSeg(pull, s)) continue;
        tagRPT dir = bfrmIsPoint(pull) ? x.u : bhdlcUnit(s[2] - s[0], s[3] - s[1]);
        double dd = std::fabs(bhdlcCross(dir, bhdlcSub(p, tagRPT{s[0], s[1]})));
        if (best < 0 || dd < bd) {
            best = (int)i;
            bd = dd;
        }
    }
    return best;
}

}  // namespace

int bhdlcAccDelPoint(const BhdlCall& c)
{
    const BHDL_DimPtParm* p = (const BHDL_DimPtParm*)c.parameter;
    BHDL_AccCtx x;
    if (!p || !p->points || p->points->GetSize() < 1 || !c.node || !x.Load(c.node)) return 0;
    int i = NearestSpan(x, *p->points->GetAt(0));
    if (i < 0) return 0;
    BFG_CAlt alt;
    alt.Begin(c.node, c.message);
    if (i == 0 && x.spans.size() == 1) {
        alt.End();
        return bobjDelete(c.node, 0);
    }
    alt.End();
    return bobjSend(c.node, 1204u, &i);
}

int bhdlcAccDelPointPreview(const BhdlCall& c)
{
    const BHDL_DimPtParm* p = (const BHDL_DimPtParm*)c.parameter;
    BHDL_AccCtx x;
    if (!p || !p->points || p->points->GetSize() < 1 || !c.node || !x.Load(c.node)) return 0;
    int i = NearestSpan(x, *p->points->GetAt(0));
    if (i < 0 || x.spans.size() < 2) return 0;
    if (x.spans.size() == 2) {
        B_FigNode* remain = x.spans[i == 0 ? 1 : 0];
        if (p->list)
            if (B_FigNode* pull = bfigNodeChild(remain, 1)) p->list->AddCopy(pull);
        return 0;
    }
    BHDL_CDimcDxLineParm r(bhdlZumOf(c.node));
    r.attr = B_CFigAttrDimDX(c.node, BDM_MASK_DIM | BDM_MASK_TEXT | BDM_MASK_ADDSTR);
    for (int j = 0; j < 3; ++j) r.base[j] = x.b[j];
    for (size_t j = 0; j < x.spans.size(); ++j)
        if ((int)j != i) r.AddPoint(x.Point((int)j));
    r.list = p->list;
    return bobjSendStatic(c.node->Kind(), x.sheet, 0xE00004C0u, &r);
}

// ---- deleting a span (1204)

int bhdlcAccJoin(const BhdlCall& c)
{
    const int* pi = (const int*)c.parameter;
    BHDL_AccCtx x;
    if (!pi || !c.node || !x.Load(c.node)) return bhdlRefuse();
    int n = (int)x.spans.size(), i = *pi;
    if (i < 0 || i >= n) return bhdlRefuse();
    BFG_CAlt alt;
    alt.Begin(c.node, c.message);
    if (n == 1) {
        if (i != 0) return bhdlRefuse();
        alt.End();
        return bobjDelete(c.node, 0);
    }
    if (i > 0 && i < n - 1) {
        bhdlcRemoveSpan(x.spans[(size_t)i]);
        bhdlcAccShowLast(c.node);
        return 0;
    }
    // The origin span or the last: the line is split at its own stretch.
    tagRPT s, e;
    x.OwnStretch(i, &s, &e);
    BHDL_AccSplitParm sp;
    bhdlcTurnedStretch(s, e, sp.seg);
    alt.End();
    bobjSend(c.node, 24u, &sp);
    if (sp.divided && !sp.undivided) {
        if (i == 0) bobjDelete(c.node, 0);
        else if (sp.line) bobjDelete(sp.line, 0);
    }
    return 0;
}

// ---- splitting (24, 65543)

namespace {

// Where the cutting segment crosses the line's dimension line: FALSE when
// it does not, or crosses at the last point (nothing follows it).
BOOL FindCut(const BHDL_AccCtx& x, const double seg[4], BHDL_AccSplitParm* p)
{
    int n = (int)x.spans.size();
    if (n < 2) return FALSE;
    tagRPT o = x.RealEnd(0), e = x.RealEnd(n - 1);
    B_FigNode* dim = bhdlNewSegment(o.x, o.y, e.x, e.y);
    B_FigNode* cut = bhdlNewSegment(seg[0], seg[1], seg[2], seg[3]);
    std::vector<tagRPT> pts;
    bfrmIntersect(dim, cut, &pts);
    if (pts.empty() && bfrmIsPoint(dim) == FALSE && bfrmDistance(cut, o.x, o.y) < LGEO_TOL) pts.push_back(o);
    bfigFreeNode(dim);
    bfigFreeNode(cut);
    if (pts.empty()) return FALSE;
    double t = bhdlcDot(bhdlcSub(pts.front(), x.b[0]), x.d);
    for (int j = 0; j < n; ++j) {
        double tj = bhdlcDot(bhdlcSub(x.RealEnd(j), x.b[0]), x.d);
        if (lgeoIsSame(t, tj)) {
            if (j == n - 1) return FALSE;
            p->cross = 3;
            p->span = j;
            break;
        }
        if (j > 0 && t < tj) {
            p->cross = 1;
            p->span = j;
            break;
        }
    }
    if (!p->cross) return FALSE;
    int tail = p->cross == 3 ? p->span + 1 : p->span;
    p->before = tail;
    p->after = n - tail;
    return TRUE;
}

}  // namespace

int bhdlcAccSplit(const BhdlCall& c)
{
    BHDL_SplitParm* p = (BHDL_SplitParm*)c.parameter;
    B_FigNode* line = c.node;
    BHDL_AccCtx x;
    if (!p || !line || !x.Load(line)) return 0;
    BHDL_AccSplitParm found;
    BHDL_AccSplitParm* a = &found;
    if (c.message == 0x10007u) {
        a = static_cast<BHDL_AccSplitParm*>(p);
    } else if (!FindCut(x, p->seg, &found)) {
        ++p->undivided;
        return 0;
    }
    int n = (int)x.spans.size();
    // 1. A cut through a line of one span on each side takes the line.
    if (a->cross == 1 && a->before == 1 && a->after == 1) {
        bobjDelete(line, 0);
        ++p->divided;
        return 0;
    }
    // 2. and 3. The tail and the span before it.
    int tail = (a->cross == 3) ? a->span + 1 : a->span;
    if (tail <= 0 || tail >= n) {
        ++p->undivided;
        return 0;
    }
    BFG_CAlt alt;
    alt.Begin(line, 24);
    // 4. The new origin and base value.
    BHDL_CDimAccMotif first;
    first.SetDimMotif(line, x.spans[(size_t)tail]);
    tagRPT rs, re;
    if (!first.GetRealAux(&rs, &re)) {
        alt.Cancel();
        ++p->undivided;
        return 0;
    }
    B_CFigAttrDimDX attr(line, BDM_MASK_ALL);
    double base = attr.GetBaseValue() + bhdlcDist(rs, re);
    tagRPT off = bhdlcSub(re, rs);
    std::vector<B_FigNode*> tailSpans(x.spans.begin() + tail, x.spans.end());
    for (B_FigNode* sp : tailSpans) {
        BHDL_CDimAccMotif s;
        s.SetDimMotif(line, sp);
        double a4[4], p2[4];
        if (s.GetSegAux(a4)) {
            a4[0] = re.x;
            a4[1] = re.y;
            s.SetSegAux(a4);
        }
        if (s.GetSegPull2(p2)) {
            for (int i = 0; i < 4; i += 2) {
                p2[i] += off.x;
                p2[i + 1] += off.y;
            }
            s.SetSegPull2(p2, 0.0);
        }
        s.FinishGeometry();
    }
    // 5. The tail goes to a new line (a move: the alteration does not take
    // the spans).
    for (B_FigNode* sp : tailSpans) bfigDetach(sp);
    B_FigNode* bc = BaseCopy(line);
    B_FigNode* nl = bobjCreate(x.sheet, line->Kind(), 0xC0010006u, bc, 0);
    bfigFreeNode(bc);
    if (!nl) {
        for (B_FigNode* sp : tailSpans) bfigAppendChild(line, sp);
        alt.Cancel();
        ++p->undivided;
        return 0;
    }
    nl->kind = line->kind;
    for (B_FigNode* sp : tailSpans) bfigAppendChild(nl, sp);
    nl->attr = line->attr;
    nl->attrs = line->attrs;
    nl->subKind = line->subKind;
    B_CFigAttrDimDX na(nl, BDM_MASK_TEXT);
    na.Str().baseValue = base;
    na.Store(nl, BDM_MASK_TEXT);
    bhdlcAccShowLast(nl);
    bhdlcAccShowLast(line);
    if (x.sheet) bfigInsertTopAfter(x.sheet, nl, line);
    alt.End();
    for (B_FigNode* l : {line, nl}) {
        bobjSend(l, 0x800004D4u, nullptr);
        bobjSend(l, 0x10008u, nullptr);
    }
    ++p->divided;
    a->line = nl;
    if (a != p && p->IsReceive()) p->Receive(nl);
    return 0;
}

// ---- end test (0xC0000030)

int bhdlcAccEndTest(const BhdlCall& c)
{
    const tagRPT* pt = (const tagRPT*)c.parameter;
    BHDL_AccCtx x;
    if (!pt || !c.node || !x.Load(c.node)) return 0;
    double t = x.Along(*pt);
    for (size_t i = 0; i < x.spans.size(); ++i) {
        BHDL_CDimAccMotif s;
        s.SetDimMotif(c.node, x.spans[i]);
        tagRPT rs, re;
        if (!s.GetRealAux(&rs, &re)) continue;
        if (lgeoIsSame(t, bhdlcDot(bhdlcSub(rs, x.b[0]), x.d)) || lgeoIsSame(t, bhdlcDot(bhdlcSub(re, x.b[0]), x.d)))
            return BHDL_YES;
        // The origin's extension line and what lies behind it.
        if (i == 1 && t <= bhdlcDot(bhdlcSub(rs, x.b[0]), x.d) + LGEO_TOL) return BHDL_YES;
    }
    return 0;
}

// ---- outline of the last dimension line (0xC0000048)

int bhdlcAccOutline(const BhdlCall& c)
{
    BHDL_FormCallParm* p = (BHDL_FormCallParm*)c.parameter;
    if (!p || !c.node) return 0;
    std::vector<B_FigNode*> spans = bhdlcSpans(c.node);
    for (B_FigNode* sp : spans) bobjSend(sp, c.message, p);
    if (spans.empty()) return 0;
    B_FigNode* aux = bfigNodeChild(spans.back(), 3);
    if (!aux || bfrmIsPoint(aux)) return 0;
    B_FigNode* f = bhdlCopyNode(aux);
    bfrmOptimize(f, 19);
    p->Outline(f);
    bfigFreeNode(f);
    return 0;
}
