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
    if (s.GetPull1() && !s.IsHidePull1()) {
        d->StartRec(1);
        AddForm(d, s.GetPull1());
    }
    if (s.GetPull2() && !s.IsHidePull2()) {
        d->StartRec(2);
        AddForm(d, s.GetPull2());
    }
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
    // 3. The dimension line, clipped.
    if (B_FigNode* aux = s.GetAux()) {
        d->StartRec(3);
        if (s.IsHideAux()) {
            d->AddPen(aux);
        } else {
            std::vector<B_FigNode*> pieces;
            int r = bhdlcSubClipAux(pieces, s, both, 1);
            if (r == 0) AddForm(d, aux);
            else if (r < 0) d->AddPen(aux);
            for (B_FigNode* p : pieces) {
                bhdlSetAttrWord(p, bhdlAttrWord(p) & ~BHDL_AW_PAINT);
                AddForm(d, p);
            }
            bhdlFreeForms(pieces);
        }
    }
    // 4. The end symbols.
    if (!tips.empty()) {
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
    bhdlFreeForms(tips);
    bhdlFreeForms(prevTips);
    // 5. The design text, with the correction on plane 6.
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
    // 6. The measured and error texts.
    if (s.GetMsr() && !s.IsHideMsr()) {
        d->StartRec(4);
        AddForm(d, s.GetMsr());
    }
    if (s.GetErr() && !s.IsHideErr()) {
        d->StartRec(5);
        AddForm(d, s.GetErr());
    }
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
        if (p->list && (!e[3] || !bfrmIsPoint(e[3]) || !s.GetPrevFlag())) {
            for (int i : {3, 2, 1, 5, 4, 0})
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
