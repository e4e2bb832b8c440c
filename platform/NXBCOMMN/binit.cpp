// Init registry: system, drawing and window start and end procedures.
#include <windows.h>
#include <algorithm>
#include <vector>
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/BGB_CWin.h"
#include "NXBCOMMN/binit.h"
#include "bgbmodule.h"

namespace {

// Keeps the list of start and end procedures and runs them around the life of the system, a
// drawing and a window. Modules enter their procedures with binitNotifyRegist; the init and exit
// functions pick those of their kind through Run, which orders them by group and then by
// registration. Starting makes and registers the object before its procedures run, and ending runs
// them before the object is unregistered and deleted, so a procedure can look up the ids it gets.
// The two arguments are equipment kind and mode for the system, drawing id and mode for a drawing,
// and drawing id and window id for a window.
struct InitEntry {
    BINIT_PROC proc;
    int group;
    int kind;
    unsigned seq;
};
std::vector<InitEntry> s_entries;
unsigned s_seq = 0;

// The procedures of a kind in running order.
std::vector<BINIT_PROC> Procs(int kind)
{
    std::vector<InitEntry> v;
    for (auto& e : s_entries)
        if (e.kind == kind)
            v.push_back(e);
    // Odd kinds are starts and even kinds are ends, so the BINIT_ numbers must keep this pattern.
    bool start = (kind % 2) == 1;
    // Ends run in the exact reverse of starts. With A and B in group 1 and C in group 2, starts
    // run A, B, C and ends C, B, A. No two entries share a seq, so the order is definite.
    std::sort(v.begin(), v.end(), [start](const InitEntry& a, const InitEntry& b) {
        if (a.group != b.group)
            return start ? a.group < b.group : a.group > b.group;
        return start ? a.seq < b.seq : a.seq > b.seq;
    });
    // The caller gets a list of its own, so a procedure may register others or clear the entries
    // while Run is still looping.
    std::vector<BINIT_PROC> r;
    for (auto& e : v)
        r.push_back(e.proc);
    return r;
}

// Starts stop at the first failure; ends run all and answer 0 when any failed.
BOOL Run(int kind, WORD a, WORD b)
{
    bool start = (kind % 2) == 1;
    BOOL ok = TRUE;
    for (BINIT_PROC p : Procs(kind)) {
        if (!p(a, b)) {
            ok = FALSE;
            if (start)
                break;
        }
    }
    return ok;
}

void EndAllWindows(WORD zid, WORD mode, BOOL* ok)
{
    // The ids are collected first because binitWinExit takes windows out of the register during
    // the loop.
    WORD ids[1024];
    int n = bgbGetWinIds(zid, ids, 1024);
    for (int i = 0; i < n && i < 1024; ++i)
        if (!binitWinExit(zid, ids[i], mode))
            *ok = FALSE;
}

}  // namespace

BOOL binitNotifyRegist(BINIT_PROC proc, int group, int kind)
{
    if (!proc || kind < BINIT_SYS_INIT || kind > BINIT_WIN_EXIT)
        return FALSE;
    // The same procedure, kind and group registered twice is kept once and answers TRUE. In
    // another group it counts as a separate entry and runs again.
    for (auto& e : s_entries)
        if (e.proc == proc && e.kind == kind && e.group == group)
            return TRUE;
    s_entries.push_back({proc, group, kind, s_seq++});
    ltraceCall("binitNotifyRegist", "%d,%d", group, kind);
    return TRUE;
}

int binitGetRegistCount(int kind)
{
    int n = 0;
    for (auto& e : s_entries)
        if (kind == 0 || e.kind == kind)
            ++n;
    return n;
}

BOOL binitSysInit(WORD mode)
{
    ltraceCall("binitSysInit", "%u", mode);
    // the program's start makes the DWF centre
    if (mode == 0) bgbMakeDwfCenter();
    return Run(BINIT_SYS_INIT, BGB_sCSys.m_wEquipKind, mode);
}

BOOL binitSysExit(WORD mode)
{
    ltraceCall("binitSysExit", "%u", mode);
    // the program's end (an equipment switch ends its kind with mode 1)
    if (mode == 0)
        bgbSaveWndPlacement();
    return Run(BINIT_SYS_EXIT, BGB_sCSys.m_wEquipKind, mode);
}

// Ends the drawings from last to first, each with its windows, and then the system. The
// registrations are cleared at the very end because all the steps before need them. A failure is
// remembered but does not stop the rest.
BOOL binitSysExitFree()
{
    ltraceCall("binitSysExitFree");
    bgbSaveWndPlacement();
    BOOL ok = TRUE;
    WORD ids[1024];
    int n = bgbGetZumIds(ids, 1024);
    for (int i = n - 1; i >= 0; --i)
        if (i < 1024 && !binitZumExit(ids[i], 0))
            ok = FALSE;
    if (!Run(BINIT_SYS_EXIT, BGB_sCSys.m_wEquipKind, 0))
        ok = FALSE;
    binitReset();
    return ok;
}

WORD binitZumInit(WORD zid, WORD mode)
{
    ltraceCall("binitZumInit", "%u,%u", zid, mode);
    // For a drawing that exists, just the procedures run; if one fails the answer is 0 but the
    // drawing stays registered.
    if (zid != BINIT_NEW_ID) {
        if (!bgbZidToPtr(zid))
            return 0;
        return Run(BINIT_ZUM_INIT, zid, mode) ? zid : 0;
    }
    BGB_CZum* zum = bgbZumNew();
    if (!zum)
        return 0;
    WORD id = bgbRegistZum(zum);
    if (!id) {
        bgbZumDelete(zum);
        return 0;
    }
    // Set before the procedures run, so they find the drawing with its equipment kind.
    zum->SetEquipKind(BGB_sCSys.m_wEquipKind);
    if (!Run(BINIT_ZUM_INIT, id, mode)) {
        // All end procedures run, including those whose start was not reached, so an end procedure
        // must cope with a drawing it did not set up.
        Run(BINIT_ZUM_EXIT, id, mode);
        bgbUnregistZum(id);
        bgbZumDelete(zum);
        return 0;
    }
    return id;
}

BOOL binitZumExit(WORD zid, WORD mode)
{
    ltraceCall("binitZumExit", "%u,%u", zid, mode);
    BGB_CZum* zum = bgbZidToPtr(zid);
    if (!zum)
        return FALSE;
    BOOL ok = TRUE;
    // Windows end before their drawing. A mode other than 0 runs the drawing's end procedures and
    // leaves the drawing and its windows in place.
    if (mode == 0)
        EndAllWindows(zid, 0, &ok);
    if (!Run(BINIT_ZUM_EXIT, zid, mode))
        ok = FALSE;
    if (mode == 0) {
        bgbUnregistZum(zid);
        bgbZumDelete(zum);
    }
    return ok;
}

WORD binitWinInit(WORD zid, WORD wid, WORD mode)
{
    ltraceCall("binitWinInit", "%u,%u,%u", zid, wid, mode);
    BGB_CZum* zum = bgbZidToPtr(zid);
    if (!zum)
        return 0;
    // Both 0 and BINIT_NEW_ID ask for a new window; any other id must belong to the drawing
    // already.
    if (wid != BINIT_NEW_ID && wid != 0) {
        BGB_CWin* w = bgbWidToPtr(zid, wid);
        if (!w)
            return 0;
        bgbCallWinObjProc(w, 1);
        return Run(BINIT_WIN_INIT, zid, wid) ? wid : 0;
    }
    BGB_CWin* win = bgbWinNew(zum);
    if (!win)
        return 0;
    WORD id = bgbRegistWin(win);
    if (!id) {
        bgbWinDelete(win);
        return 0;
    }
    bgbCallWinObjProc(win, 1);
    if (!Run(BINIT_WIN_INIT, zid, id)) {
        Run(BINIT_WIN_EXIT, zid, id);
        bgbUnregistWin(zid, id);
        bgbWinDelete(win);
        return 0;
    }
    return id;
}

BOOL binitWinExit(WORD zid, WORD wid, WORD mode)
{
    ltraceCall("binitWinExit", "%u,%u,%u", zid, wid, mode);
    BGB_CWin* win = bgbWidToPtr(zid, wid);
    if (!win)
        return FALSE;
    BOOL ok = Run(BINIT_WIN_EXIT, zid, wid);
    // The counterpart of the call with 1 in binitWinInit: that one comes before the start
    // procedures, this one after the end procedures.
    bgbCallWinObjProc(win, 0);
    if (mode == 0) {
        bgbUnregistWin(zid, wid);
        bgbWinDelete(win);
    }
    return ok;
}

void binitReset()
{
    s_entries.clear();
    ltraceCall("binitReset");
}

void binitClearAplRegistrations()
{
    std::vector<InitEntry> keep;
    // Sorted out by where the procedure's code lies, not by kind or group. The kept entries hold
    // their seq, so their running order does not change.
    for (auto& e : s_entries)
        if (!bgbIsAplCode((const void*)e.proc))
            keep.push_back(e);
    s_entries.swap(keep);
    ltraceCall("binitClearAplRegistrations");
}
