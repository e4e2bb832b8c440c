// Settings texts of the settings object.
#include "eq_fixture.h"
#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// The air-conditioning supply text (100 numbers) and the sanitary one
// (108: eight more integers, other defaults).
const std::string kAirconSuply =
    "2 0 0 0 0 0 1 1 1 1 1 1 500 500 500 500 500 500 500 500 300 300 300 300 50 50 50 50 50 50 "
    "50 50 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 2 1 2 0 2950.00 2950.00 2950.00 2950.00 "
    "2950.00 2950.00 2950.00 2950.00 2950.00 2950.00 2950.00 2950.00 2950.00 2950.00 2950.00 "
    "2950.00 2950.00 2950.00 2950.00 2950.00 15.90 15.90 15.90 15.90 9.50 9.50 9.50 9.50 15.90 "
    "15.90 15.90 15.90 9.50 9.50 9.50 9.50 10.00 10.00 10.00 10.00 10.00 10.00 10.00 10.00 ";
// The loader takes values by position, so the order is fixed in both texts: 1-12, the sizes 13-32,
// 33-52, the four numbers 53-56, then the reals 57-100. This text goes on with the integers
// 101-108, and its closing blank belongs to the last value.
const std::string kSanitarySuply =
    "0 0 0 0 0 1 1 1 1 1 1 1 400 300 400 300 400 300 400 300 100 100 100 100 50 50 50 50 50 50 "
    "50 50 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 2 1 2 0 2950.00 2950.00 2950.00 2950.00 "
    "2950.00 2950.00 2950.00 2950.00 2950.00 2950.00 2950.00 2950.00 2950.00 2950.00 2950.00 "
    "2950.00 2950.00 2950.00 2950.00 2950.00 7.00 7.00 7.00 7.00 22.00 22.00 22.00 22.00 7.00 "
    "7.00 7.00 7.00 22.00 22.00 22.00 22.00 10.00 10.00 10.00 10.00 10.00 10.00 10.00 10.00 "
    "13 13 13 13 25 25 25 25 ";
#ifdef EQUIP_SANITARY
const std::string& kSuply = kSanitarySuply;
// Has to equal the number of values in kSuply: the sizes-only test builds a text of this many
// numbers, and one too few would load the default instead.
const int kSuplyCount = 108;
#else
const std::string& kSuply = kAirconSuply;
const int kSuplyCount = 100;
#endif

// One kind of settings text with its loader and saver, so that the same checks can run over every
// kind. Both texts must end in a blank, because the tests cut the last character off and expect
// that alone to spoil the text.
struct Group {
    const char* name;
    std::function<void(const char*)> load;
    std::function<void(CString*)> save;
    std::string def;
    std::string other;  // a valid text that differs from the default
};

// Builds the table that two tests walk through. The lambdas capture s, which refers to the global
// settings object and not to a local one, so they still work after this function has returned.
std::vector<Group> Groups()
{
    AGB_CSys& s = AGB_sCSys;
    std::vector<Group> g = {
        {"supply", [&](const char* t) { s.LoadSuplyData(t, 0); }, [&](CString* o) { s.SaveSuplyData(o); },
         kSuply, ""},
        {"list", [&](const char* t) { s.LoadListData(t); }, [&](CString* o) { s.SaveListData(o); },
         "12 3 13 12 5 3 1 10 5 8 8 6 2 1 10 3 11 8 5 2 8 16 3 10 ",
         "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 "},
        {"list 2", [&](const char* t) { s.LoadListData2(t); }, [&](CString* o) { s.SaveListData2(o); },
         "16 ", "7 "},
        {"arrangement", [&](const char* t) { s.LoadAisomeData(t); }, [&](CString* o) { s.SaveAisomeData(o); },
         "30 30 1.00 1.00 1.00 1.00 13 0 0.80 0 90 0 0 ",
         "1 2 3.25 4.00 5.00 6.00 7 8 9.50 1 11 12 13 "},
        {"damper 1", [&](const char* t) { s.LoadDmpHdlSizeData(1, t); },
         [&](CString* o) { s.SaveDmpHdlSizeData(1, o); },
         "2.00 1.00 0.50 2.00 1.00 0.50 2.00 1.00 0.50 2.00 1.00 0.50 3.00 1.50 0.75 3.00 1.50 0.75 "
         "3.50 1.75 0.88 3.50 1.75 0.88 3.00 1.50 0.75 2.25 1.13 0.56 3.08 1.54 0.77 4.40 2.20 1.10 ",
         ""},
        {"damper 2", [&](const char* t) { s.LoadDmpHdlSizeData(2, t); },
         [&](CString* o) { s.SaveDmpHdlSizeData(2, o); },
         "2.00 1.00 0.50 2.00 1.00 0.50 2.00 1.00 0.50 2.00 1.00 0.50 3.00 1.50 0.75 3.00 1.50 0.75 "
         "3.00 1.50 0.75 3.00 1.50 0.75 3.00 1.50 0.75 2.40 1.20 0.60 ",
         ""},
        {"omission", [&](const char* t) { s.LoadOmitData(t); }, [&](CString* o) { s.SaveOmitData(o); },
         "1 1 1 0 1 1 1 4 75 0.5 1 1 0 1 1 0 2 75 0.5 1 200 0.33 2 1 1 0 1 1 1 4 75 0.5 1 1 0 1 1 1 2 "
         "75 0.5 1 1 0 1 1 1 4 75 0.5 1 1 0 1 1 1 2 75 0.5 1 1 0 1 1 1 4 75 0.5 1 1 0 1 1 1 2 75 0.5 1 "
         "0 1 0 2 75 0.5 ",
         ""},
        {"import", [&](const char* t) { s.LoadImpSetData(t); }, [&](CString* o) { s.SaveImpSetData(o); },
         "1 1 ", "0 2 "},
#ifndef EQUIP_SANITARY
        {"refrigerant", [&](const char* t) { s.LoadSuplyDataReibai(t); },
         [&](CString* o) { s.SaveSuplyDataReibai(o); }, "18 15.90 9.50 ", "3 1.25 2.50 "},
#endif
    };
    // Groups with an empty second text get one derived from the default. The first number becomes
    // 9.25 if it is written with a point and 3 if not, so damper 1 starts "9.25 1.00 0.50" and the
    // omission text "3 1 1 0". The blank after the number is kept, and so is the count of values.
    for (Group& e : g)
        if (e.other.empty()) {
            // the default with its first number changed
            std::string first = e.def.substr(0, e.def.find(' '));
            e.other = (first.find('.') != std::string::npos ? "9.25" : "3") + e.def.substr(first.size());
        }
    return g;
}

std::string Saved(const Group& g)
{
    // The text set beforehand shows up in the comparison if a save leaves its output alone or
    // appends to it.
    CString out = "stale";
    g.save(&out);
    return (LPCSTR)out;
}

} // namespace

TEST_F(EqTest, EveryGroupFallsBackToItsDefaultOnABadText)
{
    int groups = 0;
    for (const Group& g : Groups()) {
        ++groups;
        g.load(g.def.c_str());
        // The saved form of the default, not g.def, is what later saves are compared with, because
        // the omission group writes its numbers differently from the way they were given.
        const std::string savedDef = Saved(g);
        // a save writes the built-in text back exactly ("%d " and "%.2lf "),
        // except that the omission text shows reals and RGB values its own way
        if (std::string(g.name) != "omission")
            EXPECT_EQ(g.def, savedDef) << g.name;
        const std::string& good = g.other;
        // Takes away only the closing blank: all the numbers are there, but the last one is no
        // longer ended.
        const std::string noBlank = good.substr(0, good.size() - 1);
        // Drops the last number and keeps the blank before it, so "0 2 " becomes "0 ". For a text
        // of one number such as "7 " rfind finds nothing, and npos + 1 wraps to 0, which gives an
        // empty text.
        const std::string shortText = good.substr(0, good.rfind(' ', good.size() - 2) + 1);
        // a number too large for a double (its save would not load back)
        const std::string infinite = "1e999" + good.substr(good.find(' '));
        for (const std::string& bad : {std::string(), noBlank, shortText, infinite}) {
            // The valid text is loaded before each bad one, and the check after it proves that the
            // settings have left the default. Otherwise a load that simply ignored the bad text
            // would pass as a fallback.
            g.load(good.c_str());
            EXPECT_NE(savedDef, Saved(g)) << g.name;
            g.load(bad.c_str());
            EXPECT_EQ(savedDef, Saved(g)) << g.name << " [" << bad << "]";
        }
    }
    // The refrigerant group is the ninth and exists only outside the sanitary build. The count
    // notices a group that drops out of the table.
    EXPECT_EQ(EQUIP_KIND == 5 ? 9 : 8, groups);
}

TEST_F(EqTest, SupplyCountsAndSizesOnly)
{
    AGB_CSys& s = AGB_sCSys;
    CString out;
    // one number short: the default; one more: the first ones
    std::string tShort = kSuply.substr(0, kSuply.rfind(' ', kSuply.size() - 2) + 1);
    // The first value of kSuply is one digit and a blank, so substr(2) starts at the second value.
    // The 7 shows that the long text was really taken, and the surplus 9.99 must not appear in the
    // save.
    std::string tLong = "7 " + kSuply.substr(2) + "9.99 ";
    s.LoadSuplyData("1 ", 0);
    s.LoadSuplyData(tShort.c_str(), 0);
    s.SaveSuplyData(&out);
    EXPECT_EQ(kSuply, std::string((LPCSTR)out));
    s.LoadSuplyData(tLong.c_str(), 0);
    s.SaveSuplyData(&out);
    EXPECT_EQ("7 " + kSuply.substr(2), std::string((LPCSTR)out));

    // sizes only: values 13-32 and 77-100 (sanitary also 101-108) change,
    // the others stay
    std::string all;
    // Each number tells its own position, so a value stored in the wrong place is noticed: value
    // 77 is 77.00 and value 101 is 101. The first 56 are taken modulo 50, which leaves 13 to 32 as
    // they are.
    for (int i = 1; i <= kSuplyCount; ++i)
        all += i <= 56 ? std::to_string(i % 50) + " " : i <= 100 ? std::to_string(i) + ".00 " : std::to_string(i) + " ";
    s.LoadSuplyData(kSuply.c_str(), 0);
    const BYTE v1 = s.m_suply.v1;
    // A mark in a field that the supply text does not carry; it has to survive the load below.
    s.m_suply.reibai2_3[0] = 1.5;
    // The second argument 1 asks for the sizes only. The text offers 33 for value 33 and 57.00 for
    // value 57, yet the defaults 1 and 2950.00 loaded just before must remain.
    s.LoadSuplyData(all.c_str(), 1);
    EXPECT_EQ(v1, s.m_suply.v1);
    EXPECT_EQ(13, s.m_suply.size13_32[0]);
    EXPECT_EQ(32 % 50, s.m_suply.size13_32[19]);
    EXPECT_EQ(1, s.m_suply.v33_52[0]);
    EXPECT_EQ(2950.0, s.m_suply.v57_76[0]);
    EXPECT_EQ(77.0, s.m_suply.size77_84[0]);
    EXPECT_EQ(100.0, s.m_suply.size85_100[15]);
#ifdef EQUIP_SANITARY
    EXPECT_EQ(101, s.m_suply.v101_108[0]);
    EXPECT_EQ(108, s.m_suply.v101_108[7]);
#endif
    // the refrigerant reals are no value of the supply text
    EXPECT_EQ(1.5, s.m_suply.reibai2_3[0]);
    // value 56 is a flag: stored as value == 1
    std::string v56 = kSuply;
    v56.replace(v56.find("2 1 2 0 "), 8, "2 1 2 5 ");
    s.LoadSuplyData(v56.c_str(), 0);
    // The text holds 5 here, so a plain copy of the number would give 5; only a 1 sets the flag.
    EXPECT_EQ(0, s.m_suply.v56);
    s.LoadSuplyData(kSuply.c_str(), 0);
}

TEST_F(EqTest, SupplyTextOfTheOtherBuildLoadsTheDefault)
{
    AGB_CSys& s = AGB_sCSys;
    CString out;
    // The 9 in front moves the settings off the default, so that the checks after the next load
    // cannot pass on values left from before.
    std::string mine = "9 " + kSuply.substr(2);
    s.LoadSuplyData(mine.c_str(), 0);
#ifdef EQUIP_SANITARY
    // 100 numbers are too few: the sanitary default, values 101-108 of it
    // in the 16 bytes after the twenty sizes
    s.LoadSuplyData(kAirconSuply.c_str(), 0);
    s.SaveSuplyData(&out);
    EXPECT_EQ(kSanitarySuply, std::string((LPCSTR)out));
    EXPECT_EQ(0, s.m_suply.v1);
    EXPECT_EQ(400, s.m_suply.size13_32[0]);
    const WORD expect[8] = {13, 13, 13, 13, 25, 25, 25, 25};
    // Compares raw memory at byte 56 of the structure, so the place of these eight 16-bit values
    // is checked along with their contents.
    EXPECT_EQ(0, std::memcmp(expect, (const BYTE*)&s.m_suply + 56, sizeof(expect)));
    EXPECT_EQ(7.0, s.m_suply.size77_84[0]);
#else
    // 108 numbers: the first 100 are taken, the 16 bytes after the sizes
    // stay as they are
    std::memset(s.m_suply.v101_108, 0x5A, sizeof(s.m_suply.v101_108));
    s.LoadSuplyData(kSanitarySuply.c_str(), 0);
    s.SaveSuplyData(&out);
    // The expected text is the sanitary one without its last eight integers, since this build
    // saves 100 values.
    EXPECT_EQ(kSanitarySuply.substr(0, kSanitarySuply.size() - std::string("13 13 13 13 25 25 25 25 ").size()),
              std::string((LPCSTR)out));
    // Two bytes of the 0x5A pattern read as one 16-bit value: the load has not touched the last of
    // the eight.
    EXPECT_EQ(0x5A5A, s.m_suply.v101_108[7]);
#endif
    s.LoadSuplyData(kSuply.c_str(), 0);
}

namespace {
// A text with one byte changed, cut or doubled at a spot the seed chooses.
std::string Mutated(const std::string& base, unsigned& seed)
{
    // The seed is passed by reference and advanced at every call, wrapping as unsigned arithmetic
    // does. The same start therefore gives the same series of texts, and a failure can be
    // repeated.
    seed = seed * 1103515245u + 12345u;
    std::string t = base;
    // The spot may be one past the last character. Cutting and inserting work there too, while the
    // two cases that overwrite a character must test for it first.
    const size_t at = (seed >> 8) % (t.size() + 1);
    switch ((seed >> 4) % 5) {
    // The new byte can be zero, in which case the loader sees a text that ends there.
    case 0: if (at < t.size()) t[at] = (char)(seed >> 16); break;
    case 1: t = t.substr(0, at); break;
    case 2: t.insert(at, t.substr(at, 40)); break;
    case 3: if (at < t.size()) t[at] = ' '; break;
    // Puts in 1 to 30 equal digits, which can make a number far too long for an integer.
    default: t.insert(at, std::string(1 + (seed >> 20) % 30, (char)('0' + (seed >> 12) % 10))); break;
    }
    return t;
}
} // namespace

TEST_F(EqTest, MutatedTextsLoadAndSaveBackAsThemselvesOrTheirDefault)
{
    unsigned seed = 29;
    for (const Group& g : Groups()) {
        g.load(g.def.c_str());
        const std::string def = Saved(g);
        for (int i = 0; i < 600; ++i) {
            // Even rounds damage the default and odd rounds the other valid text, so both a
            // fallback and a real change of values are reached.
            const std::string t = Mutated(i % 2 ? g.other : g.def, seed);
            g.load(t.c_str());
            const std::string once = Saved(g);
            // every value saved, each with its blank; what was stored saves
            // back to a text that loads to itself
            ASSERT_EQ(std::count(def.begin(), def.end(), ' '), std::count(once.begin(), once.end(), ' '))
                << g.name << " [" << t << "]";
            g.load(once.c_str());
            // The first save is compared with the second and not with the damaged text, since
            // saving may round or reformat what was read.
            ASSERT_EQ(once, Saved(g)) << g.name << " [" << t << "]";
        }
        // After 600 damaged texts the default must still load in full.
        g.load(g.def.c_str());
        EXPECT_EQ(def, Saved(g)) << g.name;
    }
}

TEST_F(EqTest, OmissionSavesReals2DecimalsAndTheRGBOfColourNumbers)
{
    AGB_CSys& s = AGB_sCSys;
    s.LoadOmitData("");
    CString out;
    s.SaveOmitData(&out);
    // RGB(255, 255, 255) is 16777215. The default text has 0 after colour number 1, and the save
    // writes this value in its place.
    const std::string white = std::to_string(RGB(255, 255, 255));
    std::string expected = "1 1 1 " + white + " 1 1 1 4.00 75.00 0.50 1 1 " + white +
                           " 1 1 0 2.00 75.00 0.50 1 200 0.33 2 ";
    EXPECT_EQ(expected, std::string((LPCSTR)out).substr(0, expected.size()));
    EXPECT_EQ(1, s.GetOmitFlg());

    // an RGB colour (number 256) takes the RGB value of the text
    std::string t = "1 1 256 4660 1 1 1 4 75 0.5 1 1 0 1 1 0 2 75 0.5 1 200 0.33 2 1 1 0 1 1 1 4 75 0.5 "
                    "1 1 0 1 1 1 2 75 0.5 1 1 0 1 1 1 4 75 0.5 1 1 0 1 1 1 2 75 0.5 1 1 0 1 1 1 4 75 0.5 "
                    "1 1 0 1 1 1 2 75 0.5 1 0 1 0 2 75 0.5 ";
    s.LoadOmitData(t.c_str());
    s.SaveOmitData(&out);
    const std::string head = "1 1 256 4660 1 1 1 4.00 ";
    // With colour number 256 the 4660 comes back as given instead of being replaced by a colour
    // looked up from the number.
    EXPECT_EQ(head, std::string((LPCSTR)out).substr(0, head.size()));
    s.LoadOmitData("");
}

TEST_F(EqTest, ListTextRestoresTheConstructorTwentyFifthValue)
{
    AGB_CSys& s = AGB_sCSys;
    s.LoadListData2("5 ");
    // The list text has 24 numbers and the second text supplies the value at index 24. Loading the
    // first text puts that value back to 16, so a caller that wants both has to load the second
    // text last.
    EXPECT_EQ(5, s.GetListData()->value[24]);
    s.LoadListData("");
    EXPECT_EQ(16, s.GetListData()->value[24]);
    EXPECT_EQ(1, s.GetListData()->value[6]);
    s.LoadListData2("9 ");
    EXPECT_EQ(9, s.GetListData()->value[24]);
    // The second text changes its own value only; index 6 still holds the seventh number of the
    // default list, 1.
    EXPECT_EQ(1, s.GetListData()->value[6]);
    s.LoadListData2("");
}

TEST_F(EqTest, ArrangementFlagSavesAsZeroUnlessOne)
{
    AGB_CSys& s = AGB_sCSys;
    s.LoadAisomeData("30 30 1.00 1.00 1.00 1.00 13 0 0.80 1 90 4 5 ");
    EXPECT_EQ(1, s.GetAisomeCreateData()->flag10);
    EXPECT_EQ(4, s.GetAisomeBokiData()->v12);
    tagAGB_Aisome a = *s.GetAisomeData();
    // Set in the structure directly, past the text loader, so it is the save that has to turn 7
    // into 0.
    a.create.flag10 = 7;
    s.SetAisomeData(&a);
    CString out;
    s.SaveAisomeData(&out);
    EXPECT_STREQ("30 30 1.00 1.00 1.00 1.00 13 0 0.80 0 90 4 5 ", (LPCSTR)out);
    s.LoadAisomeData("");
}
