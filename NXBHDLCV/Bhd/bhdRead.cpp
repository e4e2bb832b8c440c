// Reading chain dimension lines and spans from their record sequences,
// with the fix-ups that bring figures of older drawings up to date.
//
// Records of a line's group: attributes, the form records of its form
// children (the base polyline), the groups of its spans, the end of its own
// records, the end of the group. The fix-ups run at the end of the own
// records, when attributes and children are known. A span's group holds
// its attributes and the form records of its elements.
#include "bhdOps.h"
#include "NXBDRIVE/BFG_CNodeSeq.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/bcmVersion.h"
#include <cstring>

namespace {

BGB_CZum* ZumOf(BFG_CSeqNode* seq, B_FigNode* node)
{
    if (seq->GetSheet()) return seq->GetSheet()->GetZum();
    return bhdlZumOf(node);
}

// The head record: exactly its 12 bytes.
int ReadHead(BFG_CSeqNode* seq)
{
    if (seq->FileRead() != 0) return BHDL_FAIL;
    if (seq->GetRecSize() != 12) {
        seq->SetErrNo(BFG_SEQ_ERR_FORM);
        return BHDL_FAIL;
    }
    return 0;
}

BOOL FirstSpan(B_FigNode* line, BHDL_CDimMotifBase& span) { return span.SetDimMotif(line, 0); }

// Fix-ups of a line at the end of its own records; 0 or the answer that
// ends reading.
int FixLine(B_FigNode* line, BGB_CZum* zum, BOOL cumulative)
{
    // A cumulative line is refused without its dimension and text
    // attributes in full, whatever the drawing's version: the fix-ups below
    // touch their fixed offsets.
    if (cumulative) {
        DWORD s0 = 0, s1 = 0;
        if (!bhdlGetAttr(line, BHDL_ATTR_DIM, &s0) || s0 != sizeof(B_FigAttrDimDX) ||
            !bhdlGetAttr(line, BHDL_ATTR_TEXT, &s1) || s1 != sizeof(B_FigAttrDimStringDX))
            return BHDL_FAIL;
    }
    // Drawings before build 2100: no extension-line indent.
    if (bhdlIsOlder(zum, 2100, 1)) {
        double v = -1.0;
        bhdlSetAttr(line, BHDL_ATTR_INDENT, &v, sizeof(v));
    }
    DWORD size = 0;
    const BYTE* a0 = bhdlGetAttr(line, BHDL_ATTR_DIM, &size);
    if (a0 && size != sizeof(B_FigAttrDimDX)) return BHDL_FAIL;   // not a dimension attribute
    if (bhdlIsOlder(zum, 2539, 3)) {
        if (!a0) return BHDL_FAIL;
        B_FigAttrDimDX d;
        memcpy(&d, a0, sizeof(d));
        d.flags &= ~BDM_F_OLD8000;
        bhdlSetAttr(line, BHDL_ATTR_DIM, &d, sizeof(d));
    }
    const BYTE* a1 = bhdlGetAttr(line, BHDL_ATTR_TEXT, &size);
    BOOL older2658 = bhdlIsOlder(zum, 2658, 3);
    if (!a1) return (cumulative && older2658) ? BHDL_FAIL : 0;
    if (size != sizeof(B_FigAttrDimStringDX)) return BHDL_FAIL;

    B_CFigAttrDimDX attr;
    attr.SetDimStringAttr(a1, size);
    BOOL store = FALSE;
    for (int i = 0; i < 3; ++i) {
        char name[BDM_FONT_SIZE];
        attr.GetFont(i, name, sizeof(name));
        BOOL bad = attr.ChkFont(i);
        if (bad || bwoIsVectorFontName(name)) attr.SetFont(i, name);
        if (bad) store = TRUE;
    }
    if (cumulative && older2658) {
        // The text-direction state from its file copy.
        DWORD& w = attr.Str().word27;
        w &= ~BDM_T_DIRMASK;
        w |= (w & BDM_T_DIRCOPY) ? BDM_T_DIR800 : BDM_T_DIR400;
        store = TRUE;
    } else if (older2658) {
        int mode = (attr.Str().word27 & BDM_T_DIRCOPY) ? 2 : 1;
        if (line->Kind() == B_FIGKIND_DIMSTR && !(line->kind & 0x3C0000u)) mode = 0;
        attr.SetTurnMode(mode);
        store = TRUE;
    }
    if (!bhdlGetAttr(line, BHDL_ATTR_RELATION)) {
        BYTE rel[32] = {};
        bhdlSetAttr(line, BHDL_ATTR_RELATION, rel, sizeof(rel));
    }
    // Legacy colour and width records, from the first span.
    BHDL_CDimMotifBase span;
    BOOL haveSpan = FirstSpan(line, span);
    a0 = bhdlGetAttr(line, BHDL_ATTR_DIM, &size);
    B_FigAttrDimDX dim;
    if (a0) memcpy(&dim, a0, sizeof(dim));
    if (a0 && cumulative && (dim.flags & BDM_F_READ4000)) {
        dim.flags &= ~BDM_F_READ4000;
        bhdlSetAttr(line, BHDL_ATTR_DIM, &dim, sizeof(dim));
    }
    if (bhdlGetAttr(line, BHDL_ATTR_LEG_WIDTH) && haveSpan && span.GetAux() && a0) {
        DWORD w = span.GetAux()->attr.lineWidth;
        if (w < 16) {
            dim.lineWidth = (BYTE)w;
            bhdlSetAttr(line, BHDL_ATTR_DIM, &dim, sizeof(dim));
            bhdlDelAttr(line, BHDL_ATTR_LEG_WIDTH);
        }
    }
    if (bhdlGetAttr(line, BHDL_ATTR_LEG_PLAN)) {
        B_FigNode* t = haveSpan ? span.GetPlan() : nullptr;
        if (t && t->attr.color < 0x70000000u) attr.SetColorPlan(GetDownConvertNo(t->attr.color));
        bhdlDelAttr(line, BHDL_ATTR_LEG_PLAN);
        store = TRUE;
    }
    if (bhdlGetAttr(line, BHDL_ATTR_LEG_MEAS)) {
        B_FigNode* t = haveSpan ? span.GetMsr() : nullptr;
        if (t) attr.SetColorMeas(GetDownConvertNo(t->attr.color));
        bhdlDelAttr(line, BHDL_ATTR_LEG_MEAS);
        store = TRUE;
    }
    if (bhdlGetAttr(line, BHDL_ATTR_LEG_ERR)) {
        B_FigNode* t = haveSpan ? span.GetErr() : nullptr;
        if (t) attr.SetColorError(GetDownConvertNo(t->attr.color));
        bhdlDelAttr(line, BHDL_ATTR_LEG_ERR);
        store = TRUE;
    }
    if (store) attr.Store(line, BDM_MASK_TEXT);
    B_FigNode* base = bfigNodeChild(line, 0);
    if (!cumulative && bhdlIsForm(base) && !(bhdlAttrWord(base) & BHDL_AW_SHOWN))
        bhdlSetAttrWord(base, bhdlAttrWord(base) | BHDL_AW_SHOWN);
    return 0;
}

// Old text records: bounded by the record, never written past its end.
void FixText(B_FigNode* t, BGB_CZum* zum)
{
    DWORD flags;
    if (!bhdlTextGetFlags(t, &flags)) return;
    const DWORD* v = zum ? zum->GetFileVersion() : nullptr;
    if (bhdlIsAtMost(zum, 2, 0, 8, 1501, 1) && v && bcmAdjustedBuild(v[3]) <= 1501) flags &= ~BHDL_TXT_F_OLD;
    if (bhdlIsAtMost(zum, 2, 0, 9, 2751, 1) && (flags & BHDL_TXT_F_TAIL)) {
        B_FigText& rec = t->text;
        size_t z1 = rec.find('\0', BHDL_TXT_STRINGS);
        size_t z2 = z1 == std::string::npos ? z1 : rec.find('\0', z1 + 1);
        if (z2 != std::string::npos) {
            size_t off = z2 + 1 + BHDL_TXT_TAIL;
            if (off + 4 <= rec.size()) {
                DWORD w;
                memcpy(&w, &rec[off], 4);
                w &= ~0x3Fu;
                memcpy(&rec[off], &w, 4);
            }
        }
    }
    flags &= ~BHDL_TXT_F_MASK2023;
    // Word 15 shares its top byte with the strings: only bits 0 to 23 change.
    DWORD old;
    bhdlTextGetFlags(t, &old);
    bhdlTextSetFlags(t, (old & 0xFF000000u) | (flags & 0x00FFFFFFu));
}

int CountKind(B_FigNode* span, BOOL text)
{
    int n = 0;
    for (B_FigNode* c = span->child; c; c = c->next) {
        if (!bhdlIsForm(c)) continue;
        if (text ? c->Kind() == B_FIGKIND_TEXT : c->Kind() == B_FIGKIND_LINE) ++n;
    }
    return n;
}

int FixSpan(B_FigNode* span, BGB_CZum* zum)
{
    DWORD size = 0;
    const BYTE* a6 = bhdlGetAttr(span, BHDL_ATTR_CORRECT, &size);
    if (a6 && !bhdlChkCorrectAttr(a6, size)) return BHDL_FAIL;
    BHDL_CDimMotifBase obj;
    obj.SetDimMotif(span->Parent(), span);
    if (a6 && a6[11] == 0 && obj.GetPlan()) {
        std::vector<BYTE> c(a6, a6 + size);
        c[11] = GetDownConvertNo(obj.GetPlan()->attr.color);
        bhdlSetAttr(span, BHDL_ATTR_CORRECT, c.data(), (DWORD)c.size());
        B_CFigAttrExpand_Frm expand(span, BHDL_ATTR_CORRECT, BHDL_ATTR_EXPAND);
        expand.SetColor(B_CIfColor(c[11]));
        expand.Save();
    }
    if (bhdlIsOlder(zum, 2905, 3)) {
        BOOL any = FALSE;
        for (B_FigNode* c = span->child; c; c = c->next)
            if (bhdlIsForm(c) && c->Kind() == B_FIGKIND_TEXT && (bhdlAttrWord(c) & BHDL_AW_TEXT1)) any = TRUE;
        if (any)
            for (B_FigNode* c = span->child; c; c = c->next)
                if (bhdlIsForm(c) && c->Kind() == B_FIGKIND_TEXT) bhdlSetAttrWord(c, bhdlAttrWord(c) | BHDL_AW_TEXT1);
    }
    return 0;
}

// A form record as a child: NULL and the reader's error set when it is
// malformed.
B_FigNode* ReadForm(BFG_CSeqNode* seq)
{
    if (seq->FileRead() != 0) return nullptr;
    B_FigNode* f = bfigSeqToForm(seq->GetRec(), seq->GetRecSize());
    if (!f) {
        seq->SetErrNo(BFG_SEQ_ERR_FORM);
        return nullptr;
    }
    if (f->Kind() == B_FIGKIND_TEXT) {
        // Both strings must end inside the record.
        DWORD fl;
        size_t z1 = f->text.size() > BHDL_TXT_STRINGS ? f->text.find('\0', BHDL_TXT_STRINGS) : std::string::npos;
        if (!bhdlTextGetFlags(f, &fl) || f->geom.size() != 4 || z1 == std::string::npos ||
            f->text.find('\0', z1 + 1) == std::string::npos) {
            bfigFreeNode(f);
            seq->SetErrNo(BFG_SEQ_ERR_FORM);
            return nullptr;
        }
    }
    return f;
}

// The records of an owning figure up to its end: attributes, head, forms
// (each handed to takeForm), groups as children of groupParent (without one
// a group is created as any other record), and at the end record fix() mends
// the whole. The writer always ends the own records, so a group that never
// did was cut short and is refused: its fix-ups never ran, and what it kept
// would not read back.
template <class TakeForm, class Fix>
int ReadOwned(BFG_CSeqNode* seq, B_FigNode* groupParent, TakeForm takeForm, Fix fix)
{
    BOOL ended = FALSE;
    auto done = [&]() -> int {
        if (!seq->GetErrNo() && !ended) seq->SetErrNo(BFG_SEQ_ERR_FORM);
        return (int)seq->GetErrNo();
    };
    for (;;) {
        DWORD k = seq->GetRecKind();
        if (k == BFG_REC_GROUP && groupParent) {
            B_FigNode* child = bobjSequential(seq->GetSheet(), seq, 0, groupParent);
            if (!child) return 1;
            if (!child->parent) bfigAppendChild(groupParent, child);
            // Children with the form flag are written as form records: a
            // group that carries it could not be written back as read.
            if (bhdlIsForm(child)) {
                seq->SetErrNo(BFG_SEQ_ERR_FORM);
                return BHDL_FAIL;
            }
            continue;
        }
        switch (k) {
        case 0:
            return done();
        case BFG_REC_ATTR:
            if (seq->CreateAttr(1) != 0) return (int)seq->GetErrNo();
            break;
        case BFG_REC_HEAD:
            if (ReadHead(seq) != 0) return BHDL_FAIL;
            break;
        case BFG_REC_FORM: {
            B_FigNode* f = ReadForm(seq);
            if (!f) return BHDL_FAIL;
            takeForm(f);
            break;
        }
        case BFG_REC_ENDOWN: {
            if (seq->FileRead() != 0) return (int)seq->GetErrNo();
            int r = fix();
            if (r) {
                seq->SetErrNo(BFG_SEQ_ERR_FORM);
                return r;
            }
            ended = TRUE;
            break;
        }
        default:
            if (seq->Create() == 1) return done();
            break;
        }
    }
}

}  // namespace

int bhdlcReadLine(const BhdlCall& c)
{
    BFG_CSeqNode* seq = (BFG_CSeqNode*)c.parameter;
    B_FigNode* line = c.node;
    if (!seq || !line) return bhdlRefuse();
    BGB_CZum* zum = ZumOf(seq, line);
    return ReadOwned(
        seq, line, [&](B_FigNode* f) { bfigAppendChild(line, f); },
        [&] { return FixLine(line, zum, line->Kind() == B_FIGKIND_DIMACC); });
}

int bhdlcReadSpan(const BhdlCall& c)
{
    BFG_CSeqNode* seq = (BFG_CSeqNode*)c.parameter;
    B_FigNode* span = c.node;
    if (!seq || !span) return bhdlRefuse();
    BGB_CZum* zum = ZumOf(seq, span);
    auto takeForm = [&](B_FigNode* f) {
        if (f->Kind() == B_FIGKIND_TEXT) FixText(f, zum);
        if (seq->m_dwMode != 0x90000003u) {
            double sheetRat = bhdlScaleFactor(seq->GetSheet());
            double k = sheetRat > 0 ? seq->GetScaleRat() / sheetRat : 1.0;
            if (k != 1.0) bhdlScaleForm(f, k);
        }
        BOOL text = f->Kind() == B_FIGKIND_TEXT, line = f->Kind() == B_FIGKIND_LINE;
        if ((text && CountKind(span, TRUE) >= 3) || (line && CountKind(span, FALSE) >= 3))
            bfigFreeNode(f);
        else
            bfigAppendChild(span, f);
    };
    return ReadOwned(seq, nullptr, takeForm, [&] { return FixSpan(span, zum); });
}
