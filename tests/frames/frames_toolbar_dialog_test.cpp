// The toolbar dialogs in the frames test host: the list of bars and its
// check marks, new user toolbars through the new-toolbar dialog, renaming
// and deleting them, the names refused and the tool-tip switch.
#include <gtest/gtest.h>
#include "frames_toolbar_fixture.h"
#include "VelkToolBDlg.h"
#include "VelkToolBox.h"
#include "NXBCOMMN/bmsg.h"
#include "afx/afxtest.h"
#include <string>
#include <vector>

namespace {

// Runs the real modal dialogs on the main frame, each driven by a callback that is registered for
// its dialog id before DoModal is called. The callback does the checks while the dialog is open
// and ends by pressing a button that closes it. Message boxes take their answers from a script, so
// an answer is pushed before the press that raises the box, and bmsgGetMsgNo then tells which
// message came up.
class ToolBarDialogs : public ToolBarFixture {
protected:
    void SetUp() override
    {
        ToolBarFixture::SetUp();
        AfxTestClear();
        bmsgClear();
        BGB_sCSys.m_byToolTip = 1;
    }
    void TearDown() override
    {
        // A callback still pending here means that a dialog the test expected never opened.
        EXPECT_EQ(AfxTestPendingCount(), 0) << "every dialog was answered";
        AfxTestClear();
        // The flag is global and outlives the test, and the tool-tip test leaves it at 0.
        BGB_sCSys.m_byToolTip = 1;
        // the tool-button dialog the new-toolbar path asks for is not run here
        MSG msg;
        // Taken off the queue before the base TearDown pumps messages, which would otherwise
        // dispatch a waiting command to the frame.
        while (::PeekMessageA(&msg, host.Frame()->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            posted.push_back(msg.wParam);
        ToolBarFixture::TearDown();
    }
    // Runs the toolbar dialog with the action; the dialog's answer.
    INT_PTR RunToolBarDialog(std::function<void(CVelkToolBDlg&)> action)
    {
        // Callbacks are matched by dialog id, so one for a nested dialog can be registered before
        // this one. The cast relies on that id belonging to CVelkToolBDlg.
        AfxTestOnDialog(CVelkToolBDlg::IDD, [action](CDialog& d) { action(static_cast<CVelkToolBDlg&>(d)); });
        CVelkToolBDlg dlg(host.Frame(), host.Frame());
        return dlg.DoModal();
    }
    // Searches the whole list; a missing text gives a negative row, which is why callers compare
    // with 0.
    static int Row(CVelkToolBDlg& d, const char* pszText) { return d.m_list.FindStringExact(-1, pszText); }
    static void Select(CVelkToolBDlg& d, int nRow)
    {
        d.m_list.SetCurSel(nRow);
        // SetCurSel sends no LBN_SELCHANGE, so the notice is sent by hand; without it the dialog
        // would not learn of the new selection.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(1004, LBN_SELCHANGE), reinterpret_cast<LPARAM>(d.m_list.m_hWnd));
    }
    static BOOL Enabled(CDialog& d, UINT nId) { return d.GetDlgItem(nId)->IsWindowEnabled(); }
    std::vector<WPARAM> posted;
};

} // namespace

TEST_F(ToolBarDialogs, NamesOfNewToolBarsAreChecked)
{
    // Kept as locals because the cases below hold bare pointers into these strings.
    const CString strTaken = (*mgr.m_toolBars.GetAt(0))->m_strName;
    const CString strBox = (*mgr.m_toolBoxes.GetAt(0))->m_strName;
    struct Case {
        const char* name;
        DWORD dwMessage;
    };
    // An empty name, a name in use by a tool bar or a tool box, and a name ending in the suffix,
    // alone or after other text, each have their expected message.
    const Case cases[] = {
        {"", 263534},
        {strTaken, 263295},
        {strBox, 263295},
        {"#@AppCom", 263533},
        {"道具#@AppCom", 263533},
    };
    for (const Case& c : cases) {
        AfxTestOnDialog(CVelkNewToolBar::IDD, [&](CDialog& d) {
            EXPECT_FALSE(Enabled(d, IDOK)) << "OK waits for a name";
            d.SetDlgItemText(2084, c.name);
            EXPECT_EQ(Enabled(d, IDOK), c.name[0] != 0);
            lscriptPush("bmsgDispMsgBox", IDOK);
            // For the empty name OK is disabled, yet the press must still bring message 263534:
            // the name is checked apart from the button's state.
            AfxTestPressButton(d, IDOK);
            EXPECT_EQ(bmsgGetMsgNo(), c.dwMessage) << c.name;
            EXPECT_NE(d.m_hWnd, nullptr);
            AfxTestPressButton(d, IDCANCEL);
        });
        CVelkNewToolBar dlg(host.Frame());
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.name << ": the dialog stayed open";
        // Two cases in a row expect 263295; without the reset the second could pass on the number
        // left by the first.
        bmsgClear();
    }
    // the first seven characters of the suffix are no suffix
    AfxTestOnDialog(CVelkNewToolBar::IDD, [](CDialog& d) {
        d.SetDlgItemText(2084, "道具#@AppCo");
        AfxTestPressButton(d, IDOK);
    });
    CVelkNewToolBar dlg(host.Frame());
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.m_strName, "道具#@AppCo");
    EXPECT_EQ(bmsgGetMsgNo(), 0u);
}

TEST_F(ToolBarDialogs, TheListShowsEveryShowableBar)
{
    const std::vector<CVelkToolBar*> bars = host.Facade().GetToolBarList();
    ASSERT_FALSE(bars.empty());
    CVelkToolBox* pBox = *mgr.m_toolBoxes.GetAt(0);
    RunToolBarDialog([&](CVelkToolBDlg& d) {
        ASSERT_EQ(d.m_list.GetRowCount(), static_cast<int>(bars.size()));
        for (int i = 0; i < d.m_list.GetRowCount(); ++i) {
            CVelkToolBar* p = d.m_list.GetBar(i);
            EXPECT_EQ(p, bars[static_cast<size_t>(i)]);
            CString text;
            d.m_list.GetText(i, text);
            // The tool box's row holds one of its page bars but shows the box's name.
            EXPECT_STREQ(text, pBox->HasPageBar(p) ? pBox->m_strName : p->m_strName) << i;
            // A bar that has no window yet counts as unchecked.
            EXPECT_EQ(d.m_list.IsChecked(i), p->m_hWnd && p->IsVisible()) << i;
        }
        EXPECT_EQ(d.m_list.GetCurSel(), 0);
        EXPECT_TRUE(Enabled(d, 2115)) << "a user toolbar can be made";
        EXPECT_FALSE(Enabled(d, 2114)) << "the set's own bars cannot be deleted";
        EXPECT_FALSE(Enabled(d, 2084));

        // unchecking the tool box's row hides its current page bar
        const int nBox = Row(d, pBox->m_strName);
        ASSERT_GE(nBox, 0);
        CVelkToolBar* pPage = d.m_list.GetBar(nBox);
        ASSERT_TRUE(pPage->IsVisible());
        // The bar follows the check mark during the toggle itself, without waiting for OK. The
        // second toggle shows the page bar again.
        d.m_list.ToggleRow(nBox);
        EXPECT_FALSE(d.m_list.IsChecked(nBox));
        EXPECT_FALSE(pPage->IsVisible());
        d.m_list.ToggleRow(nBox);
        EXPECT_TRUE(pPage->IsVisible());
        AfxTestPressButton(d, IDCANCEL);
    });
}

TEST_F(ToolBarDialogs, UserToolBarsAreMadeRenamedAndDeleted)
{
    // made through the new-toolbar dialog; the dialog closes and asks for
    // the tool-button dialog
    AfxTestOnDialog(CVelkNewToolBar::IDD, [](CDialog& d) {
        d.SetDlgItemText(2084, "私のバー");
        AfxTestPressButton(d, IDOK);
    });
    // Pressing 2115 opens the new-toolbar dialog inside this one, where the callback above answers
    // it.
    EXPECT_EQ(RunToolBarDialog([](CVelkToolBDlg& d) { AfxTestPressButton(d, 2115); }), IDOK);
    CVelkToolBar* pMine = mgr.FindToolBar(240);
    ASSERT_NE(pMine, nullptr) << "the first user toolbar id of the kind";
    EXPECT_STREQ(pMine->m_strName, "私のバー");
    ASSERT_NE(pMine->m_hWnd, nullptr);
    EXPECT_TRUE(pMine->IsFloating());
    MSG msg;
    // The command is posted, not sent, so it is still in the queue after the dialog has closed.
    ASSERT_TRUE(::PeekMessageA(&msg, host.Frame()->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 34817u);

    RunToolBarDialog([&](CVelkToolBDlg& d) {
        const int n = Row(d, "私のバー");
        ASSERT_GE(n, 0);
        Select(d, n);
        EXPECT_TRUE(Enabled(d, 2114));
        EXPECT_TRUE(Enabled(d, 2084));
        // OK with the row's own name: nothing to rename, no message
        AfxTestPressButton(d, IDOK);
    });
    EXPECT_EQ(bmsgGetMsgNo(), 0u) << "renaming a row to its own name says nothing";

    RunToolBarDialog([&](CVelkToolBDlg& d) {
        Select(d, Row(d, "私のバー"));
        // a name in use is refused and the dialog stays open
        d.SetDlgItemText(2084, (*mgr.m_toolBars.GetAt(0))->m_strName);
        lscriptPush("bmsgDispMsgBox", IDOK);
        AfxTestPressButton(d, IDOK);
        EXPECT_EQ(bmsgGetMsgNo(), 263295u);
        ASSERT_NE(d.m_hWnd, nullptr);
        // The focus goes back to the name field for another try.
        EXPECT_EQ(::GetFocus(), d.GetDlgItem(2084)->m_hWnd);
        // a free name is taken at OK
        d.SetDlgItemText(2084, "改名");
        AfxTestPressButton(d, IDOK);
    });
    EXPECT_STREQ(pMine->m_strName, "改名");
    CString text;
    // The window's caption must follow the new name too, not just the stored one.
    pMine->GetWindowText(text);
    EXPECT_STREQ(text, "改名");

    // deleting asks first; No keeps the bar, Yes deletes it and selects the row before
    RunToolBarDialog([&](CVelkToolBDlg& d) {
        const int n = Row(d, "改名");
        ASSERT_GE(n, 0);
        Select(d, n);
        lscriptPush("bmsgDispMsgBox", IDNO);
        AfxTestPressButton(d, 2114);
        EXPECT_EQ(bmsgGetMsgNo(), 263325u);
        EXPECT_GE(Row(d, "改名"), 0);
        // Counted after the refused deletion, so the difference below comes from the confirmed one
        // alone.
        const int nRows = d.m_list.GetRowCount();
        lscriptPush("bmsgDispMsgBox", IDYES);
        AfxTestPressButton(d, 2114);
        EXPECT_LT(Row(d, "改名"), 0);
        EXPECT_EQ(d.m_list.GetRowCount(), nRows - 1);
        // The selection keeps its row number unless the last row went: of 5 rows, deleting row 4
        // selects row 3, while deleting row 2 leaves 2 selected, now the bar that followed.
        EXPECT_EQ(d.m_list.GetCurSel(), n == nRows - 1 ? n - 1 : n);
        AfxTestPressButton(d, IDCANCEL);
    });
    EXPECT_EQ(mgr.FindToolBar(240), nullptr);
}

TEST_F(ToolBarDialogs, AFullRangeAllowsNoNewToolBar)
{
    // Takes all 16 ids from 240 to 255; the bars are only listed and get no window here.
    for (DWORD id = 240; id <= 255; ++id)
        mgr.AddToolBar(new CVelkToolBar(id, "満"));
    RunToolBarDialog([](CVelkToolBDlg& d) {
        EXPECT_FALSE(Enabled(d, 2115));
        AfxTestPressButton(d, IDCANCEL);
    });
    for (DWORD id = 240; id <= 255; ++id)
        mgr.RemoveToolBar(id);
}

TEST_F(ToolBarDialogs, TheToolTipSwitchReachesEveryBar)
{
    RunToolBarDialog([](CVelkToolBDlg& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(1005), BST_CHECKED);
        d.CheckDlgButton(1005, BST_UNCHECKED);
        // CheckDlgButton changes the mark without sending BN_CLICKED, so the click is sent by
        // hand.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(1005, BN_CLICKED), reinterpret_cast<LPARAM>(d.GetDlgItem(1005)->m_hWnd));
        EXPECT_EQ(BGB_sCSys.m_byToolTip, 0) << "at once";
        AfxTestPressButton(d, IDOK);
    });
    for (UINT i = 0; i < mgr.m_toolBars.GetSize(); ++i) {
        CVelkToolBar* p = *mgr.m_toolBars.GetAt(i);
        // Bars without a window or with a disabled one are left out of the check.
        if (p->m_hWnd && p->IsWindowEnabled()) {
            EXPECT_FALSE(p->GetBarStyle() & CBRS_TOOLTIPS) << p->m_dwBarId;
        }
    }
}
