// The drawing-key dialog (BIF_CSetZumenKey.h).
#include "NXBCMDLB/BIF_CSetZumenKey.h"
#include "cp932.h"

// Edits a drawing's keys, copying m_strKey into consecutive edits and back on OK. Callers number
// the keys from 1 while the array and the control IDs count from 0, hence the k + 1 in OnOK, which
// stores through SetKey so that its length limit applies.
BIF_CSetZumenKey::BIF_CSetZumenKey(CWnd* pParent) : BDL_CDialog(pParent, "NXBCMDLB.dll", 0, IDD) {}

BOOL BIF_CSetZumenKey::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int k = 0; k < KEYS; ++k) {
        ::SendDlgItemMessageA(m_hWnd, IDC_KEY1 + k, EM_LIMITTEXT, MAX_KEY, 0);
        SetDlgItemText(IDC_KEY1 + k, m_strKey[k]);
    }
    return TRUE;
}

void BIF_CSetZumenKey::OnOK()
{
    for (int k = 0; k < KEYS; ++k) {
        CString s;
        GetDlgItemText(IDC_KEY1 + k, s);
        SetKey(k + 1, s);
    }
    BDL_CDialog::OnOK();
}

LPCSTR BIF_CSetZumenKey::GetKey(int k) const
{
    return k >= 1 && k <= KEYS ? (LPCSTR)m_strKey[k - 1] : "";
}

void BIF_CSetZumenKey::SetKey(int k, LPCSTR pszKey)
{
    // A key number out of range is ignored, just as GetKey answers it with an empty string.
    if (k < 1 || k > KEYS) return;
    // at most 30 bytes, never a lead byte cut off from its trail byte
    const char* p = pszKey ? pszKey : "";
    m_strKey[k - 1] = CString(p).Left((int)Cp932FitLen(p, MAX_KEY));
}
