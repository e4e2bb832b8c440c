// CVelkPrintDialog: the commands (printer change, paper choice, printer
// properties, size-mode switch, margins) and the small handlers of the
// dialog's controls.
#include "VelkPrintDialog.h"
#include "VelkBase.h"
#include "VelkPrintCtrl.h"
#include "VelkPrintAccess.h"
#include "VelkPDCombo.h"
#include "VelkPRate.h"
#include "VelkPrintHF.h"
#include "NXBCMDLB/BIF_CMargin.h"

// Handles the print dialog's commands and keeps its paper list, rate and margins in step with the
// printer in use. A change of printer or of its properties re-reads the papers, refills the paper
// combo, restores a selection and then applies the printer's properties. m_pRate is whichever of
// m_pRateCtrl and m_pCriterion is active, and it is told of paper choices made in the combo.
// Margins are edited in one of three places: the print-access object, the drawing or its active
// sheet group, or the system's standard tables.
static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {

CVelkPrintAccess* Access() { return static_cast<CVelkPrintAccess*>(BGB_sCSys.m_pPrintAccess); }

} // namespace

void CVelkPrintDialog::OnPrinterSelEndOk()
{
    // after the system dialog has switched to the printer chosen
    PostMessage(WM_COMMAND, MAKEWPARAM(1139, 0xFFFE), (LPARAM)::GetDlgItem(m_hWnd, 1139));
}

void CVelkPrintDialog::OnPrinterChanged()
{
    SelectColorFromDevMode();
    // Kind 4 takes only the colour from the device mode; the paper and rate steps below need both
    // objects.
    if (m_wKind == 4 || !m_pCtrl || !m_pZum) return;
    if (Has(2071) && Has(2081)) {
        // The automatic choice is read before the list is refilled, so that it can be selected
        // again. Another choice gives way to the drawing's current paper size.
        const BOOL bAuto = m_pCtrl->GetPaperComboSel() == CVelkPrintCtrl::PAPER_AUTO;
        ReadChosenPrinterPapers(TRUE);
        tagPaperInfo free;
        m_pCtrl->FillPaperCombo(CVelkPrintCtrl::GetFreePaper(m_pZum, &free) ? &free : nullptr);
        m_pCtrl->SelectPaperCombo(bAuto ? (signed char)CVelkPrintCtrl::PAPER_AUTO : m_pZum->GetCurPaperSize());
    }
    // The rate object is handed the combo's selection, so this must follow the refill and
    // reselection above.
    if (m_pRate) m_pRate->OnPaperChanged(m_pCtrl->GetPaperComboSel());
    if (Checked(2081)) ApplyPrinterProperties();
}

void CVelkPrintDialog::OnPaperDropDown()
{
    // OnPaperSelEndOk puts this selection back when the paper dialog is cancelled.
    if (m_pCtrl) m_pCtrl->StorePaperComboSel();
}

void CVelkPrintDialog::OnPaperSelEndOk()
{
    if (!Has(2073) || !m_pCtrl) return;
    // The cast brings the selection into 0 to 255 before the comparison, so a selection of -1
    // would compare as 255.
    if ((BYTE)m_pCtrl->GetPaperComboSel() == CVelkPrintCtrl::PAPER_NONE) {
        CVelkPaper dlg(nullptr);
        if (dlg.DoModal() == IDOK) {
            tagPaperInfo free;
            m_pCtrl->FillPaperCombo(CVelkPrintCtrl::GetFreePaper(m_pZum, &free) ? &free : nullptr);
            m_pCtrl->SelectPaperCombo(CVelkPrintCtrl::PAPER_USER);
            m_pCtrl->ForgetPaperComboSel();
        } else {
            m_pCtrl->RestorePaperComboSel();
        }
    }
    // This runs after a cancel too, when the combo is back at its stored selection.
    if (m_pRate) m_pRate->OnPaperChanged(m_pCtrl->GetPaperComboSel());
}

void CVelkPrintDialog::OnPropertyFirst()
{
    if (Checked(2081)) {
        ApplyPrinterProperties();
        return;
    }
    Enable(2071, TRUE);
    Enable(2070, TRUE);
    const BOOL bOdd = m_wKind == 1 || m_wKind == 3;
    // Outside a batch, kinds other than 2 and 3 get these two boxes enabled. For the rest their
    // state is left as it stands, not disabled.
    if (!(IsBatch() || m_wKind == 2 || m_wKind == 3)) {
        Enable(2075, TRUE);
        Enable(2076, TRUE);
    }
    // Kind 3 has both boxes cleared in any case, so the batch test matters for kind 1 alone: in a
    // batch it loses its checks, otherwise it keeps them.
    if ((IsBatch() && bOdd) || m_wKind == 3) {
        Check(2075, FALSE);
        Check(2076, FALSE);
    }
    for (int id : {1154, 2136, 2117}) Enable(id, TRUE);
}

void CVelkPrintDialog::OnPrinterProperties()
{
    // the system dialog's own button opens the printer's property sheet
    SendMessage(WM_COMMAND, 1025, 0);
    CVelkPrintCtrl::ResetFpu();
    if (m_wKind == 4 || !m_pCtrl) return;
    // The lock only tests that the printer's names are there; nothing is read through the pointer,
    // and it is released at once.
    const DEVNAMES* pNames = m_pd.hDevNames ? static_cast<const DEVNAMES*>(::GlobalLock(m_pd.hDevNames)) : nullptr;
    if (!pNames) {
        ApplyPrinterProperties();
        return;
    }
    ::GlobalUnlock(m_pd.hDevNames);
    ReadChosenPrinterPapers(FALSE);
    tagPaperInfo user;
    if (m_pCtrl->GetUserPaper(&user)) {
        // the user paper stays only where the printer has its code
        m_pCtrl->RewindPrinterPapers();
        // The printer's own record replaces the user paper, so its other fields come from the
        // printer and not from the old entry. The rewind is needed because NextPrinterPaper steps
        // on from where the last reading stopped.
        tagPaperInfo p;
        BOOL bFound = FALSE;
        while (m_pCtrl->NextPrinterPaper(&p))
            if (p.wPaperCode == user.wPaperCode) {
                bFound = TRUE;
                break;
            }
        m_pCtrl->SetUserPaper(bFound ? &p : nullptr);
    }
    // The selection is stored and restored around the refill, which rebuilds the list it belongs
    // to.
    m_pCtrl->StorePaperComboSel();
    tagPaperInfo free;
    m_pCtrl->FillPaperCombo(m_pZum && CVelkPrintCtrl::GetFreePaper(m_pZum, &free) ? &free : nullptr);
    m_pCtrl->RestorePaperComboSel();
    ApplyPrinterProperties();
}

void CVelkPrintDialog::OnSizeModeSwitch()
{
    if (!m_pRateCtrl || !m_pCriterion || !m_pRate) return;
    // The rate is carried from one input mode to the other. A rate of 0.0 counts as unusable: the
    // mode then stays as it is. If the new mode's Init returns 0.0, the fallback gets the rate
    // read before the switch.
    double v = m_pRate->GetRate();
    if (v == 0.0) {
        FallBackToRate(v);
        return;
    }
    m_pRate = m_pRate == m_pRateCtrl ? static_cast<CVelkPRate*>(m_pCriterion) : static_cast<CVelkPRate*>(m_pRateCtrl);
    if (m_pRate->Init(nullptr, v) == 0.0)
        FallBackToRate(v);
    else
        m_pRate->FocusInput();
}

void CVelkPrintDialog::OnNoArea()
{
    const BOOL bChecked = Checked(2078);
    if (m_pRate) m_pRate->Enable(!bChecked);
    Enable(1010, !bChecked);
    Enable(1018, !bChecked);
}

void CVelkPrintDialog::OnHeaderFooter()
{
    // The result of DoModal is not needed, since the dialog writes its settings to BGB_sCSys
    // itself on OK.
    CVelkPrintHF dlg("VQConverter.exe", nullptr);
    dlg.DoModal();
}

void CVelkPrintDialog::OnUseDrawingMargins()
{
    CVelkPrintAccess* pAccess = Access();
    if (!pAccess) return;
    pAccess->SetMarginMode(Checked(1023) ? 1 : 0);
    // The mode is read back from the object, so the control follows what it really holds.
    Enable(2145, pAccess->GetMarginMode() == 0);
}

void CVelkPrintDialog::OnGetAngle()
{
    // The state byte must be set first, because SendMessage runs the OK handling before it
    // returns.
    if (CVelkPrintAccess* pAccess = Access()) pAccess->SetStateByte(1);
    SendMessage(WM_COMMAND, IDOK, (LPARAM)::GetDlgItem(m_hWnd, IDOK));
}

void CVelkPrintDialog::OnDenominatorDropDown()
{
    CString text;
    GetDlgItemText(2154, text);
    FillDenominatorList(text);
}

// ---------------------------------------------------------------------------
// Margins.
BGB_CSheetGrp* CVelkPrintDialog::GetCurrentMargins(int* pFlag, signed char* pKind, double* m) const
{
    // The caller must have checked m_pZum and must pass room for four doubles, filled as top,
    // bottom, left, right. The active sheet group goes before the drawing. The flag becomes 0 for
    // margins of their own and 1 for the standard ones, and the group is returned in both cases,
    // null if there is none.
    BGB_CSheetGrp* pGrp = m_pZum->GetActiveSheetGrp();
    signed char kind;
    if (pGrp) {
        kind = pGrp->GetPaperSize();
        if (pGrp->GetMarginUsageFlag() != 1) {
            *pFlag = 0;
            pGrp->GetMargin(&m[0], &m[1], &m[2], &m[3]);
            *pKind = kind;
            return pGrp;
        }
    } else {
        kind = m_pZum->GetPaperSize();
        if (m_pZum->GetMarginFlag() != 1) {
            *pFlag = 0;
            m_pZum->GetPrintMargin(&m[0], &m[1], &m[2], &m[3]);
            *pKind = kind;
            return nullptr;
        }
    }
    // the standard margins of the paper kind (tables left, right, top, bottom)
    *pFlag = 1;
    *pKind = kind;
    // The kind is a signed char and may be negative or past the tables; such a kind gets margins
    // of 0.0.
    const bool bIn = kind >= 0 && kind < BGB_CSys::PAPER_KINDS;
    m[0] = bIn ? BGB_sCSys.m_dPaperMargin[2][kind] : 0.0;
    m[1] = bIn ? BGB_sCSys.m_dPaperMargin[3][kind] : 0.0;
    m[2] = bIn ? BGB_sCSys.m_dPaperMargin[0][kind] : 0.0;
    m[3] = bIn ? BGB_sCSys.m_dPaperMargin[1][kind] : 0.0;
    return pGrp;
}

void CVelkPrintDialog::EditPaperMargins()
{
    CVelkPrintAccess* pAccess = Access();
    if (!pAccess) return;
    // the control's tables are top, bottom, left, right; the print-access
    // object's left, right, top, bottom
    BIF_CMarginCtrl ctrl;
    // Each k is one paper kind. The dialog works on this copy, so a cancel leaves the print-access
    // object untouched.
    for (int k = 0; k < BIF_CMarginCtrl::KINDS; ++k)
        pAccess->GetPaperMargins(k, &ctrl.m_dMargin[BIF_CMarginCtrl::LEFT][k], &ctrl.m_dMargin[BIF_CMarginCtrl::RIGHT][k],
                                 &ctrl.m_dMargin[BIF_CMarginCtrl::TOP][k], &ctrl.m_dMargin[BIF_CMarginCtrl::BOTTOM][k]);
    BIF_CPrintMargin dlg(&ctrl, this, TRUE);
    if (dlg.DoModal() != IDOK) return;
    for (int k = 0; k < BIF_CMarginCtrl::KINDS; ++k)
        pAccess->SetPaperMargins(k, ctrl.m_dMargin[BIF_CMarginCtrl::LEFT][k], ctrl.m_dMargin[BIF_CMarginCtrl::RIGHT][k],
                                 ctrl.m_dMargin[BIF_CMarginCtrl::TOP][k], ctrl.m_dMargin[BIF_CMarginCtrl::BOTTOM][k]);
}

void CVelkPrintDialog::OnMargins()
{
    if (m_wKind == 1 || m_wKind == 3) {
        EditPaperMargins();
        return;
    }
    // Starting at 1 sends a dialog without a drawing to the standard margins below.
    int flag = 1;
    if (m_pZum) {
        signed char kind = 0;
        double m[4] = {0, 0, 0, 0};   // top, bottom, left, right
        BGB_CSheetGrp* pGrp = GetCurrentMargins(&flag, &kind, m);
        if (flag == 0) {
            BIF_CMarginSet dlg(pGrp ? pGrp->GetGrpName() : m_pZum->GetZumenName(), kind, FALSE, m[0], m[1], m[2], m[3],
                               this, TRUE);
            if (dlg.DoModal() == IDOK) {
                dlg.GetMargins(&m[0], &m[1], &m[2], &m[3]);
                // The margins go back to where GetCurrentMargins took them from: the group if
                // there is one, else the drawing.
                if (pGrp)
                    pGrp->SetMargin(m[0], m[1], m[2], m[3]);
                else
                    m_pZum->SetPrintMargin(m[0], m[1], m[2], m[3]);
            }
            return;
        }
    }
    // the standard margins of every paper kind
    static const int kTables[4] = {2, 3, 0, 1};   // top, bottom, left, right of the system's tables
    BIF_CMarginCtrl ctrl;
    // Table t of the control pairs with table kTables[t] of the system: t = 0, top, reads table 2,
    // and t = 2, left, reads table 0. The write-back after OK must use the same mapping, or the
    // sides would be exchanged.
    for (int t = 0; t < 4; ++t)
        for (int k = 0; k < BIF_CMarginCtrl::KINDS; ++k) ctrl.m_dMargin[t][k] = BGB_sCSys.m_dPaperMargin[kTables[t]][k];
    BIF_CPrintMargin dlg(&ctrl, nullptr, FALSE);
    if (dlg.DoModal() != IDOK) return;
    for (int t = 0; t < 4; ++t)
        for (int k = 0; k < BIF_CMarginCtrl::KINDS; ++k) BGB_sCSys.m_dPaperMargin[kTables[t]][k] = ctrl.m_dMargin[t][k];
}
