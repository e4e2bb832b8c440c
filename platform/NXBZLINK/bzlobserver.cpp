// Read observer and the illegal-version test of Quon drawings.
#include "NXBZLINK/BFL_CZumReadOvserver.h"
#include "NXBZLINK/BFL_CZum.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/bfile.h"

namespace {
// The innermost living observer; the m_pOuter links lead from it to those around it.
BFL_CZumReadOvserver* g_top = nullptr;
}

// The outer observer is taken from g_top before the body replaces it, so observers must end in the
// reverse order of their making.
BFL_CZumReadOvserver::BFL_CZumReadOvserver() : m_bIllegal(FALSE), m_bMessage(FALSE), m_pOuter(g_top) { g_top = this; }

BFL_CZumReadOvserver::~BFL_CZumReadOvserver()
{
    if (g_top == this) g_top = m_pOuter;
}

void BFL_CZumReadOvserver::ReportIllegal(BOOL bMessage)
{
    if (!g_top) return;
    g_top->m_bIllegal = TRUE;
    g_top->m_bMessage = bMessage;
}

// Hands an illegal mark outward but never clears one there; this observer's own status is cleared
// either way.
void BFL_CZumReadOvserver::PassOut()
{
    if (m_pOuter && m_bIllegal) {
        m_pOuter->m_bIllegal = TRUE;
        m_pOuter->m_bMessage = m_bMessage;
    }
    ClearStatus();
}

BOOL bflIvZumIsIllegalVersion(const char* path)
{
    BFL_ZumHead head;
    if (!BFL_CZum::ReadHead(path, &head)) return FALSE;
    const BCM_CVersion& v = ((const tagBFL_StdHead*)head.stdHead)->version;
    const BCM_CVersion& sys = BGB_sCSys.m_version;
    // Only a strictly later version is illegal; an equal one opens.
    return bcmCompareAdjusted(v, sys) > 0;
}
