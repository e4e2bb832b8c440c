// Standard file head, version record, adjusted build and path splitting.
#include <stdio.h>
#include <string.h>
#include <string>
#include "base_fixture.h"
#include "NXBCOMMN/bfile.h"

using FileHead = BaseServices;

TEST_F(FileHead, AdjustedBuild)
{
    const DWORD cases[][2] = {{8026, 2026}, {9000, 9000}, {8000, 2000}, {8999, 2999}, {7999, 7999}, {0, 0}};
    for (auto& c : cases)
        EXPECT_EQ(bcmAdjustedBuild(c[0]), c[1]) << c[0];
    EXPECT_EQ(BCM_CVersion(2, 0, 9, 8026).GetAdjustedBuild(), 2026u);
}

TEST_F(FileHead, VersionsCompareMajorMinorSubBuildInOrder)
{
    BCM_CVersion a(2, 0, 9, 100), b(2, 1, 0, 0), c(2, 0, 10, 0), d(2, 0, 9, 101);
    EXPECT_TRUE(a < b && a < c && a < d && c < b);
    EXPECT_TRUE(b > a && b >= a && a <= a && a >= a);
    EXPECT_TRUE(BCM_CVersion(1, 2, 3, 4, "x") == BCM_CVersion(1, 2, 3, 4, "y"));
    BCM_CVersion t;
    t.SetVersion(1, 0, 0, 0, "0123456789012345678901234567890123456789");
    EXPECT_EQ(strlen(t.GetText()), 31u);
}

TEST_F(FileHead, AWrittenHeadPassesAndADamagedOneFails)
{
    tagBFL_StdHead h;
    bfileSetHead(&h, 7, 1);
    EXPECT_EQ(memcmp(h.szMagic, "QUON\0\0\0\0", 8), 0);
    const BYTE* raw = (const BYTE*)&h;
    EXPECT_EQ(raw[8], 7);
    EXPECT_EQ(raw[10], 1);
    EXPECT_EQ(*(const DWORD*)(raw + 16), BGB_sCSys.m_version.m_dwMajor);
    EXPECT_EQ(*(const DWORD*)(raw + 28), BGB_sCSys.m_version.m_dwBuild);
    EXPECT_TRUE(bfileCheckHead(&h, 7));
    EXPECT_FALSE(bfileCheckHead(&h, 3));
    EXPECT_FALSE(bfileCheckHead(nullptr, 7));

    struct Damage { int offset; BYTE value; };
    const Damage damages[] = {{0, 'X'}, {4, 'Q'}, {8, 8}, {9, 1}};
    for (const Damage& d : damages) {
        tagBFL_StdHead bad = h;
        ((BYTE*)&bad)[d.offset] = d.value;
        EXPECT_FALSE(bfileCheckHead(&bad, 7)) << d.offset;
    }
    tagBFL_StdHead noEnd = h;
    memset(noEnd.version.m_szText, 'a', sizeof(noEnd.version.m_szText));
    EXPECT_FALSE(bfileCheckHead(&noEnd, 7));
    tagBFL_StdHead velk = h;
    memcpy(velk.szMagic, "CADVELK", 8);
    EXPECT_TRUE(bfileCheckHead(&velk, 7));
}

TEST_F(FileHead, LongFormTestsTheVersion)
{
    tagBFL_StdHead h;
    bfileSetHead(&h, 3, 0);
    h.version.SetVersion(2, 0, 3, 8030);
    struct Case { int mode; BCM_CVersion v; BOOL ok; };
    const Case cases[] = {
        {0, BCM_CVersion(9, 9, 9, 9), TRUE},
        {1, BCM_CVersion(2, 0, 3, 8030), TRUE},
        {1, BCM_CVersion(2, 0, 3, 2030), FALSE},
        {2, BCM_CVersion(2, 0, 3, 8030), TRUE},
        {2, BCM_CVersion(2, 0, 4, 0), FALSE},
        {3, BCM_CVersion(1, 0, 0, 2030), TRUE},    // adjusted 2030 is not above 2030
        {3, BCM_CVersion(1, 0, 0, 2029), FALSE},
        {4, BCM_CVersion(2, 0, 3, 3), TRUE},
        {4, BCM_CVersion(2, 0, 3, 2031), FALSE},   // 8030 counts 2030
        {9, BCM_CVersion(2, 0, 3, 8030), FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bfileCheckHead(&h, 3, c.mode, &c.v, nullptr, 0), c.ok) << c.mode << " " << c.v.m_dwBuild;
    BCM_CVersion upper(2, 0, 3, 100);
    EXPECT_FALSE(bfileCheckHead(&h, 3, 0, nullptr, &upper, 0));
    BCM_CVersion v(2, 0, 3, 8030);
    EXPECT_FALSE(bfileCheckHead(&h, 4, 1, &v, nullptr, 0));
}

TEST_F(FileHead, ReadsTheHeadOfAFile)
{
    char dir[MAX_PATH], path[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    sprintf(path, "%sbase_file_head_%lu.bin", dir, GetCurrentProcessId());
    tagBFL_StdHead h, back;
    bfileSetHead(&h, 0x5F0E, 0);
    FILE* f = fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    fwrite(&h, 1, 64, f);
    fwrite("body", 1, 4, f);
    fclose(f);
    ASSERT_TRUE(bfileGetStdHeader(path, &back));
    EXPECT_EQ(memcmp(&h, &back, 64), 0);
    f = fopen(path, "wb");
    fwrite(&h, 1, 40, f);   // truncated
    fclose(f);
    EXPECT_FALSE(bfileGetStdHeader(path, &back));
    EXPECT_FALSE(bfileCheckHead(&back, 0x5F0E));
    DeleteFileA(path);
    EXPECT_FALSE(bfileGetStdHeader(path, &back));
}

TEST_F(FileHead, SplitPath)
{
    struct Case { const char* path; const char* drive; const char* dir; const char* name; const char* ext; };
    const Case cases[] = {
        {"C:\\data\\Kigu_A.nxs", "C:", "\\data\\", "Kigu_A", ".nxs"},
        {"AIRCON\\HIROI\\hshoki.nxs", "", "AIRCON\\HIROI\\", "hshoki", ".nxs"},
        {"a.b.ATS", "", "", "a.b", ".ATS"},
        {"dir.x\\noext", "", "dir.x\\", "noext", ""},
        {"表\\ソ.qns", "", "表\\", "ソ", ".qns"},   // trail bytes 0x5C are not separators
        {"表ソ", "", "", "表ソ", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        char dr[_MAX_DRIVE], di[_MAX_DIR], na[_MAX_FNAME], ex[_MAX_EXT];
        bfileSplitPath(c.path, dr, di, na, ex);
        EXPECT_STREQ(dr, c.drive) << c.path;
        EXPECT_STREQ(di, c.dir) << c.path;
        EXPECT_STREQ(na, c.name) << c.path;
        EXPECT_STREQ(ex, c.ext) << c.path;
    }
    char na[_MAX_FNAME];
    bfileSplitPath("x\\y.z", nullptr, nullptr, na, nullptr);
    EXPECT_STREQ(na, "y");
    std::string longName(2000, 'n');
    char ex[_MAX_EXT];
    bfileSplitPath((longName + ".e").c_str(), nullptr, nullptr, na, ex);
    EXPECT_EQ(strlen(na), (size_t)_MAX_FNAME - 1);
    EXPECT_STREQ(ex, ".e");
}

TEST_F(FileHead, TemporaryFilesAreEliminated)
{
    char tmp[MAX_PATH], dir[MAX_PATH], path[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    sprintf(dir, "%sbase_tmpelim_%lu\\", tmp, GetCurrentProcessId());
    CreateDirectoryA(dir, nullptr);
    const char* names[] = {"a.tmp", "b.TMP", "keep.qns"};
    for (const char* n : names) {
        sprintf(path, "%s%s", dir, n);
        FILE* f = fopen(path, "wb");
        ASSERT_NE(f, nullptr);
        fclose(f);
    }
    EXPECT_EQ(bfileTmpFileElimination(dir, "*.tmp", 30), 0);   // all are new
    EXPECT_EQ(bfileTmpFileElimination(dir, "*.tmp", 0), 2);
    sprintf(path, "%skeep.qns", dir);
    EXPECT_NE(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES);
    DeleteFileA(path);
    RemoveDirectoryA(dir);
    EXPECT_EQ(bfileTmpFileElimination(nullptr, "*.tmp", 0), 0);
}
