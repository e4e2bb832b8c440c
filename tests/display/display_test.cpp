// The drawing driver's display: figures of every kind drawn where the
// mapping puts them, in their colours, widths and visibility; clipping;
// display data of handler figures; and the GDI objects of a pass.
#include "display_fixture.h"
#include <cmath>
#include "NXBDRIVE/BDM_Motif.h"
#include "NXBCOMMN/BGB_CZumLayer.h"

using namespace dsptest;

namespace {

const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kYellow = RGB(255, 255, 0), kBlue = RGB(0, 0, 255),
               kMagenta = RGB(255, 0, 255), kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);

// 0.1 mm per pixel, the top-left pixel at (0 mm, 20 mm): x mm lies at
// pixel column 10x, y mm at pixel row 200 - 10y.
void Play(Drawing& d, Dib& dib, BDP_PlayStat* stat = nullptr)
{
    BDP_CBaseDC dc(d.Zum(), dib.Dc());
    dc.SetMapping(0, 20000, 100, 100);
    ASSERT_TRUE(dc.Play(1, 1, 1));
    if (stat) *stat = dc.GetStat();
}

bool Near(const Dib& dib, int x, int y, COLORREF c, int r = 1)
{
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (dib.At(x + dx, y + dy) == c) return true;
    return false;
}

} // namespace

TEST(Display, EveryBaseKindDrawsInItsColourWhereTheMappingPutsIt)
{
    Drawing d;
    d.Add(B_FIGKIND_LINE, {2, 18, 18, 18}, 1, 10);                         // red, 1.0 mm: 10 pixels
    d.Add(B_FIGKIND_CIRCLE, {5, 10, 3}, 2);                                // green
    d.Add(B_FIGKIND_POLYGON, {12, 4, 18, 4, 18, 8, 12, 8}, 4);             // blue outline
    d.Add(B_FIGKIND_TEXT, {12, 11, 4, 0}, 3, 0, "ABC");                    // yellow, 40 pixels high
    d.Add(B_FIGKIND_ARC, {10, 10, 2, 0, 3.14159265358979 / 2}, 6);         // magenta, first quadrant
    std::string px(2 * 2 * 4, '\0');
    const BYTE quad[4][4] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 255, 0}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) px[i * 4 + j] = (char)quad[i][j];
    d.Add(B_FIGKIND_RASTER, {2, 2, 4, 4, 2, 2}, 1, 0, px);                 // 40 x 40 pixels
    Dib dib(200, 200);
    BDP_PlayStat st;
    Play(d, dib, &st);
    EXPECT_EQ(st.drawn, 6u);
    if (const char* dir = getenv("VQ_DUMP_DIR")) dib.Save((std::string(dir) + "\\kinds.bmp").c_str());
    // the wide line covers ten rows around row 20
    for (int y = 16; y <= 23; ++y) EXPECT_EQ(dib.At(100, y), kRed) << y;
    EXPECT_EQ(dib.At(100, 12), kBlack);
    EXPECT_EQ(dib.At(100, 28), kBlack);
    // the circle passes (8, 10) and (5, 13)
    EXPECT_TRUE(Near(dib, 80, 100, kGreen));
    EXPECT_TRUE(Near(dib, 50, 70, kGreen));
    EXPECT_EQ(dib.At(50, 100), kBlack) << "an outline, not a disc";
    // the polygon's right edge runs down column 180 from row 120 to 160
    EXPECT_TRUE(Near(dib, 180, 140, kBlue));
    EXPECT_EQ(dib.At(150, 140), kBlack);
    // the text stands on row 90 from column 120 upward
    EXPECT_GT(dib.Count(kYellow, 118, 48, 200, 92), 40);
    EXPECT_EQ(dib.Count(kYellow, 0, 92, 200, 200), 0) << "nothing below the base line";
    // the arc passes 45 degrees and not 225 degrees
    EXPECT_TRUE(Near(dib, 114, 86, kMagenta));
    EXPECT_FALSE(Near(dib, 86, 114, kMagenta, 2));
    // the raster: first pixel top-left, last bottom-right
    EXPECT_EQ(dib.At(25, 145), kRed);
    EXPECT_EQ(dib.At(55, 145), kGreen);
    EXPECT_EQ(dib.At(25, 175), kBlue);
    EXPECT_EQ(dib.At(55, 175), kWhite);
    // empty places stay background
    EXPECT_EQ(dib.At(190, 100), kBlack);
    EXPECT_EQ(dib.At(5, 5), kBlack);
}

TEST(Display, LayersSheetColourAndBackgroundDecideWhatShowsAndHow)
{
    Drawing d;
    WORD hidden = bgbLayerKey(3, 0);
    d.Zum()->SetLayerSts(hidden, BGB_LAYER_EDIT);
    d.Add(B_FIGKIND_LINE, {0, 15, 20, 15}, 1, 5, "", hidden);            // on a hidden layer
    d.Add(B_FIGKIND_LINE, {0, 10, 20, 10}, 16, 5);                        // black on black
    d.Add(B_FIGKIND_LINE, {0, 5, 20, 5}, BBATR_COLOR_RGB | RGB(10, 20, 30), 5);
    d.Add(B_FIGKIND_LINE, {0, 2, 20, 2}, 0x70000000u, 5);                 // unset colour
    Dib dib(200, 200);
    Play(d, dib);
    EXPECT_EQ(dib.Count(kRed), 0) << "a hidden layer shows nothing";
    EXPECT_EQ(dib.At(100, 100), kWhite) << "the background colour becomes its complement";
    EXPECT_EQ(dib.At(100, 150), RGB(10, 20, 30));
    EXPECT_EQ(dib.At(100, 180), kWhite) << "unset colours take the foreground";

    // an enabled sheet colour paints every figure of the sheet
    d.Sheet()->SetColor(4);
    Play(d, dib);
    EXPECT_EQ(dib.At(100, 100), kBlue);
    EXPECT_EQ(dib.At(100, 150), kBlue);
    d.Sheet()->SetDisableColor();

    // a light background: unset colours turn dark
    B_CIfColor::SetBack(kWhite);
    EXPECT_GE(B_CIfColor::BackLightness(), 121);
    Play(d, dib);
    EXPECT_EQ(dib.At(5, 5), kWhite);
    EXPECT_EQ(dib.At(100, 180), kBlack);
    B_CIfColor::SetBack(kBlack);
    EXPECT_LT(B_CIfColor::BackLightness(), 121);
}

TEST(Display, FiguresOutsideTheClipAreSkippedAndHugeOnesAreClippedIntoIt)
{
    Drawing d;
    for (int i = 0; i < 1000; ++i) d.Add(B_FIGKIND_LINE, {500.0 + i, 500, 501.0 + i, 501}, 1);
    d.Add(B_FIGKIND_LINE, {-1e6, 10, 1e6, 10}, 2, 10);     // ten million pixels long
    d.Add(B_FIGKIND_CIRCLE, {10, -1e5, 1e5 + 19.5}, 4, 10);  // its top passes row 5
    Dib dib(200, 200);
    BDP_PlayStat st;
    Play(d, dib, &st);
    EXPECT_EQ(st.skipped, 1000u);
    EXPECT_EQ(st.drawn, 2u);
    for (int x : {0, 77, 199}) EXPECT_EQ(dib.At(x, 100), kGreen) << x;
    EXPECT_EQ(dib.At(100, 90), kBlack);
    EXPECT_GT(dib.Count(kBlue, 0, 0, 200, 10), 100);

    // a clip rectangle limits the pass to it
    BDP_CBaseDC dc(d.Zum(), dib.Dc());
    dc.SetMapping(0, 20000, 100, 100);
    dc.SetBack(kBlack);
    RECT clip = {0, 0, 50, 20};
    dc.SetClip(clip);
    ASSERT_TRUE(dc.Play(1, 1, 1));
    EXPECT_EQ(dc.GetStat().drawn, 1u) << "only the circle reaches the clip";
}

namespace {

int g_mode = 0;
// A span handler that refuses (mode 0) or draws one line of its own.
int SpanHandler(DWORD message, void* parameter, int, tagB_FigElem* element)
{
    if (message != B_MSG_DSPDATA) return bobjDefHandler(message, parameter, 0, element);
    if (g_mode == 0) return B_OBJ_FAIL;
    BDP_CMakeDspDat* data = (BDP_CMakeDspDat*)parameter;
    B_FigNode* f = bhdlNewSegment(1, 1, 19, 1);
    f->attr.color = 1;
    data->StartRec(3);
    data->Add(f, -1, 10);
    bfigFreeNode(f);
    return 0;
}

} // namespace

TEST(Display, AHandlerFigureShowsItsDisplayDataAndARefusalShowsItsForms)
{
    Drawing d;
    B_FigNode* line = bfigNewNode(B_FIGKIND_DIMC);
    line->attr.layer = 0x2000;
    double base[6] = {2, 18, 10, 18, 18, 18};
    B_FigNode* poly = bhdlNewForm(B_FIGKIND_POLYLINE, base, 6);
    poly->attr.color = 3;
    bfigAppendChild(line, poly);
    B_FigNode* span = bfigNewNode(B_FIGKIND_DIMCMOTIF);
    span->attr.layer = 0x2000;
    B_FigNode* text = bhdlNewText(8, 12, 3, 0, "10", "");
    text->attr.color = 2;
    bfigAppendChild(span, text);
    B_FigNode* hidden = bhdlNewSegment(0, 5, 20, 5);
    hidden->attr.color = 4;
    bhdlSetAttrWord(hidden, bhdlAttrWord(hidden) & ~BHDL_AW_SHOWN);
    bfigAppendChild(span, hidden);
    bfigAppendChild(line, span);
    ASSERT_TRUE(bfigAppendTop(d.Sheet(), line));

    bobjRegstFigHandler(B_FIGKIND_DIMCMOTIF, &SpanHandler);
    Dib dib(200, 200);
    g_mode = 0;
    Play(d, dib);
    EXPECT_TRUE(Near(dib, 100, 20, kYellow)) << "the base polyline";
    EXPECT_GT(dib.Count(kGreen, 70, 40, 140, 100), 10) << "the refusing span's text form";
    EXPECT_EQ(dib.Count(kBlue), 0) << "a hidden form stays hidden";
    EXPECT_EQ(dib.Count(kRed), 0);
    g_mode = 1;
    Play(d, dib);
    EXPECT_EQ(dib.At(100, 190), kRed) << "the span's own display data, 10 pixels wide";
    EXPECT_EQ(dib.At(100, 186), kRed);
    EXPECT_EQ(dib.Count(kGreen), 0) << "the span's forms are its handler's to show";
    EXPECT_TRUE(Near(dib, 100, 20, kYellow));
    bobjRegstFigHandler(B_FIGKIND_DIMCMOTIF, nullptr);
}

TEST(Display, APassFreesEveryGdiObjectItMadeAndRestoresTheContext)
{
    Drawing d;
    for (int i = 0; i < 8; ++i) {
        d.Add(B_FIGKIND_LINE, {0, 2.0 + i, 20, 2.0 + i}, 1 + i, (WORD)i, "", 0x2000, (WORD)i);
        d.Add(B_FIGKIND_TEXT, {1, 1.0 + 2 * i, 1.0 + i, 0.3 * i}, 1 + i, 0, "\x95\xb6\x8e\x9a");
    }
    Dib dib(200, 200);
    HGDIOBJ pen = GetCurrentObject(dib.Dc(), OBJ_PEN), font = GetCurrentObject(dib.Dc(), OBJ_FONT);
    Play(d, dib);
    DWORD before = GdiCount();
    for (int i = 0; i < 20; ++i) Play(d, dib);
    EXPECT_EQ(GdiCount(), before);
    EXPECT_EQ(GetCurrentObject(dib.Dc(), OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(dib.Dc(), OBJ_FONT), font);
}

TEST(Display, ARealAreaFillsTheDeviceRectangleAndAnEmptyOneDrawsNothing)
{
    Drawing d;
    d.Add(B_FIGKIND_LINE, {0, 0, 10, 10}, 1, 0);
    Dib dib(100, 100);
    BDP_CDC dc(d.Zum(), tagRAREA{0, 0, 10, 10}, RECT{0, 0, 100, 100}, dib.Dc());
    ASSERT_TRUE(dc.Play(1, 1, 1));
    EXPECT_TRUE(Near(dib, 50, 50, kRed)) << "the diagonal runs through the middle";
    EXPECT_TRUE(Near(dib, 95, 4, kRed, 4));
    BDP_CDC empty(d.Zum(), tagRAREA{0, 0, 0, 10}, RECT{0, 0, 100, 100}, dib.Dc());
    EXPECT_FALSE(empty.Play(1, 1, 1));
}
