// The DAO classes on SQLite: table definitions with their fields and
// indexes, recordsets, DAO errors as exceptions and transactions, checked
// against the file itself through SQLite's own interface.
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "afx/afxdao.h"
#include "vq_sqlite.h"

using vqsql::Query;

namespace {

// Runs the DAO classes on a new SQLite file for each test and then reads that file through Query,
// so results are also checked on a path that bypasses the DAO objects. The fixture names the file
// after the running test; MakeParts builds a table with two indexes and AddPart adds rows, in that
// order. Query answers with one string, columns joined by "|" and rows by ";", which explains the
// form of the expected values. DaoError turns a thrown exception into a number, so failures can be
// compared like ordinary results.
std::string TempPath(const char* tag) { return vqsql::TempPath("vq_dao", tag); }

// The DAO error number of what the call throws (0 when it throws nothing).
template <class F> long DaoError(F f)
{
    // Only CDaoException pointers are caught here; anything else goes on to the test framework and
    // fails the test.
    try {
        f();
    } catch (CDaoException* e) {
        // Without an engine record the framework's own code comes back negated, which keeps it
        // apart from positive engine numbers such as 3022.
        const long code = e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : -e->m_nAfxDaoError;
        // MFC exceptions are thrown by pointer and are released with Delete. The code is read
        // first because e is gone afterwards.
        e->Delete();
        return code;
    }
    return 0;
}

class DaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = TempPath(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A file left by a broken-off run would make Create fail with 3204.
        DeleteFileA(m_path.c_str());
    }
    void TearDown() override { DeleteFileA(m_path.c_str()); }

    // "部品": 分類 text 64, 部品ｷｰ text 64, 番号 counter, 重さ double,
    // ﾃﾞｰﾀ long binary; primary index on 分類 and 部品ｷｰ, a second one on 番号.
    void MakeParts(CDaoDatabase& db)
    {
        CDaoTableDef td(&db);
        td.Create("部品");
        td.CreateField("分類", dbText, 64, dbVariableField);
        td.CreateField("部品ｷｰ", dbText, 64, dbVariableField);
        td.CreateField("番号", dbLong, 4, dbAutoIncrField);
        td.CreateField("重さ", dbDouble, 8);
        td.CreateField("ﾃﾞｰﾀ", dbLongBinary, 0);
        // pk only points to this array, so it has to live until CreateIndex has read it. Its order
        // is the order of the key columns.
        CDaoIndexFieldInfo keys[2];
        keys[0].m_strName = "分類";
        keys[1].m_strName = "部品ｷｰ";
        CDaoIndexInfo pk;
        pk.m_strName = "PrimaryKey";
        pk.m_pFieldInfos = keys;
        pk.m_nFields = 2;
        pk.m_bPrimary = pk.m_bUnique = TRUE;
        td.CreateIndex(pk);
        CDaoIndexFieldInfo num;
        num.m_strName = "番号";
        num.m_bDescending = TRUE;
        CDaoIndexInfo ix;
        ix.m_strName = "番号順";
        ix.m_pFieldInfos = &num;
        ix.m_nFields = 1;
        td.CreateIndex(ix);
        // Both arrays are locals of this method. Clearing the pointers keeps the info objects from
        // leaving scope with an address that is not theirs to release.
        pk.m_pFieldInfos = nullptr;   // borrowed
        ix.m_pFieldInfos = nullptr;
        // Fields and indexes are gathered in the definition first, and Append then puts the table
        // into the database.
        td.Append();
        td.Close();
    }
    void AddPart(CDaoDatabase& db, const char* kind, const char* key, double weight)
    {
        CDaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, "SELECT * FROM [部品]", dbAppendOnly);
        // AddNew opens the record that the SetFieldValue calls fill, and Update stores it. 番号 is
        // left out on purpose, since the counter supplies it.
        rs.AddNew();
        rs.SetFieldValue("分類", kind);
        rs.SetFieldValue("部品ｷｰ", key);
        rs.SetFieldValue("重さ", COleVariant(weight));
        // The zero byte would cut the blob short if it were handled as text, and the bytes above
        // 0x7F would show a sign or code page conversion.
        const BYTE blob[3] = {0, 0xFF, 0x81};
        rs.SetFieldValue("ﾃﾞｰﾀ", COleVariant(blob, sizeof(blob)));
        rs.Update();
        rs.Close();
    }
    std::string m_path;
};

TEST_F(DaoTest, TableDefinitionsAreSqliteTablesAndReadBack)
{
    {
        CDaoDatabase db;
        db.Create(m_path.c_str());
        MakeParts(db);
        EXPECT_EQ(1, db.GetTableDefCount());
        // Closed before Query and the second Open, so both see what reached the file and not what
        // this object remembers.
        db.Close();
    }
    // the file is a plain SQLite database: its table, columns and indexes
    EXPECT_EQ("部品", Query(m_path, "SELECT name FROM sqlite_master WHERE type='table'"));
    // SQLite keeps the declared type text as written, so the size 64 and the counter property can
    // be seen in the schema.
    EXPECT_EQ("分類|VARCHAR(64);部品ｷｰ|VARCHAR(64);番号|COUNTER;重さ|DOUBLE;ﾃﾞｰﾀ|LONGBLOB",
              Query(m_path, "SELECT name, type FROM pragma_table_info('部品')"));
    // Indexes that SQLite makes by itself for a key constraint have no SQL text, so this condition
    // leaves them out and only the second index is listed. Index names share one namespace in a
    // SQLite schema; the table name in front keeps equal names of two tables apart.
    EXPECT_EQ("部品.番号順", Query(m_path, "SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL"));

    CDaoDatabase db;
    db.Open(m_path.c_str());
    CDaoTableDefInfo ti;
    db.GetTableDefInfo(0, ti);
    EXPECT_STREQ("部品", ti.m_strName);
    CDaoTableDef td(&db);
    td.Open("部品");
    ASSERT_EQ(5, td.GetFieldCount());
    struct { const char* name; short type; long size; long attr; } const fields[] = {
        {"分類", dbText, 64, dbVariableField},
        {"部品ｷｰ", dbText, 64, dbVariableField},
        {"番号", dbLong, 4, dbAutoIncrField},
        {"重さ", dbDouble, 8, 0},
        {"ﾃﾞｰﾀ", dbLongBinary, 0, 0},
    };
    for (int i = 0; i < 5; ++i) {
        CDaoFieldInfo fi;
        td.GetFieldInfo(i, fi, AFX_DAO_ALL_INFO);
        SCOPED_TRACE(fields[i].name);
        EXPECT_STREQ(fields[i].name, fi.m_strName);
        EXPECT_EQ(fields[i].type, fi.m_nType);
        // The long binary field has no fixed size, so its 0 in the table means that the size is
        // not compared.
        if (fields[i].size) {
            EXPECT_EQ(fields[i].size, fi.m_lSize);
        }
        // Only the counter bit is compared; a difference in dbVariableField would not fail the
        // test.
        EXPECT_EQ(fields[i].attr & dbAutoIncrField, fi.m_lAttributes & dbAutoIncrField);
        EXPECT_EQ(i, fi.m_nOrdinalPosition);
    }
    ASSERT_EQ(2, td.GetIndexCount());
    bool sawPrimary = false, sawSecond = false;
    for (int i = 0; i < 2; ++i) {
        CDaoIndexInfo ii;
        td.GetIndexInfo(i, ii, AFX_DAO_ALL_INFO);
        // The order of the indexes is not assumed. The primary flag picks the branch, and the two
        // saw flags prove that one of each kind came back.
        if (ii.m_bPrimary) {
            sawPrimary = true;
            EXPECT_STREQ("PrimaryKey", ii.m_strName);
            ASSERT_EQ(2, ii.m_nFields);
            EXPECT_STREQ("分類", ii.m_pFieldInfos[0].m_strName);
            EXPECT_STREQ("部品ｷｰ", ii.m_pFieldInfos[1].m_strName);
            EXPECT_TRUE(ii.m_bUnique);
        } else {
            sawSecond = true;
            EXPECT_STREQ("番号順", ii.m_strName);
            ASSERT_EQ(1, ii.m_nFields);
            EXPECT_TRUE(ii.m_pFieldInfos[0].m_bDescending);
            EXPECT_FALSE(ii.m_bUnique);
        }
    }
    EXPECT_TRUE(sawPrimary && sawSecond);
}

TEST_F(DaoTest, RecordsetsAddEditFindAndDelete)
{
    CDaoDatabase db;
    db.Create(m_path.c_str());
    MakeParts(db);
    AddPart(db, "ﾀﾞｸﾄ", "D-1", 1.5);
    AddPart(db, "ﾀﾞｸﾄ", "D-2", 2.5);
    AddPart(db, "配管", "P-1", 0.25);
    // counters count on; values, blobs and texts come back as written
    EXPECT_EQ("1|D-1;2|D-2;3|P-1", Query(m_path, "SELECT 番号, 部品ｷｰ FROM 部品 ORDER BY 番号"));

    CDaoRecordset rs(&db);
    // The sort has to be set before Open, which builds the query from it. It makes D-1 the first
    // record below.
    rs.m_strSort = "[部品ｷｰ]";
    rs.Open(dbOpenDynaset, "SELECT * FROM [部品] WHERE [分類]='ﾀﾞｸﾄ'");
    EXPECT_EQ(2, rs.GetRecordCount());
    EXPECT_STREQ("D-1", AfxVariantToString(rs.GetFieldValue("部品ｷｰ")));
    CByteArray bytes;
    // Fields can also be asked for by position, counted from 0, so 4 is the fifth column ﾃﾞｰﾀ.
    ASSERT_TRUE(AfxVariantToBytes(rs.GetFieldValue(4), bytes));
    ASSERT_EQ(3, bytes.GetSize());
    EXPECT_EQ(0x81, bytes[2]);
    EXPECT_TRUE(rs.FindFirst("[部品ｷｰ]='D-2'"));
    EXPECT_DOUBLE_EQ(2.5, rs.GetFieldValue("重さ").dblVal);
    rs.Edit();
    rs.SetFieldValue("重さ", COleVariant(9.0));
    rs.Update();
    // FindNext looks behind the current record. D-2 is still current after Update and is the last
    // of the two, so nothing more is found.
    EXPECT_FALSE(rs.FindNext("[部品ｷｰ]='D-2'"));
    rs.MoveFirst();
    rs.Delete();
    // The deleted record stays current until the next move. This step reaches D-2, and the second
    // MoveNext passes the end.
    rs.MoveNext();
    EXPECT_FALSE(rs.IsEOF());
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    rs.Close();
    // P-1 lies outside the recordset's WHERE clause and must be untouched.
    EXPECT_EQ("D-2|9.0;P-1|0.25", Query(m_path, "SELECT 部品ｷｰ, 重さ FROM 部品 ORDER BY 部品ｷｰ"));
}

TEST_F(DaoTest, ErrorsAreThrownWithDaoNumbers)
{
    CDaoDatabase db;
    // SQLite's plain open call creates a missing file by default, so the class has to refuse one
    // itself.
    EXPECT_EQ(3024, DaoError([&] { db.Open((m_path + ".none").c_str()); }));
    db.Create(m_path.c_str());
    MakeParts(db);
    AddPart(db, "ﾀﾞｸﾄ", "D-1", 1);
    CDaoTableDef td(&db);
    CDaoRecordset rs(&db);
    struct Case { const char* what; long code; std::function<void()> f; };
    // In each case the steps before the last call are preparation. DaoError reports just the
    // number, so a preparing step that threw would show up as a wrong code.
    const Case cases[] = {
        {"existing database", 3204, [&] { CDaoDatabase other; other.Create(m_path.c_str()); }},
        {"missing table", 3011, [&] { td.Open("無い"); }},
        {"table exists", 3010, [&] { CDaoTableDef t(&db); t.Create("部品"); t.CreateField("x", dbLong, 4); t.Append(); }},
        {"bad name", 3125, [&] { CDaoTableDef t(&db); t.Create("a.b"); }},
        {"field twice", 3191, [&] { CDaoTableDef t(&db); t.Create("t"); t.CreateField("x", dbLong, 4); t.CreateField("x", dbLong, 4); }},
        {"duplicate key", 3022, [&] { AddPart(db, "ﾀﾞｸﾄ", "D-1", 2); }},
        {"no field", 3265, [&] { rs.Open(dbOpenDynaset, "SELECT * FROM [部品]"); rs.GetFieldValue("無い"); }},
        {"update without edit", 3020, [&] { rs.Open(dbOpenDynaset, "SELECT * FROM [部品]"); rs.Update(); }},
        {"no current record", 3021, [&] { rs.Open(dbOpenDynaset, "SELECT * FROM [部品] WHERE 0"); rs.Edit(); }},
        {"read-only recordset", 3027, [&] { rs.Open(dbOpenSnapshot, "SELECT * FROM [部品]"); rs.Edit(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.code, DaoError(c.f));
        // The cases share rs, so it is closed before the next one opens it. Close also runs after
        // cases that never opened it and has to accept that.
        rs.Close();
    }
    // nothing of the failed definitions reached the file
    EXPECT_EQ("部品", Query(m_path, "SELECT name FROM sqlite_master WHERE type='table'"));
    // The row refused as a duplicate key left nothing behind; only the first D-1 remains.
    EXPECT_EQ("1", Query(m_path, "SELECT count(*) FROM 部品"));
}

TEST_F(DaoTest, WorkspaceTransactionRollsBackEveryChange)
{
    // Declared before db, so the workspace is destroyed after the database that belongs to it.
    CDaoWorkspace ws;
    CDaoDatabase db(&ws);
    db.Create(m_path.c_str());
    MakeParts(db);
    AddPart(db, "ﾀﾞｸﾄ", "D-1", 1);
    ws.BeginTrans();
    // AddPart opens a recordset of its own, yet its row belongs to the workspace's transaction.
    // Rollback therefore removes D-2 and brings the deleted D-1 back.
    AddPart(db, "ﾀﾞｸﾄ", "D-2", 1);
    db.Execute("DELETE FROM [部品] WHERE [部品ｷｰ]='D-1'");
    EXPECT_EQ(1, db.GetRecordsAffected());
    ws.Rollback();
    EXPECT_EQ("D-1", Query(m_path, "SELECT 部品ｷｰ FROM 部品"));
    ws.BeginTrans();
    AddPart(db, "ﾀﾞｸﾄ", "D-3", 1);
    ws.CommitTrans();
    EXPECT_EQ("D-1;D-3", Query(m_path, "SELECT 部品ｷｰ FROM 部品 ORDER BY 1"));
    // a renamed table takes its indexes along; a deleted one is gone
    CDaoTableDef td(&db);
    td.Open("部品");
    td.SetName("部品2");
    td.Close();
    // The index name carries the table name as its prefix, so renaming the table has to rename the
    // index too.
    EXPECT_EQ("部品2.番号順", Query(m_path, "SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL"));
    db.DeleteTableDef("部品2");
    EXPECT_EQ(0, db.GetTableDefCount());
}

TEST_F(DaoTest, ReadOnlyDatabaseRefusesChanges)
{
    {
        CDaoDatabase db;
        db.Create(m_path.c_str());
        MakeParts(db);
    }
    CDaoDatabase db;
    // The second argument asks for shared use, the third for read-only.
    db.Open(m_path.c_str(), FALSE, TRUE);
    EXPECT_FALSE(db.CanUpdate());
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM [部品]");
    EXPECT_FALSE(rs.CanUpdate());
    EXPECT_NE(0, DaoError([&] { db.Execute("DELETE FROM [部品]"); }));
    // a file that is no database
    rs.Close();
    // The recordset and the database let go of the file first, because the share mode 0 below
    // fails while another handle is open.
    db.Close();
    HANDLE h = CreateFileA(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    WriteFile(h, "not a database at all, not at all, no.......", 44, &n, nullptr);
    CloseHandle(h);
    // SQLite's own open does not read the header yet, so Open has to touch the contents to notice
    // that this is no database.
    EXPECT_EQ(3049, DaoError([&] { db.Open(m_path.c_str()); }));
}

} // namespace
