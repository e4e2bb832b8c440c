// The right-click menu customisation dialog in the frames test host: its
// categories, adding, renaming, deleting and walking sub-menus, the items
// the manager does not know, the reset, and the edited menus read back
// from a rewritten ".FRM" file.
#include <gtest/gtest.h>
#include "frames_custom_fixture.h"
#include "VelkCustomMenuDlg.h"
#include <functional>

namespace {

const UINT kRename = 1107, kDelete = 1021, kAdd = 1106, kUp = 1022, kDown = 1105, kText = 2132, kPosition = 1018,
           kMenu = 1001, kCommands = 1149, kCategories = 1148, kReset = 1104;

class MenuDialog : public CustomFixture {
protected:
    void SetUp() override
    {
        CustomFixture::SetUp();
        AddCommand(0xA001, "試験一", "CMDX 1");
        AddCommand(0xA002, "試験二", "cmdx 1");   // the same command in other letters
        AddCommand(0xA003, "試験三", "other 5");
        AddCommand(0xA004, "試験四", "@cmdx 2");  // joins the other cmdx
        AddCommand(0xA005, "試験五", "cmdy 1", 7);
        mgr.change[0xA005] = 0xA003;              // a button that runs another command
        AddCommand(0xA006, "", "cmdz 1");         // no title
        AddCommand(0xA007, "試験七", "cmdw 1", 0);
    }
    void Run(std::function<void(CVelkCustomMenuDlg&)> action)
    {
        AfxTestOnDialog(CVelkCustomMenuDlg::IDD, [action](CDialog& d) {
            action(static_cast<CVelkCustomMenuDlg&>(d));
            if (d.m_hWnd)
                AfxTestPressButton(d, IDOK);
        });
        CVelkCustomMenuDlg dlg(host.Frame());
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    // Picks a command of the test group.
    static void PickCommand(CVelkCustomMenuDlg& d, int nId)
    {
        SelectRow(d, kCategories, FindRow(d, kCategories, "試験"));
        const std::vector<int> ids = IdsOf(d, "試験");
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == nId)
                SelectRow(d, kCommands, static_cast<int>(i));
    }
    // The texts of the visible rows after the three fixed ones.
    static std::vector<CString> Items(CVelkCustomMenuDlg& d)
    {
        std::vector<CString> rows = Rows(d, kPosition);
        rows.erase(rows.begin(), rows.begin() + 3);
        return rows;
    }
    HMENU Popup(int n) const { return ::GetSubMenu(host.Facade().GetFrameMenu(), n); }
};

} // namespace

TEST_F(MenuDialog, CategoriesFollowTheMenuBarThenTheGroups)
{
    Run([&](CVelkCustomMenuDlg& d) {
        const std::vector<CString> cats = Rows(d, kCategories);
        ASSERT_GE(cats.size(), 3u);
        EXPECT_STREQ(cats[0], "ﾌｧｲﾙ") << "the menu bar's pop-ups first, without the access key";
        EXPECT_STREQ(cats[1], "編集");
        for (const char* pszHidden : {"設備切換え", "ログ", "ｺﾏﾝﾄﾞ入力"})
            EXPECT_EQ(FindRow(d, kCategories, pszHidden), LB_ERR) << pszHidden;

        // the file pop-up: the two pseudo rows, then its commands; the
        // companion follows 33281
        const std::vector<int> file = IdsOf(d, "ﾌｧｲﾙ");
        ASSERT_GE(file.size(), 4u);
        EXPECT_EQ(file[0], -1);
        EXPECT_EQ(file[1], 0);
        EXPECT_EQ(file[2], 33281);
        EXPECT_EQ(file[3], 33282);
        const std::vector<CString> rows = Rows(d, kCommands);
        ASSERT_GE(rows.size(), 3u);
        EXPECT_STREQ(rows[0], "ﾎﾟｯﾌﾟｱｯﾌﾟﾒﾆｭｰ");
        EXPECT_STREQ(rows[1], "----( 区切り線 )----");
        EXPECT_EQ(d.m_lbCommands.GetCurSel(), 2) << "the first command is chosen";

        // the group's commands in table order (by interpreter text): one per
        // text (letters of any case), next to the last command of the same
        // word, the type-7 button that runs another command and the command
        // without a title left out
        EXPECT_EQ(IdsOf(d, "試験"), (std::vector<int>{-1, 0, 0xA001, 0xA004, 0xA007, 0xA003}));
        for (int nId : {34570, 34606, 36380, 0x8101})
            for (int c = 0; c < d.m_categories.GetCount(); ++c)
                EXPECT_FALSE(d.m_categories.GetAt(c)->Holds(nId)) << nId;
    });
}

TEST_F(MenuDialog, ItemsAreAddedRenamedAndDeleted)
{
    // an item the manager does not know stays in the menu, grayed, unseen
    HMENU hAlways = Popup(0);
    ASSERT_NE(hAlways, nullptr);
    const int nBefore = ::GetMenuItemCount(hAlways);
    ::InsertMenuA(hAlways, 1, MF_BYPOSITION | MF_STRING, 0xA0FE, "不明");
    Run([&](CVelkCustomMenuDlg& d) {
        EXPECT_EQ(d.GetEditedMenu(), hAlways);
        std::vector<CString> items = Items(d);
        ASSERT_EQ(items.size(), static_cast<size_t>(nBefore));
        for (const CString& s : items)
            EXPECT_STRNE(s, "不明");
        EXPECT_TRUE(::GetMenuState(hAlways, 1, MF_BYPOSITION) & MF_GRAYED);

        // the separator row moves the choice to the end
        SelectRow(d, kPosition, 2);
        EXPECT_EQ(d.m_cbPosition.GetCurSel(), 0);
        EXPECT_STREQ(Text(d, kAdd), "追加(&A)");
        EXPECT_FALSE(Enabled(d, kDelete));

        // a command at the end, once only
        PickCommand(d, 0xA001);
        EXPECT_STREQ(Text(d, kText), "試験一");
        ASSERT_TRUE(Enabled(d, kAdd));
        AfxTestPressButton(d, kAdd);
        items = Items(d);
        ASSERT_EQ(items.size(), static_cast<size_t>(nBefore + 1));
        EXPECT_STREQ(items.back(), "試験一");
        EXPECT_EQ(::GetMenuItemID(hAlways, ::GetMenuItemCount(hAlways) - 1), 0xA001u);
        EXPECT_STREQ(Text(d, kAdd), "下に追加(&A)") << "the new item is chosen";
        PickCommand(d, 0xA001);
        EXPECT_FALSE(Enabled(d, kAdd)) << "the command is in the menu already";
        // a separator can always be added: below the first item
        PickCommand(d, 0);
        SelectRow(d, kPosition, 3);
        ASSERT_TRUE(Enabled(d, kAdd));
        AfxTestPressButton(d, kAdd);
        EXPECT_STREQ(Items(d)[1], "----( 区切り線 )----");
        EXPECT_EQ(::GetMenuState(hAlways, 2, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR))
            << "before the second visible item, past the hidden one";

        // renamed: the row of the command, a new text
        PickCommand(d, 0xA001);
        d.SetDlgItemText(kText, "改名一");
        ASSERT_TRUE(Enabled(d, kRename));
        AfxTestPressButton(d, kRename);
        EXPECT_STREQ(Items(d).back(), "改名一");

        // a new sub-menu at the beginning, walked into and out of
        PickCommand(d, -1);
        SelectRow(d, kPosition, 1);
        d.SetDlgItemText(kText, "下位");
        AfxTestPressButton(d, kAdd);
        ASSERT_STREQ(Items(d)[0], "下位 >");
        HMENU hSub = ::GetSubMenu(hAlways, 0);
        ASSERT_NE(hSub, nullptr);
        EXPECT_TRUE(Enabled(d, kDown));
        AfxTestPressButton(d, kDown);
        EXPECT_EQ(d.GetEditedMenu(), hSub);
        EXPECT_TRUE(Enabled(d, kUp));
        PickCommand(d, 0xA003);
        AfxTestPressButton(d, kAdd);
        EXPECT_EQ(::GetMenuItemID(hSub, 0), 0xA003u);
        AfxTestPressButton(d, kUp);
        EXPECT_EQ(d.GetEditedMenu(), hAlways);
        EXPECT_EQ(d.GetMenuDepth(), 1);
        EXPECT_FALSE(Enabled(d, kUp));

        // deleting a plain item asks nothing; a sub-menu asks, No keeps it
        const int nItems = static_cast<int>(Items(d).size());
        SelectRow(d, kPosition, 3 + nItems - 1);
        AfxTestPressButton(d, kDelete);
        EXPECT_EQ(bmsgGetMsgNo(), 0u);
        EXPECT_EQ(Items(d).size(), static_cast<size_t>(nItems - 1));
        SelectRow(d, kPosition, 3);
        lscriptPush("bmsgDispMsgBox", IDNO);
        AfxTestPressButton(d, kDelete);
        EXPECT_EQ(bmsgGetMsgNo(), 263360u);
        EXPECT_EQ(::GetSubMenu(hAlways, 0), hSub);
        lscriptPush("bmsgDispMsgBox", IDYES);
        AfxTestPressButton(d, kDelete);
        EXPECT_STRNE(Items(d)[0], "下位 >");
        EXPECT_EQ(d.m_cbPosition.GetCurSel(), 3) << "the same row again";
    });
}

TEST_F(MenuDialog, TheMenusSurviveTheFrameFileAndTheReset)
{
    const int nBefore = ::GetMenuItemCount(Popup(1));
    Run([&](CVelkCustomMenuDlg& d) {
        SelectRow(d, kMenu, 1);
        EXPECT_EQ(d.GetEditedMenu(), Popup(1));
        PickCommand(d, 0xA004);
        AfxTestPressButton(d, kAdd);
        PickCommand(d, -1);
        d.SetDlgItemText(kText, "新しい下位");
        AfxTestPressButton(d, kAdd);
        AfxTestPressButton(d, kDown);
        PickCommand(d, 0xA001);
        AfxTestPressButton(d, kAdd);
    });
    RewriteFrameFile();
    HMENU hMenu = Popup(1);
    ASSERT_EQ(::GetMenuItemCount(hMenu), nBefore + 2);
    EXPECT_EQ(::GetMenuItemID(hMenu, nBefore), 0xA004u);
    ASSERT_NE(::GetSubMenu(hMenu, nBefore + 1), nullptr);
    EXPECT_EQ(::GetMenuItemID(::GetSubMenu(hMenu, nBefore + 1), 0), 0xA001u);
    EXPECT_STREQ(BFR_CFrameManager::GetMenuItemText(hMenu, nBefore + 1), "新しい下位");

    Run([&](CVelkCustomMenuDlg& d) {
        SelectRow(d, kMenu, 1);
        lscriptPush("bmsgDispMsgBox", IDNO);
        AfxTestPressButton(d, kReset);
        EXPECT_EQ(bmsgGetMsgNo(), 263359u);
        EXPECT_EQ(::GetMenuItemCount(Popup(1)), nBefore + 2) << "No keeps the menus";
        lscriptPush("bmsgDispMsgBox", IDYES);
        AfxTestPressButton(d, kReset);
        EXPECT_EQ(d.m_cbMenu.GetCurSel(), 0);
        EXPECT_EQ(d.GetEditedMenu(), Popup(0));
        EXPECT_EQ(::GetMenuItemCount(Popup(1)), nBefore) << "the frame set's menus again";
    });
}

TEST(MenuTexts, TheAccessKeyIsCutWithTheCharacterBeforeIt)
{
    const struct { const char* in; const char* out; } cases[] = {
        {"ﾌｧｲﾙ(&F)", "ﾌｧｲﾙ"}, {"表示（&V）", "表示"}, {"&File", "&File"}, {"編集", "編集"}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_STREQ(BFR_CFrameManager::WithoutAccessKey(c.in), c.out) << c.in;
}
