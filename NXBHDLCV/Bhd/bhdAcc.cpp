// The cumulative dimension line: every span runs from the line's origin to
// its own point. Its context (base points, directions, points and own
// stretches of the spans), creation from a record, the preview of a
// record, the line check after copies and transforms, the placement fix-up
// and the orientation of the base line by the sides of the design texts.
#include "bhdOps.h"
#include "BRENORST/lgeo.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/BFG_CAlt.h"
#include <algorithm>
#include <climits>
#include <cmath>

// ---- the context of a line

BOOL BHDL_AccCtx::Load(B_FigNode* l)
{
    // After a FALSE return only line is set and spans is empty; the other fields must not be used,
    // so callers test the result first.
    line = l;
    spans.clear();
    if (!l || !bhdlcBase(l, b)) return FALSE;
    sheet = bhdlSheetOf(l);
    k = bhdlcZumScale(sheet);
    attr = B_CFigAttrDimDX(l, BDM_MASK_ALL);
    // The attribute distances are multiplied by the sheet's scale factor once here, so gap and
    // over can be combined directly with coordinates.
    gap = attr.GetDistFig() * k;
    over = attr.GetAddition() * k;
    d = bhdlcUnit(b[1].x - b[0].x, b[1].y - b[0].y);
    u = bhdlcUnit(b[2].x - b[0].x, b[2].y - b[0].y);
    spans = bhdlcSpans(l);
    return TRUE;
}

tagRPT BHDL_AccCtx::Project(const tagRPT& p) const
{
    BHDL_CDimPtList l(b);
    return l.Project(p);
}

// A signed distance from b[0] along the measuring direction, negative for points before it. With
// b[0] = (10,0) and d = (1,0), a point that projects to (35,0) gives 25.
double BHDL_AccCtx::Along(const tagRPT& p) const { return bhdlcDot(bhdlcSub(Project(p), b[0]), d); }

tagRPT BHDL_AccCtx::Point(int i) const
{
    // An index out of range yields the zero point, which looks like a real point at (0,0); callers
    // must keep the index in range.
    if (i < 0 || i >= (int)spans.size()) return tagRPT{};
    return bhdlcMeasPt(bfigNodeChild(spans[(size_t)i], 1), gap);
}

tagRPT BHDL_AccCtx::Origin() const
{
    if (spans.empty()) return b[0];
    return bhdlcMeasPt(bfigNodeChild(spans.front(), 2), gap);
}

tagRPT BHDL_AccCtx::RealEnd(int i) const
{
    BHDL_CDimAccMotif s;
    tagRPT a{}, e{};
    // The end of the span's actual dimension line wins; the projection of the point stands in when
    // the span cannot be attached or has no real dimension line.
    if (i >= 0 && i < (int)spans.size() && s.SetDimMotif(line, spans[(size_t)i]) && s.GetRealAux(&a, &e)) return e;
    return Project(Point(i));
}

void BHDL_AccCtx::OwnStretch(int i, tagRPT* s, tagRPT* e) const
{
    *e = RealEnd(i);
    *s = i > 0 ? RealEnd(i - 1) : *e;
}

// Turns the stretch by 90 degrees about its midpoint, giving a segment that cuts the dimension
// line there: (0,0)-(10,0) becomes (5,-5)-(5,5).
void bhdlcTurnedStretch(const tagRPT& s, const tagRPT& e, double seg[4])
{
    double mx = (s.x + e.x) / 2, my = (s.y + e.y) / 2, hx = (e.x - s.x) / 2, hy = (e.y - s.y) / 2;
    seg[0] = mx + hy;
    seg[1] = my - hx;
    seg[2] = mx - hy;
    seg[3] = my + hx;
    // A stretch without length, such as the origin span's, would give a cut without length. Moving
    // one end by (1,1) gives it a direction while the other end stays on the point.
    if (lgeoIsSamePt(seg[0], seg[1], seg[2], seg[3])) {
        seg[0] += 1;
        seg[1] += 1;
    }
}

// ---- checks and small helpers

int bhdlcAccCheck(B_FigNode* line, BOOL inTree)
{
    std::vector<B_FigNode*> spans = bhdlcSpans(line);
    BOOL bad = spans.empty();
    if (spans.size() == 1) {
        B_FigNode* aux = bfigNodeChild(spans.front(), 3);
        bad = !aux || !bfrmIsPoint(aux);
    }
    if (bad) {
        // With inTree set the rejected line is deleted here, so the caller must not touch its
        // pointer after a refusal.
        if (inTree) bobjDelete(line, 0);
        return bhdlRefuse();
    }
    return bobjSend(line, 0x800004D4u, nullptr);
}

// Needed after each insertion, removal or split, since another span may have become the last. It
// sets the state of all spans anew instead of relying on the old one.
void bhdlcAccShowLast(B_FigNode* line)
{
    std::vector<B_FigNode*> spans = bhdlcSpans(line);
    for (size_t i = 0; i < spans.size(); ++i) {
        BHDL_CDimAccMotif s;
        s.SetDimMotif(line, spans[i]);
        BOOL last = i + 1 == spans.size();
        B_FigNode* aux = s.GetAux();
        // Even the last span keeps its dimension line hidden when that line is missing or has
        // shrunk to a point.
        s.HideAux(!last || !aux || bfrmIsPoint(aux));
        s.UpdateDimMotif();
    }
}

// Builds a span but does not put it into the line; the caller inserts it and then calls
// bhdlcAccShowLast. The result may be null. With a template, the new span takes over its looks,
// and pullOf selects which of its extension lines to copy them from.
B_FigNode* bhdlcAccNewSpan(const BHDL_AccCtx& x, B_FigNode* tmpl, int pullOf, const tagRPT& origin, const tagRPT& pt,
                           BOOL originSpan, BOOL last)
{
    tagBHDL_DimcDXCreateParm r;
    r.line = x.line;
    r.hasBase = TRUE;
    r.p0 = x.b[0];
    r.p1 = x.b[1];
    r.unit = x.u;
    r.attr = &x.attr;
    r.pt2 = origin;
    r.pt1 = pt;
    r.origin = originSpan;
    r.last = last;
    r.index = INT_MAX;
    r.hidePull2 = TRUE;
    r.hideAux = !last || originSpan;
    WORD kind = B_FIGKIND_DIMACCMOTIF;
    if (tmpl) {
        BHDL_CDimAccMotif s;
        s.SetDimMotif(x.line, tmpl);
        kind = tmpl->Kind();
        bhdlcSpanLooks(r, s, pullOf == 2 ? s.GetPull2() : s.GetPull1());
    }
    B_FigNode* base = bfigNodeChild(x.line, 0);
    r.aid = base && (bhdlAttrWord(base) & 0x80000000u) != 0;
    B_FigNode* n = bobjCreate(x.sheet, kind, 6, &r, 0);
    // Only the masked bits come from the template; the remaining bits of the kind stay as creation
    // set them.
    if (n && tmpl) n->kind = (n->kind & ~0x0FFF0000u) | (tmpl->kind & 0x0FFF0000u);
    return n;
}

// ---- creation (6)

int bhdlcAccCreate(const BhdlCall& c)
{
    BHDL_CDimcDxLineParm* rec = (BHDL_CDimcDxLineParm*)c.parameter;
    B_FigNode* line = c.node;
    // 1. At least two points.
    if (!rec || !line || !rec->points || !rec->result || rec->GetPointCount() < 2) return bhdlRefuse();
    // 2. Sorted along the measuring direction; two projections must differ.
    BHDL_CDimPtList pts(rec->base);
    if (!bhdlcSortPoints(*rec, pts, &rec->dupIndex)) return bhdlRefuse();
    int n = pts.GetCount();
    BGB_CSheet* sheet = bhdlSheetOf(line);
    // 3. The attribute; 4. the base polyline, normalised.
    B_CFigAttrDimDX attr = rec->attr;
    if (attr.GetTipType() == 4) attr.SetTipType(1);
    attr.SetStrFix(TRUE);
    attr.SetTurnMode(1);
    tagRPT b[3] = {rec->base[0], rec->base[1], rec->base[2]};
    bhdlcNormalise(b);
    DWORD pw = bhdlcBeginLine(line, *rec, attr, b);
    // 5. The spans, all from the origin; their texts all in the design
    // colour.
    tagBHDL_DimcDXCreateParm sr;
    bhdlcLineSpanRec(sr, line, *rec, attr, b, pw);
    // The text colour goes into a copy, so the attribute already handed to bhdlcBeginLine is not
    // altered. Values from 0x100 up do not fit the BYTE setters and leave the colours alone.
    B_CFigAttrDimDX spanAttr = attr;
    if (sr.textColor < 0x100) {
        spanAttr.SetColorPlan((BYTE)sr.textColor);
        spanAttr.SetColorMeas((BYTE)sr.textColor);
        spanAttr.SetColorError((BYTE)sr.textColor);
    }
    sr.attr = &spanAttr;
    const tagRPT origin = pts.GetAt(0).pt;
    rec->result->geom.clear();
    bhdlSetAttrWord(rec->result, pw);
    // The result holds x,y pairs: the origin first, then one pair per span made. Since an origin
    // span adds its own pair, points at 0, 10 and 25 give four pairs with the origin twice.
    rec->result->geom.push_back(origin.x);
    rec->result->geom.push_back(origin.y);
    std::vector<B_FigNode*> made;
    for (int i = 0; i < n; ++i) {
        // Points with equal projections yield one span, and the origin span is made only if the
        // second point projects elsewhere. Projections 0, 0, 10, 10, 25 give spans for 10 and 25
        // only.
        if (i == 0 ? pts.SameProj(0, 1) : pts.SameProj(i - 1, i)) continue;
        sr.pt2 = origin;
        sr.pt1 = i == 0 ? origin : pts.GetAt(i).pt;
        sr.origin = i == 0;
        sr.index = i;
        sr.last = i == n - 1;
        // Extension line 2 of every span lies at the origin: the origin
        // span's extension line 1 shows it, or the first span's when there
        // is no origin span.
        sr.hidePull2 = i == 0 || !made.empty();
        sr.hideAux = TRUE;
        bhdlcLineSpanTexts(sr, *rec, i);
        // The flag is set on a copy so that the record's own text stays unchanged; the copy is
        // freed below whether or not the span was made.
        B_FigNode* plan = sr.plan ? bhdlCopyNode(sr.plan) : nullptr;
        if (plan) bhdlSetAttrWord(plan, bhdlAttrWord(plan) | BHDL_AW_TEXT2);
        sr.plan = plan;
        B_FigNode* span = bhdlcMakeLineSpan(sheet, B_FIGKIND_DIMACCMOTIF, sr, *rec);
        bfigFreeNode(plan);
        // A failed span is not entered in made, so the next one still shows the origin's extension
        // line.
        if (!span) continue;
        bfigAppendChild(line, span);
        made.push_back(span);
        // 6. The result points.
        rec->result->geom.push_back(sr.pt1.x);
        rec->result->geom.push_back(sr.pt1.y);
    }
    if (made.empty()) return bhdlRefuse();
    // Only the last span shows its dimension line.
    BHDL_CDimAccMotif lastSpan;
    // The last span made need not belong to the last point: with projections 0, 10, 10 the third
    // point is skipped.
    lastSpan.SetDimMotif(line, made.back());
    if (lastSpan.GetAux() && !bfrmIsPoint(lastSpan.GetAux())) lastSpan.HideAux(0);
    // 7. The dimension line through the dimension-line points, the side.
    bhdlcAuxThrough(line, *rec);
    // This is message 65544, handled by bhdlcAccOrient. It comes last because it judges by where
    // the finished design texts lie.
    bobjSend(line, 0x10008u, nullptr);
    return 0;
}

// ---- preview of a creation record (0xE00004C0)

int bhdlcAccPreview(const BhdlCall& c)
{
    const BHDL_CDimcDxLineParm* rec = (const BHDL_CDimcDxLineParm*)c.parameter;
    BGB_CSheet* sheet = (BGB_CSheet*)(INT_PTR)c.extra;
    if (!rec || !rec->points || rec->GetPointCount() < 2 || !rec->list) return 0;
    BHDL_CDimPtList pts(rec->base);
    if (!bhdlcSortPoints(*rec, pts, nullptr)) return 0;
    int n = pts.GetCount();
    BGB_CZum* zum = sheet ? sheet->GetZum() : nullptr;
    double k = bhdlcZumScale(sheet);
    const B_CFigAttrDimDX& attr = rec->attr;
    B_CFormList& list = *rec->list;
    BBATR_StdAttr cur = zum ? zum->GetCurStdAttr() : BBATR_StdAttr{0x2000, 0, 1, 0, 1};
    // The dimension line from the origin's projection to the last point's.
    tagRPT p0 = pts.GetAt(0).proj, pn = pts.GetAt(n - 1).proj;
    list.Add(bhdlNewSegment(p0.x, p0.y, pn.x, pn.y, &cur));
    tagRPT d = bhdlcUnit(rec->base[1].x - rec->base[0].x, rec->base[1].y - rec->base[0].y);
    tagRPT u = bhdlcUnit(rec->base[2].x - rec->base[0].x, rec->base[2].y - rec->base[0].y);
    double gap = attr.GetDistFig() * k, over = attr.GetAddition() * k, dp = std::fabs(attr.GetDistPlan() * k);
    double deg = std::fmod(bhdlcAngle(d.x, d.y) + 90.0, 360.0);
    // Texts stand across the measuring direction and are turned round when they would read upside
    // down: a direction of 0 degrees gives 90, one of 90 gives 180 and so 0.
    if (deg > 95.0 && deg < 275.0) deg = std::fmod(deg + 180.0, 360.0);
    B_FigNode* style = bhdlcPreviewStyle(*rec, attr, k, zum);
    double base6[6] = {rec->base[0].x, rec->base[0].y, rec->base[1].x, rec->base[1].y, rec->base[2].x, rec->base[2].y};
    int firstSpan = -1;
    for (int i = 1; i < n; ++i)
        if (!pts.SameProj(i - 1, i) && firstSpan < 0) firstSpan = i;
    auto pull = [&](const BHDL_DimPt& e) {
        double l = bhdlcDist(e.pt, e.proj);
        // No extension line is drawn for a point on the dimension line or within the gap.
        // Otherwise, with distance 50, gap 2 and overshoot 3, it starts 2 from the point and ends
        // 3 past the projection.
        if (bhdlcSame(e.pt, e.proj) || l <= gap) return;
        tagRPT v{(e.proj.x - e.pt.x) / l, (e.proj.y - e.pt.y) / l};
        list.Add(bhdlNewSegment(e.pt.x + v.x * gap, e.pt.y + v.y * gap, e.proj.x + v.x * over, e.proj.y + v.y * over,
                                &cur));
    };
    auto text = [&](const tagRPT& at, double value) {
        B_FigNode* t = bhdlCopyNode(style);
        bfrmStrSetText(t, bhdlcDesignValueText(value, attr, nullptr, sheet).c_str());
        double b[8];
        double len = bfrmTextBox(t, b) ? std::hypot(b[2] - b[0], b[3] - b[1]) : 0.0, h = t->geom[2];
        double ang = deg * 3.14159265358979323846 / 180.0, ux = std::cos(ang), uy = std::sin(ang);
        double along = h / 2 + dp, out = dp + len / 2;
        double cx = at.x + d.x * along + u.x * out, cy = at.y + d.y * along + u.y * out;
        // Goes from the text's centre to its corner, half a length back and half a height down in
        // the text's own axes: centre (50,10), length 20, height 4 and angle 0 give (40,8).
        t->geom[0] = cx - ux * len / 2 + uy * h / 2;
        t->geom[1] = cy - uy * len / 2 - ux * h / 2;
        t->geom[3] = ang;
        list.Add(t);
    };
    // From the last point back: extension line, text and end symbols.
    for (int i = n - 1; i >= 1; --i) {
        if (pts.SameProj(i - 1, i)) continue;
        const BHDL_DimPt& e = pts.GetAt(i);
        pull(e);
        // Values accumulate from the origin, not from the previous point: base value 100 and a
        // point 30 away show 130.
        text(e.proj, attr.GetBaseValue() + bhdlcDist(p0, e.proj));
        B_FigNode* seg = bhdlNewSegment(p0.x, p0.y, e.proj.x, e.proj.y, &cur);
        std::vector<B_FigNode*> tips;
        bhdlcSubMakeTip(seg, attr, nullptr, base6, k, FALSE, i == n - 1, i == firstSpan, tips);
        bfigFreeNode(seg);
        // Each segment starts at the origin, so only the first span keeps both symbols. The
        // dropped one was never added to the list and has to be freed here.
        if (i != firstSpan && attr.GetTipType() != 0 && tips.size() == 2) {
            bfigFreeNode(tips.front());
            tips.erase(tips.begin());
        }
        for (B_FigNode* f : tips) list.Add(f);
    }
    // The origin's extension line and the base value.
    pull(pts.GetAt(0));
    text(p0, attr.GetBaseValue());
    bfigFreeNode(style);
    return 0;
}

// ---- placement fix-up (549)

int bhdlcAccPlacement(const BhdlCall& c)
{
    B_FigNode* line = c.node;
    if (!line) return 0;
    bhdlcSubPlacementBase(line, c.message);
    // The side is settled before the message is passed on, so that its handling already works with
    // the final base line.
    bobjSend(line, 0x10008u, nullptr);
    bhdlDispatchMessageNoAlt(c.message, c.parameter, c.extra, c.element);
    bobjSend(line, 0x800004D4u, nullptr);
    return 0;
}

// ---- the base line by the sides of the design texts (65544)

int bhdlcAccOrient(const BhdlCall& c)
{
    B_FigNode* line = c.node;
    tagRPT b[3];
    if (!line || !bhdlcBase(line, b)) return 0;
    tagRPT d = bhdlcSub(b[1], b[0]);
    int neg = 0, pos = 0;
    for (B_FigNode* sp : bhdlcSpans(line)) {
        BHDL_CDimAccMotif s;
        s.SetDimMotif(line, sp);
        B_FigNode* t = s.GetPlan();
        // Only design texts still at their original place have a vote; moved ones say nothing
        // about the side of the line.
        if (!t || t->geom.size() < 2 || !s.IsBirthPlacePlan()) continue;
        if (bhdlcCross(d, bhdlcSub(tagRPT{t->geom[0], t->geom[1]}, b[0])) < 0) ++neg;
        else ++pos;
    }
    // A tie counts as the positive side, and so does a line where no text votes.
    BOOL wantNeg = neg > pos;
    BOOL isNeg = bhdlcCross(d, bhdlcSub(b[2], b[0])) < 0;
    if (wantNeg == isNeg) return 0;
    // P2 mirrored across the measuring line.
    double l2 = bhdlcDot(d, d);
    if (l2 <= 0) return 0;
    // Finds the foot of P2 on the measuring line, then reflects. With b[0] = (0,0), b[1] = (10,0)
    // and b[2] = (4,-3), t is 0.4, the foot (4,0) and the new P2 (4,3).
    double t = bhdlcDot(bhdlcSub(b[2], b[0]), d) / l2;
    tagRPT f{b[0].x + t * d.x, b[0].y + t * d.y};
    b[2] = tagRPT{2 * f.x - b[2].x, 2 * f.y - b[2].y};
    BFG_CAlt alt;
    // The alteration is opened only once a change is certain; the returns above leave the line
    // untouched.
    alt.Begin(line, c.message);
    bhdlcSetBase(line, b);
    return 0;
}
