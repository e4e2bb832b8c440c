// The equipment frame manager (see afr_sys.h).
#include "AFR/afr_sys.h"
#include "AFR/afr_ctx.h"
#include "AGB/AGB_CSys.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/bgbNotify.h"
#include "afx/afxwin.h"
#include <cstdio>
#include <cstring>

// One static object answers the frame machinery from the state that BGB_sCSys and AGB_sCSys hold
// at the moment of the call, so apart from the menu records and the callback it keeps little of
// its own. Refreshing the rounding button also drives the command-use count, which compares the
// current command with the last one counted. Menu indexes refer to the records that
// CreateMenuManageData adds.
AFR_CAirconFrameManager AFR_theFrameManager;

namespace {

// The last counted command: its name (8 characters) and number.
char s_szLastCmd[9] = "";
WORD s_wLastCmd = 0;

// The order here is shared with kHoldArgs and HoldPosition and must change in all three together:
// position 1 shows "15°", adds " 9" to the command and stands for mode 5.
const char* const kHoldTexts[5] = {"30°", "15°", "無し", "水平", "垂直"};
// The command text that each hold-angle list position adds.
const char* const kHoldArgs[5] = {" 11", " 9", " 0", " 1", " 2"};

} // namespace

// Runs during static initialization, whose order against globals of other source files is not
// fixed, so it sets only its own members.
AFR_CAirconFrameManager::AFR_CAirconFrameManager() : m_pfnCommandChange(nullptr)
{
    m_strModuleName = EQ_MODULE_NAME;
}

AFR_CAirconFrameManager::~AFR_CAirconFrameManager() = default;

void AFR_CAirconFrameManager::PopupMenu(CStringArray* pNames, int* pWithBase)
{
    if (pNames)
        afrmContextNames(BGB_sCSys.GetCurCommandName(), BGB_sCSys.m_wCurCmdNumber, pNames);
    if (pWithBase)
        *pWithBase = 0;
}

void AFR_CAirconFrameManager::PopupMenu(CByteArray* pPositions, int* pWithBase)
{
    if (pPositions)
        afrmContextPositions(pPositions);
    if (pWithBase)
        *pWithBase = 0;
}

int AFR_CAirconFrameManager::HoldPosition(int nMode)
{
    switch (nMode) {
    case 6: return 0;
    case 5: return 1;
    case 0: return 2;
    case 1: return 3;
    case 2: return 4;
    default: return -1;
    }
}

BOOL AFR_CAirconFrameManager::DoCmd(BFR_CmdLine* pCmd)
{
    if (!pCmd || pCmd->dwCmdId != AFR_ID_HOLD || pCmd->dwSourceKind == 1)
        return TRUE;
    const BOOL isList = pCmd->dwSourceKind == 3, isCombo = pCmd->dwSourceKind == 4;
    // FromHandlePermanent finds only windows that already have a CWnd object and makes no
    // temporary one; any other source is refused before the command text is touched.
    if (!CWnd::FromHandlePermanent(pCmd->hSourceWnd) || !(isList || isCombo))
        return FALSE;
    // Both messages return -1 when nothing is selected, and the range check below then leaves the
    // command text as it was.
    const int sel = (int)::SendMessageA(pCmd->hSourceWnd, isList ? LB_GETCURSEL : CB_GETCURSEL, 0, 0);
    if (sel >= 0 && sel < 5 && pCmd->pText)
        *pCmd->pText += kHoldArgs[sel];
    // the control shows the mode in force until the changed command has run
    int pos = HoldPosition(BGB_sCSys.m_chHoldMode);
    // Only the display falls back to the first entry here; unlike SelList, this leaves
    // m_chHoldMode unchanged.
    if (pos < 0)
        pos = 0;
    ::SendMessageA(pCmd->hSourceWnd, isList ? LB_SETCURSEL : CB_SETCURSEL, (WPARAM)pos, 0);
    return TRUE;
}

BOOL AFR_CAirconFrameManager::SetString(DWORD dwId, CString* pText)
{
    if (dwId == AFR_ID_SEKKEI && pText)
        *pText = AGB_sCSys.GetSekkeiMode() ? " 設計作図" : " 施工作図";
    return TRUE;
}

BOOL AFR_CAirconFrameManager::EditToolTipMessage(DWORD dwId, CString& rTip)
{
    if (dwId == AFR_ID_SEKKEI)
        rTip += AGB_sCSys.GetSekkeiMode() ? " - 設計作図" : " - 施工作図";
    return TRUE;
}

BOOL AFR_CAirconFrameManager::SetList(DWORD dwId, CStringArray* pList)
{
    if (dwId != AFR_ID_HOLD || !pList)
        return FALSE;
    pList->RemoveAll();
    for (const char* t : kHoldTexts)
        pList->Add(t);
    return TRUE;
}

BOOL AFR_CAirconFrameManager::SelList(DWORD dwId, int* pSel)
{
    if (dwId != AFR_ID_HOLD)
        return FALSE;
    BGB_CItemState* state = BGB_sCSys.m_pItemState;
    // An unavailable item returns before *pSel is written and before an unlisted mode is replaced.
    if (!state || !state->IsItemAvailable(AFR_ID_HOLD))
        return TRUE;
    int pos = HoldPosition(BGB_sCSys.m_chHoldMode);
    if (pos < 0) {
        // a mode the list does not show becomes 30°
        pos = 0;
        // Mode 6 is the one HoldPosition maps to position 0, and it is stored before the
        // notification so that the procedures called see the new mode.
        BGB_sCSys.m_chHoldMode = 6;
        bgbMsgNotify(16, 0, 0);
        BGB_sCSys.SetMarumeMode(1, -1.0, -1.0, -1.0, -1.0);
    }
    if (pSel)
        *pSel = pos;
    return TRUE;
}

DWORD AFR_CAirconFrameManager::MarumeCommand(double dValue)
{
    // The cast drops the fraction: 5.9 selects 41035, while 0.5 becomes 0 and falls to the
    // default, 41034.
    switch ((int)dValue) {
    case 1: return AFR_ID_MARUME_1;
    case 5: return AFR_ID_MARUME_1 + 1;
    case 10: return AFR_ID_MARUME_1 + 2;
    case 50: return AFR_ID_MARUME_1 + 3;
    case 100: return AFR_ID_MARUME_1 + 4;
    default: return AFR_ID_MARUME_1;
    }
}

void AFR_CAirconFrameManager::CountCommandUse()
{
    const char* name = BGB_sCSys.GetCurCommandName();
    const WORD number = BGB_sCSys.m_wCurCmdNumber;
    // Without a current command the last counted one is kept, so A, no command, A counts A once.
    if (!name || !*name)
        return;
    char name8[9];
    std::snprintf(name8, sizeof name8, "%.8s", name);
    // Refreshes repeat while a command stays current, so only a change counts: A, A, B, A gives A
    // two uses and B one.
    if (std::strcmp(name8, s_szLastCmd) == 0 && number == s_wLastCmd)
        return;
    char num[4];
    // bounded: a number of more than three digits keeps its first three
    std::snprintf(num, sizeof num, "%u", (unsigned)number);
    tagAGB_CmdUsage* free = nullptr;
    tagAGB_CmdUsage* found = nullptr;
    // The first empty entry is only remembered, because a matching entry may still follow it;
    // stopping there could create a duplicate.
    for (tagAGB_CmdUsage& e : AGB_sCSys.m_cmdUsage) {
        if (!e.name[0]) {
            if (!free)
                free = &e;
            continue;
        }
        if (std::strncmp(e.name, name8, 8) == 0 && std::strncmp(e.number, num, 3) == 0) {
            found = &e;
            break;
        }
    }
    if (found)
        ++found->count;
    else if (free) {
        // With neither a match nor an empty entry the table stays unchanged, but the command is
        // still remembered below as the last one.
        std::memset(free, 0, sizeof *free);
        std::snprintf(free->name, sizeof free->name, "%.8s", name8);
        std::snprintf(free->number, sizeof free->number, "%.3s", num);
        free->count = 1;
    }
    std::memcpy(s_szLastCmd, name8, sizeof s_szLastCmd);
    s_wLastCmd = number;
}

void AFR_CAirconFrameManager::ResetCommandCount()
{
    // An empty name matches no command, since CountCommandUse returns early on one, so the next
    // command counts even if it is the same as before.
    s_szLastCmd[0] = 0;
    s_wLastCmd = 0;
}

BOOL AFR_CAirconFrameManager::ChangeButton(DWORD, DWORD* pOutCmd, DWORD*)
{
    if (pOutCmd)
        *pOutCmd = MarumeCommand(BGB_sCSys.m_dMarumeValue);
    CountCommandUse();
    return TRUE;
}

BOOL AFR_CAirconFrameManager::EnableToolBar(CString strName)
{
    if (strName == EQ_HIROI_TOOLBAR && !BGB_sCSys.GetHiroiOption(EQUIP_KIND))
        return FALSE;
    return TRUE;
}

BOOL AFR_CAirconFrameManager::NotifyReg(B_NotifyProc pProc, DWORD dwId)
{
    // The base manager is asked first, and only a registration it declines goes to the library's
    // own registry, so one call does not register the procedure in both.
    if (CFR_CComFrameManager::NotifyReg(pProc, dwId))
        return TRUE;
    return agbNotifyReg(pProc, dwId);
}

int AFR_CAirconFrameManager::GetDefaultMenu() { return 0; }

BOOL AFR_CAirconFrameManager::CreateMenuManageData()
{
    // The order of these records gives the indexes that SetCurMenu takes and GetCurMenu returns.
    m_menuRecords.push_back({136, 2});
    m_menuRecords.push_back({135, 1});
    return TRUE;
}

int AFR_CAirconFrameManager::SetCurMenu(int nIndex)
{
    if (nIndex < 0 || nIndex >= (int)m_menuRecords.size())
        return -1;
    // The kind is stored before notification 105 goes out, so its procedures read the new menu; an
    // index out of range changes nothing and notifies nobody.
    BGB_sCSys.m_byCurMenuKind = (BYTE)m_menuRecords[(size_t)nIndex].dwMenuKind;
    bgbMsgNotify(105, 0, 0);
    return nIndex;
}

int AFR_CAirconFrameManager::GetCurMenu()
{
    for (size_t i = 0; i < m_menuRecords.size(); ++i)
        if (m_menuRecords[i].dwMenuKind == BGB_sCSys.m_byCurMenuKind)
            return (int)i;
    return -1;
}

void AFR_CAirconFrameManager::CallCommandChangeCallback()
{
    if (!m_pfnCommandChange)
        return;
    // The callback gets a separate copy of the name, which stays valid even if it changes the
    // current command.
    const CString name = BGB_sCSys.GetCurCommandName();
    m_pfnCommandChange(name, BGB_sCSys.m_wCurCmdNumber);
}

void afrmSetCommandChangeCallback(B_CommandChangeProc pProc) { AFR_theFrameManager.SetCommandChangeCallback(pProc); }

void afrmCallCommandChangeCallback() { AFR_theFrameManager.CallCommandChangeCallback(); }

// System start publishes the library's frame manager; system end
// withdraws the active and the third frame manager.
int afrmSysInit(WORD, WORD)
{
    // The slot only borrows the address of a static object, so afrmSysExit clears the pointer and
    // deletes nothing.
    BGB_sCSys.m_pFrameManager = &AFR_theFrameManager;
    return 1;
}

int afrmSysExit(WORD, WORD)
{
    BGB_sCSys.m_pFrameManager = nullptr;
    BGB_sCSys.m_pFrameManager3 = nullptr;
    return 1;
}
