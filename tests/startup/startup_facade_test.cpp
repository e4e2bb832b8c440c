// The frame-access facade (neutral answers without frame managers, routing
// by id ranges, the command line of DoCmd), the frame-manager defaults and
// the print controller's construction and destruction.
#include <gtest/gtest.h>
#include <windows.h>
#include "VelkBase.h"
#include "BFR_CFrameAccess.h"
#include "BFR_CFrameManager.h"
#include "VelkPrintCtrl.h"
#include "VelkPrintAccess.h"

namespace {

// A manager that notes which ids it was asked about.
class NamedManager : public BFR_CFrameManager {
public:
    explicit NamedManager(char c) : m_c(c) {}
    // The answer is the manager's own letter, nonzero and so TRUE, which lets a test read from the
    // facade's result which manager was asked.
    BOOL EnableItem(DWORD) override { return m_c; }
    BOOL DoCmd(BFR_CmdLine* p) override
    {
        // The whole structure is copied, so the fields can still be compared after the facade has
        // reset its command source.
        m_last = *p;
        return TRUE;
    }
    BFR_CmdLine m_last = {};
    char m_c;
};

// The managers of a test are its own: the facade only forgets them.
struct FacadeReset {
    // The facade is shared by the tests and outlives their local managers. Kind 0 with three null
    // pointers restores the state that the neutral-answer test expects, whatever order the tests
    // run in.
    ~FacadeReset() { BFR_CFrameAccess::Get().SetManagers(0, nullptr, nullptr, nullptr); }
};

} // namespace

TEST(FrameAccess, NeutralAnswersWithoutFrameSet)
{
    BFR_CFrameAccess& fa = BFR_CFrameAccess::Get();
    EXPECT_EQ(fa.GetKind(), 0);
    CString text = "unchanged";
    EXPECT_FALSE(fa.DoCmd(0x8201, &text));
    EXPECT_STREQ(text, "unchanged");
    // The ids are samples from inside and outside the routed ranges. 57601 is 0xE101, above
    // 0xDFFF, and is a known command even without a manager, unlike 0x8201 below.
    for (DWORD id : {0u, 0x8100u, 0x9000u, 0xA000u, 0xDFFFu, 57601u}) {
        EXPECT_TRUE(fa.EnableItem(id)) << id;
        EXPECT_TRUE(fa.CheckItem(id)) << id;
        EXPECT_FALSE(fa.IsOwnerDrawItem(id));
    }
    EXPECT_EQ(fa.GetCommandEdit(), nullptr);
    EXPECT_EQ(fa.GetCommandGroup(0x8201), -1);
    EXPECT_FALSE(fa.IsKnownCommand(0x8201));
    EXPECT_TRUE(fa.IsKnownCommand(57601));
    EXPECT_TRUE(fa.IsToolBarVisible(3, "x"));
    EXPECT_FALSE(fa.IsNameOnlyToolBar(3, "x"));

    HMENU hMenu = CreateMenu();
    HMENU hFile = CreatePopupMenu();
    AppendMenuA(hFile, MF_STRING, 0x8201, "new");
    AppendMenuA(hFile, MF_STRING, 57665, "exit");
    AppendMenuA(hMenu, MF_POPUP, (UINT_PTR)hFile, "file");
    EXPECT_TRUE(fa.FilterMenu(hMenu));
    EXPECT_EQ(GetMenuItemCount(hFile), 2) << "the menu keeps all its items";
    // Destroying a menu also destroys the pop-ups attached to it, so hFile needs no call of its
    // own.
    DestroyMenu(hMenu);
}

TEST(FrameAccess, RoutingByIdRanges)
{
    FacadeReset reset;
    BFR_CFrameAccess& fa = BFR_CFrameAccess::Get();
    NamedManager active('a'), base('b'), third('t');
    fa.SetManagers(1, &active, &base, &third);
    // With kind 1 the active manager owns 0x8100 to 0x8FFF and the third one 0x9000 to 0x9FFF. The
    // entries test both ends of each range, and ids just outside, such as 0x80FF and 0xA000, fall
    // to the base manager.
    struct {
        DWORD id;
        BFR_CFrameManager* owner;
    } commands[] = {{0x8100, &active}, {0x8FFF, &active}, {0x9000, &third}, {0x9FFF, &third},
                    {0xA000, &base},   {0x80FF, &base},   {0xDFFF, &base}};
    for (const auto& c : commands) EXPECT_EQ(fa.GetCommandOwner(c.id), c.owner) << std::hex << c.id;
    EXPECT_EQ(fa.EnableItem(0x9000), 't');
    EXPECT_EQ(fa.GetToolBarOwner(63), &active);
    EXPECT_EQ(fa.GetToolBarOwner(64), &base) << "user toolbars lie outside the routing range";
    EXPECT_EQ(fa.GetToolBarOwner(80), &third);
    EXPECT_EQ(fa.GetToolBoxOwner(79), &active);
    EXPECT_EQ(fa.GetToolBoxOwner(159), &third);

    fa.SetManagers(1, &active, &base, nullptr);
    EXPECT_EQ(fa.GetCommandOwner(0x9000), &base) << "no third manager";
    // Kind 5 turns the roles round: 0xA000, which went to the base manager under kind 1, now goes
    // to the active one, and 0x8100 goes to the base.
    fa.SetManagers(5, &active, &base, nullptr);
    EXPECT_EQ(fa.GetCommandOwner(0xA000), &active);
    EXPECT_EQ(fa.GetCommandOwner(0x8100), &base);
    EXPECT_EQ(fa.GetToolBarOwner(160), &active);
    // A nonzero kind alone gives no owner. With null managers the lookup answers null and
    // EnableItem falls back to its neutral TRUE.
    fa.SetManagers(1, nullptr, nullptr, nullptr);
    EXPECT_EQ(fa.GetCommandOwner(0x8100), nullptr);
    EXPECT_TRUE(fa.EnableItem(0x8100));
}

TEST(FrameAccess, DoCmdBuildsTheCommandLine)
{
    FacadeReset reset;
    BFR_CFrameAccess& fa = BFR_CFrameAccess::Get();
    NamedManager active('a');
    // One entry object is filled twice, so the table must keep its own copy: the first command is
    // still expected to run as "@zoom 101" after the text here has become "edit 101".
    BFR_CmdEntry e;
    e.strText = "zoom 101";
    e.chPrefix = '@';
    active.SetCommand(0x8401, e);
    e.strText = "edit 101";
    e.chPrefix = 0;
    active.SetCommand(36100, e);
    BFR_CmdEntry button;
    button.strText = "button 101";
    button.byHorzType = 7;
    button.dwAltCmd = 0x8401;
    active.SetCommand(0x8402, button);
    fa.SetManagers(1, &active, &active, nullptr);

    // This need not be a real window, as the test only compares the value.
    HWND hSource = (HWND)0x1234;
    // The source holds for one command only. DoCmd passes it on in the command line and then puts
    // it back to kind 1 and a null window, so it is set again before each later call that depends
    // on it.
    fa.SetCommandSource(4, hSource);
    CString text;
    EXPECT_TRUE(fa.DoCmd(0x8401, &text));
    // The text is built from character 2, the entry's prefix and its own text. The hex escape in
    // the literal ends at '@' because that is no hex digit; a digit or a letter from a to f there
    // would be read as part of it.
    EXPECT_STREQ(text, "\x02@zoom 101");
    EXPECT_EQ(active.m_last.dwCmdId, 0x8401u);
    EXPECT_EQ(active.m_last.dwSourceKind, 4u);
    EXPECT_EQ(active.m_last.hSourceWnd, hSource);
    EXPECT_EQ(fa.GetCommandSourceKind(), 1u) << "the source is reset";
    EXPECT_EQ(fa.GetCommandSourceWnd(), nullptr);

    EXPECT_TRUE(fa.DoCmd(36100, &text));
    EXPECT_STREQ(text, "edit 101") << "the command edit gets no leading character 2";

    fa.SetCommandSource(2, nullptr);
    EXPECT_TRUE(fa.DoCmd(0x8402, &text));
    EXPECT_EQ(active.m_last.dwCmdId, 0x8401u) << "an image button runs its alternate command";

    fa.SetCommandSource(2, nullptr);
    text = "kept";
    // 0x8555 lies in the active manager's range, so the failure comes from the missing table entry
    // and not from a missing owner.
    EXPECT_FALSE(fa.DoCmd(0x8555, &text)) << "a toolbar id that the table lacks";
}

TEST(FrameAccess, StaticTextHelpers)
{
    EXPECT_STREQ(BFR_CFrameAccess::CleanMenuText("開く(&O)...\tCtrl+O"), "開く");
    // A bracket at the very start is kept, since cutting there would leave an empty text.
    EXPECT_STREQ(BFR_CFrameAccess::CleanMenuText("(&X)"), "(&X)") << "only after the first character";
    EXPECT_STREQ(BFR_CFrameAccess::CleanMenuText("設定..."), "設定");
    EXPECT_STREQ(BFR_CFrameAccess::StripCommandPrefix("@zoom 101"), "zoom 101");
    // Just one prefix character is removed, so the second '#' stays.
    EXPECT_STREQ(BFR_CFrameAccess::StripCommandPrefix("##x"), "#x");
    EXPECT_STREQ(BFR_CFrameAccess::StripCommandPrefix("zoom"), "zoom");
}

TEST(FrameManager, DefaultsOnly)
{
    BFR_CFrameManager m;
    BFR_CmdLine cmd = {};
    EXPECT_TRUE(m.DoCmd(&cmd));
    // The image starts at 77 to show that the default leaves it alone, while the command id is
    // copied to the output.
    DWORD out = 0, image = 77;
    EXPECT_TRUE(m.ChangeButton(0x8123, &out, &image));
    EXPECT_EQ(out, 0x8123u);
    EXPECT_EQ(image, 77u);
    EXPECT_EQ(m.GetCurMenu(), 0);
    EXPECT_EQ(m.SetCurMenu(5), 5);
    EXPECT_EQ(m.GetKind(), 255);
    m.CreateMenuManageData();
    m.CreateMenuManageData();
    ASSERT_EQ(m.m_menuRecords.size(), 2u) << "called twice appends twice";
    EXPECT_EQ(m.m_menuRecords[1].dwMenuId, 130u);
    EXPECT_EQ(m.m_menuRecords[1].dwMenuKind, 0u);
    EXPECT_TRUE(m.EnableItem(1));
    // This default differs from the facade, whose CheckItem answers TRUE when it has no manager.
    EXPECT_FALSE(m.CheckItem(1));
    EXPECT_FALSE(m.IsSelNormalFig());
}

TEST(PrintController, ConstructionFillsTheSlotsAndThePaperTable)
{
    // The constructor fills this slot, so it must be empty first, or the checks below could pass
    // on an older object.
    ASSERT_EQ(BGB_sCSys.m_pPrintAccess, nullptr);
    CVelkPrintCtrl* p = new CVelkPrintCtrl;
    CVelkPrintAccess* pAccess = static_cast<CVelkPrintAccess*>(BGB_sCSys.m_pPrintAccess);
    ASSERT_NE(pAccess, nullptr);
    EXPECT_EQ(pAccess->GetColorMode(), 8);
    EXPECT_EQ(pAccess->GetMarginMode(), 1);
    EXPECT_EQ(pAccess->GetPrintInfo(), nullptr);
    EXPECT_EQ(pAccess->SetDrawingId(4), 4);
    // Sizes are in tenths of a millimetre: A4 is 2100 by 2970, or 210 by 297 mm. AUTO carries -1
    // for both sides, and kind 8 is an empty entry.
    struct {
        int kind;
        const char* name;
        int w, h;
        WORD code;
    } papers[] = {{0, "A0", 8410, 11890, 0}, {4, "A4", 2100, 2970, 9}, {6, "B4", 2570, 3640, 12},
                  {8, "", 0, 0, 0},          {10, "AUTO", -1, -1, 0}, {12, "B2", 5150, 7280, 0}};
    for (const auto& c : papers) {
        const tagPaperPair& pp = p->GetPaper(c.kind);
        EXPECT_STREQ(pp.std.szName, c.name) << c.kind;
        EXPECT_EQ(pp.std.nWidth, c.w);
        EXPECT_EQ(pp.std.nHeight, c.h);
        EXPECT_EQ(pp.std.wPaperCode, c.code);
    }
    EXPECT_STREQ(p->GetPaper(10).printer.szName, "AUTO");
    EXPECT_EQ(p->GetPaper(4).printer.wPaperCode, 0) << "printer halves are matched later";
    EXPECT_EQ(p->GetPrinterPaperCount(), 0);
    // pAccess dangles from here on, so only the global slot is looked at afterwards.
    delete p;
    EXPECT_EQ(BGB_sCSys.m_pPrintAccess, nullptr) << "the destructor deletes the print-access object";
}
