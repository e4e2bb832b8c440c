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
#pragma once
#include <windows.h>
#include <map>
#include <string>
#include "bapi.h"
#include "NXBCOMMN/BBATR_Attr.h"

#define BCN_VELK_RGB 0x80000000u

class NXBCNV_API BCN_CVelkTable {
public:
    BCN_CVelkTable() {}
    void BuildDefault();
    void Clear();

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
