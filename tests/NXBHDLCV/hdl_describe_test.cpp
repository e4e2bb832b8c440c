// Attribute describers of the chain-dimension kinds: their exact lines.
#include "hdl_fixture.h"
#include "NXBCOMMN/BCM_CDebugFigAttr.h"

using namespace hdltest;

namespace {

// Runs the describer and turns its lines into std::string so that they compare byte for byte. The
// size is separate from the buffer, so a case can announce a short record while the memory behind
// it stays whole.
std::vector<std::string> Dump(const void* rec, DWORD no, DWORD size, DWORD kind)
{
    tagBFG_AttrInf info{no, size};
    std::vector<std::string> out;
    for (const CString& s : bcmDebugFigAttr((const BYTE*)rec, info, kind)) out.push_back(s.GetString());
    return out;
}

class Describe : public ::testing::Test {
protected:
    void SetUp() override { Register(); }
};

// Changes single fields of a known attribute and checks the lines they show up in. The first dump
// adds 0x10000 to kind 289 and must still be answered as that kind.
TEST_F(Describe, DimensionAttribute)
{
    B_CFigAttrDimDX a = MakeAttr(LineSpec());
    a.Dim().tipType = 15;
    // The one byte feeds two lines: 0x55 prints km both as the design unit and as the measured
    // unit.
    a.Dim().unitPlanMeas = 0x55;
    a.Dim().unitErrKind = 0x05;
    a.Dim().dispRed = 0x21;
    a.Dim().flags |= BDM_F_SIGN | BDM_F_STRFIX;
    std::vector<std::string> l = Dump(&a.Dim(), 0, 64, 0x10000u | 289);
    ASSERT_EQ(l.size(), 29u);
    EXPECT_EQ(l[0], "名称　　　　　　： B_ATTRKEY_DIMDX  (拡張寸法線属性)");
    // Compares the raw bytes of the first two characters. The comparison above has literals on
    // both sides and could pass in another encoding; this one can't.
    EXPECT_EQ(l[0].substr(0, 4), std::string("\x96\xBC\x8F\xCC", 4)) << "code page 932";
    EXPECT_EQ(l[1], "はみ出し線長　　： 2.000000 mm");
    EXPECT_EQ(l[6], "多重円ピッチ等  ： 0.500000 mm");
    EXPECT_EQ(l[7], "位取り　　　　　： -2  (-n = 小数点以下第n桁)");
    EXPECT_EQ(l[8], "設計文字ﾊﾟﾀｰﾝ   ： 9 番");
    EXPECT_EQ(l[11], "先端記号ﾊﾟﾀｰﾝ   ：  ") << "tip type 15: an empty name in the format";
    EXPECT_EQ(l[13], "設計値単位      ： km ");
    EXPECT_EQ(l[14], "実測値単位      ： km ");
    EXPECT_EQ(l[15], "誤差値単位      ：  ") << "the error unit knows no km";
    EXPECT_EQ(l[16], "線幅               ： 3 ");
    EXPECT_EQ(l[17], "文字の内／外ﾌﾗｸﾞ   ： 内側");
    EXPECT_EQ(l[18], "カンマ編集の有無   ： 有り");
    EXPECT_EQ(l[21], "任意角度の有無     ： 無し");
    EXPECT_EQ(l[22], "設計値固定化か     ： 固定");
    EXPECT_EQ(l[24], "赤書きの表示/非表示： 設計値と実測値を表示");
    EXPECT_EQ(l[25], "赤書き種別         ： 上下   B_REDDISP_DOWN");
    EXPECT_EQ(l[26], "符号付加するか     ： する");
    EXPECT_EQ(l[28], "センタリング       ： 左寄せ");
    a.Dim().tipType = 1;
    EXPECT_EQ(Dump(&a.Dim(), 0, 64, 293)[11], "先端記号ﾊﾟﾀｰﾝ   ： 両矢印 ");
    // Attribute 0 of a span or of another kind: nothing.
    for (DWORD kind : {290u, 292u, 294u, 101u}) EXPECT_TRUE(Dump(&a.Dim(), 0, 64, kind).empty()) << kind;
    // One byte less than the 64 accepted above is enough to get no lines at all.
    EXPECT_TRUE(Dump(&a.Dim(), 0, 63, 289).empty()) << "a short record";
}

// After the name come six lines for each of the design, measured and error texts, in that order.
// The font is the fifth of its block, so the measured font is at 5 + 6 = 11; the slant is the
// fourth, so the error text's slant set below is at 4 + 12 = 16.
TEST_F(Describe, TextAttribute)
{
    B_CFigAttrDimDX a = MakeAttr(LineSpec());
    a.SetFont(1, "");
    a.Str().slant[2] = -15;
    std::vector<std::string> l = Dump(&a.Str(), 1, 208, 291);
    ASSERT_EQ(l.size(), 26u);
    EXPECT_EQ(l[0], "名      称　： B_ATTRKEY_DIMSTRINGDX  (拡張寸法文字属性)");
    EXPECT_EQ(l[1], "設計文字 高さ： 3.000000 mm");
    EXPECT_EQ(l[2], "設計文字 幅　： 2.000000 mm");
    EXPECT_EQ(l[5], "設計値のﾌｫﾝﾄ ： VELK ﾌｫﾝﾄ");
    EXPECT_EQ(l[6], "設計文字 色  ： 4 番色");
    EXPECT_EQ(l[11], "実測値のﾌｫﾝﾄ ： null     （=VELK ﾌｫﾝﾄとして処理されます）");
    EXPECT_EQ(l[16], "誤差文字 傾斜： -15  度");
    EXPECT_EQ(l[20], "寸法基準値            ： 100.000000 mm");
    EXPECT_EQ(l[21], "小数点以下文字比率    ： 70 ％");
    EXPECT_EQ(l[22], "文字が実寸か打出しか  ： 打出し");
    EXPECT_EQ(l[24], "配置モード    ： 自動");
    EXPECT_EQ(l[25], "数値表示半角／全角    ： 半角");
}

TEST_F(Describe, AdditionalStringsIndentRelationAndCorrection)
{
    B_FigAttrDimAddString add{};
    bhdlAddSlotSet(add.slot[0], "約", "mm");
    bhdlAddSlotSet(add.slot[2], "±", "");
    // Both describers of additional strings answer: their lines twice.
    std::vector<std::string> l = Dump(&add, 2, 96, 289);
    ASSERT_EQ(l.size(), 14u);
    EXPECT_EQ(l[0], "名        称　　： B_ATTRKEY_DIMADDSTRING　　　　（寸法付加文字属性）");
    EXPECT_EQ(l[1], "設計値前置き文字：約");
    EXPECT_EQ(l[2], "設計値後置き文字：mm");
    EXPECT_EQ(l[5], "誤差前置き文字  ：±");
    EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + 7), std::vector<std::string>(l.begin() + 7, l.end()));
    // The same record under number 4 on a span is answered once, in six lines, where number 2 on a
    // line gives seven lines twice.
    l = Dump(&add, 4, 96, 290);
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[0], "名        称　　： B_ATTRKEY_DIMADDSTRINGMOTIF　（モチーフ別寸法付加文字属性）");
    EXPECT_EQ(l[2], "設計値後置き文字：mm");
    // Slots without any zero: bounded by their 32 bytes, never past the
    // record.
    std::vector<BYTE> full(96, 'A');
    l = Dump(full.data(), 2, 96, 289);
    ASSERT_EQ(l.size(), 14u);
    // The prefix stops at 31 characters, one less than the slot's 32 bytes, and nothing is left
    // over for the suffix.
    EXPECT_EQ(l[1], "設計値前置き文字：" + std::string(31, 'A'));
    EXPECT_EQ(l[2], "設計値後置き文字：");
    EXPECT_TRUE(Dump(full.data(), 2, 95, 289).empty()) << "a short record of a line";

    double indent = 1.25;
    l = Dump(&indent, 5, 8, 289);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0], "引出文字インデント： 1.250000 mm");
    // Number 5 is tied to the kind: 289 prints the indent, while 291 and 293 print nothing for the
    // same eight bytes.
    EXPECT_TRUE(Dump(&indent, 5, 8, 291).empty());
    EXPECT_TRUE(Dump(&indent, 5, 8, 293).empty());

    // Only the first byte is set. With 3 the arrow line reads as reversed, and with 0 it reads as
    // erased but is still printed.
    BYTE rel[32] = {3};
    l = Dump(rel, 7, 32, 112);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0], "名        称　　： B_ATTRKEY_DIMRELATION　（寸法拡張属性）");
    EXPECT_EQ(l[1], "アイソメ種別　：アイソメ");
    EXPECT_EQ(l[2], "重複時矢印反転：反転");
    rel[0] = 0;
    EXPECT_EQ(Dump(rel, 7, 32, 289)[2], "重複時矢印反転：消去");

    // The width goes in as 20 and is expected back as 15, so this case also covers the limit on
    // the width number. Spacing, colours and the double-byte text come back as given.
    std::vector<BYTE> rec = MakeCorrection(0.5, 3, 20, 7, "１０５").MakeRecord();
    l = Dump(rec.data(), 6, (DWORD)rec.size(), 292);
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[0], "取消線間隔：0.500000");
    EXPECT_EQ(l[1], "取消線色番号：3");
    EXPECT_EQ(l[2], "取消線幅番号：15");
    EXPECT_EQ(l[3], "訂正値文字列：１０５");
    EXPECT_EQ(l[4], "訂正値色番号：7");
    EXPECT_TRUE(Dump(rec.data(), 6, (DWORD)rec.size(), 289).empty());
    // A broken record prints an empty correction.
    l = Dump(rec.data(), 6, 10, 290);
    // Unlike the short dimension attribute, a cut correction still prints its five lines, with the
    // text left empty.
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[3], "訂正値文字列：");
}

}  // namespace
