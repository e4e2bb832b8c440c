// Common dialogs: the file dialog over GetOpenFileName / GetSaveFileName.
//
// In tests the file dialog takes its answer from the modal driver
// (afx/afxtest.h) and is not shown.
#pragma once
#include "afx/afxwin.h"
#include <commdlg.h>

class AFX_API CFileDialog : public CDialog
{
    DECLARE_DYNAMIC(CFileDialog)
public:
    // lpszFilter: "name|pattern|name|pattern||" as the framework has it.
    explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr,
                         LPCSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         LPCSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr);
    ~CFileDialog() override;

    INT_PTR DoModal() override;

    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
    // Multiple selection: the chosen paths one by one.
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

    OPENFILENAMEA m_ofn;
    BOOL m_bOpenFileDialog;
    CString m_strFilter;
    CString m_strDefExt;
    CString m_strTitle;

protected:
    std::vector<char> m_fileBuffer;  // m_ofn.lpstrFile
    char m_szFileTitle[MAX_PATH];
    std::vector<std::string> m_paths;  // the chosen paths
};
