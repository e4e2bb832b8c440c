// The paper preview: the margin frame of the drawing's paper, the printer
// paper of a job sized by its magnification (sideways, turned by the paper
// angle, on user paper with the printer's margins), drawn as temporary
// figures in the drawing's window and erased when the drawing closes.
#include "print_dialog_fixture.h"
#include "VelkPreview.h"
#include "NXBDRIVE/bdsptemp.h"
#include "NXBDRIVE/bwnd.h"
#include "NXBDRIVE/BDM_DimAttr.h"
#include "NXBGENRL/bgnlPrint.h"
#include <cmath>

using namespace printtest;

namespace {

CVelkApp g_app;

class PrintPreview : public PrintDialogTest {
protected:
    void TearDown() override
    {
        for (int t = 0; t < 4; ++t)
            for (int k = 0; k < 13; ++k) BGB_sCSys.m_dPaperMargin[t][k] = 0.0;
        PrintDialogTest::TearDown();
    }
    // The drawing's preview set (NULL when none).
    static const BDP_TempSet* Set(BGB_CZum* z)
    {
        auto sets = bdspTempSets(z->GetId());
        EXPECT_LE(sets.size(), 1u);
        const BDP_TempSet* s = bdspTempFind(z->GetTempFigHandle());
        EXPECT_EQ(sets.empty() ? nullptr : sets[0], s) << "the drawing keeps the handle of its one set";
        return s;
    }
    // The corners of a frame form: x1 y1, x1 y2, x2 y2, x2 y1.
    static std::vector<double> Frame(double x1, double y1, double x2, double y2)
    {
        return {x1, y1, x1, y2, x2, y2, x2, y1};
    }
    // An A3 drawing at 1:100 with margins of its own (top 10, bottom 20,
    // left 5, right 15 mm of paper).
    BGB_CZum* OpenWithMargins()
    {
        BGB_CZum* z = OpenDrawing(3, 420, 297, 100);
        if (!z) return nullptr;
        z->SetMarginFlag(0);
        z->SetPrintMargin(10, 20, 5, 15);
        return z;
    }
    static void ExpectGeom(const B_FigNode* f, const std::vector<double>& want, const char* what)
    {
        ASSERT_NE(f, nullptr) << what;
        ASSERT_EQ(f->geom.size(), want.size()) << what;
        for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(f->geom[i], want[i], 1e-6) << what << " " << i;
        EXPECT_EQ(f->Kind(), B_FIGKIND_POLYGON) << what;
    }
};

// Pixels of a colour in the window's drawing of a drawing.
int CountPixels(BGB_CZum* z, COLORREF color)
{
    BGB_CWin* w = bgbWidToPtr(z, z->GetCurWid());
    if (!w || !w->GetWndObj()) return -1;
    const double k = z->GetCoordRec().k;
    // the whole paper (420 x 297 mm at 1:100) in 420 x 297 pixels
    w->SetClntRect(RECT{0, 0, 430, 310});
    w->SetZrat((int)(100 * k));
    w->SetOrigin(bcmnRealToInt(z->GetCoordRec(), -500), bcmnRealToInt(z->GetCoordRec(), 30000));
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 430, 310);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    CDC dc;
    dc.Attach(mem);
    w->GetWndObj()->Redraw(&dc, 0);
    dc.Detach();
    int n = 0;
    for (int y = 0; y < 310; ++y)
        for (int x = 0; x < 430; ++x)
            if (GetPixel(mem, x, y) == color) ++n;
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    return n;
}

} // namespace

TEST_F(PrintPreview, ThePlainPreviewFramesTheDrawingsMarginsAndGoesWithIt)
{
    BGB_CZum* z = OpenWithMargins();
    ASSERT_NE(z, nullptr);
    const WORD zid = z->GetId();
    ltraceClear();
    CVelkPrintCtrl::DrawPreview(zid);
    EXPECT_GE(ltraceFind("CVelkPreviewNormal::Draw("), 0);
    const BDP_TempSet* s = Set(z);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->forms.size(), 1u);
    ExpectGeom(s->forms[0], Frame(500, 2000, 40500, 28700), "the margin frame in drawing units");
    BBATR_LineType style = 99;
    EXPECT_TRUE(s->inf.GetLockStyle(&style));
    EXPECT_EQ(style, 2) << "the margin frame's line type";
    BBATR_Color color = 0;
    EXPECT_TRUE(s->inf.GetLockColor(&color));
    EXPECT_EQ(color, B_CIfColor::DataType(0x7F100014));
    // shown in the drawing's window, in the preview's colour
    const COLORREF orange = RGB(255, 128, 0);
    EXPECT_GT(CountPixels(z, orange), 400) << "the frame's dashes on the view";

    // the per-paper tables (left, right, top, bottom) when the drawing uses them
    z->SetMarginFlag(1);
    BGB_sCSys.m_dPaperMargin[0][3] = 1;
    BGB_sCSys.m_dPaperMargin[3][3] = 2;
    CVelkPrintCtrl::DrawPreview(zid);
    s = Set(z);
    ASSERT_NE(s, nullptr);
    ExpectGeom(s->forms[0], Frame(100, 200, 42000, 29700), "the standard margins of A3");
    // no margins and no job: no preview
    BGB_sCSys.m_dPaperMargin[0][3] = BGB_sCSys.m_dPaperMargin[3][3] = 0;
    CVelkPrintCtrl::DrawPreview(zid);
    EXPECT_EQ(Set(z), nullptr);
    EXPECT_EQ(CountPixels(z, orange), 0);

    // closing the drawing erases its preview
    BGB_sCSys.m_dPaperMargin[0][3] = 3;
    CVelkPrintCtrl::DrawPreview(zid);
    ASSERT_NE(Set(z), nullptr);
    ltraceClear();
    convtest::CloseAllDocuments(App());
    EXPECT_GE(ltraceFind("CVelkPrintCtrl::ErasePreview("), 0);
    EXPECT_EQ(bdspTempCount(zid), 0);
}

TEST_F(PrintPreview, ThePrintPreviewFramesThePrinterPaperOfTheJob)
{
    BGB_CZum* z = OpenWithMargins();
    ASSERT_NE(z, nullptr);
    const WORD zid = z->GetId();
    ltraceClear();
    ASSERT_NE(RunDialog(0, [](CVelkPrintDialog& d) {
                  EXPECT_TRUE(Choose(d, 2071, "A4"));
                  ::CheckRadioButton(d.m_hWnd, 2075, 2076, 2076);
                  SetText(d, 2073, "100");
                  AfxTestPressButton(d, IDOK);
              }),
              nullptr);
    EXPECT_GE(ltraceFind("CVelkPreviewPrint::Draw("), 0) << "the job's dialog closed";
    tagPrintSetting& st = Access()->GetSettings();
    struct Case {
        double rate;
        bool sideways;
        double w, h;   // drawing units
    } cases[] = {{100, false, 21000, 29700}, {50, false, 42000, 59400}, {100, true, 29700, 21000},
                 {0, false, 21000, 29700}};   // a magnification of 0 frames at 100
    for (const Case& c : cases) {
        st.dRate = c.rate;
        if (c.sideways)
            st.dwFlags |= PF_SIDEWAYS;
        else
            st.dwFlags &= ~PF_SIDEWAYS;
        CVelkPrintCtrl::DrawPreview(zid);
        const BDP_TempSet* s = Set(z);
        ASSERT_NE(s, nullptr) << c.rate;
        const double f = 100.0 / (c.rate > 0 ? c.rate : 100.0);
        ExpectGeom(s->forms[0], Frame(500 * f, 2000 * f, c.w - 1500 * f, c.h - 1000 * f), "the margin frame");
    }
    // turned by the paper angle: the paper outline too, both turned about (x1, y1)
    st.dRate = 100;
    st.dwFlags &= ~PF_SIDEWAYS;
    st.dPaperAngle = 5.0;
    CVelkPrintCtrl::DrawPreview(zid);
    const BDP_TempSet* s = Set(z);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->forms.size(), 2u);
    EXPECT_FALSE(s->inf.GetLockStyle(nullptr));
    EXPECT_EQ(s->forms[0]->attr.lineType, 2) << "the margins dashed";
    EXPECT_EQ(s->forms[1]->attr.lineType, 0) << "the paper solid";
    const double a = 5.0 * 3.14159265358979323846 / 180.0;
    auto turned = [a](double x, double y) { return std::vector<double>{x * cos(a) - y * sin(a), x * sin(a) + y * cos(a)}; };
    std::vector<double> outer;
    for (auto p : {turned(0, 0), turned(0, 29700), turned(21000, 29700), turned(21000, 0)})
        outer.insert(outer.end(), p.begin(), p.end());
    ExpectGeom(s->forms[1], outer, "the turned paper");
    // no margins: the turned paper alone
    z->SetPrintMargin(0, 0, 0, 0);
    CVelkPrintCtrl::DrawPreview(zid);
    s = Set(z);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->forms.size(), 1u);
    ExpectGeom(s->forms[0], outer, "the paper outline only");
    st.dPaperAngle = 0.0;

    // user paper: the printer's default margins, whatever the drawing's
    z->SetPrintMargin(10, 20, 5, 15);
    st.cPaperSize = 9;
    CVelkPreviewPrint preview;
    ASSERT_TRUE(preview.Init(zid, Access()->GetPrintInfo()));
    ltraceClear();
    preview.Draw();
    EXPECT_GE(ltraceFind("bgnlGetDefaultPrinterMarginA("), 0);
    double m[4];
    bgnlGetDefaultPrinterMarginA(&m[0], &m[1], &m[2], &m[3], &st.PaperInfo, 0, 0);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(preview.GetMarginValues()[i], m[i] * 100, 1e-9) << i;

    // AUTO paper: no preview
    st.cPaperSize = 10;
    CVelkPrintCtrl::ErasePreview(zid);
    CVelkPrintCtrl::DrawPreview(zid);
    EXPECT_EQ(Set(z), nullptr);
    Access()->EndPrintJob();
    EXPECT_GE(ltraceFind("CVelkPreviewNormal::Draw("), 0) << "the end of the job draws the plain preview";
    ASSERT_NE(Set(z), nullptr);
    ExpectGeom(Set(z)->forms[0], Frame(500, 2000, 40500, 28700), "the plain preview again");
}
