// The record stream over memory files and files: round trips, the window
// of a buffered file, and malformed records ending reading with a failure.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "NXBLIBRY/B_CFSEQ.h"
#include "vq_fuzz.h"

namespace {

// The head is the size in bytes 0 to 3 and the kind in bytes 4 to 7, and the size counts the head
// itself. The vector never gets shorter than eight bytes so that both copies fit: Rec(4, 7) gives
// eight bytes whose head claims four, which is how a damaged record is made.
std::vector<BYTE> Rec(DWORD size, DWORD kind, BYTE fill = 0xAB)
{
    std::vector<BYTE> r(size < 8 ? 8 : size, fill);
    memcpy(r.data(), &size, 4);
    memcpy(r.data() + 4, &kind, 4);
    return r;
}

// Owns the handle and destroys it at the end of the scope, so an object must not be copied. The
// tests declare it before the stream that uses it, so the stream goes first.
struct MemFile {
    HLMEMFILE h = lmemfileCreate(256, 256);
    ~MemFile() { lmemfileDestroy(h); }
    // Writes at the current position, so successive calls append; the caller rewinds before a
    // stream reads.
    void Put(const std::vector<BYTE>& b) { lmemfileWrite(h, b.data(), (DWORD)b.size()); }
};

// The process id keeps two runs at the same time from sharing a file. Within one process the same
// name gives the same path.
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
        // The fill also covers the first eight bytes, but the kinds and sizes read back below are
        // those passed to WriteRec, so the head comes from the arguments and not from this buffer.
        std::vector<BYTE> r(8 + i, (BYTE)i);
        DWORD written = 0;
        ASSERT_EQ(w.WriteRec(r.data(), (DWORD)r.size(), 0x50000 + i, &written), 0);
        EXPECT_EQ(written, 8 + i);
    }
    // A record with no parts is a bare head; it is the kind 3 found after the hundred others.
    ASSERT_EQ(w.WriteRecParts(3, nullptr, 0), 0);
    w.Destroy();

    lmemfileRewind(mf.h);
    B_CFSEQ r;
    ASSERT_TRUE(r.Create(B_FSEQ_MEM, mf.h, 0x10000, 0));
    B_CMFIL rec;
    ASSERT_TRUE(rec.Create(1024, 1024));
    for (DWORD i = 0; i < 100; ++i) {
        DWORD size = 0;
        // GetRecKind only looks: the ReadRec that follows still gets the same record.
        ASSERT_EQ(r.GetRecKind(&size), 0x50000 + i);
        ASSERT_EQ(size, 8 + i);
        ASSERT_EQ(r.ReadRec(&rec, &size), 0);
        ASSERT_EQ(rec.GetSize(), 8 + i);
        std::vector<BYTE> got(size);
        ASSERT_TRUE(rec.Read(got.data(), size, nullptr));
        // Comparing starts at 8 because the head no longer holds the fill. For i = 0 there is no
        // payload and the loop does nothing.
        for (DWORD k = 8; k < size; ++k) ASSERT_EQ(got[k], (BYTE)i);
    }
    EXPECT_EQ(r.GetRecKind(), 3u);
    EXPECT_EQ(r.SkipRec(), 0);
    // The plain end is not a failure: no record, no error, and a read answers 1 where a failure
    // would answer -1.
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
        // The records take 8 to 44 bytes, 51965 in all, so the end is at 51981 and the window of
        // 4096 has moved on many times before the seek back to the header.
        DWORD end = w.GetPos();
        head[2] = end - 16;
        ASSERT_EQ(w.Seek(0, FILE_BEGIN), 0);
        ASSERT_EQ(w.Write(head, 16), 0);
        // Rewriting the header must not change the length, so the end is found where it was
        // before.
        ASSERT_EQ(w.Seek(0, FILE_END), 0);
        EXPECT_EQ(w.GetPos(), end);
        // The stream ends before the handle is used again, and its result is checked because the
        // reader below relies on everything being in the file.
        ASSERT_TRUE(w.Destroy());
    }
    // Both streams share one open handle, and the writer left its position elsewhere.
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
            // Where i % 37 is 0 the record is a bare head, and its last byte belongs to the kind
            // and not to the fill.
            if (v.size() > 8) ASSERT_EQ(v.back(), (BYTE)i);
        }
        EXPECT_EQ(r.ReadRecVec(v), 1);
    }
    CloseHandle(h);
    DeleteFileA(path.c_str());
}

// The data is placed behind one good record, and err is what the stream must report on reaching
// it.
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
    // Taken as a signed number this would be -16 and look smaller than a head. The expected answer
    // is truncation, so the size has to be compared unsigned.
    DWORD big = 0xFFFFFFF0u;
    memcpy(huge.data(), &big, 4);
    // Three bytes do not even hold the size, so this counts as data cut short and not as a bad
    // size.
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
        // The good record must still come through, which shows that the failure belongs to the
        // second one.
        ASSERT_EQ(r.ReadRecVec(v), 0) << c.what;
        EXPECT_EQ(r.GetRecKind(), B_FSEQ_NOREC) << c.what;
        EXPECT_EQ(r.GetError(), c.err) << c.what;
        // A failure stays: each further way of reading answers -1, and the position remains 12, at
        // the start of the damaged record.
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
    // The limit falls exactly between the two records, so the second is hidden and the stream
    // reports a plain end without an error.
    r.SetLimit(16);
    EXPECT_EQ(r.GetRecKind(), 1u);
    ASSERT_EQ(r.SkipRec(), 0);
    EXPECT_EQ(r.GetRecKind(), B_FSEQ_NOREC);
    EXPECT_EQ(r.GetError(), 0u);
    // Raising the limit makes reading go on after a plain end. Now 8 bytes of the second record
    // are in reach: its head can be read, but its size of 16 runs past them.
    r.SetLimit(24);
    EXPECT_EQ(r.GetRecKind(), B_FSEQ_NOREC);
    EXPECT_EQ(r.GetError(), (DWORD)B_FSEQ_ERR_TRUNC);
}

// What the stream must answer for the record at `at` of `b` (reading ends
// at `end`): its size, or 0 at the plain end, or the failure.
struct Expect {
    DWORD size;
    DWORD err;
};

Expect Next(const vqfuzz::Bytes& b, size_t at, size_t end)
{
    // This test comes first because the subtraction below is unsigned and would wrap if at were
    // past end.
    if (at >= end) return {0, B_FSEQ_ERR_NONE};
    if (end - at < 8) return {0, B_FSEQ_ERR_TRUNC};
    DWORD n = vqfuzz::Get(b, at);
    if (n < 8) return {0, B_FSEQ_ERR_BADREC};
    // The size is compared with what is left, not added to the position, so a huge one cannot
    // overflow. With at 12, end 32 and n 64, 64 is more than 20 and the record is truncated.
    if (n > end - at) return {0, B_FSEQ_ERR_TRUNC};
    return {n, B_FSEQ_ERR_NONE};
}

// Records of every size around the window's (4096 bytes here), some of
// them damaged, read in place through a file stream and a memory file with
// the other ways of reading mixed in: every answer is the bytes as they lie
// in the data, and nothing is read past the end.
TEST(RecordStream, InPlaceReadsAnswerTheRecordsAsTheyLieInTheData)
{
    std::string path = TempPath("inplace.bin");
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    vqfuzz::Rng r(14);
    for (int i = 0; i < 3000 && !HasFailure(); ++i) {
        vqfuzz::Bytes b;
        for (int k = (int)(r() % 40); k > 0; --k) {
            // One record in eight has 3000 to 9999 bytes and may be longer than the window; the
            // others have 8 to 307, many to a window.
            DWORD n = r() % 8 == 0 ? 3000 + r() % 7000 : 8 + r() % 300;
            vqfuzz::Bytes rec(n);
            for (BYTE& c : rec) c = (BYTE)r();
            // One in fifty gets a size from 0 to 15. Below 8 it is a bad record; from 8 on it is
            // accepted, and the next head is then read from wherever that size leads.
            vqfuzz::Put(rec, 0, r() % 50 == 0 ? (DWORD)r() % 16 : n);
            b.insert(b.end(), rec.begin(), rec.end());
        }
        // Cuts off at least one byte, often in the middle of a record.
        if (r() % 4 == 0 && !b.empty()) b.resize(r() % b.size());
        const bool mem = r() % 3 == 0;
        const size_t limit = r() % 5 == 0 && !b.empty() ? r() % b.size() : b.size();
        HLMEMFILE hm = nullptr;
        B_CFSEQ s;
        if (mem) {
            hm = lmemfileCreate(1024, 1024);
            if (!b.empty()) lmemfileWrite(hm, b.data(), (DWORD)b.size());
            lmemfileRewind(hm);
            ASSERT_TRUE(s.Create(B_FSEQ_MEM, hm, 4096, 0));
        } else {
            DWORD done = 0;
            SetFilePointer(h, 0, nullptr, FILE_BEGIN);
            ASSERT_TRUE(b.empty() || (WriteFile(h, b.data(), (DWORD)b.size(), &done, nullptr) && done == b.size()));
            // The same file serves all inputs, so what a longer earlier input left behind has to
            // be cut off.
            SetEndOfFile(h);
            SetFilePointer(h, 0, nullptr, FILE_BEGIN);
            ASSERT_TRUE(s.Create(B_FSEQ_FILE, h, 4096, 0));
        }
        if (limit != b.size()) s.SetLimit((DWORD)limit);
        size_t at = 0;
        DWORD err = 0;
        for (int op = 0; op < 60 && !HasFailure(); ++op) {
            // Once err is set the model stops looking at the data, since the stream must repeat
            // its failure whatever is called.
            Expect e = err ? Expect{0, err} : Next(b, at, limit);
            const std::string where = "input " + std::to_string(i) + " op " + std::to_string(op);
            switch (r() % 6) {
            case 0: case 1: case 2: {
                // Starts at a value other than 0 to show that ReadRecPtr clears it when there is
                // no record.
                DWORD size = 123;
                const BYTE* p = s.ReadRecPtr(&size);
                if (!e.size) {
                    ASSERT_EQ(p, nullptr) << where;
                    EXPECT_EQ(size, 0u) << where;
                    err = e.err;
                } else {
                    ASSERT_NE(p, nullptr) << where;
                    ASSERT_EQ(size, e.size) << where;
                    ASSERT_EQ(memcmp(p, b.data() + at, size), 0) << where;
                    at += size;
                }
                break;
            }
            case 3: {
                DWORD size = 0;
                DWORD kind = s.GetRecKind(&size);
                // Looking at the kind leaves at unchanged, and the position check after the switch
                // confirms that the stream did not move either.
                EXPECT_EQ(kind, e.size ? vqfuzz::Get(b, at + 4) : B_FSEQ_NOREC) << where;
                EXPECT_EQ(size, e.size) << where;
                if (!e.size) err = e.err;
                break;
            }
            case 4: {
                std::vector<BYTE> v;
                int res = s.ReadRecVec(v);
                EXPECT_EQ(res, e.size ? 0 : e.err ? -1 : 1) << where;
                if (e.size) {
                    ASSERT_EQ(v.size(), e.size) << where;
                    EXPECT_EQ(memcmp(v.data(), b.data() + at, e.size), 0) << where;
                    at += e.size;
                }
                if (!e.size) err = e.err;
                break;
            }
            default:
                EXPECT_EQ(s.SkipRec(), e.size ? 0 : e.err ? -1 : 1) << where;
                // With no record e.size is 0, so the position stays.
                at += e.size;
                if (!e.size) err = e.err;
                break;
            }
            EXPECT_EQ(s.GetError(), err) << where;
            EXPECT_EQ(s.GetPos(), at) << where;
        }
        // The stream ends before the memory file under it is destroyed.
        s.Destroy();
        if (hm) lmemfileDestroy(hm);
    }
    CloseHandle(h);
    DeleteFileA(path.c_str());
}

// Plain writes, room taken in the window and seeks back, in every mix and
// with windows of one page, of pages and a bit, and of several pages (a
// window being appended to goes out up to a page boundary and keeps the
// rest): the file holds what a copy of the bytes holds.
TEST(RecordStream, RoomInTheWindowWritesWhereThePositionIs)
{
    std::string path = TempPath("room.bin");
    vqfuzz::Rng r(15);
    for (DWORD window : {4096u, 6000u, 0x4000u})
    for (int i = 0; i < 400 && !HasFailure(); ++i) {
        HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        vqfuzz::Bytes model;
        size_t pos = 0;
        {
            B_CFSEQ w;
            ASSERT_TRUE(w.Create(B_FSEQ_FILE, h, window, 0));
            for (int op = 0; op < 40; ++op) {
                // One length in six may go up to twice the window and 800 bytes more, so both
                // refused room and writes longer than the window occur.
                DWORD n = r() % 6 == 0 ? 1 + r() % (2 * window + 800) : 1 + r() % 200;
                vqfuzz::Bytes data(n);
                for (BYTE& c : data) c = (BYTE)r();
                switch (r() % 5) {
                case 0: case 3: {
                    // The room counts as written as soon as it is given: the position moves on by
                    // n with no further call, so the caller has to fill all of it.
                    BYTE* p = w.WriteRoom(n);
                    // room is there for anything the window can hold
                    ASSERT_EQ(p != nullptr, n <= window) << window << " " << i << " " << op;
                    if (p) memcpy(p, data.data(), n);
                    else ASSERT_EQ(w.Write(data.data(), n), 0);
                    break;
                }
                case 1:
                    ASSERT_EQ(w.Write(data.data(), n), 0);
                    break;
                default: {
                    // Goes to the end one time in three, otherwise anywhere up to and including
                    // it. It never goes past the end, so the model needs no rule for gaps.
                    size_t to = model.empty() || r() % 3 == 0 ? model.size() : r() % (model.size() + 1);
                    ASSERT_EQ(w.Seek((LONG)to, FILE_BEGIN), 0);
                    pos = to;
                    // Goes on with the next operation of the loop, skipping the model update
                    // below, because a seek writes nothing.
                    continue;
                }
                }
                // The model only grows: with 500 bytes, a write of 100 at 450 makes it 550, while
                // one at 100 replaces bytes and keeps the length.
                if (model.size() < pos + n) model.resize(pos + n);
                memcpy(model.data() + pos, data.data(), n);
                pos += n;
                ASSERT_EQ(w.GetPos(), pos);
            }
            ASSERT_TRUE(w.Destroy());
        }
        // The handle was opened without sharing, so it must be closed before the file can be
        // opened for comparing.
        CloseHandle(h);
        std::ifstream f(path, std::ios::binary);
        vqfuzz::Bytes got((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        ASSERT_EQ(vqfuzz::FirstDifference(got, model), -1) << "window " << window << " input " << i;
    }
    DeleteFileA(path.c_str());
}

// A file stream's window may be one that an earlier stream ended with: it
// shows nothing of that stream, neither as room for writing nor when read.
TEST(RecordStream, AWindowTakenOverShowsNothingOfTheEarlierStream)
{
    std::string a = TempPath("earlier.bin"), b = TempPath("later.bin");
    for (DWORD window : {0x10000u, 0x40000u}) {
        HANDLE h = CreateFileA(a.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        {
            B_CFSEQ w;
            ASSERT_TRUE(w.Create(B_FSEQ_FILE, h, window, 0));
            // Longer than the window by 0x1000 bytes and filled with 0xAB, so leftovers would be
            // easy to tell from zeros.
            std::vector<BYTE> rec = Rec(window + 0x1000, 7);
            ASSERT_EQ(w.Write(rec.data(), (DWORD)rec.size()), 0);
            ASSERT_EQ(w.Seek(0, FILE_BEGIN), 0);
            // the earlier stream's window holds its bytes when it ends
            ASSERT_EQ(w.GetRecKind(), 7u);
            ASSERT_TRUE(w.Destroy());
        }
        CloseHandle(h);
        h = CreateFileA(b.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        {
            B_CFSEQ w;
            ASSERT_TRUE(w.Create(B_FSEQ_FILE, h, window, 0));
            // The new file is empty. A kind of 7 here would come from the earlier stream's bytes.
            EXPECT_EQ(w.GetRecKind(), B_FSEQ_NOREC);
            BYTE* p = w.WriteRoom(window);
            ASSERT_NE(p, nullptr);
            // The room must be zero before anything is put in it, because bytes the caller leaves
            // alone go to the file as they are.
            EXPECT_EQ(std::count(p, p + window, 0), (long)window) << window;
            std::vector<BYTE> rec = Rec(16, 3, 0x5A);
            memcpy(p, rec.data(), rec.size());
            ASSERT_TRUE(w.Destroy());
        }
        CloseHandle(h);
        std::ifstream f(b, std::ios::binary);
        std::vector<BYTE> got((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        std::vector<BYTE> want = Rec(16, 3, 0x5A);
        // The file is as long as the room taken, not as the 16 bytes filled: the record, then
        // zeros up to the window size.
        want.resize(window, 0);
        EXPECT_TRUE(got == want) << window;
    }
    DeleteFileA(a.c_str());
    DeleteFileA(b.c_str());
}

}  // namespace
