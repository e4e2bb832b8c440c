// The drawing rules in force: the initial-value file and its rebuilding
// from the table, the user rule file with the question and the chooser, and
// the conversion of old user rule files with their levels.
#include "rule_fixture.h"
#include "afx/afxtest.h"
#include "hytrules.h"

namespace {

// Stands for the current file version: files the program rebuilds or converts must carry it.
const BCM_CVersion kTableVersion(HYT_SHIPPED_VERSION);

// (number, kind) of every message prepared, in order.
std::vector<std::pair<DWORD, int>> Sets()
{
    std::vector<std::pair<DWORD, int>> out;
    for (const std::string& e : ltraceEntries("bmsgSet(")) {
        char* end = nullptr;
        // The text is cut by position: 8 characters for "bmsgSet(", then a hexadecimal number, one
        // separator, and a decimal kind. An entry starting "bmsgSet(1A,4" gives the pair 26 and 4.
        const DWORD id = (DWORD)std::strtoul(e.c_str() + 8, &end, 16);
        out.push_back({id, (int)std::strtol(end + 1, nullptr, 10)});
    }
    return out;
}

// Queues the buttons for the coming message boxes, in order. The first two tests check afterwards
// that none is left over.
void Answer(std::initializer_list<int> buttons)
{
    for (int b : buttons)
        lscriptPush("bmsgDispMsgBox", b);
}

} // namespace

// Gives each test the path and bytes of the initial-value file and one set of OldParts, which goes
// with the rules into the files that RuleFileBuilder makes here.
class ChoiceTest : public RuleTest {
protected:
    void SetUp() override
    {
        RuleTest::SetUp();
        m_init = (LPCSTR)AGB_sCSys.m_strHyojunPath;
        m_shipped = Load(m_init);
        m_old.reset(new OldParts());
        m_old->Fill(77);
    }
    // A user rule file of version v holding rules s.
    std::string UserFile(const char* name, const BCM_CVersion& v, const ZGB_CShoki& s, BYTE kind = 0)
    {
        const std::string p = Path(name);
        // The default kind 0 marks a user rule file; the tests use 1 for a table and 2 for an
        // initial-value file.
        Save(p, RuleFileBuilder(v, kind).Body(s, *m_old).bytes);
        return p;
    }
    std::string m_init;
    Bytes m_shipped;
    std::unique_ptr<OldParts> m_old;
};

// Runs one call through seven states of the initial-value file and its table. The rules handed out
// must be the table's whenever there is a table, even if the file cannot be written; without one
// the call fails and leaves the caller's rules alone.
TEST_F(ChoiceTest, InitialValueFileAndItsRebuildingFromTheTable)
{
    std::unique_ptr<tagAFL_CShoki> table(new tagAFL_CShoki());
    ASSERT_EQ(1, aflReadShokTbl(table.get()));
    // Three different sets: the table's rules, other rules placed in the unfit files, and a
    // sentinel for the output. Whichever one comes out shows where the rules were taken from.
    std::unique_ptr<ZGB_CShoki> other = Filled(60);
    const std::unique_ptr<ZGB_CShoki> sentinel = Filled(61);
    const struct {
        const char* what;
        int setUp;  // 0 shipped, 1 missing, 2 old, 3 newer, 4 a folder in its place, 5 no table
                    // either, 6 a user rule file in its place
        std::vector<std::pair<DWORD, int>> messages;
        int result;
    } cases[] = {
        {"shipped", 0, {}, 1},
        {"missing", 1, {{AFL_MSG_INIT_MISSING, 4}}, 1},
        {"old", 2, {{AFL_MSG_OLDINIT, 4}}, 1},
        {"newer", 3, {{AFL_MSG_NEWER, 4}}, 1},
        {"cannot be written", 4, {{AFL_MSG_INIT_MISSING, 4}, {AFL_MSG_INIT_NOWRITE, 4}}, 1},
        {"no table", 5, {{AFL_MSG_INIT_MISSING, 4}, {AFL_MSG_NO_TABLE, 2}}, 0},
        {"another kind", 6, {{AFL_MSG_READ_ERROR, 2}}, 1},
    };
    const std::string tablePath = (LPCSTR)(m_equip + "Hyojunch.Hyt");
    const Bytes tableBytes = Load(tablePath);
    for (const auto& c : cases) {
        // The case before may have left a file or a folder under this name. Whichever call does
        // not fit simply fails. The table is put back too, since one case deletes it.
        DeleteFileA(m_init.c_str());
        RemoveDirectoryA(m_init.c_str());
        Save(tablePath, tableBytes);
        if (c.setUp == 0)
            Save(m_init, m_shipped);
        if (c.setUp == 2 || c.setUp == 3 || c.setUp == 6) {
            const BCM_CVersion v = c.setUp == 2 ? BCM_CVersion(2, 10, 14, 1)
                                   : c.setUp == 3 ? BCM_CVersion(2, 11, 0, 0)
                                                  : kTableVersion;
            Save(m_init, RuleFileBuilder(v, c.setUp == 6 ? 0 : 2).Body(*other, *m_old).bytes);
        }
        if (c.setUp == 4)
            CreateDirectoryA(m_init.c_str(), nullptr);
        if (c.setUp == 5)
            DeleteFileA(tablePath.c_str());
        for (size_t i = 0; i < c.messages.size(); ++i)
            Answer({IDOK});
        ltraceClear();
        std::unique_ptr<ZGB_CShoki> got(new ZGB_CShoki(*sentinel));
        // With mode 0 the initial-value file is read, and this path need not exist.
        CString path = "unused.asf";
        DWORD mode = 0;
        EXPECT_EQ(c.result, aflGetHyojunData(path, mode, got.get(), 0)) << c.what;
        EXPECT_EQ(c.messages, Sets()) << c.what;
        EXPECT_EQ(0u, mode) << c.what;
        if (c.result) {
            EXPECT_EQ(-1, FirstDiff(table->shoki, *got)) << c.what;
        } else {
            EXPECT_TRUE(*got == *sentinel) << c.what;
        }
        // a missing, old or newer file is rebuilt as the table's rules
        if ((c.setUp >= 1 && c.setUp <= 3) || c.setUp == 6) {
            tagBFL_StdHead h{};
            ASSERT_EQ(1, aflCheckHyojyunFile(m_init.c_str(), &h)) << c.what;
            EXPECT_EQ(2, h.bySubKind);
            EXPECT_EQ(kTableVersion, h.version);
        }
        EXPECT_FALSE(lscriptPending("bmsgDispMsgBox")) << c.what;
    }
    RemoveDirectoryA(m_init.c_str());
}

// The path names a file that does not exist and mode asks for a user file. The call then goes
// round question and chooser until a usable file is picked or the user says no.
TEST_F(ChoiceTest, UnreadableUserFileAsksTheUserWhoMayChooseAnotherOrRefuse)
{
    std::unique_ptr<ZGB_CShoki> chosenRules = Filled(62);
    const std::string good = UserFile("good.asf", kTableVersion, *chosenRules);
    // The same rules as in good.asf, so only the version can make this file unwelcome.
    const std::string newer = UserFile("newer.asf", BCM_CVersion(2, 11, 0, 0), *chosenRules);
    const std::string junk = Path("junk.asf");
    Save(junk, Bytes(200, 'j'));
    // the question is a yes/no box, so the user can refuse it
    EXPECT_EQ((UINT)MB_YESNO, bmsgGetStyle(AFL_MSG_ASK_OTHER, 2) & MB_TYPEMASK);

    // A cancelled chooser and a newer file both lead back to the question. A file that holds no
    // rules is turned down inside the chooser, which opens again without a new question. In the
    // newer case the boxes are Yes, OK for the notice, No, and OK for the notice that the initial
    // values are used.
    const struct {
        const char* what;
        std::vector<int> boxes;                 // answers in order
        std::vector<const char*> dialogs;       // chooser answers (null: cancel)
        std::vector<DWORD> messages;            // shown, in order
        std::string path;                       // path afterwards
        DWORD mode;
    } cases[] = {
        {"chosen", {IDYES}, {good.c_str()}, {AFL_MSG_ASK_OTHER}, good, 1},
        {"cancelled, asked again", {IDYES, IDYES}, {nullptr, good.c_str()},
         {AFL_MSG_ASK_OTHER, AFL_MSG_ASK_OTHER}, good, 1},
        {"no rule file chosen", {IDYES, IDOK}, {junk.c_str(), good.c_str()},
         {AFL_MSG_ASK_OTHER, AFL_MSG_NOT_RULES}, good, 1},
        {"newer file, then refused", {IDYES, IDOK, IDNO, IDOK}, {newer.c_str()},
         {AFL_MSG_ASK_OTHER, AFL_MSG_CHOSEN_NEWER, AFL_MSG_ASK_OTHER, AFL_MSG_INIT_USED}, Path("gone.asf"), 0},
        {"refused", {IDNO, IDOK}, {}, {AFL_MSG_ASK_OTHER, AFL_MSG_INIT_USED}, Path("gone.asf"), 0},
    };
    for (const auto& c : cases) {
        for (int b : c.boxes)
            lscriptPush("bmsgDispMsgBox", b);
        for (const char* d : c.dialogs)
            AfxTestAnswerFileDialog(d);
        ltraceClear();
        CString path = Path("gone.asf").c_str();
        DWORD mode = 1;
        std::unique_ptr<ZGB_CShoki> got = New();
        EXPECT_EQ(1, aflGetHyojunData(path, mode, got.get(), 0)) << c.what;
        EXPECT_EQ(c.messages, Boxes()) << c.what;
        EXPECT_STREQ(c.path.c_str(), path) << c.what;
        EXPECT_EQ(c.mode, mode) << c.what;
        if (c.mode == 1)
            EXPECT_EQ(-1, FirstDiff(*chosenRules, *got)) << c.what;
        // An answer left over would mean fewer dialogs than planned, and would also upset the next
        // case.
        EXPECT_EQ(0, AfxTestPendingCount()) << c.what;
        EXPECT_FALSE(lscriptPending("bmsgDispMsgBox")) << c.what;
        if (!c.dialogs.empty())
            EXPECT_NE(-1, ltraceFind("CFileDialog::DoModal(作図規則ﾌｧｲﾙの選択")) << c.what;
    }

    // declining switches the settings object to the initial-value file for good
    AGB_sCSys.m_nHyojunMode = 1;
    AGB_sCSys.m_strUserHyojunPath = Path("gone.asf").c_str();
    // Two answers serve the first call only. The second call has none queued and must show no box,
    // because the mode is already 0.
    Answer({IDNO, IDOK});
    std::unique_ptr<ZGB_CShoki> got = New();
    EXPECT_EQ(1, aflGetCurHyojunData(got.get()));
    EXPECT_EQ(0, AGB_sCSys.m_nHyojunMode);
    ltraceClear();
    EXPECT_EQ(1, aflGetCurHyojunData(got.get()));
    EXPECT_TRUE(Boxes().empty());
}

// Conversion needs new defaults, so an initial-value file is written first. Each case then reads
// through the settings object, which shows both what was converted and where the object points
// afterwards.
TEST_F(ChoiceTest, OldUserFilesAreConvertedBesideThemOrInPlace)
{
    std::unique_ptr<ZGB_CShoki> defaults = Filled(63), rules = Filled(64);
    ASSERT_EQ(1, aflWriteHyojyun(m_init.c_str(), defaults.get(), 2));
    // The point in this folder name must not pass for the start of an extension: "dir.v2\std" has
    // to become "dir.v2\std_4100QA7.asf".
    CreateDirectoryA(Path("dir.v2").c_str(), nullptr);
    // Files of 2.10.8 are converted beside the old one under a new name. Those of 2.10.15 keep
    // their name: build 20 is rewritten in place, while 27 and 8026 are left untouched. A .txt
    // name is read but not converted, although a name without extension is.
    const struct {
        const char* what;
        const char* name;
        BCM_CVersion v;
        const char* written;  // the converted file, or null
        bool switched;        // the settings object points at it
    } cases[] = {
        {"beside", "std.asf", BCM_CVersion(2, 10, 8, 20), "std_4100QA7.asf", true},
        {"no extension", "plain", BCM_CVersion(2, 10, 8, 20), "plain_4100QA7.asf", true},
        {"a point in the folder", "dir.v2\\std", BCM_CVersion(2, 10, 8, 20), "dir.v2\\std_4100QA7.asf", true},
        {"in place", "in.asf", BCM_CVersion(2, 10, 15, 20), "in.asf", false},
        {"current", "cur.asf", BCM_CVersion(2, 10, 15, 27), nullptr, false},
        {"adjusted build", "adj.asf", BCM_CVersion(2, 10, 15, 8026), nullptr, false},
        {"not a user file's name", "rules.txt", BCM_CVersion(2, 10, 8, 20), nullptr, false},
    };
    for (const auto& c : cases) {
        const std::string path = UserFile(c.name, c.v, *rules);
        const Bytes before = Load(path);
        AGB_sCSys.m_strUserHyojunPath = path.c_str();
        AGB_sCSys.m_nHyojunMode = 1;
        ltraceClear();
        std::unique_ptr<ZGB_CShoki> got = New();
        ASSERT_EQ(1, aflGetCurHyojunData(got.get())) << c.what;
        EXPECT_TRUE(Boxes().empty()) << c.what;
        const std::string now = (LPCSTR)AGB_sCSys.m_strUserHyojunPath;
        EXPECT_EQ(c.switched ? Path(c.written) : path, now) << c.what;
        if (c.written) {
            tagBFL_StdHead h{};
            ASSERT_EQ(1, aflCheckHyojyunFile(Path(c.written).c_str(), &h)) << c.what;
            EXPECT_EQ(0, h.bySubKind);
            EXPECT_EQ(kTableVersion, h.version) << c.what;
            std::unique_ptr<ZGB_CShoki> back = New();
            ASSERT_EQ(1, aflReadHyojyun(Path(c.written).c_str(), back.get(), 0, nullptr, 0));
            // m_exData is taken over from got, which keeps it out of the comparison.
            back->m_exData = got->m_exData;
            EXPECT_EQ(-1, FirstDiff(*got, *back)) << c.what;
            // A conversion in place does change the file, so this holds only when a new one was
            // made.
            if (c.switched)
                EXPECT_TRUE(before == Load(path)) << c.what;  // the old file stays
        } else {
            EXPECT_TRUE(before == Load(path)) << c.what;
        }
    }

    // a converted file that is there already: taken when current, else the
    // old file is read with the carried defaults; nothing is written
    for (const BCM_CVersion& existing : {BCM_CVersion(2, 10, 15, 30), BCM_CVersion(2, 10, 14, 1)}) {
        std::unique_ptr<ZGB_CShoki> conv = Filled(65);
        const std::string old = UserFile("two.asf", BCM_CVersion(2, 10, 8, 20), *rules);
        const std::string done = UserFile("two_4100QA7.asf", existing, *conv);
        const Bytes oldBytes = Load(old), doneBytes = Load(done);
        AGB_sCSys.m_strUserHyojunPath = old.c_str();
        AGB_sCSys.m_nHyojunMode = 1;
        std::unique_ptr<ZGB_CShoki> got = New();
        ASSERT_EQ(1, aflGetCurHyojunData(got.get()));
        const bool current = existing.m_dwSub == 15;
        EXPECT_STREQ((current ? done : old).c_str(), AGB_sCSys.m_strUserHyojunPath);
        EXPECT_TRUE(oldBytes == Load(old));
        EXPECT_TRUE(doneBytes == Load(done));
        EXPECT_EQ(current ? std::string(conv->m_pyoto[9].GetYotoName()) : std::string(rules->m_pyoto[9].GetYotoName()),
                  got->m_pyoto[9].GetYotoName());
    }

    // without new defaults nothing is converted
    DeleteFileA(m_init.c_str());
    // With the initial-value file and the table both gone there is nothing to take defaults from.
    // The read then fails after three messages instead of converting with old values alone.
    DeleteFileA(m_equip + "Hyojunch.Hyt");
    const std::string path = UserFile("nodef.asf", BCM_CVersion(2, 10, 8, 20), *rules);
    AGB_sCSys.m_strUserHyojunPath = path.c_str();
    AGB_sCSys.m_nHyojunMode = 1;
    Answer({IDOK, IDOK, IDOK});
    ltraceClear();
    std::unique_ptr<ZGB_CShoki> got = New();
    EXPECT_EQ(0, aflGetCurHyojunData(got.get()));
    EXPECT_EQ((std::vector<DWORD>{AFL_MSG_INIT_MISSING, AFL_MSG_NO_TABLE, AFL_MSG_NODEFAULTS}), Boxes());
    EXPECT_EQ(-1, lfileCheckPath(Path("nodef_4100QA7.asf").c_str()));
}

// Each old version has a level, the first carrying step that applies to it. Later steps all apply
// too, so a value of step n comes out changed when the level is from 0 to n. Steps up to 7 copy
// from the new defaults; 8 to 11 put in fixed values.
TEST_F(ChoiceTest, ConvertedRulesCarryTheNewDefaultsOfTheFilesLevel)
{
    // new defaults and old rules that differ in every carried value
    std::unique_ptr<ZGB_CShoki> d = Filled(66), s = Filled(67);
    // Different values on the two sides are what makes the checks tell anything: equal ones would
    // pass whichever set they came from.
    zgbPjidoSetAutoJoint(d->m_pjido, 7, "DDDD", "EEEE", 70);
    zgbPjidoSetAutoJoint(s->m_pjido, 3, "SSSS", "TTTT", 30);
    for (int i = 0; i < 5; ++i) {
        zgbSonotaSetReiR(d->m_sonota[i], 9);
        zgbSonotaSetReiR(s->m_sonota[i], 4);
    }
    zgbSonotaSetScale(d->m_sonota[4], 99);
    zgbSonotaSetScale(s->m_sonota[4], 33);
    for (int at : {ZGB_D2_MEIBAN, ZGB_D2_BOKIHIDE, ZGB_D2_DKEIJO, ZGB_D2_PKEIJO, ZGB_D2_BOKIIDO, ZGB_D2_LAYNAME}) {
        zgbDrawSet2(d->m_draw, at, 7);
        zgbDrawSet2(s->m_draw, at, 3);
    }
    zgbYotoSetPaintRGB(d->m_pyoto[0], 0x123456);
    zgbYotoSetPaintRGB(s->m_pyoto[0], 0x654321);
    zgbYotoSetPaintRGB(d->m_dyoto[19], 0x111111);
    zgbYotoSetPaintRGB(s->m_dyoto[19], 0x222222);
    d->m_pjido.v210B.data[ZGB_PJB_COMPHIDE] = 7;
    s->m_pjido.v210B.data[ZGB_PJB_COMPHIDE] = 3;
    d->m_pjido.v210B.data[ZGB_PJB_TANHIDE] = 7;
    s->m_pjido.v210B.data[ZGB_PJB_TANHIDE] = 3;
    zgbDrawSetFlChangeValue(d->m_draw, 5);
    zgbDrawSetFlChangeValue(s->m_draw, 7);
    zgbKibanSetValues(d->m_kiban, 1, 1, 1, 1, 1);
    zgbKibanSetValues(s->m_kiban, 2, 2, 2, 2, 2);
    zgbDrawSetRouteBoki(s->m_draw, 0);
    s->m_draw.data[ZGB_DR_TEMPVIEW] = 1;
    ASSERT_EQ(1, aflWriteHyojyun(m_init.c_str(), d.get(), 2));

    const struct {
        BCM_CVersion v;
        int level;  // -1: none
    } cases[] = {
        {BCM_CVersion(1, 30, 0, 0), 0},     {BCM_CVersion(2, 0, 5, 11), 0},  {BCM_CVersion(2, 0, 5, 12), 1},
        {BCM_CVersion(2, 0, 5, 13), 2},     {BCM_CVersion(2, 0, 5, 14), 3},  {BCM_CVersion(2, 0, 5, 8020), 4},
        {BCM_CVersion(2, 0, 6, 1), -1},     {BCM_CVersion(2, 10, 0, 5), 4},  {BCM_CVersion(2, 10, 2, 1), 6},
        {BCM_CVersion(2, 10, 4, 5), 6},     {BCM_CVersion(2, 10, 4, 6), 7},  {BCM_CVersion(2, 10, 4, 7), 8},
        {BCM_CVersion(2, 10, 7, 11), 8},    {BCM_CVersion(2, 10, 7, 12), 9}, {BCM_CVersion(2, 10, 8, 16), 9},
        {BCM_CVersion(2, 10, 8, 17), 10},   {BCM_CVersion(2, 10, 9, 1), -1}, {BCM_CVersion(2, 10, 11, 19), 10},
        {BCM_CVersion(2, 10, 11, 20), 11},  {BCM_CVersion(2, 10, 12, 3), -1}, {BCM_CVersion(2, 10, 13, 21), 11},
        {BCM_CVersion(2, 10, 13, 22), -1},  {BCM_CVersion(2, 10, 15, 26), -1},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.v.m_dwMajor) + "." + std::to_string(c.v.m_dwMinor) + "." +
                                 std::to_string(c.v.m_dwSub) + "." + std::to_string(c.v.m_dwBuild);
        const std::string name = "lvl" + std::to_string(n++) + ".asf";
        const std::string path = UserFile(name.c_str(), c.v, *s);
        // what the old file gives over the new defaults, before anything is carried
        std::unique_ptr<ZGB_CShoki> r(new ZGB_CShoki(*d));
        // Read over a copy of d, so parts the old file does not supply hold the new defaults here
        // as well. This is the expected result wherever no step applies.
        ASSERT_EQ(1, aflReadHyojyun(path.c_str(), r.get(), 0, nullptr, 1)) << what;
        CString p = path.c_str();
        DWORD mode = 1;
        std::unique_ptr<ZGB_CShoki> got = New();
        ASSERT_EQ(1, aflGetDirectHyojunData(p, mode, got.get())) << what;
        const auto from = [&](int step) -> const ZGB_CShoki& { return c.level >= 0 && c.level <= step ? *d : *r; };
        const auto at = [&](int step) { return c.level >= 0 && c.level <= step; };
        EXPECT_EQ(0, std::memcmp(got->m_pjido.pjido.data, from(0).m_pjido.pjido.data, 16)) << what;
        EXPECT_EQ(zgbSonotaReiR(from(0).m_sonota[2]), zgbSonotaReiR(got->m_sonota[2])) << what;
        EXPECT_EQ(zgbSonotaScale(from(0).m_sonota[4]), zgbSonotaScale(got->m_sonota[4])) << what;
        EXPECT_EQ(zgbDraw2(from(1).m_draw, ZGB_D2_MEIBAN), zgbDraw2(got->m_draw, ZGB_D2_MEIBAN)) << what;
        EXPECT_EQ(zgbDraw2(from(2).m_draw, ZGB_D2_PKEIJO), zgbDraw2(got->m_draw, ZGB_D2_PKEIJO)) << what;
        EXPECT_EQ(zgbDraw2(from(3).m_draw, ZGB_D2_LAYNAME), zgbDraw2(got->m_draw, ZGB_D2_LAYNAME)) << what;
        EXPECT_EQ(0, std::memcmp(&got->m_kibanAttr, &from(4).m_kibanAttr, sizeof(got->m_kibanAttr))) << what;
        EXPECT_EQ(0, std::memcmp(got->m_kiban.data + 20, from(4).m_kiban.data + 20, 12)) << what;
        EXPECT_EQ(zgbYotoPaintRGB(from(6).m_pyoto[0]), zgbYotoPaintRGB(got->m_pyoto[0])) << what;
        EXPECT_EQ(zgbYotoPaintRGB(from(6).m_dyoto[19]), zgbYotoPaintRGB(got->m_dyoto[19])) << what;
        EXPECT_EQ(from(7).m_pjido.v210B.data[ZGB_PJB_COMPHIDE], got->m_pjido.v210B.data[ZGB_PJB_COMPHIDE]) << what;
        // From here the new value is a constant rather than one of d: 1000, 1, 12.5 and 1 for
        // levels up to 8, 9, 10 and 11.
        EXPECT_EQ(at(8) ? 1000u : zgbDrawFlChangeValue(r->m_draw), zgbDrawFlChangeValue(got->m_draw)) << what;
        EXPECT_EQ(at(9) ? 1 : r->m_pjido.v210B.data[ZGB_PJB_TANHIDE], got->m_pjido.v210B.data[ZGB_PJB_TANHIDE]) << what;
        EXPECT_EQ(at(10) ? 12.5 : zgbKibanValue(from(4).m_kiban, 0), zgbKibanValue(got->m_kiban, 0)) << what;
        EXPECT_EQ(at(11) ? 1 : zgbDrawRouteBoki(r->m_draw), zgbDrawRouteBoki(got->m_draw)) << what;
    }
}

// The second argument of the chooser is a set of bits: 1 for user files, 2 for tables, 4 for
// initial-value files. It decides both the filter shown and which answers are taken.
TEST_F(ChoiceTest, ChooserOffersTheKindsAskedForAndTakesOnlyMatchingFiles)
{
    std::unique_ptr<ZGB_CShoki> s = Filled(68);
    ASSERT_EQ(1, aflWriteHyojyun(Path("t.hyt").c_str(), s.get(), 1));
    ASSERT_EQ(1, aflWriteHyojyun(Path("u.asf").c_str(), s.get(), 0));
    // A user rule file under an initial-value file's name, so name and contents disagree.
    const std::string mislabelled = Path("u.nxs");
    CopyFileA(Path("u.asf").c_str(), mislabelled.c_str(), FALSE);

    CString path = "start.asf";
    EXPECT_EQ(0, aflSelUserShokFile(path, 0, nullptr));
    EXPECT_EQ(-1, ltraceFind("CFileDialog::DoModal"));
    ltraceClear();
    // Null stands for Cancel: the call returns 0 and leaves path as it was, after logging its
    // filter with all three kinds.
    AfxTestAnswerFileDialog(nullptr);
    EXPECT_EQ(0, aflSelUserShokFile(path, 7, nullptr));
    const std::vector<std::string> filter = ltraceEntries("aflSelUserShokFile(");
    ASSERT_EQ(1u, filter.size());
    EXPECT_EQ("aflSelUserShokFile(作図規則ﾌｧｲﾙ (*.asf)|*.asf|作図規則ﾃｰﾌﾞﾙﾌｧｲﾙ (*.hyt)|*.hyt|"
              "VELK初期値ﾌｧｲﾙ (*.nxs)|*.nxs||)",
              filter[0]);
    EXPECT_STREQ("start.asf", path);

    // a table when user files are asked for, a user file named like an
    // initial-value file, and an empty answer: shown again; then a user file
    ltraceClear();
    // The first three answers open the chooser again and the fourth ends it. An empty string is an
    // answer of its own, unlike null. Only one of the three refusals shows a message, hence the
    // single OK and the four dialogs counted below.
    for (const std::string& a : {Path("t.hyt"), mislabelled, std::string(), Path("u.asf")})
        AfxTestAnswerFileDialog(a.c_str());
    Answer({IDOK});
    EXPECT_EQ(1, aflSelUserShokFile(path, 1 | 4, nullptr));
    EXPECT_STREQ(Path("u.asf").c_str(), path);
    EXPECT_EQ(std::vector<DWORD>{AFL_MSG_NOT_RULES}, Boxes());
    EXPECT_EQ(4u, ltraceEntries("CFileDialog::DoModal").size());
    // The table refused above is taken once tables are asked for.
    AfxTestAnswerFileDialog(Path("t.hyt").c_str());
    EXPECT_EQ(1, aflSelUserShokFile(path, 2, nullptr));
    EXPECT_STREQ(Path("t.hyt").c_str(), path);
}
