// Equipment records of older versions: the corrections of a read (per
// record, by the sheet scales, and after the record pass) and the record
// images written at save level 2.
#include "rec_fixture.h"
#include "afl/afl_hyojun.h"
#include "NXBCOMMN/BGB_CSheet.h"

namespace {

// Builds a version payload of 252 bytes with the version at its start and zeros after it. Put
// first in a block, it tells the reader which corrections the later records need.
Bytes VersionPayload(const BCM_CVersion& v)
{
    Bytes p(252, 0);
    std::memcpy(p.data(), &v, sizeof(v));
    return p;
}

// Takes the bytes of an object as they lie in memory, so a whole array can be passed too. A given
// n must not exceed the size of the object.
template <class T> Bytes PayloadOf(const T& area, size_t n = sizeof(T))
{
    return Bytes((const BYTE*)&area, (const BYTE*)&area + n);
}

// Payloads of the records, from settings.
Bytes PyotoPayload(const ZGB_CShoki& s)
{
    Bytes p;
    for (const ZGB_CPyoto& y : s.m_pyoto)
        p.insert(p.end(), (const BYTE*)&y.fixed, (const BYTE*)&y.fixed + sizeof(y.fixed));
    return p;
}
Bytes DyotoPayload(const ZGB_CShoki& s)
{
    Bytes p;
    for (const ZGB_CDyoto& y : s.m_dyoto)
        p.insert(p.end(), (const BYTE*)&y.fixed, (const BYTE*)&y.fixed + sizeof(y.fixed));
    return p;
}

// Text of a version for failure messages, such as 2.0.9.8500.
std::string V(const BCM_CVersion& v)
{
    return std::to_string(v.m_dwMajor) + "." + std::to_string(v.m_dwMinor) + "." + std::to_string(v.m_dwSub) + "." +
           std::to_string(v.m_dwBuild);
}

// The payload of record no in a written block (empty when absent).
Bytes RecordIn(const Bytes& block, int no)
{
    size_t at = 0;
    for (const auto& r : Records(block)) {
        if (r.first == no)
            return Bytes(block.begin() + at + 8, block.begin() + at + r.second);
        at += r.second;
    }
    return Bytes();
}

} // namespace

// Installs the conversions for older records before a test reads anything. It also keeps the
// current drawing's number, which Drawing() overwrites, and puts it back before the base class
// cleans up.
class OldTest : public RecTest {
protected:
    void SetUp() override
    {
        RecTest::SetUp();
        agbSeqInstallOldConv();
        m_savedCur = BGB_sCSys.m_wCurZid;
    }
    void TearDown() override
    {
        BGB_sCSys.m_wCurZid = m_savedCur;
        RecTest::TearDown();
    }
    // A drawing with a record whose sheets have the scales given (1:n), the
    // first being the current sheet.
    AGB_CZum* Drawing(std::initializer_list<long> scales, BGB_CZum** zum = nullptr)
    {
        BGB_CZum* z = nullptr;
        AGB_CZum* rec = NewRecord(nullptr, &z);
        bool first = true;
        for (long n : scales) {
            BGB_CSheet* s = binitSheetCreate(z, first ? 1 : 0, nullptr);
            const BGB_Fraction f = {1, n};
            s->SetScale(&f);
            first = false;
        }
        BGB_sCSys.m_wCurZid = z->GetId();
        if (zum)
            *zum = z;
        return rec;
    }
    WORD m_savedCur;
};

TEST_F(OldTest, BlocksOfOldVersionsGetTheRecordAndAfterPassCorrections)
{
    BGB_CZum* z = nullptr;
    AGB_CZum* rec = Drawing({50}, &z);
    std::unique_ptr<ZGB_CShoki> file(new ZGB_CShoki());
    Fill(*file, 4);
    // The classifications sit on both sides of the limits. Pipe usages 4 and 5 are among the first
    // 60 and 60 is just past them; duct usage 3 is among the first 20 and 25 is not.
    zgbYotoSetBunrui(file->m_pyoto[4], 24);
    zgbYotoSetBunrui(file->m_pyoto[5], 2);
    zgbYotoSetBunrui(file->m_pyoto[60], 24);
    zgbYotoSetBunrui(file->m_dyoto[3], 4);
    zgbYotoSetBunrui(file->m_dyoto[25], 4);
    for (ZGB_CPyoto& y : file->m_pyoto)
        zgbYotoSetPaintFlg(y, 1);
    z->SetLayerName(EQ_LAYER_KEY(255, 0), "接続用図形");

    // The same block is read with and without its version record. The builds differ in the second
    // round: one takes the block for an old version, the other keeps the version of the drawing.
    for (bool withVersion : {true, false}) {
        Bytes block;
        if (withVersion)
            AddRec(block, EQ_TAG(AGB_REC_VERSION), VersionPayload(BCM_CVersion(1, 20, 4, 508)));
        AddRec(block, EQ_TAG(AGB_REC_PYOTO), PyotoPayload(*file));
        AddRec(block, EQ_TAG(AGB_REC_DYOTO), DyotoPayload(*file));
        AddRec(block, EQ_TAG(AGB_REC_PJIDO), PayloadOf(file->m_pjido.pjido));
        AddRec(block, EQ_TAG(AGB_REC_PJIDO_V210B), PayloadOf(file->m_pjido.v210B));
        AddRec(block, EQ_TAG(AGB_REC_KIBAN_V210), PayloadOf(file->m_kiban));
        // Empties the sleeve layer's name before each round, since a name that is already there
        // would be kept.
        z->SetLayerName(EQ_LAYER_KEY(10, 0), "");
        rec->m_version = AGB_sCSys.m_version;  // as the drawing's start gives it
        ASSERT_EQ(1, Read(z, block)) << withVersion;
#ifdef EQUIP_SANITARY
        // the sanitary reader has none of the corrections of versions up to
        // 1.20.4 build 508: pipes, joints and duct classifications as the
        // file holds them
        const ZGB_CShoki& s = rec->m_shoki;
        // Looks at the same usages that the other build corrects, together with 60, and expects
        // the file's values for all of them.
        for (int i : {4, 5, 59, 60}) {
            EXPECT_STREQ(zgbPyTugiCode(file->m_pyoto[i]).s, zgbPyTugiCode(s.m_pyoto[i]).s) << i;
            EXPECT_STREQ(zgbPyKanName(file->m_pyoto[i]).s, zgbPyKanName(s.m_pyoto[i]).s) << i;
        }
        EXPECT_EQ(4, zgbYotoBunrui(s.m_dyoto[3]));
        if (!withVersion) {
            // without a version record the block keeps the drawing's version
            // (the settings object's): no older-version step at all
            EXPECT_EQ(AGB_sCSys.m_version, rec->m_version);
            EXPECT_EQ(1, zgbYotoPaintFlg(rec->m_shoki.m_pyoto[0]));
            EXPECT_STREQ("", z->GetLayerName(EQ_LAYER_KEY(10, 0)));
            EXPECT_STREQ("接続用図形", z->GetLayerName(EQ_LAYER_KEY(255, 0)));
            continue;
        }
#else
        // This holds in both rounds. Without a version record the version set just before the read
        // gives way to 1.20.4 build 508, so such a block gets every correction of that age.
        EXPECT_EQ(BCM_CVersion(1, 20, 4, 508), rec->m_version);
        // the standard pipe and joints on the first 60 pipe usages, ducts of
        // classification 4 become 3 among the first 20
        const ZGB_CShoki& s = rec->m_shoki;
        // Classification 24 gets the drain joint, while usage 5 with classification 2 gets the
        // screwed one.
        EXPECT_STREQ("JDRN", zgbPyTugiCode(s.m_pyoto[4]).s);
        EXPECT_STREQ("ねじ込み継手", zgbPyTugiName(s.m_pyoto[5]).s);
        EXPECT_STREQ("配管用炭素鋼鋼管", zgbPyKanName(s.m_pyoto[59]).s);
        // Usage 60 is the first one past the limit and keeps the pipe of the file.
        EXPECT_STREQ(zgbPyKanName(file->m_pyoto[60]).s, zgbPyKanName(s.m_pyoto[60]).s);
        EXPECT_EQ(3, zgbYotoBunrui(s.m_dyoto[3]));
        // Same classification as usage 3, but outside the first 20, so the 4 stays.
        EXPECT_EQ(4, zgbYotoBunrui(s.m_dyoto[25]));
#endif
        // In the sanitary build only the round with a version record comes this far. The first
        // check compares 11 bytes: a 1 and two joint codes of four letters, each with its closing
        // zero.
        const ZGB_CShoki& r = rec->m_shoki;
        // automatic joints (P), paint flags (F1), component hide mode (F2),
        // fillet change value (F3), tangent hide type (F4), balloons (F5)
        EXPECT_EQ(0, std::memcmp(r.m_pjido.pjido.data, "\x01JNEJ\0JYOS\0", 11));
        EXPECT_EQ(50, zgbRecGet<int>(r.m_pjido.pjido.data, ZGB_PJ_ATKEI));
        // Every flag was set to 1 in the file, so a 0 can only come from the correction.
        for (const ZGB_CPyoto& y : r.m_pyoto)
            EXPECT_EQ(0, zgbYotoPaintFlg(y));
        EXPECT_EQ(1, r.m_pjido.v210B.data[ZGB_PJB_COMPHIDE]);
        EXPECT_EQ(1000u, zgbDrawFlChangeValue(r.m_draw));
        EXPECT_EQ(1, r.m_pjido.v210B.data[ZGB_PJB_TANHIDE]);
        // Compared as float, because 4.8 has no exact binary form and would differ from a double
        // constant.
        EXPECT_FLOAT_EQ(12.5f, (float)zgbKibanValue(r.m_kiban, 0));
        EXPECT_FLOAT_EQ(4.8f, (float)zgbKibanValue(r.m_kiban, 4));
        // the sleeve layer gets its name (not in the sanitary build), the
        // connection figures lose theirs
        EXPECT_STREQ(EQUIP_KIND == 6 ? "" : "スリーブ", z->GetLayerName(EQ_LAYER_KEY(10, 0)));
        EXPECT_STREQ("", z->GetLayerName(EQ_LAYER_KEY(255, 0)));
        // The read has cleared this name, so it is set again for the next round to find.
        z->SetLayerName(EQ_LAYER_KEY(255, 0), "接続用図形");
    }
    // a named sleeve layer keeps its name
    Bytes block;
    // A block with nothing but a version record still runs the steps that follow the record pass.
    AddRec(block, EQ_TAG(AGB_REC_VERSION), VersionPayload(BCM_CVersion(2, 0, 7, 1315)));
    z->SetLayerName(EQ_LAYER_KEY(10, 0), "自分の名前");
    ASSERT_EQ(1, Read(z, block));
    EXPECT_STREQ("自分の名前", z->GetLayerName(EQ_LAYER_KEY(10, 0)));
}

TEST_F(OldTest, VersionFlagsChooseTheCorrectionsWithAdjustedBuilds)
{
    // The flags stand for the checks in the loop: f1 paint flag, f2 component hiding, f3 fillet
    // change value, f4 tangent hiding, f5 balloon values, pipe the standard joint. Neighbouring
    // rows mark the limits: 2.10.9 build 5312 still gets f5 and build 5313 nothing. Build 8500
    // counts as 2500 and so misses the pipe correction that 2430 gets.
    const struct {
        BCM_CVersion v;
        bool f1, f2, f3, f4, f5, pipe;
    } cases[] = {
        {BCM_CVersion(2, 10, 9, 3000), false, false, false, true, true, false},  // threshold 2.10.9 build 3920
        {BCM_CVersion(2, 1, 0, 3000), false, false, false, false, false, false}, // threshold 2.0.9 build 3920
        {BCM_CVersion(2, 0, 9, 8500), true, true, true, true, true, false},      // counts as 2500
        {BCM_CVersion(2, 0, 9, 2430), true, true, true, true, true, true},
        {BCM_CVersion(2, 0, 9, 2000), true, true, true, true, true, true},
        {BCM_CVersion(2, 10, 9, 5312), false, false, false, false, true, false},
        {BCM_CVersion(2, 10, 9, 5313), false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        AGB_CZum* rec = Drawing({50});
        std::unique_ptr<ZGB_CShoki> file(new ZGB_CShoki());
        Fill(*file, 8);
        for (ZGB_CPyoto& y : file->m_pyoto)
            zgbYotoSetPaintFlg(y, 1);
        // A joint code that no correction produces, so it stays visible when the pipe step is not
        // run.
        zgbPySetJoint(file->m_pyoto[0], {'B', "other", "OTHR"});
        // The corrections write 1 here, so a 5 that survives proves that the step was left out.
        file->m_pjido.v210B.data[ZGB_PJB_COMPHIDE] = 5;
        file->m_pjido.v210B.data[ZGB_PJB_TANHIDE] = 5;
        Bytes block;
        AddRec(block, EQ_TAG(AGB_REC_VERSION), VersionPayload(c.v));
        AddRec(block, EQ_TAG(AGB_REC_PYOTO), PyotoPayload(*file));
        AddRec(block, EQ_TAG(AGB_REC_PJIDO_V210B), PayloadOf(file->m_pjido.v210B));
        AddRec(block, EQ_TAG(AGB_REC_KIBAN_V210), PayloadOf(file->m_kiban));
        // Set in the drawing and not in the file. The block has no drawing-settings record, so the
        // 7 stays unless the correction writes 1000.
        zgbDrawSetFlChangeValue(rec->m_shoki.m_draw, 7);
        BGB_CZum* z = bgbZidToPtr(rec->m_wZid);
        ASSERT_EQ(1, Read(z, block)) << V(c.v);
        const ZGB_CShoki& r = rec->m_shoki;
        // Looks at usage 119, the last of the 120, to show that the flags are cleared up to the
        // end.
        EXPECT_EQ(c.f1 ? 0 : 1, zgbYotoPaintFlg(r.m_pyoto[119])) << V(c.v);
        EXPECT_EQ(c.f2 ? 1 : 5, r.m_pjido.v210B.data[ZGB_PJB_COMPHIDE]) << V(c.v);
        EXPECT_EQ(c.f3 ? 1000u : 7u, zgbDrawFlChangeValue(r.m_draw)) << V(c.v);
        EXPECT_EQ(c.f4 ? 1 : 5, r.m_pjido.v210B.data[ZGB_PJB_TANHIDE]) << V(c.v);
        EXPECT_EQ(c.f5, zgbKibanValue(r.m_kiban, 0) == (double)12.5f) << V(c.v);
        // the sanitary reader has no pipe correction
        EXPECT_STREQ(c.pipe && EQUIP_KIND == 5 ? "JNEJ" : "OTHR", zgbPyTugiCode(r.m_pyoto[0]).s) << V(c.v);
    }
}

// Reads a record of five entries into settings that have seven, and checks what becomes of entries
// 5 and 6. With k 100 and sheets of 1:50 and 1:200, scales 150 and 180 lie below 200 and both
// entries are refreshed. With 300 and 400 entry 5 takes over the record's entry 4 under scale 100,
// and entry 6 stays.
TEST_F(OldTest, OtherSettingsOfOldVersionsFollowTheSheetScales)
{
    // k: entry 4's scale before the record; the record's entry 4 carries
    // flange width 7.5
    const struct {
        const char* what;
        short k;
        std::initializer_list<long> sheets;  // the first is current
        short e5, e6;
        char got5, got6;  // '=' unchanged, 'r' refreshed (own scale), 'k' record's entry 4 with scale k
    } cases[] = {
        {"k below c, entry 5 below c", 30, {100}, 50, 150, 'r', 'r'},
        {"k below c, entry 5 at c", 30, {100}, 100, 150, 'r', '='},
        {"entry 5 at the next scale", 100, {50, 200}, 300, 400, 'k', '='},
        {"entry 6 within the next scale", 100, {50, 200}, 150, 180, 'r', 'r'},
        {"entry 6 beyond it", 100, {50, 200}, 150, 250, '=', '='},
        {"a sheet at k is not above it", 100, {50, 100}, 150, 100, '=', '='},
    };
    for (const auto& c : cases) {
        AGB_CZum* rec = Drawing(c.sheets);
        ZGB_CSonota* e = rec->m_shoki.m_sonota;
        // Each entry gets a byte pattern of its own, so a copy from the wrong entry is noticed.
        // The 1 set next differs from the 3.0 that a corrected entry receives.
        for (int i = 0; i < 7; ++i) {
            std::memset(&e[i], 0x10 + i, sizeof(e[i]));
            zgbSonotaSetReiR(e[i], 1);
        }
        zgbSonotaSetScale(e[4], c.k);
        zgbSonotaSetScale(e[5], c.e5);
        zgbSonotaSetScale(e[6], c.e6);
        // Copies taken before the read, for the entries that must stay the same byte for byte.
        const ZGB_CSonota before5 = e[5], before6 = e[6];
        ZGB_CSonota record[5];
        std::memset(record, 0x60, sizeof(record));
        zgbRecSet<float>(record[4].data, 4, 7.5f);
        // A scale that occurs in no case. The drawing's entry 4 must keep k, so 77 may not turn up
        // afterwards.
        zgbSonotaSetScale(record[4], 77);
        Bytes block;
        AddRec(block, EQ_TAG(AGB_REC_VERSION), VersionPayload(BCM_CVersion(2, 0, 7, 1306)));
        AddRec(block, EQ_TAG(AGB_REC_SONOTA), PayloadOf(record));
        ASSERT_EQ(1, Read(bgbZidToPtr(rec->m_wZid), block)) << c.what;
        EXPECT_EQ(c.k, zgbSonotaScale(e[4])) << c.what;
        // The five entries that come from the record all get 3.0, whatever their scales.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(3.0, zgbSonotaReiR(e[i])) << c.what << i;
        // An unchanged entry is compared as a whole. For the others the flange width 7.5 proves
        // that the data came from the record, and the scale tells the two ways apart: k for a copy
        // of entry 4, its own for a refresh.
        const auto check = [&](int i, char got, const ZGB_CSonota& before, short own) {
            if (got == '=') {
                EXPECT_EQ(0, std::memcmp(&before, &e[i], sizeof(before))) << c.what << i;
                return;
            }
            EXPECT_EQ(7.5, zgbSonotaDFlngW(e[i])) << c.what << i;
            EXPECT_EQ(got == 'k' ? c.k : own, zgbSonotaScale(e[i])) << c.what << i;
            EXPECT_EQ(3.0, zgbSonotaReiR(e[i])) << c.what << i;
        };
        check(5, c.got5, before5, c.e5);
        check(6, c.got6, before6, c.e6);
    }
}

// Sends the three border bytes of an old record to entries 5 and 6, or to neither. With k 30 and a
// current scale of 100, entry 5 at 100 takes them; scales 50 and 150 meet no condition; and when
// entry 6 is at 100 both entries take them.
TEST_F(OldTest, DrawingBordersOfOldVersionsFollowTheSheetScales)
{
    const struct {
        const char* what;
        short k;
        std::initializer_list<long> sheets;
        short e5, e6;
        bool b5, b6;
    } cases[] = {
        {"c above 50 and below k", 100, {60}, 150, 300, false, false},
        {"entry 5 at the next scale", 100, {50, 200}, 250, 300, true, false},
        {"entry 6 within the next scale", 100, {50, 200}, 150, 180, true, true},
        {"k below c, entry 5 at c", 30, {100}, 100, 300, true, false},
        {"k below c, entry 6 above c", 30, {100}, 50, 150, false, false},
        {"k below c, entry 6 at c", 30, {100}, 50, 100, true, true},
    };
    for (const auto& c : cases) {
        AGB_CZum* rec = Drawing(c.sheets);
        ZGB_CShoki& s = rec->m_shoki;
        zgbSonotaSetScale(s.m_sonota[4], c.k);
        zgbSonotaSetScale(s.m_sonota[5], c.e5);
        zgbSonotaSetScale(s.m_sonota[6], c.e6);
        // Zeroes the six target bytes, so that a border not taken over reads as 0.
        std::memset(zgbDrawV200(s.m_draw), 0, 6);
        Bytes image(152, 0);
        // The marks are 0x10 plus the offset, so each one names the byte it came from: 7 gives
        // 0x17, 12 gives 0x1C and 17 gives 0x21.
        image[7] = 0x17;
        image[12] = 0x1C;
        image[17] = 0x21;
        Bytes block;
        AddRec(block, EQ_TAG(AGB_REC_VERSION), VersionPayload(BCM_CVersion(2, 0, 7, 1306)));
        AddRec(block, EQ_TAG(AGB_REC_DRAW), image);
        ASSERT_EQ(1, Read(bgbZidToPtr(rec->m_wZid), block)) << c.what;
        // The borders of the two entries alternate here: bytes 0, 2 and 4 are entry 5's, bytes 1,
        // 3 and 5 entry 6's.
        const BYTE* v2 = zgbDrawV200(s.m_draw);
        const BYTE want5[3] = {(BYTE)(c.b5 ? 0x17 : 0), (BYTE)(c.b5 ? 0x1C : 0), (BYTE)(c.b5 ? 0x21 : 0)};
        const BYTE want6[3] = {(BYTE)(c.b6 ? 0x17 : 0), (BYTE)(c.b6 ? 0x1C : 0), (BYTE)(c.b6 ? 0x21 : 0)};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(want5[i], v2[2 * i]) << c.what << i;
            EXPECT_EQ(want6[i], v2[2 * i + 1]) << c.what << i;
        }
    }
}

TEST_F(OldTest, DrawingSettingsV200KeepWhatTheWritingVersionDidNotHave)
{
    // Each row is the last or the first build on one side of a limit. Build 1350 keeps all five
    // groups and 1351 takes the first from the record; 2333, written as 8333, keeps the hide width
    // and 2334 does not.
    const struct {
        BCM_CVersion v;
        bool ippon, meiban, keijo, idoLay, hide;  // kept from the drawing's start
    } cases[] = {
        {BCM_CVersion(2, 0, 8, 1350), true, true, true, true, true},
        {BCM_CVersion(2, 0, 8, 1351), false, true, true, true, true},
        {BCM_CVersion(2, 0, 9, 1722), false, false, true, true, true},
        {BCM_CVersion(2, 0, 9, 1727), false, false, false, true, true},
        {BCM_CVersion(2, 0, 9, 1729), false, false, false, false, true},
        {BCM_CVersion(2, 0, 9, 8333), false, false, false, false, true},  // counts as 2333
        {BCM_CVersion(2, 0, 9, 2334), false, false, false, false, false},
    };
    for (const auto& c : cases) {
        AGB_CZum* rec = Drawing({50});
        ZGB_CDraw& d = rec->m_shoki.m_draw;
        // The drawing holds 1 and the record 2 throughout, so each value shows where it came from.
        std::memset(zgbDrawV200(d), 0x01, ZGB_DR_V200_SIZE);
        zgbDrawSetHideWidth(d, 1);
        Bytes payload(40, 0x02);
        Bytes block;
        AddRec(block, EQ_TAG(AGB_REC_VERSION), VersionPayload(c.v));
        AddRec(block, EQ_TAG(AGB_REC_DRAW_V200), payload);
        ASSERT_EQ(1, Read(bgbZidToPtr(rec->m_wZid), block)) << V(c.v);
        const auto val = [&](bool kept) { return kept ? 1 : 2; };
        EXPECT_EQ(val(c.ippon), zgbDraw2(d, ZGB_D2_IPPONKA)) << V(c.v);
        EXPECT_EQ(val(c.ippon), zgbDraw2(d, ZGB_D2_USEMASTER)) << V(c.v);
        EXPECT_EQ(val(c.ippon), zgbDraw2(d, ZGB_D2_MAXLEN3 + 1)) << V(c.v);
        EXPECT_EQ(val(c.meiban), zgbDraw2(d, ZGB_D2_BOKIHIDE)) << V(c.v);
        EXPECT_EQ(val(c.keijo), zgbDraw2(d, ZGB_D2_PKEIJO)) << V(c.v);
        EXPECT_EQ(val(c.idoLay), rec->m_shoki.GetLayName()) << V(c.v);
        EXPECT_EQ(c.hide ? 1u : 2u, zgbDrawHideWidth(d)) << V(c.v);
        EXPECT_EQ(2, zgbDraw2(d, ZGB_D2_PIPEELB)) << V(c.v);  // always the record's
    }
}

// Writes at save level 2 and takes the block apart. A pipe or joint that does not fit the older
// format is replaced in the written image only, and one written entry 4 stands for the entries 4
// to 6 of the settings.
TEST_F(OldTest, SaveLevelTwoWritesPipeUsagesOtherSettingsAndBordersOfTheOlderFormat)
{
    BGB_CZum* z = nullptr;
    AGB_CZum* rec = Drawing({30, 100}, &z);
    ZGB_CShoki& s = rec->m_shoki;
    Fill(s, 12);
    // the standard rules (the initial-value file) have the standard pipe and
    // the screwed joint, the drain joint for classification 24
    const struct {
        int i;
        signed char cls;
        const char* pipe;
        const char* joint;
        bool newJoint, newPipe;
    } usages[] = {
        {0, 2, "SGPW", "JNEJ", false, false},   // a row of the table: unchanged
        {1, 2, "SGPW", "JXXX", true, false},    // its pipe with another joint: the standard joint
        {2, 2, "ZZZZ", "JNEJ", true, true},     // not its pipe: the standard pipe and joint
        {24, 24, "SGPW", "JDRN", false, false},
        {28, 29, "DOUL", "JDOU", false, false},
        {59, 7, "HTLP", "JABC", true, false},
    };
    for (const auto& u : usages) {
        zgbYotoSetBunrui(s.m_pyoto[u.i], u.cls);
        // The name "mine" shows whether a usage was written as it is or replaced, since a
        // replacement brings its own name along with the code.
        zgbPySetPipe(s.m_pyoto[u.i], {'X', "mine", u.pipe, "m", "m", 1.0});
        zgbPySetJoint(s.m_pyoto[u.i], {'X', "mine", u.joint});
    }
    zgbSonotaSetScale(s.m_sonota[4], 50);
    zgbSonotaSetScale(s.m_sonota[5], 100);
    zgbSonotaSetScale(s.m_sonota[6], 200);
    // The level has to be set before the write, which chooses the record format by it.
    agbSetSaveLevel(2);
    const Bytes block = Write(z);
    const Bytes py = RecordIn(block, AGB_REC_PYOTO);
    // 120 usages of 136 bytes each. The offsets used in the loop depend on this size, so the test
    // stops here if it differs.
    ASSERT_EQ(120u * 136, py.size());
    for (const auto& u : usages) {
        ZGB_CPyoto y{};
        std::memcpy(&y.fixed, &py[(size_t)u.i * 136], 136);
        // A replaced pipe also brings a new joint. Usage 1 keeps its pipe and loses only the
        // joint, because JXXX does not go with it.
        EXPECT_STREQ(u.newPipe ? "PSGP" : u.pipe, zgbPyKanCode(y).s) << u.i;
        EXPECT_STREQ(u.newPipe ? "配管用炭素鋼鋼管" : "mine", zgbPyKanName(y).s) << u.i;
        EXPECT_STREQ(u.newJoint ? "JNEJ" : u.joint, zgbPyTugiCode(y).s) << u.i;
        EXPECT_STREQ(u.newJoint ? "ねじ込み継手" : "mine", zgbPyTugiName(y).s) << u.i;
    }
    // the settings themselves stay as they are
    EXPECT_STREQ("JXXX", zgbPyTugiCode(s.m_pyoto[1]).s);

    // current sheet 1:30 at most entry 4's 50, a sheet of 1:100 above it
    // and none from 51 to 50: entry 5 is written as entry 4
    const Bytes so = RecordIn(block, AGB_REC_SONOTA);
    ASSERT_EQ(200u, so.size());
    ZGB_CSonota out[5];
    std::memcpy(out, so.data(), sizeof(out));
    // Bytes 2 to 7 come from entry 5, but the scale written with them is 51, one above entry 4's
    // 50, and not entry 5's own 100.
    EXPECT_EQ(0, std::memcmp(out[4].data + 2, s.m_sonota[5].data + 2, 6));
    EXPECT_EQ(51, zgbSonotaScale(out[4]));
    for (const ZGB_CSonota& e : out)
        EXPECT_EQ(0.0, zgbSonotaReiR(e));
    // and the borders of entry 5 replace bytes 7, 12 and 17
    const Bytes dr = RecordIn(block, AGB_REC_DRAW);
    ASSERT_EQ(152u, dr.size());
    const BYTE* v2 = zgbDrawV200(s.m_draw);
    // Entry 5's borders lie at the even bytes of the newer settings, so 0, 2 and 4 go to 7, 12 and
    // 17.
    EXPECT_EQ(v2[0], dr[7]);
    EXPECT_EQ(v2[2], dr[12]);
    EXPECT_EQ(v2[4], dr[17]);
}

// Varies the sheets around k to find which entry is written as entry 4. With k 100, sheets 30 and
// 150 give entry 5, but 30 and 70 give entry 4, since 70 lies from 51 to k. With a current scale
// of 120, entry 5 at 150 is taken; at 110 it lies below 120 and entry 6 is written.
TEST_F(OldTest, SaveLevelTwoChoosesTheWrittenEntryFourByTheSheetScales)
{
    const struct {
        const char* what;
        std::initializer_list<long> sheets;
        short k, e5;
        int written;     // entry written as entry 4
        bool borders;    // bytes 7, 12, 17 replaced
    } cases[] = {
        {"current above 50, at most k", {60}, 100, 80, 4, false},
        {"current at 50", {50, 150}, 100, 80, 5, true},
        {"a sheet from 51 to k", {30, 70}, 100, 80, 4, false},
        {"no sheet above k", {30}, 100, 80, 4, false},
        {"only sheets above k", {30, 150}, 100, 80, 5, true},
        {"current above k", {120}, 100, 150, 5, true},
        {"current above k, entry 5 below it", {120}, 100, 110, 6, true},
    };
    for (const auto& c : cases) {
        BGB_CZum* z = nullptr;
        AGB_CZum* rec = Drawing(c.sheets, &z);
        ZGB_CShoki& s = rec->m_shoki;
        Fill(s, 13);
        zgbSonotaSetScale(s.m_sonota[4], c.k);
        zgbSonotaSetScale(s.m_sonota[5], c.e5);
        // 400 lies above every sheet in the table, so entry 6 is written only because entry 5's
        // scale is too small.
        zgbSonotaSetScale(s.m_sonota[6], 400);
        agbSetSaveLevel(2);
        const Bytes block = Write(z);
        ZGB_CSonota out[5];
        std::memcpy(out, RecordIn(block, AGB_REC_SONOTA).data(), sizeof(out));
        EXPECT_EQ(0, std::memcmp(out[4].data + 2, s.m_sonota[c.written].data + 2, 6)) << c.what;
        const Bytes dr = RecordIn(block, AGB_REC_DRAW);
        const BYTE* img = (const BYTE*)&s.m_draw;
        const BYTE* v2 = zgbDrawV200(s.m_draw);
        // Picks the entry whose borders are expected: 0 for entry 5, or 1 for entry 6 when entry
        // 5's scale is below the current one. With 110 and 120 it is 1, so bytes 1 and 5 are
        // compared.
        const int odd = c.e5 < (short)*c.sheets.begin() ? 1 : 0;
        // Without a replacement the bytes written are those of the drawing settings themselves, at
        // the same offsets.
        EXPECT_EQ(c.borders ? v2[odd] : img[7], dr[7]) << c.what;
        EXPECT_EQ(c.borders ? v2[4 + odd] : img[17], dr[17]) << c.what;
    }
}

// Reads an old drawing, writes it at level 2 and reads the result into a second drawing. The
// corrections run twice on the way, so they must give the same settings when applied to their own
// result.
TEST_F(OldTest, OldDrawingReadsWithCorrectionsAndWritesBackInTheOlderFormat)
{
    BGB_CZum* z = nullptr;
    AGB_CZum* rec = Drawing({50}, &z);
    std::unique_ptr<ZGB_CShoki> file(new ZGB_CShoki());
    Fill(*file, 14);
    Bytes block;
    AddRec(block, EQ_TAG(AGB_REC_VERSION), VersionPayload(BCM_CVersion(1, 31, 6, 700)));
    AddRec(block, EQ_TAG(AGB_REC_PYOTO), PyotoPayload(*file));
    AddRec(block, EQ_TAG(AGB_REC_PJIDO), PayloadOf(file->m_pjido.pjido));
    ASSERT_EQ(1, Read(z, block));
    // A copy of the settings as the first read left them, for comparison with the second drawing
    // at the end.
    const std::unique_ptr<ZGB_CShoki> corrected(new ZGB_CShoki(rec->m_shoki));
    agbSetSaveLevel(2);
    const Bytes older = Write(z);
    std::vector<int> tags;
    for (const auto& r : Records(older))
        tags.push_back(r.first);
    // The exact list fixes the order too. The version record, 0x12, comes first, which is why the
    // version is found right behind the first 8-byte header.
    EXPECT_EQ((std::vector<int>{0x12, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x10, 0x11, 0x3D}), tags);
    BCM_CVersion v;
    std::memcpy(&v, &older[8], sizeof(v));
    // The block keeps the version that was read, not the program's own. That makes the next read
    // choose the same corrections again.
    EXPECT_EQ(BCM_CVersion(1, 31, 6, 700), v);
    // read again, the same corrections give the same settings
    BGB_CZum* z2 = nullptr;
    // A second drawing with the same single sheet of 1:50, since the corrections also depend on
    // the scales.
    AGB_CZum* rec2 = Drawing({50}, &z2);
    ASSERT_EQ(1, Read(z2, older));
    // (byte 37 of automatic piping is 0 at this level)
    EXPECT_EQ(0, std::memcmp(&rec2->m_shoki.m_pjido.pjido, &corrected->m_pjido.pjido, 37));
#ifdef EQUIP_SANITARY
    // the sanitary reader has no pipe correction: the pipes read back are
    // the images written for the older format
    const Bytes py = RecordIn(older, AGB_REC_PYOTO);
    // The loop reads 60 images straight from the buffer, so its size is checked first.
    ASSERT_GE(py.size(), 60 * sizeof(tagZGB_Pyoto));
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(0, std::memcmp(&rec2->m_shoki.m_pyoto[i].fixed.rest,
                                 py.data() + i * sizeof(tagZGB_Pyoto) + offsetof(tagZGB_Pyoto, rest), 99))
            << i;
#else
    // The first 60 usages are the ones the pipe correction changes. Both reads must agree on them.
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(0, std::memcmp(&rec2->m_shoki.m_pyoto[i].fixed.rest, &corrected->m_pyoto[i].fixed.rest, 99)) << i;
#endif
}
