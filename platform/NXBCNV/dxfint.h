// The DXF import's parts (private to NXBCNV): the byte source, the group
// reader of ASCII and binary DXF, the record reader and the text decoder.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "NXBCNV/bcnvdxf.h"

namespace dxf {

// Where the bytes come from.
class Source {
public:
    virtual ~Source() {}
    // Up to n bytes into buf; 0 at the end (or on a read error, which
    // Failed then tells).
    virtual size_t Read(char* buf, size_t n) = 0;
    virtual bool Failed() const { return false; }
};

class MemorySource : public Source {
public:
    MemorySource(const void* data, size_t size) : m_p((const char*)data), m_left(size) {}
    size_t Read(char* buf, size_t n) override;
private:
    const char* m_p;
    size_t m_left;
};

class FileSource : public Source {
public:
    explicit FileSource(HANDLE h) : m_h(h) {}
    size_t Read(char* buf, size_t n) override;
    bool Failed() const override { return m_bFailed; }
private:
    HANDLE m_h;
    bool m_bFailed = false;
};

// The value type a group code gives its value.
enum ValueType { VT_NONE, VT_STR, VT_DBL, VT_I16, VT_I32, VT_I64, VT_BOOL, VT_BIN };
ValueType TypeOf(int code);

// Numbers of an ASCII value: the whole text (blanks around it aside) must
// be the number. FALSE otherwise.
bool ParseDouble(const char* s, size_t n, double& out);
bool ParseInt(const char* s, size_t n, long long& out);

// One group as the reader gives it: the code, and the value as text (an
// ASCII file, a binary string or chunk) or as a number (a binary number).
// The text stays valid until the next group is read.
struct Group {
    int code = 0;
    const char* s = nullptr;
    size_t n = 0;
    bool isNum = false;
    double d = 0;
    long long i = 0;
};

// Reads the groups of a DXF file, ASCII or binary.
class Reader {
public:
    explicit Reader(Source& src);
    // Detects the form; FALSE when the data is no DXF file.
    bool Start();
    // 1 a group read; 0 the data ended cleanly (before a group); -1 the data
    // is damaged (Error() says how).
    int Next(Group& g);
    bool IsBinary() const { return m_bBinary; }
    // Where the reader is: "line n" or "byte n".
    std::string Where() const;
    const std::string& Error() const { return m_error; }

private:
    bool Ensure(size_t n);   // n bytes available (FALSE at the end)
    int Fail(const char* what);
    int ReadLine(const char*& s, size_t& n);
    int NextAscii(Group& g);
    int NextBinary(Group& g);

    Source& m_src;
    std::vector<char> m_buf;
    size_t m_pos = 0, m_end = 0;
    bool m_bEof = false;
    bool m_bBinary = false;
    bool m_bShortCodes = false;   // binary of R12 and before: 1-byte codes
    unsigned long long m_consumed = 0;   // bytes before m_buf[0]
    unsigned long m_line = 0;
    std::string m_error;
};

// A record: the value of a 0 group (the entity, table entry, section
// mark ...) and the groups up to the next 0 group. Values are kept in one
// text store; numbers of a binary file are kept as numbers.
struct Rec {
    struct G {
        int code;
        unsigned off, len;
        bool isNum;
        double d;
        long long i;
    };
    std::string type;
    std::vector<G> g;
    std::string text;
    bool truncated = false;   // groups beyond BCNV_DXF_MAX_RECORD were dropped

    void Clear()
    {
        type.clear();
        g.clear();
        text.clear();
        truncated = false;
    }
    std::string Str(size_t k) const { return text.substr(g[k].off, g[k].len); }
    // A number of group k; NaN (and ok false) when its text is no number.
    double D(size_t k) const;
    long long I(size_t k) const;
    bool Ok(size_t k) const;
    // The first group of a code, from index `from`; -1 when none.
    int Find(int code, size_t from = 0) const;
    double DOf(int code, double dflt) const;
    long long IOf(int code, long long dflt) const;
    std::string SOf(int code) const;
};

// Turns texts of the file into code page 932 texts.
class TextDecoder {
public:
    void SetUtf8(bool on) { m_bUtf8 = on; }
    void SetCodePage(UINT cp) { m_cp = cp; }
    UINT GetCodePage() const { return m_cp; }
    bool IsUtf8() const { return m_bUtf8; }
    // The text as UTF-16: the file's encoding, carets (^J ...) and the
    // \U+XXXX and \M+nXXXX escapes decoded.
    std::wstring Wide(const std::string& raw) const;
    // UTF-16 to code page 932, "〓" for what that code page does not hold.
    static std::string To932(const std::wstring& w);
    // A name (layer, block, line type): decoded, no special codes.
    std::string Name(const std::string& raw) const { return To932(Wide(raw)); }
    // A TEXT or ATTRIB value: the special codes %%d %%p %%c %%% %%nnn
    // turned into characters, %%u %%o and control characters taken out.
    std::string Text(const std::string& raw) const;
    // An MTEXT value: its lines, formatting codes taken out.
    std::vector<std::string> MText(const std::string& raw) const;

private:
    bool m_bUtf8 = false;
    UINT m_cp = 932;
};

// The code page of a $DWGCODEPAGE value ("ANSI_1252" ...); 0 when unknown.
UINT CodePageOf(const std::string& name);

}  // namespace dxf
