// Settings texts of the settings object: loading from and saving to texts
// of blank-separated numbers.
#include <cmath>
#include "AGB/AGB_CSys.h"
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Built-in default texts of the groups. The supply text of the sanitary
// build has eight more numbers (values 101-108) and no refrigerant group.
#ifdef EQUIP_SANITARY
const size_t kSuplyCount = 108;
// Numbers falls back on this text without checking its size, and Reader takes numbers by position
// with no end check, so it must hold kSuplyCount numbers and end with a blank. A new value means
// changing the count, this text, LoadSuplyData and SaveSuplyData together.
const char kSuplyDefault[] =
    "0 0 0 0 0 1 1 1 1 1 1 1 400 300 400 300 400 300 400 300 100 100 100 100 50 50 50 50 50 50 "
    "50 50 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 2 1 2 0 2950.00 2950.00 2950.00 2950.00 "
    "2950.00 2950.00 2950.00 2950.00 2950.00 2950.00 2950.00 2950.00 2950.00 2950.00 2950.00 "
    "2950.00 2950.00 2950.00 2950.00 2950.00 7.00 7.00 7.00 7.00 22.00 22.00 22.00 22.00 7.00 "
    "7.00 7.00 7.00 22.00 22.00 22.00 22.00 10.00 10.00 10.00 10.00 10.00 10.00 10.00 10.00 "
    "13 13 13 13 25 25 25 25 ";
#else
const size_t kSuplyCount = 100;
// Twelve numbers come before the first 500, which is value 13, where the sizes start; the first
// 15.90 is value 77, where the second run of sizes starts.
const char kSuplyDefault[] =
    "2 0 0 0 0 0 1 1 1 1 1 1 500 500 500 500 500 500 500 500 300 300 300 300 50 50 50 50 50 50 "
    "50 50 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 2 1 2 0 2950.00 2950.00 2950.00 2950.00 "
    "2950.00 2950.00 2950.00 2950.00 2950.00 2950.00 2950.00 2950.00 2950.00 2950.00 2950.00 "
    "2950.00 2950.00 2950.00 2950.00 2950.00 15.90 15.90 15.90 15.90 9.50 9.50 9.50 9.50 15.90 "
    "15.90 15.90 15.90 9.50 9.50 9.50 9.50 10.00 10.00 10.00 10.00 10.00 10.00 10.00 10.00 ";
const char kReibaiDefault[] = "18 15.90 9.50 ";
#endif
// One flag, then nine entries: eight of nine numbers, the second of them with four more (1 200
// 0.33 2), and a last one of seven, so 1 + 72 + 4 + 7 = 84.
const char kOmitDefault[] =
    "1 1 1 0 1 1 1 4 75 0.5 1 1 0 1 1 0 2 75 0.5 1 200 0.33 2 1 1 0 1 1 1 4 75 0.5 1 1 0 1 1 1 2 "
    "75 0.5 1 1 0 1 1 1 4 75 0.5 1 1 0 1 1 1 2 75 0.5 1 1 0 1 1 1 4 75 0.5 1 1 0 1 1 1 2 75 0.5 1 "
    "0 1 0 2 75 0.5 ";
const char kListDefault[] = "12 3 13 12 5 3 1 10 5 8 8 6 2 1 10 3 11 8 5 2 8 16 3 10 ";
const char kList2Default[] = "16 ";
const char kAisomeDefault[] = "30 30 1.00 1.00 1.00 1.00 13 0 0.80 0 90 0 0 ";
// Twelve rows of three, 36 numbers. The row count that DmpHdlRowCount gives for kind 1 must not
// exceed this, or the fallback would be too short for the reading loop.
const char kDmpHdl1Default[] =
    "2.00 1.00 0.50 2.00 1.00 0.50 2.00 1.00 0.50 2.00 1.00 0.50 3.00 1.50 0.75 3.00 1.50 0.75 "
    "3.50 1.75 0.88 3.50 1.75 0.88 3.00 1.50 0.75 2.25 1.13 0.56 3.08 1.54 0.77 4.40 2.20 1.10 ";
// Ten rows of three, 30 numbers, used for a kind other than 1 that has rows.
const char kDmpHdl2Default[] =
    "2.00 1.00 0.50 2.00 1.00 0.50 2.00 1.00 0.50 2.00 1.00 0.50 3.00 1.50 0.75 3.00 1.50 0.75 "
    "3.00 1.50 0.75 3.00 1.50 0.75 3.00 1.50 0.75 2.40 1.20 0.60 ";
const char kImpSetDefault[] = "1 1 ";

// The numbers of a text: the parts before each blank, from the left, at
// most `count` of them. A text that is empty or does not end with a blank
// gives none.
std::vector<std::string> Split(const char* text, size_t count)
{
    std::vector<std::string> parts;
    if (!text || !*text)
        return parts;
    std::string s(text);
    // The blank is what closes a number, so a text without the last one is refused as a whole: "1
    // 1 " gives two parts, "1 1" gives none.
    if (s.back() != ' ')
        return parts;
    size_t from = 0;
    // Numbers after the first `count` are not looked at. Two blanks in a row give an empty part,
    // which Reader turns into 0, so "5  7 " reads as 5, 0, 7.
    while (from < s.size() && parts.size() < count) {
        size_t at = s.find(' ', from);
        if (at == std::string::npos)
            break;
        parts.push_back(s.substr(from, at - from));
        from = at + 1;
    }
    return parts;
}

// The numbers of `text`, or of `def` when text does not hold exactly
// `count` of them, or holds one that is no finite number (it would save as
// a text that loads as another value).
std::vector<std::string> Numbers(const char* text, const char* def, size_t count)
{
    std::vector<std::string> v = Split(text, count);
    // Split stops at count, so a longer text passes with its first numbers and only a shorter one
    // fails here. A word such as "abc" converts to 0 and passes too, while "inf", "nan" or the
    // overflowing "1e999" does not.
    bool ok = v.size() == count;
    for (size_t i = 0; ok && i < v.size(); ++i)
        ok = std::isfinite(std::strtod(v[i].c_str(), nullptr));
    // The fallback replaces the whole text, so one refused number discards the others as well and
    // the result does not mix text and default.
    if (!ok)
        v = Split(def, count);
    return v;
}

// Hands out the numbers from left to right, one per call, so the order of the calls in a loader is
// the order of the text. It refers to the vector, which must outlive it, and the caller must not
// read past the last number.
struct Reader {
    const std::vector<std::string>& v;
    size_t i;
    // Conversion stops at the decimal point, so "2950.00" read as an integer gives 2950.
    int Int() { return std::atoi(v[i++].c_str()); }
    double Real() { return std::atof(v[i++].c_str()); }
    // Only 1 counts as set; 2 or -1 becomes 0. PutFlag applies the same rule when saving.
    int Flag() { return Int() == 1 ? 1 : 0; }
};

void PutInt(CString* out, int v) { out->AppendFormat("%d ", v); }
// A real keeps two decimals, so 0.876 is saved as "0.88 " and loads as 0.88. The blank after each
// number is needed by Split.
void PutReal(CString* out, double v) { out->AppendFormat("%.2lf ", v); }
void PutFlag(CString* out, int v) { PutInt(out, v == 1 ? 1 : 0); }

} // namespace

// Supply: values 1-56 integers, 57-100 reals (in the sanitary build also
// 101-108, integers). Sizes only: values 13-32 and 77-100 (and 101-108).
void AGB_CSys::LoadSuplyData(const char* text, int sizesOnly)
{
    // The full count is required even when only the sizes are taken: a text that is too short
    // gives the default sizes, not those it does hold.
    std::vector<std::string> v = Numbers(text, kSuplyDefault, kSuplyCount);
    Reader r{v, 0};
    ZGB_CSuply& s = m_suply;
    if (sizesOnly) {
        // Indexes start at 0, so 12 is value 13. The twenty sizes end at index 31, and the jump to
        // 76 passes over values 33-76, whose members stay as they are.
        r.i = 12;
        for (WORD& w : s.size13_32) w = (WORD)r.Int();
        r.i = 76;
    } else {
        s.v1 = (BYTE)r.Int();
        s.v2 = (BYTE)r.Int();
        for (WORD& w : s.v3_6) w = (WORD)r.Int();
        for (BYTE& b : s.v7_12) b = (BYTE)r.Int();
        for (WORD& w : s.size13_32) w = (WORD)r.Int();
        for (BYTE& b : s.v33_52) b = (BYTE)r.Int();
        for (BYTE& b : s.v53_55) b = (BYTE)r.Int();
        s.v56 = (BYTE)r.Flag();
        for (double& d : s.v57_76) d = r.Real();
    }
    for (double& d : s.size77_84) d = r.Real();
    for (double& d : s.size85_100) d = r.Real();
#ifdef EQUIP_SANITARY
    for (WORD& w : s.v101_108) w = (WORD)r.Int();
#endif
}

void AGB_CSys::SaveSuplyData(CString* out) const
{
    out->Empty();
    const ZGB_CSuply& s = m_suply;
    // The order must match the full load above, since the text carries no names, only positions.
    // All the values are written, whatever was loaded last.
    PutInt(out, s.v1);
    PutInt(out, s.v2);
    for (WORD w : s.v3_6) PutInt(out, w);
    for (BYTE b : s.v7_12) PutInt(out, b);
    for (WORD w : s.size13_32) PutInt(out, w);
    for (BYTE b : s.v33_52) PutInt(out, b);
    for (BYTE b : s.v53_55) PutInt(out, b);
    PutFlag(out, s.v56);
    for (double d : s.v57_76) PutReal(out, d);
    for (double d : s.size77_84) PutReal(out, d);
    for (double d : s.size85_100) PutReal(out, d);
#ifdef EQUIP_SANITARY
    for (WORD w : s.v101_108) PutInt(out, w);
#endif
}

#ifndef EQUIP_SANITARY
void AGB_CSys::LoadSuplyDataReibai(const char* text)
{
    // The refrigerant group has a text of its own, so a bad one brings back only these three
    // defaults and leaves the other supply values alone.
    std::vector<std::string> v = Numbers(text, kReibaiDefault, 3);
    Reader r{v, 0};
    m_suply.reibai1 = (BYTE)r.Int();
    m_suply.reibai2_3[0] = r.Real();
    m_suply.reibai2_3[1] = r.Real();
}

void AGB_CSys::SaveSuplyDataReibai(CString* out) const
{
    out->Empty();
    PutInt(out, m_suply.reibai1);
    PutReal(out, m_suply.reibai2_3[0]);
    PutReal(out, m_suply.reibai2_3[1]);
}
#endif

// Omission: the flag; entries 1-8 (entry 2 with four more values); entry 9
// without its on flag and second flag.
void AGB_CSys::LoadOmitData(const char* text)
{
    std::vector<std::string> v = Numbers(text, kOmitDefault, 84);
    Reader r{v, 0};
    // Working on a copy keeps the on flag and second flag of the ninth entry, which the text does
    // not hold. The settings change only when SetOmitData takes the finished copy.
    tagZGB_Omit o = m_sysGbl.omit;
    o.flag = r.Flag();
    for (int k = 0; k < 9; ++k) {
        tagZGB_OmitEntry& e = o.entry[k];
        if (k < 8)
            e.on = r.Flag();
        e.colorNo = r.Int();
        // The colour number goes in first because IsRGB is asked of the colour it sets. The RGB
        // number is read even when it is not used, or every later number would shift by one.
        e.color.SetColorNo(e.colorNo);
        const int rgb = r.Int();
        if (e.color.IsRGB())
            e.color.SetRGB((COLORREF)rgb);
        if (k < 8)
            e.flag2 = r.Flag();
        e.widthNo = r.Int();
        e.flag3 = (BYTE)r.Flag();
        for (double& d : e.real) d = r.Real();
        // Index 1 is the second entry, the only one with these four numbers; SaveOmitData has the
        // same test at the same place.
        if (k == 1) {
            e.flag4 = r.Flag();
            e.number = (WORD)r.Int();
            e.real4 = r.Real();
            e.int4 = r.Int();
        }
    }
    SetOmitData(&o);
}

void AGB_CSys::SaveOmitData(CString* out) const
{
    out->Empty();
    const tagZGB_Omit& o = m_sysGbl.omit;
    PutFlag(out, o.flag);
    for (int k = 0; k < 9; ++k) {
        const tagZGB_OmitEntry& e = o.entry[k];
        if (k < 8)
            PutFlag(out, e.on);
        PutInt(out, e.colorNo);
        // Written for every colour, RGB or not, so that an entry has the same length in all cases.
        PutInt(out, (int)e.color.GetRGB());
        if (k < 8)
            PutFlag(out, e.flag2);
        PutInt(out, e.widthNo);
        PutFlag(out, e.flag3);
        for (double d : e.real) PutReal(out, d);
        if (k == 1) {
            PutFlag(out, e.flag4);
            PutInt(out, e.number);
            PutReal(out, e.real4);
            PutInt(out, e.int4);
        }
    }
}

// List: the first 24 values over the constructor's list (the 25th goes
// back to its constructor value); list 2: the 25th value only.
void AGB_CSys::LoadListData(const char* text)
{
    std::vector<std::string> v = Numbers(text, kListDefault, 24);
    Reader r{v, 0};
    tagAGB_List l;
    for (int k = 0; k < 24; ++k)
        l.value[k] = r.Int();
    SetListData(&l);
}

void AGB_CSys::SaveListData(CString* out) const
{
    out->Empty();
    for (int k = 0; k < 24; ++k)
        PutInt(out, m_list.value[k]);
}

void AGB_CSys::LoadListData2(const char* text)
{
    std::vector<std::string> v = Numbers(text, kList2Default, 1);
    Reader r{v, 0};
    // Starting from the current list keeps the other 24 values. LoadListData resets the 25th, so a
    // caller that wants both must load this text after that one.
    tagAGB_List l = m_list;
    l.value[24] = r.Int();
    SetListData(&l);
}

void AGB_CSys::SaveListData2(CString* out) const
{
    out->Empty();
    PutInt(out, m_list.value[24]);
}

void AGB_CSys::LoadAisomeData(const char* text)
{
    std::vector<std::string> v = Numbers(text, kAisomeDefault, 13);
    Reader r{v, 0};
    // Members that the text does not cover keep their current values through this copy.
    tagAGB_Aisome a = m_aisome;
    a.create.i1 = r.Int();
    a.create.i2 = r.Int();
    a.create.r3 = r.Real();
    a.create.r4 = r.Real();
    a.create.r5 = r.Real();
    a.create.r6 = r.Real();
    a.create.i7 = r.Int();
    a.create.i8 = r.Int();
    a.create.r9 = r.Real();
    a.create.flag10 = r.Flag();
    a.create.i11 = r.Int();
    a.boki.v12 = (BYTE)r.Int();
    a.boki.v13 = (BYTE)r.Int();
    SetAisomeData(&a);
}

void AGB_CSys::SaveAisomeData(CString* out) const
{
    out->Empty();
    const tagAGB_AisomeCreate& c = m_aisome.create;
    PutInt(out, c.i1);
    PutInt(out, c.i2);
    PutReal(out, c.r3);
    PutReal(out, c.r4);
    PutReal(out, c.r5);
    PutReal(out, c.r6);
    PutInt(out, c.i7);
    PutInt(out, c.i8);
    PutReal(out, c.r9);
    PutFlag(out, c.flag10);
    PutInt(out, c.i11);
    PutInt(out, m_aisome.boki.v12);
    PutInt(out, m_aisome.boki.v13);
}

void AGB_CSys::LoadDmpHdlSizeData(int kind, const char* text)
{
    // A kind without rows changes nothing here; the matching save gives an empty text.
    double (*rows)[3] = m_sysGbl.DmpHdlRows(kind);
    if (!rows)
        return;
    const size_t count = (size_t)ZGB_CSysGbl::DmpHdlRowCount(kind) * 3;
    std::vector<std::string> v = Numbers(text, kind == 1 ? kDmpHdl1Default : kDmpHdl2Default, count);
    Reader r{v, 0};
    // The text runs row by row: number 4, counted from 0, goes to row 1, column 1.
    for (size_t k = 0; k < count; ++k)
        rows[k / 3][k % 3] = r.Real();
}

void AGB_CSys::SaveDmpHdlSizeData(int kind, CString* out) const
{
    out->Empty();
    // DmpHdlRows cannot be called on a const object, hence the cast; the rows are only read here.
    double (*rows)[3] = const_cast<ZGB_CSysGbl&>(m_sysGbl).DmpHdlRows(kind);
    if (!rows)
        return;
    const int count = ZGB_CSysGbl::DmpHdlRowCount(kind) * 3;
    for (int k = 0; k < count; ++k)
        PutReal(out, rows[k / 3][k % 3]);
}

void AGB_CSys::LoadImpSetData(const char* text)
{
    // Two numbers in the order of the array; a text with fewer sets both to 1.
    std::vector<std::string> v = Numbers(text, kImpSetDefault, 2);
    Reader r{v, 0};
    m_impSet[0] = (BYTE)r.Int();
    m_impSet[1] = (BYTE)r.Int();
}

void AGB_CSys::SaveImpSetData(CString* out) const
{
    out->Empty();
    PutInt(out, m_impSet[0]);
    PutInt(out, m_impSet[1]);
}
