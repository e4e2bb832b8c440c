// Mutations of record streams for the in-process fuzz tests.
//
// Every file of the system that holds records (Quon and Velk drawings,
// equipment blocks, figure groups) is a sequence of records with an 8-byte
// head: total size (head included) and kind. The mutator damages a good
// stream the way a broken disk, a cut transfer or a hostile writer would:
// bits, sizes, kinds and payload words of single records, records removed,
// doubled, swapped or made up, texts without their ends, cuts. Every bound
// is computed so that it cannot wrap.
#pragma once
#include <windows.h>
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace vqfuzz {

typedef std::vector<BYTE> Bytes;
typedef std::mt19937 Rng;

inline DWORD Get(const Bytes& b, size_t at)
{
    DWORD v = 0;
    if (at <= b.size() && b.size() - at >= 4) memcpy(&v, &b[at], 4);
    return v;
}

inline void Put(Bytes& b, size_t at, DWORD v)
{
    if (at <= b.size() && b.size() - at >= 4) memcpy(&b[at], &v, 4);
}

// Offsets of the records from `from` on, in order; a record whose size is
// below its head or runs past the data is the last one listed.
inline std::vector<size_t> Records(const Bytes& b, size_t from)
{
    std::vector<size_t> v;
    size_t at = from;
    while (at <= b.size() && b.size() - at >= 8) {
        v.push_back(at);
        DWORD n = Get(b, at);
        if (n < 8 || n > b.size() - at) break;
        at += n;
    }
    return v;
}

// Size of the record at `at`, cut to the data.
inline size_t RecordSize(const Bytes& b, size_t at)
{
    DWORD n = Get(b, at);
    if (n < 8 || at > b.size() || n > b.size() - at) return 0;
    return n;
}

// Offset of the first byte in which a and b differ (their common length
// when one is the start of the other); -1 when they are equal.
inline long long FirstDifference(const Bytes& a, const Bytes& b)
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return (long long)i;
    return a.size() == b.size() ? -1 : (long long)n;
}

struct Mutator {
    size_t from = 0;                 // the first record
    std::vector<DWORD> kinds;        // record kinds worth putting in
    std::vector<DWORD> words;        // payload words worth putting in

    Bytes Mutate(const Bytes& seed, Rng& r) const
    {
        static const DWORD edges[] = {0,          1,          4,          7,          8,          12,
                                      16,         24,         0x7F,       0x80,       0xFF,       0x100,
                                      0xFFFF,     0x10000,    0x7FFFFFFF, 0x80000000u, 0xFFFFFFF8u, 0xFFFFFFFFu,
                                      0x40000000u};
        auto edge = [&]() { return edges[r() % (sizeof(edges) / sizeof(edges[0]))]; };
        auto word = [&]() -> DWORD {
            if (!words.empty() && r() % 2) return words[r() % words.size()];
            return (r() % 3) ? edge() : (DWORD)r();
        };
        auto kind = [&]() -> DWORD { return (!kinds.empty() && r() % 4) ? kinds[r() % kinds.size()] : (DWORD)r(); };

        Bytes b = seed;
        const int rounds = 1 + (int)(r() % 4);
        for (int k = 0; k < rounds; ++k) {
            std::vector<size_t> recs = Records(b, from);
            const size_t rec = recs.empty() ? from : recs[r() % recs.size()];
            const size_t size = RecordSize(b, rec);
            switch (r() % 13) {
            case 0:   // bits anywhere after the first record's start
                if (b.size() > from)
                    for (int i = 1 + (int)(r() % 6); i > 0; --i) b[from + r() % (b.size() - from)] ^= (BYTE)(1u << (r() % 8));
                break;
            case 1:   // random bytes in one record
                if (size > 8)
                    for (int i = 1 + (int)(r() % 12); i > 0; --i) b[rec + 8 + r() % (size - 8)] = (BYTE)r();
                break;
            case 2:   // a record's size
                Put(b, rec, (r() % 2) ? edge() : Get(b, rec) + (DWORD)(r() % 33) - 16);
                break;
            case 3:   // a record's kind
                Put(b, rec + 4, kind());
                break;
            case 4:   // a payload word
            case 5:
                if (size >= 12) Put(b, rec + 8 + 4 * (r() % ((size - 8) / 4 < 24 ? (size - 8) / 4 : 24)), word());
                break;
            case 6:   // cut
                if (b.size() > from) b.resize(from + r() % (b.size() - from));
                break;
            case 7:   // a record doubled, somewhere
                if (size && size < 65536 && !recs.empty()) {
                    Bytes c(b.begin() + rec, b.begin() + rec + size);
                    b.insert(b.begin() + recs[r() % recs.size()], c.begin(), c.end());
                }
                break;
            case 8:   // a record removed
                if (size && recs.size() > 1) b.erase(b.begin() + rec, b.begin() + rec + size);
                break;
            case 9: {  // a record made up
                DWORD len = 8 + (DWORD)(r() % 3 ? r() % 64 : r() % 600);
                Bytes n(len, 0);
                for (DWORD i = 8; i + 4 <= len; i += 4) Put(n, i, (r() % 2) ? word() : (DWORD)r());
                Put(n, 0, (r() % 5) ? len : edge());
                Put(n, 4, kind());
                size_t to = recs.empty() ? b.size() : recs[r() % recs.size()];
                b.insert(b.begin() + to, n.begin(), n.end());
                break;
            }
            case 10: {  // two neighbours swapped
                size_t next = rec + size;
                size_t size2 = size ? RecordSize(b, next) : 0;
                if (size2) {
                    Bytes a(b.begin() + rec, b.begin() + next), c(b.begin() + next, b.begin() + next + size2);
                    std::copy(c.begin(), c.end(), b.begin() + rec);
                    std::copy(a.begin(), a.end(), b.begin() + rec + size2);
                }
                break;
            }
            case 11:  // texts without their ends: zeros become lead bytes or letters
                for (size_t i = rec + 8; size && i < rec + size && i < rec + 8 + 256; ++i)
                    if (b[i] == 0) b[i] = (r() % 2) ? 0x82 : 'x';
                break;
            case 12:  // the record grown or shrunk in place (its size follows)
                if (size) {
                    size_t at = rec + 8 + (size > 8 ? r() % (size - 8) : 0);
                    if (r() % 2) {
                        size_t n = 1 + r() % 40;
                        b.insert(b.begin() + at, n, (BYTE)r());
                        Put(b, rec, (DWORD)(size + n));
                    } else if (at < rec + size) {
                        size_t n = 1 + r() % (rec + size - at);
                        b.erase(b.begin() + at, b.begin() + at + n);
                        Put(b, rec, (DWORD)(size - n));
                    }
                }
                break;
            }
        }
        return b;
    }
};

// Mutations of a line-oriented text file (lists, settings): bytes changed,
// pieces that matter to a reader put in (quotes, blanks, line ends, NULs,
// lead bytes of code page 932 without their trail, trail bytes 0x5C), runs
// cut out or doubled, lines swapped, the text cut. tokens adds pieces of
// the reader's own format.
inline std::string MutateText(const std::string& seed, Rng& r, const std::vector<std::string>& tokens = {})
{
    static const char* const pieces[] = {"\"", " ", "  ", "\t", "\r\n", "\n", "\r",
                                         "\x81", "\x95\x5C", "\\", "..", ":", "\xFC", "\x82\xA0"};
    std::string b = seed;
    int n = 1 + (int)(r() % 4);
    for (int k = 0; k < n; ++k) {
        size_t at = b.empty() ? 0 : r() % (b.size() + 1);
        switch (r() % 7) {
        case 0:  // a byte changed
            if (!b.empty()) b[r() % b.size()] = (char)r();
            break;
        case 1: {  // a piece put in
            std::string p;
            if (!tokens.empty() && r() % 2)
                p = tokens[r() % tokens.size()];
            else if (r() % 8 == 0)
                p = std::string(1, '\0');
            else
                p = pieces[r() % (sizeof(pieces) / sizeof(pieces[0]))];
            b.insert(at, p);
            break;
        }
        case 2:  // a run cut out
            if (at < b.size()) b.erase(at, 1 + r() % (b.size() - at < 40 ? b.size() - at : 40));
            break;
        case 3:  // a run doubled
            if (at < b.size()) {
                size_t len = 1 + r() % (b.size() - at < 80 ? b.size() - at : 80);
                b.insert(at, b.substr(at, len));
            }
            break;
        case 4: {  // two lines swapped
            size_t a = b.find('\n', at);
            if (a != std::string::npos) {
                size_t e = b.find('\n', a + 1);
                if (e != std::string::npos) {
                    std::string line = b.substr(a + 1, e - a);
                    b.erase(a + 1, e - a);
                    b.insert(0, line);
                }
            }
            break;
        }
        case 5:  // cut
            b.resize(at);
            break;
        case 6:  // a long run
            b.insert(at, std::string(1 + r() % 3000, (char)(r() % 2 ? 'x' : ' ')));
            break;
        }
    }
    return b;
}

// A buffer whose last byte ends right before a page that cannot be read:
// reading past it faults. It grows to hold whatever it is given.
class Guarded {
public:
    Guarded()
    {
        SYSTEM_INFO si;
        GetSystemInfo(&si);
        m_page = si.dwPageSize;
        Make(1);
    }
    ~Guarded() { VirtualFree(m_base, 0, MEM_RELEASE); }
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;
    BYTE* Put(const std::vector<BYTE>& d)
    {
        if (d.size() > m_room) {
            VirtualFree(m_base, 0, MEM_RELEASE);
            Make((d.size() + m_page - 1) / m_page);
        }
        BYTE* p = m_base + m_room - d.size();
        if (!d.empty()) memcpy(p, d.data(), d.size());
        return p;
    }

private:
    void Make(size_t pages)
    {
        m_room = pages * m_page;
        m_base = (BYTE*)VirtualAlloc(nullptr, m_room + m_page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        DWORD old;
        VirtualProtect(m_base + m_room, m_page, PAGE_NOACCESS, &old);
    }
    BYTE* m_base;
    size_t m_room;
    DWORD m_page;
};

}  // namespace vqfuzz
