// The print size controls of the print settings dialog, the magnification
// parameter and the number formatters.
//
// The dialog gives the print size in one of two ways, each run by a size
// control that shows, checks and converts its own group of controls:
//   - CVelkPRate_Rate, the magnification in percent (edit 2073 with its
//     up-down 2074 and the "%" 2131);
//   - CVelkPRate_Criterion, a scale numerator / denominator (edit 1007,
//     "/" 1009, denominator combo 2154), relative to the drawing's scale
//     and the active sheet group's paper scale.
// Button 2150 carries the active control's caption; 2140 and 2139 stay
// hidden. A control answers 0.0 from Init, OnPaperChanged and GetRate when
// a control it needs is missing or the value is not valid (it has said why
// by message); the dialog takes 0.0 as "no valid size". With check box
// 2078 ("no print size") checked, every invalid size is 100.0 silently.
//
// Messages go through the base libraries' message service (bmsgSet with
// kind 20, then bmsgDispMsgBox): 262218 (0x4004A, "from %1 to %2"),
// 262176 (0x40020, an empty field), 263345 (0x404B1, "above %1"), 589893
// (0x90045, a scale out of range).
#pragma once
#include <windows.h>
#include "afx/afx.h"

class CVelkPrintDialog;

// A number as text with n decimals: empty for a value that is not above
// 0.0 (or not finite); a value without fraction has neither point nor
// decimals ("100"); otherwise all n decimals ("70.70", "0.05"). The value
// is rounded at the n-th decimal, half up; the sign is never written.
CString FormatDecimal(double value, int n);
// FormatDecimal with 15 decimals, trailing zeros dropped ("12.5", "50").
CString FormatRealTrim(double value);
// A magnification that is not a finite number reads as 100.0.
double FiniteRate(double rate);
// A message of the print dialogs through the message service (bmsgSet
// kind 20 with the texts given, bmsgDispMsgBox when prepared).
void VelkPrintMessage(DWORD dwId, LPCSTR a1 = nullptr, LPCSTR a2 = nullptr, LPCSTR a3 = nullptr);

// A magnification and the denominator N of the scale 1/N it gives for a
// drawing scale factor (the drawing's numerator / denominator).
class CVelkPrintRateParam {
public:
    CVelkPrintRateParam() { Reset(); }
    explicit CVelkPrintRateParam(double dFactor) : m_dRate(1.0), m_dFactor(dFactor) {}
    CVelkPrintRateParam(const CVelkPrintRateParam&) = default;
    CVelkPrintRateParam& operator=(const CVelkPrintRateParam&) = default;
    CVelkPrintRateParam& operator=(double dRate)
    {
        m_dRate = dRate;
        return *this;
    }
    virtual ~CVelkPrintRateParam() = default;
    void Reset()
    {
        m_dRate = 1.0;
        m_dFactor = 1.0;
    }
    double GetRate() const { return m_dRate; }
    void SetRate(double dRate) { m_dRate = dRate; }

    // "0" when the rate or the factor is 0.0, else N with two decimals.
    virtual CString GetScaleText();
    // A text equal to GetScaleText keeps the rate (a shown, rounded value
    // does not replace it); N = 0 answers 0.0 and keeps it; otherwise the
    // rate becomes 100 / (N x factor), answered.
    virtual double SetScaleText(LPCSTR pszText);
    // The rate with two decimals.
    virtual CString GetRateText();
    // A text equal to GetRateText keeps the rate; otherwise its value.
    virtual double SetRateText(LPCSTR pszText);

    double m_dRate;
    double m_dFactor;
};

class CVelkPRate {
public:
    explicit CVelkPRate(CVelkPrintDialog* pDlg) : m_pDlg(pDlg), m_dRate(100.0) {}
    virtual ~CVelkPRate() = default;
    CVelkPRate(const CVelkPRate&) = delete;
    CVelkPRate& operator=(const CVelkPRate&) = delete;

    // value 0.0: the confirmed magnification of the dialog's settings, or
    // the one of the drawing's paper on the paper chosen; another value is
    // taken as it is. A dialog given replaces the one kept.
    virtual double Init(CVelkPrintDialog* pDlg, double value);   // 0
    // The magnification of the drawing's paper on a paper kind.
    virtual double OnPaperChanged(signed char cKind);              // 1
    virtual void Enable(BOOL bEnable);                             // 2
    virtual double GetRate() = 0;                                  // 3
    // 0 the magnification control, 2 the fraction control.
    virtual int GetKind() = 0;                                     // 4
    virtual void FocusInput() {}                                   // 5

protected:
    // The magnification for a paper kind (100.0 for a kind that is not
    // standard, free or user paper).
    void TakePaperRate(signed char cKind);
    HWND Item(int nID) const;
    void Show(int nID, int nCmd) const;
    void Focus(int nID) const;
    BOOL IsNoSizeChecked() const;

    CVelkPrintDialog* m_pDlg;
    double m_dRate;
};

class CVelkPRate_Rate : public CVelkPRate {
public:
    using CVelkPRate::CVelkPRate;
    double Init(CVelkPrintDialog* pDlg, double value) override;
    double OnPaperChanged(signed char cKind) override;
    double GetRate() override;
    int GetKind() override { return 0; }
    void FocusInput() override { Focus(2073); }

private:
    void SetSpinRange(double v) const;
};

class CVelkPRate_Criterion : public CVelkPRate {
public:
    using CVelkPRate::CVelkPRate;
    double Init(CVelkPrintDialog* pDlg, double value) override;
    double OnPaperChanged(signed char cKind) override;
    void Enable(BOOL bEnable) override;
    double GetRate() override;
    int GetKind() override { return 2; }
    void FocusInput() override { Focus(2154); }

    // Shows the rate of p as numerator / denominator; 0.0 (after a
    // warning) when it cannot be written so.
    double ShowFraction(CVelkPrintRateParam& p);
    // kind 0 an empty field, 1 a value not above 0, 2 out of range.
    double ReportError(int nKind, int nID, double dLower, double dUpper);
};
