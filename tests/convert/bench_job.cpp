// Benchmark (not a test): the program runs one conversion job of many
// generated Velk drawings, as a user's batch does (`/Dravosin:JOBFILE`,
// state 0x800), and prints every so many drawings the private bytes, the
// resident memory (working set), the GDI and USER object counts and the
// handle count of its process, and at the end how much each grew after the
// first sample.
//   bench_job [drawings=10000] [figures=1000] [every=1000] [equipment kind=5]
// The benchmark writes the job file and starts itself as the program with
// that job: this executable is the program (its application object, its
// start-up, its message loop and its job runner) with one addition, a file
// control that the job runner drives in place of the main frame's: it
// makes each source just before the main frame's file control converts it,
// removes the source and its Quon drawing afterwards (so the folder stays
// small) and samples the counters.
// It also times the job inside the program, from the job's start (the
// message that starts it) to its end (the close the runner asks for once
// the job file is written), less the time of the benchmark's own work
// (making and removing files, sampling), and prints it per drawing, with
// the part the one-file steps took and the rest, the runner's.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include "convert_env.h"
#include "../support/proc_counters.h"

using namespace convtest;

namespace {

double Now()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return (double)c.QuadPart / (double)f.QuadPart;
}

DWORD EnvNumber(const char* name, DWORD def)
{
    char buf[32];
    DWORD n = GetEnvironmentVariableA(name, buf, sizeof buf);
    return n > 0 && n < sizeof buf ? strtoul(buf, nullptr, 10) : def;
}

class CCountingCtrl : public BCLB_CFileCtrl {
public:
    explicit CCountingCtrl(BCLB_CFileCtrl* pInner)
        : m_pInner(pInner), m_nFigures(EnvNumber("VQ_BENCH_FIGURES", 1000)),
          m_nEvery(EnvNumber("VQ_BENCH_EVERY", 1000)), m_byEquip((BYTE)EnvNumber("VQ_BENCH_EQUIP", 5))
    {
        if (!m_nEvery) m_nEvery = 1000;
    }
    CDocument* Open(int nMode, const char* pszPath) override { return m_pInner->Open(nMode, pszPath); }
    void CloseDocuments(WORD wZid) override { m_pInner->CloseDocuments(wZid); }
    int PrintFile(int nFlags, const char* pszPath) override { return m_pInner->PrintFile(nFlags, pszPath); }
    int OpenAndSaveAs(const CString& strSrc, const CString& strDst) override
    {
        double t0 = Now();
        if (!WriteVelk((const char*)strSrc, m_nFigures, m_byEquip, 7 + m_nDone)) return 1;
        double t1 = Now();
        int r = m_pInner->OpenAndSaveAs(strSrc, strDst);
        double t2 = Now();
        DeleteFileA(strSrc);
        DeleteFileA(strDst);
        if (++m_nDone % m_nEvery == 0) Sample();
        m_dOwn += (t1 - t0) + (Now() - t2);
        m_dSteps += t2 - t1;
        return r;
    }
    // The job's start and end as the program's message loop sees them.
    void Mark(const MSG* pMsg, CWnd* pMain)
    {
        if (!pMain || pMsg->hwnd != pMain->GetSafeHwnd()) return;
        if (pMsg->message == WM_VQ_RUNJOB && m_dStart == 0) m_dStart = Now();
        if (pMsg->message == WM_CLOSE && m_dStart != 0 && m_dEnd == 0) m_dEnd = Now();
    }
    void Times() const
    {
        if (m_dStart == 0 || m_dEnd == 0 || !m_nDone) return;
        double job = m_dEnd - m_dStart - m_dOwn;
        printf("job inside the program: %.1f ms a drawing (one-file steps %.1f ms, the runner %.1f ms), "
               "%.3f s for %lu drawings\n",
               1000.0 * job / m_nDone, 1000.0 * m_dSteps / m_nDone, 1000.0 * (job - m_dSteps) / m_nDone, job,
               (unsigned long)m_nDone);
        fflush(stdout);
    }
    void Sample()
    {
        vqtest::ProcCounters c = vqtest::ReadProcCounters();
        if (!m_bFirst) {
            m_first = c;
            m_bFirst = true;
        }
        m_last = c;
        PROCESS_MEMORY_COUNTERS pmc = {sizeof pmc};
        GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
        printf("%10lu %12.3f %12.3f %8lu %8lu %8lu\n", (unsigned long)m_nDone, c.privateBytes / (1024.0 * 1024.0),
               pmc.WorkingSetSize / (1024.0 * 1024.0), (unsigned long)c.gdi, (unsigned long)c.user,
               (unsigned long)c.handles);
        fflush(stdout);
    }
    void Summary() const
    {
        if (!m_bFirst) return;
        long long dPriv = (long long)m_last.privateBytes - (long long)m_first.privateBytes;
        printf("after the first %lu drawings: private bytes %+.3f MB, GDI %+ld, USER %+ld, handles %+ld\n",
               (unsigned long)m_nEvery, dPriv / (1024.0 * 1024.0), (long)m_last.gdi - (long)m_first.gdi,
               (long)m_last.user - (long)m_first.user, (long)m_last.handles - (long)m_first.handles);
        fflush(stdout);
    }

private:
    BCLB_CFileCtrl* m_pInner;
    DWORD m_nFigures, m_nEvery;
    BYTE m_byEquip;
    DWORD m_nDone = 0;
    double m_dStart = 0, m_dEnd = 0, m_dOwn = 0, m_dSteps = 0;
    bool m_bFirst = false;
    vqtest::ProcCounters m_first, m_last;
};

class CBenchApp : public CVelkApp {
public:
    BOOL InitInstance() override
    {
        BOOL b = CVelkApp::InitInstance();
        CVelkMainFrame* pFrame = DYNAMIC_DOWNCAST(CVelkMainFrame, m_pMainWnd);
        if (b && pFrame && pFrame->m_pFileCtrl) m_pCtrl = new CCountingCtrl(pFrame->m_pFileCtrl);
        return b;
    }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (m_pCtrl) m_pCtrl->Mark(pMsg, m_pMainWnd);
        return CVelkApp::PreTranslateMessage(pMsg);
    }
    int ExitInstance() override
    {
        if (m_pCtrl) m_pCtrl->Times();
        if (m_pCtrl) m_pCtrl->Summary();
        delete m_pCtrl;
        m_pCtrl = nullptr;
        return CVelkApp::ExitInstance();
    }

private:
    CCountingCtrl* m_pCtrl = nullptr;
};

CBenchApp theApp;

// The benchmark's own part: the job file, the program's run, the result.
int RunBenchmark(int argc, char** argv)
{
    DWORD nDrawings = argc > 1 ? strtoul(argv[1], nullptr, 10) : 10000;
    DWORD nFigures = argc > 2 ? strtoul(argv[2], nullptr, 10) : 1000;
    DWORD nEvery = argc > 3 ? strtoul(argv[3], nullptr, 10) : 1000;
    DWORD nEquip = argc > 4 ? strtoul(argv[4], nullptr, 10) : 5;
    if (!nDrawings || !nEvery) {
        fprintf(stderr, "usage: bench_job [drawings] [figures] [every] [equipment kind]\n");
        return 2;
    }
    std::string dir = MakeFolder();
    std::string job = "QUONJOB 1\r\nSTATE 0x800\r\nEQUIP 0\r\nOUTDIR " + dir + "out\\\r\n";
    for (DWORD i = 0; i < nDrawings; ++i) job += "FILE " + dir + "job" + std::to_string(i) + ".nxc\r\n";
    const std::string jobPath = dir + "bench.job";
    if (!WriteBytes(jobPath, job)) return 1;
    SetEnvironmentVariableA("VQ_BENCH_FIGURES", std::to_string(nFigures).c_str());
    SetEnvironmentVariableA("VQ_BENCH_EVERY", std::to_string(nEvery).c_str());
    SetEnvironmentVariableA("VQ_BENCH_EQUIP", std::to_string(nEquip).c_str());
    SetEnvironmentVariableA("VQ_DATA_ROOT", (dir + "data\\").c_str());
    printf("one job of %lu drawings of %lu figures (equipment kind %lu)\n", (unsigned long)nDrawings,
           (unsigned long)nFigures, (unsigned long)nEquip);
    printf("%10s %12s %12s %8s %8s %8s\n", "drawings", "private MB", "resident MB", "GDI", "USER", "handles");
    fflush(stdout);

    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string cmd = std::string("\"") + self + "\" /Dravosin:" + jobPath;
    STARTUPINFOA si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        fprintf(stderr, "bench_job: the program did not start\n");
        return 1;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    QueryPerformanceCounter(&t1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    double s = (double)(t1.QuadPart - t0.QuadPart) / (double)freq.QuadPart;
    std::string state = ReadBytes(jobPath);
    size_t at = state.find("DONE ");
    if (at == std::string::npos) {
        fprintf(stderr, "bench_job: the job did not run\n");
        return 1;
    }
    int nDone = 0, nRefused = 0;
    sscanf(state.c_str() + at, "DONE %d %d", &nDone, &nRefused);
    printf("converted %d, refused %d, in %.1f s (%.1f ms a drawing with its generation)\n", nDone, nRefused, s,
           1000.0 * s / nDrawings);
    return nDone == (int)nDrawings ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (_strnicmp(argv[i], "/Dravosin", 9) == 0)
            return AfxWinMain(GetModuleHandleA(nullptr), nullptr, GetCommandLineA(), SW_SHOWNORMAL);
    return RunBenchmark(argc, argv);
}
