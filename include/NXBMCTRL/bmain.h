// Command interpreter entry and working-time accounting of the base
// libraries.
//
// bmainControl takes an input record and records it in the trace:
//   kind 0: "bmainControl(0,flags,wid,zid,event,x,y)"
//   kind 1: "bmainControl(1,flags,text)"
// It runs no drawing commands; it answers 1 for a record it took and 0
// for a missing record, an unknown kind or a command record without text
// (a scripted answer under "bmainControl" replaces the answer).
// bmainPause, bmainRestart, bmainAplExit, bmainWinInit and b_checkNxbMctrl
// record their call and answer 1 (or a scripted answer under their name).
//
// The working-time manager's brackets BeginNotCommand(kind) and
// EndNotCommand nest; each is recorded in the trace. The activity counter
// counts RecieveMove and RecieveIdle calls.
#pragma once
#include <windows.h>
#include "bapi.h"

struct tagBMC_MainCtlInputParm {
    DWORD dwKind;      // 0 mouse or key event, 1 command line
    DWORD dwFlags;     // 0x80000 Shift, 0x40000 Ctrl, 0x800000 left button held
    union {
        struct {
            WORD wWid;
            WORD wZid;
            DWORD dwEvent; // 0x1000 move, 0x2000 left down, 0x4000 left up, 0x8000 double-click, 0x40000 hover
            int x;
            int y;
        } ev;
        const char* pszCmd;
    };
};

NXBMCTRL_API int bmainControl(tagBMC_MainCtlInputParm* parm);
// The interpreter's busy status: 0 idle, non-zero while a command runs (a
// scripted answer under "bmainGetSMMStatus" gives it; the interpreter runs
// no commands here, so it is idle otherwise).
NXBMCTRL_API int bmainGetSMMStatus();
NXBMCTRL_API int bmainPause();
NXBMCTRL_API int bmainRestart();
NXBMCTRL_API int bmainAplExit();
NXBMCTRL_API int bmainWinInit(WORD zid, WORD wid);
NXBMCTRL_API int b_checkNxbMctrl();

// System start and end of the command control, around each equipment's
// system (arguments are reserved, callers pass 0, 0). The command control
// keeps no data of its own in this system: the start marks it started for
// the current equipment kind of the system object, the end marks it ended;
// both answer 1 (also an end without a start). Recorded in the trace as
// "bcctrlSysInit(a,b)" / "bcctrlSysExit(a,b)"; a test may script the
// answer under the same names (a failed start leaves it not started).
NXBMCTRL_API int bcctrlSysInit(int a, int b);
NXBMCTRL_API int bcctrlSysExit(int a, int b);
// The equipment kind the command control was started for; 0 when ended.
NXBMCTRL_API WORD bcctrlGetStartedKind();
// Whether the command interpreter knows a command text (a command name, a
// blank and a sub-command number, with or without its prefix): this layer
// knows every non-empty text. Recorded as "bcctrlCmdExistCheck(text)"; a
// test may script the answer.
NXBMCTRL_API int bcctrlCmdExistCheck(const char* pszCommand);

class NXBMCTRL_API BTM_CWorkingTimeMng {
public:
    static BTM_CWorkingTimeMng* Instance();
    void BeginNotCommand(int kind);
    void EndNotCommand();
    int GetDepth() const { return m_nDepth; }
    int GetKind() const { return m_nKind; }
private:
    BTM_CWorkingTimeMng() : m_nDepth(0), m_nKind(0) {}
    int m_nDepth;
    int m_nKind;
};

class BGB_CZum;

// The document time manager: the counts a drawing keeps of its own use.
// IncPrintedCount adds printed copies to the drawing's printed count
// (nothing for a NULL drawing or a count below 1); recorded in the trace
// as "BTM_CDocTimeMng::IncPrintedCount(zid,copies)".
class NXBMCTRL_API BTM_CDocTimeMng {
public:
    static BTM_CDocTimeMng* Instance();
    void IncPrintedCount(BGB_CZum* zum, int nCopies);
private:
    BTM_CDocTimeMng() {}
};

class NXBMCTRL_API BTM_CTimeCount {
public:
    BTM_CTimeCount() : m_nMoves(0), m_nIdles(0) {}
    void RecieveMove() { ++m_nMoves; }
    void RecieveIdle() { ++m_nIdles; }
    long GetMoves() const { return m_nMoves; }
    long GetIdles() const { return m_nIdles; }
private:
    long m_nMoves;
    long m_nIdles;
};

extern NXBMCTRL_API BTM_CTimeCount BTM_oTimeCount;
