// CVelkPrintHF: the header and footer dialog of printing (template 7,
// "印刷－ヘッダ・フッタの設定").
//
// It edits the header and footer settings of the system object that the
// view's print stamp reads: which items a header and a footer carry and in
// which order (drawing name, time, date, person in charge, file name, the
// free text, a ruled line), their alignment, their distance from the paper
// edge and the two free texts. The last four confirmed header orders and
// footer orders are the order history (entry 0 is printed); the combo
// boxes offer them, beside "（なし）" and the order being composed with the
// check boxes.
//
// Item order: eight words, word i holding the i-th header item's code in
// its high byte and the i-th footer item's in its low byte (codes 0x01
// drawing name, 0x02 time, 0x04 date, 0x08 person in charge, 0x10 file
// name, 0x20 free text, 0x40 ruled line); each side's items form a run
// from word 0, at most seven, and the ruled line, when present, is last.
//
// The free texts hold at most 55 bytes of code page 932 (the system
// object's fields are 56 bytes with the ending zero): the edits keep a
// longer text cut where a character ends, and OK stores them so. The
// print options' bits 28 to 31 say header printed, footer printed, header
// right-aligned, footer right-aligned.
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "NXBCOMMN/BDL_CDialog.h"

class CVelkPrintHF : public BDL_CDialog {
public:
    CVelkPrintHF(LPCSTR pszModule, CWnd* pParent);
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The order lists (a header code is a footer code shifted into the
    // high byte).
    void AddItem(WORD wCode);
    void RemoveItem(WORD wCode);
    BOOL BuildItemText(BOOL bHeader, CString& text) const;
    void SetChecksFromOrder(BOOL bHeader);
    const WORD* GetOrder() const { return m_order; }
    const WORD* GetKeptOrder() const { return m_kept; }
    int GetComposingIndex(BOOL bHeader) const { return bHeader ? m_nHeaderIndex : m_nFooterIndex; }

    enum { FREE_TEXT_BYTES = 55 };

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnItemCheck(UINT nID);
    afx_msg void OnHeaderSelChange();
    afx_msg void OnFooterSelChange();
    afx_msg void OnHeaderTextChange();
    afx_msg void OnFooterTextChange();
    DECLARE_MESSAGE_MAP()

    void EnableItemsForDrawing();
    void OnSelChange(BOOL bHeader);
    void OnTextChange(int nEdit);
    void MoveToHistory(BOOL bHeader);
    BDL_CComboBox& Combo(BOOL bHeader) { return bHeader ? m_cbHeader : m_cbFooter; }

    WORD m_order[8];
    WORD m_kept[8];
    int m_nHeaderIndex;
    int m_nFooterIndex;
    BDL_CComboBox m_cbHeader;
    BDL_CComboBox m_cbFooter;
    CButton m_checks[14];   // 1066 to 1079
    CButton m_radios[4];    // 1028 to 1031
    CEdit m_edits[4];       // 1063, 1064, 2103, 2104
    CWnd m_labels[6];       // 1049 to 1054
};
