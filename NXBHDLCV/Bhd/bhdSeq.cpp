// Record sequences of the chain dimensions for older readers: the old
// layout (line kind 273, span kind 274, a 96- or 88-byte dimension record)
// where the figure fits it, the exploded sequence of plain groups, forms
// and strings where it does not, and the old-layout writers of the
// cumulative and line-less dimensions.
//
// These writers work on copies: the user's figure is never changed by
// writing an older-format copy.
#include "bhdOps.h"
#include "NXBDRIVE/BFG_CNodeSeq.h"
#include <cmath>
#include <cstring>

namespace {

// 273 and 274 are fallbacks that OldKind may replace with the figure's own answer, while exploded
// groups take 336 without asking.
const DWORD kKindOldLine = 273, kKindOldSpan = 274, kKindExploded = 336;

// Picks the attribute records that must not be copied through as they stand. Number 0 is held back
// because both old-layout writers build that record themselves afterwards, and copying it too
// would write it twice. With keep2 the BHDL_ATTR_ADDSTR record passes; without it the record is
// dropped, since OldDimRecord packs the first string pair into its own bytes.
BOOL IsSkippedAttr(DWORD no, BOOL keep2)
{
    if (no == 0 || no == BHDL_ATTR_TEXT || no == BHDL_ATTR_INDENT || no == BHDL_ATTR_CORRECT ||
        no == BHDL_ATTR_RELATION || no == BHDL_ATTR_TIP)
        return TRUE;
    if (no == BHDL_ATTR_ADDSTR && !keep2) return TRUE;
    // Both ends of the range are included, so the test relies on these attribute numbers staying
    // consecutive.
    return no >= BHDL_ATTR_LEG_WIDTH && no <= BHDL_ATTR_LEG_ERR;
}

std::string StringOf(const B_FigNode* f) { return bhdlTextString(f); }

// The replacement kind of a figure whose kind word carries 0x3C0000: the
// figure's answer to message 0xC00004CC, the old kind when it has none.
DWORD OldKind(B_FigNode* node, DWORD oldKind)
{
    // The mask covers bits 18 to 21. With none of them set the figure is not asked and the passed
    // kind stands.
    if (!(node->kind & 0x3C0000u)) return oldKind;
    int r = bobjSend(node, 0xC00004CCu, nullptr);
    // Zero, a negative reply and BHDL_FAIL all count as no answer, so a failed message cannot end
    // up as a group kind.
    return (r > 0 && r != BHDL_FAIL) ? (DWORD)r : oldKind;
}

// Checks for a right angle at the first base point, between the directions to the second and
// third. bhdlcNodeSeq uses it to decide whether the old layout can hold the figure; without base
// points the answer is FALSE and the exploded form follows.
BOOL Perpendicular(B_FigNode* line)
{
    double p[6];
    if (!bhdlBasePoints(line, p)) return FALSE;
    // With points (0,0), (3,0) and (0,2) the dot product is 3*0 + 0*2 = 0, which passes; moving
    // the third to (1,2) gives 3, which fails. The product is not divided by the lengths, so the
    // tolerance applies to the raw value.
    double dot = (p[2] - p[0]) * (p[4] - p[0]) + (p[3] - p[1]) * (p[5] - p[1]);
    return std::fabs(dot) < 1e-12;
}

BYTE Byte11(const B_FigNode* n)
{
    if (!n) return 0;
    // Read by byte position, so the result depends on the member layout of the attribute struct
    // and changes if members are moved or resized.
    return ((const BYTE*)&n->attr)[11];
}

// The dimension record of the old layout (96 or 88 bytes).
std::vector<BYTE> OldDimRecord(B_FigNode* line, const B_CFigAttrDimDX& attrIn, BOOL big)
{
    // Width and colour are converted on this copy first, because the fields filled in further down
    // read them back from it.
    B_CFigAttrDimDX attr = attrIn;
    attr.SetLineWidth(GetDownConvertWidthNo(attr.GetLineWidth()));
    attr.SetColorPlan(GetDownConvertNo(attr.GetColorPlan()));
    // Both sizes start with five doubles in bytes 0 to 39. After that the offsets differ, with the
    // string pair at 60 of 96 or 52 of 88, which leaves 36 bytes to the end either way. Zero
    // filling gives the gaps between fields a fixed content.
    std::vector<BYTE> r(big ? 96 : 88, 0);
    auto putD = [&](size_t off, double v) { memcpy(&r[off], &v, 8); };
    auto putW = [&](size_t off, WORD v) { memcpy(&r[off], &v, 2); };
    auto putDW = [&](size_t off, DWORD v) { memcpy(&r[off], &v, 4); };
    putD(0, attr.GetAddition());
    putD(8, attr.GetDistFig());
    putD(16, attr.GetDistPlan());
    double size = attr.GetTipSymSz();
    DWORD flags = 0;
    int tip = attr.GetTipType();
    // Many symbol types are reduced to two flag bits and a size. Type 0 gets a fixed size, with
    // bit 2 added when the symbol number is 2 or more; the listed types set bit 1 and keep the
    // user's size; the rest fall back to the small fixed size without a flag. Type 0 with number
    // 2, for example, gives flag 2 and size 0.65 in the 96-byte record, 1.0 in the 88-byte one.
    if (tip == 0) {
        if (attr.GetTipNum() >= 2) {
            flags |= 2;
            size = big ? 0.65 : 1.0;
        } else {
            size = big ? 0.25 : 0.5;
        }
    } else if (tip == 1 || tip == 2 || tip == 3 || tip == 5 || tip == 9 || tip == 13) {
        flags |= 1;
    } else if (tip == 4) {
        // The 96-byte record keeps type 4 apart from the other flagged types by the extra bit
        // 0x40; in the 88-byte record it is the same as type 1.
        flags |= big ? (1 | 0x40) : 1;
    } else {
        size = big ? 0.25 : 0.5;
    }
    putD(24, size);
    putD(32, 0.0);
    if (attr.GetCommaEdit()) flags |= 0x08;
    if (attr.GetZeroEdit()) flags |= 0x10;
    // The record has no place for values per span, so the first span's pull1 stands for the whole
    // line; without it the colour fields become 0.
    BHDL_CDimMotifBase first;
    B_FigNode* pull1 = first.SetDimMotif(line, 0) ? first.GetPull1() : nullptr;
    BYTE width = (BYTE)attr.GetLineWidth();
    if (big) {
        if (attr.GetAuxHide()) flags |= 0x20;
        if (attr.GetTurnMode() == 2) flags |= 0x80;
        r[44] = r[46] = width;
        r[45] = r[47] = Byte11(pull1) & 0x0F;
        r[48] = (BYTE)((attr.GetColorPlan() >> 24) & 0x0F);
        r[49] = (BYTE)attr.GetDecimalRat();
        putW(50, (WORD)attr.GetUnit());
        int sz = attr.GetSzTypePlan();
        // Size type 9 is stored as 0 here, just as bhdlcWriteOldAttr replaces it for the
        // cumulative layout.
        r[52] = (BYTE)(sz == 9 ? 0 : sz);
        putDW(56, flags);
    } else {
        r[36] = r[38] = width;
        r[37] = r[39] = pull1 ? GetDownConvertNo(pull1->attr.color) : 0;
        r[40] = (BYTE)attr.GetColorPlan();
        r[41] = (BYTE)attr.GetDecimalRat();
        putW(42, (WORD)attr.GetUnit());
        r[44] = 0;
        // 0x1B keeps the bits 0x01, 0x02, 0x08 and 0x10, those that the shared code above can set
        // for this size. A type 4 symbol with comma editing gives 1 + 8 = 9.
        putDW(48, flags & 0x1B);
    }
    char front[BDM_ADDSTR_SLOT], back[BDM_ADDSTR_SLOT];
    bhdlAddSlotGet(attr.Add().slot[0], front, back);
    bhdlAddSlotSet((char*)&r[big ? 60 : 52], front, back);
    return r;
}

B_FigNode* TextCopy(const B_FigNode* t) { return bhdlCopyNode(t); }

// Collected forms of a span: the measured and error texts when present and
// shown, the corrected value and its strike-out lines.
void CollectTexts(BHDL_CDimMotifBase& span, std::vector<B_FigNode*>& collected)
{
    // The measured and error texts belong to the figure, so copies go into the list; the caller
    // frees everything in it.
    if (span.IsMsr() && !span.IsHideMsr()) collected.push_back(TextCopy(span.GetMsr()));
    if (span.IsErr() && !span.IsHideErr()) collected.push_back(TextCopy(span.GetErr()));
    if (span.IsCorrectAttr()) {
        // GetCorrect and GetCancelLine hand over forms that the caller must free, so these go into
        // the list without another copy.
        if (B_FigNode* v = span.GetCorrect()) collected.push_back(v);
        for (B_FigNode* l : span.GetCancelLine()) collected.push_back(l);
    }
}

void ClearFullWidth(B_FigNode* t)
{
    // The size test keeps the style byte access inside the text data when the text is too short to
    // have one.
    if (t && t->text.size() > BHDL_TXT_STYLE) t->text[BHDL_TXT_STYLE] &= ~BHDL_TXT_STYLE_FULLWIDTH;
}

// One continuous span in the old layout.
int WriteOldDimcSpan(BFG_CNodeSeq* ns, BHDL_CDimMotifBase& span, const B_CFigAttrDimDX& lineAttr,
                     std::vector<B_FigNode*>& collected)
{
    DWORD mode = ns->m_dwMode;
    DWORD kind = kKindOldSpan;
    // Modes 5 and 6 always take the plain kind 274; in other modes the span itself may name a
    // different one.
    if (mode != 5 && mode != 6) kind = OldKind(span.GetSpan(), kKindOldSpan);
    if (ns->MakeGrp(kind, 0) != 0) return BHDL_FAIL;
    B_CFigAttrDimDX attr = lineAttr;
    std::string front = span.GetFrontPlan(), back = span.GetBackPlan();
    BOOL decorated = attr.GetStrFix() || attr.GetKindPlan() != 0 || !front.empty() || !back.empty() ||
                     (attr.GetRedReverse() && attr.GetParDisp() && span.IsMsr() && !span.IsHideMsr());
    // These texts are only gathered here. They are written after the line's group has been closed,
    // so nothing of them appears inside the span's group.
    CollectTexts(span, collected);
    if (attr.GetStrForm() && !decorated) attr.SetStrForm(FALSE);   // on the copy only
    // A copy is needed because the full-width bit may be cleared and the text may be replaced by
    // its first piece.
    B_FigNode* plan = span.GetPlan() ? TextCopy(span.GetPlan()) : nullptr;
    if (plan && decorated) ClearFullWidth(plan);
    int r = 0;
    // In these two modes the plan text is split into pieces. The first takes the place of the plan
    // inside the group, the others join the collected forms. If splitting fails, the span fails,
    // but the copy is still freed below.
    if (plan && (mode == 5 || mode == 6)) {
        std::vector<std::string> pieces;
        if (!bhdlMakeGaldernString(StringOf(plan).c_str(), &pieces)) r = BHDL_FAIL;
        for (size_t i = 1; r == 0 && i < pieces.size(); ++i) {
            double h = plan->geom.size() >= 4 ? plan->geom[2] : 0, a = plan->geom.size() >= 4 ? plan->geom[3] : 0;
            // Each further piece moves 1.5 text heights at right angles to the writing direction.
            // With height 2 and angle 0, piece 1 lands 3 below the base point and piece 2 lands 6
            // below.
            double off = h * 1.5 * (double)i;
            collected.push_back(bhdlNewText(plan->geom[0] + std::sin(a) * off, plan->geom[1] - std::cos(a) * off, h, a,
                                            pieces[i].c_str(), bhdlTextFont(plan).c_str(), &plan->attr));
        }
        if (r == 0 && !pieces.empty()) {
            B_FigNode* first = bhdlNewText(plan->geom[0], plan->geom[1], plan->geom[2], plan->geom[3],
                                           pieces[0].c_str(), bhdlTextFont(plan).c_str(), &plan->attr);
            // The old copy may go only after the new text is built, since position, font and
            // attributes are read from it.
            bfigFreeNode(plan);
            plan = first;
        }
    }
    // The order is plan, pull1, pull2, aux. The forms carry no attributes of their own here, so a
    // reader has just kind and order to tell them apart; an absent form is left out without a
    // placeholder.
    if (r == 0 && plan) r = bhdlcMakeForm(ns, plan);
    if (r == 0 && span.GetPull1()) r = bhdlcMakeForm(ns, span.GetPull1());
    if (r == 0 && span.GetPull2()) r = bhdlcMakeForm(ns, span.GetPull2());
    if (r == 0 && span.GetAux()) r = bhdlcMakeForm(ns, span.GetAux());
    bfigFreeNode(plan);
    if (r != 0) return BHDL_FAIL;
    return ns->MakeDeli() == 0 ? 0 : BHDL_FAIL;
}

// The children of line in the old layout: forms as they stand, each span by
// writeSpan (which may collect forms to follow), then the group's end and the
// collected forms (texts as strings where textsAsStrings).
template <class WriteSpan>
int WriteOldChildren(BFG_CNodeSeq* ns, B_FigNode* line, BOOL textsAsStrings, WriteSpan writeSpan)
{
    // Owns the forms that writeSpan adds, and they are freed below whether or not writing
    // succeeded.
    std::vector<B_FigNode*> collected;
    int r = 0, index = 0;
    for (B_FigNode* ch = line->child; r == 0 && ch; ch = ch->next) {
        if (bhdlIsForm(ch)) {
            r = bhdlMakeFrm(ns, ch) == 0 ? 0 : BHDL_FAIL;
            continue;
        }
        BHDL_CDimMotifBase span;
        // index counts spans, not children. For a form, a span, a form and a span, the two spans
        // get 0 and 1.
        span.SetDimMotif(line, index++);
        r = writeSpan(span, collected);
    }
    // Closes the group that the caller opened, which is why callers must not close it themselves.
    // It has to come before the collected forms, or they would end up inside the dimension's
    // group.
    if (r == 0 && ns->MakeDeli() != 0) r = BHDL_FAIL;
    if (r == 0) r = bhdlcWriteCollected(ns, collected, textsAsStrings);
    bhdlFreeForms(collected);
    return r;
}

int WriteOldLayout(BFG_CNodeSeq* ns, B_FigNode* line, const B_CFigAttrDimDX& attr, BOOL big)
{
    // The 88-byte variant uses 273 without asking the figure, and it also leaves out the line's
    // other attributes below.
    DWORD kind = big ? OldKind(line, kKindOldLine) : kKindOldLine;
    if (ns->MakeGrp(kind, 1) != 0) return BHDL_FAIL;
    if (big) {
        for (const tagB_FigAttrRec& a : line->attrs) {
            DWORD no = bhdlAttrDimNo(a.no);
            if (IsSkippedAttr(no, FALSE)) continue;
            if (ns->MakeAttr(no, a.data.data(), (DWORD)a.data.size()) != 0) return BHDL_FAIL;
        }
    }
    std::vector<BYTE> rec = OldDimRecord(line, attr, big);
    // The rebuilt record goes out under number 0, the number IsSkippedAttr held back in the loop
    // above.
    if (ns->MakeAttr(0, rec.data(), (DWORD)rec.size()) != 0) return BHDL_FAIL;
    return WriteOldChildren(ns, line, TRUE, [&](BHDL_CDimMotifBase& span, std::vector<B_FigNode*>& collected) {
        return WriteOldDimcSpan(ns, span, attr, collected);
    });
}

// The exploded sequence. A continuous line clips each dimension line by
// its own and the preceding span's end symbols and writes its own; a
// cumulative line collects the end symbols of its spans and writes them all
// with the first dimension line that is shown.
int WriteExploded(BFG_CNodeSeq* ns, B_FigNode* line, BOOL cumulative = FALSE)
{
    if (ns->MakeGrp(kKindExploded, 0) != 0) return BHDL_FAIL;
    double scale = bhdlScaleFactor(bhdlSheetOf(line));
    // Holds end symbols beyond the span that made them: in a continuous line for clipping the next
    // span, in a cumulative line until a dimension line is shown. The list owns its forms.
    std::vector<B_FigNode*> prevTips;
    int index = 0;
    int r = 0;
    for (B_FigNode* ch = line->child; r == 0 && ch; ch = ch->next) {
        if (bhdlIsForm(ch)) {
            // A form between two spans breaks the chain, so the next dimension line is not clipped
            // by symbols from before it. A cumulative line keeps them, because they still have to
            // be written.
            if (!cumulative) bhdlFreeForms(prevTips);
            continue;
        }
        BHDL_CDimMotifBase span;
        span.SetDimMotif(line, index++);
        if (span.IsPlan() && ns->MakeString(StringOf(span.GetPlan()).c_str()) != 0) r = BHDL_FAIL;
        if (r == 0 && span.GetPull1() && !span.IsHidePull1()) r = bhdlcWriteFormGroup(ns, span.GetPull1(), 0);
        if (r == 0 && span.GetPull2() && !span.IsHidePull2()) r = bhdlcWriteFormGroup(ns, span.GetPull2(), 0);
        std::vector<B_FigNode*> tips = span.GetTip(scale);
        if (cumulative) {
            prevTips.insert(prevTips.end(), tips.begin(), tips.end());
            tips.clear();
            // The swap takes over all waiting symbols and leaves the waiting list empty, so none
            // is written twice. If span 0 has a hidden line and two symbols, and span 1 a shown
            // line and one symbol, all three go out with span 1.
            if (span.GetAux() && !span.IsHideAux()) tips.swap(prevTips);
        }
        if (r == 0 && span.GetAux() && !span.IsHideAux()) {
            // clip only borrows the pointers; the forms stay owned by tips and prevTips and must
            // not be freed through it.
            std::vector<B_FigNode*> clip = cumulative ? std::vector<B_FigNode*>() : prevTips;
            clip.insert(clip.end(), tips.begin(), tips.end());
            std::vector<B_FigNode*> pieces;
            // A positive count means the line was cut and its pieces are written instead; zero
            // means nothing was cut and the line goes out whole.
            int n = bhdlcSubClipAux(pieces, span, clip, 1);
            if (n > 0) {
                for (B_FigNode* p : pieces)
                    if (r == 0) r = bhdlcWriteFormGroup(ns, p, BHDL_AW_PAINT);
            } else if (n == 0) {
                r = bhdlcWriteFormGroup(ns, span.GetAux(), 0);
            }
            bhdlFreeForms(pieces);
            for (B_FigNode* t : tips) {
                if (r != 0) break;
                // Bits 16 to 19 of the attribute word equal to 1 mark the filled case. It cannot
                // go through bhdlcWriteFormGroup, which has no place for a paint attribute ahead
                // of the standard one.
                if (((bhdlAttrWord(t) >> 16) & 0x0F) == 1) {
                    // A filled symbol: its paint attribute first, in its group.
                    if (ns->MakeGrp(t->Kind(), 0) != 0) { r = BHDL_FAIL; break; }
                    DWORD paint[4] = {1, GetDownConvertNo(t->attr.color), 0, 0};
                    if (ns->MakeAttr(BHDL_ATTR_PAINT, paint, sizeof(paint)) != 0) { r = BHDL_FAIL; break; }
                    BBATR_StdAttr a = t->attr;
                    DWORD w = bhdlAttrWord(t) & ~BHDL_AW_PAINT;
                    a.layer = (WORD)w;
                    a.reserved = (WORD)(w >> 16);
                    if (ns->MakeAttr(B_FIGATTR_STD, &a, sizeof(a)) != 0 || bhdlcMakeForm(ns, t) != 0 ||
                        ns->MakeDeli() != 0)
                        r = BHDL_FAIL;
                } else {
                    r = bhdlcWriteFormGroup(ns, t, BHDL_AW_PAINT);
                }
            }
        }
        if (r == 0 && span.IsMsr() && !span.IsHideMsr() && ns->MakeString(StringOf(span.GetMsr()).c_str()) != 0)
            r = BHDL_FAIL;
        if (r == 0 && span.IsErr() && !span.IsHideErr() && ns->MakeString(StringOf(span.GetErr()).c_str()) != 0)
            r = BHDL_FAIL;
        if (r == 0 && span.IsCorrectAttr()) {
            B_FigNode* v = span.GetCorrect();
            if (v && ns->MakeString(StringOf(v).c_str()) != 0) r = BHDL_FAIL;
            // The corrected value was made for this call, so it is freed here even when writing
            // the string failed.
            bfigFreeNode(v);
            std::vector<B_FigNode*> lines = span.GetCancelLine();
            for (B_FigNode* l : lines)
                if (r == 0) r = bhdlcWriteFormGroup(ns, l, 0);
            bhdlFreeForms(lines);
        }
        if (cumulative) {
            // After the swap, tips holds just the symbols handed to this span's line, so they can
            // go. Those still waiting remain in prevTips.
            bhdlFreeForms(tips);
        } else {
            // The preceding symbols have done their clipping, and this span's take their place for
            // the next one, even if its own dimension line was hidden.
            bhdlFreeForms(prevTips);
            prevTips = tips;
        }
    }
    // Also releases symbols of a cumulative line for which no shown dimension line followed; those
    // are not written.
    bhdlFreeForms(prevTips);
    if (r != 0) return BHDL_FAIL;
    return ns->MakeDeli() == 0 ? 0 : BHDL_FAIL;
}

}  // namespace

// Writes kind, geometry and text but no attributes. Where a form needs its attributes,
// bhdlcWriteFormGroup wraps it in a group of its own.
int bhdlcMakeForm(BFG_CNodeSeq* ns, const B_FigNode* f)
{
    if (!ns || !f) return BHDL_FAIL;
    return ns->MakeForm(f->Kind(), f->geom.data(), (DWORD)f->geom.size(), f->text.data(), (DWORD)f->text.size()) == 0
               ? 0
               : BHDL_FAIL;
}

int bhdlcWriteFormGroup(BFG_CNodeSeq* ns, const B_FigNode* f, DWORD clearBits)
{
    if (!ns || !f) return BHDL_FAIL;
    BBATR_StdAttr a = f->attr;
    // clearBits are removed from the local word and the attribute copy, so f stays as it was. The
    // word is then split: 0x00050003 gives layer 3 and reserved 5.
    DWORD w = bhdlAttrWord(f) & ~clearBits;
    a.layer = (WORD)w;
    a.reserved = (WORD)(w >> 16);
    if (ns->MakeGrp(f->Kind(), 0) != 0 || ns->MakeAttr(B_FIGATTR_STD, &a, sizeof(a)) != 0 ||
        bhdlcMakeForm(ns, f) != 0 || ns->MakeDeli() != 0)
        return BHDL_FAIL;
    return 0;
}

// Leaves the forms with the caller, which frees them on success and failure alike. With
// textsAsStrings a text loses its position and attributes, while other forms keep theirs in a
// group.
int bhdlcWriteCollected(BFG_CNodeSeq* ns, std::vector<B_FigNode*>& collected, BOOL textsAsStrings)
{
    for (B_FigNode* f : collected) {
        int r = (textsAsStrings && f->Kind() == B_FIGKIND_TEXT)
                    ? (ns->MakeString(StringOf(f).c_str()) == 0 ? 0 : BHDL_FAIL)
                    : bhdlcWriteFormGroup(ns, f, 0);
        if (r != 0) return BHDL_FAIL;
    }
    return 0;
}

int bhdlcNodeSeq(const BhdlCall& c)
{
    BFG_CNodeSeq* ns = (BFG_CNodeSeq*)c.parameter;
    B_FigNode* line = c.node;
    if (!ns || !line) return bhdlRefuse();
    B_CFigAttrDimDX attr(line, BDM_MASK_ALL);
    BOOL perp = Perpendicular(line);
    int turn = attr.GetTurnMode();
    // This message gets the 88-byte layout, and just for turn mode 1 at a right angle. Other
    // messages get the 96-byte one for any nonzero turn mode at a right angle. Turn mode 2 is thus
    // exploded here, but kept by flag 0x80 below.
    if (c.message == 0xC0000244u) {
        if (turn == 1 && perp) return WriteOldLayout(ns, line, attr, FALSE);
        return WriteExploded(ns, line);
    }
    if (turn == 0 || !perp) return WriteExploded(ns, line);
    return WriteOldLayout(ns, line, attr, TRUE);
}

int bhdlcAccStrings(const BhdlCall& c)
{
    BFG_CNodeSeq* ns = (BFG_CNodeSeq*)c.parameter;
    if (!ns || !c.node) return bhdlRefuse();
    // TRUE selects the collecting of end symbols; neither base points nor turn mode are looked at,
    // so a cumulative line is exploded in every case.
    return WriteExploded(ns, c.node, TRUE);
}

int bhdlcStrSpanStrings(const BhdlCall& c)
{
    BFG_CNodeSeq* ns = (BFG_CNodeSeq*)c.parameter;
    if (!ns || !c.node) return bhdlRefuse();
    // Looks at direct children only and opens no group, so a figure without text forms adds
    // nothing and still returns 0.
    for (B_FigNode* e = c.node->child; e; e = e->next)
        if (bhdlIsForm(e) && e->Kind() == B_FIGKIND_TEXT && ns->MakeString(StringOf(e).c_str()) != 0) return BHDL_FAIL;
    return 0;
}

// ---- old layout of the cumulative and line-less dimensions

int bhdlcWriteOldAttr(BFG_CNodeSeq* ns, B_FigNode* line)
{
    // The group head of the driver carries the head record, as for the spans.
    if (!ns || !line) return BHDL_FAIL;
    for (const tagB_FigAttrRec& a : line->attrs) {
        DWORD no = bhdlAttrDimNo(a.no);
        // TRUE lets the added-string record through unchanged, unlike in WriteOldLayout.
        if (IsSkippedAttr(no, TRUE)) continue;
        if (ns->MakeAttr(no, a.data.data(), (DWORD)a.data.size()) != 0) return BHDL_FAIL;
    }
    B_CFigAttrDimDX attr(line, BDM_MASK_ALL);
    int tip = attr.GetTipType();
    // Types 0 to 3 stay as they are. 4, 5, 9 and 13 become type 1 and keep their size; other types
    // above 3 become a single type 0 symbol of size 0.25 without pitch. Type 6, for example, takes
    // the second branch.
    if (tip == 4 || tip == 5 || tip == 9 || tip == 13) {
        attr.SetTipType(1);
    } else if (tip > 3) {
        attr.SetTipType(0);
        attr.SetTipNum(1);
        attr.SetTipSymSz(0.25);
        attr.SetTipPitch(0.0);
    }
    attr.SetLineWidth(GetDownConvertWidthNo(attr.GetLineWidth()));
    attr.SetColorPlan(GetDownConvertNo(attr.GetColorPlan()));
    attr.SetColorMeas(GetDownConvertNo(attr.GetColorMeas()));
    attr.SetColorError(GetDownConvertNo(attr.GetColorError()));
    for (int i = 0; i < 3; ++i) {
        char name[BDM_FONT_SIZE];
        attr.GetFont(i, name, sizeof(name));
        // Both names must match exactly to be replaced by the common font name; the three fonts
        // are checked one by one, and others stay.
        if (strcmp(name, "VELK Aﾌｫﾝﾄ") == 0 || strcmp(name, "VELK Fﾌｫﾝﾄ") == 0) attr.SetFont(i, "VELK ﾌｫﾝﾄ");
    }
    // Each of the three texts has its own value to replace, 9, 10 and 11 in turn; a 9 in the
    // measured text's field is left alone.
    if (attr.GetSzTypePlan() == 9) attr.SetSzTypePlan(0);
    if (attr.GetSzTypeMeas() == 10) attr.SetSzTypeMeas(0);
    if (attr.GetSzTypeError() == 11) attr.SetSzTypeError(0);
    attr.SetStrFix(TRUE);
    attr.SetRedReverse(FALSE);
    attr.SetCentering(FALSE);
    // The whole adjusted structure goes out as record 0, so its size and member order are part of
    // the written format. The text attributes follow as a separate record.
    if (ns->MakeAttr(0, &attr.Dim(), sizeof(B_FigAttrDimDX)) != 0) return BHDL_FAIL;
    return bhdlcMakeTextAttr(ns, attr.Str());
}

int bhdlcWriteOldSpan(BFG_CNodeSeq* ns, BHDL_CDimMotifBase& span, std::vector<B_FigNode*>& collected)
{
    B_FigNode* line = span.GetLine();
    if (!ns || !line || !span.GetSpan()) return BHDL_FAIL;
    BHDL_CDimMotifBase first;
    // The kind comes from the first span so that the spans of a line agree; this span's own kind
    // serves if the first cannot be set.
    B_FigNode* f = first.SetDimMotif(line, 0) ? first.GetSpan() : span.GetSpan();
    // Keeps the low 16 bits and moves bits 18 to 21 down to 16 to 19, dropping the old bits 16 and
    // 17. 0x40112 becomes 0x10112.
    DWORD kind = (f->kind & 0xFFFFu) | (((f->kind >> 18) & 0x0Fu) << 16);
    if (line->kind & 0x3C0000u) kind = OldKind(line, kind);
    // The group head of the driver carries its own head record.
    if (ns->MakeGrp(kind, 0) != 0) return BHDL_FAIL;
    B_CFigAttrDimDX attr(line, BDM_MASK_ALL);
    std::string front = span.GetFrontPlan(), back = span.GetBackPlan();
    BOOL decorated = (attr.GetRedReverse() && attr.GetParDisp() && span.IsMsr() && !span.IsHideMsr()) ||
                     !front.empty() || !back.empty();
    // Decorated spans send shown measured and error texts to the list written after the line's
    // group; undecorated ones write them inside the span's group below. The two conditions must
    // stay opposite, or a text would appear twice or be lost.
    if (decorated) {
        if (span.IsMsr() && !span.IsHideMsr()) collected.push_back(TextCopy(span.GetMsr()));
        if (span.IsErr() && !span.IsHideErr()) collected.push_back(TextCopy(span.GetErr()));
    }
    if (span.IsCorrectAttr()) {
        if (B_FigNode* v = span.GetCorrect()) collected.push_back(v);
        for (B_FigNode* l : span.GetCancelLine()) collected.push_back(l);
    }
    attr.SetStrFix(TRUE);
    if (!decorated) attr.SetStrForm(FALSE);   // on the copy only
    int r = 0;
    if (B_FigNode* p = span.GetPlan()) {
        B_FigNode* plan = TextCopy(p);
        bhdlSetAttrWord(plan, bhdlAttrWord(plan) | BHDL_AW_TEXT2);
        if (decorated) ClearFullWidth(plan);
        r = bhdlcMakeForm(ns, plan);
        bfigFreeNode(plan);
    }
    if (r == 0 && span.GetPull1()) r = bhdlcMakeForm(ns, span.GetPull1());
    if (r == 0 && span.GetPull2()) r = bhdlcMakeForm(ns, span.GetPull2());
    if (r == 0 && span.GetAux()) r = bhdlcMakeForm(ns, span.GetAux());
    if (r == 0 && !decorated) {
        for (B_FigNode* t : {span.GetMsr(), span.GetErr()}) {
            // Once a form has failed, the remaining text is skipped and the error is returned
            // below.
            if (!t || r) continue;
            B_FigNode* copy = TextCopy(t);
            bhdlSetAttrWord(copy, bhdlAttrWord(copy) | BHDL_AW_TEXT2);
            r = bhdlcMakeForm(ns, copy);
            bfigFreeNode(copy);
        }
    }
    if (r != 0) return BHDL_FAIL;
    return ns->MakeDeli() == 0 ? 0 : BHDL_FAIL;
}

int bhdlcOldSeqAcc(const BhdlCall& c)
{
    BFG_CNodeSeq* ns = (BFG_CNodeSeq*)c.parameter;
    B_FigNode* line = c.node;
    if (!ns || !line) return bhdlRefuse();
    // The line's group stays open on success, because WriteOldChildren adds the children and
    // closes it. The attributes must come before them.
    if (ns->MakeGrp(line) != 0 || bhdlcWriteOldAttr(ns, line) != 0) return BHDL_FAIL;
    // FALSE writes collected texts as form groups, so they keep position and attributes instead of
    // becoming bare strings.
    return WriteOldChildren(ns, line, FALSE, [&](BHDL_CDimMotifBase& span, std::vector<B_FigNode*>& collected) {
        return bhdlcWriteOldSpan(ns, span, collected);
    });
}
