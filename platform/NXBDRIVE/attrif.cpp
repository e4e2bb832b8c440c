// The attribute lists' view of colours, line types and widths, the
// visible colour, the line font's samples and the played segment (see
// BDM_DimAttr.h and bdsp.h).
#include "NXBDRIVE/bdsp.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "BRENORST/ltrace.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>

// Turns colour, line width and line type values into list numbers, display names and concrete
// values, and draws line samples and single segments. A by-layer value is resolved through the
// drawing's layer tables if there is a drawing and a valid layer key, and otherwise falls back to
// a fixed default. The drawing functions share one conversion from paper millimetres to screen
// pixels, so pattern lengths and pen widths follow the same scale.
void B_CIfColor::SetCurrent() { Set(BGB_sCSys.m_userSet.GetCurPenColor()); }

void B_CIfColor::ByLayerToNormal(BGB_CZum* pZum, WORD wLayer)
{
    if (!IsByLayer()) return;
    if (pZum && bgbIsLayerKey(wLayer))
        Set(pZum->GetLayerColor(wLayer));
    else
        SetDefault();
}

DWORD B_CIfColor::GetManageNo() const
{
    // Undefined is 0 and by-layer is 256; other colours give their stored word, which for an RGB
    // colour still includes the RGB flag.
    if (m_bNone) return 0;
    return IsByLayer() ? 256 : m_color;
}

CString B_CIfColor::GetName() const
{
    CString s;
    if (m_bNone) return s;
    if (IsByLayer()) return "ByLayer";
    if (m_color & BBATR_COLOR_RGB) {
        const COLORREF c = m_color & 0x00FFFFFFu;
        s.Format("RGB(%d,%d,%d)", GetRValue(c), GetGValue(c), GetBValue(c));
    } else {
        s.Format("色%lu", (unsigned long)(m_color & 0xFF));
    }
    return s;
}

void B_CIfLineWidth::ByLayerToNormal(BGB_CZum* pZum, WORD wLayer)
{
    if (!IsByLayer()) return;
    Set(pZum && bgbIsLayerKey(wLayer) ? pZum->GetLayerLineWidth(wLayer) : (DWORD)Normal());
}

DWORD B_CIfLineWidth::GetManageNo() const
{
    if (m_bNone) return 0;
    // Shifted by one because width 0 is a real width and 0 already means undefined: width 0 gives
    // 1 and width 25 gives 26.
    return IsByLayer() ? 256 : m_width + 1;
}

CString B_CIfLineWidth::GetName() const
{
    CString s;
    if (m_bNone) return s;
    if (IsByLayer()) return "ByLayer";
    if (m_width == 0) return "極細";
    s.Format("%.2fmm", Millimetres((int)m_width));
    return s;
}

int B_CIfLineType::GetFontNo(BGB_CZum* pZum, WORD wLayer) const
{
    if (m_bNone) return 0;
    if (!IsByLayer()) return m_type;
    // Without a drawing or a valid layer key, by-layer falls back to type 0, the first name in
    // GetName's table.
    return pZum && bgbIsLayerKey(wLayer) ? pZum->GetLayerLineType(wLayer) : 0;
}

void B_CIfLineType::ByLayerToNormal(BGB_CZum* pZum, WORD wLayer)
{
    if (IsByLayer()) *this = B_CIfLineType((BBATR_LineType)GetFontNo(pZum, wLayer));
}

DWORD B_CIfLineType::GetManageNo() const
{
    if (m_bNone) return 0;
    return IsByLayer() ? 256 : (DWORD)m_type + 1;
}

CString B_CIfLineType::GetName() const
{
    static const char* const names[8] = {"実線", "点線", "破線", "一点鎖線", "二点鎖線", "細破線", "長破線", "長鎖線"};
    CString s;
    if (m_bNone) return s;
    if (IsByLayer()) return "ByLayer";
    // The table covers types 0 to 7; higher ones are named by their number.
    if (m_type < 8) return names[m_type];
    s.Format("線種%u", (unsigned)m_type);
    return s;
}

COLORREF BDP_CIfColor::GetVisibleRGB(const B_CIfColor& color)
{
    // Neither an undefined nor a by-layer colour has an RGB value of its own here, so both show in
    // the foreground colour.
    if (color.IsUndefined() || color.IsByLayer()) return B_CIfColor::Fore();
    return B_CIfColor::WordRGB(color.GetColor());
}

BOOL BDP_CIfColor::IsNearRGB(COLORREF a, COLORREF b)
{
    // Each channel may differ by up to 48, and one channel beyond that is enough to fail; the
    // differences are not added up.
    return std::abs(GetRValue(a) - GetRValue(b)) <= 48 && std::abs(GetGValue(a) - GetGValue(b)) <= 48 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 48;
}

namespace {
// Pixels per millimetre of paper on the screen at a scale.
double PixelsPerMm(BGB_Fraction scale)
{
    HDC dc = ::GetDC(nullptr);
    const int dpi = dc ? ::GetDeviceCaps(dc, LOGPIXELSX) : 96;
    if (dc) ::ReleaseDC(nullptr, dc);
    // The factor 50 makes 1/50 the neutral scale: at 96 dpi it gives about 3.78 pixels per mm, and
    // 1/100 gives half of that. A scale with a term that is not positive counts as neutral.
    const double f = scale.denom > 0 && scale.numer > 0 ? (double)scale.numer / scale.denom * 50.0 : 1.0;
    return dpi / 25.4 * f;
}
} // namespace

BDP_CLFont::BDP_CLFont(BGB_Fraction scale, int, int, int, double) : m_scale(scale) {}

BOOL BDP_CLFont::IsDisplay(int nFontNo, const double seg[4]) const
{
    if (nFontNo < 0 || nFontNo > 7) return FALSE;
    double pat[8];
    const int n = B_CIfLineType::Pattern(nFontNo, pat, 8);
    double period = 0.0;
    for (int i = 0; i < n; ++i) period += pat[i];
    // Segment coordinates are in tenths of a pixel, hence the division by 10.
    const double len = std::hypot(seg[2] - seg[0], seg[3] - seg[1]) / 10.0;
    // The segment must hold at least one full pattern period, or its line type could not be
    // recognised. A pattern without elements has period 0 and passes at every length.
    return len >= period * PixelsPerMm(m_scale);
}

void BDP_CLFont::SampleDisplay(HDC hdc, int nFontNo, COLORREF rgb, const RECT& rc, void*) const
{
    ltraceCall("BDP_CLFont::SampleDisplay", "%d,0x%06lX", nFontNo, (unsigned long)rgb);
    if (!hdc) return;
    char sz[16];
    // The label counts from 1, so font 0 is shown as #1.
    wsprintfA(sz, "#%d", nFontNo + 1);
    RECT r = rc;
    const int nMode = ::SetBkMode(hdc, TRANSPARENT);
    const COLORREF crOld = ::SetTextColor(hdc, rgb);
    ::DrawTextA(hdc, sz, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    ::SetTextColor(hdc, crOld);
    ::SetBkMode(hdc, nMode);
}

void bdspPlaySegment(HDC hdc, const RECT& rc, const double seg[4], BGB_Fraction scale, COLORREF rgb, int nType,
                     int nWidth)
{
    ltraceCall("bdspPlaySegment", "%.0f,%.0f,%.0f,%.0f,0x%06lX,%d,%d", seg[0], seg[1], seg[2], seg[3],
               (unsigned long)rgb, nType, nWidth);
    if (!hdc) return;
    // Infinite or NaN coordinates have no meaningful rounding to pixels, so nothing is drawn for
    // them.
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(seg[i])) return;
    const double ppm = PixelsPerMm(scale);
    const int w = nWidth > 0 ? std::max(1, (int)std::lround(B_CIfLineWidth::Millimetres(nWidth) * ppm)) : 1;
    double pat[8];
    const int n = B_CIfLineType::Pattern(nType, pat, 8);
    LOGBRUSH lb{BS_SOLID, rgb, 0};
    HPEN hPen = nullptr;
    if (n > 0) {
        DWORD st[8];
        // At least one pixel per element, so that a short dash or gap does not shrink to zero at
        // small scales.
        for (int i = 0; i < n; ++i) st[i] = (DWORD)std::clamp(pat[i] * ppm, 1.0, 4096.0);
        hPen = ::ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, w, &lb, (DWORD)n, st);
    }
    // Covers both a type without a pattern and a failed ExtCreatePen; the line is then solid.
    if (!hPen) hPen = ::CreatePen(PS_SOLID, w, rgb);
    // Restoring the saved state later removes the clip and deselects the pen, which has to happen
    // before the pen is deleted.
    const int nSaved = ::SaveDC(hdc);
    ::IntersectClipRect(hdc, rc.left, rc.top, rc.right, rc.bottom);
    ::SelectObject(hdc, hPen);
    ::MoveToEx(hdc, rc.left + (int)std::lround(seg[0] / 10.0), rc.top + (int)std::lround(seg[1] / 10.0), nullptr);
    ::LineTo(hdc, rc.left + (int)std::lround(seg[2] / 10.0), rc.top + (int)std::lround(seg[3] / 10.0));
    ::RestoreDC(hdc, nSaved);
    ::DeleteObject(hPen);
}
