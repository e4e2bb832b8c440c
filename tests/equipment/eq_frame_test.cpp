// What the equipment dialogs and the equipment frame manager ask of the
// library: the help-id conversion and the context lists.
#include "eq_fixture.h"
#include "Adl/adl_help.h"
#include "AFR/afr_ctx.h"
#include "NXBCOMMN/BDL_CDialog.h"
#include "NXBCOMMN/BGB_CSel.h"
#include "afx/afxwin.h"
#include <algorithm>
#include <vector>

namespace {

// Copies the framework array into a vector of strings, so that a whole list compares in one
// expectation, order included, and a failure prints it.
std::vector<std::string> Names(const char* cmd, int number)
{
    CStringArray a;
    afrmContextNames(cmd, number, &a);
    std::vector<std::string> v;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        v.push_back((LPCSTR)a[i]);
    return v;
}

// The same for the positions. The bytes are widened to int, so they compare with plain number
// lists and print as numbers rather than characters.
std::vector<int> Positions()
{
    CByteArray a;
    afrmContextPositions(&a);
    std::vector<int> v;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        v.push_back(a[i]);
    return v;
}

const char* const kCommon = "共通";
const char* const kUpDown = "ﾙｰﾃｨﾝｸﾞ－UPDOWN";
#ifdef EQUIP_SANITARY
const char* const kOwn = "衛生";
const char* const kPlacement = "機器・器具－配置方法";
#else
const char* const kOwn = "空調";
#endif

// Selection, state word and design mode are globals that outlive a test. They are reset before and
// after each one, inside the base fixture's own set-up and tear-down.
class FrameTest : public EqTest {
protected:
    void SetUp() override
    {
        EqTest::SetUp();
        BGB_sCSel.ClearSelection();
        BGB_sCSel.SetState(0);
        AGB_sCSys.m_suply.sekkeiMode = 0;
    }
    void TearDown() override
    {
        BGB_sCSel.ClearSelection();
        BGB_sCSel.SetState(0);
        AGB_sCSys.m_suply.sekkeiMode = 0;
        EqTest::TearDown();
    }
    // Puts figure types into selection list 0 or 1. A failed assertion here leaves only this
    // helper; the calling test runs on.
    void Select(int list, std::initializer_list<WORD> types)
    {
        std::vector<WORD> v(types);
        ASSERT_TRUE(BGB_sCSel.SetFigTypes(list, v.data(), (int)v.size()));
    }
};

} // namespace

TEST(EqHelp, HelpIdsOfTheBuildAndTheirSecondConversion)
{
    // In the kind 6 build the ids 0x1001 to 0x13FF move up by 0x3FF: 0x1234 becomes 0x1633. The
    // rows at 0x1000 and 0x1400 pin both ends of the range, which stay as they are. Kind 5 changes
    // nothing.
    const struct {
        unsigned id, kind5, kind6;
    } cases[] = {
        {0x1000, 0x1000, 0x1000}, {0x1001, 0x1001, 0x1400}, {0x1234, 0x1234, 0x1633},
        {0x13FF, 0x13FF, 0x17FE}, {0x1400, 0x1400, 0x1400}, {0, 0, 0}, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EQUIP_KIND == 6 ? c.kind6 : c.kind5, ADL_ConvHelpID(c.id)) << std::hex << c.id;
    // a second help request on the same dialog leaves the id where the
    // first one put it
    for (unsigned id = 0; id < 0x20000; ++id)
        ASSERT_EQ(ADL_ConvHelpID(id), ADL_ConvHelpID(ADL_ConvHelpID(id))) << std::hex << id;
    // each build exports only its own name
    HMODULE m = GetModuleHandleA(EQUIP_KIND == 6 ? "NXSCOMMN.dll" : "NXACOMMN.dll");
    ASSERT_NE(nullptr, m);
    // The names are the compiler's mangled ones, so a change of the parameter type breaks the
    // lookup as well. Each build checks that its own name is present and that the other is absent.
    EXPECT_EQ(EQUIP_KIND == 6, GetProcAddress(m, "_Z14SDL_ConvHelpIDj") != nullptr);
    EXPECT_EQ(EQUIP_KIND == 5, GetProcAddress(m, "_Z14ADL_ConvHelpIDj") != nullptr);
}

TEST_F(FrameTest, BasePopupOfTheCommandsOfTheBuild)
{
    // Each row holds the answer of both builds. The mode matters for the routing commands: "route"
    // 501 in kind 5 gives the up-down pop-up with mode 1 and the common one with mode 0. The 5xx
    // numbers are special only in kind 5, the 6xx ones only in kind 6.
    const struct {
        const char* name;
        int number;
        BYTE mode;
        const char* kind5;
        const char* kind6;
    } cases[] = {
        {"subset", 502, 0, "機器－配置方法", kCommon},
        {"subset", 506, 0, "機器－配置方法", kCommon},
        {"subset", 602, 0, kCommon, "機器・器具－配置方法"},
        {"subset", 603, 0, kCommon, kCommon},
        {"subset", 606, 0, kCommon, "機器・器具－配置方法"},
        {"subset", 607, 1, kCommon, "機器・器具－配置方法"},
        {"subset", 608, 0, kCommon, "機器・器具－配置方法"},
        {"subset", 609, 0, kCommon, kCommon},
        {"tanemo", 503, 0, "器具－配置方法", kCommon},
        {"tanemo", 502, 0, kCommon, kCommon},
        {"route", 501, 1, kUpDown, kCommon},
        {"route", 501, 0, kCommon, kCommon},
        {"reibai", 501, 1, kUpDown, kCommon},
        {"fureki", 501, 1, kCommon, kCommon},
        {"route", 601, 1, kCommon, kUpDown},
        {"route", 602, 1, kCommon, kCommon},
        {"fureki", 601, 1, kCommon, kUpDown},
        {"fureki", 601, 0, kCommon, kCommon},
        {"reibai", 601, 1, kCommon, kCommon},
        {"Route", 601, 1, kCommon, kCommon},    // names compare exactly
        {"froute", 601, 1, kCommon, kCommon},   // no routing dialog
        {"froute", 501, 1, kCommon, kCommon},
        {"", 0, 0, kCommon, kCommon},
    };
    for (const auto& c : cases) {
        AGB_sCSys.m_suply.sekkeiMode = c.mode;
        EXPECT_STREQ(EQUIP_KIND == 6 ? c.kind6 : c.kind5, afrmContextBasePopup(c.name, c.number))
            << c.name << " " << c.number << " mode " << (int)c.mode;
    }
    // A missing command name is allowed and falls back to the common pop-up.
    EXPECT_STREQ(kCommon, afrmContextBasePopup(nullptr, 601));
}

TEST_F(FrameTest, FreeRoutingNeedsAShownDialogOverAPlanOfKindOne)
{
    CWinApp app("EqFrameTest");
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    app.m_pMainWnd = &main;
    HWND h = CreateWindowExA(0, "STATIC", "dialog", WS_POPUP, 0, 0, 10, 10, main.GetSafeHwnd(), nullptr,
                             nullptr, nullptr);
    ASSERT_NE(nullptr, h);
    BDL_CDialog dlg(&main, nullptr, 0, 0);
    // The window itself is a plain STATIC control. What makes it count as a dialog is the class of
    // the C++ object attached to it, which the cases after the loop vary.
    ASSERT_TRUE(dlg.Attach(h));
    WORD zid = 0;
    BGB_CZum* z = NewDrawing(&zid);
    const WORD savedCur = BGB_sCSys.m_wCurZid;
    // The plan kind is taken from the current drawing, so the new drawing has to be the current
    // one while the rows run.
    BGB_sCSys.m_wCurZid = zid;
    AGB_sCSys.m_suply.sekkeiMode = 1;
    const int number = EQUIP_KIND == 6 ? 601 : 501;

    // Shown window, plan kind 1 and mode 1 must all hold for the up-down pop-up. The last row
    // separates the two functions: with mode 0 the dialog still counts as shown, yet the pop-up is
    // the common one.
    const struct {
        bool shown;
        int planKind;
        BYTE mode;
        bool upDown;
    } cases[] = {
        {false, 1, 1, false}, {true, 1, 1, true}, {true, 2, 1, false}, {true, 0, 1, false}, {true, 1, 0, false},
    };
    for (const auto& c : cases) {
        // SW_SHOWNA makes the window visible without activating it, so the test does not take the
        // focus.
        ShowWindow(h, c.shown ? SW_SHOWNA : SW_HIDE);
        z->SetPlanKind(c.planKind);
        AGB_sCSys.m_suply.sekkeiMode = c.mode;
        EXPECT_EQ(c.shown && c.planKind == 1 ? TRUE : FALSE, afrmPlanDialogShown());
        EXPECT_STREQ(c.upDown ? kUpDown : kCommon, afrmContextBasePopup("froute", number))
            << c.shown << " " << c.planKind << " " << (int)c.mode;
    }
    // a shown window that is no dialog of the base libraries does not
    // count, nor a plain framework dialog
    dlg.Detach();
    ShowWindow(h, SW_SHOWNA);
    // Window and plan now meet the condition, so a FALSE below can come only from the attached
    // object.
    z->SetPlanKind(1);
    EXPECT_FALSE(afrmPlanDialogShown());
    CDialog plain;
    ASSERT_TRUE(plain.Attach(h));
    EXPECT_FALSE(afrmPlanDialogShown());
    plain.Detach();

    DestroyWindow(h);
    // The former current drawing comes back before this one is unregistered, so the global does
    // not keep the id of a deleted drawing.
    BGB_sCSys.m_wCurZid = savedCur;
    DeleteDrawing(z, zid);
    // The application must let go of the main window before it is destroyed. The last check then
    // covers the case without any main window.
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
    EXPECT_FALSE(afrmPlanDialogShown());
}

TEST_F(FrameTest, ContextListsFollowTheSelection)
{
    // nothing selected
    EXPECT_EQ((std::vector<std::string>{kCommon, "図形未選択", kOwn}), Names("", 0));
    // Position 0 is the base pop-up and 14 the equipment's own; both are in every list here. 13
    // stands between them only when no selection pop-up applies.
    EXPECT_EQ((std::vector<int>{0, 13, 14}), Positions());
#ifdef EQUIP_SANITARY
    // The command's base pop-up takes the first place instead of the common one; the rest of the
    // list is unchanged.
    EXPECT_EQ((std::vector<std::string>{kPlacement, "図形未選択", kOwn}), Names("subset", 606));
#endif
    // only a leader
    Select(1, {0x1A1});
    EXPECT_EQ((std::vector<std::string>{kCommon, "選択中－引出線", kOwn}), Names("", 0));
    EXPECT_EQ((std::vector<int>{0, 11, 14}), Positions());
    // a leader of type 0x1A0 in list 0 is also a basic figure; in list 1 not
    BGB_sCSel.ClearSelection();
    Select(0, {0x1A0});
    EXPECT_EQ((std::vector<int>{0, 1, 11, 14}), Positions());
    BGB_sCSel.ClearSelection();
    Select(1, {0x1A0});
    EXPECT_EQ((std::vector<int>{0, 11, 14}), Positions());
    // the equipment-number pop-up comes after the members by names, last
    // of the selection pop-ups by positions
    BGB_sCSel.ClearSelection();
    // The types are given out of order on purpose: the result follows the menu, not the selection.
    // 0x115 gives 2, 0x503 gives 6, 0x130 gives 7 and 0x650 gives 12.
    Select(0, {0x650, 0x130, 0x503, 0x115});
    EXPECT_EQ((std::vector<std::string>{kCommon, "選択中－寸法線", "選択中－部材", "選択中－機番", "選択中－集合",
                                        kOwn}),
              Names("", 0));
    EXPECT_EQ((std::vector<int>{0, 2, 6, 7, 12, 14}), Positions());
    // the state word's two lowest bits make a basic figure; one of them not
    BGB_sCSel.ClearSelection();
    BGB_sCSel.SetState(1);
    EXPECT_EQ((std::vector<int>{0, 13, 14}), Positions());
    BGB_sCSel.SetState(3);
    EXPECT_EQ((std::vector<int>{0, 1, 14}), Positions());
    // Back to 0, so that the rows below show what the figure types alone give.
    BGB_sCSel.SetState(0);

    // each selection test by its types, in either list
    const struct {
        // The rows probe the edges and gaps of the type ranges: 0x117 belongs to position 2 and
        // 0x118 to none, 0x505 and 0x507 to 6 but 0x506 between them to none. A type without a
        // pop-up expects 13, just like an empty selection.
        WORD type;
        int position;
    } types[] = {
        {0x08, 1},  {0x78, 1},  {0x190, 1},  {0x111, 2}, {0x117, 2}, {0x121, 2}, {0x126, 2},  {0x70, 3},
        {0x120, 4}, {0x540, 5}, {0x500, 6},  {0x600, 6}, {0x501, 6}, {0x505, 6}, {0x5F0, 6},  {0x507, 6},
        {0x150, 7}, {0x165, 7}, {0x180, 8},  {0x201, 9}, {0x20C, 9}, {0x20F, 9}, {0x210, 10}, {0x1A1, 11},
        {0x550, 12}, {0x650, 12},
        // neighbours that belong to no pop-up
        {0x118, 13}, {0x120 + 7, 13}, {0x506, 13}, {0x20D, 13}, {0x551, 13}, {0x09, 13},
    };
    for (const auto& t : types)
        for (int list = 0; list < 2; ++list) {
            // Clearing first keeps the type of the previous pass, which sat in the other list, out
            // of this one.
            BGB_sCSel.ClearSelection();
            Select(list, {t.type});
            EXPECT_EQ((std::vector<int>{0, t.position, 14}), Positions()) << std::hex << t.type << " " << list;
        }
}

TEST_F(FrameTest, PopupsOfTheContextMenu)
{
    // The index is the number that the position lists use. From 15 on come the base pop-ups that
    // replace the common one, and these differ by build.
    EXPECT_STREQ(kCommon, afrmContextPopupName(0));
    EXPECT_STREQ("選択中－機番", afrmContextPopupName(12));
    EXPECT_STREQ("図形未選択", afrmContextPopupName(13));
    EXPECT_STREQ(kOwn, afrmContextPopupName(14));
#ifdef EQUIP_SANITARY
    EXPECT_STREQ("機器・器具－配置方法", afrmContextPopupName(15));
    EXPECT_STREQ(kUpDown, afrmContextPopupName(16));
    // One past the last pop-up gives null, as does a negative index. The loop below relies on this
    // to find the end of the menu.
    EXPECT_EQ(nullptr, afrmContextPopupName(17));
#else
    EXPECT_STREQ("機器－配置方法", afrmContextPopupName(15));
    EXPECT_STREQ("器具－配置方法", afrmContextPopupName(16));
    EXPECT_STREQ(kUpDown, afrmContextPopupName(17));
    EXPECT_EQ(nullptr, afrmContextPopupName(18));
#endif
    EXPECT_EQ(nullptr, afrmContextPopupName(-1));
    // every base pop-up is a pop-up of the menu
    std::vector<std::string> menu;
    for (int i = 0; afrmContextPopupName(i); ++i)
        menu.push_back(afrmContextPopupName(i));
    // Mode 1 lets the routing commands answer with the up-down pop-up too, so that name is also
    // looked up in the menu.
    AGB_sCSys.m_suply.sekkeiMode = 1;
    for (const char* cmd : {"subset", "tanemo", "route", "reibai", "fureki"})
        for (int n : {501, 502, 503, 506, 601, 602, 606})
            EXPECT_NE(menu.end(), std::find(menu.begin(), menu.end(), afrmContextBasePopup(cmd, n)))
                << cmd << " " << n;
    // the sanitary module carries the sanitary names
    HMODULE m = GetModuleHandleA(EQUIP_KIND == 6 ? "NXSCOMMN.dll" : "NXACOMMN.dll");
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(EQUIP_KIND == 6, GetProcAddress(m, "_Z16sfrmContextNamesPKciP12CStringArray") != nullptr);
    EXPECT_EQ(EQUIP_KIND == 5, GetProcAddress(m, "_Z16afrmContextNamesPKciP12CStringArray") != nullptr);
}
