// The drawing view's input: mouse, wheel, keys and the hover timer reach
// the command interpreter as input records (the trace shows them), with
// the near cursor and draft around each report; both wheel modes; the
// middle-button pan; the deferred cursor; arrow keys and zoom steps that
// go to the drawing window the user means.
#include "view_env.h"
#include "BaseFrmM.h"
#include "BFR_CFrameAccess.h"

using namespace viewtest;

namespace {

// Sends window messages straight to a real drawing view and checks what comes out: the entries of
// a call trace, the messages left in the queue and the view's own state. Sent messages are handled
// before the call returns, so a check can follow at once; posted ones wait until Pump runs or
// TakePosted removes them. Values queued with lscriptPush stand in for the results of named calls,
// which puts the interpreter, draft, tracker or menu into a chosen state. Trace and queue outlive
// a step, so a test clears or drains them before it looks for the next effect.
CVelkApp g_app;

// Each test gets a freshly opened view with the focus, an empty trace and default view settings;
// the program itself is set up once for the suite.
class Input : public ViewTest {
protected:
    static void SetUpTestSuite() { SetUpProgramOnce(g_app); }
    void SetUp() override
    {
        ViewTest::SetUp();
        // Settings and draft state live outside the view, so they are reset before it opens and
        // its first messages already meet the defaults.
        BGB_sCSys.m_view = BGB_CSys_ViewSet{};
        BWD_CCtrl::Get()->SetDraftState(0);
        m_v = Open("input.nxc", Sample());
        ASSERT_NE(m_v, nullptr);
        m_v->SetFocus();
        Pump();
        // Opening, focusing and pumping may write trace entries as well; they are dropped so that
        // Records starts with the test's own input.
        ltraceClear();
    }
    void TearDown() override
    {
        // Wheel mode, hover delay, Enter mode and zoom factor are global and would otherwise carry
        // over into the next test.
        BGB_sCSys.m_view = BGB_CSys_ViewSet{};
        // The control object holds the window last under the mouse; it is cleared before the base
        // class tears down, while that window's view is still there.
        if (BWD_CCtrl* c = BWD_CCtrl::Get()) c->SetMousePos(nullptr, POINT{0, 0});
        ViewTest::TearDown();
    }
    // The record of kind 0 as the trace writes it.
    std::string Rec(DWORD flags, DWORD event, int x, int y, bool bZero = false) const
    {
        // The longest record takes 83 characters: 8 hex digits for flags and event, 10 digits for
        // the ids and 11 for signed coordinates, so 96 leaves room for the terminator.
        char buf[96];
        // With bZero both ids are written as 0, the form of the record that precedes a key scroll.
        snprintf(buf, sizeof buf, "bmainControl(0,0x%lX,%u,%u,0x%lX,%d,%d)", (unsigned long)flags,
                 bZero ? 0 : m_v->m_windowId, bZero ? 0 : m_v->GetZid(), (unsigned long)event, x, y);
        return buf;
    }
    std::vector<std::string> Records() const { return ltraceEntries("bmainControl"); }
    // The first posted message of a kind for a window (removed), or 0.
    static UINT TakePosted(HWND h, UINT message, WPARAM* pw = nullptr, LPARAM* pl = nullptr)
    {
        MSG msg;
        // The same value as lower and upper bound filters for one message kind, and PM_REMOVE
        // makes a second call find a newer message or none.
        if (!::PeekMessageA(&msg, h, message, message, PM_REMOVE)) return 0;
        if (pw) *pw = msg.wParam;
        if (pl) *pl = msg.lParam;
        return msg.message;
    }
    // The trace entries appear in this order.
    static void ExpectOrder(const std::vector<std::string>& names)
    {
        // The search resumes behind the last hit, so a name listed twice needs two entries. Other
        // entries may lie between; a missing name fails but leaves the start where it was, so the
        // remaining names are still checked.
        int at = 0;
        for (const std::string& n : names) {
            int i = ltraceFind(n.c_str(), at);
            EXPECT_GE(i, 0) << n << " after entry " << at;
            if (i >= 0) at = i + 1;
        }
    }
    CVelkView* m_v = nullptr;
};

} // namespace

TEST_F(Input, ButtonsAndMovesReachTheInterpreterWithTheirFlags)
{
    HWND h = m_v->GetSafeHwnd();
    ::SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(10, 20));
    ::SendMessageA(h, WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(11, 21));
    ::SendMessageA(h, WM_LBUTTONDBLCLK, MK_LBUTTON | MK_SHIFT | MK_CONTROL, MAKELPARAM(12, 22));
    // Shift gives the flag 0x80000 and Ctrl 0x40000; the double click with both has their sum,
    // 0xC0000. The second argument tells press, release and double click apart.
    EXPECT_EQ(Records(), (std::vector<std::string>{Rec(0x80000, 0x2000, 10, 20), Rec(0x40000, 0x4000, 11, 21),
                                                   Rec(0xC0000, 0x8000, 12, 22)}))
        << "no left-button flag on the button records";

    // a move: the left-button flag, the near cursor around the report
    ltraceClear();
    ::SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, MAKELPARAM(30, 40));
    // 0x840000 is 0x800000 for the held left button plus 0x40000 for Ctrl.
    EXPECT_EQ(Records(), std::vector<std::string>{Rec(0x840000, 0x1000, 30, 40)});
    // The mouse position is stored before the report, and the state read by GetDraftDrawPos is
    // handed to SetDraftState at the end: 0 here, the scripted values in the two cases below.
    ExpectOrder({"BWD_CCtrl::SetMousePos(", "BWD_CCtrl::GetDraftDrawPos(", "BWD_CCtrl::EraseNearCursor",
                 "bmainControl(", "BWD_CCtrl::DrawNearCursor", "BWD_CCtrl::SetDraftState(0x0)"});
    POINT pt;
    EXPECT_EQ(BWD_CCtrl::Get()->GetMousePos(&pt), m_v->GetWndObj());
    EXPECT_EQ(pt.x, 30);

    // a draft with a rubber band: erased around the report and drawn again
    ltraceClear();
    // The rubber band is tied to a drawing by this id; it must be the view's own for the band to
    // be drawn again.
    BGB_sCSys.m_view.wRubbZid = m_v->GetZid();
    // The next GetDraftDrawPos returns this value, so no real draft has to be started.
    lscriptPush("BWD_CCtrl::GetDraftDrawPos", 0x10000);
    ::SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(31, 41));
    ExpectOrder({"BWD_CCtrl::DraftEraseRubb", "BWD_CCtrl::DraftErase", "BWD_CCtrl::EraseNearCursor", "bmainControl(",
                 "BWD_CCtrl::DrawNearCursor", "BWD_CCtrl::DraftDraw(", "BWD_CCtrl::DraftEraseRubb",
                 "BWD_CCtrl::DraftDrawRubb(", "BWD_CCtrl::SetDraftState(0x10000)"});
    // a draft without one (bit 1): erased, drawn again for its drawing
    ltraceClear();
    // wRubbZid is still set from the case before, so bit 1 alone makes the difference between the
    // two sequences.
    lscriptPush("BWD_CCtrl::GetDraftDrawPos", 0x10002);
    ::SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(32, 42));
    ExpectOrder({"BWD_CCtrl::DraftEraseRubb", "BWD_CCtrl::DraftErase", "BWD_CCtrl::EraseNearCursor", "bmainControl(",
                 "BWD_CCtrl::DrawNearCursor", "BWD_CCtrl::DraftErase", "BWD_CCtrl::DraftDraw(",
                 "BWD_CCtrl::SetDraftState(0x10002)"});
    // ExpectOrder tolerates extra entries, so the absence of the band needs a search of its own
    // over the whole trace.
    EXPECT_EQ(ltraceFind("BWD_CCtrl::DraftDrawRubb("), -1);
}

TEST_F(Input, TheHoverTimerReportsTheLastMoveWithItsButtons)
{
    HWND h = m_v->GetSafeHwnd();
    BGB_sCSys.m_view.nHoverDelay = 60000;  // the test fires it
    ::SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(50, 60));
    // The id becomes the wParam of the timer message below; with 0 that message would not be the
    // hover's.
    ASSERT_NE(m_v->m_hoverTimer, 0u);
    ltraceClear();
    ::SendMessageA(h, WM_TIMER, m_v->m_hoverTimer, 0);
    // The timer message carries no position or keys, so both come from the stored move: 0x800000
    // for the button plus 0x80000 for Shift, at (50, 60).
    EXPECT_EQ(Records(), std::vector<std::string>{Rec(0x880000, 0x40000, 50, 60)});
    EXPECT_EQ(m_v->m_hoverTimer, 0u) << "it fires once";
    // a move without the button: the next hover has no left-button flag
    ::SendMessageA(h, WM_MOUSEMOVE, MK_CONTROL, MAKELPARAM(51, 61));
    // The move wrote a record too; without this it would stand in front of the hover's.
    ltraceClear();
    ::SendMessageA(h, WM_TIMER, m_v->m_hoverTimer, 0);
    // The two equal numbers are different things: the first is the Ctrl flag, the second the hover
    // event.
    EXPECT_EQ(Records(), std::vector<std::string>{Rec(0x40000, 0x40000, 51, 61)});
    // another timer id is not the hover
    ltraceClear();
    ::SendMessageA(h, WM_TIMER, 77, 0);
    EXPECT_TRUE(Records().empty());
}

TEST_F(Input, TheWheelScrollsOrZoomsByItsKeysInBothModes)
{
    HWND h = m_v->GetSafeHwnd();
    ::SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(300, 300));
    Pump();
    BGB_CWin* w = m_v->GetWin();
    // In mode 0 Shift scrolls vertically, Ctrl horizontally, and no key or both zoom. In mode 1 no
    // key or both scroll vertically, Shift horizontally, and Ctrl zooms. Scrolling is seen as a
    // posted arrow key.
    struct {
        int mode;
        UINT keys;
        // Signed, as a turn towards the user is negative; the cast to WORD keeps the bits, so -120
        // travels as 0xFF88 in the high word.
        short delta;
        UINT posted;  // 0: a zoom step
    } cases[] = {
        {0, MK_SHIFT, 120, VK_UP},   {0, MK_SHIFT, -120, VK_DOWN}, {0, MK_CONTROL, 120, VK_RIGHT},
        {0, MK_CONTROL, -120, VK_LEFT}, {0, 0, 120, 0},             {0, MK_SHIFT | MK_CONTROL, 120, 0},
        {1, MK_SHIFT, 120, VK_RIGHT}, {1, MK_CONTROL, 120, 0},      {1, 0, -120, VK_DOWN},
        {1, MK_SHIFT | MK_CONTROL, 120, VK_UP},
    };
    for (auto& c : cases) {
        BGB_sCSys.m_view.nWheelMode = c.mode;
        // Read anew in each round, because the zoom cases before it have changed the ratio.
        int z = w->GetZrat();
        // A wheel message carries screen coordinates, unlike the moves and clicks, so the client
        // point is converted first.
        POINT screen = {300, 300};
        ::ClientToScreen(h, &screen);
        // The view passes a turn on when another window has the focus, so it must hold the focus
        // itself here.
        ASSERT_TRUE(Focus(h));
        ::SendMessageA(h, WM_MOUSEWHEEL, MAKEWPARAM(c.keys, (WORD)c.delta), MAKELPARAM(screen.x, screen.y));
        WPARAM wp = 0;
        LPARAM lp = 0;
        // Taking the key out of the queue also keeps it from being found in the next round.
        UINT got = TakePosted(h, WM_KEYDOWN, &wp, &lp);
        if (c.posted) {
            EXPECT_EQ(got, (UINT)WM_KEYDOWN) << c.mode << "/" << c.keys;
            EXPECT_EQ(wp, c.posted) << c.mode << "/" << c.keys;
            EXPECT_EQ(lp, 1) << c.mode << "/" << c.keys;
            EXPECT_EQ(w->GetZrat(), z);
        } else {
            EXPECT_EQ(got, 0u) << c.mode << "/" << c.keys;
            // A smaller ratio shows the drawing larger, so turning up halves it down to the
            // minimum of 30: 100 becomes 50, and 50 becomes 30 rather than 25.
            EXPECT_EQ(w->GetZrat(), c.delta > 0 ? std::max(z / 2, BGB_ZRAT_MIN) : z * 2) << c.mode << "/" << c.keys;
        }
    }
}

TEST_F(Input, AWheelTurnForAnotherWindowGoesToItUnchanged)
{
    HWND h = m_v->GetSafeHwnd();
    // the focus in an edit of the main window (a toolbar's, say)
    HWND edit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, s_pMain->GetSafeHwnd(), nullptr,
                                  nullptr, nullptr);
    ASSERT_TRUE(Focus(edit));
    // Two notches down with Shift: neither the amount nor the key may be lost on the way.
    const WPARAM wp = MAKEWPARAM(MK_SHIFT, (WORD)(short)-240);
    ::SendMessageA(h, WM_MOUSEWHEEL, wp, MAKELPARAM(5, 6));
    WPARAM gw = 0;
    LPARAM gl = 0;
    EXPECT_EQ(TakePosted(edit, WM_MOUSEWHEEL, &gw, &gl), (UINT)WM_MOUSEWHEEL);
    EXPECT_EQ(gw, wp);
    // The point is passed on as it came, without conversion to the edit's coordinates.
    EXPECT_EQ(gl, MAKELPARAM(5, 6));
    ::DestroyWindow(edit);
    // the focus in a child of the view without a child of its own keeps the
    // focus and gets the turn
    HWND child = ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 5, 5, h, nullptr, nullptr, nullptr);
    ASSERT_TRUE(Focus(child));
    ::SendMessageA(h, WM_MOUSEWHEEL, wp, MAKELPARAM(5, 6));
    EXPECT_EQ(TakePosted(child, WM_MOUSEWHEEL), (UINT)WM_MOUSEWHEEL);
    EXPECT_EQ(::GetFocus(), child);
    ::DestroyWindow(child);
}

TEST_F(Input, ArrowKeysScrollInTheirBracketAndOtherKeysGoToTheMainWindow)
{
    HWND h = m_v->GetSafeHwnd();
    ASSERT_TRUE(Focus(h));
    ::SendMessageA(h, WM_KEYDOWN, VK_RIGHT, 1);
    const std::string wid = std::to_string(m_v->m_windowId);
    // The steps nest: owner drawing is switched off and locked first, and unlocked and switched on
    // last. The near cursor is erased before the pixels move and drawn again afterwards, so no
    // copy of it scrolls along. The leading record has zero ids, flags and position.
    ExpectOrder({"bdspOwnerDraw(" + wid + ",0)", "bdspOwnerDrawLock(" + wid, Rec(0, 0x1000, 0, 0, true),
                 "BWD_CCtrl::DraftScrollBegin(", "BWD_CCtrl::EraseNearCursor", "BWD_CWnd::KeyScrollHorz(" + wid + ",1)",
                 "BWD_CCtrl::DraftScrollEnd", "BWD_CCtrl::DrawNearCursor", "bdspOwnerDrawUnlock(" + wid,
                 "bdspOwnerDraw(" + wid + ",1)"});
    EXPECT_EQ(TakePosted(s_pMain->GetSafeHwnd(), WM_VQ_VIEWKEY), 0u);
    ::SendMessageA(h, WM_KEYDOWN, 'A', MAKELPARAM(3, 0x1E));
    WPARAM wp = 0;
    LPARAM lp = 0;
    EXPECT_EQ(TakePosted(s_pMain->GetSafeHwnd(), WM_VQ_VIEWKEY, &wp, &lp), (UINT)WM_VQ_VIEWKEY);
    EXPECT_EQ(wp, (WPARAM)'A');
    // Repeat count and scan code both sit in lParam, so it has to arrive whole.
    EXPECT_EQ(lp, MAKELPARAM(3, 0x1E));
    // the Ctrl key pairs its press and release
    ::SendMessageA(h, WM_KEYDOWN, VK_CONTROL, 1);
    EXPECT_TRUE(m_v->m_ctrlNotified);
    // The held key is also remembered as a mouse flag, and the release must take it away again.
    EXPECT_EQ(m_v->m_mouseKeyFlags & MK_CONTROL, (UINT)MK_CONTROL);
    ::SendMessageA(h, WM_KEYUP, VK_CONTROL, 0xC0000001);
    EXPECT_FALSE(m_v->m_ctrlNotified);
    EXPECT_EQ(m_v->m_mouseKeyFlags & MK_CONTROL, 0u);
}

TEST_F(Input, KeysAndZoomStepsGoToTheWindowUnderTheMouse)
{
    CVelkView* other = Open("other.nxc", Sample(), false);
    ASSERT_NE(other, nullptr);
    CMDIChildWnd* fo = DYNAMIC_DOWNCAST(CMDIChildWnd, other->GetParentFrame());
    fo->MDIRestore();
    Pump();
    // the mouse rests over the other view: the key pressed here goes there
    ::SendMessageA(other->GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    Pump();
    ltraceClear();
    ::SendMessageA(m_v->GetSafeHwnd(), WM_KEYDOWN, VK_LEFT, 1);
    EXPECT_EQ(ltraceFind("BWD_CWnd::KeyScrollHorz("), -1) << "the pressing view does nothing";
    WPARAM wp = 0;
    LPARAM lp = 0;
    EXPECT_EQ(TakePosted(other->GetSafeHwnd(), WM_KEYDOWN, &wp, &lp), (UINT)WM_KEYDOWN);
    EXPECT_EQ(wp, (WPARAM)VK_LEFT);
    EXPECT_EQ(lp, 1);
    // the zoom step zooms the window under the mouse, never below 30
    BGB_CWin* wo = other->GetWin();
    int z = wo->GetZrat();
    bfrZoomStep(VQ_ID_ZOOMDOWN);
    EXPECT_EQ(wo->GetZrat(), z * 2);
    // At a halving per step, as with the wheel, 31 steps bring the largest int to 0, so 40 reach
    // the limit from any start and go on stepping against it.
    for (int i = 0; i < 40; ++i) bfrZoomStep(VQ_ID_ZOOMUP);
    EXPECT_EQ(wo->GetZrat(), BGB_ZRAT_MIN);
    BGB_CWin* found = nullptr;
    // The view passed in is the wanted one: the result says whether the window found belongs to
    // it, while the window is stored either way.
    EXPECT_TRUE(bfrFindDrawingWin(&found, other));
    EXPECT_EQ(found, wo);
    EXPECT_FALSE(bfrFindDrawingWin(&found, m_v)) << "found, but not the wanted view";
    // no window under the mouse: the current drawing's current window
    BWD_CCtrl::Get()->SetMousePos(nullptr, POINT{0, 0});
    // With no window under the mouse the search falls back on this pair of drawing and window id.
    BGB_sCSys.SetCurZid(m_v->GetZid(), m_v->m_windowId);
    ASSERT_TRUE(Focus(m_v->GetSafeHwnd()));
    EXPECT_TRUE(bfrFindDrawingWin(&found, m_v));
    EXPECT_EQ(found, m_v->GetWin());
    // a factor that is no number zooms nothing
    BGB_sCSys.m_view.dZoomUpFactor = 0.0;
    // From here on the ratio is that of the first view, which the zoom step now addresses.
    z = m_v->GetWin()->GetZrat();
    bfrZoomStep(VQ_ID_ZOOMUP);
    EXPECT_EQ(m_v->GetWin()->GetZrat(), z);
}

TEST_F(Input, TheMiddleButtonPansAndInEnterModeClicksEnter)
{
    HWND h = m_v->GetSafeHwnd();
    // A fitted drawing has a scroll size of (1, 1); zooming in ends the fit and gives the pan room
    // to move the origin.
    m_v->SendMessage(WM_VQ_CHANGEZRAT, m_v->GetWin()->GetZrat() / 2, 0);
    m_v->UpdateWindow();
    BGB_CWin* w = m_v->GetWin();
    const int z = w->GetZrat();
    // a pan ends when the view loses the focus, which another program of a
    // parallel run may take: tried again then
    LONG ox0 = 0, oy0 = 0, ox1 = 0, oy1 = 0;
    bool bPanned = false;
    for (int attempt = 0; attempt < 3 && !bPanned; ++attempt) {
        ASSERT_TRUE(Focus(h));
        ::SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
        ::SendMessageA(h, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(100, 100));
        EXPECT_EQ(::GetCapture(), h);
        w->GetOrigin(&ox0, &oy0);
        // two queued moves: one pan step by the whole distance
        ::PostMessageA(h, WM_MOUSEMOVE, MK_MBUTTON, MAKELPARAM(110, 105));
        ::PostMessageA(h, WM_MOUSEMOVE, MK_MBUTTON, MAKELPARAM(130, 90));
        // Cleared after the press and before the queue is pumped, so the trace holds what the two
        // moves cause and not the move and press before them.
        ltraceClear();
        Pump();
        w->GetOrigin(&ox1, &oy1);
        // The drag window is still set when the pan outlived the pumping; a lost focus clears it.
        bPanned = CVelkView::s_hMiddleDragWnd == h;
        // A broken attempt may have moved the origin part of the way, so it is put back before the
        // next one.
        if (!bPanned) w->SetOrigin(ox0, oy0);
    }
    ASSERT_TRUE(bPanned);
    // From (100, 100) to (130, 90) is 30 pixels right and 10 up, and a pixel is z integer units.
    // The origin moves against the drawing: at z = 100 by -3000 and -1000, both negative because
    // the drawing's y axis points up.
    EXPECT_EQ(ox1 - ox0, -30 * z) << "the drawing follows the mouse right";
    EXPECT_EQ(oy1 - oy0, -10 * z) << "and up";
    EXPECT_EQ(ltraceEntries("bgbMsgNotify(0x7D4").size(), 1u) << "the origin moved once";
    EXPECT_TRUE(ltraceEntries("bmainControl").empty()) << "a pan reports nothing";
    ::SendMessageA(h, WM_MBUTTONUP, 0, MAKELPARAM(130, 90));
    EXPECT_EQ(CVelkView::s_hMiddleDragWnd, nullptr);
    EXPECT_EQ(::GetCapture(), nullptr);

    // Enter mode: a click without movement posts Enter, one with movement not
    BGB_sCSys.m_view.bMiddleEnter = 1;
    ::SendMessageA(h, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(40, 40));
    EXPECT_EQ(CVelkView::s_hMiddleDragWnd, nullptr) << "no pan in Enter mode";
    ::SendMessageA(h, WM_MBUTTONUP, 0, MAKELPARAM(40, 40));
    WPARAM wp = 0;
    EXPECT_EQ(TakePosted(h, WM_KEYDOWN, &wp), (UINT)WM_KEYDOWN);
    EXPECT_EQ(wp, (WPARAM)VK_RETURN);
    ::SendMessageA(h, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(40, 40));
    ::SendMessageA(h, WM_MBUTTONUP, 0, MAKELPARAM(45, 40));
    // The Enter of the first click was already removed above, so 0 means that the moved click
    // posted none.
    EXPECT_EQ(TakePosted(h, WM_KEYDOWN), 0u);
}

TEST_F(Input, ACursorRequestWhileTheInterpreterIsBusyWaitsForItsNextMove)
{
    HWND h = m_v->GetSafeHwnd();
    ::SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    lscriptPush("bmainGetSMMStatus", 1);
    // TRUE tells Windows that the request is settled; otherwise default handling could set a
    // cursor over the hidden one.
    EXPECT_TRUE(::SendMessageA(h, WM_SETCURSOR, (WPARAM)h, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(::GetCursor(), nullptr) << "hidden while busy";
    // The hit test is kept so that the request can be repeated without a new message from Windows.
    EXPECT_EQ(m_v->m_pendingHitTest, (UINT)HTCLIENT);
    // busy before the move, idle after it: the request is handled again
    lscriptPush("bmainGetSMMStatus", 1);
    // Scripted results are used up in the order they were pushed, so the first answers the
    // question before the report and this one the question after it.
    lscriptPush("bmainGetSMMStatus", 0);
    ::SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(21, 21));
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_ARROW));
    // the tracker's cursor modes
    struct {
        int mode;
        HCURSOR want;
    } modes[] = {{1, ::LoadCursor(nullptr, IDC_SIZEWE)}, {5, ::LoadCursor(nullptr, IDC_SIZEALL)},
                 {6, VelkProgramCursor(117)}, {9, VelkProgramCursor(100)}};
    for (auto& m : modes) {
        // A missing cursor would be null and so equal to the hidden cursor, and the comparison
        // below could pass for the wrong reason.
        ASSERT_NE(m.want, nullptr) << m.mode;
        lscriptPush("BTR_CTracker::GetCursorMode", m.mode);
        ::SendMessageA(h, WM_SETCURSOR, (WPARAM)h, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(::GetCursor(), m.want) << m.mode;
    }
    // during a pan: the pan cursor
    ::SendMessageA(h, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(20, 20));
    ::SendMessageA(h, WM_SETCURSOR, (WPARAM)h, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(::GetCursor(), VelkProgramCursor(VQ_CURSOR_PAN));
    ::SendMessageA(h, WM_MBUTTONUP, 0, MAKELPARAM(20, 20));
}

TEST_F(Input, WithoutAFrameSetTheContextMenuResetsItsPointRecord)
{
    // Every field starts at a value other than 0, so the zeros below can come only from the reset.
    BGB_sCSys.m_view.ctxMenuPt = BGB_CtxMenuPt{{1.0, 2.0}, 3, 4, 5};
    ::SendMessageA(m_v->GetSafeHwnd(), WM_CONTEXTMENU, (WPARAM)m_v->GetSafeHwnd(), MAKELPARAM(10, 10));
    const BGB_CtxMenuPt& cp = BGB_sCSys.m_view.ctxMenuPt;
    EXPECT_EQ(cp.pt.x, 0.0);
    EXPECT_EQ(cp.wid, 0);
    EXPECT_EQ(cp.zid, 0);
    EXPECT_EQ(cp.flag, 0);
    MSG msg = {m_v->GetSafeHwnd(), WM_CONTEXTMENU, 0, 0};
    // TRUE means the message is used up here and is not dispatched any further.
    EXPECT_TRUE(m_v->PreTranslateMessage(&msg));
}

namespace {
// A manager whose context pop-up is "view" of its container.
class MenuManager : public BFR_CFrameManager {
public:
    // "missing" has no pop-up of that name in the test's container, so the menu builder also meets
    // a name it cannot resolve.
    void PopupMenu(CStringArray* pNames, int* pWithBase) override
    {
        if (m_bNames) {
            pNames->Add("view");
            pNames->Add("missing");
        }
        *pWithBase = 0;
    }
    BOOL m_bNames = TRUE;
};
} // namespace

TEST_F(Input, TheContextMenuTakesTheManagersPopUpsAndSendsTheChoiceToTheMainWindow)
{
    MenuManager m;
    HMENU hContainer = ::CreateMenu(), hPopup = ::CreatePopupMenu();
    ::AppendMenuA(hPopup, MF_STRING, 0x8101, "A");
    ::AppendMenuA(hPopup, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(hPopup, MF_STRING, 0x8102, "B");
    ::AppendMenuA(hPopup, MF_STRING, 0x8103, "no command of the manager");
    ::AppendMenuA(hContainer, MF_POPUP, (UINT_PTR)hPopup, "view");
    m.m_hContextMenus = hContainer;
    BFR_CmdEntry e;
    // 0x8103 gets no entry, which is what keeps its item out of the built menu.
    m.SetCommand(0x8101, e);
    m.SetCommand(0x8102, e);
    BFR_CFrameAccess::Get().SetManagers(1, &m, nullptr, nullptr);
    HMENU h = BFR_CFrameAccess::Get().CreateContextMenu();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(::GetMenuItemCount(h), 3) << "A, a separator and B";
    EXPECT_EQ(::GetMenuItemID(h, 2), 0x8102u);
    ::DestroyMenu(h);

    ::SendMessageA(m_v->GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(30, 30));
    // The scripted result is the user's choice of B, so no real menu has to be operated.
    lscriptPush("CMenu::TrackPopupMenu", 0x8102);
    ::SendMessageA(m_v->GetSafeHwnd(), WM_CONTEXTMENU, (WPARAM)m_v->GetSafeHwnd(), MAKELPARAM(10, 10));
    WPARAM wp = 0;
    EXPECT_EQ(TakePosted(s_pMain->GetSafeHwnd(), WM_COMMAND, &wp), (UINT)WM_COMMAND);
    EXPECT_EQ(wp, 0x8102u);
    const BGB_CtxMenuPt& cp = BGB_sCSys.m_view.ctxMenuPt;
    // Window, drawing and point come from the move to (30, 30), not from the (10, 10) of the menu
    // message.
    EXPECT_EQ(cp.wid, m_v->m_windowId) << "the last mouse record";
    EXPECT_EQ(cp.zid, m_v->GetZid());
    EXPECT_EQ(cp.pt.x, BGB_sCSys.m_view.lastMouse.pt.x);
    m.m_bNames = FALSE;
    EXPECT_EQ(BFR_CFrameAccess::Get().CreateContextMenu(), nullptr) << "no pop-up named";
    // The manager is a local object, so it is deregistered before it goes out of scope.
    BFR_CFrameAccess::Get().SetManagers(0, nullptr, nullptr, nullptr);
    ::DestroyMenu(hContainer);
}
