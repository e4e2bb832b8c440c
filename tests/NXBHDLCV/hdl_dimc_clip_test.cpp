// Clipping (43), explosion (29) and conversion output (0xC0000068) of
// continuous dimension lines.
#include "hdl_chain_fixture.h"

using namespace hdltest;

namespace {

class DimcClip : public ::testing::Test {
protected:
    void SetUp() override { Register(); }
    // Reduces a sheet to the x positions of the dimension points, one list for each continuous
    // line. The lists follow the order of the sheet's figures, so the expected values depend on
    // the order in which parts are added.
    std::vector<std::vector<double>> Lines(BGB_CSheet* sheet)
    {
        std::vector<std::vector<double>> v;
        for (B_FigNode* n : TopFigures(sheet))
            if (n->Kind() == B_FIGKIND_DIMC) v.push_back(Points(n));
        return v;
    }
    ChainDrawing d;
};

// Clips a fresh chain for each case and compares the dimension points of the lines that result.
// Only whole spans count as inside: the area from 140 to 160 lies within span 100 to 200 and
// changes nothing, while 90 to 210 holds that span entirely and splits the line at 100 and 200.
// With the two arms, spans 100 to 200 and 400 to 500 are inside, so six spans fall into five runs.
TEST_F(DimcClip, ClippingIntoInsideAndOutsideLines)
{
    // A case gives either a rectangle in area or a polygon in shape. The polygon case leaves the
    // area at zero.
    struct Case {
        const char* name;
        int spans;
        tagRPT area[2];
        const std::vector<double>* shape;
        std::vector<std::vector<double>> after;
    };
    // Two arms: x 90 to 210 and 390 to 510, joined below the chain.
    const std::vector<double> arms = {90, -60, 510, -60, 510, 40, 390, 40, 390, -40, 210, -40, 210, 40, 90, 40};
    Case cases[] = {
        {"wholly inside: copied whole", 3, {{-10, -10}, {310, 40}}, nullptr, {{0, 100, 200, 300}}},
        {"no span inside: unchanged", 3, {{140, 10}, {160, 30}}, nullptr, {{0, 100, 200, 300}}},
        {"inside in the middle: three lines", 3, {{90, -10}, {210, 40}}, nullptr,
         {{0, 100}, {100, 200}, {200, 300}}},
        {"leaving and entering again: a part for each run", 6, {}, &arms,
         {{0, 100}, {100, 200}, {200, 300, 400}, {400, 500}, {500, 600}}},
    };
    for (const Case& c : cases) {
        ChainDrawing cd;
        B_FigNode* line = MakeChain(cd, ChainSpec{c.spans});
        BOB_ClipParm p;
        p.area[0] = c.area[0];
        p.area[1] = c.area[1];
        // The count is in points, not in doubles: the 16 values of the arms make 8 points. The
        // object must outlive the message, since the parameter holds only its address.
        BOB_CClip shape(c.shape ? c.shape->data() : nullptr, c.shape ? (int)c.shape->size() / 2 : 0);
        if (c.shape) p.shape = &shape;
        p.inSheet = p.outSheet = cd.sheet;
        EXPECT_EQ(bobjSend(line, 43, &p), 0) << c.name;
        std::vector<std::vector<double>> got = Lines(cd.sheet);
        ASSERT_EQ(got.size(), c.after.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) ExpectNear(got[i], c.after[i], c.name);
        for (B_FigNode* n : TopFigures(cd.sheet)) EXPECT_EQ(bobjSend(n, 0xC0000247, nullptr), 0) << c.name;
    }
}

// With keep set, the original stays on its sheet next to the inside part, and the two outside
// parts go to the other sheet. That makes four lines from a chain of three spans.
TEST_F(DimcClip, KeepFlagTextsAndFailures)
{
    ChainSpec s;
    s.measured = TRUE;
    B_FigNode* line = MakeChain(d, s);
    BGB_CSheet* out = new BGB_CSheet(d.zum);
    d.zum->AppendSheet(out);
    BOB_ClipParm p;
    p.area[0] = {90, -10};
    p.area[1] = {210, 40};
    p.inSheet = d.sheet;
    p.outSheet = out;
    p.keep = TRUE;
    EXPECT_EQ(bobjSend(line, 43, &p), 0);
    EXPECT_EQ(Lines(d.sheet).size(), 2u) << "the kept line and the inside part";
    EXPECT_EQ(Lines(out).size(), 2u) << "the outside parts on their sheet";
    // The new part comes after the kept line, so the last figure of the sheet is the inside part.
    B_FigNode* inside = TopFigures(d.sheet).back();
    EXPECT_EQ(PlanText(inside, 0), PlanText(line, 1)) << "the texts go with their spans";
    EXPECT_TRUE(SpanOf(inside, 0).IsMsr());
}

// Counts down the creations still to come until one is refused: 1 refuses the next, 2 the one
// after it. Zero refuses nothing, and the count ends there by itself, so one setting refuses
// exactly one creation.
int g_refuseCreate = 0;
B_FigHandlerProc g_saved289 = nullptr;
// Stands in for the handler of continuous dimension lines. The creation message (6) that brings
// the count to zero fails with an error code; everything else goes on to the saved handler, which
// must therefore be stored before this one is registered.
int Refusing289(DWORD m, void* p, int e, tagB_FigElem* el)
{
    if (m == 6 && g_refuseCreate && --g_refuseCreate == 0) {
        SetLastError(0x21000002);
        return 0x10000;
    }
    return g_saved289(m, p, e, el);
}

// Clipping would make three parts here. The second is refused when the first already exists, so
// the message must take the first part back and leave the original as it was. The chain is built
// before the handlers are swapped, so its own creation doesn't use up the count.
TEST_F(DimcClip, ALineStaysUnlessEveryPartIsMade)
{
    B_FigNode* line = MakeChain(d);
    g_saved289 = bobjGetFigHandler(B_FIGKIND_DIMC);
    bobjRegstFigHandler(B_FIGKIND_DIMC, &Refusing289);
    g_refuseCreate = 2;   // the second part fails
    BOB_ClipParm p;
    p.area[0] = {90, -10};
    p.area[1] = {210, 40};
    p.inSheet = p.outSheet = d.sheet;
    SetLastError(0);
    EXPECT_EQ(bobjSend(line, 43, &p), 0x10000);
    // The old handler goes back before the checks that can end the test early; otherwise the
    // following tests would run with the refusing one.
    bobjRegstFigHandler(B_FIGKIND_DIMC, g_saved289);
    std::vector<std::vector<double>> got = Lines(d.sheet);
    ASSERT_EQ(got.size(), 1u) << "no part is left behind";
    ExpectNear(got[0], {0, 100, 200, 300}, "the line stays");
}

// Explodes a chain into plain figures and counts them by kind, then repeats it with a span that
// can't be output, to see that a failure leaves the line untouched.
TEST_F(DimcClip, Explosion)
{
    ChainSpec s;
    s.tipType = 9;   // filled arrows
    s.correction = TRUE;
    B_FigNode* line = MakeChain(d, s);
    bfrmStrSetText(SpanOf(line, 2).GetPlan(), "  ");
    // Read before the explosion, because the line and its spans no longer exist afterwards.
    BBATR_Color tipColour = SpanOf(line, 0).GetAux()->attr.color;
    EXPECT_EQ(bobjSend(line, 29, nullptr), 0);
    std::vector<B_FigNode*> figs = TopFigures(d.sheet);
    int texts = 0, lines = 0, filled = 0;
    for (B_FigNode* f : figs) {
        EXPECT_FALSE(bhdlIsForm(f));
        if (f->Kind() == B_FIGKIND_DIMC) ADD_FAILURE() << "the line is gone";
        if (f->Kind() == B_FIGKIND_TEXT) ++texts;
        if (f->Kind() == B_FIGKIND_LINE) ++lines;
        DWORD size = 0;
        // The paint attribute tells the filled arrowheads from other figures. Each must be a
        // polygon painted in the colour of the dimension line.
        const tagB_FigAttrPaint* paint = (const tagB_FigAttrPaint*)bfigAttr(f, BHDL_ATTR_PAINT, &size);
        if (paint) {
            ++filled;
            EXPECT_EQ(paint->pen, tipColour) << "its own colour";
            EXPECT_EQ(f->Kind(), B_FIGKIND_POLYGON);
        }
    }
    EXPECT_EQ(texts, 3) << "two design texts (the blank one none) and the corrected value";
    // Extension lines: 2 + 1 + 1; dimension lines 3; strike-out lines 2.
    EXPECT_EQ(lines, 4 + 3 + 2);
    // Three dimension lines with an arrowhead at both ends.
    EXPECT_EQ(filled, 6);
    // A part that cannot be made: the line stays and nothing is left behind.
    ChainDrawing cd;
    B_FigNode* bad = MakeChain(cd);
    // A text height of zero makes the explosion fail. The sheet must then hold the very same node,
    // still with its three spans, and no figure from the attempt.
    bfrmStrSetDouble(SpanOf(bad, 2).GetPlan(), BHDL_STR_HEIGHT, 0.0);
    SetLastError(0);
    EXPECT_EQ(bobjSend(bad, 29, nullptr), 0x10000);
    std::vector<B_FigNode*> left = TopFigures(cd.sheet);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], bad);
    EXPECT_EQ(SpanCount(bad), 3);
}

// Checks the dimension line with symbols that hide what lies under them, in both conversion output
// and explosion. With a span from 0 to 100, squares of side 120 overlap between x = 40 and 60, so
// none of the line remains; at 2.5 almost all of it does and one line is expected. The explosion
// runs last because it consumes the line.
TEST_F(DimcClip, ErasingSymbolsCoverTheDimensionLine)
{
    for (double size : {120.0, 2.5}) {
        ChainDrawing cd;
        ChainSpec s;
        s.spans = 1;
        s.tipType = 8;   // squares
        B_FigNode* line = MakeChain(cd, s);
        B_FigAttrTipJacic tj{BDM_TIPJ_SAME, BDM_TIPJ_SAME, BDM_TIPJ_FILL2, 0, 0, 0};
        bhdlSetAttr(line, BHDL_ATTR_TIP, &tj, sizeof(tj));
        // The object works on a copy of the attribute, so the new size reaches the line only
        // through Store. The mask limits both reading and writing to the dimension record.
        B_CFigAttrDimDX a(line, BDM_MASK_DIM);
        a.SetTipSymSz(size);
        a.Store(line, BDM_MASK_DIM);
        BOB_CMakeCnvParm cnv;
        EXPECT_EQ(bobjSend(bfigNodeChild(line, 1), 0xC0000068, &cnv), 0);
        int auxes = 0;
        for (auto& e : cnv.m_forms)
            if (e.form->Kind() == B_FIGKIND_LINE && e.form->geom[1] == 20 && e.form->geom[3] == 20) ++auxes;
        // The dimension line is recognised by both its ends lying on y = 20, which the upright
        // extension lines never satisfy. The 50 merely tells the two sizes apart.
        EXPECT_EQ(auxes, size > 50 ? 0 : 1) << size;
        bobjSend(line, 29, nullptr);
        int plain = 0;
        for (B_FigNode* f : TopFigures(cd.sheet))
            if (f->Kind() == B_FIGKIND_LINE && f->geom[1] == 20 && f->geom[3] == 20) ++plain;
        EXPECT_EQ(plain, size > 50 ? 0 : 1) << size;
    }
}

// Answers the span filter with a fixed value, so the test can see which answer lets a span
// through.
struct Filter : BOB_CMakeCnvParm {
    BOOL accept = TRUE;
    BOOL FilterSpan(B_FigNode*, B_FigNode*) override { return accept; }
};

TEST_F(DimcClip, ConversionOutput)
{
    ChainSpec s;
    s.tipType = 10;   // filled circles
    B_FigNode* line = MakeChain(d, s);
    // Mode 2: circles become points, one per centre.
    BOB_CMakeCnvParm m2;
    m2.mode = 2;
    EXPECT_EQ(bobjSend(bfigNodeChild(line, 2), 0xC0000068, &m2), 0);
    int points = 0, circles = 0;
    for (auto& e : m2.m_forms) {
        // The result is added up as a number, so the count holds only while bfrmIsPoint answers 0
        // or 1.
        points += bfrmIsPoint(e.form);
        circles += e.form->Kind() == B_FIGKIND_CIRCLE;
        EXPECT_EQ(e.figKind, B_FIGKIND_DIMC);
    }
    EXPECT_EQ(points, 3) << "the shared point once";
    EXPECT_EQ(circles, 0);
    EXPECT_EQ(m2.figKind, 0) << "reset at the end";
    // Filled symbols between PushAttr and PopAttr.
    BOB_CMakeCnvParm m0;
    bobjSend(bfigNodeChild(line, 1), 0xC0000068, &m0);
    int painted = 0;
    for (auto& e : m0.m_forms) painted += e.painted;
    // One filled circle at each end of the span. The depth checked next must be back at zero,
    // which shows that every PushAttr had its PopAttr.
    EXPECT_EQ(painted, 2);
    EXPECT_EQ(m0.m_depth, 0);
    // The span filter: TRUE lets the span through.
    for (BOOL accept : {TRUE, FALSE}) {
        Filter f;
        f.filter = TRUE;
        f.accept = accept;
        bobjSend(bfigNodeChild(line, 1), 0xC0000068, &f);
        EXPECT_EQ(f.m_forms.empty(), !accept) << accept;
    }
    // Auxiliary spans are left out when the target asks so.
    B_FigNode* sp = bfigNodeChild(line, 1);
    // Sets the bit that marks the span as auxiliary. It changes the span itself, so this case
    // comes after those that need a normal one.
    sp->attr.reserved |= 0x8000;
    BOB_CMakeCnvParm noAux;
    noAux.aux = 0;
    bobjSend(sp, 0xC0000068, &noAux);
    EXPECT_TRUE(noAux.m_forms.empty());
}

}  // namespace
