// The tab window of a drawing frame: the share of the bottom row between
// the tab bar and the horizontal scroll bar, its limits, the splitter drag,
// and windows made by class name; and the frame of an opened drawing,
// whose view lives in its tab window.
#include <gtest/gtest.h>
#include <windows.h>
#include "convert_env.h"

using namespace convtest;

namespace {

// The tests drive a tab window in two settings: created directly under a plain parent window, and
// inside the frame of an opened drawing. The program, its main frame and the window classes are
// set up once for the suite, while each test gets a new parent and tab window. Sizes and mouse
// input are sent synchronously, so the resulting widths can be read straight after each step.
CVelkApp g_app;

class TabWind : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = MakeFolder();
        s_pMain = SetUpProgram(g_app, s_dir);
        ASSERT_NE(s_pMain, nullptr);
        CVelkTabWind::RegisterClasses();
    }
    static void TearDownTestSuite()
    {
        // MFC posts a quit message when the application's main window is destroyed, so the pointer
        // is cleared first.
        g_app.m_pMainWnd = nullptr;
        if (s_pMain) s_pMain->DestroyWindow();
    }
    void SetUp() override
    {
        lscriptClear();
        lscriptSetUnattended(TRUE);
        m_hParent = CreateWindowExA(0, "VelkTabMdiFrame", "tabs", WS_OVERLAPPEDWINDOW, 0, 0, 1200, 600, nullptr,
                                    nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(m_hParent, nullptr);
        // The CWnd only borrows the handle, because Create needs a CWnd as parent. TearDown
        // therefore detaches it before destroying the raw handle.
        m_parent.Attach(m_hParent);
        ASSERT_TRUE(m_tab.Create(&m_parent, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, AFX_IDW_PANE_FIRST));
    }
    void TearDown() override
    {
        m_tab.DestroyWindow();
        m_parent.Detach();
        DestroyWindow(m_hParent);
    }
    void Size(int cx, int cy) { SetWindowPos(m_tab.GetSafeHwnd(), nullptr, 0, 0, cx, cy, SWP_NOZORDER); }
    RECT ChildRect(UINT id)
    {
        RECT r = {};
        GetWindowRect(GetDlgItem(m_tab.GetSafeHwnd(), id), &r);
        // A null source window means screen coordinates, and the rectangle is passed as its two
        // corner points.
        MapWindowPoints(nullptr, m_tab.GetSafeHwnd(), (POINT*)&r, 2);
        return r;
    }
    static std::string s_dir;
    static CVelkMainFrame* s_pMain;
    HWND m_hParent = nullptr;
    CWnd m_parent;
    CVelkTabWind m_tab;
};
std::string TabWind::s_dir;
CVelkMainFrame* TabWind::s_pMain = nullptr;

} // namespace

TEST_F(TabWind, TheTabBarTakesItsShareOfTheBottomRowWithinItsLimits)
{
    const int h = m_tab.GetBarHeight();
    ASSERT_GT(h, 0);
    Size(800, 300);
    EXPECT_EQ(m_tab.GetShare(), 25);
    EXPECT_EQ(m_tab.GetTabBarWidth(), 200);
    RECT bar = ChildRect(VQ_ID_TABBAR), hs = ChildRect(VQ_ID_HSCROLL);
    EXPECT_EQ(bar.right - bar.left, 200 + 2) << "one pixel further out on each side";
    EXPECT_EQ(hs.left, 200 + 6 - 1) << "the scroll bar begins after the splitter";
    // the part beyond the tab area's start scales with the width
    Size(1000, 300);
    // In hundredths of a pixel, 200 plus a start of 20 is 22000. Times 1000 / 800 that is 27500,
    // so the width is 275 - 20 = 255, not a plain quarter of 1000.
    EXPECT_EQ(m_tab.GetTabBarWidth(), (20000 + 2000) * 1000 / 800 / 100 - 20);
    // a share outside 1..100 is the default one
    struct {
        int share, width;
    } cases[] = {{150, 250}, {0, 250}, {40, 400}, {1, 80}, {100, 1000 - 2 * h}};
    // At 1000 pixels a share of 40 gives 400. A share of 1 would give 10 and is raised to 80, and
    // 100 stops two bar heights before the right edge.
    for (auto& c : cases) {
        m_tab.m_bKeepShare = TRUE;
        m_tab.SetTabBarShare(c.share);
        m_tab.m_bKeepShare = FALSE;
        EXPECT_EQ(m_tab.GetTabBarWidth(), c.width) << c.share;
    }
}

TEST_F(TabWind, ASplitterDragStopsWhereTheScrollBarWouldBecomeTooNarrow)
{
    Size(800, 300);
    const int h = m_tab.GetBarHeight();
    CRect split = m_tab.GetSplitterRect();
    HWND w = m_tab.GetSafeHwnd();
    int y = split.top + 1;
    SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(split.left + 2, y));
    SendMessageA(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(790, y));
    EXPECT_EQ(m_tab.GetTabBarWidth(), 200) << "beyond the limit the drag does nothing";
    // The limit itself is still accepted. The pointer's x becomes the width, although the splitter
    // was gripped 2 pixels inside its left edge.
    SendMessageA(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(800 - 2 * h, y));
    EXPECT_EQ(m_tab.GetTabBarWidth(), 800 - 2 * h);
    SendMessageA(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, y));
    EXPECT_EQ(m_tab.GetTabBarWidth(), 80) << "never narrower than the tab area's start plus 80";
    // The release sets a last width before it ends the drag, and the share follows from it: 400 of
    // 800 pixels is 50.
    SendMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(400, y));
    EXPECT_EQ(m_tab.GetTabBarWidth(), 400);
    EXPECT_EQ(m_tab.GetShare(), 50);
    SendMessageA(w, WM_MOUSEMOVE, 0, MAKELPARAM(600, y));
    EXPECT_EQ(m_tab.GetTabBarWidth(), 400) << "the drag has ended";
}

TEST_F(TabWind, AWindowMadeByClassNameGetsItsObjectAndLetsItGo)
{
    for (const char* cls : {"CVelkTabWind", "CVelkTabBeam"}) {
        HWND h = CreateWindowExA(0, cls, "", WS_CHILD, 0, 0, 100, 20, m_hParent, nullptr, GetModuleHandleA(nullptr),
                                 nullptr);
        ASSERT_NE(h, nullptr) << cls;
        // The permanent map holds attached objects only, so a temporary wrapper cannot pass for
        // the window's own object.
        CWnd* p = CWnd::FromHandlePermanent(h);
        ASSERT_NE(p, nullptr) << cls;
        EXPECT_TRUE(strcmp(cls, "CVelkTabWind") ? p->IsKindOf(RUNTIME_CLASS(CVelkTabBarBase))
                                               : p->IsKindOf(RUNTIME_CLASS(CVelkTabWind)));
        DestroyWindow(h);
        EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr) << cls;
    }
}

TEST_F(TabWind, AnOpenedDrawingShowsItsViewInTheFramesTabWindow)
{
    std::string src = s_dir + "tabs.nxc";
    ASSERT_TRUE(WriteVelk(src, 10, 1));
    lscriptPush("bmsgDispMsgBox", IDNO);
    CVelkDoc* pDoc = DYNAMIC_DOWNCAST(CVelkDoc, g_app.OpenDocumentFile(src.c_str()));
    ASSERT_NE(pDoc, nullptr);
    POSITION pos = pDoc->GetFirstViewPosition();
    CView* pView = pDoc->GetNextView(pos);
    ASSERT_NE(pView, nullptr);
    CVelkChildFrame* pFrame = DYNAMIC_DOWNCAST(CVelkChildFrame, pView->GetParentFrame());
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(pFrame->GetTabWind().GetView(), pView);
    EXPECT_EQ(::GetParent(pView->GetSafeHwnd()), pFrame->GetTabWind().GetSafeHwnd());
    EXPECT_EQ(pFrame->GetZumId(), pDoc->GetZumId()) << "bound on its first activation";
    EXPECT_EQ(pFrame->GetTabWind().GetTabBar()->m_tabs.GetSize(), pDoc->GetZum()->GetSheetCount())
        << "one tab per sheet from the first activation";
    // the size grip is hidden while the frame is maximised, shown otherwise
    const HWND hGrip = GetDlgItem(pFrame->GetTabWind().GetSafeHwnd(), VQ_ID_SIZEGRIP);
    ASSERT_NE(hGrip, nullptr);
    // The style bit is read because IsWindowVisible would also depend on the parent windows being
    // visible.
    auto shown = [&] { return (GetWindowLongA(hGrip, GWL_STYLE) & WS_VISIBLE) != 0; };
    EXPECT_TRUE(shown());
    for (int i = 0; i < 2; ++i) {
        s_pMain->MDIMaximize(pFrame);
        EXPECT_FALSE(shown());
        s_pMain->MDIRestore(pFrame);
        EXPECT_TRUE(shown());
    }
    pDoc->GetZum()->SetChanged(FALSE);
    pDoc->SetModifiedFlag(FALSE);
    // MFC's OnCloseDocument deletes an auto-delete document, so pDoc must not be used after it.
    pDoc->OnCloseDocument();
}

TEST_F(TabWind, AFrameTakesThePapersRatioAndAtLeast200Pixels)
{
    ::MoveWindow(s_pMain->GetSafeHwnd(), 0, 0, 1200, 900, TRUE);
    s_pMain->RecalcLayout();
    const int C = GetSystemMetrics(SM_CYCAPTION), B = GetSystemMetrics(SM_CXFRAME), S = GetSystemMetrics(SM_CXVSCROLL);
    struct Case {
        double w, h;
    } cases[] = {{841, 594}, {594, 841}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string((int)c.w) + "x" + std::to_string((int)c.h));
        std::string src = s_dir + "ratio.nxc";
        velkgen::Drawing d = velkgen::Sample(5, 1, 1);
        d.paperW = c.w;
        d.paperH = c.h;
        d.paperSize = 8;
        ASSERT_TRUE(velkgen::Write(src.c_str(), d));
        lscriptPush("bmsgDispMsgBox", IDNO);
        CVelkDoc* pDoc = DYNAMIC_DOWNCAST(CVelkDoc, g_app.OpenDocumentFile(src.c_str()));
        ASSERT_NE(pDoc, nullptr);
        POSITION pos = pDoc->GetFirstViewPosition();
        CFrameWnd* pFrame = pDoc->GetNextView(pos)->GetParentFrame();
        WINDOWPLACEMENT wp = {sizeof wp};
        // rcNormalPosition is the restored rectangle, even if the frame is maximised at this
        // moment.
        GetWindowPlacement(pFrame->GetSafeHwnd(), &wp);
        const RECT& r = wp.rcNormalPosition;
        // What remains is the drawing area: both directions lose a scroll bar and two borders, the
        // height also the caption.
        double innerW = r.right - r.left - S - 2 * B, innerH = r.bottom - r.top - S - 2 * B - C;
        EXPECT_GE(r.bottom - r.top, 200);
        ASSERT_GT(innerH, 0);
        // Both orientations are held to the same ratio, about 1.416. The tolerance covers whole
        // pixels: at an inner height of 200, one pixel of width shifts the ratio by 0.005.
        EXPECT_NEAR(innerW / innerH, 841.0 / 594.0, 0.02);
        pDoc->GetZum()->SetChanged(FALSE);
        pDoc->SetModifiedFlag(FALSE);
        // Both rounds write and open the same path, and MFC hands back a document that is still
        // open instead of loading the file again.
        pDoc->OnCloseDocument();
    }
}
