// A guard the program makes around a call into the base libraries' own
// dialogs and batch functions: with its flag set it counts, for its
// lifetime, one hold of the user interface; the base libraries read the
// count (IsHeld) to know that one of their functions drives the interface
// at the moment. Recorded in the trace: "BDL_CGuiHoldScope(flag)" and
// "~BDL_CGuiHoldScope(flag)".
#pragma once
#include "bapi.h"

class NXBCOMMN_API BDL_CGuiHoldScope {
public:
    explicit BDL_CGuiHoldScope(int nFlag);
    ~BDL_CGuiHoldScope();
    BDL_CGuiHoldScope(const BDL_CGuiHoldScope&) = delete;
    BDL_CGuiHoldScope& operator=(const BDL_CGuiHoldScope&) = delete;
    static int GetHoldCount();
    static bool IsHeld() { return GetHoldCount() > 0; }

private:
    int m_nFlag;
};
