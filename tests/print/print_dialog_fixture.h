// The print settings dialog in tests: a drawing opened as the user would,
// a job begun with the dialog whose action the test gives (the dialog runs
// for real on its template and the system print dialog's printer
// controls), and the controls read and worked as a person would.
#pragma once
#include "print_fixture.h"
#include "VelkPrintDialog.h"
#include "VelkPRate.h"
#include "VelkPrintHF.h"
#include "NXBCMDLB/BIF_CMargin.h"
#include <functional>
#include <string>
#include <vector>

namespace printtest {

inline HWND Item(CWnd& d, int id) { return ::GetDlgItem(d.m_hWnd, id); }
inline std::string Text(CWnd& d, int id)
{
    char buf[512] = "";
    ::GetDlgItemTextA(d.m_hWnd, id, buf, sizeof buf);
    return buf;
}
inline void SetText(CWnd& d, int id, const char* text) { ::SetDlgItemTextA(d.m_hWnd, id, text); }
inline bool Enabled(CWnd& d, int id) { return ::IsWindowEnabled(Item(d, id)) != FALSE; }
inline bool Visible(CWnd& d, int id) { return (::GetWindowLongA(Item(d, id), GWL_STYLE) & WS_VISIBLE) != 0; }
inline bool Checked(CWnd& d, int id) { return ::IsDlgButtonChecked(d.m_hWnd, id) == BST_CHECKED; }
// The entries of a combo box (or a list box) and its selected entry.
inline std::vector<std::string> Entries(CWnd& d, int id)
{
    std::vector<std::string> v;
    HWND h = Item(d, id);
    int n = (int)::SendMessageA(h, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        char buf[256] = "";
        ::SendMessageA(h, CB_GETLBTEXT, i, (LPARAM)buf);
        v.push_back(buf);
    }
    return v;
}
inline std::string Selected(CWnd& d, int id)
{
    HWND h = Item(d, id);
    int i = (int)::SendMessageA(h, CB_GETCURSEL, 0, 0);
    if (i < 0) return "";
    char buf[256] = "";
    ::SendMessageA(h, CB_GETLBTEXT, i, (LPARAM)buf);
    return buf;
}
// Clicks a check box or a radio button (its state changes first, as a
// click does) or a push button.
inline void Click(CWnd& d, int id)
{
    HWND h = Item(d, id);
    LONG style = ::GetWindowLongA(h, GWL_STYLE) & 0x0F;
    if (style == BS_AUTOCHECKBOX || style == BS_CHECKBOX)
        ::CheckDlgButton(d.m_hWnd, id, Checked(d, id) ? BST_UNCHECKED : BST_CHECKED);
    else if (style == BS_AUTORADIOBUTTON || style == BS_RADIOBUTTON)
        ::CheckRadioButton(d.m_hWnd, id, id, id);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)h);
}
// Chooses the entry of a combo box whose text is given, as a person does:
// the list drops down, the selection changes and ends.
inline bool Choose(CWnd& d, int id, const std::string& text)
{
    HWND h = Item(d, id);
    int i = (int)::SendMessageA(h, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text.c_str());
    if (i < 0) return false;
    d.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_DROPDOWN), (LPARAM)h);
    ::SendMessageA(h, CB_SETCURSEL, i, 0);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)h);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), (LPARAM)h);
    return true;
}
// The commands the dialog posted to itself, handled now.
inline void HandlePosted(CWnd& d)
{
    MSG msg;
    while (::PeekMessageA(&msg, d.m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) ::DispatchMessageA(&msg);
}
// The message of the message service shown last ("" when none).
inline std::string LastMessageBox()
{
    auto e = ltraceEntries("bmsgDispMsgBox(");
    return e.empty() ? "" : e.back();
}

// Tests with the print settings dialog of a job.
class PrintDialogTest : public PrintProgram {
protected:
    void SetUp() override
    {
        PrintProgram::SetUp();
        m_keep = std::make_unique<DefaultPrinter>("VQPDF");
        CVelkPrintAccess* a = Access();
        a->GetSettings() = tagPrintSetting{};
        a->GetSettings().wColorMode = 8;
        a->SetMarginMode(1);
        BGB_sCSys.m_dwPrintSettings = 0;
        Ctrl()->SetUserPaper(nullptr);
    }
    void TearDown() override
    {
        PrintProgram::TearDown();
        m_keep.reset();
    }
    // A drawing of a paper kind opened into a document, printed by the
    // print-access object.
    BGB_CZum* OpenDrawing(signed char kind, double w, double h, long denom = 100, const char* name = "印刷図面")
    {
        std::string path = s_dir + vqpdf::Title("job") + ".qns";
        EXPECT_TRUE(WriteDrawing(path, kind, w, h, denom, name));
        CVelkDoc* pDoc = Open(path);
        if (!pDoc) return nullptr;
        Access()->SetDrawingId(pDoc->GetZumId());
        return pDoc->GetZum();
    }
    // Begins a job with the dialog of a kind: the action runs in the open
    // dialog and ends it. The job's print information, or NULL.
    static CPrintInfo* RunDialog(UINT nKind, std::function<void(CVelkPrintDialog&)> action)
    {
        AfxTestOnDialog(76, [action](CDialog& d) { action(static_cast<CVelkPrintDialog&>(d)); });
        return Access()->BeginPrintJob(0, nKind);
    }
    std::unique_ptr<DefaultPrinter> m_keep;
};

} // namespace printtest
