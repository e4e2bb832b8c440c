// Sheets of a drawing and the sheet start.
#include "NXBCOMMN/BGB_CZum.h"
#include "zumtext.h"
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <cmath>

static BGB_SheetFigureFreeProc s_figFree = nullptr;

void bgbSetSheetFigureFree(BGB_SheetFigureFreeProc proc) { s_figFree = proc; }

BGB_CSheet::BGB_CSheet(BGB_CZum* zum)
    : m_pZum(zum), m_wId(0), m_bOwnScale(FALSE), m_scale{1, 1}, m_bColor(FALSE), m_color{0, 0},
      m_pFirstTop(nullptr), m_pLastTop(nullptr), m_nFigures(0)
{
}

BGB_CSheet::~BGB_CSheet()
{
    if (m_pFirstTop && s_figFree) s_figFree(this);
    m_pFirstTop = m_pLastTop = nullptr;
}

BOOL BGB_CSheet::SetSheetName(const char* name, int /*notify*/, int mark)
{
    std::string s = name ? name : "";
    zumCutText(s, 31);
    m_name = s;
    if (mark && m_pZum) m_pZum->MarkChanged();
    return TRUE;
}

BOOL BGB_CSheet::SetScale(const BGB_Fraction* scale)
{
    if (!scale) {
        m_bOwnScale = FALSE;
        return TRUE;
    }
    if (scale->numer <= 0 || scale->denom <= 0) return FALSE;
    m_bOwnScale = TRUE;
    m_scale = *scale;
    return TRUE;
}

BGB_Fraction BGB_CSheet::GetScale() const
{
    if (m_bOwnScale || !m_pZum) return m_scale;
    return m_pZum->GetZumenScale();
}

const DWORD* BGB_CSheet::GetColor(bool) const { return m_color; }

void BGB_CSheet::SetColor(BBATR_Color color)
{
    m_bColor = TRUE;
    m_color[0] = color;
    m_color[1] = 1;
}

void BGB_CSheet::SetDisableColor()
{
    m_bColor = FALSE;
    m_color[0] = 0;
    m_color[1] = 0;
}

// ---- the sheets of a drawing

BGB_CZumSheet::BGB_CZumSheet() : m_nCurrent(-1), m_wNextSheetId(1) {}

BGB_CZumSheet::~BGB_CZumSheet() { DeleteAllSheets(); }

BGB_CSheet* BGB_CZumSheet::GetSheetAt(int i) const
{
    return (i >= 0 && i < (int)m_sheets.size()) ? m_sheets[i] : nullptr;
}

int BGB_CZumSheet::IndexOfSheet(const BGB_CSheet* sheet) const
{
    for (size_t i = 0; i < m_sheets.size(); ++i)
        if (m_sheets[i] == sheet) return (int)i;
    return -1;
}

BGB_CSheet* BGB_CZumSheet::GetCurrentSheet() const { return GetSheetAt(m_nCurrent); }

BOOL BGB_CZumSheet::SetCurrentSheet(BGB_CSheet* sheet)
{
    int i = IndexOfSheet(sheet);
    if (i < 0) return FALSE;
    m_nCurrent = i;
    return TRUE;
}

BOOL BGB_CZumSheet::MoveSheet(int from, int to)
{
    int n = (int)m_sheets.size();
    if (from < 0 || from >= n || to < 0 || to >= n) return FALSE;
    BGB_CSheet* cur = GetCurrentSheet();
    BGB_CSheet* s = m_sheets[from];
    m_sheets.erase(m_sheets.begin() + from);
    m_sheets.insert(m_sheets.begin() + to, s);
    m_nCurrent = IndexOfSheet(cur);
    return TRUE;
}

BGB_CSheet* BGB_CZumSheet::FindSheet(const char* name, BOOL useZumScale, const BGB_Fraction* scale) const
{
    for (BGB_CSheet* s : m_sheets) {
        if (strcmp(s->GetSheetName(), name ? name : "") != 0) continue;
        if (useZumScale) {
            if (!s->HasOwnScale()) return s;
            continue;
        }
        if (!s->HasOwnScale() || !scale) continue;
        BGB_Fraction f = s->GetScale();
        if (f.numer == scale->numer && f.denom == scale->denom) return s;
    }
    return nullptr;
}

void BGB_CZumSheet::AppendSheet(BGB_CSheet* sheet)
{
    sheet->SetSheetId(m_wNextSheetId++);
    m_sheets.push_back(sheet);
}

BOOL BGB_CZumSheet::DetachSheet(BGB_CSheet* sheet)
{
    int i = IndexOfSheet(sheet);
    if (i < 0) return FALSE;
    BGB_CSheet* cur = GetCurrentSheet();
    m_sheets.erase(m_sheets.begin() + i);
    m_nCurrent = (cur == sheet) ? (m_sheets.empty() ? -1 : 0) : IndexOfSheet(cur);
    return TRUE;
}

void BGB_CZumSheet::DeleteAllSheets()
{
    std::vector<BGB_CSheet*> v;
    v.swap(m_sheets);
    m_nCurrent = -1;
    for (BGB_CSheet* s : v) delete s;
}

BGB_CSheet* binitSheetCreate(BGB_CZum* zum, int bCurrent, const char* name)
{
    if (!zum) return nullptr;
    BGB_CSheet* s = new BGB_CSheet(zum);
    zum->AppendSheet(s);
    char buf[32];
    if (!name) {
        snprintf(buf, sizeof(buf), "Sheet%d", zum->GetSheetCount());
        name = buf;
    }
    s->SetSheetName(name, 0, 0);
    if (bCurrent || zum->GetSheetCount() == 1) zum->SetCurrentSheet(s);
    return s;
}

BOOL binitSheetDelete(BGB_CSheet* sheet)
{
    if (!sheet || !sheet->GetZum()) return FALSE;
    if (!sheet->GetZum()->DetachSheet(sheet)) return FALSE;
    delete sheet;
    return TRUE;
}

// ---- sheet groups

BGB_CSheetGrp::BGB_CSheetGrp(BGB_CZum* zum)
    : m_pZum(zum), m_paperSize(3), m_dWidth(420.0), m_dHeight(297.0), m_dScaleNumer(1.0), m_dScaleDenom(1.0),
      m_area{0, 0, 420, 297},
      m_nMarginUse(0), m_margin{0, 0, 0, 0}
{
    // ids unique in the process: a counter, with the process id
    static LONG s_next = 0;
    m_uid.dw[0] = (DWORD)InterlockedIncrement(&s_next);
    m_uid.dw[1] = GetCurrentProcessId() | 0x80000000u;
}

void BGB_CSheetGrp::SetPaperDimension(double width, double height)
{
    m_dWidth = width;
    m_dHeight = height;
}

void BGB_CSheetGrp::SetGrpName(const char* name)
{
    m_name = name ? name : "";
    zumCutText(m_name, 31);
}

void BGB_CSheetGrp::SetPaperScaleRate(double rate)
{
    m_dScaleNumer = rate;
    m_dScaleDenom = 1.0;
}

BOOL BGB_CSheetGrp::SetPaperScale(double numer, double denom)
{
    if (!(numer > 0) || !(denom > 0) || !std::isfinite(numer) || !std::isfinite(denom)) return FALSE;
    m_dScaleNumer = numer;
    m_dScaleDenom = denom;
    return TRUE;
}

BGB_Fraction BGB_CSheetGrp::GetPaperScale(BOOL bRound, BOOL bReduce) const
{
    auto term = [bRound](double v) {
        if (!std::isfinite(v) || v < 1.0) return 1L;
        if (v > 2e9) return 2000000000L;
        return bRound ? std::lround(v) : (long)v;
    };
    long n = term(m_dScaleNumer), d = term(m_dScaleDenom);
    if (bReduce) {
        long a = n, b = d;
        while (b) {
            long t = a % b;
            a = b;
            b = t;
        }
        if (a > 1) {
            n /= a;
            d /= a;
        }
    }
    return BGB_Fraction{n, d};
}

void BGB_CSheetGrp::GetMargin(double* top, double* bottom, double* left, double* right) const
{
    if (top) *top = m_margin[0];
    if (bottom) *bottom = m_margin[1];
    if (left) *left = m_margin[2];
    if (right) *right = m_margin[3];
}

void BGB_CSheetGrp::SetMargin(double top, double bottom, double left, double right)
{
    m_margin[0] = top;
    m_margin[1] = bottom;
    m_margin[2] = left;
    m_margin[3] = right;
}
