// BFR_CFrameManager: the default bodies of the frame-manager interface and
// the command-table lookups.
#include "BFR_CFrameManager.h"
#include "VelkBase.h"
#include "BFR_CFrameAccess.h"

static LDE_CSourceInfo s_srcInfo(__FILE__);

IMPLEMENT_DYNAMIC(BFR_CFrameManager, CObject)

BFR_CFrameManager::BFR_CFrameManager() = default;

BFR_CFrameManager::~BFR_CFrameManager()
{
    // the containers; menus, bars and tables went with ReleaseFrameSet
    ReleaseFrameSet();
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
    if (bgbSelectionHasFlag(2)) return TRUE;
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
    return bgbSelectionHasFigType(0, wType) || bgbSelectionHasFigType(1, wType);
}

CString BFR_CFrameManager::GetMainMenuItemText(DWORD dwId)
{
    CWnd* pMain = AfxGetMainWnd();
    HMENU hMenu = pMain && pMain->GetSafeHwnd() ? ::GetMenu(pMain->GetSafeHwnd()) : nullptr;
    if (!hMenu) return CString();
    char sz[256] = "";
    if (::GetMenuStringA(hMenu, (UINT)dwId, sz, sizeof sz, MF_BYCOMMAND) <= 0) return CString();
    return BFR_CFrameAccess::CleanMenuText(sz);
}
