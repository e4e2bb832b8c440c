// OLE native data of a drawing: what the document stores loads again
// equal, the stored form's bytes, the three ways the drawing record's
// area, rectangle and origin are made (and that none of them moves the
// source view), the reading rules, and Velk native data converted while it
// is read.
#include "ole_env.h"
#include "NXBCNV/bcnv.h"
#include "NXBCNV/BCN_CVelkTable.h"
#include "NXBOLE/BOL_ClipSheet.h"

using namespace oletest;

namespace {

CVelkApp g_app;

// The program is set up per suite, not per test, so the tests here share g_app and the global
// state behind it.
class Native : public Program {
protected:
    static void SetUpTestSuite() { SetUpProgramOnce(g_app); }
    static void TearDownTestSuite() { TearDownProgram(); }

    // Gives a filled drawing, or nullptr when the new view has no drawing behind it. Callers must
    // test the result with ASSERT_NE before using it.
    static CVelkView* Source()
    {
        CVelkView* v = NewDrawing();
        if (!Zum(v)) return nullptr;
        FillSource(Zum(v));
        return v;
    }

    // Compares what the drawing record carries (scale, paper, coordinate size) and then the
    // sheets. Rasters and the window's zoom and origin are not covered; a test that needs them
    // checks them itself.
    static void ExpectSameDrawing(BGB_CZum* a, BGB_CZum* b)
    {
        EXPECT_EQ(a->GetZumenScale().numer, b->GetZumenScale().numer);
        EXPECT_EQ(a->GetZumenScale().denom, b->GetZumenScale().denom);
        EXPECT_EQ(a->GetPaperSize(), b->GetPaperSize());
        // A byte comparison, so the stored area must come back bit for bit, with no rounding
        // tolerance.
        EXPECT_EQ(memcmp(&a->GetPaperArea(), &b->GetPaperArea(), sizeof(tagRAREA)), 0);
        EXPECT_EQ(a->GetCoordRec().size, b->GetCoordRec().size);
        drawtest::ExpectSheetsEqual(a, b);
    }
};

TEST_F(Native, ADrawingStoredAsNativeDataLoadsAgainEqual)
{
    CVelkView* src = Source();
    ASSERT_NE(src, nullptr);
    BOOL ok = FALSE;
    Bytes data = Store(src->GetDocument(), &ok);
    ASSERT_TRUE(ok);
    CVelkView* dst = NewDrawing();
    ASSERT_NE(dst, nullptr);
    // A value that differs from the expected 1, so the check after loading proves that Load sets
    // the version itself.
    dst->GetDocument()->m_dwNativeVersion = 7;
    ASSERT_TRUE(Load(dst->GetDocument(), data));
    EXPECT_EQ(dst->GetDocument()->m_dwNativeVersion, 1u);
    ExpectSameDrawing(Zum(src), Zum(dst));
    BRC_CRasCtrl* ras = bgnlGetRasCtrl(Zum(dst)->GetId());
    ASSERT_EQ(ras->GetCount(), 1);
    EXPECT_EQ(ras->GetImage(0)->pixels, (std::vector<DWORD>{0x112233, 0x445566}));
    EXPECT_EQ(memcmp(&ras->GetImage(0)->area, &bgnlGetRasCtrl(Zum(src)->GetId())->GetImage(0)->area, 32), 0);
    // the window takes the stored zoom ratio and origin
    BGB_CWin* ws = src->GetWin();
    BGB_CWin* wd = dst->GetWin();
    LONG sx, sy, dx, dy;
    ws->GetOrigin(&sx, &sy);
    wd->GetOrigin(&dx, &dy);
    EXPECT_EQ(wd->GetZrat(), ws->GetZrat());
    EXPECT_EQ(dx, sx);
    EXPECT_EQ(dy, sy);
    // and a drawing whose native version is not 1 stores nothing
    src->GetDocument()->m_dwNativeVersion = 2;
    EXPECT_TRUE(Store(src->GetDocument(), &ok).empty());
    EXPECT_FALSE(ok);
}

TEST_F(Native, TheStoredFormHoldsItsLengthHeadDrawingRecordSectionsAndEnd)
{
    CVelkView* src = Source();
    ASSERT_NE(src, nullptr);
    BGB_CZum* z = Zum(src);
    // Must be read before Store: the stored base is compared with the number as it stood when
    // writing began.
    DWORD nextGrp = bfigGetNextGrpNo(z);
    Bytes b = Store(src->GetDocument());
    // The fixed parts are 4 bytes of length, 64 of head, 184 of drawing record and 16 each for the
    // component and end records. The size must exceed their sum because sheets and figures lie
    // between them, and the offsets read below depend on it.
    ASSERT_GT(b.size(), 4u + 64 + 184 + 32);
    // The length word does not count itself, hence the 4 taken off.
    EXPECT_EQ(DW(b, 0), b.size() - 4) << "the length word";
    const tagBFL_StdHead* head = reinterpret_cast<const tagBFL_StdHead*>(&b[4]);
    EXPECT_EQ(std::string(head->szMagic), "QUON");
    EXPECT_EQ(head->wKind, 0);
    EXPECT_EQ(head->version.m_dwMajor, 1u);
    EXPECT_EQ(head->version.m_dwMinor, 0u);
    EXPECT_EQ(head->version.m_dwSub, 0u);
    EXPECT_EQ(head->version.m_dwBuild, BGB_sCSys.m_version.GetBuild());
    EXPECT_STREQ(head->version.m_szText, "");
    EXPECT_TRUE(bfileCheckHead(head, 0));

    // Offset of the drawing record in the stored bytes, after the length word and the head. The
    // VNZ_ offsets are relative to it.
    const size_t zr = 4 + 64;
    EXPECT_EQ(DW(b, zr), 184u);
    EXPECT_EQ(DW(b, zr + 4), 1u);
    EXPECT_EQ(DW(b, zr + VNZ_EQUIP), BGB_sCSys.m_wEquipKind);
    // The paper is stored at drawing size in hundredths: 594 wide at 1:50 gives 594 * 50 * 100 =
    // 2970000.
    EXPECT_EQ(DW(b, zr + VNZ_PAPERW), 594u * 50 * 100);
    EXPECT_EQ(DW(b, zr + VNZ_PAPERH), 420u * 50 * 100);
    EXPECT_EQ(DW(b, zr + VNZ_NUMER), 1u);
    EXPECT_EQ(DW(b, zr + VNZ_DENOM), 50u);
    EXPECT_EQ(b[zr + VNZ_PAPERSIZE], 2);
    EXPECT_EQ(b[zr + VNZ_RANGE], 2) << "a range 4e8 wide";
    EXPECT_EQ((int)DW(b, zr + VNZ_ZOOM), src->GetWin()->GetZrat());
    LONG ox, oy;
    src->GetWin()->GetOrigin(&ox, &oy);
    EXPECT_EQ((LONG)DW(b, zr + VNZ_ORIGIN), ox);
    EXPECT_EQ((LONG)DW(b, zr + VNZ_ORIGIN + 4), oy);
    // the base: the next group number when writing began plus the groups written
    EXPECT_GT(DW(b, zr + VNZ_GRPBASE), nextGrp);
    for (int off : {12, 44, 86, 100, 172, 180}) EXPECT_EQ(DW(b, zr + off), 0u) << off;

    // records in drawing order: each sheet before its figures, the raster,
    // the component section, the end
    std::vector<DWORD> kinds;
    size_t compAt = 0;
    // Without the length word, so offsets into the payload are 4 less than those into b. The walk
    // starts at 64, which is the drawing record.
    const Bytes payload(b.begin() + 4, b.end());
    for (const Rec& r : Records(payload, 64)) {
        // Group records are left out, so the list below shows the order of sheets, raster,
        // component section and end, but not where the figures lie between them.
        if (r.kind == 2 || r.kind == 4 || r.kind == 3 || r.kind == 0x70001) kinds.push_back(r.kind);
        if (r.kind == 4) compAt = r.at;
    }
    EXPECT_EQ(kinds, (std::vector<DWORD>{2, 2, 0x70001, 4, 3}));
    EXPECT_EQ(DW(payload, compAt), 16u);
    EXPECT_EQ(DW(payload, compAt + 8), 0u) << "this model keeps no components";
    // The end record takes the last 16 bytes, so this also shows that nothing follows it.
    const size_t end = payload.size() - 16;
    EXPECT_EQ(DW(payload, end), 16u);
    EXPECT_EQ(DW(payload, end + 4), 3u);
    EXPECT_EQ(DW(payload, end + 8), 0u);
    EXPECT_EQ(DW(payload, end + 12), 0u);

    // the length goes only into a storing archive
    CMemFile mf(b.data(), (UINT)b.size());
    CArchive ar(&mf, CArchive::load);
    // No real cause has this value, so the test fails if WriteSize returns without throwing.
    int cause = -1;
    try {
        CVelkOleSerialize_Quon_V1().WriteSize(ar, 5);
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        // MFC throws its exceptions as pointers, and whoever catches one without passing it on has
        // to delete it.
        e->Delete();
    }
    EXPECT_EQ(cause, (int)CArchiveException::readOnly);
}

TEST_F(Native, TheRangeKindIsStoredAndReloadedByItsWidth)
{
    // Each of the four sizes 4e6 to 4e9 has its own kind and survives the round trip. Any other
    // size tried here falls back to kind 0: 1e7 lies between 4e6 and 4e7, yet it is stored as 0
    // and reloads as 4e6, so the original size is lost.
    struct {
        double size;
        BYTE kind;
        double reloaded;
    } cases[] = {{4e6, 0, 4e6}, {4e7, 1, 4e7}, {4e8, 2, 4e8}, {4e9, 3, 4e9}, {1e7, 0, 4e6}, {8e8, 0, 4e6}};
    for (const auto& c : cases) {
        CVelkView* v = NewDrawing();
        ASSERT_NE(v, nullptr);
        Zum(v)->SetCoordSize(c.size);
        binitSheetCreate(Zum(v), 1, "s");
        Bytes b = Store(v->GetDocument());
        ASSERT_GT(b.size(), 4u + 64 + 184) << c.size;
        EXPECT_EQ(b[4 + 64 + VNZ_RANGE], c.kind) << c.size;
        CVelkView* w = NewDrawing();
        // Starts from the largest size, so a reloaded 4e6 must come from the stored kind and not
        // from what the drawing had before.
        Zum(w)->SetCoordSize(4e9);
        ASSERT_TRUE(Load(w->GetDocument(), b)) << c.size;
        EXPECT_EQ(Zum(w)->GetCoordRec().size, c.reloaded) << c.size;
        // Closes both views of this round; v and w must not be used after it.
        convtest::CloseAllDocuments(g_app);
    }
}

TEST_F(Native, CopyingASelectionOrAnAreaLeavesTheSourceViewAsItWas)
{
    CVelkView* src = Source();
    ASSERT_NE(src, nullptr);
    BGB_CZum* z = Zum(src);
    BOL_CCntr* c = boleGetCCntr(z->GetId());
    BGB_CWin* w = src->GetWin();
    const int zrat = w->GetZrat();
    LONG ox, oy;
    w->GetOrigin(&ox, &oy);
    // The searches for notifications below must see only what Store causes, so earlier calls are
    // dropped from the trace first.
    ltraceClear();

    // a copy of a window area at another zoom ratio, with two figures of
    // the second sheet selected
    const DWORD state[4] = {1, 0, 400, 300};
    c->SetClipcopyState(state);
    c->SetClipcopyZrat(250.7);
    BGB_CSheet* s2 = z->GetSheetAt(1);
    BFG_CWalkTop walk(s2);
    B_FigNode* f1 = walk.Next();
    B_FigNode* f2 = walk.Next();
    // Given in reverse on purpose: the loaded drawing must still hold f1 before f2, which shows
    // that drawing order counts and not the order of selection.
    c->SetSelection({f2, f1}, FALSE);
    Bytes b = Store(src->GetDocument());
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(w->GetZrat(), zrat) << "the source view keeps its zoom ratio";
    LONG nx, ny;
    w->GetOrigin(&nx, &ny);
    EXPECT_EQ(nx, ox);
    EXPECT_EQ(ny, oy);
    EXPECT_EQ(ltraceFind("bgbMsgNotify(0x7D3"), -1) << "no zoom notification (2003)";
    EXPECT_EQ(ltraceFind("bgbMsgNotify(0x7D4"), -1) << "no origin notification (2004)";

    const size_t zr = 4 + 64;
    // The record keeps the whole number 250, while the rectangle is worked out with the full
    // 250.7. Its right side is 2970000 / 250.7, truncated to 11846; with 250 it would be 11880.
    EXPECT_EQ(DW(b, zr + VNZ_ZOOM), 250u) << "the clip-copy ratio, truncated";
    tagRAREA area;
    memcpy(&area, &b[zr + VNZ_AREA], sizeof(area));
    EXPECT_EQ(memcmp(&area, &z->GetPaperArea(), sizeof(area)), 0) << "the paper";
    RECT rc;
    memcpy(&rc, &b[zr + VNZ_RECT], sizeof(rc));
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.top, 0);
    EXPECT_EQ(rc.right, (LONG)(100.0 * 594 * 50 / 250.7));
    EXPECT_EQ(rc.bottom, (LONG)(100.0 * 420 * 50 / 250.7));
    // Store also leaves the rectangle it wrote in the drawing's OLE control, as both the initial
    // and the activation rectangle.
    RECT ir = c->GetInitialRect(), ar = c->GetActivationRect();
    EXPECT_EQ(memcmp(&ir, &rc, sizeof(rc)), 0);
    EXPECT_EQ(memcmp(&ar, &rc, sizeof(rc)), 0);
    EXPECT_EQ(c->GetNativeCnt(), 0);

    // only the selected figures, in drawing order, after their sheet
    CVelkView* dst = NewDrawing();
    ASSERT_TRUE(Load(dst->GetDocument(), b));
    BGB_CZum* d = Zum(dst);
    // The source has two sheets, but the first holds no selected figure and is therefore not
    // written.
    ASSERT_EQ(d->GetSheetCount(), 1);
    EXPECT_STREQ(d->GetSheetAt(0)->GetSheetName(), s2->GetSheetName());
    BFG_CWalkTop got(d->GetSheetAt(0));
    drawtest::ExpectNodesEqual(got.Next(), f1, "first");
    drawtest::ExpectNodesEqual(got.Next(), f2, "second");
    EXPECT_EQ(got.Next(), nullptr);
    EXPECT_EQ(bgnlGetRasCtrl(d->GetId())->GetCount(), 0) << "no raster was selected";

    // a cut area: the area in order, its rectangle, its left and top corner
    const tagRAREA cut = {300, 200, 100, 50};
    c->SetCutArea(&cut);
    b = Store(src->GetDocument());
    memcpy(&area, &b[zr + VNZ_AREA], sizeof(area));
    EXPECT_EQ(area.left, 100);
    EXPECT_EQ(area.bottom, 50);
    EXPECT_EQ(area.right, 300);
    EXPECT_EQ(area.top, 200);
    tagPT ip;
    // The expected origin goes through the drawing's own coordinate conversion, because the record
    // holds integer coordinates while the cut area is in real ones.
    bcmnRealToIntPt(z->GetCoordRec(), tagRPT{100, 200}, &ip);
    EXPECT_EQ((LONG)DW(b, zr + VNZ_ORIGIN), ip.x);
    EXPECT_EQ((LONG)DW(b, zr + VNZ_ORIGIN + 4), ip.y);
    // With a cut area the window's own ratio is stored, not the clip-copy ratio of 250.7 set
    // earlier in this test.
    EXPECT_EQ((int)DW(b, zr + VNZ_ZOOM), zrat);
    EXPECT_EQ(w->GetZrat(), zrat);

    // without a window the drawing stores nothing
    c->SetCutArea(nullptr);
    z->SetCurWid(0);
    BOOL ok = TRUE;
    EXPECT_TRUE(Store(src->GetDocument(), &ok).empty());
    EXPECT_FALSE(ok);
}

// A payload of the head of a stored drawing, a drawing record of our own
// and the records given.
Bytes Payload(const Bytes& stored, DWORD base, const Bytes& records)
{
    // Takes the head and drawing record, bytes 4 to 251 of the stored data, so stored must be at
    // least 252 bytes long. The result has no length word; callers pass it through Framed before
    // loading.
    Bytes p(stored.begin() + 4, stored.begin() + 4 + 64 + 184);
    memcpy(&p[64 + VNZ_GRPBASE], &base, 4);
    p.insert(p.end(), records.begin(), records.end());
    return p;
}

Bytes SheetRecord(const char* name)
{
    // Zero-filled, so fields not set below are 0. A record begins with its size in bytes and then
    // its kind, here 56 and 2.
    Bytes r(56, 0);
    DWORD v = 56;
    memcpy(&r[0], &v, 4);
    v = 2;
    memcpy(&r[4], &v, 4);
    // The name field runs from byte 8 to 39. Copying at most 31 characters leaves byte 39 zero, so
    // a long name is cut but still terminated.
    strncpy((char*)&r[8], name, 31);
    r[48] = 1;
    LONG one = 1;
    memcpy(&r[40], &one, 4);
    memcpy(&r[44], &one, 4);
    return r;
}

// The group records of one line figure, as the writer writes it.
Bytes LineGroup(CVelkView* v)
{
    // Adds a sheet and a figure to the view it is given, so pass a scratch drawing and not one
    // under test.
    BGB_CZum* z = v->GetDocument()->GetZum();
    BGB_CSheet* s = binitSheetCreate(z, 1, "tmp");
    drawtest::Add(s, B_FIGKIND_LINE, {1, 2, 3, 4});
    Bytes b = Store(v->GetDocument());
    const Bytes payload(b.begin() + 4, b.end());
    Bytes g;
    // Skips the head and drawing record, then keeps just the group kinds. Without their sheet
    // record the bytes can be placed after any sheet, or before the first one.
    for (const Rec& r : Records(payload, 64 + 184))
        if (r.kind >= 0x50001 && r.kind <= 0x5000C) g.insert(g.end(), payload.begin() + r.at, payload.begin() + r.at + r.size);
    return g;
}

TEST_F(Native, ReadingEndsAtBaseZeroAndAtTheEndRecordAndPassesOverFiguresWithoutASheet)
{
    CVelkView* src = Source();
    ASSERT_NE(src, nullptr);
    const Bytes stored = Store(src->GetDocument());
    CVelkView* tmp = NewDrawing();
    const Bytes line = LineGroup(tmp);
    ASSERT_FALSE(line.empty());
    // An end record in little-endian words: size 16, kind 3 and two zeros.
    const Bytes end = {16, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    auto cat = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // The expected counts show where reading stops. In the second case sheet "b" and its line
    // follow the end record and are not read. In the third, the line before "a" is dropped and
    // reading goes on, leaving one figure of two. In the last, the 8-byte record of kind 0x55
    // stops reading after the sheet, so the line behind it is lost.
    struct {
        const char* what;
        DWORD base;
        Bytes records;
        int sheets, figures;
    } cases[] = {
        {"base 0: scale and paper only", 0, cat({SheetRecord("a"), line, end}), 0, 0},
        {"figures after the end record", 5, cat({SheetRecord("a"), line, end, SheetRecord("b"), line}), 1, 1},
        {"a figure before any sheet", 5, cat({line, SheetRecord("a"), line, end}), 1, 1},
        {"an unknown kind ends it", 5, cat({SheetRecord("a"), Bytes{8, 0, 0, 0, 0x55, 0, 0, 0}, line, end}), 1, 0},
    };
    for (const auto& c : cases) {
        CVelkView* v = NewDrawing();
        ASSERT_NE(v, nullptr);
        ASSERT_TRUE(Load(v->GetDocument(), Framed(Payload(stored, c.base, c.records)))) << c.what;
        BGB_CZum* z = Zum(v);
        // Scale and paper come from the copied drawing record, so they hold in every case, even
        // where base 0 keeps the records from being read.
        EXPECT_EQ(z->GetZumenScale().denom, 50) << c.what;
        EXPECT_EQ(z->GetPaperSize(), 2) << c.what;
        EXPECT_EQ(z->GetSheetCount(), c.sheets) << c.what;
        EXPECT_EQ((int)bfigCountFigures(z), c.figures) << c.what;
    }
}

TEST_F(Native, OnlyAQuonOrAVelkHeadIsReadAndLengthsAreTrustedOnlyAsFarAsTheDataGoes)
{
    CVelkView* src = Source();
    ASSERT_NE(src, nullptr);
    const Bytes good = Store(src->GetDocument());
    // loaded (the document's reader) and pasted (the view's, which takes
    // the head's version only)
    struct {
        const char* what;
        Bytes data;
        BOOL ok;
        bool pasted;
    } cases[] = {
        {"the stored data", good, TRUE, true},
        {"another product word", [&] { Bytes b = good; memcpy(&b[4], "OTHER\0\0", 8); return b; }(), FALSE, true},
        {"a Quon head of another file kind", [&] { Bytes b = good; b[4 + 8] = 3; return b; }(), FALSE, true},
        {"a length below the head", [&] { Bytes b = good; DWORD n = 63; memcpy(&b[0], &n, 4); return b; }(), FALSE, false},
        {"a length beyond the data",
         [&] { Bytes b = good; DWORD n = 0x7FFFFFF0; memcpy(&b[0], &n, 4); return b; }(), FALSE, false},
        {"one byte short", Bytes(good.begin(), good.end() - 1), FALSE, false},
        {"the length alone", Bytes(good.begin(), good.begin() + 4), FALSE, false},
        {"nothing", Bytes(), FALSE, false},
    };
    for (const auto& c : cases) {
        CVelkView* v = NewDrawing();
        ASSERT_NE(v, nullptr);
        v->GetDocument()->m_dwNativeVersion = 9;
        EXPECT_EQ(Load(v->GetDocument(), c.data), c.ok) << c.what;
        // A refused load must leave the new drawing without sheets; an accepted one brings the two
        // sheets of the source.
        EXPECT_EQ(Zum(v)->GetSheetCount(), c.ok ? 2 : 0) << c.what;
        // the same bytes in a global block pasted into a drawing of one sheet
        CVelkView* w = NewDrawing();
        binitSheetCreate(Zum(w), 1, "paste");
        // With no data there is no block to offer, so nothing is pasted and the figure count stays
        // 0, as the case expects.
        if (!c.data.empty()) {
            Offered o(CVelkDoc::s_cfQuon, c.data);
            w->PasteFrom(FALSE, o.Data(), 0, TRUE);
        }
        // Figures are counted rather than sheets, because the target already has its own empty
        // sheet before the paste.
        EXPECT_EQ(bfigCountFigures(Zum(w)) > 0, c.pasted) << c.what << " (pasted)";
        convtest::CloseAllDocuments(g_app);
    }
}

// A Velk drawing of every Velk figure kind on two sheets (the second with
// its own scale, a colour and a colour record), on a free paper size.
velkgen::Drawing VelkSample()
{
    velkgen::Drawing d = velkgen::Sample(21, 7, 1);
    d.layerNames.clear();
    d.equipRecords.clear();
    d.paperRecord = 17;
    d.numer = 1;
    d.denom = 200;
    // Gives one figure the colour number that the conversion test remaps in its table, so the
    // table's effect can be seen.
    d.sheets[0].figures[0].color = 2;
    return d;
}

TEST_F(Native, VelkNativeDataConvertsThroughTheTableLikeAVelkDrawing)
{
    velkgen::Drawing d = VelkSample();
    // a table of the converter's own: colour 2 becomes an RGB colour
    BCN_CVelkTable table;
    table.BuildDefault();
    table.m_color[2] = BBATR_COLOR_RGB | 0x123456;
    // The table is set by pointer and is a local of this test, so it has to be unset before the
    // test ends. Both the file opened next and the native load run while it is set, so both
    // convert through it.
    bcnvSetCurrentTable(BCNV_IMPORT_VELK, &table);
    CVelkView* file = OpenVelk("velk.nxc", d);
    CVelkView* native = NewDrawing();
    ASSERT_NE(file, nullptr);
    ASSERT_NE(native, nullptr);
    // The result is kept and asserted after the table is unset, because a failing ASSERT returns
    // at once and would leave the pointer to the local table in place.
    BOOL ok = Load(native->GetDocument(), Framed(VelkPayload(d)));
    bcnvSetCurrentTable(BCNV_IMPORT_VELK, nullptr);
    ASSERT_TRUE(ok);
    EXPECT_EQ(native->GetDocument()->m_dwNativeVersion, 1u);
    BGB_CZum* a = Zum(file);
    BGB_CZum* b = Zum(native);
    EXPECT_EQ(b->GetZumenScale().denom, 200);
    EXPECT_EQ(b->GetPaperSize(), 8) << "a paper that is no standard one";
    EXPECT_EQ(b->GetPaperArea().right, 420.0);
    EXPECT_EQ(b->GetPaperArea().top, 297.0);
    drawtest::ExpectSheetsEqual(a, b);
    // Comparing the two drawings is not enough, since they would also agree if both ignored the
    // table. At least one figure must carry the RGB colour that the table gives.
    bool sawTableColour = false;
    for (int i = 0; i < b->GetSheetCount(); ++i) {
        BFG_CWalkTop walk(b->GetSheetAt(i));
        while (B_FigNode* n = walk.Next()) sawTableColour |= n->attr.color == (BBATR_COLOR_RGB | 0x123456);
    }
    EXPECT_TRUE(sawTableColour) << "the table's colour";
}

TEST_F(Native, VelkSheetsAreReusedByNameAndScaleAndAHeadThatFailsIsReported)
{
    velkgen::Drawing d;
    d.equip = 1;
    d.grpBase = 0;  // a base of 0 does not end the reading of Velk data
    velkgen::Sheet a;
    a.name = "same";
    a.figures = {velkgen::Figure{velkgen::VK_LINE, 0, 0, 1, 1, {0, 0, 1, 1}, ""}};
    velkgen::Sheet b = a;  // the same name and scale: reused
    velkgen::Sheet c = a;  // the same name, its own scale: a sheet of its own
    c.useZumScale = false;
    c.denom = 5;
    d.sheets = {a, b, c};
    CVelkView* v = NewDrawing();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(Load(v->GetDocument(), Framed(VelkPayload(d))));
    BGB_CZum* z = Zum(v);
    ASSERT_EQ(z->GetSheetCount(), 2);
    // The figures of the first two Velk sheets are gathered in one sheet, so it holds two; the
    // third sheet keeps its one.
    EXPECT_EQ(z->GetSheetAt(0)->GetFigureCount(), 2u);
    EXPECT_EQ(z->GetSheetAt(1)->GetFigureCount(), 1u);
    EXPECT_EQ(z->GetSheetAt(1)->GetScale().denom, 5);

    // a version older than the system treats: the message, no drawing
    d.version[0] = 0;
    CVelkView* w = NewDrawing();
    // Queues the answer to the message box before the load that raises it. The last check of the
    // test, that no answer is pending, shows that the box was really asked for.
    lscriptPush("bmsgDispMsgBox", IDOK);
    ltraceClear();
    EXPECT_FALSE(Load(w->GetDocument(), Framed(VelkPayload(d))));
    EXPECT_GE(ltraceFind("bmsgDispMsgBox(0x9004B"), 0);
    EXPECT_EQ(Zum(w)->GetSheetCount(), 0);
    EXPECT_FALSE(lscriptPending("bmsgDispMsgBox"));
}

}  // namespace
