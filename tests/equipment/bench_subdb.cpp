// Benchmark of the equipment's sub-database exchange: a source of N
// components (default 100,000), each with two usage attributes, a long
// name and a class, is exported (every component, "*") into a new
// sub-database and then imported (mode 2) into a third; prints records per
// second of each step.
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "AIF/AIF_SubExIm.h"
#include "NXZDRIVE/ZSA_CAttrTable.h"
#include "afx/afxdao.h"

namespace {

// Seconds as counter ticks divided by ticks per second. The starting point is arbitrary, so only
// the difference of two calls has a meaning.
double Now()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return (double)c.QuadPart / (double)f.QuadPart;
}

} // namespace

int main(int argc, char** argv)
{
    const long n = argc > 1 ? std::atol(argv[1]) : 100000;
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    // The process id in the names keeps runs at the same time from sharing their three files.
    const std::string base = std::string(dir) + "vq_bench_subdb_" + std::to_string(GetCurrentProcessId());
    const std::string src = base + "_src.sdb", dst = base + "_dst.sdb", imp = base + "_imp.sdb";
    DeleteFileA(src.c_str());
    DeleteFileA(dst.c_str());
    DeleteFileA(imp.c_str());

    double t0 = Now();
    {
        CIF_SDB db;
        if (!db.Open(src.c_str(), CIF_OPEN_CREATE)) {
            std::printf("cannot make %s\n", src.c_str());
            return 2;
        }
        // One transaction spans all the inserts, so the make step does not pay for a commit per
        // record. It is committed only after the attribute table has been closed.
        db.GetDatabase()->BeginTrans();
        ZSA_CAttrTable attrs;
        attrs.Open(src.c_str(), ZSA_OPEN_WRITE, ZSA_OPT_CREATE);
        char key[32], kind[16];
        for (long i = 0; i < n; ++i) {
            // Components spread over 50 classes: i = 123 gets the class number 23 and the key
            // K0000123. The first 50 rounds meet each class number once, and only they register a
            // class.
            std::snprintf(kind, sizeof kind, "分類%02ld", i % 50);
            std::snprintf(key, sizeof key, "K%07ld", i);
            db.m_strKind = kind;
            db.m_strKey = key;
            db.m_strName = "部品";
            db.m_strAttrPath = db.GetPath();
            db.m_data.SetSize(64);
            db.PutComp();
            if (i < 50)
                db.PutClass(kind, "分類名");
            ZSA_CSiyoAttrRec r;
            r.m_strYoto = "用途";
            r.m_strValue = "給気";
            // The record is reused for the second attribute: only the value changes, the usage
            // text stays.
            attrs.RecordAdd(1, key, r);
            r.m_strValue = "排気";
            attrs.RecordAdd(2, key, r);
            cifLgNmRegLongName(&db, key, "長い名称");
        }
        attrs.Close();
        db.GetDatabase()->Execute("CREATE TABLE [ｽﾄｯｸ分類] ([ｺｰﾄﾞ] VARCHAR(16), [名称] VARCHAR(64))");
        db.GetDatabase()->Execute("INSERT INTO [ｽﾄｯｸ分類] VALUES ('S1', '在庫')");
        db.GetDatabase()->CommitTrans();
    }
    // Taken after the block, so the time includes the commit and the closing of the source, which
    // the export then opens by its path.
    const double tMake = Now() - t0;

    B_CAEAR<tagC_SelCompList> sel(4, 4);
    sel.Create(4, 4);
    tagC_SelCompList all = {"*"};
    sel.Add(&all);
    AIF_SubExIm ex;
    t0 = Now();
    const int e = ex.Export(src.c_str(), dst.c_str(), &sel, nullptr);
    const double tExport = Now() - t0;
    // Read before the import, because the same object and counter serve both steps.
    const long exported = ex.m_lCopied;
    t0 = Now();
    const int i = ex.Import(dst.c_str(), imp.c_str(), nullptr, 2, 1);
    const double tImport = Now() - t0;
    const long imported = ex.m_lCopied;

    std::printf("sub-database of %ld components (2 usage attributes and a long name each)\n", n);
    std::printf("make:   %8.2f s  %10.0f records/s\n", tMake, n / tMake);
    std::printf("export: %8.2f s  %10.0f records/s  (result %d, %ld components)\n", tExport, exported / tExport, e,
                exported);
    std::printf("import: %8.2f s  %10.0f records/s  (result %d, %ld components, mode 2)\n", tImport,
                imported / tImport, i, imported);
    DeleteFileA(src.c_str());
    DeleteFileA(dst.c_str());
    DeleteFileA(imp.c_str());
    // Answers 0 only when both steps return 0 and each copied exactly n components; 2 above means
    // that the source could not be made.
    return e == 0 && i == 0 && exported == n && imported == n ? 0 : 1;
}
