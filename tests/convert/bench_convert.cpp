// Benchmark (not a test): converts generated Velk drawings of 10,000,
// 100,000 and 1,000,000 figures (or the counts given) through the
// program's one-file step (Velk import and Quon save), and prints for each
// the time and figures per second, the processor time of the step (on a
// shared machine less swayed by the others than the clock), the floor of
// the same run (a walk of the Quon file's record heads through the record
// stream, in the same process right after the step: the quickest of three
// walks) and the step's
// multiple of it, the sizes of both files, and the memory: the process's
// peak working set and the conversion's own peak (the peak less the
// working set just before the step), also as a multiple of the Velk
// file's size.
//   bench_convert [figures...]
// Every size runs in a process of its own, which is given the drawing
// ready made (the generator's memory is not the conversion's) and first
// converts a drawing of 1,000 figures, untimed: the costs of a process's
// first open are the program's start, not the step's.
#include <windows.h>
#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <vector>
#include "convert_env.h"
#include "NXBLIBRY/B_CFSEQ.h"
#include "NXBZLINK/BFL_CZum.h"

using namespace convtest;

namespace {

CVelkApp g_app;

double Now()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return (double)c.QuadPart / (double)f.QuadPart;
}

double MB(double bytes) { return bytes / (1024.0 * 1024.0); }

// The processor time of this process so far (user and kernel), seconds:
// on a shared machine it says what the step cost when the clock also
// counts the waits for a processor.
double Cpu()
{
    FILETIME c, e, k, u;
    if (!GetProcessTimes(GetCurrentProcess(), &c, &e, &k, &u)) return 0;
    auto s = [](const FILETIME& f) { return (double)(((ULONGLONG)f.dwHighDateTime << 32) | f.dwLowDateTime) / 1e7; };
    return s(k) + s(u);
}

// The records of a Quon drawing, head by head: their count, or -1.
long long WalkRecords(const std::string& path)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) return -1;
    long long n = 0;
    {
        B_CFSEQ seq;
        DWORD first = 0, end = 0;
        if (!seq.Create(B_FSEQ_FILE, h, 0x10000, 0) || BFL_CZum::CheckHead(&seq, &first, &end) != 0) {
            n = -1;
        } else {
            seq.SetLimit(end);
            while (seq.GetRecKind() != B_FSEQ_NOREC && seq.SkipRec() == 0) ++n;
            if (seq.GetError()) n = -1;
        }
    }
    CloseHandle(h);
    return n;
}

// One size, in this process: src is ready, warm a drawing of 1,000 figures.
int RunOne(DWORD n, const std::string& src, const std::string& warm)
{
    lscriptSetUnattended(TRUE);
    std::string dir = MakeFolder();
    CVelkMainFrame* pFrame = SetUpProgram(g_app, dir);
    if (!pFrame) {
        fprintf(stderr, "bench_convert: no main frame\n");
        return 1;
    }
    std::string dst = src.substr(0, src.size() - 4) + ".qns";
    std::string warmDst = warm.substr(0, warm.size() - 4) + ".qns";
    int r = pFrame->m_pFileCtrl->OpenAndSaveAs(CString(warm.c_str()), CString(warmDst.c_str()));
    DeleteFileA(warmDst.c_str());
    PROCESS_MEMORY_COUNTERS before = {sizeof before};
    GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before);
    double c0 = Cpu(), t0 = Now();
    if (r == 0) r = pFrame->m_pFileCtrl->OpenAndSaveAs(CString(src.c_str()), CString(dst.c_str()));
    double t1 = Now(), c1 = Cpu();
    PROCESS_MEMORY_COUNTERS after = {sizeof after};
    GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof after);
    // the floor is the quickest of three walks: one walk alone is swayed
    // by the others on a shared machine as much as the step is
    long long records = -1;
    double floor = 0;
    for (int i = 0; r == 0 && i < 3; ++i) {
        double t2 = Now();
        long long k = WalkRecords(dst);
        double t3 = Now();
        if (i == 0 || t3 - t2 < floor) floor = t3 - t2;
        if (i > 0 && k != records) k = -1;
        records = k;
        if (records < 0) break;
    }
    double s = t1 - t0;
    double velk = (double)FileSize(src), quon = (double)FileSize(dst);
    double own = (double)after.PeakWorkingSetSize - (double)before.WorkingSetSize;
    printf("%9lu %8.3f %10.0f %8.3f %8.3f %6.2f %9.1f %9.1f %9.1f %9.1f %6.2f%s\n", (unsigned long)n, s, s > 0 ? n / s : 0.0,
           c1 - c0, floor, floor > 0 ? s / floor : 0.0, MB(velk), MB(quon), MB((double)after.PeakWorkingSetSize), MB(own),
           velk > 0 ? own / velk : 0.0, r == 0 && records > 0 ? "" : "  (failed)");
    fflush(stdout);
    DeleteFileA(dst.c_str());
    g_app.m_pMainWnd = nullptr;
    pFrame->DestroyWindow();
    return r == 0 && records > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && strcmp(argv[1], "--one") == 0) return RunOne((DWORD)strtoul(argv[2], nullptr, 10), argv[3], argv[4]);
    std::vector<DWORD> counts;
    for (int i = 1; i < argc; ++i) counts.push_back((DWORD)strtoul(argv[i], nullptr, 10));
    if (counts.empty()) counts = {10000, 100000, 1000000};
    std::string dir = MakeFolder();
    std::string warm = dir + "warm.nxc";
    if (!WriteVelk(warm, 1000, 1, 3)) {
        fprintf(stderr, "bench_convert: cannot write %s\n", warm.c_str());
        return 1;
    }
    printf("%9s %8s %10s %8s %8s %6s %9s %9s %9s %9s %6s\n", "figures", "seconds", "figures/s", "cpu s", "floor s", "x floor",
           "Velk MB", "Quon MB", "peak MB", "own MB", "x Velk");
    fflush(stdout);
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    int nFailed = 0;
    for (DWORD n : counts) {
        std::string src = dir + "bench_" + std::to_string(n) + ".nxc";
        if (!WriteVelk(src, n, 1, 7)) {
            fprintf(stderr, "bench_convert: cannot write %s\n", src.c_str());
            return 1;
        }
        std::string cmd = std::string("\"") + self + "\" --one " + std::to_string(n) + " \"" + src + "\" \"" + warm + "\"";
        STARTUPINFOA si = {sizeof si};
        PROCESS_INFORMATION pi = {};
        DWORD code = 1;
        if (CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
            WaitForSingleObject(pi.hProcess, INFINITE);
            GetExitCodeProcess(pi.hProcess, &code);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
        if (code) ++nFailed;
        DeleteFileA(src.c_str());
    }
    DeleteFileA(warm.c_str());
    return nFailed ? 1 : 0;
}
