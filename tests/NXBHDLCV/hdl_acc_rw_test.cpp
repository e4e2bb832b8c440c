// The cumulative dimension line read back with the fix-ups of older
// drawings, its records for older readers (0xC0000244), the layer its
// texts use and the placement fix-up of its spans.
#include "hdl_acc_fixture.h"

using namespace hdltest;

namespace {

class AccRW : public ::testing::Test {
protected:
    void SetUp() override { Register(); }
    ChainDrawing d;
    ChainDrawing back;
};

TEST_F(AccRW, ALineRoundTripsThroughItsWriterAndReader)
{
    AccSpec s;
    s.measured = TRUE;
    s.correction = TRUE;
    B_FigNode* line = MakeAcc(d, s);
    ASSERT_NE(line, nullptr);
    int answer = -1;
    Bytes b = WriteWith(line, B_MSG_WRITE, 0, &answer);
    ASSERT_EQ(answer, 0);
    B_FigNode* got = ReadBack(b.data, back.sheet);
    ASSERT_NE(got, nullptr);
    ExpectSame(line, got, "cumulative");
    EXPECT_EQ(WriteWith(got, B_MSG_WRITE).data, b.data);
    EXPECT_EQ(PlanTexts(got), PlanTexts(line));
}

struct Fixup {
    DWORD build;
    bool indentUnset;   // attribute 5 becomes -1.0
    bool clears8000;    // attribute 0 bit 0x8000 cleared
    bool direction;     // the text-direction state from its file copy
};

TEST_F(AccRW, ReadingOlderDrawingsAppliesTheirFixups)
{
    const Fixup cases[] = {
        {2000, true, true, true},
        {2100, false, true, true},
        {2539, false, false, true},
        {2658, false, false, false},
        {3000, false, false, false},
    };
    for (DWORD copy : {0u, BDM_T_DIRCOPY})
        for (const Fixup& f : cases) {
            std::string where = "build " + std::to_string(f.build) + " copy " + std::to_string(copy);
            B_FigNode* line = MakeAcc(d);
            B_CFigAttrDimDX a(line, BDM_MASK_DIM | BDM_MASK_TEXT);
            a.Dim().flags |= BDM_F_OLD8000 | BDM_F_READ4000;
            a.Str().word27 &= ~BDM_T_DIRMASK;   // no state: the writer files no copy
            a.Store(line, BDM_MASK_DIM | BDM_MASK_TEXT);
            bhdlDelAttr(line, BHDL_ATTR_RELATION);
            Bytes b = WriteWith(line, B_MSG_WRITE);
            // The file copy as an older writer left it.
            for (const Rec& r : Records(b.data))
                if (r.kind == BFG_REC_ATTR && Word(b.data, r.off + 8) == BHDL_ATTR_TEXT_STORE) {
                    DWORD w27 = Word(b.data, r.off + 12 + 108) | copy;
                    memcpy(&b.data[r.off + 12 + 108], &w27, 4);
                }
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
            EXPECT_FALSE(ga.GetFlag(BDM_F_READ4000)) << where << ": cleared on every read";
            DWORD dir = ga.Str().word27 & BDM_T_DIRMASK;
            EXPECT_EQ(dir, !f.direction ? 0u : copy ? BDM_T_DIR800 : BDM_T_DIR400) << where;
            const BYTE* rel = bhdlGetAttr(got, BHDL_ATTR_RELATION, &size);
            ASSERT_TRUE(rel && size == 32) << where << ": a missing relation is added";
            EXPECT_EQ(std::vector<BYTE>(rel, rel + 32), std::vector<BYTE>(32, 0)) << where;
        }
}

TEST_F(AccRW, ALineWithoutItsAttributesInFullIsRefusedInEveryVersion)
{
    for (DWORD build : {2000u, 3000u})
        for (int damage = 0; damage < 4; ++damage) {
            std::string where = "build " + std::to_string(build) + " damage " + std::to_string(damage);
            B_FigNode* line = MakeAcc(d);
            BYTE shortRec[32] = {};
            if (damage == 0) bhdlDelAttr(line, BHDL_ATTR_DIM);
            if (damage == 1) bhdlDelAttr(line, BHDL_ATTR_TEXT);
            if (damage == 2) bhdlSetAttr(line, BHDL_ATTR_DIM, shortRec, sizeof(shortRec));
            if (damage == 3) bhdlSetAttr(line, BHDL_ATTR_TEXT, shortRec, sizeof(shortRec));
            back.zum->SetFileVersion(2, 0, 9, build);
            EXPECT_EQ(ReadBack(WriteWith(line, B_MSG_WRITE).data, back.sheet), nullptr) << where;
        }
}

TEST_F(AccRW, LegacyAttributesAreFoldedInFromTheFirstSpan)
{
    for (DWORD width : {3u, 15u, 16u, 40u}) {
        B_FigNode* line = MakeAcc(d, AccSpec{4, TRUE});
        BHDL_CDimAccMotif span;
        ASSERT_TRUE(span.SetDimMotif(line, 0));
        span.GetAux()->attr.lineWidth = (WORD)width;
        span.GetPlan()->attr.color = 9;
        // The origin span has no measured or error text: those stay.
        BYTE leg[4] = {};
        for (DWORD no = BHDL_ATTR_LEG_WIDTH; no <= BHDL_ATTR_LEG_ERR; ++no) bhdlSetAttr(line, no, leg, 4);
        B_CFigAttrDimDX before(line, BDM_MASK_ALL);
        B_FigNode* got = ReadBack(WriteWith(line, B_MSG_WRITE).data, back.sheet);
        ASSERT_NE(got, nullptr) << width;
        B_CFigAttrDimDX ga(got, BDM_MASK_ALL);
        // A width of 16 or more stays in its legacy attribute.
        EXPECT_EQ(ga.GetLineWidth(), width < 16 ? (int)width : before.GetLineWidth()) << width;
        EXPECT_EQ(bhdlGetAttr(got, BHDL_ATTR_LEG_WIDTH) != nullptr, width >= 16) << width;
        EXPECT_EQ(ga.GetColorPlan(), 9u);
        EXPECT_EQ(ga.GetColorMeas(), before.GetColorMeas());
        EXPECT_EQ(ga.GetColorError(), before.GetColorError());
        for (DWORD no = BHDL_ATTR_LEG_PLAN; no <= BHDL_ATTR_LEG_ERR; ++no) EXPECT_EQ(bhdlGetAttr(got, no), nullptr);
    }
}

// The writer calls of a sequence, shortened: "grp <kind>", "string <text>",
// "form <id>", "attr <no>", "deli".
std::vector<std::string> Calls(B_FigNode* line, DWORD message)
{
    ltraceClear();
    ltraceEnable(TRUE);
    WriteWith(line, message);
    ltraceEnable(FALSE);
    std::vector<std::string> v;
    for (const std::string& e : ltraceEntries("BFG_CNodeSeq::")) {
        std::string n = e.substr(sizeof("BFG_CNodeSeq::") - 1);
        if (n.rfind("MakeGrp(", 0) == 0) v.push_back("grp " + n.substr(8, n.find(',') - 8));
        else if (n.rfind("MakeString(", 0) == 0) v.push_back("string");
        else if (n.rfind("MakeForm(", 0) == 0) v.push_back("form " + n.substr(9, n.find(',') - 9));
        else if (n.rfind("MakeAttr(", 0) == 0) v.push_back("attr " + n.substr(9, n.find(',') - 9));
        else if (n.rfind("MakeDeli(", 0) == 0) v.push_back("deli");
    }
    ltraceClear();
    return v;
}

int Count(const std::vector<std::string>& v, const std::string& s) { return (int)std::count(v.begin(), v.end(), s); }

TEST_F(AccRW, StringsAndFormsForOlderReaders)
{
    AccSpec s;
    s.points = 3;
    s.tipType = 9;   // filled arrows
    s.correction = TRUE;
    B_FigNode* line = MakeAcc(d, s);
    ASSERT_NE(line, nullptr);
    std::vector<std::string> c = Calls(line, 0xC0000244);
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c.front(), "grp 336");
    EXPECT_EQ(c.back(), "deli");
    // Three design texts and the corrected value; the origin's and two
    // points' extension lines; one dimension line; three end symbols, each
    // filled one with its paint attribute.
    EXPECT_EQ(Count(c, "string"), 4);
    EXPECT_EQ(Count(c, "grp " + std::to_string(B_FIGKIND_POLYGON)), 3);
    EXPECT_EQ(Count(c, "attr 278"), 3);
    EXPECT_EQ(Count(c, "grp " + std::to_string(B_FIGKIND_LINE)), 3 + 1 + 2) << "pulls, the line, strike-outs";
    // The end symbols come after the only shown dimension line.
    auto firstTip = std::find(c.begin(), c.end(), "grp " + std::to_string(B_FIGKIND_POLYGON));
    EXPECT_GT(firstTip - c.begin(), 6);
    // A span whose extension lines and dimension line are hidden still
    // gives its design text.
    for (int e : {1, 2, 3}) {
        B_FigNode* f = bfigNodeChild(bfigNodeChild(line, 3), e);
        bhdlSetAttrWord(f, bhdlAttrWord(f) & ~BHDL_AW_SHOWN);
    }
    c = Calls(line, 0xC0000244);
    EXPECT_EQ(Count(c, "string"), 4);
    EXPECT_EQ(Count(c, "grp " + std::to_string(B_FIGKIND_POLYGON)), 0) << "no shown dimension line: no symbols";
}

TEST_F(AccRW, UsedLayerIsTheFirstSpansDesignText)
{
    B_FigNode* line = MakeAcc(d);
    B_FigNode* t = SpanOf(line, 0).GetPlan();
    bhdlSetAttrWord(t, (bhdlAttrWord(t) & ~BHDL_AW_LAYER) | bgbLayerKey(7, 3));
    std::vector<BOOL> used(BGB_LAYER_KEYS, FALSE);
    EXPECT_EQ(bobjSend(line, 0xC0000209, used.data()), 0);
    EXPECT_TRUE(used[7 * BGB_LAYER_SUBCOUNT + 3]);
    EXPECT_EQ(std::count(used.begin(), used.end(), TRUE), 1);
    std::fill(used.begin(), used.end(), FALSE);
    bhdlSetAttrWord(t, bhdlAttrWord(t) & ~BHDL_AW_SHOWN);
    bobjSend(line, 0xC0000209, used.data());
    EXPECT_EQ(std::count(used.begin(), used.end(), TRUE), 0) << "a hidden text uses no layer";
}

TEST_F(AccRW, SpanPlacementDropsDamagedSpansAndMendsTheLastDimensionLine)
{
    B_FigNode* line = MakeAcc(d);
    // The last span's dimension line without its line style bits takes
    // those of its extension line 1.
    BHDL_CDimAccMotif last;
    last.SetDimMotif(line, 3);
    ((BYTE*)&last.GetAux()->attr)[11] &= 0xF0;
    ((BYTE*)&last.GetPull1()->attr)[11] = (BYTE)((((BYTE*)&last.GetPull1()->attr)[11] & 0xF0) | 0x05);
    EXPECT_EQ(bobjSend(bfigNodeChild(line, 4), 549, nullptr), 0);
    EXPECT_EQ(((BYTE*)&last.GetAux()->attr)[11] & 0x0F, 0x05);
    // A damaged span goes.
    bfigFreeNode(bfigNodeChild(bfigNodeChild(line, 2), 3));
    EXPECT_EQ(bobjSend(bfigNodeChild(line, 2), 549, nullptr), 0);
    EXPECT_EQ(SpanCount(line), 3);
    // A span on its own is served once more and comes to no harm.
    B_FigNode* orphan = bhdlCopyNode(bfigNodeChild(line, 1));
    EXPECT_EQ(bobjSend(orphan, 549, nullptr), 0);
    bfigFreeNode(orphan);
}

}  // namespace
