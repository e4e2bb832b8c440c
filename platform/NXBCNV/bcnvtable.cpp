// The converter's Velk attribute table and the current tables.
#include "NXBCNV/BCN_CVelkTable.h"
#include "NXBCNV/bcnv.h"
#include "NXBCOMMN/BGB_CZumLayer.h"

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
BCN_CVelkTable& BuiltIn()
{
    static BCN_CVelkTable t = [] {
        BCN_CVelkTable x;
        x.BuildDefault();
        return x;
    }();
    return t;
}
}  // namespace

BCN_CVelkTable* bcnvGetCurrentTable(int kind)
{
    if (kind != BCNV_IMPORT_VELK) return nullptr;
    return g_set ? g_set : &BuiltIn();
}

void bcnvSetCurrentTable(int kind, BCN_CVelkTable* table)
{
    if (kind == BCNV_IMPORT_VELK) g_set = table;
}

DWORD bcnvGetCurrentCheckData() { return 0; }
