// The display table of the attribute lists (see BGB_CAttrSet.h).
#include "NXBCOMMN/BGB_CAttrSet.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "BRENORST/ltrace.h"

// Fills three lists of attribute values at construction and hands out copies. Each list begins
// with its by-layer value, followed by the numbered ones: colors 1 to 16, line types 0 to 7, line
// widths 0 to 9. The getters ignore their two integers and replace the content of the caller's
// vector; a null pointer is skipped.
BBATR_CDispAttrTable::BBATR_CDispAttrTable()
{
    m_colors.push_back(BBATR_COLOR_BYLAYER);
    for (BBATR_Color c = 1; c <= 16; ++c) m_colors.push_back(c);
    m_types.push_back(BBATR_LINETYPE_BYLAYER);
    for (BBATR_LineType t = 0; t <= 7; ++t) m_types.push_back(t);
    m_widths.push_back(BBATR_LINEWIDTH_BYLAYER);
    for (BBATR_LineWidth w = 0; w <= 9; ++w) m_widths.push_back(w);
}

void BBATR_CDispAttrTable::GetIfListColor(int, int, std::vector<BBATR_Color>* pList) const
{
    if (pList) *pList = m_colors;
}

void BBATR_CDispAttrTable::GetIfListLineType(int, int, std::vector<BBATR_LineType>* pList) const
{
    if (pList) *pList = m_types;
}

void BBATR_CDispAttrTable::GetIfListLineWidth(int, int, std::vector<BBATR_LineWidth>* pList) const
{
    if (pList) *pList = m_widths;
}

void bguiChg(void* hDialog) { ltraceCall("bguiChg", "0x%p", hDialog); }
