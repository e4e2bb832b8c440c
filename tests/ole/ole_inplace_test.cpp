// In-place activation with both sides real, in the test's process: one
// drawing (the server, through its OLE face) embedded as an item of
// another drawing and activated in place in the container's view. The
// server side makes its in-place frame (CInPlaceFrame) in the container's
// view with the shared menu in the container's main frame; the container
// side answers as the object's in-place site and frames. Then the frame's
// resize bar, its message table, and the deactivation of its user
// interface and of the whole.
#include "ole_env.h"
#include <algorithm>
#include "VelkCntrItem.h"
#include "VelkIPFrame.h"
#include "VelkOleState.h"
#include "BFR_CFrameAccess.h"
#include <functional>
#include "resource.h"
#include "afx/afxdock.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/bcmnCoord.h"

using namespace oletest;

namespace {

// Drives one activation from both ends: the fixture builds a server drawing, a container drawing
// and the item between them for each test, Activate() runs the show verb, and the tests compare
// the state that the item, its frame and both documents then report. The application and its
// document template serve the whole suite, so what one test puts into them is there for the next.
// The call trace is cleared before the step it has to witness, and each test ends its activation
// before TearDown() deletes the item.
CVelkApp g_app;

class InPlace : public Program {
protected:
    static void SetUpTestSuite() { SetUpProgramOnce(g_app); }
    static void TearDownTestSuite() { TearDownProgram(); }
    void SetUp() override
    {
        Program::SetUp();
        // The in-place resources and the frame class go into the first template before anything is
        // activated; Activate() expects a frame of exactly this class from the server document.
        POSITION pos = s_pApp->GetFirstDocTemplatePosition();
        CDocTemplate* t = s_pApp->GetNextDocTemplate(pos);
        t->SetServerInfo(IDR_VELKTYPE_SRVR_EMB, IDR_VELKTYPE_SRVR_IP, RUNTIME_CLASS(CInPlaceFrame));
        // Registered before the item exists and deleted last in TearDown(), so it outlives both
        // the item and the base class's own teardown.
        m_state = new CVelkOleState;
        m_state->Register();
        m_server = NewDrawing();
        m_view = NewDrawing();
        ASSERT_TRUE(m_server && m_view);
        m_doc = m_view->GetDocument();
        m_serverDoc = m_server->GetDocument();
        for (CVelkView* v : {m_server, m_view})
            if (!Zum(v)->GetCurrentSheet()) binitSheetCreate(Zum(v), 1, "sheet");
        // the server drawing as an item of the container drawing
        m_item = new CVelkCntrItem(m_doc, m_doc->GetZumId());
        // The item is joined to the server document by hand instead of being created from a class
        // id. The object pointer has to be in place first, because FinishCreate() completes the
        // creation around it.
        m_item->m_lpObject = m_serverDoc->GetOleObject();
        ASSERT_TRUE(m_item->FinishCreate(S_OK));
        // The area reads left, bottom, right, top in the drawing's integer units, with y growing
        // upward. The figure starts as null and is made by voleCreateItemFigure(), which therefore
        // runs after the entry is stored.
        BOL_CntrInf inf{nullptr, m_item, tagIAREA{1000, 1000, 5000, 3000}, Zum(m_view)->GetId(), {}};
        strcpy(inf.name, m_item->GetItemName());
        boleGetCCntr(Zum(m_view)->GetId())->SetCntrInf(inf);
        ASSERT_TRUE(voleCreateItemFigure(m_item));
    }
    void TearDown() override
    {
        // SetUp() can stop at an assertion before the item is made, hence the null check.
        if (m_item) m_item->Delete();
        Program::TearDown();
        delete m_state;
    }
    // The item active in place; its frame.
    CInPlaceFrame* Activate()
    {
        // A null result covers both no frame and a frame of another class, and the expectation on
        // the verb does not stop a test, so callers assert on the pointer before using it.
        ltraceClear();
        EXPECT_TRUE(m_item->DoVerb(OLEIVERB_SHOW, m_view));
        return DYNAMIC_DOWNCAST(CInPlaceFrame, m_serverDoc->m_pInPlaceFrame);
    }
    static CRect ChildRect(CWnd* pWnd)
    {
        // The rectangle is mapped as two points, its corners, from the screen to the parent's
        // client area. That makes it comparable with m_rectPos.
        CRect r;
        pWnd->GetWindowRect(&r);
        ::MapWindowPoints(nullptr, ::GetParent(pWnd->GetSafeHwnd()), (LPPOINT)&r, 2);
        return r;
    }

    CVelkOleState* m_state = nullptr;
    CVelkView* m_server = nullptr;
    CVelkView* m_view = nullptr;
    CVelkDoc* m_doc = nullptr;
    CVelkDoc* m_serverDoc = nullptr;
    CVelkCntrItem* m_item = nullptr;
};

TEST_F(InPlace, ADrawingShowsInPlaceInTheContainersViewWithItsFrameAndSharedMenuAndGoesBackWhenDeactivated)
{
    // the template's in-place menus of both sides: three pop-ups each
    CDocTemplate* t = m_doc->GetDocTemplate();
    auto menu = [](std::initializer_list<const char*> names) {
        HMENU h = ::CreateMenu();
        for (const char* n : names) ::AppendMenuA(h, MF_POPUP | MF_STRING, (UINT_PTR)::CreatePopupMenu(), n);
        return h;
    };
    // Both bars must be in the template before Activate(), which merges them. Each side brings
    // three groups of one pop-up.
    t->m_hMenuInPlace = menu({"file", "container", "window"});
    t->m_hMenuInPlaceServer = menu({"edit", "object", "help"});
    HMENU hMenuBefore = ::GetMenu(s_pMain->GetSafeHwnd());
    CInPlaceFrame* f = Activate();
    ASSERT_NE(f, nullptr) << "the server made its in-place frame";
    EXPECT_EQ(m_item->GetItemState(), (UINT)COleClientItem::activeUIState);
    EXPECT_EQ(m_doc->GetInPlaceActiveItem(m_view), m_item);
    EXPECT_EQ(::GetParent(f->GetSafeHwnd()), m_view->GetSafeHwnd()) << "the frame lies in the container's view";
    EXPECT_EQ(m_item->GetInPlaceWindow(), f);
    EXPECT_EQ(f->m_pMainFrame, s_pMain) << "the container's frames as this process's own";
    ASSERT_NE(f->GetActiveView(), nullptr);
    EXPECT_TRUE(f->GetActiveView()->IsKindOf(RUNTIME_CLASS(CVelkView)));
    EXPECT_EQ(f->GetActiveView()->GetDocument(), m_serverDoc);
    EXPECT_TRUE(f->m_wndResizeBar.GetSafeHwnd() && f->m_wndResizeBar.IsWindowVisible());
    EXPECT_EQ(f->m_wndResizeBar.GetDlgCtrlID(), 59395);
    ASSERT_NE(f->m_hSharedMenu, nullptr);
    EXPECT_EQ(::GetMenu(s_pMain->GetSafeHwnd()), f->m_hSharedMenu) << "the shared menu is the container's";
    {
        std::string order;
        for (int i = 0; i < ::GetMenuItemCount(f->m_hSharedMenu); ++i) {
            char text[32] = {};
            ::GetMenuStringA(f->m_hSharedMenu, (UINT)i, text, sizeof text, MF_BYPOSITION);
            order += std::string(text) + " ";
        }
        // The container's and the server's groups alternate: file, container and window come from
        // the one, edit, object and help from the other. With one pop-up in each group all six
        // widths are 1.
        EXPECT_EQ(order, "file edit container object window help ") << "the groups of both sides in turn";
        const LONG widths[6] = {1, 1, 1, 1, 1, 1};
        EXPECT_TRUE(std::equal(widths, widths + 6, f->m_menuWidths.width));
    }
    EXPECT_GE(ltraceFind("bwndSetMainFrame(set)"), 0) << "the container's frame is the drawings' main frame";
    // at the item's position, with the resize bar's border around it
    EXPECT_EQ(f->m_rectPos, CRect(10, 10, 150, 150));
    // The window is larger than m_rectPos by the border on each side. If the border were 4, the
    // position (10, 10, 150, 150) would give a window of (6, 6, 154, 154).
    const int b = COleIPFrameWnd::GetBorderWidth();
    EXPECT_EQ(ChildRect(f), CRect(10 - b, 10 - b, 150 + b, 150 + b));

    // a new place from the container
    EXPECT_TRUE(m_item->SetItemRects(CRect(20, 30, 220, 130)));
    EXPECT_EQ(f->m_rectPos, CRect(20, 30, 220, 130));
    EXPECT_EQ(ChildRect(f), CRect(20 - b, 30 - b, 220 + b, 130 + b));

    // the user interface goes: the container's menu back, still in place
    m_serverDoc->SetModifiedFlag(FALSE);
    m_item->DeactivateUI();
    EXPECT_EQ(m_item->GetItemState(), (UINT)COleClientItem::activeState);
    EXPECT_FALSE(f->m_bUIActive);
    EXPECT_NE(::GetMenu(s_pMain->GetSafeHwnd()), f->m_hSharedMenu);
    EXPECT_EQ(::GetMenu(s_pMain->GetSafeHwnd()), hMenuBefore);
    EXPECT_TRUE(m_serverDoc->IsModified()) << "the drawing is marked modified";
    EXPECT_EQ(m_serverDoc->m_pInPlaceFrame, f);

    // and back, then the whole activation ends
    f = Activate();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(m_item->GetItemState(), (UINT)COleClientItem::activeUIState);
    EXPECT_EQ(::GetMenu(s_pMain->GetSafeHwnd()), f->m_hSharedMenu);
    // The handle is kept because f must not be used once Deactivate() has destroyed the frame;
    // only the handle and the document's pointer can still be asked.
    HWND hFrame = f->GetSafeHwnd();
    ltraceClear();
    m_item->Deactivate();
    EXPECT_EQ(m_serverDoc->m_pInPlaceFrame, nullptr);
    EXPECT_FALSE(::IsWindow(hFrame)) << "the frame is destroyed";
    EXPECT_EQ(m_item->GetItemState(), (UINT)COleClientItem::loadedState);
    EXPECT_EQ(m_doc->GetInPlaceActiveItem(m_view), nullptr);
    EXPECT_EQ(::GetMenu(s_pMain->GetSafeHwnd()), hMenuBefore);
    EXPECT_GE(ltraceFind("bwndSetMainFrame(none)"), 0);
    EXPECT_EQ(::GetMenuItemCount(t->m_hMenuInPlace), 3) << "the container's pop-ups are its own again";
    EXPECT_EQ(t->m_hMenuInPlaceServer, nullptr) << "the frame let the server menu go with the shared menu";
}

TEST_F(InPlace, TheResizeBarAsksForTheDraggedRectangleAndTheContainerMovesTheItemThere)
{
    CInPlaceFrame* f = Activate();
    ASSERT_NE(f, nullptr);
    COleResizeBar& bar = f->m_wndResizeBar;
    CRect rc;
    bar.GetClientRect(&rc);
    const int b = COleIPFrameWnd::GetBorderWidth();
    // The cases run in order on one frame, each from the rectangle the last one left. The corner
    // takes both offsets: (150, 150) plus (30, 20) is (180, 170). The top edge takes only y, 10 -
    // 8 = 2, and drops the x offset of 5. A drag that starts off the handles changes nothing.
    struct Case {
        const char* what;
        std::function<CPoint(const CRect&)> at;   // in the bar of that client rectangle
        CPoint by;                                // the drag
        CRect expected;                           // the item's new rectangle
    } cases[] = {
        {"bottom-right corner", [](const CRect& r) { return CPoint(r.right - 1, r.bottom - 1); }, CPoint(30, 20),
         CRect(10, 10, 180, 170)},
        {"top edge", [b](const CRect& r) { return CPoint((r.left + r.right - b) / 2 + 1, 1); }, CPoint(5, -8),
         CRect(10, 2, 180, 170)},
        {"no handle", [](const CRect& r) { return CPoint(r.right / 3, r.bottom / 2); }, CPoint(40, 40),
         CRect(10, 2, 180, 170)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bar.GetClientRect(&rc);
        // The point is worked out again for each case because the bar changes size with the drag
        // before it. For the top edge it lies one pixel inside a handle of width b centred on that
        // edge.
        const CPoint at = c.at(rc);
        bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        // No mouse move is sent, so the result comes from the press and the release alone. The
        // release may lie outside the bar: for the top edge y is 1 - 8 = -7, which must be read
        // back as a signed word.
        bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x + c.by.x, at.y + c.by.y));
        EXPECT_EQ(f->m_rectPos, c.expected);
        EXPECT_EQ(CRect(m_item->m_rect), c.expected) << "the container moved the item";
        RECT rItem = boleGetCCntr(Zum(m_server)->GetId())->GetItemRect();
        EXPECT_EQ(CRect(rItem).Size(), c.expected.Size()) << "the server's item rectangle";
        // the item's area and figure follow the rectangle
        BOL_CntrInf* inf = boleGetCCntr(Zum(m_view)->GetId())->FindCntrInf(m_item);
        ASSERT_TRUE(inf && inf->figure);
        tagPT p1{}, p2{};
        // Window y grows downward and drawing y upward, so the area's top is the larger of the two
        // converted values.
        bcmnClientToIntPt(m_view->GetWin(), POINT{c.expected.left, c.expected.top}, &p1);
        bcmnClientToIntPt(m_view->GetWin(), POINT{c.expected.right, c.expected.bottom}, &p2);
        EXPECT_EQ(inf->area.left, std::min(p1.x, p2.x));
        EXPECT_EQ(inf->area.top, std::max(p1.y, p2.y));
        const BGB_CoordRec& cr = Zum(m_view)->GetCoordRec();
        double xmin = 1e300, xmax = -1e300;
        // The geometry holds x, y pairs, so a step of two visits the x values only. They are real
        // coordinates while the area is in integer units, hence the conversion before comparing.
        for (size_t k = 0; k + 1 < inf->figure->geom.size(); k += 2) {
            xmin = std::min(xmin, inf->figure->geom[k]);
            xmax = std::max(xmax, inf->figure->geom[k]);
        }
        EXPECT_NEAR(xmin, bcmnIntToReal(cr, inf->area.left), 1e-6) << "the figure moved with the area";
        EXPECT_NEAR(xmax, bcmnIntToReal(cr, inf->area.right), 1e-6);
    }
    EXPECT_EQ(::GetCapture(), nullptr);
    m_item->Deactivate();
}

TEST_F(InPlace, TheFrameAnswersTheMenuKeyAndHelpMessagesOfItsTable)
{
    CInPlaceFrame* f = Activate();
    ASSERT_NE(f, nullptr);
    // the last pop-up's items: none yet, then the facade's answers
    for (UINT msg : {WM_USER + 0x65, WM_USER + 0x66, WM_USER + 0x7C})
        EXPECT_EQ(f->SendMessage(msg, 0, 33281), 0) << "no pop-up yet";
    HMENU hPopup = ::CreatePopupMenu();
    ::AppendMenuA(hPopup, MF_STRING, 33281, "new");
    ::CheckMenuItem(hPopup, 33281, MF_CHECKED);
    // The pop-up belongs to no menu bar; this message alone makes the frame remember it. The three
    // requests answered 0 before and answer 1 from here on.
    f->SendMessage(WM_INITMENUPOPUP, (WPARAM)hPopup, 0);
    EXPECT_EQ(f->m_hLastPopup, hPopup);
    BFR_CFrameAccess& fa = BFR_CFrameAccess::Get();
    ::EnableMenuItem(hPopup, 33281, MF_BYCOMMAND | MF_GRAYED);
    ::CheckMenuItem(hPopup, 33281, MF_BYCOMMAND | MF_UNCHECKED);
    EXPECT_EQ(f->SendMessage(WM_USER + 0x65, 0, 33281), 1);
    // The item was greyed and unchecked just before, and the expected state is what the facade
    // itself answers, so the check holds whichever way that answer falls.
    EXPECT_EQ((::GetMenuState(hPopup, 33281, MF_BYCOMMAND) & MF_GRAYED) == 0, fa.EnableItem(33281) != FALSE);
    EXPECT_EQ(f->SendMessage(WM_USER + 0x66, 0, 33281), 1);
    EXPECT_EQ((::GetMenuState(hPopup, 33281, MF_BYCOMMAND) & MF_CHECKED) != 0, fa.CheckItem(33281) != FALSE);
    ::EnableMenuItem(hPopup, 33281, MF_BYCOMMAND | MF_ENABLED);
    EXPECT_EQ(f->SendMessage(WM_USER + 0x7C, 0, 33281), 1);
    EXPECT_EQ((::GetMenuState(hPopup, 33281, MF_BYCOMMAND) & MF_GRAYED) == 0, fa.IsInPlaceEnable(33281) != FALSE);
    ::DestroyMenu(hPopup);

    // a key a view passes on: no command edit to take it
    EXPECT_EQ(f->SendMessage(WM_USER + 0x1DC, 'A', 0), 1);

    // The expected text is sought in the traced application calls whose names contain "Help". Null
    // is stricter: no application call of any kind may be traced. "(0x2" has no closing comma, so
    // it accepts any context whose hex digits begin with 2.
    struct HelpCase {
        const char* what;
        std::function<void()> run;
        const char* expected;   // the help call, null: none
    } cases[] = {
        {"command help of the frame", [&] { f->SendMessage(WM_COMMANDHELP, 0, 0); }, "(0x2"},
        {"command help with a context", [&] { f->SendMessage(WM_COMMANDHELP, 0, 0x10123); }, "(0x10123,"},
        {"help with the prompt's context",
         [&] {
             s_pApp->m_dwPromptContext = 0x30042;
             f->SendMessage(WM_COMMAND, 57670, 0);
             // The context is a field of the shared application and would otherwise reach the
             // later cases.
             s_pApp->m_dwPromptContext = 0;
         },
         "(0x30042,"},
        {"help with the prompt's empty context",
         [&] {
             s_pApp->m_dwPromptContext = 0x3F107;
             f->SendMessage(WM_COMMAND, 57670, 0);
             s_pApp->m_dwPromptContext = 0;
         },
         nullptr},
        {"context help on a command",
         [&] {
             // The queued value stands in for the user's pick in help mode; 0, used in the last
             // case, means that nothing was picked.
             lscriptPush("CInPlaceFrame::HelpModeContext", 0x18012);
             f->SendMessage(WM_COMMAND, 57669, 0);
         },
         "(0x18012,"},
        {"context help cancelled",
         [&] {
             lscriptPush("CInPlaceFrame::HelpModeContext", 0);
             f->SendMessage(WM_COMMAND, 35331, 0);
         },
         nullptr},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.what);
        ltraceClear();
        c.run();
        // the application's help (HTML help here) with the context
        std::vector<std::string> calls = ltraceEntries("CWinApp::");
        bool found = false;
        for (const std::string& e : calls)
            if (e.find("Help") != std::string::npos && c.expected && e.find(c.expected) != std::string::npos) found = true;
        if (c.expected)
            EXPECT_TRUE(found) << c.expected;
        else
            EXPECT_TRUE(calls.empty()) << calls.front();
    }
    EXPECT_FALSE(f->m_bHelpMode);
    m_item->Deactivate();
}

}  // namespace
