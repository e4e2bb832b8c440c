// Uniform data transfer of the framework in one process: who owns each
// global block (the source what it caches, a reader what it is handed),
// cached and delayed formats, replaced entries, the formats' enumeration,
// shared memory files, and a data object's reading of them.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "afx/afx.h"
#include "afx/afxadv.h"
#include "afx/afxole.h"

namespace {

// Its one global instance is constructed before main runs and destroyed after it returns, so OLE
// is ready on that thread for the tests below and none of them has to bracket its own calls.
struct OleInit {
    OleInit() { ::OleInitialize(nullptr); }
    ~OleInit() { ::OleUninitialize(); }
} g_ole;

// Makes a movable block of exactly s.size() bytes, with no terminating zero; it belongs to the
// caller until it is handed on. s must not be empty, since Valid tells a live block by its nonzero
// size.
HGLOBAL Block(const std::string& s)
{
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, s.size());
    memcpy(::GlobalLock(h), s.data(), s.size());
    ::GlobalUnlock(h);
    return h;
}

// Copies GlobalSize bytes rather than up to a zero, so comparing the result with a literal checks
// the block's size as well as its contents.
std::string Text(HGLOBAL h)
{
    std::string s((const char*)::GlobalLock(h), ::GlobalSize(h));
    ::GlobalUnlock(h);
    return s;
}

bool Valid(HGLOBAL h) { return ::GlobalSize(h) != 0; }

const CLIPFORMAT kA = (CLIPFORMAT)::RegisterClipboardFormatA("vq test A");
const CLIPFORMAT kB = (CLIPFORMAT)::RegisterClipboardFormatA("vq test B");
const CLIPFORMAT kC = (CLIPFORMAT)::RegisterClipboardFormatA("vq test C");

// A source whose delayed formats render by block (A) and by file (B).
class Render : public COleDataSource {
public:
    int global = 0, file = 0;
    BOOL OnRenderGlobalData(LPFORMATETC f, HGLOBAL* ph) override
    {
        if (f->cfFormat != kA) return FALSE;
        ++global;
        *ph = Block("rendered A");
        return TRUE;
    }
    BOOL OnRenderFileData(LPFORMATETC f, CFile* pFile) override
    {
        if (f->cfFormat != kB) return FALSE;
        ++file;
        pFile->Write("rendered B", 10);
        return TRUE;
    }
};

TEST(OleData, TheSourceOwnsWhatItCachesAndAReaderOwnsWhatItIsHanded)
{
    COleDataSource* src = new COleDataSource;
    HGLOBAL first = Block("first");
    HGLOBAL cached = Block("cached");
    src->CacheGlobalData(kA, first);
    // The same format again: this replaces the entry, so the count stays 1 and the first handle is
    // dead. From here on the test just probes both handles and frees neither.
    src->CacheGlobalData(kA, cached);
    EXPECT_FALSE(Valid(first)) << "a replaced entry's block is freed";
    EXPECT_EQ(src->GetFormatCount(), 1);

    COleDataObject data;
    data.Attach(src->GetDataObject(TRUE), TRUE);
    EXPECT_TRUE(data.IsDataAvailable(kA));
    EXPECT_FALSE(data.IsDataAvailable(kB));
    HGLOBAL got = data.GetGlobalData(kA);
    ASSERT_NE(got, nullptr);
    EXPECT_NE(got, cached) << "a copy for the reader";
    EXPECT_EQ(Text(got), "cached");
    // The order matters: the reader lets the data object go, then InternalRelease drops the
    // creator's reference, and the cached block goes with the source. got was a copy and outlives
    // both.
    data.Release();
    src->InternalRelease();
    EXPECT_FALSE(Valid(cached)) << "the source freed its block when it went";
    EXPECT_TRUE(Valid(got)) << "the reader's copy stays until the reader frees it";
    EXPECT_EQ(::GlobalFree(got), nullptr);
}

TEST(OleData, DelayedFormatsRenderOnEveryRequestByBlockOrByFile)
{
    Render* src = new Render;
    src->DelayRenderData(kA);
    src->DelayRenderFileData(kB);
    COleDataObject data;
    data.Attach(src->GetDataObject(TRUE), TRUE);
    // Two rounds tell rendering from caching: a source that kept its first result would leave both
    // counters at 1.
    for (int i = 0; i < 2; ++i) {
        HGLOBAL a = data.GetGlobalData(kA);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(Text(a), "rendered A");
        ::GlobalFree(a);
        CFile* b = data.GetFileData(kB);
        ASSERT_NE(b, nullptr);
        char buf[32] = {};
        EXPECT_EQ(b->Read(buf, sizeof(buf)), 10u) << "the file's length, not the block's";
        EXPECT_STREQ(buf, "rendered B");
        delete b;
    }
    EXPECT_EQ(src->global, 2);
    EXPECT_EQ(src->file, 2);
    EXPECT_EQ(data.GetGlobalData(kC), nullptr);

    // the formats as the source offers them, in order
    data.BeginEnumFormats();
    FORMATETC f;
    std::vector<CLIPFORMAT> seen;
    while (data.GetNextFormat(&f)) seen.push_back(f.cfFormat);
    EXPECT_EQ(seen, (std::vector<CLIPFORMAT>{kA, kB}));
    data.Release();
    src->InternalRelease();
}

TEST(OleData, ASharedFileHandsItsBlockOnAtItsLengthAndTakesOneOver)
{
    HGLOBAL h;
    {
        CSharedFile f(GMEM_MOVEABLE, 16);
        // 1000 bytes grown in steps of 16 would fill 63 steps, or 1008 bytes; the size of 1000
        // checked after Detach shows that the block is cut to the file's length.
        for (int i = 0; i < 100; ++i) f.Write("0123456789", 10);
        EXPECT_EQ(f.GetLength(), 1000u);
        h = f.Detach();
        EXPECT_EQ(f.GetLength(), 0u);
    }
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(Valid(h)) << "the file lets a detached block go";
    EXPECT_EQ(::GlobalSize(h), 1000u);
    {
        CSharedFile f;
        f.SetHandle(h, FALSE);
        char buf[12] = {};
        // Eleven bytes are asked for at 990 of 1000: the read stops at the end and returns 10,
        // leaving the buffer's zeros as terminator.
        f.Seek(990, CFile::begin);
        EXPECT_EQ(f.Read(buf, 11), 10u);
        EXPECT_STREQ(buf, "0123456789");
        bool refused = false;
        try {
            f.SeekToEnd();
            f.Write("x", 1);
        } catch (CMemoryException* e) {
            refused = true;
            e->Delete();
        }
        EXPECT_TRUE(refused) << "a block taken over without growth does not grow";
    }
    EXPECT_FALSE(Valid(h)) << "the file freed the block it took over";
}

}  // namespace
