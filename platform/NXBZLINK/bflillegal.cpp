// The illegal-version dialog (BFL_CIllegalVerMsgDlg.h).
#include "NXBZLINK/BFL_CIllegalVerMsgDlg.h"

// Tells the user that a drawing or template was made by a newer system: the constructor keeps path
// and kind, and OnInitDialog puts the text from GetText, worded for templates when the kind is 2,
// into the dialog.
BFL_CIllegalVerMsgDlg::BFL_CIllegalVerMsgDlg(LPCSTR pszPath, int nKind, int, CWnd* pParent)
    : BDL_CDialog(pParent, "NXBZLINK.dll", 0, IDD), m_strPath(pszPath ? pszPath : ""), m_nKind(nKind)
{
}

CString BFL_CIllegalVerMsgDlg::GetText() const
{
    CString s;
    if (m_nKind == 2)
        s.Format("テンプレート %s は新しいバージョンのシステムで作成されているため、使用できません。", (LPCSTR)m_strPath);
    else
        s.Format("図面 %s は新しいバージョンのシステムで作成されているため、開けません。", (LPCSTR)m_strPath);
    return s;
}

BOOL BFL_CIllegalVerMsgDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_TEXT, GetText());
    return TRUE;
}
