// The take-off entry tables and the take-off text database: look-ups,
// the old-file test and upgrade, the per-drawing files, their record in
// the drawing, and copying.
#include "rec_fixture.h"
#include "vq_msgbox.h"

namespace {

// A take-off file that holds every key and list the upgrade looks at.
const char kCurrentFile[] =
    "[ユーザ属性値]\r\n工事費目=本体\r\n工事費目ロック=0\r\n列幅=12\r\n"
    "[丸ダクト板厚設定]\r\n板厚=0.5\r\nサイズ=100\r\n"
    "[拾い方法-機器]\r\n機器部品=1\r\n"
    "[拾い方法-複線]\r\n立てダクト=1\r\n立て配管=2\r\n"
    "[防火ダクト]\r\nmaxRow=3\r\n材質_INDEX=0\r\n材質1=a\r\n材質2=b\r\n材質3=c\r\n"
    "[色－線－テーブル]\r\n1,2,3\r\n[色－線－テーブル－拡張]\r\n4,5,6\r\n";

std::string ReadAll(const std::string& path)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return "<none>";
    std::string s(GetFileSize(h, nullptr), '\0');
    DWORD n = 0;
    // An empty string has no buffer to read into, so the read is skipped and the empty text
    // returned.
    if (!s.empty())
        ReadFile(h, &s[0], (DWORD)s.size(), &n, nullptr);
    CloseHandle(h);
    return s;
}

// Replaces the whole file, byte for byte, so the line ends stay as written. The assertion leaves
// only this helper when the file cannot be created; the calling test runs on.
void WriteAll(const std::string& path, const std::string& text)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD n = 0;
    WriteFile(h, text.data(), (DWORD)text.size(), &n, nullptr);
    CloseHandle(h);
}

// The lookup leaves f empty when the drawing has no entry, and the tests take an empty path to
// mean that the drawing has no take-off file.
CString MapFile(WORD zid)
{
    CString f;
    ACD_HTxtDB::m_TempFileTable.Lookup(zid, f);
    return f;
}

} // namespace

// Makes the folder for the take-off files and points the settings at the master path with no user
// choice. The master file itself is not written here, so a test decides whether it exists.
class HiroiTest : public RecTest {
protected:
    void SetUp() override
    {
        RecTest::SetUp();
        CString equip;
        BGB_sCSys.GetDir_ProgramFile_CurrentEquip(&equip);
        // CreateDirectoryA makes one level at a time, so the equipment folder comes before Hiroi.
        // The results are not looked at because the folders may already be there.
        CreateDirectoryA(equip, nullptr);
        CreateDirectoryA(equip + "Hiroi", nullptr);
        m_master = (LPCSTR)ACD_HTxtDB::GetMasterFilePath();
        // Both settings live in the global object and outlast the test, so they are kept here and
        // put back in TearDown.
        m_savedSource = AGB_sCSys.m_strHiroiMaster;
        m_savedUser = AGB_sCSys.m_nHiroiInt;
        AGB_sCSys.m_strHiroiMaster = m_master.c_str();
        AGB_sCSys.m_nHiroiInt = 0;
    }
    void TearDown() override
    {
        AGB_sCSys.m_strHiroiMaster = m_savedSource;
        AGB_sCSys.m_nHiroiInt = m_savedUser;
        RecTest::TearDown();
    }
    std::string m_master;
    CString m_savedSource;
    int m_savedUser;
};

TEST_F(HiroiTest, EntryTableLooksUpTextsNumbersAndDefaults)
{
    const std::string f = m_dir + "table.nxs";
    // Section S has five lines, with the key A twice; B stands in another section. The count of
    // five below therefore includes the repeated key.
    WriteAll(f, "[S]\r\nA=first\r\nN=12abc\r\nX=abc\r\nR=2.5mm\r\nA=second\r\n[T]\r\nB=1\r\n");
    AGB_HiroiEntryTable t(f.c_str(), "S");
    CString s;
    int n = -1;
    double d = -1;
    EXPECT_EQ(0, t.GetValue("A", &s, "dflt"));  // nothing read yet
    EXPECT_STREQ("dflt", s);
    ASSERT_EQ(5, t.ReadTable());
    EXPECT_EQ(1, t.GetValue("A", &s, "dflt"));
    // Of two equal keys the first one counts.
    EXPECT_STREQ("first", s);
    // Keys are compared with regard to case, so "a" does not find A and the default is returned.
    EXPECT_EQ(0, t.GetValue("a", &s, "dflt"));
    EXPECT_EQ(0, t.GetValue("B", &s, "dflt"));   // another section
    EXPECT_EQ(1, t.GetValue("N", &n, -1));
    // Digits are read up to the first character that does not fit, so 12abc gives 12.
    EXPECT_EQ(12, n);
    EXPECT_EQ(1, t.GetValue("X", &n, -1));
    // The key exists, so the result is 1 and the number 0, not the default -1. The default is for
    // missing keys only.
    EXPECT_EQ(0, n);
    EXPECT_EQ(0, t.GetValue("none", &n, -7));
    EXPECT_EQ(-7, n);
    EXPECT_EQ(1, t.GetValue("R", &d, -1.0));
    EXPECT_DOUBLE_EQ(2.5, d);

    CArray<tagEntryValue, tagEntryValue&> all;
    ASSERT_EQ(5, t.GetAllData(&all));
    // Takes out the first A. The second one, hidden until now, is then the one found.
    all.RemoveAt(0);
    EXPECT_EQ(4, t.SetAllData(all));
    EXPECT_EQ(1, t.GetValue("A", &s, ""));
    EXPECT_STREQ("second", s);
    EXPECT_EQ(5, t.ReadTable());  // memory only: the file still has five
}

TEST_F(HiroiTest, OldFileTestAndUpgradeFromTheMaster)
{
    WriteAll(m_master, kCurrentFile);
    const std::string f = m_dir + "user.nxs";
    struct Case {
        const char* what;
        std::string text;
        bool old;
    } cases[] = {
        {"current", kCurrentFile, false},
        {"empty", "", true},
        {"no 立て配管", "[ユーザ属性値]\r\n工事費目=x\r\n[丸ダクト板厚設定]\r\n板厚=1\r\nサイズ=2\r\n"
                       "[拾い方法-機器]\r\n機器部品=1\r\n[拾い方法-複線]\r\n立てダクト=1\r\n", true},
        {"empty 工事費目", std::string("[ユーザ属性値]\r\n工事費目=\r\n") + (kCurrentFile + 40), true},
        // all four markers, no fire dampers: current
        {"no fire dampers", "[ユーザ属性値]\r\n工事費目=x\r\n[丸ダクト板厚設定]\r\n板厚=1\r\nサイズ=2\r\n"
                            "[拾い方法-機器]\r\n機器部品=1\r\n[拾い方法-複線]\r\n立てダクト=1\r\n立て配管=2\r\n", false},
    };
    // The file is rewritten for each case. The text of the last case stays in it and is the input
    // of the upgrade below: a file judged current that has no fire-damper section.
    for (const Case& c : cases) {
        WriteAll(f, c.text);
        EXPECT_EQ(c.old, ACD_HTxtDB::IsOldHiroiFile(f.c_str())) << c.what;
    }
    // the upgrade still adds the fire-damper keys and the two lists
    ACD_HTxtDB::ToVerUpHiroiFile(f.c_str());
    ClbTextDB db(f.c_str(), "防火ダクト");
    CString v;
    // This section was not in the file, so the value 3 can only have come from the master.
    EXPECT_TRUE(db.GetValue("maxRow", &v));
    EXPECT_STREQ("3", v);
    EXPECT_TRUE(db.GetValue("材質3", &v));
    EXPECT_STREQ("c", v);
    EXPECT_TRUE(db.GetValue("拾い方法-複線", "立てダクト", &v, ""));
    EXPECT_STREQ("1", v);  // present values are kept
    CStringArray list;
    EXPECT_EQ(1, db.GetSerialData("色－線－テーブル－拡張", &list));
    EXPECT_STREQ("4,5,6", list[0]);
    ACD_HTxtDB::ToVerUpHiroiFile((m_dir + "empty.nxs").c_str());
    // The test never writes empty.nxs itself, so the upgrade has to supply all that the old-file
    // test looks for.
    EXPECT_FALSE(ACD_HTxtDB::IsOldHiroiFile((m_dir + "empty.nxs").c_str()));
}

TEST_F(HiroiTest, DrawingsGetFilesOfTheirOwnFromTheMaster)
{
    WriteAll(m_master, kCurrentFile);
    // The option has to be on before the drawings start, because drawing start makes a file only
    // then.
    aflSetHiroiOption(1);
    WORD z1 = 0, z2 = 0;
    NewBare(&z1);
    NewBare(&z2);
    ASSERT_EQ(1, agblZumInit(z1, 0));
    ASSERT_EQ(1, agblZumInit(z2, 0));
    const std::string f1 = (LPCSTR)MapFile(z1), f2 = (LPCSTR)MapFile(z2);
    ASSERT_FALSE(f1.empty());
    EXPECT_NE(f1, f2);
    // A find result of 0 means that the path begins with the temporary folder.
    EXPECT_EQ(0u, f1.find(BGB_sCSys.GetDir_Temp()));
    EXPECT_EQ(kCurrentFile, ReadAll(f1));
    ACD_HTxtDB db(z1, "拾い方法-機器");
    CString v;
    EXPECT_TRUE(db.GetValue("機器部品", &v));
    EXPECT_STREQ("1", v);
    // No drawing is registered under 60000, so the object has no file name.
    EXPECT_TRUE(ACD_HTxtDB(60000, "x").GetFileName().IsEmpty());

    ASSERT_EQ(1, agblZumExit(z1, 0));
    EXPECT_TRUE(MapFile(z1).IsEmpty());
    // The end of the drawing removes both the table entry and the file on disk. The path was
    // copied beforehand, as the table no longer knows it.
    EXPECT_EQ("<none>", ReadAll(f1));
    ASSERT_EQ(1, agblZumExit(z2, 0));
}

TEST_F(HiroiTest, MissingSourcesGiveTheirMessages)
{
    aflSetHiroiOption(1);
    // the master itself is missing and the user chose nothing
    WORD z = 0;
    NewBare(&z);
    // Queues the answer for the message box that the missing master brings up.
    lscriptPush("bmsgDispMsgBox", IDOK);
    EXPECT_EQ(0, ACD_HTxtDB::MakeTempDB(z));
    // The message number starts with 5 or 6 according to the equipment kind; the rest is the same
    // in both builds.
    EXPECT_EQ(1, (int)ltraceEntries(EQUIP_KIND == 5 ? "bmsgDispMsgBox(0x500A601F" : "bmsgDispMsgBox(0x600A601F").size());
    EXPECT_TRUE(MapFile(z).IsEmpty());
    EXPECT_STREQ(m_master.c_str(), AGB_sCSys.m_strHiroiMaster);

    // a user's source that is gone: the master takes its place
    WriteAll(m_master, kCurrentFile);
    // A source path with no file behind it, marked as the user's choice by the 1 on the next line.
    // After the message both settings go back to the master.
    AGB_sCSys.m_strHiroiMaster = (m_dir + "gone.nxs").c_str();
    AGB_sCSys.m_nHiroiInt = 1;
    lscriptPush("bmsgDispMsgBox", IDOK);
    // Clears the trace so that the count below covers only the second call.
    ltraceClear();
    EXPECT_EQ(1, ACD_HTxtDB::MakeTempDB(z));
    EXPECT_EQ(1, (int)ltraceEntries(EQUIP_KIND == 5 ? "bmsgDispMsgBox(0x500A600F" : "bmsgDispMsgBox(0x600A600F").size());
    EXPECT_STREQ(m_master.c_str(), AGB_sCSys.m_strHiroiMaster);
    EXPECT_EQ(0, AGB_sCSys.m_nHiroiInt);
    EXPECT_EQ(kCurrentFile, ReadAll((LPCSTR)MapFile(z)));
}

TEST_F(HiroiTest, TakeOffRecordRoundTripsThroughTheDrawing)
{
    WriteAll(m_master, kCurrentFile);
    aflSetHiroiOption(1);
    WORD za = 0;
    BGB_CZum* a = nullptr;
    NewRecord(&za, &a);
    ASSERT_EQ(1, ACD_HTxtDB::MakeTempDB(za));
    const Bytes block = Write(a);
    const std::string content = kCurrentFile;
    bool found = false;
    size_t at = 0;
    // Each pair holds a record's number and its full length, header included. Adding the lengths
    // up gives the start of the record in the block.
    for (const auto& r : Records(block)) {
        if (r.first == 0x100) {
            found = true;
            // The 12 extra bytes are the 8 of the header before the text and the 4 zero bytes
            // after it.
            EXPECT_EQ(content.size() + 12, r.second);
            EXPECT_EQ(content, std::string((const char*)&block[at + 8], content.size()));
            // The four last bytes are joined with OR, so the result is 0 only if each of them is
            // 0.
            EXPECT_EQ(0, block[at + r.second - 1] | block[at + r.second - 2] | block[at + r.second - 3] |
                             block[at + r.second - 4]);
        }
        at += r.second;
    }
    ASSERT_TRUE(found);

    // read with the option off: a file of its own all the same
    aflSetHiroiOption(0);
    WORD zb = 0;
    BGB_CZum* b = nullptr;
    NewRecord(&zb, &b);
    ASSERT_EQ(1, Read(b, block));
    ASSERT_FALSE(MapFile(zb).IsEmpty());
    EXPECT_NE(MapFile(za), MapFile(zb));
    EXPECT_EQ(content, ReadAll((LPCSTR)MapFile(zb)));

    // a record whose stated length exceeds its bytes writes nothing
    Bytes bad(20, 0);
    // States 400 bytes in a buffer of 20. The call must refuse the record and leave the file made
    // by the previous read as it was.
    DWORD len = 400;
    std::memcpy(bad.data(), &len, 4);
    EXPECT_EQ(0, ACD_HTxtDB::ReadFromZumen(zb, bad.data(), (DWORD)bad.size()));
    EXPECT_EQ(content, ReadAll((LPCSTR)MapFile(zb)));
}

TEST_F(HiroiTest, CopyToAsksBeforeReplacingAReadOnlyFile)
{
    WriteAll(m_master, kCurrentFile);
    aflSetHiroiOption(1);
    WORD z = 0, z2 = 0;
    NewBare(&z);
    NewBare(&z2);
    ASSERT_EQ(1, ACD_HTxtDB::MakeTempDB(z));
    const std::string target = m_dir + "target.nxs";
    WriteAll(target, "old");
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);
    ACD_HTxtDB db(z, "x");

    // The question is really shown, with the buttons of a question: No
    // keeps the target, Yes replaces it.
    for (int press : {IDNO, IDYES}) {
        vqbox::Watcher w(press);
        ASSERT_TRUE(w.Hooked());
        EXPECT_EQ(press == IDYES ? 1 : 0, db.CopyTo(nullptr, z, target.c_str()));
        ASSERT_EQ(1u, w.boxes.size());
        EXPECT_EQ((std::vector<int>{IDYES, IDNO}), w.boxes[0].buttons);
        EXPECT_NE(std::string::npos, w.boxes[0].text.find(target));
        EXPECT_EQ(press, w.boxes[0].pressed);
        EXPECT_EQ(press == IDYES ? std::string(kCurrentFile) : "old", ReadAll(target));
    }
    // Answering Yes also takes the read-only mark off the target.
    EXPECT_EQ(0u, GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(2, (int)ltraceEntries("bmsgDispMsgBox(0x4044E").size());

    // between drawings: both need a file
    EXPECT_EQ(0, db.CopyToZum(z, z2));
    ASSERT_EQ(1, ACD_HTxtDB::MakeTempDB(z2));
    // Both files are copies of the master so far. The changed text makes it visible that the
    // second drawing received the first one's file.
    WriteAll((LPCSTR)MapFile(z), "changed");
    EXPECT_EQ(1, db.CopyToZum(z, z2));
    EXPECT_EQ("changed", ReadAll((LPCSTR)MapFile(z2)));
}

TEST_F(HiroiTest, TheOptionDecidesWhereFilesComeFrom)
{
    WriteAll(m_master, kCurrentFile);
    WORD z = 0;
    NewBare(&z);
    // 15 bytes in all: 8 of header with the length in the first four, the three letters, and four
    // zero bytes.
    Bytes rec(12 + 3, 0);
    DWORD len = 15;
    std::memcpy(rec.data(), &len, 4);
    std::memcpy(rec.data() + 8, "abc", 3);
    // option off: no file at drawing start; the record makes one
    EXPECT_EQ(1, ACD_HTxtDB::MakeTempDB(z));
    // A result of 1 does not promise a file: with the option off the call succeeds and registers
    // nothing.
    EXPECT_TRUE(MapFile(z).IsEmpty());
    ASSERT_EQ(1, ACD_HTxtDB::ReadFromZumen(z, rec.data(), (DWORD)rec.size()));
    const std::string first = (LPCSTR)MapFile(z);
    EXPECT_EQ(0u, ReadAll(first).find("abc"));
    // read again with the option off: a new file, the old one is removed
    ASSERT_EQ(1, ACD_HTxtDB::ReadFromZumen(z, rec.data(), (DWORD)rec.size()));
    EXPECT_NE(first, std::string((LPCSTR)MapFile(z)));
    EXPECT_EQ("<none>", ReadAll(first));
    // The drawing must be without a file for the next step, where the option is on and the record
    // is refused for that reason.
    ACD_HTxtDB::DelTempDB(z);
    // option on: only the drawing's own file takes a record
    aflSetHiroiOption(1);
    EXPECT_EQ(0, ACD_HTxtDB::ReadFromZumen(z, rec.data(), (DWORD)rec.size()));
    // Starts at 5 so that the 0 expected afterwards must have been set by the call.
    DWORD pos = 5;
    MemSeq m;
    EXPECT_EQ(1, ACD_HTxtDB::WriteToZumen(&m.seq, z, &pos));  // nothing to write
    EXPECT_EQ(0u, pos);
    EXPECT_EQ(0u, m.Data().size());
}

TEST_F(HiroiTest, SystemStartFillsTheEntryTablesWhenTheOptionIsOn)
{
    CString equip;
    BGB_sCSys.GetDir_ProgramFile_CurrentEquip(&equip);
    // One file feeds two tables, a section each: the first goes to table 0 and the second to table
    // 1. The other file feeds table 13.
    WriteAll((LPCSTR)(equip + "Hiroi\\HTaiatuT.nxs"), "[名称変換]\r\nA=1\r\nB=2\r\n[制気口]\r\nC=3\r\n");
    WriteAll((LPCSTR)(equip + "Hiroi\\NoHiroi.nxs"), "[拾い対象外部品]\r\nX=y\r\n");
    MakeEquipmentKey();
    // The key and the option have to be in place before system start, which is when the tables are
    // read.
    aflSetHiroiOption(1);
    ASSERT_EQ(1, agblSysInit(EQUIP_KIND, 0));
    int n = 0;
    EXPECT_EQ(1, AGB_sCSys.m_hiroi[0].GetValue("B", &n, 0));
    EXPECT_EQ(2, n);
    EXPECT_STREQ("制気口", AGB_sCSys.m_hiroi[1].GetSectionName());
    EXPECT_EQ(1, AGB_sCSys.m_hiroi[1].GetValue("C", &n, 0));
    CString s;
    EXPECT_EQ(1, AGB_sCSys.m_hiroi[13].GetValue("X", &s, ""));
    EXPECT_STREQ("y", s);
    EXPECT_EQ(0, AGB_sCSys.m_hiroi[5].GetValue("A", &s, "none"));  // no such file
    EXPECT_STREQ(m_master.c_str(), AGB_sCSys.m_strHiroiMaster);
    EXPECT_EQ(1, agblSysExit(EQUIP_KIND, 0));
    // The tables belong to the global settings object, so file name, section and entries are reset
    // to leave nothing for a later test.
    for (AGB_HiroiEntryTable& t : AGB_sCSys.m_hiroi) {
        t.SetFileName("");
        t.SetSectionName("DefaultSection");
        CArray<tagEntryValue, tagEntryValue&> none;
        t.SetAllData(none);
    }
}
