// The row of dimension points: adding (46, 0xC0000032) and deleting (47,
// 0xC0000033) points, joining spans (1204), dividing the line (24),
// flipping it (1238, 0xC00004D5) and aligning the feet of the extension
// lines (1207, 0xC00004B8).
#include "hdl_chain_fixture.h"
#include "BRENORST/lsys.h"

using namespace hdltest;

namespace {

// Points are added to, deleted from and cut out of a chain, and the resulting row is read back
// with Points. The default chain has three spans with points at x = 0, 100, 200 and 300 and its
// dimension line at y = 20. Child 0 of a line is its base polyline, so SpanOf(line, i) corresponds
// to child i + 1. Preview messages fill a form list and must leave the row as it was; the editing
// messages change it and renumber the spans, so indices taken before an edit no longer fit.
// Message 0xC0000247 then confirms that the structure still holds.
class DimcPoints : public ::testing::Test {
protected:
    void SetUp() override { Register(); }
    // The point array lives only for the duration of the call, while the form list stays with the
    // caller. Editing messages are sent without a list. After code 47 on a one-span line the line
    // pointer must not be used again, because the figure has been deleted.
    int Send(B_FigNode* line, DWORD code, std::initializer_list<tagRPT> pts, B_CFormList* list = nullptr)
    {
        B_CAEAR<tagRPT> a(4, 4);
        for (const tagRPT& p : pts) a.Add(&p);
        BHDL_DimPtParm p;
        p.points = &a;
        p.list = list;
        return bobjSend(line, code, &p);
    }
    ChainDrawing d;
};

TEST_F(DimcPoints, AddingPointsInsideBeforeAndAfterTheChain)
{
    // The points may come unsorted and off the line: {60, 0} and {30, -4} end up as 30 and 60
    // between 0 and 100, with the y value dropped. A point that coincides with an existing one
    // leaves the row as it is and is still answered with 0.
    struct Case {
        const char* name;
        std::vector<tagRPT> pts;
        std::vector<double> after;
    } cases[] = {
        {"on an existing point", {{100, 0}}, {0, 100, 200, 300}},
        {"two inside the first span", {{60, 0}, {30, -4}}, {0, 30, 60, 100, 200, 300}},
        {"before the origin", {{-50, 0}, {-100, 0}}, {-100, -50, 0, 100, 200, 300}},
        {"after the last", {{350, 0}}, {0, 100, 200, 300, 350}},
    };
    for (const Case& c : cases) {
        ChainSpec s;
        s.measured = TRUE;
        s.correction = TRUE;
        B_FigNode* line = MakeChain(d, s);
        B_CAEAR<tagRPT> a(4, 4);
        for (const tagRPT& p : c.pts) a.Add(&p);
        BHDL_DimPtParm p{&a, nullptr};
        EXPECT_EQ(bobjSend(line, 46, &p), 0) << c.name;
        ExpectNear(Points(line), c.after, c.name);
        EXPECT_EQ(a.GetSize(), c.pts.size()) << "the caller's points are not changed";
    }
    // Inside a span: the span loses its measured, error and correction texts.
    B_FigNode* line = MakeChain(d, ChainSpec{3, TRUE, TRUE});
    ASSERT_TRUE(SpanOf(line, 0).IsMsr() && SpanOf(line, 0).IsCorrectAttr());
    // The new point at 40 splits the span 0 to 100 into 40 and 60, and both design texts are
    // written anew from those lengths.
    Send(line, 46, {{40, 0}});
    EXPECT_FALSE(SpanOf(line, 0).IsMsr());
    EXPECT_FALSE(SpanOf(line, 0).IsErr());
    EXPECT_FALSE(SpanOf(line, 0).IsCorrectAttr());
    EXPECT_EQ(PlanText(line, 0), "約40.00mm");
    EXPECT_EQ(PlanText(line, 1), "約60.00mm");
    // Index 2 is the old second span, moved up by one through the insertion.
    EXPECT_TRUE(SpanOf(line, 2).IsMsr()) << "the other spans keep theirs";
    // Before the origin: the old first span's start extension line is hidden.
    B_FigNode* front = MakeChain(d);
    Send(front, 46, {{-40, 0}});
    EXPECT_TRUE(SpanOf(front, 1).IsHidePull2());
    EXPECT_FALSE(SpanOf(front, 0).IsHidePull2());
    EXPECT_EQ(bobjSend(front, 0xC0000247, nullptr), 0);
}

TEST_F(DimcPoints, PreviewsChangeNothing)
{
    B_FigNode* line = MakeChain(d);
    std::vector<double> before = Points(line);
    B_CFormList add, del, none;
    EXPECT_EQ(Send(line, 0xC0000032, {{50, 0}, {-30, 0}, {420, 0}}, &add), 0);
    EXPECT_GT(add.GetCount(), 0);
    EXPECT_EQ(Send(line, 0xC0000033, {{100, 5}}, &del), 0);
    EXPECT_GT(del.GetCount(), 0);
    int texts = 0;
    for (B_FigNode* f : del.Forms()) texts += f->Kind() == B_FIGKIND_TEXT;
    // Without the point at 100 the spans 0 to 200 and 200 to 300 remain, one design text each.
    EXPECT_EQ(texts, 2) << "the two spans that would remain";
    ExpectNear(Points(line), before, "unchanged");
    B_FigNode* one = MakeChain(d, ChainSpec{1});
    EXPECT_EQ(Send(one, 0xC0000033, {{0, 0}}, &none), 0);
    // A one-span line has nothing left after the deletion, so the list stays empty although the
    // message succeeds.
    EXPECT_EQ(none.GetCount(), 0);
}

TEST_F(DimcPoints, DeletingPoints)
{
    struct Case {
        const char* name;
        // The given point need only be near the one meant: {290, -2} removes 300 and {110, 0}
        // removes 100.
        tagRPT pt;
        std::vector<double> after;
    } cases[] = {
        {"point 0", {1, 3}, {100, 200, 300}},
        {"the last point", {290, -2}, {0, 100, 200}},
        {"a middle point joins", {110, 0}, {0, 200, 300}},
    };
    for (const Case& c : cases) {
        B_FigNode* line = MakeChain(d);
        EXPECT_EQ(Send(line, 47, {c.pt}), 0) << c.name;
        ExpectNear(Points(line), c.after, c.name);
        // When point 0 goes, the old second span becomes the first. Its start extension line was
        // hidden behind its neighbour's and has to be shown again, or the chain would start
        // without one.
        EXPECT_FALSE(SpanOf(line, 0).IsHidePull2()) << c.name << ": the first point is shown";
        EXPECT_EQ(bobjSend(line, 0xC0000247, nullptr), 0) << c.name;
    }
    B_FigNode* joined = MakeChain(d);
    Send(joined, 47, {{100, 0}});
    EXPECT_EQ(PlanText(joined, 0), "約200.00mm");
    // Any point of a one-span line deletes the line.
    B_FigNode* one = MakeChain(d, ChainSpec{1});
    // The figures are counted instead of looking at the line, whose pointer is dead after the
    // deletion.
    size_t n = TopFigures(d.sheet).size();
    EXPECT_EQ(Send(one, 47, {{100, 0}}), 0);
    EXPECT_EQ(TopFigures(d.sheet).size(), n - 1);
}

TEST_F(DimcPoints, JoiningRefusesIndicesOutOfRange)
{
    B_FigNode* line = MakeChain(d);
    // The index names the first of two neighbouring spans, counted from 0. With three spans only 0
    // and 1 have a successor, so 2 is refused just like -1 and 7.
    for (int i : {-1, 2, 7}) {
        // Cleared on each pass so that the error code read below comes from this call and not from
        // the one before.
        SetLastError(0);
        EXPECT_EQ(bobjSend(line, 1204, &i), 0x10000) << i;
        EXPECT_EQ(GetLastError(), 0x21000002u) << i;
    }
    EXPECT_EQ(bobjSend(line, 1204, nullptr), 0x10000);
    int i = 1;
    EXPECT_EQ(bobjSend(line, 1204, &i), 0);
    ExpectNear(Points(line), {0, 100, 300}, "spans 1 and 2 joined");
    EXPECT_EQ(PlanText(line, 1), "約200.00mm");
}

// Answers TRUE to IsReceive and keeps the line handed to Receive. The pointer stays null when the
// cut leaves no second line, and the line itself belongs to the sheet.
struct Split : BHDL_SplitParm {
    BOOL IsReceive() override { return TRUE; }
    void Receive(B_FigNode* l) override { received = l; }
    B_FigNode* received = nullptr;
};

TEST_F(DimcPoints, DividingAtACuttingSegment)
{
    struct Case {
        const char* name;
        double x;
        int spans;           // 0: a one-span line
        int divided, undivided;
        // A cut inside a span drops that span: at 150 the part from 100 to 200 is lost, leaving 0
        // to 100 and 200 to 300. A cut at the shared point 200 loses nothing. At 250 only the
        // point 300 would lie behind the cut, too few for a line, so there is no tail.
        std::vector<double> old, tail;
    } cases[] = {
        {"through the very first point", 0, 3, 0, 1, {0, 100, 200, 300}, {}},
        {"through the very last point", 300, 3, 0, 1, {0, 100, 200, 300}, {}},
        {"inside the middle span", 150, 3, 1, 0, {0, 100}, {200, 300}},
        {"at a shared point", 200, 3, 1, 0, {0, 100, 200}, {200, 300}},
        {"inside the last span", 250, 3, 1, 0, {0, 100, 200}, {}},
        {"inside a one-span line", 50, 1, 1, 0, {}, {}},
    };
    for (const Case& c : cases) {
        B_FigNode* line = MakeChain(d, ChainSpec{c.spans});
        // Lines of earlier cases stay on the sheet, so only the difference from this count is
        // meaningful.
        size_t before = TopFigures(d.sheet).size();
        Split p;
        // The cutting segment runs from y = 30 down to 10 and so crosses the dimension line at y =
        // 20.
        double seg[4] = {c.x, 30, c.x, 10};
        std::copy(seg, seg + 4, p.seg);
        EXPECT_EQ(bobjSend(line, 24, &p), 0) << c.name;
        EXPECT_EQ(p.divided, c.divided) << c.name;
        EXPECT_EQ(p.undivided, c.undivided) << c.name;
        if (c.old.empty()) {
            EXPECT_EQ(TopFigures(d.sheet).size(), before - 1) << c.name << ": the line is gone";
            continue;
        }
        ExpectNear(Points(line), c.old, c.name);
        if (c.tail.empty()) {
            EXPECT_EQ(p.received, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(p.received, nullptr) << c.name;
        ExpectNear(Points(p.received), c.tail, c.name + std::string(" (new line)"));
        EXPECT_FALSE(SpanOf(p.received, 0).IsHidePull2()) << c.name;
        EXPECT_EQ(bobjSend(p.received, 0xC0000247, nullptr), 0) << c.name;
        EXPECT_EQ(TopFigures(d.sheet).size(), before + 1) << c.name;
    }
}

TEST_F(DimcPoints, FlippingAndItsPermission)
{
    B_FigNode* plain = MakeChain(d);
    EXPECT_EQ(bobjSend(plain, 0xC00004D5, nullptr), 0);
    double a0 = SpanOf(plain, 0).GetPlan()->geom[3];
    EXPECT_EQ(bobjSend(plain, 1238, nullptr), 0);
    // The third point of the base polyline is mirrored at the dimension line: y goes from 21 to 19
    // about 20.
    ExpectNear(bfigNodeChild(plain, 0)->geom, {0, 20, 1, 20, 0, 19}, "P2 reflected");
    // The design text's angle grows by exactly pi and is not brought back into a fixed range.
    EXPECT_NEAR(SpanOf(plain, 0).GetPlan()->geom[3], a0 + 3.14159265358979, 1e-9);
    // A measured value or the text-direction bits 0x800 forbid it.
    B_FigNode* measured = MakeChain(d, ChainSpec{3, TRUE});
    B_FigNode* directed = MakeChain(d);
    B_CFigAttrDimDX a(directed, BDM_MASK_TEXT);
    // The direction bits are cleared first, so that 0x800 is the only one set.
    a.Str().word27 = (a.Str().word27 & ~BDM_T_DIRMASK) | BDM_T_DIR800;
    a.Store(directed, BDM_MASK_TEXT);
    for (B_FigNode* l : {measured, directed}) {
        EXPECT_EQ(bobjSend(l, 0xC00004D5, nullptr), 0x40000);
        // A refused flip still returns 0. Only the query above tells the refusal, so the geometry
        // is compared to see that nothing happened.
        EXPECT_EQ(bobjSend(l, 1238, nullptr), 0);
        ExpectNear(bfigNodeChild(l, 0)->geom, {0, 20, 1, 20, 0, 21}, "not flipped");
    }
}

TEST_F(DimcPoints, AligningTheExtensionLineFeet)
{
    B_FigNode* line = MakeChain(d);
    BHDL_PullAlignParm p;
    p.p = {0, -10};
    B_CFormList list;
    p.list = &list;
    EXPECT_EQ(bobjSend(line, 0xC00004B8, &p), 0);
    EXPECT_EQ(list.GetCount(), 4) << "extension line 1 of every span and 2 of the first";
    EXPECT_DOUBLE_EQ(Seg(line, 0, 1)[1], 1.5) << "the preview changes nothing";
    EXPECT_EQ(bobjSend(line, 1207, &p), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(Seg(line, i, 1)[1], -10) << i;
        EXPECT_DOUBLE_EQ(Seg(line, i, 2)[1], -10) << i;
    }
    // Mode set and an offset within the figure distance: the line through
    // the dimension line's start.
    p.mode = 1;
    // The point p still lies at y = -10, yet with this mode and offset the feet go to y = 20, the
    // height of the dimension line.
    p.d = 1.0;
    bobjSend(line, 1207, &p);
    EXPECT_DOUBLE_EQ(Seg(line, 1, 1)[1], 20);
    // A line whose first child is no base polyline is damaged.
    B_FigNode* bad = MakeChain(d);
    // The mark flag is kept, so the figure kind alone is what is wrong. The damage is reported by
    // an exception and not by a return code.
    bfigNodeChild(bad, 0)->kind = B_FIGKIND_LINE | B_FIGFLAG_MARK;
    EXPECT_THROW(bobjSend(bad, 1207, &p), LSYS_CStdException);
}

}  // namespace
