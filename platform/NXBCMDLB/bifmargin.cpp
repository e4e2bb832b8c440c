// The margin dialogs of the command library (BIF_CMargin.h).
#include "NXBCMDLB/BIF_CMargin.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "BRENORST/lgeo.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/bmsg.h"

namespace {

// The edits of the four margins: top, bottom, left, right.
const int kEdits[4] = {1011, 1012, 1013, 1014};
// The paper kinds the table dialog lists, in its order.
const int kKinds[11] = {0, 1, 2, 3, 4, 11, 12, 5, 6, 7, 8};

// %g keeps six significant digits and drops trailing zeros: 10.0 shows as 10, but 12.3456789 shows
// as 12.3457, and that rounded text is what ReadMargins later reads back.
CString MarginText(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return CString(buf);
}

// The four edits into m (top, bottom, left, right): FALSE after the
// message and with the focus on the first margin that is no number from 0
// to 100.
BOOL ReadMargins(CDialog& dlg, double* m)
{
    for (int i = 0; i < 4; ++i) {
        CString text;
        dlg.GetDlgItemText(kEdits[i], text);
        double v = atof(text);
        // The text is checked as well because atof gives 0 for text without a number. The range
        // test is negated so that a NaN fails too.
        if (!lschkFdigit(text) || !(v >= 0.0 && v <= 100.0)) {
            if (bmsgSet(0x4004A, 20, "0", "100", nullptr)) bmsgDispMsgBox(0);
            // With TRUE the message takes a window handle, and the dialog manager moves the focus
            // itself and keeps its default button in step.
            dlg.SendMessage(WM_NEXTDLGCTL, (WPARAM)::GetDlgItem(dlg.m_hWnd, kEdits[i]), TRUE);
            return FALSE;
        }
        // The margins before a bad one are already stored when FALSE comes back, so callers read
        // into a local array.
        m[i] = v;
    }
    return TRUE;
}

void ShowMargins(CDialog& dlg, const double* m)
{
    for (int i = 0; i < 4; ++i) dlg.SetDlgItemText(kEdits[i], MarginText(m[i]));
}

void CenterOn(CDialog& dlg, CWnd* pParent, BOOL bCenter)
{
    if (bCenter && pParent && pParent->GetSafeHwnd()) dlg.CenterWindow(pParent);
}

} // namespace

// The index is the paper kind, not the position in kKinds: 5 is B3 and 11 is B1. Kinds 9 and 10
// and numbers out of range give an empty name.
const char* bifMarginPaperName(int nKind)
{
    static const char* const names[13] = {"A0", "A1", "A2", "A3", "A4", "B3", "B4", "B5", "任意", "", "", "B1", "B2"};
    return nKind >= 0 && nKind < 13 ? names[nKind] : "";
}

BIF_CMarginCtrl::BIF_CMarginCtrl() { std::memset(m_dMargin, 0, sizeof m_dMargin); }

// ---------------------------------------------------------------------------
BIF_CMarginSet::BIF_CMarginSet(LPCSTR pszName, signed char cPaperKind, BOOL bKept, double dTop, double dBottom,
                               double dLeft, double dRight, CWnd* pParent, BOOL bCenter)
    : BDL_CDialog(pParent, "NXBCMDLB.dll", 0, IDD), m_strName(pszName ? pszName : ""), m_cPaperKind(cPaperKind),
      m_bKept(bKept), m_bCenter(bCenter), m_dMargin{dTop, dBottom, dLeft, dRight}
{
}

BOOL BIF_CMarginSet::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(1001, m_strName);
    SetDlgItemText(1002, bifMarginPaperName(m_cPaperKind));
    ShowMargins(*this, m_dMargin);
    // This limits typing only; a longer text set by ShowMargins stays whole.
    for (int id : kEdits) ::SendDlgItemMessageA(m_hWnd, id, EM_LIMITTEXT, 8, 0);
    CenterOn(*this, m_pParentWnd, m_bCenter);
    return TRUE;
}

void BIF_CMarginSet::OnOK()
{
    double m[4];
    // A bad margin leaves both m_dMargin and the open dialog as they were.
    if (!ReadMargins(*this, m)) return;
    std::memcpy(m_dMargin, m, sizeof m_dMargin);
    BDL_CDialog::OnOK();
}

void BIF_CMarginSet::GetMargins(double* pTop, double* pBottom, double* pLeft, double* pRight) const
{
    if (pTop) *pTop = m_dMargin[0];
    if (pBottom) *pBottom = m_dMargin[1];
    if (pLeft) *pLeft = m_dMargin[2];
    if (pRight) *pRight = m_dMargin[3];
}

// ---------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(BIF_CPrintMargin, BDL_CDialog)
    ON_CBN_SELCHANGE(1020, &BIF_CPrintMargin::OnKindChange)
END_MESSAGE_MAP()

BIF_CPrintMargin::BIF_CPrintMargin(BIF_CMarginCtrl* pCtrl, CWnd* pParent, BOOL bCenter)
    : BDL_CDialog(pParent, "NXBCMDLB.dll", 0, IDD), m_pCtrl(pCtrl), m_bCenter(bCenter), m_nKind(-1)
{
    // Edits go to this copy, so Cancel leaves the caller's margins alone; OnOK writes it back.
    if (pCtrl) m_work = *pCtrl;
}

// Records in m_nKind whose margins the edits now hold, which TakeKind relies on. The kind is used
// as a column index unchecked, so it must be a valid one.
void BIF_CPrintMargin::ShowKind(int nKind)
{
    m_nKind = nKind;
    double m[4];
    for (int t = 0; t < 4; ++t) m[t] = m_work.m_dMargin[t][nKind];
    ShowMargins(*this, m);
}

// Stores the edits under the kind they were shown for, not the one now selected, so it must run
// before ShowKind overwrites them. Before a kind is shown there is nothing to store.
BOOL BIF_CPrintMargin::TakeKind()
{
    if (m_nKind < 0) return TRUE;
    double m[4];
    if (!ReadMargins(*this, m)) return FALSE;
    for (int t = 0; t < 4; ++t) m_work.m_dMargin[t][m_nKind] = m[t];
    return TRUE;
}

BOOL BIF_CPrintMargin::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND hKind = ::GetDlgItem(m_hWnd, 1020);
    for (int k : kKinds) {
        // The kind travels as item data because list position and kind differ: the sixth entry is
        // kind 11.
        int i = (int)::SendMessageA(hKind, CB_ADDSTRING, 0, (LPARAM)bifMarginPaperName(k));
        ::SendMessageA(hKind, CB_SETITEMDATA, i, k);
    }
    ::SendMessageA(hKind, CB_SETCURSEL, 0, 0);
    for (int id : kEdits) ::SendDlgItemMessageA(m_hWnd, id, EM_LIMITTEXT, 8, 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the first kind has to be shown by hand.
    ShowKind(kKinds[0]);
    CenterOn(*this, m_pParentWnd, m_bCenter);
    return TRUE;
}

void BIF_CPrintMargin::OnKindChange()
{
    HWND hKind = ::GetDlgItem(m_hWnd, 1020);
    // The combo box has already moved to the new kind here, so after a bad margin the selection is
    // put back to m_nKind. Setting it sends no notice, so this handler is not entered again.
    if (!TakeKind()) {
        // the margins shown stay until they are numbers
        for (int i = 0; i < (int)::SendMessageA(hKind, CB_GETCOUNT, 0, 0); ++i)
            if ((int)::SendMessageA(hKind, CB_GETITEMDATA, i, 0) == m_nKind) ::SendMessageA(hKind, CB_SETCURSEL, i, 0);
        return;
    }
    int sel = (int)::SendMessageA(hKind, CB_GETCURSEL, 0, 0);
    if (sel == CB_ERR) return;
    ShowKind((int)::SendMessageA(hKind, CB_GETITEMDATA, sel, 0));
}

void BIF_CPrintMargin::OnOK()
{
    if (!TakeKind()) return;
    if (m_pCtrl) *m_pCtrl = m_work;
    BDL_CDialog::OnOK();
}
