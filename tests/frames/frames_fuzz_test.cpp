// Mutated user frame files and accelerator files, thousands of them in one
// process: the readers refuse or take them without a crash, a hang or a
// read past the bytes given; what they take is written again and reads
// back the same.
#include <gtest/gtest.h>
#include "frames_host.h"
#include "frames_guarded.h"
#include "BFR_CBaseFrameManager.h"
#include "BFR_AccelStore.h"
#include "BFR_FrameFormat.h"
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

namespace {

// Feeds damaged frame sets, frame files, accelerator files and button bitmaps to their readers and
// checks what comes out. Each test builds a valid input, damages copies of it with a fixed-seed
// CFuzzRandom and counts how many are still accepted, so a reader that refuses nearly everything
// fails too. Readers of memory get their bytes through CGuardedBytes, readers of files through a
// path in the host's user folder. The tests share one CFramesHost, started before the first and
// stopped after the last.
std::vector<BYTE> BlobOf(BFR_CFrameManager& m)
{
    void* p = nullptr;
    // BuildFrameData hands over a heap block that the caller must free, so the bytes are copied
    // out before the free.
    DWORD n = m.BuildFrameData(&p);
    std::vector<BYTE> b(static_cast<BYTE*>(p), static_cast<BYTE*>(p) + n);
    std::free(p);
    return b;
}

void Write(const CString& path, const std::vector<BYTE>& bytes)
{
    // Truncating matters because the tests reuse one path: a short mutation must not keep the tail
    // of a longer one. The stream closes on return, before a reader opens the file.
    std::ofstream f(static_cast<LPCSTR>(path), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A mutation aimed at the parts that say where and how much: the
// directory, the chunk heads, or anywhere.
std::vector<BYTE> MutateBlob(CFuzzRandom& rnd, const std::vector<BYTE>& blob)
{
    // Six in ten copies get the general mutation. The others get one 32-bit field overwritten,
    // half of them in the directory and half at the start of a chunk.
    if (rnd.Below(10) < 6)
        return rnd.Mutate(blob);
    std::vector<BYTE> b = blob;
    size_t at = 0;
    if (rnd.Below(2) == 0) {
        at = rnd.Below(52);
    } else {
        int chunk = static_cast<int>(rnd.Below(6));
        // The directory takes 52 bytes: 4, then six entries of 8 that begin with the chunk's
        // offset counted from byte 52. Entry 2 is at 4 + 16 = 20; if it holds 300, the write
        // starts between 352 and 375. The offset comes from the undamaged blob, so it still leads
        // to a real chunk.
        at = 52 + bfrfmtGet32(blob.data() + 4 + 8 * chunk) + rnd.Below(24);
    }
    static const uint32_t values[] = {0, 1, 5, 6, 11, 12, 19, 163, 164, 0xFF, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFFu};
    // The 13 must match the number of entries in values.
    uint32_t v = values[rnd.Below(13)];
    // Low byte first and clipped at the end of the blob: 164 becomes A4 00 00 00.
    for (int i = 0; i < 4 && at + i < b.size(); ++i)
        b[at + i] = static_cast<BYTE>(v >> (8 * i));
    return b;
}

class Fuzz : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(CFramesHost::Get().Start()); }
    static void TearDownTestSuite() { CFramesHost::Get().Stop(); }
};

} // namespace

TEST_F(Fuzz, MutatedFrameSetsAreReadWithinTheirBytes)
{
    BFR_CBaseFrameManager source;
    source.SetKind(1);
    ASSERT_TRUE(source.ReadFrameResource());
    // a set with menus in chunk 1 as well
    source.m_hContainerMenu = BFR_CFrameManager::DeepCopyPopup(::GetSubMenu(source.m_hMainMenu, 0));
    const std::vector<BYTE> blob = BlobOf(source);
    source.ReleaseFrameSet();

    CFuzzRandom rnd(27001);
    int taken = 0;
    for (int n = 0; n < 1000; ++n) {
        const std::vector<BYTE> bytes = MutateBlob(rnd, blob);
        CGuardedBytes g(bytes);
        BFR_CBaseFrameManager m;
        m.SetKind(1);
        if (!m.ParseFrameData(g.Data(), g.Size())) {
            EXPECT_EQ(m.GetCommandCount(), 0) << "a refused set leaves nothing behind";
            continue;
        }
        // Only each tenth accepted set makes the round trip. The comparison is between two written
        // blobs, not with the mutated bytes, which the reader may accept without the writer
        // reproducing them exactly.
        if (++taken % 10)
            continue;
        // written again, it reads back the same
        const std::vector<BYTE> again = BlobOf(m);
        BFR_CBaseFrameManager m2;
        m2.SetKind(1);
        ASSERT_TRUE(m2.ParseFrameData(again.data(), again.size())) << n;
        ASSERT_EQ(BlobOf(m2), again) << n;
    }
    // Without a floor the test would pass with a reader that refuses every set.
    EXPECT_GT(taken, 100);
}

TEST_F(Fuzz, MutatedFrameFilesAreReadWithinTheirBytes)
{
    BFR_CBaseFrameManager source;
    source.SetKind(1);
    ASSERT_TRUE(source.ReadFrameResource());
    BFR_Bytes slots[BFR_FRM_SLOTS];
    const std::vector<BYTE> blob = BlobOf(source);
    slots[0].assign(blob.begin(), blob.end());
    // A second filled slot besides the frame set, so that the slot table describes more than one
    // piece of data.
    slots[3] = {1, 2, 3, 4};
    tagBFL_StdHead head;
    bfileSetHead(&head, 7, 1);
    const BFR_Bytes file = bfrfmtBuildFrameFile(reinterpret_cast<const uint8_t*>(&head), slots);
    source.ReleaseFrameSet();

    const CString path = CFramesHost::Get().UserFolder() + "fuzz.FRM";
    {
        Write(path, std::vector<BYTE>(file.begin(), file.end()));
        BFR_CBaseFrameManager m;
        m.SetKind(1);
        ASSERT_TRUE(m.ReadFrameFile(path)) << "the file as written";
    }
    CFuzzRandom rnd(27002);
    int taken = 0;
    for (int n = 0; n < 400; ++n) {
        std::vector<BYTE> bytes(file.begin(), file.end());
        // the head and the slot table, or the blob behind them
        if (rnd.Below(2) == 0) {
            // The first 192 bytes are mutated apart from the rest, so half the rounds hit them for
            // certain. The mutation may change their length: one inserted byte makes 193 and moves
            // everything behind them by one.
            std::vector<BYTE> header(bytes.begin(), bytes.begin() + 192);
            header = rnd.Mutate(header);
            bytes.erase(bytes.begin(), bytes.begin() + 192);
            bytes.insert(bytes.begin(), header.begin(), header.end());
        } else {
            bytes = rnd.Mutate(bytes);
        }
        Write(path, bytes);
        BFR_CBaseFrameManager m;
        m.SetKind(1);
        // Either answer is fine for a single file; the round only requires that the reader
        // returns.
        if (m.ReadFrameFile(path))
            ++taken;
    }
    EXPECT_GT(taken, 20);
    ::DeleteFileA(path);
}

TEST_F(Fuzz, MutatedAcceleratorFilesFollowTheRules)
{
    const CString path = CFramesHost::Get().UserFolder() + "ACCEL.DAT";
    std::vector<BYTE> base(64, 0);
    // Six bytes a record: flags, a pad byte, key and command, both low byte first. The first is
    // Ctrl+N for 0x8201. The second is Ctrl+Shift+R, a combination that must not come out of the
    // reader, and the fourth gives 0x80F9 no key, which the reader has to make good.
    const BYTE recs[][6] = {{0x09, 0, 'N', 0, 0x01, 0x82}, {0x0D, 0, 'R', 0, 0x02, 0x82}, {0x01, 0, 0x21, 0, 0xF8, 0x80},
                            {0x01, 0, 0x00, 0, 0xF9, 0x80}, {0x05, 0, 0x70, 0, 0x03, 0x8A}};
    for (const auto& r : recs)
        base.insert(base.end(), r, r + 6);
    CFuzzRandom rnd(27003);
    int taken = 0;
    for (int n = 0; n < 1000; ++n) {
        std::vector<BYTE> bytes = rnd.Mutate(base);
        Write(path, bytes);
        std::vector<ACCEL> got;
        if (!BFR_AccelStore::ReadFile(path, &got)) {
            EXPECT_LT(bytes.size(), 64u) << "only a file without its head is refused";
            continue;
        }
        ++taken;
        // Whole records after the 64-byte head, plus two for Page Up and Page Down entries the
        // reader may add. The unmutated 94 bytes allow 30 / 6 + 2 = 7.
        ASSERT_LE(got.size(), (bytes.size() - 64) / 6 + 2);
        bool up = false, down = false;
        for (const ACCEL& a : got) {
            EXPECT_FALSE((a.fVirt & FCONTROL) && (a.fVirt & FSHIFT) && (a.key == 'R' || a.key == 'P'));
            if (a.cmd == 0x80F8 && a.key) up = true;
            if (a.cmd == 0x80F9 && a.key) down = true;
        }
        EXPECT_TRUE(up && down) << "Page Up and Page Down always have keys";
        // Chosen by round number, so a refused round is not made up for. Writing to the same path
        // is harmless because each round starts by writing its own bytes.
        if (n % 8)
            continue;
        // written and read again: the same records
        ASSERT_TRUE(BFR_AccelStore::WriteFile(path, got));
        std::vector<ACCEL> again;
        ASSERT_TRUE(BFR_AccelStore::ReadFile(path, &again));
        ASSERT_EQ(again.size(), got.size());
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_TRUE(again[i].fVirt == got[i].fVirt && again[i].key == got[i].key && again[i].cmd == got[i].cmd);
    }
    EXPECT_GT(taken, 600);
    ::DeleteFileA(path);
}

namespace {

// A bottom-up button image of w x h pixels at the bit depth, with a full
// colour table up to 8 bits; every pixel takes the colour index (or grey
// level) 1.
std::vector<BYTE> ButtonBmp(int w, int h, WORD wBits)
{
    const size_t nColours = wBits <= 8 ? (size_t(1) << wBits) : 0;
    // Rows are padded to four bytes: 16 pixels at 24 bits are 384 bits, or 48 bytes, and at 1 bit
    // they still take 4.
    const size_t nStride = ((static_cast<size_t>(w) * wBits + 31) / 32) * 4;
    const size_t nOff = 14 + sizeof(BITMAPINFOHEADER) + nColours * 4;
    std::vector<BYTE> b(nOff + nStride * static_cast<size_t>(h), 0);
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42;
    fh.bfSize = static_cast<DWORD>(b.size());
    fh.bfOffBits = static_cast<DWORD>(nOff);
    std::memcpy(b.data(), &fh, 14);
    BITMAPINFOHEADER ih = {};
    ih.biSize = sizeof ih;
    ih.biWidth = w;
    ih.biHeight = h;
    ih.biPlanes = 1;
    ih.biBitCount = wBits;
    std::memcpy(b.data() + 14, &ih, sizeof ih);
    for (size_t i = 0; i < nColours; ++i) {
        b[14 + sizeof ih + i * 4 + 0] = static_cast<BYTE>(i * 40);
        b[14 + sizeof ih + i * 4 + 1] = static_cast<BYTE>(i * 20);
        b[14 + sizeof ih + i * 4 + 2] = static_cast<BYTE>(i * 10);
    }
    // 0x11 puts index 1 in both pixels of a 4-bit byte; from 8 bits up each byte is 0x40. Row
    // padding is filled as well.
    for (size_t i = nOff; i < b.size(); ++i)
        b[i] = wBits >= 8 ? 0x40 : 0x11;
    return b;
}

void Put32(std::vector<BYTE>& b, size_t at, DWORD v)
{
    for (int i = 0; i < 4 && at + i < b.size(); ++i)
        b[at + i] = static_cast<BYTE>(v >> (8 * i));
}

SIZE BitmapSize(HBITMAP hbm)
{
    // Zeroed first, so a handle that GetObject refuses gives 0 x 0 and fails the size checks.
    BITMAP bm = {};
    ::GetObjectA(hbm, sizeof bm, &bm);
    return {bm.bmWidth, bm.bmHeight};
}

} // namespace

TEST_F(Fuzz, UserButtonImagesAreCheckedBeforeTheyAreRead)
{
    // good images of every depth load at their size
    for (WORD wBits : {1, 4, 8, 24, 32}) {
        const std::vector<BYTE> b = ButtonBmp(16, 15, wBits);
        CGuardedBytes g(b);
        HBITMAP hbm = bfrBitmapFromFileBytes(g.Data(), g.Size());
        ASSERT_NE(hbm, nullptr) << wBits;
        EXPECT_EQ(BitmapSize(hbm).cx, 16);
        EXPECT_EQ(BitmapSize(hbm).cy, 15);
        ::DeleteObject(hbm);
    }
    // headers that point outside the file or promise more than it holds
    struct Case {
        const char* what;
        WORD wBits;
        size_t at;
        DWORD value;
    };
    // Each case spoils one field of an otherwise good image, so a refusal can only come from that
    // field. Offset 10 is the pixel offset and 14 the header size; the others count from 14. The
    // width 0x40000000 times 24 bits is 0 in 32-bit arithmetic, so a row size computed that way
    // would look harmless.
    const Case bad[] = {
        {"pixels past the end", 8, 10, 0x7FFFFFFF},
        {"pixels inside the colour table", 8, 10, 14 + 40},
        {"a header size past the end", 8, 14, 0x10000},
        {"a header size too small", 24, 14, 12},
        {"more colours than 8 bits hold", 8, 14 + 32, 257},
        {"a width that overflows the rows", 24, 14 + 4, 0x40000000},
        {"a height past the pixels", 24, 14 + 8, 1000},
        {"compressed", 8, 14 + 16, BI_RLE8},
    };
    for (const Case& c : bad) {
        std::vector<BYTE> b = ButtonBmp(16, 15, c.wBits);
        Put32(b, c.at, c.value);
        CGuardedBytes g(b);
        EXPECT_EQ(bfrBitmapFromFileBytes(g.Data(), g.Size()), nullptr) << c.what;
    }
    // a colour table behind a 24-bit header is not asked for and not read
    {
        // The file is 54 + 4 * 12 = 102 bytes, while 256 colours would need 1024, so reading the
        // table would run into the guard page.
        std::vector<BYTE> b = ButtonBmp(4, 4, 24);
        Put32(b, 14 + 32, 256);
        CGuardedBytes g(b);
        HBITMAP hbm = bfrBitmapFromFileBytes(g.Data(), g.Size());
        EXPECT_NE(hbm, nullptr);
        if (hbm)
            ::DeleteObject(hbm);
    }
    // cut short anywhere: refused, never read past
    const std::vector<BYTE> whole = ButtonBmp(16, 15, 8);
    // Starts with an empty buffer and ends at 1316 of 1318 bytes, so a file lacking just two pixel
    // bytes must be refused too.
    for (size_t n = 0; n < whole.size(); n += 7) {
        CGuardedBytes g(std::vector<BYTE>(whole.begin(), whole.begin() + static_cast<long>(n)));
        EXPECT_EQ(bfrBitmapFromFileBytes(g.Data(), g.Size()), nullptr) << n;
    }
    // thousands of mutations: no crash, no read past the bytes, no leak
    CFuzzRandom rnd(30001);
    int taken = 0;
    for (int n = 0; n < 4000; ++n) {
        const std::vector<BYTE> seed = ButtonBmp(16, 15, static_cast<WORD>(n % 2 ? 8 : 24));
        CGuardedBytes g(rnd.Mutate(seed));
        // An accepted image belongs to the test, which deletes it each round so that handles do
        // not pile up.
        if (HBITMAP hbm = bfrBitmapFromFileBytes(g.Data(), g.Size())) {
            ++taken;
            EXPECT_EQ(::GetObjectType(hbm), static_cast<DWORD>(OBJ_BITMAP));
            ::DeleteObject(hbm);
        }
    }
    EXPECT_GT(taken, 100);
}
