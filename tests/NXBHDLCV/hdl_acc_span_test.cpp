// The cumulative dimension span's own messages: display data, copy with a
// matrix, the list under scale hold, attributes, colours, geometry
// callbacks, region hits and the conversion output.
#include "hdl_acc_fixture.h"
#include "NXBDRIVE/bdsp.h"

using namespace hdltest;

namespace {

class AccSpan : public ::testing::Test {
protected:
    void SetUp() override { Register(); }
    ChainDrawing d;
};

// The record numbers of display data, each once in its order.
std::vector<int> Records(const BDP_CMakeDspDat& dd)
{
    std::vector<int> v;
    for (const BDP_CMakeDspDat::Item& i : dd.Items())
        if (v.empty() || v.back() != i.rec) v.push_back(i.rec);
    return v;
}

int CountRec(const BDP_CMakeDspDat& dd, int rec, int plane = -1)
{
    int n = 0;
    for (const BDP_CMakeDspDat::Item& i : dd.Items())
        if (i.rec == rec && (plane < 0 || i.plane == plane)) ++n;
    return n;
}

TEST_F(AccSpan, OnlyTheLastSpanDrawsTheDimensionLineAndEverySymbol)
{
    AccSpec s;
    s.measured = TRUE;
    s.correction = TRUE;
    s.tipType = 9;   // filled arrows
    B_FigNode* line = MakeAcc(d, s);
    BDP_CMakeDspDat last, middle;
    EXPECT_EQ(bobjSend(bfigNodeChild(line, 4), 0xC0000009, &last), 0);
    EXPECT_EQ(Records(last), (std::vector<int>{1, 3, 6, 0, 4, 5}));
    EXPECT_EQ(CountRec(last, 6, 4), 4) << "each filled symbol also as a region on plane 4";
    EXPECT_EQ(CountRec(last, 6) - CountRec(last, 6, 4), 4) << "the origin's and every point's symbol";
    // A span with a hidden dimension line: no record 3, no record 6; its
    // correction on plane 6 with the design text.
    EXPECT_EQ(bobjSend(bfigNodeChild(line, 2), 0xC0000009, &middle), 0);
    EXPECT_EQ(Records(middle), (std::vector<int>{1, 0, 4, 5}));
    EXPECT_GT(CountRec(middle, 0, 6), 0);
    // A marked parent: nothing.
    line->kind |= B_FIGFLAG_MARK;
    BDP_CMakeDspDat none;
    EXPECT_EQ(bobjSend(bfigNodeChild(line, 4), 0xC0000009, &none), 0);
    EXPECT_TRUE(none.Items().empty());
    line->kind &= ~B_FIGFLAG_MARK;
}

TEST_F(AccSpan, CopyWithAMatrixLeavesExtensionLine2Out)
{
    B_FigNode* line = MakeAcc(d, AccSpec{4, TRUE});
    SpanOf(line, 2).HidePull2(0);   // shown, still not copied
    BHDL_MatxCopyParm p;
    p.m[2] = 10;
    B_CFormList l;
    p.list = &l;
    EXPECT_EQ(bobjSend(bfigNodeChild(line, 3), 0xC0000025, &p), 0);
    // Dimension line (hidden: left out), extension line 1, error, measured
    // and design text.
    ASSERT_EQ(l.GetCount(), 4);
    EXPECT_DOUBLE_EQ(l.GetAt(0)->geom[0], 210.0);
    EXPECT_EQ(bhdlTextString(l.GetAt(3)), "約300.00mm");
    // The origin span copies although its dimension line is a point; any
    // other span with a point dimension line copies nothing.
    B_CFormList o;
    p.list = &o;
    EXPECT_EQ(bobjSend(bfigNodeChild(line, 1), 0xC0000025, &p), 0);
    EXPECT_EQ(o.GetCount(), 2) << "extension line 1 and the design text";
    B_FigNode* aux = SpanOf(line, 2).GetAux();
    aux->geom = {0, 20, 0, 20};
    B_CFormList n;
    p.list = &n;
    EXPECT_EQ(bobjSend(bfigNodeChild(line, 3), 0xC0000025, &p), 0);
    EXPECT_EQ(n.GetCount(), 0);
}

TEST_F(AccSpan, ScaleHoldListsDotsInPlaceOfSymbols)
{
    B_FigNode* line = MakeAcc(d);
    std::vector<B_FigNode*> forms;
    BHDL_ScaleHoldParm p;
    p.nHold = 10;
    p.forms = &forms;
    EXPECT_EQ(bobjSend(line, 0xC0000038, &p), 0);
    // Every span's extension line 1, and the last span's dimension line.
    EXPECT_EQ(forms.size(), 5u);
    EXPECT_EQ(p.nHold, 5);
    bhdlFreeForms(forms);
    // A hidden extension line gives its dot instead, as a plain figure.
    SpanOf(line, 2).HidePull1(1);
    p.nHold = 10;
    EXPECT_EQ(bobjSend(line, 0xC0000038, &p), 0);
    ASSERT_EQ(forms.size(), 5u);
    int dots = 0;
    for (B_FigNode* f : forms)
        if (f->Kind() == B_FIGKIND_CIRCLE && !(f->kind & B_FIGFLAG_MARK)) ++dots;
    EXPECT_EQ(dots, 1);
    bhdlFreeForms(forms);
}

TEST_F(AccSpan, AttributesColoursAndTexts)
{
    AccSpec s;
    s.correction = TRUE;
    B_FigNode* line = MakeAcc(d, s);
    // 1219 through the line: tip type 4 becomes 1, the text is fixed,
    // turn mode 1.
    BOB_CDimcDxAttr a;
    a.attr = B_CFigAttrDimDX(line, BDM_MASK_ALL);
    a.attr.SetTipType(4);
    a.attr.SetStrFix(FALSE);
    a.attr.SetTurnMode(2);
    EXPECT_EQ(bobjSend(line, 1219, &a), 0);
    B_CFigAttrDimDX got(line, BDM_MASK_ALL);
    EXPECT_EQ(got.GetTipType(), 1);
    EXPECT_TRUE(got.GetStrFix());
    EXPECT_EQ(got.GetTurnMode(), 1);
    // 58: the strike-out lines take the colour, the corrected value keeps its own.
    B_ObjColorWidthRec cw{0, 12, B_OBJ_SETCOLOR};
    EXPECT_EQ(bobjSend(bfigNodeChild(line, 2), 58, &cw), 0);
    B_CFigAttrDimCorrect c;
    ASSERT_TRUE(SpanOf(line, 1).GetCorrectAttr(&c));
    EXPECT_EQ(c.m_strikeColor.GetColor(), 12u);
    EXPECT_EQ(c.m_valueColor.GetColor(), 7u);
    EXPECT_EQ(SpanOf(line, 1).GetPlan()->attr.color, 12u);
    // 82: a font name beginning with "@" loses it.
    B_FigNode* model = bhdlNewText(0, 0, 4, 0, "x", "@ＭＳ 明朝");
    tagBOB_SetTextParm tp;
    tp.model = model;
    tp.flags = BOB_STA_FONT;
    EXPECT_EQ(bobjSend(bfigNodeChild(line, 2), 82, &tp), 0);
    EXPECT_EQ(bhdlTextFont(SpanOf(line, 1).GetPlan()), "ＭＳ 明朝");
    bfigFreeNode(model);
    // 65539: an element replaced.
    B_FigNode* pt = bfrmNewPoint(5, 5);
    BHDL_DimcElemParm ep{1, pt, 0};
    EXPECT_EQ(bobjSend(bfigNodeChild(line, 2), 0x10003, &ep), 0);
    EXPECT_TRUE(bfrmIsPoint(SpanOf(line, 1).GetPull1()));
    bfigFreeNode(pt);
    // 0xC0000037: the nearest distance.
    BHDL_NearParm np;
    np.pt = {200, -10};
    EXPECT_EQ(bobjSend(bfigNodeChild(line, 3), 0xC0000037, &np), 0);
    EXPECT_NEAR(np.dist, 11.5, 1e-9) << "to the foot of extension line 1";
}

struct Calls : BHDL_FormCallParm {
    int forms = 0, points = 0, outlines = 0;
    void Form(const B_FigNode*, WORD) override { ++forms; }
    void Point(const tagRPT&) override { ++points; }
    void Outline(const B_FigNode*) override { ++outlines; }
};

TEST_F(AccSpan, GeometryCallbacksAndRegionHits)
{
    B_FigNode* line = MakeAcc(d);
    B_FigNode* last = bfigNodeChild(line, 4);
    B_FigNode* middle = bfigNodeChild(line, 2);
    // 0xC0000047: extension line 1 and the design text (the dimension line
    // does not run past, extension line 2 is no point).
    Calls c47;
    EXPECT_EQ(bobjSend(middle, 0xC0000047, &c47), 0);
    EXPECT_EQ(c47.forms, 2);
    // 0xC0000048: extension line 1 up to the dimension line.
    Calls c48;
    EXPECT_EQ(bobjSend(middle, 0xC0000048, &c48), 0);
    EXPECT_EQ(c48.outlines, 1);
    // 0xC0000049: the crossings with a form, the dimension line only for
    // the last span; a layer the record does not take gives none.
    B_FigNode* across = bhdlNewSegment(30, 20.8, 310, 9.6);   // y = 20 at x = 50
    Calls c49;
    c49.entity = across;
    c49.curLayer = (WORD)(bhdlAttrWord(SpanOf(line, 3).GetPull1()) & BHDL_AW_LAYER);
    EXPECT_EQ(bobjSend(last, 0xC0000049, &c49), 0);
    EXPECT_EQ(c49.points, 2);
    c49.points = 0;
    EXPECT_EQ(bobjSend(middle, 0xC0000049, &c49), 0);
    EXPECT_EQ(c49.points, 1);
    c49.points = 0;
    c49.curLayer = 1;
    EXPECT_EQ(bobjSend(last, 0xC0000049, &c49), 0);
    EXPECT_EQ(c49.points, 0);
    bfigFreeNode(across);
    // 0xC00004C8: the span's own stretch turned by 90 degrees.
    BHDL_RegionHitParm h;
    h.rect[0] = {40, 15};
    h.rect[1] = {45, 25};
    EXPECT_EQ(bobjSend(middle, 0xC00004C8, &h), 0x30000);
    ExpectNear(std::vector<double>(h.seg, h.seg + 4), {50, -30, 50, 70}, "turned stretch");
    EXPECT_EQ(h.elem[1], 3);
    // 0xC00004C9: a hidden dimension line still hits as element 3.
    BHDL_RegionHitParm h9;
    h9.rect[0] = {40, 18};
    h9.rect[1] = {45, 22};
    EXPECT_EQ(bobjSend(middle, 0xC00004C9, &h9), 0x30000);
    EXPECT_EQ(h9.elem[0], 3);
    h9.rect[0] = {40, 60};
    h9.rect[1] = {45, 62};
    EXPECT_EQ(bobjSend(middle, 0xC00004C9, &h9), 0);
}

TEST_F(AccSpan, ConversionOutputsTheLinesSymbolsWithTheLastSpan)
{
    AccSpec s;
    s.tipType = 0;   // circles
    B_FigNode* line = MakeAcc(d, s);
    auto circles = [](const BOB_CMakeCnvParm& p) {
        int n = 0;
        for (const BOB_CMakeCnvParm::Entry& e : p.m_forms)
            if (e.form->Kind() == B_FIGKIND_CIRCLE) ++n;
        return n;
    };
    BOB_CMakeCnvParm mid;
    EXPECT_EQ(bobjSend(bfigNodeChild(line, 2), 0xC0000068, &mid), 0);
    EXPECT_EQ(mid.m_forms.size(), 2u) << "its design text and extension line 1";
    BOB_CMakeCnvParm last;
    EXPECT_EQ(bobjSend(bfigNodeChild(line, 4), 0xC0000068, &last), 0);
    EXPECT_EQ(circles(last), 4) << "one at the origin, one at every point";
    EXPECT_EQ(last.m_forms.size(), 2u + 1u + 4u);
    // Mode 2: circles as points, one per centre.
    BOB_CMakeCnvParm m2;
    m2.mode = 2;
    EXPECT_EQ(bobjSend(bfigNodeChild(line, 4), 0xC0000068, &m2), 0);
    EXPECT_EQ(circles(m2), 0);
    int points = 0;
    for (const BOB_CMakeCnvParm::Entry& e : m2.m_forms)
        if (bfrmIsPoint(e.form)) ++points;
    EXPECT_EQ(points, 4);
    EXPECT_EQ(m2.m_forms.back().figKind, B_FIGKIND_DIMACC) << "the line's kind while the span is output";
    EXPECT_EQ(m2.figKind, 0);
}

}  // namespace
