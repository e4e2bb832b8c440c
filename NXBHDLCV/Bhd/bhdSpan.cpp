// Span creation (copy and from a span record), element replacement and
// the geometry of a span with its preview.
#include "bhdOps.h"
#include "BRENORST/lgeo.h"
#include "NXBDRIVE/BFG_CAlt.h"

namespace {

// A missing node gives no sheet here, which lets the copy fall back to the sheet of its source.
BGB_CSheet* SheetOf(B_FigNode* n) { return n ? bhdlSheetOf(n) : nullptr; }

}  // namespace

// The transformed elements are made before the new node is written to, so a refused copy leaves no
// half-filled span. The additional strings come last because they are updated from a span that
// already has its attributes, elements and measured points.
int bhdlcSubMake(const BhdlCall& c, BHDL_CDimMotifBase&)
{
    const B_ObjCopyRec* rec = (const B_ObjCopyRec*)c.parameter;
    B_FigNode* node = c.node;
    if (!rec || !rec->source || !node || !bhdlIsSpanKind(rec->source->Kind())) return bhdlRefuse();
    B_FigNode* src = rec->source;
    // 1. Target sheet and the scale factors of both drawings.
    BGB_CSheet* target = rec->sheet ? rec->sheet : SheetOf(node);
    BGB_CSheet* from = SheetOf(src);
    // With no sheet from the record or the node, the source's own sheet serves, and both scale
    // factors come out equal.
    if (!target) target = from;
    BHDL_CopyMatx t;
    if (rec->matrix)
        for (int i = 0; i < 6; ++i) t.m[i] = rec->matrix[i];
    t.srcScale = bhdlScaleFactor(from);
    // Kept sizes: the texts keep their size on the other sheet.
    t.dstScale = rec->keepSize ? t.srcScale : bhdlScaleFactor(target);
    t.sheet = target;

    BHDL_CDimMotifBase source;
    source.SetDimMotif(src->Parent(), src);
    source.SetSheet(target);
    // 3. The geometry through the transformation.
    std::vector<B_FigNode*> elems;
    if (!source.CopyMatx(t, &elems)) {
        // A span already in the tree goes; a detached one is its maker's.
        if (node->parent) bobjDelete(node, 0);
        return bhdlRefuse();
    }
    BFG_CAlt alt;
    // Begun only after the last refusal, so a refused copy opens no alteration on the node.
    alt.Begin(node, c.message);
    bfigAltAttrCopy(node);
    node->subKind = src->subKind;
    node->attr = src->attr;
    for (DWORD no : {BHDL_ATTR_ADDSTR, BHDL_ATTR_VALUES}) {
        DWORD size = 0;
        const BYTE* p = bhdlGetAttr(src, no, &size);
        if (p) bhdlSetAttr(node, no, p, size);
    }
    // 2. The correction, with its colours.
    B_CFigAttrDimCorrect corr;
    if (source.GetCorrectAttr(&corr) && !corr.m_text.IsEmpty()) {
        std::vector<BYTE> a6 = corr.MakeRecord();
        // The correction record is set before its two expansions, which are both built with its
        // number: one carries the colour and width of the strike line, the other the colour of the
        // value.
        bhdlSetAttr(node, BHDL_ATTR_CORRECT, a6.data(), (DWORD)a6.size());
        B_CFigAttrExpand_Frm e359(node, BHDL_ATTR_CORRECT, BHDL_ATTR_EXPAND359);
        e359.SetColor(corr.m_strikeColor);
        e359.SetLineWidth(corr.m_strikeWidth);
        e359.Save();
        B_CFigAttrExpand_Frm e360(node, BHDL_ATTR_CORRECT, BHDL_ATTR_EXPAND);
        e360.SetColor(corr.m_valueColor);
        e360.Save();
    }
    // 5. The elements, in their order.
    for (int i = 0; i < 6; ++i) {
        // CopyMatx has to fill at least six entries; a null one is skipped and later elements
        // close up behind it.
        if (!elems[i]) continue;
        baltAttach(node, elems[i]);
    }
    // The measured points follow the transformation.
    BHDL_CDimMotifBase copy;
    // The new node may still be detached, so the source's parent serves as its line.
    copy.SetDimMotif(src->Parent(), node);
    copy.SetSheet(target);
    BHDL_DimSpanValues v = copy.GetValues();
    if (bhdlGetAttr(node, BHDL_ATTR_VALUES) && v.hasPoints) {
        for (double* p : {v.pt1, v.pt2}) {
            // Both coordinates are saved first, because the second row still needs the old x. With
            // m = {1, 0, 10, 0, 1, 5} the point (2, 3) becomes (12, 8).
            double x = p[0], y = p[1];
            p[0] = t.m[0] * x + t.m[1] * y + t.m[2];
            p[1] = t.m[3] * x + t.m[4] * y + t.m[5];
        }
        copy.SetValues(v);
    }
    // 4. The additional strings, unless the texts are fixed.
    if (!copy.Attr().GetStrFix()) copy.UpdateAddStringMotif();
    return 0;
}

int bhdlcSubCreate(const BhdlCall& c, BHDL_CDimMotifBase& span)
{
    const tagBHDL_DimcDXCreateParm* rec = (const tagBHDL_DimcDXCreateParm*)c.parameter;
    if (!rec || !c.node) return bhdlRefuse();
    span.SetDimMotif(rec->line, c.node);
    BFG_CAlt alt;
    alt.Begin(c.node, c.message);
    // A span that cannot be made is refused like any creation.
    if (!span.CreateDimMotif(*rec)) return bhdlRefuse();
    span.UpdateDimMotif();
    return 0;
}

// One path serves both the change and its preview: span refers either to the real span or to a
// temporary one around a copy, and only the real one is updated at the end.
int bhdlcSubSetGeometry(const BhdlCall& c, BHDL_CDimMotifBase& real, BOOL keepHonoured)
{
    const BHDL_DimcGeomParm* rec = (const BHDL_DimcGeomParm*)c.parameter;
    if (!rec || !real.GetSpan()) return bhdlRefuse();
    BOOL preview = c.message == 0xC0010005u;
    if (preview && !rec->receiver) return bhdlRefuse();
    // The place in the line is read from the real span, because the preview's copy is not one of
    // the line's spans.
    BOOL first = !real.GetPrevFlag(), last = real.IsLast();
    // A preview works on a copy of the span and changes nothing.
    B_FigNode* copy = preview ? bhdlCopyNode(real.GetSpan()) : nullptr;
    BHDL_CDimMotifBase tmp;
    BHDL_CDimMotifBase& span = preview ? tmp : real;
    if (preview) {
        tmp.SetDimMotif(real.GetLine(), copy);
        tmp.SetSheet(real.GetSheet());
    }
    BFG_CAlt alt;
    if (!preview) alt.Begin(real.GetSpan(), c.message);
    auto hand = [&](const B_FigNode* f) {
        if (preview && f && !bfrmIsPoint(f)) rec->receiver->Receive(f);
    };
    // 1. The dimension line.
    double cur[4];
    // cur is compared only when the span has a dimension line to fill it; without one, changed
    // stays false and the texts are left alone.
    BOOL hasAux = span.GetSegAux(cur);
    BOOL changed = hasAux && (!lgeoIsSamePt(cur[0], cur[1], rec->aux[0], rec->aux[1]) ||
                              !lgeoIsSamePt(cur[2], cur[3], rec->aux[2], rec->aux[3]));
    if (changed) {
        // The texts are slid while the span still holds the old dimension line, and by the bare
        // segment of the record, before any end is lengthened.
        span.SetStringSlide(rec->aux);
        double a[4] = {rec->aux[0], rec->aux[1], rec->aux[2], rec->aux[3]};
        double l = bfrmSegLength(a), ext = span.GetLengPullAux();
        // Only the outer ends of the line are lengthened. For (0, 0) to (10, 0) and an extension
        // of 2, the first span starts at -2, the last ends at 12, and a single span does both. A
        // zero length has no direction and would divide by zero.
        if (!lgeoIsZero(l) && ext != 0) {
            double ux = (a[2] - a[0]) / l, uy = (a[3] - a[1]) / l;
            if (first) { a[0] -= ux * ext; a[1] -= uy * ext; }
            if (last) { a[2] += ux * ext; a[3] += uy * ext; }
        }
        span.SetSegAux(a);
        hand(span.GetAux());
    }
    // 2. and 3. The extension lines.
    double over = rec->overshootBase ? *rec->overshootBase * rec->overshootFactor : 0.0;
    if (span.GetPull1()) {
        span.SetSegPull1(rec->pull1, over);
        if (!lgeoIsZero(bfrmSegLength(rec->pull1))) span.HidePull1(0);
        hand(span.GetPull1());
    }
    if (span.GetPull2()) {
        span.SetSegPull2(rec->pull2, over);
        // Unlike the first extension line, this one is judged by the element as set, overshoot
        // included. A point is neither shown nor handed over.
        if (!bfrmIsPoint(span.GetPull2())) {
            // Cumulative spans keep theirs: every one lies at the origin.
            if (!span.IsAccMotif() && (!keepHonoured || rec->keepPull2 == 0)) span.HidePull2(0);
            hand(span.GetPull2());
        }
    }
    // 4. The additional strings follow the dimension line.
    if (changed && preview) {
        // These forms belong to this method and are freed right after the hand-over, so the
        // receiver cannot keep their pointers.
        std::vector<B_FigNode*> adds = span.GetAddStringForms(rec->addScale);
        for (B_FigNode* f : adds) hand(f);
        bhdlFreeForms(adds);
    }
    // 5.
    span.FinishGeometry();
    if (!preview) {
        span.UpdateDimMotif();
    } else if (changed) {
        for (B_FigNode* t : {span.GetPlan(), span.GetMsr(), span.GetErr()}) hand(t);
        if (B_FigNode* corr = span.GetCorrect()) {
            hand(corr);
            bfigFreeNode(corr);
        }
    }
    // The copy goes last, since tmp and the elements handed over belong to it.
    bfigFreeNode(copy);
    return 0;
}

// ---- the operations

int bhdlcSpanMake(const BhdlCall& c)
{
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) { return bhdlcSubMake(c, s); });
}

int bhdlcSpanCreate(const BhdlCall& c)
{
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) { return bhdlcSubCreate(c, s); });
}

int bhdlcSpanGeometry(const BhdlCall& c)
{
    // Only a span of kind B_FIGKIND_DIMCMOTIF lets keepPull2 of the record leave the second
    // extension line's hidden state as it is.
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) { return bhdlcSubSetGeometry(c, s, c.kind == B_FIGKIND_DIMCMOTIF); });
}

int bhdlcSpanElem(const BhdlCall& c)
{
    const BHDL_DimcElemParm* rec = (const BHDL_DimcElemParm*)c.parameter;
    if (!rec || !rec->form || !c.node) return bhdlRefuse();
    BFG_CAlt alt;
    alt.Begin(c.node, c.message);
    // The caller's form stays untouched: a copy is optimised, used for the replacement and freed
    // here in each case. A negative or unknown element number changes nothing and still answers 0.
    B_FigNode* f = bhdlCopyNode(rec->form);
    bfrmOptimize(f, 19);
    B_FigNode* e = rec->elem >= 0 ? bfigNodeChild(c.node, rec->elem) : nullptr;
    if (e) {
        bfrmAltID(rec->altNo);
        bfrmAltReplace(e, f);
    }
    bfigFreeNode(f);
    return 0;
}
