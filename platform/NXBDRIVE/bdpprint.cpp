// The print DC of the drawing driver: the placement of a drawing's area on
// the paper and the drawing of its figures into the printer's DC.
#include "NXBDRIVE/BDP_CPrintDC.h"
#include "NXBDRIVE/bfig.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "BRENORST/ltrace.h"
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

// world (drawing units, y up) to device pixels: x' = a x + b y + c,
// y' = d x + e y + f
struct Affine {
    double a, b, c, d, e, f;
    POINT At(double x, double y) const
    {
        return POINT{(LONG)std::lround(a * x + b * y + c), (LONG)std::lround(d * x + e * y + f)};
    }
    double Scale() const { return std::sqrt(std::fabs(a * e - b * d)); }
};

COLORREF ColorOf(BBATR_Color c)
{
    if (c & BBATR_COLOR_RGB) {
        DWORD rgb = c & 0xFFFFFF;
        return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    // the colour numbers of the base palette; white prints black on paper
    static const COLORREF s_table[16] = {
        RGB(0, 0, 0),       RGB(255, 0, 0),   RGB(255, 255, 0), RGB(0, 255, 0),
        RGB(0, 255, 255),   RGB(0, 0, 255),   RGB(255, 0, 255), RGB(0, 0, 0),
        RGB(128, 128, 128), RGB(128, 0, 0),   RGB(128, 128, 0), RGB(0, 128, 0),
        RGB(0, 128, 128),   RGB(0, 0, 128),   RGB(128, 0, 128), RGB(192, 192, 192),
    };
    return s_table[c & 15];
}

// Draws the figures of a drawing with one placement.
class FigurePainter {
public:
    FigurePainter(HDC hDC, const Affine& t, double pxPerMm, int path, int sample, BOOL paint)
        : m_hDC(hDC), m_t(t), m_pxPerMm(pxPerMm), m_path(path), m_sample(sample), m_paint(paint)
    {
        m_hOldPen = (HPEN)SelectObject(m_hDC, GetStockObject(BLACK_PEN));
        m_hOldBrush = (HBRUSH)SelectObject(m_hDC, GetStockObject(NULL_BRUSH));
        SetBkMode(m_hDC, TRANSPARENT);
        SetTextAlign(m_hDC, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    }
    ~FigurePainter()
    {
        SelectObject(m_hDC, m_hOldPen);
        SelectObject(m_hDC, m_hOldBrush);
        for (auto& p : m_pens) DeleteObject(p.second);
        for (auto& b : m_brushes) DeleteObject(b.second);
    }

    int DrawChain(B_FigNode* node)
    {
        int n = 0;
        for (; node; node = node->next) n += Draw(node);
        return n;
    }

private:
    int Draw(B_FigNode* node)
    {
        const std::vector<double>& g = node->geom;
        const BBATR_StdAttr& at = node->attr;
        int n = 1;
        switch (node->Kind()) {
        case B_FIGKIND_LINE:
            if (g.size() >= 4) Poly(at, {g[0], g[1], g[2], g[3]}, false);
            break;
        case B_FIGKIND_POLYLINE:
        case B_FIGKIND_POLYGON:
            if (g.size() >= 4) Poly(at, g, node->Kind() == B_FIGKIND_POLYGON);
            break;
        case B_FIGKIND_CIRCLE:
            if (g.size() >= 3) Arc(at, g[0], g[1], g[2], 0.0, 2 * kPi, true);
            break;
        case B_FIGKIND_ARC:
            if (g.size() >= 5) {
                double end = g[4];
                while (end <= g[3]) end += 2 * kPi;
                Arc(at, g[0], g[1], g[2], g[3], end, false);
            }
            break;
        case B_FIGKIND_TEXT:
            if (g.size() >= 4) Text(at, g[0], g[1], g[2], g[3], node->text);
            break;
        case B_FIGKIND_RASTER:
            if (g.size() >= 6) Raster(g, node->text);
            break;
        default:
            n = 0;
            break;
        }
        return n + DrawChain(node->child);
    }

    void UsePen(const BBATR_StdAttr& at)
    {
        COLORREF c = ColorOf(at.color);
        int width = (int)std::lround(at.lineWidth * 0.1 * m_pxPerMm);
        if (width < 1) width = 1;
        auto key = std::make_pair(c, width);
        auto it = m_pens.find(key);
        HPEN pen;
        if (it != m_pens.end()) {
            pen = it->second;
        } else {
            if (m_path) {
                LOGBRUSH lb = {BS_SOLID, c, 0};
                pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND, width, &lb, 0, nullptr);
            } else {
                pen = CreatePen(PS_SOLID, width, c);
            }
            m_pens[key] = pen;
        }
        SelectObject(m_hDC, pen);
    }

    void Poly(const BBATR_StdAttr& at, const std::vector<double>& g, bool closed)
    {
        m_pts.clear();
        for (size_t i = 0; i + 1 < g.size(); i += 2) m_pts.push_back(m_t.At(g[i], g[i + 1]));
        Stroke(at, closed);
    }

    void Arc(const BBATR_StdAttr& at, double cx, double cy, double r, double from, double to, bool closed)
    {
        // segments short enough to look round at the device's resolution
        double rpx = r * m_t.Scale();
        int steps = (int)std::ceil((to - from) / (2 * kPi) * std::fmin(720.0, std::fmax(16.0, rpx)));
        if (steps < 2) steps = 2;
        m_pts.clear();
        for (int i = 0; i <= steps; ++i) {
            double a = from + (to - from) * i / steps;
            m_pts.push_back(m_t.At(cx + r * std::cos(a), cy + r * std::sin(a)));
        }
        Stroke(at, closed);
    }

    void Stroke(const BBATR_StdAttr& at, bool closed)
    {
        if (m_pts.size() < 2) return;
        UsePen(at);
        if (closed && m_pts.size() >= 3) {
            if (m_paint) {
                COLORREF c = ColorOf(at.color);
                auto it = m_brushes.find(c);
                HBRUSH br = it != m_brushes.end() ? it->second : (m_brushes[c] = CreateSolidBrush(c));
                SelectObject(m_hDC, br);
            } else {
                SelectObject(m_hDC, GetStockObject(NULL_BRUSH));
            }
            Polygon(m_hDC, m_pts.data(), (int)m_pts.size());
        } else {
            Polyline(m_hDC, m_pts.data(), (int)m_pts.size());
        }
    }

    void Text(const BBATR_StdAttr& at, double x, double y, double height, double angle, const std::string& s)
    {
        if (s.empty()) return;
        // the direction of the text's base line on the device
        POINT p0 = m_t.At(x, y);
        POINT p1 = m_t.At(x + std::cos(angle), y + std::sin(angle));
        double deg = std::atan2(-(double)(p1.y - p0.y), (double)(p1.x - p0.x)) * 180.0 / kPi;
        int esc = (int)std::lround(deg * 10.0);
        int h = (int)std::lround(height * m_t.Scale());
        if (h < 1) return;
        HFONT font = CreateFontA(-h, 0, esc, esc, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, nullptr);
        HGDIOBJ old = SelectObject(m_hDC, font);
        SetTextColor(m_hDC, ColorOf(at.color));
        TextOutA(m_hDC, p0.x, p0.y, s.data(), (int)s.size());
        SelectObject(m_hDC, old);
        DeleteObject(font);
    }

    void Raster(const std::vector<double>& g, const std::string& pixels)
    {
        double pw = g[4], ph = g[5];
        if (!(pw >= 1 && ph >= 1 && pw <= 65536 && ph <= 65536)) return;
        size_t w = (size_t)pw, h = (size_t)ph;
        if (pixels.size() < w * h * 4) return;
        POINT a = m_t.At(g[0], g[1]), b = m_t.At(g[0] + g[2], g[1] + g[3]);
        RECT rc = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = (LONG)w;
        bi.bmiHeader.biHeight = -(LONG)h;   // rows from the top
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        int oldMode = SetStretchBltMode(m_hDC, m_sample == 2 ? HALFTONE : COLORONCOLOR);
        StretchDIBits(m_hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, 0, 0, (int)w, (int)h,
                      pixels.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
        SetStretchBltMode(m_hDC, oldMode);
    }

    HDC m_hDC;
    Affine m_t;
    double m_pxPerMm;
    int m_path, m_sample;
    BOOL m_paint;
    HPEN m_hOldPen;
    HBRUSH m_hOldBrush;
    std::map<std::pair<COLORREF, int>, HPEN> m_pens;
    std::map<COLORREF, HBRUSH> m_brushes;
    std::vector<POINT> m_pts;
};

} // namespace

BDP_CPrintDC* BDP_CPrintDC::CreateInstance(BGB_CZum* zum, const double* area, int turn, const double* point,
                                           double angle, const RECT& box, HDC hDC, HDC, const SIZE*)
{
    ltraceCall("BDP_CPrintDC::CreateInstance", "%u,%d", zum ? (unsigned)zum->GetId() : 0u, turn);
    if (!zum || !hDC || !area || !(area[2] > area[0]) || !(area[3] > area[1])) return nullptr;
    BDP_CPrintDC* p = new BDP_CPrintDC;
    p->m_pZum = zum;
    for (int i = 0; i < 4; ++i) p->m_area[i] = area[i];
    p->m_nTurn = (turn >= 1 && turn <= 4) ? turn : 1;
    if (point) {
        p->m_pt[0] = point[0];
        p->m_pt[1] = point[1];
    }
    p->m_dAngle = std::isfinite(angle) ? angle : 0.0;
    p->m_box = box;
    p->m_hDC = hDC;
    return p;
}

BDP_CPrintDC::~BDP_CPrintDC() = default;

void BDP_CPrintDC::SetTurn(int turn)
{
    ltraceCall("BDP_CPrintDC::SetTurn", "%d", turn);
    if (turn >= 1 && turn <= 4) m_nTurn = turn;
}

void BDP_CPrintDC::SampleMode(int mode)
{
    ltraceCall("BDP_CPrintDC::SampleMode", "%d", mode);
    m_nSample = mode;
}

void BDP_CPrintDC::SetPath(int path)
{
    ltraceCall("BDP_CPrintDC::SetPath", "%d", path);
    m_nPath = path;
}

namespace {

// The placement of BDP_CPrintDC as an affine map, for a rate.
Affine Placement(const BGB_CZum* zum, const double* area, int turn, const double* pt, double angleDeg, const RECT& box,
                 double dpmmX, double dpmmY, double rate)
{
    double s = zum->GetScaleFactor() * rate / 100.0;   // paper mm per drawing unit
    double wb = box.right - box.left, hb = box.bottom - box.top;
    double ca = std::cos(-angleDeg * kPi / 180.0), sa = std::sin(-angleDeg * kPi / 180.0);
    auto map = [&](double x, double y, double* dx, double* dy) {
        double rx = pt[0] + ca * (x - pt[0]) - sa * (y - pt[1]);
        double ry = pt[1] + sa * (x - pt[0]) + ca * (y - pt[1]);
        double u = (rx - area[0]) * s, v = (area[3] - ry) * s, uu = u, vv = v;
        switch (turn) {
        case 2: uu = v; vv = wb - u; break;
        case 3: uu = wb - u; vv = hb - v; break;
        case 4: uu = hb - v; vv = u; break;
        default: break;
        }
        *dx = (box.left + uu) * dpmmX;
        *dy = (box.top + vv) * dpmmY;
    };
    double x0, y0, x1, y1, x2, y2;
    map(0, 0, &x0, &y0);
    map(1, 0, &x1, &y1);
    map(0, 1, &x2, &y2);
    return Affine{x1 - x0, x2 - x0, x0, y1 - y0, y2 - y0, y0};
}

} // namespace

POINT BDP_CPrintDC::ToDevice(double x, double y, double rate) const
{
    double dpmmX = GetDeviceCaps(m_hDC, LOGPIXELSX) / 25.4, dpmmY = GetDeviceCaps(m_hDC, LOGPIXELSY) / 25.4;
    return Placement(m_pZum, m_area, m_nTurn, m_pt, m_dAngle, m_box, dpmmX, dpmmY, rate).At(x, y);
}

int BDP_CPrintDC::Print(double rate)
{
    ltraceCall("BDP_CPrintDC::Print", "%.4f", rate);
    if (!std::isfinite(rate) || rate <= 0) return 0;
    double dpmmX = GetDeviceCaps(m_hDC, LOGPIXELSX) / 25.4, dpmmY = GetDeviceCaps(m_hDC, LOGPIXELSY) / 25.4;
    Affine t = Placement(m_pZum, m_area, m_nTurn, m_pt, m_dAngle, m_box, dpmmX, dpmmY, rate);
    // the box on the device, turned with the paper
    double wb = m_box.right - m_box.left, hb = m_box.bottom - m_box.top;
    if (m_nTurn == 2 || m_nTurn == 4) std::swap(wb, hb);
    int saved = SaveDC(m_hDC);
    IntersectClipRect(m_hDC, (int)std::lround(m_box.left * dpmmX), (int)std::lround(m_box.top * dpmmY),
                      (int)std::lround((m_box.left + wb) * dpmmX), (int)std::lround((m_box.top + hb) * dpmmY));
    int n = 0;
    {
        FigurePainter painter(m_hDC, t, (dpmmX + dpmmY) / 2, m_nPath, m_nSample, BGB_sCSys.GetPrintMode() == 1);
        for (int i = 0; i < m_pZum->GetSheetCount(); ++i) {
            BGB_CSheet* sheet = m_pZum->GetSheetAt(i);
            if (sheet) n += painter.DrawChain(static_cast<B_FigNode*>(sheet->GetFirstTop()));
        }
    }
    RestoreDC(m_hDC, saved);
    return n;
}
