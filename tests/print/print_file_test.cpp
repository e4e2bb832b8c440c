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
        EXPECT_EQ(s_pFrame->m_pFileCtrl->PrintFile(0, path.c_str()), 1) << path << "\n" << TraceTail();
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

TEST_F(PrintFile, ADrawingOpenBeforeIsPrintedAndStaysOpen)
{
    DefaultPrinter keep("VQPDF");
    std::string title = vqpdf::Title("open");
    std::string path = s_dir + title + ".qns";
    ASSERT_TRUE(WriteDrawing(path, 4, 210, 297, 100, title.c_str()));
    CVelkDoc* pDoc = Open(path);
    ASSERT_NE(pDoc, nullptr);
    BGB_CZum* z = pDoc->GetZum();
    DWORD before = z->GetPrintedCount();
    EXPECT_EQ(s_pFrame->SendMessage(WM_VQ_PRINTFILE, 0, (LPARAM)path.c_str()), 1);
    EXPECT_EQ(convtest::OpenDocumentCount(App()), 1) << "the document stays";
    EXPECT_EQ(z->GetPrintedCount(), before + 1) << "one copy counted";
    vqpdf::Info pdf = vqpdf::Read(vqpdf::WaitFor(title));
    ASSERT_TRUE(pdf.ok) << title;
    EXPECT_FALSE(pdf.Landscape()) << "an upright paper area prints upright";
    EXPECT_EQ(pdf.WidthMm(), 210);
    EXPECT_EQ(pdf.HeightMm(), 297);
}

namespace {
// Cancels the print-progress dialog as soon as it is made: the cancel
// waits in the queue until the print loop's abort procedure pumps it.
HHOOK g_cancelHook = nullptr;
LRESULT CALLBACK CancelProgress(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        const CBT_CREATEWNDA* c = reinterpret_cast<const CBT_CREATEWNDA*>(lParam);
        if (c->lpcs->lpszClass == MAKEINTATOM(32770) || (HIWORD((UINT_PTR)c->lpcs->lpszClass) &&
                                                         !lstrcmpA(c->lpcs->lpszClass, "#32770")))
            PostMessageA((HWND)wParam, WM_COMMAND, IDCANCEL, 0);
    }
    return CallNextHookEx(g_cancelHook, code, wParam, lParam);
}
} // namespace

TEST_F(PrintFile, APrintTheUserCancelsAnswers2)
{
    DefaultPrinter keep("VQPDF");
    std::string title = vqpdf::Title("cancel");
    std::string path = s_dir + title + ".qns";
    ASSERT_TRUE(WriteDrawing(path, 4, 210, 297, 100, title.c_str()));
    g_cancelHook = SetWindowsHookExA(WH_CBT, CancelProgress, nullptr, GetCurrentThreadId());
    int r = s_pFrame->m_pFileCtrl->PrintFile(0, path.c_str());
    UnhookWindowsHookEx(g_cancelHook);
    EXPECT_EQ(r, 2) << TraceTail();
    EXPECT_EQ(Access()->IsUserAbort(), 1);
    EXPECT_EQ(convtest::OpenDocumentCount(App()), 0);
    EXPECT_EQ(vqpdf::WaitFor(title, 3), "") << "the job was aborted";
}
