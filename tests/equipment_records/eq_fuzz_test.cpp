// Damaged equipment blocks, read in one process one after the other into the
// same drawing, with the build's conversions of older records, and through
// the open-drawing callback: nothing crashes, the
// heap is whole after every input, and every block the reader takes is
// written again and read back, and stays the same from its second writing
// on.
#include "rec_fixture.h"
#include "vq_fuzz.h"
#include <malloc.h>

namespace {

class EqFuzz : public RecTest {};

TEST_F(EqFuzz, BlocksReadOneAfterTheOtherKeepTheHeapWholeAndReadBack)
{
    // The trace would grow with every read: the heap stays small and its
    // check fast without it.
    ltraceEnable(FALSE);
    // with the conversions of older records of the build (the versions of
    // the mutated blocks choose them)
    agbSeqInstallOldConv();
    BGB_CZum* z = nullptr;
    AGB_CZum* rec = NewRecord(nullptr, &z);
    Fill(rec->m_shoki, 13);
    const Bytes plain = Write(z);
    // A block with a take-off record (a current take-off file and four zero
    // bytes); its reader writes files, so it is the seed of one input in 10.
    Bytes withHiroi = plain;
    const std::string text =
        "[ユーザ属性値]\r\n工事費目=本体\r\n工事費目ロック=0\r\n列幅=12\r\n"
        "[丸ダクト板厚設定]\r\n板厚=0.5\r\nサイズ=100\r\n[拾い方法-機器]\r\n機器部品=1\r\n"
        "[拾い方法-複線]\r\n立てダクト=1\r\n立て配管=2\r\n"
        "[防火ダクト]\r\nmaxRow=3\r\n材質_INDEX=0\r\n材質1=a\r\n材質2=b\r\n材質3=c\r\n"
        "[色－線－テーブル]\r\n1,2,3\r\n[色－線－テーブル－拡張]\r\n4,5,6\r\n";
    Bytes hiroi(text.begin(), text.end());
    hiroi.insert(hiroi.end(), 4, 0);
    AddRec(withHiroi, EQ_TAG_HIROI, hiroi);

    BGB_CZum* again = nullptr;
    NewRecord(nullptr, &again);
    vqfuzz::Mutator m;
    m.kinds = {EQ_TAG(0x01), EQ_TAG(0x04), EQ_TAG(0x11), EQ_TAG(0x12), EQ_TAG(0x14), EQ_TAG(0x15), EQ_TAG(0x16),
               EQ_TAG(0x1A), EQ_TAG(0x1B), EQ_TAG(0x1C), EQ_TAG(0x1D), EQ_TAG(0x1E), EQ_TAG(0x1F), EQ_TAG(0x20),
               EQ_TAG(0x22), EQ_TAG(0x23), EQ_TAG(0x24), EQ_TAG(0x32), EQ_TAG(0x39), EQ_TAG(0x3A), EQ_TAG(0x3C),
               EQ_TAG(0x3E), EQ_TAG(0x3F), EQ_TAG(0x43)};
    m.words = {1, 2, 3, 10, 20, 31, 120, 260, 508, 1306, 1403, 2611, 3920, 5312, 8000, 8999, 25608, 16328, 2120, 16};
    vqfuzz::Rng r(EQUIP_KIND);
    const int n = 2500;
    int taken = 0;
    for (int i = 0; i < n && !HasFailure(); ++i) {
        Bytes in = m.Mutate(i % 10 == 9 ? withHiroi : plain, r);
        if (i % 5 == 4) {
            // The open-drawing callback reads a drawing's raw block inside a
            // drawing start and end of its own.
            WORD zid = 0;
            BGB_CZum* d = NewDrawing(&zid);
            d->SetEquipBlock(EQUIP_KIND, in.data(), (DWORD)in.size());
            BOP_CallBackParmOxel parm(d);
            agbZmnOpenVelkCallBack(&parm);
            EXPECT_EQ(nullptr, AGB_sCSys.ZidToPtr(zid)) << "input " << i;
            DeleteDrawing(d, zid);
        } else if (Read(z, in) == 1) {
            ++taken;
            // Line types without a font of their own come back as one:
            // the second writing is the one that must stay.
            const Bytes w1 = Write(z);
            ASSERT_EQ(1, Read(again, w1)) << "input " << i;
            const Bytes w2 = Write(again);
            ASSERT_EQ(1, Read(again, w2)) << "input " << i;
            EXPECT_EQ(vqfuzz::FirstDifference(w2, Write(again)), -1) << "input " << i;
        }
        ASSERT_EQ(_HEAPOK, _heapchk()) << "after input " << i;
    }
    EXPECT_GT(taken, n / 20);
}

}  // namespace
