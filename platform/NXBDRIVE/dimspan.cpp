// The span objects of the chain dimensions: elements, values, texts,
// geometry, corrections and end symbols.
#include "NXBDRIVE/BDM_Motif.h"
#include "NXBDRIVE/BFG_CAlt.h"
#include "NXBDRIVE/bhdl.h"
#include "NXBDRIVE/bobj.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/BGB_CSheet.h"
#include "BRENORST/lgeo.h"
#include "cp932.h"
#include "dimgeom.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace dimgeom;

// ---- value texts

double bhdlUnitFactor(int code)
{
    // Gives the millimetres in one unit of the code. An unknown code gives 0, which callers must
    // test before they divide by it or trust a number read in that unit.
    switch (code) {
    case 1: return 1.0;
    case 2: return 10.0;
    case 3: return 1000.0;
    case 4: return 25.4;
    default: return 0.0;
    }
}

// Turns full-width digits and the full-width point into ASCII so that a text can be read as a
// number. One pass over the whole string is made for each table entry, and other characters stay
// as they are.
std::string bhdlHalfDigits(const char* text)
{
    static const char* full[11] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９", "．"};
    static const char half[11] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '.'};
    std::string s = text ? text : "";
    // In the order of the table: every "０" first, then "１", ...
    for (int k = 0; k < 11; ++k) {
        std::string out;
        for (size_t i = 0; i < s.size();) {
            // A double-byte character is compared and copied as a pair, so its second byte is
            // never taken for a character of its own. A lead byte at the very end has no partner
            // and is copied alone.
            if (Cp932IsLead(s[i]) && i + 1 < s.size()) {
                if (s[i] == full[k][0] && s[i + 1] == full[k][1]) out += half[k];
                else out.append(s, i, 2);
                i += 2;
            } else {
                out += s[i++];
            }
        }
        s.swap(out);
    }
    return s;
}

// The reverse direction for output: digits, point, comma and signs become full-width, the rest is
// kept. Unlike bhdlHalfDigits(), it also converts commas and signs, so a round trip does not bring
// those back.
std::string bhdlFullDigits(const char* text)
{
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p) {
        unsigned char c = (unsigned char)*p;
        // Pairs that are already double-byte pass through unchanged. The test of p[1] keeps a lone
        // lead byte before the terminator from carrying the loop past the end.
        if (Cp932IsLead(c) && p[1]) {
            out += p[0];
            out += p[1];
            ++p;
            continue;
        }
        static const char* digits[10] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
        if (c >= '0' && c <= '9') out += digits[c - '0'];
        else if (c == '.') out += "．";
        else if (c == ',') out += "，";
        else if (c == '+') out += "＋";
        else if (c == '-') out += "－";
        else out += *p;
    }
    return out;
}

// Builds the number text of a length given in millimetres, without front or back text. The steps
// depend on their order: scale, round, print the absolute value, strip zeros, add commas, then put
// the sign in front. An unknown unit or a non-finite length gives an empty string.
std::string bhdlFormatValue(double mm, int unit, const B_CFigAttrDimDX& attr, BOOL sign)
{
    double f = bhdlUnitFactor(unit);
    if (f == 0 || !std::isfinite(mm)) return std::string();
    double v = mm / f;
    // GetUnit() has two meanings by its sign: -2 prints two decimals (at most 8 are used), while
    // +2 rounds to hundreds and prints none.
    int places = attr.GetUnit() < 0 ? -attr.GetUnit() : 0;
    if (places > 8) places = 8;
    if (attr.GetUnit() > 0) {
        double p = std::pow(10.0, std::min(attr.GetUnit(), 9));
        // With GetUnit() at 2, p is 100 and 1250 becomes round(12.5) * 100 = 1300, since
        // std::round takes halves away from zero.
        v = std::round(v / p) * p;
    }
    char buf[64];
    snprintf(buf, sizeof(buf), "%.*f", places, std::fabs(v));
    std::string num = buf;
    // Trailing zeros go only when decimals were printed, otherwise 100 would shrink to 1. "12.50"
    // becomes "12.5", and "3.00" becomes "3." and then "3".
    if (places > 0 && !attr.GetZeroEdit()) {
        while (!num.empty() && num.back() == '0') num.pop_back();
        if (!num.empty() && num.back() == '.') num.pop_back();
    }
    if (attr.GetCommaEdit()) {
        size_t dot = num.find('.');
        size_t intLen = dot == std::string::npos ? num.size() : dot;
        // Commas go in from the right, so an insertion does not shift the positions still to come.
        // For "1234567.5" the integer part has 7 digits, and the inserts at 4 and 1 give
        // "1,234,567.5".
        for (int at = (int)intLen - 3; at > 0; at -= 3) num.insert((size_t)at, ",");
    }
    // Tested on the printed digits, not on v: -0.004 with two decimals prints as zero and must not
    // come out as "-0.00".
    bool zero = num.find_first_not_of("0.,") == std::string::npos;
    if (v < 0 && !zero) num = "-" + num;
    else if (sign && v > 0 && !zero) num = "+" + num;
    // Full-width conversion comes last because the steps before it look for ASCII zeros, points
    // and commas.
    return attr.GetStrForm() ? bhdlFullDigits(num.c_str()) : num;
}

// Copies the line's tip attribute into out, which may be null when only its presence matters. A
// record shorter than the structure counts as absent and leaves out untouched.
BOOL bhdlGetTipJacic(B_FigNode* line, B_FigAttrTipJacic* out)
{
    DWORD size = 0;
    const BYTE* p = bhdlGetAttr(line, BHDL_ATTR_TIP, &size);
    if (!p || size < sizeof(B_FigAttrTipJacic)) return FALSE;
    if (out) memcpy(out, p, sizeof(*out));
    return TRUE;
}

// ---- the span object

BHDL_CDimMotifBase::BHDL_CDimMotifBase() : m_pLine(nullptr), m_pSpan(nullptr), m_nIndex(-1), m_pSheet(nullptr) {}
BHDL_CDimMotifBase::~BHDL_CDimMotifBase() {}

namespace {
std::string OwnPlan(B_FigNode* span, bool back);
void LoadPair(B_FigNode* span, const B_CFigAttrDimDX& attr, std::string& front, std::string& back)
{
    DWORD size = 0;
    // The size is tested as well as the presence. A span with a full slot uses its own pair even
    // when both texts are empty; only without one does the line's pair apply.
    if (bhdlGetAttr(span, BHDL_ATTR_ADDSTR, &size) && size >= BDM_ADDSTR_SLOT) {
        front = OwnPlan(span, false);
        back = OwnPlan(span, true);
    } else {
        front = attr.GetFrontPlan();
        back = attr.GetBackPlan();
    }
}
}  // namespace

// Binds the object to a span node and loads the attribute and text pair that the other methods
// work from. Without a line the span's parent is used. A null span returns FALSE and leaves the
// attribute and texts of an earlier binding in place.
BOOL BHDL_CDimMotifBase::SetDimMotif(B_FigNode* line, B_FigNode* span)
{
    m_pLine = line;
    m_pSpan = nullptr;
    m_nIndex = -1;
    if (!span) return FALSE;
    if (!line) line = span->Parent();
    m_pLine = line;
    // A span outside a line still reads its own elements.
    m_pSpan = span;
    // Only the index comes from this search. The return value is not used, because the span is
    // already known and stays bound even when the line does not contain it.
    FindSpan(line, [span](B_FigNode* c, int) { return c == span; }, m_nIndex);
    m_attr = B_CFigAttrDimDX(line, BDM_MASK_ALL);
    LoadPair(span, m_attr, m_front, m_back);
    return TRUE;
}

// Binds by position in the line. The line's attribute is loaded even when no span has that index,
// but the front and back texts are then left as they were.
BOOL BHDL_CDimMotifBase::SetDimMotif(B_FigNode* line, int index)
{
    m_pLine = line;
    m_nIndex = -1;
    m_pSpan = FindSpan(line, [index](B_FigNode*, int i) { return i == index; }, m_nIndex);
    m_attr = B_CFigAttrDimDX(line, BDM_MASK_ALL);
    if (m_pSpan) LoadPair(m_pSpan, m_attr, m_front, m_back);
    return m_pSpan ? TRUE : FALSE;
}

// Either node is enough: the span's own kind or that of its line. AuxValue(), SetStringSlide() and
// GetTip() take their cumulative behaviour from this answer.
BOOL BHDL_CDimMotifBase::IsAccMotif() const
{
    if (m_pSpan && m_pSpan->Kind() == B_FIGKIND_DIMACCMOTIF) return TRUE;
    return m_pLine && m_pLine->Kind() == B_FIGKIND_DIMACC;
}

BOOL BHDL_CDimMotifBase::IsStrMotif() const
{
    if (m_pSpan && m_pSpan->Kind() == B_FIGKIND_DIMSTRMOTIF) return TRUE;
    return m_pLine && m_pLine->Kind() == B_FIGKIND_DIMSTR;
}

// Plain forms may follow the spans among the line's children, so they are skipped, and only
// another span makes this one not the last.
BOOL BHDL_CDimMotifBase::IsLast() const
{
    if (!m_pSpan) return FALSE;
    for (B_FigNode* c = m_pSpan->next; c; c = c->next)
        if (!bhdlIsForm(c)) return FALSE;
    return TRUE;
}

// Mirror of IsLast(): 1 when another span stands before this one, with plain forms ignored.
int BHDL_CDimMotifBase::GetPrevFlag() const
{
    if (!m_pSpan) return 0;
    for (B_FigNode* c = m_pSpan->prev; c; c = c->prev)
        if (!bhdlIsForm(c)) return 1;
    return 0;
}

BGB_CSheet* BHDL_CDimMotifBase::GetSheet() const
{
    // A sheet set on the object goes before the one found from the nodes.
    if (m_pSheet) return m_pSheet;
    return bhdlSheetOf(m_pLine ? m_pLine : m_pSpan);
}

double BHDL_CDimMotifBase::GetScale() const { return bhdlScaleFactor(GetSheet()); }

// The child index is the element's role: 0 design text, 1 and 2 extension lines, 3 dimension line,
// 4 measured text, 5 error text. Code that adds or removes children has to keep these places.
B_FigNode* BHDL_CDimMotifBase::GetElem(int i) const { return m_pSpan ? bfigNodeChild(m_pSpan, i) : nullptr; }

B_FigNode* BHDL_CDimMotifBase::Text(int i) const
{
    B_FigNode* e = GetElem(i);
    // The kind is checked because a place may be held by a hidden point instead of a text, as
    // SetText() and AddRedDraw() do for missing elements.
    return (bhdlIsForm(e) && e->Kind() == B_FIGKIND_TEXT) ? e : nullptr;
}

B_FigNode* BHDL_CDimMotifBase::Line(int i) const
{
    B_FigNode* e = GetElem(i);
    return (bhdlIsForm(e) && e->Kind() != B_FIGKIND_TEXT) ? e : nullptr;
}

void BHDL_CDimMotifBase::Hide(int elem, int hide)
{
    B_FigNode* e = GetElem(elem);
    if (!bhdlIsForm(e)) return;
    DWORD w = bhdlAttrWord(e);
    DWORD nw = hide ? (w & ~BHDL_AW_SHOWN) : (w | BHDL_AW_SHOWN);
    // Leaves before bfigAltAttrCopy(), so a call that changes nothing does not touch the node.
    if (nw == w) return;
    bfigAltAttrCopy(e);
    bhdlSetAttrWord(e, nw);
}

// ---- values

BHDL_DimSpanValues BHDL_CDimMotifBase::GetValues() const
{
    BHDL_DimSpanValues v{};
    DWORD size = 0;
    const BYTE* p = bhdlGetAttr(m_pSpan, BHDL_ATTR_VALUES, &size);
    // The record must match the structure's size exactly; any other size falls through to reading
    // the texts. Non-finite numbers are replaced by 0 so that they do not spread into later sums
    // and texts.
    if (p && size == sizeof(v)) {
        memcpy(&v, p, sizeof(v));
        if (!std::isfinite(v.plan)) v.plan = 0;
        if (!std::isfinite(v.measure)) v.measure = 0;
        return v;
    }
    // A span without values keeps its texts: a typed design value read
    // from its design text, and a measured value from its measured text.
    v.kindPlan = 1;
    // The design text is stripped of its front and back text, made half-width and scaled to
    // millimetres. With front "W=" and unit code 3, "W=1.5" gives 1.5 * 1000 = 1500. A text that
    // is no number leaves plan at 0.
    double f = bhdlUnitFactor(m_attr.GetUnitPlan());
    std::string t = bhdlHalfDigits(TextFilter(bhdlTextString(GetPlan()).c_str(), m_front.c_str(), m_back.c_str(), TRUE).c_str());
    if (f != 0 && lschkFdigit(t.c_str())) v.plan = atof(t.c_str()) * f;
    std::string m = bhdlHalfDigits(TextFilter(bhdlTextString(GetMsr()).c_str(), m_attr.GetFrontMeas().c_str(),
                                              m_attr.GetBackMeas().c_str(), TRUE).c_str());
    double fm = bhdlUnitFactor(m_attr.GetUnitMeas());
    if (GetMsr() && fm != 0 && lschkFdigit(m.c_str())) {
        v.measure = atof(m.c_str()) * fm;
        // The mark is set only when a number was really read, so a measured value of 0 can be told
        // from no measurement.
        v.marks |= BDM_SV_HASMSR;
    }
    return v;
}

void BHDL_CDimMotifBase::SetValues(const BHDL_DimSpanValues& v)
{
    // The whole record is written, so callers fetch it with GetValues(), change their fields and
    // pass it back. A partly filled structure would wipe the rest.
    if (!m_pSpan) return;
    bfigAltAttrCopy(m_pSpan);
    bhdlSetAttr(m_pSpan, BHDL_ATTR_VALUES, &v, sizeof(v));
}

int BHDL_CDimMotifBase::GetKindPlan() const { return GetValues().kindPlan; }

void BHDL_CDimMotifBase::SetKindPlan(int kind)
{
    BHDL_DimSpanValues v = GetValues();
    v.kindPlan = kind;
    SetValues(v);
}

// Design length by kind: 0 follows the dimension line and is measured afresh on each call, 1 is
// the stored number, and 2 is a free text that counts as 0.
double BHDL_CDimMotifBase::GetLengthPlan() const
{
    BHDL_DimSpanValues v = GetValues();
    if (v.kindPlan == 2) return 0.0;
    if (v.kindPlan == 0) return AuxValue();
    return v.plan;
}

double BHDL_CDimMotifBase::GetLengthMsr() const { return GetValues().measure; }
// The mark alone is not enough; IsMsr() must hold as well. The same goes for IsErr() in the next
// method.
BOOL BHDL_CDimMotifBase::IsExpStringMsr() const { return IsMsr() && (GetValues().marks & BDM_SV_EXPMSR) != 0; }
BOOL BHDL_CDimMotifBase::IsExpStringErr() const { return IsErr() && (GetValues().marks & BDM_SV_EXPERR) != 0; }

namespace {
// The span's own front (back false) or back text; empty without a pair.
std::string OwnPlan(B_FigNode* span, bool back)
{
    DWORD size = 0;
    const BYTE* p = bhdlGetAttr(span, BHDL_ATTR_ADDSTR, &size);
    if (!p || size < BDM_ADDSTR_SLOT) return std::string();
    char f[BDM_ADDSTR_SLOT], b[BDM_ADDSTR_SLOT];
    bhdlAddSlotGet((const char*)p, f, b);
    return back ? b : f;
}
}  // namespace

std::string BHDL_CDimMotifBase::GetMotifFrontPlan() const { return OwnPlan(m_pSpan, false); }
std::string BHDL_CDimMotifBase::GetMotifBackPlan() const { return OwnPlan(m_pSpan, true); }

void BHDL_CDimMotifBase::AddStringAttrMotif()
{
    if (!m_pSpan) return;
    // Starts zeroed and takes over the existing record, cut to the buffer's size, so what lies
    // behind the first slot survives when only that slot is rewritten.
    char slot[sizeof(B_FigAttrDimAddString)] = {};
    DWORD size = 0;
    const BYTE* p = bhdlGetAttr(m_pSpan, BHDL_ATTR_ADDSTR, &size);
    if (p) memcpy(slot, p, std::min<DWORD>(size, sizeof(slot)));
    bhdlAddSlotSet(slot, m_front.c_str(), m_back.c_str());
    bfigAltAttrCopy(m_pSpan);
    bhdlSetAttr(m_pSpan, BHDL_ATTR_ADDSTR, slot, sizeof(slot));
}

// Brings the texts back in step after the line's attribute has changed. A span with its own pair
// keeps it. Only kind 0 has its design text rewritten; typed and free texts stay.
void BHDL_CDimMotifBase::UpdateAddStringMotif()
{
    if (!bhdlGetAttr(m_pSpan, BHDL_ATTR_ADDSTR)) {
        m_front = m_attr.GetFrontPlan();
        m_back = m_attr.GetBackPlan();
    }
    if (GetKindPlan() == 0 && GetPlan()) {
        bfrmAlt(GetPlan());
        bfrmStrSetText(GetPlan(), PlanText(AuxValue()).c_str());
    }
}

// Builds the front and back texts as separate forms on either side of the design text. The forms
// are new and not attached to the span, and an empty text yields none. The list is empty when
// there is no usable design text.
std::vector<B_FigNode*> BHDL_CDimMotifBase::GetAddStringForms(double scale) const
{
    std::vector<B_FigNode*> out;
    B_FigNode* plan = GetPlan();
    if (!plan || plan->geom.size() < 4) return out;
    double a = plan->geom[3], ux = std::cos(a), uy = std::sin(a);
    double h = m_attr.GetHeight(0) * scale;
    // An attribute without a height falls back to the height of the design text itself.
    if (h <= 0) h = plan->geom[2];
    auto make = [&](const std::string& s, double x, double y) {
        B_FigNode* t = bhdlNewText(x, y, h, a, s.c_str(), bhdlTextFont(plan).c_str(), &plan->attr);
        bfrmStrSetDouble(t, BHDL_STR_WIDTH, m_attr.GetWidth(0) * scale);
        bfrmStrSetDouble(t, BHDL_STR_SPACING, m_attr.GetSpacing(0) * scale);
        return t;
    };
    if (!m_front.empty()) {
        B_FigNode* t = make(m_front, plan->geom[0], plan->geom[1]);
        // The front text has to end where the design text begins. Its length is known only once
        // width and spacing are set, so it is made at the design text's origin and then moved back
        // by that length.
        double l = TextLen(t);
        MoveForm(t, -ux * l, -uy * l);
        out.push_back(t);
    }
    if (!m_back.empty()) {
        double l = TextLen(plan);
        out.push_back(make(m_back, plan->geom[0] + ux * l, plan->geom[1] + uy * l));
    }
    return out;
}

// Removes one front text from the start and one back text from the end. With trim, front "L=" and
// back "mm", " L= 25 mm " becomes "L= 25 mm", then " 25 mm", then " 25 " and at last "25".
std::string BHDL_CDimMotifBase::TextFilter(const char* text, const char* front, const char* back, BOOL trim)
{
    std::string t = text ? text : "";
    std::string f = front ? front : "", b = back ? back : "";
    auto cut = [](std::string& s) {
        size_t a = s.find_first_not_of(" \t\r\n");
        size_t z = s.find_last_not_of(" \t\r\n");
        s = a == std::string::npos ? std::string() : s.substr(a, z - a + 1);
    };
    // Outer blanks go first, otherwise they would keep the front and back texts from matching. The
    // second cut clears the blanks that stood between those texts and the number.
    if (trim) cut(t);
    if (!f.empty() && t.compare(0, f.size(), f) == 0) t.erase(0, f.size());
    // Compared after the front text is gone, so the two cannot claim the same characters. The size
    // test keeps the subtraction from wrapping round.
    if (!b.empty() && t.size() >= b.size() && t.compare(t.size() - b.size(), b.size(), b) == 0)
        t.erase(t.size() - b.size());
    if (trim) cut(t);
    return t;
}

// ---- texts

void BHDL_CDimMotifBase::SetText(int elem, const B_FigNode* form)
{
    if (!m_pSpan || !form) return;
    // Values read from the old texts are kept before the texts change.
    if (!bhdlGetAttr(m_pSpan, BHDL_ATTR_VALUES)) SetValues(GetValues());
    B_FigNode* e = GetElem(elem);
    if (!e) {
        // Missing elements up to this one are made as hidden points.
        while (bfigGetChildren(m_pSpan) < elem) {
            B_FigNode* p = bfrmNewPoint(0, 0);
            bhdlSetAttrWord(p, bhdlAttrWord(p) & ~BHDL_AW_SHOWN);
            baltAttach(m_pSpan, p);
        }
        // By now the child count equals elem, so the copy lands on the right index. For a measured
        // text on a span with two children, hidden points fill 2 and 3 and the copy becomes 4.
        B_FigNode* c = bhdlCopyNode(form);
        c->kind |= B_FIGFLAG_MARK;
        baltAttach(m_pSpan, c);
        return;
    }
    bfrmAltReplace(e, form);
}

// Only the form matters in these three setters; the two integers are ignored.
void BHDL_CDimMotifBase::SetPlan(const B_FigNode* form, int, int) { SetText(0, form); }
void BHDL_CDimMotifBase::SetMsr(const B_FigNode* form, int, int) { SetText(4, form); }
void BHDL_CDimMotifBase::SetErr(const B_FigNode* form, int, int) { SetText(5, form); }

std::string BHDL_CDimMotifBase::PlanText(double mm) const
{
    return m_front + bhdlFormatValue(mm, m_attr.GetUnitPlan(), m_attr, FALSE) + m_back;
}

// Stores a typed design length. A span that followed its dimension line (kind 0) becomes kind 1
// and stops following it. A free text (kind 2) keeps both its kind and its wording, and a non-zero
// flag leaves the text alone for the other kinds too.
void BHDL_CDimMotifBase::UpdatePlan(double mm, int flag)
{
    BHDL_DimSpanValues v = GetValues();
    v.plan = mm;
    if (v.kindPlan != 2) v.kindPlan = 1;
    SetValues(v);
    if (flag == 0 && GetPlan() && v.kindPlan != 2) {
        bfrmAlt(GetPlan());
        bfrmStrSetText(GetPlan(), PlanText(mm).c_str());
    }
}

// Stores a measured length and rewrites the dependent texts. keepText protects only the measured
// text; the error text is still renewed unless its own mark BDM_SV_EXPERR is set.
void BHDL_CDimMotifBase::UpdateMsr(double mm, BOOL keepText)
{
    BHDL_DimSpanValues v = GetValues();
    v.measure = mm;
    v.marks |= BDM_SV_HASMSR;
    v.marks &= ~BDM_SV_EXPMSR;
    // Saved before the texts are rewritten, since without a record GetValues() reads the numbers
    // back out of those texts.
    SetValues(v);
    if (!keepText && GetMsr()) {
        std::string t = bhdlFormatValue(mm, m_attr.GetUnitMeas(), m_attr, FALSE);
        t = m_attr.GetFrontMeas() + t + m_attr.GetBackMeas();
        if (m_attr.GetParDisp()) t = "(" + t + ")";
        bfrmAlt(GetMsr());
        bfrmStrSetText(GetMsr(), t.c_str());
    }
    if (GetErr() && !(v.marks & BDM_SV_EXPERR)) {
        // The error is measured minus design: 1003 against 1000 gives 3, shown as "+3" when the
        // sign type asks for a sign. Values are subtracted in millimetres and converted to the
        // error unit only for display.
        std::string t = bhdlFormatValue(mm - GetLengthPlan(), m_attr.GetUnitError(), m_attr, m_attr.GetSignType());
        t = m_attr.GetFrontError() + t + m_attr.GetBackError();
        bfrmAlt(GetErr());
        bfrmStrSetText(GetErr(), t.c_str());
    }
}

// Switches the span to kind 0, so the design value follows the dimension line from now on, and
// shows the current length at once. An earlier typed value or free text is replaced.
void BHDL_CDimMotifBase::TakeAuxPlan()
{
    BHDL_DimSpanValues v = GetValues();
    v.kindPlan = 0;
    v.plan = AuxValue();
    SetValues(v);
    if (GetPlan()) {
        bfrmAlt(GetPlan());
        bfrmStrSetText(GetPlan(), PlanText(v.plan).c_str());
    }
}

void BHDL_CDimMotifBase::DelRedDraw()
{
    // The higher index goes first. Detaching 4 first would move the error text down to 4, and the
    // lookup of 5 would miss it.
    for (int i : {5, 4}) {
        B_FigNode* e = GetElem(i);
        if (e) baltDetach(e);
    }
    BHDL_DimSpanValues v = GetValues();
    v.marks &= ~(BDM_SV_HASMSR | BDM_SV_EXPMSR | BDM_SV_EXPERR);
    v.measure = 0;
    SetValues(v);
}

// Gives the span a fresh measured and error text, replacing an existing pair. Both forms are
// required and are copied, so the caller's nodes are not attached here.
void BHDL_CDimMotifBase::AddRedDraw(const B_FigNode* msr, const B_FigNode* err, double mm)
{
    if (!m_pSpan || !msr || !err) return;
    if (GetElem(4) || GetElem(5)) DelRedDraw();
    // Places 0 to 3 are filled with hidden points where needed, so that the two new texts become
    // children 4 and 5.
    while (bfigGetChildren(m_pSpan) < 4) {
        B_FigNode* p = bfrmNewPoint(0, 0);
        bhdlSetAttrWord(p, bhdlAttrWord(p) & ~BHDL_AW_SHOWN);
        baltAttach(m_pSpan, p);
    }
    B_FigNode* m = bhdlCopyNode(msr);
    B_FigNode* e = bhdlCopyNode(err);
    m->kind |= B_FIGFLAG_MARK;
    e->kind |= B_FIGFLAG_MARK;
    // Elements 4 and 5 stand before any further forms.
    B_FigNode* after = bfigNodeChild(m_pSpan, 3);
    std::vector<B_FigNode*> further;
    for (B_FigNode* c = after ? after->next : nullptr; c; c = c->next) further.push_back(c);
    // New children are attached at the end, so forms standing behind element 3 are taken off and
    // put back after the two texts, in their former order.
    for (B_FigNode* c : further) baltDetach(c);
    baltAttach(m_pSpan, m);
    baltAttach(m_pSpan, e);
    for (B_FigNode* c : further) baltAttach(m_pSpan, c);
    // Needs both texts attached, as it finds them by index. Placing them comes after this, because
    // the position may depend on the length of the new wording.
    UpdateMsr(mm);
    ReStateStr();
}

// Lines up the measured text with the design text and the error text with the measured text, all
// at the design text's angle. When the measured text is missing, the error text is placed from the
// design text instead.
void BHDL_CDimMotifBase::ReStateStr()
{
    B_FigNode* plan = GetPlan();
    if (!plan || plan->geom.size() < 4) return;
    double a = plan->geom[3], ux = std::cos(a), uy = std::sin(a), vx = -uy, vy = ux;
    double gap = m_attr.GetLineSpc() * GetScale();
    B_FigNode* prev = plan;
    for (B_FigNode* t : {GetMsr(), GetErr()}) {
        if (!t || t->geom.size() < 4) continue;
        double x = prev->geom[0], y = prev->geom[1];
        switch (m_attr.GetRedType()) {
        case 0: {
            // Type 0 sets the text behind the previous one, by that text's length plus the gap.
            double l = TextLen(prev) + gap;
            x += ux * l;
            y += uy * l;
            break;
        }
        case 3:
            // Type 3 stacks upwards by the height of the text below; the default stacks downwards
            // by the height of the text being placed. With heights of 2.5 and a gap of 1 at angle
            // 0, the default puts the two texts 3.5 and 7 below the design text.
            x += vx * (prev->geom[2] + gap);
            y += vy * (prev->geom[2] + gap);
            break;
        default:
            x -= vx * (t->geom[2] + gap);
            y -= vy * (t->geom[2] + gap);
            break;
        }
        // Texts already in place are left alone, so a repeated call does not change them.
        if (!lgeoIsSamePt(x, y, t->geom[0], t->geom[1]) || !lgeoIsSame(t->geom[3], a)) {
            bfrmAlt(t);
            t->geom[0] = x;
            t->geom[1] = y;
            t->geom[3] = a;
        }
        prev = t;
    }
}

// Renews the span after its dimension line has changed: design text, then error text, then
// positions. Without a dimension line nothing is done and FALSE is returned.
BOOL BHDL_CDimMotifBase::UpdateDimMotif()
{
    if (!GetAux()) return FALSE;
    BHDL_DimSpanValues v = GetValues();
    // A cumulative line's fixed texts stand at their points; their values
    // still follow the dimension line.
    if (v.kindPlan == 0 && GetPlan() && (!m_attr.GetStrFix() || IsAccMotif())) {
        std::string t = PlanText(AuxValue());
        if (t != bhdlTextString(GetPlan())) {
            bfrmAlt(GetPlan());
            bfrmStrSetText(GetPlan(), t.c_str());
        }
    }
    // The error depends on the design length, which may just have changed with the line, so it is
    // worked out again from the stored measured value.
    if ((v.marks & BDM_SV_HASMSR) && GetErr() && !(v.marks & BDM_SV_EXPERR)) {
        std::string t = m_attr.GetFrontError() +
                        bhdlFormatValue(v.measure - GetLengthPlan(), m_attr.GetUnitError(), m_attr, m_attr.GetSignType()) +
                        m_attr.GetBackError();
        if (t != bhdlTextString(GetErr())) {
            bfrmAlt(GetErr());
            bfrmStrSetText(GetErr(), t.c_str());
        }
    }
    ReStateStr();
    return TRUE;
}

// ---- geometry

BOOL BHDL_CDimMotifBase::GetSegAux(double seg[4]) const { return bfrmGetSeg(GetAux(), seg); }
BOOL BHDL_CDimMotifBase::GetSegPull1(double seg[4]) const { return bfrmGetSeg(GetPull1(), seg); }
BOOL BHDL_CDimMotifBase::GetSegPull2(double seg[4]) const { return bfrmGetSeg(GetPull2(), seg); }

// Gives the two ends of the measured stretch on the dimension line. Each is derived from the start
// of its extension line and the direction u; without that line, the drawn end of the dimension
// line is used. Both outputs may be null.
BOOL BHDL_CDimMotifBase::GetRealAux(tagRPT* s, tagRPT* e) const
{
    double aux[4];
    if (!GetSegAux(aux)) return FALSE;
    Vec d, u, p0;
    Basis(m_pLine, aux, &d, &u, &p0);
    Vec a{aux[0], aux[1]}, b{aux[2], aux[3]};
    double p[4];
    if (GetSegPull2(p)) a = Cross(Vec{p[0], p[1]}, u, aux);
    if (GetSegPull1(p)) b = Cross(Vec{p[0], p[1]}, u, aux);
    if (s) *s = tagRPT{a.x, a.y};
    if (e) *e = tagRPT{b.x, b.y};
    return TRUE;
}

double BHDL_CDimMotifBase::AuxValue() const
{
    // A cumulative span adds the line's base value: a length of 3000 with a base of 500 reads
    // 3500. Other spans show the bare length.
    return GetLengRealAux() + (IsAccMotif() ? m_attr.GetBaseValue() : 0.0);
}

double BHDL_CDimMotifBase::GetLengRealAux() const
{
    tagRPT s, e;
    if (!GetRealAux(&s, &e)) return 0.0;
    return std::hypot(e.x - s.x, e.y - s.y);
}

BOOL BHDL_CDimMotifBase::GetTipPull1(tagRPT* pt) const
{
    double p[4];
    if (!GetSegPull1(p)) return FALSE;
    if (pt) *pt = tagRPT{p[0], p[1]};
    return TRUE;
}

namespace {
// Distance from the start of an extension line to its measured point (the
// attribute's gap without measured points).
double DistPt(const BHDL_CDimMotifBase& s, BOOL hasSeg, const double* p, const double* pt)
{
    // Comes first because p is filled only when the extension line exists.
    if (!hasSeg) return 0.0;
    if (s.GetValues().hasPoints) return std::hypot(p[0] - pt[0], p[1] - pt[1]);
    return s.Attr().GetDistFig() * s.GetScale();
}
}  // namespace

double BHDL_CDimMotifBase::GetDistPtPull1() const
{
    double p[4];
    BOOL has = GetSegPull1(p);
    return DistPt(*this, has, p, GetValues().pt1);
}

double BHDL_CDimMotifBase::GetDistPtPull2() const
{
    double p[4];
    BOOL has = GetSegPull2(p);
    return DistPt(*this, has, p, GetValues().pt2);
}

double BHDL_CDimMotifBase::GetLengPullAux() const
{
    // Only tip type 4 has this length; the other types give 0.
    return m_attr.GetTipType() == 4 ? m_attr.GetAddition() * GetScale() : 0.0;
}

void BHDL_CDimMotifBase::SetSegAux(const double seg[4])
{
    B_FigNode* a = GetAux();
    if (!a) return;
    bfrmAlt(a);
    a->geom.assign(seg, seg + 4);
}

namespace {
void SetPull(B_FigNode* f, const double seg[4], double overshoot)
{
    if (!f) return;
    double g[4] = {seg[0], seg[1], seg[2], seg[3]};
    double l = bfrmSegLength(g);
    // A segment without length has no direction to extend along, so the overshoot is dropped for
    // it.
    if (!lgeoIsZero(l) && overshoot != 0) {
        // Only the far end moves: (0,0)-(0,10) with an overshoot of 2 becomes (0,0)-(0,12).
        g[2] += (g[2] - g[0]) / l * overshoot;
        g[3] += (g[3] - g[1]) / l * overshoot;
    }
    bfrmAlt(f);
    f->geom.assign(g, g + 4);
}
}  // namespace

void BHDL_CDimMotifBase::SetSegPull1(const double seg[4], double overshoot) { SetPull(GetPull1(), seg, overshoot); }
void BHDL_CDimMotifBase::SetSegPull2(const double seg[4], double overshoot) { SetPull(GetPull2(), seg, overshoot); }

// Shifts the texts by the move from the current dimension line to the new one in n. It has to run
// before SetSegAux(), because afterwards old and new are equal and the shift is zero.
void BHDL_CDimMotifBase::SetStringSlide(const double n[4])
{
    double o[4];
    if (!GetSegAux(o)) return;
    // The shift is that of the midpoint: from (0,0)-(10,0) to (0,5)-(20,5) it is (5,5). For a
    // cumulative span the end counts, which gives (10,5).
    double dx = (n[0] + n[2] - o[0] - o[2]) / 2, dy = (n[1] + n[3] - o[1] - o[3]) / 2;
    // The texts of a cumulative span stand at its end.
    if (IsAccMotif()) dx = n[2] - o[2], dy = n[3] - o[3];
    if (lgeoIsZero(dx) && lgeoIsZero(dy)) return;
    for (int i : {0, 4, 5}) MoveForm(Text(i), dx, dy);
}

// Works out the measured points from the finished extension lines and stores them. It belongs
// after the extension lines have their final position.
void BHDL_CDimMotifBase::FinishGeometry()
{
    BHDL_DimSpanValues v = GetValues();
    double gap = m_attr.GetDistFig() * GetScale();
    double p[4];
    auto foot = [&](const double* s, double* pt) {
        double l = bfrmSegLength(s);
        pt[0] = s[0];
        pt[1] = s[1];
        if (!lgeoIsZero(l)) {
            // An extension line starts one gap away from its measured point, so the point lies
            // that far behind the start. A line (0,3)-(0,20) with a gap of 3 gives (0,0).
            pt[0] -= (s[2] - s[0]) / l * gap;
            pt[1] -= (s[3] - s[1]) / l * gap;
        }
    };
    if (GetSegPull1(p)) foot(p, v.pt1);
    if (GetSegPull2(p)) foot(p, v.pt2);
    v.hasPoints = 1;
    SetValues(v);
}

namespace {
// A colour of the record: unset (0x70000000 and above) takes the fallback.
BBATR_Color Resolve(BBATR_Color c, BBATR_Color fallback) { return c < 0x70000000u ? c : fallback; }
}  // namespace

// Fills an already bound span from the record: checks, geometry, attributes, elements, values,
// correction and last the design text. The checks come before the first attach, so a FALSE from
// them leaves the span without new elements. The record's attribute, though, already replaces
// m_attr by then.
BOOL BHDL_CDimMotifBase::CreateDimMotif(const tagBHDL_DimcDXCreateParm& rec)
{
    if (!m_pSpan || !m_pLine) return FALSE;
    if (rec.attr) {
        // The record's attribute stands for the line's while the span is made.
        m_attr.Dim() = rec.attr->Dim();
        m_attr.Str() = rec.attr->Str();
    }
    Vec d, u, p0;
    // The record may bring its own base; a unit vector of zero length then means the perpendicular
    // to the base direction. Otherwise the direction comes from the line, which must have base
    // points.
    if (rec.hasBase) {
        if (lgeoIsSamePt(rec.p0.x, rec.p0.y, rec.p1.x, rec.p1.y)) return FALSE;
        d = Unit(rec.p1.x - rec.p0.x, rec.p1.y - rec.p0.y);
        u = lgeoIsZero(std::hypot(rec.unit.x, rec.unit.y)) ? Vec{-d.y, d.x} : Unit(rec.unit.x, rec.unit.y);
        p0 = Vec{rec.p0.x, rec.p0.y};
    } else {
        double base[6];
        if (!bhdlBasePoints(m_pLine, base)) return FALSE;
        Basis(m_pLine, nullptr, &d, &u, &p0);
    }
    BOOL zero = lgeoIsSamePt(rec.pt1.x, rec.pt1.y, rec.pt2.x, rec.pt2.y);
    // Coinciding points and the origin flag must go together. A span of no length is accepted only
    // as an origin, and an origin only with no length.
    if (zero != (rec.origin != FALSE)) return FALSE;
    double k = GetScale();
    // Coordinates in the basis (d, u) from P0.
    double det = d.x * u.y - d.y * u.x;
    // If d and u are parallel, a point cannot be split into the two directions, and the divisions
    // by det would blow up.
    if (std::fabs(det) < LGEO_TOL) return FALSE;
    // Splits a point into a along d and b along u, which need not be perpendicular. With P0 at
    // (0,0), d = (1,0) and u = (0.6,0.8), det is 0.8 and the point (30,40) gives a = 0 and b = 50.
    auto coords = [&](tagRPT p, double* a, double* b) {
        double rx = p.x - p0.x, ry = p.y - p0.y;
        *a = (rx * u.y - ry * u.x) / det;
        *b = (d.x * ry - d.y * rx) / det;
    };
    double a1, b1, a2, b2;
    coords(rec.pt1, &a1, &b1);
    coords(rec.pt2, &a2, &b2);
    // Two different points with the same a fall on one spot of the dimension line and would leave
    // it without length.
    if (!rec.origin && !rec.lineless && lgeoIsSame(a1, a2)) return FALSE;
    double off = rec.auxOffset * k;
    auto at = [&](double a, double b) { return Vec{p0.x + a * d.x + b * u.x, p0.y + a * d.y + b * u.y}; };
    // The feet on the dimension line keep each point's a and share the offset as b, so the line
    // runs parallel to d.
    Vec f1 = at(a1, off), f2 = at(a2, off);
    double gap = m_attr.GetDistFig() * k, over = m_attr.GetAddition() * k;
    // Attributes of the elements.
    BBATR_StdAttr base = m_pLine->attr;
    if (rec.layer) base.layer = (BBATR_Layer)(rec.layer & BHDL_AW_LAYER);
    base.reserved = 0;
    BGB_CZum* zum = GetSheet() ? GetSheet()->GetZum() : nullptr;
    BBATR_Color cur = zum ? zum->GetCurStdAttr().color : base.color;
    BBATR_StdAttr la = base, pa = base, ta = base;
    la.lineWidth = (BBATR_LineWidth)m_attr.GetLineWidth();
    // A negative width in the record means the width of the dimension line; the text below follows
    // the same rule.
    pa.lineWidth = rec.pullWidth < 0 ? la.lineWidth : (BBATR_LineWidth)rec.pullWidth;
    ta.lineWidth = rec.textWidth < 0 ? la.lineWidth : (BBATR_LineWidth)rec.textWidth;
    if (rec.attr) {
        la.color = Resolve(rec.auxColor, cur);
        pa.color = Resolve(rec.pullColor, la.color);
    }
    BBATR_Color plan = m_attr.GetColorPlan();
    // The text colour is looked for in order: the record, the line's own design colour when not 0,
    // then the dimension line's colour if the record has an attribute, else the line node's.
    ta.color = rec.textColor < 0x70000000u ? rec.textColor : (plan != 0 ? plan : (rec.attr ? la.color : base.color));
    auto pull = [&](tagRPT m, double b, Vec f) {
        // Points from the measured point towards the dimension line, whichever side it is on. With
        // b = 0, a gap of 3 and an overshoot of 2, an offset of 50 gives a line from 3 to 52 along
        // u, and -50 gives -3 to -52.
        double side = off >= b ? 1.0 : -1.0;
        double s[4] = {m.x + side * gap * u.x, m.y + side * gap * u.y, f.x + side * over * u.x, f.y + side * over * u.y};
        return bhdlNewSegment(s[0], s[1], s[2], s[3], &pa);
    };
    B_FigNode* p1;
    B_FigNode* p2;
    B_FigNode* aux;
    // Without visible lines the four places are still filled: points stand for the extension lines
    // and a hidden segment joins the measured points, so the length can still be taken from
    // element 3.
    if (rec.lineless) {
        p1 = bfrmNewPoint(rec.pt1.x, rec.pt1.y, &pa);
        p2 = bfrmNewPoint(rec.pt2.x, rec.pt2.y, &pa);
        aux = bhdlNewSegment(rec.pt2.x, rec.pt2.y, rec.pt1.x, rec.pt1.y, &la);
        for (B_FigNode* f : {p1, p2, aux}) bhdlSetAttrWord(f, bhdlAttrWord(f) & ~BHDL_AW_SHOWN);
    } else {
        p1 = pull(rec.pt1, b1, f1);
        p2 = pull(rec.pt2, b2, f2);
        aux = bhdlNewSegment(f2.x, f2.y, f1.x, f1.y, &la);
    }
    // When set, the text sizes are used as they are; otherwise they are multiplied by the sheet's
    // scale.
    BOOL real = m_attr.GetFormType();
    B_FigNode* text;
    if (rec.plan && rec.plan->Kind() == B_FIGKIND_TEXT) {
        text = bhdlCopyNode(rec.plan);
        text->kind |= B_FIGFLAG_MARK;
    } else {
        double h = m_attr.GetHeight(0) * (real ? 1.0 : k);
        text = bhdlNewText(0, 0, h > 0 ? h : 2.5 * k, std::atan2(d.y, d.x), "", m_attr.GetFontPlan().c_str(), &ta);
        bfrmStrSetDouble(text, BHDL_STR_WIDTH, m_attr.GetWidth(0) * (real ? 1.0 : k));
        bfrmStrSetDouble(text, BHDL_STR_SPACING, m_attr.GetSpacing(0) * (real ? 1.0 : k));
        if (m_attr.GetStrForm()) bfrmStrSetByte(text, BHDL_STR_STYLE, BHDL_STR_S_FULLWIDTH);
    }
    // The order of this list fixes the element indices 0 to 3 that the other methods rely on.
    for (B_FigNode* f : {text, p1, p2, aux}) {
        if (rec.aid) bhdlSetAttrWord(f, bhdlAttrWord(f) | 0x80000000u);
        baltAttach(m_pSpan, f);
    }
    if (rec.hidePull1) HidePull1(1);
    if (rec.hidePull2) HidePull2(1);
    if (rec.hideAux) HideAux(1);
    for (const B_FigNode* t : {rec.msr, rec.err}) {
        // Stops instead of skipping: without a measured text, the error text would land on place 4
        // and be taken for it.
        if (!t || t->Kind() != B_FIGKIND_TEXT) break;
        B_FigNode* c = bhdlCopyNode(t);
        c->kind |= B_FIGFLAG_MARK;
        baltAttach(m_pSpan, c);
    }
    if (rec.hasAddStr) {
        // Must come before the values and the design text are worked out, since both use the front
        // and back texts set here.
        SetFrontPlan(rec.front.c_str());
        SetBackPlan(rec.back.c_str());
        AddStringAttrMotif();
    }
    BHDL_DimSpanValues v{};
    // Values given in the record win, then a number read from the given text, then the record's
    // kind and number.
    if (rec.values) {
        v = *rec.values;
    } else if (rec.plan && rec.plan->Kind() == B_FIGKIND_TEXT) {
        // A given design text stands: a number is a typed value in the
        // design unit, anything else a free text.
        std::string t = bhdlHalfDigits(
            TextFilter(bhdlTextString(rec.plan).c_str(), m_front.c_str(), m_back.c_str(), TRUE).c_str());
        double f = bhdlUnitFactor(m_attr.GetUnitPlan());
        if (f != 0 && lschkFdigit(t.c_str())) {
            v.kindPlan = 1;
            v.plan = atof(t.c_str()) * f;
        } else {
            v.kindPlan = 2;
        }
    } else {
        v.kindPlan = rec.kindPlan;
        // Kind 0 stores no number because GetLengthPlan() measures the dimension line instead.
        v.plan = rec.kindPlan == 0 ? 0.0 : rec.planValue;
    }
    // The points of the record replace those in given values, so the stored points match the
    // geometry just built.
    v.pt1[0] = rec.pt1.x;
    v.pt1[1] = rec.pt1.y;
    v.pt2[0] = rec.pt2.x;
    v.pt2[1] = rec.pt2.y;
    v.hasPoints = 1;
    SetValues(v);
    if (rec.correct && !rec.correct->m_text.IsEmpty()) {
        std::vector<BYTE> a6 = rec.correct->MakeRecord();
        bhdlSetAttr(m_pSpan, BHDL_ATTR_CORRECT, a6.data(), (DWORD)a6.size());
        B_CFigAttrExpand_Frm e359(m_pSpan, BHDL_ATTR_CORRECT, BHDL_ATTR_EXPAND359);
        e359.SetColor(rec.correct->m_strikeColor);
        e359.SetLineWidth(rec.correct->m_strikeWidth);
        e359.Save();
        B_CFigAttrExpand_Frm e360(m_pSpan, BHDL_ATTR_CORRECT, BHDL_ATTR_EXPAND);
        e360.SetColor(rec.correct->m_valueColor);
        e360.Save();
    }
    // A text supplied by the caller keeps its wording and position; only a text made here is
    // filled in and handed to InitStr().
    if (rec.plan && rec.plan->Kind() == B_FIGKIND_TEXT) return TRUE;
    // Possible only now: AuxValue() reads the attached elements, and PlanText() needs the final
    // front and back texts.
    std::string t = v.kindPlan == 0 ? PlanText(AuxValue())
                                    : (rec.planText ? std::string(rec.planText) : PlanText(v.plan));
    bfrmStrSetText(text, t.c_str());
    InitStr();
    return TRUE;
}

// Makes transformed copies of the six elements and leaves the span itself unchanged. The result
// has one entry per element place, null where the element is missing. On FALSE the caller's vector
// is not touched.
BOOL BHDL_CDimMotifBase::CopyMatx(const BHDL_CopyMatx& t, std::vector<B_FigNode*>* elems) const
{
    const double* m = t.m;
    double det = m[0] * m[4] - m[1] * m[3];
    for (int i = 0; i < 6; ++i)
        if (!std::isfinite(m[i])) return FALSE;
    // Written as !(x > 0) so that a NaN scale is refused along with zero and negative ones. A
    // matrix with a determinant near zero would flatten the forms.
    if (std::fabs(det) < LGEO_TOL || !(t.srcScale > 0) || !(t.dstScale > 0) || !elems) return FALSE;
    // The square root of the determinant is the mean length factor: doubling both axes gives 4 and
    // so 2, and a mirror gives -1 and so 1. Going from scale 50 to 100 adds a further factor of 2.
    double s = std::sqrt(std::fabs(det)), ratio = t.dstScale / t.srcScale;
    elems->assign(6, nullptr);
    for (int i = 0; i < 6; ++i) {
        B_FigNode* e = GetElem(i);
        if (!e) continue;
        B_FigNode* c = bhdlCopyNode(e);
        bhdlTransformForm(c, m, s * ratio);
        (*elems)[i] = c;
    }
    return TRUE;
}

// ---- corrections

BOOL BHDL_CDimMotifBase::GetCorrectAttr(B_CFigAttrDimCorrect* out) const
{
    B_CFigAttrDimCorrect c;
    // A null out only asks whether a correction exists; out is written on success alone.
    if (!m_pSpan || !c.SetCorrect(m_pSpan)) return FALSE;
    if (out) *out = c;
    return TRUE;
}

BOOL BHDL_CDimMotifBase::IsCorrectAttr() const { return GetCorrectAttr(nullptr); }

// Makes the corrected value as a new text modelled on the design text, not attached to the span.
// Without a correction or a usable design text the result is null.
B_FigNode* BHDL_CDimMotifBase::GetCorrect() const
{
    B_CFigAttrDimCorrect c;
    B_FigNode* plan = GetPlan();
    if (!GetCorrectAttr(&c) || !plan || plan->geom.size() < 4) return nullptr;
    double h = plan->geom[2], a = plan->geom[3];
    double ux = std::cos(a), uy = std::sin(a), vx = -uy, vy = ux;
    B_FigNode* t = bhdlCopyNode(plan);
    bfrmStrSetText(t, c.m_text.GetString());
    if (!c.m_valueColor.IsNone() && c.m_valueColor.GetColor() != 0) t->attr.color = c.m_valueColor.GetColor();
    double gap = m_attr.GetLineSpc() * GetScale();
    // Arrangement 0 puts the value above the design text by its height and the gap; any other puts
    // it behind the end of the text.
    if (c.m_arrange == 0) {
        t->geom[0] += vx * (h + gap);
        t->geom[1] += vy * (h + gap);
    } else {
        double l = TextLen(plan) + gap;
        t->geom[0] += ux * l;
        t->geom[1] += uy * l;
    }
    return t;
}

// Makes the two strike lines through the design text as new, unattached segments. The list stays
// empty when there is no correction.
std::vector<B_FigNode*> BHDL_CDimMotifBase::GetCancelLine() const
{
    std::vector<B_FigNode*> out;
    B_CFigAttrDimCorrect c;
    B_FigNode* plan = GetPlan();
    double b[8];
    if (!GetCorrectAttr(&c) || !plan || !bfrmTextBox(plan, b)) return out;
    double a = plan->geom[3], nx = -std::sin(a), ny = std::cos(a);
    double h = plan->geom[2], half = c.m_spacing * GetScale() / 2;
    BBATR_StdAttr at = plan->attr;
    at.layer = plan->attr.layer;
    if (!c.m_strikeColor.IsNone()) at.color = c.m_strikeColor.GetColor();
    if (!c.m_strikeWidth.IsNone()) at.lineWidth = (BBATR_LineWidth)c.m_strikeWidth.GetWidth();
    // The lines lie evenly about half the text height. A height of 3 and a scaled spacing of 1 put
    // them at 1 and 2 above the box's first edge.
    for (double off : {h / 2 - half, h / 2 + half})
        out.push_back(bhdlNewSegment(b[0] + nx * off, b[1] + ny * off, b[2] + nx * off, b[3] + ny * off, &at));
    return out;
}

// ---- end symbols

BOOL BHDL_CDimMotifBase::ChkTipAdd(const double seg[4], const B_CFigAttrDimDX& attr, double scale)
{
    // There must be room for one symbol at each end. A size of 3 at scale 50 needs 300, and the
    // tolerance lets an exact fit pass.
    return bfrmSegLength(seg) + LGEO_TOL >= 2 * attr.GetTipSymSz() * scale;
}

B_CIfTip BHDL_CDimMotifBase::GetIfTip(int flag) const
{
    B_FigAttrTipJacic tj;
    BOOL has = bhdlGetTipJacic(m_pLine, &tj);
    return B_CIfTip(m_attr, has ? &tj : nullptr, flag);
}

// Builds the end symbols as new forms that are not attached to the span. Sizes are the attribute's
// multiplied by scale. No dimension line, no length or no symbol size gives an empty list.
std::vector<B_FigNode*> BHDL_CDimMotifBase::GetTip(double scale) const
{
    std::vector<B_FigNode*> out;
    B_FigNode* aux = GetAux();
    if (!aux || aux->geom.size() < 4 || !m_pLine) return out;
    // The attribute is read afresh from the line, so changes held only in m_attr do not show in
    // the symbols.
    B_CFigAttrDimDX attr(m_pLine, BDM_MASK_DIM);
    double x1 = aux->geom[0], y1 = aux->geom[1], x2 = aux->geom[2], y2 = aux->geom[3];
    double dx = x2 - x1, dy = y2 - y1, len = std::sqrt(dx * dx + dy * dy);
    if (len == 0) return out;
    // Spans of a cumulative line share the origin: its symbol is the first
    // span's with a dimension line of length.
    BOOL startTip = TRUE;
    if (IsAccMotif())
        for (B_FigNode* c = m_pSpan->prev; c && startTip; c = c->prev) {
            // Earlier spans whose dimension line has no length, such as an origin, do not count as
            // having drawn the start symbol.
            if (bhdlIsForm(c)) continue;
            B_FigNode* a = bfigNodeChild(c, 3);
            if (a && a->geom.size() >= 4 && !lgeoIsSamePt(a->geom[0], a->geom[1], a->geom[2], a->geom[3]))
                startTip = FALSE;
        }
    double ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
    double s = attr.GetTipSymSz() * scale;
    if (s <= 0) return out;
    int type = attr.GetTipType();
    BBATR_StdAttr at = aux->attr;
    struct End { double x, y, dir; } ends[2] = {{x1, y1, 1.0}, {x2, y2, -1.0}};
    for (const End& e : ends) {
        // A direction of 1 marks the start, so only the start symbol is left out.
        if (!startTip && e.dir > 0) continue;
        double ax = ux * e.dir, ay = uy * e.dir;   // into the line
        if (type == 0) {
            int n = attr.GetTipNum() < 1 ? 1 : attr.GetTipNum();
            for (int k = 0; k < n; ++k) {
                // The circles share a centre and grow by the pitch. Size 2, pitch 1 and three
                // circles at scale 1 give radii of 1, 2 and 3; a count below 1 draws one.
                double r = s * 0.5 + k * attr.GetTipPitch() * scale;
                double g[3] = {e.x, e.y, r};
                out.push_back(bhdlNewForm(B_FIGKIND_CIRCLE, g, 3, &at));
            }
        } else if (type == 14) {
            // no end symbol
        } else if (type <= 5 || type == 9 || type == 13) {
            double bx = e.x + ax * s, by = e.y + ay * s;
            // Half the width of the arrow's open end: size 3 gives an arrow 3 long and 2 wide. The
            // middle vertex is the end point of the line.
            double w = s / 3.0;
            BOOL filled = type == 9;
            if (filled) {
                double g[6] = {bx + nx * w, by + ny * w, e.x, e.y, bx - nx * w, by - ny * w};
                B_FigNode* f = bhdlNewForm(B_FIGKIND_POLYGON, g, 6, &at);
                bhdlSetAttrWord(f, (bhdlAttrWord(f) & ~BHDL_AW_PAINT) | 0x10000u);
                out.push_back(f);
            } else {
                double g[6] = {bx + nx * w, by + ny * w, e.x, e.y, bx - nx * w, by - ny * w};
                out.push_back(bhdlNewForm(B_FIGKIND_POLYLINE, g, 6, &at));
            }
        } else if (type == 8 || type == 10) {
            double h = s * 0.5;
            B_FigNode* f;
            if (type == 10) {
                double g[3] = {e.x, e.y, h};
                f = bhdlNewForm(B_FIGKIND_CIRCLE, g, 3, &at);
            } else {
                // The square follows the sheet's axes and does not turn with the dimension line.
                double g[8] = {e.x - h, e.y - h, e.x + h, e.y - h, e.x + h, e.y + h, e.x - h, e.y + h};
                f = bhdlNewForm(B_FIGKIND_POLYGON, g, 8, &at);
            }
            bhdlSetAttrWord(f, (bhdlAttrWord(f) & ~BHDL_AW_PAINT) | 0x10000u);
            out.push_back(f);
        } else {
            // A tick through the end point.
            double h = s * 0.5;
            // The sum of the two unit vectors is 1.4142 long, and 0.7071 brings it back to 1. The
            // tick thus stands at 45 degrees to the line and is s long in all.
            double tx = (ux + nx) * h * 0.7071, ty = (uy + ny) * h * 0.7071;
            out.push_back(bhdlNewSegment(e.x - tx, e.y - ty, e.x + tx, e.y + ty, &at));
        }
    }
    // The tip attribute's fill code goes to the closed symbols (1 filled,
    // 2 erasing what lies below).
    B_FigAttrTipJacic tj;
    if (bhdlGetTipJacic(m_pLine, &tj) && (tj.fill & (BDM_TIPJ_FILL1 | BDM_TIPJ_FILL2))) {
        // The first fill flag wins when both are set, and the code replaces the paint set when the
        // symbol was made. Open arrows and ticks are not closed forms and stay as they are.
        DWORD code = (tj.fill & BDM_TIPJ_FILL1) ? 1u : 2u;
        for (B_FigNode* f : out)
            if (f->Kind() == B_FIGKIND_POLYGON || f->Kind() == B_FIGKIND_CIRCLE)
                bhdlSetAttrWord(f, (bhdlAttrWord(f) & ~BHDL_AW_PAINT) | (code << 16));
    }
    return out;
}

BOOL BHDL_CDimMotifBase::ChgAttrDimMotif(const B_CFigAttrDimDX& attr, int flag)
{
    if (!m_pLine) return FALSE;
    // Reloaded from the line first, so everything outside the two replaced parts is the line's
    // current state.
    m_attr = B_CFigAttrDimDX(m_pLine, BDM_MASK_ALL);
    m_attr.Dim() = attr.Dim();
    m_attr.Str() = attr.Str();
    // Any flag but 1 changes this object alone. With 1 the attribute is also stored on the line,
    // where it applies to the other spans too.
    if (flag != 1) return TRUE;
    bfigAltAttrCopy(m_pLine);
    return attr.Store(m_pLine, BDM_MASK_DIM | BDM_MASK_TEXT);
}
