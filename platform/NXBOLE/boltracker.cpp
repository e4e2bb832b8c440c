// The tracker control of a drawing (see BOL_CTrackerCtrl.h).
#include "NXBOLE/BOL_CTrackerCtrl.h"
#include "BRENORST/ltrace.h"
#include "bolperzum.h"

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

BOL_CTrackerCtrl* boleGetCTrackerCtrl(WORD zid) { return bolPerZum<BOL_CTrackerCtrl>(zid); }
