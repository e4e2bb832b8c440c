// Dimension attribute records come from files: thousands of mutated
// records through every reader of them (describers, corrections, span
// values, expand attributes, SXF supplements, string records) and through
// the messages that use them, with no crash and no read past a record.
#include "hdl_fixture.h"
#include "NXBCOMMN/BCM_CDebugFigAttr.h"
#include "NXBDRIVE/bcnvsink.h"

using namespace hdltest;

namespace {

// Applies one to six random edits and returns the changed copy. The record is taken by value, so
// the caller's seed keeps its bytes. An edit may overwrite or zero one byte, cut the tail, append
// up to 39 copies of one random byte, or overwrite four bytes at once. The result can be empty,
// and the edits that index into the record check for that first.
std::vector<BYTE> Mutate(std::vector<BYTE> d, Rng& r)
{
    int edits = 1 + (int)r.Below(6);
    for (int e = 0; e < edits; ++e) {
        switch (r.Below(5)) {
        case 0: if (!d.empty()) d[r.Below((DWORD)d.size())] = (BYTE)r.Next(); break;
        // The + 1 allows the full length as well as zero, and keeps the limit above zero when an
        // earlier edit has already emptied the record.
        case 1: d.resize(r.Below((DWORD)d.size() + 1)); break;
        case 2: d.resize(d.size() + r.Below(40), (BYTE)r.Next()); break;
        case 3: if (!d.empty()) d[r.Below((DWORD)d.size())] = 0; break;
        // The largest start is size - 4, so the four bytes end on the last byte at the latest: a
        // record of 8 bytes takes starts 0 to 4. Half of the draws force the top bit, which gives
        // huge unsigned lengths and negative signed counts.
        default: if (d.size() >= 8) { DWORD v = r.Next() | (r.Below(2) ? 0x80000000u : 0); memcpy(&d[r.Below((DWORD)d.size() - 3)], &v, 4); } break;
        }
    }
    return d;
}

// Copies a node's attribute into a vector that can be resized freely. A node without the attribute
// gives 16 filler bytes, so the mutation still has something to work on.
std::vector<BYTE> Attr(B_FigNode* n, DWORD no)
{
    DWORD size = 0;
    const BYTE* p = bhdlGetAttr(n, no, &size);
    return p ? std::vector<BYTE>(p, p + size) : std::vector<BYTE>(16, 0x41);
}

class AttrFuzz : public ::testing::Test {
protected:
    void SetUp() override { Register(); }
    Drawing d;
};

TEST_F(AttrFuzz, DescribersAndRecordReadersStayInsideTheirRecords)
{
    LineSpec s;
    s.correction = TRUE;
    B_FigNode* line = MakeLine(d.sheet, s);
    B_FigNode* span = bfigNodeChild(line, 1);
    BSXF_CsSuppliment sup{"linear_dim_feature", "'1','2'"};
    bsxfSupplimentSet(line, sup);
    const struct { B_FigNode* node; DWORD no; } seeds[] = {
        {line, 0}, {line, 1}, {line, 2}, {line, 5}, {line, 7}, {span, 2}, {span, 6}, {line, BSXF_ATTR_SUPPLIMENT},
    };
    Guarded g;
    Rng r{20261219};
    const DWORD kinds[] = {289, 290, 291, 292, 293, 294, 0x10121};
    int described = 0;
    for (int i = 0; i < 6000; ++i) {
        // The eight seeds take turns, so 6000 rounds give 750 mutations of each.
        const auto& seed = seeds[i % (sizeof(seeds) / sizeof(seeds[0]))];
        std::vector<BYTE> m = Mutate(Attr(seed.node, seed.no), r);
        const BYTE* p = g.Put(m);
        // One round in eleven announces the bytes under a random number from 0 to 8, so a
        // describer also meets a layout made for another attribute. The size announced is the one
        // after mutation, not the seed's.
        DWORD no = (i % 11 == 0) ? r.Below(9) : seed.no;
        tagBFG_AttrInf info{no, (DWORD)m.size()};
        described += (int)bcmDebugFigAttr(p, info, kinds[r.Below(7)]).size();
        // The correction readers get every seed's bytes, not only those of attribute 6. A text
        // they accept can't be longer than the record it came from.
        B_CFigAttrDimCorrect c;
        if (c.SetCorrect(p, (DWORD)m.size())) EXPECT_LE((size_t)c.m_text.GetLength(), m.size());
        bhdlChkCorrectAttr(p, (DWORD)m.size());
    }
    // Keeps the test from passing with describers that answer nothing at all.
    EXPECT_GT(described, 0);
}

// Each round builds a new line, spoils one attribute of the line, one of a span and the string
// record of one text, then sends the messages that use them. Their results go unchecked because
// failure is a legitimate answer; what counts is that each message returns.
TEST_F(AttrFuzz, MessagesOverMutatedAttributesAndTexts)
{
    Rng r{77};
    const DWORD lineNos[] = {0, 1, 2, 5, 7, BHDL_ATTR_TIP, BSXF_ATTR_SUPPLIMENT};
    const DWORD spanNos[] = {2, 6, BHDL_ATTR_VALUES, BHDL_ATTR_EXPAND359, BHDL_ATTR_EXPAND};
    for (int i = 0; i < 1500; ++i) {
        LineSpec s;
        s.correction = TRUE;
        // Gives the kinds 289, 291 and 293 in turn.
        s.kind = (WORD)(289 + 2 * (i % 3));
        B_FigNode* line = MakeLine(d.sheet, s);
        B_FigNode* span = bfigNodeChild(line, 1 + (i & 1));
        if (i % 3 == 0) {
            BSXF_CsSuppliment sup{"linear_dim_feature", "'1'"};
            bsxfSupplimentSet(line, sup);
        }
        // The values and expand records are set before the mutation, so that spoiling one of them
        // starts from a plausible record rather than from filler.
        BHDL_DimSpanValues v{};
        v.kindPlan = (int)r.Below(3);
        v.hasPoints = 1;
        bhdlSetAttr(span, BHDL_ATTR_VALUES, &v, sizeof(v));
        DWORD e359[3] = {6, 3, 2};
        bhdlSetAttr(span, BHDL_ATTR_EXPAND359, e359, sizeof(e359));
        B_FigAttrTipJacic tj{1, 5, 1, 0, 0, 0};
        bhdlSetAttr(line, BHDL_ATTR_TIP, &tj, sizeof(tj));
        DWORD no = lineNos[r.Below(7)];
        bhdlSetAttr(line, no, nullptr, 0);
        std::vector<BYTE> m = Mutate(Attr(line, no), r);
        bhdlSetAttr(line, no, m.data(), (DWORD)m.size());
        no = spanNos[r.Below(5)];
        m = Mutate(Attr(span, no), r);
        bhdlSetAttr(span, no, m.data(), (DWORD)m.size());
        // A text's string record cut or changed.
        B_FigNode* text = bfigNodeChild(span, r.Below(2) ? 0 : 4);
        std::vector<BYTE> rec(text->text.begin(), text->text.end());
        rec = Mutate(rec, r);
        // The length is passed explicitly because the mutated bytes may contain zeros, which would
        // otherwise end the string early.
        text->text.assign((const char*)rec.data(), rec.size());

        BOP_CMakeCnvOxel ox;
        bobjSend(line, 0xC000025C, &ox);
        BOB_CMakeCnvSXFParm sxf(1 + (i & 1));
        bobjSend(line, 584, &sxf);
        BHDL_DimcValueParm val{};
        // Spans count from 1 here, like the child index above, so the messages address the span
        // that was just spoiled.
        val.nSpan = 1 + (i & 1);
        bobjSend(line, 0xC00004C5, &val);
        BHDL_DimcCorrectParm cr;
        cr.nSpan = val.nSpan;
        bobjSend(line, 0xC00004CE, &cr);
        tagRPT region[2] = {{0, 0}, {400, 400}};
        BOB_CSelectParm sel(region, 0);
        bobjSend(span, 0xC000023A, &sel);
        BHDL_DimcTextParm pick;
        pick.region[1] = {400, 400};
        bobjSend(span, 0xC0000050, &pick);
        bobjSend(line, 0x800004D4, nullptr);
        // Attributes 0, 1 and 2 are described once more after the messages, as they then stand on
        // the line.
        for (DWORD k = 0; k < 3; ++k) {
            DWORD size = 0;
            const BYTE* a = bhdlGetAttr(line, lineNos[k], &size);
            if (a) bcmDebugFigAttr(a, tagBFG_AttrInf{lineNos[k], size}, line->Kind());
        }
        bobjDelete(line, 0);
    }
}

}  // namespace
