// The drawing view: a drawing opened through the program shows in its view
// where the mapping puts its figures, and zoom, scroll and key messages
// move those pixels as the mapping says; fitting, the scroll sizes and
// their limits, skipped paints, and the GDI objects of the view.
#include "view_env.h"
#include "VelkView.h"

using namespace convtest;
using namespace viewtest;

namespace {

CVelkApp g_app;

class View : public ViewTest {
protected:
    static void SetUpTestSuite() { SetUpProgramOnce(g_app); }
    // The figures of Sample() where the view puts them, as far as they lie
    // in its client (the line always does here), and an empty place.
    static void ExpectSample(CVelkView* v, const std::string& when)
    {
        Capture cap(v->GetSafeHwnd());
        if (const char* dir = getenv("VQ_DUMP_DIR")) cap.Save(std::string(dir) + "\\" + when + ".bmp");
        auto inside = [&](POINT p) { return p.x >= 3 && p.y >= 3 && p.x < cap.W() - 3 && p.y < cap.H() - 3; };
        struct {
            double x, y;
            COLORREF c;
        } at[] = {{200, 150, kRed}, {345, 80, kGreen}, {120, 70, kBlue}, {250, 60, kBack}};
        ASSERT_TRUE(inside(PixelOf(v, 200, 150))) << when;
        for (auto& a : at) {
            POINT p = PixelOf(v, a.x, a.y);
            if (!inside(p)) continue;
            if (a.c == kBack)
                EXPECT_EQ(cap.At(p.x, p.y), kBack) << when << " empty at " << p.x << "," << p.y;
            else
                EXPECT_TRUE(cap.Near(p.x, p.y, a.c)) << when << " " << a.x << "," << a.y << " at " << p.x << "," << p.y;
        }
        POINT t0 = PixelOf(v, 60, 240), t1 = PixelOf(v, 90, 220);
        if (!inside(t0) || !inside(t1)) return;
        int yellow = 0;
        for (int y = t0.y; y <= t1.y; ++y)
            for (int x = t0.x; x <= t1.x; ++x) yellow += cap.At(x, y) == kYellow;
        EXPECT_GT(yellow, 10) << when << ": the text";
    }
};

} // namespace

TEST_F(View, AnOpenedDrawingShowsWhereTheMappingPutsItsFiguresAndMovesAsItSays)
{
    CVelkView* v = Open("show.nxc", Sample());
    ASSERT_NE(v, nullptr);
    BGB_CWin* w = v->GetWin();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->GetWndObj(), nullptr);
    EXPECT_GE(w->GetZrat(), BGB_ZRAT_MIN) << "fitted at its first size";
    EXPECT_EQ(w->GetView(), v);
    ExpectSample(v, "fitted");
    // the whole paper is in the client
    POINT tl = PixelOf(v, 0, 297), br = PixelOf(v, 420, 0);
    CRect rc;
    v->GetClientRect(&rc);
    EXPECT_GE(tl.x, 0);
    EXPECT_GE(tl.y, 0);
    EXPECT_LE(br.x, rc.right);
    EXPECT_LE(br.y, rc.bottom);

    // zoom in about the client's centre: the centre's point stays
    int z = w->GetZrat();
    tagPT before;
    bcmnClientToIntPt(w, POINT{rc.Width() / 2, rc.Height() / 2}, &before);
    v->SendMessage(WM_VQ_CHANGEZRAT, z / 2, 0);
    EXPECT_EQ(w->GetZrat(), std::max(z / 2, BGB_ZRAT_MIN));
    tagPT after;
    bcmnClientToIntPt(w, POINT{rc.Width() / 2, rc.Height() / 2}, &after);
    EXPECT_LE(std::abs(after.x - before.x), z);
    EXPECT_LE(std::abs(after.y - before.y), z);
    ExpectSample(v, "zoomed");

    // a scroll bar line moves the view by a tenth of the client
    CScrollBar* hs = v->GetScrollBarCtrl(SB_HORZ);
    ASSERT_NE(hs, nullptr) << "the tab window's scroll bar";
    POINT p0 = PixelOf(v, 200, 150);
    v->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), (LPARAM)hs->GetSafeHwnd());
    POINT p1 = PixelOf(v, 200, 150);
    EXPECT_EQ(p0.x - p1.x, rc.Width() / 10);
    EXPECT_EQ(p1.y, p0.y);
    EXPECT_EQ(hs->GetScrollPos(), v->GetScrollPos(SB_HORZ));
    ExpectSample(v, "scrolled");

    // an arrow key moves it by a tenth as well
    v->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
    POINT p2 = PixelOf(v, 200, 150);
    EXPECT_EQ(p1.y - p2.y, rc.Height() / 10);
    ExpectSample(v, "key-scrolled");
}

TEST_F(View, ScrollSizesFollowThePaperAndStayWithinTheIntegerGrid)
{
    // (3w + m) * z above 2e9 cuts the side to 2e9 / z - m; a side the client
    // covers is 1; a side below 1 ends the step
    struct {
        long long w, h;
        int z, m, cw, ch;
        BOOL ok;
        LONG tx, ty;
    } cases[] = {
        {400, 300, 100, 17, 500, 400, TRUE, 1200, 900},
        {100, 300, 100, 17, 500, 400, TRUE, 1, 900},           // the client covers the width
        {50000, 40, 100000, 17, 500, 30, TRUE, 19983, 120},    // 1.5e10 would not fit in 32 bits
        {700, 700, 0x7FFFFFFF, 17, 500, 400, TRUE, 1, 1},
        {0, 0, 100, 17, 0, 0, FALSE, 0, 0},
    };
    for (auto& c : cases) {
        SIZE t = {0, 0};
        EXPECT_EQ(bwndScrollTotal(c.w, c.h, c.z, c.m, c.cw, c.ch, &t), c.ok) << c.w << "," << c.z;
        if (c.ok) {
            EXPECT_EQ(t.cx, c.tx) << c.w << "," << c.z;
            EXPECT_EQ(t.cy, c.ty) << c.w << "," << c.z;
        }
    }

    CVelkView* v = Open("sizes.nxc", Sample());
    ASSERT_NE(v, nullptr);
    BGB_CWin* w = v->GetWin();
    // just fitted: the scroll size is (1, 1) and the ratio kept
    EXPECT_EQ(w->GetWndObj()->GetScrollTotal().cx, 1);
    EXPECT_EQ(w->GetWndObj()->GetScrollTotal().cy, 1);
    // a resize of the untouched fit fits again
    CMDIChildWnd* pFrame = DYNAMIC_DOWNCAST(CMDIChildWnd, v->GetParentFrame());
    pFrame->MDIRestore();
    CRect fr;
    pFrame->GetWindowRect(&fr);
    pFrame->SetWindowPos(nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
    int zFit = w->GetZrat();
    pFrame->SetWindowPos(nullptr, 0, 0, 700, 600, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_LT(w->GetZrat(), zFit) << "a larger client shows the paper larger";
    EXPECT_EQ(w->GetWndObj()->GetScrollTotal().cx, 1);
    // once zoomed, a resize keeps the ratio and spans three papers
    v->SendMessage(WM_VQ_CHANGEZRAT, w->GetZrat() - 1, 0);
    pFrame->SetWindowPos(nullptr, 0, 0, 660, 560, SWP_NOMOVE | SWP_NOZORDER);
    long long pw, ph;
    ASSERT_TRUE(bwndPaperPixels(w, w->GetZrat(), &pw, &ph));
    EXPECT_EQ(w->GetWndObj()->GetScrollTotal().cx, 3 * pw);
    EXPECT_EQ(w->GetWndObj()->GetScrollTotal().cy, 3 * ph);
    CRect rc;
    v->GetClientRect(&rc);
    EXPECT_TRUE(::EqualRect(&w->GetClntRect(), &rc)) << "the window record keeps the client rectangle";
    // the largest ratio and an empty client never fault
    v->SendMessage(WM_VQ_CHANGEZRAT, 0x7FFFFFFF, 0);
    EXPECT_EQ(w->GetZrat(), 0x7FFFFFFF);
    v->UpdateWindow();
    v->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
    v->UpdateWindow();
    v->SendMessage(WM_VQ_CHANGEZRAT, 5, 0);
    EXPECT_EQ(w->GetZrat(), BGB_ZRAT_MIN) << "a ratio below 30 is taken as 30";
}

TEST_F(View, SkippedPaintsAndAChildBehindAMaximisedOneDrawNothing)
{
    CVelkView* v = Open("skip.nxc", Sample());
    ASSERT_NE(v, nullptr);
    const std::string redraw = "BWD_CWnd::Redraw(" + std::to_string(v->m_windowId);
    v->m_paintSkipCount = 2;
    for (int i = 0; i < 3; ++i) {
        ltraceClear();
        v->Invalidate(FALSE);
        v->UpdateWindow();
        EXPECT_EQ(ltraceFind(redraw.c_str()) >= 0, i == 2) << "paint " << i;
    }
    EXPECT_EQ(v->m_paintSkipCount, 0);

    CVelkView* v2 = Open("skip2.nxc", Sample());
    ASSERT_NE(v2, nullptr);
    CMDIChildWnd* f2 = DYNAMIC_DOWNCAST(CMDIChildWnd, v2->GetParentFrame());
    f2->MDIMaximize();
    s_pMain->MDIActivate(f2);
    ltraceClear();
    v->Invalidate(FALSE);
    v->UpdateWindow();
    EXPECT_EQ(ltraceFind(redraw.c_str()), -1) << "the first drawing's child is behind the maximised one";
    const std::string redraw2 = "BWD_CWnd::Redraw(" + std::to_string(v2->m_windowId);
    v2->Invalidate(FALSE);
    v2->UpdateWindow();
    EXPECT_GE(ltraceFind(redraw2.c_str()), 0);
    f2->MDIRestore();
}

TEST_F(View, OpeningAndClosingDrawingsKeepsTheGdiAndUserObjectCounts)
{
    auto cycle = [&] {
        CVelkView* v = Open("gdi.nxc", Sample());
        ASSERT_NE(v, nullptr);
        v->SendMessage(WM_VQ_CHANGEZRAT, v->GetWin()->GetZrat() / 2, 0);
        v->UpdateWindow();
        CloseAllDocuments(*s_app);
    };
    cycle();
    DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    DWORD user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    for (int i = 0; i < 5; ++i) cycle();
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdi);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), user);
}
