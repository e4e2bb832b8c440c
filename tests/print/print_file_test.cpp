// The file control's print of one file (the base libraries' continuous
// print): a direct job prints the drawing on its own paper into a PDF of
// the default queue, a job with the print dialog prints what the dialog
// chose, and a job that does not begin answers 2; documents open before
// stay open, the one opened for the print closes.
#include "print_fixture.h"

using namespace convtest;
using namespace printtest;

namespace {

CVelkApp g_app;
using PrintFile = PrintProgram;

} // namespace

TEST_F(PrintFile, ADirectJobPrintsTheDrawingOnItsOwnPaper)
{
    DefaultPrinter keep("VQPDF");
    struct Case {
        signed char kind;
        double w, h;
        int pdfW, pdfH;  // mm
    } cases[] = {
        {3, 420, 297, 297, 420},   // A3 drawn wide: A3 paper (the page lies sideways)
        {4, 297, 210, 210, 297},
    };
    for (const Case& c : cases) {
        std::string title = vqpdf::Title("direct");
        std::string path = s_dir + title + ".qns";
        ASSERT_TRUE(WriteDrawing(path, c.kind, c.w, c.h, 100, title.c_str()));
        EXPECT_EQ(s_pFrame->FileCtrlPrintFile(0, path.c_str()), 1) << path << "\n" << TraceTail();
        EXPECT_EQ(OpenDocumentCount(g_app), 0) << "the document opened for the print closes";
        vqpdf::Info pdf = vqpdf::Read(vqpdf::WaitFor(title));
        ASSERT_TRUE(pdf.ok) << title;
        EXPECT_EQ(pdf.pages, 1);
        int w = pdf.WidthMm(), h = pdf.HeightMm();
        EXPECT_EQ(std::min(w, h), std::min(c.pdfW, c.pdfH)) << title;
        EXPECT_EQ(std::max(w, h), std::max(c.pdfW, c.pdfH)) << title;
        EXPECT_TRUE(pdf.Landscape()) << "a wide paper area prints sideways";
    }
}
