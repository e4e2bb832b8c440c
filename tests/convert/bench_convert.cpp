// Benchmark (not a test): converts generated Velk drawings of 10,000,
// 100,000 and 1,000,000 figures (or the counts given) through the
// program's one-file step in this process, and prints the figures per
// second and the peak memory of each.
//   bench_convert [figures...]
#include <windows.h>
#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <vector>
#include "convert_env.h"

using namespace convtest;

namespace {
CVelkApp g_app;
}

int main(int argc, char** argv)
{
    std::vector<DWORD> counts;
    for (int i = 1; i < argc; ++i) counts.push_back((DWORD)strtoul(argv[i], nullptr, 10));
    if (counts.empty()) counts = {10000, 100000, 1000000};
    lscriptSetUnattended(TRUE);
    std::string dir = MakeFolder();
    CVelkMainFrame* pFrame = SetUpProgram(g_app, dir);
    if (!pFrame) {
        fprintf(stderr, "bench_convert: no main frame\n");
        return 1;
    }
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);
    printf("%10s %12s %14s %14s\n", "figures", "seconds", "figures/s", "peak MB");
    int nFailed = 0;
    for (DWORD n : counts) {
        std::string src = dir + "bench_" + std::to_string(n) + ".nxc";
        std::string dst = dir + "bench_" + std::to_string(n) + ".qns";
        if (!WriteVelk(src, n, 1, 7)) {
            fprintf(stderr, "bench_convert: cannot write %s\n", src.c_str());
            return 1;
        }
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        int r = pFrame->m_pFileCtrl->OpenAndSaveAs(CString(src.c_str()), CString(dst.c_str()));
        QueryPerformanceCounter(&t1);
        double s = (double)(t1.QuadPart - t0.QuadPart) / (double)freq.QuadPart;
        PROCESS_MEMORY_COUNTERS pmc = {sizeof pmc};
        GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
        printf("%10lu %12.3f %14.0f %14.1f%s\n", (unsigned long)n, s, s > 0 ? n / s : 0.0,
               pmc.PeakWorkingSetSize / (1024.0 * 1024.0), r == 0 ? "" : "  (failed)");
        fflush(stdout);
        if (r != 0) ++nFailed;
        DeleteFileA(src.c_str());
        DeleteFileA(dst.c_str());
    }
    g_app.m_pMainWnd = nullptr;
    pFrame->DestroyWindow();
    return nFailed ? 1 : 0;
}
