// The record stream over memory files and files: round trips, the window
// of a buffered file, and malformed records ending reading with a failure.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <string>
#include <vector>
#include "NXBLIBRY/B_CFSEQ.h"

namespace {

std::vector<BYTE> Rec(DWORD size, DWORD kind, BYTE fill = 0xAB)
{
    std::vector<BYTE> r(size < 8 ? 8 : size, fill);
    memcpy(r.data(), &size, 4);
    memcpy(r.data() + 4, &kind, 4);
    return r;
}

struct MemFile {
    HLMEMFILE h = lmemfileCreate(256, 256);
    ~MemFile() { lmemfileDestroy(h); }
    void Put(const std::vector<BYTE>& b) { lmemfileWrite(h, b.data(), (DWORD)b.size()); }
};

std::string TempPath(const char* name)
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + "h5_fseq_" + std::to_string(GetCurrentProcessId()) + "_" + name;
}

TEST(RecordStream, MemoryRoundTripKeepsKindsSizesAndPayloads)
{
    MemFile mf;
    B_CFSEQ w;
    ASSERT_TRUE(w.Create(B_FSEQ_MEM, mf.h, 0x10000, 0));
    for (DWORD i = 0; i < 100; ++i) {
        std::vector<BYTE> r(8 + i, (BYTE)i);
        DWORD written = 0;
        ASSERT_EQ(w.WriteRec(r.data(), (DWORD)r.size(), 0x50000 + i, &written), 0);
        EXPECT_EQ(written, 8 + i);
    }
    ASSERT_EQ(w.WriteRecParts(3, nullptr, 0), 0);
    w.Destroy();

    lmemfileRewind(mf.h);
    B_CFSEQ r;
    ASSERT_TRUE(r.Create(B_FSEQ_MEM, mf.h, 0x10000, 0));
    B_CMFIL rec;
    ASSERT_TRUE(rec.Create(1024, 1024));
    for (DWORD i = 0; i < 100; ++i) {
        DWORD size = 0;
        ASSERT_EQ(r.GetRecKind(&size), 0x50000 + i);
        ASSERT_EQ(size, 8 + i);
        ASSERT_EQ(r.ReadRec(&rec, &size), 0);
        ASSERT_EQ(rec.GetSize(), 8 + i);
        std::vector<BYTE> got(size);
        ASSERT_TRUE(rec.Read(got.data(), size, nullptr));
        for (DWORD k = 8; k < size; ++k) ASSERT_EQ(got[k], (BYTE)i);
    }
    EXPECT_EQ(r.GetRecKind(), 3u);
    EXPECT_EQ(r.SkipRec(), 0);
    EXPECT_EQ(r.GetRecKind(), B_FSEQ_NOREC);
    EXPECT_EQ(r.GetError(), (DWORD)B_FSEQ_ERR_NONE);
    EXPECT_EQ(r.ReadRec(&rec, nullptr), 1);
}

TEST(RecordStream, BufferedFileReadsWritesAndRewritesAcrossTheWindow)
{
    std::string path = TempPath("file.bin");
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    {
        B_CFSEQ w;
        ASSERT_TRUE(w.Create(B_FSEQ_FILE, h, 4096, 0));
        // A section header written first with 0 and again with its length,
        // the pattern of the component section.
        DWORD head[4] = {16, 4, 0, 0};
        ASSERT_EQ(w.Write(head, 16), 0);
        for (int i = 0; i < 2000; ++i) {
            std::vector<BYTE> r = Rec(8 + (i % 37), 0x50002, (BYTE)i);
            ASSERT_EQ(w.WriteRec(r.data(), (DWORD)r.size(), 0x50002, nullptr), 0);
        }
        DWORD end = w.GetPos();
        head[2] = end - 16;
        ASSERT_EQ(w.Seek(0, FILE_BEGIN), 0);
        ASSERT_EQ(w.Write(head, 16), 0);
        ASSERT_EQ(w.Seek(0, FILE_END), 0);
        EXPECT_EQ(w.GetPos(), end);
        ASSERT_TRUE(w.Destroy());
    }
    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    {
        B_CFSEQ r;
        ASSERT_TRUE(r.Create(B_FSEQ_FILE, h, 4096, 0));
        DWORD head[4];
        ASSERT_EQ(r.Read(head, 16, nullptr), 0);
        EXPECT_EQ(head[2], r.GetSize() - 16);
        std::vector<BYTE> v;
        for (int i = 0; i < 2000; ++i) {
            ASSERT_EQ(r.ReadRecVec(v), 0) << i;
            ASSERT_EQ(v.size(), (size_t)(8 + (i % 37)));
            if (v.size() > 8) ASSERT_EQ(v.back(), (BYTE)i);
        }
        EXPECT_EQ(r.ReadRecVec(v), 1);
    }
    CloseHandle(h);
    DeleteFileA(path.c_str());
}

struct BadCase {
    const char* what;
    std::vector<BYTE> data;
    DWORD err;
};

TEST(RecordStream, MalformedRecordsEndReadingWithAFailure)
{
    std::vector<BYTE> good = Rec(12, 7);
    std::vector<BYTE> small = Rec(4, 7);
    small.resize(8);
    std::vector<BYTE> past = Rec(64, 7);
    past.resize(20);
    std::vector<BYTE> huge = Rec(8, 7);
    DWORD big = 0xFFFFFFF0u;
    memcpy(huge.data(), &big, 4);
    std::vector<BYTE> cutHead = {12, 0, 0};
    std::vector<BadCase> cases = {
        {"size below the head", small, B_FSEQ_ERR_BADREC},
        {"size zero", std::vector<BYTE>(8, 0), B_FSEQ_ERR_BADREC},
        {"runs past the data", past, B_FSEQ_ERR_TRUNC},
        {"size near 4 GB", huge, B_FSEQ_ERR_TRUNC},
        {"head cut short", cutHead, B_FSEQ_ERR_TRUNC},
    };
    for (const BadCase& c : cases) {
        MemFile mf;
        mf.Put(good);
        mf.Put(c.data);
        lmemfileRewind(mf.h);
        B_CFSEQ r;
        ASSERT_TRUE(r.Create(B_FSEQ_MEM, mf.h, 0x10000, 0));
        std::vector<BYTE> v;
        ASSERT_EQ(r.ReadRecVec(v), 0) << c.what;
        EXPECT_EQ(r.GetRecKind(), B_FSEQ_NOREC) << c.what;
        EXPECT_EQ(r.GetError(), c.err) << c.what;
        EXPECT_EQ(r.ReadRecVec(v), -1) << c.what;
        EXPECT_EQ(r.SkipRec(), -1) << c.what;
        BYTE buf[16];
        EXPECT_EQ(r.ReadRecBuf(buf, sizeof(buf), nullptr), -1) << c.what;
        EXPECT_EQ(r.GetPos(), 12u) << c.what;
    }
}

TEST(RecordStream, LimitEndsASectionAndARecordCrossingItFails)
{
    MemFile mf;
    mf.Put(Rec(16, 1));
    mf.Put(Rec(16, 2));
    lmemfileRewind(mf.h);
    B_CFSEQ r;
    ASSERT_TRUE(r.Create(B_FSEQ_MEM, mf.h, 0x10000, 0));
    r.SetLimit(16);
    EXPECT_EQ(r.GetRecKind(), 1u);
    ASSERT_EQ(r.SkipRec(), 0);
    EXPECT_EQ(r.GetRecKind(), B_FSEQ_NOREC);
    EXPECT_EQ(r.GetError(), 0u);
    r.SetLimit(24);
    EXPECT_EQ(r.GetRecKind(), B_FSEQ_NOREC);
    EXPECT_EQ(r.GetError(), (DWORD)B_FSEQ_ERR_TRUNC);
}

}  // namespace
