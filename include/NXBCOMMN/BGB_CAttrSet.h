// The pen settings and attribute lists of the system object's user
// settings (BGB_CSys_UserSet): the current pen's colour, line type and
// width, the user's line patterns, the history of layer patterns, and the
// display table of the attribute lists (BGB_CSys::BaseAttrAdminister).
//
// Attribute words: a colour is a BBATR_Color (BBATR_COLOR_BYLAYER: the
// layer's colour), a line type a BBATR_LineType number and a width a
// BBATR_LineWidth number (BBATR_LINETYPE_BYLAYER, BBATR_LINEWIDTH_BYLAYER:
// the layer's). They are kept for the session.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "bapi.h"
#include "NXBCOMMN/BBATR_Attr.h"

#define BBATR_COLOR_BYLAYER 0x02000000UL
#define BBATR_LINETYPE_BYLAYER ((BBATR_LineType)0xFFFE)
#define BBATR_LINEWIDTH_BYLAYER ((BBATR_LineWidth)0xFFFE)

// A line pattern of the user: a name and the attributes it sets, the
// layer among them.
class NXBCOMMN_API BGB_CAttrPattern {
public:
    BGB_CAttrPattern() = default;
    BGB_CAttrPattern(const char* pszName, WORD wLayer) : m_strName(pszName ? pszName : ""), m_wLayer(wLayer) {}
    const char* GetName() const { return m_strName.c_str(); }
    WORD GetLayer() const { return m_wLayer; }

    std::string m_strName;
    WORD m_wLayer = 0;
    BBATR_Color m_color = BBATR_COLOR_BYLAYER;
    BBATR_LineType m_type = BBATR_LINETYPE_BYLAYER;
    BBATR_LineWidth m_width = BBATR_LINEWIDTH_BYLAYER;
};

// A stored layer pattern: a name and the layer statuses it applies.
class NXBCOMMN_API BGB_CLayerPattern {
public:
    BGB_CLayerPattern() = default;
    explicit BGB_CLayerPattern(const char* pszName) : m_strName(pszName ? pszName : "") {}
    const char* GetPatternName() const { return m_strName.c_str(); }

    std::string m_strName;
    std::vector<std::pair<WORD, BYTE>> m_states;
};

// The history of layer patterns applied, newest first.
class NXBCOMMN_API BGB_CLayerPatternList {
public:
    int GetHistCount() const { return (int)m_hist.size(); }
    // Entry i; null past the end.
    const BGB_CLayerPattern* GetHist(int i) const
    {
        return i >= 0 && i < GetHistCount() ? &m_hist[(size_t)i] : nullptr;
    }
    std::vector<BGB_CLayerPattern> m_hist;
};

// The attributes the lists offer, in their order.
class NXBCOMMN_API BBATR_CDispAttrTable {
public:
    BBATR_CDispAttrTable();
    // The table's colours, line types or widths (the first two arguments
    // are the table's page and kind; this table has one of each).
    void GetIfListColor(int nPage, int nKind, std::vector<BBATR_Color>* pList) const;
    void GetIfListLineType(int nPage, int nKind, std::vector<BBATR_LineType>* pList) const;
    void GetIfListLineWidth(int nPage, int nKind, std::vector<BBATR_LineWidth>* pList) const;

    // By layer first, then colours 1 to 16, line types 0 to 7, widths 0 to 9.
    std::vector<BBATR_Color> m_colors;
    std::vector<BBATR_LineType> m_types;
    std::vector<BBATR_LineWidth> m_widths;
};

class NXBCOMMN_API BBATR_CBaseAttrAdminister {
public:
    BBATR_CDispAttrTable* DispAttrTable() { return &m_table; }

private:
    BBATR_CDispAttrTable m_table;
};

// The pen and the patterns (members of BGB_CSys_UserSet).
struct BGB_CPenSet {
    BBATR_Color color = BBATR_COLOR_BYLAYER;
    BBATR_LineType type = BBATR_LINETYPE_BYLAYER;
    BBATR_LineWidth width = BBATR_LINEWIDTH_BYLAYER;
    std::vector<BGB_CAttrPattern> linePatterns;
    BGB_CLayerPatternList layerPatterns;
};
