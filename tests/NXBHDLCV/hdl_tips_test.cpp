// End-symbol forms built for previews: which symbols a tip type gives,
// where they stand and how big they are.
#include "hdl_fixture.h"
#include "NXBCOMMN/BGB_CSys.h"
#include <cmath>

using namespace hdltest;

namespace {

typedef int (*MakeTipProc)(const B_FigNode*, const B_CFigAttrDimDX*, const B_FigAttrTipJacic*, const double*, double, BOOL,
                           BOOL, BOOL, std::vector<B_FigNode*>*);

class Tips : public ::testing::Test {
protected:
    void SetUp() override
    {
        Register();
        make = (MakeTipProc)GetProcAddress(Plugin(), "bhdlcMakeTipForms");
        ASSERT_NE(make, nullptr);
        attr.Dim().tipSymSz = 2.0;
        attr.Dim().tipPitch = 30.0;
        attr.Dim().tipNum = 1;
    }
    void TearDown() override
    {
        bhdlFreeForms(out);
        bfigFreeNode(seg);
        bfigFreeNode(point);
        BGB_sCSys.m_bDimTipFill = 0;
    }
    int Make(int type, const B_FigNode* d, BOOL second, BOOL last = FALSE, BOOL first = FALSE, const B_FigAttrTipJacic* tj = nullptr)
    {
        attr.SetTipType(type);
        return make(d, &attr, tj, base, k, second, last, first, &out);
    }
    MakeTipProc make = nullptr;
    B_CFigAttrDimDX attr;
    BBATR_StdAttr std{bgbLayerKey(2, 1), 0, 6, 3, 2};
    B_FigNode* seg = bhdlNewSegment(0, 0, 100, 0, &std);
    B_FigNode* point = bhdlNewSegment(40, 0, 40, 0, &std);
    double base[6] = {0, -10, 1, -10, 0, -9};   // measuring along x
    double k = 2.0;
    std::vector<B_FigNode*> out;
};

TEST_F(Tips, WhichEndsGetSymbols)
{
    const struct { int type; BOOL second; int onSeg, onPoint; } cases[] = {
        {0, FALSE, 2, 1}, {0, TRUE, 1, 0}, {7, FALSE, 2, 1}, {7, TRUE, 1, 0}, {6, FALSE, 2, 1}, {11, FALSE, 4, 2},
        {12, TRUE, 1, 0}, {1, FALSE, 2, 1}, {1, TRUE, 2, 0}, {2, FALSE, 2, 1}, {3, TRUE, 2, 0}, {5, FALSE, 2, 1},
        {14, FALSE, 0, 0}, {16, FALSE, 0, 0}, {-1, FALSE, 0, 0},
    };
    for (auto& c : cases) {
        EXPECT_EQ(Make(c.type, seg, c.second), c.onSeg) << "type " << c.type << " second " << c.second;
        EXPECT_EQ(Make(c.type, point, c.second), c.onPoint) << "type " << c.type << " on a point";
    }
    // A second span of type 7: one circle at its end, radius s/2.
    ASSERT_EQ(Make(7, seg, TRUE), 1);
    EXPECT_EQ(out[0]->Kind(), B_FIGKIND_CIRCLE);
    EXPECT_EQ(out[0]->geom, (std::vector<double>{100, 0, 2.0}));
    // Every form takes D's attribute without its line style.
    EXPECT_EQ(out[0]->attr.color, 6u);
    EXPECT_EQ(out[0]->attr.lineType, 0);
    EXPECT_EQ(out[0]->attr.lineWidth, 2);
}

TEST_F(Tips, MultipleCirclesShrinkByOneNth)
{
    attr.Dim().tipNum = 4;
    attr.Dim().tipSymSz = 1.5;
    ASSERT_EQ(Make(0, seg, TRUE), 4);
    const double r[4] = {3.0, 2.25, 1.5, 0.75};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i]->geom[2], r[i], 1e-12) << i;
    EXPECT_EQ((bhdlAttrWord(out[0]) >> 16) & 0xF, 0u);
    BGB_sCSys.m_bDimTipFill = 1;
    Make(0, seg, TRUE);
    EXPECT_EQ((bhdlAttrWord(out[0]) >> 16) & 0xF, 1u) << "filled with the system's tip fill";
    // A tip count below 1 counts as 1.
    attr.Dim().tipNum = 0;
    ASSERT_EQ(Make(0, seg, TRUE), 1);
    EXPECT_NEAR(out[0]->geom[2], 3.0, 1e-12);
}

TEST_F(Tips, ArrowsOpenByThePitchInDegrees)
{
    ASSERT_EQ(Make(1, seg, FALSE), 2);
    // End kind 1 at E1: E + s dir(θ - p), E, E + s dir(θ + p) with s = 4.
    const double c = 4 * std::cos(30 * 3.14159265358979323846 / 180), sn = 4 * std::sin(30 * 3.14159265358979323846 / 180);
    ASSERT_EQ(out[0]->geom.size(), 6u);
    EXPECT_EQ(out[0]->Kind(), B_FIGKIND_POLYLINE);
    EXPECT_NEAR(out[0]->geom[0], c, 1e-9);
    EXPECT_NEAR(out[0]->geom[1], -sn, 1e-9);
    EXPECT_NEAR(out[0]->geom[2], 0, 1e-9);
    EXPECT_NEAR(out[0]->geom[5], sn, 1e-9);
    // End kind 2 at E2 points the other way.
    EXPECT_NEAR(out[1]->geom[0], 100 - c, 1e-9);
    // Closed triangles with the fill code of the tip attribute.
    B_FigAttrTipJacic tj{BDM_TIPJ_SAME, BDM_TIPJ_SAME, BDM_TIPJ_FILL2, 0, 0, 0};
    ASSERT_EQ(Make(9, seg, FALSE, FALSE, FALSE, &tj), 2);
    EXPECT_EQ(out[0]->Kind(), B_FIGKIND_POLYGON);
    EXPECT_EQ((bhdlAttrWord(out[0]) >> 16) & 0xF, 2u);
    // Arrows that do not fit give nothing...
    B_FigNode* shortSeg = bhdlNewSegment(0, 0, 5, 0, &std);
    EXPECT_EQ(Make(1, shortSeg, FALSE), 0);
    EXPECT_EQ(Make(5, shortSeg, FALSE, TRUE, TRUE), 0) << "no reversal asked";
    // ...unless a one-span line reverses them: type 1 draws type 4 outside.
    BYTE rel[32] = {2};
    B_FigNode* holder = bfigNewNode(B_FIGKIND_DIMC);
    bhdlSetAttr(holder, BHDL_ATTR_RELATION, rel, 32);
    attr.Load(holder, BDM_MASK_EXTRA);
    ASSERT_TRUE(attr.IsOverlapTipReverse());
    EXPECT_EQ(Make(1, shortSeg, FALSE, TRUE, TRUE), 4) << "two arrowheads, two tails";
    EXPECT_EQ(Make(1, shortSeg, FALSE, TRUE, FALSE), 0) << "only for the first and last span";
    ASSERT_EQ(Make(5, shortSeg, FALSE, TRUE, TRUE), 4);
    // Type 5: tails shortened at the inner end by cos(p) s.
    B_FigNode* tail = out[2];
    EXPECT_NEAR(tail->geom[0], -8.0, 1e-9);
    EXPECT_NEAR(tail->geom[2], -4 * std::cos(30 * 3.14159265358979323846 / 180), 1e-9);
    bfigFreeNode(holder);
    bfigFreeNode(shortSeg);
}

TEST_F(Tips, OtherSymbols)
{
    // Type 2 upside down (θ 180) takes the other barb.
    double flipped[6] = {0, -10, -1, -10, 0, -9};
    memcpy(base, flipped, sizeof(base));
    ASSERT_EQ(Make(2, seg, FALSE), 2);
    EXPECT_NEAR(out[0]->geom[3], 4 * std::sin((180 - 30) * 3.14159265358979323846 / 180), 1e-9);
    double normal[6] = {0, -10, 1, -10, 0, -9};
    memcpy(base, normal, sizeof(base));
    // Type 3: a stroke p k off the line along u.
    ASSERT_EQ(Make(3, seg, FALSE), 2);
    EXPECT_NEAR(out[0]->geom[1], 60.0, 1e-9);
    EXPECT_NEAR(out[0]->geom[2], 4.0, 1e-9) << "end kind 1 runs along θ";
    // Type 4: arrowhead into the span plus a tail of 2s outwards; the
    // second end only for the last span.
    EXPECT_EQ(Make(4, seg, FALSE, FALSE), 2);
    EXPECT_EQ(Make(4, seg, FALSE, TRUE), 4);
    EXPECT_NEAR(out[1]->geom[2], -8.0, 1e-9);
    EXPECT_EQ(Make(4, seg, TRUE, FALSE), 2) << "end kind 0: both arrowheads, no tail";
    // Squares turned by θ, S forms of two arcs, the slash at θ + 45.
    ASSERT_EQ(Make(6, seg, TRUE), 1);
    EXPECT_EQ(out[0]->Kind(), B_FIGKIND_POLYGON);
    EXPECT_EQ(out[0]->geom.size(), 8u);
    ASSERT_EQ(Make(11, seg, TRUE), 2);
    EXPECT_EQ(out[0]->Kind(), B_FIGKIND_ARC);
    EXPECT_NEAR(out[0]->geom[0], 102.0, 1e-9) << "centre E + r w, w away from the span";
    EXPECT_NEAR(out[1]->geom[0], 98.0, 1e-9);
    EXPECT_NEAR(out[0]->geom[2], 2.0, 1e-9);
    ASSERT_EQ(Make(12, seg, TRUE), 1);
    double l = std::hypot(out[0]->geom[2] - out[0]->geom[0], out[0]->geom[3] - out[0]->geom[1]);
    EXPECT_NEAR(l, 4.0, 1e-9);
    EXPECT_NEAR(out[0]->geom[2] - out[0]->geom[0], out[0]->geom[3] - out[0]->geom[1], 1e-9);
}

}  // namespace
