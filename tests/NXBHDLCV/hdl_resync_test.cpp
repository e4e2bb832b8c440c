// Resynchronising a line's dimension attribute with its span texts
// (0x800004D4).
#include "hdl_fixture.h"

using namespace hdltest;

namespace {

class Resync : public ::testing::Test {
protected:
    void SetUp() override { Register(); }
    static B_CFigAttrDimDX Attr(B_FigNode* line) { return B_CFigAttrDimDX(line, BDM_MASK_ALL); }
    static void Edit(B_FigNode* line, void (*f)(B_CFigAttrDimDX&))
    {
        B_CFigAttrDimDX a(line, BDM_MASK_ALL);
        f(a);
        a.Store(line, BDM_MASK_ALL);
    }
    static void ForTexts(B_FigNode* line, int elem, void (*f)(B_FigNode*))
    {
        for (B_FigNode* s = bfigNodeChild(line, 1); s; s = s->next)
            if (B_FigNode* t = bfigNodeChild(s, elem)) f(t);
    }
    Drawing d;
};

TEST_F(Resync, ValuesThatNoTextHasFollowTheFirstText)
{
    B_FigNode* line = MakeLine(d.sheet, LineSpec());
    ForTexts(line, 0, [](B_FigNode* t) { bfrmStrSetDouble(t, BHDL_STR_HEIGHT, 3.5); });
    Edit(line, [](B_CFigAttrDimDX& a) {
        a.Str().height[0] = 2.5;
        a.SetSzTypePlan(5);
        a.Str().slant[0] = 12;
    });
    EXPECT_EQ(bobjSend(line, 0x800004D4, nullptr), 0);
    B_CFigAttrDimDX a = Attr(line);
    EXPECT_DOUBLE_EQ(a.GetHeight(0), 3.5);
    EXPECT_EQ(a.GetSzTypePlan(), 0);
    EXPECT_EQ(a.GetSlant(0), 0);
    EXPECT_EQ(a.GetSzTypeMeas(), 9) << "size type 0 of the first measured text counts as 9";
    EXPECT_DOUBLE_EQ(a.GetHeight(1), 2.5);
    // Size type 9 counts as 0, which the texts have: it stays.
    Edit(line, [](B_CFigAttrDimDX& a) { a.SetSzTypePlan(9); });
    EXPECT_EQ(bobjSend(line, 0x800004D4, nullptr), 0);
    EXPECT_EQ(Attr(line).GetSzTypePlan(), 9);
}

TEST_F(Resync, RealSizeConvertsTheSizesByTheScaleFactor)
{
    d.zum->SetZumenScale(1, 2);
    B_FigNode* line = MakeLine(d.sheet, LineSpec());
    for (int e : {0, 4, 5})
        ForTexts(line, e, [](B_FigNode* t) { bfrmStrSetByte(t, BHDL_STR_STYLE, BHDL_STR_S_REALSIZE); });
    B_CFigAttrDimDX before = Attr(line);
    ASSERT_FALSE(before.GetFormType());
    EXPECT_EQ(bobjSend(line, 0x800004D4, nullptr), 0);
    B_CFigAttrDimDX a = Attr(line);
    EXPECT_TRUE(a.GetFormType());
    EXPECT_DOUBLE_EQ(a.GetHeight(2), before.GetHeight(2) * 2) << "error sizes are multiplied and not resynchronised";
    EXPECT_DOUBLE_EQ(a.GetHeight(0), 3.0) << "the design height, taken as it is";

    // One span's text changed to real size among others that are not: the
    // form type stays.
    B_FigNode* l2 = MakeLine(d.sheet, LineSpec());
    bfrmStrSetByte(bfigNodeChild(bfigNodeChild(l2, 1), 0), BHDL_STR_STYLE, BHDL_STR_S_REALSIZE);
    EXPECT_EQ(bobjSend(l2, 0x800004D4, nullptr), 0);
    EXPECT_FALSE(Attr(l2).GetFormType());
    // A design height of a real-size text on a line of paper sizes: /k.
    Edit(l2, [](B_CFigAttrDimDX& a) { a.Str().height[0] = 9.0; });
    EXPECT_EQ(bobjSend(l2, 0x800004D4, nullptr), 0);
    EXPECT_DOUBLE_EQ(Attr(l2).GetHeight(0), 1.5);
    d.zum->SetZumenScale(1, 1);
}

TEST_F(Resync, FontsMeasuredTextsAndLinesWithoutTexts)
{
    B_FigNode* line = MakeLine(d.sheet, LineSpec());
    // The first span uses another font; the second still matches.
    bfrmStrSetFont(bfigNodeChild(bfigNodeChild(line, 1), 0), "ＭＳ 明朝");
    EXPECT_EQ(bobjSend(line, 0x800004D4, nullptr), 0);
    EXPECT_EQ(Attr(line).GetFontPlan(), "VELK ﾌｫﾝﾄ");
    // None matches: the first text's.
    bfrmStrSetFont(bfigNodeChild(bfigNodeChild(line, 2), 0), "ＭＳ ゴシック");
    EXPECT_EQ(bobjSend(line, 0x800004D4, nullptr), 0);
    EXPECT_EQ(Attr(line).GetFontPlan(), "ＭＳ 明朝");

    // Without measured texts the measured values stay.
    LineSpec s;
    s.measured = FALSE;
    B_FigNode* l2 = MakeLine(d.sheet, s);
    B_CFigAttrDimDX before = Attr(l2);
    EXPECT_EQ(bobjSend(l2, 0x800004D4, nullptr), 0);
    B_CFigAttrDimDX a = Attr(l2);
    EXPECT_EQ(a.GetSzTypeMeas(), before.GetSzTypeMeas());
    EXPECT_DOUBLE_EQ(a.GetHeight(1), before.GetHeight(1));
    EXPECT_EQ(a.GetFontMeas(), before.GetFontMeas());

    // A line without spans keeps every value (no first text to take one from).
    s.spans = 0;
    B_FigNode* l3 = MakeLine(d.sheet, s);
    std::vector<tagB_FigAttrRec> attrs = l3->attrs;
    EXPECT_EQ(bobjSend(l3, 0x800004D4, nullptr), 0);
    ASSERT_EQ(l3->attrs.size(), attrs.size());
    for (size_t i = 0; i < attrs.size(); ++i) EXPECT_EQ(l3->attrs[i].data, attrs[i].data) << attrs[i].no;
}

}  // namespace
