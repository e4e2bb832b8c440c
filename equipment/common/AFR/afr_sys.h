// The equipment frame manager: the one object through which the program's
// frame machinery asks the equipment library for its context lists,
// command texts, special tool-bar items and menus. The library holds
// exactly one (AFR_theFrameManager), made when the library loads;
// afrmSysInit publishes it in the system object's active frame-manager
// slot and afrmSysExit withdraws it. The frame set it serves is the
// "FrameData" resource of its module (EQ_MODULE_NAME).
//
// Command-use counting: ChangeButton, which the frame machinery calls for
// the rounding button whenever it refreshes it, counts each change of the
// current command in the settings object's usage table (200 entries of
// name, 8 characters, and number, 3 decimal digits; both written bounded).
#pragma once
#include <windows.h>
#include "bapi.h"
#include "eqKind.h"
#include "NXCINIT/CFR_CComFrameManager.h"

#ifdef EQUIP_SANITARY
#  define AFR_theFrameManager            SFR_theFrameManager
#  define afrmSetCommandChangeCallback   sfrmSetCommandChangeCallback
#  define afrmCallCommandChangeCallback  sfrmCallCommandChangeCallback
#endif

typedef void (*B_CommandChangeProc)(const CString& strCommand, unsigned short wNumber);

// Ids the manager answers for.
enum {
    AFR_ID_SEKKEI = 41004,      // drawing mode (design or construction)
    AFR_ID_MARUME_1 = 41034,    // rounding 1, 5, 10, 50, 100: 41034 .. 41038
    AFR_ID_HOLD = 41057,        // hold-angle list
};

class EQCOMMN_API AFR_CAirconFrameManager : public CFR_CComFrameManager {
public:
    AFR_CAirconFrameManager();
    ~AFR_CAirconFrameManager() override;

    void PopupMenu(CStringArray* pNames, int* pWithBase) override;
    void PopupMenu(CByteArray* pPositions, int* pWithBase) override;
    BOOL DoCmd(BFR_CmdLine* pCmd) override;
    BOOL SetString(DWORD dwId, CString* pText) override;
    BOOL SetList(DWORD dwId, CStringArray* pList) override;
    BOOL SelList(DWORD dwId, int* pSel) override;
    // Sets the shown command only; the image id stays as the caller set it.
    BOOL ChangeButton(DWORD dwId, DWORD* pOutCmd, DWORD* pOutImage) override;
    BOOL EnableToolBar(CString strName) override;
    BOOL NotifyReg(B_NotifyProc pProc, DWORD dwId) override;
    int GetDefaultMenu() override;
    BOOL EditToolTipMessage(DWORD dwId, CString& rTip) override;
    BOOL CreateMenuManageData() override;
    int SetCurMenu(int nIndex) override;
    int GetCurMenu() override;

    void SetCommandChangeCallback(B_CommandChangeProc pProc) { m_pfnCommandChange = pProc; }
    // Calls the callback, when one is set, with the current command.
    void CallCommandChangeCallback();

    // The hold-angle list position of a hold-angle mode (6 → 0, 5 → 1,
    // 0 → 2, 1 → 3, 2 → 4), -1 for any other mode.
    static int HoldPosition(int nMode);
    // The rounding command shown for a rounding value (truncated: 1, 5,
    // 10, 50, 100 → 41034 .. 41038; anything else 41034).
    static DWORD MarumeCommand(double dValue);
    // Counts a use of the current command (see above).
    static void CountCommandUse();
    // Forgets the last counted command (a new run of the library).
    static void ResetCommandCount();

    B_CommandChangeProc m_pfnCommandChange;
};

extern EQCOMMN_API AFR_CAirconFrameManager AFR_theFrameManager;

EQCOMMN_API void afrmSetCommandChangeCallback(B_CommandChangeProc pProc);
EQCOMMN_API void afrmCallCommandChangeCallback();
