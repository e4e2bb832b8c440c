// Clipping, explosion and conversion output of the chain dimensions: the
// dimension line of a span clipped by its text boxes and by the end
// symbols that erase it, the receiver of the clipper, the clipping of a
// continuous dimension line by a border into inside and outside lines,
// its explosion into plain figures, and the forms of a span handed to a
// conversion target.
#include "bhdOps.h"
#include "BRENORST/lgeo.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/BFG_CAlt.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

// ---- the receiver of the clipper

// Keeps every piece it is handed in one list of forms (slot actions as the
// base class numbers them: 0, 1, 2 and 8 separate point blocks when the
// piece has one, 3, 4, 9, 10 and 14 to 17 the piece itself, 5 to 7 as 14
// to 16, 11 to 13 nothing).
class BOB_CClipExplode : public BCM_CClipExplode {
public:
    // Frees the forms still in the list. A caller that wants to keep them must swap them out
    // first, as bhdlcSubClipAux does with the outside pieces.
    ~BOB_CClipExplode() override { bhdlFreeForms(m_list); }
    // Returned by reference so that a caller can swap the forms out and become their owner.
    std::vector<B_FigNode*>& List() { return m_list; }
    void Slot0(BCM_ClipPiece& p) override { Block(p, p.link, TRUE, p.count[0]); }
    void Slot1(BCM_ClipPiece& p) override { Block(p, p.link2, FALSE, 0); }
    void Slot2(BCM_ClipPiece& p) override { Block(p, p.link, TRUE, p.count[1]); }
    void Slot3(BCM_ClipPiece& p) override { Take(p); }
    void Slot4(BCM_ClipPiece& p) override { Take(p); }
    void Slot5(BCM_ClipPiece& p) override { Slot14(p); }
    void Slot6(BCM_ClipPiece& p) override { Slot15(p); }
    void Slot7(BCM_ClipPiece& p) override { Slot16(p); }
    void Slot8(BCM_ClipPiece& p) override { Block(p, p.link, TRUE, p.count[1]); }
    void Slot9(BCM_ClipPiece& p) override { Take(p); }
    void Slot10(BCM_ClipPiece& p) override { Take(p); }
    void Slot14(BCM_ClipPiece& p) override { Take(p); }
    void Slot15(BCM_ClipPiece& p) override { Take(p); }
    void Slot16(BCM_ClipPiece& p) override { Take(p); }
    void Slot17(BCM_ClipPiece& p) override { Take(p); }

private:
    void Take(BCM_ClipPiece& p)
    {
        // Moves the form from the piece to the list. The pointer in the piece is cleared so that
        // the two do not both hold the same form.
        if (p.form) m_list.push_back(p.form);
        p.form = nullptr;
    }
    // A separate point block takes the piece's flag word and attribute
    // words (and with count its point count) and is kept instead.
    void Block(BCM_ClipPiece& p, B_FigNode*& block, BOOL count, DWORD n)
    {
        // A piece without a separate point block is kept as its own form, so these slots lose
        // nothing when the link is null.
        if (!block) {
            Take(p);
            return;
        }
        // The block keeps its own kind bits, while the flag bits above them come from the piece.
        block->kind = (block->kind & B_FIGKIND_MASK) | (p.flags & ~B_FIGKIND_MASK) | B_FIGFLAG_MARK;
        bhdlSetAttrWord(block, p.attr[0]);
        block->attr.color = p.attr[1];
        // The third attribute word packs two values, the line type in the low 16 bits and the line
        // width in the high 16. 0x00030001 gives type 1 and width 3.
        block->attr.lineType = (BBATR_LineType)(p.attr[2] & 0xFFFF);
        block->attr.lineWidth = (BBATR_LineWidth)(p.attr[2] >> 16);
        // A point takes two values in geom, so n points need 2n. The block is only ever cut down:
        // a count of 3 cuts 10 values to 6, while a count beyond the stored points leaves it
        // alone.
        if (count && 2 * (size_t)n < block->geom.size()) block->geom.resize(2 * (size_t)n);
        m_list.push_back(block);
        block = nullptr;
    }
    std::vector<B_FigNode*> m_list;
};

// ---- dimension-line clipping of a span

int bhdlcSubClipAux(std::vector<B_FigNode*>& pieces, BHDL_CDimMotifBase& span, const std::vector<B_FigNode*>& tips,
                    int textFlag)
{
    // Forms left in pieces by an earlier call are released first. The result tells the caller what
    // to draw: 0 means nothing was cut and the whole dimension line is to be drawn, -1 means
    // nothing of it remains, and a positive value is the number of pieces, which the caller must
    // free.
    bhdlFreeForms(pieces);
    B_FigNode* aux = span.GetAux();
    // Fewer than four values are less than two points, so there is no segment to clip.
    if (!aux || aux->geom.size() < 4 || bfrmIsPoint(aux)) return 0;
    if (span.IsHideAux()) return -1;
    BCM_CClip clip;
    double box[8];
    // Adds the box of one text as a border, built as a temporary closed polygon of its four
    // corners. A missing or hidden text, or one without a box, adds no border.
    auto border = [&](const B_FigNode* t) {
        if (!t || !bhdlIsShown(t) || !bfrmTextBox(t, box)) return;
        B_FigNode* poly = bfrmNewPoly(box, 4, TRUE);
        clip.SetBorder(poly, 4);
        bfigFreeNode(poly);
    };
    // Texts cut the line only if the caller asks for it and the attribute of the line has the
    // hiding switched on. Both callers shown here pass on a flag of 0, which leaves the end
    // symbols as the only borders.
    if (textFlag && span.GetLine() && B_CFigAttrDimDX(span.GetLine(), BDM_MASK_DIM).GetAuxHide()) {
        if (span.IsPlan() && !span.IsHidePlan()) {
            border(span.GetPlan());
            // GetCorrect hands over a form that has to be freed here, unlike GetPlan, GetMsr and
            // GetErr, whose forms stay with the span.
            B_FigNode* correct = span.GetCorrect();
            border(correct);
            bfigFreeNode(correct);
        }
        if (span.IsMsr()) border(span.GetMsr());
        if (span.IsErr()) border(span.GetErr());
    }
    for (const B_FigNode* f : tips) {
        // Paint value 2 marks an end symbol that erases the line below it. A value of 1 is a
        // filled symbol for the output functions and does not cut here.
        if (((bhdlAttrWord(f) & BHDL_AW_PAINT) >> 16) != 2) continue;
        if (f->Kind() == B_FIGKIND_POLYGON || f->Kind() == B_FIGKIND_CIRCLE) clip.SetBorder(f, 4);
    }
    if (!clip.GetBorderCount()) return 0;
    BOB_CClipExplode inside, outside;
    clip.Clip(aux, &inside, &outside);
    // The order of these two tests matters. No inside piece means that the borders missed the
    // line, so it is reported as uncut and the receivers free their pieces. No outside piece then
    // means that the line is fully covered.
    if (inside.List().empty()) return 0;
    if (outside.List().empty()) return -1;
    // The swap makes the caller the owner of the pieces, so the destructor of the receiver no
    // longer frees them.
    pieces.swap(outside.List());
    return (int)pieces.size();
}

BOOL bhdlcIsBlank(const B_FigNode* t)
{
    // An empty string also counts as blank, since the search then finds nothing. A full-width
    // space is not in the set and counts as text.
    std::string s = bhdlTextString(t);
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Creates an object of the same kind as the form on the sheet, or returns null if that fails. It
// works on a copy, so the paint bits of the span's own form stay as they are for callers that
// still need them.
B_FigNode* bhdlcPlainFigure(BGB_CSheet* sheet, const B_FigNode* form)
{
    B_FigNode* f = bhdlCopyNode(form);
    bhdlSetAttrWord(f, bhdlAttrWord(f) & ~BHDL_AW_PAINT);
    B_FigNode* n = bobjCreate(sheet, form->Kind(), 5, f, 1);
    bfigFreeNode(f);
    return n;
}

// ---- clipping a continuous dimension line (43)

namespace {

// A run of neighbouring spans on the same side of the border, gathered into the creation record of
// one new line.
struct Part {
    BHDL_CDimcDxLineParm rec;
    BOOL inside;
    explicit Part(BGB_CZum* zum) : rec(zum), inside(FALSE) {}
};

}  // namespace

int bhdlcDimcClip(const BhdlCall& c)
{
    // The line is divided between spans, not within one. Each run of spans on one side becomes a
    // new line on the sheet for that side, and unless keep is set the old line is deleted at the
    // end.
    BOB_ClipParm* p = (BOB_ClipParm*)c.parameter;
    B_FigNode* line = c.node;
    if (!p || !line || !bhdlcIsEditable(line) || !p->IsExistTouch(line)) return 0;
    BGB_CSheet* sheet = bhdlSheetOf(line);
    BGB_CZum* zum = sheet ? sheet->GetZum() : nullptr;
    double k = bhdlcZumScale(sheet);
    std::vector<B_FigNode*> made;
    // Handles a line that lies inside as a whole: it is copied to the inside sheet, if there is
    // one, and then deleted unless keep is set. A failed copy returns before the deletion, so the
    // line is not lost.
    auto wholeCopy = [&]() {
        if (p->inSheet) {
            B_ObjCopyRec cr{line, FALSE};
            B_FigNode* n = bobjCreate(p->inSheet, B_FIGKIND_DIMC, 3, &cr, 1);
            if (!n) return BHDL_FAIL;
        }
        if (!p->keep) bobjDelete(line, 0);
        return 0;
    };
    if (p->IsExistInternal(line)) return wholeCopy();
    // The attribute of the new lines.
    B_CFigAttrDimDX attr(line, BDM_MASK_ALL);
    // bhdlcDimcCreate multiplies these sizes by the scale factor of its sheet when the form type
    // is set, so they are divided by it here. At a factor of 50 a height of 250 goes into the
    // record as 5 and comes out as 250 again.
    if (attr.GetFormType() && k > 0)
        for (int i = 0; i < 3; ++i) {
            attr.Str().height[i] /= k;
            attr.Str().width[i] /= k;
            attr.Str().spacing[i] /= k;
        }
    tagRPT base[3];
    if (!bhdlcBase(line, base)) return 0;
    // The runs of spans inside and outside.
    std::vector<std::unique_ptr<Part>> parts;
    // The distance between figure and extension line at the scale of the sheet. bhdlcMeasPt steps
    // back by it to find the measured point.
    double gap = attr.GetDistFig() * k;
    std::vector<B_FigNode*> spans = bhdlcSpans(line);
    for (size_t i = 0; i < spans.size(); ++i) {
        BHDL_CDimDxMotif s;
        s.SetDimMotif(line, spans[i]);
        double aux[4];
        if (!s.GetSegAux(aux)) continue;
        // Both ends must be inside for the span to count as inside. A span that crosses the border
        // therefore goes with the outside run.
        BOOL in = p->IsInsidePt(tagRPT{aux[0], aux[1]}) && p->IsInsidePt(tagRPT{aux[2], aux[3]});
        // A new part begins whenever the side changes, so inside, inside, outside, inside gives
        // three parts.
        if (parts.empty() || parts.back()->inside != in) {
            parts.push_back(std::make_unique<Part>(zum));
            Part& np = *parts.back();
            np.inside = in;
            np.rec.attr = attr;
            for (int j = 0; j < 3; ++j) np.rec.base[j] = base[j];
        }
        BHDL_CDimcDxLineParm& r = parts.back()->rec;
        // Taken before the point is added: the index of the span's first point is also the index
        // of its texts and of its entries in the lists below.
        int at = r.GetPointCount();
        r.AddPoint(bhdlcMeasPt(s.GetPull2(), gap));
        if (B_FigNode* a = s.GetAux()) r.auxColor = a->attr.color;
        if (B_FigNode* l = s.GetPull2() ? s.GetPull2() : s.GetPull1()) {
            r.pullColor = l->attr.color;
            r.pullWidth = l->attr.lineWidth;
        }
        if (B_FigNode* t = s.GetPlan()) r.textWidth = t->attr.lineWidth;
        r.SetText(0, at, s.GetPlan());
        r.SetText(1, at, s.GetMsr());
        r.SetText(2, at, s.GetErr());
        // The span's own front and back texts (empty ones: the new line's).
        B_CAddStringMotif pair;
        if (bhdlGetAttr(spans[i], BHDL_ATTR_ADDSTR) || bhdlGetAttr(spans[i], BHDL_ATTR_ADDSTR2)) {
            pair.front = s.GetMotifFrontPlan().c_str();
            pair.back = s.GetMotifBackPlan().c_str();
        }
        // An entry is added for each span even when the pair is empty. The lists are read by span
        // index, and a skipped entry would shift the texts, corrections and values of the spans
        // after it.
        r.addStrings.push_back(pair);
        B_CFigAttrDimCorrect corr;
        s.GetCorrectAttr(&corr);
        r.corrections.push_back(corr);
        r.values.push_back(s.GetValues());
        int dir = s.GetPullDirection();
        // The outer ends of the whole chain are kept as points which the new line has to pass
        // through. Inner cuts set none, and bhdlcAuxThrough skips a point left at (0, 0).
        if (i == 0 && (dir & 1)) r.auxPt[0] = tagRPT{aux[0], aux[1]};
        if (i + 1 == spans.size() && (dir & 2)) r.auxPt[1] = tagRPT{aux[2], aux[3]};
        // The run ends at the span's last dimension point when the next
        // span does not continue it.
        BOOL nextSame = FALSE;
        // Looks ahead with the same inside test as above, since the closing point has to be added
        // while this span is still at hand.
        if (i + 1 < spans.size()) {
            BHDL_CDimDxMotif n;
            n.SetDimMotif(line, spans[i + 1]);
            double na[4];
            if (n.GetSegAux(na))
                nextSame = (p->IsInsidePt(tagRPT{na[0], na[1]}) && p->IsInsidePt(tagRPT{na[2], na[3]})) == in;
        }
        if (!nextSame) r.AddPoint(bhdlcMeasPt(s.GetPull1(), gap));
    }
    BOOL anyInside = FALSE, anyOutside = FALSE;
    // The conditional picks which of the two flags is set.
    for (auto& part : parts) (part->inside ? anyInside : anyOutside) = TRUE;
    // With nothing inside, the line stays as it is. With nothing outside, it is treated as a whole
    // and no new chain has to be built.
    if (!anyInside) return 0;
    if (!anyOutside) return wholeCopy();
    // Every part is created, or none is and the line stays.
    std::vector<BGB_CSheet*> targets;
    for (auto& part : parts) {
        BGB_CSheet* target = part->inside ? p->inSheet : p->outSheet;
        // A null sheet means that the parts of that side are not wanted, and they are left out.
        if (!target) continue;
        // The parts are created without being placed on a sheet, so a failure needs no more than
        // freeing those made so far.
        B_FigNode* n = bobjCreate(target, B_FIGKIND_DIMC, 6, &part->rec, 0);
        if (!n) {
            for (B_FigNode* m : made) bfigFreeNode(m);
            return bhdlRefuse();
        }
        made.push_back(n);
        targets.push_back(target);
    }
    BFG_CAlt alt;
    if (!p->keep) alt.Begin(line, c.message);
    B_FigNode* after = line;
    for (size_t i = 0; i < made.size(); ++i) {
        // On the line's own sheet each part goes directly behind the previous one, starting behind
        // the old line, which keeps their order. The old line is the anchor and so must not be
        // deleted before this loop is done.
        if (targets[i] == sheet) {
            bfigInsertTopAfter(sheet, made[i], after);
            after = made[i];
        } else {
            bobjEntry(targets[i], made[i]);
        }
    }
    alt.End();
    if (!p->keep) bobjDelete(line, 0);
    return 0;
}

// ---- explosion (29)

int bhdlcDimcExplode(const BhdlCall& c)
{
    B_FigNode* line = c.node;
    if (!line) return 0;
    BGB_CSheet* sheet = bhdlSheetOf(line);
    double k = bhdlcZumScale(sheet);
    std::vector<B_FigNode*> made;
    BOOL failed = FALSE;
    // Makes one plain figure and notes it for the clean-up. Null forms and points are skipped, and
    // after the first failure no more figures are made.
    auto plain = [&](const B_FigNode* f) {
        if (!f || failed || bfrmIsPoint(f)) return (B_FigNode*)nullptr;
        B_FigNode* n = bhdlcPlainFigure(sheet, f);
        if (!n) failed = TRUE;
        else made.push_back(n);
        return n;
    };
    BFG_CAlt alt;
    alt.Begin(line, c.message);
    // The end symbols of the preceding span. A symbol on a shared point reaches into both
    // neighbours, so it has to cut this span's dimension line as well.
    std::vector<B_FigNode*> prevTips;
    for (B_FigNode* sp : bhdlcSpans(line)) {
        BHDL_CDimDxMotif s;
        s.SetDimMotif(line, sp);
        // 1. The texts.
        for (B_FigNode* t : {s.GetPlan(), s.GetMsr(), s.GetErr()})
            if (t && bhdlIsShown(t) && !bhdlcIsBlank(t)) plain(t);
        // 2. The correction.
        if (s.IsCorrectAttr()) {
            // The correction text and the cancel lines are handed over by the span and have to be
            // freed here once their plain copies exist.
            B_FigNode* ct = s.GetCorrect();
            if (ct && !bhdlcIsBlank(ct)) plain(ct);
            bfigFreeNode(ct);
            std::vector<B_FigNode*> lines = s.GetCancelLine();
            for (B_FigNode* l : lines) plain(l);
            bhdlFreeForms(lines);
        }
        // 3. The extension lines.
        for (B_FigNode* l : {s.GetPull1(), s.GetPull2()})
            if (l && bhdlIsShown(l)) plain(l);
        // 4. The dimension line clipped by the end symbols.
        std::vector<B_FigNode*> tips = s.GetTip(k);
        // This list only borrows the forms. They belong to prevTips and tips and are freed through
        // those, not through clipList.
        std::vector<B_FigNode*> clipList = prevTips;
        clipList.insert(clipList.end(), tips.begin(), tips.end());
        std::vector<B_FigNode*> pieces;
        // The text flag is 0, so texts do not cut the line. On 0 the line is taken whole, on -1 it
        // is left out, and otherwise the pieces replace it.
        int r = bhdlcSubClipAux(pieces, s, clipList, 0);
        if (r == 0 && s.GetAux()) plain(s.GetAux());
        for (B_FigNode* piece : pieces) plain(piece);
        bhdlFreeForms(pieces);
        // 5. The end symbols; a filled one keeps its own colour as paint.
        for (B_FigNode* t : tips) {
            // Read before the figure is made and taken from the symbol itself, because
            // bhdlcPlainFigure clears the paint bits on its copy.
            BOOL filled = ((bhdlAttrWord(t) & BHDL_AW_PAINT) >> 16) == 1;
            B_FigNode* n = plain(t);
            if (n && filled) {
                BOB_CAltAttrParm ap;
                ap.paint.pen = t->attr.color;
                ap.paint.w[0] = 0;
                ap.paint.w[1] = 1;
                ap.paint.w[2] = 1;
                ap.paint.w[3] = 0;
                bobjSend(n, B_MSG_ALTATTR, &ap);
            }
        }
        // The older symbols have done their work now. Those of this span are kept for one more
        // round, and the last set is freed after the loop.
        bhdlFreeForms(prevTips);
        prevTips.swap(tips);
    }
    bhdlFreeForms(prevTips);
    if (failed) {
        // The line stays unless every part was made.
        alt.Cancel();
        for (B_FigNode* n : made) bobjDelete(n, 0);
        return bhdlRefuse();
    }
    alt.End();
    bobjDelete(line, 0);
    return 0;
}

// ---- conversion output of a span (0xC0000068)

void bhdlcCnvParts(BOB_CMakeCnvParm* p, BHDL_CDimMotifBase& s)
{
    // Sends the shown texts and extension lines, then the correction. The texts and extension
    // lines stay with the span, while the correction text and cancel lines are freed here.
    for (B_FigNode* t : {s.GetPlan(), s.GetMsr(), s.GetErr()})
        if (t && bhdlIsShown(t)) p->AddForm(t);
    for (B_FigNode* l : {s.GetPull1(), s.GetPull2()})
        if (l && bhdlIsShown(l)) p->AddForm(l);
    if (s.IsCorrectAttr()) {
        if (B_FigNode* ct = s.GetCorrect()) {
            p->AddForm(ct);
            bfigFreeNode(ct);
        }
        std::vector<B_FigNode*> lines = s.GetCancelLine();
        for (B_FigNode* l : lines) p->AddForm(l);
        bhdlFreeForms(lines);
    }
}

// Sends the dimension line first and the end symbols after it. The function takes over the forms
// in list and frees them, so the caller must not use them afterwards.
void bhdlcCnvAuxAndTips(BOB_CMakeCnvParm* p, BHDL_CDimMotifBase& s, std::vector<B_FigNode*>& list, int clipMode)
{
    if (s.GetAux() && !s.IsHideAux()) {
        std::vector<B_FigNode*> pieces;
        // On -1 there are no pieces either, so a fully covered line sends nothing.
        if (bhdlcSubClipAux(pieces, s, list, clipMode) == 0) p->AddForm(s.GetAux());
        for (B_FigNode* piece : pieces) {
            bhdlSetAttrWord(piece, bhdlAttrWord(piece) & ~BHDL_AW_PAINT);
            p->AddForm(piece);
        }
        bhdlFreeForms(pieces);
    }
    for (B_FigNode* t : list) {
        // The paint bits are read before the next line clears them.
        BOOL filled = ((bhdlAttrWord(t) & BHDL_AW_PAINT) >> 16) == 1;
        bhdlSetAttrWord(t, bhdlAttrWord(t) & ~BHDL_AW_PAINT);
        int r;
        if (filled) {
            tagB_FigAttrPaint paint{};
            paint.pen = t->attr.color;
            // The paint is pushed for this one symbol and popped straight after, so that it does
            // not affect the forms that follow.
            p->PushAttr(paint);
            r = p->AddForm(t);
            p->PopAttr();
        } else {
            r = p->AddForm(t);
        }
        // A result of 0 from AddForm ends the output of symbols. The list is still freed below.
        if (r == 0) break;
    }
    bhdlFreeForms(list);
}

int bhdlcSubMakeCnv(BOB_CMakeCnvParm* p, BHDL_CDimMotifBase& s)
{
    B_FigNode* span = s.GetSpan();
    if (!p || !span) return 0;
    if (s.IsHideDimMotif()) return 0;
    BOOL aux = s.IsAuxDimMotif();
    // Auxiliary spans are left out unless the target asks for them, and in mode 2 they are left
    // out in any case. The filter below is applied to the other spans.
    if (aux && (p->aux == 0 || p->mode == 2)) return 0;
    if (!aux && p->filter && !p->FilterSpan(span->Parent(), span)) return 0;
    // Set after the early returns and reset to 0 at the end, so the kind of one line is not
    // carried into the next call.
    if (p->mode == 2 && span->Parent()) p->figKind = span->Parent()->Kind();
    bhdlcCnvParts(p, s);
    double k = bhdlcZumScale(s.GetSheet());
    std::vector<B_FigNode*> list;
    // The end symbols of the preceding span are joined to this one's, so they cut its dimension
    // line and are sent with it. Siblings that are not spans are passed over on the way back.
    if (s.GetPrevFlag()) {
        B_FigNode* prev = span->prev;
        while (prev && !bhdlIsSpanKind(prev->Kind())) prev = prev->prev;
        if (prev) {
            BHDL_CDimMotifBase ps;
            ps.SetDimMotif(s.GetLine(), prev);
            list = ps.GetTip(k);
        }
    }
    std::vector<B_FigNode*> own = s.GetTip(k);
    list.insert(list.end(), own.begin(), own.end());
    if (p->mode == 2) {
        // Circles become points at the end of the list; one per centre.
        std::vector<B_FigNode*> keep, points;
        for (B_FigNode* f : list) {
            if (f->Kind() != B_FIGKIND_CIRCLE || f->geom.size() < 3) {
                keep.push_back(f);
                continue;
            }
            // Neighbouring spans can both bring a circle at their shared point. One point per
            // centre is kept, compared within the geometric tolerance.
            BOOL dup = FALSE;
            for (B_FigNode* q : points)
                if (lgeoIsSamePt(q->geom[0], q->geom[1], f->geom[0], f->geom[1])) dup = TRUE;
            if (!dup) {
                B_FigNode* pt = bfrmNewPoint(f->geom[0], f->geom[1], &f->attr);
                bfrmOptimize(pt, 1);
                points.push_back(pt);
            }
            // The circle is freed even when it is a duplicate, as it goes into neither list.
            bfigFreeNode(f);
        }
        keep.insert(keep.end(), points.begin(), points.end());
        list.swap(keep);
    }
    bhdlcCnvAuxAndTips(p, s, list, 0);
    p->figKind = 0;
    return 0;
}

int bhdlcSpanMakeCnv(const BhdlCall& c)
{
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) { return bhdlcSubMakeCnv((BOB_CMakeCnvParm*)c.parameter, s); });
}
