// The base libraries' dialog class: a framework dialog whose template lies
// in the resources of a named module ("VQConverter.exe" for the program's
// own dialogs). The template is taken from that module when it is loaded
// and holds it, otherwise from the framework's resource handle (a test
// program that links the program's code carries its resources itself).
#pragma once
#include "bapi.h"
#include "afx/afxwin.h"

class NXBCOMMN_API BDL_CDialog : public CDialog {
    DECLARE_DYNAMIC(BDL_CDialog)
public:
    BDL_CDialog(CWnd* pParentWnd, LPCSTR pszModule, int nFlags, UINT nIDTemplate);
    ~BDL_CDialog() override;
    INT_PTR DoModal() override;
    BOOL Create(CWnd* pParentWnd = nullptr);
    const CString& GetModuleName() const { return m_strModule; }

private:
    // The module that holds the template, or NULL for the framework's.
    HINSTANCE TemplateModule() const;
    CString m_strModule;
    int m_nFlags;
};

// The base libraries' combo box: a framework combo box that fits its
// drop-down list to its entries. TuneHeight makes the list tall enough
// for all entries, at most 12 (a longer list scrolls), and never shorter
// than one entry; the static form works on any combo box window.
class NXBCOMMN_API BDL_CComboBox : public CComboBox {
    DECLARE_DYNAMIC(BDL_CComboBox)
public:
    BDL_CComboBox();
    void TuneHeight() { TuneHeight(m_hWnd); }
    static void TuneHeight(HWND hCombo);
    enum { MAX_VISIBLE = 12 };
};
