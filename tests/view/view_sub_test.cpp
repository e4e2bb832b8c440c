// The overview and magnifier windows: the overview shows the whole drawing
// and marks the view's visible area, a click in it moves that area, the
// rate combo keeps its rates; the magnifier shows the enlarged area under
// the mouse and marks it; both go with the drawing's last view.
#include "view_env.h"
#include "VelkLkDn.h"
#include "VelkZmUp.h"

using namespace viewtest;

namespace {

CVelkApp g_app;
const COLORREF kRect = RGB(255, 128, 0);

class Sub : public ViewTest {
protected:
    static void SetUpTestSuite() { SetUpProgramOnce(g_app); }
    void SetUp() override
    {
        ViewTest::SetUp();
        m_v = Open("sub.nxc", Sample());
        ASSERT_NE(m_v, nullptr);
        m_v->SetFocus();
        Pump();
    }
    void TearDown() override
    {
        if (BWD_CCtrl* c = BWD_CCtrl::Get()) {
            c->SetMousePos(nullptr, POINT{0, 0});
            c->SetLookDnRtgRate(1.0);
            c->SetLkDnRtgUserRate(0.0, -1);
        }
        ViewTest::TearDown();
    }
    // Where a real point lies in a window.
    static POINT PixelIn(CWnd*, BGB_CWin* w, double x, double y)
    {
        tagPT ip;
        bcmnRealToIntPt(w->GetZum()->GetCoordRec(), tagRPT{x, y}, &ip);
        POINT p;
        bcmnIntToClientPt(w, ip, &p);
        return p;
    }
    CVelkView* m_v = nullptr;
};

} // namespace

TEST_F(Sub, TheOverviewShowsTheDrawingMarksTheViewsAreaAndAClickMovesIt)
{
    BWD_CCtrl* c = BWD_CCtrl::Get();
    const WORD zid = m_v->GetZid();
    // zoomed in: the view shows a part of the drawing
    m_v->SendMessage(WM_VQ_CHANGEZRAT, m_v->GetWin()->GetZrat() / 3, 0);
    m_v->UpdateWindow();
    ASSERT_TRUE(c->ShowLookDn(zid, 1));
    BWD_SubWin* s = c->GetLookDn(zid);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->pView, nullptr);
    CVelkLkDnView* ov = DYNAMIC_DOWNCAST(CVelkLkDnView, s->pView);
    ASSERT_NE(ov, nullptr);
    EXPECT_EQ(s->wTargetWid, m_v->m_windowId) << "it marks the active view";
    BGB_CWin* ow = ov->GetWin();
    ASSERT_NE(ow, nullptr);
    EXPECT_EQ(ow->GetDispKind(), 1);
    ov->UpdateWindow();
    {
        Capture cap(ov->GetSafeHwnd());
        POINT a = PixelIn(ov, ow, 0, 297), b = PixelIn(ov, ow, 420, 0);
        EXPECT_GE(a.x, 0);
        EXPECT_LE(b.x, cap.W()) << "the whole paper";
        POINT line = PixelIn(ov, ow, 200, 150);
        EXPECT_TRUE(cap.Near(line.x, line.y, kRed, 3));
        EXPECT_GT(cap.Count(kRect), 20) << "the view's area is marked";
    }
    // a click at the circle: the view's area is centred there
    POINT at = PixelIn(ov, ow, 320, 80);
    ::SendMessageA(ov->GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    ::SendMessageA(ov->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    CRect rc;
    m_v->GetClientRect(&rc);
    POINT centre = PixelOf(m_v, 320, 80);
    int tol = ow->GetZrat() / m_v->GetWin()->GetZrat() + 2;
    EXPECT_LE(std::abs(centre.x - rc.Width() / 2), tol);
    EXPECT_LE(std::abs(centre.y - rc.Height() / 2), tol);
    m_v->UpdateWindow();
    {
        Capture cap(m_v->GetSafeHwnd());
        EXPECT_TRUE(cap.Near(PixelOf(m_v, 345, 80).x, PixelOf(m_v, 345, 80).y, kGreen, 3)) << "the circle in the view";
    }
    ov->UpdateWindow();
    {
        Capture cap(ov->GetSafeHwnd());
        POINT edge = PixelIn(ov, ow, 345, 80);
        EXPECT_TRUE(cap.Near(edge.x, edge.y, kGreen, 3)) << "the overview shows the circle still";
        RECT d = s->rcDsp;
        EXPECT_LE(std::abs((d.left + d.right) / 2 - at.x), 2) << "the mark went along";
        EXPECT_LE(std::abs((d.top + d.bottom) / 2 - at.y), 2);
    }
    // Backspace goes back to where the view was
    LONG ox, oy;
    m_v->GetWin()->GetOrigin(&ox, &oy);
    ASSERT_TRUE(Focus(ov->GetSafeHwnd()));
    ::SendMessageA(ov->GetSafeHwnd(), WM_KEYDOWN, VK_BACK, 1);
    LONG bx, by;
    m_v->GetWin()->GetOrigin(&bx, &by);
    EXPECT_NE(bx, ox);
    // a rate of 2 makes the next click show twice the area
    int z = m_v->GetWin()->GetZrat();
    c->SetLookDnRtgRate(2.0);
    ::SendMessageA(ov->GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    ::SendMessageA(ov->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(m_v->GetWin()->GetZrat(), 2 * z);
    // closing the frame only hides it; the drawing's last view takes it along
    CWnd* pFrame = s->pFrame;
    ASSERT_NE(pFrame, nullptr);
    pFrame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(pFrame->IsWindowVisible());
    EXPECT_NE(c->GetLookDn(zid), nullptr);
    HWND hFrame = pFrame->GetSafeHwnd();
    CloseAllDocuments(*s_app);
    EXPECT_FALSE(::IsWindow(hFrame));
    EXPECT_EQ(c->GetLookDn(zid), nullptr);
}

TEST_F(Sub, TheRateComboKeepsItsFixedRatesAndOneOfTheUsers)
{
    BWD_CCtrl* c = BWD_CCtrl::Get();
    ASSERT_TRUE(c->ShowLookDn(m_v->GetZid(), 1));
    CVelkLkDnFrm* f = DYNAMIC_DOWNCAST(CVelkLkDnFrm, c->GetLookDn(m_v->GetZid())->pFrame);
    ASSERT_NE(f, nullptr);
    CVelkLkDnCmb& cb = f->m_wndCombo;
    auto items = [&] {
        std::vector<std::string> v;
        for (int i = 0; i < cb.GetCount(); ++i) {
            CString s;
            cb.GetLBText(i, s);
            v.push_back((const char*)s);
        }
        return v;
    };
    EXPECT_EQ(items(), (std::vector<std::string>{"0.25", "0.5", "0.75", "1.0", "2.0", "3.0", "4.0"}));
    EXPECT_EQ(cb.GetCurSel(), 3) << "the current rate 1.0";
    EXPECT_TRUE(cb.SetRate(1.5));
    EXPECT_EQ(items(), (std::vector<std::string>{"0.25", "0.5", "0.75", "1.0", "1.5", "2.0", "3.0", "4.0"}));
    EXPECT_EQ(cb.GetCurSel(), 4);
    EXPECT_TRUE(cb.SetRate(2.5));
    EXPECT_EQ(items(), (std::vector<std::string>{"0.25", "0.5", "0.75", "1.0", "2.0", "2.5", "3.0", "4.0"}));
    EXPECT_FALSE(cb.SetRate(3.0)) << "a listed rate changes nothing";
    // typing: digits and one point only; an empty or zero rate is 1.0
    auto type = [&](const char* text) {
        cb.SetWindowText(text);
        ::SendMessageA(cb.GetParent()->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(VQ_ID_LKDN_RATE, CBN_EDITCHANGE),
                       (LPARAM)cb.GetSafeHwnd());
    };
    type("1.2.3");
    MSG msg;
    ASSERT_TRUE(::PeekMessageA(&msg, cb.GetSafeHwnd(), WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(msg.wParam, (WPARAM)VK_BACK);
    type("0");
    EXPECT_EQ(c->GetLookDnRtgRate(), 1.0);
    type("0.5");
    EXPECT_EQ(c->GetLookDnRtgRate(), 0.5);
    EXPECT_STREQ(BWD_CCtrl::DoubleToString(0.125), "0.125");
    EXPECT_STREQ(BWD_CCtrl::DoubleToString(4), "4.0");
    // a later activation fills the list again, the user's rate kept
    f->FillRates(TRUE);
    EXPECT_EQ(items().size(), 8u);
    EXPECT_EQ(items()[5], "2.5");
}

TEST_F(Sub, TheMagnifierShowsTheAreaUnderTheMouseEnlargedAndMarksIt)
{
    BWD_CCtrl* c = BWD_CCtrl::Get();
    const WORD zid = m_v->GetZid();
    ASSERT_TRUE(c->ShowZoomUp(zid, 1));
    BWD_SubWin* s = c->GetZoomUp(zid);
    ASSERT_NE(s, nullptr);
    CVelkZmUpView* zv = DYNAMIC_DOWNCAST(CVelkZmUpView, s->pView);
    ASSERT_NE(zv, nullptr);
    EXPECT_EQ(s->wTargetWid, m_v->m_windowId) << "it follows the drawing's view";
    BGB_CWin* zw = zv->GetWin();
    ASSERT_NE(zw, nullptr);
    EXPECT_EQ(zw->GetDispKind(), 2);
    zv->UpdateWindow();
    EXPECT_EQ(zw->GetZrat(), std::max(m_v->GetWin()->GetZrat() / 4, BGB_ZRAT_MIN)) << "four times larger";
    // the mouse over the line's end in the view: the magnifier centres there
    POINT p = PixelOf(m_v, 300, 150);
    ::SendMessageA(m_v->GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    zv->UpdateWindow();
    CRect rc;
    zv->GetClientRect(&rc);
    {
        Capture cap(zv->GetSafeHwnd());
        POINT q = PixelIn(zv, zw, 300, 150);
        EXPECT_LE(std::abs(q.x - rc.Width() / 2), 2);
        EXPECT_LE(std::abs(q.y - rc.Height() / 2), 2);
        POINT left = PixelIn(zv, zw, 290, 150);
        EXPECT_TRUE(cap.Near(left.x, left.y, kRed, 2)) << "the line, enlarged";
        POINT right = PixelIn(zv, zw, 310, 150);
        EXPECT_FALSE(cap.Near(right.x, right.y, kRed, 2)) << "past its end";
    }
    tagRAREA a;
    ASSERT_TRUE(c->GetZoomUpArea(zid, &a));
    EXPECT_TRUE(a.left < 300 && 300 < a.right && a.bottom < 150 && 150 < a.top) << "the marked area";
    // a key scroll of the magnifier moves the marked area
    c->SetMousePos(nullptr, POINT{0, 0});
    ASSERT_TRUE(Focus(zv->GetSafeHwnd()));
    ::SendMessageA(zv->GetSafeHwnd(), WM_KEYDOWN, VK_RIGHT, 1);
    tagRAREA b;
    ASSERT_TRUE(c->GetZoomUpArea(zid, &b));
    EXPECT_GT(b.left, a.left);
    // its zoom command goes to the interpreter; the view keeps its ratio
    int z0 = m_v->GetWin()->GetZrat();
    CVelkZmUpFrm* f = DYNAMIC_DOWNCAST(CVelkZmUpFrm, s->pFrame);
    ASSERT_NE(f, nullptr);
    ltraceClear();
    f->SendMessage(WM_COMMAND, VQ_ID_ZMUP_ZOOM, 0);
    EXPECT_GE(ltraceFind("bmainControl(1,0x0,\x02@zoom 101)"), 0);
    EXPECT_EQ(m_v->GetWin()->GetZrat(), z0);
    HWND hFrame = f->GetSafeHwnd();
    CloseAllDocuments(*s_app);
    EXPECT_FALSE(::IsWindow(hFrame));
    EXPECT_EQ(c->GetZoomUp(zid), nullptr);
}
