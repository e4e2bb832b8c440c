// The frame-access facade with a manager in place, as the frames meet it:
// the command texts that take the main menu's wording, the reference angle
// and the current layer, and the force-visible flag of the toolbars that
// the main frame's layout drops.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "VelkBase.h"
#include "VelkApp.h"
#include "VelkMainFrm.h"
#include "BFR_CFrameAccess.h"
#include "BFR_CFrameManager.h"
#include "VelkToolBar.h"
#include "resource.h"

namespace {

// MFC holds one application object per process, registered by its constructor. As a global it
// stands before the suite loads its frame.
CVelkApp g_app;

// A manager that lets every tool tip stand as the facade made it.
class TipManager : public BFR_CFrameManager {
public:
    BOOL EditToolTipMessage(DWORD, CString&) override { return TRUE; }
};

// The main frame is made once for the suite, while gtest builds a new fixture, and so a new
// manager, for each test. What a test changes in the shared frame or the globals has to be put
// back.
class Frames : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_pFrame = new CVelkMainFrame;
        ASSERT_TRUE(s_pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        g_app.m_pMainWnd = s_pFrame;
    }
    static void TearDownTestSuite()
    {
        // Cleared before the window goes, since MFC posts a quit message when the thread's main
        // window is destroyed.
        g_app.m_pMainWnd = nullptr;
        s_pFrame->DestroyWindow();
        // Only the pointer is cleared here: an MFC frame deletes itself at the end of its window's
        // destruction.
        s_pFrame = nullptr;
    }
    void SetUp() override
    {
        // All commands get the same title, so a result of "title" shows that the facade fell back
        // on the manager's entry.
        for (DWORD id : {34836u, 34840u, 34581u, 34635u, 34000u}) {
            BFR_CmdEntry e;
            e.strTitle = "title";
            m_manager.SetCommand(id, e);
        }
        BFR_CFrameAccess::Get().SetManagers(1, &m_manager, nullptr, nullptr);
    }
    void TearDown() override
    {
        // The facade must let go of m_manager here, as it dies with the fixture right after.
        BFR_CFrameAccess::Get().SetManagers(0, nullptr, nullptr, nullptr);
        BGB_sCSys.m_dCoordAngle = 0.0;
        BGB_sCSys.m_byAngleUnit = 0;
        CVelkToolBar::SetForceVisible(FALSE);
    }
    TipManager m_manager;
    static CVelkMainFrame* s_pFrame;
};
CVelkMainFrame* Frames::s_pFrame = nullptr;

} // namespace

TEST_F(Frames, TwoCommandsTakeTheirTitleFromTheMainMenu)
{
    BFR_CFrameAccess& fa = BFR_CFrameAccess::Get();
    HMENU hMenu = ::GetMenu(s_pFrame->GetSafeHwnd());
    ASSERT_NE(hMenu, nullptr);
    HMENU hSub = ::GetSubMenu(hMenu, 0);
    ASSERT_NE(hSub, nullptr);
    ::AppendMenuA(hSub, MF_STRING, 34836, "全体表示(&Z)...\tF5");
    ::AppendMenuA(hSub, MF_STRING, 34840, "");
    ::AppendMenuA(hSub, MF_STRING, 34000, "他の項目(&O)");
    CString text;
    // The mnemonic in brackets, the dots and the shortcut after the tab must all be gone from the
    // result.
    EXPECT_TRUE(fa.GetCommandText(34836, &text, FALSE));
    EXPECT_STREQ(text, "全体表示") << "the menu item's text, cut";
    EXPECT_TRUE(fa.GetCommandText(34840, &text, FALSE));
    EXPECT_STREQ(text, "title") << "an empty item text leaves the title";
    EXPECT_TRUE(fa.GetCommandText(34000, &text, FALSE));
    EXPECT_STREQ(text, "title") << "other commands keep their title";
    ::DeleteMenu(hSub, 34836, MF_BYCOMMAND);
    EXPECT_TRUE(fa.GetCommandText(34836, &text, FALSE));
    EXPECT_STREQ(text, "title") << "no such item";
    ::DeleteMenu(hSub, 34840, MF_BYCOMMAND);
    ::DeleteMenu(hSub, 34000, MF_BYCOMMAND);
}

TEST_F(Frames, TheReferenceAngleTipShowsTheAngleInTheSystemsUnit)
{
    BFR_CFrameAccess& fa = BFR_CFrameAccess::Get();
    // Unit 0 gives decimal degrees, with a tiny negative angle shown as 0 without a sign. Unit 1
    // gives degrees, minutes and seconds after adding 90 and wrapping at 360: 300.5 + 90 = 390.5,
    // less 360 is 30.5, thus 30°30′00″.
    const struct {
        double angle;
        BYTE unit;
        const char* tip;
    } cases[] = {
        {30.0, 0, "title - 基準角 : 30°"},
        {12.25, 0, "title - 基準角 : 12.25°"},
        {-0.0000001, 0, "title - 基準角 : 0°"},
        {0.0, 1, "title - 基準角 : 90°00′00″"},
        {300.5, 1, "title - 基準角 : 30°30′00″"},
    };
    CString text;
    for (const auto& c : cases) {
        BGB_sCSys.m_dCoordAngle = c.angle;
        BGB_sCSys.m_byAngleUnit = c.unit;
        EXPECT_TRUE(fa.GetCommandText(34581, &text, TRUE));
        EXPECT_STREQ(text, c.tip) << c.angle;
    }
    // The last case's angle and unit are still set, so only the FALSE argument takes the angle
    // away.
    EXPECT_TRUE(fa.GetCommandText(34581, &text, FALSE));
    EXPECT_STREQ(text, "title") << "outside tool-tip mode";
}

TEST_F(Frames, TheCurrentLayerTipNamesTheCurrentDrawingsLayer)
{
    BFR_CFrameAccess& fa = BFR_CFrameAccess::Get();
    CString text;
    BGB_sCSys.m_wCurZid = 0;
    EXPECT_TRUE(fa.GetCommandText(34635, &text, TRUE));
    EXPECT_STREQ(text, "title") << "no current drawing";
    WORD zid = binitZumInit(BINIT_NEW_ID, 0);
    ASSERT_NE(zid, 0);
    BGB_CZum* z = bgbZidToPtr(zid);
    BGB_sCSys.m_wCurZid = zid;
    const WORD key = bgbLayerKey(3, 1);
    z->SetCurrentLayer(key);
    EXPECT_TRUE(fa.GetCommandText(34635, &text, TRUE));
    EXPECT_STREQ(text, "title") << "an undefined (unnamed) layer";
    z->SetLayerName(key, "設備");
    EXPECT_TRUE(fa.GetCommandText(34635, &text, TRUE));
    // The name replaces the whole title, where the reference angle is appended to it.
    EXPECT_STREQ(text, "設備");
    EXPECT_TRUE(fa.GetCommandText(34635, &text, FALSE));
    EXPECT_STREQ(text, "title");
    binitZumExit(zid, 0);
}

TEST_F(Frames, TheLayoutEndsTheForcedVisibilityOfTheToolbars)
{
    CVelkToolBar bar(3, "標準");
    CVelkToolBar::SetForceVisible(TRUE);
    EXPECT_TRUE(bar.IsVisible()) << "forced, even without a window";
    // no toolbar yet: the flag stays
    s_pFrame->RecalcLayout();
    EXPECT_TRUE(CVelkToolBar::IsForceVisible());
    CVelkToolBar* pBar = &bar;
    m_manager.m_toolBars.Create(10, 10);
    m_manager.m_toolBars.Add(&pBar);
    // The bar has no window, so it is found only while both filters are FALSE.
    EXPECT_EQ(BFR_CFrameAccess::Get().GetFirstToolBar(FALSE, FALSE), &bar);
    EXPECT_EQ(BFR_CFrameAccess::Get().GetFirstToolBar(TRUE, FALSE), nullptr) << "it has no enabled window";
    EXPECT_EQ(BFR_CFrameAccess::Get().GetFirstToolBar(FALSE, TRUE), nullptr);
    s_pFrame->RecalcLayout();
    // One listed toolbar is enough for the layout to drop the flag, even without a window.
    EXPECT_FALSE(CVelkToolBar::IsForceVisible());
    EXPECT_FALSE(bar.IsVisible());
    // a minimised frame lays out nothing
    CVelkToolBar::SetForceVisible(TRUE);
    s_pFrame->ShowWindow(SW_MINIMIZE);
    s_pFrame->RecalcLayout();
    EXPECT_TRUE(CVelkToolBar::IsForceVisible());
    // The frame is shared, so it is taken out of the minimised state and left hidden.
    s_pFrame->ShowWindow(SW_HIDE);
    s_pFrame->ShowWindow(SW_RESTORE);
    s_pFrame->ShowWindow(SW_HIDE);
    // The bar is a local that ends before TearDown removes the manager, so the list must not keep
    // its address.
    m_manager.m_toolBars.RemoveAll();
}
