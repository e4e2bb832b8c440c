// The equipment's sub-database exchange on real SQLite sub-databases:
// export by selection with usage attributes, long names and the stock
// classes, import in both modes, the stock-class copy that fails without
// harm, and the difference merge; checked with queries on the files.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "AGB/AGB_CSys.h"
#include "AIF/AIF_SubExIm.h"
#include "NXZDRIVE/ZSA_CAttrTable.h"
#include "afx/afxdao.h"
#include "vq_sqlite.h"

using vqsql::Query;

namespace {

// Make turns one Comp into a component record, its class, its numbered usage attributes and,
// unless longName is null, a long name.
struct Comp {
    const char* kind;
    const char* key;
    std::vector<const char*> attrs;   // usage attributes "use=value"
    const char* longName;
};

class SubDbTest : public ::testing::Test {
protected:
    // The build kind, process id and test name make the directory name, so tests running side by
    // side do not share files. If the directory already exists, CreateDirectoryA fails and Clean
    // empties what is there.
    void SetUp() override
    {
        char dir[MAX_PATH];
        GetTempPathA(MAX_PATH, dir);
        m_dir = std::string(dir) + "vq_subdb_" + std::to_string(EQUIP_KIND) + "_" +
                std::to_string(GetCurrentProcessId()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + "\\";
        CreateDirectoryA(m_dir.c_str(), nullptr);
        Clean();
    }
    void TearDown() override
    {
        // RemoveDirectoryA takes only an empty directory, so the files have to go first.
        Clean();
        RemoveDirectoryA(m_dir.c_str());
    }
    void Clean()
    {
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((m_dir + "*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE)
            return;
        do {
            // This test also passes over the "." and ".." entries, which the search returns as
            // directories.
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileA((m_dir + fd.cFileName).c_str());
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    std::string Path(const char* name) const { return m_dir + name; }

    // A sub-database with the components (their usage attributes in its own
    // file) and, when stock is given, a stock-class table of those codes.
    void Make(const std::string& path, const std::vector<Comp>& comps, std::vector<const char*> stock = {},
              bool withStock = true)
    {
        CIF_SDB db;
        // A failed ASSERT in here leaves Make alone; the calling test goes on with whatever was
        // written so far.
        ASSERT_TRUE(db.Open(path.c_str(), CIF_OPEN_CREATE));
        for (const Comp& c : comps) {
            db.m_strKind = c.kind;
            db.m_strKey = c.key;
            db.m_strName = CString("名称") + c.key;
            // The component names its own file as the place of its attributes. After an export
            // this path must be the destination's, which the attribute test checks.
            db.m_strAttrPath = db.GetPath();
            db.m_data.SetSize(3);
            db.m_data[0] = 0x81;
            db.PutComp();
            db.PutClass(c.kind, CString("分類") + c.kind);
            if (c.longName) {
                ASSERT_TRUE(cifLgNmRegLongName(&db, c.key, c.longName));
            }
            // The table is opened for every component, even one without attributes such as D-200,
            // while db still has the same file open.
            ZSA_CAttrTable t;
            ASSERT_TRUE(t.Open(path.c_str(), ZSA_OPEN_WRITE, ZSA_OPT_CREATE));
            // Numbering starts again at 1 for each component: the two attributes of D-100 become
            // records 1 and 2, the order the queries sort by.
            int n = 0;
            for (const char* a : c.attrs) {
                // Each text must contain '='. For "用途=給気" the bytes before it become the use and
                // those after it the value; without one, eq would be null.
                const char* eq = strchr(a, '=');
                ZSA_CSiyoAttrRec r;
                r.m_strYoto = CString(a, (int)(eq - a));
                r.m_strValue = eq + 1;
                ASSERT_TRUE(t.RecordAdd(++n, c.key, r));
            }
        }
        if (withStock) {
            CDaoDatabase* d = db.GetDatabase();
            CDaoTableDef td(d);
            td.Create(AIF_SubExIm::kStockTable);
            // The width of 16 matters: the failed-copy test relies on a code longer than this.
            td.CreateField("ｺｰﾄﾞ", dbText, 16, dbVariableField);
            td.CreateField("名称", dbText, 64, dbVariableField);
            td.Append();
            for (const char* s : stock) {
                CString sql;
                // The code goes in twice: "S1" gives the record S1, 在庫S1.
                sql.Format("INSERT INTO [ｽﾄｯｸ分類] VALUES ('%s', '在庫%s')", s, s);
                d->Execute(sql);
            }
        }
    }
    std::string m_dir;
};

// Builds the selection list that Export takes. The texts are read as pairs of class and key, while
// "*" stands by itself for every component.
class Selection {
public:
    explicit Selection(std::initializer_list<const char*> texts)
    {
        m_list.Create(4, 4);
        for (const char* t : texts) {
            tagC_SelCompList e = {};
            // The entry was zeroed, and the copy cuts a text at the buffer size with its
            // terminator kept.
            lstrcpynA(e.szText, t, sizeof e.szText);
            m_list.Add(&e);
        }
    }
    // The list belongs to this object, so the Selection must live until the call that uses the
    // pointer has returned.
    B_CAEAR<tagC_SelCompList>* Get() { return &m_list; }

private:
    B_CAEAR<tagC_SelCompList> m_list;
};

// Two components share a class and one of them has neither attributes nor a long name, so a
// selection that matched by class alone would bring in D-200 too.
const std::vector<Comp> kComps = {
    {"ﾀﾞｸﾄ", "D-100", {"用途=給気", "材質=亜鉛"}, "角ダクト 100"},
    {"ﾀﾞｸﾄ", "D-200", {}, nullptr},
    {"機器", "FCU-1", {"用途=冷房"}, "ファンコイル"},
};

TEST_F(SubDbTest, ExportTakesTheSelectedComponents)
{
    struct Case {
        const char* what;
        std::initializer_list<const char*> sel;
        // Expected keys in sorted order. Query joins records with ";" and the fields of a record
        // with "|".
        const char* keys;
    };
    const Case cases[] = {
        {"every component", {"*"}, "D-100;D-200;FCU-1"},
        {"\"*\" after others", {"D-200", "*"}, "D-100;D-200;FCU-1"},
        {"both texts of one", {"ﾀﾞｸﾄ", "D-200"}, "D-200"},
        {"both texts of two", {"機器", "FCU-1", "ﾀﾞｸﾄ", "D-100"}, "D-100;FCU-1"},
        {"the key alone", {"D-200"}, ""},
        {"the class alone", {"ﾀﾞｸﾄ"}, ""},
        {"an empty list", {}, ""},
    };
    const std::string src = Path("src.sdb");
    Make(src, kComps);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dst = Path("dst.sdb");
        // Without this the components of the case before would still be in the destination, and
        // the cases that expect nothing would fail.
        DeleteFileA(dst.c_str());
        AIF_SubExIm ex;
        Selection sel(c.sel);
        // A selection that matches nothing is no error: the answer is 0 and the component table
        // exists but is empty.
        EXPECT_EQ(0, ex.Export(src.c_str(), dst.c_str(), sel.Get(), nullptr));
        EXPECT_EQ(c.keys, Query(dst, "SELECT 部品ｷｰ FROM 部品 ORDER BY 部品ｷｰ"));
    }
}

TEST_F(SubDbTest, ExportCarriesAttributesLongNamesAndReplacesTheStockTable)
{
    const std::string src = Path("src.sdb"), dst = Path("dst.sdb");
    Make(src, kComps, {"S1", "S2"});
    // the destination's own stock table is of another form
    {
        // The inner block ends the life of this object before the export opens the same file.
        CIF_SDB d;
        ASSERT_TRUE(d.Open(dst.c_str(), CIF_OPEN_CREATE));
        d.GetDatabase()->Execute("CREATE TABLE [ｽﾄｯｸ分類] ([古い] LONG)");
        d.GetDatabase()->Execute("INSERT INTO [ｽﾄｯｸ分類] VALUES (7)");
    }
    AIF_SubExIm ex;
    Selection sel({"ﾀﾞｸﾄ", "D-100"});
    ASSERT_EQ(0, ex.Export(src.c_str(), dst.c_str(), sel.Get(), nullptr));
    EXPECT_EQ("D-100|1|用途|給気;D-100|2|材質|亜鉛", Query(dst, "SELECT 部品ｷｰ, 番号, 用途, 値 FROM 使用属性 ORDER BY 番号"));
    EXPECT_EQ("D-100|角ダクト 100", Query(dst, "SELECT * FROM 長名称"));
    // the attribute table moved with the component into the destination
    char full[MAX_PATH];
    GetFullPathNameA(dst.c_str(), MAX_PATH, full, nullptr);
    EXPECT_EQ(std::string(full), Query(dst, "SELECT 属性表 FROM 部品"));
    // The class of the selected component comes along; 機器, which has no selected component, does
    // not.
    EXPECT_EQ("ﾀﾞｸﾄ|分類ﾀﾞｸﾄ", Query(dst, "SELECT * FROM 分類"));
    // the stock table is the source's, definition and records
    EXPECT_EQ("ｺｰﾄﾞ|VARCHAR(16);名称|VARCHAR(64)", Query(dst, "SELECT name, type FROM pragma_table_info('ｽﾄｯｸ分類')"));
    EXPECT_EQ("S1|在庫S1;S2|在庫S2", Query(dst, "SELECT * FROM ｽﾄｯｸ分類 ORDER BY 1"));
    // The pattern would also catch a helper table with a similar name, so the single result shows
    // that the copy left none behind.
    EXPECT_EQ("ｽﾄｯｸ分類", Query(dst, "SELECT name FROM sqlite_master WHERE name LIKE 'ｽﾄｯｸ%'"));
}

TEST_F(SubDbTest, SourceWithoutStockTableLeavesTheDestinationsAndSucceeds)
{
    const std::string src = Path("src.sdb"), dst = Path("dst.sdb");
    Make(src, kComps, {}, false);
    Make(dst, {}, {"D1"});
    AIF_SubExIm ex;
    Selection sel({"*"});
    EXPECT_EQ(0, ex.Export(src.c_str(), dst.c_str(), sel.Get(), nullptr));
    EXPECT_EQ("D1|在庫D1", Query(dst, "SELECT * FROM ｽﾄｯｸ分類"));
    EXPECT_EQ("3", Query(dst, "SELECT count(*) FROM 部品"));
}

TEST_F(SubDbTest, FailedStockCopyKeepsTheDestinationsTableAndIsReported)
{
    const std::string src = Path("src.sdb"), dst = Path("dst.sdb");
    Make(src, kComps, {"S1"});
    Make(dst, {}, {"D1"});
    {
        // a record that another program wrote, too long for its field
        CIF_SDB s;
        ASSERT_TRUE(s.Open(src.c_str(), CIF_OPEN_WRITE));
        // SQLite does not enforce the declared length, so these 26 letters enter a field of 16
        // here and it is the later copy that fails. S1 is in the table as well, so a half-finished
        // copy would show in the check for D1.
        s.GetDatabase()->Execute("INSERT INTO [ｽﾄｯｸ分類] VALUES ('ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'x')");
    }
    AIF_SubExIm ex;
    Selection sel({"*"});
    // The stock failure is the answer of the whole export, although the components have arrived.
    EXPECT_EQ(CIF_ERR_DAO, ex.Export(src.c_str(), dst.c_str(), sel.Get(), nullptr));
    EXPECT_EQ("D1|在庫D1", Query(dst, "SELECT * FROM ｽﾄｯｸ分類"));
    EXPECT_EQ("ｽﾄｯｸ分類", Query(dst, "SELECT name FROM sqlite_master WHERE name LIKE 'ｽﾄｯｸ%'"));
    // the components were exchanged all the same
    EXPECT_EQ("3", Query(dst, "SELECT count(*) FROM 部品"));
    // the source is closed again: it can be replaced
    EXPECT_TRUE(DeleteFileA(src.c_str()));
}

TEST_F(SubDbTest, ImportModeOneTakesTheStockTableModeTwoNever)
{
    const std::string src = Path("src.sdb");
    Make(src, kComps, {"S1"});
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        const std::string dst = Path("dst.sdb");
        DeleteFileA(dst.c_str());
        // Each mode starts from a fresh destination holding an older D-100, so the import has to
        // replace one component and add two.
        Make(dst, {{"ﾀﾞｸﾄ", "D-100", {"用途=古い"}, nullptr}}, {"D1"});
        {
            CIF_SDB d;
            ASSERT_TRUE(d.Open(dst.c_str(), CIF_OPEN_WRITE));
            // Make gives source and destination the same class name; without a different one here,
            // keeping and replacing the class would look alike.
            d.PutClass("ﾀﾞｸﾄ", "元の分類");
        }
        AIF_SubExIm ex;
        // No selection list means every component of the source.
        EXPECT_EQ(0, ex.Import(src.c_str(), dst.c_str(), nullptr, mode, 0));
        EXPECT_EQ("D-100;D-200;FCU-1", Query(dst, "SELECT 部品ｷｰ FROM 部品 ORDER BY 1"));
        // the usage attributes are the source's
        EXPECT_EQ("用途|給気;材質|亜鉛", Query(dst, "SELECT 用途, 値 FROM 使用属性 WHERE 部品ｷｰ='D-100' ORDER BY 番号"));
        EXPECT_EQ(mode == 1 ? "S1|在庫S1" : "D1|在庫D1", Query(dst, "SELECT * FROM ｽﾄｯｸ分類"));
        // a plain import only adds classes; a merge replaces them
        EXPECT_EQ(mode == 1 ? "元の分類" : "分類ﾀﾞｸﾄ", Query(dst, "SELECT 名称 FROM 分類 WHERE 分類='ﾀﾞｸﾄ'"));
    }
    // a missing destination is made only with flag 1
    AIF_SubExIm ex;
    EXPECT_EQ(CIF_ERR_DEST, ex.Import(src.c_str(), Path("none.sdb").c_str(), nullptr, 1, 0));
    EXPECT_EQ(0, ex.Import(src.c_str(), Path("new.sdb").c_str(), nullptr, 1, 1));
    EXPECT_EQ("3", Query(Path("new.sdb"), "SELECT count(*) FROM 部品"));
    // Source and destination must be different files, and the mode must be 1 or 2; otherwise the
    // answer is a parameter error.
    EXPECT_EQ(CIF_ERR_PARAM, ex.Import(src.c_str(), src.c_str(), nullptr, 1, 0));
    EXPECT_EQ(CIF_ERR_PARAM, ex.Import(src.c_str(), Path("new.sdb").c_str(), nullptr, 3, 0));
}

TEST_F(SubDbTest, MergeTakesInEachDifferenceOnce)
{
    // The letter needs a terminator to be joined as a string. The names become SUB, the letter and
    // .sdb for the main file, with _1 and _2 before the extension for the differences.
    char letter[2] = {(char)EQ_LETTER, 0};
    const std::string main = Path((std::string("SUB") + letter + ".sdb").c_str());
    const std::string diff1 = Path((std::string("SUB") + letter + "_1.sdb").c_str());
    const std::string diff2 = Path((std::string("SUB") + letter + "_2.sdb").c_str());
    // D-100 will be replaced by the first difference, and its second attribute 色 must vanish with
    // it. K-9 is in no difference and must stay as it is.
    Make(main, {{"ﾀﾞｸﾄ", "D-100", {"用途=古い", "色=赤"}, nullptr}, {"機器", "K-9", {"用途=残る"}, nullptr}}, {"M1"});
    Make(diff1, {{"ﾀﾞｸﾄ", "D-100", {"用途=新しい"}, nullptr}}, {"X1"});
    Make(diff2, {{"機器", "FCU-1", {}, "ファンコイル"}}, {});
    EXPECT_EQ(1, agbSabunMerge(m_dir.c_str(), EQ_LETTER, nullptr));
    // the differed component's attributes are the difference's alone
    EXPECT_EQ("用途|新しい", Query(main, "SELECT 用途, 値 FROM 使用属性 WHERE 部品ｷｰ='D-100'"));
    EXPECT_EQ("用途|残る", Query(main, "SELECT 用途, 値 FROM 使用属性 WHERE 部品ｷｰ='K-9'"));
    EXPECT_EQ("D-100;FCU-1;K-9", Query(main, "SELECT 部品ｷｰ FROM 部品 ORDER BY 1"));
    EXPECT_EQ("ファンコイル", Query(main, "SELECT 長名称 FROM 長名称"));
    EXPECT_EQ("M1|在庫M1", Query(main, "SELECT * FROM ｽﾄｯｸ分類")) << "a merge takes no stock classes";
    // A difference that was taken in is deleted, which is why a second merge finds nothing to do.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(diff1.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(diff2.c_str()));
    // nothing left: success again; no main sub-database: 0
    EXPECT_EQ(1, agbSabunMerge(m_dir.c_str(), EQ_LETTER, nullptr));
    DeleteFileA(main.c_str());
    EXPECT_EQ(0, agbSabunMerge(m_dir.c_str(), EQ_LETTER, nullptr));
}

TEST_F(SubDbTest, FailedDifferenceStaysForTheNextAttempt)
{
    char letter[2] = {(char)EQ_LETTER, 0};
    const std::string main = Path((std::string("SUB") + letter + ".sdb").c_str());
    const std::string diff = Path((std::string("SUB") + letter + "_1.sdb").c_str());
    Make(main, {}, {});
    // no sub-database at all
    HANDLE h = CreateFileA(diff.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    // The 23 bytes are the text without its terminator. They do not form a SQLite header, so the
    // file cannot be read as a database.
    WriteFile(h, "garbage, not a database", 23, &n, nullptr);
    // The file was opened with no sharing, so the merge could not open it while this handle
    // exists.
    CloseHandle(h);
    EXPECT_EQ(0, agbSabunMerge(m_dir.c_str(), EQ_LETTER, nullptr));
    // The unread difference is kept and the main sub-database stays empty, so the merge can be
    // tried again.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(diff.c_str()));
    EXPECT_EQ("0", Query(main, "SELECT count(*) FROM 部品"));
}

} // namespace
