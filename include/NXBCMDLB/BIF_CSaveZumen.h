// The save-information dialog of the command library (template 31004,
// "図面情報"): the drawing name, the history entry the save writes (name,
// comment; its edition, date and time are shown) and, through its key
// button, the drawing-key dialog. The caller fills the fields before
// DoModal and reads them after IDOK; Cancel leaves them as they were.
#pragma once
#include <windows.h>
#include "bapi.h"
#include "NXBCOMMN/BDL_CDialog.h"
#include "NXBCMDLB/BIF_CSetZumenKey.h"

class NXBCMDLB_API BIF_CSaveZumen : public BDL_CDialog {
public:
    explicit BIF_CSaveZumen(CWnd* pParent);
    BOOL OnInitDialog() override;
    void OnOK() override;
    enum {
        IDD = 31004, IDC_NAME = 1001, IDC_HISTNAME = 1002, IDC_COMMENT = 1003, IDC_EDITION = 1004,
        IDC_DATE = 1005, IDC_TIME = 1006, IDC_KEYS = 1007
    };

    CString m_strZumenName;   // at most 100 bytes
    CString m_strHistName;    // at most 40 bytes
    CString m_strComment;     // at most 255 bytes
    CString m_strEdition;
    CString m_strDate;
    CString m_strTime;
    BIF_CSetZumenKey m_keyDlg;
    BOOL m_bKeysChanged = FALSE;

protected:
    afx_msg void OnKeys();
    DECLARE_MESSAGE_MAP()
};
