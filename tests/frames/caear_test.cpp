// The array template B_CAEAR<T> over the dynamic arrays of BRENORST.
#include <gtest/gtest.h>
#include "bliCAEAR.h"
#include "BRENORST/ltrace.h"
#include <cstring>
#include <vector>

namespace {

struct Entry {   // 8 bytes: a command id and a value
    UINT id;
    UINT value;
};
static_assert(sizeof(B_CAEAR<Entry>) == 28);

struct Big {   // 68 bytes, like a toolbar item record
    UINT id;
    char text[64];
};

int ById(const void* a, const void* b)
{
    UINT x = static_cast<const Entry*>(a)->id, y = static_cast<const Entry*>(b)->id;
    return x < y ? -1 : x > y ? 1 : 0;
}

int ByValue(const void* a, const void* b)
{
    UINT x = static_cast<const Entry*>(a)->value, y = static_cast<const Entry*>(b)->value;
    return x < y ? -1 : x > y ? 1 : 0;
}

template <class T>
std::vector<UINT> Ids(const B_CAEAR<T>& a)
{
    std::vector<UINT> v;
    for (UINT i = 0; i < a.GetSize(); ++i)
        v.push_back(a.GetAt(i)->id);
    return v;
}

// The seven words of the record, in order.
template <class T>
std::vector<DWORD> Words(const B_CAEAR<T>& a)
{
    DWORD w[7];
    std::memcpy(w, static_cast<const void*>(&a), sizeof w);
    return std::vector<DWORD>(w, w + 7);
}

struct CaearFixture : ::testing::Test {
    void SetUp() override
    {
        lscriptClear();
        ltraceClear();
        ltraceEnable(TRUE);
    }
    void TearDown() override
    {
        ltraceEnable(FALSE);
        ltraceClear();
        lscriptClear();
    }
};

TEST_F(CaearFixture, RecordLayoutAndLockedBlock)
{
    B_CAEAR<Entry> none;
    EXPECT_EQ(Words(none), std::vector<DWORD>(7, 0));
    B_CAEAR<Entry> a(3, 10, &ById);
    Entry e{7, 70};
    ASSERT_TRUE(a.Add(&e));
    auto w = Words(a);
    EXPECT_EQ(w[0], 0u);                                   // error
    EXPECT_NE(w[1], 0u);                                   // handle
    EXPECT_EQ(w[2], 1u);                                   // count
    EXPECT_EQ(w[3], (DWORD)(uintptr_t)&ById);              // compare function
    EXPECT_EQ(w[4], (DWORD)(uintptr_t)a.GetAt(0));         // locked block
    EXPECT_EQ(w[5], 3u);
    EXPECT_EQ(w[6], 10u);
    // Between operations the block is locked: the library refuses changes.
    EXPECT_FALSE(laearIns(reinterpret_cast<HLAEAR>(w[1]), &e, (UINT)-1));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_LOCKED);
}

TEST_F(CaearFixture, InsertRemoveFindAndSize)
{
    B_CAEAR<Entry> a;
    EXPECT_FALSE(a.IsCreated());
    ASSERT_TRUE(a.Create(2, 1));
    Entry e[] = {{1, 10}, {2, 20}, {3, 30}, {1, 40}};
    for (auto& x : e)
        ASSERT_TRUE(a.Add(&x));
    Entry front{9, 90};
    ASSERT_TRUE(a.Insert(&front, 0));
    EXPECT_EQ(Ids(a), (std::vector<UINT>{9, 1, 2, 3, 1}));

    // Without a compare function only the first word counts.
    UINT at = 99;
    Entry key{1, 12345};
    ASSERT_TRUE(a.Find(&key, &at));
    EXPECT_EQ(at, 1u);
    Entry absent{5, 10};
    at = 99;
    EXPECT_FALSE(a.Find(&absent, &at));
    EXPECT_EQ(at, 99u);   // untouched

    ASSERT_TRUE(a.RemoveAt(0));
    ASSERT_TRUE(a.Delete((UINT)-1));
    EXPECT_EQ(Ids(a), (std::vector<UINT>{1, 2, 3}));
    ASSERT_TRUE(a.SetSize(5));
    EXPECT_EQ(a.GetSize(), 5u);
    EXPECT_EQ(a.GetAt(4)->id, 0u);
    ASSERT_TRUE(a.SetSize(2));
    EXPECT_EQ(Ids(a), (std::vector<UINT>{1, 2}));
    ASSERT_TRUE(a.RemoveAll());
    EXPECT_EQ(a.GetSize(), 0u);
    EXPECT_TRUE(a.IsCreated());   // the array itself stays
    EXPECT_FALSE(a.RemoveAt(0));  // empty: refused, and no error remembered
    EXPECT_TRUE(a.Add(&front));
    EXPECT_TRUE(a.Destroy());
    EXPECT_EQ(Words(a), std::vector<DWORD>(7, 0));
}

TEST_F(CaearFixture, CreateKeepsWhatIsThere)
{
    B_CAEAR<Entry> a(4, 8, &ByValue);
    EXPECT_TRUE(a.Create(1, 1, &ById));   // exists: nothing changes
    EXPECT_EQ(Words(a)[3], (DWORD)(uintptr_t)&ByValue);
    EXPECT_EQ(Words(a)[5], 4u);
    EXPECT_EQ(Words(a)[6], 8u);

    // A constructor whose creation fails keeps its compare function, and
    // the failure: Create refuses until Destroy.
    lscriptPush("laearCreate", 0, ERROR_NOT_ENOUGH_MEMORY);
    B_CAEAR<Entry> failed(2, 2, &ByValue);
    EXPECT_FALSE(failed.IsCreated());
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(Words(failed)[0], (DWORD)ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_FALSE(failed.Create(2, 2));

    // A copy of it has the compare function and no array; a Create without
    // a compare function keeps it.
    B_CAEAR<Entry> d;
    d = failed;
    EXPECT_FALSE(d.IsCreated());
    ASSERT_TRUE(d.Create(5, 5, nullptr));
    Entry e[] = {{1, 30}, {2, 10}, {3, 20}};
    for (auto& x : e)
        d.Add(&x);
    Entry key{0, 20};
    UINT at = 0;
    ASSERT_TRUE(d.Find(&key, &at));
    EXPECT_EQ(at, 2u);
    EXPECT_EQ(Words(d)[5], 5u);
}

TEST_F(CaearFixture, SortedInsertion)
{
    B_CAEAR<Entry> a(0, 10, &ById);
    struct { UINT id; int at; } cases[] = {{50, 0}, {20, 0}, {80, 2}, {20, 1}, {10, 0}};
    for (auto& c : cases) {
        Entry e{c.id, 0};
        EXPECT_EQ(a.InsSort(&e), c.at) << c.id;
    }
    EXPECT_EQ(Ids(a), (std::vector<UINT>{10, 20, 20, 50, 80}));
    // A given compare function replaces the stored one.
    Entry v{0, 0};
    B_CAEAR<Entry> b(0, 10);
    EXPECT_EQ(b.InsSort(&v), -2);   // no order at all: fails and is remembered
    EXPECT_FALSE(b.Add(&v));

    // A refusal of the library (negative, not -2) keeps count in step.
    lscriptPush("laearInsSort", -1, 0);
    Entry w{60, 0};
    EXPECT_EQ(a.InsSort(&w), -1);
    EXPECT_EQ(a.GetSize(), 5u);
    EXPECT_TRUE(a.Add(&w));   // no error remembered
}

// Each failing library call: the operation fails, the array is as it was
// (same elements, block locked again), the error is remembered and left as
// the last error, later changes refuse without calling the library, and
// Destroy clears it so that Create works again.
TEST_F(CaearFixture, AFailedChangeLeavesTheArrayAsItWas)
{
    enum Op { Insert, Add, InsSortOp, RemoveAt, SetSize };
    struct Case { const char* call; Op op; } cases[] = {
        {"laearIns", Insert},     {"laearUnlock", Insert}, {"laearIns", Add},       {"laearInsSort", InsSortOp},
        {"laearUnlock", InsSortOp}, {"laearDel", RemoveAt}, {"laearUnlock", RemoveAt}, {"laearSetNum", SetSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.op));
        B_CAEAR<Entry> a(2, 2, &ById);
        Entry e[] = {{1, 0}, {2, 0}, {3, 0}};
        for (auto& x : e)
            ASSERT_TRUE(a.Add(&x));
        lscriptPush(c.call, c.op == InsSortOp && std::strcmp(c.call, "laearInsSort") == 0 ? -2 : 0,
                    ERROR_OUTOFMEMORY);
        Entry n{0, 0};
        BOOL ok = TRUE;
        switch (c.op) {
        case Insert: ok = a.Insert(&n, 1); break;
        case Add: ok = a.Add(&n); break;
        case InsSortOp: ok = a.InsSort(&n) >= 0; break;
        case RemoveAt: ok = a.RemoveAt(0); break;
        case SetSize: ok = a.SetSize(10); break;
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_OUTOFMEMORY);
        EXPECT_FALSE(lscriptPending(c.call));
        EXPECT_EQ(Ids(a), (std::vector<UINT>{1, 2, 3}));
        EXPECT_EQ(Words(a)[0], (DWORD)ERROR_OUTOFMEMORY);
        HLAEAR h = reinterpret_cast<HLAEAR>(Words(a)[1]);
        EXPECT_FALSE(laearSetNum(h, 0));   // still locked
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_LOCKED);

        ltraceClear();
        EXPECT_FALSE(a.Add(&n));
        EXPECT_EQ(a.InsSort(&n), -2);
        EXPECT_FALSE(a.RemoveAt(0));
        EXPECT_FALSE(a.RemoveAll());
        EXPECT_FALSE(a.SetSize(0));
        EXPECT_FALSE(a.Create(1, 1));
        EXPECT_TRUE(ltraceEntries("laear").empty());   // the library was not called
        UINT at = 0;
        Entry key{3, 0};
        EXPECT_TRUE(a.Find(&key, &at));   // reading still works
        EXPECT_EQ(at, 2u);

        ASSERT_TRUE(a.Destroy());
        EXPECT_EQ(Words(a), std::vector<DWORD>(7, 0));
        ASSERT_TRUE(a.Create(1, 1));
        EXPECT_TRUE(a.Add(&n));
        lscriptClear();
    }
}

TEST_F(CaearFixture, ArraysNeverCreatedRefuseEverything)
{
    B_CAEAR<Entry> a;
    Entry e{1, 1};
    UINT at = 0;
    EXPECT_FALSE(a.Insert(&e, 0));
    EXPECT_FALSE(a.Add(&e));
    EXPECT_EQ(a.InsSort(&e, &ById), -2);
    EXPECT_FALSE(a.RemoveAt((UINT)-1));
    EXPECT_FALSE(a.RemoveAll());
    EXPECT_FALSE(a.SetSize(3));
    EXPECT_FALSE(a.Find(&e, &at));
    EXPECT_EQ(a.GetSize(), 0u);
    EXPECT_TRUE(a.Destroy());
    EXPECT_EQ(Words(a), std::vector<DWORD>(7, 0));   // nothing remembered
}

TEST_F(CaearFixture, CopiesOwnTheirElements)
{
    B_CAEAR<Big> src(1, 1);
    for (UINT i = 1; i <= 3; ++i) {
        Big b{i, {}};
        std::snprintf(b.text, sizeof b.text, "item %u", i);
        ASSERT_TRUE(src.Add(&b));
    }
    B_CAEAR<Big> copy(src);
    EXPECT_EQ(Ids(copy), Ids(src));
    EXPECT_STREQ(copy.GetAt(2)->text, "item 3");
    EXPECT_NE(copy.GetAt(0), src.GetAt(0));
    copy.GetAt(0)->id = 100;
    ASSERT_TRUE(copy.RemoveAt((UINT)-1));
    EXPECT_EQ(Ids(src), (std::vector<UINT>{1, 2, 3}));

    B_CAEAR<Big> target(5, 5);
    Big t{77, {}};
    target.Add(&t);
    target = src;   // the old array is replaced
    EXPECT_EQ(Ids(target), (std::vector<UINT>{1, 2, 3}));
    EXPECT_EQ(Words(target)[5], 1u);

    target = target;   // onto itself: unchanged
    EXPECT_EQ(Ids(target), (std::vector<UINT>{1, 2, 3}));
    EXPECT_STREQ(target.GetAt(1)->text, "item 2");

    B_CAEAR<Big> never;
    target = never;
    EXPECT_FALSE(target.IsCreated());
    EXPECT_EQ(target.GetSize(), 0u);

    B_CAEAR<Big> empty(4, 4);
    B_CAEAR<Big> emptyCopy(empty);
    EXPECT_TRUE(emptyCopy.IsCreated());
    EXPECT_EQ(emptyCopy.GetSize(), 0u);
    EXPECT_TRUE(emptyCopy.Add(&t));
}

TEST_F(CaearFixture, AFailedCopyHoldsNoElements)
{
    B_CAEAR<Entry> src(2, 2);
    Entry e[] = {{1, 0}, {2, 0}};
    for (auto& x : e)
        src.Add(&x);

    lscriptPush("laearCreate", 0, ERROR_NOT_ENOUGH_MEMORY);
    B_CAEAR<Entry> noArray(src);
    EXPECT_FALSE(noArray.IsCreated());
    EXPECT_EQ(noArray.GetSize(), 0u);   // no count without a block
    EXPECT_EQ(Words(noArray)[0], (DWORD)ERROR_NOT_ENOUGH_MEMORY);

    B_CAEAR<Entry> notSized(1, 1);
    lscriptPush("laearSetNum", 0, ERROR_NOT_ENOUGH_MEMORY);
    notSized = src;
    EXPECT_TRUE(notSized.IsCreated());
    EXPECT_EQ(notSized.GetSize(), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_FALSE(notSized.Add(&e[0]));
    EXPECT_TRUE(notSized.Destroy());
    EXPECT_EQ(Ids(src), (std::vector<UINT>{1, 2}));
}

TEST_F(CaearFixture, AssignmentRaisesWhenTheOldArrayCannotBeDestroyed)
{
    B_CAEAR<Entry> src(1, 1);
    B_CAEAR<Entry> target(1, 1);
    Entry e{5, 0};
    target.Add(&e);
    lscriptPush("laearDestroy", 0, ERROR_INVALID_HANDLE);
    try {
        target = src;
        FAIL() << "no exception";
    } catch (const LSYS_CStdException& x) {
        EXPECT_EQ(x.GetLine(), 925);
        EXPECT_STREQ(x.GetPath(), "bliCAEAR");
    }
    EXPECT_EQ(Ids(target), (std::vector<UINT>{5}));   // the old array is still there
}

} // namespace
