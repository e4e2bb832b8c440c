// The sheet tab bar of a drawing opened through the program: its buttons,
// hit tests, scrolling with the held-button loop, tool tips and painting on
// real windows; the command lines of the sheet commands from tabs, menus and
// messages; tab drags that move and copy; the group menu, sheet list and
// context menu with their items.
#include "../view/view_env.h"
#include <functional>
#include <iterator>
#include "VelkChildFrm.h"
#include "VelkTabBeam.h"
#include "NXBCOMMN/BGB_CSel.h"
#include "BFR_CFrameAccess.h"
#include "afx/afxtest.h"
#include "NXBDRIVE/BDM_DimAttr.h"

using namespace convtest;
using namespace viewtest;

namespace {

CVelkApp g_app;

class Tabs : public ViewTest {
protected:
    static void SetUpTestSuite() { SetUpProgramOnce(g_app); }
    static void TearDownTestSuite()
    {
        CloseAllDocuments(g_app);
        TearDownProgram(g_app, s_pMain);
    }
    void SetUp() override
    {
        ResetForTest();
        BGB_sCSys.m_userSet.SetSheetGrpTab(0);
        BGB_sCSys.m_dwSheetLock = 0;
        BGB_sCSel.ClearSelection();
        BGB_sCSel.SetSelSetFree(1, TRUE);
        ASSERT_NO_FATAL_FAILURE(Open());
    }
    void TearDown() override
    {
        CVelkTabBeam::s_nRepeatFirst = 200;
        CVelkTabBeam::s_nRepeatLeast = 100;
        EXPECT_EQ(EndTest(g_app), "");
    }

    // A drawing with the sheets "s", "B", "C", "D" ("s" current), maximised.
    void Open()
    {
        std::string path = s_dir + "tabs.vlk";
        ASSERT_TRUE(WriteDrawing(path, {}));
        lscriptPush("bmsgDispMsgBox", IDNO);
        m_pDoc = DYNAMIC_DOWNCAST(CVelkDoc, g_app.OpenDocumentFile(path.c_str()));
        ASSERT_NE(m_pDoc, nullptr);
        POSITION pos = m_pDoc->GetFirstViewPosition();
        CView* v = m_pDoc->GetNextView(pos);
        m_pFrame = DYNAMIC_DOWNCAST(CVelkChildFrame, v->GetParentFrame());
        ASSERT_NE(m_pFrame, nullptr);
        // a frame inside the main window, so that its tab bar is on the screen
        m_pFrame->MDIRestore();
        ::MoveWindow(m_pFrame->GetSafeHwnd(), 0, 0, 900, 500, TRUE);
        m_pZum = m_pDoc->GetZum();
        ASSERT_NE(m_pZum, nullptr);
        for (const char* n : {"B", "C", "D"}) binitSheetCreate(m_pZum, FALSE, n);
        m_pBar = m_pFrame->GetTabBeam();
        ASSERT_NE(m_pBar, nullptr);
        Rebuild();
        ASSERT_EQ(m_pBar->GetTabCount(), 4);
        ltraceClear();
    }
    void Rebuild() { ::SendMessageA(m_pFrame->GetSafeHwnd(), WM_VQ_REBUILDTABS, 0, 0); }
    HWND Bar() const { return m_pBar->GetSafeHwnd(); }
    // The middle of tab i in the bar's client.
    POINT TabPoint(int i) const
    {
        const BFR_TabInfo t = m_pBar->GetTab(i);
        return {m_pBar->GetTabLeft(i) + 7 + t.nWidth / 2, m_pBar->GetBarHeight() / 2};
    }
    LRESULT Mouse(UINT msg, POINT pt, UINT flags = 0)
    {
        return ::SendMessageA(Bar(), msg, flags, MAKELPARAM(pt.x, pt.y));
    }
    void Click(POINT pt, UINT flags = 0)
    {
        Mouse(WM_LBUTTONDOWN, pt, flags | MK_LBUTTON);
        Mouse(WM_LBUTTONUP, pt, flags);
    }
    // A press on a held button (the list button, a scroll button): the loop of
    // the press takes the release posted before it.
    void HeldClick(POINT pt)
    {
        ::PostMessageA(Bar(), WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        Mouse(WM_LBUTTONDOWN, pt, MK_LBUTTON);
    }
    // The bar as wide as cw pixels with its buttons recomputed.
    void Width(int cw)
    {
        RECT rc;
        ::GetWindowRect(Bar(), &rc);
        ::MapWindowPoints(nullptr, ::GetParent(Bar()), (POINT*)&rc, 2);
        ::MoveWindow(Bar(), rc.left, rc.top, cw, rc.bottom - rc.top, TRUE);
        m_pBar->RecalcButtons(FALSE);
    }
    static std::vector<std::string> Lines() { return ltraceEntries("bmainControl(1,"); }
    static std::string L(const char* text) { return std::string("bmainControl(1,0x0,\x02") + text + ")"; }
    BGB_CSheet* Sheet(int i) const { return m_pZum->GetSheetAt(i); }
    std::string Order() const
    {
        std::string s;
        for (int i = 0; i < m_pZum->GetSheetCount(); ++i) s += std::string(Sheet(i)->GetSheetName()) + " ";
        return s;
    }
    // The last menu shown: its items ("id:flags:text;...").
    static std::string LastMenu()
    {
        auto e = ltraceEntries("CMenu::TrackPopupMenu(");
        if (e.empty()) return "";
        size_t bar = e.back().find('|');
        return e.back().substr(bar + 1, e.back().size() - bar - 2);
    }

    CVelkDoc* m_pDoc = nullptr;
    CVelkChildFrame* m_pFrame = nullptr;
    CVelkTabBeam* m_pBar = nullptr;
    BGB_CZum* m_pZum = nullptr;
};

} // namespace

TEST_F(Tabs, RebuildListsTheSheetsWithTheirMarksAndTips)
{
    Sheet(1)->SetSheetKind(2);
    Sheet(2)->SetSheetKind(3);
    Sheet(3)->SetSheetKind(3);
    Sheet(3)->SetExtRatioY(TRUE);
    BGB_Fraction f = {-1, 50};
    Sheet(1)->SetScale(nullptr);
    Sheet(2)->SetScale(&f);   // refused: a negative numerator
    Rebuild();
    EXPECT_STREQ(m_pBar->GetTab(0).strName, "s");
    EXPECT_STREQ(m_pBar->GetTab(1).strName, "[実編]B");
    EXPECT_STREQ(m_pBar->GetTab(2).strName, "C") << "a direct-edit sheet without its Y ratio has no mark";
    EXPECT_STREQ(m_pBar->GetTab(3).strName, "[直編]D");
    EXPECT_STREQ(m_pBar->GetTab(1).strTip, "B [1/100]") << "the drawing's scale";
    EXPECT_TRUE(m_pBar->GetTab(2).uid == Sheet(2)->GetUid());
    EXPECT_EQ(m_pBar->GetCurrentTab(), 0);
    EXPECT_STREQ(m_pBar->GetCaption(), "ﾓﾃﾞﾙ");
    EXPECT_EQ(m_pBar->GetCaptionWidth(), 0) << "no caption box outside tab mode 2";
    for (int i = 0; i < 4; ++i) EXPECT_GT(m_pBar->GetTab(i).nWidth, 7);
}

TEST_F(Tabs, ScrollButtonsByTheRoomTheTabsNeed)
{
    // four tabs of 100: the tabs need 100+14 + 3 x 107 = 435 pixels
    for (int i = 0; i < 4; ++i) m_pBar->m_tabs[i].nWidth = 100;
    const int b = m_pBar->GetButtonWidth();
    struct Case {
        int room;
        size_t buttons;
    } cases[] = {{436 + 1, 0}, {311, 2}, {290, 4}, {271, 4}};   // wide enough, 1.4, exactly 1.5, 1.6 times
    for (const Case& c : cases) {
        Width(b + c.room);
        EXPECT_EQ(m_pBar->GetScrollButtons().size(), c.buttons) << c.room;
    }
    Width(b + 271);
    ASSERT_EQ(m_pBar->GetScrollButtons().size(), 4u);
    const int A = m_pBar->GetTabAreaLeft();
    EXPECT_EQ(A, 5 * b);
    int i = -1;
    EXPECT_EQ(m_pBar->HitTest(CPoint(1, 3), &i), CVelkTabBeam::HIT_LIST);
    EXPECT_EQ(m_pBar->HitTest(CPoint(b + 1, 3), &i), CVelkTabBeam::HIT_SCROLL);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(m_pBar->HitTest(CPoint(4 * b + 2, 3), &i), CVelkTabBeam::HIT_SCROLL);
    EXPECT_EQ(i, 3);
    EXPECT_EQ(m_pBar->HitTest(CPoint(A + 3, 3), &i), CVelkTabBeam::HIT_TAB);
    EXPECT_EQ(i, 0) << "the first 7 pixels: the tab before the first visible one, or 0";
    EXPECT_EQ(m_pBar->HitTest(CPoint(A + 107, 3), &i), CVelkTabBeam::HIT_TAB);
    EXPECT_EQ(i, 0) << "tab 0 ends at its width + 7";
    EXPECT_EQ(m_pBar->HitTest(CPoint(A + 108, 3), &i), CVelkTabBeam::HIT_TAB);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(m_pBar->HitTest(CPoint(1, 100), &i), CVelkTabBeam::HIT_NONE);
    // scrolling: the greyed directions do nothing, the others move by one tab
    EXPECT_FALSE(m_pBar->CanScroll(CVelkTabBeam::BTN_PREV));
    EXPECT_TRUE(m_pBar->CanScroll(CVelkTabBeam::BTN_NEXT));
    m_pBar->Scroll(CVelkTabBeam::BTN_PREV);
    EXPECT_EQ(m_pBar->GetFirstVisible(), 0);
    m_pBar->Scroll(CVelkTabBeam::BTN_LAST);
    const int last = m_pBar->GetFirstVisible();
    EXPECT_GT(last, 0);
    EXPECT_LT(last, 4) << "clamped where the remaining tabs still fill the area";
    m_pBar->Scroll(CVelkTabBeam::BTN_NEXT);
    EXPECT_EQ(m_pBar->GetFirstVisible(), last);
    m_pBar->Scroll(CVelkTabBeam::BTN_FIRST);
    EXPECT_EQ(m_pBar->GetFirstVisible(), 0);
    // the empty area right of the tabs and the current tab kept visible
    Width(b + 2000);
    EXPECT_EQ(m_pBar->HitTest(CPoint(1900, 3), &i), CVelkTabBeam::HIT_EMPTY);
    EXPECT_TRUE(m_pBar->GetScrollButtons().empty());
}

TEST_F(Tabs, AHeldScrollButtonRepeatsUntilTheRelease)
{
    for (int k = 0; k < 20; ++k) binitSheetCreate(m_pZum, FALSE, nullptr);
    Rebuild();
    const int b = m_pBar->GetButtonWidth();
    Width(b + 300);
    ASSERT_EQ(m_pBar->GetScrollButtons().size(), 4u);
    // one press and release: one step
    POINT next = {b * 3 + b / 2, m_pBar->GetBarHeight() / 2};
    HeldClick(next);
    EXPECT_EQ(m_pBar->GetFirstVisible(), 1);
    EXPECT_EQ(::GetCapture(), nullptr) << "the release ended the loop";
    // held with the pointer over the button: it acts again and again
    POINT scr = next;
    ::ClientToScreen(Bar(), &scr);
    // the display may answer a warp late with an older position: put the
    // pointer there until it stays
    for (int i = 0, stable = 0; i < 200 && stable < 5; ++i) {
        POINT p;
        if (::GetCursorPos(&p) && p.x == scr.x && p.y == scr.y) {
            ++stable;
        } else {
            stable = 0;
            ::SetCursorPos(scr.x, scr.y);
        }
        ::Sleep(10);
    }
    CVelkTabBeam::s_nRepeatFirst = 40;
    CVelkTabBeam::s_nRepeatLeast = 20;
    static POINT s_at;
    static CVelkTabBeam* s_bar;
    static DWORD s_start;
    s_at = next;
    s_bar = m_pBar;
    s_start = ::GetTickCount();
    // released once the repeats have been seen (or after 10 s): a loaded
    // machine delays the loop's timer as much as this one
    struct Release {
        static void CALLBACK Proc(HWND h, UINT, UINT_PTR id, DWORD)
        {
            if (s_bar->GetFirstVisible() < 4 && ::GetTickCount() - s_start < 10000) return;
            ::KillTimer(h, id);
            ::PostMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(s_at.x, s_at.y));
        }
    };
    ::SetTimer(Bar(), 77, 400, &Release::Proc);
    const DWORD t0 = ::GetTickCount();
    Mouse(WM_LBUTTONDOWN, next, MK_LBUTTON);
    EXPECT_GE(::GetTickCount() - t0, 300u) << "the loop ran until the release";
    EXPECT_GE(m_pBar->GetFirstVisible(), 4) << "repeated while held";
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(Tabs, ToolTipsNameEachPartAndCopyWholeCharacters)
{
    const int b = m_pBar->GetButtonWidth();
    for (int i = 0; i < 4; ++i) m_pBar->m_tabs[i].nWidth = 100;
    Width(b + 271);
    CString text;
    EXPECT_EQ(m_pBar->OnToolHitTest(CPoint(1, 3), &text), CVelkTabBeam::HIT_LIST + 1);
    EXPECT_STREQ(text, "ｼｰﾄ管理");
    EXPECT_EQ(m_pBar->OnToolHitTest(CPoint(b + 1, 3), &text), CVelkTabBeam::HIT_SCROLL + 1);
    EXPECT_STREQ(text, "左ｽｸﾛｰﾙ");
    EXPECT_EQ(m_pBar->OnToolHitTest(CPoint(4 * b + 1, 3), &text), CVelkTabBeam::HIT_SCROLL + 1);
    EXPECT_STREQ(text, "右ｽｸﾛｰﾙ");
    const POINT p1 = TabPoint(1);
    EXPECT_EQ(m_pBar->OnToolHitTest(CPoint(p1.x, p1.y), &text), CVelkTabBeam::HIT_TAB + 1);
    EXPECT_STREQ(text, "B [1/100]");
    Width(b + 2000);
    EXPECT_EQ(m_pBar->OnToolHitTest(CPoint(1900, 3), &text), -1) << "the empty area has no tool";
    // a tip longer than the buffer: cut where a character ends, the terminator inside
    std::string longTip(100 * 2, 0);
    for (int i = 0; i < 100; ++i) memcpy(&longTip[2 * i], "表", 2);
    m_pBar->m_tabs[1].strTip = ("x" + longTip).c_str();
    POINT over = TabPoint(1);
    ::ClientToScreen(Bar(), &over);
    ::SetCursorPos(over.x, over.y);
    // the bar's tool-tip window (owned by the bar's top window) comes with
    // the first mouse message
    auto tipWindows = [this] {
        int n = 0;
        for (HWND h = ::FindWindowExA(nullptr, nullptr, TOOLTIPS_CLASSA, nullptr); h;
             h = ::FindWindowExA(nullptr, h, TOOLTIPS_CLASSA, nullptr))
            if (::GetWindow(h, GW_OWNER) == ::GetAncestor(Bar(), GA_ROOT)) ++n;
        return n;
    };
    const int nTips = tipWindows();
    Mouse(WM_MOUSEMOVE, TabPoint(1));
    EXPECT_EQ(tipWindows(), nTips + 1);
    Mouse(WM_MOUSEMOVE, TabPoint(1));
    EXPECT_EQ(tipWindows(), nTips + 1) << "one for the bar";
    NMTTDISPINFOA di = {};
    memset(di.szText, 'Z', sizeof di.szText);
    di.hdr.hwndFrom = Bar();
    di.hdr.code = TTN_NEEDTEXTA;
    di.hdr.idFrom = CVelkTabBeam::HIT_TAB + 1;
    ::SendMessageA(Bar(), WM_NOTIFY, 0, (LPARAM)&di);
    const size_t n = strlen(di.szText);
    EXPECT_EQ(n, 79u) << "x and 39 whole characters";
    EXPECT_EQ(std::string(di.szText, 3), "x" + longTip.substr(0, 2));
    EXPECT_EQ(di.lpszText, di.szText);
    // the tip of no tool: nothing happens
    NMTTDISPINFOA none = {};
    none.hdr.hwndFrom = Bar();
    none.hdr.code = TTN_NEEDTEXTA;
    none.hdr.idFrom = 0;
    none.lpszText = nullptr;
    EXPECT_EQ(::SendMessageA(Bar(), WM_NOTIFY, 0, (LPARAM)&none), 0);
    EXPECT_EQ(none.lpszText, nullptr);
    EXPECT_EQ(none.szText[0], 0);
}

TEST_F(Tabs, PaintsTheTabsInTheirStyles)
{
    Sheet(2)->SetSheetKind(2);
    Rebuild();
    m_pBar->m_tabs[3].bMarked = TRUE;
    m_pBar->Invalidate();
    ::UpdateWindow(Bar());
    Capture cap(Bar());
    if (const char* dir = getenv("VQ_DUMP_DIR")) {
        cap.Save(std::string(dir) + "\\tabs.bmp");
        BGB_sCSys.m_userSet.SetSheetGrpTab(2);
        BGB_CSheetGrp* g = m_pZum->AddSheetGrp();
        g->SetGrpName("配管図");
        for (int k = 0; k < 12; ++k) binitSheetCreate(m_pZum, FALSE, nullptr)->SetSheetGrp(g);
        m_pZum->GetSheetControl()->SetActiveGrp(g);
        Rebuild();
        Width(360);
        ::UpdateWindow(Bar());
        Capture(Bar()).Save(std::string(dir) + "\\tabs2.bmp");
        m_pZum->GetSheetControl()->SetActiveGrp(nullptr);
        BGB_sCSys.m_userSet.SetSheetGrpTab(0);
        Rebuild();
        ::UpdateWindow(Bar());
    }
    const BGB_CSys_UserSet& us = BGB_sCSys.m_userSet;
    auto inside = [&](int i) {
        // a point inside the tab's outline, clear of its text
        return POINT{m_pBar->GetTabLeft(i) + 9, 2};
    };
    EXPECT_EQ(cap.At(inside(0).x, inside(0).y), us.GetTabBackColor(0)) << "the current tab";
    EXPECT_EQ(cap.At(inside(1).x, inside(1).y), us.GetTabBackColor(3)) << "another sheet";
    EXPECT_EQ(cap.At(inside(2).x, inside(2).y), RGB(255, 255, 0)) << "a real-size sheet on yellow";
    EXPECT_EQ(cap.At(inside(3).x, inside(3).y), B_CIfColor::Back()) << "a marked tab on the drawing's background";
    EXPECT_EQ(cap.At(cap.W() - 3, 0), RGB(0, 0, 0)) << "the line along the top";
    EXPECT_EQ(cap.At(cap.W() - 3, 5), ::GetSysColor(COLOR_BTNFACE)) << "the empty area";
    EXPECT_EQ(cap.At(m_pBar->GetTabLeft(0) + 12, 0), us.GetTabBackColor(0)) << "the current tab opens towards the view";
    // a yellow style gets green for the real-size mark
    BGB_CSys_UserSet::TabStyle st{};
    lstrcpynA(st.szFont, us.GetTabTextFont(3), LF_FACESIZE);
    st.crBack = RGB(255, 255, 0);
    st.crText = RGB(0, 0, 0);
    const BGB_CSys_UserSet::TabStyle old = {"", us.IsTabTextBold(3), FALSE, FALSE, us.GetTabBackColor(3), us.GetTabTextColor(3)};
    BGB_sCSys.m_userSet.SetTabStyle(3, st);
    m_pBar->Invalidate();
    ::UpdateWindow(Bar());
    Capture cap2(Bar());
    EXPECT_EQ(cap2.At(inside(2).x, inside(2).y), RGB(0, 255, 0));
    BGB_CSys_UserSet::TabStyle back = old;
    lstrcpynA(back.szFont, "ＭＳ ゴシック", LF_FACESIZE);
    BGB_sCSys.m_userSet.SetTabStyle(3, back);
}

TEST_F(Tabs, EveryChangeAfterAPaintDrawsTheWholeBarAgain)
{
    Rebuild();
    ::UpdateWindow(Bar());
    ASSERT_TRUE(::IsWindowVisible(Bar()));
    RECT rc;
    EXPECT_FALSE(::GetUpdateRect(Bar(), &rc, FALSE)) << "painted";
    const std::function<void()> changes[] = {
        [&] { Rebuild(); },
        [&] { m_pBar->SetCaption("X"); },
        [&] { m_pBar->SelectTab(1, FALSE); },
        [&] { m_pBar->SelectTab(0, FALSE); m_pBar->ClearTabs(); },
        [&] { m_pBar->RecalcButtons(FALSE); },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        changes[i]();
        ASSERT_TRUE(::GetUpdateRect(Bar(), &rc, FALSE));
        ::UpdateWindow(Bar());
        EXPECT_FALSE(::GetUpdateRect(Bar(), &rc, FALSE));
    }
    m_pBar->SetCaption("");
    Rebuild();
}

TEST_F(Tabs, CaptionOfTabModeTwoIsCut)
{
    BGB_sCSys.m_userSet.SetSheetGrpTab(2);
    BGB_CSheetGrp* g = m_pZum->AddSheetGrp();
    std::string name;
    for (int i = 0; i < 30; ++i) name += "図";
    g->SetGrpName(name.c_str());   // kept to 31 bytes: 15 characters
    Sheet(3)->SetSheetGrp(g);
    m_pZum->GetSheetControl()->SetActiveGrp(g);
    Rebuild();
    EXPECT_EQ(std::string((const char*)m_pBar->GetCaption()), name.substr(0, 20) + "...");
    EXPECT_GT(m_pBar->GetCaptionWidth(), 14);
    EXPECT_EQ(m_pBar->GetTabCount(), 1) << "mode 2 shows only the active group's sheets";
    EXPECT_STREQ(m_pBar->GetTab(0).strName, "D");
    int i = -1;
    EXPECT_EQ(m_pBar->HitTest(CPoint(2, 3), &i), CVelkTabBeam::HIT_CAPTION);
    CString tip;
    EXPECT_EQ(m_pBar->OnToolHitTest(CPoint(2, 3), &tip), CVelkTabBeam::HIT_CAPTION + 1);
    EXPECT_STREQ(tip, "ﾚｲｱｳﾄ");
    m_pZum->GetSheetControl()->SetActiveGrp(nullptr);
}

TEST_F(Tabs, SheetCommandsRunTheirCommandLines)
{
    struct Case {
        UINT id;
        int tab;   // -1: no record
        const char* line;
    } cases[] = {
        {33040, 2, "@cursheet 103 3"}, {33041, 2, "@cursheet 104 3"}, {33042, 1, "@cursheet 105 2"},
        {33044, -1, "@sheet 101"},     {33045, 3, "mcsheet 101 4"},   {33046, 3, "@cursheet 107 4"},
        {33047, -1, "@sheet 102"},     {33049, 0, "@cursheet 109 1"}, {33050, -1, "@sgroup 102"},
        {33052, -1, "@shhide 101"},    {36368, 1, "@cursheet 111 2"}, {36369, 1, "@cursheet 112 2"},
    };
    for (const Case& c : cases) {
        ltraceClear();
        BFR_TabInfo t = m_pBar->GetTab(c.tab < 0 ? 0 : c.tab);
        m_pFrame->OnSheetCommand(c.id, c.tab < 0 ? 0 : (LPARAM)&t);
        auto lines = Lines();
        ASSERT_EQ(lines.size(), 1u) << c.id;
        EXPECT_EQ(lines[0], L(c.line)) << c.id;
    }
    ltraceClear();
    EXPECT_EQ(m_pFrame->OnSheetCommand(33048, 0), 0);
    EXPECT_EQ(m_pFrame->OnSheetCommand(33053, 7), 1);
    EXPECT_EQ(m_pFrame->OnSheetCommand(33043, (LPARAM) "1,3,"), 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{L("@shhide 102 7"), L("@prpsheet 101 1,3,")}));
    // figures selected: the move-copy command without its at sign
    int fig = 0;
    BGB_sCSel.SetSelFigures(m_pZum->GetId(), {&fig});
    ltraceClear();
    BFR_TabInfo t = m_pBar->GetTab(3);
    m_pFrame->OnSheetCommand(33045, (LPARAM)&t);
    EXPECT_EQ(Lines(), (std::vector<std::string>{L("sheet 103")}));
    BGB_sCSel.ClearSelection();
    // a renamed sheet is still found by its id; a tab of no sheet runs nothing
    Sheet(2)->SetSheetName("renamed", 0, 0);
    t = m_pBar->GetTab(2);
    ltraceClear();
    m_pFrame->OnSheetCommand(33040, (LPARAM)&t);
    t.uid.Clear();
    t.strName = "gone";
    EXPECT_EQ(m_pFrame->OnSheetCommand(33040, (LPARAM)&t), 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{L("@cursheet 103 3")}));
}

TEST_F(Tabs, ClicksAndMessagesSelectTabs)
{
    // a click on the current tab: no command
    Click(TabPoint(0));
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(::SendMessageA(m_pFrame->GetSafeHwnd(), WM_VQ_TABACTIVATE, 0, 0), 0);
    EXPECT_TRUE(Lines().empty());
    // another tab: the frame may select it, and its sheet becomes current
    Click(TabPoint(2));
    EXPECT_EQ(Lines(), (std::vector<std::string>{L("@cursheet 101 3")}));
    EXPECT_EQ(m_pBar->GetCurrentTab(), 2);
    // a sheet that may not become current, or the sheet lock: refused
    Sheet(1)->SetCurrentEnabled(FALSE);
    ltraceClear();
    Click(TabPoint(1));
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(m_pBar->GetCurrentTab(), 2);
    Sheet(1)->SetCurrentEnabled(TRUE);
    BGB_sCSys.m_dwSheetLock = 1;
    EXPECT_EQ(::SendMessageA(m_pFrame->GetSafeHwnd(), WM_VQ_TABMAYSELECT, 1, 0), 1);
    BGB_sCSys.m_dwSheetLock = 0;
    EXPECT_EQ(::SendMessageA(m_pFrame->GetSafeHwnd(), WM_VQ_TABMAYSELECT, 1, 0), 0);
    // a double click asks for the sheet's properties; on the empty area for a new sheet
    ltraceClear();
    Mouse(WM_LBUTTONDBLCLK, TabPoint(3), MK_LBUTTON);
    Mouse(WM_LBUTTONUP, TabPoint(3));
    AfxTestPumpMessages();
    EXPECT_EQ(Lines(), (std::vector<std::string>{L("@prpsheet 101 4")}));
    ltraceClear();
    RECT rc;
    ::GetClientRect(Bar(), &rc);
    POINT empty = {rc.right - 5, 3};
    Mouse(WM_LBUTTONDBLCLK, empty, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, empty);
    AfxTestPumpMessages();
    EXPECT_EQ(Lines(), (std::vector<std::string>{L("@sheet 101")}));
    // while tool buttons are customised the frame refuses
    BFR_CFrameAccess::Get().BeginCustomize();
    EXPECT_EQ(::SendMessageA(m_pFrame->GetSafeHwnd(), WM_VQ_TABPROPERTY, 1, 0), 1);
    EXPECT_EQ(::SendMessageA(m_pFrame->GetSafeHwnd(), WM_VQ_TABMAYSELECT, 1, 0), 1);
    BFR_CFrameAccess::Get().EndCustomize();
}

TEST_F(Tabs, ModifierClicksMarkAndCommandsApplyToTheMarks)
{
    // Ctrl on the current tab marks nothing; Shift marks towards the current tab
    m_pZum->SetCurrentSheet(Sheet(3));
    Rebuild();
    ASSERT_EQ(m_pBar->GetCurrentTab(), 3);
    ltraceClear();
    Click(TabPoint(3), MK_CONTROL);
    EXPECT_FALSE(m_pBar->GetTab(3).bMarked);
    Click(TabPoint(1), MK_SHIFT);
    EXPECT_TRUE(m_pBar->GetTab(1).bMarked);
    EXPECT_TRUE(m_pBar->GetTab(2).bMarked);
    EXPECT_FALSE(m_pBar->GetTab(3).bMarked) << "the current tab is not marked";
    EXPECT_FALSE(m_pBar->GetTab(0).bMarked);
    EXPECT_TRUE(Lines().empty());
    Click(TabPoint(2), MK_CONTROL);
    EXPECT_FALSE(m_pBar->GetTab(2).bMarked) << "Ctrl toggles";
    // a command of the marks: the marked tabs, the current one, the context tab (0), in tab order
    ::SendMessageA(Bar(), WM_COMMAND, 33041, 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{L("@cursheet 104 1"), L("@cursheet 104 2"), L("@cursheet 104 4")}));
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(m_pBar->GetTab(i).bMarked);
    // the properties of several sheets: their numbers in one line
    Click(TabPoint(2), MK_CONTROL);
    ltraceClear();
    ::SendMessageA(Bar(), WM_COMMAND, 33043, 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{L("@prpsheet 101 1,3,4,")}));
    // a selection clears the marks
    Click(TabPoint(1), MK_CONTROL);
    m_pBar->SelectTab(0, FALSE);
    EXPECT_FALSE(m_pBar->GetTab(1).bMarked);
}

TEST_F(Tabs, BarsShareTheirBaseFontAndEachHasItsOwnDragImages)
{
    // a second drawing's bar, then the second drawing closed
    std::string path = s_dir + "tabs2.vlk";
    ASSERT_TRUE(WriteDrawing(path, {}));
    lscriptPush("bmsgDispMsgBox", IDNO);
    CVelkDoc* pOther = DYNAMIC_DOWNCAST(CVelkDoc, g_app.OpenDocumentFile(path.c_str()));
    ASSERT_NE(pOther, nullptr);
    POSITION pos = pOther->GetFirstViewPosition();
    CVelkChildFrame* pFrame = DYNAMIC_DOWNCAST(CVelkChildFrame, pOther->GetNextView(pos)->GetParentFrame());
    ASSERT_NE(pFrame, nullptr);
    CVelkTabBeam* pBar = pFrame->GetTabBeam();
    ASSERT_NE(pBar, nullptr);
    EXPECT_EQ(pBar->GetBaseFont(), m_pBar->GetBaseFont());
    EXPECT_EQ(pBar->GetBarHeight(), m_pBar->GetBarHeight());
    LOGFONTA lf{};
    ASSERT_EQ(::GetObjectA(pBar->GetBaseFont(), sizeof lf, &lf), (int)sizeof lf);
    EXPECT_STREQ(lf.lfFaceName, "ＭＳ ゴシック");
    EXPECT_EQ(lf.lfHeight, 5 - (::GetSystemMetrics(SM_CYHSCROLL) + 2));
    // move, copy and the arrow cursor, 32 by 32, in a list of each bar's own
    for (CVelkTabBeam* b : {pBar, m_pBar}) {
        EXPECT_EQ(ImageList_GetImageCount(b->GetDragImages()), 3);
        int cx = 0, cy = 0;
        EXPECT_TRUE(ImageList_GetIconSize(b->GetDragImages(), &cx, &cy));
        EXPECT_EQ(cx, 32);
        EXPECT_EQ(cy, 32);
    }
    EXPECT_NE(pBar->GetDragImages(), m_pBar->GetDragImages());
    const int nWidth = m_pBar->GetTab(1).nWidth;
    pOther->OnCloseDocument();
    // the first bar keeps a working font and its images
    ASSERT_EQ(::GetObjectA(m_pBar->GetBaseFont(), sizeof lf, &lf), (int)sizeof lf);
    EXPECT_EQ(ImageList_GetImageCount(m_pBar->GetDragImages()), 3);
    Rebuild();
    EXPECT_EQ(m_pBar->GetTab(1).nWidth, nWidth);
    EXPECT_GT(nWidth, 0);
}

TEST_F(Tabs, DraggingATabMovesOrCopiesItsSheet)
{
    auto drag = [&](int from, int to, UINT flags) {
        POINT a = TabPoint(from), b = TabPoint(to);
        Mouse(WM_LBUTTONDOWN, a, MK_LBUTTON | flags);
        POINT mid = {a.x + (b.x > a.x ? 12 : -12), a.y};
        Mouse(WM_MOUSEMOVE, mid, MK_LBUTTON | flags);
        Mouse(WM_MOUSEMOVE, b, MK_LBUTTON | flags);
        Mouse(WM_LBUTTONUP, b, flags);
    };
    m_pZum->SetCurrentSheet(Sheet(3));
    Rebuild();
    // D onto B: before it
    drag(3, 1, 0);
    EXPECT_EQ(Order(), "s D B C ");
    EXPECT_EQ(m_pBar->GetDragState(), 0);
    EXPECT_EQ(m_pBar->GetGuideWnd(), nullptr) << "the guide goes with the drag";
    EXPECT_STREQ(m_pBar->GetTab(1).strName, "D") << "the tabs were rebuilt";
    // onto the first tab: the first sheet never moves, D goes before the second
    m_pZum->SetCurrentSheet(Sheet(3));   // C
    Rebuild();
    drag(3, 0, 0);
    EXPECT_EQ(Order(), "s C D B ");
    // dropped onto itself: nothing
    m_pZum->SetCurrentSheet(Sheet(2));
    Rebuild();
    POINT p = TabPoint(2);
    Mouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, POINT{p.x + 15, p.y}, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, p, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, p, 0);
    EXPECT_EQ(Order(), "s C D B ");
    // to the empty area: the end
    RECT rc;
    ::GetClientRect(Bar(), &rc);
    Mouse(WM_LBUTTONDOWN, TabPoint(2), MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, POINT{TabPoint(2).x + 20, 3}, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, POINT{rc.right - 4, 3}, 0);
    EXPECT_EQ(Order(), "s C B D ");
    // the first tab: no move without Ctrl; with Ctrl a copy through the interpreter
    m_pZum->SetCurrentSheet(Sheet(0));
    Rebuild();
    ltraceClear();
    drag(0, 2, 0);
    EXPECT_EQ(Order(), "s C B D ");
    EXPECT_TRUE(Lines().empty());
    drag(0, 2, MK_CONTROL);
    EXPECT_EQ(Lines(), (std::vector<std::string>{L("@cursheet 110 \"s\" \"s(2)\"")}));
    EXPECT_EQ(Order(), "s C B D ");
}

TEST_F(Tabs, ACopyOfANameTheLineCannotCarryIsRefused)
{
    Sheet(2)->SetSheetName("C\tD", 0, 0);
    m_pZum->SetCurrentSheet(Sheet(2));
    Rebuild();
    lscriptPush("AfxMessageBox", IDOK);
    m_pFrame->CopyTab(B_UID(), Sheet(2)->GetUid(), 64);
    EXPECT_TRUE(Lines().empty()) << "no command line with the name";
    EXPECT_GE(ltraceFind("AfxMessageBox("), 0);
    // quotation marks and blanks are carried by the rule
    Sheet(2)->SetSheetName("a \"b\"", 0, 0);
    m_pFrame->CopyTab(B_UID(), Sheet(2)->GetUid(), 64);
    EXPECT_EQ(Lines(), (std::vector<std::string>{L("@cursheet 110 \"a \"\"b\"\"\" \"a \"\"b\"\"(2)\"")}));
}

TEST_F(Tabs, ContextMenuEnablesByTheSheetsItActsOn)
{
    Sheet(2)->SetNowEdit(TRUE);
    Sheet(3)->SetSheetKind(2);
    Rebuild();
    lscriptPush("CMenu::TrackPopupMenu", 0);
    Mouse(WM_RBUTTONUP, TabPoint(2));
    std::string menu = LastMenu();
    // one ordinary sheet (C): real-size and direct editing are not offered
    EXPECT_EQ(menu,
              "33040::表示;33041:g:非表示;33042::編集;33049::選択;0:s:;33044::新規作成;33045::移動複写;"
              "33046::削除;0:s:;33043::ﾌﾟﾛﾊﾟﾃｨ");
    EXPECT_EQ(m_pBar->GetContextTab(), 2);
    // a real-size sheet: both offered, real-size checked; not being edited
    lscriptPush("CMenu::TrackPopupMenu", 0);
    Mouse(WM_RBUTTONUP, TabPoint(3));
    menu = LastMenu();
    EXPECT_NE(menu.find("36368:c:実寸編集;36369::直接編集"), std::string::npos) << menu;
    EXPECT_NE(menu.find("33049:g:選択"), std::string::npos) << menu;
    EXPECT_NE(menu.find("33045:g:移動複写"), std::string::npos) << menu;
    // the first sheet cannot be deleted; the current one only without the lock
    lscriptPush("CMenu::TrackPopupMenu", 0);
    Mouse(WM_RBUTTONUP, TabPoint(0));
    EXPECT_NE(LastMenu().find("33046:g:削除"), std::string::npos);
    BGB_sCSys.m_dwSheetLock = 1;
    m_pZum->SetCurrentSheet(Sheet(1));
    lscriptPush("CMenu::TrackPopupMenu", 0);
    Mouse(WM_RBUTTONUP, TabPoint(1));
    EXPECT_NE(LastMenu().find("33046:g:削除"), std::string::npos);
    BGB_sCSys.m_dwSheetLock = 0;
    // several sheets: new and move-copy greyed; a choice comes back as the bar's command
    Click(TabPoint(2), MK_CONTROL);
    Sheet(1)->SetNowEdit(TRUE);
    ltraceClear();
    lscriptPush("CMenu::TrackPopupMenu", 33040);
    Mouse(WM_RBUTTONUP, TabPoint(3));
    menu = LastMenu();
    EXPECT_NE(menu.find("33044:g:"), std::string::npos) << menu;
    EXPECT_NE(menu.find("33045:g:"), std::string::npos) << menu;
    EXPECT_NE(menu.find("36368::実寸編集"), std::string::npos) << "kinds shown, none checked with several: " << menu;
    AfxTestPumpMessages();
    EXPECT_EQ(Lines(), (std::vector<std::string>{L("@cursheet 103 1"), L("@cursheet 103 3"), L("@cursheet 103 4")}))
        << "the mark (C), the current tab (s) and the context tab (D)";
    // the right button elsewhere: the sheet list command; while customising: nothing
    ltraceClear();
    RECT rc;
    ::GetClientRect(Bar(), &rc);
    Mouse(WM_RBUTTONUP, POINT{rc.right - 4, 3});
    AfxTestPumpMessages();
    EXPECT_EQ(Lines(), (std::vector<std::string>{L("@sheet 102")}));
}

TEST_F(Tabs, SheetListAndGroupMenu)
{
    // the sheet list: every tab, the current checked, refused ones greyed
    Sheet(2)->SetCurrentEnabled(FALSE);
    lscriptPush("CMenu::TrackPopupMenu", 4);
    HeldClick(POINT{2, 3});
    EXPECT_EQ(LastMenu(), "1:c:s;2::B;3:g:C;4::D");
    EXPECT_EQ(Lines(), (std::vector<std::string>{L("@cursheet 101 4")})) << "the choice selects its tab";
    // no groups: no group menu
    BGB_sCSys.m_userSet.SetSheetGrpTab(2);
    Rebuild();
    ASSERT_GT(m_pBar->GetCaptionWidth(), 0) << "the caption shows the normal group";
    ltraceClear();
    Click(POINT{2, 3});
    EXPECT_TRUE(ltraceEntries("CMenu::TrackPopupMenu(").empty());
    // two groups of one name: the menu passes the group by its place
    BGB_CSheetGrp* g1 = m_pZum->AddSheetGrp();
    BGB_CSheetGrp* g2 = m_pZum->AddSheetGrp();
    g1->SetGrpName("G");
    g2->SetGrpName("G");
    Sheet(1)->SetSheetGrp(g1);
    Sheet(3)->SetSheetGrp(g2);
    Rebuild();
    ASSERT_GT(m_pBar->GetCaptionWidth(), 0);
    lscriptPush("CMenu::TrackPopupMenu", 33102);
    Click(POINT{2, 3});   // the caption
    EXPECT_EQ(LastMenu(), "33100:c:ﾓﾃﾞﾙ;33101::G;33102::G");
    AfxTestPumpMessages();
    EXPECT_EQ(m_pZum->GetSheetControl()->GetActiveGrp(), g2);
    EXPECT_EQ(Lines(), (std::vector<std::string>{L("@cursheet 101 4")})) << "its first sheet becomes current";
    EXPECT_GE(ltraceFind("bgbMsgNotify(0x3F6,"), 0);
    EXPECT_STREQ(m_pBar->GetTab(0).strName, "D");
    // back to the normal group by its name through the message
    ltraceClear();
    EXPECT_EQ(::SendMessageA(m_pFrame->GetSafeHwnd(), WM_VQ_TABACTIVATE, 0, (LPARAM) "ﾓﾃﾞﾙ"), 0);
    EXPECT_TRUE(m_pZum->GetSheetControl()->IsNormalGrpActive());
    EXPECT_EQ(::SendMessageA(m_pFrame->GetSafeHwnd(), WM_VQ_TABACTIVATE, 0, (LPARAM) "nothing"), 1);
    m_pZum->GetSheetControl()->SetActiveGrp(nullptr);
}

TEST_F(Tabs, GroupTabsAndTheirDrops)
{
    // mode 0 with groups: the other groups' tabs follow the active group's sheets
    BGB_CSheetGrp* g1 = m_pZum->AddSheetGrp();
    BGB_CSheetGrp* g2 = m_pZum->AddSheetGrp();
    g1->SetGrpName("G1");
    g2->SetGrpName("G2");
    Sheet(3)->SetSheetGrp(g2);
    m_pZum->SetCurrentSheet(Sheet(2));
    Rebuild();
    ASSERT_EQ(m_pBar->GetTabCount(), 5);
    EXPECT_STREQ(m_pBar->GetTab(3).strName, "G1");
    EXPECT_TRUE(m_pBar->GetTab(3).bGroup);
    // a press on a group tab selects it at the release over it
    ltraceClear();
    Mouse(WM_LBUTTONDOWN, TabPoint(4), MK_LBUTTON);
    EXPECT_EQ(m_pZum->GetSheetControl()->GetActiveGrp(), nullptr) << "nothing before the release";
    Mouse(WM_LBUTTONUP, TabPoint(4));
    EXPECT_EQ(m_pZum->GetSheetControl()->GetActiveGrp(), g2);
    EXPECT_EQ(Lines(), (std::vector<std::string>{L("@cursheet 101 4")}));
    m_pZum->GetSheetControl()->SetActiveGrp(nullptr);
    Rebuild();
    // a sheet tab dropped on a group tab to its right goes after the last sheet of its run
    m_pZum->SetCurrentSheet(Sheet(1));
    Rebuild();
    POINT a = TabPoint(1), b = TabPoint(3);
    Mouse(WM_LBUTTONDOWN, a, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, POINT{a.x + 15, a.y}, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, b, 0);
    EXPECT_EQ(Order(), "s C B D ");
    // groups in mode 1: dragging G2 before G1
    BGB_sCSys.m_userSet.SetSheetGrpTab(1);
    m_pZum->GetSheetControl()->SetActiveGrp(g2);
    Rebuild();
    ASSERT_EQ(m_pBar->GetTabCount(), 3);
    ASSERT_EQ(m_pBar->GetCurrentTab(), 2);
    a = TabPoint(2);
    b = TabPoint(1);
    Mouse(WM_LBUTTONDOWN, a, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, POINT{a.x - 15, a.y}, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, b, 0);
    EXPECT_EQ(m_pZum->GetSheetControl()->GetGrpAt(0), g2);
    EXPECT_STREQ(m_pBar->GetTab(1).strName, "G2");
    m_pZum->GetSheetControl()->SetActiveGrp(nullptr);
}
