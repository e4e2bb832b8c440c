// The margin dialogs of the command library (NXBCMDLB), with templates in
// the library's own resources.
//
// Margins are millimetres of paper from 0 to 100; every margin is given and
// kept in the order top, bottom, left, right.
//
//  - BIF_CMarginCtrl: four tables of 13 margins indexed by paper kind
//    (table 0 top, 1 bottom, 2 left, 3 right).
//  - BIF_CMarginSet (template 31001, "マージン設定"): one set of four
//    margins for a named drawing or sheet group and its paper kind. OK
//    checks each margin (message 0x4004A with "0" and "100" and the focus on
//    the margin otherwise) and keeps them (GetMargins).
//  - BIF_CPrintMargin (template 31002, "用紙別マージン設定"): the four
//    tables of a margin control for the paper kinds A0 to A4, B1 to B5 and
//    the free size, one kind at a time (combo 1020 chooses it; its margins
//    are checked before another is shown); OK checks the kind shown and
//    writes every kind into the control, Cancel leaves it as it was.
//
// The dialogs' last argument centres the dialog on its parent window (a
// dialog without a parent stands where its template puts it). The argument
// of BIF_CMarginSet after the paper kind is kept for callers; this library
// shows nothing different for it. Both run with BDL_CDialog::DoModal and
// answer IDOK when confirmed.
#pragma once
#include <windows.h>
#include "bapi.h"
#include "NXBCOMMN/BDL_CDialog.h"

class NXBCMDLB_API BIF_CMarginCtrl {
public:
    enum { TABLES = 4, KINDS = 13 };
    enum { TOP = 0, BOTTOM = 1, LEFT = 2, RIGHT = 3 };
    BIF_CMarginCtrl();
    double m_dMargin[TABLES][KINDS];
};

class NXBCMDLB_API BIF_CMarginSet : public BDL_CDialog {
public:
    BIF_CMarginSet(LPCSTR pszName, signed char cPaperKind, BOOL bKept, double dTop, double dBottom, double dLeft,
                   double dRight, CWnd* pParent, BOOL bCenter);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void GetMargins(double* pTop, double* pBottom, double* pLeft, double* pRight) const;
    enum { IDD = 31001 };

private:
    CString m_strName;
    signed char m_cPaperKind;
    BOOL m_bKept;
    BOOL m_bCenter;
    double m_dMargin[4];
};

class NXBCMDLB_API BIF_CPrintMargin : public BDL_CDialog {
public:
    BIF_CPrintMargin(BIF_CMarginCtrl* pCtrl, CWnd* pParent, BOOL bCenter);
    BOOL OnInitDialog() override;
    void OnOK() override;
    enum { IDD = 31002 };

protected:
    afx_msg void OnKindChange();
    DECLARE_MESSAGE_MAP()

private:
    void ShowKind(int nKind);
    BOOL TakeKind();
    BIF_CMarginCtrl* m_pCtrl;
    BIF_CMarginCtrl m_work;
    BOOL m_bCenter;
    int m_nKind;
};

// The paper kinds the margin dialogs list, with their names.
NXBCMDLB_API const char* bifMarginPaperName(int nKind);
