// The illegal-version dialog (template 32001 of NXBZLINK.dll): tells the
// user that a drawing was written by a newer version of the system and
// cannot be read. Kind 0 names a drawing that was to be opened, kind 2 a
// template that was to become a new drawing (any other kind reads as 0).
// Runs with BDL_CDialog::DoModal; its one button is OK.
#pragma once
#include <windows.h>
#include "bapi.h"
#include "NXBCOMMN/BDL_CDialog.h"

class NXBZLINK_API BFL_CIllegalVerMsgDlg : public BDL_CDialog {
public:
    BFL_CIllegalVerMsgDlg(LPCSTR pszPath, int nKind, int nFlags, CWnd* pParent);
    BOOL OnInitDialog() override;
    // The text the dialog shows.
    CString GetText() const;
    enum { IDD = 32001, IDC_TEXT = 1001 };

private:
    CString m_strPath;
    int m_nKind;
};
