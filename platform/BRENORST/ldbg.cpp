// Debug error record and idle refresh (see ldbg.h).
#include "BRENORST/ldbg.h"
#include "BRENORST/ltrace.h"
#include "BRENORST/lsys.h"
#include <cstdio>
#include <mutex>

namespace {
// Keeps the place of the last reported error and a count in three values under one lock:
// ldbgSetErr fills them, ldbgClearErr zeroes them and the getters read them. lamlcRefresh stands
// apart and uses none of them.
std::mutex s_lock;
DWORD s_dwFileId = 0;
int s_nLine = 0;
long s_nCount = 0;
}  // namespace

void ldbgSetErr(DWORD dwFileId, int nLine)
{
    {
        std::lock_guard<std::mutex> g(s_lock);
        s_dwFileId = dwFileId;
        s_nLine = nLine;
        ++s_nCount;
    }
    // The lock is already released, so the path lookup and the output do not hold up other
    // callers.
    const char* path = LDE_CSourceInfo::FindPath(dwFileId);
    char line[400];
    _snprintf(line, sizeof(line), "ldbgSetErr %s(%d)\n", path ? path : "?", nLine);
    // _snprintf leaves out the terminator when the text fills the buffer.
    line[sizeof(line) - 1] = 0;
    OutputDebugStringA(line);
    ltraceCall("ldbgSetErr", "%lu,%d", (unsigned long)dwFileId, nLine);
}

BOOL ldbgGetLastErr(DWORD* pdwFileId, int* pnLine)
{
    std::lock_guard<std::mutex> g(s_lock);
    if (pdwFileId) *pdwFileId = s_dwFileId;
    if (pnLine) *pnLine = s_nLine;
    return s_nCount > 0;
}

long ldbgGetErrCount()
{
    std::lock_guard<std::mutex> g(s_lock);
    return s_nCount;
}

void ldbgClearErr()
{
    std::lock_guard<std::mutex> g(s_lock);
    s_dwFileId = 0;
    s_nLine = 0;
    s_nCount = 0;
}

BOOL lamlcRefresh()
{
    ltraceCall("lamlcRefresh");
    long n;
    // A scripted answer returns before the heap is compacted.
    if (lscriptTake("lamlcRefresh", &n)) return n != 0;
    HeapCompact(GetProcessHeap(), 0);
    return FALSE;
}
