// Client items of a drawing document over Wine's OLE: an object of the
// project's own test server (vq_olesrv, registered in the test prefix for
// this program only) made, run through its verbs, heard changing and
// saving, stored and loaded again; static pictures from data, from the
// clipboard and from an ".EMF" file; the archive form of an item read
// back from damaged bytes. Then the drawing's items: a pasted picture
// with its figure, the main frame's OLE item requests, and the server
// item's picture of the drawing.
#include "ole_env.h"
#include "ole_srv_env.h"
#include <cmath>
#include <cstring>
#include <random>
#include <functional>
#include "VelkCntrItem.h"
#include "VelkOleState.h"
#include "VelkSrvrItem.h"
#include "afx/afxodlgs.h"
#include "afx/afxtest.h"
#include <functional>
#include "NXBCOMMN/bcmnCoord.h"
#include "NXBDRIVE/bfig.h"
#include "NXBOLE/bolestg.h"
#include "NXBOLE/BOL_CTrackerCtrl.h"
#include "NXBLIBRY/CMenuXP.h"
#include "NXBCOMMN/bgbNotify.h"
#include "NXBZLINK/bzl.h"
#include "NXBCOMMN/BGB_CWin.h"
#include "BFR_CFrameAccess.h"

using namespace oletest;

namespace {

// Tests OLE items on three levels: bare client items whose notifications are recorded, items tied
// to a drawing's figures and kept storages, and the server item that renders the drawing. One
// registration of the test server and one application serve the suite, while each test gets a
// drawing of its own. The test server runs in another process, so its effects are waited for with
// PumpUntil() instead of being read right after a verb. Answers to dialogs and message boxes are
// queued before the action that raises them, and the trace is cleared before the calls it has to
// show.
CVelkApp g_app;

// An item that records what it hears.
class Heard : public COleClientItem {
public:
    explicit Heard(COleDocument* pDoc) : COleClientItem(pDoc) {}
    // Only records; the base class's handler is not called. The parameter's meaning depends on the
    // code: the new state for OLE_CHANGED_STATE, the aspect for OLE_CHANGED.
    void OnChange(OLE_NOTIFICATION nCode, DWORD dwParam) override { m_heard.push_back({nCode, dwParam}); }
    // The record is never emptied, so this answers for the item's whole life so far, not for the
    // last step.
    bool Has(OLE_NOTIFICATION code, DWORD param) const
    {
        for (auto& h : m_heard)
            if (h.first == code && h.second == param) return true;
        return false;
    }
    bool HasCode(OLE_NOTIFICATION code) const
    {
        for (auto& h : m_heard)
            if (h.first == code) return true;
        return false;
    }
    std::vector<std::pair<OLE_NOTIFICATION, DWORD>> m_heard;
};

class Items : public Program {
protected:
    static void SetUpTestSuite()
    {
        // The registration is made before the program starts and is deleted after it ends, so the
        // class id can be resolved for as long as items may exist.
        s_reg = new TestServerRegistration;
        SetUpProgramOnce(g_app);
    }
    static void TearDownTestSuite()
    {
        TearDownProgram();
        delete s_reg;
        s_reg = nullptr;
    }
    void SetUp() override
    {
        Program::SetUp();
        ASSERT_TRUE(s_reg->ok) << "the test server registers";
        m_view = NewDrawing();
        ASSERT_NE(m_view, nullptr);
        m_doc = m_view->GetDocument();
    }

    // Bytes of an item's archive form.
    static Bytes Stored(COleClientItem* item)
    {
        // The archive is closed in an inner block because it buffers its output; the file's length
        // is complete only after that. An empty result skips the read.
        CMemFile mf;
        {
            CArchive ar(&mf, CArchive::store);
            item->Serialize(ar);
            ar.Close();
        }
        Bytes b((size_t)mf.GetLength());
        mf.SeekToBegin();
        if (!b.empty()) mf.Read(b.data(), (UINT)b.size());
        return b;
    }
    // An item loaded from an archive form; false when the load threw.
    static bool LoadInto(COleClientItem* item, const Bytes& b)
    {
        // The memory file works directly on the buffer it is given and needs it writable, so the
        // load runs on a copy. The copy is declared first and so outlives the file and the
        // archive. Empty input is passed as a null buffer of length 0.
        Bytes copy = b;
        CMemFile mf(copy.empty() ? nullptr : copy.data(), (UINT)copy.size());
        CArchive ar(&mf, CArchive::load);
        try {
            item->Serialize(ar);
        } catch (CException* e) {
            e->Delete();
            return false;
        }
        return true;
    }

    static TestServerRegistration* s_reg;
    CVelkView* m_view = nullptr;
    CVelkDoc* m_doc = nullptr;
};
TestServerRegistration* Items::s_reg = nullptr;

// A data source that offers a picture in one format: a blue enhanced
// metafile, a red DIB, or a green metafile picture.
COleDataSource* PictureSource(CLIPFORMAT cf)
{
    // The caller owns the returned source. If it goes to the clipboard, FlushClipboard() lets it
    // go; otherwise the caller ends it with InternalRelease().
    COleDataSource* src = new COleDataSource;
    if (cf == CF_ENHMETAFILE) {
        RECT frame = {0, 0, 5000, 2500};  // HIMETRIC
        HDC dc = ::CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
        // Device units, chosen larger than the frame so that one colour covers the whole picture.
        // The frame of 5000 by 2500 is the extent the tests expect back.
        RECT all = {0, 0, 2000, 2000};
        HBRUSH br = ::CreateSolidBrush(RGB(0, 0, 255));
        ::FillRect(dc, &all, br);
        ::DeleteObject(br);
        STGMEDIUM med{};
        med.tymed = TYMED_ENHMF;
        med.hEnhMetaFile = ::CloseEnhMetaFile(dc);
        // The source takes the medium over, so the metafile is not deleted here.
        src->CacheData(CF_ENHMETAFILE, &med);
    } else if (cf == CF_DIB) {
        const int w = 8, h = 8;
        // A 40-byte header and 8 * 8 * 4 = 256 bytes of pixels. Zero initialisation leaves the
        // compression field at BI_RGB, and 32-bit pixels need no palette.
        HGLOBAL g = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + w * h * 4);
        auto* bi = static_cast<BITMAPINFOHEADER*>(::GlobalLock(g));
        bi->biSize = sizeof *bi;
        bi->biWidth = w;
        bi->biHeight = h;
        bi->biPlanes = 1;
        bi->biBitCount = 32;
        DWORD* px = reinterpret_cast<DWORD*>(bi + 1);
        for (int i = 0; i < w * h; ++i) px[i] = 0x00FF0000;  // red (BGRA)
        ::GlobalUnlock(g);
        src->CacheGlobalData(CF_DIB, g);
    } else {
        HDC dc = ::CreateMetaFileA(nullptr);
        ::SetWindowExtEx(dc, 100, 100, nullptr);
        HBRUSH br = ::CreateSolidBrush(RGB(0, 255, 0));
        RECT all = {0, 0, 100, 100};
        ::FillRect(dc, &all, br);
        ::DeleteObject(br);
        HGLOBAL g = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
        auto* mp = static_cast<METAFILEPICT*>(::GlobalLock(g));
        // In this mode the picture's size comes from xExt and yExt in HIMETRIC, 3000 by 1500, and
        // not from the 100 by 100 units in which it was drawn.
        mp->mm = MM_ANISOTROPIC;
        mp->xExt = 3000;
        mp->yExt = 1500;
        mp->hMF = ::CloseMetaFile(dc);
        ::GlobalUnlock(g);
        STGMEDIUM med{};
        med.tymed = TYMED_MFPICT;
        med.hMetaFilePict = g;
        src->CacheData(CF_METAFILEPICT, &med);
    }
    return src;
}

TEST_F(Items, AnObjectOfTheTestServerRunsItsVerbsReportsItsChangesAndKeepsWhatItSaved)
{
    Heard* item = new Heard(m_doc);
    ASSERT_TRUE(item->CreateNewItem(TestServerClsid()));
    EXPECT_EQ(item->GetType(), OT_EMBEDDED);
    EXPECT_EQ(item->GetItemState(), (UINT)COleClientItem::loadedState);
    EXPECT_TRUE(item->Has(OLE_CHANGED_STATE, COleClientItem::loadedState));
    EXPECT_EQ(item->GetUserType(), CString("VQ テスト ピクチャ"));
    EXPECT_EQ(item->GetItemName(), CString("Embedding 1"));
    CSize ext;
    ASSERT_TRUE(item->GetExtent(&ext));
    EXPECT_EQ(ext, CSize(4000, 2000));

    // show: the server's window opens and the item is open
    EXPECT_TRUE(item->DoVerb(OLEIVERB_SHOW, m_view));
    EXPECT_TRUE(PumpUntil([&] { return item->GetItemState() == COleClientItem::openState; }));
    EXPECT_TRUE(item->IsRunning());

    // the change verb: the object saves itself into the item's storage,
    // the document is modified, the view changes
    m_doc->SetModifiedFlag(FALSE);
    EXPECT_TRUE(item->DoVerb(1, m_view));
    // Saving and changing are reported separately and may come in either order, so both are waited
    // for before the item's storage is read.
    EXPECT_TRUE(PumpUntil([&] { return item->HasCode(OLE_SAVED) && item->Has(OLE_CHANGED, DVASPECT_CONTENT); }));
    EXPECT_TRUE(m_doc->IsModified());
    PictureState st;
    ASSERT_TRUE(ReadPictureState(item->m_lpStorage, &st));
    EXPECT_EQ(st.counter, 1u);
    // A COLORREF holds red in the low byte, so 0x00C000 is the green RGB(0, 0xC0, 0) that the
    // drawn picture is compared with below.
    EXPECT_EQ(st.color, 0x00C000u);

    // the close verb: the server closes it; the item is loaded again and
    // draws the last picture from its cache
    EXPECT_TRUE(item->DoVerb(2, m_view));
    EXPECT_TRUE(PumpUntil([&] { return item->HasCode(OLE_CLOSED); }));
    EXPECT_EQ(item->GetItemState(), (UINT)COleClientItem::loadedState);
    // The close notification does not by itself mean that the object has stopped. Waiting for the
    // end of running makes sure that the colour read next comes from the cache and not from the
    // server.
    EXPECT_TRUE(PumpUntil([&] { return !item->IsRunning(); }));
    EXPECT_EQ(DrawnColor(item), RGB(0, 0xC0, 0));

    // an item without an object runs no verb and says so
    Heard* empty = new Heard(m_doc);
    // The queued answer closes the message box that the refused verb puts up.
    lscriptPush("AfxMessageBox", IDOK);
    EXPECT_FALSE(empty->DoVerb(OLEIVERB_PRIMARY, m_view));
    empty->Delete();

    // the archive form carries the storage: a new item loads the same
    // object without its server and draws the same picture
    Bytes b = Stored(item);
    Heard* again = new Heard(m_doc);
    ASSERT_TRUE(LoadInto(again, b));
    EXPECT_EQ(again->GetType(), OT_EMBEDDED);
    // The loaded item takes its number from the archive, so two items in this document now share
    // one. The clone counts from the highest number present, and 1 and 1 give 2.
    EXPECT_EQ(again->m_dwItemNumber, item->m_dwItemNumber);
    ASSERT_TRUE(ReadPictureState(again->m_lpStorage, &st));
    EXPECT_EQ(st.counter, 1u);
    EXPECT_FALSE(again->IsRunning());
    EXPECT_EQ(DrawnColor(again), RGB(0, 0xC0, 0));
    EXPECT_TRUE(again->GetExtent(&ext));

    // a clone holds a copy of the storage under a new number
    Heard* clone = new Heard(m_doc);
    ASSERT_TRUE(clone->CreateCloneFrom(again));
    EXPECT_EQ(clone->m_dwItemNumber, 2u) << "one above the highest";
    ASSERT_TRUE(ReadPictureState(clone->m_lpStorage, &st));
    EXPECT_EQ(st.counter, 1u);
    for (Heard* p : {item, again, clone}) p->Delete();
    POSITION pos = m_doc->GetStartPosition();
    EXPECT_EQ(m_doc->GetNextClientItem(pos), nullptr) << "the items left the document";
}

TEST_F(Items, StaticPicturesBecomeStaticItemsFromDataAndFromTheClipboard)
{
    struct Case {
        CLIPFORMAT cf;
        COLORREF color;
        // A width of 0 leaves the extent unchecked. This bitmap states its size in pixels only,
        // with no resolution to turn them into HIMETRIC.
        LONG cx, cy;  // HIMETRIC
    } cases[] = {{CF_ENHMETAFILE, RGB(0, 0, 255), 5000, 2500},
                 {CF_METAFILEPICT, RGB(0, 255, 0), 3000, 1500},
                 {CF_DIB, RGB(255, 0, 0), 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cf);
        for (bool clipboard : {false, true}) {
            SCOPED_TRACE(clipboard ? "clipboard" : "data");
            COleDataSource* src = PictureSource(c.cf);
            COleDataObject data;
            if (clipboard) {
                src->SetClipboard();
                ASSERT_TRUE(data.AttachClipboard());
            } else {
                data.Attach(src->GetDataObject(TRUE), TRUE);
            }
            EXPECT_TRUE(COleClientItem::CanCreateFromData(&data));
            Heard* item = new Heard(m_doc);
            ASSERT_TRUE(item->CreateStaticFromData(&data));
            EXPECT_EQ(item->GetType(), OT_STATIC);
            CSize ext;
            EXPECT_TRUE(item->GetCachedExtent(&ext));
            if (c.cx) EXPECT_EQ(ext, CSize(c.cx, c.cy));
            EXPECT_EQ(DrawnColor(item), c.color);
            // it goes through the archive form as it is
            Bytes b = Stored(item);
            Heard* again = new Heard(m_doc);
            ASSERT_TRUE(LoadInto(again, b));
            EXPECT_EQ(again->GetType(), OT_STATIC);
            EXPECT_EQ(DrawnColor(again), c.color);
            item->Delete();
            again->Delete();
            // The data object lets go of the source before the source itself is released. The
            // clipboard is flushed in its own branch, so the next case does not find this picture
            // there.
            data.Release();
            if (clipboard)
                COleDataSource::FlushClipboard();
            else
                src->InternalRelease();
        }
    }
}

TEST_F(Items, AnEnhancedMetafileFileInsertsAsAStaticPictureAndAFileNoClassClaimsIsRefused)
{
    std::string path = s_dir + "picture.EMF";
    RECT frame = {0, 0, 6000, 3000};
    HDC dc = ::CreateEnhMetaFileA(nullptr, path.c_str(), &frame, nullptr);
    ASSERT_NE(dc, nullptr);
    RECT all = {0, 0, 4000, 4000};
    HBRUSH br = ::CreateSolidBrush(RGB(255, 0, 255));
    ::FillRect(dc, &all, br);
    ::DeleteObject(br);
    ::DeleteEnhMetaFile(::CloseEnhMetaFile(dc));

    Heard* item = new Heard(m_doc);
    FORMATETC fe{CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF};
    // No class is named, so the file's form alone decides, and the result is a static item. The
    // upper-case extension is accepted here.
    ASSERT_TRUE(item->CreateFromFile(path.c_str(), CLSID_NULL, OLERENDER_FORMAT, CF_ENHMETAFILE, &fe));
    EXPECT_EQ(item->GetType(), OT_STATIC);
    CSize ext;
    EXPECT_TRUE(item->GetCachedExtent(&ext));
    EXPECT_EQ(ext, CSize(6000, 3000));
    EXPECT_EQ(DrawnColor(item), RGB(255, 0, 255));
    item->Delete();

    // the same file asked for in another form, and a file that is no
    // picture, make no item
    std::string text = s_dir + "words.txt";
    ASSERT_TRUE(WriteBytes(text, Bytes{'a', 'b', 'c'}));
    for (const std::string& p : {path, text}) {
        Heard* none = new Heard(m_doc);
        EXPECT_FALSE(none->CreateFromFile(p.c_str(), CLSID_NULL, OLERENDER_FORMAT, CF_METAFILEPICT));
        // A failed creation has to leave the item as if nothing had been tried: empty state and no
        // object. It stays in the document until Delete() is called.
        EXPECT_EQ(none->GetItemState(), (UINT)COleClientItem::emptyState);
        EXPECT_EQ(none->m_lpObject, nullptr);
        none->Delete();
    }
}

TEST_F(Items, DamagedArchiveFormsOfAnItemNeverCrashAndLeaveTheItemEmpty)
{
    COleDataSource* src = PictureSource(CF_ENHMETAFILE);
    COleDataObject data;
    data.Attach(src->GetDataObject(TRUE), TRUE);
    Heard* item = new Heard(m_doc);
    ASSERT_TRUE(item->CreateStaticFromData(&data));
    // One well-formed archive form is the starting point for each damaged copy. The item and its
    // data source are released first, so the loads depend on these bytes alone.
    const Bytes seed = Stored(item);
    item->Delete();
    data.Release();
    src->InternalRelease();

    // The fixed seed lets the same build repeat the same 3000 variants, so a failure can be
    // reproduced.
    std::mt19937 r(22);
    int loaded = 0;
    for (int i = 0; i < 3000; ++i) {
        Bytes b = seed;
        switch (r() % 4) {
        case 0:  // the head: magic, number, type, aspect
            // Picks one of the four 4-byte fields at offsets 0, 4, 8 and 12. Two times in three
            // the value lies below 16, which is more likely to pass a first plausibility check and
            // reach the code behind it; otherwise it is a full 32-bit number.
            vqfuzz::Put(b, 4 * (r() % 4), r() % 3 ? r() % 16 : r());
            break;
        case 1:  // cut anywhere
            // The new length is always shorter than the seed and can be 0, which LoadInto() passes
            // on as an empty file.
            b.resize(r() % b.size());
            break;
        case 2:  // bytes of the storage
            // Flips one bit in each of 1 to 8 places behind the 16-byte head. A place may be hit
            // more than once.
            for (int k = 0, n = 1 + r() % 8; k < n; ++k) b[16 + r() % (b.size() - 16)] ^= (BYTE)(1u << (r() % 8));
            break;
        default:  // kinds, name lengths and stream lengths of the elements
            vqfuzz::Put(b, 16 + r() % (b.size() - 16), r() % 2 ? r() : r() % 0x40);
            break;
        }
        Heard* it = new Heard(m_doc);
        if (LoadInto(it, b)) {
            ++loaded;
            EXPECT_NE(it->m_lpObject, nullptr);
            // measured, not drawn: the picture itself is Wine's to play
            CSize ext;
            // The result is ignored on purpose: damaged picture data may have no extent, and the
            // call only has to return.
            it->GetCachedExtent(&ext);
        } else {
            EXPECT_EQ(it->m_lpObject, nullptr);
            EXPECT_EQ(it->GetItemState(), (UINT)COleClientItem::emptyState);
        }
        it->Delete();
    }
    // Without this the test would also pass if each variant were refused, and the checks of a
    // loaded item would never have run.
    EXPECT_GT(loaded, 0) << "some damage is harmless";
}

// ---------------------------------------------------------------------------
// The drawing's items: paste, the OLE item requests, the server item

class DrawingItems : public Items {
protected:
    void SetUp() override
    {
        Items::SetUp();
        m_state = new CVelkOleState;
        m_state->Register();
        m_zum = m_doc->GetZum();
        ASSERT_NE(m_zum, nullptr);
        if (!m_zum->GetCurrentSheet()) binitSheetCreate(m_zum, 1, "items");
        m_cntr = boleGetCCntr(m_zum->GetId());
        ASSERT_NE(m_cntr, nullptr);
    }
    void TearDown() override
    {
        // The items and the program go first; the state object was registered for them and is
        // deleted after them.
        Items::TearDown();
        delete m_state;
        m_state = nullptr;
    }
    // What the main frame answers to an OLE item request.
    static LRESULT Request(int code, void* rec) { return s_pMain->SendMessage(0x52C, (WPARAM)code, (LPARAM)rec); }
    // The document's drawing items.
    std::vector<CVelkCntrItem*> DocItems() const
    {
        // Items of other classes are passed over and the document's order is kept. The tests rely
        // on that order when they take a newly added item with back() or by index.
        std::vector<CVelkCntrItem*> v;
        POSITION pos = m_doc->GetStartPosition();
        while (COleClientItem* p = m_doc->GetNextClientItem(pos))
            if (CVelkCntrItem* c = DYNAMIC_DOWNCAST(CVelkCntrItem, p)) v.push_back(c);
        return v;
    }
    // An item of the test server in the drawing with its figure (after
    // the change verb: counter 1).
    CVelkCntrItem* ServerItem()
    {
        CVelkCntrItem* item = new CVelkCntrItem(m_doc, m_zum->GetId());
        if (!item->CreateNewItem(TestServerClsid())) return nullptr;
        // The verb, the close and the wait run in this order, so the item comes back loaded, with
        // no server behind it and a storage whose counter is 1. Callers compare copies and reloads
        // with that value.
        item->DoVerb(1, m_view);
        item->Close();
        PumpUntil([&] { return !item->IsRunning(); });
        BOL_CntrInf inf{nullptr, item, tagIAREA{1000, 1000, 5000, 3000}, m_zum->GetId(), {}};
        strcpy(inf.name, item->GetItemName());
        m_cntr->SetCntrInf(inf);
        return voleCreateItemFigure(item) ? item : nullptr;
    }

    // The drawing written as a Quon drawing of the name and opened again
    // through the program (every drawing closed first); its view.
    CVelkView* WriteAndReopen(const std::string& name)
    {
        std::string path = s_dir + name;
        ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileA(path.c_str());
        if (bzlZumWrite(path.c_str(), m_zum) != 1) return nullptr;
        // From here the fixture's view, document, drawing and container pointers are stale, as are
        // any items a test still holds. A caller has to take them again from the returned view.
        // The closing comes only after a successful write, so a failed write leaves them as they
        // were.
        convtest::CloseAllDocuments(*s_pApp);
        lscriptPush("bmsgDispMsgBox", IDNO);
        return ViewOf(s_pApp->OpenDocumentFile(path.c_str()));
    }

    CVelkOleState* m_state = nullptr;
    BGB_CZum* m_zum = nullptr;
    BOL_CCntr* m_cntr = nullptr;
};

TEST_F(DrawingItems, APastedPictureBecomesAStaticItemWithAPolygonFigureOverItsArea)
{
    for (CLIPFORMAT cf : {CF_ENHMETAFILE, CF_DIB}) {
        SCOPED_TRACE(cf);
        COleDataSource* src = PictureSource(cf);
        src->SetClipboard();
        // Counted in each round, since the item pasted in the round before is still in the
        // document.
        size_t before = DocItems().size();
        m_view->SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
        std::vector<CVelkCntrItem*> items = DocItems();
        ASSERT_EQ(items.size(), before + 1);
        CVelkCntrItem* item = items.back();
        EXPECT_EQ(item->GetType(), OT_STATIC);
        BOL_CntrInf* inf = m_cntr->FindCntrInf(item);
        ASSERT_NE(inf, nullptr);
        ASSERT_NE(inf->figure, nullptr);
        EXPECT_EQ(inf->figure->Kind(), B_FIGKIND_POLYGON);
        // Four corners with an x and a y each.
        EXPECT_EQ(inf->figure->geom.size(), 8u);
        EXPECT_LT(inf->area.left, inf->area.right);
        EXPECT_LT(inf->area.bottom, inf->area.top);
        EXPECT_TRUE(item->m_bSaved) << "the item's storage is kept";
        EXPECT_TRUE(boleIsTempStg(m_zum->GetId(), item->GetItemName()));
        COleDataSource::FlushClipboard();
    }
}

TEST_F(DrawingItems, TheItemRequestsCopyRestoreAndLoadItemsFromStorage)
{
    CVelkCntrItem* item = ServerItem();
    ASSERT_NE(item, nullptr);
    // Taken now because the requests below replace the item. The figure stays, and its entry is
    // the way to find the item that has taken over.
    B_FigNode* figure = m_cntr->FindCntrInf(item)->figure;

    // 116: a copy under the item's name and "C"
    VelkOleCopyRec copy{};
    copy.wZid = m_zum->GetId();
    copy.pItem = item;
    EXPECT_EQ(Request(116, &copy), 0);
    EXPECT_EQ(copy.dwResult, 1u);
    EXPECT_EQ(copy.dwNameSize, 256u);
    // The name is built from the number the request returned; number 2, for example, gives
    // "Embedding 2C".
    EXPECT_STREQ(copy.szName, (CString("Embedding ") + std::to_string(copy.dwItemNumber).c_str() + "C").GetString());
    EXPECT_TRUE(boleIsTempStg(m_zum->GetId(), copy.szName));
    // Copying leaves a named temporary storage behind but no further item in the document.
    EXPECT_EQ(DocItems().size(), 1u) << "the copy's item is gone";

    // 117: the copy restored for the figure replaces the item
    VelkOleCopyRec restore = copy;
    // The record that came back from the copy is the input of the restore, but pItem now carries
    // the figure whose item is to be replaced.
    restore.pItem = figure;
    EXPECT_EQ(Request(117, &restore), 0);
    std::vector<CVelkCntrItem*> items = DocItems();
    ASSERT_EQ(items.size(), 1u);
    CVelkCntrItem* restored = items[0];
    // Only the addresses are compared; the old item is gone and must not be dereferenced.
    EXPECT_NE(restored, item);
    PictureState st;
    ASSERT_TRUE(ReadPictureState(restored->m_lpStorage, &st));
    EXPECT_EQ(st.counter, 1u);
    BOL_CntrInf* inf = m_cntr->FindCntrInfByFigure(figure);
    ASSERT_NE(inf, nullptr);
    EXPECT_EQ(inf->item, restored);
    EXPECT_EQ(inf->area.left, 1000) << "the area stays the figure's";

    // 114: an object's storage in global memory becomes an item placed at
    // the area; the request takes the block and frees it
    HGLOBAL h = nullptr;
    {
        LPLOCKBYTES lb = nullptr;
        // With FALSE the memory block survives the release of the lock bytes. The handle is
        // fetched after the storage has been committed and released, so it stands for the finished
        // bytes when it is passed on.
        ASSERT_HRESULT_SUCCEEDED(::CreateILockBytesOnHGlobal(nullptr, FALSE, &lb));
        LPSTORAGE stg = nullptr;
        ASSERT_HRESULT_SUCCEEDED(
            ::StgCreateDocfileOnILockBytes(lb, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stg));
        ASSERT_HRESULT_SUCCEEDED(restored->m_lpStorage->CopyTo(0, nullptr, nullptr, stg));
        stg->Commit(STGC_DEFAULT);
        stg->Release();
        ::GetHGlobalFromILockBytes(lb, &h);
        lb->Release();
    }
    // The figure is on the sheet before the request, which ties the new item to it. The pointer is
    // kept in its own variable because the request clears the record's field.
    B_FigNode* other = bfigNewNode(B_FIGKIND_POLYGON);
    bfigAppendTop(m_zum->GetCurrentSheet(), other);
    VelkOleGlobalRec g{};
    g.hGlobal = h;
    g.dwMode = 2;
    // Real coordinates in the order left, bottom, right, top: x from 10 to 50, y from 20 to 40.
    // The stored area is in integer units, so the check converts these same numbers.
    g.area[0] = 10, g.area[1] = 20, g.area[2] = 50, g.area[3] = 40;
    g.dwAspect = DVASPECT_CONTENT;
    g.pFigure = other;
    EXPECT_EQ(Request(114, &g), 0);
    EXPECT_EQ(g.pFigure, nullptr) << "the figure field is cleared";
    EXPECT_EQ(g.hGlobal, nullptr) << "the block is the request's";
    items = DocItems();
    ASSERT_EQ(items.size(), 2u);
    BOL_CntrInf* gi = m_cntr->FindCntrInf(items[1]);
    ASSERT_NE(gi, nullptr);
    EXPECT_EQ(gi->figure, other);
    tagIAREA want;
    bcmnRealToIntArea(m_zum->GetCoordRec(), tagRAREA{10, 20, 50, 40}, &want);
    EXPECT_EQ(gi->area.left, want.left);
    EXPECT_EQ(gi->area.top, want.top);
    ASSERT_TRUE(ReadPictureState(items[1]->m_lpStorage, &st));
    EXPECT_EQ(st.counter, 1u);

    // 107: the figure's item built again from its kept storage
    EXPECT_EQ(Request(107, &figure), 0);
    // Unlike the restore, this request leaves the old item in the document: two items become
    // three, and only the figure's entry moves to the new one.
    EXPECT_EQ(DocItems().size(), 3u);
    EXPECT_NE(m_cntr->FindCntrInfByFigure(figure)->item, restored);
    // 112: the figure's item kept; unknown figures end quietly or fail
    EXPECT_EQ(Request(112, &figure), 0);
    B_FigNode* none = nullptr;
    EXPECT_EQ(Request(107, &none), 1);
    EXPECT_EQ(Request(112, &none), 0);
    // An answer of 0 means done and 1 not done. An unknown code and a rebuild without a figure
    // fail, while keeping the item of no figure counts as done.
    EXPECT_EQ(Request(999, nullptr), 1);
    // DocItems() returns a list of its own, so deleting items does not disturb the walk.
    for (CVelkCntrItem* p : DocItems()) p->Delete();
}

TEST_F(DrawingItems, TheServerItemDrawsTheDrawingIntoAPictureOfThePapersExtent)
{
    FillSource(m_zum);
    CVelkSrvrItem* srv = new CVelkSrvrItem(m_doc);
    CSize ext;
    ASSERT_TRUE(srv->OnGetExtent(DVASPECT_CONTENT, ext));
    const tagRAREA& paper = m_zum->GetPaperArea();
    BGB_Fraction sc = m_zum->GetZumenScale();
    double f = (double)sc.numer / sc.denom;
    // The scaled paper size times 100 turns millimetres into HIMETRIC. Paper 420 wide at a scale
    // of 1/2 gives 420 * 0.5 * 100 = 21000.
    EXPECT_EQ(ext.cx, std::lround((paper.right - paper.left) * f * 100));
    EXPECT_EQ(ext.cy, std::lround((paper.top - paper.bottom) * f * 100));
    HGLOBAL h = srv->GetMetafileData();
    ASSERT_NE(h, nullptr);
    const METAFILEPICT* mp = static_cast<const METAFILEPICT*>(::GlobalLock(h));
    EXPECT_EQ(mp->mm, MM_ANISOTROPIC);
    EXPECT_EQ(mp->xExt, ext.cx);
    EXPECT_EQ(mp->yExt, ext.cy);
    // With no buffer the call returns the size needed. A metafile without drawing records takes 24
    // bytes, the header and the end record, so more than 100 means that something was drawn.
    EXPECT_GT(::GetMetaFileBitsEx(mp->hMF, 0, nullptr), 100u) << "the figures are in it";
    ::GlobalUnlock(h);
    STGMEDIUM med{};
    med.tymed = TYMED_MFPICT;
    med.hMetaFilePict = h;
    ::ReleaseStgMedium(&med);
    // the clipboard data offers the picture beside the native data
    COleDataSource* src = srv->OnGetClipboardData(FALSE, nullptr, nullptr);
    COleDataObject data;
    data.Attach(src->GetDataObject(TRUE), TRUE);
    EXPECT_TRUE(data.IsDataAvailable(CF_METAFILEPICT));
    EXPECT_TRUE(data.IsDataAvailable(CVelkDoc::s_cfQuon));
    data.Release();
    src->InternalRelease();
    delete srv;
}

// The window extent the records of a picture set last (its own units).
int CALLBACK WindowExtRecord(HDC, HANDLETABLE*, METARECORD* r, int, LPARAM l)
{
    // The record stores its parameters in reverse, height before width, each as a signed 16-bit
    // word.
    if (r->rdFunction == META_SETWINDOWEXT) {
        SIZE* u = reinterpret_cast<SIZE*>(l);
        u->cy = (SHORT)r->rdParm[0];
        u->cx = (SHORT)r->rdParm[1];
    }
    // A non-zero return keeps the enumeration going, so a later extent record overwrites an
    // earlier one.
    return 1;
}
SIZE PictureUnits(HGLOBAL hPict)
{
    // Stays at 0 by 0 when the picture sets no window extent. The device context only serves the
    // enumeration; no record is played into it.
    SIZE units = {0, 0};
    const METAFILEPICT* mp = static_cast<const METAFILEPICT*>(::GlobalLock(hPict));
    HDC dc = ::CreateCompatibleDC(nullptr);
    ::EnumMetaFile(dc, mp->hMF, &WindowExtRecord, (LPARAM)&units);
    ::DeleteDC(dc);
    ::GlobalUnlock(hPict);
    return units;
}

// Releasing through a medium frees the metafile inside the block as well as the block; freeing the
// global memory alone would leave the metafile behind.
void FreePicture(HGLOBAL h)
{
    STGMEDIUM med{};
    med.tymed = TYMED_MFPICT;
    med.hMetaFilePict = h;
    ::ReleaseStgMedium(&med);
}

TEST_F(DrawingItems, TheServerItemsPictureTakesTheRectangleOfTheItemTheVerbOrTheEmbeddingSave)
{
    // figures without rasters (a raster would widen the picture)
    drawtest::Add(m_zum->GetCurrentSheet(), B_FIGKIND_LINE, {0, 0, 300, 200});
    drawtest::Add(m_zum->GetCurrentSheet(), B_FIGKIND_CIRCLE, {100, 100, 40});
    CRect client;
    m_view->GetClientRect(&client);
    struct Case {
        const char* what;
        std::function<void()> before, after;
        RECT rect;  // the item rectangle the picture takes
    };
    const Case cases[] = {
        {"an item rectangle", [&] { m_cntr->SetItemRect(RECT{0, 0, 200, 100}); }, [] {}, RECT{0, 0, 200, 100}},
        {"a long item rectangle (its units limited)", [&] { m_cntr->SetItemRect(RECT{0, 0, 1000, 500}); }, [] {},
         RECT{0, 0, 1000, 500}},
        {"a verb running", [&] { m_cntr->StartDoVerb(); }, [&] { m_cntr->EndDoVerb(); }, client},
        {"an embedding save",
         [&] {
             m_cntr->BeginSerialize();
             m_cntr->SetInitialRect(RECT{0, 0, 300, 150}, 1);
         },
         [&] { m_cntr->EndSerialize(); }, RECT{0, 0, 300, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        CVelkSrvrItem* srv = new CVelkSrvrItem(m_doc);
        HGLOBAL h = srv->GetMetafileData();
        // The bracket is closed before the first assertion, so a failing case cannot leave the
        // container in the middle of a verb or a save for the next one.
        c.after();
        ASSERT_NE(h, nullptr);
        const METAFILEPICT* mp = static_cast<const METAFILEPICT*>(::GlobalLock(h));
        SIZE want = BOL_CCntr::TransSize(c.rect);
        EXPECT_EQ(mp->xExt, want.cx);
        EXPECT_EQ(mp->yExt, want.cy);
        ::GlobalUnlock(h);
        SIZE units = PictureUnits(h);
        // Eight units to a pixel, with the longer side limited to 5000 and both sides scaled
        // alike. A rectangle of 200 by 100 gives 1600 by 800 unchanged; 1000 by 500 would give
        // 8000 by 4000, so k is 0.625 and the result is 5000 by 2500.
        double w = 8.0 * (c.rect.right - c.rect.left), hh = 8.0 * (c.rect.bottom - c.rect.top);
        double k = std::min(1.0, 5000.0 / std::max(w, hh));
        EXPECT_EQ(units.cx, (LONG)(w * k));
        EXPECT_EQ(units.cy, (LONG)(hh * k));
        RECT after = m_cntr->GetItemRect();
        EXPECT_TRUE(::IsRectEmpty(&after)) << "an item rectangle is used once";
        FreePicture(h);
        delete srv;
    }
    EXPECT_EQ(m_cntr->GetActivationRect().right, 300) << "the embedding save's rectangle is the activation's";
}

TEST_F(DrawingItems, TheServerItemsPictureOfACutAreaDrawsTheSelectionWidenedToItsRastersAndCountsTheRendering)
{
    FillSource(m_zum);
    BGB_CSheet* plan = nullptr;
    for (int i = 0; i < m_zum->GetSheetCount(); ++i)
        if (std::string(m_zum->GetSheetAt(i)->GetSheetName()) == "plan") plan = m_zum->GetSheetAt(i);
    ASSERT_NE(plan, nullptr);
    std::vector<B_FigNode*> figs;
    BFG_CWalkTop walk(plan);
    while (B_FigNode* n = walk.Next()) figs.push_back(n);
    m_cntr->SetSelection(figs, TRUE);
    // Both counters stand at 1 before the rendering, so the zeros at the end show that the
    // rendering took them down.
    ASSERT_EQ(m_cntr->GetNativeCnt(), 1);
    ASSERT_EQ(m_cntr->GetRasCnt(), 1);
    // a cut area that leaves out the raster figure (1, 2, 31, 22)
    tagRAREA cut = {400, 300, 100, 200};
    m_cntr->SetCutArea(&cut);
    tagRAREA native;
    BOL_CCntr::CutAreaToNativeArea(cut, &native);
    RECT rc;
    ASSERT_TRUE(m_cntr->NativeAreaToRect(native, &rc));
    ltraceClear();
    CVelkSrvrItem* srv = new CVelkSrvrItem(m_doc);
    HGLOBAL h = srv->GetMetafileData();
    ASSERT_NE(h, nullptr);
    const METAFILEPICT* mp = static_cast<const METAFILEPICT*>(::GlobalLock(h));
    SIZE want = BOL_CCntr::TransSize(rc);
    EXPECT_EQ(mp->xExt, want.cx);
    EXPECT_EQ(mp->yExt, want.cy);
    ::GlobalUnlock(h);
    // drawn from a scratch copy of the selection
    EXPECT_GE(ltraceFind("binitZumInit(65535"), 0);
    EXPECT_GE(ltraceFind("BGN_CScaleHold::Copy"), 0);
    // the raster figure widens the area: the picture grows with the diagonal
    tagRAREA wide = {1, 2, 400, 300};
    // The wide area is the union of the raster, which starts at (1, 2), and the cut, which ends at
    // (400, 300). If the native area keeps the cut's 300 by 100, the diagonals are about 498.0 and
    // 316.2, and the ratio is about 1.575.
    double ratio = std::hypot(wide.right - wide.left, wide.top - wide.bottom) /
                   std::hypot(native.right - native.left, native.top - native.bottom);
    SIZE units = PictureUnits(h);
    double w = 8.0 * rc.right * ratio, hh = 8.0 * rc.bottom * ratio;
    double k = std::min(1.0, 5000.0 / std::max(w, hh));
    // One unit of tolerance allows for the rounding of the scaled sides to whole units.
    EXPECT_NEAR(units.cx, w * k, 1.0);
    EXPECT_NEAR(units.cy, hh * k, 1.0);
    EXPECT_EQ(m_cntr->GetNativeCnt(), 0) << "one rendering of the selection is done";
    EXPECT_EQ(m_cntr->GetRasCnt(), 0);
    FreePicture(h);
    delete srv;
    m_cntr->SetCutArea(nullptr);
    m_cntr->ClearSelection();
}

TEST_F(DrawingItems, TheServerItemsShowFitsTheNativeAreaItsVerbsRunInTheContainersBracket)
{
    FillSource(m_zum);
    BGB_CWin* win = bgbWidToPtr(m_zum, m_zum->GetCurWid());
    ASSERT_NE(win, nullptr);
    tagRAREA area = {0, 0, 5000, 2000};
    m_cntr->SetNativeArea(win->GetId(), &area);
    CVelkSrvrItem* srv = new CVelkSrvrItem(m_doc);
    srv->OnShow();
    tagIAREA ia;
    bcmnRealToIntArea(m_zum->GetCoordRec(), area, &ia);
    CRect client;
    m_view->GetClientRect(&client);
    // Drawing units per pixel in each direction, of which the smaller one counts. Ratios of 40
    // across and 25 down would give 25. The value is cut to an integer and does not go below the
    // program's minimum.
    double z = std::min((double)(ia.right - ia.left) / (client.right - 1), (double)(ia.top - ia.bottom) / (client.bottom - 1));
    EXPECT_EQ(win->GetZrat(), std::max((int)z, BGB_ZRAT_MIN));
    LONG ox, oy;
    win->GetOrigin(&ox, &oy);
    // The origin is the window's top-left corner, so the centre lies half a client width to the
    // right and half a height down, which is subtracted because drawing y grows upward. It must
    // meet the area's centre within one pixel, that is within one zoom step of drawing units.
    EXPECT_NEAR(ox + (double)client.right * win->GetZrat() / 2, ((double)ia.left + ia.right) / 2, win->GetZrat());
    EXPECT_NEAR(oy - (double)client.bottom * win->GetZrat() / 2, ((double)ia.bottom + ia.top) / 2, win->GetZrat());

    // verbs run between the container's StartDoVerb and EndDoVerb, also a
    // verb the drawing refuses
    for (LONG verb : {(LONG)OLEIVERB_HIDE, -77L}) {
        ltraceClear();
        bool refused = false;
        try {
            srv->OnDoVerb(verb);
        } catch (CException* e) {
            refused = true;
            e->Delete();
        }
        EXPECT_EQ(refused, verb == -77L);
        EXPECT_GE(ltraceFind("BOL_CCntr::StartDoVerb"), 0);
        // This is checked for the refused verb too: the end of the bracket must also be reached
        // when the verb leaves by an exception, or the container would go on believing that a verb
        // is running.
        EXPECT_GT(ltraceFind("BOL_CCntr::EndDoVerb"), ltraceFind("BOL_CCntr::StartDoVerb"));
        EXPECT_FALSE(m_cntr->IsDoVerb());
    }
    // the extent a container sets is the drawing's size as an object
    EXPECT_TRUE(srv->OnSetExtent(DVASPECT_CONTENT, CSize(7000, 3000)));
    CSize ext;
    EXPECT_TRUE(srv->OnGetExtent(DVASPECT_CONTENT, ext));
    EXPECT_EQ(ext, CSize(7000, 3000));
    // Takes back the size set above, so that it does not stay with the drawing after the server
    // item is gone.
    m_cntr->SetInitialSize(SIZE{0, 0});
    delete srv;
}

TEST_F(DrawingItems, TheServerItemsOpenOfAReadOnlyDrawingMarksItAndSaysSo)
{
    std::string path = s_dir + "srvopen.qns";
    CVelkView* v = WriteAndReopen("srvopen.qns");
    ASSERT_NE(v, nullptr);
    CVelkDoc* doc = v->GetDocument();
    BGB_CZum* zum = doc->GetZum();
    ASSERT_FALSE(zum->IsReadOnly());
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    // The file turned read-only only after the drawing had been opened as writable. OnOpen()
    // therefore has to look at the file itself and bring the drawing's own flag in line with it.
    ltraceClear();
    lscriptPush("bmsgDispMsgBox", IDOK);
    CVelkSrvrItem* srv = new CVelkSrvrItem(doc);
    srv->OnOpen();
    EXPECT_TRUE(boleGetCCntr(zum->GetId())->IsOpenVerb());
    EXPECT_EQ(doc->m_bServerOpen, 1);
    EXPECT_TRUE(zum->IsReadOnly());
    EXPECT_GE(ltraceFind("bmsgDispMsgBox(0x14047D"), 0);
    EXPECT_EQ(BFR_CFrameAccess::Get().GetMainFrame(), s_pMain);
    delete srv;
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    zum->SetReadOnly(FALSE);
}

TEST_F(DrawingItems, AnObjectKeepsItsStorageAndPlaceAcrossSaveAndReopenOfTheDrawing)
{
    CVelkCntrItem* item = ServerItem();
    ASSERT_NE(item, nullptr);
    CVelkView* v = WriteAndReopen("items.qns");
    ASSERT_NE(v, nullptr);
    // Reopening closed the old documents, so the fixture's pointers are renewed before DocItems()
    // uses them. The item made at the start no longer exists.
    m_doc = v->GetDocument();
    m_zum = m_doc->GetZum();
    m_cntr = boleGetCCntr(m_zum->GetId());
    std::vector<CVelkCntrItem*> items = DocItems();
    ASSERT_EQ(items.size(), 1u) << "the item is built again from the drawing";
    BOL_CntrInf* inf = m_cntr->FindCntrInf(items[0]);
    ASSERT_NE(inf, nullptr);
    EXPECT_EQ(inf->area.left, 1000);
    EXPECT_EQ(inf->area.bottom, 1000);
    EXPECT_EQ(inf->area.right, 5000);
    EXPECT_EQ(inf->area.top, 3000);
    ASSERT_NE(inf->figure, nullptr);
    EXPECT_EQ(inf->figure->Kind(), B_FIGKIND_POLYGON);
    PictureState st;
    ASSERT_TRUE(ReadPictureState(items[0]->m_lpStorage, &st));
    EXPECT_EQ(st.counter, 1u);
    EXPECT_EQ(items[0]->GetType(), OT_EMBEDDED);
    EXPECT_EQ(DrawnColor(items[0]), RGB(0, 0xC0, 0));
    // it still runs its verbs
    EXPECT_TRUE(items[0]->DoVerb(1, v));
    // The stored counter of 1 becomes 2, which shows that the server went on from the reloaded
    // storage and did not start afresh. A read that fails while the server is saving simply leads
    // to another try.
    EXPECT_TRUE(PumpUntil([&] {
        PictureState now;
        return ReadPictureState(items[0]->m_lpStorage, &now) && now.counter == 2;
    }));
    items[0]->Close();
}

TEST_F(DrawingItems, AnItemsChangesAreNotedWithTheCopyBeforeThemAndItsStatesDriveTheTracker)
{
    CVelkCntrItem* item = ServerItem();
    ASSERT_NE(item, nullptr);
    BOL_CTrackerCtrl* tracker = boleGetCTrackerCtrl(m_zum->GetId());
    ASSERT_NE(tracker, nullptr);
    B_FigNode* figure = m_cntr->FindCntrInf(item)->figure;
    // The option is static and reaches beyond this drawing, so it is switched off again at the end
    // of the test.
    BOL_CTrackerCtrl::SetTrackerOption(TRUE);
    const WORD zid = m_zum->GetId();

    // open: the tracker marks the figure
    ASSERT_TRUE(item->DoVerb(OLEIVERB_SHOW, m_view));
    ASSERT_TRUE(PumpUntil([&] { return item->GetItemState() == COleClientItem::openState; }));
    EXPECT_EQ(tracker->GetActiveFig(), figure);

    // a change: the copy made before the verb becomes the figure's note
    ASSERT_TRUE(item->DoVerb(1, m_view));
    ASSERT_TRUE(PumpUntil([&] { return boleGetItemNote(zid, figure) != nullptr; }));
    // The name is copied out of the note because the aspect change below replaces the note, and
    // the old name is still needed to check that its storage has gone.
    const std::string copy = boleGetItemNote(zid, figure)->name;
    ASSERT_GE(copy.size(), 2u);
    EXPECT_EQ(copy.back(), 'C') << "a copy's name";
    EXPECT_TRUE(boleIsTempStg(zid, copy.c_str())) << "the note keeps the copy";
    EXPECT_EQ(item->m_pending.szName[0], 0) << "the pending copy is done with";
    // closed: the copy of the close verb is deleted as a clone, the mark
    // goes, the handles are refreshed, the menus enabled, and the time-lag
    // update runs on its worker
    CMenuXP::Enable(FALSE);
    ltraceClear();
    ASSERT_TRUE(item->DoVerb(2, m_view));
    ASSERT_TRUE(PumpUntil([&] { return item->GetItemState() == COleClientItem::loadedState; }));
    const std::string clone = "BOL_CCntr::DeleteClone(" + std::to_string(zid) + ",";
    std::vector<std::string> deleted = ltraceEntries(clone.c_str());
    ASSERT_EQ(deleted.size(), 1u);
    // The trace entry ends with the name and a closing bracket. Cutting off the prefix and that
    // last character leaves the name, so "...(7,Embedding 3C)" gives "Embedding 3C".
    std::string closeCopy = deleted[0].substr(clone.size(), deleted[0].size() - clone.size() - 1);
    EXPECT_NE(closeCopy, copy);
    EXPECT_FALSE(boleIsTempStg(zid, closeCopy.c_str()));
    EXPECT_TRUE(boleIsTempStg(zid, copy.c_str())) << "the note's copy stays";
    EXPECT_EQ(tracker->GetActiveFig(), nullptr);
    EXPECT_TRUE(CMenuXP::IsEnable());
    EXPECT_GE(ltraceFind("BOL_CTrackerCtrl::DeletePoints"), 0);
    EXPECT_TRUE(PumpUntil([&] { return ltraceFind("boleTimeLagModify") >= 0; }));
    // Taking the priority is the test of whether the worker has let go of it. A successful take is
    // given back at once, so that the probe does not hold it, and a failed one is tried again.
    EXPECT_TRUE(PumpUntil([&] {
        if (!bgbGetPriority(0)) return false;
        bgbReleasePriority();
        return true;
    })) << "the worker gives the priority back";

    // an aspect change notes a copy made now (the older note's copy goes)
    // and closes the undoable step
    ltraceClear();
    item->SetDrawAspect(DVASPECT_ICON);
    ASSERT_NE(boleGetItemNote(zid, figure), nullptr);
    std::string aspectCopy = boleGetItemNote(zid, figure)->name;
    EXPECT_NE(aspectCopy, copy);
    EXPECT_FALSE(boleIsTempStg(zid, copy.c_str()));
    EXPECT_TRUE(boleIsTempStg(zid, aspectCopy.c_str()));
    EXPECT_GE(ltraceFind("burPartition"), 0);
    BOL_CTrackerCtrl::SetTrackerOption(FALSE);
}

TEST_F(DrawingItems, DamagedItemPartsOfADrawingNeverCrashAndTakeNothing)
{
    CVelkCntrItem* item = ServerItem();
    ASSERT_NE(item, nullptr);
    std::vector<BYTE> seed;
    ASSERT_TRUE(boleWriteItems(m_zum, &seed));
    ASSERT_GT(seed.size(), 100u);
    // The item goes once its bytes are saved, so an entry found after a read comes from that read.
    item->Delete();
    std::mt19937 r(2222);
    int taken = 0;
    for (int i = 0; i < 3000; ++i) {
        Bytes b = seed;
        switch (r() % 3) {
        case 0:
            b.resize(r() % b.size());
            break;
        case 1:
            for (int k = 0, n = 1 + r() % 6; k < n; ++k) b[r() % b.size()] ^= (BYTE)(1u << (r() % 8));
            break;
        default:
            // The last offset drawn is the size less 4, so a four-byte value still fits: for 100
            // bytes the offsets run from 0 to 96. Half of the values stay below 0x40 to look like
            // plausible counts and lengths.
            vqfuzz::Put(b, r() % (b.size() - 3), r() % 2 ? r() : r() % 0x40);
            break;
        }
        int before = m_cntr->GetCntrInfCount();
        // A read takes everything or nothing. Success may still add no entry, when the damage
        // turned the stored count into 0; a refusal must leave the number of entries as it was.
        if (boleReadItems(m_zum, b.data(), (DWORD)b.size())) {
            // the one item, or none when the count became 0
            int added = m_cntr->GetCntrInfCount() - before;
            EXPECT_TRUE(added == 0 || added == 1);
            if (added > 0) {
                ++taken;
                // The new entry stands at the index that was the count before. It is removed again
                // so that accepted variants do not pile up from round to round.
                m_cntr->DelCntrInfByFigure(m_cntr->GetCntrInfAt(before)->figure);
            }
        } else {
            EXPECT_EQ(m_cntr->GetCntrInfCount(), before) << "nothing is taken";
        }
    }
    EXPECT_GT(taken, 0);
}


TEST_F(DrawingItems, AnObjectOfAnotherProcessShowsInPlaceInTheViewAndGoesWhenDeactivated)
{
    CVelkCntrItem* item = new CVelkCntrItem(m_doc, m_zum->GetId());
    ASSERT_TRUE(item->CreateNewItem(TestServerClsid()));
    ASSERT_TRUE(item->DoVerb(OLEIVERB_INPLACEACTIVATE, m_view));
    EXPECT_TRUE(PumpUntil([&] { return item->GetItemState() == COleClientItem::activeUIState; }));
    EXPECT_EQ(m_doc->GetInPlaceActiveItem(m_view), item);
    // The window belongs to the server's process, so it is looked for by its class among the
    // view's children.
    HWND w = ::FindWindowExA(m_view->GetSafeHwnd(), nullptr, "VQOleSrvPicture", nullptr);
    ASSERT_NE(w, nullptr) << "the server's window lies in the view";
    EXPECT_EQ(item->GetInPlaceWindow(), nullptr) << "a window of another process";
    // Measured anew at each call, because the other process moves the window in its own time. For
    // that reason the new place is polled for after SetItemRects().
    auto placed = [&] {
        CRect r;
        ::GetWindowRect(w, &r);
        ::MapWindowPoints(nullptr, m_view->GetSafeHwnd(), (LPPOINT)&r, 2);
        return r;
    };
    EXPECT_EQ(placed(), CRect(10, 10, 150, 150)) << "at the item's position";
    EXPECT_TRUE(item->SetItemRects(CRect(20, 30, 120, 90)));
    EXPECT_TRUE(PumpUntil([&] { return placed() == CRect(20, 30, 120, 90); }));
    item->DeactivateUI();
    EXPECT_TRUE(PumpUntil([&] { return item->GetItemState() == COleClientItem::activeState; }));
    item->Deactivate();
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(w); })) << "the server took its window back";
    EXPECT_EQ(item->GetItemState(), (UINT)COleClientItem::loadedState);
    EXPECT_EQ(m_doc->GetInPlaceActiveItem(m_view), nullptr);
    item->Close();
}

std::string ClassIdText(REFCLSID clsid)
{
    WCHAR w[40] = {};
    char sz[40] = {};
    // The braced text form takes 38 characters and a terminator, which fits into 40. When the
    // conversion fails the result is an empty string.
    if (::StringFromGUID2(clsid, w, 40)) ::WideCharToMultiByte(CP_ACP, 0, w, -1, sz, sizeof sz, nullptr, nullptr);
    return sz;
}

// The texts of a list box of a dialog.
std::vector<std::string> ListTexts(HWND hList)
{
    std::vector<std::string> v;
    const int n = (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        char text[512] = {};
        // A text too long for the buffer is entered as an empty string and not left out, so
        // positions in the result stay equal to the indexes in the list box. ChooseInList()
        // depends on that.
        if (::SendMessageA(hList, LB_GETTEXTLEN, (WPARAM)i, 0) < (LRESULT)sizeof text)
            ::SendMessageA(hList, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
        v.push_back(text);
    }
    return v;
}

// Chooses the entry of a dialog's list that begins with the text, as a
// click would (the list tells the dialog of the change).
bool ChooseInList(CDialog& dlg, UINT nListId, const std::string& prefix)
{
    HWND hList = AfxOleUIGetControl(dlg.GetSafeHwnd(), nListId);
    std::vector<std::string> texts = ListTexts(hList);
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].compare(0, prefix.size(), prefix) != 0) continue;
        ::SendMessageA(hList, LB_SETCURSEL, (WPARAM)i, 0);
        // Setting the selection by message raises no notification. Without this one the dialog
        // would not learn of the choice and would act on its earlier selection.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(hList), LBN_SELCHANGE), (LPARAM)hList);
        return true;
    }
    return false;
}

TEST_F(DrawingItems, PasteSpecialOffersWhatTheClipboardHoldsAndPastesTheChoiceInItsSecondCall)
{
    // native data of a drawing with one line
    drawtest::Add(m_zum->GetCurrentSheet(), B_FIGKIND_LINE, {0, 0, 100, 100});
    const Bytes native = Store(m_doc);
    ASSERT_FALSE(native.empty());
    // Registering a name that is already registered returns the same number, so this is the format
    // the program itself uses under that name.
    const CLIPFORMAT cfNative = (CLIPFORMAT)::RegisterClipboardFormatA("QOpenQuon");
    struct Case {
        const char* what;
        CLIPFORMAT offered;          // CF_ENHMETAFILE or the native format
        const char* choice;          // the entry chosen, null: cancel
        BYTE flag;                   // the state flag after the dialog
        size_t items;                // items added by the second call
        int figures;                 // figures added by the second call
    } cases[] = {
        {"picture", CF_ENHMETAFILE, "ピクチャ （拡張", 2, 1, 1},
        {"native", 0, "NodeLink", 3, 0, 1},
        {"cancelled", CF_ENHMETAFILE, nullptr, 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COleDataSource* src;
        if (c.offered == CF_ENHMETAFILE) {
            src = PictureSource(CF_ENHMETAFILE);
        } else {
            src = new COleDataSource;
            HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, native.size());
            memcpy(::GlobalLock(h), native.data(), native.size());
            ::GlobalUnlock(h);
            src->CacheGlobalData(cfNative, h);
        }
        src->SetClipboard();
        std::vector<std::string> offered;
        AfxTestOnDialog(IDD_PASTESPECIAL, [&](CDialog& dlg) {
            offered = ListTexts(AfxOleUIGetControl(dlg.GetSafeHwnd(), IDC_PS_DISPLAYLIST));
            if (c.choice) EXPECT_TRUE(ChooseInList(dlg, IDC_PS_DISPLAYLIST, c.choice));
            AfxTestPressButton(dlg, c.choice ? IDOK : IDCANCEL);
        });
        // With the flag at 1 the command only runs the dialog and leaves its outcome in the flag:
        // 2 for a picture, 3 for native data, 4 when cancelled. What was chosen is held for the
        // second call.
        m_state->SetFlag(1);
        ltraceClear();
        m_view->SendMessage(WM_COMMAND, ID_EDIT_PASTE_SPECIAL, 0);
        // The queued handler has been used up, so the dialog did appear.
        EXPECT_EQ(AfxTestPendingCount(), 0);
        ASSERT_EQ(offered.size(), 1u) << "only what the clipboard can give is offered";
        EXPECT_GE(ltraceFind("bgbMsgNotify(0x4E"), 0) << "the modal counter goes up";
        EXPECT_GE(ltraceFind("bgbMsgNotify(0x4F"), 0) << "and down again";
        EXPECT_EQ(m_state->GetFlag(), c.flag);
        EXPECT_EQ(m_state->GetHeldObject() != nullptr, c.choice != nullptr) << "the dialog is kept for the paste";

        // Counted after the dialog call, so the differences below belong to the pasting call
        // alone.
        const size_t items = DocItems().size();
        const int figures = (int)m_zum->GetCurrentSheet()->GetFigureCount();
        // With the flag at 0 the same command pastes what is held, without a dialog. After a
        // cancel nothing is held, and the call adds neither an item nor a figure.
        m_state->SetFlag(0);
        ltraceClear();
        m_view->SendMessage(WM_COMMAND, ID_EDIT_PASTE_SPECIAL, 0);
        EXPECT_EQ(DocItems().size(), items + c.items);
        EXPECT_EQ((int)m_zum->GetCurrentSheet()->GetFigureCount(), figures + c.figures);
        EXPECT_EQ(m_state->GetHeldObject(), nullptr) << "the dialog goes after the paste";
        if (c.items) {
            CVelkCntrItem* item = DocItems().back();
            EXPECT_EQ(item->GetType(), OT_STATIC);
            BOL_CntrInf* inf = m_cntr->FindCntrInf(item);
            ASSERT_NE(inf, nullptr);
            EXPECT_NE(inf->figure, nullptr);
            EXPECT_GE(ltraceFind("burPartition"), 0);
        }
        COleDataSource::FlushClipboard();
    }
}

TEST_F(DrawingItems, InsertObjectMakesANewObjectOfTheChosenClassOrAStaticPictureOfAnEnhancedMetafileFile)
{
    // an ".Emf" file of any case inserts as a picture
    const std::string emf = s_dir + "inserted.Emf";
    {
        RECT frame = {0, 0, 4000, 2000};
        HDC dc = ::CreateEnhMetaFileA(nullptr, emf.c_str(), &frame, nullptr);
        RECT all = {0, 0, 100, 100};
        ::FillRect(dc, &all, (HBRUSH)::GetStockObject(BLACK_BRUSH));
        ::DeleteEnhMetaFile(::CloseEnhMetaFile(dc));
    }
    // the drawing type offered as insertable while this test runs
    struct DrawingClass {
        DrawingClass()
        {
            HKEY h;
            // Remembered for the destructor: from a class that was already registered it removes
            // only the "Insertable" key, while a key made here is deleted as a whole.
            existed = ::RegOpenKeyA(HKEY_CLASSES_ROOT, key.c_str(), &h) == ERROR_SUCCESS;
            if (existed) ::RegCloseKey(h);
            const char name[] = "Quon 図面";
            ::RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, name, sizeof name - 1);
            ::RegSetValueA(HKEY_CLASSES_ROOT, (key + "\\Insertable").c_str(), REG_SZ, "", 0);
            ::RegSetValueA(HKEY_CLASSES_ROOT, (key + "\\LocalServer32").c_str(), REG_SZ, "vq_none.exe", 11);
        }
        ~DrawingClass()
        {
            if (existed)
                ::RegDeleteKeyA(HKEY_CLASSES_ROOT, (key + "\\Insertable").c_str());
            else
                ::RegDeleteTreeA(HKEY_CLASSES_ROOT, key.c_str());
        }
        // Members are initialised before the constructor's body runs, so the key text is ready
        // there although it is declared further down.
        std::string key = std::string("CLSID\\") + ClassIdText(CVelkApp::DrawingClassId());
        bool existed = false;
    } drawingClass;
    std::vector<std::string> classes;
    struct Case {
        const char* what;
        std::function<void(CDialog&)> act;
        OLE_OBJTYPE type;
        UINT state;
    } cases[] = {
        {"new object",
         [&](CDialog& dlg) {
             // The offered names are kept outside the handler and checked after the loop, when the
             // dialog has long gone.
             classes = ListTexts(AfxOleUIGetControl(dlg.GetSafeHwnd(), IDC_IO_OBJECTTYPELIST));
             EXPECT_TRUE(ChooseInList(dlg, IDC_IO_OBJECTTYPELIST, "VQ テスト"));
             AfxTestPressButton(dlg, IDOK);
         },
         OT_EMBEDDED, COleClientItem::openState},
        {"file",
         [&](CDialog& dlg) {
             ::SendMessageA(AfxOleUIGetControl(dlg.GetSafeHwnd(), IDC_IO_CREATEFROMFILE), BM_CLICK, 0, 0);
             ::SetWindowTextA(AfxOleUIGetControl(dlg.GetSafeHwnd(), IDC_IO_FILEDISPLAY), emf.c_str());
             AfxTestPressButton(dlg, IDOK);
         },
         OT_STATIC, COleClientItem::loadedState},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AfxTestOnDialog(IDD_INSERTOBJECT, c.act);
        const size_t items = DocItems().size();
        ltraceClear();
        m_view->SendMessage(WM_COMMAND, VQ_ID_INSERT_OBJECT, 0);
        EXPECT_EQ(AfxTestPendingCount(), 0);
        ASSERT_EQ(DocItems().size(), items + 1);
        CVelkCntrItem* item = DocItems().back();
        EXPECT_EQ(item->GetType(), c.type);
        EXPECT_EQ(item->GetItemState(), c.state) << "a new object is shown";
        BOL_CntrInf* inf = m_cntr->FindCntrInf(item);
        ASSERT_NE(inf, nullptr);
        EXPECT_NE(inf->figure, nullptr);
        EXPECT_LT(inf->area.left, inf->area.right);
        // The static picture from a file is finished within the command, whereas the new object is
        // still open in its server at this point, and no end of a step is traced for it.
        EXPECT_EQ(ltraceFind("burPartition") >= 0, c.type == OT_STATIC) << "a file's insertion ends the step";
        // The new object's server is still running after the command; it is closed here so that it
        // does not carry over into the next case.
        if (item->IsRunning()) item->Close();
    }
    ASSERT_FALSE(classes.empty());
    // The drawing's own class was registered as insertable above. Only because of that does its
    // absence from the list show that the dialog filters it out.
    for (const std::string& name : classes) EXPECT_EQ(name.find("Quon"), std::string::npos) << "not offered: " << name;

    // cancelled: nothing
    AfxTestOnDialog(IDD_INSERTOBJECT, [](CDialog& dlg) { AfxTestPressButton(dlg, IDCANCEL); });
    const size_t items = DocItems().size();
    m_view->SendMessage(WM_COMMAND, VQ_ID_INSERT_OBJECT, 0);
    EXPECT_EQ(DocItems().size(), items);
}

}  // namespace
