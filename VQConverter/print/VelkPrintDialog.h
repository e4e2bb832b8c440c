// CVelkPrintDialog: the print settings dialog of a job (template 76, "印刷").
//
// The system's print dialog runs on the program's template, so that its
// printer controls (printer list 1139, copies 1154, printer information,
// the hidden properties button 1025) live in the program's layout; this
// dialog runs the others: paper (2071, with its combo controller), print
// size (the magnification and fraction controls, switched by 2150), "no
// print size" (2078), orientation (2075, 2076), paper rotation (2126),
// colour mode (2117), no paint (2148), placement (1010), header and
// footer (2077), margins (2145, and 1023 for the odd dialog kinds), the
// printer properties (2137, 2081) and the paper angle (1367, 2155).
//
// It works on a copy of the job's settings record (the print-access
// object's, CPrintInfo::m_lpUserData of the job) and writes the copy back
// on OK, marked confirmed (PF_CONFIRMED). Settings confirmed for the same
// drawing, scale and active sheet group come back when it opens again;
// others start from the drawing and the printer.
//
// Dialog kinds: 0 and 8 one drawing (only kind 0 takes the angle from the
// drawing); 1 each drawing of a continuous print and 3 each layout (the
// search combo controller, the per-paper margins of the print-access
// object, placement and size fixed); 2 like 0 with placement and size
// fixed; 4 always A4 with almost every output control locked. Kinds 5, 6,
// 7 and above 8 are taken as kind 0. The system object's batch state 2 (a
// file of a continuous print) fixes the same controls as kind 2.
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "NXBCOMMN/B_CPrintDialog.h"
#include "NXBCOMMN/BGB_CPrintAccess.h"

class BGB_CZum;
class BGB_CSheetGrp;
class CVelkPrintCtrl;
class CVelkPRate;
class CVelkPRate_Rate;
class CVelkPRate_Criterion;
class CVelkPDComboCtrl;

class CVelkPrintDialog : public B_CPrintDialog {
public:
    CVelkPrintDialog(UINT nIDTemplate, BOOL bPrintSetupOnly, DWORD dwFlags, WORD wDialogKind, WORD wZid,
                     CWnd* pParentWnd = nullptr);
    ~CVelkPrintDialog() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // What the size controls and the commands read.
    const tagPrintSetting& GetWork() const { return m_work; }
    BGB_CZum* GetZum() const { return m_pZum; }
    CVelkPrintCtrl* GetCtrl() const { return m_pCtrl; }
    WORD GetDialogKind() const { return m_wKind; }
    CVelkPRate* GetActiveRate() const { return m_pRate; }
    CVelkPRate_Rate* GetRateCtrl() const { return m_pRateCtrl; }
    CVelkPRate_Criterion* GetCriterionCtrl() const { return m_pCriterion; }

    // With "ﾌﾟﾛﾊﾟﾃｨ優先" checked: the paper, orientation, copies and colour
    // of the printer's DEVMODE, and those controls locked.
    void ApplyPrinterProperties();
    // From the fraction control back to the magnification control with v
    // (an information box says so).
    void FallBackToRate(double v);
    // The denominator list: the default list, the drawing's own
    // denominator and the text given when it is a number.
    void FillDenominatorList(LPCSTR pszText);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnPrinterSelEndOk();
    afx_msg void OnPrinterChanged();
    afx_msg void OnHeaderFooter();
    afx_msg void OnNoArea();
    afx_msg void OnPaperDropDown();
    afx_msg void OnPaperSelEndOk();
    afx_msg void OnPropertyFirst();
    afx_msg void OnPrinterProperties();
    afx_msg void OnMargins();
    afx_msg void OnSizeModeSwitch();
    afx_msg void OnUseDrawingMargins();
    afx_msg void OnGetAngle();
    afx_msg void OnDenominatorDropDown();
    DECLARE_MESSAGE_MAP()

    // The steps of initialisation and of the commands.
    CVelkPRate* ChooseRate() const;
    void InitDrawingTexts();
    void InitPaperCombo();
    void SetupMarginMode();
    void EditPaperMargins();
    // The active sheet group (or NULL), the flag (0 own margins, 1 the
    // standard margins of the paper kind) and the margins (top, bottom,
    // left, right) of the drawing.
    BGB_CSheetGrp* GetCurrentMargins(int* pFlag, signed char* pKind, double* pMargins) const;
    void SelectColorFromDevMode();
    // The papers of the printer the system dialog shows, matched to the
    // standard papers.
    void ReadChosenPrinterPapers(BOOL bClearUser);
    // A control's rectangle in the dialog's client coordinates.
    CRect ItemRect(int nID) const;
    BOOL IsBatch() const;
    BOOL Has(int nID) const { return ::GetDlgItem(m_hWnd, nID) != nullptr; }
    BOOL Checked(int nID) const { return ::IsDlgButtonChecked(m_hWnd, nID) == BST_CHECKED; }
    void Enable(int nID, BOOL bEnable) const;
    void Check(int nID, BOOL bCheck) const;

    tagPrintSetting m_work;
    CVelkPrintCtrl* m_pCtrl;
    BGB_CZum* m_pZum;
    WORD m_wKind;
    CVelkPRate* m_pRate;
    CVelkPRate_Rate* m_pRateCtrl;
    CVelkPRate_Criterion* m_pCriterion;
    CComboBox m_cbDenom;
    WORD m_wZid;
    // The paper combo controller this dialog made (attached to the print
    // controller while it lives).
    CVelkPDComboCtrl* m_pCombo;
};
