// The process's small-block heap: classes, blocks shared between modules
// and the C++ run-time, and several threads at once.
#include <windows.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <thread>
#include <vector>
#include "vqheap.h"

namespace {

// Checks the small-block heap from one thread, then across the C and C++ run-times, then under
// concurrency. The tests share no fixture, only the process's heap, so blocks freed by one may be
// handed out in the next. Ownership is asked through vqheapOwns, and overlaps show up as
// overwritten fill patterns.
TEST(Heap, SmallBlocksComeFromTheClassesAndKeepTheirBytes)
{
    std::vector<std::pair<BYTE*, size_t>> blocks;
    for (size_t n = 0; n <= VQHEAP_MAX_SMALL + 8; ++n) {
        BYTE* p = (BYTE*)vqheapAlloc(n);
        ASSERT_NE(p, nullptr) << n;
        EXPECT_EQ((ULONG_PTR)p % 8, 0u) << n;
        EXPECT_EQ(vqheapOwns(p) != 0, n <= VQHEAP_MAX_SMALL) << n;
        memset(p, (int)(n & 0xFF), n);
        blocks.push_back({p, n});
    }
    // No block is freed before this pass, so one overlapping a later block would show that block's
    // fill value.
    for (auto& b : blocks) {
        for (size_t i = 0; i < b.second; ++i) ASSERT_EQ(b.first[i], (BYTE)(b.second & 0xFF)) << b.second;
        vqheapFree(b.first);
    }
    vqheapFree(nullptr);
}

TEST(Heap, TheRunTimesBlocksAndOperatorNewGoThroughIt)
{
    // a block of the C run-time
    void* m = malloc(24);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(vqheapOwns(m));
    vqheapFree(m);
    // this module's operator new
    int* i = new int(7);
    EXPECT_TRUE(vqheapOwns(i));
    delete i;
    std::string s(100, 'q');
    s += std::string(100, 'r');   // grown inside the C++ run-time
    EXPECT_EQ(s.size(), 200u);
    EXPECT_EQ(s[150], 'r');
}

TEST(Heap, ABlockFreedByTheCppRunTimeComesBack)
{
    HMODULE rt = GetModuleHandleA("libstdc++-6.dll");
    ASSERT_NE(rt, nullptr);
    typedef void(__cdecl * DeleteProc)(void*);
    // _ZdlPv is the mangled name of operator delete(void*); looking it up reaches the library's
    // own export, not this module's delete.
    DeleteProc runtimeDelete = (DeleteProc)(void*)GetProcAddress(rt, "_ZdlPv");
    ASSERT_NE(runtimeDelete, nullptr);
    void* p = vqheapAlloc(40);
    ASSERT_TRUE(vqheapOwns(p));
    runtimeDelete(p);
    // the class hands out the block it got back first
    void* q = vqheapAlloc(40);
    // Holds only while nothing else allocates from this class between the free and the second
    // request.
    EXPECT_EQ(q, p);
    runtimeDelete(q);
    EXPECT_TRUE(HeapValidate((HANDLE)_get_heap_handle(), 0, nullptr));
}

TEST(Heap, ThreadsNeverShareABlock)
{
    const int kThreads = 4, kRounds = 20000;
    std::vector<std::thread> threads;
    std::vector<int> bad(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &bad] {
            std::vector<std::pair<DWORD*, size_t>> held;
            unsigned r = 12345u + (unsigned)t;
            for (int i = 0; i < kRounds; ++i) {
                r = r * 1103515245u + 12345u;
                size_t words = 1 + (r >> 8) % (VQHEAP_MAX_SMALL / 4);
                DWORD* p = (DWORD*)vqheapAlloc(words * 4);
                // The top byte names the thread and the low 24 bits the round, which 20000 rounds
                // never overflow: thread 2 in round 5 writes 0x02000005.
                for (size_t k = 0; k < words; ++k) p[k] = (DWORD)(t << 24) | (DWORD)i;
                held.push_back({p, words});
                if (held.size() > 64 || (r & 0x10000)) {
                    size_t at = (r >> 4) % held.size();
                    auto b = held[at];
                    for (size_t k = 0; k < b.second; ++k)
                        if ((b.first[k] >> 24) != (DWORD)t) ++bad[t];
                    vqheapFree(b.first);
                    // The last entry fills the gap; b is a copy, so overwriting the slot is
                    // harmless.
                    held[at] = held.back();
                    held.pop_back();
                }
            }
            for (auto& b : held) vqheapFree(b.first);
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(bad[t], 0) << t;
}

}  // namespace
