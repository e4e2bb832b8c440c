// Start-up library: registration through the base libraries' loader, the
// exported ordinals, the difference flag, the update clean-up and the
// data-file paths.
#include <algorithm>
#include "eq_fixture.h"
#include "AGB/agb_rec.h"
#include "AIN/AINIT.h"
#include "NXBMCTRL/bregist.h"
#include "NXZCOMMN/ZGB_CZum.h"
#include "NXCINIT/EqCommnInit.h"

TEST_F(EqTest, LoaderRegistersTheEightProceduresInOrder)
{
    ASSERT_EQ(1, bregistAplLoadProc(EQUIP_KIND));
    HMODULE mod = bregistGetAplModule();
    ASSERT_NE(nullptr, mod);
    // the loader took the start-up library of this build
    EXPECT_EQ(mod, GetModuleHandleA(EQ_INIT_MODULE_NAME));

    // The trace is compared as a list, so a procedure registered twice, left out or moved makes
    // the test fail.
    std::vector<std::string> regs = ltraceEntries("binitNotifyRegist");
    const std::vector<std::string> expected = {
        "binitNotifyRegist(960,1)", "binitNotifyRegist(965,3)", "binitNotifyRegist(970,5)",
        "binitNotifyRegist(965,1)", "binitNotifyRegist(960,2)", "binitNotifyRegist(965,4)",
        "binitNotifyRegist(970,6)", "binitNotifyRegist(965,2)"};
    EXPECT_EQ(expected, regs);
    char handOver[64];
    // The second argument is the kind of this build, so the expected text is put together at run
    // time.
    std::snprintf(handOver, sizeof(handOver), "EqCommnMainProc(0,%d,1)", EQUIP_KIND);
    EXPECT_EQ(std::vector<std::string>{handOver}, ltraceEntries("EqCommnMainProc"));
    EXPECT_EQ(2, binitGetRegistCount(BINIT_SYS_INIT));
    EXPECT_EQ(1, binitGetRegistCount(BINIT_ZUM_INIT));
    EXPECT_EQ(1, binitGetRegistCount(BINIT_WIN_EXIT));
    bregistAplFreeProc();
}

TEST_F(EqTest, ExportsSitAtTheirOrdinals)
{
    HMODULE mod = GetModuleHandleA(EQ_INIT_MODULE_NAME);
    ASSERT_NE(nullptr, mod);
    // The order counts: the entry at index i must have ordinal 1000 + i, so EquipmentConvFilePath
    // sits at 1005.
    const char* names[] = {"EquipmentMainProc", "CheckSabunExistence", "ClearSabunExistence",
                           "EquipmentUpdateProc", "EquipmentUpdateProcEx", "EquipmentConvFilePath"};
    for (int i = 0; i < 6; ++i) {
        FARPROC byOrdinal = GetProcAddress(mod, MAKEINTRESOURCEA(1000 + i));
        EXPECT_NE(nullptr, byOrdinal) << names[i];
        EXPECT_EQ(byOrdinal, GetProcAddress(mod, names[i])) << names[i];
    }
    // beside these six the export table holds only the parameter records'
    // members: no second (C++) name of one of the six, nothing else
    const BYTE* base = reinterpret_cast<const BYTE*>(mod);
    // In a loaded module the offsets in the headers count from the module base, so adding them to
    // base gives usable addresses without any file mapping.
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    ASSERT_NE(0u, dir.VirtualAddress);
    const auto* exp = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    std::vector<std::string> exported;
    const DWORD* nameRvas = reinterpret_cast<const DWORD*>(base + exp->AddressOfNames);
    int records = 0;
    for (DWORD i = 0; i < exp->NumberOfNames; ++i) {
        const std::string name = reinterpret_cast<const char*>(base + nameRvas[i]);
        // The decorated C++ names contain their class name, so this text is enough to sort out the
        // record members.
        if (name.find("ZOB_") != std::string::npos)
            ++records;
        else
            exported.push_back(name);
    }
    EXPECT_GT(records, 80);
    EXPECT_EQ(exp->NumberOfFunctions, exp->NumberOfNames) << "every export has its name";
    std::vector<std::string> expected(names, names + 6);
    std::sort(expected.begin(), expected.end());
    std::sort(exported.begin(), exported.end());
    EXPECT_EQ(expected, exported);
}

TEST_F(EqTest, ModeOneRegistersNothingOtherModesPassTheirMode)
{
    EXPECT_EQ(0, EquipmentMainProc(1, 0));
    EXPECT_EQ(0, binitGetRegistCount(0));
    EXPECT_TRUE(ltraceEntries("EqCommnMainProc").empty());

    EXPECT_EQ(0, EquipmentMainProc(2, 12345));
    // An argument of 0 gives the total over the registrations: all eight are there for mode 2 as
    // well.
    EXPECT_EQ(8, binitGetRegistCount(0));
    EXPECT_EQ(2, EqCommnGetStartMode(EQUIP_KIND));
}

TEST_F(EqTest, CheckSabunExistenceTestsAndClearsTheFlagOfTheCurrentKind)
{
    WORD zid = 0;
    BGB_CZum* z = NewDrawing(&zid);
    ASSERT_EQ(zid, AGB_sCSys.ZumCreate(zid));
    ZGB_CZum* zz = AGB_sCSys.ZidToZZumPtr(zid);
    ASSERT_NE(nullptr, zz);

    // Both flags are set while kind 5 is current, so a check that clears the wrong one, or both,
    // is noticed.
    BGB_sCSys.m_wEquipKind = 5;
    zz->SetSabunFlag(ZGB_SABUN_AIRCON, 1);
    zz->SetSabunFlag(ZGB_SABUN_SANITARY, 1);
    EXPECT_EQ(1, CheckSabunExistence(zid));
    EXPECT_EQ(0, CheckSabunExistence(zid));
    EXPECT_EQ(1u, zz->GetSabunFlag(ZGB_SABUN_SANITARY));
    // Changing the current kind is enough to make the same call look at the other flag.
    BGB_sCSys.m_wEquipKind = 6;
    EXPECT_EQ(1, CheckSabunExistence(zid));
    EXPECT_EQ(0u, zz->GetSabunFlag(ZGB_SABUN_SANITARY));
    // a value other than 0 and 1 is left alone
    zz->SetSabunFlag(ZGB_SABUN_SANITARY, 2);
    EXPECT_EQ(0, CheckSabunExistence(zid));
    EXPECT_EQ(2u, zz->GetSabunFlag(ZGB_SABUN_SANITARY));
    ClearSabunExistence(zid);
    EXPECT_EQ(2u, zz->GetSabunFlag(ZGB_SABUN_SANITARY));

    AGB_sCSys.ZumDestroy(zid);
    EXPECT_EQ(nullptr, AGB_sCSys.ZidToZZumPtr(zid));
    EXPECT_EQ(0, CheckSabunExistence(zid));
    EXPECT_EQ(0, CheckSabunExistence(0));
    DeleteDrawing(z, zid);
}

namespace {
// Eleven values in all: the counts in the tests below are what is left of them, 5 after six
// deletions and 1 after ten.
const char* const kAllNames[] = {"SubCtrlPath", "Current User Stock", "CompClassPath",
                                 "CompClassKey", "CMF Name", "GUI Name", "MSG Name",
                                 "Command Dll Name", "System File Path", "System Work Path",
                                 "Keep Me"};
}

// Adds a registry key with these values below the test root. The tests pass Upd as the key name to
// the update procedures, and it has to match the key built here.
class EqUpdateTest : public EqTest {
protected:
    void SetUp() override
    {
        EqTest::SetUp();
        m_key = std::string(m_root) + "\\Upd" + EQ_UPDATE_SUBKEY;
        FillValues();
    }
    void FillValues()
    {
        HKEY h = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, m_key.c_str(), 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &h, nullptr));
        // The size of 2 covers the letter and its terminating null, which belongs to the data of a
        // REG_SZ value.
        for (const char* n : kAllNames)
            RegSetValueExA(h, n, 0, REG_SZ, (const BYTE*)"x", 2);
        RegCloseKey(h);
    }
    // Gives the number of values left, or -1 when the key does not open, so a missing key is not
    // mistaken for an empty one.
    int Remaining()
    {
        HKEY h = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, m_key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
            return -1;
        DWORD n = 0;
        RegQueryInfoKeyA(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &n, nullptr,
                         nullptr, nullptr, nullptr);
        RegCloseKey(h);
        return (int)n;
    }
    std::string m_key;
};

TEST_F(EqUpdateTest, VersionTextsChooseRestoreAndTheValuesDeleted)
{
    // The version is compared as text, not as a number: 1.20 skips the restore and 1.2 does not,
    // and 2.00 deletes ten values where 2.0 deletes six.
    struct Case {
        const char* version;
        int restores;
        int remaining;
    } cases[] = {
        {"1.20", 0, 5},  // the six common values only, no restore
        {"2.00", 1, 1},  // restore, ten values
        {"1.2", 1, 5},
        {"2.0", 1, 5},
    };
    for (const Case& c : cases) {
        // The case before has deleted values, so the key is filled up to eleven again and the
        // trace emptied before each update.
        FillValues();
        ltraceClear();
        EXPECT_EQ(1, EquipmentUpdateProc(c.version, "text", "Upd")) << c.version;
        EXPECT_EQ(c.restores, (int)ltraceEntries("bflsysmRestore").size()) << c.version;
        EXPECT_EQ(c.remaining, Remaining()) << c.version;
    }
}

TEST_F(EqUpdateTest, FailedRestoreOrMissingKeyDeletesNothing)
{
    // Makes the next bflsysmRestore answer 0. The restore comes before the deletion, so its
    // failure leaves all eleven values in place.
    lscriptPush("bflsysmRestore", 0);
    EXPECT_EQ(0, EquipmentUpdateProcEx("2.00", "text", "Upd", nullptr, 0));
    EXPECT_EQ(11, Remaining());
    // a key that does not open still answers 1
    EXPECT_EQ(1, EquipmentUpdateProc("1.20", "", "NoSuchKey"));
    EXPECT_EQ(11, Remaining());
}

TEST_F(EqTest, ConvFilePathMapsByTheTableInOrder)
{
    // Each base folder ends in a backslash because the result is the folder with the name joined
    // straight on.
    std::strcpy(BGB_sCSys.m_szEquipDir, "E:\\equip\\");
    std::strcpy(BGB_sCSys.m_szCommonDir, "C:\\common\\");
    std::strcpy(BGB_sCSys.m_szUserDir, "U:\\user\\");
    const std::string F = EQ_DATA_FOLDER;
    std::string lowerF = F;
    for (char& c : lowerF) c = (char)tolower((unsigned char)c);
    const std::string ext = EQ_DATA_EXT;
    std::string upperExt = ext;
    for (char& c : upperExt) c = (char)toupper((unsigned char)c);
    struct Case {
        std::string name;
        std::string expected;
    } cases[] = {
        {"any\\folder\\x" + upperExt, "E:\\equip\\any\\folder\\x" + upperExt},
        // step 1 wins before the name tests
        {F + "\\HIROI\\HSHOKI" + ext, "E:\\equip\\" + F + "\\HIROI\\HSHOKI" + ext},
        {lowerF + "\\bzi_nxs\\nejvl_ms.nxs", "C:\\common\\" + lowerF + "\\bzi_nxs\\nejvl_ms.nxs"},
        {F + "\\BZI_NXS\\FLEXMAST.NXS", "C:\\common\\" + F + "\\BZI_NXS\\FLEXMAST.NXS"},
        {"x\\y.HRI", "E:\\equip\\x\\y.HRI"},
        {F + "\\HIROI\\KIGU_A.NXS", "C:\\common\\" + F + "\\HIROI\\KIGU_A.NXS"},
        {lowerF + "\\hiroi\\hshoki.nxs", "U:\\user\\Hiroi\\hshoki.nxs"},
        {"OTHER.NXS", ""},
        {"", ""},
        // names that would leave the base folder
        {"C:\\x" + ext, ""},
        {"\\x" + ext, ""},
        {"..\\x" + ext, ""},
        {"a\\..\\b" + ext, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, std::string((LPCSTR)EquipmentConvFilePath(c.name.c_str()))) << c.name;
}

TEST_F(EqTest, BaseInitRegistryRunsTheRegisteredProcedures)
{
    MakeEquipmentKey();
    // Registration has to come first: binitSysInit and the other binit calls only run procedures
    // that are already in the registry.
    ASSERT_EQ(0, EquipmentMainProc(0, 0));
    ASSERT_TRUE(binitSysInit(0));
    EXPECT_EQ(1, AGB_sCSys.m_nCreated);
    EXPECT_EQ(static_cast<BGB_ZUMWRITEPROC>(&agblWriteZum), BGB_sCSys.GetZumWriteProc(EQUIP_KIND));

    WORD zid = binitZumInit(BINIT_NEW_ID, 0);
    ASSERT_NE(0, zid);
    AGB_CZum* rec = AGB_sCSys.ZidToPtr(zid);
    ASSERT_NE(nullptr, rec);
    BGB_CZum* z = bgbZidToPtr(zid);
    ASSERT_NE(nullptr, z);
    EXPECT_STREQ("通常", z->GetLayerName(EQ_LAYER_CURRENT));
    EXPECT_EQ(EQ_LAYER_CURRENT, z->GetCurrentLayer());

    ASSERT_TRUE(binitZumExit(zid, 0));
    EXPECT_EQ(nullptr, AGB_sCSys.ZidToPtr(zid));
    EXPECT_TRUE(binitSysExit(0));
}

namespace {
// Finds the library that holds the address and returns its file name in capitals, so the
// comparison does not depend on how the path is written.
std::string ModuleNameOf(const void* address)
{
    HMODULE mod = nullptr;
    // The first flag makes the call take an address instead of a name; the second leaves the
    // reference count alone, so no FreeLibrary is due.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       (LPCSTR)address, &mod);
    char path[MAX_PATH] = {0};
    GetModuleFileNameA(mod, path, MAX_PATH);
    const char* slash = strrchr(path, '\\');
    std::string name = slash ? slash + 1 : path;
    for (char& c : name) c = (char)toupper((unsigned char)c);
    return name;
}
}

TEST_F(EqTest, EachKindIsItsOwnPairOfLibrariesWithItsConstants)
{
    const bool sanitary = EQUIP_KIND == 6;
    EXPECT_EQ(sanitary ? "NXSCOMMN.DLL" : "NXACOMMN.DLL", ModuleNameOf(&AGB_sCSys));
    EXPECT_EQ(sanitary ? "NXSINIT.DLL" : "NXAINIT.DLL", ModuleNameOf((const void*)&EquipmentMainProc));
    // the settings object goes by the build's class name
    HMODULE commn = GetModuleHandleA(sanitary ? "NXSCOMMN.dll" : "NXACOMMN.dll");
    // The object must be exported under this kind's name, and the next line checks that the other
    // kind's name is absent.
    EXPECT_NE(nullptr, GetProcAddress(commn, sanitary ? "SGB_sCSys" : "AGB_sCSys"));
    EXPECT_EQ(nullptr, GetProcAddress(commn, sanitary ? "AGB_sCSys" : "SGB_sCSys"));

    // got comes from the macros of this build; air and san are the values for kinds 5 and 6. The
    // two differ by a fixed step in each numbered group: 0x10000 for tags and notifications,
    // 0x10000000 for messages, 0x800 for layer keys.
    struct Case {
        unsigned long got, air, san;
    } cases[] = {
        {EQ_TAG(0x01), 0xE0001, 0xF0001},
        {EQ_TAG(0x42), 0xE0042, 0xF0042},
        {EQ_TAG_HIROI, 0xE0100, 0xF0100},
        {EQ_MSG(0x0400B6), 0x500400B6, 0x600400B6},
        {EQ_MSG(0x542002), 0x50542002, 0x60542002},
        {EQ_NOTIFY_SEKKEI, 0x50001, 0x60001},
        {EQ_LAYER_CURRENT, 0x2008, 0x2808},
        {EQ_LAYER_KEY(255, 7), 0x27FF, 0x2FFF},
        {EQ_LETTER, 'A', 'S'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sanitary ? c.san : c.air, c.got);
    EXPECT_STREQ(sanitary ? "衛生" : "空調", EQ_APL_LAYER_NAME);
}
