// The main frame in this process: its private messages, the shell
// callback, the placement check and the auto-save timer (with a clock and
// an interval of the test's own, so nothing waits for a real timer).
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "VelkBase.h"
#include "VelkApp.h"
#include "VelkMainFrm.h"
#include "VelkDocShell.h"
#include "VelkPrintCtrl.h"
#include "QuonUtility.h"
#include "resource.h"

namespace {

// MFC expects one application object per program, so the tests share this one and call its
// PreTranslateMessage, OnIdle and ProcessWndProcException directly.
CVelkApp g_app;

// The clock counts seconds and the interval counts minutes, while the frame keeps its remaining
// time in milliseconds: an interval of 10 gives 600000, and adding 240 here takes 240000 off it.
__time64_t g_now = 1000;
DWORD g_interval = 10;
__time64_t TestClock() { return g_now; }
DWORD TestInterval() { return g_interval; }

// ltraceFind gives a position, so 0 is a hit as well and only a negative result means that no
// entry matches.
bool Traced(const char* prefix)
{
    return ltraceFind(prefix) >= 0;
}

class MainFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The two hooks are static members, so they apply to the class and not to one frame. A
        // test that swaps one of them has to put it back, because this code runs once for the
        // suite.
        CVelkMainFrame::s_pfnAutoSaveClock = &TestClock;
        CVelkMainFrame::s_pfnAutoSaveInterval = &TestInterval;
        s_pFrame = new CVelkMainFrame;
        ASSERT_TRUE(s_pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        g_app.m_pMainWnd = s_pFrame;
    }
    static void TearDownTestSuite()
    {
        // MFC posts a quit message when the window in m_pMainWnd is destroyed, so the frame is
        // detached from the application first. DestroyWindow then also frees the frame object,
        // which is why the pointer is just dropped and not deleted.
        g_app.m_pMainWnd = nullptr;
        s_pFrame->DestroyWindow();
        s_pFrame = nullptr;
    }
    // Each test starts with an empty trace and no scripted answers. Without this, Traced could
    // match a call of an earlier test, and a leftover answer could go to the wrong message box.
    void SetUp() override
    {
        ltraceEnable(TRUE);
        ltraceClear();
        lscriptClear();
        lscriptSetUnattended(TRUE);
        g_now = 1000;
        g_interval = 10;
    }
    void TearDown() override
    {
        // leave the timer stopped and forgotten
        CVelkMainFrame* f = s_pFrame;
        while (f->m_nAutoSaveCount > 0) f->StopAutoSaveTimer();
        // The loop above brings down only a positive count. A test may also end below zero, and
        // the next test's first start would then merely balance that stop instead of setting a
        // timer. A leftover remaining time would likewise shorten the next run.
        f->m_nAutoSaveCount = 0;
        f->m_dwAutoSaveRemain = 0;
        // The retry timer has its own id and is not part of the start/stop count, so it is killed
        // separately.
        if (f->m_nAutoSaveRetryTimer) ::KillTimer(f->GetSafeHwnd(), VQ_TIMER_RETRY);
        f->m_nAutoSaveRetryTimer = 0;
    }
    // SendMessage returns after the handler has run, so the result is the handler's own and its
    // effects can be checked on the next line.
    LRESULT Send(UINT m, WPARAM w, LPARAM l) { return ::SendMessageA(s_pFrame->GetSafeHwnd(), m, w, l); }
    static CVelkMainFrame* s_pFrame;
};
CVelkMainFrame* MainFrame::s_pFrame = nullptr;

} // namespace

// Both messages carry the item id in lParam and act on the menu in m_hLastPopup. They return 1
// when the item was changed and 0 when there is no usable menu.
TEST_F(MainFrame, EnableAndCheckTheLastPopup)
{
    CVelkMainFrame* f = s_pFrame;
    f->m_hLastPopup = nullptr;
    EXPECT_EQ(Send(WM_VQ_CHECKITEM, 0, 33281), 0) << "no pop-up prepared";
    HMENU hPopup = CreatePopupMenu();
    AppendMenuA(hPopup, MF_STRING | MF_GRAYED, 33281, "x");
    f->m_hLastPopup = hPopup;
    EXPECT_EQ(Send(WM_VQ_ENABLEITEM, 0, 33281), 1);
    EXPECT_EQ(Send(WM_VQ_CHECKITEM, 0, 33281), 1);
    UINT state = GetMenuState(hPopup, 33281, MF_BYCOMMAND);
    EXPECT_FALSE(state & MF_GRAYED) << "without a frame set every item is enabled";
    EXPECT_TRUE(state & MF_CHECKED);
    DestroyMenu(hPopup);
    // m_hLastPopup still holds the old handle here, so the handler has to find out that the menu
    // is gone; a test for null would not be enough.
    EXPECT_EQ(Send(WM_VQ_ENABLEITEM, 0, 33281), 0) << "no longer a menu";
    f->m_hLastPopup = nullptr;
}

// The kind comes in wParam, and the text is read from the shared m_szMsgText. Kind 46 shows that
// text until a key message passes through PreTranslateMessage, which brings the ready text back.
TEST_F(MainFrame, StatusMessageAndTheReadyText)
{
    CVelkMainFrame* f = s_pFrame;
    lstrcpyA(BGB_sCSys.m_szMsgText, "図面を読み込み中");
    EXPECT_EQ(Send(WM_VQ_STATUSMESSAGE, 45, 0), 0);
    EXPECT_FALSE(f->m_bStatusMessage) << "other kinds do nothing";
    EXPECT_EQ(Send(WM_VQ_STATUSMESSAGE, 46, 0), 0);
    EXPECT_TRUE(f->m_bStatusMessage);
    EXPECT_STREQ(f->GetStatusText(), "図面を読み込み中");
    MSG msg = {f->GetSafeHwnd(), WM_MOUSEMOVE, 0, 0};
    g_app.PreTranslateMessage(&msg);
    EXPECT_TRUE(f->m_bStatusMessage) << "a mouse move keeps the text";
    msg.message = WM_KEYDOWN;
    g_app.PreTranslateMessage(&msg);
    EXPECT_FALSE(f->m_bStatusMessage);
    EXPECT_STREQ(f->GetStatusText(), "ﾚﾃﾞｨ");
}

// With wParam 0 the line is built from the shared name and number behind a \x02 byte, so "zoom"
// and 12 become "\x02zoom 12". With wParam 2 the text in lParam is passed on unchanged.
TEST_F(MainFrame, CommandLinesForTheInterpreter)
{
    lstrcpyA(BGB_sCSys.m_szCmdName, "zoom");
    BGB_sCSys.m_nCmdNumber = 12;
    EXPECT_EQ(Send(WM_VQ_RUNCOMMAND, 0, 0), 0);
    // A \x escape takes in all hex digits that follow it. It ends here because z is not one; a
    // command name starting with a to f would need the literal split in two.
    EXPECT_TRUE(Traced("bmainControl(1,0x0,\x02zoom 12)"));
    const char* text = "@sheet 101";
    EXPECT_EQ(Send(WM_VQ_RUNCOMMAND, 2, (LPARAM)text), 0);
    EXPECT_TRUE(Traced("bmainControl(1,0x0,@sheet 101)"));
    // The scripted 0 is what bmainControl returns, and the message turns it into 1. The result is
    // therefore inverted: 0 from the message means that the line was accepted.
    lscriptPush("bmainControl", 0);
    EXPECT_EQ(Send(WM_VQ_RUNCOMMAND, 2, (LPARAM)text), 1) << "the interpreter refused it";
    BGB_sCSys.m_szCmdName[0] = 0;
    ltraceClear();
    // An empty name gives 1 and wParam 3 gives 0, and neither reaches the interpreter. The trace
    // was cleared just before, so the lines sent earlier cannot satisfy the last check.
    EXPECT_EQ(Send(WM_VQ_RUNCOMMAND, 0, 0), 1);
    EXPECT_EQ(Send(WM_VQ_RUNCOMMAND, 3, (LPARAM)text), 0);
    EXPECT_FALSE(Traced("bmainControl(1,"));
}

TEST_F(MainFrame, ShellCallbackReachesTheFrame)
{
    // without a document template nothing opens
    EXPECT_EQ(AppNotifyDispatch(1, 0, (LPARAM) "C:\\none.qns"), 0);
    CString a = "C:\\none.qns", b = "C:\\out.qns";
    // Code 5 takes two CString pointers, unlike the codes that take plain text in lParam, and it
    // reports its failure as 1 where the other calls here give 0.
    EXPECT_EQ(AppNotifyDispatch(5, (WPARAM)&a, (LPARAM)&b), 1) << "the one-file step failed";
    EXPECT_EQ(AppNotifyDispatch(2, 0, (LPARAM) "C:\\none.qns"), 0) << "no print-access object";
    EXPECT_EQ(AppNotifyDispatch(3, 0, 0), 0);
    DWORD area[5] = {0, 100, 80, 10, 20};
    EXPECT_EQ(AppNotifyDispatch(4, 0, (LPARAM)area), 0) << "no view: nothing is played";
    EXPECT_EQ(AppNotifyDispatch(6, 0, (LPARAM) "C:\\none.qns"), 0) << "no child window";
    EXPECT_EQ(AppNotifyDispatch(7, 0, 0), 0);
    EXPECT_EQ(BGB_sCSys.m_dwOpenMode, 0u);
}

TEST_F(MainFrame, PreviewNotificationNeedsThePrintController)
{
    EXPECT_EQ(Send(WM_VQ_NOTIFYPREVIEW, 1014, MAKELPARAM(0, 3)), 0);
    EXPECT_FALSE(Traced("CVelkPrintCtrl::DrawPreview"));
    CVelkPrintCtrl* pCtrl = new CVelkPrintCtrl;
    BGB_sCSys.m_pPrintCtrl = pCtrl;
    // The high word of lParam is the number handed to DrawPreview: 1105 with 3 draws, while 1015
    // with 4 leaves no such call in the trace.
    EXPECT_EQ(Send(WM_VQ_NOTIFYPREVIEW, 1105, MAKELPARAM(0, 3)), 0);
    EXPECT_EQ(Send(WM_VQ_NOTIFYPREVIEW, 1015, MAKELPARAM(0, 4)), 0);
    EXPECT_TRUE(Traced("CVelkPrintCtrl::DrawPreview(3)"));
    EXPECT_FALSE(Traced("CVelkPrintCtrl::DrawPreview(4)"));
    // The shared pointer is cleared before the delete, so that later messages do not reach a freed
    // controller.
    BGB_sCSys.m_pPrintCtrl = nullptr;
    delete pCtrl;
}

TEST_F(MainFrame, EquipmentQuestion)
{
    char name[64];
    // The process id in the name keeps test programs running at the same time from sharing one
    // lock.
    wsprintfA(name, "VqH6WinLock_%lu", GetCurrentProcessId());
    CQuonUtility::SetSemaphoreNames(name, nullptr);
    ASSERT_EQ(CQuonUtility::CreateSettingsLock(), 0);
    // The lock is released straight after its creation so that it is free when the switch below
    // needs it.
    CQuonUtility::ReleaseSettingsLock();
    BGB_sCSys.m_wEquipKind = 1;

    lscriptPush("bmsgDispMsgBox", IDNO);
    EXPECT_EQ(Send(WM_VQ_ASKEQUIPMENT, 5, 0), 1);
    EXPECT_TRUE(Traced("bmsgSet(0x40416,20)"));
    EXPECT_FALSE(Traced("bgblsysCheckEquipmentsExistence")) << "No keeps the equipment";

    // Yes to the current kind: the switch only installs the character classes again
    lscriptPush("bmsgDispMsgBox", IDYES);
    // The low byte 1 equals the current kind set above. The added 0x0100 brings up message 0x40417
    // in place of 0x40416.
    EXPECT_EQ(Send(WM_VQ_ASKEQUIPMENT, 0x0100 | 1, 0), 1);
    EXPECT_TRUE(Traced("bmsgSet(0x40417,20)"));
    EXPECT_FALSE(Traced("bmainAplExit"));
    EXPECT_FALSE(CQuonUtility::IsSettingsLockOwned()) << "the switch gave the lock back";
    EXPECT_EQ(_pctype, CQuonUtility::GetCharClassTable());
    CQuonUtility::CloseHandlesForTest();
}

TEST(MainFramePlacement, RecordOffTheDesktopBecomesTheWorkArea)
{
    RECT rcWork;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    // The record holds its coordinates unsigned, so -5000 is stored wrapped around and cast back
    // to LONG for the comparison. The size 300 is also below the least width of 320, yet the
    // result is the full work area: the test for a place off the desktop wins over the one for
    // size.
    DWORD l = (DWORD)-5000, t = (DWORD)-5000, w = 300, h = 200;
    EXPECT_TRUE(CVelkMainFrame::CheckPlacement(l, t, w, h));
    EXPECT_EQ((LONG)l, rcWork.left);
    EXPECT_EQ((LONG)t, rcWork.top);
    EXPECT_EQ((LONG)w, rcWork.right - rcWork.left);
    EXPECT_EQ((LONG)h, rcWork.bottom - rcWork.top);
    // only the centre lies on the desktop: kept
    RECT rcDesk;
    GetWindowRect(GetDesktopWindow(), &rcDesk);
    // On a desktop of 1920 by 1080 at 0,0 this gives left -3000 and width 6960, so the right edge
    // is 3960 and the centre 480. Vertically the centre is 270. All four corners are outside, and
    // the record must still come back unchanged with FALSE.
    l = (DWORD)(rcDesk.left - 3000);
    t = (DWORD)(rcDesk.top - 3000);
    w = (DWORD)(6000 + (rcDesk.right - rcDesk.left) / 2);
    h = (DWORD)(6000 + (rcDesk.bottom - rcDesk.top) / 2);
    DWORD l0 = l, w0 = w;
    EXPECT_FALSE(CVelkMainFrame::CheckPlacement(l, t, w, h));
    EXPECT_EQ(l, l0);
    EXPECT_EQ(w, w0);
}

TEST(MainFramePlacement, ARecordTooSmallGetsMostOfTheWorkAreaCentred)
{
    RECT rcWork;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    const LONG ww = rcWork.right - rcWork.left, wh = rcWork.bottom - rcWork.top;
    struct {
        // The last two cases miss the least size of 320 by 200 by one pixel in one direction only,
        // which shows that either one is enough to replace the record.
        DWORD l, t, w, h;
    } cases[] = {{0, 0, 0, 0}, {10, 10, 112, 27}, {100, 100, 319, 600}, {100, 100, 600, 199}};
    for (const auto& c : cases) {
        DWORD l = c.l, t = c.t, w = c.w, h = c.h;
        EXPECT_TRUE(CVelkMainFrame::CheckPlacement(l, t, w, h)) << c.w << "x" << c.h;
        EXPECT_EQ((LONG)w, ww * 4 / 5);
        EXPECT_EQ((LONG)h, wh * 4 / 5);
        // An odd rest cannot be split evenly, and the spare pixel goes to the right. With a work
        // area 1364 wide starting at 0, the width is 1091 and the rest 273, so 136 lies left and
        // 137 right; taking off 273 % 2 makes both sides equal.
        EXPECT_EQ((LONG)l - rcWork.left, rcWork.right - ((LONG)l + (LONG)w) - (ww - (LONG)w) % 2) << "centred";
        EXPECT_EQ((LONG)t - rcWork.top, rcWork.bottom - ((LONG)t + (LONG)h) - (wh - (LONG)h) % 2);
    }
    DWORD l = 30, t = 40, w = 320, h = 200;
    EXPECT_FALSE(CVelkMainFrame::CheckPlacement(l, t, w, h)) << "the least size is kept";
    EXPECT_EQ(w, 320u);
    EXPECT_EQ(l, 30u);
}

TEST(MainFrameLayout, TheClientAndTheStatusBarFollowEveryResize)
{
    // a frame of its own: what it shows before any message was handled
    CVelkMainFrame* f = new CVelkMainFrame;
    ASSERT_TRUE(f->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    EXPECT_STREQ(f->GetStatusText(), "ﾚﾃﾞｨ") << "from the start";
    HWND hFrame = f->GetSafeHwnd();
    HWND hClient = ::GetDlgItem(hFrame, AFX_IDW_PANE_FIRST);
    HWND hStatus = ::GetDlgItem(hFrame, AFX_IDW_STATUS_BAR);
    ASSERT_TRUE(hClient && hStatus);
    // Passing two points makes MapWindowPoints convert the whole rectangle, here from screen
    // coordinates to the frame's client coordinates, so that it can be compared with
    // GetClientRect.
    auto inFrame = [&](HWND h) {
        RECT r;
        ::GetWindowRect(h, &r);
        ::MapWindowPoints(nullptr, hFrame, (POINT*)&r, 2);
        return r;
    };
    // The sizes grow and shrink in turn, so a pane that follows in one direction only would be
    // noticed.
    const SIZE sizes[] = {{700, 500}, {900, 650}, {500, 360}, {1000, 700}};
    for (const SIZE& sz : sizes) {
        ::SetWindowPos(hFrame, nullptr, 20, 20, sz.cx, sz.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        RECT rc;
        ::GetClientRect(hFrame, &rc);
        RECT rs = inFrame(hStatus), rm = inFrame(hClient);
        EXPECT_EQ(rs.left, rc.left) << sz.cx;
        EXPECT_EQ(rs.right, rc.right) << sz.cx;
        EXPECT_EQ(rs.bottom, rc.bottom) << sz.cy;
        EXPECT_EQ(rm.left, rc.left);
        EXPECT_EQ(rm.top, rc.top);
        EXPECT_EQ(rm.right, rc.right) << sz.cx;
        // The client area must end exactly where the status bar begins, with neither a gap nor an
        // overlap.
        EXPECT_EQ(rm.bottom, rs.top) << sz.cy;
    }
    // the idle text stands whatever a menu does
    ::SendMessageA(hFrame, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    // Flags 0xFFFF with a null menu is what Windows sends when a menu has been closed.
    EXPECT_STREQ(f->GetStatusText(), "ﾚﾃﾞｨ");
    f->DestroyWindow();
}

// A start sets the remaining time to the full interval only when none is left over. A stop takes
// off the time since the start: 600000 less 240 s is 360000, and the next start goes on from
// there.
TEST_F(MainFrame, AutoSaveKeepsTheRemainingTime)
{
    CVelkMainFrame* f = s_pFrame;
    f->StartAutoSaveTimer();
    EXPECT_NE(f->m_nAutoSaveTimer, 0u);
    EXPECT_EQ(f->m_dwAutoSaveRemain, 600000u);
    g_now += 240; // four minutes of ten
    f->StopAutoSaveTimer();
    EXPECT_EQ(f->m_nAutoSaveTimer, 0u);
    EXPECT_EQ(f->m_dwAutoSaveRemain, 360000u);
    f->StartAutoSaveTimer();
    EXPECT_NE(f->m_nAutoSaveTimer, 0u);
    EXPECT_EQ(f->m_dwAutoSaveRemain, 360000u) << "six minutes left, not ten";
    // 1000 s is more than the 360 s left. The value is unsigned, so the stop has to end at 0 and
    // not wrap round to a huge time.
    g_now += 1000; // past the interval
    f->StopAutoSaveTimer();
    EXPECT_EQ(f->m_dwAutoSaveRemain, 0u);
}

// The timer runs only while the count is above zero. The count goes 1, 0, -1 and then 0, 1, so the
// second start sets the timer, with 600000 - 60000 = 540000 left. The second stop takes off no
// further time.
TEST_F(MainFrame, AutoSaveStartsAndStopsNest)
{
    CVelkMainFrame* f = s_pFrame;
    f->StartAutoSaveTimer(); // idle: count 1
    g_now += 60;
    f->StopAutoSaveTimer();
    f->StopAutoSaveTimer();
    EXPECT_EQ(f->m_nAutoSaveCount, -1);
    f->StartAutoSaveTimer();
    EXPECT_EQ(f->m_nAutoSaveTimer, 0u) << "the first start only balances a stop";
    f->StartAutoSaveTimer();
    EXPECT_NE(f->m_nAutoSaveTimer, 0u);
    EXPECT_EQ(f->m_dwAutoSaveRemain, 540000u);
    EXPECT_EQ(f->m_nAutoSaveCount, 1);
}

TEST_F(MainFrame, AutoSaveNotificationRestartsWithTheNewInterval)
{
    CVelkMainFrame* f = s_pFrame;
    CVelkMainFrame::OnAutoSaveNotify(93, 0, 0);
    EXPECT_EQ(f->m_dwAutoSaveRemain, 0u) << "not running: only the remaining time is cleared";
    f->StartAutoSaveTimer();
    g_now += 120;
    g_interval = 3;
    // The remaining time is brought up to date by a stop and not while the timer runs, so it still
    // reads 600000 after 120 s.
    CVelkMainFrame::OnAutoSaveNotify(94, 0, 0);
    EXPECT_EQ(f->m_dwAutoSaveRemain, 600000u) << "other ids do nothing";
    CVelkMainFrame::OnAutoSaveNotify(93, 0, 0);
    // Id 93 drops the time left from the old interval and starts afresh with 3 minutes, or 180000.
    // The count stays at 1, so the owner's later stop still matches.
    EXPECT_EQ(f->m_dwAutoSaveRemain, 180000u);
    EXPECT_NE(f->m_nAutoSaveTimer, 0u);
    EXPECT_EQ(f->m_nAutoSaveCount, 1);
}

TEST_F(MainFrame, AutoSaveIntervalZeroSetsNoTimer)
{
    CVelkMainFrame* f = s_pFrame;
    g_interval = 0;
    f->StartAutoSaveTimer();
    EXPECT_EQ(f->m_nAutoSaveTimer, 0u);
    // The start is counted even though no timer was set; otherwise the matching stop would push
    // the count to -1 and swallow the next start.
    EXPECT_EQ(f->m_nAutoSaveCount, 1);
    f->StopAutoSaveTimer();
    EXPECT_EQ(f->m_nAutoSaveCount, 0);
}

TEST_F(MainFrame, AutoSaveIntervalComesFromTheUserSettings)
{
    CVelkMainFrame* f = s_pFrame;
    char saved[MAX_PATH], root[MAX_PATH];
    strcpy(saved, BGB_sCSys.m_szRegRoot);
    // The settings go under a registry root of this process, so the user's own values are not
    // touched.
    wsprintfA(root, "Software\\VqTest\\h11win_%lu", GetCurrentProcessId());
    strcpy(BGB_sCSys.m_szRegRoot, root);
    ASSERT_TRUE(bcmnregSetComnInfo("4", "General", "AutoSaveInterval", 1, 0));
    // The interval is read from the loaded settings, so each registry write is followed by Load.
    // The "4" then gives 4 x 60000 = 240000.
    BGB_sCSys.m_userSet.Load();
    CVelkMainFrame::s_pfnAutoSaveInterval = &bgbGetAutoSaveInterval;
    f->StartAutoSaveTimer();
    EXPECT_EQ(f->m_dwAutoSaveRemain, 240000u);
    EXPECT_NE(f->m_nAutoSaveTimer, 0u);
    f->StopAutoSaveTimer();
    // Without this the next start would carry on with the time left over from the 4 minutes
    // instead of asking for the new interval.
    f->m_dwAutoSaveRemain = 0;
    ASSERT_TRUE(bcmnregSetComnInfo("0", "General", "AutoSaveInterval", 1, 0));
    BGB_sCSys.m_userSet.Load();
    f->StartAutoSaveTimer();
    EXPECT_EQ(f->m_nAutoSaveTimer, 0u) << "0 switches auto-save off";
    CVelkMainFrame::s_pfnAutoSaveInterval = &TestInterval;
    RegDeleteTreeA(HKEY_CURRENT_USER, root);
    strcpy(BGB_sCSys.m_szRegRoot, saved);
    // The settings in memory still come from the test root, so they are loaded again once the old
    // root is back.
    BGB_sCSys.m_userSet.Load();
}

TEST_F(MainFrame, AutoSaveWaitsWhileAModalDialogIsOpen)
{
    CVelkMainFrame* f = s_pFrame;
    f->ShowWindow(SW_SHOW);
    ::SetActiveWindow(f->GetSafeHwnd());
    f->StartAutoSaveTimer();
    BGB_sCSys.m_nModalCount = 1;
    // The handler is called directly with the timer id, so no real timer has to run out. While the
    // modal count is not zero it trades the auto-save timer for the retry timer and starts no
    // save.
    f->OnAutoSaveTimer(VQ_TIMER_AUTOSAVE);
    EXPECT_EQ(f->m_nAutoSaveTimer, 0u);
    EXPECT_NE(f->m_nAutoSaveRetryTimer, 0u) << "the retry timer takes over";
    EXPECT_FALSE(Traced("bmainPause"));
    UINT_PTR retry = f->m_nAutoSaveRetryTimer;
    f->OnAutoSaveTimer(VQ_TIMER_RETRY);
    EXPECT_EQ(f->m_nAutoSaveRetryTimer, retry) << "still waiting";
    BGB_sCSys.m_nModalCount = 0;
    // The remaining steps need an active window as well as a modal count of zero, and a display
    // without one cannot provide it.
    if (!::GetActiveWindow()) GTEST_SKIP() << "no active window in this display";
    f->OnAutoSaveTimer(VQ_TIMER_RETRY);
    EXPECT_EQ(f->m_nAutoSaveRetryTimer, 0u);
    EXPECT_NE(f->m_nAutoSaveTimer, 0u) << "the auto-save timer restarts";
    EXPECT_EQ(f->m_dwAutoSaveRemain, 600000u) << "with a full interval";
    EXPECT_TRUE(Traced("bmainPause"));
    EXPECT_TRUE(Traced("bmainRestart"));
    EXPECT_FALSE(Traced("bgnlDoZumSecure")) << "no drawing has changes";
    f->ShowWindow(SW_HIDE);
}

TEST(ProgramResources, DocumentStringsAndStartupTexts)
{
    CVelkMultiDocTemplate t(IDR_VELKTYPE, RUNTIME_CLASS(CVelkDoc), RUNTIME_CLASS(CVelkChildFrame),
                            RUNTIME_CLASS(CVelkView));
    t.LoadTemplate();
    CString s;
    EXPECT_TRUE(t.GetDocString(s, CDocTemplate::docName));
    EXPECT_STREQ(s, "Quon");
    EXPECT_TRUE(t.GetDocString(s, CDocTemplate::filterExt));
    EXPECT_STREQ(s, ".qns");
    EXPECT_TRUE(t.GetDocString(s, CDocTemplate::regFileTypeId));
    EXPECT_STREQ(s, "QuonCnv.DrawFile");
    CString text;
    text.LoadString(IDS_OLE_INIT_FAILED);
    EXPECT_STREQ(text, "OLE の初期化に失敗しました。 OLE ﾗｲﾌﾞﾗﾘが正しいﾊﾞｰｼﾞｮﾝのものか確認してください。");
    text.LoadString(IDS_SOCKETS_INIT_FAILED);
    EXPECT_STREQ(text, "ｿｹｯﾄの初期化に失敗しました。ﾗｲﾌﾞﾗﾘが正しいﾊﾞｰｼﾞｮﾝのものか確認してください。");
    HACCEL hAccel = LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
    ASSERT_NE(hAccel, nullptr);
    // With a null buffer CopyAcceleratorTable returns the number of entries, so this figure has to
    // change together with the accelerator table.
    EXPECT_EQ(CopyAcceleratorTableA(hAccel, nullptr, 0), 18);
    DestroyAcceleratorTable(hAccel);
}

TEST_F(MainFrame, JobIsHandedOverOnce)
{
    BOP_CManager* pMgr = BOP_CManager::Instance();
    pMgr->SetJobMode(true);
    pMgr->SetState(0x10000);
    MSG msg;
    // Job messages left in the queue by earlier steps are removed first, as they would spoil the
    // count below.
    while (PeekMessageA(&msg, s_pFrame->GetSafeHwnd(), WM_VQ_RUNJOB, WM_VQ_RUNJOB, PM_REMOVE)) {
    }
    for (int pass = 0; pass < 3; ++pass) g_app.OnIdle(10);
    EXPECT_FALSE(::IsWindowEnabled(s_pFrame->GetSafeHwnd())) << "the main window is disabled for the job";
    int n = 0;
    while (PeekMessageA(&msg, s_pFrame->GetSafeHwnd(), WM_VQ_RUNJOB, WM_VQ_RUNJOB, PM_REMOVE)) ++n;
    EXPECT_EQ(n, 1) << "idle passes in the same job state post the job once";
    // a new job state hands over again
    pMgr->SetState(0);
    // This idle pass with state 0 lets the program see that the job state has ended. Only then
    // does the same value 0x10000 count as a new job.
    g_app.OnIdle(10);
    pMgr->SetState(0x10000);
    g_app.OnIdle(10);
    n = 0;
    while (PeekMessageA(&msg, s_pFrame->GetSafeHwnd(), WM_VQ_RUNJOB, WM_VQ_RUNJOB, PM_REMOVE)) ++n;
    EXPECT_EQ(n, 1);
    // no job mode: nothing
    pMgr->SetState(0x10000);
    pMgr->SetJobMode(false);
    g_app.OnIdle(10);
    EXPECT_FALSE(PeekMessageA(&msg, s_pFrame->GetSafeHwnd(), WM_VQ_RUNJOB, WM_VQ_RUNJOB, PM_REMOVE));
    EXPECT_EQ(Send(WM_VQ_RUNJOB, 0, 0), 0);
    EXPECT_TRUE(Traced("BOP_CDravosinManager::Run"));
    pMgr->Reset();
    // The hand-over left the shared frame disabled, and the tests that follow need it enabled.
    s_pFrame->EnableWindow(TRUE);
}

TEST_F(MainFrame, WindowProcedureExceptionEndsTheProgram)
{
    lscriptPush("bmsgDispMsgBox", IDOK);
    lscriptPush("AfxMessageBox", IDOK);
    CException* e = new CException;
    MSG m = {s_pFrame->GetSafeHwnd(), WM_TIMER, 1, 0};
    g_app.ProcessWndProcException(e, &m);
    // The exception is still valid after the handler returns and is freed here, so the handler
    // must not delete it.
    e->Delete();
    EXPECT_TRUE(Traced("bmsgSet(0xA002C,0)"));
    EXPECT_TRUE(Traced("bmsgDispMsgBox(0xA002C"));
    MSG quit;
    // PM_REMOVE takes the quit message out of the queue; left there, it would end the next message
    // loop of this program.
    ASSERT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ((int)quit.wParam, -1);
    lscriptClear();
}

TEST_F(MainFrame, IdleWaitsForThePriorityLock)
{
    BOP_CManager* pMgr = BOP_CManager::Instance();
    pMgr->SetJobMode(true);
    pMgr->SetState(0x10000);
    ASSERT_TRUE(bgbGetPriority(0));
    MSG msg;
    g_app.OnIdle(10);
    EXPECT_TRUE(::IsWindowEnabled(s_pFrame->GetSafeHwnd())) << "refused: no job yet";
    EXPECT_FALSE(PeekMessageA(&msg, s_pFrame->GetSafeHwnd(), WM_VQ_RUNJOB, WM_VQ_RUNJOB, PM_REMOVE));
    bgbReleasePriority();
    // The refused pass must not mark the job state as handled, because this pass, with the state
    // unchanged, has to post the job.
    g_app.OnIdle(10);
    EXPECT_FALSE(::IsWindowEnabled(s_pFrame->GetSafeHwnd()));
    EXPECT_TRUE(PeekMessageA(&msg, s_pFrame->GetSafeHwnd(), WM_VQ_RUNJOB, WM_VQ_RUNJOB, PM_REMOVE));
    pMgr->Reset();
    // An idle pass after the reset makes the program forget the job state, so a later test can
    // hand over a job again.
    g_app.OnIdle(10);
    s_pFrame->EnableWindow(TRUE);
}

TEST_F(MainFrame, SwitchToAKindThatCannotStartFallsBackToKindOne)
{
    char name[64];
    wsprintfA(name, "VqH6WinLock2_%lu", GetCurrentProcessId());
    CQuonUtility::SetSemaphoreNames(name, nullptr);
    ASSERT_EQ(CQuonUtility::CreateSettingsLock(), 0);
    CQuonUtility::ReleaseSettingsLock();
    BGB_sCSys.m_wEquipKind = 1;
    lscriptPush("bmsgDispMsgBox", IDOK);
    // kind 7 has no start-up library: its start fails
    CQuonUtility::ChangeEquipment(7);
    EXPECT_EQ(BGB_sCSys.m_wEquipKind, 1);
    EXPECT_EQ(BGB_sCSys.m_bSwitching, 0);
    EXPECT_FALSE(CQuonUtility::IsSettingsLockOwned());
    auto entries = ltraceEntries();
    int n9000C = 0;
    for (const auto& e : entries)
        if (e.rfind("bmsgSet(0x9000C", 0) == 0) ++n9000C;
    EXPECT_EQ(n9000C, 1) << "once per failed attempt";
    // The trace must show the old kind being closed, then kind 7 tried, then kind 1 started again.
    // The last search begins at n7, so an earlier entry for kind 1 cannot match.
    int n7 = ltraceFind("bgblsysGetRegInfoAndSetPathData(7)");
    int nAplExit = ltraceFind("bmainAplExit");
    EXPECT_GE(nAplExit, 0);
    EXPECT_GT(n7, nAplExit);
    EXPECT_GT(ltraceFind("bgblsysGetRegInfoAndSetPathData(1)", n7), n7);
    EXPECT_EQ(_pctype, CQuonUtility::GetCharClassTable());
    CQuonUtility::CloseHandlesForTest();
}

TEST_F(MainFrame, ShellCallbackFindsAnOpenDrawingByPath)
{
    CVelkMultiDocTemplate* pTemplate = new CVelkMultiDocTemplate(
        IDR_VELKTYPE, RUNTIME_CLASS(CVelkDoc), RUNTIME_CLASS(CVelkChildFrame), RUNTIME_CLASS(CVelkView));
    // The application takes over the template and frees it, so the test does not delete it.
    g_app.AddDocTemplate(pTemplate);
    CDocument* pDoc = pTemplate->OpenDocumentFile(nullptr);
    ASSERT_NE(pDoc, nullptr);
    pDoc->SetPathName("C:\\Dir\\Drawing.qns", FALSE);
    EXPECT_EQ(AppNotifyDispatch(6, 0, (LPARAM) "c:\\dir\\DRAWING.QNS"), 1) << "compared without case";
    EXPECT_EQ(AppNotifyDispatch(6, 0, (LPARAM) "C:\\Dir\\Other.qns"), 0);
    // Closing destroys the document along with its windows, so pDoc must not be used after this,
    // and the same path is no longer found.
    pDoc->OnCloseDocument();
    EXPECT_EQ(AppNotifyDispatch(6, 0, (LPARAM) "C:\\Dir\\Drawing.qns"), 0);
}
