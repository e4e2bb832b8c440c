// The drawing-key dialog of the command library (template 31003,
// "図面キー設定"): the four search keys of a drawing, each at most 30
// characters. The keys are set before the dialog runs (SetKey) and read
// after it (GetKey, 1 to 4); OK takes the four edits, Cancel keeps the keys
// as they were. Runs with BDL_CDialog::DoModal (IDOK when confirmed).
#pragma once
#include <windows.h>
#include "bapi.h"
#include "NXBCOMMN/BDL_CDialog.h"

class NXBCMDLB_API BIF_CSetZumenKey : public BDL_CDialog {
public:
    explicit BIF_CSetZumenKey(CWnd* pParent);
    BOOL OnInitDialog() override;
    void OnOK() override;
    // k from 1 to 4; other k: "" and no change.
    LPCSTR GetKey(int k) const;
    void SetKey(int k, LPCSTR pszKey);
    enum { IDD = 31003, KEYS = 4, MAX_KEY = 30, IDC_KEY1 = 1001 };

private:
    CString m_strKey[KEYS];
};
