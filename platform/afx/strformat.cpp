// CString: Format and AppendFormat.
//
// The printf form is walked here, one conversion at a time: each argument
// is taken by the type its conversion names and formatted alone by the C
// library, except wide text (%ls, %ws, %S, %lc, %wc, %C), which goes into
// code page 932 exactly as CString(LPCWSTR) converts it (the C library
// would convert it by its own locale). The whole text is made before the
// string changes, so an argument may be the string's own text.
#include "afx/afxstr.h"
#include "afx/afxexcept.h"
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include "strchars.h"

namespace {

// Appends what snprintf makes of one conversion.
template <class T>
void put(std::string& out, const char* spec, T value)
{
    char small[256];
    int n = snprintf(small, sizeof small, spec, value);
    if (n <= 0)
        return;
    if (n < static_cast<int>(sizeof small)) {
        out.append(small, static_cast<size_t>(n));
        return;
    }
    size_t at = out.size();
    out.resize(at + static_cast<size_t>(n) + 1);
    snprintf(&out[at], static_cast<size_t>(n) + 1, spec, value);
    out.resize(at + static_cast<size_t>(n));
}

// Wide text in code page 932, as CString(LPCWSTR) converts it.
std::string narrow(const wchar_t* w, int nChars)
{
    std::string r;
    if (nChars <= 0)
        return r;
    int n = WideCharToMultiByte(932, 0, w, nChars, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return r;
    r.resize(static_cast<size_t>(n));
    WideCharToMultiByte(932, 0, w, nChars, &r[0], n, nullptr, nullptr);
    return r;
}

// Appends text (already in code page 932) as %s does: at most precision
// bytes, cut where a character ends, then padded to width.
void putText(std::string& out, std::string text, bool left, int width, int precision)
{
    if (precision >= 0 && text.size() > static_cast<size_t>(precision)) {
        size_t keep = 0;
        for (size_t i = 0; i < text.size();) {
            size_t w = Cp932CharLen(text.data(), i, text.size());
            if (w > static_cast<size_t>(precision) - i)
                break;
            i += w;
            keep = i;
        }
        text.resize(keep);
    }
    size_t pad = width > 0 && text.size() < static_cast<size_t>(width) ? static_cast<size_t>(width) - text.size() : 0;
    if (!left)
        out.append(pad, ' ');
    out += text;
    if (left)
        out.append(pad, ' ');
}

// The length modifiers of a conversion, as far as they decide the
// argument's type.
enum class Size { normal, hh, h, l, ll, L, wide };

void format(std::string& out, const char* f, va_list args)
{
    while (*f) {
        if (*f != '%') {
            const char* q = strchr(f, '%');
            size_t n = q ? static_cast<size_t>(q - f) : strlen(f);
            out.append(f, n);
            f += n;
            continue;
        }
        const char* start = f++;
        if (*f == '%') {
            out += '%';
            ++f;
            continue;
        }
        std::string flags;
        while (*f && strchr("-+ #0", *f))
            flags += *f++;
        int width = -1;
        if (*f == '*') {
            width = va_arg(args, int);
            if (width < 0) {
                flags += '-';
                width = width == INT32_MIN ? INT32_MAX : -width;
            }
            ++f;
        } else if (*f >= '0' && *f <= '9') {
            for (width = 0; *f >= '0' && *f <= '9'; ++f)
                width = width > (INT32_MAX - 9) / 10 ? INT32_MAX : width * 10 + (*f - '0');
        }
        int precision = -1;
        if (*f == '.') {
            ++f;
            if (*f == '*') {
                precision = va_arg(args, int);   // a negative one counts as none
                ++f;
            } else {
                for (precision = 0; *f >= '0' && *f <= '9'; ++f)
                    precision = precision > (INT32_MAX - 9) / 10 ? INT32_MAX : precision * 10 + (*f - '0');
            }
        }
        Size size = Size::normal;
        if (f[0] == 'h' && f[1] == 'h') { size = Size::hh; f += 2; }
        else if (f[0] == 'h') { size = Size::h; ++f; }
        else if (f[0] == 'l' && f[1] == 'l') { size = Size::ll; f += 2; }
        else if (f[0] == 'l') { size = Size::l; ++f; }
        else if (f[0] == 'w') { size = Size::wide; ++f; }
        else if (f[0] == 'L') { size = Size::L; ++f; }
        else if (f[0] == 'j') { size = Size::ll; ++f; }
        else if (f[0] == 'z' || f[0] == 't') { ++f; }           // 32 bits wide here
        else if (f[0] == 'I' && f[1] == '6' && f[2] == '4') { size = Size::ll; f += 3; }
        else if (f[0] == 'I' && f[1] == '3' && f[2] == '2') { f += 3; }
        else if (f[0] == 'I') { ++f; }                          // pointer-sized: 32 bits
        char conv = *f;
        if (!conv || !strchr("diouxXcCsSeEfFgGaApn", conv)) {
            out.append(start, static_cast<size_t>(f - start));   // not a conversion: the text as it is
            continue;
        }
        ++f;
        // The conversion again, with the numbers in place of '*'.
        std::string spec = "%" + flags;
        if (width >= 0)
            spec += std::to_string(width);
        if (precision >= 0)
            spec += "." + std::to_string(precision);
        bool left = flags.find('-') != std::string::npos;
        switch (conv) {
        case 'd': case 'i': case 'o': case 'u': case 'x': case 'X':
            if (size == Size::ll) {
                put(out, (spec + "ll" + conv).c_str(), va_arg(args, long long));
            } else {
                const char* mod = size == Size::hh ? "hh" : size == Size::h ? "h" : "";
                put(out, (spec + mod + conv).c_str(), va_arg(args, int));
            }
            break;
        case 'c': case 'C':
            if (conv == 'C' || size == Size::l || size == Size::wide) {
                wchar_t w = static_cast<wchar_t>(va_arg(args, int));
                std::string text = w ? narrow(&w, 1) : std::string(1, '\0');
                putText(out, text, left, width, -1);
            } else {
                put(out, (spec + 'c').c_str(), va_arg(args, int));
            }
            break;
        case 's': case 'S':
            if (conv == 'S' || size == Size::l || size == Size::wide) {
                const wchar_t* w = va_arg(args, const wchar_t*);
                std::string text = w ? narrow(w, static_cast<int>(wcslen(w))) : std::string("(null)");
                putText(out, text, left, width, precision);
            } else {
                const char* s = va_arg(args, const char*);
                put(out, (spec + 's').c_str(), s ? s : "(null)");
            }
            break;
        case 'p':
            put(out, (spec + 'p').c_str(), va_arg(args, void*));
            break;
        case 'n':
            (void)va_arg(args, void*);   // counts are not written back
            break;
        default:   // e E f F g G a A
            if (size == Size::L)
                put(out, (spec + 'L' + conv).c_str(), va_arg(args, long double));
            else
                put(out, (spec + conv).c_str(), va_arg(args, double));
            break;
        }
    }
}

} // namespace

void CString::FormatV(LPCSTR lpszFormat, va_list argList)
{
    CString r;
    r.AppendFormatV(lpszFormat, argList);
    *this = static_cast<CString&&>(r);
}

void CString::AppendFormatV(LPCSTR lpszFormat, va_list argList)
{
    if (!lpszFormat)
        return;
    std::string text;
    va_list a;
    va_copy(a, argList);
    format(text, lpszFormat, a);
    va_end(a);
    if (text.size() > static_cast<size_t>(INT32_MAX - GetLength()))
        AfxThrowMemoryException();
    Append(text.data(), static_cast<int>(text.size()));
}

void AFX_CDECL CString::FormatRaw(LPCSTR lpszFormat, ...)
{
    va_list a;
    va_start(a, lpszFormat);
    FormatV(lpszFormat, a);
    va_end(a);
}

void AFX_CDECL CString::FormatRaw(UINT nFormatID, ...)
{
    CString fmt;
    fmt.LoadString(nFormatID);
    va_list a;
    va_start(a, nFormatID);
    FormatV(fmt, a);
    va_end(a);
}

void AFX_CDECL CString::AppendFormatRaw(LPCSTR lpszFormat, ...)
{
    va_list a;
    va_start(a, lpszFormat);
    AppendFormatV(lpszFormat, a);
    va_end(a);
}
