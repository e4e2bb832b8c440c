// The component sub-databases of the command library: records, key
// patterns, and the base exchange's plain import and run as one unit.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "NXCCMDLB/CIF_SubDB.h"
#include "vq_sqlite.h"

using vqsql::Query;

namespace {

// Checks the key patterns, the record store and the import between two stores. Records go in
// through the public fields of an open CIF_SDB followed by PutComp, and come back through the same
// fields or, once the file is closed, by SQL straight from it. The import tests fill both files
// first and close them by leaving the scope, then compare the destination's rows after each run.
std::string TempPath(const char* tag) { return vqsql::TempPath("vq_cif", tag); }

// The fields stay filled between calls, so path and data are emptied here; otherwise a record
// would inherit them from the one before. The name equals the key, which later shows as k2|k2 in a
// query.
void Put(CIF_SDB& db, const char* kind, const char* key)
{
    db.m_strKind = kind;
    db.m_strKey = key;
    db.m_strName = key;
    db.m_strAttrPath.Empty();
    db.m_data.RemoveAll();
    db.PutComp();
}

TEST(CifPattern, WholeCharactersAndWildcards)
{
    struct { const char* pattern; const char* text; bool match; } const cases[] = {
        {"*", "", true}, {"*", "D-100", true}, {"D-*", "D-100", true}, {"D-*", "F-100", false},
        {"D-?00", "D-100", true}, {"D-?00", "D-10", false}, {"*00", "D-100", true}, {"*0*1", "D-1001", true},
        {"ﾀﾞ*", "ﾀﾞｸﾄ", true}, {"?", "表", true}, {"??", "表", false}, {"表?", "表示", true},
        // the trail byte of 表 (0x95 0x5C) is no '\' of a pattern
        {"*\\*", "表", false}, {"", "", true}, {"", "a", false}, {"a**b", "ab", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.match, cifMatchPattern(c.pattern, c.text) != FALSE) << c.pattern << " / " << c.text;
}

TEST(CifSubDb, RecordsClassesSubsetsAndTheirFiles)
{
    const std::string path = TempPath("rec");
    DeleteFileA(path.c_str());
    {
        CIF_SDB db;
        EXPECT_FALSE(db.Open(path.c_str(), CIF_OPEN_WRITE)) << "missing and not to be made";
        ASSERT_TRUE(db.Open(path.c_str(), CIF_OPEN_CREATE));
        Put(db, "B", "k2");
        Put(db, "A", "k1");
        Put(db, "B", "k1");
        CStringArray sub;
        sub.Add("k1");
        sub.Add("k2");
        db.PutSubset("k2", sub);
        db.PutClass("A", "エー");
        EXPECT_EQ(3, db.GetCompCount());
        CString order;
        // The walk goes by kind, then key, whatever the order of insertion: B/k2, A/k1, B/k1 come
        // out as A/k1, B/k1, B/k2.
        for (BOOL more = db.MoveFirstComp(); more; more = db.MoveNextComp())
            order += db.m_strKind + "/" + db.m_strKey + " ";
        EXPECT_STREQ("A/k1 B/k1 B/k2 ", order);
        EXPECT_TRUE(db.FindComp("B", "k2"));
        EXPECT_FALSE(db.FindComp("C", "k2"));
        EXPECT_STREQ("k2", db.m_strKey) << "a failed search keeps the record";
        // Deleting the component also removes the subset stored under its key, so the read below
        // finds an empty list.
        db.DeleteComp("B", "k2");
        CStringArray back;
        db.GetSubset("k2", back);
        EXPECT_EQ(0, back.GetSize());
        EXPECT_TRUE(cifLgNmRegLongName(&db, "k1", "長い名前"));
        CString name;
        EXPECT_TRUE(cifLgNmGetLongName(&db, "k1", &name));
        EXPECT_STREQ("長い名前", name);
        EXPECT_FALSE(cifLgNmGetLongName(&db, "k9", &name));
        // An open database can be found by its path and is the same object; leaving the scope ends
        // that, as the null after the block shows.
        EXPECT_EQ(&db, CIF_SDB::FindOpen(path.c_str()));
    }
    EXPECT_EQ(nullptr, CIF_SDB::FindOpen(path.c_str()));
    EXPECT_EQ("A|k1;B|k1", Query(path, "SELECT 分類, 部品ｷｰ FROM 部品 ORDER BY 1, 2"));
    EXPECT_EQ("部品;分類;ｻﾌﾞｾｯﾄ;長名称", Query(path, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid"));
    CIF_SDB ro;
    ASSERT_TRUE(ro.Open(path.c_str(), CIF_OPEN_READ));
    EXPECT_FALSE(cifLgNmRegLongName(&ro, "k1", "x")) << "read-only";
    ro.Close();
    DeleteFileA(path.c_str());
}

// An exchange whose hook fails halfway leaves the destination as it was.
class FailingImport : public CIF_SBIE {
public:
    // A non-zero answer stops the import; k3 is the record that triggers it.
    int UpdateCompInfo(CIF_SDB& src, CIF_SDB&) override { return src.m_strKey == "k3" ? 1 : 0; }
};

TEST(CifSubDb, PlainImportKeepsTheDestinationsAndARunIsOneUnit)
{
    const std::string src = TempPath("isrc"), dst = TempPath("idst");
    DeleteFileA(src.c_str());
    DeleteFileA(dst.c_str());
    {
        CIF_SDB s, d;
        ASSERT_TRUE(s.Open(src.c_str(), CIF_OPEN_CREATE));
        ASSERT_TRUE(d.Open(dst.c_str(), CIF_OPEN_CREATE));
        for (const char* k : {"k1", "k2", "k3", "x1"})
            Put(s, "A", k);
        s.m_strName = "新";
        Put(d, "A", "k1");
        d.m_strName = "元";
        // Storing the same kind and key again replaces the record, so the destination holds a
        // single k1, now named 元.
        d.PutComp();
    }
    CIF_SBIE ex;
    // Of the four source records x1 misses the pattern, k1 is already there and keeps its name 元,
    // and k2 and k3 are copied: 2 copied, 1 skipped.
    EXPECT_EQ(CIF_OK, ex.Import(src.c_str(), dst.c_str(), nullptr, 1, 0, "k*"));
    EXPECT_EQ(2, ex.m_lCopied);
    EXPECT_EQ(1, ex.m_lSkipped);
    EXPECT_EQ("k1|元;k2|k2;k3|k3", Query(dst, "SELECT 部品ｷｰ, 名称 FROM 部品 ORDER BY 1"));
    FailingImport bad;
    EXPECT_EQ(CIF_ERR_HOOK, bad.Import(src.c_str(), dst.c_str(), nullptr, 2, 0, "*"));
    // The rows match those before the failed run; not even x1, which "*" would have let in, is
    // left behind.
    EXPECT_EQ("k1|元;k2|k2;k3|k3", Query(dst, "SELECT 部品ｷｰ, 名称 FROM 部品 ORDER BY 1"));
    EXPECT_EQ(CIF_ERR_SOURCE, ex.Import((src + ".none").c_str(), dst.c_str(), nullptr, 1, 0, "*"));
    DeleteFileA(src.c_str());
    DeleteFileA(dst.c_str());
}

} // namespace
