// The tip drawer (see BIF_CDrawTip.h).
#include "NXBCMDLB/BIF_CDrawTip.h"
#include "afx/afxwin.h"
#include <cmath>

// A nonzero wF forces kind 4 whatever the bytes hold. Otherwise the end side reads the high four
// bits and the start side the low four, and a byS value of 15 switches to 16 plus the byE value.
// With byS 0x2F and byE 0x31 the start side becomes 16 + 1 = 17 and the end side 2.
void B_CTipType::Set(WORD wF, BYTE byG, BYTE byE, BYTE byS, BOOL bEndSide, BOOL)
{
    m_bEndSide = bEndSide;
    m_byG = byG;
    if (wF != 0) {
        m_nKind = 4;
        return;
    }
    const int nS = bEndSide ? (byS >> 4) : (byS & 0x0F);
    const int nE = bEndSide ? (byE >> 4) : (byE & 0x0F);
    m_nKind = nS == 15 ? 16 + nE : nS;
}

// Accepts the two types in either order, but looks only at the side of the first; the second is
// taken to be the opposite one.
void B_CTipTypeEx::Set(const B_CTipType& first, const B_CTipType& second)
{
    m_start = first.IsEndSide() ? second : first;
    m_end = first.IsEndSide() ? first : second;
}

// r0 scales the tip size from the rectangle height, r1 the dot radius, r2 the arrow length and r3
// the arrow's half width.
BIF_CDrawTip::BIF_CDrawTip(double r0, double r1, double r2, double r3, int nPenWidth)
    : m_dRatio{r0, r1, r2, r3}, m_nPenWidth(nPenWidth)
{
}

BIF_CDrawTip::~BIF_CDrawTip() = default;

// With a height of 20 and a first ratio of 0.25 the size is 20 * 0.25 * 4 = 20. The shape measures
// below are derived from this value.
double BIF_CDrawTip::TipSize(const RECT& rc) const { return (rc.bottom - rc.top) * m_dRatio[0] * 4.0; }

// Two pixels inside the edge at mid height: a rectangle 0,0,100,20 gives (2,10) here and (98,10)
// for the end.
POINT BIF_CDrawTip::TipStartPoint(const RECT& rc) { return POINT{rc.left + 2, (rc.top + rc.bottom) / 2}; }
POINT BIF_CDrawTip::TipEndPoint(const RECT& rc) { return POINT{rc.right - 2, (rc.top + rc.bottom) / 2}; }
double BIF_CDrawTip::IntQuarterSize(double v) { return std::floor(v / 4.0); }
double BIF_CDrawTip::IntSizeBy2_8(double v) { return v / 2.8; }
double BIF_CDrawTip::DotsRadius(double v) { return v * m_dRatio[1]; }
double BIF_CDrawTip::PenHalfSize(double v) { return 0.5 * v; }
double BIF_CDrawTip::Tan30Size(double v) { return PenHalfSize(v) * 0.57735026918962576; }
double BIF_CDrawTip::QuarterPenSize(double v) { return 0.25 * v; }
// Rounds up before doubling, so the result is an even whole number: 10 gives 2 * 3 = 6, not 5.
double BIF_CDrawTip::DoubleQuarterSize(double v) { return 2.0 * CeilQuarterSize(v); }
double BIF_CDrawTip::CeilQuarterSize(double v) { return std::ceil(0.25 * v); }
double BIF_CDrawTip::PenQuarterSize(double v) { return 0.25 * v; }
double BIF_CDrawTip::ArrowLengthSize(double v) { return v * m_dRatio[2] * 2.0; }
double BIF_CDrawTip::ArrowWidthSize(double v) { return v * m_dRatio[3]; }
double BIF_CDrawTip::BoxSize(double v) { return DoubleQuarterSize(v); }
double BIF_CDrawTip::SlashSize(double v) { return CeilQuarterSize(v); }

// Equal flags move the point right, different ones left. AuxEdge passes b as FALSE, so the start
// moves right and the end left, both towards the middle.
POINT BIF_CDrawTip::AuxEdgeArrowDouble(POINT pt, double v, BOOL a, BOOL b, BOOL)
{
    const int d = (int)ArrowLengthSize(v);
    pt.x += (a != b) ? -d : d;
    return pt;
}

// Moves the point inward by the length of the solid shape: the arrow for 2 and 16, the box for 7
// and 17, the dot's diameter for 18. Other kinds leave it at the tip.
POINT BIF_CDrawTip::AuxEdgeOther(POINT pt, double v, int nKind, BOOL a, BOOL)
{
    int d = 0;
    switch (nKind) {
    case 2: case 16: d = (int)ArrowLengthSize(v); break;
    case 7: case 17: d = (int)BoxSize(v); break;
    case 18: d = (int)(2.0 * DotsRadius(v)); break;
    default: break;
    }
    pt.x += a ? -d : d;
    return pt;
}

// Uses the same size and tip points as DrawTipStart and DrawTipEnd, so the results fit the drawn
// shapes. Either output pointer may be null.
void BIF_CDrawTip::AuxEdge(const B_CTipTypeEx& type, RECT rc, POINT* pStart, POINT* pEnd, BOOL)
{
    const double v = TipSize(rc);
    POINT s = TipStartPoint(rc), e = TipEndPoint(rc);
    auto move = [&](const B_CTipType& t, POINT p, BOOL bEnd) {
        if (t.GetKind() == 3) return AuxEdgeArrowDouble(p, v, bEnd, FALSE, FALSE);
        return AuxEdgeOther(p, v, t.GetKind(), bEnd, FALSE);
    };
    if (pStart) *pStart = move(type.Start(), s, FALSE);
    if (pEnd) *pEnd = move(type.End(), e, TRUE);
}

namespace {
// The x direction pointing outward at an end.
int Out(BOOL bEnd) { return bEnd ? 1 : -1; }
HDC Hdc(CDC* p) { return p ? p->GetSafeHdc() : nullptr; }
} // namespace

// The tip lies at pt and the arms run inward. With pt (98,10), l = 8 and w = 3 at the end side the
// path is (90,7), (98,10), (90,14); the extra 1 is there because LineTo leaves out its last pixel.
void BIF_CDrawTip::DrawArrowSingle(CDC* pDC, POINT pt, double v, BOOL a, BIF_CTipGuid*, BOOL)
{
    const int l = (int)ArrowLengthSize(v), w = (int)ArrowWidthSize(v), o = Out(a);
    ::MoveToEx(Hdc(pDC), pt.x - o * l, pt.y - w, nullptr);
    ::LineTo(Hdc(pDC), pt.x, pt.y);
    ::LineTo(Hdc(pDC), pt.x - o * l, pt.y + w + 1);
}

void BIF_CDrawTip::DrawArrowDouble(CDC* pDC, POINT pt, double v, BOOL a, BOOL, BIF_CTipGuid* g, BOOL c)
{
    DrawArrowSingle(pDC, pt, v, a, g, c);
    // The second head sits half a length further in, so the two overlap.
    const int l = (int)ArrowLengthSize(v) / 2;
    DrawArrowSingle(pDC, POINT{pt.x - Out(a) * l, pt.y}, v, a, g, c);
}

void BIF_CDrawTip::DrawArrowTriangle(CDC* pDC, POINT pt, double v, BOOL a, BIF_CTipGuid*, HBRUSH hBrush)
{
    const int l = (int)ArrowLengthSize(v), w = (int)ArrowWidthSize(v), o = Out(a);
    POINT p[3] = {pt, {pt.x - o * l, pt.y - w}, {pt.x - o * l, pt.y + w}};
    // The old brush goes back in before returning, because DrawOne deletes hBrush and it must not
    // be selected then.
    HGDIOBJ old = ::SelectObject(Hdc(pDC), hBrush);
    ::Polygon(Hdc(pDC), p, 3);
    ::SelectObject(Hdc(pDC), old);
}

void BIF_CDrawTip::DrawDotSingle(CDC* pDC, POINT pt, double v, BOOL, BIF_CTipGuid*, HBRUSH hBrush)
{
    // At least 1, so that a tiny tip still shows. Ellipse excludes the right and bottom edge,
    // hence the + 1 below: r = 2 around x = 98 spans 96 to 101.
    const int r = std::max(1, (int)DotsRadius(v));
    HGDIOBJ old = ::SelectObject(Hdc(pDC), hBrush);
    ::Ellipse(Hdc(pDC), pt.x - r, pt.y - r, pt.x + r + 1, pt.y + r + 1);
    ::SelectObject(Hdc(pDC), old);
}

void BIF_CDrawTip::DrawSlash(CDC* pDC, POINT pt, double v, BOOL, BIF_CTipGuid*)
{
    const int d = (int)SlashSize(v) + 1;
    ::MoveToEx(Hdc(pDC), pt.x - d, pt.y + d, nullptr);
    ::LineTo(Hdc(pDC), pt.x + d + 1, pt.y - d - 1);
}

void BIF_CDrawTip::DrawArrowBox(CDC* pDC, POINT pt, double v, BOOL a, BIF_CTipGuid*, HBRUSH hBrush)
{
    const int d = std::max(1, (int)BoxSize(v) / 2), o = Out(a);
    // The box runs inward from pt, so its far side is left of pt at the end and right of it at the
    // start; min and max keep left below right. With d = 3, x = 98 at the end gives 92 to 99, and
    // x = 2 at the start gives 2 to 9.
    RECT r{std::min(pt.x, pt.x - o * 2 * d), pt.y - d, std::max(pt.x, pt.x - o * 2 * d) + 1, pt.y + d + 1};
    ::FillRect(Hdc(pDC), &r, hBrush);
}

void BIF_CDrawTip::DrawIntegral(CDC* pDC, POINT pt, double v, BOOL a, BIF_CTipGuid*)
{
    // Half the bar height and also the gap between the two bars: v = 20 gives 5 + 2 = 7.
    const int d = std::max(2, (int)IntQuarterSize(v) + 2), o = Out(a);
    ::MoveToEx(Hdc(pDC), pt.x, pt.y - d, nullptr);
    ::LineTo(Hdc(pDC), pt.x, pt.y + d + 1);
    ::MoveToEx(Hdc(pDC), pt.x - o * d, pt.y - d, nullptr);
    ::LineTo(Hdc(pDC), pt.x - o * d, pt.y + d + 1);
}

void BIF_CDrawTip::DrawOne(CDC* pDC, const B_CTipType& t, POINT pt, double v, BOOL bEnd, COLORREF crTip)
{
    // Leaves before any GDI object is made, so nothing has to be freed on this path.
    if (!Hdc(pDC) || t.GetKind() == 0) return;
    HPEN hPen = ::CreatePen(PS_SOLID, std::max(1, m_nPenWidth), crTip);
    HBRUSH hBrush = ::CreateSolidBrush(crTip);
    // Kept so that hPen can be deselected before it is deleted at the end.
    HGDIOBJ oldPen = ::SelectObject(Hdc(pDC), hPen);
    switch (t.GetKind()) {
    case 1: DrawArrowSingle(pDC, pt, v, bEnd, nullptr, FALSE); break;
    case 2: DrawArrowTriangle(pDC, pt, v, bEnd, nullptr, hBrush); break;
    case 3: DrawArrowDouble(pDC, pt, v, bEnd, FALSE, nullptr, FALSE); break;
    case 5:
        DrawDotSingle(pDC, pt, v, bEnd, nullptr, hBrush);
        // Three radii further in: with a radius of 2 the second centre is 6 pixels from the first.
        DrawDotSingle(pDC, POINT{pt.x - Out(bEnd) * (int)(3 * DotsRadius(v)), pt.y}, v, bEnd, nullptr, hBrush);
        break;
    case 6: DrawSlash(pDC, pt, v, bEnd, nullptr); break;
    case 7: DrawArrowBox(pDC, pt, v, bEnd, nullptr, hBrush); break;
    case 8: DrawIntegral(pDC, pt, v, bEnd, nullptr); break;
    case 16:
        DrawArrowTriangle(pDC, pt, v, bEnd, nullptr, hBrush);
        ::MoveToEx(Hdc(pDC), pt.x, pt.y - (int)ArrowWidthSize(v), nullptr);
        ::LineTo(Hdc(pDC), pt.x, pt.y + (int)ArrowWidthSize(v) + 1);
        break;
    case 17:
        DrawArrowSingle(pDC, pt, v, bEnd, nullptr, FALSE);
        DrawArrowBox(pDC, pt, v, bEnd, nullptr, hBrush);
        break;
    case 18:
        DrawArrowSingle(pDC, pt, v, bEnd, nullptr, FALSE);
        DrawDotSingle(pDC, pt, v, bEnd, nullptr, hBrush);
        break;
    // Kind 4 and all values without a case of their own end up here as one filled dot.
    default: DrawDotSingle(pDC, pt, v, bEnd, nullptr, hBrush); break;
    }
    ::SelectObject(Hdc(pDC), oldPen);
    ::DeleteObject(hPen);
    ::DeleteObject(hBrush);
}

void BIF_CDrawTip::DrawTipStart(CDC* pDC, const B_CTipTypeEx& type, RECT rc, COLORREF crTip, COLORREF, int,
                                BIF_CTipGuid*, BOOL)
{
    // FALSE makes Out return -1, so the shape extends to the right of the start point, into the
    // rectangle.
    DrawOne(pDC, type.Start(), TipStartPoint(rc), TipSize(rc), FALSE, crTip);
}

void BIF_CDrawTip::DrawTipEnd(CDC* pDC, const B_CTipTypeEx& type, RECT rc, COLORREF crTip, COLORREF, int,
                              BIF_CTipGuid*, BOOL)
{
    DrawOne(pDC, type.End(), TipEndPoint(rc), TipSize(rc), TRUE, crTip);
}
