// The equipment record stream: the records written at each save level,
// the round trip of every part, the version pass, and refused blocks.
#include "rec_fixture.h"
#include <limits>

namespace {

// A pair holds the low part of a record's tag and the record's full length, the 8-byte head
// included: {0x01, 16328} is 8 bytes of head plus 120 usages of 136 bytes.
typedef std::vector<std::pair<int, DWORD>> Seq;

// Order matters as well as content. The width and type tables, 0x22 and 0x23, come before 0x3A and
// 0x36, whose numbers they translate. One 16-byte width entry makes 0x22 24 bytes long.
const Seq kCurrent = {
    {0x12, 260}, {0x22, 24}, {0x23, 2128}, {0x01, 16328}, {0x02, 2888}, {0x03, 2568}, {0x04, 48},
    {0x05, 40}, {0x06, 104}, {0x07, 16}, {0x08, 64}, {0x09, 208}, {0x10, 728}, {0x11, 160},
    {0x13, 40}, {0x14, 88}, {0x15, 48}, {0x16, 2808}, {0x17, 56}, {0x18, 488}, {0x19, 328},
    {0x1D, 264}, {0x20, 56}, {0x21, 40}, {0x31, 72}, {0x33, 264}, {0x36, 3848}, {0x37, 1288},
    {0x38, 136}, {0x39, 1032}, {0x3A, 25608}, {0x3B, 520}, {0x3C, 64}, {0x3D, 24}, {0x3E, 144},
    {0x3F, 12}, {0x40, 136}, {0x41, 488}, {0x42, 4104},
};
const Seq kLevel2 = {
    {0x12, 260}, {0x01, 16328}, {0x02, 2888}, {0x03, 2568}, {0x04, 48}, {0x05, 40}, {0x06, 104},
    {0x07, 16}, {0x08, 64}, {0x09, 208}, {0x10, 728}, {0x11, 160}, {0x3D, 24},
};
// The records of level 2 plus 0x14 and 0x15, though its version stamp is the current one and not
// the older one of level 2.
const Seq kLevel3 = {
    {0x12, 260}, {0x01, 16328}, {0x02, 2888}, {0x03, 2568}, {0x04, 48}, {0x05, 40}, {0x06, 104},
    {0x07, 16}, {0x08, 64}, {0x09, 208}, {0x10, 728}, {0x11, 160}, {0x14, 88}, {0x15, 48}, {0x3D, 24},
};

Bytes Payload(size_t n, BYTE v = 0x11) { return Bytes(n, v); }

// Works on blocks that begin with the version record, whose payload starts after the 8-byte head.
// The copy through memcpy avoids reading the struct at an address that may not be aligned for it.
BCM_CVersion VersionIn(const Bytes& b)
{
    BCM_CVersion v;
    std::memcpy(&v, &b[8], sizeof(v));
    return v;
}

} // namespace

TEST_F(RecTest, RecordsOfEachSaveLevelHaveTheirTagsAndLengthsInOrder)
{
    BGB_CZum* z = nullptr;
    AGB_CZum* rec = NewRecord(nullptr, &z);
    Fill(rec->m_shoki, 3);
    const struct {
        WORD level;
        const Seq* seq;
        DWORD major, minor, sub, build;
    } cases[] = {
        {0, &kCurrent, 2, 10, 9, 5400},
        {2, &kLevel2, 1, 31, 6, 700},
        {3, &kLevel3, 2, 10, 9, 5400},
    };
    for (const auto& c : cases) {
        agbSetSaveLevel(c.level);
        int ok = 0;
        Bytes b = Write(z, &ok);
        ASSERT_EQ(1, ok) << c.level;
        EXPECT_EQ(*c.seq, Records(b)) << "level " << c.level;
        BCM_CVersion v = VersionIn(b);
        EXPECT_EQ(BCM_CVersion(c.major, c.minor, c.sub, c.build), v) << c.level;
        for (const auto& r : Records(b))
            EXPECT_EQ(EQ_TAG_BASE + r.first, EQ_TAG(r.first));
        if (c.level == 0) {
            // the font texts: 8 characters and 8 zeros, 7 characters and 1
            size_t at = 0;
            // Adding up the lengths gives the start of each record. The text in 0x20 lies at 40 to
            // 55, the last 16 of its 56 bytes; in 0x3C it is the last 8 of 64.
            for (const auto& r : Records(b)) {
                if (r.first == 0x20)
                    EXPECT_EQ(0, std::memcmp(&b[at + 40], "ABCDEFGH\0\0\0\0\0\0\0\0", 16));
                if (r.first == 0x3C)
                    EXPECT_EQ(0, std::memcmp(&b[at + 56], "ABCDEFG\0", 8));
                at += r.second;
            }
        }
        if (c.level == 2) {
            // the automatic piping record: byte 37 of the payload is 0
            size_t at = 260 + 16328 + 2888 + 2568;
            EXPECT_EQ(0, b[at + 8 + 37]);
            EXPECT_EQ(0, b[at + 8 + 34]);
        }
    }
}

TEST_F(RecTest, DrawingWithoutExtendedWidthsWritesNoExtendedRecords)
{
    BGB_CZum* z = nullptr;
    NewRecord(nullptr, &z);  // all widths and types standard (zero)
    Seq want = kCurrent;
    want.erase(want.begin() + 1, want.begin() + 3);
    Seq got = Records(Write(z));
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(want[i].first, got[i].first) << i;
        if (want[i].first != 0x20 && want[i].first != 0x3C && want[i].first != 0x3E)
            EXPECT_EQ(want[i].second, got[i].second) << i;
    }
}

TEST_F(RecTest, WrittenAndReadBackRecordsAreEqual)
{
    BGB_CZum* za = nullptr;
    AGB_CZum* a = NewRecord(nullptr, &za);
    Fill(a->m_shoki, 11);
    a->m_nConverted = 1;
    za->SetCurrentLayer(EQ_LAYER_KEY(12, 3));
    const Bytes first = Write(za);

    BGB_CZum* zb = nullptr;
    AGB_CZum* b = NewRecord(nullptr, &zb);
    ASSERT_EQ(1, Read(zb, first));
    EXPECT_EQ(a->m_version, b->m_version);
    EXPECT_STREQ("rec test", b->m_version.GetText());
    EXPECT_EQ(1, b->m_nConverted);
    EXPECT_EQ(EQ_LAYER_KEY(12, 3), b->GetCurrentLayer());

    // field by field: the parts the images carry unchanged
    const ZGB_CShoki& sa = a->m_shoki;
    const ZGB_CShoki& sb = b->m_shoki;
    for (int i = 0; i < ZGB_PYOTO_COUNT; ++i) {
        EXPECT_EQ(0, std::memcmp(sa.m_pyoto[i].fixed.name, sb.m_pyoto[i].fixed.name, 31)) << i;
        EXPECT_EQ(0, std::memcmp(sa.m_pyoto[i].fixed.rest, sb.m_pyoto[i].fixed.rest, 99)) << i;
        EXPECT_EQ(0, std::memcmp(&sa.m_pyoto[i].ext, &sb.m_pyoto[i].ext, 32)) << i;
    }
    for (int i = 0; i < ZGB_DYOTO_COUNT; ++i)
        EXPECT_EQ(0, std::memcmp(&sa.m_dyoto[i].ext, &sb.m_dyoto[i].ext, 32)) << i;
// sizeof comes from the member itself, so a field that grows is still compared in full, and
// #member names the failing one in the message.
#define SAME(member) EXPECT_EQ(0, std::memcmp(&sa.member, &sb.member, sizeof(sa.member))) << #member
    SAME(m_phoon);
    SAME(m_pjido.v210B);
    SAME(m_djido);
    SAME(m_pboki);
    SAME(m_pboki2);
    SAME(m_psleeb);
    SAME(m_insert);
    SAME(m_insertV210);
    SAME(m_sonota);
    SAME(m_sonotaV210);
    SAME(m_folder);
    SAME(m_drawSlb);
    SAME(m_drawSlbV210C);
    SAME(m_drawSlbV2);
    SAME(m_lineWidth);
    SAME(m_kiban);
    SAME(m_kibanAttr);
    SAME(m_boki);
    SAME(m_reibai);
    SAME(m_compCW);
    SAME(m_sonotaReif);
    SAME(m_bokiStr);
    SAME(m_bokiStr2);
    SAME(m_tappInsen);
    SAME(m_bokiFont);
    SAME(m_kibanFont);
    EXPECT_EQ(0, std::memcmp((BYTE*)&sa.m_draw + ZGB_DR_V200B, (BYTE*)&sb.m_draw + ZGB_DR_V200B, 48));
#undef SAME

    // and the records written again are the same, byte for byte
    EXPECT_TRUE(first == Write(zb));
}

TEST_F(RecTest, BlockWithoutVersionRecordAndUnknownTags)
{
    BGB_CZum* z = nullptr;
    AGB_CZum* rec = NewRecord(nullptr, &z);
    // A version unlike the one the reader may assume for a block with no version record, so that
    // keeping it and replacing it can be told apart.
    const BCM_CVersion before(3, 1, 4, 1);
    rec->m_version = before;
    Bytes block;
    AddRec(block, 0xE00099 , Payload(12));               // a tag of another family
    AddRec(block, EQ_TAG(0x1E), Payload(4));             // old slab record: passed over
    AddRec(block, EQ_TAG(0x77), Payload(20));            // a tag without reader
    Bytes sleeve(8);
    sleeve[0] = 0x2A;
    sleeve[4] = 0x2B;
    AddRec(block, EQ_TAG(0x07), sleeve);
    // Flipping bit 16 of the tag gives the other build's number. Coming last, its 0x55 bytes would
    // overwrite 0x2A and 0x2B if the reader took it for its own.
    AddRec(block, EQ_TAG(0x07) ^ 0x10000, Payload(8, 0x55)); // the other build's sleeve record
    ASSERT_EQ(1, Read(z, block));
    EXPECT_EQ(0x2Au, rec->m_shoki.m_psleeb.value[0]);
    EXPECT_EQ(0x2Bu, rec->m_shoki.m_psleeb.value[1]);
#ifdef EQUIP_SANITARY
    EXPECT_EQ(before, rec->m_version);
#else
    EXPECT_EQ(BCM_CVersion(1, 20, 4, 508), rec->m_version);
    EXPECT_STREQ("", rec->m_version.GetText());
#endif
    // no block at all
    rec->m_shoki.m_psleeb.value[0] = 7;
    // The arguments 0xFFFFFFFF and 0 stand for a drawing without a block. The call reports success
    // without touching the record, so the 7 set above must still be there.
    MemSeq m;
    BCM_CVersion v;
    EXPECT_EQ(1, agblReadZum(nullptr, v, z, &m.seq, 0xFFFFFFFFu, 0));
    EXPECT_EQ(7u, rec->m_shoki.m_psleeb.value[0]);
}

TEST_F(RecTest, TruncatedAndCorruptedBlocksAreRefused)
{
    BGB_CZum* z = nullptr;
    NewRecord(nullptr, &z);
    Bytes good;
    AddRec(good, EQ_TAG(0x07), Payload(8));
    struct Case {
        const char* what;
        Bytes block;
        DWORD end;  // block end (0: the whole data)
    };
    std::vector<Case> cases;
    {
        Bytes b = good;
        // 4 is less than the 8 bytes of the head itself; a reader that subtracted the head from it
        // would get a huge unsigned payload size.
        AddRec(b, EQ_TAG(0x07), Payload(0), 4);          // length below the head
        cases.push_back({"length 4", b, 0});
    }
    {
        Bytes b = good;
        AddRec(b, EQ_TAG(0x07), Payload(0), 0);          // length 8 head only, 0 payload
        cases.push_back({"sleeve without payload", b, 0});
    }
    {
        Bytes b = good;
        AddRec(b, EQ_TAG(0x07), Payload(4));             // shorter than its 8 bytes
        cases.push_back({"short sleeve", b, 0});
    }
    {
        Bytes b;
        AddRec(b, EQ_TAG(0x12), Payload(52));            // version record cut short
        cases.push_back({"short version", b, 0});
    }
    {
        Bytes b = good;
        AddRec(b, EQ_TAG(0x3A), Payload(100), 25608);    // runs past the data
        cases.push_back({"past the data", b, 0});
    }
    {
        Bytes b = good;
        AddRec(b, EQ_TAG(0x07), Payload(8));
        // The end is put at 16 + 10 = 26 in 32 bytes of data: the second record is complete in
        // memory, but it must be refused since it reaches past the block.
        cases.push_back({"past the block end", b, (DWORD)good.size() + 10});
    }
    {
        Bytes b = good;
        // At offset 16 this length brings a 32-bit sum to exactly 0x100000000, which wraps to 0,
        // so a plain check of offset plus length against the end would let it through.
        AddRec(b, EQ_TAG(0x07), Payload(8), 0xFFFFFFF0u); // huge length
        cases.push_back({"huge length", b, 0});
    }
    for (const Case& c : cases)
        EXPECT_EQ(0, Read(z, c.block, 0, c.end ? c.end : (DWORD)c.block.size())) << c.what;
    EXPECT_EQ(1, Read(z, good)) << "the good prefix alone";
    // a drawing without its record
    WORD bareId = 0;
    BGB_CZum* bare = NewBare(&bareId);
    // A drawing with no record is a caller's error and raises an exception, for reading and
    // writing alike; damaged data gives a return value of 0 instead.
    EXPECT_THROW(Read(bare, good), LSYS_CStdException);
    MemSeq m;
    DWORD total = 0;
    EXPECT_THROW(agblWriteZum("a.qns", bare, &m.seq, 0, &total), LSYS_CStdException);
}

TEST_F(RecTest, ExtendedWidthsAndTypesAreRenumbered)
{
    BGB_CZum* z = nullptr;
    AGB_CZum* rec = NewRecord(nullptr, &z);
    Bytes block;
    // The block calls the 1.75 pitch number 99. That number means something inside the block
    // alone, so the reader must give the pitch a number of this process and change the references
    // to match.
    tagZGB_LineWidthEx w = {99, 99, 1.75};
    Bytes pw((BYTE*)&w, (BYTE*)&w + sizeof(w));
    AddRec(block, EQ_TAG(0x22), pw);
    static tagZGB_LineTypeEx t;
    std::memset(&t, 0, sizeof(t));
    t.oldType = 77;
    std::memcpy(t.fontIndex, "RenumberFont", 12);
    t.fontData[0] = 9;
    Bytes pt((BYTE*)&t, (BYTE*)&t + sizeof(t));
    AddRec(block, EQ_TAG(0x23), pt);
    Bytes lw(25600, 0);
    // One reference to the translated number and, next, an ordinary number 4 that has no table
    // entry and must come through unchanged. Types 77 and 3 below are the same pair.
    zgbRecSet<DWORD>(lw.data(), zgbLineWidthOffset(2, 1, 2, 3), 99);
    zgbRecSet<DWORD>(lw.data(), zgbLineWidthOffset(0, 0, 0, 0), 4);
    AddRec(block, EQ_TAG(0x3A), lw);
    Bytes py(120 * 32, 0);
    zgbRecSet<WORD>(py.data(), 5 * 32 + ZGB_YX_TYPE, 77);
    zgbRecSet<WORD>(py.data(), 6 * 32 + ZGB_YX_TYPE, 3);
    AddRec(block, EQ_TAG(0x36), py);
    ASSERT_EQ(1, Read(z, block));

    // Adding a known pitch again gives back its number, which is how the test learns what the
    // reader chose. The inequality after it makes sure that 99 was not allotted by chance, as the
    // check would then prove nothing.
    const DWORD newW = zgbRecAddLinePitch(1.75);
    EXPECT_NE(99u, newW);
    EXPECT_EQ(newW, zgbLineWidth(rec->m_shoki.m_lineWidth, 2, 1, 2, 3));
    EXPECT_EQ(4u, zgbLineWidth(rec->m_shoki.m_lineWidth, 0, 0, 0, 0));
    const WORD newT = (WORD)zgbRecAppendLineFont(t.fontIndex, t.fontData);
    EXPECT_NE(77, newT);
    EXPECT_EQ(newT, zgbYotoType(rec->m_shoki.m_pyoto[5]));
    EXPECT_EQ(3, zgbYotoType(rec->m_shoki.m_pyoto[6]));
}

// A pitch that is no number could never be found again: it would take a
// new width number from the process's table at every read until the
// table is full. Its width keeps its number, read after read.
TEST_F(RecTest, AnExtendedWidthWithoutANumberForItsPitchKeepsItsOwn)
{
    BGB_CZum* z = nullptr;
    AGB_CZum* rec = NewRecord(nullptr, &z);
    Bytes block;
    for (double pitch : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        tagZGB_LineWidthEx w = {98, 98, pitch};
        AddRec(block, EQ_TAG(0x22), Bytes((BYTE*)&w, (BYTE*)&w + sizeof(w)));
    }
    Bytes lw(25600, 0);
    zgbRecSet<DWORD>(lw.data(), zgbLineWidthOffset(1, 2, 3, 0), 98);
    AddRec(block, EQ_TAG(0x3A), lw);
    // Records how far the width table has been filled. Had a read added an entry, the new pitch
    // 0.6251 at the end would not get the next number.
    const DWORD before = zgbRecAddLinePitch(0.625);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(1, Read(z, block));
        EXPECT_EQ(98u, zgbLineWidth(rec->m_shoki.m_lineWidth, 1, 2, 3, 0)) << i;
    }
    EXPECT_EQ(0u, zgbRecAddLinePitch(std::numeric_limits<double>::quiet_NaN()));
    // no entry was made for them: the next new pitch follows the last one
    EXPECT_EQ(before + 1, zgbRecAddLinePitch(0.6251));
}

TEST_F(RecTest, VersionFlagsCompareAdjustedBuilds)
{
    // Builds 1306 and 1307 of 2.0.7 lie on either side of the limit for P. Build 7306 does not set
    // it, although it is 1306 plus 6000, the amount by which 8500 is lowered to 2500.
    const struct {
        BCM_CVersion v;
        bool T, P, F4;
    } cases[] = {
        {BCM_CVersion(2, 10, 9, 3000), true, false, true},    // threshold 2.10.9 build 3920
        {BCM_CVersion(2, 1, 0, 3000), false, false, false},   // threshold 2.0.9 build 3920
        {BCM_CVersion(2, 0, 7, 1306), false, true, true},
        {BCM_CVersion(2, 0, 7, 1307), false, false, true},
        {BCM_CVersion(2, 0, 9, 8500), false, false, true},    // 8500 counts as 2500
        {BCM_CVersion(2, 0, 7, 7306), false, false, true},
    };
    for (const auto& c : cases) {
        tagAGB_SeqFlags f = agbSeqVersionFlags(c.v);
        EXPECT_EQ(c.T, f.T) << c.v.m_dwMinor << "." << c.v.m_dwBuild;
        EXPECT_EQ(c.P, f.P) << c.v.m_dwMinor << "." << c.v.m_dwBuild;
        EXPECT_EQ(c.F4, f.F4) << c.v.m_dwMinor << "." << c.v.m_dwBuild;
    }
}

TEST_F(RecTest, BlocksStampedWithTheSystemsOwnVersionAreNotOld)
{
    // what this system writes it must not correct again when it reads it
    const tagAGB_SeqFlags f = agbSeqVersionFlags(BGB_sCSys.m_version);
    for (bool old : {f.P, f.S, f.F1, f.F2, f.F3, f.F4, f.F5}) EXPECT_FALSE(old);
}

TEST_F(RecTest, BaseLibraryProceduresReadAndWriteAtTheStreamPosition)
{
    WORD za = 0, zb = 0;
    BGB_CZum* a = nullptr;
    AGB_CZum* ra = NewRecord(&za, &a);
    Fill(ra->m_shoki, 5);
    MemSeq m;
    const char lead[16] = "lead bytes here";
    ASSERT_EQ(0, m.seq.Write(lead, 16));
    ASSERT_EQ(1, agblWriteZum(za, &m.seq));
    const DWORD size = m.seq.GetPos() - 16;
    ASSERT_EQ(0, m.seq.Write(lead, 16));  // bytes after the block stay unread
    Bytes all = m.Data();

    AGB_CZum* rb = NewRecord(&zb);
    MemSeq r(all);
    ASSERT_EQ(0, r.seq.Seek(16, FILE_BEGIN));
    // The stream stands at 16 and size bounds the block, so neither the lead bytes nor the ones
    // after it may be taken for records.
    ASSERT_EQ(1, agblReadZum(zb, &r.seq, size));
    EXPECT_EQ(0, std::memcmp(&ra->m_shoki.m_phoon, &rb->m_shoki.m_phoon, sizeof(ra->m_shoki.m_phoon)));
    EXPECT_EQ(1, agblSabunZum(za, &m.seq));
}

// Whether a loaded module's import table takes the function from the
// library (names compared without case for the library).
static bool ImportsFunction(const char* module, const char* library, const char* function)
{
    // GetModuleHandleA finds a module that is already loaded and adds no reference. If the module
    // is not loaded the answer is false.
    const BYTE* base = reinterpret_cast<const BYTE*>(GetModuleHandleA(module));
    if (!base) return false;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress) return false;
    for (const auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), library) != 0) continue;
        // The loader overwrites the FirstThunk table with function addresses, so names are read
        // from OriginalFirstThunk where the module has one.
        const auto* thunk = reinterpret_cast<const IMAGE_THUNK_DATA32*>(
            base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
        for (; thunk->u1.AddressOfData; ++thunk) {
            if (IMAGE_SNAP_BY_ORDINAL32(thunk->u1.Ordinal)) continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + thunk->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0) return true;
        }
    }
    return false;
}

// The function name checked below is the mangled form of a function taking a const char* and an
// int, so a change of its parameters would fail the import check as well.
TEST_F(RecTest, TemplatesMayLeaveTheBlockOut)
{
    BGB_CZum* z = nullptr;
    AGB_CZum* rec = NewRecord(nullptr, &z);
    Fill(rec->m_shoki, 2);
    // the check comes from the drawing-file library through an import of
    // the equipment library, not from a name looked up at run time
    EXPECT_TRUE(ImportsFunction(EQ_MODULE_NAME, "NXBZLINK.dll", "_Z20bflzumCheckExtentionPKci"));
    const DWORD saved = AGB_sCSys.m_dwNoEquipBlock;
    AGB_sCSys.m_dwNoEquipBlock = 1;
    const struct {
        const char* name;
        bool written;
    } cases[] = {{"a.qnt", false}, {"B.QNT", false}, {"a.qns", true}, {"a.vlk", true}};
    for (const auto& c : cases) {
        MemSeq m;
        // Starts at 7 so that a total of 0 shows the writer set it; leaving it untouched would
        // count as written.
        DWORD total = 7;
        EXPECT_EQ(1, agblWriteZum(c.name, z, &m.seq, 0, &total)) << c.name;
        EXPECT_EQ(c.written, total > 0) << c.name;
    }
    // With the setting off, even the .qnt name gets a block; the name matters just while the
    // setting is on.
    AGB_sCSys.m_dwNoEquipBlock = 0;
    MemSeq m;
    DWORD total = 0;
    EXPECT_EQ(1, agblWriteZum("a.qnt", z, &m.seq, 0, &total));
    EXPECT_GT(total, 0u);
    AGB_sCSys.m_dwNoEquipBlock = saved;
}

#include "NXBZLINK/bzl.h"

TEST_F(RecTest, DrawingFilesCarryTheBlockThroughTheBaseReaderAndWriter)
{
    const BGB_ZUMREADPROC savedR = BGB_sCSys.GetZumReadProc(EQUIP_KIND);
    const BGB_ZUMWRITEPROC savedW = BGB_sCSys.GetZumWriteProc(EQUIP_KIND);
    BGB_sCSys.SetZumReadProc(EQUIP_KIND, static_cast<BGB_ZUMREADPROC>(&agblReadZum));
    BGB_sCSys.SetZumWriteProc(EQUIP_KIND, static_cast<BGB_ZUMWRITEPROC>(&agblWriteZum));

    BGB_CZum* a = nullptr;
    AGB_CZum* ra = NewRecord(nullptr, &a);
    Fill(ra->m_shoki, 31);
    const std::string path = m_dir + "carried.qns";
    ASSERT_EQ(1, bzlZumWrite(path.c_str(), a));

    BGB_CZum* b = nullptr;
    AGB_CZum* rb = NewRecord(nullptr, &b);
    ASSERT_EQ(1, bzlZumRead(path.c_str(), b, 1));
    EXPECT_TRUE(Write(a) == Write(b));
    EXPECT_EQ(0, std::memcmp(&ra->m_shoki.m_folder, &rb->m_shoki.m_folder, sizeof(ra->m_shoki.m_folder)));

    BGB_sCSys.SetZumReadProc(EQUIP_KIND, savedR);
    BGB_sCSys.SetZumWriteProc(EQUIP_KIND, savedW);
}

#include "NXBZLINK/BFL_CZum.h"

// An equipment switch keeps a drawing's records in its raw block of the
// kind and reads them back into the drawing's new records.
TEST_F(RecTest, EquipmentDataOutlivesASwitchInTheDrawingsBlock)
{
    const BGB_ZUMREADPROC savedR = BGB_sCSys.GetZumReadProc(EQUIP_KIND);
    const BGB_ZUMWRITEPROC savedW = BGB_sCSys.GetZumWriteProc(EQUIP_KIND);
    const WORD index = BFL_EQUIP_INDEX(EQUIP_KIND);

    BGB_CZum* a = nullptr;
    AGB_CZum* ra = NewRecord(nullptr, &a);
    Fill(ra->m_shoki, 29);

    // Nothing installed: nothing to keep or read, the drawing is untouched.
    BGB_sCSys.SetZumReadProc(EQUIP_KIND, nullptr);
    BGB_sCSys.SetZumWriteProc(EQUIP_KIND, nullptr);
    EXPECT_EQ(1, BFL_CZum::CreateEquipDataToMemory("", a, index));
    EXPECT_EQ(nullptr, a->GetEquipBlock(EQUIP_KIND));
    EXPECT_EQ(0, BFL_CZum::CreateEquipDataToMemory("", a, 3));   // no kind below the index base

    BGB_sCSys.SetZumReadProc(EQUIP_KIND, static_cast<BGB_ZUMREADPROC>(&agblReadZum));
    BGB_sCSys.SetZumWriteProc(EQUIP_KIND, static_cast<BGB_ZUMWRITEPROC>(&agblWriteZum));
    ASSERT_EQ(1, BFL_CZum::CreateEquipDataToMemory("", a, index));
    const std::vector<BYTE>* block = a->GetEquipBlock(EQUIP_KIND);
    ASSERT_NE(nullptr, block);
    EXPECT_TRUE(*block == Write(a));

    BGB_CZum* b = nullptr;
    AGB_CZum* rb = NewRecord(nullptr, &b);
    b->SetEquipBlock(EQUIP_KIND, block->data(), (DWORD)block->size());
    ASSERT_EQ(1, BFL_CZum::ReadOutEquipDataFromMemFile("", b, index));
    EXPECT_TRUE(Write(a) == Write(b));
    EXPECT_EQ(0, std::memcmp(&ra->m_shoki.m_folder, &rb->m_shoki.m_folder, sizeof(ra->m_shoki.m_folder)));

    // A damaged block is refused.
    std::vector<BYTE> cut(block->begin(), block->begin() + block->size() / 2 + 3);
    b->SetEquipBlock(EQUIP_KIND, cut.data(), (DWORD)cut.size());
    EXPECT_EQ(0, BFL_CZum::ReadOutEquipDataFromMemFile("", b, index));

    BGB_sCSys.SetZumReadProc(EQUIP_KIND, savedR);
    BGB_sCSys.SetZumWriteProc(EQUIP_KIND, savedW);
}

namespace {
// The hooks are plain functions with no context argument, so they share this log; it is cleared
// before each part whose calls are counted.
std::vector<std::string> s_hookCalls;
// The length logged here includes the head, 48 for a payload of 40, while OldWriteHook is given
// the size without it.
void RecHook(AGB_CZum*, int phase, int no, const BYTE*, DWORD len, const tagAGB_SeqFlags& f)
{
    s_hookCalls.push_back("rec " + std::to_string(phase) + " " + std::to_string(no) + " " + std::to_string(len) +
                          (f.P ? " P" : ""));
}
// The layer is logged at the moment of the call, which lets the test tell whether the hook runs
// before or after the block's layer is applied.
void AfterHook(AGB_CZum* rec, const BCM_CVersion& v, const tagAGB_SeqFlags& f, BOOL had)
{
    s_hookCalls.push_back("after " + std::to_string(v.GetBuild()) + (f.P ? " P" : "") + (had ? " had" : "") +
                          " layer " + std::to_string(rec->GetCurrentLayer()));
}
void OldWriteHook(AGB_CZum*, int no, BYTE*, DWORD size)
{
    s_hookCalls.push_back("old " + std::to_string(no) + " " + std::to_string(size));
}
} // namespace

TEST_F(RecTest, ConversionHooksSeeEveryRecordTheAfterPassAndOldImages)
{
    BGB_CZum* z = nullptr;
    AGB_CZum* rec = NewRecord(nullptr, &z);
    s_hookCalls.clear();
    agbSeqSetConvHooks(RecHook, AfterHook, OldWriteHook);
    Bytes block, ver(252, 0);
    BCM_CVersion v(2, 0, 7, 1306);
    std::memcpy(ver.data(), &v, sizeof(v));
    zgbRecSet<WORD>(ver.data(), 50, EQ_LAYER_KEY(3, 1));
    AddRec(block, EQ_TAG(0x12), ver);
    AddRec(block, EQ_TAG(0x04), Payload(40));
    AddRec(block, EQ_TAG(0x77), Payload(4));
    const DWORD savedMode = BGB_sCSys.m_dwOpenMode;
    for (DWORD mode : {0u, 2u}) {
        BGB_sCSys.m_dwOpenMode = mode;
        rec->SetCurrentLayer(EQ_LAYER_KEY(1, 0));
        s_hookCalls.clear();
        ASSERT_EQ(1, Read(z, block));
        const WORD expect = mode == 2 ? EQ_LAYER_KEY(1, 0) : EQ_LAYER_KEY(3, 1);
        // Record 4 is reported twice, as phase 0 and phase 1; the version record and the unknown
        // 0x77 are not reported. The after hook still sees the layer from before the read, even in
        // mode 0, where the block's layer is applied in the end.
        const std::vector<std::string> want = {"rec 0 4 48 P", "rec 1 4 48 P",
                                               "after 1306 P had layer " + std::to_string(EQ_LAYER_KEY(1, 0))};
        EXPECT_EQ(want, s_hookCalls) << mode;
        EXPECT_EQ(expect, rec->GetCurrentLayer()) << mode;
    }
    BGB_sCSys.m_dwOpenMode = savedMode;

    agbSetSaveLevel(2);
    s_hookCalls.clear();
    Write(z);
    // One call for each of the 13 level 2 records, the version record included. Entry 1 is
    // therefore record 0x01, with 16328 - 8 = 16320 bytes.
    EXPECT_EQ(13u, s_hookCalls.size());
    EXPECT_EQ("old 1 16320", s_hookCalls[1]);
    agbSeqSetConvHooks(nullptr, nullptr, nullptr);
}

TEST_F(RecTest, UsageNamesReadFromRecordsEndInTheirArea)
{
    BGB_CZum* z = nullptr;
    AGB_CZum* rec = NewRecord(nullptr, &z);
    Bytes block;
    // The payload is full of letters with no zero anywhere, so the names end in their area only if
    // the reader puts a zero there: after 30 letters for this kind, after 28 for the other.
    AddRec(block, EQ_TAG(0x01), Payload(120 * 136, 'N'));
    AddRec(block, EQ_TAG(0x03), Payload(40 * 64, 'D'));
    ASSERT_EQ(1, Read(z, block));
    EXPECT_EQ(30u, std::strlen(rec->m_shoki.m_pyoto[0].GetYotoName()));
    EXPECT_EQ(28u, std::strlen(rec->m_shoki.m_dyoto[39].GetYotoName()));
    // and the settings text takes at most 20 bytes of a name
    const std::string t = (LPCSTR)agbZmnMakeSettingsText(&rec->m_shoki);
    EXPECT_NE(std::string::npos, t.find("CPyoto_szYotoName(0)=" + std::string(20, 'N') + "\n"));
    // a double-byte character across the 20-byte bound is left out whole
    rec->m_shoki.m_pyoto[1].SetYotoName((std::string(19, 'a') + "給水").c_str());
    // Nineteen letters leave one byte of the 20, and the next character needs two, so the name is
    // cut to 19 bytes.
    const std::string t2 = (LPCSTR)agbZmnMakeSettingsText(&rec->m_shoki);
    EXPECT_NE(std::string::npos, t2.find("CPyoto_szYotoName(1)=" + std::string(19, 'a') + "\n"));
}
