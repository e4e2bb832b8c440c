// The cumulative dimension line: element selection, clipping into runs of
// spans, explosion into plain figures.
#include "hdl_acc_fixture.h"

using namespace hdltest;

namespace {

class AccClip : public ::testing::Test {
protected:
    void SetUp() override { Register(); }
    ChainDrawing d;
    std::vector<B_FigNode*> Lines(BGB_CSheet* sheet)
    {
        std::vector<B_FigNode*> v;
        for (B_FigNode* n : TopFigures(sheet))
            if (n->Kind() == B_FIGKIND_DIMACC) v.push_back(n);
        return v;
    }
};

TEST_F(AccClip, SelectingElements)
{
    B_FigNode* line = MakeAcc(d);
    auto select = [&](int mode, tagRPT a, tagRPT b, BOOL whole = FALSE) {
        BOB_CSelElemBodyParm p;
        p.mode = mode;
        p.region[0] = a;
        p.region[1] = b;
        p.whole = whole;
        EXPECT_EQ(bobjSend(line, 0xC000004C, &p), 0);
        return p.m_picks;
    };
    // Mode 0: every shown element (the design text and extension line 1 of
    // each span, the last span's dimension line).
    EXPECT_EQ(select(0, {0, 0}, {1, 1}).size(), 9u);
    // Mode 1 needs the boxes to overlap, then takes what it touches.
    EXPECT_TRUE(select(1, {900, 900}, {901, 901}).empty());
    std::vector<BOB_CSelElemBodyParm::Pick> picks = select(1, {199, 5}, {201, 6});
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].fig, bfigNodeChild(line, 3));
    EXPECT_EQ(picks[0].elem, 1u);
    // Mode 2 needs the line's box inside the region.
    EXPECT_TRUE(select(2, {-10, 0}, {100, 60}).empty());
    EXPECT_EQ(select(2, {-50, -50}, {500, 500}).size(), 9u);
    // Mode 3 needs the boxes apart: nothing touched, everything selected.
    EXPECT_EQ(select(3, {-500, -500}, {-400, -400}).size(), 9u);
    // The whole figure.
    picks = select(0, {0, 0}, {1, 1}, TRUE);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].elem, 0x80000000u);
    EXPECT_EQ(picks[0].fig, line);
}

TEST_F(AccClip, ModeThreeKeepsATouchedDesignTextWithAnUntouchedCorrection)
{
    // The last span's design text stands at the right edge of the line's
    // box; its corrected value stands to its left.
    B_FigNode* line = MakeAcc(d);
    BHDL_DimcCorrectParm c;
    c.nSpan = 4;
    c.spacing = 0.8;
    c.text = "405";
    ASSERT_EQ(bobjSend(line, 1229, &c), 0);
    BHDL_CDimMotifBase sp = SpanOf(line, 3);
    double tb[8];
    ASSERT_TRUE(bfrmTextBox(sp.GetPlan(), tb));
    double right = std::max(std::max(tb[0], tb[2]), std::max(tb[4], tb[6]));
    // Just outside the box, within the drawing's tolerance of the text.
    BOB_CSelElemBodyParm p;
    p.mode = 3;
    p.region[0] = {right + 0.5, (tb[1] + tb[5]) / 2};
    p.region[1] = {right + 0.9, (tb[1] + tb[5]) / 2 + 1};
    EXPECT_EQ(bobjSend(line, 0xC000004C, &p), 0);
    bool planPicked = false;
    for (const auto& k : p.m_picks)
        if (k.fig == sp.GetSpan() && k.elem == 0) planPicked = true;
    EXPECT_TRUE(planPicked);
    EXPECT_EQ(p.m_picks.size(), 9u);
}

TEST_F(AccClip, ClippingAllInsideMovesTheWholeLine)
{
    B_FigNode* line = MakeAcc(d);
    BGB_CSheet* in = new BGB_CSheet(d.zum);
    d.zum->AppendSheet(in);
    BOB_ClipParm p;
    p.area[0] = {-50, -50};
    p.area[1] = {350, 80};
    p.inSheet = in;
    EXPECT_EQ(bobjSend(line, 43, &p), 0);
    EXPECT_TRUE(Lines(d.sheet).empty()) << "moved";
    ASSERT_EQ(Lines(in).size(), 1u);
    EXPECT_EQ(AccPoints(Lines(in)[0]), (std::vector<double>{0, 100, 200, 300}));
    EXPECT_DOUBLE_EQ(BaseValue(Lines(in)[0]), 100.0) << "the base value unchanged";
}

// Inside where the outline says (a U: x below 150 or between 250 and 350
// at the dimension line).
struct UClip : BOB_ClipParm {
    const double xy[16] = {-50, -10, 350, -10, 350, 90, 250, 90, 250, 10, 150, 10, 150, 90, -50, 90};
    BOB_CClip u{xy, 8};
    UClip() { shape = &u; }
    BOOL IsExistTouch(B_FigNode*) const override { return TRUE; }
    BOOL IsExistInternal(B_FigNode*) const override { return FALSE; }
};

TEST_F(AccClip, ClippingAlternateRunsGivesOneLinePerRun)
{
    // Points 0 .. 500: 0, 100 and 300 inside.
    AccSpec s;
    s.points = 6;
    B_FigNode* line = MakeAcc(d, s);
    std::vector<std::string> values = PlanTexts(line);
    BGB_CSheet* in = new BGB_CSheet(d.zum);
    BGB_CSheet* out = new BGB_CSheet(d.zum);
    d.zum->AppendSheet(in);
    d.zum->AppendSheet(out);
    UClip p;
    p.inSheet = in;
    p.outSheet = out;
    EXPECT_EQ(bobjSend(line, 43, &p), 0);
    EXPECT_TRUE(Lines(d.sheet).empty());
    std::vector<B_FigNode*> li = Lines(in), lo = Lines(out);
    ASSERT_EQ(li.size(), 2u);
    ASSERT_EQ(lo.size(), 2u);
    EXPECT_EQ(AccPoints(li[0]), (std::vector<double>{0, 100}));
    EXPECT_EQ(AccPoints(li[1]), (std::vector<double>{300}));
    EXPECT_EQ(AccPoints(lo[0]), (std::vector<double>{200}));
    EXPECT_EQ(AccPoints(lo[1]), (std::vector<double>{400, 500}));
    // Every displayed value is kept, each once.
    std::vector<std::string> got;
    for (B_FigNode* l : {li[0], lo[0], li[1], lo[1]}) {
        std::vector<std::string> t = PlanTexts(l);
        got.insert(got.end(), t.begin(), t.end());
    }
    EXPECT_EQ(got, values);
    // The keep flag leaves the line; copies go to the sheets all the same.
    B_FigNode* kept = MakeAcc(d, s);
    p.keep = TRUE;
    EXPECT_EQ(bobjSend(kept, 43, &p), 0);
    EXPECT_EQ(Lines(d.sheet).size(), 1u);
    EXPECT_EQ(Lines(in).size(), 4u);
    // Without sheets to take the parts, the line is clipped away.
    UClip none;
    EXPECT_EQ(bobjSend(kept, 43, &none), 0);
    EXPECT_EQ(Lines(d.sheet).size(), 0u);
}

TEST_F(AccClip, ExplodingGivesTheSymbolsOnceWithTheLastSpan)
{
    AccSpec s;
    s.correction = TRUE;
    B_FigNode* line = MakeAcc(d, s);
    EXPECT_EQ(bobjSend(line, 29, nullptr), 0);
    std::vector<B_FigNode*> figs = TopFigures(d.sheet);
    int texts = 0, polylines = 0, lines = 0;
    for (B_FigNode* f : figs) {
        EXPECT_FALSE(bhdlIsLineKind(f->Kind()));
        if (f->Kind() == B_FIGKIND_TEXT) ++texts;
        if (f->Kind() == B_FIGKIND_POLYLINE) ++polylines;
        if (f->Kind() == B_FIGKIND_LINE) ++lines;
    }
    EXPECT_EQ(texts, 4 + 1) << "four design texts and the corrected value";
    EXPECT_EQ(polylines, 4) << "the origin's arrow and one at every point, once";
    EXPECT_EQ(lines, 4 + 1 + 2) << "extension lines, the one dimension line, strike-outs";
}

TEST_F(AccClip, AFailedPartKeepsTheOriginal)
{
    // A text that cannot be made as a plain figure (no height): the line
    // stays and nothing is left behind.
    B_FigNode* line = MakeAcc(d);
    B_FigNode* t = SpanOf(line, 2).GetPlan();
    t->geom.resize(2);
    size_t before = TopFigures(d.sheet).size();
    SetLastError(0);
    EXPECT_EQ(bobjSend(line, 29, nullptr), 0x10000);
    EXPECT_EQ(GetLastError(), 0x21000002u);
    EXPECT_EQ(TopFigures(d.sheet).size(), before);
    EXPECT_EQ(Lines(d.sheet).size(), 1u);
}

}  // namespace
