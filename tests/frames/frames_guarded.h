// Bytes that end right before a page the process may not read, so that a
// reader that reads one byte past them faults at once.
#pragma once
#include <windows.h>
#include <cstring>
#include <vector>

// Supplies the fuzz tests with damaged input and with a place to read it from. CFuzzRandom turns a
// seed into a repeatable run of mutations, so a failing round comes back on the next run, and
// CGuardedBytes copies the result against a no-access page.
class CGuardedBytes {
public:
    explicit CGuardedBytes(const std::vector<unsigned char>& bytes) : m_n(bytes.size())
    {
        SYSTEM_INFO si;
        ::GetSystemInfo(&si);
        const size_t page = si.dwPageSize;
        // Pages for the data, rounded up, plus the guard page. With 4096-byte pages, 100 bytes
        // take two pages and no bytes take the guard page alone.
        m_total = ((m_n + page - 1) / page + 1) * page;
        m_base = static_cast<unsigned char*>(::VirtualAlloc(nullptr, m_total, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        ::VirtualProtect(m_base + m_total - page, page, PAGE_NOACCESS, &old);
        // The data ends at the guard page, so its start is usually unaligned: 100 bytes start at
        // offset 3996.
        m_p = m_base + (m_total - page) - m_n;
        if (m_n)
            std::memcpy(m_p, bytes.data(), m_n);
    }
    ~CGuardedBytes() { ::VirtualFree(m_base, 0, MEM_RELEASE); }
    CGuardedBytes(const CGuardedBytes&) = delete;
    CGuardedBytes& operator=(const CGuardedBytes&) = delete;
    const unsigned char* Data() const { return m_p; }
    size_t Size() const { return m_n; }

private:
    size_t m_n;
    size_t m_total = 0;
    unsigned char* m_base = nullptr;
    unsigned char* m_p = nullptr;
};

// A small deterministic generator for mutations.
class CFuzzRandom {
public:
    // A zero state would stay zero through the shifts in Next, so seed 0 becomes 1.
    explicit CFuzzRandom(unsigned seed) : m_state(seed ? seed : 1) {}
    unsigned Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    unsigned Below(unsigned n) { return n ? Next() % n : 0; }

    // One mutation of a byte string: flips, set bytes, 32-bit fields set to
    // hostile values, cuts and duplications.
    std::vector<unsigned char> Mutate(const std::vector<unsigned char>& in)
    {
        std::vector<unsigned char> b = in;
        const unsigned rounds = 1 + Below(4);
        // An emptied string ends the rounds, since the cases index into b.
        for (unsigned r = 0; r < rounds && !b.empty(); ++r) {
            switch (Below(6)) {
            case 0:
                // Flips exactly one bit.
                b[Below(static_cast<unsigned>(b.size()))] ^= static_cast<unsigned char>(1u << Below(8));
                break;
            case 1:
                b[Below(static_cast<unsigned>(b.size()))] = static_cast<unsigned char>(Next());
                break;
            case 2: {
                static const unsigned hostile[] = {0, 1, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu, 0xFFFF, 0x10000};
                size_t at = Below(static_cast<unsigned>(b.size()));
                unsigned v = hostile[Below(8)];
                for (int i = 0; i < 4 && at + i < b.size(); ++i)
                    b[at + i] = static_cast<unsigned char>(v >> (8 * i));
                break;
            }
            case 3:
                // The new length may be 0 or the full length, so a mutation can leave the bytes
                // unchanged.
                b.resize(Below(static_cast<unsigned>(b.size()) + 1));
                break;
            case 4: {
                size_t at = Below(static_cast<unsigned>(b.size()));
                b.insert(b.begin() + static_cast<long>(at), static_cast<unsigned char>(Next()));
                break;
            }
            default: {
                size_t at = Below(static_cast<unsigned>(b.size()));
                size_t n = Below(64);
                // Up to 63 bytes, clipped at the end; the length stays the same.
                for (size_t i = 0; i < n && at + i < b.size(); ++i)
                    b[at + i] = 0xFF;
                break;
            }
            }
        }
        return b;
    }

private:
    unsigned m_state;
};
