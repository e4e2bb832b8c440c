// Arguments put into a command line (lcmdline.h).
#include "BRENORST/lcmdline.h"
#include <string.h>
#include "cp932.h"

namespace {

// Turns arguments into text for a command line: lcmdQuoteArg adds quotes only where a blank or a
// quote character calls for them, lcmdQuotePath adds them in any case.
bool NeedsQuotes(const char* s)
{
    for (; *s; ++s)
        if (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r' || *s == '\v' || *s == '"') return true;
    return false;
}

std::string Quoted(const char* s)
{
    std::string out = "\"";
    size_t nSlashes = 0;
    const size_t n = strlen(s);
    for (size_t i = 0; i < n;) {
        size_t len = Cp932CharLen(s, i, n);
        if (len == 2) {
            // A double-byte character ends the run of backslashes, even when its trail byte is
            // 0x5C.
            nSlashes = 0;
            out.append(s + i, 2);
            i += 2;
            continue;
        }
        char c = s[i++];
        if (c == '\\') {
            ++nSlashes;
            out.push_back(c);
        } else if (c == '"') {
            // The run before a quote is already in out once; this doubles it and escapes the
            // quote, so \" becomes \\\".
            out.append(nSlashes + 1, '\\');
            out.push_back('"');
            nSlashes = 0;
        } else {
            nSlashes = 0;
            out.push_back(c);
        }
    }
    // Doubled here too, or the last backslash would escape the closing quote.
    out.append(nSlashes, '\\');
    out.push_back('"');
    return out;
}

} // namespace

std::string lcmdQuoteArg(const char* pszArg)
{
    if (!pszArg) return std::string();
    return NeedsQuotes(pszArg) ? Quoted(pszArg) : std::string(pszArg);
}

std::string lcmdQuotePath(const char* pszPath)
{
    return Quoted(pszPath ? pszPath : "");
}
