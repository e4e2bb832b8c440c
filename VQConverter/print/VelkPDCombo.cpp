// The paper combo controllers and the paper dialog.
#include "VelkPDCombo.h"
#include <cstring>
#include "VelkBase.h"
#include "VelkPrintCtrl.h"

// Fills a combo box with the paper kinds the current printer can print and maps rows to kinds
// through each row's item data. FillList takes the papers from the print controller in BGB_sCSys,
// and the select and store methods work on the resulting rows. The paper dialog lists the
// printer's own papers and hands the chosen one to the controller with SetUserPaper, where a later
// FillList finds it through GetUserPaper. Without a controller, neither the list nor the dialog is
// filled.
static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {

// The cast has no run-time check, so the stored pointer must really be a CVelkPrintCtrl. It can be
// null, and the callers test for that.
CVelkPrintCtrl* Ctrl() { return static_cast<CVelkPrintCtrl*>(BGB_sCSys.m_pPrintCtrl); }

// The standard kinds in the order of the list.
const int kListOrder[10] = {0, 1, 2, 3, 4, 11, 12, 5, 6, 7};

// A name that fills szName has no terminating zero, so the length is bounded by the array.
CString PaperName(const tagPaperInfo& p) { return CString(p.szName, (int)strnlen(p.szName, sizeof p.szName)); }

// The kind is attached at the index the combo box reports, which stays right if the box sorts its
// rows. A failed add is negative and gets no data.
int AddEntry(HWND h, LPCSTR text, int data)
{
    int i = (int)::SendMessageA(h, CB_ADDSTRING, 0, (LPARAM)text);
    if (i >= 0) ::SendMessageA(h, CB_SETITEMDATA, i, data);
    return i;
}

} // namespace

// ---------------------------------------------------------------------------
CVelkPDComboCtrl::CVelkPDComboCtrl(CWnd* pCombo) : m_hCombo(pCombo ? pCombo->GetSafeHwnd() : nullptr), m_cSavedKind(255)
{
}

void CVelkPDComboCtrl::FillList(tagPaperInfo* pFreePaper, LPCSTR pszFirst)
{
    CVelkPrintCtrl* pCtrl = Ctrl();
    HWND h = GetComboWnd();
    if (!pCtrl || !h) return;
    if (::SendMessageA(h, CB_GETCOUNT, 0, 0) != CB_ERR) ::SendMessageA(h, CB_RESETCONTENT, 0, 0);
    // This entry goes in first so that row 0, the default selection, is the automatic paper.
    if (pszFirst) AddEntry(h, pszFirst, CVelkPrintCtrl::PAPER_AUTO);
    int nStd = 0;
    for (int kind : kListOrder) {
        const tagPaperPair& pair = pCtrl->GetPaper(kind);
        if (!pair.printer.wPaperCode) continue;
        AddEntry(h, PaperName(pair.std), kind);
        ++nStd;
    }
    // Besides adding the row, this hands the free size to the controller. With no standard paper
    // neither happens.
    if (pFreePaper && nStd > 0) {
        pCtrl->SetFreePaper(*pFreePaper);
        AddEntry(h, PaperName(*pFreePaper), CVelkPrintCtrl::PAPER_FREE);
    }
    tagPaperInfo user;
    if (pCtrl->GetUserPaper(&user)) AddEntry(h, PaperName(user), CVelkPrintCtrl::PAPER_USER);
    // This row is added even when no standard paper exists, yet the combo box is then disabled,
    // also if a user paper was listed.
    AddEntry(h, "その他...", CVelkPrintCtrl::PAPER_NONE);
    ::SendMessageA(h, CB_SETCURSEL, 0, 0);
    ::EnableWindow(h, nStd > 0);
    // Only a permanently mapped window can be a BDL_CComboBox; a plain dialog control yields null
    // here and keeps its height.
    CWnd* pWnd = CWnd::FromHandlePermanent(h);
    if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(BDL_CComboBox))) static_cast<BDL_CComboBox*>(pWnd)->TuneHeight();
}

void CVelkPDComboCtrl::Fill(tagPaperInfo* pFreePaper) { FillList(pFreePaper, nullptr); }

// Kinds outside the test below fall back to row 0. That includes PAPER_NONE, although the list has
// a row for it.
void CVelkPDComboCtrl::SelectKind(signed char cKind, BOOL bAutoToo)
{
    HWND h = GetComboWnd();
    if (!h) return;
    int n = (int)::SendMessageA(h, CB_GETCOUNT, 0, 0);
    if (n == CB_ERR || n <= 0) return;
    int sel = 0;
    if (bgbIsStdPaper(cKind) || cKind == CVelkPrintCtrl::PAPER_FREE || cKind == CVelkPrintCtrl::PAPER_USER ||
        (bAutoToo && cKind == CVelkPrintCtrl::PAPER_AUTO)) {
        for (int i = 0; i < n; ++i) {
            if ((signed char)::SendMessageA(h, CB_GETITEMDATA, i, 0) == cKind) {
                sel = i;
                break;
            }
        }
    }
    ::SendMessageA(h, CB_SETCURSEL, sel, 0);
}

void CVelkPDComboCtrl::Select(signed char cKind) { SelectKind(cKind, FALSE); }

signed char CVelkPDComboCtrl::GetSel()
{
    HWND h = GetComboWnd();
    if (!h) return (signed char)255;
    int sel = (int)::SendMessageA(h, CB_GETCURSEL, 0, 0);
    // With no selection sel is -1, the query answers CB_ERR (-1), and as a byte that is 255.
    return (signed char)::SendMessageA(h, CB_GETITEMDATA, sel, 0);
}

void CVelkPDComboCtrl::StoreSel() { m_cSavedKind = (BYTE)GetSel(); }

void CVelkPDComboCtrl::RestoreSel()
{
    // Select is virtual, so the search controller can restore PAPER_AUTO. With nothing stored, 255
    // selects row 0.
    Select((signed char)m_cSavedKind);
    m_cSavedKind = 255;
}

void CVelkPDComboCtrl::ForgetSel() { m_cSavedKind = 255; }

void CVelkPDComboSearchCtrl::Fill(tagPaperInfo* pFreePaper)
{
    FillList(pFreePaper, m_bPerDrawing ? "各図面の用紙サイズ" : "各レイアウトの用紙サイズ");
}

void CVelkPDComboSearchCtrl::Select(signed char cKind) { SelectKind(cKind, TRUE); }

// ---------------------------------------------------------------------------
// The paper dialog.
BEGIN_MESSAGE_MAP(CVelkPaper, BDL_CDialog)
    ON_NOTIFY(NM_DBLCLK, 2130, &CVelkPaper::OnDblclkList)
END_MESSAGE_MAP()

CVelkPaper::CVelkPaper(CWnd* pParent) : BDL_CDialog(pParent, "VQConverter.exe", 0, 34) {}

void CVelkPaper::DoDataExchange(CDataExchange* pDX)
{
    BDL_CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 2130, m_list);
}

BOOL CVelkPaper::OnInitDialog()
{
    CDialog::OnInitDialog();
    CVelkPrintCtrl* pCtrl = Ctrl();
    if (!pCtrl) return TRUE;
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    CRect rc;
    m_list.GetClientRect(&rc);
    int w = rc.Width();
    // The columns take 10/15 and 4/15 of the width: of 300 pixels, 200 and 80, leaving 20 free.
    m_list.InsertColumn(0, "用紙", LVCFMT_LEFT, 10 * w / 15);
    m_list.InsertColumn(1, "サイズ", LVCFMT_LEFT, 4 * w / 15);
    pCtrl->RewindPrinterPapers();
    tagPaperInfo p;
    int row = 0;
    while (pCtrl->NextPrinterPaper(&p)) {
        // OnOK skips papers without a code in the same way; the two loops must agree or a row
        // would stand for another paper.
        if (!p.wPaperCode) continue;
        int i = m_list.InsertItem(row++, PaperName(p));
        CString size;
        // Sizes are in tenths of a millimetre and are rounded: 2159 becomes 216.
        size.Format("%d x %d", (int)(p.nWidth / 10.0 + 0.5), (int)(p.nHeight / 10.0 + 0.5));
        m_list.SetItemText(i, 1, size);
    }
    if (m_list.GetItemCount() == 0)
        if (CWnd* pOK = GetDlgItem(IDOK)) pOK->EnableWindow(FALSE);
    return TRUE;
}

// Finds the paper by counting through the enumeration again up to the focused row, so the rows
// must stay in insertion order. With no focused row or no match the dialog stays open.
void CVelkPaper::OnOK()
{
    CVelkPrintCtrl* pCtrl = Ctrl();
    if (!pCtrl) return;
    int r = m_list.GetNextItem(-1, LVNI_FOCUSED);
    if (r < 0) return;
    pCtrl->RewindPrinterPapers();
    tagPaperInfo p;
    int n = 0;
    BOOL bFound = FALSE;
    while (pCtrl->NextPrinterPaper(&p)) {
        if (!p.wPaperCode) continue;
        if (n++ == r) {
            pCtrl->SetUserPaper(&p);
            bFound = TRUE;
            break;
        }
    }
    if (!bFound) return;
    BDL_CDialog::OnOK();
}

void CVelkPaper::OnDblclkList(NMHDR*, LRESULT* pResult)
{
    OnOK();
    *pResult = 0;
}
