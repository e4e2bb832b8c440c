// The application's commands in this process: the version box, the restore
// of unsaved drawings and its enabling, the base libraries' drawing search,
// list output and batch conversion run from the commands, open DWF, the
// equipment switch and print setup.
#include "../print/print_fixture.h"
#include <fstream>
#include "VelkAbout.h"
#include "QuonUtility.h"
#include "BDWF_CCenter.h"
#include "NXBCMDLB/bclbZumSearch.h"
#include "NXBCOMMN/BGB_CVersionDataCtrl.h"
#include "NXBCOMMN/BDL_CGuiHoldScope.h"
#include "NXBZLINK/BFL_CZum.h"

using namespace convtest;
using namespace printtest;

namespace {

// Sends menu command numbers to the main window and judges each command by what it leaves behind:
// trace entries, files on disk, open documents and fields of BGB_sCSys. Answers for dialogs and
// message boxes are queued before the command is sent, because SendMessage comes back only after
// the command and its modal dialogs are done. The application object, the frame and BGB_sCSys
// outlive a single test, so SetUp clears the product record and version data, and a test that
// plants a pointer to a local object takes it out again. The derived application type makes MFC's
// protected recent file list reachable.
class CTestApp : public CVelkApp {
public:
    using CWinApp::m_pRecentFileList;
    using CWinApp::LoadStdProfileSettings;
};
CTestApp g_app;

class AppCmd : public PrintProgram {
protected:
    // The base SetUp comes first. The product record is then emptied because a filled one takes
    // precedence in the version box and would hide the base libraries' answer.
    void SetUp() override
    {
        PrintProgram::SetUp();
        BGB_sCSys.m_product = BGB_ProductInfo{};
        BGB_CVersionDataCtrl::Instance()->Reset();
    }
    // A command as the menus send it: to the main window, which routes it.
    static void Command(UINT nID) { s_pFrame->SendMessage(WM_COMMAND, nID, 0); }
    // Returns the path with its closing backslash, so callers append file names directly. An
    // existing folder serves as well as a new one, and files already in it stay.
    static std::string Folder(const std::string& name)
    {
        std::string d = s_dir + name + "\\";
        CreateDirectoryA(d.c_str(), nullptr);
        return d;
    }
    // The search dialog's answer: the folder searched, then OK.
    static void AnswerSearch(const std::string& folder, const std::string& outDir = "")
    {
        // The handler runs later, when the dialog opens, so both strings are captured by copy;
        // references would dangle once AnswerSearch has returned.
        AfxTestOnDialog(BCLB_IDD_ZUMSEARCH, [=](CDialog& dlg) {
            dlg.SetDlgItemText(BCLB_IDC_FOLDER, folder.c_str());
            // Cleared explicitly, so the result does not depend on how the dialog sets this box at
            // the start.
            dlg.CheckDlgButton(BCLB_IDC_SUBFOLDERS, BST_UNCHECKED);
            if (!outDir.empty()) dlg.SetDlgItemText(BCLB_IDC_OUTDIR, outDir.c_str());
            // The fields are filled before this press because the search works from them, and OK
            // comes last because it closes the dialog with what was found.
            AfxTestPressButton(dlg, BCLB_IDC_SEARCH);
            AfxTestPressButton(dlg, IDOK);
        });
    }
};

// A missing control gives an empty string, the same as an empty one, so this result alone does not
// prove that a control exists.
std::string Text(CDialog& dlg, int nID)
{
    CString s;
    if (CWnd* p = dlg.GetDlgItem(nID)) p->GetWindowText(s);
    return (LPCSTR)s;
}

struct Shown {
    std::string caption, name, copy, build, version;
    // The starting values are the opposite of what the tests expect, so a box that never opens
    // fails the checks instead of passing them.
    bool versionVisible = true, labelVisible = true, icon = false;
};

Shown ShowAbout(CWnd* pFrame, UINT nCommand)
{
    Shown s;
    // Capturing s by reference works because the box opens and closes inside the SendMessage
    // below, while s is still alive. The controls are read before OK, since their windows go away
    // with the dialog.
    AfxTestOnDialog(IDD_VQ_ABOUT, [&](CDialog& dlg) {
        CString c;
        dlg.GetWindowText(c);
        s.caption = (LPCSTR)c;
        s.name = Text(dlg, IDC_VQ_ABOUT_NAME);
        s.copy = Text(dlg, IDC_VQ_ABOUT_COPY);
        s.build = Text(dlg, IDC_VQ_ABOUT_BUILD);
        s.version = Text(dlg, IDC_VQ_ABOUT_VER);
        s.versionVisible = dlg.GetDlgItem(IDC_VQ_ABOUT_VER)->IsWindowVisible() != FALSE;
        s.labelVisible = dlg.GetDlgItem(IDC_VQ_ABOUT_VERLBL)->IsWindowVisible() != FALSE;
        s.icon = dlg.SendDlgItemMessage(IDC_VQ_ABOUT_ICON, STM_GETICON) != 0;
        AfxTestPressButton(dlg, IDOK);
    });
    pFrame->SendMessage(WM_COMMAND, nCommand, 0);
    return s;
}

} // namespace

TEST_F(AppCmd, TheVersionBoxShowsTheRunningSystemsNameCopyrightAndBuildOnly)
{
    // The four numbers come apart in the box: 2, 11 and 3 become the version text 2.11.3, and 2026
    // becomes the build.
    BGB_CVersionDataCtrl::Instance()->SetVersionData(1, "QuonCnv", "(C) base", BCM_CVersion(2, 11, 3, 2026));
    for (UINT nCommand : {(UINT)ID_APP_ABOUT, 35330u}) {
        // Cleared in each round, so the GetVersions entry checked below belongs to this command
        // and not to the one before.
        ltraceClear();
        Shown s = ShowAbout(s_pFrame, nCommand);
        EXPECT_EQ(s.caption, "") << nCommand;
        EXPECT_EQ(s.name, "QuonCnv");
        EXPECT_EQ(s.copy, "(C) base");
        EXPECT_EQ(s.build, "2026");
        EXPECT_EQ(s.version, "2.11.3") << "filled, though never shown";
        EXPECT_FALSE(s.versionVisible);
        EXPECT_FALSE(s.labelVisible);
        EXPECT_TRUE(s.icon);
        EXPECT_GE(ltraceFind("BGB_CVersionDataCtrl::GetVersions(1)"), 0);
    }
    // the product record comes first, and the base libraries are not asked
    BGB_ProductInfo& p = BGB_sCSys.m_product;
    p.nFlag = 1;
    strcpy(p.szName, "VelkCnv");
    strcpy(p.szCopyRight, "(C) equipment");
    // The record's numbers are formatted differently from the base version: 2 and 5 give 2.05, the
    // second padded to two digits, and 5883 goes to the build field.
    p.wNum[0] = 2;
    p.wNum[1] = 5;
    p.wNum[2] = 5883;
    ltraceClear();
    Shown s = ShowAbout(s_pFrame, ID_APP_ABOUT);
    EXPECT_EQ(s.name, "VelkCnv");
    EXPECT_EQ(s.copy, "(C) equipment");
    EXPECT_EQ(s.build, "5883");
    EXPECT_EQ(s.version, "2.05");
    EXPECT_FALSE(s.versionVisible);
    // A negative position means no entry matched. The trace was cleared just before, so the two
    // earlier boxes cannot count here.
    EXPECT_LT(ltraceFind("BGB_CVersionDataCtrl::"), 0);
}

TEST_F(AppCmd, TheRestoreIsEnabledOnlyWithAllThreeWorkFilesAndKeepsTheSessionsList)
{
    // Records what the handler asks for. The value stays -1 if Enable is never called, which
    // matches neither expected state.
    struct Probe : CCmdUI {
        int enabled = -1;
        void Enable(BOOL b) override { enabled = b ? 1 : 0; }
    };
    const std::string user = BGB_sCSys.GetDir_User();
    const char* const files[] = {"LastSubn.iie", "LastCopy.iie", "LastQCmp.iie"};
    // Files left in the user folder by something else would enable the command too early, so the
    // count starts from none.
    for (const char* f : files) DeleteFileA((user + f).c_str());
    // Each round adds one file and keeps the earlier ones: 0, 1 and 2 files disable the command, 3
    // enable it. A single byte of content is enough for the check.
    for (int n = 0; n <= 3; ++n) {
        if (n > 0) WriteBytes(user + files[n - 1], "x");
        Probe probe;
        g_app.OnUpdateFileRestore(&probe);
        EXPECT_EQ(probe.enabled, n == 3 ? 1 : 0) << n << " of the three files";
    }
    // Removed before the restore command is sent, so it finds nothing to restore.
    for (const char* f : files) DeleteFileA((user + f).c_str());

    // the registry holds another list than the session
    std::string company = "VQTest\\appcmd_" + std::to_string(GetCurrentProcessId());
    // Moves the profile from here on to a registry branch of this process. It must precede
    // WriteList, which writes through the application's profile.
    g_app.SetRegistryKey(company.c_str());
    {
        CRecentFileList stored(0, "Recent File List", "File%d", 4);
        stored.Add((s_dir + "stored.qns").c_str());
        stored.WriteList();
    }
    CRecentFileList session(0, "Recent File List", "File%d", 4);
    session.Add((s_dir + "session.qns").c_str());
    CRecentFileList* old = g_app.m_pRecentFileList;
    // The session list lives on the stack, so the old pointer must be back before the test ends:
    // CWinApp deletes its list when it is destroyed.
    g_app.m_pRecentFileList = &session;
    Command(33288);
    g_app.m_pRecentFileList = old;
    // If the command had read the list from the registry again, stored.qns would show up here.
    EXPECT_STREQ(session[0], (s_dir + "session.qns").c_str());
    EXPECT_TRUE(session[1].IsEmpty());
    EXPECT_EQ(OpenDocumentCount(g_app), 0) << "no drawing is restored";
    RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + company).c_str());
}

TEST_F(AppCmd, TheDrawingSearchOpensTheDrawingsFoundUnderAUserInterfaceHold)
{
    const std::string dir = Folder("search");
    ASSERT_TRUE(WriteDrawing(dir + "a.qns", 4, 297, 210, 100, "a"));
    ASSERT_TRUE(WriteDrawing(dir + "b.qns", 4, 297, 210, 100, "b"));
    // Two entries that must not be opened: a file outside the search patterns and a drawing one
    // folder deeper.
    WriteBytes(dir + "notes.txt", "not a drawing");
    CreateDirectoryA((dir + "sub").c_str(), nullptr);
    ASSERT_TRUE(WriteDrawing(dir + "sub\\c.qns", 4, 297, 210, 100, "c"));
    AnswerSearch(dir);
    Command(33289);
    EXPECT_EQ(OpenDocumentCount(g_app), 2) << "a and b; the sub-folder was not searched";
    // The three trace positions prove the nesting: the hold is taken before the search is called
    // and released after it.
    int hold = ltraceFind("BDL_CGuiHoldScope(1)");
    int call = ltraceFind("bclbZumSearch");
    int end = ltraceFind("~BDL_CGuiHoldScope(1)");
    EXPECT_GE(hold, 0);
    EXPECT_GT(call, hold);
    EXPECT_GT(end, call);
    EXPECT_EQ(BDL_CGuiHoldScope::GetHoldCount(), 0);
    EXPECT_GE(ltraceFind(("BCLB_CZumSearchDlg::Search(" + dir + ",*.qns;*.qnt;*.nxc;*.dxf,0=2)").c_str()), 0);

    // with the sub-folders, a cancelled dialog opens nothing
    CloseAllDocuments(g_app);
    // The scripted result stands in for the dialog, so no handler has to be queued for this
    // command.
    lscriptPush("CDialog::DoModal", IDCANCEL);
    Command(33289);
    EXPECT_EQ(OpenDocumentCount(g_app), 0);
    // The upper-case pattern finds lower-case names. The sub-folder's drawing comes after the
    // folder's own two, hence index 2 below.
    auto found = bclbFindDrawings(dir.c_str(), "*.QNS", TRUE);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_STREQ(found[2], (dir + "sub\\c.qns").c_str());
}

TEST_F(AppCmd, TheListOutputWritesTheDrawingsFoundIntoTheFileChosen)
{
    const std::string dir = Folder("list");
    ASSERT_TRUE(WriteDrawing(dir + "plan.qns", 4, 297, 210, 100, "plan"));
    ASSERT_TRUE(WriteVelk(dir + "old.nxc", 5, 1));
    const std::string out = s_dir + "list.txt";
    AnswerSearch(dir);
    // The file prompt is answered separately from the search dialog, and both answers must wait
    // before the command runs.
    AfxTestAnswerFileDialog(out.c_str());
    Command(33296);
    // Binary mode keeps the carriage returns, which the header comparison includes.
    std::ifstream f(out, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all.find("図面\tサイズ\t更新日時\r\n"), 0u) << all;
    EXPECT_NE(all.find(dir + "old.nxc\t"), std::string::npos) << all;
    EXPECT_NE(all.find(dir + "plan.qns\t"), std::string::npos) << all;
    // Three line ends: the header and one line for each of the two drawings.
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 3);
    EXPECT_GE(ltraceFind("bclbZumSearch_OutputList(-1,1,1)"), 0);
}

TEST_F(AppCmd, TheBatchConversionRunsEveryDrawingThroughTheOneFileStep)
{
    const std::string dir = Folder("batch"), out = s_dir + "batch_out\\";
    ASSERT_TRUE(WriteVelk(dir + "one.nxc", 10, 1));
    ASSERT_TRUE(WriteVelk(dir + "two.nxc", 10, 1));
    CreateDirectoryA(out.c_str(), nullptr);
    // A file left from an earlier run would be kept rather than written, and the conversion of
    // one.nxc would prove nothing.
    DeleteFileA((out + "one.qns").c_str());
    // The target of two.nxc is already taken, so that drawing counts as not processed: two found,
    // one done, one not.
    WriteBytes(out + "two.qns", "kept");
    AnswerSearch(dir, out);
    lscriptPush("bmsgDispMsgBox", IDOK);
    Command(33297);
    EXPECT_TRUE(BFL_CZum::IsNativeFamily((out + "one.qns").c_str()));
    EXPECT_EQ(ReadBytes(out + "two.qns"), "kept") << "an existing drawing is not replaced";
    EXPECT_GE(ltraceFind("bclbZumSearch_BatchConv(0,0,0)"), 0);
    EXPECT_GE(ltraceFind("bmsgDispMsgBox(0x405A1,1 件を処理しました。処理できなかった図面は 1 件です。,"), 0)
        << TraceTail();
    EXPECT_EQ(OpenDocumentCount(g_app), 0) << "each drawing is closed after its save";
    EXPECT_EQ(BGB_sCSys.m_nBatchMode, 0);
}

namespace {
// Writes its calls down in order. Showing the bar also sets visible, so the next command meets a
// bar that is already there.
struct TestCenter : BDWF_CCenter {
    BOOL visible = FALSE;
    std::vector<std::string> calls;
    BOOL ShowToolBar(BOOL bShow, BOOL bDelay) override
    {
        calls.push_back("show(" + std::to_string(bShow) + "," + std::to_string(bDelay) + ")");
        visible = bShow;
        return TRUE;
    }
    BOOL IsToolBarVisible() override { return visible; }
    BOOL OpenDwf() override
    {
        calls.push_back("open");
        return TRUE;
    }
};
} // namespace

TEST_F(AppCmd, OpenDwfShowsTheBarWhenItIsNotVisibleAndDoesNothingWithoutACentre)
{
    Command(33299);  // no centre: nothing
    TestCenter center;
    BGB_sCSys.m_pDwfCenter = &center;
    Command(33299);
    Command(33299);
    // Cleared before the local centre goes out of scope, because BGB_sCSys would keep pointing at
    // it.
    BGB_sCSys.m_pDwfCenter = nullptr;
    // The first command with a centre shows the bar and then opens; the second finds it visible
    // and only opens.
    EXPECT_EQ(center.calls, (std::vector<std::string>{"show(1,0)", "open", "open"}));
}

TEST_F(AppCmd, TheEquipmentCommandsSwitchToTheBaseSystemAndToEquipment3)
{
    // the equipment switch takes the settings lock: one of this process
    char name[64];
    // The process id in the name keeps runs in parallel from waiting on each other's lock.
    wsprintfA(name, "VqAppCmdLock_%lu", GetCurrentProcessId());
    CQuonUtility::SetSemaphoreNames(name, nullptr);
    ASSERT_EQ(CQuonUtility::CreateSettingsLock(), 0);
    // Creating the lock is followed by a release, so that the command can take it itself.
    CQuonUtility::ReleaseSettingsLock();
    lscriptPush("bgblsysCheckEquipmentsExistence", 0);
    lscriptPush("bmsgDispMsgBox", IDOK);
    Command(32981);
    EXPECT_GE(ltraceFind("bgblsysCheckEquipmentsExistence(3)"), 0);
    EXPECT_GE(ltraceFind("bmsgDispMsgBox(0x9000B,"), 0);
    ltraceClear();
    Command(32980);  // already the base system: nothing to switch
    EXPECT_LT(ltraceFind("bgblsysCheckEquipmentsExistence"), 0);
    // The kind is still 1 after both commands: the first ended with message 0x9000B and the second
    // had nothing to switch.
    EXPECT_EQ(BGB_sCSys.m_wEquipKind, 1);
}

TEST_F(AppCmd, PrintSetupRunsThePrintDialogAndNoFrameFontIsMadeWithoutAFrameSet)
{
    AfxTestOnDialog(0, [](CDialog& dlg) { AfxTestPressButton(dlg, IDCANCEL); });
    Command(ID_FILE_PRINT_SETUP);
    EXPECT_GE(ltraceFind("CPrintDialog::DoModal(0,2)"), 0) << TraceTail();
    // Asked twice, so that a first call leaving something behind for the second would be noticed.
    EXPECT_EQ(g_app.GetFrameFontCopy(), nullptr);
    EXPECT_EQ(g_app.GetFrameFontCopy(), nullptr);
}
