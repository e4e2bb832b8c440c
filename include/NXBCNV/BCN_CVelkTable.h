// The converter's table from Velk attribute codes to Quon values.
//
// Five maps: Velk layer numbers to Quon layer keys, Velk colour data to
// Quon colours, Velk line types and line widths to Quon numbers, and the
// names of Velk layers. Velk colour data is a colour number (0..255) or,
// with bit 31 set, an RGB value in its low 24 bits. A code that the table
// does not list converts by the rule of its kind:
//   layer n (0..255)   -> layer n, sub-number 0 (other numbers -> layer 0)
//   colour number n    -> colour n
//   RGB colour data    -> the same RGB as a Quon RGB colour
//   line type t        -> line type t
//   line width w       -> line width w
// The built-in table (BuildDefault) maps the 16 Velk colour numbers, the 8
// Velk line types and the 8 Velk line widths to their Quon numbers.
//
// The same class holds the table of the DXF import (BuildDxfDefault,
// bcnvGetCurrentTable(BCNV_IMPORT_DXF)), with the DXF's codes in its maps:
//   layer       the DXF layer's number in the import's order (bcnvdxf.h);
//               the built-in table gives number i layer i % 256, sub-number
//               i / 256 (2048 layers)
//   colour      an ACI (1..255), or a true colour as BCN_VELK_RGB | RGB;
//               the built-in table gives ACI 1..9 the display's colour
//               numbers (red 1, yellow 3, green 2, cyan 5, blue 4, magenta
//               6, white 7, grey 8, light grey 15) and ACI 10..255 their
//               RGB (AciRGB); true colours follow the RGB rule
//   line type   the class of the DXF line type, numbered as the Quon line
//               types (0 solid, 1 dotted, 2 dashed, 3 dash-dot, 4
//               dash-dot-dot); the built-in table keeps them
//   line width  the lineweight in 1/100 mm (0xFFFD the default lineweight);
//               the built-in table gives the nearest width number (the
//               thicker of two), the default a normal line (0)
#pragma once
#include <windows.h>
#include <map>
#include <string>
#include "bapi.h"
#include "NXBCOMMN/BBATR_Attr.h"

#define BCN_VELK_RGB 0x80000000u

// What the Velk record node asks of a conversion table.
class BCN_IVelkConv {
public:
    virtual ~BCN_IVelkConv() {}
    virtual BBATR_Layer ConvLayer(WORD velkLayer) const = 0;
    virtual BBATR_Color ConvColor(DWORD velkColorData) const = 0;
    virtual BBATR_LineType ConvLineType(WORD velkType) const = 0;
    virtual BBATR_LineWidth ConvLineWidth(WORD velkWidth) const = 0;
};

// The conversions of any table class that has the VelkToQuon_ members
// (the conversion table BCN_CCnvVelk, for one) as a BCN_IVelkConv.
template <class T>
class BCN_CVelkConvOf : public BCN_IVelkConv {
public:
    explicit BCN_CVelkConvOf(const T* t) : m_t(t) {}
    BBATR_Layer ConvLayer(WORD v) const override { return m_t->VelkToQuon_Layer(v); }
    BBATR_Color ConvColor(DWORD v) const override { return m_t->VelkToQuon_Color(v); }
    BBATR_LineType ConvLineType(WORD v) const override { return m_t->VelkToQuon_LineType(v); }
    BBATR_LineWidth ConvLineWidth(WORD v) const override { return m_t->VelkToQuon_LineWidth(v); }
private:
    const T* m_t;
};

class NXBCNV_API BCN_CVelkTable : public BCN_IVelkConv {
public:
    BCN_CVelkTable() {}
    void BuildDefault();
    void BuildDxfDefault();
    void Clear();
    // The RGB of an AutoCAD colour index (1..255): 1..9 the basic colours,
    // 10..249 24 hues by 15 degrees in five values (255, 165, 127, 76, 38),
    // the even index of each pair at full, the odd one at half saturation,
    // 250..255 six greys.
    static COLORREF AciRGB(int aci);

    // The rules for codes that a table does not list.
    static BBATR_Layer DefaultLayer(WORD velkLayer);
    static BBATR_Color DefaultColor(DWORD velkColorData);

    BBATR_Layer ConvLayer(WORD v) const override { return VelkToQuon_Layer(v); }
    BBATR_Color ConvColor(DWORD v) const override { return VelkToQuon_Color(v); }
    BBATR_LineType ConvLineType(WORD v) const override { return VelkToQuon_LineType(v); }
    BBATR_LineWidth ConvLineWidth(WORD v) const override { return VelkToQuon_LineWidth(v); }

    BBATR_Layer VelkToQuon_Layer(WORD velkLayer) const;
    BBATR_Color VelkToQuon_ColorNo(BYTE velkNo) const;
    BBATR_Color VelkToQuon_Color(DWORD velkColorData) const;
    BBATR_LineType VelkToQuon_LineType(WORD velkType) const;
    BBATR_LineWidth VelkToQuon_LineWidth(WORD velkWidth) const;

    std::map<WORD, BBATR_Layer> m_layer;
    std::map<DWORD, BBATR_Color> m_color;
    std::map<WORD, BBATR_LineType> m_lineType;
    std::map<WORD, BBATR_LineWidth> m_lineWidth;
    std::map<WORD, std::string> m_layerName;
};
