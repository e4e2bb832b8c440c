// The tracker control of a drawing (see BOL_CTrackerCtrl.h).
#include "NXBOLE/BOL_CTrackerCtrl.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_PerZum.h"

BOL_CTrackerCtrl::BOL_CTrackerCtrl(WORD zid) : m_wZid(zid), m_bExecuteDrop(FALSE) {}

void BOL_CTrackerCtrl::SetNewFig(tagB_FigElem* figure, const BOL_TrackSel* sel)
{
    ltraceCall("BOL_CTrackerCtrl::SetNewFig", "%u,%p,%d", m_wZid, (void*)figure, sel ? 1 : 0);
    if (!figure) return;
    m_newFigs.push_back(figure);
    if (sel) m_newSels.push_back(*sel);
}

void BOL_CTrackerCtrl::ClearNewFigs()
{
    ltraceCall("BOL_CTrackerCtrl::ClearNewFigs", "%u", m_wZid);
    m_newFigs.clear();
    m_newSels.clear();
}

BOL_CTrackerCtrl* boleGetCTrackerCtrl(WORD zid) { return bgbPerZum<BOL_CTrackerCtrl>(zid); }
