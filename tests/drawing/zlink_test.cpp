// Quon drawing files: a drawing reads back equal, a failed save leaves the
// old file, cut and corrupted files are refused, locks and equipment blocks.
#include "drawing_fixture.h"
#include "vq_fuzz.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/bmsg.h"
#include "NXBCOMMN/bgbNotify.h"
#include "NXBLIBRY/B_CFSEQ.h"
#include "NXBZLINK/BFL_CZum.h"
#include "NXBZLINK/BFL_CZumReadOvserver.h"
#include "NXBZLINK/bzl.h"
#include "NXBGENRL/BRC_CRasCtrl.h"

using namespace drawtest;

namespace {

// An equipment library's block: two records written and read back.
std::vector<std::string> g_readPayloads;
// Writes the block of an equipment library. The first 8 bytes of each buffer are left for the
// record's size and kind words, so "first rec" with 9 characters makes a record of 17 bytes. It
// returns 0 as soon as a record fails and 1 when both are written.
int EquipWrite(const char*, BGB_CZum*, B_CFSEQ* s, DWORD, DWORD*)
{
    for (const char* p : {"first rec", "second"}) {
        std::vector<BYTE> r(8 + strlen(p));
        memcpy(r.data() + 8, p, strlen(p));
        if (s->WriteRec(r.data(), (DWORD)r.size(), 0xE0012, nullptr) != 0) return 0;
    }
    return 1;
}
// Collects the payloads without their 8-byte record heads. The loop ends on the block's end as
// well as on an error, so GetError is asked afterwards to tell the two apart.
int EquipRead(const char*, BCM_CVersion&, BGB_CZum*, B_CFSEQ* s, DWORD, DWORD)
{
    std::vector<BYTE> r;
    while (s->ReadRecVec(r) == 0) g_readPayloads.push_back(std::string((char*)r.data() + 8, r.size() - 8));
    return s->GetError() == 0 ? 1 : 0;
}
// Reports failure without touching the stream, to show what a read does when the library says no.
int EquipReadRefuses(const char*, BCM_CVersion&, BGB_CZum*, B_CFSEQ*, DWORD, DWORD) { return 0; }

TEST(QuonFile, DrawingWithEveryKindReadsBackEqual)
{
    TempDir td;
    std::string path = td + "a.qns";
    Zum src, dst;
    FillDrawing(src.z);
    ASSERT_EQ(bzlZumWrite(path.c_str(), src.z), 1);
    ASSERT_EQ(bzlZumRead(path.c_str(), dst.z, 0), 1);
    ExpectZumEqual(src.z, dst.z);
    EXPECT_FALSE(dst.z->IsModified());
    // New groups made after reading must not get a number that a group in the file already has, so
    // the next number may not fall below the source's.
    EXPECT_GE(bfigGetNextGrpNo(dst.z), bfigGetNextGrpNo(src.z));
    EXPECT_EQ(BFL_CZum::GetZumEquipNum(path.c_str()), 5);
    EXPECT_TRUE(BFL_CZum::IsNativeFamily(path.c_str()));
    // Written again, the file is the same byte for byte.
    std::string again = td + "b.qns";
    // Writes the drawing that was read, not the source, so anything lost or reordered by the read
    // would show as a difference.
    ASSERT_EQ(bzlZumWrite(again.c_str(), dst.z), 1);
    EXPECT_EQ(LoadFrame(path), LoadFrame(again));
    // Just the two drawings are in the folder: neither a temporary nor a lock file stays behind.
    EXPECT_EQ(td.Count(), 2);
    BFL_ZumHead head;
    ASSERT_TRUE(BFL_CZum::ReadHead(path.c_str(), &head));
    EXPECT_EQ(head.flags, 0);
    std::string tpl = td + "c.qnt";
    // The same drawing under the .qnt extension gets the template flag in its head; the writer
    // takes it from the file name.
    ASSERT_EQ(bzlZumWrite(tpl.c_str(), dst.z), 1);
    ASSERT_TRUE(BFL_CZum::ReadHead(tpl.c_str(), &head));
    EXPECT_EQ(head.flags, BFL_ZUMHEAD_TEMPLATE);
}

TEST(QuonFile, RasterImagesAreKeptByASaveAndARead)
{
    TempDir td;
    std::string path = td + "r.qns";
    // The raster control is fetched by drawing id and not from the model itself, hence the
    // registered drawings here in place of plain ones.
    RegisteredZum src, dst;
    FillDrawing(src.z);
    // The pixel list has to hold pixelsX times pixelsY values, here 3 * 2 = 6. The second image
    // below changes the counts and the list together for the same reason.
    BRC_RasImage img{{10, 20, 110, 70}, 3, 2, {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x010203}};
    ASSERT_TRUE(bgnlGetRasCtrl(src.z->GetId())->AddImage(img));
    img.area = {-5, -5, 5, 5};
    img.pixelsX = 1;
    img.pixelsY = 1;
    img.pixels = {0xFFFFFF};
    ASSERT_TRUE(bgnlGetRasCtrl(src.z->GetId())->AddImage(img));
    ASSERT_EQ(bzlZumWrite(path.c_str(), src.z), 1);
    // a stale image of the drawing read into goes with its old content
    ASSERT_TRUE(bgnlGetRasCtrl(dst.z->GetId())->AddImage(img));
    ASSERT_EQ(bzlZumRead(path.c_str(), dst.z, 0), 1);
    ExpectZumEqual(src.z, dst.z);
    const BRC_CRasCtrl* a = bgnlGetRasCtrl(src.z->GetId());
    const BRC_CRasCtrl* b = bgnlGetRasCtrl(dst.z->GetId());
    // Two images and not three: the one put into dst before the read must have gone.
    ASSERT_EQ(b->GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(0, memcmp(&a->GetImage(i)->area, &b->GetImage(i)->area, sizeof(tagRAREA))) << i;
        EXPECT_EQ(a->GetImage(i)->pixelsX, b->GetImage(i)->pixelsX) << i;
        EXPECT_EQ(a->GetImage(i)->pixelsY, b->GetImage(i)->pixelsY) << i;
        EXPECT_EQ(a->GetImage(i)->pixels, b->GetImage(i)->pixels) << i;
    }
    // written again, the same bytes
    std::string again = td + "r2.qns";
    ASSERT_EQ(bzlZumWrite(again.c_str(), dst.z), 1);
    EXPECT_EQ(LoadFrame(path), LoadFrame(again));
}

// Without the trace a figure's records go into the write window at once;
// the file is the same as the one written record by record with the trace
// on, for figures of every kind, groups, a figure of a registered handler
// and a figure too large for the window.
int g_handled = 0;
// Counts the write messages and passes each message on to the default handler, so the figure is
// still written in the usual way.
int CountingHandler(DWORD message, void* parameter, int extra, tagB_FigElem* element)
{
    if (message == B_MSG_WRITE) ++g_handled;
    return bobjDefHandler(message, parameter, extra, element);
}

TEST(QuonFile, TheFileIsTheSameWithTheTraceOnAndOff)
{
    TempDir td;
    Zum z;
    FillDrawing(z.z);
    BGB_CSheet* s = z.z->GetSheetAt(0);
    std::string px(200 * 120 * 4, '\x5a');
    // 200 * 120 pixels of 4 bytes make 96000 bytes of data, which is the figure meant to be too
    // large for the window.
    Add(s, B_FIGKIND_RASTER, {0, 0, 20, 12, 200, 120}, px);
    const WORD kOwn = 4321;
    Add(s, kOwn, {1, 2, 3});
    // The count starts at zero after registering, so it covers the two writes below and nothing
    // earlier.
    ASSERT_TRUE(bobjRegstFigHandler(kOwn, CountingHandler));
    g_handled = 0;
    ltraceEnable(TRUE);
    ltraceClear();
    ASSERT_EQ(bzlZumWrite((td + "on.qns").c_str(), z.z), 1);
    // Shows that the traced write did take the record by record path. Without this the two files
    // could be equal simply because both were written the same way.
    EXPECT_GE(ltraceFind("BFG_CNodeSeq::MakeForm"), 0);
    ltraceEnable(FALSE);
    ASSERT_EQ(bzlZumWrite((td + "off.qns").c_str(), z.z), 1);
    // The handler is removed before the checks, so the read below gets this figure kind without
    // it.
    bobjRegstFigHandler(kOwn, nullptr);
    // One figure of the registered kind and two writes: the handler is asked once per write, on
    // the quick path too.
    EXPECT_EQ(g_handled, 2);
    EXPECT_EQ(vqfuzz::FirstDifference(Load(td + "on.qns"), Load(td + "off.qns")), -1);
    Zum back;
    ASSERT_EQ(bzlZumRead((td + "off.qns").c_str(), back.z, 0), 1);
    ExpectZumEqual(z.z, back.z);
}

TEST(QuonFile, DocumentRecordKeepsThePrintedCountTwelveBytesBeforeItsEnd)
{
    TempDir td;
    std::string path = td + "p.qns";
    Zum z;
    FillDrawing(z.z);
    ASSERT_EQ(bzlZumWrite(path.c_str(), z.z), 1);
    // Opens the file itself and walks the raw records, because a normal read would not show where
    // in the record the count lies.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    B_CFSEQ seq;
    ASSERT_TRUE(seq.Create(B_FSEQ_FILE, h, 0x10000, 0));
    DWORD first = 0, end = 0;
    ASSERT_EQ(BFL_CZum::CheckHead(&seq, &first, &end), 0);
    // CheckHead gives the end named in the head; with that as the limit, ReadRecVec stops after
    // the last record.
    seq.SetLimit(end);
    std::vector<BYTE> rec;
    bool found = false;
    while (seq.ReadRecVec(rec) == 0) {
        // The first word of a record is its size and the second its kind.
        if (((DWORD*)rec.data())[1] == BZL_REC_DOC) {
            DWORD printed;
            // Counted from the record's end, so the place stays valid when the parts ahead of it
            // vary in length.
            memcpy(&printed, rec.data() + rec.size() - 12, 4);
            EXPECT_EQ(printed, 7u);
            found = true;
        }
    }
    // The sequence reads through the handle, so it is taken down before the handle is closed.
    seq.Destroy();
    CloseHandle(h);
    // Without this the test would pass on a file in which no document record was met.
    EXPECT_TRUE(found);
}

TEST(QuonFile, AFailedSaveLeavesTheOldFileIntact)
{
    TempDir td;
    std::string path = td + "keep.qns";
    Zum z;
    FillDrawing(z.z);
    ASSERT_EQ(bzlZumWrite(path.c_str(), z.z), 1);
    std::vector<BYTE> before = Load(path);
    // Makes the drawing differ from the file, so a write that went through by mistake could not go
    // unnoticed.
    Add(z.z->GetSheetAt(0), B_FIGKIND_LINE, {9, 9, 8, 8});
    // The write breaks once it has passed 600 bytes.
    lscriptPush("bzlZumWriteFailAt", 600);
    bmsgClear();
    EXPECT_EQ(bzlZumWrite(path.c_str(), z.z), 0);
    EXPECT_EQ(bmsgGetMsgNo(), (DWORD)BZL_MSG_WRITE);
    EXPECT_EQ(Load(path), before);
    // The unfinished temporary file must be gone too, leaving the old drawing alone in the folder.
    EXPECT_EQ(td.Count(), 1);
    // A read-only target is not replaced either.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(bzlZumWrite(path.c_str(), z.z), 0);
    EXPECT_EQ(Load(path), before);
    EXPECT_EQ(td.Count(), 1);
    // The attribute is taken off again so that the next write can replace the file. That write
    // also shows that the earlier forced failure does not last.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(bzlZumWrite(path.c_str(), z.z), 1);
    EXPECT_NE(Load(path), before);
}

// A temporary file that an earlier process of the same id left beside the
// target (longer than the drawing) does not leak into the new drawing.
TEST(QuonFile, ATemporaryFileLeftBehindIsReplacedWhole)
{
    TempDir td;
    std::string path = td + "left.qns";
    Zum z;
    FillDrawing(z.z);
    ASSERT_EQ(bzlZumWrite(path.c_str(), z.z), 1);
    std::vector<BYTE> written = Load(path);
    // Has to be the very name the writer forms from the target and the process id. With another
    // name the leftover would survive and the two last checks would fail.
    std::string tmp = path + ".~" + std::to_string(GetCurrentProcessId()) + ".tmp";
    HANDLE h = CreateFileA(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // 70000 bytes longer than the drawing, so a writer that opened the old file without truncating
    // it would leave a tail of 0x5A bytes behind.
    std::vector<BYTE> junk(written.size() + 70000, 0x5A);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(h, junk.data(), (DWORD)junk.size(), &done, nullptr));
    CloseHandle(h);
    ASSERT_EQ(bzlZumWrite(path.c_str(), z.z), 1);
    EXPECT_EQ(Load(path), written);
    EXPECT_EQ(GetFileAttributesA(tmp.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(td.Count(), 1);
}

// The exception passes through the writer or reader that called it, so the tests below check that
// everything is released on the way out.
int EquipWriteThrows(const char*, BGB_CZum*, B_CFSEQ*, DWORD, DWORD*) { throw std::runtime_error("equipment writer"); }
int EquipReadThrows(const char*, BCM_CVersion&, BGB_CZum*, B_CFSEQ*, DWORD, DWORD) { throw std::runtime_error("equipment reader"); }

TEST(QuonFile, AnEquipmentLibraryThatRaisesLeavesFileAndNotificationsAsTheyWere)
{
    TempDir td;
    std::string path = td + "raise.qns";
    Zum z;
    FillDrawing(z.z);
    ASSERT_EQ(bzlZumWrite(path.c_str(), z.z), 1);
    std::vector<BYTE> before = Load(path);
    BGB_sCSys.SetZumWriteProc(5, EquipWriteThrows);
    // The exception must reach the caller unchanged. The procedure is cleared right after, since
    // it would otherwise raise in later tests as well.
    EXPECT_THROW(bzlZumWrite(path.c_str(), z.z), std::runtime_error);
    BGB_sCSys.ClearEquipProcs(5);
    EXPECT_EQ(Load(path), before);
    EXPECT_EQ(td.Count(), 1);
    // A block to read, then a reader that raises.
    BGB_sCSys.SetZumWriteProc(5, EquipWrite);
    // The file needs a block of kind 5, or the raising reader below would not be called.
    ASSERT_EQ(bzlZumWrite(path.c_str(), z.z), 1);
    BGB_sCSys.ClearEquipProcs(5);
    BGB_sCSys.SetZumReadProc(5, EquipReadThrows);
    Zum r;
    EXPECT_THROW(bzlZumRead(path.c_str(), r.z, 0), std::runtime_error);
    BGB_sCSys.ClearEquipProcs(5);
    // The read must lift its lock on notifications while the exception unwinds; left on, it would
    // silence later drawings in this process.
    EXPECT_FALSE(bgbIsMsgNotifyLocked());
    EXPECT_TRUE(DeleteFileA(path.c_str()));  // the reader let the file go
}

TEST(QuonFile, AFreshHeadReadsAsAnEmptyDrawing)
{
    TempDir td;
    std::string path = td + "empty.qns";
    BFL_ZumHead head;
    // The file is a bare head without a single record, and reading it must still succeed.
    BFL_CZum::InitHead(&head, 1);
    Save(path, std::vector<BYTE>((BYTE*)&head, (BYTE*)&head + sizeof(head)));
    // The 328 bytes of the head are also the offset of the first record, which the corruption
    // tests below use as a plain number.
    EXPECT_EQ(Load(path).size(), 328u);
    Zum z;
    ASSERT_EQ(bzlZumRead(path.c_str(), z.z, 0), 1);
    // The file holds no sheet, yet the drawing gets one, so a read that succeeds leaves a sheet to
    // work on. Compare the refused reads, which leave none.
    EXPECT_EQ(z.z->GetSheetCount(), 1);
    EXPECT_EQ(bfigCountFigures(z.z), 0u);
}

TEST(QuonFile, CutAndCorruptedFilesAreRefusedWithAMessage)
{
    TempDir td;
    std::string good = td + "good.qns";
    Zum src;
    FillDrawing(src.z);
    ASSERT_EQ(bzlZumWrite(good.c_str(), src.z), 1);
    const std::vector<BYTE> bytes = Load(good);
    std::string bad = td + "bad.qns";

    // Every cut refuses the file (its head names an end beyond the data).
    for (size_t cut = 0; cut < bytes.size(); cut += (cut < 400 ? 1 : 13)) {
        Save(bad, std::vector<BYTE>(bytes.begin(), bytes.begin() + cut));
        Zum z;
        bmsgClear();
        ASSERT_EQ(bzlZumRead(bad.c_str(), z.z, 0), 0) << "cut at " << cut;
        EXPECT_EQ(bmsgGetMsgNo(), (DWORD)BZL_MSG_BROKEN) << "cut at " << cut;
        EXPECT_EQ(z.z->GetSheetCount(), 0) << "cut at " << cut;
    }
    // Named corruptions of the frame.
    struct Case { const char* what; size_t off; DWORD value; };
    // Offset 68 is where the head names the first record and 72 where it names the end. 328 is the
    // size word of the drawing record and 328 + 80 = 408 its scale. So 8 as the first record would
    // point back into the head, and 4 as a size is less than the record's own 8-byte head.
    const Case cases[] = {
        {"magic", 0, 0x4B4C4556},
        {"file kind", 8, 0x0004},
        {"end beyond the data", 72, 0x7FFFFFFF},
        {"first record before the head", 68, 8},
        {"drawing record size below its head", 328, 4},
        {"drawing record size beyond the data", 328, 0x10000000},
        {"drawing record scale", 328 + 80, 0},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> v = bytes;
        memcpy(&v[c.off], &c.value, 4);
        Save(bad, v);
        Zum z;
        bmsgClear();
        EXPECT_EQ(bzlZumRead(bad.c_str(), z.z, 0), 0) << c.what;
        EXPECT_NE(bmsgGetMsgNo(), 0u) << c.what;
    }
    // Random damage: never a crash, and what is read is kept whole or not at all.
    std::mt19937 rng(5);
    for (int i = 0; i < 300; ++i) {
        std::vector<BYTE> v = bytes;
        // One to four bytes are hit, behind the head, so that the damage gets as far as the record
        // readers. The fixed seed repeats the same files on each run.
        int hits = 1 + (int)(rng() % 4);
        for (int k = 0; k < hits; ++k) v[328 + rng() % (v.size() - 328)] = (BYTE)rng();
        Save(bad, v);
        Zum z;
        int r = bzlZumRead(bad.c_str(), z.z, 0);
        ASSERT_TRUE(r == 0 || r == 1);
        if (r == 0) {
            // A drawing damaged near its end fails late, after sheets may have been read; they
            // have to be dropped again.
            EXPECT_EQ(z.z->GetSheetCount(), 0);
        }
    }
    Zum z;
    bmsgClear();
    EXPECT_EQ(bzlZumRead((td + "missing.qns").c_str(), z.z, 0), 0);
    // A missing file has its own message, distinct from the one for broken content.
    EXPECT_EQ(bmsgGetMsgNo(), (DWORD)BZL_MSG_OPEN);
}

TEST(QuonFile, ADrawingOfANewerVersionIsReportedToTheObserver)
{
    TempDir td;
    std::string path = td + "new.qns";
    Zum src;
    FillDrawing(src.z);
    ASSERT_EQ(bzlZumWrite(path.c_str(), src.z), 1);
    EXPECT_FALSE(bflIvZumIsIllegalVersion(path.c_str()));
    std::vector<BYTE> v = Load(path);
    DWORD major = BGB_sCSys.m_version.GetMajor() + 1;
    // The version starts at offset 16 of the head with the major number, so one more than the
    // system's own makes the file too new.
    memcpy(&v[16], &major, 4);
    Save(path, v);
    EXPECT_TRUE(bflIvZumIsIllegalVersion(path.c_str()));
    for (int mode : {0, 1}) {
        // The observer is not handed to the read, it just has to exist before the call. One per
        // round, so no status carries over from the other mode.
        BFL_CZumReadOvserver obs;
        Zum z;
        EXPECT_EQ(bzlZumRead(path.c_str(), z.z, mode), 0);
        EXPECT_TRUE(obs.IsInjusticeZum());
        // Both modes refuse the file and mark it, but the message flag is set in mode 0 alone.
        EXPECT_EQ(obs.IsMessageFlag(), mode == 0);
        obs.ClearStatus();
        EXPECT_FALSE(obs.IsInjusticeZum());
    }
    // A newer build of the same version counts too (8000..8999 count 6000 less).
    v = Load(path);
    // The file just loaded still has the raised major number, so the system's own first 12 bytes
    // of version are put back. Then the build at 16 + 12 = 28 is the one part that is newer.
    memcpy(&v[16], &BGB_sCSys.m_version, 12);
    // Goes from the adjusted build: a system build of 8123 counts as 2123, so the file gets 2124
    // and is newer by one.
    DWORD build = BGB_sCSys.m_version.GetAdjustedBuild() + 1;
    memcpy(&v[28], &build, 4);
    Save(path, v);
    EXPECT_TRUE(bflIvZumIsIllegalVersion(path.c_str()));
}

TEST(QuonFile, ExtensionsAndFamily)
{
    // Kind 1 is .qns, 2 is .qnt, 3 another extension and 0 none. With flag 1 the case matters, so
    // "A.QNS" turns from 1 into 3. A dot in a folder name does not count. In the last name the
    // second byte of the character has the code of a backslash, and the extension must still be
    // found.
    struct { const char* name; int flag; int kind; } cases[] = {
        {"a.qns", 0, 1}, {"A.QNS", 0, 1}, {"A.QNS", 1, 3}, {"b.qnt", 1, 2}, {"c.dxf", 0, 3},
        {"dir.qns\\noext", 0, 0}, {"", 0, 0}, {"x.nxc", 0, 3}, {"\x95\x5c.qnt", 0, 2},
    };
    for (auto& c : cases) EXPECT_EQ(BFL_CZum::CheckExtention(c.name, c.flag), c.kind) << c.name;
    EXPECT_TRUE(BFL_CZum::IsNativeExt("z.QNT"));
    EXPECT_FALSE(BFL_CZum::IsNativeExt("z.dxf"));
    EXPECT_FALSE(BFL_CZum::IsNativeFamily("nowhere.dxf"));
}

TEST(QuonFile, LocksOfThisProcessOfAnotherAndStaleOnes)
{
    TempDir td;
    std::string path = td + "lock.qns";
    char holder[BFL_LOCK_HOLDER_MAX];
    // The results used here are -1 for no such file, 0 for free, 1 for held by someone else and 2
    // for held by this process.
    EXPECT_EQ(BFL_CZum::IsLocked(path.c_str(), holder), -1);
    Save(path, {1});
    EXPECT_EQ(BFL_CZum::IsLocked(path.c_str(), holder), 0);
    ASSERT_TRUE(BFL_CZum::Lock(path.c_str()));
    EXPECT_EQ(BFL_CZum::IsLocked(path.c_str(), holder), 2);
    EXPECT_TRUE(BFL_CZum::UnlockIfMine(path.c_str()));
    EXPECT_EQ(BFL_CZum::IsLocked(path.c_str(), holder), 0);
    // Unlocking removes the lock file as well, leaving the drawing alone in the folder.
    EXPECT_EQ(td.Count(), 1);

    // Another holder keeps its lock file open.
    std::string lck = path + ".lck";
    // Sharing for reading lets IsLocked read the holder's name but not delete or rewrite the file.
    // Delete on close makes the lock vanish with its holder, as it would when a process ends.
    HANDLE other = CreateFileA(lck.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                               FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    DWORD done;
    // 10 characters and a line break make the 12 bytes; the holder is expected back without the
    // line break.
    WriteFile(other, "PC\\someone\r\n", 12, &done, nullptr);
    EXPECT_EQ(BFL_CZum::IsLocked(path.c_str(), holder), 1);
    EXPECT_STREQ(holder, "PC\\someone");
    EXPECT_FALSE(BFL_CZum::Lock(path.c_str()));
    // Having no lock of one's own to give up counts as success, but the other holder's lock must
    // stay, as the next check shows.
    EXPECT_TRUE(BFL_CZum::UnlockIfMine(path.c_str()));
    EXPECT_EQ(BFL_CZum::IsLocked(path.c_str(), holder), 1);
    CloseHandle(other);

    // A lock file nobody holds is stale: removed, not locked.
    Save(lck, {'x'});
    // The check itself clears the stale file away, so asking about a lock can change the folder.
    EXPECT_EQ(BFL_CZum::IsLocked(path.c_str(), holder), 0);
    EXPECT_EQ(td.Count(), 1);
}


TEST(QuonFile, EquipmentBlocksGoThroughTheInstalledReaderAndWriter)
{
    TempDir td;
    std::string path = td + "eq.qns", copy = td + "eq2.qns";
    Zum z;
    FillDrawing(z.z);
    // The writer is installed for this one save, so the block in the file holds its two records.
    BGB_sCSys.SetZumWriteProc(5, EquipWrite);
    ASSERT_EQ(bzlZumWrite(path.c_str(), z.z), 1);
    BGB_sCSys.ClearEquipProcs(5);

    // Without a reader the block is kept raw and written back unchanged.
    Zum raw;
    ASSERT_EQ(bzlZumRead(path.c_str(), raw.z, 0), 1);
    ASSERT_NE(raw.z->GetEquipBlock(5), nullptr);
    ASSERT_EQ(bzlZumWrite(copy.c_str(), raw.z), 1);
    // The drawing passed through a program without the library, and the block must come out as it
    // went in.
    EXPECT_EQ(LoadFrame(path), LoadFrame(copy));

    BGB_sCSys.SetZumReadProc(5, EquipRead);
    // The list is shared by the tests in this file, so it is emptied before its contents are
    // compared.
    g_readPayloads.clear();
    Zum back;
    // Reads the copy and not the first file, which shows that a block carried along raw is still
    // readable for its library.
    ASSERT_EQ(bzlZumRead(copy.c_str(), back.z, 0), 1);
    EXPECT_EQ(g_readPayloads, (std::vector<std::string>{"first rec", "second"}));
    ExpectZumEqual(z.z, back.z);

    BGB_sCSys.SetZumReadProc(5, EquipReadRefuses);
    bmsgClear();
    Zum refused;
    // A library that refuses its block makes the whole read fail, with a message of its own rather
    // than the one for a broken file.
    EXPECT_EQ(bzlZumRead(copy.c_str(), refused.z, 0), 0);
    EXPECT_EQ(bmsgGetMsgNo(), (DWORD)BZL_MSG_EQUIP);
    BGB_sCSys.ClearEquipProcs(5);
}

// One limit per field: what the model holds, the writer writes and the
// reader takes again.
TEST(QuonFile, LayerNamesAndEquipmentKindsStayWithinWhatTheReaderTakes)
{
    TempDir td;
    std::string path = td + "limits.qns", again = td + "limits2.qns";
    Zum z;
    FillDrawing(z.z);
    // A name over the limit is cut where a character ends: "a" and then
    // double-byte characters, so that the limit falls inside one.
    std::string wide = "a";
    while (wide.size() < 5000) wide += "\x95\xc7";
    const WORD key = bgbLayerKey(9, 2);
    z.z->SetLayerName(key, wide.c_str());
    EXPECT_EQ(std::string(z.z->GetLayerName(key)), wide.substr(0, BGB_LAYER_NAME_MAX - 1));
    // Starting at 1 skips the single "a", so this name has whole two-byte characters up to the
    // limit and must be kept in full length.
    z.z->SetLayerName(bgbLayerKey(9, 3), wide.substr(1, BGB_LAYER_NAME_MAX).c_str());
    EXPECT_EQ(strlen(z.z->GetLayerName(bgbLayerKey(9, 3))), (size_t)BGB_LAYER_NAME_MAX);
    // A block of a kind the reader has no place for is not written.
    const BYTE block[16] = {16, 0, 0, 0, 0x12, 0, 0x0E, 0};
    // BGB_EQUIP_MAX is one past the last kind that fits. The model takes the block, but it must
    // not reach the file.
    z.z->SetEquipBlock(BGB_EQUIP_MAX, block, sizeof(block));
    ASSERT_EQ(bzlZumWrite(path.c_str(), z.z), 1);
    Zum back;
    ASSERT_EQ(bzlZumRead(path.c_str(), back.z, 0), 1);
    ExpectZumEqual(z.z, back.z);
    EXPECT_EQ(back.z->GetEquipBlock(BGB_EQUIP_MAX), nullptr);

    // Another writer's block of such a kind is passed over whole.
    std::vector<BYTE> v = Load(path);
    DWORD end;
    memcpy(&end, &v[72], 4);
    std::vector<BYTE> rec = {16, 0, 0, 0, (BYTE)BGB_EQUIP_MAX, 0, 9, 0, 16, 0, 0, 0, 0, 0, 0, 0};
    rec.insert(rec.end(), block, block + sizeof(block));
    // The last 16 bytes before the end close the data, so the new record goes in front of them.
    v.insert(v.begin() + (end - 16), rec.begin(), rec.end());
    // The end in the head grows by the 16 bytes ahead of the block and the 16 of the block, 32 in
    // all. Otherwise the last records would lie beyond it.
    end += (DWORD)rec.size();
    memcpy(&v[72], &end, 4);
    Save(again, v);
    Zum other;
    ASSERT_EQ(bzlZumRead(again.c_str(), other.z, 0), 1);
    ExpectZumEqual(z.z, other.z);

    // A name over the limit in a file is refused.
    v = Load(path);
    const std::string name = wide.substr(1, BGB_LAYER_NAME_MAX);
    const std::vector<BYTE> tag(name.begin(), name.end());
    // Looks for the text of layer (9, 3), which fills the limit. The cut name of layer (9, 2)
    // holds fewer of these characters, so it cannot match.
    auto at = std::search(v.begin(), v.end(), tag.begin(), tag.end());
    ASSERT_NE(at, v.end());
    size_t off = at - v.begin();
    DWORD len;
    // The length stands in the four bytes just before the text; the check after it makes sure the
    // right place was found.
    memcpy(&len, &v[off - 4], 4);
    ASSERT_EQ(len, (DWORD)BGB_LAYER_NAME_MAX);
    ++len;
    memcpy(&v[off - 4], &len, 4);
    // The added byte makes the text agree with its raised length, so the refusal comes from the
    // limit and not from data that no longer fits together.
    v.insert(v.begin() + off, 'x');
    // The head's end and the layer record's size grow by the byte.
    DWORD doc;
    memcpy(&doc, &v[328 + 184], 4);
    // The document record starts at 328 + 184 = 512, behind the drawing record, and the layer
    // record follows at 512 plus the document's size. These places lie before the inserted byte,
    // so it has not moved them.
    for (size_t p : {(size_t)72, (size_t)(328 + 184 + doc)}) {
        DWORD w;
        memcpy(&w, &v[p], 4);
        ++w;
        memcpy(&v[p], &w, 4);
    }
    Save(again, v);
    Zum refused;
    bmsgClear();
    EXPECT_EQ(bzlZumRead(again.c_str(), refused.z, 0), 0);
    EXPECT_EQ(bmsgGetMsgNo(), (DWORD)BZL_MSG_BROKEN);
}

}  // namespace
