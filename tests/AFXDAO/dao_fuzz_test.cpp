// Database files from outside: mutated SQLite files opened through the DAO
// classes (every table definition, field, index and record read) end in a
// DAO error or in data, never in a crash or a hang; and values of every
// field type written through a recordset read back as written.
#include <gtest/gtest.h>
#include <windows.h>
#include <random>
#include <string>
#include <vector>
#include "vq_sqlite.h"
#include "afx/afxdao.h"

namespace {

using vqsql::ReadAll;
using vqsql::WriteAll;
std::string TempPath(const char* tag) { return vqsql::TempPath("vq_daofuzz", tag); }

// Builds the file that is mutated: 3 tables of 8 rows and 4 fields, with a primary key on the
// first field. The fuzz test expects exactly 96 values from it, so a change of tables, fields or
// rows here has to change that figure too.
void MakeSample(const std::string& path)
{
    CDaoDatabase db;
    db.Create(path.c_str());
    // SQLite takes a new page size only while the database is empty, so this comes before the
    // first table.
    db.Execute("PRAGMA page_size=512");   // a small file: more of it is structure
    const char* tables[] = {"部品", "分類", "ｽﾄｯｸ分類"};
    for (const char* t : tables) {
        CDaoTableDef td(&db);
        td.Create(t);
        td.CreateField("ｺｰﾄﾞ", dbText, 32);
        td.CreateField("番号", dbLong, 4);
        td.CreateField("値", dbDouble, 8);
        td.CreateField("ﾃﾞｰﾀ", dbLongBinary, 0);
        CDaoIndexFieldInfo f;
        f.m_strName = "ｺｰﾄﾞ";
        CDaoIndexInfo ix;
        ix.m_strName = "PrimaryKey";
        ix.m_pFieldInfos = &f;
        ix.m_nFields = 1;
        ix.m_bPrimary = ix.m_bUnique = TRUE;
        td.CreateIndex(ix);
        // f is a local object, so the pointer is cleared once CreateIndex has used it and ix is
        // destroyed without holding it.
        ix.m_pFieldInfos = nullptr;
        td.Append();
        CDaoRecordset rs(&db);
        rs.Open(&td, dbOpenDynaset);
        for (int i = 0; i < 8; ++i) {
            rs.AddNew();
            CString code;
            code.Format("品%02d", i);
            rs.SetFieldValue(0, (LPCSTR)code);
            rs.SetFieldValue(1, COleVariant((long)i));
            rs.SetFieldValue(2, COleVariant(i * 0.5));
            // Blobs run from 0 bytes in row 0 to 49 bytes of value 7 in row 7, so an empty one is
            // covered too.
            std::vector<BYTE> blob((size_t)i * 7, (BYTE)i);
            rs.SetFieldValue(3, COleVariant(blob.data(), blob.size()));
            rs.Update();
        }
    }
}

// Reads everything of the database; the number of values read.
long ReadEverything(const std::string& path)
{
    long values = 0;
    CDaoDatabase db;
    // Not exclusive, read-only.
    db.Open(path.c_str(), FALSE, TRUE);
    const short n = db.GetTableDefCount();
    // A damaged file may report far more tables than the sample's 3; the limit of 64 bounds the
    // work.
    for (short t = 0; t < n && t < 64; ++t) {
        CDaoTableDefInfo ti;
        db.GetTableDefInfo(t, ti);
        CDaoTableDef td(&db);
        td.Open(ti.m_strName);
        for (short f = 0; f < td.GetFieldCount(); ++f) {
            CDaoFieldInfo fi;
            td.GetFieldInfo(f, fi, AFX_DAO_ALL_INFO);
        }
        for (short i = 0; i < td.GetIndexCount(); ++i) {
            CDaoIndexInfo ii;
            td.GetIndexInfo(i, ii, AFX_DAO_ALL_INFO);
        }
        CDaoRecordset rs(&db);
        rs.Open(&td, dbOpenSnapshot);
        for (; !rs.IsEOF(); rs.MoveNext())
            for (short f = 0; f < rs.GetFieldCount(); ++f) {
                // The value itself is dropped: converting it from the file is what is being
                // tested.
                COleVariant v = rs.GetFieldValue(f);
                ++values;
            }
    }
    return values;
}

TEST(DaoFuzz, MutatedDatabaseFilesFailCleanly)
{
    const std::string seed = TempPath("seed"), path = TempPath("mut");
    DeleteFileA(seed.c_str());
    MakeSample(seed);
    const std::vector<BYTE> good = ReadAll(seed);
    ASSERT_GT(good.size(), 512u);
    // 3 tables, 8 rows, 4 fields: the unmodified file must read completely, or refusals below
    // would prove nothing about the mutations.
    EXPECT_EQ(3 * 8 * 4, ReadEverything(seed));
    // The fixed seed gives the same sequence of mutations in each run, so a failing round can be
    // repeated.
    std::mt19937 rng(2024);
    int opened = 0, refused = 0;
    for (int round = 0; round < 1000; ++round) {
        std::vector<BYTE> v = good;
        // 0: bytes in the 100-byte SQLite header; 1: bytes anywhere; 2: the same, then cut short;
        // 3: single bits flipped. Each kind gets 250 rounds.
        const int kind = round % 4;
        const int edits = 1 + (int)(rng() % 8);
        for (int e = 0; e < edits; ++e) {
            const size_t at = kind == 0 ? rng() % 100 : rng() % v.size();   // the header, or anywhere
            v[at] = kind == 3 ? (BYTE)(v[at] ^ (1u << (rng() % 8))) : (BYTE)rng();
        }
        // The remainder is below the old size, so the file always gets shorter and may become
        // empty.
        if (kind == 2)
            v.resize(rng() % v.size());
        WriteAll(path, v);
        try {
            ReadEverything(path);
            // Counts only files read to the end; what they yielded is not compared, since altered
            // data is an acceptable result.
            ++opened;
        } catch (CDaoException* e) {
            // MFC exceptions are caught by pointer and released with Delete.
            e->Delete();
            ++refused;
        }
    }
    EXPECT_EQ(1000, opened + refused);
    // Guards against mutations that never reach anything the reader checks.
    EXPECT_GT(refused, 0);
    DeleteFileA(seed.c_str());
    DeleteFileA(path.c_str());
}

void RoundTrip();

TEST(DaoFuzz, RandomValuesRoundTrip)
{
    try {
        RoundTrip();
    } catch (CDaoException* e) {
        char text[256];
        // The text is copied out first, because the exception is gone after Delete.
        e->GetErrorMessage(text, sizeof(text));
        e->Delete();
        FAIL() << text;
    }
}

// Writes 300 random rows, reopens the file and compares. It returns void because the ASSERT macros
// leave the function with a plain return.
void RoundTrip()
{
    const std::string path = TempPath("rt");
    DeleteFileA(path.c_str());
    CDaoDatabase db;
    db.Create(path.c_str());
    CDaoTableDef td(&db);
    td.Create("値");
    td.CreateField("t", dbText, 255);
    td.CreateField("l", dbLong, 4);
    td.CreateField("d", dbDouble, 8);
    td.CreateField("b", dbLongBinary, 0);
    td.CreateField("m", dbMemo, 0);
    td.Append();
    std::mt19937 rng(7);
    struct Row { std::string t; long l; double d; std::vector<BYTE> b; };
    std::vector<Row> rows;
    CDaoRecordset rs(&db);
    rs.Open(&td, dbOpenDynaset);
    for (int i = 0; i < 300; ++i) {
        Row r;
        r.t = "x";   // the text field allows no empty text
        // CP932 texts: ASCII, half-width kana and whole double-byte characters
        for (int k = (int)(rng() % 40); k > 0; --k) {
            // Bytes 0x20 to 0x7E, bytes 0xA1 to 0xDF, or a two-byte pair. At most 39 turns after
            // the "x" make 79 bytes, well within the field's 255, and no zero byte occurs to end
            // the text early.
            switch (rng() % 3) {
            case 0: r.t += (char)(0x20 + rng() % 0x5F); break;
            case 1: r.t += (char)(0xA1 + rng() % 0x3F); break;
            default: r.t += "\x93\xFA"; break;   // 日
            }
        }
        r.l = (long)rng();
        // Going through int gives negative values too; sevenths mostly have no exact binary form,
        // so the exact comparison below notices any lost digit.
        r.d = (double)(int)rng() / 7.0;
        r.b.resize(rng() % 200);
        for (BYTE& x : r.b)
            x = (BYTE)rng();
        rs.AddNew();
        rs.SetFieldValue(0, r.t.c_str());
        rs.SetFieldValue(1, COleVariant(r.l));
        rs.SetFieldValue(2, COleVariant(r.d));
        rs.SetFieldValue(3, COleVariant(r.b.data(), r.b.size()));
        // The memo field gets the same text as field 0, so one member of Row serves both checks.
        rs.SetFieldValue(4, r.t.c_str());
        rs.Update();
        rows.push_back(r);
    }
    rs.Close();
    // Closing and reopening makes the values come from the file rather than from the open
    // recordset.
    db.Close();
    db.Open(path.c_str());
    CDaoRecordset back(&db);
    // The query names no order; the comparison by position relies on rows coming back as they were
    // added.
    back.Open(dbOpenSnapshot, "SELECT * FROM [値]");
    size_t i = 0;
    for (; !back.IsEOF(); back.MoveNext(), ++i) {
        // Stops at a surplus row before rows[i] is indexed out of range; the count after the loop
        // catches missing rows.
        ASSERT_LT(i, rows.size());
        EXPECT_EQ(rows[i].t, (LPCSTR)AfxVariantToString(back.GetFieldValue(0)));
        EXPECT_EQ(rows[i].l, back.GetFieldValue(1).lVal);
        EXPECT_EQ(rows[i].d, back.GetFieldValue(2).dblVal);
        CByteArray b;
        AfxVariantToBytes(back.GetFieldValue(3), b);
        // Must stop on a mismatch, since memcmp reads that many bytes from both sides. Empty blobs
        // skip memcmp, as their data pointers may be null.
        ASSERT_EQ(rows[i].b.size(), (size_t)b.GetSize());
        EXPECT_TRUE(rows[i].b.empty() || memcmp(rows[i].b.data(), b.GetData(), rows[i].b.size()) == 0);
        EXPECT_EQ(rows[i].t, (LPCSTR)AfxVariantToString(back.GetFieldValue(4)));
    }
    EXPECT_EQ(rows.size(), i);
    back.Close();
    db.Close();
    DeleteFileA(path.c_str());
}

} // namespace
