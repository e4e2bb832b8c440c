// The splash window: the bitmap start-up chooses, the thread's look at the
// command line (it never shows a window), and the window itself in this
// process: its place, its bitmap and palette, the timer that waits for the
// main window, and the keys, clicks and focus loss that close it.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <string>
#include <vector>
#include "VelkSplash.h"
#include "BRENORST/ltrace.h"
#include "afx/afxtest.h"

namespace {

// The tests move m_pMainWnd through three states to play the program's start: null, a CWnd object
// without a window, and a CWnd with one. The splash's timer handling reacts differently to each of
// them.
CWinApp g_app("SplashTest");

// An entry counts only when its whole text is equal, so the identifier and interval inside the
// brackets are checked too. SetUp clears the trace, which makes the counts those of one test.
int TraceCount(const std::string& entry)
{
    int n = 0;
    for (const std::string& e : ltraceEntries())
        if (e == entry) ++n;
    return n;
}

// The pixel the 24-bit splash bitmap holds at x, y (tests/appcmd's own
// generator of VQConverter/res/splash.bmp: 320 x 180).
COLORREF Expected28(int x, int y)
{
    // Whole-number division cuts the fractions: at (160, 90) this gives 40 + 30, 120 + 50 and 200
    // - 60, so RGB(70, 170, 140). Red and green grow to the right while blue falls downwards, so a
    // mirrored or upside-down copy gives other values.
    return RGB(40 + x * 60 / 320, 120 + x * 100 / 320, 200 - y * 120 / 180);
}

// A 24-bit memory DC to draw into and read back.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    HGDIOBJ old = nullptr;
    Canvas(int w, int h)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 24;
        void* bits = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bmp);
    }
    ~Canvas()
    {
        // The DC's first bitmap goes back in before the delete, because GDI does not delete a
        // bitmap that is still selected into a DC.
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
};

class Splash : public ::testing::Test {
protected:
    void SetUp() override
    {
        ltraceEnable(TRUE);
        ltraceClear();
        lscriptClear();
        lscriptSetUnattended(TRUE);
        g_app.m_pMainWnd = nullptr;
    }
    void TearDown() override
    {
        // A test left early by a failed ASSERT may not have reset this itself. It is cleared
        // before the pumping, so that no message handled there meets a pointer to a CWnd from that
        // test's stack.
        g_app.m_pMainWnd = nullptr;
        AfxTestPumpMessages();
    }
    // A splash window made on this thread, as the splash thread makes it.
    static CSplashWnd* Make(UINT nBitmap, int nInterval, WORD wOptions)
    {
        CSplashWnd* p = new CSplashWnd;
        if (!p->Create(nBitmap, nInterval, wOptions)) {
            delete p;
            return nullptr;
        }
        return p;
    }
    // SendMessageA returns after the handler has run, so a test can count ticks exactly without
    // waiting for the real interval.
    static void Tick(HWND h, UINT_PTR id) { SendMessageA(h, WM_TIMER, id, 0); }
    // The window after the messages now queued (a close is posted).
    static bool Closed(HWND h)
    {
        AfxTestPumpMessages();
        return !IsWindow(h);
    }
};

} // namespace

TEST(SplashChoice, TheBitmapFollowsTheScreensColourDepth)
{
    // Of the depths tried, 4 and 8 bits lead to bitmap 24, which has its own palette, and 16 and
    // 32 bits to the true-colour bitmap 28.
    EXPECT_EQ(CSplash::ChooseBitmap(8), 24u);
    EXPECT_EQ(CSplash::ChooseBitmap(4), 24u);
    EXPECT_EQ(CSplash::ChooseBitmap(16), 28u);
    EXPECT_EQ(CSplash::ChooseBitmap(32), 28u);
}

TEST(SplashChoice, TheThreadsCommandLineNeverAsksForTheSplash)
{
    std::vector<std::vector<const char*>> lines = {{"VQConverter.exe"},
                                                   {"VQConverter.exe", "plan.qns"},
                                                   {"VQConverter.exe", "/p", "plan.qns"},
                                                   {"VQConverter.exe", "/dde"},
                                                   {"VQConverter.exe", "/Embedding"}};
    for (auto& l : lines) {
        CSplashCLInfo info;
        AfxParseCommandLine(info, (int)l.size(), const_cast<char**>(l.data()));
        EXPECT_FALSE(info.m_bShowSplash) << l.size();
    }
}

TEST_F(Splash, TheThreadEndsAtOnceWithoutAWindowAndClearsTheCallersFlag)
{
    BOOL bRunning = TRUE;
    new CSplash(28, 0, 0, &bRunning);
    // The thread reports its end through the local bRunning, so the test must stay here until it
    // is cleared. It polls every 10 ms, for about 5 seconds at most.
    for (int i = 0; i < 500 && bRunning; ++i) Sleep(10);
    EXPECT_FALSE(bRunning);
    EXPECT_EQ(TraceCount("CSplashWnd::SetTimer(1,200)"), 0) << "no window was made";
}

TEST_F(Splash, TheWindowShowsItsBitmapTopmostAndCentred)
{
    CSplashWnd* p = Make(28, 0, 0);
    ASSERT_NE(p, nullptr);
    HWND h = p->GetSafeHwnd();
    RECT rc;
    GetWindowRect(h, &rc);
    EXPECT_EQ(rc.right - rc.left, 320);
    EXPECT_EQ(rc.bottom - rc.top, 180);
    // One pixel of tolerance allows for either rounding when the screen's width less 320 is odd.
    EXPECT_NEAR(rc.left, (GetSystemMetrics(SM_CXSCREEN) - 320) / 2, 1);
    LONG ex = GetWindowLongA(h, GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_TOPMOST);
    EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindowLongA(h, GWL_STYLE) & (WS_POPUP | WS_VISIBLE), (LONG)(WS_POPUP | WS_VISIBLE));
    EXPECT_EQ(TraceCount("CSplashWnd::SetTimer(1,200)"), 1) << "an interval of 0 becomes 200 ms";

    // drawn at its full size, through DrawDib and through the plain copy
    for (BOOL bDrawDib : {TRUE, FALSE}) {
        Canvas c(320, 180);
        CDC dc;
        dc.Attach(c.dc);
        EXPECT_TRUE(p->m_dib.Draw(dc, nullptr, nullptr, bDrawDib));
        // A CDC deletes the DC it holds when it is destroyed. Detach hands it back to the Canvas,
        // which reads pixels from it and then deletes it itself.
        dc.Detach();
        for (POINT pt : {POINT{0, 0}, POINT{160, 90}, POINT{319, 179}})
            EXPECT_EQ(GetPixel(c.dc, pt.x, pt.y), Expected28(pt.x, pt.y)) << bDrawDib << " " << pt.x;
    }
    // stretched to twice the size by the plain form
    Canvas big(640, 360);
    CDC dc;
    dc.Attach(big.dc);
    CRect dst(0, 0, 640, 360);
    EXPECT_TRUE(p->m_dib.Draw(dc, &dst, nullptr, FALSE));
    dc.Detach();
    // At twice the size each source pixel covers a 2 x 2 block, so (321, 181) lies in the block of
    // source pixel (160, 90).
    EXPECT_EQ(GetPixel(big.dc, 321, 181), Expected28(160, 90));
    p->DestroyWindow();
}

TEST_F(Splash, APalettedBitmapKeepsItsColoursAndATrueColourOneGetsAHalftonePalette)
{
    CDib dib;
    ASSERT_TRUE(dib.Load(24));
    PALETTEENTRY e[256];
    ASSERT_EQ(GetPaletteEntries(dib.m_hPalette, 0, 256, e), 256u);
    for (int i : {0, 1, 100, 255}) {
        // Entry 100, for example, must be red 130, green 100 and blue 100.
        EXPECT_EQ(e[i].peRed, (BYTE)std::min(255, i / 2 + 80)) << i;
        EXPECT_EQ(e[i].peGreen, (BYTE)i) << i;
        EXPECT_EQ(e[i].peBlue, (BYTE)i) << i;
        EXPECT_EQ(e[i].peFlags, 0) << i;
    }
    CDib rgb;
    ASSERT_TRUE(rgb.Load(28));
    ASSERT_NE(rgb.m_hPalette, nullptr);
    HDC screen = GetDC(nullptr);
    HPALETTE halftone = CreateHalftonePalette(screen);
    ReleaseDC(nullptr, screen);
    // Without a buffer GetPaletteEntries returns the number of entries, so the two palettes are
    // compared by size and not by colour.
    UINT n = GetPaletteEntries(rgb.m_hPalette, 0, 0, nullptr);
    EXPECT_EQ(n, GetPaletteEntries(halftone, 0, 0, nullptr));
    DeleteObject(halftone);
    rgb.DeleteObject();
    EXPECT_EQ(rgb.m_hBitmap, nullptr);
    EXPECT_EQ(rgb.m_hPalette, nullptr);
    EXPECT_EQ(rgb.GetSize().cx, 0);
}

TEST_F(Splash, WithoutAMainWindowTheSplashWaitsFiftyTicks)
{
    CSplashWnd* p = Make(28, 0, 0);
    ASSERT_NE(p, nullptr);
    HWND h = p->GetSafeHwnd();
    for (int i = 1; i < 50; ++i) Tick(h, 1);
    // Creating the window sets the timer once and each of the 49 waiting ticks sets it again,
    // which makes 50 entries.
    EXPECT_EQ(TraceCount("CSplashWnd::SetTimer(1,200)"), 50);
    EXPECT_FALSE(Closed(h));
    Tick(h, 1);
    EXPECT_TRUE(Closed(h)) << "the 50th tick closes it";
}

TEST_F(Splash, KeysCloseTheSplashOnlyOnceTheMainWindowWasSeen)
{
    CWnd noWindowYet;
    CSplashWnd* p = Make(28, 0, 0);
    ASSERT_NE(p, nullptr);
    HWND h = p->GetSafeHwnd();
    MSG key = {h, WM_KEYDOWN, VK_SPACE, 0};
    EXPECT_FALSE(p->PreTranslateMessage(&key)) << "before the main window, a key does nothing";
    g_app.m_pMainWnd = &noWindowYet;  // the object exists, its window not yet
    Tick(h, 1);
    // The CWnd object alone is not enough without options: the splash waits until the object also
    // has a window.
    EXPECT_FALSE(p->m_bMainSeen);
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    g_app.m_pMainWnd = &main;
    Tick(h, 1);
    EXPECT_TRUE(p->m_bMainSeen);
    // Seeing the main window does not close the splash. It starts timer 2, and for those 2000 ms
    // the splash stays up and a key or click may end it.
    EXPECT_EQ(TraceCount("CSplashWnd::SetTimer(2,2000)"), 1);
    EXPECT_FALSE(Closed(h));
    MSG click = {h, WM_LBUTTONDOWN, 0, 0};
    EXPECT_TRUE(p->PreTranslateMessage(&click)) << "swallowed";
    EXPECT_TRUE(Closed(h));
    // The pointer is cleared before main is destroyed, so the application does not keep the
    // address of a window that is going away.
    g_app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

TEST_F(Splash, TheOptionsCloseAtAnyKeyOnFocusLossOrAtTheFirstTick)
{
    CWnd noWindowYet;
    {
        // The third argument is a set of option bits, here 1. Each block makes its own splash and
        // sees it closed before the next block starts.
        CSplashWnd* p = Make(28, 0, 1);
        HWND h = p->GetSafeHwnd();
        MSG key = {h, WM_SYSKEYDOWN, VK_MENU, 0};
        EXPECT_TRUE(p->PreTranslateMessage(&key));
        EXPECT_TRUE(Closed(h)) << "option 1: a key closes it at once";
    }
    {
        CSplashWnd* p = Make(28, 0, 2);
        HWND h = p->GetSafeHwnd();
        SendMessageA(h, WM_KILLFOCUS, 0, 0);
        EXPECT_TRUE(Closed(h)) << "option 2: the focus loss closes it";
    }
    {
        CSplashWnd* p = Make(28, 500, 4);
        HWND h = p->GetSafeHwnd();
        EXPECT_EQ(TraceCount("CSplashWnd::SetTimer(1,500)"), 1);
        Tick(h, 1);
        EXPECT_FALSE(Closed(h)) << "no main window object yet: it waits";
        g_app.m_pMainWnd = &noWindowYet;
        Tick(h, 1);
        EXPECT_TRUE(Closed(h)) << "option 4: closes without waiting for the window";
    }
    {
        CWnd main;
        ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        g_app.m_pMainWnd = &main;
        CSplashWnd* p = Make(28, 0, 0);
        HWND h = p->GetSafeHwnd();
        Tick(h, 1);
        EXPECT_FALSE(Closed(h));
        // The tick of timer 2 is sent by hand, which spares the test the 2 second wait.
        Tick(h, 2);
        EXPECT_TRUE(Closed(h)) << "timer 2 closes it";
        g_app.m_pMainWnd = nullptr;
        main.DestroyWindow();
    }
}
