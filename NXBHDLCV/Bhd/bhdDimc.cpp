// The continuous dimension line: creation from a creation record, the
// finish of a copy, the preview of a creation record, the placement
// fix-up; the dimension point list, the design-value text, the text
// placement and the small helpers the chain dimensions share.
#include "bhdOps.h"
#include "BRENORST/lgeo.h"
#include "BRENORST/lsys.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/BFG_CAlt.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const double kPi = 3.14159265358979323846;
// Angles are passed around in degrees, while geom[3] of a text is in radians. Multiplying by this
// gives radians and dividing by it gives degrees.
const double kDeg = kPi / 180.0;


}  // namespace

// ---- the dimension point list

BHDL_CDimPtList::BHDL_CDimPtList(const tagRPT base[3])
{
    memcpy(m_base, base, sizeof(m_base));
    // The direction of P0 - P1 in degrees, which decides the coordinate that Key sorts by.
    m_angle = bhdlcAngle(base[1].x - base[0].x, base[1].y - base[0].y);
    m_pts.reserve(10);
}

// Projects along P2 - P0, which need not be at right angles to the line. With P0 (0,0), P1 (1,0)
// and P2 (0,1) the point (3,5) goes to (3,0). With P2 (1,1) it slides down the diagonal to (-2,0).
tagRPT BHDL_CDimPtList::Project(const tagRPT& p) const
{
    // The line through p along P2 - P0 crossed with the line P0 - P1.
    tagRPT d = bhdlcSub(m_base[1], m_base[0]), u = bhdlcSub(m_base[2], m_base[0]);
    double den = d.x * u.y - d.y * u.x;
    // The two directions are parallel or one has no length, so there is no crossing. The foot of
    // the perpendicular is used instead, and P0 itself when P0 and P1 coincide.
    if (std::fabs(den) < 1e-12) {
        double l2 = bhdlcDot(d, d);
        double t = l2 > 0 ? bhdlcDot(bhdlcSub(p, m_base[0]), d) / l2 : 0;
        return tagRPT{m_base[0].x + t * d.x, m_base[0].y + t * d.y};
    }
    tagRPT r = bhdlcSub(p, m_base[0]);
    double t = (r.x * u.y - r.y * u.x) / den;
    return tagRPT{m_base[0].x + t * d.x, m_base[0].y + t * d.y};
}

// The index records the input order, which is needed again after sorting.
void BHDL_CDimPtList::Add(const tagRPT& pt) { m_pts.push_back(BHDL_DimPt{pt, Project(pt), (int)m_pts.size()}); }

double BHDL_CDimPtList::Key(const tagRPT& p) const
{
    // Takes the coordinate that changes most along the line, with its sign set so that keys grow
    // from P0 towards P1. At 180 degrees the key is -x, so x = 0 comes before x = -5.
    if (m_angle <= 45) return p.x;
    if (m_angle <= 135) return p.y;
    if (m_angle <= 225) return -p.x;
    if (m_angle <= 315) return -p.y;
    return p.x;
}

void BHDL_CDimPtList::Sort()
{
    // The comparison here is exact, because a tolerance inside it would not give the consistent
    // order std::stable_sort needs. The pass below deals with nearly equal keys.
    std::stable_sort(m_pts.begin(), m_pts.end(), [this](const BHDL_DimPt& a, const BHDL_DimPt& b) {
        return Key(a.proj) < Key(b.proj);
    });
    // Keys that coincide within the tolerance keep the input order.
    for (size_t i = 1; i < m_pts.size(); ++i)
        for (size_t j = i; j > 0 && lgeoIsSame(Key(m_pts[j - 1].proj), Key(m_pts[j].proj)) &&
                            m_pts[j - 1].index > m_pts[j].index;
             --j)
            std::swap(m_pts[j - 1], m_pts[j]);
}

BOOL BHDL_CDimPtList::SameProj(int i, int j) const
{
    // An index outside the list counts as not the same, so callers may compare at the ends.
    if (i < 0 || j < 0 || i >= GetCount() || j >= GetCount()) return FALSE;
    return bhdlcSame(m_pts[(size_t)i].proj, m_pts[(size_t)j].proj);
}

// ---- helpers

double bhdlcDist(const tagRPT& a, const tagRPT& b) { return std::hypot(a.x - b.x, a.y - b.y); }
BOOL bhdlcSame(const tagRPT& a, const tagRPT& b) { return lgeoIsSamePt(a.x, a.y, b.x, b.y); }

// Collects the span children in their order. The base form and other children are left out, so
// positions here are span indices and not child indices. A null line gives an empty list.
std::vector<B_FigNode*> bhdlcSpans(B_FigNode* line)
{
    std::vector<B_FigNode*> v;
    for (B_FigNode* c = line ? line->child : nullptr; c; c = c->next)
        if (bhdlIsSpanKind(c->Kind())) v.push_back(c);
    return v;
}

// Finds the measured point from an extension line, which starts the gap away from it. A line from
// (0,2) to (0,20) with a gap of 2 gives (0,0).
tagRPT bhdlcMeasPt(const B_FigNode* pull, double gap)
{
    double s[4];
    if (!bfrmGetSeg(pull, s)) return tagRPT{};
    // An extension line reduced to a point has no direction to step back along, so the point
    // itself is returned.
    if (bfrmIsPoint(pull)) return tagRPT{s[0], s[1]};
    tagRPT u = bhdlcUnit(s[2] - s[0], s[3] - s[1]);
    return tagRPT{s[0] - u.x * gap, s[1] - u.y * gap};
}

tagRPT bhdlcFormStart(const B_FigNode* f)
{
    if (f && f->geom.size() >= 2 &&
        (f->Kind() == B_FIGKIND_LINE || f->Kind() == B_FIGKIND_POLYLINE || f->Kind() == B_FIGKIND_POLYGON))
        return tagRPT{f->geom[0], f->geom[1]};
    // A missing form, one without a point or one of another kind ends here, reported with this
    // place in the source.
    lsysThrowStandard(__LINE__, __FILE__);
    return tagRPT{};
}

tagRPT bhdlcFormEnd(const B_FigNode* f)
{
    // Four values are required, that is two points, so that the end is a point of its own and not
    // the start again.
    if (f && f->geom.size() >= 4 &&
        (f->Kind() == B_FIGKIND_LINE || f->Kind() == B_FIGKIND_POLYLINE || f->Kind() == B_FIGKIND_POLYGON)) {
        size_t n = f->geom.size();
        return tagRPT{f->geom[n - 2], f->geom[n - 1]};
    }
    lsysThrowStandard(__LINE__, __FILE__);
    return tagRPT{};
}

// Tells where p lies along s to e: 0 within, 1 before s, 2 beyond e. Its distance to the side does
// not matter.
int bhdlcPtPos(const tagRPT& p, const tagRPT& s, const tagRPT& e)
{
    tagRPT d = bhdlcSub(e, s);
    double l2 = bhdlcDot(d, d);
    if (l2 <= 0) return 0;
    double t = bhdlcDot(bhdlcSub(p, s), d) / l2;
    // t is a fraction of the length, so the tolerance is divided by the length to stay a fixed
    // distance whatever the size of the segment.
    double tol = LGEO_TOL / std::sqrt(l2);
    if (t < -tol) return 1;
    if (t > 1 + tol) return 2;
    return 0;
}

int bhdlcSpanCount(B_FigNode* line)
{
    int n = 0;
    for (B_FigNode* c = line ? line->child : nullptr; c; c = c->next)
        if (bhdlIsSpanKind(c->Kind())) ++n;
    return n;
}

// The index counts spans and not children. An index that is negative or too large gives null.
B_FigNode* bhdlcSpanAt(B_FigNode* line, int index)
{
    int i = 0;
    for (B_FigNode* c = line ? line->child : nullptr; c; c = c->next) {
        if (!bhdlIsSpanKind(c->Kind())) continue;
        if (i++ == index) return c;
    }
    return nullptr;
}

// The reverse of bhdlcSpanAt, with -1 for a node that is not a span of this line.
int bhdlcSpanIndex(B_FigNode* line, B_FigNode* span)
{
    int i = 0;
    for (B_FigNode* c = line ? line->child : nullptr; c; c = c->next) {
        if (!bhdlIsSpanKind(c->Kind())) continue;
        if (c == span) return i;
        ++i;
    }
    return -1;
}

int bhdlcChainAux(B_FigNode* line, BOOL real, tagRPT* s, tagRPT* e)
{
    int n = bhdlcSpanCount(line);
    // Without spans the function returns 0 and leaves s and e as the caller set them.
    if (n == 0) return 0;
    BHDL_CDimDxMotif first, last;
    first.SetDimMotif(line, 0);
    last.SetDimMotif(line, n - 1);
    tagRPT fs{}, fe{}, ls{}, le{};
    if (real) {
        first.GetRealAux(&fs, &fe);
        last.GetRealAux(&ls, &le);
    } else {
        double a[4];
        // The chain runs from the start of the first span to the end of the last. An end whose
        // span gives no segment stays at (0, 0).
        if (first.GetSegAux(a)) fs = tagRPT{a[0], a[1]};
        if (last.GetSegAux(a)) le = tagRPT{a[2], a[3]};
    }
    if (s) *s = fs;
    if (e) *e = le;
    return n;
}

tagRPT bhdlcUnit(double x, double y)
{
    double l = std::hypot(x, y);
    // A vector without length is returned as it is, which avoids a division by zero. Callers must
    // not count on a length of 1 in that case.
    return l > 0 ? tagRPT{x / l, y / l} : tagRPT{x, y};
}

double bhdlcAngle(double x, double y)
{
    double a = std::atan2(y, x) / kDeg;
    if (a < 0) a += 360.0;
    // A tiny negative angle plus 360 can round to exactly 360, which is brought back to 0 to keep
    // the result below 360.
    if (a >= 360.0) a -= 360.0;
    return a;
}

BOOL bhdlcIsVertical(double deg)
{
    // Brought into 0 to 360 first, so -90 is tested as 270 and counts as vertical.
    deg = std::fmod(deg, 360.0);
    if (deg < 0) deg += 360.0;
    return (deg >= 60 && deg <= 120) || (deg >= 240 && deg <= 300);
}

void bhdlcUpdateElem(B_FigNode* span, int elem, const B_FigNode* form, B_CFormList* list)
{
    if (!form) return;
    // A form that is not shown is not sent to the span. A copy goes to the list, if there is one.
    if (!(bhdlAttrWord(form) & BHDL_AW_SHOWN)) {
        if (list) list->AddCopy(form);
        return;
    }
    BHDL_DimcElemParm p{elem, form, 0};
    if (span) bobjSend(span, 0x10003u, &p);
}

double bhdlcZumScale(BGB_CSheet* sheet)
{
    BGB_CZum* zum = sheet ? sheet->GetZum() : nullptr;
    if (!zum) return bhdlScaleFactor(sheet);
    // Denominator over numerator, so a scale of 1:50 gives 50. An invalid fraction gives 1, and a
    // sheet without a drawing uses its own scale factor.
    BGB_Fraction f = zum->GetZumenScale();
    return (f.numer > 0 && f.denom > 0) ? (double)f.denom / f.numer : 1.0;
}

BOOL bhdlcIsEditable(B_FigNode* line)
{
    B_FigNode* base = bfigNodeChild(line, 0);
    BGB_CZum* zum = bhdlZumOf(line);
    if (!base || !zum) return TRUE;
    // The layer of the base form stands for the whole line.
    WORD layer = (WORD)(bhdlAttrWord(base) & BHDL_AW_LAYER);
    if (layer == zum->GetCurrentLayer()) return TRUE;
    // On a layer other than the current one both low status bits must be set: 3 or 7 allows
    // editing, 1 or 2 does not.
    return (zum->GetLayerSts(layer) & 3) == 3;
}

BOOL bhdlcBase(B_FigNode* line, tagRPT b[3])
{
    double p[6];
    B_FigNode* base = bfigNodeChild(line, 0);
    // Only a polyline is accepted. A base still stored as a polygon fails here until
    // bhdlcSubPlacementBase has converted it. On FALSE, b is left as it was.
    if (!bhdlIsForm(base) || base->Kind() != B_FIGKIND_POLYLINE || !bhdlBasePoints(line, p)) return FALSE;
    for (int i = 0; i < 3; ++i) b[i] = tagRPT{p[2 * i], p[2 * i + 1]};
    return TRUE;
}

void bhdlcNormalise(tagRPT b[3])
{
    // Moves P1 and P2 to a distance of 1 from P0 and keeps their directions. P0 (10,10) with P1
    // (10,60) gives P1 (10,11). A point that coincides with P0 is left alone.
    for (int i = 1; i < 3; ++i) {
        tagRPT d = bhdlcSub(b[i], b[0]);
        double l = std::hypot(d.x, d.y);
        if (l > 0) b[i] = tagRPT{b[0].x + d.x / l, b[0].y + d.y / l};
    }
}

void bhdlcSetBase(B_FigNode* line, const tagRPT b[3])
{
    B_FigNode* base = bfigNodeChild(line, 0);
    if (!bhdlIsForm(base)) return;
    double g[6] = {b[0].x, b[0].y, b[1].x, b[1].y, b[2].x, b[2].y};
    std::vector<double> ng(g, g + 6);
    // Compared exactly, so an unchanged base is not replaced and nothing is entered into the
    // alteration.
    if (base->geom == ng && base->Kind() == B_FIGKIND_POLYLINE) return;
    B_FigNode* f = bhdlNewForm(B_FIGKIND_POLYLINE, g, 6, &base->attr);
    // The attribute word is carried over, which keeps the base hidden and on its layer.
    bhdlSetAttrWord(f, bhdlAttrWord(base));
    bfrmAltReplace(base, f);
    bfigFreeNode(f);
}

double bhdlcTextLength(const B_FigNode* t)
{
    double b[8];
    // A missing or hidden text takes up no room and counts as 0.
    if (!t || !bhdlIsShown(t) || !bfrmTextBox(t, b)) return 0.0;
    return std::hypot(b[4] - b[0], b[5] - b[1]);
}

void bhdlcRemoveSpan(B_FigNode* span)
{
    // While an alteration is open an attached span is detached through it, and otherwise it is
    // deleted directly.
    if (!span) return;
    if (BFG_CAlt::IsOpen() && span->Parent()) baltDetach(span);
    else bobjDelete(span, 0);
}

// ---- design-value text and text placement

namespace {
double ScaleValue(const BGB_Fraction& f) { return (f.numer > 0 && f.denom > 0) ? (double)f.denom / f.numer : 1.0; }

// A multi-byte TrueType font: a font of its own (not the vector fonts).
BOOL IsTTMulti(const std::string& font) { return !font.empty() && !bwoIsVectorFontName(font.c_str()); }
}  // namespace

std::string bhdlcDesignValueText(double length, const B_CFigAttrDimDX& attr, B_FigNode* line, BGB_CSheet* target)
{
    BGB_CSheet* sheet = target ? target : bhdlSheetOf(line);
    BGB_CZum* zum = sheet ? sheet->GetZum() : nullptr;
    // Converts a length on the sheet into one at the scale of the drawing. With the drawing at
    // 1:100 and the sheet at 1:50 the factor is 100 / 50, so 10 becomes 20.
    if (sheet && zum) length *= ScaleValue(zum->GetZumenScale()) / ScaleValue(sheet->GetScale());
    B_CFigAttrDimDX a = attr;
    // The full-width form is kept just for a TrueType font. It is switched off on a copy, so the
    // caller's attribute is not changed.
    if (!IsTTMulti(attr.GetFontPlan())) a.SetStrForm(FALSE);
    return attr.GetFrontPlan() + bhdlFormatValue(length, attr.GetUnitPlan(), a, FALSE) + attr.GetBackPlan();
}

// Lays a text along the segment S: its value, its angle and its position beside the middle. S also
// fixes the side, since the offset follows its normal, so turning S round moves the text across.
// Returns FALSE and leaves the text untouched if it has too few values or S has no length.
BOOL bhdlcPlaceText(B_FigNode* t, const double S[4], const B_CFigAttrDimDX& attr, double k, BOOL mirror, B_FigNode* line,
                    BGB_CSheet* sheet)
{
    if (!t || t->geom.size() < 4) return FALSE;
    double len = std::hypot(S[2] - S[0], S[3] - S[1]);
    if (lgeoIsZero(len)) return FALSE;
    BYTE style = bfrmStrGetByte(t, BHDL_STR_STYLE);
    // Style bit 0x02 marks a text computed from the length. Without it the existing wording is
    // kept and just placed.
    if (style & 0x02) bfrmStrSetText(t, bhdlcDesignValueText(attr.GetBaseValue() + len, attr, line, sheet).c_str());
    double sa = bhdlcAngle(S[2] - S[0], S[3] - S[1]);
    tagRPT n = bhdlcUnit(-(S[3] - S[1]), S[2] - S[0]);   // the normal of S
    double dist = attr.GetDistPlan() * k;
    // The limits are 95 and 275 rather than 90 and 270, so a line a little past upright is still
    // read the same way.
    BOOL upside = sa > 95 && sa < 275;
    BOOL setting = BGB_sCSys.m_bDimMeasureValue != 0;
    tagRPT mid{(S[0] + S[2]) / 2, (S[1] + S[3]) / 2};
    double ang = sa;
    double off = dist;
    int mode = attr.GetTurnMode();
    if (mode == 1) {
        // Turns a text that would be upside down. For a line at 180 degrees the normal points
        // down, so the angle becomes 0 and the negated offset puts the text above.
        if (upside) {
            ang += 180;
            off = -off;
        }
    } else if (mode == 2) {
        ang = attr.Str().angle + sa;
        if (upside) {
            ang += 180;
            off = -off;
        }
        ang = std::fmod(ang, 360.0);
        if (ang < 0) ang += 360;
        // The text is first placed at the angle of the line. Its base point from that position is
        // then held while the angle is set to 0, so the two moves cannot be merged.
        t->geom[3] = ang * kDeg;
        BOOL vertical = bhdlcIsVertical(sa);
        int code = (setting && dist < 0 && !vertical) ? 6 : 2;
        bhdlMovePosStrStatic(t, mid.x + n.x * off, mid.y + n.y * off, code);
        // Writes turn mode 2 into bits 2 and 3 of the style byte, the same place bhdlcPreviewStyle
        // uses, and leaves the other bits alone.
        bfrmStrSetByte(t, BHDL_STR_STYLE, (BYTE)((bfrmStrGetByte(t, BHDL_STR_STYLE) & ~0x0C) | 0x08));
        // Upright: the angle 0 about the same base point.
        tagRPT at;
        bhdlTextCodePoint(t, code, &at);
        t->geom[3] = 0;
        bhdlMovePosStrStatic(t, at.x, at.y, code);
        // Beside a steep line the text gets another position code. The point under the old code is
        // read first and then held under the new one.
        if (vertical) {
            int vc = ((S[0] + S[2]) / 2 >= t->geom[0] || !setting) ? 9 : 8;
            bhdlTextCodePoint(t, code, &at);
            bhdlMovePosStrStatic(t, at.x, at.y, vc);
        }
        return TRUE;
    } else if (mirror) {
        ang += 180;
        off = -off;
    }
    t->geom[3] = std::fmod(ang, 360.0) * kDeg;
    // Code 6 needs both a negative distance and the measured-value setting. Any other combination
    // uses code 2.
    int code = dist < 0 ? (setting ? 6 : 2) : 2;
    bhdlMovePosStrStatic(t, mid.x + n.x * off, mid.y + n.y * off, code);
    return TRUE;
}

// ---- creation (6)

void bhdlcScaleSizes(B_CFigAttrDimDX& a, double f)
{
    // Covers the design, measured and error texts alike. The factor is applied to the current
    // values, so a second call would scale them again.
    for (int i = 0; i < 3; ++i) {
        a.Str().height[i] *= f;
        a.Str().width[i] *= f;
        a.Str().spacing[i] *= f;
    }
}

namespace {

// The angle of the base triangle: P0 -> P2 against P0 -> P1, 0 to 360.
double TriAngle(const tagRPT b[3])
{
    // The difference of two angles from 0 to 360 can be negative, and adding 360 once is enough.
    double a = bhdlcAngle(b[2].x - b[0].x, b[2].y - b[0].y) - bhdlcAngle(b[1].x - b[0].x, b[1].y - b[0].y);
    if (a < 0) a += 360;
    return a;
}

void ObliqueSlant(B_CFigAttrDimDX& a, const tagRPT base[3])
{
    double tri = TriAngle(base);
    // With a base at right angles the text keeps the slant from the attribute.
    if (lgeoIsSame(tri, 90) || lgeoIsSame(tri, 270)) return;
    tagRPT b[3] = {base[0], base[1], base[2]};
    // Turns the base so that P0 - P1 is horizontal. The direction of P2 is then the angle of the
    // slanted axis itself.
    double turn = -bhdlcAngle(b[1].x - b[0].x, b[1].y - b[0].y);
    ltransTurnPt(b[0].x, b[0].y, turn, &b[1].x, &b[1].y);
    ltransTurnPt(b[0].x, b[0].y, turn, &b[2].x, &b[2].y);
    double ang = bhdlcAngle(b[2].x - b[0].x, b[2].y - b[0].y);
    // Opposite directions describe the same slanted axis, so 240 degrees is treated as 60. A value
    // of 60 gives a slant of 30, and 120 gives -30.
    if (ang >= 180) ang -= 180;
    // Whole degrees, truncated (a rounding error below a degree kept out).
    int slant = ang <= 90 ? (int)(90 - ang + 1e-9) : -(int)(ang - 90 + 1e-9);
    a.Str().slant[0] = (signed char)slant;
}

// P2 reflected in the line P0 - P1.
tagRPT Reflect(const tagRPT& p, const tagRPT& a, const tagRPT& b)
{
    // Takes the foot of the perpendicular from p and goes the same distance beyond it. Across the
    // x axis (3,4) becomes (3,-4). Without a line to reflect in, p is returned.
    tagRPT d = bhdlcSub(b, a);
    double l2 = bhdlcDot(d, d);
    if (l2 <= 0) return p;
    double t = bhdlcDot(bhdlcSub(p, a), d) / l2;
    tagRPT f{a.x + t * d.x, a.y + t * d.y};
    return tagRPT{2 * f.x - p.x, 2 * f.y - p.y};
}

// Values from BHDL_COLOR_UNSET upwards mean that no colour was given.
BBATR_Color Resolve(BBATR_Color c, BBATR_Color fallback) { return c < BHDL_COLOR_UNSET ? c : fallback; }

}  // namespace

// Fills and sorts the list. The result is TRUE if at least one pair of neighbours lies apart, that
// is, if a span can be made. dup receives the highest input index found in a coinciding pair, or 0
// without one: if inputs 1 and 4 coincide, it is 4.
BOOL bhdlcSortPoints(const BHDL_CDimcDxLineParm& rec, BHDL_CDimPtList& pts, int* dup)
{
    for (int i = 0; i < rec.GetPointCount(); ++i) pts.Add(rec.GetPoint(i));
    pts.Sort();
    BOOL any = FALSE;
    int d = 0;
    for (int i = 0; i + 1 < pts.GetCount(); ++i) {
        if (!pts.SameProj(i, i + 1)) any = TRUE;
        else d = std::max(d, std::max(pts.GetAt(i).index, pts.GetAt(i + 1).index));
    }
    if (dup) *dup = d;
    return any;
}

void bhdlcStoreLineAttr(B_FigNode* line, const B_CFigAttrDimDX& attr)
{
    attr.Store(line, BDM_MASK_ALL);
    // The dimension relation every reader adds when it is missing.
    if (!bhdlGetAttr(line, BHDL_ATTR_RELATION)) {
        BYTE rel[32] = {};
        bhdlSetAttr(line, BHDL_ATTR_RELATION, rel, sizeof(rel));
    }
}

DWORD bhdlcBeginLine(B_FigNode* line, const BHDL_CDimcDxLineParm& rec, const B_CFigAttrDimDX& attr, const tagRPT b[3])
{
    // The base polyline becomes child 0, where bhdlcBase and bhdlcSetBase look for it, so this has
    // to run before any span is appended.
    bhdlcStoreLineAttr(line, attr);
    DWORD pw = bhdlAttrWord(rec.points);
    line->attr = rec.points->attr;
    line->attr.layer = (BBATR_Layer)(pw & BHDL_AW_LAYER);
    // Bits 31 and 29 of the attribute word end up as bits 15 and 13 of the reserved word.
    line->attr.reserved = (WORD)((pw & 0xA0000000u) >> 16);
    double g[6] = {b[0].x, b[0].y, b[1].x, b[1].y, b[2].x, b[2].y};
    B_FigNode* base = bhdlNewForm(B_FIGKIND_POLYLINE, g, 6, &rec.points->attr);
    // The base polyline is a construction form: it is never drawn.
    bhdlSetAttrWord(base, pw & ~(BHDL_AW_PAINT | BHDL_AW_SHOWN));
    bfigAppendChild(line, base);
    return pw;
}

void bhdlcLineSpanRec(tagBHDL_DimcDXCreateParm& sr, B_FigNode* line, const BHDL_CDimcDxLineParm& rec,
                      const B_CFigAttrDimDX& attr, const tagRPT b[3], DWORD pw)
{
    BGB_CZum* zum = bhdlZumOf(line);
    BBATR_Color cur = zum ? zum->GetCurStdAttr().color : 0;
    BBATR_Color auxColor = Resolve(rec.auxColor, cur);
    // Fills the fields that are the same for each span. Points, index and texts are set in the
    // caller's loop. The record keeps the address of attr, so attr must live until the last span
    // is made.
    sr.line = line;
    sr.hasBase = TRUE;
    sr.p0 = b[0];
    sr.p1 = b[1];
    // The direction of the extension lines. It has length 1 only if the base went through
    // bhdlcNormalise before.
    sr.unit = bhdlcSub(b[2], b[0]);
    sr.attr = &attr;
    // The text colour comes from the attribute, then from the dimension line, and finally from the
    // current standard colour.
    sr.textColor = attr.GetColorPlan() != 0 ? attr.GetColorPlan() : auxColor;
    sr.layer = (WORD)(pw & BHDL_AW_LAYER);
    sr.aid = (pw & 0x80000000u) != 0;
    sr.spanFlag = rec.spanFlag;
    sr.pullWidth = rec.pullWidth;
    sr.pullColor = Resolve(rec.pullColor, auxColor);
    sr.auxColor = auxColor;
    sr.textWidth = rec.textWidth;
}

void bhdlcLineSpanTexts(tagBHDL_DimcDXCreateParm& sr, const BHDL_CDimcDxLineParm& rec, int i)
{
    // i is the position in the sorted point list. One record serves all spans in turn, so each
    // field here is set again or cleared, or the texts of the previous span would remain.
    sr.plan = rec.GetText(0, i);
    sr.msr = rec.GetText(1, i);
    sr.err = rec.GetText(2, i);
    sr.hasMsr = sr.msr != nullptr;
    // A pair of its own for a span whose pair has a text (an empty pair:
    // the line's texts).
    sr.hasAddStr = FALSE;
    sr.front.clear();
    sr.back.clear();
    // The lists may be shorter than the number of spans. A missing entry gives empty texts or a
    // null pointer.
    if (i < (int)rec.addStrings.size()) {
        sr.front = rec.addStrings[(size_t)i].front.GetString();
        sr.back = rec.addStrings[(size_t)i].back.GetString();
        sr.hasAddStr = !sr.front.empty() || !sr.back.empty();
    }
    // These point into the lists of rec, which must not be changed until the span has been
    // created.
    sr.addAttr = i < (int)rec.addStrAttrs.size() ? &rec.addStrAttrs[(size_t)i] : nullptr;
    sr.correct = i < (int)rec.corrections.size() ? &rec.corrections[(size_t)i] : nullptr;
    sr.values = i < (int)rec.values.size() ? &rec.values[(size_t)i] : nullptr;
}

B_FigNode* bhdlcMakeLineSpan(BGB_CSheet* sheet, WORD kind, const tagBHDL_DimcDXCreateParm& sr,
                             const BHDL_CDimcDxLineParm& rec)
{
    B_FigNode* span = bobjCreate(sheet, kind, 6, (void*)&sr, 0);
    // Puts the extra kind bits into bits 16 to 27 of the kind word: 0x123 becomes 0x01230000.
    if (span && rec.upperKind) span->kind |= ((DWORD)rec.upperKind << 16) & 0x0FFF0000u;
    return span;
}

void bhdlcAuxThrough(B_FigNode* line, const BHDL_CDimcDxLineParm& rec)
{
    for (const tagRPT& p : rec.auxPt) {
        // (0, 0) stands for a point that was not given.
        if (p.x == 0 && p.y == 0) continue;
        BHDL_AuxPosParm ap;
        ap.pt = p;
        ap.reserved = rec.reserved2;
        ap.update = 1;
        bobjSend(line, 1213u, &ap);
    }
}

int bhdlcDimcCreate(const BhdlCall& c)
{
    BHDL_CDimcDxLineParm* rec = (BHDL_CDimcDxLineParm*)c.parameter;
    B_FigNode* line = c.node;
    // One span needs two points, and the attributes of the new line come from the point polyline,
    // so neither can be missing.
    if (!rec || !line || !rec->points || rec->GetPointCount() < 2) return bhdlRefuse();
    BHDL_CDimPtList pts(rec->base);
    BOOL any = bhdlcSortPoints(*rec, pts, &rec->dupIndex);
    // All points fall on one place of the dimension line, so there is no span to make. This is
    // tested before anything is stored on the line.
    if (!any) return bhdlRefuse();
    int n = pts.GetCount();

    BGB_CSheet* sheet = bhdlSheetOf(line);
    double k = bhdlcZumScale(sheet);
    // 3. and 4. The attribute.
    B_CFigAttrDimDX attr = rec->attr;
    if (attr.GetFormType()) bhdlcScaleSizes(attr, k);
    if (rec->oblique) ObliqueSlant(attr, rec->base);
    // 5. and 6. Stored on the new figure with aid and border from the point
    // polyline; the base polyline.
    tagRPT b[3] = {rec->base[0], rec->base[1], rec->base[2]};
    bhdlcNormalise(b);
    // Done after bhdlcNormalise, so the reflected P2 is still at a distance of 1. The other turn
    // modes leave the base as it is.
    if (attr.GetTurnMode() == 0 && rec->mirror) b[2] = Reflect(b[2], b[0], b[1]);
    DWORD pw = bhdlcBeginLine(line, *rec, attr, b);
    // 7. The span record.
    tagBHDL_DimcDXCreateParm sr;
    bhdlcLineSpanRec(sr, line, *rec, attr, b, pw);
    // 8. The spans.
    B_FigNode* first = nullptr;
    int made = 0;
    // The result polyline is rebuilt from the measured points in sorted order. Two spans in a row
    // give three points, as a shared one is added once.
    rec->result->geom.clear();
    bhdlSetAttrWord(rec->result, pw);
    for (int i = 0; i + 1 < n; ++i) {
        // Coinciding points make no span, but i still counts them, so the texts stay tied to the
        // sorted position.
        if (pts.SameProj(i, i + 1)) continue;
        // Side 2 is the start of a span and side 1 its end along the line.
        sr.pt2 = pts.GetAt(i).pt;
        sr.pt1 = pts.GetAt(i + 1).pt;
        sr.index = i;
        sr.last = i + 2 == n;
        // Extension line 2 of a later span lies on the preceding span's
        // extension line 1.
        sr.hidePull2 = made > 0;
        bhdlcLineSpanTexts(sr, *rec, i);
        B_FigNode* span = bhdlcMakeLineSpan(sheet, B_FIGKIND_DIMCMOTIF, sr, *rec);
        // A span that cannot be made is left out and the others go on. The creation is refused
        // only if none was made.
        if (!span) continue;
        bfigAppendChild(line, span);
        // 9. The result points.
        if (!first) {
            first = span;
            rec->result->geom.push_back(sr.pt2.x);
            rec->result->geom.push_back(sr.pt2.y);
        }
        rec->result->geom.push_back(sr.pt1.x);
        rec->result->geom.push_back(sr.pt1.y);
        ++made;
    }
    if (!made) return bhdlRefuse();
    // 10. The dimension line through the dimension-line points.
    bhdlcAuxThrough(line, *rec);
    return 0;
}

// ---- copy-create (3)

int bhdlcDimcCopy(const BhdlCall& c)
{
    // The default handler makes the copy first, and everything below adjusts the line that results
    // from it.
    int r = bobjDefHandler(c.message, c.parameter, c.extra, c.element);
    if (r != 0) return r;
    const B_ObjCopyRec* rec = (const B_ObjCopyRec*)c.parameter;
    B_FigNode* line = c.node;
    tagRPT b[3];
    // A usable copy has a readable base with P0 apart from P1 and at least one child behind the
    // base.
    if (!rec || !line || !bhdlcBase(line, b) || bhdlcSame(b[0], b[1]) || !bfigNodeChild(line, 1)) return bhdlRefuse();
    BFG_CAlt alt;
    alt.Begin(line, c.message);
    bhdlcNormalise(b);
    bhdlcSetBase(line, b);
    B_CFigAttrDimDX attr(line, BDM_MASK_TEXT);
    // Sizes tied to the sheet scale follow the copy to a sheet with another scale. From a factor
    // of 50 to one of 100 they double. With keepSize set they stay.
    if (!rec->keepSize && (attr.Str().word27 & BDM_T_SHEETSCALE) && rec->source) {
        double from = bhdlScaleFactor(bhdlSheetOf(rec->source)), to = bhdlScaleFactor(bhdlSheetOf(line));
        if (from > 0 && !lgeoIsSame(from, to)) {
            bhdlcScaleSizes(attr, to / from);
            // Entered into the alteration before the new sizes are stored, so the old attribute is
            // still there to be recorded.
            bfigAltAttrCopy(line);
            attr.Store(line, BDM_MASK_TEXT);
        }
    }
    alt.End();
    // The alteration is closed before the last step, which depends on the kind of line.
    if (c.node->Kind() == B_FIGKIND_DIMACC) return bhdlcAccCheck(line, FALSE);
    if (c.node->Kind() != B_FIGKIND_DIMC) return bobjSend(line, 0x800004D4u, nullptr);
    return bhdlcRejoin(line, c.message);
}

// ---- preview of a creation record (0xE00004BF)

namespace {

}  // namespace

B_FigNode* bhdlcPreviewStyle(const BHDL_CDimcDxLineParm& rec, const B_CFigAttrDimDX& attr, double k, BGB_CZum* zum)
{
    BGB_StringStyle st;
    // An unknown text pattern falls back to pattern 0, which then supplies the missing sizes and
    // the font.
    if (!BGB_sCSys.m_word.GetStringAttr(attr.GetSzTypePlan(), &st)) BGB_sCSys.m_word.GetStringAttr(0, &st);
    BBATR_StdAttr a = zum ? zum->GetCurStdAttr() : BBATR_StdAttr{0x2000, 0, 1, 0, 1};
    BBATR_Color cur = a.color;
    a.color = attr.GetColorPlan() != 0 ? attr.GetColorPlan() : Resolve(rec.auxColor, cur);
    BOOL real = attr.GetFormType();
    double f = real ? 1.0 : k;
    // A height of 0 or less counts as not set and is taken from the pattern. The width below
    // follows the same rule.
    double h = attr.GetHeight(0) > 0 ? attr.GetHeight(0) : st.height;
    std::string font = attr.GetFontPlan();
    // The text is empty and lies at the origin. It is a template that bhdlcDimcPreview copies for
    // each span and lets bhdlcPlaceText fill in and place.
    B_FigNode* t = bhdlNewText(0, 0, h * f, 0, "", font.empty() ? st.font : font.c_str(), &a);
    bfrmStrSetDouble(t, BHDL_STR_WIDTH, (attr.GetWidth(0) > 0 ? attr.GetWidth(0) : st.width) * f);
    bfrmStrSetDouble(t, BHDL_STR_SPACING, attr.GetSpacing(0) * f);
    B_CFigAttrDimDX sl = attr;
    if (rec.oblique) ObliqueSlant(sl, rec.base);
    bfrmStrSetByte(t, BHDL_STR_SLANT, (BYTE)sl.Str().slant[0]);
    DWORD w = 0;
    bhdlTextGetFlags(t, &w);
    // The low byte takes the size ratio of the decimals and bits 8 to 11 the text pattern. A ratio
    // of 70 with pattern 2 gives 0x246 in the low 12 bits.
    w = (w & ~0x00FF0FFFu & ~0x000D0000u) | 0x20000u | (DWORD)(attr.GetDecimalRat() & 0xFF) |
        ((DWORD)(attr.GetSzTypePlan() & 0x0F) << 8);
    w &= ~0x00F00000u;
    bhdlTextSetFlags(t, w);
    // Bit 0x02 makes bhdlcPlaceText compute the wording, 0x20 marks real sizes, and bits 2 and 3
    // hold the turn mode. Mode 2 with real sizes gives 0x2A.
    BYTE b58 = (BYTE)(0x02 | (real ? 0x20 : 0) | ((attr.GetTurnMode() << 2) & 0x0C));
    bfrmStrSetByte(t, BHDL_STR_STYLE, b58);
    bfrmStrSetDouble(t, 48, 0.0);
    // The length is tested first, because the two bytes written here end at offset 58.
    if (t->text.size() >= 58) {
        WORD v = 80;
        memcpy(&t->text[56], &v, 2);
    }
    return t;
}

int bhdlcDimcPreview(const BhdlCall& c)
{
    const BHDL_CDimcDxLineParm* rec = (const BHDL_CDimcDxLineParm*)c.parameter;
    BGB_CSheet* sheet = (BGB_CSheet*)(INT_PTR)c.extra;
    // The preview adds forms to the list of the record and creates no objects, so a record it
    // cannot use just leaves the list as it was.
    if (!rec || !rec->points || rec->GetPointCount() < 2 || !rec->list) return 0;
    BGB_CZum* zum = sheet ? sheet->GetZum() : nullptr;
    double k = bhdlcZumScale(sheet);
    BHDL_CDimPtList pts(rec->base);
    for (int i = 0; i < rec->GetPointCount(); ++i) pts.Add(rec->GetPoint(i));
    pts.Sort();
    int n = pts.GetCount();
    const B_CFigAttrDimDX& attr = rec->attr;
    B_CFormList& list = *rec->list;
    BBATR_StdAttr cur = zum ? zum->GetCurStdAttr() : BBATR_StdAttr{0x2000, 0, 1, 0, 1};
    // 2. The dimension line.
    tagRPT p0 = pts.GetAt(0).proj, pn = pts.GetAt(n - 1).proj;
    // One segment serves the whole chain here, running from the first projected point to the last.
    list.Add(bhdlNewSegment(p0.x, p0.y, pn.x, pn.y, &cur));
    tagRPT dir = bhdlcUnit(pn.x - p0.x, pn.y - p0.y);
    // 3. Outside class of the first dimension-line point.
    int outside = 0;
    const tagRPT& q = rec->auxPt[0];
    if (!(q.x == 0 && q.y == 0)) {
        // Compares along the direction of the chain. From (0,0) to (100,0) a point at x = -20
        // gives 1, one at x = 130 gives 2, and one at x = 50 stays 0.
        if (bhdlcDot(bhdlcSub(q, p0), dir) < 0) outside = 1;
        else if (bhdlcDot(bhdlcSub(q, pn), dir) > 0) outside = 2;
    }
    // 4. Extension lines, from the last point back.
    double gap = attr.GetDistFig() * k, over = attr.GetAddition() * k;
    for (int i = n - 1; i >= 0; --i) {
        const BHDL_DimPt& e = pts.GetAt(i);
        double l = bhdlcDist(e.pt, e.proj);
        // There is nothing to draw when the measured point lies on the dimension line or no
        // further away than the gap. The test also keeps l from being 0 in the division below.
        if (bhdlcSame(e.pt, e.proj) || l <= gap) continue;
        tagRPT u{(e.proj.x - e.pt.x) / l, (e.proj.y - e.pt.y) / l};
        // Starts the gap away from the measured point and runs past the dimension line. From (0,0)
        // to a projection at (0,20) with a gap of 2 and an excess of 3 it goes from (0,2) to
        // (0,23).
        list.Add(bhdlNewSegment(e.pt.x + u.x * gap, e.pt.y + u.y * gap, e.proj.x + u.x * over, e.proj.y + u.y * over,
                                &cur));
    }
    // 6. Texts and end symbols, from the last span back.
    B_FigNode* style = bhdlcPreviewStyle(*rec, attr, k, zum);
    double base6[6] = {rec->base[0].x, rec->base[0].y, rec->base[1].x, rec->base[1].y, rec->base[2].x, rec->base[2].y};
    B_FigNode* kept = nullptr;
    int firstSpan = -1, lastSpan = -1;
    // Coinciding points make no span, so the first and last spans have to be searched for and need
    // not be at the ends of the list.
    for (int i = 0; i + 1 < n; ++i)
        if (!pts.SameProj(i, i + 1)) {
            if (firstSpan < 0) firstSpan = i;
            lastSpan = i;
        }
    for (int i = n - 2; i >= 0; --i) {
        if (pts.SameProj(i, i + 1)) continue;
        tagRPT a = pts.GetAt(i).proj, z = pts.GetAt(i + 1).proj;
        double S[4] = {a.x, a.y, z.x, z.y};
        B_FigNode* t = bhdlCopyNode(style);
        if (bhdlcPlaceText(t, S, attr, k, rec->mirror, nullptr, sheet)) {
            // The text of the end span on the outside is held back, as its place depends on the
            // leader drawn further down.
            if ((outside == 1 && i == firstSpan) || (outside == 2 && i == lastSpan)) {
                bfigFreeNode(kept);
                kept = t;
            } else {
                list.Add(t);
            }
        } else {
            // A text that could not be placed is not in the list and has to be freed here.
            bfigFreeNode(t);
        }
        B_FigNode* d = bhdlNewSegment(a.x, a.y, z.x, z.y, &cur);
        std::vector<B_FigNode*> tips;
        bhdlcSubMakeTip(d, attr, nullptr, base6, k, i != firstSpan, i == lastSpan, i == firstSpan, tips);
        for (B_FigNode* f : tips) list.Add(f);
        bfigFreeNode(d);
    }
    bfigFreeNode(style);
    // 7. The kept text on a leader outside the chain.
    if (outside && kept) {
        tagRPT l0 = pts.Project(q);
        tagRPT end = outside == 1 ? p0 : pn;
        double tl = bhdlcTextLength(kept);
        // The leader reaches to the given point but is at least as long as the text, and the
        // indent is added on top. A distance of 20, a text of 30 and an indent of 2 give 32.
        double L = std::max(bhdlcDist(l0, end), tl);
        // Without an indent in the attribute this is negative, and a quarter of the character
        // width is taken instead.
        double indent = (attr.HasIndent() ? attr.GetIndent() : -1.0) * k;
        if (indent < 0) indent = bfrmStrGetDouble(kept, BHDL_STR_WIDTH) / 4;   // the text is made at the scale
        L += indent;
        double S[4];
        if (outside == 1) {
            // Both cases run in the direction of the chain, so bhdlcPlaceText puts the text on the
            // same side as the others.
            S[0] = p0.x - dir.x * L, S[1] = p0.y - dir.y * L, S[2] = p0.x, S[3] = p0.y;
        } else {
            S[0] = pn.x, S[1] = pn.y, S[2] = pn.x + dir.x * L, S[3] = pn.y + dir.y * L;
        }
        list.Add(bhdlNewSegment(S[0], S[1], S[2], S[3], &cur));
        bhdlcPlaceText(kept, S, attr, k, rec->mirror, nullptr, sheet);
        // bhdlcPlaceText centres the text on the leader, and this moves it outwards until the
        // indent is left at the outer end. With L = 62, an indent of 2 and a text of 30 the shift
        // is 31 - 2 - 15 = 14, so the text covers 30 to 60.
        double mv = (L / 2 - std::fabs(indent) - tl / 2) * (outside == 1 ? -1.0 : 1.0);
        kept->geom[0] += dir.x * mv;
        kept->geom[1] += dir.y * mv;
        list.Add(kept);
        // Cleared because the list has the form now, and the call below must not free it.
        kept = nullptr;
    }
    bfigFreeNode(kept);
    return 0;
}

// ---- placement fix-up (549)

namespace {

// The layer of the first form below a node with a layer.
WORD FirstLayer(B_FigNode* n)
{
    // Searches depth first, looking at each child before what lies below it. A result of 0 means
    // that no form has a layer.
    for (B_FigNode* c = n->child; c; c = c->next) {
        WORD l = bhdlIsForm(c) ? (WORD)(bhdlAttrWord(c) & BHDL_AW_LAYER) : 0;
        if (l) return l;
        if (WORD d = FirstLayer(c)) return d;
    }
    return 0;
}

// Direction classes of a dimension line's angle.
int DirClass(double a)
{
    // Splits the steep ranges of 60 to 120 and 240 to 300 degrees at 95 and 275, the limits where
    // bhdlcPlaceText turns a text round. Classes 2 and 3 are the upward pair and 6 and 7 the
    // downward pair.
    if (a < 60) return 1;
    if (a <= 95) return 2;
    if (a <= 120) return 3;
    if (a < 180) return 4;
    if (a < 240) return 5;
    if (a <= 275) return 6;
    if (a <= 300) return 7;
    return 0;
}

}  // namespace

void bhdlcSubPlacementBase(B_FigNode* line, DWORD message)
{
    B_FigNode* base = bfigNodeChild(line, 0);
    BFG_CAlt alt;
    alt.Begin(line, message);
    // 1. The legacy base form becomes a polyline.
    if (bhdlIsForm(base) && base->Kind() == B_FIGKIND_POLYGON) {
        B_FigNode* f = bhdlCopyNode(base);
        // The points are kept and just the kind changes. bhdlcBase reads nothing but a polyline,
        // so this has to come before any work on the spans.
        f->kind = (f->kind & ~B_FIGKIND_MASK) | B_FIGKIND_POLYLINE | B_FIGFLAG_MARK;
        bfrmAltReplace(base, f);
        bfigFreeNode(f);
    }
    // 2. A line on no layer takes the first layer below it.
    if (base && (bhdlAttrWord(base) & BHDL_AW_LAYER) == 0) {
        WORD layer = FirstLayer(line);
        BGB_CZum* zum = bhdlZumOf(line);
        // If no form below has a layer either, the current layer of the drawing is used.
        if (!layer && zum) layer = zum->GetCurrentLayer();
        if (layer) bobjSend(line, B_MSG_SETLAYER, &layer);
    }
}

int bhdlcDimcPlacement(const BhdlCall& c)
{
    B_FigNode* line = c.node;
    if (!line) return 0;
    // The base is put in order first, as the messages and span objects below work from it.
    bhdlcSubPlacementBase(line, c.message);
    // 3. The children and the attribute.
    bhdlDispatchMessage(c.message, c.parameter, c.extra, c.element);
    bobjSend(line, 0x800004D4u, nullptr);
    // 4. Texts laid out again for a changed measured-value setting.
    if (BGB_sCSys.m_bDimMeasureValue == BGB_sCSys.m_bDimMeasureValue2) return 0;
    B_CFigAttrDimDX a(line, BDM_MASK_TEXT);
    BOOL D = (a.Str().word27 & BDM_T_DIRMASK) == BDM_T_DIR800;
    BFG_CAlt alt2;
    alt2.Begin(line, c.message);
    for (int i = 0, n = bhdlcSpanCount(line); i < n; ++i) {
        BHDL_CDimDxMotif s;
        if (!s.SetDimMotif(line, i)) continue;
        double aux[4];
        if (!s.GetSegAux(aux)) continue;
        int cls = DirClass(bhdlcAngle(aux[2] - aux[0], aux[3] - aux[1]));
        BOOL changed = FALSE;
        if (s.Attr().GetDistPlan() < 0) {
            // Moves by zero: the position is not shifted by a distance, but each text goes through
            // its placement again.
            s.MovePlan(0, 0, 1);
            s.MoveMsr(0, 0, 1);
            s.MoveErr(0, 0, 1);
            // With a negative distance the classes 2 and 6 get base type 9, and with any other
            // distance it is 3 and 7.
            if (D && (cls == 2 || cls == 6)) s.ChgBaseType(9);
            changed = TRUE;
        } else if (D && (cls == 3 || cls == 7)) {
            s.ChgBaseType(9);
            changed = TRUE;
        }
        // Spans that were not touched are not rebuilt.
        if (changed) s.UpdateDimMotif();
    }
    return 0;
}
