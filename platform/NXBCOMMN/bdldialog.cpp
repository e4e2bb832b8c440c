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
