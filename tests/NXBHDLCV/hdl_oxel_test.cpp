// Oxel conversion texts (0xC000025C) of the six kinds.
#include "hdl_fixture.h"
#include "NXBDRIVE/bcnvsink.h"

using namespace hdltest;

namespace {

// Checks what a BOP_CMakeCnvOxel has collected after message 0xC000025C was sent to chain
// dimension lines and spans: property texts, forms, tip pairs and exploded texts. SetUp registers
// the plug-in first, and a fatal failure there makes gtest skip the test body. The tests build
// figures with MakeLine and rely on its child order, in which the first span is child 1. A send to
// a line also fills in its spans.
class Oxel : public ::testing::Test {
protected:
    void SetUp() override { Register(); }
    Drawing d;
};

TEST_F(Oxel, ContinuousSpansWriteTheirKeysAndForms)
{
    LineSpec s;
    s.correction = TRUE;
    B_FigNode* line = MakeLine(d.sheet, s);
    BOP_CMakeCnvOxel ox;
    EXPECT_EQ(bobjSend(line, 0xC000025C, &ox), 0);
    EXPECT_EQ(ox.GetProperty(line), "Type=拡張連続寸法線");
    B_FigNode* s1 = bfigNodeChild(line, 1);
    B_FigNode* s2 = bfigNodeChild(line, 2);
    EXPECT_EQ(ox.GetProperty(s1),
              "Type=拡張連続寸法線モチーフ\nPlanForm=3\nPlanKind=1\nPlanUnit=1\nMeasureForm=4\nMeasureKind=1\nMeasureUnit=1"
              "\nErrorForm=5\nErrorKind=1\nErrorUnit=1\nCorrectForm=6\nCorrectLine(0)=7\nCorrectLine(1)=8");
    // MakeLine puts brackets on its second span and the correction on its first, so the plan
    // brackets appear here and the Correct keys do not.
    EXPECT_EQ(ox.GetProperty(s2),
              "Type=拡張連続寸法線モチーフ\nPlanForm=3\nPlanKind=1\nPlanUnit=1\nFrontPlan=(\nBackPlan=)\nMeasureForm=4"
              "\nMeasureKind=1\nMeasureUnit=1\nErrorForm=5\nErrorKind=1\nErrorUnit=1");
    // Forms of a span: dimension line, extension line 2, extension line 1,
    // then the texts in the order of their keys.
    ASSERT_EQ(ox.GetFormCount(s1), 9);
    EXPECT_EQ(ox.GetForm(s1, 0)->geom, bfigNodeChild(s1, 3)->geom);
    EXPECT_EQ(ox.GetForm(s1, 1)->geom, bfigNodeChild(s1, 2)->geom);
    EXPECT_EQ(ox.GetForm(s1, 2)->geom, bfigNodeChild(s1, 1)->geom);
    EXPECT_EQ(bhdlTextString(ox.GetForm(s1, 3)), "100");
    EXPECT_EQ(bhdlTextString(ox.GetForm(s1, 6)), "105");
    EXPECT_EQ(ox.GetFormCount(s2), 6);
    EXPECT_EQ(ox.GetFormCount(line), 1) << "the base polyline, by the default handler";
    // The tip pair goes with each dimension line, form 0.
    ASSERT_EQ(ox.GetTips().size(), 2u);
    EXPECT_EQ(ox.GetTips()[0].figure, s1);
    EXPECT_EQ(ox.GetTips()[0].form, 0);
    EXPECT_EQ(ox.GetTips()[0].tips.m_start.kind, 1);
}

TEST_F(Oxel, HiddenTextsAndExtensionLines)
{
    LineSpec s;
    s.correction = TRUE;
    s.measured = TRUE;
    B_FigNode* line = MakeLine(d.sheet, s);
    B_FigNode* s1 = bfigNodeChild(line, 1);
    BHDL_CDimMotifBase o;
    // Span index 0 is child 1 of the line, the same node as s1.
    o.SetDimMotif(line, 0);
    bhdlSetAttrWord(o.GetPlan(), bhdlAttrWord(o.GetPlan()) & ~BHDL_AW_SHOWN);
    bhdlSetAttrWord(o.GetErr(), bhdlAttrWord(o.GetErr()) & ~BHDL_AW_SHOWN);
    o.HidePull1(1);
    BOP_CMakeCnvOxel ox;
    EXPECT_EQ(bobjSend(s1, 0xC000025C, &ox), 0);
    EXPECT_EQ(ox.GetProperty(s1), "Type=拡張連続寸法線モチーフ\nMeasureForm=3\nMeasureKind=1\nMeasureUnit=1")
        << "the correction goes with the design text";
    // Three lines, one of them hidden, and the measured text remain; without the plan text before
    // it, the measured one moves from form 4 to 3.
    ASSERT_EQ(ox.GetFormCount(s1), 4);
    EXPECT_FALSE(bhdlIsShown(ox.GetForm(s1, 2))) << "a hidden extension line is still added";
    EXPECT_TRUE(bhdlIsShown(ox.GetForm(s1, 1)));
    // An expression text writes kind 2.
    BHDL_DimSpanValues v = o.GetValues();
    v.marks |= BDM_SV_EXPMSR;
    o.SetValues(v);
    // A fresh collector, as ox already holds the earlier text of s1.
    BOP_CMakeCnvOxel ox2;
    bobjSend(s1, 0xC000025C, &ox2);
    EXPECT_NE(ox2.GetProperty(s1).find("MeasureKind=2"), std::string::npos);
}

TEST_F(Oxel, CumulativeAndLineLessKinds)
{
    LineSpec acc;
    acc.kind = B_FIGKIND_DIMACC;
    acc.correction = TRUE;
    B_FigNode* line = MakeLine(d.sheet, acc);
    BOP_CMakeCnvOxel ox;
    EXPECT_EQ(bobjSend(line, 0xC000025C, &ox), 0);
    EXPECT_EQ(ox.GetProperty(line), "Type=グループ");
    B_FigNode* s1 = bfigNodeChild(line, 1);
    B_FigNode* s2 = bfigNodeChild(line, 2);
    EXPECT_EQ(ox.GetProperty(s1), "Type=グループ");
    EXPECT_EQ(ox.GetProperty(s2), "Type=グループ");
    // The corrected text is not counted among these eight forms; it goes to the explode list
    // checked next.
    EXPECT_EQ(ox.GetFormCount(s1), 6 + 2) << "the span's forms and its strike-out lines";
    ASSERT_EQ(ox.GetExplodeCount(), 1);
    EXPECT_EQ(bhdlTextString(ox.GetExplode(0)), "105");
    // The first span has no preceding span: its start symbol is empty.
    ASSERT_EQ(ox.GetTips().size(), 2u);
    EXPECT_EQ(ox.GetTips()[0].tips.m_start.kind, 14);
    EXPECT_EQ(ox.GetTips()[0].tips.m_end.kind, 1);
    EXPECT_EQ(ox.GetTips()[1].tips.m_start.kind, 1);
    // The index is 3, not 0 as for the continuous kind, and matches the dimension line's place as
    // child 3 of its span.
    EXPECT_EQ(ox.GetTips()[0].form, 3) << "with the dimension line the default handler added";

    LineSpec str;
    str.kind = B_FIGKIND_DIMSTR;
    B_FigNode* l3 = MakeLine(d.sheet, str);
    BOP_CMakeCnvOxel ox3;
    EXPECT_EQ(bobjSend(l3, 0xC000025C, &ox3), 0);
    EXPECT_EQ(ox3.GetProperty(l3), "Type=グループ") << "set by its spans";
    EXPECT_FALSE(ox3.HasProperty(bfigNodeChild(l3, 1)));
    EXPECT_EQ(ox3.GetFormCount(bfigNodeChild(l3, 1)), 6);
}

TEST_F(Oxel, MarkedLinesAndOrphanSpansGiveNothing)
{
    for (WORD kind : {B_FIGKIND_DIMC, B_FIGKIND_DIMACC, B_FIGKIND_DIMSTR}) {
        LineSpec s;
        s.kind = kind;
        B_FigNode* line = MakeLine(d.sheet, s);
        line->kind |= B_FIGFLAG_MARK;
        BOP_CMakeCnvOxel ox;
        EXPECT_EQ(bobjSend(line, 0xC000025C, &ox), 0) << kind;
        EXPECT_EQ(bobjSend(bfigNodeChild(line, 1), 0xC000025C, &ox), 0) << kind;
        EXPECT_EQ(ox.GetPropertyCount(), 0) << kind;
        EXPECT_EQ(ox.GetFormCount(), 0) << kind;
        // The mark is cleared so that the next case tests the missing parent alone.
        line->kind &= ~B_FIGFLAG_MARK;
        // A span without its line.
        B_FigNode* span = bfigNodeChild(line, 1);
        bfigDetach(span);
        EXPECT_EQ(bobjSend(span, 0xC000025C, &ox), 0) << kind;
        EXPECT_EQ(ox.GetPropertyCount(), 0) << kind;
        EXPECT_EQ(ox.GetFormCount(), 0) << kind;
        // Once detached, the span no longer belongs to the line's tree, so the test frees it
        // itself.
        bfigFreeNode(span);
    }
}

}  // namespace
