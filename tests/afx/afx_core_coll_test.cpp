// Arrays, lists and maps.
#include <gtest/gtest.h>
#include "afx/afx.h"
#include <stdint.h>
#include <string>
#include <vector>

namespace {

// Counts live objects, to see that elements are made and ended properly.
struct Tracked
{
    // Each constructor, the copying one included, adds one and the destructor takes one off, while
    // assignment changes nothing. An element built twice, leaked or destroyed twice therefore
    // shows as a wrong total.
    static int live;
    int v;
    // Needed where a container makes elements by itself, as SetSize does.
    Tracked() : v(0) { ++live; }
    Tracked(int x) : v(x) { ++live; }
    Tracked(const Tracked& o) : v(o.v) { ++live; }
    Tracked& operator=(const Tracked& o) { v = o.v; return *this; }
    ~Tracked() { --live; }
    // CList::Find compares elements with this.
    bool operator==(const Tracked& o) const { return v == o.v; }
};
int Tracked::live = 0;

// Turns a string array into standard strings, which the test macros can compare whole and print on
// failure.
template <class A>
std::vector<std::string> strings(const A& a)
{
    std::vector<std::string> r;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) r.push_back(static_cast<LPCSTR>(a[i]));
    return r;
}

// Expects the framework's exception for a bad index or position.
template <class F>
void expectInvalidArg(F f)
{
    bool thrown = false;
    try {
        f();
    } catch (CInvalidArgException* e) {
        // The framework throws exceptions by pointer, so whoever catches one must Delete it. Other
        // exception types are not caught here and fail the test.
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

// The framework exception f throws, by its run-time class name; "" when
// none.
template <class F>
std::string refusal(F f)
{
    try {
        f();
    } catch (CException* e) {
        // The name has to be read before Delete, which ends the object.
        std::string name = e->GetRuntimeClass()->m_lpszClassName;
        e->Delete();
        return name;
    }
    return "";
}

} // namespace

TEST(AfxCoreColl, HugeCountsAndIndexesAreRefusedWithoutTouchingTheArray)
{
    // The largest index there is: adding even 1 to it overflows, which is what the bounds checks
    // must withstand. As a constant it can be used in the lambdas below without being captured.
    const INT_PTR huge = INTPTR_MAX;
    struct Case {
        const char* what;
        // Only lambdas without captures convert to a plain function pointer, so the array is
        // passed in as an argument.
        void (*run)(CStringArray&);
        // Removing outside the array is a bad argument, while growing to an impossible size is a
        // lack of memory; the table expects a different exception class for each.
        const char* refusal;
    } cases[] = {
        {"RemoveAt(1, huge)", [](CStringArray& a) { a.RemoveAt(1, huge); }, "CInvalidArgException"},
        {"RemoveAt(huge, 1)", [](CStringArray& a) { a.RemoveAt(huge, 1); }, "CInvalidArgException"},
        {"RemoveAt(huge, huge)", [](CStringArray& a) { a.RemoveAt(huge, huge); }, "CInvalidArgException"},
        {"InsertAt(1, x, huge)", [](CStringArray& a) { a.InsertAt(1, "x", huge); }, "CMemoryException"},
        {"InsertAt(huge, x)", [](CStringArray& a) { a.InsertAt(huge, "x"); }, "CMemoryException"},
        {"SetAtGrow(huge, x)", [](CStringArray& a) { a.SetAtGrow(huge, "x"); }, "CMemoryException"},
        {"SetSize(huge)", [](CStringArray& a) { a.SetSize(huge); }, "CMemoryException"},
    };
    for (const Case& c : cases) {
        // A fresh array for each case; comparing it afterwards shows that the refusal came before
        // anything was moved.
        CStringArray a;
        a.Add("a");
        a.Add("表");
        a.Add("c");
        EXPECT_EQ(c.refusal, refusal([&] { c.run(a); })) << c.what;
        EXPECT_EQ((std::vector<std::string>{"a", "表", "c"}), strings(a)) << c.what;
    }
    CDWordArray d;
    d.SetSize(4);
    // Index 2 is valid, but 2 + (INTPTR_MAX - 1) overflows. A check that simply added the two
    // could wrap to a negative end and let the call through.
    EXPECT_EQ("CInvalidArgException", refusal([&] { d.RemoveAt(2, huge - 1); }));
    EXPECT_EQ(4, d.GetSize());
}

TEST(AfxCoreColl, ArraysGrowInsertAndRemove)
{
    CStringArray a;
    EXPECT_EQ(0, a.Add("b"));
    a.Add("d");
    a.InsertAt(0, "a");
    // The third argument is a repeat count: a, b, d becomes a, b, c, c, d.
    a.InsertAt(2, "c", 2);
    a.InsertAt(7, "z");  // beyond the end: the array grows with empty strings
    EXPECT_EQ((std::vector<std::string>{ "a", "b", "c", "c", "d", "", "", "z" }), strings(a));
    // Takes out the two empty strings at 5 and 6 that the insertion beyond the end had made; the
    // next line drops one of the two c.
    a.RemoveAt(5, 2);
    a.RemoveAt(2);
    EXPECT_EQ((std::vector<std::string>{ "a", "b", "c", "d", "z" }), strings(a));
    // The size goes from 5 to 7, leaving index 5 empty. Growing may move the elements, so the
    // value must survive the old block being given up.
    a.SetAtGrow(6, a[0]);  // the new element comes from the array itself
    EXPECT_EQ("a", std::string(a[6]));
    EXPECT_EQ(6, a.GetUpperBound());

    CStringArray b;
    b.Copy(a);
    // Source and destination are the same array, so the number to copy must be fixed before it
    // grows: 7 + 7 makes 14.
    b.Append(b);
    EXPECT_EQ(14, b.GetSize());
    CStringArray c;
    c.Add("x");
    b.InsertAt(1, &c);
    EXPECT_EQ("x", std::string(b[1]));

    CDWordArray d;
    d.SetSize(3);
    EXPECT_EQ(0u, d[2]);  // new numbers are zero
    d[1] = 5;
    EXPECT_EQ(5u, d.GetAt(1));
    CPtrArray p;
    // The 16 is the step for later growth, not a size; the array has two elements, so p[2] is
    // refused below.
    p.SetSize(2, 16);
    EXPECT_EQ(nullptr, p[1]);

    // indexes outside the array are refused, not used
    expectInvalidArg([&] { (void)a.GetAt(a.GetSize()); });
    expectInvalidArg([&] { a.SetAt(-1, "x"); });
    // Index 5 is valid, but 5 + 3 goes past the 7 elements; the call is refused as a whole, not
    // cut short.
    expectInvalidArg([&] { a.RemoveAt(5, 3); });
    expectInvalidArg([&] { (void)p[2]; });
    EXPECT_EQ(7, a.GetSize());

    {
        CArray<Tracked> t;
        // The live count runs 10, then 7 after the removal, 11 after four copies are inserted, and
        // 3 at the end. The temporary Tracked(9) is gone once its statement ends, so it does not
        // show in the total.
        t.SetSize(10);
        t.RemoveAt(2, 3);
        t.InsertAt(1, Tracked(9), 4);
        t.SetSize(3);
        EXPECT_EQ(3, Tracked::live);
        EXPECT_EQ(9, t[1].v);
        // Giving back spare room may move the elements to a smaller block; the count must still be
        // 3 afterwards.
        t.FreeExtra();
        EXPECT_EQ(3, Tracked::live);
    }
    EXPECT_EQ(0, Tracked::live);
}

TEST(AfxCoreColl, ListsKeepOrderAndPositions)
{
    CStringList l;
    // A position belongs to its node and stays usable while others are added around it, which the
    // calls below rely on.
    POSITION b = l.AddTail("b");
    l.AddHead("a");
    l.AddTail("d");
    l.InsertAfter(b, "c");
    l.InsertBefore(l.GetHeadPosition(), "0");
    std::vector<std::string> got;
    // GetNext returns the element at pos and moves pos on; it becomes null after the last one,
    // which ends the loop.
    for (POSITION pos = l.GetHeadPosition(); pos;) got.push_back(static_cast<LPCSTR>(l.GetNext(pos)));
    EXPECT_EQ((std::vector<std::string>{ "0", "a", "b", "c", "d" }), got);
    EXPECT_EQ(b, l.Find("b"));
    // With a second argument the search starts after that position, so b does not find itself.
    EXPECT_EQ(nullptr, l.Find("b", b));
    EXPECT_EQ(b, l.FindIndex(2));
    EXPECT_EQ(nullptr, l.FindIndex(5));
    // b is invalid from here on. The list is now 0, a, c, d, and taking both ends leaves a and c.
    l.RemoveAt(b);
    EXPECT_EQ(CString("0"), l.RemoveHead());
    EXPECT_EQ(CString("d"), l.RemoveTail());
    EXPECT_EQ(2, l.GetCount());
    got.clear();
    for (POSITION pos = l.GetTailPosition(); pos;) got.push_back(static_cast<LPCSTR>(l.GetPrev(pos)));
    EXPECT_EQ((std::vector<std::string>{ "c", "a" }), got);
    l.RemoveAll();
    EXPECT_TRUE(l.IsEmpty());
    expectInvalidArg([&] { l.RemoveHead(); });
    expectInvalidArg([&] { l.GetAt(nullptr); });

    {
        CList<Tracked> t(2);  // several blocks of two nodes
        for (int i = 0; i < 7; ++i) t.AddTail(Tracked(i));
        t.RemoveHead();
        // Of 0 to 6 the head 0 and the 4 are removed, leaving 1, 2, 3, 5 and 6: five live objects,
        // the last of them 6.
        t.RemoveAt(t.Find(Tracked(4)));
        EXPECT_EQ(5, Tracked::live);
        EXPECT_EQ(6, t.GetTail().v);
    }
    EXPECT_EQ(0, Tracked::live);

    CTypedPtrList<CPtrList, int*> tp;
    int x = 3;
    tp.AddTail(&x);
    EXPECT_EQ(&x, tp.GetHead());
}

TEST(AfxCoreColl, MapsLookUpReplaceAndIterate)
{
    CMapStringToPtr m;
    int v[300];
    for (int i = 0; i < 3; ++i) m.SetAt("", nullptr);  // one key, one entry
    EXPECT_EQ(1, m.GetCount());
    m.RemoveAll();
    for (int i = 0; i < 300; ++i) {
        CString k;
        k.Format("表%d", i);
        // Indexing with an unknown key creates its entry, which is then assigned.
        m[k] = &v[i];
    }
    EXPECT_EQ(300, m.GetCount());
    void* p = nullptr;
    EXPECT_TRUE(m.Lookup("表150", p));
    EXPECT_EQ(&v[150], p);
    EXPECT_FALSE(m.Lookup("表300", p));
    // Setting a known key replaces its value; no second entry is made, so a single RemoveKey is
    // enough below.
    m.SetAt("表150", &v[0]);
    EXPECT_TRUE(m.Lookup("表150", p));
    EXPECT_EQ(&v[0], p);
    EXPECT_TRUE(m.RemoveKey("表150"));
    EXPECT_FALSE(m.RemoveKey("表150"));
    int seen = 0;
    // GetNextAssoc moves pos on and sets it to null after the last pair. The order is not defined,
    // so only the number is checked: 300 less the removed key is 299.
    for (POSITION pos = m.GetStartPosition(); pos;) {
        CString k;
        void* val;
        m.GetNextAssoc(pos, k, val);
        ++seen;
    }
    EXPECT_EQ(299, seen);

    CMapWordToPtr w;
    w[7] = &v[7];
    EXPECT_TRUE(w.Lookup(7, p));
    EXPECT_FALSE(w.Lookup(8, p));
    CMapStringToString ss;
    ss["a"] = "ソ";
    CString s;
    EXPECT_TRUE(ss.Lookup("a", s));
    EXPECT_EQ(CString("ソ"), s);
    CMapPtrToPtr pp;
    // An empty map has no start position, so a loop like the one above would not run at all.
    EXPECT_EQ(nullptr, pp.GetStartPosition());
    pp[&v[1]] = &v[2];
    EXPECT_EQ(&v[2], pp[&v[1]]);
    // The typed wrapper stores plain pointers and casts on the way out, so Lookup can fill an int*
    // directly.
    CTypedPtrMap<CMapStringToPtr, CString, int*> tm;
    tm.SetAt("k", &v[3]);
    int* ip = nullptr;
    EXPECT_TRUE(tm.Lookup("k", ip));
    EXPECT_EQ(&v[3], ip);
}

// The forms the system's own classes use: reference argument types and
// records as elements.
TEST(AfxCoreColl, TemplatesTakeReferenceArgumentsAndRecords)
{
    struct Rec { int a; double b; };
    // With Rec& as argument type the elements are passed by non-constant reference, so a named
    // record such as r is needed, not a temporary.
    CArray<Rec, Rec&> recs;
    Rec r = { 1, 2.5 };
    recs.Add(r);
    // Index 3 on an array of one makes records 1 and 2 as well, and they must be zeroed: recs[1].a
    // is 0.
    recs.SetAtGrow(3, r);
    EXPECT_EQ(4, recs.GetSize());
    EXPECT_EQ(0, recs[1].a);
    EXPECT_EQ(2.5, recs[3].b);
    CArray<Rec, Rec&> copy;
    copy.Copy(recs);
    copy.InsertAt(0, &recs);
    EXPECT_EQ(8, copy.GetSize());

    CMap<WORD, const WORD&, CString, const CString&> paths;
    // The second byte of 表 has the value of a backslash in code page 932; the path must come back
    // byte for byte.
    paths[7] = "C:\\表\\a.tmp";
    paths.SetAt(9, CString("b"));
    CString s;
    EXPECT_TRUE(paths.Lookup(7, s));
    EXPECT_EQ(CString("C:\\表\\a.tmp"), s);
    EXPECT_TRUE(paths.RemoveKey(9));
    EXPECT_EQ(1, paths.GetCount());

    CArray<HINSTANCE> mods;
    mods.Add(nullptr);
    mods.Add(GetModuleHandleA(nullptr));
    EXPECT_EQ(GetModuleHandleA(nullptr), mods[1]);
}

TEST(AfxCoreColl, StringCollectionsRoundTripThroughArchives)
{
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        CStringArray a;
        a.Add("表");
        a.Add("");
        // 300 characters are more than a length of one byte can express, so the longer form of the
        // length is tested too.
        a.Add(CString('x', 300));
        a.Serialize(ar);
        CStringList l;
        l.AddTail("ソ");
        l.Serialize(ar);
        CDWordArray d;
        d.Add(1);
        d.Add(0xDEADBEEF);
        d.Serialize(ar);
        CUIntArray many;  // read back in several pieces
        for (UINT i = 0; i < 10000; ++i) many.Add(i * 3);
        many.Serialize(ar);
        // Closing writes out what the archive still buffers; the file must be complete before it
        // is read from the start.
        ar.Close();
    }
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    CStringArray a;
    // Loading must replace what the array held, so "old" may not appear in the result.
    a.Add("old");
    a.Serialize(ar);
    EXPECT_EQ((std::vector<std::string>{ "表", "", std::string(300, 'x') }), strings(a));
    CStringList l;
    // The objects carry no names in the stream, so they must be read in the order they were
    // written.
    l.Serialize(ar);
    ASSERT_EQ(1, l.GetCount());
    EXPECT_EQ(CString("ソ"), l.GetHead());
    CDWordArray d;
    d.Serialize(ar);
    ASSERT_EQ(2, d.GetSize());
    EXPECT_EQ(0xDEADBEEFu, d[1]);
    CUIntArray many;
    many.Serialize(ar);
    ASSERT_EQ(10000, many.GetSize());
    EXPECT_EQ(0u, many[0]);
    // Each element is three times its index, so a lost or repeated piece would shift the values:
    // element 4096 must be 12288.
    EXPECT_EQ(4096u * 3, many[4096]);
    EXPECT_EQ(9999u * 3, many[9999]);

    // a count claiming far more than the file holds ends in endOfFile
    CMemFile g;
    {
        CArchive w(&g, CArchive::store);
        // Claims 2147483647 numbers of four bytes each, about 8 GB, while a single one follows.
        w.WriteCount(0x7FFFFFFF);
        w << static_cast<DWORD>(5);
    }
    g.SeekToBegin();
    CArchive r(&g, CArchive::load);
    CDWordArray big;
    // Stays -1 if nothing is thrown, which matches no expected cause.
    int cause = -1;
    try {
        big.Serialize(r);
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(CArchiveException::endOfFile, cause);
    CPtrArray ptrs;
    bool refused = false;
    try {
        // A pointer has no meaning outside its process, so a pointer array refuses to be archived
        // at all.
        ptrs.Serialize(r);
    } catch (CNotSupportedException* e) {
        refused = true;
        e->Delete();
    }
    EXPECT_TRUE(refused);
}
