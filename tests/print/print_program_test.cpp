// Printing from the shell with the program in a process of its own: the
// print command prints the drawing on the default queue on its own paper
// and ends the program; the print-to command prints on the queue it names;
// a drawing that cannot be opened prints nothing, says so, and leaves the
// program running.
#include "print_fixture.h"
#include "../startup/vq_proc.h"

using namespace printtest;

namespace {

std::string Tail(const std::vector<std::string>& lines, size_t n = 40)
{
    std::string t;
    for (size_t i = lines.size() > n ? lines.size() - n : 0; i < lines.size(); ++i) t += lines[i] + "\n";
    return t;
}

class ShellPrint : public ::testing::Test {
protected:
    static void SetUpTestSuite() { bgbSysSetUpFolders(vqtest::TempDir("shellprint_data").c_str()); }
    void SetUp() override { lscriptSetUnattended(TRUE); }
};

} // namespace

TEST_F(ShellPrint, ThePrintCommandPrintsOnTheDefaultQueueAndEnds)
{
    DefaultPrinter keep("VQPDF");
    vqtest::Proc p("shellp");
    std::string title = vqpdf::Title("shellp");
    std::string path = p.dir + title + ".qns";
    ASSERT_TRUE(WriteDrawing(path, 3, 420, 297, 100, title.c_str()));
    ASSERT_TRUE(p.StartProgram("/p \"" + path + "\""));
    EXPECT_NE(p.Wait(90000), -2) << "the program ends by itself";
    vqpdf::Info pdf = vqpdf::Read(vqpdf::WaitFor(title));
    ASSERT_TRUE(pdf.ok) << title << "\n" << Tail(p.Trace());
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_EQ(std::min(pdf.WidthMm(), pdf.HeightMm()), 297) << "A3";
    EXPECT_EQ(std::max(pdf.WidthMm(), pdf.HeightMm()), 420);
    EXPECT_TRUE(pdf.Landscape()) << "the drawing's paper lies wide";
    auto trace = p.Trace();
    EXPECT_GE(vqtest::FindLine(trace, "CVelkPrintAccess::BeginPrintJob(2,0)"), 0);
    EXPECT_GE(vqtest::FindLine(trace, "CVelkPrintAccess::EndPrintJob"), 0);
}

TEST_F(ShellPrint, ThePrintToCommandPrintsOnTheNamedQueue)
{
    DefaultPrinter keep("VQPDF");
    vqtest::Proc p("shellpt");
    std::string title = vqpdf::Title("shellpt");
    std::string path = p.dir + title + ".qns";
    // JIS B4: only the second queue lists it exactly
    ASSERT_TRUE(WriteDrawing(path, 6, 364, 257, 50, title.c_str()));
    ASSERT_TRUE(p.StartProgram("/pt \"" + path + "\" VQPAPER winspool CUPS:VQPAPER"));
    EXPECT_NE(p.Wait(90000), -2) << "the program ends by itself";
    vqpdf::Info pdf = vqpdf::Read(vqpdf::WaitFor(title));
    ASSERT_TRUE(pdf.ok) << title << "\n" << Tail(p.Trace());
    EXPECT_NEAR(std::min(pdf.width, pdf.height), 728.5, 1.0) << "the second queue's B4";
    EXPECT_NEAR(std::max(pdf.width, pdf.height), 1031.8, 1.0);
    EXPECT_TRUE(pdf.Landscape());
    auto trace = p.Trace();
    EXPECT_GE(vqtest::FindLine(trace, "CVelkPrintAccess::SelectPrinter(VQPAPER)"), 0);
}

TEST_F(ShellPrint, ADrawingThatCannotBeOpenedPrintsNothing)
{
    vqtest::Proc p("shellpm", "AfxMessageBox 1\nbmsgDispMsgBox 1\n");
    std::string path = p.dir + "missing.qns";
    ASSERT_TRUE(p.StartProgram("/p \"" + path + "\""));
    ASSERT_NE(p.WaitMainWindow(), nullptr) << "the program goes on";
    EXPECT_FALSE(IsWindowVisible(p.MainWindow())) << "with its main window hidden";
    auto trace = p.Trace();
    EXPECT_EQ(vqtest::FindLine(trace, "CVelkPrintAccess::"), -1) << "nothing is printed";
    bool told = vqtest::FindLine(trace, "AfxMessageBox(") >= 0 || vqtest::FindLine(trace, "bmsgDispMsgBox(") >= 0;
    EXPECT_TRUE(told) << "the open says why";
    EXPECT_EQ(p.Close(), 0);
}
