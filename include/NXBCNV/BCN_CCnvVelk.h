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
