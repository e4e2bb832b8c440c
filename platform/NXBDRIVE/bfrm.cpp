// Forms: ids, new forms, string records, text boxes, distances and region
// tests, form lists.
#include "NXBDRIVE/BDM_Motif.h"
#include "BRENORST/lgeo.h"
#include "NXBDRIVE/BFG_CAlt.h"
#include "NXBDRIVE/bfrm.h"
#include "NXBCOMMN/BGB_CZum.h"
#include <algorithm>
#include <cmath>
#include <cstring>

// Builds, measures and changes forms, which are figure nodes whose kind decides how their list of
// doubles is read. Distance, rectangle and intersection tests share one route: Outline turns a
// form into polylines, and small segment helpers work on those. Circles are partly handled by
// exact formulas instead. Text forms also carry a byte record with sizes, flags and two strings,
// read and written by offset. The list and polygon classes at the end gather finished nodes and
// the points of a form still being made.
int bfrmFormId(const B_FigNode* f)
{
    if (!bhdlIsForm(f)) return B_FORMID_NONE;
    switch (f->Kind()) {
    case B_FIGKIND_LINE:
        // A point has no kind of its own: it is a line whose two ends coincide, which is how
        // bfrmNewPoint makes it.
        if (f->geom.size() >= 4 && lgeoIsSamePt(f->geom[0], f->geom[1], f->geom[2], f->geom[3])) return B_FORMID_POINT;
        return B_FORMID_SEGMENT;
    case B_FIGKIND_POLYLINE:
    case B_FIGKIND_POLYGON: return B_FORMID_POLY;
    case B_FIGKIND_CIRCLE: return B_FORMID_CIRCLE;
    case B_FIGKIND_ARC: return B_FORMID_ARC;
    case B_FIGKIND_TEXT: return B_FORMID_TEXT;
    default: return B_FORMID_NONE;
    }
}

B_FigNode* bfrmNewPoint(double x, double y, const BBATR_StdAttr* attr) { return bhdlNewSegment(x, y, x, y, attr); }

B_FigNode* bfrmNewPoly(const double* xy, int points, BOOL closed, const BBATR_StdAttr* attr)
{
    // The count passed on is in doubles, two per point. A negative number of points becomes 0.
    return bhdlNewForm(closed ? B_FIGKIND_POLYGON : B_FIGKIND_POLYLINE, xy, (DWORD)(points > 0 ? points * 2 : 0), attr);
}

B_FigNode* bfrmNewCircle(double cx, double cy, double r, const BBATR_StdAttr* attr)
{
    double g[3] = {cx, cy, r};
    return bhdlNewForm(B_FIGKIND_CIRCLE, g, 3, attr);
}

B_FigNode* bfrmNewArc(const tagRARC& a, const BBATR_StdAttr* attr)
{
    // Only the directions of the two end points are used; the radius comes from a.r, even if the
    // points lie off the circle.
    double g[5] = {a.cx, a.cy, a.r, std::atan2(a.y1 - a.cy, a.x1 - a.cx), std::atan2(a.y2 - a.cy, a.x2 - a.cx)};
    // atan2 gives angles from -pi to pi, so an arc crossing the negative x axis would end before
    // it starts. From 170 to -170 degrees, the end becomes 190 and the sweep is 20 degrees.
    if (g[4] < g[3]) g[4] += 2 * 3.14159265358979323846;
    return bhdlNewForm(B_FIGKIND_ARC, g, 5, attr);
}

BOOL bfrmGetSeg(const B_FigNode* f, double seg[4])
{
    // On failure seg is left untouched.
    if (!bhdlIsForm(f) || f->Kind() != B_FIGKIND_LINE || f->geom.size() < 4) return FALSE;
    for (int i = 0; i < 4; ++i) seg[i] = f->geom[i];
    return TRUE;
}

// Tidies a form in place: repeated points go from polylines and polygons, and arc angles are
// brought into one range. Other kinds are left alone.
void bfrmOptimize(B_FigNode* f, int)
{
    if (!f) return;
    B_FigGeom& g = f->geom;
    if (f->Kind() == B_FIGKIND_POLYLINE || f->Kind() == B_FIGKIND_POLYGON) {
        B_FigGeom o;
        for (size_t i = 0; i + 1 < g.size(); i += 2) {
            size_t n = o.size();
            // The comparison is with the last point kept, not the last one read, so a run of tiny
            // steps still yields a point once it has moved far enough.
            if (n >= 2 && lgeoIsSamePt(o[n - 2], o[n - 1], g[i], g[i + 1])) continue;
            o.push_back(g[i]);
            o.push_back(g[i + 1]);
        }
        // A polygon closes by itself, so a last point equal to the first is redundant.
        if (f->Kind() == B_FIGKIND_POLYGON && o.size() >= 4 &&
            lgeoIsSamePt(o[0], o[1], o[o.size() - 2], o[o.size() - 1])) {
            o.pop_back();
            o.pop_back();
        }
        g.swap(o);
        // Points (0,0), (0,0), (5,0) shrink to two and the polyline becomes a line. Only the kind
        // bits change; the flag bits stay.
        if (f->Kind() == B_FIGKIND_POLYLINE && g.size() == 4) f->kind = (f->kind & ~B_FIGKIND_MASK) | B_FIGKIND_LINE;
    } else if (f->Kind() == B_FIGKIND_ARC && g.size() >= 5) {
        const double turn = 2 * 3.14159265358979323846;
        // Both angles move by the same turn, which keeps the sweep while the start comes into 0 to
        // 2 pi. An end not above the start is then raised, so equal angles become a full circle.
        while (g[3] < 0) { g[3] += turn; g[4] += turn; }
        while (g[3] >= turn) { g[3] -= turn; g[4] -= turn; }
        while (g[4] <= g[3]) g[4] += turn;
    }
}

void bfrmAltReplace(B_FigNode* elem, const B_FigNode* form)
{
    if (!elem || !form) return;
    // Both calls come before the assignments below, so they work on the element's old contents.
    bfrmAlt(elem);
    bfigAltAttrCopy(elem);
    // The node keeps its place in the tree, its handle and its children; only its form is
    // replaced. The source form stays with the caller.
    elem->kind = form->kind | B_FIGFLAG_MARK;
    elem->geom = form->geom;
    elem->text = form->text;
    elem->attr = form->attr;
}

double bfrmSegLength(const double s[4]) { return std::hypot(s[2] - s[0], s[3] - s[1]); }

namespace {
// Guards the record accessors: a read past the end gives 0 and a write past it does nothing.
BOOL StrHas(const B_FigNode* t, size_t off, size_t n) { return t && t->text.size() >= off + n; }
}  // namespace

double bfrmStrGetDouble(const B_FigNode* t, int off)
{
    double v = 0;
    // Copied bytewise because a double in the record need not lie on an 8-byte boundary.
    if (StrHas(t, off, 8)) memcpy(&v, t->text.data() + off, 8);
    return v;
}

void bfrmStrSetDouble(B_FigNode* t, int off, double v)
{
    if (StrHas(t, off, 8)) memcpy(&t->text[off], &v, 8);
    // The height is held in the record and in geom[2], and bfrmTextBox uses the latter, so both
    // must change together.
    if (t && off == BHDL_STR_HEIGHT && t->geom.size() >= 4) t->geom[2] = v;
}

BYTE bfrmStrGetByte(const B_FigNode* t, int off) { return StrHas(t, off, 1) ? (BYTE)t->text[off] : 0; }
void bfrmStrSetByte(B_FigNode* t, int off, BYTE v)
{
    if (StrHas(t, off, 1)) t->text[off] = (char)v;
}

int bfrmStrSizeType(const B_FigNode* t)
{
    DWORD w = 0;
    if (!bhdlTextGetFlags(t, &w)) return 0;
    // The size type is bits 8 to 11 of the flags: 0x1234 gives 2.
    return (int)((w >> 8) & 0x0F);
}

void bfrmStrSetSizeType(B_FigNode* t, int st)
{
    DWORD w = 0;
    if (!bhdlTextGetFlags(t, &w)) return;
    // Only those four bits are replaced, so 0x1234 with type 5 becomes 0x1534. Higher bits of st
    // are cut off, and 16 is stored as 0.
    w = (w & ~0x0F00u) | (((DWORD)st & 0x0F) << 8);
    bhdlTextSetFlags(t, w);
}

namespace {
// Rebuilds the strings of a record (the tail after them kept).
void SetStrings(B_FigNode* t, const std::string& text, const std::string& font)
{
    if (!t || t->text.size() < BHDL_TXT_STRINGS) return;
    B_FigText& rec = t->text;
    // After the fixed part come the text, a zero byte, the font, a zero byte, then the tail. If
    // either zero byte is missing, there is no tail to keep.
    size_t z1 = rec.find('\0', BHDL_TXT_STRINGS);
    size_t z2 = z1 == std::string::npos ? std::string::npos : rec.find('\0', z1 + 1);
    std::string tail = z2 == std::string::npos ? std::string() : rec.substr(z2 + 1);
    // The tail was copied out above, because this cut drops everything after the fixed part.
    rec.resize(BHDL_TXT_STRINGS);
    rec += text;
    rec += '\0';
    rec += font;
    rec += '\0';
    rec += tail;
    // The top byte of word 15 (byte 63) is the first byte of the strings
    // itself; the flag bits below it stay as they are.
}
}  // namespace

// The record is rebuilt as a whole, so the string that does not change is read back and passed in
// again. A null pointer stands for an empty string.
void bfrmStrSetText(B_FigNode* t, const char* s) { SetStrings(t, s ? s : "", bhdlTextFont(t)); }
void bfrmStrSetFont(B_FigNode* t, const char* f) { SetStrings(t, bhdlTextString(t), f ? f : ""); }
std::string GetFontNameEx(const B_FigNode* t) { return bhdlTextFont(t); }

// Gives the four corners, starting at the text's position and going along the baseline first.
// FALSE leaves box unchanged.
BOOL bfrmTextBox(const B_FigNode* t, double box[8])
{
    if (!bhdlIsForm(t) || t->Kind() != B_FIGKIND_TEXT || t->geom.size() < 4) return FALSE;
    double width = bfrmStrGetDouble(t, BHDL_STR_WIDTH), spacing = bfrmStrGetDouble(t, BHDL_STR_SPACING);
    double n = (double)bhdlTextString(t).size();
    // Spacing lies between characters, not after the last one: 3 characters of width 2 with
    // spacing 1 give 3 * 2 + 2 * 1 = 8.
    double len = n * width + (n > 1 ? (n - 1) * spacing : 0);
    double h = t->geom[2], a = t->geom[3];
    if (n == 0 || len <= 0 || h <= 0) return FALSE;
    // u runs along the text and v is u turned a quarter turn, towards the top of the letters.
    double ux = std::cos(a), uy = std::sin(a), vx = -uy, vy = ux;
    double x = t->geom[0], y = t->geom[1];
    double b[8] = {x, y, x + ux * len, y + uy * len, x + ux * len + vx * h, y + uy * len + vy * h, x + vx * h, y + vy * h};
    memcpy(box, b, sizeof(b));
    return TRUE;
}

namespace {

double SegDist(double x1, double y1, double x2, double y2, double px, double py)
{
    double dx = x2 - x1, dy = y2 - y1, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((px - x1) * dx + (py - y1) * dy) / l2 : 0;
    // Clamping makes the nearest end count when the foot of the perpendicular lies outside. For
    // (0,0)-(10,0) and the point (13,4), t is 1.3, becomes 1, and the distance is 5. A segment of
    // no length uses its first point.
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x1 + t * dx - px, y1 + t * dy - py);
}

// Counts the edges crossed by a ray to the right; an odd number means inside. A repeated closing
// point is harmless, as its zero-length edge never crosses the ray.
BOOL InPoly(const double* xy, int n, double px, double py)
{
    BOOL in = FALSE;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        double xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
        // The one-sided comparison counts a vertex at the ray's height for just one of two edges
        // passing through it. It also skips level edges, which keeps the division away from zero.
        if (((yi > py) != (yj > py)) && (px < (xj - xi) * (py - yi) / (yj - yi) + xi)) in = !in;
    }
    return in;
}

BOOL SegsCross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy)
{
    auto orient = [](double px, double py, double qx, double qy, double rx, double ry) {
        double v = (qx - px) * (ry - py) - (qy - py) * (rx - px);
        return v > LGEO_TOL ? 1 : (v < -LGEO_TOL ? -1 : 0);
    };
    int o1 = orient(ax, ay, bx, by, cx, cy), o2 = orient(ax, ay, bx, by, dx, dy);
    int o3 = orient(cx, cy, dx, dy, ax, ay), o4 = orient(cx, cy, dx, dy, bx, by);
    // Each segment has its ends on different sides of the other's line. Segments on one line give
    // 0 four times, fail here and are settled by the range tests below.
    if (o1 != o2 && o3 != o4) return TRUE;
    auto on = [](double px, double py, double qx, double qy, double rx, double ry) {
        return std::min(px, qx) - LGEO_TOL <= rx && rx <= std::max(px, qx) + LGEO_TOL &&
               std::min(py, qy) - LGEO_TOL <= ry && ry <= std::max(py, qy) + LGEO_TOL;
    };
    return (o1 == 0 && on(ax, ay, bx, by, cx, cy)) || (o2 == 0 && on(ax, ay, bx, by, dx, dy)) ||
           (o3 == 0 && on(cx, cy, dx, dy, ax, ay)) || (o4 == 0 && on(cx, cy, dx, dy, bx, by));
}

// The form's outline as polylines (closed ones repeat their first point).
std::vector<std::vector<double>> Outline(const B_FigNode* f, BOOL* closed)
{
    std::vector<std::vector<double>> out;
    *closed = FALSE;
    const B_FigGeom& g = f->geom;
    switch (f->Kind()) {
    case B_FIGKIND_LINE:
        if (g.size() >= 4) out.push_back({g[0], g[1], g[2], g[3]});
        break;
    case B_FIGKIND_POLYLINE:
    case B_FIGKIND_POLYGON: {
        // An odd last coordinate is dropped, so p holds whole points.
        std::vector<double> p(g.begin(), g.begin() + (g.size() & ~(size_t)1));
        // With fewer than three points there is no area, so the polygon is treated as open.
        if (f->Kind() == B_FIGKIND_POLYGON && p.size() >= 6) {
            p.push_back(p[0]);
            p.push_back(p[1]);
            *closed = TRUE;
        }
        out.push_back(p);
        break;
    }
    case B_FIGKIND_CIRCLE:
    case B_FIGKIND_ARC: {
        if (g.size() < 3) break;
        double a0 = 0, a1 = 2 * 3.14159265358979323846;
        if (f->Kind() == B_FIGKIND_ARC && g.size() >= 5) {
            a0 = g[3];
            a1 = g[4];
            while (a1 < a0) a1 += 2 * 3.14159265358979323846;
        } else {
            *closed = TRUE;
        }
        std::vector<double> p;
        // A full circle becomes 72 chords of 5 degrees. Their middles lie inside the true curve by
        // about 0.001 of the radius.
        const int steps = 72;
        for (int i = 0; i <= steps; ++i) {
            double a = a0 + (a1 - a0) * i / steps;
            p.push_back(g[0] + g[2] * std::cos(a));
            p.push_back(g[1] + g[2] * std::sin(a));
        }
        out.push_back(p);
        break;
    }
    case B_FIGKIND_TEXT: {
        double b[8];
        if (bfrmTextBox(f, b)) {
            out.push_back({b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[0], b[1]});
            *closed = TRUE;
        }
        break;
    }
    default:
        break;
    }
    return out;
}

}  // namespace

// A form without an outline gives 1e300, so it loses against any real distance. Inside a closed
// polygon or a text box the distance is 0.
double bfrmDistance(const B_FigNode* f, double x, double y)
{
    double best = 1e300;
    if (!f) return best;
    // A circle is measured to its line, not its area: with radius 5, its centre is at distance 5.
    if (f->Kind() == B_FIGKIND_CIRCLE && f->geom.size() >= 3)
        return std::fabs(std::hypot(x - f->geom[0], y - f->geom[1]) - f->geom[2]);
    BOOL closed;
    for (const std::vector<double>& p : Outline(f, &closed)) {
        // A single point makes no segment, so it is measured here.
        if (p.size() == 2) best = std::min(best, std::hypot(x - p[0], y - p[1]));
        for (size_t i = 0; i + 3 < p.size(); i += 2) best = std::min(best, SegDist(p[i], p[i + 1], p[i + 2], p[i + 3], x, y));
        if (closed && p.size() >= 6 && InPoly(p.data(), (int)(p.size() / 2), x, y)) best = 0;
    }
    return best;
}

BOOL bfrmTouchRect(const B_FigNode* f, const double r[4])
{
    if (!f) return FALSE;
    // The corners may be given in any order.
    double x0 = std::min(r[0], r[2]), x1 = std::max(r[0], r[2]), y0 = std::min(r[1], r[3]), y1 = std::max(r[1], r[3]);
    const double rect[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    auto inside = [&](double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
    BOOL closed;
    for (const std::vector<double>& p : Outline(f, &closed)) {
        // The cheap test comes first: one outline point in the rectangle, border included, is
        // enough.
        for (size_t i = 0; i + 1 < p.size(); i += 2)
            if (inside(p[i], p[i + 1])) return TRUE;
        for (size_t i = 0; i + 3 < p.size(); i += 2)
            for (int e = 0; e < 4; ++e) {
                int n = (e + 1) % 4;
                if (SegsCross(p[i], p[i + 1], p[i + 2], p[i + 3], rect[2 * e], rect[2 * e + 1], rect[2 * n], rect[2 * n + 1]))
                    return TRUE;
            }
        // Reached when no edges meet, so the rectangle is wholly inside or wholly outside the
        // form, and one corner decides. A circle counts as an area here.
        if (closed && p.size() >= 6 && InPoly(p.data(), (int)(p.size() / 2), x0, y0)) return TRUE;
    }
    return FALSE;
}

namespace {

void SegSeg(const double* a, const double* b, std::vector<tagRPT>* out)
{
    double rx = a[2] - a[0], ry = a[3] - a[1], sx = b[2] - b[0], sy = b[3] - b[1];
    double den = rx * sy - ry * sx;
    // Parallel segments give no point, even when they overlap.
    if (std::fabs(den) < 1e-12) return;
    double qx = b[0] - a[0], qy = b[1] - a[1];
    // t and u are the fractions along a and b. For (0,0)-(10,0) and (4,-2)-(4,2), den is 40, t is
    // 0.4 and u is 0.5, so the point is (4,0).
    double t = (qx * sy - qy * sx) / den, u = (qx * ry - qy * rx) / den;
    const double e = 1e-9;
    if (t < -e || t > 1 + e || u < -e || u > 1 + e) return;
    out->push_back(tagRPT{a[0] + t * rx, a[1] + t * ry});
}

void SegCircle(const double* s, const B_FigGeom& c, std::vector<tagRPT>* out)
{
    if (c.size() < 3) return;
    double dx = s[2] - s[0], dy = s[3] - s[1], fx = s[0] - c[0], fy = s[1] - c[1];
    double a = dx * dx + dy * dy, b = 2 * (fx * dx + fy * dy), cc = fx * fx + fy * fy - c[2] * c[2];
    // Puts the segment's point at fraction t into the circle's equation. For (-10,3)-(10,3) and
    // radius 5 about the origin, disc is 25600 and t is 0.3 and 0.7, giving x = -4 and 4.
    double disc = b * b - 4 * a * cc;
    if (a <= 0 || disc < 0) return;
    double r = std::sqrt(disc);
    for (double t : {(-b - r) / (2 * a), (-b + r) / (2 * a)}) {
        if (t < -1e-9 || t > 1 + 1e-9) continue;
        out->push_back(tagRPT{s[0] + t * dx, s[1] + t * dy});
        // A tangent has two equal roots, so the point is added once.
        if (disc == 0) break;
    }
}

}  // namespace

int bfrmIntersect(const B_FigNode* a, const B_FigNode* b, std::vector<tagRPT>* out)
{
    if (!a || !b || !out) return 0;
    size_t before = out->size();
    // Moves a lone circle to b, where it is met exactly. Of two circles, a is still cut into
    // chords; arcs are chords on either side.
    if (a->Kind() == B_FIGKIND_CIRCLE && b->Kind() != B_FIGKIND_CIRCLE) std::swap(a, b);
    BOOL closed;
    std::vector<std::vector<double>> pa = Outline(a, &closed), pb = Outline(b, &closed);
    for (const std::vector<double>& p : pa)
        for (size_t i = 0; i + 3 < p.size(); i += 2) {
            if (b->Kind() == B_FIGKIND_CIRCLE) {
                SegCircle(&p[i], b->geom, out);
                continue;
            }
            // Every segment pair is tried, so a crossing at a shared corner can be added once for
            // each edge.
            for (const std::vector<double>& q : pb)
                for (size_t j = 0; j + 3 < q.size(); j += 2) SegSeg(&p[i], &q[j], out);
        }
    // New points go after those already in out, and only the new ones are counted.
    return (int)(out->size() - before);
}

B_CFormList::~B_CFormList() { Clear(); }
// The list takes the node over and frees it in Clear, so the caller must not free it too. AddCopy
// leaves its argument with the caller.
void B_CFormList::Add(B_FigNode* f)
{
    if (f) m_forms.push_back(f);
}
void B_CFormList::AddCopy(const B_FigNode* f)
{
    if (f) m_forms.push_back(bhdlCopyNode(f));
}
void B_CFormList::Clear() { bhdlFreeForms(m_forms); }
std::vector<B_FigNode*> B_CFormList::Release()
{
    std::vector<B_FigNode*> out;
    // The swap leaves the list empty, so its destructor frees none of the nodes handed out.
    out.swap(m_forms);
    return out;
}

// ---------------------------------------------------------------------------
// Forms being made.

B_CStdAttr::B_CStdAttr() : m_attr{0, 0, 0x70000000u, 0, 0} {}

BOOL B_CStdAttr::SetCurrent(int, BGB_CZum* pZum, BOOL)
{
    // Without a zum the attribute keeps its earlier value.
    if (!pZum) return FALSE;
    m_attr = pZum->GetCurStdAttr();
    return TRUE;
}

B_CFormPolyBase::B_CFormPolyBase() : m_nGrow(0) {}

// Sets the number of points and zeroes them all, dropping earlier ones. It must come before SetPt,
// which does not enlarge the array.
BOOL B_CFormPolyBase::SetNum(int n, int nGrow)
{
    if (n < 0) return FALSE;
    m_pts.assign((size_t)n * 2, 0.0);
    m_nGrow = nGrow;
    return TRUE;
}

BOOL B_CFormPolyBase::SetPt(int i, double x, double y)
{
    if (i < 0 || i >= GetNum()) return FALSE;
    m_pts[(size_t)i * 2] = x;
    m_pts[(size_t)i * 2 + 1] = y;
    return TRUE;
}

BOOL B_CFormPolyBase::GetPt(int i, double* x, double* y) const
{
    if (i < 0 || i >= GetNum() || !x || !y) return FALSE;
    *x = m_pts[(size_t)i * 2];
    *y = m_pts[(size_t)i * 2 + 1];
    return TRUE;
}

B_CForm::B_CForm() : m_attr(B_CStdAttr().Get()) {}

// Makes a closed polygon from the present points; each call asks for a new node.
B_FigNode* B_CForm::MakeNode() const { return bfrmNewPoly(m_pts.data(), GetNum(), TRUE, &m_attr); }

void B_CForm::Turn(double cx, double cy, double degrees)
{
    // The stored points themselves are passed by address, so turns add up from call to call.
    for (size_t i = 0; i + 1 < m_pts.size(); i += 2) ltransTurnPt(cx, cy, degrees, &m_pts[i], &m_pts[i + 1]);
}
