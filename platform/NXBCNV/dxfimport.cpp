// The DXF import: sections, tables, blocks and entities of a DXF file
// become the layers and figures of a drawing (bcnvdxf.h).
#include "dxfint.h"
#include "bcnvext.h"
#include "cp932.h"
#include "NXBCNV/bcnv.h"
#include "NXBCNV/BCN_CVelkTable.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/BOP_CManager.h"
#include "NXBCOMMN/bmsg.h"
#include "NXBDRIVE/bfig.h"
#include "NXBDRIVE/bobj.h"
#include "NXBDRIVE/BFG_CNodeSeq.h"
#include "NXBZLINK/bzlReadScope.h"
#include "BRENORST/lfile.h"
#include "BRENORST/ltrace.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>

namespace dxf {

namespace {

const double kPi = 3.14159265358979323846;
const double kTwoPi = 2 * kPi;
const double kRad = kPi / 180.0;
// Fig refuses coordinates whose size passes this value, and Finish takes the file's own extents
// only when they lie within it.
const double kHalfRange = 2e9;   // half the side of the largest coordinate range
// A quarter turn gets 256 / 4 = 64 chords. The callers that draw part of a turn raise the number
// to at least 4, so that a tiny arc still has a shape.
const int kCurveSegments = 256;  // of a whole turn of an approximated curve
// EvalSpline takes 16 points a span until this cap and at least 4 a span beyond it: 100 spans give
// 1601 points, 300 give 4096, 2000 give 8001.
const size_t kSplineMax = 4096;  // points of an evaluated spline (at least)

// ---- plane transformations: x' = a x + b y + c, y' = d x + e y + f
struct M2 {
    double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
};
// The order matters: Mul(Move(10, 0), Scale(2, 2)) takes (1, 0) to (12, 0), while Mul(Scale(2, 2),
// Move(10, 0)) takes it to (22, 0). Chains of Mul are therefore read from right to left.
M2 Mul(const M2& p, const M2& q)   // q first, then p
{
    M2 r;
    r.a = p.a * q.a + p.b * q.d;
    r.b = p.a * q.b + p.b * q.e;
    r.c = p.a * q.c + p.b * q.f + p.c;
    r.d = p.d * q.a + p.e * q.d;
    r.e = p.d * q.b + p.e * q.e;
    r.f = p.d * q.c + p.e * q.f + p.f;
    return r;
}
M2 Move(double x, double y)
{
    M2 m;
    m.c = x;
    m.f = y;
    return m;
}
M2 Turn(double t)
{
    M2 m;
    m.a = std::cos(t);
    m.b = -std::sin(t);
    m.d = std::sin(t);
    m.e = std::cos(t);
    return m;
}
M2 Scale(double sx, double sy)
{
    M2 m;
    m.a = sx;
    m.e = sy;
    return m;
}
void Apply(const M2& m, double x, double y, double& ox, double& oy)
{
    ox = m.a * x + m.b * y + m.c;
    oy = m.d * x + m.e * y + m.f;
}
// For directions and axes: the shift c, f is left out, since a direction has no place. Use Apply
// for points.
void ApplyLin(const M2& m, double x, double y, double& ox, double& oy)
{
    ox = m.a * x + m.b * y;
    oy = m.d * x + m.e * y;
}
// A similarity (rotation, uniform scale, perhaps a mirror): its scale.
bool Similar(const M2& m, double& scale, bool& mirror)
{
    // A rotation with a uniform scale has a = e and b = -d; with a mirror the signs turn to a = -e
    // and b = d. Scale(2, -2) gives scale 2 and mirror TRUE, Scale(2, 3) is no similarity. The
    // tolerances grow with the largest element, so the test works alike for small and large
    // scales. On FALSE the outputs must not be used.
    double det = m.a * m.e - m.b * m.d;
    double big = std::max(std::max(std::fabs(m.a), std::fabs(m.b)), std::max(std::fabs(m.d), std::fabs(m.e)));
    if (!(big > 0) || !(std::fabs(det) > big * big * 1e-24)) return false;
    double tol = big * 1e-12;
    if (std::fabs(m.a - m.e) <= tol && std::fabs(m.b + m.d) <= tol) {
        mirror = false;
    } else if (std::fabs(m.a + m.e) <= tol && std::fabs(m.b - m.d) <= tol) {
        mirror = true;
    } else {
        return false;
    }
    scale = std::sqrt(std::fabs(det));
    return true;
}
// The object coordinate system of an extrusion direction, seen from above
// (its points projected on the plane), with the elevation z.
M2 Ocs(double nx, double ny, double nz, double z)
{
    M2 m;
    double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A direction without a usable length counts as the plain upward one, so the entity keeps its
    // coordinates as they are.
    if (!(len > 1e-12) || !std::isfinite(len)) return m;
    nx /= len, ny /= len, nz /= len;
    if (nx == 0 && ny == 0 && nz > 0) {
        m.c = 0, m.f = 0;
        return m;   // the world's own
    }
    double ax, ay, az;
    // The x axis comes from the world's y when the normal is nearly vertical, because Wz x N would
    // then have almost no length to divide by. A normal of (0, 0, -1) gives ax = -1 and by = 1:
    // the figure is mirrored from x to -x.
    if (std::fabs(nx) < 1.0 / 64 && std::fabs(ny) < 1.0 / 64) {   // Wy x N
        ax = nz, ay = 0, az = -nx;
    } else {   // Wz x N
        ax = -ny, ay = nx, az = 0;
    }
    double al = std::sqrt(ax * ax + ay * ay + az * az);
    ax /= al, ay /= al, az /= al;
    double bx = ny * az - nz * ay, by = nz * ax - nx * az;   // N x Ax
    m.a = ax;
    m.b = bx;
    // The elevation runs along the normal, so seen from above it shifts the figure by z times the
    // normal's x and y parts. For a vertical normal that shift is nothing.
    m.c = z * nx;
    m.d = ay;
    m.e = by;
    m.f = z * ny;
    return m;
}
double NormAngle(double a)
{
    a = std::fmod(a, kTwoPi);
    if (a < 0) a += kTwoPi;
    // A tiny negative angle plus 2 pi can round to 2 pi itself; this keeps the result in [0, 2
    // pi).
    if (a >= kTwoPi) a = 0;
    return a;
}
// The sweep from a to b counter-clockwise, in (0, 2 pi].
double Sweep(double a, double b)
{
    // From 350 to 10 degrees the sweep is 20 degrees. Equal ends mean a whole turn and not an
    // empty arc, and angles a multiple of 2 pi apart count as equal.
    double s = NormAngle(b - a);
    return s == 0 ? kTwoPi : s;
}

// Makes the keys under which layers, line types, styles and blocks are looked up without regard to
// case. It steps by whole characters because the second byte of a double-byte character can have
// the value of a small ASCII letter and must not be changed.
std::string Upper(const std::string& s)
{
    std::string u = s;
    for (size_t i = 0; i < u.size();) {
        size_t w = Cp932CharLen(u.data(), i, u.size());
        if (w == 1 && u[i] >= 'a' && u[i] <= 'z') u[i] = (char)(u[i] - 32);
        i += w;
    }
    return u;
}

// ---- what the file holds, before it becomes figures
enum ShapeKind { SK_SKIP, SK_LINE, SK_CIRCLE, SK_ARC, SK_ELLIPSE, SK_PATH, SK_CURVE, SK_POLYGON, SK_TEXT, SK_INSERT, SK_GROUP };

// Attributes as the file gives them: colour 256 by layer, 0 by block, or
// an ACI; rgb (BCN_VELK_RGB | rgb) a true colour; line type -1 by layer,
// -2 by block, or an index; lineweight -1 by layer, -2 by block, -3 the
// default, or 1/100 mm.
struct Attr {
    int layer = 0;
    int color = 256;
    DWORD rgb = 0;
    int ltype = -1;
    int lweight = -1;
};

// One entity between reading and drawing, in the file's own units. Blocks keep their shapes in
// this form and Emit turns them into figures once for each insertion, so Emit must leave a Shape
// unchanged.
struct Shape {
    ShapeKind sk = SK_SKIP;
    int kindNo = 0;            // the entity's name, for the count of what was passed over
    std::string reason;        // SK_SKIP: why
    Attr a;
    M2 o;                      // the entity's own coordinates to the world's
    std::vector<double> v;     // geometry by kind (see Emit)
    std::vector<double> bulge; // SK_PATH: the bulge of the segment from each point
    bool closed = false;
    std::string text;          // SK_TEXT the text; SK_INSERT the block's key
    std::vector<Shape> kids;   // SK_GROUP members; SK_INSERT attributes

    // Sets every field back to its default. The reading loops use one Shape again and again after
    // moving it away, and a moved-from Shape has no contents one may count on.
    void Clear()
    {
        sk = SK_SKIP;
        kindNo = 0;
        reason.clear();
        a = Attr();
        o = M2();
        v.clear();
        bulge.clear();
        closed = false;
        text.clear();
        kids.clear();
    }
};

struct Layer {
    std::string name;   // code page 932
    int color = 7;
    DWORD rgb = 0;
    int ltype = -3;     // no line type yet: continuous
    int lweight = -3;
    BYTE sts = BGB_LAYER_SHOW | BGB_LAYER_EDIT;
};

// cls is 0 for continuous, 1 for dots, 2 for dashes, 3 for dash and dot, 4 for dash and two dots.
// Quon hands it to the conversion table in place of the DXF pattern.
struct LType {
    int cls = 0;
};

// The base point and the shapes stay in the block's own coordinates; EmitInsert moves the base
// point to the origin before it scales and turns.
struct Block {
    double bx = 0, by = 0;
    std::vector<Shape> shapes;
};

// Attributes with nothing left to look up (no "by layer", no "by block").
typedef Attr Resolved;

// What Emit needs to know of the surroundings of a shape. It is copied and altered at each level
// of nesting, so a change inside a block does not reach the figures outside.
struct Ctx {
    M2 m;
    Resolved parent;          // what "by block" takes (an insert's own attributes)
    bool hasParent = false;
    bool layer0 = false;      // figures on layer "0" take the parent's layer (a block's)
    bool spend = false;       // each figure is work of an expansion (a block's)
    int depth = 0;
    B_FigNode* group = nullptr;   // the group the figures go into (none: the sheet)
};

// The records of the file, one at a time, with one record held back.
class Records {
public:
    explicit Records(Reader& r) : m_r(r) {}
    // 1 the next record is in Cur(); 0 the data ended; -1 damaged.
    int Advance();
    void Hold() { m_bHeld = true; }
    Rec& Cur() { return m_rec; }
    std::map<std::string, DWORD>* m_pUnknownCodes = nullptr;

private:
    Reader& m_r;
    Rec m_rec;
    std::string m_next;
    bool m_bHaveNext = false;
    bool m_bHeld = false;
    bool m_bStarted = false;
};

int Records::Advance()
{
    // A held record is still in m_rec untouched, so handing it out again needs no reading. Only
    // the record last read can be held.
    if (m_bHeld) {
        m_bHeld = false;
        return 1;
    }
    Group g;
    if (!m_bStarted) {
        // anything before the first 0 group is no record
        m_bStarted = true;
        // The name in the first 0 group becomes m_next; from then on each call finds the name of
        // its record already read by the call before.
        int r;
        while ((r = m_r.Next(g)) > 0)
            if (g.code == 0) break;
        if (r <= 0) return r;
        m_next.assign(g.s ? g.s : "", g.s ? g.n : 0);
        m_bHaveNext = true;
    }
    // No further 0 group was met, so there is no record left. This also makes calls after the end
    // give 0 again.
    if (!m_bHaveNext) return 0;
    m_rec.Clear();
    m_rec.type = m_next;
    while (!m_rec.type.empty() && (m_rec.type.back() == ' ' || m_rec.type.back() == '\t')) m_rec.type.pop_back();
    while (!m_rec.type.empty() && (m_rec.type[0] == ' ' || m_rec.type[0] == '\t')) m_rec.type.erase(0, 1);
    m_bHaveNext = false;
    int r;
    bool xdata = false;
    // A record ends only where the next 0 group starts, so that group's value has to be kept for
    // the next call. A record that runs to the end of the data gives 0 and not 1; a closing EOF
    // record thus ends the loop in Run by the return value.
    while ((r = m_r.Next(g)) > 0) {
        int c = g.code;
        if (c == 0) {
            m_next.assign(g.s ? g.s : "", g.s ? g.n : 0);
            m_bHaveNext = true;
            return 1;
        }
        // handles, owners, subclass marks, comments, application groups and
        // extended data are nobody's business here
        if (c == 5 || c == 100 || c == 102 || c == 105 || c == 330 || c == 360 || c == 999) continue;
        // From the first extended data group to the end of the record nothing more is kept,
        // whatever its code.
        if (c >= 1000) {
            xdata = true;
            continue;
        }
        if (xdata) continue;
        ValueType t = TypeOf(c);
        if (t == VT_NONE) {
            if (m_pUnknownCodes) ++(*m_pUnknownCodes)["グループコード " + std::to_string(c)];
            continue;
        }
        // Past the limit the groups are still read, only not kept, because the reader has to come
        // to the next 0 group. The truncated mark lets Entity report it.
        if (m_rec.g.size() >= BCNV_DXF_MAX_RECORD) {
            m_rec.truncated = true;
            continue;
        }
        Rec::G x;
        x.code = c;
        x.isNum = g.isNum;
        x.d = g.d;
        x.i = g.i;
        // The texts of a record share one string, and each group holds an offset and a length.
        // Pointers would not do, as the string may move while it grows.
        x.off = (unsigned)m_rec.text.size();
        x.len = 0;
        if (!g.isNum && g.s) {
            x.len = (unsigned)g.n;
            m_rec.text.append(g.s, g.n);
        }
        m_rec.g.push_back(x);
    }
    return r;   // 0: the last record ends with the data; -1: damaged
}

// ---------------------------------------------------------------------------

class Importer {
public:
    Importer(Reader& rd, BGB_CZum* zum, BCNV_DxfReport& rep, const BCNV_DxfLimits& lim, const BCN_CVelkTable& table)
        : m_rd(rd), m_rr(rd), m_zum(zum), m_rep(rep), m_lim(lim), m_table(table)
    {
        // Unknown group codes are counted in the same map as the entities passed over, so both
        // appear in one report.
        m_rr.m_pUnknownCodes = &m_rep.skipped;
        // Layer "0" must have index 0: Attr starts with layer 0, and Resolve knows the layer that
        // takes its parent's place by that index.
        Layer zero;
        zero.name = "0";
        m_layers.push_back(zero);
        m_layerByKey["0"] = 0;
        // Number 0 is taken by an empty name, so KindNo starts at 1 and a Shape whose kindNo was
        // not set shows as "?" in the report.
        m_kindNames.push_back("");
    }
    // 0 read; -1 refused (m_rep.error says why).
    int Run();

private:
    int Fail(const std::string& why)
    {
        // The first reason stays. Outer methods may call Fail again as the failure travels up, and
        // their wording is less exact.
        if (m_rep.error.empty()) m_rep.error = why;
        return -1;
    }
    int Damaged()
    {
        return Fail(m_rd.Error().empty() ? m_rd.Where() + ": 構造が壊れています" : m_rd.Error());
    }
    int EndedEarly(const char* section)
    {
        // A message from the reader itself tells more than the name of the section, so it goes
        // first.
        if (!m_rd.Error().empty()) return Fail(m_rd.Error());
        return Fail(std::string("セクション ") + section + " の途中でファイルが終わっています");
    }

    int Header();
    int Tables();
    int Blocks();
    int Entities();
    int SkipSection(const std::string& name);
    int InSection(const char* name);
    void HeaderVars(const Rec& r);
    void TableEntry(const Rec& r);

    // One entity from the current record (and the records that belong to
    // it: vertices, attributes); FALSE when the data is damaged.
    bool Entity(Shape& s);
    void Common(const Rec& r, Shape& s, bool& invisible, bool& paper);
    bool Polyline(Shape& s);
    void LwPolyline(const Rec& r, Shape& s);
    void Spline(const Rec& r, Shape& s);
    void Ellipse(const Rec& r, Shape& s);
    void Text(const Rec& r, Shape& s, bool attrib);
    void MText(const Rec& r, Shape& s);
    void Hatch(const Rec& r, Shape& s);
    void Insert(const Rec& r, Shape& s);

    int KindNo(const std::string& type);
    int LayerOf(const std::string& raw);
    int LTypeOf(const std::string& raw);
    static int ClassOfName(const std::string& upperName);
    void Skip(int kindNo, const std::string& reason);
    double TextHeight(double h, const std::string& style) const;

    // ---- figures
    Resolved Resolve(const Attr& a, const Ctx& c) const;
    BBATR_StdAttr Quon(const Resolved& r) const;
    void Emit(const Shape& s, const Ctx& c, const Resolved* forced = nullptr);
    void EmitCircle(const Shape& s, const M2& m, const Resolved& ra, double cx, double cy, double r, B_FigNode* group);
    void EmitArc(const Shape& s, const M2& m, const Resolved& ra, double cx, double cy, double r, double a0,
                 double a1, B_FigNode* group);
    void EmitPoints(const Shape& s, const M2& m, const Resolved& ra, const std::vector<double>& pts, bool closed,
                    B_FigNode* group);
    void EmitPath(const Shape& s, const M2& m, const Resolved& ra, B_FigNode* group);
    void EmitInsert(const Shape& s, const Ctx& c);
    B_FigNode* Fig(int kindNo, WORD kind, std::vector<double>& g, const std::string* text, const Resolved& ra,
                   B_FigNode* group);
    B_FigNode* NewGroup(const Resolved& ra);
    void Attach(B_FigNode* grp, B_FigNode* into);
    bool Spend(int kindNo);

    void Finish();

    Reader& m_rd;
    Records m_rr;
    BGB_CZum* m_zum;
    BCNV_DxfReport& m_rep;
    BCNV_DxfLimits m_lim;
    const BCN_CVelkTable& m_table;
    TextDecoder m_dec;
    BGB_CSheet* m_sheet = nullptr;

    std::vector<Layer> m_layers;
    // The raw map saves decoding and upper-casing the same bytes for each entity; the key map
    // brings spellings that differ only in case to one index. Several raw names can lead to one
    // key.
    std::unordered_map<std::string, int> m_layerByRaw, m_layerByKey;
    std::vector<LType> m_ltypes;
    std::unordered_map<std::string, int> m_ltypeByRaw, m_ltypeByKey;
    // The fixed text height of each style; 0 means the style leaves the height to the text.
    std::unordered_map<std::string, double> m_styleHeight;
    std::vector<Block> m_blocks;
    std::unordered_map<std::string, int> m_blockByKey;
    std::vector<std::string> m_kindNames;
    std::unordered_map<std::string, int> m_kindByName;
    std::vector<Shape> m_deferred;   // inserts read before their blocks

    // Millimetres for one unit of the file. It enters through the outermost matrix, so shapes and
    // blocks stay unscaled until they are drawn.
    double m_unit = 1.0;
    bool m_haveExt[2] = {false, false};
    double m_ext[4] = {0, 0, 0, 0};
    std::string m_currentLayer;
    double m_textSize = 2.5;
    bool m_bBlocksRead = false;
    // Once a limit is reached this stays set to the end, and the loops over shapes and cells look
    // at it to stop early. The reading of the file goes on.
    bool m_bFull = false;
    // m_work counts the steps of expanding blocks, also those that yield no figure; m_doubles
    // counts the coordinates given to figures.
    DWORD m_work = 0, m_doubles = 0;
    std::vector<int> m_stack;   // the blocks being expanded
};

// Numbers the entity names so that a Shape carries an int and no string. The name is shown to the
// user, so it is cut at 48 characters and anything but printable ASCII becomes "?". The lookup
// goes by the full name.
int Importer::KindNo(const std::string& type)
{
    auto it = m_kindByName.find(type);
    if (it != m_kindByName.end()) return it->second;
    std::string name;
    for (char c : type) {
        if (name.size() >= 48) break;
        name += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    if (name.empty()) name = "?";
    int n = (int)m_kindNames.size();
    m_kindNames.push_back(name);
    m_kindByName[type] = n;
    return n;
}

// Adds one to the count under the name and the reason, for example "ARC (半径が 0)". Without a reason
// the name stands alone.
void Importer::Skip(int kindNo, const std::string& reason)
{
    const std::string& name = kindNo > 0 && kindNo < (int)m_kindNames.size() ? m_kindNames[kindNo] : "?";
    ++m_rep.skipped[reason.empty() ? name : name + " (" + reason + ")"];
}

// Finds a layer by name or makes it with default properties. An entity may thus name a layer that
// no table has defined; a LAYER entry read later comes to the same index and fills in the
// properties.
int Importer::LayerOf(const std::string& raw)
{
    auto it = m_layerByRaw.find(raw);
    if (it != m_layerByRaw.end()) return it->second;
    std::string name = m_dec.Name(raw);
    std::string key = Upper(name);
    int n;
    auto k = m_layerByKey.find(key);
    if (k != m_layerByKey.end()) {
        n = k->second;
    } else {
        n = (int)m_layers.size();
        Layer l;
        l.name = name;
        m_layers.push_back(l);
        m_layerByKey[key] = n;
    }
    m_layerByRaw[raw] = n;
    return n;
}

int Importer::ClassOfName(const std::string& u)
{
    auto has = [&](const char* w) { return u.find(w) != std::string::npos; };
    // The order of the tests decides, as the names contain one another: DASHDOT holds both DOT and
    // DASH, so it has to be caught for class 3 before the tests for 1 and 2.
    if (has("PHANTOM") || has("DIVIDE")) return 4;
    if (has("CENTER") || has("DASHDOT") || has("CHAIN") || has("BORDER")) return 3;
    if (has("DOT")) return 1;
    if (has("DASH") || has("HIDDEN")) return 2;
    return 0;
}

// Gives -1 for BYLAYER, -2 for BYBLOCK and otherwise an index into m_ltypes. An unknown name gets
// an entry whose class is judged from the name until an LTYPE entry brings the pattern.
int Importer::LTypeOf(const std::string& raw)
{
    auto it = m_ltypeByRaw.find(raw);
    if (it != m_ltypeByRaw.end()) return it->second;
    std::string key = Upper(m_dec.Name(raw));
    int n;
    if (key == "BYLAYER") {
        n = -1;
    } else if (key == "BYBLOCK") {
        n = -2;
    } else {
        auto k = m_ltypeByKey.find(key);
        if (k != m_ltypeByKey.end()) {
            n = k->second;
        } else {
            n = (int)m_ltypes.size();
            m_ltypes.push_back(LType{ClassOfName(key)});
            m_ltypeByKey[key] = n;
        }
    }
    m_ltypeByRaw[raw] = n;
    return n;
}

double Importer::TextHeight(double h, const std::string& style) const
{
    // The text's own height goes first, then the fixed height of its style, then the header's
    // $TEXTSIZE, which is 2.5 when the file gives none.
    if (h > 0 && std::isfinite(h)) return h;
    auto it = m_styleHeight.find(Upper(m_dec.Name(style)));
    if (it != m_styleHeight.end() && it->second > 0) return it->second;
    return m_textSize;
}

// ---------------------------------------------------------------------------
// Sections

int Importer::Run()
{
    m_sheet = binitSheetCreate(m_zum, 1, "Model");
    if (!m_sheet) return Fail("シートを作れませんでした");
    m_sheet->SetScale(nullptr);
    int r;
    bool sawSection = false;
    while ((r = m_rr.Advance()) > 0) {
        Rec& rec = m_rr.Cur();
        if (rec.type == "EOF") break;
        if (rec.type != "SECTION") {
            // Before the first section any other record means that this is no DXF drawing.
            if (!sawSection) return Fail(m_rd.Where() + ": SECTION がありません");
            continue;   // stray records between sections are passed over
        }
        sawSection = true;
        std::string name = rec.SOf(2);
        int s;
        if (name == "HEADER") {
            // In a header the variables follow the section's name without a 0 group between, so
            // they lie in the SECTION record itself. They must be read before Header() advances,
            // as that overwrites the record.
            HeaderVars(rec);
            s = Header();
        } else if (name == "TABLES") {
            s = Tables();
        } else if (name == "BLOCKS") {
            s = Blocks();
        } else if (name == "ENTITIES") {
            s = Entities();
        } else {
            // These sections hold nothing that is drawn and are left out silently; another unknown
            // section is counted in the report.
            if (name != "CLASSES" && name != "OBJECTS" && name != "THUMBNAILIMAGE" && name != "ACDSDATA")
                Skip(KindNo("SECTION " + name), "");
            s = SkipSection(name);
        }
        if (s < 0) return -1;
    }
    if (r < 0) return Damaged();
    if (!sawSection) return Fail("DXF のセクションがありません");
    // inserts that came before the blocks
    for (Shape& s : m_deferred) {
        Ctx c;
        c.m = Scale(m_unit, m_unit);
        Emit(s, c);
    }
    m_deferred.clear();
    Finish();
    return 0;
}

// The next record of a section: 1 a record to read; 0 the section ended
// (at its ENDSEC, or at a SECTION or EOF, which the caller gets next);
// -1 the data ended or broke inside it.
int Importer::InSection(const char* name)
{
    int r = m_rr.Advance();
    if (r < 0) return Damaged();
    if (r == 0) return EndedEarly(name);
    const std::string& t = m_rr.Cur().type;
    if (t == "ENDSEC") return 0;
    if (t == "SECTION" || t == "EOF") {
        // A section without its ENDSEC ends here. Holding the record lets Run see the SECTION or
        // EOF as if it had read it itself.
        m_rr.Hold();
        return 0;
    }
    return 1;
}

int Importer::SkipSection(const std::string& name)
{
    int r;
    while ((r = InSection(name.c_str())) > 0) {
    }
    return r;
}

// A 9 group names a variable and the groups after it are its values, so var keeps the last name
// while the loop goes on.
void Importer::HeaderVars(const Rec& r)
{
    std::string var;
    for (size_t k = 0; k < r.g.size(); ++k) {
        int c = r.g[k].code;
        if (c == 9) {
            var = r.Str(k);
            continue;
        }
        if (var == "$ACADVER" && c == 1) {
            std::string v = r.Str(k);
            // "AC1021" gives 1021. From that release on the strings are decoded as UTF-8. The
            // decoder has to be set before names are read, since LayerOf and LTypeOf keep what
            // they decoded.
            if (v.size() >= 6 && (v[0] == 'A' || v[0] == 'a') && (v[1] == 'C' || v[1] == 'c'))
                m_rep.release = atoi(v.c_str() + 2);
            m_dec.SetUtf8(m_rep.release >= 1021);
        } else if (var == "$DWGCODEPAGE" && c == 3) {
            UINT cp = CodePageOf(r.Str(k));
            if (cp) m_dec.SetCodePage(cp);
        } else if (var == "$INSUNITS" && c == 70) {
            // Millimetres for each value of $INSUNITS: 1 is inches with 25.4, 4 millimetres with
            // 1, 6 metres with 1000. The value 0, no unit, and values outside the table leave the
            // coordinates as millimetres.
            static const double f[] = {1,        25.4,    304.8,         1609344,   1,       10,        1000,
                                       1e6,      2.54e-5, 0.0254,        914.4,     1e-7,    1e-6,      1e-3,
                                       100,      1e4,     1e5,           1e12,      1.495978707e14,
                                       9.4607304725808e18, 3.0856775814913673e19, 1200000.0 / 3937,
                                       25400.0 / 999.998, 3600000.0 / 3937, 6336000000.0 / 3937};
            long long u = r.I(k);
            m_unit = u >= 0 && u < (long long)(sizeof(f) / sizeof(f[0])) ? f[u] : 1.0;
        } else if ((var == "$EXTMIN" || var == "$EXTMAX") && (c == 10 || c == 20)) {
            int w = var == "$EXTMIN" ? 0 : 1;
            double v = r.D(k);
            if (std::isfinite(v)) {
                // m_ext holds least x, least y, greatest x, greatest y. The flag is set with the y
                // value, which follows the x in the file.
                m_ext[w * 2 + (c == 20 ? 1 : 0)] = v;
                if (c == 20) m_haveExt[w] = true;
            }
        } else if (var == "$CLAYER" && c == 8) {
            // Kept undecoded; Finish looks the layer up when the decoder's settings are final.
            m_currentLayer = r.Str(k);
        } else if (var == "$TEXTSIZE" && c == 40) {
            double v = r.D(k);
            if (v > 0 && std::isfinite(v)) m_textSize = v;
        }
    }
}

int Importer::Header()
{
    int r;
    while ((r = InSection("HEADER")) > 0) HeaderVars(m_rr.Cur());
    return r;
}

void Importer::TableEntry(const Rec& r)
{
    if (r.type == "LAYER") {
        int k = r.Find(2);
        if (k < 0) return;
        int n = LayerOf(r.Str((size_t)k));
        Layer& l = m_layers[(size_t)n];
        long long color = r.IOf(62, 7);
        long long flags = r.IOf(70, 0);
        // A negative colour is a layer switched off: -5 gives colour 5 and takes away the show bit
        // below. Zero and numbers beyond 255 in either direction end as 7.
        l.color = (int)std::min<long long>(255, std::max<long long>(1, color < 0 ? -color : color));
        if (color == 0 || color > 255 || color < -255) l.color = 7;
        int t = r.Find(420);
        // The marker bit lets a true black, whose rgb is 0, still differ from "no true colour";
        // Resolve and Quon test the whole value against 0.
        if (t >= 0) l.rgb = BCN_VELK_RGB | ((DWORD)r.I((size_t)t) & 0xFFFFFF);
        int lt = r.Find(6);
        if (lt >= 0) {
            int x = LTypeOf(r.Str((size_t)lt));
            // A layer has nothing above it to inherit from, so BYLAYER or BYBLOCK turns to -3.
            // Resolve relies on it when it takes the layer's line type as final.
            l.ltype = x >= 0 ? x : -3;
        }
        long long lw = r.IOf(370, -3);
        l.lweight = lw >= 0 && lw <= 211 ? (int)lw : -3;
        BYTE sts = BGB_LAYER_SHOW | BGB_LAYER_EDIT;
        if (color < 0) sts &= (BYTE)~BGB_LAYER_SHOW;                        // off
        if (flags & 1) sts &= (BYTE)~(BGB_LAYER_SHOW | BGB_LAYER_EDIT);     // frozen
        // Comes after the frozen test and leaves the show bit alone, so a layer both frozen and
        // locked ends hidden and locked.
        if (flags & 4) sts = (BYTE)((sts & ~BGB_LAYER_EDIT) | BGB_LAYER_LOCK);   // locked
        l.sts = sts;
    } else if (r.type == "LTYPE") {
        int k = r.Find(2);
        if (k < 0) return;
        int n = LTypeOf(r.Str((size_t)k));
        // The table may list BYLAYER and BYBLOCK too; they have no entry in m_ltypes to fill.
        if (n < 0) return;
        // the dash pattern: dashes (> 0), dots (0) and gaps (< 0)
        std::vector<double> marks;
        double longest = 0;
        for (size_t i = 0; i < r.g.size(); ++i)
            if (r.g[i].code == 49) {
                double v = r.D(i);
                if (!std::isfinite(v) || v < 0) continue;
                marks.push_back(v);
                longest = std::max(longest, v);
            }
        if (marks.empty()) {
            // Without a dash or dot there is no pattern to judge, so the name decides, unless the
            // entry says it has elements; then the class stays what it was.
            if (r.IOf(73, 0) == 0) m_ltypes[(size_t)n].cls = ClassOfName(Upper(m_dec.Name(r.Str((size_t)k))));
            return;
        }
        int longs = 0, shorts = 0, dots = 0;
        for (double v : marks) {
            if (v == 0) ++dots;
            // A mark longer than a third of the longest is a dash, the rest count as dots. Marks
            // of 12 and 3 make one of each, class 3; 12, 3 and 3 make class 4; 12 and 6 are both
            // dashes, class 2.
            if (v > longest / 3) ++longs;
            else ++shorts;
        }
        int cls;
        // This test has to come first: when all marks are 0 none is longer than a third of the
        // longest, so all of them would count as short.
        if (longest == 0) cls = 1;                     // dots only
        else if (shorts == 0) cls = 2;                 // dashes
        else if (shorts <= longs) cls = 3;             // a dash and a dot
        else cls = 4;                                  // a dash and two dots
        (void)dots;
        m_ltypes[(size_t)n].cls = cls;
    } else if (r.type == "STYLE") {
        int k = r.Find(2);
        if (k < 0) return;
        double h = r.DOf(40, 0);
        m_styleHeight[Upper(m_dec.Name(r.Str((size_t)k)))] = std::isfinite(h) ? h : 0;
    }
}

int Importer::Tables()
{
    int r;
    while ((r = InSection("TABLES")) > 0) {
        const Rec& rec = m_rr.Cur();
        if (rec.type != "TABLE" && rec.type != "ENDTAB") TableEntry(rec);
    }
    return r;
}

// Collects the shapes of each block without drawing them. Inserts inside a block are kept by name
// and looked up when drawn, so a block may use one defined further down.
int Importer::Blocks()
{
    int r;
    int cur = -1;
    Shape s;
    while ((r = InSection("BLOCKS")) > 0) {
        const Rec& rec = m_rr.Cur();
        const std::string& t = rec.type;
        if (t == "BLOCK") {
            std::string key = Upper(m_dec.Name(rec.SOf(2)));
            Block b;
            b.bx = rec.DOf(10, 0);
            b.by = rec.DOf(20, 0);
            if (!std::isfinite(b.bx)) b.bx = 0;
            if (!std::isfinite(b.by)) b.by = 0;
            auto it = m_blockByKey.find(key);
            if (it != m_blockByKey.end()) {
                // The index stays the same and the shapes collected for the earlier definition are
                // dropped with it.
                cur = it->second;   // a second definition replaces the first
                m_blocks[(size_t)cur] = b;
            } else {
                cur = (int)m_blocks.size();
                m_blocks.push_back(b);
                m_blockByKey[key] = cur;
            }
            continue;
        }
        if (t == "ENDBLK") {
            cur = -1;
            continue;
        }
        s.Clear();
        if (!Entity(s)) return Damaged();
        // What stands outside BLOCK and ENDBLK is read all the same, since the vertices and
        // attributes belonging to it must be passed over, and is then dropped.
        if (cur >= 0) m_blocks[(size_t)cur].shapes.push_back(std::move(s));
    }
    // Set only when the section ended properly. Entities uses it to decide whether an insert can
    // be drawn at once.
    m_bBlocksRead = r == 0;
    return r;
}

int Importer::Entities()
{
    int r;
    Shape s;
    Ctx top;
    while ((r = InSection("ENTITIES")) > 0) {
        s.Clear();
        if (!Entity(s)) return Damaged();
        // Only inserts, and dimensions, which are read as inserts, need the blocks. They wait for
        // the end of Run if BLOCKS has not come yet.
        if (s.sk == SK_INSERT && !m_bBlocksRead) {
            m_deferred.push_back(std::move(s));
            continue;
        }
        top.m = Scale(m_unit, m_unit);
        Emit(s, top);
    }
    return r;
}

// ---------------------------------------------------------------------------
// Entities

void Importer::Common(const Rec& r, Shape& s, bool& invisible, bool& paper)
{
    invisible = false;
    paper = false;
    for (size_t k = 0; k < r.g.size(); ++k) {
        switch (r.g[k].code) {
        case 8: s.a.layer = LayerOf(r.Str(k)); break;
        case 6: s.a.ltype = LTypeOf(r.Str(k)); break;
        case 62: {
            long long c = r.I(k);
            // A negative colour counts by its size, -5 as 5; a number outside the range falls back
            // to 256, by layer.
            s.a.color = c >= 0 && c <= 256 ? (int)c : (c < 0 && c >= -255 ? (int)-c : 256);
            break;
        }
        case 420: s.a.rgb = BCN_VELK_RGB | ((DWORD)r.I(k) & 0xFFFFFF); break;
        case 370: {
            long long w = r.I(k);
            s.a.lweight = (w >= -3 && w <= 211) ? (int)w : -3;
            break;
        }
        case 60: invisible = r.I(k) != 0; break;
        case 67: paper = r.I(k) != 0; break;
        default: break;
        }
    }
}

// The extrusion of an entity and its object coordinates with elevation z.
static M2 OcsOf(const Rec& r, double z)
{
    double nx = r.DOf(210, 0), ny = r.DOf(220, 0), nz = r.DOf(230, 1);
    // A damaged direction gives the world's own coordinates.
    if (!std::isfinite(nx) || !std::isfinite(ny) || !std::isfinite(nz)) return M2();
    if (!std::isfinite(z)) z = 0;
    return Ocs(nx, ny, nz, z);
}

// Turns the current record into a Shape, which must be fresh or cleared. On return the records
// that belong to the entity have been consumed, so the next Advance gives the next entity. What
// cannot be drawn still returns TRUE, with SK_SKIP and a reason.
bool Importer::Entity(Shape& s)
{
    const Rec& r = m_rr.Cur();
    // A copy, because Cur() is overwritten when vertices or attributes are read below.
    const std::string type = r.type;
    s.kindNo = KindNo(type);
    bool invisible, paper;
    Common(r, s, invisible, paper);
    if (type == "LINE") {
        s.sk = SK_LINE;
        s.v = {r.DOf(10, 0), r.DOf(20, 0), r.DOf(11, 0), r.DOf(21, 0)};
    } else if (type == "POINT") {
        // A point becomes a line of no length, with both ends on it.
        s.sk = SK_LINE;
        double x = r.DOf(10, 0), y = r.DOf(20, 0);
        s.v = {x, y, x, y};
    } else if (type == "CIRCLE" || type == "ARC") {
        s.o = OcsOf(r, r.DOf(30, 0));
        double cx = r.DOf(10, 0), cy = r.DOf(20, 0), rad = r.DOf(40, 0);
        if (type == "CIRCLE") {
            s.sk = SK_CIRCLE;
            s.v = {cx, cy, rad};
        } else {
            s.sk = SK_ARC;
            // Angles come in degrees and are kept in radians. A missing end angle counts as 360.
            s.v = {cx, cy, rad, r.DOf(50, 0) * kRad, r.DOf(51, 360) * kRad};
        }
    } else if (type == "ELLIPSE") {
        Ellipse(r, s);
    } else if (type == "LWPOLYLINE") {
        LwPolyline(r, s);
    } else if (type == "POLYLINE") {
        if (!Polyline(s)) return false;
    } else if (type == "SPLINE") {
        Spline(r, s);
    } else if (type == "TEXT") {
        Text(r, s, false);
    } else if (type == "MTEXT") {
        MText(r, s);
    } else if (type == "SOLID" || type == "TRACE" || type == "3DFACE") {
        double p[4][2];
        for (int i = 0; i < 4; ++i) {
            p[i][0] = r.DOf(10 + i, 0);
            p[i][1] = r.DOf(20 + i, 0);
        }
        // Three corners are written with the fourth equal to the third, or with no fourth at all;
        // the doubled corner must not go into the polygon.
        bool three = p[3][0] == p[2][0] && p[3][1] == p[2][1];
        if (r.Find(13) < 0) three = true;
        s.sk = SK_POLYGON;
        // The corners of a 3DFACE are world coordinates and already go round the outline, so it
        // gets neither an object system nor the change of order.
        if (type == "3DFACE") {
            s.v = {p[0][0], p[0][1], p[1][0], p[1][1], p[2][0], p[2][1]};
            if (!three) s.v.insert(s.v.end(), {p[3][0], p[3][1]});
        } else {
            // the corners of a solid go 1, 2, 4, 3 round its outline
            s.o = OcsOf(r, r.DOf(30, 0));
            // Corners given as (0,0), (1,0), (0,1), (1,1) come out as (0,0), (1,0), (1,1), (0,1).
            // In the file's order the outline would cross itself.
            s.v = {p[0][0], p[0][1], p[1][0], p[1][1]};
            if (!three) s.v.insert(s.v.end(), {p[3][0], p[3][1]});
            s.v.insert(s.v.end(), {p[2][0], p[2][1]});
        }
    } else if (type == "HATCH") {
        Hatch(r, s);
    } else if (type == "INSERT") {
        Insert(r, s);
        // its attributes follow, up to SEQEND
        if (r.IOf(66, 0) == 1) {
            Shape att;
            int k;
            while ((k = m_rr.Advance()) > 0) {
                const Rec& a = m_rr.Cur();
                if (a.type == "SEQEND") break;
                if (a.type != "ATTRIB") {
                    // The list ended without SEQEND; the record belongs to the caller and is given
                    // back.
                    m_rr.Hold();
                    break;
                }
                att.Clear();
                att.kindNo = KindNo("ATTRIB");
                bool inv, pap;
                Common(a, att, inv, pap);
                Text(a, att, true);
                if (att.sk != SK_SKIP || !att.reason.empty()) s.kids.push_back(std::move(att));
            }
            // Only damage stops here. When the data just ends, the next InSection finds no record
            // and reports the early end.
            if (k < 0) return false;
        }
    } else if (type == "DIMENSION") {
        s.sk = SK_INSERT;
        s.text = Upper(m_dec.Name(r.SOf(2)));
        // A dimension is drawn through the block that holds its finished picture: placed at the
        // origin, scale 1, no turn, one column and one row. The layout is that of Insert.
        s.v = {0, 0, 1, 1, 0, 1, 1, 0, 0};
        if (s.text.empty()) {
            s.sk = SK_SKIP;
            s.reason = "ブロックなし";
        }
    } else if (type == "ATTDEF") {
        // the prompt of an attribute: shown only through the attributes of inserts
        s.sk = SK_SKIP;
        // The reason "-" makes Emit pass the shape over without counting it.
        s.reason = "-";
    } else if (type == "VERTEX" || type == "SEQEND" || type == "ATTRIB") {
        s.sk = SK_SKIP;
        s.reason = "所属する図形なし";
    } else {
        s.sk = SK_SKIP;
    }
    // The part that was kept is still drawn; this only adds a line to the report.
    if (r.truncated && s.sk != SK_SKIP) Skip(s.kindNo, "大きすぎるため一部のみ");
    // These tests come last, after the vertices and attributes have been consumed, and put aside
    // whatever was built above.
    if (invisible) {
        s.sk = SK_SKIP;
        s.reason = "非表示";
    } else if (paper) {
        s.sk = SK_SKIP;
        s.reason = "ペーパー空間";
    }
    return true;
}

// Centre and major axis are world coordinates here, so s.o stays the identity and the direction
// only serves to find the minor axis. A major axis of (4, 0) with ratio 0.5 and an upward normal
// gives a minor axis of (0, 2).
void Importer::Ellipse(const Rec& r, Shape& s)
{
    double cx = r.DOf(10, 0), cy = r.DOf(20, 0);
    double mx = r.DOf(11, 1), my = r.DOf(21, 0), mz = r.DOf(31, 0);
    double nx = r.DOf(210, 0), ny = r.DOf(220, 0), nz = r.DOf(230, 1);
    double ratio = r.DOf(40, 1);
    double t0 = r.DOf(41, 0), t1 = r.DOf(42, kTwoPi);
    double nl = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!(nl > 1e-12) || !std::isfinite(nl)) nx = 0, ny = 0, nz = 1, nl = 1;
    nx /= nl, ny /= nl, nz /= nl;
    // the minor axis: ratio x (N x major)
    double ux = ny * mz - nz * my, uy = nz * mx - nx * mz;
    s.sk = SK_ELLIPSE;
    s.v = {cx, cy, mx, my, ratio * ux, ratio * uy, t0, t1};
}

void Importer::LwPolyline(const Rec& r, Shape& s)
{
    s.sk = SK_PATH;
    s.closed = (r.IOf(70, 0) & 1) != 0;
    s.o = OcsOf(r, r.DOf(38, 0));
    for (size_t k = 0; k < r.g.size(); ++k) {
        int c = r.g[k].code;
        // A 10 starts a vertex with y and bulge 0; the 20 and 42 that follow change the last
        // vertex. So v keeps two numbers and bulge one for each vertex, even where a group is
        // missing.
        if (c == 10) {
            s.v.push_back(r.D(k));
            s.v.push_back(0);
            s.bulge.push_back(0);
        } else if (c == 20 && !s.v.empty()) {
            s.v.back() = r.D(k);
        } else if (c == 42 && !s.bulge.empty()) {
            s.bulge.back() = r.D(k);
        }
    }
}

bool Importer::Polyline(Shape& s)
{
    // All that is needed of the POLYLINE record is read before the first Advance, which puts the
    // vertex record in its place.
    const Rec& r = m_rr.Cur();
    long long flags = r.IOf(70, 0);
    s.closed = (flags & 1) != 0;
    bool mesh = (flags & (16 | 64)) != 0;
    bool threeD = (flags & 8) != 0;
    // The vertices of a 3D polyline are world coordinates and have no bulges; those of a flat one
    // lie in the object system.
    if (!threeD) s.o = OcsOf(r, r.DOf(30, 0));
    s.sk = mesh ? SK_SKIP : SK_PATH;
    if (mesh) s.reason = "メッシュ";
    // its vertices follow, up to SEQEND
    int k;
    while ((k = m_rr.Advance()) > 0) {
        const Rec& v = m_rr.Cur();
        if (v.type == "SEQEND") break;
        if (v.type != "VERTEX") {
            m_rr.Hold();
            break;
        }
        // The vertices of a mesh are read too, otherwise each would turn up later as an entity of
        // its own.
        if (mesh) continue;
        long long vf = v.IOf(70, 0);
        if (vf & 16) continue;   // a frame point of a spline-fit polyline
        s.v.push_back(v.DOf(10, 0));
        s.v.push_back(v.DOf(20, 0));
        s.bulge.push_back(threeD ? 0 : v.DOf(42, 0));
    }
    return k >= 0;
}

// A NURBS curve evaluated at parameters spread over its domain.
static void EvalSpline(int degree, const std::vector<double>& ctrl, std::vector<double> knots, std::vector<double> w,
                       std::vector<double>& out)
{
    size_t n = ctrl.size() / 2;
    if (n < 2) return;
    // The degree is at most one less than the number of control points and at most 25, which also
    // bounds the work for each point.
    int p = std::max(1, std::min(degree, std::min((int)n - 1, 25)));
    // The knots must number n + p + 1, not decrease, and span a domain that is not empty.
    // Otherwise an even set takes their place, so the curve is still drawn.
    bool good = knots.size() == n + (size_t)p + 1;
    for (size_t i = 1; good && i < knots.size(); ++i)
        if (!(knots[i] >= knots[i - 1]) || !std::isfinite(knots[i])) good = false;
    if (good && !(knots[(size_t)p] < knots[n])) good = false;
    if (!good) {
        // clamped and uniform
        knots.assign(n + (size_t)p + 1, 0);
        for (size_t i = 0; i < knots.size(); ++i) {
            if (i <= (size_t)p) knots[i] = 0;
            else if (i >= n) knots[i] = 1;
            else knots[i] = (double)(i - (size_t)p) / (double)(n - (size_t)p);
        }
    }
    // Weights are used only if there is one for each control point and all are positive; then the
    // division at the end is sound. Otherwise all become 1.
    bool rational = w.size() == n;
    for (size_t i = 0; rational && i < n; ++i)
        if (!(w[i] > 0) || !std::isfinite(w[i])) rational = false;
    if (!rational) w.assign(n, 1.0);
    size_t spans = 0;
    for (size_t i = (size_t)p; i < n; ++i)
        if (knots[i + 1] > knots[i]) ++spans;
    size_t total = std::min(16 * spans + 1, std::max(kSplineMax, 4 * spans + 1));
    double t0 = knots[(size_t)p], t1 = knots[n];
    std::vector<double> dx((size_t)p + 1), dy((size_t)p + 1), dw((size_t)p + 1);
    out.reserve(total * 2);
    // The parameter only grows from sample to sample, so the span moves on and need not be
    // searched anew. It stops at n - 1, where the end of the domain belongs.
    size_t span = (size_t)p;
    for (size_t s = 0; s < total; ++s) {
        // The last sample takes t1 itself, so that rounding does not leave the curve short of its
        // end.
        double t = s + 1 == total ? t1 : t0 + (t1 - t0) * (double)s / (double)(total - 1);
        while (span + 1 < n && t >= knots[span + 1]) ++span;
        for (int i = 0; i <= p; ++i) {
            size_t j = span - (size_t)p + (size_t)i;
            dw[(size_t)i] = w[j];
            dx[(size_t)i] = ctrl[2 * j] * w[j];
            dy[(size_t)i] = ctrl[2 * j + 1] * w[j];
        }
        // De Boor's scheme on coordinates multiplied by their weights; the weights are blended
        // alike and divided out afterwards. The inner loop runs downwards because each step needs
        // the value before it from the previous round. Repeated knots give a width of 0 and then a
        // blend of 0.
        for (int q = 1; q <= p; ++q)
            for (int i = p; i >= q; --i) {
                size_t lo = span - (size_t)p + (size_t)i;
                double den = knots[lo + (size_t)p - (size_t)q + 1] - knots[lo];
                double al = den > 0 ? (t - knots[lo]) / den : 0;
                dx[(size_t)i] = (1 - al) * dx[(size_t)i - 1] + al * dx[(size_t)i];
                dy[(size_t)i] = (1 - al) * dy[(size_t)i - 1] + al * dy[(size_t)i];
                dw[(size_t)i] = (1 - al) * dw[(size_t)i - 1] + al * dw[(size_t)i];
            }
        double ww = dw[(size_t)p] != 0 ? dw[(size_t)p] : 1;
        out.push_back(dx[(size_t)p] / ww);
        out.push_back(dy[(size_t)p] / ww);
    }
}

void Importer::Spline(const Rec& r, Shape& s)
{
    std::vector<double> ctrl, fit, knots, w;
    for (size_t k = 0; k < r.g.size(); ++k) {
        switch (r.g[k].code) {
        case 10: ctrl.push_back(r.D(k)); ctrl.push_back(0); break;
        case 20: if (!ctrl.empty()) ctrl.back() = r.D(k); break;
        case 11: fit.push_back(r.D(k)); fit.push_back(0); break;
        case 21: if (!fit.empty()) fit.back() = r.D(k); break;
        case 40: knots.push_back(r.D(k)); break;
        case 41: w.push_back(r.D(k)); break;
        default: break;
        }
    }
    s.sk = SK_CURVE;
    s.closed = false;
    // The control points go first. With fewer than two of them the fit points are joined by
    // straight lines.
    if (ctrl.size() >= 4) {
        for (double v : ctrl)
            if (!std::isfinite(v)) {
                s.v = ctrl;   // the figure's own test refuses it
                return;
            }
        EvalSpline((int)r.IOf(71, 3), ctrl, knots, w, s.v);
    } else {
        s.v = fit;
    }
}

void Importer::Text(const Rec& r, Shape& s, bool attrib)
{
    // An attribute has its own mark for being hidden, apart from the 60 group that Common reads.
    if (attrib && (r.IOf(70, 0) & 1)) {
        s.sk = SK_SKIP;
        s.reason = "非表示";
        return;
    }
    std::string t = m_dec.Text(r.SOf(1));
    if (t.empty()) {
        s.sk = SK_SKIP;
        s.reason = "-";
        return;
    }
    s.sk = SK_TEXT;
    s.o = OcsOf(r, r.DOf(30, 0));
    s.text = t;
    s.v = {r.DOf(10, 0), r.DOf(20, 0), TextHeight(r.DOf(40, 0), r.SOf(7)), r.DOf(50, 0) * kRad};
}

void Importer::MText(const Rec& r, Shape& s)
{
    std::string raw;
    // A long text is split into 3 groups with the last piece in the 1 group, and must be joined
    // before decoding, since a formatting code may run across a cut.
    for (size_t k = 0; k < r.g.size(); ++k)
        if (r.g[k].code == 3) raw += r.Str(k);
    raw += r.SOf(1);
    std::vector<std::string> lines = m_dec.MText(raw);
    double x = r.DOf(10, 0), y = r.DOf(20, 0);
    double h = TextHeight(r.DOf(40, 0), r.SOf(7));
    double dx, dy;
    // The direction vector is in world coordinates already and wins over the angle, which belongs
    // to the object system and is turned here. The positions computed below are therefore world
    // coordinates, and s.o stays the identity.
    if (r.Find(11) >= 0) {
        dx = r.DOf(11, 1);
        dy = r.DOf(21, 0);
    } else {
        M2 o = OcsOf(r, 0);
        double t = r.DOf(50, 0) * kRad;
        ApplyLin(o, std::cos(t), std::sin(t), dx, dy);
    }
    double len = std::sqrt(dx * dx + dy * dy);
    if (!(len > 0) || !std::isfinite(len)) dx = 1, dy = 0, len = 1;
    dx /= len, dy /= len;
    double ux = -dy, uy = dx;   // up
    double factor = r.DOf(44, 1);
    if (!(factor > 0) || !std::isfinite(factor)) factor = 1;
    // From baseline to baseline it is 5/3 of the height times the spacing factor: height 3 gives
    // 5.
    double pitch = h * 5.0 / 3.0 * factor;
    size_t n = lines.size();
    long long attach = r.IOf(71, 1);
    double first;   // the first baseline above the insertion point
    // 7 to 9 put the last baseline on the insertion point, 4 to 6 centre the lines, the others
    // hang them below it. Three lines of height 3 and pitch 5 start at 10, 3.5 and -3
    // respectively; in the middle case they reach from 6.5 to -6.5.
    if (attach >= 7 && attach <= 9) first = (double)(n - 1) * pitch;
    else if (attach >= 4 && attach <= 6) first = (h + (double)(n - 1) * pitch) / 2 - h;
    else first = -h;
    double angle = std::atan2(dy, dx);
    s.sk = SK_GROUP;
    for (size_t i = 0; i < n; ++i) {
        // An empty line gives no figure, but its number still counts, so the lines below keep
        // their places.
        if (lines[i].empty()) continue;
        Shape t;
        t.sk = SK_TEXT;
        t.kindNo = s.kindNo;
        t.a = s.a;
        t.text = lines[i];
        double off = first - (double)i * pitch;
        t.v = {x + ux * off, y + uy * off, h, angle};
        s.kids.push_back(std::move(t));
    }
    // A single line needs no group and becomes a plain text with the entity's own attributes.
    if (s.kids.size() == 1) {
        Shape one = std::move(s.kids[0]);
        s.kids.clear();
        s.sk = SK_TEXT;
        s.v = one.v;
        s.text = one.text;
    } else if (s.kids.empty()) {
        s.sk = SK_SKIP;
        s.reason = "-";
    }
}

// Only the boundaries become figures, each a member of a group. The order of the groups carries
// the meaning here, so the record is read with a cursor and not by looking up codes.
void Importer::Hatch(const Rec& r, Shape& s)
{
    s.sk = SK_GROUP;
    s.o = OcsOf(r, r.DOf(30, 0));
    int k91 = r.Find(91);
    if (k91 < 0) return;
    size_t i = (size_t)k91 + 1;
    const size_t end = r.g.size();
    // The three helpers move the cursor only when the code is the expected one. An optional group
    // can therefore be tried without harm; its variable keeps the default.
    auto is = [&](int code) { return i < end && r.g[i].code == code; };
    auto num = [&](int code, double& v) {
        if (!is(code)) return false;
        v = r.D(i++);
        return true;
    };
    auto inum = [&](int code, long long& v) {
        if (!is(code)) return false;
        v = r.I(i++);
        return true;
    };
    long long paths = r.I((size_t)k91);
    bool damaged = false;
    for (long long p = 0; p < paths && !damaged; ++p) {
        long long flags;
        if (!inum(92, flags)) {
            damaged = true;
            break;
        }
        if (flags & 2) {
            long long hasBulge = 0, closed = 1, count = 0;
            inum(72, hasBulge);
            inum(73, closed);
            if (!inum(93, count)) {
                damaged = true;
                break;
            }
            Shape path;
            path.sk = SK_PATH;
            path.kindNo = s.kindNo;
            path.a = s.a;
            path.closed = true;
            // The counts come from the file, but a loop ends at the first group that does not fit,
            // at the latest at the end of the record, so a false count cannot run on.
            for (long long v = 0; v < count; ++v) {
                double x, y, b = 0;
                if (!num(10, x) || !num(20, y)) {
                    damaged = true;
                    break;
                }
                if (hasBulge) num(42, b);
                path.v.push_back(x);
                path.v.push_back(y);
                path.bulge.push_back(b);
            }
            if (path.v.size() >= 4) s.kids.push_back(std::move(path));
        } else {
            long long edges;
            if (!inum(93, edges)) {
                damaged = true;
                break;
            }
            for (long long e = 0; e < edges && !damaged; ++e) {
                long long type;
                if (!inum(72, type)) {
                    damaged = true;
                    break;
                }
                Shape edge;
                edge.kindNo = s.kindNo;
                edge.a = s.a;
                double x, y, x2, y2, rad, a0, a1, ratio;
                long long ccw = 1;
                switch (type) {
                case 1:
                    if (!num(10, x) || !num(20, y) || !num(11, x2) || !num(21, y2)) {
                        damaged = true;
                        break;
                    }
                    edge.sk = SK_LINE;
                    edge.v = {x, y, x2, y2};
                    break;
                case 2:
                    if (!num(10, x) || !num(20, y) || !num(40, rad) || !num(50, a0) || !num(51, a1)) {
                        damaged = true;
                        break;
                    }
                    inum(73, ccw);
                    edge.sk = SK_ARC;
                    // a clockwise edge gives its angles measured clockwise
                    if (ccw) edge.v = {x, y, rad, a0 * kRad, a1 * kRad};
                    else edge.v = {x, y, rad, -a1 * kRad, -a0 * kRad};
                    break;
                case 3:
                    if (!num(10, x) || !num(20, y) || !num(11, x2) || !num(21, y2) || !num(40, ratio) ||
                        !num(50, a0) || !num(51, a1)) {
                        damaged = true;
                        break;
                    }
                    inum(73, ccw);
                    edge.sk = SK_ELLIPSE;
                    // The minor axis is the major one turned left by a quarter and shortened by
                    // the ratio: (4, 0) with 0.5 gives (0, 2). The object system is applied later
                    // through the group.
                    if (ccw) edge.v = {x, y, x2, y2, -y2 * ratio, x2 * ratio, a0 * kRad, a1 * kRad};
                    else edge.v = {x, y, x2, y2, -y2 * ratio, x2 * ratio, -a1 * kRad, -a0 * kRad};
                    break;
                case 4: {
                    long long degree = 3, rational = 0, periodic = 0, nk = 0, nc = 0, nf = 0;
                    inum(94, degree);
                    inum(73, rational);
                    inum(74, periodic);
                    if (!inum(95, nk) || !inum(96, nc)) {
                        damaged = true;
                        break;
                    }
                    std::vector<double> knots, ctrl, w, fit;
                    for (long long q = 0; q < nk; ++q) {
                        double v;
                        if (!num(40, v)) break;
                        knots.push_back(v);
                    }
                    for (long long q = 0; q < nc; ++q) {
                        double v1, v2, wt;
                        if (!num(10, v1) || !num(20, v2)) break;
                        ctrl.push_back(v1);
                        ctrl.push_back(v2);
                        // A weight may be missing. If so the list is shorter than the control
                        // points and EvalSpline takes all weights as 1.
                        if (num(42, wt)) w.push_back(wt);
                    }
                    if (inum(97, nf))
                        for (long long q = 0; q < nf; ++q) {
                            double v1, v2;
                            if (!num(11, v1) || !num(21, v2)) break;
                            fit.push_back(v1);
                            fit.push_back(v2);
                        }
                    double tx;
                    // The tangents at the ends are not used, but the cursor has to get past them
                    // to reach the next edge.
                    if (num(12, tx)) num(22, tx);
                    if (num(13, tx)) num(23, tx);
                    edge.sk = SK_CURVE;
                    if (ctrl.size() >= 4) EvalSpline((int)degree, ctrl, knots, w, edge.v);
                    else edge.v = fit;
                    break;
                }
                default:
                    // The length of an unknown edge is not known, so there is no way to find the
                    // next one.
                    damaged = true;
                    break;
                }
                if (!damaged && edge.sk != SK_SKIP) s.kids.push_back(std::move(edge));
            }
        }
        // the source boundary objects (their handles are not kept)
        long long src;
        // Takes the count so that the cursor stands on the next path's 92. The handles themselves
        // were dropped by Records.
        if (inum(97, src)) {
        }
    }
    // The members read up to here are kept and drawn; the report says that the boundary is
    // incomplete.
    if (damaged) Skip(s.kindNo, "境界の途中まで");
    if (s.kids.empty()) {
        s.sk = SK_SKIP;
        s.reason = damaged ? "境界が壊れています" : "境界なし";
    }
}

void Importer::Insert(const Rec& r, Shape& s)
{
    s.sk = SK_INSERT;
    s.text = Upper(m_dec.Name(r.SOf(2)));
    s.o = OcsOf(r, r.DOf(30, 0));
    // The order is x, y, scale x, scale y, turn, columns, rows, column distance, row distance, as
    // EmitInsert takes them. Columns and rows are at least 1, so that a 0 in the file still places
    // the block once.
    s.v = {r.DOf(10, 0), r.DOf(20, 0), r.DOf(41, 1), r.DOf(42, 1), r.DOf(50, 0) * kRad,
           (double)std::max<long long>(1, r.IOf(70, 1)), (double)std::max<long long>(1, r.IOf(71, 1)),
           r.DOf(44, 0), r.DOf(45, 0)};
}

// ---------------------------------------------------------------------------
// Figures

Resolved Importer::Resolve(const Attr& a, const Ctx& c) const
{
    Resolved r;
    r.rgb = 0;
    // The layer comes first, since "by layer" below means the layer found here and not the one the
    // entity names.
    r.layer = (c.layer0 && a.layer == 0) ? c.parent.layer : a.layer;
    const Layer& l = m_layers[(size_t)r.layer];
    if (a.rgb) {
        r.color = 0;
        r.rgb = a.rgb;
    } else if (a.color == 256) {
        r.color = l.color;
        r.rgb = l.rgb;
    } else if (a.color == 0) {
        // Outside a block "by block" has nothing to take from and means colour 7.
        r.color = c.hasParent ? c.parent.color : 7;
        r.rgb = c.hasParent ? c.parent.rgb : 0;
    } else {
        r.color = a.color;
    }
    if (a.ltype == -1) r.ltype = l.ltype;
    else if (a.ltype == -2) r.ltype = c.hasParent ? c.parent.ltype : -3;
    else r.ltype = a.ltype;
    if (a.lweight == -1) r.lweight = l.lweight;
    else if (a.lweight == -2) r.lweight = c.hasParent ? c.parent.lweight : -3;
    else r.lweight = a.lweight;
    return r;
}

BBATR_StdAttr Importer::Quon(const Resolved& r) const
{
    BBATR_StdAttr at{};
    at.layer = m_table.VelkToQuon_Layer((WORD)std::min(r.layer, 0xFFFF));
    at.color = m_table.VelkToQuon_Color(r.rgb ? r.rgb : (DWORD)r.color);
    // A line type without an index, -3, counts as class 0, continuous.
    at.lineType = m_table.VelkToQuon_LineType((WORD)(r.ltype >= 0 ? m_ltypes[(size_t)r.ltype].cls : 0));
    at.lineWidth = m_table.VelkToQuon_LineWidth((WORD)r.lweight);
    return at;
}

bool Importer::Spend(int kindNo)
{
    // Charges the expansion of blocks by steps, not by figures, because blocks nested in blocks
    // can multiply the work without drawing anything.
    if (m_bFull || m_work >= m_lim.maxFigures) {
        m_bFull = true;
        Skip(kindNo, "図形が多すぎるため");
        return false;
    }
    ++m_work;
    return true;
}

// The figures with geometry are made here, after the tests for finite numbers, size, range and
// limits. A refused figure is counted under its reason and gives nullptr; the import goes on. g
// holds final coordinates in the order its kind needs.
B_FigNode* Importer::Fig(int kindNo, WORD kind, std::vector<double>& g, const std::string* text, const Resolved& ra,
                         B_FigNode* group)
{
    for (double v : g)
        if (!std::isfinite(v)) {
            Skip(kindNo, "数値が不正");
            return nullptr;
        }
    auto out = [](double v) { return std::fabs(v) > kHalfRange; };
    if (kind == B_FIGKIND_CIRCLE || kind == B_FIGKIND_ARC) {
        if (!(g[2] > 0)) {
            Skip(kindNo, "半径が 0");
            return nullptr;
        }
        // The whole circle has to lie within the range: a centre at 1.5e9 with a radius of 6e8
        // reaches 2.1e9 and is refused. An arc is judged by its full circle.
        if (out(std::fabs(g[0]) + g[2]) || out(std::fabs(g[1]) + g[2])) {
            Skip(kindNo, "図面の範囲外");
            return nullptr;
        }
    } else if (kind == B_FIGKIND_TEXT) {
        if (!(g[2] > 0)) {
            Skip(kindNo, "文字の高さが 0");
            return nullptr;
        }
        if (out(g[0]) || out(g[1])) {
            Skip(kindNo, "図面の範囲外");
            return nullptr;
        }
    } else {
        for (double v : g)
            if (out(v)) {
                Skip(kindNo, "図面の範囲外");
                return nullptr;
            }
    }
    // Tested before creating, so that neither the number of figures nor that of coordinates passes
    // its limit.
    if (m_bFull || m_rep.figures >= m_lim.maxFigures || m_doubles + g.size() > m_lim.maxDoubles) {
        m_bFull = true;
        Skip(kindNo, "図形が多すぎるため");
        return nullptr;
    }
    BBATR_StdAttr at = Quon(ra);
    B_ObjCreateRec rec{0, at, g.data(), (DWORD)g.size(), text ? text->data() : nullptr,
                       text ? (DWORD)text->size() : 0};
    // A figure of a group is created with 0 and hung into the group just below; one without a
    // group is placed by the 1, as nothing further is done for it here.
    B_FigNode* f = bobjCreate(m_sheet, kind, B_MSG_CREATE, &rec, group ? 0 : 1);
    if (!f) {
        Skip(kindNo, "図形にできません");
        return nullptr;
    }
    if (group) bfigAppendChild(group, f);
    ++m_rep.figures;
    m_doubles += (DWORD)g.size();
    return f;
}

// The group is not counted yet and belongs to the caller until it is given to Attach. On nullptr
// the callers report the entity as left out.
B_FigNode* Importer::NewGroup(const Resolved& ra)
{
    if (m_bFull || m_rep.figures >= m_lim.maxFigures) {
        m_bFull = true;
        return nullptr;
    }
    B_ObjCreateRec rec{0, Quon(ra), nullptr, 0, nullptr, 0};
    return bobjCreate(m_sheet, B_FIGKIND_GROUP, B_MSG_CREATE, &rec, 0);
}

// A group goes where its figures would have gone, or away when it got none.
void Importer::Attach(B_FigNode* grp, B_FigNode* into)
{
    if (!grp) return;
    // The group may be freed here, so the caller must not use it after this call. It is counted
    // only if it has members.
    if (!grp->child) {
        bfigFreeNode(grp);
        return;
    }
    ++m_rep.figures;
    if (into)
        bfigAppendChild(into, grp);
    else
        bobjEntry(m_sheet, grp);
}

void Importer::EmitPoints(const Shape& s, const M2& m, const Resolved& ra, const std::vector<double>& pts,
                          bool closed, B_FigNode* group)
{
    size_t n = pts.size() / 2;
    if (n < 2) {
        // A single point is drawn as a line of no length, as a POINT is.
        if (n == 1) {
            std::vector<double> g(4);
            Apply(m, pts[0], pts[1], g[0], g[1]);
            g[2] = g[0], g[3] = g[1];
            Fig(s.kindNo, B_FIGKIND_LINE, g, nullptr, ra, group);
        }
        return;
    }
    // a polyline holds at most what a figure's form takes; longer ones go on in the next
    const size_t maxPts = BFG_SEQ_MAXGEOM / 2;
    std::vector<double> g;
    // A closed line visits its first point once more at the end; k % n below leads back to it.
    size_t total = closed ? n + 1 : n;
    for (size_t i = 0; i < total;) {
        g.clear();
        // Each further piece begins with the last point of the one before, so no segment is lost
        // at the seam. With room for 4 points, 6 points give 0 to 3 and 3 to 5.
        size_t start = i == 0 ? 0 : i - 1;
        size_t stop = std::min(total, start + maxPts);
        g.reserve((stop - start) * 2);
        for (size_t k = start; k < stop; ++k) {
            size_t j = k % n;
            double x, y;
            Apply(m, pts[2 * j], pts[2 * j + 1], x, y);
            g.push_back(x);
            g.push_back(y);
        }
        i = stop;
        if (g.size() >= 4) Fig(s.kindNo, B_FIGKIND_POLYLINE, g, nullptr, ra, group);
        if (m_bFull) return;
    }
}

void Importer::EmitArc(const Shape& s, const M2& m, const Resolved& ra, double cx, double cy, double r, double a0,
                       double a1, B_FigNode* group)
{
    double sweep = Sweep(a0, a1);
    double scale;
    bool mirror;
    // Under a similarity an arc stays an arc and is kept exact. Otherwise, as with Scale(2, 3), it
    // becomes part of an ellipse and is drawn as a polyline.
    if (Similar(m, scale, mirror)) {
        std::vector<double> g(5);
        Apply(m, cx, cy, g[0], g[1]);
        g[2] = r * scale;
        // the ends move with the points they stand for
        double sx, sy, ex, ey;
        ApplyLin(m, std::cos(a0), std::sin(a0), sx, sy);
        ApplyLin(m, std::cos(a0 + sweep), std::sin(a0 + sweep), ex, ey);
        double sa = std::atan2(sy, sx), ea = std::atan2(ey, ex);
        // A mirror turns the direction round, so start and end change places. With x to -x the arc
        // from 0 to 90 degrees has its ends at 180 and 90, and runs from 90 to 180.
        if (mirror) std::swap(sa, ea);
        // A whole turn is set outright: its two ends fall together, and a rounding difference
        // between them could make Sweep return next to nothing.
        if (sweep >= kTwoPi) {
            g[3] = NormAngle(sa);
            g[4] = g[3] + kTwoPi;
        } else {
            g[3] = NormAngle(sa);
            // The end is kept above the start and may pass 2 pi: 350 to 10 degrees is stored as
            // 350 to 370.
            g[4] = g[3] + Sweep(sa, ea);
        }
        Fig(s.kindNo, B_FIGKIND_ARC, g, nullptr, ra, group);
        return;
    }
    int k = std::max(4, (int)std::ceil(kCurveSegments * sweep / kTwoPi));
    std::vector<double> pts;
    pts.reserve((size_t)(k + 1) * 2);
    for (int i = 0; i <= k; ++i) {
        double t = a0 + sweep * i / k;
        pts.push_back(cx + r * std::cos(t));
        pts.push_back(cy + r * std::sin(t));
    }
    EmitPoints(s, m, ra, pts, false, group);
}

void Importer::EmitPath(const Shape& s, const M2& m, const Resolved& ra, B_FigNode* group)
{
    size_t n = s.v.size() / 2;
    bool bulged = false;
    size_t segs = s.closed ? n : (n ? n - 1 : 0);
    // Only bulges of segments that exist count; that of the last point of an open path leads
    // nowhere.
    for (size_t i = 0; i < segs && i < s.bulge.size(); ++i)
        if (s.bulge[i] != 0) bulged = true;
    if (!bulged) {
        // Two points are not closed, as the line would only run back over itself.
        EmitPoints(s, m, ra, s.v, s.closed && n > 2, group);
        return;
    }
    B_FigNode* grp = NewGroup(ra);
    if (!grp) {
        Skip(s.kindNo, "図形が多すぎるため");
        return;
    }
    std::vector<double> run;
    // Straight segments are gathered in run and written as one polyline when an arc follows or the
    // path ends, so the figures keep the order of the path.
    auto flush = [&]() {
        if (run.size() >= 4) EmitPoints(s, m, ra, run, false, grp);
        run.clear();
    };
    for (size_t i = 0; i < segs; ++i) {
        size_t j = (i + 1) % n;
        double px = s.v[2 * i], py = s.v[2 * i + 1], qx = s.v[2 * j], qy = s.v[2 * j + 1];
        double b = i < s.bulge.size() ? s.bulge[i] : 0;
        double chord = std::hypot(qx - px, qy - py);
        // Without a chord the arc has no direction or radius and the division below would fail, so
        // the segment counts as straight.
        if (b == 0 || !(chord > 0) || !std::isfinite(b)) {
            if (run.empty()) run.insert(run.end(), {px, py});
            run.insert(run.end(), {qx, qy});
            continue;
        }
        flush();
        // the arc of a bulge: its centre lies off the chord's middle, to the
        // left for a counter-clockwise bulge
        double nx = -(qy - py) / chord, ny = (qx - px) / chord;
        // The bulge is the tangent of a quarter of the arc's angle. From (0,0) to (2,0), bulge 1
        // gives the centre (1,0) and radius 1, a half circle; bulge 0.5 gives the centre (1,0.75)
        // and radius 1.25. A negative bulge makes off negative too, which puts the centre on the
        // other side.
        double off = chord / 2 * (1 - b * b) / (2 * b);
        double cx = (px + qx) / 2 + nx * off, cy = (py + qy) / 2 + ny * off;
        double r = chord / 2 * (1 + b * b) / (2 * std::fabs(b));
        double ap = std::atan2(py - cy, px - cx), aq = std::atan2(qy - cy, qx - cx);
        // EmitArc draws counter-clockwise only, so a clockwise segment is given from its end to
        // its start.
        if (b > 0)
            EmitArc(s, m, ra, cx, cy, r, ap, aq, grp);
        else
            EmitArc(s, m, ra, cx, cy, r, aq, ap, grp);
        if (m_bFull) break;
    }
    flush();
    Attach(grp, group);
}

void Importer::EmitInsert(const Shape& s, const Ctx& c)
{
    auto it = m_blockByKey.find(s.text);
    if (it == m_blockByKey.end()) {
        Skip(s.kindNo, "ブロックなし");
        return;
    }
    int bi = it->second;
    // Only blocks now being expanded are looked at: a block may be used many times side by side,
    // but not within itself, which would not end.
    if (std::find(m_stack.begin(), m_stack.end(), bi) != m_stack.end()) {
        Skip(s.kindNo, "自分自身を挿入");
        return;
    }
    if (c.depth + 1 > m_lim.maxNesting) {
        Skip(s.kindNo, "入れ子が深すぎる");
        return;
    }
    for (double v : s.v)
        if (!std::isfinite(v)) {
            Skip(s.kindNo, "数値が不正");
            return;
        }
    // The reference holds through the nested calls, because blocks are added only while the BLOCKS
    // section is read.
    const Block& blk = m_blocks[(size_t)bi];
    Resolved ra = Resolve(s.a, c);
    B_FigNode* grp = NewGroup(ra);
    if (!grp) {
        Skip(s.kindNo, "図形が多すぎるため");
        return;
    }
    Ctx inner;
    inner.parent = ra;
    inner.hasParent = true;
    inner.layer0 = true;
    inner.spend = true;
    inner.depth = c.depth + 1;
    inner.group = grp;
    // Read from right to left: base point to the origin, scale, step of the array, turn, insertion
    // point, object system, surroundings. Base (1,1), scale 2 and insertion (10,0) bring the point
    // (2,1) to (12,0). The array's distances are turned with the insert but not scaled by it.
    M2 place = Mul(Mul(Mul(c.m, s.o), Move(s.v[0], s.v[1])), Turn(s.v[4]));
    M2 shape = Mul(Scale(s.v[2], s.v[3]), Move(-blk.bx, -blk.by));
    // Limited as a double before the cast, since a number too large for a long must not be
    // converted.
    long cols = (long)std::min(s.v[5], 32767.0), rows = (long)std::min(s.v[6], 32767.0);
    m_stack.push_back(bi);
    for (long rr = 0; rr < rows && !m_bFull; ++rr)
        for (long cc = 0; cc < cols && !m_bFull; ++cc) {
            // Each cell costs a step of its own, so a large array of an empty block also comes to
            // an end.
            if (!Spend(s.kindNo)) break;
            inner.m = Mul(Mul(place, Move(cc * s.v[7], rr * s.v[8])), shape);
            for (const Shape& k : blk.shapes) {
                if (m_bFull) break;
                Emit(k, inner);
            }
        }
    m_stack.pop_back();
    // the attributes stand where they are, on their own layers; "by block"
    // is the insert's
    Ctx att = c;
    att.parent = ra;
    att.hasParent = true;
    att.layer0 = false;
    att.group = grp;
    for (const Shape& k : s.kids) {
        if (m_bFull) break;
        Emit(k, att);
    }
    Attach(grp, c.group);
}

void Importer::EmitCircle(const Shape& s, const M2& m, const Resolved& ra, double cx, double cy, double r,
                          B_FigNode* group)
{
    double scale;
    bool mirror;
    if (Similar(m, scale, mirror)) {
        std::vector<double> g(3);
        Apply(m, cx, cy, g[0], g[1]);
        g[2] = r * scale;
        Fig(s.kindNo, B_FIGKIND_CIRCLE, g, nullptr, ra, group);
        return;
    }
    // Fig makes this test for the exact circle; the polyline below would have no radius to test.
    if (!(r > 0)) {
        Skip(s.kindNo, "半径が 0");
        return;
    }
    std::vector<double> pts;
    pts.reserve(2 * kCurveSegments);
    for (int i = 0; i < kCurveSegments; ++i) {
        double t = kTwoPi * i / kCurveSegments;
        pts.push_back(cx + r * std::cos(t));
        pts.push_back(cy + r * std::sin(t));
    }
    EmitPoints(s, m, ra, pts, true, group);
}

// Draws one shape in its surroundings, calling itself through groups and inserts. forced holds the
// attributes of a group, which then replace the member's own; such members cost no step, as the
// group has been charged.
void Importer::Emit(const Shape& s, const Ctx& c, const Resolved* forced)
{
    if (s.sk == SK_SKIP) {
        if (s.reason != "-") Skip(s.kindNo, s.reason);
        return;
    }
    if (c.spend && !forced && !Spend(s.kindNo)) return;
    if (s.sk == SK_INSERT) {
        EmitInsert(s, c);
        return;
    }
    Resolved ra = forced ? *forced : Resolve(s.a, c);
    // The entity's object system is applied first, then the surroundings. Inserts have left by
    // now, as EmitInsert builds its matrix itself.
    M2 m = Mul(c.m, s.o);
    for (double v : s.v)
        if (!std::isfinite(v)) {
            Skip(s.kindNo, "数値が不正");
            return;
        }
    std::vector<double> g;
    switch (s.sk) {
    case SK_LINE:
        if (s.v.size() < 4) return;
        g.resize(4);
        Apply(m, s.v[0], s.v[1], g[0], g[1]);
        Apply(m, s.v[2], s.v[3], g[2], g[3]);
        Fig(s.kindNo, B_FIGKIND_LINE, g, nullptr, ra, c.group);
        break;
    case SK_CIRCLE:
        EmitCircle(s, m, ra, s.v[0], s.v[1], s.v[2], c.group);
        break;
    case SK_ARC:
        if (!(s.v[2] > 0)) {
            Skip(s.kindNo, "半径が 0");
            break;
        }
        EmitArc(s, m, ra, s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], c.group);
        break;
    case SK_ELLIPSE: {
        double cx = s.v[0], cy = s.v[1], mx = s.v[2], my = s.v[3], nx = s.v[4], ny = s.v[5], t0 = s.v[6],
               t1 = s.v[7];
        // Equal parameters mean the whole ellipse, and so does a difference that falls short of a
        // full turn only by rounding.
        bool whole = std::fabs(t1 - t0) >= kTwoPi * (1 - 1e-12) || t1 == t0;
        double sweep = whole ? kTwoPi : Sweep(t0, t1);
        double ml = std::hypot(mx, my), nl = std::hypot(nx, ny);
        // Axes of equal length at right angles make a circle, which is better kept as a circle or
        // arc than as a polyline.
        if (ml > 0 && std::fabs(ml - nl) <= ml * 1e-12 && std::fabs(mx * nx + my * ny) <= ml * ml * 1e-12) {
            // round: a circle, or an arc that runs counter-clockwise when the
            // minor axis lies left of the major one
            double am = std::atan2(my, mx);
            if (whole)
                EmitCircle(s, m, ra, cx, cy, ml, c.group);
            else if (mx * ny - my * nx > 0)
                EmitArc(s, m, ra, cx, cy, ml, am + t0, am + t0 + sweep, c.group);
            else
                EmitArc(s, m, ra, cx, cy, ml, am - t0 - sweep, am - t0, c.group);
            break;
        }
        int k = std::max(4, (int)std::ceil(kCurveSegments * sweep / kTwoPi));
        std::vector<double> pts;
        pts.reserve((size_t)(k + 1) * 2);
        // For the whole ellipse the last point would repeat the first; EmitPoints closes the line
        // instead.
        int stop = whole ? k - 1 : k;
        for (int i = 0; i <= stop; ++i) {
            double t = t0 + sweep * i / k;
            pts.push_back(cx + mx * std::cos(t) + nx * std::sin(t));
            pts.push_back(cy + my * std::cos(t) + ny * std::sin(t));
        }
        EmitPoints(s, m, ra, pts, whole, c.group);
        break;
    }
    case SK_PATH:
        if (s.v.size() < 2) {
            Skip(s.kindNo, "頂点なし");
            break;
        }
        EmitPath(s, m, ra, c.group);
        break;
    case SK_CURVE:
        if (s.v.size() < 4) {
            Skip(s.kindNo, "頂点なし");
            break;
        }
        EmitPoints(s, m, ra, s.v, s.closed, c.group);
        break;
    case SK_POLYGON:
        if (s.v.size() < 6) break;
        g.resize(s.v.size());
        for (size_t i = 0; i + 1 < s.v.size(); i += 2) Apply(m, s.v[i], s.v[i + 1], g[i], g[i + 1]);
        Fig(s.kindNo, B_FIGKIND_POLYGON, g, nullptr, ra, c.group);
        break;
    case SK_TEXT: {
        g.resize(4);
        Apply(m, s.v[0], s.v[1], g[0], g[1]);
        double ux, uy, vx, vy;
        ApplyLin(m, std::cos(s.v[3]), std::sin(s.v[3]), ux, uy);
        ApplyLin(m, -std::sin(s.v[3]), std::cos(s.v[3]), vx, vy);
        // The height follows the stretch of the text's upward direction and the angle that of its
        // baseline. Upright text under Scale(3, 1) keeps its height, as a text figure has no width
        // of its own here.
        g[2] = s.v[2] * std::hypot(vx, vy);
        g[3] = NormAngle(std::atan2(uy, ux));
        Fig(s.kindNo, B_FIGKIND_TEXT, g, &s.text, ra, c.group);
        break;
    }
    case SK_GROUP: {
        B_FigNode* grp = NewGroup(ra);
        if (!grp) {
            Skip(s.kindNo, "図形が多すぎるため");
            break;
        }
        // the members share the group's attributes
        Ctx inner = c;
        inner.m = m;
        inner.group = grp;
        for (const Shape& k : s.kids) {
            if (m_bFull) break;
            Emit(k, inner, &ra);
        }
        Attach(grp, c.group);
        break;
    }
    default:
        break;
    }
}

void Importer::Finish()
{
    // layers: names and states, the first DXF layer of a Quon layer names it
    std::vector<bool> named(BGB_LAYER_KEYS, false);
    for (size_t i = 0; i < m_layers.size(); ++i) {
        WORD key = m_table.VelkToQuon_Layer((WORD)std::min<size_t>(i, 0xFFFF));
        if (!bgbIsLayerKey(key)) continue;
        size_t at = (size_t)bgbLayerNo(key) * BGB_LAYER_SUBCOUNT + (size_t)bgbLayerSub(key);
        if (named[at]) {
            if (i >= BGB_LAYER_KEYS) ++m_rep.skipped["LAYER (2048 を超える画層は画層 0 へ)"];
            continue;
        }
        named[at] = true;
        m_zum->SetLayerName(key, m_layers[i].name.c_str());
        m_zum->SetLayerSts(key, m_layers[i].sts);
    }
    if (!m_currentLayer.empty()) {
        WORD key = m_table.VelkToQuon_Layer((WORD)std::min(LayerOf(m_currentLayer), 0xFFFF));
        if (bgbIsLayerKey(key)) m_zum->SetCurrentLayer(key);
    }
    m_zum->SetActiveLayer(m_zum->GetCurrentLayer());

    // paper and scale: A3 lying, at the smallest scale the extents fit
    tagRAREA ext;
    bool have = false;
    // Used only when both corners were given and are in order. A drawing without figures often has
    // them the wrong way round.
    if (m_haveExt[0] && m_haveExt[1] && m_ext[0] <= m_ext[2] && m_ext[1] <= m_ext[3]) {
        ext = tagRAREA{m_ext[0] * m_unit, m_ext[1] * m_unit, m_ext[2] * m_unit, m_ext[3] * m_unit};
        have = std::isfinite(ext.left) && std::isfinite(ext.right) && std::isfinite(ext.bottom) &&
               std::isfinite(ext.top) && std::fabs(ext.left) <= kHalfRange && std::fabs(ext.right) <= kHalfRange &&
               std::fabs(ext.bottom) <= kHalfRange && std::fabs(ext.top) <= kHalfRange;
    }
    // Measured from the figures when the header gives nothing usable.
    if (!have) have = bcnvZumExtent(m_zum, ext) != FALSE;
    if (!have) ext = tagRAREA{0, 0, 0, 0};
    tagRAREA paper;
    bgbGetStdPaper(3, &paper);
    double pw = paper.right - paper.left, ph = paper.top - paper.bottom;
    long denom = bcnvScaleToFit(ext.right - ext.left, ext.bottom <= ext.top ? ext.top - ext.bottom : 0, pw, ph);
    double cx = (ext.left + ext.right) / 2, cy = (ext.bottom + ext.top) / 2;
    // With nothing to fit, the centre is half the paper, which at scale 1 puts its lower left
    // corner on the origin.
    if (!have) cx = pw / 2, cy = ph / 2;
    // The paper is widened by the scale round the middle of the drawing: a width of 420 at 1 to
    // 100 covers 42000.
    tagRAREA area{cx - pw * denom / 2, cy - ph * denom / 2, cx + pw * denom / 2, cy + ph * denom / 2};
    m_zum->SetPaperSize(3);
    m_zum->SetZumenScale(1, denom);
    m_zum->SetPaperArea(area);
    // The farthest edge of the paper from the origin picks the smallest coordinate range whose
    // half covers it; the search ends at kind 3.
    double reach = std::max(std::max(std::fabs(area.left), std::fabs(area.right)),
                            std::max(std::fabs(area.bottom), std::fabs(area.top)));
    int kind = 0;
    while (kind < 3 && bgbRangeWidth(kind) / 2 < reach) ++kind;
    m_zum->SetRangeKind(kind);
}

}  // namespace

// Reads the whole DXF data into the drawing: 0 or -1.
int Read(Source& src, BGB_CZum* zum, BCNV_DxfReport& rep, const BCNV_DxfLimits& lim)
{
    rep = BCNV_DxfReport();
    // The drawing is emptied before the data is looked at, so its former contents are gone also
    // when the import fails.
    zum->DeleteAllSheets();
    zum->ClearEquipBlocks();
    int r = -1;
    try {
        Reader rd(src);
        if (!rd.Start()) {
            rep.error = "DXF ではありません";
        } else {
            rep.binary = rd.IsBinary();
            const BCN_CVelkTable* table = bcnvGetCurrentTable(BCNV_IMPORT_DXF);
            Importer im(rd, zum, rep, lim, *table);
            r = im.Run();
        }
    } catch (const std::bad_alloc&) {
        rep.error = "メモリが足りません";
        // Lack of memory gets a value of its own, so that bcnvImportDxfFile can show another
        // message; bcnvDxfRead makes it -1.
        r = -2;
    }
    if (r != 0) {
        // Whatever was drawn before the failure is removed; the caller gets the whole drawing or
        // no sheets.
        zum->DeleteAllSheets();
        return r;
    }
    if (!zum->GetCurrentSheet() && zum->GetSheetCount()) zum->SetCurrentSheet(zum->GetSheetAt(0));
    return 0;
}

}  // namespace dxf

int bcnvDxfRead(const void* data, size_t size, BGB_CZum* zum, BCNV_DxfReport* report, const BCNV_DxfLimits* limits)
{
    BCNV_DxfReport own;
    BCNV_DxfReport& rep = report ? *report : own;
    // Bad arguments are refused before anything is changed. Without a report from the caller a
    // local one takes the messages.
    if (!zum || (!data && size)) {
        rep = BCNV_DxfReport();
        rep.error = "DXF ではありません";
        return -1;
    }
    // The start of the data is enough to tell the format. Here the drawing is emptied, as after a
    // failed import.
    if (!bcnvIsDxf(data, (DWORD)std::min<size_t>(size, 4096))) {
        zum->DeleteAllSheets();
        rep = BCNV_DxfReport();
        rep.error = "DXF ではありません";
        return -1;
    }
    dxf::MemorySource src(data, size);
    BCNV_DxfLimits lim = limits ? *limits : BCNV_DxfLimits();
    return dxf::Read(src, zum, rep, lim) == 0 ? 0 : -1;
}

// One line for each entry, sorted by name as the map is. After 40 lines "..." stands for the rest,
// which keeps the message box at a bearable size. The last line break is taken off.
std::string bcnvDxfSkippedText(const BCNV_DxfReport& report)
{
    std::string t;
    size_t shown = 0;
    for (const auto& e : report.skipped) {
        if (shown == 40) {
            t += "...\n";
            break;
        }
        t += e.first + ": " + std::to_string(e.second) + "\n";
        ++shown;
    }
    if (!t.empty()) t.pop_back();
    return t;
}

// The file-kind side of bcnvImport (bcnvvelk.cpp calls it for BCNV_IMPORT_DXF).
int bcnvImportDxfFile(const char* path, BGB_CZum* zum, int* pVersion)
{
    HANDLE h = lcfileOpenRead(path, FILE_FLAG_SEQUENTIAL_SCAN);
    if (h == INVALID_HANDLE_VALUE) {
        bmsgSet(BCNV_MSG_DXF_NOTDXF, 4, path, nullptr);
        return -1;
    }
    BCNV_DxfReport rep;
    int r;
    {
        BZL_CReadScope scope(h);
        char head[4096];
        DWORD got = 0;
        if (!ReadFile(h, head, sizeof(head), &got, nullptr) || !bcnvIsDxf(head, got)) {
            bmsgSet(BCNV_MSG_DXF_NOTDXF, 4, path, nullptr);
            zum->DeleteAllSheets();
            return -1;
        }
        // The test above has moved the file position, and the reader must begin at the first byte.
        SetFilePointer(h, 0, nullptr, FILE_BEGIN);
        dxf::FileSource src(h);
        r = dxf::Read(src, zum, rep, BCNV_DxfLimits());
    }
    if (r != 0) {
        if (r == -2)
            bmsgSet(BCNV_MSG_DXF_TOOLARGE, 4, path, nullptr);
        else
            bmsgSet(BCNV_MSG_DXF_BROKEN, 4, path, rep.error.c_str(), nullptr);
        return -1;
    }
    // the equipment kind: the manager's for foreign files in a job, else the running one
    BOP_CManager* mgr = BOP_CManager::Instance();
    WORD kind = BGB_sCSys.m_wEquipKind;
    if (mgr && mgr->IsJobMode() && mgr->GetEquipKind() > 0 && mgr->GetEquipKind() < BGB_EQUIP_MAX)
        kind = mgr->GetEquipKind();
    zum->SetEquipKind(kind);
    zum->SetSourcePath(path);
    // A file that does not name its release is reported as 1009.
    if (pVersion) *pVersion = rep.release ? rep.release : 1009;
    ltraceCall("bcnvImportDxf", "%s,%s,%lu,%u", path, rep.binary ? "binary" : "ascii", (unsigned long)rep.figures,
               (unsigned)rep.skipped.size());
    // Entities passed over are only a notice: the box is shown, and the import still counts as
    // done.
    if (!rep.skipped.empty()) {
        bmsgSet(BCNV_MSG_DXF_SKIPPED, 0, path, bcnvDxfSkippedText(rep).c_str(), nullptr);
        bmsgDispMsgBox(0);
    }
    return 0;
}
