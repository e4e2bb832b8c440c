// DXF groups: the byte sources, the value types of the group codes, the
// numbers of ASCII values and the reader of ASCII and binary groups.
#include "dxfint.h"
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace dxf {

namespace {

// Splits the bytes of a DXF file into groups of a code and a value. Start must run first: it fills
// the buffer and settles the form, and Next then takes one group per call, from two lines of text
// or, in a binary file, from as many bytes as TypeOf implies. Both forms share one sliding buffer
// that Ensure refills and may move, so pointers into it last only until the next read. Rec keeps
// ASCII numbers as text and parses them on request with ParseDouble and ParseInt. bcnvIsDxf judges
// the head of a file alone, without a Reader.
const char kSentinel[BCNV_DXF_SENTINEL_SIZE + 1] = "AutoCAD Binary DXF\r\n\x1a";   // and its NUL
// The buffer's first size. Ensure also derives from it the free space it wants before a read (a
// quarter, 64 KB) and the limit of its growth.
const size_t kChunk = 256 * 1024;

// Compares plain chars, so bytes above 127, negative where char is signed, are no blanks in any
// locale.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Narrows the view in place and copies nothing. n is tested before each access, so an empty or
// all-blank text ends with n at 0.
void Trim(const char*& s, size_t& n)
{
    while (n && IsBlank(*s)) ++s, --n;
    while (n && IsBlank(s[n - 1])) --n;
}

// The powers of ten that a double holds exactly; ParseDouble indexes it with exponents up to 22
// only.
const double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

// Gives out what is left when n is more, and 0 from then on. The memory is not owned and must
// outlive the source.
size_t MemorySource::Read(char* buf, size_t n)
{
    if (n > m_left) n = m_left;
    memcpy(buf, m_p, n);
    m_p += n;
    m_left -= n;
    return n;
}

size_t FileSource::Read(char* buf, size_t n)
{
    DWORD got = 0;
    // Keeps the cast to DWORD lossless. A short read does no harm, as Ensure loops until it has
    // enough.
    if (n > 0x40000000) n = 0x40000000;
    if (!ReadFile(m_h, buf, (DWORD)n, &got, nullptr)) {
        m_bFailed = true;
        return 0;
    }
    return got;
}

// In a binary file this decides how many bytes follow a code, so a wrong range would put the
// reader out of step for all that comes after. Codes in the gaps, such as 80 or 103, give VT_NONE,
// and NextBinary stops at them. ASCII reading does not ask for the type.
ValueType TypeOf(int c)
{
    if (c < 0) return VT_NONE;
    if (c <= 9) return VT_STR;
    if (c <= 59) return VT_DBL;
    if (c <= 79) return c >= 60 ? VT_I16 : VT_NONE;
    if (c >= 90 && c <= 99) return VT_I32;
    if (c >= 100 && c <= 102) return VT_STR;
    if (c == 105) return VT_STR;
    if (c >= 110 && c <= 149) return VT_DBL;
    if (c >= 160 && c <= 169) return VT_I64;
    if (c >= 170 && c <= 179) return VT_I16;
    if (c >= 210 && c <= 239) return VT_DBL;
    if (c >= 270 && c <= 289) return VT_I16;
    if (c >= 290 && c <= 299) return VT_BOOL;
    if (c >= 300 && c <= 309) return VT_STR;
    if (c >= 310 && c <= 319) return VT_BIN;
    if (c >= 320 && c <= 369) return VT_STR;
    if (c >= 370 && c <= 389) return VT_I16;
    if (c >= 390 && c <= 399) return VT_STR;
    if (c >= 400 && c <= 409) return VT_I16;
    if (c >= 410 && c <= 419) return VT_STR;
    if (c >= 420 && c <= 429) return VT_I32;
    if (c >= 430 && c <= 439) return VT_STR;
    if (c >= 440 && c <= 459) return VT_I32;
    if (c >= 460 && c <= 469) return VT_DBL;
    if (c >= 470 && c <= 481) return VT_STR;
    if (c == 999) return VT_STR;
    // 1004 is the one code among these whose value is a counted chunk of bytes rather than a
    // string ending in NUL.
    if (c >= 1000 && c <= 1009) return c == 1004 ? VT_BIN : VT_STR;
    if (c >= 1010 && c <= 1059) return VT_DBL;
    if (c >= 1060 && c <= 1070) return VT_I16;
    if (c == 1071) return VT_I32;
    return VT_NONE;
}

// Collects the digits in an integer and the place of the point in exp10: "12.50" gives 1250 and
// -2, so 1250 / 100 = 12.5. out is written only on success.
bool ParseDouble(const char* s, size_t n, double& out)
{
    Trim(s, n);
    const char* p = s;
    const char* e = s + n;
    bool neg = false;
    if (p < e && (*p == '+' || *p == '-')) neg = *p++ == '-';
    unsigned long long mant = 0;
    int digits = 0, exp10 = 0;
    bool any = false;
    for (; p < e && *p >= '0' && *p <= '9'; ++p) {
        any = true;
        // Nineteen digits always fit 64 bits. Leading zeros are not counted; further digits before
        // the point only raise exp10, and those after it are dropped.
        if (digits < 19) {
            mant = mant * 10 + (unsigned)(*p - '0');
            if (mant) ++digits;
        } else {
            ++exp10;
        }
    }
    if (p < e && *p == '.') {
        for (++p; p < e && *p >= '0' && *p <= '9'; ++p) {
            any = true;
            if (digits < 19) {
                mant = mant * 10 + (unsigned)(*p - '0');
                if (mant) ++digits;
                --exp10;
            }
        }
    }
    // Refuses a text without a digit, such as "-" or ".".
    if (!any) return false;
    if (p < e && (*p == 'e' || *p == 'E')) {
        ++p;
        bool eneg = false;
        if (p < e && (*p == '+' || *p == '-')) eneg = *p++ == '-';
        if (p == e || *p < '0' || *p > '9') return false;
        // x stops growing once it reaches 100000, so a long row of exponent digits cannot overflow
        // it.
        int x = 0;
        for (; p < e && *p >= '0' && *p <= '9'; ++p)
            if (x < 100000) x = x * 10 + (*p - '0');
        exp10 += eneg ? -x : x;
    }
    if (p != e) return false;
    double v;
    // Settled before the exponent is looked at, so "0e999" is 0 and "-0" keeps its sign.
    if (mant == 0) {
        v = 0.0;
    } else if (exp10 >= -22 && exp10 <= 22 && mant <= (1ull << 53)) {
        // both exact: one correctly rounded operation
        v = exp10 >= 0 ? (double)mant * kPow10[exp10] : (double)mant / kPow10[-exp10];
    } else if (exp10 >= -22 && exp10 <= 22) {
        v = exp10 >= 0 ? (double)mant * kPow10[exp10] : (double)mant / kPow10[-exp10];
    } else {
        // The text is a view without a NUL, so strtod gets a terminated copy. The syntax was
        // checked above. "1e300" comes this way; "1e999" gives infinity, which Rec::Ok rejects.
        char buf[128];
        size_t k = n < sizeof(buf) - 1 ? n : sizeof(buf) - 1;
        memcpy(buf, s, k);
        buf[k] = 0;
        v = strtod(buf, nullptr);
        out = v;   // the sign is the text's own
        return true;
    }
    out = neg ? -v : v;
    return true;
}

// out is written only on success, so a caller must not read it after false.
bool ParseInt(const char* s, size_t n, long long& out)
{
    Trim(s, n);
    const char* p = s;
    const char* e = s + n;
    bool neg = false;
    if (p < e && (*p == '+' || *p == '-')) neg = *p++ == '-';
    if (p == e) return false;
    long long v = 0;
    bool any = false;
    for (; p < e && *p >= '0' && *p <= '9'; ++p) {
        any = true;
        if (v < 1000000000000000000ll) v = v * 10 + (*p - '0');
    }
    if (p < e && *p == '.') {   // "1.0" written for an integer
        // The fraction is checked but not used: "2.7" gives 2.
        for (++p; p < e && *p >= '0' && *p <= '9'; ++p) any = true;
    }
    if (!any || p != e) return false;
    out = neg ? -v : v;
    return true;
}

// ---------------------------------------------------------------------------

Reader::Reader(Source& src) : m_src(src) { m_buf.resize(kChunk); }

// Slides the unread bytes to the front before it reads more, so every pointer into m_buf must be
// taken again afterwards. When n bytes are already there nothing moves. False can mean the end, a
// read error or the size limit; the unread bytes remain in each case.
bool Reader::Ensure(size_t n)
{
    while (m_end - m_pos < n) {
        if (m_bEof) return false;
        if (m_pos > 0) {
            memmove(m_buf.data(), m_buf.data() + m_pos, m_end - m_pos);
            // Keeps m_consumed + m_pos the same across the slide, as Where adds the two: with
            // m_pos at 100, 100 moves from one to the other.
            m_consumed += m_pos;
            m_end -= m_pos;
            m_pos = 0;
        }
        if (m_buf.size() - m_end < kChunk / 4) {
            if (m_buf.size() >= BCNV_DXF_MAX_LINE + 2 * kChunk) return false;   // caller reports
            m_buf.resize(m_buf.size() * 2);
        }
        size_t got = m_src.Read(m_buf.data() + m_end, m_buf.size() - m_end);
        if (got == 0) m_bEof = true;
        m_end += got;
    }
    return true;
}

// Keeps the first message, with the position at that moment, and returns -1 so that callers can
// return its result directly.
int Reader::Fail(const char* what)
{
    if (m_error.empty()) m_error = Where() + ": " + what;
    return -1;
}

std::string Reader::Where() const
{
    // In ASCII this is the last line read, in binary the offset of the next unread byte.
    char buf[64];
    if (m_bBinary)
        snprintf(buf, sizeof(buf), "%llu バイト目", m_consumed + m_pos);
    else
        snprintf(buf, sizeof(buf), "%lu 行目", m_line);
    return buf;
}

bool Reader::Start()
{
    // The result is ignored because an ASCII file may be shorter than the sentinel; the size is
    // tested again below.
    Ensure(BCNV_DXF_SENTINEL_SIZE);
    if (m_end - m_pos >= BCNV_DXF_SENTINEL_SIZE && memcmp(m_buf.data(), kSentinel, BCNV_DXF_SENTINEL_SIZE) == 0) {
        m_bBinary = true;
        m_pos += BCNV_DXF_SENTINEL_SIZE;
        // The first group is 0 "SECTION": a code of two bytes starts 00 00.
        Ensure(2);
        // With one-byte codes the data would start 00 53, the S following at once. Fewer than two
        // bytes also count as short codes.
        m_bShortCodes = !(m_end - m_pos >= 2 && m_buf[m_pos] == 0 && m_buf[m_pos + 1] == 0);
        return true;
    }
    // Anything without the sentinel is taken as ASCII. A UTF-8 mark is skipped, or it would stick
    // to the first group code.
    if (m_end - m_pos >= 3 && memcmp(m_buf.data(), "\xEF\xBB\xBF", 3) == 0) m_pos += 3;
    return true;
}

// Returns 1 with a line, 0 at a clean end, -1 on an error. The line is a view into the buffer,
// without its LF or CR LF.
int Reader::ReadLine(const char*& s, size_t& n)
{
    for (;;) {
        const char* base = m_buf.data() + m_pos;
        const char* nl = (const char*)memchr(base, '\n', m_end - m_pos);
        if (nl) {
            s = base;
            n = (size_t)(nl - base);
            m_pos += n + 1;
            ++m_line;
            if (n && s[n - 1] == '\r') --n;
            return 1;
        }
        if (m_end - m_pos > BCNV_DXF_MAX_LINE) return Fail("行が長すぎます");
        // Asking for one byte more than is there forces a read; the search then starts over, as
        // the buffer may have moved.
        size_t have = m_end - m_pos;
        if (!Ensure(have + 1)) {
            // Tested before the leftover bytes are used, or a line cut off by a read error would
            // pass for the last line.
            if (m_src.Failed()) return Fail("ファイルを読めません");
            if (m_end - m_pos > BCNV_DXF_MAX_LINE) return Fail("行が長すぎます");
            if (m_end == m_pos) return 0;
            // A last line without a line feed still counts. s is set from m_pos again because of
            // the move.
            s = m_buf.data() + m_pos;
            n = m_end - m_pos;
            m_pos = m_end;
            ++m_line;
            if (n && s[n - 1] == '\r') --n;
            return 1;
        }
    }
}

int Reader::Next(Group& g)
{
    return m_bBinary ? NextBinary(g) : NextAscii(g);
}

int Reader::NextAscii(Group& g)
{
    const char* s;
    size_t n;
    int r = ReadLine(s, n);
    if (r <= 0) return r;
    // a blank line at the very end (after EOF) is no group
    long long code;
    // ParseInt comes first, so code is compared only once it has a value. The range is that of a
    // signed 16-bit code.
    if (!ParseInt(s, n, code) || code < -32768 || code > 32767) {
        const char* t = s;
        size_t k = n;
        Trim(t, k);
        if (k == 0) {
            // blank lines to the end of the file
            while ((r = ReadLine(s, n)) > 0) {
                Trim(s, n);
                if (n) return Fail("グループコードが数値ではありません");
            }
            return r;
        }
        return Fail("グループコードが数値ではありません");
    }
    g.code = (int)code;
    // This read may overwrite the code's line, which has been turned into a number by now.
    r = ReadLine(s, n);
    if (r < 0) return r;
    if (r == 0) return Fail("グループコードの後でファイルが終わっています");
    g.s = s;
    g.n = n;
    // d and i keep their former values; isNum tells the caller to use the text, whose blanks are
    // not trimmed.
    g.isNum = false;
    return 1;
}

int Reader::NextBinary(Group& g)
{
    // Only here, before a code, is the end of the data clean; inside a group it is damage.
    if (!Ensure(1)) return m_src.Failed() ? Fail("ファイルを読めません") : 0;
    int code;
    if (m_bShortCodes) {
        code = (unsigned char)m_buf[m_pos++];
        // 255 announces a code of two bytes, low byte first: FF E8 03 is 1000.
        if (code == 255) {
            if (!Ensure(2)) return Fail("グループコードの途中でファイルが終わっています");
            code = (unsigned char)m_buf[m_pos] | ((unsigned char)m_buf[m_pos + 1] << 8);
            m_pos += 2;
        }
    } else {
        if (!Ensure(2)) return Fail("グループコードの途中でファイルが終わっています");
        // Read as signed, so FF FF is -1, for which TypeOf has no type.
        code = (short)((unsigned char)m_buf[m_pos] | ((unsigned char)m_buf[m_pos + 1] << 8));
        m_pos += 2;
    }
    g.code = code;
    g.isNum = false;
    g.s = nullptr;
    g.n = 0;
    // Consumes k bytes and returns where they start, or null when they are not there. The pointer
    // holds only until the next take.
    auto take = [&](size_t k) -> const char* {
        if (!Ensure(k)) return nullptr;
        const char* p = m_buf.data() + m_pos;
        m_pos += k;
        return p;
    };
    switch (TypeOf(code)) {
    case VT_STR: {
        for (;;) {
            // Taken anew on each pass, since Ensure may have moved the bytes.
            const char* base = m_buf.data() + m_pos;
            const char* z = (const char*)memchr(base, 0, m_end - m_pos);
            if (z) {
                g.s = base;
                g.n = (size_t)(z - base);
                m_pos += g.n + 1;
                return 1;
            }
            if (m_end - m_pos > BCNV_DXF_MAX_LINE) return Fail("文字列が長すぎます");
            if (!Ensure(m_end - m_pos + 1)) return Fail("文字列の途中でファイルが終わっています");
        }
    }
    case VT_BIN: {
        const char* p = take(1);
        if (!p) return Fail("バイナリデータの途中でファイルが終わっています");
        // The length is copied out before the second take, which may move the byte. A length of 0
        // is valid and gives an empty chunk.
        size_t k = (unsigned char)*p;
        p = take(k);
        if (!p) return Fail("バイナリデータの途中でファイルが終わっています");
        g.s = p;
        g.n = k;
        return 1;
    }
    case VT_DBL: {
        const char* p = take(8);
        if (!p) return Fail("数値の途中でファイルが終わっています");
        // The eight bytes may lie at any address, so they are copied rather than read through a
        // cast pointer.
        memcpy(&g.d, p, 8);
        // Converting a double outside the range of long long is undefined, so such values and NaN
        // give 0; others are cut toward zero.
        g.i = std::isfinite(g.d) && std::fabs(g.d) < 9e18 ? (long long)g.d : 0;
        g.isNum = true;
        return 1;
    }
    case VT_I16: case VT_I32: case VT_I64: case VT_BOOL: {
        ValueType t = TypeOf(code);
        size_t k = t == VT_I16 ? 2 : t == VT_I32 ? 4 : t == VT_I64 ? 8 : 1;
        const char* p = take(k);
        if (!p) return Fail("数値の途中でファイルが終わっています");
        long long v = 0;
        if (k == 1) v = (unsigned char)p[0];
        else if (k == 2) { short x; memcpy(&x, p, 2); v = x; }
        else if (k == 4) { int x; memcpy(&x, p, 4); v = x; }
        else memcpy(&v, p, 8);
        g.i = v;
        g.d = (double)v;
        g.isNum = true;
        return 1;
    }
    // Without a type the value's length is unknown and the next group cannot be found, so reading
    // ends here.
    default: {
        char buf[64];
        snprintf(buf, sizeof(buf), "値の型のないグループコード %d", code);
        return Fail(buf);
    }
    }
}

// ---------------------------------------------------------------------------

double Rec::D(size_t k) const
{
    // k is not checked and must be below g.size().
    const G& x = g[k];
    if (x.isNum) return x.d;
    double v;
    if (!ParseDouble(text.data() + x.off, x.len, v)) return std::numeric_limits<double>::quiet_NaN();
    return v;
}

long long Rec::I(size_t k) const
{
    const G& x = g[k];
    if (x.isNum) return x.i;
    long long v;
    // The integer reading comes first because a double loses digits above 2^53. "1e3" fails it and
    // becomes 1000 through ParseDouble.
    if (ParseInt(text.data() + x.off, x.len, v)) return v;
    double d;
    if (ParseDouble(text.data() + x.off, x.len, d) && std::fabs(d) < 9e18) return (long long)d;
    // No number also gives 0; Ok tells the two apart.
    return 0;
}

bool Rec::Ok(size_t k) const
{
    const G& x = g[k];
    if (x.isNum) return std::isfinite(x.d);
    double v;
    return ParseDouble(text.data() + x.off, x.len, v) && std::isfinite(v);
}

// Passing the last hit plus one as from steps through repeated codes.
int Rec::Find(int code, size_t from) const
{
    for (size_t k = from; k < g.size(); ++k)
        if (g[k].code == code) return (int)k;
    return -1;
}

// dflt stands in only for a missing code. A value that is no number gives NaN here, and 0 in IOf.
double Rec::DOf(int code, double dflt) const
{
    int k = Find(code);
    return k < 0 ? dflt : D((size_t)k);
}

long long Rec::IOf(int code, long long dflt) const
{
    int k = Find(code);
    return k < 0 ? dflt : I((size_t)k);
}

// A missing code and an empty value look alike here; Find tells them apart.
std::string Rec::SOf(int code) const
{
    int k = Find(code);
    return k < 0 ? std::string() : Str((size_t)k);
}

}  // namespace dxf

BOOL bcnvIsDxf(const void* head, DWORD size)
{
    if (!head) return FALSE;
    const char* p = (const char*)head;
    if (size >= BCNV_DXF_SENTINEL_SIZE && memcmp(p, dxf::kSentinel, BCNV_DXF_SENTINEL_SIZE) == 0) return TRUE;
    size_t at = 0;
    if (size >= 3 && memcmp(p, "\xEF\xBB\xBF", 3) == 0) at = 3;
    // pairs of lines: comments (999) may come first, then 0 SECTION
    auto line = [&](const char*& s, size_t& n) -> bool {
        if (at >= size) return false;
        const char* b = p + at;
        const char* nl = (const char*)memchr(b, '\n', size - at);
        // A line must end inside the head, so a head cut off within SECTION gives FALSE.
        if (!nl) return false;
        s = b;
        n = (size_t)(nl - b);
        at += n + 1;
        // Takes off the CR and the padding, so "  0" compares as "0".
        dxf::Trim(s, n);
        return true;
    };
    for (int pairs = 0; pairs < 64; ++pairs) {
        const char *c, *v;
        size_t cn, vn;
        if (!line(c, cn) || !line(v, vn)) return FALSE;
        if (cn == 3 && memcmp(c, "999", 3) == 0) continue;
        // The first pair that is no comment decides. Lengths are compared first, which keeps
        // memcmp inside the line.
        return cn == 1 && c[0] == '0' && vn == 7 && memcmp(v, "SECTION", 7) == 0;
    }
    return FALSE;
}
