// The equipment frame manager's answers through the frame-manager
// interface: texts, tool-bar enabling, the hold-angle list and its
// command, the rounding button with command-use counting, menu records,
// notifications, the command-change callback and its publication.
#include "eq_fixture.h"
#include "AFR/afr_sys.h"
#include "NXBCOMMN/BGB_CSel.h"
#include "NXBCOMMN/bgbNotify.h"
#include "afx/afxwin.h"
#include <string>
#include <vector>

namespace {

// Answers for the global item-state pointer: available only for AFR_ID_HOLD, and only while
// m_bAvailable is set, so one test can show both outcomes of SelList.
class ItemState : public BGB_CItemState {
public:
    BOOL IsItemAvailable(DWORD dwId) override { return m_bAvailable && dwId == AFR_ID_HOLD; }
    BOOL m_bAvailable = TRUE;
};

// Puts the process-wide AGB_sCSys and BGB_sCSys objects into a known state for each test, because
// the manager takes the command, the hold mode and the rounding value from them and not from its
// own members.
class FrameMgrTest : public EqTest {
protected:
    void SetUp() override
    {
        EqTest::SetUp();
        m_saved = AGB_sCSys.m_suply.sekkeiMode;
        std::memcpy(m_savedUsage, AGB_sCSys.m_cmdUsage, sizeof m_savedUsage);
        std::memset(AGB_sCSys.m_cmdUsage, 0, sizeof AGB_sCSys.m_cmdUsage);
        // The call is on the class, so what it resets is shared by all managers and would outlive
        // m_mgr; without it a test that starts under the command counted last might find that
        // command not counted again.
        AFR_CAirconFrameManager::ResetCommandCount();
        BGB_sCSel.ClearSelection();
        SetCommand("subset", 0, EQUIP_KIND * 100 + 2);
        BGB_sCSys.m_pItemState = &m_items;
        BGB_sCSys.m_chHoldMode = 6;
        BGB_sCSys.m_dMarumeValue = 1;
        BGB_sCSys.m_byCurMenuKind = 0;
        m_mgr.m_menuRecords.clear();
    }
    void TearDown() override
    {
        // m_items dies with the fixture, so the global pointer to it has to be cleared before
        // that.
        BGB_sCSys.m_pItemState = nullptr;
        AGB_sCSys.m_suply.sekkeiMode = m_saved;
        std::memcpy(AGB_sCSys.m_cmdUsage, m_savedUsage, sizeof m_savedUsage);
        AFR_CAirconFrameManager::ResetCommandCount();
        SetCommand("", 0, 0);
        EqTest::TearDown();
    }
    // The name goes into slot `slot`; the flag selects it.
    static void SetCommand(const char* name, int slot, WORD number)
    {
        std::memset(BGB_sCSys.m_szCurCmd, 0, sizeof BGB_sCSys.m_szCurCmd);
        lstrcpynA(BGB_sCSys.m_szCurCmd[slot], name, 32);
        // The slot not in force holds a different name, so code that reads the wrong one is
        // noticed. slot must be 0 or 1, as 1 - slot is an index too.
        lstrcpynA(BGB_sCSys.m_szCurCmd[1 - slot], "other", 32);
        BGB_sCSys.m_byCurCmdAlt = (BYTE)slot;
        BGB_sCSys.m_wCurCmdNumber = number;
    }
    // Writes the used entries in table order as one text, such as subset/502=1;route/501=2; so a
    // single comparison checks names, numbers, counts and order. Entries with an empty name count
    // as free.
    static std::string Usage()
    {
        std::string s;
        for (const tagAGB_CmdUsage& e : AGB_sCSys.m_cmdUsage)
            if (e.name[0])
                s += std::string(e.name) + "/" + e.number + "=" + std::to_string(e.count) + ";";
        return s;
    }
    AFR_CAirconFrameManager m_mgr;
    BFR_CFrameManager& Mgr() { return m_mgr; }   // through the interface
    ItemState m_items;
    BYTE m_saved = 0;
    tagAGB_CmdUsage m_savedUsage[200];
};

TEST_F(FrameMgrTest, TextsListsAndToolBars)
{
    EXPECT_STREQ(EQ_MODULE_NAME, m_mgr.m_strModuleName);
    for (BYTE mode : {0, 1}) {
        AGB_sCSys.m_suply.sekkeiMode = mode;
        // The starting texts show the difference between the two calls: SetString replaces x,
        // while EditToolTipMessage appends its part to the tip it is given.
        CString text = "x", tip = "作図モード";
        EXPECT_TRUE(Mgr().SetString(AFR_ID_SEKKEI, &text));
        EXPECT_TRUE(Mgr().EditToolTipMessage(AFR_ID_SEKKEI, tip));
        EXPECT_STREQ(mode ? " 設計作図" : " 施工作図", text);
        EXPECT_STREQ(mode ? "作図モード - 設計作図" : "作図モード - 施工作図", tip);
        CString other = "keep", otherTip = "keep";
        EXPECT_TRUE(Mgr().SetString(41005, &other));
        EXPECT_TRUE(Mgr().EditToolTipMessage(41005, otherTip));
        EXPECT_STREQ("keep", other);
        EXPECT_STREQ("keep", otherTip);
    }
    CStringArray list;
    // With this entry in the list, the size of five below shows that SetList empties the list
    // before it fills it; adding alone would give six.
    list.Add("old");
    EXPECT_FALSE(Mgr().SetList(41058, &list));
    EXPECT_TRUE(Mgr().SetList(AFR_ID_HOLD, &list));
    ASSERT_EQ(5, list.GetSize());
    const char* const texts[] = {"30°", "15°", "無し", "水平", "垂直"};
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(texts[i], list[i]);
    // the take-off tool bar follows the take-off option; every other is enabled
    for (BYTE opt : {0, 1}) {
        BGB_sCSys.SetHiroiOption(EQUIP_KIND, opt);
        EXPECT_EQ(opt ? TRUE : FALSE, Mgr().EnableToolBar(EQ_HIROI_TOOLBAR));
        EXPECT_TRUE(Mgr().EnableToolBar("ﾙｰﾃｨﾝｸﾞ"));
        EXPECT_TRUE(Mgr().EnableToolBar(""));
    }
    BGB_sCSys.SetHiroiOption(EQUIP_KIND, 0);
    // the common manager's and the interface's answers
    EXPECT_FALSE(Mgr().CheckItem(41004));
    EXPECT_TRUE(Mgr().Visible("ﾙｰﾃｨﾝｸﾞ"));
    EXPECT_TRUE(Mgr().VisibleToolBox("空調基本"));
    EXPECT_TRUE(Mgr().EnableToolBox("空調基本"));
    EXPECT_TRUE(Mgr().EnableItem(41004));
    EXPECT_FALSE(Mgr().SetItemList(41004, nullptr));
    EXPECT_FALSE(Mgr().IsOwnerDrawItem(41004));
    EXPECT_FALSE(Mgr().GetItemTipText(41004, 0, nullptr));
    EXPECT_EQ(0, Mgr().GetDefaultMenu());
    EXPECT_FALSE(Mgr().IsNameOnlyToolBar("ﾙｰﾃｨﾝｸﾞ"));
    EXPECT_FALSE(Mgr().IsMergeBaseMenu());
}

TEST_F(FrameMgrTest, HoldAngleListShowsTheModeInForce)
{
    // Each row holds the mode in force, the list position expected for it and the mode afterwards.
    // Mode 5 is position 1 (15°) and stays 5; modes 3 and -1 have no entry, so position 0 is
    // selected and the mode becomes 6.
    struct { int mode; int pos; int after; } const cases[] = {
        {6, 0, 6}, {5, 1, 5}, {0, 2, 0}, {1, 3, 1}, {2, 4, 2}, {3, 0, 6}, {-1, 0, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ltraceClear();
        BGB_sCSys.m_chHoldMode = (signed char)c.mode;
        // No list position is -9, so a call that leaves the selection alone can be told from one
        // that writes it.
        int sel = -9;
        EXPECT_TRUE(Mgr().SelList(AFR_ID_HOLD, &sel));
        EXPECT_EQ(c.pos, sel);
        EXPECT_EQ(c.after, BGB_sCSys.m_chHoldMode);
        // Only a mode without an entry is reset, and only then may the notification and the
        // SetMarumeMode call appear in the trace; ltraceFind gives a negative value for a text it
        // does not find.
        const bool reset = c.mode != c.after;
        EXPECT_EQ(reset, ltraceFind("bgbMsgNotify(0x10,0,0)") >= 0);
        EXPECT_EQ(reset, ltraceFind("SetMarumeMode(1,-1,-1,-1,-1)") >= 0);
    }
    // without item states, or with the item not there, the selection stays
    int sel = -9;
    m_items.m_bAvailable = FALSE;
    EXPECT_TRUE(Mgr().SelList(AFR_ID_HOLD, &sel));
    BGB_sCSys.m_pItemState = nullptr;
    EXPECT_TRUE(Mgr().SelList(AFR_ID_HOLD, &sel));
    EXPECT_EQ(-9, sel);
    EXPECT_FALSE(Mgr().SelList(41004, &sel));
}

TEST_F(FrameMgrTest, HoldCommandTakesTheListsChoice)
{
    // DoCmd reads and restores the selection of a real control, so the test needs windows; they
    // are created without WS_VISIBLE and stay hidden.
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "STATIC", "", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
    CWnd list;
    ASSERT_TRUE(list.CreateEx(0, "LISTBOX", "", WS_CHILD, CRect(0, 0, 100, 100), &parent, 101));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 100, 200), &parent, 102));
    for (const char* t : {"30°", "15°", "無し", "水平", "垂直"}) {
        list.SendMessage(LB_ADDSTRING, 0, (LPARAM)t);
        combo.AddString(t);
    }
    // The argument added for each list position. It is not always the mode number: position 0
    // stands for mode 6 in SelList but adds 11, and position 1 for mode 5 but adds 9, while the
    // last three add their mode.
    const char* const args[] = {" 11", " 9", " 0", " 1", " 2"};
    BGB_sCSys.m_chHoldMode = 1;   // the control goes back to 水平 (position 3)
    for (int kind : {3, 4}) {
        HWND h = kind == 3 ? list.m_hWnd : combo.m_hWnd;
        for (int pos = 0; pos < 5; ++pos) {
            SCOPED_TRACE(kind * 10 + pos);
            ::SendMessageA(h, kind == 3 ? LB_SETCURSEL : CB_SETCURSEL, pos, 0);
            CString text = "$sethold 101";
            BFR_CmdLine cmd = {AFR_ID_HOLD, &text, (DWORD)kind, h};
            EXPECT_TRUE(Mgr().DoCmd(&cmd));
            EXPECT_EQ(std::string("$sethold 101") + args[pos], (LPCSTR)text);
            EXPECT_EQ(3, (int)::SendMessageA(h, kind == 3 ? LB_GETCURSEL : CB_GETCURSEL, 0, 0));
            EXPECT_EQ(1, BGB_sCSys.m_chHoldMode) << "the mode itself changes when the command runs";
        }
    }
    // from a menu, for another id: nothing; no window object or another kind: 0
    CString text = "$sethold 101";
    BFR_CmdLine fromMenu = {AFR_ID_HOLD, &text, 1, list.m_hWnd};
    EXPECT_TRUE(Mgr().DoCmd(&fromMenu));
    BFR_CmdLine other = {41004, &text, 3, list.m_hWnd};
    EXPECT_TRUE(Mgr().DoCmd(&other));
    EXPECT_STREQ("$sethold 101", text);
    BFR_CmdLine noObject = {AFR_ID_HOLD, &text, 3, ::GetDesktopWindow()};
    EXPECT_FALSE(Mgr().DoCmd(&noObject));
    BFR_CmdLine button = {AFR_ID_HOLD, &text, 2, list.m_hWnd};
    EXPECT_FALSE(Mgr().DoCmd(&button));
    EXPECT_STREQ("$sethold 101", text);
    combo.DestroyWindow();
    list.DestroyWindow();
    parent.DestroyWindow();
}

TEST_F(FrameMgrTest, RoundingButtonAndCommandUse)
{
    // Values between the steps also get a button: 5.5 shows 41035 and 100.7 shows 41038, while 0
    // and -5 fall back to 41034, the button of 1.
    struct { double value; DWORD shown; } const cases[] = {
        {2.9, 41034}, {1, 41034}, {5.5, 41035}, {10.0, 41036}, {50, 41037}, {100.7, 41038}, {0, 41034}, {-5, 41034},
    };
    for (const auto& c : cases) {
        BGB_sCSys.m_dMarumeValue = c.value;
        DWORD shown = 0, image = 77;
        // The id asked for is 41038 in every round, so the button shown can only come from the
        // rounding value.
        EXPECT_TRUE(Mgr().ChangeButton(41038, &shown, &image));
        EXPECT_EQ(c.shown, shown) << c.value;
        EXPECT_EQ(77u, image) << "the image id is the caller's";
    }
    // all those calls ran under one command: counted once
    const std::string first = std::string("subset/") + (EQUIP_KIND == 5 ? "502" : "602") + "=1;";
    EXPECT_EQ(first, Usage());
    DWORD shown = 0;
    // A count goes up when the command differs from the one counted last, not with each call. From
    // subset=1 the calls give route=1, no change, subset=2, route=2, and each entry keeps its
    // place in the table.
    SetCommand("route", 1, 501);   // the second slot is in force
    Mgr().ChangeButton(0, &shown, nullptr);
    Mgr().ChangeButton(0, &shown, nullptr);
    SetCommand("subset", 0, EQUIP_KIND * 100 + 2);
    Mgr().ChangeButton(0, &shown, nullptr);
    SetCommand("route", 1, 501);
    Mgr().ChangeButton(0, &shown, nullptr);
    // long names and numbers are written bounded
    SetCommand("verylongcommand", 0, 65535);
    Mgr().ChangeButton(0, &shown, nullptr);
    SetCommand("", 0, 7);   // no command: nothing counted
    Mgr().ChangeButton(0, &shown, nullptr);
    const std::string subset = std::string("subset/") + (EQUIP_KIND == 5 ? "502" : "602");
    EXPECT_EQ(subset + "=2;route/501=2;verylong/655=1;", Usage());
    // a full table counts nothing more
    for (int i = 0; i < 200; ++i)
        if (!AGB_sCSys.m_cmdUsage[i].name[0]) {
            std::snprintf(AGB_sCSys.m_cmdUsage[i].name, 9, "c%d", i);
            AGB_sCSys.m_cmdUsage[i].count = 1;
        }
    SetCommand("newcmd", 0, 1);
    Mgr().ChangeButton(0, &shown, nullptr);
    EXPECT_EQ(std::string::npos, Usage().find("newcmd"));
}

TEST_F(FrameMgrTest, MenuRecordsAndCurrentMenu)
{
    EXPECT_EQ(-1, Mgr().SetCurMenu(0)) << "no records yet";
    EXPECT_TRUE(Mgr().CreateMenuManageData());
    ASSERT_EQ(2u, m_mgr.m_menuRecords.size());
    EXPECT_EQ(136u, m_mgr.m_menuRecords[0].dwMenuId);
    EXPECT_EQ(2u, m_mgr.m_menuRecords[0].dwMenuKind);
    EXPECT_EQ(135u, m_mgr.m_menuRecords[1].dwMenuId);
    EXPECT_EQ(1u, m_mgr.m_menuRecords[1].dwMenuKind);
    // The current menu is stored as a kind, and GetCurMenu looks for the record with that kind.
    // The kind is still 0 from SetUp and matches neither record.
    EXPECT_EQ(-1, Mgr().GetCurMenu());
    ltraceClear();
    EXPECT_EQ(-1, Mgr().SetCurMenu(2));
    EXPECT_EQ(-1, Mgr().SetCurMenu(-1));
    EXPECT_EQ(0, BGB_sCSys.m_byCurMenuKind);
    EXPECT_LT(ltraceFind("bgbMsgNotify(0x69"), 0);
    EXPECT_EQ(0, Mgr().SetCurMenu(0));
    // SetCurMenu takes the index of a record but stores its kind: index 0 writes 2.
    EXPECT_EQ(2, BGB_sCSys.m_byCurMenuKind);
    EXPECT_GE(ltraceFind("bgbMsgNotify(0x69,0,0)"), 0);
    EXPECT_EQ(0, Mgr().GetCurMenu());
    EXPECT_EQ(1, Mgr().SetCurMenu(1));
    EXPECT_EQ(1, Mgr().GetCurMenu());
}

int s_baseCalls = 0;
void BaseProc(DWORD, WORD, WORD) { ++s_baseCalls; }
int s_eqCalls = 0;
void EqProc(DWORD, WORD, WORD) { ++s_eqCalls; }

TEST_F(FrameMgrTest, NotificationsGoToTheirRegistry)
{
    // a base notification: the base libraries' registry
    EXPECT_TRUE(Mgr().NotifyReg(BaseProc, 0x4711));
    bgbMsgNotify(0x4711, 0, 0);
    EXPECT_EQ(1, s_baseCalls);
    bgbNotifyUnReg(BaseProc, 0x4711);
    // the equipment's: the equipment library's own
    EXPECT_TRUE(Mgr().NotifyReg(EqProc, EQ_NOTIFY_SEKKEI));
    agbMsgNotify(EQ_NOTIFY_SEKKEI, 0, 0);
    EXPECT_EQ(1, s_eqCalls);
    // The same id sent through the base registry must not reach EqProc, so the count stays at 1.
    bgbMsgNotify(EQ_NOTIFY_SEKKEI, 0, 0);
    EXPECT_EQ(1, s_eqCalls);
    EXPECT_FALSE(Mgr().NotifyReg(EqProc, EQ_NOTIFY_BASE + 5)) << "no such equipment notification";
    EXPECT_FALSE(Mgr().NotifyReg(nullptr, 0x4711));
}

CString s_seenName;
unsigned short s_seenNumber = 0;
void OnCommandChange(const CString& name, unsigned short number)
{
    s_seenName = name;
    s_seenNumber = number;
}

TEST_F(FrameMgrTest, PublicationCallbackAndContextLists)
{
    // One pointer starts empty and the other set, so that both the publishing by afrmSysInit and
    // the clearing of both by afrmSysExit can be seen.
    BGB_sCSys.m_pFrameManager = nullptr;
    BGB_sCSys.m_pFrameManager3 = &m_mgr;
    EXPECT_EQ(1, afrmSysInit(0, 0));
    EXPECT_EQ(&AFR_theFrameManager, BGB_sCSys.m_pFrameManager);
    EXPECT_EQ(1, afrmSysExit(0, 0));
    EXPECT_EQ(nullptr, BGB_sCSys.m_pFrameManager);
    EXPECT_EQ(nullptr, BGB_sCSys.m_pFrameManager3);

    EXPECT_EQ(nullptr, AFR_theFrameManager.m_pfnCommandChange);
    afrmCallCommandChangeCallback();   // none set: nothing
    afrmSetCommandChangeCallback(OnCommandChange);
    SetCommand("route", 1, 501);
    afrmCallCommandChangeCallback();
    EXPECT_STREQ("route", s_seenName);
    EXPECT_EQ(501, s_seenNumber);
    afrmSetCommandChangeCallback(nullptr);
    SetCommand("tanemo", 0, 9);
    afrmCallCommandChangeCallback();
    EXPECT_STREQ("route", s_seenName);

    // nothing selected: the base pop-up, 図形未選択 and the equipment's own
    SetCommand("none", 0, 1);
    CStringArray names;
    int withBase = 7;
    Mgr().PopupMenu(&names, &withBase);
    EXPECT_EQ(0, withBase);
    ASSERT_EQ(3, names.GetSize());
    EXPECT_STREQ("共通", names[0]);
    EXPECT_STREQ("図形未選択", names[1]);
    EXPECT_STREQ(EQ_APL_LAYER_NAME, names[2]);
    // The second overload gives the positions for the same three lists in the same order: 0 for
    // the first, then 13 and 14.
    CByteArray positions;
    withBase = 7;
    Mgr().PopupMenu(&positions, &withBase);
    EXPECT_EQ(0, withBase);
    ASSERT_EQ(3, positions.GetSize());
    EXPECT_EQ(0, positions[0]);
    EXPECT_EQ(13, positions[1]);
    EXPECT_EQ(14, positions[2]);
}

} // namespace
