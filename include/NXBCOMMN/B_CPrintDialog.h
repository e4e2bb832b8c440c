// The base libraries' print dialog: the framework's print dialog over the
// system's, run on a dialog template of the program's own. The template is
// looked up by id in the program's resources (the framework's resource
// handle); without it (id 0, or no such template) the system's own dialog
// is run.
#pragma once
#include "bapi.h"
#include "afx/afxdlgs.h"

class NXBCOMMN_API B_CPrintDialog : public CPrintDialog {
public:
    B_CPrintDialog(UINT nIDTemplate, BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd = nullptr);
    ~B_CPrintDialog() override;
    // The template the dialog runs on (0: the system's).
    UINT GetPrintTemplateId() const { return m_nIDPrintTemplate; }

private:
    UINT m_nIDPrintTemplate;
};
