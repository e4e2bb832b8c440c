// The tracker control of a drawing (see BOL_CTrackerCtrl.h).
#include "NXBOLE/BOL_CTrackerCtrl.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_PerZum.h"
#include "NXBCOMMN/BGB_CSel.h"
#include <atomic>

namespace {
// One flag serves the trackers of all drawings, so SetTrackerOption for one view changes what each
// of them reads; being atomic, it can be read on one thread while another sets it.
std::atomic<BOOL> g_bTrackerOption{FALSE};
}

void BOL_CTrackerCtrl::SetUpdateArea(BWD_CWnd*) { ltraceCall("BOL_CTrackerCtrl::SetUpdateArea", "%u", m_wZid); }
void BOL_CTrackerCtrl::Draw(BWD_CWnd*) { ltraceCall("BOL_CTrackerCtrl::Draw", "%u", m_wZid); }

BOOL BOL_CTrackerCtrl::SetCursor(BWD_CWnd*, UINT nHitTest)
{
    ltraceCall("BOL_CTrackerCtrl::SetCursor", "%u,%u", m_wZid, nHitTest);
    return FALSE;
}

BOOL BOL_CTrackerCtrl::IsSelect(const void*) const { return FALSE; }

void BOL_CTrackerCtrl::NotifyDestroyWindow(WORD wid)
{
    ltraceCall("BOL_CTrackerCtrl::NotifyDestroyWindow", "%u,%u", m_wZid, wid);
}

// A null figure is traced and dropped. The selection is optional, so m_newSels may be shorter than
// m_newFigs: the same index in the two lists need not mean the same figure.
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

void BOL_CTrackerCtrl::Activate(tagB_FigElem* figure)
{
    ltraceCall("BOL_CTrackerCtrl::Activate", "%u,%p", m_wZid, (void*)figure);
    m_pActive = figure;
}

// Clears the active figure only when it is the one named, so a late call for a figure already
// replaced by Activate leaves the newer one active.
void BOL_CTrackerCtrl::Deactivate(tagB_FigElem* figure)
{
    ltraceCall("BOL_CTrackerCtrl::Deactivate", "%u,%p", m_wZid, (void*)figure);
    if (m_pActive == figure) m_pActive = nullptr;
}

// Takes the figures selected at this moment but leaves the shown flag alone; ShowPoints comes
// after it and turns the flag on only if the list has entries.
void BOL_CTrackerCtrl::SetPoints()
{
    m_points = BGB_sCSel.GetSelFigures(m_wZid);
    ltraceCall("BOL_CTrackerCtrl::SetPoints", "%u,%d", m_wZid, (int)m_points.size());
}

// Drops only the shown flag: m_points stays, so ShowPoints can bring the same points back without
// a new SetPoints.
void BOL_CTrackerCtrl::DeletePoints()
{
    ltraceCall("BOL_CTrackerCtrl::DeletePoints", "%u", m_wZid);
    m_bPointsShown = FALSE;
}

void BOL_CTrackerCtrl::ShowPoints()
{
    ltraceCall("BOL_CTrackerCtrl::ShowPoints", "%u,%d", m_wZid, (int)m_points.size());
    m_bPointsShown = !m_points.empty();
}

BOOL BOL_CTrackerCtrl::IsTrackerOption() { return g_bTrackerOption; }
void BOL_CTrackerCtrl::SetTrackerOption(BOOL on) { g_bTrackerOption = on; }

BOL_CTrackerCtrl* boleGetCTrackerCtrl(WORD zid) { return bgbPerZum<BOL_CTrackerCtrl>(zid); }
