// The base libraries' dialog class.
#include "NXBCOMMN/BDL_CDialog.h"
#include "NXBCOMMN/BDL_CToolBar.h"

// Adds three things to the MFC dialog classes: templates taken from a named module, help by
// resource number, and drop-down lists sized to their content. A dialog with a module name looks
// for its template there and makes that module the framework's resource source while DoModal or
// Create runs. Help requests of dialogs and property pages meet in BDL_ShowHelp.
IMPLEMENT_DYNAMIC(BDL_CDialog, CDialog)

BDL_CDialog::BDL_CDialog(CWnd* pParentWnd, LPCSTR pszModule, int nFlags, UINT nIDTemplate)
    : CDialog(nIDTemplate, pParentWnd), m_strModule(pszModule ? pszModule : ""), m_nFlags(nFlags)
{
}

BDL_CDialog::BDL_CDialog(UINT nIDTemplate, UINT nIDHelp, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd), m_nFlags(0)
{
    // With 0 the help number set by the CDialog constructor stays in force.
    if (nIDHelp)
        m_nIDHelp = nIDHelp;
}

// A template name wins over the number, which then still serves as the help number if nIDHelp is
// 0.
BDL_CDialog::BDL_CDialog(LPCSTR lpszTemplateName, UINT nIDTemplate, UINT nIDHelp, CWnd* pParentWnd)
    : CDialog(lpszTemplateName ? lpszTemplateName : MAKEINTRESOURCEA(nIDTemplate), pParentWnd), m_nFlags(0)
{
    m_nIDHelp = nIDHelp ? nIDHelp : nIDTemplate;
}

BDL_CDialog::~BDL_CDialog() = default;

// Opens the help topic numbered BDL_HID_BASE_RESOURCE plus the resource number. FALSE for number 0
// or without an application object makes OnCommandHelp report the request as unhandled.
BOOL BDL_ShowHelp(UINT nIDHelp)
{
    CWinApp* app = AfxGetApp();
    if (!nIDHelp || !app)
        return FALSE;
    app->WinHelp(BDL_HID_BASE_RESOURCE + nIDHelp, HELP_CONTEXT);
    return TRUE;
}

LRESULT BDL_CDialog::OnCommandHelp(WPARAM, LPARAM) { return BDL_ShowHelp(m_nIDHelp); }
LRESULT BDL_CDialog::OnHelpHitTest(WPARAM, LPARAM) { return m_nIDHelp ? BDL_HID_BASE_RESOURCE + m_nIDHelp : 0; }
void BDL_CDialog::OnHelp() { BDL_ShowHelp(m_nIDHelp); }

void BDL_CDialog::LeftWindow() { BDL_LeftWindow(AfxGetMainWnd(), this); }

IMPLEMENT_DYNAMIC(BDL_CPropertyPage, CPropertyPage)

BDL_CPropertyPage::BDL_CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CPropertyPage(nIDTemplate, nIDCaption) {}
BDL_CPropertyPage::BDL_CPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption)
    : CPropertyPage(lpszTemplateName, nIDCaption)
{
}
BDL_CPropertyPage::~BDL_CPropertyPage() = default;

LRESULT BDL_CPropertyPage::OnCommandHelp(WPARAM, LPARAM) { return BDL_ShowHelp(m_nIDHelp); }
LRESULT BDL_CPropertyPage::OnHelpHitTest(WPARAM, LPARAM) { return m_nIDHelp ? BDL_HID_BASE_RESOURCE + m_nIDHelp : 0; }
void BDL_CPropertyPage::OnHelp() { BDL_ShowHelp(m_nIDHelp); }

void BDL_TuneHeight(CWnd*, CWnd* pCombo)
{
    if (pCombo && pCombo->m_hWnd)
        BDL_CComboBox::TuneHeight(pCombo->m_hWnd);
}

// Finds the loaded module that holds the dialog template. GetModuleHandleA adds no reference, so
// nothing has to be freed. Null, for an empty name, a module not loaded or one without the
// template, leaves the current resource handle in use.
HINSTANCE BDL_CDialog::TemplateModule() const
{
    if (m_strModule.IsEmpty()) return nullptr;
    HINSTANCE h = ::GetModuleHandleA(m_strModule);
    if (h && ::FindResourceA(h, m_lpszTemplateName, reinterpret_cast<LPCSTR>(RT_DIALOG))) return h;
    return nullptr;
}

namespace {
// The framework's resource handle set to a module for a while.
struct ResourceScope {
    HINSTANCE old = nullptr;
    // old may itself be null, so this flag tells the destructor whether there is a handle to put
    // back.
    bool set = false;
    explicit ResourceScope(HINSTANCE h)
    {
        if (!h) return;
        old = AfxGetResourceHandle();
        AfxSetResourceHandle(h);
        set = true;
    }
    ~ResourceScope()
    {
        if (set) AfxSetResourceHandle(old);
    }
};
} // namespace

INT_PTR BDL_CDialog::DoModal()
{
    // Lasts until the dialog closes, so resources the framework loads meanwhile come from the
    // module too.
    ResourceScope scope(TemplateModule());
    return CDialog::DoModal();
}

BOOL BDL_CDialog::Create(CWnd* pParentWnd)
{
    ResourceScope scope(TemplateModule());
    return CDialog::Create(m_lpszTemplateName, pParentWnd ? pParentWnd : m_pParentWnd);
}

IMPLEMENT_DYNAMIC(BDL_CComboBox, CComboBox)

BDL_CComboBox::BDL_CComboBox() = default;

// Sizes the list to its entries, from one row up to MAX_VISIBLE. The window height of a combo box
// covers field and list together: an empty list with rows of 16, a field of 18 and an edge of 2
// gets 18 + 4 + 16 + 2 = 40 pixels.
void BDL_CComboBox::TuneHeight(HWND hCombo)
{
    if (!hCombo || !::IsWindow(hCombo)) return;
    int count = (int)::SendMessageA(hCombo, CB_GETCOUNT, 0, 0);
    if (count == CB_ERR) return;
    int visible = count < 1 ? 1 : (count > MAX_VISIBLE ? MAX_VISIBLE : count);
    int item = (int)::SendMessageA(hCombo, CB_GETITEMHEIGHT, 0, 0);
    // Index -1 asks for the selection field instead of a list row.
    int field = (int)::SendMessageA(hCombo, CB_GETITEMHEIGHT, (WPARAM)-1, 0);
    if (item <= 0 || field <= 0) return;
    RECT rc;
    ::GetWindowRect(hCombo, &rc);
    // the selection field, its frame and the list with its border
    int height = field + 2 * ::GetSystemMetrics(SM_CYEDGE) + item * visible + 2;
    ::SetWindowPos(hCombo, nullptr, 0, 0, rc.right - rc.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
