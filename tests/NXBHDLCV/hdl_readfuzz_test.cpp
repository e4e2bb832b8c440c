// The readers of all six chain-dimension kinds against damaged records, in
// one process: lines of the three kinds made from creation records (with
// measured texts, corrections and legacy attributes) and their spans on
// their own, mutated thousands of times and read as a drawing older than
// every fix-up and as a current one. Nothing crashes or hangs, no record is
// read past its end, and every figure a reader takes is written again,
// read back and written to the same bytes, and serves its display data.
#include "hdl_acc_fixture.h"
#include "vq_fuzz.h"
#include "NXBDRIVE/bdsp.h"

using namespace hdltest;

namespace {

std::vector<vqfuzz::Bytes> Seeds(ChainDrawing& d)
{
    ChainSpec cs;
    cs.measured = TRUE;
    cs.correction = TRUE;
    AccSpec as;
    as.measured = TRUE;
    as.correction = TRUE;
    std::vector<B_FigNode*> lines = {MakeChain(d, cs), MakeAcc(d, as), MakeStr(d)};
    AddMeasured(lines[2], 1, 99.5);
    AddCorrection(lines[2], 1);
    // Legacy colour and width records on the cumulative line.
    BYTE leg[4] = {};
    for (DWORD no = BHDL_ATTR_LEG_WIDTH; no <= BHDL_ATTR_LEG_ERR; ++no) bhdlSetAttr(lines[1], no, leg, 4);
    std::vector<vqfuzz::Bytes> seeds;
    for (B_FigNode* l : lines) {
        EXPECT_NE(l, nullptr);
        if (!l) continue;
        seeds.push_back(WriteWith(l, B_MSG_WRITE).data);
        // Every span's group on its own.
        for (B_FigNode* sp = l->child; sp; sp = sp->next)
            if (bhdlIsSpanKind(sp->Kind())) seeds.push_back(WriteWith(sp, B_MSG_WRITE).data);
    }
    return seeds;
}

vqfuzz::Mutator Mutator()
{
    vqfuzz::Mutator m;
    m.kinds = {BFG_REC_GROUP, BFG_REC_FORM, BFG_REC_ATTR, BFG_REC_ENDOWN, BFG_REC_DELI, BFG_REC_HEAD};
    m.words = {B_FIGKIND_DIMC,         B_FIGKIND_DIMCMOTIF,    B_FIGKIND_DIMACC,      B_FIGKIND_DIMACCMOTIF,
               B_FIGKIND_DIMSTR,       B_FIGKIND_DIMSTRMOTIF,  B_FIGKIND_TEXT | B_FIGFLAG_MARK,
               B_FIGKIND_LINE | B_FIGFLAG_MARK, B_FIGKIND_POLYLINE | B_FIGFLAG_MARK, BHDL_ATTR_TEXT_STORE,
               BHDL_ATTR_DIM,          BHDL_ATTR_ADDSTR,       BHDL_ATTR_INDENT,      BHDL_ATTR_CORRECT,
               BHDL_ATTR_RELATION,     BHDL_ATTR_VALUES,       BHDL_ATTR_LEG_WIDTH,   BHDL_ATTR_LEG_PLAN,
               BHDL_ATTR_LEG_MEAS,     BHDL_ATTR_LEG_ERR,      BHDL_ATTR_EXPAND,      BHDL_ATTR_EXPAND359,
               BHDL_ATTR_TIP,          0x3C0000u | B_FIGKIND_DIMACC, 64, 208, 0x7FFFFFFF};
    return m;
}

TEST(ReadFuzz, TheReadersOfEveryKindTakeDamagedRecords)
{
    Register();
    ChainDrawing src, back;
    std::vector<vqfuzz::Bytes> seeds = Seeds(src);
    ASSERT_EQ(seeds.size(), 4u + 5u + 2u) << "three lines and their spans";
    // The seeds read back (the legacy records folded in, the base line of
    // the continuous kinds shown) and are then written to the same bytes.
    for (const vqfuzz::Bytes& s : seeds) {
        B_FigNode* n = ReadBack(s, back.sheet, 0);
        ASSERT_NE(n, nullptr);
        vqfuzz::Bytes w = WriteWith(n, B_MSG_WRITE).data;
        B_FigNode* again = ReadBack(w, back.sheet, 0);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(vqfuzz::FirstDifference(WriteWith(again, B_MSG_WRITE).data, w), -1);
    }
    bfigFreeSheetFigures(back.sheet);
    vqfuzz::Mutator m = Mutator();
    vqfuzz::Rng r(291);
    int accepted = 0, kinds[6] = {};
    const int n = 6000;
    for (int i = 0; i < n; ++i) {
        // Half the inputs read as a drawing older than every fix-up.
        if (i % 2) back.zum->SetFileVersion(1, 0, 0, 2000);
        else back.zum->SetFileVersion(2, 0, 9, 3000);
        vqfuzz::Bytes in = m.Mutate(seeds[(size_t)i % seeds.size()], r);
        // Every record at the edge of readable memory.
        ReadRecordsAtTheEdge(in);
        B_FigNode* a = ReadBack(in, back.sheet, 0);
        if (!a) continue;
        ++accepted;
        if (a->Kind() >= 289 && a->Kind() <= 294) ++kinds[a->Kind() - 289];
        int answer = -1;
        Bytes w1 = WriteWith(a, B_MSG_WRITE, 0, &answer);
        ASSERT_EQ(answer, 0) << "input " << i;
        // What this system writes is read as a current drawing.
        back.zum->SetFileVersion(2, 0, 9, 3000);
        B_FigNode* b = ReadBack(w1.data, back.sheet, 0);
        ASSERT_NE(b, nullptr) << "input " << i;
        ASSERT_EQ(vqfuzz::FirstDifference(WriteWith(b, B_MSG_WRITE).data, w1.data), -1) << "input " << i;
        // What was read serves its display data and its older sequences.
        BOOL isLine = bhdlIsLineKind(b->Kind());
        for (B_FigNode* sp = isLine ? b->child : b; sp; sp = isLine ? sp->next : nullptr) {
            BDP_CMakeDspDat dd;
            bobjSend(sp, B_MSG_DSPDATA, &dd);
        }
        if (isLine) WriteWith(b, 0xC0000244);
        bfigFreeSheetFigures(back.sheet);
    }
    EXPECT_GT(accepted, n / 10);
    for (int k = 0; k < 6; ++k) EXPECT_GT(kinds[k], 0) << "kind " << 289 + k << " was read";
}

}  // namespace
