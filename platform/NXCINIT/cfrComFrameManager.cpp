// The equipment frame-manager interface's default answers and the common
// frame manager (see NXCINIT/CFR_CComFrameManager.h).
#include "NXCINIT/CFR_CComFrameManager.h"
#include "NXBCOMMN/bgbNotify.h"

BFR_CFrameManager::BFR_CFrameManager() = default;
BFR_CFrameManager::~BFR_CFrameManager() = default;

void BFR_CFrameManager::PopupMenu(CStringArray*, int* pWithBase)
{
    if (pWithBase)
        *pWithBase = 0;
}

void BFR_CFrameManager::PopupMenu(CByteArray*, int* pWithBase)
{
    if (pWithBase)
        *pWithBase = 0;
}

BOOL BFR_CFrameManager::DoCmd(BFR_CmdLine*) { return TRUE; }
BOOL BFR_CFrameManager::EnableItem(UINT) { return TRUE; }
BOOL BFR_CFrameManager::CheckItem(UINT) { return FALSE; }
BOOL BFR_CFrameManager::SetString(UINT, CString*) { return TRUE; }
BOOL BFR_CFrameManager::SetItemList(UINT, void*) { return FALSE; }
BOOL BFR_CFrameManager::SetList(UINT, CStringArray*) { return FALSE; }
BOOL BFR_CFrameManager::SelList(UINT, int*) { return FALSE; }
BOOL BFR_CFrameManager::ChangeButton(UINT, UINT*) { return FALSE; }
BOOL BFR_CFrameManager::Visible(CString) { return TRUE; }
void BFR_CFrameManager::OnListButton(UINT, CWnd*, WORD, WORD) {}
BOOL BFR_CFrameManager::EnableToolBar(CString) { return TRUE; }
BOOL BFR_CFrameManager::VisibleToolBox(CString) { return TRUE; }
BOOL BFR_CFrameManager::EnableToolBox(CString) { return TRUE; }
BOOL BFR_CFrameManager::IsOwnerDrawItem(UINT) { return FALSE; }
BOOL BFR_CFrameManager::GetItemTipText(UINT, int, CString*) { return FALSE; }
BOOL BFR_CFrameManager::NotifyReg(B_NotifyProc, unsigned long) { return FALSE; }
int BFR_CFrameManager::GetDefaultMenu() { return 0; }
BOOL BFR_CFrameManager::EditToolTipMessage(UINT, CString&) { return TRUE; }
BOOL BFR_CFrameManager::CreateMenuManageData() { return FALSE; }
int BFR_CFrameManager::GetMenuManageCount() { return 0; }
int BFR_CFrameManager::SetCurMenu(int) { return -1; }
int BFR_CFrameManager::GetCurMenu() { return -1; }

CFR_CComFrameManager::CFR_CComFrameManager() = default;
CFR_CComFrameManager::~CFR_CComFrameManager() = default;

BOOL CFR_CComFrameManager::CheckItem(UINT) { return FALSE; }
BOOL CFR_CComFrameManager::Visible(CString) { return TRUE; }
BOOL CFR_CComFrameManager::VisibleToolBox(CString) { return TRUE; }
BOOL CFR_CComFrameManager::EnableToolBox(CString) { return TRUE; }

BOOL CFR_CComFrameManager::NotifyReg(B_NotifyProc pProc, unsigned long dwId)
{
    // the equipment's notification ranges begin at 0x50000 (kind 5) and
    // 0x60000 (kind 6): those belong to the equipment library
    if (!pProc || dwId >= 0x50000UL)
        return FALSE;
    return bgbNotifyReg(reinterpret_cast<BGB_NOTIFYPROC>(pProc), dwId);
}
