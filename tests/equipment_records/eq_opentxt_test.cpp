// The open-drawing settings text and the open-drawing callback.
#include "rec_fixture.h"
#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

// Splits on '\n' with std::getline, so a final newline would add no empty last element; the
// settings test therefore looks at the text's last character itself. The cast hands over a C
// string, so the split ends at the first zero byte.
std::vector<std::string> Lines(const CString& t)
{
    std::vector<std::string> out;
    std::stringstream ss((LPCSTR)t);
    std::string l;
    while (std::getline(ss, l, '\n'))
        out.push_back(l);
    return out;
}

std::string K(const char* key) { return std::string(EQ_SETTINGS_PREFIX) + key; }

// Compares the start of a line and nothing after it: a key that stops at '=' accepts whatever
// value follows, and "(1)=" does not match "(10)=". A line shorter than the prefix compares
// unequal.
bool Has(const std::vector<std::string>& lines, const std::string& prefix)
{
    for (const std::string& l : lines)
        if (l.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

// Returns the first matching line's index, or (size_t)-1 if there is none. Callers must test for
// that value before comparing positions, because as the largest size_t it would pass for a very
// late line.
size_t IndexOf(const std::vector<std::string>& lines, const std::string& prefix)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].compare(0, prefix.size(), prefix) == 0)
            return i;
    return (size_t)-1;
}

} // namespace

TEST_F(RecTest, SettingsTextHasItsSectionsLinesAndFormats)
{
    AGB_CZum* rec = NewRecord();
    ZGB_CShoki& s = rec->m_shoki;
    ZGB_CPyoto& p0 = s.m_pyoto[0];
    p0.SetYotoName("給水");
    p0.SetHyoji(1);
    p0.SetLayerEx(10, 3);
    ZGB_CColor c;
    c.SetColorNo(5);
    zgbYotoSetColor(p0, c);
    zgbRecPutText((BYTE*)&p0.fixed + ZGB_PY_KANCODE, 5, "PSGP");
    ZGB_CPyoto& p1 = s.m_pyoto[1];  // no name, colour 12
    c.SetColorNo(12);
    zgbYotoSetColor(p1, c);
    ZGB_CPyoto& p2 = s.m_pyoto[2];  // an RGB colour
    c.SetRGB(0x00ABCDEF);
    zgbYotoSetColor(p2, c);
    s.m_pyoto[60].SetYotoName("second half");
    zgbSetLineWidth(s.m_lineWidth, 2, 0, 6, 4, 5);  // pipe 0, slot 6, TanFlg: 0.5

    const CString text = agbZmnMakeSettingsText(&s);
    ASSERT_GT(text.GetLength(), 0);
    const std::string t = (LPCSTR)text;
    EXPECT_EQ(0u, t.find(EQ_SETTINGS_TYPE));
    EXPECT_NE('\n', t.back());
    const std::vector<std::string> lines = Lines(text);

    // the seven sections in order
    const char* order[] = {"CPyoto_Cnt=60", "CDyoto_Cnt=20", "CPjido_ucInsenType=", "CBoki_dbHeight=",
                           "CDrawSlb_Cnt=8", "CSonota_Cnt=7", "CDraw_scIpponkaFlg="};
    size_t last = 0;
    for (const char* o : order) {
        size_t i = IndexOf(lines, K(o));
        ASSERT_NE((size_t)-1, i) << o;
        EXPECT_GT(i, last) << o;
        last = i;
    }
#ifdef EQUIP_SANITARY
    EXPECT_EQ(K("CDraw_scHaisBunFlg=0"), lines.back());
    EXPECT_EQ(std::string::npos, t.find("MaxLen1"));
    EXPECT_EQ(std::string::npos, t.find("Dren"));
    EXPECT_EQ(std::string::npos, t.find("Kaku_oIfLine"));
    // (0x500 | 10) is 1290, times 8 is 10320, plus 3 gives 10323; the 10 and the 3 come from the
    // SetLayerEx call on usage 0.
    const int layerKey = (0x500 | 10) * 8 + 3;
#else
    EXPECT_EQ(K("CDraw_scDrenBunFlg=0"), lines.back());
    const int layerKey = 8192 + 8 * 10 + 3;
#endif
    // usage 0: name, colour number and colour, layer key, a code
    EXPECT_TRUE(Has(lines, K("CPyoto_szYotoName(0)=給水")));
    EXPECT_TRUE(Has(lines, K("CPyoto_oIfColorNo(0)=5")));
    EXPECT_TRUE(Has(lines, K("CPyoto_sKroLayer(0)=") + std::to_string(layerKey)));
    EXPECT_TRUE(Has(lines, K("CPyoto_szKanCode(0)=PSGP")));
    EXPECT_FALSE(Has(lines, K("CPyoto_szKanName(0)=")));
    EXPECT_TRUE(Has(lines, K("CPyoto_Pipe_oIfLineTanFlg(0)(6)=0.500000")));
    // usage 1: no name line, the next line keeps its place; colour 12 gives
    // only the colour line
    size_t hy = IndexOf(lines, K("CPyoto_fscHyoji(1)="));
    ASSERT_NE((size_t)-1, hy);
    EXPECT_EQ(0u, lines[hy + 1].find(K("CPyoto_fscKigo(1)=")));
    EXPECT_FALSE(Has(lines, K("CPyoto_oIfColorNo(1)=")));
    EXPECT_TRUE(Has(lines, K("CPyoto_oIfColor(1)=0x")));
    EXPECT_TRUE(Has(lines, K("CPyoto_oIfColor(2)=0xABCDEF")));
    EXPECT_FALSE(Has(lines, K("CPyoto_oIfColorNo(2)=")));
    // only the first halves
    EXPECT_FALSE(Has(lines, K("CPyoto_fscHyoji(60)=")));
    // Slot 60 was given a name above, so its absence shows that the text stops at usage 59 even
    // when later slots are in use.
    EXPECT_EQ(std::string::npos, t.find("second half"));
    EXPECT_FALSE(Has(lines, K("CDyoto_fscHyoji(20)=")));
    EXPECT_TRUE(Has(lines, K("CDyoto_fscHyoji(19)=")));
    EXPECT_TRUE(Has(lines, K("CDyoto_Maru_oIfLineTanFlg(19)(6)=")));

    // width lines and drawing-settings lines of the build
    int ductWidths = 0, pipeWidths = 0, drawLines = 0;
    for (const std::string& l : lines) {
        // Other duct lines, such as CDyoto_Cnt and CDyoto_fscHyoji, share the CDyoto_ start, so a
        // width line must also contain "_oIfLine". The pipe widths have one longer start in common
        // and need a single test. A true comparison adds 1.
        ductWidths += l.find(K("CDyoto_")) == 0 && l.find("_oIfLine") != std::string::npos;
        pipeWidths += l.find(K("CPyoto_Pipe_oIfLine")) == 0;
        drawLines += l.find(K("CDraw_")) == 0;
    }
    EXPECT_EQ(60 * 7 * 5, pipeWidths);
#ifdef EQUIP_SANITARY
    // 700 lines here against 1400 in the other build: this build writes no Kaku_oIfLine lines,
    // which leaves five widths per slot in place of ten.
    EXPECT_EQ(20 * 7 * 5, ductWidths);
    EXPECT_EQ(11, drawLines);
#else
    EXPECT_EQ(20 * 7 * 10, ductWidths);
    EXPECT_EQ(12, drawLines);
#endif

    EXPECT_TRUE(agbZmnMakeSettingsText(nullptr).IsEmpty());
}

TEST_F(RecTest, OpenCallbackReadsTheRawBlockAndLeavesNoRecord)
{
    BGB_CZum* src = nullptr;
    AGB_CZum* srcRec = NewRecord(nullptr, &src);
    Fill(srcRec->m_shoki, 21);
    const Bytes block = Write(src);
    // The expected text comes from the live record, so the callback passes only if reading the
    // block back gives settings that print the same.
    const CString expected = agbZmnMakeSettingsText(&srcRec->m_shoki);

    WORD zid = 0;
    BGB_CZum* z = NewBare(&zid);
    z->SetEquipBlock(EQUIP_KIND, block.data(), (DWORD)block.size());
    BOP_CallBackParmOxel parm(z);
    ASSERT_TRUE(agbZmnOpenVelkCallBack(&parm));
    ASSERT_EQ(1, parm.GetCount());
    EXPECT_EQ(8, parm.GetAt(0)->n1);
    EXPECT_EQ(EQUIP_KIND, parm.GetAt(0)->n2);
    EXPECT_STREQ(expected, parm.GetAt(0)->text);
    // Reading the block needs a record for a while; after the callback the drawing must be without
    // one again, or opening would leave state behind.
    EXPECT_EQ(nullptr, AGB_sCSys.ZidToPtr(zid));

    // a drawing with its record: the record's text, the record stays
    BOP_CallBackParmOxel own(src);
    ASSERT_TRUE(agbZmnOpenVelkCallBack(&own));
    EXPECT_STREQ(expected, own.GetAt(0)->text);
    EXPECT_EQ(srcRec, AGB_sCSys.ZidToPtr(src));
}

TEST_F(RecTest, OpenCallbackWithoutOrWithABrokenBlockAppendsNothing)
{
    WORD zid = 0;
    BGB_CZum* z = NewBare(&zid);
    BOP_CallBackParmOxel none(z);
    EXPECT_FALSE(agbZmnOpenVelkCallBack(&none));
    EXPECT_EQ(0, none.GetCount());

    // AddRec gets 4 payload bytes but a stated length of 40. With the 8-byte head the block holds
    // 12 bytes, so the record claims 28 more than there are.
    Bytes broken;
    AddRec(broken, EQ_TAG(0x07), Bytes(4), 40);  // runs past the block
    z->SetEquipBlock(EQUIP_KIND, broken.data(), (DWORD)broken.size());
    BOP_CallBackParmOxel parm(z);
    EXPECT_FALSE(agbZmnOpenVelkCallBack(&parm));
    EXPECT_EQ(0, parm.GetCount());
    // the drawing start it began is ended
    EXPECT_EQ(nullptr, AGB_sCSys.ZidToPtr(zid));
    EXPECT_FALSE(agbZmnOpenVelkCallBack(nullptr));
}

TEST_F(RecTest, DrawingSettingsLinesOfTheBuildWithTheirValues)
{
    AGB_CZum* rec = NewRecord();
    BYTE* v2 = zgbDrawV200(rec->m_shoki.m_draw);
    // Ten different values, one per byte, so a swapped pair of fields shows up in the text. The
    // two negative ones check the sign: -2 is stored as byte 0xFE and must be printed as -2, not
    // 254.
    const int bytes[][2] = {{ZGB_D2_IPPONKA, 1},  {ZGB_D2_DKEIJO, -2},  {ZGB_D2_PKEIJO, 3},
                            {ZGB_D2_DQUATELB, 4}, {ZGB_D2_DTODDIV, 5},  {ZGB_D2_DTOSDIV, 6},
                            {ZGB_D2_PIPEELB, 7},  {ZGB_D2_PIPEBUN, 8},  {ZGB_D2_HAISELB, 9},
                            {ZGB_D2_HAISBUN, -10}};
    for (const auto& b : bytes)
        v2[b[0]] = (BYTE)(signed char)b[1];
    zgbRecSet<short>(v2, ZGB_D2_MAXLEN1, 1100);
    zgbRecSet<short>(v2, ZGB_D2_MAXLEN2, -1200);
    zgbRecSet<short>(v2, ZGB_D2_MAXLEN3, 1300);
    std::vector<std::string> draw;
    for (const std::string& l : Lines(agbZmnMakeSettingsText(&rec->m_shoki)))
        if (l.compare(0, K("CDraw_").size(), K("CDraw_")) == 0)
            draw.push_back(l.substr(std::string(EQ_SETTINGS_PREFIX).size()));
#ifdef EQUIP_SANITARY
    // The same stored bytes appear here under other keys: DKEIJO prints as Pipe2 and PKEIJO as
    // Haisui. The first two lengths, 1100 and -1200, are set above yet have no line.
    const std::vector<std::string> expected = {
        "CDraw_scIpponkaFlg=1",        "CDraw_swMaxLen3=1300",      "CDraw_scKeijoFlg_Pipe2=-2",
        "CDraw_scKeijoFlg_Haisui=3",   "CDraw_scDDuctQuatElbowFlg=4", "CDraw_scDtoDDivFlg=5",
        "CDraw_scDtoSDivFlg=6",        "CDraw_scPipeElbFlg=7",      "CDraw_scPipeBunFlg=8",
        "CDraw_scHaisElbFlg=9",        "CDraw_scHaisBunFlg=-10"};
#else
    const std::vector<std::string> expected = {
        "CDraw_scIpponkaFlg=1",      "CDraw_swMaxLen1=1100",        "CDraw_swMaxLen2=-1200",
        "CDraw_scKeijoFlg_Kaku=-2",  "CDraw_scKeijoFlg_Pipe=3",     "CDraw_scDDuctQuatElbowFlg=4",
        "CDraw_scDtoDDivFlg=5",      "CDraw_scDtoSDivFlg=6",        "CDraw_scPipeElbFlg=7",
        "CDraw_scPipeBunFlg=8",      "CDraw_scDrenElbFlg=9",        "CDraw_scDrenBunFlg=-10"};
#endif
    // Comparing whole vectors checks the order and the absence of further CDraw_ lines along with
    // the values.
    EXPECT_EQ(expected, draw);
}

TEST_F(RecTest, WidthLinesShowEachWidthAsTheFormatDoes)
{
    AGB_CZum* rec = NewRecord();
    ZGB_CShoki& s = rec->m_shoki;
    Fill(s, 7);
    // widths of the pitch table's own and of added pitches
    const double pitches[] = {0.85, 0.1, 1.0 / 3.0, 2.5e-7, 12345.6789, 0.0000005, 1e9 + 0.5};
    int at = 0;
    // Pitch number n goes to usage n, slot 0, first width: 1/3 lands in usage 2 and 1e9 + 0.5 in
    // usage 6, the two lines checked literally at the end.
    for (double p : pitches)
        zgbSetLineWidth(s.m_lineWidth, 2, at++, 0, 0, zgbRecAddLinePitch(p));
    const std::vector<std::string> lines = Lines(agbZmnMakeSettingsText(&s));
    static const char* const names[] = {"oIfLineW", "oIfLineM", "oIfLineS", "oIfLineTan", "oIfLineTanFlg"};
    int checked = 0;
    for (int i = 0; i < 60; ++i)
        for (int j = 0; j < 7; ++j)
            for (int k = 0; k < 5; ++k) {
                char want[160];
                std::snprintf(want, sizeof want, "%sCPyoto_Pipe_%s(%d)(%d)=%f", EQ_SETTINGS_PREFIX, names[k], i, j,
                              zgbLineWidthValue(zgbLineWidth(s.m_lineWidth, 2, i, j, k)));
                EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), std::string(want))) << want;
                ++checked;
            }
    EXPECT_EQ(60 * 7 * 5, checked);
    // These two expectations are spelled out by hand, so they still hold the format to account if
    // zgbLineWidthValue and the text were wrong in the same way.
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), K("CPyoto_Pipe_oIfLineW(6)(0)=1000000000.500000")));
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), K("CPyoto_Pipe_oIfLineW(2)(0)=0.333333")));
}
