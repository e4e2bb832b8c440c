// Shared dimension work of the driver: version checks, down-conversion,
// form records, dispatch helpers.
#include "NXBDRIVE/bhdl.h"
#include "NXBDRIVE/bobj.h"
#include "NXBDRIVE/BFG_CAlt.h"
#include "NXBDRIVE/BFG_CNodeSeq.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/bcmVersion.h"
#include "BRENORST/ltrace.h"
#include <cmath>
#include <cstring>

namespace {
// Answers version questions about a drawing, maps colours and widths to small numbers, packs forms
// into records and back, and passes messages down a node tree. The version tests fetch four
// numbers here and compare them with a reference. Form writing and reading share one byte layout,
// so a change to either must be mirrored in the other. The dispatch helpers start from the given
// element or, without one, from the current node, and walk its direct children.
BOOL FileVersion(BGB_CZum* zum, DWORD v[4])
{
    if (!zum) return FALSE;
    const DWORD* f = zum->GetFileVersion();
    if (!f || (f[0] == 0 && f[1] == 0 && f[2] == 0 && f[3] == 0)) return FALSE;
    memcpy(v, f, 16);
    return TRUE;
}

// The first three parts decide by plain order; the fourth counts only when those are equal. Mode 3
// passes both fourth parts through bcmAdjustedBuild first, so both sides are compared on the same
// scale.
int CompareVersion(const DWORD a[4], const DWORD b[4], int mode)
{
    for (int i = 0; i < 3; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    DWORD ab = a[3], bb = b[3];
    if (mode == 3) {
        ab = bcmAdjustedBuild(ab);
        bb = bcmAdjustedBuild(bb);
    }
    return ab == bb ? 0 : (ab < bb ? -1 : 1);
}
}  // namespace

// An unknown version (no drawing, or all four parts zero) gives FALSE, so FALSE does not prove
// that the file is 2.0.9.build or newer.
BOOL bhdlIsOlder(BGB_CZum* zum, DWORD build, int mode)
{
    DWORD f[4];
    if (!FileVersion(zum, f)) return FALSE;
    const DWORD ref[4] = {2, 0, 9, build};
    return CompareVersion(f, ref, mode) < 0;
}

// Equality counts as TRUE here, unlike in bhdlIsOlder; an unknown version still gives FALSE.
BOOL bhdlIsAtMost(BGB_CZum* zum, DWORD major, DWORD minor, DWORD sub, DWORD build, int mode)
{
    DWORD f[4];
    if (!FileVersion(zum, f)) return FALSE;
    const DWORD ref[4] = {major, minor, sub, build};
    return CompareVersion(f, ref, mode) <= 0;
}

BYTE GetDownConvertNo(BBATR_Color color)
{
    // Values from 0x70000000 up give 0, tested before the RGB flag so that they never reach the
    // colour match.
    if (color >= 0x70000000u) return 0;
    // Without the RGB flag the low byte already is the number.
    if (!(color & BBATR_COLOR_RGB)) return (BYTE)(color & 0xFF);
    static const DWORD base[16] = {0x000000, 0x0000FF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, 0x00FFFF,
                                   0xFFFFFF, 0x808080, 0x000080, 0x008000, 0x808000, 0x800000,
                                   0x800080, 0x008080, 0xC0C0C0};
    int r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
    int best = 0;
    // -1 means no candidate yet; a squared distance cannot be negative.
    long bestD = -1;
    for (int i = 0; i < 16; ++i) {
        int br = (base[i] >> 16) & 0xFF, bg = (base[i] >> 8) & 0xFF, bb = base[i] & 0xFF;
        long d = (long)(r - br) * (r - br) + (long)(g - bg) * (g - bg) + (long)(b - bb) * (b - bb);
        // The strict comparison keeps the earlier entry on a tie. For r=200, g=0, b=0 the entry
        // 0xFF0000 is 55*55=3025 away and 0x800000 is 72*72=5184 away, so index 4 wins and the
        // result is 5.
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return (BYTE)(best + 1);
}

// Caps the number at 15: 7 stays 7, 16 becomes 15.
BYTE GetDownConvertWidthNo(DWORD width) { return (BYTE)(width > 15 ? 15 : width); }

int bhdlMakeFrm(BFG_CNodeSeq* seq, const B_FigNode* form)
{
    if (!seq || !form) return -1;
    DWORD n = (DWORD)form->geom.size(), m = (DWORD)form->text.size();
    // Layout: 16 bytes of head, n doubles, the text length, the text without a terminator, then
    // the attributes. With n=2 and m=3 that is 20+16+3=39 bytes plus the attributes.
    DWORD total = 8 + 4 + 4 + n * 8 + 4 + m + (DWORD)sizeof(BBATR_StdAttr);
    std::vector<BYTE> rec(total);
    BYTE* p = rec.data();
    DWORD head[4] = {total, BFG_REC_FORM, form->kind | B_FIGFLAG_MARK, n};
    memcpy(p, head, 16);
    if (n) memcpy(p + 16, form->geom.data(), n * 8);
    memcpy(p + 16 + n * 8, &m, 4);
    if (m) memcpy(p + 20 + n * 8, form->text.data(), m);
    memcpy(p + 20 + n * 8 + m, &form->attr, sizeof(BBATR_StdAttr));
    return seq->Write(p, total);
}

B_FigNode* bfigSeqToForm(const BYTE* rec, DWORD size)
{
    if (!rec || size < 20) return nullptr;
    DWORD h[4];
    memcpy(h, rec, 16);
    // The size stored in the record must equal the size handed in, since the later bounds are all
    // worked out from size.
    if (h[0] != size || h[1] != BFG_REC_FORM) return nullptr;
    DWORD kind = h[2], n = h[3];
    switch (kind & B_FIGKIND_MASK) {
    case B_FIGKIND_LINE: case B_FIGKIND_ARC: case B_FIGKIND_CIRCLE: case B_FIGKIND_POLYLINE:
    case B_FIGKIND_POLYGON: case B_FIGKIND_TEXT:
        break;
    default:
        return nullptr;   // forms are of the base kinds only
    }
    // Dividing instead of multiplying keeps a huge n from wrapping round; after this test n * 8 is
    // at most size - 20, so the text length still lies inside the record.
    if (n > BFG_SEQ_MAXGEOM || n > (size - 20) / 8) return nullptr;
    DWORD off = 16 + n * 8;
    DWORD m;
    memcpy(&m, rec + off, 4);
    off += 4;
    if (m > size - off) return nullptr;
    // The attributes must fill the rest exactly; a record with spare or lacking bytes is refused.
    if (size - off - m != sizeof(BBATR_StdAttr)) return nullptr;
    for (DWORD i = 0; i < n; ++i) {
        double d;
        memcpy(&d, rec + 16 + i * 8, 8);
        // One infinite or NaN coordinate rejects the whole form, before a node is created that
        // would have to be released.
        if (!std::isfinite(d)) return nullptr;
    }
    B_FigNode* f = bfigNewNode(kind | B_FIGFLAG_MARK);
    f->geom.resize(n);
    if (n) memcpy(f->geom.data(), rec + 16, n * 8);
    f->text.assign((const char*)rec + off, m);
    memcpy(&f->attr, rec + off + m, sizeof(BBATR_StdAttr));
    return f;
}

// Text, circles and arcs have just their first three values scaled, and nothing if they hold
// fewer; later values keep their size. A circle {10, 20, 5} with k=2 becomes {20, 40, 10}.
void bhdlScaleForm(B_FigNode* form, double k)
{
    if (!form) return;
    B_FigGeom& g = form->geom;
    switch (form->Kind()) {
    case B_FIGKIND_TEXT:
        if (g.size() >= 3) { g[0] *= k; g[1] *= k; g[2] *= k; }
        break;
    case B_FIGKIND_CIRCLE:
    case B_FIGKIND_ARC:
        if (g.size() >= 3) { g[0] *= k; g[1] *= k; g[2] *= k; }
        break;
    default:
        for (double& v : g) v *= k;
        break;
    }
}

// A node without a sheet of its own is traced up to its topmost ancestor, and the sheet being made
// for that one is used. A parent value with its lowest bit set is not followed as a node pointer.
BGB_CSheet* bhdlSheetOf(B_FigNode* node)
{
    if (!node) return nullptr;
    if (BGB_CSheet* s = node->Sheet()) return s;
    // A node (or the founder of one) being created or read.
    B_FigNode* f = node;
    while (f->parent && !(f->parent & 1)) f = (B_FigNode*)f->parent;
    return bobjMakingSheet(f);
}
BGB_CZum* bhdlZumOf(B_FigNode* node)
{
    BGB_CSheet* s = bhdlSheetOf(node);
    return s ? s->GetZum() : nullptr;
}

double bhdlScaleFactor(BGB_CSheet* sheet)
{
    if (!sheet) return 1.0;
    BGB_Fraction f = sheet->GetScale();
    // Denominator over numerator: 1/50 gives 50, 2/1 gives 0.5. A part of zero or below gives 1.0,
    // which also avoids a division by zero.
    return (f.numer > 0 && f.denom > 0) ? (double)f.denom / f.numer : 1.0;
}

// Sends to the children in chain order and stops at the first non-zero answer, which becomes the
// result.
int bhdlDispatchMessageNoAlt(DWORD message, void* parameter, int, tagB_FigElem* element)
{
    B_FigNode* node = element ? element : bobjCurrentNode(0);
    if (!node) return 0;
    for (B_FigNode* c = node->child; c;) {
        B_FigNode* next = c->next;   // a child may delete itself
        int r = bobjSend(c, message, parameter);
        if (r != 0) return r;
        c = next;
    }
    return 0;
}

int bhdlDispatchMessage(DWORD message, void* parameter, int extra, tagB_FigElem* element)
{
    BFG_CAlt alt;
    alt.Begin(element ? element : bobjCurrentNode(0), message);
    // The answer is held in r so that alt is ended before returning, also when a child stopped the
    // dispatch.
    int r = bhdlDispatchMessageNoAlt(message, parameter, extra, element);
    alt.End();
    return r;
}

int bhdlDispatchMessageGrp(DWORD message, void* parameter, int extra, tagB_FigElem* element)
{
    ltraceCall("bhdlDispatchMessageGrp", "0x%X,%p,%d,%p", (unsigned)message, parameter, extra, (void*)element);
    B_FigNode* node = element ? element : bobjCurrentNode(0);
    if (!node) return 0;
    for (B_FigNode* c = node->child; c;) {
        // Fetched before the send, because the child may be gone afterwards.
        B_FigNode* next = c->next;
        if (!bhdlIsForm(c)) {
            int r = bobjSend(c, message, parameter);
            if (r != 0) return r;
        }
        c = next;
    }
    return 0;
}

// Searches children and grandchildren, no deeper. A direct child that is not a form is accepted
// even when not shown; a form or a grandchild must be shown.
int bhdlSubChkSelElem(void* parameter, int extra, tagB_FigElem* element)
{
    ltraceCall("bhdlSubChkSelElem", "%p,%d,%p", parameter, extra, (void*)element);
    tagBOB_ChkSelElemParm* p = (tagBOB_ChkSelElemParm*)parameter;
    B_FigNode* node = element ? element : bobjCurrentNode(0);
    if (!p || !node || !p->elem) return 0;
    for (B_FigNode* c = node->child; c; c = c->next) {
        if (c == p->elem) return bhdlIsShown(c) || !bhdlIsForm(c) ? 0x40000 : 0;
        for (B_FigNode* e = c->child; e; e = e->next)
            if (e == p->elem) return bhdlIsShown(e) ? 0x40000 : 0;
    }
    return 0;
}

int bhdlDeliver(void* parameter)
{
    tagBOB_DeliverParm* p = (tagBOB_DeliverParm*)parameter;
    B_FigNode* node = bobjCurrentNode(0);
    if (!p || !p->receiver || !node) return 0;
    // Appends the children that are not forms; what the receiver already held stays in front.
    for (B_FigNode* c = node->child; c; c = c->next)
        if (!bhdlIsForm(c)) p->receiver->push_back(c);
    return 0;
}

BOOL bhdlMakeGaldernString(const char* text, std::vector<std::string>* pieces)
{
    if (!text || !pieces) return FALSE;
    pieces->clear();
    std::string cur;
    for (const char* p = text; *p; ++p) {
        // A carriage return is dropped just before a line feed; a lone one stays in the text.
        if (*p == '\r' && p[1] == '\n') continue;
        if (*p == '\n') {
            pieces->push_back(cur);
            cur.clear();
        } else {
            cur += *p;
        }
    }
    // The last piece is added even when empty: "A\r\nB\n" gives "A", "B" and "", and an empty text
    // gives one empty piece.
    pieces->push_back(cur);
    return TRUE;
}
