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
// Pause and restart do not nest: the interpreter is paused or it is not.
// bmainPause pauses it (answer 1, also when it already was paused; a
// scripted answer of 0 refuses, as the interpreter does while it is busy,
// and leaves the state as it was); bmainRestart ends the pause (answer 1,
// also when none was in force). So a second pause needs no second restart.
NXBMCTRL_API int bmainPause();
NXBMCTRL_API int bmainRestart();
NXBMCTRL_API BOOL bmainIsPaused();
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

// The one rule for a name (a sheet or group name, which comes from drawing
// files made elsewhere) put into a command line: the name stands in double
// quotation marks and a quotation mark inside it is written twice, so that
// blanks and quotation marks in the name cannot end the argument. A name
// with a control character (below 0x20, or 0x7F; the character 2 begins a
// command line) or that ends inside a double-byte character cannot be
// carried: bmainQuoteName answers FALSE and leaves *pOut as it was.
class CString;
NXBMCTRL_API BOOL bmainQuoteName(const char* pszName, CString* pOut);
// The interpreter's reading of such an argument: at *ppsz (blanks before it
// are skipped) a quoted name written by the rule above; on success the name
// is in *pOut and *ppsz stands after the closing mark. FALSE (nothing moved)
// when no complete quoted name stands there or it holds a character the
// rule does not carry.
NXBMCTRL_API BOOL bmainReadQuotedName(const char** ppsz, CString* pOut);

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
