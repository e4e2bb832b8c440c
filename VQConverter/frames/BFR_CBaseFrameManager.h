// BFR_CBaseFrameManager: the main program's frame manager (kind 1). Its
// module is the program itself, so it loads the program's built-in frame
// set and menu resources 130 and 131; notification procedures go straight
// to the base libraries.
#pragma once
#include "BFR_CFrameManager.h"

class BFR_CBaseFrameManager : public BFR_CFrameManager {
    DECLARE_DYNAMIC(BFR_CBaseFrameManager)
public:
    BFR_CBaseFrameManager();
    ~BFR_CBaseFrameManager() override;

    BOOL NotifyReg(B_NotifyProc pProc, DWORD dwCode) override;
};
