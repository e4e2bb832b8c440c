// Pipe and duct usage classes and the code masters.
#include "rule_fixture.h"
#include "afl/afl_code.h"

TEST_F(RuleTest, UsageClassNames)
{
    // The class is an int here so that a failure prints it as a number; a signed char would print
    // as a character. Negative classes and 32 check the fallback name.
    const struct {
        int cls;
        const char* pipe;
        const char* duct;
    } cases[] = {
        {0, "汚水", "給気"},        {3, "給水(上水)", "換気"}, {4, "給水(井水)", "換気"}, {6, "給湯(送り)", "排煙"},
        {7, "給湯(返り)", "その他"}, {11, "スプリンクラー", "その他"}, {24, "ドレン", "その他"},
        {28, "雨水", "その他"},      {29, "その他", "その他"},    {30, "追焚き(送り)", "その他"},
        {31, "追焚き(返り)", "その他"}, {32, "その他", "その他"},  {-1, "その他", "その他"},
        {-128, "その他", "その他"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.pipe, aflGetPipeShokBunruiName((signed char)c.cls)) << c.cls;
        EXPECT_STREQ(c.duct, aflGetDuctShokBunruiName((signed char)c.cls)) << c.cls;
    }
}

TEST_F(RuleTest, UsageListsOfAllClassesAndOfTheTablesDisplayedUsages)
{
    B_CAEAR<ZGB_CPyoto> pipes;
    B_CAEAR<ZGB_CDyoto> ducts;
    B_CAEAR<ZGB_CPhoon> phoons;
    ASSERT_TRUE(pipes.Create(4, 4));
    ZGB_CPyoto stale{};
    // The leftover entry shows that the list is replaced and not appended to: 32 entries are
    // expected below, not 33.
    pipes.Add(&stale);
    aflGetPipeShokBunruiAllData(pipes);
    ASSERT_EQ(32u, pipes.GetSize());
    EXPECT_EQ(0, zgbYotoBunrui(*pipes.GetAt(0)));
    EXPECT_EQ(30, zgbYotoBunrui(*pipes.GetAt(29)));
    // Class 29, the "other" class, comes last, so index and class part from 29 on: index 29 holds
    // class 30 and index 31 holds class 29.
    EXPECT_EQ(29, zgbYotoBunrui(*pipes.GetAt(31)));
    EXPECT_STREQ("その他", pipes.GetAt(31)->GetYotoName());
    EXPECT_STREQ("ガス", pipes.GetAt(12)->GetYotoName());
    // ducts was never created, and such an array refuses additions, so the call has to create it
    // itself.
    aflGetDuctShokBunruiAllData(ducts);
    ASSERT_EQ(8u, ducts.GetSize());
    EXPECT_EQ(-1, zgbYotoBunrui(*ducts.GetAt(7)));
    EXPECT_STREQ("その他", ducts.GetAt(7)->GetYotoName());
    EXPECT_STREQ("換気", ducts.GetAt(4)->GetYotoName());

    // a table whose second pipe table shows class 3 twice (the first is
    // listed with its own insulation entry), hides class 5, and whose second
    // duct table shows class 6 once
    std::unique_ptr<ZGB_CShoki> t = New();
    const auto show = [](auto& y, int cls, int hyoji) {
        zgbYotoSetBunrui(y, (signed char)cls);
        y.SetHyoji(hyoji);
        // A name unlike any class name, so the checks below can tell that the lists carry the
        // class's name and not the table's.
        y.SetYotoName("own name");
    };
    // Entries 64, 65, 70 and 71 give two results: class 3 from 64 and class 12 from 71. Entry 65
    // is hidden, 70 repeats class 3, and the display value 2 counts as shown just like 1.
    show(t->m_pyoto[64], 3, 1);
    show(t->m_pyoto[65], 5, 0);
    show(t->m_pyoto[70], 3, 1);
    show(t->m_pyoto[71], 12, 2);
    show(t->m_pyoto[2], 9, 1);  // the first table is not looked at
    // Each insulation entry holds its own index, so the result reveals its source; 70 in the list
    // would mean the second class 3 had been taken.
    t->m_phoon[64].word[0] = 64;
    t->m_phoon[70].word[0] = 70;
    t->m_phoon[71].word[0] = 71;
    show(t->m_dyoto[25], 6, 1);
    show(t->m_dyoto[26], 6, 1);
    // The list functions take no path, so the table must lie in the equipment's program folder
    // under this name.
    ASSERT_EQ(1, aflWriteHyojyun(m_equip + "Hyojunch.Hyt", t.get(), 1));
    ASSERT_EQ(1, aflGetPipeShokBunruiAppData(pipes, phoons));
    ASSERT_EQ(2u, pipes.GetSize());
    ASSERT_EQ(2u, phoons.GetSize());
    EXPECT_EQ(3, zgbYotoBunrui(*pipes.GetAt(0)));
    EXPECT_EQ(12, zgbYotoBunrui(*pipes.GetAt(1)));
    EXPECT_STREQ("給水(上水)", pipes.GetAt(0)->GetYotoName());
    EXPECT_EQ(64u, phoons.GetAt(0)->word[0]);
    EXPECT_EQ(71u, phoons.GetAt(1)->word[0]);
    ASSERT_EQ(1, aflGetDuctShokBunruiAppData(ducts));
    ASSERT_EQ(1u, ducts.GetSize());
    EXPECT_STREQ("排煙", ducts.GetAt(0)->GetYotoName());

    DeleteFileA(m_equip + "Hyojunch.Hyt");
    EXPECT_EQ(0, aflGetPipeShokBunruiAppData(pipes, phoons));
    // The lists still held entries from the calls above, so a failed read has to empty them as
    // well as return 0.
    EXPECT_EQ(0u, pipes.GetSize());
    EXPECT_EQ(0, aflGetDuctShokBunruiAppData(ducts));
    EXPECT_EQ(0u, ducts.GetSize());
}

namespace {

// A code-master file: head of the kind and version given, then the three
// parts.
Bytes CodeFile(const std::vector<tagAFL_CodeMS_Yoto>& y, const std::vector<tagAFL_CodeMS_Pipe>& p,
               const std::vector<tagAFL_CodeMS_Tugite>& t, WORD kind = AFL_CODE_FILE_KIND,
               const BCM_CVersion& v = BCM_CVersion(2, 0, 3, 3))
{
    tagBFL_StdHead h{};
    bfileSetHead(&h, kind, 0);
    // Set after bfileSetHead, so that the version asked for is the one that stays in the head.
    h.version = v;
    Bytes b((BYTE*)&h, (BYTE*)&h + sizeof(h));
    const auto part = [&b](const auto& recs) {
        // Every part starts with a 32-byte block whose first WORD is the record count. An empty
        // part still writes it, otherwise the parts behind it would shift.
        BYTE count[32] = {};
        zgbRecSet<WORD>(count, 0, (WORD)recs.size());
        b.insert(b.end(), count, count + 32);
        for (const auto& r : recs)
            b.insert(b.end(), (const BYTE*)&r, (const BYTE*)&r + sizeof(r));
    };
    part(y);
    part(p);
    part(t);
    return b;
}

tagAFL_CodeMS_Yoto Yoto(WORD no, const char* code, const char* name, BYTE fig)
{
    tagAFL_CodeMS_Yoto r{};
    r.no = no;
    // strncpy zero-fills the rest of the field but adds no terminator when the text fills it.
    std::strncpy(r.code, code, sizeof(r.code));
    std::strncpy(r.name, name, sizeof(r.name));
    r.fig = fig;
    return r;
}
template <class R> R CodeName(const char* code, const char* name)
{
    // R can't be deduced from the arguments, so callers name the record type; it needs code and
    // name arrays.
    R r{};
    std::strncpy(r.code, code, sizeof(r.code));
    std::strncpy(r.name, name, sizeof(r.name));
    return r;
}

} // namespace

class CodeTest : public RuleTest {
protected:
    void SetUp() override
    {
        RuleTest::SetUp();
        // The common folder is a global shared by all tests, so it is kept here and put back in
        // TearDown.
        std::strcpy(m_savedCommon, BGB_sCSys.m_szCommonDir);
        // Must come before the folder is asked for below, so that the code master is written under
        // the test's own folder.
        std::strcpy(BGB_sCSys.m_szCommonDir, (m_dir + "common\\").c_str());
        CString dir;
        BGB_sCSys.GetDir_CommonData_CurrentEquip(&dir);
        // CreateFile makes no missing folders, so without this Save would fail.
        lfileCreateSubDir(dir + "Bzi_nxs");
        m_file = (LPCSTR)(dir + "Bzi_nxs\\" + EQ_CODE_MASTER);
    }
    void TearDown() override
    {
        std::strcpy(BGB_sCSys.m_szCommonDir, m_savedCommon);
        RuleTest::TearDown();
    }
    char m_savedCommon[MAX_PATH];
    std::string m_file;
};

TEST_F(CodeTest, LookUpsAnswerTheFirstRecordOfEachPart)
{
    const std::vector<tagAFL_CodeMS_Yoto> y = {Yoto(1, "KYU", "給水", 4), Yoto(2, "HAI", "排水", 5),
                                               Yoto(3, "KYU", "二番目", 6)};
    const std::vector<tagAFL_CodeMS_Pipe> p = {CodeName<tagAFL_CodeMS_Pipe>("PSGP", "配管用炭素鋼鋼管")};
    const std::vector<tagAFL_CodeMS_Tugite> t = {CodeName<tagAFL_CodeMS_Tugite>("JNEJ", "ねじ込み継手"),
                                                 CodeName<tagAFL_CodeMS_Tugite>("JDRN", "ドレネジ継手")};
    Save(m_file, CodeFile(y, p, t));
    // The look-up objects take no path, so the file has to be saved before they are used.
    AFL_CYotoCode yc;
    AFL_CPipeCode pc;
    AFL_CTugiteCode tc;
    ASSERT_EQ(3, yc.GetNum());
    ASSERT_EQ(1, pc.GetNum());
    ASSERT_EQ(2, tc.GetNum());
    CString s;
    BYTE fig = 0;
    EXPECT_EQ(1, yc.GetName("KYU", &s));
    EXPECT_STREQ("給水", s);  // the first of two with that code
    EXPECT_EQ(1, yc.GetCode("排水", &s));
    EXPECT_STREQ("HAI", s);
    // The cast selects the look-up by number instead of the one by name.
    EXPECT_EQ(1, yc.GetCode((WORD)3, &s));
    EXPECT_STREQ("KYU", s);
    EXPECT_EQ(1, yc.GetFig("HAI", &fig));
    EXPECT_EQ(5, fig);
    // Codes are compared with regard to case.
    EXPECT_EQ(0, yc.GetName("kyu", &s));
    EXPECT_EQ(0, yc.GetCode((WORD)9, &s));
    EXPECT_EQ(1, pc.GetName("PSGP", &s));
    EXPECT_STREQ("配管用炭素鋼鋼管", s);
    EXPECT_EQ(1, tc.GetCode("ドレネジ継手", &s));
    EXPECT_STREQ("JDRN", s);
    // Index 2 equals the count and is the first one past the end.
    EXPECT_EQ(nullptr, tc.GetData(2));
    EXPECT_EQ(nullptr, tc.GetData(-1));
    ASSERT_NE(nullptr, tc.GetData(1));
    EXPECT_STREQ("JDRN", tc.GetData(1)->code);

    // no usages: the other parts are still found
    Save(m_file, CodeFile({}, p, t));
    // A fresh object per check, so the answers come from the file just saved and not from the
    // objects above.
    EXPECT_EQ(0, AFL_CYotoCode().GetNum());
    EXPECT_EQ(1, AFL_CPipeCode().GetNum());
    EXPECT_EQ(2, AFL_CTugiteCode().GetNum());
}

TEST_F(CodeTest, RefusedHeadsShortFilesAndUnendedNamesAreHarmless)
{
    const std::vector<tagAFL_CodeMS_Yoto> y = {Yoto(1, "KYU", "給水", 4), Yoto(2, "HAI", "排水", 5)};
    const std::vector<tagAFL_CodeMS_Tugite> t = {CodeName<tagAFL_CodeMS_Tugite>("JNEJ", "ねじ込み継手")};
    for (const auto& bad : {CodeFile(y, {}, t, AFL_CODE_FILE_KIND, BCM_CVersion(2, 0, 3, 2)),
                            CodeFile(y, {}, t, 0x5F0D)}) {
        Save(m_file, bad);
        EXPECT_EQ(0, AFL_CYotoCode().GetNum());
        EXPECT_EQ(0, AFL_CTugiteCode().GetNum());
        CString s;
        EXPECT_EQ(0, AFL_CYotoCode().GetName("KYU", &s));
        EXPECT_EQ(nullptr, AFL_CYotoCode().GetData(0));
    }
    DeleteFileA(m_file.c_str());
    EXPECT_EQ(0, AFL_CPipeCode().GetNum());

    // a file that ends inside the second usage record keeps the first only
    Bytes b = CodeFile(y, {}, t);
    // Head 64, count block 32, first record 32 and 10 bytes of the second: the count still says 2,
    // but only one record is whole.
    b.resize(64 + 32 + 32 + 10);
    Save(m_file, b);
    EXPECT_EQ(1, AFL_CYotoCode().GetNum());
    EXPECT_EQ(0, AFL_CTugiteCode().GetNum());

    // codes and names that fill their fields end there
    tagAFL_CodeMS_Yoto full = Yoto(7, "", "", 1);
    // Fills the field to its last byte with no terminator, which Yoto could also do but only with
    // a text of exactly that length.
    std::memset(full.code, 'C', sizeof(full.code));
    std::memset(full.name, 'N', sizeof(full.name));
    tagAFL_CodeMS_Tugite joint{};
    std::memset(&joint, 'J', sizeof(joint));
    Save(m_file, CodeFile({full}, {}, {joint}));
    AFL_CYotoCode yc;
    ASSERT_EQ(1, yc.GetNum());
    // The expected lengths are the field widths, 4 and 20; without an end of its own the code
    // could run on into what follows it.
    EXPECT_EQ(4u, std::strlen(yc.GetData(0)->code));
    EXPECT_EQ(20u, std::strlen(yc.GetData(0)->name));
    CString s;
    EXPECT_EQ(1, yc.GetName("CCCC", &s));
    EXPECT_EQ(std::string(20, 'N'), (LPCSTR)s);
    // A null destination is allowed: the call still reports that the code was found.
    EXPECT_EQ(1, yc.GetFig("CCCC", nullptr));
    AFL_CTugiteCode tc;
    ASSERT_EQ(1, tc.GetNum());
    EXPECT_EQ(26u, std::strlen(tc.GetData(0)->name));
    // The temporary from Load lives until the end of the full expression, so the pointer is valid
    // for the call but must not be kept.
    EXPECT_EQ(1, aflCheckFileHead((const tagBFL_StdHead*)Load(m_file).data(), AFL_CODE_FILE_KIND));
    EXPECT_EQ(0, aflCheckFileHead((const tagBFL_StdHead*)Load(m_file).data(), 0x5F11));
}
