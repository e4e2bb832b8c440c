// The cumulative dimension line's handle edits: the dimension line to a
// position or distance, lengthened to a point, handle drags (texts,
// extension-line ends, dimension points, the whole line) and the pick that
// finds the handle. Each real edit runs under an alteration record of its
// own number; its preview works on copies and only lists forms.
//
// The dimension line of every span lies on the measuring line of the base
// polyline (through P0 along P1 - P0): edits that move the dimension line
// move the base polyline with it.
#include "bhdOps.h"
#include "BRENORST/lgeo.h"
#include "BRENORST/lsys.h"
#include "NXBDRIVE/BFG_CAlt.h"
#include <algorithm>
#include <cmath>

namespace {

// Null lists and null forms are skipped, so callers pass a span's optional parts without checking.
// The list receives its own copy and the span keeps its form.
void AddCopy(B_CFormList* list, const B_FigNode* f)
{
    if (list && f) list->AddCopy(f);
}

void ListTexts(B_CFormList* list, BHDL_CDimMotifBase& s)
{
    AddCopy(list, s.GetPlan());
    AddCopy(list, s.GetMsr());
    AddCopy(list, s.GetErr());
    // GetCorrect hands over a node that belongs to the caller, unlike the three getters above. It
    // goes into the list as it is, or is freed when there is no list; a plain AddCopy would leak
    // it.
    if (B_FigNode* ct = s.GetCorrect()) {
        if (list) list->Add(ct);
        else bfigFreeNode(ct);
    }
}

// The spans of a line to work on: the spans themselves, or copies for a
// preview (freed with the object).
struct Work {
    BHDL_AccCtx x;
    BOOL preview = FALSE;
    // Filled on demand by Span, one slot for each span of the line. Slots never asked for stay
    // null.
    std::vector<B_FigNode*> copies;
    ~Work()
    {
        for (B_FigNode* n : copies) bfigFreeNode(n);
    }
    // In a real edit this is the span itself. In a preview the first request makes the copy and
    // later requests return that same one, so changes to a span add up. An index past the end
    // gives null.
    B_FigNode* Span(size_t i)
    {
        if (i >= x.spans.size()) return nullptr;
        if (!preview) return x.spans[i];
        if (copies.size() < x.spans.size()) copies.resize(x.spans.size(), nullptr);
        if (!copies[i]) copies[i] = bhdlCopyNode(x.spans[i]);
        return copies[i];
    }
    // The motif is always tied to the real line; only the span under it may be a copy.
    void Set(size_t i, BHDL_CDimAccMotif& s) { s.SetDimMotif(x.line, Span(i)); }
};

// The dimension line and the texts moved along u by the offset that puts
// the dimension line through pos; the extension lines keep their starts and
// reach the new dimension line (by the overshoot).
void MoveAuxTo(BHDL_AccCtx& x, BHDL_CDimAccMotif& s, const tagRPT& pos)
{
    double aux[4];
    if (!s.GetSegAux(aux)) return;
    // Solves for the t at which aux start + u * t lies on the line through pos along d. With d =
    // (1,0), u = (0,1), start (2,3) and pos (7,10), den is 1 and t is 7, so the start goes to
    // (2,10). If d and u are parallel there is no such t and the span stays as it is.
    double den = bhdlcCross(x.d, x.u);
    if (std::fabs(den) < 1e-12) return;
    double t = bhdlcCross(x.d, bhdlcSub(pos, tagRPT{aux[0], aux[1]})) / den;
    double na[4] = {aux[0] + x.u.x * t, aux[1] + x.u.y * t, aux[2] + x.u.x * t, aux[3] + x.u.y * t};
    // The texts are slid while the span still holds its old dimension line; SetSegAux then
    // replaces it. The other edits here keep the same order.
    s.SetStringSlide(na);
    s.SetSegAux(na);
    for (int which : {1, 2}) {
        B_FigNode* pull = which == 1 ? s.GetPull1() : s.GetPull2();
        double ps[4];
        // An extension line that is missing or shrunk to a point has no direction to extend, so it
        // is left alone.
        if (!pull || bfrmIsPoint(pull) || !bfrmGetSeg(pull, ps)) continue;
        tagRPT st{ps[0], ps[1]}, cross;
        if (!bhdlcCrossLines(st, x.u, pos, x.d, &cross)) cross = pos;
        double seg[4] = {st.x, st.y, cross.x, cross.y};
        if (which == 1) s.SetSegPull1(seg, x.over);
        else s.SetSegPull2(seg, x.over);
    }
}

}  // namespace

// ---- the dimension line to a position (1207, 0xC00004B8)

int bhdlcAccAuxPos(const BhdlCall& c)
{
    const BHDL_PullAlignParm* p = (const BHDL_PullAlignParm*)c.parameter;
    // A null node is a quiet no-op, but a node whose first child is not a polyline throws, even
    // when the parameter is null.
    if (!c.node) return 0;
    B_FigNode* base = bfigNodeChild(c.node, 0);
    if (!bhdlIsForm(base) || base->Kind() != B_FIGKIND_POLYLINE) lsysThrowStandard(__LINE__, __FILE__);
    Work w;
    w.preview = c.message == 0xC00004B8u;
    if (!p || !w.x.Load(c.node) || w.x.spans.empty()) return 0;
    BHDL_CDimAccMotif first;
    first.SetDimMotif(c.node, w.x.spans.front());
    double aux[4];
    if (!first.GetSegAux(aux)) return 0;
    tagRPT S{aux[0], aux[1]};
    tagRPT pos = p->p;
    // With mode set, the position comes from a distance measured from the present dimension line
    // at S; otherwise p->p is used directly.
    if (p->mode) {
        double gap = first.Attr().GetDistFig();
        // The attribute's figure distance counts as part of d. A distance no larger than it leaves
        // the dimension line where it is.
        if (std::fabs(p->d) <= gap) {
            pos = S;
        } else {
            tagRPT v = w.x.u;
            tagRPT foot;
            // With a reference point q, v runs from q's parallel line towards S, so a positive d
            // moves the dimension line towards q and a negative d away from it. Without q, or with
            // q on the dimension line, v is simply u.
            if (p->qFlag && bhdlcCrossLines(S, w.x.u, p->q, w.x.d, &foot) && !bhdlcSame(foot, S))
                v = bhdlcUnit(S.x - foot.x, S.y - foot.y);
            if (p->d < 0) v = tagRPT{-v.x, -v.y};
            // For a gap of 2, d = 10 and k = 1, m is 8; from S = (0,0) with v = (0,1) the new
            // position is (0,-8).
            double m = (std::fabs(p->d) - gap) * w.x.k;
            pos = tagRPT{S.x - v.x * m, S.y - v.y * m};
        }
    }
    BFG_CAlt alt;
    if (!w.preview) alt.Begin(c.node, c.message);
    // The spans share one pos, so their dimension lines stay on one common line.
    for (size_t i = 0; i < w.x.spans.size(); ++i) {
        BHDL_CDimAccMotif s;
        w.Set(i, s);
        MoveAuxTo(w.x, s, pos);
        if (w.preview) {
            AddCopy(p->list, s.GetPull1());
        } else {
            s.UpdateDimMotif();
        }
    }
    // A preview ends before the base polyline is touched; the copies go with w.
    if (w.preview) return 0;
    // The measuring line goes with the dimension line.
    tagRPT b[3] = {w.x.b[0], w.x.b[1], w.x.b[2]}, x0;
    // The shift is taken along u, from P0 to its crossing with the new dimension line, and applied
    // to the three points alike. The base keeps its shape.
    if (bhdlcCrossLines(b[0], w.x.u, pos, w.x.d, &x0)) {
        tagRPT off = bhdlcSub(x0, b[0]);
        for (tagRPT& q : b) q = tagRPT{q.x + off.x, q.y + off.y};
        bhdlcSetBase(c.node, b);
    }
    // The record is closed before the line is told of the change.
    alt.End();
    bobjSend(c.node, 0x10008u, nullptr);
    return 0;
}

// ---- the dimension line lengthened to a point (1213, 0xC00004BE)

int bhdlcAccLengthen(const BhdlCall& c)
{
    BHDL_AuxPosParm* p = (BHDL_AuxPosParm*)c.parameter;
    Work w;
    w.preview = c.message == 0xC00004BEu;
    if (!p || !c.node || !w.x.Load(c.node) || w.x.spans.empty()) return 0;
    size_t n = w.x.spans.size();
    BHDL_CDimAccMotif last;
    last.SetDimMotif(c.node, w.x.spans.back());
    tagRPT s, e;
    if (!last.GetRealAux(&s, &e)) return 0;
    // A dimension line without length gives no direction, so the measuring direction stands in.
    tagRPT dir = bhdlcSame(s, e) ? w.x.d : bhdlcUnit(e.x - s.x, e.y - s.y);
    // The point is dropped square onto the dimension line. With s = (0,0), e = (10,0) and the
    // point (13,4), t is 13 and f is (13,0), which is 3 past e; the last span's line then ends at
    // (13,0).
    double t = bhdlcDot(bhdlcSub(p->pt, s), dir);
    tagRPT f{s.x + dir.x * t, s.y + dir.y * t};
    int where = bhdlcPtPos(f, s, e);
    size_t which;
    double seg[4];
    // Here 2 is handled as past the end and 1 as before the start. The last span carries the part
    // past the end, and span 0 the part before the origin.
    if (where == 2) {
        which = n - 1;
        double l = bhdlcDist(e, f);
        seg[0] = s.x, seg[1] = s.y, seg[2] = e.x + dir.x * l, seg[3] = e.y + dir.y * l;
    } else if (where == 1) {
        which = 0;
        double l = bhdlcDist(s, f);
        // The added piece runs from the outer point back to the origin span's real end, so span 0
        // holds just the lengthening and not the whole line.
        tagRPT o = w.x.RealEnd(0);
        seg[0] = o.x - dir.x * l, seg[1] = o.y - dir.y * l, seg[2] = o.x, seg[3] = o.y;
    } else if (bhdlcDist(f, e) < bhdlcDist(f, s)) {
        which = n - 1;
        seg[0] = s.x, seg[1] = s.y, seg[2] = e.x, seg[3] = e.y;
    } else {
        which = 0;
        tagRPT o = w.x.RealEnd(0);
        seg[0] = seg[2] = o.x, seg[1] = seg[3] = o.y;
    }
    // Tells the caller whether the point lay outside the real dimension line. It is set for the
    // preview as well.
    p->result = where != 0;
    BFG_CAlt alt;
    if (!w.preview) alt.Begin(c.node, 1213);
    BHDL_CDimAccMotif sp;
    w.Set(which, sp);
    sp.SetStringSlide(seg);
    sp.SetSegAux(seg);
    // The origin span shows a dimension line of its own only while it has one.
    if (which == 0 && n > 1) sp.HideAux(lgeoIsSamePt(seg[0], seg[1], seg[2], seg[3]));
    if (w.preview) {
        AddCopy(p->list, sp.GetAux());
        return 0;
    }
    sp.UpdateDimMotif();
    return 0;
}

// ---- handle edits (1211, 0xC00004BC)

int bhdlcAccDrag(const BhdlCall& c)
{
    BHDL_HandleParm* h = (BHDL_HandleParm*)c.parameter;
    Work w;
    w.preview = c.message == 0xC00004BCu;
    if (!h || !c.node || !w.x.Load(c.node)) return 0;
    BHDL_AccCtx& x = w.x;
    size_t n = x.spans.size();
    // Rejected before the alteration record begins, so a bad index leaves no trace.
    if (h->span < 0 || (size_t)h->span >= n) return 0;
    size_t i = (size_t)h->span;
    B_CFormList* list = h->drag.list;
    tagRPT D = bhdlcSub(h->drag.to, h->drag.from);
    BFG_CAlt alt;
    if (!w.preview) alt.Begin(c.node, 1211);
    BOOL changed = FALSE;
    switch (h->kind) {
    case 1: {
        // A text by the drag offset.
        BHDL_CDimAccMotif s;
        w.Set(i, s);
        if (h->elem == 0) s.MovePlan(D.x, D.y);
        else if (h->elem == 4) s.MoveMsr(D.x, D.y);
        else s.MoveErr(D.x, D.y);
        if (w.preview) ListTexts(list, s);
        else s.UpdateDimMotif();
        break;
    }
    case 2: {
        // An extension line's end to the end point. Extension line 2 of
        // every span lies at the origin: the origin's extension lines move
        // together.
        BHDL_CDimAccMotif s;
        w.Set(i, s);
        BOOL origin = i == 0 || h->elem == 2;
        if (h->elem == 1) s.StretchPull1(h->drag.to);
        else s.StretchPull2(h->drag.to);
        // Both extension lines of span 0 stand at the origin, so the one not picked is stretched
        // as well.
        if (i == 0) (h->elem == 1 ? s.StretchPull2(h->drag.to) : s.StretchPull1(h->drag.to));
        s.ReStateStr();
        if (w.preview) {
            B_FigNode* f = h->elem == 1 ? s.GetPull1() : s.GetPull2();
            if (f && list) {
                B_FigNode* cp = bhdlCopyNode(f);
                // The copy is marked as shown so that the preview displays an extension line even
                // if the span hides it. The span's own flag is untouched.
                bhdlSetAttrWord(cp, bhdlAttrWord(cp) | BHDL_AW_SHOWN);
                list->Add(cp);
            }
            AddCopy(list, s.GetPlan());
            break;
        }
        s.FinishGeometry();
        s.UpdateDimMotif();
        if (origin)
            for (size_t j = 0; j < n; ++j) {
                if (j == i) continue;
                BHDL_CDimAccMotif o;
                w.Set(j, o);
                o.StretchPull2(h->drag.to);
                if (j == 0) o.StretchPull1(h->drag.to);
                o.FinishGeometry();
                o.UpdateDimMotif();
            }
        break;
    }
    case 3: {
        // A dimension point along the measuring direction.
        tagRPT V{x.d.x * bhdlcDot(D, x.d), x.d.y * bhdlcDot(D, x.d)};
        BOOL origin = i == 0 || h->elem == 2;
        double t0 = x.Along(x.Origin());
        BOOL ok;
        if (origin) {
            // The origin may not reach or pass the first point. With the origin at 0 and span 1
            // ending at 10, a move of 4 is accepted and a move of 10 is refused. A line with a
            // single span has no such limit.
            double np = t0 + bhdlcDot(V, x.d);
            ok = n < 2 || np < bhdlcDot(bhdlcSub(x.RealEnd(1), x.b[0]), x.d) - LGEO_TOL;
        } else {
            double np = bhdlcDot(bhdlcSub(x.RealEnd((int)i), x.b[0]), x.d) + bhdlcDot(V, x.d);
            // Any other point must stay strictly between its neighbours, by more than the
            // tolerance, so the spans keep their order along the measuring line. The last point is
            // bounded on one side only.
            double prev = bhdlcDot(bhdlcSub(x.RealEnd((int)i - 1), x.b[0]), x.d);
            ok = np > prev + LGEO_TOL;
            if (i + 1 < n) ok = ok && np < bhdlcDot(bhdlcSub(x.RealEnd((int)i + 1), x.b[0]), x.d) - LGEO_TOL;
        }
        if (!ok) {
            // A refused real edit closes its record, passes the span index on with message 1204
            // and returns that message's result. A refused preview just lists nothing.
            if (!w.preview) {
                alt.End();
                int index = (int)i;
                return bobjSend(c.node, 1204u, &index);
            }
            break;
        }
        if (origin) {
            // The origin span moves; every other span starts at the new
            // origin, with the moved extension line as its extension line 2.
            tagRPT o0 = x.RealEnd(0);
            // The moved extension line is prepared once from the real span 0, before the loop
            // edits the spans; taken later, it could already include the shift.
            B_FigNode* p2 = bfigNodeChild(x.spans.front(), 2);
            B_FigNode* moved = p2 ? bhdlCopyNode(p2) : nullptr;
            if (moved)
                for (size_t k = 0; k + 1 < moved->geom.size(); k += 2) {
                    moved->geom[k] += V.x;
                    moved->geom[k + 1] += V.y;
                }
            for (size_t j = 0; j < n; ++j) {
                BHDL_CDimAccMotif s;
                w.Set(j, s);
                double a[4];
                if (!s.GetSegAux(a)) continue;
                // A span whose dimension line is a point is moved whole. The others keep their far
                // end and only get the new start.
                if (lgeoIsSamePt(a[0], a[1], a[2], a[3])) {
                    s.Move(V.x, V.y);
                } else {
                    a[0] = o0.x + V.x;
                    a[1] = o0.y + V.y;
                    s.SetSegAux(a);
                    if (s.GetPull2() && moved) {
                        B_FigNode* cp = bhdlCopyNode(moved);
                        // The geometry comes from the moved line, but whether it is shown stays as
                        // this span had it.
                        bhdlSetAttrWord(cp, (bhdlAttrWord(cp) & ~BHDL_AW_SHOWN) | (bhdlAttrWord(s.GetPull2()) & BHDL_AW_SHOWN));
                        bfrmAltReplace(s.GetPull2(), cp);
                        bfigFreeNode(cp);
                    }
                }
                s.FinishGeometry();
                if (w.preview) {
                    AddCopy(list, s.GetAux());
                    if (j == 0) {
                        AddCopy(list, s.GetPull1());
                        ListTexts(list, s);
                    }
                } else {
                    s.UpdateDimMotif();
                }
            }
            bfigFreeNode(moved);
        } else {
            BHDL_CDimAccMotif s;
            w.Set(i, s);
            double a[4];
            tagRPT rs, re;
            if (!s.GetSegAux(a) || !s.GetRealAux(&rs, &re)) break;
            // The end is rebuilt from the real end, without its lengthening, and the lengthening
            // is added back below. A real end at (10,0), a move of (3,0) and a lengthening of 2
            // along d = (1,0) give an end at (15,0).
            double seg[4] = {a[0], a[1], re.x + V.x, re.y + V.y};
            if (s.GetPullDirection() & 2) {
                double l = s.GetLengPullAux();
                seg[2] += x.d.x * l;
                seg[3] += x.d.y * l;
            }
            s.SetStringSlide(seg);
            s.SetSegAux(seg);
            if (B_FigNode* pull = s.GetPull1()) {
                // Must come before the coordinates are written in place below; no setter is used
                // for them here.
                bfrmAlt(pull);
                for (size_t k = 0; k + 1 < pull->geom.size(); k += 2) {
                    pull->geom[k] += V.x;
                    pull->geom[k + 1] += V.y;
                }
            }
            s.FinishGeometry();
            if (w.preview) {
                AddCopy(list, s.GetPull1());
                AddCopy(list, s.GetAux());
                ListTexts(list, s);
            } else {
                s.UpdateDimMotif();
            }
        }
        changed = TRUE;
        break;
    }
    case 0:
    case 4: {
        // The whole line along the extension direction.
        tagRPT V{x.u.x * bhdlcDot(D, x.u), x.u.y * bhdlcDot(D, x.u)};
        // Only the part of the drag along u counts: with u = (0,1), a drag of (3,4) moves the line
        // by (0,4). A drag purely along the line gives zero and changes nothing.
        if (lgeoIsZero(std::hypot(V.x, V.y))) break;
        if (!w.preview) {
            tagRPT nb[3];
            for (int k = 0; k < 3; ++k) nb[k] = tagRPT{x.b[k].x + V.x, x.b[k].y + V.y};
            bhdlcSetBase(c.node, nb);
        }
        for (size_t j = 0; j < n; ++j) {
            BHDL_CDimAccMotif s;
            w.Set(j, s);
            tagRPT f1{}, f2{};
            // The tips are read before Move shifts the whole span. Stretching back to them
            // afterwards keeps the outer ends of the extension lines in place while the dimension
            // line and texts travel.
            BOOL h1 = s.GetTipPull1(&f1), h2 = s.GetTipPull2(&f2);
            s.Move(V.x, V.y);
            if (h1) s.StretchPull1(f1);
            if (h2) s.StretchPull2(f2);
            if (w.preview) {
                AddCopy(list, s.GetPlan());
                AddCopy(list, s.GetAux());
                AddCopy(list, s.GetPull1());
                AddCopy(list, s.GetPull2());
                AddCopy(list, s.GetMsr());
                AddCopy(list, s.GetErr());
            } else {
                s.FinishGeometry();
                s.UpdateDimMotif();
            }
        }
        break;
    }
    default:
        break;
    }
    if (w.preview) return 0;
    // Only an accepted point move gets here with changed set.
    if (changed && h->kind == 3) bhdlcAccShowLast(c.node);
    // A line left without spans is deleted, after the record is closed, and gets no change
    // message.
    if (bhdlcSpanCount(c.node) == 0) {
        alt.End();
        return bobjDelete(c.node, 0);
    }
    alt.End();
    bobjSend(c.node, 0x10008u, nullptr);
    return 0;
}

// ---- picking a handle (27, 0xC0000029)

int bhdlcAccPick(const BhdlCall& c)
{
    BHDL_DragParm* p = (BHDL_DragParm*)c.parameter;
    BHDL_AccCtx x;
    if (!p || !c.node || !x.Load(c.node)) return 0;
    p->flag1 = 1;
    p->flag2 = 0;
    int found = -1;
    double best = 1e50;
    for (size_t i = 0; i < x.spans.size(); ++i) {
        tagRPT s, e;
        // The spans all start at the origin and overlap, so distance is measured to the stretch
        // that is the span's own. Otherwise a click near the origin would fit several spans
        // equally.
        x.OwnStretch((int)i, &s, &e);
        B_FigNode* f = bhdlNewSegment(s.x, s.y, e.x, e.y);
        double d = bfrmDistance(f, p->from.x, p->from.y);
        bfigFreeNode(f);
        // The strict comparison lets the earlier span win a tie.
        if (d < best) {
            best = d;
            found = (int)i;
        }
        if (d == 0) break;
    }
    // Reached when the line has no spans to pick from.
    if (found < 0) lsysThrowStandard(__LINE__, __FILE__);
    BHDL_CDimAccMotif s;
    s.SetDimMotif(c.node, x.spans[(size_t)found]);
    BHDL_HandleParm h;
    h.drag = *p;
    h.span = found;
    h.kind = bhdlcSubHitPart(s, p->from, &h.elem);
    // An extension-line drag uses the end point itself, not the offset, so it goes on even when
    // both points are the same. For the other handles an empty drag ends here.
    if (h.kind != 2 && bhdlcSame(p->from, p->to)) return 0;
    // The real edit records itself (the line may go with it).
    bobjSend(c.node, c.message == 27 ? 1211u : 0xC00004BCu, &h);
    return 0;
}
