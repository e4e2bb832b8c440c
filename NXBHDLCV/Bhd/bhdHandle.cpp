// Handles of the continuous dimension line: which part of a span a point
// picks, dragging the handle (dimension line, text, extension-line end,
// dimension point, dimension-line end), and moving or mirroring the texts
// of a span.
#include "bhdOps.h"
#include "BRENORST/lgeo.h"
#include "NXBDRIVE/BFG_CAlt.h"
#include <algorithm>
#include <cmath>

namespace {


// An absent form answers 1e50, the same value the hit test uses for a part that is not there, so
// it loses every comparison with a real distance.
double FormDist(const B_FigNode* f, const tagRPT& r)
{
    if (!f) return 1e50;
    return bfrmDistance(f, r.x, r.y);
}

// Projects r on the segment and tests whether it coincides with its own foot there. The parameter
// runs from 0 at the start to 1 at the end: for (0,0)-(10,0) and r = (2.5,0) it is 25 / 100 =
// 0.25. t is written even when the answer is FALSE, but not for a segment of no length, so callers
// preset it.
BOOL OnSeg(const double s[4], const tagRPT& r, double* t)
{
    tagRPT a{s[0], s[1]}, b{s[2], s[3]};
    tagRPT d = bhdlcSub(b, a);
    double l2 = bhdlcDot(d, d);
    if (l2 <= 0) return bhdlcSame(a, r);
    double tt = bhdlcDot(bhdlcSub(r, a), d) / l2;
    tagRPT f{a.x + tt * d.x, a.y + tt * d.y};
    if (t) *t = tt;
    return bhdlcSame(f, r) && tt >= -LGEO_TOL && tt <= 1 + LGEO_TOL;
}

void AddCopy(B_CFormList* list, const B_FigNode* f)
{
    if (list && f) list->AddCopy(f);
}

// GetCorrect hands over a node that must be released, so it either goes into the list or is freed
// here; the other texts stay with the span and are listed as copies. The plan flag covers the
// correction as well.
void ListTexts(B_CFormList* list, BHDL_CDimMotifBase& s, BOOL plan, BOOL msr, BOOL err)
{
    if (plan) {
        AddCopy(list, s.GetPlan());
        if (B_FigNode* ct = s.GetCorrect()) {
            if (list) list->Add(ct);
            else bfigFreeNode(ct);
        }
    }
    if (msr) AddCopy(list, s.GetMsr());
    if (err) AddCopy(list, s.GetErr());
}

}  // namespace

// ---- hit part

int bhdlcSubHitPart(BHDL_CDimMotifBase& s, const tagRPT& r, int* elem)
{
    *elem = 0;
    // 1. The texts.
    double dp = s.IsPlan() ? FormDist(s.GetPlan(), r) : 1e50;
    double dm = s.IsMsr() ? FormDist(s.GetMsr(), r) : 1e50;
    double de = s.IsErr() ? FormDist(s.GetErr(), r) : 1e50;
    // A corrected value takes the place of the design text as the target for element 0, whether or
    // not the design text itself counted above.
    if (s.IsCorrectAttr()) {
        B_FigNode* ct = s.GetCorrect();
        dp = ct ? FormDist(ct, r) : 1e50;
        bfigFreeNode(ct);
    }
    // Each of these returns is a comma expression: it stores the element and answers 1. Where
    // texts overlap, the order design, measured, error decides.
    if (dp == 0) return *elem = 0, 1;
    if (dm == 0) return *elem = 4, 1;
    if (de == 0) return *elem = 5, 1;
    // 2. The extension lines.
    double dl[2] = {1e50, 1e50};
    for (int i = 0; i < 2; ++i) {
        B_FigNode* f = i == 0 ? s.GetPull1() : s.GetPull2();
        double seg[4];
        if (!bfrmGetSeg(f, seg)) continue;
        if (bhdlcSame(r, tagRPT{seg[0], seg[1]})) return *elem = i + 1, 2;
        double t = 0;
        if (!bfrmIsPoint(f) && OnSeg(seg, r, &t)) {
            *elem = i + 1;
            // The first quarter from the start of the extension line drags its end (2), the rest
            // moves the dimension point (3). On a line of length 8, a point 2 from the start gives
            // t = 0.25 and answers 2; a point 3 from it gives 0.375 and answers 3.
            return t <= 0.25 ? 2 : 3;
        }
        dl[i] = FormDist(f, r);
    }
    // 3. The dimension line.
    double aux[4];
    BOOL hasAux = s.GetSegAux(aux);
    double t = 0;
    // A point that lies on nothing takes the nearest part. The comparison is strict, so equal
    // distances keep the earlier entry, and with every distance at 1e50 the design text remains. A
    // near miss of an extension line answers 3, not 2.
    if (!hasAux || !OnSeg(aux, r, &t)) {
        double da = hasAux ? FormDist(s.GetAux(), r) : 1e50;
        const double d[6] = {dp, dl[0], dl[1], da, dm, de};
        const int el[6] = {0, 1, 2, 3, 4, 5};
        int best = 0;
        for (int i = 1; i < 6; ++i)
            if (d[i] < d[best]) best = i;
        *elem = el[best];
        if (best == 1 || best == 2) return 3;
        if (best == 3) return 0;
        return 1;
    }
    // 4. The ends of the chain.
    *elem = 3;
    // Only the outer spans own a free end of the chain; an inner span falls through to 0, which
    // moves the whole dimension line.
    BOOL first = !s.GetPrevFlag(), last = s.IsLast();
    if (first || last) {
        double pa[4];
        // When the dimension line runs on past the extension line, only that run is the handle.
        // Without such a run the outer fifth of the real dimension line serves instead.
        if (s.GetPullAux(pa) && !lgeoIsZero(bfrmSegLength(pa))) {
            if (OnSeg(pa, r, nullptr)) return 4;
        } else {
            tagRPT rs, re;
            if (s.GetRealAux(&rs, &re)) {
                double len = bhdlcDist(rs, re);
                // Example: for a first span with followers from (0,0) to (100,0) the zone is 20,
                // so (15,0) answers 4 and (30,0) answers 0.
                double zone = len * 0.2;
                BOOL atEnd;
                if (!first) atEnd = TRUE;              // a span with a preceding span
                else if (last) atEnd = bhdlcDist(r, re) < bhdlcDist(r, rs);   // a single span
                else atEnd = FALSE;                    // a first span with followers
                if (bhdlcDist(r, atEnd ? re : rs) <= zone + LGEO_TOL) return 4;
            }
        }
    }
    return 0;
}

// ---- picking a handle (27, 0xC0000029)

int bhdlcDimcPick(const BhdlCall& c)
{
    BHDL_DragParm* p = (BHDL_DragParm*)c.parameter;
    if (!p || !c.node) return 0;
    p->flag1 = 1;
    p->flag2 = 0;
    int n = bhdlcSpanCount(c.node);
    int found = -1;
    double best = 1e50;
    // Runs from the last span to the first and stops at an exact hit, so where two spans meet the
    // later one is picked. The strict comparison below keeps the later span on equal distances
    // too.
    for (int i = n - 1; i >= 0; --i) {
        BHDL_NearParm np;
        np.pt = p->from;
        // Preset to 1e50 so that a span which leaves the record untouched cannot become the
        // nearest.
        np.dist = 1e50;
        bobjSend(bhdlcSpanAt(c.node, i), 0xC0000037u, &np);
        if (np.dist == 0) {
            found = i;
            break;
        }
        if (np.dist < best) {
            best = np.dist;
            found = i;
        }
    }
    if (found < 0) return 0;
    BHDL_CDimDxMotif s;
    s.SetDimMotif(c.node, found);
    BHDL_HandleParm h;
    h.drag = *p;
    h.span = found;
    h.kind = bhdlcSubHitPart(s, p->from, &h.elem);
    // A drag without movement is dropped, except for kind 2: that one stretches the extension line
    // to the absolute point p->to, so it can have an effect even when both points coincide.
    if (h.kind != 2 && bhdlcSame(p->from, p->to)) return 0;
    if (c.message == 27) {
        BFG_CAlt alt;
        alt.Begin(c.node, 27);
        bobjSend(c.node, 1211u, &h);
    } else {
        bobjSend(c.node, 0xC00004BCu, &h);
    }
    return 0;
}

// ---- dragging a handle (1211, 0xC00004BC)

namespace {

// State shared by the cases of one drag. On preview the span objects work on the nodes in copies,
// so the Drag must outlive them; it is declared before them in the caller and frees the nodes
// last.
struct Drag {
    B_FigNode* line;
    BOOL preview;
    B_CFormList* list;
    tagRPT d, u;       // measuring and extension directions
    tagRPT b[3];
    std::vector<B_FigNode*> copies;   // preview spans
    ~Drag()
    {
        for (B_FigNode* n : copies) bfigFreeNode(n);
    }
    // The span object of span i (a copy on preview).
    BOOL Span(int i, BHDL_CDimDxMotif& s)
    {
        B_FigNode* sp = bhdlcSpanAt(line, i);
        if (!sp) return FALSE;
        if (preview) {
            copies.push_back(bhdlCopyNode(sp));
            s.SetDimMotif(line, copies.back());
        } else {
            s.SetDimMotif(line, sp);
        }
        return TRUE;
    }
};

// The foot of a point on the line through a along the unit direction.
tagRPT Foot(const tagRPT& p, const tagRPT& a, const tagRPT& dir)
{
    // dir must have unit length, since t is not divided by it. With a = (0,0), dir = (0,1) and p =
    // (3,7), t is 7 and the foot (0,7).
    double t = bhdlcDot(bhdlcSub(p, a), dir);
    return tagRPT{a.x + dir.x * t, a.y + dir.y * t};
}

// Sets the dimension line between the new real ends a and e. The runs past the old real ends are
// measured before anything is changed; bit 1 of the pull direction stands for the start, bit 2 for
// the end, and an end without its bit gets no run.
void SetAuxKeepPull(BHDL_CDimMotifBase& s, tagRPT a, tagRPT e)
{
    // A free end keeps its run past the extension line.
    int dir = s.GetPullDirection();
    double ext = s.GetLengPullAux();
    tagRPT v = bhdlcUnit(e.x - a.x, e.y - a.y);
    tagRPT rs, re;
    s.GetRealAux(&rs, &re);
    double pre = 0, post = 0;
    double cur[4];
    if (s.GetSegAux(cur)) {
        // The longer of the attribute's length and the present run is kept. With ext 2, a line
        // starting at (-3,0) and its real start at (0,0), pre is 3; new ends (0,0) and (12,0) then
        // give (-3,0)-(12,0).
        pre = (dir & 1) ? std::max(ext, bhdlcDist(tagRPT{cur[0], cur[1]}, rs)) : 0;
        post = (dir & 2) ? std::max(ext, bhdlcDist(tagRPT{cur[2], cur[3]}, re)) : 0;
    }
    double seg[4] = {a.x - v.x * pre, a.y - v.y * pre, e.x + v.x * post, e.y + v.y * post};
    s.SetStringSlide(seg);
    s.SetSegAux(seg);
    s.ReStateStr();
}

// Shifts the geometry as x, y pairs, so it suits only forms whose values are all coordinates, such
// as points and segments.
void MovePull(B_FigNode* pull, double vx, double vy)
{
    if (!pull) return;
    bfrmAlt(pull);
    for (size_t i = 0; i + 1 < pull->geom.size(); i += 2) {
        pull->geom[i] += vx;
        pull->geom[i + 1] += vy;
    }
}

}  // namespace

// Executes on 1211 and previews on 0xC00004BC. A preview works on span copies and only fills the
// list. The kind found by bhdlcSubHitPart chooses the case: 0 the whole dimension line, 1 a text,
// 2 the end of an extension line, 3 a dimension point, 4 an end of the dimension line.
int bhdlcDimcDrag(const BhdlCall& c)
{
    BHDL_HandleParm* h = (BHDL_HandleParm*)c.parameter;
    if (!h || !c.node) return 0;
    Drag g;
    g.line = c.node;
    g.preview = c.message == 0xC00004BCu;
    g.list = h->drag.list;
    if (!bhdlcBase(c.node, g.b)) return 0;
    g.d = bhdlcUnit(g.b[1].x - g.b[0].x, g.b[1].y - g.b[0].y);
    g.u = bhdlcUnit(g.b[2].x - g.b[0].x, g.b[2].y - g.b[0].y);
    tagRPT D = bhdlcSub(h->drag.to, h->drag.from);
    int n = bhdlcSpanCount(c.node);
    if (h->span < 0 || h->span >= n) return 0;
    BFG_CAlt alt;
    if (!g.preview) alt.Begin(c.node, 1211);
    // A line left without spans after an execution is deleted; the alteration is ended first, as
    // the deletion stands outside it.
    auto finish = [&]() {
        if (!g.preview && bhdlcSpanCount(c.node) == 0) {
            alt.End();
            bobjDelete(c.node, 0);
        }
        return 0;
    };
    switch (h->kind) {
    case 0: {
        // Only the movement along the extension direction counts: with u = (0,1), a drag by (4,3)
        // gives V = (0,3). The base points shift by the same V as the spans.
        tagRPT f1 = Foot(h->drag.from, g.b[0], g.u), f2 = Foot(h->drag.to, g.b[0], g.u);
        tagRPT V = bhdlcSub(f2, f1);
        if (lgeoIsZero(std::hypot(V.x, V.y))) break;
        if (!g.preview) {
            tagRPT nb[3];
            for (int i = 0; i < 3; ++i) nb[i] = tagRPT{g.b[i].x + V.x, g.b[i].y + V.y};
            bhdlcSetBase(c.node, nb);
        }
        for (int i = 0; i < n; ++i) {
            BHDL_CDimDxMotif s;
            if (!g.Span(i, s)) continue;
            tagRPT f1p{}, f2p{};
            // The tips are read before Move and the extension lines stretched back to them
            // afterwards, so the drag changes the lengths of these lines and not their dimension
            // points.
            BOOL h1 = s.GetTipPull1(&f1p), h2 = s.GetTipPull2(&f2p);
            s.Move(V.x, V.y);
            if (h1) s.StretchPull1(f1p);
            if (h2) s.StretchPull2(f2p);
            if (g.preview) {
                AddCopy(g.list, s.GetPlan());
                AddCopy(g.list, s.GetAux());
                AddCopy(g.list, s.GetPull1());
                AddCopy(g.list, s.GetPull2());
                ListTexts(g.list, s, FALSE, TRUE, TRUE);
                if (B_FigNode* ct = s.GetCorrect()) g.list ? g.list->Add(ct) : bfigFreeNode(ct);
            } else {
                s.FinishGeometry();
                s.UpdateDimMotif();
            }
        }
        break;
    }
    case 1: {
        BHDL_CDimDxMotif s;
        if (!g.Span(h->span, s)) break;
        // Texts follow the full drag vector in both directions, without projection on d or u.
        if (h->elem == 0) s.MovePlan(D.x, D.y);
        else if (h->elem == 4) s.MoveMsr(D.x, D.y);
        else s.MoveErr(D.x, D.y);
        if (g.preview) ListTexts(g.list, s, h->elem == 0, h->elem == 4, h->elem != 0 && h->elem != 4);
        else s.UpdateDimMotif();
        break;
    }
    case 2: {
        BHDL_CDimDxMotif s;
        if (!g.Span(h->span, s)) break;
        if (h->elem == 1) {
            s.StretchPull1(h->drag.to);
            if (!g.preview && h->span + 1 < n) {
                BHDL_CDimDxMotif nx;
                g.Span(h->span + 1, nx);
                nx.StretchPull2(h->drag.to);
                nx.FinishGeometry();
                nx.UpdateDimMotif();
            }
        } else {
            s.StretchPull2(h->drag.to);
            if (!g.preview && h->span > 0) {
                BHDL_CDimDxMotif pv;
                g.Span(h->span - 1, pv);
                pv.StretchPull1(h->drag.to);
                pv.FinishGeometry();
                pv.UpdateDimMotif();
            }
        }
        if (g.preview) {
            B_FigNode* f = h->elem == 1 ? s.GetPull1() : s.GetPull2();
            if (f && g.list) {
                B_FigNode* cp = bhdlCopyNode(f);
                // The preview copy is marked as shown because the picked line may be the hidden
                // twin of a shared extension line.
                bhdlSetAttrWord(cp, bhdlAttrWord(cp) | BHDL_AW_SHOWN);
                g.list->Add(cp);
            }
        } else {
            s.FinishGeometry();
            s.UpdateDimMotif();
        }
        break;
    }
    case 3: {
        BHDL_CDimDxMotif s;
        if (!g.Span(h->span, s)) break;
        BOOL hasNext = h->span + 1 < n, hasPrev = h->span > 0;
        if (h->elem == 2 && hasPrev) break;   // the shared start point stays
        tagRPT V{g.d.x * bhdlcDot(D, g.d), g.d.y * bhdlcDot(D, g.d)};
        double aux[4];
        tagRPT rs, re;
        if (!s.GetSegAux(aux) || !s.GetRealAux(&rs, &re)) break;
        // The end the dragged extension line belongs to, shifted along the measuring direction:
        // the real end for element 1, the real start for element 2.
        tagRPT X = h->elem == 1 ? tagRPT{re.x + V.x, re.y + V.y} : tagRPT{rs.x + V.x, rs.y + V.y};
        BHDL_CDimDxMotif nx;
        tagRPT ns{}, ne{};
        if (h->elem == 1 && hasNext) {
            // Only the real ends of the next span are needed here, so it is read directly and no
            // preview copy is made.
            BHDL_CDimDxMotif look;
            look.SetDimMotif(c.node, h->span + 1);
            look.GetRealAux(&ns, &ne);
        }
        int pos;
        // pos is 0 while the point stays between its neighbours, 1 when it reaches or passes the
        // far one, -1 when it goes back to the span's own start or beyond. With rs at 0, re at 10
        // and the next end at 25, X = 14 gives 0, X = 25 gives 1 and X = -2 gives -1. Without a
        // next span, 1 means that the span would lose its length or turn round.
        if (h->elem == 1 && hasNext) pos = bhdlcPtPos(X, rs, ne) == 0 && !bhdlcSame(X, rs) && !bhdlcSame(X, ne) ? 0
                                          : (bhdlcPtPos(X, rs, ne) == 1 || bhdlcSame(X, rs) ? -1 : 1);
        else if (h->elem == 1) pos = bhdlcDot(bhdlcSub(X, rs), bhdlcSub(re, rs)) > LGEO_TOL ? 0 : 1;
        else pos = bhdlcDot(bhdlcSub(re, X), bhdlcSub(re, rs)) > LGEO_TOL ? 0 : 1;
        if (pos < 0) break;   // moved back past the span's own start: nothing
        if (pos == 0) {
            B_FigNode* pull = h->elem == 1 ? s.GetPull1() : s.GetPull2();
            MovePull(pull, V.x, V.y);
            if (h->elem == 1) SetAuxKeepPull(s, rs, X);
            else SetAuxKeepPull(s, X, re);
            if (h->elem == 1 && hasNext) {
                g.Span(h->span + 1, nx);
                tagRPT nrs, nre;
                nx.GetRealAux(&nrs, &nre);
                SetAuxKeepPull(nx, X, nre);
                if (nx.GetPull2() && pull) {
                    B_FigNode* cp = bhdlCopyNode(pull);
                    bhdlSetAttrWord(cp, bhdlAttrWord(cp) & ~BHDL_AW_SHOWN);
                    bfrmAltReplace(nx.GetPull2(), cp);
                    bfigFreeNode(cp);
                }
            }
            if (g.preview) {
                for (BHDL_CDimDxMotif* sp : {&s, &nx}) {
                    // nx has no span unless a following one was loaded above; such an empty object
                    // is skipped, here and in the execution below.
                    if (!sp->GetSpan()) continue;
                    ListTexts(g.list, *sp, TRUE, TRUE, TRUE);
                    AddCopy(g.list, sp->GetAux());
                    AddCopy(g.list, sp->GetPull1());
                    if (!sp->IsHidePull2()) AddCopy(g.list, sp->GetPull2());
                }
            } else {
                for (BHDL_CDimDxMotif* sp : {&s, &nx}) {
                    if (!sp->GetSpan()) continue;
                    sp->FinishGeometry();
                    sp->UpdateDimMotif();
                }
            }
        } else if (h->elem == 1 && hasNext) {
            // The dragged point has swallowed the next span. The preview shows one segment up to
            // that span's real end; the execution leaves the merging to the join operation 1204,
            // which receives the index of this span.
            if (g.preview) {
                double seg[4] = {aux[0], aux[1], ne.x, ne.y};
                if (g.list) g.list->Add(bhdlNewSegment(seg[0], seg[1], seg[2], seg[3], &s.GetAux()->attr));
            } else {
                int index = h->span;
                bobjSend(c.node, 1204u, &index);
            }
        } else if (!g.preview) {
            B_FigNode* sp = s.GetSpan();
            // The only span has collapsed, so the whole line goes. This path ends the alteration
            // itself and bypasses finish.
            if (n == 1) {
                alt.End();
                return bobjDelete(c.node, 0);
            }
            if (h->elem == 2 && hasNext) {
                BHDL_CDimDxMotif follow;
                follow.SetDimMotif(c.node, h->span + 1);
                if (follow.GetPull2() && s.GetPull1()) {
                    B_FigNode* cp = bhdlCopyNode(s.GetPull1());
                    bhdlSetAttrWord(cp, bhdlAttrWord(cp) | BHDL_AW_SHOWN);
                    bfrmAltReplace(follow.GetPull2(), cp);
                    bfigFreeNode(cp);
                }
                follow.UpdateDimMotif();
            }
            bhdlcRemoveSpan(sp);
            bobjSend(c.node, 0x800004D4u, nullptr);
        }
        break;
    }
    case 4: {
        // The end drag is passed on as an absolute point to the operation that sets the end of the
        // dimension line, which has its own execute and preview messages.
        BHDL_AuxPosParm ap;
        ap.pt = h->drag.to;
        ap.reserved = 1;
        ap.update = 1;
        ap.list = g.list;
        bobjSend(c.node, g.preview ? 0xC00004BEu : 1213u, &ap);
        break;
    }
    default:
        break;
    }
    return finish();
}

// ---- moving or mirroring texts (1226, 0xC00004CB)

int bhdlcSubMoveTexts(const BhdlCall& c, BHDL_CDimMotifBase& s)
{
    const BHDL_TextMoveParm* p = (const BHDL_TextMoveParm*)c.parameter;
    if (!p || !s.GetSpan()) return 0;
    BOOL preview = c.message == 0xC00004CBu;
    B_FigNode* copy = nullptr;
    BHDL_CDimMotifBase tmp;
    // All later steps go through t: the copied span on preview, the real one otherwise.
    BHDL_CDimMotifBase& t = preview ? tmp : s;
    if (preview) {
        copy = bhdlCopyNode(s.GetSpan());
        tmp.SetDimMotif(s.GetLine(), copy);
    }
    BFG_CAlt alt;
    if (!preview) alt.Begin(c.node, c.message);
    // Bit i of the flags selects elems[i]: 1 the design text, 2 the measured text, 4 the error
    // text.
    const int elems[3] = {0, 4, 5};
    // With a drag record the chosen texts are moved; without one they are mirrored at the
    // dimension line.
    if (p->drag) {
        tagRPT D = bhdlcSub(p->drag->to, p->drag->from);
        for (int i = 0; i < 3; ++i) {
            if (!(p->flags & (1 << i))) continue;
            B_FigNode* txt = t.GetElem(elems[i]);
            if (!txt || txt->Kind() != B_FIGKIND_TEXT || !bhdlIsShown(txt)) continue;
            if (i == 0) t.MovePlan(D.x, D.y);
            else if (i == 1) t.MoveMsr(D.x, D.y);
            else t.MoveErr(D.x, D.y);
        }
        if (preview) ListTexts(p->drag->list, t, TRUE, TRUE, TRUE);
    } else {
        double axis[4];
        BOOL ok = t.GetSegAux(axis) && !lgeoIsZero(bfrmSegLength(axis));
        // Without a dimension line of some length the axis runs between the tips of the two
        // extension lines. If these are absent or coincide, ok stays FALSE and no text is
        // mirrored.
        if (!ok) {
            tagRPT a{}, b{};
            ok = t.GetTipPull2(&a) && t.GetTipPull1(&b) && !bhdlcSame(a, b);
            axis[0] = a.x, axis[1] = a.y, axis[2] = b.x, axis[3] = b.y;
        }
        for (int i = 0; i < 3 && ok; ++i) {
            if (!(p->flags & (1 << i))) continue;
            t.MirrorText(elems[i], axis);
            if (t.Attr().GetTurnMode() == 0) t.PivotTurn(elems[i]);
        }
        if (preview) ListTexts(p->list, t, (p->flags & 1) != 0, (p->flags & 2) != 0, (p->flags & 4) != 0);
    }
    if (!preview) t.UpdateDimMotif();
    bfigFreeNode(copy);
    return 0;
}

// The line's message names one span by its index; an index that gives no span answers 0 and
// changes nothing.
int bhdlcDimcMoveTexts(const BhdlCall& c)
{
    const BHDL_TextMoveParm* p = (const BHDL_TextMoveParm*)c.parameter;
    if (!p || !c.node) return 0;
    BHDL_CDimDxMotif s;
    if (!s.SetDimMotif(c.node, p->span)) return 0;
    return bhdlcSubMoveTexts(c, s);
}
