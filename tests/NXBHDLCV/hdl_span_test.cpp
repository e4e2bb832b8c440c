// Corrections (1229, 0xC00004CE, 0xC000023A) and the shared span workers:
// creation (6), copy (3), element replacement (65539) and geometry (65540,
// 0xC0010005).
#include "hdl_fixture.h"
#include "NXBDRIVE/BFG_CAlt.h"

using namespace hdltest;

namespace {

// Each test runs on a fresh fixture object, so the drawing d and the lines made on it belong to
// one test and edits do not carry over to the next.
class Spans : public ::testing::Test {
protected:
    void SetUp() override { Register(); }
    // The index here counts spans from 0, while nSpan and bfigNodeChild count them from 1, because
    // child 0 of a line is not a span. Span(line, 0) and child 1 are therefore the same span.
    static BHDL_CDimMotifBase Span(B_FigNode* line, int i)
    {
        BHDL_CDimMotifBase s;
        s.SetDimMotif(line, i);
        return s;
    }
    Drawing d;
};

TEST_F(Spans, WritingAndRemovingCorrections)
{
    B_FigNode* line = MakeLine(d.sheet, LineSpec());
    BHDL_DimcCorrectParm w;
    w.nSpan = 1;
    w.spacing = 0.6;
    w.strikeColor = B_CIfColor(0x010000FFu);   // RGB: blue, number 2 for older readers
    w.strikeWidth = B_CIfLineWidth(3);
    w.arrange = 1;
    w.text = "12345";
    EXPECT_EQ(bobjSend(line, 1229, &w), 0);
    B_FigNode* span = bfigNodeChild(line, 1);
    DWORD size = 0;
    const BYTE* a6 = bhdlGetAttr(span, BHDL_ATTR_CORRECT, &size);
    ASSERT_NE(a6, nullptr);
    // The size follows from the layout: 8 bytes of spacing, 4 single bytes, 4 zero bytes, 5
    // characters of text from offset 16 and 8 zero bytes, so 16 + 5 + 8 = 29. A text of another
    // length moves the tail.
    ASSERT_EQ(size, 29u);
    double sp;
    // The spacing is copied out with memcpy because a byte pointer gives no promise of the
    // alignment that a double needs.
    memcpy(&sp, a6, 8);
    EXPECT_DOUBLE_EQ(sp, 0.6);
    EXPECT_EQ(a6[8], 2);
    EXPECT_EQ(a6[9], 3);
    EXPECT_EQ(a6[10], 1);
    EXPECT_EQ(a6[11], 5) << "the design text's colour number for a colour of number 0";
    EXPECT_EQ(std::vector<BYTE>(a6 + 12, a6 + 16), std::vector<BYTE>(4, 0));
    EXPECT_EQ(std::string((const char*)a6 + 16, 5), "12345");
    EXPECT_EQ(std::vector<BYTE>(a6 + 21, a6 + 29), std::vector<BYTE>(8, 0));
    // The 29-byte record has room for colour numbers only. The full strike-out colour and width
    // are kept in one expansion attribute and the colour of the value in the other, so all three
    // attributes have to be written together.
    B_CFigAttrExpand_Fig e359(span, BHDL_ATTR_CORRECT, BHDL_ATTR_EXPAND359), e360(span, BHDL_ATTR_CORRECT, BHDL_ATTR_EXPAND);
    ASSERT_TRUE(e359.IsExist() && e360.IsExist());
    EXPECT_EQ(e359.GetColor().GetColor(), 0x010000FFu);
    EXPECT_EQ(e359.GetLineWidth().GetWidth(), 3u);
    EXPECT_EQ(e360.GetColor().GetColor(), 5u) << "the design text's colour";

    // Read back.
    BHDL_DimcCorrectParm r;
    r.nSpan = 1;
    // An arbitrary value placed in an input-only field; finding 7 again after the call shows that
    // the read fills its results without resetting the whole record.
    r.remove = 7;
    EXPECT_EQ(bobjSend(line, 0xC00004CE, &r), 0);
    EXPECT_EQ(r.present, 1);
    EXPECT_EQ(r.remove, 7) << "not touched";
    EXPECT_DOUBLE_EQ(r.spacing, 0.6);
    EXPECT_EQ(r.strikeColor.GetColor(), 0x010000FFu);
    EXPECT_EQ(r.strikeWidth.GetWidth(), 3u);
    EXPECT_EQ(r.arrange, 1);
    EXPECT_EQ(r.valueColor.GetColor(), 5u);
    EXPECT_STREQ(r.text.GetString(), "12345");
    BHDL_CDimMotifBase s = Span(line, 0);
    // GetCorrect builds a node for the caller, who has to free it. The strike-out lines from
    // GetCancelLine are handed over in the same way and go to bhdlFreeForms.
    B_FigNode* corr = s.GetCorrect();
    ASSERT_NE(corr, nullptr);
    EXPECT_EQ(bhdlTextString(corr), "12345");
    EXPECT_EQ(corr->attr.color, 5u);
    bfigFreeNode(corr);
    std::vector<B_FigNode*> lines = s.GetCancelLine();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->attr.color, 0x010000FFu);
    EXPECT_EQ(lines[0]->attr.lineWidth, 3);
    bhdlFreeForms(lines);

    // The remove flag deletes it whatever the other fields hold; so does
    // an empty text.
    for (int how : {0, 1}) {
        // The correction is written again in each pass, since the pass before has deleted it and a
        // second delete would otherwise have nothing to remove.
        EXPECT_EQ(bobjSend(line, 1229, &w), 0);
        BHDL_DimcCorrectParm del;
        del.nSpan = 1;
        if (how == 0) {
            del.remove = 1;
            del.text = "999";
        }
        EXPECT_EQ(bobjSend(line, 1229, &del), 0);
        // The record and both expansion attributes must go together; an expansion left behind
        // would have no correction to belong to.
        EXPECT_EQ(bhdlGetAttr(span, BHDL_ATTR_CORRECT), nullptr) << how;
        EXPECT_EQ(bhdlGetAttr(span, BHDL_ATTR_EXPAND359), nullptr) << how;
        EXPECT_EQ(bhdlGetAttr(span, BHDL_ATTR_EXPAND), nullptr) << how;
    }
    // Without a correction: front ! back of the span's own pair.
    BHDL_DimcCorrectParm none;
    none.nSpan = 1;
    // Preset to show what the read leaves alone when there is no correction: only present and text
    // are answered, and the spacing is still 4 afterwards.
    none.spacing = 4;
    EXPECT_EQ(bobjSend(line, 0xC00004CE, &none), 0);
    EXPECT_EQ(none.present, 0);
    EXPECT_STREQ(none.text.GetString(), "!");
    EXPECT_DOUBLE_EQ(none.spacing, 4.0);
    // Span 2 has brackets as its own front and back, so the answer changes from "!" to "(!)". The
    // pair is looked up by span number and not taken from the line as a whole.
    none.nSpan = 2;
    EXPECT_EQ(bobjSend(line, 0xC00004CE, &none), 0);
    EXPECT_STREQ(none.text.GetString(), "(!)");
    // One undo step per write.
    EXPECT_TRUE(BFG_CAlt::UndoLast());
}

TEST_F(Spans, SelectingByTheCorrectedValue)
{
    LineSpec spec;
    spec.correction = TRUE;
    B_FigNode* line = MakeLine(d.sheet, spec);
    B_FigNode* span = bfigNodeChild(line, 1);
    B_FigNode* corr = Span(line, 0).GetCorrect();
    double box[8];
    ASSERT_TRUE(bfrmTextBox(corr, box));
    bfigFreeNode(corr);
    // The box holds corners as x, y pairs. This rectangle is 0.1 wider than the text on both sides
    // but starts 2.5 above its lower edge, so it touches the corrected value without enclosing it.
    // Mode 0 accepts that and mode 1 does not.
    tagRPT onCorr[2] = {{box[0] - 0.1, box[1] + 2.5}, {box[2] + 0.1, box[5] + 0.1}};
    tagRPT onPlan[2] = {{60.5, 32.5}, {61, 33}};
    tagRPT nowhere[2] = {{900, 900}, {901, 901}};
    const struct { tagRPT* r; int mode; int answer; } cases[] = {
        {onPlan, 0, 0x30000}, {onCorr, 0, 0x30000}, {onCorr, 1, 0}, {nowhere, 0, 0}, {nowhere, 1, 0},
    };
    for (auto& c : cases) {
        BOB_CSelectParm sel(c.r, c.mode);
        EXPECT_EQ(bobjSend(span, 0xC000023A, &sel), c.answer) << c.mode;
    }
    // A span without correction answers what the default handler does.
    BOB_CSelectParm sel(onCorr, 0);
    EXPECT_EQ(bobjSend(bfigNodeChild(line, 2), 0xC000023A, &sel), 0);
}

TEST_F(Spans, CreationFromASpanRecordForEveryKind)
{
    for (WORD kind : {B_FIGKIND_DIMC, B_FIGKIND_DIMACC, B_FIGKIND_DIMSTR}) {
        LineSpec s;
        s.kind = kind;
        // The line starts without spans, so the one created below becomes its first and Span(line,
        // 0) finds it.
        s.spans = 0;
        B_FigNode* line = MakeLine(d.sheet, s);
        tagBHDL_DimcDXCreateParm rec;
        rec.line = line;
        // Point 2 is the start of the span and point 1 its end: the dimension line runs from x =
        // 10 to x = 60, and the offset of 10 lifts it from y = 20 to y = 30.
        rec.pt2 = {10, 20};
        rec.pt1 = {60, 20};
        rec.auxOffset = 10;
        B_FigNode* span = bobjCreate(d.sheet, (WORD)(kind + 1), 6, &rec, 0);
        ASSERT_NE(span, nullptr) << kind;
        // Creation returns a span that is not yet a child of the line. It has to be appended
        // before it can be reached by its index.
        bfigAppendChild(line, span);
        BHDL_CDimMotifBase o = Span(line, 0);
        double aux[4], p1[4], p2[4];
        ASSERT_TRUE(o.GetSegAux(aux) && o.GetSegPull1(p1) && o.GetSegPull2(p2));
        EXPECT_EQ(std::vector<double>(aux, aux + 4), (std::vector<double>{10, 30, 60, 30})) << kind;
        // Feet 1.5 off the measured points, 2 past the dimension line.
        EXPECT_EQ(std::vector<double>(p1, p1 + 4), (std::vector<double>{60, 21.5, 60, 32})) << kind;
        EXPECT_EQ(std::vector<double>(p2, p2 + 4), (std::vector<double>{10, 21.5, 10, 32})) << kind;
        EXPECT_EQ(o.GetKindPlan(), 0);
        // A cumulative span adds the line's base value (100).
        EXPECT_EQ(bhdlTextString(o.GetPlan()), kind == B_FIGKIND_DIMACC ? "約150.00mm" : "約50.00mm")
            << "the line's front and back texts";
        // The length is the plain distance 60 - 10 = 50 for all three kinds; the base value of a
        // cumulative span enters its text but not this length.
        EXPECT_DOUBLE_EQ(o.GetLengRealAux(), 50.0);
        EXPECT_DOUBLE_EQ(o.GetDistPtPull1(), 1.5);
        double box[8];
        ASSERT_TRUE(bfrmTextBox(o.GetPlan(), box));
        if (kind == B_FIGKIND_DIMACC) {
            // At the span's point, along its extension line: beyond it by
            // half the height and the text distance, from 0.75 above the
            // dimension line upwards.
            EXPECT_NEAR(o.GetPlan()->geom[3], 3.14159265358979323846 / 2, 1e-9);
            // Corners 0 and 2 lie opposite each other, so their mean is the centre of the box even
            // though the text is turned by 90 degrees. Half the height of 3 plus the distance of
            // 0.75 puts it at 62.25.
            EXPECT_NEAR((box[0] + box[4]) / 2, 60 + 1.5 + 0.75, 1e-9);
            EXPECT_NEAR(std::min(box[1], box[5]), 30.75, 1e-9);
        } else {
            // Centred over the dimension line, 0.75 off it.
            EXPECT_NEAR((box[0] + box[2]) / 2, 35.0, 1e-9);
            EXPECT_NEAR(box[1], 30.75, 1e-9);
        }
        // Measured points that coincide: refused as every creation is.
        rec.pt1 = rec.pt2;
        // Cleared first, so that the code read afterwards can only come from this refusal.
        SetLastError(0);
        EXPECT_EQ(bobjCreate(d.sheet, (WORD)(kind + 1), 6, &rec, 0), nullptr);
        EXPECT_EQ(GetLastError(), 0x21000002u) << kind;
    }
}

TEST_F(Spans, CopyKeepsTheCorrectionAndItsColours)
{
    LineSpec spec;
    spec.correction = TRUE;
    B_FigNode* line = MakeLine(d.sheet, spec);
    B_FigNode* src = bfigNodeChild(line, 1);
    B_CFigAttrExpand_Frm e359(src, BHDL_ATTR_CORRECT, BHDL_ATTR_EXPAND359);
    e359.SetColor(B_CIfColor(0x0100FF00u));
    e359.SetLineWidth(B_CIfLineWidth(4));
    // The setters change the expansion object only; Save stores it at the span, and without it the
    // copy below would carry the old colours.
    e359.Save();
    B_CFigAttrExpand_Frm e360(src, BHDL_ATTR_CORRECT, BHDL_ATTR_EXPAND);
    e360.SetColor(B_CIfColor(0x01FF0000u));
    e360.Save();

    // Two rows of three: x' = 1x + 0y + 5 and y' = 0x + 1y - 3, a plain shift by (5, -3), which
    // the loop below checks on all six elements.
    const double move[6] = {1, 0, 5, 0, 1, -3};
    B_ObjCopyRec rec{src, FALSE};
    rec.matrix = move;
    B_FigNode* copy = bobjCreate(d.sheet, B_FIGKIND_DIMCMOTIF, 3, &rec, 0);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(bfigGetChildren(copy), 6);
    for (int i = 0; i < 6; ++i) {
        B_FigNode* a = bfigNodeChild(src, i);
        B_FigNode* b = bfigNodeChild(copy, i);
        EXPECT_DOUBLE_EQ(b->geom[0], a->geom[0] + 5) << i;
        EXPECT_DOUBLE_EQ(b->geom[1], a->geom[1] - 3) << i;
    }
    BHDL_CDimMotifBase o;
    // The copy is not attached to any line, so it is passed as a node together with the source's
    // line instead of by index.
    o.SetDimMotif(line, copy);
    B_CFigAttrDimCorrect c;
    ASSERT_TRUE(o.GetCorrectAttr(&c));
    EXPECT_STREQ(c.m_text.GetString(), "105");
    EXPECT_EQ(c.m_strikeColor.GetColor(), 0x0100FF00u);
    EXPECT_EQ(c.m_strikeWidth.GetWidth(), 4u);
    EXPECT_EQ(c.m_valueColor.GetColor(), 0x01FF0000u);
    // The copy was never appended to a parent, so the test has to free it.
    bfigFreeNode(copy);

    // A transformation the span cannot take: refused, nothing made.
    const double flat[6] = {1, 2, 0, 2, 4, 0};
    rec.matrix = flat;
    SetLastError(0);
    EXPECT_EQ(bobjCreate(d.sheet, B_FIGKIND_DIMCMOTIF, 3, &rec, 0), nullptr);
    EXPECT_EQ(GetLastError(), 0x21000002u);
}

TEST_F(Spans, ReplacingAnElement)
{
    B_FigNode* line = MakeLine(d.sheet, LineSpec());
    B_FigNode* span = bfigNodeChild(line, 1);
    // Three points of which the first two coincide. Dropping the duplicate leaves (0,0) and (5,5),
    // and that is why a polyline goes in and a line comes out.
    double g[6] = {0, 0, 0, 0, 5, 5};
    B_FigNode* form = bhdlNewForm(B_FIGKIND_POLYLINE, g, 6);
    BHDL_DimcElemParm rec{1, form, 3};
    EXPECT_EQ(bobjSend(span, 0x10003, &rec), 0);
    B_FigNode* e = bfigNodeChild(span, 1);
    EXPECT_EQ(e->Kind(), B_FIGKIND_LINE) << "simplified to a segment";
    EXPECT_EQ(e->geom, (std::vector<double>{0, 0, 5, 5}));
    // No such element: nothing.
    rec.elem = 9;
    B_FigNode* before = bhdlCopyNode(span);
    EXPECT_EQ(bobjSend(span, 0x10003, &rec), 0);
    ExpectSame(before, span, "no element 9");
    bfigFreeNode(before);
    // The form still belongs to the sender after both messages; the span has made its own element
    // from it.
    bfigFreeNode(form);
}

// Gathers the forms that a preview hands out. It keeps copies, since the nodes passed to Receive
// are const and belong to the sender, and frees them in its destructor.
class Collect : public BHDL_FormReceiver {
public:
    std::vector<B_FigNode*> forms;
    ~Collect() override { bhdlFreeForms(forms); }
    int Receive(const B_FigNode* f) override
    {
        forms.push_back(bhdlCopyNode(f));
        return 0;
    }
    int Texts() const
    {
        int n = 0;
        for (B_FigNode* f : forms) n += f->Kind() == B_FIGKIND_TEXT;
        return n;
    }
};

TEST_F(Spans, GeometryAndItsPreview)
{
    B_FigNode* line = MakeLine(d.sheet, LineSpec());
    B_FigNode* span = bfigNodeChild(line, 1);
    double two = 2.0;
    BHDL_DimcGeomParm rec;
    double same[4] = {10, 30, 110, 30};
    memcpy(rec.aux, same, sizeof(same));
    double p1[4] = {110, 22, 110, 30}, p2[4] = {10, 22, 10, 30};
    memcpy(rec.pull1, p1, sizeof(p1));
    memcpy(rec.pull2, p2, sizeof(p2));
    // The overshoot is base times factor, here 2.0 * 1.0 = 2. The base is passed by address, so
    // the variable must live as long as the record is used.
    rec.overshootBase = &two;
    rec.overshootFactor = 1.0;

    // Preview with the dimension line unchanged: extension lines only.
    Collect got;
    rec.receiver = &got;
    B_FigNode* before = bhdlCopyNode(line);
    EXPECT_EQ(bobjSend(span, 0xC0010005, &rec), 0);
    ExpectSame(before, line, "a preview changes nothing");
    EXPECT_EQ(got.forms.size(), 2u);
    EXPECT_EQ(got.Texts(), 0);
    // Executed: only the extension lines move (lengthened by 2).
    EXPECT_EQ(bobjSend(span, 0x10004, &rec), 0);
    BHDL_CDimMotifBase o = Span(line, 0);
    double seg[4];
    ASSERT_TRUE(o.GetSegPull1(seg));
    EXPECT_EQ(std::vector<double>(seg, seg + 4), (std::vector<double>{110, 22, 110, 32}));
    EXPECT_DOUBLE_EQ(o.GetPlan()->geom[0], 60.0);

    // A new dimension line: the texts slide; the preview hands them.
    double moved[4] = {10, 40, 110, 40};
    memcpy(rec.aux, moved, sizeof(moved));
    Collect got2;
    // A collector of its own, so the two forms of the first preview do not count towards this one.
    rec.receiver = &got2;
    EXPECT_EQ(bobjSend(span, 0xC0010005, &rec), 0);
    EXPECT_EQ(got2.Texts(), 3) << "design, measured and error texts";
    EXPECT_EQ(bobjSend(span, 0x10004, &rec), 0);
    o = Span(line, 0);
    EXPECT_DOUBLE_EQ(o.GetPlan()->geom[1], 42.0);
    ASSERT_TRUE(o.GetSegAux(seg));
    EXPECT_DOUBLE_EQ(seg[1], 40.0);

    // A zero-length extension line is not lengthened and stays hidden.
    o.HidePull1(1);
    // Both ends are the same point, so there is no direction in which to lengthen it. The end
    // stays at y = 40 instead of moving to 42.
    double zero[4] = {110, 40, 110, 40};
    memcpy(rec.pull1, zero, sizeof(zero));
    EXPECT_EQ(bobjSend(span, 0x10004, &rec), 0);
    o = Span(line, 0);
    ASSERT_TRUE(o.GetSegPull1(seg));
    EXPECT_EQ(std::vector<double>(seg, seg + 4), (std::vector<double>{110, 40, 110, 40}));
    EXPECT_TRUE(o.IsHidePull1());

    // The keep flag holds the visibility of extension line 2 for
    // continuous spans; cumulative spans always keep it (every one lies at
    // the origin).
    for (int keep : {0, 1})
        for (WORD kind : {B_FIGKIND_DIMC, B_FIGKIND_DIMACC}) {
            LineSpec s;
            s.kind = kind;
            B_FigNode* l = MakeLine(d.sheet, s);
            BHDL_CDimMotifBase so = Span(l, 0);
            so.HidePull2(1);
            rec.keepPull2 = keep;
            memcpy(rec.pull1, p1, sizeof(p1));
            EXPECT_EQ(bobjSend(so.GetSpan(), 0x10004, &rec), 0);
            EXPECT_EQ(Span(l, 0).IsHidePull2(), keep || kind == B_FIGKIND_DIMACC) << kind << " keep " << keep;
        }
}

}  // namespace
