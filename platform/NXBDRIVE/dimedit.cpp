// Edits of the span objects: moves, text turns and mirrors, birth places
// of the texts, the dimension line's run past the extension lines, the
// nearest point, transformations; text base points.
#include "NXBDRIVE/BDM_Motif.h"
#include "NXBDRIVE/BFG_CAlt.h"
#include "NXBDRIVE/bhdl.h"
#include "NXBCOMMN/BGB_CSheet.h"
#include "dimgeom.h"
#include <algorithm>
#include <cmath>

using namespace dimgeom;

namespace {

// Moves, places and transforms the line work and texts of a chain dimension's span. The methods
// walk the form children of m_pSpan and change their geometry in place, calling bfrmAlt on a form
// before its first change. A text's geometry is its base point, height and angle in radians; its
// length comes from bfrmTextBox, so placement is worked out from the box. BirthPlace computes the
// default text position, which InitStr applies and IsBirthPlacePlan compares with, and edits that
// alter text sizes or positions go on to ReStateStr or InitStr.
const double kPi = 3.14159265358979323846;

// Fractions of a text box along and across the text for a base-point code.
BOOL CodeFractions(int code, double* fx, double* fy)
{
    // Row 0 is a filler, as codes run from 1 to 9. The order is not a plain grid: 1 to 3 run along
    // the bottom, 4, 6 and 7 along the top, and 5, 8 and 9 lie at half height.
    static const double t[10][2] = {{0, 0},   {0, 0}, {0.5, 0}, {1, 0},   {0, 1},
                                    {0.5, 0.5}, {0.5, 1}, {1, 1}, {0, 0.5}, {1, 0.5}};
    if (code < 1 || code > 9) return FALSE;
    *fx = t[code][0];
    *fy = t[code][1];
    return TRUE;
}

// The text's length along its angle (0 for an empty text) and height.
void TextExtent(const B_FigNode* t, double* len, double* h)
{
    // Corners 0 and 1 of the box span the text direction, so their distance is the length. The
    // height is taken from the geometry, not from the box.
    double b[8];
    *len = bfrmTextBox(t, b) ? std::hypot(b[2] - b[0], b[3] - b[1]) : 0.0;
    *h = t && t->geom.size() >= 4 ? t->geom[2] : 0.0;
}

// The matrix is two rows of three, with the shift in m[2] and m[5].
tagRPT Apply(const double m[6], double x, double y) { return tagRPT{m[0] * x + m[1] * y + m[2], m[3] * x + m[4] * y + m[5]}; }

// Nearest point of a segment to p.
tagRPT SegNear(const double* s, double px, double py)
{
    double dx = s[2] - s[0], dy = s[3] - s[1], l2 = dx * dx + dy * dy;
    // A segment of zero length gives its start point. For (0,0)-(10,0) and the point (12,3), t is
    // 1.2, is clamped to 1 and gives (10,0).
    double t = l2 > 0 ? ((px - s[0]) * dx + (py - s[1]) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return tagRPT{s[0] + t * dx, s[1] + t * dy};
}

BOOL InBox(const double* b, double px, double py)
{
    // The box is a parallelogram from b0 along b1 - b0 and b3 - b0.
    double ux = b[2] - b[0], uy = b[3] - b[1], vx = b[6] - b[0], vy = b[7] - b[1];
    // The determinant is the box's signed area; a flat box contains nothing and would divide by
    // zero below. Points on the edges count as inside.
    double det = ux * vy - uy * vx;
    if (std::fabs(det) < 1e-12) return FALSE;
    double rx = px - b[0], ry = py - b[1];
    double s = (rx * vy - ry * vx) / det, t = (ux * ry - uy * rx) / det;
    return s >= 0 && s <= 1 && t >= 0 && t <= 1;
}

}  // namespace

// ---- text base points

int bhdlTextBaseCode(const B_FigNode* text)
{
    DWORD w = 0;
    if (!bhdlTextGetFlags(text, &w)) return 0;
    // The base-point code sits in bits 16 to 19 of the flags, so 0x00050000 gives 5. A text
    // without flags gives 0, which CodeFractions rejects.
    return (int)((w >> 16) & 0x0F);
}

// Steps from the stored base point along the text by a share of its length, and to the left of
// that direction by a share of its height. At angle 0 with length 10 and height 4, code 5 is 5
// right of and 2 above the base point. A null pt just tests whether the code is usable.
BOOL bhdlTextCodePoint(const B_FigNode* t, int code, tagRPT* pt)
{
    double fx, fy;
    if (!t || t->Kind() != B_FIGKIND_TEXT || t->geom.size() < 4 || !CodeFractions(code, &fx, &fy)) return FALSE;
    double len, h;
    TextExtent(t, &len, &h);
    double a = t->geom[3], ux = std::cos(a), uy = std::sin(a);
    if (pt) *pt = tagRPT{t->geom[0] + ux * len * fx - uy * h * fy, t->geom[1] + uy * len * fx + ux * h * fy};
    return TRUE;
}

// Shifts the text so that its point for the code lands on (x, y), then records the code. The shift
// is a difference because the geometry keeps its own base point whatever the code is. An invalid
// code leaves the text untouched.
void bhdlMovePosStrStatic(B_FigNode* text, double x, double y, int code)
{
    tagRPT at;
    if (!bhdlTextCodePoint(text, code, &at)) return;
    bfrmAlt(text);
    text->geom[0] += x - at.x;
    text->geom[1] += y - at.y;
    DWORD w = 0;
    // The mask clears the old code and keeps the other flag bits.
    if (bhdlTextGetFlags(text, &w)) bhdlTextSetFlags(text, (w & ~0x000F0000u) | ((DWORD)(code & 0x0F) << 16));
}

// Transforms one form in place without calling bfrmAlt, which the caller must do first. Lengths
// other than text sizes grow by the square root of the determinant, so a scale of 4 by 1 doubles a
// radius; texts take textFactor because an XY scale treats them differently.
void bhdlTransformForm(B_FigNode* c, const double* m, double textFactor)
{
    if (!c) return;
    double det = m[0] * m[4] - m[1] * m[3];
    // turn is the direction the X axis takes after the transformation.
    double s = std::sqrt(std::fabs(det)), turn = std::atan2(m[3], m[0]);
    B_FigGeom& g = c->geom;
    auto apply = [m](double& x, double& y) {
        tagRPT p = Apply(m, x, y);
        x = p.x;
        y = p.y;
    };
    switch (c->Kind()) {
    case B_FIGKIND_TEXT:
        if (g.size() < 4) break;
        apply(g[0], g[1]);
        g[2] *= textFactor;
        // A text form's string record keeps its sizes too (a plain text's
        // characters are left alone).
        if (bhdlIsForm(c)) {
            bfrmStrSetDouble(c, BHDL_STR_HEIGHT, g[2]);
            bfrmStrSetDouble(c, BHDL_STR_WIDTH, bfrmStrGetDouble(c, BHDL_STR_WIDTH) * textFactor);
            bfrmStrSetDouble(c, BHDL_STR_SPACING, bfrmStrGetDouble(c, BHDL_STR_SPACING) * textFactor);
        }
        // A negative determinant is a mirror, which reverses the sense of angles. Mirroring in the
        // X axis has turn 0, so 30 degrees becomes -30.
        g[3] = det < 0 ? turn - g[3] : g[3] + turn;
        break;
    case B_FIGKIND_CIRCLE:
        if (g.size() >= 3) {
            apply(g[0], g[1]);
            g[2] *= s;
        }
        break;
    case B_FIGKIND_ARC:
        if (g.size() >= 5) {
            apply(g[0], g[1]);
            g[2] *= s;
            if (det < 0) {
                // The mirror also swaps the ends: the new start comes from the old end. An arc
                // from 0 to 90 degrees mirrored in the X axis runs from -90 to 0. Both values are
                // needed before either is overwritten.
                double st = turn - g[4], en = turn - g[3];
                g[3] = st;
                g[4] = en;
            } else {
                g[3] += turn;
                g[4] += turn;
            }
        }
        break;
    default:
        for (size_t j = 0; j + 1 < g.size(); j += 2) apply(g[j], g[j + 1]);
        break;
    }
}

// ---- moves

void BHDL_CDimMotifBase::Move(double dx, double dy)
{
    for (B_FigNode* e = m_pSpan ? m_pSpan->child : nullptr; e; e = e->next)
        if (bhdlIsForm(e)) MoveForm(e, dx, dy);
}

// A zero shift skips the move and its bfrmAlt, yet relayout still runs ReStateStr. A missing text
// is accepted, as MoveForm ignores null. MoveMsr and MoveErr work alike.
void BHDL_CDimMotifBase::MovePlan(double dx, double dy, int relayout)
{
    if (dx != 0 || dy != 0) MoveForm(GetPlan(), dx, dy);
    if (relayout) ReStateStr();
}

void BHDL_CDimMotifBase::MoveMsr(double dx, double dy, int relayout)
{
    if (dx != 0 || dy != 0) MoveForm(GetMsr(), dx, dy);
    if (relayout) ReStateStr();
}

void BHDL_CDimMotifBase::MoveErr(double dx, double dy, int relayout)
{
    if (dx != 0 || dy != 0) MoveForm(GetErr(), dx, dy);
    if (relayout) ReStateStr();
}

// Turns the text by half a turn within its own box by reflecting the base point through the box
// centre. At angle 0 with base (0,0), length 10 and height 4, the centre is (5,2) and the base
// becomes (10,4).
void BHDL_CDimMotifBase::PivotTurn(int elem)
{
    B_FigNode* t = Text(elem);
    double b[8];
    if (!t || !bfrmTextBox(t, b)) return;
    // Corners 0 and 2 are opposite each other, so their midpoint is the centre.
    double cx = (b[0] + b[4]) / 2, cy = (b[1] + b[5]) / 2;
    bfrmAlt(t);
    t->geom[0] = 2 * cx - t->geom[0];
    t->geom[1] = 2 * cy - t->geom[1];
    t->geom[3] = std::fmod(t->geom[3] + kPi, 2 * kPi);
}

// Reflects just the position: the box centre goes to its mirror image and the angle stays, so the
// lettering is not reversed. For the X axis and a centre at (5,2) the shift is (0,-4). An axis of
// zero length changes nothing.
void BHDL_CDimMotifBase::MirrorText(int elem, const double* axis)
{
    B_FigNode* t = Text(elem);
    double b[8];
    if (!t || !bfrmTextBox(t, b)) return;
    double cx = (b[0] + b[4]) / 2, cy = (b[1] + b[5]) / 2;
    double ex = axis[2] - axis[0], ey = axis[3] - axis[1], l2 = ex * ex + ey * ey;
    if (l2 <= 0) return;
    double k = ((cx - axis[0]) * ex + (cy - axis[1]) * ey) / l2;
    double fx = axis[0] + k * ex, fy = axis[1] + k * ey;
    MoveForm(t, 2 * (fx - cx), 2 * (fy - cy));
}

// Changes the stored code without moving the text; bhdlMovePosStrStatic does both. An unchanged
// code returns before bfrmAlt.
void BHDL_CDimMotifBase::ChgBaseType(int code)
{
    B_FigNode* t = GetPlan();
    DWORD w = 0;
    if (!t || !bhdlTextGetFlags(t, &w)) return;
    DWORD nw = (w & ~0x000F0000u) | ((DWORD)(code & 0x0F) << 16);
    if (nw == w) return;
    bfrmAlt(t);
    bhdlTextSetFlags(t, nw);
}

namespace {
// The base point of a text whose box centre is at (x, y) with the angle
// (radians).
void CentreBase(const B_FigNode* t, double x, double y, double ang, double* bx, double* by)
{
    // Goes back half the length and half the height from the centre. A centre at (10,5) with
    // length 8, height 2 and angle 0 gives the base (6,4).
    double len, h;
    TextExtent(t, &len, &h);
    double ux = std::cos(ang), uy = std::sin(ang);
    *bx = x - ux * len / 2 + uy * h / 2;
    *by = y - uy * len / 2 - ux * h / 2;
}
}  // namespace

// Computes where the plan text belongs, and its angle, without changing it. Each of the three
// layouts returns the base point that the geometry stores, not the centre. FALSE means there is no
// usable text or dimension line, and the outputs are then unset.
BOOL BHDL_CDimMotifBase::BirthPlace(double* x, double* y, double* ang) const
{
    B_FigNode* t = GetPlan();
    double aux[4];
    if (!t || t->geom.size() < 4 || !GetSegAux(aux)) return FALSE;
    double len, h;
    TextExtent(t, &len, &h);
    double dp = m_attr.GetDistPlan() * GetScale();
    if (IsAccMotif()) {
        // At the span's own point, along its extension line.
        Vec d, u, p0;
        Basis(m_pLine, aux, &d, &u, &p0);
        // Both points start at the dimension line's ends so that they hold values even if
        // GetRealAux sets nothing; its result is not tested here.
        tagRPT s{aux[0], aux[1]}, e{aux[2], aux[3]};
        GetRealAux(&s, &e);
        // Adding 720 keeps the angle positive before fmod, which would otherwise keep a negative
        // sign.
        double deg = std::fmod(std::atan2(d.y, d.x) * 180.0 / kPi + 90.0 + 720.0, 360.0);
        // Angles that would read upside down are turned by 180 degrees. A measuring direction of 0
        // gives 90 and stays; one of 90 gives 180, which becomes 360 and then 0.
        if (deg > 95.0 && deg < 275.0) deg += 180.0;
        double along = h / 2 + std::fabs(dp), out = std::fabs(dp) + len / 2;
        *ang = std::fmod(deg, 360.0) * kPi / 180.0;
        CentreBase(t, e.x + d.x * along + u.x * out, e.y + d.y * along + u.y * out, *ang, x, y);
        return TRUE;
    }
    if (IsStrMotif()) {
        // Over the middle of the dimension line, off it along its normal.
        Vec a = lgeoIsSamePt(aux[0], aux[1], aux[2], aux[3]) ? Vec{1, 0} : Unit(aux[2] - aux[0], aux[3] - aux[1]);
        // Half the height is added away from the line, so the gap to the near edge is the plan
        // distance on either side: distance 2 and height 3 give 3.5, distance -2 gives -3.5.
        double off = dp + (dp < 0 ? -h / 2 : h / 2);
        *ang = std::atan2(a.y, a.x);
        CentreBase(t, (aux[0] + aux[2]) / 2 - a.y * off, (aux[1] + aux[3]) / 2 + a.x * off, *ang, x, y);
        return TRUE;
    }
    Vec d, u, p0;
    Basis(m_pLine, aux, &d, &u, &p0);
    Vec a = lgeoIsSamePt(aux[0], aux[1], aux[2], aux[3]) ? d : Unit(aux[2] - aux[0], aux[3] - aux[1]);
    // Real dimension line: the text sits over its middle.
    tagRPT s{aux[0], aux[1]}, e{aux[2], aux[3]};
    // The middle is taken between the real ends, so a stretch past the extension lines does not
    // pull the text off centre. Ends (0,0) and (20,0), length 8 and distance 1 along (0,1) give
    // the base (6,1).
    GetRealAux(&s, &e);
    *x = (s.x + e.x) / 2 - a.x * len / 2 + u.x * dp;
    *y = (s.y + e.y) / 2 - a.y * len / 2 + u.y * dp;
    *ang = std::atan2(a.y, a.x);
    return TRUE;
}

void BHDL_CDimMotifBase::InitStr()
{
    B_FigNode* t = GetPlan();
    double x, y, ang;
    // BirthPlace must be tested first: its success also proves t and its four geometry values. A
    // text already in place is not touched, but ReStateStr still runs.
    if (BirthPlace(&x, &y, &ang) && (!lgeoIsSamePt(x, y, t->geom[0], t->geom[1]) || !lgeoIsSame(ang, t->geom[3]))) {
        bfrmAlt(t);
        t->geom[0] = x;
        t->geom[1] = y;
        t->geom[3] = ang;
    }
    ReStateStr();
}

BOOL BHDL_CDimMotifBase::IsBirthPlacePlan() const
{
    B_FigNode* t = GetPlan();
    double x, y, ang;
    if (!BirthPlace(&x, &y, &ang)) return FALSE;
    return lgeoIsSamePt(x, y, t->geom[0], t->geom[1]) && lgeoIsSame(ang, t->geom[3]);
}

// ---- the dimension line past the extension lines

int BHDL_CDimMotifBase::GetPullDirection() const
{
    double aux[4];
    tagRPT s, e;
    if (!GetSegAux(aux) || !GetRealAux(&s, &e) || lgeoIsSamePt(aux[0], aux[1], aux[2], aux[3])) return 0;
    Vec a = Unit(aux[2] - aux[0], aux[3] - aux[1]);
    int dir = 0;
    if ((s.x - aux[0]) * a.x + (s.y - aux[1]) * a.y > LGEO_TOL) dir |= 1;
    if ((aux[2] - e.x) * a.x + (aux[3] - e.y) * a.y > LGEO_TOL) dir |= 2;
    return dir;
}

BOOL BHDL_CDimMotifBase::GetPullAux(double seg[4]) const
{
    double aux[4];
    tagRPT s, e;
    int dir = GetPullDirection();
    if (!dir || !GetSegAux(aux) || !GetRealAux(&s, &e)) return FALSE;
    // If the line runs past on both sides, the piece at the start is returned. Either piece keeps
    // the direction of the dimension line.
    if (dir & 1) {
        double r[4] = {aux[0], aux[1], s.x, s.y};
        std::copy(r, r + 4, seg);
    } else {
        double r[4] = {e.x, e.y, aux[2], aux[3]};
        std::copy(r, r + 4, seg);
    }
    return TRUE;
}

BOOL BHDL_CDimMotifBase::GetCrossAuxPull1(tagRPT* pt) const
{
    tagRPT s, e;
    if (!GetPull1() || !GetRealAux(&s, &e)) return FALSE;
    if (pt) *pt = e;
    return TRUE;
}

BOOL BHDL_CDimMotifBase::GetCrossAuxPull2(tagRPT* pt) const
{
    tagRPT s, e;
    if (!GetPull2() || !GetRealAux(&s, &e)) return FALSE;
    if (pt) *pt = s;
    return TRUE;
}

BOOL BHDL_CDimMotifBase::GetTipPull2(tagRPT* pt) const
{
    double p[4];
    if (!GetSegPull2(p)) return FALSE;
    if (pt) *pt = tagRPT{p[0], p[1]};
    return TRUE;
}

namespace {
// Moves the first point of an extension line to foot; its second point stays. A line already there
// is left without bfrmAlt.
void Stretch(B_FigNode* f, const tagRPT& foot)
{
    if (!f || f->geom.size() < 4) return;
    if (lgeoIsSamePt(f->geom[0], f->geom[1], foot.x, foot.y)) return;
    bfrmAlt(f);
    f->geom[0] = foot.x;
    f->geom[1] = foot.y;
}
}  // namespace

void BHDL_CDimMotifBase::StretchPull1(const tagRPT& foot) { Stretch(GetPull1(), foot); }
void BHDL_CDimMotifBase::StretchPull2(const tagRPT& foot) { Stretch(GetPull2(), foot); }

// Offers a candidate point from each shown form to take, which keeps the closest; on a tie the
// earlier form wins. With no candidate the result is FALSE and out is untouched.
BOOL BHDL_CDimMotifBase::NearPt(double x, double y, tagRPT* out) const
{
    BOOL found = FALSE;
    double best = 0;
    auto take = [&](tagRPT p) {
        double d = std::hypot(p.x - x, p.y - y);
        if (!found || d < best) {
            found = TRUE;
            best = d;
            if (out) *out = p;
        }
    };
    for (B_FigNode* e = m_pSpan ? m_pSpan->child : nullptr; e; e = e->next) {
        if (!bhdlIsForm(e) || !bhdlIsShown(e)) continue;
        const B_FigGeom& g = e->geom;
        switch (e->Kind()) {
        case B_FIGKIND_TEXT: {
            double b[8];
            if (!bfrmTextBox(e, b)) break;
            if (InBox(b, x, y)) {
                // A point inside a text box is its own nearest point, at distance 0; outside, the
                // four edges are tried.
                take(tagRPT{x, y});
                break;
            }
            for (int i = 0; i < 4; ++i) {
                int j = (i + 1) % 4;
                double s[4] = {b[2 * i], b[2 * i + 1], b[2 * j], b[2 * j + 1]};
                take(SegNear(s, x, y));
            }
            break;
        }
        case B_FIGKIND_CIRCLE:
            if (g.size() >= 3) {
                double l = std::hypot(x - g[0], y - g[1]);
                // From the exact centre the direction is undefined, so the point at angle 0 is
                // used in place of a division by zero.
                take(l > 0 ? tagRPT{g[0] + (x - g[0]) / l * g[2], g[1] + (y - g[1]) / l * g[2]} : tagRPT{g[0] + g[2], g[1]});
            }
            break;
        default:
            for (size_t i = 0; i + 3 < g.size(); i += 2) take(SegNear(&g[i], x, y));
            if (g.size() >= 2 && g.size() < 4) take(tagRPT{g[0], g[1]});
            break;
        }
    }
    return found;
}

// TRUE needs at least one form with none of them shown; a span without forms is not hidden.
BOOL BHDL_CDimMotifBase::IsHideDimMotif() const
{
    BOOL any = FALSE;
    for (B_FigNode* e = m_pSpan ? m_pSpan->child : nullptr; e; e = e->next) {
        if (!bhdlIsForm(e)) continue;
        any = TRUE;
        if (bhdlIsShown(e)) return FALSE;
    }
    return any;
}

// The flag is the top bit of the combined word, which is the top bit of attr.reserved.
BOOL BHDL_CDimMotifBase::IsAuxDimMotif() const { return m_pSpan && (bhdlAttrWord(m_pSpan) & 0x80000000u) != 0; }

// ---- transformations

void BHDL_CDimMotifBase::Magnify(const double m[6])
{
    if (!m_pSpan) return;
    double det = m[0] * m[4] - m[1] * m[3];
    double s = std::sqrt(std::fabs(det));
    for (B_FigNode* e = m_pSpan->child; e; e = e->next) {
        if (!bhdlIsForm(e)) continue;
        bfrmAlt(e);
        bhdlTransformForm(e, m, s);
    }
    BHDL_DimSpanValues v = GetValues();
    // The measured points must follow the drawing, but they are rewritten only if the span has a
    // values record with points, so none is created here.
    if (bhdlGetAttr(m_pSpan, BHDL_ATTR_VALUES) && v.hasPoints) {
        for (double* p : {v.pt1, v.pt2}) {
            tagRPT q = Apply(m, p[0], p[1]);
            p[0] = q.x;
            p[1] = q.y;
        }
        SetValues(v);
    }
}

// A uniform transformation goes to Magnify. An XY scale uses the length of the transformed Y unit
// vector for texts: 3 by 2 gives the factor 2, where Magnify would use about 2.45. FinishGeometry
// then runs on the transformed forms.
void BHDL_CDimMotifBase::Matx(BOOL xy)
{
    double m[6];
    bfigGetTransMatrix(m);
    if (!xy) {
        Magnify(m);
        return;
    }
    // Texts follow the Y scale of an XY scale.
    double fy = std::hypot(m[1], m[4]);
    for (B_FigNode* e = m_pSpan ? m_pSpan->child : nullptr; e; e = e->next) {
        if (!bhdlIsForm(e)) continue;
        bfrmAlt(e);
        bhdlTransformForm(e, m, fy);
    }
    FinishGeometry();
}

void BHDL_CDimMotifBase::ChgInterval(double fromScale, double toScale)
{
    // The negated comparison also rejects NaN, which a plain <= 0 test would let through.
    if (!(fromScale > 0) || !(toScale > 0) || lgeoIsSame(fromScale, toScale)) return;
    // Going from scale 100 to 50 gives 0.5, which halves the height, width and spacing in the
    // string records.
    double r = toScale / fromScale;
    for (int i : {0, 4, 5}) {
        B_FigNode* t = Text(i);
        if (!t) continue;
        bfrmAlt(t);
        bfrmStrSetDouble(t, BHDL_STR_HEIGHT, bfrmStrGetDouble(t, BHDL_STR_HEIGHT) * r);
        bfrmStrSetDouble(t, BHDL_STR_WIDTH, bfrmStrGetDouble(t, BHDL_STR_WIDTH) * r);
        bfrmStrSetDouble(t, BHDL_STR_SPACING, bfrmStrGetDouble(t, BHDL_STR_SPACING) * r);
    }
    // New character sizes change the text length and so the default position, which is why placing
    // comes last.
    InitStr();
}
