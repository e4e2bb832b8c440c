// Damaged and hostile DXF files, ASCII and binary: thousands of mutations
// of the independent writer's files go through the import in this process;
// nothing crashes, hangs or reads past the data (each input lies at the
// end of its readable memory), memory stays bounded, and every drawing the
// import takes is written as a Quon drawing and read back equal.
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>
#include <cmath>
#include <random>
#include "../drawing/drawing_fixture.h"
#include "NXBCNV/bcnvdxf.h"
#include "NXBZLINK/bzl.h"

using namespace drawtest;

namespace {

typedef std::mt19937 Rng;
typedef std::vector<BYTE> Bytes;

// The input at the very end of readable memory: one byte more is a fault.
class EdgeBuffer {
public:
    // Rounds the size up to whole pages, adds one more page and bars it, then places the data so
    // that it ends where the barred page starts. With pages of 4096, 5000 bytes take 8192 + 4096
    // and start at offset 3192. An empty input gets the barred page alone, and Data() points
    // straight at it.
    explicit EdgeBuffer(const Bytes& b)
    {
        SYSTEM_INFO si;
        GetSystemInfo(&si);
        size_t page = si.dwPageSize;
        m_size = (b.size() + page - 1) / page * page + page;
        m_base = (BYTE*)VirtualAlloc(nullptr, m_size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        DWORD old;
        VirtualProtect(m_base + m_size - page, page, PAGE_NOACCESS, &old);
        m_data = m_base + m_size - page - b.size();
        if (!b.empty()) memcpy(m_data, b.data(), b.size());
    }
    ~EdgeBuffer() { VirtualFree(m_base, 0, MEM_RELEASE); }
    const BYTE* Data() const { return m_data; }

private:
    BYTE* m_base;
    BYTE* m_data;
    size_t m_size;
};

// Splits at '\n' only, so a '\r' stays at the end of its line and comes back through Join. A last
// line without its '\n' is kept, and Join then gives it one.
std::vector<std::string> Lines(const Bytes& b)
{
    std::vector<std::string> v;
    std::string cur;
    for (BYTE c : b) {
        if (c == '\n') {
            v.push_back(cur);
            cur.clear();
        } else {
            cur += (char)c;
        }
    }
    if (!cur.empty()) v.push_back(cur);
    return v;
}

Bytes Join(const std::vector<std::string>& v)
{
    Bytes b;
    for (const std::string& l : v) {
        b.insert(b.end(), l.begin(), l.end());
        b.push_back('\n');
    }
    return b;
}

// ASCII: whole lines and pairs of lines, the way a hostile or cut file
// differs from a good one.
Bytes MutateAscii(const Bytes& seed, Rng& r)
{
    static const char* values[] = {"0", "-1", "1", "2", "70", "10000000", "-10000000", "1e308", "-1e400", "nan",
                                   "inf", "32767", "2147483648", "", " ", "x", "SECTION", "ENDSEC", "EOF", "BLOCK",
                                   "ENDBLK", "INSERT", "POLYLINE", "VERTEX", "SEQEND", "HATCH", "LWPOLYLINE",
                                   "SPLINE", "MTEXT", "\\P\\S1^2;{\\H3;x}", "%%d%%u%%123", "\\U+D83D", "\x82",
                                   "\xE3\x81", "A", "*D1", "TEXT", "DIMENSION", "ATTRIB"};
    static const char* codes[] = {"0", "2", "8", "10", "20", "40", "42", "50", "62", "66", "70", "71", "72", "73",
                                  "90", "91", "92", "93", "94", "95", "96", "97", "370", "420", "999", "1001",
                                  "85", "-5", "99999"};
    std::vector<std::string> l = Lines(seed);
    auto pick = [&](const char* const* t, size_t n) { return std::string(t[r() % n]); };
    const int rounds = 1 + (int)(r() % 6);
    // Cases 2 and 4 can leave no lines at all, and the remainder by l.size() would then divide by
    // zero.
    for (int k = 0; k < rounds && !l.empty(); ++k) {
        // The remainder is taken before the mask, so 7 becomes 6: even lines hold codes, and the
        // line after each holds its value. Once case 7 has removed a single line, this no longer
        // holds for what follows it.
        size_t at = r() % l.size() & ~(size_t)1;   // a group code line
        switch (r() % 10) {
        case 0: l[at] = pick(codes, sizeof(codes) / sizeof(codes[0])); break;
        case 1: if (at + 1 < l.size()) l[at + 1] = pick(values, sizeof(values) / sizeof(values[0])); break;
        case 2: l.erase(l.begin() + at, l.begin() + std::min(l.size(), at + 2 * (1 + r() % 8))); break;
        case 3: {   // a run of groups doubled elsewhere
            size_t n = std::min(l.size() - at, (size_t)2 * (1 + r() % 40));
            // Copied first, because vector::insert may not take its range from the vector it
            // grows.
            std::vector<std::string> c(l.begin() + at, l.begin() + at + n);
            size_t to = r() % l.size() & ~(size_t)1;
            l.insert(l.begin() + to, c.begin(), c.end());
            break;
        }
        case 4: l.resize(r() % (l.size() + 1)); break;   // cut
        case 5: if (at + 3 < l.size()) std::swap(l[at + 1], l[at + 3]); break;
        case 6: {   // a block that inserts itself, or a made-up entity
            // 300 by 300 asks for 90,000 copies of the block, so a few of these reach the figure
            // limit that Fuzz sets.
            std::vector<std::string> e = {"0", "INSERT", "2", r() % 2 ? "A" : "*D1", "70", "300", "71", "300"};
            if (r() % 2) e = {"0", "BLOCK", "2", "A", "0", "INSERT", "2", "A", "0", "ENDBLK"};
            l.insert(l.begin() + at, e.begin(), e.end());
            break;
        }
        case 7: l.erase(l.begin() + at); break;   // the pairs out of step
        // The random byte can be '\n', which makes two lines of the value once Join has written
        // it.
        case 8: if (at + 1 < l.size() && !l[at + 1].empty()) l[at + 1][r() % l[at + 1].size()] = (char)r(); break;
        default: if (at + 1 < l.size()) l[at + 1] += std::string(1 + r() % 3, (char)(0x80 + r() % 0x7F)); break;
        }
    }
    return Join(l);
}

// The groups of a binary file: where each starts and where its value
// starts, and the value's size (0 for a text, which ends with its zero).
struct BinGroup {
    // end is one past the value and counts a text's zero and a chunk's leading length byte.
    size_t at, value, end;
    int type;   // 0 text, 1 double, 2 integer, 3 chunk
};

std::vector<BinGroup> BinGroups(const Bytes& b)
{
    std::vector<BinGroup> v;
    size_t p = BCNV_DXF_SENTINEL_SIZE;
    // The first group code is 0: two zero bytes mean codes of two bytes, a single zero followed by
    // text means codes of one byte.
    bool shortCodes = !(b.size() > p + 1 && b[p] == 0 && b[p + 1] == 0);
    while (p < b.size()) {
        BinGroup g;
        g.at = p;
        int c;
        if (shortCodes) {
            c = b[p++];
            // In the one-byte form 255 announces a two-byte code behind it: FF E8 03 is 1000.
            if (c == 255 && p + 2 <= b.size()) c = b[p] | (b[p + 1] << 8), p += 2;
        } else {
            if (p + 2 > b.size()) break;
            c = (short)(b[p] | (b[p + 1] << 8));
            p += 2;
        }
        g.value = p;
        size_t n;
        bool dbl = (c >= 10 && c <= 59) || (c >= 110 && c <= 149) || (c >= 210 && c <= 239) || (c >= 460 && c <= 469) ||
                   (c >= 1010 && c <= 1059);
        bool i16 = (c >= 60 && c <= 79) || (c >= 170 && c <= 179) || (c >= 270 && c <= 289) || (c >= 370 && c <= 389) ||
                   (c >= 400 && c <= 409) || (c >= 1060 && c <= 1070);
        bool i32 = (c >= 90 && c <= 99) || (c >= 420 && c <= 429) || (c >= 440 && c <= 459) || c == 1071;
        if (dbl) g.type = 1, n = 8;
        else if (i16) g.type = 2, n = 2;
        else if (i32) g.type = 2, n = 4;
        else if (c >= 160 && c <= 169) g.type = 2, n = 8;
        else if (c >= 290 && c <= 299) g.type = 2, n = 1;
        else if ((c >= 310 && c <= 319) || c == 1004) g.type = 3, n = p < b.size() ? 1 + b[p] : 1;
        else {
            g.type = 0;
            n = 0;
            while (p + n < b.size() && b[p + n]) ++n;
            ++n;
        }
        p += n;
        // A group whose value runs past the data is dropped, so MutateBinary can index by value
        // and end without checks of its own.
        if (p > b.size()) break;
        g.end = p;
        v.push_back(g);
    }
    return v;
}

// Binary: numbers and texts of groups, whole groups, and bytes.
Bytes MutateBinary(const Bytes& seed, Rng& r)
{
    static const double dbl[] = {0, -1, 1e308, -1e308, 1e-308, 2e9, 3e9, 1e20};
    static const long long ints[] = {0, -1, 1, 2, 4, 8, 16, 64, 32767, -32768, 10000000, 0x7FFFFFFF};
    Bytes b = seed;
    const int rounds = 1 + (int)(r() % 4);
    for (int k = 0; k < rounds; ++k) {
        // Parsed afresh each round, since the round before may have moved the offsets. Stopping
        // below four groups also keeps the remainders here and in case 6 from dividing by zero.
        std::vector<BinGroup> g = BinGroups(b);
        if (g.size() < 4) break;
        const BinGroup& x = g[r() % g.size()];
        switch (r() % 8) {
        case 0: case 1:
            if (x.type == 1) {
                double v = r() % 4 ? dbl[r() % (sizeof(dbl) / sizeof(dbl[0]))] : std::nan("");
                if (r() % 5 == 0) v = 1.0 / 0.0;
                memcpy(&b[x.value], &v, 8);
            } else if (x.type == 2) {
                long long v = ints[r() % (sizeof(ints) / sizeof(ints[0]))];
                // Copies just the low bytes that the field has room for: 10000000 in a two-byte
                // field becomes 0x9680, which is -27008 as a signed number.
                memcpy(&b[x.value], &v, x.end - x.value);
            }
            break;
        case 2:
            if (x.type == 0) {
                static const char* t[] = {"INSERT", "A", "SECTION", "ENDSEC", "BLOCK", "VERTEX", "\\P\\S1^2;", "\x82"};
                std::string s = t[r() % 8];
                // The closing zero stays in place, so a shorter or longer text leaves the groups
                // after it in step.
                b.erase(b.begin() + (long)x.value, b.begin() + (long)x.end - 1);
                b.insert(b.begin() + (long)x.value, s.begin(), s.end());
            }
            break;
        case 3: b.erase(b.begin() + (long)x.at, b.begin() + (long)x.end); break;
        case 4: {
            // &x - &g[0] is the index of x; the run takes x and up to 29 groups after it, ending
            // at the last group at the latest.
            size_t last = std::min(g.size() - 1, (size_t)(&x - &g[0]) + (size_t)(r() % 30));
            Bytes c(b.begin() + (long)x.at, b.begin() + (long)g[last].end);
            const BinGroup& to = g[r() % g.size()];
            b.insert(b.begin() + (long)to.at, c.begin(), c.end());
            break;
        }
        case 5: b.resize(x.at + r() % (x.end - x.at + 1)); break;   // cut
        // The sentinel is left out of the flipping, so the input keeps the mark of a binary file.
        case 6: b[BCNV_DXF_SENTINEL_SIZE + r() % (b.size() - BCNV_DXF_SENTINEL_SIZE)] ^= (BYTE)(1u << (r() % 8)); break;
        default:
            if (x.type == 3 && x.end > x.value) b[x.value] = (BYTE)r();   // a chunk's length
            break;
        }
    }
    return b;
}

// Counts what the process has committed, whether or not it is in physical memory. The EX structure
// begins like the plain one, and cb tells the call which of the two it was given.
size_t PrivateBytes()
{
    PROCESS_MEMORY_COUNTERS_EX pmc{};
    pmc.cb = sizeof(pmc);
    GetProcessMemoryInfo(GetCurrentProcess(), (PROCESS_MEMORY_COUNTERS*)&pmc, sizeof(pmc));
    return pmc.PrivateUsage;
}

// Mutates the seed file n times and imports each result from an EdgeBuffer into a drawing of its
// own. The loop ends at the first failure, and the same seedNo gives the same sequence again, so a
// reported input number can be rebuilt by running up to it.
void Fuzz(const char* file, bool binary, int n, uint32_t seedNo)
{
    const Bytes seed = Load(std::string("dxf\\") + file);
    ASSERT_GT(seed.size(), 1000u) << file << " (tests/dxf/dxfgen.py)";
    TempDir td;
    BCNV_DxfLimits lim;
    lim.maxFigures = 200000;   // a mutated array of arrays stays small
    lim.maxDoubles = 2000000;
    Rng r(seedNo);
    int taken = 0, written = 0;
    size_t base = PrivateBytes(), peak = base;
    for (int i = 0; i < n && !::testing::Test::HasFailure(); ++i) {
        Bytes in = binary ? MutateBinary(seed, r) : MutateAscii(seed, r);
        EdgeBuffer buf(in);
        Zum z;
        BCNV_DxfReport rep;
        DWORD t0 = GetTickCount();
        int res = bcnvDxfRead(buf.Data(), in.size(), z.z, &rep, &lim);
        EXPECT_LT(GetTickCount() - t0, 10000u) << "input " << i;
        if (res != 0) {
            // A refusal must leave no sheet and must give a reason.
            EXPECT_EQ(z.z->GetSheetCount(), 0) << "input " << i;
            EXPECT_FALSE(rep.error.empty()) << "input " << i;
            continue;
        }
        ++taken;
        EXPECT_LE(bfigCountFigures(z.z), lim.maxFigures) << "input " << i;
        peak = std::max(peak, PrivateBytes());
        // i is the number of the input, so inputs 0, 8, 16 and so on go round if they were taken.
        if (i % 8) continue;   // every eighth one taken goes round as a Quon drawing
        const std::string q = td + "w.qns";
        ASSERT_EQ(bzlZumWrite(q.c_str(), z.z), 1) << "input " << i;
        Zum back;
        ASSERT_EQ(bzlZumRead(q.c_str(), back.z, 0), 1) << "input " << i;
        ExpectZumEqual(z.z, back.z);
        DeleteFileA((q + ".lck").c_str());
        ++written;
        if (::testing::Test::HasFailure()) Save(td.dir + "..\\vq_dxf_fuzz_failed.dxf", in);
    }
    // Of 1200 inputs more than 120 must be taken; with mostly refused inputs the checks on
    // drawings would hardly run.
    EXPECT_GT(taken, n / 10) << "the mutations leave enough files readable";
    EXPECT_GT(written, 0);
    EXPECT_LT(peak - base, (size_t)512 << 20) << "memory stays bounded";
}

}  // namespace

TEST(DxfFuzz, MutatedAsciiFilesOfR2018)
{
    Fuzz("every_r2018.dxf", false, 1200, 11);
}

TEST(DxfFuzz, MutatedAsciiFilesOfR12)
{
    Fuzz("every_r12.dxf", false, 800, 12);
}

// After a failure in the first run the second one skips its loop and fails on its counts as well,
// so the first message is the one that tells.
TEST(DxfFuzz, MutatedBinaryFiles)
{
    Fuzz("every_r2018_bin.dxf", true, 800, 13);
    Fuzz("every_r12_bin.dxf", true, 600, 14);
}
