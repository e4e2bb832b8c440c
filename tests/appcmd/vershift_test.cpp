// The environment version shift with the real maintenance program: the
// list, the search of the user's installations in the registry, the two
// runs of Ravlet and what the registry and the shift folder hold
// afterwards; the failure paths leave everything as it was.
//
// The process's HKEY_CURRENT_USER is a key of the test's own
// (RegOverridePredefKey), so the installations it makes touch nobody else.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>
#include "VerShift.h"
#include "BRENORST/lcmdline.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "vq_fuzz.h"

namespace {

// The result keeps its last backslash, so a file name can be added directly. Own and
// CopyRavletForOthers expect Ravlet.exe in this folder, beside the test program.
std::string BinDir()
{
    char sz[MAX_PATH];
    GetModuleFileNameA(nullptr, sz, MAX_PATH);
    std::string s = sz;
    return s.substr(0, s.find_last_of('\\') + 1);
}

// Binary mode writes the line ends as given, which matters because the tests compare lists byte
// for byte. An existing file is replaced, so a second List call in a test starts a new list.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream f(path, std::ios::binary);
    f << text;
}

// A file that is missing gives an empty string. RavletRuns relies on this: no log means no runs.
std::string ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// True for folders as well as files. For a link it tells of the link itself and not of its target.
bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A line end closes a line and does not open another: "a\r\nb\n" gives "a" and "b", as does the
// same text without its last line end. Blank lines in between are kept as empty strings.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> v;
    size_t at = 0;
    while (at < text.size()) {
        size_t e = text.find('\n', at);
        if (e == std::string::npos) e = text.size();
        std::string l = text.substr(at, e - at);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        v.push_back(l);
        at = e + 1;
    }
    return v;
}

// Every file below a folder, with its path relative to it.
void ListFiles(const std::string& dir, const std::string& rel, std::vector<std::string>& out)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
    // A missing folder adds nothing to the list. Empty folders do not show up either, since only
    // files are added.
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        std::string n = fd.cFileName;
        if (n == "." || n == "..") continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ListFiles(dir + n + "\\", rel + n + "\\", out);
        else
            out.push_back(rel + n);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

// The search returns names in an order that depends on the file system, so they are sorted. The
// sort goes by byte value, which puts "keep.PWD" before "keep.frm".
std::vector<std::string> FilesBelow(const std::string& dir)
{
    std::vector<std::string> v;
    ListFiles(dir, "", v);
    std::sort(v.begin(), v.end());
    return v;
}

void RemoveTree(const std::string& dir)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string n = fd.cFileName;
            if (n == "." || n == "..") continue;
            std::string p = dir + n;
            // DeleteFileA refuses read-only files, so the attributes are reset before anything is
            // removed.
            SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
            // A folder that is a link is removed as a link and not entered, otherwise the files of
            // its target would be deleted too.
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveTree(p + "\\");
            else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveDirectoryA(p.c_str());
            else
                DeleteFileA(p.c_str());
        } while (FindNextFileA(h, &fd));
        // The search must be closed before the folder is removed below, because its open handle
        // would keep the folder in place.
        FindClose(h);
    }
    RemoveDirectoryA(dir.c_str());
}

std::string RegText(const std::string& key, const char* name)
{
    HKEY h;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return "<no key>";
    char buf[512];
    DWORD size = sizeof buf, type = 0;
    LONG r = RegQueryValueExA(h, name, nullptr, &type, (BYTE*)buf, &size);
    RegCloseKey(h);
    if (r != ERROR_SUCCESS) return "<none>";
    // The size counts the stored ending zero, so "3" comes back as 2 bytes and is cut to 1. The
    // test of size first keeps an empty value from reading before the buffer.
    return std::string(buf, size && buf[size - 1] == 0 ? size - 1 : size);
}

void SetRegText(const std::string& key, const char* name, const std::string& value)
{
    HKEY h;
    // RegCreateKeyExA also makes the missing keys above this one. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(h, name, 0, REG_SZ, (const BYTE*)value.c_str(), (DWORD)value.size() + 1);
    RegCloseKey(h);
}

bool KeyExists(const std::string& key)
{
    HKEY h;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    RegCloseKey(h);
    return true;
}

// The six fields of an entry, each in brackets, bytes outside ASCII in hex.
std::string Fields(const VerShiftEntry& e)
{
    std::string out;
    for (const CString* f : {&e.m_strApp, &e.m_strFrame, &e.m_strEquip, &e.m_strVersion, &e.m_strRestore,
                             &e.m_strSecret}) {
        out += "[";
        for (int i = 0; i < f->GetLength(); ++i) {
            // Without the cast a byte such as 0x95 would be negative where char is signed, and
            // would print with extra FF digits in front.
            unsigned char c = (unsigned char)(*f)[i];
            char buf[8];
            snprintf(buf, sizeof buf, c >= 0x20 && c < 0x7F ? "%c" : "\\x%02X", c);
            out += buf;
        }
        out += "]";
    }
    return out;
}

// The key of this program's own version. The tests look below it for the start equipment and for
// the System key.
const char kOwnKey[] = "Software\\BRENORG\\VtoQCv\\1.10";

// The whole suite shares one replaced registry root and one base folder. Each test then starts
// with an empty Software key and a numbered data root of its own, so no list, log or backup
// carries over to the next test.
class Shift : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char tmp[MAX_PATH];
        GetTempPathA(MAX_PATH, tmp);
        // The process number in the folder and key names keeps two test runs at the same time
        // apart.
        s_base = std::string(tmp) + "vqshift_" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(s_base.c_str(), nullptr);
        s_regKey = "Software\\VQTest\\vershift_" + std::to_string(GetCurrentProcessId());
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, s_regKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &s_hHive, nullptr),
                  ERROR_SUCCESS);
        // From here on every use of HKEY_CURRENT_USER in this process lands below s_hHive, in the
        // tests and in CVerShift alike. The key itself had to be created before, in the real hive.
        ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, s_hHive), ERROR_SUCCESS);
    }
    static void TearDownTestSuite()
    {
        // The override must end first. While it lasts, the path in s_regKey would be looked for
        // inside the test's own key, and the tree would stay in the user's registry.
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegCloseKey(s_hHive);
        RegDeleteTreeA(HKEY_CURRENT_USER, s_regKey.c_str());
        RemoveTree(s_base);
    }
    void SetUp() override
    {
        // Static, because the test framework makes a new fixture object for each test and a plain
        // member would start again at the same number.
        static int s_n = 0;
        m_root = s_base + "t" + std::to_string(++s_n) + "\\";
        ASSERT_TRUE(bgbSysSetUpFolders(m_root.c_str()));
        SetEnvironmentVariableA("VQ_DATA_ROOT", m_root.c_str());
        m_shift = BGB_sCSys.GetDir_VerShift();
        ASSERT_EQ(m_shift, m_root + "VerShift\\");
        CreateDirectoryA(m_shift.c_str(), nullptr);
        // Only the path is set here. The folder is left unmade, because some tests need it to be
        // missing, and Backup creates it on its first call.
        m_backup = m_shift + "Backup\\System\\";
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software");
        ltraceEnable(TRUE);
        ltraceClear();
    }
    void TearDown() override { SetEnvironmentVariableA("VQ_DATA_ROOT", nullptr); }

    // A list starts with two header lines, a free text and the number of the start equipment,
    // where -1 stores none. Each further line is an entry: application, frame file, equipment,
    // version and the optional restore letters.
    void List(const std::string& text) { WriteFile(m_shift + "VerShift.nxs", text); }
    std::string ListText() { return ReadFile(m_shift + "VerShift.nxs"); }
    // An installation of an application in the user's registry.
    static void Install(const std::string& company, const std::string& app, const std::string& ver,
                        const std::string& frame, const std::string& secret = "", bool equipKey = true)
    {
        std::string k = "Software\\" + company + "\\" + app + "\\" + ver;
        SetRegText(k + "\\General", "Frame Name", frame);
        // The System key appears only with a secret file name, so a test without one can tell
        // whether a shift created that key.
        if (!secret.empty()) SetRegText(k + "\\System", "Secret File Name", secret);
        // The value is a filler. It is written to make the BASE key exist, which is where a shift
        // stores the work path.
        if (equipKey) SetRegText(k + "\\EQUIPMENT\\BASE", "Other", "1");
    }
    void Backup(const std::string& name, const std::string& text = "data")
    {
        // CreateDirectoryA makes one level at a time, so Backup comes before Backup\System. The
        // calls fail harmlessly when the folders are already there.
        CreateDirectoryA((m_shift + "Backup").c_str(), nullptr);
        CreateDirectoryA(m_backup.c_str(), nullptr);
        // The name is part of the content, so a restored file shows which backup it came from, as
        // in "frame:mine.frm".
        WriteFile(m_backup + name, text + ":" + name);
    }
    // The save of another application is run from this copy in the shift folder, while the restore
    // is expected from the program beside the test.
    void CopyRavletForOthers()
    {
        CreateDirectoryA((m_shift + "VelkRavlet").c_str(), nullptr);
        ASSERT_TRUE(CopyFileA((BinDir() + "Ravlet.exe").c_str(), (m_shift + "VelkRavlet\\Ravlet.exe").c_str(), FALSE));
    }
    // The log has one line for each run and grows through a test, so the counts include earlier
    // shifts of the same test.
    std::vector<std::string> RavletRuns() { return Lines(ReadFile(m_root + "Work\\Ravlet.log")); }
    std::string Own(const char* what) const
    {
        return "\"" + BinDir() + "Ravlet.exe\" -func " + what + " -file \"" + m_shift + "VerShift.mnt\"";
    }
    std::string Other() const
    {
        return "\"" + m_shift + "VelkRavlet\\Ravlet.exe\" -func save -file \"" + m_shift + "VerShift.mnt\"";
    }

    std::string m_root, m_shift, m_backup;
    static std::string s_base, s_regKey;
    static HKEY s_hHive;
};
std::string Shift::s_base, Shift::s_regKey;
HKEY Shift::s_hHive = nullptr;

} // namespace

// ---------------------------------------------------------------------------
// Entries

TEST(ShiftEntry, LinesAreReadByTheirFieldsOrSkipped)
{
    struct Case {
        const char* line;
        bool ok;
        const char *app, *frame, *equip, *ver, *restore;
    } cases[] = {
        {"VelkApp user.frm 5 2.00 fp", true, "VelkApp", "user.frm", "5", "2.00", "fp"},
        {"   \"Velk App\"  user.frm   5  2.00   fp  extra", true, "Velk App", "user.frm", "5", "2.00", "fp"},
        {"VelkApp user.frm 5 2.00", true, "VelkApp", "user.frm", "5", "2.00", ""},
        {"VelkApp user.frm 5 2.00 ", true, "VelkApp", "user.frm", "5", "2.00", ""},
        {"VelkApp user.frm 5", false},        // three fields
        {"\"Velk App user.frm 5 2.00", false}, // no closing quote
        {"\"\" user.frm 5 2.00", false},       // empty application key
        {"\"Velk\"user.frm 5 2.00", false},    // no blank after field 1
        {"VelkApp", false},
        {"", false},
        {"VelkApp \x95\x5C.frm 5 2.00 fpri", true, "VelkApp", "\x95\x5C.frm", "5", "2.00", "fpri"},
    };
    // Some cases go beyond the plain form: a sixth field is ignored, a missing fifth one leaves
    // the restore letters empty, and a double-byte character whose second byte equals a backslash
    // stays whole.
    for (const Case& c : cases) {
        VerShiftEntry e;
        ASSERT_EQ(VerShiftEntry::Parse(c.line, e) != FALSE, c.ok) << c.line;
        // The rejected lines give no expected fields, so those pointers are null and must not
        // reach the comparisons below.
        if (!c.ok) continue;
        EXPECT_STREQ(e.m_strApp, c.app) << c.line;
        EXPECT_STREQ(e.m_strFrame, c.frame) << c.line;
        EXPECT_STREQ(e.m_strEquip, c.equip) << c.line;
        EXPECT_STREQ(e.m_strVersion, c.ver) << c.line;
        EXPECT_STREQ(e.m_strRestore, c.restore) << c.line;
        VerShiftEntry back;
        // What FormatLine writes must parse to an equal entry, because a rewritten list is read
        // again at the next start.
        ASSERT_TRUE(VerShiftEntry::Parse(e.FormatLine(), back)) << c.line;
        EXPECT_TRUE(back == e) << c.line;
    }
}

TEST(ShiftEntry, RestoreAndNoSaveLetters)
{
    struct Case {
        const char *restore, *letters, *nosave;
    } cases[] = {{"", "fpri", ""}, {"FP", "FP", "ri"}, {"i", "i", "fpr"}, {"rf", "rf", "pi"}, {"fpri", "fpri", ""}};
    // Empty restore letters stand for all four. Given letters keep their case and order, and the
    // no-save letters are those left over, in lower case and in the order f, p, r, i: "rf" leaves
    // "pi" and "FP" leaves "ri".
    for (const Case& c : cases) {
        VerShiftEntry e("A", "b.frm", "5", "2.00", c.restore, "");
        EXPECT_STREQ(e.GetRestoreLetters(), c.letters) << c.restore;
        EXPECT_STREQ(e.GetNoSaveLetters(), c.nosave) << c.restore;
    }
    // Entries are compared with regard to case, and the secret file name counts although it is not
    // part of a list line.
    EXPECT_FALSE(VerShiftEntry("A", "b", "5", "2.00", "f", "") == VerShiftEntry("a", "b", "5", "2.00", "f", ""));
    EXPECT_FALSE(VerShiftEntry("A", "b", "5", "2.00", "f", "") == VerShiftEntry("A", "b", "5", "2.00", "f", "s"));
}

TEST(ShiftEntry, ArgumentsThatCouldBreakTheCommandLineAreQuoted)
{
    EXPECT_EQ(lcmdQuoteArg("2.00"), "2.00");
    EXPECT_EQ(lcmdQuoteArg(""), "");
    // Unquoted, the tab would end the version and let "-func" pass as an option of its own.
    EXPECT_EQ(lcmdQuoteArg("2.00\t-func"), "\"2.00\t-func\"");
    EXPECT_EQ(lcmdQuoteArg("a\"b"), "\"a\\\"b\"");
    // A single backslash before the closing quote would be read as an escaped quote, so it is
    // doubled.
    EXPECT_EQ(lcmdQuotePath("C:\\a b\\"), "\"C:\\a b\\\\\"");
    // a trail byte 0x5C is not doubled before the closing quote
    EXPECT_EQ(lcmdQuotePath("C:\\\x95\x5C"), "\"C:\\\x95\x5C\"");
}

// ---------------------------------------------------------------------------
// Lists that shift nothing

TEST_F(Shift, AListWithOnlyItsHeadersStoresTheStartEquipmentOnlyWhenMissing)
{
    List("HEAD\n3\n");
    // Each CVerShift object stands for one start of the program and reads the list afresh.
    CVerShift a;
    EXPECT_TRUE(a.Run());
    EXPECT_EQ(RegText(std::string(kOwnKey) + "\\General", "Start Up Application"), "3");
    List("HEAD\n5\n");
    CVerShift b;
    EXPECT_TRUE(b.Run());
    EXPECT_EQ(RegText(std::string(kOwnKey) + "\\General", "Start Up Application"), "3") << "an existing value stays";
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software");
    List("HEAD\n-1\n");
    CVerShift c;
    EXPECT_TRUE(c.Run());
    EXPECT_EQ(RegText(std::string(kOwnKey) + "\\General", "Start Up Application"), "<no key>");
    EXPECT_EQ(ListText(), "HEAD\n-1\n");
    EXPECT_TRUE(RavletRuns().empty());
}

TEST_F(Shift, AListThatCannotBeReadChangesNothing)
{
    // Both header lines are needed, so an empty file, one line, and text without a line end are
    // all refused.
    for (const char* text : {"", "ONLY ONE LINE\n", "NO LINE END"}) {
        List(text);
        CVerShift s;
        EXPECT_FALSE(s.Run()) << text;
    }
    DeleteFileA((m_shift + "VerShift.nxs").c_str());
    CVerShift s;
    EXPECT_FALSE(s.Run());
    EXPECT_EQ(RegText(kOwnKey, "x"), "<no key>");
    EXPECT_TRUE(RavletRuns().empty());
}

TEST_F(Shift, WithoutAShiftFolderNothingIsReadOrRun)
{
    // a data root so long that no shift folder can be named below it
    std::string longRoot = "C:\\" + std::string(250, 'x') + "\\";
    // This list lies in the current folder. If the empty shift folder name were simply put before
    // the file name, Run would find it and store "3", which the registry check below would show.
    WriteFile("VerShift.nxs", "HEAD\n3\n");
    BGB_sCSys.m_szVerShiftDir[0] = 0;
    // The root has 3 + 250 + 1 = 254 characters, and "VerShift\" adds 9 to make 263, more than the
    // 260 of MAX_PATH.
    SetEnvironmentVariableA("VQ_DATA_ROOT", longRoot.c_str());
    EXPECT_STREQ(BGB_sCSys.GetDir_VerShift(), "");
    CVerShift s;
    EXPECT_FALSE(s.Run());
    CStringArray names;
    EXPECT_EQ(s.GetPendingEntries(names), 0);
    EXPECT_EQ(RegText(std::string(kOwnKey) + "\\General", "Start Up Application"), "<no key>");
    DeleteFileA("VerShift.nxs");
}

TEST_F(Shift, TheFrameNameMatchesInAnyCaseTheVersionOnlyExactly)
{
    Install("BRENORG", "VtoQCv", "2.0", "User.FRM");
    List("H\n-1\n\"VtoQCv\" user.frm 1 2.00\n");
    CVerShift a;
    EXPECT_TRUE(a.Run());
    // Versions are compared as text and not as numbers. Run still returns true, since a list
    // without a match is no failure.
    EXPECT_TRUE(RavletRuns().empty()) << "\"2.00\" is not \"2.0\"";
    Install("BRENORG", "VtoQCv", "2.00", "User.FRM");
    CVerShift b;
    EXPECT_TRUE(b.Run());
    // A full shift is two runs, a save and a restore. No backup file was made here: this program's
    // own entry matches without one, unlike that of another application.
    EXPECT_EQ(RavletRuns().size(), 2u);
}

TEST_F(Shift, AnotherApplicationIsShiftedOnlyWithItsFrameFileInTheBackup)
{
    Install("Brenor", "VelkApp", "2.00", "velk.frm");
    CopyRavletForOthers();
    List("H\n-1\nVelkApp velk.frm 5 2.00\n");
    CVerShift a;
    EXPECT_TRUE(a.Run()) << "the backup folder is missing: no match";
    Backup("other.frm");
    CVerShift b;
    EXPECT_TRUE(b.Run()) << "the frame file is missing: no match";
    EXPECT_TRUE(RavletRuns().empty());
    // The text is still the one written above. A rewritten list would have the application name in
    // quotes.
    EXPECT_EQ(ListText(), "H\n-1\nVelkApp velk.frm 5 2.00\n");
}

// ---------------------------------------------------------------------------
// Shifts

TEST_F(Shift, ThisProgramsOwnInstallationIsSavedAndRestoredThenTheShiftFolderEmptied)
{
    Install("BRENORG", "VtoQCv", "1.10", "Mine.frm");
    Backup("mine.frm", "frame");
    Backup("key.pwd", "secret");
    Backup("rules.asf", "rules");
    Backup("init.nxs", "init");
    Backup("notes.txt", "other");
    CreateDirectoryA((m_shift + "Backup\\Deep").c_str(), nullptr);
    WriteFile(m_shift + "Backup\\Deep\\x.dat", "x");
    WriteFile(m_shift + "stray.bin", "x");
    List("H1\n4\n\"VtoQCv\" Mine.frm 1 1.10 FP\n");

    CVerShift s;
    ASSERT_TRUE(s.Run());
    auto runs = RavletRuns();
    ASSERT_EQ(runs.size(), 2u);
    // The entry asks for FP, so the save is told to leave out the other two kinds, ri.
    EXPECT_EQ(runs[0], Own("save") + " -ver 1.10 -nsave ri");
    // The first number after -equip is the entry's third field, 1 here and 6 in the test of
    // another application.
    EXPECT_EQ(runs[1], Own("restore") + " -equip 1,1 -restore FP -vershift yes");
    // the frame and password kinds reached this program's user folder, the others not
    EXPECT_EQ(ReadFile(m_root + "User\\mine.frm"), "frame:mine.frm");
    EXPECT_EQ(ReadFile(m_root + "User\\key.pwd"), "secret:key.pwd");
    EXPECT_FALSE(Exists(m_root + "User\\rules.asf"));
    EXPECT_FALSE(Exists(m_root + "User\\init.nxs"));
    // the last entry: the shift folder keeps the list alone, with its headers
    EXPECT_EQ(FilesBelow(m_shift), std::vector<std::string>{"VerShift.nxs"});
    EXPECT_EQ(ListText(), "H1\n4\n");
    // Install made no System key, as it was given no secret file name, so this one came with the
    // shift.
    EXPECT_TRUE(KeyExists(std::string(kOwnKey) + "\\System"));
    EXPECT_EQ(RegText(std::string(kOwnKey) + "\\General", "Start Up Application"), "4");
    // this program's 1.10 needs no work path
    EXPECT_EQ(RegText("Software\\BRENORG\\VtoQCv\\1.10\\EQUIPMENT\\BASE", "System Work Path"), "<none>");
}

TEST_F(Shift, AnotherApplicationsShiftKeepsTheOtherEntriesAndTheFrameAndPasswordBackups)
{
    Install("Brenor", "VelkApp", "2.00", "Velk.FRM", "velk.pwd");
    CopyRavletForOthers();
    Backup("velk.frm");
    Backup("velk.pwd");
    Backup("keep.frm");
    Backup("keep.PWD");
    Backup("gone.asf");
    Backup("gone.txt");
    // A data file left from earlier must neither stop the save nor outlive the shift.
    WriteFile(m_shift + "VerShift.mnt", "old data");
    List("H\n-1\n\"VelkApp\" velk.frm 6 2.00\nOther other.frm 5 3.00 r\n");

    CVerShift s;
    ASSERT_TRUE(s.Run());
    auto runs = RavletRuns();
    ASSERT_EQ(runs.size(), 2u);
    // The entry has no restore letters, which means all kinds, so nothing follows -nsave but the
    // blank.
    EXPECT_EQ(runs[0], Other() + " -ver 2.00 -nsave ");
    EXPECT_EQ(runs[1], Own("restore") + " -equip 6,1 -restore fpri -vershift yes");
    EXPECT_EQ(RegText("Software\\Brenor\\VelkApp\\2.00\\EQUIPMENT\\BASE", "System Work Path"), m_backup);
    EXPECT_EQ(ReadFile(m_root + "User\\velk.frm"), "data:velk.frm") << "restored before the backup went";
    EXPECT_EQ(ListText(), "H\n-1\n\"Other\" other.frm 5 3.00 r\n");
    // The shifted entry's own frame and password files are gone, the latter found through the
    // registry's secret file name. Other .frm and .pwd files stay in any case of letters, since a
    // remaining entry may need them, and other kinds are deleted.
    EXPECT_EQ(FilesBelow(m_shift + "Backup\\"),
              (std::vector<std::string>{"System\\keep.PWD", "System\\keep.frm"}));
    EXPECT_FALSE(Exists(m_shift + "VerShift.mnt"));
    EXPECT_TRUE(Exists(m_shift + "VelkRavlet\\Ravlet.exe"));
}

TEST_F(Shift, OfTwoMatchingInstallationsOnlyTheLastVisitedIsShifted)
{
    Install("BRENORG", "VtoQCv", "1.10", "mine.frm");
    Install("Brenor", "Zeta", "1.00", "zeta.frm");
    CopyRavletForOthers();
    Backup("zeta.frm");
    List("H\n-1\nVtoQCv mine.frm 1 1.10\nZeta zeta.frm 5 1.00\n");
    CVerShift s;
    ASSERT_TRUE(s.Run());
    auto runs = RavletRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], Other() + " -ver 1.00 -nsave ") << "ZETA comes after VTOQCV";
    // The entry that also matched stays in the list for a later start. An entry without restore
    // letters is written with a blank at its end, which Parse accepts.
    EXPECT_EQ(ListText(), "H\n-1\n\"VtoQCv\" mine.frm 1 1.10 \n");
    CStringArray pending;
    CVerShift p;
    EXPECT_EQ(p.GetPendingEntries(pending), 1);
    // Pending entries are reported by their frame file names.
    EXPECT_STREQ(pending[0], "mine.frm");
}

TEST_F(Shift, ThisProgramsVersion100NeedsTheWorkPath)
{
    Install("BRENORG", "VtoQCv", "1.00", "old.frm", "", false);
    CreateDirectoryA((m_shift + "Backup").c_str(), nullptr);
    CreateDirectoryA(m_backup.c_str(), nullptr);
    List("H\n-1\nVtoQCv old.frm 1 1.00\n");
    CVerShift a;
    // The work path is stored before the maintenance program is started, so a missing key stops
    // the shift with no run at all.
    EXPECT_FALSE(a.Run()) << "no EQUIPMENT\\BASE key to store it in";
    EXPECT_TRUE(RavletRuns().empty());
    SetRegText("Software\\BRENORG\\VtoQCv\\1.00\\EQUIPMENT\\BASE", "Other", "1");
    CVerShift b;
    EXPECT_TRUE(b.Run());
    EXPECT_EQ(RegText("Software\\BRENORG\\VtoQCv\\1.00\\EQUIPMENT\\BASE", "System Work Path"), m_backup);
    EXPECT_EQ(RavletRuns().size(), 2u);
}

// ---------------------------------------------------------------------------
// Failures leave everything as it was

TEST_F(Shift, AFailedRunOfTheMaintenanceProgramLeavesTheEntryAndItsFiles)
{
    Install("Brenor", "VelkApp", "2.00", "velk.frm", "velk.pwd");
    Backup("velk.frm");
    Backup("velk.pwd");
    Backup("gone.txt");
    const std::string list = "H\n2\nVelkApp velk.frm 5 2.00 f\nOther o.frm 5 1.0\n";
    List(list);

    CVerShift noProgram;  // no VelkRavlet folder
    EXPECT_FALSE(noProgram.Run());
    CreateDirectoryA((m_shift + "VelkRavlet").c_str(), nullptr);
    CVerShift notStarted;  // the folder holds no program
    EXPECT_FALSE(notStarted.Run());
    EXPECT_TRUE(RavletRuns().empty());

    CopyRavletForOthers();
    // Taken once the program copy is in place, this is the state that both failures below must
    // leave behind.
    const auto withProgram = FilesBelow(m_shift);
    // the save cannot write its data file
    CreateDirectoryA((m_shift + "VerShift.mnt").c_str(), nullptr);
    CVerShift saveFails;
    EXPECT_FALSE(saveFails.Run());
    // A run that fails still writes its line to the log, so the count shows how far the shift got.
    EXPECT_EQ(RavletRuns().size(), 1u) << "no restore after a failed save";
    RemoveDirectoryA((m_shift + "VerShift.mnt").c_str());
    EXPECT_EQ(FilesBelow(m_shift), withProgram);

    // the restore cannot write its file (a folder is in the way)
    CreateDirectoryA((m_root + "User\\velk.frm").c_str(), nullptr);
    CVerShift restoreFails;
    EXPECT_FALSE(restoreFails.Run());
    // One run from the failed save before, then a save that worked and a restore that failed: 1 +
    // 2 = 3.
    EXPECT_EQ(RavletRuns().size(), 3u);
    RemoveDirectoryA((m_root + "User\\velk.frm").c_str());

    EXPECT_EQ(ListText(), list);
    auto after = FilesBelow(m_shift);
    // The second attempt's save did write its data file, and the failed restore leaves it there.
    // It is taken out so that the rest can be compared.
    after.erase(std::remove(after.begin(), after.end(), "VerShift.mnt"), after.end());
    EXPECT_EQ(after, withProgram) << "the backups stay for the next start";
    // The list's header asks for 2, but a failed shift does not store the start equipment either.
    EXPECT_EQ(RegText(std::string(kOwnKey) + "\\General", "Start Up Application"), "<no key>");
}

TEST_F(Shift, AListThatCannotBeRewrittenKeepsEveryFileOfTheShift)
{
    Install("Brenor", "VelkApp", "2.00", "velk.frm");
    CopyRavletForOthers();
    Backup("velk.frm");
    Backup("gone.txt");
    const std::string list = "H\n-1\nVelkApp velk.frm 5 2.00\nOther o.frm 5 1.0\n";
    List(list);
    // another holder of the list lets it be read but not replaced
    HANDLE h = CreateFileA((m_shift + "VerShift.nxs").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    // The handle shares reading and writing but not deleting, so the file can be opened while
    // nothing can be moved into its place.
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CVerShift s;
    EXPECT_FALSE(s.Run());
    CloseHandle(h);
    // Both runs took place, so the failure comes from the rewriting after them. The files must
    // stay, because the entry is still listed and will be shifted again.
    EXPECT_EQ(RavletRuns().size(), 2u);
    EXPECT_EQ(ListText(), list);
    EXPECT_TRUE(Exists(m_backup + "velk.frm"));
    EXPECT_TRUE(Exists(m_backup + "gone.txt"));
    EXPECT_TRUE(Exists(m_shift + "VerShift.mnt"));
    // The five are the list, the data file, the two backups and the copy of Ravlet.exe.
    EXPECT_EQ(FilesBelow(m_shift).size(), 5u) << "no temporary list left behind";
}

TEST_F(Shift, NamesThatReachOutsideTheBackupFolderAreNeverDeleted)
{
    // the list's frame name and the registry's secret file name point elsewhere
    Install("BRENORG", "VtoQCv", "1.10", "..\\outside.frm");
    Install("Brenor", "VelkApp", "2.00", "velk.frm", "..\\..\\..\\secret.pwd");
    CopyRavletForOthers();
    Backup("velk.frm");
    // Seen from Backup\System, "..\outside.frm" is this file. The registry's name climbs three
    // levels, past System, Backup and VerShift, to secret.pwd in the data root.
    WriteFile(m_shift + "Backup\\outside.frm", "o");
    WriteFile(m_root + "secret.pwd", "s");
    List("H\n-1\nVtoQCv ..\\outside.frm 1 1.10\nVelkApp velk.frm 5 2.00\n");
    CVerShift first;  // VTOQCV comes last: this program's entry
    ASSERT_TRUE(first.Run());
    EXPECT_TRUE(Exists(m_shift + "Backup\\outside.frm"));
    EXPECT_EQ(ListText(), "H\n-1\n\"VelkApp\" velk.frm 5 2.00 \n");
    CVerShift second;
    ASSERT_TRUE(second.Run());
    // A secret file name that leads out of the backup folder is dropped, so the clean-up has no
    // such file to delete.
    EXPECT_TRUE(second.m_current.m_strSecret.IsEmpty());
    EXPECT_TRUE(Exists(m_root + "secret.pwd"));
    EXPECT_EQ(ListText(), "H\n-1\n");
}

TEST_F(Shift, TheListsLogVariantShiftsAtEveryStartAndChangesNothing)
{
    Install("BRENORG", "VtoQCv", "1.10", "mine.frm");
    Backup("mine.frm");
    const std::string list = "H\n-1\nVtoQCv mine.frm 1 1.10\n";
    WriteFile(m_shift + "VerShift_log.nxs", list);
    for (int run = 1; run <= 2; ++run) {
        CVerShift s;
        ASSERT_TRUE(s.Run());
        // The counts are 2 and then 4: the entry is not used up, so the second start shifts it
        // again.
        EXPECT_EQ(RavletRuns().size(), 2u * run);
    }
    EXPECT_EQ(ReadFile(m_shift + "VerShift_log.nxs"), list);
    EXPECT_FALSE(Exists(m_shift + "VerShift.nxs"));
    EXPECT_TRUE(Exists(m_backup + "mine.frm"));
    EXPECT_TRUE(Exists(m_shift + "VerShift.mnt"));
    auto log = Lines(ReadFile(m_shift + "VerShift.log"));
    // The two starts leave the lines of a single one, so the log is begun anew each time. It holds
    // the entries, the matching key with the application in upper case, and each command line
    // between its start and end marks.
    std::vector<std::string> want = {"-----VerShift.nxs 記述内容-------",
                                     "VtoQCv mine.frm 1 1.10",
                                     "-------- 一致 ---------",
                                     "Software\\BRENORG\\VTOQCV\\1.10\\mine.frm",
                                     "----- 環境保存 START --------",
                                     Own("save") + " -ver 1.10 -nsave ",
                                     "----- 環境保存 END --------",
                                     "----- 環境設定 START ------",
                                     Own("restore") + " -equip 1,1 -restore fpri -vershift yes",
                                     "----- 環境設定 END --------"};
    EXPECT_EQ(log, want);
}

TEST_F(Shift, TheFolderCleanUpNeitherEntersNorDeletesLinks)
{
    // made by the test environment's set-up step: a link in the backup
    // folder to a folder outside it
    const char* pszLinks = getenv("VQ_SHIFT_LINKS");
    // Without the prepared folder the test is skipped and not failed. The variable's value is used
    // as a prefix and so has to end in a backslash.
    if (!pszLinks || !*pszLinks) GTEST_SKIP() << "no link folder prepared";
    const std::string links = pszLinks;
    DWORD attr = GetFileAttributesA((links + "backup\\System\\link").c_str());
    ASSERT_NE(attr, INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(attr & FILE_ATTRIBUTE_REPARSE_POINT) << "the link is not seen as a reparse point";
    // Written afresh for each run, so the check after the clean-up cannot rest on an older file.
    WriteFile(links + "outside\\precious.txt", "p");
    CVerShift s;
    // The clean-up reports success although the link stays, so a link that is passed over does not
    // count as a failure.
    EXPECT_TRUE(s.DeleteFolderContents((links + "backup\\").c_str(), FALSE));
    EXPECT_TRUE(Exists(links + "outside\\precious.txt"));
    EXPECT_TRUE(Exists(links + "backup\\System\\link"));
}

// ---------------------------------------------------------------------------
// The list reader with damaged lists

TEST_F(Shift, DamagedListsAreReadSafelyAndWhatIsReadIsWrittenBackAsItself)
{
    const std::string seed =
        "HEADER LINE\r\n3\r\n\"Velk App\" velk.frm 5 2.00 fp\r\nVtoQCv mine.frm 1 1.10\r\nA\"b c.frm 6 1.0 i\r\n"
        "\r\nafter the end line\r\n";
    const std::vector<std::string> tokens = {"\"", " fpri", " 2.00", "VtoQCv", "\r\n\r\n", "\x95\x5C.frm", "\"\""};
    // The fixed start value gives the same 3000 texts in each run, so the number i in a message is
    // enough to find a failing text again.
    vqfuzz::Rng r(24);
    for (int i = 0; i < 3000; ++i) {
        std::string text = vqfuzz::MutateText(seed, r, tokens);
        List(text);
        CVerShift a;
        // A damaged list may be refused. The checks below apply to those that are accepted,
        // whatever entries were made of them.
        if (!a.ReadList()) continue;
        ASSERT_TRUE(a.RewriteList()) << i;
        // The first rewriting may change the text, for example by adding quotes. From then on
        // reading and writing must give the same entries and the same bytes, or a list would drift
        // with every start.
        const std::string first = ListText();
        CVerShift b;
        ASSERT_TRUE(b.ReadList()) << i;
        ASSERT_EQ(b.m_entries.size(), a.m_entries.size()) << i;
        for (size_t k = 0; k < a.m_entries.size(); ++k)
            ASSERT_TRUE(a.m_entries[k] == b.m_entries[k])
                << i << ":" << k << " [" << Fields(a.m_entries[k]) << "] [" << Fields(b.m_entries[k]) << "]";
        EXPECT_EQ(b.m_strHeader1, a.m_strHeader1) << i;
        ASSERT_TRUE(b.RewriteList()) << i;
        ASSERT_EQ(ListText(), first) << i;
    }
}
