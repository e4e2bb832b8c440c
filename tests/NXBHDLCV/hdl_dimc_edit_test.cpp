// Handles (27, 0xC0000029, 1211, 0xC00004BC), text moves (1226,
// 0xC00004CB), transforms (21, 90, 507, 508, 532, 596, 591), the
// parametric transform (28, 0xC000002A), the dimension-line placement
// (1213, 0xC00004BE), the end test (0xC0000030) and the attribute
// messages (58, 82, 1219, 0xC00004C2, 595) of continuous dimension lines.
#include "hdl_chain_fixture.h"
#include "BRENORST/ldbg.h"
#include <functional>

using namespace hdltest;

namespace {

// Most tests start from the chain MakeChain gives by default: three spans with points at x = 0,
// 100, 200 and 300 and a horizontal dimension line at y = 20. The expected numbers below all rest
// on that layout.
class DimcEdit : public ::testing::Test {
protected:
    void SetUp() override { Register(); }
    // Leaves the choice of the handle to the message, which finds it from the position of from.
    // The list is needed for the preview code 0xC0000029 and stays null for the real drag.
    static int Drag(B_FigNode* line, DWORD code, tagRPT from, tagRPT to, B_CFormList* list = nullptr)
    {
        BHDL_DragParm p;
        p.from = from;
        p.to = to;
        p.list = list;
        return bobjSend(line, code, &p);
    }
    // Names the handle outright instead of having it picked by position. Spans count from 0; elem
    // 1 is the extension line at the span's end, 2 the one at its start and 3 the dimension line.
    static int Handle(B_FigNode* line, int span, int kind, int elem, tagRPT from, tagRPT to)
    {
        BHDL_HandleParm h;
        h.drag.from = from;
        h.drag.to = to;
        h.span = span;
        h.kind = kind;
        h.elem = elem;
        return bobjSend(line, 1211, &h);
    }
    ChainDrawing d;
};

TEST_F(DimcEdit, PickingAHandle)
{
    B_FigNode* line = MakeChain(d);
    std::vector<double> text0 = SpanOf(line, 1).GetPlan()->geom;
    // Equal points on a text: nothing.
    tagRPT onText{text0[0] + 1, text0[1] + 1};
    EXPECT_EQ(Drag(line, 27, onText, onText), 0);
    EXPECT_EQ(SpanOf(line, 1).GetPlan()->geom, text0);
    // Equal points on the first quarter of an extension line: it is
    // stretched all the same (and the next span's extension line 2 with it).
    EXPECT_EQ(Drag(line, 27, {100, 3}, {100, 3}), 0);
    // The foot stood at 1.5, the gap above the point, and now follows the handle to y = 3.
    EXPECT_DOUBLE_EQ(Seg(line, 0, 1)[1], 3);
    // Neighbouring spans each store the extension line at their shared point, so both copies have
    // to move together.
    EXPECT_DOUBLE_EQ(Seg(line, 1, 2)[1], 3);
    // A text dragged moves by the drag.
    Drag(line, 27, onText, {onText.x + 5, onText.y + 7});
    EXPECT_NEAR(SpanOf(line, 1).GetPlan()->geom[0], text0[0] + 5, 1e-9);
    EXPECT_NEAR(SpanOf(line, 1).GetPlan()->geom[1], text0[1] + 7, 1e-9);
    // The end zone of the last span pulls the dimension line out (kind 4);
    // its preview lists the dimension line and the texts.
    B_CFormList list;
    // 295 lies 5 short of the last point at 300. The preview has to run before the real drag,
    // since the check after it compares with the untouched end.
    Drag(line, 0xC0000029, {295, 20}, {330, 20}, &list);
    EXPECT_GE(list.GetCount(), 2);
    EXPECT_DOUBLE_EQ(Seg(line, 2, 3)[2], 300) << "the preview changes nothing";
    Drag(line, 27, {295, 20}, {330, 20});
    // The end goes further than the pointer, not just to it.
    EXPECT_GT(Seg(line, 2, 3)[2], 330);
}

TEST_F(DimcEdit, DraggingDimensionPoints)
{
    struct Case {
        const char* name;
        // The dragged handle: elem 1 moves the span's end point, elem 2 its start point.
        int span, elem;
        double dx;
        // The x positions of the dimension points left after the drag. In the joining case the end
        // at 100 is dragged by 150 to 250, past the next point at 200; the point at 100 disappears
        // and 0, 200, 300 remain, with no point at 250.
        std::vector<double> after;
    } cases[] = {
        {"inside the next span", 0, 1, 30, {0, 130, 200, 300}},
        {"past the next span's end joins", 0, 1, 150, {0, 200, 300}},
        {"the shared start point stays", 1, 2, 30, {0, 100, 200, 300}},
        {"the last point past its start deletes the span", 2, 1, -150, {0, 100, 200}},
        {"the first point past its end deletes the span", 0, 2, 120, {100, 200, 300}},
        {"back within the last span", 2, 1, -40, {0, 100, 200, 260}},
    };
    for (const Case& c : cases) {
        B_FigNode* line = MakeChain(d);
        std::vector<double> r = Real(line, c.span);
        // Real gives the span's start x at index 0 and its end x at index 2. For span 2 and elem 1
        // the drag starts at 300, and with dx = -150 it ends at 150, before the span's start at
        // 200, so that span goes.
        tagRPT from = c.elem == 1 ? tagRPT{r[2], 10} : tagRPT{r[0], 10};
        EXPECT_EQ(Handle(line, c.span, 3, c.elem, from, {from.x + c.dx, 13}), 0) << c.name;
        ExpectNear(Points(line), c.after, c.name);
        EXPECT_EQ(bobjSend(line, 0xC0000247, nullptr), 0) << c.name;
    }
    B_FigNode* line = MakeChain(d);
    // Moving the shared point from 100 to 130 changes both neighbours: the first span grows to 130
    // and the second shrinks to 200 - 130 = 70, and both design texts are written anew.
    Handle(line, 0, 3, 1, {100, 10}, {130, 10});
    EXPECT_EQ(PlanText(line, 0), "約130.00mm");
    EXPECT_EQ(PlanText(line, 1), "約70.00mm");
    // The second span keeps its copy of the shared extension line hidden, so the line is drawn
    // once, by the first span.
    EXPECT_TRUE(SpanOf(line, 1).IsHidePull2());
    EXPECT_EQ(Seg(line, 1, 2), Seg(line, 0, 1));
    // The only span of a line: the line goes.
    B_FigNode* one = MakeChain(d, ChainSpec{1});
    // Counted after the line is made, because the lines from the cases above are still on the
    // sheet; only the difference of one matters.
    size_t n = TopFigures(d.sheet).size();
    // The end goes from 100 to -20, before the start at 0, and no other span is left to keep the
    // line alive.
    Handle(one, 0, 3, 1, {100, 10}, {-20, 10});
    EXPECT_EQ(TopFigures(d.sheet).size(), n - 1);
}

TEST_F(DimcEdit, DraggingTheDimensionLineMovesOnlyLinesAndTexts)
{
    B_FigNode* line = MakeChain(d);
    // The drag is (10, 15), but only the 15 across the dimension line takes effect; the 10 along
    // it is dropped.
    EXPECT_EQ(Handle(line, 1, 0, 3, {150, 20}, {160, 35}), 0);
    ExpectNear(bfigNodeChild(line, 0)->geom, {0, 35, 1, 35, 0, 36}, "base moved along P2 - P0 only");
    for (int i = 0; i < 3; ++i) {
        ExpectNear(Seg(line, i, 3), {100.0 * i, 35, 100.0 * (i + 1), 35}, "dimension line");
        EXPECT_DOUBLE_EQ(Seg(line, i, 1)[1], 1.5) << "the feet stay";
        // The overshoot of 2 is kept: the far end goes from 22 to 35 + 2 = 37.
        EXPECT_DOUBLE_EQ(Seg(line, i, 1)[3], 37);
    }
    EXPECT_EQ(PlanText(line, 0), "約100.00mm");
}

TEST_F(DimcEdit, MovingAndMirroringTexts)
{
    B_FigNode* line = MakeChain(d);
    std::vector<double> t = SpanOf(line, 0).GetPlan()->geom;
    BHDL_DragParm dr;
    dr.from = {0, 0};
    dr.to = {3, 4};
    BHDL_TextMoveParm p;
    p.drag = &dr;
    p.span = 0;
    p.flags = 1;
    EXPECT_EQ(bobjSend(line, 1226, &p), 0);
    EXPECT_NEAR(SpanOf(line, 0).GetPlan()->geom[0], t[0] + 3, 1e-9);
    // Without a drag the texts are mirrored in the dimension line.
    p.drag = nullptr;
    double box[8];
    ASSERT_TRUE(bfrmTextBox(SpanOf(line, 0).GetPlan(), box));
    // box[1] and box[5] are the heights of two opposite corners, so their mean is the height of
    // the text's middle.
    double cy = (box[1] + box[5]) / 2;
    EXPECT_EQ(bobjSend(line, 1226, &p), 0);
    ASSERT_TRUE(bfrmTextBox(SpanOf(line, 0).GetPlan(), box));
    // A reflection in the line y = 20 takes a height cy to 2 * 20 - cy.
    EXPECT_NEAR((box[1] + box[5]) / 2, 40 - cy, 1e-9);
}

TEST_F(DimcEdit, TransformsOfTheLineAndTheReJoin)
{
    struct Case {
        const char* name;
        DWORD code;
        // A function and not a ready pointer, because the case for 21 has no parameter: it sets
        // the current matrix instead, and that must happen only when its turn comes, after the
        // chain is made.
        std::function<void*(void)> parm;
        std::vector<double> span0;
        const char* text;
    };
    // Two rows of three with the shift last: x' = x + 10 and y' = y + 5, so (0, 20) goes to (10,
    // 25).
    double move[6] = {1, 0, 10, 0, 1, 5};
    BHDL_MagnifyParm mag;
    mag.fx = mag.fy = 2;
    BOB_CSheetXYScaleParm xy;
    // Doubles x and keeps y. With the move of 10 applied afterwards the end at 100 becomes 2 * 100
    // + 10 = 210; moving first would give 220.
    xy.SetXYScale(0, 0, 2, 1);
    xy.SetMove(10, 0);
    BHDL_SheetScaleParm ss;
    ss.lead = 1;
    // The factor is the second value over the first, here 3 / 1 on both axes: the end (100, 20)
    // goes to (300, 60).
    ss.x1 = 1, ss.x2 = 3, ss.y1 = 1, ss.y2 = 3;
    BHDL_ScaleParm sc;
    // Going from scale 1 to 2 halves the coordinates: (100, 20) becomes (50, 10), and the text
    // follows with 50.
    sc.oldScale = 1, sc.newScale = 2, sc.factor = 2;
    Case cases[] = {
        {"21 by the current matrix", 21, [&] { bfigSetTransMatrix(move); return (void*)nullptr; }, {10, 25, 110, 25}, "約100.00mm"},
        {"532 magnify", 532, [&] { return (void*)&mag; }, {0, 40, 200, 40}, "約200.00mm"},
        {"596 scales before it moves", 596, [&] { return (void*)&xy; }, {10, 20, 210, 20}, "約200.00mm"},
        {"90 sheet scale", 90, [&] { return (void*)&ss; }, {0, 60, 300, 60}, "約300.00mm"},
        {"507 rescale", 507, [&] { return (void*)&sc; }, {0, 10, 50, 10}, "約50.00mm"},
    };
    for (const Case& c : cases) {
        B_FigNode* line = MakeChain(d);
        void* p = c.parm();
        EXPECT_EQ(bobjSend(line, c.code, p), 0) << c.name;
        const double id[6] = {1, 0, 0, 0, 1, 0};
        // The current matrix outlives the message, so it is set back to unity before the next case
        // runs.
        bfigSetTransMatrix(id);
        ExpectNear(Seg(line, 0, 3), c.span0, c.name);
        EXPECT_EQ(PlanText(line, 0), c.text) << c.name;
        EXPECT_EQ(Seg(line, 1, 2), Seg(line, 0, 1)) << c.name << ": re-joined";
        EXPECT_EQ(bobjSend(line, 0xC0000247, nullptr), 0) << c.name;
    }
    // 596 sets flag 0x20 of attribute 0.
    B_FigNode* line = MakeChain(d);
    bobjSend(line, 596, &xy);
    EXPECT_TRUE(B_CFigAttrDimDX(line, BDM_MASK_DIM).GetFlag(BDM_F_SHEETXY));
    // 507 with equal scales and 90 with a zero denominator change nothing.
    BHDL_ScaleParm same;
    EXPECT_EQ(bobjSend(line, 507, &same), 0);
    BHDL_SheetScaleParm zero;
    // x1 is the zero denominator. The y pair alone would give a valid factor of 2, yet it is not
    // applied either.
    zero.lead = 1, zero.x1 = 0, zero.x2 = 2, zero.y1 = 1, zero.y2 = 2;
    std::vector<double> before = Seg(line, 0, 3);
    EXPECT_EQ(bobjSend(line, 90, &zero), 0);
    EXPECT_EQ(Seg(line, 0, 3), before);
    // A transformation that collapses the base polyline deletes the line.
    BHDL_MagnifyParm flat;
    // Factor 0 brings the three base points together, so no direction is left for the line. The
    // message still answers 0, and the node must not be used afterwards.
    flat.fx = flat.fy = 0;
    size_t n = TopFigures(d.sheet).size();
    EXPECT_EQ(bobjSend(line, 532, &flat), 0);
    EXPECT_EQ(TopFigures(d.sheet).size(), n - 1);
}

TEST_F(DimcEdit, ARefusingSpanPutsBackTheSpansAlreadyChanged)
{
    B_FigNode* line = MakeChain(d);
    // Span 2's dimension line is damaged: it cannot be updated.
    B_FigNode* aux = bfigNodeChild(bfigNodeChild(line, 3), 3);
    B_FigNode* text = bhdlNewText(250, 20, 3, 0, "x", "");
    bfrmAltReplace(aux, text);
    bfigFreeNode(text);
    // Samples of three kinds are kept: a dimension line, an extension line and the base polyline,
    // since each has to return to its old place.
    std::vector<double> s0 = Seg(line, 0, 3), s1 = Seg(line, 1, 1), base = bfigNodeChild(line, 0)->geom;
    // The counter is not reset here, so the check below looks for a rise of one and not for a
    // fixed number.
    long errs = ldbgGetErrCount();
    const double twice[6] = {2, 0, 0, 0, 2, 0};
    bfigSetTransMatrix(twice);
    EXPECT_EQ(bobjSend(line, 21, nullptr), 0x10000);
    const double id[6] = {1, 0, 0, 0, 1, 0};
    bfigSetTransMatrix(id);
    EXPECT_EQ(ldbgGetErrCount(), errs + 1) << "a debug error is recorded";
    EXPECT_EQ(Seg(line, 0, 3), s0);
    EXPECT_EQ(Seg(line, 1, 1), s1);
    EXPECT_EQ(bfigNodeChild(line, 0)->geom, base);
    BOB_CSheetXYScaleParm xy;
    xy.SetMove(5, 5);
    EXPECT_EQ(bobjSend(line, 596, &xy), 0x10000);
    EXPECT_EQ(Seg(line, 0, 3), s0);
    EXPECT_FALSE(B_CFigAttrDimDX(line, BDM_MASK_DIM).GetFlag(BDM_F_SHEETXY)) << "the flag is put back too";
}

TEST_F(DimcEdit, ChangeOfSheetScale)
{
    B_FigNode* line = MakeChain(d);
    BGB_CSheet* other = new BGB_CSheet(d.zum);
    d.zum->AppendSheet(other);
    BGB_Fraction half{1, 2};
    other->SetScale(&half);
    // Old and new sheet are the same, so nothing is to be scaled; the coordinates are then
    // compared exactly, without a tolerance.
    BHDL_ChangeScaleParm same{d.sheet, d.sheet};
    EXPECT_EQ(bobjSend(line, 508, &same), 0);
    EXPECT_EQ(Seg(line, 0, 3), (std::vector<double>{0, 20, 100, 20}));
    BHDL_ChangeScaleParm p{d.sheet, other};
    EXPECT_EQ(bobjSend(line, 508, &p), 0);
    ExpectNear(Seg(line, 0, 3), {0, 10, 50, 10}, "scaled by 1 / 2 about the paper origin");
}

// Moves the points inside a rectangle.
struct MoveInside : BOB_CPtTransParm {
    // The corners are not sorted, so the first must be the lower left one; otherwise no point
    // counts as inside.
    double x0, y0, x1, y1, dx, dy;
    // Counts the forms the preview hands over, which shows that it did some work although the line
    // stays as it was.
    int forms = 0;
    MoveInside(double a, double b, double c, double e, double mx, double my) : x0(a), y0(b), x1(c), y1(e), dx(mx), dy(my) {}
    // Points on the border count as inside. The answer is 1 for a moved point and 0 for one left
    // alone.
    int TransPt(tagRPT* p) override
    {
        if (p->x < x0 || p->x > x1 || p->y < y0 || p->y > y1) return 0;
        p->x += dx;
        p->y += dy;
        return 1;
    }
    int AddForm(const B_FigNode*) override { return ++forms; }
};

TEST_F(DimcEdit, ParametricTransformAndStretch)
{
    struct Case {
        const char* name;
        // The rectangle decides what moves. With y from -5 to 5 it holds only the foot at (300,
        // 0); stretched up to y = 25 it also holds the dimension line's end at (300, 20), and a
        // shift of 4 then takes the base from 20 to 24.
        MoveInside t;
        int spans;
        // Empty when the line itself is to disappear. In the case of coinciding points 100 moves
        // by 100 onto 200, and 0, 200, 300 remain.
        std::vector<double> after;
        std::vector<double> base;
    } cases[] = {
        {"a foot only: the base polyline stays", {295, -5, 305, 5, 20, 0}, 3, {0, 100, 200, 320}, {0, 20, 1, 20, 0, 21}},
        {"a dimension-line end moves the base", {295, -5, 305, 25, 0, 4}, 3, {0, 100, 200, 300}, {0, 24, 1, 24, 0, 25}},
        {"two points coincide: the span between goes", {95, -5, 105, 5, 100, 0}, 3, {0, 200, 300}, {0, 20, 1, 20, 0, 21}},
        {"every span collapses: the line goes", {95, -5, 105, 5, -100, 0}, 1, {}, {}},
    };
    for (Case& c : cases) {
        B_FigNode* line = MakeChain(d, ChainSpec{c.spans});
        size_t n = TopFigures(d.sheet).size();
        // The preview goes first, on the untouched line, with the same transform object that the
        // real message uses afterwards.
        EXPECT_EQ(bobjSend(line, 0xC000002A, &c.t), 0) << c.name;
        if (!c.after.empty()) {
            EXPECT_GT(c.t.forms, 0) << c.name << ": the preview hands forms";
        }
        EXPECT_EQ(SpanCount(line), c.spans) << c.name << ": the preview changes nothing";
        EXPECT_EQ(bobjSend(line, 28, &c.t), 0) << c.name;
        if (c.after.empty()) {
            EXPECT_EQ(TopFigures(d.sheet).size(), n - 1) << c.name;
            // The node is gone here, so its points and base must not be read.
            continue;
        }
        ExpectNear(Points(line), c.after, c.name);
        ExpectNear(bfigNodeChild(line, 0)->geom, c.base, c.name);
    }
    // Stretch by a region hands the move to the parametric transform.
    B_FigNode* line = MakeChain(d);
    BHDL_StretchParm sp;
    // The move is p2 - p1 = (20, 0). The region holds only the foot at x = 300, so that point goes
    // to 320 and the others stay.
    sp.p1 = {0, 0};
    sp.p2 = {20, 0};
    sp.region[0] = {290, -5};
    sp.region[1] = {310, 5};
    B_CFormList list;
    sp.list = &list;
    EXPECT_EQ(bobjSend(line, 0xC0000250, &sp), 0);
    EXPECT_GT(list.GetCount(), 0);
    ExpectNear(Points(line), {0, 100, 200, 300}, "the preview");
    EXPECT_EQ(bobjSend(line, 591, &sp), 0);
    ExpectNear(Points(line), {0, 100, 200, 320}, "stretched");
    // A line on a layer that is neither current nor editable is left alone.
    B_FigNode* locked = MakeChain(d);
    // The chain's layer stays visible but loses its edit right. The rectangle below holds the foot
    // at x = 0, which would move to 50 on an editable layer.
    d.zum->SetLayerSts(bgbLayerKey(3, 1), BGB_LAYER_SHOW);
    MoveInside t(-5, -5, 5, 5, 50, 0);
    bobjSend(locked, 28, &t);
    ExpectNear(Points(locked), {0, 100, 200, 300}, "locked layer");
    d.zum->SetLayerSts(bgbLayerKey(3, 1), BGB_LAYER_SHOW | BGB_LAYER_EDIT);
}

TEST_F(DimcEdit, PlacingTheDimensionLine)
{
    ChainSpec s;
    // Gives each span measured and error texts beside the design text, so the room needed is the
    // sum of three widths.
    s.measured = TRUE;
    B_FigNode* line = MakeChain(d, s);
    // Pulled out past the last point: by the text room at least, plus the indent.
    BHDL_AuxPosParm p;
    // Only 5 past the last point, less than the texts need, so the length of the run comes from
    // the texts and not from this point.
    p.pt = {305, 20};
    p.update = 1;
    EXPECT_EQ(bobjSend(line, 1213, &p), 0);
    EXPECT_EQ(p.result, 1);
    BHDL_CDimMotifBase last = SpanOf(line, 2);
    double room = TextDiag(last.GetPlan()) + TextDiag(last.GetMsr()) + TextDiag(last.GetErr());
    std::vector<double> aux = Seg(line, 2, 3);
    EXPECT_NEAR(aux[2] - 300, room + 1.25, 1e-6) << "side by side: m + r + e, indent 1.25";
    EXPECT_EQ(SpanOf(line, 2).GetPullDirection(), 2);
    // A negative indent: a quarter of the design character width (2.0).
    double none = -1;
    bhdlSetAttr(line, BHDL_ATTR_INDENT, &none, 8);
    p.pt = {-5, 20};
    bobjSend(line, 1213, &p);
    aux = Seg(line, 0, 3);
    BHDL_CDimMotifBase first = SpanOf(line, 0);
    room = TextDiag(first.GetPlan()) + TextDiag(first.GetMsr()) + TextDiag(first.GetErr());
    // The first point is at x = 0, so the run to the left is simply the negated start of the
    // dimension line.
    EXPECT_NEAR(-aux[0], room + 0.5, 1e-6);
    // A point between the first and last points sets the nearer end back.
    p.pt = {250, 20};
    bobjSend(line, 1213, &p);
    EXPECT_EQ(p.result, 0);
    EXPECT_NEAR(Seg(line, 2, 3)[2], 300, 1e-9);
    EXPECT_LT(Seg(line, 0, 3)[0], 0) << "the far end keeps its run";
    // The preview lists and stores nothing.
    B_CFormList list;
    p.pt = {400, 20};
    p.list = &list;
    EXPECT_EQ(bobjSend(line, 0xC00004BE, &p), 0);
    EXPECT_GE(list.GetCount(), 4);
    EXPECT_NEAR(Seg(line, 2, 3)[2], 300, 1e-9);
}

TEST_F(DimcEdit, EndTest)
{
    B_FigNode* line = MakeChain(d);
    // Each pair is copied because the message takes a writable pointer to the point. The heights
    // -40 and 77 show that only the place along the line decides; x = 150 is no dimension point.
    for (auto c : std::vector<std::pair<tagRPT, int>>{{{100, -40}, 0x40000}, {{300, 77}, 0x40000}, {{150, 0}, 0}}) {
        EXPECT_EQ(bobjSend(line, 0xC0000030, &c.first), c.second) << c.first.x;
    }
}

TEST_F(DimcEdit, ColoursWidthsAndTextAttributes)
{
    ChainSpec s;
    s.correction = TRUE;
    B_FigNode* line = MakeChain(d, s);
    // The fields are width 5 and colour 3, and both flags are set so that both are applied.
    B_ObjColorWidthRec cw{5, 3, B_OBJ_SETCOLOR | B_OBJ_SETWIDTH};
    EXPECT_EQ(bobjSend(line, 58, &cw), 0);
    BHDL_CDimMotifBase s0 = SpanOf(line, 0);
    for (B_FigNode* e : {s0.GetPlan(), s0.GetPull1(), s0.GetAux()}) {
        EXPECT_EQ(e->attr.color, 3u);
        EXPECT_EQ(e->attr.lineWidth, 5);
    }
    B_CFigAttrDimCorrect c;
    ASSERT_TRUE(s0.GetCorrectAttr(&c));
    EXPECT_EQ(c.m_strikeColor.GetColor(), 3u) << "the correction's colours follow";
    EXPECT_EQ(c.m_valueColor.GetColor(), 3u);
    B_CFigAttrDimDX a(line, BDM_MASK_DIM | BDM_MASK_TEXT);
    // The line's own attribute has to change along with the figures of its spans, or the two would
    // disagree.
    EXPECT_EQ(a.GetColorPlan(), 3u);
    EXPECT_EQ(a.GetLineWidth(), 5);
    // Text attributes from a model text.
    B_FigNode* model = bhdlNewText(0, 0, 4.5, 0, "m", "@ＭＳ ゴシック");
    tagBOB_SetTextParm tp;
    tp.model = model;
    // Only the properties flagged here are taken from the model text.
    tp.flags = BOB_STA_HEIGHT | BOB_STA_FONT;
    EXPECT_EQ(bobjSend(line, 82, &tp), 0);
    B_CFigAttrDimDX b(line, BDM_MASK_TEXT);
    EXPECT_DOUBLE_EQ(b.GetHeight(1), 4.5);
    EXPECT_EQ(bfrmStrGetDouble(SpanOf(line, 1).GetPlan(), BHDL_STR_HEIGHT), 4.5);
    EXPECT_EQ(bhdlTextFont(SpanOf(line, 1).GetPlan()), "ＭＳ ゴシック") << "a leading @ goes";
    // The real-size switch on a line already in real size changes nothing.
    B_FigNode* real = MakeChain(d);
    B_CFigAttrDimDX ra(real, BDM_MASK_TEXT);
    // Sets only the real-size mark and leaves the stored height at 3.0, so a later conversion
    // would show up as a changed height.
    ra.SetFormType(TRUE);
    ra.Store(real, BDM_MASK_TEXT);
    bfrmStrSetByte(model, BHDL_STR_STYLE, BHDL_STR_S_REALSIZE);
    // No text property is taken from the model now; only its real-size style is passed on, through
    // extra.
    tp.flags = 0;
    tp.extra = 1;
    d.zum->SetZumenScale(1, 10);
    bobjSend(real, 82, &tp);
    B_CFigAttrDimDX rb(real, BDM_MASK_TEXT);
    // A second conversion at the scale of 1 to 10 would have given 30.
    EXPECT_DOUBLE_EQ(rb.GetHeight(0), 3.0);
    EXPECT_TRUE(rb.GetFormType());
    // Switched off: the sizes follow the scale value.
    bfrmStrSetByte(model, BHDL_STR_STYLE, 0);
    bobjSend(real, 82, &tp);
    // Leaving real size divides by the scale value: 3.0 / 10 = 0.3.
    EXPECT_DOUBLE_EQ(B_CFigAttrDimDX(real, BDM_MASK_TEXT).GetHeight(0), 0.3);
    d.zum->SetZumenScale(1, 1);
    bfigFreeNode(model);
}

TEST_F(DimcEdit, DimensionAttributeItsReadBackAndLayerTidy)
{
    B_FigNode* line = MakeChain(d);
    BOB_CDimcDxAttr r;
    // The record is filled from the line first, so the settings not changed below go back with the
    // values they had.
    EXPECT_EQ(bobjSend(line, 0xC00004C2, &r), 0);
    EXPECT_TRUE(r.m_bRead);
    EXPECT_EQ(r.attr.GetTipType(), 1);
    EXPECT_EQ(r.auxWidth, 3) << "the dimension line's width";
    r.attr.SetTipType(7);
    r.auxColor = 9;
    r.pullColor = 10;
    EXPECT_EQ(bobjSend(line, 1219, &r), 0);
    EXPECT_EQ(B_CFigAttrDimDX(line, BDM_MASK_DIM).GetTipType(), 7);
    // Checked on the last span to show that the change reaches past the first one.
    EXPECT_EQ(SpanOf(line, 2).GetAux()->attr.color, 9u);
    EXPECT_EQ(SpanOf(line, 2).GetPull1()->attr.color, 10u);
    // Layer tidy.
    BOB_CLayerTidyParm tidy;
    // Sends layer (3, 1) to layer (9, 2) with colour 6, which also replaces the colour 9 given to
    // the dimension lines above.
    tidy.Add(bgbLayerKey(3, 1), bgbLayerKey(9, 2), TRUE, 6);
    EXPECT_EQ(bobjSend(line, 595, &tidy), 0);
    // The base polyline is not drawn, but it has to change layer together with the spans.
    EXPECT_EQ(bhdlAttrWord(bfigNodeChild(line, 0)) & BHDL_AW_LAYER, bgbLayerKey(9, 2));
    EXPECT_EQ(SpanOf(line, 0).GetAux()->attr.color, 6u);
}

}  // namespace
