// The print-access object: the job's begin in its modes (the dialog's
// kinds, direct, from the DEVMODE), the DEVMODE it edits (paper, user
// size, orientation, colour, the printer's properties first), the
// automatic paper and orientation, the margins it resolves, the job's end,
// and the printer chosen from the command line.
#include "print_dialog_fixture.h"

using namespace printtest;

namespace {

CVelkApp g_app;

class PrintAccess : public PrintDialogTest {
protected:
    // A copy of the job's DEVMODE.
    static DEVMODEA JobDevMode()
    {
        DEVMODEA dm = {};
        CPrintInfo* p = Access()->GetPrintInfo();
        if (p && p->m_pPD)
            if (const DEVMODEA* d = p->m_pPD->GetDevMode()) {
                dm = *d;
                GlobalUnlock(p->m_pPD->m_pd.hDevMode);
            }
        return dm;
    }
};

} // namespace

TEST_F(PrintAccess, AnUnknownModeLeavesNoJob)
{
    ASSERT_NE(OpenDrawing(3, 420, 297), nullptr);
    EXPECT_EQ(Access()->BeginPrintJob(4, 0), nullptr);
    EXPECT_EQ(Access()->GetPrintInfo(), nullptr);
    double area[4] = {1, 2, 3, 4};
    Access()->SetPaperArea(area);
    EXPECT_EQ(Access()->GetSettings().rPaperArea.right, 0.0) << "no job: the paper area stays";
    EXPECT_EQ(Access()->PrintDrawing(), TRUE) << "a direct job of its own";
}

TEST_F(PrintAccess, DialogKindsPreviewAndDirectFlag)
{
    ASSERT_NE(OpenDrawing(3, 420, 297), nullptr);
    struct Case {
        UINT kind;
        bool preview;
        bool direct;
    } cases[] = {{8, true, false}, {2, false, false}, {3, false, true}, {0, true, false}};
    for (const Case& c : cases) {
        ltraceClear();
        lscriptPush("CDialog::DoModal", IDOK);
        CPrintInfo* pInfo = Access()->BeginPrintJob(0, c.kind);
        ASSERT_NE(pInfo, nullptr) << c.kind << "\n" << TraceTail();
        EXPECT_EQ(pInfo->m_lpUserData, &Access()->GetSettings());
        EXPECT_EQ(ltraceFind("CVelkPreviewPrint::Draw") >= 0, c.preview) << c.kind;
        EXPECT_EQ((Access()->GetSettings().dwFlags & PF_DIRECT) != 0, c.direct) << c.kind;
        EXPECT_TRUE(Access()->GetSettings().dwFlags & PF_CONFIRMED) << "the dialog's OK";
        EXPECT_EQ(Access()->GetSavedSettings().wZumId, Access()->GetSettings().wZumId) << "saved after the dialog";
        DEVMODEA dm = JobDevMode();
        EXPECT_EQ(dm.dmPaperSize, 8) << "the drawing's A3";
        EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE) << "the drawing's paper lies wide";
        Access()->EndPrintJob();
        EXPECT_EQ(Access()->GetPrintInfo(), nullptr);
    }
    // a cancelled dialog begins nothing
    lscriptPush("CDialog::DoModal", IDCANCEL);
    EXPECT_EQ(Access()->BeginPrintJob(0, 8), nullptr);
    EXPECT_EQ(Access()->GetPrintInfo(), nullptr);
}

TEST_F(PrintAccess, TheDialogJobsDevMode)
{
    BGB_CZum* z = OpenDrawing(3, 420, 297);
    ASSERT_NE(z, nullptr);
    tagPrintSetting& s = Access()->GetSettings();
    // colour modes: 1 colour, 2, 4 and 8 monochrome, others as the driver had it
    struct {
        WORD mode;
        short color;
    } colours[] = {{1, DMCOLOR_COLOR}, {2, DMCOLOR_MONOCHROME}, {4, DMCOLOR_MONOCHROME}, {8, DMCOLOR_MONOCHROME}};
    for (const auto& c : colours) {
        s.wColorMode = c.mode;
        lscriptPush("CDialog::DoModal", IDOK);
        ASSERT_NE(Access()->BeginPrintJob(0, 0), nullptr);
        DEVMODEA dm = JobDevMode();
        EXPECT_EQ(dm.dmColor, c.color) << c.mode;
        EXPECT_TRUE(dm.dmFields & DM_COLOR);
        Access()->EndPrintJob();
    }
    s.wColorMode = 1;
    lscriptPush("CDialog::DoModal", IDOK);
    ASSERT_NE(Access()->BeginPrintJob(0, 0), nullptr);
    Access()->EndPrintJob();
    s.wColorMode = 3;
    lscriptPush("CDialog::DoModal", IDOK);
    ASSERT_NE(Access()->BeginPrintJob(0, 0), nullptr);
    EXPECT_EQ(JobDevMode().dmColor, DMCOLOR_COLOR) << "mode 3 leaves the driver's colour";
    Access()->EndPrintJob();

    // sideways and a quarter turn
    struct {
        bool sideways;
        WORD rotate;
        short orientation;
    } turns[] = {{false, 0, DMORIENT_PORTRAIT}, {true, 0, DMORIENT_LANDSCAPE}, {true, 17, DMORIENT_PORTRAIT},
                 {false, 65, DMORIENT_LANDSCAPE}, {true, 33, DMORIENT_LANDSCAPE}};
    for (const auto& t : turns) {
        // confirmed settings of the drawing: the dialog keeps them
        s.dwFlags = PF_CONFIRMED | (t.sideways ? PF_SIDEWAYS : 0);
        s.wRotate = t.rotate;
        lscriptPush("CDialog::DoModal", IDOK);
        ASSERT_NE(Access()->BeginPrintJob(0, 0), nullptr);
        EXPECT_EQ(JobDevMode().dmOrientation, t.orientation) << t.sideways << " " << t.rotate;
        Access()->EndPrintJob();
    }
    s.dwFlags = 0;
    s.wRotate = 0;

    // the printer's properties first: the DEVMODE stays as the dialog left it
    lscriptPush("CDialog::DoModal", IDOK);
    s.dwFlags = PF_CONFIRMED | PF_PROPERTY_FIRST;
    CPrintInfo* pInfo = Access()->BeginPrintJob(0, 0);
    ASSERT_NE(pInfo, nullptr);
    EXPECT_NE(pInfo->m_pPD->GetPrinterDC(), nullptr) << "the dialog's DC is kept";
    EXPECT_EQ(JobDevMode().dmPaperSize, 8) << "as the last job left it";
    Access()->EndPrintJob();
}

TEST_F(PrintAccess, AFreeSizeDrawingAlwaysSendsItsSize)
{
    BGB_CZum* z = OpenDrawing(8, 350, 250, 1);
    ASSERT_NE(z, nullptr);
    lscriptPush("CDialog::DoModal", IDOK);
    ASSERT_NE(Access()->BeginPrintJob(0, 8), nullptr) << TraceTail();
    DEVMODEA dm = JobDevMode();
    EXPECT_EQ(dm.dmPaperSize, DMPAPER_USER);
    EXPECT_EQ(dm.dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH), (DWORD)(DM_PAPERWIDTH | DM_PAPERLENGTH));
    EXPECT_EQ(dm.dmPaperWidth, 2500);
    EXPECT_EQ(dm.dmPaperLength, 3500);
    EXPECT_EQ(Access()->GetSettings().PaperInfo.wPaperCode, DMPAPER_USER);
    Access()->EndPrintJob();
}

TEST_F(PrintAccess, TheAutomaticPaperAndTheOrientation)
{
    BGB_CZum* z = OpenDrawing(3, 420, 297, 1);
    ASSERT_NE(z, nullptr);
    CVelkPrintCtrl* c = Ctrl();
    c->EmptyPrinterPapers();
    c->ReadPrinterPapers("VQPAPER", "CUPS:VQPAPER", nullptr);
    tagPrintSetting& s = Access()->GetSettings();
    // 4200 x 2970 against an A3 listed upright: both sides match turned
    s.rPaperArea = tagRAREA{0, 0, 420, 297};
    Access()->ChooseAutoPaper(z);
    EXPECT_STREQ(s.PaperInfo.szName, "A3");
    EXPECT_EQ(s.PaperInfo.wPaperCode, 8);
    EXPECT_EQ(s.PaperInfo.bPrinterPaper, 1);
    EXPECT_EQ(Access()->CalcOrientation(), DMORIENT_LANDSCAPE) << "a wide paper area";
    s.wRotate = 17;
    EXPECT_EQ(Access()->CalcOrientation(), DMORIENT_PORTRAIT) << "a quarter turn";
    s.wRotate = 0;
    // no paper within half a millimetre of either side: the drawing's own size, portrait
    s.rPaperArea = tagRAREA{0, 0, 1000, 700};
    Access()->ChooseAutoPaper(z);
    EXPECT_EQ(s.PaperInfo.wPaperCode, DMPAPER_USER);
    EXPECT_EQ(s.PaperInfo.nWidth, 7000);
    EXPECT_EQ(s.PaperInfo.nHeight, 10000);
    EXPECT_EQ(s.PaperInfo.bPrinterPaper, 0);
    c->EmptyPrinterPapers();
}

TEST_F(PrintAccess, MarginsFromTheDrawingThePaperTablesOrThePrinter)
{
    BGB_CZum* z = OpenDrawing(3, 420, 297);
    ASSERT_NE(z, nullptr);
    CVelkPrintAccess* a = Access();
    tagPrintSetting& s = a->GetSettings();
    const double* m = s.dMargin;   // left, right, top, bottom
    s.cPaperSize = 3;
    s.wZumId = z->GetId();
    // the drawing's own margins (top, bottom, left, right in, the record's order out)
    z->SetMarginFlag(0);
    z->SetPrintMargin(3.0, 4.0, 1.0, 2.0);
    double t, b, l, r;
    z->GetPrintMargin(&t, &b, &l, &r);
    EXPECT_EQ(t, 3.0);
    EXPECT_EQ(b, 4.0);
    EXPECT_EQ(l, 1.0);
    EXPECT_EQ(r, 2.0);
    a->ResolveMargins();
    EXPECT_EQ(s.bMarginSet, 1);
    EXPECT_EQ(m[0], 1.0);
    EXPECT_EQ(m[1], 2.0);
    EXPECT_EQ(m[2], 3.0);
    EXPECT_EQ(m[3], 4.0);
    // margin mode 0: the object's own per-paper tables, in one order both ways
    a->SetMarginMode(0);
    a->SetPaperMargins(3, 5.0, 6.0, 7.0, 8.0);
    double pl, pr, pt, pb;
    a->GetPaperMargins(3, &pl, &pr, &pt, &pb);
    EXPECT_EQ(pl, 5.0);
    EXPECT_EQ(pr, 6.0);
    EXPECT_EQ(pt, 7.0);
    EXPECT_EQ(pb, 8.0);
    a->ResolveMargins();
    EXPECT_EQ(s.bMarginSet, 1);
    EXPECT_EQ(m[0], 5.0);
    EXPECT_EQ(m[3], 8.0);
    // a user paper always takes the printer's default margins
    s.cPaperSize = 9;
    ltraceClear();
    a->ResolveMargins();
    EXPECT_EQ(s.bMarginSet, 0);
    EXPECT_GE(ltraceFind("bgnlGetDefaultPrinterMarginA("), 0);
    a->SetPaperMargins(3, 0, 0, 0, 0);
    a->SetMarginMode(1);
    z->SetMarginFlag(1);
}

TEST_F(PrintAccess, TheJobsEndGoesBackToTheConfirmedSettings)
{
    BGB_CZum* z = OpenDrawing(4, 297, 210);
    ASSERT_NE(z, nullptr);
    tagPrintSetting& s = Access()->GetSettings();
    // without a saved record the current settings stay
    ASSERT_NE(Access()->BeginPrintJob(1, 0), nullptr);
    s.dRate = 55.0;
    Access()->EndPrintJob();
    EXPECT_EQ(s.dRate, 55.0);
    // a dialog job's confirmed settings come back after the print
    lscriptPush("CDialog::DoModal", IDOK);
    ASSERT_NE(Access()->BeginPrintJob(0, 8), nullptr);
    double confirmed = s.dRate;
    double area[4] = {0, 0, 10, 10};
    Access()->SetPaperArea(area);
    EXPECT_EQ(s.rPaperArea.right, 10.0);
    s.dRate = 12.5;
    Access()->EndPrintJob();
    EXPECT_EQ(s.dRate, confirmed);
    EXPECT_NE(s.rPaperArea.right, 10.0);
    EXPECT_EQ(Access()->GetSavedSettings().wZumId, 0) << "consumed";
}

TEST_F(PrintAccess, ThePrinterOfTheCommandLine)
{
    BGB_CZum* z = OpenDrawing(3, 420, 297, 1);
    ASSERT_NE(z, nullptr);
    CCommandLineInfo info;
    info.m_nShellCommand = CCommandLineInfo::FilePrintTo;
    info.m_strPrinterName = "VQPAPER";
    info.m_strDriverName = "winspool";
    info.m_strPortName = "CUPS:VQPAPER";
    CPrintInfo* pInfo = Access()->SelectPrinter(&info);
    ASSERT_NE(pInfo, nullptr) << TraceTail();
    tagPrintSetting& s = Access()->GetSettings();
    EXPECT_EQ(s.cPaperSize, 9) << "the user paper";
    EXPECT_EQ(s.PaperInfo.wPaperCode, 8) << "the second queue's A3, chosen for the drawing";
    EXPECT_EQ(s.dRate, 100.0);
    EXPECT_TRUE(s.dwFlags & PF_SIDEWAYS);
    EXPECT_NE(pInfo->m_pPD->GetPrinterDC(), nullptr);
    EXPECT_EQ(Ctrl()->GetPrinterPaperCount(), 6) << "the second queue's papers";
    Access()->EndPrintJob();

    info.m_strPrinterName = "NOSUCHQUEUE";
    EXPECT_EQ(Access()->SelectPrinter(&info), nullptr);
    EXPECT_EQ(Access()->GetPrintInfo(), nullptr);
    // a printer that gives no DEVMODE cannot be set up
    ASSERT_NE(Access()->BeginPrintJob(1, 0), nullptr);
    EXPECT_FALSE(Access()->ApplyPrinter("winspool", "VQPAPER", "CUPS:VQPAPER", nullptr));
    Access()->EndPrintJob();
}
