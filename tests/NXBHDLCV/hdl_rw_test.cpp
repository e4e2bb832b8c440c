// Writing chain dimensions, reading them back with the fix-ups of older
// drawings, the record sequences for older readers, and damaged records.
#include "hdl_fixture.h"
#include "NXBDRIVE/BFG_CAlt.h"

using namespace hdltest;

namespace {

// Builds chain dimension lines in one drawing, has them written as record sequences and reads
// these into a second drawing. Keeping two drawings lets a test change the reader's file version
// or sheet scale without touching the line it compares with. SetUp calls Register before each test
// body, ahead of the messages sent to the nodes. The tests then look at the result from three
// sides: the figure read back, the raw records, and the source figure, which writing must leave as
// it was.
class ChainRW : public ::testing::Test {
protected:
    void SetUp() override { Register(); }
    Drawing d;
    Drawing back;
};

TEST_F(ChainRW, EveryKindRoundTripsThroughItsWriterAndReader)
{
    // The three lines differ in kind, number of spans, measured texts, correction and hidden
    // lines, so between them they cover optional parts that a single line could not show. Anything
    // lost on the way appears either in the comparison of the figures or in that of the bytes.
    LineSpec cont;                       // continuous, with a correction
    cont.spans = 3;
    cont.correction = TRUE;
    LineSpec acc;                        // cumulative without measured texts
    acc.kind = B_FIGKIND_DIMACC;
    acc.measured = FALSE;
    LineSpec str;                        // line-less, hidden dimension lines
    str.kind = B_FIGKIND_DIMSTR;
    str.spans = 1;
    str.hideAux = TRUE;
    for (const LineSpec& s : {cont, acc, str}) {
        B_FigNode* line = MakeLine(d.sheet, s);
        // The answer starts at -1, so the 0 checked below can only have been set by the call.
        int answer = -1;
        Bytes b = WriteWith(line, B_MSG_WRITE, 0, &answer);
        ASSERT_EQ(answer, 0) << s.kind;
        B_FigNode* got = ReadBack(b.data, back.sheet);
        ASSERT_NE(got, nullptr) << s.kind;
        ExpectSame(line, got, "kind " + std::to_string(s.kind));
        // Reading again what was read gives the same records.
        EXPECT_EQ(WriteWith(got, B_MSG_WRITE).data, b.data) << s.kind;
    }
}

TEST_F(ChainRW, TextDirectionFileCopyIsSetInTheWrittenRecordOnly)
{
    // The file copy is expected for a direction equal to BDM_T_DIR800 and for no other value in
    // the list, BDM_T_DIRMASK included.
    for (DWORD dir : {BDM_T_DIR800, BDM_T_DIR400, 0u, BDM_T_DIRMASK}) {
        LineSpec s;
        s.direction = dir;
        B_FigNode* line = MakeLine(d.sheet, s);
        if (dir != BDM_T_DIR800) {
            // A stale file copy in the figure is not written.
            B_CFigAttrDimDX a(line, BDM_MASK_TEXT);
            a.Str().word27 |= BDM_T_DIRCOPY;
            a.Store(line, BDM_MASK_TEXT);
        }
        // The bytes are copied after the stale bit has been stored, so the last check also proves
        // that the writer leaves that bit alone in the figure and drops it from the record only. A
        // vector is needed because bhdlGetAttr returns a pointer into the attribute itself.
        std::vector<BYTE> before(bhdlGetAttr(line, BHDL_ATTR_TEXT), bhdlGetAttr(line, BHDL_ATTR_TEXT) + 208);
        Bytes b = WriteWith(line, B_MSG_WRITE);
        bool found = false;
        for (const Rec& r : Records(b.data)) {
            // A record begins with its size and its kind, 4 bytes each. Attribute records hold
            // their number at byte 8 and their data from byte 12 on.
            if (r.kind != BFG_REC_ATTR || Word(b.data, r.off + 8) != BHDL_ATTR_TEXT_STORE) continue;
            ASSERT_EQ(r.size, 12u + 208u);
            // The data starts at byte 12, and word 27 of the attribute lies 27 * 4 = 108 bytes
            // into it.
            DWORD w27 = Word(b.data, r.off + 12 + 108);
            EXPECT_EQ((w27 & BDM_T_DIRCOPY) != 0, dir == BDM_T_DIR800) << dir;
            found = true;
        }
        // Without this check the test would pass when no text attribute was written, since the
        // loop would then have nothing to compare.
        EXPECT_TRUE(found);
        EXPECT_EQ(0, memcmp(before.data(), bhdlGetAttr(line, BHDL_ATTR_TEXT), 208)) << "figure unchanged";
    }
}

// Fix-ups by the drawing's version.
struct Fixup {
    // Passed as the fourth number of SetFileVersion(2, 0, 9, build) on the reading drawing.
    DWORD build;
    WORD kind;
    bool indentUnset;     // attribute 5 becomes -1.0
    bool clears8000;      // attribute 0 bit 0x8000 cleared
    int turnMode;         // text turn mode after reading (-1: as written)
    bool textOld;         // span text bit 0x8000 cleared
    bool tailWord;        // low six bits of the text tail word cleared
};

TEST_F(ChainRW, ReadingOlderDrawingsAppliesTheirFixups)
{
    // Neighbouring rows enclose the build at which a rule stops. The indent is reset at 2000 but
    // not at 2100, bit 0x8000 is cleared at 2100 but not at 2539, and a continuous line gets turn
    // mode 2 at 2539 but keeps its own at 2658. Row 8600 takes the turn mode of 2600 yet keeps its
    // tail word, which the 2600 row clears, so the two rules do not see the same number.
    const Fixup cases[] = {
        {2000, B_FIGKIND_DIMC, true, true, 2, false, true},
        {2100, B_FIGKIND_DIMC, false, true, 2, false, true},
        {2539, B_FIGKIND_DIMC, false, false, 2, false, true},
        {2658, B_FIGKIND_DIMC, false, false, -1, false, true},
        {8600, B_FIGKIND_DIMC, false, false, 2, false, false},   // counts as 2600
        {2600, B_FIGKIND_DIMSTR, false, false, 0, false, true},
        {2750, B_FIGKIND_DIMSTR, false, false, -1, false, true},
        {3000, B_FIGKIND_DIMC, false, false, -1, false, false},
    };
    for (const Fixup& f : cases) {
        std::string where = "build " + std::to_string(f.build) + " kind " + std::to_string(f.kind);
        LineSpec s;
        s.kind = f.kind;
        s.direction = BDM_T_DIR800;      // file copy 0x4 set: turn mode 2 for old continuous lines
        B_FigNode* line = MakeLine(d.sheet, s);
        B_CFigAttrDimDX a(line, BDM_MASK_DIM);
        // Every bit that a fix-up may clear is set before writing. Otherwise a cleared bit after
        // reading would prove nothing.
        a.Dim().flags |= BDM_F_OLD8000;
        a.Store(line, BDM_MASK_DIM);
        B_FigNode* text = bfigNodeChild(bfigNodeChild(line, 1), 0);
        DWORD fl;
        ASSERT_TRUE(bhdlTextGetFlags(text, &fl));
        ASSERT_TRUE(bhdlTextSetFlags(text, fl | BHDL_TXT_F_OLD | 0x00F00000u));
        // The tail word (13 bytes after the font's zero) carries 0x3F bits.
        size_t tail = text->text.size() - 4;
        // The low six bits of 0x12345 are 0x05, so clearing them gives 0x12340. Bit 0x40 lies just
        // above them and is also set, which would expose a mask that is one bit too wide.
        DWORD tw = 0x12345;
        memcpy(&text->text[tail], &tw, 4);
        Bytes b = WriteWith(line, B_MSG_WRITE);

        // The version belongs to the reading drawing and must be set before ReadBack, because the
        // fix-ups run while the records are read. The written bytes do not depend on it.
        back.zum->SetFileVersion(2, 0, 9, f.build);
        B_FigNode* got = ReadBack(b.data, back.sheet);
        ASSERT_NE(got, nullptr) << where;
        DWORD size = 0;
        const BYTE* ind = bhdlGetAttr(got, BHDL_ATTR_INDENT, &size);
        ASSERT_TRUE(ind && size == 8) << where;
        double v;
        memcpy(&v, ind, 8);
        EXPECT_EQ(v, f.indentUnset ? -1.0 : 1.25) << where;
        B_CFigAttrDimDX ga(got, BDM_MASK_DIM | BDM_MASK_TEXT);
        EXPECT_EQ(ga.GetFlag(BDM_F_OLD8000), !f.clears8000) << where;
        // A turn mode of -1 in the table means no fix-up, and the line then keeps the 1 it was
        // written with.
        EXPECT_EQ(ga.GetTurnMode(), f.turnMode < 0 ? 1 : f.turnMode) << where;
        B_FigNode* gt = bfigNodeChild(bfigNodeChild(got, 1), 0);
        ASSERT_TRUE(bhdlTextGetFlags(gt, &fl));
        EXPECT_EQ((fl & 0x00F00000u), 0u) << where << " bits 20 to 23 are always cleared";
        EXPECT_EQ((fl & BHDL_TXT_F_OLD) == 0, f.textOld) << where;
        ASSERT_EQ(gt->text.size(), text->text.size()) << where;
        memcpy(&tw, &gt->text[tail], 4);
        EXPECT_EQ(tw, f.tailWord ? 0x12340u : 0x12345u) << where;
    }
    // Very old text records: bit 0x8000 goes.
    LineSpec s;
    B_FigNode* line = MakeLine(d.sheet, s);
    // Child 0 of a line is its base polyline and the spans follow from child 1, so this is the
    // design text of the second span. The fix-up must therefore reach beyond the first one.
    B_FigNode* text = bfigNodeChild(bfigNodeChild(line, 2), 0);
    DWORD fl;
    bhdlTextGetFlags(text, &fl);
    bhdlTextSetFlags(text, fl | BHDL_TXT_F_OLD);
    Bytes b = WriteWith(line, B_MSG_WRITE);
    back.zum->SetFileVersion(2, 0, 8, 1400);
    B_FigNode* got = ReadBack(b.data, back.sheet);
    ASSERT_NE(got, nullptr);
    bhdlTextGetFlags(bfigNodeChild(bfigNodeChild(got, 2), 0), &fl);
    EXPECT_EQ(fl & BHDL_TXT_F_OLD, 0u);
}

TEST_F(ChainRW, LegacyAttributesAndSpanCorrectionsAreFoldedIn)
{
    // The two widths lie on either side of the limit of 16. Width 3 is folded into the line and
    // its old attribute disappears. Width 16 is not taken: the line stays at 3 and the old
    // attribute survives the reading.
    for (DWORD width : {3u, 16u}) {
        LineSpec s;
        s.correction = TRUE;
        B_FigNode* line = MakeLine(d.sheet, s);
        BHDL_CDimDxMotif span;
        ASSERT_TRUE(span.SetDimMotif(line, 0));
        // The motif gives access to the parts of the span itself, so these assignments change the
        // figure that is written below. Each part gets its own colour, which shows a mix-up
        // between design, measured and error text.
        span.GetAux()->attr.lineWidth = (WORD)width;
        span.GetPlan()->attr.color = 9;
        span.GetMsr()->attr.color = 10;
        span.GetErr()->attr.color = 11;
        BYTE leg[4] = {};
        // The old attributes hold nothing but zeros here. The colours 9, 10 and 11 found after
        // reading must therefore come from the parts of the first span, with the old attributes
        // only causing the folding.
        for (DWORD no = BHDL_ATTR_LEG_WIDTH; no <= BHDL_ATTR_LEG_ERR; ++no) bhdlSetAttr(line, no, leg, 4);
        // With the relation attribute gone, the reader has to supply one itself, which is checked
        // below as 32 zero bytes.
        bhdlDelAttr(line, BHDL_ATTR_RELATION);
        B_CFigAttrDimCorrect c;
        ASSERT_TRUE(span.GetCorrectAttr(&c));
        // A value colour of 0 in the span's correction is replaced on reading by the colour of the
        // design text, here 9. The same 9 must also appear in the second word of the span's expand
        // attribute.
        c.m_valueColor.Set(0);
        std::vector<BYTE> rec6 = c.MakeRecord();
        bhdlSetAttr(span.GetSpan(), BHDL_ATTR_CORRECT, rec6.data(), (DWORD)rec6.size());

        B_FigNode* got = ReadBack(WriteWith(line, B_MSG_WRITE).data, back.sheet);
        ASSERT_NE(got, nullptr);
        B_CFigAttrDimDX ga(got, BDM_MASK_ALL);
        EXPECT_EQ(ga.GetLineWidth(), width < 16 ? (int)width : 3) << width;
        EXPECT_EQ(bhdlGetAttr(got, BHDL_ATTR_LEG_WIDTH) != nullptr, width >= 16) << width;
        EXPECT_EQ(ga.GetColorPlan(), 9u);
        EXPECT_EQ(ga.GetColorMeas(), 10u);
        EXPECT_EQ(ga.GetColorError(), 11u);
        for (DWORD no = BHDL_ATTR_LEG_PLAN; no <= BHDL_ATTR_LEG_ERR; ++no) EXPECT_EQ(bhdlGetAttr(got, no), nullptr);
        DWORD size = 0;
        const BYTE* rel = bhdlGetAttr(got, BHDL_ATTR_RELATION, &size);
        ASSERT_NE(rel, nullptr);
        EXPECT_EQ(std::vector<BYTE>(rel, rel + size), std::vector<BYTE>(32, 0));
        BHDL_CDimDxMotif gs;
        ASSERT_TRUE(gs.SetDimMotif(got, 0));
        ASSERT_TRUE(gs.GetCorrectAttr(&c));
        EXPECT_EQ(c.m_valueColor.GetNo(), 9);
        const BYTE* ex = bhdlGetAttr(gs.GetSpan(), BHDL_ATTR_EXPAND, &size);
        ASSERT_TRUE(ex && size == 8);
        EXPECT_EQ(Word(std::vector<BYTE>(ex, ex + 8), 4), 9u);
    }
}

TEST_F(ChainRW, SpansKeepAtMostThreeTextsAndThreeSegments)
{
    LineSpec s;
    s.spans = 1;
    B_FigNode* line = MakeLine(d.sheet, s);
    B_FigNode* span = bfigNodeChild(line, 1);
    // The span already holds three texts and three segments, so the fourth of each is one too
    // many, while the circle counts against neither limit. Of the nine children, seven remain
    // after reading. The original six keep their places 0 to 5 and the circle moves up to 6.
    bfigAppendChild(span, bhdlNewText(0, 0, 2, 0, "fourth", ""));
    bfigAppendChild(span, bhdlNewSegment(0, 0, 1, 1));
    double circle[3] = {1, 1, 1};
    bfigAppendChild(span, bhdlNewForm(B_FIGKIND_CIRCLE, circle, 3));
    B_FigNode* got = ReadBack(WriteWith(line, B_MSG_WRITE).data, back.sheet);
    ASSERT_NE(got, nullptr);
    B_FigNode* gs = bfigNodeChild(got, 1);
    ASSERT_EQ(bfigGetChildren(gs), 7);
    EXPECT_EQ(bhdlTextString(bfigNodeChild(gs, 5)), "-0.5");
    EXPECT_EQ(bfigNodeChild(gs, 6)->Kind(), B_FIGKIND_CIRCLE);
}

TEST_F(ChainRW, ReadFormsAreScaledFromTheReadersScaleToTheSheets)
{
    LineSpec s;
    s.spans = 1;
    B_FigNode* line = MakeLine(d.sheet, s);
    Bytes b = WriteWith(line, B_MSG_WRITE);
    BGB_Fraction half{1, 2}, one{1, 1};
    back.sheet->SetScale(&half);
    const std::vector<double>& pull1 = bfigNodeChild(bfigNodeChild(line, 1), 1)->geom;
    const std::vector<double>& text = bfigNodeChild(bfigNodeChild(line, 1), 0)->geom;
    // The factor is the sheet's scale divided by the reader's. With the sheet at 1/2, a reader at
    // 1/2 gives 1 and a reader at 1/1 gives 0.5. Mode 0x90000003 switches the scaling off, so the
    // same pair of scales gives 1 again.
    struct Case {
        DWORD mode;
        const BGB_Fraction* reader;
        double factor;
    } cases[] = {{0, &half, 1.0}, {0, &one, 0.5}, {0x90000003u, &one, 1.0}};
    for (const Case& c : cases) {
        B_FigNode* got = ReadBack(b.data, back.sheet, c.mode, c.reader);
        ASSERT_NE(got, nullptr);
        B_FigNode* span = bfigNodeChild(got, 1);
        const std::vector<double>& g = bfigNodeChild(span, 1)->geom;
        ASSERT_EQ(g.size(), pull1.size());
        for (size_t i = 0; i < g.size(); ++i) EXPECT_DOUBLE_EQ(g[i], pull1[i] * c.factor) << c.factor;
        const std::vector<double>& t = bfigNodeChild(span, 0)->geom;
        // Of the text's values, the height is a length and follows the factor. The angle must not,
        // or the text would turn when the scale changes.
        EXPECT_DOUBLE_EQ(t[2], text[2] * c.factor) << "text height";
        EXPECT_DOUBLE_EQ(t[3], text[3]) << "text angle";
        // The base polyline of the line is not scaled.
        EXPECT_EQ(bfigNodeChild(got, 0)->geom, bfigNodeChild(line, 0)->geom);
    }
}

// ---- record sequences for older readers

struct SeqCase {
    // The message selects the older layout, and the turn mode and the perpendicular flag decide
    // whether the line can be expressed in it.
    DWORD message;
    int turnMode;
    bool perpendicular;
    DWORD groupKind;   // first group
    DWORD recSize;     // 0: no dimension record
};

TEST_F(ChainRW, NodeSequencesChooseTheOldLayoutOrTheExplodedOne)
{
    // Group 273 is the old layout with a dimension record of 88 or 96 bytes, and group 336 is the
    // exploded form without one. In these rows 0xC0000244 and 0xC0000245 keep the old layout for
    // turn mode 1 and 0xC0000246 keeps it for mode 2. A line that is not perpendicular is exploded
    // even when its turn mode would fit, as the last row shows.
    const SeqCase cases[] = {
        {0xC0000244, 1, true, 273, 88},  {0xC0000245, 1, true, 273, 96},  {0xC0000246, 2, true, 273, 96},
        {0xC0000244, 2, true, 336, 0},   {0xC0000245, 0, true, 336, 0},   {0xC0000246, 1, false, 336, 0},
        {0xC0000244, 1, false, 336, 0},
    };
    for (const SeqCase& c : cases) {
        std::string where = std::to_string(c.message) + " turn " + std::to_string(c.turnMode);
        LineSpec s;
        s.turnMode = c.turnMode;
        s.perpendicular = c.perpendicular;
        s.correction = TRUE;
        B_FigNode* line = MakeLine(d.sheet, s);
        // The copy is taken before writing, so that any change the writer makes to the line while
        // converting it shows up in the comparison at the end of the loop. It belongs to the test,
        // which frees it there.
        B_FigNode* copy = bhdlCopyNode(line);
        int answer = -1;
        Bytes b = WriteWith(line, c.message, 0, &answer);
        ASSERT_EQ(answer, 0) << where;
        std::vector<Rec> recs = Records(b.data);
        ASSERT_FALSE(recs.empty());
        ASSERT_EQ(recs[0].kind, BFG_REC_GROUP);
        EXPECT_EQ(Word(b.data, recs[0].off + 8), c.groupKind) << where;
        DWORD dimSize = 0, spans = 0;
        for (const Rec& r : recs) {
            // Only the first record of attribute 0 is measured, and the 12 bytes ahead of its data
            // are taken off. If none turns up, the size stays 0, which is what the exploded rows
            // expect.
            if (r.kind == BFG_REC_ATTR && Word(b.data, r.off + 8) == 0 && !dimSize) dimSize = r.size - 12;
            if (r.kind == BFG_REC_GROUP && Word(b.data, r.off + 8) == 274) ++spans;
        }
        EXPECT_EQ(dimSize, c.recSize) << where;
        EXPECT_EQ(spans, c.recSize ? 2u : 0u) << where;
        // Groups are balanced.
        int depth = 0;
        // The depth is checked after each record and not just at the end, because an end that
        // comes before its group would otherwise be cancelled out by a later group.
        for (const Rec& r : recs) {
            if (r.kind == BFG_REC_GROUP) ++depth;
            if (r.kind == BFG_REC_DELI) --depth;
            EXPECT_GE(depth, 0) << where;
        }
        EXPECT_EQ(depth, 0) << where;
        ExpectSame(copy, line, where + " (figure unchanged)");
        bfigFreeNode(copy);
    }
}

struct TipCase {
    // The tip type and number are those of the line. The flags and sizes are what the 96-byte and
    // the 88-byte record must make of them.
    int tipType, tipNum;
    DWORD flags96, flags88;
    double size96, size88;
};

TEST_F(ChainRW, OldDimensionRecordsCarryTheEndSymbolRules)
{
    // Types 7 and 14 are written just like type 0 with one tip: no flag, and a size of 0.25 or 0.5
    // depending on the record. Type 4 is written like type 1, but the 96-byte record marks it with
    // the extra bit 0x40, for which the 88-byte record has no counterpart.
    const TipCase cases[] = {
        {0, 3, 0x02, 0x02, 0.65, 1.0}, {0, 1, 0x00, 0x00, 0.25, 0.5}, {1, 1, 0x01, 0x01, 2.5, 2.5},
        {4, 1, 0x41, 0x01, 2.5, 2.5},  {9, 1, 0x01, 0x01, 2.5, 2.5},  {7, 1, 0x00, 0x00, 0.25, 0.5},
        {14, 1, 0x00, 0x00, 0.25, 0.5},
    };
    for (const TipCase& t : cases) {
        LineSpec s;
        s.tipType = t.tipType;
        s.tipNum = t.tipNum;
        B_FigNode* line = MakeLine(d.sheet, s);
        for (bool big : {true, false}) {
            Bytes b = WriteWith(line, big ? 0xC0000245 : 0xC0000244);
            std::vector<BYTE> rec;
            for (const Rec& r : Records(b.data))
                if (r.kind == BFG_REC_ATTR && Word(b.data, r.off + 8) == 0) {
                    // The 12 bytes before the data are left out, so the offsets used below count
                    // from the start of the dimension record.
                    rec.assign(b.data.begin() + r.off + 12, b.data.begin() + r.off + r.size);
                    break;
                }
            ASSERT_EQ(rec.size(), big ? 96u : 88u);
            double addition, sz;
            memcpy(&addition, &rec[0], 8);
            memcpy(&sz, &rec[24], 8);
            EXPECT_EQ(addition, 2.0);
            EXPECT_EQ(sz, big ? t.size96 : t.size88) << t.tipType << " big " << big;
            // What both records share behind the tip size lies 8 bytes later in the larger one:
            // flags at 56 against 48, line width at 44 against 36, first string at 60 against 52.
            // For tip type 4 the flags come to 0x41 | 0x18 | 0x20 = 0x79 in the large record and
            // to 0x01 | 0x18 = 0x19 in the small one.
            DWORD flags = Word(rec, big ? 56 : 48);
            // Comma and zero edit are on; the 96-byte record adds the text
            // hiding the dimension line (bit 5).
            DWORD expect = (big ? t.flags96 : t.flags88) | 0x18 | (big ? 0x20 : 0);
            EXPECT_EQ(flags, expect) << t.tipType << " big " << big;
            EXPECT_EQ(rec[big ? 44 : 36], 3) << "line width";
            if (big) {
                EXPECT_EQ(rec[49], 70) << "decimal ratio";
                EXPECT_EQ(rec[52], 0) << "size type 9 becomes 0";
                EXPECT_EQ(std::string((const char*)&rec[60]), "約");
                // The second string starts right after the terminator of the first. Its place is
                // computed with strlen because the byte length of the first string depends on the
                // character encoding.
                EXPECT_EQ(std::string((const char*)&rec[60 + strlen("約") + 1]), "mm");
            } else {
                EXPECT_EQ(rec[37], 6) << "colour of extension line 1";
                EXPECT_EQ(rec[40], 4) << "design colour";
                EXPECT_EQ(std::string((const char*)&rec[52]), "約");
            }
        }
    }
}

TEST_F(ChainRW, ExplodedSequenceWritesStringsAndGroups)
{
    LineSpec s;
    // Turn mode 0 makes 0xC0000245 write the exploded form. With mode 1 the line would keep the
    // old layout, with its dimension record and span groups.
    s.turnMode = 0;
    s.spans = 2;
    s.tipType = 9;   // filled arrows
    B_FigNode* line = MakeLine(d.sheet, s);
    Bytes b = WriteWith(line, 0xC0000245);
    std::vector<Rec> recs = Records(b.data);
    int strings = 0, paints = 0;
    for (const Rec& r : recs) {
        if (r.kind == BFG_REC_FORM && Word(b.data, r.off + 8) == B_FIGKIND_TEXT) ++strings;
        if (r.kind == BFG_REC_ATTR && Word(b.data, r.off + 8) == BHDL_ATTR_PAINT) {
            ++paints;
            EXPECT_EQ(r.size, 12u + 16u);
            EXPECT_EQ(Word(b.data, r.off + 12), 1u);
        }
    }
    EXPECT_EQ(strings, 2 * 3);   // design, measured and error texts
    EXPECT_EQ(paints, 2 * 2);    // two filled tips per span
}

TEST_F(ChainRW, CumulativeAndLineLessOldSequencesConvertACopyOfTheAttribute)
{
    for (WORD kind : {(WORD)B_FIGKIND_DIMACC, (WORD)B_FIGKIND_DIMSTR}) {
        for (int tip : {4, 7, 2}) {
            std::string where = std::to_string(kind) + " tip " + std::to_string(tip);
            LineSpec s;
            s.kind = kind;
            s.tipType = tip;
            s.tipNum = 3;
            B_FigNode* line = MakeLine(d.sheet, s);
            B_CFigAttrDimDX a(line, BDM_MASK_DIM);
            // Both settings are switched on so that finding them off in the written attribute
            // proves the conversion. The copy of the line is made after they are stored and
            // therefore includes them.
            a.SetRedReverse(TRUE);
            a.SetCentering(TRUE);
            a.Store(line, BDM_MASK_DIM);
            B_FigNode* copy = bhdlCopyNode(line);
            int answer = -1;
            Bytes b = WriteWith(line, 0xC0000245, 0, &answer);
            ASSERT_EQ(answer, 0) << where;
            ExpectSame(copy, line, where + " (figure unchanged)");
            bfigFreeNode(copy);

            std::vector<Rec> recs = Records(b.data);
            ASSERT_GE(recs.size(), 4u);
            EXPECT_EQ(Word(b.data, recs[0].off + 8), (DWORD)kind) << where;
            // This attribute is filled from the line's own records in the loop, the dimension part
            // from 64 bytes and the text part from 208. The checks behind the loop read the
            // converted values from it.
            B_CFigAttrDimDX w;
            int groups = 0, texts2 = 0, depth = 0, afterLine = 0;
            for (const Rec& r : recs) {
                // Groups written after the line also open at depth 1, so depth alone cannot tell
                // their attributes from the line's. Once the first of them has opened, attribute
                // records no longer count as belonging to the line.
                bool inLine = afterLine == 0;
                if (r.kind == BFG_REC_GROUP) {
                    ++groups;
                    ++depth;
                    // The first group is the line itself. A group opened directly inside it is a
                    // span, whose kind is the line's plus one.
                    if (groups > 1 && depth == 2) {
                        EXPECT_EQ(Word(b.data, r.off + 8), (DWORD)kind + 1) << where;
                    }
                    if (depth == 1 && groups > 1) ++afterLine;
                }
                if (r.kind == BFG_REC_DELI) --depth;
                if (r.kind == BFG_REC_ATTR && inLine && depth == 1 && Word(b.data, r.off + 8) == 0) {
                    ASSERT_EQ(r.size, 12u + 64u) << where;
                    w.SetDimAttr(&b.data[r.off + 12], 64);
                }
                if (r.kind == BFG_REC_ATTR && inLine && depth == 1 && Word(b.data, r.off + 8) == BHDL_ATTR_TEXT_STORE) {
                    ASSERT_EQ(r.size, 12u + 208u) << where;
                    w.SetDimStringAttr(&b.data[r.off + 12], 208);
                }
                if (r.kind == BFG_REC_ATTR && inLine && depth == 1) {
                    DWORD no = Word(b.data, r.off + 8);
                    EXPECT_TRUE(no != 5 && no != 7) << where << " attr " << no;
                }
                // Depth 2 means inside a span, so the texts moved to groups behind the line are
                // not counted here.
                if (r.kind == BFG_REC_FORM && depth == 2 && Word(b.data, r.off + 8) == B_FIGKIND_TEXT) ++texts2;
            }
            // Type 4 becomes 1, type 7 becomes 0 and type 2 stays. Type 7 also loses its own
            // number and size of tips, giving 1 and 0.25 in place of 3 and 2.5, the same values
            // that the 96-byte record of a continuous line gets.
            EXPECT_EQ(w.GetTipType(), tip == 2 ? 2 : (tip == 4 ? 1 : 0)) << where;
            EXPECT_EQ(w.GetTipNum(), tip == 7 ? 1 : 3) << where;
            EXPECT_EQ(w.GetTipSymSz(), tip == 7 ? 0.25 : 2.5) << where;
            EXPECT_TRUE(w.GetStrFix());
            EXPECT_FALSE(w.GetRedReverse());
            EXPECT_FALSE(w.GetCentering());
            EXPECT_EQ(w.GetSzTypePlan() + w.GetSzTypeMeas() + w.GetSzTypeError(), 0);
            char font[32];
            w.GetFont(2, font, sizeof(font));
            EXPECT_STREQ(font, "VELK ﾌｫﾝﾄ");
            w.GetFont(1, font, sizeof(font));
            EXPECT_STREQ(font, "ＭＳ 明朝");
            // Span 0 is plain: its measured and error texts stay in its
            // group; span 1 has front and back texts: they are collected
            // after the line as groups of their own.
            EXPECT_EQ(texts2, 3 + 1) << where;
            EXPECT_EQ(afterLine, 2) << where;
        }
    }
}

// Every writer gives each group one head record, first after the group
// record, and files the 208-byte text attribute under the one number the
// reader takes (number 1 is the standard attribute set of the driver).
TEST_F(ChainRW, EveryWriterWritesOneHeadPerGroupAndOneNumberForTheTextAttribute)
{
    // The last number is the turn mode. It matters for the two rows of 0xC0000245 on a continuous
    // line, where 1 gives the old layout and 0 the exploded one.
    struct Case {
        WORD kind;
        DWORD message;
        int turnMode;
    };
    const Case cases[] = {
        {B_FIGKIND_DIMC, B_MSG_WRITE, 1},     {B_FIGKIND_DIMACC, B_MSG_WRITE, 1}, {B_FIGKIND_DIMSTR, B_MSG_WRITE, 1},
        {B_FIGKIND_DIMC, 0xC0000244, 1},      {B_FIGKIND_DIMC, 0xC0000245, 1},    {B_FIGKIND_DIMC, 0xC0000245, 0},
        {B_FIGKIND_DIMACC, 0xC0000245, 1},    {B_FIGKIND_DIMACC, 0xC0000246, 1},  {B_FIGKIND_DIMSTR, 0xC0000245, 1},
        {B_FIGKIND_DIMSTR, 0xC0000246, 1},
    };
    for (const Case& c : cases) {
        std::string where = std::to_string(c.kind) + " message " + std::to_string(c.message);
        LineSpec s;
        s.kind = c.kind;
        s.turnMode = c.turnMode;
        s.correction = TRUE;
        B_FigNode* line = MakeLine(d.sheet, s);
        int answer = -1;
        Bytes b = WriteWith(line, c.message, 0, &answer);
        ASSERT_EQ(answer, 0) << where;
        std::vector<Rec> recs = Records(b.data);
        int texts = 0;
        for (size_t i = 0; i < recs.size(); ++i) {
            const Rec& r = recs[i];
            if (r.kind == BFG_REC_GROUP) {
                ASSERT_LT(i + 1, recs.size()) << where;
                EXPECT_EQ(recs[i + 1].kind, BFG_REC_HEAD) << where << " group at " << r.off;
                // A second head right behind the first is an error too. The bound is tested first,
                // because the group may be followed by just one more record.
                EXPECT_FALSE(i + 2 < recs.size() && recs[i + 2].kind == BFG_REC_HEAD) << where << " group at " << r.off;
            }
            if (r.kind != BFG_REC_ATTR) continue;
            DWORD no = Word(b.data, r.off + 8);
            if (no == B_FIGATTR_STD) {
                EXPECT_EQ(r.size, 12u + sizeof(BBATR_StdAttr)) << where;
            }
            // The text attribute is recognised by its size and not by its number, so one filed
            // under a wrong number is found and reported instead of being overlooked.
            if (r.size == 12u + sizeof(B_FigAttrDimStringDX)) {
                EXPECT_EQ(no, BHDL_ATTR_TEXT_STORE) << where;
                ++texts;
            }
        }
        // The old layouts of the continuous line carry no text attribute.
        EXPECT_EQ(texts, c.message == B_MSG_WRITE || c.kind != B_FIGKIND_DIMC ? 1 : 0) << where;
    }
}

TEST_F(ChainRW, UsedLayersAreTheFirstSpansDesignTextLayer)
{
    for (WORD kind : {(WORD)B_FIGKIND_DIMC, (WORD)B_FIGKIND_DIMACC, (WORD)B_FIGKIND_DIMSTR}) {
        for (bool hidden : {false, true}) {
            LineSpec s;
            s.kind = kind;
            B_FigNode* line = MakeLine(d.sheet, s);
            B_FigNode* text = bfigNodeChild(bfigNodeChild(line, 1), 0);
            // Only the shown bit of the first span's design text is removed and the second span
            // stays visible. As no layer is reported then, the answer depends on that one text.
            if (hidden) bhdlSetAttrWord(text, bhdlAttrWord(text) & ~BHDL_AW_SHOWN);
            std::vector<BOOL> used(BGB_LAYER_KEYS, FALSE);
            EXPECT_EQ(bobjSend(line, 0xC0000209, used.data()), 0);
            int n = 0;
            for (BOOL u : used) n += u ? 1 : 0;
            EXPECT_EQ(n, hidden ? 0 : 1) << kind;
            // The list has BGB_LAYER_SUBCOUNT entries for each layer, so the entry for layer 4,
            // sublayer 0 is 4 * BGB_LAYER_SUBCOUNT + 0.
            EXPECT_EQ(used[4 * BGB_LAYER_SUBCOUNT + 0], !hidden) << kind;
        }
    }
}

TEST_F(ChainRW, WriterModesFiveAndSixSplitTheDesignText)
{
    LineSpec s;
    s.spans = 1;
    s.measured = FALSE;
    B_FigNode* line = MakeLine(d.sheet, s);
    B_FigNode* span = bfigNodeChild(line, 1);
    B_FigNode* old = bfigNodeChild(span, 0);
    // The new text takes its attributes from the old one, so it has to be made before the old text
    // is freed. Detaching comes before freeing because the span would otherwise keep a link to
    // freed memory.
    B_FigNode* two = bhdlNewText(60, 32, 3, 0, "12\r\n34", "VELK ﾌｫﾝﾄ", &old->attr);
    bfigDetach(old);
    bfigFreeNode(old);
    // Put the new text first.
    B_FigNode* rest = span->child;
    // The design text is recognised by being the span's first child, and appending only adds at
    // the end. The list is therefore emptied, the new text goes in first, and the remaining
    // children are hung on again in their old order.
    span->child = nullptr;
    span->lastChild = nullptr;
    bfigAppendChild(span, two);
    while (rest) {
        // The next sibling is fetched before the links are cleared, otherwise the rest of the list
        // would be lost.
        B_FigNode* next = rest->next;
        rest->parent = 0;
        rest->next = rest->prev = nullptr;
        bfigAppendChild(span, rest);
        rest = next;
    }
    for (DWORD mode : {0u, 5u}) {
        Bytes b = WriteWith(line, 0xC0000245, mode);
        std::vector<std::string> strings;
        for (const Rec& r : Records(b.data)) {
            if (r.kind != BFG_REC_FORM || Word(b.data, r.off + 8) != B_FIGKIND_TEXT) continue;
            // The number of geometry values is at byte 12, the values follow at 16, 8 bytes each,
            // then the text length and the text. With four values the length is at 16 + 32 = 48
            // and the text at 52.
            DWORD n = Word(b.data, r.off + 12);
            DWORD m = Word(b.data, r.off + 16 + n * 8);
            std::string t((const char*)&b.data[r.off + 20 + n * 8], m);
            // A form with four values holds a packed text block, which bhdlTextString unpacks
            // through a temporary node. With another count the bytes are the plain string.
            if (n == 4) {
                B_FigNode tmp;
                tmp.text = t;
                strings.push_back(bhdlTextString(&tmp));
            } else {
                strings.push_back(t);
            }
        }
        if (mode == 5) {
            ASSERT_EQ(strings.size(), 2u);
            EXPECT_EQ(strings[0], "12");
            EXPECT_EQ(strings[1], "34");
        } else {
            ASSERT_EQ(strings.size(), 1u);
            EXPECT_EQ(strings[0], "12\r\n34");
        }
    }
}

TEST_F(ChainRW, ExplodedDimensionLinesAreClippedByTheTextsOverThem)
{
    struct Case {
        // Two extension lines are always among the pieces counted. A total of 3 therefore means an
        // unbroken dimension line and 4 one that is cut in two.
        bool auxHide;
        double textY;
        bool textHidden;
        int segments;   // extension lines and dimension-line pieces written
    };
    // The first row is the only one where the line is cut: the flag is on and a visible text lies
    // over it. Each of the others changes one condition, moving the text to 32, switching the flag
    // off or hiding the text, and the line stays whole.
    const Case cases[] = {{true, 29, false, 4}, {true, 32, false, 3}, {false, 29, false, 3}, {true, 29, true, 3}};
    for (const Case& c : cases) {
        LineSpec s;
        s.turnMode = 0;
        s.spans = 1;
        s.measured = FALSE;
        B_FigNode* line = MakeLine(d.sheet, s);
        B_CFigAttrDimDX a(line, BDM_MASK_DIM);
        a.SetFlag(BDM_F_AUXHIDE, c.auxHide);
        a.Store(line, BDM_MASK_DIM);
        B_FigNode* text = bfigNodeChild(bfigNodeChild(line, 1), 0);
        text->geom[0] = 40;
        text->geom[1] = c.textY;
        if (c.textHidden) bhdlSetAttrWord(text, bhdlAttrWord(text) & ~BHDL_AW_SHOWN);
        Bytes b = WriteWith(line, 0xC0000245);
        int segments = 0;
        for (const Rec& r : Records(b.data))
            if (r.kind == BFG_REC_FORM && Word(b.data, r.off + 8) == B_FIGKIND_LINE) ++segments;
        EXPECT_EQ(segments, c.segments) << c.auxHide << " " << c.textY << " " << c.textHidden;
    }
}

// ---- damaged records

TEST_F(ChainRW, TruncatedSequencesAreRefusedAtEveryLength)
{
    LineSpec s;
    s.correction = TRUE;
    B_FigNode* line = MakeLine(d.sheet, s);
    Bytes b = WriteWith(line, B_MSG_WRITE);
    // A step of 3 moves the cut through all four positions within a 4-byte word, so it falls
    // between records as well as inside size words and data. The full length is never reached, and
    // the last check shows that the uncut sequence is accepted.
    for (size_t n = 0; n < b.data.size(); n += 3) {
        std::vector<BYTE> cut(b.data.begin(), b.data.begin() + n);
        EXPECT_EQ(ReadBack(cut, back.sheet), nullptr) << n;
    }
    EXPECT_NE(ReadBack(b.data, back.sheet), nullptr);
}

// Corruptions of single records: each is refused, and no reader of a
// record reads past it (every record of the damaged stream is read again
// ending where readable memory ends).
TEST_F(ChainRW, CorruptedRecordsAreRefusedWithoutOverreading)
{
    LineSpec s;
    s.spans = 1;
    B_FigNode* line = MakeLine(d.sheet, s);
    Bytes good = WriteWith(line, B_MSG_WRITE);
    std::vector<Rec> recs = Records(good.data);
    // The counter goes down only when the kind matches, because the second half of the condition
    // is not evaluated otherwise. The pointers returned point into recs, which must not change
    // while they are in use.
    auto find = [&](DWORD kind, int nth) -> const Rec* {
        for (const Rec& r : recs)
            if (r.kind == kind && nth-- == 0) return &r;
        return nullptr;
    };
    const Rec* form0 = find(BFG_REC_FORM, 0);      // the base polyline
    const Rec* text = find(BFG_REC_FORM, 1);       // the span's design text
    const Rec* head = find(BFG_REC_HEAD, 0);
    const Rec* dim = nullptr;
    const Rec* rel = nullptr;
    for (const Rec& r : recs) {
        if (r.kind == BFG_REC_ATTR && Word(good.data, r.off + 8) == 0) dim = &r;
        if (r.kind == BFG_REC_ATTR && Word(good.data, r.off + 8) == BHDL_ATTR_RELATION) rel = &r;
    }
    ASSERT_TRUE(form0 && text && head && dim && rel);
    ASSERT_EQ(Word(good.data, text->off + 8) & 0xFFFF, (DWORD)B_FIGKIND_TEXT);

    struct Patch {
        const char* what;
        DWORD off;
        DWORD value;
    };
    // The base polyline has six values, so its text length is at 16 + 48 = 64 and its text begins
    // at 68. The record has room for size - 68 bytes of text, and the third row claims exactly one
    // more, the smallest possible excess.
    const Patch patches[] = {
        {"form: point count past the record", form0->off + 12, 0x7FFFFFFF},
        {"form: text length past the record", form0->off + 16 + 6 * 8, 0xFFFFFFF0},
        {"form: text one byte past the record", form0->off + 16 + 6 * 8, form0->size - (16 + 6 * 8 + 4) + 1},
        {"text: geometry count wrong", text->off + 12, 3},
        {"form: id of no base kind", text->off + 8, 289u | B_FIGFLAG_MARK},
        {"head: size", head->off, 16},
        {"attribute 0: number of another size", rel->off + 8, 0},
    };
    // Each patch except the one on the head's size leaves the record sizes alone, so all records
    // can still be stepped through even though the figure is refused.
    const int nRecords = (int)recs.size();
    for (const Patch& p : patches) {
        std::vector<BYTE> bad = good.data;
        memcpy(&bad[p.off], &p.value, 4);
        EXPECT_EQ(ReadBack(bad, back.sheet), nullptr) << p.what;
        int read = ReadRecordsAtTheEdge(bad);
        if (p.off == head->off)
            EXPECT_GT(read, 0) << p.what;   // the frame is broken from there on
        else
            EXPECT_EQ(read, nRecords) << p.what;
    }
    // Attribute 0 shortened by 8 bytes (its record and every record after
    // it keep their frame).
    {
        std::vector<BYTE> bad(good.data.begin(), good.data.begin() + dim->off);
        // The last 8 bytes are dropped and the record's own size word is lowered to match. The
        // next record is then still found, and the refusal can only come from the length of the
        // attribute.
        std::vector<BYTE> rec(good.data.begin() + dim->off, good.data.begin() + dim->off + dim->size - 8);
        DWORD sz = (DWORD)rec.size();
        memcpy(&rec[0], &sz, 4);
        bad.insert(bad.end(), rec.begin(), rec.end());
        bad.insert(bad.end(), good.data.begin() + dim->off + dim->size, good.data.end());
        EXPECT_EQ(ReadBack(bad, back.sheet), nullptr) << "short dimension attribute";
        EXPECT_EQ(ReadRecordsAtTheEdge(bad), nRecords);
    }
    // A text record whose strings have no terminator.
    {
        std::vector<BYTE> bad = good.data;
        DWORD n = Word(bad, text->off + 12);
        // The text starts behind the geometry and its length word. From BHDL_TXT_STRINGS on, each
        // zero byte is replaced, so a search for the end of a string would run past the record.
        // The length itself is not changed.
        DWORD tOff = text->off + 16 + n * 8 + 4;
        DWORD m = Word(bad, tOff - 4);
        for (DWORD i = BHDL_TXT_STRINGS; i < m; ++i)
            if (!bad[tOff + i]) bad[tOff + i] = 'x';
        EXPECT_EQ(ReadBack(bad, back.sheet), nullptr) << "unterminated text";
        EXPECT_EQ(ReadRecordsAtTheEdge(bad), nRecords);
    }
    // An old text with the tail flag but no room for its tail word: read,
    // the record untouched past its end.
    {
        LineSpec t;
        t.spans = 1;
        B_FigNode* l2 = MakeLine(d.sheet, t);
        B_FigNode* tx = bfigNodeChild(bfigNodeChild(l2, 1), 0);
        // The tail word takes up the last 4 bytes, so cutting 6 removes it entirely along with 2
        // bytes before it. Build 2000 is one for which the reader clears bits in that word, and
        // here it must find that there is none to clear.
        tx->text.resize(tx->text.size() - 6);   // tail cut short
        std::string before = tx->text;
        back.zum->SetFileVersion(2, 0, 9, 2000);
        B_FigNode* got = ReadBack(WriteWith(l2, B_MSG_WRITE).data, back.sheet);
        ASSERT_NE(got, nullptr);
        B_FigNode* gt = bfigNodeChild(bfigNodeChild(got, 1), 0);
        ASSERT_EQ(gt->text.size(), before.size());
        // The comparison starts at BHDL_TXT_STRINGS and leaves out the bytes ahead of the strings.
        EXPECT_EQ(gt->text.substr(BHDL_TXT_STRINGS), before.substr(BHDL_TXT_STRINGS));
    }
}

// Every byte of a valid sequence overwritten in turn: reading never
// crashes, and what it accepts can be written again.
// Damage that the writer could not write back as it was read: a child
// group that carries the form flag (the writer writes such children as
// form records), and groups whose own records never end (their fix-ups
// never ran).
TEST_F(ChainRW, GroupsThatCouldNotBeWrittenBackAreRefused)
{
    LineSpec s;
    B_FigNode* line = MakeLine(d.sheet, s);
    const std::vector<BYTE> good = WriteWith(line, B_MSG_WRITE).data;
    const std::vector<Rec> recs = Records(good);
    std::vector<const Rec*> groups, ends;
    for (const Rec& r : recs) {
        if (r.kind == BFG_REC_GROUP) groups.push_back(&r);
        if (r.kind == BFG_REC_ENDOWN) ends.push_back(&r);
    }
    ASSERT_EQ(groups.size(), 3u);   // the line and its two spans
    ASSERT_EQ(ends.size(), 3u);     // the spans' first, the line's last
    // A group record and its head come first, so record 2 is the line's first attribute. The
    // shortened sequence further down relies on this.
    ASSERT_EQ(recs[2].kind, BFG_REC_ATTR);
    ASSERT_NE(ReadBack(good, back.sheet), nullptr);

    for (DWORD kind : {0x7FFFFFFFu, B_FIGFLAG_MARK | (B_FIGKIND_DIMC + 1), B_FIGFLAG_MARK | B_FIGKIND_POLYLINE}) {
        std::vector<BYTE> bad = good;
        // The kind word of the first span's group is overwritten while its size and its children
        // stay as they were.
        memcpy(&bad[groups[1]->off + 8], &kind, 4);
        EXPECT_EQ(ReadBack(bad, back.sheet), nullptr) << std::hex << kind;
    }
    // The line's group ends after its standard attributes.
    std::vector<BYTE> cut(good.begin(), good.begin() + recs[2].off + recs[2].size);
    // An end-of-group record is just a size of 8 and its kind. Adding it closes the line's group
    // properly, so what is missing is the end of its own records and not the frame.
    const DWORD deli[2] = {8, BFG_REC_DELI};
    cut.insert(cut.end(), (const BYTE*)deli, (const BYTE*)deli + 8);
    EXPECT_EQ(ReadBack(cut, back.sheet), nullptr);
    // A span's or the line's end of own records is left out.
    for (const Rec* e : {ends[0], ends[2]}) {
        std::vector<BYTE> bad = good;
        // Taking out a whole record leaves the others readable, since each is found through the
        // size of the one before it.
        bad.erase(bad.begin() + e->off, bad.begin() + e->off + e->size);
        EXPECT_EQ(ReadBack(bad, back.sheet), nullptr) << "without the end at " << e->off;
    }
}

TEST_F(ChainRW, EveryOverwrittenByteIsReadSafely)
{
    LineSpec s;
    s.spans = 2;
    s.correction = TRUE;
    B_FigNode* line = MakeLine(d.sheet, s);
    Bytes good = WriteWith(line, B_MSG_WRITE);
    back.zum->SetFileVersion(2, 0, 8, 1000);   // every fix-up runs
    int accepted = 0;
    for (size_t i = 0; i < good.data.size(); ++i) {
        // Each byte becomes 0, 255 and its own value with two bits flipped. A value equal to the
        // original is skipped, because the sequence would then be undamaged and its acceptance
        // would say nothing.
        for (BYTE v : {(BYTE)0x00, (BYTE)0xFF, (BYTE)(good.data[i] ^ 0x41)}) {
            if (v == good.data[i]) continue;
            std::vector<BYTE> bad = good.data;
            bad[i] = v;
            B_FigNode* got = ReadBack(bad, back.sheet);
            if (got) {
                ++accepted;
                int answer = -1;
                // An accepted figure is written again at once, which makes the writer walk through
                // everything the reader let pass. It is freed afterwards, as the loop may accept a
                // great many.
                WriteWith(got, B_MSG_WRITE, 0, &answer);
                EXPECT_EQ(answer, 0) << i;
                bfigFreeNode(got);
            }
        }
    }
    // Changed geometry bytes and texts are still well-formed figures.
    EXPECT_GT(accepted, 0);
}

TEST(ChainAlt, AlterationRecordsBeginOnceAndUndo)
{
    Drawing d;
    LineSpec s;
    B_FigNode* line = MakeLine(d.sheet, s);
    // The open alteration and the count of closed ones are shared by all BFG_CAlt objects, so what
    // earlier tests left behind has to go before the count of 1 below can hold.
    BFG_CAlt::Reset();
    BFG_CAlt outer, inner;
    ASSERT_TRUE(outer.Begin(line, 1219));
    EXPECT_FALSE(inner.Begin(line, 1220)) << "one alteration at a time";
    EXPECT_EQ(BFG_CAlt::CurrentMessage(), 1219u);
    // The attributes are recorded before they are changed, so that undoing can bring back tip type
    // 1 after it was set to 7.
    bfigAltAttrCopy(line);
    B_CFigAttrDimDX a(line, BDM_MASK_DIM);
    a.SetTipType(7);
    a.Store(line, BDM_MASK_DIM);
    B_FigNode* span = bfigNodeChild(line, 2);
    // The span is removed through the alteration record, which keeps the node. Undoing puts this
    // same node back in its place and does not build a new one, as the comparison of pointers
    // shows.
    baltDetach(span);
    inner.End();
    EXPECT_TRUE(BFG_CAlt::IsOpen()) << "ended only by the one that began it";
    outer.End();
    EXPECT_FALSE(BFG_CAlt::IsOpen());
    EXPECT_EQ(BFG_CAlt::ClosedCount(), 1u);
    EXPECT_EQ(bfigGetChildren(line), 2);
    ASSERT_TRUE(BFG_CAlt::UndoLast());
    EXPECT_EQ(bfigGetChildren(line), 3);
    EXPECT_EQ(bfigNodeChild(line, 2), span);
    EXPECT_EQ(B_CFigAttrDimDX(line, BDM_MASK_DIM).GetTipType(), 1);
}

TEST(ChainSlots, FixedSizeSlotsAreBounded)
{
    char slot[32];
    memset(slot, 'x', sizeof(slot));   // no terminator
    char out[64];
    // All 32 characters are in use and no terminator follows, so reading has to stop at the size
    // of the slot. The larger output buffer leaves room for the terminator.
    bhdlSlotGet(slot, sizeof(slot), out, sizeof(out));
    EXPECT_EQ(strlen(out), 32u);
    std::string longText(40, 'a');
    longText[30] = '\x88';              // a lead byte at the cut
    longText[31] = '\xA0';
    // A slot of 32 bytes holds 31 characters and a terminator. Cutting at 31 would keep the lead
    // byte at position 30 and lose its second half at 31, so both go and 30 characters remain.
    bhdlSlotSet(slot, sizeof(slot), longText.c_str());
    EXPECT_EQ(strlen(slot), 30u) << "never cut inside a double-byte character";
    char add[32];
    // Both strings share 32 bytes and each needs its own terminator. That leaves 30 characters for
    // the front string and nothing for the back one.
    bhdlAddSlotSet(add, std::string(31, 'f').c_str(), "back");
    char f[32], b[32];
    bhdlAddSlotGet(add, f, b);
    EXPECT_EQ(strlen(f), 30u);
    EXPECT_EQ(std::string(b), "");
    B_CFigAttrDimDX a;
    // A font name that fills its slot to the last byte is reported by ChkFontMeas. Reading it
    // yields 31 characters and a terminator, and storing that result back gives a name the check
    // no longer reports.
    memset(a.Str().font[1], 'z', BDM_FONT_SIZE);
    EXPECT_TRUE(a.ChkFontMeas());
    char name[BDM_FONT_SIZE];
    a.GetFont(1, name, sizeof(name));
    a.SetFont(1, name);
    EXPECT_FALSE(a.ChkFontMeas());
    EXPECT_EQ(strlen(name), 31u);
}

}  // namespace
