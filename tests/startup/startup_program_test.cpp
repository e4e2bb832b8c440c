// The program in processes of its own: the start equipment, the settings
// lock held by another process or left by a killed one, the main
// window's place from one run to the next, the first-instance semaphore, the register
// and embedding starts, the exit order and the recent-file list, the main
// frame's private messages, DDE from another process and an unhandled
// exception in a message handler.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "vq_proc.h"

using namespace vqtest;

namespace {

const std::string kGeneral = std::string(kProgramKey) + "\\General";
const std::string kInit = "BIN_CInitLog::InfoLog(VelkInitInstance,";
const std::string kOK = "BIN_CInitLog::OutputOK(VelkInitInstance,";

// Runs a new-file start to its end and closes it; answers the trace.
std::vector<std::string> RunAndClose(Proc& p, const std::string& args)
{
    EXPECT_TRUE(p.StartProgram(args));
    EXPECT_NE(p.WaitMainWindow(), nullptr) << args;
    EXPECT_EQ(p.Close(), 0) << args;
    return p.Trace();
}

// Sets a file's last write back by that many days.
void AgeFile(const std::string& path, int days)
{
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    ULONGLONG t = ((ULONGLONG)ft.dwHighDateTime << 32 | ft.dwLowDateTime) - (ULONGLONG)days * 24 * 3600 * 10000000ULL;
    ft.dwLowDateTime = (DWORD)t;
    ft.dwHighDateTime = (DWORD)(t >> 32);
    SetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
}

} // namespace

TEST(StartupProgram, StartEquipmentFromTheRegistry)
{
    RegValue value(kGeneral, "Start Up Application");
    struct Case {
        const char* stored; // null: no value
        const char* args;
        const char* after;  // null: still no value
    } cases[] = {
        {"0", "", "1"},
        {"17", "", "1"},
        {"abc", "", "1"},
        {nullptr, "", nullptr},
        {"5", "/Dravosin:JOB1", "5"},
    };
    for (const Case& c : cases) {
        if (c.stored)
            value.Set(c.stored);
        else
            value.Delete();
        Proc p("equip");
        auto trace = RunAndClose(p, c.args);
        EXPECT_GE(FindLine(trace, "bgblsysGetRegInfoAndSetPathData(1)"), 0) << (c.stored ? c.stored : "none");
        EXPECT_EQ(FindLine(trace, "bgblsysGetRegInfoAndSetPathData(5)"), -1);
        std::string now;
        bool has = value.Get(&now);
        if (c.after) {
            EXPECT_TRUE(has);
            EXPECT_EQ(now, c.after) << (c.stored ? c.stored : "none");
        } else {
            EXPECT_FALSE(has) << "a missing value is not written";
        }
        bool rewrote = FindLine(trace, "bcmnregSetComnInfo(1,General,Start Up Application") >= 0;
        EXPECT_EQ(rewrote, c.stored && std::string(c.stored) != "5");
    }
}

TEST(StartupProgram, WaitsForTheSettingsLockAndReleasesItOnce)
{
    // this process holds the lock: a new semaphore starts at count 0
    HANDLE hLock = CreateSemaphoreA(nullptr, 0, 100, "Global\\QOpenQnsSystemSemaphore1");
    ASSERT_NE(hLock, nullptr);
    ASSERT_NE(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS) << "another program holds the lock";

    Proc p("lock");
    ASSERT_TRUE(p.StartProgram(""));
    // a slice of its wait ran out: the program is blocked in the lock (and
    // no holder of its own kind is recorded)
    ASSERT_TRUE(p.WaitTrace("CQuonUtility::AcquireSettingsLock(waiting,0)"));
    auto before = p.Trace();
    EXPECT_EQ(FindLine(before, kOK + "CheckStartRestriction)"), -1);
    EXPECT_EQ(FindLine(before, kOK + "LoadFrame)"), -1);
    EXPECT_EQ(p.MainWindow(), nullptr);

    ReleaseSemaphore(hLock, 1, nullptr);
    ASSERT_NE(p.WaitMainWindow(), nullptr);
    // after start-up the count is exactly 1: the program released it once
    EXPECT_EQ(WaitForSingleObject(hLock, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(hLock, 0), (DWORD)WAIT_TIMEOUT);
    ReleaseSemaphore(hLock, 1, nullptr);
    EXPECT_EQ(p.Close(), 0);
    // the exit took it and gave it back
    EXPECT_EQ(WaitForSingleObject(hLock, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(hLock, 0), (DWORD)WAIT_TIMEOUT);
    ReleaseSemaphore(hLock, 1, nullptr);

    // a failed start (job parameter without job mode) still releases it
    Proc failed("lockfail");
    ASSERT_TRUE(failed.StartProgram("/Dravosin"));
    long code = failed.Wait();
    EXPECT_NE(code, -2);
    auto trace = failed.Trace();
    EXPECT_GE(FindLine(trace, "BIN_CInitLog::InfoLog(VelkInitInstance,DravosinStart,NG)"), 0);
    EXPECT_EQ(FindLine(trace, kOK + "ProcessShellCommand)"), -1);
    EXPECT_EQ(WaitForSingleObject(hLock, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(hLock, 0), (DWORD)WAIT_TIMEOUT);
    CloseHandle(hLock);
}

TEST(StartupProgram, AHolderKilledWithTheLockHoldsNoStartForEver)
{
    // a copy that holds the lock is killed while another copy runs
    const std::string prefix = "VqStartKilled_" + std::to_string(GetCurrentProcessId());
    HANDLE hHeld = CreateEventA(nullptr, TRUE, FALSE, (prefix + "_held").c_str());
    Proc holder("killedholder");
    ASSERT_TRUE(holder.Start("vq_lockholder.exe", "hold QOpenQnsSystemSemaphore1 " + prefix, false));
    ASSERT_EQ(WaitForSingleObject(hHeld, 60000), WAIT_OBJECT_0);
    Proc running("runningcopy");
    ASSERT_TRUE(running.Start("vq_lockholder.exe", "keep QOpenQnsSystemSemaphore1 " + prefix, false));
    HANDLE hKept = CreateEventA(nullptr, TRUE, FALSE, (prefix + "_kept").c_str());
    ASSERT_EQ(WaitForSingleObject(hKept, 60000), WAIT_OBJECT_0);
    ASSERT_TRUE(TerminateProcess(holder.pi.hProcess, 9));
    ASSERT_EQ(holder.Wait(), 9);

    Proc p("takeover");
    ASSERT_TRUE(p.StartProgram(""));
    ASSERT_NE(p.WaitMainWindow(), nullptr) << "the start goes on";
    EXPECT_EQ(p.Close(), 0);
    const std::string kTaken = "taken over from process " + std::to_string(holder.pi.dwProcessId) + ", which no longer runs";
    EXPECT_EQ(CountLines(p.Trace(), "BIN_CInitLog::InfoLog(CQuonUtility::AcquireSettingsLock,SettingsLock," + kTaken + ")"), 1);
    // in the start-up log, ahead of the steps that followed
    auto log = ReadLines(p.dataRoot + "User\\InitLog.txt");
    int nTaken = -1, nStep = -1;
    for (int i = 0; i < (int)log.size(); ++i) {
        if (nTaken < 0 && log[i].find("[CQuonUtility::AcquireSettingsLock] SettingsLock : " + kTaken) != std::string::npos) nTaken = i;
        if (nStep < 0 && log[i].find("[VelkInitInstance] OK  CheckStartRestriction") != std::string::npos) nStep = i;
    }
    EXPECT_GE(nTaken, 0);
    EXPECT_GT(nStep, nTaken);
    // the start and the exit each gave it back once: free exactly once now
    HANDLE h = OpenSemaphoreA(SYNCHRONIZE, FALSE, "Global\\QOpenQnsSystemSemaphore1");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(h, 0), (DWORD)WAIT_TIMEOUT);
    ReleaseSemaphore(h, 1, nullptr);
    CloseHandle(h);
    CloseHandle(hHeld);
    CloseHandle(hKept);
}

TEST(StartupProgram, TheMainWindowKeepsItsPlaceFromOneRunToTheNext)
{
    RegValue value(kGeneral, "MainWindowPlacement");
    RECT rcWork;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    const LONG ww = rcWork.right - rcWork.left, wh = rcWork.bottom - rcWork.top;
    RECT rcDefault = {rcWork.left + (ww - ww * 4 / 5) / 2, rcWork.top + (wh - wh * 4 / 5) / 2, 0, 0};
    rcDefault.right = rcDefault.left + ww * 4 / 5;
    rcDefault.bottom = rcDefault.top + wh * 4 / 5;
    auto expectRect = [](HWND h, const RECT& want, const char* what) {
        RECT r = {};
        GetWindowRect(h, &r);
        EXPECT_TRUE(EqualRect(&r, &want)) << what << ": " << r.left << "," << r.top << "," << r.right << ","
                                          << r.bottom;
    };
    // no record, or one too small to work in: most of the work area, centred
    for (const char* stored : {(const char*)nullptr, "0,0,0,112,27"}) {
        if (stored)
            value.Set(stored);
        else
            value.Delete();
        Proc p("placement");
        ASSERT_TRUE(p.StartProgram(""));
        HWND h = p.WaitMainWindow();
        ASSERT_NE(h, nullptr);
        expectRect(h, rcDefault, stored ? stored : "no record");
        char text[64] = "";
        SendMessageA(GetDlgItem(h, 0xE801), WM_GETTEXT, sizeof text, (LPARAM)text);
        EXPECT_STREQ(text, "ﾚﾃﾞｨ") << "the status bar's first pane";
        EXPECT_EQ(p.Close(), 0);
    }
    // where the user puts it, it opens the next time
    Proc first("placed");
    ASSERT_TRUE(first.StartProgram(""));
    HWND h = first.WaitMainWindow();
    ASSERT_NE(h, nullptr);
    SetWindowPos(h, nullptr, 60, 50, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(first.Close(), 0);
    std::string kept;
    EXPECT_TRUE(value.Get(&kept));
    EXPECT_EQ(kept, "0,60,50,640,480");
    Proc next("replaced");
    ASSERT_TRUE(next.StartProgram(""));
    h = next.WaitMainWindow();
    ASSERT_NE(h, nullptr);
    const RECT rcKept = {60, 50, 700, 530};
    expectRect(h, rcKept, "the kept record");
    EXPECT_EQ(next.Close(), 0);
}

TEST(StartupProgram, FirstInstanceOfTheSessionChecksItsBackups)
{
    // each has a backup of ten days (older than the default term of 7)
    auto oldBackup = [](Proc& p) {
        std::string dir = p.dataRoot + "Work\\Backup\\";
        CreateDirectoryA(p.dataRoot.c_str(), nullptr);
        CreateDirectoryA((p.dataRoot + "Work\\").c_str(), nullptr);
        CreateDirectoryA(dir.c_str(), nullptr);
        std::string path = dir + "plan_20200101_000000.qns";
        WriteText(path, "x");
        AgeFile(path, 10);
        return path;
    };
    Proc first("first");
    std::string firstBackup = oldBackup(first);
    ASSERT_TRUE(first.StartProgram(""));
    ASSERT_NE(first.WaitMainWindow(), nullptr);
    Proc second("second");
    std::string secondBackup = oldBackup(second);
    ASSERT_TRUE(second.StartProgram(""));
    ASSERT_NE(second.WaitMainWindow(), nullptr);
    EXPECT_EQ(second.Close(), 0);
    EXPECT_EQ(first.Close(), 0);
    EXPECT_GE(FindLine(first.Trace(), kOK + "RestoreProcess)"), 0);
    EXPECT_GT(FindLine(first.Trace(), "bfileZumenBackupTermOfValidity"), FindLine(first.Trace(), kOK + "BLOCK5)"));
    EXPECT_EQ(GetFileAttributesA(firstBackup.c_str()), INVALID_FILE_ATTRIBUTES) << "past its term";
    EXPECT_EQ(FindLine(second.Trace(), kOK + "RestoreProcess)"), -1);
    EXPECT_EQ(FindLine(second.Trace(), "bfileZumenBackupTermOfValidity"), -1);
    EXPECT_NE(GetFileAttributesA(secondBackup.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_GE(FindLine(second.Trace(), kOK + "BLOCK5)"), 0);
}

TEST(StartupProgram, RegisterAndUnregisterEndTheStart)
{
    auto hasKey = [](const char* key) {
        HKEY h;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
        RegCloseKey(h);
        return true;
    };
    auto classesText = [](const char* key, std::string* out) {
        HKEY h;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
        char buf[MAX_PATH] = "";
        DWORD type = 0, cb = sizeof buf - 1;
        LONG r = RegQueryValueExA(h, nullptr, nullptr, &type, (BYTE*)buf, &cb);
        RegCloseKey(h);
        if (r != ERROR_SUCCESS || type != REG_SZ) return false;
        *out = buf;
        return true;
    };
    const char* clsid = "CLSID\\{6C3B4A8E-2F1D-4C77-9B0A-51D2E3F4A601}";
    const char* dde = "QuonCnv.DrawFile\\shell\\open\\ddeexec\\Application";
    // a DDE application value that names another program (left by an
    // earlier installation) is set to this program's executable name
    {
        HKEY h;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, dde, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(h, nullptr, 0, REG_SZ, (const BYTE*)"OldQuon", 8);
        RegCloseKey(h);
    }
    {
        Proc p("register");
        ASSERT_TRUE(p.StartProgram("/Register"));
        EXPECT_NE(p.Wait(), -2);
        auto trace = p.Trace();
        EXPECT_GE(FindLine(trace, kOK + "LoadFrame)"), 0);
        EXPECT_EQ(FindLine(trace, kOK + "BLOCK3)"), -1);
        EXPECT_EQ(FindLine(trace, "bgblsysGetRegInfoAndSetPathData("), -1);
        EXPECT_GE(FindLine(trace, "binitSysExitFree"), 0);
        EXPECT_TRUE(hasKey(clsid));
        std::string text;
        EXPECT_TRUE(classesText(".qns", &text));
        EXPECT_EQ(text, "QuonCnv.DrawFile") << "the drawing template's file type";
        EXPECT_TRUE(classesText(dde, &text));
        EXPECT_EQ(text, "VQConverter");
    }
    // without such a key nothing is made
    RegDeleteTreeA(HKEY_CLASSES_ROOT, "QuonCnv.DrawFile");
    {
        Proc p("register2");
        ASSERT_TRUE(p.StartProgram("/Register"));
        EXPECT_NE(p.Wait(), -2);
        EXPECT_TRUE(hasKey("QuonCnv.DrawFile\\shell\\open\\command"));
        EXPECT_FALSE(hasKey(dde));
    }
    {
        Proc p("unregister");
        ASSERT_TRUE(p.StartProgram("/Unregister"));
        EXPECT_NE(p.Wait(), -2);
        EXPECT_GE(FindLine(p.Trace(), kOK + "LoadFrame)"), 0);
        EXPECT_FALSE(hasKey(clsid));
    }
}

TEST(StartupProgram, EmbeddingEndsAfterTheObjectsForTheBaseLibraries)
{
    Proc p("embedding");
    ASSERT_TRUE(p.StartProgram("/Embedding"));
    HWND h = p.WaitMainWindow();
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(IsWindowVisible(h));
    auto trace = p.Trace();
    int nOle = FindLine(trace, "bgbMsgNotify(0x32,0,0)");
    int nEnd = FindLine(trace, kInit + "VelkInitInstance,OleStart END)");
    EXPECT_GE(nOle, 0);
    EXPECT_GT(nEnd, nOle);
    EXPECT_GE(FindLine(trace, kOK + "BLOCK4)"), 0);
    EXPECT_EQ(FindLine(trace, "BCT_CManager::Init"), -1);
    EXPECT_EQ(FindLine(trace, kOK + "ProcessShellCommand)"), -1);
    EXPECT_EQ(p.Close(), 0);
}

TEST(StartupProgram, ExitRunsInOrderAndKeepsTheStoredRecentFiles)
{
    std::string mruKey = std::string(kProgramKey) + "\\Recent File List";
    RegValue file1(mruKey, "File1");
    file1.Set("C:\\before.qns");
    Proc p("exit");
    ASSERT_TRUE(p.StartProgram(""));
    ASSERT_NE(p.WaitMainWindow(), nullptr);
    // another instance writes the list meanwhile: the exit keeps what is stored
    file1.Set("C:\\meanwhile.qns");
    EXPECT_EQ(p.Close(), 0);
    std::string now;
    ASSERT_TRUE(file1.Get(&now));
    EXPECT_EQ(now, "C:\\meanwhile.qns");

    auto trace = p.Trace();
    int nEnd = FindLine(trace, kInit + "VelkInitInstance,END)");
    int nSysExit = FindLine(trace, "binitSysExit(0)", nEnd);
    int nFree = FindLine(trace, "bregistAplFreeProc", nEnd);
    ASSERT_GE(nEnd, 0);
    EXPECT_GT(nSysExit, nEnd);
    EXPECT_GT(nFree, nSysExit);
    EXPECT_EQ(FindLine(trace, "BOP_CManager::ExitOpenVelk"), -1);
}

TEST(StartupProgram, LastInstanceRemovesTheTemporaryFilesAtExit)
{
    // The count of running instances itself is tested with the library; here
    // its answer is scripted, since other tests may run the program meanwhile.
    // The user setting "TmpFileTerm" keeps the files younger than its days.
    RegValue term(kGeneral, "TmpFileTerm");
    const struct {
        int last;
        const char* term; // null: no setting
        bool newGoes, oldGoes;
    } cases[] = {{1, nullptr, true, true}, {1, "2", false, true}, {0, nullptr, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("last ") + std::to_string(c.last) + " term " + (c.term ? c.term : "-"));
        if (c.term)
            term.Set(c.term);
        else
            term.Delete();
        // asked twice: by the DWF centre's clean-up at the start and at the exit
        const std::string answer = std::string("blibIsLastInstance ") + (c.last ? "1" : "0") + "\n";
        Proc p("lastinst", answer + answer);
        std::string temp = p.dataRoot + "Temp\\";
        CreateDirectoryA(p.dataRoot.c_str(), nullptr);
        CreateDirectoryA(temp.c_str(), nullptr);
        WriteText(temp + "work1.tmp", "x");
        WriteText(temp + "old.tmp", "x");
        WriteText(temp + "keep.txt", "x");
        AgeFile(temp + "old.tmp", 5);
        auto trace = RunAndClose(p, "");
        int n = -1;
        for (int i = 0; i < (int)trace.size(); ++i)
            if (trace[i].rfind("blibIsLastInstance(", 0) == 0 && trace[i].find("VQConverter.exe,1)") != std::string::npos)
                n = i;
        EXPECT_GT(n, FindLine(trace, "binitSysExit(0)")) << "asked with the program's path at the exit";
        auto gone = [&](const char* name) { return GetFileAttributesA((temp + name).c_str()) == INVALID_FILE_ATTRIBUTES; };
        EXPECT_EQ(gone("work1.tmp"), c.newGoes);
        EXPECT_EQ(gone("old.tmp"), c.oldGoes);
        EXPECT_FALSE(gone("keep.txt"));
    }
}

TEST(StartupProgram, TheOperationManagerHearsOfTheEndInJobModeOnly)
{
    // a job parameter that gives no job: the start fails and no job ends
    Proc failed("nojob");
    ASSERT_TRUE(failed.StartProgram("/Dravosin"));
    EXPECT_NE(failed.Wait(), -2);
    auto trace = failed.Trace();
    EXPECT_GE(FindLine(trace, kInit + "DravosinStart,NG)"), 0);
    EXPECT_EQ(FindLine(trace, "BOP_CManager::ExitOpenVelk"), -1);
    // a job start: told at the very end, after the lock was given back
    Proc job("jobend");
    trace = RunAndClose(job, "/Dravosin:JOB1");
    int nFree = FindLine(trace, "binitSysExitFree");
    int nEnd = FindLine(trace, "BOP_CManager::ExitOpenVelk");
    ASSERT_GE(nFree, 0);
    EXPECT_GT(nEnd, nFree);
}

TEST(StartupProgram, MainFrameAnswersItsPrivateMessages)
{
    Proc p("messages", "bmsgDispMsgBox 7\n");
    ASSERT_TRUE(p.StartProgram(""));
    HWND h = p.WaitMainWindow();
    ASSERT_NE(h, nullptr);
    struct Case {
        UINT msg;
        WPARAM w;
        LPARAM l;
        LRESULT expected;
    } cases[] = {
        {0x465, 0, 33281, 0},           // no pop-up prepared
        {0x466, 0, 33281, 0},
        {0x5DC, 27, 0, 1},
        {0x5F4, 0, 0, 1},
        {0x590, 2, 1, 1},               // codes other than 3
        {0x590, 3, 77, 0},              // no such drawing
        {0x6BC, 0, 0, 1},               // no stored command name
        {0x6BC, 1, 0, 0},               // unknown source
        {0x52C, 999, 0, 1},             // OLE request outside the table
        {0x52C, 101, 0, 0},
        {0x720, 1014, MAKELPARAM(0, 5), 0},
        {0x720, 1000, MAKELPARAM(0, 6), 0},
        {0x47B, 0x0005, 0, 1},          // the switch question, answered No
        {0x480, 0, 0, 0},
        {0x480, 0, 0, 0},
        {0x47F, 4, 0, 0},               // template open without a path
    };
    for (const Case& c : cases) {
        DWORD_PTR r = 0xDEAD;
        ASSERT_TRUE(SendMessageTimeoutA(h, c.msg, c.w, c.l, SMTO_ABORTIFHUNG, 20000, &r)) << std::hex << c.msg;
        EXPECT_EQ((LRESULT)r, c.expected) << std::hex << c.msg << " " << c.w;
    }
    EXPECT_EQ(p.Close(), 0);
    auto trace = p.Trace();
    EXPECT_EQ(CountLines(trace, "CVelkPrintCtrl::DrawPreview("), 1);
    EXPECT_GE(FindLine(trace, "CVelkPrintCtrl::DrawPreview(5)"), 0);
    EXPECT_EQ(CountLines(trace, "bmainPause"), 2) << "the first pause message pauses twice, the second not at all";
    EXPECT_GE(FindLine(trace, "bmsgSet(0x40416,20)"), 0);
    EXPECT_EQ(FindLine(trace, "bmainAplExit"), -1) << "No keeps the equipment";
    EXPECT_GE(FindLine(trace, "BCT_CManager::OnOpenDocument(4)"), 0);
    // (the cursor's moves over the frame reach the interpreter as mouse records)
    EXPECT_EQ(FindLine(trace, "bmainControl(1,"), -1) << "no command line ran";
}

TEST(StartupProgram, DdeClientInAnotherProcessRunsACommand)
{
    Proc p("dde");
    ASSERT_TRUE(p.StartProgram("/dde"));
    HWND h = p.WaitMainWindow();
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(IsWindowVisible(h)) << "a DDE start keeps the main window hidden";
    char hwnd[32];
    wsprintfA(hwnd, "%lx", (unsigned long)(UINT_PTR)h);
    struct Case {
        const char* service;
        const char* topic;
        const char* command;
        const char* mode;
        long code;
    } cases[] = {
        {"dde_quon", "XTHREEDX", "[THREED_OPEN a b c]", "", 0},
        {"DDE_QUON", "THREED", "[THREEDONLY]", "", 0},
        {"DDE_QUON", "threed", "[THREED_NO x]", "", 2},   // topic in lower case: no answer
        {"DDE_QUON", "THREED", "[OTHER y]", "", 0},       // a name without THREED runs nothing
        {"DDE_QUON", "THREED", "[THREED_NOINIT z]", "noinit", 0},
    };
    for (const Case& c : cases) {
        Proc client("ddeclient");
        std::string args = std::string(hwnd) + " " + c.service + " " + c.topic + " \"" + c.command + "\" " + c.mode;
        ASSERT_TRUE(client.Start("vq_ddeclient.exe", args, false));
        EXPECT_EQ(client.Wait(), c.code) << c.command;
    }
    EXPECT_EQ(p.Close(), 0);
    auto trace = p.Trace();
    // the text ends at its terminating zero, whatever the block holds after it
    EXPECT_TRUE(HasExactLine(trace, "bmainControl(1,0x0,THREED_OPEN a b c)"));
    EXPECT_TRUE(HasExactLine(trace, "bmainControl(1,0x0,THREEDONLY )"));
    EXPECT_EQ(FindLine(trace, "bmainControl(1,0x0,OTHER"), -1);
    EXPECT_EQ(FindLine(trace, "bmainControl(1,0x0,THREED_NO"), -1) << "only the acknowledged conversation runs";
    EXPECT_EQ(CountLines(trace, "bmainControl(1,"), 2);
}

TEST(StartupProgram, UnhandledExceptionInAHandlerEndsThroughTheCrashDump)
{
    Proc p("crash");
    ASSERT_TRUE(p.StartProgram(""));
    HWND h = p.WaitMainWindow();
    ASSERT_NE(h, nullptr);
    // a drawing request with a view that is no object faults in the handler
    PostMessageA(h, 0x479, 0x10, 0);
    EXPECT_EQ(p.Wait(), 0) << "Run answers 0 after the base filter took the exception";
    auto trace = p.Trace();
    int nFilter = FindLine(trace, "lexceptFilter(0xC0000005)");
    EXPECT_GE(nFilter, 0);
    EXPECT_GT(FindLine(trace, "bgbMsgNotify(0x4E,0,0)", nFilter), nFilter);
    // a dump or a text record of the exception in the dump folder
    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA((p.dataRoot + "Common\\Wexa\\QUON_*").c_str(), &fd);
    EXPECT_NE(hFind, INVALID_HANDLE_VALUE);
    if (hFind != INVALID_HANDLE_VALUE) FindClose(hFind);
}

TEST(StartupProgram, WithoutTheCrashDumpHelperExceptionsStillReachTheBaseFilter)
{
    Proc p("nowexa");
    std::string exe = p.dir + "VQConverter.exe";
    ASSERT_TRUE(CopyFileA((BinDir() + "VQConverter.exe").c_str(), exe.c_str(), FALSE));
    ASSERT_TRUE(p.StartPath(exe, ""));
    HWND h = p.WaitMainWindow();
    ASSERT_NE(h, nullptr);
    PostMessageA(h, 0x479, 0x10, 0);
    EXPECT_EQ(p.Wait(), 0);
    auto trace = p.Trace();
    EXPECT_GE(FindLine(trace, "lexceptFilter(0xC0000005)"), 0);
    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA((p.dataRoot + "Common\\Wexa\\QUON_*").c_str(), &fd);
    EXPECT_EQ(hFind, INVALID_HANDLE_VALUE) << "no helper, no dump";
    if (hFind != INVALID_HANDLE_VALUE) FindClose(hFind);
}
