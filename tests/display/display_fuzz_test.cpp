// The display over damaged drawing data: figures whose geometry, texts,
// pixels, forms and nesting are mutated at random (as a damaged file or a
// plug-in could leave them), drawn with random mappings and clips. No
// pass may crash, hang or keep a GDI object.
#include "display_fixture.h"
#include <cmath>
#include <limits>
#include <random>
#include "NXBDRIVE/BDM_Motif.h"

using namespace dsptest;

namespace {

// A seeded generator builds random figure trees, which are put on a new drawing each round and
// played into one small bitmap through random mappings and clips. Value supplies the numbers for
// geometry and mapping, from ordinary coordinates to infinities and NaN, and Bytes supplies the
// texts and pixels. The one checked result is the count of GDI objects before and after all
// rounds; a crash or hang shows by itself.
double Value(std::mt19937& rng)
{
    static const double special[] = {0.0,
                                     -0.0,
                                     1e-300,
                                     1e300,
                                     -1e300,
                                     std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::quiet_NaN(),
                                     2e6,
                                     -2e6,
                                     2147483647.0,
                                     65536.0};
    switch (rng() % 4) {
    case 0: return special[rng() % (sizeof special / sizeof special[0])];
    case 1: return (double)(int)(rng() % 41) - 20.0;
    case 2: return std::ldexp((double)(rng() % 2000) - 1000.0, (int)(rng() % 80) - 40);
    default: return (double)(rng() % 20000) / 1000.0;
    }
}

std::string Bytes(std::mt19937& rng, size_t max)
{
    // The length runs from 0 to max inclusive, and the bytes may include zeros in the middle.
    std::string s(rng() % (max + 1), '\0');
    for (char& c : s) c = (char)(rng() & 0xFF);
    return s;
}

const WORD kKinds[] = {B_FIGKIND_GROUP,   B_FIGKIND_LINE,    B_FIGKIND_ARC,    B_FIGKIND_CIRCLE,
                       B_FIGKIND_POLYLINE, B_FIGKIND_POLYGON, B_FIGKIND_TEXT,   B_FIGKIND_RASTER,
                       B_FIGKIND_DIMC,     B_FIGKIND_DIMCMOTIF, 7,              0xFFFF};

// The caller takes over the returned tree. Nodes at depths 0 to 3 get up to three children each,
// so a tree has at most 1 + 3 + 9 + 27 + 81 = 121 nodes.
B_FigNode* RandomNode(std::mt19937& rng, int depth)
{
    WORD kind = kKinds[rng() % (sizeof kKinds / sizeof kKinds[0])];
    DWORD word = kind;
    if (rng() % 3 == 0) word |= B_FIGFLAG_MARK;
    B_FigNode* n = bfigNewNode(word);
    n->attr.layer = (rng() % 4) ? 0x2000 : (WORD)rng();
    n->attr.reserved = (WORD)rng();
    n->attr.color = (rng() % 3) ? (DWORD)(rng() % 300) : (DWORD)rng();
    n->attr.lineType = (WORD)(rng() % 10);
    n->attr.lineWidth = (WORD)(rng() % 20);
    // Zero to eight values are given whatever the kind, so the geometry is often too short or too
    // long for it.
    size_t ng = rng() % 9;
    if (kind == B_FIGKIND_RASTER && rng() % 2) ng = 6;
    for (size_t i = 0; i < ng; ++i) n->geom.push_back(Value(rng));
    if (kind == B_FIGKIND_RASTER && ng == 6 && rng() % 2) {
        // The sides are replaced by 0 to 4 before the byte count is computed, since converting an
        // infinity or NaN to size_t is undefined. Sides 3 and 4 need 48 bytes, and one raster in
        // four gets one byte more.
        n->geom[4] = (double)(rng() % 5);
        n->geom[5] = (double)(rng() % 5);
        size_t want = (size_t)(n->geom[4] * n->geom[5] * 4);
        n->text = Bytes(rng, 0);
        n->text.resize(rng() % 4 ? want : want + 1, 'x');
    } else {
        n->text = Bytes(rng, kind == B_FIGKIND_TEXT ? 200 : 24);
    }
    if (depth < 4) {
        int children = (int)(rng() % 4);
        for (int i = 0; i < children; ++i) bfigAppendChild(n, RandomNode(rng, depth + 1));
    }
    return n;
}

int RefusingHandler(DWORD message, void* parameter, int, tagB_FigElem* element)
{
    if (message == B_MSG_DSPDATA) return B_OBJ_FAIL;
    return bobjDefHandler(message, parameter, 0, element);
}

} // namespace

TEST(DisplayFuzz, DamagedFiguresAndMappingsNeverCrashHangOrLeak)
{
    bobjRegstFigHandler(B_FIGKIND_DIMCMOTIF, &RefusingHandler);
    // The fixed seed makes a failing round come back in every run of the same build.
    std::mt19937 rng(20240615);
    Dib dib(64, 48);
    // warm up the font and pen paths once before counting
    {
        Drawing d;
        d.Add(B_FIGKIND_TEXT, {1, 1, 2, 0}, 1, 0, "x");
        BDP_CBaseDC dc(d.Zum(), dib.Dc());
        dc.SetMapping(0, 5000, 100, 100);
        dc.Play(1, 1, 1);
    }
    DWORD gdi = GdiCount();
    for (int round = 0; round < 3000; ++round) {
        Drawing d;
        if (rng() % 8 == 0) d.Zum()->SetCoordSize(std::pow(10.0, (double)(rng() % 14)));
        int n = 1 + (int)(rng() % 8);
        for (int i = 0; i < n; ++i) bfigAppendTop(d.Sheet(), RandomNode(rng, 0));
        if (rng() % 6 == 0) d.Sheet()->SetColor((BBATR_Color)rng());
        // Declared after the drawing, so it is destroyed before the drawing it refers to.
        BDP_CBaseDC dc(d.Zum(), dib.Dc());
        dc.SetMapping(Value(rng) * 1000, Value(rng) * 1000, std::fabs(Value(rng)) + (rng() % 2 ? 0.0 : 1e-3),
                      std::fabs(Value(rng)) + 1e-3, (int)(rng() % 100) - 50, (int)(rng() % 100) - 50);
        if (rng() % 3 == 0) {
            // The left edge can reach 69 while the right starts at 0, so inverted and empty clips
            // occur, as well as clips beyond the 64 x 48 bitmap.
            RECT rc = {(LONG)(rng() % 80) - 10, (LONG)(rng() % 60) - 10, (LONG)(rng() % 80), (LONG)(rng() % 60)};
            dc.SetClip(rc);
        }
        // The result is ignored, because a pass may refuse such a mapping.
        dc.Play((int)(rng() % 2), 1, 1);
    }
    // The handler is registered for the kind and not for a drawing, so it would otherwise stay in
    // force for later tests.
    bobjRegstFigHandler(B_FIGKIND_DIMCMOTIF, nullptr);
    EXPECT_EQ(GdiCount(), gdi);
}
