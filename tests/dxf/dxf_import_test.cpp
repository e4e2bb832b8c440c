// DXF files written by an independent writer (tests/dxf/dxfgen.py, ezdxf)
// import into the figures it expects, field by field, in ASCII and in
// binary form, and the import reads back equal as a Quon drawing; hostile
// and damaged files are bounded, refused or imported in part with the
// list of what was passed over.
#include <gtest/gtest.h>
#include <windows.h>
#include <cmath>
#include <fstream>
#include <sstream>
#include "../drawing/drawing_fixture.h"
#include "NXBCNV/BCN_CVelkTable.h"
#include "NXBCNV/bcnv.h"
#include "NXBCNV/bcnvdxf.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BOP_CManager.h"
#include "NXBCOMMN/bmsg.h"
#include "NXBZLINK/bzl.h"
#include "BRENORST/ltrace.h"

using namespace drawtest;

namespace {

const char kDir[] = "dxf\\";

// Turns pairs of hex digits into bytes: "4C31" gives "L1". Names and texts are stored this way so
// that one with spaces is still a single token for >>; "-" stands for the empty string, which
// could not be a token at all.
std::string Unhex(const std::string& h)
{
    if (h == "-") return std::string();
    std::string s;
    for (size_t i = 0; i + 1 < h.size(); i += 2) s += (char)strtol(h.substr(i, 2).c_str(), nullptr, 16);
    return s;
}

// One item of an expectation file.
struct Exp {
    // what decides how Checker::One reads nums. FIG holds the figure's geometry, except that a
    // GROUPN holds its number of children. ONELLIPSE holds the centre, two axis vectors, the start
    // and end parameters and a closed flag. ENDS holds the first and last point and a point count,
    // where 0 leaves the count unchecked.
    std::string what;   // FIG, ONELLIPSE, ENDS
    std::string kind;
    std::string layer, colour;
    int ltype = 0, lweight = -3;
    std::vector<double> nums;
    std::string text;
    bool hasText = false;
    std::vector<Exp> kids;
};

struct Expectation {
    double unit = 1;
    std::vector<std::pair<std::string, int>> layers;   // name and state, in the import's order
    std::vector<Exp> figs;
    std::vector<std::pair<std::string, DWORD>> skips;
    // Stays -1 when the file is missing or has no COUNT line, which the test's check for a count
    // above 0 then reports.
    int count = -1;
};

Expectation LoadExpectation(const std::string& path)
{
    Expectation e;
    std::ifstream f(path);
    std::string line;
    // The top of the stack is the list that takes the next item: "{" opens the kids of the item
    // just added, "}" returns to the list around it. The pointers stay valid because only the top
    // list grows; an item whose kids are on the stack lies in a list further down, which does not
    // move meanwhile.
    std::vector<std::vector<Exp>*> stack{&e.figs};
    while (std::getline(f, line)) {
        std::istringstream in(line);
        std::string w;
        in >> w;
        if (w == "UNIT") {
            in >> e.unit;
        } else if (w == "LAYER") {
            int i, sts;
            std::string name;
            in >> i >> name >> sts;
            e.layers.push_back({Unhex(name), sts});
        } else if (w == "FIG" || w == "ONELLIPSE" || w == "ENDS") {
            Exp x;
            x.what = w;
            if (w == "FIG") in >> x.kind;
            std::string layer;
            in >> layer >> x.colour >> x.ltype >> x.lweight;
            x.layer = Unhex(layer);
            std::string tok;
            while (in >> tok) {
                char* end = nullptr;
                double v = strtod(tok.c_str(), &end);
                // Hex digits can look like a number, so a TEXT takes its first four numeric tokens
                // as numbers and what comes after as its text: a fifth token "31" is the text "1".
                // A lone "-" is no number to strtod and so becomes an empty text.
                if (end && *end == 0 && x.kind != "TEXT") {
                    x.nums.push_back(v);
                } else if (end && *end == 0 && x.nums.size() < 4) {
                    x.nums.push_back(v);
                } else {
                    x.text = Unhex(tok);
                    x.hasText = true;
                }
            }
            stack.back()->push_back(x);
        } else if (w == "{") {
            stack.push_back(&stack.back()->back().kids);
        } else if (w == "}") {
            stack.pop_back();
        } else if (w == "SKIP") {
            DWORD n;
            std::string kind;
            in >> n;
            std::getline(in, kind);
            // The kind is the rest of the line because it may contain spaces, as in "INSERT
            // (...)"; substr(1) drops the space after the number. A SKIP line needs a kind, since
            // substr throws on an empty rest.
            e.skips.push_back({kind.substr(1), n});
        } else if (w == "COUNT") {
            in >> e.count;
        }
    }
    return e;
}

// The tolerance is 1e-9 of the largest of the two values and scale: 1000 may be off by 1e-6. Close
// to zero scale takes over, as a purely relative test would fail on 0 against 1e-15. NaN is near
// nothing.
bool Near(double a, double b, double scale = 1)
{
    return std::fabs(a - b) <= 1e-9 * std::max(std::max(std::fabs(a), std::fabs(b)), scale);
}

// Compares an imported drawing with an expectation, translating the expected layers, colours and
// lines through the converter's current DXF table. It keeps a reference to the expectation, which
// must outlive it.
class Checker {
public:
    Checker(BGB_CZum* z, const Expectation& e) : m_z(z), m_e(e), m_t(*bcnvGetCurrentTable(BCNV_IMPORT_DXF)) {}

    WORD KeyOf(const std::string& name) const
    {
        // The position in the expectation's list serves as the layer number that the table
        // translates, so the LAYER lines must stand in the import's order.
        for (size_t i = 0; i < m_e.layers.size(); ++i)
            if (m_e.layers[i].first == name) return m_t.VelkToQuon_Layer((WORD)i);
        ADD_FAILURE() << "no layer " << name;
        return 0;
    }

    void Attrs(const Exp& x, const B_FigNode* n, const std::string& where) const
    {
        EXPECT_EQ(n->attr.layer, KeyOf(x.layer)) << where;
        // "aci:7" looks colour 7 up in the table; with the other four-character prefix the rest is
        // a hex RGB value, which bypasses the table and is marked with BBATR_COLOR_RGB.
        DWORD c = x.colour.compare(0, 4, "aci:") == 0
                      ? m_t.VelkToQuon_Color((DWORD)atoi(x.colour.c_str() + 4))
                      : (BBATR_COLOR_RGB | (DWORD)strtoul(x.colour.c_str() + 4, nullptr, 16));
        EXPECT_EQ(n->attr.color, c) << where << " " << x.colour;
        EXPECT_EQ(n->attr.lineType, m_t.VelkToQuon_LineType((WORD)x.ltype)) << where;
        EXPECT_EQ(n->attr.lineWidth, m_t.VelkToQuon_LineWidth((WORD)x.lweight)) << where;
    }

    // Checks one figure and, by calling itself, its children. A failed ASSERT leaves this call
    // alone, so the siblings and the figures after it are still compared; where grows by "/0",
    // "/1" and so on to name the place.
    void One(const Exp& x, const B_FigNode* n, const std::string& where) const
    {
        ASSERT_NE(n, nullptr) << where << ": missing";
        Attrs(x, n, where);
        const double sc = 1e-3 * m_e.unit;   // coordinates compare relative to a millimetre of the drawing
        if (x.what == "FIG") {
            static const std::map<std::string, WORD> kinds = {
                {"LINE", B_FIGKIND_LINE}, {"ARC", B_FIGKIND_ARC}, {"CIRCLE", B_FIGKIND_CIRCLE},
                {"POLYLINE", B_FIGKIND_POLYLINE}, {"POLYGON", B_FIGKIND_POLYGON}, {"TEXT", B_FIGKIND_TEXT},
                {"GROUP", B_FIGKIND_GROUP}, {"GROUPN", B_FIGKIND_GROUP}};
            ASSERT_EQ(n->Kind(), kinds.at(x.kind)) << where << " " << x.kind;
            // Children are counted but not compared, which lets the expectation of a large array
            // stay one line.
            if (x.kind == "GROUPN") {   // a group of so many figures
                EXPECT_EQ(bfigGetChildren((B_FigNode*)n), (int)x.nums[0]) << where;
                return;
            }
            ASSERT_EQ(n->geom.size(), x.nums.size()) << where;
            for (size_t i = 0; i < x.nums.size(); ++i) {
                // Angles do not grow with the drawing's unit, so they compare with a scale of 1
                // instead of sc. In an ARC they follow the first three values, in a TEXT the angle
                // is the fourth.
                bool angle = (x.kind == "ARC" && i >= 3) || (x.kind == "TEXT" && i == 3);
                EXPECT_TRUE(Near(n->geom[i], x.nums[i], angle ? 1 : sc))
                    << where << " [" << i << "] " << n->geom[i] << " != " << x.nums[i];
            }
            if (x.hasText) EXPECT_EQ(n->text, x.text) << where;
            const B_FigNode* c = n->child;
            // A missing child makes c null, and it stays null, so each further expected child is
            // reported as missing too. What is left in c after the loop is a child too many.
            for (size_t i = 0; i < x.kids.size(); ++i, c = c ? c->next : nullptr)
                One(x.kids[i], c, where + "/" + std::to_string(i));
            EXPECT_EQ(c, nullptr) << where << ": more children than expected";
        } else if (x.what == "ONELLIPSE") {
            ASSERT_EQ(n->Kind(), B_FIGKIND_POLYLINE) << where;
            double cx = x.nums[0], cy = x.nums[1], mx = x.nums[2], my = x.nums[3], nx = x.nums[4], ny = x.nums[5];
            // Solves point = c * (mx, my) + s * (nx, ny) for c and s by Cramer's rule; the point
            // is on the ellipse when c² + s² is 1. With axes (2, 0) and (0, 1), det is 2 and the
            // point (0, 1) gives c = 0, s = 1, a parameter of a quarter turn. The axes need not be
            // perpendicular, but must not be parallel, or det is 0.
            double det = mx * ny - my * nx;
            size_t pts = n->geom.size() / 2;
            ASSERT_GE(pts, 8u) << where;
            for (size_t i = 0; i < pts; ++i) {
                double px = n->geom[2 * i] - cx, py = n->geom[2 * i + 1] - cy;
                double c = (px * ny - py * nx) / det, s = (mx * py - my * px) / det;
                EXPECT_NEAR(c * c + s * s, 1.0, 1e-9) << where << " point " << i;
                // atan2 answers between -pi and pi, so remainder brings the expected parameter
                // there as well: 3/2 pi becomes -1/2 pi.
                if (i == 0) EXPECT_NEAR(std::atan2(s, c), std::remainder(x.nums[6], 2 * M_PI), 1e-9) << where;
                if (i + 1 == pts && !x.nums[8])
                    EXPECT_NEAR(std::atan2(s, c), std::remainder(x.nums[7], 2 * M_PI), 1e-9) << where;
            }
            // A closed curve must end on its first point exactly, without a tolerance.
            if (x.nums[8]) {
                EXPECT_EQ(n->geom[0], n->geom[2 * pts - 2]) << where << ": closed";
                EXPECT_EQ(n->geom[1], n->geom[2 * pts - 1]) << where;
            }
        } else if (x.what == "ENDS") {
            ASSERT_EQ(n->Kind(), B_FIGKIND_POLYLINE) << where;
            size_t k = n->geom.size();
            ASSERT_GE(k, 4u);
            // Only the two ends are compared, and the number of points if one is given; the points
            // between are left to the import.
            EXPECT_TRUE(Near(n->geom[0], x.nums[0], sc) && Near(n->geom[1], x.nums[1], sc)) << where;
            EXPECT_TRUE(Near(n->geom[k - 2], x.nums[2], sc) && Near(n->geom[k - 1], x.nums[3], sc)) << where;
            if (x.nums[4] > 0) EXPECT_EQ(k / 2, (size_t)x.nums[4]) << where;
        }
    }

    // Checks the sheet and the layers first, then walks the top figures in step with the expected
    // ones, so their order counts. One more Next() after the last must answer null.
    void All() const
    {
        ASSERT_EQ(m_z->GetSheetCount(), 1);
        BGB_CSheet* s = m_z->GetSheetAt(0);
        EXPECT_STREQ(s->GetSheetName(), "Model");
        EXPECT_FALSE(s->HasOwnScale());
        for (size_t i = 0; i < m_e.layers.size(); ++i) {
            WORD key = m_t.VelkToQuon_Layer((WORD)i);
            EXPECT_STREQ(m_z->GetLayerName(key), m_e.layers[i].first.c_str()) << "layer " << i;
            EXPECT_EQ(m_z->GetLayerSts(key), m_e.layers[i].second) << "layer " << i;
        }
        BFG_CWalkTop walk(s);
        int i = 0;
        for (const Exp& x : m_e.figs) One(x, walk.Next(), "#" + std::to_string(i++));
        EXPECT_EQ(walk.Next(), nullptr) << "more figures than expected";
    }

private:
    BGB_CZum* m_z;
    const Expectation& m_e;
    const BCN_CVelkTable& m_t;
};

std::vector<BYTE> Bytes(const std::string& s) { return std::vector<BYTE>(s.begin(), s.end()); }

// Imports a DXF file through the converter, answering the list of what was
// passed over; the list's text from the trace.
int ImportFile(const std::string& path, BGB_CZum* z, int* version, std::string* skipped = nullptr)
{
    ltraceEnable(TRUE);
    // Cleared before the import so that the search below finds this import's message and not one
    // of an earlier file. The answer for the message box is also queued beforehand, and
    // lscriptClear afterwards drops it if no box asked for it.
    ltraceClear();
    lscriptPush("bmsgDispMsgBox", IDOK);
    int r = bcnvImport(BCNV_IMPORT_DXF, path.c_str(), z, version, nullptr);
    lscriptClear();
    if (skipped) {
        int at = ltraceFind("bmsgDispMsgBox(0x90062");
        *skipped = at >= 0 ? ltraceEntries()[(size_t)at] : std::string();
    }
    return r;
}

class DxfFiles : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(DxfFiles, ImportAsTheWriterExpectsInAsciiAndBinaryAndReadBackAsQuonDrawings)
{
    const std::string name = GetParam();
    Expectation e = LoadExpectation(std::string(kDir) + name + ".expect");
    ASSERT_GT(e.count, 0) << "the expectation of " << name << " (tests/dxf/dxfgen.py)";
    for (const char* form : {"", "_bin"}) {
        SCOPED_TRACE(name + form);
        const std::string path = std::string(kDir) + name + form + ".dxf";
        EXPECT_EQ(bcnvGetImportType(path.c_str()), BCNV_IMPORT_DXF);
        Zum z;
        int version = 0;
        std::string skipped;
        ASSERT_EQ(ImportFile(path, z.z, &version, &skipped), 0) << bmsgGetText();
        // Both R12 names contain "r12" and carry version 1009; "every_r2018" does not and carries
        // 1032.
        EXPECT_EQ(version, name.find("r12") != std::string::npos ? 1009 : 1032);
        Checker(z.z, e).All();
        EXPECT_TRUE(z.z->IsModified());
        EXPECT_STREQ(z.z->GetSourcePath(), path.c_str());
        // The message lists each kind as "MESH: 1"; the same counts are compared as numbers
        // further down, through the report.
        for (const auto& s : e.skips)
            EXPECT_NE(skipped.find(s.first + ": " + std::to_string(s.second)), std::string::npos)
                << s.first << " in " << skipped;
        // paper and scale from the extents: all figures lie on the paper
        tagRAREA pa = z.z->GetPaperArea();
        EXPECT_EQ(z.z->GetPaperSize(), 3);
        EXPECT_FALSE(bcnvSetViewRate(z.z, 0)) << "the figures fit the paper the import chose";
        // The paper's width is in the drawing's real size, so a scale of 1:100 has to give a width
        // of 42000.
        EXPECT_DOUBLE_EQ((pa.right - pa.left) / z.z->GetZumenScale().denom, 420.0);

        // the same bytes from memory give the same drawing, and the report
        Zum m;
        BCNV_DxfReport rep;
        // Both results of Load live until the end of the full expression, so data() stays valid
        // throughout the read.
        ASSERT_EQ(bcnvDxfRead(Load(path).data(), Load(path).size(), m.z, &rep), 0) << rep.error;
        EXPECT_EQ(rep.binary, *form != 0);
        for (const auto& s : e.skips) EXPECT_EQ(rep.skipped[s.first], s.second) << s.first;
        EXPECT_EQ(bfigCountFigures(m.z), bfigCountFigures(z.z));
        EXPECT_EQ(rep.figures, bfigCountFigures(z.z));

        // a Quon drawing of it reads back equal
        TempDir td;
        ASSERT_EQ(bzlZumWrite((td + "back.qns").c_str(), z.z), 1);
        Zum back;
        ASSERT_EQ(bzlZumRead((td + "back.qns").c_str(), back.z, 0), 1);
        ExpectZumEqual(z.z, back.z);
        DeleteFileA((td + "back.qns.lck").c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Ezdxf, DxfFiles, ::testing::Values("every_r2018", "every_r12", "text_r12_1252"));

// ---------------------------------------------------------------------------
// Files written here: what a hostile or damaged file does.

namespace {

// Builds a small ASCII file. The arguments are inserted as they are and must be whole groups, each
// a code line and a value line ending in '\n', or all that follows falls out of step. Without
// blocks there is no BLOCKS section at all.
std::string Dxf(const std::string& entities, const std::string& blocks = "", const std::string& header = "")
{
    std::string s = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n" + header + "0\nENDSEC\n";
    if (!blocks.empty()) s += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
    s += "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
    return s;
}

int ReadText(const std::string& text, BGB_CZum* z, BCNV_DxfReport* rep, const BCNV_DxfLimits* lim = nullptr)
{
    return bcnvDxfRead(text.data(), text.size(), z, rep, lim);
}

}  // namespace

TEST(DxfHostile, CountsAreNotTrustedAndBlocksCannotInsertThemselvesOrNestWithoutEnd)
{
    // ten million vertices claimed, three there
    {
        Zum z;
        BCNV_DxfReport rep;
        ASSERT_EQ(ReadText(Dxf("0\nLWPOLYLINE\n8\n0\n90\n10000000\n70\n0\n10\n0\n20\n0\n10\n1\n20\n0\n10\n1\n20\n1\n"),
                           z.z, &rep),
                  0)
            << rep.error;
        B_FigNode* f = (B_FigNode*)z.z->GetSheetAt(0)->GetFirstTop();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->geom, (std::vector<double>{0, 0, 1, 0, 1, 1}));
    }
    // a block that inserts itself, and one through another
    {
        std::string blocks = "0\nBLOCK\n2\nSELF\n10\n0\n20\n0\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n0\nINSERT\n2\nSELF\n10\n5\n20\n0\n0\nENDBLK\n"
                             "0\nBLOCK\n2\nP\n0\nINSERT\n2\nQ\n0\nENDBLK\n0\nBLOCK\n2\nQ\n0\nINSERT\n2\nP\n0\nCIRCLE\n10\n0\n20\n0\n40\n1\n0\nENDBLK\n";
        Zum z;
        BCNV_DxfReport rep;
        ASSERT_EQ(ReadText(Dxf("0\nINSERT\n2\nSELF\n10\n0\n20\n0\n0\nINSERT\n2\nP\n", blocks), z.z, &rep), 0) << rep.error;
        // One refusal is for the INSERT inside SELF, the other for Q inserting P again. The five
        // figures are SELF's group and line, then P's group, Q's group and the circle.
        EXPECT_EQ(rep.skipped["INSERT (自分自身を挿入)"], 2u);
        EXPECT_EQ(bfigCountFigures(z.z), 5u) << "two groups: the line, and P with Q's group holding the circle";
    }
    // twenty blocks each inserting the next
    {
        std::string blocks;
        for (int i = 0; i < 20; ++i)
            blocks += "0\nBLOCK\n2\nB" + std::to_string(i) + "\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n0\n0\nINSERT\n2\nB" +
                      std::to_string(i + 1) + "\n0\nENDBLK\n";
        blocks += "0\nBLOCK\n2\nB20\n0\nENDBLK\n";
        Zum z;
        BCNV_DxfReport rep;
        ASSERT_EQ(ReadText(Dxf("0\nINSERT\n2\nB0\n", blocks), z.z, &rep), 0);
        EXPECT_EQ(rep.skipped["INSERT (入れ子が深すぎる)"], 1u);
        // Each level down to the limit adds a group and a line, so a limit of 8 would give 16. The
        // chain breaks at one INSERT, hence the single refusal; it has to be longer than the limit
        // for that.
        EXPECT_EQ(bfigCountFigures(z.z), 2u * BCNV_DXF_MAX_NESTING);
    }
    // arrays far beyond the limit stop at it, soon
    {
        // Each array asks for 32767 * 32767 = 1,073,676,289 copies. Block E is empty, so its
        // copies add no figures and a limit on figures alone would never end that loop; the time
        // check covers this case, and block L covers the limit itself.
        std::string blocks = "0\nBLOCK\n2\nE\n0\nENDBLK\n0\nBLOCK\n2\nL\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n0\n0\nENDBLK\n";
        BCNV_DxfLimits lim;
        lim.maxFigures = 20000;
        Zum z;
        BCNV_DxfReport rep;
        DWORD t0 = GetTickCount();
        ASSERT_EQ(ReadText(Dxf("0\nINSERT\n2\nE\n70\n32767\n71\n32767\n0\nINSERT\n2\nL\n70\n32767\n71\n32767\n44\n1\n45\n1\n",
                               blocks),
                           z.z, &rep, &lim),
                  0);
        EXPECT_LT(GetTickCount() - t0, 5000u);
        EXPECT_GE(rep.skipped["INSERT (図形が多すぎるため)"], 1u);
        EXPECT_LE(bfigCountFigures(z.z), lim.maxFigures);
    }
}

TEST(DxfHostile, GroupsOutOfOrderUnknownCodesAndBrokenBoundariesArePassedOverAndCounted)
{
    // Only the LINE at the start and the HATCH may arrive. The hatch keeps the path that was
    // complete and loses the second one, which claims a million edges and breaks off in the first.
    // 1e400 is beyond a double and counts as a bad number, not as a far point.
    Zum z;
    BCNV_DxfReport rep;
    std::string ents =
        "0\nLINE\n11\n3\n21\n4\n85\nwhat\n10\n1\n20\n2\n"                           // end point first, code 85 unknown
        "0\nHATCH\n91\n2\n92\n2\n72\n0\n73\n1\n93\n3\n10\n0\n20\n0\n10\n5\n20\n0\n10\n5\n20\n5\n"   // a good path
        "92\n1\n93\n1000000\n72\n1\n10\n0\n20\n0\n"                                   // a broken edge
        "0\nMESH\n0\nVERTEX\n0\nSEQEND\n0\nPOINT\n10\n1e400\n20\n0\n"
        "0\nCIRCLE\n10\n0\n20\n0\n40\n0\n0\nTEXT\n10\n0\n20\n0\n1\nx\n60\n1\n0\nLINE\n67\n1\n";
    ASSERT_EQ(ReadText(Dxf(ents), z.z, &rep), 0) << rep.error;
    BFG_CWalkTop walk(z.z->GetSheetAt(0));
    B_FigNode* line = walk.Next();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->geom, (std::vector<double>{1, 2, 3, 4}));
    B_FigNode* hatch = walk.Next();
    ASSERT_NE(hatch, nullptr);
    EXPECT_EQ(hatch->Kind(), B_FIGKIND_GROUP);
    EXPECT_EQ(bfigGetChildren(hatch), 1);
    EXPECT_EQ(walk.Next(), nullptr);
    EXPECT_EQ(rep.skipped["グループコード 85"], 1u);
    EXPECT_EQ(rep.skipped["HATCH (境界の途中まで)"], 1u);
    EXPECT_EQ(rep.skipped["MESH"], 1u);
    EXPECT_EQ(rep.skipped["VERTEX (所属する図形なし)"], 1u);
    EXPECT_EQ(rep.skipped["SEQEND (所属する図形なし)"], 1u);
    EXPECT_EQ(rep.skipped["POINT (数値が不正)"], 1u);
    EXPECT_EQ(rep.skipped["CIRCLE (半径が 0)"], 1u);
    EXPECT_EQ(rep.skipped["TEXT (非表示)"], 1u);
    EXPECT_EQ(rep.skipped["LINE (ペーパー空間)"], 1u);
    std::string text = bcnvDxfSkippedText(rep);
    EXPECT_NE(text.find("MESH: 1\n"), std::string::npos) << text;
}

TEST(DxfHostile, DamagedFilesAreRefusedAndLeaveNoSheet)
{
    // Both cuts end right after a group code. "CIRCLE", "10" and their two line ends are ten
    // characters, so the first leaves code 10 without its value; the second leaves code 40 without
    // its.
    const std::string good = Dxf("0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n0\nCIRCLE\n10\n0\n20\n0\n40\n2\n");
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"cut inside the entities", good.substr(0, good.find("CIRCLE") + 10)},
        {"cut after a group code", good.substr(0, good.find("40\n") + 3)},
        {"a group code that is no number", "0\nSECTION\n2\nENTITIES\nx1\nLINE\n0\nENDSEC\n0\nEOF\n"},
        {"no DXF", "hello\nworld\n"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zum z;
        // The sheet is there before the read, so a count of 0 afterwards shows that a failed read
        // empties the drawing.
        binitSheetCreate(z.z, 1, "old");
        BCNV_DxfReport rep;
        EXPECT_EQ(ReadText(c.text, z.z, &rep), -1);
        EXPECT_FALSE(rep.error.empty());
        EXPECT_EQ(z.z->GetSheetCount(), 0);
    }
    // through the converter: the message says where
    TempDir td;
    const std::string cut = td + "cut.dxf", garbage = td + "garbage.dxf";
    Save(cut, Bytes(cases[0].text));
    Save(garbage, Bytes("\x89PNG not a drawing"));
    Zum z;
    bmsgClear();
    // The cut file is still recognised, since its beginning is whole, and fails only in the
    // import; the garbage is already turned away by the type check. Each message is looked at
    // before the next call can replace it.
    EXPECT_EQ(bcnvGetImportType(cut.c_str()), BCNV_IMPORT_DXF);
    EXPECT_EQ(bcnvImport(BCNV_IMPORT_DXF, cut.c_str(), z.z, nullptr, nullptr), -1);
    EXPECT_EQ(bmsgGetMsgNo(), (DWORD)BCNV_MSG_DXF_BROKEN);
    EXPECT_NE(std::string(bmsgGetText()).find("\x8d\x73\x96\xda"), std::string::npos) << "the line: " << bmsgGetText();
    EXPECT_EQ(bcnvGetImportType(garbage.c_str()), -1);
    EXPECT_EQ(bmsgGetMsgNo(), (DWORD)BCNV_MSG_DXF_NOTDXF);
    bmsgClear();
}

TEST(DxfImport, TheDrawingTakesTheManagersEquipmentKindInAJobAndTheRunningOneOtherwise)
{
    TempDir td;
    const std::string p = td + "kind.dxf";
    Save(p, Bytes(Dxf("0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n")));
    BOP_CManager* m = BOP_CManager::Instance();
    WORD running = BGB_sCSys.m_wEquipKind;
    BGB_sCSys.m_wEquipKind = 6;
    // In a job the manager's kind 5 wins over the running 6; 0 and 40 are not taken as kinds and
    // fall back to 6, as does everything outside a job.
    struct { bool job; WORD kind; WORD expect; } cases[] = {{false, 5, 6}, {true, 5, 5}, {true, 0, 6}, {true, 40, 6}};
    for (const auto& c : cases) {
        m->Reset();
        m->SetJobMode(c.job);
        m->SetEquipKind(c.kind);
        Zum z;
        ASSERT_EQ(bcnvImport(BCNV_IMPORT_DXF, p.c_str(), z.z, nullptr, nullptr), 0);
        EXPECT_EQ(z.z->GetEquipKind(), c.expect) << c.job << " " << c.kind;
    }
    m->Reset();
    BGB_sCSys.m_wEquipKind = running;
}

TEST(DxfImport, TextsOfEveryEncodingBecomeCodePage932WithWhatItLacksShown)
{
    struct Case {
        const char* acadver;
        const char* codepage;
        std::string raw, expect;
    } cases[] = {
        {"AC1021", "ANSI_1252", "\xE6\x97\xA5\xE6\x9C\xAC \xE2\x82\xAC", "\x93\xfa\x96\x7b \x81\xac"},   // UTF-8, € has no place
        {"AC1015", "ANSI_932", "\x93\xfa\x96\x7b", "\x93\xfa\x96\x7b"},
        {"AC1015", "ANSI_1252", "caf\xE9 \\U+65E5^I1", "caf\x81\xac \x93\xfa 1"},   // é has none in 932
        {"AC1009", "ANSI_1252", "\\M+193FA 50%%d %%p1 %%c3 100%%%", "\x93\xfa 50\x81\x8b \x81\x7d" "1 \x83\xd3" "3 100%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        std::string header = std::string("9\n$DWGCODEPAGE\n3\n") + c.codepage + "\n";
        std::string text = Dxf("0\nTEXT\n10\n0\n20\n0\n40\n1\n1\n" + c.raw + "\n", "", header);
        // Dxf always writes AC1015, and its first occurrence is the header's value; the other
        // versions are also six characters long, so only that value changes.
        size_t at = text.find("AC1015");
        text.replace(at, 6, c.acadver);
        Zum z;
        BCNV_DxfReport rep;
        ASSERT_EQ(ReadText(text, z.z, &rep), 0) << rep.error;
        B_FigNode* f = (B_FigNode*)z.z->GetSheetAt(0)->GetFirstTop();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->text, c.expect);
    }
}
