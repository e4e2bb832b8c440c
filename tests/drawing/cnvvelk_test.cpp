// The conversion table of the program's Velk reader: loaded from the
// converter's current table, it converts codes as the converter does and
// feeds the Velk record node.
#include "drawing_fixture.h"
#include "../../tools/velkgen/velkgen.h"
#include "NXBCNV/BCN_CCnvVelk.h"
#include "NXBCNV/BFG_CVelkSeqNode.h"
#include "NXBCNV/bcnv.h"
#include "NXBLIBRY/B_CFSEQ.h"

using namespace drawtest;

namespace {

TEST(CnvVelkTable, LoadedTableConvertsAsTheConverterAndFeedsTheRecordNode)
{
    BCN_CVelkTable src;
    src.BuildDefault();
    // Slot 3 gets a layer and a name the test chooses, so the comparisons below also cover an
    // entry edited after BuildDefault.
    src.m_layer[3] = bgbLayerKey(77, 1);
    src.m_layerName[3] = "walls";
    bcnvSetCurrentTable(BCNV_IMPORT_VELK, &src);
    BCN_CCnvVelk cnv;
    ASSERT_TRUE(cnv.LoadTable(bcnvGetCurrentTable(BCNV_IMPORT_VELK), 0));
    // The current table is program-wide state set from a local object, so it is cleared before src
    // goes out of scope.
    bcnvSetCurrentTable(BCNV_IMPORT_VELK, nullptr);
    // A null table is refused, and the conversions below still match src, so the refused load
    // leaves the earlier one in force.
    EXPECT_FALSE(cnv.LoadTable(nullptr, 0));
    for (WORD c : {0, 1, 5, 16, 17, 200}) EXPECT_EQ(cnv.VelkToQuon_ColorNo((BYTE)c), src.VelkToQuon_ColorNo((BYTE)c)) << c;
    // The low 24 bits come through unchanged behind the RGB flag: 0x80123456 gives 0x123456.
    EXPECT_EQ(cnv.VelkToQuon_Color(BVelk_ColorData{0x80123456u}, nullptr), BBATR_COLOR_RGB | 0x123456);
    for (WORD v : {0, 1, 3, 7, 9, 300}) {
        EXPECT_EQ(cnv.VelkToQuon_Layer(v), src.VelkToQuon_Layer(v)) << v;
        EXPECT_EQ(cnv.VelkToQuon_LineType(v), src.VelkToQuon_LineType(v)) << v;
        EXPECT_EQ(cnv.VelkToQuon_LineWidth(v), src.VelkToQuon_LineWidth(v)) << v;
    }
    // One layer was named, so the list has one entry, keyed by the Velk layer number 3.
    ASSERT_EQ(cnv.m_layerList.size(), 1u);
    EXPECT_EQ(cnv.m_layerList.front().first, 3);
    BCN_CCnvVelk copy(cnv);
    EXPECT_EQ(copy.VelkToQuon_Layer(3), bgbLayerKey(77, 1));

    // A figure record read through the table.
    velkgen::Drawing d = velkgen::Sample(1);
    d.sheets[0].figures[0].layer = 3;
    std::vector<BYTE> bytes = velkgen::Encode(d);
    HLMEMFILE h = lmemfileCreate(4096, 4096);
    lmemfileWrite(h, bytes.data(), (DWORD)bytes.size());
    // Writing leaves the position behind the last byte; the sequence has to start at the first.
    lmemfileRewind(h);
    B_CFSEQ seq;
    ASSERT_TRUE(seq.Create(B_FSEQ_MEM, h, 0x10000, 0));
    ASSERT_EQ(seq.Seek(64, FILE_BEGIN), 0);  // past the Velk head
    while (seq.GetRecKind() != BCNV_REC_FIGURE) ASSERT_EQ(seq.SkipRec(), 0);
    BGB_CZum* z = bgbZumNew();
    BGB_CSheet* s = binitSheetCreate(z, 1, nullptr);
    BCN_CVelkConvOf<BCN_CCnvVelk> conv(&copy);
    // The node converts through the copied table, so the layer checked below also proves the copy.
    BFG_CVelkSeqNode node(2, &seq, BFL_CVelkVersion(), &conv, z);
    B_FigNode* f = bobjVelkSequential(s, &node, 1, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->attr.layer, bgbLayerKey(77, 1));
    EXPECT_EQ(f->attr.lineWidth, src.VelkToQuon_LineWidth(d.sheets[0].figures[0].width));
    EXPECT_EQ(s->GetFirstTop(), f);
    bgbZumDelete(z);
    // The sequence reads from h, so it is closed before the memory file is destroyed.
    seq.Destroy();
    lmemfileDestroy(h);
}

}  // namespace
