// Forms, text records and the span objects of the chain dimensions.
#include "NXBDRIVE/BDM_Motif.h"
#include "NXBDRIVE/bobj.h"
#include <cmath>
#include <cstring>

DWORD bhdlAttrWord(const B_FigNode* n)
{
    if (!n) return 0;
    return (DWORD)n->attr.layer | ((DWORD)n->attr.reserved << 16);
}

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
    double width = height * 0.8, spacing = 0.0;
    memcpy(&rec[0], &width, 8);
    memcpy(&rec[8], &spacing, 8);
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
BOOL TextStrings(const std::string& rec, size_t* s1, size_t* s2, size_t* end)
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

BOOL bhdlTextSetFlags(B_FigNode* t, DWORD flags)
{
    if (!t || t->text.size() < BHDL_TXT_FLAGS + 4) return FALSE;
    memcpy(&t->text[BHDL_TXT_FLAGS], &flags, 4);
    return TRUE;
}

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
    if (!bhdlIsForm(b) || b->geom.size() < 6) return FALSE;
    for (int i = 0; i < 6; ++i) pts[i] = b->geom[i];
    return TRUE;
}

void bhdlFreeForms(std::vector<B_FigNode*>& forms)
{
    for (B_FigNode* f : forms) bfigFreeNode(f);
    forms.clear();
}

// ---- span objects

namespace {

// The first span of line (forms are passed over) that pick(span, place)
// accepts, with its place among the spans; NULL (index left as it is) for
// none.
template <class Pick>
B_FigNode* FindSpan(B_FigNode* line, Pick pick, int& index)
{
    int i = 0;
    for (B_FigNode* c = line ? line->child : nullptr; c; c = c->next) {
        if (bhdlIsForm(c)) continue;
        if (pick(c, i)) {
            index = i;
            return c;
        }
        ++i;
    }
    return nullptr;
}

}  // namespace

BHDL_CDimMotifBase::BHDL_CDimMotifBase() : m_pLine(nullptr), m_pSpan(nullptr), m_nIndex(-1) {}
BHDL_CDimMotifBase::~BHDL_CDimMotifBase() {}

BOOL BHDL_CDimMotifBase::SetDimMotif(B_FigNode* line, B_FigNode* span)
{
    m_pLine = line;
    m_pSpan = nullptr;
    m_nIndex = -1;
    if (!span) return FALSE;
    if (!line) line = span->Parent();
    m_pLine = line;
    // A span outside a line still reads its own elements.
    m_pSpan = span;
    FindSpan(line, [span](B_FigNode* c, int) { return c == span; }, m_nIndex);
    return TRUE;
}

BOOL BHDL_CDimMotifBase::SetDimMotif(B_FigNode* line, int index)
{
    m_pLine = line;
    m_nIndex = -1;
    m_pSpan = FindSpan(line, [index](B_FigNode*, int i) { return i == index; }, m_nIndex);
    return m_pSpan ? TRUE : FALSE;
}

BOOL BHDL_CDimMotifBase::IsLast() const
{
    if (!m_pSpan) return FALSE;
    for (B_FigNode* c = m_pSpan->next; c; c = c->next)
        if (!bhdlIsForm(c)) return FALSE;
    return TRUE;
}

B_FigNode* BHDL_CDimMotifBase::GetElem(int i) const { return m_pSpan ? bfigNodeChild(m_pSpan, i) : nullptr; }

B_FigNode* BHDL_CDimMotifBase::Text(int i) const
{
    B_FigNode* e = GetElem(i);
    return (bhdlIsForm(e) && e->Kind() == B_FIGKIND_TEXT) ? e : nullptr;
}

B_FigNode* BHDL_CDimMotifBase::Line(int i) const
{
    B_FigNode* e = GetElem(i);
    return (bhdlIsForm(e) && e->Kind() != B_FIGKIND_TEXT) ? e : nullptr;
}

namespace {

// The front (back false) or back text of a span's added-text slot; empty
// without one.
std::string AddedPlan(B_FigNode* span, bool back)
{
    DWORD size = 0;
    const BYTE* p = bhdlGetAttr(span, BHDL_ATTR_ADDSTR, &size);
    if (!p || size < BDM_ADDSTR_SLOT) return std::string();
    char f[BDM_ADDSTR_SLOT], b[BDM_ADDSTR_SLOT];
    bhdlAddSlotGet((const char*)p, f, b);
    return back ? b : f;
}

}  // namespace

std::string BHDL_CDimMotifBase::GetFrontPlan() const { return AddedPlan(m_pSpan, false); }
std::string BHDL_CDimMotifBase::GetBackPlan() const { return AddedPlan(m_pSpan, true); }

BOOL BHDL_CDimMotifBase::GetCorrectAttr(B_FigAttrDimCorrect* out) const
{
    DWORD size = 0;
    const BYTE* p = bhdlGetAttr(m_pSpan, BHDL_ATTR_CORRECT, &size);
    if (!p || size != sizeof(B_FigAttrDimCorrect)) return FALSE;
    if (out) memcpy(out, p, sizeof(*out));
    return TRUE;
}

BOOL BHDL_CDimMotifBase::IsCorrectAttr() const { return GetCorrectAttr(nullptr); }

B_FigNode* BHDL_CDimMotifBase::GetCorrect() const
{
    B_FigAttrDimCorrect c;
    B_FigNode* plan = GetPlan();
    if (!GetCorrectAttr(&c) || !plan || plan->geom.size() < 4) return nullptr;
    char text[BDM_CORRECT_TEXT];
    bhdlSlotGet(c.text, sizeof(c.text), text, sizeof(text));
    double h = plan->geom[2], a = plan->geom[3];
    BBATR_StdAttr at = plan->attr;
    at.color = c.valueColor;
    return bhdlNewText(plan->geom[0] - std::sin(a) * h * 1.5, plan->geom[1] + std::cos(a) * h * 1.5, h, a, text,
                       bhdlTextFont(plan).c_str(), &at);
}

std::vector<B_FigNode*> BHDL_CDimMotifBase::GetCancelLine() const
{
    std::vector<B_FigNode*> out;
    B_FigAttrDimCorrect c;
    B_FigNode* plan = GetPlan();
    if (!GetCorrectAttr(&c) || !plan || plan->geom.size() < 4) return out;
    double h = plan->geom[2], a = plan->geom[3];
    double len = (double)bhdlTextString(plan).size() * h * 0.8;
    double ux = std::cos(a), uy = std::sin(a), nx = -uy, ny = ux;
    double mid = h * 0.5, d = c.spacing * 0.5;
    BBATR_StdAttr at = plan->attr;
    at.color = c.strikeColor;
    at.lineWidth = c.strikeWidth;
    for (double off : {mid - d, mid + d}) {
        double x = plan->geom[0] + nx * off, y = plan->geom[1] + ny * off;
        out.push_back(bhdlNewSegment(x, y, x + ux * len, y + uy * len, &at));
    }
    return out;
}

std::vector<B_FigNode*> BHDL_CDimMotifBase::GetTip(double scale) const
{
    std::vector<B_FigNode*> out;
    B_FigNode* aux = GetAux();
    if (!aux || aux->geom.size() < 4 || !m_pLine) return out;
    B_CFigAttrDimDX attr(m_pLine, BDM_MASK_DIM);
    double x1 = aux->geom[0], y1 = aux->geom[1], x2 = aux->geom[2], y2 = aux->geom[3];
    double dx = x2 - x1, dy = y2 - y1, len = std::sqrt(dx * dx + dy * dy);
    if (len == 0) return out;
    double ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
    double s = attr.GetTipSymSz() * scale;
    if (s <= 0) return out;
    int type = attr.GetTipType();
    BBATR_StdAttr at = aux->attr;
    struct End { double x, y, dir; } ends[2] = {{x1, y1, 1.0}, {x2, y2, -1.0}};
    for (const End& e : ends) {
        double ax = ux * e.dir, ay = uy * e.dir;   // into the line
        if (type == 0) {
            int n = attr.GetTipNum() < 1 ? 1 : attr.GetTipNum();
            for (int k = 0; k < n; ++k) {
                double r = s * 0.5 + k * attr.GetTipPitch() * scale;
                double g[3] = {e.x, e.y, r};
                out.push_back(bhdlNewForm(B_FIGKIND_CIRCLE, g, 3, &at));
            }
        } else if (type == 14) {
            // no end symbol
        } else if (type <= 5 || type == 9 || type == 13) {
            double bx = e.x + ax * s, by = e.y + ay * s;
            double w = s / 3.0;
            BOOL filled = type == 9;
            if (filled) {
                double g[6] = {bx + nx * w, by + ny * w, e.x, e.y, bx - nx * w, by - ny * w};
                B_FigNode* f = bhdlNewForm(B_FIGKIND_POLYGON, g, 6, &at);
                bhdlSetAttrWord(f, (bhdlAttrWord(f) & ~BHDL_AW_PAINT) | 0x10000u);
                out.push_back(f);
            } else {
                double g[6] = {bx + nx * w, by + ny * w, e.x, e.y, bx - nx * w, by - ny * w};
                out.push_back(bhdlNewForm(B_FIGKIND_POLYLINE, g, 6, &at));
            }
        } else if (type == 8 || type == 10) {
            double h = s * 0.5;
            B_FigNode* f;
            if (type == 10) {
                double g[3] = {e.x, e.y, h};
                f = bhdlNewForm(B_FIGKIND_CIRCLE, g, 3, &at);
            } else {
                double g[8] = {e.x - h, e.y - h, e.x + h, e.y - h, e.x + h, e.y + h, e.x - h, e.y + h};
                f = bhdlNewForm(B_FIGKIND_POLYGON, g, 8, &at);
            }
            bhdlSetAttrWord(f, (bhdlAttrWord(f) & ~BHDL_AW_PAINT) | 0x10000u);
            out.push_back(f);
        } else {
            // A tick through the end point.
            double h = s * 0.5;
            double tx = (ux + nx) * h * 0.7071, ty = (uy + ny) * h * 0.7071;
            out.push_back(bhdlNewSegment(e.x - tx, e.y - ty, e.x + tx, e.y + ty, &at));
        }
    }
    return out;
}

BOOL BHDL_CDimMotifBase::ChgAttrDimMotif(const B_CFigAttrDimDX& attr, int flag)
{
    if (!m_pLine) return FALSE;
    if (flag != 1) return TRUE;
    return attr.Store(m_pLine, BDM_MASK_DIM | BDM_MASK_TEXT);
}
