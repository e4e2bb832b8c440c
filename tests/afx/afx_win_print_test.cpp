// The framework's printing on the test environment's printers: the
// application's printer follows the system's default until a dialog chose
// one, a direct job prints a page into a PDF, and the print dialog runs a
// template of its own through its hook, answered by the modal driver.
#include <gtest/gtest.h>
#include "afx/afx.h"
#include "afx/afxext.h"
#include "afx/afxtest.h"
#include "BRENORST/ltrace.h"
#include "afx_win_print_res.h"
#include "vq_pdf.h"
#include <dlgs.h>
#include <memory>
#include <string>

namespace {

class CPrintApp : public CWinApp
{
public:
    CPrintApp() : CWinApp("印刷テスト") {}
};

class CPlainView : public CView
{
public:
    void OnDraw(CDC*) override {}
};

// The system's default printer, put back when the test ends.
struct DefaultPrinter {
    // Stays empty when the system has no default printer or its name does not fit the buffer; the
    // destructor then restores nothing.
    std::string saved;
    DefaultPrinter()
    {
        char buf[256];
        DWORD n = sizeof buf;
        if (GetDefaultPrinterA(buf, &n)) saved = buf;
    }
    ~DefaultPrinter()
    {
        if (!saved.empty()) SetDefaultPrinterA(saved.c_str());
    }
};

// Reads the device name out of a DEVNAMES block. The offset counts characters from the start of
// the block, hence the cast to char before adding. The name is copied, so it outlives the unlock;
// a handle that can't be locked gives an empty string.
std::string DeviceOf(HGLOBAL hDevNames)
{
    std::string s;
    if (const DEVNAMES* p = static_cast<const DEVNAMES*>(GlobalLock(hDevNames))) {
        s = reinterpret_cast<const char*>(p) + p->wDeviceOffset;
        GlobalUnlock(hDevNames);
    }
    return s;
}

// Chooses a printer in the system dialog's printer list.
void ChoosePrinter(CDialog& dlg, const char* name)
{
    HWND hCombo = GetDlgItem(dlg.m_hWnd, cmb4);
    ASSERT_NE(hCombo, nullptr);
    // The search starts at the top of the list and matches by prefix. A failed assertion leaves
    // only this helper, so the caller's action still goes on to its next step.
    ASSERT_NE(SendMessageA(hCombo, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)name), CB_ERR) << name;
    // A selection made by message sends no notification of its own. Without this one the dialog
    // would not learn that its printer changed.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(cmb4, CBN_SELCHANGE), (LPARAM)hCombo);
}

class CMinePrintDialog : public CPrintDialog
{
public:
    CMinePrintDialog() : CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)
    {
        // The flag makes the system read the instance and template name set below, so all three
        // must be in place before DoModal.
        m_pd.Flags |= PD_ENABLEPRINTTEMPLATE;
        m_pd.hInstance = GetModuleHandleA(nullptr);
        m_pd.lpPrintTemplateName = MAKEINTRESOURCEA(IDD_PRINTTEST);
    }
    BOOL OnInitDialog() override
    {
        m_bInit = TRUE;
        return CPrintDialog::OnInitDialog();
    }
    afx_msg void OnMine() { m_nMine++; }
    BOOL m_bInit = FALSE;
    int m_nMine = 0;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMinePrintDialog, CPrintDialog)
    ON_BN_CLICKED(IDC_MINE, &CMinePrintDialog::OnMine)
END_MESSAGE_MAP()

class AfxPrint : public ::testing::Test
{
protected:
    std::unique_ptr<CPrintApp> app;
    void SetUp() override
    {
        lscriptClear();
        ltraceClear();
        // In unattended mode a dialog without a prepared answer throws instead of waiting for a
        // person; the last test relies on it.
        lscriptSetUnattended(TRUE);
        AfxTestClear();
        app = std::make_unique<CPrintApp>();
        // The application object has to exist before this call, which initialises the framework
        // around it.
        ASSERT_TRUE(AfxWinInit(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL));
    }
    void TearDown() override
    {
        // An action still pending means that an expected dialog never opened.
        EXPECT_EQ(AfxTestPendingCount(), 0);
        app.reset();
    }
};

} // namespace

TEST_F(AfxPrint, TheApplicationsPrinterFollowsTheDefaultUntilADialogChoseOne)
{
    // Declared first, so the user's default printer comes back even when an assertion leaves the
    // test early.
    DefaultPrinter keep;
    ASSERT_TRUE(SetDefaultPrinterA("VQPDF"));
    PRINTDLGA pd = {};
    ASSERT_TRUE(app->GetPrinterDeviceDefaults(&pd));
    EXPECT_EQ(DeviceOf(pd.hDevNames), "VQPDF");
    // The handle is the application's own and not a copy, so the test must not free it.
    EXPECT_EQ(pd.hDevNames, app->m_hDevNames);

    ASSERT_TRUE(SetDefaultPrinterA("VQPAPER"));
    ASSERT_TRUE(app->GetPrinterDeviceDefaults(&pd));
    EXPECT_EQ(DeviceOf(pd.hDevNames), "VQPAPER") << "a new default printer is taken";

    // a dialog chooses VQPDF: that stays the application's printer
    CPrintDialog dlg(FALSE);
    // The action is registered before the dialog opens, since DoPrintDialog returns only after the
    // dialog has been answered.
    AfxTestOnDialog(0, [](CDialog& d) {
        ChoosePrinter(d, "VQPDF");
        AfxTestPressButton(d, IDOK);
    });
    ASSERT_EQ(app->DoPrintDialog(&dlg), IDOK);
    EXPECT_EQ(dlg.GetDeviceName(), "VQPDF");
    EXPECT_NE(dlg.GetPrinterDC(), nullptr);
    // The device context made for the dialog's result is left to the caller to delete.
    DeleteDC(dlg.m_pd.hDC);
    ASSERT_TRUE(app->GetPrinterDeviceDefaults(&pd));
    EXPECT_EQ(DeviceOf(pd.hDevNames), "VQPDF");
    ASSERT_TRUE(SetDefaultPrinterA("VQPAPER"));
    ASSERT_TRUE(app->GetPrinterDeviceDefaults(&pd));
    EXPECT_EQ(DeviceOf(pd.hDevNames), "VQPDF") << "the chosen printer is kept";
}

TEST_F(AfxPrint, ADirectJobPrintsAPageIntoAPdf)
{
    DefaultPrinter keep;
    ASSERT_TRUE(SetDefaultPrinterA("VQPDF"));
    CPlainView view;
    CPrintInfo info;
    // A direct job takes the default printer without showing a dialog, so no answer is prepared
    // here.
    info.m_bDirect = TRUE;
    ASSERT_TRUE(view.DoPreparePrinting(&info));
    HDC hDC = info.m_pPD->GetPrinterDC();
    ASSERT_NE(hDC, nullptr);
    EXPECT_EQ(info.GetFromPage(), 1u);
    // The view sets no last page, and 0xFFFF stands for that unknown length. The check of
    // OnPrepareDC further down depends on it.
    EXPECT_EQ(info.GetToPage(), 0xFFFFu);

    CDC dc;
    dc.Attach(hDC);
    // The title names the job and is later the key by which the finished PDF is found.
    std::string title = vqpdf::Title("afxdirect");
    DOCINFOA di = {sizeof di, title.c_str()};
    ASSERT_GT(dc.StartDoc(&di), 0);
    ASSERT_GT(dc.StartPage(), 0);
    dc.Rectangle(100, 100, 1000, 1000);
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0);
    // Takes the handle back out of the wrapper, whose destructor would otherwise delete a device
    // context that belongs to the print info.
    dc.Detach();

    // a job of unknown length ends after its first page
    info.m_nCurPage = 2;
    view.OnPrepareDC(&dc, &info);
    EXPECT_FALSE(info.m_bContinuePrinting);

    vqpdf::Info pdf = vqpdf::Read(vqpdf::WaitFor(title));
    ASSERT_TRUE(pdf.ok) << title;
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_EQ(pdf.WidthMm(), 210);
    EXPECT_EQ(pdf.HeightMm(), 297);
}

TEST_F(AfxPrint, ThePrintDialogRunsItsTemplateThroughItsHook)
{
    DefaultPrinter keep;
    ASSERT_TRUE(SetDefaultPrinterA("VQPDF"));
    PRINTDLGA pd = {};
    ASSERT_TRUE(app->GetPrinterDeviceDefaults(&pd));
    {
        CMinePrintDialog dlg;
        // The dialog starts from the application's handles and may replace them while it runs, so
        // the current ones are handed back through SelectPrinter afterwards.
        dlg.m_pd.hDevMode = pd.hDevMode;
        dlg.m_pd.hDevNames = pd.hDevNames;
        AfxTestOnDialog(IDD_PRINTTEST, [](CDialog& d) {
            AfxTestPressButton(d, IDC_MINE);
            ChoosePrinter(d, "VQPAPER");
            AfxTestPressButton(d, IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(dlg.m_bInit);
        EXPECT_EQ(dlg.m_nMine, 1) << "the template's own control reaches the message map";
        EXPECT_EQ(dlg.GetDeviceName(), "VQPAPER");
        EXPECT_EQ(dlg.GetPortName(), "CUPS:VQPAPER");
        ASSERT_NE(dlg.GetPrinterDC(), nullptr);
        DeleteDC(dlg.m_pd.hDC);
        dlg.m_pd.hDC = nullptr;
        // FALSE keeps the application from freeing its old handles: they are the ones the dialog
        // was given and has already dealt with.
        app->SelectPrinter(dlg.m_pd.hDevNames, dlg.m_pd.hDevMode, FALSE);
    }
    {
        // cancelled, and left open by its action (not answered)
        CMinePrintDialog dlg;
        lscriptPush("CDialog::DoModal", IDCANCEL);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(dlg.m_pd.hDC, nullptr);
        CMinePrintDialog open;
        // The action returns without pressing a button, so the dialog would stay open; DoModal
        // throws instead.
        AfxTestOnDialog(IDD_PRINTTEST, [](CDialog&) {});
        EXPECT_ANY_THROW(open.DoModal());
        // After the throw no application has taken these handles over, so the test frees whatever
        // the dialog had allocated.
        if (open.m_pd.hDevMode) GlobalFree(open.m_pd.hDevMode);
        if (open.m_pd.hDevNames) GlobalFree(open.m_pd.hDevNames);
    }
    // nobody answers: the dialog fails at once
    CPrintDialog none(FALSE);
    EXPECT_ANY_THROW(none.DoModal());
}
