// Selection, snapping and the queries of continuous dimension lines and
// their spans (0xC000024E, 0xC000024D, 0xC000004C, 0xC00004C6, 0xC00004C7,
// 0xC00004C8, 0xC00004C9, 0xC00004BA, 0xC0000038, 0xC0000047 to
// 0xC0000049, 0xC000004D, 0xC0000037, 0xC0000247, 0xC0000258, 0xC0010006,
// 547).
#include "hdl_chain_fixture.h"

using namespace hdltest;

namespace {

// Regions, points and callbacks are passed to a chain or to one of its spans, and the tests read
// what each message writes back into its parameter block. Chain messages go to the line itself,
// span messages to child 1 and up, because child 0 is the base polyline. Span numbers inside
// parameter blocks count from 1, while SpanOf counts from 0. Several parameters are both input and
// output, so they must be set again before a second call. The trace log is shared between tests
// and is therefore emptied in SetUp.
class DimcSelect : public ::testing::Test {
protected:
    void SetUp() override
    {
        Register();
        ltraceClear();
    }
    ChainDrawing d;
};

TEST_F(DimcSelect, SelectWithASnapPoint)
{
    B_FigNode* line = MakeChain(d);
    struct Case {
        int mode;
        // The first region spans x 95 to 205 and y -5 to 5, which takes in the feet at (100, 1.5)
        // and (200, 1.5); the later one, 200, wins. Its centre is ((95 + 205) / 2, 0) = (150, 0),
        // the result in mode 2.
        tagRPT region[2];
        short result;
        tagRPT out;
    } cases[] = {
        {0, {{95, -5}, {205, 5}}, 4, {200, 1.5}},   // the last candidate in chain order
        {2, {{95, -5}, {205, 5}}, 5, {150, 0}},     // the centre of the region
        {1, {{140, 18}, {160, 22}}, 1, {150, 20}},  // selected, no candidate: the input point
        {0, {{900, 900}, {901, 901}}, 0, {0, 0}},   // not selected
    };
    for (const Case& c : cases) {
        BHDL_SelSnapParm p;
        p.region[0] = c.region[0];
        p.region[1] = c.region[1];
        p.in = {150, 20};
        p.mode = c.mode;
        p.zero = 9;
        EXPECT_EQ(bobjSend(line, 0xC000024E, &p), 0);
        EXPECT_EQ(p.result, c.result) << c.mode;
        // With result 0 the output point has no meaning, so it is not compared.
        if (c.result) {
            EXPECT_DOUBLE_EQ(p.out.x, c.out.x) << c.mode;
            EXPECT_DOUBLE_EQ(p.out.y, c.out.y) << c.mode;
        }
    }
}

TEST_F(DimcSelect, SnapPoints)
{
    B_FigNode* line = MakeChain(d, ChainSpec{2});
    B_FigNode* p1 = SpanOf(line, 0).GetPull1();
    bhdlSetAttrWord(p1, bhdlAttrWord(p1) & ~BHDL_AW_SHOWN);
    B_CFormList forms;
    std::vector<int> kinds;
    BHDL_SnapParm p{&forms, &kinds};
    EXPECT_EQ(bobjSend(line, 0xC000024D, &p), 0);
    // Span 0: the foot of extension line 2 and both real ends; span 1: the
    // foot of extension line 1 and both real ends.
    ASSERT_EQ(forms.GetCount(), 6);
    // The kinds run parallel to the forms, one entry for each point.
    EXPECT_EQ(kinds, std::vector<int>(6, 162));
    EXPECT_TRUE(bfrmIsPoint(forms.GetAt(0)));
    EXPECT_DOUBLE_EQ(forms.GetAt(0)->geom[0], 0);
    EXPECT_DOUBLE_EQ(forms.GetAt(0)->geom[1], 1.5);
    EXPECT_EQ(forms.GetAt(0)->attr.color, 0xFFFFu);
}

TEST_F(DimcSelect, ElementSelection)
{
    B_FigNode* line = MakeChain(d);
    struct Case {
        int mode;
        tagRPT region[2];
        size_t picks;
    } cases[] = {
        {0, {{900, 900}, {901, 901}}, 10},   // every shown element
        {3, {{900, 900}, {901, 901}}, 10},   // far away: every element untouched
        {1, {{140, 18}, {160, 30}}, 2},      // span 1's dimension line and design text
        {2, {{-10, -10}, {110, 30}}, 4},     // span 0 whole
        {7, {{-10, -10}, {410, 30}}, 0},
    };
    for (const Case& c : cases) {
        BOB_CSelElemBodyParm p;
        p.mode = c.mode;
        p.region[0] = c.region[0];
        p.region[1] = c.region[1];
        EXPECT_EQ(bobjSend(line, 0xC000004C, &p), 0);
        EXPECT_EQ(p.m_picks.size(), c.picks) << c.mode;
    }
    BOB_CSelElemBodyParm whole;
    whole.mode = 3;
    whole.region[0] = {900, 900};
    whole.region[1] = {901, 901};
    // The same mode and region gave ten element picks above. With this flag they give way to a
    // single pick that names the line itself.
    whole.whole = TRUE;
    bobjSend(line, 0xC000004C, &whole);
    ASSERT_EQ(whole.m_picks.size(), 1u);
    EXPECT_EQ(whole.m_picks[0].fig, line);
    EXPECT_EQ(whole.m_picks[0].elem, 0x80000000u);
}

TEST_F(DimcSelect, EditableTextsHighlightAndRegionHits)
{
    B_FigNode* line = MakeChain(d, ChainSpec{3, TRUE});
    BHDL_CDimMotifBase s1 = SpanOf(line, 1);
    double box[8];
    ASSERT_TRUE(bfrmTextBox(s1.GetPlan(), box));
    // A region half a unit wide just inside the corner of the text box, small enough to touch only
    // the design text of span index 1.
    tagRPT onPlan[2] = {{box[0] + 0.5, box[1] + 0.5}, {box[0] + 1, box[1] + 1}};
    // Editable texts.
    std::vector<BHDL_TextListParm::Entry> entries;
    BHDL_TextListParm tl;
    tl.region[0] = onPlan[0];
    tl.region[1] = onPlan[1];
    tl.list = &entries;
    EXPECT_EQ(bobjSend(line, 0xC00004C6, &tl), 0);
    ASSERT_EQ(entries.size(), 1u);
    // Number 2 stands for SpanOf(line, 1), since the message counts from 1.
    EXPECT_EQ(entries[0].span, 2);
    // The text nodes in the entries belong to the caller, who has to free them.
    for (auto& e : entries) bfigFreeNode(e.text);
    // Highlight: the texts of span 2 in the display mode.
    ltraceEnable(TRUE);
    // The span number comes first, then the display mode. A measured span has a design, a measured
    // and an error text, hence the three trace entries expected below.
    int hl[2] = {2, 5};
    EXPECT_EQ(bobjSend(line, 0xC00004C7, hl), 0);
    EXPECT_EQ(ltraceEntries("bdspVivid(").size(), 3u);
    ltraceEnable(FALSE);
    // Region hits: the search starts after the span number given.
    BHDL_RegionHitParm h;
    h.rect[0] = onPlan[0];
    h.rect[1] = onPlan[1];
    h.nSpan = 0;
    EXPECT_EQ(bobjSend(line, 0xC00004C9, &h), 0);
    EXPECT_EQ(h.nSpan, 2);
    EXPECT_EQ(h.fig[0], s1.GetSpan());
    EXPECT_EQ(h.elem[0], 0);
    // The end of the hits is marked by the pointer value -1, not by null, so a reader must compare
    // with it before following the pointer.
    EXPECT_EQ(h.fig[1], (B_FigNode*)(INT_PTR)-1);
    h.nSpan = 2;
    EXPECT_EQ(bobjSend(line, 0xC00004C9, &h), 0);
    EXPECT_EQ(h.nSpan, -1) << "past the last span";
    // The turned dimension line.
    h.nSpan = 0;
    EXPECT_EQ(bobjSend(line, 0xC00004C8, &h), 0);
    EXPECT_EQ(h.nSpan, 2);
    // The span runs from 100 to 200 at y = 20. A quarter turn about (150, 20) with half length 50
    // gives y from -30 to 70.
    ExpectNear(std::vector<double>(h.seg, h.seg + 4), {150, -30, 150, 70}, "turned about its middle");
    EXPECT_EQ(h.elem[3], 5);
}

// Plays back two prepared answers in the order in which the extension lines are asked, and counts
// the calls. The index wraps after two, so further calls cannot read outside the array.
struct Pick : BHDL_PlanPickParm {
    int answers[2] = {0, 0};
    int calls = 0;
    int Test(const tagRPT&) override { return answers[calls++ % 2]; }
};

TEST_F(DimcSelect, DesignTextPickWithTheExtensionLineTest)
{
    B_FigNode* line = MakeChain(d);
    double box[8];
    ASSERT_TRUE(bfrmTextBox(SpanOf(line, 2).GetPlan(), box));
    struct Case {
        // What counts is whether the two answers differ. Equal answers, 0 and 0 or 1 and 1, give
        // return value 0 and index -2; different ones give 0x30000 and the span's index, counted
        // from 0 here.
        int c, e, answer, index;
    } cases[] = {{1, 1, 0, -2}, {0, 0, 0, -2}, {1, 0, 0x30000, 2}, {0, 1, 0x30000, 2}};
    for (const Case& k : cases) {
        Pick p;
        p.region[0] = {box[0] + 0.2, box[1] + 0.2};
        p.region[1] = {box[0] + 0.4, box[1] + 0.4};
        p.answers[0] = k.c;
        p.answers[1] = k.e;
        EXPECT_EQ(bobjSend(line, 0xC00004BA, &p), k.answer) << k.c << k.e;
        EXPECT_EQ(p.index, k.index) << k.c << k.e;
        EXPECT_EQ(p.calls, 2) << "both extension lines are asked";
    }
    Pick miss;
    miss.region[0] = {900, 900};
    miss.region[1] = {901, 901};
    EXPECT_EQ(bobjSend(line, 0xC00004BA, &miss), 0);
    // Both failures return 0, and only the index tells them apart: -1 when no design text was hit,
    // -2 when one was hit but the answers agreed.
    EXPECT_EQ(miss.index, -1);
}

// Records what the message reports through its callbacks. Geometry is copied, so the records
// remain valid when the reported nodes are gone. Nothing is cleared between messages; a recorder
// that is reused keeps adding to its lists.
struct Calls : BHDL_FormCallParm {
    std::vector<std::vector<double>> forms, outlines;
    std::vector<tagRPT> points;
    void Form(const B_FigNode* f, WORD) override { forms.push_back(f->geom); }
    void Outline(const B_FigNode* f) override { outlines.push_back(f->geom); }
    void Point(const tagRPT& p) override { points.push_back(p); }
};

TEST_F(DimcSelect, PreviewFormsOutlinesIntersectionsAndElementForms)
{
    B_FigNode* line = MakeChain(d);
    // Scale hold: the dimension line, extension line 2 of the first span
    // and every extension line 1, each counting down.
    std::vector<B_FigNode*> forms;
    BHDL_ScaleHoldParm sh;
    sh.nHold = 100;
    sh.forms = &forms;
    sh.sheet = d.sheet;
    EXPECT_EQ(bobjSend(line, 0xC0000038, &sh), 0);
    EXPECT_EQ(forms.size(), 7u);
    // One is taken off for each form delivered: 100 - 7 = 93.
    EXPECT_EQ(sh.nHold, 93);
    bhdlFreeForms(forms);
    // The count is also the limit. Starting from 2, the message stops after two forms.
    sh.nHold = 2;
    bobjSend(line, 0xC0000038, &sh);
    EXPECT_EQ(forms.size(), 2u) << "no more than the count";
    bhdlFreeForms(forms);
    // Outlines: per span, then the whole dimension line.
    Calls out;
    EXPECT_EQ(bobjSend(line, 0xC0000048, &out), 0);
    ASSERT_EQ(out.outlines.size(), 5u);
    // The whole dimension line comes last, so it is read from the back, whatever number of span
    // outlines precedes it.
    ExpectNear(out.outlines.back(), {0, 20, 300, 20}, "the chain's dimension line");
    ExpectNear(out.outlines[0], {100, 1.5, 100, 20}, "extension line 1 to the real end");
    // Intersections with an entity across span 1.
    Calls cross;
    // The vertical segment at x = 150 meets the span from 100 to 200 in its dimension line, at y =
    // 20.
    B_FigNode* ent = bhdlNewSegment(150, -10, 150, 40);
    cross.entity = ent;
    cross.curLayer = bgbLayerKey(3, 1);
    EXPECT_EQ(bobjSend(bfigNodeChild(line, 2), 0xC0000049, &cross), 0);
    ASSERT_EQ(cross.points.size(), 1u);
    EXPECT_DOUBLE_EQ(cross.points[0].y, 20);
    // The point of the first call must go, or the emptiness check after the layer change would
    // find it again.
    cross.points.clear();
    cross.curLayer = bgbLayerKey(9, 0);
    bobjSend(bfigNodeChild(line, 2), 0xC0000049, &cross);
    EXPECT_TRUE(cross.points.empty()) << "the layer filter";
    bfigFreeNode(ent);
    // Element forms: extension line 1, extension line 2 of a first span,
    // the design text.
    Calls ef;
    bobjSend(bfigNodeChild(line, 1), 0xC0000047, &ef);
    EXPECT_EQ(ef.forms.size(), 3u);
    Calls ef2;
    bobjSend(bfigNodeChild(line, 2), 0xC0000047, &ef2);
    EXPECT_EQ(ef2.forms.size(), 2u);
}

// Refuses nodes of colour 4. A non-zero answer for one element is enough to make the whole message
// return 0x40000.
int RefuseColour4(B_FigNode* n, void*) { return n->attr.color == 4 ? 1 : 0; }

TEST_F(DimcSelect, AttributeTestNearestDistanceAndStructureChecks)
{
    B_FigNode* line = MakeChain(d);
    BHDL_AttrTestParm t{&RefuseColour4, nullptr};
    EXPECT_EQ(bobjSend(line, 0xC000004D, &t), 0x40000) << "the design colour is 4";
    BHDL_AttrTestParm ok{[](B_FigNode*, void*) { return 0; }, nullptr};
    EXPECT_EQ(bobjSend(line, 0xC000004D, &ok), 0);
    BHDL_NearParm np;
    np.pt = {150, 25};
    EXPECT_EQ(bobjSend(bfigNodeChild(line, 2), 0xC0000037, &np), 0);
    // The dimension line is exactly 5 below the point (150, 25), so a smaller distance must come
    // from another element of the span.
    EXPECT_LT(np.dist, 5.0);
    // The distance is read as well as written. It is replaced only by a smaller one, which lets a
    // caller send the message to one span after another and end with the nearest.
    np.dist = 0.25;
    bobjSend(bfigNodeChild(line, 2), 0xC0000037, &np);
    EXPECT_DOUBLE_EQ(np.dist, 0.25) << "the running minimum";
    // Structure checks.
    EXPECT_EQ(bobjSend(line, 0xC0000247, nullptr), 0);
    EXPECT_EQ(bobjSend(bfigNodeChild(line, 1), 0xC0000247, nullptr), 0);
    B_FigNode* three = MakeChain(d, ChainSpec{1});
    B_FigNode* span = bfigNodeChild(three, 1);
    // A span needs four element children. Freeing the node at index 3, its dimension line, leaves
    // three.
    bfigFreeNode(bfigNodeChild(span, 3));
    EXPECT_EQ(bobjSend(span, 0xC0000247, nullptr), 0x10000) << "three element children";
    B_FigNode* unflagged = MakeChain(d);
    // The base polyline must carry the mark flag. Without it the line fails the check although its
    // geometry is intact.
    bfigNodeChild(unflagged, 0)->kind &= ~B_FIGFLAG_MARK;
    EXPECT_EQ(bobjSend(unflagged, 0xC0000247, nullptr), 0x10000);
    // (The last child is not looked at: here the error text.)
    B_FigNode* pointAux = MakeChain(d, ChainSpec{1, TRUE});
    // Both ends at (5, 20) make a dimension line of no length. The span is a measured one so that
    // texts follow this child; in a plain span it would be the last child and escape the check.
    bfigNodeChild(bfigNodeChild(pointAux, 1), 3)->geom = {5, 20, 5, 20};
    EXPECT_EQ(bobjSend(bfigNodeChild(pointAux, 1), 0xC0000247, nullptr), 0x10000) << "a point dimension line";
}

TEST_F(DimcSelect, DrawingStandardCheckTakesEachSpansOwnCorrectionColours)
{
    B_FigNode* line = MakeChain(d);
    // Spans 1 and 3 get the same correction, and span 2 stays without one.
    for (int n : {1, 3}) {
        BHDL_DimcCorrectParm c;
        c.nSpan = n;
        c.text = "99";
        c.strikeColor = B_CIfColor(2);
        c.valueColor = B_CIfColor(3);
        bobjSend(line, 1229, &c);
    }
    // Child 3 is the third span, as the base polyline takes index 0.
    B_FigNode* s3 = bfigNodeChild(line, 3);
    B_CFigAttrExpand_Frm e(s3, BHDL_ATTR_CORRECT, BHDL_ATTR_EXPAND359);
    e.SetColor(B_CIfColor(0x01123456u));
    e.SetLineWidth(B_CIfLineWidth(4));
    // The new colour and width reach the span only through Save. From here span 3 differs from
    // span 1, so colours taken from the first corrected span alone would miss it.
    e.Save();
    BOB_CDraftCheckParm p;
    EXPECT_EQ(bobjSend(line, 0xC0000258, &p), 0);
    ASSERT_FALSE(p.m_log.empty());
    // Searching backwards from position 0 can match only at the start, so this tests the prefix of
    // the first entry.
    EXPECT_EQ(p.m_log[0].rfind("fig:289,80000000,", 0), 0u) << p.m_log[0];
    auto has = [&](const std::string& s) { return std::find(p.m_log.begin(), p.m_log.end(), s) != p.m_log.end(); };
    EXPECT_TRUE(has("color:2")) << "span 1's strike-out colour";
    // The log writes colours as decimal numbers, which is why the hexadecimal value goes through
    // to_string.
    EXPECT_TRUE(has("color:" + std::to_string(0x01123456u))) << "span 3's own expanded colour";
    EXPECT_TRUE(has("text:約100.00mm@1"));
    // A marked line gives nothing.
    line->kind |= B_FIGFLAG_MARK;
    BOB_CDraftCheckParm none;
    bobjSend(line, 0xC0000258, &none);
    EXPECT_TRUE(none.m_log.empty());
    line->kind &= ~B_FIGFLAG_MARK;
}

TEST_F(DimcSelect, CreationFromABaseFormAndPaintChanges)
{
    double g[6] = {0, 0, 1, 0, 0, 1};
    B_FigNode* base = bhdlNewForm(B_FIGKIND_POLYLINE, g, 6);
    bhdlSetAttrWord(base, bhdlAttrWord(base) | 0x80000000u | 0x20000000u);
    B_FigNode* line = bobjCreate(d.sheet, B_FIGKIND_DIMC, 0xC0010006, base, 0);
    // The base form is freed before the line is looked at, so the line must not depend on it.
    bfigFreeNode(base);
    ASSERT_NE(line, nullptr);
    // A line just created has its base polyline and no spans yet.
    EXPECT_EQ(bfigGetChildren(line), 1);
    // The two bits set on the base form arrive sixteen places lower: 0x80000000 becomes 0x8000 and
    // 0x20000000 becomes 0x2000, together 0xA000.
    EXPECT_EQ(line->attr.reserved & 0xA000, 0xA000) << "aid and border";
    bfigFreeNode(line);
    // 547 records the span as changed for closed tips only.
    for (auto c : std::vector<std::pair<int, DWORD>>{{7, 1}, {1, 0}}) {
        ChainSpec s;
        s.tipType = c.first;
        B_FigNode* l = MakeChain(d, s);
        // The counter is static and keeps running across cases, so only the rise during this
        // message is compared.
        DWORD before = BFG_CAlt::ClosedCount();
        DWORD rec[2] = {1, 0};
        EXPECT_EQ(bobjSend(bfigNodeChild(l, 1), 547, rec), 0);
        EXPECT_EQ(BFG_CAlt::ClosedCount() - before, c.second) << c.first;
    }
}

}  // namespace
