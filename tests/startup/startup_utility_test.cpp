// CQuonUtility in this process: file kinds, file-name cleaning, the
// settings lock against a second process, the first-instance semaphore,
// the character classes, the registry tree delete and the shell callback
// without a main window.
#include <gtest/gtest.h>
#include <windows.h>
#include <cctype>
#include <string>
#include "QuonUtility.h"
#include "VelkBase.h"
#include "vq_proc.h"
#include "NXBZLINK/BFL_CZum.h"

using namespace vqtest;

// The table pins that case does not matter (A.DXF and a.dxf both give 1), that p21 and sfc share
// kind 7, and that an unlisted or absent extension gives 0. The last row has its only dot in a
// directory name, so a search that ignored the backslash would take "dxf\file" for the extension.
TEST(QuonUtility, FileKindsByExtension)
{
    struct {
        const char* path;
        unsigned kind;
    } cases[] = {
        {"C:\\d\\A.DXF", 1}, {"a.dxf", 1}, {"b.dwg", 2}, {"c.CEQ", 3}, {"x.jwc", 5}, {"x.jww", 6},
        {"p.p21", 7},        {"s.sfc", 7}, {"n.nxc", 8}, {"m.nxm", 9}, {"q.qns", 0}, {"noext", 0},
        {"dir.dxf\\file", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CQuonUtility::GetFileKind(c.path), c.kind) << c.path;
}

TEST(QuonUtility, CleanFileNameRemovesTheNineCharactersOnly)
{
    // Three of the nine characters are covered here and the other six on the next line. They are
    // dropped, not replaced, so the rest closes up.
    EXPECT_STREQ(CQuonUtility::CleanFileName("a:b*c?d"), "abcd");
    EXPECT_STREQ(CQuonUtility::CleanFileName("x\\y/z\"<>|"), "xyz");
    EXPECT_STREQ(CQuonUtility::CleanFileName("plain name.qns"), "plain name.qns");
    // the trail byte 0x5C of a double-byte character is no backslash
    EXPECT_STREQ(CQuonUtility::CleanFileName("表示:ソ"), "表示ソ");
    // In code page 932 these two characters are the bytes 95 5C 83 5C. A scan byte by byte would
    // drop both 5C and leave two lone lead bytes.
    EXPECT_STREQ(CQuonUtility::CleanFileName("表ソ"), "表ソ");
}

TEST(QuonUtility, SecondProcessWaitsForTheSettingsLock)
{
    char name[64], prefix[64];
    // The process id keeps runs at the same time apart. The child gets the same name on its
    // command line, so both processes meet on one lock.
    wsprintfA(name, "VqH6TestLock_%lu", GetCurrentProcessId());
    wsprintfA(prefix, "VqH6TestLockEv_%lu", GetCurrentProcessId());
    CQuonUtility::SetSemaphoreNames(name, nullptr);
    // 0 means the name was new and the caller now holds the lock; 1, as in the killed-holder test,
    // means it already existed and is only opened.
    ASSERT_EQ(CQuonUtility::CreateSettingsLock(), 0) << "a new lock is held by its creator";
    EXPECT_TRUE(CQuonUtility::IsSettingsLockOwned());
    EXPECT_EQ(BGB_fSystemSetting, 1);
    // Taking the lock again is not counted: the single release further down ends the ownership.
    EXPECT_EQ(CQuonUtility::AcquireSettingsLock(), 1) << "the owner takes it again at once";

    // Both events exist before the child starts, so no signal can be missed. They are manual-reset
    // and stay signaled once set.
    HANDLE hWaiting = CreateEventA(nullptr, TRUE, FALSE, (std::string(prefix) + "_waiting").c_str());
    HANDLE hAcquired = CreateEventA(nullptr, TRUE, FALSE, (std::string(prefix) + "_acquired").c_str());
    Proc holder("lockholder");
    ASSERT_TRUE(holder.Start("vq_lockholder.exe", std::string("acquire ") + name + " " + prefix));
    ASSERT_EQ(WaitForSingleObject(hWaiting, 60000), WAIT_OBJECT_0);
    // a slice of its wait ran out while this process, recorded as the
    // holder, kept the lock: it is blocked, and it does not take the lock
    // from a holder that runs
    ASSERT_TRUE(holder.WaitTrace("CQuonUtility::AcquireSettingsLock(waiting," + std::to_string(GetCurrentProcessId()) + ")"));
    // A timeout of 0 only polls. This has to come before the release, after which the child may
    // signal at any moment.
    EXPECT_EQ(WaitForSingleObject(hAcquired, 0), (DWORD)WAIT_TIMEOUT) << "the second process blocks";
    CQuonUtility::ReleaseSettingsLock();
    EXPECT_FALSE(CQuonUtility::IsSettingsLockOwned());
    EXPECT_EQ(BGB_fSystemSetting, 0);
    EXPECT_EQ(WaitForSingleObject(hAcquired, 60000), WAIT_OBJECT_0);
    EXPECT_EQ(holder.Wait(), 0);
    // -1 means no such line: a lock that was released normally must not be logged as taken over.
    EXPECT_EQ(FindLine(holder.Trace(), "BIN_CInitLog::InfoLog(CQuonUtility::AcquireSettingsLock"), -1);
    // the holder gave it back: this process takes it without waiting for long
    EXPECT_EQ(CQuonUtility::AcquireSettingsLock(), 1);
    CQuonUtility::ReleaseSettingsLock();
    CloseHandle(hWaiting);
    CloseHandle(hAcquired);
    // The class keeps its handles between calls, so each test that names a semaphore closes them
    // at its end and the next one starts with its own names.
    CQuonUtility::CloseHandlesForTest();
}

TEST(QuonUtility, AKilledHolderLeavesTheLockToOneWaiter)
{
    char name[64], prefix[64];
    wsprintfA(name, "VqH6TestLockK_%lu", GetCurrentProcessId());
    wsprintfA(prefix, "VqH6TestLockKEv_%lu", GetCurrentProcessId());
    HANDLE hHeld = CreateEventA(nullptr, TRUE, FALSE, (std::string(prefix) + "_held").c_str());
    Proc holder("lockkilled");
    ASSERT_TRUE(holder.Start("vq_lockholder.exe", std::string("hold ") + name + " " + prefix));
    ASSERT_EQ(WaitForSingleObject(hHeld, 60000), WAIT_OBJECT_0);
    // this process keeps the lock and its holder record open, as a
    // running copy of the program does
    CQuonUtility::SetSemaphoreNames(name, nullptr);
    // Windows removes a named semaphore with its last handle. Without this open handle the kill
    // below would destroy the lock, and the waiters would find a new one instead of one left
    // behind.
    ASSERT_EQ(CQuonUtility::CreateSettingsLock(), 1);
    // A semaphore, unlike a mutex, is not given up when its holder dies, so its count stays 0 and
    // a waiter has to notice the dead process. Exit code 9 tells the kill from a normal end with
    // 0.
    ASSERT_TRUE(TerminateProcess(holder.pi.hProcess, 9));
    ASSERT_EQ(holder.Wait(), 9);

    Proc* waiters[2] = {new Proc("lockw1"), new Proc("lockw2")};
    HANDLE hAcquired[2];
    for (int i = 0; i < 2; ++i) {
        // Each waiter gets its own event prefix, ending in _w0 or _w1, but the same lock name, so
        // they compete for one lock and report separately.
        std::string p = std::string(prefix) + "_w" + std::to_string(i);
        hAcquired[i] = CreateEventA(nullptr, TRUE, FALSE, (p + "_acquired").c_str());
        ASSERT_TRUE(waiters[i]->Start("vq_lockholder.exe", std::string("acquire ") + name + " " + p));
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(WaitForSingleObject(hAcquired[i], 60000), WAIT_OBJECT_0) << "waiter " << i;
        EXPECT_EQ(waiters[i]->Wait(), 0);
    }
    // exactly one of them took the lock over, and said so in its log
    const std::string kTaken = "BIN_CInitLog::InfoLog(CQuonUtility::AcquireSettingsLock,SettingsLock,taken over from process " +
                               std::to_string(holder.pi.dwProcessId) + ", which no longer runs)";
    int nTaken = 0;
    // Either waiter may win, so the lines of both logs are added up. A sum of 2 would mean that
    // both claimed the dead holder's lock.
    for (Proc* w : waiters) nTaken += CountLines(w->Trace(), kTaken);
    EXPECT_EQ(nTaken, 1);
    // both gave it back once: the lock is free exactly once
    HANDLE h = OpenSemaphoreA(SYNCHRONIZE, FALSE, (std::string("Global\\") + name).c_str());
    // The lock may live in the global or in the session namespace, so both are tried.
    if (!h) h = OpenSemaphoreA(SYNCHRONIZE, FALSE, name);
    ASSERT_NE(h, nullptr);
    // The first poll takes the count from 1 to 0 and the second must time out. Had the lock been
    // given back twice, a count of 2 would let both succeed.
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(h, 0), (DWORD)WAIT_TIMEOUT);
    CloseHandle(h);
    for (int i = 0; i < 2; ++i) {
        CloseHandle(hAcquired[i]);
        delete waiters[i];
    }
    CloseHandle(hHeld);
    CQuonUtility::CloseHandlesForTest();
}

TEST(QuonUtility, ReleaseWithoutTheLockChangesNothing)
{
    char name[64];
    wsprintfA(name, "VqH6TestLock2_%lu", GetCurrentProcessId());
    CQuonUtility::SetSemaphoreNames(name, nullptr);
    // Acquiring does not create the lock; without a prior create it returns 0 at once.
    EXPECT_EQ(CQuonUtility::AcquireSettingsLock(), 0) << "no lock created yet";
    ASSERT_EQ(CQuonUtility::CreateSettingsLock(), 0);
    CQuonUtility::ReleaseSettingsLock();
    CQuonUtility::ReleaseSettingsLock(); // not owned: no second release
    HANDLE h = OpenSemaphoreA(SYNCHRONIZE | SEMAPHORE_MODIFY_STATE, FALSE, (std::string("Global\\") + name).c_str());
    if (!h) h = OpenSemaphoreA(SYNCHRONIZE | SEMAPHORE_MODIFY_STATE, FALSE, name);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(h, 0), (DWORD)WAIT_TIMEOUT) << "released exactly once";
    CloseHandle(h);
    CQuonUtility::CloseHandlesForTest();
}

TEST(QuonUtility, FirstInstanceSemaphore)
{
    char name[64];
    wsprintfA(name, "VqH6TestInst_%lu", GetCurrentProcessId());
    CQuonUtility::SetSemaphoreNames(nullptr, name);
    EXPECT_EQ(CQuonUtility::CheckFirstInstance(), 0);
    // the first handle stays open, so the name now exists
    EXPECT_EQ(CQuonUtility::CheckFirstInstance(), 1);
    CQuonUtility::CloseHandlesForTest();
}

TEST(QuonUtility, SecurityAttributesAreBuilt)
{
    SECURITY_ATTRIBUTES sa = {};
    ASSERT_TRUE(CQuonUtility::MakeSecurityAttributes(&sa));
    // 12 is the 32-bit size: a 4-byte length, a 4-byte pointer and a 4-byte BOOL. A 64-bit build
    // would give 24.
    EXPECT_EQ(sa.nLength, 12u);
    EXPECT_FALSE(sa.bInheritHandle);
    EXPECT_NE(sa.lpSecurityDescriptor, nullptr);
    // The descriptor belongs to the caller, who frees it with LocalFree.
    LocalFree(sa.lpSecurityDescriptor);
}

TEST(QuonUtility, CharacterClassTable)
{
    // Read before the install, which points _pctype itself at the new table; afterwards the old
    // value could no longer be compared.
    unsigned short before = _pctype['A'];
    CQuonUtility::InstallCharClassTable();
    const unsigned short* t = CQuonUtility::GetCharClassTable();
    EXPECT_EQ(_pctype, t);
    EXPECT_EQ(t['A'], before);
    // The mask holds two bits, 0x100 and 0x10. Comparing with the whole mask demands both, where a
    // test for nonzero would accept one.
    for (int c : {0xB0, 0xDE, 0xDF}) EXPECT_EQ(t[c] & 0x110, 0x110) << c;
    EXPECT_EQ(t[255], 0);
    CQuonUtility::InstallCharClassTable(); // twice leaves it the same
    EXPECT_EQ(t['A'], before);
    EXPECT_EQ(t[0xB0] & 0x110, 0x110);
}

TEST(QuonUtility, DeleteRegKeyTree)
{
    char key[96];
    wsprintfA(key, "Software\\VqH6Test_%lu", GetCurrentProcessId());
    HKEY h;
    // RegCreateKeyExA creates the missing parents too, so this gives a tree three levels deep with
    // two branches under a. RegDeleteKey refuses a key that has subkeys, so the delete must work
    // from the leaves up.
    for (const char* sub : {"\\a\\b\\c", "\\a\\d", "\\e"}) {
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(key) + sub).c_str(), 0, nullptr, 0, KEY_WRITE,
                                  nullptr, &h, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(h);
    }
    EXPECT_TRUE(CQuonUtility::DeleteRegKeyTree(HKEY_CURRENT_USER, key));
    EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &h), ERROR_SUCCESS);
    EXPECT_FALSE(CQuonUtility::DeleteRegKeyTree(HKEY_CURRENT_USER, key)) << "a missing key";
}

TEST(QuonUtility, ShellCallbackOutsideItsCodes)
{
    // 7 lies directly above code 6, which is used below.
    for (int code : {0, 7, -1, 100}) EXPECT_EQ(AppNotifyDispatch(code, 1, 2), 0) << code;
    // without a main window nothing is sent
    EXPECT_EQ(AppNotifyDispatch(6, 0, (LPARAM) "C:\\x.qns"), 0);
}

TEST(QuonUtility, CheckFileAccessStatesAndQuestions)
{
    ltraceEnable(TRUE);
    // Answers left over from another test would otherwise be used up by the questions asked here.
    lscriptClear();
    lscriptSetUnattended(TRUE);
    std::string dir = TempDir("access");
    std::string free = dir + "free.qns", ro = dir + "ro.qnt", mine = dir + "mine.qns";
    for (const std::string& f : {free, ro, mine}) WriteText(f, "x");
    SetFileAttributesA(ro.c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(BFL_CZum::Lock(mine.c_str()));

    struct {
        std::string path;
        int state;
    } states[] = {{dir + "a.dxf", -3}, {free, 5}, {ro, 8}, {mine, 4}};
    for (const auto& c : states)
        EXPECT_EQ(CQuonUtility::CheckFileAccess(c.path.c_str(), 0, FALSE, nullptr), c.state) << c.path;

    EXPECT_EQ(CQuonUtility::CheckFileAccess((dir + "a.dxf").c_str(), 1, FALSE, nullptr), -3);
    EXPECT_EQ(CQuonUtility::CheckFileAccess(mine.c_str(), 1, FALSE, nullptr), 1) << "locked by this process";
    EXPECT_EQ(CQuonUtility::CheckFileAccess(free.c_str(), 2, FALSE, nullptr), 1) << "saving without a document";
    // The answer must be queued before the call that asks. For the read-only file No gives -1 and
    // Yes gives 0.
    lscriptPush("bmsgDispMsgBox", IDNO);
    EXPECT_EQ(CQuonUtility::CheckFileAccess(ro.c_str(), 1, FALSE, nullptr), -1);
    lscriptPush("bmsgDispMsgBox", IDYES);
    EXPECT_EQ(CQuonUtility::CheckFileAccess(ro.c_str(), 1, FALSE, nullptr), 0);
    EXPECT_GE(ltraceFind("bmsgSet(0x40042"), 0);
    EXPECT_THROW(CQuonUtility::CheckFileAccess(free.c_str(), 3, TRUE, nullptr), LSYS_CStdException);

    BFL_CZum::UnlockIfMine(mine.c_str());
    // Windows will not delete or overwrite a read-only file, so the attribute is cleared to let
    // the directory be cleaned or used again.
    SetFileAttributesA(ro.c_str(), FILE_ATTRIBUTE_NORMAL);
}
