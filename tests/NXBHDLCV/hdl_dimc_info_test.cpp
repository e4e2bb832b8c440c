// Figure information of chain dimension lines (0xC0000217).
#include "hdl_chain_fixture.h"
#include "NXBCOMMN/BGB_CSys.h"

using namespace hdltest;

namespace {

// Message 0xC0000217 is sent to dimension figures built in one shared drawing, and the rows,
// colours and widths that come back in a BOB_CFigInfoParm are checked. A test changes a line by
// loading one mask's attributes into B_CFigAttrDimDX, setting them and storing them with the same
// mask; until Store the line is unaltered. Values are looked up by label, and labels that repeat
// are counted in a label list. The measured-value switch sits in the global BGB_sCSys, so TearDown
// sets it back to 1 even after a failed assertion.
class DimcInfo : public ::testing::Test {
protected:
    void SetUp() override { Register(); }
    void TearDown() override { BGB_sCSys.m_bDimMeasureValue = 1; }
    static std::string Row(const BOB_CFigInfoParm& p, const char* label)
    {
        for (const auto& r : p.m_rows)
            if (r.label == label) return r.value;
        return "<none>";
    }
    static std::vector<std::string> Labels(const BOB_CFigInfoParm& p)
    {
        std::vector<std::string> v;
        for (const auto& r : p.m_rows) v.push_back(r.label);
        return v;
    }
    ChainDrawing d;
};

TEST_F(DimcInfo, EndSymbolRowsByTipType)
{
    struct Case {
        int type, num;
        double size;
        const char* name;
        const char* extraLabel;
        const char* extraValue;
        const char* length;
    } cases[] = {
        {0, 1, 0.25, "黒丸 小", nullptr, nullptr, "<none>"},
        {0, 2, 0.5, "黒丸 大", nullptr, nullptr, "<none>"},
        {0, 3, 0.5, "黒丸 任意", "層数", "3重円", "<none>"},
        {1, 1, 2.5, "開矢印", "矢印角度", "0.5", "2.5"},
        {3, 1, 2.5, "矢羽", "水平離れ", "0.5", "2.5"},
        {10, 1, 2.5, "塗潰し丸", nullptr, nullptr, "2.5"},
        {14, 1, 2.5, "なし", nullptr, nullptr, "<none>"},
    };
    for (const Case& c : cases) {
        B_FigNode* line = MakeChain(d);
        B_CFigAttrDimDX a(line, BDM_MASK_DIM);
        a.SetTipType(c.type);
        a.SetTipNum(c.num);
        a.SetTipSymSz(c.size);
        a.Store(line, BDM_MASK_DIM);
        BOB_CFigInfoParm p;
        EXPECT_EQ(bobjSend(line, 0xC0000217, &p), 0);
        EXPECT_EQ(Row(p, "はみ出し線長"), "2.0");
        EXPECT_EQ(Row(p, "両端記号種類"), c.name) << c.type;
        if (c.extraLabel) {
            EXPECT_EQ(Row(p, c.extraLabel), c.extraValue) << c.type;
        }
        EXPECT_EQ(Row(p, "矢印長"), c.length) << c.type;
        // Only type 0 with number 3 has its radius checked: size 0.5 is printed with two decimals
        // as "0.50", while an arrow length of 2.5 has one.
        if (c.type == 0 && c.num == 3) {
            EXPECT_EQ(Row(p, "半径"), "0.50");
        }
        EXPECT_EQ(p.m_name, "連続寸法線");
    }
}

TEST_F(DimcInfo, TextRowsAndTheMeasuredValueSetting)
{
    B_FigNode* line = MakeChain(d);
    BOB_CFigInfoParm on;
    bobjSend(line, 0xC0000217, &on);
    std::vector<std::string> l = Labels(on);
    auto at = std::find(l.begin(), l.end(), "＜文字共通設定＞");
    // The assertion has to stop the test here, because the next line steps ten labels on from this
    // position and would run past the end if the heading were missing.
    ASSERT_NE(at, l.end());
    std::vector<std::string> common(at, at + 10);
    EXPECT_EQ(common, (std::vector<std::string>{"＜文字共通設定＞", "縮尺基準", "配置角度", "基準", "文字比率", "方向",
                                                "文字並び", "均等配置", "文字背景", "＜設計値文字列＞"}));
    EXPECT_EQ(Row(on, "＜文字共通設定＞"), "================");
    EXPECT_EQ(Row(on, "縮尺基準"), "出力時基準");
    EXPECT_EQ(Row(on, "配置角度"), "0.00");
    EXPECT_EQ(Row(on, "基準"), "中央下");
    EXPECT_EQ(Row(on, "文字比率"), "70 [％]");
    EXPECT_EQ(Row(on, "文字並び"), "自動");
    EXPECT_EQ(Row(on, "フォント"), "VELK ﾌｫﾝﾄ");
    EXPECT_EQ(Row(on, "高さ"), "3.0");
    EXPECT_EQ(Row(on, "傾斜"), "0 [度]");
    EXPECT_EQ(std::count(l.begin(), l.end(), "高さ"), 3) << "design, measured and error rows";
    EXPECT_NE(Row(on, "＜誤差値文字列＞"), "<none>");
    // With the switch off, two of the three height rows go, together with the design text heading.
    // The message reads the global when it is sent, so the line needs no rebuilding.
    BGB_sCSys.m_bDimMeasureValue = 0;
    BOB_CFigInfoParm off;
    bobjSend(line, 0xC0000217, &off);
    std::vector<std::string> lo = Labels(off);
    EXPECT_EQ(std::count(lo.begin(), lo.end(), "高さ"), 1);
    EXPECT_EQ(Row(off, "＜設計値文字列＞"), "<none>");
    // Real size: the sizes divided by the drawing's scale factor.
    d.zum->SetZumenScale(1, 10);
    B_CFigAttrDimDX a(line, BDM_MASK_TEXT);
    a.SetFormType(TRUE);
    // The stored height of 35 at scale 1:10 is shown as 35 / 10 = "3.5".
    a.Str().height[0] = 35;
    a.Store(line, BDM_MASK_TEXT);
    BOB_CFigInfoParm real;
    bobjSend(line, 0xC0000217, &real);
    EXPECT_EQ(Row(real, "縮尺基準"), "実寸");
    EXPECT_EQ(Row(real, "高さ"), "3.5");
    d.zum->SetZumenScale(1, 1);
}

TEST_F(DimcInfo, LineLessLinesAndCorrectionColours)
{
    LineSpec s;
    s.kind = B_FIGKIND_DIMSTR;
    // Turn mode 2 comes back as "回転", where the chain above, left at its default, gave "自動".
    s.turnMode = 2;
    B_FigNode* strLine = MakeLine(d.sheet, s);
    BOB_CFigInfoParm p;
    EXPECT_EQ(bobjSend(strLine, 0xC0000217, &p), 0);
    EXPECT_EQ(Row(p, "両端記号種類"), "<none>");
    EXPECT_EQ(Row(p, "はみ出し線長"), "<none>");
    EXPECT_EQ(Row(p, "基準"), "中央下");
    EXPECT_EQ(Row(p, "文字並び"), "回転");
    EXPECT_EQ(p.m_name, "線無し寸法線");
    // Corrections: strike-out colour, width and corrected-value colour of
    // each corrected span; none without corrections.
    B_FigNode* plain = MakeChain(d);
    BOB_CFigInfoParm none;
    bobjSend(plain, 0xC0000217, &none);
    EXPECT_TRUE(none.m_colors.empty() && none.m_widths.empty());
    ChainSpec cs;
    cs.correction = TRUE;
    B_FigNode* corrected = MakeChain(d, cs);
    BOB_CFigInfoParm c;
    bobjSend(corrected, 0xC0000217, &c);
    // An assertion rather than an expectation, since the next two lines index the vector and would
    // read past its end if it were shorter.
    ASSERT_EQ(c.m_colors.size(), 2u);
    EXPECT_EQ(c.m_colors[0].GetColor(), 1u);
    EXPECT_EQ(c.m_colors[1].GetColor(), 7u);
    ASSERT_EQ(c.m_widths.size(), 1u);
    EXPECT_EQ(c.m_widths[0].GetWidth(), 2u);
}

}  // namespace
