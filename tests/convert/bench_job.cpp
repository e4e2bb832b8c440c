// Benchmark (not a test): one conversion job of many generated Velk
// drawings through the job runner and the program's one-file step in this
// process, printing every so many drawings the private bytes, the GDI and
// USER object counts and the handle count, and at the end how much each
// grew after the first sample.
//   bench_job [drawings=10000] [figures=1000] [every=1000]
// Each source is generated just before it is converted and removed with
// its Quon drawing afterwards, so the folder stays small.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include "convert_env.h"
#include "../support/proc_counters.h"

using namespace convtest;

namespace {

CVelkApp g_app;

// The file control the runner drives: makes each source, hands the step
// to the program's own file control, then counts.
class CCountingCtrl : public BCLB_CFileCtrl {
public:
    CCountingCtrl(BCLB_CFileCtrl* pInner, DWORD nFigures, DWORD nEvery)
        : m_pInner(pInner), m_nFigures(nFigures), m_nEvery(nEvery)
    {
    }
    CDocument* Open(int nMode, const char* pszPath) override { return m_pInner->Open(nMode, pszPath); }
    void CloseDocuments(WORD wZid) override { m_pInner->CloseDocuments(wZid); }
    int PrintFile(int nFlags, const char* pszPath) override { return m_pInner->PrintFile(nFlags, pszPath); }
    int OpenAndSaveAs(const CString& strSrc, const CString& strDst) override
    {
        if (!WriteVelk((const char*)strSrc, m_nFigures, 1, 7 + m_nDone)) return 1;
        int r = m_pInner->OpenAndSaveAs(strSrc, strDst);
        DeleteFileA(strSrc);
        DeleteFileA(strDst);
        if (r != 0) ++m_nFailed;
        if (++m_nDone % m_nEvery == 0) Sample();
        return r;
    }
    void Sample()
    {
        vqtest::ProcCounters c = vqtest::ReadProcCounters();
        if (!m_bFirst) {
            m_first = c;
            m_bFirst = true;
        }
        m_last = c;
        printf("%10lu %14.3f %8lu %8lu %8lu\n", (unsigned long)m_nDone, c.privateBytes / (1024.0 * 1024.0),
               (unsigned long)c.gdi, (unsigned long)c.user, (unsigned long)c.handles);
        fflush(stdout);
    }

    BCLB_CFileCtrl* m_pInner;
    DWORD m_nFigures, m_nEvery;
    DWORD m_nDone = 0, m_nFailed = 0;
    bool m_bFirst = false;
    vqtest::ProcCounters m_first, m_last;
};

} // namespace

int main(int argc, char** argv)
{
    DWORD nDrawings = argc > 1 ? strtoul(argv[1], nullptr, 10) : 10000;
    DWORD nFigures = argc > 2 ? strtoul(argv[2], nullptr, 10) : 1000;
    DWORD nEvery = argc > 3 ? strtoul(argv[3], nullptr, 10) : 1000;
    if (!nDrawings || !nEvery) return 2;
    lscriptSetUnattended(TRUE);
    // the trace would grow with every drawing: the benchmark measures the
    // program, not its test hook
    ltraceEnable(FALSE);
    std::string dir = MakeFolder();
    CVelkMainFrame* pFrame = SetUpProgram(g_app, dir);
    if (!pFrame || !pFrame->m_pFileCtrl) {
        fprintf(stderr, "bench_job: no main frame\n");
        return 1;
    }
    BOP_CJob job;
    job.m_dwState = 0x800;
    job.m_strOutDir = dir + "out\\";
    for (DWORD i = 0; i < nDrawings; ++i)
        job.m_files.push_back(BOP_JobFile{dir + "job" + std::to_string(i) + ".nxc", std::string(), -1});

    printf("one job of %lu drawings of %lu figures\n", (unsigned long)nDrawings, (unsigned long)nFigures);
    printf("%10s %14s %8s %8s %8s\n", "drawings", "private MB", "GDI", "USER", "handles");
    CCountingCtrl ctrl(pFrame->m_pFileCtrl, nFigures, nEvery);
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    QueryPerformanceCounter(&t0);
    int nConverted = BOP_CDravosinManager::RunJob(job, &ctrl);
    QueryPerformanceCounter(&t1);
    double s = (double)(t1.QuadPart - t0.QuadPart) / (double)freq.QuadPart;
    printf("converted %d of %lu in %.1f s (%.1f ms each)\n", nConverted, (unsigned long)nDrawings, s,
           nDrawings ? 1000.0 * s / nDrawings : 0.0);
    for (const BOP_JobFile& f : job.m_files)
        if (f.code != 0) {
            printf("first refused: %s, code %d (%s)\n", f.source.c_str(), f.code, BOP_CDravosinManager::AbortText(f.code));
            break;
        }
    if (ctrl.m_bFirst) {
        long long dPriv = (long long)ctrl.m_last.privateBytes - (long long)ctrl.m_first.privateBytes;
        printf("after the first %lu drawings: private bytes %+.3f MB, GDI %+ld, USER %+ld, handles %+ld\n",
               (unsigned long)nEvery, dPriv / (1024.0 * 1024.0), (long)ctrl.m_last.gdi - (long)ctrl.m_first.gdi,
               (long)ctrl.m_last.user - (long)ctrl.m_first.user,
               (long)ctrl.m_last.handles - (long)ctrl.m_first.handles);
    }
    g_app.m_pMainWnd = nullptr;
    pFrame->DestroyWindow();
    return nConverted == (int)nDrawings ? 0 : 1;
}
