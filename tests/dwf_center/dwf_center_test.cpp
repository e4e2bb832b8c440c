// The DWF centre and tool bar on the program's main frame: packages open
// into the bar's tree, a markup's properties show and its status and note
// are saved back into the file; read-only and protected packages, the
// same path twice, refused closes, the temporary folder's clean-up, and
// the preview's zoom and keys.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include "../convert/convert_env.h"
#include "../dwf/dwf_maker.h"
#include "BDWF_CCenter.h"
#include "NXBCMDLB/BIF_CPasswordDlg.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "afx/afxtest.h"
#include "BRENORST/lfile.h"
#include "NXBLIBRY/blib.h"

// One program object serves the whole suite: SetUpProgram builds the main frame with it and
// TearDownProgram takes it down again.
CVelkApp g_app;

namespace {

using namespace dwftest;

// Looks through the whole trace, so a test clears it just before the step it wants to check;
// otherwise an earlier message could match.
bool Traced(const char* prefix)
{
    return ltraceFind(prefix) >= 0;
}

// The main frame and the folder are made once for the suite, while the centre and its bar are made
// and deleted around each test. State kept in BGB_sCSys outlives the centre, so a test that
// changes it has to put it back.
class DwfCenter : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // File names are appended to the folder directly, so it has to end in a separator.
        s_dir = convtest::MakeFolder();
        s_pFrame = convtest::SetUpProgram(g_app, s_dir);
        ASSERT_NE(s_pFrame, nullptr);
        // Docking is enabled when the frame has no left dock bar yet, so an existing set of dock
        // bars is left alone.
        if (!s_pFrame->GetControlBar(AFX_IDW_DOCKBAR_LEFT)) s_pFrame->EnableDocking(CBRS_ALIGN_ANY);
    }
    static void TearDownTestSuite() { convtest::TearDownProgram(g_app, s_pFrame); }
    void SetUp() override
    {
        convtest::ResetForTest();
        AfxTestClear();
        // the base layer makes the centre, as at system start
        bgbMakeDwfCenter();
        m_pCenter = BDWF_CCenter::Get();
        ASSERT_NE(m_pCenter, nullptr);
        // The order matters: the centre gets its frame first, then shows the bar, and GetToolBar
        // is asked after that.
        m_pCenter->InitToolBar(s_pFrame);
        ASSERT_TRUE(m_pCenter->ShowToolBar(TRUE, FALSE));
        m_pBar = m_pCenter->GetToolBar();
    }
    void TearDown() override
    {
        // Closing asks about changed files, and a test may leave some open, above all when it
        // stops at a failed ASSERT. The answers are queued beforehand; No drops the changes, so
        // the bar can close without a person at the screen.
        lscriptPush("bmsgDispMsgBox", IDNO);
        lscriptPush("bmsgDispMsgBox", IDNO);
        lscriptPush("bmsgDispMsgBox", IDNO);
        m_pCenter->CloseToolBar();
        // The bar is closed first, while its centre still exists. Afterwards the global pointer
        // has to be null again.
        bgbDeleteDwfCenter();
        EXPECT_EQ(BGB_sCSys.m_pDwfCenter, nullptr);
        // A read-only file cannot be deleted or overwritten on Windows, so the attribute is taken
        // off what Package() wrote.
        for (const auto& f : m_files) SetFileAttributesA(f.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    // Writes the package into the suite's folder and notes the path for TearDown. A failed write
    // is reported here, but the path is returned all the same.
    std::string Package(const char* name, const BDWF_COutline& o, const std::string& pw = "")
    {
        std::string path = s_dir + name;
        EXPECT_TRUE(WriteFileBytes(path, Bytes(o, pw)));
        m_files.push_back(path);
        return path;
    }
    // The tree view counts its items whether or not their parents are expanded.
    int TreeCount() { return (int)::SendDlgItemMessageA(m_pBar->m_hWnd, BDWF_CToolBar::IDC_TREE, TVM_GETCOUNT, 0, 0); }
    CString Text(int id)
    {
        CString s;
        m_pBar->GetDlgItemText(id, s);
        return s;
    }

    static std::string s_dir;
    static CVelkMainFrame* s_pFrame;
    BDWF_CCenter* m_pCenter = nullptr;
    BDWF_CToolBar* m_pBar = nullptr;
    std::vector<std::string> m_files;
};
std::string DwfCenter::s_dir;
CVelkMainFrame* DwfCenter::s_pFrame = nullptr;

TEST_F(DwfCenter, PackageOpensListsItsMarkupsAndSavesAnEditBack)
{
    const std::string path = Package("plan.dwf", Outline(2, 2));
    // With no file open, the path field shows the text for opening one.
    EXPECT_EQ(Text(BDWF_CToolBar::IDC_PATH), "開く...");
    // OpenPath also enters the file in the bar's own list; AddDwf on the centre, used in other
    // tests, leaves that list alone.
    const UINT id = m_pBar->OpenPath(path.c_str());
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(m_pBar->SelectDwf(id, FALSE));
    EXPECT_EQ(Text(BDWF_CToolBar::IDC_PATH), "plan.dwf");
    // One item for the package, two for its pages and 2 x 2 for the markups make 7.
    EXPECT_EQ(TreeCount(), 1 + 2 + 4);
    EXPECT_TRUE(m_pBar->m_bHasMarkups);
    EXPECT_TRUE(m_pCenter->IsAutoCADPage(id, 1));
    EXPECT_FALSE(m_pCenter->IsAutoCADPage(id, 2));
    UINT d, p, m;
    // Selecting a package lands on its first page; a markup id of 0 means that no markup is
    // selected.
    ASSERT_TRUE(m_pBar->GetSelectedItem(&d, &p, &m));
    EXPECT_EQ(d, id);
    EXPECT_EQ(p, 1u);
    EXPECT_EQ(m, 0u);

    BDWF_CMarkupProperty prop;
    // Page and markup are ids counted from 1. Markup 2 has index 1 in the outline, hence status 1
    // and a left edge of 50 + 30 = 80.
    ASSERT_TRUE(m_pCenter->GetMarkupProperty(id, 2, 2, &prop));
    EXPECT_EQ(prop.m_nStatus, 1);
    EXPECT_EQ(prop.m_strStatus, "質問");
    EXPECT_EQ(prop.m_strFileState, "有効");
    EXPECT_EQ(prop.m_strText4, "注記 2");
    EXPECT_EQ(prop.m_rect.x1, 80.0);

    // the bar shows the markup; the status and note edited there are kept
    // when another item is selected, and saved into the file
    ASSERT_TRUE(m_pBar->SelectTreeItem(id, 2, 2));
    EXPECT_EQ(Text(BDWF_CToolBar::IDC_NOTE), "注記 2");
    // The stored text has a bare LF, but a Windows edit control needs CR LF to break a line, so
    // the bar shows it converted.
    EXPECT_EQ(Text(BDWF_CToolBar::IDC_HISTORY), "作成\r\n確認依頼");
    EXPECT_EQ(m_pBar->GetSelectedStatus(), 1);
    m_pBar->SetSelectedStatus(3);
    m_pBar->SetDlgItemText(BDWF_CToolBar::IDC_NOTE, "対応済み");
    // Moving the selection to page 1 takes the edited fields over into the markup; the file counts
    // as changed from then on, though nothing is on disk yet.
    ASSERT_TRUE(m_pBar->SelectTreeItem(id, 1, 0));
    EXPECT_TRUE(m_pCenter->GetManager().Find(id)->IsMarkupChanged());
    // The command goes through the bar's message handling, as a click on its button would.
    // SendMessage returns after the save has finished, so the result can be checked at once.
    m_pBar->SendMessage(WM_COMMAND, BDWF_CToolBar::ID_SAVE, 0);
    EXPECT_FALSE(m_pCenter->GetManager().Find(id)->IsMarkupChanged());
    // The name of the save's temporary file is the path with the process id added; none may be
    // left beside the package.
    EXPECT_EQ(GetFileAttributesA((path + ".~" + std::to_string(GetCurrentProcessId()) + ".tmp").c_str()),
              INVALID_FILE_ATTRIBUTES);

    BDWF_CPackage back;
    // The file is read again by a separate package object, so the check sees what reached the disk
    // and not what the centre holds in memory.
    ASSERT_EQ(back.Parse(ReadFileBytes(path), ""), BDWF_READ_OK);
    const BDWF_CMarkupData& saved = back.m_outline.pages[1].markups[1];
    EXPECT_EQ(saved.status, 3);
    EXPECT_EQ(saved.text[3], "対応済み");
    char user[257];
    DWORD n = sizeof user;
    ASSERT_TRUE(GetUserNameA(user, &n));
    EXPECT_EQ(saved.modifiedBy, user);
    // The user's name is entered for the changed markup alone; one that was not touched keeps its
    // empty field.
    EXPECT_EQ(back.m_outline.pages[0].markups[0].modifiedBy, "");

    // the sheet's display: the paper and the stream's extents
    BDWF_CRectangle a1, a2;
    // The first area is the paper, 420 wide; the second is the extents of the drawing stream,
    // which Outline() starts at x = 10.
    ASSERT_TRUE(m_pCenter->GetSheetAreas(id, 1, &a1, &a2));
    EXPECT_EQ(a1.x2, 420.0);
    EXPECT_EQ(a2.x1, 10.0);
    EXPECT_EQ(m_pCenter->GetSheetDsp(id, 1)->marks.size(), 2u);
    // Page 9 does not exist. The call fails and also overwrites the area with 1e50, so the values
    // of page 1 do not remain in it.
    EXPECT_FALSE(m_pCenter->GetSheetAreas(id, 9, &a1, &a2));
    EXPECT_EQ(a1.x1, 1e50);
}

TEST_F(DwfCenter, ReadOnlyPackageOpensButRefusesTheSave)
{
    const std::string path = Package("readonly.dwf", Outline(1, 1));
    const std::string before = ReadFileBytes(path);
    // The attribute is set after the package has been written, since the file could not be created
    // over it.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    const UINT id = m_pCenter->AddDwf(path.c_str());
    ASSERT_NE(id, 0u);
    EXPECT_FALSE(m_pCenter->IsEditableItem(id));
    // The change is accepted in memory although the item is not editable; the refusal comes with
    // the save.
    ASSERT_TRUE(m_pCenter->SetMarkupInfo(id, 1, 1, 2, "変更"));
    ltraceClear();
    lscriptPush("bmsgDispMsgBox", IDOK);
    EXPECT_FALSE(m_pCenter->SaveMarkups(id, {}));
    EXPECT_TRUE(Traced("bmsgDispMsgBox(0x90030"));
    EXPECT_EQ(ReadFileBytes(path), before);
    // The file was added through the centre, so the bar's list stays empty.
    EXPECT_EQ(m_pBar->m_paths.size(), 0u);
    // No to the question on closing leaves the file as it was
    lscriptPush("bmsgDispMsgBox", IDNO);
    EXPECT_TRUE(m_pCenter->CloseDwf(id, TRUE));
    // The change is dropped together with the file, and no second question follows.
    EXPECT_EQ(m_pCenter->GetManager().GetCount(), 0);
}

TEST_F(DwfCenter, AFileThatCannotBeReplacedStaysAsItWas)
{
    const std::string path = Package("held.dwf", Outline(1, 1));
    const std::string before = ReadFileBytes(path);
    const UINT id = m_pCenter->AddDwf(path.c_str());
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(m_pCenter->SetMarkupInfo(id, 1, 1, 3, "保留"));
    // another process holds the file without letting it be replaced
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    // The handle leaves out FILE_SHARE_DELETE. Windows then refuses to rename, delete or replace
    // the file while it is open, though others may still read and write it.
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ltraceClear();
    lscriptPush("bmsgDispMsgBox", IDOK);
    EXPECT_FALSE(m_pCenter->SaveMarkups(id, {}));
    CloseHandle(h);
    const int at = ltraceFind("bmsgDispMsgBox(0x9002E");
    ASSERT_GE(at, 0);
    // The trace entry holds the message with its arguments, so the error code can be looked for in
    // the same entry.
    EXPECT_NE(ltraceEntries()[at].find("EL-023"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(GetFileAttributesA((path + ".~" + std::to_string(GetCurrentProcessId()) + ".tmp").c_str()),
              INVALID_FILE_ATTRIBUTES);
    // The change stays marked as unsaved after the failure, so a later save can still write it.
    EXPECT_TRUE(m_pCenter->GetManager().Find(id)->IsMarkupChanged());
    // Yes on closing: the save fails again, and the file stays open
    lscriptPush("bmsgDispMsgBox", IDYES);
    // Answers are taken in the order they were queued: Yes goes to the question whether to save,
    // OK to the message that the save failed.
    lscriptPush("bmsgDispMsgBox", IDOK);
    h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    // Closing after a failed save would lose the change, so the close is refused and the file
    // keeps its id.
    EXPECT_FALSE(m_pCenter->CloseDwf(id, TRUE));
    CloseHandle(h);
    EXPECT_NE(m_pCenter->GetManager().Find(id), nullptr);
}

TEST_F(DwfCenter, SamePathTwiceAnswersTheFirstId)
{
    const std::string path = Package("twice.dwf", Outline(1, 0));
    const UINT id = m_pBar->OpenPath(path.c_str());
    ASSERT_NE(id, 0u);
    CString upper(path.c_str());
    // Windows paths do not differ by case, so the upper-case spelling names the same file and must
    // lead to the same id. Neither the bar's list nor the history may get a second line for it.
    upper.MakeUpper();
    EXPECT_EQ(m_pBar->OpenPath(upper), id);
    EXPECT_EQ(m_pCenter->AddDwf(upper), id);
    EXPECT_EQ(m_pCenter->GetManager().GetCount(), 1);
    EXPECT_EQ(m_pBar->m_paths.size(), 1u);
    EXPECT_EQ(m_pCenter->GetHistory().size(), 1u);
    // a missing file answers 0 with its message
    ltraceClear();
    lscriptPush("bmsgDispMsgBox", IDOK);
    // An id of 0 means that nothing was opened; real ids are not 0.
    EXPECT_EQ(m_pCenter->AddDwf((s_dir + "missing.dwf").c_str()), 0u);
    EXPECT_TRUE(Traced("bmsgDispMsgBox(0x40554"));
}

TEST_F(DwfCenter, CancelOnAChangedFilesCloseKeepsItAndTheFilesAfterIt)
{
    UINT ids[3];
    for (int i = 0; i < 3; ++i) {
        ids[i] = m_pBar->OpenPath(Package(("close" + std::to_string(i) + ".dwf").c_str(), Outline(1, 1)).c_str());
        ASSERT_NE(ids[i], 0u);
    }
    // The first file is made current so that closing it forces the bar to choose another.
    m_pBar->SelectDwf(ids[0], FALSE);
    for (UINT id : {ids[1], ids[2]}) ASSERT_TRUE(m_pCenter->SetMarkupInfo(id, 1, 1, 3, "x"));
    lscriptPush("bmsgDispMsgBox", IDCANCEL);
    ltraceClear();
    // An id of 0 closes the files in turn. The first is unchanged and goes without a question; the
    // second asks, and Cancel ends the run, so the third is not asked about. One queued answer is
    // therefore enough, and two files remain.
    m_pBar->CloseDwf(0, TRUE);
    EXPECT_TRUE(Traced("bmsgDispMsgBox(0x9003A"));
    ASSERT_EQ(m_pBar->m_paths.size(), 2u);
    EXPECT_EQ(m_pBar->m_paths[0].second, ids[1]);
    // The current file was closed, so the first remaining one takes its place.
    EXPECT_EQ(m_pBar->m_nCurrent, ids[1]);
    EXPECT_EQ(m_pCenter->GetManager().GetCount(), 2);
    // Cancel on one file keeps it; No closes it without saving
    lscriptPush("bmsgDispMsgBox", IDCANCEL);
    EXPECT_FALSE(m_pCenter->CloseDwf(ids[1], FALSE));
    lscriptPush("bmsgDispMsgBox", IDNO);
    // The second file goes without being saved, which leaves the third, still changed, for the
    // steps below.
    m_pBar->CloseDwf(ids[1], FALSE);
    EXPECT_EQ(m_pBar->m_paths.size(), 1u);
    // closing the bar: a refusal keeps the bar and the file, and says so
    lscriptPush("bmsgDispMsgBox", IDCANCEL);
    // Cancel stops the close before the window is destroyed, so the pointer to the bar can still
    // be used here.
    EXPECT_FALSE(m_pCenter->CloseToolBar());
    EXPECT_TRUE(::IsWindow(m_pBar->m_hWnd));
    EXPECT_EQ(m_pBar->m_paths.size(), 1u);
    EXPECT_EQ(m_pCenter->GetManager().GetCount(), 1);
    lscriptPush("bmsgDispMsgBox", IDNO);
    m_pBar->CloseDwf(0, TRUE);
    EXPECT_TRUE(m_pBar->m_paths.empty());
    EXPECT_EQ(m_pBar->m_nCurrent, 0u);
    EXPECT_EQ(Text(BDWF_CToolBar::IDC_PATH), "開く...");
    EXPECT_EQ(TreeCount(), 0);
}

TEST_F(DwfCenter, ProtectedPackageAsksAgainAfterAWrongPasswordAndCancelShowsNothing)
{
    const std::string path = Package("protected.dwf", Outline(1, 1), "正しい");
    // Whether a package is protected can be told from the file without knowing the password.
    EXPECT_TRUE(BDWF_CReaderTool::IsPasswordDWF(path.c_str()));
    std::vector<BOOL> retries;
    // Two handlers are queued, one for each time the dialog appears. The password is captured by
    // value, because the handler runs after the loop variable is gone; the list of retries is
    // captured by reference and outlives both dialogs.
    for (const char* pw : {"違う", "正しい"})
        AfxTestOnDialog(BIF_CPasswordDlg::IDD, [&retries, pw](CDialog& d) {
            // The dialog is told whether it is asking again: FALSE the first time, TRUE after the
            // wrong password.
            retries.push_back(static_cast<BIF_CPasswordDlg&>(d).IsRetry());
            d.SetDlgItemText(BIF_CPasswordDlg::IDC_PASSWORD, pw);
            AfxTestPressButton(d, IDOK);
        });
    const UINT id = m_pCenter->AddDwf(path.c_str());
    ASSERT_NE(id, 0u);
    EXPECT_EQ(retries, (std::vector<BOOL>{FALSE, TRUE}));
    // the save keeps the package protected
    ASSERT_TRUE(m_pCenter->SetMarkupInfo(id, 1, 1, 2, "保護"));
    // The empty list does not mean that nothing is saved: the change on page 1 is expected in the
    // file below.
    ASSERT_TRUE(m_pCenter->SaveMarkups(id, {}));
    BDWF_CPackage back;
    // Refusing the empty password proves that the saved file is still encrypted; the read after it
    // shows the new note.
    EXPECT_EQ(back.Parse(ReadFileBytes(path), ""), BDWF_READ_WRONG_PASSWORD);
    ASSERT_EQ(back.Parse(ReadFileBytes(path), "正しい"), BDWF_READ_OK);
    EXPECT_EQ(back.m_outline.pages[0].markups[0].text[3], "保護");
    // The package has to be closed first. While it is open, AddDwf would answer its id for the
    // same path and not ask for a password.
    ASSERT_TRUE(m_pCenter->CloseDwf(id, TRUE));

    AfxTestOnDialog(BIF_CPasswordDlg::IDD, [](CDialog& d) { AfxTestPressButton(d, IDCANCEL); });
    ltraceClear();
    EXPECT_EQ(m_pCenter->AddDwf(path.c_str()), 0u);
    // Cancelling is the user's choice and not an error, so no message may appear.
    EXPECT_FALSE(Traced("bmsgDispMsgBox"));
}

TEST_F(DwfCenter, BadFilesAreRefusedWithTheirMessages)
{
    const std::string good = Bytes(Outline(1, 1));
    // Each row gives the message expected in the trace and a text that must stand among its
    // arguments, either the file name or an error code. The package cut to 100 bytes still has its
    // DWF header, so it is recognised as a DWF and fails later, as a damaged ZIP.
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
        const char* argument;
    } cases[] = {
        {"text.dwf", "plain text", "bmsgDispMsgBox(0x9002B", "text.dwf"},
        {"classic.dwf", "(DWF V00.55)" + good.substr(12), "bmsgDispMsgBox(0x9003C", "classic.dwf"},
        {"cut.dwf", good.substr(0, 100), "bmsgDispMsgBox(0x9002D", "EL-002"},
        {"badxml.dwf", Raw({{"manifest.xml", "<dwf:Manifest>", true}}), "bmsgDispMsgBox(0x9002D", "EL-004"},
    };
    for (const Case& c : cases) {
        const std::string path = s_dir + c.name;
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        ltraceClear();
        lscriptPush("bmsgDispMsgBox", IDOK);
        EXPECT_EQ(m_pBar->OpenPath(path.c_str()), 0u) << c.name;
        // The argument is looked for in the entry found for the message, so a match elsewhere in
        // the trace does not count.
        const int at = ltraceFind(c.message);
        ASSERT_GE(at, 0) << c.name;
        EXPECT_NE(ltraceEntries()[at].find(c.argument), std::string::npos) << ltraceEntries()[at];
    }
    EXPECT_EQ(m_pCenter->GetManager().GetCount(), 0);
    // only names ending in ".dwf" are asked for
    AfxTestAnswerFileDialog((s_dir + "PLAN.DWF").c_str());
    CString path;
    // The ending is in capitals here, so the comparison has to ignore case.
    m_pBar->AskDwfPath(path);
    EXPECT_EQ(path, (s_dir + "PLAN.DWF").c_str());
    AfxTestAnswerFileDialog((s_dir + "plan.txt").c_str());
    ltraceClear();
    lscriptPush("bmsgDispMsgBox", IDOK);
    EXPECT_FALSE(m_pCenter->OpenDwf());
    EXPECT_TRUE(Traced("bmsgDispMsgBox(0x90037"));
}

// The temporary folder of the DWF files.
std::string DwfTemp()
{
    // Reads the program's temporary folder anew at each call, so the result changes when a test
    // changes that setting.
    return std::string(BGB_sCSys.GetDir_Temp()) + "DWF\\";
}

TEST_F(DwfCenter, CleanUpEmptiesTheTemporaryFolderOnlyForTheLastInstance)
{
    const std::string path = Package("clean.dwf", Outline(1, 1));
    const UINT id = m_pCenter->AddDwf(path.c_str());
    ASSERT_NE(id, 0u);
    // The trailing backslash is cut off before the check. As used in these tests, lfileCheckPath
    // answers 1 for a folder, 0 for a file and -1 when nothing is there.
    ASSERT_EQ(lfileCheckPath(DwfTemp().substr(0, DwfTemp().size() - 1).c_str()), 1);
    ASSERT_TRUE(m_pCenter->CloseDwf(id, TRUE));
    // A file left behind, which shows below whether the clean-up has emptied the folder.
    WriteFileBytes(DwfTemp() + "left.tmp", "x");

    // a second running instance of this program keeps the folder
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    // The test program starts itself with a filter that matches the sleeping test, so the child
    // counts as an instance but touches no files of this test. The filter alone would not do:
    // disabled tests run when the other switch is given too.
    std::string cmd = std::string("\"") + exe + "\" --gtest_also_run_disabled_tests --gtest_filter=*DISABLED_Idle*";
    STARTUPINFOA si{sizeof si};
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    // The child needs time to start, so it is looked for up to 200 times with 50 ms between, about
    // 10 seconds.
    for (int i = 0; i < 200 && blibCountInstances(exe) < 2; ++i) Sleep(50);
    ASSERT_GE(blibCountInstances(exe), 2);
    BDWF_CCenter::CleanupTempFolder();
    EXPECT_EQ(lfileCheckPath((DwfTemp() + "left.tmp").c_str()), 0);
    // TerminateProcess returns before the process is gone. Without the wait the child could still
    // be counted as running in the steps below.
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);

    // when it cannot be told, nothing goes; as the last one, all goes
    lscriptPush("blibIsLastInstance", 0);
    // An answer of 0 keeps the file even though the second instance has ended.
    BDWF_CCenter::CleanupTempFolder();
    EXPECT_EQ(lfileCheckPath((DwfTemp() + "left.tmp").c_str()), 0);
    lscriptPush("blibIsLastInstance", 1);
    BDWF_CCenter::CleanupTempFolder();
    // As the last instance the clean-up removes the folder itself too, not just the files in it.
    EXPECT_EQ(lfileCheckPath(DwfTemp().substr(0, DwfTemp().size() - 1).c_str()), -1);
}

TEST_F(DwfCenter, CleanUpRefusesAnEmptyRelativeOrRootFolder)
{
    // The true folder is copied before the loop overwrites the setting, so it can be put back
    // afterwards.
    CString temp = BGB_sCSys.GetDir_Temp();
    // Asking for the folder creates it, so that the next line can write into it.
    ASSERT_TRUE(m_pCenter->GetTempFolder(nullptr));
    WriteFileBytes(DwfTemp() + "keep.tmp", "x");
    // The path is worked out now, because DwfTemp() would follow the bad settings inside the loop.
    const std::string keep = DwfTemp() + "keep.tmp";
    for (const char* bad : {"", "relative\\", "C:\\"}) {
        lstrcpynA(BGB_sCSys.m_szTempDir, bad, MAX_PATH);
        // The answer "last instance" clears the way for deleting, so the folder's path is what has
        // to stop it.
        lscriptPush("blibIsLastInstance", 1);
        BDWF_CCenter::CleanupTempFolder();
    }
    // The setting is global; later tests would otherwise work with "C:\" as their temporary
    // folder.
    lstrcpynA(BGB_sCSys.m_szTempDir, temp, MAX_PATH);
    EXPECT_EQ(lfileCheckPath(keep.c_str()), 0);
    DeleteFileA(keep.c_str());
}

// The body of the second instance in the clean-up test. The DISABLED_ prefix keeps it out of
// ordinary runs, and the sleep ends by itself after a minute should the parent stop early.
TEST(DwfIdle, DISABLED_Idle)
{
    Sleep(60000);
}

TEST_F(DwfCenter, PreviewZoomStopsAtItsLimitsAndKeysScrollOnlyOverIt)
{
    const UINT id = m_pBar->OpenPath(Package("zoom.dwf", Outline(1, 1)).c_str());
    ASSERT_NE(id, 0u);
    m_pBar->SelectDwf(id, FALSE);
    BDWF_CSheetPreview& pv = m_pBar->m_preview;
    ASSERT_EQ(pv.m_nPage, 1u);
    ASSERT_EQ(pv.m_area.x2, 420.0);
    CRect rc;
    ::GetClientRect(pv.m_hWnd, &rc);
    ASSERT_GT(rc.Width(), 2);
    // Command 35599 zooms in and doubles the scale, as the end of this test shows. Eight doublings
    // lead from 1 to 256, so 20 steps go well past the limit, and the scale must stay on it.
    for (int i = 0; i < 20; ++i) pv.ZoomAt(35599, rc.CenterPoint());
    EXPECT_EQ(pv.m_dScale, 256.0);
    EXPECT_TRUE(pv.m_bZoomed);
    // Command 35600 zooms out. From 256 down to 0.125 is a factor of 2048, or 11 halvings, so 40
    // steps run into the lower limit as well.
    for (int i = 0; i < 40; ++i) pv.ZoomAt(35600, rc.CenterPoint());
    EXPECT_EQ(pv.m_dScale, 0.125);
    // an area without width zooms nothing
    pv.m_area = {5, 5, 5, 9};
    // With x1 equal to x2 there is no width to scale, so both the area and the scale keep their
    // values.
    pv.ZoomAt(35599, rc.CenterPoint());
    EXPECT_EQ(pv.m_area.x2, 5.0);
    EXPECT_EQ(pv.m_dScale, 0.125);

    pv.m_area = {0, 0, 100, 50};
    m_pBar->m_hLastCursorWnd = nullptr;
    // While the bar knows no window under the cursor, the key is not handled and the area does not
    // move.
    EXPECT_FALSE(m_pBar->ScrollPreviewByKey(VK_RIGHT));
    EXPECT_EQ(pv.m_area.x1, 0.0);
    CRect wr;
    ::GetWindowRect(pv.m_hWnd, &wr);
    s_pFrame->ShowWindow(SW_SHOW);
    ::SetCursorPos(wr.CenterPoint().x, wr.CenterPoint().y);
    EXPECT_FALSE(m_pBar->OnSetCursorFrom(s_pFrame));
    // The bar's record of the mouse is set by hand, because the test cannot count on mouse
    // messages arriving in time.
    m_pBar->m_hLastCursorWnd = m_pBar->m_hWnd;
    m_pBar->m_ptLastMouse = wr.CenterPoint();
    ASSERT_TRUE(m_pBar->IsMouseOverPreview());
    EXPECT_TRUE(m_pBar->ScrollPreviewByKey(VK_RIGHT));
    // One key press moves the area by 10, here from 0 to 10.
    EXPECT_EQ(pv.m_area.x1, 10.0);
    // The up key raises y1, so y grows upwards in the preview.
    EXPECT_TRUE(m_pBar->ScrollPreviewByKey(VK_UP));
    EXPECT_EQ(pv.m_area.y1, 10.0);
    // A key that is not a direction is still reported as handled while the mouse is over the
    // preview, but it moves nothing.
    EXPECT_TRUE(m_pBar->ScrollPreviewByKey('A'));
    EXPECT_EQ(pv.m_area.x1, 10.0);
    // the zoom follows the mouse: the point under it becomes the centre
    pv.m_area = {0, 0, 100, 50};
    pv.m_dScale = 1.0;
    EXPECT_TRUE(m_pBar->ZoomPreviewAtCursor(35599));
    EXPECT_EQ(pv.m_dScale, 2.0);
}

TEST_F(DwfCenter, SavedFloatingStateRestoresTheBarFloatingAndThePaneToggles)
{
    // SaveState answers FALSE for the docked bar and TRUE for the floating one further down, but
    // fills the record in both cases.
    EXPECT_FALSE(m_pBar->SaveState());
    EXPECT_EQ(BGB_sCSys.m_dwfBar.dwDockBarId, 59420u);
    EXPECT_EQ(BGB_sCSys.m_dwfBar.bVisible, 1);
    EXPECT_EQ(BGB_sCSys.m_dwfBar.bExpanded, 1);
    // the lower pane collapses and comes back
    m_pBar->ToggleExpanded();
    // Collapsing hides the preview's window but does not destroy it, so the same handle can be
    // checked before and after.
    EXPECT_FALSE(m_pBar->m_bExpanded);
    EXPECT_FALSE(::IsWindowVisible(m_pBar->m_preview.m_hWnd));
    m_pBar->ToggleExpanded();
    EXPECT_TRUE(m_pBar->m_bExpanded);
    EXPECT_TRUE(::IsWindowVisible(m_pBar->m_preview.m_hWnd));

    // a floating record: the next bar floats where the old one was, with
    // its lower pane collapsed
    m_pCenter->CloseToolBar();
    // The record is written between the close and the next show, since showing the bar reads its
    // place and state from it.
    BGB_sCSys.m_dwfBar.dwDockBarId = 59423;
    BGB_sCSys.m_dwfBar.left = 300;
    BGB_sCSys.m_dwfBar.top = 200;
    BGB_sCSys.m_dwfBar.bExpanded = 0;
    // The same bar object is used on after CloseToolBar; showing it makes its window anew.
    ASSERT_TRUE(m_pCenter->ShowToolBar(TRUE, FALSE));
    EXPECT_TRUE(m_pBar->IsFloating());
    // The cast asks the MFC base class, so the bar's own answer and the real docking state have to
    // agree.
    EXPECT_TRUE(static_cast<CControlBar*>(m_pBar)->IsFloating());
    EXPECT_FALSE(m_pBar->m_bExpanded);
    CRect r;
    // A floating bar sits in a small frame window of its own, and it is that frame whose position
    // counts.
    m_pBar->GetParentFrame()->GetWindowRect(&r);
    // The frame need not land on the recorded point to the pixel, so up to 40 pixels either way
    // are accepted.
    EXPECT_NEAR(r.left, 300, 40);
    EXPECT_NEAR(r.top, 200, 40);
    EXPECT_TRUE(m_pBar->SaveState());
    EXPECT_EQ(BGB_sCSys.m_dwfBar.dwDockBarId, 59423u);
    EXPECT_EQ(BGB_sCSys.m_dwfBar.left, r.left);
    EXPECT_TRUE(m_pCenter->ShowToolBar(FALSE, FALSE));
    EXPECT_FALSE(m_pCenter->IsToolBarVisible());
    // The record is global and outlives the bar, so it is set back to the docked, expanded state
    // for the tests that follow.
    BGB_sCSys.m_dwfBar.dwDockBarId = 59420;
    BGB_sCSys.m_dwfBar.bExpanded = 1;
}

} // namespace
