// The document and its frames in this process: the drawing of a new
// document (window control, reference count, pending new-drawing
// settings), backups of the drawings read, templates, the drawing made
// current when one closes, titles, the work files of a closing drawing,
// the open mode of the one-file step, the job display options and the
// display before an open, and the maximised state of drawing frames.
#include <gtest/gtest.h>
#include <windows.h>
#include <cmath>
#include <string>
#include <vector>
#include "convert_env.h"
#include "NXBCNV/bcnv.h"
#include "NXBCOMMN/BCO_CComp.h"
#include "NXBCOMMN/BGB_CWin.h"
#include "NXBDRIVE/BWD_CCtrl.h"
#include "NXBDRIVE/bfig.h"
#include "NXBOLE/BOL_CCntr.h"
#include "NXBZLINK/BFL_CZum.h"
#include "afx/afxtest.h"

using namespace convtest;

namespace {

// A document whose save raises the base libraries' standard exception.
class CThrowingDoc : public CVelkDoc {
public:
    // Title hold as seen from inside the save. It is a member so that the test can read it after
    // the exception has unwound the step, when the global hold is already back to 0.
    WORD m_wHoldAtSave = 0;
    BOOL OnSaveDocument(LPCSTR) override
    {
        // Recorded before the raise, because nothing after lsysThrowStandard runs.
        m_wHoldAtSave = BGB_sCSys.m_wTitleHold;
        lsysThrowStandard(__LINE__, __FILE__);
        return FALSE;
    }
};

// The application; its open may raise the standard exception or answer a
// document that raises it when saved.
class CTestApp : public CVelkApp {
public:
    // The two throwing modes leave OpenDocumentFile before the base class is called, so no file is
    // read and the fields of the last opened drawing keep their old values.
    enum { OPEN_PLAIN, OPEN_THROWS, OPEN_SAVE_THROWS } m_nOpen = OPEN_PLAIN;
    // A member of the application, so the pointer that OpenDocumentFile hands out stays valid
    // after the raise and m_wHoldAtSave can still be read.
    CThrowingDoc m_throwing;
    // the main window's menu and title, and the active frame, once an open
    // has shown its drawing
    HMENU m_hMenuOpened = nullptr;
    // These fields are a snapshot taken while the drawing is open. The one-file step closes its
    // drawing before it returns, so the caller could not look at them afterwards.
    CString m_strTitleOpened;
    CMDIChildWnd* m_pActiveOpened = nullptr;
    BOOL m_bZoomedOpened = FALSE;
    CDocument* OpenDocumentFile(LPCSTR lpszFileName) override
    {
        if (m_nOpen == OPEN_THROWS) lsysThrowStandard(__LINE__, __FILE__);
        if (m_nOpen == OPEN_SAVE_THROWS) return &m_throwing;
        CDocument* pDoc = CVelkApp::OpenDocumentFile(lpszFileName);
        if (CMDIFrameWnd* pMain = DYNAMIC_DOWNCAST(CMDIFrameWnd, m_pMainWnd)) {
            m_hMenuOpened = ::GetMenu(pMain->GetSafeHwnd());
            pMain->GetWindowText(m_strTitleOpened);
            // MDIGetActive fills m_bZoomedOpened with the maximised state of the active child as
            // it returns the frame.
            m_pActiveOpened = pMain->MDIGetActive(&m_bZoomedOpened);
        }
        return pDoc;
    }
};
CTestApp g_app;

// Every new drawing gets an ordinary drawing window as its current one (as
// the drawing driver gives the drawings of views).
int GiveWindow(WORD zid, WORD)
{
    // An id without a drawing answers 0. A drawing that gets no window (wid 0) still answers 1 and
    // keeps the current window it had.
    BGB_CZum* z = bgbZidToPtr(zid);
    if (!z) return 0;
    WORD wid = binitWinInit(zid, BINIT_NEW_ID, 0);
    if (wid) z->SetCurWid(wid);
    return 1;
}

// The current-drawing changes that the document made: those of a view's
// activation (its driver window makes itself current) are left out.
std::vector<std::string> DocumentSetCurZid()
{
    std::vector<std::string> all = ltraceEntries(), out;
    // Compares each entry with the one directly before it: "BWD_CWnd::SetCurID(" followed by
    // "BGB_CSys::SetCurZid(" is a view's activation and is dropped. The test i > 0 keeps a match
    // at the very start of the trace, which has no entry before it.
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].rfind("BGB_CSys::SetCurZid(", 0) == 0 && !(i > 0 && all[i - 1].rfind("BWD_CWnd::SetCurID(", 0) == 0))
            out.push_back(all[i]);
    return out;
}

// Walks the documents of each template in turn. The framework appends a new document to the end of
// its template's list, and NewDocument relies on this when it takes the last element.
std::vector<CVelkDoc*> OpenDocuments()
{
    std::vector<CVelkDoc*> docs;
    POSITION pos = g_app.GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* t = g_app.GetNextDocTemplate(pos);
        POSITION d = t->GetFirstDocPosition();
        while (d)
            if (CVelkDoc* v = DYNAMIC_DOWNCAST(CVelkDoc, t->GetNextDoc(d))) docs.push_back(v);
    }
    return docs;
}

// Goes by the document's first view. The answer is null when the document has no view or when the
// view's parent is another kind of frame.
CVelkChildFrame* FrameOf(CVelkDoc* pDoc)
{
    POSITION pos = pDoc->GetFirstViewPosition();
    CView* pView = pos ? pDoc->GetNextView(pos) : nullptr;
    return pView ? DYNAMIC_DOWNCAST(CVelkChildFrame, pView->GetParentFrame()) : nullptr;
}

// Answers true for a folder as well as for a file.
bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Sets back the last write time; creation and access times are left alone. It returns void because
// a fatal gtest assertion can be used only in such a function, and the caller carries on after a
// failure here.
void SetAge(const std::string& path, int days)
{
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    // File times count units of 100 ns, 10,000,000 to the second, so 10 days are 8,640,000,000,000
    // units. The cast of days comes first so that the whole product is computed in 64 bits.
    ULONGLONG t = ((ULONGLONG)ft.dwHighDateTime << 32 | ft.dwLowDateTime) - (ULONGLONG)days * 24 * 3600 * 10000000ULL;
    ft.dwLowDateTime = (DWORD)t;
    ft.dwHighDateTime = (DWORD)(t >> 32);
    SetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
}

// The folder name must end with its separator, since "*" is appended directly. A folder that can't
// be searched gives an empty list, and subfolders are left out.
std::vector<std::string> FilesIn(const std::string& dir)
{
    std::vector<std::string> v;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return v;
    // The body runs before the first FindNextFileA, because FindFirstFileA has already delivered
    // an entry.
    do
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) v.push_back(fd.cFileName);
    while (FindNextFileA(h, &fd));
    FindClose(h);
    return v;
}

// One running program serves the whole suite, while settings and globals are reset around each
// test. Tests therefore share the folder, the main frame and the registry branch.
class Doc : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = MakeFolder();
        s_pFrame = SetUpProgram(g_app, s_dir);
        ASSERT_NE(s_pFrame, nullptr);
        // The root is saved before it is replaced. The process id in the new name keeps two runs
        // at the same time from sharing their settings.
        strcpy(s_savedRoot, BGB_sCSys.m_szRegRoot);
        sprintf(BGB_sCSys.m_szRegRoot, "Software\\VQTest\\document_%lu", GetCurrentProcessId());
    }
    static void TearDownTestSuite()
    {
        // The branch must be deleted before the saved root is copied back. In the other order the
        // name would already be that of the real settings, and they would be deleted.
        RegDeleteTreeA(HKEY_CURRENT_USER, BGB_sCSys.m_szRegRoot);
        strcpy(BGB_sCSys.m_szRegRoot, s_savedRoot);
        TearDownProgram(g_app, s_pFrame);
    }
    void SetUp() override
    {
        ResetForTest();
        // The close of a maximised frame sets this flag, and the next frame opens by it, so a
        // value left by one test would change the frames of the next.
        BGB_sCSys.m_dwChildMaximized = 0;
        g_app.m_bBatchOpen = FALSE;
        g_app.m_bOleOpen = FALSE;
        g_app.m_nOpen = CTestApp::OPEN_PLAIN;
    }
    void TearDown() override
    {
        EXPECT_EQ(EndTest(g_app), "") << "a question was asked without an answer";
        // Cleared here as well, so that a test that stops half way with titles held does not
        // freeze the titles of the next one.
        BGB_sCSys.m_wTitleHold = 0;
    }
    // A value of the user settings ("General"), read again at once.
    static void SetUserValue(const char* name, const char* value)
    {
        std::string key = std::string(BGB_sCSys.m_szRegRoot) + "\\General";
        HKEY h;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr),
                  ERROR_SUCCESS);
        // The length includes the terminating zero, as the registry expects for a string: "1" is
        // stored as 2 bytes.
        RegSetValueExA(h, name, 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1);
        RegCloseKey(h);
        // Without the reload the program would go on with the values it read earlier.
        BGB_sCSys.m_userSet.Load();
    }
    static CVelkDoc* NewDocument()
    {
        // The count before tells a failed creation from a good one. Without it the last element
        // would be an older document, and the caller would take it for the new one.
        size_t before = OpenDocuments().size();
        g_app.NewFromDocTemplate(IDR_VELKTYPE);
        auto docs = OpenDocuments();
        return docs.size() > before ? docs.back() : nullptr;
    }
    // A Quon drawing converted from a generated Velk drawing.
    static std::string MakeQuon(const std::string& name)
    {
        // Both files stay in the suite's folder: MakeQuon("backed") leaves backed.nxc and
        // backed.qns, and the backup test opens both. The checks are EXPECT, as a function that
        // returns a value can't use ASSERT.
        std::string src = P(name + ".nxc"), dst = P(name + ".qns");
        EXPECT_TRUE(WriteVelk(src, 20, 1));
        EXPECT_EQ(s_pFrame->m_pFileCtrl->OpenAndSaveAs(CString(src.c_str()), CString(dst.c_str())), 0);
        return dst;
    }
    static std::string P(const std::string& name) { return s_dir + name; }
    static std::string s_dir;
    static CVelkMainFrame* s_pFrame;
    static char s_savedRoot[MAX_PATH];
};
std::string Doc::s_dir;
CVelkMainFrame* Doc::s_pFrame = nullptr;
char Doc::s_savedRoot[MAX_PATH];

} // namespace

TEST_F(Doc, ANewDrawingNeedsTheWindowControlAndCountsItsDocument)
{
    CVelkDoc* v = NewDocument();
    ASSERT_NE(v, nullptr);
    // Copied now, because the close deletes the document and the reference count is asked for once
    // more after that.
    const WORD zid = v->GetZumId();
    ASSERT_NE(zid, 0);
    char announced[64];
    // The trace holds the document's address, so the expected entry has to be built at run time
    // with the same %p format.
    snprintf(announced, sizeof announced, "BWD_CCtrl::SetNewDocument(%p)", (void*)v);
    int nAnnounce = ltraceFind(announced);
    EXPECT_GE(nAnnounce, 0);
    EXPECT_GT(ltraceFind("binitZumInit(65535,0)"), nAnnounce) << "announced before the drawing exists";
    EXPECT_EQ(BWD_CCtrl::Get()->GetZumRefCount(zid), 1);
    EXPECT_EQ(v->m_refAccess.GetRefCount(), 0) << "no reference but the document's own";
    v->OnCloseDocument();
    EXPECT_EQ(BWD_CCtrl::Get()->GetZumRefCount(zid), 0);
    EXPECT_GE(ltraceFind("BWD_CCtrl::SweepDocPtr("), 0);

    // without a window control no document is made (the framework says so)
    struct NoCtrl {
        // The destructor puts the control back on every way out of the block, so the teardown has
        // it again even when a check fails.
        void* p = BGB_sCSys.m_pWndCtrl;
        NoCtrl() { BGB_sCSys.m_pWndCtrl = nullptr; }
        ~NoCtrl() { BGB_sCSys.m_pWndCtrl = p; }
    };
    {
        NoCtrl none;
        ltraceClear();
        // Prepares the answer to the framework's message about the failed creation, since no user
        // is there to close the box.
        lscriptPush("AfxMessageBox", IDOK);
        EXPECT_EQ(NewDocument(), nullptr);
        EXPECT_EQ(ltraceFind("binitZumInit("), -1);
    }
    EXPECT_TRUE(OpenDocuments().empty());
}

TEST_F(Doc, PendingNewDrawingSettingsGoToTheNextNewDrawingOnce)
{
    CVelkNewZumSettings st;
    st.strName = "平面図";
    st.strCreator = "山田";
    st.strMemo = "初版";
    st.strNumber = "M-01";
    st.dwScale = 200;
    st.nPaper = 3;
    st.dWidth = 420.0;
    st.dHeight = 297.0;
    st.nUnit = 2;
    st.nSizeClass = 1;
    st.bSaveHistory = 1;
    st.bNoMissingParts = 1;
    st.bGridSymbol = 1;
    // The keys are counted from 0 here and from 1 in GetDrawingKey, so szKeys[3] is read back as
    // key 4.
    strcpy(st.szKeys[0], "KEY1");
    strcpy(st.szKeys[3], "KEY4");
    st.bMargin = 0;
    st.dMargin[0] = 1.0; // left
    st.dMargin[1] = 2.0; // right
    st.dMargin[2] = 3.0; // top
    st.dMargin[3] = 4.0; // bottom
    g_app.SetNewDrawingSettings(st);
    CVelkDoc* v = NewDocument();
    ASSERT_NE(v, nullptr);
    BGB_CZum* z = v->GetZum();
    EXPECT_STREQ(z->GetZumenName(), "平面図");
    EXPECT_STREQ(z->GetAuthorName(), "山田");
    EXPECT_STREQ(z->GetNumber(), "M-01");
    EXPECT_EQ(z->GetPaperSize(), 3);
    // The paper area is the paper size times the scale denominator: 420 x 200 = 84000 wide and 297
    // x 200 = 59400 high.
    EXPECT_EQ(z->GetPaperArea().right, 84000.0);
    EXPECT_EQ(z->GetPaperArea().top, 59400.0);
    EXPECT_EQ(z->GetZumenScale().numer, 1);
    EXPECT_EQ(z->GetZumenScale().denom, 200);
    EXPECT_EQ(z->GetPaperPlacement(), 2);
    EXPECT_EQ(z->GetRangeKind(), 1);
    EXPECT_EQ(z->GetHistoryKeeping(), 1);
    EXPECT_EQ(z->GetHistoryOption(), 1u);
    EXPECT_EQ(z->GetGridSymbol(), 1u);
    EXPECT_STREQ(z->GetDrawingKey(1), "KEY1");
    EXPECT_STREQ(z->GetDrawingKey(4), "KEY4");
    EXPECT_EQ(z->GetMarginFlag(), 0);
    double l, t, r, b;
    // The settings list the margins as left, right, top, bottom, but this call fills top, bottom,
    // left, right. Four different values make any mix-up of the two orders show.
    z->GetPrintMargin(&t, &b, &l, &r);
    EXPECT_EQ(l, 1.0);
    EXPECT_EQ(r, 2.0);
    EXPECT_EQ(t, 3.0);
    EXPECT_EQ(b, 4.0);
    BGB_ZumHist h = {};
    ASSERT_TRUE(z->GetZumHist(&h));
    EXPECT_EQ(h.edition, 1u);
    EXPECT_STREQ(h.name, "山田");
    EXPECT_STREQ(h.comment, "初版");
    // Just the length is compared, which keeps the test independent of the day it runs.
    EXPECT_EQ(strlen(h.date), 8u);
    EXPECT_TRUE(z->IsPaperChanged());
    EXPECT_FALSE(g_app.TakeNewDrawingSettings(nullptr)) << "taken once";

    // the next new drawing has none
    CVelkDoc* w = NewDocument();
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->GetZum()->GetAuthorName(), "");
    EXPECT_EQ(w->GetZum()->GetZumenScale().denom, 1);
    EXPECT_FALSE(w->GetZum()->IsPaperChanged());
    // h still holds the name and comment of the first drawing, so the empty strings below prove
    // that this call wrote new ones.
    ASSERT_TRUE(w->GetZum()->GetZumHist(&h));
    EXPECT_STREQ(h.name, "");
    EXPECT_STREQ(h.comment, "");
}

TEST_F(Doc, QuonDrawingsReadWhileBackupsAreOnAreCopiedAndOldBackupsGo)
{
    // The conversion runs before the folder is emptied and the option switched on, so that the
    // exact file counts below depend on the opens of this test alone.
    const std::string qns = MakeQuon("backed");
    char dir[MAX_PATH];
    ASSERT_TRUE(bfileGetZumenBackupDir(dir, sizeof dir));
    const std::string backups = dir;
    for (const std::string& f : FilesIn(backups)) DeleteFileA((backups + f).c_str());

    SetUserValue("ZumenBackup", "1");
    CVelkDoc* v = DYNAMIC_DOWNCAST(CVelkDoc, g_app.OpenDocumentFile(qns.c_str()));
    ASSERT_NE(v, nullptr);
    auto files = FilesIn(backups);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].rfind("backed_", 0), 0u) << files[0];
    EXPECT_EQ(ReadBytes(backups + files[0]), ReadBytes(qns)) << "the file as it was read";
    // Closed because the framework answers a path that is already open with the existing document.
    // The later open with the option off would then not read the file at all.
    v->OnCloseDocument();
    // a converted drawing has no file of its own to keep
    const std::string velk = P("backed.nxc");
    lscriptPush("bmsgDispMsgBox", IDNO);
    ASSERT_NE(g_app.OpenDocumentFile(velk.c_str()), nullptr);
    EXPECT_EQ(FilesIn(backups).size(), 1u);

    SetUserValue("ZumenBackup", "0");
    v = DYNAMIC_DOWNCAST(CVelkDoc, g_app.OpenDocumentFile(qns.c_str()));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(FilesIn(backups).size(), 1u) << "no backup while the option is off";

    // backups older than their term are removed
    WriteBytes(backups + "old.qns", "x");
    // Set back 10 days, the file is past the term set next, while the backup made a moment ago is
    // not. The removal must take the one and leave the other.
    SetAge(backups + "old.qns", 10);
    SetUserValue("ZumenBackupTerm", "3");
    EXPECT_EQ(bfileZumenBackupTermOfValidity(), 1);
    EXPECT_FALSE(Exists(backups + "old.qns"));
    EXPECT_TRUE(Exists(backups + files[0]));
}

TEST_F(Doc, ATemplateTakesTheDefaultsItsOptionsLeaveOpenAndShowsTheUsedLayers)
{
    CVelkDoc* v = NewDocument();
    ASSERT_NE(v, nullptr);
    BGB_CZum* z = v->GetZum();
    BGB_CSheet* sheet = z->GetSheetCount() ? z->GetSheetAt(0) : binitSheetCreate(z, 1, "S");
    ASSERT_NE(sheet, nullptr);
    // The inner layer is used by nothing but the line inside the group, so it is marked only if
    // the search goes down into groups. The unused layer checks that not every layer is marked.
    const WORD top = bgbLayerKey(5, 2), inner = bgbLayerKey(7, 0), unused = bgbLayerKey(0, 0);
    B_FigNode* line = bfigNewNode(B_FIGKIND_LINE);
    line->attr.layer = top;
    ASSERT_TRUE(bfigAppendTop(sheet, line));
    B_FigNode* group = bfigNewNode(B_FIGKIND_GROUP);
    group->attr.layer = top;
    B_FigNode* child = bfigNewNode(B_FIGKIND_LINE);
    child->attr.layer = inner;
    ASSERT_TRUE(bfigAppendChild(group, child));
    ASSERT_TRUE(bfigAppendTop(sheet, group));

    // These defaults differ from the values each pass starts with (scale 1/300, paper size 1,
    // history 0), so a value taken from the defaults can be told from one left alone.
    BGB_sCSys.m_defScale = {1, 50};
    BGB_sCSys.m_chDefPaperSize = 4;
    BGB_sCSys.m_byDefHistKeep = 1;
    // Each option bit keeps the drawing's own value: 1 the scale, 2 the paper, 8 the history. The
    // last case, 0xB = 1 + 2 + 8, keeps all three.
    const struct {
        DWORD option;
        bool scale, paper, history; // taken from the defaults
    } cases[] = {{0, true, true, true}, {1, false, true, true}, {2, true, false, true},
                 {8, true, true, false}, {0xB, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        // PrepareTemplate writes into the drawing, so each pass first puts back the starting
        // values; otherwise the defaults taken in one case would look like kept values in the
        // next.
        z->SetZumenScale(1, 300);
        z->SetPaperSize(1);
        z->SetPaperArea({0, 0, 1, 1});
        z->SetHistoryKeeping(0);
        BCT_CManager::Instance()->SetOption(c.option, 77);
        ASSERT_TRUE(v->PrepareTemplate(z));
        EXPECT_EQ(z->GetTemplateOption(), c.option);
        EXPECT_EQ(z->GetTemplateOptionValue(), 77u);
        EXPECT_EQ(z->GetZumenScale().denom, c.scale ? 50 : 300);
        EXPECT_EQ(z->GetPaperSize(), c.paper ? 4 : 1);
        // A4 lying, times the scale denominator
        EXPECT_EQ(z->GetPaperArea().right, c.paper ? 297.0 * (c.scale ? 50 : 300) : 1.0);
        EXPECT_EQ(z->GetHistoryKeeping(), c.history ? 1 : 0);
        EXPECT_EQ(z->GetLayerTplt(top), BGB_LAYER_SHOW | BGB_LAYER_EDIT | BGB_LAYER_USED);
        EXPECT_EQ(z->GetLayerTplt(inner), BGB_LAYER_SHOW | BGB_LAYER_EDIT | BGB_LAYER_USED) << "inside a group";
        EXPECT_EQ(z->GetLayerTplt(unused), 0);
    }
    // The manager's option and the defaults are global, so they are put back by hand for the tests
    // that follow.
    BCT_CManager::Instance()->SetOption(0, 0);
    BGB_sCSys.m_defScale = {1, 100};
    BGB_sCSys.m_chDefPaperSize = 1;
    BGB_sCSys.m_byDefHistKeep = 0;
}

TEST_F(Doc, ClosingTheActiveDrawingMakesTheNextShownDrawingCurrent)
{
    // Needed before the first drawing is made: the frames' window ids, checked below and expected
    // in the trace, come from this callback.
    ASSERT_TRUE(binitNotifyRegist(&GiveWindow, 10, BINIT_ZUM_INIT));
    // the hidden drawing has the lowest id: the order of the windows, not
    // of the ids, decides, and a hidden drawing is passed over
    CVelkDoc* hidden = NewDocument();
    CVelkDoc* a = NewDocument();
    CVelkDoc* c = NewDocument();
    ASSERT_TRUE(a && hidden && c);
    hidden->GetZum()->SetHidden(TRUE);
    CVelkChildFrame* fa = FrameOf(a);
    ASSERT_TRUE(fa && FrameOf(c));
    ASSERT_NE(fa->GetWinId(), 0);
    ASSERT_EQ(s_pFrame->MDIGetActive(), FrameOf(c)) << "the last one opened is active";
    BGB_sCSys.SetCurZid(c->GetZumId(), FrameOf(c)->GetWinId());

    // closing a drawing whose frame is not active changes nothing
    CVelkDoc* d = NewDocument();
    ASSERT_NE(d, nullptr);
    // The frame of d became active when it opened. Bringing c to the front makes the close of d
    // that of an inactive drawing.
    s_pFrame->MDIActivate(FrameOf(c));
    ltraceClear();
    d->OnCloseDocument();
    EXPECT_TRUE(DocumentSetCurZid().empty());

    // the active one: on past the hidden drawing to a
    ASSERT_EQ(s_pFrame->MDIGetActive(), FrameOf(c));
    ltraceClear();
    c->OnCloseDocument();
    char expected[64];
    // Built while a and its frame are still open. The comparison below is with the whole list, so
    // a second change of the current drawing would fail as well.
    snprintf(expected, sizeof expected, "BGB_CSys::SetCurZid(%u,%u)", a->GetZumId(), fa->GetWinId());
    EXPECT_EQ(DocumentSetCurZid(), std::vector<std::string>{expected});
    EXPECT_EQ(BGB_sCSys.m_wCurZid, a->GetZumId());
    EXPECT_EQ(a->GetZum()->GetCurWid(), fa->GetWinId());

    // with only the hidden drawing left besides, none is made current
    s_pFrame->MDIActivate(fa);
    ltraceClear();
    a->OnCloseDocument();
    EXPECT_TRUE(DocumentSetCurZid().empty());
    // Drops the callback, so that drawings made by later tests do not get a window from it.
    binitReset();
}

TEST_F(Doc, TitlesFollowTheHoldTheHiddenMarkAndCrossSections)
{
    BGB_CZum* z = bgbZumNew();
    z->SetZumenName("SEC");
    z->SetZumenScale(1, 50);
    z->SetPaperSize(3);
    z->SetPlanKind(2);
    // Angles are shown as whole degrees, rounded to the nearest: -12.6 gives -13, 45.5 gives 46,
    // and -0.4 gives 0 without a minus sign. Kind 4 has neither a section word nor a colon, so the
    // name 通り1 and the angle 90 run together as 通り190°.
    const struct {
        int kind;
        double angle;
        const char* title;
    } cases[] = {
        {1, -0.4, "SEC (A3 1/50)  [ 通り1の正断面 : 0°]"},
        {2, -12.6, "SEC (A3 1/50)  [ 通り1の右側断面 : -13°]"},
        {3, 45.5, "SEC (A3 1/50)  [ 通り1の任意断面 : 46°]"},
        {4, 90.0, "SEC (A3 1/50)  [ 通り190°]"},
    };
    for (const auto& c : cases) {
        z->SetDanmenInfo("通り1", c.kind, c.angle);
        EXPECT_STREQ(CVelkDoc::BuildTitle(z), c.title);
    }
    bgbZumDelete(z);

    // a cross-section open beside its plan is linked (" 連") until the plan ends
    CVelkDoc* plan = NewDocument();
    CVelkDoc* section = NewDocument();
    ASSERT_TRUE(plan && section);
    plan->GetZum()->SetPlanKind(1);
    BGB_CZum* s = section->GetZum();
    s->SetPlanKind(2);
    // The link is kept as the plan's drawing id, which is how the section can be found again when
    // the plan closes.
    s->SetDanmenSourceZid(plan->GetZumId());
    s->SetDanmenInfo("X1", 1, 0.0);
    section->SetTitle(nullptr);
    EXPECT_NE(section->GetTitle().Find("[ X1の正断面 : 0°] 連"), -1) << (LPCSTR)section->GetTitle();
    // The section's SetTitle is not called by the test here. The plan's close itself must bring
    // about the new title.
    plan->OnCloseDocument();
    EXPECT_EQ(section->GetTitle().Find(" 連"), -1) << "rebuilt when the plan closed";
    EXPECT_NE(section->GetTitle().Find("[ X1の正断面 : 0°]"), -1);

    // held titles and hidden drawings keep the title they have
    const CString before = section->GetTitle();
    // Read-only adds a mark to the title, so a rebuilt title would now differ. Without this change
    // the two comparisons below would pass even if neither the hold nor the hidden state had any
    // effect.
    s->SetReadOnly(TRUE);
    BGB_sCSys.m_wTitleHold = 1;
    section->SetTitle(nullptr);
    EXPECT_STREQ(section->GetTitle(), before);
    BGB_sCSys.m_wTitleHold = 0;
    s->SetHidden(TRUE);
    section->SetTitle(nullptr);
    EXPECT_STREQ(section->GetTitle(), before);
    s->SetHidden(FALSE);

    // the overview and magnifier frames take the title with their own words
    CFrameWnd* frames[2];
    for (int k = 0; k < 2; ++k) {
        // Created with new and not deleted here, because a CFrameWnd deletes itself once its
        // window is destroyed. That is why the test ends with DestroyWindow.
        frames[k] = new CFrameWnd;
        ASSERT_TRUE(frames[k]->Create(nullptr, "frame"));
        WORD wid = binitWinInit(section->GetZumId(), BINIT_NEW_ID, 0);
        BGB_CWin* w = bgbWidToPtr(section->GetZumId(), wid);
        ASSERT_NE(w, nullptr);
        // Kind 1 is the overview and kind 2 the magnifier, as the endings expected below show.
        w->SetDispKind(k + 1);
        w->SetHwnd(frames[k]->GetSafeHwnd());
    }
    section->SetTitle(nullptr);
    EXPECT_NE(section->GetTitle().Find("-書禁"), -1);
    char text[256];
    GetWindowTextA(frames[0]->GetSafeHwnd(), text, sizeof text);
    EXPECT_EQ(std::string(text), std::string((LPCSTR)section->GetTitle()) + " － 全体表示");
    GetWindowTextA(frames[1]->GetSafeHwnd(), text, sizeof text);
    EXPECT_EQ(std::string(text), std::string((LPCSTR)section->GetTitle()) + " － 虫眼鏡");
    for (CFrameWnd* f : frames) f->DestroyWindow();
}

TEST_F(Doc, AClosingDrawingSettlesItsWorkFilesThroughTheRestoreFiles)
{
    const std::string temp = BGB_sCSys.GetDir_Temp(), user = BGB_sCSys.GetDir_User();
    const char* restore[] = {"LastSubn.iie", "LastCopy.iie", "LastQCmp.iie"};
    enum { FULL, NO_FLAG, NO_STORE, NO_THIRD };
    // The first case has everything in place. Each of the others lacks one thing (the flag, the
    // store, or the third name), and any one of these is enough to leave all the work files where
    // they are.
    for (int c : {FULL, NO_FLAG, NO_STORE, NO_THIRD}) {
        SCOPED_TRACE(c);
        CVelkDoc* v = NewDocument();
        ASSERT_NE(v, nullptr);
        BGB_CZum* z = v->GetZum();
        // The first two are bare names looked up in the temp folder, while the third is a full
        // path.
        const std::string w1 = "wk1.tmp", w2 = "wk2.tmp", w3 = s_dir + "comp.tmp";
        WriteBytes(temp + w1, "1");
        WriteBytes(temp + w2, "2");
        WriteBytes(w3, "3");
        // An older restore file is already there. It must not stand in the way when the files are
        // settled, and must stay untouched when they are not.
        WriteBytes(user + restore[0], "an older restore file");
        z->SetWorkFiles(c != NO_FLAG, w1.c_str(), w2.c_str(), c == NO_THIRD ? "" : w3.c_str());
        // The store holds the third file open, which is why its close has to come before the file
        // is moved.
        if (c != NO_STORE) ASSERT_TRUE(z->CreateComp()->OpenFileTemp(w3.c_str()));
        ltraceClear();
        v->OnCloseDocument();
        const bool settled = c == FULL;
        EXPECT_EQ(Exists(temp + w1), !settled);
        EXPECT_EQ(Exists(temp + w2), !settled);
        EXPECT_EQ(Exists(w3), !settled || c == NO_STORE) << "the store's file is closed before it is moved";
        EXPECT_EQ(ltraceFind("BCO_CComp::CloseFileTemp") >= 0, c != NO_STORE);
        // After a full settling no restore file is left, not even the older one: they are a stage
        // on the way, not the place where the work files end up. Comparing pointers is enough, as
        // r runs over the same array.
        for (const char* r : restore) EXPECT_EQ(Exists(user + r), !settled && r == restore[0]) << r;
        // Clears what the unsettled cases leave behind, so that the next pass starts from its own
        // files.
        DeleteFileA((temp + w1).c_str());
        DeleteFileA((temp + w2).c_str());
        DeleteFileA(w3.c_str());
        DeleteFileA((user + restore[0]).c_str());
    }
}

TEST_F(Doc, TheOneFileStepPutsTheOpenModeAndTheTitleHoldBackWhenTheOpenOrTheSaveRaises)
{
    const std::string src = P("raise.nxc");
    ASSERT_TRUE(WriteVelk(src, 5, 1));
    g_app.m_throwing.m_wHoldAtSave = 0;
    // The first mode raises before there is a document to save, the second inside the save.
    // m_wHoldAtSave is therefore written in the second pass alone.
    for (auto mode : {CTestApp::OPEN_THROWS, CTestApp::OPEN_SAVE_THROWS}) {
        SCOPED_TRACE((int)mode);
        g_app.m_nOpen = mode;
        EXPECT_THROW(s_pFrame->FileCtrlOpenAndSaveAs(CString(src.c_str()), CString(P("raise.qns").c_str())),
                     LSYS_CStdException);
        // A mode or hold left behind by the exception would stay in force for whatever is opened
        // next.
        EXPECT_EQ(BGB_sCSys.m_dwOpenMode, 0u);
        EXPECT_EQ(BGB_sCSys.m_wTitleHold, 0);
    }
    EXPECT_EQ(g_app.m_throwing.m_wHoldAtSave, 1) << "the step's titles are held while it runs";
    g_app.m_nOpen = CTestApp::OPEN_PLAIN;
    // A plain run with the same files shows that the step still works after two failures.
    EXPECT_EQ(s_pFrame->FileCtrlOpenAndSaveAs(CString(src.c_str()), CString(P("raise.qns").c_str())), 0);
    EXPECT_EQ(BGB_sCSys.m_wTitleHold, 0);
}

TEST_F(Doc, TheOneFileStepsOnlyFrameLeavesTheMainMenuAndTitleAsTheyAre)
{
    ASSERT_TRUE(OpenDocuments().empty());
    const HWND hMain = s_pFrame->GetSafeHwnd();
    const HMENU hMenu = ::GetMenu(hMain);
    CString strTitle, strNow;
    s_pFrame->GetWindowText(strTitle);
    const std::string src = P("menu.nxc"), dst = P("menu.qns");
    ASSERT_TRUE(WriteVelk(src, 5, 1));
    auto step = [&] { return s_pFrame->FileCtrlOpenAndSaveAs(CString(src.c_str()), CString(dst.c_str())); };

    // a drawing opened by the user switches them, and its close switches back
    CVelkDoc* pDoc = NewDocument();
    ASSERT_NE(pDoc, nullptr);
    const HMENU hDocMenu = ::GetMenu(hMain);
    EXPECT_NE(hDocMenu, hMenu);
    s_pFrame->GetWindowText(strNow);
    EXPECT_STRNE(strNow, strTitle);
    pDoc->OnCloseDocument();
    EXPECT_EQ(::GetMenu(hMain), hMenu);
    s_pFrame->GetWindowText(strNow);
    EXPECT_STREQ(strNow, strTitle);

    // the step's frame, the only one, is shown and active without them
    g_app.m_pActiveOpened = nullptr;
    EXPECT_EQ(step(), 0);
    ASSERT_NE(g_app.m_pActiveOpened, nullptr) << "the step's frame was active";
    EXPECT_EQ(g_app.m_hMenuOpened, hMenu);
    EXPECT_STREQ(g_app.m_strTitleOpened, strTitle);
    EXPECT_EQ(::GetMenu(hMain), hMenu);
    s_pFrame->GetWindowText(strNow);
    EXPECT_STREQ(strNow, strTitle);
    EXPECT_TRUE(OpenDocuments().empty());
    // a step's frame that opens maximised gives the main menu back as it was
    const int nItems = ::GetMenuItemCount(hMenu);
    BGB_sCSys.m_dwChildMaximized = 1;
    EXPECT_EQ(step(), 0);
    // Put back at once, or the user's drawing opened below would start maximised.
    BGB_sCSys.m_dwChildMaximized = 0;
    EXPECT_TRUE(g_app.m_bZoomedOpened);
    EXPECT_EQ(::GetMenu(hMain), hMenu);
    EXPECT_EQ(::GetMenuItemCount(hMenu), nItems);
    s_pFrame->GetWindowText(strNow);
    EXPECT_STREQ(strNow, strTitle);

    // beside a drawing of the user the step's frame takes the drawing menu
    // and gives the activation back to that drawing's frame when it closes
    pDoc = NewDocument();
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(g_app.m_hMenuOpened, hDocMenu);
    EXPECT_NE(g_app.m_pActiveOpened, FrameOf(pDoc));
    // This has to be checked after the step has returned, as the activation comes back when the
    // step's frame closes.
    EXPECT_EQ(s_pFrame->MDIGetActive(), FrameOf(pDoc));
    EXPECT_EQ(::GetMenu(hMain), hDocMenu);
    pDoc->OnCloseDocument();
    EXPECT_EQ(::GetMenu(hMain), hMenu);
    s_pFrame->GetWindowText(strNow);
    EXPECT_STREQ(strNow, strTitle);
}

TEST_F(Doc, JobDisplayOptionsAndTheDisplayBeforeAnInteractiveOpen)
{
    BGB_CSys_UserSet& set = BGB_sCSys.m_userSet;
    const struct {
        int type;
        BYTE option;
        BOOL fat;
        int font1, font2, arc, scale;
    } cases[] = {{6, 0, TRUE, 1, 1, 1, 1}, {7, 0, TRUE, 1, 1, 1, 1}, {BCNV_IMPORT_VELK, 1, FALSE, 0, 1, 0, 0},
                 {-1, 1, FALSE, 0, 1, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Starts from 7, which no case expects, so even the expected 0 has to have been written by
        // the call.
        BGB_sCSys.m_byJobDispOption = 7;
        CVelkApp::SetJobDisplayOptions(c.type);
        int f1 = -1, f2 = -1;
        set.GetLineFontSeparate(&f1, &f2);
        EXPECT_EQ(BGB_sCSys.m_byJobDispOption, c.option);
        EXPECT_EQ(set.IsFatVectorDisp(), c.fat);
        EXPECT_EQ(f1, c.font1);
        EXPECT_EQ(f2, c.font2);
        EXPECT_EQ(set.GetArcDispMode(), c.arc);
        EXPECT_EQ(set.GetDispScaleMode(), c.scale);
    }

    // a job in state 0x1000 sets them for the file it opens, without the
    // display before the open
    const std::string src = P("jobdisp.nxc");
    ASSERT_TRUE(WriteVelk(src, 5, 1));
    // Type 6 sets the opposite of what the import should set (option 0, fat lines on), so the
    // values checked after the open can have come only from the open.
    CVelkApp::SetJobDisplayOptions(6);
    BOP_CManager* pMgr = BOP_CManager::Instance();
    pMgr->SetJobMode(true);
    pMgr->SetState(0x1000);
    ltraceClear();
    ASSERT_NE(g_app.OpenDocumentFile(src.c_str()), nullptr);
    EXPECT_EQ(BGB_sCSys.m_byJobDispOption, 1);
    EXPECT_FALSE(set.IsFatVectorDisp());
    EXPECT_EQ(ltraceFind("BGB_CContDsp::DoModal"), -1);
    // The fixture's own pair, run by hand as a reset between the parts of this test, since the
    // same file is opened three times.
    TearDown();
    SetUp();

    // an interactive open shows it (inside the modal bracket) before the
    // document manager opens the file; an OLE item's open does not
    lscriptPush("bmsgDispMsgBox", IDNO);
    ASSERT_NE(g_app.OpenDocumentFile(src.c_str()), nullptr);
    int nDsp = ltraceFind("BGB_CContDsp::DoModal(0)");
    ASSERT_GE(nDsp, 0);
    // Both searches begin at the entry of the display, so earlier notifications are not matched.
    // The order wanted is display, 0x4E, 0x4F, then the import.
    int nBegin = ltraceFind("bgbMsgNotify(0x4E", nDsp), nEnd = ltraceFind("bgbMsgNotify(0x4F", nDsp);
    EXPECT_GT(nBegin, nDsp);
    EXPECT_GT(nEnd, nBegin);
    EXPECT_GT(ltraceFind("bcnvImport(", nDsp), nEnd) << "before the file is read";
    TearDown();
    SetUp();
    g_app.m_bOleOpen = TRUE;
    lscriptPush("bmsgDispMsgBox", IDNO);
    ASSERT_NE(g_app.OpenDocumentFile(src.c_str()), nullptr);
    EXPECT_EQ(ltraceFind("BGB_CContDsp::DoModal"), -1);
    g_app.m_bOleOpen = FALSE;
}

TEST_F(Doc, TheOnlyDrawingFrameOpensMaximisedWhenTheLastOneClosedMaximised)
{
    auto newFrame = [&]() -> CVelkChildFrame* {
        CVelkDoc* v = NewDocument();
        return v ? FrameOf(v) : nullptr;
    };
    CVelkChildFrame* f = newFrame();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(IsZoomed(f->GetSafeHwnd())) << "nothing closed maximised yet";
    s_pFrame->MDIMaximize(f);
    ASSERT_TRUE(IsZoomed(f->GetSafeHwnd()));
    // Closed through the frame's own message, as a user would close it, and not through the
    // document.
    f->SendMessage(WM_CLOSE);
    EXPECT_EQ(BGB_sCSys.m_dwChildMaximized, 1u);
    EXPECT_TRUE(OpenDocuments().empty());

    f = newFrame();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(IsZoomed(f->GetSafeHwnd())) << "the only frame opens as the last one closed";
    // Restored before the close, so the record has to go from 1 back to 0 and the next frame opens
    // at normal size.
    s_pFrame->MDIRestore(f);
    f->SendMessage(WM_CLOSE);
    EXPECT_EQ(BGB_sCSys.m_dwChildMaximized, 0u);
    f = newFrame();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(IsZoomed(f->GetSafeHwnd()));

    // while the drawing's OLE item is edited in its own window the record
    // stays, and so does the main window's maximised flag
    BOL_CCntr* pCntr = boleGetCCntr(f->GetZumId());
    ASSERT_NE(pCntr, nullptr);
    pCntr->SetOpenVerb(TRUE);
    BGB_sCSys.m_placement.bMaximized = 0;
    // The message is sent by hand and the window itself is not resized, so its handler is tested
    // apart from the real window state. The flag was set to 0 just before, so a write would show.
    s_pFrame->SendMessage(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(800, 600));
    EXPECT_EQ(BGB_sCSys.m_placement.bMaximized, 0u);
    s_pFrame->MDIMaximize(f);
    // This frame closes maximised like the first one, yet the record stays 0, because the item is
    // still open in its own window.
    f->SendMessage(WM_CLOSE);
    EXPECT_EQ(BGB_sCSys.m_dwChildMaximized, 0u);
    s_pFrame->SendMessage(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(800, 600));
    EXPECT_EQ(BGB_sCSys.m_placement.bMaximized, 1u) << "no item is edited any more";
    // Tells the main window that it has its normal size again, undoing the maximised message above
    // for the tests that follow.
    s_pFrame->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600));
}
