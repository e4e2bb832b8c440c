// The dialog bases that the library exports for the equipment's dialogs:
// ADL_CDialog, ADL_CPropertyPage, ADL_CComboBox and ADL_CSpreadSheet. They
// add to their base-library classes: every help request first converts
// the dialog's help id (ADL_ConvHelpID); a combo box that drops down gets
// its list height tuned; and a dialog can keep its screen position in a
// rectangle that its owner supplies (SetRectPtr): it is placed there when
// initialised and shown, and the rectangle takes the dialog's screen
// rectangle when it is hidden or destroyed. The no-move flag keeps the
// dialog where it is (the rectangle is still stored). These keep their
// names in the sanitary build.
#pragma once
#include <windows.h>
#include "bapi.h"
#include "Adl/adl_help.h"
#include "NXBCOMMN/BDL_CDialog.h"
#include "NXCCMDLB/CDL_CSpreadSheet.h"

class EQCOMMN_API ADL_CDialog : public BDL_CDialog {
    DECLARE_DYNAMIC(ADL_CDialog)
public:
    ADL_CDialog(UINT nIDTemplate, UINT nIDHelp, CWnd* pParentWnd = nullptr);
    ADL_CDialog(LPCSTR lpszTemplateName, UINT nIDTemplate, UINT nIDHelp, CWnd* pParentWnd = nullptr);
    ~ADL_CDialog() override;

    void SetRectPtr(CRect* pRect) { m_pRect = pRect; }
    void SetNoMove(BYTE byNoMove) { m_byNoMove = byNoMove; }
    BOOL DestroyWindow() override;
    BOOL OnInitDialog() override;

    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
    afx_msg void OnHelp();
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnDropdown(UINT nID);

    CRect* m_pRect;
    BYTE m_byNoMove;

protected:
    // Moves the window to the given rectangle's top left, keeping its size
    // (the rectangle takes the size too).
    void MoveToRect();
    DECLARE_MESSAGE_MAP()
};

class EQCOMMN_API ADL_CPropertyPage : public BDL_CPropertyPage {
    DECLARE_DYNAMIC(ADL_CPropertyPage)
public:
    explicit ADL_CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    explicit ADL_CPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption = 0);
    ~ADL_CPropertyPage() override;

    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
    afx_msg void OnHelp();
    afx_msg void OnDropdown(UINT nID);

protected:
    DECLARE_MESSAGE_MAP()
};

class EQCOMMN_API ADL_CComboBox : public BDL_CComboBox {
    DECLARE_DYNAMIC(ADL_CComboBox)
public:
    ADL_CComboBox();
    ~ADL_CComboBox() override;
    // The tuning with the combo box's parent window, when it has one.
    void TuneHeight();

protected:
    DECLARE_MESSAGE_MAP()
};

class EQCOMMN_API ADL_CSpreadSheet : public CDL_CSpreadSheet {
    DECLARE_DYNCREATE(ADL_CSpreadSheet)
public:
    ADL_CSpreadSheet();
    ~ADL_CSpreadSheet() override;
};

// The drop-down of a dialog's item: a combo box (the library's or any
// framework combo box) gets its height tuned; anything else nothing.
EQCOMMN_API void adlTuneDropdown(CWnd* pDialog, UINT nID);
