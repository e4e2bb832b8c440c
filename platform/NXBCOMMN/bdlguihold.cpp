// The user-interface hold of the base libraries (BDL_CGuiHoldScope.h).
#include "NXBCOMMN/BDL_CGuiHoldScope.h"
#include "BRENORST/ltrace.h"

namespace {
// Counts the live scopes that were built with a nonzero flag: each adds one and takes it back when
// destroyed, while a scope with flag 0 is only traced.
int s_nHolds = 0;
}

BDL_CGuiHoldScope::BDL_CGuiHoldScope(int nFlag) : m_nFlag(nFlag)
{
    ltraceCall("BDL_CGuiHoldScope", "%d", nFlag);
    if (m_nFlag) ++s_nHolds;
}

BDL_CGuiHoldScope::~BDL_CGuiHoldScope()
{
    if (m_nFlag && s_nHolds > 0) --s_nHolds;
    ltraceCall("~BDL_CGuiHoldScope", "%d", m_nFlag);
}

int BDL_CGuiHoldScope::GetHoldCount()
{
    return s_nHolds;
}
