// Texts of DXF files: their encodings, escapes and special codes, MTEXT
// formatting, and code page 932.
#include "dxfint.h"
#include <cstdlib>
#include <cstring>

namespace dxf {

namespace {

// Brings the raw strings of a DXF file into code page 932. Wide is the first step of Name, Text
// and MText: it decodes the bytes to UTF-16 by the encoding set beforehand with SetUtf8 or
// SetCodePage, and resolves the caret and backslash escapes. Text and MText then work out their
// own markup on that UTF-16 and leave the last step to To932, which marks what the code page
// cannot carry. CodePageOf gives a number that SetCodePage can take. Apart from those two settings
// the decoder keeps no state between calls.
const char kGeta[] = "\x81\xAC";   // 〓, what code page 932 shows for a character it lacks

// Gives -1 for anything but a hex digit, so that Wide can test all four digits of an escape before
// it consumes any of them.
int Hex(wchar_t c)
{
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// The code page of the n of a \M+nXXXX escape.
UINT EscapeCodePage(int n)
{
    // 0 stands for an unknown n; Wide then leaves the escape in the text as written.
    switch (n) {
    case 1: return 932;
    case 2: return 950;
    case 3: return 949;
    case 4: return 1361;
    case 5: return 936;
    default: return 0;
    }
}

void AppendCodePoint(std::wstring& w, unsigned cp)
{
    // Zero adds nothing, so \U+0000 puts no NUL into the middle of a text.
    if (cp == 0) return;
    // Surrogate halves pass unchanged, so two escapes in a row such as \U+D83D\U+DE00 join into
    // one pair.
    if (cp < 0x10000) {
        w += (wchar_t)cp;
    } else if (cp <= 0x10FFFF) {
        cp -= 0x10000;
        w += (wchar_t)(0xD800 + (cp >> 10));
        w += (wchar_t)(0xDC00 + (cp & 0x3FF));
    }
}

std::wstring Decode(UINT cp, const char* s, size_t n)
{
    std::wstring w;
    // The conversion call reports a length of zero as an error, so an empty text is answered
    // before it.
    if (!n) return w;
    // The first call only measures. With flags of 0 malformed bytes are replaced rather than
    // making the whole text fail.
    int k = MultiByteToWideChar(cp, 0, s, (int)n, nullptr, 0);
    if (k <= 0) {
        // a code page this system lacks: bytes as Latin-1
        for (size_t i = 0; i < n; ++i) w += (wchar_t)(unsigned char)s[i];
        return w;
    }
    w.resize((size_t)k);
    MultiByteToWideChar(cp, 0, s, (int)n, &w[0], k);
    return w;
}

}  // namespace

// The prefix is matched in any case and the digits after it are the number: "ansi_1252" gives
// 1252, "DOS932" gives 932. A name that starts with MAC gives 10000 whatever follows.
UINT CodePageOf(const std::string& name)
{
    std::string u;
    for (char c : name) u += (char)((c >= 'a' && c <= 'z') ? c - 32 : c);
    size_t at = std::string::npos;
    if (u.compare(0, 5, "ANSI_") == 0) at = 5;
    else if (u.compare(0, 3, "DOS") == 0) at = 3;
    else if (u.compare(0, 3, "MAC") == 0) return 10000;
    else if (u == "UTF8" || u == "UTF-8") return CP_UTF8;
    if (at == std::string::npos) return 0;
    // strtol gives 0 without digits and its limit on overflow; the range test below turns both
    // into 0.
    long v = strtol(u.c_str() + at, nullptr, 10);
    return v > 0 && v < 65536 ? (UINT)v : 0;
}

std::wstring TextDecoder::Wide(const std::string& raw) const
{
    // Escapes are looked for after decoding, not in the bytes: the second byte of a code page 932
    // character can be 5C, as in 表 (95 5C), and would pass for a backslash.
    std::wstring in = Decode(m_bUtf8 ? CP_UTF8 : m_cp, raw.data(), raw.size());
    std::wstring w;
    w.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        wchar_t c = in[i];
        if (c == L'^' && i + 1 < in.size()) {
            wchar_t d = in[i + 1];
            if (d == L' ') {
                w += L'^';
                ++i;
                continue;
            }
            if (d >= L'@' && d <= L'_') {
                w += (wchar_t)(d - L'@');
                ++i;
                continue;
            }
        }
        if (c == L'\\' && i + 6 < in.size() && (in[i + 1] == L'U' || in[i + 1] == L'u') && in[i + 2] == L'+') {
            int h0 = Hex(in[i + 3]), h1 = Hex(in[i + 4]), h2 = Hex(in[i + 5]), h3 = Hex(in[i + 6]);
            // One bad digit and nothing is skipped: the backslash is copied as an ordinary
            // character and the scan goes on behind it.
            if (h0 >= 0 && h1 >= 0 && h2 >= 0 && h3 >= 0) {
                AppendCodePoint(w, (unsigned)((h0 << 12) | (h1 << 8) | (h2 << 4) | h3));
                i += 6;
                continue;
            }
        }
        if (c == L'\\' && i + 8 < in.size() && (in[i + 1] == L'M' || in[i + 1] == L'm') && in[i + 2] == L'+') {
            UINT cp = EscapeCodePage(in[i + 3] - L'0');
            int h0 = Hex(in[i + 4]), h1 = Hex(in[i + 5]), h2 = Hex(in[i + 6]), h3 = Hex(in[i + 7]);
            if (cp && h0 >= 0 && h1 >= 0 && h2 >= 0 && h3 >= 0) {
                // The four digits are the two bytes of one double-byte character: \M+182A0 gives
                // 82 A0, which code page 932 reads as あ.
                char b[2] = {(char)((h0 << 4) | h1), (char)((h2 << 4) | h3)};
                w += Decode(cp, b, 2);
                i += 7;
                continue;
            }
        }
        w += c;
    }
    return w;
}

// The whole text is tried first; the slow loop runs only when something was lost on the way.
std::string TextDecoder::To932(const std::wstring& w)
{
    std::string out;
    if (w.empty()) return out;
    BOOL used = FALSE;
    int k = WideCharToMultiByte(932, 0, w.data(), (int)w.size(), nullptr, 0, nullptr, &used);
    if (k > 0 && !used) {
        out.resize((size_t)k);
        WideCharToMultiByte(932, 0, w.data(), (int)w.size(), &out[0], k, nullptr, nullptr);
        // a character that round-trips through no byte of its own is lost
        // all the same: compare with the text read back
        std::wstring back = Decode(932, out.data(), out.size());
        if (back == w) return out;
    }
    // one character at a time: what does not come back unchanged is shown as 〓
    out.clear();
    for (size_t i = 0; i < w.size(); ++i) {
        // A surrogate pair counts as one character and so becomes one 〓, not two. Code page 932
        // holds no such character, hence the len == 1 in the test below.
        size_t len = (w[i] >= 0xD800 && w[i] <= 0xDBFF && i + 1 < w.size()) ? 2 : 1;
        char b[8];
        BOOL u = FALSE;
        int m = WideCharToMultiByte(932, 0, w.data() + i, (int)len, b, sizeof(b), nullptr, &u);
        bool ok = m > 0 && !u && len == 1;
        if (ok) {
            std::wstring back = Decode(932, b, (size_t)m);
            ok = back.size() == 1 && back[0] == w[i];
        }
        if (ok)
            out.append(b, (size_t)m);
        else
            out += kGeta;
        i += len - 1;
    }
    return out;
}

std::string TextDecoder::Text(const std::string& raw) const
{
    std::wstring in = Wide(raw), w;
    for (size_t i = 0; i < in.size(); ++i) {
        wchar_t c = in[i];
        // "%%c50%%p0.1" becomes φ50±0.1. An unknown letter leaves the switch and the percent sign
        // is kept as text.
        if (c == L'%' && i + 2 < in.size() && in[i + 1] == L'%') {
            wchar_t d = in[i + 2];
            switch (d) {
            case L'd': case L'D': w += (wchar_t)0x00B0; i += 2; continue;   // degree
            case L'p': case L'P': w += (wchar_t)0x00B1; i += 2; continue;   // plus-minus
            case L'c': case L'C': w += (wchar_t)0x03C6; i += 2; continue;   // diameter, as φ
            case L'%': w += L'%'; i += 2; continue;
            case L'u': case L'U': case L'o': case L'O': case L'k': case L'K': i += 2; continue;
            default:
                if (d >= L'0' && d <= L'9' && i + 4 < in.size() && in[i + 3] >= L'0' && in[i + 3] <= L'9' &&
                    in[i + 4] >= L'0' && in[i + 4] <= L'9') {
                    // %%065 gives 0 + 60 + 5 = 65, an A. A value below 32 or above 255 adds
                    // nothing, but its digits are still consumed.
                    int v = (d - L'0') * 100 + (in[i + 3] - L'0') * 10 + (in[i + 4] - L'0');
                    if (v >= 32 && v < 256) w += (wchar_t)v;
                    i += 4;
                    continue;
                }
                break;
            }
        }
        if (c == L'\t') c = L' ';
        if (c < 0x20) continue;
        w += c;
    }
    return To932(w);
}

std::vector<std::string> TextDecoder::MText(const std::string& raw) const
{
    // special codes first (AutoCAD takes %%d and friends in MTEXT too)
    std::wstring in;
    {
        std::wstring t = Wide(raw);
        for (size_t i = 0; i < t.size(); ++i) {
            // Only these four codes are replaced; others, such as %%u or %%065, stay in the text.
            if (t[i] == L'%' && i + 2 < t.size() && t[i + 1] == L'%') {
                wchar_t d = t[i + 2];
                if (d == L'd' || d == L'D') { in += (wchar_t)0x00B0; i += 2; continue; }
                if (d == L'p' || d == L'P') { in += (wchar_t)0x00B1; i += 2; continue; }
                if (d == L'c' || d == L'C') { in += (wchar_t)0x03C6; i += 2; continue; }
                if (d == L'%') { in += L'%'; i += 2; continue; }
            }
            in += t[i];
        }
    }
    // Starting with one line means that even an empty value returns one empty string.
    std::vector<std::wstring> lines(1);
    auto skipTo = [&](size_t& i, wchar_t end) {
        while (i < in.size() && in[i] != end) ++i;
    };
    for (size_t i = 0; i < in.size(); ++i) {
        wchar_t c = in[i];
        // Bare braces only group; \{ and \} are taken by the backslash branch below and stay
        // visible.
        if (c == L'{' || c == L'}') continue;
        if (c == L'\n') {
            lines.emplace_back();
            continue;
        }
        // ^M^J therefore makes one line break, not two.
        if (c == L'\r') continue;
        if (c == L'\t') {
            lines.back() += L' ';
            continue;
        }
        if (c < 0x20) continue;
        // A backslash that ends the text has no code after it and is kept.
        if (c != L'\\' || i + 1 >= in.size()) {
            lines.back() += c;
            continue;
        }
        wchar_t d = in[++i];
        switch (d) {
        case L'P': case L'X': case L'n':
            lines.emplace_back();
            break;
        case L'~':
            lines.back() += L' ';
            break;
        case L'\\': case L'{': case L'}':
            lines.back() += d;
            break;
        case L'L': case L'l': case L'O': case L'o': case L'K': case L'k':
            break;
        case L'A': case L'C': case L'c': case L'H': case L'h': case L'W': case L'w': case L'Q': case L'q':
        case L'T': case L't': case L'F': case L'f': case L'p':
            // i stops on the semicolon and the loop's own step passes it: \H2.5;Note leaves Note.
            // Without a semicolon the rest of the text counts as the argument.
            ++i;
            skipTo(i, L';');
            break;
        case L'S': {
            // stacked text: \Sa^b; a/b; a#b -> a/b
            ++i;
            // When \S ends the text, start equals in.size(), which substr accepts and answers with
            // an empty string.
            size_t start = i;
            skipTo(i, L';');
            std::wstring s = in.substr(start, i - start), t;
            for (size_t k = 0; k < s.size(); ++k) {
                if (s[k] == L'\\' && k + 1 < s.size()) {
                    t += s[++k];
                    continue;
                }
                // Both \S1#2; and \S1^ 2; give 1/2, as Wide has already reduced the caret and
                // space to a caret.
                t += (s[k] == L'^' || s[k] == L'#') ? L'/' : s[k];
            }
            lines.back() += t;
            break;
        }
        default:
            // An unknown code loses its backslash but keeps its letter.
            lines.back() += d;
            break;
        }
    }
    std::vector<std::string> out;
    for (const std::wstring& l : lines) out.push_back(To932(l));
    return out;
}

}  // namespace dxf
