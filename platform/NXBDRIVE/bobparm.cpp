// Parameter records and classes of the edit, selection, clipping,
// conversion and information messages (BOB_Parm.h).
#include "NXBDRIVE/BOB_Parm.h"
#include "NXBDRIVE/BDM_Motif.h"
#include "NXBDRIVE/BFG_CAlt.h"
#include "NXBDRIVE/bobj.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/BGB_CSheet.h"
#include "BRENORST/lgeo.h"
#include "BRENORST/ltrace.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Degrees to radians: 90 becomes about 1.5708.
const double kDeg = 3.14159265358979323846 / 180.0;

// Matrices here are two rows of three: x' = m[0]x + m[1]y + m[2] and y' = m[3]x + m[4]y + m[5].
void Identity(double m[6])
{
    const double id[6] = {1, 0, 0, 0, 1, 0};
    memcpy(m, id, sizeof(id));
}

// One stack shared by all callers, so every push needs its own pop.
std::vector<std::vector<double>>& Stack()
{
    static std::vector<std::vector<double>> s;
    return s;
}

}  // namespace

// ---- the creation record

BHDL_CDimcDxLineParm::BHDL_CDimcDxLineParm(BGB_CZum* zum)
{
    // Without a zum a fixed attribute is used. Both polylines start empty and belong to this
    // object, which lets AddPoint write to points at once.
    BBATR_StdAttr a = zum ? zum->GetCurStdAttr() : BBATR_StdAttr{0x2000, 0, 1, 0, 1};
    points = bhdlNewForm(B_FIGKIND_POLYLINE, nullptr, 0, &a);
    result = bhdlNewForm(B_FIGKIND_POLYLINE, nullptr, 0, &a);
}

BHDL_CDimcDxLineParm::~BHDL_CDimcDxLineParm() { FreeAll(); }

// The node pointers are set to null first, and CopyFrom then fills them without freeing anything.
BHDL_CDimcDxLineParm::BHDL_CDimcDxLineParm(const BHDL_CDimcDxLineParm& o) : points(nullptr), result(nullptr)
{
    CopyFrom(o);
}

BHDL_CDimcDxLineParm& BHDL_CDimcDxLineParm::operator=(const BHDL_CDimcDxLineParm& o)
{
    // Assigning an object to itself must stop here, as FreeAll would destroy the very nodes to be
    // copied.
    if (this != &o) {
        FreeAll();
        CopyFrom(o);
    }
    return *this;
}

// Leaves null pointers and three empty text lists, the state CopyFrom needs.
void BHDL_CDimcDxLineParm::FreeAll()
{
    bfigFreeNode(points);
    bfigFreeNode(result);
    points = result = nullptr;
    for (auto& v : texts) {
        for (B_FigNode* t : v) bfigFreeNode(t);
        v.clear();
    }
}

// Overwrites the node pointers without freeing them, so the object must be empty. Nodes are
// duplicated because each object frees its own. A new member has to be added here by hand, as only
// the members named are carried over.
void BHDL_CDimcDxLineParm::CopyFrom(const BHDL_CDimcDxLineParm& o)
{
    attr = o.attr;
    memcpy(base, o.base, sizeof(base));
    points = bhdlCopyNode(o.points);
    result = bhdlCopyNode(o.result);
    upperKind = o.upperKind;
    for (int w = 0; w < 3; ++w) {
        texts[w].clear();
        // Entries are copied in order, so a text keeps its index.
        for (B_FigNode* t : o.texts[w]) texts[w].push_back(bhdlCopyNode(t));
    }
    dupIndex = o.dupIndex;
    memcpy(auxPt, o.auxPt, sizeof(auxPt));
    spanFlag = o.spanFlag;
    reserved1 = o.reserved1;
    reserved2 = o.reserved2;
    pullWidth = o.pullWidth;
    pullColor = o.pullColor;
    auxColor = o.auxColor;
    textWidth = o.textWidth;
    mirror = o.mirror;
    list = o.list;
    addStrings = o.addStrings;
    addStrAttrs = o.addStrAttrs;
    oblique = o.oblique;
    corrections = o.corrections;
    values = o.values;
}

// Replaces the earlier points; a count of zero or less leaves the list empty.
void BHDL_CDimcDxLineParm::SetPoints(const tagRPT* pts, int n)
{
    points->geom.clear();
    for (int i = 0; i < n; ++i) AddPoint(pts[i]);
}

void BHDL_CDimcDxLineParm::AddPoint(const tagRPT& pt)
{
    points->geom.push_back(pt.x);
    points->geom.push_back(pt.y);
}

// The geometry is a flat row of x, y pairs: six numbers are three points, and an odd last number
// is not counted.
int BHDL_CDimcDxLineParm::GetPointCount() const { return points ? (int)(points->geom.size() / 2) : 0; }
tagRPT BHDL_CDimcDxLineParm::GetPoint(int i) const
{
    // An index out of range gives a default point instead of reading past the geometry.
    if (i < 0 || i >= GetPointCount()) return tagRPT{};
    return tagRPT{points->geom[2 * i], points->geom[2 * i + 1]};
}
int BHDL_CDimcDxLineParm::GetResultCount() const { return result ? (int)(result->geom.size() / 2) : 0; }
tagRPT BHDL_CDimcDxLineParm::GetResult(int i) const
{
    if (i < 0 || i >= GetResultCount()) return tagRPT{};
    return tagRPT{result->geom[2 * i], result->geom[2 * i + 1]};
}

// Answers null for a bad list, a bad index, an empty place or a node that is not a text. The node
// returned still belongs to this object.
const B_FigNode* BHDL_CDimcDxLineParm::GetText(int which, int i) const
{
    if (which < 0 || which > 2 || i < 0 || i >= (int)texts[which].size()) return nullptr;
    const B_FigNode* t = texts[which][i];
    return (t && t->Kind() == B_FIGKIND_TEXT) ? t : nullptr;
}

void BHDL_CDimcDxLineParm::SetText(int which, int i, const B_FigNode* text)
{
    if (which < 0 || which > 2 || i < 0) return;
    std::vector<B_FigNode*>& v = texts[which];
    // Places skipped over are filled with null: setting index 2 of an empty list makes three
    // entries, of which 0 and 1 are empty.
    if ((int)v.size() <= i) v.resize(i + 1, nullptr);
    bfigFreeNode(v[i]);
    // The object keeps a copy, so the caller's text stays the caller's. A null text empties the
    // place but does not shorten the list.
    v[i] = text ? bhdlCopyNode(text) : nullptr;
}

// ---- transforms

int BOB_CParametrParm::TransPt(tagRPT* pt)
{
    // Moves a point that lies in one of the regions and returns 1 only if it was moved. Without a
    // point or regions it returns 0.
    if (!pt || !m_pRegions) return 0;
    for (const B_CEntRegion& r : *m_pRegions) {
        const double* q = r.m_rect;
        // The rectangle is held as low x, low y, high x, high y, and the tolerance lets points on
        // its edge count. The first region that fits ends the search, so overlapping regions move
        // a point only once.
        if (pt->x >= q[0] - LGEO_TOL && pt->x <= q[2] + LGEO_TOL && pt->y >= q[1] - LGEO_TOL && pt->y <= q[3] + LGEO_TOL) {
            if (lgeoIsZero(m_dx) && lgeoIsZero(m_dy)) return 0;
            pt->x += m_dx;
            pt->y += m_dy;
            return 1;
        }
    }
    return 0;
}

// Answers 1 even if there is no list or no form to add.
int BOB_CParametrParm::AddForm(const B_FigNode* form)
{
    if (m_pList && form) m_pList->AddCopy(form);
    return 1;
}

void BHDL_MagnifyParm::GetMatrix(double m[6]) const
{
    m[0] = fx;
    m[1] = 0;
    // The shift keeps the centre in place. With centre x 10 and fx 2 it is -10, so 10 stays 10 and
    // 12 becomes 14.
    m[2] = centre.x - fx * centre.x;
    m[3] = 0;
    m[4] = fy;
    m[5] = centre.y - fy * centre.y;
}

// The matrix is copied out in either case; the return value tells whether a move was set and so
// whether it should be applied. The turn and scale getters work alike.
BOOL BOB_CSheetXYScaleParm::GetMoveMatx(double m[6]) const
{
    memcpy(m, m_move, sizeof(m_move));
    return m_bMove;
}
BOOL BOB_CSheetXYScaleParm::GetTurnMatx(double m[6]) const
{
    memcpy(m, m_turn, sizeof(m_turn));
    return m_bTurn;
}
BOOL BOB_CSheetXYScaleParm::GetXYScaleMatx(double m[6]) const
{
    memcpy(m, m_scale, sizeof(m_scale));
    return m_bScale;
}
// A second call replaces the first move and does not add to it.
void BOB_CSheetXYScaleParm::SetMove(double dx, double dy)
{
    const double m[6] = {1, 0, dx, 0, 1, dy};
    memcpy(m_move, m, sizeof(m));
    m_bMove = TRUE;
}
void BOB_CSheetXYScaleParm::SetTurn(double cx, double cy, double degrees)
{
    double c = std::cos(degrees * kDeg), s = std::sin(degrees * kDeg);
    // Turns about (cx, cy) by shifting the centre back after the rotation. At 90 degrees about (1,
    // 0) the shift is (1, -1), which takes (2, 0) to (1, 1).
    const double m[6] = {c, -s, cx - c * cx + s * cy, s, c, cy - s * cx - c * cy};
    memcpy(m_turn, m, sizeof(m));
    m_bTurn = TRUE;
}
void BOB_CSheetXYScaleParm::SetXYScale(double cx, double cy, double fx, double fy)
{
    // The shift holds (cx, cy) fixed: cx 10 with fx 0.5 gives 5, and 10 maps to 10 again.
    const double m[6] = {fx, 0, cx - fx * cx, 0, fy, cy - fy * cy};
    memcpy(m_scale, m, sizeof(m));
    m_bScale = TRUE;
}

// Saves a copy; the current matrix stays in force until somebody sets another.
void bfigPushTransMatrix()
{
    double m[6];
    bfigGetTransMatrix(m);
    Stack().push_back(std::vector<double>(m, m + 6));
}

void bfigPopTransMatrix()
{
    // A pop without a push is no error; it resets the current matrix to identity.
    if (Stack().empty()) {
        double id[6];
        Identity(id);
        bfigSetTransMatrix(id);
        return;
    }
    // Set before the pop, because data() points into the entry that pop_back destroys.
    bfigSetTransMatrix(Stack().back().data());
    Stack().pop_back();
}

// The product applies a first and b second. If a moves x by 5 and b doubles it, the shift is 10,
// which is 2(x + 5).
void bfigMulMatrix(const double a[6], const double b[6], double m[6])
{
    // Built in a local array so that m may be the same array as a or b; bhdlTransMatrix relies on
    // this.
    double r[6] = {b[0] * a[0] + b[1] * a[3],        b[0] * a[1] + b[1] * a[4],        b[0] * a[2] + b[1] * a[5] + b[2],
                   b[3] * a[0] + b[4] * a[3],        b[3] * a[1] + b[4] * a[4],        b[3] * a[2] + b[4] * a[5] + b[5]};
    memcpy(m, r, sizeof(r));
}

tagRPT bhdlPaperOrigin(BGB_CZum* zum)
{
    if (!zum) return tagRPT{0, 0};
    const tagRAREA& a = zum->GetPaperArea();
    return tagRPT{a.left, a.bottom};
}

BOOL bhdlTransMatrix(DWORD message, const void* parameter, B_FigNode* node, double m[6])
{
    // m is identity before anything is tested, so it is usable even when the answer is FALSE.
    // FALSE means that the message asks for no change or its parameter cannot be used.
    Identity(m);
    switch (message & ~B_MSG_NOSXF) {
    case 21:
        bfigGetTransMatrix(m);
        return TRUE;
    case 532: {
        const BHDL_MagnifyParm* p = (const BHDL_MagnifyParm*)parameter;
        if (!p) return FALSE;
        p->GetMatrix(m);
        return TRUE;
    }
    case 596: {
        const BOB_CSheetXYScaleParm* p = (const BOB_CSheetXYScaleParm*)parameter;
        if (!p) return FALSE;
        double step[6];
        BOOL any = FALSE;
        // The getter in the argument fills step before the body runs. Each step asked for is put
        // after those already in m, and any stays FALSE if none was asked for.
        auto then = [&](BOOL asked) {
            if (!asked) return;
            bfigMulMatrix(m, step, m);
            any = TRUE;
        };
        // The order matters. With a scale of 2 about the origin and a move of 5, x = 1 becomes 7
        // when scaled first and 12 in reverse, where the move comes first.
        if (p->IsReverse()) {
            then(p->GetMoveMatx(step));
            then(p->GetTurnMatx(step));
            then(p->GetXYScaleMatx(step));
        } else {
            then(p->GetXYScaleMatx(step));
            then(p->GetTurnMatx(step));
            then(p->GetMoveMatx(step));
        }
        return any;
    }
    case 90: {
        const BHDL_SheetScaleParm* p = (const BHDL_SheetScaleParm*)parameter;
        // x1 and y1 are divisors and must not be zero; a lead of zero also means no change.
        if (!p || p->lead == 0 || p->x1 == 0 || p->y1 == 0) return FALSE;
        // Only the two factors are set, so the scaling is about the coordinate origin. An x1 of 2
        // and an x2 of 5 give 2.5.
        m[0] = (double)p->x2 / (double)p->x1;
        m[4] = (double)p->y2 / (double)p->y1;
        return TRUE;
    }
    case 507: {
        const BHDL_ScaleParm* p = (const BHDL_ScaleParm*)parameter;
        // Equal scales need no change. The factor is a divisor below, so zero, infinity and
        // not-a-number are turned away.
        if (!p || lgeoIsSame(p->oldScale, p->newScale) || p->factor == 0 || !std::isfinite(p->factor)) return FALSE;
        tagRPT o = bhdlPaperOrigin(bhdlZumOf(node));
        // The figure changes by the inverse of the factor, about the paper origin. With factor 2
        // and an origin at x = 100, f is 0.5 and the shift 50: 100 stays and 300 becomes 200.
        double f = 1.0 / p->factor;
        m[0] = m[4] = f;
        m[2] = o.x - f * o.x;
        m[5] = o.y - f * o.y;
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// ---- attributes

void bhdlSetTextAttr(B_FigNode* t, const tagBOB_SetTextParm& p, BOOL bAll)
{
    const B_FigNode* m = p.model;
    // A missing model, or one that is not a text, leaves t untouched. Otherwise only the
    // properties whose flags are set are taken from the model.
    if (!t || !m || m->Kind() != B_FIGKIND_TEXT) return;
    bfrmAlt(t);
    if (p.flags & BOB_STA_SIZETYPE) bfrmStrSetSizeType(t, bfrmStrSizeType(m));
    if (p.flags & BOB_STA_FONT) bfrmStrSetFont(t, bhdlTextFont(m).c_str());
    if (p.flags & BOB_STA_HEIGHT) bfrmStrSetDouble(t, BHDL_STR_HEIGHT, bfrmStrGetDouble(m, BHDL_STR_HEIGHT));
    if (p.flags & BOB_STA_WIDTH) bfrmStrSetDouble(t, BHDL_STR_WIDTH, bfrmStrGetDouble(m, BHDL_STR_WIDTH));
    if (p.flags & BOB_STA_SPACING) bfrmStrSetDouble(t, BHDL_STR_SPACING, bfrmStrGetDouble(m, BHDL_STR_SPACING));
    if (p.flags & BOB_STA_SLANT) bfrmStrSetByte(t, BHDL_STR_SLANT, bfrmStrGetByte(m, BHDL_STR_SLANT));
    if (p.flags & BOB_STA_DECIMAL) bfrmStrSetByte(t, BHDL_STR_WORD15, bfrmStrGetByte(m, BHDL_STR_WORD15));
    BYTE st = bfrmStrGetByte(t, BHDL_STR_STYLE), ms = bfrmStrGetByte(m, BHDL_STR_STYLE);
    // Exchanges the nameplate bits alone and keeps the rest of the style byte.
    if (p.flags & BOB_STA_PROMINENT) st = (BYTE)((st & ~BHDL_STR_S_NAMEPLATE) | (ms & BHDL_STR_S_NAMEPLATE));
    // Takes the whole style byte of the model, whatever the flags say, and so overrides the line
    // above.
    if (bAll) st = ms;
    bfrmStrSetByte(t, BHDL_STR_STYLE, st);
}

void BOB_CDimcDxAttr::Prepare(B_FigNode* line, DWORD detail) { attr.Load(line, detail); }

// Counterpart of Prepare: the attribute loaded there, with any changes made since, goes back to
// the line. Only the parts under the dimension and text masks are stored.
void BOB_CDimcDxAttr::Complete(B_FigNode* line)
{
    if (!line) return;
    bfigAltAttrCopy(line);
    attr.Store(line, BDM_MASK_DIM | BDM_MASK_TEXT);
}

BOOL BOB_CLayerTidyParm::GetLayerTidy(WORD layer, WORD* newLayer, BOOL* askColor, BBATR_Color* color) const
{
    // The first entry for a layer wins, so adding the same source layer again has no effect on the
    // answer.
    for (const Entry& e : m_entries) {
        if (e.from != layer) continue;
        // Each output is optional, and none is written when no entry matches.
        if (newLayer) *newLayer = e.to;
        if (askColor) *askColor = e.ask;
        if (color) *color = e.color;
        return TRUE;
    }
    return FALSE;
}

void BOB_CLayerTidyParm::Add(WORD from, WORD to, BOOL askColor, BBATR_Color color)
{
    m_entries.push_back(Entry{from, to, askColor, color});
}

// ---- selection and queries

void bdspVivid(const B_FigNode* form, int mode)
{
    if (ltraceIsEnabled()) ltraceCall("bdspVivid", "%p,%d", (const void*)form, mode);
}

namespace {
// f must be a format for exactly one double. The number part is cut off at 63 characters by the
// buffer.
std::string Fmt(const char* kind, const char* f, double v)
{
    char b[64];
    snprintf(b, sizeof(b), f, v);
    return std::string(kind) + ":" + b;
}
}  // namespace

// The setters of this class append one line each to the log, in call order. A null figure is
// logged as kind 0.
void BOB_CDraftCheckParm::SetTTLFig(B_FigNode* fig, DWORD elem, WORD layer)
{
    char b[64];
    snprintf(b, sizeof(b), "fig:%u,%lx,%u", fig ? (unsigned)fig->Kind() : 0u, (unsigned long)elem, (unsigned)layer);
    m_log.push_back(b);
}
void BOB_CDraftCheckParm::SetColor(BBATR_Color c) { m_log.push_back(Fmt("color", "%.0f", (double)c)); }
void BOB_CDraftCheckParm::SetLineType(BBATR_LineType t) { m_log.push_back(Fmt("type", "%.0f", (double)t)); }
void BOB_CDraftCheckParm::SetLineWidth(DWORD w, WORD layer)
{
    char b[64];
    snprintf(b, sizeof(b), "width:%lu,%u", (unsigned long)w, (unsigned)layer);
    m_log.push_back(b);
}
void BOB_CDraftCheckParm::SetText(const B_FigNode* text, double scale)
{
    // Fmt puts a colon in front even for an empty kind, and substr(1) drops it again: the text ABC
    // at scale 2 is logged as text:ABC@2.
    m_log.push_back("text:" + bhdlTextString(text) + Fmt("", "@%g", scale).substr(1));
}

// Adds two rows, the kind number and the layer with its sub layer, the latter in the form 3-1.
void BOB_CFigInfoParm::SetDefault(B_FigNode* fig)
{
    if (!fig) return;
    char b[32];
    snprintf(b, sizeof(b), "%u", (unsigned)fig->Kind());
    SetExtraInfo("種類", b, 0);
    snprintf(b, sizeof(b), "%u-%u", (unsigned)bgbLayerNo(fig->attr.layer), (unsigned)bgbLayerSub(fig->attr.layer));
    SetExtraInfo("レイヤ", b, 0);
}
void BOB_CFigInfoParm::SetExtraInfo(const char* label, const char* value, int)
{
    // Null strings are stored as empty ones, as a std::string must not be built from null.
    m_rows.push_back(Row{label ? label : "", value ? value : ""});
}
void BOB_CFigInfoParm::SetColor(const B_CIfColor& c, int) { m_colors.push_back(c); }
void BOB_CFigInfoParm::SetLineWidth(const B_CIfLineWidth& w, int) { m_widths.push_back(w); }

// ---- clipping

BCM_CClip::~BCM_CClip() { bhdlFreeForms(m_borders); }

void BCM_CClip::SetBorder(const B_FigNode* shape, int mode)
{
    if (!shape) return;
    WORD k = shape->Kind();
    // Mode 4 accepts only closed shapes. In other modes any shape is stored, but Clip looks at
    // polygons and circles alone. The border kept is a copy, which the destructor frees.
    BOOL closed = k == B_FIGKIND_POLYGON || k == B_FIGKIND_CIRCLE;
    if (mode == 4 && !closed) return;
    m_borders.push_back(bhdlCopyNode(shape));
}

namespace {

// A stretch of a segment as fractions of its length, 0 at the start and 1 at the end.
struct Span {
    double t0, t1;
};
const double kEps = 1e-9;

// Part of p + t d (t in 0..1) inside a convex polygon.
bool InPolygon(const double* p, const double* d, const B_FigGeom& poly, Span* out)
{
    // Narrows the range 0 to 1 edge by edge. This works for convex polygons only, since each edge
    // is treated as an endless line with the inside on one side.
    size_t n = poly.size() / 2;
    if (n < 3) return false;
    double area = 0;
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        // Sums to twice the signed area. Its sign gives the direction of the points, so polygons
        // in either direction are accepted; a flat one is refused.
        area += poly[2 * i] * poly[2 * j + 1] - poly[2 * j] * poly[2 * i + 1];
    }
    if (std::fabs(area) < kEps) return false;
    double sign = area > 0 ? 1.0 : -1.0;
    double t0 = 0, t1 = 1;
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        double ex = poly[2 * j] - poly[2 * i], ey = poly[2 * j + 1] - poly[2 * i + 1];
        // The normal points inwards, so num is negative when the start lies outside this edge, and
        // den is positive when the segment runs inwards.
        double nx = -ey * sign, ny = ex * sign;
        double num = nx * (p[0] - poly[2 * i]) + ny * (p[1] - poly[2 * i + 1]);
        double den = nx * d[0] + ny * d[1];
        // Parallel to the edge: the segment is either wholly outside, which ends the test, or not
        // limited by this edge at all.
        if (std::fabs(den) < kEps) {
            if (num < 0) return false;
            continue;
        }
        double t = -num / den;
        // Crossing inwards raises the start, crossing outwards lowers the end. For a square from 0
        // to 10 and a segment from (-5, 5) to (15, 5) this leaves 0.25 to 0.75.
        if (den > 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    out->t0 = t0;
    out->t1 = t1;
    // A mere touch in one point does not count as inside.
    return t1 - t0 > kEps;
}

bool InCircle(const double* p, const double* d, const B_FigGeom& c, Span* out)
{
    if (c.size() < 3 || c[2] <= 0) return false;
    double fx = p[0] - c[0], fy = p[1] - c[1];
    double a = d[0] * d[0] + d[1] * d[1];
    double b = 2 * (fx * d[0] + fy * d[1]);
    // Solves for the fractions at which the distance to the centre equals the radius. With radius
    // 5 about the origin and a segment from (-10, 0) to (10, 0), a is 400, b is -400 and cc is 75,
    // giving 0.25 and 0.75.
    double cc = fx * fx + fy * fy - c[2] * c[2];
    double disc = b * b - 4 * a * cc;
    // A segment without length would divide by zero below; a discriminant of zero or less means a
    // miss or a tangent.
    if (a < kEps || disc <= 0) return false;
    double s = std::sqrt(disc);
    out->t0 = std::max(0.0, (-b - s) / (2 * a));
    out->t1 = std::min(1.0, (-b + s) / (2 * a));
    return out->t1 - out->t0 > kEps;
}

// Makes one piece with the attribute of the source and offers it to the receiver. With a null
// receiver the piece is just freed, though Clip still counts it.
void Hand(BCM_CClipExplode* r, const B_FigNode* src, double x1, double y1, double x2, double y2)
{
    BCM_ClipPiece p;
    p.form = bhdlNewSegment(x1, y1, x2, y2, &src->attr);
    p.flags = src->kind;
    if (r) r->Slot0(p);
    bfigFreeNode(p.form);   // a receiver that keeps it sets it to NULL
}

}  // namespace

int BCM_CClip::Clip(const B_FigNode* form, BCM_CClipExplode* inside, BCM_CClipExplode* outside)
{
    if (!form) return 0;
    std::vector<std::array<double, 4>> segs;
    // Only lines and polylines are cut; for other kinds no segments arise and the answer is 0. A
    // polyline is cut segment by segment, and its pieces are not joined again.
    const B_FigGeom& g = form->geom;
    if (form->Kind() == B_FIGKIND_LINE && g.size() >= 4) segs.push_back({g[0], g[1], g[2], g[3]});
    if (form->Kind() == B_FIGKIND_POLYLINE)
        for (size_t i = 0; i + 3 < g.size(); i += 2) segs.push_back({g[i], g[i + 1], g[i + 2], g[i + 3]});
    int pieces = 0;
    for (const auto& s : segs) {
        const double p[2] = {s[0], s[1]};
        const double d[2] = {s[2] - s[0], s[3] - s[1]};
        std::vector<Span> in;
        Span iv;
        for (const B_FigNode* b : m_borders) {
            if (b->Kind() == B_FIGKIND_POLYGON && InPolygon(p, d, b->geom, &iv)) in.push_back(iv);
            if (b->Kind() == B_FIGKIND_CIRCLE && InCircle(p, d, b->geom, &iv)) in.push_back(iv);
        }
        // Sorted by start, overlapping spans become neighbours, so one pass is enough to merge
        // them.
        std::sort(in.begin(), in.end(), [](const Span& a, const Span& b) { return a.t0 < b.t0; });
        // Merged runs inside, the gaps outside.
        std::vector<Span> merged;
        for (const Span& r : in) {
            // Spans 0.1 to 0.4 and 0.3 to 0.6 become 0.1 to 0.6. The larger end is kept, so a span
            // lying wholly within the run does not shorten it.
            if (!merged.empty() && r.t0 <= merged.back().t1 + kEps) merged.back().t1 = std::max(merged.back().t1, r.t1);
            else merged.push_back(r);
        }
        // The fraction handed out so far. With one run from 0.25 to 0.75 the pieces are 0 to 0.25
        // outside, the run inside and 0.75 to 1 outside, three in all.
        double at = 0;
        auto pt = [&](double t, double* x, double* y) {
            *x = p[0] + d[0] * t;
            *y = p[1] + d[1] * t;
        };
        for (const Span& r : merged) {
            double x1, y1, x2, y2;
            if (r.t0 > at + kEps) {
                pt(at, &x1, &y1);
                pt(r.t0, &x2, &y2);
                Hand(outside, form, x1, y1, x2, y2);
                ++pieces;
            }
            pt(r.t0, &x1, &y1);
            pt(r.t1, &x2, &y2);
            Hand(inside, form, x1, y1, x2, y2);
            ++pieces;
            at = r.t1;
        }
        // The rest behind the last run. If no border was hit, at is still 0 and the whole segment
        // goes outside.
        if (at < 1 - kEps) {
            double x1, y1, x2, y2;
            pt(at, &x1, &y1);
            pt(1, &x2, &y2);
            Hand(outside, form, x1, y1, x2, y2);
            ++pieces;
        }
    }
    return pieces;
}

BOOL BOB_CClip::IsInside(const tagRPT& pt) const
{
    size_t n = m_xy.size() / 2;
    if (n < 3) return FALSE;
    BOOL in = FALSE;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        double xi = m_xy[2 * i], yi = m_xy[2 * i + 1], xj = m_xy[2 * j], yj = m_xy[2 * j + 1];
        // Counts the edges crossed by a ray towards larger x; an odd number means inside.
        // Comparing both ends with the same > counts a shared corner once and leaves out level
        // edges, so the division is never by zero.
        if (((yi > pt.y) != (yj > pt.y)) && (pt.x < (xj - xi) * (pt.y - yi) / (yj - yi) + xi)) in = !in;
    }
    return in;
}

// The margin widens the rectangle on all four sides: 10 to 20 with margin 2 becomes 8 to 22.
B_CEntRegion BOB_ClipParm::GetRegion() const
{
    B_CEntRegion r(area[0], area[1]);
    r.m_rect[0] -= margin;
    r.m_rect[1] -= margin;
    r.m_rect[2] += margin;
    r.m_rect[3] += margin;
    return r;
}

BOOL BOB_ClipParm::IsInsidePt(const tagRPT& pt) const
{
    // A shape replaces the rectangle altogether, and neither the margin nor the tolerance applies
    // to it.
    if (shape) return shape->IsInside(pt);
    B_CEntRegion r = GetRegion();
    return pt.x >= r.m_rect[0] - LGEO_TOL && pt.x <= r.m_rect[2] + LGEO_TOL && pt.y >= r.m_rect[1] - LGEO_TOL &&
           pt.y <= r.m_rect[3] + LGEO_TOL;
}

namespace {
// Counts the points of the shown forms below a figure inside and outside.
void CountPoints(const BOB_ClipParm& p, const B_FigNode* n, int* in, int* out)
{
    if (bhdlIsForm(n) && bhdlIsShown(n)) {
        std::vector<double> pts;
        double b[8];
        // A text counts by the four corners of its box, a circle or arc by its centre alone, and
        // other forms by their coordinate pairs.
        if (n->Kind() == B_FIGKIND_TEXT && bfrmTextBox(n, b)) pts.assign(b, b + 8);
        else if ((n->Kind() == B_FIGKIND_CIRCLE || n->Kind() == B_FIGKIND_ARC) && n->geom.size() >= 3)
            pts = {n->geom[0], n->geom[1]};
        else pts.assign(n->geom.begin(), n->geom.end());
        for (size_t i = 0; i + 1 < pts.size(); i += 2) ++(p.IsInsidePt(tagRPT{pts[i], pts[i + 1]}) ? *in : *out);
    }
    // The children are visited even below a hidden form; each is judged by its own state.
    for (const B_FigNode* c = n->child; c; c = c->next) CountPoints(p, c, in, out);
}
}  // namespace

BOOL BOB_ClipParm::IsExistTouch(B_FigNode* fig) const
{
    if (!fig) return FALSE;
    int in = 0, out = 0;
    CountPoints(*this, fig, &in, &out);
    // One counted point inside is enough. As only points are tested, a line that crosses the area
    // with both ends outside does not count.
    return in > 0;
}

BOOL BOB_ClipParm::IsExistInternal(B_FigNode* fig) const
{
    if (!fig) return FALSE;
    int in = 0, out = 0;
    CountPoints(*this, fig, &in, &out);
    // Also needs at least one point inside, so a figure with no shown forms is not internal.
    return in > 0 && out == 0;
}

// ---- conversion output

BOB_CMakeCnvParm::~BOB_CMakeCnvParm()
{
    // The list owns the copies made by AddForm.
    for (Entry& e : m_forms) bfigFreeNode(e.form);
}

int BOB_CMakeCnvParm::AddForm(const B_FigNode* form)
{
    if (!form) return 1;
    // The depth and figKind in force at this moment are stored with the copy, so they must be set
    // before the form is added.
    m_forms.push_back(Entry{bhdlCopyNode(form), m_depth, figKind});
    return 1;
}
