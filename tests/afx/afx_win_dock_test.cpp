// The framework's docking half on real windows: tool bars docked in rows,
// floated into floating frames and docked back, dragged with the dock
// context, shown and hidden, the dock state captured, stored, loaded
// (scaled to the screen) and applied, a dialog bar whose commands reach
// the frame, and a property sheet as a child window.
#include <gtest/gtest.h>
#include "afx/afx.h"
#include "afx/afxtest.h"
#include "BRENORST/ltrace.h"
#include "BRENORST/lsys.h"
#include "afx_win_dock_res.h"
#include <memory>
#include <vector>

namespace {

int g_barCommands = 0;

// A frame that handles the dialog bar's button itself. The button's parent is the bar, so the
// handler runs only if the bar passes its commands on.
class CTestFrame : public CFrameWnd
{
public:
    afx_msg void OnBarCommand() { ++g_barCommands; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
    ON_COMMAND(IDC_BARBUTTON, &CTestFrame::OnBarCommand)
END_MESSAGE_MAP()

class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp("ドッキング") {}
};

int g_pageActivations[2] = {0, 0};

// A page that counts its activations in g_pageActivations[m_n], so n must be 0 or 1. Pages may
// share an index, as page1 and page3 do below.
class CTestPage : public CPropertyPage
{
public:
    CTestPage(UINT nID, int n) : CPropertyPage(nID), m_n(n) {}
    BOOL OnSetActive() override
    {
        ++g_pageActivations[m_n];
        return CPropertyPage::OnSetActive();
    }
    int m_n;
};

CRect WindowRect(const CWnd* p)
{
    CRect rc;
    p->GetWindowRect(&rc);
    return rc;
}

// Gives p's window rectangle in pParent's client coordinates, by way of the screen. pParent need
// not be the direct parent, but edges can be compared only between rectangles taken against the
// same window.
CRect RectIn(const CWnd* p, const CWnd* pParent)
{
    CRect rc = WindowRect(p);
    pParent->ScreenToClient(&rc);
    return rc;
}

// The floating frames of a frame's bars.
std::vector<CFrameWnd*> FloatingFrames(CFrameWnd* pFrame)
{
    std::vector<CFrameWnd*> frames;
    for (CControlBar* pBar : pFrame->GetControlBarList()) {
        CDockBar* pDock = DYNAMIC_DOWNCAST(CDockBar, pBar);
        // A floating frame is reached through the dock bar inside it, which is in the main frame's
        // list like the fixed four. The cast gives null for tool bars and the status bar, which
        // are skipped.
        if (pDock && pDock->m_bFloating && pDock->m_hWnd)
            frames.push_back(pDock->GetParentFrame());
    }
    return frames;
}

// Builds a frame with a status bar, a pane and three tool bars that may dock but do not yet, so a
// test chooses its own arrangement. The bars are members: their objects outlive their windows,
// which lets TearDown check their handles.
class Docking : public ::testing::Test
{
protected:
    std::unique_ptr<CTestApp> app;
    // Made with new and not deleted here: a frame window of the framework deletes its object when
    // the window is destroyed.
    CTestFrame* frame = nullptr;
    CStatusBar status;
    CWnd pane;
    CToolBar bars[3];
    HBITMAP hbm = nullptr;

    // The order of creation is the order of the frame's bar list, which the dock state test relies
    // on: status bar, the four dock bars made by EnableDocking, then tool bars 101 to 103. A
    // failed ASSERT ends SetUp and skips the test's body, but TearDown still runs.
    void SetUp() override
    {
        lscriptClear();
        ltraceClear();
        lscriptSetUnattended(TRUE);
        AfxTestClear();
        app = std::make_unique<CTestApp>();
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL));
        frame = new CTestFrame;
        ASSERT_TRUE(frame->Create(nullptr, "ドック", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 850, 650)));
        app->m_pMainWnd = frame;
        ASSERT_TRUE(status.Create(frame));
        UINT indicators[] = {ID_SEPARATOR};
        status.SetIndicators(indicators, 1);
        // The id makes this the window that gets the area the bars leave, so its size of 10 by 10
        // lasts just until a layout.
        ASSERT_TRUE(pane.Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame,
                                AFX_IDW_PANE_FIRST));
        frame->EnableDocking(CBRS_ALIGN_ANY);
        HDC hdc = ::GetDC(nullptr);
        hbm = ::CreateCompatibleBitmap(hdc, 16 * 4, 15);
        ::ReleaseDC(nullptr, hdc);
        // An id of 0 is a separator. The third bar has two buttons; counts keeps its two padding
        // zeros from becoming separators.
        const UINT ids[3][4] = {{33001, 33002, 0, 33003}, {33011, 33012, 33013, 33014}, {33021, 33022, 0, 0}};
        const int counts[3] = {4, 4, 2};
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(bars[i].CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER,
                                         CRect(0, 0, 0, 0), 101 + i));
            ASSERT_TRUE(bars[i].SetButtons(ids[i], counts[i]));
            ASSERT_TRUE(bars[i].SetBitmap(hbm));
            bars[i].SetWindowText(i == 0 ? "一" : i == 1 ? "二" : "三");
            bars[i].EnableDocking(CBRS_ALIGN_ANY);
        }
    }

    // The frame's window goes first and takes the bars with it, floating ones too. Then the bitmap
    // is free of users, messages still queued are handled while the application object exists, and
    // that object goes after them.
    void TearDown() override
    {
        if (frame && frame->m_hWnd)
            frame->DestroyWindow();
        frame = nullptr;
        for (CToolBar& b : bars)
            EXPECT_EQ(b.m_hWnd, nullptr) << "the bars go with their frame";
        ::DeleteObject(hbm);
        AfxTestPumpMessages();
        app.reset();
        lscriptClear();
    }

    CDockBar* Dock(UINT nID) { return DYNAMIC_DOWNCAST(CDockBar, frame->GetControlBar(nID)); }

    // The dock bar's entries as ids: bars by their id, placeholders with
    // 0x10000 added, breaks 0.
    std::vector<DWORD> Entries(CDockBar* pDock)
    {
        // Reads the dock bar through the record it would store, since that form has the
        // placeholders as ids: bar 103 floated out of its row reads as 0x10067. The array keeps
        // the ids in pointer-sized slots, hence the casts.
        CControlBarInfo info;
        pDock->GetBarInfo(&info);
        std::vector<DWORD> ids;
        for (INT_PTR i = 0; i < info.m_arrBarID.GetSize(); ++i)
            ids.push_back(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(info.m_arrBarID[i])));
        return ids;
    }
};

} // namespace

TEST_F(Docking, BarsDockInRowsFloatAndDockBackAtTheirPlace)
{
    CDockBar* top = Dock(AFX_IDW_DOCKBAR_TOP);
    ASSERT_NE(top, nullptr);
    for (UINT id : {AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT})
        EXPECT_NE(Dock(id), nullptr);
    frame->DockControlBar(&bars[0]);
    frame->DockControlBar(&bars[1]);
    EXPECT_EQ(bars[0].m_pDockBar, top);
    EXPECT_EQ(::GetParent(bars[0].m_hWnd), top->m_hWnd);
    EXPECT_FALSE(bars[0].IsFloating());
    EXPECT_EQ(Entries(top), (std::vector<DWORD>{0, 101, 0, 102, 0})) << "each bar docked without a place gets a row";
    CRect r0 = RectIn(&bars[0], top), r1 = RectIn(&bars[1], top);
    EXPECT_EQ(r0.top, 0);
    EXPECT_EQ(r1.top, r0.bottom);
    EXPECT_EQ(RectIn(top, frame).Height(), r0.Height() + r1.Height());
    // a bar made in the frame and not docked is laid out by the frame itself
    EXPECT_EQ(RectIn(&bars[2], frame).top, RectIn(top, frame).bottom);
    EXPECT_EQ(RectIn(&pane, frame).top, RectIn(&bars[2], frame).bottom) << "the pane takes what the bars leave";
    EXPECT_EQ(RectIn(&pane, frame).bottom, RectIn(&status, frame).top);
    EXPECT_EQ(r0.Width(), bars[0].CalcFixedLayout(FALSE, TRUE).cx);

    // docked at a point right of the first bar: the same row
    CRect rc = WindowRect(&bars[0]);
    // An empty rectangle used as a point, 5 pixels right of bar 101 and level with its top. That
    // falls in the first row, so 103 goes in behind 101 before the row's closing 0 and no new row
    // opens.
    CRect target(rc.right + 5, rc.top, rc.right + 5, rc.top);
    frame->DockControlBar(&bars[2], top, &target);
    EXPECT_EQ(Entries(top), (std::vector<DWORD>{0, 101, 103, 0, 102, 0}));
    EXPECT_EQ(RectIn(&bars[2], top).top, 0);
    EXPECT_GE(RectIn(&bars[2], top).left, RectIn(&bars[0], top).right);

    // floated: a floating frame at the point, a placeholder where it lay
    frame->FloatControlBar(&bars[2], CPoint(400, 300));
    EXPECT_TRUE(bars[2].IsFloating());
    ASSERT_EQ(FloatingFrames(frame).size(), 1u);
    CFrameWnd* mini = FloatingFrames(frame)[0];
    EXPECT_TRUE(mini->IsWindowVisible());
    EXPECT_EQ(WindowRect(mini).TopLeft(), CPoint(400, 300));
    EXPECT_EQ(Entries(top), (std::vector<DWORD>{0, 101, 103 | 0x10000, 0, 102, 0}));
    CString caption;
    mini->GetWindowText(caption);
    EXPECT_STREQ(caption, "三") << "the floating frame shows the bar's name";
    EXPECT_EQ(bars[2].m_pDockContext->m_ptMRUFloatPos, CPoint(400, 300));
    CRect rcClient;
    mini->GetClientRect(&rcClient);
    EXPECT_EQ(rcClient.Size(), bars[2].CalcFixedLayout(FALSE, TRUE)) << "the frame fits its bar";

    // floated again: the same frame moves
    frame->FloatControlBar(&bars[2], CPoint(420, 310));
    ASSERT_EQ(FloatingFrames(frame).size(), 1u);
    EXPECT_EQ(WindowRect(FloatingFrames(frame)[0]).TopLeft(), CPoint(420, 310));

    // docked back: into its placeholder, and the floating frame goes
    bars[2].m_pDockContext->ToggleDocking();
    EXPECT_FALSE(bars[2].IsFloating());
    EXPECT_EQ(bars[2].m_pDockBar, top);
    // The placeholder turned back into the bar: 0x10067 reads as 103 again, with no new row, and
    // the emptied floating frame is gone.
    EXPECT_EQ(Entries(top), (std::vector<DWORD>{0, 101, 103, 0, 102, 0}));
    EXPECT_TRUE(FloatingFrames(frame).empty());
    // and floated by the same toggle at its last floating point
    bars[2].m_pDockContext->ToggleDocking();
    ASSERT_EQ(FloatingFrames(frame).size(), 1u);
    // (420, 310) is the last floating point, remembered by the dock context across the docking;
    // the first one, (400, 300), was overwritten by the second float.
    EXPECT_EQ(WindowRect(FloatingFrames(frame)[0]).TopLeft(), CPoint(420, 310));

    // docked on the left: vertical, one button per row
    frame->DockControlBar(&bars[1], AFX_IDW_DOCKBAR_LEFT);
    CDockBar* left = Dock(AFX_IDW_DOCKBAR_LEFT);
    EXPECT_EQ(bars[1].m_pDockBar, left);
    EXPECT_TRUE(bars[1].GetBarStyle() & CBRS_ALIGN_LEFT);
    CRect rv = RectIn(&bars[1], left);
    EXPECT_GT(rv.Height(), rv.Width());
    // Bar 102 was alone in its row, so its row break went with it: {0, 101, 103 | 0x10000, 0, 102,
    // 0} has become {0, 101, 103 | 0x10000, 0}.
    EXPECT_EQ(Entries(top), (std::vector<DWORD>{0, 101, 103 | 0x10000, 0}))
        << "the floated bar keeps its place, the bar docked elsewhere leaves none";
    EXPECT_EQ(RectIn(&pane, frame).left, RectIn(left, frame).right);
    // a bar that goes takes its row with it
    EXPECT_EQ(Entries(left), (std::vector<DWORD>{0, 102, 0}));
    // The window is destroyed while docked, and the dock bar drops the entry and its break,
    // leaving the single 0 of an empty dock bar.
    bars[1].DestroyWindow();
    EXPECT_EQ(Entries(left), (std::vector<DWORD>{0}));
}

TEST_F(Docking, HiddenBarsKeepTheirPlaceAndDelayedShowsWaitForTheLayout)
{
    CDockBar* top = Dock(AFX_IDW_DOCKBAR_TOP);
    frame->DockControlBar(&bars[0]);
    frame->DockControlBar(&bars[1]);
    const int twoRows = RectIn(top, frame).Height();
    frame->ShowControlBar(&bars[0], FALSE, FALSE);
    EXPECT_FALSE(bars[0].IsVisible());
    EXPECT_EQ(bars[0].m_pDockBar, top) << "a hidden bar stays docked";
    EXPECT_LT(RectIn(top, frame).Height(), twoRows);
    EXPECT_EQ(RectIn(&bars[1], top).top, 0) << "the row of the hidden bar takes no room";

    frame->ShowControlBar(&bars[0], TRUE, TRUE);
    EXPECT_TRUE(bars[0].IsVisible()) << "to be shown at the next layout";
    // IsVisible answers with the state asked for, WS_VISIBLE with the state on the screen. Between
    // a delayed show or hide and the next layout the two differ; RecalcLayout below carries out
    // both pending changes.
    EXPECT_FALSE(bars[0].GetStyle() & WS_VISIBLE);
    frame->ShowControlBar(&bars[1], FALSE, TRUE);
    EXPECT_FALSE(bars[1].IsVisible());
    EXPECT_TRUE(bars[1].GetStyle() & WS_VISIBLE);
    frame->RecalcLayout();
    EXPECT_TRUE(bars[0].GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(bars[1].GetStyle() & WS_VISIBLE);

    // a floating bar hidden hides its frame; the frame's close button hides the bar
    frame->FloatControlBar(&bars[0], CPoint(300, 300));
    CFrameWnd* mini = FloatingFrames(frame).at(0);
    frame->ShowControlBar(&bars[0], FALSE, FALSE);
    EXPECT_FALSE(mini->IsWindowVisible());
    frame->ShowControlBar(&bars[0], TRUE, FALSE);
    EXPECT_TRUE(mini->IsWindowVisible());
    // The close message is taken as a hide: frame and bar stay made, so a later ShowControlBar has
    // a frame to show.
    mini->SendMessage(WM_CLOSE);
    EXPECT_FALSE(bars[0].IsVisible());
    EXPECT_FALSE(mini->IsWindowVisible());
    EXPECT_EQ(FloatingFrames(frame).size(), 1u) << "closing keeps the frame for the next show";
}

TEST_F(Docking, DragFloatsADockedBarAndDocksItAgainOverADockBar)
{
    CDockBar* top = Dock(AFX_IDW_DOCKBAR_TOP);
    frame->DockControlBar(&bars[0]);
    CRect rc = WindowRect(&bars[0]);
    HWND h = bars[0].m_hWnd;
    // grip at the bar's left border, move into the middle of the frame, release
    CPoint grip(rc.left + 2, rc.top + 5);
    CPoint gripClient = grip;
    // StartDrag takes screen points, while mouse messages carry the bar's client coordinates, so
    // both forms are kept. They are converted before the drag, from where the bar lies now.
    bars[0].ScreenToClient(&gripClient);
    CPoint mid = WindowRect(&pane).CenterPoint();
    CPoint midClient = mid;
    bars[0].ScreenToClient(&midClient);
    ::PostMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(midClient.x, midClient.y));
    ::PostMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(midClient.x, midClient.y));
    // StartDrag runs its own message loop and returns when the drag ends, so the move and the
    // release must be in the queue before the call; posted after it, they would never be reached
    // and the test would hang.
    bars[0].m_pDockContext->StartDrag(grip);
    EXPECT_EQ(::GetCapture(), nullptr);
    ASSERT_TRUE(bars[0].IsFloating());
    CFrameWnd* mini = FloatingFrames(frame).at(0);
    CRect rcMini = WindowRect(mini);
    EXPECT_TRUE(rcMini.PtInRect(mid)) << "the floating frame lies under the released mouse";
    CPoint origin(0, 0);
    mini->ClientToScreen(&origin);
    // Both differences are the drag's distance. The grip lies (2, 5) inside the bar, so the bar's
    // corner must end at mid minus (2, 5). The client origin is compared because the bar fills the
    // floating frame's client area, inside its caption.
    EXPECT_EQ(origin.x - rc.left, mid.x - grip.x) << "the bar moved the mouse's way";
    EXPECT_EQ(origin.y - rc.top, mid.y - grip.y);

    // Escape cancels a drag: nothing changes
    CRect rcBar = WindowRect(&bars[0]);
    CPoint p1(rcBar.left + 1, rcBar.top + 1), p1c = p1;
    bars[0].ScreenToClient(&p1c);
    ::PostMessageA(bars[0].m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(p1c.x + 50, p1c.y + 50));
    ::PostMessageA(bars[0].m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    bars[0].m_pDockContext->StartDrag(p1);
    EXPECT_TRUE(bars[0].IsFloating());
    EXPECT_EQ(WindowRect(mini), rcMini);

    // dragged back over the top edge of the frame's client area: docked
    CPoint edge = WindowRect(top).TopLeft();
    // A point on the top dock bar's edge, 100 pixels along. The queue then holds a move to the
    // grip point itself, a move to this edge and the release there, which ends the drag over the
    // dock bar.
    edge.Offset(100, 0);
    CPoint edgeClient = edge;
    bars[0].ScreenToClient(&edgeClient);
    ::PostMessageA(bars[0].m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(p1c.x, p1c.y));
    ::PostMessageA(bars[0].m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(edgeClient.x, edgeClient.y));
    ::PostMessageA(bars[0].m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(edgeClient.x, edgeClient.y));
    bars[0].m_pDockContext->StartDrag(p1);
    EXPECT_FALSE(bars[0].IsFloating());
    EXPECT_EQ(bars[0].m_pDockBar, top);
    EXPECT_TRUE(FloatingFrames(frame).empty());
}

TEST_F(Docking, DockStateIsCapturedStoredLoadedAndApplied)
{
    frame->DockControlBar(&bars[0]);
    frame->DockControlBar(&bars[1], AFX_IDW_DOCKBAR_BOTTOM);
    frame->FloatControlBar(&bars[2], CPoint(333, 222));
    frame->ShowControlBar(&bars[1], FALSE, FALSE);

    CDockState state;
    frame->GetDockState(state);
    // the status bar, the four dock bars, three tool bars and a floating dock bar
    ASSERT_EQ(state.m_arrBarInfo.GetSize(), 9);
    std::vector<UINT> ids;
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i)
        ids.push_back(static_cast<CControlBarInfo*>(state.m_arrBarInfo[i])->m_nBarID);
    EXPECT_EQ(ids, (std::vector<UINT>{AFX_IDW_STATUS_BAR, AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM,
                                       AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT, 101, 102, 103,
                                       AFX_IDW_DOCKBAR_FLOAT}));

    CMemFile mem;
    {
        // The braces matter: the archive holds bytes back until its destructor flushes them, and
        // the length and bytes of mem are read right after.
        CArchive ar(&mem, CArchive::store);
        state.Serialize(ar);
    }
    // version 2, the screen, the count, then records of 32 bytes (64 with
    // a dock context) plus the id list
    size_t expected = 4 + 8 + 2;
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        CControlBarInfo* p = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        // A record without a dock context and with the ids 0, 103, 0 takes 32 + 2 + 12 = 46 bytes;
        // with a context it takes 78.
        expected += 32 + (p->m_bDocking ? 32 : 0) + 2 + 4 * p->m_arrBarID.GetSize();
    }
    EXPECT_EQ(mem.GetLength(), expected);
    mem.SeekToBegin();
    std::vector<BYTE> bytes(static_cast<size_t>(mem.GetLength()));
    mem.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    EXPECT_EQ(*reinterpret_cast<DWORD*>(&bytes[0]), 2u);
    EXPECT_EQ(*reinterpret_cast<LONG*>(&bytes[4]), ::GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(*reinterpret_cast<WORD*>(&bytes[12]), 9);

    CDockState loaded;
    mem.SeekToBegin();
    {
        CArchive ar(&mem, CArchive::load);
        loaded.Serialize(ar);
    }
    EXPECT_FALSE(loaded.m_bScaling) << "stored for this screen";
    ASSERT_EQ(loaded.m_arrBarInfo.GetSize(), 9);
    CControlBarInfo* pFloat = static_cast<CControlBarInfo*>(loaded.m_arrBarInfo[8]);
    EXPECT_TRUE(pFloat->m_bDockBar && pFloat->m_bFloating);
    CPoint corner(0, 0);
    // The frame's window was put at (333, 222), but the record holds the client corner, which lies
    // further in by the caption and border. Applying the state must turn it back, as the window
    // position is checked again after SetDockState.
    FloatingFrames(frame)[0]->ClientToScreen(&corner);
    EXPECT_EQ(pFloat->m_pointPos, corner) << "a floating frame's record holds its dock bar's corner";
    ASSERT_EQ(pFloat->m_arrBarID.GetSize(), 3);
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(pFloat->m_arrBarID[1]), 103u);
    CControlBarInfo* pHidden = static_cast<CControlBarInfo*>(loaded.m_arrBarInfo[6]);
    EXPECT_FALSE(pHidden->m_bVisible);
    EXPECT_TRUE(pHidden->m_bDocking);
    EXPECT_EQ(pHidden->m_uMRUDockID, static_cast<UINT>(AFX_IDW_DOCKBAR_BOTTOM));

    // everything back on top, then the loaded state applied
    frame->DockControlBar(&bars[0], AFX_IDW_DOCKBAR_LEFT);
    frame->DockControlBar(&bars[1]);
    frame->DockControlBar(&bars[2]);
    frame->ShowControlBar(&bars[1], TRUE, FALSE);
    // Bar 101 now lies on the left, 103 is docked and 102 shown, so a SetDockState that did
    // nothing would fail below. With no floating frame left, the one found afterwards must come
    // from the state.
    ASSERT_TRUE(FloatingFrames(frame).empty());
    frame->SetDockState(loaded);
    EXPECT_EQ(bars[0].m_pDockBar, Dock(AFX_IDW_DOCKBAR_TOP));
    EXPECT_EQ(bars[1].m_pDockBar, Dock(AFX_IDW_DOCKBAR_BOTTOM));
    EXPECT_FALSE(bars[1].IsVisible());
    ASSERT_TRUE(bars[2].IsFloating());
    ASSERT_EQ(FloatingFrames(frame).size(), 1u);
    EXPECT_EQ(WindowRect(FloatingFrames(frame)[0]).TopLeft(), CPoint(333, 222));
    EXPECT_TRUE(Entries(Dock(AFX_IDW_DOCKBAR_LEFT)) == std::vector<DWORD>{0});

    // and captured again, the same records
    CDockState again;
    frame->GetDockState(again);
    ASSERT_EQ(again.m_arrBarInfo.GetSize(), 9);
    for (INT_PTR i = 0; i < 9; ++i) {
        CControlBarInfo* a = static_cast<CControlBarInfo*>(again.m_arrBarInfo[i]);
        CControlBarInfo* b = static_cast<CControlBarInfo*>(loaded.m_arrBarInfo[i]);
        EXPECT_EQ(a->m_nBarID, b->m_nBarID);
        EXPECT_EQ(a->m_bVisible, b->m_bVisible) << a->m_nBarID;
        EXPECT_EQ(a->m_bFloating, b->m_bFloating) << a->m_nBarID;
        EXPECT_EQ(a->m_arrBarID.GetSize(), b->m_arrBarID.GetSize()) << a->m_nBarID;
    }
}

TEST_F(Docking, StatesOfAnotherScreenAreScaled)
{
    // a state stored for a screen twice this one's size, one record
    const CSize screen(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        ar << static_cast<DWORD>(2) << static_cast<LONG>(screen.cx * 2) << static_cast<LONG>(screen.cy * 2)
           << static_cast<WORD>(1);
        // The fixed part of the record is 32 bytes: the id, three DWORDs of 1, the position (400,
        // 200), then two more DWORDs, the last 0 for no dock context. The id list 0, 103, 0
        // follows with its WORD count.
        ar << static_cast<DWORD>(AFX_IDW_DOCKBAR_FLOAT) << static_cast<DWORD>(1) << static_cast<DWORD>(1)
           << static_cast<DWORD>(1) << static_cast<LONG>(400) << static_cast<LONG>(200);
        ar << static_cast<DWORD>(32767) << static_cast<DWORD>(0);
        ar << static_cast<WORD>(3) << static_cast<DWORD>(0) << static_cast<DWORD>(103) << static_cast<DWORD>(0);
    }
    mem.SeekToBegin();
    CDockState state;
    {
        CArchive ar(&mem, CArchive::load);
        state.Serialize(ar);
    }
    EXPECT_TRUE(state.m_bScaling);
    EXPECT_EQ(state.m_sizeLogical, CSize(screen.cx * 2, screen.cy * 2));
    ASSERT_EQ(state.m_arrBarInfo.GetSize(), 1);
    CControlBarInfo* p = static_cast<CControlBarInfo*>(state.m_arrBarInfo[0]);
    // 400 * cx / (2 * cx) = 200 and 200 * cy / (2 * cy) = 100, whatever the screen's size.
    EXPECT_EQ(p->m_pointPos, CPoint(200, 100));
    EXPECT_TRUE(p->m_bDockBar);

    // a record cut short ends the load with the archive's end of file
    mem.SetLength(mem.GetLength() - 2);
    mem.SeekToBegin();
    CDockState cut;
    CArchive ar(&mem, CArchive::load);
    // 14 bytes of header and a record of 46 make 60; at 58 the third id has just two of its four
    // bytes left.
    EXPECT_THROW(cut.Serialize(ar), CArchiveException*);
}

TEST_F(Docking, ToolBarButtonsAndLayouts)
{
    CToolBar& b = bars[0];
    EXPECT_EQ(b.GetCount(), 4);
    EXPECT_EQ(b.GetItemID(0), 33001u);
    EXPECT_EQ(b.GetItemID(2), 0u) << "a separator";
    // Indexes count separators, so 33003 is at 3. The id 0 cannot be looked up, although the
    // separator at 2 carries it.
    EXPECT_EQ(b.CommandToIndex(33003), 3);
    EXPECT_EQ(b.CommandToIndex(0), -1);
    b.SetButtonStyle(1, b.GetButtonStyle(1) | TBBS_DISABLED | TBBS_CHECKED);
    EXPECT_TRUE(b.GetButtonStyle(1) & TBBS_DISABLED);
    EXPECT_FALSE(::SendMessageA(b.m_hWnd, TB_ISBUTTONENABLED, 33002, 0));
    EXPECT_TRUE(::SendMessageA(b.m_hWnd, TB_ISBUTTONCHECKED, 33002, 0));
    UINT nID, nStyle;
    int iImage;
    b.GetButtonInfo(3, nID, nStyle, iImage);
    EXPECT_EQ(nID, 33003u);
    // Indexes 0 and 1 take images 0 and 1, the separator at 2 takes none, so index 3 has image 2.
    EXPECT_EQ(iImage, 2) << "images count buttons only";
    b.SetButtonInfo(3, 33009, TBBS_BUTTON, 0);
    EXPECT_EQ(b.GetItemID(3), 33009u);

    // one row docked horizontally, one button per row vertically, rows of
    // a width when floating
    CSize horz = b.CalcFixedLayout(FALSE, TRUE);
    CSize vert = b.CalcFixedLayout(FALSE, FALSE);
    EXPECT_EQ(horz.cy, b.m_sizeButton.cy + b.m_cyTopBorder + b.m_cyBottomBorder);
    EXPECT_EQ(vert.cx, b.m_sizeButton.cx + b.m_cxLeftBorder + b.m_cxRightBorder);
    EXPECT_EQ(horz.cx, 3 * b.m_sizeButton.cx + 6 + b.m_cxLeftBorder + b.m_cxRightBorder + 6)
        << "three buttons, a separator and the gripper";
    EXPECT_GT(vert.cy, 3 * b.m_sizeButton.cy);
    EXPECT_EQ(b.CalcFixedLayout(TRUE, TRUE).cx, 32767) << "stretched across the frame";
    // Bar 102 has four buttons and no separator. LM_COMMIT makes the layout stick: the wrap is set
    // on index 1, the last button of the first row, and the width is remembered without the extra
    // 4.
    CSize two = bars[1].CalcDynamicLayout(2 * bars[1].m_sizeButton.cx + 4, LM_HORZ | LM_COMMIT);
    EXPECT_EQ(two.cx, 2 * bars[1].m_sizeButton.cx + 4) << "four buttons in rows of two";
    EXPECT_EQ(two.cy, 2 * bars[1].m_sizeButton.cy + 6);
    EXPECT_EQ(bars[1].m_nMRUWidth, 2 * bars[1].m_sizeButton.cx);
    EXPECT_TRUE(bars[1].GetButtonStyle(1) & TBBS_WRAPPED);
    // A length of -1 with LM_MRUWIDTH lays out by the remembered width and must give the size
    // committed above.
    EXPECT_EQ(bars[1].CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH), two);
}

TEST_F(Docking, DialogBarCommandsReachTheFrame)
{
    CDialogBar bar;
    ASSERT_TRUE(bar.Create(frame, IDD_DOCKBAR, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 0xE810));
    EXPECT_TRUE(bar.GetStyle() & WS_CHILD);
    EXPECT_EQ(bar.GetDlgCtrlID(), 0xE810);
    EXPECT_GT(bar.m_sizeDefault.cx, 0);
    frame->RecalcLayout();
    CRect rcBar = RectIn(&bar, frame);
    EXPECT_EQ(rcBar.Height(), bar.m_sizeDefault.cy);
    EXPECT_EQ(rcBar.bottom, RectIn(&status, frame).top) << "made after the status bar, it docks above it";
    CRect rcClient;
    frame->GetClientRect(&rcClient);
    EXPECT_EQ(rcBar.Width(), rcClient.Width());
    g_barCommands = 0;
    // BM_CLICK makes the button send WM_COMMAND to its parent, the bar. SendMessage returns after
    // the handlers have run, so the counter can be read without pumping messages.
    HWND hButton = ::GetDlgItem(bar.m_hWnd, IDC_BARBUTTON);
    ASSERT_NE(hButton, nullptr);
    ::SendMessageA(hButton, BM_CLICK, 0, 0);
    EXPECT_EQ(g_barCommands, 1);
    // bar is local to this test, so its window is destroyed while the object still exists.
    bar.DestroyWindow();
}

TEST_F(Docking, PropertySheetAsAChildWindow)
{
    CTestPage page1(IDD_PAGE1, 0), page2(IDD_PAGE2, 1);
    page2.SetCaption("二頁");
    CPropertySheet sheet;
    sheet.AddPage(&page1);
    sheet.AddPage(&page2);
    g_pageActivations[0] = g_pageActivations[1] = 0;
    ASSERT_TRUE(sheet.Create(&bars[0], WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(::GetParent(sheet.m_hWnd), bars[0].m_hWnd);
    EXPECT_TRUE(sheet.GetStyle() & WS_CHILD);
    EXPECT_FALSE(sheet.GetStyle() & WS_CAPTION);
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(g_pageActivations[0], 1);
    ASSERT_NE(page1.m_hWnd, nullptr) << "the first page took its window";
    EXPECT_NE(::GetDlgItem(page1.m_hWnd, IDC_PAGEEDIT), nullptr);
    HWND hOk = ::GetDlgItem(sheet.m_hWnd, IDOK);
    EXPECT_TRUE(hOk == nullptr || !::IsWindowVisible(hOk)) << "a child sheet shows no buttons";
    EXPECT_TRUE(sheet.SetActivePage(&page2));
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(sheet.GetActivePage(), &page2);
    EXPECT_EQ(g_pageActivations[1], 1);
    CWnd* pTab = sheet.GetTabControl();
    ASSERT_NE(pTab, nullptr);
    char text[32] = "";
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessageA(pTab->m_hWnd, TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(text, "二頁");
    // a page added to the made sheet gets its tab and caption too
    CTestPage page3(IDD_PAGE1, 0);
    page3.SetCaption("三頁");
    sheet.AddPage(&page3);
    EXPECT_EQ(sheet.GetPageCount(), 3);
    text[0] = 0;
    ::SendMessageA(pTab->m_hWnd, TCM_GETITEMA, 2, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(text, "三頁");
    EXPECT_TRUE(sheet.SetActivePage(&page3));
    EXPECT_NE(::GetDlgItem(page3.m_hWnd, IDC_PAGEEDIT), nullptr);
    // page3 was declared after sheet and is destroyed before it, so the sheet's window goes here,
    // while the pages still exist.
    sheet.DestroyWindow();
}
