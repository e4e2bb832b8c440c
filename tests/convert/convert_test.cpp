// Opening, converting and saving drawings in this process: the one-file
// step from a Velk drawing to a Quon drawing, the job rules of the open
// path with their abort codes, the naming of a converted drawing, the
// already-open test, the close question, the files an open must leave
// alone, and the job runner with its job file and the targets it must
// not replace.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "convert_env.h"
#include "../drawing/drawing_fixture.h"
#include "../startup/vq_proc.h"
#include "NXBCNV/bcnv.h"
#include "NXBCNV/bcnvdxf.h"
#include "NXBZLINK/BFL_CZum.h"
#include "NXBZLINK/bzl.h"
#include "BFR_CFrameAccess.h"
#include "afx/afxtest.h"

using namespace convtest;

namespace {

// The application, with its recent-file list within reach.
class CTestApp : public CVelkApp {
public:
    using CWinApp::m_pRecentFileList;
};
CTestApp g_app;

// The drawing a Velk file imports into, in a drawing of its own.
struct Imported {
    // Owned by this struct: made in the constructor and deleted in the destructor.
    BGB_CZum* zum = nullptr;
    // The import goes straight through bcnvImport, with no document or window, so the result is a
    // yardstick that does not depend on the open path under test. A constructor cannot use ASSERT,
    // which returns from the function; a failed import is reported and the drawing is still freed.
    explicit Imported(const std::string& path)
    {
        zum = bgbZumNew();
        int v = 0;
        EXPECT_EQ(bcnvImport(BCNV_IMPORT_VELK, path.c_str(), zum, &v, nullptr), 0) << path;
    }
    // A copy would delete the same drawing a second time, so an Imported stays a named local of
    // its test.
    ~Imported() { bgbZumDelete(zum); }
};

// Sheets, layers, figures and equipment kind.
void ExpectSameDrawing(BGB_CZum* a, BGB_CZum* b)
{
    // A failed ASSERT leaves this function only; the calling test goes on with its next line. The
    // check keeps null drawings from being dereferenced below.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetEquipKind(), b->GetEquipKind());
    EXPECT_TRUE(a->LayersEqual(*b));
    EXPECT_EQ(a->GetZumenScale().denom, b->GetZumenScale().denom);
    ASSERT_EQ(a->GetSheetCount(), b->GetSheetCount());
    // Two drawings without sheets would pass the count check and skip the loop, and nothing would
    // have been compared.
    ASSERT_GT(a->GetSheetCount(), 0);
    for (int i = 0; i < a->GetSheetCount(); ++i) {
        BGB_CSheet* s = a->GetSheetAt(i);
        BGB_CSheet* t = b->GetSheetAt(i);
        EXPECT_STREQ(s->GetSheetName(), t->GetSheetName());
        EXPECT_EQ(s->GetScale().denom, t->GetScale().denom);
        // Figures are compared sheet by sheet, in index order; the sheet's name goes into the
        // message so that a difference can be placed.
        drawtest::ExpectSheetFiguresEqual(s, t, std::string("sheet ") + s->GetSheetName());
    }
}

// The program is started once for the suite and its frame is shared by the tests, so what one test
// leaves in the application or in the manager singletons is seen by the next. SetUp resets that
// state and TearDown checks the scripted questions.
class Convert : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The folder comes first: the program is set up on it, and P builds its paths from it.
        s_dir = MakeFolder();
        s_pFrame = SetUpProgram(g_app, s_dir);
        ASSERT_NE(s_pFrame, nullptr);
    }
    static void TearDownTestSuite() { TearDownProgram(g_app, s_pFrame); }
    void SetUp() override
    {
        ResetForTest();
        // ResetForTest is not given the application, so its flag is cleared here. Left set by a
        // test that stopped halfway, it would turn the next interactive open into a batch open.
        g_app.m_bBatchOpen = FALSE;
    }
    void TearDown() override { EXPECT_EQ(EndTest(g_app), "") << "a question was asked without an answer"; }
    // Joins without adding a separator; names of subfolders therefore carry their own backslashes.
    static std::string P(const std::string& name) { return s_dir + name; }
    static std::string s_dir;
    static CVelkMainFrame* s_pFrame;
};
std::string Convert::s_dir;
CVelkMainFrame* Convert::s_pFrame = nullptr;

} // namespace

// One source is looked at three ways: imported directly, read back from the saved file by the
// library, and reopened through the program. A difference in the second points at the save, one
// only in the third at the open path.
TEST_F(Convert, OneFileStepWritesTheImportAsAQuonDrawingThatReopensTheSame)
{
    const std::string src = P("plan.nxc"), dst = P("plan.qns");
    ASSERT_TRUE(WriteVelk(src, 300, 1));
    EXPECT_EQ(s_pFrame->m_pFileCtrl->OpenAndSaveAs(CString(src.c_str()), CString(dst.c_str())), 0);
    EXPECT_EQ(OpenDocumentCount(g_app), 0) << "the step closes what it opened";
    EXPECT_EQ(BGB_sCSys.m_dwOpenMode, 0u);
    EXPECT_EQ(BFL_CZum::IsLocked(dst.c_str(), nullptr), 0) << "no lock stays behind";

    // A second import of the same source, made after the step has closed its own document, so the
    // two share no drawing.
    Imported expected(src);
    BGB_CZum* read = bgbZumNew();
    ASSERT_EQ(bzlZumRead(dst.c_str(), read, 1), 1);
    ExpectSameDrawing(expected.zum, read);
    EXPECT_STREQ(read->GetSourcePath(), src.c_str()) << "the converted drawing keeps its source apart";
    bgbZumDelete(read);

    // reopening the Quon drawing through the program shows the same
    CDocument* pDoc = g_app.OpenDocumentFile(dst.c_str());
    CVelkDoc* pVelk = DYNAMIC_DOWNCAST(CVelkDoc, pDoc);
    ASSERT_NE(pVelk, nullptr);
    ExpectSameDrawing(expected.zum, pVelk->GetZum());
    EXPECT_FALSE(pVelk->IsModified()) << "a Quon drawing read as it is has no changes";
    EXPECT_EQ(ltraceFind("bmsgDispMsgBox(0x404DB"), -1) << "no save-as question for a native drawing";
    EXPECT_EQ(g_app.OpenDocumentFile(dst.c_str()), pDoc) << "the document manager finds it open";
    EXPECT_EQ(OpenDocumentCount(g_app), 1);
}

// Each case sets up the manager anew, opens one file through the application and looks at the
// abort entries. An accepted file leaves none; a refused one leaves exactly one, with its code and
// path.
TEST_F(Convert, JobStatesAcceptAndRefuseWithTheirAbortCodes)
{
    const std::string velk1 = P("job_k1.nxc"), velk2 = P("job_k2.nxc"), quon = P("job_q.qns"), dxf = P("job.dxf"),
                      missing = P("job_missing.nxc");
    ASSERT_TRUE(WriteVelk(velk1, 20, 1));
    ASSERT_TRUE(WriteVelk(velk2, 20, 2));
    ASSERT_TRUE(WriteBytes(dxf, "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n"));
    // The table needs a real Quon drawing. It is made from velk1 by the one-file step before the
    // manager is put into job mode.
    ASSERT_EQ(s_pFrame->m_pFileCtrl->OpenAndSaveAs(CString(velk1.c_str()), CString(quon.c_str())), 0);
    // The file velk2 gives three results: 8 in state 0x800, 7 in state 0x400 while the manager's
    // kind is 0, and accepted in state 0x400 once that kind is 1. The DXF file is refused with 5
    // in both states, and a missing file with 1.
    struct Case {
        DWORD state;
        WORD managerKind;
        const std::string* path;
        int code;  // 0: accepted
    } cases[] = {
        {0x800, 0, &velk1, 0}, {0x800, 0, &quon, 0},  {0x800, 0, &dxf, 5},     {0x800, 0, &velk2, 8},
        {0x400, 0, &velk2, 7}, {0x400, 1, &velk2, 0}, {0x800, 0, &missing, 1}, {0x400, 0, &dxf, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.path + " state " + std::to_string(c.state));
        BOP_CManager* m = BOP_CManager::Instance();
        // The manager is a singleton and keeps its entries between cases. The reset comes before
        // the setters, and without it the check for exactly one entry would also count earlier
        // refusals.
        m->Reset();
        m->SetJobMode(true);
        m->SetState(c.state);
        m->SetEquipKind(c.managerKind);
        m->SetCurrentFile(c.path->c_str());
        // A fixed starting kind, so that the check after an accepted open does not depend on the
        // case before.
        BGB_sCSys.m_wEquipKind = 1;
        // Cleared for each case, because the search for a message at the end of the loop must
        // cover this open alone.
        ltraceClear();
        CDocument* pDoc = g_app.OpenDocumentFile(c.path->c_str());
        if (c.code == 0) {
            ASSERT_NE(pDoc, nullptr);
            EXPECT_TRUE(m->GetAbortEntries().empty());
            CVelkDoc* v = DYNAMIC_DOWNCAST(CVelkDoc, pDoc);
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->GetZum()->IsReadOnly() != FALSE, c.state != 0x400) << "read-only outside state 0x400";
            EXPECT_EQ(BGB_sCSys.m_wEquipKind, 1) << "the drawing's kind is the current one";
            EXPECT_FALSE(g_app.m_bBatchOpen) << "a successful open clears the batch-open flag";
            // Drawing and document each keep a changed flag; both are cleared so that the document
            // closes as an unchanged one.
            v->GetZum()->SetChanged(FALSE);
            v->SetModifiedFlag(FALSE);
            pDoc->OnCloseDocument();
        } else {
            EXPECT_EQ(pDoc, nullptr);
            ASSERT_EQ(m->GetAbortEntries().size(), 1u);
            EXPECT_EQ(m->GetAbortEntries()[0].code, c.code);
            EXPECT_EQ(m->GetAbortEntries()[0].file, *c.path);
        }
        EXPECT_EQ(ltraceFind("bmsgDispMsgBox"), -1) << "a job shows no message";
        EXPECT_EQ(OpenDocumentCount(g_app), 0);
        // Holds after accepted and refused opens alike: the import type is back at -1, so nothing
        // of this open carries over to the next.
        EXPECT_EQ(BGB_sCSys.m_nImportType, -1);
    }
}

TEST_F(Convert, AConvertedDrawingIsUntitledNamedAfterItsSourceAndShownOnce)
{
    const std::string src = P("Section A.nxc");
    ASSERT_TRUE(WriteVelk(src, 40, 1));
    // Answers are queued under the name of the asking function and before the call that asks,
    // since the question comes up inside OpenDocumentFile.
    lscriptPush("bmsgDispMsgBox", IDNO);  // the question whether to save it as a Quon drawing
    CDocument* pDoc = g_app.OpenDocumentFile(src.c_str());
    CVelkDoc* v = DYNAMIC_DOWNCAST(CVelkDoc, pDoc);
    ASSERT_NE(v, nullptr);
    EXPECT_GE(ltraceFind("bmsgDispMsgBox(0x404DB"), 0) << "a converted drawing of version 1.10 asks";
    BGB_CZum* z = v->GetZum();
    EXPECT_STREQ(z->GetFileName(), "Section A");
    EXPECT_STREQ(z->GetPath(), "") << "untitled";
    EXPECT_STREQ(z->GetSourcePath(), src.c_str());
    // Position 0 means that the title starts with the source name without its extension; the
    // bracket opens the paper and scale part.
    EXPECT_EQ(v->GetTitle().Find("Section A ("), 0) << (LPCSTR)v->GetTitle();
    EXPECT_TRUE(v->IsModified());
    EXPECT_TRUE(z->IsModified()) << "a converted drawing counts as changed";

    // opening it again activates its window and opens nothing
    int nBefore = OpenDocumentCount(g_app);
    // The trace still holds the import of the first open. Without clearing it, the search for
    // bcnvImport below would find that one.
    ltraceClear();
    EXPECT_EQ(g_app.OpenDocumentFile(src.c_str()), pDoc);
    EXPECT_EQ(OpenDocumentCount(g_app), nBefore);
    EXPECT_EQ(ltraceFind("bcnvImport"), -1);

    // saving asks for a name, proposing the source name as a Quon drawing
    lscriptPush("CFileDialog::DoModal", IDCANCEL);
    // A cancelled file dialog makes the save return FALSE, which tells the caller that the drawing
    // is still unsaved.
    EXPECT_FALSE(v->DoFileSave());
    EXPECT_GE(ltraceFind("CFileDialog::DoModal"), 0);
    EXPECT_EQ(FileSize(P("Section A.qns")), -1) << "nothing written after a cancel";

    // closing asks; Cancel keeps it open, No closes it without saving
    lscriptPush("bmsgDispMsgBox", IDCANCEL);
    // SaveModified only answers whether a close may go on and closes nothing itself. Cancel gives
    // FALSE; No gives TRUE and marks the drawing as discarded, and the same document can therefore
    // be asked twice here.
    EXPECT_FALSE(v->SaveModified());
    lscriptPush("bmsgDispMsgBox", IDNO);
    EXPECT_TRUE(v->SaveModified());
    EXPECT_TRUE(z->IsDiscard());
}

TEST_F(Convert, TheOneFileStepClosesEvenWhenTheSaveFailsAndWritesOnlyDrawingNames)
{
    const std::string src = P("step.nxc");
    ASSERT_TRUE(WriteVelk(src, 30, 1));
    // Two targets fail by their extension and one because its folder does not exist. The step
    // returns 1 for all three and must still close the document it opened.
    const std::string targets[] = {P("step.txt"), P("step.dxf"), P("no such folder\\step.qns")};
    for (const std::string& t : targets) {
        SCOPED_TRACE(t);
        // Each target gets a fresh trace, so a message found below belongs to this target.
        ltraceClear();
        EXPECT_EQ(s_pFrame->m_pFileCtrl->OpenAndSaveAs(CString(src.c_str()), CString(t.c_str())), 1);
        EXPECT_EQ(OpenDocumentCount(g_app), 0) << "closed without a question";
        EXPECT_EQ(FileSize(t), -1) << "nothing written";
        EXPECT_EQ(ltraceFind("bmsgDispMsgBox(0x40024"), -1);
        EXPECT_EQ(BGB_sCSys.m_dwOpenMode, 0u);
    }
    // a missing source: nothing opens
    EXPECT_EQ(s_pFrame->m_pFileCtrl->OpenAndSaveAs(CString(P("gone.nxc").c_str()), CString(P("gone.qns").c_str())), 1);
    EXPECT_EQ(OpenDocumentCount(g_app), 0);
}

// The name and the way of opening decide together: an empty .qns file gets a head in an
// interactive open, but not under the batch-open flag or in a job, and an empty .dxf file gets
// none even interactively.
TEST_F(Convert, EmptyFilesAreFilledOnlyForAnInteractiveOpenOfADrawingName)
{
    struct Case {
        const char* name;
        int how;            // 0 interactive, 1 batch-open flag, 2 job
        bool filled;
    } cases[] = {
        {"empty_a.dxf", 0, false},
        {"empty_b.qns", 1, false},
        {"empty_c.qns", 2, false},
        {"empty_d.qns", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = P(c.name);
        ASSERT_TRUE(WriteBytes(path, ""));
        BOP_CManager* m = BOP_CManager::Instance();
        m->Reset();
        if (c.how == 2) {
            m->SetJobMode(true);
            m->SetState(0x800);
        }
        // Set for each case, after the manager's reset, so that exactly one of the three ways is
        // in force when the file is opened.
        g_app.m_bBatchOpen = c.how == 1;
        // Not every case need ask something. The answer is queued for whichever does, and
        // lscriptClear drops an unused one, which would otherwise answer a question of the next
        // case.
        lscriptPush("bmsgDispMsgBox", IDOK);
        CDocument* pDoc = g_app.OpenDocumentFile(path.c_str());
        lscriptClear();
        g_app.m_bBatchOpen = FALSE;
        if (c.filled) {
            ASSERT_NE(pDoc, nullptr);
            // The size is exactly that of the head: opening writes no drawing data yet. Closing
            // without a save takes the head away again, and the file goes from 0 bytes to the head
            // and back to 0.
            EXPECT_EQ(FileSize(path), BFL_ZUMHEAD_SIZE) << "a fresh head";
            pDoc->OnCloseDocument();
            EXPECT_EQ(FileSize(path), 0) << "closed unsaved, the file is empty again";
        } else {
            EXPECT_EQ(FileSize(path), 0) << "never overwritten";
            // Whether a refused fill still yields a document is left open here; what counts is
            // that the file keeps its 0 bytes. A document that did open is closed so that it does
            // not reach the next case.
            if (pDoc) pDoc->OnCloseDocument();
        }
        EXPECT_TRUE(BGB_CLastUpFig::IsAwake()) << "a failed open wakes what it put to sleep";
        m->Reset();
    }
}

TEST_F(Convert, AConvertedDrawingSavedUnderItsNameIsAQuonDrawingAndTheCloseAsksNoMore)
{
    const std::string src = P("saveas.nxc"), dst = P("saveas.qns");
    ASSERT_TRUE(WriteVelk(src, 25, 1));
    lscriptPush("bmsgDispMsgBox", IDNO);
    CVelkDoc* v = DYNAMIC_DOWNCAST(CVelkDoc, g_app.OpenDocumentFile(src.c_str()));
    ASSERT_NE(v, nullptr);
    // the save proposes the source name with ".qns"; the proposal is taken
    lscriptPush("CFileDialog::DoModal", IDOK);
    // A null name makes DoSave ask for one through the file dialog; the scripted IDOK accepts the
    // name the dialog was opened with.
    EXPECT_TRUE(v->DoSave(nullptr, TRUE));
    EXPECT_EQ(v->GetPathName().CompareNoCase(dst.c_str()), 0) << (LPCSTR)v->GetPathName();
    EXPECT_GT(FileSize(dst), BFL_ZUMHEAD_SIZE);
    EXPECT_FALSE(v->GetZum()->IsModified());
    // No answer is queued for the SaveModified that follows, and the trace starts empty, so the
    // search proves that the saved drawing raises no question.
    ltraceClear();
    EXPECT_TRUE(v->SaveModified());
    EXPECT_EQ(ltraceFind("bmsgDispMsgBox"), -1);
    v->OnCloseDocument();
    // The lock is looked at only after the close, since an open drawing may hold one itself.
    EXPECT_EQ(BFL_CZum::IsLocked(dst.c_str(), nullptr), 0);
}

// Five files cover the outcomes of a job in one run. The runner must go on after each failure, and
// the last file succeeds to show that it does.
TEST_F(Convert, TheJobRunnerConvertsEachFileAndWritesTheJobState)
{
    const std::string out = P("jobout\\");
    const std::string good = P("run_good.nxc"), kind2 = P("run_kind2.nxc"), bad = P("run_bad.nxc"),
                      missing = P("run_missing.nxc"), quon = P("run_quon.qns");
    ASSERT_TRUE(WriteVelk(good, 50, 1));
    ASSERT_TRUE(WriteVelk(kind2, 5, 2));
    std::string bytes = ReadBytes(good);
    // Half of a good file keeps a valid beginning, so the failure comes from the missing rest and
    // not from an unknown kind of file.
    ASSERT_TRUE(WriteBytes(bad, bytes.substr(0, bytes.size() / 2)));  // truncated
    ASSERT_EQ(s_pFrame->m_pFileCtrl->OpenAndSaveAs(CString(good.c_str()), CString(quon.c_str())), 0);
    CreateDirectoryA(out.c_str(), nullptr);
    // an existing drawing stays as it is when its new one cannot be made
    ASSERT_TRUE(WriteBytes(out + "run_bad.qns", "old"));

    const std::string jobPath = P("run.job");
    // The job is plain text with CRLF line ends: a header line, a comment line, the settings, then
    // one FILE line for each source. The order of the FILE lines is the order of m_files and of
    // the numbers in the RESULT lines.
    std::string job = "QUONJOB 1\r\n# sample\r\nSTATE 0x800\r\nEQUIP 0\r\nOUTDIR " + out + "\r\n";
    for (const std::string* f : {&good, &kind2, &bad, &missing, &quon}) job += "FILE " + *f + "\r\n";
    ASSERT_TRUE(WriteBytes(jobPath, job));
    BOP_CManager* m = BOP_CManager::Instance();
    // Naming a job file only puts the manager into its waiting state; the files are converted by
    // RunJob below.
    m->SetDravosinPrm(jobPath.c_str());
    EXPECT_EQ(m->GetState(), 0x10000u) << "a job waits to run";

    BOP_CJob loaded;
    ASSERT_TRUE(loaded.Load(jobPath.c_str()));
    EXPECT_EQ(loaded.m_dwState, 0x800u);
    ASSERT_EQ(loaded.m_files.size(), 5u);
    // The return value counts the converted files: run_good and run_quon make 2 of the 5.
    EXPECT_EQ(BOP_CDravosinManager::RunJob(loaded, s_pFrame->m_pFileCtrl), 2);
    // In the order of the FILE lines: a Velk drawing converts, one of kind 2 gives 8, the
    // truncated one 5, the missing one 1, and a Quon drawing is accepted as a source too.
    const int expected[] = {0, 8, 5, 1, 0};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(loaded.m_files[i].code, expected[i]) << loaded.m_files[i].source;
    EXPECT_EQ(m->GetState(), 0u);
    EXPECT_EQ(OpenDocumentCount(g_app), 0);
    EXPECT_EQ(ReadBytes(out + "run_bad.qns"), "old");
    WIN32_FIND_DATAA fd;
    // The output folder is searched for names beginning with "~"; an invalid handle means that
    // there are none. The search handle is closed only if something was found.
    HANDLE hFind = FindFirstFileA((out + "~*").c_str(), &fd);
    EXPECT_EQ(hFind, INVALID_HANDLE_VALUE) << "no half-made drawing stays";
    if (hFind != INVALID_HANDLE_VALUE) FindClose(hFind);

    Imported imported(good);
    BGB_CZum* read = bgbZumNew();
    ASSERT_EQ(bzlZumRead((out + "run_good.qns").c_str(), read, 1), 1);
    ExpectSameDrawing(imported.zum, read);
    bgbZumDelete(read);

    ASSERT_TRUE(loaded.Save(jobPath.c_str()));
    std::string state = ReadBytes(jobPath);
    // A RESULT line holds the file's number counted from 1, its code and the target, or "-" where
    // none was written. The DONE line holds the converted and the failed files, here 2 and 3 of 5.
    EXPECT_NE(state.find("RESULT 1 0 " + out + "run_good.qns\r\n"), std::string::npos) << state;
    EXPECT_NE(state.find("RESULT 2 8 -\r\n"), std::string::npos);
    EXPECT_NE(state.find("DONE 2 3\r\n"), std::string::npos);
    BOP_CJob again;
    ASSERT_TRUE(again.Load(jobPath.c_str())) << "the job state reads back as a job";
    EXPECT_EQ(again.m_files.size(), 5u);
    EXPECT_FALSE(again.Load(good.c_str())) << "a drawing is no job file";
}

// Needs no document or frame, so it is a plain TEST outside the fixture. The names are compared
// without regard to case, as Windows does with paths.
TEST(ConvertMail, TheMailLibraryComesFromTheSystemFolder)
{
    char sys[MAX_PATH];
    GetSystemDirectoryA(sys, MAX_PATH);
    CString path = CVelkDoc::MailLibraryPath();
    EXPECT_EQ(path.CompareNoCase((std::string(sys) + "\\MAPI32.DLL").c_str()), 0) << (LPCSTR)path;
}

TEST_F(Convert, ACommandLineNameTakesTheStoredNamesOfItsFolders)
{
    const std::string stored = P("LongFolderName"), file = stored + "\\Plan File.nxc";
    // The folder and the file have to exist, because the stored spelling can only come from the
    // file system.
    CreateDirectoryA(stored.c_str(), nullptr);
    ASSERT_TRUE(WriteBytes(file, "x"));
    std::string lower = P("longfoldername\\plan file.nxc");
    struct Case {
        std::string given, expected;
    } cases[] = {
        {lower, file},                                        // every level as stored
        {P("no such\\plan file.nxc"), P("no such\\plan file.nxc")},  // a missing level: as given
        {"plan.nxc", "plan.nxc"},                             // no folder
        {"\\\\server\\share", "\\\\server\\share"},           // server and share untouched
    };
    // The comparison minds the case, since the case of the letters is the result:
    // "longfoldername\plan file.nxc" has to come back as "LongFolderName\Plan File.nxc".
    for (const Case& c : cases)
        EXPECT_STREQ(CVelkApp::RebuildLongPathName(c.given.c_str()), c.expected.c_str()) << c.given;
}

TEST_F(Convert, ATemplateOpensAsAnUntitledNewDrawingAndTheRecentFilesStay)
{
    const std::string src = P("tpl.nxc"), tpl = P("base.qnt");
    ASSERT_TRUE(WriteVelk(src, 15, 1));
    ASSERT_EQ(s_pFrame->m_pFileCtrl->OpenAndSaveAs(CString(src.c_str()), CString(tpl.c_str())), 0);
    // A list of the test's own with room for four names, so that the application's list is neither
    // read nor changed.
    CRecentFileList list(0, "Recent File List", "File%d", 4);
    list.Add(P("first.qns").c_str());
    // Puts the test's list into the application and takes it out again, even when an ASSERT leaves
    // the test early. It is declared after the list and so destroyed before it; the application
    // never keeps a pointer to a list that is gone.
    struct Swap {
        CRecentFileList* old;
        explicit Swap(CRecentFileList* p) : old(g_app.m_pRecentFileList) { g_app.m_pRecentFileList = p; }
        ~Swap() { g_app.m_pRecentFileList = old; }
    } swap(&list);
    char tempDir[MAX_PATH];
    lstrcpynA(tempDir, BGB_sCSys.GetDir_Temp(), MAX_PATH);
    // Counts the plain files in the temporary folder and leaves out subfolders. The same count
    // before and after NewFromTemplate shows that its working copy did not stay.
    auto tempFiles = [&] {
        int n = 0;
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((std::string(tempDir) + "*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return 0;
        do
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
        while (FindNextFileA(h, &fd));
        FindClose(h);
        return n;
    };
    int nTemp = tempFiles();
    EXPECT_TRUE(g_app.NewFromTemplate(tpl.c_str(), nullptr));
    EXPECT_EQ(tempFiles(), nTemp) << "the copy is deleted";
    EXPECT_STREQ(list[0], P("first.qns").c_str()) << "the copy is not in the recent-file list";
    EXPECT_TRUE(list[1].IsEmpty());
    ASSERT_EQ(OpenDocumentCount(g_app), 1);
    // A new document from a template has no path to look it up by, so it is reached through the
    // first document template's list; the count of 1 just checked makes it the only one.
    POSITION pos = g_app.GetFirstDocTemplatePosition();
    CDocTemplate* t = g_app.GetNextDocTemplate(pos);
    POSITION d = t->GetFirstDocPosition();
    CVelkDoc* v = DYNAMIC_DOWNCAST(CVelkDoc, t->GetNextDoc(d));
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->GetPathName().IsEmpty()) << "untitled";
    EXPECT_TRUE(v->GetZum()->IsStill());
    Imported expected(src);
    ExpectSameDrawing(expected.zum, v->GetZum());
    v->OnCloseDocument();

    // a template that is not there opens nothing and says so
    lscriptPush("bmsgDispMsgBox", IDOK);
    EXPECT_FALSE(g_app.NewFromTemplate(P("none.qnt").c_str(), nullptr));
    EXPECT_GE(ltraceFind("bmsgDispMsgBox(0x4003E"), 0);
    EXPECT_EQ(OpenDocumentCount(g_app), 0);

    // a recent file that cannot be opened leaves the list
    list.Add(P("gone.qns").c_str());
    lscriptPush("bmsgDispMsgBox", IDOK);
    // The newest name stands on top, so the first menu entry is gone.qns. When its open fails the
    // entry is removed and first.qns moves up to index 0.
    g_app.OnOpenRecentCmd(ID_FILE_MRU_FILE1);
    EXPECT_STREQ(list[0], P("first.qns").c_str());

    // the plain new document
    g_app.NewFromDocTemplate(IDR_VELKTYPE);
    EXPECT_EQ(OpenDocumentCount(g_app), 1);
}

TEST_F(Convert, TitlesShowNamePaperAndScale)
{
    // BuildTitle works on the drawing alone, so no document is opened and one drawing serves all
    // the cases.
    BGB_CZum* z = bgbZumNew();
    z->SetZumenName("PLAN");
    z->SetZumenScale(1, 50);
    // The paper number picks the text before the scale: 3 gives A3, 12 gives B2, 8 the word for a
    // free size, and 9 two dashes. The read-only mark follows the closing bracket.
    struct {
        signed char paper;
        BOOL readOnly;
        const char* title;
    } cases[] = {
        {8, FALSE, "PLAN (任意 1/50)"},
        {9, FALSE, "PLAN (-- 1/50)"},
        {3, TRUE, "PLAN (A3 1/50)-書禁"},
        {12, FALSE, "PLAN (B2 1/50)"},
    };
    for (auto& c : cases) {
        z->SetPaperSize(c.paper);
        z->SetReadOnly(c.readOnly);
        EXPECT_STREQ(CVelkDoc::BuildTitle(z), c.title);
    }
    bgbZumDelete(z);
}

TEST_F(Convert, AReadOnlyQuonDrawingAsksAndNoCancelsTheOpen)
{
    const std::string src = P("ro.nxc"), dst = P("ro.qns");
    ASSERT_TRUE(WriteVelk(src, 10, 1));
    ASSERT_EQ(s_pFrame->m_pFileCtrl->OpenAndSaveAs(CString(src.c_str()), CString(dst.c_str())), 0);
    ASSERT_TRUE(SetFileAttributesA(dst.c_str(), FILE_ATTRIBUTE_READONLY));
    lscriptPush("bmsgDispMsgBox", IDNO);
    EXPECT_EQ(g_app.OpenDocumentFile(dst.c_str()), nullptr);
    EXPECT_GE(ltraceFind("bmsgDispMsgBox(0x40075"), 0);
    // A refused question and a failed open both return null. This flag tells them apart, and a
    // failed open is what removes a name from the recent files.
    EXPECT_TRUE(g_app.m_bOpenCancelled) << "the recent-file entry stays";
    EXPECT_TRUE(BGB_CLastUpFig::IsAwake());
    lscriptPush("bmsgDispMsgBox", IDYES);
    CVelkDoc* v = DYNAMIC_DOWNCAST(CVelkDoc, g_app.OpenDocumentFile(dst.c_str()));
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->GetZum()->IsReadOnly());
    EXPECT_NE(v->GetTitle().Find("-書禁"), -1);
    v->OnCloseDocument();
    // Windows refuses to delete or overwrite a file with the read-only attribute, so the attribute
    // is taken off before the test ends.
    SetFileAttributesA(dst.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Convert, FileControlOpenAndCloseByDrawing)
{
    const std::string src = P("fc.nxc"), dst = P("fc.qns");
    ASSERT_TRUE(WriteVelk(src, 10, 1));
    // a drawing already shown is saved to path 2 and closed with its window
    lscriptPush("bmsgDispMsgBox", IDNO);
    CVelkDoc* v = DYNAMIC_DOWNCAST(CVelkDoc, g_app.OpenDocumentFile(src.c_str()));
    ASSERT_NE(v, nullptr);
    // The document is already open, so no second conversion question is scripted. The step uses
    // that document, and closes it although it did not open it itself.
    EXPECT_EQ(s_pFrame->m_pFileCtrl->OpenAndSaveAs(CString(src.c_str()), CString(dst.c_str())), 0);
    EXPECT_EQ(OpenDocumentCount(g_app), 0);
    EXPECT_GT(FileSize(dst), BFL_ZUMHEAD_SIZE);
    // Open with mode 0 leaves the batch-open flag; mode 1 opens without a question
    g_app.m_bBatchOpen = FALSE;
    lscriptPush("bmsgDispMsgBox", IDNO);
    CDocument* p0 = s_pFrame->m_pFileCtrl->Open(0, src.c_str());
    ASSERT_NE(p0, nullptr);
    EXPECT_FALSE(g_app.m_bBatchOpen);
    WORD zid = DYNAMIC_DOWNCAST(CVelkDoc, p0)->GetZumId();
    // Only one drawing is open, so its number plus 100 belongs to none. The sum is an int and is
    // cast back to the WORD the function takes.
    s_pFrame->m_pFileCtrl->CloseDocuments((WORD)(zid + 100));
    EXPECT_EQ(OpenDocumentCount(g_app), 1) << "no document has that drawing";
    s_pFrame->m_pFileCtrl->CloseDocuments(zid);
    EXPECT_EQ(OpenDocumentCount(g_app), 0) << "closed without a question";
    CDocument* p1 = s_pFrame->m_pFileCtrl->Open(1, dst.c_str());
    ASSERT_NE(p1, nullptr);
    EXPECT_TRUE(DYNAMIC_DOWNCAST(CVelkDoc, p1)->GetZum()->IsReadOnly()) << "a batch open is read-only";
    EXPECT_FALSE(g_app.m_bBatchOpen);
    EXPECT_EQ(BFL_CZum::IsLocked(dst.c_str(), nullptr), 0) << "and takes no lock";
}

TEST_F(Convert, CommandsOfTheSinkDoNothingWithoutAFrameSetAndCustomisingSwallowsThem)
{
    const std::string src = P("cmd.nxc");
    ASSERT_TRUE(WriteVelk(src, 5, 1));
    lscriptPush("bmsgDispMsgBox", IDNO);
    CVelkDoc* v = DYNAMIC_DOWNCAST(CVelkDoc, g_app.OpenDocumentFile(src.c_str()));
    ASSERT_NE(v, nullptr);
    ltraceClear();
    // The return values are not looked at; the trace shows that none of the four commands reached
    // bmainControl.
    for (UINT id : {33024u, 33300u, 34000u, 40000u}) v->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(ltraceFind("bmainControl"), -1);
    // Customising is a state of the shared frame access, so it must be ended again or later tests
    // would have their commands swallowed. The checks in between are EXPECTs, which do not leave
    // the test before EndCustomize.
    BFR_CFrameAccess::Get().BeginCustomize();
    EXPECT_TRUE(v->OnCmdMsg(ID_APP_EXIT, CN_COMMAND, nullptr, nullptr)) << "swallowed while customising";
    EXPECT_TRUE(v->OnCmdMsg(ID_FILE_MRU_FILE1 + 3, CN_COMMAND, nullptr, nullptr));
    BFR_CFrameAccess::Get().EndCustomize();
    EXPECT_FALSE(v->OnCmdMsg(ID_APP_EXIT, CN_COMMAND, nullptr, nullptr)) << "the document has no exit of its own";
}

TEST_F(Convert, SaveTargetsOfAnotherKindAreRefusedAndTemplateSavesMarkTheHistoryOnce)
{
    const std::string src = P("tsave.nxc"), tpl = P("tsave.qnt");
    ASSERT_TRUE(WriteVelk(src, 12, 1));
    lscriptPush("bmsgDispMsgBox", IDNO);
    CVelkDoc* v = DYNAMIC_DOWNCAST(CVelkDoc, g_app.OpenDocumentFile(src.c_str()));
    ASSERT_NE(v, nullptr);
    // a name of another kind (too long for the prompt to add ".qns"):
    // message 0x4049C and the prompt again
    const std::string other = s_dir + std::string(MAX_PATH - 3 - s_dir.size() - 4, 'x') + ".dxf";
    // The name has MAX_PATH - 3 = 257 characters, and four more for ".qns" would make 261, over
    // the limit of 260. The second answer, a null name, cancels the repeated prompt; otherwise the
    // save would keep asking.
    AfxTestAnswerFileDialog(other.c_str());
    AfxTestAnswerFileDialog((LPCSTR) nullptr);
    lscriptPush("bmsgDispMsgBox", IDOK);
    EXPECT_FALSE(v->DoSave(nullptr, TRUE));
    EXPECT_GE(ltraceFind("bmsgDispMsgBox(0x4049C"), 0);
    EXPECT_EQ(FileSize(other), -1);
    EXPECT_EQ(AfxTestPendingCount(), 0) << "asked twice";

    BGB_CZum* z = v->GetZum();
    z->SetHistoryKeeping(1);
    BGB_ZumHist h = {};
    BOOL bPrev = FALSE;
    // The history record is filed under the drawing's next edition, so the template save below
    // finds a current note to add its line to.
    h.edition = z->GetNextEdition(&bPrev);
    lstrcpyA(h.comment, "first note");
    z->SetZumHist(h);
    BCT_CManager::Instance()->SetSaveFilePath(tpl.c_str());
    // the template keeps the drawing's own history keeping (option bit 3)
    BCT_CManager::Instance()->SetOption(8, 0);
    v->SaveAsTemplate();
    EXPECT_GT(FileSize(tpl), BFL_ZUMHEAD_SIZE);
    BGB_ZumHist after = {};
    ASSERT_TRUE(z->GetZumHist(&after));
    EXPECT_STREQ(after.comment, "first note\r\nテンプレート保存");
    int nCount = z->GetHistCount();
    // The first save added its line after a CRLF. The second must find that line and add neither
    // another one nor a new history record.
    v->SaveAsTemplate();
    ASSERT_TRUE(z->GetZumHist(&after));
    EXPECT_STREQ(after.comment, "first note\r\nテンプレート保存") << "a second template save leaves it";
    EXPECT_EQ(z->GetHistCount(), nCount);
    // Path and option live in a singleton and would otherwise still be set when the next test
    // saves.
    BCT_CManager::Instance()->SetSaveFilePath("");
    BCT_CManager::Instance()->SetOption(0, 0);
}

TEST_F(Convert, AJobNeverReplacesADrawingItWroteOrOneAnotherProcessHolds)
{
    const std::string out = P("keep\\");
    CreateDirectoryA(out.c_str(), nullptr);
    // Separate folders let two sources have names that differ only in case. plan.nxc and PLAN.nxc
    // both lead to plan.qns in the output folder, which Windows takes for one file.
    for (const char* d : {"keep_a", "keep_b", "keep_c", "keep_d"}) CreateDirectoryA(P(d).c_str(), nullptr);
    const std::string first = P("keep_a\\plan.nxc"), second = P("keep_b\\PLAN.nxc"), held = P("keep_c\\held.nxc"),
                      blocked = P("keep_d\\blocked.nxc"), after = P("keep_d\\after.nxc");
    // The two sources differ in content, 40 against 7 in the second argument, so the finished
    // plan.qns shows which of them wrote it.
    ASSERT_TRUE(WriteVelk(first, 40, 1, 3));
    ASSERT_TRUE(WriteVelk(second, 7, 1, 4));
    ASSERT_TRUE(WriteVelk(held, 5, 1));
    ASSERT_TRUE(WriteVelk(blocked, 5, 1));
    ASSERT_TRUE(WriteVelk(after, 5, 1));
    // another process holds the lock of one target; another target cannot
    // be written (a folder stands in its place)
    const std::string heldTarget = out + "held.qns";
    ASSERT_TRUE(WriteBytes(heldTarget, "held by another"));
    CreateDirectoryA((out + "blocked.qns").c_str(), nullptr);
    DWORD attr = GetFileAttributesA((out + "blocked.qns").c_str());
    ASSERT_TRUE(attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY));
    const std::string prefix = "VqConvHeld_" + std::to_string(GetCurrentProcessId());
    // Two manual-reset events tie the processes together: the holder signals the first once it has
    // the lock and keeps it until the second is set. The process id in the names keeps test runs
    // side by side apart.
    HANDLE hHeld = CreateEventA(nullptr, TRUE, FALSE, (prefix + "_held").c_str());
    HANDLE hEnd = CreateEventA(nullptr, TRUE, FALSE, (prefix + "_end").c_str());
    vqtest::Proc holder("drawinglock");
    ASSERT_TRUE(holder.Start("vq_lockholder.exe", "drawing \"" + heldTarget + "\" " + prefix, false));
    // The lock is taken in another process at its own pace. Without this wait the saves below
    // could come before it and succeed.
    ASSERT_EQ(WaitForSingleObject(hHeld, 60000), WAIT_OBJECT_0);
    ASSERT_EQ(BFL_CZum::IsLocked(heldTarget.c_str(), nullptr), 1);

    // a save and the one-file step refuse the held drawing with its message
    lscriptPush("bmsgDispMsgBox", IDNO);
    CVelkDoc* v = DYNAMIC_DOWNCAST(CVelkDoc, g_app.OpenDocumentFile(held.c_str()));
    ASSERT_NE(v, nullptr);
    ltraceClear();
    lscriptPush("bmsgDispMsgBox", IDOK);
    EXPECT_FALSE(v->OnSaveDocument(heldTarget.c_str()));
    EXPECT_GE(ltraceFind("bmsgDispMsgBox(0x40079,"), 0) << "the save shows why it failed";
    v->GetZum()->SetChanged(FALSE);
    v->OnCloseDocument();
    EXPECT_EQ(s_pFrame->m_pFileCtrl->OpenAndSaveAs(CString(held.c_str()), CString(heldTarget.c_str())), 1);
    EXPECT_TRUE(ReadBytes(heldTarget) == "held by another") << "the held drawing stays";

    const std::string jobPath = P("keep.job");
    std::string job = "QUONJOB 1\r\nSTATE 0x800\r\nEQUIP 0\r\nOUTDIR " + out + "\r\n";
    for (const std::string* f : {&first, &second, &held, &blocked, &after}) job += "FILE " + *f + "\r\n";
    ASSERT_TRUE(WriteBytes(jobPath, job));
    BOP_CManager::Instance()->SetDravosinPrm(jobPath.c_str());
    BOP_CJob loaded;
    ASSERT_TRUE(loaded.Load(jobPath.c_str()));
    EXPECT_EQ(BOP_CDravosinManager::RunJob(loaded, s_pFrame->m_pFileCtrl), 2);
    // The first file wins the shared target and the second is refused. The held target gives 10,
    // the folder in the way counts as not written, and the last file converts, so one failure does
    // not end the job.
    const int expected[] = {0, BOP_ABORT_SAME_TARGET, 10, BOP_ABORT_NOT_WRITTEN, 0};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(loaded.m_files[i].code, expected[i]) << loaded.m_files[i].source;
    EXPECT_TRUE(ReadBytes(heldTarget) == "held by another") << "the held drawing stays";
    EXPECT_EQ(OpenDocumentCount(g_app), 0);

    // the drawing of the same name is the first file's
    Imported imported(first);
    BGB_CZum* read = bgbZumNew();
    ASSERT_EQ(bzlZumRead((out + "plan.qns").c_str(), read, 1), 1);
    ExpectSameDrawing(imported.zum, read);
    bgbZumDelete(read);
    ASSERT_TRUE(loaded.Save(jobPath.c_str()));
    // The second file's line carries the code for a repeated target, 13, and "-" because it has no
    // target of its own.
    EXPECT_NE(ReadBytes(jobPath).find("RESULT 2 13 -\r\n"), std::string::npos);

    SetEvent(hEnd);
    // The holder has to be gone before the lock is tested again; setting the event alone would
    // leave a moment in which it still holds the drawing.
    EXPECT_EQ(holder.Wait(), 0);
    EXPECT_EQ(BFL_CZum::IsLocked(heldTarget.c_str(), nullptr), 0) << "the lock went with its process";
    CloseHandle(hHeld);
    CloseHandle(hEnd);
}

TEST_F(Convert, DxfFilesConvertInTheStatesThatTakeImportableFilesWithTheManagersEquipmentKind)
{
    const std::string dxf = P("plan.dxf"), broken = P("broken.dxf"), out = P("dxfout\\");
    // Pairs of group code and value: a line on layer WALL with colour 1 from (0,0) to (1000,500),
    // then a circle around (50,50) with radius 25.
    const std::string text = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nWALL\n62\n1\n10\n0\n20\n0\n11\n1000\n21\n500\n"
                             "0\nCIRCLE\n10\n50\n20\n50\n40\n25\n0\nENDSEC\n0\nEOF\n";
    ASSERT_TRUE(WriteBytes(dxf, text));
    // Cut just before the word CIRCLE, the text ends in a group code 0 without its value and has
    // neither ENDSEC nor EOF.
    ASSERT_TRUE(WriteBytes(broken, text.substr(0, text.find("CIRCLE"))));
    drawtest::Zum expected;
    ASSERT_EQ(bcnvImport(BCNV_IMPORT_DXF, dxf.c_str(), expected.z, nullptr, nullptr), 0);
    CreateDirectoryA(out.c_str(), nullptr);
    BOP_CManager::Instance()->SetJobMode(true);
    for (DWORD state : {0x10000u, 0x200u, 0x1000u}) {
        SCOPED_TRACE(state);
        BOP_CJob job;
        job.m_dwState = state;
        job.m_wEquipKind = 5;
        job.m_strOutDir = out;
        // The state and equipment kind are given for each file as well as for the job. The code
        // starts at -1, which is no result, so a 0 afterwards was set by the run.
        job.m_files = {BOP_JobFile{dxf, -1, state, 5}, BOP_JobFile{broken, -1, state, 5}};
        // The three passes share one target. The drawing of the pass before is deleted so that the
        // one read below was written in this state.
        DeleteFileA(job.TargetOf(dxf).c_str());
        EXPECT_EQ(BOP_CDravosinManager::RunJob(job, s_pFrame->m_pFileCtrl), 1);
        EXPECT_EQ(job.m_files[0].code, 0);
        EXPECT_EQ(job.m_files[1].code, 1) << "a DXF file that cannot be read";
        EXPECT_EQ(FileSize(job.TargetOf(broken)), -1) << "nothing written for it";
        EXPECT_EQ(ltraceFind("bmsgDispMsgBox(0x90061"), -1) << "a job shows no message";
        drawtest::Zum read;
        ASSERT_EQ(bzlZumRead(job.TargetOf(dxf).c_str(), read.z, 1), 1);
        EXPECT_EQ(read.z->GetEquipKind(), 5) << "the manager's equipment kind";
        // The direct import has not been given the job's kind 5, and ExpectSameDrawing compares
        // kinds. The kind has just been checked by itself, so it is made equal and the rest can be
        // compared.
        read.z->SetEquipKind(expected.z->GetEquipKind());
        ExpectSameDrawing(expected.z, read.z);
        EXPECT_EQ(BGB_sCSys.m_wEquipKind, 1) << "no equipment switch outside states 0x400 and 0x800";
        EXPECT_EQ(OpenDocumentCount(g_app), 0);
    }
    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA((out + "*.tmp").c_str(), &fd);
    EXPECT_EQ(hFind, INVALID_HANDLE_VALUE) << "no half-made drawing stays";
    if (hFind != INVALID_HANDLE_VALUE) FindClose(hFind);

    // one job, the states file by file: Velk drawings keep state 0x800
    const std::string velk = P("mixed.nxc"), jobPath = P("mixed.job");
    ASSERT_TRUE(WriteVelk(velk, 10, 1));
    // A STATE line holds for the FILE lines after it, until the next one: the Velk drawing gets
    // 0x800, plan.dxf 0x200 and other.dxf 0x800 again. EQUIP is given once and still holds for the
    // last file.
    std::string jt = "QUONJOB 1\r\nSTATE 0x800\r\nEQUIP 6\r\nOUTDIR " + out + "\r\nFILE " + velk + "\r\nSTATE 0x200\r\nFILE " +
                     dxf + "\r\nSTATE 0x800\r\nFILE " + P("other.dxf") + "\r\n";
    ASSERT_TRUE(WriteBytes(P("other.dxf"), text));
    ASSERT_TRUE(WriteBytes(jobPath, jt));
    BOP_CJob job;
    ASSERT_TRUE(job.Load(jobPath.c_str()));
    ASSERT_EQ(job.m_files.size(), 3u);
    EXPECT_EQ(job.m_files[1].state, 0x200u);
    EXPECT_EQ(job.m_files[2].equip, 6);
    EXPECT_EQ(BOP_CDravosinManager::RunJob(job, s_pFrame->m_pFileCtrl), 2);
    EXPECT_EQ(job.m_files[0].code, 0);
    EXPECT_EQ(job.m_files[1].code, 0);
    EXPECT_EQ(job.m_files[2].code, 5) << "state 0x800 takes no DXF file";
    ASSERT_TRUE(job.Save(jobPath.c_str()));
    std::string state = ReadBytes(jobPath);
    // Saving must repeat the STATE lines at the places where the state changes. With only the
    // first one written, a reloaded job would run plan.dxf in state 0x800, which refuses it.
    EXPECT_NE(state.find("FILE " + velk + "\r\nSTATE 0x200\r\nFILE " + dxf + "\r\nSTATE 0x800\r\n"), std::string::npos)
        << state;
    BOP_CJob again;
    ASSERT_TRUE(again.Load(jobPath.c_str()));
    EXPECT_EQ(again.m_files[1].state, 0x200u);
    EXPECT_EQ(again.m_files[2].state, 0x800u);
}
