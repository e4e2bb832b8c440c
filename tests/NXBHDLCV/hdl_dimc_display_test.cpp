// The continuous dimension span: display data (0xC0000009) and the view
// that draws a drawing's chain dimensions from it, the copy with a matrix
// (0xC0000025), the span transforms (21, 596) and the placement fix-up
// (549).
#include "hdl_chain_fixture.h"
#include "../display/display_fixture.h"

using namespace hdltest;

namespace {

class DimcDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        Register();
        ltraceClear();
    }
    static std::vector<int> Records(const BDP_CMakeDspDat& d)
    {
        std::vector<int> v;
        for (const BDP_CMakeDspDat::Item& it : d.Items())
            if (v.empty() || v.back() != it.rec) v.push_back(it.rec);
        return v;
    }
    ChainDrawing d;
};

TEST_F(DimcDisplay, RecordsInTheirOrder)
{
    ChainSpec s;
    s.measured = TRUE;
    s.correction = TRUE;
    B_FigNode* line = MakeChain(d, s);
    BDP_CMakeDspDat first, second;
    EXPECT_EQ(bobjSend(bfigNodeChild(line, 1), 0xC0000009, &first), 0);
    EXPECT_EQ(Records(first), (std::vector<int>{1, 2, 3, 6, 0, 4, 5}));
    // The correction goes on plane 6 after the design text: the corrected
    // value and two strike-out lines.
    int plane6 = 0;
    for (const BDP_CMakeDspDat::Item& it : first.Items()) plane6 += it.plane == 6;
    EXPECT_EQ(plane6, 3);
    EXPECT_EQ(first.GetPlane(), 0) << "the previous plane returns";
    // A later span hides its extension line 2.
    EXPECT_EQ(bobjSend(bfigNodeChild(line, 2), 0xC0000009, &second), 0);
    EXPECT_EQ(Records(second), (std::vector<int>{1, 3, 6, 0, 4, 5}));
    // A line flagged 0x40000000 gives no display data.
    line->kind |= B_FIGFLAG_MARK;
    BDP_CMakeDspDat none;
    bobjSend(bfigNodeChild(line, 1), 0xC0000009, &none);
    EXPECT_TRUE(none.Items().empty());
    line->kind &= ~B_FIGFLAG_MARK;
}

TEST_F(DimcDisplay, BlankTextsFilledSymbolsAndHiddenLines)
{
    ChainSpec s;
    s.tipType = 9;   // filled arrows
    B_FigNode* line = MakeChain(d, s);
    B_FigNode* plan = SpanOf(line, 0).GetPlan();
    bfrmStrSetText(plan, "　　");
    BDP_CMakeDspDat data;
    bobjSend(bfigNodeChild(line, 1), 0xC0000009, &data);
    int regions = 0, tips = 0;
    BOOL emptyText = FALSE;
    for (const BDP_CMakeDspDat::Item& it : data.Items()) {
        if (it.filled) {
            ++regions;
            EXPECT_EQ(it.plane, 4);
        }
        if (it.rec == 6 && !it.filled) {
            ++tips;
            EXPECT_EQ(it.attr.reserved & 0xF, 0) << "paint bits cleared";
        }
        if (it.rec == 0 && it.kind == B_FIGKIND_TEXT) emptyText = it.text.empty();
    }
    EXPECT_EQ(regions, 2);
    EXPECT_EQ(tips, 2);
    EXPECT_TRUE(emptyText) << "two full-width blanks show an empty text";
    // A hidden dimension line adds no form.
    B_FigNode* aux = SpanOf(line, 1).GetAux();
    bhdlSetAttrWord(aux, bhdlAttrWord(aux) & ~BHDL_AW_SHOWN);
    BDP_CMakeDspDat hidden;
    bobjSend(bfigNodeChild(line, 2), 0xC0000009, &hidden);
    for (const BDP_CMakeDspDat::Item& it : hidden.Items()) EXPECT_NE(it.rec, 3);
}

TEST_F(DimcDisplay, TheViewDrawsChainDimensionsFromTheirDisplayData)
{
    B_FigNode* line = MakeChain(d);
    BHDL_DimcCorrectParm c;
    c.nSpan = 2;
    c.text = "123";
    bobjSend(line, 1229, &c);
    // 0.25 mm per pixel, the top-left pixel at (90 mm, 30 mm): x mm lies at
    // column 4 (x - 90), y mm at row 4 (30 - y).
    dsptest::Dib dib(480, 130);
    const tagRAREA area{90, -2.5, 210, 30};
    const RECT rc{0, 0, 480, 130};
    BDP_CDC dc(d.zum, area, rc, dib.Dc());
    dc.SetSheet(d.sheet);
    ASSERT_TRUE(dc.Play(1, 1, 1));
    EXPECT_GT(dc.GetStat().drawn, 0u);
    const COLORREF back = RGB(0, 0, 0);
    auto inked = [&](int x0, int y0, int x1, int y1) { return (x1 - x0) * (y1 - y0) - dib.Count(back, x0, y0, x1, y1); };
    EXPECT_GT(inked(236, 38, 244, 43), 0) << "the dimension line at (150, 20)";
    EXPECT_GT(inked(38, 60, 43, 100), 0) << "extension line 1 of span 1 at x = 100";
    EXPECT_EQ(inked(140, 60, 340, 100), 0) << "nothing between the extension lines";
    // The design text over the middle of span 2 and the corrected value
    // above it: the correction exists only in the display data.
    double box[8];
    ASSERT_TRUE(bfrmTextBox(SpanOf(line, 1).GetPlan(), box));
    int tx0 = (int)(4 * (box[0] - 90)), tx1 = (int)(4 * (box[2] - 90)) + 1;
    int ty0 = (int)(4 * (30 - box[5])), ty1 = (int)(4 * (30 - box[1])) + 1;
    EXPECT_GT(inked(tx0, ty0, tx1, ty1), 0) << "the design text";
    B_FigNode* ct = SpanOf(line, 1).GetCorrect();
    ASSERT_NE(ct, nullptr);
    ASSERT_TRUE(bfrmTextBox(ct, box));
    bfigFreeNode(ct);
    EXPECT_GT(inked((int)(4 * (box[0] - 90)), (int)(4 * (30 - box[5])), (int)(4 * (box[2] - 90)) + 1,
                    (int)(4 * (30 - box[1])) + 1),
              0)
        << "the corrected value";
}

TEST_F(DimcDisplay, CopyWithAMatrixAndSpanTransforms)
{
    B_FigNode* line = MakeChain(d);
    BHDL_MatxCopyParm p;
    B_CFormList list;
    p.list = &list;
    const double move[6] = {1, 0, 5, 0, 1, 0};
    std::copy(move, move + 6, p.m);
    EXPECT_EQ(bobjSend(bfigNodeChild(line, 1), 0xC0000025, &p), 0);
    // The dimension line, extension line 2, extension line 1, the design text.
    ASSERT_EQ(list.GetCount(), 4);
    ExpectNear(list.GetAt(0)->geom, {5, 20, 105, 20}, "the dimension line first");
    EXPECT_EQ(list.GetAt(3)->Kind(), B_FIGKIND_TEXT);
    // A later span whose dimension line is a point copies nothing; the
    // first span copies even then.
    for (int i : {1, 2}) {
        B_FigNode* aux = bfigNodeChild(bfigNodeChild(line, i), 3);
        aux->geom = {aux->geom[0], aux->geom[1], aux->geom[0], aux->geom[1]};
    }
    B_CFormList second, first;
    p.list = &second;
    bobjSend(bfigNodeChild(line, 2), 0xC0000025, &p);
    EXPECT_EQ(second.GetCount(), 0);
    p.list = &first;
    bobjSend(bfigNodeChild(line, 1), 0xC0000025, &p);
    EXPECT_GT(first.GetCount(), 0);
    // 21 on a span: the current matrix.
    B_FigNode* other = MakeChain(d);
    bfigSetTransMatrix(move);
    EXPECT_EQ(bobjSend(bfigNodeChild(other, 1), 21, nullptr), 0);
    const double id[6] = {1, 0, 0, 0, 1, 0};
    bfigSetTransMatrix(id);
    ExpectNear(Seg(other, 0, 3), {5, 20, 105, 20}, "21");
    // 596 on a span: reversed, the move comes first.
    BOB_CSheetXYScaleParm xy;
    xy.SetXYScale(0, 0, 2, 1);
    xy.SetMove(10, 0);
    xy.SetReverse(TRUE);
    EXPECT_EQ(bobjSend(bfigNodeChild(other, 2), 596, &xy), 0);
    ExpectNear(Seg(other, 1, 3), {220, 20, 420, 20}, "moved, then scaled");
}

TEST_F(DimcDisplay, PlacementOfSpans)
{
    // A span on its own is served once more as a plain message, and only
    // once.
    B_FigNode* line = MakeChain(d, ChainSpec{1});
    B_FigNode* span = bfigNodeChild(line, 1);
    bfigDetach(span);
    bfigAppendTop(d.sheet, span);
    ltraceEnable(TRUE);
    BFG_CAlt alt;
    alt.Begin(span, 549);
    EXPECT_EQ(bobjSend(span, 549, nullptr), 0);
    EXPECT_EQ(BFG_CAlt::CurrentFigId(), 341u);
    alt.End();
    // The span gets 549, then 549 as a plain message, which the default
    // handler serves.
    std::vector<std::string> sends = ltraceEntries("bobjSend(");
    ASSERT_GE(sends.size(), 2u);
    char head[40];
    snprintf(head, sizeof(head), "bobjSend(%p,", (void*)span);
    EXPECT_EQ(sends[0], std::string(head) + "0x225,00000000)");
    EXPECT_EQ(sends[1], std::string(head) + "0x20000225,00000000)");
    int plain = 0;
    for (const std::string& e : sends) plain += e.rfind(std::string(head) + "0x225,", 0) == 0;
    EXPECT_EQ(plain, 1) << "549 reaches the span once";
    ltraceEnable(FALSE);
    // A broken span of a line is deleted.
    B_FigNode* two = MakeChain(d, ChainSpec{2});
    B_FigNode* broken = bfigNodeChild(two, 2);
    bfigFreeNode(bfigNodeChild(broken, 3));
    EXPECT_EQ(bobjSend(broken, 549, nullptr), 0);
    EXPECT_EQ(SpanCount(two), 1);
}

}  // namespace
