// Damaged chain dimensions, read with the plug-in registered: nothing
// crashes, and every figure (and every drawing) the readers take is written
// again, read back and written once more to the same bytes.
#include "hdl_fixture.h"
#include "vq_fuzz.h"
#include "NXBCOMMN/bmsg.h"
#include "NXBZLINK/bzl.h"
#include <fstream>
#include <iterator>

using namespace hdltest;

namespace {

struct Folder {
    std::string dir;
    Folder()
    {
        char t[MAX_PATH];
        GetTempPathA(MAX_PATH, t);
        dir = std::string(t) + "vq_hdlfuzz_" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(dir.c_str(), nullptr);
    }
    ~Folder()
    {
        for (const char* n : {"in.qns", "w1.qns", "w2.qns"}) DeleteFileA((dir + n).c_str());
        RemoveDirectoryA(dir.c_str());
    }
    std::string operator+(const char* n) const { return dir + n; }
};

vqfuzz::Bytes Load(const std::string& p)
{
    std::ifstream f(p, std::ios::binary);
    return vqfuzz::Bytes(std::istreambuf_iterator<char>(f), {});
}

void Save(const std::string& p, const vqfuzz::Bytes& b)
{
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write((const char*)b.data(), (std::streamsize)b.size());
}

// The file without the drawing record's group-number base (it grows with
// every save).
vqfuzz::Bytes Frame(vqfuzz::Bytes b)
{
    vqfuzz::Put(b, 328 + 176, 0);
    return b;
}

// A drawing of every chain kind: lines with corrections, hidden dimension
// lines, a slanted base, legacy records; and a plain line.
void FillChains(Drawing& d)
{
    LineSpec cont;
    cont.spans = 3;
    cont.correction = TRUE;
    LineSpec acc;
    acc.kind = B_FIGKIND_DIMACC;
    acc.measured = FALSE;
    LineSpec str;
    str.kind = B_FIGKIND_DIMSTR;
    str.spans = 1;
    str.hideAux = TRUE;
    LineSpec slant;
    slant.perpendicular = FALSE;
    slant.direction = BDM_T_DIR800;
    for (const LineSpec& s : {cont, acc, str, slant}) MakeLine(d.sheet, s);
    B_FigNode* line = MakeLine(d.sheet, LineSpec());
    BYTE leg[4] = {};
    bhdlSetAttr(line, BHDL_ATTR_LEG_PLAN, leg, 4);
    double g[4] = {0, 0, 5, 5};
    B_ObjCreateRec rec{0, Std(bgbLayerKey(1, 0), 3), g, 4, nullptr, 0};
    bobjCreate(d.sheet, B_FIGKIND_LINE, B_MSG_CREATE, &rec, 1);
}

// The record groups of single figures, read as the drawing reader reads
// them (the drawing of a file older than every fix-up, so that all of them
// run).
vqfuzz::Mutator ChainMutator(size_t from)
{
    vqfuzz::Mutator m;
    m.from = from;
    m.kinds = {BFG_REC_GROUP, BFG_REC_FORM, BFG_REC_ATTR, BFG_REC_ENDOWN, BFG_REC_DELI, BFG_REC_HEAD};
    m.words = {B_FIGKIND_DIMC,          B_FIGKIND_DIMC + 1,     B_FIGKIND_DIMACC,      B_FIGKIND_DIMACCMOTIF,
               B_FIGKIND_DIMSTR,        B_FIGKIND_DIMSTRMOTIF,  B_FIGKIND_TEXT | B_FIGFLAG_MARK,
               B_FIGKIND_LINE | B_FIGFLAG_MARK, B_FIGKIND_POLYLINE | B_FIGFLAG_MARK, BHDL_ATTR_TEXT_STORE,
               BHDL_ATTR_DIM,           BHDL_ATTR_ADDSTR,       BHDL_ATTR_INDENT,      BHDL_ATTR_CORRECT,
               BHDL_ATTR_RELATION,      BHDL_ATTR_LEG_WIDTH,    BHDL_ATTR_LEG_ERR,     BHDL_ATTR_EXPAND,
               0x3C0000u | B_FIGKIND_DIMC, 0x7FFFFFFF};
    return m;
}

TEST(ChainFuzz, EveryFigureTheReadersTakeIsWrittenAndReadBack)
{
    Register();
    Drawing src, back;
    FillChains(src);
    back.zum->SetFileVersion(1, 0, 0, 2000);
    std::vector<vqfuzz::Bytes> seeds;
    BFG_CWalkTop walk(src.sheet);
    while (B_FigNode* n = walk.Next()) seeds.push_back(WriteWith(n, B_MSG_WRITE).data);
    vqfuzz::Mutator m = ChainMutator(0);
    vqfuzz::Rng r(290);
    int accepted = 0;
    const int n = 6000;
    for (int i = 0; i < n; ++i) {
        vqfuzz::Bytes in = m.Mutate(seeds[i % seeds.size()], r);
        B_FigNode* a = ReadBack(in, back.sheet, 0);
        if (!a) continue;
        ++accepted;
        int answer = -1;
        Bytes w1 = WriteWith(a, B_MSG_WRITE, 0, &answer);
        ASSERT_EQ(answer, 0) << "input " << i;
        B_FigNode* b = ReadBack(w1.data, back.sheet, 0);
        ASSERT_NE(b, nullptr) << "input " << i;
        ASSERT_EQ(vqfuzz::FirstDifference(WriteWith(b, B_MSG_WRITE).data, w1.data), -1) << "input " << i;
        bfigFreeSheetFigures(back.sheet);
    }
    EXPECT_GT(accepted, n / 10);
}

TEST(ChainFuzz, ADrawingThisSystemWroteIsNotCorrectedAsAnOlderOne)
{
    // The fix-ups for older drawings never run on the system's own files:
    // an extension-line indent survives a save and a read.
    Register();
    Folder f;
    {
        Drawing d;
        B_FigNode* line = MakeLine(d.sheet, LineSpec());
        const double indent = 1.25;
        bhdlSetAttr(line, BHDL_ATTR_INDENT, &indent, sizeof(indent));
        ASSERT_EQ(bzlZumWrite((f + "in.qns").c_str(), d.zum), 1);
    }
    BGB_CZum* back = bgbZumNew();
    ASSERT_EQ(bzlZumRead((f + "in.qns").c_str(), back, 0), 1);
    ASSERT_GE(back->GetSheetCount(), 1);
    BFG_CWalkTop walk(back->GetSheetAt(0));
    B_FigNode* line = walk.Next();
    ASSERT_NE(line, nullptr);
    DWORD size = 0;
    const BYTE* a5 = bhdlGetAttr(line, BHDL_ATTR_INDENT, &size);
    double v = 0;
    if (a5 && size == sizeof(v)) memcpy(&v, a5, sizeof(v));
    EXPECT_EQ(v, 1.25);
    bgbZumDelete(back);
}

TEST(ChainFuzz, EveryDrawingTheReadersTakeIsWrittenAndReadBack)
{
    Register();
    Folder f;
    vqfuzz::Bytes seed;
    {
        Drawing d;
        FillChains(d);
        ASSERT_EQ(bzlZumWrite((f + "in.qns").c_str(), d.zum), 1);
        seed = Load(f + "in.qns");
    }
    vqfuzz::Mutator m = ChainMutator(328);
    vqfuzz::Rng r(289);
    int accepted = 0;
    const int n = 600;
    for (int i = 0; i < n; ++i) {
        vqfuzz::Bytes in = m.Mutate(seed, r);
        Save(f + "in.qns", in);
        BGB_CZum* a = bgbZumNew();
        bmsgClear();
        if (bzlZumRead((f + "in.qns").c_str(), a, 0) == 1) {
            ++accepted;
            ASSERT_EQ(bzlZumWrite((f + "w1.qns").c_str(), a), 1) << "input " << i;
            BGB_CZum* b = bgbZumNew();
            bmsgClear();
            EXPECT_EQ(bzlZumRead((f + "w1.qns").c_str(), b, 0), 1) << "input " << i << " message " << std::hex
                                                                   << bmsgGetMsgNo();
            ASSERT_EQ(bzlZumWrite((f + "w2.qns").c_str(), b), 1) << "input " << i;
            EXPECT_EQ(vqfuzz::FirstDifference(Frame(Load(f + "w1.qns")), Frame(Load(f + "w2.qns"))), -1)
                << "input " << i;
            bgbZumDelete(b);
            if (HasFailure()) {
                Save(f.dir + "..\\vq_hdlfuzz_failed.qns", in);
                bgbZumDelete(a);
                return;
            }
        }
        bgbZumDelete(a);
    }
    // The mutations are not all fatal: the round trip was put to work.
    EXPECT_GT(accepted, n / 20);
}

}  // namespace
