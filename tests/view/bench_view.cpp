// Benchmark (not a test): opens generated Velk drawings of 100,000 and
// 1,000,000 figures (or the counts given, all on one sheet) through the
// program in this process and paints them into the drawing view: the full
// paint of the whole drawing, and the repaint of an unchanged view that
// shows a small part of it (a fortieth of the width), with the best paint
// time of three, the figures drawn and skipped, and the figures per
// second.
//   bench_view [figures...]
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <vector>
#include "../convert/convert_env.h"
#include "VelkView.h"
#include "NXBDRIVE/bwnd.h"

using namespace convtest;

namespace {

CVelkApp g_app;
LARGE_INTEGER g_freq;

// The best of three paints of the whole client, in seconds.
double Paint(CVelkView* v, BDP_PlayStat* stat)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        v->Invalidate(FALSE);
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        v->UpdateWindow();
        GdiFlush();
        QueryPerformanceCounter(&t1);
        double s = (double)(t1.QuadPart - t0.QuadPart) / (double)g_freq.QuadPart;
        if (s < best) best = s;
    }
    *stat = v->GetWndObj()->GetLastPlayStat();
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<DWORD> counts;
    for (int i = 1; i < argc; ++i) counts.push_back((DWORD)strtoul(argv[i], nullptr, 10));
    if (counts.empty()) counts = {100000, 1000000};
    lscriptSetUnattended(TRUE);
    QueryPerformanceFrequency(&g_freq);
    std::string dir = MakeFolder();
    CVelkMainFrame* pMain = SetUpProgram(g_app, dir);
    if (!pMain) {
        fprintf(stderr, "bench_view: no main frame\n");
        return 1;
    }
    ::MoveWindow(pMain->GetSafeHwnd(), 0, 0, 1100, 850, TRUE);
    pMain->RecalcLayout();
    pMain->ShowWindow(SW_SHOW);
    printf("%10s %8s %10s %10s %10s %14s\n", "figures", "paint", "seconds", "drawn", "skipped", "figures/s");
    int nFailed = 0;
    for (DWORD n : counts) {
        std::string src = dir + "bench_" + std::to_string(n) + ".nxc";
        // every figure of the sample on its one sheet
        velkgen::Drawing dr = velkgen::Sample(n, 7, 1);
        for (auto& f : dr.sheets[1].figures) dr.sheets[0].figures.push_back(std::move(f));
        dr.sheets.resize(1);
        if (!velkgen::Write(src.c_str(), dr)) {
            fprintf(stderr, "bench_view: cannot write %s\n", src.c_str());
            return 1;
        }
        lscriptPush("bmsgDispMsgBox", IDNO);
        CVelkDoc* pDoc = DYNAMIC_DOWNCAST(CVelkDoc, g_app.OpenDocumentFile(src.c_str()));
        POSITION pos = pDoc ? pDoc->GetFirstViewPosition() : nullptr;
        CVelkView* v = pos ? DYNAMIC_DOWNCAST(CVelkView, pDoc->GetNextView(pos)) : nullptr;
        if (!v || !v->GetWndObj()) {
            fprintf(stderr, "bench_view: %lu figures did not open\n", (unsigned long)n);
            ++nFailed;
            continue;
        }
        if (CMDIChildWnd* f = DYNAMIC_DOWNCAST(CMDIChildWnd, v->GetParentFrame())) f->MDIMaximize();
        v->UpdateWindow();
        // the whole drawing in view: its figures lie within 0..4000 x 0..2800
        if (BWD_CWnd* d = v->GetWndObj()) {
            CRect c;
            v->GetClientRect(&c);
            const double k = v->GetWin()->GetZum()->GetCoordRec().k;
            int z = (int)std::max(4200.0 * k / c.Width(), 2940.0 * k / c.Height()) + 1;
            d->SetArea(z, (LONG)(-100 * k), (LONG)(2900 * k));
            v->UpdateWindow();
        }
        BDP_PlayStat st;
        double full = Paint(v, &st);
        printf("%10lu %8s %10.3f %10lu %10lu %14.0f\n", (unsigned long)n, "full", full, (unsigned long)st.drawn,
               (unsigned long)st.skipped, full > 0 ? (st.drawn + st.skipped) / full : 0.0);
        v->SendMessage(WM_VQ_CHANGEZRAT, std::max(v->GetWin()->GetZrat() / 40, BGB_ZRAT_MIN), 0);
        v->UpdateWindow();
        double part = Paint(v, &st);
        printf("%10lu %8s %10.3f %10lu %10lu %14.0f   (%.1f%% of the full paint)\n", (unsigned long)n, "part", part,
               (unsigned long)st.drawn, (unsigned long)st.skipped, part > 0 ? (st.drawn + st.skipped) / part : 0.0,
               full > 0 ? 100.0 * part / full : 0.0);
        fflush(stdout);
        CloseAllDocuments(g_app);
        DeleteFileA(src.c_str());
    }
    g_app.m_pMainWnd = nullptr;
    pMain->DestroyWindow();
    return nFailed ? 1 : 0;
}
