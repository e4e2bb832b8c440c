// Benchmark (not a test): prints a Quon drawing of 100,000 figures (lines,
// polylines, polygons, circles, arcs and texts spread over an A3 sheet at
// 1:100) through the file control's print of one file on the default
// queue, and reports the seconds of the print (open, job, loop, close;
// and the open and close alone), the seconds until the PDF is written, and
// its pages.
//
//   tools/testenv.sh sh -c 'cd build/bin && ../../tools/wine-run ./bench_print.exe [figures]'
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "print_fixture.h"

using namespace printtest;

namespace {

CVelkApp g_app;

bool WriteBig(const std::string& path, DWORD figures, const char* name)
{
    BGB_CZum* z = bgbZumNew();
    BGB_CSheet* s = binitSheetCreate(z, 1, "平面図");
    const long denom = 100;
    const double W = 420.0 * denom, H = 297.0 * denom;
    z->SetZumenScale(1, denom);
    z->SetPaperSize(3);
    z->SetPaperArea(tagRAREA{0, 0, W, H});
    z->SetZumenName(name);
    uint32_t seed = 16;
    auto rnd = [&seed](double max) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0 * max;
    };
    for (DWORD i = 0; i < figures; ++i) {
        double x = rnd(W), y = rnd(H);
        DWORD color = 1 + i % 15;
        switch (i % 6) {
        case 0: drawtest::Add(s, B_FIGKIND_LINE, {x, y, x + rnd(2000), y + rnd(2000)}, "", 0x2000, color); break;
        case 1: drawtest::Add(s, B_FIGKIND_POLYLINE, {x, y, x + 300, y + 500, x + 900, y}, "", 0x2000, color); break;
        case 2: drawtest::Add(s, B_FIGKIND_POLYGON, {x, y, x + 400, y, x + 400, y + 400, x, y + 400}, "", 0x2000, color); break;
        case 3: drawtest::Add(s, B_FIGKIND_CIRCLE, {x, y, 50 + rnd(300)}, "", 0x2000, color); break;
        case 4: drawtest::Add(s, B_FIGKIND_ARC, {x, y, 80 + rnd(300), 0.3, 2.8}, "", 0x2000, color); break;
        default: drawtest::Add(s, B_FIGKIND_TEXT, {x, y, 250, 0}, "文字 " + std::to_string(i), 0x2000, color); break;
        }
    }
    bool ok = bzlZumWrite(path.c_str(), z) == 1;
    bgbZumDelete(z);
    return ok;
}

double Seconds(LARGE_INTEGER a, LARGE_INTEGER b, LARGE_INTEGER f) { return double(b.QuadPart - a.QuadPart) / f.QuadPart; }

} // namespace

int main(int argc, char** argv)
{
    lscriptSetUnattended(TRUE);
    DWORD figures = argc > 1 ? (DWORD)strtoul(argv[1], nullptr, 10) : 100000;
    AfxWinInit(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_HIDE);
    std::string dir = convtest::MakeFolder();
    CVelkMainFrame* pFrame = convtest::SetUpProgram(g_app, dir);
    if (!pFrame) {
        std::printf("bench_print: no main frame\n");
        return 2;
    }
    Ctrl();
    DefaultPrinter keep("VQPDF");
    std::string title = vqpdf::Title("bench");
    std::string path = dir + title + ".qns";
    if (!WriteBig(path, figures, title.c_str())) {
        std::printf("bench_print: the drawing could not be written\n");
        return 2;
    }
    LARGE_INTEGER f, t0, t1, t2, o0, o1;
    QueryPerformanceFrequency(&f);
    // the open and close alone, for comparison
    QueryPerformanceCounter(&o0);
    if (CDocument* pDoc = g_app.OpenDocumentFile(path.c_str())) pDoc->OnCloseDocument();
    QueryPerformanceCounter(&o1);
    QueryPerformanceCounter(&t0);
    int answer = pFrame->FileCtrlPrintFile(0, path.c_str());
    QueryPerformanceCounter(&t1);
    std::string pdf = vqpdf::WaitFor(title, 600);
    QueryPerformanceCounter(&t2);
    vqpdf::Info info = vqpdf::Read(pdf);
    std::printf("figures %lu: print %d in %.2f s (open and close alone %.2f s), PDF after %.2f s more (%.2f s in all), "
                "%d page(s) %.0f x %.0f pt\n",
                (unsigned long)figures, answer, Seconds(t0, t1, f), Seconds(o0, o1, f), Seconds(t1, t2, f),
                Seconds(t0, t2, f), info.pages, info.width, info.height);
    delete static_cast<CVelkPrintCtrl*>(BGB_sCSys.m_pPrintCtrl);
    BGB_sCSys.m_pPrintCtrl = nullptr;
    g_app.m_pMainWnd = nullptr;
    pFrame->DestroyWindow();
    return answer == 1 && info.ok ? 0 : 1;
}
