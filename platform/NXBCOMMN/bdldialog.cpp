// The base libraries' dialog class.
#include "NXBCOMMN/BDL_CDialog.h"

IMPLEMENT_DYNAMIC(BDL_CDialog, CDialog)

BDL_CDialog::BDL_CDialog(CWnd* pParentWnd, LPCSTR pszModule, int nFlags, UINT nIDTemplate)
    : CDialog(nIDTemplate, pParentWnd), m_strModule(pszModule ? pszModule : ""), m_nFlags(nFlags)
{
}

BDL_CDialog::~BDL_CDialog() = default;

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

void BDL_CComboBox::TuneHeight(HWND hCombo)
{
    if (!hCombo || !::IsWindow(hCombo)) return;
    int count = (int)::SendMessageA(hCombo, CB_GETCOUNT, 0, 0);
    if (count == CB_ERR) return;
    int visible = count < 1 ? 1 : (count > MAX_VISIBLE ? MAX_VISIBLE : count);
    int item = (int)::SendMessageA(hCombo, CB_GETITEMHEIGHT, 0, 0);
    int field = (int)::SendMessageA(hCombo, CB_GETITEMHEIGHT, (WPARAM)-1, 0);
    if (item <= 0 || field <= 0) return;
    RECT rc;
    ::GetWindowRect(hCombo, &rc);
    // the selection field, its frame and the list with its border
    int height = field + 2 * ::GetSystemMetrics(SM_CYEDGE) + item * visible + 2;
    ::SetWindowPos(hCombo, nullptr, 0, 0, rc.right - rc.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
