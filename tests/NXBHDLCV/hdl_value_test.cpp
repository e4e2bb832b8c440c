// Dimension values: units, digits, value texts, typed texts (81), the text
// offered for editing (0xC0000050), values (1220, 0xC00004C5) and the point
// at a distance (1209).
#include "hdl_fixture.h"
#include "BRENORST/lsys.h"
#include <cmath>
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBDRIVE/bcnvsink.h"

using namespace hdltest;

namespace {

class Values : public ::testing::Test {
protected:
    void SetUp() override
    {
        Register();
        BGB_sCSys.m_bDimMeasureValue = 1;
    }
    void TearDown() override { BGB_sCSys.m_bDimMeasureValue = 1; }
    B_FigNode* Line(const LineSpec& s = LineSpec()) { return MakeLine(d.sheet, s); }
    static void SetAttr(B_FigNode* line, void (*f)(B_CFigAttrDimDX&))
    {
        B_CFigAttrDimDX a(line, BDM_MASK_ALL);
        f(a);
        a.Store(line, BDM_MASK_ALL);
    }
    // Types a text into element elem of span n through the line.
    static int Type(B_FigNode* line, int n, int elem, const char* text)
    {
        BHDL_DimcTextParm rec;
        rec.span = bfigNodeChild(line, n);
        rec.elem = elem;
        rec.SetText(bhdlNewText(0, 0, 3, 0, text, "@ＭＳ ゴシック"));
        return bobjSend(line, 81, &rec);
    }
    static BHDL_DimcValueParm Read(B_FigNode* line, int n)
    {
        BHDL_DimcValueParm v{};
        v.nSpan = n;
        EXPECT_EQ(bobjSend(line, 0xC00004C5, &v), 0);
        return v;
    }
    static BHDL_CDimDxMotif Span(B_FigNode* line, int i)
    {
        BHDL_CDimDxMotif s;
        s.SetDimMotif(line, i);
        return s;
    }
    Drawing d;
};

TEST(ValueTexts, UnitsDigitsAndFormats)
{
    const struct { int code; double factor; } units[] = {{1, 1}, {2, 10}, {3, 1000}, {4, 25.4}, {0, 0}, {5, 0}, {-1, 0}};
    for (auto& u : units) EXPECT_DOUBLE_EQ(bhdlUnitFactor(u.code), u.factor) << u.code;

    // Full-width digits and the full stop become half-width; signs, commas
    // and letters stay.
    EXPECT_EQ(bhdlHalfDigits("１２，３４５．５"), "12，345.5");
    EXPECT_EQ(bhdlHalfDigits("－０９ＡＢ約"), "－09ＡＢ約");
    EXPECT_EQ(bhdlHalfDigits(""), "");

    B_CFigAttrDimDX a;
    const struct {
        double mm;
        int unit, places;
        DWORD flags;
        BOOL full, sign;
        const char* text;
    } cases[] = {
        {1234.5, 1, -2, BDM_F_COMMA | BDM_F_ZERO, FALSE, FALSE, "1,234.50"},
        {1234.5, 1, -2, BDM_F_COMMA, FALSE, FALSE, "1,234.5"},
        {1234.5, 1, -2, 0, FALSE, FALSE, "1234.5"},
        {1234.5, 3, -2, BDM_F_ZERO, FALSE, FALSE, "1.23"},
        {254.0, 4, -1, BDM_F_ZERO, FALSE, FALSE, "10.0"},
        {1234567.0, 2, 0, BDM_F_COMMA, FALSE, FALSE, "123,457"},
        {1260.0, 1, 2, 0, FALSE, FALSE, "1300"},
        {1234.5, 1, -2, BDM_F_COMMA | BDM_F_ZERO, TRUE, FALSE, "１，２３４．５０"},
        {0.5, 1, -1, BDM_F_ZERO, FALSE, TRUE, "+0.5"},
        {-0.5, 1, -1, BDM_F_ZERO, FALSE, TRUE, "-0.5"},
        {0.0, 1, -1, BDM_F_ZERO, FALSE, TRUE, "0.0"},
        {100.0, 7, -1, 0, FALSE, FALSE, ""},
    };
    for (auto& c : cases) {
        a.Dim().unit = (short)c.places;
        a.Dim().flags = c.flags;
        a.SetStrForm(c.full);
        EXPECT_EQ(bhdlFormatValue(c.mm, c.unit, a, c.sign), c.text) << c.text;
    }
}

TEST_F(Values, TypedDesignTextsSetTheValueInTheDesignUnit)
{
    for (int unit : {1, 3}) {
        B_FigNode* line = Line();
        SetAttr(line, unit == 1 ? +[](B_CFigAttrDimDX& a) { a.SetUnitPlan(1); } : +[](B_CFigAttrDimDX& a) { a.SetUnitPlan(3); });
        ASSERT_EQ(Type(line, 1, 0, "１２，３４５．５"), 0);
        BHDL_CDimDxMotif s = Span(line, 0);
        EXPECT_EQ(bhdlTextString(s.GetPlan()), "１２，３４５．５") << "stored as typed";
        EXPECT_EQ(bhdlTextFont(s.GetPlan()), "ＭＳ ゴシック") << "the @ goes";
        BHDL_DimcValueParm v = Read(line, 1);
        EXPECT_EQ(v.planFlag, 1);
        EXPECT_EQ(v.kindPlan, 1);
        EXPECT_DOUBLE_EQ(v.planValue, unit == 1 ? 12345.5 : 12345500.0);
        EXPECT_EQ(s.GetFrontPlan(), "");
        EXPECT_EQ(s.GetBackPlan(), "");
    }
}

TEST_F(Values, BlanksBangsAndParentheses)
{
    B_FigNode* line = Line();
    // Only blanks: one blank.
    ASSERT_EQ(Type(line, 1, 0, "   "), 0);
    EXPECT_EQ(bhdlTextString(Span(line, 0).GetPlan()), " ");

    // Word ! word: front and back texts, the value from the dimension line.
    ASSERT_EQ(Type(line, 2, 0, "約!mm"), 0);
    BHDL_CDimDxMotif s = Span(line, 1);
    EXPECT_EQ(s.GetMotifFrontPlan(), "約");
    EXPECT_EQ(s.GetMotifBackPlan(), "mm");
    BHDL_DimcValueParm v = Read(line, 2);
    EXPECT_EQ(v.kindPlan, 0);
    EXPECT_DOUBLE_EQ(v.planValue, 100.0);
    EXPECT_EQ(bhdlTextString(s.GetPlan()), "約100.00mm");
    // A text without "!" empties both.
    ASSERT_EQ(Type(line, 2, 0, "250"), 0);
    s = Span(line, 1);
    EXPECT_EQ(s.GetMotifFrontPlan(), "");
    EXPECT_EQ(s.GetMotifBackPlan(), "");
    EXPECT_DOUBLE_EQ(Read(line, 2).planValue, 250.0);

    // Reversed red texts with parentheses: a number in parentheses counts
    // without them, unless the front text itself begins with "(".
    SetAttr(line, [](B_CFigAttrDimDX& a) {
        a.SetRedReverse(TRUE);
        a.SetFlag(BDM_F_PARDISP, TRUE);
    });
    ASSERT_EQ(Type(line, 1, 0, "(321)"), 0);
    EXPECT_DOUBLE_EQ(Read(line, 1).planValue, 321.0);
    char slot[96] = {};
    bhdlAddSlotSet(slot, "(", "");
    bhdlSetAttr(bfigNodeChild(line, 1), BHDL_ATTR_ADDSTR, slot, sizeof(slot));
    ASSERT_EQ(Type(line, 1, 0, "(5"), 0);
    EXPECT_DOUBLE_EQ(Read(line, 1).planValue, 321.0) << "\"(5\" keeps its parenthesis and is no number";
}

TEST_F(Values, MeasuredTextsAndTheSettingAndBadUnits)
{
    B_FigNode* line = Line();
    SetAttr(line, [](B_CFigAttrDimDX& a) {
        a.SetAddText(1, "[", "]");
        a.SetUnitMeas(2);
    });
    ASSERT_EQ(Type(line, 1, 4, "[９９．７５]"), 0);
    BHDL_CDimDxMotif s = Span(line, 0);
    EXPECT_EQ(bhdlTextString(s.GetMsr()), "[９９．７５]");
    EXPECT_DOUBLE_EQ(Read(line, 1).msrValue, 997.5);

    // The setting off: texts are stored, values stay (also on a span that
    // never had values of its own).
    BGB_sCSys.m_bDimMeasureValue = 0;
    ASSERT_EQ(Type(line, 2, 0, "555"), 0);
    EXPECT_EQ(bhdlTextString(Span(line, 1).GetPlan()), "555");
    EXPECT_DOUBLE_EQ(Read(line, 2).planValue, 200.0);
    ASSERT_EQ(Type(line, 1, 0, "777"), 0);
    EXPECT_EQ(bhdlTextString(Span(line, 0).GetPlan()), "777");
    EXPECT_DOUBLE_EQ(Read(line, 1).planValue, 100.0);
    BGB_sCSys.m_bDimMeasureValue = 1;

    // An invalid unit raises the standard exception before anything is
    // stored.
    SetAttr(line, [](B_CFigAttrDimDX& a) { a.SetUnitPlan(7); });
    B_FigNode* before = bhdlCopyNode(line);
    EXPECT_THROW(Type(line, 1, 0, "12"), LSYS_CStdException);
    ExpectSame(before, line, "after a bad unit");
    bfigFreeNode(before);

    // A record whose span is not the current figure: the exception too.
    BHDL_DimcTextParm rec;
    rec.span = bfigNodeChild(line, 2);
    rec.SetText(bhdlNewText(0, 0, 3, 0, "1", ""));
    EXPECT_THROW(bobjSend(bfigNodeChild(line, 1), 81, &rec), LSYS_CStdException);
    // Elements other than 0 and 4 change nothing; a span of another line
    // is not sent the message.
    LineSpec other;
    B_FigNode* line2 = Line(other);
    rec.span = bfigNodeChild(line2, 1);
    before = bhdlCopyNode(line2);
    EXPECT_EQ(bobjSend(line, 81, &rec), 0);
    rec.elem = 3;
    EXPECT_EQ(bobjSend(rec.span, 81, &rec), 0);
    ExpectSame(before, line2, "untouched");
    bfigFreeNode(before);
}

TEST_F(Values, PickingOffersFrontBangBackOrTheMeasuredText)
{
    LineSpec spec;
    spec.correction = TRUE;
    B_FigNode* line = Line(spec);
    B_FigNode* span = bfigNodeChild(line, 1);
    BHDL_DimcTextParm rec;
    // Over the design text (at 60, 32, height 3).
    rec.region[0] = {60.5, 32.5};
    rec.region[1] = {61, 33};
    EXPECT_EQ(bobjSend(span, 0xC0000050, &rec), 0x30000);
    EXPECT_EQ(rec.elem, 0);
    EXPECT_EQ(rec.span, span);
    EXPECT_EQ(bhdlTextString(rec.text), "100") << "a typed design text as it is";

    // Design kind 0 offers front ! back, even when both are empty.
    BHDL_CDimDxMotif s = Span(line, 0);
    s.SetKindPlan(0);
    EXPECT_EQ(bobjSend(span, 0xC0000050, &rec), 0x30000);
    EXPECT_EQ(bhdlTextString(rec.text), "!");

    // Over the corrected value only.
    B_FigNode* corr = s.GetCorrect();
    ASSERT_NE(corr, nullptr);
    double box[8];
    ASSERT_TRUE(bfrmTextBox(corr, box));
    bfigFreeNode(corr);
    rec.region[0] = {box[0] + 0.2, box[1] + 2.6};
    rec.region[1] = {box[0] + 0.4, box[1] + 2.9};
    EXPECT_EQ(bobjSend(span, 0xC0000050, &rec), 0x30000);
    EXPECT_EQ(rec.elem, 0);

    // Over the measured text of the second span (at 160, 36).
    B_FigNode* span2 = bfigNodeChild(line, 2);
    rec.region[0] = {160.2, 36.2};
    rec.region[1] = {160.4, 36.4};
    EXPECT_EQ(bobjSend(span2, 0xC0000050, &rec), 0x30000);
    EXPECT_EQ(rec.elem, 4);
    EXPECT_EQ(rec.span, span2);
    EXPECT_EQ(bhdlTextString(rec.text), "99.5");
    // Nowhere.
    rec.region[0] = {500, 500};
    rec.region[1] = {501, 501};
    EXPECT_EQ(bobjSend(span, 0xC0000050, &rec), 0);
}

TEST_F(Values, SettingValues)
{
    B_FigNode* line = Line();
    // Both flags 0: nothing changes.
    B_FigNode* before = bhdlCopyNode(line);
    BHDL_DimcValueParm v{};
    v.nSpan = 1;
    v.planValue = 5;
    EXPECT_EQ(bobjSend(line, 1220, &v), 0);
    ExpectSame(before, line, "no flags");
    bfigFreeNode(before);

    // The design value alone.
    v.planFlag = 1;
    v.planValue = 123.25;
    EXPECT_EQ(bobjSend(line, 1220, &v), 0);
    EXPECT_DOUBLE_EQ(Read(line, 1).planValue, 123.25);

    // Measured value: the texts follow; the error shows measured - design.
    v.planFlag = 0;
    v.msrFlag = 1;
    v.msrValue = 124.0;
    EXPECT_EQ(bobjSend(line, 1220, &v), 0);
    BHDL_CDimDxMotif s = Span(line, 0);
    EXPECT_EQ(bhdlTextString(s.GetMsr()), "124.00");
    EXPECT_EQ(bhdlTextString(s.GetErr()), "0.75");
    EXPECT_DOUBLE_EQ(Read(line, 1).msrValue, 124.0);

    // The remove flag deletes existing measured and error texts...
    v.removeFlag = 1;
    EXPECT_EQ(bobjSend(line, 1220, &v), 0);
    s = Span(line, 0);
    EXPECT_FALSE(s.IsMsr());
    EXPECT_FALSE(s.IsErr());
    EXPECT_EQ(Read(line, 1).msrFlag, 0);
    // ...but a span without them still gets both.
    EXPECT_EQ(bobjSend(line, 1220, &v), 0);
    s = Span(line, 0);
    ASSERT_TRUE(s.IsMsr());
    ASSERT_TRUE(s.IsErr());
    EXPECT_EQ(bhdlTextString(s.GetMsr()), "124.00");
    EXPECT_EQ(s.GetMsr()->attr.color, s.Attr().GetColorMeas());
    EXPECT_EQ(s.GetErr()->attr.color, s.Attr().GetColorError());
    EXPECT_EQ(s.GetMsr()->attr.layer, s.GetPlan()->attr.layer);
    EXPECT_EQ(bfrmStrSizeType(s.GetMsr()), s.Attr().GetSzTypeMeas());
    EXPECT_EQ(bfrmStrGetByte(s.GetMsr(), BHDL_STR_STYLE), 6);
}

TEST_F(Values, ReadingValues)
{
    LineSpec acc;
    acc.kind = B_FIGKIND_DIMACC;
    B_FigNode* line = Line(acc);
    BHDL_DimcValueParm v = Read(line, 2);
    EXPECT_EQ(v.planFlag, 1);
    EXPECT_EQ(v.msrFlag, 1);
    EXPECT_EQ(v.kindPlan, 1);
    EXPECT_EQ(v.removeFlag, 0);
    EXPECT_DOUBLE_EQ(v.planValue, 200.0);
    EXPECT_DOUBLE_EQ(v.msrValue, 99.5);
    EXPECT_DOUBLE_EQ(v.auxLength, 100.0 + 100.0) << "a cumulative span adds the base value";
    EXPECT_EQ(v.nSpan, 2);

    // A sheet of its own scale: the length at the drawing's scale.
    d.zum->SetZumenScale(1, 100);
    BGB_Fraction own{1, 50};
    d.sheet->SetScale(&own);
    LineSpec c;
    B_FigNode* l2 = Line(c);
    EXPECT_DOUBLE_EQ(Read(l2, 1).auxLength, 100.0 * 100 / 50);
    // A free text has no design value.
    BHDL_CDimDxMotif s = Span(l2, 0);
    s.SetKindPlan(2);
    EXPECT_DOUBLE_EQ(Read(l2, 1).planValue, 0.0);
    d.sheet->SetScale(nullptr);
    d.zum->SetZumenScale(1, 1);
}

class FromFoot : public BHDL_PtOnAuxParm {
public:
    int answer = 0;
    int Test(const tagRPT& foot) override
    {
        seen = foot;
        return answer;
    }
    tagRPT seen{};
};

TEST_F(Values, PointAtADistance)
{
    B_FigNode* line = Line();
    B_FigNode* span = bfigNodeChild(line, 1);
    FromFoot rec;
    rec.span = span;
    rec.distance = 25;
    // From the end (the test refuses the foot): E - (E - S) d / L.
    EXPECT_EQ(bobjSend(line, 1209, &rec), 0);
    EXPECT_DOUBLE_EQ(rec.seen.x, 110.0) << "the foot of extension line 1";
    EXPECT_DOUBLE_EQ(rec.farPt.x, 10.0);
    EXPECT_DOUBLE_EQ(rec.pt.x, 85.0);
    EXPECT_DOUBLE_EQ(rec.pt.y, 30.0);
    rec.answer = 1;
    EXPECT_EQ(bobjSend(line, 1209, &rec), 0);
    EXPECT_DOUBLE_EQ(rec.farPt.x, 110.0);
    EXPECT_DOUBLE_EQ(rec.pt.x, 35.0);

    // Design unit metres, drawing unit millimetres: a thousand times.
    SetAttr(line, [](B_CFigAttrDimDX& a) { a.SetUnitPlan(3); });
    rec.distance = 0.05;
    EXPECT_EQ(bobjSend(line, 1209, &rec), 0);
    EXPECT_NEAR(rec.pt.x, 60.0, 1e-9);
    // Equal codes pass the distance unchanged, even an invalid one.
    SetAttr(line, [](B_CFigAttrDimDX& a) { a.SetUnitPlan(9); });
    d.zum->SetUnitCode(9);
    rec.distance = 25;
    EXPECT_EQ(bobjSend(line, 1209, &rec), 0);
    EXPECT_DOUBLE_EQ(rec.pt.x, 35.0);
    // Different invalid codes raise the exception.
    d.zum->SetUnitCode(1);
    EXPECT_THROW(bobjSend(line, 1209, &rec), LSYS_CStdException);
    SetAttr(line, [](B_CFigAttrDimDX& a) { a.SetUnitPlan(1); });

    // A span of no length answers its start point.
    BHDL_CDimDxMotif s = Span(line, 0);
    double seg[4] = {10, 30, 10, 30};
    s.SetSegAux(seg);
    double p[4] = {10, 20, 10, 32};
    s.SetSegPull1(p, 0);
    for (int a : {0, 1}) {
        rec.answer = a;
        rec.pt = {-1, -1};
        EXPECT_EQ(bobjSend(line, 1209, &rec), 0);
        EXPECT_TRUE(std::isfinite(rec.pt.x) && std::isfinite(rec.pt.y));
        EXPECT_DOUBLE_EQ(rec.pt.x, 10.0);
        EXPECT_DOUBLE_EQ(rec.pt.y, 30.0);
    }
    // Another span of the line leaves the record alone.
    rec.span = bfigNodeChild(line, 2);
    rec.pt = {-7, -7};
    EXPECT_EQ(bobjSend(span, 1209, &rec), 0);
    EXPECT_DOUBLE_EQ(rec.pt.x, -7.0);
}

}  // namespace
