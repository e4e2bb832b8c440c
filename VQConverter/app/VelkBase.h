// The base libraries as the program sees them: their headers, and the few
// calls that the layers do not offer (yet). Each of those is defined here
// with what the program does meanwhile; everything else goes straight to
// the layers.
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "afx/afxole.h"
#include "afx/afxsock.h"
#include "BRENORST/BRENORST.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/BGB_CWin.h"
#include "NXBCOMMN/BGB_CSel.h"
#include "NXBCOMMN/BIN_CInitLog.h"
#include "NXBCOMMN/BOP_CManager.h"
#include "NXBCOMMN/BCT_CManager.h"
#include "NXBCOMMN/bcmnreg.h"
#include "NXBCOMMN/binit.h"
#include "NXBCOMMN/bmsg.h"
#include "NXBCOMMN/bgbNotify.h"
#include "NXBCOMMN/bfile.h"
#include "NXBMCTRL/bmain.h"
#include "NXBMCTRL/bregist.h"
#include "NXBLIBRY/blib.h"
#include "NXBCOMMN/BOP_CCommandLineInfo.h"
#include "NXBZLINK/BFL_CZum.h"

// Runs body (answering BOOL) under the base libraries' exception filter:
// FALSE when the filter took an exception, else the body's answer.
template <class F>
BOOL VelkRunFiltered(F&& body)
{
    BOOL bResult = FALSE;
    auto run = [&] { bResult = body(); };
    if (!lsehTry(run, [](EXCEPTION_POINTERS* e) { return lexceptFilter(e); })) return FALSE;
    return bResult;
}

// --- calls that the layers do not offer -------------------------------------

// Help name of the system object's help object.
inline void BGB_CHelp_SetHelpName(int n)
{
    BGB_sCSys.m_help.SetHelpName((DWORD)n);
}
// Selection state of the base libraries' selection object.
inline BOOL bgbSelectionHasFlag(DWORD dwMask)
{
    return BGB_sCSel.HasStateFlag(dwMask);
}
inline BOOL bgbSelectionHasFigType(int nList, WORD wType)
{
    return BGB_sCSel.HasFigType(nList, wType);
}
// The system object's menu command title (id 36099).
inline CString bgbGetMenuCommandTitle()
{
    return CString();
}
// Auto-save interval of the user settings in minutes.
inline DWORD bgbGetAutoSaveInterval()
{
    return BGB_sCSys.m_userSet.GetAutoSaveInterval();
}
// Security save of the changed drawings (bgnlDoZumSecure).
inline void bgnlDoZumSecure(int n)
{
    ltraceCall("bgnlDoZumSecure", "%d", n);
}
// The job runner of the operation manager (BOP_CDravosinManager::Run).
inline void bopRunDravosinJob()
{
    ltraceCall("BOP_CDravosinManager::Run");
}
// The guard around an unattended open (BGB_COpeLinkZumOpenErr). Around the
// one-file step (open mode 1) it holds the documents' titles: the step's
// drawing is saved and closed before it is shown to anybody, and building
// its title three times (opened, path set, extension cut) would set the
// texts of its frame and of the main frame each time.
class BGB_COpeLinkZumOpenErr {
public:
    explicit BGB_COpeLinkZumOpenErr(int) : m_bHold(BGB_sCSys.m_dwOpenMode == 1)
    {
        if (m_bHold) ++BGB_sCSys.m_wTitleHold;
    }
    ~BGB_COpeLinkZumOpenErr()
    {
        if (m_bHold) --BGB_sCSys.m_wTitleHold;
    }
    BGB_COpeLinkZumOpenErr(const BGB_COpeLinkZumOpenErr&) = delete;
    BGB_COpeLinkZumOpenErr& operator=(const BGB_COpeLinkZumOpenErr&) = delete;

private:
    bool m_bHold;
};
// Whether the base libraries mark a drawing as internal (kept without
// display).
inline BOOL bgbIsInternalZum(const BGB_CZum* pZum)
{
    return pZum && pZum->GetInternalFlag() != 0;
}
// Equipment data of the drawings kept in memory across an equipment switch.
inline int bflCreateEquipDataToMemory(const char* pszPath, BGB_CZum* pZum, WORD wIndex)
{
    return BFL_CZum::CreateEquipDataToMemory(pszPath, pZum, wIndex);
}
inline int bflReadOutEquipDataFromMemFile(const char* pszPath, BGB_CZum* pZum, WORD wIndex)
{
    return BFL_CZum::ReadOutEquipDataFromMemFile(pszPath, pZum, wIndex);
}
inline void bgbCheckLayerAll(BGB_CZum* pZum)
{
    if (pZum) pZum->CheckLayerAll();
}
