// Command interpreter entry, pause and restart, working-time brackets.
#include <windows.h>
#include "BRENORST/ltrace.h"
#include "NXBMCTRL/bmain.h"
#include "NXBCOMMN/BGB_CZum.h"

BTM_CTimeCount BTM_oTimeCount;

namespace {
int Scripted(const char* name, int dflt)
{
    long a;
    return lscriptTake(name, &a) ? (int)a : dflt;
}
}  // namespace

int bmainControl(tagBMC_MainCtlInputParm* parm)
{
    if (!parm) {
        ltraceCall("bmainControl", "null");
        return Scripted("bmainControl", 0);
    }
    int answer = 1;
    if (parm->dwKind == 0) {
        ltraceCall("bmainControl", "0,0x%lX,%u,%u,0x%lX,%d,%d", (unsigned long)parm->dwFlags, parm->ev.wWid,
                   parm->ev.wZid, (unsigned long)parm->ev.dwEvent, parm->ev.x, parm->ev.y);
    } else if (parm->dwKind == 1) {
        ltraceCall("bmainControl", "1,0x%lX,%s", (unsigned long)parm->dwFlags, parm->pszCmd ? parm->pszCmd : "");
        if (!parm->pszCmd)
            answer = 0;
    } else {
        ltraceCall("bmainControl", "%lu", (unsigned long)parm->dwKind);
        answer = 0;
    }
    return Scripted("bmainControl", answer);
}

int bmainGetSMMStatus() { return Scripted("bmainGetSMMStatus", 0); }

int bmainPause()
{
    ltraceCall("bmainPause");
    return Scripted("bmainPause", 1);
}

int bmainRestart()
{
    ltraceCall("bmainRestart");
    return Scripted("bmainRestart", 1);
}

int bmainAplExit()
{
    ltraceCall("bmainAplExit");
    return Scripted("bmainAplExit", 1);
}

int bmainWinInit(WORD zid, WORD wid)
{
    ltraceCall("bmainWinInit", "%u,%u", zid, wid);
    return Scripted("bmainWinInit", 1);
}

int b_checkNxbMctrl()
{
    ltraceCall("b_checkNxbMctrl");
    return Scripted("b_checkNxbMctrl", 1);
}

BTM_CWorkingTimeMng* BTM_CWorkingTimeMng::Instance()
{
    static BTM_CWorkingTimeMng mng;
    return &mng;
}

void BTM_CWorkingTimeMng::BeginNotCommand(int kind)
{
    ltraceCall("BTM_CWorkingTimeMng::BeginNotCommand", "%d", kind);
    if (m_nDepth++ == 0)
        m_nKind = kind;
}

void BTM_CWorkingTimeMng::EndNotCommand()
{
    ltraceCall("BTM_CWorkingTimeMng::EndNotCommand");
    if (m_nDepth > 0 && --m_nDepth == 0)
        m_nKind = 0;
}

BTM_CDocTimeMng* BTM_CDocTimeMng::Instance()
{
    static BTM_CDocTimeMng mng;
    return &mng;
}

void BTM_CDocTimeMng::IncPrintedCount(BGB_CZum* zum, int nCopies)
{
    ltraceCall("BTM_CDocTimeMng::IncPrintedCount", "%u,%d", zum ? (unsigned)zum->GetId() : 0u, nCopies);
    if (!zum || nCopies < 1)
        return;
    zum->SetPrintedCount(zum->GetPrintedCount() + (DWORD)nCopies);
}
