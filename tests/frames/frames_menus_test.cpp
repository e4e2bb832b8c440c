// Menus of a frame set in the frames test host: the preparation of a
// loaded menu (pop-ups borrowed from the main program's manager, marker
// items, command titles, separators), the filter of unknown commands, the
// merge of the context pop-ups, the menus of in-place activation, and the
// menu helpers.
#include <gtest/gtest.h>
#include "frames_toolbar_fixture.h"
#include <string>
#include <vector>

namespace {

std::string Text(HMENU h, int i)
{
    char sz[256] = "";
    ::GetMenuStringA(h, static_cast<UINT>(i), sz, sizeof sz, MF_BYPOSITION);
    return sz;
}

// The items of a level: "-" a separator, "text>" a pop-up, else the text.
std::vector<std::string> Level(HMENU h)
{
    std::vector<std::string> v;
    for (int i = 0; i < ::GetMenuItemCount(h); ++i) {
        MENUITEMINFOA mii = {};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_FTYPE | MIIM_SUBMENU;
        ::GetMenuItemInfoA(h, static_cast<UINT>(i), TRUE, &mii);
        if ((mii.fType & MFT_SEPARATOR) && !mii.hSubMenu)
            v.push_back("-");
        else
            v.push_back(Text(h, i) + (mii.hSubMenu ? ">" : ""));
    }
    return v;
}

HMENU Popup(std::initializer_list<std::pair<UINT, const char*>> items)
{
    HMENU h = ::CreatePopupMenu();
    for (auto [id, text] : items) {
        if (!text)
            ::AppendMenuA(h, MF_SEPARATOR, 0, nullptr);
        else
            ::AppendMenuA(h, MF_STRING, id, text);
    }
    return h;
}

class Menus : public ToolBarFixture {
protected:
    void SetUp() override
    {
        ToolBarFixture::SetUp();
        mgr.AddImage(0xA001, 2, 2);
        mgr.AddImage(0xA002, 2, 2);
    }
    // The first top-level pop-up of the main program's main menu whose
    // text begins so.
    int BaseIndex(const char* pszStart)
    {
        HMENU h = host.Base()->m_hMainMenu;
        for (int i = 0; i < ::GetMenuItemCount(h); ++i)
            if (Text(h, i).rfind(pszStart, 0) == 0 && ::GetSubMenu(h, i))
                return i;
        return -1;
    }
};

} // namespace

TEST_F(Menus, ALoadedMenuIsPreparedAndFiltered)
{
    const int nHelp = BaseIndex("ﾍﾙﾌﾟ");
    ASSERT_GE(nHelp, 0) << "the main program's menu has a help pop-up";
    HMENU hBaseHelp = ::GetSubMenu(host.Base()->m_hMainMenu, nHelp);

    HMENU hMenu = ::CreateMenu();
    ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(Popup({{0xA001, "線"}})), "baseﾍﾙﾌﾟ");
    HMENU hWork = Popup({{0, nullptr},
                         {0xA001, "線"},
                         {0, nullptr},
                         {0, nullptr},
                         {33022, "marker"},
                         {0xA0F0, "知らない"},
                         {0xA002, "cmfZZNOSUCH 3..."},
                         {0, nullptr}});
    ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hWork), "作業(&W)");
    HMENU hUnknown = Popup({{0xA0F1, "一"}, {0, nullptr}, {0xA0F2, "二"}});
    ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hUnknown), "不明(&U)");
    ::AppendMenuA(hMenu, MF_STRING, 0xE001, "外(&O)");

    ASSERT_TRUE(mgr.PrepareMenu(hMenu));
    ASSERT_TRUE(mgr.FilterMenu(hMenu));
    // the help pop-up is a copy of the main program's, with its text
    EXPECT_EQ(Text(hMenu, 0), Text(host.Base()->m_hMainMenu, nHelp));
    HMENU hCopy = ::GetSubMenu(hMenu, 0);
    ASSERT_NE(hCopy, nullptr);
    EXPECT_NE(hCopy, hBaseHelp) << "a copy, not the main program's own";
    EXPECT_EQ(Level(hCopy), Level(hBaseHelp));
    // the marker, the unknown command and the doubled and outer separators
    // go; an unknown "cmf" command keeps its text
    EXPECT_EQ(Level(::GetSubMenu(hMenu, 1)), (std::vector<std::string>{"線", "-", "cmfZZNOSUCH 3..."}));
    // a pop-up of unknown commands goes with its separators; ids outside
    // the frame commands stay
    EXPECT_EQ(Level(hMenu), (std::vector<std::string>{Text(host.Base()->m_hMainMenu, nHelp) + ">", "作業(&W)>", "外(&O)"}));
    ::DestroyMenu(hMenu);
}

TEST_F(Menus, TheMenusOfInPlaceActivation)
{
    HMENU hMain = ::CreateMenu();
    ::AppendMenuA(hMain, MF_POPUP, reinterpret_cast<UINT_PTR>(Popup({{0xA001, "開く"}})), "baseﾌｧｲﾙ(&F)");
    ::AppendMenuA(hMain, MF_POPUP, reinterpret_cast<UINT_PTR>(Popup({{0xA002, "戻す"}})), "編集(&E)");
    ::AppendMenuA(hMain, MF_POPUP,
                  reinterpret_cast<UINT_PTR>(Popup({{0xA001, "並べる"}, {0, nullptr}, {0xFF00, "1 図面"}, {0xFF01, "2 図面"}})),
                  "ｳｨﾝﾄﾞｳ(&W)");
    ::AppendMenuA(hMain, MF_POPUP, reinterpret_cast<UINT_PTR>(Popup({{0xA002, "版"}})), "ﾍﾙﾌﾟ(&H)");
    BFR_CFrameManager::DestroyMenuHandle(mgr.m_hMainMenu);
    mgr.m_hMainMenu = hMain;

    HMENU hContainer = mgr.BuildContainerMenu();
    ASSERT_NE(hContainer, nullptr);
    EXPECT_EQ(hContainer, mgr.m_hContainerMenu);
    EXPECT_EQ(Level(hContainer), (std::vector<std::string>{"ﾌｧｲﾙ(&F)>", "-", "-", "ｳｨﾝﾄﾞｳ(&W)>"}));
    EXPECT_EQ(Level(::GetSubMenu(hContainer, 3)), (std::vector<std::string>{"並べる"}))
        << "no window list, no trailing separator";
    // its separator pairs are the group markers and survive the clean-up
    ASSERT_TRUE(mgr.FilterMenu(hContainer));
    EXPECT_EQ(::GetMenuItemCount(hContainer), 4);

    HMENU hServer = mgr.BuildServerMenu();
    ASSERT_NE(hServer, nullptr);
    EXPECT_EQ(hServer, mgr.m_hServerMenu);
    EXPECT_EQ(Level(hServer), (std::vector<std::string>{"編集(&E)>", "-", "-", "ﾍﾙﾌﾟ(&H)>"}));
    EXPECT_EQ(Level(hMain).size(), 4u) << "the main menu is not changed";
}

TEST_F(Menus, MergesAndHandles)
{
    // menus merged item after item, pop-ups as copies; the sources stay
    HMENU a = Popup({{0xA001, "一"}, {0, nullptr}});
    HMENU sub = Popup({{0xA002, "三"}});
    HMENU b = ::CreatePopupMenu();
    ::AppendMenuA(b, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "二");
    ::CheckMenuItem(a, 0, MF_BYPOSITION | MF_CHECKED);
    HMENU m = BFR_CFrameManager::MergeMenus({a, b});
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Level(m), (std::vector<std::string>{"一", "-", "二>"}));
    EXPECT_TRUE(::GetMenuState(m, 0, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_NE(::GetSubMenu(m, 2), sub);
    EXPECT_EQ(Level(::GetSubMenu(m, 2)), Level(sub));
    EXPECT_EQ(::GetMenuItemCount(a), 2);
    EXPECT_EQ(::GetMenuItemCount(b), 1);

    // a merged context container takes the base's pop-ups it lacks
    HMENU hBaseContext = host.Base()->m_hContextMenus;
    ASSERT_NE(hBaseContext, nullptr);
    ASSERT_GT(::GetMenuItemCount(hBaseContext), 1);
    HMENU hOwn = ::CreateMenu();
    ::AppendMenuA(hOwn, MF_POPUP, reinterpret_cast<UINT_PTR>(Popup({{0xA001, "自前"}})), Text(hBaseContext, 0).c_str());
    mgr.mergeBase = TRUE;
    ASSERT_TRUE(mgr.MergeContextMenus(hOwn));
    EXPECT_EQ(::GetMenuItemCount(hOwn), ::GetMenuItemCount(hBaseContext));
    EXPECT_EQ(Level(::GetSubMenu(hOwn, 0)), (std::vector<std::string>{"自前"})) << "its own pop-up stays";
    EXPECT_EQ(Text(hOwn, 1), Text(hBaseContext, 1));
    // without the manager's consent nothing is merged
    HMENU hOther = ::CreateMenu();
    mgr.mergeBase = FALSE;
    ASSERT_TRUE(mgr.MergeContextMenus(hOther));
    EXPECT_EQ(::GetMenuItemCount(hOther), 0);

    // destroying handles: none and non-menus are left, menus cleared
    HMENU hNone = nullptr;
    EXPECT_TRUE(BFR_CFrameManager::DestroyMenuHandle(hNone));
    // (a window's handle: a made-up number may name a live menu of this
    // process, as Wine takes a handle without its generation for any)
    HMENU hWindow = reinterpret_cast<HMENU>(::GetDesktopWindow());
    HMENU hFake = hWindow;
    EXPECT_TRUE(BFR_CFrameManager::DestroyMenuHandle(hFake));
    EXPECT_EQ(hFake, hWindow);
    for (HMENU* p : {&a, &b, &m, &hOwn, &hOther}) {
        EXPECT_TRUE(BFR_CFrameManager::DestroyMenuHandle(*p));
        EXPECT_EQ(*p, nullptr);
    }
}

TEST_F(Menus, MenuSelectionInstallsTheNewMainMenu)
{
    // the equipment manager's default record is the program's menu 130
    ASSERT_GE(mgr.m_menuRecords.size(), 1u);
    HMENU hOld = mgr.m_hMainMenu;
    HMENU hNew = host.Facade().SelectMenu(0);
    ASSERT_NE(hNew, nullptr);
    EXPECT_EQ(mgr.m_hMainMenu, hNew);
    EXPECT_FALSE(::IsMenu(hOld)) << "the old main menu is destroyed";
    EXPECT_EQ(host.Facade().SelectMenu(5), nullptr) << "no such record: nothing changes";
    EXPECT_EQ(mgr.m_hMainMenu, hNew);
    // the document template's shared menu holds copies of its pop-ups
    POSITION pos = AfxGetApp()->GetFirstDocTemplatePosition();
    CMultiDocTemplate* pTemplate = DYNAMIC_DOWNCAST(CMultiDocTemplate, AfxGetApp()->GetNextDocTemplate(pos));
    ASSERT_NE(pTemplate, nullptr);
    ASSERT_NE(pTemplate->m_hMenuShared, nullptr);
    EXPECT_EQ(Text(pTemplate->m_hMenuShared, ::GetMenuItemCount(pTemplate->m_hMenuShared) - 1),
              Text(hNew, ::GetMenuItemCount(hNew) - 1));
}
