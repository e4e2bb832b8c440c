// The base libraries' dialog class: a framework dialog whose template lies
// in the resources of a named module ("VQConverter.exe" for the program's
// own dialogs). The template is taken from that module when it is loaded
// and holds it, otherwise from the framework's resource handle (a test
// program that links the program's code carries its resources itself).
#pragma once
#include "bapi.h"
#include "afx/afxwin.h"
#include "afx/afxsheet.h"

class NXBCOMMN_API BDL_CDialog : public CDialog {
    DECLARE_DYNAMIC(BDL_CDialog)
public:
    BDL_CDialog(CWnd* pParentWnd, LPCSTR pszModule, int nFlags, UINT nIDTemplate);
    // A template of the framework's resources with its help id (0: the
    // template id).
    BDL_CDialog(UINT nIDTemplate, UINT nIDHelp, CWnd* pParentWnd);
    BDL_CDialog(LPCSTR lpszTemplateName, UINT nIDTemplate, UINT nIDHelp, CWnd* pParentWnd);
    ~BDL_CDialog() override;
    INT_PTR DoModal() override;
    BOOL Create(CWnd* pParentWnd = nullptr);
    const CString& GetModuleName() const { return m_strModule; }

    // Left placement: 1 places a dialog that has no position of its own
    // beside the main window (LeftWindow).
    int m_nLeftPlace = 0;
    void LeftWindow();

    // Help: the topic of the dialog's help id (HID_BASE_RESOURCE + id)
    // through the application's WinHelp; the hit test answers that topic.
    // Derived dialogs that take help requests map them here (the class
    // itself maps none).
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
    afx_msg void OnHelp();

private:
    // The module that holds the template, or NULL for the framework's.
    HINSTANCE TemplateModule() const;
    CString m_strModule;
    int m_nFlags;
};

// The base libraries' property page: a framework page with the dialog's
// help handlers (mapped by derived pages, as for BDL_CDialog).
class NXBCOMMN_API BDL_CPropertyPage : public CPropertyPage {
    DECLARE_DYNAMIC(BDL_CPropertyPage)
public:
    explicit BDL_CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    explicit BDL_CPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption = 0);
    ~BDL_CPropertyPage() override;
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
    afx_msg void OnHelp();
};

// Help topics of dialog help ids.
enum { BDL_HID_BASE_RESOURCE = 0x20000 };
// Shows the topic of a help id (nothing for 0); TRUE when one was asked.
NXBCOMMN_API BOOL BDL_ShowHelp(UINT nIDHelp);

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

// The height tuning of a combo box of a dialog (or other parent window).
NXBCOMMN_API void BDL_TuneHeight(CWnd* pParent, CWnd* pCombo);
