// The display of the drawing model with GDI (bdsp.h).
#include "NXBDRIVE/bdsp.h"
#include "NXBDRIVE/bdsptemp.h"
#include "NXBDRIVE/bobj.h"
#include "NXBDRIVE/BDM_Motif.h"
#include "NXBDRIVE/BOB_Parm.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/BGB_CSheet.h"
#include "NXBCOMMN/BGB_CZumLayer.h"
#include "NXBCOMMN/bcmnCoord.h"
#include <shlwapi.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace {

const double kPi = 3.14159265358979323846;

// The background shared by the whole process. The foreground is derived from it on each call,
// while a BDP_CBaseDC takes a copy when it is constructed.
COLORREF g_back = RGB(0, 0, 0);

COLORREF Complement(COLORREF c) { return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)); }

} // namespace

// ---------------------------------------------------------------------------
// Colours, line types and widths

COLORREF B_CIfColor::TableRGB(int no)
{
    static const COLORREF t[16] = {
        RGB(255, 0, 0),     RGB(0, 255, 0),   RGB(255, 255, 0), RGB(0, 0, 255),   RGB(0, 255, 255), RGB(255, 0, 255),
        RGB(255, 255, 255), RGB(128, 128, 128), RGB(128, 0, 0), RGB(0, 128, 0),   RGB(128, 128, 0), RGB(0, 0, 128),
        RGB(0, 128, 128),   RGB(128, 0, 128), RGB(192, 192, 192), RGB(0, 0, 0),
    };
    if (no >= 1 && no <= 16) return t[no - 1];
    // Numbers 17 to 255 form a grey ramp from black to white: 17 gives 0, 136 gives 119 * 255 /
    // 238 = 127, and 255 gives 255.
    if (no >= 17 && no <= 255) {
        int v = (no - 17) * 255 / (255 - 17);
        return RGB(v, v, v);
    }
    // Zero, negative numbers and numbers above 255 fall back to the foreground.
    return Fore();
}

COLORREF B_CIfColor::WordRGB(BBATR_Color color)
{
    // This test has to come first: words from 0x70000000 up mean the foreground whatever their
    // other bits hold, and DataType returns such a word for types without a colour of their own.
    if (color >= 0x70000000u) return Fore();
    if (color & BBATR_COLOR_RGB) return (COLORREF)(color & 0x00FFFFFFu);
    // Without the RGB flag just the low byte counts, as a table number, and 0 stands for the
    // foreground.
    int no = (int)(color & 0xFF);
    return no == 0 ? Fore() : TableRGB(no);
}

COLORREF B_CIfColor::Back() { return g_back; }
// The high byte is dropped so that the background can be compared for equality with colours made
// by RGB(), as the drawing code does to find figures that would vanish into it.
void B_CIfColor::SetBack(COLORREF c) { g_back = c & 0x00FFFFFFu; }
COLORREF B_CIfColor::Fore() { return Complement(g_back); }
void B_CIfColor::SetBackRGB(int type)
{
    if (type == 1) SetBack(::GetSysColor(COLOR_WINDOW));
}

namespace {
// The measure of the screen font (once per process).
struct FontMeasure {
    BOOL bSize = FALSE, bPos = FALSE;
    FontMeasure()
    {
        HDC dc = ::GetDC(nullptr);
        HFONT f = ::CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
        HGDIOBJ old = ::SelectObject(dc, f);
        TEXTMETRICA tm{};
        if (::GetTextMetricsA(dc, &tm)) {
            // The negative height of -12 asks for characters 12 pixels high without internal
            // leading, so the difference would be 12 for an exact match. The flag is set from 15
            // pixels up.
            bSize = tm.tmHeight - tm.tmInternalLeading > 12 + 2;
            bPos = tm.tmInternalLeading > 3;
        }
        ::SelectObject(dc, old);
        ::DeleteObject(f);
        ::ReleaseDC(nullptr, dc);
    }
};
const FontMeasure& Measure()
{
    // Measured on the first call and kept until the process ends, so a later change of screen or
    // fonts has no effect on the two flags.
    static FontMeasure m;
    return m;
}
} // namespace

BOOL bwoFontNeedSizeAdjust() { return Measure().bSize; }
BOOL bwoFontNeedPosAdjust() { return Measure().bPos; }

// The result is on the 0 to 240 scale of ColorRGBToHLS, not 0 to 255: black gives 0 and white
// gives 240.
int B_CIfColor::BackLightness()
{
    WORD h = 0, l = 0, s = 0;
    ColorRGBToHLS(g_back, &h, &l, &s);
    return l;
}

BBATR_Color B_CIfColor::DataType(DWORD dwType)
{
    if (dwType == 0x7F100014u) return BBATR_COLOR_RGB | RGB(255, 128, 0);
    return 0x70000000u;
}

BBATR_LineType B_CIfLineType::FontNo(int no, double) { return (BBATR_LineType)(no < 0 ? 0 : no); }

// Copies the alternating dash and gap lengths, in millimetres and starting with a dash, and
// returns how many were written. Type 3, for example, is a 6.0 dash, a 1.2 gap, a 0.6 dot and a
// 1.2 gap. Type 0, an unknown type or a null buffer gives 0, which SelectPen takes as a solid
// line.
int B_CIfLineType::Pattern(int type, double* out, int max)
{
    static const double p1[] = {0.3, 0.9};
    static const double p2[] = {3.0, 1.5};
    static const double p3[] = {6.0, 1.2, 0.6, 1.2};
    static const double p4[] = {6.0, 1.2, 0.6, 1.2, 0.6, 1.2};
    static const double p5[] = {1.5, 0.9};
    static const double p6[] = {9.0, 2.0};
    static const double p7[] = {12.0, 1.5, 3.0, 1.5};
    static const struct {
        const double* p;
        int n;
    } t[8] = {{nullptr, 0}, {p1, 2}, {p2, 2}, {p3, 4}, {p4, 6}, {p5, 2}, {p6, 2}, {p7, 4}};
    if (type < 0 || type > 7 || !out) return 0;
    int n = std::min(t[type].n, max);
    for (int i = 0; i < n; ++i) out[i] = t[type].p[i];
    return n;
}

double B_CIfLineWidth::Millimetres(int width)
{
    static const double t[16] = {0.0, 0.13, 0.18, 0.2, 0.25, 0.35, 0.4, 0.5, 0.7, 0.8, 1.0, 1.2, 1.4, 1.6, 2.0, 2.8};
    // Zero and negative widths give 0.0, which SelectPen never looks up because it draws them one
    // pixel wide. Numbers above 15 use the last entry, 2.8 mm.
    if (width <= 0) return 0.0;
    return t[width > 15 ? 15 : width];
}

// ---------------------------------------------------------------------------
// Display data

namespace {

// Kinds outside this list have no shape of their own here and show up just through their children
// or their handler.
BOOL IsDrawableKind(WORD k)
{
    switch (k) {
    case B_FIGKIND_LINE: case B_FIGKIND_ARC: case B_FIGKIND_CIRCLE: case B_FIGKIND_POLYLINE:
    case B_FIGKIND_POLYGON: case B_FIGKIND_TEXT: case B_FIGKIND_RASTER:
        return TRUE;
    default:
        return FALSE;
    }
}

// Copies what the drawing needs from the node into the item, so the node may be changed or freed
// afterwards. bdspDefDspData relies on this when it frees its recoloured copy.
void FillItem(BDP_CMakeDspDat::Item& it, const B_FigNode* n)
{
    it.kind = n->Kind();
    it.geom = n->geom;
    it.attr = n->attr;
    if (bhdlIsForm(n)) {
        if (it.kind == B_FIGKIND_TEXT) {
            it.text = bhdlTextString(n);
            it.font = bhdlTextFont(n);
        }
        // A form keeps flags in the same word as its layer. They are masked off so that the later
        // layer test sees a plain layer number.
        it.attr.layer &= BHDL_AW_LAYER;
    } else {
        it.text = n->text;
    }
}

} // namespace

// Appends one outline item. A negative style or width makes the walker use the figure's own line
// type or width when it draws the item. Null nodes and kinds that cannot be drawn are ignored.
void BDP_CMakeDspDat::Add(const B_FigNode* form, int style, int width)
{
    if (!form || !IsDrawableKind(form->Kind())) return;
    Item it;
    it.rec = m_nRec;
    it.plane = m_nPlane;
    FillItem(it, form);
    it.style = style;
    it.width = width;
    m_items.push_back(std::move(it));
}

void BDP_CMakeDspDat::AddRegion(const B_FigNode* form)
{
    if (!form) return;
    WORD k = form->Kind();
    // An open polyline is accepted too, since the fill closes it from its last point to its first.
    // Lines, arcs, texts and rasters have no region and are ignored.
    if (k != B_FIGKIND_POLYGON && k != B_FIGKIND_CIRCLE && k != B_FIGKIND_POLYLINE) return;
    Item it;
    it.rec = m_nRec;
    it.plane = m_nPlane;
    FillItem(it, form);
    it.filled = TRUE;
    m_items.push_back(std::move(it));
}

void BDP_CMakeDspDat::AddPen(const B_FigNode*) {}

// The display data of a node whose handler gives none: its region if painted, its outline, then
// its children. Items are drawn in the order they were added, so the region has to go in before
// the outline or it would cover it.
int bdspDefDspData(B_FigNode* node, BDP_CMakeDspDat* data)
{
    if (!node || !data) {
        SetLastError(0x21000002);
        return B_OBJ_FAIL;
    }
    if (bhdlIsForm(node)) {
        // A hidden form ends the walk here, so its children are left out with it.
        if (!bhdlIsShown(node)) return 0;
        if (((bhdlAttrWord(node) & BHDL_AW_PAINT) >> 16) == 1) data->AddRegion(node);
        data->Add(node);
    } else if (IsDrawableKind(node->Kind())) {
        // A closed figure with a paint attribute is filled in its pen colour.
        DWORD size = 0;
        const tagB_FigAttrPaint* paint = (const tagB_FigAttrPaint*)bfigAttr(node, BHDL_ATTR_PAINT, &size);
        // The size is checked before the record is read, because a shorter attribute would not
        // hold the pen colour.
        if (paint && size >= sizeof(tagB_FigAttrPaint)) {
            // The colour is changed on a copy so that the figure in the drawing keeps its own. The
            // copy can go right after AddRegion, which has taken over the data.
            B_FigNode* region = bhdlCopyNode(node);
            region->attr.color = paint->pen;
            data->AddRegion(region);
            bfigFreeNode(region);
        }
        data->Add(node);
    }
    // Each child is offered the message first, so a child with its own display data is not
    // overridden. When that fails, the default is applied to it recursively.
    for (B_FigNode* c = node->child; c; c = c->next)
        if (bobjSend(c, B_MSG_DSPDATA, data) == B_OBJ_FAIL) bdspDefDspData(c, data);
    return 0;
}

// ---------------------------------------------------------------------------
// Drawing

namespace {

// A text's base point beyond this is not handed to GDI.
const double kSafe = 1 << 20;

// A point in device pixels, kept in floating point until ToDev so that clipping works on exact
// positions and on values too large for a LONG.
struct DPt {
    double x, y;
};

// What makes two pens interchangeable within a pass. Solid pens carry type 0 and scale 0, so they
// are shared by colour and width alone.
struct PenKey {
    COLORREF c;
    int width;
    int type;
    int scale;  // pattern unit in 1/16 pixel
    bool operator<(const PenKey& o) const
    {
        return std::tie(c, width, type, scale) < std::tie(o.c, o.width, o.type, o.scale);
    }
};

// The height is in pixels and the escapement in tenths of a degree, both already rounded, so texts
// that differ by less share one font.
struct FontKey {
    int height;
    int esc;
    std::string face;
    bool operator<(const FontKey& o) const { return std::tie(height, esc, face) < std::tie(o.height, o.esc, o.face); }
};

// One pass of a device context: mapping, clip, and the GDI objects it
// made (all deleted at its end).
class Painter {
public:
    // The point (ox, oy) in integer drawing units lands on the device point (devX, devY), and zx
    // and zy are integer units per pixel. The zooms must be positive and finite, which Play checks
    // before it makes a painter. The coordinate record is held by reference, so the drawing must
    // outlive the pass.
    Painter(BGB_CZum* zum, HDC hdc, double ox, double oy, double zx, double zy, int devX, int devY, const RECT& clip,
            COLORREF back)
        : m_zum(zum), m_hdc(hdc), m_rec(zum->GetCoordRec()), m_ox(ox), m_oy(oy), m_zx(zx), m_zy(zy), m_devX(devX),
          m_devY(devY), m_clip(clip), m_back(back)
    {
        m_saved = SaveDC(hdc);
        SetBkMode(hdc, TRANSPARENT);
        // Texts are placed by their lower left corner, which is the base point that DrawText
        // passes on.
        SetTextAlign(hdc, TA_BOTTOM | TA_LEFT | TA_NOUPDATECP);
        SelectObject(hdc, GetStockObject(NULL_BRUSH));
        // the real area the clip rectangle shows, a little wider for the
        // widest pens and for text that the extent estimate misses
        double pad = 64.0;
        // The view is padded in pixels before it is turned into real coordinates, so the margin
        // looks the same at any zoom. Device y grows downwards, hence the lower real y comes from
        // the bottom of the clip rectangle.
        double x1 = RealX(clip.left - pad), x2 = RealX(clip.right + pad);
        double y1 = RealY(clip.bottom + pad), y2 = RealY(clip.top - pad);
        m_view = tagRAREA{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
        // Drawing units per pixel, taken as millimetres, so pens scale with the drawing. With 100
        // integer units per drawing unit and a zoom of 25, a pixel is 0.25 mm and a 0.5 mm line is
        // 2 pixels wide.
        m_mmPerPixel = m_zx / m_rec.k;
    }
    ~Painter()
    {
        // The device context is restored first because that deselects the pass's own objects, and
        // GDI does not delete a pen, brush or font properly while it is selected.
        RestoreDC(m_hdc, m_saved);
        for (auto& p : m_pens) DeleteObject(p.second);
        for (auto& b : m_brushes) DeleteObject(b.second);
        for (auto& f : m_fonts) DeleteObject(f.second);
    }

    void FillBack()
    {
        HBRUSH b = CreateSolidBrush(m_back);
        FillRect(m_hdc, &m_clip, b);
        DeleteObject(b);
    }

    // A shape to draw: kind, geometry, text (characters or pixels), font,
    // attributes, filled.
    struct Shape {
        WORD kind;
        // The geometry, the text and the font are borrowed from the caller and must live until
        // Draw returns.
        const B_FigGeom* geom;
        std::string_view text;
        const std::string* font;
        COLORREF color;
        int type;
        int width;
        BOOL filled;
    };

    BOOL InView(const tagRAREA& b) const
    {
        // Boxes that just touch the view count as inside. A side that is NaN excludes nothing
        // here, and Draw then drops the shape when its coordinates are not finite.
        return !(b.right < m_view.left || b.left > m_view.right || b.top < m_view.bottom || b.bottom > m_view.top);
    }

    void Draw(const Shape& s);
    BGB_CZum* Zum() const { return m_zum; }

private:
    // Coordinates go through the drawing's integer grid before they are scaled, so equal grid
    // points land on the same pixel. With an origin of 1000, a zoom of 25 and devX 10, integer
    // 1500 gives 10 + 500 / 25 = 30. The y version subtracts the other way round because drawing y
    // grows upwards.
    double DevX(double x) const { return m_devX + ((double)bcmnRealToInt(m_rec, x) - m_ox) / m_zx; }
    double DevY(double y) const { return m_devY + (m_oy - (double)bcmnRealToInt(m_rec, y)) / m_zy; }
    DPt Dev(double x, double y) const { return DPt{DevX(x), DevY(y)}; }
    double RealX(double dx) const { return (m_ox + (dx - m_devX) * m_zx) / m_rec.k; }
    double RealY(double dy) const { return (m_oy - (dy - m_devY) * m_zy) / m_rec.k; }
    int Pixels(double mm) const
    {
        double p = mm / m_mmPerPixel;
        // Written as a negated test so that NaN is caught along with huge widths. The lower bound
        // of one pixel keeps thin lines visible when zoomed out.
        if (!(p < 4096.0)) return 4096;
        int n = (int)std::lround(p);
        return n < 1 ? 1 : n;
    }

    void SelectPen(COLORREF c, int type, int width);
    void SelectBrush(COLORREF c);
    void DrawPath(std::vector<DPt>& pts, bool closed, bool filled);
    void FillPath(std::vector<DPt>& pts, COLORREF c);
    void DrawText(const Shape& s);
    void DrawRaster(const Shape& s);
    void Flatten(double cx, double cy, double r, double a0, double sweep, std::vector<DPt>& out) const;

    BGB_CZum* m_zum;
    HDC m_hdc;
    const BGB_CoordRec& m_rec;
    double m_ox, m_oy, m_zx, m_zy;
    int m_devX, m_devY;
    RECT m_clip;
    COLORREF m_back;
    tagRAREA m_view;
    double m_mmPerPixel;
    int m_saved;
    std::map<PenKey, HPEN> m_pens;
    std::map<COLORREF, HBRUSH> m_brushes;
    std::map<FontKey, HFONT> m_fonts;
    HPEN m_curPen = nullptr;
    int m_penWidth = 1;
    HBRUSH m_curBrush = nullptr;
    HFONT m_curFont = nullptr;
    COLORREF m_textColor = CLR_INVALID;
    std::vector<POINT> m_pts;
    std::vector<DPt> m_dpts;
};

// Finds or makes the pen and selects it. It has to run before DrawPath, which widens its clip
// rectangle by the pen width recorded here.
void Painter::SelectPen(COLORREF c, int type, int width)
{
    int w = width > 0 ? Pixels(B_CIfLineWidth::Millimetres(width)) : 1;
    double pat[8];
    int n = B_CIfLineType::Pattern(type, pat, 8);
    double unit = 1.0 / m_mmPerPixel;  // pixels per millimetre
    // The pattern scale is held in sixteenths of a pixel per millimetre, so nearly equal zooms
    // give the same key. At 4 pixels per millimetre it is 64, and a pattern of 3.0 and 1.5 mm
    // becomes 12 and 6 pixels.
    int scale = n ? (int)std::min(unit * 16.0, 1e6) : 0;
    PenKey key{c, w, n ? type : 0, scale};
    auto it = m_pens.find(key);
    HPEN h;
    if (it != m_pens.end()) {
        h = it->second;
    } else {
        if (n == 0) {
            h = CreatePen(PS_SOLID, w, c);
        } else {
            DWORD st[8];
            for (int i = 0; i < n; ++i) {
                double v = pat[i] * scale / 16.0;
                // Each dash and gap is kept between 1 and 65536 pixels, so a pattern does not lose
                // a part when zoomed far out.
                st[i] = v < 1.0 ? 1 : (v > 65536.0 ? 65536 : (DWORD)v);
            }
            LOGBRUSH lb{BS_SOLID, c, 0};
            // A geometric pen is needed here because a cosmetic one cannot be wider than a pixel.
            // Flat ends stop wide dashes from growing into the gaps.
            h = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_MITER, w, &lb, n, st);
            // If the patterned pen cannot be made, the line is still drawn, as a solid one. That
            // pen is cached under the same key, so the attempt is not repeated.
            if (!h) h = CreatePen(PS_SOLID, w, c);
        }
        m_pens[key] = h;
    }
    // Selection is skipped when the pen is already current. This holds as long as pens are
    // selected through this method alone during a pass.
    if (h != m_curPen) {
        SelectObject(m_hdc, h);
        m_curPen = h;
    }
    m_penWidth = w;
}

void Painter::SelectBrush(COLORREF c)
{
    HBRUSH& b = m_brushes[c];
    if (!b) b = CreateSolidBrush(c);
    if (b != m_curBrush) {
        SelectObject(m_hdc, b);
        m_curBrush = b;
    }
}

void Painter::Flatten(double cx, double cy, double r, double a0, double sweep, std::vector<DPt>& out) const
{
    // The radius in pixels, taken with the smaller zoom so that the larger of the two device radii
    // sets how fine the curve is.
    double rp = r * m_rec.k / std::min(m_zx, m_zy);
    int n;
    if (!(rp > 0.5)) {
        n = 4;
    } else {
        // The angle at which a chord strays a quarter of a pixel from the circle. For a radius of
        // 100 pixels it is about 0.1414 radians, so a full circle takes 45 segments.
        double step = 2.0 * std::acos(std::max(-1.0, 1.0 - 0.25 / rp));
        // For an enormous radius the quotient is lost in rounding and the step becomes 0, so the
        // upper limit of 1024 segments is taken directly.
        n = step > 0 ? (int)std::ceil(std::fabs(sweep) / step) : 1024;
    }
    n = std::max(4, std::min(n, 1024));
    out.reserve(out.size() + n + 1);
    // Both ends are included. A full circle therefore returns to its first point, and Draw need
    // not ask DrawPath to close it.
    for (int i = 0; i <= n; ++i) {
        double a = a0 + sweep * i / n;
        out.push_back(Dev(cx + r * std::cos(a), cy + r * std::sin(a)));
    }
}

// Liang-Barsky: the part of the segment inside the rectangle; false when
// none.
bool ClipSegment(DPt& a, DPt& b, double l, double t, double r, double bt)
{
    double t0 = 0, t1 = 1, dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - l, r - a.x, a.y - t, bt - a.y};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge, so it is either wholly on the outer side or not
        // limited by this edge. Dividing by p would fail here.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double u = q[i] / p[i];
        // A negative p means the segment enters across this edge, which raises t0; a positive one
        // means it leaves, which lowers t1. From x = -50 to 150 against 0 to 100, t0 is 0.25 and
        // t1 is 0.75, giving x = 0 and 100.
        if (p[i] < 0) {
            if (u > t1) return false;
            if (u > t0) t0 = u;
        } else {
            if (u < t0) return false;
            if (u < t1) t1 = u;
        }
    }
    // Both new ends are computed from the old ones before either is overwritten.
    DPt na{a.x + t0 * dx, a.y + t0 * dy}, nb{a.x + t1 * dx, a.y + t1 * dy};
    a = na;
    b = nb;
    return true;
}

// Sutherland-Hodgman against one edge of the rectangle.
void ClipPolygonEdge(std::vector<DPt>& poly, int edge, double v)
{
    auto inside = [&](const DPt& p) {
        switch (edge) {
        case 0: return p.x >= v;
        case 1: return p.x <= v;
        case 2: return p.y >= v;
        default: return p.y <= v;
        }
    };
    auto cross = [&](const DPt& a, const DPt& b) {
        // The divisor is not zero, because cross is called just for a pair with one point on each
        // side of the edge.
        double t = (edge < 2) ? (v - a.x) / (b.x - a.x) : (v - a.y) / (b.y - a.y);
        return DPt{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    };
    std::vector<DPt> out;
    out.reserve(poly.size() + 4);
    for (size_t i = 0; i < poly.size(); ++i) {
        const DPt& cur = poly[i];
        // The point before the first is the last, so the closing side is clipped like the others
        // without the first point being repeated.
        const DPt& prev = poly[(i + poly.size() - 1) % poly.size()];
        bool ci = inside(cur), pi = inside(prev);
        if (ci) {
            // The crossing is added before the point itself to keep the points in order round the
            // outline.
            if (!pi) out.push_back(cross(prev, cur));
            out.push_back(cur);
        } else if (pi) {
            out.push_back(cross(prev, cur));
        }
    }
    poly.swap(out);
}

LONG ToDev(double v) { return (LONG)std::floor(v); }

// Draws the points with the pen and brush already selected. The caller's vector is used as working
// space: it may be clipped or get a closing point, so its contents are not to be reused.
void Painter::DrawPath(std::vector<DPt>& pts, bool closed, bool filled)
{
    if (pts.empty()) return;
    double minx = pts[0].x, maxx = minx, miny = pts[0].y, maxy = miny;
    for (const DPt& p : pts) {
        minx = std::min(minx, p.x);
        maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y);
        maxy = std::max(maxy, p.y);
    }
    // the clip rectangle widened by the pen: what lies beyond it is cut off
    // before GDI sees it, so no shape costs more than its visible part
    const double pad = m_penWidth + 2.0;
    double l = m_clip.left - pad, t = m_clip.top - pad, r = m_clip.right + pad, b = m_clip.bottom + pad;
    if (maxx < l || minx > r || maxy < t || miny > b) return;
    bool inside = minx >= l && maxx <= r && miny >= t && maxy <= b;
    if (filled) {
        // The polygon is cut at the widened rectangle, so the outline drawn along a cut edge falls
        // outside the clip area and does not show.
        if (!inside) {
            ClipPolygonEdge(pts, 0, l);
            ClipPolygonEdge(pts, 1, r);
            ClipPolygonEdge(pts, 2, t);
            ClipPolygonEdge(pts, 3, b);
        }
        if (pts.size() < 3) return;
        m_pts.resize(pts.size());
        for (size_t i = 0; i < pts.size(); ++i) m_pts[i] = POINT{ToDev(pts[i].x), ToDev(pts[i].y)};
        Polygon(m_hdc, m_pts.data(), (int)m_pts.size());
        return;
    }
    if (closed) pts.push_back(pts[0]);
    if (inside) {
        m_pts.resize(pts.size());
        for (size_t i = 0; i < pts.size(); ++i) m_pts[i] = POINT{ToDev(pts[i].x), ToDev(pts[i].y)};
        // Polyline needs at least two points, so a single point is doubled.
        if (m_pts.size() == 1) m_pts.push_back(m_pts[0]);
        Polyline(m_hdc, m_pts.data(), (int)m_pts.size());
        return;
    }
    // runs of visible pieces: a piece that starts where the last one ended
    // continues the run
    m_pts.clear();
    auto flush = [&]() {
        if (m_pts.size() >= 2) Polyline(m_hdc, m_pts.data(), (int)m_pts.size());
        m_pts.clear();
    };
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        DPt a = pts[i], c = pts[i + 1];
        if (!ClipSegment(a, c, l, t, r, b)) {
            flush();
            continue;
        }
        POINT pa{ToDev(a.x), ToDev(a.y)}, pc{ToDev(c.x), ToDev(c.y)};
        // The ends are compared as whole pixels, after rounding. Keeping connected pieces in one
        // Polyline call lets the dash pattern and the joins carry on across the points instead of
        // starting again at each.
        if (m_pts.empty() || m_pts.back().x != pa.x || m_pts.back().y != pa.y) {
            flush();
            m_pts.push_back(pa);
        }
        m_pts.push_back(pc);
    }
    flush();
}

// A closed shape filled with its colour (its outline one pixel).
void Painter::FillPath(std::vector<DPt>& pts, COLORREF c)
{
    // Width 0 gives a solid one-pixel pen in the fill colour, so the figure's own line type and
    // width play no part in a region.
    SelectPen(c, 0, 0);
    SelectBrush(c);
    DrawPath(pts, true, true);
    // The empty brush is put back after the fill, and the remembered brush is cleared with it.
    // Otherwise the next fill in the same colour would skip the selection and come out empty.
    SelectObject(m_hdc, GetStockObject(NULL_BRUSH));
    m_curBrush = nullptr;
}

// The geometry is x, y, height and angle in radians. Fonts are made at the first text that needs
// them and kept for the rest of the pass.
void Painter::DrawText(const Shape& s)
{
    const B_FigGeom& g = *s.geom;
    if (g.size() != 4 || s.text.empty()) return;
    double hp = g[2] * m_rec.k / m_zy;
    // a glyph taller than this is larger than any screen and costs its whole
    // bitmap to render: such texts are left out
    if (!(hp >= 2.0) || hp > 2048.0) return;
    double deg = g[3] * 180.0 / kPi;
    deg = std::fmod(deg, 360.0);
    // fmod keeps the sign, so negative angles are moved up by a turn: -90 degrees becomes 270, an
    // escapement of 2700. The remainder by 3600 below turns an angle such as 359.97, which rounds
    // up to a full turn, into 0.
    if (deg < 0) deg += 360.0;
    int esc = (int)std::lround(deg * 10.0) % 3600;
    FontKey key{(int)std::lround(hp), esc, (s.font && !s.font->empty()) ? *s.font : std::string("ＭＳ ゴシック")};
    HFONT& f = m_fonts[key];
    if (!f) {
        LOGFONTA lf{};
        // A negative height asks for the height of the characters rather than of the whole cell
        // with its internal leading.
        lf.lfHeight = -key.height;
        lf.lfEscapement = esc;
        lf.lfOrientation = esc;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = SHIFTJIS_CHARSET;
        lf.lfOutPrecision = OUT_TT_PRECIS;
        lf.lfQuality = DEFAULT_QUALITY;
        lstrcpynA(lf.lfFaceName, key.face.c_str(), LF_FACESIZE);
        f = CreateFontIndirectA(&lf);
    }
    if (!f) return;
    if (f != m_curFont) {
        SelectObject(m_hdc, f);
        m_curFont = f;
    }
    if (s.color != m_textColor) {
        SetTextColor(m_hdc, s.color);
        m_textColor = s.color;
    }
    DPt p = Dev(g[0], g[1]);
    if (p.x < -kSafe || p.x > kSafe || p.y < -kSafe || p.y > kSafe) return;
    TextOutA(m_hdc, ToDev(p.x), ToDev(p.y), s.text.data(), (int)std::min<size_t>(s.text.size(), 4096));
}

// The geometry is x, y, width and height followed by the pixel columns and rows. The text holds
// the pixels, four bytes each. When the pixels cannot be used or the image is under one device
// pixel wide or high, its frame is drawn instead.
void Painter::DrawRaster(const Shape& s)
{
    const B_FigGeom& g = *s.geom;
    if (g.size() != 6) return;
    DPt a = Dev(g[0], g[1] + g[3]), b = Dev(g[0] + g[2], g[1]);  // top-left, bottom-right
    double pxd = g[4], pyd = g[5];
    // The counts must be whole numbers that match the data length exactly, since StretchDIBits
    // reads as many bytes as the header claims. The product is formed in floating point, where
    // 65536 * 65536 * 4 does not overflow.
    bool pixelsOk = pxd >= 1 && pyd >= 1 && pxd <= 65536 && pyd <= 65536 && pxd == std::floor(pxd) &&
                    pyd == std::floor(pyd) && (double)s.text.size() == pxd * pyd * 4;
    double w = b.x - a.x, h = b.y - a.y;
    if (!pixelsOk || !(std::fabs(w) >= 1.0) || !(std::fabs(h) >= 1.0)) {
        std::vector<DPt> frame = {a, DPt{b.x, a.y}, b, DPt{a.x, b.y}};
        SelectPen(s.color, s.type, s.width);
        DrawPath(frame, true, false);
        return;
    }
    int px = (int)pxd, py = (int)pyd;
    // the visible part of the device rectangle and the source pixels it shows
    double l = std::max(a.x, (double)m_clip.left), r = std::min(b.x, (double)m_clip.right);
    double t = std::max(a.y, (double)m_clip.top), bt = std::min(b.y, (double)m_clip.bottom);
    if (l >= r || t >= bt) return;
    double sx0 = (l - a.x) / w * px, sx1 = (r - a.x) / w * px;
    double sy0 = (t - a.y) / h * py, sy1 = (bt - a.y) / h * py;
    // The range is widened to whole source pixels, so the scaling stays the same whichever part is
    // visible. With 10 pixels over 100 device pixels and 25 to 60 visible, the source range 2.5 to
    // 6 becomes 2 to 6, drawn from 20 to 60.
    int isx0 = std::max(0, (int)std::floor(sx0)), isx1 = std::min(px, (int)std::ceil(sx1));
    int isy0 = std::max(0, (int)std::floor(sy0)), isy1 = std::min(py, (int)std::ceil(sy1));
    if (isx0 >= isx1 || isy0 >= isy1) return;
    // device rectangle of those whole source pixels
    double dl = a.x + isx0 * w / px, dr = a.x + isx1 * w / px;
    double dt = a.y + isy0 * h / py, db = a.y + isy1 * h / py;
    if (w / px > 32.0 || h / py > 32.0) {
        // pixels larger than 32 device pixels: each visible one is filled on
        // its own, cut to the clip rectangle
        const BYTE* bits = (const BYTE*)s.text.data();
        for (int iy = isy0; iy < isy1; ++iy)
            for (int ix = isx0; ix < isx1; ++ix) {
                // The index is widened to size_t before multiplying, as rows times columns can
                // exceed an int.
                const BYTE* q = bits + ((size_t)iy * px + ix) * 4;
                // A cell's right edge uses the same formula as the left edge of the next one, so
                // neighbours meet without gaps or overlaps.
                RECT cell = {ToDev(std::max(a.x + ix * w / px, l)), ToDev(std::max(a.y + iy * h / py, t)),
                             ToDev(std::min(a.x + (ix + 1) * w / px, r)), ToDev(std::min(a.y + (iy + 1) * h / py, bt))};
                // The bytes are in the order of a 32-bit DIB: blue, green, red, unused.
                HBRUSH br = CreateSolidBrush(RGB(q[2], q[1], q[0]));
                FillRect(m_hdc, &cell, br);
                DeleteObject(br);
            }
        return;
    }
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = px;
    bi.bmiHeader.biHeight = -py;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    // rows from the top: with a top-down DIB the source y counts from the top
    StretchDIBits(m_hdc, ToDev(dl), ToDev(dt), ToDev(dr) - ToDev(dl), ToDev(db) - ToDev(dt), isx0, isy0, isx1 - isx0,
                  isy1 - isy0, s.text.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
}

void Painter::Draw(const Shape& s)
{
    const B_FigGeom& g = *s.geom;
    // One coordinate that is NaN or infinite drops the whole shape before it reaches the
    // conversion to integers.
    for (double v : g)
        if (!std::isfinite(v)) return;
    // The point buffer belongs to the painter and is reused from shape to shape, which saves an
    // allocation for each.
    std::vector<DPt>& pts = m_dpts;
    pts.clear();
    switch (s.kind) {
    case B_FIGKIND_LINE:
    case B_FIGKIND_POLYLINE:
    case B_FIGKIND_POLYGON: {
        // Coordinates come in x, y pairs, and an odd one left at the end is ignored.
        size_t n = g.size() / 2;
        if (n < 1) return;
        pts.reserve(n + 1);
        for (size_t i = 0; i < n; ++i) pts.push_back(Dev(g[2 * i], g[2 * i + 1]));
        bool closed = s.kind == B_FIGKIND_POLYGON;
        if (s.filled) {
            FillPath(pts, s.color);
        } else {
            SelectPen(s.color, s.type, s.width);
            DrawPath(pts, closed, false);
        }
        break;
    }
    case B_FIGKIND_CIRCLE:
    case B_FIGKIND_ARC: {
        if (g.size() < 3 || !(g[2] > 0)) return;
        double a0 = 0, sweep = 2 * kPi;
        if (s.kind == B_FIGKIND_ARC) {
            if (g.size() != 5) return;
            // counter-clockwise from start to end, less than one turn
            a0 = std::fmod(g[3], 2 * kPi);
            sweep = std::fmod(g[4] - g[3], 2 * kPi);
            if (!std::isfinite(a0) || !std::isfinite(sweep)) return;
            // An arc from 350 to 10 degrees gives -340, which becomes 20. Equal start and end
            // angles give 0, which becomes a full circle.
            if (sweep <= 0) sweep += 2 * kPi;
        }
        Flatten(g[0], g[1], g[2], a0, sweep, pts);
        // An arc is drawn as an outline even when it is marked as filled.
        if (s.filled && s.kind == B_FIGKIND_CIRCLE) {
            FillPath(pts, s.color);
        } else {
            SelectPen(s.color, s.type, s.width);
            DrawPath(pts, false, false);
        }
        break;
    }
    case B_FIGKIND_TEXT:
        DrawText(s);
        break;
    case B_FIGKIND_RASTER:
        DrawRaster(s);
        break;
    default:
        break;
    }
}

// The real extent of a shape; FALSE when it has none that can be drawn.
BOOL Extent(WORD kind, const B_FigGeom& g, size_t nText, tagRAREA* out)
{
    auto span = [&](size_t from) {
        double l = g[from], r = l, b = g[from + 1], t = b;
        for (size_t i = from; i + 1 < g.size(); i += 2) {
            l = std::min(l, g[i]);
            r = std::max(r, g[i]);
            b = std::min(b, g[i + 1]);
            t = std::max(t, g[i + 1]);
        }
        *out = tagRAREA{l, b, r, t};
    };
    switch (kind) {
    case B_FIGKIND_LINE: case B_FIGKIND_POLYLINE: case B_FIGKIND_POLYGON:
        if (g.size() < 2) return FALSE;
        span(0);
        return TRUE;
    case B_FIGKIND_CIRCLE: case B_FIGKIND_ARC:
        if (g.size() < 3) return FALSE;
        *out = tagRAREA{g[0] - g[2], g[1] - g[2], g[0] + g[2], g[1] + g[2]};
        return TRUE;
    case B_FIGKIND_TEXT: {
        if (g.size() != 4) return FALSE;
        // at most one character height per byte along the text, one height
        // across it
        double len = (double)nText * g[2], h = g[2];
        double c = std::cos(g[3]), s = std::sin(g[3]);
        // The four corners of the text's rectangle turned about its base point. Three bytes of
        // height 10 at 90 degrees reach from -10 to 0 in x and from 0 to 30 in y.
        double xs[4] = {0, len * c, -h * s, len * c - h * s}, ys[4] = {0, len * s, h * c, len * s + h * c};
        *out = tagRAREA{g[0] + *std::min_element(xs, xs + 4), g[1] + *std::min_element(ys, ys + 4),
                        g[0] + *std::max_element(xs, xs + 4), g[1] + *std::max_element(ys, ys + 4)};
        return TRUE;
    }
    case B_FIGKIND_RASTER:
        if (g.size() != 6) return FALSE;
        *out = tagRAREA{std::min(g[0], g[0] + g[2]), std::min(g[1], g[1] + g[3]), std::max(g[0], g[0] + g[2]),
                        std::max(g[1], g[1] + g[3])};
        return TRUE;
    default:
        return FALSE;
    }
}

void Unite(tagRAREA& a, const tagRAREA& b, bool& any)
{
    // The first box is copied because the target holds nothing meaningful until then.
    if (!any) {
        a = b;
        any = true;
        return;
    }
    a.left = std::min(a.left, b.left);
    a.bottom = std::min(a.bottom, b.bottom);
    a.right = std::max(a.right, b.right);
    a.top = std::max(a.top, b.top);
}

// The extent of a node with its descendants.
void NodeExtent(const B_FigNode* n, tagRAREA& a, bool& any, int depth)
{
    tagRAREA e;
    if (Extent(n->Kind(), n->geom, n->text.size(), &e)) Unite(a, e, any);
    // The depth limit bounds the recursion on very deep trees; descendants further down do not add
    // to the extent.
    if (depth > 64) return;
    for (const B_FigNode* c = n->child; c; c = c->next) NodeExtent(c, a, any, depth + 1);
}

BOOL LayerShown(BGB_CZum* zum, WORD layer)
{
    // A number that is not a layer key cannot be switched off, so such figures are shown.
    if (!bgbIsLayerKey(layer)) return TRUE;
    return (zum->GetLayerSts(layer) & BGB_LAYER_SHOW) != 0;
}

// The walk of one pass over a sheet's figures.
class Walker {
public:
    Walker(Painter& p, BDP_PlayStat& stat, BOOL bSheetColor, BBATR_Color sheetColor, COLORREF back)
        : m_p(p), m_stat(stat), m_bSheetColor(bSheetColor), m_sheetColor(sheetColor), m_back(back)
    {
    }

    // The entry for each top figure. Deleted figures and hidden layers are left out here, then a
    // kind with a handler goes through its display data and the others are drawn directly.
    void Top(B_FigNode* n)
    {
        if (!n->alive || !LayerShown(m_p.Zum(), n->attr.layer)) return;
        WORD k = n->Kind();
        if (bobjGetFigHandler(k)) {
            ByHandler(n);
            return;
        }
        Node(n, 0);
    }

private:
    COLORREF Color(BBATR_Color c) const
    {
        // The sheet's colour, when on, replaces that of each figure. A result equal to the
        // background is swapped for its complement, so a white figure on a white background is
        // drawn black.
        COLORREF rgb = B_CIfColor::WordRGB(m_bSheetColor ? m_sheetColor : c);
        return rgb == m_back ? Complement(m_back) : rgb;
    }

    bool Visible(WORD kind, const B_FigGeom& g, size_t nText)
    {
        tagRAREA e;
        if (!Extent(kind, g, nText, &e) || !m_p.InView(e)) {
            ++m_stat.skipped;
            return false;
        }
        return true;
    }

    void Shape(WORD kind, const B_FigGeom& g, std::string_view text, const std::string* font,
               const BBATR_StdAttr& a, int style, int width, BOOL filled)
    {
        if (!Visible(kind, g, text.size())) return;
        // A style or width of 0 or more overrides the figure's attribute; a negative one leaves it
        // in force.
        Painter::Shape s{kind, &g, text, font, Color(a.color), style >= 0 ? style : a.lineType,
                         width >= 0 ? width : a.lineWidth, filled};
        m_p.Draw(s);
        // Counts the shapes handed to the painter, which may still leave one out, for example a
        // text too small to read.
        ++m_stat.drawn;
    }

    // A node drawn as it stands (base kinds, forms, groups).
    void Node(B_FigNode* n, int depth)
    {
        WORD k = n->Kind();
        if (bhdlIsForm(n)) {
            // A hidden form, or one on a hidden layer, takes its children with it.
            if (!bhdlIsShown(n) || !LayerShown(m_p.Zum(), n->attr.layer & BHDL_AW_LAYER)) return;
            if (k == B_FIGKIND_TEXT) {
                // Both strings need names because the shape refers to them without copying until
                // it is drawn.
                std::string t = bhdlTextString(n), f = bhdlTextFont(n);
                Shape(k, n->geom, t, &f, n->attr, -1, -1, FALSE);
            } else {
                BOOL filled = ((bhdlAttrWord(n) & BHDL_AW_PAINT) >> 16) == 1;
                Shape(k, n->geom, n->text, nullptr, n->attr, -1, -1, filled);
            }
        } else if (IsDrawableKind(k)) {
            Shape(k, n->geom, n->text, nullptr, n->attr, -1, -1, FALSE);
        }
        if (!n->child || depth > 64) return;
        for (B_FigNode* c = n->child; c; c = c->next) {
            // Forms are not tested here, since their layer word also holds flags. Node masks those
            // off and makes the test itself.
            if (!bhdlIsForm(c) && !LayerShown(m_p.Zum(), c->attr.layer)) continue;
            if (!bhdlIsForm(c) && bobjGetFigHandler(c->Kind()))
                ByHandler(c);
            else
                Node(c, depth + 1);
        }
    }

    // A figure of a kind with a handler: its display data.
    void ByHandler(B_FigNode* n)
    {
        tagRAREA e;
        bool any = false;
        // The extent of the whole tree is tested before the handler is asked, so a figure out of
        // view costs no display data. It counts as one skipped figure however many parts it has.
        NodeExtent(n, e, any, 0);
        if (!any || !m_p.InView(e)) {
            ++m_stat.skipped;
            return;
        }
        BDP_CMakeDspDat data;
        data.SetZum(m_p.Zum());
        if (bobjSend(n, B_MSG_DSPDATA, &data) == B_OBJ_FAIL) {
            // A handler may have added items before it failed. They are removed so that the
            // default data does not draw the same parts twice.
            data.Clear();
            bdspDefDspData(n, &data);
        }
        for (const BDP_CMakeDspDat::Item& it : data.Items()) {
            // Items are tested one by one because parts of a figure can lie on other layers than
            // the figure itself.
            if (!LayerShown(m_p.Zum(), it.attr.layer)) continue;
            Shape(it.kind, it.geom, it.text, &it.font, it.attr, it.style, it.width, it.filled);
        }
    }

    Painter& m_p;
    BDP_PlayStat& m_stat;
    BOOL m_bSheetColor;
    BBATR_Color m_sheetColor;
    COLORREF m_back;
};

} // namespace

// ---------------------------------------------------------------------------
// Temporary display figures

BDP_CTempInf::BDP_CTempInf() : m_color(0), m_style(0), m_bColor(FALSE), m_bStyle(FALSE), m_width(0), m_priority(0) {}

// The colour is written just when it is locked, so a caller's default survives otherwise. A null
// pointer is allowed for asking about the lock alone. GetLockStyle works the same way.
BOOL BDP_CTempInf::GetLockColor(BBATR_Color* out) const
{
    if (m_bColor && out) *out = m_color;
    return m_bColor;
}

BOOL BDP_CTempInf::GetLockStyle(BBATR_LineType* out) const
{
    if (m_bStyle && out) *out = m_style;
    return m_bStyle;
}

namespace {

// The live sets, in the order they were made.
std::vector<BDP_TempSet*>& TempSets()
{
    static std::vector<BDP_TempSet*> s_sets;
    return s_sets;
}

} // namespace

// Copies the forms, so the caller's stay its own, and returns the set's address as the handle.
// Null entries are skipped, and if nothing is left no set is registered and the result is null.
void* bdspTempCreate(WORD zid, const BDP_CTempInf& inf, const std::vector<B_FigNode*>& forms)
{
    BDP_TempSet* set = new BDP_TempSet{zid, inf, {}};
    for (const B_FigNode* f : forms)
        if (f) set->forms.push_back(bhdlCopyNode(f));
    if (set->forms.empty()) {
        delete set;
        return nullptr;
    }
    TempSets().push_back(set);
    return set;
}

BOOL bdspTempDelete(void* handle)
{
    std::vector<BDP_TempSet*>& sets = TempSets();
    // The handle is compared with the list before it is used as a pointer, so an unknown one, or
    // one no longer in the list, gives FALSE without being read.
    auto it = std::find(sets.begin(), sets.end(), static_cast<BDP_TempSet*>(handle));
    if (!handle || it == sets.end()) return FALSE;
    bhdlFreeForms((*it)->forms);
    delete *it;
    sets.erase(it);
    return TRUE;
}

const BDP_TempSet* bdspTempFind(void* handle)
{
    const std::vector<BDP_TempSet*>& sets = TempSets();
    auto it = std::find(sets.begin(), sets.end(), static_cast<BDP_TempSet*>(handle));
    return handle && it != sets.end() ? *it : nullptr;
}

std::vector<const BDP_TempSet*> bdspTempSets(WORD zid)
{
    std::vector<const BDP_TempSet*> out;
    for (const BDP_TempSet* s : TempSets())
        if (s->zid == zid) out.push_back(s);
    // Lower priorities come first and so are drawn beneath higher ones. The sort is stable, which
    // keeps sets of equal priority in the order they were made.
    std::stable_sort(out.begin(), out.end(), [](const BDP_TempSet* a, const BDP_TempSet* b) {
        return a->inf.GetPriority() < b->inf.GetPriority();
    });
    return out;
}

int bdspTempCount(WORD zid) { return (int)bdspTempSets(zid).size(); }

namespace {

// The temporary figures of a drawing over what a pass drew.
void DrawTempSets(Painter& p, WORD zid, COLORREF back)
{
    for (const BDP_TempSet* set : bdspTempSets(zid)) {
        BBATR_Color lockColor = 0;
        BBATR_LineType lockStyle = 0;
        const BOOL bColor = set->inf.GetLockColor(&lockColor), bStyle = set->inf.GetLockStyle(&lockStyle);
        for (const B_FigNode* f : set->forms) {
            const BBATR_StdAttr& a = f->attr;
            COLORREF rgb = B_CIfColor::WordRGB(bColor ? lockColor : a.color);
            if (rgb == back) rgb = Complement(back);
            Painter::Shape shape{f->Kind(), &f->geom, f->text, nullptr, rgb,
                                 bStyle ? (int)lockStyle : (int)a.lineType, set->inf.GetLineWidth(), FALSE};
            p.Draw(shape);
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Device contexts

BDP_CBaseDC::BDP_CBaseDC(BGB_CZum* zum, HDC hdc) : m_pZum(zum), m_hdc(hdc), m_back(B_CIfColor::Back()) {}

BDP_CBaseDC::~BDP_CBaseDC() = default;

// Stores the mapping without checking it. Play refuses to draw while a zoom is zero, negative or
// not finite.
void BDP_CBaseDC::SetMapping(double ox, double oy, double zx, double zy, int devX, int devY)
{
    m_ox = ox;
    m_oy = oy;
    m_zx = zx;
    m_zy = zy;
    m_devX = devX;
    m_devY = devY;
}

void BDP_CBaseDC::SetClip(const RECT& rc)
{
    m_clip = rc;
    m_bClip = TRUE;
}

// Draws in the order background, figures, temporary figures, each part being optional. FALSE means
// that the pass could not start or was stopped. The counts are cleared first, so they describe
// this call even when it fails.
BOOL BDP_CBaseDC::Play(int bBack, int bFigures, int bTemp)
{
    m_stat = BDP_PlayStat();
    if (!m_pZum || !m_hdc) return FALSE;
    if (!(m_zx > 0) || !(m_zy > 0) || !std::isfinite(m_zx) || !std::isfinite(m_zy)) return FALSE;
    RECT clip = m_clip;
    // Without a rectangle from SetClip, the device context's own clip box is used.
    if (!m_bClip && GetClipBox(m_hdc, &clip) == ERROR) return FALSE;
    // An empty clip area is a success with nothing to draw.
    if (clip.left >= clip.right || clip.top >= clip.bottom) return TRUE;
    Painter p(m_pZum, m_hdc, m_ox, m_oy, m_zx, m_zy, m_devX, m_devY, clip, m_back);
    if (bBack) p.FillBack();
    // A sheet that was set explicitly comes before the drawing's current one.
    BGB_CSheet* sheet = bFigures ? (m_pSheet ? m_pSheet : m_pZum->GetCurrentSheet()) : nullptr;
    if (sheet) {
        const DWORD* sc = sheet->IsEnableColor(true) ? sheet->GetColor(true) : nullptr;
        Walker w(p, m_stat, sc != nullptr, sc ? sc[0] : 0, m_back);
        DWORD count = 0;
        for (B_FigNode* n = (B_FigNode*)sheet->GetFirstTop(); n; n = n->next) {
            // The stop function is asked at every 2048th figure, before that figure is drawn, to
            // keep the calls cheap. On a stop the temporary figures are left out too, and the
            // painter's destructor still restores the device context.
            if ((++count & 2047) == 0 && m_pfnStop && m_pfnStop(m_pStopUser)) {
                m_stat.stopped = TRUE;
                return FALSE;
            }
            w.Top(n);
        }
    }
    if (bTemp) DrawTempSets(p, m_pZum->GetId(), m_back);
    return TRUE;
}

BDP_CDC::BDP_CDC(BGB_CZum* zum, const tagRAREA& area, const RECT& rc, HDC hdc) : BDP_CBaseDC(zum, hdc)
{
    SetClip(rc);
    if (!zum) return;
    const BGB_CoordRec& rec = zum->GetCoordRec();
    double w = (area.right - area.left) * rec.k, h = (area.top - area.bottom) * rec.k;
    int cw = rc.right - rc.left, ch = rc.bottom - rc.top;
    if (!(w > 0) || !(h > 0) || cw <= 0 || ch <= 0) {
        // Zero zooms mark the mapping as unusable, so a later Play returns FALSE instead of
        // dividing by an empty area.
        SetMapping(0, 0, 0, 0);
        return;
    }
    // The top left of the area goes to the top left of the rectangle, and each axis gets its own
    // zoom, so the area fills the rectangle even when the proportions differ. An area 200 units
    // wide with k = 100 on 400 pixels gives 20000 / 400 = 50 integer units per pixel.
    SetMapping(area.left * rec.k, area.top * rec.k, w / cw, h / ch, rc.left, rc.top);
}

// Grows the area by the extent of the node and its descendants. When there is no extent the area
// is left as it was and the result is FALSE.
BOOL bfigDietArea(const B_FigNode* node, tagRAREA* area)
{
    if (!node || !area) return FALSE;
    tagRAREA e{};
    bool any = false;
    NodeExtent(node, e, any, 0);
    if (!any) return FALSE;
    // An area with its sides in reverse order counts as empty and is replaced, so a caller can
    // start with one and add nodes in turn.
    if (area->left > area->right || area->bottom > area->top) {
        *area = e;
        return TRUE;
    }
    // Set to true so that Unite merges with the existing area instead of overwriting it.
    bool dummy = true;
    Unite(*area, e, dummy);
    return TRUE;
}
