// The drawing-rule file: head tests and results, every layout read and
// converted, the line tables, short and damaged files, the writer, and the
// conversions that follow a read.
#include "rule_fixture.h"
#include "hytrules.h"

namespace {

// The version that a written file and the shipped table are both expected to carry in their heads.
// Raising HYT_SHIPPED_VERSION without regenerating the shipped table makes the two disagree.
const BCM_CVersion kTableVersion(HYT_SHIPPED_VERSION);

// What a read of a file of version v built from s and o over w gives: the
// blocks of the layout from the file, the rest from w, then the
// conversions.
std::unique_ptr<ZGB_CShoki> Expected(const BCM_CVersion& v, const ZGB_CShoki& s, const OldParts& o,
                                     const ZGB_CShoki& w)
{
    // Starting from a copy of w makes "not in this layout" the default: a block with no assignment
    // below is one the reader must leave at its working value. For a new block, add an assignment
    // under the same layout and sub number that the file uses.
    std::unique_ptr<ZGB_CShoki> e(new ZGB_CShoki(w));
    const TestLayout L = RuleFileBuilder::LayoutOf(v);
    const DWORD sub = v.m_dwSub;
    const bool cur = L == T_CURRENT;
    if (L != T_OLDEST) {
        e->m_exData = s.m_exData;
        // FileOf builds its files without line tables, so both counts are expected to be zero
        // whatever s holds.
        e->m_exData.widthCount = e->m_exData.typeCount = 0;
    }
    // One generic lambda serves pipe and duct usages, whose record types differ. The fixed part is
    // copied first; what follows depends on the layout, because the extended part is missing, in
    // an older form, or stored as it is now.
    const auto usages = [&](auto& eu, const auto& su, const auto& old, int n) {
        for (int i = 0; i < n; ++i) {
            eu[i].fixed = su[i].fixed;
            // The oldest layout keeps colour and line type in the fixed part alone. The colour is
            // fetched from the working record, given the file's number and put back, so the rest
            // of it stays as in w. Line types move down by one with 0 kept: 3 becomes 2, while 1
            // and 0 both become 0.
            if (L == T_OLDEST) {
                ZGB_CColor c = zgbYotoColor(eu[i]);
                c.SetColorNo(su[i].fixed.colorNo);
                zgbYotoSetColor(eu[i], c);
                zgbYotoSetType(eu[i], (WORD)(su[i].fixed.lineType ? su[i].fixed.lineType - 1 : 0));
            }
            if (L == T_OLDEST || L == T_21011)
                eu[i].SetLayerEx(su[i].fixed.layer, 0);
            if (L == T_21011)
                zgbConvYotoV210(eu[i].ext.data, old[i].data);
            else if (L != T_OLDEST)
                eu[i].ext = su[i].ext;
        }
    };
    usages(e->m_pyoto, s.m_pyoto, o.pyoto, ZGB_PYOTO_COUNT);
    usages(e->m_dyoto, s.m_dyoto, o.dyoto, ZGB_DYOTO_COUNT);
    std::memcpy(e->m_phoon, s.m_phoon, sizeof(e->m_phoon));
    e->m_pjido.pjido = s.m_pjido.pjido;
    if (L == T_OLDEST) {
        // The oldest layout has no v210B part. One colour number is taken out of the fixed record
        // into it, and the other values there stay those of w.
        zgbPjidoSetInsenColorNo(e->m_pjido, s.m_pjido.pjido.data[ZGB_PJ_INSENCOLOR]);
    } else if (L == T_21011) {
        // Cleared before the conversion, so a value that the conversion does not set is expected
        // to be zero and not the working value.
        std::memset(&e->m_pjido.v210B, 0, sizeof(e->m_pjido.v210B));
        zgbConvPjidoV210(e->m_pjido.v210B, o.pjido);
    } else {
        e->m_pjido.v210B = s.m_pjido.v210B;
    }
    e->m_djido = s.m_djido;
    e->m_pboki = s.m_pboki;
    if (cur && sub >= 9)
        e->m_pboki2 = s.m_pboki2;
    e->m_psleeb = s.m_psleeb;
    e->m_insert = s.m_insert;
    if (cur && sub >= 14)
        e->m_insertV210 = s.m_insertV210;
    // Five entries are common to the layouts. The last two are missing when the oldest layout has
    // sub number 0 or 1, and then keep what w holds.
    for (int i = 0; i < 7; ++i)
        if (i < 5 || L != T_OLDEST || sub >= 2)
            e->m_sonota[i] = s.m_sonota[i];
    if (L != T_OLDEST)
        e->m_sonotaV210 = s.m_sonotaV210;
    std::memcpy(e->m_folder, s.m_folder, sizeof(e->m_folder));
    // In the oldest layout the drawing record grew with the sub number: 152 bytes at first, 192
    // from sub 2 on, 240 from sub 4 on. Bytes past the stored length stay those of w.
    if (L == T_OLDEST) {
        std::memcpy(e->m_draw.data, s.m_draw.data, 152);
        if (sub >= 2)
            std::memcpy(e->m_draw.data + 152, s.m_draw.data + 152, 40);
        if (sub >= 4)
            std::memcpy(e->m_draw.data + 192, s.m_draw.data + 192, 48);
        // The hide width was a single signed byte at offset 163. The casts extend its sign before
        // it becomes a WORD, so 0xFF turns into 0xFFFF and not 0x00FF, while 5 stays 5.
        if (sub >= 2)
            zgbDrawSetHideWidth(e->m_draw, (WORD)(short)(signed char)s.m_draw.data[152 + 11]);
        if (sub >= 1)
            e->m_drawSlb = s.m_drawSlb;
        // The line widths arrive in three pieces, from sub 3, 4 and 5 on. Each conversion writes
        // into the same table, so an older file leaves the missing pieces at the working values.
        if (sub >= 3)
            zgbConvLineWidthV200(e->m_lineWidth, o.lw200);
        if (sub >= 4)
            zgbConvLineWidthPFlgV200(e->m_lineWidth, o.pflg);
        if (sub >= 5)
            zgbConvLineWidthDFlgV200(e->m_lineWidth, o.dflg);
    } else {
        e->m_draw = s.m_draw;
        e->m_drawSlb = s.m_drawSlb;
        if (L == T_21011) {
            // Slab records are present from sub 2 on; with sub 0 or 1 the eight working records
            // remain.
            if (sub >= 2)
                for (int i = 0; i < 8; ++i)
                    zgbConvDrawSlbV210B(e->m_drawSlbV210C[i], o.slab[i]);
            zgbConvLineWidthV210Old(e->m_lineWidth, o.lineWidth);
        } else {
            std::memcpy(e->m_drawSlbV210C, s.m_drawSlbV210C, sizeof(e->m_drawSlbV210C));
            if (cur && sub >= 15)
                std::memcpy(e->m_drawSlbV2, s.m_drawSlbV2, sizeof(e->m_drawSlbV2));
            e->m_lineWidth = s.m_lineWidth;
        }
        if (cur) {
            e->m_kiban = s.m_kiban;
            if (sub >= 10) {
                e->m_kibanAttr = s.m_kibanAttr;
                std::memcpy(e->m_kibanFont, s.m_kibanFont, sizeof(e->m_kibanFont));
            }
        } else {
            // Both layouts between the oldest and the current one hold the balloon settings in the
            // old form. The conversion gets the whole settings object, not one record, as its
            // target.
            zgbConvKibanOld(*e, o.kiban);
        }
        e->m_boki = s.m_boki;
        std::memcpy(e->m_bokiFont, s.m_bokiFont, sizeof(e->m_bokiFont));
        if (L != T_21011 || sub >= 4)
            e->m_reibai = s.m_reibai;
        if (L != T_21011) {
            e->m_compCW = s.m_compCW;
        } else if (sub >= 5) {
            // Zeroed first for the same reason as v210B above: the result must not depend on w
            // where the conversion sets nothing.
            std::memset(&e->m_compCW, 0, sizeof(e->m_compCW));
            zgbConvCompCWV210(e->m_compCW, o.compCW);
        }
        if (L != T_21011 || sub >= 6)
            e->m_sonotaReif = s.m_sonotaReif;
        if (cur && sub >= 11) {
            e->m_bokiStr = s.m_bokiStr;
            std::memcpy(e->m_bokiStrFont, s.m_bokiStrFont, sizeof(e->m_bokiStrFont));
        }
        if (cur && sub >= 13)
            e->m_bokiStr2 = s.m_bokiStr2;
        // Just three bytes are stored for this record, so no more are copied; a larger size would
        // expect bytes that the file does not supply.
        if (cur && sub >= 12)
            std::memcpy(&e->m_tappInsen, &s.m_tappInsen, 3);
    }
    // The conversions come after the blocks because they change what was just copied: this one
    // sets flags in m_draw, which an m_draw copied later would overwrite.
    aflCnvShokLongShort(e.get(), v);
#ifndef EQUIP_SANITARY
    if (bcmCompareAdjusted(v, BCM_CVersion(2, 10, 3, 4)) < 0)
        aflSetPipeJointDefaults(*e);
#endif
    // Comes last, so that it sees the layers as the usages and the conversions left them.
    e->CheckAllLayerData();
    return e;
}

Bytes FileOf(const BCM_CVersion& v, BYTE kind, const ZGB_CShoki& s, const OldParts& o,
             const char* tag = EQ_HEAD_TAG)
{
    // No line tables are passed, so numbers in the file are expected back unchanged. Tests of
    // renumbering call the builder themselves.
    return RuleFileBuilder(v, kind, tag).Body(s, o).bytes;
}

// Copies the head out of the raw bytes rather than casting the buffer, which avoids alignment
// trouble. The buffer must hold at least one whole head, since its length is not looked at here.
tagBFL_StdHead HeadOf(const Bytes& b)
{
    tagBFL_StdHead h{};
    std::memcpy(&h, b.data(), sizeof(h));
    return h;
}

} // namespace

// The cases pin down the result codes: 1 is read, 4 is read from an old initial-value file, 0 is a
// kind other than the one asked for, 3 is a version that is too new, and 2 covers a failed head
// test, a missing file and a table of an older version.
TEST_F(RuleTest, HeadTestAndResultsByVersionAndKind)
{
    std::unique_ptr<ZGB_CShoki> s = Filled(1), w = Filled(2);
    std::unique_ptr<OldParts> o(new OldParts());
    o->Fill(3);
#ifdef EQUIP_SANITARY
    const char* other = "NVELK_A";
#else
    // The tag of the opposite build, so that a file of the sanitary program is refused by the
    // other one and the other way round.
    const char* other = "NVELK_S";
#endif
    const struct {
        const char* what;
        const char* tag;
        // The first is the kind byte written into the file, the second the kind the reader is
        // asked for; result 0 needs the two to differ.
        BYTE fileKind, askedKind;
        BCM_CVersion v;
        bool head;  // passes the head test
        int result;
    } cases[] = {
        {"older tag", EQ_HEAD_TAG_OLD, 2, 2, BCM_CVersion(2, 10, 15, 30), true, 1},
        {"kind 3", EQ_HEAD_TAG, 3, 3, BCM_CVersion(2, 10, 15, 30), false, 2},
        {"the other build's tag", other, 0, 0, BCM_CVersion(2, 10, 15, 30), false, 2},
        {"2.11.0.0", EQ_HEAD_TAG, 0, 0, BCM_CVersion(2, 11, 0, 0), true, 3},
        {"2.10.16.0", EQ_HEAD_TAG, 0, 0, BCM_CVersion(2, 10, 16, 0), true, 3},
        {"3.0.0.0", EQ_HEAD_TAG, 0, 0, BCM_CVersion(3, 0, 0, 0), true, 3},
        {"old initial-value file", EQ_HEAD_TAG, 2, 2, BCM_CVersion(2, 10, 14, 3), true, 4},
        {"initial-value file as user file", EQ_HEAD_TAG, 2, 0, BCM_CVersion(2, 10, 14, 3), true, 0},
        {"user file", EQ_HEAD_TAG, 0, 0, BCM_CVersion(2, 10, 14, 3), true, 1},
        {"2.10.14 as table", EQ_HEAD_TAG, 1, 1, BCM_CVersion(2, 10, 14, 3), true, 2},
        {"user file as table", EQ_HEAD_TAG, 0, 1, BCM_CVersion(2, 10, 15, 3), true, 0},
        {"table", EQ_HEAD_TAG, 1, 1, BCM_CVersion(2, 10, 15, 3), true, 1},
        {"oldest layout", EQ_HEAD_TAG, 0, 0, BCM_CVersion(1, 50, 0, 0), true, 1},
    };
    const std::string path = Path("case.asf");
    for (const auto& c : cases) {
        Save(path, FileOf(c.v, c.fileKind, *s, *o, c.tag));
        // A fresh copy of w for each case, so a change left by one read cannot pass for the result
        // of the next.
        std::unique_ptr<ZGB_CShoki> got(new ZGB_CShoki(*w));
        tagBFL_StdHead head{};
        EXPECT_EQ(c.result, aflReadHyojyun(path.c_str(), got.get(), c.askedKind, &head, 1)) << c.what;
        // the settings change only when the file was read; the head comes
        // out once it passed its test
        EXPECT_EQ(c.result == 1 || c.result == 4, !(*got == *w)) << c.what;
        EXPECT_EQ(c.head ? c.v : BCM_CVersion(), head.version) << c.what;
        EXPECT_EQ(c.head ? 1 : 0, aflCheckHyojyunFile(path.c_str(), nullptr)) << c.what;
    }
    // no file, a file shorter than its head, and the arguments the reader needs
    std::unique_ptr<ZGB_CShoki> got = New();
    EXPECT_EQ(2, aflReadHyojyun(Path("none.asf").c_str(), got.get(), 0, nullptr, 0));
    Save(path, Bytes(63, 0));
    EXPECT_EQ(2, aflReadHyojyun(path.c_str(), got.get(), 0, nullptr, 0));
    EXPECT_THROW(aflReadHyojyun(nullptr, got.get(), 0, nullptr, 0), LSYS_CStdException);
    EXPECT_THROW(aflReadHyojyun(path.c_str(), nullptr, 0, nullptr, 0), LSYS_CStdException);
    EXPECT_THROW(aflGetHyojyunHead(path.c_str(), nullptr), LSYS_CStdException);
    // The head test on its own, with the version left at its default: the tag and the kind byte
    // decide, and 2 is the highest kind accepted here.
    tagBFL_StdHead h{};
    std::memcpy(h.szMagic, EQ_HEAD_TAG_OLD, sizeof(EQ_HEAD_TAG_OLD));
    h.bySubKind = 2;
    EXPECT_EQ(1, aflIsHyojunHead(h));
    h.bySubKind = 3;
    EXPECT_EQ(0, aflIsHyojunHead(h));
}

TEST_F(RuleTest, CurrentLayoutRoundTripsFieldByFieldAndRewritesByteForByte)
{
    std::unique_ptr<ZGB_CShoki> s = Filled(3);
    const struct {
        const char* name;
        BYTE kind;
    } kinds[] = {{"a.asf", 0}, {"a.hyt", 1}, {"a.NXS", 2}};
    for (const auto& k : kinds) {
        const std::string path = Path(k.name);
        ASSERT_EQ(1, aflWriteHyojyun(path.c_str(), s.get(), k.kind)) << k.name;
        const Bytes first = Load(path);
        const tagBFL_StdHead head = HeadOf(first);
        // The size includes the closing NUL, so a longer tag that merely begins the same would not
        // match.
        EXPECT_EQ(0, std::memcmp(head.szMagic, EQ_HEAD_TAG, sizeof(EQ_HEAD_TAG))) << k.name;
        EXPECT_EQ(0, head.wKind);
        EXPECT_EQ(k.kind ? 1 : 0, head.byFlag) << k.name;
        EXPECT_EQ(k.kind, head.bySubKind) << k.name;
        EXPECT_EQ(kTableVersion, head.version) << k.name;

        std::unique_ptr<ZGB_CShoki> r = New();
        ASSERT_EQ(1, aflReadHyojyun(path.c_str(), r.get(), k.kind, nullptr, 0)) << k.name;
        // one extended width and one extended type travel in the line tables
        EXPECT_EQ(1, r->m_exData.widthCount);
        EXPECT_EQ(1, r->m_exData.typeCount);
        // The table counts read back describe the file, not the settings that were written. Taking
        // over the original block keeps them out of the comparison, and gives the second write the
        // same input as the first.
        r->m_exData = s->m_exData;
        EXPECT_EQ(-1, FirstDiff(*s, *r)) << k.name;
        ASSERT_EQ(1, aflWriteHyojyun(path.c_str(), r.get(), k.kind));
        EXPECT_TRUE(first == Load(path)) << k.name;
    }
    // a font name of F characters takes F + 1 bytes rounded up to the next
    // multiple of 8, 8 more when F + 1 already is one
    const std::string path = Path("fonts.asf");
    // The size of the file without the font text, taken from the empty name, which occupies 8
    // bytes. The later names are measured against it: "ABCDEF" needs 7 bytes and takes 8,
    // "ABCDEFG" needs exactly 8 and takes 16.
    size_t base = 0;
    for (const auto& f : std::vector<std::pair<const char*, size_t>>{{"", 8}, {"ABCDEF", 8}, {"ABCDEFG", 16},
                                                                     {"ABCDEFGH", 16}, {"ABCDEFGHIJKLMNO", 24}}) {
        zgbRecPutText(s->m_kibanFont, sizeof(s->m_kibanFont), f.first);
        ASSERT_EQ(1, aflWriteHyojyun(path.c_str(), s.get(), 0));
        const size_t size = Load(path).size();
        if (!base)
            base = size - f.second;
        EXPECT_EQ(base + f.second, size) << f.first;
        std::unique_ptr<ZGB_CShoki> r = New();
        ASSERT_EQ(1, aflReadHyojyun(path.c_str(), r.get(), 0, nullptr, 0));
        EXPECT_STREQ(f.first, r->m_kibanFont);
    }
}

TEST_F(RuleTest, EveryLayoutIsReadWithItsConversionsAndWrittenBackCurrent)
{
    std::unique_ptr<ZGB_CShoki> s = Filled(5), w = Filled(9);
    std::unique_ptr<OldParts> o(new OldParts());
    o->Fill(7);
    // The sub numbers lie on both sides of the limits that Expected tests, so blocks are seen both
    // present and absent. A new limit there needs a version below it and one at or above it here.
    const BCM_CVersion versions[] = {
        BCM_CVersion(2, 10, 15, 30), BCM_CVersion(2, 10, 12, 5),  // 34 follows 32 directly
        BCM_CVersion(2, 10, 9, 15),  BCM_CVersion(2, 10, 8, 13),  BCM_CVersion(2, 10, 8, 12),
        BCM_CVersion(2, 10, 7, 11),  BCM_CVersion(2, 10, 6, 3),   BCM_CVersion(2, 10, 3, 3),
        BCM_CVersion(2, 10, 1, 1),   BCM_CVersion(2, 10, 0, 9),   BCM_CVersion(2, 0, 5, 13),
        BCM_CVersion(2, 0, 3, 1),    BCM_CVersion(1, 30, 0, 0),   BCM_CVersion(2, 10, 8, 8012),
    };
    const std::string path = Path("old.asf");
    for (const BCM_CVersion& v : versions) {
        const std::string what = std::to_string(v.m_dwMinor) + "." + std::to_string(v.m_dwSub) + "." +
                                 std::to_string(v.m_dwBuild);
        Save(path, FileOf(v, 0, *s, *o));
        // s and w are filled differently, so a block that is skipped by mistake, or read where the
        // layout has none, shows up as a difference.
        std::unique_ptr<ZGB_CShoki> got(new ZGB_CShoki(*w));
        // Emptied before the read, so that the messages looked at afterwards belong to this file
        // and not to an earlier one.
        ltraceClear();
        ASSERT_EQ(1, aflReadHyojyun(path.c_str(), got.get(), 0, nullptr, 1)) << what;
        EXPECT_EQ(-1, FirstDiff(*Expected(v, *s, *o, *w), *got)) << what;
        EXPECT_TRUE(Boxes("bmsgDispStsBar(").empty()) << what;  // complete files
        // written back in the current layout, read back the same
        const std::string again = Path("again.asf");
        ASSERT_EQ(1, aflWriteHyojyun(again.c_str(), got.get(), 0));
        std::unique_ptr<ZGB_CShoki> back = New();
        ASSERT_EQ(1, aflReadHyojyun(again.c_str(), back.get(), 0, nullptr, 0)) << what;
        // The counts of the line tables depend on the file just read, so this block is left out of
        // the comparison here too.
        back->m_exData = got->m_exData;
        EXPECT_EQ(-1, FirstDiff(*got, *back)) << what;
    }
}

TEST_F(RuleTest, LineTablesGiveTheFileNumbersTheRunningSystemsNumbers)
{
    std::unique_ptr<ZGB_CShoki> s = Filled(11), w = Filled(12);
    std::unique_ptr<OldParts> o(new OldParts());
    o->Fill(13);
    const double odd = 1.2345;
    const std::vector<tagZGB_FileLineWidthExTbl> widths = {
        {9, 9, 0.0},    // no width: left out
        {5, 5, 0.5},    // the system's width of number 5: kept
        {7, 7, odd},    // another width: the number the user settings give
    };
    static tagZGB_FileLineTypeExTbl type;
    std::memset(&type, 0, sizeof(type));
    type.fileNo = 40;
    // Thirteen characters without the NUL; the memset above has already put the terminator behind
    // them.
    std::memcpy(type.index.data, "LineTableFont", 13);
    type.data.data[0] = 42;
    const std::vector<tagZGB_FileLineTypeExTbl> types = {type};
    // Puts one width number and one type number into the places where the reader must translate
    // them: the 3500 entries of the line-width table, the hide width, the slabs, the first value
    // of m_compCW and one usage of each sort. The checks then sample single entries.
    const auto setAll = [](ZGB_CShoki& x, DWORD width, WORD t) {
        for (int n = 0; n < 3500; ++n)
            zgbRecSet<DWORD>(x.m_lineWidth.data, (size_t)n * 4, width);
        zgbDrawSetHideWidth(x.m_draw, width);
        for (tagZGB_DrawSlb_v210C& e : x.m_drawSlbV210C)
            zgbRecSet<DWORD>(e.data, ZGB_SLAB_WIDTH_AT, width);
        zgbRecSet<DWORD>(x.m_compCW.data, 0, width);
        zgbYotoSetType(x.m_pyoto[3], t);
        zgbYotoSetType(x.m_dyoto[2], t);
    };
    // Width and type are entered into the running system before the reads, and the numbers
    // returned are the ones that file width 7 and file type 40 must turn into.
    const DWORD newW = zgbRecAddLinePitch(odd);
    const WORD newT = (WORD)zgbRecAppendLineFont(type.index.data, type.data.data);
    const std::string path = Path("tables.asf");
    for (DWORD width : {7u, 5u, 9u}) {
        setAll(*s, width, 40);
        Save(path, RuleFileBuilder(BCM_CVersion(2, 10, 15, 30), 0).Body(*s, *o, widths, types).bytes);
        std::unique_ptr<ZGB_CShoki> r = New();
        ASSERT_EQ(1, aflReadHyojyun(path.c_str(), r.get(), 0, nullptr, 0));
        // Only 7 is translated. Number 5 already means the same width in the system, and 9 has no
        // width in the table, so both come through as they were.
        const DWORD want = width == 7 ? newW : width;
        EXPECT_EQ(want, zgbLineWidth(r->m_lineWidth, 2, 59, 6, 4)) << width;
        EXPECT_EQ(want, zgbDrawHideWidth(r->m_draw)) << width;
        EXPECT_EQ(want, zgbRecGet<DWORD>(r->m_drawSlbV210C[7].data, ZGB_SLAB_WIDTH_AT)) << width;
        EXPECT_EQ(want, zgbRecGet<DWORD>(r->m_compCW.data, 0)) << width;
        EXPECT_EQ(newT, zgbYotoType(r->m_pyoto[3]));
        EXPECT_EQ(newT, zgbYotoType(r->m_dyoto[2]));
    }
    // the 2.10.1.1 layout renumbers the slabs from sub 2 on only
    setAll(*w, 7, 40);
    for (tagZGB_DrawSlb_v210B& e : o->slab)
        zgbRecSet<DWORD>(e.data, ZGB_SLAB_WIDTH_AT, 7);
    for (DWORD sub : {1u, 2u}) {
        Save(path, RuleFileBuilder(BCM_CVersion(2, 10, sub, 5), 0).Body(*s, *o, widths, types).bytes);
        std::unique_ptr<ZGB_CShoki> r(new ZGB_CShoki(*w));
        ASSERT_EQ(1, aflReadHyojyun(path.c_str(), r.get(), 0, nullptr, 1));
        EXPECT_EQ(sub == 1 ? 7u : newW, zgbRecGet<DWORD>(r->m_drawSlbV210C[0].data, ZGB_SLAB_WIDTH_AT)) << sub;
    }
}

TEST_F(RuleTest, ShortAndDamagedFilesAreReadWithWhatTheyHoldAndReported)
{
    std::unique_ptr<ZGB_CShoki> s = Filled(21), w = Filled(22);
    std::unique_ptr<OldParts> o(new OldParts());
    o->Fill(23);
    const BCM_CVersion v(2, 10, 15, 30);
    const Bytes full = FileOf(v, 0, *s, *o);
    const std::string path = Path("short.asf");

    // cut inside the line-width table: what follows keeps the working values
    const size_t cut = 40000;  // inside the line-width table
    Save(path, Bytes(full.begin(), full.begin() + cut));
    std::unique_ptr<ZGB_CShoki> r(new ZGB_CShoki(*w));
    ltraceClear();
    // A short file still counts as read: the result is 1, and the shortage is reported through the
    // status bar message alone.
    ASSERT_EQ(1, aflReadHyojyun(path.c_str(), r.get(), 0, nullptr, 1));
    // The usages lie before the cut and come wholly from the file, while m_sonotaReif lies behind
    // it and keeps the value of w.
    EXPECT_EQ(0, std::memcmp(&r->m_pyoto, &s->m_pyoto, sizeof(r->m_pyoto)));
    EXPECT_EQ(0, std::memcmp(&r->m_sonotaReif, &w->m_sonotaReif, sizeof(r->m_sonotaReif)));
    EXPECT_EQ(0, std::memcmp(r->m_bokiFont, "", 1));  // a text record not read is cleared
    EXPECT_EQ(std::vector<DWORD>{AFL_MSG_SHORT}, Boxes("bmsgDispStsBar("));
    EXPECT_NE(std::string::npos, std::string(bmsgGetText()).find("short.asf"));

    // counts and lengths beyond the file are not trusted
    struct Damage {
        const char* what;
        // Offset of the value to damage; 0 stands for the balloon text, whose place is worked out
        // below.
        size_t at;
        DWORD value;
    } damages[] = {
        {"type count", 66, 0xFFFF},
        {"balloon text length", 0, 0xFFFFFFF0u},
    };
    // the balloon text block follows the balloon record
    const size_t kibanText = full.size() - 3 - 128 - (16 + 128 + 16) - 256 - 512 - 64 - (16 + 32 + 16) - (16 + 48 + 16);
    for (Damage& d : damages) {
        Bytes b = full;
        const size_t at = d.at ? d.at : kibanText;
        // The type count is a WORD and the text length a DWORD; writing the wrong size would
        // damage the neighbouring bytes or leave half of the value as it was.
        if (d.at)
            zgbRecSet<WORD>(b.data(), at, (WORD)d.value);
        else
            zgbRecSet<DWORD>(b.data(), at, d.value);
        Save(path, b);
        std::unique_ptr<ZGB_CShoki> got(new ZGB_CShoki(*w));
        ltraceClear();
        EXPECT_EQ(1, aflReadHyojyun(path.c_str(), got.get(), 0, nullptr, 1)) << d.what;
        EXPECT_EQ(std::vector<DWORD>{AFL_MSG_SHORT}, Boxes("bmsgDispStsBar(")) << d.what;
        if (!d.at) {
            // the name is what the file holds up to its first NUL; the
            // blocks after it were not in the file
            EXPECT_STREQ(s->m_kibanFont, got->m_kibanFont);
            EXPECT_EQ(0, std::memcmp(&got->m_reibai, &w->m_reibai, sizeof(got->m_reibai)));
        }
    }
}

TEST_F(RuleTest, WriterChecksDriveAndExtensionAndReplacesOnlyWhenComplete)
{
    std::unique_ptr<ZGB_CShoki> s = Filled(31);
    const std::string asf = Path("keep.asf");
    // A recognisable filling in place of a rule file, so that a refused write can be shown to have
    // left the target alone.
    const Bytes old(100, 0x5A);
    Save(asf, old);
    EXPECT_EQ(0, aflWriteHyojyun(asf.c_str(), s.get(), 1));  // a table must end in "hyt"
    EXPECT_TRUE(old == Load(asf));
    // The extension is compared without regard to case, while a kind 0 file without an extension
    // is refused.
    EXPECT_EQ(1, aflWriteHyojyun(Path("UP.NXS").c_str(), s.get(), 2));
    EXPECT_EQ(0, aflWriteHyojyun(Path("noext").c_str(), s.get(), 0));
    EXPECT_EQ(1, aflWriteHyojyun(Path("odd.bin").c_str(), s.get(), 7));  // other kinds: no test
    char drive = 0;
    // Looks from Y down to E for a letter that has no drive behind it and stops at the first. The
    // test needs one such letter, hence the assertion after the loop.
    for (char d = 'Y'; d > 'D' && !drive; --d) {
        const char root[4] = {d, ':', '\\', 0};
        if (GetDriveTypeA(root) == DRIVE_NO_ROOT_DIR)
            drive = d;
    }
    ASSERT_NE(0, drive);
    const std::string absent = std::string(1, drive) + ":\\rules\\a.asf";
    EXPECT_FALSE(bfileCheckDriveAccess(absent.c_str()));
    EXPECT_EQ(0, aflWriteHyojyun(absent.c_str(), s.get(), 0));
    EXPECT_TRUE(bfileCheckDriveAccess(asf.c_str()));

    // a target that cannot be replaced keeps its bytes, and no temporary
    // file is left
    SetFileAttributesA(asf.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(0, aflWriteHyojyun(asf.c_str(), s.get(), 0));
    EXPECT_TRUE(old == Load(asf));
    SetFileAttributesA(asf.c_str(), FILE_ATTRIBUTE_NORMAL);
    WIN32_FIND_DATAA fd;
    HANDLE f = FindFirstFileA(Path("*.tmp").c_str(), &fd);
    EXPECT_EQ(INVALID_HANDLE_VALUE, f);
    if (f != INVALID_HANDLE_VALUE)
        FindClose(f);

    // the version comes from the table's head; without a rule head there,
    // the default version record
    const CString table = m_equip + "Hyojunch.Hyt";
    // Kept in memory because the loop deletes the table and then writes junk in its place; the
    // bytes go back at the end.
    const Bytes shipped = Load((LPCSTR)table);
    // The empty entry stands for a missing table, as it is deleted and not saved again; the other
    // is a file of 64 bytes without a rule tag.
    for (const Bytes& t : {Bytes(), Bytes(64, 'x')}) {
        DeleteFileA(table);
        if (!t.empty())
            Save((LPCSTR)table, t);
        ASSERT_EQ(1, aflWriteHyojyun(asf.c_str(), s.get(), 0));
        EXPECT_EQ(BCM_CVersion(), HeadOf(Load(asf)).version) << t.size();
        EXPECT_STREQ("", HeadOf(Load(asf)).version.GetText());
    }
    Save((LPCSTR)table, shipped);
}

TEST_F(RuleTest, ConversionsAfterAReadFollowTheVersion)
{
    const struct {
        BCM_CVersion v;
        int ok;
    } longShort[] = {
        {BCM_CVersion(1, 31, 0, 625), 1}, {BCM_CVersion(1, 31, 0, 626), 0}, {BCM_CVersion(1, 30, 9, 9999), 1},
        {BCM_CVersion(1, 31, 0, 8625), 0},  // counts as build 2625
        {BCM_CVersion(0, 0, 0, 0), 1},      {BCM_CVersion(2, 10, 15, 27), 0},
    };
    for (const auto& c : longShort) {
        EXPECT_EQ(c.ok, aflCnvShokLongShortOK(c.v)) << c.v.m_dwMinor << "." << c.v.m_dwBuild;
        std::unique_ptr<ZGB_CShoki> s = New();
        EXPECT_EQ(c.ok, aflCnvShokLongShort(s.get(), c.v));
        // The conversion turns on both flags, and fresh settings have them off, so one expected
        // value covers the converted and the unconverted case.
        EXPECT_EQ(c.ok, zgbDraw2(s->m_draw, ZGB_D2_PIPEELB));
        EXPECT_EQ(c.ok, s->m_draw.data[ZGB_DR_ADDTANSYS]);
    }
    std::unique_ptr<ZGB_CShoki> s = Filled(41);
    // Two usages of different classes, because the joint that the conversion fills in depends on
    // the class: 24 gets the drainage joint, 3 gets "JNEJ".
    zgbYotoSetBunrui(s->m_pyoto[4], 24);
    zgbYotoSetBunrui(s->m_pyoto[5], 3);
    // Taken after the classes are set, so that the comparisons show the effect of the conversion
    // alone.
    const std::unique_ptr<ZGB_CShoki> before(new ZGB_CShoki(*s));
#ifndef EQUIP_SANITARY
    EXPECT_EQ(0, aflCnvShokKanTugi(s.get(), BCM_CVersion(2, 10, 3, 4)));
    EXPECT_EQ(0, aflCnvShokKanTugi(s.get(), BCM_CVersion(2, 10, 3, 8003)));
    EXPECT_TRUE(*s == *before);
    EXPECT_EQ(1, aflCnvShokKanTugi(s.get(), BCM_CVersion(2, 10, 3, 3)));
    EXPECT_STREQ("JDRN", zgbPyTugiCode(s->m_pyoto[4]).s);
    EXPECT_STREQ("ドレネジ継手", zgbPyTugiName(s->m_pyoto[4]).s);
    EXPECT_STREQ("JNEJ", zgbPyTugiCode(s->m_pyoto[5]).s);
    EXPECT_STREQ("PSGP", zgbPyKanCode(s->m_pyoto[5]).s);
    EXPECT_STREQ("SGP", zgbPyKanKigo(s->m_pyoto[5]).s);
    EXPECT_STREQ("GP", zgbPyKanZai(s->m_pyoto[5]).s);
    // The value is stored with float precision; 0.3 written as a double is a slightly different
    // number and would fail an exact comparison.
    EXPECT_EQ((double)0.3f, zgbPyArasa(s->m_pyoto[5]));
    EXPECT_EQ('A', zgbPyKanClass(s->m_pyoto[5]));
    // Entry 60 must come through untouched, so the conversion does not reach the whole array.
    EXPECT_EQ(0, std::memcmp(&s->m_pyoto[60], &before->m_pyoto[60], sizeof(ZGB_CPyoto)));
#else
    // the sanitary reader keeps the pipe joints of an old file
    std::unique_ptr<OldParts> o(new OldParts());
    o->Fill(42);
    const BCM_CVersion v(2, 10, 1, 1);
    Save(Path("old.asf"), FileOf(v, 0, *s, *o));
    std::unique_ptr<ZGB_CShoki> r = New();
    ASSERT_EQ(1, aflReadHyojyun(Path("old.asf").c_str(), r.get(), 0, nullptr, 0));
    EXPECT_STREQ(zgbPyTugiCode(*before->GetPyoto(4)).s, zgbPyTugiCode(r->m_pyoto[4]).s);
    EXPECT_STREQ(zgbPyKanName(*before->GetPyoto(5)).s, zgbPyKanName(r->m_pyoto[5]).s);
#endif
}

TEST_F(RuleTest, ShippedRulesAreWhatTheGeneratorWritesAndReadAsTheTable)
{
    const std::string gen = m_dir + "gen\\";
    CreateDirectoryA(gen.c_str(), nullptr);
    ASSERT_TRUE(hytWriteShipped(gen.c_str()));
    const CString sub = BGB_CSys::GetEquipSubFolder(EQUIP_KIND);
    // The comparison uses the files in the program folder proper, not those in m_equip, which
    // other tests delete and overwrite. A change to the generator must go together with newly
    // generated files.
    const CString shipped = CString(m_savedProgram) + sub;
    for (const char* f : {"Hyojunch.Hyt", "HYOJUNCH.NXS"})
        EXPECT_TRUE(Load((LPCSTR)(shipped + f)) == Load(gen + (LPCSTR)sub + f)) << f;

    std::unique_ptr<tagAFL_CShoki> t(new tagAFL_CShoki());
    ASSERT_EQ(1, aflReadShokTbl(t.get()));
    EXPECT_EQ(kTableVersion, t->head.version);
    EXPECT_EQ(1, t->head.bySubKind);
    EXPECT_STREQ("給水(上水)", t->shoki.m_pyoto[3].GetYotoName());
    EXPECT_EQ(29, zgbYotoBunrui(t->shoki.m_pyoto[31]));
    EXPECT_STREQ("排煙", t->shoki.m_dyoto[26].GetYotoName());
    // With the table gone from m_equip the reader must return 0, which also shows that the
    // successful read above came from that folder.
    DeleteFileA(m_equip + "Hyojunch.Hyt");
    EXPECT_EQ(0, aflReadShokTbl(t.get()));
}
