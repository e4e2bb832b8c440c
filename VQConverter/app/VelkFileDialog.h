// CVelkFileDialog: the program's drawing open and save dialog (over the
// base libraries' drawing file dialog).
//
// The read-only box follows the file type: it can be used for the native
// filter and the first three filters, and is unchecked and disabled for
// any other. Opening, OK takes the box's state into OFN_READONLY. Saving,
// OK adds the default extension to a name whose extension is none of the
// filters' (when the name stays within MAX_PATH) and asks before an
// existing file is overwritten ("... は既に存在します。\n上書きしますか？",
// No keeps the dialog open).
#pragma once
#include "NXBZLINK/BFL_CZumFileDialog.h"

class CVelkFileDialog : public BFL_CZumFileDialog {
public:
    CVelkFileDialog(int nKind, BOOL bOpen, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags, CWnd* pParent = nullptr);
    BOOL OnFileNameOK() override;
    void OnLBSelChangedNotify(UINT nIDBox, UINT iCurSel, UINT nCode) override;
    void OnInitDone() override;
    void OnTypeChange() override;
    // Whether the read-only box can be used with a filter (0-based).
    BOOL ReadOnlyAllowed(int nFilter) const;
    // A name typed for saving with the default extension added when its
    // extension is none of the filters'.
    CString WithDefaultExtension(const CString& strPath) const;

    BOOL m_bOpen;
    int m_nFilterIndex = 0;

private:
    void ApplyReadOnlyRule();
};
