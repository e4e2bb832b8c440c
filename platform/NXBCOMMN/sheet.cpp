// Sheets of a drawing and the sheet start.
#include "NXBCOMMN/BGB_CZum.h"
#include "zumtext.h"
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <cmath>

// Called by the sheet destructor to release the figures. While it is null, a sheet goes away
// without touching them.
static BGB_SheetFigureFreeProc s_figFree = nullptr;

void bgbSetSheetFigureFree(BGB_SheetFigureFreeProc proc) { s_figFree = proc; }

B_UID bgbNewUid()
{
    // a counter, with the process id
    static LONG s_next = 0;
    B_UID uid;
    // The interlocked increment gives each thread its own number, starting at 1.
    uid.dw[0] = (DWORD)InterlockedIncrement(&s_next);
    // The high bit keeps this half nonzero whatever the process id is.
    uid.dw[1] = GetCurrentProcessId() | 0x80000000u;
    return uid;
}

BGB_CSheet::BGB_CSheet(BGB_CZum* zum)
    : m_pZum(zum), m_wId(0), m_bOwnScale(FALSE), m_scale{1, 1}, m_bColor(FALSE), m_color{0, 0},
      m_pFirstTop(nullptr), m_pLastTop(nullptr), m_nFigures(0), m_uid(bgbNewUid())
{
}

void BGB_CSheet::SetExtData(int kind, BOOL on)
{
    if (kind < 1 || kind > 8) return;
    // Kinds 1 to 8 map to bits 0 to 7, so kind 3 is 0x04. Other kinds were dropped above, as they
    // have no bit in the byte.
    const BYTE bit = (BYTE)(1u << (kind - 1));
    m_byExtData = on ? (BYTE)(m_byExtData | bit) : (BYTE)(m_byExtData & ~bit);
}

// Builds the first unused name from this sheet's name and a number from 2 up: if Plan(2) is taken,
// Plan gives Plan(3). The buffer must hold 31 characters and the terminator.
BOOL BGB_CSheet::MakeSheetNames(char* pszName, int cbName, int* pNumber) const
{
    if (!m_pZum || !pszName || cbName < 32) return FALSE;
    for (int n = 2;; ++n) {
        char suffix[16];
        snprintf(suffix, sizeof suffix, "(%d)", n);
        std::string base = m_name;
        // The base is shortened to make room for the suffix: (10) takes 4, leaving 27 of the 31.
        // It starts again from m_name each round, because the suffix grows with n.
        zumCutText(base, 31 - strlen(suffix));
        std::string cand = base + suffix;
        bool used = false;
        // Names that differ only in case count as the same here, whereas FindSheet compares them
        // exactly.
        for (int i = 0; i < m_pZum->GetSheetCount() && !used; ++i)
            used = lstrcmpiA(m_pZum->GetSheetAt(i)->GetSheetName(), cand.c_str()) == 0;
        if (used) continue;
        memcpy(pszName, cand.c_str(), cand.size() + 1);
        // The place the new sheet would have, counted from 1, if it were appended.
        if (pNumber) *pNumber = m_pZum->GetSheetCount() + 1;
        return TRUE;
    }
}

BGB_CSheet::~BGB_CSheet()
{
    // The callback runs before the pointers are cleared, since it reaches the figures through the
    // sheet. A sheet without figures skips it.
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
    // Null gives up the sheet's own scale, and GetScale then follows the drawing.
    if (!scale) {
        m_bOwnScale = FALSE;
        return TRUE;
    }
    // A scale that is not positive is refused and the earlier setting stays in force.
    if (scale->numer <= 0 || scale->denom <= 0) return FALSE;
    m_bOwnScale = TRUE;
    m_scale = *scale;
    return TRUE;
}

BGB_Fraction BGB_CSheet::GetScale() const
{
    // A sheet without a drawing has nothing to follow and falls back on m_scale, which starts as
    // 1/1.
    if (m_bOwnScale || !m_pZum) return m_scale;
    return m_pZum->GetZumenScale();
}

const DWORD* BGB_CSheet::GetColor(bool) const { return m_color; }

void BGB_CSheet::SetColor(BBATR_Color color)
{
    m_bColor = TRUE;
    m_color[0] = color;
    // The second element marks the colour as set, so that colour value 0 can be told from no
    // colour in what GetColor returns.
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

// The list owns its sheets, so they are deleted with it.
BGB_CZumSheet::~BGB_CZumSheet() { DeleteAllSheets(); }

BGB_CSheet* BGB_CZumSheet::GetSheetAt(int i) const
{
    // An index of -1 gives null, which is how GetCurrentSheet answers when no sheet is current.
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
    // The current sheet is remembered by pointer, because moving shifts the indexes; m_nCurrent is
    // looked up again afterwards.
    BGB_CSheet* cur = GetCurrentSheet();
    BGB_CSheet* s = m_sheets[from];
    m_sheets.erase(m_sheets.begin() + from);
    // to is the final position: moving 0 to 2 in A B C gives B C A.
    m_sheets.insert(m_sheets.begin() + to, s);
    m_nCurrent = IndexOfSheet(cur);
    return TRUE;
}

BOOL BGB_CZumSheet::MoveSheet(BGB_CSheet* pAfter, BGB_CSheet* sheet)
{
    int from = IndexOfSheet(sheet);
    // Everything is checked before the list is touched, so a refused move changes nothing. A null
    // pAfter is allowed and means the front.
    if (from < 0 || sheet == pAfter || (pAfter && IndexOfSheet(pAfter) < 0)) return FALSE;
    BGB_CSheet* cur = GetCurrentSheet();
    m_sheets.erase(m_sheets.begin() + from);
    // Looked up only after the erase, as pAfter slides down by one if the sheet stood before it.
    // Moving A after B in A B C finds B at 0 and inserts at 1, giving B A C.
    int to = pAfter ? IndexOfSheet(pAfter) + 1 : 0;
    m_sheets.insert(m_sheets.begin() + to, sheet);
    m_nCurrent = IndexOfSheet(cur);
    return TRUE;
}

// Finds a sheet by exact name and kind of scale. With useZumScale only sheets that follow the
// drawing match; otherwise only those with their own scale do, and a null scale then finds
// nothing.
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
        // The terms are compared as they stand, so 1/2 does not match 2/4.
        if (f.numer == scale->numer && f.denom == scale->denom) return s;
    }
    return nullptr;
}

void BGB_CZumSheet::AppendSheet(BGB_CSheet* sheet)
{
    // The counter only moves forward, so removing a sheet does not free its id for the next one.
    sheet->SetSheetId(m_wNextSheetId++);
    m_sheets.push_back(sheet);
}

// Takes the sheet out of the list without deleting it; from here on the caller owns it.
BOOL BGB_CZumSheet::DetachSheet(BGB_CSheet* sheet)
{
    int i = IndexOfSheet(sheet);
    if (i < 0) return FALSE;
    BGB_CSheet* cur = GetCurrentSheet();
    m_sheets.erase(m_sheets.begin() + i);
    // a group must not keep a sheet that is gone as its own
    if (BGB_CZum* zum = sheet->GetZum())
        for (BGB_CSheetGrp* g : zum->GetSheetGrps())
            if (g->GetCurSheet() == sheet) g->SetCurSheet(nullptr);
    // If the current sheet itself was removed, the first one takes over, or -1 when none is left.
    // Otherwise the index is looked up again, as it may have shifted.
    m_nCurrent = (cur == sheet) ? (m_sheets.empty() ? -1 : 0) : IndexOfSheet(cur);
    return TRUE;
}

void BGB_CZumSheet::DeleteAllSheets()
{
    std::vector<BGB_CSheet*> v;
    // The list is emptied before the first delete, so code run by a sheet's destructor, such as
    // the figure callback, finds no half-deleted sheets in it.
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
        // The sheet has already been appended and counts itself, so the first one is called
        // Sheet1.
        snprintf(buf, sizeof(buf), "Sheet%d", zum->GetSheetCount());
        name = buf;
    }
    s->SetSheetName(name, 0, 0);
    // The first sheet becomes current even if bCurrent is 0, so a drawing with sheets does not
    // start without a current one.
    if (bCurrent || zum->GetSheetCount() == 1) zum->SetCurrentSheet(s);
    return s;
}

BOOL binitSheetDelete(BGB_CSheet* sheet)
{
    if (!sheet || !sheet->GetZum()) return FALSE;
    // Detaching comes first so that neither the list nor a group keeps a pointer to the deleted
    // sheet. A sheet that is not in its drawing's list is left alone.
    if (!sheet->GetZum()->DetachSheet(sheet)) return FALSE;
    delete sheet;
    return TRUE;
}

// ---- sheet groups

BGB_CSheetGrp::BGB_CSheetGrp(BGB_CZum* zum)
    : m_pZum(zum), m_uid(bgbNewUid()), m_paperSize(3), m_dWidth(420.0), m_dHeight(297.0), m_dScaleNumer(1.0),
      m_dScaleDenom(1.0), m_area{0, 0, 420, 297}, m_nMarginUse(0), m_margin{0, 0, 0, 0}
{
}

void BGB_CSheetGrp::SetGrpName(const char* name)
{
    std::string s = name ? name : "";
    zumCutText(s, 31);
    m_name = s;
}

void BGB_CSheetGrp::SetPaperDimension(double width, double height)
{
    m_dWidth = width;
    m_dHeight = height;
}

void BGB_CSheetGrp::SetPaperScaleRate(double rate)
{
    m_dScaleNumer = rate;
    m_dScaleDenom = 1.0;
}

BOOL BGB_CSheetGrp::SetPaperScale(double numer, double denom)
{
    // Written as negated comparisons so that NaN is refused as well. On refusal the old scale
    // stays.
    if (!(numer > 0) || !(denom > 0) || !std::isfinite(numer) || !std::isfinite(denom)) return FALSE;
    m_dScaleNumer = numer;
    m_dScaleDenom = denom;
    return TRUE;
}

BGB_Fraction BGB_CSheetGrp::GetPaperScale(BOOL bRound, BOOL bReduce) const
{
    // Brings each term into 1 to 2000000000, which fits a 32-bit long. With bRound 2.5 becomes 3,
    // without it 2.
    auto term = [bRound](double v) {
        if (!std::isfinite(v) || v < 1.0) return 1L;
        if (v > 2e9) return 2000000000L;
        return bRound ? std::lround(v) : (long)v;
    };
    long n = term(m_dScaleNumer), d = term(m_dScaleDenom);
    if (bReduce) {
        long a = n, b = d;
        // Euclid's algorithm leaves the greatest common divisor in a: 50 and 100 give 50, so
        // 50/100 becomes 1/2. Both terms are at least 1, so a cannot end up as 0.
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
    // The order in m_margin is top, bottom, left, right, as SetMargin stores it. Null skips a
    // value the caller does not want.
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

// ---- the sheet control

int BGB_CSheetControl::GetGrpCount() const { return m_pZum ? (int)m_pZum->GetSheetGrps().size() : 0; }

BGB_CSheetGrp* BGB_CSheetControl::GetGrpAt(int i) const
{
    // Without a drawing GetGrpCount is 0, so the range test also keeps m_pZum from being used
    // while null.
    return (i >= 0 && i < GetGrpCount()) ? m_pZum->GetSheetGrps()[i] : nullptr;
}

int BGB_CSheetControl::IndexOfGrp(const BGB_CSheetGrp* grp) const
{
    for (int i = 0; i < GetGrpCount(); ++i)
        if (GetGrpAt(i) == grp) return i;
    return -1;
}

BGB_CSheetGrp* BGB_CSheetControl::FindGrp(const B_UID& uid) const
{
    // An empty uid means no group, so it must not match a group whose own uid is empty.
    if (uid.IsEmpty()) return nullptr;
    for (int i = 0; i < GetGrpCount(); ++i)
        if (GetGrpAt(i)->GetUid() == uid) return GetGrpAt(i);
    return nullptr;
}

BGB_CSheetGrp* BGB_CSheetControl::GetActiveGrp() const { return m_pZum ? m_pZum->GetActiveSheetGrp() : nullptr; }

BOOL BGB_CSheetControl::SetActiveGrp(BGB_CSheetGrp* grp)
{
    // A null grp is valid and selects the sheets that belong to no group.
    if (!m_pZum || (grp && IndexOfGrp(grp) < 0)) return FALSE;
    BGB_CSheetGrp* old = GetActiveGrp();
    BGB_CSheet* cur = m_pZum->GetCurrentSheet();
    // Before switching, the current sheet is noted in the group being left, or in m_pNormalCur if
    // none was active, so GetGrpCurSheet can find it later. A sheet from some other group is not
    // noted.
    if (cur && cur->GetSheetGrp() == old) {
        if (old)
            old->SetCurSheet(cur);
        else
            m_pNormalCur = cur;
    }
    return m_pZum->SetActiveSheetGrp(grp);
}

BOOL BGB_CSheetControl::MoveGrp(BGB_CSheetGrp* ref, BGB_CSheetGrp* grp, BOOL bBefore)
{
    if (!m_pZum || ref == grp || IndexOfGrp(ref) < 0 || IndexOfGrp(grp) < 0) return FALSE;
    // A reference to the drawing's own list, so the move takes effect in place.
    std::vector<BGB_CSheetGrp*>& v = m_pZum->GetSheetGrps();
    v.erase(v.begin() + IndexOfGrp(grp));
    // Looked up after the erase, because removing grp may have shifted ref down by one.
    int at = IndexOfGrp(ref) + (bBefore ? 0 : 1);
    v.insert(v.begin() + at, grp);
    return TRUE;
}

std::vector<BGB_CSheet*> BGB_CSheetControl::GetGrpSheets(const BGB_CSheetGrp* grp) const
{
    std::vector<BGB_CSheet*> v;
    // A null grp collects the sheets without a group, in drawing order. Without a drawing the
    // result is empty.
    for (int i = 0; m_pZum && i < m_pZum->GetSheetCount(); ++i)
        if (m_pZum->GetSheetAt(i)->GetSheetGrp() == grp) v.push_back(m_pZum->GetSheetAt(i));
    return v;
}

BGB_CSheet* BGB_CSheetControl::GetGrpCurSheet(const BGB_CSheetGrp* grp) const
{
    if (!m_pZum) return nullptr;
    BGB_CSheet* s = grp ? grp->GetCurSheet() : m_pNormalCur;
    // The remembered pointer may be out of date, since DetachSheet clears it in groups but not in
    // m_pNormalCur. IndexOfSheet only compares addresses, so it has to come before s is
    // dereferenced. A sheet that has since moved to another group also gives null.
    return (s && m_pZum->IndexOfSheet(s) >= 0 && s->GetSheetGrp() == grp) ? s : nullptr;
}
