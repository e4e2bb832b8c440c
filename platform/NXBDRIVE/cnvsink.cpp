// Selection by regions, the Oxel conversion object, the SXF writer and the
// default handling of these messages.
#include "NXBDRIVE/bcnvsink.h"
#include "NXBDRIVE/bhdl.h"
#include "NXBDRIVE/bobj.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "BRENORST/lgeo.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// ---- regions and selection

B_CEntRegion::B_CEntRegion(const tagRPT& a, const tagRPT& b)
{
    // The two corners may come in any order; m_rect holds low x, low y, high x, high y, and the
    // tests below rely on that.
    m_rect[0] = std::min(a.x, b.x);
    m_rect[1] = std::min(a.y, b.y);
    m_rect[2] = std::max(a.x, b.x);
    m_rect[3] = std::max(a.y, b.y);
}

BOOL B_CEntRegion::IsTouch(const B_FigNode* form, const BGB_Fraction& scale) const
{
    // The margin is one unit at scale 1:1 and grows as the scale shrinks: 1/100 gives k = 100, so
    // the region is widened by 100 on each side. A scale with a zero or negative part counts as
    // 1:1.
    double k = (scale.numer > 0 && scale.denom > 0) ? (double)scale.denom / scale.numer : 1.0;
    double r[4] = {m_rect[0] - k, m_rect[1] - k, m_rect[2] + k, m_rect[3] + k};
    return bfrmTouchRect(form, r);
}

BOOL B_CEntRegion::IsInside(const B_FigNode* f) const
{
    // A form without geometry is never inside; otherwise the loop at the end would find no point
    // to reject and accept it.
    if (!f || f->geom.empty()) return FALSE;
    auto in = [this](double x, double y) {
        return x >= m_rect[0] - LGEO_TOL && x <= m_rect[2] + LGEO_TOL && y >= m_rect[1] - LGEO_TOL &&
               y <= m_rect[3] + LGEO_TOL;
    };
    double b[8];
    // Text is tested by the four corners of its box, so turned text must fit as a whole.
    if (f->Kind() == B_FIGKIND_TEXT) return bfrmTextBox(f, b) && in(b[0], b[1]) && in(b[2], b[3]) && in(b[4], b[5]) && in(b[6], b[7]);
    // An arc is judged by its full circle: with centre (0,0) and radius 5 the region must hold
    // (-5,-5) to (5,5), even if the drawn part is smaller.
    if ((f->Kind() == B_FIGKIND_CIRCLE || f->Kind() == B_FIGKIND_ARC) && f->geom.size() >= 3)
        return in(f->geom[0] - f->geom[2], f->geom[1] - f->geom[2]) && in(f->geom[0] + f->geom[2], f->geom[1] + f->geom[2]);
    for (size_t i = 0; i + 1 < f->geom.size(); i += 2)
        if (!in(f->geom[i], f->geom[i + 1])) return FALSE;
    return TRUE;
}

BOOL BOB_CSelectParm::IsSelect(const B_FigNode* form, BGB_CZum* zum) const
{
    if (!bhdlIsForm(form) || !bhdlIsShown(form)) return FALSE;
    // Any mode other than 0 asks for the form to lie wholly inside; mode 0 is content with a
    // touch, which takes the margin from the drawing's scale.
    if (m_nMode != 0) return m_region.IsInside(form);
    BGB_Fraction sc = zum ? zum->GetZumenScale() : BGB_Fraction{1, 1};
    return m_region.IsTouch(form, sc);
}

// ---- settings texts of an opened drawing

BOP_CallBackParmOxel::~BOP_CallBackParmOxel()
{
    // The list holds untyped pointers to entries made by Append, so each must be cast back before
    // delete for its text to be released.
    for (INT_PTR i = 0; i < m_list.GetSize(); ++i)
        delete (BOP_COxelEntry*)m_list[i];
    m_list.RemoveAll();
}

void BOP_CallBackParmOxel::Append(int n1, int n2, const CString& text)
{
    BOP_COxelEntry* e = new BOP_COxelEntry;
    e->n1 = n1;
    e->n2 = n2;
    e->text = text;
    m_list.Add(e);
}

// ---- Oxel

BOP_CMakeCnvOxel::~BOP_CMakeCnvOxel()
{
    // Both lists own copies made by bhdlCopyNode. The pointers in m_figForms refer to the same
    // copies as m_forms and must not be freed a second time.
    bhdlFreeForms(m_forms);
    bhdlFreeForms(m_explode);
}

BOOL BOP_CMakeCnvOxel::SetFigProperty(B_FigNode* node, const char* text)
{
    if (!node) return FALSE;
    // Keyed by the node's address; a later call replaces the text. Null is stored as an empty
    // text, so HasProperty still tells a node that was set from one that was not.
    m_props[node] = text ? text : "";
    return TRUE;
}

BOOL BOP_CMakeCnvOxel::AddForm(const B_FigNode* form)
{
    if (!form) return FALSE;
    // The form is filed under the figure that is current at the time of the call, not under a
    // parent read from the form itself.
    const B_FigNode* fig = bobjCurrentNode(0);
    std::vector<const B_FigNode*>& list = m_figForms[fig];
    // Taken before the push, so it is the position the new copy gets within its figure and the
    // index that GetForm(figure, i) expects.
    int index = (int)list.size();
    m_forms.push_back(bhdlCopyNode(form));
    list.push_back(m_forms.back());
    for (TipEntry& t : m_tips)
        if (t.form < 0 && t.pending == form) {
            t.figure = fig;
            t.form = index;
            t.pending = nullptr;
        }
    return TRUE;
}

BOOL BOP_CMakeCnvOxel::AddAttr(const B_CIfTip& tips, const B_FigNode* f1, const B_FigNode*, BOOL)
{
    if (!f1) return FALSE;
    // The entry starts unbound, with form -1. Only AddForm binds it, so this call has to come
    // before the AddForm of f1.
    m_tips.push_back(TipEntry{tips, nullptr, -1, f1});
    return TRUE;
}

int BOP_CMakeCnvOxel::GetFormCount(const B_FigNode* figure) const
{
    auto it = m_figForms.find(figure);
    return it == m_figForms.end() ? 0 : (int)it->second.size();
}

const B_FigNode* BOP_CMakeCnvOxel::GetForm(const B_FigNode* figure, int i) const
{
    auto it = m_figForms.find(figure);
    // The index counts within one figure; the overload with a single argument counts over all
    // copied forms in the order they were added.
    if (it == m_figForms.end() || i < 0 || i >= (int)it->second.size()) return nullptr;
    return it->second[i];
}

BOOL BOP_CMakeCnvOxel::AddExplodeStr(const B_FigNode* str)
{
    if (!str) return FALSE;
    m_explode.push_back(bhdlCopyNode(str));
    return TRUE;
}

std::string BOP_CMakeCnvOxel::GetProperty(const B_FigNode* node) const
{
    auto it = m_props.find(node);
    return it == m_props.end() ? std::string() : it->second;
}

BOOL BOP_CMakeCnvOxel::HasProperty(const B_FigNode* node) const { return m_props.count(node) != 0; }
const B_FigNode* BOP_CMakeCnvOxel::GetForm(int i) const { return (i >= 0 && i < GetFormCount()) ? m_forms[i] : nullptr; }
const B_FigNode* BOP_CMakeCnvOxel::GetExplode(int i) const
{
    return (i >= 0 && i < GetExplodeCount()) ? m_explode[i] : nullptr;
}

// ---- SXF supplement and symbols

BOOL bsxfSupplimentGet(B_FigNode* line, BSXF_CsSuppliment* out)
{
    // The record is a 4-byte length, the feature name, a second 4-byte length and the arguments.
    // "AB" with "xyz" takes 13 bytes: 2 at offset 0, the name at 4, 3 at offset 6, the arguments
    // at 10.
    DWORD size = 0;
    const BYTE* p = bhdlGetAttr(line, BSXF_ATTR_SUPPLIMENT, &size);
    if (!p || size < 8) return FALSE;
    DWORD n1;
    memcpy(&n1, p, 4);
    // Compared by subtraction, which cannot wrap since size is at least 8. It also guarantees that
    // the second length read below lies inside the record.
    if (n1 > size - 8) return FALSE;
    DWORD n2;
    memcpy(&n2, p + 4 + n1, 4);
    // The lengths must account for the record exactly; spare bytes at the end make it invalid too.
    if (n2 != size - 8 - n1) return FALSE;
    // With a null out the call only tells whether the line carries a well-formed record.
    if (out) {
        out->feature.assign((const char*)p + 4, n1);
        out->args.assign((const char*)p + 8 + n1, n2);
    }
    return TRUE;
}

BOOL bsxfSupplimentSet(B_FigNode* line, const BSXF_CsSuppliment& sup)
{
    // Writes the layout that bsxfSupplimentGet checks, so a change to one needs the same change in
    // the other.
    std::vector<BYTE> rec(8 + sup.feature.size() + sup.args.size());
    DWORD n1 = (DWORD)sup.feature.size(), n2 = (DWORD)sup.args.size();
    memcpy(rec.data(), &n1, 4);
    if (n1) memcpy(rec.data() + 4, sup.feature.data(), n1);
    memcpy(rec.data() + 4 + n1, &n2, 4);
    if (n2) memcpy(rec.data() + 8 + n1, sup.args.data(), n2);
    return bhdlSetAttr(line, BSXF_ATTR_SUPPLIMENT, rec.data(), (DWORD)rec.size());
}

BOOL BSXF_CeTip::IsSXFCnv(const B_CTip& t) { return Code(t) >= 0; }

int BSXF_CeTip::Code(const B_CTip& t)
{
    // Several tip kinds share one code, so the kind cannot be recovered from it. The -1 for other
    // kinds is what IsSXFCnv tests; 0 is a valid code.
    switch (t.kind) {
    case 14: return 0;
    case 1: case 2: case 4: return 1;
    case 5: case 9: case 13: return 2;
    case 10: return 3;
    case 12: return 4;
    case 8: return 5;
    case 7: return 6;
    default: return -1;
    }
}

int BSXF_CeTip::Fill(const B_CTip& t) { return (t.kind == 8 || t.kind == 9 || t.kind == 10 || (t.flags & 0x10000u)) ? 1 : 0; }

int bsxfTextSplit(const B_FigNode* text, double, std::vector<B_FigNode*>* pieces, BOOL)
{
    std::vector<std::string> parts;
    if (!text || !bhdlMakeGaldernString(bhdlTextString(text).c_str(), &parts)) return 0;
    // Without a pieces list only the number of parts is returned. The nodes pushed here are new
    // copies, appended to what the list already holds, and pass to the caller.
    if (pieces) {
        double h = text->geom.size() >= 4 ? text->geom[2] : 0, a = text->geom.size() >= 4 ? text->geom[3] : 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            B_FigNode* p = bhdlCopyNode(text);
            bfrmStrSetText(p, parts[i].c_str());
            if (p->geom.size() >= 2) {
                // Each part moves 1.5 text heights further at right angles to the writing
                // direction. With height 2 and angle 0 the third part (i = 2) lies 6 lower; at a
                // quarter turn the shift goes to +x instead.
                p->geom[0] += std::sin(a) * h * 1.5 * i;
                p->geom[1] -= std::cos(a) * h * 1.5 * i;
            }
            pieces->push_back(p);
        }
    }
    return (int)parts.size();
}

// ---- SXF writer

namespace {
std::string Num(double v)
{
    char b[48];
    // A NaN or infinity would print as a word rather than a number, so it is written as 0.
    if (!std::isfinite(v)) v = 0;
    // Values that would round to zero at six decimals are set to 0 first, which avoids
    // "-0.000000".
    if (std::fabs(v) < 5e-7) v = 0;
    snprintf(b, sizeof(b), "%.6f", v);
    return b;
}
std::string Int(long v) { return std::to_string(v); }
std::string Quote(const std::string& s)
{
    // An apostrophe is doubled, as in 'it''s', because a single one would end the string. Each CR
    // or LF becomes a blank, keeping the feature on one line.
    std::string o = "'";
    for (char c : s) {
        if (c == '\'') o += "''";
        else if (c == '\r' || c == '\n') o += ' ';
        else o += c;
    }
    return o + "'";
}
std::string Args(std::initializer_list<std::string> a)
{
    std::string o;
    for (const std::string& s : a) {
        // The comma depends on o being non-empty, so the first item must not be empty. Items made
        // by Quote satisfy this, as even an empty text yields two apostrophes.
        if (!o.empty()) o += ',';
        o += s;
    }
    return o;
}
}  // namespace

BOB_CMakeCnvSXFParm::BOB_CMakeCnvSXFParm(int expMode) : m_nExpMode(expMode), m_nNext(10), m_nGroup(0), m_nDepth(0) {}

int BOB_CMakeCnvSXFParm::Add(const std::string& f)
{
    // Features are numbered 10, 20, 30 and so on in the order they are added, and the number is
    // returned.
    int n = m_nNext;
    m_nNext += 10;
    m_features.push_back("#" + Int(n) + " = " + f);
    return n;
}

int BOB_CMakeCnvSXFParm::LayerCode(WORD layer)
{
    auto it = m_layers.find(layer);
    if (it != m_layers.end()) return it->second;
    // Codes start at 1 in order of first use. The layer feature is added on that first use, and
    // since AttrArgs runs while the caller still builds its text, it precedes the feature that
    // refers to it.
    int code = (int)m_layers.size() + 1;
    m_layers[layer] = code;
    char name[32];
    // The layer splits into a group and its lower three bits: 19 gives "L2-3".
    snprintf(name, sizeof(name), "L%u-%u", (unsigned)((layer >> 3) & 0xFF), (unsigned)(layer & 7));
    Add("layer_feature(" + Args({Quote(name), Quote("1")}) + ")");
    return code;
}

int BOB_CMakeCnvSXFParm::ColorCode(BBATR_Color c)
{
    // Palette numbers 1 to 16 are used as they are and need no definition; other colours get codes
    // from 17 up, in order of first use.
    if (!(c & BBATR_COLOR_RGB) && (c & 0xFF) >= 1 && (c & 0xFF) <= 16) return (int)(c & 0xFF);
    auto it = m_colors.find(c);
    if (it != m_colors.end()) return it->second;
    // Must be computed before the insertion below, which changes the size of the map.
    int code = 17 + (int)m_colors.size();
    m_colors[c] = code;
    int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    // A palette number outside 1 to 16 is defined as a grey of that level, so 200 becomes 200,
    // 200, 200.
    if (!(c & BBATR_COLOR_RGB)) r = g = b = (int)(c & 0xFF);
    Add("user_defined_colour_feature(" + Args({Quote(Int(r)), Quote(Int(g)), Quote(Int(b))}) + ")");
    return code;
}

void BOB_CMakeCnvSXFParm::ExportPending(const BBATR_StdAttr& a)
{
    // Called for the side effect: the definitions are written now if the codes are new, and the
    // returned codes are dropped.
    LayerCode(a.layer);
    ColorCode(a.color);
    if (!m_widths.count(a.lineWidth)) {
        m_widths[a.lineWidth] = TRUE;
        // Width counts in steps of 0.13, with 0 treated as 1: a lineWidth of 3 is written as
        // 0.390000. AttrArgs writes only the step number and adds no width feature.
        Add("width_feature(" + Quote(Num(0.13 * (a.lineWidth ? a.lineWidth : 1))) + ")");
    }
}

std::string BOB_CMakeCnvSXFParm::AttrArgs(const BBATR_StdAttr& a, BOOL withLine)
{
    // Braced lists are evaluated from left to right, so a new layer is defined ahead of a new
    // colour.
    std::string s = Args({Quote(Int(LayerCode(a.layer))), Quote(Int(ColorCode(a.color)))});
    // Line types count from 0 here and from 1 in the output, hence the added one. Text passes
    // FALSE because its feature has no line arguments.
    if (withLine) s += "," + Args({Quote(Int(a.lineType + 1)), Quote(Int(a.lineWidth ? a.lineWidth : 1))});
    return s;
}

CString BOB_CMakeCnvSXFParm::GetUniqueGroupName(const char* base)
{
    CString n;
    // One counter serves all base names, so asking for "A" and then "B" gives "A1" and "B2". A
    // null or empty base becomes "G".
    n.Format("%s%d", base && *base ? base : "G", ++m_nGroup);
    return n;
}

BOOL BOB_CMakeCnvSXFParm::Group_Begin(const char* name, int, const void*, BOOL)
{
    // The name is kept on a stack because Group_End has to refer to it; nested groups therefore
    // close innermost first.
    m_groups.push_back(name ? name : "");
    ++m_nDepth;
    Add("sfig_org_feature(" + Args({Quote(m_groups.back()), Quote("4")}) + ")");
    return TRUE;
}

BOOL BOB_CMakeCnvSXFParm::Group_End()
{
    // An end without a matching begin writes nothing and leaves the depth alone.
    if (m_groups.empty()) return FALSE;
    std::string name = m_groups.back();
    m_groups.pop_back();
    --m_nDepth;
    // The group is placed at the origin, without rotation and at scale 1, so the coordinates of
    // its members stand as written.
    Add("sfig_locate_feature(" + Args({Quote("1"), Quote(name), Quote(Num(0)), Quote(Num(0)), Quote(Num(0)),
                                       Quote(Num(1)), Quote(Num(1))}) +
        ")");
    return TRUE;
}

BOOL BOB_CMakeCnvSXFParm::ElemForm(const B_FigNode* f)
{
    // FALSE here and below means that nothing was written for the form.
    if (!bhdlIsForm(f) || !bhdlIsShown(f)) return FALSE;
    const B_FigGeom& g = f->geom;
    BBATR_StdAttr a = f->attr;
    switch (f->Kind()) {
    case B_FIGKIND_LINE:
        if (g.size() < 4 || bfrmIsPoint(f)) return FALSE;
        Add("line_feature(" + AttrArgs(a, TRUE) + "," +
            Args({Quote(Num(g[0])), Quote(Num(g[1])), Quote(Num(g[2])), Quote(Num(g[3]))}) + ")");
        return TRUE;
    case B_FIGKIND_POLYLINE:
    case B_FIGKIND_POLYGON: {
        // An odd number left at the end of the geometry has no partner and is dropped.
        std::vector<double> p(g.begin(), g.begin() + (g.size() & ~(size_t)1));
        // The output has no separate closed shape, so the first point is repeated at the end: a
        // triangle is written with 4 points.
        if (f->Kind() == B_FIGKIND_POLYGON && p.size() >= 2) {
            p.push_back(p[0]);
            p.push_back(p[1]);
        }
        std::string xs, ys;
        // The x and y values go into two separate lists: (1,2),(3,4) gives 1,3 and 2,4.
        for (size_t i = 0; i + 1 < p.size(); i += 2) {
            xs += (xs.empty() ? "" : ",") + Num(p[i]);
            ys += (ys.empty() ? "" : ",") + Num(p[i + 1]);
        }
        Add("polyline_feature(" + AttrArgs(a, TRUE) + "," + Quote(Int((long)(p.size() / 2))) + ",'(" + xs + ")','(" + ys +
            ")')");
        return TRUE;
    }
    case B_FIGKIND_CIRCLE:
        if (g.size() < 3) return FALSE;
        Add("circle_feature(" + AttrArgs(a, TRUE) + "," + Args({Quote(Num(g[0])), Quote(Num(g[1])), Quote(Num(g[2]))}) + ")");
        return TRUE;
    case B_FIGKIND_ARC:
        if (g.size() < 5) return FALSE;
        // The angles are held in radians and written in degrees.
        Add("arc_feature(" + AttrArgs(a, TRUE) + "," +
            Args({Quote(Num(g[0])), Quote(Num(g[1])), Quote(Num(g[2])), Quote("0"), Quote(Num(g[3] * 180 / 3.14159265358979323846)),
                  Quote(Num(g[4] * 180 / 3.14159265358979323846))}) +
            ")");
        return TRUE;
    case B_FIGKIND_TEXT:
        if (g.size() < 4) return FALSE;
        // The slant byte is read as signed, so 0xF1 is written as -15 and not 241.
        Add("text_string_feature(" + AttrArgs(a, FALSE) + "," +
            Args({Quote(GetFontNameEx(f)), Quote(bhdlTextString(f)), Quote(Num(g[0])), Quote(Num(g[1])), Quote(Num(g[2])),
                  Quote(Num(bfrmStrGetDouble(f, BHDL_STR_WIDTH))), Quote(Num(bfrmStrGetDouble(f, BHDL_STR_SPACING))),
                  Quote(Num(g[3] * 180 / 3.14159265358979323846)), Quote(Num((signed char)bfrmStrGetByte(f, BHDL_STR_SLANT))),
                  Quote("1"), Quote("1")}) +
            ")");
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL BOB_CMakeCnvSXFParm::ElemLinerDim(double scale, const BBATR_StdAttr& a, const B_CTip& t1, const B_CTip& t2,
                                       const double aux[4], const double p2[4], const double p1[4], double d2, double d1,
                                       const tagRPT& s, const tagRPT& e, const char* text,
                                       const std::vector<const B_FigNode*>& forms)
{
    // The measured point of an extension line lies its distance before
    // the start of its segment.
    auto ho = [](const double* p, double d) {
        // Steps back from the segment's start against its direction. For (0,2) to (0,10) and d = 2
        // the length is 8 and the point is (0,0). A segment of zero length has no direction, so
        // its start is used unchanged.
        double l = bfrmSegLength(p);
        double x0 = p[0], y0 = p[1];
        if (l > 0) {
            x0 -= (p[2] - p[0]) / l * d;
            y0 -= (p[3] - p[1]) / l * d;
        }
        // Four zeros stand for an extension line that is not there; it is still written, with flag
        // 0, so that the number of arguments stays fixed.
        BOOL shown = !(p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0);
        return Args({Quote(shown ? "1" : "0"), Quote(Num(x0)), Quote(Num(y0)), Quote(Num(p[0])), Quote(Num(p[1])),
                     Quote(Num(p[2])), Quote(Num(p[3]))});
    };
    // The dimension value is the distance between the two tips as drawn, independent of the text.
    double r = std::hypot(e.x - s.x, e.y - s.y);
    // The order of arguments is fixed: p2 with d2 comes before p1 with d1, while t1 belongs to s
    // and t2 to e. A tip kind unknown to Code would be written as -1; IsSXFCnv tells beforehand.
    Add("linear_dim_feature(" + AttrArgs(a, TRUE) + "," +
        Args({Quote(Num(aux[0])), Quote(Num(aux[1])), Quote(Num(aux[2])), Quote(Num(aux[3]))}) + "," + ho(p2, d2) + "," +
        ho(p1, d1) + "," +
        Args({Quote(Int(BSXF_CeTip::Code(t1))), Quote(Int(BSXF_CeTip::Fill(t1))), Quote(Num(s.x)), Quote(Num(s.y)),
              Quote(Num(t1.size * scale)), Quote(Int(BSXF_CeTip::Code(t2))), Quote(Int(BSXF_CeTip::Fill(t2))),
              Quote(Num(e.x)), Quote(Num(e.y)), Quote(Num(t2.size * scale)), Quote(Num(r)), Quote(text ? text : "")}) +
        ")");
    // The extra forms follow as ordinary features, and those ElemForm declines are skipped.
    for (const B_FigNode* f : forms) ElemForm(f);
    return TRUE;
}

BOOL BOB_CMakeCnvSXFParm::Suppliment(const BSXF_CeAttr& attr, const BSXF_CsSuppliment& sup)
{
    if (sup.feature.empty()) return FALSE;
    // The arguments are appended as they stand, without quoting, so they must already be a
    // formatted list. The comma is left out when there are none.
    Add(sup.feature + "(" + AttrArgs(attr.attr, TRUE) + (sup.args.empty() ? "" : "," + sup.args) + ")");
    return TRUE;
}

std::string BOB_CMakeCnvSXFParm::Document(const char* fileName) const
{
    std::string o = "ISO-10303-21;\r\nHEADER;\r\n";
    o += "FILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');\r\n";
    o += "FILE_NAME(" + Quote(fileName ? fileName : "") +
         ",'2000-01-01T00:00:00',('QuonCnv'),('BRENORG'),'SCADEC_API_Ver3.30$$2.0','QuonCnv','');\r\n";
    o += "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\r\nENDSEC;\r\nDATA;\r\n";
    // Each feature sits between comment marks, so a plain reader of the exchange format finds an
    // empty DATA section; the features themselves are for SXF readers.
    for (const std::string& f : m_features) o += "/*SXF\r\n" + f + "\r\nSXF*/\r\n";
    o += "ENDSEC;\r\nEND-ISO-10303-21;\r\n";
    return o;
}

BOOL BOB_CMakeCnvSXFParm::SaveFile(const char* path) const
{
    if (!path) return FALSE;
    std::string d = Document(path);
    // An existing file is replaced, and its content is gone even if the write below fails.
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    DWORD n = 0;
    // A short write counts as a failure as well.
    BOOL ok = WriteFile(h, d.data(), (DWORD)d.size(), &n, nullptr) && n == d.size();
    CloseHandle(h);
    return ok;
}

void BSXF_CAtrXAutoExport::AutoExport()
{
    // Writes the layer, colour and width definitions of the pending attribute ahead of the
    // features that will use them.
    if (m_pTarget && m_pTarget->HasPendingAttr()) m_pTarget->ExportPending(m_pTarget->GetPendingAttr());
}

int bobjSxfExportPicture(B_FigNode* node, BOB_CMakeCnvSXFParm* target)
{
    if (!node || !target) return 0;
    if (bhdlIsForm(node)) {
        target->ElemForm(node);
        return 0;
    }
    // Goes down the tree directly instead of through bobjSend, so handlers of child figures are
    // not asked. Forms that ElemForm declines do not stop the walk, and the result is always 0.
    for (B_FigNode* c = node->child; c; c = c->next) bobjSxfExportPicture(c, target);
    return 0;
}

// ---- the default handler of these messages

int bobjDefHandlerConvert(DWORD message, void* parameter, B_FigNode* node)
{
    switch (message) {
    case B_MSG_SELECT: {
        const BOB_CSelectParm* sel = (const BOB_CSelectParm*)parameter;
        if (!sel) return 0;
        // For a single form IsSelect decides, by the selection mode and visibility.
        if (bhdlIsForm(node)) return sel->IsSelect(node, bhdlZumOf(node)) ? B_OBJ_HIT : 0;
        // A figure is selected by one of its shown forms, or a child figure
        // that is.
        for (B_FigNode* c = node->child; c; c = c->next) {
            if (bhdlIsForm(c)) {
                if (sel->IsSelect(c, bhdlZumOf(node))) return B_OBJ_HIT;
            } else if (bobjSend(c, message, parameter) == B_OBJ_HIT) {
                return B_OBJ_HIT;
            }
        }
        return 0;
    }
    case B_MSG_OXEL: {
        BOP_CMakeCnvOxel* ox = (BOP_CMakeCnvOxel*)parameter;
        if (!ox) return 0;
        if (bhdlIsForm(node)) {
            ox->AddForm(node);
            return 0;
        }
        // Forms are copied in child order, which sets their index within the figure.
        for (B_FigNode* c = node->child; c; c = c->next) {
            if (bhdlIsForm(c)) {
                ox->AddForm(c);
            } else {
                int r = bobjSend(c, message, parameter);
                // Any non-zero answer from a child figure stops the walk and is passed up; forms
                // added before that remain in the object.
                if (r != 0) return r;
            }
        }
        return 0;
    }
    case B_MSG_SXF:
        return bobjSxfExportPicture(node, (BOB_CMakeCnvSXFParm*)parameter);
    case B_MSG_HIT: {
        // A shown form the region touches (widened by the drawing's
        // tolerance); a figure by one of its forms or child figures.
        const B_CEntRegion* r = (const B_CEntRegion*)parameter;
        if (!r) return 0;
        BGB_CZum* zum = bhdlZumOf(node);
        BGB_Fraction sc = zum ? zum->GetZumenScale() : BGB_Fraction{1, 1};
        // Unlike B_MSG_SELECT, the parameter is a bare region without a mode, so touching is
        // always enough.
        if (bhdlIsForm(node)) return bhdlIsShown(node) && r->IsTouch(node, sc) ? B_OBJ_HIT : 0;
        for (B_FigNode* c = node->child; c; c = c->next)
            if (bobjSend(c, message, parameter) == B_OBJ_HIT) return B_OBJ_HIT;
        return 0;
    }
    default:
        return 0;
    }
}
