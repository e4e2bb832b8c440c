// The cumulative dimension line's element selection (shared with the
// line-less dimension), its clipping into the runs of spans inside and
// outside an area, and its explosion into plain figures.
#include "bhdOps.h"
#include "BRENORST/lgeo.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/BFG_CAlt.h"
#include <algorithm>
#include <cmath>

namespace {

BGB_Fraction ZumScale(B_FigNode* n)
{
    BGB_CZum* z = bhdlZumOf(n);
    return z ? z->GetZumenScale() : BGB_Fraction{1, 1};
}

}  // namespace

// ---- element selection (0xC000004C)

int bhdlcAccSelElem(const BhdlCall& c)
{
    BOB_CSelElemBodyParm* p = (BOB_CSelElemBodyParm*)c.parameter;
    if (!p || !c.node) return 0;
    // 1. The region against the line's box (the region is a rectangle).
    B_CEntRegion r(p->region[0], p->region[1]);
    int mode = p->mode;
    if (mode < 0 || mode > 3) return 0;
    if (mode != 0) {
        double ext[4];
        if (!bhdlcShownExtent(c.node, ext)) return 0;
        BOOL overlap = !(ext[2] < r.m_rect[0] || ext[0] > r.m_rect[2] || ext[3] < r.m_rect[1] || ext[1] > r.m_rect[3]);
        BOOL inside = ext[0] >= r.m_rect[0] && ext[2] <= r.m_rect[2] && ext[1] >= r.m_rect[1] && ext[3] <= r.m_rect[3];
        if (mode == 1 && !overlap) return 0;
        if (mode == 2 && (!overlap || !inside)) return 0;
        if (mode == 3 && (overlap || inside)) return 0;
    }
    // 2. The kind.
    if (!p->FilterKind(c.node->Kind())) return 0;
    // 3. and 4. The elements.
    BGB_Fraction sc = ZumScale(c.node);
    for (B_FigNode* sp : bhdlcSpans(c.node)) {
        BHDL_CDimMotifBase s;
        s.SetDimMotif(c.node, sp);
        B_FigNode* ct = s.IsCorrectAttr() ? s.GetCorrect() : nullptr;
        BOOL stop = FALSE;
        for (int i = 0; i <= 5 && !stop; ++i) {
            B_FigNode* e = bfigNodeChild(sp, i);
            if (!e) break;
            if (!bhdlIsForm(e) || !bhdlIsShown(e) || !p->FilterElem(e)) continue;
            BOOL pick = TRUE;
            if (mode == 1) pick = r.IsTouch(e, sc) || (i == 0 && ct && r.IsTouch(ct, sc));
            if (mode == 2) pick = r.IsInside(e) || (i == 0 && ct && r.IsInside(ct));
            if (mode == 3) pick = !r.IsTouch(e, sc) || (i == 0 && ct && !r.IsTouch(ct, sc));
            if (!pick) continue;
            if (p->whole) {
                p->SetFigElem(c.node, 0x80000000u);
                stop = TRUE;
                break;
            }
            p->SetFigElem(sp, (DWORD)i);
        }
        bfigFreeNode(ct);
        if (stop) break;
    }
    return 0;
}

// ---- clipping (43)

namespace {

BOOL InsidePt(const BOB_ClipParm* p, const tagRPT& q) { return p->shape ? p->shape->IsInside(q) : p->IsInsidePt(q); }

// A copy of the line on the sheet (after the line on its own sheet);
// NULL when it could not be made.
B_FigNode* CopyTo(B_FigNode* line, BGB_CSheet* target)
{
    BGB_CSheet* own = bhdlSheetOf(line);
    B_ObjCopyRec cr{line, FALSE};
    B_FigNode* n = bobjCreate(target, line->Kind(), 3, &cr, 0);
    if (!n) return nullptr;
    if (target == own) bfigInsertTopAfter(own, n, line);
    else bobjEntry(target, n);
    return n;
}

// The copy keeps only the spans of the set (sorted indices): every run of
// spans in or out of the set is split off with message 65543, and the runs
// out of it are deleted; the lines kept go to kept. FALSE (and every line
// of the copy deleted) when a split failed.
BOOL Reduce(B_FigNode* copy, const std::vector<int>& keep, std::vector<B_FigNode*>& kept)
{
    int n = bhdlcSpanCount(copy);
    if (keep.empty()) {
        bobjDelete(copy, 0);
        return TRUE;
    }
    auto in = [&](int i) { return std::find(keep.begin(), keep.end(), i) != keep.end(); };
    // The lines of the runs, in order, each with its state.
    std::vector<std::pair<B_FigNode*, BOOL>> runs;
    B_FigNode* cur = copy;
    int start = 0;
    BOOL ok = TRUE;
    for (int i = 1; i <= n; ++i) {
        if (i < n && in(i) == in(start)) continue;
        runs.push_back({cur, in(start)});
        if (i == n) break;
        // The run ends at the point of its last span; the next span is the
        // new line's first.
        BHDL_AccSplitParm sp;
        sp.cross = 3;
        sp.span = i - start - 1;
        sp.before = i - start;
        sp.after = n - i;
        bobjSend(cur, 0x10007u, &sp);
        if (!sp.line) {
            ok = FALSE;
            break;
        }
        cur = sp.line;
        start = i;
    }
    if (!ok && cur != runs.back().first) runs.push_back({cur, FALSE});
    for (auto& run : runs) {
        if (ok && run.second) kept.push_back(run.first);
        else bobjDelete(run.first, 0);
    }
    return ok;
}

}  // namespace

int bhdlcAccClip(const BhdlCall& c)
{
    BOB_ClipParm* p = (BOB_ClipParm*)c.parameter;
    B_FigNode* line = c.node;
    BHDL_AccCtx x;
    if (!p || !line || !bhdlcIsEditable(line) || !p->IsExistTouch(line) || !x.Load(line)) return 0;
    // Each span by the end of its own stretch.
    std::vector<int> inside, outside;
    for (size_t i = 0; i < x.spans.size(); ++i) {
        tagRPT s, e;
        x.OwnStretch((int)i, &s, &e);
        (InsidePt(p, e) ? inside : outside).push_back((int)i);
    }
    if (p->IsExistInternal(line) || outside.empty()) {
        // The whole line.
        if (p->inSheet && !CopyTo(line, p->inSheet)) return bhdlRefuse();
        if (!p->keep) bobjDelete(line, 0);
        return 0;
    }
    if (inside.empty()) return 0;
    // Mixed: the copies are made first; the line stays unless every part
    // was made.
    std::vector<B_FigNode*> made;
    for (int side = 0; side < 2; ++side) {
        BGB_CSheet* target = side == 0 ? p->inSheet : p->outSheet;
        if (!target) continue;
        B_FigNode* copy = CopyTo(line, target);
        if (!copy || !Reduce(copy, side == 0 ? inside : outside, made)) {
            for (B_FigNode* m : made) bobjDelete(m, 0);
            return bhdlRefuse();
        }
    }
    if (!p->keep) bobjDelete(line, 0);
    return 0;
}

// ---- explosion (29)

namespace {

struct Exploder {
    BGB_CSheet* sheet;
    std::vector<B_FigNode*> made;
    BOOL failed = FALSE;
    B_FigNode* Make(const B_FigNode* f)
    {
        if (!f || failed || bfrmIsPoint(f)) return nullptr;
        B_FigNode* n = bhdlcPlainFigure(sheet, f);
        if (!n) failed = TRUE;
        else made.push_back(n);
        return n;
    }
    // The corrected value and its strike-out lines.
    void Correction(BHDL_CDimMotifBase& s)
    {
        if (!s.IsCorrectAttr()) return;
        B_FigNode* ct = s.GetCorrect();
        if (ct && !bhdlcIsBlank(ct)) Make(ct);
        bfigFreeNode(ct);
        std::vector<B_FigNode*> lines = s.GetCancelLine();
        for (B_FigNode* l : lines) Make(l);
        bhdlFreeForms(lines);
    }
    // The made parts go again (a part could not be made): FALSE.
    BOOL Finish()
    {
        if (!failed) return TRUE;
        for (B_FigNode* n : made) bobjDelete(n, 0);
        made.clear();
        return FALSE;
    }
};

}  // namespace

int bhdlcAccExplode(const BhdlCall& c)
{
    B_FigNode* line = c.node;
    if (!line) return 0;
    Exploder x{bhdlSheetOf(line)};
    double k = bhdlcZumScale(x.sheet);
    std::vector<B_FigNode*> tips;
    for (B_FigNode* sp : bhdlcSpans(line)) {
        BHDL_CDimAccMotif s;
        s.SetDimMotif(line, sp);
        // 1. to 3. Texts, the correction, extension lines.
        for (B_FigNode* t : {s.GetPlan(), s.GetMsr(), s.GetErr()})
            if (t && bhdlIsShown(t) && !bhdlcIsBlank(t)) x.Make(t);
        x.Correction(s);
        for (B_FigNode* l : {s.GetPull1(), s.GetPull2()})
            if (l && bhdlIsShown(l)) x.Make(l);
        // 4. The end symbols of every span so far.
        std::vector<B_FigNode*> own = s.GetTip(k);
        tips.insert(tips.end(), own.begin(), own.end());
        // 5. A shown dimension line, clipped, and the end symbols with it.
        if (!s.GetAux() || s.IsHideAux()) continue;
        std::vector<B_FigNode*> pieces;
        if (bhdlcSubClipAux(pieces, s, tips, 0) == 0) x.Make(s.GetAux());
        for (B_FigNode* piece : pieces) x.Make(piece);
        bhdlFreeForms(pieces);
        for (B_FigNode* t : tips) {
            BOOL filled = ((bhdlAttrWord(t) & BHDL_AW_PAINT) >> 16) == 1;
            B_FigNode* n = x.Make(t);
            if (n && filled) {
                BOB_CAltAttrParm ap;
                ap.paint.pen = t->attr.color;
                ap.paint.w[1] = 1;
                ap.paint.w[2] = 1;
                bobjSend(n, B_MSG_ALTATTR, &ap);
            }
        }
        bhdlFreeForms(tips);
    }
    bhdlFreeForms(tips);
    if (!x.Finish()) return bhdlRefuse();
    bobjDelete(line, 0);
    return 0;
}

// ---- the line-less dimension: clipping and explosion

int bhdlcStrClip(const BhdlCall& c)
{
    BOB_ClipParm* p = (BOB_ClipParm*)c.parameter;
    B_FigNode* line = c.node;
    if (!p || !line || !bhdlcIsEditable(line) || !p->IsExistInternal(line)) return 0;
    if (p->inSheet && !CopyTo(line, p->inSheet)) return bhdlRefuse();
    if (!p->keep) bobjDelete(line, 0);
    return 0;
}

int bhdlcStrExplode(const BhdlCall& c)
{
    B_FigNode* line = c.node;
    if (!line) return 0;
    Exploder x{bhdlSheetOf(line)};
    for (B_FigNode* sp : bhdlcSpans(line)) {
        BHDL_CDimStrMotif s;
        s.SetDimMotif(line, sp);
        x.Correction(s);
    }
    if (!x.Finish()) return bhdlRefuse();
    int r = bobjDefHandler(c.message, (void*)(INT_PTR)1, c.extra, c.element);
    if (r != 0) {
        for (B_FigNode* n : x.made) bobjDelete(n, 0);
        return r;
    }
    return 0;
}
