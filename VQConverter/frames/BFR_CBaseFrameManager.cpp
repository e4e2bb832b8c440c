// BFR_CBaseFrameManager (see BFR_CBaseFrameManager.h): its life cycle,
// the context pop-ups, and the enable, check and button states.
#include "BFR_CBaseFrameManager.h"
#include "VelkBase.h"
#include "NXBCOMMN/BGB_CSel.h"
#include "NXBDRIVE/BWD_CCtrl.h"

// Turns the live state of BGB_sCSys and BGB_sCSel into answers about the program's own commands;
// nothing is cached, so an answer holds only for the moment of the call. The two PopupMenu
// overloads walk one table of selection tests and differ in whether they report names or menu
// positions. EnableItem, CheckItem and ChangeButton are switches over command ids, and an id they
// do not list is enabled, unchecked and shown as itself.
static LDE_CSourceInfo s_srcInfo(__FILE__);

IMPLEMENT_DYNAMIC(BFR_CBaseFrameManager, BFR_CFrameManager)

CString BFR_CBaseFrameManager::s_strSnapRemembered;
CStringArray BFR_CBaseFrameManager::s_recentCommands;

BFR_CBaseFrameManager::BFR_CBaseFrameManager()
{
    // The buffer starts empty, so a failed call leaves an empty module name. The null handle asks
    // for the path of the running executable.
    char szPath[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    m_strModuleName = szPath;
    // This string is static: constructing another base manager also clears it for those that
    // already exist.
    s_strSnapRemembered.Empty();
}

BFR_CBaseFrameManager::~BFR_CBaseFrameManager() = default;

namespace {
// The cast is unchecked and passes null through, which is why CheckItem tests the result before
// using it.
BWD_CCtrl* WndCtrl() { return static_cast<BWD_CCtrl*>(BGB_sCSys.m_pWndCtrl); }
const BGB_CSys_CmdState& St() { return BGB_sCSys.m_cmdState; }

// The context pop-ups of menu 131 by the selection tests, in their order,
// with their positions; "図形未選択" (6) stands when none applies.
struct CtxPopup {
    BOOL (BFR_CFrameManager::*pTest)();
    const char* pszName;
    // Zero-based position in the container menu. Positions 0, 6, 8 and 9 are missing here because
    // PopupMenu adds them itself.
    BYTE byPos;
};
const CtxPopup s_ctxPopups[] = {
    {&BFR_CFrameManager::IsSelNormalFig, "通常図形選択中", 1},
    {&BFR_CFrameManager::IsSelDimension, "寸法線選択中", 2},
    {&BFR_CFrameManager::IsSelText, "文字選択中", 3},
    {&BFR_CFrameManager::IsSelPart, "部品選択中", 4},
    {&BFR_CFrameManager::IsSelGroupFig, "集合図形選択中", 5},
    {&BFR_CFrameManager::IsSelGridLine, "通り芯選択中", 7},
};
} // namespace

void BFR_CBaseFrameManager::PopupMenu(CStringArray* pNames, int* pWithBase)
{
    // Zero tells CreateContextMenu not to put the base manager's pop-ups in front. It is set
    // before the list is checked, so a caller passing no list still gets it.
    if (pWithBase) *pWithBase = 0;
    if (!pNames) return;
    pNames->Add("常時");
    BOOL bAny = FALSE;
    for (const CtxPopup& c : s_ctxPopups)
        if ((this->*c.pTest)()) {
            pNames->Add(c.pszName);
            bAny = TRUE;
        }
    // The leader test stands outside the table but also suppresses "図形未選択". With a text and a
    // leader selected the names are "常時", "文字選択中", "引出線選択中".
    if (IsSelLeader())
        pNames->Add("引出線選択中");
    else if (!bAny)
        pNames->Add("図形未選択");
    if (IsPasteDataAvailable()) pNames->Add("貼り付けﾃﾞｰﾀ有効");
}

void BFR_CBaseFrameManager::PopupMenu(CByteArray* pPositions, int* pWithBase)
{
    if (pWithBase) *pWithBase = 0;
    if (!pPositions) return;
    pPositions->Add(0);
    for (const CtxPopup& c : s_ctxPopups)
        if ((this->*c.pTest)()) pPositions->Add(c.byPos);
    if (IsSelLeader()) pPositions->Add(9);
    // A size of 1 means that only position 0 was added, so the array must arrive empty and this
    // test must precede the paste entry. With nothing selected and paste data present the result
    // is 0, 6, 8.
    if (pPositions->GetSize() == 1) pPositions->Add(6);
    if (IsPasteDataAvailable()) pPositions->Add(8);
}

BOOL BFR_CBaseFrameManager::IsPasteDataAvailable()
{
    UINT formats[] = {CF_METAFILEPICT, CF_TEXT, CF_UNICODETEXT, CF_OEMTEXT,
                      ::RegisterClipboardFormatA("QOpenQuon")};
    // The call returns 0 for an empty clipboard and -1 when it holds none of these formats, hence
    // the test for a positive value. The count must match the array.
    return ::GetPriorityClipboardFormat(formats, 5) > 0;
}

BOOL BFR_CBaseFrameManager::NotifyReg(B_NotifyProc pProc, DWORD dwCode)
{
    return bgbNotifyReg(pProc, dwCode);
}

BOOL BFR_CBaseFrameManager::Visible(CString strName)
{
    return !(strName == "ﾗｽﾀ" && St().bRasterUse == 0);
}

BOOL BFR_CBaseFrameManager::EnableItem(DWORD dwId)
{
    const BGB_CSys_CmdState& s = St();
    const BOOL bFree = !s.bCmdInterrupt;
    switch (dwId) {
    case 33537: return bFree && s.nUndoCount > 0;
    case 33538: return bFree && s.nRedoCount > 0;
    case 33539: case 34566: case 34629: case 34635: case 34822: return bFree;
    case 33540: return s.nInterruptedCmds > 0;
    // Screen mode 0 enables both 33795 and 33828; mode 1 enables only the first, mode 2 only the
    // second.
    case 33795: return BGB_sCSys.m_byScreenMode == 0 || BGB_sCSys.m_byScreenMode == 1;
    case 33828: return BGB_sCSys.m_byScreenMode == 0 || BGB_sCSys.m_byScreenMode == 2;
    case 34307: case 34308: case 34312: case 34351: case 34352: case 34360: case 34373:
        return BGB_sCSel.m_cond.nSwitch == 0;
    case 34572: case 34591: case 34598:
        return s.byHoldMode != 4 && s.byHoldMode != 5 && s.byHoldMode != 6;
    case 34618: case 34619: return s.bySnap != 0;
    case 34829: return bFree && s.nRasterRestore != 0;
    default: return TRUE;
    }
}

BOOL BFR_CBaseFrameManager::CheckItem(DWORD dwId)
{
    const BGB_CSys_CmdState& s = St();
    switch (dwId) {
    case 33809: return WndCtrl() && WndCtrl()->GetLookDnShowMode() != 0;
    case 33812: return WndCtrl() && WndCtrl()->GetZoomUpShowMode() != 0;
    case 33829: return s.nPaintDisp == 0;
    case 33830: return s.byMenuMode == 2;
    case 33834: return s.nLineWidthDisp == 1;
    case 34187: {
        // the current drawing's auxiliary-line layer (layer 3, sub-number
        // 0) has the state 0
        BGB_CZum* pZum = bgbZidToPtr(BGB_sCSys.m_wCurZid);
        // Without a current drawing the item is unchecked.
        return pZum && pZum->GetLayerSts(bgbLayerKey(3, 0)) == 0;
    }
    case 34574: case 34608: return s.byHoldMode != 0;
    case 34599: return s.bySnap == 1;
    case 34617: case 36365: return BGB_sCSys.GetDrawMode() != 0;
    case 34638: return s.bViewportRef != 0;
    default: return FALSE;
    }
}

BOOL BFR_CBaseFrameManager::ChangeButton(DWORD dwId, DWORD* pOutCmd, DWORD* pOutImage)
{
    const BGB_CSys_CmdState& s = St();
    // An id that no case changes is reported as itself, with image 0.
    DWORD dwShown = dwId, dwImage = 0;
    switch (dwId) {
    case 33832: case 33833: case 33834:
        dwShown = s.nLineWidthDisp != 0 ? 33833 : 33832;
        dwImage = 33834;
        break;
    case 34349: case 34350:
        // A mode other than 1 or 2 keeps the id that was asked for; the unit, rounding and snap
        // pairs below work the same way.
        if (BGB_sCSel.m_cond.nAreaMode == 1) dwShown = 34350;
        else if (BGB_sCSel.m_cond.nAreaMode == 2) dwShown = 34349;
        dwImage = 34311;
        break;
    case 34351: case 34352:
        if (BGB_sCSel.m_cond.nUnitMode == 0) dwShown = 34351;
        else if (BGB_sCSel.m_cond.nUnitMode == 1) dwShown = 34352;
        dwImage = 34312;
        break;
    case 34374: case 34375: case 34376:
        dwShown = s.nEditHandle != 0 ? 34375 : 34374;
        dwImage = 34376;
        break;
    case 34572: case 34591: {
        const int nMode = BGB_sCSys.m_coordSet.GetMarumeMode();
        if (nMode == 0) dwShown = 34572;
        else if (nMode == 1) dwShown = 34591;
        dwImage = 34598;
        break;
    }
    case 34573: case 34593:
        if (s.bySnap == 0) dwShown = 34573;
        else if (s.bySnap == 1) dwShown = 34593;
        dwImage = 34599;
        break;
    case 34609: case 34610:
        dwShown = BGB_sCSys.GetCoordAngle(0, 1) != 0.0 ? 34609 : 34610;
        dwImage = 34582;
        break;
    case 34612: dwImage = 34581; break;
    case 34643: case 34645:
        dwShown = s.bViewportRef != 0 ? 34645 : 34643;
        dwImage = 34638;
        break;
    default: break;
    }
    // Either output may be null when the caller needs only the other.
    if (pOutCmd) *pOutCmd = dwShown;
    if (pOutImage) *pOutImage = dwImage;
    return TRUE;
}
