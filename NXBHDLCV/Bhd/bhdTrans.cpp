// Transforms of the continuous dimension line and its spans (current
// matrix, sheet scale, magnify, sheet XY scale, rescale, change of sheet
// scale, stretch by a region), the re-join of the spans after them, and
// the attribute messages (colours and width, text attributes, dimension
// attribute, its read-back, layer tidy).
#include "bhdOps.h"
#include "BRENORST/ldbg.h"
#include "BRENORST/lgeo.h"
#include "BRENORST/lsys.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/BFG_CAlt.h"
#include <cmath>
#include <cstring>

namespace {

LDE_CSourceInfo s_src(__FILE__);

// Compares the ends in their order. A node without a segment counts as different, so the re-join
// replaces it.
BOOL SameSeg(const B_FigNode* a, const B_FigNode* b)
{
    double p[4], q[4];
    if (!bfrmGetSeg(a, p) || !bfrmGetSeg(b, q)) return FALSE;
    return lgeoIsSamePt(p[0], p[1], q[0], q[1]) && lgeoIsSamePt(p[2], p[3], q[2], q[3]);
}

BYTE ColorNo(BBATR_Color c) { return GetDownConvertNo(c); }

}  // namespace

// ---- re-join after a transform

int bhdlcRejoin(B_FigNode* line, DWORD message)
{
    if (!line) return 0;
    if (line->Kind() == B_FIGKIND_DIMC) {
        BFG_CAlt alt;
        alt.Begin(line, message);
        std::vector<B_FigNode*> spans = bhdlcSpans(line);
        for (size_t i = 0; i < spans.size(); ++i) {
            BHDL_CDimDxMotif s;
            s.SetDimMotif(line, spans[i]);
            B_FigNode* p2 = s.GetPull2();
            if (i > 0) {
                BHDL_CDimDxMotif prev;
                prev.SetDimMotif(line, spans[i - 1]);
                B_FigNode* p1 = prev.GetPull1();
                if (p1 && p2 && !SameSeg(p1, p2)) {
                    // A copy of the preceding span's extension line 1 that
                    // keeps its own visibility.
                    B_FigNode* f = bhdlCopyNode(p1);
                    bhdlSetAttrWord(f, (bhdlAttrWord(f) & ~BHDL_AW_SHOWN) | (bhdlAttrWord(p2) & BHDL_AW_SHOWN));
                    bfrmAltReplace(p2, f);
                    // f was just the pattern for bfrmAltReplace and is still owned here.
                    bfigFreeNode(f);
                }
            } else if (p2 && !bhdlIsShown(p2) && !bfrmIsPoint(p2)) {
                s.HidePull2(0);
            }
            s.FinishGeometry();
            s.UpdateDimMotif();
        }
    }
    // Kinds other than B_FIGKIND_DIMC skip the re-join and just get this message, whose answer is
    // the result.
    return bobjSend(line, 0x800004D4u, nullptr);
}

// ---- transforms of the line (21, 90, 532, 596, 507; also kind 293)

int bhdlcDimcTransform(const BhdlCall& c)
{
    B_FigNode* line = c.node;
    if (!line) return 0;
    if (c.message == 507) {
        const BHDL_ScaleParm* p = (const BHDL_ScaleParm*)c.parameter;
        if (!p) return bhdlRefuse();
        if (lgeoIsSame(p->oldScale, p->newScale)) return 0;
    }
    BFG_CAlt alt;
    alt.Begin(line, c.message);
    if (c.message == 596) {
        B_CFigAttrDimDX a(line, BDM_MASK_DIM);
        bfigAltAttrCopy(line);
        // The flag goes on inside alt and before the spans get the message, so a refusal by a span
        // takes it back too through alt.Cancel().
        a.SetFlag(BDM_F_SHEETXY, TRUE);
        a.Store(line, BDM_MASK_DIM);
    }
    // The spans, then the base polyline; a refusal puts back what changed.
    auto fail = [&](int r) {
        // Message 507 answers a failure with BHDL_FAIL whatever the child returned; the other
        // messages pass its code on.
        ldbgSetErr(s_src.GetFileId(), __LINE__);
        alt.Cancel();
        return c.message == 507 ? BHDL_FAIL : r;
    };
    for (B_FigNode* s : bhdlcSpans(line)) {
        int r = bobjSend(s, c.message, c.parameter);
        if (r != 0) return fail(r);
    }
    B_FigNode* base = bfigNodeChild(line, 0);
    if (base) {
        int r = bobjSend(base, c.message, c.parameter);
        if (r != 0) return fail(r);
    }
    tagRPT b[3];
    // A base whose first two points coincide has no measuring direction. Such a line, one without
    // a readable base, and one of a kind other than B_FIGKIND_DIMACC that has no spans left fall
    // through to the deletion at the end.
    if (bhdlcBase(line, b) && !lgeoIsSamePt(b[0].x, b[0].y, b[1].x, b[1].y)) {
        bhdlcNormalise(b);
        bhdlcSetBase(line, b);
        if (line->Kind() == B_FIGKIND_DIMACC) {
            // Checked as after a copy.
            alt.End();
            bhdlcAccCheck(line, TRUE);
            return 0;
        }
        if (bhdlcSpanCount(line) > 0) {
            // Ended first because bhdlcRejoin begins an alteration of its own on the same line.
            alt.End();
            int r = bhdlcRejoin(line, c.message);
            return (c.message == 507 && r != 0) ? BHDL_FAIL : r;
        }
    }
    alt.End();
    return bobjDelete(line, 0);
}

// ---- change of sheet scale (508)

int bhdlcSubChangeScale(const BhdlCall& c)
{
    const BHDL_ChangeScaleParm* p = (const BHDL_ChangeScaleParm*)c.parameter;
    if (!p || !p->source || !p->dest || !c.node) return 0;
    BGB_Fraction a = p->source->GetScale(), b = p->dest->GetScale();
    // Numerators and denominators are compared one by one, so 1/2 and 2/4 count as different and
    // go on to the transform.
    if (a.numer == b.numer && a.denom == b.denom) return 0;
    double from = bhdlScaleFactor(p->source), to = bhdlScaleFactor(p->dest);
    if (!(to > 0)) return 0;
    BFG_CAlt alt;
    alt.Begin(c.node, c.message);
    bfigPushTransMatrix();
    BHDL_MagnifyParm m;
    m.centre = bhdlPaperOrigin(p->dest->GetZum());
    // One factor for both directions about the paper origin: from 50 and to 100 give 0.5. The
    // record is filled in completely before GetMatrix builds the matrix from it.
    m.fx = m.fy = from / to;
    m.sheet = p->dest;
    m.source = p->source;
    double mat[6];
    m.GetMatrix(mat);
    bfigSetTransMatrix(mat);
    // The change travels in two ways, as the current matrix and as the record m. Both last just
    // for this send; the push and pop around it leave the caller's matrix as it was.
    bobjSend(c.node, 532, &m);
    bfigPopTransMatrix();
    return 0;
}

// ---- transforms of a span

namespace {

// Turns the result of UpdateDimMotif into the answer of a message handler. bhdlcDimcTransform
// cancels the change of the whole line on a nonzero answer.
int Update(BHDL_CDimMotifBase& s) { return s.UpdateDimMotif() ? 0 : BHDL_FAIL; }

}  // namespace

int bhdlcSpanTransform(const BhdlCall& c)
{
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) {
        if (!s.GetSpan()) return 0;
        BFG_CAlt alt;
        alt.Begin(s.GetSpan(), c.message);
        // The matrix is the current transform, not the parameter, so the sender has to set it
        // beforehand. Update still runs before alt goes out of scope.
        s.Matx(FALSE);
        return Update(s);
    });
}

int bhdlcSpanXYScale(const BhdlCall& c)
{
    const BOB_CSheetXYScaleParm* p = (const BOB_CSheetXYScaleParm*)c.parameter;
    if (!p) return bhdlRefuse();
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) {
        if (!s.GetSpan()) return 0;
        BFG_CAlt alt;
        alt.Begin(s.GetSpan(), c.message);
        bfigPushTransMatrix();
        double m[6];
        // The call that fills m is an argument and therefore runs before the body, so m holds the
        // matrix of this very step when it is made current. A step not asked for leaves the span
        // as it is.
        auto step = [&](BOOL asked, BOOL xy) {
            if (!asked) return;
            bfigSetTransMatrix(m);
            s.Matx(xy);
        };
        // The order matters because scaling and moving do not commute: x = 5 scaled by 2 and then
        // moved by 10 gives 20, moved first it gives 30. The scale step alone passes TRUE to Matx.
        if (p->IsReverse()) {
            step(p->GetMoveMatx(m), FALSE);
            step(p->GetTurnMatx(m), FALSE);
            step(p->GetXYScaleMatx(m), TRUE);
        } else {
            step(p->GetXYScaleMatx(m), TRUE);
            step(p->GetTurnMatx(m), FALSE);
            step(p->GetMoveMatx(m), FALSE);
        }
        bfigPopTransMatrix();
        return Update(s);
    });
}

int bhdlcSpanMagnify(const BhdlCall& c)
{
    const BHDL_MagnifyParm* p = (const BHDL_MagnifyParm*)c.parameter;
    if (!p) return bhdlRefuse();
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) {
        if (!s.GetSpan()) return 0;
        BFG_CAlt alt;
        alt.Begin(s.GetSpan(), c.message);
        if (p->sheet) s.SetSheet(p->sheet);
        double m[6];
        p->GetMatrix(m);
        s.Magnify(m);
        s.UpdateDimMotif();
        return 0;
    });
}

int bhdlcSubSheetScale(const BhdlCall& c, BHDL_CDimMotifBase& s)
{
    const BHDL_SheetScaleParm* p = (const BHDL_SheetScaleParm*)c.parameter;
    if (!p || p->lead == 0 || !s.GetSpan()) return 0;
    BGB_CSheet* sheet = s.GetSheet();
    // A sheet with a scale of its own leaves the message to the default handler; the span is not
    // magnified here.
    if (sheet && sheet->HasOwnScale()) return bobjDefHandler(c.message, c.parameter, c.extra, c.element);
    double m[6];
    if (!bhdlTransMatrix(90, p, s.GetSpan(), m)) return 0;
    double cur[6], all[6];
    bfigGetTransMatrix(cur);
    // Magnify is given its matrix outright, so the current transform has to be multiplied in here.
    // bhdlcSubScale passes its matrix alone.
    bfigMulMatrix(m, cur, all);
    BFG_CAlt alt;
    alt.Begin(s.GetSpan(), c.message);
    s.Magnify(all);
    s.UpdateDimMotif();
    return 0;
}

int bhdlcSubScale(const BhdlCall& c, BHDL_CDimMotifBase& s)
{
    double m[6];
    // Without a matrix the span keeps its geometry and the answer is still 0, so
    // bhdlcDimcTransform goes on with the other spans.
    if (!s.GetSpan() || !bhdlTransMatrix(507, c.parameter, s.GetSpan(), m)) return 0;
    BFG_CAlt alt;
    alt.Begin(s.GetSpan(), c.message);
    s.Magnify(m);
    s.UpdateDimMotif();
    return 0;
}

int bhdlcSpanSheetScale(const BhdlCall& c)
{
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) { return bhdlcSubSheetScale(c, s); });
}

int bhdlcSpanScale(const BhdlCall& c)
{
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) { return bhdlcSubScale(c, s); });
}

// ---- stretch by a region (591, 0xC0000250)

int bhdlcDimcStretch(const BhdlCall& c)
{
    const BHDL_StretchParm* p = (const BHDL_StretchParm*)c.parameter;
    if (!p || !c.node) return 0;
    std::vector<B_CEntRegion> regions;
    regions.push_back(B_CEntRegion(p->region[0], p->region[1]));
    BOOL preview = c.message == 0xC0000250u;
    // The displacement is the vector from p1 to p2: (10, 5) to (40, 5) gives 30 and 0. parm gets a
    // pointer to regions, which therefore has to live until the send is over. The list goes along
    // for a preview only.
    BOB_CParametrParm parm(&regions, p->p2.x - p->p1.x, p->p2.y - p->p1.y, preview ? p->list : nullptr);
    bobjSend(c.node, preview ? 0xC000002Au : 28u, &parm);
    return 0;
}

// ---- colours and width (58)

int bhdlcDimcColor(const BhdlCall& c)
{
    const B_ObjColorWidthRec* p = (const B_ObjColorWidthRec*)c.parameter;
    // The default handler runs before the checks. Its result is returned when the record or the
    // node is null; otherwise the answer is 0.
    int r = bobjDefHandler(c.message, c.parameter, c.extra, c.element);
    if (!p || !c.node) return r;
    if (!(p->flags & (B_OBJ_SETCOLOR | B_OBJ_SETWIDTH))) return 0;
    BFG_CAlt alt;
    alt.Begin(c.node, c.message);
    B_CFigAttrDimDX a(c.node, BDM_MASK_DIM | BDM_MASK_TEXT);
    if (p->flags & B_OBJ_SETCOLOR) {
        BYTE no = ColorNo(p->color);
        a.SetColorPlan(no);
        a.SetColorMeas(no);
        a.SetColorError(no);
    }
    if (p->flags & B_OBJ_SETWIDTH) a.SetLineWidth((int)GetDownConvertWidthNo(p->width));
    a.Commit();
    return 0;
}

int bhdlcSubColor(const BhdlCall& c, BHDL_CDimMotifBase& s)
{
    const B_ObjColorWidthRec* p = (const B_ObjColorWidthRec*)c.parameter;
    if (!p || !s.GetSpan()) return 0;
    BOOL color = (p->flags & B_OBJ_SETCOLOR) != 0, width = (p->flags & B_OBJ_SETWIDTH) != 0;
    // The correction is read from the span, changed and sent back whole, so fields not touched
    // here keep their values. A new width is not applied to it.
    if (c.kind == B_FIGKIND_DIMCMOTIF && s.IsCorrectAttr()) {
        BHDL_DimcCorrectParm cr;
        bobjSend(s.GetSpan(), 0xC00004CEu, &cr);
        if (cr.present) {
            if (color) {
                cr.strikeColor = B_CIfColor(p->color);
                cr.valueColor = B_CIfColor(p->color);
            }
            bobjSend(s.GetSpan(), 1229u, &cr);
        }
    }
    if (!color && !width) return 0;
    BFG_CAlt alt;
    alt.Begin(s.GetSpan(), c.message);
    for (B_FigNode* e : {s.GetPlan(), s.GetMsr(), s.GetErr(), s.GetPull1(), s.GetPull2(), s.GetAux()}) {
        if (!e) continue;
        // The attributes are written directly below, so this call has to come while they still
        // hold the old values.
        bfigAltAttrCopy(e);
        if (color) e->attr.color = p->color;
        if (width) e->attr.lineWidth = (BBATR_LineWidth)p->width;
    }
    s.UpdateDimMotif();
    return 0;
}

int bhdlcSpanColor(const BhdlCall& c)
{
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) { return bhdlcSubColor(c, s); });
}

// ---- text attributes (82)

int bhdlcDimcTextAttr(const BhdlCall& c)
{
    const tagBOB_SetTextParm* p = (const tagBOB_SetTextParm*)c.parameter;
    if (!p || !p->model || !c.node) return 0;
    const B_FigNode* m = p->model;
    BFG_CAlt alt;
    alt.Begin(c.node, c.message);
    B_CFigAttrDimDX a(c.node, BDM_MASK_DIM | BDM_MASK_TEXT);
    B_CFigAttrDimDX before = a;
    double k = bhdlcZumScale(bhdlSheetOf(c.node));
    // q converts a size taken from the model, s a size that is kept. With k = 50, a switch to real
    // size turns a kept height of 3 into 150, and the switch back multiplies by 1/50 and gives 3
    // again. Without a switch s stays 1.
    double q = a.GetFormType() ? k : 1.0;
    double s = 1.0;
    BOOL modelReal = (bfrmStrGetByte(m, BHDL_STR_STYLE) & BHDL_STR_S_REALSIZE) != 0;
    if ((p->extra & 1) && modelReal != (a.GetFormType() != 0)) {
        a.SetFormType(modelReal);
        if (modelReal) {
            s = k;
            q = k;
        } else {
            s = k > 0 ? 1.0 / k : 1.0;
            q = 1.0;
        }
    }
    DWORD mw = 0;
    bhdlTextGetFlags(m, &mw);
    double mh = bfrmStrGetDouble(m, BHDL_STR_HEIGHT), mwid = bfrmStrGetDouble(m, BHDL_STR_WIDTH),
           msp = bfrmStrGetDouble(m, BHDL_STR_SPACING);
    // The model's spacing must lie above minus half its character width: for a width of 4, above
    // -2. The BHDL_TXT_F_MASK2023 flags block it as well. In both cases the old spacing is kept,
    // scaled by s.
    BOOL takeSpacing = (p->flags & BOB_STA_SPACING) && msp > -mwid / 2 && !(mw & BHDL_TXT_F_MASK2023);
    B_FigAttrDimStringDX& t = a.Str();
    for (int i = 0; i < 3; ++i) {
        if (p->flags & BOB_STA_SIZETYPE) {
            int st = bfrmStrSizeType(m);
            if (i == 0) a.SetSzTypePlan(st);
            if (i == 1) a.SetSzTypeMeas(st);
            if (i == 2) a.SetSzTypeError(st);
        }
        if (p->flags & BOB_STA_FONT) a.SetFont(i, bhdlTextFont(m).c_str());
        t.height[i] = (p->flags & BOB_STA_HEIGHT) ? mh * q : t.height[i] * s;
        t.width[i] = (p->flags & BOB_STA_WIDTH) ? mwid * q : t.width[i] * s;
        t.spacing[i] = takeSpacing ? msp * q : t.spacing[i] * s;
        if (p->flags & BOB_STA_SLANT) t.slant[i] = (signed char)bfrmStrGetByte(m, BHDL_STR_SLANT);
    }
    if (p->flags & BOB_STA_DECIMAL) a.SetDecimalRat(bfrmStrGetByte(m, BHDL_STR_WORD15));
    if (p->flags & BOB_STA_PROMINENT) a.SetProminent((bfrmStrGetByte(m, BHDL_STR_STYLE) & BHDL_STR_S_NAMEPLATE) != 0);
    // A byte comparison with the copy taken at the start: an attribute that did not change is not
    // committed. The spans get the message in either case.
    if (memcmp(&a.Dim(), &before.Dim(), sizeof(B_FigAttrDimDX)) != 0 ||
        memcmp(&a.Str(), &before.Str(), sizeof(B_FigAttrDimStringDX)) != 0)
        a.Commit();
    tagBOB_SetTextParm copy = *p;
    for (B_FigNode* s2 : bhdlcSpans(c.node)) bobjSend(s2, c.message, &copy);
    return 0;
}

int bhdlcSubTextAttr(const BhdlCall& c, BHDL_CDimMotifBase& s)
{
    const tagBOB_SetTextParm* p = (const tagBOB_SetTextParm*)c.parameter;
    if (!p || !p->model || !s.GetSpan()) return 0;
    BFG_CAlt alt;
    alt.Begin(s.GetSpan(), c.message);
    BOOL all = (p->flags & 0x100000u) && (p->flags & 0x200000u);
    DWORD mw = 0;
    bhdlTextGetFlags(p->model, &mw);
    B_FigNode* own[3] = {s.GetPlan(), s.GetMsr(), s.GetErr()};
    for (int i = 0; i < 3; ++i) {
        if (!own[i]) continue;
        B_FigNode* t = bhdlCopyNode(own[i]);
        bhdlSetTextAttr(t, *p, all);
        // On Windows a leading @ names the vertical variant of a font. It is dropped here, so
        // "@Name" becomes "Name".
        std::string font = bhdlTextFont(t);
        if (!font.empty() && font[0] == '@') bfrmStrSetFont(t, font.c_str() + 1);
        // The spacing is read from own[i] and not from t, which has already been through
        // bhdlSetTextAttr.
        if (mw & BHDL_TXT_F_MASK2023) bfrmStrSetDouble(t, BHDL_STR_SPACING, bfrmStrGetDouble(own[i], BHDL_STR_SPACING));
        if (i == 0) s.SetPlan(t, all, 1);
        if (i == 1) s.SetMsr(t, all, 1);
        if (i == 2) s.SetErr(t, all, 1);
        bfigFreeNode(t);
    }
    s.UpdateDimMotif();
    return 0;
}

int bhdlcSpanTextAttr(const BhdlCall& c)
{
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) { return bhdlcSubTextAttr(c, s); });
}

// ---- dimension attribute (1219, 0xC00004C2)

int bhdlcDimcDimAttr(const BhdlCall& c)
{
    BOB_CDimcDxAttr* p = (BOB_CDimcDxAttr*)c.parameter;
    if (!p || !c.node) return 0;
    BFG_CAlt alt;
    alt.Begin(c.node, c.message);
    for (B_FigNode* s : bhdlcSpans(c.node)) bobjSend(s, c.message, p);
    p->Complete(c.node);
    return 0;
}

int bhdlcSpanDimAttr(const BhdlCall& c)
{
    BOB_CDimcDxAttr* p = (BOB_CDimcDxAttr*)c.parameter;
    if (!p) return 0;
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) {
        if (!s.GetSpan()) return 0;
        BFG_CAlt alt;
        alt.Begin(s.GetSpan(), c.message);
        // The dimension attribute is changed first and the element colours and widths are written
        // after it, so the values of the record stand at the end. The three texts get a width here
        // but no colour.
        s.ChgAttrDimMotif(p->attr, 0);
        auto set = [](B_FigNode* e, BBATR_Color col, BBATR_LineWidth w) {
            if (!e) return;
            bfigAltAttrCopy(e);
            e->attr.color = col;
            e->attr.lineWidth = w;
        };
        set(s.GetAux(), p->auxColor, p->auxWidth);
        set(s.GetPull1(), p->pullColor, p->pullWidth);
        set(s.GetPull2(), p->pullColor, p->pullWidth);
        for (B_FigNode* t : {s.GetPlan(), s.GetMsr(), s.GetErr()})
            if (t) {
                bfigAltAttrCopy(t);
                t->attr.lineWidth = p->textWidth;
            }
        s.UpdateDimMotif();
        return 0;
    });
}

int bhdlcSubGetAttr(const BhdlCall& c)
{
    BOB_CDimcDxAttr* p = (BOB_CDimcDxAttr*)c.parameter;
    if (!p || !c.node) return 0;
    p->Prepare(c.node, BDM_MASK_ALL);
    BHDL_CDimMotifBase s;
    if (s.SetDimMotif(c.node, 0)) {
        if (B_FigNode* a = s.GetAux()) {
            p->auxColor = a->attr.color;
            p->auxWidth = a->attr.lineWidth;
        }
        if (B_FigNode* l = s.GetPull1()) {
            p->pullColor = l->attr.color;
            p->pullWidth = l->attr.lineWidth;
        }
        if (B_FigNode* t = s.GetPlan()) p->textWidth = t->attr.lineWidth;
    }
    p->Completed();
    return 0;
}

// ---- layer tidy (595)

int bhdlcDimcLayerTidy(const BhdlCall& c)
{
    const BOB_CLayerTidyParm* p = (const BOB_CLayerTidyParm*)c.parameter;
    B_FigNode* base = bfigNodeChild(c.node, 0);
    if (!p || !base) return 0;
    BFG_CAlt alt;
    alt.Begin(c.node, c.message);
    WORD layer = 0;
    BOOL ask = FALSE;
    BBATR_Color color = 0;
    // The layer of the base polyline decides for the whole line. A FALSE answer leaves layer and
    // colour as they are.
    if (p->GetLayerTidy((WORD)(bhdlAttrWord(base) & BHDL_AW_LAYER), &layer, &ask, &color)) {
        bobjSend(c.node, B_MSG_SETLAYER, &layer);
        if (ask) {
            // The flags name the colour alone, so the width of 0 in the record is not applied.
            B_ObjColorWidthRec cw{0, color, B_OBJ_SETCOLOR};
            bobjSend(c.node, B_MSG_SETCOLORWIDTH, &cw);
        }
    }
    return 0;
}
