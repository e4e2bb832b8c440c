// The password dialog of the command library (template 31010, "パスワード"):
// one password edit (1001); its first argument tells that the password
// given before was wrong, which the dialog says above the edit. OK keeps
// the text of the edit (GetPassword); the dialog runs with
// BDL_CDialog::DoModal and answers IDOK when confirmed.
#pragma once
#include <windows.h>
#include "bapi.h"
#include "NXBCOMMN/BDL_CDialog.h"

class NXBCMDLB_API BIF_CPasswordDlg : public BDL_CDialog {
public:
    BIF_CPasswordDlg(BOOL bRetry, CWnd* pParent);
    BOOL OnInitDialog() override;
    void OnOK() override;
    const CString& GetPassword() const { return m_strPassword; }
    BOOL IsRetry() const { return m_bRetry; }
    enum { IDD = 31010, IDC_PROMPT = 1000, IDC_PASSWORD = 1001 };

private:
    BOOL m_bRetry;
    CString m_strPassword;
};
