// Frame sets in the frames test host: the base manager loaded from the
// built-in resource, the main program's set switched in and attached to
// the main frame (commands hidden, bars pruned and placed by the default
// layout, menu and accelerators installed, notifications posted), the
// user's ".FRM" file written at the release and read back with the bars
// where the user left them, the other slots kept, failed switches undone.
#include <gtest/gtest.h>
#include "frames_host.h"
#include "BFR_CBaseFrameManager.h"
#include "BFR_DockState.h"
#include "BFR_FrameFormat.h"
#include "VelkToolBar.h"
#include "NXBCOMMN/BOP_CManager.h"
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<BYTE> ReadAll(const CString& path)
{
    std::ifstream f(static_cast<LPCSTR>(path), std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(f), {});
}

void WriteAll(const CString& path, const std::vector<BYTE>& bytes)
{
    std::ofstream f(static_cast<LPCSTR>(path), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<BYTE> FrameFileOf(const BFR_Bytes (&slots)[BFR_FRM_SLOTS])
{
    tagBFL_StdHead head;
    bfileSetHead(&head, 7, 1);
    return bfrfmtBuildFrameFile(reinterpret_cast<const uint8_t*>(&head), slots);
}

CRect ScreenRect(const CWnd* p)
{
    CRect rc;
    p->GetWindowRect(&rc);
    return rc;
}

// A manager whose module has neither frame data nor menus.
class EmptyModuleManager : public BFR_CFrameManager {
public:
    EmptyModuleManager() { m_strModuleName = "kernel32.dll"; }
    BOOL CreateMenuManageData() override
    {
        ++m_nLoads;
        return BFR_CFrameManager::CreateMenuManageData();
    }
    int m_nLoads = 0;
};

// Records the commands sent to the main frame.
std::vector<WPARAM> g_commands;
HHOOK g_hHook = nullptr;
LRESULT CALLBACK CommandHook(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* p = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code >= 0 && p->message == WM_COMMAND && p->hwnd == CFramesHost::Get().Frame()->GetSafeHwnd())
        g_commands.push_back(p->wParam);
    return ::CallNextHookEx(g_hHook, code, wParam, lParam);
}

class FrameSets : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(CFramesHost::Get().Start()); }
    static void TearDownTestSuite() { CFramesHost::Get().Stop(); }
    void SetUp() override
    {
        ltraceEnable(TRUE);
        ltraceClear();
        lscriptClear();
        lscriptSetUnattended(TRUE);
        host.RemoveUserFiles();
        BGB_sCSys.m_szFrameFile[0] = 0;
        BGB_sCSys.m_pFrameManager = BGB_sCSys.m_pFrameManager3 = nullptr;
        BGB_sCSys.m_byScreenMode = 0;
        ASSERT_TRUE(host.Facade().Initialize());
    }
    void TearDown() override
    {
        host.Facade().ChangeFrameSet(0);
        host.Facade().Terminate();
        BGB_sCSys.m_pFrameManager = BGB_sCSys.m_pFrameManager3 = nullptr;
        BGB_sCSys.m_byScreenMode = 0;
        if (BOP_CManager* pMgr = BOP_CManager::Instance())
            pMgr->Reset();
        CFramesHost::Pump();
    }
    CVelkToolBar* Bar(DWORD id) { return host.Active()->FindToolBar(id); }
    CDockBar* DockBar(UINT id) { return DYNAMIC_DOWNCAST(CDockBar, host.Frame()->GetControlBar(id)); }
    CFramesHost& host = CFramesHost::Get();
};

} // namespace

TEST_F(FrameSets, InitializeLoadsTheBaseManagerFromTheBuiltInSet)
{
    BFR_CFrameAccess& fa = host.Facade();
    EXPECT_EQ(fa.GetKind(), 0);
    EXPECT_EQ(fa.GetActiveManager(), nullptr);
    ASSERT_NE(host.Base(), nullptr);
    EXPECT_EQ(host.Base()->GetKind(), 1);
    EXPECT_EQ(fa.GetMainMenu(), ::GetMenu(host.Frame()->m_hWnd));
    EXPECT_EQ(host.Base()->GetCommandCount(), 497) << "nothing hidden: the base is not the active set";
    EXPECT_TRUE(host.Base()->IsFrameSetComplete());
    EXPECT_EQ(host.Base()->m_toolBars.GetSize(), 29u) << "nor pruned";
    EXPECT_EQ(host.Base()->GetDataVersion().GetMajor(), 1u);
    // without an active set the facade keeps its neutral answers
    CString text;
    EXPECT_FALSE(fa.DoCmd(0x8501, &text));
    EXPECT_TRUE(fa.EnableItem(0x8501));
}

TEST_F(FrameSets, TheMainProgramsSetIsAttachedToTheMainFrame)
{
    BFR_CFrameAccess& fa = host.Facade();
    const HACCEL hOwnTable = host.Frame()->m_hAccelTable;
    ASSERT_TRUE(fa.ChangeFrameSet(1));
    EXPECT_EQ(fa.GetKind(), 1);
    BFR_CFrameManager* pActive = host.Active();
    ASSERT_NE(pActive, nullptr);
    EXPECT_NE(pActive, host.Base()) << "a second manager of the main program";
    EXPECT_TRUE(fa.IsSaveMarked());

    // hidden: the switch to its own kind, to 1 and 2, and the simplified menu
    for (DWORD id : {0x8101u, 0x8102u, 0x8426u})
        EXPECT_EQ(pActive->FindCommand(id), nullptr) << std::hex << id;
    EXPECT_NE(pActive->FindCommand(0x8105), nullptr);
    EXPECT_EQ(pActive->GetCommandCount(), 497 - 3);
    EXPECT_EQ(pActive->m_hiddenCommands.GetSize(), 3u);
    CString text;
    EXPECT_TRUE(fa.DoCmd(0x8501, &text));
    EXPECT_STREQ(text, "\x02line 101");

    // tool bars 10 to 15 are pruned; the tool box keeps its six pages
    std::vector<DWORD> ids;
    for (UINT i = 0; i < pActive->m_toolBars.GetSize(); ++i)
        ids.push_back((*pActive->m_toolBars.GetAt(i))->m_dwBarId);
    EXPECT_EQ(ids, (std::vector<DWORD>{1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17, 18, 19, 20, 21, 22, 23, 266, 267, 268, 269,
                                       270, 271}));
    ASSERT_EQ(pActive->m_toolBoxes.GetSize(), 1u);
    EXPECT_STREQ(Bar(266)->m_strName, "作図") << "pages take the names of their tool bars";

    // hidden bars without pairs get no window yet; 21 is hidden on the top
    for (DWORD id : {8u, 21u, 22u, 23u})
        EXPECT_EQ(Bar(id)->m_hWnd, nullptr) << id;
    CDockBar* top = DockBar(AFX_IDW_DOCKBAR_TOP);
    ASSERT_NE(top, nullptr);
    for (DWORD id : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 9u, 16u, 17u, 18u, 19u, 20u}) {
        ASSERT_NE(Bar(id)->m_hWnd, nullptr) << id;
        EXPECT_EQ(Bar(id)->m_pDockBar, top) << id;
        EXPECT_TRUE(Bar(id)->IsVisible()) << id;
    }
    // three rows as the default layout says, in its order
    const LONG row1 = ScreenRect(Bar(1)).top, row2 = ScreenRect(Bar(18)).top, row3 = ScreenRect(Bar(16)).top;
    EXPECT_LT(row1, row2);
    EXPECT_LT(row2, row3);
    for (DWORD id : {2u, 9u, 17u, 5u, 3u, 6u, 19u})
        EXPECT_EQ(ScreenRect(Bar(id)).top, row1) << id;
    for (DWORD id : {7u, 4u, 20u})
        EXPECT_EQ(ScreenRect(Bar(id)).top, row2) << id;
    EXPECT_LT(ScreenRect(Bar(1)).left, ScreenRect(Bar(2)).left);
    EXPECT_LT(ScreenRect(Bar(2)).left, ScreenRect(Bar(9)).left);
    // the tool box's first page floats at its stored point, the others wait hidden
    CVelkToolBar* page = Bar(266);
    ASSERT_NE(page->m_hWnd, nullptr);
    EXPECT_TRUE(page->IsFloating());
    CRect rcDock;
    page->m_pDockBar->GetWindowRect(&rcDock);
    EXPECT_EQ(rcDock.TopLeft(), CPoint(741, 176)) << "unscaled on this screen";
    for (DWORD id : {267u, 268u, 269u, 270u, 271u}) {
        ASSERT_NE(Bar(id)->m_hWnd, nullptr);
        EXPECT_FALSE(Bar(id)->IsVisible());
        EXPECT_EQ(Bar(id)->m_pDockBar, nullptr);
    }
    EXPECT_EQ(pActive->m_toolBoxes.GetAt(0)[0]->m_nCurPage, 0);
    // tool bar 21 holds 0x8749 three times: three buttons
    EXPECT_EQ(Bar(21)->GetItemCount(), 3);

    // the main menu, with its key texts, and the accelerator tables
    POSITION pos = AfxGetApp()->GetFirstDocTemplatePosition();
    CMultiDocTemplate* pTemplate = DYNAMIC_DOWNCAST(CMultiDocTemplate, AfxGetApp()->GetNextDocTemplate(pos));
    ASSERT_NE(pTemplate, nullptr);
    HMENU hMenu = ::GetMenu(host.Frame()->m_hWnd);
    EXPECT_EQ(hMenu, pTemplate->m_hMenuShared);
    EXPECT_EQ(::GetMenuItemCount(hMenu), 9);
    char sz[128] = "";
    ::GetMenuStringA(hMenu, 0x8201, sz, sizeof sz, MF_BYCOMMAND);
    EXPECT_STREQ(sz, "新規作成(&N)...\tCtrl+N");
    ::GetMenuStringA(hMenu, 0x8619, sz, sizeof sz, MF_BYCOMMAND);
    EXPECT_STREQ(sz, "選択\tDELETE");
    ::GetMenuStringA(hMenu, 0x8A01, sz, sizeof sz, MF_BYCOMMAND);
    EXPECT_STREQ(sz, "ﾄﾋﾟｯｸの検索...\tF1");
    EXPECT_EQ(host.Frame()->m_hAccelTable, pActive->m_hAccel[BFR_CFrameManager::ACCEL_MAIN]);
    EXPECT_EQ(pTemplate->m_hAccelInPlace, pActive->m_hAccel[BFR_CFrameManager::ACCEL_CONTAINER]);
    EXPECT_EQ(pTemplate->m_hAccelInPlaceServer, pActive->m_hAccel[BFR_CFrameManager::ACCEL_SERVER]);

    // notifications: the raster bar's pair and the frame's status text
    EXPECT_EQ(pActive->GetNotifyTargetCount(46), 1);
    CFramesHost::Pump();
    bgbMsgNotify(84, 0, 0);
    MSG msg;
    EXPECT_TRUE(::PeekMessageA(&msg, Bar(20)->m_hWnd, 0x46E, 0x46E, PM_REMOVE)) << "posted to the raster bar";
    EXPECT_EQ(msg.wParam, 84u);
    EXPECT_EQ(msg.lParam, 20) << "its item id is the bar id";

    // released: bars, menus and tables go, the frame's own table is back
    ASSERT_TRUE(fa.ChangeFrameSet(0));
    EXPECT_EQ(fa.GetKind(), 0);
    EXPECT_EQ(fa.GetActiveManager(), nullptr);
    EXPECT_EQ(DockBar(AFX_IDW_DOCKBAR_TOP), nullptr);
    EXPECT_EQ(host.Frame()->m_hAccelTable, hOwnTable);
    EXPECT_EQ(pTemplate->m_hAccelInPlace, nullptr);
}

TEST_F(FrameSets, TheUsersFrameFileKeepsTheBarsWhereTheUserLeftThem)
{
    BFR_CFrameAccess& fa = host.Facade();
    ASSERT_TRUE(fa.ChangeFrameSet(1));
    // the user floats tool bar 1 and hides tool bar 2
    host.Frame()->FloatControlBar(Bar(1), CPoint(400, 300));
    host.Frame()->ShowControlBar(Bar(2), FALSE, FALSE);
    CPoint corner(0, 0);
    Bar(1)->m_pDockBar->ClientToScreen(&corner);
    ASSERT_TRUE(fa.ChangeFrameSet(0));

    const CString path = host.FrameFile();
    EXPECT_STREQ(path, BGB_sCSys.m_szFrameFile);
    EXPECT_STREQ(path.Right(4), ".FRM");
    std::vector<BYTE> file = ReadAll(path);
    ASSERT_GT(file.size(), 192u);
    tagBFL_StdHead head;
    std::memcpy(&head, file.data(), sizeof head);
    EXPECT_TRUE(bfileCheckHead(&head, 7));
    BFR_FmtSlot slots[BFR_FRM_SLOTS];
    bfrfmtReadSlots(file.data(), file.size(), slots);
    EXPECT_EQ(slots[0].dwOffset, 0u);
    EXPECT_EQ(192 + slots[0].dwSize, file.size()) << "only the main program's slot";
    for (int s = 1; s < BFR_FRM_SLOTS; ++s)
        EXPECT_EQ(slots[s].dwSize, 0u) << s;
    EXPECT_EQ(bfrfmtGet16(file.data() + 192), 1) << "a blob of kind 1";

    // read back: from the file, with the bars as they were left
    ASSERT_TRUE(fa.ChangeFrameSet(1));
    EXPECT_TRUE(Bar(1)->IsFloating());
    CPoint again(0, 0);
    Bar(1)->m_pDockBar->ClientToScreen(&again);
    EXPECT_EQ(again, corner);
    EXPECT_TRUE(Bar(2)->m_hWnd == nullptr || !Bar(2)->IsVisible()) << "hidden";
    EXPECT_EQ(Bar(9)->m_pDockBar, DockBar(AFX_IDW_DOCKBAR_TOP));
    EXPECT_EQ(host.Active()->GetCommandCount(), 494);
    ASSERT_NE(host.Active()->m_hContextMenus, nullptr) << "the context menus come from the file's chunk 1";
    EXPECT_EQ(::GetMenuItemCount(host.Active()->m_hContextMenus), 10);
    // the bars that never had a window kept their places through both captures
    CControlBarInfo* pInfo = host.Active()->FindBarInfo(22);
    ASSERT_NE(pInfo, nullptr);
    CControlBarInfo* pFrameInfo = host.Active()->FindContainerInfo(22);
    ASSERT_NE(pFrameInfo, nullptr);
    EXPECT_TRUE(pFrameInfo->m_bFloating);
    EXPECT_EQ(pFrameInfo->m_pointPos, CPoint(66, 68));

    // the blob written again is the same set
    void* pBlob = nullptr;
    DWORD n = host.Active()->BuildFrameData(&pBlob);
    ASSERT_GT(n, 52u);
    BFR_CBaseFrameManager copy;
    copy.SetKind(1);
    EXPECT_TRUE(copy.ParseFrameData(static_cast<BYTE*>(pBlob), n));
    EXPECT_EQ(copy.GetCommandCount(), host.Active()->GetCommandCount());
    EXPECT_EQ(copy.m_toolBars.GetSize(), host.Active()->m_toolBars.GetSize());
    std::free(pBlob);
}

TEST_F(FrameSets, RewritingKeepsTheOtherSlotsAndReplacesOnlyWholeFiles)
{
    BFR_CFrameAccess& fa = host.Facade();
    const CString path = BFR_CFrameAccess::GetFrameFileName();
    lstrcpynA(BGB_sCSys.m_szFrameFile, path, MAX_PATH);
    // slot 0 holds a blob of another kind: not used, the resource is read
    BFR_Bytes slots[BFR_FRM_SLOTS];
    BFR_Bytes none[BFR_CHUNKS];
    slots[0] = bfrfmtEncodeBlob(5, none);
    slots[4] = BFR_Bytes(300, 0x44);
    slots[7] = {7, 7, 7};
    WriteAll(path, FrameFileOf(slots));
    ASSERT_TRUE(fa.ChangeFrameSet(1));
    EXPECT_EQ(host.Active()->GetCommandCount(), 494) << "from the built-in set";
    ASSERT_TRUE(fa.ChangeFrameSet(0));
    std::vector<BYTE> file = ReadAll(path);
    BFR_FmtSlot read[BFR_FRM_SLOTS];
    bfrfmtReadSlots(file.data(), file.size(), read);
    const BYTE* data = file.data() + 192;
    const size_t nData = file.size() - 192;
    EXPECT_EQ(bfrfmtGet16(data), 1) << "slot 0 is the fresh blob";
    EXPECT_EQ(read[4].dwOffset, read[0].dwSize) << "slot 4 right after slot 0";
    EXPECT_EQ(bfrfmtSlotBytes(read, 4, data, nData), slots[4]);
    EXPECT_EQ(bfrfmtSlotBytes(read, 7, data, nData), slots[7]);
    EXPECT_EQ(read[7].dwOffset, read[4].dwOffset + 300);
    EXPECT_EQ(read[15].dwSize, 0u);

    // a write that cannot finish leaves the file as it was
    CString temp;
    temp.Format("%s.~%lu.tmp", static_cast<LPCSTR>(path), ::GetCurrentProcessId());
    ASSERT_TRUE(::CreateDirectoryA(temp, nullptr));
    ASSERT_TRUE(fa.ChangeFrameSet(1));
    EXPECT_FALSE(fa.WriteFrameFile(0));
    ASSERT_TRUE(fa.ChangeFrameSet(0));
    EXPECT_EQ(ReadAll(path), file) << "every user's slot survives";
    ::RemoveDirectoryA(temp);

    // a file shorter than its header has no slots: only the fresh ones go in
    WriteAll(path, std::vector<BYTE>(100, 0x11));
    ASSERT_TRUE(fa.ChangeFrameSet(1));
    ASSERT_TRUE(fa.ChangeFrameSet(0));
    file = ReadAll(path);
    bfrfmtReadSlots(file.data(), file.size(), read);
    EXPECT_EQ(192 + read[0].dwSize, file.size());
    for (int s = 1; s < BFR_FRM_SLOTS; ++s)
        EXPECT_EQ(read[s].dwSize, 0u);

    // slots whose sizes run past the file count as empty
    for (int s = 1; s < BFR_FRM_SLOTS; ++s)
        bfrfmtSet32(file, 68 + 8 * s, 0xFFFFFFF0u);
    WriteAll(path, file);
    ASSERT_TRUE(fa.ChangeFrameSet(1));
    ASSERT_TRUE(fa.ChangeFrameSet(0));
    file = ReadAll(path);
    bfrfmtReadSlots(file.data(), file.size(), read);
    for (int s = 1; s < BFR_FRM_SLOTS; ++s)
        EXPECT_EQ(read[s].dwSize, 0u) << s;
}

TEST_F(FrameSets, DuringAConversionJobTheFileIsNotTouched)
{
    BOP_CManager* pMgr = BOP_CManager::Instance();
    ASSERT_NE(pMgr, nullptr);
    pMgr->SetState(0x10000);
    pMgr->SetJobMode(true);
    ASSERT_TRUE(host.Facade().ChangeFrameSet(1));
    ASSERT_TRUE(host.Facade().ChangeFrameSet(0));
    EXPECT_EQ(::GetFileAttributesA(host.FrameFile()), INVALID_FILE_ATTRIBUTES) << "not even made";
}

TEST_F(FrameSets, AFailedSwitchIsUndoneWholly)
{
    BFR_CFrameAccess& fa = host.Facade();
    EmptyModuleManager equipment;
    BGB_sCSys.m_pFrameManager = &equipment;
    EXPECT_FALSE(fa.ChangeFrameSet(5)) << "no frame data and no main menu";
    EXPECT_EQ(fa.GetKind(), 0);
    EXPECT_EQ(fa.GetActiveManager(), nullptr);
    EXPECT_EQ(fa.GetThirdManager(), nullptr);
    EXPECT_FALSE(fa.IsSaveMarked());
    EXPECT_EQ(DockBar(AFX_IDW_DOCKBAR_TOP), nullptr);
    EXPECT_EQ(equipment.GetKind(), 5);
    EXPECT_EQ(equipment.GetCommandCount(), 0) << "released";

    // a third manager that cannot be loaded ends the switch before the active one loads
    EmptyModuleManager third;
    BFR_CBaseFrameManager main;
    BGB_sCSys.m_pFrameManager = &main;
    BGB_sCSys.m_pFrameManager3 = &third;
    EXPECT_FALSE(fa.ChangeFrameSet(5));
    EXPECT_EQ(third.GetKind(), 16);
    EXPECT_GE(third.m_nLoads, 1);
    EXPECT_EQ(main.GetCommandCount(), 0) << "never loaded";
    EXPECT_EQ(fa.GetKind(), 0);
    BGB_sCSys.m_pFrameManager = BGB_sCSys.m_pFrameManager3 = nullptr;
    // and the next switch works
    EXPECT_TRUE(fa.ChangeFrameSet(1));
}

TEST_F(FrameSets, AScreenModeComesBackOverTheNewBars)
{
    g_commands.clear();
    g_hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, CommandHook, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(g_hHook, nullptr);
    BGB_sCSys.m_byScreenMode = 1;
    ASSERT_TRUE(host.Facade().ChangeFrameSet(1));
    EXPECT_EQ(g_commands, (std::vector<WPARAM>{33795})) << "full screen entered again";
    EXPECT_GE(ltraceFind("bgbMsgNotify(0x5C,0,0)"), 0);
    g_commands.clear();
    BGB_sCSys.m_byScreenMode = 2;
    ASSERT_TRUE(host.Facade().ChangeFrameSet(0));
    EXPECT_EQ(g_commands, (std::vector<WPARAM>{33828})) << "the menu-hidden mode left before the release";
    EXPECT_EQ(BGB_sCSys.m_byScreenMode, 2) << "and kept for the next set";
    ::UnhookWindowsHookEx(g_hHook);
    g_hHook = nullptr;
}

TEST_F(FrameSets, BarsArePutAtTheirStoredPlaceOrTheDefaultOne)
{
    ASSERT_TRUE(host.Facade().ChangeFrameSet(1));
    BFR_CFrameManager* pActive = host.Active();
    // a bar stored off the screen docks at the default place
    CControlBarInfo* pInfo = pActive->FindBarInfo(1);
    ASSERT_NE(pInfo, nullptr);
    pInfo->m_pointPos = CPoint(-5000, -5000);
    EXPECT_FALSE(pActive->PlaceToolBar(Bar(1)));
    EXPECT_EQ(Bar(1)->m_pDockBar, DockBar(AFX_IDW_DOCKBAR_TOP));
    // a stored floating point: the bar floats with its dock bar's corner there
    CControlBarInfo* pFrameInfo = pActive->FindContainerInfo(266);
    ASSERT_NE(pFrameInfo, nullptr);
    pFrameInfo->m_pointPos = CPoint(300, 200);
    EXPECT_TRUE(pActive->PlaceToolBar(Bar(266)));
    CRect rc;
    Bar(266)->m_pDockBar->GetWindowRect(&rc);
    EXPECT_EQ(rc.TopLeft(), CPoint(300, 200));
    // a bar first shown later is made then, at its stored place
    EXPECT_EQ(Bar(22)->m_hWnd, nullptr);
    pActive->ShowToolBar(Bar(22), TRUE, FALSE);
    ASSERT_NE(Bar(22)->m_hWnd, nullptr);
    EXPECT_TRUE(Bar(22)->IsFloating());
    Bar(22)->m_pDockBar->GetWindowRect(&rc);
    EXPECT_EQ(rc.TopLeft(), CPoint(66, 68));
}
