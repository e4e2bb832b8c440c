// Dimension values of the spans: units, typed value texts, the text
// offered for editing, setting and reading values, the point at a
// distance along the dimension line.
#include "bhdOps.h"
#include "BRENORST/lgeo.h"
#include "BRENORST/lsys.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/BFG_CAlt.h"
#include "cp932.h"
#include <cmath>
#include <cstdlib>

namespace {

// Every "," and every "，" taken out (double-byte characters kept whole).
std::string NoCommas(const std::string& s)
{
    // Going by whole characters keeps a trail byte from being taken for a lead: in 0x83 0x81 0x43
    // the first two bytes are one character and 0x43 is the letter C, not half of a wide comma. A
    // lead byte at the very end is copied alone. "1,234" becomes "1234".
    std::string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        if (Cp932IsLead(c) && i + 1 < s.size()) {
            if (!(c == 0x81 && (unsigned char)s[i + 1] == 0x43)) out.append(s, i, 2);
            i += 2;
        } else {
            if (c != ',') out += s[i];
            ++i;
        }
    }
    return out;
}

std::string Trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return std::string();
    size_t z = s.find_last_not_of(" \t\r\n");
    return s.substr(a, z - a + 1);
}

bool StartsWith(const std::string& s, const std::string& p) { return s.size() >= p.size() && s.compare(0, p.size(), p) == 0; }
bool EndsWith(const std::string& s, const std::string& p)
{
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

// Scale value of a drawing and of a sheet (its own scale, else the
// drawing's): the denominator over the numerator.
double ScaleValue(const BGB_Fraction& f) { return (f.numer > 0 && f.denom > 0) ? (double)f.denom / f.numer : 1.0; }

}  // namespace

std::string bhdlcSubHalfDigit(const char* text) { return bhdlHalfDigits(text); }

double bhdlcSubUnitFactor(int code)
{
    double f = bhdlUnitFactor(code);
    // Throwing on a factor of 0 also keeps the division in bhdlcSubUnitToZum from meeting a zero.
    if (f == 0) lsysThrowStandard(__LINE__, __FILE__);
    return f;
}

double bhdlcSubUnitToZum(double distance, int designUnit, BGB_CZum* zum)
{
    // Without a drawing the unit code is 1. Equal codes return before a factor is looked up, so
    // they cannot throw. With a factor of 10 for the design unit and 1 for the drawing's, a
    // distance of 2.5 becomes 25.
    int zumUnit = zum ? zum->GetUnitCode() : 1;
    if (zumUnit == designUnit) return distance;
    double fz = bhdlcSubUnitFactor(zumUnit);
    double fd = bhdlcSubUnitFactor(designUnit);
    return distance * fd / fz;
}

int bhdlcSubSetText(BHDL_DimcTextParm* rec, BHDL_CDimMotifBase& span)
{
    // The record must name the span that is both the current node and the one loaded in span. A
    // mismatch or a missing text throws before anything is changed.
    if (!rec || !rec->span || rec->span != bobjCurrentNode(0) || rec->span != span.GetSpan() || !rec->text)
        lsysThrowStandard(__LINE__, __FILE__);
    const B_CFigAttrDimDX& attr = span.Attr();
    // 1. The typed text: its only line, else the whole buffer.
    std::string buffer = bhdlTextString(rec->text);
    std::vector<std::string> lines;
    bhdlMakeGaldernString(buffer.c_str(), &lines);
    std::string t = lines.size() == 1 ? lines[0] : buffer;
    // 2. Without thousands separators and blanks around.
    t = Trim(NoCommas(t));
    // An empty text becomes one blank. The record's text is set as well because step 7 copies that
    // node, not t.
    if (t.empty()) {
        t = " ";
        bfrmStrSetText(rec->text, " ");
    }
    // 0 is the design text and 4 the measured text, the codes bhdlcSubPickText writes; other
    // values end here.
    int elem = rec->elem;
    if (elem != 0 && elem != 4) return 0;
    std::string front, back;
    if (elem == 4) {
        t = BHDL_CDimMotifBase::TextFilter(t.c_str(), attr.GetFrontMeas().c_str(), attr.GetBackMeas().c_str(), TRUE);
    } else {
        // 4. Parentheses of reversed red texts.
        if (attr.GetRedReverse() && attr.GetParDisp()) {
            std::string f = span.GetFrontPlan(), b = span.GetBackPlan();
            // A parenthesis is dropped on either side unless it belongs to the front or back text.
            // With front "(" and back ")", "(100)" stays as it is and "((100))" becomes "(100)";
            // with both empty, "(100)" becomes "100".
            if (StartsWith(t, "(") && !(!f.empty() && !StartsWith(t, "(" + f) && StartsWith(t, f))) t.erase(0, 1);
            if (!t.empty() && EndsWith(t, ")") && !(!b.empty() && !EndsWith(t, b + ")") && EndsWith(t, b)))
                t.erase(t.size() - 1);
        }
        // 5. Front and back texts around "!".
        size_t bang = t.find('!');
        if (bang != std::string::npos) {
            // The first "!" divides: "L=!mm" gives "L=" and "mm". t keeps the mark, which is
            // tested again below. Without one, front and back stay empty and are stored so.
            front = t.substr(0, bang);
            back = t.substr(bang + 1);
        }
    }
    // The unit is looked up before anything is stored: an invalid unit
    // changes nothing.
    BOOL setting = BGB_sCSys.m_bDimMeasureValue != 0;
    std::string half = bhdlcSubHalfDigit(t.c_str());
    // A typed number sets the value only when the system setting allows it. A design text with "!"
    // goes through TakeAuxPlan instead and needs no unit factor.
    BOOL number = setting && lschkFdigit(half.c_str());
    BOOL bang = elem == 0 && t.find('!') != std::string::npos;
    double factor = 0;
    if (number && !bang) factor = bhdlcSubUnitFactor(elem == 4 ? attr.GetUnitMeas() : attr.GetUnitPlan());

    BFG_CAlt alt;
    alt.Begin(span.GetSpan(), 81);
    if (elem == 0) {
        span.SetFrontPlan(front.c_str());
        span.SetBackPlan(back.c_str());
        // 6. The span keeps its own pair.
        span.AddStringAttrMotif();
    }
    // 7. The new text.
    B_FigNode* nt = bhdlCopyNode(rec->text);
    B_FigNode* plan = span.GetPlan();
    // The new text takes the layer of the present design text, even when it is a measured text.
    DWORD layer = plan ? (bhdlAttrWord(plan) & BHDL_AW_LAYER) : (bhdlAttrWord(nt) & BHDL_AW_LAYER);
    bhdlSetAttrWord(nt, (bhdlAttrWord(nt) & ~BHDL_AW_LAYER) | layer);
    DWORD w15 = 0;
    bhdlTextGetFlags(nt, &w15);
    B_FigNode* cur = elem == 4 ? span.GetMsr() : plan;
    if ((w15 & BHDL_TXT_F_MASK2023) && cur) bfrmStrSetDouble(nt, BHDL_STR_SPACING, bfrmStrGetDouble(cur, BHDL_STR_SPACING));
    std::string font = bhdlTextFont(nt);
    if (!font.empty() && font[0] == '@') bfrmStrSetFont(nt, font.c_str() + 1);
    if (elem == 4) {
        // 8. The measured text and value.
        span.SetMsr(nt, 1, 1);
        // The text is set first, then its value: "1.5" with a unit factor of 1000 is passed on as
        // 1500.
        if (number) span.UpdateMsr(atof(half.c_str()) * factor, TRUE);
    } else {
        // 9. The design text and value.
        span.SetPlan(nt, 1, 1);
        if (bang) span.TakeAuxPlan();
        else if (number) span.UpdatePlan(atof(half.c_str()) * factor, 1);
    }
    bfigFreeNode(nt);
    // 10.
    span.UpdateDimMotif();
    alt.End();
    return 0;
}

int bhdlcSubPickText(BHDL_DimcTextParm* rec, BHDL_CDimMotifBase& span)
{
    if (!rec) return 0;
    BGB_CZum* zum = bhdlZumOf(span.GetSpan());
    BGB_Fraction scale = zum ? zum->GetZumenScale() : BGB_Fraction{1, 1};
    BOOL picked = FALSE;
    // The design text is tried first, so it wins where the region hits both texts.
    if (span.IsPlan() && !span.IsHidePlan()) {
        BOB_CSelectParm sel(rec->region, rec->selMode);
        picked = bobjSend(span.GetPlan(), B_MSG_SELECT, &sel) == BHDL_HIT;
        if (!picked && span.IsCorrectAttr()) {
            // A hit on the correction counts as a hit on the design text. The node from GetCorrect
            // belongs to this method and is freed after the test.
            B_FigNode* corr = span.GetCorrect();
            picked = corr && B_CEntRegion(rec->region[0], rec->region[1]).IsTouch(corr, scale);
            bfigFreeNode(corr);
        }
    }
    if (picked) {
        B_FigNode* t = bhdlCopyNode(span.GetPlan());
        // A design text of kind 0 is offered as front and back around "!", the form that
        // bhdlcSubSetText splits again.
        if (span.GetKindPlan() == 0)
            bfrmStrSetText(t, (span.GetMotifFrontPlan() + "!" + span.GetMotifBackPlan()).c_str());
        // The copy goes to the record and is not freed here. The current node is noted because
        // bhdlcSubSetText checks the record against it.
        rec->SetText(t);
        rec->span = bobjCurrentNode(0);
        rec->elem = 0;
        rec->picked = 0;
        return BHDL_HIT;
    }
    if (span.IsMsr() && !span.IsHideMsr()) {
        BOB_CSelectParm sel(rec->region, rec->selMode);
        if (bobjSend(span.GetMsr(), B_MSG_SELECT, &sel) == BHDL_HIT) {
            rec->SetText(bhdlCopyNode(span.GetMsr()));
            rec->span = bobjCurrentNode(0);
            rec->elem = 4;
            rec->picked = 0;
            return BHDL_HIT;
        }
    }
    return 0;
}

namespace {

// A measured or error text for a span that has none: the text style the
// dimension attribute names, the drawing's current standard attribute with
// the design text's layer, width and sign bit, the attribute's colour and
// decimal ratio.
B_FigNode* RedText(BHDL_CDimMotifBase& span, int which)
{
    const B_CFigAttrDimDX& attr = span.Attr();
    int no = which == 1 ? attr.GetSzTypeMeas() : attr.GetSzTypeError();
    BGB_StringStyle style;
    // A style number that is not found falls back to style 0. For number 0 itself, height and
    // width come from the dimension attribute, while the spacing still comes from the style.
    if (!BGB_sCSys.m_word.GetStringAttr(no, &style)) BGB_sCSys.m_word.GetStringAttr(0, &style);
    // Sizes of a real-size attribute are used as they are, others are multiplied by the span's
    // scale: height 3 at scale 50 gives 150. A height of 0 or less counts as 2.5 before k is
    // applied.
    double k = attr.GetFormType() ? 1.0 : span.GetScale();
    double h = style.height, w = style.width, sp = style.spacing;
    if (no == 0) {
        h = attr.GetHeight(which);
        w = attr.GetWidth(which);
    }
    BGB_CZum* zum = bhdlZumOf(span.GetSpan());
    BBATR_StdAttr a = zum ? zum->GetCurStdAttr() : BBATR_StdAttr{};
    B_FigNode* plan = span.GetPlan();
    a.color = which == 1 ? attr.GetColorMeas() : attr.GetColorError();
    if (plan) {
        a.layer = (BBATR_Layer)(plan->attr.layer & BHDL_AW_LAYER);
        a.lineWidth = (BBATR_LineWidth)(plan->attr.lineWidth & 0x3FF);
        a.lineType = 0;
    }
    // Position and angle follow the design text when its geometry holds at least four numbers;
    // otherwise they are 0.
    double x = plan && plan->geom.size() >= 4 ? plan->geom[0] : 0, y = plan && plan->geom.size() >= 4 ? plan->geom[1] : 0;
    double ang = plan && plan->geom.size() >= 4 ? plan->geom[3] : 0;
    B_FigNode* t = bhdlNewText(x, y, h > 0 ? h * k : 2.5 * k, ang, "", style.font, &a);
    if (plan) bhdlSetAttrWord(t, (bhdlAttrWord(t) & 0x7FFFFFFFu) | (bhdlAttrWord(plan) & 0x80000000u));
    bfrmStrSetDouble(t, BHDL_STR_WIDTH, w * k);
    bfrmStrSetDouble(t, BHDL_STR_SPACING, sp * k);
    DWORD w15 = 0;
    bhdlTextGetFlags(t, &w15);
    w15 = (w15 & ~0xFFu) | (DWORD)(attr.GetDecimalRat() & 0xFF);
    bhdlTextSetFlags(t, w15);
    bfrmStrSetSizeType(t, no);
    BGB_StringStyle s0;
    BGB_sCSys.m_word.GetStringAttr(0, &s0);
    bfrmStrSetByte(t, BHDL_STR_STYLE, (BYTE)(6 | (s0.flags & 0x10)));
    return t;
}

}  // namespace

int bhdlcSubSetValue(BHDL_DimcValueParm* rec, B_FigNode*, BHDL_CDimMotifBase& span)
{
    if (!rec) return bhdlRefuse();
    if (!rec->planFlag && !rec->msrFlag) return 0;
    BFG_CAlt alt;
    alt.Begin(span.GetSpan(), 1220);
    if (rec->planFlag) {
        span.UpdatePlan(rec->planValue, 1);
        // The call to HideErr follows a new design value too when a measured one exists and is not
        // being removed. A call for the design value alone ends just below.
        if (span.IsMsr() && !rec->removeFlag) span.HideErr(0);
        if (!rec->msrFlag) {
            span.UpdateDimMotif();
            return 0;
        }
    }
    if (span.IsMsr()) {
        if (rec->removeFlag) {
            span.DelRedDraw();
        } else {
            span.UpdateMsr(rec->msrValue);
            span.HideErr(0);
        }
    } else {
        // A span without a measured value first needs both red texts. AddRedDraw does not take
        // over the two nodes, which are freed right after it.
        B_FigNode* m = RedText(span, 1);
        B_FigNode* e = RedText(span, 2);
        span.AddRedDraw(m, e, rec->msrValue);
        bfigFreeNode(m);
        bfigFreeNode(e);
    }
    span.UpdateDimMotif();
    return 0;
}

int bhdlcSubGetValue(BHDL_DimcValueParm* rec, BHDL_CDimMotifBase& span, BOOL addBase)
{
    if (!rec) return bhdlRefuse();
    BOOL plan = span.IsPlan(), msr = span.IsMsr();
    int kind = plan ? span.GetKindPlan() : 0;
    rec->planFlag = plan;
    rec->msrFlag = msr;
    rec->kindPlan = kind;
    rec->removeFlag = msr ? span.IsExpStringMsr() : 0;
    // A design text of kind 2, and a measured text for which IsExpStringMsr holds, answer 0.0 in
    // place of a length.
    rec->planValue = (plan && kind != 2) ? span.GetLengthPlan() : 0.0;
    rec->msrValue = (msr && !span.IsExpStringMsr()) ? span.GetLengthMsr() : 0.0;
    BGB_CSheet* sheet = span.GetSheet();
    BGB_CZum* zum = sheet ? sheet->GetZum() : nullptr;
    double zv = zum ? ScaleValue(zum->GetZumenScale()) : 1.0;
    double sv = sheet ? ScaleValue(sheet->GetScale()) : zv;
    // Brings the length from the drawing's scale to the sheet's: 3000 with the drawing at 1/100
    // and the sheet at 1/50 gives 3000 * 100 / 50 = 6000. Without a sheet the ratio is 1.
    double len = span.GetLengRealAux() * zv / sv;
    if (addBase) len += span.Attr().GetBaseValue();
    rec->auxLength = len;
    return 0;
}

int bhdlcSubPtOnAux(BHDL_PtOnAuxParm* rec, BHDL_CDimMotifBase& span)
{
    // Unlike bhdlcSubSetText, this passes over a record for another span without throwing.
    if (!rec || rec->span != bobjCurrentNode(0) || rec->span != span.GetSpan()) return 0;
    double dist = bhdlcSubUnitToZum(rec->distance, span.Attr().GetUnitPlan(), bhdlZumOf(span.GetSpan()));
    tagRPT s, e;
    if (!span.GetRealAux(&s, &e)) return 0;
    double len = std::hypot(e.x - s.x, e.y - s.y);
    // A span of no length answers its start point.
    double t = lgeoIsZero(len) ? 0.0 : dist / len;
    tagRPT foot{};
    BOOL hasFoot = span.GetTipPull1(&foot);
    if (hasFoot && rec->Test(foot) == 1) {
        // The test chooses the end to measure from. For s (0, 0), e (100, 0) and a distance of 30,
        // a foot that passes gives (30, 0) with e as the far point, otherwise (70, 0) with s. t is
        // not limited, so a longer distance goes beyond the line.
        rec->farPt = e;
        rec->pt = lgeoIsZero(len) ? s : tagRPT{s.x + (e.x - s.x) * t, s.y + (e.y - s.y) * t};
    } else {
        rec->farPt = s;
        rec->pt = lgeoIsZero(len) ? s : tagRPT{e.x - (e.x - s.x) * t, e.y - (e.y - s.y) * t};
    }
    return 0;
}

// ---- the operations

int bhdlcSpanSetText(const BhdlCall& c)
{
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) { return bhdlcSubSetText((BHDL_DimcTextParm*)c.parameter, s); });
}

int bhdlcLineSetText(const BhdlCall& c)
{
    BHDL_DimcTextParm* rec = (BHDL_DimcTextParm*)c.parameter;
    if (!rec || !rec->span || !c.node) return 0;
    BOOL mine = FALSE;
    // The record is ignored unless it names a direct child of this line that is of a span kind.
    for (B_FigNode* ch = c.node->child; ch; ch = ch->next)
        if (ch == rec->span && bhdlIsSpanKind(ch->Kind())) mine = TRUE;
    if (!mine) return 0;
    BFG_CAlt alt;
    alt.Begin(c.node, 81);
    // The span takes the text first, then the line gets the message bhdlcRejoin also ends with;
    // both fall into one alteration of the line.
    bobjSend(rec->span, 81, rec);
    bobjSend(c.node, 0x800004D4u, nullptr);
    return 0;
}

int bhdlcSpanPickText(const BhdlCall& c)
{
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) { return bhdlcSubPickText((BHDL_DimcTextParm*)c.parameter, s); });
}

int bhdlcSpanSetValue(const BhdlCall& c)
{
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) {
        return bhdlcSubSetValue((BHDL_DimcValueParm*)c.parameter, c.node, s);
    });
}

int bhdlcSpanGetValue(const BhdlCall& c)
{
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) {
        // Spans of kind B_FIGKIND_DIMACCMOTIF have the base value of their attribute added to the
        // length.
        return bhdlcSubGetValue((BHDL_DimcValueParm*)c.parameter, s, c.kind == B_FIGKIND_DIMACCMOTIF);
    });
}

int bhdlcSpanPtOnAux(const BhdlCall& c)
{
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) { return bhdlcSubPtOnAux((BHDL_PtOnAuxParm*)c.parameter, s); });
}
