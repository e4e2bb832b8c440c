// The interpreter's rule for names put into command lines, its reading of
// such a name, and its one pause state.
#include <gtest/gtest.h>
#include <windows.h>
#include <random>
#include <string>
#include "afx/afxstr.h"
#include "BRENORST/ltrace.h"
#include "NXBMCTRL/bmain.h"
#include "cp932.h"

namespace {

bool Carriable(const std::string& s)
{
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = (unsigned char)s[i];
        if (Cp932IsLead(c)) {
            if (i + 1 >= s.size()) return false;
            ++i;
            continue;
        }
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

} // namespace

TEST(CommandName, QuotesNamesAndRefusesWhatItCannotCarry)
{
    struct Case {
        const char* name;
        const char* quoted;   // null: refused
    } cases[] = {
        {"Sheet1", "\"Sheet1\""},
        {"", "\"\""},
        {"a b", "\"a b\""},                      // a blank stays inside the argument
        {"say \"hi\"", "\"say \"\"hi\"\"\""},    // quotation marks written twice
        {"図面 ﾓﾃﾞﾙ", "\"図面 ﾓﾃﾞﾙ\""},
        {"表", "\"表\""},                         // a trail byte 0x5C is no escape
        {"x\x02@cursheet 107 1", nullptr},       // the start of a command line
        {"line\r\nnext", nullptr},
        {"tab\tname", nullptr},
        {"del\x7F", nullptr},
        {"cut\x82", nullptr},                    // ends inside a double-byte character
    };
    for (const Case& c : cases) {
        CString out("unchanged");
        const BOOL ok = bmainQuoteName(c.name, &out);
        if (c.quoted) {
            EXPECT_TRUE(ok) << c.name;
            EXPECT_STREQ(out, c.quoted) << c.name;
            const char* p = out;
            CString back;
            ASSERT_TRUE(bmainReadQuotedName(&p, &back)) << c.name;
            EXPECT_STREQ(back, c.name);
            EXPECT_EQ(*p, 0);
        } else {
            EXPECT_FALSE(ok) << c.name;
            EXPECT_STREQ(out, "unchanged") << "a refused name leaves the output alone";
        }
    }
    EXPECT_FALSE(bmainQuoteName(nullptr, nullptr));
}

TEST(CommandName, ReadsOneArgumentOfALine)
{
    const char* line = "  \"old \"\"1\"\"\" \"new\" 12";
    const char* p = line;
    CString a, b;
    ASSERT_TRUE(bmainReadQuotedName(&p, &a));
    ASSERT_TRUE(bmainReadQuotedName(&p, &b));
    EXPECT_STREQ(a, "old \"1\"");
    EXPECT_STREQ(b, "new");
    EXPECT_STREQ(p, " 12");
    CString c("kept");
    const char* q = p;
    EXPECT_FALSE(bmainReadQuotedName(&q, &c)) << "no quoted name there";
    EXPECT_EQ(q, p);
    for (const char* bad : {"\"open", "\"a\x01b\"", "\"\x81", "noquote"}) {
        const char* r = bad;
        EXPECT_FALSE(bmainReadQuotedName(&r, &c)) << bad;
        EXPECT_EQ(r, bad);
    }
}

// Names as drawing files made elsewhere may hold them: every carriable name
// comes back whole from the line, every other one is refused; read from
// mutated lines the reader never runs past the text.
TEST(CommandName, FuzzedNamesRoundTripAndTheReaderStaysInside)
{
    std::mt19937 rng(23);
    const std::string seeds[] = {"Sheet1", "図面\"A\" 1", "ﾓﾃﾞﾙ", "a\"\"b", "表示 \x81\x40"};
    int nCarried = 0, nRefused = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string s = seeds[i % 5];
        const int edits = 1 + (int)(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
            switch (rng() % 3) {
            case 0: s.insert(s.begin() + at, (char)(1 + rng() % 255)); break;
            case 1:
                if (!s.empty() && at < s.size()) s.erase(s.begin() + at);
                break;
            default:
                if (!s.empty() && at < s.size()) s[at] = (char)(1 + rng() % 255);
                break;
            }
        }
        CString q;
        const BOOL ok = bmainQuoteName(s.c_str(), &q);
        ASSERT_EQ(ok != FALSE, Carriable(s)) << i;
        if (ok) {
            ++nCarried;
            const char* p = q;
            CString back;
            ASSERT_TRUE(bmainReadQuotedName(&p, &back)) << i;
            ASSERT_EQ(std::string((const char*)back), s) << i;
            ASSERT_EQ(*p, 0);
        } else {
            ++nRefused;
        }
        // the reader over the raw bytes: inside the text, and what it read carries again
        std::string raw = "\"" + s;
        if (rng() % 2) raw += "\"";
        const char* r = raw.c_str();
        CString got;
        if (bmainReadQuotedName(&r, &got)) {
            ASSERT_LE(r, raw.c_str() + raw.size());
            CString again;
            ASSERT_TRUE(bmainQuoteName(got, &again));
            ASSERT_EQ(std::string(raw.c_str(), r), std::string((const char*)again));
        } else {
            ASSERT_EQ(r, raw.c_str());
        }
    }
    EXPECT_GT(nCarried, 1000);
    EXPECT_GT(nRefused, 1000);
}

TEST(InterpreterPause, APauseDoesNotNest)
{
    lscriptClear();
    bmainRestart();
    EXPECT_FALSE(bmainIsPaused());
    EXPECT_EQ(bmainPause(), 1);
    EXPECT_EQ(bmainPause(), 1);
    EXPECT_TRUE(bmainIsPaused());
    bmainRestart();
    EXPECT_FALSE(bmainIsPaused()) << "one restart ends a double pause";
    lscriptPush("bmainPause", 0);
    EXPECT_EQ(bmainPause(), 0);
    EXPECT_FALSE(bmainIsPaused()) << "a refused pause leaves the interpreter running";
}
