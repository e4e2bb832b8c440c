// The new-drawing dialog from its command: its start from the system's
// defaults, the paper, orientation, scale and size class, its checks, the
// drawing it makes (plain, or from a template with the dialog's values)
// and the illegal-version dialog of a template written by a newer version.
#include "../print/print_fixture.h"
#include <fstream>
#include "CrtZum.h"
#include "VelkDoc.h"
#include "NXBCMDLB/BIF_CSetZumenKey.h"
#include "NXBZLINK/BFL_CIllegalVerMsgDlg.h"

using namespace convtest;
using namespace printtest;

namespace {

// Opens the new-drawing dialog through its menu command, works its controls from a queued handler
// and then looks at the document that results. The controls are addressed by number, and changes
// made from code are followed by the notification a user's action would send where the control
// does not send it itself. On OK the dialog leaves its settings with the application and the new
// document takes them, so the tests also check that nothing stays pending. Tests that look at the
// result expect exactly one open document and close it before making another.
CVelkApp g_app;

std::string Text(CWnd& dlg, int nID)
{
    CString s;
    dlg.GetDlgItemText(nID, s);
    return (LPCSTR)s;
}
// The control must exist: the pointer is used without a check, unlike in Text.
bool Enabled(CWnd& dlg, int nID)
{
    return dlg.GetDlgItem(nID)->IsWindowEnabled() != FALSE;
}
// Builds WM_COMMAND as a control would: its number in the low word, the code in the high word and
// its window handle in lParam. Selecting in a combo box from code sends no such message, so the
// dialog would not react without it.
void Notify(CWnd& dlg, int nID, int nCode)
{
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(nID, nCode), (LPARAM)dlg.GetDlgItem(nID)->m_hWnd);
}
// Chooses the paper of a kind in the paper combo as a person would.
void ChoosePaper(CCrtZum& dlg, int nKind)
{
    // A failed assertion leaves only this helper; the calling handler goes on with the old paper.
    ASSERT_TRUE(dlg.m_cbPaper.SelectPaper(nKind));
    Notify(dlg, 1003, CBN_SELCHANGE);
}
// Sets the text first and notifies afterwards, since the dialog reads the field while handling the
// notification.
void TypeScale(CCrtZum& dlg, const char* pszScale)
{
    dlg.m_cbScale.SetWindowText(pszScale);
    Notify(dlg, 1006, CBN_EDITCHANGE);
}
// Reads the end of the list, which is where the dialog puts a typed number.
std::string LastScale(CCrtZum& dlg)
{
    CString s;
    dlg.m_cbScale.GetLBText(dlg.m_cbScale.GetCount() - 1, s);
    return (LPCSTR)s;
}

// Walks the documents of every template and gives null unless exactly one is open, so a leftover
// document shows up as a failure instead of being picked by chance.
CVelkDoc* OnlyDocument()
{
    CVelkDoc* pFound = nullptr;
    int n = 0;
    POSITION pos = g_app.GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* t = g_app.GetNextDocTemplate(pos);
        POSITION d = t->GetFirstDocPosition();
        while (d) {
            // A document of another type is counted too, but becomes null here.
            pFound = DYNAMIC_DOWNCAST(CVelkDoc, t->GetNextDoc(d));
            ++n;
        }
    }
    return n == 1 ? pFound : nullptr;
}

class NewDrawing : public PrintProgram {
protected:
    // Sets a known start: paper 3, scale 1/50, no history and no standard template. The 420 by 297
    // and the 50 expected in the dialog follow from these.
    void SetUp() override
    {
        PrintProgram::SetUp();
        BGB_sCSys.m_chDefPaperSize = 3;
        BGB_sCSys.m_defScale = {1, 50};
        BGB_sCSys.m_byDefHistKeep = 0;
        BGB_sCSys.m_curTemplate = BGB_TemplateInfo{};
    }
    // The dialog from its command, with the action in it.
    static void RunDialog(std::function<void(CCrtZum&)> action)
    {
        // The cast relies on this dialog number belonging to CCrtZum. Each action has to press a
        // button that ends the dialog, because the SendMessage below does not return before that.
        AfxTestOnDialog(CCrtZum::IDD, [=](CDialog& d) { action(static_cast<CCrtZum&>(d)); });
        s_pFrame->SendMessage(WM_COMMAND, 33281, 0);
    }
};

} // namespace

TEST(NewDrawingSizeClass, FollowsTheLargerSideTimesTheScaleIn64Bits)
{
    // The first row of cases gives 841,000, then 8,410,000, 84,100,000 and 841,000,000, classes 0
    // to 3. The second tests the edges: 2000 times 1000 is exactly 2,000,000 and still class 0,
    // while 2,000,001 is class 1, 20,000,001 class 2 and 200,000,001 class 3. In the last, 65536
    // times 65536 would wrap to 0 in 32 bits and fall into class 0.
    struct Case {
        unsigned w, h, s;
        int nClass;
    } cases[] = {
        {841, 594, 1000, 0},      {841, 594, 10000, 1},     {841, 594, 100000, 2}, {841, 594, 1000000, 3},
        {2000, 1, 1000, 0},       {2000001, 1, 1, 1},       {1, 20000001, 1, 2},   {200000001, 1, 1, 3},
        {4294967295u, 1, 1000000, 3}, {65536, 65536, 65536, 3}, {0, 0, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CCrtZum::SizeClass(c.w, c.h, c.s), c.nClass) << c.w << "x" << c.h << "/" << c.s;
}

TEST_F(NewDrawing, StartsFromTheDefaultsAndThePaperDecidesTheSizeFields)
{
    // Replaces the default of SetUp before the dialog opens, because the history box is set from
    // it at the start.
    BGB_sCSys.m_byDefHistKeep = 1;
    RunDialog([](CCrtZum& dlg) {
        CString s;
        dlg.GetWindowText(s);
        EXPECT_STREQ(s, "新規図面");
        EXPECT_EQ(dlg.m_cbPaper.GetPaperKind(), 3);
        EXPECT_EQ(dlg.m_cbPaper.GetCount(), 11) << "ten standard papers and 任意";
        // Field 1016 is the width and 1002 the height, so A3 starts in landscape.
        EXPECT_EQ(Text(dlg, 1016), "420");
        EXPECT_EQ(Text(dlg, 1002), "297");
        EXPECT_FALSE(Enabled(dlg, 1016));
        EXPECT_FALSE(Enabled(dlg, 1002));
        EXPECT_EQ(dlg.IsDlgButtonChecked(1020), (UINT)BST_CHECKED);
        EXPECT_EQ(Text(dlg, 1006), "50");
        EXPECT_EQ(dlg.m_cbScale.GetCount(), 10);
        EXPECT_EQ(dlg.m_cbUnit.GetCurSel(), 0);
        EXPECT_EQ(dlg.m_cbRange.GetCurSel(), 0);
        EXPECT_EQ(dlg.IsDlgButtonChecked(1005), (UINT)BST_CHECKED) << "the system keeps history";
        EXPECT_EQ(dlg.IsDlgButtonChecked(1009), (UINT)BST_CHECKED);
        EXPECT_FALSE(Enabled(dlg, 2083)) << "no standard template";
        // portrait: the long side becomes the height
        dlg.GetDlgItem(1004)->SendMessage(BM_CLICK);
        // The two values change places: 420 by 297 becomes 297 wide and 420 high.
        EXPECT_EQ(Text(dlg, 1002), "420");
        EXPECT_EQ(Text(dlg, 1016), "297");
        // Paper 8 is the free size, the one here whose width and height may be typed.
        ChoosePaper(dlg, 8);
        EXPECT_TRUE(Enabled(dlg, 1016));
        EXPECT_TRUE(Enabled(dlg, 1002));
        // Going back to a standard paper locks the fields again and keeps the portrait
        // orientation, so A4 gives 210 wide and 297 high.
        ChoosePaper(dlg, 4);
        EXPECT_FALSE(Enabled(dlg, 1016));
        EXPECT_EQ(Text(dlg, 1002), "297") << "A4 portrait";
        EXPECT_EQ(Text(dlg, 1016), "210");
        AfxTestPressButton(dlg, IDCANCEL);
    });
    EXPECT_EQ(OpenDocumentCount(g_app), 0) << "cancelled: no drawing";
    EXPECT_GE(ltraceFind("bgbMsgNotify(0x4E"), 0);
    EXPECT_GE(ltraceFind("bgbMsgNotify(0x4F"), 0);
    EXPECT_EQ(BGB_sCSys.m_nModalCount, 0);
}

TEST_F(NewDrawing, TheScaleAndTheSizeDecideTheClassAndATypedScaleJoinsTheList)
{
    RunDialog([](CCrtZum& dlg) {
        // The free size is needed first; with a standard paper the paper sets both fields.
        ChoosePaper(dlg, 8);
        dlg.SetDlgItemText(1016, "841");
        dlg.SetDlgItemText(1002, "594");
        const struct {
            const char* scale;
            int nClass;
        } cases[] = {{"1000", 0}, {"10000", 1}, {"100000", 2}, {"1000000", 3}};
        for (const auto& c : cases) {
            TypeScale(dlg, c.scale);
            EXPECT_EQ(dlg.m_cbRange.GetCurSel(), c.nClass) << c.scale;
        }
        // a larger paper moves the class on its own
        TypeScale(dlg, "1000");
        // An edit control reports a text set from code by itself, so no Notify is needed. 3000
        // times 1000 is 3,000,000, past the 2,000,000 that class 0 reaches.
        dlg.SetDlgItemText(1016, "3000");
        EXPECT_EQ(dlg.m_cbRange.GetCurSel(), 1);
        // the typed number joins the list when it drops down, in place of
        // the one typed before
        TypeScale(dlg, "75");
        Notify(dlg, 1006, CBN_DROPDOWN);
        // The ten scales of the list and the typed one. Typing 80 afterwards keeps the count at 11
        // because it takes the place of 75.
        EXPECT_EQ(dlg.m_cbScale.GetCount(), 11);
        EXPECT_EQ(LastScale(dlg), "75");
        TypeScale(dlg, "80");
        Notify(dlg, 1006, CBN_DROPDOWN);
        EXPECT_EQ(dlg.m_cbScale.GetCount(), 11);
        EXPECT_EQ(LastScale(dlg), "80");
        EXPECT_EQ(dlg.m_cbScale.FindStringExact(-1, "75"), CB_ERR);
        // The drop-down is where a typed text is judged, so each attempt is followed by its own
        // notification.
        TypeScale(dlg, "abc");
        Notify(dlg, 1006, CBN_DROPDOWN);
        TypeScale(dlg, "100");
        Notify(dlg, 1006, CBN_DROPDOWN);
        EXPECT_EQ(dlg.m_cbScale.GetCount(), 11) << "neither a text nor a number of the list is added";
        AfxTestPressButton(dlg, IDCANCEL);
    });
}

TEST_F(NewDrawing, OkMakesAPlainDrawingFromTheDialogsValues)
{
    // One case has a typed size and one a standard paper; the title shows the paper's name and the
    // scale in both.
    struct Case {
        int nPaper;
        const char* title;
    } cases[] = {{8, "PLAN (任意 1/50)"}, {3, "PLAN (A3 1/50)"}};
    for (const Case& c : cases) {
        RunDialog([&](CCrtZum& dlg) {
            ChoosePaper(dlg, c.nPaper);
            if (c.nPaper == 8) {
                // a size of 0 is refused and the dialog stays
                dlg.SetDlgItemText(1016, "0");
                // Queued before the press, since the message box appears while OK is being
                // handled.
                lscriptPush("bmsgDispMsgBox", IDOK);
                AfxTestPressButton(dlg, IDOK);
                EXPECT_GE(ltraceFind("bmsgDispMsgBox(0x14001A"), 0);
                // The same dialog goes on after the refusal, so the size is corrected here and the
                // second OK further down makes the drawing.
                dlg.SetDlgItemText(1016, "500");
                dlg.SetDlgItemText(1002, "400");
            }
            dlg.SetDlgItemText(1000, "PLAN");
            dlg.SetDlgItemText(1001, "設計者");
            dlg.SetDlgItemText(1012, "A-01");
            // Puts the key straight into the key dialog's object, without opening that dialog.
            dlg.m_pKeyDlg->SetKey(2, "key two");
            dlg.CheckDlgButton(1009, BST_UNCHECKED);
            AfxTestPressButton(dlg, IDOK);
        });
        CVelkDoc* pDoc = OnlyDocument();
        ASSERT_NE(pDoc, nullptr) << c.title;
        BGB_CZum* pZum = pDoc->GetZum();
        EXPECT_STREQ(pDoc->GetTitle(), c.title);
        EXPECT_STREQ(pZum->GetAuthorName(), "設計者");
        EXPECT_STREQ(pZum->GetNumber(), "A-01");
        EXPECT_STREQ(pZum->GetDrawingKey(2), "key two");
        EXPECT_EQ(pZum->GetPaperSize(), c.nPaper);
        EXPECT_EQ(pZum->GetHistoryOption(), 1u) << "the missing parts stay out";
        tagRAREA a = pZum->GetPaperArea();
        // The paper area is the paper size times the scale: 500 and 400 give 25,000 by 20,000,
        // while A3 gives 21,000 by 14,850.
        EXPECT_DOUBLE_EQ(a.right, (c.nPaper == 8 ? 500 : 420) * 50.0);
        EXPECT_DOUBLE_EQ(a.top, (c.nPaper == 8 ? 400 : 297) * 50.0);
        // Settings left behind would be taken by the next new drawing, so the application must
        // have none once this one is made.
        EXPECT_FALSE(g_app.TakeNewDrawingSettings(nullptr)) << "taken by the drawing";
        // The next round needs this, because OnlyDocument gives null as soon as two are open.
        CloseAllDocuments(g_app);
    }
}

TEST_F(NewDrawing, ATemplateTakesTheDialogsNameNumberCreatorAndKeys)
{
    const std::string tpl = s_dir + "std.qnt";
    ASSERT_TRUE(WriteDrawing(tpl, 3, 420, 297, 100, "テンプレート"));
    // the standard template: missing, then present
    BGB_sCSys.m_curTemplate.bUse = 1;
    lstrcpyA(BGB_sCSys.m_curTemplate.szPath, (s_dir + "missing.qnt").c_str());
    lscriptPush("bmsgDispMsgBox", IDOK);
    RunDialog([&](CCrtZum& dlg) {
        EXPECT_TRUE(Enabled(dlg, 2083));
        AfxTestPressButton(dlg, 2083);
        EXPECT_GE(ltraceFind("bmsgDispMsgBox(0x40052"), 0);
        // The path is changed while the dialog is open and the second press succeeds, so it is
        // read at the press and not kept from the start.
        lstrcpyA(BGB_sCSys.m_curTemplate.szPath, tpl.c_str());
        dlg.SetDlgItemText(1000, "新図面");
        dlg.SetDlgItemText(1012, "N-7");
        dlg.SetDlgItemText(1001, "作成者");
        dlg.SetDlgItemText(1007, "メモ");
        dlg.m_pKeyDlg->SetKey(1, "k1");
        // This button makes the drawing and ends the dialog itself; OK is not pressed.
        AfxTestPressButton(dlg, 2083);
    });
    CVelkDoc* pDoc = OnlyDocument();
    ASSERT_NE(pDoc, nullptr) << TraceTail();
    BGB_CZum* pZum = pDoc->GetZum();
    EXPECT_STREQ(pZum->GetZumenName(), "新図面");
    EXPECT_STREQ(pZum->GetNumber(), "N-7");
    EXPECT_STREQ(pZum->GetDrawingKey(1), "k1");
    EXPECT_EQ(pZum->GetPaperSize(), 3) << "the template's paper";
    BGB_ZumHist h;
    ASSERT_TRUE(pZum->GetZumHist(&h));
    // The creator and the memo typed in the dialog end up in the history entry, as its name and
    // comment.
    EXPECT_STREQ(h.name, "作成者");
    EXPECT_STREQ(h.comment, "メモ");
    EXPECT_EQ(pZum->GetHistCount(), 1);
    EXPECT_FALSE(g_app.TakeNewDrawingSettings(nullptr)) << "nothing pending after a template";
    CloseAllDocuments(g_app);

    // a chosen file that is no template is refused; a template is taken
    const std::string other = s_dir + "plain.qns";
    ASSERT_TRUE(WriteDrawing(other, 3, 420, 297, 100, "plain"));
    // Queued in the order of use: the first press of 1104 gets the plain drawing and the message,
    // the second gets the template.
    AfxTestAnswerFileDialog(other.c_str());
    lscriptPush("bmsgDispMsgBox", IDOK);
    AfxTestAnswerFileDialog(tpl.c_str());
    RunDialog([&](CCrtZum& dlg) {
        // The refusal leaves the dialog open, otherwise there would be nothing to press the second
        // time.
        AfxTestPressButton(dlg, 1104);
        EXPECT_GE(ltraceFind("bmsgDispMsgBox(0x4003C"), 0);
        EXPECT_GE(ltraceFind("CFileDialog::DoModal(テンプレートの選択)"), 0);
        AfxTestPressButton(dlg, 1104);
    });
    pDoc = OnlyDocument();
    ASSERT_NE(pDoc, nullptr);
    EXPECT_STREQ(pDoc->GetZum()->GetZumenName(), "テンプレート") << "no name given: the template's";
    EXPECT_EQ(pDoc->GetZum()->GetHistCount(), 0) << "no creator or memo: no history entry";
}

TEST_F(NewDrawing, ATemplateOfANewerVersionShowsTheIllegalVersionDialog)
{
    const std::string tpl = s_dir + "newer.qnt";
    ASSERT_TRUE(WriteDrawing(tpl, 3, 420, 297, 100, "newer"));
    std::string bytes = ReadBytes(tpl);
    // One above the running system's major version, so the file counts as newer whatever that
    // version is.
    DWORD major = BGB_sCSys.m_version.GetMajor() + 1;
    // Overwrites the four bytes at offset 16, where the file holds the major version, and leaves
    // the rest of the drawing as it was.
    memcpy(&bytes[16], &major, 4);
    WriteBytes(tpl, bytes);
    BGB_sCSys.m_curTemplate.bUse = 1;
    lstrcpyA(BGB_sCSys.m_curTemplate.szPath, tpl.c_str());
    std::string shown;
    AfxTestOnDialog(BFL_CIllegalVerMsgDlg::IDD, [&](CDialog& dlg) {
        shown = Text(dlg, BFL_CIllegalVerMsgDlg::IDC_TEXT);
        AfxTestPressButton(dlg, IDOK);
    });
    lscriptPush("bmsgDispMsgBox", IDOK);  // 0x404AF: the new drawing failed
    // No handler is queued for the new-drawing dialog: with a standard template in use, this
    // command goes straight to the template.
    s_pFrame->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
    EXPECT_NE(shown.find("newer.qnt"), std::string::npos) << shown << "\n" << TraceTail();
    EXPECT_GE(ltraceFind("bmsgDispMsgBox(0x404AF"), 0);
}

TEST_F(NewDrawing, TheMarginAndKeyDialogsValuesReachTheDrawing)
{
    RunDialog([](CCrtZum& dlg) {
        dlg.SetDlgItemText(1000, "M");
        // Queued just before the button that opens the margin dialog. The key dialog's handler
        // follows only after that dialog has closed.
        AfxTestOnDialog(31001, [](CDialog& m) {
            CString name;
            m.GetDlgItemText(1001, name);
            EXPECT_STREQ(name, "M") << "the margin dialog names the drawing";
            const char* values[4] = {"5", "6", "7", "8"};  // top, bottom, left, right
            // Controls 1011 to 1014 take 5, 6, 7 and 8, the order in which GetPrintMargin gives
            // them back below.
            for (int i = 0; i < 4; ++i) m.SetDlgItemText(1011 + i, values[i]);
            AfxTestPressButton(m, IDOK);
        });
        AfxTestPressButton(dlg, 1366);
        AfxTestOnDialog(BIF_CSetZumenKey::IDD, [](CDialog& k) {
            // The key fields have consecutive numbers, so adding 2 to the first reaches the third,
            // which GetDrawingKey counts from 1 as key 3.
            k.SetDlgItemText(BIF_CSetZumenKey::IDC_KEY1 + 2, "third");
            AfxTestPressButton(k, IDOK);
        });
        AfxTestPressButton(dlg, 1105);
        // Checked before OK, while the dialog object still exists.
        EXPECT_TRUE(dlg.m_bKeysEdited);
        AfxTestPressButton(dlg, IDOK);
    });
    CVelkDoc* pDoc = OnlyDocument();
    ASSERT_NE(pDoc, nullptr);
    double top = 0, bottom = 0, left = 0, right = 0;
    pDoc->GetZum()->GetPrintMargin(&top, &bottom, &left, &right);
    EXPECT_DOUBLE_EQ(top, 5.0);
    EXPECT_DOUBLE_EQ(bottom, 6.0);
    EXPECT_DOUBLE_EQ(left, 7.0);
    EXPECT_DOUBLE_EQ(right, 8.0);
    EXPECT_EQ(pDoc->GetZum()->GetMarginFlag(), 1);
    EXPECT_STREQ(pDoc->GetZum()->GetDrawingKey(3), "third");
}

TEST_F(NewDrawing, TheTextFieldsSwitchTheInputMethodOnAndOff)
{
    RunDialog([](CCrtZum& dlg) {
        HWND hName = dlg.GetDlgItem(1000)->m_hWnd;
        HIMC hImc = ImmGetContext(hName);
        if (!hImc) {
            // Records the failure and still cancels. A plain assertion would return with the
            // dialog open, and the command would never come back.
            ADD_FAILURE() << "the edit has no input context";
            AfxTestPressButton(dlg, IDCANCEL);
            return;
        }
        // Starts from closed, so the open state found next can only come from the focus
        // notification.
        ImmSetOpenStatus(hImc, FALSE);
        Notify(dlg, 1000, EN_SETFOCUS);
        EXPECT_TRUE(ImmGetOpenStatus(hImc));
        Notify(dlg, 1000, EN_KILLFOCUS);
        EXPECT_FALSE(ImmGetOpenStatus(hImc));
        // Balances ImmGetContext and comes before the cancel, while the edit's window still
        // exists.
        ImmReleaseContext(hName, hImc);
        AfxTestPressButton(dlg, IDCANCEL);
    });
}
