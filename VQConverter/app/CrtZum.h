// CCrtZum: the new-drawing dialog (template 13, "新規図面"). Its values
// make a new drawing, from a template (use-template flag and path) or as a
// plain new document (the application's pending new-drawing settings, which
// FillSettings writes).
//
// Paper: the paper combo lists the standard papers and the custom size
// "任意" (kind 8); only the custom size lets the width and height be typed,
// a standard paper writes its side lengths in the orientation chosen. The
// scale is the denominator of 1/n (1 to 1000000); a number typed into the
// scale combo joins its list when the list is dropped down, in place of
// the number typed before. The display range (size class 0 to 3, "4km" to
// "4000km") follows paper and scale (SizeClass) unless chosen by hand.
#pragma once
#include "afx/afxwin.h"
#include "NXBCOMMN/BDL_CPaperSizeComboBox.h"

class BIF_CSetZumenKey;
struct CVelkNewZumSettings;

class CCrtZum : public CDialog {
public:
    explicit CCrtZum(CWnd* pParent = nullptr);
    ~CCrtZum() override;
    enum { IDD = 13 };

    // The size class of a paper of w by h millimetres at scale 1/s: 3 when
    // w*s or h*s exceeds 200000000, 2 above 20000000, 1 above 2000000,
    // else 0 (64-bit products).
    static int SizeClass(unsigned w, unsigned h, unsigned s);
    // The dialog's values as pending new-drawing settings (set flag 1).
    void FillSettings(CVelkNewZumSettings& set) const;

    BDL_CComboBox m_cbUnit;              // 1008
    BDL_CPaperSizeComboBox m_cbPaper;    // 1003
    BDL_CComboBox m_cbScale;             // 1006
    BDL_CComboBox m_cbRange;             // 1024
    CString m_strCreator;                // 1001
    CString m_strMemo;                   // 1007
    UINT m_nWidth = 841;                 // 1016
    CString m_strName;                   // 1000
    UINT m_nHeight = 594;                // 1002
    int m_bGridSymbol = 1;               // 1010
    CString m_strNumber;                 // 1012
    UINT m_nScale = 50;                  // 1006
    int m_nPaperKind = 0;
    int m_nUnit = 0;
    int m_nSizeClass = 0;
    BOOL m_bSaveHistory = FALSE;
    CString m_strTypedScale;
    BOOL m_bTypedScaleAdded = FALSE;
    BOOL m_bClassChanged = FALSE;
    BOOL m_bSizeEdited = FALSE;
    BOOL m_bNoMissingParts = TRUE;
    BOOL m_bUseTemplate = FALSE;
    CString m_strTemplatePath;
    BIF_CSetZumenKey* m_pKeyDlg;
    BOOL m_bKeysEdited = FALSE;
    BYTE m_byMargin = 1;
    double m_dMargin[4] = {};            // left, right, top, bottom

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnSizeEdit();
    afx_msg void OnScaleEdit();
    afx_msg void OnScaleSelect();
    afx_msg void OnScaleDropDown();
    afx_msg void OnRangeSelect();
    afx_msg void OnVertical();
    afx_msg void OnHorizontal();
    afx_msg void OnPaperChange();
    afx_msg void OnTextFocus();
    afx_msg void OnTextKillFocus();
    afx_msg void OnStdTemplate();
    afx_msg void OnTemplate();
    afx_msg void OnKeys();
    afx_msg void OnMargins();
    DECLARE_MESSAGE_MAP()

private:
    // The size class from the edits and the given scale text.
    void UpdateSizeClass(const CString& strScale);
    // A standard paper's side lengths into the edits (horizontal: the long
    // side is the width).
    void WriteStdPaper(int nKind, BOOL bHorizontal);
    void SetIme(BOOL bOpen);
};
