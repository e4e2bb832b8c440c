// The common frame manager of the equipment libraries (see
// NXCINIT/CFR_CComFrameManager.h).
#include "NXCINIT/CFR_CComFrameManager.h"
#include "NXBCOMMN/bgbNotify.h"

CFR_CComFrameManager::CFR_CComFrameManager() = default;
CFR_CComFrameManager::~CFR_CComFrameManager() = default;

BOOL CFR_CComFrameManager::CheckItem(DWORD) { return FALSE; }
BOOL CFR_CComFrameManager::Visible(CString) { return TRUE; }
BOOL CFR_CComFrameManager::VisibleToolBox(CString) { return TRUE; }
BOOL CFR_CComFrameManager::EnableToolBox(CString) { return TRUE; }

BOOL CFR_CComFrameManager::NotifyReg(B_NotifyProc pProc, DWORD dwId)
{
    // the equipment's notification ranges begin at 0x50000 (kind 5) and
    // 0x60000 (kind 6): those belong to the equipment library
    if (!pProc || dwId >= 0x50000UL)
        return FALSE;
    return bgbNotifyReg(reinterpret_cast<BGB_NOTIFYPROC>(pProc), dwId);
}
