// The paper combo controllers of the print settings dialog and the paper
// dialog.
//
// The paper combo (control 2071) lists the paper kinds the chosen printer
// prints: the standard kinds whose printer paper exists (A0 to A4, B1, B2,
// B3 to B5 in that order, each under its standard name, the kind as item
// data), the drawing's free size ("任意", 8) when the list has a standard
// paper, the user paper (9) when one is set, and "その他..." (127), which
// opens the paper dialog. The search controller of the dialog kinds that
// print several drawings or layouts adds a first entry (10) for each
// drawing's or each layout's own paper. The print settings dialog attaches
// its controller to the print controller, whose forwarders call it.
//
// The controller keeps the combo box's window handle: once the dialog's
// window is gone (the dialog object may live on in its job), the
// controller finds no list, fills and selects nothing and answers 255 (no
// paper) for the selection.
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "afx/afxcmn.h"
#include "NXBCOMMN/BDL_CDialog.h"
#include "NXBCOMMN/BGB_CPrintAccess.h"

class CVelkPDComboCtrl {
public:
    explicit CVelkPDComboCtrl(CWnd* pCombo);
    virtual ~CVelkPDComboCtrl() = default;
    CVelkPDComboCtrl(const CVelkPDComboCtrl&) = delete;
    CVelkPDComboCtrl& operator=(const CVelkPDComboCtrl&) = delete;

    // The list afresh; the free-size record (or NULL) of the drawing.
    virtual void Fill(tagPaperInfo* pFreePaper);   // 0
    // The first entry of a kind (entry 0 for a kind the list cannot hold
    // or does not hold).
    virtual void Select(signed char cKind);        // 1
    // The selected kind; 255 (as a byte) with no selection.
    virtual signed char GetSel();                  // 2
    virtual void StoreSel();                       // 3
    // Selects the kind StoreSel remembered and forgets it.
    virtual void RestoreSel();                     // 4
    virtual void ForgetSel();                      // 5
    virtual int IsSearch() { return 0; }           // 6

    HWND GetComboWnd() const { return ::IsWindow(m_hCombo) ? m_hCombo : nullptr; }
    BYTE GetSavedKind() const { return m_cSavedKind; }

protected:
    void FillList(tagPaperInfo* pFreePaper, LPCSTR pszFirst);
    void SelectKind(signed char cKind, BOOL bAutoToo);

    HWND m_hCombo;
    BYTE m_cSavedKind;
};

class CVelkPDComboSearchCtrl : public CVelkPDComboCtrl {
public:
    // bPerDrawing 1: each drawing's paper (dialog kind 1); 0: each
    // layout's (dialog kind 3).
    CVelkPDComboSearchCtrl(CWnd* pCombo, BYTE bPerDrawing) : CVelkPDComboCtrl(pCombo), m_bPerDrawing(bPerDrawing) {}
    void Fill(tagPaperInfo* pFreePaper) override;
    void Select(signed char cKind) override;
    int IsSearch() override { return 1; }

private:
    BYTE m_bPerDrawing;
};

// The paper dialog (template 34, "印刷－用紙"): every paper of the current
// printer with its size in millimetres; OK (or a double click on a row)
// makes the focused row's paper the user paper and answers IDOK.
class CVelkPaper : public BDL_CDialog {
public:
    explicit CVelkPaper(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    CListCtrl& GetList() { return m_list; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnDblclkList(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    CListCtrl m_list;
};
