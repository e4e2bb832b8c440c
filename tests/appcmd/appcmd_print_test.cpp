// The continuous print from the menu: the drawings the search dialog found
// are printed one by one through the file control's print, the first with
// the print dialog, into PDFs of the default queue.
#include "../print/print_fixture.h"
#include "NXBCMDLB/bclbZumSearch.h"

using namespace convtest;
using namespace printtest;

namespace {
CVelkApp g_app;
using ContinuousPrint = PrintProgram;
} // namespace

TEST_F(ContinuousPrint, EveryDrawingFoundIsPrintedTheFirstWithThePrintDialog)
{
    DefaultPrinter keep("VQPDF");
    const std::string dir = s_dir + "print\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    std::vector<std::string> titles = {vqpdf::Title("cont"), vqpdf::Title("cont")};
    for (const std::string& t : titles) ASSERT_TRUE(WriteDrawing(dir + t + ".qns", 4, 297, 210, 100, t.c_str()));
    AfxTestOnDialog(BCLB_IDD_ZUMSEARCH, [=](CDialog& dlg) {
        dlg.SetDlgItemText(BCLB_IDC_FOLDER, dir.c_str());
        AfxTestPressButton(dlg, BCLB_IDC_SEARCH);
        AfxTestPressButton(dlg, IDOK);
    });
    // the print dialog of the first drawing, confirmed as it stands
    AfxTestOnDialog(0, [](CDialog& dlg) { AfxTestPressButton(dlg, IDOK); });
    lscriptPush("bmsgDispMsgBox", IDOK);
    s_pFrame->SendMessage(WM_COMMAND, 33298, 0);
    EXPECT_GE(ltraceFind("bclbZumSearch_BatchPrint(0,1,1)"), 0);
    EXPECT_GE(ltraceFind("bmsgDispMsgBox(0x405A1,2 件を処理しました。処理できなかった図面は 0 件です。,"), 0)
        << TraceTail();
    for (const std::string& t : titles) {
        vqpdf::Info pdf = vqpdf::Read(vqpdf::WaitFor(t));
        ASSERT_TRUE(pdf.ok) << t << "\n" << TraceTail();
        EXPECT_EQ(pdf.pages, 1);
    }
    EXPECT_EQ(OpenDocumentCount(g_app), 0);
    EXPECT_EQ(BGB_sCSys.m_nBatchMode, 0);
}
