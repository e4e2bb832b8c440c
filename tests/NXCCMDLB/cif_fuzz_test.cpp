// Sub-databases from outside: mutated sub-database files imported into a
// fresh one answer a result code and leave a readable destination; never a
// crash or a hang.
#include <gtest/gtest.h>
#include <windows.h>
#include <random>
#include <string>
#include <vector>
#include "vq_sqlite.h"
#include "NXCCMDLB/CIF_SubDB.h"

namespace {

using vqsql::ReadAll;
using vqsql::WriteAll;
// Damages copies of a good sub-database file and imports each into a destination that does not yet
// exist. One valid file of twelve records is built and read into memory; each round edits a copy
// of those bytes, writes it out, imports it and opens whatever destination came of it. The result
// codes are tallied so that the end can tell whether both outcomes occurred.
std::string TempPath(const char* tag) { return vqsql::TempPath("vq_ciffuzz", tag); }

TEST(CifFuzz, MutatedSubDatabasesImportOrFailCleanly)
{
    const std::string seed = TempPath("seed"), mut = TempPath("mut"), dst = TempPath("dst");
    DeleteFileA(seed.c_str());
    {
        CIF_SDB db;
        ASSERT_TRUE(db.Open(seed.c_str(), CIF_OPEN_CREATE));
        db.GetDatabase()->BeginTrans();
        for (int i = 0; i < 12; ++i) {
            db.m_strKind.Format("分類%d", i % 3);
            db.m_strKey.Format("K%03d", i);
            db.m_strName = "名称";
            db.m_data.SetSize(i * 5);
            db.PutComp();
            db.PutClass(db.m_strKind, "分類名");
            CStringArray sub;
            sub.Add("K000");
            db.PutSubset(db.m_strKey, sub);
            cifLgNmRegLongName(&db, db.m_strKey, "長名");
        }
        db.GetDatabase()->CommitTrans();
    }
    const std::vector<BYTE> good = ReadAll(seed);
    ASSERT_GT(good.size(), 1024u);
    // The fixed seed repeats the same edits on each run, so a failing round can be reproduced.
    std::mt19937 rng(11);
    int results[6] = {};
    for (int round = 0; round < 1000; ++round) {
        std::vector<BYTE> v = good;
        const int edits = 1 + (int)(rng() % 6);
        for (int e = 0; e < edits; ++e) {
            // Every third round aims at the first 100 bytes, the length of SQLite's file header;
            // the others may hit any byte.
            const size_t at = round % 3 == 0 ? rng() % 100 : rng() % v.size();
            // Odd rounds flip a single bit, even rounds overwrite the whole byte.
            v[at] = round % 2 ? (BYTE)(v[at] ^ (1u << (rng() % 8))) : (BYTE)rng();
        }
        WriteAll(mut, v);
        DeleteFileA(dst.c_str());
        CIF_SBIE ex;
        const int r = ex.Import(mut.c_str(), dst.c_str(), nullptr, 2, 1, "*");
        // These two bounds also protect the index into results, which has six slots for codes 0 to
        // 5.
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 5);
        ++results[r];
        // whatever came of it, a destination made is a sub-database
        CIF_SDB check;
        if (GetFileAttributesA(dst.c_str()) != INVALID_FILE_ATTRIBUTES) {
            ASSERT_TRUE(check.Open(dst.c_str(), CIF_OPEN_READ));
            EXPECT_LE(check.GetCompCount(), 12);
        }
    }
    // Without both outcomes the edits would be too heavy or too weak to prove anything.
    EXPECT_GT(results[CIF_OK], 0);
    EXPECT_GT(results[CIF_ERR_SOURCE] + results[CIF_ERR_DAO], 0);
    DeleteFileA(seed.c_str());
    DeleteFileA(mut.c_str());
    DeleteFileA(dst.c_str());
}

} // namespace
