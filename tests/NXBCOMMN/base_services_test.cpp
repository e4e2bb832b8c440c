// The system object's user settings and help object, the start-up message
// box, the figure-type names, the equipment existence, the per-kind
// take-off option, and the system queries of NXBLIBRY.
#include "base_fixture.h"
#include <aclapi.h>
#include <cstdio>
#include <string>
#include <type_traits>
#include "afx/afxstr.h"
#include "BRENORST/lsys.h"
#include "NXBCOMMN/BGB_CSel.h"
#include "NXBCOMMN/bcmnreg.h"
#include "NXBLIBRY/blib.h"

static_assert(std::is_same_v<std::invoke_result_t<BGB_SHELLCALLBACK, int, WPARAM, LPARAM>, LRESULT>,
              "the shell callback answers a pointer-sized value");

namespace {

class UserSettings : public BaseServicesOwnRegistry {
protected:
    UserSettings() : BaseServicesOwnRegistry("base_services") {}
    void TearDown() override
    {
        BaseServicesOwnRegistry::TearDown();
        BGB_sCSys.m_userSet.Load();
    }
    void Put(const char* name, const char* value)
    {
        ASSERT_TRUE(bcmnregSetComnInfo(value, "General", name, 1, 0));
    }
};

TEST_F(UserSettings, AutoSaveIntervalFromTheRegistry)
{
    struct { const char* text; DWORD minutes; } cases[] = {
        {"0", 0}, {"25", 25}, {"1440", 1440},
        {"1441", 10}, {"abc", 10}, {"", 10}, {"-5", 10}, {"5 ", 10}, {"99999999999999", 10},
    };
    for (const auto& c : cases) {
        Put("AutoSaveInterval", c.text);
        BGB_sCSys.m_userSet.Load();
        EXPECT_EQ(BGB_sCSys.m_userSet.GetAutoSaveInterval(), c.minutes) << '"' << c.text << '"';
    }
    // A value of another type is not taken.
    HKEY key;
    std::string general = std::string(root) + "\\General";
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, general.c_str(), 0, KEY_WRITE, &key), ERROR_SUCCESS);
    DWORD v = 3;
    RegSetValueExA(key, "AutoSaveInterval", 0, REG_DWORD, (const BYTE*)&v, sizeof v);
    RegCloseKey(key);
    BGB_sCSys.m_userSet.Load();
    EXPECT_EQ(BGB_sCSys.m_userSet.GetAutoSaveInterval(), 10u);

    // Missing: the default; a set value is written and read back by a new start.
    RegDeleteTreeA(HKEY_CURRENT_USER, root);
    BGB_sCSys.m_userSet.Load();
    EXPECT_EQ(BGB_sCSys.m_userSet.GetAutoSaveInterval(), 10u);
    EXPECT_FALSE(BGB_sCSys.m_userSet.SetAutoSaveInterval(1441));
    ASSERT_TRUE(BGB_sCSys.m_userSet.SetAutoSaveInterval(0));
    Put("AutoSaveInterval", "7");
    EXPECT_EQ(BGB_sCSys.m_userSet.GetAutoSaveInterval(), 0u) << "kept until the settings are read again";
    ASSERT_TRUE(bgblsysGetRegInfoAndSetPathData(1));
    EXPECT_EQ(BGB_sCSys.m_userSet.GetAutoSaveInterval(), 7u) << "an equipment start reads the settings";
}

TEST_F(UserSettings, SettingsReadTakeNoAnswerMeantForOtherCalls)
{
    Put("AutoSaveInterval", "4");
    lscriptPush("bcmnregGetComnInfo", 0);
    BGB_sCSys.m_userSet.Load();
    EXPECT_EQ(BGB_sCSys.m_userSet.GetAutoSaveInterval(), 4u);
    EXPECT_TRUE(lscriptPending("bcmnregGetComnInfo"));
    lscriptClear();
}

TEST_F(UserSettings, DefaultDrawingFolder)
{
    CString dir;
    BGB_sCSys.m_userSet.GetDefDirectory(&dir, 0);
    EXPECT_STREQ((LPCSTR)dir, BGB_sCSys.GetDir_User());
    Put("DefDirectory0", "C:\\Drawings");
    BGB_sCSys.m_userSet.GetDefDirectory(&dir, 0);
    EXPECT_STREQ((LPCSTR)dir, "C:\\Drawings\\");
    // "表" ends in the byte 0x5C: still a character, not a separator.
    Put("DefDirectory1", "C:\\表");
    BGB_sCSys.m_userSet.GetDefDirectory(&dir, 1);
    EXPECT_STREQ((LPCSTR)dir, "C:\\表\\");
    Put("DefDirectory1", "C:\\表\\");
    BGB_sCSys.m_userSet.GetDefDirectory(&dir, 1);
    EXPECT_STREQ((LPCSTR)dir, "C:\\表\\");
}

TEST_F(BaseServices, HelpObjectKeepsItsName)
{
    BGB_sCSys.m_help.SetHelpName(0x20000 + 128);
    EXPECT_EQ(BGB_sCSys.m_help.GetHelpName(), 0x20080u);
    BGB_sCSys.m_help.FlagOnMenu();
    EXPECT_TRUE(BGB_sCSys.m_help.IsFlagOnMenu());
    BGB_sCSys.m_help.SetHelpName(0);
    BGB_sCSys.m_help.FlagOffMenu();
    EXPECT_EQ(BGB_sCSys.m_help.GetHelpName(), 0u);
    EXPECT_FALSE(BGB_sCSys.m_help.IsFlagOnMenu());
}

TEST_F(BaseServices, StartUpMessageBox)
{
    // Scripted answer, recorded with text and style.
    lscriptPush("BdlInitTimeMessageBox", IDNO);
    EXPECT_EQ(BdlInitTimeMessageBox("続けますか", "QuonCnv", MB_YESNO, 0), IDNO);
    EXPECT_GE(ltraceFind("BdlInitTimeMessageBox(続けますか,0x4,7)"), 0);
    // Nobody to ask: no box, the default button.
    BOP_CManager::Instance()->SetJobMode(true);
    EXPECT_EQ(BdlInitTimeMessageBox("x", "QuonCnv", MB_OKCANCEL, 0), IDOK);
    BOP_CManager::Instance()->SetJobMode(false);
    BGB_sCSys.m_nBatchMode = 2;
    EXPECT_EQ(BdlInitTimeMessageBox("x", nullptr, MB_YESNOCANCEL, 1), IDYES);
    BGB_sCSys.m_nBatchMode = 0;
    EXPECT_FALSE(lscriptPending("BdlInitTimeMessageBox"));
    // Unattended without an answer: fails at once.
    EXPECT_THROW(BdlInitTimeMessageBox("x", "QuonCnv", MB_OK, 0), LSYS_CStdException);
}

TEST_F(BaseServices, FigureTypeNames)
{
    BGB_sCSel.ClearFigNames();
    EXPECT_STREQ(BGB_sCSel.GetFigName(0x500), "");
    EXPECT_TRUE(BGB_sCSel.SetFigName("部材", 0x500, 0));
    EXPECT_TRUE(BGB_sCSel.SetFigName("接続口", 0x540, 0));
    EXPECT_STREQ(BGB_sCSel.GetFigName(0x500), "部材");
    EXPECT_STREQ(BGB_sCSel.GetFigName(0x540), "接続口");
    EXPECT_TRUE(BGB_sCSel.SetFigName("機番", 0x500, 0));
    EXPECT_STREQ(BGB_sCSel.GetFigName(0x500), "機番") << "a later name replaces";
    EXPECT_FALSE(BGB_sCSel.SetFigName("x", 0x500, 1));
    EXPECT_STREQ(BGB_sCSel.GetFigName(0x500), "機番");
    // A long name is cut where a character ends.
    std::string longName = "ab";
    while (longName.size() < 200) longName += "部";
    ASSERT_TRUE(BGB_sCSel.SetFigName(longName.c_str(), 0x600, 0));
    std::string got = BGB_sCSel.GetFigName(0x600);
    EXPECT_EQ(got.size(), (size_t)BGB_SEL_NAME_MAX - 2);
    EXPECT_EQ(got, longName.substr(0, BGB_SEL_NAME_MAX - 2));
    EXPECT_TRUE(BGB_sCSel.SetFigName(nullptr, 0x600, 0));
    EXPECT_STREQ(BGB_sCSel.GetFigName(0x600), "");
    BGB_sCSel.ClearFigNames();
}

TEST_F(BaseServices, SelectionStateAndTypeLists)
{
    BGB_sCSel.ClearSelection();
    EXPECT_FALSE(BGB_sCSel.HasStateFlag(2));
    EXPECT_FALSE(BGB_sCSel.HasStateFlag(0)) << "an empty mask asks nothing";
    BGB_sCSel.SetState(3);
    EXPECT_TRUE(BGB_sCSel.HasStateFlag(2));
    EXPECT_TRUE(BGB_sCSel.HasStateFlag(3));
    EXPECT_FALSE(BGB_sCSel.HasStateFlag(5)) << "every bit of the mask";
    const WORD list0[] = {8, 0x190}, list1[] = {0x1A0};
    ASSERT_TRUE(BGB_sCSel.SetFigTypes(0, list0, 2));
    ASSERT_TRUE(BGB_sCSel.SetFigTypes(1, list1, 1));
    EXPECT_TRUE(BGB_sCSel.HasFigType(0, 0x190));
    EXPECT_FALSE(BGB_sCSel.HasFigType(1, 0x190));
    EXPECT_TRUE(BGB_sCSel.HasFigType(1, 0x1A0));
    EXPECT_FALSE(BGB_sCSel.SetFigTypes(2, list0, 2));
    EXPECT_FALSE(BGB_sCSel.SetFigTypes(0, nullptr, 3));
    EXPECT_FALSE(BGB_sCSel.SetFigTypes(0, list0, -1));
    EXPECT_FALSE(BGB_sCSel.HasFigType(-1, 8));
    EXPECT_TRUE(BGB_sCSel.HasFigType(0, 8)) << "a refused list change keeps the list";
    BGB_sCSel.ClearSelection();
    EXPECT_FALSE(BGB_sCSel.HasFigType(0, 8));
    EXPECT_EQ(BGB_sCSel.GetState(), 0u);
}

TEST_F(BaseServices, EquipmentExistenceAndPerKindSlots)
{
    for (WORD k : {0, 17, 100, 0xFFFF}) EXPECT_EQ(bgblsysCheckEquipmentsExistence(k), 0) << k;
    for (WORD k : {1, 5, 6, 7, 16}) EXPECT_NE(bgblsysCheckEquipmentsExistence(k), 0) << k;
    EXPECT_GE(ltraceFind("bgblsysCheckEquipmentsExistence(16)"), 0);
    lscriptPush("bgblsysCheckEquipmentsExistence", 0);
    EXPECT_EQ(bgblsysCheckEquipmentsExistence(5), 0);

    EXPECT_TRUE(BGB_sCSys.SetHiroiOption(5, 1));
    EXPECT_FALSE(BGB_sCSys.SetHiroiOption(BGB_EQUIP_MAX, 1));
    EXPECT_EQ(BGB_sCSys.GetHiroiOption(5), 1);
    EXPECT_EQ(BGB_sCSys.GetHiroiOption(6), 0);
    EXPECT_EQ(BGB_sCSys.GetHiroiOption(BGB_EQUIP_MAX), 0);
    BGB_sCSys.ClearEquipProcs(5);
    EXPECT_EQ(BGB_sCSys.GetHiroiOption(5), 0) << "the kind's slots are cleared together";
}

// --- NXBLIBRY ----------------------------------------------------------------

TEST(SystemQueries, WindowsVersion)
{
    OSVERSIONINFOA vi = {};
    vi.dwOSVersionInfoSize = sizeof vi;
    ASSERT_TRUE(GetVersionExA(&vi));
    EXPECT_EQ(blibGetMajorVersion(), (int)vi.dwMajorVersion);
    EXPECT_EQ(blibGetMinorVersion(), (int)vi.dwMinorVersion);
    EXPECT_GE(blibGetMajorVersion(), 5);
}

// Processes of a program file of our own, started suspended (they run no
// code) and ended by the destructor.
struct Instances {
    std::string exe;
    std::vector<PROCESS_INFORMATION> procs;
    Instances()
    {
        char self[MAX_PATH], tmp[MAX_PATH];
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        GetTempPathA(MAX_PATH, tmp);
        exe = std::string(tmp) + "vq_h11_instance_" + std::to_string(GetCurrentProcessId()) + ".exe";
        CopyFileA(self, exe.c_str(), FALSE);
    }
    bool Start()
    {
        STARTUPINFOA si = {sizeof si};
        PROCESS_INFORMATION pi = {};
        std::string cmd = "\"" + exe + "\" --gtest_list_tests";
        if (!CreateProcessA(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si,
                            &pi))
            return false;
        procs.push_back(pi);
        return true;
    }
    ~Instances()
    {
        for (auto& pi : procs) {
            TerminateProcess(pi.hProcess, 0);
            WaitForSingleObject(pi.hProcess, 5000);
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
        }
        DeleteFileA(exe.c_str());
    }
};

TEST(SystemQueries, LastInstanceCountsTheProgramsProcesses)
{
    Instances inst;
    EXPECT_EQ(blibCountInstances(inst.exe.c_str()), 0);
    EXPECT_NE(blibIsLastInstance(inst.exe.c_str(), 1), 0);
    ASSERT_TRUE(inst.Start());
    EXPECT_EQ(blibCountInstances(inst.exe.c_str()), 1);
    EXPECT_NE(blibIsLastInstance(inst.exe.c_str(), 1), 0) << "one instance is the last";
    ASSERT_TRUE(inst.Start());
    EXPECT_EQ(blibCountInstances(inst.exe.c_str()), 2);
    EXPECT_EQ(blibIsLastInstance(inst.exe.c_str(), 1), 0) << "another instance runs";
    EXPECT_NE(blibIsLastInstance(inst.exe.c_str(), 2), 0);
    // The path compares without regard to case.
    std::string upper = inst.exe;
    CharUpperA(&upper[0]);
    EXPECT_EQ(blibCountInstances(upper.c_str()), 2);
    // No path: not the last (nothing is cleaned up).
    EXPECT_EQ(blibIsLastInstance("", 1), 0);
    EXPECT_EQ(blibIsLastInstance(nullptr, 1), 0);
}

std::string DaclText(const std::string& path)
{
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &sd) != ERROR_SUCCESS)
        return "?";
    std::string text((const char*)dacl, dacl ? dacl->AclSize : 0);
    LocalFree(sd);
    return text;
}

TEST(SystemQueries, FolderAccessRuleForAnAccount)
{
    ltraceEnable(TRUE);
    ltraceClear();
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    std::string dir = std::string(tmp) + "vq_h11_acl_" + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    const std::string before = DaclText(dir);
    ASSERT_TRUE(bliAddAllowedFileSecurity(dir.c_str(), "Authenticated Users", 0x1301BF, 3, true, 0));
    EXPECT_GE(ltraceFind(("bliAddAllowedFileSecurity(" + dir + ",Authenticated Users,0x1301BF,3)").c_str()), 0);

    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD cb = sizeof sid;
    ASSERT_TRUE(CreateWellKnownSid(WinAuthenticatedUserSid, nullptr, sid, &cb));
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoA(dir.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                    nullptr, &sd),
              (DWORD)ERROR_SUCCESS);
    bool found = false;
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        ACE_HEADER* h;
        if (!GetAce(dacl, i, (void**)&h) || h->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
        ACCESS_ALLOWED_ACE* a = (ACCESS_ALLOWED_ACE*)h;
        if (EqualSid(&a->SidStart, sid) && (a->Mask & 0x1301BF) == 0x1301BF &&
            (h->AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)) == (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE))
            found = true;
    }
    LocalFree(sd);
    // Where the file system keeps no access lists of its own (Wine on a
    // plain Unix folder answers the same synthesized list before and
    // after), only the answers can be checked.
    if (DaclText(dir) != before)
        EXPECT_TRUE(found);
    else
        std::printf("the file system keeps no access lists: entry not checked\n");
    EXPECT_FALSE(bliAddAllowedFileSecurity(dir.c_str(), "No Such Account Here", 0x1301BF, 3, true, 0));
    EXPECT_FALSE(bliAddAllowedFileSecurity((dir + "\\missing").c_str(), "Authenticated Users", 0x1301BF, 3, true, 0));
    RemoveDirectoryA(dir.c_str());
}

}  // namespace
