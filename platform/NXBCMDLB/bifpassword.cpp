// The password dialog of the command library (BIF_CPasswordDlg.h).
#include "NXBCMDLB/BIF_CPasswordDlg.h"

// Asks for a password, with a different prompt on a retry. OK copies the text to m_strPassword
// unchecked, even when empty.
BIF_CPasswordDlg::BIF_CPasswordDlg(BOOL bRetry, CWnd* pParent)
    : BDL_CDialog(pParent, "NXBCMDLB.dll", 0, IDD), m_bRetry(bRetry)
{
}

BOOL BIF_CPasswordDlg::OnInitDialog()
{
    BDL_CDialog::OnInitDialog();
    SetDlgItemText(IDC_PROMPT, m_bRetry ? "パスワードが違います。もう一度入力してください。"
                                        : "パスワードを入力してください。");
    ::SetFocus(::GetDlgItem(m_hWnd, IDC_PASSWORD));
    // FALSE keeps the focus set above; TRUE would move it to the first control.
    return FALSE;
}

void BIF_CPasswordDlg::OnOK()
{
    GetDlgItemText(IDC_PASSWORD, m_strPassword);
    BDL_CDialog::OnOK();
}
