// The cumulative dimension line's handle edits: the dimension line to a
// position or distance (1207), lengthened to a point (1213), handle drags
// (1211 and the pick 27) with their previews, text moves (1226) and the
// attribute read-back (0xC00004C2).
#include "hdl_acc_fixture.h"
#include "BRENORST/lsys.h"

using namespace hdltest;

namespace {

class AccHandle : public ::testing::Test {
protected:
    void SetUp() override { Register(); }
    ChainDrawing d;
};

TEST_F(AccHandle, TheDimensionLineToAPositionOrADistance)
{
    struct Case {
        BYTE byDistance;
        double dist;
        double y;   // where the dimension line goes
    };
    const Case cases[] = {
        {0, 0, 40},       // through the position
        {1, 1.5, 20},     // not more than the figure gap: where it is
        {1, 10, 11.5},    // against the extension direction by 10 - 1.5
        {1, -10, 28.5},   // a negative distance the other way
    };
    for (const Case& c : cases) {
        B_FigNode* line = MakeAcc(d);
        BHDL_PullAlignParm p;
        p.p = {77, 40};
        p.mode = c.byDistance;
        p.d = c.dist;
        B_CFormList l;
        p.list = &l;
        EXPECT_EQ(bobjSend(line, 0xC00004B8, &p), 0);
        ASSERT_EQ(l.GetCount(), 4) << "the preview lists extension line 1 of every span";
        EXPECT_DOUBLE_EQ(l.GetAt(2)->geom[3], c.y + 2) << "reaching the new line, by the overshoot";
        EXPECT_DOUBLE_EQ(Seg(line, 2, 3)[1], 20.0) << "the preview changes nothing";
        EXPECT_EQ(bobjSend(line, 1207, &p), 0);
        for (int i = 0; i < 4; ++i) {
            std::vector<double> aux = Seg(line, i, 3), p1 = Seg(line, i, 1), p2 = Seg(line, i, 2);
            EXPECT_DOUBLE_EQ(aux[1], c.y) << i;
            EXPECT_DOUBLE_EQ(aux[3], c.y) << i;
            EXPECT_DOUBLE_EQ(p1[1], 1.5) << "the extension line keeps its foot";
            EXPECT_DOUBLE_EQ(p1[3], c.y + 2) << i;
            EXPECT_DOUBLE_EQ(p2[3], c.y + 2) << i;
        }
        EXPECT_DOUBLE_EQ(bfigNodeChild(line, 0)->geom[1], c.y) << "the measuring line goes with it";
        EXPECT_EQ(PlanTexts(line)[3], "約400.00mm");
    }
    // A base form that is not a polyline.
    B_FigNode* bad = MakeAcc(d);
    B_FigNode* base = bfigNodeChild(bad, 0);
    base->kind = (base->kind & ~B_FIGKIND_MASK) | B_FIGKIND_LINE;
    BHDL_PullAlignParm p;
    EXPECT_THROW(bobjSend(bad, 1207, &p), LSYS_CStdException);
}

TEST_F(AccHandle, TheDimensionLineLengthenedToAPoint)
{
    struct Case {
        double x;
        int span;                   // the span whose dimension line changes
        std::vector<double> aux;
        int result;
    };
    const Case cases[] = {
        {400, 3, {0, 20, 400, 20}, 1},    // beyond the end
        {-40, 0, {-40, 20, 0, 20}, 1},    // before the start: the origin span
        {290, 3, {0, 20, 300, 20}, 0},    // within, near the end: the real segment
    };
    for (const Case& c : cases) {
        B_FigNode* line = MakeAcc(d);
        BHDL_AuxPosParm p;
        p.pt = {c.x, 60};
        B_CFormList l;
        p.list = &l;
        EXPECT_EQ(bobjSend(line, 0xC00004BE, &p), 0);
        ASSERT_EQ(l.GetCount(), 1) << c.x;
        ExpectNear(l.GetAt(0)->geom, c.aux, "preview");
        EXPECT_EQ(bobjSend(line, 1213, &p), 0);
        EXPECT_EQ(p.result, c.result) << c.x;
        ExpectNear(Seg(line, c.span, 3), c.aux, "x " + std::to_string(c.x));
        EXPECT_FALSE(SpanOf(line, c.span).IsHideAux()) << c.x;
    }
}

// A handle record for span i.
BHDL_HandleParm Handle(int span, int kind, int elem, tagRPT from, tagRPT to, B_CFormList* list = nullptr)
{
    BHDL_HandleParm h;
    h.drag.from = from;
    h.drag.to = to;
    h.drag.list = list;
    h.span = span;
    h.kind = kind;
    h.elem = elem;
    return h;
}

TEST_F(AccHandle, MovingDimensionPoints)
{
    // A point between its neighbours: the span follows, the texts slide.
    B_FigNode* line = MakeAcc(d);
    double textX = SpanOf(line, 2).GetPlan()->geom[0];
    B_CFormList l;
    BHDL_HandleParm h = Handle(2, 3, 1, {200, 10}, {250, 14}, &l);
    EXPECT_EQ(bobjSend(line, 0xC00004BC, &h), 0);
    EXPECT_GT(l.GetCount(), 0);
    EXPECT_EQ(AccPoints(line), (std::vector<double>{0, 100, 200, 300})) << "the preview changes nothing";
    h.drag.list = nullptr;
    EXPECT_EQ(bobjSend(line, 1211, &h), 0);
    EXPECT_EQ(AccPoints(line), (std::vector<double>{0, 100, 250, 300}));
    EXPECT_EQ(PlanText(line, 2), "約350.00mm");
    EXPECT_DOUBLE_EQ(SpanOf(line, 2).GetPlan()->geom[0], textX + 50);
    EXPECT_EQ(ShownAux(line), std::vector<int>{3});
    // Onto its neighbour: the span goes.
    h = Handle(2, 3, 1, {250, 10}, {300, 10});
    EXPECT_EQ(bobjSend(line, 1211, &h), 0);
    EXPECT_EQ(AccPoints(line), (std::vector<double>{0, 100, 300}));
    bfigFreeSheetFigures(d.sheet);
    // The origin: every span starts at the new origin.
    line = MakeAcc(d);
    h = Handle(0, 3, 1, {0, 10}, {30, 10});
    EXPECT_EQ(bobjSend(line, 1211, &h), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(Real(line, i)[0], 30.0) << i;
        EXPECT_DOUBLE_EQ(Seg(line, i, 2)[0], 30.0) << i << ": its extension line 2";
        EXPECT_TRUE(i == 0 || SpanOf(line, i).IsHidePull2()) << i;
    }
    EXPECT_EQ(AccPoints(line), (std::vector<double>{30, 100, 200, 300}));
    EXPECT_EQ(PlanTexts(line), (std::vector<std::string>{"約100.00mm", "約170.00mm", "約270.00mm", "約370.00mm"}));
    // The origin past the next point is refused and deletes the origin span.
    h = Handle(0, 3, 1, {30, 10}, {150, 10});
    EXPECT_EQ(bobjSend(line, 1211, &h), 0);
    ASSERT_EQ(TopFigures(d.sheet).size(), 1u);
    EXPECT_EQ(AccPoints(TopFigures(d.sheet)[0]), (std::vector<double>{100, 200, 300}));
}

TEST_F(AccHandle, MovingTheWholeLineStretchingAndTexts)
{
    B_FigNode* line = MakeAcc(d);
    // Kinds 0 and 4: along the extension direction only.
    BHDL_HandleParm h = Handle(1, 0, 3, {50, 20}, {60, 35});
    EXPECT_EQ(bobjSend(line, 1211, &h), 0);
    for (int i = 0; i < 4; ++i) {
        ExpectNear(Seg(line, i, 1), {100.0 * i, 1.5, 100.0 * i, 37}, "extension line keeps its foot");
        EXPECT_DOUBLE_EQ(Seg(line, i, 3)[1], 35.0);
    }
    EXPECT_DOUBLE_EQ(bfigNodeChild(line, 0)->geom[1], 35.0);
    EXPECT_EQ(AccPoints(line), (std::vector<double>{0, 100, 200, 300}));
    // Kind 2: the origin's extension lines move together.
    h = Handle(0, 2, 1, {0, 1.5}, {0, 6});
    EXPECT_EQ(bobjSend(line, 1211, &h), 0);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(Seg(line, i, 2)[1], 6.0) << i;
    EXPECT_DOUBLE_EQ(Seg(line, 0, 1)[1], 6.0);
    EXPECT_DOUBLE_EQ(Seg(line, 2, 1)[1], 1.5) << "another point's extension line stays";
    // Kind 1: a text by the drag offset; 1226 the same through the shared mover.
    double x = SpanOf(line, 2).GetPlan()->geom[0];
    h = Handle(2, 1, 0, {0, 0}, {5, 0});
    EXPECT_EQ(bobjSend(line, 1211, &h), 0);
    EXPECT_DOUBLE_EQ(SpanOf(line, 2).GetPlan()->geom[0], x + 5);
    BHDL_DragParm drag;
    drag.to = {5, 0};
    BHDL_TextMoveParm tm;
    tm.drag = &drag;
    tm.span = 2;
    tm.flags = 1;
    EXPECT_EQ(bobjSend(line, 1226, &tm), 0);
    EXPECT_DOUBLE_EQ(SpanOf(line, 2).GetPlan()->geom[0], x + 10);
    // The attribute read-back takes the first span.
    BOB_CDimcDxAttr a;
    EXPECT_EQ(bobjSend(line, 0xC00004C2, &a), 0);
    EXPECT_TRUE(a.m_bRead);
    EXPECT_EQ(a.pullColor, SpanOf(line, 0).GetPull1()->attr.color);
}

TEST_F(AccHandle, ThePickFindsTheSpanAndTheHandle)
{
    B_FigNode* line = MakeAcc(d);
    auto handleSent = [] {
        for (const std::string& e : ltraceEntries("bobjSend("))
            if (e.find(",0x4BB,") != std::string::npos) return true;
        return false;
    };
    ltraceClear();
    ltraceEnable(TRUE);
    // On the dimension line with no move: nothing.
    BHDL_DragParm p;
    p.from = p.to = {150, 20};
    EXPECT_EQ(bobjSend(line, 27, &p), 0);
    EXPECT_EQ(p.flag1, 1);
    EXPECT_FALSE(handleSent());
    // The foot of an extension line with no move: kind 2 goes on.
    ltraceClear();
    p.from = p.to = {200, 1.5};
    EXPECT_EQ(bobjSend(line, 27, &p), 0);
    EXPECT_TRUE(handleSent());
    ltraceEnable(FALSE);
    ltraceClear();
    // Dragging span 3's dimension point from its extension line.
    p.from = {300, 10};
    p.to = {340, 10};
    EXPECT_EQ(bobjSend(line, 27, &p), 0);
    EXPECT_EQ(AccPoints(line), (std::vector<double>{0, 100, 200, 340}));
    EXPECT_EQ(ShownAux(line), std::vector<int>{3});
}

}  // namespace
