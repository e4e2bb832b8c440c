// Velk drawings: the generator's drawing imports into the Quon model with
// its codes converted through the table, reads back equal as a Quon file,
// and cut or corrupted Velk files are refused.
#include "drawing_fixture.h"
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include "../../tools/velkgen/velkgen.h"
#include "NXBCNV/BCN_CVelkTable.h"
#include "NXBCNV/BFG_CVelkSeqNode.h"
#include "NXBCNV/bcnv.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/bmsg.h"
#include "NXBLIBRY/B_CFSEQ.h"
#include "NXBZLINK/bzl.h"

using namespace drawtest;

namespace {

// Gives a test a path of its own in the temporary folder and deletes the file there when it goes
// out of scope. It creates nothing itself. The process id in the name keeps test runs in parallel
// processes apart, but two objects with the same name in one process share a file.
struct TempFile {
    std::string path;
    explicit TempFile(const char* name)
    {
        char t[MAX_PATH];
        GetTempPathA(MAX_PATH, t);
        // GetTempPathA returns the folder with a backslash at its end, so the name is joined on
        // directly.
        path = std::string(t) + "h5_velk_" + std::to_string(GetCurrentProcessId()) + "_" + name;
    }
    ~TempFile() { DeleteFileA(path.c_str()); }
    const char* c() const { return path.c_str(); }
};

// The Quon attributes and geometry the table gives a Velk figure.
void ExpectConverted(const velkgen::Figure& vf, const B_FigNode* n, const BCN_CVelkTable& t, int i)
{
    // In a helper, ASSERT leaves the helper but not the test: the caller's loop goes on with the
    // next figure. The index i in the messages tells which figure differed.
    ASSERT_NE(n, nullptr) << i;
    EXPECT_EQ(n->Kind(), bcnvQuonKind(vf.kind)) << i;
    EXPECT_EQ(n->attr.layer, t.VelkToQuon_Layer(vf.layer)) << i;
    EXPECT_EQ(n->attr.color, t.VelkToQuon_Color(vf.color)) << i;
    EXPECT_EQ(n->attr.lineType, t.VelkToQuon_LineType(vf.type)) << i;
    EXPECT_EQ(n->attr.lineWidth, t.VelkToQuon_LineWidth(vf.width)) << i;
    // Has to stop here on a mismatch, because the loop below indexes both coordinate lists by the
    // Velk size.
    ASSERT_EQ(n->geom.size(), vf.geom.size()) << i;
    const double rad = 3.14159265358979323846 / 180.0;
    for (size_t k = 0; k < vf.geom.size(); ++k) {
        // Angles are degrees in Velk and radians in Quon: for an arc the values from index 3 on,
        // for a text the value at index 3. So 90 is expected as about 1.5708, while lengths and
        // positions pass unchanged.
        bool angle = (vf.kind == velkgen::VK_ARC && k >= 3) || (vf.kind == velkgen::VK_TEXT && k == 3);
        EXPECT_DOUBLE_EQ(n->geom[k], angle ? vf.geom[k] * rad : vf.geom[k]) << i << ":" << k;
    }
    EXPECT_EQ(n->text, vf.text) << i;
}

int g_equipRecords = 0;
// Stands in for an equipment library: reads its block to the end and counts the records.
// ReadRecVec ends the loop with a nonzero result, and returning 1 reports success to the import.
int EquipRead(const char*, BCM_CVersion&, BGB_CZum*, B_CFSEQ* stream, DWORD, DWORD)
{
    std::vector<BYTE> r;
    while (stream->ReadRecVec(r) == 0) ++g_equipRecords;
    return 1;
}

TEST(VelkImport, GeneratedDrawingArrivesConvertedThroughTheTable)
{
    TempFile f("a.nxc");
    velkgen::Drawing d = velkgen::Sample(70, 3, 5);
    ASSERT_TRUE(velkgen::Write(f.c(), d));
    EXPECT_TRUE(BFL_CVelkZumen::IsVelkFamily(f.c()));
    EXPECT_EQ(BFL_CVelkZumen::GetZumEquipNum(f.c()), 5);
    EXPECT_EQ(bcnvGetImportType(f.c()), BCNV_IMPORT_VELK);
    EXPECT_FALSE(BFL_CVlekIllegal::IsIllegal(f.c()));

    // The reader is looked up by equipment kind, so it has to be installed before the import, and
    // under the kind the sample drawing was made with. It is cleared right afterwards because
    // BGB_sCSys is shared by the other tests.
    BGB_sCSys.SetZumReadProc(5, EquipRead);
    g_equipRecords = 0;
    Zum z;
    int version = 0;
    ASSERT_EQ(bcnvImport(BCNV_IMPORT_VELK, f.c(), z.z, &version, nullptr), 0);
    BGB_sCSys.ClearEquipProcs(5);
    EXPECT_EQ(version, 110);
    EXPECT_EQ(g_equipRecords, 2);
    // The block has to be in the drawing as well, even though an installed reader has already
    // consumed its records.
    ASSERT_NE(z.z->GetEquipBlock(5), nullptr);
    EXPECT_TRUE(z.z->IsModified());
    EXPECT_EQ(z.z->GetEquipKind(), 5);
    EXPECT_EQ(z.z->GetZumenScale().denom, 100);
    EXPECT_EQ(z.z->GetPaperSize(), 3);
    EXPECT_EQ(z.z->GetRangeKind(), 1);
    EXPECT_DOUBLE_EQ(z.z->GetPaperArea().right, 420);

    // No table has been set in this test, so this is the one the import itself used; the
    // expectations below must ask the same table.
    const BCN_CVelkTable& t = *bcnvGetCurrentTable(BCNV_IMPORT_VELK);
    EXPECT_STREQ(z.z->GetLayerName(t.VelkToQuon_Layer(2)), "\x94\x7a\x8a\xc7");
    ASSERT_EQ(z.z->GetSheetCount(), 2);
    BGB_CSheet* a = z.z->GetSheetAt(0);
    BGB_CSheet* b = z.z->GetSheetAt(1);
    EXPECT_STREQ(a->GetSheetName(), d.sheets[0].name.c_str());
    EXPECT_FALSE(a->HasOwnScale());
    EXPECT_FALSE(a->IsEnableColor(true));
    EXPECT_TRUE(b->HasOwnScale());
    EXPECT_EQ(b->GetScale().denom, 20);
    // The sheet colour record replaces the colour number of the sheet record.
    EXPECT_EQ(b->GetColor(true)[0], BBATR_COLOR_RGB | 0x336699);
    for (int s = 0; s < 2; ++s) {
        BFG_CWalkTop walk(z.z->GetSheetAt(s));
        int i = 0;
        // Figures are matched by position, so the import must keep their order within a sheet. The
        // extra Next after the loop must give null, which shows that no surplus figure arrived.
        for (const velkgen::Figure& vf : d.sheets[s].figures) ExpectConverted(vf, walk.Next(), t, i++);
        EXPECT_EQ(walk.Next(), nullptr);
    }
    EXPECT_EQ(bfigCountFigures(z.z), 70u);
    // Colour numbers and codes really go through the table.
    EXPECT_EQ(t.VelkToQuon_ColorNo(1), 7u);
    EXPECT_EQ(t.VelkToQuon_LineType(1), 2);
    EXPECT_EQ(t.VelkToQuon_LineWidth(3), 4);

    // The imported drawing is a Quon drawing like any other.
    TempFile q("a.qns");
    ASSERT_EQ(bzlZumWrite(q.c(), z.z), 1);
    Zum back;
    ASSERT_EQ(bzlZumRead(q.c(), back.z, 0), 1);
    ExpectZumEqual(z.z, back.z);
    // TempFile deletes just its own path, so a lock file beside the Quon file is removed by name.
    // If there is none, the call merely fails.
    DeleteFileA((q.path + ".lck").c_str());
}

TEST(VelkImport, ATableOfItsOwnDecidesTheCodes)
{
    TempFile f("t.nxc");
    velkgen::Drawing d = velkgen::Sample(7, 9, 5);
    ASSERT_TRUE(velkgen::Write(f.c(), d));
    BCN_CVelkTable own;
    // Maps 64 different layers to one key and 32 colours to 99, values picked to be easy to tell
    // from an ordinary conversion. Entries not overwritten here keep what the constructor gave
    // them.
    for (WORD l = 0; l < 64; ++l) own.m_layer[l] = bgbLayerKey(200, 5);
    for (DWORD c = 0; c < 32; ++c) own.m_color[c] = 99;
    own.m_lineWidth[1] = own.m_lineWidth[2] = 42;
    bcnvSetCurrentTable(BCNV_IMPORT_VELK, &own);
    Zum z;
    int r = bcnvImport(BCNV_IMPORT_VELK, f.c(), z.z, nullptr, nullptr);
    // Reset before the result is asserted: a failed ASSERT leaves the test at once, and later
    // tests would then run with this local table still set.
    bcnvSetCurrentTable(BCNV_IMPORT_VELK, nullptr);
    ASSERT_EQ(r, 0);
    BFG_CWalkTop walk(z.z->GetSheetAt(0));
    int i = 0;
    for (const velkgen::Figure& vf : d.sheets[0].figures) ExpectConverted(vf, walk.Next(), own, i++);
    B_FigNode* first = (B_FigNode*)z.z->GetSheetAt(0)->GetFirstTop();
    // Checks the key directly, without going through the table's lookup as ExpectConverted does.
    EXPECT_EQ(first->attr.layer, bgbLayerKey(200, 5));
}

TEST(VelkImport, PaperRecordsAndImportTypes)
{
    // Paper numbers 0, 4, 7, 8, 11 and 12 arrive unchanged, while 9, 10, 13 and 250 are all taken
    // as 8. The drawing is built anew for each case with just its paper record changed.
    struct { DWORD paper; signed char expect; } cases[] = {{0, 0}, {4, 4}, {7, 7}, {11, 11}, {12, 12}, {8, 8}, {9, 8}, {10, 8}, {13, 8}, {250, 8}};
    for (auto& c : cases) {
        TempFile f("p.nxc");
        velkgen::Drawing d = velkgen::Sample(3);
        d.paperRecord = c.paper;
        ASSERT_TRUE(velkgen::Write(f.c(), d));
        Zum z;
        ASSERT_EQ(bcnvImport(BCNV_IMPORT_VELK, f.c(), z.z, nullptr, nullptr), 0);
        EXPECT_EQ(z.z->GetPaperSize(), c.expect) << c.paper;
    }
    TempFile other("x.dwg");
    Save(other.path, {'0', '\n', 'S'});
    // Message numbers stay until cleared, so each check of one starts from a clear state. The
    // second clear below matters most, since the Quon name is expected to give -1 without any
    // message.
    bmsgClear();
    EXPECT_EQ(bcnvGetImportType(other.c()), -1);
    EXPECT_EQ(bmsgGetMsgNo(), (DWORD)BCNV_MSG_NOTVELK);
    EXPECT_EQ(bcnvGetImportType("missing.nxc"), -1);
    bmsgClear();
    EXPECT_EQ(bcnvGetImportType("drawing.qns"), -1);  // a Quon drawing needs no import
    EXPECT_EQ(bmsgGetMsgNo(), 0u);
}

// Offsets and sizes of the records after the Velk head.
std::vector<std::pair<size_t, DWORD>> Records(const std::vector<BYTE>& b)
{
    std::vector<std::pair<size_t, DWORD>> r;
    // Each pair is a record's offset and its kind word. The walk starts behind the 64-byte head
    // and steps by the size in a record's first four bytes, ending when fewer than 8 bytes remain.
    // It needs well-formed input: a size of 0 would never advance, so use it on the generator's
    // own output.
    for (size_t at = 64; at + 8 <= b.size();) {
        DWORD size, kind;
        memcpy(&size, &b[at], 4);
        memcpy(&kind, &b[at + 4], 4);
        r.push_back({at, kind});
        at += size;
    }
    return r;
}

std::vector<BYTE> RecordAt(const std::vector<BYTE>& b, size_t at)
{
    DWORD size;
    memcpy(&size, &b[at], 4);
    // Copies the whole record, size and kind words included, so it can be inserted elsewhere as it
    // is. The record must lie fully inside b.
    return std::vector<BYTE>(b.begin() + at, b.begin() + at + size);
}

TEST(VelkImport, FiguresBeforeASheetAndRepeatedSheetRecords)
{
    velkgen::Drawing d = velkgen::Sample(6, 2, 5);
    d.grpBase = 0;  // applied, and reading goes on
    std::vector<BYTE> b = velkgen::Encode(d);
    auto recs = Records(b);
    size_t firstSheet = 0, firstFigure = 0;
    for (auto& r : recs) {
        // Offset 0 can mean "not found yet" because records begin at 64. The test for it keeps the
        // first match and ignores later ones.
        if (r.second == BCNV_REC_SHEET && !firstSheet) firstSheet = r.first;
        if (r.second == BCNV_REC_FIGURE && !firstFigure) firstFigure = r.first;
    }
    ASSERT_TRUE(firstSheet && firstFigure);
    std::vector<BYTE> sheet = RecordAt(b, firstSheet), figure = RecordAt(b, firstFigure);
    std::vector<BYTE> otherScale = sheet;
    DWORD flags = 0;  // its own scale 1:7
    LONG seven = 7;
    // In a sheet record the flags are at offset 48 and the scale's denominator at 44. The name
    // stays the same, so only the scale tells this sheet from the first one.
    memcpy(&otherScale[48], &flags, 4);
    memcpy(&otherScale[44], &seven, 4);
    // A figure before every sheet, then at the end the first sheet again
    // (reused) with one figure, and the same name at another scale (new).
    std::vector<BYTE> v(b.begin(), b.begin() + firstSheet);
    v.insert(v.end(), figure.begin(), figure.end());
    // The last 16 bytes are held back here and appended at the very end, so that the added records
    // come before the close of the file.
    v.insert(v.end(), b.begin() + firstSheet, b.end() - 16);
    v.insert(v.end(), sheet.begin(), sheet.end());
    v.insert(v.end(), figure.begin(), figure.end());
    v.insert(v.end(), otherScale.begin(), otherScale.end());
    v.insert(v.end(), figure.begin(), figure.end());
    v.insert(v.end(), b.end() - 16, b.end());
    TempFile f("order.nxc");
    Save(f.path, v);
    Zum z;
    ASSERT_EQ(bcnvImport(BCNV_IMPORT_VELK, f.c(), z.z, nullptr, nullptr), 0);
    // Two sheets come from the sample and one from the same name at scale 1:7. The repeated record
    // with the old scale adds none, and neither does the figure ahead of every sheet.
    ASSERT_EQ(z.z->GetSheetCount(), 3);
    // One more than the sample, from the figure after the repeated sheet record. Had the leading
    // figure been put on this sheet too, it would be two more.
    EXPECT_EQ(z.z->GetSheetAt(0)->GetFigureCount(), d.sheets[0].figures.size() + 1);
    EXPECT_STREQ(z.z->GetSheetAt(2)->GetSheetName(), d.sheets[0].name.c_str());
    EXPECT_EQ(z.z->GetSheetAt(2)->GetScale().denom, 7);
    EXPECT_EQ(z.z->GetSheetAt(2)->GetFigureCount(), 1u);
    // Three copies of the figure were inserted but two count, 8 in all: the one before every sheet
    // is dropped.
    EXPECT_EQ(bfigCountFigures(z.z), 6u + 2u);
}

TEST(VelkImport, CutAndCorruptedVelkFilesAreRefused)
{
    velkgen::Drawing d = velkgen::Sample(30, 4, 5);
    const std::vector<BYTE> bytes = velkgen::Encode(d);
    TempFile f("bad.nxc");
    // Tries each length in the first 400 bytes, where the head and the first records lie, then
    // each 11th to keep the run short. Length 0 is an empty file; the full length is left out
    // because it would import.
    for (size_t cut = 0; cut < bytes.size(); cut += (cut < 400 ? 1 : 11)) {
        Save(f.path, std::vector<BYTE>(bytes.begin(), bytes.begin() + cut));
        Zum z;
        bmsgClear();
        ASSERT_EQ(bcnvImport(BCNV_IMPORT_VELK, f.c(), z.z, nullptr, nullptr), -1) << "cut at " << cut;
        EXPECT_NE(bmsgGetMsgNo(), 0u) << cut;
        // A refused import must not leave a half-filled drawing behind, however far it got before
        // the cut.
        EXPECT_EQ(z.z->GetSheetCount(), 0) << cut;
    }
    struct Case { const char* what; size_t off; DWORD value; DWORD msg; };
    // Offsets below 64 lie in the head. 64 is the size word of the drawing record, 64 + 80 = 144
    // its scale, and 64 + 184 = 248 the size word of the paper record that follows. A layout
    // change in the generator moves these.
    const Case cases[] = {
        {"magic", 0, 0x4E4F5551, BCNV_MSG_NOTVELK},
        {"kind word", 8, 4, BCNV_MSG_NOTVELK},
        {"version too new", 16, 4, BCNV_MSG_VERSION},
        {"version too old", 16, 0, BCNV_MSG_VERSION},
        {"drawing record cut short", 64, 100, BCNV_MSG_BROKEN},
        {"drawing record beyond the data", 64, 0x7FFFFFF0, BCNV_MSG_BROKEN},
        {"drawing scale", 64 + 80, 0, BCNV_MSG_BROKEN},
        {"paper record too short", 64 + 184, 8, BCNV_MSG_BROKEN},
    };
    for (const Case& c : cases) {
        // Starts again from the good bytes, so each case has one corruption and its message can be
        // told apart.
        std::vector<BYTE> v = bytes;
        memcpy(&v[c.off], &c.value, 4);
        Save(f.path, v);
        Zum z;
        bmsgClear();
        EXPECT_EQ(bcnvImport(BCNV_IMPORT_VELK, f.c(), z.z, nullptr, nullptr), -1) << c.what;
        EXPECT_EQ(bmsgGetMsgNo(), c.msg) << c.what;
    }
    std::vector<BYTE> v = bytes;
    DWORD newer = 4;
    memcpy(&v[16], &newer, 4);
    Save(f.path, v);
    EXPECT_TRUE(BFL_CVlekIllegal::IsIllegal(f.c()));
    // A fixed seed gives the same damage on each run, so a failing round can be repeated.
    std::mt19937 rng(11);
    for (int i = 0; i < 300; ++i) {
        v = bytes;
        // Hits fall behind the 64-byte head, so the file is still recognised and the record
        // readers get the damage.
        for (int k = 0; k < 3; ++k) v[64 + rng() % (v.size() - 64)] = (BYTE)rng();
        Save(f.path, v);
        Zum z;
        int r = bcnvImport(BCNV_IMPORT_VELK, f.c(), z.z, nullptr, nullptr);
        // Both results are right: a changed coordinate can still be a valid drawing, while a
        // changed size may not be. What is fixed is that a refusal leaves no sheets.
        ASSERT_TRUE(r == 0 || r == -1);
        if (r == -1) {
            EXPECT_EQ(z.z->GetSheetCount(), 0);
        }
    }
}

// What the import takes, the Quon writer writes and the Quon reader takes
// again: a layer name longer than a Quon layer name is cut where a
// character ends, an equipment kind the system has no place for is refused.
TEST(VelkImport, ImportedDrawingsReadBackAsQuonDrawings)
{
    TempFile f("limits.nxc"), q("limits.qns");
    velkgen::Drawing d = velkgen::Sample(12, 4, 5);
    std::string wide = "a";
    while (wide.size() < 5000) wide += "\x95\xc7";
    // The name is one byte and then two-byte characters, 5001 bytes in all, so characters start at
    // odd offsets. A cut at the limit would split one, hence the expected length of the limit less
    // one.
    d.layerNames.push_back({5, wide});
    ASSERT_TRUE(velkgen::Write(f.c(), d));
    Zum z;
    ASSERT_EQ(bcnvImport(BCNV_IMPORT_VELK, f.c(), z.z, nullptr, nullptr), 0);
    const WORD key = bcnvGetCurrentTable(BCNV_IMPORT_VELK)->VelkToQuon_Layer(5);
    EXPECT_EQ(std::string(z.z->GetLayerName(key)), wide.substr(0, BGB_LAYER_NAME_MAX - 1));
    ASSERT_EQ(bzlZumWrite(q.c(), z.z), 1);
    Zum back;
    ASSERT_EQ(bzlZumRead(q.c(), back.z, 0), 1);
    ExpectZumEqual(z.z, back.z);

    // The head's equipment kind, or the drawing record's when the head has
    // none.
    for (int where : {11, 64 + 8}) {
        for (BYTE kind : {(BYTE)BGB_EQUIP_MAX, (BYTE)255}) {
            // When the drawing record's byte is under test, the head is made with kind 0, because
            // a kind in the head would be used instead.
            velkgen::Drawing e = velkgen::Sample(5, 2, where == 11 ? kind : 0);
            std::vector<BYTE> bytes = velkgen::Encode(e);
            // Puts the kind in directly: byte 11 is in the head, byte 64 + 8 = 72 in the drawing
            // record. BGB_EQUIP_MAX is the first kind out of range and 255 the largest a byte
            // holds.
            bytes[where] = kind;
            Save(f.path, bytes);
            Zum r;
            bmsgClear();
            EXPECT_EQ(bcnvImport(BCNV_IMPORT_VELK, f.c(), r.z, nullptr, nullptr), -1) << where << " " << (int)kind;
            EXPECT_EQ(bmsgGetMsgNo(), (DWORD)BCNV_MSG_BROKEN) << where;
            EXPECT_EQ(r.z->GetSheetCount(), 0) << where;
        }
    }
    // The last kind the system keeps imports and reads back.
    velkgen::Drawing last = velkgen::Sample(5, 2, BGB_EQUIP_MAX - 1);
    ASSERT_TRUE(velkgen::Write(f.c(), last));
    Zum l, lb;
    ASSERT_EQ(bcnvImport(BCNV_IMPORT_VELK, f.c(), l.z, nullptr, nullptr), 0);
    ASSERT_NE(l.z->GetEquipBlock(BGB_EQUIP_MAX - 1), nullptr);
    ASSERT_EQ(bzlZumWrite(q.c(), l.z), 1);
    ASSERT_EQ(bzlZumRead(q.c(), lb.z, 0), 1);
    ASSERT_NE(lb.z->GetEquipBlock(BGB_EQUIP_MAX - 1), nullptr);
    // Compares the contents behind the two pointers, not the pointers.
    EXPECT_EQ(*lb.z->GetEquipBlock(BGB_EQUIP_MAX - 1), *l.z->GetEquipBlock(BGB_EQUIP_MAX - 1));
}

TEST(VelkImport, ViewRateFitsTheScaleToTheFigures)
{
    Zum z;
    z.z->SetZumenScale(1, 1);
    z.z->SetPaperArea(tagRAREA{0, 0, 420, 297});
    BGB_CSheet* s = binitSheetCreate(z.z, 1, nullptr);
    Add(s, B_FIGKIND_LINE, {0, 0, 100, 100});
    // The line spans 100 by 100 and fits the paper of 420 by 297 at 1:1, so nothing is changed and
    // the result is false.
    EXPECT_FALSE(bcnvSetViewRate(z.z, 0));
    Add(s, B_FIGKIND_LINE, {0, 0, 3000, 2000});
    EXPECT_TRUE(bcnvSetViewRate(z.z, 0));
    // The figures now reach 3000 by 2000. 3000 / 420 is about 7.1 and 2000 / 297 about 6.7, so
    // 1:10 is enough for both. The paper area grows by the same factor, 420 to 4200.
    EXPECT_EQ(z.z->GetZumenScale().denom, 10);
    EXPECT_DOUBLE_EQ(z.z->GetPaperArea().right, 4200);
    // With the scale already fitted, a second call finds nothing to do, so the call can be
    // repeated without the scale growing further.
    EXPECT_FALSE(bcnvSetViewRate(z.z, 0));
}

}  // namespace
