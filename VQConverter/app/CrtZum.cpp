// The new-drawing dialog (CrtZum.h).
#include "CrtZum.h"
#include <imm.h>
#include <cstdlib>
#include "VelkApp.h"
#include "afx/afxdlgs.h"
#include "BRENORST/lfile.h"
#include "BRENORST/lgeo.h"
#include "NXBCMDLB/BIF_CMargin.h"
#include "NXBCMDLB/BIF_CSetZumenKey.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/bmsg.h"

namespace {

// Runs a modal form that collects paper, scale, texts, keys and margins for a new drawing.
// Start-up attaches and fills the controls, then change handlers keep the size class in step with
// the edits. Both template buttons store a path and finish through OnOK, the same way as a plain
// confirmation. OnOK validates and copies the control states into members while the windows still
// exist, so FillSettings is meant to follow a dialog closed with IDOK.
enum {
    IDC_NAME = 1000, IDC_CREATOR = 1001, IDC_HEIGHT = 1002, IDC_PAPER = 1003, IDC_VERTICAL = 1004,
    IDC_HISTORY = 1005, IDC_SCALE = 1006, IDC_MEMO = 1007, IDC_UNIT = 1008, IDC_PARTS = 1009,
    IDC_GRID = 1010, IDC_NUMBER = 1012, IDC_WIDTH = 1016, IDC_HORIZONTAL = 1020, IDC_RANGE = 1024,
    IDC_TEMPLATE = 1104, IDC_KEYS = 1105, IDC_MARGINS = 1366, IDC_STDTEMPLATE = 2083,
};
const int kCustomPaper = 8;

// Parsing stops at the first character that is not a digit, and text without a number gives 0, so
// an empty scale leads to size class 0.
UINT ToUInt(const CString& s)
{
    return (UINT)std::strtoul(s, nullptr, 10);
}

} // namespace

BEGIN_MESSAGE_MAP(CCrtZum, CDialog)
    ON_EN_CHANGE(IDC_HEIGHT, &CCrtZum::OnSizeEdit)
    ON_EN_CHANGE(IDC_WIDTH, &CCrtZum::OnSizeEdit)
    ON_CBN_EDITCHANGE(IDC_SCALE, &CCrtZum::OnScaleEdit)
    ON_CBN_SELCHANGE(IDC_SCALE, &CCrtZum::OnScaleSelect)
    ON_CBN_DROPDOWN(IDC_SCALE, &CCrtZum::OnScaleDropDown)
    ON_CBN_SELCHANGE(IDC_RANGE, &CCrtZum::OnRangeSelect)
    ON_BN_CLICKED(IDC_VERTICAL, &CCrtZum::OnVertical)
    ON_BN_CLICKED(IDC_HORIZONTAL, &CCrtZum::OnHorizontal)
    ON_CBN_SELCHANGE(IDC_PAPER, &CCrtZum::OnPaperChange)
    ON_EN_SETFOCUS(IDC_NAME, &CCrtZum::OnTextFocus)
    ON_EN_SETFOCUS(IDC_CREATOR, &CCrtZum::OnTextFocus)
    ON_EN_SETFOCUS(IDC_MEMO, &CCrtZum::OnTextFocus)
    ON_EN_SETFOCUS(IDC_NUMBER, &CCrtZum::OnTextFocus)
    ON_EN_KILLFOCUS(IDC_NAME, &CCrtZum::OnTextKillFocus)
    ON_EN_KILLFOCUS(IDC_CREATOR, &CCrtZum::OnTextKillFocus)
    ON_EN_KILLFOCUS(IDC_MEMO, &CCrtZum::OnTextKillFocus)
    ON_EN_KILLFOCUS(IDC_NUMBER, &CCrtZum::OnTextKillFocus)
    ON_BN_CLICKED(IDC_STDTEMPLATE, &CCrtZum::OnStdTemplate)
    ON_BN_CLICKED(IDC_TEMPLATE, &CCrtZum::OnTemplate)
    ON_BN_CLICKED(IDC_KEYS, &CCrtZum::OnKeys)
    ON_BN_CLICKED(IDC_MARGINS, &CCrtZum::OnMargins)
END_MESSAGE_MAP()

CCrtZum::CCrtZum(CWnd* pParent) : CDialog((UINT)IDD, pParent), m_pKeyDlg(new BIF_CSetZumenKey(this)) {}

// The key dialog lives as long as this object, which lets FillSettings read the keys after the
// window has closed.
CCrtZum::~CCrtZum()
{
    delete m_pKeyDlg;
}

// The longer side decides. A side of 841 at 1/50 gives 42050, class 0; at 1/5000 it gives 4205000,
// class 1. The limits are exclusive, so exactly 2000000 is still class 0.
int CCrtZum::SizeClass(unsigned w, unsigned h, unsigned s)
{
    const unsigned long long a = (unsigned long long)w * s, b = (unsigned long long)h * s;
    const unsigned long long m = a > b ? a : b;
    if (m > 200000000ULL) return 3;
    if (m > 20000000ULL) return 2;
    if (m > 2000000ULL) return 1;
    return 0;
}

void CCrtZum::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UNIT, m_cbUnit);
    DDX_Control(pDX, IDC_PAPER, m_cbPaper);
    DDX_Control(pDX, IDC_SCALE, m_cbScale);
    DDX_Control(pDX, IDC_RANGE, m_cbRange);
    DDX_Text(pDX, IDC_CREATOR, m_strCreator);
    DDV_MaxChars(pDX, m_strCreator, 20);
    DDX_Text(pDX, IDC_MEMO, m_strMemo);
    DDV_MaxChars(pDX, m_strMemo, 255);
    // a paper side must be greater than 0
    auto side = [pDX](int nID, UINT& value) {
        DDX_Text(pDX, nID, value);
        // Fail throws, so the message must come before it and the rest of the exchange is skipped.
        // UpdateData then returns FALSE and OnOK leaves the dialog open.
        if (pDX->m_bSaveAndValidate && value == 0) {
            bmsgSet(0x14001A, 0, nullptr);
            bmsgDispMsgBox(0);
            pDX->Fail();
        }
    };
    side(IDC_WIDTH, m_nWidth);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, 100);
    side(IDC_HEIGHT, m_nHeight);
    DDX_Check(pDX, IDC_GRID, m_bGridSymbol);
    DDX_Text(pDX, IDC_NUMBER, m_strNumber);
    DDV_MaxChars(pDX, m_strNumber, 10);
    DDX_Text(pDX, IDC_SCALE, m_nScale);
    // The check takes an int, so a huge scale is capped first to keep the cast positive:
    // 3000000000 is tested as 2000000000 and refused as above 1000000.
    DDV_MinMaxInt(pDX, (int)(m_nScale > 2000000000u ? 2000000000u : m_nScale), 1, 1000000);
}

BOOL CCrtZum::OnInitDialog()
{
    // The base call runs the first data exchange, which attaches the combo boxes; none of them can
    // be used before it.
    CDialog::OnInitDialog();
    m_cbPaper.Init();
    m_cbPaper.AddPaper(kCustomPaper, "任意");
    const int nKind = BGB_sCSys.m_chDefPaperSize;
    m_cbPaper.SelectPaper(nKind);
    CheckDlgButton(IDC_HORIZONTAL, BST_CHECKED);
    CheckDlgButton(IDC_VERTICAL, BST_UNCHECKED);
    WriteStdPaper(nKind, TRUE);
    if (bgbIsStdPaper(nKind)) {
        GetDlgItem(IDC_WIDTH)->EnableWindow(FALSE);
        GetDlgItem(IDC_HEIGHT)->EnableWindow(FALSE);
    }
    for (const char* s : {"1", "10", "20", "30", "50", "100", "200", "250", "500", "1000"}) m_cbScale.AddString(s);
    // Seven characters are just enough for 1000000, the largest scale accepted.
    m_cbScale.SendMessage(CB_LIMITTEXT, 7, 0);
    CString strScale;
    strScale.Format("%u", (unsigned)BGB_sCSys.m_defScale.denom);
    m_cbScale.SetWindowText(strScale);
    for (const char* s : {" mm", " cm", "  m"}) m_cbUnit.AddString(s);
    m_cbUnit.SetCurSel(0);
    m_cbUnit.ShowWindow(SW_SHOW);
    // The list index is used directly as the size class, so the order must match classes 0 to 3.
    for (const char* s : {"   4km", "  40km", " 400km", "4000km"}) m_cbRange.AddString(s);
    UpdateSizeClass(strScale);
    CheckDlgButton(IDC_HISTORY, BGB_sCSys.m_byDefHistKeep == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_PARTS, BST_CHECKED);
    if (!BGB_sCSys.m_curTemplate.bUse) GetDlgItem(IDC_STDTEMPLATE)->EnableWindow(FALSE);
    m_cbPaper.TuneHeight();
    m_cbScale.TuneHeight();
    m_cbRange.TuneHeight();
    // the edits were written by the start itself
    m_bSizeEdited = m_bClassChanged = FALSE;
    return TRUE;
}

void CCrtZum::WriteStdPaper(int nKind, BOOL bHorizontal)
{
    tagRAREA a;
    // Without a standard size for this kind the edits keep what they hold.
    if (!bgbGetStdPaper(nKind, &a)) return;
    // With right 841 and top 594, horizontal writes width 841 and height 594, and vertical swaps
    // them.
    const unsigned nLong = (unsigned)a.right, nShort = (unsigned)a.top;
    SetDlgItemInt(IDC_HEIGHT, bHorizontal ? nShort : nLong, FALSE);
    SetDlgItemInt(IDC_WIDTH, bHorizontal ? nLong : nShort, FALSE);
}

void CCrtZum::UpdateSizeClass(const CString& strScale)
{
    const UINT w = GetDlgItemInt(IDC_WIDTH, nullptr, FALSE), h = GetDlgItemInt(IDC_HEIGHT, nullptr, FALSE);
    m_nSizeClass = SizeClass(w, h, ToUInt(strScale));
    if (m_cbRange.m_hWnd) m_cbRange.SetCurSel(m_nSizeClass);
}

void CCrtZum::OnSizeEdit()
{
    // Writing an edit from code sends the change notice too, so this also runs for standard sizes
    // and must cope with a scale combo not yet attached.
    if (!m_cbScale.m_hWnd) return;
    m_bSizeEdited = TRUE;
    CString s;
    m_cbScale.GetWindowText(s);
    UpdateSizeClass(s);
}

void CCrtZum::OnScaleEdit()
{
    m_bSizeEdited = m_bClassChanged = TRUE;
    CString s;
    m_cbScale.GetWindowText(s);
    UpdateSizeClass(s);
}

void CCrtZum::OnScaleSelect()
{
    m_bClassChanged = TRUE;
    // At a selection change the combo's edit part still shows the former text, so the new scale is
    // read from the list item.
    int i = m_cbScale.GetCurSel();
    if (i < 0) return;
    CString s;
    m_cbScale.GetLBText(i, s);
    UpdateSizeClass(s);
}

void CCrtZum::OnScaleDropDown()
{
    CString s;
    m_cbScale.GetWindowText(s);
    // Only a number missing from the list goes on; picking a listed scale leaves the earlier typed
    // one in place.
    if (!lschkNumeric(s) || m_cbScale.FindStringExact(-1, s) != CB_ERR) return;
    if (m_bTypedScaleAdded) {
        int old = m_cbScale.FindStringExact(-1, m_strTypedScale);
        if (old != CB_ERR) m_cbScale.DeleteString((UINT)old);
    }
    int i = m_cbScale.AddString(s);
    m_cbScale.SetCurSel(i);
    m_strTypedScale = s;
    m_bTypedScaleAdded = TRUE;
}

void CCrtZum::OnRangeSelect()
{
    m_bClassChanged = TRUE;
    // A range chosen by hand holds until the next change of size, scale or paper computes it anew.
    m_nSizeClass = m_cbRange.GetCurSel();
}

void CCrtZum::OnVertical()
{
    WriteStdPaper(m_cbPaper.GetPaperKind(), FALSE);
    m_bSizeEdited = TRUE;
}

void CCrtZum::OnHorizontal()
{
    WriteStdPaper(m_cbPaper.GetPaperKind(), TRUE);
    m_bSizeEdited = TRUE;
}

void CCrtZum::OnPaperChange()
{
    const int nKind = m_cbPaper.GetPaperKind();
    const BOOL bCustom = nKind == kCustomPaper;
    GetDlgItem(IDC_WIDTH)->EnableWindow(bCustom);
    GetDlgItem(IDC_HEIGHT)->EnableWindow(bCustom);
    // The sides are written before the class is updated, because UpdateSizeClass reads them back
    // from the edits.
    WriteStdPaper(nKind, IsDlgButtonChecked(IDC_VERTICAL) != BST_CHECKED);
    CString s;
    m_cbScale.GetWindowText(s);
    UpdateSizeClass(s);
}

void CCrtZum::SetIme(BOOL bOpen)
{
    // the edit that sent the notice
    const MSG* pMsg = GetCurrentMessage();
    // The focus handlers are shared by several edits and take no arguments; the lParam of the
    // current WM_COMMAND holds the sender's window.
    HWND hEdit = pMsg ? (HWND)pMsg->lParam : nullptr;
    if (!hEdit || !::IsWindow(hEdit)) return;
    if (HIMC hImc = ::ImmGetContext(hEdit)) {
        ::ImmSetOpenStatus(hImc, bOpen);
        ::ImmReleaseContext(hEdit, hImc);
    }
}

void CCrtZum::OnTextFocus()
{
    SetIme(TRUE);
}

void CCrtZum::OnTextKillFocus()
{
    SetIme(FALSE);
}

void CCrtZum::OnStdTemplate()
{
    const BGB_TemplateInfo& t = BGB_sCSys.m_curTemplate;
    // The path is tested at the click as well, since the button's state was settled at start-up.
    // The fields are still validated by OnOK.
    if (t.bUse == 1 && lfileCheckPath(t.szPath) != -1) {
        m_bUseTemplate = TRUE;
        m_strTemplatePath = t.szPath;
        OnOK();
        return;
    }
    bmsgSet(0x40052, 0, nullptr);
    bmsgDispMsgBox(0);
}

void CCrtZum::OnTemplate()
{
    CFileDialog dlg(TRUE, "qnt", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, " ﾃﾝﾌﾟﾚｰﾄ (*.qnt)|*.qnt||", this);
    static const char s_szTitle[] = "テンプレートの選択";
    dlg.m_ofn.lpstrTitle = s_szTitle;
    // The file dialog keeps only a pointer to this text, so the string must stay alive until
    // DoModal returns.
    CString strDir;
    BGB_sCSys.m_userSet.GetDefDirectory(&strDir, 1);
    dlg.m_ofn.lpstrInitialDir = strDir;
    if (dlg.DoModal() != IDOK) return;
    const CString strPath = dlg.GetPathName();
    // A name typed by hand can carry another extension despite the filter, so it is compared here,
    // ignoring case.
    if (dlg.GetFileExt().CompareNoCase("qnt") == 0) {
        m_bUseTemplate = TRUE;
        m_strTemplatePath = strPath;
        OnOK();
        return;
    }
    bmsgSet(0x4003C, 0, nullptr);
    bmsgDispMsgBox(0);
}

void CCrtZum::OnKeys()
{
    if (m_pKeyDlg->DoModal() == IDOK) m_bKeysEdited = TRUE;
}

void CCrtZum::OnMargins()
{
    CString strName;
    GetDlgItemText(IDC_NAME, strName);
    BIF_CMarginSet dlg(strName, (signed char)m_cbPaper.GetPaperKind(), 1, 0.0, 0.0, 0.0, 0.0, this, TRUE);
    if (dlg.DoModal() == IDCANCEL) return;
    m_byMargin = 1;
    // The arguments are filled in the order top, bottom, left, right, while the array holds left,
    // right, top, bottom.
    dlg.GetMargins(&m_dMargin[2], &m_dMargin[3], &m_dMargin[0], &m_dMargin[1]);
}

void CCrtZum::OnOK()
{
    if (!UpdateData(TRUE)) return;
    m_nPaperKind = m_cbPaper.GetPaperKind();
    // The unit counts from 1: mm is 1, cm is 2 and m is 3.
    m_nUnit = m_cbUnit.GetCurSel() + 1;
    m_nSizeClass = m_cbRange.GetCurSel();
    m_bSaveHistory = IsDlgButtonChecked(IDC_HISTORY) == BST_CHECKED;
    // The flag is the reverse of the check box: a checked box stores FALSE.
    m_bNoMissingParts = IsDlgButtonChecked(IDC_PARTS) != BST_CHECKED;
    EndDialog(IDOK);
}

void CCrtZum::FillSettings(CVelkNewZumSettings& set) const
{
    // Starting from a fresh value keeps nothing of the caller's earlier settings in fields not
    // assigned below.
    set = CVelkNewZumSettings{};
    set.strName = m_strName;
    set.strCreator = m_strCreator;
    set.strMemo = m_strMemo;
    set.strNumber = m_strNumber;
    set.bSet = 1;
    set.dwScale = m_nScale;
    set.nPaper = m_nPaperKind;
    set.dWidth = (double)m_nWidth;
    set.dHeight = (double)m_nHeight;
    set.nUnit = m_nUnit;
    set.nSizeClass = m_nSizeClass;
    set.bSaveHistory = m_bSaveHistory;
    set.bNoMissingParts = m_bNoMissingParts;
    set.bGridSymbol = m_bGridSymbol;
    // Keys are numbered 1 to 4 in the dialog but 0 to 3 in the settings; a longer key is cut to
    // fit its buffer with the terminator.
    for (int k = 0; k < 4; ++k) lstrcpynA(set.szKeys[k], m_pKeyDlg->GetKey(k + 1), sizeof set.szKeys[k]);
    set.bMargin = m_byMargin;
    for (int i = 0; i < 4; ++i) set.dMargin[i] = m_dMargin[i];
}
