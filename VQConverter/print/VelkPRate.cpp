// The print size controls, the magnification parameter and the formatters.
#include "VelkPRate.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "VelkBase.h"
#include "VelkPrintCtrl.h"
#include "VelkPrintDialog.h"
#include "NXBLIBRY/blib.h"

// Converts the print magnification between a percentage in m_dRate and the text of the print
// settings dialog. CVelkPRate picks the starting rate and recalculates it when the paper changes;
// CVelkPRate_Rate shows it as a percentage, CVelkPRate_Criterion as a numerator and denominator.
// Each of these two shows its own fields in Init and hides the other's, and its GetRate reads the
// fields back. GetRate answers 0 when the input cannot be used, unless the check box 2078 is set,
// in which case bad input quietly becomes 100. Controls are looked up through the dialog that Init
// stores.
static LDE_CSourceInfo s_srcInfo(__FILE__);

// ---------------------------------------------------------------------------
// Formatters and messages.
CString FormatDecimal(double value, int n)
{
    if (!(value > 0.0) || !std::isfinite(value) || n < 0) return CString();
    double scale = std::pow(10.0, n);
    double i = std::trunc(value);
    // Whole part and fraction are split so that rounding works on the fraction alone; a carry such
    // as 0.996 to 100 hundredths is taken up by the sum below.
    double k = std::trunc((value - i) * scale + 0.5);
    int dec = 0, sign = 0;
    const char* digits = _fcvt(i + k / scale, n, &dec, &sign);
    if (!digits) return CString();
    CString text;
    // _fcvt returns bare digits and the position of the point. 12.5 gives "1250" with dec 2; 0.05
    // gives "5" with dec -1, so one zero is put in after "0.".
    if (dec > 0) {
        CString all(digits);
        if (dec > all.GetLength()) dec = all.GetLength();
        text = all.Left(dec) + "." + all.Mid(dec);
    } else {
        text = "0.";
        for (int z = 0; z < -dec; ++z) text += '0';
        text += digits;
    }
    double v = atof(text);
    if (v == std::trunc(v)) {
        int point = text.Find('.');
        if (point >= 0) text = text.Left(point);
    }
    return text;
}

CString FormatRealTrim(double value)
{
    CString text = FormatDecimal(value, 15);
    // Trailing zeros are cut only behind a decimal point; otherwise "100" would shrink to "1".
    if (text.Find('.') >= 0) {
        int last = -1;
        for (int i = text.GetLength() - 1; i >= 0; --i)
            if (text[i] >= '1' && text[i] <= '9') {
                last = i;
                break;
            }
        text = text.Left(last + 1);
        if (!text.IsEmpty() && text[text.GetLength() - 1] == '.') text = text.Left(text.GetLength() - 1);
    }
    return text;
}

// Turns an infinite or NaN rate, such as one from a division by zero, into 100 percent.
double FiniteRate(double rate) { return std::isfinite(rate) ? rate : 100.0; }

void VelkPrintMessage(DWORD dwId, LPCSTR a1, LPCSTR a2, LPCSTR a3)
{
    if (bmsgSet(dwId, 20, a1, a2, a3, nullptr)) bmsgDispMsgBox(0);
}

// ---------------------------------------------------------------------------
// The magnification parameter.
CString CVelkPrintRateParam::GetScaleText()
{
    if (m_dRate == 0.0 || m_dFactor == 0.0) return CString("0");
    return FormatDecimal(100.0 / (m_dRate * m_dFactor), 2);
}

double CVelkPrintRateParam::SetScaleText(LPCSTR pszText)
{
    CString text(pszText ? pszText : "");
    // Text equal to what is displayed keeps the unrounded rate. Zero or unreadable text answers 0
    // but leaves the stored rate alone.
    if (text == GetScaleText()) return m_dRate;
    double n = atof(text);
    if (n == 0.0) return 0.0;
    m_dRate = FiniteRate(100.0 / (n * m_dFactor));
    return m_dRate;
}

CString CVelkPrintRateParam::GetRateText() { return FormatDecimal(m_dRate, 2); }

double CVelkPrintRateParam::SetRateText(LPCSTR pszText)
{
    CString text(pszText ? pszText : "");
    // A rate of 33.3333 is displayed as "33.33"; reading that text back unchanged must not cut the
    // rate to 33.33.
    if (text == GetRateText()) return m_dRate;
    m_dRate = atof(text);
    return m_dRate;
}

// ---------------------------------------------------------------------------
// The size controls' common part.
namespace {

CString ItemText(HWND h)
{
    CString s;
    if (!h) return s;
    int n = ::GetWindowTextLengthA(h);
    std::vector<char> buf((size_t)n + 1, 0);
    ::GetWindowTextA(h, buf.data(), n + 1);
    return CString(buf.data());
}

// Without a dialog or drawing the factor is 1, which leaves the rate unscaled.
double Factor(const CVelkPrintDialog* d) { return d && d->GetZum() ? d->GetZum()->GetScaleFactor() : 1.0; }

} // namespace

HWND CVelkPRate::Item(int nID) const
{
    HWND hDlg = m_pDlg ? m_pDlg->GetSafeHwnd() : nullptr;
    return hDlg ? ::GetDlgItem(hDlg, nID) : nullptr;
}

void CVelkPRate::Show(int nID, int nCmd) const
{
    if (HWND h = Item(nID)) ::ShowWindow(h, nCmd);
}

void CVelkPRate::Focus(int nID) const
{
    HWND h = Item(nID);
    // WM_NEXTDLGCTL with TRUE passes a window handle and lets the dialog manager move the focus,
    // so default button and text selection follow, which plain SetFocus would not do.
    if (h) ::SendMessageA(m_pDlg->GetSafeHwnd(), WM_NEXTDLGCTL, (WPARAM)h, TRUE);
}

BOOL CVelkPRate::IsNoSizeChecked() const
{
    HWND h = Item(2078);
    return h && ::SendMessageA(h, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Only standard, free and user papers have one size to calculate a rate from. Other kinds, such as
// the automatic paper or no selection (255), get 100.
void CVelkPRate::TakePaperRate(signed char cKind)
{
    CVelkPrintCtrl* pCtrl = m_pDlg ? m_pDlg->GetCtrl() : nullptr;
    if (!bgbIsStdPaper(cKind) && cKind != CVelkPrintCtrl::PAPER_FREE && cKind != CVelkPrintCtrl::PAPER_USER)
        m_dRate = 100.0;
    else
        m_dRate = pCtrl ? FiniteRate(pCtrl->CalcPrintRate(m_pDlg->GetZum(), cKind)) : 100.0;
}

// The rate comes from the first source that applies: a nonzero value, the confirmed rate in the
// work record, then the selected paper. A null pDlg keeps the dialog stored earlier; with none at
// all the answer is 0.
double CVelkPRate::Init(CVelkPrintDialog* pDlg, double value)
{
    if (pDlg) m_pDlg = pDlg;
    if (!m_pDlg) return 0.0;
    if (value != 0.0) {
        m_dRate = value;
        return m_dRate;
    }
    CVelkPrintCtrl* pCtrl = m_pDlg->GetCtrl();
    signed char cKind = pCtrl ? pCtrl->GetPaperComboSel() : (signed char)255;
    if (Item(2150) && Item(2151)) {
        Show(2150, SW_SHOWNA);
        Show(2151, SW_HIDE);
    }
    if (m_pDlg->GetWork().dwFlags & PF_CONFIRMED) {
        m_dRate = m_pDlg->GetWork().dRate;
        return m_dRate;
    }
    TakePaperRate(cKind);
    return m_dRate;
}

double CVelkPRate::OnPaperChanged(signed char cKind)
{
    TakePaperRate(cKind);
    return m_dRate;
}

void CVelkPRate::Enable(BOOL bEnable)
{
    // All controls are checked before one is changed, so a missing control leaves the group as it
    // was.
    const int ids[4] = {2150, 2073, 2131, 2074};
    for (int id : ids)
        if (!Item(id)) return;
    for (int id : ids) ::EnableWindow(Item(id), bEnable);
}

// ---------------------------------------------------------------------------
// The magnification control.
void CVelkPRate_Rate::SetSpinRange(double v) const
{
    HWND hSpin = Item(2074);
    BGB_CZum* pZum = m_pDlg->GetZum();
    // The upper limit is the paper factor in percent: factor 4 gives 400. A limit below 1, too
    // large or NaN becomes 1, which keeps the cast to int defined.
    double top = (pZum ? pZum->GetPaperFactor() : 1.0) * 100.0;
    int upper = top >= 1.0 && top < 2e9 ? (int)top : 1;
    ::SendMessageA(hSpin, UDM_SETRANGE32, 1, upper);
    double t = std::isfinite(v) && std::fabs(v) < 2e9 ? std::trunc(v) : 0.0;
    ::SendMessageA(hSpin, UDM_SETPOS, 0, MAKELPARAM(LOWORD((int)t), 0));
}

double CVelkPRate_Rate::Init(CVelkPrintDialog* pDlg, double value)
{
    double v = CVelkPRate::Init(pDlg, value);
    if (!m_pDlg) return 0.0;
    CVelkPrintRateParam p(Factor(m_pDlg));
    p = v;
    for (int id : {2140, 2139, 1007, 2154, 1009}) Show(id, SW_HIDE);
    if (!Item(2074) || !Item(2073) || !Item(2131)) return 0.0;
    // The spin is set before the edit text, so the text's decimals stand even if the spin writes
    // its whole-number position into the edit.
    SetSpinRange(v);
    ::SendMessageA(Item(2073), EM_LIMITTEXT, 9, 0);
    ::SetWindowTextA(Item(2073), p.GetRateText());
    ::SetWindowTextA(Item(2150), "倍率(&R)：");
    for (int id : {2073, 2131, 2074}) Show(id, SW_SHOW);
    return v;
}

double CVelkPRate_Rate::OnPaperChanged(signed char cKind)
{
    double v = CVelkPRate::OnPaperChanged(cKind);
    if (!m_pDlg) return 0.0;
    CVelkPrintRateParam p(Factor(m_pDlg));
    p = v;
    if (!Item(2074)) return 0.0;
    SetSpinRange(v);
    if (!Item(2073)) return 0.0;
    ::SetWindowTextA(Item(2073), p.GetRateText());
    return v;
}

double CVelkPRate_Rate::GetRate()
{
    if (!Item(2078) || !Item(2073)) return 0.0;
    CString text = ItemText(Item(2073));
    CVelkPrintRateParam p(Factor(m_pDlg));
    // The parameter starts from the stored rate so that SetRateText can recognise unedited text
    // and keep the full precision.
    p = m_dRate;
    p.SetRateText(text);
    m_dRate = p.GetRate();
    double n = atof(text);
    if (n < 1.0 || n > 10000.0) m_dRate = 0.0;
    // Written as a negated comparison so that NaN, which passes the range test above, is rejected
    // as well.
    if (!(m_dRate >= 1.0)) {
        if (IsNoSizeChecked()) {
            m_dRate = 100.0;
        } else {
            VelkPrintMessage(0x4004A, "1", "10000");
            Focus(2073);
            return 0.0;
        }
    }
    return m_dRate;
}

// ---------------------------------------------------------------------------
// The fraction control.
double CVelkPRate_Criterion::Init(CVelkPrintDialog* pDlg, double value)
{
    // The base Init has not stored pDlg yet, so the factor is taken from the argument first.
    CVelkPrintRateParam p(Factor(pDlg ? pDlg : m_pDlg));
    p = CVelkPRate::Init(pDlg, value);
    if (!m_pDlg) return 0.0;
    for (int id : {2073, 2131, 2074, 2140, 2139})
        if (!Item(id)) return 0.0;
    for (int id : {2073, 2131, 2074, 2140, 2139}) Show(id, SW_HIDE);
    for (int id : {1007, 2154, 1009})
        if (!Item(id)) return 0.0;
    for (int id : {1007, 2154, 1009}) Show(id, SW_SHOW);
    double r = ShowFraction(p);
    ::SetWindowTextA(Item(2150), "縮尺(&K)：");
    return r;
}

double CVelkPRate_Criterion::OnPaperChanged(signed char cKind)
{
    CVelkPrintRateParam p(Factor(m_pDlg));
    p = CVelkPRate::OnPaperChanged(cKind);
    return ShowFraction(p);
}

void CVelkPRate_Criterion::Enable(BOOL bEnable)
{
    const int ids[4] = {1007, 2154, 1009, 2150};
    for (int id : ids)
        if (!Item(id)) return;
    for (int id : ids) ::EnableWindow(Item(id), bEnable);
}

// Writes the active paper scale's numerator and a denominator adjusted for the rate. With r = 50,
// f = 0.01 and a paper scale of 1/1, the denominator is 100 / 0.5 * 1, shown as 1 over 200.
// Answers the rate, or 0 without a drawing or when no fraction can be formed.
double CVelkPRate_Criterion::ShowFraction(CVelkPrintRateParam& p)
{
    BGB_CZum* pZum = m_pDlg ? m_pDlg->GetZum() : nullptr;
    if (!pZum) return 0.0;
    const double r = p.GetRate(), f = pZum->GetScaleFactor(), gr = pZum->GetActivePaperScaleRate();
    const BGB_Fraction ps = pZum->GetActivePaperScale();
    // These fractions serve purely as a test: a zero in either means the ratio has no usable
    // fraction form. The displayed texts come from ps.
    long n1 = 0, d1 = 0, n2 = 0, d2 = 0;
    bliDoubleToFRACTScale(gr, &n1, &d1);
    bliDoubleToFRACTScale(r / 100.0 * f * gr, &n2, &d2);
    if (n1 && d1 && n2 && d2 && r * f != 0.0) {
        CString numer;
        numer.Format("%d", (int)ps.numer);
        CString denom = FormatDecimal(100.0 / (r * f) * (double)ps.denom, 2);
        ::SetWindowTextA(Item(1007), numer);
        ::SetWindowTextA(Item(2154), denom);
        return r;
    }
    if (IsNoSizeChecked()) return 100.0;
    const BGB_CSheetGrp* g = pZum->GetActiveSheetGrp();
    BGB_Fraction sc = pZum->GetZumenScale();
    CString text;
    // The casts are needed because Format takes variable arguments; the temporary strings live
    // until this statement ends.
    text.Format("図面縮尺 【 %d / %d 】\nレイアウト印刷倍率 【 %s : %s 】\n図面用紙と印刷用紙の比率 又は 前回印刷倍率 【 %s 】\n"
                "から算出される比率を縮尺表現〔分子／分母 〕できません。\n\n",
                (int)sc.numer, (int)sc.denom, g ? (LPCSTR)FormatRealTrim(g->GetPaperScaleNumer()) : "1",
                g ? (LPCSTR)FormatRealTrim(g->GetPaperScaleDenom()) : "1", (LPCSTR)FormatRealTrim(r));
    text += "倍率に切り替えるか、";
    text += "図面縮尺や、レイアウト印刷倍率の見直しを行ってください。";
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    return 0.0;
}

// nKind 0 is an empty field, 1 a value that is not positive, 2 a ratio out of range, the one case
// that uses the limits. The focus goes to field nID so the user can correct it.
double CVelkPRate_Criterion::ReportError(int nKind, int nID, double dLower, double dUpper)
{
    if (IsNoSizeChecked()) {
        m_dRate = 100.0;
        return 100.0;
    }
    switch (nKind) {
    case 0: VelkPrintMessage(0x40020); break;
    case 1: VelkPrintMessage(0x404B1, "0"); break;
    default: VelkPrintMessage(0x90045, FormatRealTrim(dLower), FormatRealTrim(dUpper), "\n"); break;
    }
    Focus(nID);
    return 0.0;
}

double CVelkPRate_Criterion::GetRate()
{
    BGB_CZum* pZum = m_pDlg ? m_pDlg->GetZum() : nullptr;
    if (!pZum || !Item(1007) || !Item(2154) || !Item(2078)) return 0.0;
    const double f = pZum->GetScaleFactor(), gr = pZum->GetActivePaperScaleRate();
    const double g = gr * f;
    CString a = ItemText(Item(1007)), b = ItemText(Item(2154));
    if (a.IsEmpty() || b.IsEmpty()) return ReportError(0, b.IsEmpty() ? 2154 : 1007, 0.0, 0.0);
    double na = atof(a), nb = atof(b);
    int nMarked = 0;
    // The tests are negated so NaN counts as bad too. If both fields are bad, the denominator gets
    // the focus.
    if (!(na > 0.0)) nMarked = 1007;
    if (!(nb > 0.0)) nMarked = 2154;
    if (nMarked) return ReportError(1, nMarked, 0.0, 0.0);
    double q = na / nb;
    // The ratio may differ from g by a factor of 100 at most: g = 0.5 allows 0.005 to 50.
    if (q >= g / 100.0 && q <= g * 100.0 && gr != 0.0 && f != 0.0) {
        // Reverses ShowFraction: 1 over 200 with gr = 1 and f = 0.01 gives 100 * 0.005 / 0.01 =
        // 50.
        m_dRate = FiniteRate(100.0 * q / gr / f);
        return m_dRate;
    }
    return ReportError(2, 1007, g / 100.0, g * 100.0);
}
