// The continuous dimension line: creation from a creation record (6), the
// finish of a copy (3), the preview of a creation record (0xE00004BF) and
// the placement fix-up (549).
#include "hdl_chain_fixture.h"
#include "NXBCOMMN/BGB_CSys.h"

using namespace hdltest;

namespace {

class DimcCreate : public ::testing::Test {
protected:
    void SetUp() override { Register(); }
    ChainDrawing d;
};

TEST_F(DimcCreate, ARecordMakesTheBasePolylineAndOneSpanPerPair)
{
    ChainSpec s;
    BHDL_CDimcDxLineParm r = ChainRecord(d.zum, s);
    r.base[1] = {5, 20};   // normalised to unit distance
    r.base[2] = {0, 27};
    B_FigNode* line = bobjCreate(d.sheet, B_FIGKIND_DIMC, 6, &r, 1);
    ASSERT_NE(line, nullptr);
    B_FigNode* base = bfigNodeChild(line, 0);
    ASSERT_TRUE(bhdlIsForm(base));
    EXPECT_EQ(base->Kind(), B_FIGKIND_POLYLINE);
    EXPECT_FALSE(bhdlIsShown(base)) << "a construction form, never drawn";
    ExpectNear(base->geom, {0, 20, 1, 20, 0, 21}, "base");
    ASSERT_EQ(SpanCount(line), 3);
    for (int i = 0; i < 3; ++i) {
        std::string w = "span " + std::to_string(i);
        ExpectNear(Seg(line, i, 3), {100.0 * i, 20, 100.0 * (i + 1), 20}, w + " dimension line");
        // Extension lines from the gap above the point to the overshoot past the line.
        ExpectNear(Seg(line, i, 1), {100.0 * (i + 1), 1.5, 100.0 * (i + 1), 22}, w + " extension line 1");
        EXPECT_EQ(PlanText(line, i), "約100.00mm") << w;
    }
    // The result points: the first span's start and every span's end.
    ASSERT_EQ(r.GetResultCount(), 4);
    EXPECT_DOUBLE_EQ(r.GetResult(3).x, 300);
    EXPECT_EQ(r.dupIndex, 0);
    EXPECT_EQ(bobjSend(line, 0xC0000247, nullptr), 0) << "a sound structure";
}

TEST_F(DimcCreate, RefusalsDuplicatesRealSizeMirrorAndOblique)
{
    // Two points whose projections coincide are refused.
    {
        BHDL_CDimcDxLineParm r(d.zum);
        r.attr = MakeAttr(LineSpec());
        r.base[0] = {0, 20}, r.base[1] = {1, 20}, r.base[2] = {0, 21};
        r.AddPoint({5, 0});
        r.AddPoint({5, 7});
        SetLastError(0);
        EXPECT_EQ(bobjCreate(d.sheet, B_FIGKIND_DIMC, 6, &r, 1), nullptr);
        EXPECT_EQ(GetLastError(), 0x21000002u);
        r.SetPoints(nullptr, 0);
        r.AddPoint({5, 0});
        EXPECT_EQ(bobjCreate(d.sheet, B_FIGKIND_DIMC, 6, &r, 1), nullptr) << "a single point";
    }
    // Points 0, 1, 2 with the projections of 1 and 2 coinciding: one span.
    {
        BHDL_CDimcDxLineParm r = ChainRecord(d.zum, ChainSpec());
        const tagRPT pts[3] = {{0, 0}, {100, 0}, {100, -5}};
        r.SetPoints(pts, 3);
        B_FigNode* line = bobjCreate(d.sheet, B_FIGKIND_DIMC, 6, &r, 1);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(SpanCount(line), 1);
        EXPECT_EQ(r.GetResultCount(), 2);
        EXPECT_EQ(r.dupIndex, 2);
    }
    // Real size on a drawing of scale factor 100 multiplies the nine sizes.
    {
        d.zum->SetZumenScale(1, 100);
        BHDL_CDimcDxLineParm r = ChainRecord(d.zum, ChainSpec());
        r.attr.SetFormType(TRUE);
        B_FigNode* line = bobjCreate(d.sheet, B_FIGKIND_DIMC, 6, &r, 1);
        ASSERT_NE(line, nullptr);
        B_CFigAttrDimDX a(line, BDM_MASK_TEXT);
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(a.GetHeight(i), 100 * (3.0 + i));
            EXPECT_DOUBLE_EQ(a.GetWidth(i), 100 * (2.0 + i));
            EXPECT_DOUBLE_EQ(a.GetSpacing(i), 50.0);
        }
        d.zum->SetZumenScale(1, 1);
    }
    // Turn mode 0 with the mirror flag puts P2 on the other side.
    {
        ChainSpec s;
        s.turnMode = 0;
        BHDL_CDimcDxLineParm r = ChainRecord(d.zum, s);
        r.mirror = 1;
        B_FigNode* line = bobjCreate(d.sheet, B_FIGKIND_DIMC, 6, &r, 1);
        ASSERT_NE(line, nullptr);
        ExpectNear(bfigNodeChild(line, 0)->geom, {0, 20, 1, 20, 0, 19}, "mirrored");
    }
    // The oblique flag slants the design text by the base triangle.
    {
        BHDL_CDimcDxLineParm r = ChainRecord(d.zum, ChainSpec());
        r.base[2] = {1, 21};   // 45 degrees
        r.oblique = 1;
        B_FigNode* line = bobjCreate(d.sheet, B_FIGKIND_DIMC, 6, &r, 1);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(B_CFigAttrDimDX(line, BDM_MASK_TEXT).GetSlant(0), 45);
    }
}

TEST_F(DimcCreate, DimensionLinePointsPullTheLineOutAndTextsAreKept)
{
    BHDL_CDimcDxLineParm r = ChainRecord(d.zum, ChainSpec());
    r.auxPt[1] = {330, 20};
    B_FigNode* plan = bhdlNewText(150, 21, 3, 0, "typed", "");
    r.SetText(0, 1, plan);
    bfigFreeNode(plan);
    B_FigNode* line = bobjCreate(d.sheet, B_FIGKIND_DIMC, 6, &r, 1);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(PlanText(line, 1), "typed");
    std::vector<double> aux = Seg(line, 2, 3);
    EXPECT_GT(aux[2], 330.0) << "the last span runs out past the dimension-line point";
    EXPECT_EQ(SpanOf(line, 2).GetPullDirection(), 2);
}

TEST_F(DimcCreate, CopyFinishesAndRejoins)
{
    B_FigNode* src = MakeChain(d);
    BGB_CSheet* other = new BGB_CSheet(d.zum);
    d.zum->AppendSheet(other);
    BGB_Fraction half{1, 2};
    other->SetScale(&half);
    for (BOOL keep : {FALSE, TRUE}) {
        B_ObjCopyRec rec{src, keep};
        B_FigNode* copy = bobjCreate(other, B_FIGKIND_DIMC, 3, &rec, 1);
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(SpanCount(copy), 3);
        B_CFigAttrDimDX a(copy, BDM_MASK_TEXT);
        // Bit 0 of word 27 is set: the sizes follow the sheet scale unless kept.
        EXPECT_DOUBLE_EQ(a.GetHeight(0), keep ? 3.0 : 6.0) << keep;
        // The re-join: extension line 2 of every later span is the preceding
        // span's extension line 1.
        EXPECT_EQ(Seg(copy, 1, 2), Seg(copy, 0, 1));
    }
    // A copy whose base polyline collapsed, or without spans, is refused.
    B_FigNode* bad = MakeChain(d);
    bfigNodeChild(bad, 0)->geom = {5, 5, 5, 5, 5, 6};
    B_ObjCopyRec rec{bad, FALSE};
    EXPECT_EQ(bobjCreate(d.sheet, B_FIGKIND_DIMC, 3, &rec, 1), nullptr);
}

TEST_F(DimcCreate, PreviewDrawsTheChainAndALeaderForAPointOutside)
{
    BHDL_CDimcDxLineParm r = ChainRecord(d.zum, ChainSpec());
    B_CFormList list;
    r.list = &list;
    EXPECT_EQ(bobjSendStatic(B_FIGKIND_DIMC, d.sheet, 0xE00004BF, &r), 0);
    EXPECT_EQ(TopFigures(d.sheet).size(), 0u) << "nothing is created";
    int texts = 0, segs = 0;
    for (B_FigNode* f : list.Forms()) {
        if (f->Kind() == B_FIGKIND_TEXT) {
            ++texts;
            EXPECT_EQ(bhdlTextString(f), "約200.00mm") << "the base value 100 and the span's length";
        }
        if (f->Kind() == B_FIGKIND_LINE) ++segs;
    }
    EXPECT_EQ(texts, 3);
    ASSERT_GE(list.GetCount(), 1);
    ExpectNear(list.GetAt(0)->geom, {0, 20, 300, 20}, "the dimension line first");
    EXPECT_GE(segs, 5) << "the dimension line and four extension lines";
    // A dimension-line point beyond the last point: the last text goes on
    // a leader past the last projection.
    B_CFormList outside;
    r.list = &outside;
    r.auxPt[0] = {400, 20};
    bobjSendStatic(B_FIGKIND_DIMC, d.sheet, 0xE00004BF, &r);
    B_FigNode* leader = nullptr;
    B_FigNode* last = nullptr;
    for (B_FigNode* f : outside.Forms()) {
        if (f->Kind() == B_FIGKIND_LINE && f->geom.size() == 4 && std::fabs(f->geom[0] - 300) < 1e-9 &&
            f->geom[2] > 300)
            leader = f;
        if (f->Kind() == B_FIGKIND_TEXT) last = f;
    }
    ASSERT_NE(leader, nullptr);
    EXPECT_GE(leader->geom[2], 400.0);
    ASSERT_NE(last, nullptr);
    EXPECT_GT(last->geom[0], 300.0) << "the kept text stands on the leader";
    // Fewer than two points: nothing.
    B_CFormList none;
    r.list = &none;
    r.SetPoints(nullptr, 0);
    bobjSendStatic(B_FIGKIND_DIMC, d.sheet, 0xE00004BF, &r);
    EXPECT_EQ(none.GetCount(), 0);
}

TEST_F(DimcCreate, PlacementFixUp)
{
    B_FigNode* line = MakeChain(d);
    // A legacy base form (a polygon) on no layer.
    B_FigNode* base = bfigNodeChild(line, 0);
    base->kind = (base->kind & ~B_FIGKIND_MASK) | B_FIGKIND_POLYGON;
    bhdlSetAttrWord(base, bhdlAttrWord(base) & ~BHDL_AW_LAYER);
    WORD spanLayer = (WORD)(bhdlAttrWord(bfigNodeChild(bfigNodeChild(line, 1), 0)) & BHDL_AW_LAYER);
    EXPECT_EQ(bobjSend(line, 549, nullptr), 0);
    EXPECT_EQ(base->Kind(), B_FIGKIND_POLYLINE);
    EXPECT_TRUE(bhdlIsForm(base));
    EXPECT_EQ(bhdlAttrWord(base) & BHDL_AW_LAYER, spanLayer) << "the first layer below the line";
    // A changed measured-value setting lays texts with a negative text
    // distance out again.
    B_CFigAttrDimDX a(line, BDM_MASK_DIM | BDM_MASK_TEXT);
    a.Dim().distPlan = -1.0;
    a.Str().word27 = (a.Str().word27 & ~BDM_T_DIRMASK) | BDM_T_DIR800;
    a.Store(line, BDM_MASK_DIM | BDM_MASK_TEXT);
    BGB_sCSys.m_bDimMeasureValue2 = 0;
    EXPECT_EQ(bobjSend(line, 549, nullptr), 0);
    BGB_sCSys.m_bDimMeasureValue2 = BGB_sCSys.m_bDimMeasureValue;
    EXPECT_EQ(bhdlTextBaseCode(SpanOf(line, 0).GetPlan()), 0) << "a horizontal line keeps its base type";
}

}  // namespace
