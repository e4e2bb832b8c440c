// BFR_CFrameManager as an interface: its construction and destruction, its
// run-time class and the default bodies of the 38 virtual operations.
//
// This is all that a module needs to make a frame manager of its own: the
// equipment libraries build their managers on it (through NXCINIT's
// CFR_CComFrameManager) and publish them in the system object, where the
// program's frame-access facade takes them. The frame-set engine (loading,
// bars, menus, accelerators) is the program's alone and works on every
// manager, whichever module made it.
#include "BFR_CFrameManager.h"
#include "NXBCOMMN/BGB_CSel.h"

IMPLEMENT_DYNAMIC(BFR_CFrameManager, CObject)

void (*BFR_CFrameManager::s_pfnReleaseOnDelete)(BFR_CFrameManager*) = nullptr;

BFR_CFrameManager::BFR_CFrameManager() = default;

BFR_CFrameManager::~BFR_CFrameManager()
{
    // what the engine of this module filled in goes with the manager; a
    // module without the engine has filled nothing in
    if (s_pfnReleaseOnDelete)
        s_pfnReleaseOnDelete(this);
}

void BFR_CFrameManager::PopupMenu(CStringArray*, int*) {}
void BFR_CFrameManager::PopupMenu(CByteArray*, int*) {}
BOOL BFR_CFrameManager::IsMergeBaseMenu() { return FALSE; }
BOOL BFR_CFrameManager::DoCmd(BFR_CmdLine*) { return TRUE; }
BOOL BFR_CFrameManager::NotifyReg(B_NotifyProc, DWORD) { return FALSE; }
BOOL BFR_CFrameManager::EnableItem(DWORD) { return TRUE; }
BOOL BFR_CFrameManager::CheckItem(DWORD) { return FALSE; }

BOOL BFR_CFrameManager::ChangeButton(DWORD dwId, DWORD* pOutCmd, DWORD*)
{
    if (pOutCmd) *pOutCmd = dwId;
    return TRUE;
}

BOOL BFR_CFrameManager::SetString(DWORD, CString*) { return FALSE; }
BOOL BFR_CFrameManager::SetItemList(DWORD, void*) { return FALSE; }
BOOL BFR_CFrameManager::SetList(DWORD, CStringArray*) { return FALSE; }
BOOL BFR_CFrameManager::SelList(DWORD, int*) { return FALSE; }
BOOL BFR_CFrameManager::EnableToolBar(CString) { return TRUE; }
BOOL BFR_CFrameManager::Visible(CString) { return TRUE; }
BOOL BFR_CFrameManager::VisibleToolBox(CString) { return TRUE; }
BOOL BFR_CFrameManager::EnableToolBox(CString) { return TRUE; }
BOOL BFR_CFrameManager::IsNameOnlyToolBar(CString) { return FALSE; }

BOOL BFR_CFrameManager::CreateMenuManageData()
{
    m_menuRecords.push_back(BFR_MenuManage{130, 0});
    return TRUE;
}

int BFR_CFrameManager::GetDefaultMenu() { return 0; }
int BFR_CFrameManager::SetCurMenu(int nIndex) { return nIndex; }
int BFR_CFrameManager::GetCurMenu() { return GetDefaultMenu(); }
BOOL BFR_CFrameManager::IsOwnerDrawItem(DWORD) { return FALSE; }
BOOL BFR_CFrameManager::GetItemTipText(DWORD, int, CString*) { return FALSE; }
BOOL BFR_CFrameManager::OnListButtonDown(DWORD, CWnd*, WORD, WORD) { return TRUE; }
void BFR_CFrameManager::OnListButtonUp(DWORD, CWnd*, WORD, WORD) {}
void BFR_CFrameManager::CloseItem(DWORD) {}
BOOL BFR_CFrameManager::GetItemSize(DWORD, CWnd*, void*) { return FALSE; }
BOOL BFR_CFrameManager::EditMessageString(DWORD, CString*) { return TRUE; }
BOOL BFR_CFrameManager::EditToolTipMessage(DWORD, CString&) { return TRUE; }
void BFR_CFrameManager::DrawItem(CWnd*, int, DWORD, void*) {}

namespace {
template <size_t N>
BOOL AskTypes(BFR_CFrameManager* p, const WORD (&types)[N])
{
    for (WORD t : types)
        if (p->IsSelFigType(t)) return TRUE;
    return FALSE;
}
} // namespace

BOOL BFR_CFrameManager::IsSelNormalFig()
{
    if (BGB_sCSel.HasStateFlag(2)) return TRUE;
    static const WORD s_types[] = {8, 16, 17, 24, 32, 40, 48, 56, 57, 96, 64, 72, 80, 88, 104, 400, 120, 144};
    return AskTypes(this, s_types);
}

BOOL BFR_CFrameManager::IsSelDimension()
{
    static const WORD s_types[] = {273, 274, 275, 276, 277, 278, 279, 289, 290,
                                   291, 292, 293, 294, 295, 296, 297, 298};
    return AskTypes(this, s_types);
}

BOOL BFR_CFrameManager::IsSelText()
{
    static const WORD s_types[] = {112};
    return AskTypes(this, s_types);
}

BOOL BFR_CFrameManager::IsSelPart()
{
    static const WORD s_types[] = {288};
    return AskTypes(this, s_types);
}

BOOL BFR_CFrameManager::IsSelGroupFig()
{
    static const WORD s_types[] = {336, 304, 320, 352, 368, 357};
    return AskTypes(this, s_types);
}

BOOL BFR_CFrameManager::IsSelGridLine()
{
    static const WORD s_types[] = {384};
    return AskTypes(this, s_types);
}

BOOL BFR_CFrameManager::IsSelLeader()
{
    static const WORD s_types[] = {416, 417};
    return AskTypes(this, s_types);
}

BOOL BFR_CFrameManager::IsSelFigType(WORD wType)
{
    return BGB_sCSel.HasFigType(0, wType) || BGB_sCSel.HasFigType(1, wType);
}
