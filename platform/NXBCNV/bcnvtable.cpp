// The converter's Velk attribute table and the current tables.
#include "NXBCNV/BCN_CVelkTable.h"
#include "NXBCNV/bcnv.h"
#include "NXBCOMMN/BGB_CZumLayer.h"
#include "NXBCNV/bcnvdxf.h"
#include <cmath>

void BCN_CVelkTable::Clear()
{
    m_layer.clear();
    m_color.clear();
    m_lineType.clear();
    m_lineWidth.clear();
    m_layerName.clear();
}

void BCN_CVelkTable::BuildDefault()
{
    Clear();
    // Velk colour numbers 1..16 and the Quon colour numbers of the same colours.
    static const BYTE colors[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    static const BYTE quon[16] = {7, 1, 3, 2, 5, 4, 6, 8, 15, 9, 11, 10, 13, 12, 14, 16};
    for (int i = 0; i < 16; ++i) m_color[colors[i]] = quon[i];
    // Velk line types 0..7: solid, dashed, dotted, dash-dot, dash-dot-dot,
    // long dash, fine dash, chain.
    static const WORD types[8] = {0, 2, 1, 3, 4, 6, 5, 7};
    for (WORD t = 0; t < 8; ++t) m_lineType[t] = types[t];
    // Velk line widths 1..8 (0.13 .. 1.4 mm) and the Quon width numbers.
    static const WORD widths[8] = {1, 2, 4, 5, 7, 8, 10, 12};
    for (WORD w = 0; w < 8; ++w) m_lineWidth[(WORD)(w + 1)] = widths[w];
}

COLORREF BCN_CVelkTable::AciRGB(int aci)
{
    static const BYTE basic[10][3] = {{0, 0, 0},     {255, 0, 0},   {255, 255, 0}, {0, 255, 0},   {0, 255, 255},
                                      {0, 0, 255},   {255, 0, 255}, {255, 255, 255}, {128, 128, 128}, {192, 192, 192}};
    if (aci >= 1 && aci <= 9) return RGB(basic[aci][0], basic[aci][1], basic[aci][2]);
    if (aci >= 250 && aci <= 255) {
        static const BYTE grey[6] = {51, 91, 132, 173, 214, 255};
        BYTE v = grey[aci - 250];
        return RGB(v, v, v);
    }
    if (aci < 10 || aci > 249) return RGB(0, 0, 0);
    // 24 hues of 15 degrees; five values, each at full and at half saturation
    static const double value[5] = {255, 165, 127, 76, 38};
    int hue = (aci - 10) / 10, k = aci % 10;
    double v = value[k / 2];
    double f = (hue % 4) / 4.0;
    double c[3];
    switch (hue / 4) {
    case 0: c[0] = 1, c[1] = f, c[2] = 0; break;
    case 1: c[0] = 1 - f, c[1] = 1, c[2] = 0; break;
    case 2: c[0] = 0, c[1] = 1, c[2] = f; break;
    case 3: c[0] = 0, c[1] = 1 - f, c[2] = 1; break;
    case 4: c[0] = f, c[1] = 0, c[2] = 1; break;
    default: c[0] = 1, c[1] = 0, c[2] = 1 - f; break;
    }
    BYTE out[3];
    for (int i = 0; i < 3; ++i) {
        double x = k % 2 ? v * (0.5 + c[i] / 2) : v * c[i];
        out[i] = (BYTE)std::lround(x);
    }
    return RGB(out[0], out[1], out[2]);
}

void BCN_CVelkTable::BuildDxfDefault()
{
    Clear();
    // layers in the order the import numbers them: layers 0..255, then the
    // sub-numbers 1..7 of each
    for (int i = 0; i < BGB_LAYER_KEYS; ++i) m_layer[(WORD)i] = bgbLayerKey(i % BGB_LAYER_COUNT, i / BGB_LAYER_COUNT);
    // ACI 1..9: red, yellow, green, cyan, blue, magenta, white, grey, light
    // grey as the display's colour numbers; the others as their RGB
    static const BYTE basic[10] = {0, 1, 3, 2, 5, 4, 6, 7, 8, 15};
    for (int i = 1; i <= 9; ++i) m_color[(DWORD)i] = basic[i];
    for (int i = 10; i <= 255; ++i) {
        COLORREF c = AciRGB(i);
        m_color[(DWORD)i] = BBATR_COLOR_RGB | ((DWORD)GetRValue(c) << 16) | ((DWORD)GetGValue(c) << 8) | GetBValue(c);
    }
    // line-type classes are the Quon line types already
    for (WORD t = 0; t < 8; ++t) m_lineType[t] = t;
    // lineweights in 1/100 mm to the nearest width number; the default
    // lineweight (-3) is a normal line
    static const WORD weights[] = {0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100, 106,
                                   120, 140, 158, 200, 211};
    static const double mm[16] = {0, 0.13, 0.18, 0.2, 0.25, 0.35, 0.4, 0.5, 0.7, 0.8, 1.0, 1.2, 1.4, 1.6, 2.0, 2.8};
    for (WORD w : weights) {
        int best = 0;
        double d = 1e9;
        for (int n = 0; n < 16; ++n) {
            double e = std::fabs(mm[n] - w / 100.0);
            if (e < d - 1e-9 || (std::fabs(e - d) <= 1e-9 && n > best)) {
                d = e;
                best = n;
            }
        }
        m_lineWidth[w] = (BBATR_LineWidth)best;
    }
    m_lineWidth[(WORD)-3] = 0;
}

BBATR_Layer BCN_CVelkTable::DefaultLayer(WORD velkLayer) { return bgbLayerKey(velkLayer <= 255 ? velkLayer : 0, 0); }

BBATR_Color BCN_CVelkTable::DefaultColor(DWORD data)
{
    if (data & BCN_VELK_RGB) return BBATR_COLOR_RGB | (data & 0x00FFFFFF);
    return data & 0xFF;
}

BBATR_Layer BCN_CVelkTable::VelkToQuon_Layer(WORD velkLayer) const
{
    auto it = m_layer.find(velkLayer);
    return it != m_layer.end() ? it->second : DefaultLayer(velkLayer);
}

BBATR_Color BCN_CVelkTable::VelkToQuon_ColorNo(BYTE velkNo) const { return VelkToQuon_Color(velkNo); }

BBATR_Color BCN_CVelkTable::VelkToQuon_Color(DWORD data) const
{
    auto it = m_color.find(data);
    return it != m_color.end() ? it->second : DefaultColor(data);
}

BBATR_LineType BCN_CVelkTable::VelkToQuon_LineType(WORD t) const
{
    auto it = m_lineType.find(t);
    return it != m_lineType.end() ? it->second : t;
}

BBATR_LineWidth BCN_CVelkTable::VelkToQuon_LineWidth(WORD w) const
{
    auto it = m_lineWidth.find(w);
    return it != m_lineWidth.end() ? it->second : w;
}

namespace {
BCN_CVelkTable* g_set = nullptr;
BCN_CVelkTable* g_setDxf = nullptr;
// The built-in table of a kind, made once.
template <void (BCN_CVelkTable::*Build)()>
BCN_CVelkTable& BuiltIn()
{
    static BCN_CVelkTable t = [] {
        BCN_CVelkTable x;
        (x.*Build)();
        return x;
    }();
    return t;
}
}  // namespace

BCN_CVelkTable* bcnvGetCurrentTable(int kind)
{
    if (kind == BCNV_IMPORT_VELK) return g_set ? g_set : &BuiltIn<&BCN_CVelkTable::BuildDefault>();
    if (kind == BCNV_IMPORT_DXF) return g_setDxf ? g_setDxf : &BuiltIn<&BCN_CVelkTable::BuildDxfDefault>();
    return nullptr;
}

void bcnvSetCurrentTable(int kind, BCN_CVelkTable* table)
{
    if (kind == BCNV_IMPORT_VELK) g_set = table;
    if (kind == BCNV_IMPORT_DXF) g_setDxf = table;
}

DWORD bcnvGetCurrentCheckData() { return 0; }
