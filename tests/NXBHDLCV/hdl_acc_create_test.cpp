// The cumulative dimension line: creation from a record (6), the preview of
// a record (0xE00004C0), the finish of a copy (3), the placement fix-up
// (549) and the orientation of the base line by the design texts (65544).
#include "hdl_acc_fixture.h"

using namespace hdltest;

namespace {

class AccCreate : public ::testing::Test {
protected:
    void SetUp() override { Register(); }
    ChainDrawing d;
};

TEST_F(AccCreate, EverySpanRunsFromTheOrigin)
{
    BHDL_CDimcDxLineParm r = AccRecord(d.zum, AccSpec());
    r.attr.SetTipType(4);
    r.attr.SetStrFix(FALSE);
    r.attr.SetTurnMode(0);
    r.base[1] = {7, 20};   // normalised to unit distance
    B_FigNode* line = bobjCreate(d.sheet, B_FIGKIND_DIMACC, 6, &r, 1);
    ASSERT_NE(line, nullptr);
    ExpectNear(bfigNodeChild(line, 0)->geom, {0, 20, 1, 20, 0, 21}, "base");
    ASSERT_EQ(SpanCount(line), 4);
    EXPECT_EQ(bfigNodeChild(line, 1)->Kind(), B_FIGKIND_DIMACCMOTIF);
    // The origin span is a point at the origin; span i runs from it to point i.
    EXPECT_TRUE(bfrmIsPoint(SpanOf(line, 0).GetAux()));
    for (int i = 0; i < 4; ++i) {
        std::string w = "span " + std::to_string(i);
        ExpectNear(Seg(line, i, 3), {0, 20, 100.0 * i, 20}, w + " dimension line");
        ExpectNear(Seg(line, i, 1), {100.0 * i, 1.5, 100.0 * i, 22}, w + " extension line 1");
        EXPECT_TRUE(SpanOf(line, i).IsHidePull2()) << w << ": extension line 2 lies at the origin";
        EXPECT_FALSE(SpanOf(line, i).IsHidePull1()) << w;
    }
    EXPECT_EQ(ShownAux(line), std::vector<int>{3}) << "only the last span shows its dimension line";
    EXPECT_EQ(PlanTexts(line), (std::vector<std::string>{"約100.00mm", "約200.00mm", "約300.00mm", "約400.00mm"}))
        << "the base value plus the distance from the origin";
    // The attribute: tip type 4 becomes 1, the text is fixed, turn mode 1.
    B_CFigAttrDimDX a(line, BDM_MASK_ALL);
    EXPECT_EQ(a.GetTipType(), 1);
    EXPECT_TRUE(a.GetStrFix());
    EXPECT_EQ(a.GetTurnMode(), 1);
    // The result points: the origin, then every span's end (the origin span's too).
    ASSERT_EQ(r.GetResultCount(), 5);
    EXPECT_DOUBLE_EQ(r.GetResult(1).x, 0);
    EXPECT_DOUBLE_EQ(r.GetResult(4).x, 300);
    EXPECT_EQ(bobjSend(line, 0xC0000247, nullptr), 0) << "a sound structure";
    // The end symbols: one at the origin and one at each point.
    std::vector<B_FigNode*> tips;
    for (int i = 0; i < 4; ++i) {
        std::vector<B_FigNode*> t = SpanOf(line, i).GetTip(1.0);
        EXPECT_EQ(t.size(), i == 0 ? 0u : i == 1 ? 2u : 1u) << i;
        bhdlFreeForms(t);
    }
}

TEST_F(AccCreate, PointsAreSortedAndDuplicatesSkippedOrRefused)
{
    struct Case {
        std::vector<tagRPT> pts;
        std::vector<double> ends;   // the real ends of the spans; empty: refused
        int dup;
    };
    const Case cases[] = {
        // Any order: sorted along the measuring direction, the first is the origin.
        {{{200, 0}, {0, 0}, {100, 0}}, {0, 100, 200}, 0},
        // Two points: the origin span and one span.
        {{{0, 0}, {50, 0}}, {0, 50}, 0},
        // The second and the third project alike: the third's span is skipped.
        {{{0, 0}, {100, 0}, {100, 7}}, {0, 100}, 2},
        // The first two project alike: no origin span, the span from the origin.
        {{{0, 0}, {0, 5}, {100, 0}}, {100}, 1},
        // Two points of one projection, and a single point: refused.
        {{{5, 0}, {5, 7}}, {}, 1},
        {{{5, 0}}, {}, 0},
    };
    for (const Case& c : cases) {
        BHDL_CDimcDxLineParm r = AccRecord(d.zum, AccSpec());
        r.SetPoints(c.pts.data(), (int)c.pts.size());
        SetLastError(0);
        B_FigNode* line = bobjCreate(d.sheet, B_FIGKIND_DIMACC, 6, &r, 1);
        std::string w = std::to_string(c.pts.size()) + " points, first x " + std::to_string(c.pts[0].x);
        if (c.ends.empty()) {
            EXPECT_EQ(line, nullptr) << w;
            EXPECT_EQ(GetLastError(), 0x21000002u) << w;
            continue;
        }
        ASSERT_NE(line, nullptr) << w;
        EXPECT_EQ(r.dupIndex, c.dup) << w;
        std::vector<double> ends;
        for (int i = 0; i < SpanCount(line); ++i) ends.push_back(Real(line, i)[2]);
        EXPECT_EQ(ends, (std::vector<double>{c.ends.begin(), c.ends.end()})) << w;
        EXPECT_EQ(ShownAux(line), std::vector<int>{SpanCount(line) - 1}) << w;
    }
}

TEST_F(AccCreate, TextsOfTheRecordAndTheDimensionLinePoint)
{
    BHDL_CDimcDxLineParm r = AccRecord(d.zum, AccSpec());
    B_FigNode* typed = bhdlNewText(150, 40, 3, 0, "約999mm", "");
    r.SetText(0, 2, typed);
    bfigFreeNode(typed);
    // Through (0, 45): the last span's dimension line stays where it is,
    // the origin span's runs back to the point.
    r.auxPt[0] = {-30, 20};
    ltraceClear();
    ltraceEnable(TRUE);
    B_FigNode* line = bobjCreate(d.sheet, B_FIGKIND_DIMACC, 6, &r, 1);
    ltraceEnable(FALSE);
    ASSERT_NE(line, nullptr);
    B_FigNode* t = SpanOf(line, 2).GetPlan();
    EXPECT_EQ(bhdlTextString(t), "約999mm");
    EXPECT_NE(bhdlAttrWord(t) & BHDL_AW_TEXT2, 0u) << "a given design text is marked";
    EXPECT_DOUBLE_EQ(t->geom[0], 150.0) << "and keeps its place";
    ExpectNear(Seg(line, 0, 3), {-30, 20, 0, 20}, "the origin span lengthened at its start");
    EXPECT_FALSE(SpanOf(line, 0).IsHideAux());
    // The base line's side is settled last.
    std::vector<std::string> sent = ltraceEntries("bobjSend(");
    ASSERT_FALSE(sent.empty());
    EXPECT_NE(sent.back().find(",0x10008,"), std::string::npos) << sent.back();
    ltraceClear();
}

// The forms of a preview: kind and, for texts, the string.
std::vector<std::string> Describe(B_CFormList& l)
{
    std::vector<std::string> v;
    for (int i = 0; i < l.GetCount(); ++i) {
        B_FigNode* f = l.GetAt(i);
        if (f->Kind() == B_FIGKIND_TEXT) v.push_back("text " + bhdlTextString(f));
        else if (f->Kind() == B_FIGKIND_LINE && f->geom[0] == f->geom[2]) v.push_back("pull");
        else if (f->Kind() == B_FIGKIND_LINE) v.push_back("aux");
        else v.push_back("tip");
    }
    return v;
}

TEST_F(AccCreate, PreviewOfARecord)
{
    BHDL_CDimcDxLineParm r = AccRecord(d.zum, AccSpec());
    B_CFormList l;
    r.list = &l;
    EXPECT_EQ(bobjSendStatic(B_FIGKIND_DIMACC, d.sheet, 0xE00004C0, &r), 0);
    // The dimension line; from the last point back its extension line, its
    // value and its end symbol (both for the first span); last the origin.
    const std::vector<std::string> want = {"aux",  "pull", "text 約400.00mm", "tip",
                                           "pull", "text 約300.00mm",      "tip",
                                           "pull", "text 約200.00mm",      "tip", "tip",
                                           "pull", "text 約100.00mm"};
    EXPECT_EQ(Describe(l), want);
    ExpectNear(l.GetAt(0)->geom, {0, 20, 300, 20}, "the dimension line");
    ExpectNear(l.GetAt(1)->geom, {300, 1.5, 300, 22}, "trimmed at the gap, run on by the overshoot");
    // The text stands along the extension line, beyond it.
    B_FigNode* t = l.GetAt(2);
    EXPECT_NEAR(t->geom[3], 3.14159265358979323846 / 2, 1e-9);
    double b[8];
    ASSERT_TRUE(bfrmTextBox(t, b));
    EXPECT_GT(std::min(b[0], b[4]), 300.0);
    EXPECT_NEAR(std::min(b[1], b[5]), 20.75, 1e-9);
    // Nothing is created; the refusals of creation answer 0.
    EXPECT_EQ(SpanCount(nullptr), 0);
    B_CFormList none;
    BHDL_CDimcDxLineParm bad = AccRecord(d.zum, AccSpec());
    const tagRPT one[2] = {{5, 0}, {5, 7}};
    bad.SetPoints(one, 2);
    bad.list = &none;
    EXPECT_EQ(bobjSendStatic(B_FIGKIND_DIMACC, d.sheet, 0xE00004C0, &bad), 0);
    EXPECT_EQ(none.GetCount(), 0);
}

TEST_F(AccCreate, CopyScalesTextsAndDropsALineOfOneRealSpan)
{
    B_FigNode* line = MakeAcc(d);
    ASSERT_NE(line, nullptr);
    BGB_CSheet* other = new BGB_CSheet(d.zum);
    d.zum->AppendSheet(other);
    BGB_Fraction half{1, 2};
    other->SetScale(&half);
    for (BOOL keep : {FALSE, TRUE}) {
        B_ObjCopyRec cr{line, keep};
        B_FigNode* copy = bobjCreate(other, B_FIGKIND_DIMACC, 3, &cr, 1);
        ASSERT_NE(copy, nullptr) << keep;
        EXPECT_EQ(SpanCount(copy), 4);
        EXPECT_DOUBLE_EQ(B_CFigAttrDimDX(copy, BDM_MASK_TEXT).GetHeight(0), keep ? 3.0 : 6.0)
            << "the sheet's scale ratio, unless the size is kept";
    }
    // A line whose only span is not the origin span is no line.
    B_FigNode* broken = MakeAcc(d);
    for (int i : {0, 0, 0}) bfigFreeNode(bfigNodeChild(broken, i + 1));
    ASSERT_EQ(SpanCount(broken), 1);
    B_ObjCopyRec cr{broken, FALSE};
    SetLastError(0);
    EXPECT_EQ(bobjCreate(d.sheet, B_FIGKIND_DIMACC, 3, &cr, 1), nullptr);
    EXPECT_EQ(GetLastError(), 0x21000002u);
    // P0 and P1 of one place: refused.
    B_FigNode* flat = MakeAcc(d);
    bfigNodeChild(flat, 0)->geom[2] = 0;
    cr.source = flat;
    EXPECT_EQ(bobjCreate(d.sheet, B_FIGKIND_DIMACC, 3, &cr, 1), nullptr);
}

TEST_F(AccCreate, PlacementTakesALayerAndAPolylineBase)
{
    d.zum->SetCurrentLayer(bgbLayerKey(6, 2));
    for (BOOL formsHaveLayer : {TRUE, FALSE}) {
        B_FigNode* line = MakeAcc(d);
        B_FigNode* base = bfigNodeChild(line, 0);
        base->kind = (base->kind & ~B_FIGKIND_MASK) | B_FIGKIND_POLYGON;   // the legacy base form
        bhdlSetAttrWord(base, bhdlAttrWord(base) & ~BHDL_AW_LAYER);
        for (B_FigNode* sp = base->next; sp; sp = sp->next)
            for (B_FigNode* e = sp->child; e; e = e->next)
                bhdlSetAttrWord(e, (bhdlAttrWord(e) & ~BHDL_AW_LAYER) | (formsHaveLayer ? bgbLayerKey(5, 1) : 0));
        EXPECT_EQ(bobjSend(line, 549, nullptr), 0);
        base = bfigNodeChild(line, 0);
        EXPECT_EQ(base->Kind(), B_FIGKIND_POLYLINE);
        EXPECT_EQ(bhdlAttrWord(base) & BHDL_AW_LAYER, formsHaveLayer ? bgbLayerKey(5, 1) : bgbLayerKey(6, 2))
            << "the first layer below it, else the sheet's default";
    }
}

TEST_F(AccCreate, TheBaseLineTurnsToTheSideOfMostDesignTexts)
{
    // A line whose extension direction points down: its texts stand below.
    BHDL_CDimcDxLineParm r = AccRecord(d.zum, AccSpec());
    r.base[2] = {0, 19};
    B_FigNode* line = bobjCreate(d.sheet, B_FIGKIND_DIMACC, 6, &r, 1);
    ASSERT_NE(line, nullptr);
    EXPECT_LT(SpanOf(line, 1).GetPlan()->geom[1], 20.0);
    EXPECT_EQ(bobjSend(line, 0x10008, nullptr), 0);
    EXPECT_DOUBLE_EQ(bfigNodeChild(line, 0)->geom[5], 19.0) << "the texts at their birth place are below";
    // Texts moved away count on no side: as many on each side keeps P2
    // on the non-negative side.
    for (int i = 0; i < 4; ++i) SpanOf(line, i).MovePlan(0, 100);
    EXPECT_EQ(bobjSend(line, 0x10008, nullptr), 0);
    EXPECT_DOUBLE_EQ(bfigNodeChild(line, 0)->geom[5], 21.0) << "P2 mirrored across the measuring line";
    EXPECT_EQ(bobjSend(line, 0x10008, nullptr), 0);
    EXPECT_DOUBLE_EQ(bfigNodeChild(line, 0)->geom[5], 21.0);
}

}  // namespace
