// The common frame manager that the equipment libraries derive their frame
// managers from.
//
// It is a frame manager of the program's one frame-manager interface
// (BFR_CFrameManager, VQConverter/frames/BFR_CFrameManager.h): the
// program's frame-access facade takes an equipment manager from the system
// object's frame-manager slot and loads, attaches and asks it as it does
// its own.
//
// CFR_CComFrameManager carries what every equipment manager has: the
// module that holds its frame set (the "FrameData" resource of type
// "FRAME" and the menu resources; the base's module name) and the common
// answers: no item is checked; every tool bar and tool box is shown and
// enabled; NotifyReg takes the base libraries' notifications (ids below
// the equipment ranges, from 0x50000 on) into the base libraries' registry
// and refuses the equipment's own, which the equipment library keeps.
#pragma once
#include <windows.h>
#include "bapi.h"
#include "afx/afx.h"
#include "afx/afxcoll.h"
#include "BFR_CFrameManager.h"

class NXCINIT_API CFR_CComFrameManager : public BFR_CFrameManager {
public:
    CFR_CComFrameManager();
    ~CFR_CComFrameManager() override;

    BOOL CheckItem(DWORD dwId) override;
    BOOL Visible(CString strName) override;
    BOOL VisibleToolBox(CString strName) override;
    BOOL EnableToolBox(CString strName) override;
    BOOL NotifyReg(B_NotifyProc pProc, DWORD dwId) override;
};
