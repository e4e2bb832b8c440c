// The line-less dimension (293) and its span (294): creation and preview,
// the parametric transform of its texts, placement, hiding and showing the
// texts, moving and turning them, clipping and explosion, and the span's
// own messages.
#include "hdl_acc_fixture.h"
#include "NXBDRIVE/bdsp.h"

using namespace hdltest;

namespace {

// Each test starts from its own drawing, so the sheet holds only the figures that the test itself
// has made. The figure counts after clipping and explosion rely on this.
class Str : public ::testing::Test {
protected:
    void SetUp() override { Register(); }
    ChainDrawing d;
};

TEST_F(Str, CreationMakesOneSpanOfTextsOnly)
{
    BHDL_CDimcDxLineParm r = StrRecord(d.zum);
    ltraceClear();
    // Tracing covers the creation alone and is switched off before the first assertion, which
    // could leave the test early.
    ltraceEnable(TRUE);
    B_FigNode* line = bobjCreate(d.sheet, B_FIGKIND_DIMSTR, 6, &r, 1);
    ltraceEnable(FALSE);
    ASSERT_NE(line, nullptr);
    // Nothing else is sent: no dimension-line points, no side.
    for (const std::string& e : ltraceEntries("bobjSend("))
        EXPECT_TRUE(e.find(",0x10008,") == std::string::npos && e.find(",0x4BD,") == std::string::npos) << e;
    ltraceClear();
    ASSERT_EQ(SpanCount(line), 1);
    B_FigNode* span = bfigNodeChild(line, 1);
    EXPECT_EQ(span->Kind(), B_FIGKIND_DIMSTRMOTIF);
    BHDL_CDimMotifBase s = SpanOf(line, 0);
    ExpectNear(Seg(line, 0, 3), {0, 0, 80, 0}, "the dimension line between the points");
    // The span keeps its full set of elements although only texts are wanted: the extension lines
    // shrink to points and all three lines are hidden, so code that expects them still finds them.
    EXPECT_TRUE(bfrmIsPoint(s.GetPull1()) && bfrmIsPoint(s.GetPull2()));
    EXPECT_TRUE(s.IsHideAux() && s.IsHidePull1() && s.IsHidePull2());
    EXPECT_EQ(PlanText(line, 0), "約80.00mm");
    // Over the middle, the text distance off the line.
    double b[8];
    ASSERT_TRUE(bfrmTextBox(s.GetPlan(), b));
    EXPECT_NEAR((b[0] + b[2]) / 2, 40.0, 1e-9);
    EXPECT_NEAR(b[1], 0.75, 1e-9);
    B_CFigAttrDimDX a(line, BDM_MASK_ALL);
    EXPECT_TRUE(a.GetStrFix());
    EXPECT_EQ(a.GetTurnMode(), 0);
    ASSERT_EQ(r.GetResultCount(), 2);
    // Three points are refused.
    r.AddPoint({160, 0});
    // The record now has three points, while this kind takes exactly two. The error code is
    // cleared so that the value below comes from this call.
    SetLastError(0);
    EXPECT_EQ(bobjCreate(d.sheet, B_FIGKIND_DIMSTR, 6, &r, 1), nullptr);
    EXPECT_EQ(GetLastError(), 0x21000002u);
}

TEST_F(Str, CreationTakesTextEntryZeroOfAnyArray)
{
    BHDL_CDimcDxLineParm r = StrRecord(d.zum);
    B_FigNode* t = bhdlNewText(30, 5, 3, 0, "約81mm", "");
    r.SetText(0, 0, t);   // an array of one entry
    // Freed before the creation, which still uses its contents, so the record does not depend on
    // the caller's node after SetText.
    bfigFreeNode(t);
    B_FigNode* line = bobjCreate(d.sheet, B_FIGKIND_DIMSTR, 6, &r, 1);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(PlanText(line, 0), "約81mm");
    // The given text brings its position as well: x is 30, where a computed text would be centred
    // at 40.
    EXPECT_DOUBLE_EQ(SpanOf(line, 0).GetPlan()->geom[0], 30.0);
    // Real-size texts follow the drawing's scale.
    d.zum->SetZumenScale(1, 2);
    // The record is built again after the scale has changed, so creation sees real-size texts at 1
    // to 2.
    BHDL_CDimcDxLineParm big = StrRecord(d.zum);
    big.attr.SetFormType(TRUE);
    B_FigNode* l2 = bobjCreate(d.sheet, B_FIGKIND_DIMSTR, 6, &big, 1);
    ASSERT_NE(l2, nullptr);
    EXPECT_DOUBLE_EQ(B_CFigAttrDimDX(l2, BDM_MASK_TEXT).GetHeight(0), 6.0);
}

TEST_F(Str, PreviewOfARecord)
{
    BHDL_CDimcDxLineParm r = StrRecord(d.zum);
    B_CFormList l;
    r.list = &l;
    // No figure exists yet, so the message goes to the kind and the sheet. The forms arrive in a
    // fixed order: the segment, its text, then the two end symbols.
    EXPECT_EQ(bobjSendStatic(B_FIGKIND_DIMSTR, d.sheet, 0xE00004C1, &r), 0);
    ASSERT_GE(l.GetCount(), 2);
    ExpectNear(l.GetAt(0)->geom, {0, 0, 80, 0}, "the segment");
    EXPECT_EQ(bhdlTextString(l.GetAt(1)), "約80.00mm");
    EXPECT_EQ(l.GetCount(), 2 + 2) << "and the end symbols of the segment";
    // A negative text distance puts the text on the other side.
    r.attr.Dim().distPlan = -0.75;
    // Each preview gets an empty list of its own, since the forms are read by position and
    // counted.
    B_CFormList below;
    r.list = &below;
    EXPECT_EQ(bobjSendStatic(B_FIGKIND_DIMSTR, d.sheet, 0xE00004C1, &r), 0);
    double b[8];
    ASSERT_TRUE(bfrmTextBox(below.GetAt(1), b));
    // These are the y values of the two upper corners. If the higher one is below 0, the whole
    // text lies under the dimension line at y = 0.
    EXPECT_LT(std::max(b[5], b[7]), 0.0);
    // Three points: nothing.
    r.AddPoint({5, 5});
    B_CFormList none;
    r.list = &none;
    // Unlike creation, the preview does not refuse three points with an error; it answers 0 and
    // leaves the list empty.
    EXPECT_EQ(bobjSendStatic(B_FIGKIND_DIMSTR, d.sheet, 0xE00004C1, &r), 0);
    EXPECT_EQ(none.GetCount(), 0);
}

// A transformation that shifts points up by 10 and keeps x, so every expected value below is the
// old y plus 10.
struct MoveAll : BOB_CPtTransParm {
    int TransPt(tagRPT* p) override
    {
        p->y += 10;
        return 1;
    }
};

TEST_F(Str, TheTextsMoveAndTheHiddenGeometryWithTheDesignText)
{
    B_FigNode* line = MakeStr(d);
    BHDL_DimcValueParm v{};
    // A measured value gives the span a second text, which shows that the texts move together and
    // not only the design text.
    v.msrFlag = 1;
    v.msrValue = 79.5;
    v.nSpan = 1;
    ASSERT_EQ(bobjSend(line, 1220, &v), 0);
    double my = SpanOf(line, 0).GetMsr()->geom[1];
    MoveAll m;
    EXPECT_EQ(bobjSend(line, 28, &m), 0);
    ExpectNear(Seg(line, 0, 3), {0, 10, 80, 10}, "the dimension line with the design text");
    EXPECT_DOUBLE_EQ(SpanOf(line, 0).GetMsr()->geom[1], my + 10);
    EXPECT_EQ(PlanText(line, 0), "約80.00mm") << "the value stays";
    // Not on an editable layer: nothing.
    B_FigNode* t = SpanOf(line, 0).GetPlan();
    // Only the layer bits of the attribute word are replaced. The layer of the design text decides
    // for the whole figure: once it is not editable, the hidden lines stay where they are too.
    bhdlSetAttrWord(t, (bhdlAttrWord(t) & ~BHDL_AW_LAYER) | bgbLayerKey(9, 9));
    d.zum->SetLayerSts(bgbLayerKey(9, 9), 1);
    EXPECT_EQ(bobjSend(line, 28, &m), 0);
    ExpectNear(Seg(line, 0, 3), {0, 10, 80, 10}, "unchanged");
    // 1226: a design text moved by an offset takes the hidden geometry with it.
    bhdlSetAttrWord(t, (bhdlAttrWord(t) & ~BHDL_AW_LAYER) | bgbLayerKey(3, 1));
    BHDL_DragParm drag;
    drag.to = {0, 5};
    BHDL_TextMoveParm tm;
    tm.drag = &drag;
    tm.flags = 1;
    B_CFormList l;
    // The record tm holds the address of drag, so a list set now is still seen by the preview.
    drag.list = &l;
    EXPECT_EQ(bobjSend(line, 0xC00004CB, &tm), 0);
    EXPECT_GT(l.GetCount(), 0);
    ExpectNear(Seg(line, 0, 3), {0, 10, 80, 10}, "the preview changes nothing");
    EXPECT_EQ(bobjSend(line, 1226, &tm), 0);
    // The earlier shift left the line at y = 10; the drag adds 5 and gives 15.
    ExpectNear(Seg(line, 0, 3), {0, 15, 80, 15}, "moved with the design text");
    ExpectNear(Seg(line, 0, 1), {80, 15, 80, 15}, "extension line 1 too");
}

TEST_F(Str, HidingShowingAndTurningTheTexts)
{
    B_FigNode* line = MakeStr(d);
    // Mode 1 hides the texts and mode 0 shows them again, as far as the display type allows.
    int mode = 1;
    EXPECT_EQ(bobjSend(line, 569, &mode), 0);
    EXPECT_TRUE(SpanOf(line, 0).IsHidePlan());
    // Display type 1 shows the measured text only when the span has one.
    B_CFigAttrDimDX a(line, BDM_MASK_DIM);
    // The display type sits in the low four bits; the mask 0xF0 keeps the upper four as they were.
    // The change reaches the line only through Store.
    a.Dim().dispRed = (BYTE)((a.Dim().dispRed & 0xF0) | 1);
    a.Store(line, BDM_MASK_DIM);
    mode = 0;
    EXPECT_EQ(bobjSend(line, 569, &mode), 0);
    EXPECT_FALSE(SpanOf(line, 0).IsHidePlan());
    EXPECT_FALSE(SpanOf(line, 0).IsMsr());
    BHDL_DimcValueParm v{};
    v.msrFlag = 1;
    v.msrValue = 79.5;
    v.nSpan = 1;
    ASSERT_EQ(bobjSend(line, 1220, &v), 0);
    mode = 1;
    bobjSend(line, 569, &mode);
    EXPECT_TRUE(SpanOf(line, 0).IsHideMsr() && SpanOf(line, 0).IsHideErr());
    mode = 0;
    bobjSend(line, 569, &mode);
    EXPECT_FALSE(SpanOf(line, 0).IsHideMsr());
    EXPECT_TRUE(SpanOf(line, 0).IsHideErr()) << "display type 1 leaves the error text out";
    // A measured value forbids the turn.
    EXPECT_EQ(bobjSend(line, 0xC00004D5, nullptr), 0x40000);
    B_FigNode* plain = MakeStr(d);
    B_CFigAttrDimDX t(plain, BDM_MASK_TEXT);
    t.Str().word27 = (t.Str().word27 & ~BDM_T_DIRMASK) | BDM_T_DIR400;
    t.Store(plain, BDM_MASK_TEXT);
    EXPECT_EQ(bobjSend(plain, 0xC00004D5, nullptr), 0);
    double before = SpanOf(plain, 0).GetPlan()->geom[3];
    EXPECT_EQ(bobjSend(plain, 1238, nullptr), 0);
    // Adding a full turn before fmod keeps the difference positive, so a half turn reads as pi
    // whichever way the text was turned.
    EXPECT_NEAR(std::fmod(SpanOf(plain, 0).GetPlan()->geom[3] - before + 6.283185307179586, 6.283185307179586),
                3.141592653589793, 1e-9);
    EXPECT_EQ(B_CFigAttrDimDX(plain, BDM_MASK_TEXT).Str().word27 & BDM_T_DIRMASK, 0u) << "the state bits are 0";
    // State 0x800 forbids it.
    t = B_CFigAttrDimDX(plain, BDM_MASK_TEXT);
    t.Str().word27 |= BDM_T_DIR800;
    t.Store(plain, BDM_MASK_TEXT);
    EXPECT_EQ(bobjSend(plain, 0xC00004D5, nullptr), 0x40000);
    before = SpanOf(plain, 0).GetPlan()->geom[3];
    // The turn itself also answers 0 when it is forbidden, so only the unchanged angle shows the
    // refusal. A caller who needs to know must ask with 0xC00004D5 first.
    EXPECT_EQ(bobjSend(plain, 1238, nullptr), 0);
    EXPECT_DOUBLE_EQ(SpanOf(plain, 0).GetPlan()->geom[3], before);
}

TEST_F(Str, ClipsOnlyWhenWhollyInsideAndExplodesItsTexts)
{
    BGB_CSheet* in = new BGB_CSheet(d.zum);
    d.zum->AppendSheet(in);
    B_FigNode* line = MakeStr(d);
    BOB_ClipParm cut;
    // The area starts at x = 40, halfway along a figure that runs from 0 to 80. The second area
    // starts at -40 and encloses it, and only then does the figure change sheets.
    cut.area[0] = {40, -10};
    cut.area[1] = {200, 50};
    cut.inSheet = in;
    EXPECT_EQ(bobjSend(line, 43, &cut), 0);
    EXPECT_EQ(TopFigures(d.sheet).size(), 1u) << "a clip through the figure leaves it";
    EXPECT_TRUE(TopFigures(in).empty());
    BOB_ClipParm all;
    all.area[0] = {-40, -10};
    all.area[1] = {200, 50};
    all.inSheet = in;
    EXPECT_EQ(bobjSend(line, 43, &all), 0);
    EXPECT_TRUE(TopFigures(d.sheet).empty());
    ASSERT_EQ(TopFigures(in).size(), 1u);
    EXPECT_EQ(TopFigures(in)[0]->Kind(), B_FIGKIND_DIMSTR);
    // Explosion: the corrected value and its strike-out lines, then the
    // texts the default handler makes plain.
    line = MakeStr(d);
    BHDL_DimcCorrectParm c;
    c.nSpan = 1;
    c.spacing = 0.8;
    c.text = "81";
    ASSERT_EQ(bobjSend(line, 1229, &c), 0);
    EXPECT_EQ(bobjSend(line, 29, nullptr), 0);
    int texts = 0, lines = 0;
    for (B_FigNode* f : TopFigures(d.sheet)) {
        EXPECT_FALSE(bhdlIsLineKind(f->Kind()));
        if (f->Kind() == B_FIGKIND_TEXT) ++texts;
        if (f->Kind() == B_FIGKIND_LINE) ++lines;
    }
    EXPECT_EQ(texts, 2) << "the corrected value and the design text";
    EXPECT_EQ(lines, 2) << "the strike-out lines; the hidden geometry is not exploded";
}

TEST_F(Str, TheSpanGivesItsTextsOnly)
{
    B_FigNode* line = MakeStr(d);
    BHDL_DimcValueParm v{};
    v.msrFlag = 1;
    v.msrValue = 79.5;
    v.nSpan = 1;
    ASSERT_EQ(bobjSend(line, 1220, &v), 0);
    B_FigNode* span = bfigNodeChild(line, 1);
    BDP_CMakeDspDat dd;
    EXPECT_EQ(bobjSend(span, 0xC0000009, &dd), 0);
    std::vector<int> recs;
    for (const BDP_CMakeDspDat::Item& i : dd.Items()) recs.push_back(i.rec);
    // Records 0, 4 and 5 are the three texts. Elements 1 to 3 are the hidden lines, which give no
    // display data.
    EXPECT_EQ(recs, (std::vector<int>{0, 4, 5}));
    // Copy with a matrix: error, measured, design text.
    BHDL_MatxCopyParm mp;
    B_CFormList l;
    mp.list = &l;
    EXPECT_EQ(bobjSend(span, 0xC0000025, &mp), 0);
    ASSERT_EQ(l.GetCount(), 3);
    EXPECT_EQ(bhdlTextString(l.GetAt(2)), "約80.00mm");
    // Strings of every text child.
    int answer = -1;
    Bytes b = WriteWith(span, 0xC0000244, 0, &answer);
    EXPECT_EQ(answer, 0);
    int strings = 0;
    for (const Rec& r : Records(b.data))
        if (r.kind == BFG_REC_FORM) ++strings;
    EXPECT_EQ(strings, 3);
    // The attribute test sees the texts only.
    int seen = 0;
    BHDL_AttrTestParm tp{[](B_FigNode* n, void* u) {
                             // A node that is not a text adds 100 on top of the 1 for each visit,
                             // so a total of 3 proves three texts and no line.
                             if (n->Kind() != B_FIGKIND_TEXT) *(int*)u += 100;
                             ++*(int*)u;
                             return 0;
                         },
                         &seen};
    EXPECT_EQ(bobjSend(span, 0xC000004D, &tp), 0);
    EXPECT_EQ(seen, 3);
    // 1219: the text fixed, turn mode 0.
    BOB_CDimcDxAttr a;
    a.attr = B_CFigAttrDimDX(line, BDM_MASK_ALL);
    // Both settings are the opposite of what this kind holds. The message still answers 0 and
    // takes the record, but the stored attributes come back with the text fixed and turn mode 0.
    a.attr.SetStrFix(FALSE);
    a.attr.SetTurnMode(1);
    EXPECT_EQ(bobjSend(line, 1219, &a), 0);
    B_CFigAttrDimDX got(line, BDM_MASK_ALL);
    EXPECT_TRUE(got.GetStrFix());
    EXPECT_EQ(got.GetTurnMode(), 0);
    // 0x245 and 0x246 of the span answer 0 and write nothing.
    answer = -1;
    EXPECT_TRUE(WriteWith(span, 0xC0000245, 0, &answer).data.empty());
    EXPECT_EQ(answer, 0);
}

}  // namespace
