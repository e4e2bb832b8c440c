// Damaged Quon and Velk drawings: nothing crashes, and every drawing the
// readers take is written as a Quon drawing, read back and written once
// more to the same bytes.
#include "drawing_fixture.h"
#include "vq_fuzz.h"
#include "../../tools/velkgen/velkgen.h"
#include "NXBCNV/bcnv.h"
#include "NXBCOMMN/bmsg.h"
#include "NXBZLINK/bzl.h"
#include "NXBGENRL/BRC_CRasCtrl.h"

using namespace drawtest;

namespace {

// Reads `in` with read(path, drawing) and, when the reader takes it, checks
// the round trip; answers whether the reader took it.
template <class Read>
bool RoundTrip(const TempDir& td, const vqfuzz::Bytes& in, Read read, int i)
{
    const std::string src = td + "in.bin", w1 = td + "w1.qns", w2 = td + "w2.qns";
    Save(src, in);
    // Each reading gets a drawing of its own, so nothing from the first can hide a loss in the
    // second.
    RegisteredZum a;
    bmsgClear();
    // Refusing a damaged input is a valid outcome; from here on, every step has to succeed.
    if (!read(src.c_str(), a.z)) return false;
    EXPECT_EQ(bzlZumWrite(w1.c_str(), a.z), 1) << "input " << i;
    RegisteredZum b;
    // Cleared so that a message number printed below belongs to this reading.
    bmsgClear();
    EXPECT_EQ(bzlZumRead(w1.c_str(), b.z, 0), 1) << "input " << i << " message " << std::hex << bmsgGetMsgNo();
    EXPECT_EQ(bzlZumWrite(w2.c_str(), b.z), 1) << "input " << i;
    // The two written files are compared with each other and not with the input, which may hold
    // damage that a writer would not reproduce.
    EXPECT_EQ(vqfuzz::FirstDifference(LoadFrame(w1), LoadFrame(w2)), -1) << "input " << i;
    // Keeps the failing input one level above the temporary directory. The callers' loops stop at
    // the first failure, so a later input does not replace it.
    if (::testing::Test::HasFailure()) Save(td.dir + "..\\vq_drawing_fuzz_failed.bin", in);
    return true;
}

const std::vector<DWORD> kQuonKinds = {1,       2,       3,       4,       0x1000F, 0x10010, 0x90005, 0x90006,
                                       0x9001F, 0x90020, 0x900FF, 0x70001, 0x70002, 0x70006, 0x70007, 0x50001, 0x50002, 0x50003, 0x50004,
                                       0x50005, 0x5000C};

TEST(DrawingFuzz, QuonDrawingsTheReaderTakesAreWrittenAndReadBack)
{
    TempDir td;
    RegisteredZum z;
    FillDrawing(z.z);
    // The single byte in front puts every two-byte pair at an odd offset, so cutting the 601 bytes
    // at an even length would split a pair.
    std::string wide = "a";
    while (wide.size() < 600) wide += "\x95\xc7";
    z.z->SetLayerName(bgbLayerKey(7, 1), wide.c_str());
    // The first four bytes hold 16, the size of the whole block.
    const BYTE block[] = {16, 0, 0, 0, 0x12, 0, 0x0E, 0, 'v', 'q', 0, 0, 1, 2, 3, 4};
    z.z->SetEquipBlock(5, block, sizeof(block));
    ASSERT_TRUE(bgnlGetRasCtrl(z.z->GetId())->AddImage({{0, 0, 20, 10}, 2, 2, {1, 2, 3, 4}}));
    ASSERT_EQ(bzlZumWrite((td + "seed.qns").c_str(), z.z), 1);
    const vqfuzz::Bytes seed = Load(td + "seed.qns");

    vqfuzz::Mutator m;
    m.from = 328;
    m.kinds = kQuonKinds;
    m.words = {0, 1, 2, 3, 4, 5, 6, 31, 32, 0x2000, 0x2001, 0x27FF, 0x2800, 4096, 4097, 100, 101, 112, 357};
    vqfuzz::Rng r(5);
    const int n = 1000;
    int taken = 0;
    for (int i = 0; i < n && !HasFailure(); ++i)
        taken += RoundTrip(td, m.Mutate(seed, r), [](const char* p, BGB_CZum* d) { return bzlZumRead(p, d, 0) == 1; },
                           i);
    // If nearly all inputs were refused, the round trip would check almost nothing, so more than
    // 100 of the 1000 must be taken.
    EXPECT_GT(taken, n / 10);
}

TEST(DrawingFuzz, VelkDrawingsTheImportTakesAreWrittenAndReadBack)
{
    TempDir td;
    velkgen::Drawing d = velkgen::Sample(30, 7, 5);
    std::string wide = "a";
    while (wide.size() < 4200) wide += "\x95\xc7";
    // The name has 4201 bytes, again with its pairs at odd offsets.
    d.layerNames.push_back({9, wide});
    const vqfuzz::Bytes seed = velkgen::Encode(d);

    vqfuzz::Mutator m;
    m.from = 64;
    m.kinds = {1, 2, 3, 4, 5, 6, 7, 8, 0x50002, 0x70001};
    m.words = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 31, 32, 255, 0x80000000u, 0x40000000u, 0xC0000000u, 4096, 4097};
    vqfuzz::Rng r(6);
    const int n = 1000;
    int taken = 0;
    for (int i = 0; i < n && !HasFailure(); ++i) {
        vqfuzz::Bytes in = m.Mutate(seed, r);
        // The head's equipment kind and version now and then.
        if (r() % 8 == 0) in[11] = (BYTE)r();
        // Changes one of the four words at 16, 20, 24 and 28, which lie below m.from, to a value
        // under 10 or under 9000.
        if (r() % 8 == 0) vqfuzz::Put(in, 16 + 4 * (r() % 4), r() % 2 ? (DWORD)r() % 10 : (DWORD)r() % 9000);
        taken += RoundTrip(td, in,
                           [](const char* p, BGB_CZum* z) {
                               // The import answers 0 on success, unlike bzlZumRead with its 1, so
                               // the result is turned into the bool that RoundTrip expects.
                               return bcnvImport(BCNV_IMPORT_VELK, p, z, nullptr, nullptr) == 0;
                           },
                           i);
    }
    EXPECT_GT(taken, n / 10);
}

}  // namespace
