// Benchmark of the DXF import (not a test): imports one DXF file through
// the converter and prints one line:
//   bench_dxf FILE   ->   FILE figures seconds figures/s peak-MB
// tools/dxfbench.py writes the files of 10,000, 100,000 and 1,000,000
// lines with ezdxf, runs this once per file (a process each, so that the
// peak is the file's own) and times ezdxf reading the same files.
#include <windows.h>
#include <psapi.h>
#include <cstdio>
#include "NXBCNV/bcnv.h"
#include "NXBCNV/bcnvdxf.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/bfig.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "bench_dxf FILE\n");
        return 2;
    }
    BGB_CZum* z = bgbZumNew();
    LARGE_INTEGER f, a, b;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&a);
    int r = bcnvImport(BCNV_IMPORT_DXF, argv[1], z, nullptr, nullptr);
    QueryPerformanceCounter(&b);
    if (r != 0) {
        fprintf(stderr, "bench_dxf: %s was not imported\n", argv[1]);
        return 1;
    }
    double s = (double)(b.QuadPart - a.QuadPart) / (double)f.QuadPart;
    DWORD n = bfigCountFigures(z);
    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof(pmc);
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc));
    SIZE_T peak = pmc.PeakWorkingSetSize > pmc.PeakPagefileUsage ? pmc.PeakWorkingSetSize : pmc.PeakPagefileUsage;
    printf("%s %lu %.3f %.0f %lu\n", argv[1], (unsigned long)n, s, n / s, (unsigned long)(peak >> 20));
    bgbZumDelete(z);
    return 0;
}
