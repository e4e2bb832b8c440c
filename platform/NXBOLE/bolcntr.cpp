// The OLE container of a drawing (see BOL_CCntr.h).
#include "NXBOLE/BOL_CCntr.h"
#include "BRENORST/ltrace.h"
#include "bolperzum.h"

BOL_CCntr::BOL_CCntr(WORD zid) : m_wZid(zid), m_bOpenVerb(FALSE), m_bMaxCancelled(FALSE) {}
BOL_CCntr::~BOL_CCntr() = default;

BOOL BOL_CCntr::CancelMaximize(HWND hFrame)
{
    ltraceCall("BOL_CCntr::CancelMaximize", "%u", m_wZid);
    if (!hFrame || !::IsWindow(hFrame) || !::IsZoomed(hFrame)) return FALSE;
    HWND hClient = ::GetParent(hFrame);
    if (hClient) ::SendMessageA(hClient, WM_MDIRESTORE, (WPARAM)hFrame, 0);
    m_bMaxCancelled = TRUE;
    return TRUE;
}

BOOL BOL_CCntr::ReliveMaximize(HWND hFrame)
{
    ltraceCall("BOL_CCntr::ReliveMaximize", "%u", m_wZid);
    if (!m_bMaxCancelled) return FALSE;
    m_bMaxCancelled = FALSE;
    if (!hFrame || !::IsWindow(hFrame)) return FALSE;
    HWND hClient = ::GetParent(hFrame);
    if (hClient) ::SendMessageA(hClient, WM_MDIMAXIMIZE, (WPARAM)hFrame, 0);
    return TRUE;
}

BOL_CCntr* boleGetCCntr(WORD zid) { return bolPerZum<BOL_CCntr>(zid); }
