// The tool-button customisation dialog in the frames test host: customise
// mode while it is open, its categories (one button per image), the
// layout of the button area with its rows and wrapping, the drawing, the
// scrolling, tool tips and descriptions, a button dragged from the dialog
// onto a bar and kept through a rewritten ".FRM" file, and the reset.
#include <gtest/gtest.h>
#include "frames_custom_fixture.h"
#include "CustmDlg.h"
#include <string>

namespace {

const UINT kReset = 2113, kCategories = 1010, kArea = 1104, kScroll = 2127, kDesc = 1012;

class CustomizeDialog : public CustomFixture {
protected:
    void SetUp() override
    {
        CustomFixture::SetUp();
        // distinct images but the second, which shares the first one's
        AddImageCommand(0xA011, "釦一", "btna 1", 62);
        AddImageCommand(0xA012, "釦二", "btnb 1", 62);
        AddImageCommand(0xA013, "釦三", "btnc 1", 63);
        Titled(mgr.AddControl(0xA014, 3, ES_AUTOHSCROLL, 2000, 0, {}, "btnd 1"), "入力");   // wider than the area
        AddImageCommand(0xA015, "釦五", "btne 1", 64);
        // a group that begins with the wide control
        AddGroup(0xA100, "広い");
        Titled(mgr.AddControl(0xA101, 3, ES_AUTOHSCROLL, 2000, 0, {}, "awid 1"), "広入力");
        for (DWORD i = 0; i < 6; ++i) {
            CString strText;
            strText.Format("awid %lu", i + 2);
            Titled(mgr.AddControl(0xA103 + i, 3, ES_AUTOHSCROLL, 2000, 0, {}, strText), "広入力");
        }
        AddImageCommand(0xA102, "釦六", "btnf 1", 65);   // on the eighth row
    }
    void TearDown() override
    {
        if (CDialog* p = host.Frame()->m_pCustomDlg)
            p->DestroyWindow();
        EXPECT_EQ(host.Frame()->m_pCustomDlg, nullptr);
        EXPECT_FALSE(host.Facade().IsCustomizing());
        CustomFixture::TearDown();
    }
    void AddImageCommand(DWORD dwId, const char* pszTitle, const char* pszText, DWORD dwBitmap)
    {
        if (BFR_CmdInfo* p = AddCommand(dwId, pszTitle, pszText))
            p->horz.dw[2] = p->vert.dw[2] = dwBitmap;
    }
    CCustmDlg* Open()
    {
        host.Frame()->SendMessage(WM_COMMAND, 34817);
        CCustmDlg* p = static_cast<CCustmDlg*>(host.Frame()->m_pCustomDlg);
        EXPECT_NE(p, nullptr);
        if (p)
            CFramesHost::Pump();
        return p;
    }
    // The layout frame: the area's client rectangle less a pixel, in the
    // dialog's client coordinates.
    static CRect Frame(CCustmDlg& d)
    {
        CRect rc;
        d.m_area.GetClientRect(&rc);
        rc.DeflateRect(1, 1);
        ::MapWindowPoints(d.m_area.m_hWnd, d.m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }
    static void Scroll(CCustmDlg& d, UINT nCode, UINT nPos = 0)
    {
        d.SendMessage(WM_VSCROLL, MAKEWPARAM(nCode, nPos), reinterpret_cast<LPARAM>(d.m_scroll.m_hWnd));
    }
};

} // namespace

TEST_F(CustomizeDialog, CustomiseModeLastsWhileTheDialogIsOpen)
{
    CVelkToolBar* pBar = MakeBar(214, "甲", {0xA011}, TRUE);
    ASSERT_NE(pBar, nullptr);
    CCustmDlg* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(host.Facade().IsCustomizing());
    EXPECT_EQ(pBar->m_byCustomize, 1);
    host.Frame()->SendMessage(WM_COMMAND, 34817);
    EXPECT_EQ(host.Frame()->m_pCustomDlg, d) << "a second open does nothing";
    EXPECT_GT(d->m_nRowHeight, 0);
    CRect rcArea;
    d->m_area.GetClientRect(&rcArea);
    EXPECT_EQ(rcArea.Height(), 6 * d->m_nRowHeight) << "six rows tall";
    EXPECT_FALSE(d->m_scroll.IsWindowEnabled());

    // the categories: the group's buttons, one per image
    const std::vector<CString> cats = Rows(*d, kCategories);
    ASSERT_FALSE(cats.empty());
    EXPECT_NE(FindRow(*d, kCategories, "ｺﾏﾝﾄﾞ入力"), LB_ERR) << "shown in this dialog";
    EXPECT_EQ(FindRow(*d, kCategories, "設備切換え"), LB_ERR);
    EXPECT_EQ(IdsOf(*d, "試験"), (std::vector<int>{0xA011, 0xA013, 0xA014, 0xA015}));
    for (int c = 0; c < d->m_categories.GetCount(); ++c) {
        EXPECT_FALSE(d->m_categories.GetAt(c)->Holds(33281)) << "33282 stands for it";
    }

    AfxTestPressButton(*d, IDCANCEL);
    CFramesHost::Pump();
    EXPECT_EQ(host.Frame()->m_pCustomDlg, nullptr) << "the dialog deleted itself";
    EXPECT_FALSE(host.Facade().IsCustomizing());
    EXPECT_EQ(pBar->m_byCustomize, 0);
}

TEST_F(CustomizeDialog, ButtonsAreLaidOutDrawnAndScrolled)
{
    CCustmDlg* d = Open();
    ASSERT_NE(d, nullptr);
    SelectRow(*d, kCategories, FindRow(*d, kCategories, "試験"));
    const CRect f = Frame(*d);
    const int h = d->m_nRowHeight;
    // two image buttons, the wide control on a row of its own, then the
    // last button on the next row
    const struct { int left, top, width; } want[] = {{0, 0, 23}, {23, 0, 23}, {0, h, 2000}, {0, 2 * h, 23}};
    for (int i = 0; i < 4; ++i) {
        const CRect rc = d->GetButtonRect(i);
        EXPECT_EQ(rc.left - f.left, want[i].left) << i;
        EXPECT_EQ(rc.top - f.top, want[i].top) << i;
        EXPECT_EQ(rc.Width(), want[i].width) << i;
        EXPECT_EQ(rc.Height(), 22) << i;
        EXPECT_EQ(d->HitTestButton(rc.TopLeft() + CPoint(2, 2)), i);
    }
    EXPECT_TRUE(d->GetButtonRect(4).IsRectEmpty());
    EXPECT_EQ(d->HitTestButton(CPoint(f.right - 2, f.top + 2)), -1) << "no button there";
    // a control wider than the area that begins its category stays on row 0
    SelectRow(*d, kCategories, FindRow(*d, kCategories, "広い"));
    EXPECT_EQ(d->GetButtonRect(0).top, f.top);
    EXPECT_EQ(d->GetButtonRect(1).top, f.top + h);
    SelectRow(*d, kCategories, FindRow(*d, kCategories, "試験"));

    // drawn into a bitmap: the frame, the 3-D edge, the live control
    CRect rcArea;
    d->m_area.GetClientRect(&rcArea);
    HDC hScreen = ::GetDC(nullptr);
    HDC hDC = ::CreateCompatibleDC(hScreen);
    HBITMAP hbm = ::CreateCompatibleBitmap(hScreen, rcArea.Width(), rcArea.Height());
    ::ReleaseDC(nullptr, hScreen);
    HGDIOBJ hOld = ::SelectObject(hDC, hbm);
    ::PatBlt(hDC, 0, 0, rcArea.Width(), rcArea.Height(), WHITENESS);
    DRAWITEMSTRUCT dis = {ODT_BUTTON, kArea, 0, ODA_DRAWENTIRE, 0, d->m_area.m_hWnd, hDC, rcArea, 0};
    d->SendMessage(WM_DRAWITEM, kArea, reinterpret_cast<LPARAM>(&dis));
    CRect b = d->GetButtonRect(1);
    ::MapWindowPoints(d->m_hWnd, d->m_area.m_hWnd, reinterpret_cast<POINT*>(&b), 2);
    EXPECT_EQ(::GetPixel(hDC, b.left, b.top + 3), RGB(128, 128, 128)) << "the grey frame";
    EXPECT_EQ(::GetPixel(hDC, b.left + 1, b.top + 3), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(::GetPixel(hDC, b.right - 2, b.top + 3), ::GetSysColor(COLOR_BTNSHADOW));
    CWnd* pEdit = d->m_area.GetDlgItem(0xA014);
    ASSERT_NE(pEdit, nullptr) << "the control lives in the area";
    EXPECT_TRUE(pEdit->GetStyle() & WS_VISIBLE);
    CRect rcEdit;
    pEdit->GetWindowRect(&rcEdit);
    EXPECT_EQ(rcEdit.Width(), rcArea.Width() - 2) << "narrowed to the area";
    EXPECT_FALSE(d->m_scroll.IsWindowEnabled()) << "three rows do not reach the bottom";

    // scrolling stays within 0 to 8 and hides the controls
    const struct { UINT code, pos; int want; } steps[] = {
        {SB_LINEDOWN, 0, 1}, {SB_PAGEDOWN, 0, 6}, {SB_PAGEDOWN, 0, 8}, {SB_LINEDOWN, 0, 8}, {SB_LINEUP, 0, 7},
        {SB_ENDSCROLL, 0, 7}, {SB_THUMBTRACK, 3, 3}, {SB_THUMBPOSITION, 12, 8}, {SB_PAGEUP, 0, 3},
        {SB_PAGEUP, 0, 0}, {SB_BOTTOM, 0, 8}, {SB_TOP, 0, 0}, {SB_LINEUP, 0, 0}, {SB_THUMBTRACK, 2, 2}};
    for (const auto& s : steps) {
        Scroll(*d, s.code, s.pos);
        EXPECT_EQ(d->GetScrollPosition(), s.want) << s.code;
    }
    EXPECT_EQ(d->GetButtonRect(0).top, f.top - 2 * h) << "the rows moved up";
    EXPECT_FALSE(pEdit->GetStyle() & WS_VISIBLE);
    // a new category: its controls hidden, back to the top, the scroll bar
    // off until rows reach the bottom
    d->SendMessage(WM_DRAWITEM, kArea, reinterpret_cast<LPARAM>(&dis));
    ASSERT_TRUE(pEdit->GetStyle() & WS_VISIBLE);
    SelectRow(*d, kCategories, FindRow(*d, kCategories, "広い"));
    EXPECT_FALSE(pEdit->GetStyle() & WS_VISIBLE);
    EXPECT_EQ(d->GetScrollPosition(), 0);
    EXPECT_FALSE(d->m_scroll.IsWindowEnabled());
    EXPECT_EQ(d->GetButtonRect(7).top, f.top + 7 * h);
    d->m_area.RedrawWindow();
    d->SendMessage(WM_DRAWITEM, kArea, reinterpret_cast<LPARAM>(&dis));
    EXPECT_TRUE(d->m_scroll.IsWindowEnabled()) << "eight rows reach the bottom";
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hbm);
    ::DeleteDC(hDC);
}

TEST_F(CustomizeDialog, TipsAndDescriptionsAreTheStatusPrompts)
{
    const std::string strLong = "a" + [] {
        std::string s;
        for (int i = 0; i < 50; ++i)
            s += "説";
        return s;
    }();
    mgr.FindCommand(0xA011)->strPrompt = strLong.c_str();
    CCustmDlg* d = Open();
    ASSERT_NE(d, nullptr);
    SelectRow(*d, kCategories, FindRow(*d, kCategories, "試験"));
    const CRect rc = d->GetButtonRect(0);
    const CPoint pt = rc.CenterPoint();
    TOOLINFOA ti = {};
    ti.cbSize = sizeof ti;
    EXPECT_EQ(d->OnToolHitTest(pt, &ti), 0xA011) << "an image button names its command";
    EXPECT_EQ(d->OnToolHitTest(d->GetButtonRect(2).TopLeft() + CPoint(5, 5), &ti), static_cast<INT_PTR>(kArea))
        << "an item control keeps the base answer";

    // the tip: the prompt of the button under the cursor, cut at 79 bytes
    // between characters
    CPoint ptScreen = pt;
    d->ClientToScreen(&ptScreen);
    ::SetCursorPos(ptScreen.x, ptScreen.y);
    NMTTDISPINFOA info = {};
    info.hdr.hwndFrom = nullptr;
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(d->m_area.m_hWnd);
    info.hdr.code = TTN_NEEDTEXTA;
    info.uFlags = TTF_IDISHWND;
    POINT ptNow;
    ::GetCursorPos(&ptNow);
    if (ptNow.x != ptScreen.x || ptNow.y != ptScreen.y)
        GTEST_SKIP() << "the cursor cannot be placed";
    ASSERT_TRUE(d->FillToolTip(&info.hdr));
    EXPECT_EQ(std::string(info.szText), strLong.substr(0, 79));
    ::SetCursorPos(ptScreen.x + 300, ptScreen.y + 2000);
    EXPECT_FALSE(d->FillToolTip(&info.hdr)) << "no button under the cursor";

    // 0x468 shows a command's prompt, 0 empties it
    d->SendMessage(0x468, 0xA013);
    EXPECT_STREQ(Text(*d, kDesc), "釦三の説明");
    d->SendMessage(0x468, 0);
    EXPECT_STREQ(Text(*d, kDesc), "");
}

TEST_F(CustomizeDialog, AButtonDraggedOntoABarSurvivesTheFrameFileButNotTheReset)
{
    CVelkToolBar* pBar = MakeBar(214, "甲", {0xA011}, TRUE);
    ASSERT_NE(pBar, nullptr);
    CCustmDlg* d = Open();
    ASSERT_NE(d, nullptr);
    SelectRow(*d, kCategories, FindRow(*d, kCategories, "試験"));
    // the dialog out of the way of the bars
    CRect rcFrame;
    host.Frame()->GetWindowRect(&rcFrame);
    d->SetWindowPos(nullptr, rcFrame.left + 400, rcFrame.bottom - 450, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CFramesHost::Pump();
    const CRect target = pBar->GetButtonScreenRect(0);
    const CPoint ptTarget(target.left + 2, target.CenterPoint().y);
    HWND hUnder = ::WindowFromPoint(ptTarget);
    if (hUnder != pBar->m_hWnd && !::IsChild(pBar->m_hWnd, hUnder)) {
        CRect rcUnder;
        ::GetWindowRect(hUnder, &rcUnder);
        GTEST_SKIP() << "another window lies over the target bar at " << ptTarget.x << "," << ptTarget.y << ": "
                     << rcUnder.left << "," << rcUnder.top << "-" << rcUnder.right << "," << rcUnder.bottom;
    }
    // pressed on the second button of the area, released over the bar
    CPoint ptPress = d->GetButtonRect(1).CenterPoint();
    POINT pt = ptTarget;
    ::ScreenToClient(d->m_hWnd, &pt);
    ::PostMessageA(d->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    ::PostMessageA(d->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    ::MapWindowPoints(d->m_hWnd, d->m_area.m_hWnd, &ptPress, 1);
    d->m_area.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptPress.x, ptPress.y));
    CFramesHost::Pump();
    EXPECT_EQ(d->m_nPressed, 1);
    ASSERT_GE(pBar->FindItem(0xA013), 0) << "the button came to the bar";
    d->DestroyWindow();
    CFramesHost::Pump();

    RewriteFrameFile();
    CVelkToolBar* pRead = mgr.FindToolBar(214);
    ASSERT_NE(pRead, nullptr);
    EXPECT_GE(pRead->FindItem(0xA013), 0) << "read back from the user's file";

    // the reset builds the bars from the frame set: the user's bar goes
    d = Open();
    ASSERT_NE(d, nullptr);
    lscriptPush("bmsgDispMsgBox", IDNO);
    AfxTestPressButton(*d, kReset);
    EXPECT_EQ(bmsgGetMsgNo(), 263326u);
    EXPECT_NE(mgr.FindToolBar(214), nullptr);
    ltraceClear();
    lscriptPush("bmsgDispMsgBox", IDYES);
    AfxTestPressButton(*d, kReset);
    EXPECT_EQ(mgr.FindToolBar(214), nullptr);
    EXPECT_GE(ltraceFind("BGB_CSys_ExecStatus::InitDwfToolBarInf"), 0);
    EXPECT_TRUE(host.Facade().IsCustomizing());
    ASSERT_GT(mgr.m_toolBars.GetSize(), 0u);
    EXPECT_EQ((*mgr.m_toolBars.GetAt(0))->m_byCustomize, 1) << "the new bars are customised";
}
