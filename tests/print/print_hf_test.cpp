// The header and footer dialog: item orders composed with the check boxes
// (the ruled line stays last), the order history in the combo boxes and on
// OK, the items a drawing cannot fill, the free texts and their bytes, and
// the print options it writes; opened from the print settings dialog.
#include "print_dialog_fixture.h"

using namespace printtest;

namespace {

// AfxGetApp() hands out this object, so it has to exist as a global before a suite's set-up asks
// for the application.
CVelkApp g_app;

// The dialog reads and writes the process-wide BGB_sCSys, so one test's orders and options would
// show up in the next. Both SetUp and TearDown therefore clear that state.
class PrintHF : public PrintDialogTest {
protected:
    void SetUp() override
    {
        PrintDialogTest::SetUp();
        // In each history word the high byte is a header item and the low byte a footer item. An
        // all-zero table means no order is remembered on either side.
        memset(BGB_sCSys.m_wHFHistory, 0, sizeof BGB_sCSys.m_wHFHistory);
        BGB_sCSys.m_dwPrintOptions = 0;
        BGB_sCSys.m_szHeaderText[0] = BGB_sCSys.m_szFooterText[0] = 0;
        BGB_sCSys.m_nHeaderDistance = BGB_sCSys.m_nFooterDistance = 0;
    }
    void TearDown() override
    {
        // Cleared before the base class tears down. The open mode is reset here as well, since a
        // test may change it.
        memset(BGB_sCSys.m_wHFHistory, 0, sizeof BGB_sCSys.m_wHFHistory);
        BGB_sCSys.m_dwPrintOptions = 0;
        BGB_sCSys.m_dwOpenMode = 0;
        PrintDialogTest::TearDown();
    }
    // A current drawing.
    BGB_CZum* Current(const char* name = "図面")
    {
        BGB_CZum* z = OpenDrawing(4, 297, 210, 100, name);
        // The drawing is made current by its id. When opening fails the id is left alone and the
        // null goes back for the caller to assert on.
        if (z) BGB_sCSys.m_wCurZid = z->GetId();
        return z;
    }
    // Runs the dialog with an action; its answer.
    static INT_PTR Run(std::function<void(CVelkPrintHF&)> action)
    {
        CVelkPrintHF dlg("VQConverter.exe", nullptr);
        // The action is registered before DoModal, which returns once the action has pressed a
        // button; every action must therefore end with IDOK or IDCANCEL. The cast holds as long as
        // dialog 7 is a CVelkPrintHF.
        AfxTestOnDialog(7, [action](CDialog& d) { action(static_cast<CVelkPrintHF&>(d)); });
        return dlg.DoModal();
    }
    // Fills entry e from its first word and leaves the remaining words as they are, relying on
    // SetUp's zeros to end the order. 0x0408 puts 0x04 in the header's order and 0x08 in the
    // footer's.
    static void SetHistory(int e, std::initializer_list<WORD> words)
    {
        int i = 0;
        for (WORD w : words) BGB_sCSys.m_wHFHistory[e][i++] = w;
    }
    // Picks one side out of an entry's eight words. Zero bytes are skipped, not taken as the end:
    // the words 0x0102, 0x4000 give {0x01, 0x40} for the header and {0x02} for the footer.
    static std::vector<WORD> History(int e, bool bHeader)
    {
        std::vector<WORD> v;
        for (int i = 0; i < 8; ++i) {
            BYTE b = bHeader ? HIBYTE(BGB_sCSys.m_wHFHistory[e][i]) : LOBYTE(BGB_sCSys.m_wHFHistory[e][i]);
            if (b) v.push_back(b);
        }
        return v;
    }
};

} // namespace

TEST_F(PrintHF, ComposingAnOrderKeepsTheRuledLineLast)
{
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Run([](CVelkPrintHF& d) {
                  EXPECT_EQ(Entries(d, 1026), (std::vector<std::string>{"（なし）"}));
                  EXPECT_EQ(Selected(d, 1026), "（なし）");
                  EXPECT_TRUE(Checked(d, 1028));
                  EXPECT_TRUE(Checked(d, 1030));
                  // The ruled line is clicked first on purpose: the name clicked after it must
                  // still land in front of it.
                  Click(d, 1077);   // header: ruled line
                  Click(d, 1079);   // header: drawing name
                  EXPECT_EQ(Entries(d, 1026), (std::vector<std::string>{"（なし）", "図面名、罫線"}));
                  EXPECT_EQ(Selected(d, 1026), "図面名、罫線");
                  // The words pair up by position: the header's 0x01 fills the high byte of word
                  // 0, and the low byte is zero while the footer has no item.
                  EXPECT_EQ(d.GetOrder()[0], 0x0100);
                  EXPECT_EQ(d.GetOrder()[1], 0x4000);
                  Click(d, 1068);   // footer: date
                  Click(d, 1070);   // footer: time
                  Click(d, 1068);   // date out again
                  EXPECT_EQ(Selected(d, 1027), "時間");
                  // With the date gone the time moves up to the footer's first place, so word 0
                  // becomes 0x01 and 0x02 together, 0x0102; word 1 holds the ruled line alone.
                  EXPECT_EQ(d.GetOrder()[0], 0x0102);
                  EXPECT_EQ(d.GetOrder()[1], 0x4000);
                  ::CheckRadioButton(d.m_hWnd, 1028, 1029, 1029);
                  SetText(d, 2103, "12");
                  SetText(d, 2104, "7");
                  AfxTestPressButton(d, IDOK);
              }),
              IDOK);
    EXPECT_EQ(History(0, true), (std::vector<WORD>{0x01, 0x40}));
    EXPECT_EQ(History(0, false), (std::vector<WORD>{0x02}));
    const DWORD opt = BGB_sCSys.m_dwPrintOptions;
    // Bits 28 and 29 say that a header and a footer are printed. Bit 30 follows radio button 1029,
    // chosen above.
    EXPECT_TRUE(opt & (1u << 28));
    EXPECT_TRUE(opt & (1u << 29));
    EXPECT_TRUE(opt & (1u << 30)) << "the header right-aligned";
    EXPECT_FALSE(opt & (1u << 31));
    EXPECT_EQ(BGB_sCSys.m_nHeaderDistance, 12);
    EXPECT_EQ(BGB_sCSys.m_nFooterDistance, 7);

    // unchecking the only item: "（なし）", the bit cleared, the history kept
    EXPECT_EQ(Run([](CVelkPrintHF& d) {
                  // This second run starts from what OK wrote in the first: order, alignment and
                  // distance must all come back.
                  EXPECT_EQ(Selected(d, 1027), "時間");
                  EXPECT_TRUE(Checked(d, 1070));
                  EXPECT_TRUE(Checked(d, 1029));
                  EXPECT_EQ(Text(d, 2103), "12");
                  Click(d, 1070);
                  EXPECT_EQ(Selected(d, 1027), "（なし）");
                  AfxTestPressButton(d, IDOK);
              }),
              IDOK);
    // "No footer" is recorded by clearing bit 29 and not by emptying the history, so the last
    // footer order can still be offered next time.
    EXPECT_FALSE(BGB_sCSys.m_dwPrintOptions & (1u << 29));
    EXPECT_TRUE(BGB_sCSys.m_dwPrintOptions & (1u << 28));
    EXPECT_EQ(History(0, false), (std::vector<WORD>{0x02}));

    // Cancel leaves everything
    EXPECT_EQ(Run([](CVelkPrintHF& d) {
                  // Takes the ruled line out of the dialog's order; the stored history must not
                  // notice.
                  Click(d, 1077);
                  AfxTestPressButton(d, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(History(0, true), (std::vector<WORD>{0x01, 0x40}));
}

TEST_F(PrintHF, TheOrderHistoryInTheListsAndOnOK)
{
    ASSERT_NE(Current(), nullptr);
    // header history: 図面名 / 日付 / 時間、罫線 / ﾌｧｲﾙ名; footers only in entries 0 and 1
    SetHistory(0, {0x0101});
    SetHistory(1, {0x0408});
    SetHistory(2, {0x0200, 0x4000});
    SetHistory(3, {0x1000});
    // Bit 28 without bit 29: the header starts on entry 0, while the footer starts on "（なし）"
    // although footer orders are remembered.
    BGB_sCSys.m_dwPrintOptions = 1u << 28;
    EXPECT_EQ(Run([](CVelkPrintHF& d) {
                  EXPECT_EQ(Entries(d, 1026),
                            (std::vector<std::string>{"（なし）", "図面名", "日付", "時間、罫線", "ﾌｧｲﾙ名"}));
                  // Entries 2 and 3 have no footer bytes, so they add no line to the footer's
                  // list.
                  EXPECT_EQ(Entries(d, 1027), (std::vector<std::string>{"（なし）", "図面名", "担当者"}));
                  EXPECT_EQ(Selected(d, 1026), "図面名") << "bit 28: entry 0";
                  EXPECT_TRUE(Checked(d, 1079));
                  EXPECT_EQ(Selected(d, 1027), "（なし）") << "bit 29 clear";
                  EXPECT_FALSE(Checked(d, 1066));
                  EXPECT_EQ(d.GetComposingIndex(TRUE), 5);
                  // looking at history entry 2 and coming back to the order composed
                  Click(d, 1067);   // + 日付
                  EXPECT_EQ(Selected(d, 1026), "図面名、日付");
                  ::SendDlgItemMessageA(d.m_hWnd, 1026, CB_SETCURSEL, 3, 0);
                  // CB_SETCURSEL does not notify the parent window, so the test sends
                  // CBN_SELCHANGE itself; without it the check boxes would not follow the list.
                  d.SendMessage(WM_COMMAND, MAKEWPARAM(1026, CBN_SELCHANGE), (LPARAM)Item(d, 1026));
                  EXPECT_TRUE(Checked(d, 1069));
                  EXPECT_TRUE(Checked(d, 1077));
                  EXPECT_FALSE(Checked(d, 1079));
                  ::SendDlgItemMessageA(d.m_hWnd, 1026, CB_SETCURSEL, 5, 0);
                  d.SendMessage(WM_COMMAND, MAKEWPARAM(1026, CBN_SELCHANGE), (LPARAM)Item(d, 1026));
                  EXPECT_TRUE(Checked(d, 1079));
                  EXPECT_TRUE(Checked(d, 1067));
                  EXPECT_FALSE(Checked(d, 1069));
                  // confirm history entry 2 again
                  ::SendDlgItemMessageA(d.m_hWnd, 1026, CB_SETCURSEL, 3, 0);
                  d.SendMessage(WM_COMMAND, MAKEWPARAM(1026, CBN_SELCHANGE), (LPARAM)Item(d, 1026));
                  AfxTestPressButton(d, IDOK);
              }),
              IDOK);
    // The confirmed entry moves to the front and those before it shift down one: 01 / 04 / 02 40 /
    // 10 becomes 02 40 / 01 / 04 / 10. The order composed but not confirmed is not stored.
    EXPECT_EQ(History(0, true), (std::vector<WORD>{0x02, 0x40}));
    EXPECT_EQ(History(1, true), (std::vector<WORD>{0x01}));
    EXPECT_EQ(History(2, true), (std::vector<WORD>{0x04}));
    EXPECT_EQ(History(3, true), (std::vector<WORD>{0x10})) << "entry 3 stays";
    // Header and footer share words but move separately: word 0 of entry 0 is now 0x0201, the new
    // header byte over the old footer byte.
    EXPECT_EQ(History(0, false), (std::vector<WORD>{0x01})) << "the footers do not move";
    EXPECT_EQ(History(1, false), (std::vector<WORD>{0x08}));

    // a new order drops entry 3
    EXPECT_EQ(Run([](CVelkPrintHF& d) {
                  Click(d, 1079);   // 図面名 goes in before the ruled line
                  EXPECT_EQ(Selected(d, 1026), "時間、図面名、罫線");
                  AfxTestPressButton(d, IDOK);
              }),
              IDOK);
    // An order not yet in the history goes in front and pushes all four down, so 0x10 falls off
    // the end.
    EXPECT_EQ(History(0, true), (std::vector<WORD>{0x02, 0x01, 0x40}));
    EXPECT_EQ(History(1, true), (std::vector<WORD>{0x02, 0x40}));
    EXPECT_EQ(History(2, true), (std::vector<WORD>{0x01}));
    EXPECT_EQ(History(3, true), (std::vector<WORD>{0x04}));
}

TEST_F(PrintHF, ItemsTheDrawingCannotFillAreDisabled)
{
    BGB_CZum* z = Current("");
    ASSERT_NE(z, nullptr);
    z->SetHistoryKeeping(1);
    BGB_ZumHist h = {};
    h.edition = 1;
    z->SetZumHist(h);   // a latest entry without a name; the file has none either
    auto check = [](bool personEnabled) {
        return [personEnabled](CVelkPrintHF& d) {
            for (int id : {1079, 1066, 1049}) EXPECT_FALSE(Enabled(d, id)) << id << ": no drawing name";
            // Each group lists the header's box, the footer's box and the label they share.
            for (int id : {1071, 1072, 1052}) EXPECT_EQ(Enabled(d, id), personEnabled) << id;
            for (int id : {1073, 1074, 1053}) EXPECT_TRUE(Enabled(d, id)) << id << ": a file name";
            for (int id : {1075, 1076, 1054}) EXPECT_FALSE(Enabled(d, id)) << id << ": no free text";
            AfxTestPressButton(d, IDCANCEL);
        };
    };
    Run(check(false));
    // In this mode the person's items are enabled even though the history entry has no name.
    BGB_sCSys.m_dwOpenMode = 2;   // a file of a continuous print
    Run(check(true));
    // Back to 0, so that the next run's result comes from the name in the history entry alone.
    BGB_sCSys.m_dwOpenMode = 0;
    lstrcpyA(h.name, "佐藤");
    h.edition = 2;
    z->SetZumHist(h);
    Run(check(true));
}

TEST_F(PrintHF, FreeTextsEnableTheirItemsAndKeepTheirBytes)
{
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Run([](CVelkPrintHF& d) {
                  EXPECT_FALSE(Enabled(d, 1075));
                  EXPECT_FALSE(Enabled(d, 1054));
                  SetText(d, 1063, "社外秘");
                  EXPECT_TRUE(Enabled(d, 1075));
                  EXPECT_TRUE(Enabled(d, 1054));
                  EXPECT_FALSE(Enabled(d, 1076));
                  SetText(d, 1064, "x");
                  // The header's text is emptied while the footer still has one, which shows that
                  // the label depends on both texts and each box on its own.
                  SetText(d, 1063, "");
                  EXPECT_FALSE(Enabled(d, 1075));
                  EXPECT_TRUE(Enabled(d, 1054)) << "the footer's text holds the label";
                  SetText(d, 1064, "");
                  EXPECT_FALSE(Enabled(d, 1054));
                  // 30 double-byte characters: cut to 27 (54 bytes)
                  std::string long30;
                  for (int i = 0; i < 30; ++i) long30 += "あ";
                  SetText(d, 1063, long30.c_str());
                  EXPECT_EQ(Text(d, 1063).size(), 54u);
                  std::string mixed = "a";
                  for (int i = 0; i < 30; ++i) mixed += "い";
                  SetText(d, 1064, mixed.c_str());
                  // The limit is 55 bytes, but no character is split: 1 + 27 × 2 fills it exactly,
                  // while double-byte characters alone stop at 54 because a 28th would need 56.
                  EXPECT_EQ(Text(d, 1064).size(), 55u);
                  AfxTestPressButton(d, IDOK);
              }),
              IDOK);
    EXPECT_EQ(strlen(BGB_sCSys.m_szHeaderText), 54u);
    EXPECT_EQ(std::string(BGB_sCSys.m_szHeaderText, 2), "あ");
    EXPECT_EQ(strlen(BGB_sCSys.m_szFooterText), 55u);
    // a text of the system object is read within its field
    memset(BGB_sCSys.m_szHeaderText, 'z', sizeof BGB_sCSys.m_szHeaderText);
    // The terminator at index 55 leaves a text of the full 55 bytes, all of which must reach the
    // edit control.
    BGB_sCSys.m_szHeaderText[55] = 0;
    Run([](CVelkPrintHF& d) {
        EXPECT_EQ(Text(d, 1063), std::string(55, 'z'));
        AfxTestPressButton(d, IDCANCEL);
    });
}

TEST_F(PrintHF, ThePrintDialogOpensIt)
{
    ASSERT_NE(OpenDrawing(4, 297, 210), nullptr);
    bool opened = false;
    // Registered before the print dialog runs, because the click on 2077 below brings up dialog 7
    // and its answer must be waiting. The flag proves that it really opened.
    AfxTestOnDialog(7, [&](CDialog& d) {
        opened = true;
        AfxTestPressButton(d, IDCANCEL);
    });
    RunDialog(0, [](CVelkPrintDialog& d) {
        Click(d, 2077);
        AfxTestPressButton(d, IDCANCEL);
    });
    EXPECT_TRUE(opened);
}
