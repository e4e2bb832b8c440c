// The print-access base and the print dialog of the base libraries.
#include "NXBCOMMN/BGB_CPrintAccess.h"
#include "NXBCOMMN/B_CPrintDialog.h"

BGB_CPrintAccess::BGB_CPrintAccess() = default;
BGB_CPrintAccess::~BGB_CPrintAccess() = default;

B_CPrintDialog::B_CPrintDialog(UINT nIDTemplate, BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : CPrintDialog(bPrintSetupOnly, dwFlags, pParentWnd), m_nIDPrintTemplate(0)
{
    // Without a template the standard dialog is used, and m_nIDPrintTemplate stays 0 to show it.
    if (!nIDTemplate)
        return;
    HINSTANCE hInst = AfxGetResourceHandle();
    // Looked up beforehand because the common dialog fails to open when its flags ask for a
    // template that cannot be found.
    if (!::FindResourceA(hInst, MAKEINTRESOURCEA(nIDTemplate), reinterpret_cast<LPCSTR>(RT_DIALOG)))
        return;
    m_nIDPrintTemplate = nIDTemplate;
    m_pd.hInstance = hInst;
    // The setup and print dialogs each have their own flag and name field, so the pair has to
    // match the kind of dialog being opened.
    if (bPrintSetupOnly) {
        m_pd.Flags |= PD_ENABLESETUPTEMPLATE;
        m_pd.lpSetupTemplateName = MAKEINTRESOURCEA(nIDTemplate);
    } else {
        m_pd.Flags |= PD_ENABLEPRINTTEMPLATE;
        m_pd.lpPrintTemplateName = MAKEINTRESOURCEA(nIDTemplate);
    }
}

B_CPrintDialog::~B_CPrintDialog() = default;
