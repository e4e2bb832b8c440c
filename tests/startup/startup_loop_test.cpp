// The main loop's exception frames in this process: a stack overflow in a
// window procedure is dumped and ends the loop through the recovery path,
// and so does the next one.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "VelkBase.h"
#include "VelkApp.h"
#include "VelkMainFrm.h"
#include "resource.h"

namespace {

// MFC finds the running application through its one application object, so it is built at file
// scope, before a test creates a frame.
CVelkApp g_app;

// Being volatile, the limit is unknown to the compiler, which therefore can't work out the
// recursion's result in advance.
volatile int g_noEnd = 0x7FFFFFFF;

__attribute__((noinline)) int Deeper(int n)
{
    // Each level takes at least 512 bytes, so a stack of 1 MB is used up within 2048 calls, far
    // below the limit. Reading pad after the inner call keeps the frame alive and prevents a tail
    // call.
    volatile char pad[512];
    pad[0] = (char)n;
    return n < g_noEnd ? Deeper(n + 1) + pad[0] : 0;
}

const UINT WM_OVERFLOW = WM_USER + 1;

LRESULT CALLBACK OverflowProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_OVERFLOW) return Deeper(0);
    return DefWindowProcA(h, m, w, l);
}

// Removes the dumps (or their text records) of the folder; how many there were.
int TakeDumps(const std::string& folder)
{
    int n = 0;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "QUON_*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return 0;
    do {
        ++n;
        // Deleting while counting lets the next round expect exactly one dump again.
        DeleteFileA((folder + fd.cFileName).c_str());
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return n;
}

int CountEntries(const char* entry)
{
    int n = 0;
    for (const std::string& e : ltraceEntries(entry))
        n += e == entry;
    return n;
}

} // namespace

TEST(MainLoop, EveryStackOverflowInAHandlerIsDumpedAndTakenByTheRecoveryPath)
{
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    std::string dir = std::string(tmp) + "vqloop_" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    ASSERT_TRUE(bgbSysSetUpFolders((dir + "data\\").c_str()));
    ltraceEnable(TRUE);
    ltraceClear();
    lscriptSetUnattended(TRUE);

    CVelkMainFrame* pFrame = new CVelkMainFrame;
    ASSERT_TRUE(pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    g_app.m_pMainWnd = pFrame;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = OverflowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "VqLoopOverflow";
    ASSERT_TRUE(RegisterClassA(&wc));
    HWND h = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(h, nullptr);

    const std::string wexa = std::string(BGB_sCSys.GetDir_CommonData()) + "Wexa\\";
    // An overflow uses up the stack's guard page. Unless that is restored, a second overflow ends
    // the process without reaching the handlers, so one round would not be enough.
    for (int i = 0; i < 2; ++i) {
        // The message is posted, not sent, so that the overflow happens inside Run's own dispatch.
        PostMessageA(h, WM_OVERFLOW, 0, 0);
        EXPECT_EQ(g_app.Run(), 0) << "overflow " << i << ": Run answers 0 after the base filter took it";
        // The queue is emptied because a WM_QUIT left in it would end the next Run before its
        // overflow.
        bool quit = false;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) quit = quit || msg.message == WM_QUIT;
        EXPECT_TRUE(quit) << "overflow " << i << ": the recovery path asks the program to end";
        EXPECT_EQ(TakeDumps(wexa), 1) << "overflow " << i << ": dumped once";
    }
    EXPECT_EQ(CountEntries("lexceptFilter(0xC00000FD)"), 2);
    EXPECT_EQ(CountEntries("bgbMsgNotify(0x4E,0,0)"), 2);

    DestroyWindow(h);
    // The pointer is cleared before the frame goes. An MFC frame deletes itself with its window,
    // so no delete follows.
    g_app.m_pMainWnd = nullptr;
    pFrame->DestroyWindow();
}
