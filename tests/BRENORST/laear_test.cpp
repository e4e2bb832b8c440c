// Dynamic arrays.
#include <gtest/gtest.h>
#include "BRENORST/BRENORST.h"
#include <vector>

namespace {

// Checks an array of fixed-size elements that is reached through a handle: growth, insertion,
// deletion, sorting, locking and scripted failures. Contents copies the elements out under a lock
// and Keys reduces them to their keys, so the tests compare plain vectors. The index (UINT)-1
// stands for the end, which means append on insertion and the last element on deletion.
struct Rec {
    UINT key;
    // ByKey ignores this field, so it tells elements with equal keys apart.
    UINT tag;
};

int ByKey(const void* a, const void* b)
{
    UINT x = static_cast<const Rec*>(a)->key, y = static_cast<const Rec*>(b)->key;
    // Compared instead of subtracted, because an unsigned difference wraps: 1 - 0xFFFFFFFF gives
    // 2, which would look greater.
    return x < y ? -1 : x > y ? 1 : 0;
}

std::vector<Rec> Contents(HLAEAR h)
{
    UINT n = laearGetNum(h);
    const Rec* p = static_cast<const Rec*>(laearLock(h));
    std::vector<Rec> v(p, p + n);
    // The copy is complete before the unlock. A lock left behind would make later insertions fail
    // with ERROR_LOCKED.
    laearUnlock(h);
    return v;
}

std::vector<UINT> Keys(HLAEAR h)
{
    std::vector<UINT> k;
    for (const Rec& r : Contents(h))
        k.push_back(r.key);
    return k;
}

TEST(DynamicArray, InsertDeleteAndSizeKeepOrderAcrossGrowth)
{
    HLAEAR h = laearCreate(sizeof(Rec), 1, 2);
    ASSERT_NE(h, nullptr);
    for (UINT i = 0; i < 5; ++i) {
        Rec r{i, 0};
        ASSERT_TRUE(laearIns(h, &r, (UINT)-1));
    }
    Rec first{100, 0}, mid{200, 0};
    ASSERT_TRUE(laearIns(h, &first, 0));
    // The index counts the element just put in front: in 100, 0, 1, 2, 3, 4 position 3 holds 2, so
    // 200 goes before it.
    ASSERT_TRUE(laearIns(h, &mid, 3));
    EXPECT_EQ(Keys(h), (std::vector<UINT>{100, 0, 1, 200, 2, 3, 4}));
    Rec past{9, 0};
    EXPECT_FALSE(laearIns(h, &past, 8));   // beyond the end
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    ASSERT_TRUE(laearDel(h, (UINT)-1));
    ASSERT_TRUE(laearDel(h, 0));
    // Five of the seven elements are left, with indexes 0 to 4, so 5 is the first one refused.
    EXPECT_FALSE(laearDel(h, 5));
    EXPECT_EQ(Keys(h), (std::vector<UINT>{0, 1, 200, 2, 3}));
    ASSERT_TRUE(laearSetNum(h, 7));
    EXPECT_EQ(Keys(h), (std::vector<UINT>{0, 1, 200, 2, 3, 0, 0}));   // new elements are zero
    ASSERT_TRUE(laearSetNum(h, 0));
    EXPECT_FALSE(laearDel(h, (UINT)-1));
    EXPECT_TRUE(laearDestroy(h));
}

TEST(DynamicArray, InsertingAnElementOfTheBlockItself)
{
    HLAEAR h = laearCreate(sizeof(Rec), 1, 1);
    Rec r{1, 2};
    ASSERT_TRUE(laearIns(h, &r, (UINT)-1));
    Rec* p = static_cast<Rec*>(laearLock(h));
    // This address is good only until the block moves, so the insertion has to save the element
    // before it gives up the old block.
    Rec* inside = p;
    laearUnlock(h);
    ASSERT_TRUE(laearIns(h, inside, (UINT)-1));   // the block moves while it is read
    EXPECT_EQ(Contents(h).back().tag, 2u);
    laearDestroy(h);
}

TEST(DynamicArray, SortedInsertionPutsEqualsAfterwards)
{
    HLAEAR h = laearCreate(sizeof(Rec), 0, 10);
    struct { UINT key, tag; int at; } cases[] = {
        {5, 1, 0}, {3, 2, 0}, {9, 3, 2}, {5, 4, 2}, {1, 5, 0}, {9, 6, 5},
    };
    for (auto& c : cases) {
        Rec r{c.key, c.tag};
        // With keys 3, 5, 9 stored, the second 5 goes behind its equal to index 2; the last 9
        // follows 1, 3, 5, 5, 9 at index 5.
        EXPECT_EQ(laearInsSort(h, &r, &ByKey), c.at) << c.tag;
    }
    std::vector<UINT> tags;
    for (const Rec& r : Contents(h))
        tags.push_back(r.tag);
    EXPECT_EQ(tags, (std::vector<UINT>{5, 2, 1, 4, 3, 6}));
    // A failure answers -2, which cannot be taken for a position.
    EXPECT_EQ(laearInsSort(h, &cases[0], nullptr), -2);
    laearDestroy(h);
}

TEST(DynamicArray, LockedArraysAndBadHandlesRefuseChanges)
{
    HLAEAR h = laearCreate(4, 4, 4);
    UINT v = 1;
    ASSERT_NE(laearLock(h), nullptr);
    EXPECT_FALSE(laearIns(h, &v, (UINT)-1));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_LOCKED);
    EXPECT_EQ(laearInsSort(h, &v, [](const void*, const void*) { return 0; }), -2);
    EXPECT_FALSE(laearSetNum(h, 3));
    EXPECT_TRUE(laearUnlock(h));
    EXPECT_FALSE(laearUnlock(h));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_LOCKED);
    EXPECT_TRUE(laearDestroy(h));
    EXPECT_FALSE(laearGetNum(nullptr));
    EXPECT_FALSE(laearIns(nullptr, &v, 0));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_EQ(laearCreate(0, 1, 1), nullptr);
}

TEST(DynamicArray, ScriptedAnswersReplaceTheCall)
{
    lscriptClear();
    // The scripted answer holds the return value and the last error. It serves one call, so the
    // next laearCreate really runs.
    lscriptPush("laearCreate", 0, ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(laearCreate(4, 1, 1), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
    HLAEAR h = laearCreate(4, 1, 1);
    ASSERT_NE(h, nullptr);
    UINT v = 3;
    lscriptPush("laearIns", FALSE, ERROR_OUTOFMEMORY);
    EXPECT_FALSE(laearIns(h, &v, (UINT)-1));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_OUTOFMEMORY);
    EXPECT_EQ(laearGetNum(h), 0u);   // the failed call did nothing
    EXPECT_TRUE(laearIns(h, &v, (UINT)-1));
    EXPECT_EQ(laearGetNum(h), 1u);
    laearDestroy(h);
}

} // namespace
