// SXF export of the chain-dimension lines: linear-dimension elements per
// span where SXF can express the line, the stored supplement of a line
// read from SXF, and otherwise a named group holding the picture.
#include "bhdOps.h"
#include "NXBCOMMN/BGB_CZum.h"

namespace {

// Colours count as equal when their words are, or when both have the top
// byte 0xA1.
BOOL SameColor(BBATR_Color a, BBATR_Color b) { return a == b || ((a >> 24) == 0xA1 && (b >> 24) == 0xA1); }

BOOL SameLine(const BBATR_StdAttr& a, const BBATR_StdAttr& ref)
{
    return SameColor(a.color, ref.color) && a.lineType == ref.lineType && a.lineWidth == ref.lineWidth;
}

double ZumScale(B_FigNode* line)
{
    BGB_CZum* zum = bhdlZumOf(line);
    if (!zum) return 1.0;
    BGB_Fraction f = zum->GetZumenScale();
    return (f.numer > 0 && f.denom > 0) ? (double)f.denom / f.numer : 1.0;
}

void Picture(const BhdlCall& c, BOB_CMakeCnvSXFParm* sxf)
{
    {
        BSXF_CAtrXAutoExport ax(sxf);
        ax.AutoExport();
    }
    CString name = sxf->GetUniqueGroupName();
    sxf->Group_Begin(name, 0, nullptr, FALSE);
    bobjSxfExportPicture(c.node, sxf);
    sxf->Group_End();
}

BOOL Expressible(B_FigNode* line, BOB_CMakeCnvSXFParm* sxf, const B_CIfTip& tips, double k)
{
    // 1. The reference: the first visible dimension line.
    const BBATR_StdAttr* ref = nullptr;
    for (int i = 0;; ++i) {
        BHDL_CDimMotifBase s;
        if (!s.SetDimMotif(line, i)) break;
        if (s.GetAux() && !s.IsHideAux()) {
            ref = &s.GetAux()->attr;
            break;
        }
    }
    if (!ref) return FALSE;
    // 2. Every span against it.
    for (int i = 0;; ++i) {
        BHDL_CDimMotifBase s;
        if (!s.SetDimMotif(line, i)) break;
        for (B_FigNode* f : {s.GetAux(), s.GetPull1(), s.GetPull2()})
            if (f && bhdlIsShown(f) && !SameLine(f->attr, *ref)) return FALSE;
        if (s.IsPlan() && !s.IsHidePlan()) {
            if (!SameColor(s.GetPlan()->attr.color, ref->color)) return FALSE;
            std::vector<B_FigNode*> pieces;
            int n = bsxfTextSplit(s.GetPlan(), k, &pieces, FALSE);
            bhdlFreeForms(pieces);
            if (n > 1) return FALSE;
        }
    }
    // 3. The line type, 4. both symbols.
    if (sxf->IsChangeLine(ref->lineType)) return FALSE;
    if (!BSXF_CeTip::IsSXFCnv(tips.m_start) || !BSXF_CeTip::IsSXFCnv(tips.m_end)) return FALSE;
    // 5. Symbols that must fit the dimension line.
    int sk = tips.m_start.kind;
    if ((sk == 4 || sk == 5 || sk == 7 || sk == 8) && !(tips.m_start.flags & 1)) {
        for (int i = 0;; ++i) {
            BHDL_CDimMotifBase s;
            if (!s.SetDimMotif(line, i)) break;
            if (!s.GetAux() || s.IsHideAux()) continue;
            tagRPT a, b;
            s.GetRealAux(&a, &b);
            double seg[4] = {a.x, a.y, b.x, b.y};
            if (!BHDL_CDimMotifBase::ChkTipAdd(seg, s.Attr(), k)) return FALSE;
        }
    }
    return TRUE;
}

}  // namespace

int bhdlcSxf(const BhdlCall& c)
{
    BOB_CMakeCnvSXFParm* sxf = (BOB_CMakeCnvSXFParm*)c.parameter;
    if (!sxf || !c.node) return 0;
    if (c.kind != B_FIGKIND_DIMC) {
        Picture(c, sxf);
        return 0;
    }
    B_FigNode* line = c.node;
    // 1. A supplement from SXF goes out alone.
    BSXF_CsSuppliment sup;
    if (bsxfSupplimentGet(line, &sup)) {
        BHDL_CDimMotifBase s0;
        if (s0.SetDimMotif(line, 0) && s0.GetAux()) {
            sxf->SetPendingAttr(s0.GetAux()->attr);
            BSXF_CAtrXAutoExport ax(sxf);
            ax.AutoExport();
            sxf->Suppliment(BSXF_CeAttr(s0.GetAux()->attr), sup);
        }
        return 0;
    }
    double k = ZumScale(line);
    B_CFigAttrDimDX attr(line, BDM_MASK_DIM);
    B_FigAttrTipJacic tj;
    BOOL hasTip = bhdlGetTipJacic(line, &tj);
    B_CIfTip tips(attr, hasTip ? &tj : nullptr, 1);
    // 2. The picture where SXF cannot express the line and mode 2 allows it.
    if (sxf->GetExpMode() == 2 && !Expressible(line, sxf, tips, k)) {
        Picture(c, sxf);
        return 0;
    }
    // 3. One linear-dimension element per span.
    for (int i = 0;; ++i) {
        BHDL_CDimMotifBase s;
        if (!s.SetDimMotif(line, i)) break;
        if (!s.GetAux()) continue;
        sxf->SetPendingAttr(s.GetAux()->attr);
        BSXF_CAtrXAutoExport ax(sxf);
        ax.AutoExport();
        double aux[4] = {}, p2[4] = {}, p1[4] = {};
        s.GetSegAux(aux);
        double d2 = 0, d1 = 0;
        if (!s.IsHidePull2() && s.GetSegPull2(p2)) d2 = s.GetDistPtPull2();
        else memset(p2, 0, sizeof(p2));
        if (!s.IsHidePull1() && s.GetSegPull1(p1)) d1 = s.GetDistPtPull1();
        else memset(p1, 0, sizeof(p1));
        tagRPT rs{}, re{};
        s.GetRealAux(&rs, &re);
        std::vector<const B_FigNode*> forms;
        std::vector<B_FigNode*> made;
        if (s.IsMsr() && !s.IsHideMsr()) forms.push_back(s.GetMsr());
        if (s.IsErr() && !s.IsHideErr()) forms.push_back(s.GetErr());
        if (s.IsCorrectAttr()) {
            if (B_FigNode* v = s.GetCorrect()) made.push_back(v);
            for (B_FigNode* l : s.GetCancelLine()) made.push_back(l);
            forms.insert(forms.end(), made.begin(), made.end());
        }
        std::string text = s.IsPlan() ? bhdlTextString(s.GetPlan()) : std::string();
        sxf->ElemLinerDim(k, s.GetAux()->attr, tips.m_start, tips.m_end, aux, p2, p1, d2, d1, rs, re, text.c_str(), forms);
        bhdlFreeForms(made);
    }
    return 0;
}
