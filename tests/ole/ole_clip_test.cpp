// The drawing view's clipboard and drops, with Wine's real OLE clipboard
// and drag loop and a second process of the project's own (vq_oleclip) on
// the other side: a copy is read back by the other process; native data
// and text that the other process puts on the clipboard, or drags onto
// the view, become figures where the paste point says; and the drag
// feedback follows the keys and the placing grid.
#include "ole_env.h"
#include "VelkSrvrItem.h"
#include "NXBDRIVE/bwo.h"
#include "NXBGENRL/bgnl.h"
#include "NXBOLE/BOL_CTrackerCtrl.h"

using namespace oletest;

namespace {

CVelkApp g_app;

class Clip : public Program {
protected:
    static void SetUpTestSuite()
    {
        SetUpProgramOnce(g_app);
        // the drags find the view under the cursor: no window of the tests
        // that run beside this one may cover it
        ::SetWindowPos(s_pMain->GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    static void TearDownTestSuite() { TearDownProgram(); }
    void SetUp() override
    {
        Program::SetUp();
        ASSERT_EQ(RunOther("put empty"), 0);
        brevsSetTempPtPitch(0);
    }

    static std::string Path(const char* name) { return s_dir + name; }
    static bool Exists(const std::string& p) { return ::GetFileAttributesA(p.c_str()) != INVALID_FILE_ATTRIBUTES; }
    static std::string Formats(const std::string& out) { return convtest::ReadBytes(out + ".formats"); }

    // A drawing of Source's content with its view.
    static CVelkView* Source()
    {
        CVelkView* v = NewDrawing();
        if (Zum(v)) FillSource(Zum(v));
        return v;
    }
    // A drawing with one sheet "target".
    static CVelkView* Target()
    {
        CVelkView* v = NewDrawing();
        if (Zum(v)) binitSheetCreate(Zum(v), 1, "target");
        return v;
    }
    static void Command(CVelkView* v, UINT id) { v->SendMessage(WM_COMMAND, id, 0); }

    // The lower-left corner of everything a drawing holds.
    static tagRPT LowerLeft(BGB_CZum* z)
    {
        tagRAREA a = {1e50, 1e50, -1e50, -1e50};
        for (int i = 0; i < z->GetSheetCount(); ++i) {
            BFG_CWalkTop walk(z->GetSheetAt(i));
            while (B_FigNode* n = walk.Next()) bfigDietArea(n, &a);
        }
        tagRAREA r;
        if (bgnlGetRasCtrl(z->GetId())->GetArea(&r)) {
            a.left = std::min(a.left, r.left);
            a.bottom = std::min(a.bottom, r.bottom);
        }
        return tagRPT{a.left, a.bottom};
    }
    static int TopFigures(BGB_CZum* z)
    {
        int n = 0;
        for (int i = 0; i < z->GetSheetCount(); ++i) n += (int)z->GetSheetAt(i)->GetFigureCount();
        return n;
    }
    // The text figures of a drawing's current sheet.
    static std::vector<B_FigNode*> Texts(BGB_CZum* z)
    {
        std::vector<B_FigNode*> v;
        BFG_CWalkTop walk(z->GetCurrentSheet());
        while (B_FigNode* n = walk.Next())
            if (n->Kind() == B_FIGKIND_TEXT) v.push_back(n);
        return v;
    }
    // The screen point of a client point of the view.
    static POINT Screen(CVelkView* v, POINT c)
    {
        ::ClientToScreen(v->GetSafeHwnd(), &c);
        return c;
    }
    // Drags the file's bytes as the format from the screen point onto
    // whatever window lies there (the view, as the test makes sure).
    static int Drag(CVelkView* v, POINT s, const std::string& format, const std::string& file)
    {
        EXPECT_EQ(::WindowFromPoint(s), v->GetSafeHwnd()) << "the view lies under the point";
        return RunOther("drag " + std::to_string(s.x) + " " + std::to_string(s.y) + " " + format + " " + file);
    }
};

TEST_F(Clip, ACopyPutsTheSelectionsNativeDataOnTheClipboardAndAnotherProcessReadsItBack)
{
    CVelkView* src = Source();
    ASSERT_NE(src, nullptr);
    BGB_CZum* z = Zum(src);
    BOL_CCntr* c = boleGetCCntr(z->GetId());
    const int zrat = src->GetWin()->GetZrat();
    LONG ox, oy;
    src->GetWin()->GetOrigin(&ox, &oy);

    // nothing selected: nothing is copied
    Command(src, ID_EDIT_COPY);
    const std::string out = Path("read");
    ASSERT_EQ(RunOther("read " + out), 0);
    EXPECT_EQ(Formats(out).find("QOpenQuon"), std::string::npos);

    // the first sheet's figures, copied as a window area at another ratio
    std::vector<B_FigNode*> sel;
    BFG_CWalkTop walk(z->GetSheetAt(0));
    while (B_FigNode* n = walk.Next()) sel.push_back(n);
    c->SetSelection(sel, TRUE);
    const DWORD state[4] = {1, 0, 640, 480};
    c->SetClipcopyState(state);
    c->SetClipcopyZrat(3 * zrat + 17);
    Command(src, ID_EDIT_COPY);
    EXPECT_EQ(src->GetWin()->GetZrat(), zrat) << "the copy leaves the view's zoom";
    LONG nx, ny;
    src->GetWin()->GetOrigin(&nx, &ny);
    EXPECT_EQ(nx, ox);
    EXPECT_EQ(ny, oy);
    EXPECT_EQ(COleDataSource::GetClipboardOwner() != nullptr, true);

    ASSERT_EQ(RunOther("read " + out), 0);
    std::string formats = Formats(out);
    EXPECT_NE(formats.find("QOpenQuon\n"), std::string::npos) << formats;
    EXPECT_NE(formats.find("Object Descriptor\n"), std::string::npos) << formats;
    Bytes quon = ReadBytes(out + ".quon");
    ASSERT_GT(quon.size(), 4u + 64 + 184);
    EXPECT_EQ(DW(quon, 0), quon.size() - 4);
    EXPECT_EQ(DW(quon, 4 + 64 + VNZ_ZOOM), (DWORD)(3 * zrat + 17));
    Bytes od = ReadBytes(out + ".objdesc");
    ASSERT_GE(od.size(), sizeof(OBJECTDESCRIPTOR));
    OBJECTDESCRIPTOR d;
    memcpy(&d, od.data(), sizeof(d));
    EXPECT_EQ(d.dwDrawAspect, (DWORD)DVASPECT_CONTENT);
    EXPECT_EQ(d.cbSize, od.size());

    // what the other process read is the selection: its figures and the raster
    CVelkView* dst = NewDrawing();
    ASSERT_TRUE(Load(dst->GetDocument(), quon));
    BGB_CZum* t = Zum(dst);
    ASSERT_EQ(t->GetSheetCount(), 1);
    drawtest::ExpectSheetFiguresEqual(z->GetSheetAt(0), t->GetSheetAt(0), "copied sheet");
    EXPECT_EQ(bgnlGetRasCtrl(t->GetId())->GetCount(), 1);
}

TEST_F(Clip, NativeDataAndTextFromAnotherProcessArePastedOntoTheCurrentSheetAtThePastePoint)
{
    CVelkView* src = Source();
    ASSERT_NE(src, nullptr);
    const std::string file = Path("native.bin");
    ASSERT_TRUE(WriteBytes(file, Store(src->GetDocument())));
    const int figures = TopFigures(Zum(src));

    CVelkView* dst = Target();
    ASSERT_NE(dst, nullptr);
    BGB_CZum* z = Zum(dst);
    ASSERT_EQ(RunOther("put QOpenQuon " + file), 0);
    ltraceClear();
    Command(dst, ID_EDIT_PASTE);
    ASSERT_EQ(z->GetSheetCount(), 1) << "everything goes onto the current sheet";
    EXPECT_EQ(TopFigures(z), figures);
    tagRPT ll = LowerLeft(z);
    EXPECT_NEAR(ll.x, 0, 1e-9) << "without a paste area the data's corner goes to the origin";
    EXPECT_NEAR(ll.y, 0, 1e-9);
    EXPECT_EQ(bgnlGetRasCtrl(z->GetId())->GetCount(), 1);
    EXPECT_EQ((int)boleGetCTrackerCtrl(z->GetId())->GetNewFigs().size(), figures);
    EXPECT_GE(ltraceFind("bgbMsgNotify(0x35"), 0) << "the scale-hold option's notification 53";

    // a paste area: its centre
    boleGetCCntr(z->GetId())->SetPasteArea(BOL_PASTE_AREA, tagRAREA{1000, 2000, 3000, 6000});
    z->DeleteAllSheets();
    binitSheetCreate(z, 1, "again");
    bgnlGetRasCtrl(z->GetId())->Clear();
    Command(dst, ID_EDIT_PASTE);
    ll = LowerLeft(z);
    EXPECT_NEAR(ll.x, 2000, 1e-6);
    EXPECT_NEAR(ll.y, 4000, 1e-6);

    // text of another process: the first text format, at the paste
    // area's left and top, with the word processing's attribute
    struct {
        const char* format;
        std::string bytes;
        std::string text;
    } texts[] = {
        {"utext", std::string("\xF3\x56\x62\x97\x20\x00\x41\x00\x00\x00", 10), "\x90\x7d\x96\xca A"},  // 図面 A
        {"text", std::string("line one\r\nline two\n\0", 20), "line one\r\nline two"},
        {"utext", std::string("\0\0", 2), ""},
    };
    for (const auto& t : texts) {
        ASSERT_TRUE(convtest::WriteBytes(Path("text.bin"), t.bytes));
        ASSERT_EQ(RunOther(std::string("put ") + t.format + " " + Path("text.bin")), 0);
        z->DeleteAllSheets();
        binitSheetCreate(z, 1, "text");
        boleGetCCntr(z->GetId())->SetPasteArea(BOL_PASTE_POINT, tagRAREA{12, 34, 12, 34});
        Command(dst, ID_EDIT_PASTE);
        std::vector<B_FigNode*> v = Texts(z);
        ASSERT_EQ(v.size(), 1u) << t.format;
        EXPECT_EQ(v[0]->text, t.text) << t.format;
        ASSERT_EQ(v[0]->geom.size(), 4u);
        EXPECT_EQ(v[0]->geom[0], 12);
        EXPECT_EQ(v[0]->geom[1], 34);
        EXPECT_EQ(v[0]->geom[2], bwoGetWordProc()->GetCurStrAttr().height);
        EXPECT_EQ(v[0]->geom[3], 0.0);
    }
}

// Everything an in-process data object of these bytes would measure.
struct Measured {
    CSize size;
    CPoint grab, lowerLeft;
};
Measured Measure(CVelkView* v, CLIPFORMAT cf, const Bytes& bytes)
{
    Offered o(cf, bytes);
    Measured m;
    EXPECT_TRUE(v->MeasureDragData(o.Data(), &m.size, &m.grab, &m.lowerLeft));
    return m;
}

TEST_F(Clip, DataDraggedFromAnotherProcessIsDroppedWithItsLowerLeftCornerAtTheDropPoint)
{
    CVelkView* src = Source();
    ASSERT_NE(src, nullptr);
    const std::string file = Path("drag.bin");
    const Bytes native = Store(src->GetDocument());
    ASSERT_TRUE(WriteBytes(file, native));
    const int figures = TopFigures(Zum(src));

    CVelkView* dst = Target();
    ASSERT_NE(dst, nullptr);
    BGB_CZum* z = Zum(dst);
    CRect rc;
    dst->GetClientRect(&rc);
    const POINT c = {rc.Width() / 3, rc.Height() / 3};
    const POINT s = Screen(dst, c);
    const Measured m = Measure(dst, CVelkDoc::s_cfQuon, native);
    EXPECT_GT(m.size.cx, 0);
    EXPECT_GT(m.size.cy, 0);

    ltraceClear();
    ASSERT_EQ(Drag(dst, s, "QOpenQuon", file), 0);
    // onto the clip sheets: the source's sheets by name and scale
    ASSERT_EQ(z->GetSheetCount(), 3);
    EXPECT_STREQ(z->GetSheetAt(1)->GetSheetName(), "plan");
    EXPECT_EQ(z->GetSheetAt(2)->GetScale().denom, 10);
    EXPECT_EQ(TopFigures(z), figures);
    tagRPT want;
    bcmnClientToRealPt(dst->GetWin(), POINT{c.x, c.y + m.size.cy}, &want);
    tagRPT ll = LowerLeft(z);
    EXPECT_NEAR(ll.x, want.x, 1e-6);
    EXPECT_NEAR(ll.y, want.y, 1e-6);
    EXPECT_GE(ltraceFind("BPG_CPlaceGroup::SetMode(2)"), 0) << "not a move inside its own drawing";
    EXPECT_GE(ltraceFind("burPartition"), 0);
    EXPECT_EQ(dst->GetWndObj()->m_drag.effect, 0u) << "the feedback is gone";

    // text: the text figure's base point at the drop point
    const std::string text = Path("drag.txt");
    ASSERT_TRUE(convtest::WriteBytes(text, std::string("drop\0", 5)));
    const Measured mt = Measure(dst, CF_TEXT, Bytes{'d', 'r', 'o', 'p', 0});
    z->DeleteAllSheets();
    binitSheetCreate(z, 1, "text");
    ASSERT_EQ(Drag(dst, s, "text", text), 0);
    std::vector<B_FigNode*> v = Texts(z);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0]->text, "drop");
    bcmnClientToRealPt(dst->GetWin(), POINT{c.x - mt.grab.x, c.y - mt.grab.y + mt.size.cy}, &want);
    EXPECT_NEAR(v[0]->geom[0], want.x, 1e-6);
    EXPECT_NEAR(v[0]->geom[1], want.y, 1e-6);

    // dropped files of which one is a drawing: nothing happens
    ASSERT_TRUE(convtest::WriteBytes(Path("files.txt"), "C:\\in\\a.txt\nC:\\in\\B.QNS\n"));
    ASSERT_TRUE(convtest::WriteBytes(Path("files_ok.txt"), "C:\\in\\a.txt\n"));
    z->DeleteAllSheets();
    binitSheetCreate(z, 1, "files");
    Drag(dst, s, "files", Path("files.txt"));
    EXPECT_EQ(TopFigures(z), 0) << "a drawing among the files";
    ASSERT_EQ(Drag(dst, s, "files", Path("files_ok.txt")), 0);
    EXPECT_EQ(TopFigures(z), 1) << "no drawing: the text goes";
}

TEST_F(Clip, TheDragFeedbackFollowsTheKeysAndThePlacingGrid)
{
    CVelkView* v = Target();
    ASSERT_NE(v, nullptr);
    Offered text(CF_TEXT, Bytes{'h', 'e', 'l', 'l', 'o', 0});
    COleDataObject& data = *text.Data();
    BWD_CWnd* w = v->GetWndObj();
    ASSERT_NE(w, nullptr);

    EXPECT_EQ(v->OnDragEnter(&data, MK_CONTROL | MK_SHIFT, CPoint(50, 60)), (DWORD)DROPEFFECT_NONE);
    EXPECT_TRUE(w->m_drag.accepted);
    EXPECT_EQ(w->m_drag.effect, 0u) << "no rectangle with Ctrl and Shift";
    EXPECT_GT(w->m_drag.size.cx, 0);
    // at the same point the effect is answered and nothing is drawn
    EXPECT_EQ(v->OnDragOver(&data, MK_CONTROL, CPoint(50, 60)), (DWORD)DROPEFFECT_COPY);
    EXPECT_EQ(w->m_drag.effect, 0u);
    EXPECT_EQ(v->OnDragOver(&data, MK_CONTROL, CPoint(52, 60)), (DWORD)DROPEFFECT_COPY);
    EXPECT_EQ(w->m_drag.effect, (DWORD)DROPEFFECT_COPY);
    EXPECT_EQ(w->m_drag.last.x, 52 - w->m_drag.grab.x);
    EXPECT_EQ(v->OnDragOver(&data, 0, CPoint(70, 80)), (DWORD)DROPEFFECT_MOVE);
    EXPECT_EQ(v->OnDragOver(&data, MK_SHIFT | MK_CONTROL, CPoint(90, 80)), (DWORD)DROPEFFECT_NONE);
    EXPECT_EQ(w->m_drag.effect, 0u);

    // a placing grid: the rectangle's lower-left corner goes onto it
    brevsSetTempPtPitch(50);
    v->OnDragOver(&data, 0, CPoint(101, 103));
    tagRPT r;
    bcmnClientToRealPt(v->GetWin(), POINT{w->m_drag.last.x, w->m_drag.last.y + w->m_drag.size.cy}, &r);
    const double step = (double)v->GetWin()->GetZrat() / v->GetWin()->GetZum()->GetCoordRec().k;
    EXPECT_NEAR(std::remainder(r.x, 50.0), 0, step);
    EXPECT_NEAR(std::remainder(r.y, 50.0), 0, step);
    v->OnDragLeave();
    EXPECT_EQ(w->m_drag.effect, 0u);

    // data of no kind the view takes
    Offered none((CLIPFORMAT)::RegisterClipboardFormatA("vq other"), Bytes(4, 0));
    EXPECT_EQ(v->OnDragEnter(none.Data(), 0, CPoint(10, 10)), (DWORD)DROPEFFECT_NONE);
    EXPECT_FALSE(w->m_drag.accepted);
    EXPECT_EQ(v->OnDragOver(none.Data(), 0, CPoint(20, 20)), (DWORD)DROPEFFECT_NONE);
}

}  // namespace
