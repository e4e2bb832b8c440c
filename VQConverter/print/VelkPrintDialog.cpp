// CVelkPrintDialog: construction, initialisation, OK and the helpers the
// commands share (the commands are in VelkPrintDialogCmd.cpp).
#include "VelkPrintDialog.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "VelkBase.h"
#include "VelkPrintCtrl.h"
#include "VelkPrintAccess.h"
#include "VelkPDCombo.h"
#include "VelkPRate.h"
#include "BRENORST/lgeo.h"

// Runs the print settings dialog from construction to OK on m_work, a copy of the job's settings
// record. OnInitDialog finds the drawing and the print controller, attaches a paper combo
// controller, copies the record, and sets the controls from confirmed settings or else from the
// drawing and the printer. The order matters: PF_CONFIRMED is settled before the steps that test
// it, and locks set late override earlier states. OnOK gathers the controls into m_work, marks it
// confirmed and copies it back through the print-access object.
static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {

const char* const kColorItems[4] = {"カラー", "グレイ階調１", "グレイ階調２", "白黒"};
// Parallel to kColorItems: the combo index picks the mode, so item 3 (白黒) stores 8. Both arrays
// must keep the same order, and the combo must keep its insertion order.
const WORD kColorModes[4] = {1, 2, 4, 8};
const char* const kRotateItems[4] = {"回転なし", "90°回転", "180°回転", "270°回転"};
// Compared with bit 0 masked when a confirmed setting is shown, so a stored 16 or 17 both select
// 90°; OnOK stores the value as listed here.
const WORD kRotateCodes[4] = {0, 17, 33, 65};
const char* const kPlaceItems[4] = {"マージン範囲の左下", "用紙範囲の左下", "マージン範囲の中央", "用紙の中央"};
// Attached to the placement entries as item data. OnOK reads the data, not the index, into
// nMouseBase.
const int kPlaceData[4] = {1, 2, 4, 8};
// FillDenominatorList keeps these as the first ten entries of the list and treats whatever follows
// them as replaceable.
const char* const kDenominators[10] = {"1", "10", "20", "30", "50", "100", "200", "250", "500", "1000"};
const char kStars[] = "***************";

// The name of a paper kind in the drawing's paper text.
const char* KindName(int k)
{
    // Indexed by paper kind, which is why B1 and B2 come after the two empty names of kinds 9 and
    // 10.
    static const char* const names[13] = {"A0", "A1", "A2", "A3", "A4", "B3", "B4", "B5", "任意", "", "", "B1", "B2"};
    return k >= 0 && k < 13 ? names[k] : "";
}

// The cast is unchecked: the slot must hold a CVelkPrintAccess or be null, and callers test for
// null.
CVelkPrintAccess* Access() { return static_cast<CVelkPrintAccess*>(BGB_sCSys.m_pPrintAccess); }

} // namespace

// The printer list 1139 has two routes: CBN_SELENDOK reaches OnPrinterSelEndOk, while notification
// code 0xFFFE reaches OnPrinterChanged.
BEGIN_MESSAGE_MAP(CVelkPrintDialog, B_CPrintDialog)
    ON_CBN_SELENDOK(1139, &CVelkPrintDialog::OnPrinterSelEndOk)
    ON_CONTROL(0xFFFE, 1139, &CVelkPrintDialog::OnPrinterChanged)
    ON_BN_CLICKED(2077, &CVelkPrintDialog::OnHeaderFooter)
    ON_BN_CLICKED(2078, &CVelkPrintDialog::OnNoArea)
    ON_CBN_DROPDOWN(2071, &CVelkPrintDialog::OnPaperDropDown)
    ON_CBN_SELENDOK(2071, &CVelkPrintDialog::OnPaperSelEndOk)
    ON_BN_CLICKED(2081, &CVelkPrintDialog::OnPropertyFirst)
    ON_BN_CLICKED(2137, &CVelkPrintDialog::OnPrinterProperties)
    ON_BN_CLICKED(2145, &CVelkPrintDialog::OnMargins)
    ON_BN_CLICKED(2150, &CVelkPrintDialog::OnSizeModeSwitch)
    ON_BN_CLICKED(1023, &CVelkPrintDialog::OnUseDrawingMargins)
    ON_BN_CLICKED(2155, &CVelkPrintDialog::OnGetAngle)
    ON_CBN_DROPDOWN(2154, &CVelkPrintDialog::OnDenominatorDropDown)
END_MESSAGE_MAP()

CVelkPrintDialog::CVelkPrintDialog(UINT nIDTemplate, BOOL bPrintSetupOnly, DWORD dwFlags, WORD wDialogKind, WORD wZid,
                                   CWnd* pParentWnd)
    : B_CPrintDialog(nIDTemplate, bPrintSetupOnly, dwFlags, pParentWnd), m_pCtrl(nullptr), m_pZum(nullptr),
      m_wKind(wDialogKind), m_pRate(nullptr), m_pRateCtrl(nullptr), m_pCriterion(nullptr), m_wZid(wZid),
      m_pCombo(nullptr)
{
    // kinds that set up no size control of their own are run as kind 0
    if (m_wKind > 8 || (m_wKind >= 5 && m_wKind <= 7)) m_wKind = 0;
    // With this flag the system dialog loads lpPrintTemplateName from hInstance instead of its own
    // template, so the three fields belong together.
    m_pd.Flags |= PD_ENABLEPRINTTEMPLATE;
    m_pd.lpPrintTemplateName = MAKEINTRESOURCEA(nIDTemplate);
    m_pd.hInstance = AfxGetResourceHandle();
    m_work = tagPrintSetting{};
    m_work.uidSheetGrp = B_UID();
    // Both size controls live as long as the dialog; m_pRate merely points at one of them. A
    // failed allocation leaves null, hence the tests of m_pRate before use.
    m_pRateCtrl = new (std::nothrow) CVelkPRate_Rate(this);
    m_pCriterion = new (std::nothrow) CVelkPRate_Criterion(this);
}

CVelkPrintDialog::~CVelkPrintDialog()
{
    delete m_pRateCtrl;
    delete m_pCriterion;
    // Detached before the delete, so that the print controller is not left with a dangling
    // pointer, and only when the attached combo controller is this dialog's own.
    if (m_pCtrl && m_pCtrl->GetPaperCombo() == m_pCombo) m_pCtrl->AttachPaperCombo(nullptr);
    delete m_pCombo;
}

void CVelkPrintDialog::DoDataExchange(CDataExchange* pDX)
{
    B_CPrintDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 2154, m_cbDenom);
}

void CVelkPrintDialog::Enable(int nID, BOOL bEnable) const
{
    // A control absent from the template is skipped, which lets the same code serve templates that
    // lack some items.
    if (HWND h = ::GetDlgItem(m_hWnd, nID)) ::EnableWindow(h, bEnable);
}

void CVelkPrintDialog::Check(int nID, BOOL bCheck) const
{
    if (Has(nID)) ::CheckDlgButton(m_hWnd, nID, bCheck ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CVelkPrintDialog::IsBatch() const { return BGB_sCSys.m_dwOpenMode == 2; }

CVelkPRate* CVelkPrintDialog::ChooseRate() const
{
    // Confirmed settings decide by their own flag. Otherwise bit 23 of the program-wide print
    // settings decides, which OnOK updates, so a fresh job opens with the size control last
    // accepted.
    BOOL bFraction = (m_work.dwFlags & PF_CONFIRMED) ? (m_work.dwFlags & PF_SIZE_NOT_RATE) != 0
                                                     : (BGB_sCSys.m_dwPrintSettings & (1u << 23)) != 0;
    return bFraction ? static_cast<CVelkPRate*>(m_pCriterion) : static_cast<CVelkPRate*>(m_pRateCtrl);
}

// ---------------------------------------------------------------------------
// Initialisation.
BOOL CVelkPrintDialog::OnInitDialog()
{
    B_CPrintDialog::OnInitDialog();
    // the drawing, the print controller, the job
    m_pZum = bgbZidToPtr(m_wZid ? m_wZid : BGB_sCSys.m_wCurZid);
    if (!m_pZum) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // The id serves one lookup; from here the drawing is reached through m_pZum, and a repeated
    // initialisation would take the current drawing.
    m_wZid = 0;
    m_pCtrl = static_cast<CVelkPrintCtrl*>(BGB_sCSys.m_pPrintCtrl);
    if (!m_pCtrl) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // Prepares for a repeated initialisation: the earlier combo controller is detached, then
    // deleted. On the first run m_pCombo is null and the delete does nothing.
    if (m_pCtrl->GetPaperCombo() == m_pCombo) m_pCtrl->AttachPaperCombo(nullptr);
    delete m_pCombo;
    CWnd* pPaper = GetDlgItem(2071);
    if (m_wKind == 1 || m_wKind == 3)
        m_pCombo = new (std::nothrow) CVelkPDComboSearchCtrl(pPaper, m_wKind == 1 ? 1 : 0);
    else
        m_pCombo = new (std::nothrow) CVelkPDComboCtrl(pPaper);
    m_pCtrl->AttachPaperCombo(m_pCombo);
    CVelkPrintAccess* pAccess = Access();
    CPrintInfo* pInfo = pAccess ? pAccess->GetPrintInfo() : nullptr;
    if (!pInfo || !pInfo->m_lpUserData) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // The job's record itself stays untouched until OnOK, so cancelling drops whatever was changed
    // in the copy.
    m_work = *static_cast<const tagPrintSetting*>(pInfo->m_lpUserData);

    // settings confirmed for another drawing, scale or sheet group start afresh
    const BGB_Fraction sc = m_pZum->GetZumenScale();
    const BGB_CSheetGrp* pGrp = m_pZum->GetActiveSheetGrp();
    const B_UID grp = pGrp ? pGrp->GetUid() : B_UID();
    // A mismatch clears just the flag in the copy. For example, settings confirmed at 1/50 and
    // reopened at 1/100 differ in nScaleDenom (50 against 100), so the steps below take their
    // unconfirmed branches.
    if (m_work.wZumId != m_pZum->GetId() || m_work.nScaleNumer != (int)sc.numer || m_work.nScaleDenom != (int)sc.denom ||
        !(m_work.uidSheetGrp == grp))
        m_work.dwFlags &= ~PF_CONFIRMED;
    const BOOL bConfirmed = (m_work.dwFlags & PF_CONFIRMED) != 0;
    const BOOL bOdd = m_wKind == 1 || m_wKind == 3;

    if (bOdd) {
        m_pRate = ChooseRate();
        // An Init result of 0.0 means the control has no usable size; FallBackToRate then switches
        // to the magnification, and does nothing if that control is already active.
        if (m_pRate && m_pRate->Init(nullptr, 0.0) == 0.0) FallBackToRate(0.0);
        Enable(2078, FALSE);
        if (m_pRate) m_pRate->Enable(FALSE);
        SetDlgItemText(2064, m_wKind == 3 ? m_pZum->GetZumenName() : kStars);
        SetDlgItemText(2066, kStars);
        SetDlgItemText(2068, kStars);
        if (Has(2064) && Has(2066)) {
            // Stretches the paper text leftwards to the name's left edge while its right edge
            // stays: with the name at 60 and the paper text from 100 to 200, it becomes 140 wide
            // from 60.
            const CRect rcName = ItemRect(2064), rcPaper = ItemRect(2066);
            ::MoveWindow(::GetDlgItem(m_hWnd, 2066), rcName.left, rcPaper.top, rcPaper.right - rcName.left,
                         rcPaper.Height(), TRUE);
        }
    } else {
        InitDrawingTexts();
    }

    // the printer's properties first
    if (bConfirmed) {
        Check(2081, (m_work.dwFlags & PF_PROPERTY_FIRST) != 0);
    } else {
        Check(2081, FALSE);
        // Must be settled before InitPaperCombo, which locks the paper combo on this flag, and
        // before the later test that applies the printer's properties.
        m_work.dwFlags &= ~PF_PROPERTY_FIRST;
    }
    m_pCtrl->EmptyPrinterPapers();
    InitPaperCombo();

    if (!bOdd) {
        ::SendDlgItemMessageA(m_hWnd, 2154, CB_LIMITTEXT, 7, 0);
        FillDenominatorList(nullptr);
        m_pRate = ChooseRate();
        if (m_pRate) m_pRate->Init(nullptr, 0.0);
        if (IsBatch() || m_wKind == 2 || m_wKind == 4) {
            Enable(2078, FALSE);
            if (m_pRate) m_pRate->Enable(FALSE);
        }
    }

    // orientation
    if (Has(2075) && Has(2076)) {
        BOOL bSideways;
        if (bConfirmed) {
            bSideways = (m_work.dwFlags & PF_SIDEWAYS) != 0;
        } else {
            double a[4];
            m_pZum->GetPaperArea(a, TRUE);
            // Height against width of the drawing's paper area; a square counts as sideways. An
            // area 420 wide and 297 high gives 297 <= 420, so PF_SIDEWAYS is set.
            bSideways = (a[3] - a[1]) <= (a[2] - a[0]);
            if (bSideways)
                m_work.dwFlags |= PF_SIDEWAYS;
            else
                m_work.dwFlags &= ~PF_SIDEWAYS;
        }
        Check(2075, bSideways);
        Check(2076, !bSideways);
    }

    // colour
    if (HWND hColor = ::GetDlgItem(m_hWnd, 2117)) {
        for (const char* item : kColorItems) ::SendMessageA(hColor, CB_ADDSTRING, 0, (LPARAM)item);
        if (bConfirmed) {
            // A mode not in the table leaves the combo without a selection, and OnOK then keeps
            // the stored mode.
            for (int i = 0; i < 4; ++i)
                if (m_work.wColorMode == kColorModes[i]) ::SendMessageA(hColor, CB_SETCURSEL, i, 0);
        } else {
            SelectColorFromDevMode();
        }
        BDL_CComboBox::TuneHeight(hColor);
    }

    // no print size
    if (bConfirmed && (m_work.dwFlags & PF_DIAGONAL)) {
        // PF_DIAGONAL holds the state of the "no print size" box 2078. While it is set, the size
        // and placement controls have nothing to decide and are locked.
        Check(2078, TRUE);
        if (m_pRate) m_pRate->Enable(FALSE);
        Enable(1010, FALSE);
        Enable(1018, FALSE);
    }

    // paper rotation
    if (HWND hRotate = ::GetDlgItem(m_hWnd, 2126)) {
        for (const char* item : kRotateItems) ::SendMessageA(hRotate, CB_ADDSTRING, 0, (LPARAM)item);
        if (bConfirmed) {
            for (int i = 0; i < 4; ++i)
                if ((m_work.wRotate & ~1u) == (kRotateCodes[i] & ~1u)) ::SendMessageA(hRotate, CB_SETCURSEL, i, 0);
        } else {
            ::SendMessageA(hRotate, CB_SETCURSEL, 0, 0);
            m_work.wRotate = 0;
        }
    }

    // copies: as wide as the colour combo
    if (HWND hCopies = ::GetDlgItem(m_hWnd, 1154)) {
        if (!bConfirmed) ::SetWindowTextA(hCopies, "1");
        if (Has(2117)) {
            const CRect rcCopies = ItemRect(1154), rcColor = ItemRect(2117);
            // Moves the left edge out to the colour combo's and keeps the right edge; a colour
            // combo that starts further right changes nothing.
            if (rcColor.left < rcCopies.left)
                ::SetWindowPos(hCopies, nullptr, rcColor.left, rcCopies.top, rcCopies.right - rcColor.left,
                               rcCopies.Height(), SWP_NOZORDER);
        }
    }

    // quality and paint
    if (HWND hQuality = ::GetDlgItem(m_hWnd, 2141)) ::ShowWindow(hQuality, SW_HIDE);
    if (!bConfirmed) m_work.dwFlags &= ~(PF_QUALITY | PF_NO_PAINT);
    // 2141 is hidden but still in use: OnOK reads this check mark back into PF_QUALITY, so leaving
    // it unset would lose a confirmed setting.
    Check(2141, (m_work.dwFlags & PF_QUALITY) != 0);
    Check(2148, (m_work.dwFlags & PF_NO_PAINT) != 0);

    // Comes after the orientation, colour and copies steps because it overwrites what they set
    // with the values of the printer's DEVMODE.
    if (m_work.dwFlags & PF_PROPERTY_FIRST) ApplyPrinterProperties();
    if (HWND hSysProps = ::GetDlgItem(m_hWnd, 1025)) ::ShowWindow(hSysProps, SW_HIDE);

    // placement
    if (HWND hPlace = ::GetDlgItem(m_hWnd, 1010)) {
        for (int i = 0; i < 4; ++i) {
            ::SendMessageA(hPlace, CB_INSERTSTRING, i, (LPARAM)kPlaceItems[i]);
            ::SendMessageA(hPlace, CB_SETITEMDATA, i, kPlaceData[i]);
        }
        ::SendMessageA(hPlace, CB_SETCURSEL, 0, 0);
        // Finds the entry by its item data: nMouseBase 4 selects index 2. Without a match the
        // first entry, selected above, stays.
        for (int i = 0; i < 4; ++i)
            if (kPlaceData[i] == m_work.nMouseBase) {
                ::SendMessageA(hPlace, CB_SETCURSEL, i, 0);
                break;
            }
    }

    if (IsBatch() || m_wKind == 2 || m_wKind == 3) {
        Enable(1018, FALSE);
        Enable(1010, FALSE);
        if (bOdd) Enable(2145, FALSE);
        // With 2081 checked, ApplyPrinterProperties is in charge of the orientation buttons, so
        // they are touched here only when it is unchecked.
        if (Has(2075) && Has(2076) && Has(2081) && !Checked(2081)) {
            Enable(2075, FALSE);
            Enable(2076, FALSE);
            // Neither button is checked because no single orientation applies. OnOK skips the
            // buttons in this state; reading them would clear PF_SIDEWAYS.
            if (bOdd) {
                Check(2075, FALSE);
                Check(2076, FALSE);
            }
        }
    }
    SetupMarginMode();

    // the paper angle
    CString angle("0.00");
    if (bConfirmed) angle.Format("%.2f", m_work.dPaperAngle);
    SetDlgItemText(1367, angle);
    if (m_wKind != 0) Enable(2155, FALSE);

    if (m_wKind == 4) {
        // Placed last so that the A4 selection and the locks of kind 4 win over everything set
        // above.
        m_pCtrl->SelectPaperCombo(4);
        for (int id : {2071, 2070}) Enable(id, FALSE);
        for (int id : {2075, 2076}) {
            Check(id, FALSE);
            Enable(id, FALSE);
        }
        Enable(2126, FALSE);
        if (HWND hPlace = ::GetDlgItem(m_hWnd, 1010)) {
            for (int i = 0; i < 4; ++i)
                if ((int)::SendMessageA(hPlace, CB_GETITEMDATA, i, 0) == 2) ::SendMessageA(hPlace, CB_SETCURSEL, i, 0);
        }
        for (int id : {1010, 1018, 2077, 2145, 2081, 1367, 2155, 2153}) Enable(id, FALSE);
    }
    return TRUE;
}

void CVelkPrintDialog::InitDrawingTexts()
{
    CString caption("印刷－");
    caption += m_pZum->GetFileName();
    SetWindowText(caption);
    const BGB_CSheetGrp* pGrp = m_pZum->GetActiveSheetGrp();
    CString name;
    if (pGrp)
        name.Format("%s[%s]", m_pZum->GetZumenName(), pGrp->GetGrpName());
    else
        name = m_pZum->GetZumenName();
    SetDlgItemText(2064, name);
    const int kind = m_pZum->GetCurPaperSize();
    double a[4];
    m_pZum->GetPaperArea(a, TRUE);
    const double w = a[2] - a[0], h = a[3] - a[1];
    CString paper(KindName(kind));
    // The same rule as the orientation buttons: equal sides count as 横.
    paper += h <= w ? " 横" : " 縦";
    if (kind == CVelkPrintCtrl::PAPER_FREE) {
        double ph, pw;
        if (pGrp) {
            ph = pGrp->GetPaperHeight();
            pw = pGrp->GetPaperWidth();
        } else {
            ph = h * m_pZum->GetScaleFactor();
            pw = w * m_pZum->GetScaleFactor();
        }
        CString size;
        // Height comes first and fractions are cut off, so 297.8 by 420.2 appears as ( 297mm x
        // 420mm ).
        size.Format(" ( %dmm x %dmm )", (int)ph, (int)pw);
        paper += size;
    }
    SetDlgItemText(2066, paper);
    CString scale;
    const BGB_Fraction sc = m_pZum->GetZumenScale();
    scale.Format("%d / %d", (int)sc.numer, (int)sc.denom);
    SetDlgItemText(2068, scale);
}

void CVelkPrintDialog::InitPaperCombo()
{
    HWND hPaper = ::GetDlgItem(m_hWnd, 2071);
    if (!hPaper) return;
    const BOOL bConfirmed = (m_work.dwFlags & PF_CONFIRMED) != 0;
    // A provisional lock: ApplyPrinterProperties later keeps it, or lifts it when the DEVMODE's
    // paper is not among the printer's papers.
    if (m_work.dwFlags & PF_PROPERTY_FIRST) ::EnableWindow(hPaper, FALSE);
    // FALSE keeps the user paper that the print controller already holds.
    ReadChosenPrinterPapers(FALSE);
    tagPaperInfo free;
    tagPaperInfo* pFree = CVelkPrintCtrl::GetFreePaper(m_pZum, &free) ? &free : nullptr;
    if (!m_pCombo || !m_pCombo->IsSearch()) {
        // A confirmed user paper exists only in the job's record, so it is handed back to the
        // controller before the combo is filled and kind 9 selected. SetUserPaper also marks
        // m_work.PaperInfo itself.
        if (m_work.cPaperSize == CVelkPrintCtrl::PAPER_USER && bConfirmed) m_pCtrl->SetUserPaper(&m_work.PaperInfo);
        m_pCtrl->FillPaperCombo(pFree);
        const signed char zumKind = m_pZum->GetCurPaperSize();
        signed char kind;
        if (bConfirmed) {
            kind = m_work.cPaperSize;
            // The free size belongs to a drawing: if 8 was confirmed but the drawing is now A3,
            // the selection becomes 3. The next test sends kinds that are neither standard, free
            // nor user paper to the drawing's kind too.
            if (m_work.cPaperSize == CVelkPrintCtrl::PAPER_FREE && zumKind != CVelkPrintCtrl::PAPER_FREE) kind = zumKind;
            if (!bgbIsStdPaper(m_work.cPaperSize) && m_work.cPaperSize != CVelkPrintCtrl::PAPER_FREE &&
                m_work.cPaperSize != CVelkPrintCtrl::PAPER_USER)
                kind = zumKind;
        } else {
            kind = zumKind;
            m_work.cPaperSize = zumKind;
        }
        m_pCtrl->SelectPaperCombo(kind);
    } else {
        m_pCtrl->FillPaperCombo(pFree);
        // The search controller serves many drawings or layouts, so it starts at AUTO instead of
        // one drawing's paper.
        m_pCtrl->SelectPaperCombo(CVelkPrintCtrl::PAPER_AUTO);
    }
    BDL_CComboBox::TuneHeight(hPaper);
}

CRect CVelkPrintDialog::ItemRect(int nID) const
{
    // Stays an empty rectangle at 0,0 when the control is missing, so callers check Has first.
    CRect rc(0, 0, 0, 0);
    if (HWND h = ::GetDlgItem(m_hWnd, nID)) {
        ::GetWindowRect(h, &rc);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&rc), 2);
    }
    return rc;
}

void CVelkPrintDialog::ReadChosenPrinterPapers(BOOL bClearUser)
{
    m_pCtrl->EmptyPrinterPapers();
    CString device = GetDeviceName(), port = GetPortName();
    // GetDevMode locks m_pd.hDevMode, so the pointer holds only until the GlobalUnlock below,
    // which is skipped when there was no DEVMODE to lock.
    const DEVMODEA* pMode = GetDevMode();
    m_pCtrl->ReadPrinterPapers(device, port, pMode);
    if (pMode) ::GlobalUnlock(m_pd.hDevMode);
    // A null list means the printer's papers, so this has to follow the reading above.
    m_pCtrl->MatchStandardPapers(bClearUser, nullptr);
}

void CVelkPrintDialog::SetupMarginMode()
{
    if (m_wKind != 1 && m_wKind != 3) return;
    if (Has(2077) && Has(2078)) {
        // Puts the header and footer button on the row of 2078, keeping its left edge and size.
        const CRect rcHF = ItemRect(2077), rcNoArea = ItemRect(2078);
        ::MoveWindow(::GetDlgItem(m_hWnd, 2077), rcHF.left, rcNoArea.top, rcHF.Width(), rcHF.Height(), TRUE);
    }
    CVelkPrintAccess* pAccess = Access();
    const int mode = pAccess ? pAccess->GetMarginMode() : 0;
    if (HWND hUse = ::GetDlgItem(m_hWnd, 1023)) ::ShowWindow(hUse, SW_SHOW);
    Check(1023, mode != 0);
    // Has the last word on the margins button for kinds 1 and 3, whatever OnInitDialog set just
    // before: only mode 0 lets margins be edited.
    Enable(2145, mode == 0);
}

void CVelkPrintDialog::SelectColorFromDevMode()
{
    HWND hColor = ::GetDlgItem(m_hWnd, 2117);
    if (!hColor) return;
    int item = 0;
    if (const DEVMODEA* pMode = GetDevMode()) {
        // dmColor counts only when dmFields names it; otherwise black and white (3) is chosen.
        // Without any DEVMODE the item stays 0, colour.
        item = ((pMode->dmFields & DM_COLOR) && pMode->dmColor == DMCOLOR_COLOR) ? 0 : 3;
        ::GlobalUnlock(m_pd.hDevMode);
    }
    ::SendMessageA(hColor, CB_SETCURSEL, item, 0);
}

// ---------------------------------------------------------------------------
// OK.
void CVelkPrintDialog::OnOK()
{
    // the paper
    if (Has(2071) && m_pCtrl) {
        m_work.cPaperSize = m_pCtrl->GetPaperComboSel();
        // The cast turns a signed -1 into 255, the answer for no usable selection. The dialog
        // stays open with the focus back on the paper combo.
        if ((BYTE)m_work.cPaperSize == 255) {
            VelkPrintMessage(0x404C6);
            // TRUE tells WM_NEXTDLGCTL that wParam is a window handle; unlike a bare SetFocus, the
            // message also keeps the default button right.
            SendMessage(WM_NEXTDLGCTL, (WPARAM)::GetDlgItem(m_hWnd, 2071), TRUE);
            return;
        }
        // AUTO names no particular paper yet, so PaperInfo keeps its previous content.
        if (m_work.cPaperSize != CVelkPrintCtrl::PAPER_AUTO) m_pCtrl->GetPrinterPaper(m_work.cPaperSize, &m_work.PaperInfo);
    }
    // the size
    if (Has(2078)) {
        double r = m_pRate ? m_pRate->GetRate() : 0.0;
        // Zero means no valid size, or no size control at all; the dialog stays open and the job's
        // record is still unchanged.
        if (r == 0.0) return;
        m_work.dRate = r;
        if (Checked(2078))
            m_work.dwFlags |= PF_DIAGONAL;
        else
            m_work.dwFlags &= ~PF_DIAGONAL;
    }
    auto setFlag = [this](DWORD flag, BOOL on) {
        if (on)
            m_work.dwFlags |= flag;
        else
            m_work.dwFlags &= ~flag;
    };
    int sel = (int)::SendDlgItemMessageA(m_hWnd, 2117, CB_GETCURSEL, 0, 0);
    if (sel >= 0 && sel < 4) m_work.wColorMode = kColorModes[sel];
    if ((IsBatch() || m_wKind == 3) && Has(2081) && !Checked(2081)) {
        // the orientation stays as it was
    } else if (Has(2075)) {
        setFlag(PF_SIDEWAYS, Checked(2075));
    }
    if (Has(2081)) setFlag(PF_PROPERTY_FIRST, Checked(2081));
    sel = (int)::SendDlgItemMessageA(m_hWnd, 2126, CB_GETCURSEL, 0, 0);
    if (sel >= 0 && sel < 4) m_work.wRotate = kRotateCodes[sel];
    if (Has(2141)) setFlag(PF_QUALITY, Checked(2141));
    if (Has(2148)) setFlag(PF_NO_PAINT, Checked(2148));
    if (m_pRate) {
        // A nonzero kind is the fraction control. The choice goes both into the job and into the
        // program-wide bit that ChooseRate reads for unconfirmed jobs.
        BOOL bNotRate = m_pRate->GetKind() != 0;
        setFlag(PF_SIZE_NOT_RATE, bNotRate);
        if (bNotRate)
            BGB_sCSys.m_dwPrintSettings |= 1u << 23;
        else
            BGB_sCSys.m_dwPrintSettings &= ~(1u << 23);
    }
    // the job's record takes the choices (before the angle is checked)
    CVelkPrintAccess* pAccess = Access();
    CPrintInfo* pInfo = pAccess ? pAccess->GetPrintInfo() : nullptr;
    if (!pInfo || !pInfo->m_lpUserData) return;
    tagPrintSetting* pRec = static_cast<tagPrintSetting*>(pInfo->m_lpUserData);
    m_work.dwFlags |= PF_CONFIRMED;
    *pRec = m_work;
    if (HWND hPlace = ::GetDlgItem(m_hWnd, 1010)) {
        int place = (int)::SendMessageA(hPlace, CB_GETCURSEL, 0, 0);
        if (place != CB_ERR && pAccess->GetPrintInfo()) {
            int data = (int)::SendMessageA(hPlace, CB_GETITEMDATA, place, 0);
            // Written straight to the job's record, because m_work has already been copied. Item
            // data of -1 (CB_ERR) becomes 1, the first placement.
            pRec->nMouseBase = data == -1 ? 1 : data;
        }
    }
    // the angle
    CString angle;
    GetDlgItemText(1367, angle);
    double a = atof(angle);
    // The text is checked as well because atof turns unreadable text into 0.0, which would pass
    // the range. Writing the range as a negated test also rejects NaN.
    if (!lschkGdigit(angle) || !(a >= -90.0 && a <= 90.0)) {
        VelkPrintMessage(0x4004A, "-90.0", "90.0");
        SendMessage(WM_NEXTDLGCTL, (WPARAM)::GetDlgItem(m_hWnd, 1367), TRUE);
        return;
    }
    pRec->dPaperAngle = a;
    B_CPrintDialog::OnOK();
}

// ---------------------------------------------------------------------------
// Helpers of the initialisation and the commands.
void CVelkPrintDialog::ApplyPrinterProperties()
{
    if (!Has(2081) || !Checked(2081)) return;
    const DEVMODEA* pMode = GetDevMode();
    if (!pMode) return;
    if (Has(2071) && Has(2073) && Has(2070) && Has(2139) && m_pCtrl && m_pZum) {
        // The enumeration position is kept in the print controller, so without the rewind the
        // search would start wherever the last one stopped.
        m_pCtrl->RewindPrinterPapers();
        tagPaperInfo p;
        BOOL bFound = FALSE;
        while (m_pCtrl->NextPrinterPaper(&p)) {
            // dmPaperSize is a signed short; the cast makes codes above 32767 compare correctly
            // with the WORD.
            if (p.wPaperCode == (WORD)pMode->dmPaperSize) {
                bFound = TRUE;
                break;
            }
        }
        if (bFound) {
            // The paper found becomes the user paper first, then the combo is refilled, then kind
            // 9 is selected and its magnification shown.
            m_pCtrl->SetUserPaper(&p);
            tagPaperInfo free;
            m_pCtrl->FillPaperCombo(CVelkPrintCtrl::GetFreePaper(m_pZum, &free) ? &free : nullptr);
            m_pCtrl->SelectPaperCombo(CVelkPrintCtrl::PAPER_USER);
            CVelkPrintRateParam param(m_pZum->GetScaleFactor());
            param = FiniteRate(m_pCtrl->CalcPrintRate(m_pZum, CVelkPrintCtrl::PAPER_USER));
            SetDlgItemText(2073, param.GetRateText());
        }
        // If the printer's list lacks the DEVMODE's paper, the choice is left to the user and the
        // paper controls are opened again.
        Enable(2071, !bFound);
        Enable(2070, !bFound);
    }
    if (Has(2075) && Has(2076)) {
        // Only an explicit portrait counts; a DEVMODE without DM_ORIENTATION is shown as sideways.
        BOOL bPortrait = (pMode->dmFields & DM_ORIENTATION) && pMode->dmOrientation == DMORIENT_PORTRAIT;
        Check(2076, bPortrait);
        Check(2075, !bPortrait);
        Enable(2075, FALSE);
        Enable(2076, FALSE);
    }
    if (Has(1154)) {
        CString copies("1");
        if (pMode->dmFields & DM_COPIES) copies.Format("%d", (int)pMode->dmCopies);
        SetDlgItemText(1154, copies);
        Enable(1154, FALSE);
        Enable(2136, FALSE);
    }
    if (HWND hColor = ::GetDlgItem(m_hWnd, 2117))
        ::SendMessageA(hColor, CB_SETCURSEL,
                       ((pMode->dmFields & DM_COLOR) && pMode->dmColor == DMCOLOR_COLOR) ? 0 : 3, 0);
    ::GlobalUnlock(m_pd.hDevMode);
}

void CVelkPrintDialog::FallBackToRate(double v)
{
    // Acts only while the fraction control is active, so a repeated call shows no second message.
    if (m_pRate != m_pCriterion || !m_pRateCtrl) return;
    CString text;
    text.Format("%s にします。", "倍率(&R)：");
    // Drops the mnemonic mark of the label, so the box shows 倍率(R)： without the ampersand.
    text.Remove('&');
    AfxMessageBox(text, MB_ICONINFORMATION);
    m_pRate = m_pRateCtrl;
    m_pRate->Init(nullptr, v);
    m_pRate->FocusInput();
}

void CVelkPrintDialog::FillDenominatorList(LPCSTR pszText)
{
    HWND h = ::GetDlgItem(m_hWnd, 2154);
    if (!h) return;
    // Text already in the list leaves the list and its selection untouched.
    if (pszText && ::SendMessageA(h, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)pszText) != CB_ERR) return;
    int n = (int)::SendMessageA(h, CB_GETCOUNT, 0, 0);
    while (n > 10) n = (int)::SendMessageA(h, CB_DELETESTRING, 10, 0);
    // The loop above cuts the list back to ten entries (12, 11, 10), since CB_DELETESTRING returns
    // the remaining count. Here missing defaults are added from position n; an error count below
    // zero starts at 0.
    for (int i = n < 0 ? 0 : n; i < 10; ++i) ::SendMessageA(h, CB_ADDSTRING, 0, (LPARAM)kDenominators[i]);
    if (m_pZum) {
        CString own;
        own.Format("%d", (int)m_pZum->GetZumenScale().denom);
        // A drawing at 1/75 adds 75 as an eleventh entry, while one at 1/100 adds nothing.
        if (::SendMessageA(h, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)(LPCSTR)own) == CB_ERR)
            ::SendMessageA(h, CB_ADDSTRING, 0, (LPARAM)(LPCSTR)own);
    }
    if (pszText && lschkNumeric(pszText)) {
        // The returned index is used for the selection, so it is right wherever the combo places
        // the new entry.
        int i = (int)::SendMessageA(h, CB_ADDSTRING, 0, (LPARAM)pszText);
        ::SendMessageA(h, CB_SETCURSEL, i, 0);
    }
}
