// Forms, text records and the span objects of the chain dimensions.
#include "NXBDRIVE/BDM_Motif.h"
#include "NXBDRIVE/bobj.h"
#include <cmath>
#include <cstring>

// Builds, copies and takes apart the nodes that dimensions are made of. The creation functions
// rest on bhdlNewForm, which marks the node as a form and shows it. A text node also carries a
// packed record of fixed fields, two zero-ended strings and an optional tail, which the text
// functions read by offset after checking its size. The attribute word joins two 16-bit fields, so
// flags and layer travel in one value.
DWORD bhdlAttrWord(const B_FigNode* n)
{
    if (!n) return 0;
    return (DWORD)n->attr.layer | ((DWORD)n->attr.reserved << 16);
}

// A layer of 3 with reserved 0x8000 reads as 0x80000003. Callers changing one flag must start from
// bhdlAttrWord, or the layer is overwritten as well.
void bhdlSetAttrWord(B_FigNode* n, DWORD w)
{
    if (!n) return;
    n->attr.layer = (WORD)(w & 0xFFFF);
    n->attr.reserved = (WORD)(w >> 16);
}

B_FigNode* bhdlNewForm(WORD formId, const double* geom, DWORD n, const BBATR_StdAttr* attr)
{
    B_FigNode* f = bfigNewNode(formId | B_FIGFLAG_MARK);
    if (attr) f->attr = *attr;
    // The shown bit is set after the attributes are copied, since the copy replaces the whole
    // word.
    bhdlSetAttrWord(f, bhdlAttrWord(f) | BHDL_AW_SHOWN);
    if (geom && n) f->geom.assign(geom, geom + n);
    return f;
}

B_FigNode* bhdlNewSegment(double x1, double y1, double x2, double y2, const BBATR_StdAttr* attr)
{
    double g[4] = {x1, y1, x2, y2};
    return bhdlNewForm(B_FIGKIND_LINE, g, 4, attr);
}

B_FigNode* bhdlNewText(double x, double y, double height, double angle, const char* text, const char* font,
                       const BBATR_StdAttr* attr, BOOL tail)
{
    double g[4] = {x, y, height, angle};
    B_FigNode* f = bhdlNewForm(B_FIGKIND_TEXT, g, 4, attr);
    std::string rec(BHDL_TXT_STRINGS, '\0');
    // The default character width is 0.8 of the height, so height 5 gives width 4.
    double width = height * 0.8, spacing = 0.0;
    memcpy(&rec[BHDL_STR_HEIGHT], &height, 8);
    memcpy(&rec[BHDL_STR_WIDTH], &width, 8);
    memcpy(&rec[BHDL_STR_SPACING], &spacing, 8);
    rec += text ? text : "";
    rec += '\0';
    rec += font ? font : "";
    rec += '\0';
    DWORD flags = 0;
    if (tail) {
        flags |= BHDL_TXT_F_TAIL;
        rec.append(BHDL_TXT_TAIL + 4, '\0');
    }
    // The top byte of word 15 is the first byte of the strings.
    BYTE top = (BYTE)rec[BHDL_TXT_STRINGS];
    DWORD w = (flags & 0x00FFFFFF) | ((DWORD)top << 24);
    memcpy(&rec[BHDL_TXT_FLAGS], &w, 4);
    f->text = rec;
    return f;
}

namespace {
// Offsets of the two strings of a text record; FALSE unless both end
// inside the record.
BOOL TextStrings(const B_FigText& rec, size_t* s1, size_t* s2, size_t* end)
{
    if (rec.size() <= BHDL_TXT_STRINGS) return FALSE;
    size_t z1 = rec.find('\0', BHDL_TXT_STRINGS);
    if (z1 == std::string::npos) return FALSE;
    size_t z2 = rec.find('\0', z1 + 1);
    if (z2 == std::string::npos) return FALSE;
    if (s1) *s1 = BHDL_TXT_STRINGS;
    if (s2) *s2 = z1 + 1;
    if (end) *end = z2 + 1;
    return TRUE;
}
}  // namespace

std::string bhdlTextString(const B_FigNode* t)
{
    size_t s1, s2;
    if (!t || !TextStrings(t->text, &s1, &s2, nullptr)) return std::string();
    return t->text.substr(s1, s2 - 1 - s1);
}

std::string bhdlTextFont(const B_FigNode* t)
{
    size_t s2, end;
    if (!t || !TextStrings(t->text, nullptr, &s2, &end)) return std::string();
    return t->text.substr(s2, end - 1 - s2);
}

BOOL bhdlTextGetFlags(const B_FigNode* t, DWORD* flags)
{
    if (!t || t->text.size() < BHDL_TXT_FLAGS + 4) return FALSE;
    memcpy(flags, t->text.data() + BHDL_TXT_FLAGS, 4);
    return TRUE;
}

// Writes all four bytes, and the top one is the text's first character. Pass a word obtained from
// bhdlTextGetFlags with just the wanted bits changed, or that character is lost.
BOOL bhdlTextSetFlags(B_FigNode* t, DWORD flags)
{
    if (!t || t->text.size() < BHDL_TXT_FLAGS + 4) return FALSE;
    memcpy(&t->text[BHDL_TXT_FLAGS], &flags, 4);
    return TRUE;
}

// Copies the node with its whole subtree, children in order, by recursion. The caller receives a
// separate tree that it has to link in or free.
B_FigNode* bhdlCopyNode(const B_FigNode* n)
{
    if (!n) return nullptr;
    B_FigNode* c = bfigNewNode(n->kind);
    c->subKind = n->subKind;
    c->grpNo = n->grpNo;
    c->attr = n->attr;
    c->geom = n->geom;
    c->text = n->text;
    c->attrs = n->attrs;
    for (B_FigNode* k = n->child; k; k = k->next) bfigAppendChild(c, bhdlCopyNode(k));
    return c;
}

BOOL bhdlBasePoints(B_FigNode* line, double pts[6])
{
    B_FigNode* b = bfigNodeChild(line, 0);
    // The base polyline has to be the line's first child and hold three points; otherwise pts
    // stays unset, and Basis falls back to the dimension line.
    if (!bhdlIsForm(b) || b->geom.size() < 6) return FALSE;
    for (int i = 0; i < 6; ++i) pts[i] = b->geom[i];
    return TRUE;
}

// For forms not linked into a tree, since each node is freed here; clearing the list keeps the
// dead pointers from being used again.
void bhdlFreeForms(std::vector<B_FigNode*>& forms)
{
    for (B_FigNode* f : forms) bfigFreeNode(f);
    forms.clear();
}

