// The save-information dialog (BIF_CSaveZumen.h).
#include "NXBCMDLB/BIF_CSaveZumen.h"

// Shows a drawing's name, history name, comment, edition, date and time, and on OK reads back the
// first three only. A button opens the nested key dialog.
BEGIN_MESSAGE_MAP(BIF_CSaveZumen, BDL_CDialog)
    ON_BN_CLICKED(BIF_CSaveZumen::IDC_KEYS, &BIF_CSaveZumen::OnKeys)
END_MESSAGE_MAP()

BIF_CSaveZumen::BIF_CSaveZumen(CWnd* pParent) : BDL_CDialog(pParent, "NXBCMDLB.dll", 0, IDD), m_keyDlg(this) {}

BOOL BIF_CSaveZumen::OnInitDialog()
{
    CDialog::OnInitDialog();
    const struct {
        int id;
        const CString* text;
        int max;
    } fields[] = {{IDC_NAME, &m_strZumenName, 100}, {IDC_HISTNAME, &m_strHistName, 40},
                  {IDC_COMMENT, &m_strComment, 255}};
    for (const auto& f : fields) {
        ::SendDlgItemMessageA(m_hWnd, f.id, EM_LIMITTEXT, f.max, 0);
        SetDlgItemText(f.id, *f.text);
    }
    SetDlgItemText(IDC_EDITION, m_strEdition);
    SetDlgItemText(IDC_DATE, m_strDate);
    SetDlgItemText(IDC_TIME, m_strTime);
    return TRUE;
}

void BIF_CSaveZumen::OnOK()
{
    GetDlgItemText(IDC_NAME, m_strZumenName);
    GetDlgItemText(IDC_HISTNAME, m_strHistName);
    GetDlgItemText(IDC_COMMENT, m_strComment);
    BDL_CDialog::OnOK();
}

void BIF_CSaveZumen::OnKeys()
{
    // The flag is set as soon as the key dialog ends with OK, and cancelling this dialog
    // afterwards does not clear it.
    if (m_keyDlg.DoModal() == IDOK) m_bKeysChanged = TRUE;
}
