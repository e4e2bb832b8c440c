// Chain dimensions in the drawing view: a continuous dimension line made
// in an opened drawing by the figure-handler plug-in shows in the view
// from its display data: its dimension line, extension lines, design texts
// and the corrected value that only the display data carries.
#include "view_env.h"
#include "VelkView.h"
#include "NXBDRIVE/BOB_Parm.h"
#include "NXBDRIVE/bobj.h"
#include "NXBCOMMN/BGB_CZum.h"

using namespace convtest;
using namespace viewtest;

namespace {

CVelkApp g_app;

const COLORREF kBack = RGB(0, 0, 0);

// Ink (any colour but the background) in a rectangle of the client.
int Ink(const Capture& cap, POINT a, POINT b)
{
    int n = 0;
    for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y)
        for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x) n += cap.At(x, y) != kBack && cap.At(x, y) != CLR_INVALID;
    return n;
}

}  // namespace

TEST(ViewChain, AContinuousDimensionLineShowsFromItsDisplayData)
{
    std::string dir = MakeFolder();
    CVelkMainFrame* main = SetUpProgram(g_app, dir);
    ASSERT_NE(main, nullptr);
    ::MoveWindow(main->GetSafeHwnd(), 0, 0, 1100, 850, TRUE);
    main->RecalcLayout();
    main->ShowWindow(SW_SHOW);
    ResetForTest();
    // The plug-in as the driver's loader loads it.
    HMODULE plugin = LoadLibraryA("NXBHDLCV.dll");
    ASSERT_NE(plugin, nullptr);
    auto entry = (int(WINAPI*)(int))GetProcAddress(plugin, "HandlerEntry");
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry(1), 1);

    std::string path = dir + "chain.nxc";
    ASSERT_TRUE(WriteDrawing(path, {Fig(velkgen::VK_LINE, {10, 10, 20, 10}, VK_WHITE)}));
    lscriptPush("bmsgDispMsgBox", IDNO);
    CVelkDoc* doc = DYNAMIC_DOWNCAST(CVelkDoc, g_app.OpenDocumentFile(path.c_str()));
    ASSERT_NE(doc, nullptr);
    POSITION pos = doc->GetFirstViewPosition();
    CVelkView* v = DYNAMIC_DOWNCAST(CVelkView, doc->GetNextView(pos));
    ASSERT_NE(v, nullptr);
    if (CMDIChildWnd* f = DYNAMIC_DOWNCAST(CMDIChildWnd, v->GetParentFrame())) f->MDIMaximize();
    BGB_CZum* zum = v->GetWin()->GetZum();
    BGB_CSheet* sheet = zum->GetCurrentSheet();
    ASSERT_NE(sheet, nullptr);
    // Sizes in paper millimetres are drawing units at 1 : 1.
    zum->SetZumenScale(1, 1);
    sheet->SetScale(nullptr);

    // Points at x = 100, 200, 300 on y = 100, the dimension line on y = 150.
    BHDL_CDimcDxLineParm r(zum);
    B_FigAttrDimDX& a = r.attr.Dim();
    a.addition = 2;
    a.distFig = 1.5;
    a.distPlan = 1;
    a.tipSymSz = 2.5;
    a.tipPitch = 15;
    a.unit = -1;
    a.tipType = 1;
    a.lineWidth = 1;
    a.unitPlanMeas = 0x11;
    a.unitErrKind = 0x01;
    for (int i = 0; i < 3; ++i) {
        r.attr.Str().height[i] = 8;
        r.attr.Str().width[i] = 6;
        r.attr.Str().spacing[i] = 1;
        r.attr.Str().color[i] = 3;
    }
    r.attr.SetTurnMode(1);
    r.base[0] = {0, 150};
    r.base[1] = {1, 150};
    r.base[2] = {0, 151};
    for (double x : {100.0, 200.0, 300.0}) r.AddPoint(tagRPT{x, 100});
    r.auxColor = 2;
    B_FigNode* line = bobjCreate(sheet, 289, 6, &r, 1);
    ASSERT_NE(line, nullptr);
    BHDL_DimcCorrectParm c;
    c.nSpan = 2;
    c.text = "123";
    c.valueColor = B_CIfColor(5);
    ASSERT_EQ(bobjSend(line, 1229, &c), 0);
    v->Invalidate();
    ::UpdateWindow(v->GetSafeHwnd());

    Capture cap(v->GetSafeHwnd());
    if (const char* d = getenv("VQ_DUMP_DIR")) cap.Save(std::string(d) + "\\chain.bmp");
    POINT aux = PixelOf(v, 150, 150), ext = PixelOf(v, 200, 125), empty = PixelOf(v, 150, 125);
    EXPECT_GT(Ink(cap, {aux.x - 2, aux.y - 2}, {aux.x + 2, aux.y + 2}), 0) << "the dimension line";
    EXPECT_GT(Ink(cap, {ext.x - 2, ext.y - 2}, {ext.x + 2, ext.y + 2}), 0) << "the extension line at x = 200";
    EXPECT_EQ(Ink(cap, {empty.x - 2, empty.y - 2}, {empty.x + 2, empty.y + 2}), 0) << "between the extension lines";
    // The design text of the second span and the corrected value above it.
    BHDL_CDimMotifBase s;
    s.SetDimMotif(line, 1);
    double box[8];
    ASSERT_TRUE(bfrmTextBox(s.GetPlan(), box));
    EXPECT_GT(Ink(cap, PixelOf(v, box[0], box[1]), PixelOf(v, box[4], box[5])), 0) << "the design text";
    B_FigNode* ct = s.GetCorrect();
    ASSERT_NE(ct, nullptr);
    ASSERT_TRUE(bfrmTextBox(ct, box));
    bfigFreeNode(ct);
    EXPECT_GT(Ink(cap, PixelOf(v, box[0], box[1]), PixelOf(v, box[4], box[5])), 0) << "the corrected value";

    CloseAllDocuments(g_app);
    g_app.m_pMainWnd = nullptr;
    main->DestroyWindow();
}
