// Corrections of a span: writing, removing, reading and selecting the
// corrected value (attribute 6 with the expand attributes 359 and 360).
#include "bhdOps.h"
#include "NXBDRIVE/BFG_CAlt.h"

int bhdlCrctSet(BHDL_DimcCorrectParm* rec, BHDL_CDimMotifBase& span)
{
    B_FigNode* node = span.GetSpan();
    // Without a record or a span node nothing is altered.
    if (!rec || !node) return bhdlRefuse();
    BFG_CAlt alt;
    alt.Begin(node, 1229);
    B_CFigAttrExpand_Frm e359(node, BHDL_ATTR_CORRECT, BHDL_ATTR_EXPAND359);
    B_CFigAttrExpand_Frm e360(node, BHDL_ATTR_CORRECT, BHDL_ATTR_EXPAND);
    bfigAltAttrCopy(node);
    // An empty text counts as a removal too: the correction attribute is deleted and the colours
    // and the line width of the expand attributes go back to their defaults.
    if (rec->remove || rec->text.IsEmpty()) {
        bhdlDelAttr(node, BHDL_ATTR_CORRECT);
        e359.SetColor(B_CIfColor());
        e359.SetLineWidth(B_CIfLineWidth());
        e360.SetColor(B_CIfColor());
    } else {
        B_CFigAttrDimCorrect c;
        c.m_spacing = rec->spacing;
        c.m_strikeColor = rec->strikeColor;
        c.m_strikeWidth = rec->strikeWidth;
        c.m_arrange = rec->arrange;
        c.m_valueColor = rec->valueColor;
        // Colour number 0 stands for no colour of its own, so the correction takes the colour of
        // the design-value text if there is one.
        if (rec->valueColor.GetNo() == 0 && span.GetPlan()) c.m_valueColor = B_CIfColor(span.GetPlan()->attr.color);
        c.m_text = rec->text;
        std::vector<BYTE> a6 = c.MakeRecord();
        bhdlSetAttr(node, BHDL_ATTR_CORRECT, a6.data(), (DWORD)a6.size());
        e359.SetColor(c.m_strikeColor);
        e359.SetLineWidth(c.m_strikeWidth);
        e360.SetColor(c.m_valueColor);
    }
    e359.Save();
    e360.Save();
    // Done after both expand attributes are saved, so that the texts and the span are rebuilt from
    // the new state.
    span.ReStateStr();
    span.UpdateDimMotif();
    return 0;
}

int bhdlCrctGet(BHDL_DimcCorrectParm* rec, BHDL_CDimMotifBase& span)
{
    if (!rec) return bhdlRefuse();
    B_CFigAttrDimCorrect c;
    rec->present = span.GetCorrectAttr(&c) ? 1 : 0;
    if (rec->present) {
        rec->spacing = c.m_spacing;
        rec->strikeColor = c.m_strikeColor;
        rec->strikeWidth = c.m_strikeWidth;
        rec->arrange = c.m_arrange;
        rec->valueColor = c.m_valueColor;
        rec->text = c.m_text;
    } else {
        // Without a correction, the text offers the front and back texts around a "!". Front "("
        // and back ")" give "(!)". Apart from present, the other fields of the record keep what
        // the caller put there.
        rec->text = (span.GetMotifFrontPlan() + "!" + span.GetMotifBackPlan()).c_str();
    }
    return 0;
}

int bhdlCrctSelect(const BhdlCall& c, BHDL_CDimMotifBase& span)
{
    // The default selection goes first and a result other than 0 stands. The correction text is
    // tested only when that found nothing, and only in mode 0.
    int r = bobjDefHandler(c.message, c.parameter, c.extra, c.element);
    if (r != 0 || !span.IsCorrectAttr()) return r;
    const BOB_CSelectParm* sel = (const BOB_CSelectParm*)c.parameter;
    if (!sel || sel->GetMode() != 0) return 0;
    B_FigNode* corr = span.GetCorrect();
    BOOL hit = corr && sel->IsSelect(corr, bhdlZumOf(span.GetSpan()));
    bfigFreeNode(corr);
    return hit ? BHDL_HIT : 0;
}

int bhdlcSpanCrctSet(const BhdlCall& c)
{
    // Only BHDL_FAIL is passed on, and any other result becomes 0.
    int r = bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) { return bhdlCrctSet((BHDL_DimcCorrectParm*)c.parameter, s); });
    return r == BHDL_FAIL ? r : 0;
}

int bhdlcSpanCrctGet(const BhdlCall& c)
{
    int r = bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) { return bhdlCrctGet((BHDL_DimcCorrectParm*)c.parameter, s); });
    return r == BHDL_FAIL ? r : 0;
}

int bhdlcSpanCrctSelect(const BhdlCall& c)
{
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) { return bhdlCrctSelect(c, s); });
}
