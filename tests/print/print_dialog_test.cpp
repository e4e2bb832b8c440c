// The print settings dialog, run for real on its template: its initial
// texts and choices, settings that come back for the same drawing, the
// dialog kinds, the angle check after the record was written, a printer
// change that reads the new printer's papers, the printer's properties,
// the paper dialog from the paper list, the margin commands, and a print
// chosen in the dialog reaching the PDF with its paper and orientation.
#include "print_dialog_fixture.h"
#include <algorithm>

using namespace printtest;

namespace {

// Each test opens a drawing and hands RunDialog an action that works the controls inside the
// running dialog and must end it with OK or Cancel, after which control comes back with the job's
// print information or null. What OK chose is then read from the settings record of the
// print-access object. That record outlives the dialog and feeds the next one, so the order of the
// runs within a test matters, and tests that need a known start reset it. Printer choice and
// margin tables are likewise shared by the whole program and are put back between tests.
CVelkApp g_app;

class PrintDialog : public PrintDialogTest {
protected:
    void TearDown() override
    {
        // Runs first because the base puts the earlier default printer back, and the forced update
        // after it should pick up that one.
        PrintDialogTest::TearDown();
        // a dialog's OK makes the printer chosen the application's
        App().UpdatePrinterSelection(TRUE);
        // The system's margin tables are global, four sides by thirteen paper kinds, and the
        // margin test writes into them.
        for (int t = 0; t < 4; ++t)
            for (int k = 0; k < 13; ++k) BGB_sCSys.m_dPaperMargin[t][k] = 0.0;
    }
};

} // namespace

TEST_F(PrintDialog, InitialTextsOfTheDrawingAndTheDefaults)
{
    // The three rows cover a free size, whose millimetres appear in the text, a standard kind with
    // a square area, and a standard kind at a scale other than 1/1.
    struct Case {
        signed char kind;
        double w, h;
        long denom;
        const char* paperText;
        bool sideways;
    } cases[] = {
        {8, 420, 297, 1, "任意 横 ( 297mm x 420mm )", true},   // height first
        {4, 300, 300, 1, "A4 横", true},                        // a square lies sideways
        {3, 297, 420, 100, "A3 縦", false},
    };
    for (const Case& c : cases) {
        BGB_CZum* z = OpenDrawing(c.kind, c.w, c.h, c.denom, "図面の名前");
        ASSERT_NE(z, nullptr);
        // The checks sit inside the action, so a dialog that never opened would pass them all
        // unnoticed. The flag shows that the action ran.
        bool ran = false;
        RunDialog(0, [&](CVelkPrintDialog& d) {
            ran = true;
            std::string caption(256, '\0');
            // GetWindowTextA returns the length without the terminator, and cutting to it removes
            // the zero padding that would spoil the comparison.
            caption.resize(::GetWindowTextA(d.m_hWnd, &caption[0], 256));
            EXPECT_EQ(caption, std::string("印刷－") + z->GetFileName());
            EXPECT_EQ(Text(d, 2064), "図面の名前");
            EXPECT_EQ(Text(d, 2066), c.paperText);
            EXPECT_EQ(Text(d, 2068), "1 / " + std::to_string(c.denom));
            EXPECT_EQ(Checked(d, 2075), c.sideways);
            EXPECT_EQ(Checked(d, 2076), !c.sideways);
            EXPECT_EQ(Selected(d, 2071), c.kind == 8 ? "任意" : (c.kind == 4 ? "A4" : "A3"));
            EXPECT_EQ(Text(d, 2073), "100") << "the drawing's paper on its own paper";
            EXPECT_TRUE(Visible(d, 2073));
            EXPECT_FALSE(Visible(d, 1007));
            EXPECT_EQ(Text(d, 2150), "倍率(&R)：");
            EXPECT_EQ(Entries(d, 2126), (std::vector<std::string>{"回転なし", "90°回転", "180°回転", "270°回転"}));
            EXPECT_EQ(Selected(d, 2126), "回転なし");
            EXPECT_EQ(Entries(d, 2117), (std::vector<std::string>{"カラー", "グレイ階調１", "グレイ階調２", "白黒"}));
            // The selected colour depends on the printer's own settings, so it is just checked
            // that one is chosen.
            EXPECT_NE(Selected(d, 2117), "") << "from the printer's DEVMODE";
            EXPECT_EQ(Entries(d, 1010),
                      (std::vector<std::string>{"マージン範囲の左下", "用紙範囲の左下", "マージン範囲の中央", "用紙の中央"}));
            EXPECT_EQ(Selected(d, 1010), "マージン範囲の左下");
            EXPECT_EQ(Text(d, 1367), "0.00");
            EXPECT_EQ(Text(d, 1154), "1");
            EXPECT_FALSE(Visible(d, 2141));
            EXPECT_FALSE(Visible(d, 1025));
            EXPECT_FALSE(Visible(d, 1023));
            EXPECT_TRUE(Enabled(d, 2155)) << "kind 0 takes the angle from the drawing";
            AfxTestPressButton(d, IDCANCEL);
        });
        EXPECT_TRUE(ran);
        EXPECT_EQ(Access()->GetPrintInfo(), nullptr) << "a cancelled dialog begins no job";
        // The next row opens a drawing of its own, and z must not be used after this.
        convtest::CloseAllDocuments(App());
    }
}

TEST_F(PrintDialog, ConfirmedSettingsComeBackForTheSameDrawingAndScale)
{
    BGB_CZum* z = OpenDrawing(3, 420, 297);
    ASSERT_NE(z, nullptr);
    ASSERT_NE(RunDialog(0, [](CVelkPrintDialog& d) {
                  // The paper is chosen before the rate is typed further down, because choosing a
                  // paper writes a calculated rate into that field.
                  EXPECT_TRUE(Choose(d, 2071, "A4"));
                  ::CheckRadioButton(d.m_hWnd, 2075, 2076, 2076);
                  EXPECT_TRUE(Choose(d, 2117, "グレイ階調１"));
                  EXPECT_TRUE(Choose(d, 2126, "90°回転"));
                  EXPECT_TRUE(Choose(d, 1010, "用紙の中央"));
                  Click(d, 2148);
                  SetText(d, 2073, "70");
                  SetText(d, 1367, "12.5");
                  AfxTestPressButton(d, IDOK);
              }),
              nullptr)
        << TraceTail();
    // This refers to the live record and is not a copy, so it is read before another dialog runs.
    const tagPrintSetting& s = Access()->GetSettings();
    EXPECT_TRUE(s.dwFlags & PF_CONFIRMED);
    EXPECT_EQ(s.cPaperSize, 4);
    EXPECT_EQ(s.PaperInfo.wPaperCode, DMPAPER_A4);
    EXPECT_FALSE(s.dwFlags & PF_SIDEWAYS);
    // The record keeps codes and not list positions: the second colour entry is stored as 2, the
    // second rotation entry as 17 and the fourth placement entry as 8.
    EXPECT_EQ(s.wColorMode, 2);
    EXPECT_EQ(s.wRotate, 17);
    EXPECT_EQ(s.nMouseBase, 8);
    EXPECT_EQ(s.dPaperAngle, 12.5);
    EXPECT_TRUE(s.dwFlags & PF_NO_PAINT);
    EXPECT_EQ(s.dRate, 70.0);
    EXPECT_FALSE(s.dwFlags & PF_SIZE_NOT_RATE);
    // Ends the first job, so that the next dialog starts a new one and can take its choices from
    // the record alone.
    Access()->EndPrintJob();

    // the same drawing, scale and sheet group: the stored choices
    RunDialog(0, [](CVelkPrintDialog& d) {
        EXPECT_EQ(Selected(d, 2071), "A4");
        EXPECT_TRUE(Checked(d, 2076));
        EXPECT_EQ(Selected(d, 2117), "グレイ階調１");
        EXPECT_EQ(Selected(d, 2126), "90°回転");
        EXPECT_EQ(Selected(d, 1010), "用紙の中央");
        EXPECT_TRUE(Checked(d, 2148));
        EXPECT_EQ(Text(d, 2073), "70");
        // The angle comes back with two decimals, while the rate is shown as the plain "70".
        EXPECT_EQ(Text(d, 1367), "12.50");
        AfxTestPressButton(d, IDCANCEL);
    });
    // another scale: the defaults
    z->SetZumenScale(1, 50);
    RunDialog(0, [](CVelkPrintDialog& d) {
        EXPECT_EQ(Selected(d, 2071), "A3");
        EXPECT_TRUE(Checked(d, 2075)) << "from the wide paper area";
        EXPECT_EQ(Selected(d, 2126), "回転なし");
        EXPECT_EQ(Selected(d, 1010), "用紙の中央") << "the placement is the record's";
        EXPECT_FALSE(Checked(d, 2148));
        EXPECT_EQ(Text(d, 1367), "0.00");
        EXPECT_EQ(Text(d, 1154), "1");
        EXPECT_EQ(Text(d, 2073), "100");
        AfxTestPressButton(d, IDCANCEL);
    });
}

TEST_F(PrintDialog, TheAngleIsCheckedAfterTheRecordWasWritten)
{
    ASSERT_NE(OpenDrawing(4, 297, 210), nullptr);
    // The limits themselves are allowed, and 90.01 is the first step outside. Text that is no
    // number and an empty field are refused too and are not taken as 0.
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"90", true}, {"-90.0", true}, {"0", true}, {"90.01", false}, {"-90.5", false}, {"abc", false}, {"", false}};
    for (const Case& c : cases) {
        // Reset for each text, so that the confirmed flag and the colour seen afterwards come from
        // this round, and the old angle is known to be 0.
        Access()->GetSettings() = tagPrintSetting{};
        Access()->GetSettings().wColorMode = 8;
        ltraceClear();
        // The message box opens while OK is being handled, so its answer has to be queued before
        // the dialog runs.
        if (!c.ok) lscriptPush("bmsgDispMsgBox", IDOK);
        CPrintInfo* pInfo = RunDialog(0, [&](CVelkPrintDialog& d) {
            EXPECT_TRUE(Choose(d, 2117, "グレイ階調２"));
            SetText(d, 1367, c.text);
            AfxTestPressButton(d, IDOK);
            if (!c.ok) {
                EXPECT_TRUE(::IsWindow(d.m_hWnd)) << "the dialog stays open";
                EXPECT_EQ(::GetFocus(), Item(d, 1367));
                // A refused OK leaves the dialog running, and RunDialog would not return without
                // this Cancel.
                AfxTestPressButton(d, IDCANCEL);
            }
        });
        const tagPrintSetting& s = Access()->GetSettings();
        EXPECT_EQ(pInfo != nullptr, c.ok) << c.text;
        // Holds for refused texts too: OK writes the other choices before it checks the angle, and
        // the Cancel that follows does not take them back.
        EXPECT_EQ(s.wColorMode, 4) << c.text << ": the choices are in the record";
        EXPECT_TRUE(s.dwFlags & PF_CONFIRMED) << c.text;
        if (c.ok) {
            EXPECT_EQ(s.dPaperAngle, atof(c.text)) << c.text;
        } else {
            EXPECT_EQ(s.dPaperAngle, 0.0) << c.text << ": with the old angle";
            // Searching backwards from position 0 can match at the very start alone, so this is a
            // test for the beginning of the text.
            EXPECT_EQ(LastMessageBox().rfind("bmsgDispMsgBox(0x4004A,-90.0 から 90.0 の範囲で入力してください。,", 0), 0u)
                << LastMessageBox();
        }
        // A refused round began no job, so there is nothing to end.
        if (pInfo) Access()->EndPrintJob();
    }
}

TEST_F(PrintDialog, DialogKindFourPrintsOnA4WithTheOutputLocked)
{
    ASSERT_NE(OpenDrawing(3, 420, 297), nullptr);
    // The drawing is A3, so the A4 seen here comes from the dialog kind and not from the drawing.
    ASSERT_NE(RunDialog(4, [](CVelkPrintDialog& d) {
                  EXPECT_EQ(Selected(d, 2071), "A4");
                  EXPECT_EQ(Selected(d, 1010), "用紙範囲の左下");
                  for (int id : {2071, 2070, 2075, 2076, 2126, 1010, 1018, 2077, 2145, 2081, 1367, 2155, 2153, 2078})
                      EXPECT_FALSE(Enabled(d, id)) << id;
                  // Neither orientation is marked, yet the record below must say upright, as the
                  // sideways flag stays off.
                  EXPECT_FALSE(Checked(d, 2075));
                  EXPECT_FALSE(Checked(d, 2076));
                  EXPECT_FALSE(Enabled(d, 2073)) << "the size control";
                  AfxTestPressButton(d, IDOK);
              }),
              nullptr);
    const tagPrintSetting& s = Access()->GetSettings();
    EXPECT_EQ(s.cPaperSize, 4);
    EXPECT_EQ(s.PaperInfo.wPaperCode, DMPAPER_A4);
    EXPECT_EQ(s.nMouseBase, 2);
    EXPECT_FALSE(s.dwFlags & PF_SIDEWAYS);
}

TEST_F(PrintDialog, TheKindsOfSeveralDrawingsAndLayouts)
{
    BGB_CZum* z = OpenDrawing(3, 420, 297, 100, "配置");
    ASSERT_NE(z, nullptr);
    ASSERT_NE(RunDialog(1, [](CVelkPrintDialog& d) {
                  // Several drawings share the dialog, so name, paper and scale of a single one
                  // are replaced by the same filler.
                  for (int id : {2064, 2066, 2068}) EXPECT_EQ(Text(d, id), "***************") << id;
                  CRect name, paper;
                  ::GetWindowRect(Item(d, 2064), &name);
                  ::GetWindowRect(Item(d, 2066), &paper);
                  EXPECT_EQ(paper.left, name.left);
                  EXPECT_EQ(Entries(d, 2071).front(), "各図面の用紙サイズ");
                  EXPECT_EQ(Selected(d, 2071), "各図面の用紙サイズ");
                  EXPECT_FALSE(Enabled(d, 2078));
                  EXPECT_FALSE(Enabled(d, 2073));
                  EXPECT_FALSE(Enabled(d, 2155));
                  // the print-access object's per-paper margins
                  EXPECT_TRUE(Visible(d, 1023));
                  // The fixture sets margin mode 1, which ticks the box and locks the margin
                  // button.
                  EXPECT_TRUE(Checked(d, 1023)) << "margin mode 1";
                  EXPECT_FALSE(Enabled(d, 2145));
                  Click(d, 1023);
                  // The click changes the print-access object at once and does not wait for OK.
                  // Mode 0 then frees the margin button.
                  EXPECT_EQ(Access()->GetMarginMode(), 0);
                  EXPECT_TRUE(Enabled(d, 2145));
                  CRect hf, noArea;
                  ::GetWindowRect(Item(d, 2077), &hf);
                  ::GetWindowRect(Item(d, 2078), &noArea);
                  // The header and footer control must sit level with the one beside it in this
                  // kind, so the window positions are compared.
                  EXPECT_EQ(hf.top, noArea.top);
                  AfxTestPressButton(d, IDOK);
              }),
              nullptr);
    // Kind 10 is AUTO in the paper table.
    EXPECT_EQ(Access()->GetSettings().cPaperSize, 10) << "each drawing's own paper";
    Access()->EndPrintJob();
    // The click in the dialog left mode 0 behind, and the next dialog should start from the
    // fixture's mode.
    Access()->SetMarginMode(1);
    // Kind 3 has one drawing and shows its name again, but takes the papers from the layouts, so
    // orientation and placement cannot be chosen.
    RunDialog(3, [](CVelkPrintDialog& d) {
        EXPECT_EQ(Text(d, 2064), "配置");
        EXPECT_EQ(Selected(d, 2071), "各レイアウトの用紙サイズ");
        for (int id : {2075, 2076}) {
            EXPECT_FALSE(Enabled(d, id));
            EXPECT_FALSE(Checked(d, id));
        }
        EXPECT_FALSE(Enabled(d, 1010));
        AfxTestPressButton(d, IDCANCEL);
    });
}

TEST_F(PrintDialog, AnUnknownKindRunsAsKindZero)
{
    ASSERT_NE(OpenDrawing(4, 297, 210), nullptr);
    // Values between and far above the known kinds are tried, and the dialog must report itself as
    // kind 0 for all of them.
    for (UINT kind : {5u, 7u, 9u, 200u}) {
        ASSERT_NE(RunDialog(kind, [](CVelkPrintDialog& d) {
                      EXPECT_EQ(d.GetDialogKind(), 0);
                      EXPECT_TRUE(Visible(d, 2073));
                      EXPECT_TRUE(Enabled(d, 2155));
                      SetText(d, 2073, "50");
                      AfxTestPressButton(d, IDOK);
                  }),
                  nullptr)
            << kind;
        // The typed 50 reaching the record shows that the rate field is in real use and not just
        // visible.
        EXPECT_EQ(Access()->GetSettings().dRate, 50.0);
        Access()->EndPrintJob();
    }
}

TEST_F(PrintDialog, APrinterChangeReadsItsPapersAndThePrintTakesTheChoice)
{
    // The title becomes the drawing's name, and the PDF is looked up by it afterwards.
    std::string title = vqpdf::Title("chosen");
    ASSERT_NE(OpenDrawing(3, 420, 297, 100, title.c_str()), nullptr);
    // a change given up with the dialog leaves the application's printer
    RunDialog(0, [](CVelkPrintDialog& d) {
        EXPECT_TRUE(Choose(d, 1139, "VQPAPER"));
        // Choosing the printer posts a command to the dialog, and the new printer's papers are
        // read when it is handled. Without this call the action would go on with the old list.
        HandlePosted(d);
        EXPECT_EQ(std::string(d.GetDeviceName()), "VQPAPER");
        AfxTestPressButton(d, IDCANCEL);
    });
    // A DefaultPrinter made without a name reads the current default into saved, so this asks the
    // system and not the application.
    EXPECT_EQ(std::string(DefaultPrinter().saved), "VQPDF");
    {
        PRINTDLGA pd = {};
        pd.lStructSize = sizeof pd;
        ASSERT_TRUE(App().GetPrinterDeviceDefaults(&pd));
        const DEVNAMES* n = static_cast<const DEVNAMES*>(GlobalLock(pd.hDevNames));
        // The offset counts characters from the start of the structure, which for this ANSI text
        // equals bytes. The memory must stay locked while the name is read.
        EXPECT_STREQ(reinterpret_cast<const char*>(n) + n->wDeviceOffset, "VQPDF");
        GlobalUnlock(pd.hDevNames);
    }

    CPrintInfo* pInfo = RunDialog(0, [](CVelkPrintDialog& d) {
        EXPECT_EQ(std::string(d.GetDeviceName()), "VQPDF");
        // Kept from the first queue, to show that the list really was filled again.
        const std::vector<std::string> before = Entries(d, 2071);
        EXPECT_TRUE(Choose(d, 1139, "VQPAPER"));
        HandlePosted(d);
        EXPECT_NE(Entries(d, 2071), before);
        // the second queue: its standard papers, the drawing's A3 chosen again
        EXPECT_EQ(Entries(d, 2071), (std::vector<std::string>{"A3", "A4", "B4", "B5", "その他..."}));
        EXPECT_EQ(Selected(d, 2071), "A3");
        EXPECT_TRUE(Choose(d, 2071, "B4"));
        // A3 on B4 comes to about 86.6 by the ratio of the diagonals. The expected text is made by
        // the controller itself, so the field must agree with it to two decimals.
        EXPECT_EQ(Text(d, 2073), std::string(FormatDecimal(Ctrl()->CalcPrintRate(d.GetZum(), 6), 2)))
            << "the magnification of the drawing's A3 on B4";
        ::CheckRadioButton(d.m_hWnd, 2075, 2076, 2076);
        AfxTestPressButton(d, IDOK);
    });
    ASSERT_NE(pInfo, nullptr) << TraceTail();
    const tagPrintSetting& s = Access()->GetSettings();
    EXPECT_EQ(s.cPaperSize, 6);
    EXPECT_EQ(s.PaperInfo.wPaperCode, DMPAPER_B4);
    // OK passes the printer on to the job, while the cancelled dialog above left it alone.
    EXPECT_EQ(std::string(pInfo->m_pPD->GetDeviceName()), "VQPAPER");
    EXPECT_TRUE(Access()->PrintDrawing()) << TraceTail();
    Access()->EndPrintJob();
    // The queue writes the PDF on its own time, so the test waits for a file of this title before
    // reading it.
    vqpdf::Info pdf = vqpdf::Read(vqpdf::WaitFor(title));
    ASSERT_TRUE(pdf.ok) << title;
    EXPECT_EQ(pdf.WidthMm(), 257) << "JIS B4 of the second queue";
    EXPECT_EQ(pdf.HeightMm(), 364);
    EXPECT_FALSE(pdf.Landscape()) << "upright as chosen";
    convtest::CloseAllDocuments(App());
    // The OK above made the second queue the application's printer. The default has to be taken
    // again before the next dialog, which expects VQPDF.
    App().UpdatePrinterSelection(TRUE);

    // an upright drawing put sideways on the default queue's A3
    title = vqpdf::Title("sideways");
    // The area is 210 x 297, so the dialog proposes upright. Sideways in the PDF can then come
    // from the user's choice alone.
    ASSERT_NE(OpenDrawing(4, 210, 297, 100, title.c_str()), nullptr);
    pInfo = RunDialog(0, [](CVelkPrintDialog& d) {
        EXPECT_EQ(std::string(d.GetDeviceName()), "VQPDF");
        EXPECT_TRUE(Checked(d, 2076)) << "upright from the paper area";
        EXPECT_TRUE(Choose(d, 2071, "A3"));
        ::CheckRadioButton(d.m_hWnd, 2075, 2076, 2075);
        AfxTestPressButton(d, IDOK);
    });
    ASSERT_NE(pInfo, nullptr) << TraceTail();
    EXPECT_EQ(Access()->GetSettings().cPaperSize, 3);
    EXPECT_TRUE(Access()->GetSettings().dwFlags & PF_SIDEWAYS);
    EXPECT_TRUE(Access()->PrintDrawing()) << TraceTail();
    Access()->EndPrintJob();
    pdf = vqpdf::Read(vqpdf::WaitFor(title));
    ASSERT_TRUE(pdf.ok) << title;
    EXPECT_TRUE(pdf.Landscape()) << "sideways as chosen";
    // The shorter and the longer side are compared, so the check holds whichever way round the
    // page size is recorded. The orientation has its own check above.
    EXPECT_EQ(std::min(pdf.WidthMm(), pdf.HeightMm()), 297);
    EXPECT_EQ(std::max(pdf.WidthMm(), pdf.HeightMm()), 420);
}

TEST_F(PrintDialog, ThePrintersPropertiesTakePriority)
{
    ASSERT_NE(OpenDrawing(3, 420, 297), nullptr);
    tagPaperInfo gone = {};
    lstrcpyA(gone.szName, "消えた用紙");
    gone.wPaperCode = 999;
    gone.nWidth = 1000, gone.nHeight = 2000;
    // Set before the dialog opens, so that its paper list includes the paper when it is first
    // filled.
    Ctrl()->SetUserPaper(&gone);
    RunDialog(0, [](CVelkPrintDialog& d) {
        EXPECT_EQ(Entries(d, 2071).back(), "その他...");
        EXPECT_EQ(Entries(d, 2071)[Entries(d, 2071).size() - 2], "消えた用紙") << "the user paper before その他...";
        // after the printer's property sheet a user paper the printer
        // lacks is emptied
        AfxTestOnPrinterProperties([](DEVMODEA& dm) {
            // The flags say which members of the DEVMODE are valid, so each value set here needs
            // its own bit.
            dm.dmFields |= DM_PAPERSIZE | DM_ORIENTATION | DM_COPIES;
            dm.dmPaperSize = DMPAPER_A4;
            dm.dmOrientation = DMORIENT_PORTRAIT;
            dm.dmCopies = 3;
        });
        Click(d, 2137);
        EXPECT_GE(ltraceFind("DocumentPropertiesA(VQPDF)"), 0);
        std::vector<std::string> papers = Entries(d, 2071);
        EXPECT_EQ(std::count(papers.begin(), papers.end(), "消えた用紙"), 0);
        // The user paper is gone from the controller too, not just from the list.
        EXPECT_FALSE(Ctrl()->GetUserPaper(nullptr));
        EXPECT_TRUE(Enabled(d, 2071)) << "the properties do not take priority yet";
        // with "ﾌﾟﾛﾊﾟﾃｨ優先": the sheet's A4, upright, three copies
        Click(d, 2081);
        tagPaperInfo user = {};
        EXPECT_TRUE(Ctrl()->GetUserPaper(&user));
        EXPECT_EQ(user.wPaperCode, DMPAPER_A4) << "the DEVMODE's paper became the user paper";
        EXPECT_EQ(Selected(d, 2071), std::string(user.szName));
        EXPECT_FALSE(Enabled(d, 2071)) << "locked on it";
        // Kind 9 is the user paper, here the sheet's A4, so the rate is that of the A3 drawing on
        // A4, about 70.71.
        EXPECT_EQ(Text(d, 2073), std::string(FormatDecimal(Ctrl()->CalcPrintRate(d.GetZum(), 9), 2)));
        EXPECT_TRUE(Checked(d, 2076));
        EXPECT_FALSE(Enabled(d, 2075));
        EXPECT_EQ(Text(d, 1154), "3");
        EXPECT_FALSE(Enabled(d, 1154));
        // unchecked: the controls are free again
        Click(d, 2081);
        for (int id : {2071, 2070, 2075, 2076, 1154, 2136, 2117}) EXPECT_TRUE(Enabled(d, id)) << id;
        AfxTestPressButton(d, IDCANCEL);
    });
    // the cancelled dialog left the application's DEVMODE as it was
    PRINTDLGA pd = {};
    pd.lStructSize = sizeof pd;
    ASSERT_TRUE(App().GetPrinterDeviceDefaults(&pd));
    const DEVMODEA* dm = static_cast<const DEVMODEA*>(GlobalLock(pd.hDevMode));
    // The property sheet changed the dialog's own settings, so the three copies must not show up
    // in the application's.
    EXPECT_NE(dm->dmCopies, 3);
    GlobalUnlock(pd.hDevMode);
}

TEST_F(PrintDialog, ThePaperDialogChoosesTheUserPaper)
{
    DefaultPrinter second("VQPAPER");
    // Changing the system default is not enough: the application keeps its own printer until it is
    // told to take the default again.
    App().UpdatePrinterSelection(TRUE);
    ASSERT_NE(OpenDrawing(3, 420, 297), nullptr);
    RunDialog(0, [](CVelkPrintDialog& d) {
        // cancelled: the paper chosen before the list dropped down
        AfxTestOnDialog(34, [](CDialog& p) { AfxTestPressButton(p, IDCANCEL); });
        // The paper dialog opens and closes inside this call, so its action has to be registered
        // beforehand, and once more for the second opening.
        EXPECT_TRUE(Choose(d, 2071, "その他..."));
        EXPECT_EQ(Selected(d, 2071), "A3");
        // the rows: every paper with its size in millimetres
        AfxTestOnDialog(34, [](CDialog& p) {
            CVelkPaper& paper = static_cast<CVelkPaper&>(p);
            CListCtrl& list = paper.GetList();
            EXPECT_EQ(list.GetItemCount(), 6);
            EXPECT_EQ(std::string(list.GetItemText(0, 0)), "A4");
            // The queue gives 2104 x 2974, that is 210.4 x 297.4 mm, and the row shows whole
            // millimetres.
            EXPECT_EQ(std::string(list.GetItemText(0, 1)), "210 x 297");
            EXPECT_EQ(std::string(list.GetItemText(3, 0)), "B4 (JIS)");
            EXPECT_EQ(std::string(list.GetItemText(3, 1)), "257 x 364");
            EXPECT_EQ(std::string(list.GetItemText(5, 1)), "420 x 594");
            // OK without a focused row stays open; a double click chooses
            AfxTestPressButton(p, IDOK);
            // No row has the focus yet, so OK has nothing to choose and must not close the dialog.
            EXPECT_TRUE(::IsWindow(p.m_hWnd));
            // The double click is only a notification sent by the test. The row it stands for must
            // be focused first.
            list.SetItemState(5, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
            NMHDR nm = {list.m_hWnd, 2130, (UINT)NM_DBLCLK};
            p.SendMessage(WM_NOTIFY, 2130, (LPARAM)&nm);
        });
        EXPECT_TRUE(Choose(d, 2071, "その他..."));
        EXPECT_EQ(Selected(d, 2071), "ユーザ定義 A2");
        std::vector<std::string> papers = Entries(d, 2071);
        EXPECT_EQ(papers[papers.size() - 2], "ユーザ定義 A2");
        AfxTestPressButton(d, IDOK);
    });
    const tagPrintSetting& s = Access()->GetSettings();
    // A paper from this dialog is kept as kind 9, the user paper, and its size goes into the
    // record in tenths of a millimetre.
    EXPECT_EQ(s.cPaperSize, 9);
    EXPECT_STREQ(s.PaperInfo.szName, "ユーザ定義 A2");
    EXPECT_EQ(s.PaperInfo.nWidth, 4200);
    Access()->EndPrintJob();
}

TEST_F(PrintDialog, TheMarginCommandsEditTheirOwnTables)
{
    BGB_CZum* z = OpenDrawing(3, 420, 297);
    ASSERT_NE(z, nullptr);
    // a drawing with margins of its own: the one-set dialog
    z->SetMarginFlag(0);
    // The order is top, bottom, left, right, and the four values differ so that swapped sides
    // would show. The per-paper tables further down use left, right, top, bottom instead.
    z->SetPrintMargin(3.0, 4.0, 1.0, 2.0);
    AfxTestOnDialog(BIF_CMarginSet::IDD, [](CDialog& m) {
        EXPECT_EQ(Text(m, 1002), "A3");
        EXPECT_EQ(Text(m, 1011), "3");
        EXPECT_EQ(Text(m, 1012), "4");
        EXPECT_EQ(Text(m, 1013), "1");
        EXPECT_EQ(Text(m, 1014), "2");
        // 150 is out of range, so the dialog reports it, and the answer to its message box is
        // queued before OK is pressed.
        SetText(m, 1011, "150");
        lscriptPush("bmsgDispMsgBox", IDOK);
        AfxTestPressButton(m, IDOK);
        EXPECT_TRUE(::IsWindow(m.m_hWnd)) << "out of range";
        SetText(m, 1011, "5.5");
        AfxTestPressButton(m, IDOK);
    });
    RunDialog(0, [](CVelkPrintDialog& d) {
        Click(d, 2145);
        AfxTestPressButton(d, IDCANCEL);
    });
    double t, b, l, r;
    z->GetPrintMargin(&t, &b, &l, &r);
    // The margins are stored by the margin dialog's own OK, so they stay although the print dialog
    // was cancelled after it.
    EXPECT_EQ(t, 5.5);
    EXPECT_EQ(b, 4.0);
    EXPECT_EQ(l, 1.0);
    EXPECT_EQ(r, 2.0);

    // an active sheet group on the standard margins: the per-paper standard
    // margins of every kind (the system's tables left, right, top, bottom)
    BGB_CSheetGrp* g = z->AddSheetGrp();
    g->SetPaperSize(3);
    g->SetMarginUsageFlag(1);
    z->SetActiveSheetGrp(g);
    Access()->GetSettings() = tagPrintSetting{};
    BGB_sCSys.m_dPaperMargin[0][3] = 11;   // left of A3
    AfxTestOnDialog(BIF_CPrintMargin::IDD, [](CDialog& m) {
        EXPECT_EQ(Selected(m, 1020), "A0");
        EXPECT_TRUE(Choose(m, 1020, "A3"));
        EXPECT_EQ(Text(m, 1013), "11") << "left";
        SetText(m, 1011, "7");   // top
        // Changing the paper while the top margin of A3 is still just typed must keep it: the 7 is
        // looked for in the table afterwards.
        EXPECT_TRUE(Choose(m, 1020, "B5"));
        SetText(m, 1014, "8");   // right of B5
        AfxTestPressButton(m, IDOK);
    });
    RunDialog(0, [](CVelkPrintDialog& d) {
        Click(d, 2145);
        AfxTestPressButton(d, IDCANCEL);
    });
    EXPECT_EQ(BGB_sCSys.m_dPaperMargin[2][3], 7.0) << "top of A3";
    EXPECT_EQ(BGB_sCSys.m_dPaperMargin[0][3], 11.0);
    // The tables are indexed by side, then by paper kind: 1 is right and 7 is B5.
    EXPECT_EQ(BGB_sCSys.m_dPaperMargin[1][7], 8.0) << "right of B5";
    z->SetActiveSheetGrp(nullptr);

    // dialog kind 1: the print-access object's per-paper tables, the same
    // meaning both ways and in the margins of a job
    Access()->SetMarginMode(0);
    Access()->SetPaperMargins(3, 1.0, 2.0, 3.0, 4.0);   // left, right, top, bottom
    AfxTestOnDialog(BIF_CPrintMargin::IDD, [](CDialog& m) {
        EXPECT_TRUE(Choose(m, 1020, "A3"));
        EXPECT_EQ(Text(m, 1011), "3") << "top";
        EXPECT_EQ(Text(m, 1012), "4") << "bottom";
        EXPECT_EQ(Text(m, 1013), "1") << "left";
        EXPECT_EQ(Text(m, 1014), "2") << "right";
        SetText(m, 1014, "9");
        AfxTestPressButton(m, IDOK);
    });
    RunDialog(1, [](CVelkPrintDialog& d) {
        EXPECT_TRUE(Enabled(d, 2145));
        Click(d, 2145);
        AfxTestPressButton(d, IDCANCEL);
    });
    double pl, pr, pt, pb;
    Access()->GetPaperMargins(3, &pl, &pr, &pt, &pb);
    EXPECT_EQ(pl, 1.0);
    // Only the right margin was edited. The other three come back unchanged, so the dialog maps
    // each side to the same table in both directions.
    EXPECT_EQ(pr, 9.0);
    EXPECT_EQ(pt, 3.0);
    EXPECT_EQ(pb, 4.0);
    tagPrintSetting& s = Access()->GetSettings();
    s.cPaperSize = 3;
    // Takes the margins of the paper kind set in the record, so cPaperSize must be set before the
    // call. The results are indexed left, right, top, bottom.
    Access()->ResolveMargins();
    EXPECT_EQ(s.dMargin[1], 9.0) << "the job's right margin";
    EXPECT_EQ(s.dMargin[2], 3.0) << "the job's top margin";
    // The print-access object is shared with the tests that follow, so its tables and its mode go
    // back to the starting values.
    Access()->SetPaperMargins(3, 0, 0, 0, 0);
    Access()->SetMarginMode(1);
    z->SetMarginFlag(1);
}

TEST_F(PrintDialog, AJobBegunAgainWithoutItsDialogGetsOne)
{
    ASSERT_NE(OpenDrawing(4, 297, 210), nullptr);
    ASSERT_NE(RunDialog(0, [](CVelkPrintDialog& d) { AfxTestPressButton(d, IDOK); }), nullptr);
    // a print loop took the job's dialog
    CPrintInfo* pInfo = Access()->GetPrintInfo();
    delete pInfo->m_pPD;
    // The print information deletes the dialog it points to when it is destroyed, so the pointer
    // must be cleared after the dialog is deleted here.
    pInfo->m_pPD = nullptr;
    // The first job was not ended, so this call meets an existing job without a dialog and has to
    // give it a new one.
    ASSERT_NE(RunDialog(0, [](CVelkPrintDialog& d) { AfxTestPressButton(d, IDOK); }), nullptr);
    EXPECT_NE(Access()->GetPrintInfo()->m_pPD, nullptr);
    EXPECT_EQ(Ctrl()->GetPaperComboSel(), (signed char)255) << "no open dialog, no paper list";
    Access()->EndPrintJob();
}

TEST_F(PrintDialog, WithoutItsDrawingOrItsJobTheDialogEndsAtOnce)
{
    BGB_CZum* z = OpenDrawing(4, 297, 210);
    ASSERT_NE(z, nullptr);
    // Both ways to fail are run: 60000 names no open drawing, and z's own number names one for
    // which no job was begun.
    for (WORD zid : {(WORD)60000, z->GetId()}) {
        // no such drawing; a drawing, but no job
        CVelkPrintDialog dlg(76, FALSE, PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE, 0, zid);
        App().GetPrinterDeviceDefaults(&dlg.m_pd);
        lscriptPush("CDialog::DoModal", IDOK);   // never pressed: the dialog ends first
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << zid;
        // The combo must not stay attached to the controller when the dialog ends this early, as
        // dlg goes away with each pass.
        EXPECT_EQ(Ctrl()->GetPaperComboSel(), (signed char)255);
    }
}
