// Thousands of mutated rule files of every layout in one process: the
// reader answers one of its results without crashing, hanging or damaging
// the heap, and whatever it reads is written and read back the same.
#include "rule_fixture.h"

namespace {

struct Rng {
    unsigned x;
    unsigned Next()
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    }
    unsigned Below(unsigned n) { return n ? Next() % n : 0; }
};

void Mutate(Bytes& b, Rng& r)
{
    static const DWORD kValues[] = {0, 1, 7, 8, 16, 48, 2120, 0x7FFF, 0xFFFF, 0x10000, 0x7FFFFFFF, 0xFFFFFFFF};
    const unsigned n = 1 + r.Below(8);
    for (unsigned k = 0; k < n && !b.empty(); ++k) {
        const size_t at = r.Below((unsigned)b.size());
        switch (r.Below(7)) {
        case 0: b[at] ^= (BYTE)(1 << r.Below(8)); break;
        case 1: b[at] = (BYTE)r.Next(); break;
        case 2:
            if (at + 4 <= b.size())
                zgbRecSet<DWORD>(b.data(), at, kValues[r.Below(12)]);
            break;
        case 3:  // the counts of the line tables, a text length, the version
            if (b.size() >= 68) {
                static const size_t kAt[] = {16, 20, 24, 28, 64, 66};
                const size_t w = kAt[r.Below(6)];
                zgbRecSet<WORD>(b.data(), w, (WORD)(w >= 64 ? kValues[r.Below(12)] : r.Below(17)));
            }
            break;
        case 4: b.resize(at); break;
        case 5: b.insert(b.begin() + at, 1 + r.Below(40), (BYTE)r.Next()); break;
        default: b.erase(b.begin() + at, b.begin() + std::min(b.size(), at + 1 + r.Below(300))); break;
        }
    }
}

} // namespace

TEST_F(RuleTest, MutatedRuleFilesAreReadSafelyAndWhatIsReadRoundTrips)
{
    std::unique_ptr<ZGB_CShoki> s = Filled(91), w = Filled(92);
    std::unique_ptr<OldParts> o(new OldParts());
    o->Fill(93);
    std::vector<Bytes> seeds;
    ASSERT_EQ(1, aflWriteHyojyun(Path("seed.asf").c_str(), s.get(), 0));
    seeds.push_back(Load(Path("seed.asf")));
    for (const BCM_CVersion& v : {BCM_CVersion(2, 10, 12, 5), BCM_CVersion(2, 10, 8, 12), BCM_CVersion(2, 10, 6, 3),
                                  BCM_CVersion(2, 10, 1, 1), BCM_CVersion(2, 0, 5, 13), BCM_CVersion(1, 30, 0, 0)})
        for (BYTE kind : {0, 1, 2})
            seeds.push_back(RuleFileBuilder(v, kind).Body(*s, *o).bytes);

    const std::string path = Path("fuzz.asf"), again = Path("again.asf");
    Rng r{0x2545F491u};
    int counts[5] = {};
    const int kInputs = 2000;
    // the first inputs read are written and read back (each costs two file
    // writes and a read; the rest are read only)
    const int kRoundTrips = 400;
    int roundTrips = 0;
    for (int i = 0; i < kInputs; ++i) {
        Bytes b = seeds[r.Below((unsigned)seeds.size())];
        Mutate(b, r);
        Save(path, b);
        const BYTE kind = b.size() > 11 && r.Below(4) ? b[11] : (BYTE)r.Below(3);
        const BYTE keep = (BYTE)r.Below(2);
        std::unique_ptr<ZGB_CShoki> got(new ZGB_CShoki(*w));
        tagBFL_StdHead head{};
        const int result = aflReadHyojyun(path.c_str(), got.get(), kind, &head, keep);
        ASSERT_TRUE(result >= 0 && result <= 4) << i;
        ASSERT_TRUE(HeapValidate(GetProcessHeap(), 0, nullptr)) << i;
        ++counts[result];
        if (result != 1 && result != 4) {
            ASSERT_TRUE(*got == *w) << i;
            continue;
        }
        if (++roundTrips > kRoundTrips)
            continue;
        // what was read is written in the current layout and read back alike
        ASSERT_EQ(1, aflWriteHyojyun(again.c_str(), got.get(), 0)) << i;
        std::unique_ptr<ZGB_CShoki> back = New();
        ASSERT_EQ(1, aflReadHyojyun(again.c_str(), back.get(), 0, nullptr, 0)) << i;
        back->m_exData = got->m_exData;
        ((BYTE*)&back->m_tappInsen)[3] = ((BYTE*)&got->m_tappInsen)[3];
        ASSERT_EQ(-1, FirstDiff(*got, *back)) << i;
    }
    // every kind of answer came up, and the round trips ran
    for (int result = 0; result <= 4; ++result)
        EXPECT_GT(counts[result], 0) << result;
    EXPECT_GE(roundTrips, kRoundTrips);
}
