// The continuous dimension span: display data, copy with a matrix and the
// placement fix-up.
#include "bhdOps.h"
#include "NXBDRIVE/bdsp.h"
#include "NXBDRIVE/BFG_CAlt.h"
#include "cp932.h"
#include <cstring>

namespace {

// Style and width of a form as the display takes them.
void AddForm(BDP_CMakeDspDat* d, const B_FigNode* f)
{
    d->Add(f, f->attr.lineType & 0x3FF, f->attr.lineWidth & 0x3FF);
}

int PaintKind(const B_FigNode* f) { return (int)((bhdlAttrWord(f) & BHDL_AW_PAINT) >> 16); }

// The text with full-width blanks as blanks, trimmed at both ends.
std::string Blanked(const std::string& t)
{
    std::string out;
    for (size_t i = 0; i < t.size();) {
        if (Cp932IsLead(t[i]) && i + 1 < t.size()) {
            if ((unsigned char)t[i] == 0x81 && (unsigned char)t[i + 1] == 0x40) out += ' ';
            else out.append(t, i, 2);
            i += 2;
        } else {
            out += t[i++];
        }
    }
    size_t a = out.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return std::string();
    return out.substr(a, out.find_last_not_of(" \t\r\n") - a + 1);
}

B_FigNode* PrevSpan(B_FigNode* span)
{
    B_FigNode* p = span ? span->prev : nullptr;
    return (p && bhdlIsSpanKind(p->Kind())) ? p : nullptr;
}

// Record 6: the end symbols (a filled one first as a region on plane 4).
void TipRecord(BDP_CMakeDspDat* d, const std::vector<B_FigNode*>& tips)
{
    if (tips.empty()) return;
    d->StartRec(6);
    for (B_FigNode* t : tips) {
        if (PaintKind(t) == 1) {
            int plane = d->GetPlane();
            d->SetPlane(4);
            d->AddRegion(t);
            d->SetPlane(plane);
        }
        bhdlSetAttrWord(t, bhdlAttrWord(t) & ~BHDL_AW_PAINT);
        AddForm(d, t);
    }
}

// Record 3: the dimension line clipped by the end symbols.
void AuxRecord(BDP_CMakeDspDat* d, BHDL_CDimMotifBase& s, const std::vector<B_FigNode*>& clipBy)
{
    B_FigNode* aux = s.GetAux();
    if (!aux) return;
    d->StartRec(3);
    if (s.IsHideAux()) {
        d->AddPen(aux);
        return;
    }
    std::vector<B_FigNode*> pieces;
    int r = bhdlcSubClipAux(pieces, s, clipBy, 1);
    if (r == 0) AddForm(d, aux);
    else if (r < 0) d->AddPen(aux);
    for (B_FigNode* p : pieces) {
        bhdlSetAttrWord(p, bhdlAttrWord(p) & ~BHDL_AW_PAINT);
        AddForm(d, p);
    }
    bhdlFreeForms(pieces);
}

// Records 0, 4 and 5: the texts, the correction on plane 6 with the
// design text.
void TextRecords(BDP_CMakeDspDat* d, BHDL_CDimMotifBase& s)
{
    if (B_FigNode* plan = s.GetPlan(); plan && !s.IsHidePlan()) {
        d->StartRec(0);
        if (Blanked(bhdlTextString(plan)).empty()) {
            B_FigNode* e = bhdlCopyNode(plan);
            bfrmStrSetText(e, "");
            AddForm(d, e);
            bfigFreeNode(e);
        } else {
            AddForm(d, plan);
        }
        if (s.IsCorrectAttr()) {
            int plane = d->GetPlane();
            d->SetPlane(6);
            if (B_FigNode* ct = s.GetCorrect()) {
                d->AddPen(ct);
                AddForm(d, ct);
                bfigFreeNode(ct);
            }
            std::vector<B_FigNode*> lines = s.GetCancelLine();
            if (!lines.empty()) d->AddPen(lines.front());
            for (B_FigNode* l : lines) AddForm(d, l);
            bhdlFreeForms(lines);
            d->SetPlane(plane);
        }
    }
    if (s.GetMsr() && !s.IsHideMsr()) {
        d->StartRec(4);
        AddForm(d, s.GetMsr());
    }
    if (s.GetErr() && !s.IsHideErr()) {
        d->StartRec(5);
        AddForm(d, s.GetErr());
    }
}

void PullRecords(BDP_CMakeDspDat* d, BHDL_CDimMotifBase& s)
{
    if (s.GetPull1() && !s.IsHidePull1()) {
        d->StartRec(1);
        AddForm(d, s.GetPull1());
    }
    if (s.GetPull2() && !s.IsHidePull2()) {
        d->StartRec(2);
        AddForm(d, s.GetPull2());
    }
}

}  // namespace

// ---- display data (0xC0000009)

int bhdlcSpanDisplay(const BhdlCall& c)
{
    BDP_CMakeDspDat* d = (BDP_CMakeDspDat*)c.parameter;
    B_FigNode* line = c.node ? c.node->Parent() : nullptr;
    if (!d || !line || (line->kind & B_FIGFLAG_MARK)) return 0;
    BHDL_CDimDxMotif s;
    s.SetDimMotif(line, c.node);
    BFG_CAlt alt;
    alt.Begin(c.node, c.message);
    // 1. The extension lines.
    PullRecords(d, s);
    // 2. The end symbols, with the preceding span's for the clipping.
    double k = bhdlcZumScale(bhdlSheetOf(line));
    std::vector<B_FigNode*> tips = s.GetTip(k);
    std::vector<B_FigNode*> both;
    std::vector<B_FigNode*> prevTips;
    if (B_FigNode* prev = PrevSpan(c.node)) {
        BHDL_CDimDxMotif ps;
        ps.SetDimMotif(line, prev);
        prevTips = ps.GetTip(k);
        both = prevTips;
    }
    both.insert(both.end(), tips.begin(), tips.end());
    // 3. The dimension line, clipped; 4. the end symbols.
    AuxRecord(d, s, both);
    TipRecord(d, tips);
    bhdlFreeForms(tips);
    bhdlFreeForms(prevTips);
    // 5. and 6. The texts.
    TextRecords(d, s);
    return 0;
}

int bhdlcAccSpanDisplay(const BhdlCall& c)
{
    BDP_CMakeDspDat* d = (BDP_CMakeDspDat*)c.parameter;
    B_FigNode* line = c.node ? c.node->Parent() : nullptr;
    if (!d || !line || (line->kind & B_FIGFLAG_MARK)) return 0;
    BHDL_CDimAccMotif s;
    s.SetDimMotif(line, c.node);
    BFG_CAlt alt;
    alt.Begin(c.node, c.message);
    PullRecords(d, s);
    if (s.GetAux() && !s.IsHideAux()) {
        // The end symbols of every span of the line.
        double k = bhdlcZumScale(bhdlSheetOf(line));
        std::vector<B_FigNode*> tips;
        for (int i = 0;; ++i) {
            BHDL_CDimAccMotif o;
            if (!o.SetDimMotif(line, i)) break;
            std::vector<B_FigNode*> t = o.GetTip(k);
            tips.insert(tips.end(), t.begin(), t.end());
        }
        AuxRecord(d, s, tips);
        TipRecord(d, tips);
        bhdlFreeForms(tips);
    }
    TextRecords(d, s);
    return 0;
}

int bhdlcStrSpanDisplay(const BhdlCall& c)
{
    BDP_CMakeDspDat* d = (BDP_CMakeDspDat*)c.parameter;
    B_FigNode* line = c.node ? c.node->Parent() : nullptr;
    if (!d || !line || (line->kind & B_FIGFLAG_MARK)) return 0;
    BHDL_CDimStrMotif s;
    s.SetDimMotif(line, c.node);
    TextRecords(d, s);
    return 0;
}

// ---- copy with a matrix (0xC0000025 on a span)

int bhdlcSpanMatxCopy(const BhdlCall& c)
{
    const BHDL_MatxCopyParm* p = (const BHDL_MatxCopyParm*)c.parameter;
    if (!p || !c.node) return 0;
    return bhdlWithSpan(c, [&](BHDL_CDimMotifBase& s) {
        BHDL_CopyMatx t;
        std::copy(p->m, p->m + 6, t.m);
        BGB_CSheet* own = s.GetSheet();
        BGB_CSheet* target = p->sheet ? p->sheet : own;
        t.srcScale = bhdlcZumScale(own);
        t.dstScale = bhdlcZumScale(target);
        t.sheet = target;
        s.SetSheet(target);
        std::vector<B_FigNode*> e;
        if (!s.CopyMatx(t, &e)) return 0;
        // What goes out, in order: a continuous span all its elements, a
        // cumulative one all but extension line 2 (it lies at the origin),
        // a line-less one its texts.
        static const std::vector<int> chain{3, 2, 1, 5, 4, 0}, acc{3, 1, 5, 4, 0}, texts{5, 4, 0};
        const std::vector<int>& order =
            c.kind == B_FIGKIND_DIMACCMOTIF ? acc : c.kind == B_FIGKIND_DIMSTRMOTIF ? texts : chain;
        if (p->list && (!e[3] || !bfrmIsPoint(e[3]) || !s.GetPrevFlag())) {
            for (int i : order)
                if (e[(size_t)i] && bhdlIsShown(e[(size_t)i])) p->list->AddCopy(e[(size_t)i]);
            if (s.IsCorrectAttr()) {
                // The corrected value of the copied design text.
                B_FigNode* tmp = bfigNewNode(c.node->kind);
                tmp->attrs = c.node->attrs;
                for (B_FigNode* f : e) bfigAppendChild(tmp, f ? bhdlCopyNode(f) : bfrmNewPoint(0, 0));
                BHDL_CDimMotifBase ts;
                ts.SetDimMotif(s.GetLine(), tmp);
                ts.SetSheet(target);
                if (B_FigNode* ct = ts.GetCorrect()) p->list->Add(ct);
                bfigFreeNode(tmp);
            }
        }
        bhdlFreeForms(e);
        return 0;
    });
}

// ---- placement fix-up (549 on a span; also kind 294)

int bhdlcSpanPlacement(const BhdlCall& c)
{
    B_FigNode* span = c.node;
    if (!span) return 0;
    if (!span->Parent()) {
        // A span on its own: served once more as a plain message, which no
        // row of the table takes (it cannot come back here).
        bfrmAltID(341);
        return bobjSend(span, c.message | B_MSG_NOSXF, c.parameter);
    }
    if (bhdlcSpanCheck(c) != 0) bhdlcRemoveSpan(span);
    return 0;
}
