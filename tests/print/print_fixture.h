// The program's objects in this process for the printing tests: the
// application with its main frame and drawing template, the print
// controller with its print-access object, and Quon drawings of a paper
// and scale of the test's choosing.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "../convert/convert_env.h"
#include "../drawing/drawing_fixture.h"
#include "VelkPrintCtrl.h"
#include "VelkPrintAccess.h"
#include "VelkPDCombo.h"
#include "NXBZLINK/bzl.h"
#include "afx/afxtest.h"
#include "vq_pdf.h"

namespace printtest {

// The system's default printer, put back when the scope ends.
struct DefaultPrinter {
    std::string saved;
    explicit DefaultPrinter(const char* name = nullptr)
    {
        char buf[256];
        DWORD n = sizeof buf;
        if (GetDefaultPrinterA(buf, &n)) saved = buf;
        if (name) SetDefaultPrinterA(name);
    }
    ~DefaultPrinter()
    {
        if (!saved.empty()) SetDefaultPrinterA(saved.c_str());
    }
};

// A Quon drawing on a paper kind: the paper area holds the paper's size
// (mm, wide side across) at the scale 1:denom, and a few figures lie on it.
inline bool WriteDrawing(const std::string& path, signed char paperKind, double paperW, double paperH, long denom,
                         const char* name = "印刷図面", DWORD figures = 20)
{
    BGB_CZum* z = bgbZumNew();
    BGB_CSheet* s = binitSheetCreate(z, 1, "平面図");
    z->SetZumenScale(1, denom);
    z->SetPaperSize(paperKind);
    z->SetPaperArea(tagRAREA{0, 0, paperW * denom, paperH * denom});
    z->SetZumenName(name);
    for (DWORD i = 0; i < figures; ++i) {
        double x = (i * 37 % 100) / 100.0 * paperW * denom, y = (i * 53 % 100) / 100.0 * paperH * denom;
        drawtest::Add(s, B_FIGKIND_LINE, {x, y, x + 10.0 * denom, y + 5.0 * denom});
    }
    drawtest::Add(s, B_FIGKIND_POLYGON, {0, 0, paperW * denom, 0, paperW * denom, paperH * denom, 0, paperH * denom});
    bool ok = bzlZumWrite(path.c_str(), z) == 1;
    bgbZumDelete(z);
    return ok;
}

// The print controller of the process (made once, as start-up makes it).
inline CVelkPrintCtrl* Ctrl()
{
    if (!BGB_sCSys.m_pPrintCtrl) BGB_sCSys.m_pPrintCtrl = new CVelkPrintCtrl;
    return static_cast<CVelkPrintCtrl*>(BGB_sCSys.m_pPrintCtrl);
}
inline CVelkPrintAccess* Access()
{
    Ctrl();
    return static_cast<CVelkPrintAccess*>(BGB_sCSys.m_pPrintAccess);
}

// Tests on the program's objects: the main frame and the drawing template
// made once per suite (the test program defines the application object),
// the print controller with its print-access object.
class PrintProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = convtest::MakeFolder();
        s_pFrame = convtest::SetUpProgram(*static_cast<CVelkApp*>(AfxGetApp()), s_dir);
        ASSERT_NE(s_pFrame, nullptr);
        Ctrl();
    }
    static void TearDownTestSuite()
    {
        delete static_cast<CVelkPrintCtrl*>(BGB_sCSys.m_pPrintCtrl);
        BGB_sCSys.m_pPrintCtrl = nullptr;
        AfxGetApp()->m_pMainWnd = nullptr;
        if (s_pFrame) s_pFrame->DestroyWindow();
        s_pFrame = nullptr;
    }
    void SetUp() override
    {
        convtest::ResetForTest();
        AfxTestClear();
        Access()->SetDrawingId(0);
    }
    void TearDown() override
    {
        if (Access()->GetPrintInfo()) Access()->EndPrintJob();
        convtest::CloseAllDocuments(*AfxGetApp());
        EXPECT_EQ(convtest::UnansweredQuestion(), "");
        EXPECT_EQ(AfxTestPendingCount(), 0);
    }
    static CVelkApp& App() { return *static_cast<CVelkApp*>(AfxGetApp()); }
    // Opens a drawing as the user would; its document.
    static CVelkDoc* Open(const std::string& path)
    {
        return DYNAMIC_DOWNCAST(CVelkDoc, App().OpenDocumentFile(path.c_str()));
    }
    static inline std::string s_dir;
    static inline CVelkMainFrame* s_pFrame = nullptr;
};

// The trace's last entries, for a failure's message.
inline std::string TraceTail(int n = 40)
{
    auto e = ltraceEntries();
    std::string t;
    for (int i = (int)e.size() > n ? (int)e.size() - n : 0; i < (int)e.size(); ++i) t += e[i] + "\n";
    return t;
}

} // namespace printtest
