// The equipment libraries' frame sets as the frames host loads them: the
// "FrameData" resource of NxaCommn.dll (kind 5) and NxsCommn.dll (kind 6)
// with its head, tool bars, tool boxes and command table; the library's
// own published manager switched in by the facade with its menus 136 and
// 131, asked through the frame-manager interface and switched out again.
#include <gtest/gtest.h>
#include "frames_host.h"
#include "BFR_FrameFormat.h"
#include "VelkToolBar.h"
#include <string>
#include <vector>

namespace {

struct Equipment {
    const char* module;
    uint16_t kind;
    size_t bars, boxes, entries;
    const char* sekkei;
    uint32_t sekkeiImage;
    int popups, mainPopups;
    DWORD dwFreeBar;   // a bar that is no tool-box page
    // menus 135 and 136: command items, those of the equipment, separators
    // and pop-ups in all levels (-1: not counted)
    int items[2], equipmentItems[2], separators[2], allPopups[2];
};

const Equipment kEquipments[] = {
    {"NxaCommn.dll", 5, 25, 2, 212, "sekkei 501", 8458, 18, 14, 172, {516, 408}, {168, 167}, {80, 73}, {109, 89}},
    {"NxsCommn.dll", 6, 10, 0, 199, "sekkei 601", 8325, 17, 13, 160, {506, 398}, {158, 157}, {-1, -1}, {-1, -1}},
};

// The start and end procedures that publish and withdraw the library's
// frame manager (exported by their C++ names).
struct FrameProcs {
    int (*pfnInit)(WORD, WORD);
    int (*pfnExit)(WORD, WORD);
};

FrameProcs ProcsOf(HMODULE hModule, uint16_t kind)
{
    const char* const init = kind == 5 ? "_Z11afrmSysInittt" : "_Z11sfrmSysInittt";
    const char* const exit = kind == 5 ? "_Z11afrmSysExittt" : "_Z11sfrmSysExittt";
    return {reinterpret_cast<int (*)(WORD, WORD)>(::GetProcAddress(hModule, init)),
            reinterpret_cast<int (*)(WORD, WORD)>(::GetProcAddress(hModule, exit))};
}

// The host started with the base manager and no user's files; whatever a
// test leaves goes with the guard: no frame set, no published manager, no
// host.
struct HostGuard {
    bool Start()
    {
        CFramesHost& host = CFramesHost::Get();
        if (!host.Start())
            return false;
        host.RemoveUserFiles();
        BGB_sCSys.m_szFrameFile[0] = 0;
        return host.Facade().Initialize() != FALSE;
    }
    ~HostGuard()
    {
        CFramesHost& host = CFramesHost::Get();
        if (host.IsStarted()) {
            host.Facade().ChangeFrameSet(0);
            host.Facade().Terminate();
            host.Stop();
        }
        BGB_sCSys.m_pFrameManager = BGB_sCSys.m_pFrameManager3 = nullptr;
    }
};

// The library's own manager, as its system start publishes it.
BFR_CFrameManager* Publish(HMODULE hModule, uint16_t kind)
{
    const FrameProcs procs = ProcsOf(hModule, kind);
    if (!procs.pfnInit || procs.pfnInit(0, 0) != 1)
        return nullptr;
    return BGB_sCSys.m_pFrameManager;
}

class EquipmentFrames : public ::testing::TestWithParam<Equipment> {
protected:
    void SetUp() override
    {
        m_hModule = ::LoadLibraryA(GetParam().module);
        ASSERT_NE(m_hModule, nullptr) << GetParam().module;
        HRSRC hRes = ::FindResourceA(m_hModule, "FrameData", "FRAME");
        ASSERT_NE(hRes, nullptr);
        m_p = static_cast<const BYTE*>(::LockResource(::LoadResource(m_hModule, hRes)));
        m_n = ::SizeofResource(m_hModule, hRes);
        ASSERT_GT(m_n, 64u);
        ASSERT_TRUE(bfrfmtSplitBlob(m_p + 64, m_n - 64, m_kind, m_chunks));
    }
    void TearDown() override
    {
        if (m_hModule)
            ::FreeLibrary(m_hModule);
    }
    HMODULE m_hModule = nullptr;
    const BYTE* m_p = nullptr;
    size_t m_n = 0;
    uint16_t m_kind = 0;
    BFR_FmtChunkRef m_chunks[BFR_CHUNKS];
};

const BFR_FmtCommand* Find(const std::vector<BFR_FmtCommand>& cmds, uint32_t id)
{
    for (const BFR_FmtCommand& c : cmds)
        if (c.dwId == id)
            return &c;
    return nullptr;
}

struct MenuCounts {
    int items = 0, equipmentItems = 0, separators = 0, popups = 0;
    std::vector<DWORD> equipmentIds;
};

void CountMenu(HMENU hMenu, MenuCounts& c)
{
    for (int i = 0, n = ::GetMenuItemCount(hMenu); i < n; ++i) {
        MENUITEMINFOA mi = {};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
        ASSERT_TRUE(::GetMenuItemInfoA(hMenu, (UINT)i, TRUE, &mi));
        if (mi.hSubMenu) {
            ++c.popups;
            CountMenu(mi.hSubMenu, c);
        } else if (mi.fType & MFT_SEPARATOR) {
            ++c.separators;
        } else {
            ++c.items;
            if (mi.wID >= 0xA000 && mi.wID <= 0xDFFF) {
                ++c.equipmentItems;
                c.equipmentIds.push_back(mi.wID);
            }
        }
    }
}

std::string MenuText(HMENU hMenu, UINT nId)
{
    char text[128] = {};
    ::GetMenuStringA(hMenu, nId, text, sizeof text, MF_BYCOMMAND);
    return text;
}

} // namespace

TEST_P(EquipmentFrames, MainMenusHoldTheirItems)
{
    const Equipment& e = GetParam();
    std::vector<BFR_FmtGroup> groups;
    std::vector<BFR_FmtCommand> cmds;
    ASSERT_TRUE(bfrfmtDecodeCommandChunk(m_chunks[5].p, m_chunks[5].n, groups, cmds));
    const char* const tops[] = {"ﾌｧｲﾙ(&F)", "編集(&E)", "表示(&V)", "基本図形(&D)", "図形編集(&Z)", "設定(&S)",
                                e.kind == 5 ? "空調(&K)" : "衛生(&K)", "建築(&A)", "技術計算(&G)", "拾い(&P)",
                                "ＦＭ(&M)", "ﾂｰﾙ(&T)", "baseｳｨﾝﾄﾞｳ(&W)", "baseﾍﾙﾌﾟ(&H)"};
    HMENU hMenus[2] = {};
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(135 + m);
        hMenus[m] = ::LoadMenuA(m_hModule, MAKEINTRESOURCEA(135 + m));
        ASSERT_NE(hMenus[m], nullptr);
        std::vector<std::string> names;
        for (int i = 0; i < ::GetMenuItemCount(hMenus[m]); ++i) {
            char text[64] = {};
            ::GetMenuStringA(hMenus[m], (UINT)i, text, sizeof text, MF_BYPOSITION);
            names.push_back(text);
        }
        std::vector<std::string> expected;
        for (const char* t : tops)
            if (e.kind == 5 || std::strcmp(t, "技術計算(&G)") != 0)
                expected.push_back(t);
        EXPECT_EQ(names, expected);
        MenuCounts c;
        CountMenu(hMenus[m], c);
        EXPECT_EQ(c.items, e.items[m]);
        EXPECT_EQ(c.equipmentItems, e.equipmentItems[m]);
        if (e.separators[m] >= 0) {
            EXPECT_EQ(c.separators, e.separators[m]);
            EXPECT_EQ(c.popups, e.allPopups[m]);
        }
        // every item of the equipment's range is a command of the set
        for (DWORD id : c.equipmentIds)
            EXPECT_NE(Find(cmds, id), nullptr) << id;
    }
    // menu kind 2 shows the command line where menu kind 1 shows a title
    EXPECT_EQ(MenuText(hMenus[1], 41023), e.kind == 5 ? "route 501" : "route 601");
    EXPECT_EQ(MenuText(hMenus[0], 41023), "ルーティング2");
    EXPECT_EQ(MenuText(hMenus[1], 33796), "cmfmeasure 101");
    EXPECT_EQ(MenuText(hMenus[0], 33796), "距離");
    for (HMENU h : hMenus)
        ::DestroyMenu(h);
}

TEST_P(EquipmentFrames, ResourceHeadBarsAndCommands)
{
    const Equipment& e = GetParam();
    EXPECT_EQ(std::memcmp(m_p, "CADVELK\0", 8), 0);
    EXPECT_EQ(bfrfmtGet16(m_p + 8), 7) << "file kind";
    EXPECT_EQ(m_p[10], 1);
    EXPECT_EQ(bfrfmtGet32(m_p + 16), 2u);
    EXPECT_EQ(bfrfmtGet32(m_p + 20), 0u);
    EXPECT_EQ(bfrfmtGet32(m_p + 24), 7u);
    EXPECT_EQ(bfrfmtGet32(m_p + 28), 1259u);
    EXPECT_EQ(m_kind, e.kind);
    EXPECT_EQ(m_chunks[0].n, 164u) << "the menus' placeholder";
    EXPECT_EQ(m_chunks[4].n, 8u) << "no accelerators";

    std::vector<BFR_FmtToolBar> bars;
    ASSERT_TRUE(bfrfmtDecodeToolBarChunk(m_chunks[1].p, m_chunks[1].n, bars));
    ASSERT_EQ(bars.size(), e.bars);
    for (size_t i = 0; i < bars.size(); ++i)
        EXPECT_EQ(bars[i].dwId, 160 + i);
    const BFR_FmtToolBar& hiroi = bars[e.kind == 5 ? 21 : 5];
    EXPECT_EQ(hiroi.strName, e.kind == 5 ? "空調数量拾い" : "衛生数量拾い");
    ASSERT_EQ(hiroi.pairs.size(), 1u);
    EXPECT_EQ(hiroi.pairs[0].dwMessage, 1134u);
    std::vector<BFR_FmtToolBox> boxes;
    ASSERT_TRUE(bfrfmtDecodeToolBoxChunk(m_chunks[2].p, m_chunks[2].n, boxes));
    ASSERT_EQ(boxes.size(), e.boxes);
    if (e.boxes) {
        EXPECT_EQ(boxes[0].strName, "空調基本");
        EXPECT_EQ(boxes[0].pages,
                  (std::vector<uint32_t>{163 * 256 + 160, 163 * 256 + 161, 163 * 256 + 178, 163 * 256 + 166,
                                         163 * 256 + 163, 163 * 256 + 162, 163 * 256 + 169}));
        EXPECT_EQ(boxes[1].strName, "空調応用");
    }
    std::vector<BFR_FmtGroup> groups;
    std::vector<BFR_FmtCommand> cmds;
    ASSERT_TRUE(bfrfmtDecodeCommandChunk(m_chunks[5].p, m_chunks[5].n, groups, cmds));
    EXPECT_EQ(groups.size() + cmds.size(), e.entries);
    ASSERT_EQ(groups.size(), 2u);
    const BFR_FmtCommand* sekkei = Find(cmds, 41004);
    ASSERT_NE(sekkei, nullptr);
    EXPECT_EQ(sekkei->strText, e.sekkei);
    EXPECT_EQ(sekkei->horz.dwType, 6u);
    EXPECT_EQ(sekkei->horz.dwStyle, 0x40000000u);
    EXPECT_EQ(sekkei->horz.dwWidth, 62u);
    EXPECT_EQ(sekkei->vert.dwType, 2u);
    EXPECT_EQ(sekkei->vert.image.dwBitmapId, e.sekkeiImage);
    ASSERT_EQ(sekkei->pairs.size(), 1u);
    EXPECT_EQ(sekkei->pairs[0].dwNotify, 1u | (e.kind << 16));
    EXPECT_EQ(sekkei->pairs[0].dwMessage, 0x468u);
    const BFR_FmtCommand* hold = Find(cmds, 41057);
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(hold->strText, "$sethold 101");
    EXPECT_EQ(hold->horz.dwType, 5u);
    EXPECT_EQ(hold->horz.dwStyle, 0x40200003u);
    EXPECT_EQ(hold->pairs.size(), 2u);
    // the rounding cycle: each names the one before it
    const uint32_t prev[5] = {41038, 41034, 41035, 41036, 41037};
    for (uint32_t i = 0; i < 5; ++i) {
        const BFR_FmtCommand* m = Find(cmds, 41034 + i);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->horz.dwType, 7u);
        EXPECT_EQ(m->horz.image.dwBitmapId, 8229 + i);
        EXPECT_EQ(m->horz.dwAltCmd, prev[i]);
        EXPECT_EQ(m->pairs.size(), 3u);
    }
    // every image a button names is a bitmap of the module
    for (const BFR_FmtCommand& c : cmds)
        for (const BFR_FmtItem* it : {&c.horz, &c.vert})
            if (it->image.dwKind == 1) {
                EXPECT_GE(it->image.dwBitmapId, 8192u);
                EXPECT_LE(it->image.dwBitmapId, 8492u);
                EXPECT_NE(::FindResourceA(m_hModule, MAKEINTRESOURCEA(it->image.dwBitmapId), RT_BITMAP), nullptr)
                    << c.dwId;
            }
}

// The facade takes the library's published manager, loads its set and
// attaches it, asks it through the one frame-manager interface, and lets
// it go again at a switch to the main program's set and back.
TEST_P(EquipmentFrames, TheFacadeSwitchesToTheLibrarysManagerAndBack)
{
    const Equipment& e = GetParam();
    HostGuard guard;
    ASSERT_TRUE(guard.Start());
    BFR_CFrameAccess& fa = CFramesHost::Get().Facade();
    BFR_CFrameManager* pManager = Publish(m_hModule, e.kind);
    ASSERT_NE(pManager, nullptr);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(fa.ChangeFrameSet((BYTE)e.kind));
        EXPECT_EQ(fa.GetKind(), e.kind);
        ASSERT_EQ(fa.GetActiveManager(), pManager);
        CString line;
        ASSERT_TRUE(pManager->GetCommandLine(41004, &line));
        EXPECT_STREQ(line, e.sekkei);
        EXPECT_NE(pManager->FindToolBar(e.dwFreeBar), nullptr);
        // the main menu of the first menu record (136)
        ASSERT_NE(pManager->m_hMainMenu, nullptr);
        EXPECT_EQ(::GetMenuItemCount(pManager->m_hMainMenu), e.mainPopups) << "menu 136";
        ASSERT_NE(pManager->m_hContextMenus, nullptr);
        EXPECT_EQ(::GetMenuItemCount(pManager->m_hContextMenus), e.popups) << "menu 131";
        char text[64] = {};
        ::GetMenuStringA(pManager->m_hContextMenus, 14, text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, e.kind == 5 ? "空調" : "衛生");
        // the library's own answers, reached through the facade
        CStringArray list;
        EXPECT_TRUE(fa.SetList(41057, &list));
        ASSERT_EQ(list.GetSize(), 5);
        EXPECT_STREQ(list[2], "無し");
        BGB_sCSys.m_dMarumeValue = 50;
        DWORD dwCmd = 0, dwImage = 0;
        EXPECT_TRUE(fa.ChangeButton(41034, &dwCmd, &dwImage));
        EXPECT_EQ(dwCmd, 41037u);
        BGB_sCSys.m_dMarumeValue = 1;
        // the main program's set in its place: the library's set goes
        ASSERT_TRUE(fa.ChangeFrameSet(1));
        EXPECT_EQ(fa.GetKind(), 1);
        EXPECT_NE(fa.GetActiveManager(), pManager);
        EXPECT_EQ(pManager->GetCommandCount(), 0) << "released";
        EXPECT_EQ(pManager->FindToolBar(e.dwFreeBar), nullptr);
        EXPECT_EQ(pManager->m_hMainMenu, nullptr);
    }
    ASSERT_TRUE(fa.ChangeFrameSet(0));
    const FrameProcs procs = ProcsOf(m_hModule, e.kind);
    ASSERT_NE(procs.pfnExit, nullptr);
    EXPECT_EQ(procs.pfnExit(0, 0), 1);
    EXPECT_EQ(BGB_sCSys.m_pFrameManager, nullptr);
}

// One process with both libraries: a switch from one equipment's set to the
// other's and on to the main program's, each manager the one its library
// published.
TEST(EquipmentFrameSwitch, FromOneEquipmentToTheOtherAndBack)
{
    HMODULE hAir = ::LoadLibraryA(kEquipments[0].module);
    HMODULE hSan = ::LoadLibraryA(kEquipments[1].module);
    ASSERT_NE(hAir, nullptr);
    ASSERT_NE(hSan, nullptr);
    struct Libraries {
        HMODULE h[2];
        ~Libraries()
        {
            for (HMODULE hModule : h)
                ::FreeLibrary(hModule);
        }
    } libraries{{hSan, hAir}};
    HostGuard guard;
    ASSERT_TRUE(guard.Start());
    BFR_CFrameAccess& fa = CFramesHost::Get().Facade();
    BFR_CFrameManager* pAir = Publish(hAir, 5);
    BFR_CFrameManager* pSan = Publish(hSan, 6);
    ASSERT_NE(pAir, nullptr);
    ASSERT_NE(pSan, nullptr);
    ASSERT_NE(pAir, pSan);
    // the library whose system started last is the current equipment
    BGB_sCSys.m_pFrameManager = pAir;
    ASSERT_TRUE(fa.ChangeFrameSet(5));
    EXPECT_EQ(fa.GetActiveManager(), pAir);
    EXPECT_NE(pAir->FindToolBar(184), nullptr) << "the air-conditioning set has 25 bars";
    CString line;
    EXPECT_TRUE(fa.GetCommandLine(41004, &line));
    EXPECT_STREQ(line, "sekkei 501");
    BGB_sCSys.m_pFrameManager = pSan;
    ASSERT_TRUE(fa.ChangeFrameSet(6));
    EXPECT_EQ(fa.GetActiveManager(), pSan);
    EXPECT_EQ(pAir->GetCommandCount(), 0) << "the air-conditioning set went";
    EXPECT_NE(pSan->FindToolBar(169), nullptr);
    EXPECT_EQ(pSan->FindToolBar(184), nullptr) << "the sanitary set has 10 bars";
    EXPECT_TRUE(fa.GetCommandLine(41004, &line));
    EXPECT_STREQ(line, "sekkei 601");
    ASSERT_TRUE(fa.ChangeFrameSet(1));
    EXPECT_EQ(pSan->GetCommandCount(), 0);
    BGB_sCSys.m_pFrameManager = pAir;
    ASSERT_TRUE(fa.ChangeFrameSet(5));
    EXPECT_EQ(fa.GetActiveManager(), pAir);
    EXPECT_GT(pAir->GetCommandCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EquipmentFrames, ::testing::ValuesIn(kEquipments),
                         [](const ::testing::TestParamInfo<Equipment>& i) {
                             return std::string("Kind") + std::to_string(i.param.kind);
                         });
