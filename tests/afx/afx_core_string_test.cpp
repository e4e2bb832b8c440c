// CString: code page 932 searching and case, editing, formatting,
// resources and the buffer.
#include <gtest/gtest.h>
#include "afx/afx.h"
#include <string>

namespace {

// Takes the length from GetLength, not from the first zero, so the comparison covers each stored
// byte and does not depend on the CString operators under test.
std::string bytes(const CString& s) { return std::string(static_cast<LPCSTR>(s), s.GetLength()); }

} // namespace

// The trail byte 0x5C of 表 (95 5C), ソ (83 5C), 能 (94 5C) is no backslash.
TEST(AfxCoreString, SearchesSkipTrailBytes)
{
    // The expected values are byte offsets, with -1 for no match. In "C:\\表\\ソ.txt" the bytes at 2
    // and 5 are real backslashes, while those at 4 and 7 are trail bytes.
    struct Case { const char* text; char ch; int find; int reverse; };
    const Case cases[] = {
        { "表", '\\', -1, -1 },
        { "ソ", '\\', -1, -1 },
        { "C:\\表\\ソ.txt", '\\', 2, 5 },
        { "能\\", '\\', 2, 2 },
        { "\\表", '\\', 0, 0 },
        { "ア", 'A', -1, -1 },        // 83 41: trail 'A'
        { "ヂa", 'a', 2, 2 },         // 83 61: trail 'a'
        { "abcab", 'b', 1, 4 },
        { "", 'x', -1, -1 },
        { "a\\\x95", '\\', 1, 1 },  // a lead byte cut off at the end ends the scan
    };
    for (const Case& c : cases) {
        CString s(c.text);
        EXPECT_EQ(c.find, s.Find(c.ch)) << c.text;
        EXPECT_EQ(c.reverse, s.ReverseFind(c.ch)) << c.text;
    }
    CString path("表\\ソ");
    // The bytes are 95 5C 5C 83 5C. Offset 1 is the trail byte of 表, so the search goes on at 2
    // and finds the real backslash there. From 3 on only a trail byte is left.
    EXPECT_EQ(2, path.Find('\\', 1));    // a start inside 表 moves to the next character
    EXPECT_EQ(-1, path.Find('\\', 3));
    // The bytes 5C 78 do occur at offset 1, but they begin inside a character and so are no match.
    EXPECT_EQ(-1, CString("表x").Find("\\x"));
    EXPECT_EQ(2, CString("表\\x").Find("\\x"));
    EXPECT_EQ(2, CString("表表").Find("表", 1));
    EXPECT_EQ(0, CString("abc").Find(""));
    EXPECT_EQ(2, CString("ソ/x").FindOneOf("\\/"));
    EXPECT_EQ(-1, CString("ソ表").FindOneOf("\\"));
}

TEST(AfxCoreString, CaseChangesOnlyAsciiLetters)
{
    CString s("abcヂア表ｱxyz");
    s.MakeUpper();
    // ヂ is 83 61, and 0x61 is also 'a'. Upper-casing each byte would make it 83 41, which is ア.
    // MakeLower has the opposite trap in ア.
    EXPECT_EQ(std::string("ABC\x83\x61\x83\x41\x95\x5C\xB1XYZ"), bytes(s));
    s.MakeLower();
    EXPECT_EQ(std::string("abc\x83\x61\x83\x41\x95\x5C\xB1xyz"), bytes(s));
    CString w("Ｂb");  // full-width letters stay
    w.MakeUpper();
    EXPECT_EQ(std::string("\x82\x61" "B"), bytes(w));

    CString r("a表bソ");
    r.MakeReverse();
    EXPECT_EQ(CString("ソb表a"), r);
    // A lead byte with nothing after it counts as a character of its own, so it moves as one byte
    // and nothing is read beyond the end.
    CString cut("x\x95");
    cut.MakeUpper().MakeReverse();
    EXPECT_EQ(std::string("\x95X"), bytes(cut));

    EXPECT_EQ(0, CString("ABC").CompareNoCase("abc"));
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
    // ア (83 41) and ヂ (83 61) differ only in a trail byte: not folded
    EXPECT_NE(0, CString("ア").CompareNoCase("ヂ"));
    EXPECT_LT(CString("abc").Compare("abd"), 0);
    // As a signed char 0xB1 would be negative and sort before 'a'.
    EXPECT_GT(CString("\xB1").Compare("a"), 0);  // bytes compare unsigned
    // characters compare by code: ｱ (B1) before 亜 (88 9F), though its byte is larger
    EXPECT_LT(CString("ｱ").Compare("亜"), 0);
    EXPECT_LT(CString("ｱ").CompareNoCase("亜"), 0);
    EXPECT_TRUE(CString("ｱ") < CString("亜"));
    EXPECT_TRUE(CString("x") == "x");
    EXPECT_TRUE("y" != CString("x"));
    EXPECT_TRUE(CString("a") < CString("b"));
    EXPECT_TRUE("b" > CString("a"));
}

TEST(AfxCoreString, EditingKeepsDoubleByteCharactersWhole)
{
    struct Case { const char* text; const char* trimmed; };
    // "表\\" is 95 5C 5C: just the last byte goes. "C:\\表" also ends in 5C but stays whole, which
    // the last byte alone cannot tell: the characters before it decide.
    const Case trims[] = {
        { "表\\", "表" },
        { "C:\\表", "C:\\表" },
        { "ソ\\\\", "ソ" },
        { "\\\\", "" },
        { "", "" },
    };
    for (const Case& c : trims) {
        CString s(c.text);
        s.TrimRight('\\');
        EXPECT_EQ(CString(c.trimmed), s) << c.text;
    }
    CString t("  \t表 a \r\n");
    t.Trim();
    EXPECT_EQ(CString("表 a"), t);
    CString l("\\\\ソ");
    l.TrimLeft("\\");
    EXPECT_EQ(CString("ソ"), l);
    // The set is made of characters, not bytes. Trimming stops at x, so the two 表 in front of it
    // stay.
    CString set("表表x表");
    set.TrimRight("表");
    EXPECT_EQ(CString("表表x"), set);

    CString p("表\\ソ\\能");
    // The result is the number of replacements, and the trail bytes of ソ and 能 are not among them.
    EXPECT_EQ(2, p.Replace('\\', '/'));
    EXPECT_EQ(CString("表/ソ/能"), p);
    CString q("表\\ソ\\");
    EXPECT_EQ(2, q.Replace("\\", "¥¥"));
    EXPECT_EQ(CString("表¥¥ソ¥¥"), q);
    EXPECT_EQ(0, CString("表").Replace("\\", "x"));
    CString rm("a\\表\\");
    EXPECT_EQ(2, rm.Remove('\\'));
    EXPECT_EQ(CString("a表"), rm);

    EXPECT_EQ(CString("表"), CString("表\\a").SpanExcluding("\\"));
    EXPECT_EQ(CString("ab"), CString("abc").SpanIncluding("ba"));

    CString ins("ac");
    EXPECT_EQ(3, ins.Insert(1, 'b'));
    // A position past the end is taken as the end. Insert returns the new length in bytes: 3 + 2
    // for 表 + 1 for x = 6.
    EXPECT_EQ(6, ins.Insert(99, "表x"));
    EXPECT_EQ(CString("abc表x"), ins);
    EXPECT_EQ(4, ins.Delete(1, 2));
    EXPECT_EQ(CString("a表x"), ins);
    // Deleting from beyond the end changes nothing and returns the present length.
    EXPECT_EQ(4, ins.Delete(10));
}

TEST(AfxCoreString, TokenizeWalksCharacters)
{
    CString s("表\\ソ;;a;");
    int pos = 0;
    std::vector<std::string> got;
    // Tokenize keeps its place in pos and sets it to -1 once no token is left, so pos is tested
    // after each call. Runs of delimiters give no empty tokens: "表\\ソ;;a;" has two.
    for (CString tok = s.Tokenize(";", pos); pos != -1; tok = s.Tokenize(";", pos)) got.push_back(bytes(tok));
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(bytes(CString("表\\ソ")), got[0]);
    EXPECT_EQ("a", got[1]);

    // a delimiter that is a trail byte elsewhere
    pos = 0;
    CString d("ソ\\x");
    EXPECT_EQ(CString("ソ"), d.Tokenize("\\", pos));
    EXPECT_EQ(CString("x"), d.Tokenize("\\", pos));
    // The second token reached the end of the text, but only this further call returns an empty
    // string and sets pos to -1.
    EXPECT_TRUE(d.Tokenize("\\", pos).IsEmpty());
    EXPECT_EQ(-1, pos);

    CString f;
    // Fields count from 0 and are split at a newline unless another separator is given. Asking for
    // a field that does not exist returns FALSE and empties the target.
    EXPECT_TRUE(AfxExtractSubString(f, "a\n表\nc", 1));
    EXPECT_EQ(CString("表"), f);
    EXPECT_TRUE(AfxExtractSubString(f, "ソ,x", 0, ','));
    EXPECT_EQ(CString("ソ"), f);
    EXPECT_FALSE(AfxExtractSubString(f, "a\nb", 2));
    EXPECT_TRUE(f.IsEmpty());
}

TEST(AfxCoreString, ExtractionClampsAndOperatorsConcatenate)
{
    CString s("abcdef");
    struct Case { int first, count; const char* mid; };
    // A negative start becomes 0 with the count kept, so (-1, 2) is "ab". A count past the end is
    // cut, and a start past the end or a negative count gives an empty string.
    const Case cases[] = { { 2, 2, "cd" }, { -1, 2, "ab" }, { 4, 10, "ef" }, { 10, 1, "" }, { 0, -1, "" } };
    for (const Case& c : cases) EXPECT_EQ(CString(c.mid), s.Mid(c.first, c.count)) << c.first << "," << c.count;
    EXPECT_EQ(CString("cdef"), s.Mid(2));
    EXPECT_EQ(CString("ab"), s.Left(2));
    EXPECT_EQ(CString("ef"), s.Right(2));
    EXPECT_EQ(s, s.Left(100));
    EXPECT_EQ(CString(""), s.Right(-3));

    CString a = CString("表") + "x" + 'y' + CString("ソ");
    EXPECT_EQ(CString("表xyソ"), a);
    // Growing may move the text that is being appended, so the source has to stay readable until
    // the 6 bytes are copied to make 12.
    a += a;  // appending itself
    EXPECT_EQ(CString("表xyソ表xyソ"), a);
    CString e;
    EXPECT_TRUE(e.IsEmpty());
    EXPECT_STREQ("", static_cast<LPCSTR>(e));
    EXPECT_EQ(CString("xxx"), CString('x', 3));
    EXPECT_EQ(CString("ab"), CString("abc", 2));
    EXPECT_TRUE(CString(static_cast<LPCSTR>(nullptr)).IsEmpty());
    // Wide text is converted to code page 932 on the way in: U+8868 becomes 95 5C.
    EXPECT_EQ(CString("表"), CString(L"\x8868"));
    CString self("abc");
    // The right side is taken from the string that it then replaces.
    self = self.Mid(1);
    EXPECT_EQ(CString("bc"), self);
}

TEST(AfxCoreString, FormatAndBuffer)
{
    CString s;
    s.Format("%d-%s-%04X-%.2f", 42, "表", 0xBEEF, 1.5);
    EXPECT_EQ(CString("42-表-BEEF-1.50"), s);
    s.AppendFormat("[%s]", "ソ");
    EXPECT_EQ(CString("42-表-BEEF-1.50[ソ]"), s);
    // Checks the 64-bit forms %I64d and %lld with a value that does not fit 32 bits, and rounding
    // inside a width: 2.26 in %5.1f is "  2.3".
    s.Format("%I64d|%lld|%5.1f|%-3s|%c|%%|%x|%u", -5000000000LL, 7LL, 2.26, "a", 'Z', 255u, 4000000000u);
    EXPECT_EQ(CString("-5000000000|7|  2.3|a  |Z|%|ff|4000000000"), s);
    // a CString argument goes in as its text
    CString name("ソ表"), empty;
    CString t;
    t.Format("<%s|%s|%d>", name, empty, 3);
    EXPECT_EQ(CString("<ソ表||3>"), t);
    t.AppendFormat("%s", name);
    EXPECT_EQ(CString("<ソ表||3>ソ表"), t);
    // A number in place of the format names a string resource, here 102, whose text is then used
    // as the format.
    t.Format(102, 1, name);
    EXPECT_EQ(CString("1件のソ表"), t);
    EXPECT_EQ(CString("AB"), CString("ab").MakeUpper());
    std::string big(5000, 'z');
    s.Format("%s!", big.c_str());
    EXPECT_EQ(5001, s.GetLength());

    CString b;
    char* p = b.GetBuffer(10);
    strcpy(p, "表abc");
    // Without an argument ReleaseBuffer measures the text up to its zero: 2 + 3 = 5. The pointer
    // should not be used after this call, as later edits may move the storage.
    b.ReleaseBuffer();
    EXPECT_EQ(5, b.GetLength());
    EXPECT_EQ(CString("表abc"), b);
    // A request of 0 keeps the present text, so the zero written next cuts 表 in half and leaves a
    // length of one byte.
    p = b.GetBuffer(0);
    p[1] = 0;  // ReleaseBuffer(-1) stops at the zero
    b.ReleaseBuffer();
    EXPECT_EQ(1, b.GetLength());
    p = b.GetBufferSetLength(3);
    memcpy(p, "xyz", 3);
    // With a count given the content is not searched for a zero: the length simply becomes 2.
    b.ReleaseBuffer(2);
    EXPECT_EQ(CString("xy"), b);
    b.SetAt(0, 'Q');
    EXPECT_EQ('Q', b[0]);
    EXPECT_EQ('\0', b[2]);  // the ending zero may be read
    // With a length of 2, index 2 is the last one that can be read. -1 and 3 lie just outside on
    // both sides.
    for (int bad : { -1, 3, 100 }) {
        bool thrown = false;
        try {
            (void)b.GetAt(bad);
        } catch (CInvalidArgException* e) {
            thrown = true;
            e->Delete();
        }
        EXPECT_TRUE(thrown) << bad;
    }
    bool refused = false;
    try {
        // Reading at the length is allowed but writing is not: without its ending zero the text
        // would run on into whatever follows.
        b.SetAt(2, 'x');  // would overwrite the ending zero
    } catch (CInvalidArgException* e) {
        refused = true;
        e->Delete();
    }
    EXPECT_TRUE(refused);
}

TEST(AfxCoreString, AppendFormatTakesTheStringsOwnText)
{
    // Growing moves the text to a new block: the argument must still be read whole.
    for (int len : {3, 600000}) {
        // 表 adds two bytes, so s holds len + 1 bytes. The short case gives 4 bytes and a result of
        // 13, the long one forces a large new block.
        CString s(CString('a', len - 1) + "表");
        std::string before = bytes(s);
        // The string is passed both as an object and as a pointer to its text, so both arguments
        // point into the storage that grows.
        s.AppendFormat("%s|%s", s, static_cast<LPCSTR>(s));
        EXPECT_TRUE(bytes(s) == before + before + "|" + before) << len;
    }
}

TEST(AfxCoreString, WideTextIsFormattedInCodePage932)
{
    const wchar_t wide[] = L"\x8868\x30BD\x00E9\x4E00";   // 表ソé一: é has no code in 932
    // The expected text comes from the same conversion, so the test does not fix which byte takes
    // the place of é.
    const std::string text = bytes(CString(wide));
    struct Case {
        const char* form;
        std::string want;
    } cases[] = {
        {"%ls", text},
        {"%S", text},
        {"%ws", text},
        {"[%10ls]", "[" + std::string(10 - text.size(), ' ') + text + "]"},
        {"[%-10ls]", "[" + text + std::string(10 - text.size(), ' ') + "]"},
        {"[%.3ls]", "[\x95\x5C]"},   // three bytes hold one whole character
        {"[%.4ls]", "[\x95\x5C\x83\x5C]"},
    };
    for (const Case& c : cases) {
        CString s;
        s.Format(c.form, wide);
        EXPECT_EQ(c.want, bytes(s)) << c.form;
    }
    CString s;
    // %lc and %C take a wide character and %c a narrow one. A null wide pointer prints as "(null)"
    // instead of being read.
    s.Format("%lc%C%c|%ls|%s|%d", L'\x8868', L'\x30BD', 'x', static_cast<const wchar_t*>(nullptr), "表", 7);
    EXPECT_EQ(CString("表ソx|(null)|表|7"), s);
    // Each star takes an int before its value. The last pair is -3 and 1: a negative width means
    // left-aligned in 3 places.
    s.Format("%*d|%-*s|%.*f|%-*d", 4, 7, 3, "a", 2, 2.5, -3, 1);
    EXPECT_EQ(CString("   7|a  |2.50|1  "), s);
}

TEST(AfxCoreString, LengthsBeyondWhatAStringHoldsAreRefused)
{
    CString s("abc");
    bool refused = false;
    try {
        // The refusal has to come before any copying, since "x" has just one byte besides its zero
        // and reading the claimed length would run far past it.
        s.Append("x", 0x7FFFFFFF);   // 3 + this many bytes cannot be counted
    } catch (CMemoryException* e) {
        refused = true;
        e->Delete();
    }
    EXPECT_TRUE(refused);
    refused = false;
    try {
        // The text may be no longer than an int can count, and the ending zero needs one byte more
        // than this request.
        s.GetBuffer(0x7FFFFFFF);
    } catch (CMemoryException* e) {
        refused = true;
        e->Delete();
    }
    EXPECT_TRUE(refused);
    // Both refusals happen before the string is touched, so its old text survives.
    EXPECT_EQ(CString("abc"), s);
}

TEST(AfxCoreString, LoadsStringResources)
{
    CString s;
    EXPECT_TRUE(s.LoadString(101));
    EXPECT_EQ(CString("テスト文字列"), s);
    // MAKEINTRESOURCEA makes a pointer whose value is just the number. The constructor has to
    // recognise that and load the resource instead of reading the address.
    EXPECT_EQ(CString("テスト文字列"), CString(MAKEINTRESOURCEA(101)));
    s.Format(102, 7, "ソ");
    EXPECT_EQ(CString("7件のソ"), s);
    // A missing resource empties the string, so the text loaded before does not remain by mistake.
    EXPECT_FALSE(s.LoadString(4242));
    EXPECT_TRUE(s.IsEmpty());
    CString f;
    AfxFormatString2(f, 103, "A", "表");
    // The second argument comes out first: the resource decides the order, not the call.
    EXPECT_EQ(CString("表とA"), f);
}

// Long runs of edits agree with a plain byte-string model (single-byte
// text): storage, growth and self-reference stay sound.
TEST(AfxCoreString, EditsAgreeWithAByteModel)
{
    unsigned seed = 12345;
    // A fixed seed gives the same run each time, so a failing step can be repeated. The higher
    // bits are used because the low ones of such a generator repeat quickly. n must not be 0,
    // hence len + 1 below.
    auto rnd = [&](unsigned n) { seed = seed * 1103515245u + 12345u; return (seed >> 16) % n; };
    const char* pieces[] = { "", "a", "ab", "xyz", "  ", "aaaa", "b a" };
    CString s;
    std::string m;
    for (int step = 0; step < 3000; ++step) {
        const char* p = pieces[rnd(7)];
        int len = static_cast<int>(m.size());
        switch (rnd(11)) {
        case 0: s += p; m += p; break;
        case 1: s += s; m += m; break;
        case 2: { int i = static_cast<int>(rnd(len + 1)); s.Insert(i, p); m.insert(i, p); break; }
        // i may equal len, where there is nothing to delete. A count past the end is cut on both
        // sides.
        case 3: { int i = static_cast<int>(rnd(len + 1)), n = static_cast<int>(rnd(4)); s.Delete(i, n); if (i < len) m.erase(i, n); break; }
        case 4: {
            int k = s.Replace("a", "ba");
            int km = 0;
            // Steps over both bytes of the inserted "ba". A step of 1 would find the new 'a' again
            // and never end.
            for (size_t i = 0; (i = m.find('a', i)) != std::string::npos; i += 2) { m.replace(i, 1, "ba"); ++km; }
            EXPECT_EQ(km, k);
            break;
        }
        case 5: { int k = s.Remove('b'); int km = 0; for (size_t i; (i = m.find('b')) != std::string::npos;) { m.erase(i, 1); ++km; } EXPECT_EQ(km, k); break; }
        case 6: { int i = static_cast<int>(rnd(len + 1)), n = static_cast<int>(rnd(len + 1)); s = s.Mid(i, n); m = m.substr(i, n); break; }
        case 7: s.TrimRight(); while (!m.empty() && m.back() == ' ') m.pop_back(); break;
        // With nothing but 'a' in the text the search returns npos, and the whole model is erased.
        case 8: s.TrimLeft('a'); m.erase(0, m.find_first_not_of('a') == std::string::npos ? m.size() : m.find_first_not_of('a')); break;
        case 9: s.MakeReverse(); m.assign(m.rbegin(), m.rend()); break;
        case 10: {
            // The piece may be empty: both sides then have to answer 0, even for an empty text.
            size_t f = m.find(p);
            EXPECT_EQ(f == std::string::npos ? -1 : static_cast<int>(f), s.Find(p));
            break;
        }
        }
        // Doubling in case 1 would otherwise let the text grow without limit. Both sides are cut
        // to the same 100 bytes, so they stay comparable.
        if (m.size() > 4000) { s = s.Left(100); m.resize(100); }
        // An ASSERT ends the test at the first difference, since the steps after it would work on
        // texts that no longer match.
        ASSERT_EQ(m, bytes(s)) << "step " << step;
        ASSERT_EQ(static_cast<int>(m.size()), s.GetLength());
    }
}
