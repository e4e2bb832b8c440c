// The XML reader and writer of the DWF classes (bdwfxml.h).
#include "bdwfxml.h"
#include <cstring>

namespace {

// A recursive-descent reader over one string: `i` is the only position, and the methods move it
// forward past what they accept. A false result ends the whole parse, so nothing puts `i` back
// after a failure. `s` is a reference, so the text must outlive the Parser.
struct Parser {
    const std::string& s;
    size_t i = 0;
    int maxDepth;

    bool End() const { return i >= s.size(); }
    // compare() clips at the end of the string, so a token cut off there simply does not match.
    // `i` may equal s.size() but must not pass it, or compare() throws.
    bool Starts(const char* t) const { return s.compare(i, strlen(t), t) == 0; }
    void Spaces()
    {
        while (!End() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
    }
    static bool NameChar(unsigned char c)
    {
        // Bytes of a multi-byte UTF-8 sequence are all 0x80 or above, so non-ASCII names pass
        // through without being decoded.
        return c >= 0x80 || isalnum(c) || c == '_' || c == ':' || c == '-' || c == '.';
    }
    bool Name(std::string& out)
    {
        size_t b = i;
        if (End() || !(NameChar((unsigned char)s[i]) && s[i] != '-' && s[i] != '.' && !isdigit((unsigned char)s[i])))
            return false;
        while (!End() && NameChar((unsigned char)s[i])) ++i;
        out.assign(s, b, i - b);
        return true;
    }
    static void Utf8(std::string& out, unsigned long cp)
    {
        // Example: U+20AC takes the three-byte branch and gives E2 82 AC. Text() has already
        // refused anything above 0x10FFFF, so four bytes are enough.
        if (cp < 0x80) {
            out.push_back((char)cp);
        } else if (cp < 0x800) {
            out.push_back((char)(0xC0 | (cp >> 6)));
            out.push_back((char)(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back((char)(0xE0 | (cp >> 12)));
            out.push_back((char)(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back((char)(0x80 | (cp & 0x3F)));
        } else {
            out.push_back((char)(0xF0 | (cp >> 18)));
            out.push_back((char)(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back((char)(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back((char)(0x80 | (cp & 0x3F)));
        }
    }
    // Text up to `stop`, with references resolved.
    bool Text(char stop, std::string& out)
    {
        // Halts on `stop` without consuming it, and also returns true when the input runs out, so
        // callers must test End() themselves. Output is appended, which lets Element() collect the
        // text around its children in one string.
        while (!End() && s[i] != stop) {
            char c = s[i];
            // Reached only while reading an attribute value, where a raw '<' is not well-formed;
            // with '<' as `stop` the loop has already ended.
            if (c == '<') return stop != '<' ? false : true;
            if (c != '&') {
                out.push_back(c);
                ++i;
                continue;
            }
            size_t semi = s.find(';', i);
            if (semi == std::string::npos || semi - i > 12) return false;
            std::string ref = s.substr(i + 1, semi - i - 1);
            i = semi + 1;
            if (ref == "lt") out.push_back('<');
            else if (ref == "gt") out.push_back('>');
            else if (ref == "amp") out.push_back('&');
            else if (ref == "quot") out.push_back('"');
            else if (ref == "apos") out.push_back('\'');
            else if (ref.size() >= 2 && ref[0] == '#') {
                unsigned long cp = 0;
                bool hex = ref[1] == 'x';
                size_t k = hex ? 2 : 1;
                if (k >= ref.size()) return false;
                for (; k < ref.size(); ++k) {
                    char d = ref[k];
                    int v = isdigit((unsigned char)d) ? d - '0'
                            : (hex && isxdigit((unsigned char)d)) ? (tolower(d) - 'a' + 10) : -1;
                    if (v < 0) return false;
                    // For "&#x41;" cp becomes 4, then 4 * 16 + 1 = 65, which is 'A'. The limit is
                    // tested after each digit, so leading zeros are harmless and cp cannot
                    // overflow.
                    cp = cp * (hex ? 16 : 10) + v;
                    if (cp > 0x10FFFF) return false;
                }
                // XML allows neither NUL nor the surrogate halves, and the latter have no valid
                // UTF-8 form.
                if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
                Utf8(out, cp);
            } else {
                return false;
            }
        }
        return true;
    }
    // Comments, processing instructions and a DOCTYPE.
    bool Misc()
    {
        for (;;) {
            Spaces();
            if (Starts("<!--")) {
                size_t e = s.find("-->", i + 4);
                if (e == std::string::npos) return false;
                i = e + 3;
            } else if (Starts("<?")) {
                size_t e = s.find("?>", i + 2);
                if (e == std::string::npos) return false;
                i = e + 2;
            } else if (Starts("<!DOCTYPE")) {
                size_t e = s.find('>', i);
                // A '[' before the first '>' opens an internal subset, whose own '>' would end the
                // skip too early. With no '[' at all find() gives npos, which is never below e.
                if (e == std::string::npos || s.find('[', i) < e) return false;
                i = e + 1;
            } else {
                return true;
            }
        }
    }
    bool Element(BDWF_XNode& n, int depth)
    {
        // The root counts as depth 1. This limit is also what bounds the recursion, and so the
        // stack, for hostile nesting.
        if (depth > maxDepth) return false;
        if (End() || s[i] != '<') return false;
        ++i;
        if (!Name(n.name)) return false;
        for (;;) {
            Spaces();
            if (End()) return false;
            if (s[i] == '/') {
                if (!Starts("/>")) return false;
                i += 2;
                return true;
            }
            if (s[i] == '>') {
                ++i;
                break;
            }
            std::string an, av;
            if (!Name(an)) return false;
            Spaces();
            if (End() || s[i] != '=') return false;
            ++i;
            Spaces();
            if (End() || (s[i] != '"' && s[i] != '\'')) return false;
            char q = s[i++];
            // Text() succeeds at the end of the input too; End() is what tells an unclosed value
            // from a closed one.
            if (!Text(q, av) || End()) return false;
            ++i;
            // Duplicates are judged by the full name, so "a:x" and "b:x" may stand together.
            for (auto& a : n.attrs)
                if (a.first == an) return false;
            n.attrs.emplace_back(an, av);
        }
        for (;;) {
            // Each pass adds to the same string: "a<b/>c" leaves the text "ac" and one child, and
            // where the child stood is not kept.
            if (!Text('<', n.text)) return false;
            if (End()) return false;
            if (Starts("</")) {
                i += 2;
                std::string close;
                if (!Name(close) || close != n.name) return false;
                Spaces();
                if (End() || s[i] != '>') return false;
                ++i;
                return true;
            }
            if (Starts("<!--")) {
                size_t e = s.find("-->", i + 4);
                if (e == std::string::npos) return false;
                i = e + 3;
                continue;
            }
            if (Starts("<![CDATA[")) {
                size_t e = s.find("]]>", i + 9);
                if (e == std::string::npos) return false;
                // CDATA content is copied as it is; "&lt;" in it stays four characters.
                n.text.append(s, i + 9, e - i - 9);
                i = e + 3;
                continue;
            }
            if (Starts("<?")) {
                size_t e = s.find("?>", i + 2);
                if (e == std::string::npos) return false;
                i = e + 2;
                continue;
            }
            n.children.emplace_back();
            // The recursion grows only the child's own vectors, so the reference from back() stays
            // valid throughout the call.
            if (!Element(n.children.back(), depth + 1)) return false;
        }
    }
};

} // namespace

std::string BDWF_XNode::Local() const
{
    size_t c = name.rfind(':');
    return c == std::string::npos ? name : name.substr(c + 1);
}

// The prefix is ignored, so of "a:x" and "b:x" the first in document order wins. The pointer leads
// into `attrs` and holds only while that vector is unchanged; an attribute that is present but
// empty gives a non-null pointer.
const std::string* BDWF_XNode::Attr(const char* local) const
{
    for (const auto& a : attrs) {
        size_t c = a.first.rfind(':');
        const char* l = a.first.c_str() + (c == std::string::npos ? 0 : c + 1);
        // Namespace declarations are left out, or xmlns:href="..." would be taken for an attribute
        // "href".
        if (strcmp(l, local) == 0 && a.first.compare(0, 6, "xmlns:") != 0) return &a.second;
    }
    return nullptr;
}

std::string BDWF_XNode::AttrOr(const char* local, const char* def) const
{
    const std::string* v = Attr(local);
    return v ? *v : std::string(def);
}

const BDWF_XNode* BDWF_XNode::Child(const char* local) const
{
    for (const auto& c : children)
        if (c.Local() == local) return &c;
    return nullptr;
}

bool bdwfXmlParse(const std::string& text, BDWF_XNode& root, int maxDepth)
{
    root = BDWF_XNode();
    Parser p{text, 0, maxDepth};
    // A UTF-8 byte order mark is three bytes and may stand only at the very start.
    if (p.Starts("\xEF\xBB\xBF")) p.i = 3;
    if (!p.Misc()) return false;
    if (!p.Element(root, 1)) return false;
    if (!p.Misc()) return false;
    // Anything left over, such as a second root or loose text, makes the document invalid. After a
    // failure `root` may hold the part read so far.
    return p.End();
}

std::string bdwfXmlEscape(const std::string& s)
{
    std::string o;
    o.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '<': o += "&lt;"; break;
        case '>': o += "&gt;"; break;
        case '&': o += "&amp;"; break;
        case '"': o += "&quot;"; break;
        case '\'': o += "&apos;"; break;
        // Line breaks and tabs become references because an XML reader normalises raw ones in
        // attribute values to spaces.
        case '\r': o += "&#13;"; break;
        case '\n': o += "&#10;"; break;
        case '\t': o += "&#9;"; break;
        default: o.push_back(c);
        }
    }
    return o;
}
