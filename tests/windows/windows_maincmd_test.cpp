// The main frame's commands and system messages in this process: full
// screen in and out with its placement, caption, status bar, system menu
// and toolbars; the dock bars' context menu; closing with the pause of the
// interpreter; session end, activation, cursor, colour and display
// messages; help; and the destruction of the frame whatever the release of
// the frame sets does.
#include "../view/view_env.h"
#include "VelkChildFrm.h"
#include "VelkToolBar.h"
#include "BFR_CFrameAccess.h"
#include "BFR_CFrameManager.h"
#include "afx/afxtest.h"
#include "NXBDRIVE/BDM_DimAttr.h"
#include "NXBDRIVE/bwnd.h"
#include "NXBDRIVE/BWD_CCtrl.h"
#include "NXBLIBRY/CMenuXP.h"
#include "NXBMCTRL/bmain.h"

using namespace convtest;

namespace {

CVelkApp g_app;

class MainCmd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = MakeFolder();
        s_pMain = SetUpProgram(g_app, s_dir);
        ASSERT_NE(s_pMain, nullptr);
        s_pMain->ShowWindow(SW_SHOW);
    }
    static void TearDownTestSuite()
    {
        CloseAllDocuments(g_app);
        TearDownProgram(g_app, s_pMain);
    }
    void SetUp() override
    {
        ResetForTest();
        CVelkMainFrame::s_nHelpCloseWait = 0;
        ::ShowWindow(Main(), SW_SHOWNORMAL);
        ::SetWindowPos(Main(), nullptr, 50, 40, 900, 600, SWP_NOZORDER);
        s_pMain->RecalcLayout();
    }
    void TearDown() override
    {
        if (BGB_sCSys.m_byScreenMode != 0) Command(33795);
        BFR_CFrameAccess::Get().ChangeFrameSet(0);
        bmainRestart();
        EXPECT_EQ(EndTest(g_app), "");
    }
    static HWND Main() { return s_pMain->GetSafeHwnd(); }
    static LRESULT Command(UINT id) { return ::SendMessageA(Main(), WM_COMMAND, id, 0); }
    static RECT WindowRect(HWND h)
    {
        RECT r;
        ::GetWindowRect(h, &r);
        return r;
    }
    static bool Same(const RECT& a, const RECT& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    static RECT FullScreenRect()
    {
        MONITORINFO mi = {sizeof mi};
        ::GetMonitorInfoA(::MonitorFromWindow(Main(), MONITOR_DEFAULTTONEAREST), &mi);
        const RECT m = mi.rcMonitor;
        const int fx = ::GetSystemMetrics(SM_CXFRAME), fy = ::GetSystemMetrics(SM_CYFRAME),
                  menu = ::GetSystemMetrics(SM_CYMENU);
        return {m.left - fx, m.top - menu - fy, m.right + fx, m.bottom + fy};
    }
    static bool StatusVisible() { return ::IsWindowVisible(s_pMain->m_wndStatusBar.GetSafeHwnd()) != FALSE; }
    CVelkDoc* OpenDrawing()
    {
        std::string path = s_dir + "main.vlk";
        if (!viewtest::WriteDrawing(path, {})) return nullptr;
        lscriptPush("bmsgDispMsgBox", IDNO);
        return DYNAMIC_DOWNCAST(CVelkDoc, g_app.OpenDocumentFile(path.c_str()));
    }

    static std::string s_dir;
    static CVelkMainFrame* s_pMain;
};
std::string MainCmd::s_dir;
CVelkMainFrame* MainCmd::s_pMain = nullptr;

// A frame manager holding toolbars of the frame; the test puts it in
// place (SetManagers) and takes it away again before it goes.
class BarsManager : public BFR_CFrameManager {
public:
    CVelkToolBar* Add(CWnd* pFrame, const char* title, UINT id)
    {
        // a real bar, docked at the top as the frame set puts it
        auto* pMain = static_cast<CFrameWnd*>(pFrame);
        if (!pMain->GetControlBar(AFX_IDW_DOCKBAR_TOP)) pMain->EnableDocking(CBRS_ALIGN_ANY);
        auto* p = new CVelkToolBar(id, title);
        p->CreateBar(pMain);
        pMain->DockControlBar(p, AFX_IDW_DOCKBAR_TOP);
        // a bar's window is made hidden; the frame set shows it
        pMain->ShowControlBar(p, TRUE, FALSE);
        pMain->RecalcLayout();
        if (!m_toolBars.IsCreated()) m_toolBars.Create(4, 4);
        InsertToolBar(m_toolBars, p);
        return p;
    }
    ~BarsManager() override
    {
        for (UINT i = 0; i < m_toolBars.GetSize(); ++i) {
            CVelkToolBar* p = *m_toolBars.GetAt(i);
            if (p->GetSafeHwnd()) p->DestroyWindow();
            delete p;
        }
        m_toolBars.RemoveAll();
    }
};

} // namespace

TEST_F(MainCmd, FullScreenTwiceReturnsAsBefore)
{
    const RECT before = WindowRect(Main());
    ASSERT_TRUE(StatusVisible());
    Command(33795);
    EXPECT_EQ(BGB_sCSys.m_byScreenMode, 1);
    EXPECT_FALSE(::GetWindowLongA(Main(), GWL_STYLE) & WS_CAPTION & ~WS_BORDER) << "no caption";
    EXPECT_FALSE(StatusVisible());
    EXPECT_TRUE(Same(WindowRect(Main()), FullScreenRect())) << "the monitor with the frame and menu bar outside";
    // the system menu cannot maximise, size, move or restore it
    HMENU hSys = ::GetSystemMenu(Main(), FALSE);
    ::SendMessageA(Main(), WM_INITMENUPOPUP, (WPARAM)hSys, MAKELPARAM(0, TRUE));
    for (UINT sc : {SC_MAXIMIZE, SC_SIZE, SC_MOVE, SC_RESTORE})
        EXPECT_TRUE(::GetMenuState(hSys, sc, MF_BYCOMMAND) & MF_GRAYED) << std::hex << sc;
    // a maximise or restore that comes all the same keeps the full-screen place
    ::SendMessageA(Main(), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(Same(WindowRect(Main()), FullScreenRect()));
    // room for it: the maximum heights raised by two captions
    MINMAXINFO mmi = {};
    mmi.ptMaxSize.y = 700;
    mmi.ptMaxTrackSize.y = 800;
    ::SendMessageA(Main(), WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
    const LONG inFull = mmi.ptMaxTrackSize.y;
    Command(33795);
    EXPECT_EQ(BGB_sCSys.m_byScreenMode, 0);
    EXPECT_TRUE(Same(WindowRect(Main()), before));
    EXPECT_TRUE(::GetWindowLongA(Main(), GWL_STYLE) & WS_CAPTION);
    EXPECT_TRUE(StatusVisible());
    MINMAXINFO mmi2 = {};
    mmi2.ptMaxSize.y = 700;
    mmi2.ptMaxTrackSize.y = 800;
    ::SendMessageA(Main(), WM_GETMINMAXINFO, 0, (LPARAM)&mmi2);
    EXPECT_EQ(inFull - mmi2.ptMaxTrackSize.y, 2 * ::GetSystemMetrics(SM_CYCAPTION));
    auto notes = ltraceEntries("bgbMsgNotify(0x5C,");
    EXPECT_EQ(notes.size(), 2u) << "each change of the screen mode is told";
}

TEST_F(MainCmd, FullScreenShowsOnlyItsToolbarsAndLeavesByEitherCommand)
{
    BarsManager m;
    CVelkToolBar* pFull = m.Add(s_pMain, "ﾌﾙｽｸﾘｰﾝ表示", 5);
    CVelkToolBar* pInput = m.Add(s_pMain, "ｺﾏﾝﾄﾞ入力", 6);
    CVelkToolBar* pDraw = m.Add(s_pMain, "作図", 7);
    CVelkToolBar* pOff = m.Add(s_pMain, "無効", 8);
    pFull->ShowWindow(SW_HIDE);
    pOff->EnableWindow(FALSE);
    BFR_CFrameAccess::Get().SetManagers(1, &m, nullptr, nullptr);
    Command(33795);
    EXPECT_TRUE(pFull->IsWindowVisible()) << "the full-screen toolbar is shown";
    EXPECT_TRUE(pInput->IsWindowVisible());
    EXPECT_FALSE(pDraw->IsWindowVisible());
    EXPECT_TRUE(pOff->IsWindowVisible()) << "a disabled bar is left alone";
    Command(33795);
    EXPECT_TRUE(pDraw->IsWindowVisible()) << "shown again as it was";
    EXPECT_FALSE(pFull->IsWindowVisible()) << "hidden as it was";
    // 33828 in full screen leaves it without touching the toolbars
    Command(33795);
    Command(33828);
    EXPECT_EQ(BGB_sCSys.m_byScreenMode, 0);
    EXPECT_FALSE(pDraw->IsWindowVisible());
    EXPECT_TRUE(::GetWindowLongA(Main(), GWL_STYLE) & WS_CAPTION);
    pDraw->ShowWindow(SW_SHOW);
    // 33828 alone: the menu-bar mode, toolbars as they are
    Command(33828);
    EXPECT_EQ(BGB_sCSys.m_byScreenMode, 2);
    EXPECT_TRUE(pDraw->IsWindowVisible());
    Command(33828);
    EXPECT_EQ(BGB_sCSys.m_byScreenMode, 0);
    BFR_CFrameAccess::Get().SetManagers(0, nullptr, nullptr, nullptr);
}

TEST_F(MainCmd, TheFullScreenToolbarFloatsOnTheMonitorAndReturnsToItsPlace)
{
    BarsManager m;
    CVelkToolBar* pFull = m.Add(s_pMain, "ﾌﾙｽｸﾘｰﾝ表示", 5);
    BFR_CFrameAccess::Get().SetManagers(1, &m, nullptr, nullptr);
    ASSERT_FALSE(pFull->IsFloating());
    RECT rcDocked;
    pFull->GetWindowRect(&rcDocked);
    MONITORINFO mi = {sizeof mi};
    ::GetMonitorInfoA(::MonitorFromWindow(Main(), MONITOR_DEFAULTTONEAREST), &mi);
    auto floatCorner = [&] {
        RECT rc = {};
        pFull->GetParentFrame()->GetWindowRect(&rc);
        return CPoint(rc.left, rc.top);
    };
    // docked: floated at the monitor's left, two menu heights below its top
    Command(33795);
    ASSERT_TRUE(pFull->IsFloating());
    EXPECT_TRUE(pFull->IsWindowVisible());
    EXPECT_EQ(floatCorner(), CPoint(mi.rcMonitor.left, mi.rcMonitor.top + 2 * ::GetSystemMetrics(SM_CYMENU)));
    // leaving docks it again at its dock bar
    Command(33795);
    ASSERT_FALSE(pFull->IsFloating());
    EXPECT_EQ(pFull->m_pDockBar->GetDlgCtrlID(), AFX_IDW_DOCKBAR_TOP);
    EXPECT_TRUE(pFull->IsWindowVisible());
    // floating at a good place: it stays there, and returns there
    s_pMain->FloatControlBar(pFull, CPoint(mi.rcMonitor.left + 200, mi.rcMonitor.top + 150));
    const CPoint good = floatCorner();
    Command(33795);
    EXPECT_EQ(floatCorner(), good);
    Command(33795);
    EXPECT_TRUE(pFull->IsFloating());
    EXPECT_EQ(floatCorner(), good);
    // floating beyond the monitor's bottom-right less 5 pixels: floated again
    s_pMain->FloatControlBar(pFull, CPoint(mi.rcMonitor.right - 4, mi.rcMonitor.top + 150));
    Command(33795);
    EXPECT_EQ(floatCorner(), CPoint(mi.rcMonitor.left, mi.rcMonitor.top + 2 * ::GetSystemMetrics(SM_CYMENU)));
    Command(33795);
    // 33828 neither floats nor docks it
    s_pMain->DockControlBar(pFull, AFX_IDW_DOCKBAR_TOP);
    Command(33828);
    EXPECT_FALSE(pFull->IsFloating());
    Command(33828);
    EXPECT_FALSE(pFull->IsFloating());
    BFR_CFrameAccess::Get().SetManagers(0, nullptr, nullptr, nullptr);
}

TEST_F(MainCmd, FullScreenMaximisesTheActiveDrawingAndRestoresIt)
{
    CVelkDoc* pDoc = OpenDrawing();
    ASSERT_NE(pDoc, nullptr);
    POSITION pos = pDoc->GetFirstViewPosition();
    CMDIChildWnd* pChild = DYNAMIC_DOWNCAST(CMDIChildWnd, pDoc->GetNextView(pos)->GetParentFrame());
    ASSERT_NE(pChild, nullptr);
    pChild->MDIRestore();
    ASSERT_FALSE(::IsZoomed(pChild->GetSafeHwnd()));
    Command(33795);
    EXPECT_TRUE(::IsZoomed(pChild->GetSafeHwnd()));
    Command(33795);
    EXPECT_FALSE(::IsZoomed(pChild->GetSafeHwnd())) << "it was not maximised before";
}

TEST_F(MainCmd, DockBarContextMenuOffersTheToolbarsAndTheCustomisation)
{
    RECT rc;
    ::GetWindowRect(s_pMain->m_hWndMDIClient, &rc);
    const LPARAM at = MAKELPARAM(rc.left + 10, rc.top + 10);
    // converter mode: only the customisation item
    lscriptPush("CMenu::TrackPopupMenu", 0);
    ::SendMessageA(Main(), WM_CONTEXTMENU, (WPARAM)Main(), at);
    auto e = ltraceEntries("CMenu::TrackPopupMenu(");
    ASSERT_EQ(e.size(), 1u);
    EXPECT_NE(e[0].find("|1::ﾂｰﾙﾊﾞｰｶｽﾀﾏｲｽﾞ...)"), std::string::npos) << e[0];
    // with toolbars: each with its check, a separator, and a choice shows or hides at once
    BarsManager m;
    CVelkToolBar* pA = m.Add(s_pMain, "作図", 7);
    CVelkToolBar* pB = m.Add(s_pMain, "表示", 8);
    pB->ShowWindow(SW_HIDE);
    BFR_CFrameAccess::Get().SetManagers(1, &m, nullptr, nullptr);
    ltraceClear();
    lscriptPush("CMenu::TrackPopupMenu", 2);
    ::SendMessageA(Main(), WM_CONTEXTMENU, (WPARAM)Main(), at);
    e = ltraceEntries("CMenu::TrackPopupMenu(");
    ASSERT_EQ(e.size(), 1u);
    EXPECT_NE(e[0].find("|1:c:作図;2::表示;0:s:;3::ﾂｰﾙﾊﾞｰｶｽﾀﾏｲｽﾞ...)"), std::string::npos) << e[0];
    EXPECT_TRUE(pB->IsWindowVisible());
    EXPECT_TRUE(pA->IsWindowVisible());
    // a tool box: listed by the bar of the page it shows, under the tool box's title
    auto* pBox = new CVelkToolBox;
    pBox->m_dwId = 3;
    pBox->m_strName = "ﾂｰﾙﾎﾞｯｸｽ";
    pBox->AddPageBar(1, -1);
    pBox->AddPageBar(2, -1);
    pBox->m_nCurPage = 1;
    m.m_toolBoxes.Create(4, 4);
    m.m_toolBoxes.Add(&pBox);
    const std::vector<CVelkToolBar*> listed = BFR_CFrameAccess::Get().GetToolBarList();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[2], pBox->GetPageBar(1));
    ltraceClear();
    lscriptPush("CMenu::TrackPopupMenu", 0);
    ::SendMessageA(Main(), WM_CONTEXTMENU, (WPARAM)Main(), at);
    e = ltraceEntries("CMenu::TrackPopupMenu(");
    ASSERT_EQ(e.size(), 1u);
    EXPECT_NE(e[0].find(";3::ﾂｰﾙﾎﾞｯｸｽ;0:s:;4::ﾂｰﾙﾊﾞｰｶｽﾀﾏｲｽﾞ...)"), std::string::npos) << e[0];
    BFR_CFrameAccess::Get().SetManagers(0, nullptr, nullptr, nullptr);
    // inside a drawing's frame: no menu of the frame's own
    CVelkDoc* pDoc = OpenDrawing();
    ASSERT_NE(pDoc, nullptr);
    POSITION pos = pDoc->GetFirstViewPosition();
    CWnd* pChild = pDoc->GetNextView(pos)->GetParentFrame();
    RECT rcChild;
    ::GetWindowRect(pChild->GetSafeHwnd(), &rcChild);
    ltraceClear();
    ::SendMessageA(Main(), WM_CONTEXTMENU, (WPARAM)Main(), MAKELPARAM(rcChild.left + 30, rcChild.top + 30));
    EXPECT_TRUE(ltraceEntries("CMenu::TrackPopupMenu(").empty());
}

TEST_F(MainCmd, CloseAfterTheDoublePauseRestartsTheInterpreter)
{
    CVelkMainFrame::s_bPausePending = TRUE;
    ::SendMessageA(Main(), WM_VQ_PAUSE, 0, 0);
    ASSERT_TRUE(bmainIsPaused());
    EXPECT_EQ(ltraceEntries("bmainPause").size(), 2u);
    // a changed drawing whose save question is cancelled: everything as before
    CVelkDoc* pDoc = OpenDrawing();
    ASSERT_NE(pDoc, nullptr);
    pDoc->GetZum()->MarkChanged();
    ltraceClear();
    lscriptPush("bmsgDispMsgBox", IDCANCEL);
    ::SendMessageA(Main(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(::IsWindow(Main()));
    EXPECT_EQ(OpenDocumentCount(g_app), 1);
    EXPECT_EQ(BGB_sCSys.m_byClosing, 0);
    EXPECT_TRUE(bmainIsPaused()) << "paused again as before the close";
    EXPECT_EQ(ltraceEntries("bgbMsgNotify(0x36,").size(), 2u);
    EXPECT_GE(ltraceFind("bmainRestart"), 0);
    EXPECT_GE(ltraceFind("bwndKillFocus"), 0);
    pDoc->GetZum()->SetChanged(FALSE);
    pDoc->GetZum()->UndoReset(0);
    CloseAllDocuments(g_app);
    // a frame that closes: one restart ends the double pause
    CVelkMainFrame* pOther = new CVelkMainFrame;
    ASSERT_TRUE(pOther->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    HWND hOther = pOther->GetSafeHwnd();
    CVelkMainFrame::s_bPausePending = TRUE;
    ::SendMessageA(hOther, WM_VQ_PAUSE, 0, 0);
    ASSERT_TRUE(bmainIsPaused());
    ::SendMessageA(hOther, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(hOther));
    EXPECT_FALSE(bmainIsPaused());
    EXPECT_EQ(BGB_sCSys.m_byClosing, 0);
}

TEST_F(MainCmd, DestroyWindowDestroysWhateverTheReleaseRaises)
{
    struct Raise {
        static void Mfc() { AfxThrowResourceException(); }
        static void Seh() { ::RaiseException(0xE0000023, 0, 0, nullptr); }
    };
    void (*const saved)() = CVelkMainFrame::s_pfnReleaseFrameSets;
    for (void (*pfn)() : {&Raise::Mfc, &Raise::Seh}) {
        CVelkMainFrame* p = new CVelkMainFrame;
        ASSERT_TRUE(p->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        HWND h = p->GetSafeHwnd();
        CVelkMainFrame::s_pfnReleaseFrameSets = pfn;
        EXPECT_TRUE(p->DestroyWindow()) << "the destruction's own answer";
        EXPECT_FALSE(::IsWindow(h));
    }
    CVelkMainFrame::s_pfnReleaseFrameSets = saved;
}

TEST_F(MainCmd, SessionEndClosesTheDocumentsWithoutQuestions)
{
    // two imported (changed) drawings: MFC asks once for each, then all close without another question
    ASSERT_NE(OpenDrawing(), nullptr);
    std::string path2 = s_dir + "main2.vlk";
    ASSERT_TRUE(viewtest::WriteDrawing(path2, {}));
    lscriptPush("bmsgDispMsgBox", IDNO);
    ASSERT_NE(g_app.OpenDocumentFile(path2.c_str()), nullptr);
    ltraceClear();
    lscriptPush("bmsgDispMsgBox", IDNO);
    lscriptPush("bmsgDispMsgBox", IDNO);
    EXPECT_TRUE(::SendMessageA(Main(), WM_QUERYENDSESSION, 0, 0));
    EXPECT_EQ(OpenDocumentCount(g_app), 0);
    EXPECT_TRUE(g_app.m_bEndSession);
    EXPECT_EQ(ltraceEntries("bmsgDispMsgBox(").size(), 2u);
    g_app.m_bEndSession = FALSE;
    // a refused end: the flag says so and the documents stay
    CVelkDoc* pDoc = OpenDrawing();
    ASSERT_NE(pDoc, nullptr);
    lscriptPush("bmsgDispMsgBox", IDCANCEL);
    EXPECT_FALSE(::SendMessageA(Main(), WM_QUERYENDSESSION, 0, 0));
    EXPECT_FALSE(g_app.m_bEndSession);
    EXPECT_EQ(OpenDocumentCount(g_app), 1);
    ::ShowWindow(Main(), SW_SHOW);
}

TEST_F(MainCmd, ActivationCursorColourAndDisplayMessages)
{
    // a status text of the base libraries gives way to the idle text
    s_pMain->SetStatusText("作図中");
    s_pMain->m_bStatusMessage = TRUE;
    ::SendMessageA(Main(), WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_STREQ(s_pMain->GetStatusText(), "ﾚﾃﾞｨ");
    EXPECT_FALSE(s_pMain->m_bStatusMessage);
    // the cursor: a mouse record for the interpreter
    ltraceClear();
    ::SendMessageA(Main(), WM_SETCURSOR, (WPARAM)Main(), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_GE(ltraceFind("bmainControl(0,0x0,0,0,0x1000,0,0)"), 0);
    // colours: the background follows the system's window colour, the menus their default
    const COLORREF oldBack = B_CIfColor::Back();
    B_CIfColor::SetBack(RGB(1, 2, 3));
    CMenuXP::SetBackColor(RGB(9, 9, 9));
    BGB_sCSys.m_userSet.SetBackType(1);
    ::SendMessageA(Main(), WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(B_CIfColor::Back(), RGB(1, 2, 3)) << "a background of its own stays";
    BGB_sCSys.m_userSet.SetBackType(0);
    ::SendMessageA(Main(), WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(B_CIfColor::Back(), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(CMenuXP::GetBackColor(), ::GetSysColor(COLOR_MENU));
    B_CIfColor::SetBack(oldBack);
    // the display: its depth and size for the driver
    ltraceClear();
    EXPECT_EQ(::SendMessageA(Main(), WM_DISPLAYCHANGE, 16, MAKELPARAM(800, 600)), 0);
    EXPECT_GE(ltraceFind("bdspOnDisplayChange(16,800,600)"), 0);
    UINT bits = 0;
    int cx = 0, cy = 0;
    bdspGetDisplay(&bits, &cx, &cy);
    EXPECT_EQ(bits, 16u);
    EXPECT_EQ(cx, 800);
    EXPECT_EQ(cy, 600);
}

// The help finder as the application's help type opens it.
int Finder(int from)
{
    int w = ltraceFind("CWinApp::WinHelp(0x0,11)", from), h = ltraceFind("CWinApp::HtmlHelp(0x0,0)", from);
    return w >= 0 ? w : h;
}

TEST_F(MainCmd, HelpTopicsContextHelpAndF1)
{
    BGB_CHelp& help = BGB_sCSys.m_help;
    // topics: the help name reset, HTML Help windows closed, then the finder
    help.SetHelpName(77);
    Command(57671);
    EXPECT_EQ(help.GetHelpName(), 0u);
    const int nClose = ltraceFind("HtmlHelp(18,0x0)");
    ASSERT_GE(nClose, 0);
    EXPECT_GT(Finder(nClose), nClose);
    // context help: two steps; contexts that keep the mode, a toolbar-free context shown as it is
    ltraceClear();
    lscriptPush("CVelkMainFrame::HelpModeContext", 0x40000);
    lscriptPush("CVelkMainFrame::HelpModeContext", 0x50123);
    Command(57669);
    EXPECT_EQ(s_pMain->m_nHelpMode, 1) << "the first step posts the command again";
    AfxTestPumpMessages();
    EXPECT_EQ(s_pMain->m_nHelpMode, 0);
    EXPECT_GE(ltraceFind("BGB_CHelp::ShowContextTopic(0x50123)"), 0);
    EXPECT_EQ(help.GetHelpName(), 0x50123u);
    // -1: the default help; 0: nothing
    ltraceClear();
    lscriptPush("CVelkMainFrame::HelpModeContext", -1);
    Command(35331);
    AfxTestPumpMessages();
    EXPECT_GE(Finder(0), 0);
    ltraceClear();
    lscriptPush("CVelkMainFrame::HelpModeContext", 0);
    Command(57669);
    AfxTestPumpMessages();
    EXPECT_EQ(ltraceFind("BGB_CHelp::ShowContextTopic"), -1);
    // WM_COMMANDHELP: the frame's own help id 128 has no help; a given context is shown
    EXPECT_TRUE(::SendMessageA(Main(), 0x0365, 0, 0));
    EXPECT_EQ(ltraceFind("BGB_CHelp::ShowContextTopic"), -1);
    EXPECT_TRUE(::SendMessageA(Main(), 0x0365, 0, 0x1234));
    EXPECT_GE(ltraceFind("BGB_CHelp::ShowContextTopic(0x1234)"), 0);
    // F1 with the window chooser open: its topic
    HWND hChooser = ::CreateWindowExA(0, "STATIC", "ｳｨﾝﾄﾞｳの選択", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      nullptr, nullptr);
    ltraceClear();
    Command(57670);
    EXPECT_GE(ltraceFind("BGB_CHelp::OnHelp(30)"), 0);
    ::DestroyWindow(hChooser);
}

namespace {
std::vector<UINT> g_itemMessages;
LRESULT CALLBACK RecordItemMessages(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    if (msg >= WM_USER + 0x60 && msg <= WM_USER + 0x7F) g_itemMessages.push_back(msg - WM_USER);
    return ::DefWindowProcA(h, msg, w, l);
}
} // namespace

TEST_F(MainCmd, ComboNotificationsOfTheToolbarItems)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RecordItemMessages;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "VQItemRecorder";
    ::RegisterClassA(&wc);
    HWND hItem = ::CreateWindowExA(0, wc.lpszClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, Main(), nullptr,
                                   wc.hInstance, nullptr);
    ASSERT_NE(hItem, nullptr);
    HWND hOther = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 30, 0, 20, 20, Main(), nullptr,
                                    wc.hInstance, nullptr);
    struct Case {
        UINT id, code;
        bool focus;
        std::vector<UINT> sent;
    } cases[] = {
        {33023, CBN_SELENDOK, false, {0x70}},    // the command edit's list, whatever has the focus
        {33023, CBN_SELENDCANCEL, true, {0x69}},
        {33023, CBN_SELENDCANCEL, false, {}},
        {33024, CBN_SELENDOK, true, {0x69}},
        {57343, CBN_SELENDOK, true, {0x69}},
        {33024, CBN_SELENDOK, false, {}},
        {33024, CBN_SELENDCANCEL, true, {}},
        {33022, CBN_SELENDOK, true, {}},
        {57344, CBN_SELENDOK, true, {}},
    };
    for (const Case& c : cases) {
        ::SetFocus(c.focus ? hItem : hOther);
        g_itemMessages.clear();
        ::SendMessageA(Main(), WM_COMMAND, MAKEWPARAM(c.id, c.code), (LPARAM)hItem);
        EXPECT_EQ(g_itemMessages, c.sent) << c.id << " code " << c.code << " focus " << c.focus;
    }
    ::DestroyWindow(hOther);
    ::DestroyWindow(hItem);
}

TEST_F(MainCmd, CommandsThroughTheFacadeAndItsToolTips)
{
    // without a frame set: nothing to run
    Command(33291);
    Command(33830);
    EXPECT_TRUE(ltraceEntries("bmainControl(1,").empty());
    BFR_CFrameManager m;
    BFR_CmdEntry e;
    e.strText = "zoom 101";
    e.chPrefix = '@';
    std::string longTitle = "T";
    for (int i = 0; i < 100; ++i) longTitle += "表";
    e.strTitle = longTitle.c_str();
    m.SetCommand(33291, e);
    BFR_CFrameAccess::Get().SetManagers(1, &m, nullptr, nullptr);
    Command(33291);
    auto lines = ltraceEntries("bmainControl(1,");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("zoom 101"), std::string::npos) << lines[0];
    // the tool tip of a command: the facade's title, cut where a character ends inside the buffer
    NMTTDISPINFOA di = {};
    di.hdr.hwndFrom = Main();
    di.hdr.idFrom = 33291;
    di.hdr.code = TTN_NEEDTEXTA;
    memset(di.szText, 'Z', sizeof di.szText);
    ::SendMessageA(Main(), WM_NOTIFY, 0, (LPARAM)&di);
    EXPECT_EQ(std::string(di.szText), longTitle.substr(0, 79));
    NMTTDISPINFOW dw = {};
    dw.hdr.hwndFrom = Main();
    dw.hdr.idFrom = 33291;
    dw.hdr.code = TTN_NEEDTEXTW;
    ::SendMessageA(Main(), WM_NOTIFY, 0, (LPARAM)&dw);
    EXPECT_EQ(wcslen(dw.szText), 79u) << "T and 78 characters, the terminator inside";
    EXPECT_EQ(dw.szText[1], L'表');
    BFR_CFrameAccess::Get().SetManagers(0, nullptr, nullptr, nullptr);
    // the source of the next command goes back to the default
    BFR_CFrameAccess::Get().SetCommandSource(2, Main());
    Command(33023);
    EXPECT_EQ(BFR_CFrameAccess::Get().GetCommandSourceKind(), 1u);
}

TEST_F(MainCmd, OverviewStatusBarAndWindowMenu)
{
    // the status bar command and its check
    Command(59393);
    EXPECT_FALSE(StatusVisible());
    Command(33794);
    EXPECT_TRUE(StatusVisible());
    // the window menu: the last pop-up that holds a window command
    HMENU bar = ::CreateMenu(), a = ::CreatePopupMenu(), b = ::CreatePopupMenu(), c = ::CreatePopupMenu();
    ::AppendMenuA(a, MF_STRING, 35074, "重ねて表示");
    ::AppendMenuA(b, MF_STRING, 35077, "アイコンの整列");
    ::AppendMenuA(c, MF_STRING, 100, "他");
    ::AppendMenuA(bar, MF_POPUP, (UINT_PTR)a, "A");
    ::AppendMenuA(bar, MF_POPUP, (UINT_PTR)b, "B");
    ::AppendMenuA(bar, MF_POPUP, (UINT_PTR)c, "C");
    EXPECT_EQ(s_pMain->GetWindowMenuPopup(bar), b);
    EXPECT_EQ(s_pMain->GetWindowMenuPopup(nullptr), nullptr);
    ::DestroyMenu(bar);
    // the overview follows the window control's show mode
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    ASSERT_NE(pCtrl, nullptr);
    pCtrl->SetLookDnShowMode(0);
    Command(33809);
    EXPECT_EQ(pCtrl->GetLookDnShowMode(), 1);
    Command(33809);
    EXPECT_EQ(pCtrl->GetLookDnShowMode(), 0);
    // the MDI client's rectangle for the child frames
    RECT rc = {};
    EXPECT_TRUE(s_pMain->GetMDIClientRect(&rc, TRUE));
    RECT client;
    ::GetWindowRect(s_pMain->m_hWndMDIClient, &client);
    ::MapWindowPoints(nullptr, Main(), (POINT*)&client, 2);
    EXPECT_TRUE(Same(rc, client));
}

TEST_F(MainCmd, XPMenusDrawTheirItems)
{
    HMENU hPopup = ::CreatePopupMenu();
    ::AppendMenuA(hPopup, MF_STRING, 40001, "開く(&O)\tCtrl+O");
    ::AppendMenuA(hPopup, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(hPopup, MF_STRING | MF_CHECKED, 40002, "保存(&S)");
    ::SendMessageA(Main(), WM_INITMENUPOPUP, (WPARAM)hPopup, MAKELPARAM(0, FALSE));
    EXPECT_TRUE(CMenuXP::IsOwnerDrawn(hPopup));
    MENUITEMINFOA mi = {sizeof mi};
    mi.fMask = MIIM_FTYPE | MIIM_DATA;
    ASSERT_TRUE(::GetMenuItemInfoA(hPopup, 0, TRUE, &mi));
    EXPECT_TRUE(mi.fType & MFT_OWNERDRAW);
    EXPECT_STREQ(CMenuXP::GetItemText(mi.dwItemData), "開く(&O)\tCtrl+O");
    MEASUREITEMSTRUCT mis = {ODT_MENU, 0, 40001, 0, 0, mi.dwItemData};
    ::SendMessageA(Main(), WM_MEASUREITEM, 0, (LPARAM)&mis);
    EXPECT_GT(mis.itemWidth, 40u);
    EXPECT_GE(mis.itemHeight, 20u);
    // drawn into a bitmap: the face colour and the text
    HDC dc = ::CreateCompatibleDC(nullptr);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 200;
    bi.bmiHeader.biHeight = -24;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    CMenuXP::SetBackColor(RGB(250, 250, 240));
    DRAWITEMSTRUCT dis = {ODT_MENU, 0, 40001, ODA_DRAWENTIRE, 0, (HWND)hPopup, dc, {0, 0, 200, 24}, mi.dwItemData};
    ::SendMessageA(Main(), WM_DRAWITEM, 0, (LPARAM)&dis);
    ::GdiFlush();
    const DWORD* px = static_cast<const DWORD*>(bits);
    EXPECT_EQ(px[12 * 200 + 190] & 0xFFFFFF, 0xFAFAF0u) << "the face at the right";
    int dark = 0;
    for (int i = 0; i < 200 * 24; ++i) dark += (px[i] & 0xFFFFFF) == 0;
    EXPECT_GT(dark, 10) << "the text";
    CMenuXP::SetBackColor((COLORREF)-1);
    ::SelectObject(dc, old);
    ::DeleteObject(bmp);
    ::DeleteDC(dc);
    // the mnemonic of an owner-drawn item
    EXPECT_EQ(::SendMessageA(Main(), WM_MENUCHAR, MAKEWPARAM('s', MF_POPUP), (LPARAM)hPopup), MAKELRESULT(2, MNC_EXECUTE));
    EXPECT_EQ(::SendMessageA(Main(), WM_MENUCHAR, MAKEWPARAM('q', MF_POPUP), (LPARAM)hPopup), 0);
    ::DestroyMenu(hPopup);
}

TEST_F(MainCmd, ScreenMenuSelectsTheManagersMenuOfItsKind)
{
    auto firstText = [](HMENU h) {
        char text[64] = {};
        ::GetMenuStringA(h, 0, text, sizeof text, MF_BYPOSITION);
        return std::string(text);
    };
    HMENU hWanted = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(128));
    HMENU hNormal = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(129));
    ASSERT_TRUE(hWanted && hNormal);
    BFR_CFrameManager m;
    m.m_menuRecords = {{129, 0}, {128, 2}};
    BFR_CFrameAccess::Get().SetManagers(2, &m, nullptr, nullptr);
    // the screen mode's menu kind 1 selects the menu of kind 2
    BGB_sCSys.m_byScreenMenu = 1;
    Command(33830);
    EXPECT_EQ(m.m_nCurMenu, 1);
    ASSERT_NE(m.m_hMainMenu, nullptr);
    // as the manager filters it (commands its table lacks, and pop-ups left empty, go)
    m.FilterMenu(hWanted);
    HMENU hBar = ::GetMenu(Main());
    EXPECT_EQ(::GetMenuItemCount(hBar), ::GetMenuItemCount(hWanted));
    EXPECT_EQ(firstText(hBar), firstText(hWanted));
    // kind 1 has no record: nothing changes
    BGB_sCSys.m_byScreenMenu = 2;
    Command(33830);
    EXPECT_EQ(m.m_nCurMenu, 1);
    // back to the normal menu
    BGB_sCSys.m_byScreenMenu = 0;
    Command(33830);
    EXPECT_EQ(m.m_nCurMenu, 0);
    EXPECT_EQ(firstText(::GetMenu(Main())), firstText(hNormal));
    BFR_CFrameAccess::Get().SetManagers(0, nullptr, nullptr, nullptr);
    ::DestroyMenu(hWanted);
    ::DestroyMenu(hNormal);
}
