// Command interpreter entry, pause and restart, working-time brackets.
#include <windows.h>
#include "BRENORST/ltrace.h"
#include "NXBMCTRL/bmain.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "afx/afxstr.h"
#include "cp932.h"

// Traces each interpreter entry call and answers with a scripted value if there is one, otherwise
// with a default. Beside these it keeps real state: the pause flag, and the nesting depth of
// working-time brackets. The quote and read functions are a pair, so a name written by the first
// is read back unchanged by the second.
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
        // A command without text is refused, though a scripted answer can still override this.
        if (!parm->pszCmd)
            answer = 0;
    } else {
        ltraceCall("bmainControl", "%lu", (unsigned long)parm->dwKind);
        answer = 0;
    }
    return Scripted("bmainControl", answer);
}

int bmainGetSMMStatus() { return Scripted("bmainGetSMMStatus", 0); }

namespace {
BOOL s_bPaused = FALSE;

// A byte the name rule cannot carry.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }
}  // namespace

int bmainPause()
{
    ltraceCall("bmainPause");
    int answer = Scripted("bmainPause", 1);
    // A refused pause leaves the flag alone, whereas bmainRestart clears it whatever its answer
    // is.
    if (answer) s_bPaused = TRUE;
    return answer;
}

int bmainRestart()
{
    ltraceCall("bmainRestart");
    s_bPaused = FALSE;
    return Scripted("bmainRestart", 1);
}

BOOL bmainIsPaused() { return s_bPaused; }

// Wraps a name in quotation marks and doubles each mark inside it, so A"B becomes "A""B". Control
// bytes make it fail, because the quoted form has no escape for them.
BOOL bmainQuoteName(const char* pszName, CString* pOut)
{
    if (!pszName || !pOut) return FALSE;
    CString s("\"");
    for (const char* p = pszName; *p;) {
        const unsigned char c = (unsigned char)*p;
        // Both bytes of a double-byte character are copied together, so the second one is never
        // tested as a mark or a control byte.
        if (Cp932IsLead(c)) {
            if (!p[1]) return FALSE;   // a name cut inside a character
            s += p[0];
            s += p[1];
            p += 2;
            continue;
        }
        if (IsControl(c)) return FALSE;
        s += (char)c;
        if (c == '"') s += '"';
        ++p;
    }
    // The caller's string is assigned only after the whole name has passed, so a failure leaves it
    // as it was.
    s += '"';
    *pOut = s;
    return TRUE;
}

// Reads one quoted name after optional spaces and moves the caller's pointer just past the closing
// mark, so repeated calls read a row of names. On failure neither the pointer nor the output
// changes.
BOOL bmainReadQuotedName(const char** ppsz, CString* pOut)
{
    if (!ppsz || !*ppsz || !pOut) return FALSE;
    const char* p = *ppsz;
    while (*p == ' ') ++p;
    if (*p != '"') return FALSE;
    ++p;
    CString s;
    for (;;) {
        const unsigned char c = (unsigned char)*p;
        if (!c) return FALSE;   // no closing mark
        if (Cp932IsLead(c)) {
            if (!p[1]) return FALSE;
            s += p[0];
            s += p[1];
            p += 2;
            continue;
        }
        if (IsControl(c)) return FALSE;
        if (c == '"') {
            // A mark followed by another stands for one mark in the name; a single one ends it. In
            // "A""B" the marks after A give one mark and the one after B stops the loop.
            if (p[1] != '"') break;
            s += '"';
            p += 2;
            continue;
        }
        s += (char)c;
        ++p;
    }
    *pOut = s;
    *ppsz = p + 1;
    return TRUE;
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
    // Only the outermost bracket sets the kind: Begin(3), Begin(5), End leaves 3 in force until
    // the second End.
    if (m_nDepth++ == 0)
        m_nKind = kind;
}

void BTM_CWorkingTimeMng::EndNotCommand()
{
    ltraceCall("BTM_CWorkingTimeMng::EndNotCommand");
    // An End without a Begin is ignored, so the depth cannot go negative and upset later brackets.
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
