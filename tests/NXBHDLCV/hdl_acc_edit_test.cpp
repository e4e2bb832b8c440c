// The cumulative dimension line: whole transforms, the parametric
// transform, adding and deleting points, deleting spans, splitting, the
// end test and the outline of the last dimension line.
#include "hdl_acc_fixture.h"

using namespace hdltest;

namespace {

class AccEdit : public ::testing::Test {
protected:
    void SetUp() override { Register(); }
    ChainDrawing d;
    // The lines on the sheet, in order.
    std::vector<B_FigNode*> Lines()
    {
        std::vector<B_FigNode*> v;
        for (B_FigNode* n : TopFigures(d.sheet))
            if (n->Kind() == B_FIGKIND_DIMACC) v.push_back(n);
        return v;
    }
};

TEST_F(AccEdit, WholeTransformsMoveEverySpanAndKeepTheRule)
{
    B_FigNode* line = MakeAcc(d);
    BHDL_MagnifyParm m;
    m.fx = m.fy = 2;
    double mat[6];
    m.GetMatrix(mat);
    bfigSetTransMatrix(mat);
    EXPECT_EQ(bobjSend(line, 532, &m), 0);
    EXPECT_EQ(AccPoints(line), (std::vector<double>{0, 200, 400, 600}));
    EXPECT_EQ(PlanTexts(line)[3], "約700.00mm") << "the base value plus the new distance";
    ExpectNear(bfigNodeChild(line, 0)->geom, {0, 40, 1, 40, 0, 41}, "the base normalised");
    // Equal scales: nothing.
    BHDL_ScaleParm same;
    EXPECT_EQ(bobjSend(line, 507, &same), 0);
    EXPECT_EQ(AccPoints(line), (std::vector<double>{0, 200, 400, 600}));
    // The current matrix.
    const double shift[6] = {1, 0, 5, 0, 1, 0};
    bfigSetTransMatrix(shift);
    EXPECT_EQ(bobjSend(line, 21, nullptr), 0);
    EXPECT_EQ(AccPoints(line), (std::vector<double>{5, 205, 405, 605}));
    const double id[6] = {1, 0, 0, 0, 1, 0};
    bfigSetTransMatrix(id);
    // A line left with one span of length is no line after a transform.
    for (int i : {0, 0, 0}) bfigFreeNode(bfigNodeChild(line, i + 1));
    EXPECT_EQ(bobjSend(line, 21, nullptr), 0);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(AccEdit, ASpanAppliesSheetXYScaleStepsInItsOrder)
{
    for (BOOL reverse : {FALSE, TRUE}) {
        B_FigNode* line = MakeAcc(d);
        BOB_CSheetXYScaleParm p;
        p.SetMove(10, 0);
        p.SetXYScale(0, 0, 2, 2);
        p.SetReverse(reverse);
        EXPECT_EQ(bobjSend(bfigNodeChild(line, 2), 596, &p), 0);
        // Scale then move: 2x + 10; move then scale: 2 (x + 10).
        EXPECT_DOUBLE_EQ(Real(line, 1)[2], reverse ? 220.0 : 210.0) << reverse;
        EXPECT_TRUE(B_CFigAttrDimDX(line, BDM_MASK_DIM).GetFlag(BDM_F_SHEETXY) == FALSE) << "the span's own";
        EXPECT_EQ(bobjSend(line, 596, &p), 0);
        EXPECT_TRUE(B_CFigAttrDimDX(line, BDM_MASK_DIM).GetFlag(BDM_F_SHEETXY)) << "the line marks itself";
    }
}

struct Mover : BOB_CPtTransParm {
    double x0, x1, dx;   // points with x0 <= x <= x1 move by dx
    B_CFormList* list = nullptr;
    int TransPt(tagRPT* p) override
    {
        if (p->x < x0 || p->x > x1) return 0;
        p->x += dx;
        return 1;
    }
    int AddForm(const B_FigNode* f) override
    {
        if (list) list->AddCopy(f);
        return 0;
    }
};

TEST_F(AccEdit, ParametricTransformMovesPointsUnlessTheyPassEachOther)
{
    B_FigNode* line = MakeAcc(d);
    Mover m;
    m.x0 = 299, m.x1 = 301, m.dx = 50;
    B_CFormList l;
    m.list = &l;
    EXPECT_EQ(bobjSend(line, 0xC000002A, &m), 0);
    EXPECT_GT(l.GetCount(), 0) << "the preview hands its forms";
    EXPECT_EQ(AccPoints(line), (std::vector<double>{0, 100, 200, 300})) << "the preview changes nothing";
    EXPECT_EQ(bobjSend(line, 28, &m), 0);
    EXPECT_EQ(AccPoints(line), (std::vector<double>{0, 100, 200, 350}));
    EXPECT_EQ(PlanTexts(line)[3], "約450.00mm");
    EXPECT_EQ(ShownAux(line), std::vector<int>{3});
    EXPECT_TRUE(SpanOf(line, 3).IsHidePull2()) << "extension line 2 stays hidden";
    // A point moved past its neighbour: nothing changes.
    m.x0 = 99, m.x1 = 101, m.dx = 150;
    EXPECT_EQ(bobjSend(line, 28, &m), 0);
    EXPECT_EQ(AccPoints(line), (std::vector<double>{0, 100, 200, 350}));
}

TEST_F(AccEdit, AddingPoints)
{
    B_FigNode* line = MakeAcc(d);
    auto add = [&](DWORD message, std::vector<tagRPT> pts, B_CFormList* list) {
        B_CAEAR<tagRPT> a(4, 4);
        for (tagRPT& p : pts) a.Add(&p);
        BHDL_DimPtParm r{&a, list};
        return bobjSend(line, message, &r);
    };
    // Behind the origin: nothing, not even a preview.
    B_CFormList none;
    EXPECT_EQ(add(0xC0000032, {{-50, 0}}, &none), 0);
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(add(46, {{-50, 0}}, nullptr), 0);
    EXPECT_EQ(SpanCount(line), 4);
    // A preview of a point that qualifies.
    B_CFormList some;
    EXPECT_EQ(add(0xC0000032, {{150, 0}}, &some), 0);
    EXPECT_GT(some.GetCount(), 0);
    EXPECT_EQ(SpanCount(line), 4);
    // Inside and beyond: a span before the span that reaches the point, and
    // spans after the last; the former last span hides its dimension line.
    EXPECT_EQ(add(46, {{150, 0}, {500, 0}, {400, 0}, {100, 0}}, nullptr), 0);
    EXPECT_EQ(AccPoints(line), (std::vector<double>{0, 100, 150, 200, 300, 400, 500}))
        << "a point on an existing one is dropped";
    EXPECT_EQ(ShownAux(line), std::vector<int>{6});
    EXPECT_EQ(PlanTexts(line)[2], "約250.00mm");
    EXPECT_EQ(bobjSend(line, 0xC0000247, nullptr), 0);
}

TEST_F(AccEdit, DeletingPointsAndSpans)
{
    auto del = [&](B_FigNode* line, DWORD message, tagRPT p, B_CFormList* list) {
        B_CAEAR<tagRPT> a(1, 1);
        a.Add(&p);
        BHDL_DimPtParm r{&a, list};
        return bobjSend(line, message, &r);
    };
    // The origin of a three-span line: the former second point becomes the
    // origin and the base value grows by its distance.
    B_FigNode* line = MakeAcc(d, AccSpec{3});
    B_CFormList pv;
    EXPECT_EQ(del(line, 0xC0000033, {0, 5}, &pv), 0);
    EXPECT_GT(pv.GetCount(), 0);
    EXPECT_EQ(del(line, 47, {0, 5}, nullptr), 0);
    std::vector<B_FigNode*> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    line = lines[0];
    EXPECT_EQ(AccPoints(line), (std::vector<double>{100, 200}));
    EXPECT_DOUBLE_EQ(BaseValue(line), 200.0);
    EXPECT_EQ(PlanTexts(line), (std::vector<std::string>{"約200.00mm", "約300.00mm"})) << "the values stay";
    EXPECT_TRUE(bfrmIsPoint(SpanOf(line, 0).GetAux()));
    // With two spans the preview shows the extension line that remains.
    B_CFormList two;
    EXPECT_EQ(del(line, 0xC0000033, {200, 5}, &two), 0);
    ASSERT_EQ(two.GetCount(), 1);
    ExpectNear(std::vector<double>(two.GetAt(0)->geom.begin(), two.GetAt(0)->geom.end()), {100, 1.5, 100, 22},
               "the origin's extension line");
    bfigFreeSheetFigures(d.sheet);

    // A middle span and the last span.
    line = MakeAcc(d);
    int index = 1;
    EXPECT_EQ(bobjSend(line, 1204, &index), 0);
    EXPECT_EQ(AccPoints(line), (std::vector<double>{0, 200, 300}));
    index = 2;
    EXPECT_EQ(bobjSend(line, 1204, &index), 0);
    ASSERT_EQ(Lines().size(), 1u) << "the split-off last span goes";
    EXPECT_EQ(AccPoints(line), (std::vector<double>{0, 200}));
    EXPECT_EQ(ShownAux(line), std::vector<int>{1});
    EXPECT_EQ(PlanTexts(line), (std::vector<std::string>{"約100.00mm", "約300.00mm"}));
    // Indices out of range.
    for (int bad : {-1, 2, 7}) {
        SetLastError(0);
        EXPECT_EQ(bobjSend(line, 1204, &bad), 0x10000) << bad;
        EXPECT_EQ(GetLastError(), 0x21000002u) << bad;
    }
    bfigFreeSheetFigures(d.sheet);
    // The only, origin span: the line goes.
    line = MakeAcc(d, AccSpec{2});
    bfigFreeNode(bfigNodeChild(line, 2));
    EXPECT_EQ(del(line, 47, {0, 0}, nullptr), 0);
    EXPECT_TRUE(Lines().empty());
}

struct Taker : BHDL_SplitParm {
    B_FigNode* got = nullptr;
    BOOL IsReceive() override { return TRUE; }
    void Receive(B_FigNode* l) override { got = l; }
};

TEST_F(AccEdit, SplittingKeepsEveryValue)
{
    struct Case {
        double x;
        std::vector<double> head, tail;
    };
    const Case cases[] = {
        {150, {0, 100}, {200, 300}},   // inside a span: that span's point starts the new line
        {100, {0, 100}, {200, 300}},   // at a point: the next span starts it
        {0, {0}, {100, 200, 300}},     // at the origin
    };
    for (const Case& c : cases) {
        bfigFreeSheetFigures(d.sheet);
        B_FigNode* line = MakeAcc(d);
        std::vector<std::string> before = PlanTexts(line);
        Taker r;
        const double seg[4] = {c.x, 30, c.x, 10};
        std::copy(seg, seg + 4, r.seg);
        EXPECT_EQ(bobjSend(line, 24, &r), 0) << c.x;
        EXPECT_EQ(r.divided, 1) << c.x;
        ASSERT_NE(r.got, nullptr) << c.x;
        std::vector<B_FigNode*> lines = Lines();
        ASSERT_EQ(lines.size(), 2u) << c.x;
        EXPECT_EQ(lines[1], r.got) << "the new line after the old one";
        EXPECT_EQ(AccPoints(line), c.head) << c.x;
        EXPECT_EQ(AccPoints(r.got), c.tail) << c.x;
        EXPECT_DOUBLE_EQ(BaseValue(r.got), 100.0 + c.tail[0]) << c.x;
        std::vector<std::string> after = PlanTexts(line), t = PlanTexts(r.got);
        after.insert(after.end(), t.begin(), t.end());
        for (const std::string& s : after)
            EXPECT_NE(std::find(before.begin(), before.end(), s), before.end()) << c.x << " " << s;
        std::vector<int> shown;
        if (c.head.size() > 1) shown.push_back((int)c.head.size() - 1);
        EXPECT_EQ(ShownAux(line), shown) << c.x << ": the origin span alone shows no dimension line";
    }
    // Beyond the last point, or missing the line: not divided.
    bfigFreeSheetFigures(d.sheet);
    B_FigNode* line = MakeAcc(d);
    for (double x : {300.0, 420.0}) {
        BHDL_SplitParm r;
        const double seg[4] = {x, 30, x, 10};
        std::copy(seg, seg + 4, r.seg);
        EXPECT_EQ(bobjSend(line, 24, &r), 0);
        EXPECT_EQ(r.undivided, 1) << x;
    }
    // A cut through a line of one span on each side takes the line.
    bfigFreeSheetFigures(d.sheet);
    line = MakeAcc(d, AccSpec{2});
    BHDL_SplitParm r;
    const double seg[4] = {50, 30, 50, 10};
    std::copy(seg, seg + 4, r.seg);
    EXPECT_EQ(bobjSend(line, 24, &r), 0);
    EXPECT_EQ(r.divided, 1);
    EXPECT_TRUE(Lines().empty());
    // 65543 splits where the record says.
    line = MakeAcc(d);
    BHDL_AccSplitParm a;
    a.cross = 3;
    a.span = 1;
    a.before = 2;
    a.after = 2;
    EXPECT_EQ(bobjSend(line, 0x10007, &a), 0);
    ASSERT_NE(a.line, nullptr);
    EXPECT_EQ(AccPoints(a.line), (std::vector<double>{200, 300}));
}

TEST_F(AccEdit, EndTestAndTheLastDimensionLine)
{
    B_FigNode* line = MakeAcc(d);
    for (double x : {0.0, 100.0, 300.0, -10.0}) {
        tagRPT p{x, -3};
        EXPECT_EQ(bobjSend(line, 0xC0000030, &p), 0x40000) << x;
    }
    for (double x : {150.0, 350.0}) {
        tagRPT p{x, -3};
        EXPECT_EQ(bobjSend(line, 0xC0000030, &p), 0) << x;
    }
    struct Outlines : BHDL_FormCallParm {
        std::vector<std::vector<double>> got;
        void Outline(const B_FigNode* f) override { got.push_back(f->geom); }
    } o;
    EXPECT_EQ(bobjSend(line, 0xC0000048, &o), 0);
    // Extension line 1 of every span up to the dimension line, then the
    // last dimension line.
    ASSERT_EQ(o.got.size(), 5u);
    ExpectNear(o.got[1], {100, 1.5, 100, 20}, "span 1's extension line");
    ExpectNear(o.got[4], {0, 20, 300, 20}, "the last dimension line");
}

}  // namespace
