// The equipment's dialog bases: help requests with their converted help
// ids, the drop-down tuning of combo boxes, and the placement by the
// owner's rectangle (kept when hidden and destroyed, never moved with the
// no-move flag).
#include "eq_fixture.h"
#include "Adl/adl_dialog.h"
#include "afx/afxwin.h"
#include <string>

namespace {

class DialogTest : public EqTest {
protected:
    void SetUp() override
    {
        EqTest::SetUp();
        if (!AfxGetApp())
            m_app = new CWinApp("eqdialogs");
    }
    void TearDown() override
    {
        delete m_app;
        m_app = nullptr;
        EqTest::TearDown();
    }
    static CRect ScreenRect(CWnd& w)
    {
        CRect rc;
        w.GetWindowRect(&rc);
        return rc;
    }
    CWinApp* m_app = nullptr;
};

// An equipment dialog whose combo box 1003 is the library's own.
class TestDialog : public ADL_CDialog {
public:
    TestDialog(UINT nIDHelp) : ADL_CDialog(2001, nIDHelp, nullptr) {}
    BOOL OnInitDialog() override
    {
        const BOOL r = ADL_CDialog::OnInitDialog();
        m_combo.SubclassWindow(::GetDlgItem(m_hWnd, 1003));
        for (int i = 0; i < 30; ++i) {
            ::SendDlgItemMessageA(m_hWnd, 1001, CB_ADDSTRING, 0, (LPARAM)"項目");
            m_combo.AddString("項目");
        }
        return r;
    }
    ADL_CComboBox m_combo;
};

int DropHeight(HWND hCombo)
{
    COMBOBOXINFO info = {sizeof info};
    ::GetComboBoxInfo(hCombo, &info);
    RECT rc;
    ::GetWindowRect(info.hwndList, &rc);
    return rc.bottom - rc.top;
}

} // namespace

TEST_F(DialogTest, HelpRequestsConvertTheHelpIdFirst)
{
    struct { UINT message; WPARAM cmd; } const requests[] = {
        {WM_COMMANDHELP, 0}, {WM_HELPHITTEST, 0}, {WM_COMMAND, ID_HELP},
    };
    for (const auto& r : requests) {
        TestDialog dlg(0x1005);
        ASSERT_TRUE(dlg.Create(nullptr));
        ltraceClear();
        const LRESULT answer = dlg.SendMessage(r.message, r.cmd, 0);
        const UINT converted = ADL_ConvHelpID(0x1005);
        EXPECT_EQ(converted, dlg.m_nIDHelp);
        char topic[64];
        std::snprintf(topic, sizeof topic, "CWinApp::WinHelp(0x%X,1)", BDL_HID_BASE_RESOURCE + converted);
        if (r.message == WM_HELPHITTEST)
            EXPECT_EQ((LRESULT)(BDL_HID_BASE_RESOURCE + converted), answer);
        else
            EXPECT_GE(ltraceFind(topic), 0) << topic;
        // a second request keeps the converted id
        dlg.SendMessage(r.message, r.cmd, 0);
        EXPECT_EQ(converted, dlg.m_nIDHelp);
        dlg.DestroyWindow();
    }
    EXPECT_EQ(EQUIP_KIND == 6 ? 0x1404u : 0x1005u, ADL_ConvHelpID(0x1005));
}

TEST_F(DialogTest, DropDownsTuneComboBoxesOnly)
{
    TestDialog dlg(0);
    ASSERT_TRUE(dlg.Create(nullptr));
    HWND plain = ::GetDlgItem(dlg.m_hWnd, 1001), own = ::GetDlgItem(dlg.m_hWnd, 1003);
    const int before = DropHeight(plain);
    dlg.OnDropdown(1001);
    const int tuned = DropHeight(plain);
    EXPECT_NE(before, tuned) << "a framework combo box of the template is tuned";
    dlg.OnDropdown(1003);
    EXPECT_EQ(tuned, DropHeight(own)) << "the library's combo box the same way";
    // the edit control and an id without an item change nothing
    CRect edit = ScreenRect(*CWnd::FromHandle(::GetDlgItem(dlg.m_hWnd, 1002)));
    dlg.OnDropdown(1002);
    dlg.OnDropdown(4711);
    EXPECT_EQ(edit, ScreenRect(*CWnd::FromHandle(::GetDlgItem(dlg.m_hWnd, 1002))));
    // the combo box's own tuning goes through its parent
    ::MoveWindow(own, 8, 30, 120, 24, TRUE);
    dlg.m_combo.TuneHeight();
    EXPECT_EQ(tuned, DropHeight(own));
    dlg.DestroyWindow();
}

TEST_F(DialogTest, OwnersRectanglePlacesAndKeepsTheDialog)
{
    // an empty rectangle leaves the first placement to the base
    CRect keep(0, 0, 0, 0);
    {
        TestDialog dlg(0);
        dlg.SetRectPtr(&keep);
        ASSERT_TRUE(dlg.Create(nullptr));
        const CRect first = ScreenRect(dlg);
        dlg.ShowWindow(SW_SHOW);
        EXPECT_EQ(first, ScreenRect(dlg));
        dlg.MoveWindow(120, 90, first.Width(), first.Height());
        dlg.ShowWindow(SW_HIDE);
        EXPECT_EQ(CRect(120, 90, 120 + first.Width(), 90 + first.Height()), keep) << "stored when hidden";
        // shown again: placed by the stored rectangle
        dlg.MoveWindow(0, 0, first.Width(), first.Height());
        dlg.ShowWindow(SW_SHOW);
        EXPECT_EQ(keep, ScreenRect(dlg));
        dlg.MoveWindow(200, 150, first.Width(), first.Height());
        dlg.DestroyWindow();
        EXPECT_EQ(200, keep.left) << "stored when destroyed";
        EXPECT_EQ(150, keep.top);
    }
    // a new dialog starts at the stored place, with its own size
    {
        TestDialog dlg(0);
        CRect at(300, 40, 301, 41);
        dlg.SetRectPtr(&at);
        ASSERT_TRUE(dlg.Create(nullptr));
        const CRect rc = ScreenRect(dlg);
        EXPECT_EQ(300, rc.left);
        EXPECT_EQ(40, rc.top);
        EXPECT_EQ(rc, at) << "the rectangle takes the dialog's size";
        dlg.DestroyWindow();
    }
    // with the no-move flag the dialog stays, and still stores its place
    {
        TestDialog dlg(0);
        CRect at(400, 300, 500, 400);
        dlg.SetRectPtr(&at);
        dlg.SetNoMove(1);
        ASSERT_TRUE(dlg.Create(nullptr));
        const CRect first = ScreenRect(dlg);
        EXPECT_NE(400, first.left);
        dlg.ShowWindow(SW_SHOW);
        EXPECT_EQ(first, ScreenRect(dlg));
        dlg.ShowWindow(SW_HIDE);
        EXPECT_EQ(first, at);
        dlg.DestroyWindow();
    }
}

TEST_F(DialogTest, RunTimeClassesAndTheSpreadSheet)
{
    TestDialog dlg(0);
    EXPECT_TRUE(dlg.IsKindOf(RUNTIME_CLASS(ADL_CDialog)));
    EXPECT_TRUE(dlg.IsKindOf(RUNTIME_CLASS(BDL_CDialog)));
    CObject* o = RUNTIME_CLASS(ADL_CSpreadSheet)->CreateObject();
    ASSERT_NE(nullptr, o);
    ADL_CSpreadSheet* sheet = dynamic_cast<ADL_CSpreadSheet*>(o);
    ASSERT_NE(nullptr, sheet);
    sheet->SetSize(3, 2);
    EXPECT_TRUE(sheet->SetCell(2, 1, "配管"));
    EXPECT_FALSE(sheet->SetCell(3, 0, "x"));
    sheet->SetSize(4, 4);
    EXPECT_STREQ("配管", sheet->GetCell(2, 1)) << "kept by a resize";
    int r = -1, c = -1;
    EXPECT_TRUE(sheet->HitCell(CPoint(CDL_CSpreadSheet::CELL_WIDTH + 3, 2 * CDL_CSpreadSheet::CELL_HEIGHT + 3), &r, &c));
    EXPECT_EQ(2, r);
    EXPECT_EQ(1, c);
    delete o;
    ADL_CPropertyPage page(2001, 0);
    EXPECT_TRUE(page.IsKindOf(RUNTIME_CLASS(BDL_CPropertyPage)));
}
