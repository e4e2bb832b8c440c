// Conversion table for Velk drawings.
//
// The table keeps five attribute maps (two layer maps, colours, line types,
// line widths), the special layers, a list of layer numbers with their
// names and the table block of the converter. The program compiles and
// exports the members it owns: the virtual table, copy construction and
// assignment, SetSkipLayer, IsSkipLayer and the destructor. Copies are
// deep: every copy owns its maps, so none is freed twice. A new table is
// empty: empty maps and lists, every number 0, the skip-layer flag off.
//
// Only what these members need is declared so far; the conversions
// (ToQuon..., VelkToQuon_..., LoadTable and the rest) belong to the
// converter layer, which extends this class.
#pragma once
#include <windows.h>
#include <list>
#include <utility>
#include <vector>
#include "bapi.h"
#include "afx/afxstr.h"
#include "NXBCOMMN/BBATR_CCnvVelk.h"
#include "NXBCNV/BCN_CVelkTable.h"

class BGB_CZum;

#ifdef VQCONVERTER_BUILD
#  define BCN_CNVVELK_API B_DLLEXPORT
#else
#  define BCN_CNVVELK_API
#endif

class BCN_CCnvVelkLayerMap : public BBATR_CCnvBaseAttrMap<WORD, BBATR_Layer> {};
class BCN_CCnvCVelkColorMap : public BBATR_CCnvBaseAttrMap<BVelk_ColorData, BBATR_Color> {};
class BCN_CCnvCVelkLineTypeMap : public BBATR_CCnvBaseAttrMap<WORD, BBATR_LineType> {};
class BCN_CCnvCVelkLineWidthMap : public BBATR_CCnvBaseAttrMap<WORD, BBATR_LineWidth> {};

// A plain value record of the converter's table block.
struct BCN_CTM {
    DWORD dwValue;
};

// The converter's table block, in the order it keeps it.
struct BCN_CnvVelkTableBlock {
    BCN_CTM tm[5];
    DWORD dw[3];
    CString strText;
    BYTE by[5];
    BCN_CTM tmLast;
    BYTE byLast[2];
};

class BCN_CNVVELK_API BCN_CCnvVelk : public BBATR_CCnvVelk {
public:
    typedef std::pair<WORD, CString> LayerListEntry;

    BCN_CCnvVelk() : m_dwValue(0), m_table(), m_w(), m_dw(), m_bSkipLayer(false) {}
    BCN_CCnvVelk(const BCN_CCnvVelk& src);
    BCN_CCnvVelk& operator=(const BCN_CCnvVelk& src);
    ~BCN_CCnvVelk() override;

    virtual void SetSkipLayer(bool bSkip);
    virtual bool IsSkipLayer();

    // The converter's members. LoadTable takes a current table of the
    // converter (bcnvGetCurrentTable): its layer, colour, line-type and
    // line-width maps and its layer names replace the table's. The
    // conversions answer by the maps, and by the converter's rules for
    // codes the maps do not list (BCN_CVelkTable.h). To read Velk records
    // with this table, hand it to the Velk record node through
    // BCN_CVelkConvOf<BCN_CCnvVelk>.
    BOOL LoadTable(const BCN_CVelkTable* table, int /*flag*/)
    {
        if (!table)
            return FALSE;
        m_layerMap.RemoveAll();
        m_colorMap.RemoveAll();
        m_lineTypeMap.RemoveAll();
        m_lineWidthMap.RemoveAll();
        m_layerList.clear();
        for (const auto& p : table->m_layer)
            m_layerMap.SetAt(p.first, p.second);
        for (const auto& p : table->m_color)
            m_colorMap.SetAt(BVelk_ColorData{p.first}, p.second);
        for (const auto& p : table->m_lineType)
            m_lineTypeMap.SetAt(p.first, p.second);
        for (const auto& p : table->m_lineWidth)
            m_lineWidthMap.SetAt(p.first, p.second);
        for (const auto& p : table->m_layerName)
            m_layerList.push_back(LayerListEntry(p.first, CString(p.second.c_str())));
        return TRUE;
    }
    BBATR_Layer VelkToQuon_Layer(WORD velkLayer) const
    {
        BBATR_Layer v;
        return m_layerMap.Lookup(velkLayer, v) ? v : BCN_CVelkTable::DefaultLayer(velkLayer);
    }
    BBATR_Color VelkToQuon_Color(DWORD velkColorData) const
    {
        BBATR_Color v;
        return m_colorMap.Lookup(BVelk_ColorData{velkColorData}, v) ? v : BCN_CVelkTable::DefaultColor(velkColorData);
    }
    BBATR_Color VelkToQuon_Color(const BVelk_ColorData& data, BGB_CZum* /*zum*/) const { return VelkToQuon_Color(data.dwData); }
    BBATR_Color VelkToQuon_ColorNo(BYTE velkNo, BGB_CZum* /*zum*/ = nullptr) const { return VelkToQuon_Color((DWORD)velkNo); }
    BBATR_LineType VelkToQuon_LineType(WORD velkType) const
    {
        BBATR_LineType v;
        return m_lineTypeMap.Lookup(velkType, v) ? v : velkType;
    }
    BBATR_LineWidth VelkToQuon_LineWidth(WORD velkWidth) const
    {
        BBATR_LineWidth v;
        return m_lineWidthMap.Lookup(velkWidth, v) ? v : velkWidth;
    }

    BCN_CCnvVelkLayerMap m_layerMap;
    BCN_CCnvVelkLayerMap m_layerMap2;
    BCN_CCnvCVelkColorMap m_colorMap;
    BCN_CCnvCVelkLineTypeMap m_lineTypeMap;
    BCN_CCnvCVelkLineWidthMap m_lineWidthMap;
    std::vector<BBATR_VelkSpeciallyLayer> m_speciallyLayers;
    std::list<LayerListEntry> m_layerList;
    DWORD m_dwValue;
    BCN_CnvVelkTableBlock m_table;
    WORD m_w[2];
    DWORD m_dw[2];
    bool m_bSkipLayer;
};
