// Resynchronising a line's dimension attribute with the texts its spans
// carry: a property keeps the attribute's value while some span's text has
// it, and otherwise takes the value of the first text. A line without a
// first text keeps every value.
#include "bhdOps.h"
#include "BRENORST/lgeo.h"
#include "NXBDRIVE/BFG_CAlt.h"
#include <functional>

namespace {

struct Texts {
    std::vector<B_FigNode*> plan, msr, err;
    B_FigNode* first = nullptr;      // design text of the first span
    B_FigNode* firstMsr = nullptr;   // measured text of the first span that has one
};

// A span's text child; a child that is not a text counts as absent.
B_FigNode* TextChild(B_FigNode* span, int i)
{
    B_FigNode* t = bfigNodeChild(span, i);
    return (bhdlIsForm(t) && t->Kind() == B_FIGKIND_TEXT) ? t : nullptr;
}

Texts Collect(B_FigNode* line)
{
    Texts t;
    B_FigNode* firstSpan = bfigNodeChild(line, 1);
    if (firstSpan && bhdlIsSpanKind(firstSpan->Kind())) t.first = TextChild(firstSpan, 0);
    for (B_FigNode* s = line->child; s; s = s->next) {
        if (!bhdlIsSpanKind(s->Kind())) continue;
        if (B_FigNode* p = TextChild(s, 0)) t.plan.push_back(p);
        if (B_FigNode* m = TextChild(s, 4)) {
            t.msr.push_back(m);
            if (!t.firstMsr) t.firstMsr = m;
        }
        if (B_FigNode* e = TextChild(s, 5)) t.err.push_back(e);
    }
    return t;
}

BOOL RealSize(const B_FigNode* t) { return (bfrmStrGetByte(t, BHDL_STR_STYLE) & BHDL_STR_S_REALSIZE) != 0; }
BOOL Nameplate(const B_FigNode* t) { return (bfrmStrGetByte(t, BHDL_STR_STYLE) & BHDL_STR_S_NAMEPLATE) != 0; }
int Slant(const B_FigNode* t) { return (signed char)bfrmStrGetByte(t, BHDL_STR_SLANT); }
int DecimalRat(const B_FigNode* t) { return bfrmStrGetByte(t, BHDL_STR_WORD15); }

template <class T, class Get>
BOOL AnyHas(const std::vector<B_FigNode*>& texts, const T& value, Get get)
{
    for (B_FigNode* t : texts)
        if (get(t) == value) return TRUE;
    return FALSE;
}

BOOL AnyHasSize(const std::vector<B_FigNode*>& texts, double value, int off)
{
    for (B_FigNode* t : texts)
        if (lgeoIsSame(bfrmStrGetDouble(t, off), value)) return TRUE;
    return FALSE;
}

// Font, height, width, spacing and slant of the texts of slot i (0
// design, 1 measured) against the first text.
void SyncText(B_CFigAttrDimDX& a, int i, const std::vector<B_FigNode*>& texts, B_FigNode* first, double k)
{
    if (!first) return;
    std::string font = i == 0 ? a.GetFontPlan() : a.GetFontMeas();
    if (!AnyHas(texts, font, [](B_FigNode* t) { return GetFontNameEx(t); })) a.SetFont(i, GetFontNameEx(first).c_str());
    BOOL formType = a.GetFormType();
    double* fields[3] = {&a.Str().height[i], &a.Str().width[i], &a.Str().spacing[i]};
    const int offs[3] = {BHDL_STR_HEIGHT, BHDL_STR_WIDTH, BHDL_STR_SPACING};
    for (int f = 0; f < 3; ++f) {
        if (AnyHasSize(texts, *fields[f], offs[f])) continue;
        double v = bfrmStrGetDouble(first, offs[f]);
        if (RealSize(first) == formType) *fields[f] = v;
        else if (RealSize(first)) *fields[f] = k != 0 ? v / k : v;
        else *fields[f] = v * k;
    }
    if (!AnyHas(texts, a.GetSlant(i), Slant)) a.Str().slant[i] = (signed char)Slant(first);
}

}  // namespace

int bhdlcResync(const BhdlCall& c)
{
    B_FigNode* line = c.node;
    if (!line) return 0;
    BFG_CAlt alt;
    alt.Begin(line, c.message);
    B_CFigAttrDimDX a(line, BDM_MASK_ALL);
    Texts t = Collect(line);
    double k = bhdlScaleFactor(bhdlSheetOf(line));
    std::vector<B_FigNode*> all = t.plan;
    all.insert(all.end(), t.msr.begin(), t.msr.end());
    all.insert(all.end(), t.err.begin(), t.err.end());
    if (t.first) {
        // 1. Real size.
        if (!AnyHas(all, a.GetFormType() ? TRUE : FALSE, RealSize)) {
            BOOL nt = RealSize(t.first);
            a.SetFormType(nt);
            for (int i = 0; i < 3; ++i)
                for (double* v : {&a.Str().height[i], &a.Str().width[i], &a.Str().spacing[i]}) *v = nt ? *v * k : (k != 0 ? *v / k : *v);
        }
        // 2. Decimal ratio.
        if (!AnyHas(all, a.GetDecimalRat(), DecimalRat)) a.SetDecimalRat(DecimalRat(t.first));
        // 3. Nameplate.
        if (!AnyHas(all, a.GetProminent() ? TRUE : FALSE, Nameplate)) a.SetProminent(Nameplate(t.first));
        // 4. Design size type (9 counts as 0).
        int st = a.GetSzTypePlan() == 9 ? 0 : a.GetSzTypePlan();
        if (!AnyHas(t.plan, st, bfrmStrSizeType)) a.SetSzTypePlan(bfrmStrSizeType(t.first));
        // 5. to 7. Design font, sizes and slant.
        SyncText(a, 0, t.plan, t.first, k);
    }
    // 8. Measured texts.
    if (t.firstMsr) {
        int st = bfrmStrSizeType(t.firstMsr);
        a.SetSzTypeMeas(st == 0 ? 9 : st);
        SyncText(a, 1, t.msr, t.firstMsr, k);
    }
    // 9.
    a.Commit();
    return 0;
}
