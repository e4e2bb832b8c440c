// Oxel conversion: every chain-dimension kind describes itself as a
// key=value property text and hands the forms that make it up.
#include "bhdOps.h"
#include <cstdio>

namespace {

BOOL Marked(const B_FigNode* n) { return n && (n->kind & B_FIGFLAG_MARK) != 0; }

// All three values are always passed; a format with fewer conversions ignores the rest. Output is
// cut at 127 characters, so texts of open length are appended by the callers instead of going
// through here.
std::string Fmt(const char* f, int a, int b, int c)
{
    char buf[128];
    snprintf(buf, sizeof(buf), f, a, b, c);
    return buf;
}

// The corrected value as an exploded string and the strike-out lines of a
// cumulative or line-less span.
void Correction(BOP_CMakeCnvOxel* ox, BHDL_CDimMotifBase& span)
{
    // Without the correction attribute nothing is added. The value and the lines are released here
    // once the converter has been given them.
    if (!span.IsCorrectAttr()) return;
    if (B_FigNode* v = span.GetCorrect()) {
        ox->AddExplodeStr(v);
        bfigFreeNode(v);
    }
    std::vector<B_FigNode*> lines = span.GetCancelLine();
    for (B_FigNode* l : lines) ox->AddForm(l);
    bhdlFreeForms(lines);
}

// Adds the forms in a fixed order (aux, pull 2, pull 1, plan, measured, error, corrected value,
// cancel lines) while building the property text that refers to them by number. The order of the
// AddForm calls and the counting in n must change together.
int ContinuousSpan(BOP_CMakeCnvOxel* ox, BHDL_CDimMotifBase& span)
{
    std::string text = "Type=拡張連続寸法線モチーフ";
    B_CIfTip tips = span.GetIfTip();
    if (B_FigNode* aux = span.GetAux()) {
        // The converter works on a copy, freed below, so the span keeps its own node.
        B_FigNode* copy = bhdlCopyNode(aux);
        ox->AddAttr(tips, copy, copy, TRUE);
        ox->AddForm(copy);
        bfigFreeNode(copy);
    }
    for (int i : {2, 1}) {
        B_FigNode* pull = i == 2 ? span.GetPull2() : span.GetPull1();
        if (!pull) continue;
        B_FigNode* copy = bhdlCopyNode(pull);
        // A hidden pull is still added, with the shown bit cleared on the copy only; a hidden
        // measured or error text is skipped altogether.
        if (i == 2 ? span.IsHidePull2() : span.IsHidePull1()) bhdlSetAttrWord(copy, bhdlAttrWord(copy) & ~BHDL_AW_SHOWN);
        ox->AddForm(copy);
        bfigFreeNode(copy);
    }
    const B_CFigAttrDimDX& a = span.Attr();
    // Number of the next text form: the plan takes 3 when shown, otherwise the first text that
    // follows does.
    int n = 3;
    BOOL plan = span.IsPlan() && !span.IsHidePlan();
    if (plan) {
        ox->AddForm(span.GetPlan());
        text += Fmt("\nPlanForm=%d\nPlanKind=%d\nPlanUnit=%d", 3, span.GetKindPlan(), a.GetUnitPlan());
        if (!span.GetFrontPlan().empty()) text += "\nFrontPlan=" + span.GetFrontPlan();
        if (!span.GetBackPlan().empty()) text += "\nBackPlan=" + span.GetBackPlan();
        n = 4;
    }
    // The measured and error texts: form, kind, unit, front and back texts.
    const struct {
        B_FigNode* text;
        BOOL hidden;
        const char* key;
        BOOL expression;
        int unit;
        std::string front, back;
    } reds[2] = {
        {span.GetMsr(), span.IsHideMsr(), "Measure", span.IsExpStringMsr(), a.GetUnitMeas(), a.GetFrontMeas(), a.GetBackMeas()},
        {span.GetErr(), span.IsHideErr(), "Error", span.IsExpStringErr(), a.GetUnitError(), a.GetFrontError(), a.GetBackError()},
    };
    for (const auto& r : reds) {
        if (!r.text || r.hidden) continue;
        ox->AddForm(r.text);
        std::string k = r.key;
        // The key becomes part of the format, so it must not contain a percent sign. Front and
        // back texts are joined on afterwards and may hold one.
        text += Fmt(("\n" + k + "Form=%d\n" + k + "Kind=%d\n" + k + "Unit=%d").c_str(), n, r.expression ? 2 : 1, r.unit);
        if (!r.front.empty()) text += "\nFront" + k + "=" + r.front;
        if (!r.back.empty()) text += "\nBack" + k + "=" + r.back;
        // Counted only for texts really added, so a skipped one leaves no gap.
        ++n;
    }
    if (plan && span.IsCorrectAttr()) {
        if (B_FigNode* v = span.GetCorrect()) {
            ox->AddForm(v);
            bfigFreeNode(v);
        }
        char buf[64];
        // With plan 3, measured 4 and error 5, this writes CorrectForm=6, and two cancel lines
        // become CorrectLine(0)=7 and CorrectLine(1)=8.
        snprintf(buf, sizeof(buf), "\nCorrectForm=%d", n++);
        text += buf;
        std::vector<B_FigNode*> lines = span.GetCancelLine();
        for (size_t i = 0; i < lines.size(); ++i) {
            ox->AddForm(lines[i]);
            snprintf(buf, sizeof(buf), "\nCorrectLine(%d)=%d", (int)i, n++);
            text += buf;
        }
        bhdlFreeForms(lines);
    }
    // Set last, when the text is complete, and on the span's node, not on the parent line.
    ox->SetFigProperty(span.GetSpan(), text.c_str());
    return 0;
}

}  // namespace

int bhdlcOxel(const BhdlCall& c)
{
    BOP_CMakeCnvOxel* ox = (BOP_CMakeCnvOxel*)c.parameter;
    if (!ox || !c.node) return bhdlRefuse();
    BOOL span = bhdlIsSpanKind(c.kind);
    // Spans of no line (the parent link missing or the sheet) give nothing.
    B_FigNode* line = span ? c.node->Parent() : c.node;
    // For a span it is the parent line's mark that counts, so a marked line silences its spans
    // too.
    if (!line || Marked(line)) return 0;
    switch (c.kind) {
    case B_FIGKIND_DIMC:
        ox->SetFigProperty(line, "Type=拡張連続寸法線");
        return bobjDefHandler(c.message, c.parameter, c.extra, c.element);
    case B_FIGKIND_DIMACC:
        ox->SetFigProperty(line, "Type=グループ");
        return bobjDefHandler(c.message, c.parameter, c.extra, c.element);
    case B_FIGKIND_DIMSTR:
        return bhdlDispatchMessage(c.message, c.parameter, 0, nullptr);
    case B_FIGKIND_DIMCMOTIF:
        // Continuous spans are converted entirely by ContinuousSpan; the default handler is not
        // called for them.
        return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) { return ContinuousSpan(ox, s); });
    default:
        return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) {
            if (c.kind == B_FIGKIND_DIMACCMOTIF) {
                B_CIfTip tips = s.GetIfTip();
                // Only this local set of tips is changed, and only when the previous flag is not
                // 1.
                if (s.GetPrevFlag() != 1) tips.m_start = B_CTip{14, 0, 0.0};
                B_FigNode* aux = s.GetAux();
                // The pair goes with the dimension line the default handler adds.
                if (aux && !bfrmIsPoint(aux)) ox->AddAttr(tips, aux, aux, TRUE);
                ox->SetFigProperty(s.GetSpan(), "Type=グループ");
            } else {
                ox->SetFigProperty(line, "Type=グループ");
            }
            // On failure the correction forms are not added. The cast keeps both returns int, as
            // the lambda's deduced return type requires.
            if (bobjDefHandler(c.message, c.parameter, c.extra, c.element) != 0) return (int)BHDL_FAIL;
            Correction(ox, s);
            return 0;
        });
    }
}
