// Benchmark of the Quon drawing file: for 10,000, 100,000 and 1,000,000
// figures, writes a drawing, reads it back and writes it again, and imports
// a Velk drawing of as many figures and frees it; prints figures per second
// and the peak memory of each run (every size runs in a process of its own).
//   bench_zum            all sizes
//   bench_zum N          one size in this process
#include <windows.h>
#include <psapi.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "../../tools/velkgen/velkgen.h"
#include "NXBCNV/bcnv.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/bfig.h"
#include "NXBDRIVE/bobj.h"
#include "NXBZLINK/bzl.h"

namespace {

double Now()
{
    // QueryPerformanceCounter counts ticks from an arbitrary start and f is the ticks per second,
    // so a single result means nothing; RunOne uses differences between two calls.
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return (double)c.QuadPart / (double)f.QuadPart;
}

void Fill(BGB_CZum* z, DWORD n)
{
    BGB_CSheet* s = binitSheetCreate(z, 1, "bench");
    std::string text = "\x95\xb6\x8e\x9a";
    for (DWORD i = 0; i < n; ++i) {
        // The figures lie on a grid 1000 wide: i = 2503 gives x = 503, y = 2.
        double x = (double)(i % 1000), y = (double)(i / 1000);
        // Room for the longest geometry used here, the eight doubles of the polygon. The shorter
        // kinds pass the first ng values, after overwriting those slots that hold a radius, an
        // angle or a text size instead of a coordinate.
        double g[8] = {x, y, x + 1, y + 1, x + 2, y, x, y};
        WORD kind;
        DWORD ng;
        const char* t = nullptr;
        DWORD nt = 0;
        switch (i % 6) {
        case 0: kind = B_FIGKIND_LINE; ng = 4; break;
        case 1: kind = B_FIGKIND_CIRCLE; ng = 3; g[2] = 0.5; break;
        case 2: kind = B_FIGKIND_ARC; ng = 5; g[2] = 0.5; g[3] = 0; g[4] = 1; break;
        case 3: kind = B_FIGKIND_POLYLINE; ng = 6; break;
        case 4: kind = B_FIGKIND_POLYGON; ng = 8; break;
        default: kind = B_FIGKIND_TEXT; ng = 4; g[2] = 2.5; g[3] = 0; t = text.data(); nt = (DWORD)text.size(); break;
        }
        B_ObjCreateRec rec{0, BBATR_StdAttr{(WORD)(0x2000 + i % 64), 0, 1 + i % 16, 0, 1}, g, ng, t, nt};
        bobjCreate(s, kind, B_MSG_CREATE, &rec, 1);
    }
}

// Takes the larger of peak working set and peak committed memory. Both cover the whole life of the
// process and never fall, so a second size run in the same process would inherit the peak of the
// first.
SIZE_T PeakMB()
{
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof(pmc);
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc));
    SIZE_T peak = pmc.PeakWorkingSetSize > pmc.PeakPagefileUsage ? pmc.PeakWorkingSetSize : pmc.PeakPagefileUsage;
    return peak / (1024 * 1024);
}

int RunOne(DWORD n)
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    std::string base = std::string(dir) + "h5_bench_" + std::to_string(GetCurrentProcessId());
    std::string qns = base + ".qns", qns2 = base + "_2.qns", nxc = base + ".nxc";

    BGB_CZum* z = bgbZumNew();
    // Filling ends before t0 is taken, so the write rate covers bzlZumWrite alone.
    Fill(z, n);
    double t0 = Now();
    if (!bzlZumWrite(qns.c_str(), z)) return 1;
    double t1 = Now();
    bgbZumDelete(z);

    BGB_CZum* r = bgbZumNew();
    double t2 = Now();
    if (!bzlZumRead(qns.c_str(), r, 0)) return 1;
    double t3 = Now();
    if (!bzlZumWrite(qns2.c_str(), r)) return 1;
    // t4 - t2 spans the read and the second write, which makes the read+write figure the rate of a
    // whole load and save.
    double t4 = Now();
    // Counted before the drawing is freed; a count other than n marks the printed line and makes
    // the process return 1.
    DWORD got = bfigCountFigures(r);
    bgbZumDelete(r);

    // The Velk file is generated before t5, so its cost stays out of the import rate.
    if (!velkgen::Write(nxc.c_str(), velkgen::Sample(n, 7, 5))) return 1;
    BGB_CZum* v = bgbZumNew();
    double t5 = Now();
    if (bcnvImport(BCNV_IMPORT_VELK, nxc.c_str(), v, nullptr, nullptr) != 0) return 1;
    double t6 = Now();
    bgbZumDelete(v);
    double t7 = Now();

    // Zeroed so that a failed query prints a size of 0 KB.
    WIN32_FILE_ATTRIBUTE_DATA fa{};
    GetFileAttributesExA(qns.c_str(), GetFileExInfoStandard, &fa);
    printf("%8lu figures  write %10.0f fig/s  read %10.0f fig/s  read+write %10.0f fig/s  velk import %10.0f fig/s"
           "  free %10.0f fig/s  file %6lu KB  peak %5lu MB%s\n",
           (unsigned long)n, n / (t1 - t0), n / (t3 - t2), n / (t4 - t2), n / (t6 - t5), n / (t7 - t6),
           (unsigned long)(fa.nFileSizeLow / 1024), (unsigned long)PeakMB(), got == n ? "" : "  COUNT MISMATCH");
    DeleteFileA(qns.c_str());
    DeleteFileA(qns2.c_str());
    DeleteFileA(nxc.c_str());
    return got == n ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1) return RunOne((DWORD)strtoul(argv[1], nullptr, 10));
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    int rc = 0;
    for (DWORD n : {10000u, 100000u, 1000000u}) {
        fflush(stdout);
        // The quotes keep a program path with spaces together as one argument.
        std::string cmd = std::string("\"") + self + "\" " + std::to_string(n);
        STARTUPINFOA si{};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi{};
        if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) return 1;
        WaitForSingleObject(pi.hProcess, INFINITE);
        // Starts as a failure, so an exit code that can't be read counts as one. A failed size
        // sets rc, but the larger sizes still run.
        DWORD code = 1;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        if (code) rc = 1;
    }
    return rc;
}
