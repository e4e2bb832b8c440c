// CQuonUtility: the equipment switch, the system end of an equipment kind
// and the folder-permission helper of the register start.
#include "QuonUtility.h"
#include <vector>
#include "VelkBase.h"

// Switches the running program from one equipment kind to another while its drawings stay open.
// ChangeEquipment holds the settings lock for the whole switch: it writes each drawing's equipment
// data to memory, exits the windows and the drawing, ends the old kind with SystemEnd and brings
// up the new one with StartKind, which reads equipment data from memory again. A kind that does
// not start is replaced by kind 1, and when kind 1 fails too a standard exception is raised.
static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {

// The ids are copied, at most 512, so a caller can exit drawings while it loops; a count of zero
// or less gives an empty list.
std::vector<WORD> ZumIds()
{
    WORD ids[512];
    int n = bgbGetZumIds(ids, 512);
    return std::vector<WORD>(ids, ids + (n > 0 ? n : 0));
}

std::vector<WORD> WinIds(WORD wZid)
{
    WORD ids[512];
    int n = bgbGetWinIds(wZid, ids, 512);
    return std::vector<WORD>(ids, ids + (n > 0 ? n : 0));
}

// Window exits of a drawing up to (not including) the stop window, then
// the drawing exit; 0 when the drawing exit failed, 1 only when every
// window exit succeeded.
int EndZumWindows(WORD wZid, WORD wStop)
{
    BOOL bAll = TRUE;
    for (WORD w : WinIds(wZid)) {
        // With windows 3, 5 and 7 and stop 5, only 3 is exited; callers that want the whole list
        // pass 0.
        if (w == wStop) break;
        if (!binitWinExit(wZid, w, 1)) bAll = FALSE;
    }
    if (!binitZumExit(wZid, 1)) return 0;
    return bAll ? 1 : 0;
}

void ShowSwitchFailure()
{
    bmsgSet(0xA002B, 0, "\n", nullptr);
    bmsgDispMsgBox(0);
}

// Starts kind k: TRUE when the kind runs.
BOOL StartKind(WORD k)
{
    BOOL bOk = bgblsysGetRegInfoAndSetPathData(k);
    if (bOk && k != 1) bOk = bregistAplLoadProc(k) && bcmnregLoadConfiguration(k);
    if (bOk) bOk = bcctrlSysInit(0, 0);
    if (!bOk) return FALSE;
    if (k == 1) return TRUE;
    if (!binitSysInit(1)) return FALSE;
    std::vector<WORD> zids = ZumIds();
    for (size_t i = 0; i < zids.size(); ++i) {
        WORD d = zids[i];
        BGB_CZum* pZum = bgbZidToPtr(d);
        bool bFailed = false;
        if (!binitZumInit(d, 1)) {
            bFailed = true;
        } else if (!bflReadOutEquipDataFromMemFile(pZum ? pZum->GetPath() : "", pZum, (WORD)(k + 9))) {
            binitZumExit(d, 1);
            bFailed = true;
        } else {
            bgbMsgNotifyLock();
            bgbCheckLayerAll(pZum);
            bgbMsgNotifyUnLock();
            for (WORD w : WinIds(d)) {
                if (!binitWinInit(d, w, 1)) {
                    // Window w did not come up, so it is the stop: just the windows before it are
                    // exited.
                    EndZumWindows(d, w);
                    bFailed = true;
                    break;
                }
            }
        }
        if (bFailed) {
            // Drawing i has already undone its own part, so only the earlier ones are exited, then
            // the system; ChangeEquipment therefore calls SystemEnd without the full flag.
            for (size_t j = 0; j < i; ++j) EndZumWindows(zids[j], 0);
            binitSysExit(1);
            return FALSE;
        }
    }
    return TRUE;
}

} // namespace

int CQuonUtility::SystemEnd(WORD wKind, BOOL bFull)
{
    if (wKind == 1) {
        if (bcctrlSysExit(0, 0)) return 1;
        if (!bFull) return 1;
        ShowSwitchFailure();
        return 0;
    }
    if (!bFull || binitSysExit(1)) {
        bregistAplFreeProc();
        binitClearAplRegistrations();
        BGB_sCSys.ClearEquipProcs(wKind);
        bgbDeleteAplRegFuncs();
        // The exit call stands first in the condition so that it runs in both cases; without bFull
        // its result is ignored.
        if (bcctrlSysExit(0, 0) || !bFull) return 1;
    }
    ShowSwitchFailure();
    return 0;
}

void CQuonUtility::ChangeEquipment(WORD wKind)
{
    if (!LockSettings()) return;
    auto end = [] {
        BGB_sCSys.m_bSwitching = 0;
        ReleaseSettingsLock();
        InstallCharClassTable();
    };
    WORD c = BGB_sCSys.m_wEquipKind;
    if (wKind == c) return end();
    if (wKind != 1 && !bgblsysCheckEquipmentsExistence(wKind)) {
        bmsgSet(0x9000B, 0, nullptr);
        bmsgDispMsgBox(0);
        return end();
    }
    BGB_sCSys.m_bSwitching = 1;
    if (!bmainAplExit()) {
        ShowSwitchFailure();
        return end();
    }
    if (c != 1) {
        for (WORD d : ZumIds()) {
            BGB_CZum* pZum = bgbZidToPtr(d);
            // Number c + 9 mirrors k + 9 in StartKind: kind 3 is written and read under 12.
            if (!bflCreateEquipDataToMemory(pZum ? pZum->GetPath() : "", pZum, (WORD)(c + 9)) || !EndZumWindows(d, 0)) {
                ShowSwitchFailure();
                return end();
            }
        }
    }
    if (!SystemEnd(c, TRUE)) return end();
    BGB_sCSys.m_dwCmdLineValue = 0;
    BGB_sCSys.m_szCmdLineText[0] = 0;
    BGB_sCSys.m_szEquipPath[0] = 0;

    WORD k = wKind;
    for (;;) {
        if (StartKind(k)) break;
        if (k == 1) {
            // The exception bypasses end, so the flag and the lock are given back by hand.
            BGB_sCSys.m_bSwitching = 0;
            ReleaseSettingsLock();
            lsysThrowStandard(2293, s_srcInfo.GetPath());
        }
        bmsgSet(0x9000C, 0, nullptr);
        bmsgDispMsgBox(0);
        SystemEnd(k, FALSE);
        k = 1;
    }
    // k, not wKind, is tested: after a fallback from 5 to 1 the options stay as they are.
    if (k != 1 && k != 15) {
        BGB_sCSys.m_byEquipOption[0] = BGB_sCSys.m_byEquipOption[1] = BGB_sCSys.m_byEquipOption[2] = 0;
        bgbMsgNotify(81, 0, 0);
    }
    WORD wCur = BGB_sCSys.m_wCurZid;
    if (wCur) {
        if (BGB_CZum* pZum = bgbZidToPtr(wCur)) {
            if (!bmainWinInit(wCur, pZum->GetCurWid())) ShowSwitchFailure();
        }
    }
    end();
}

void CQuonUtility::AllowFolderAccess()
{
    bliAddAllowedFileSecurity(BGB_sCSys.GetDir_CommonData(), "Authenticated Users", 0x1301BF, 3, true, 0);
}
