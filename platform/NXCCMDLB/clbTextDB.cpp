// Sectioned text database (see ClbTextDB.h).
#include "NXCCMDLB/ClbTextDB.h"
#include "cp932.h"
#include <string>
#include <vector>

namespace {

// Reads and writes keyed values and plain lists in a text file divided by [section] headers. The
// object holds just the file path and a default section; a lookup or change loads the whole file
// into Line records, finds its section with FindSection and works on the index range it gets back.
// Lines with '=' are keyed entries, other lines are serial entries, and the readers skip blank
// lines and those starting with ';'. A setter edits the lines in memory and writes the whole file
// back, so nothing is cached between calls.
struct Line {
    std::string text;  // without the line end
};

// Reads the whole file into lines. A missing file is empty (true); a file
// that cannot be read or is too large answers false.
bool ReadLines(const char* path, std::vector<Line>& lines)
{
    lines.clear();
    if (!path || !*path)
        return false;
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // Only a missing file or folder passes as empty, which lets the setters create the file.
        // Other errors, such as a sharing conflict, must fail here, or a setter would overwrite
        // contents it has not read.
        DWORD e = GetLastError();
        return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND;
    }
    DWORD hi = 0;
    DWORD size = GetFileSize(h, &hi);
    if (size == INVALID_FILE_SIZE || hi != 0 || size > CLB_TEXTDB_MAX_FILE) {
        CloseHandle(h);
        return false;
    }
    std::string data(size, '\0');
    DWORD got = 0;
    BOOL ok = size == 0 || (ReadFile(h, &data[0], size, &got, nullptr) && got == size);
    CloseHandle(h);
    if (!ok)
        return false;
    size_t pos = 0;
    // Accepts CR LF and bare LF, and a closing line end adds no extra line: "a\r\n\r\nb\r\n" gives
    // "a", "" and "b".
    while (pos < data.size()) {
        size_t nl = data.find('\n', pos);
        size_t end = nl == std::string::npos ? data.size() : nl;
        size_t e = end;
        if (e > pos && data[e - 1] == '\r')
            --e;
        lines.push_back(Line{data.substr(pos, e - pos)});
        pos = nl == std::string::npos ? data.size() : nl + 1;
    }
    return true;
}

// Replaces the whole file and ends every line with CR LF, so bare LF ends from the old file are
// converted by the first change.
bool WriteLines(const char* path, const std::vector<Line>& lines)
{
    std::string data;
    for (const Line& l : lines) {
        data += l.text;
        data += "\r\n";
    }
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    BOOL ok = data.empty() || (WriteFile(h, data.data(), (DWORD)data.size(), &put, nullptr) && put == data.size());
    // CloseHandle comes first in the expression so that the handle is closed even after a failed
    // write.
    ok = CloseHandle(h) && ok;
    return ok != FALSE;
}

// The section name of a header line, or false when the line is no header.
bool SectionOf(const std::string& s, std::string* name)
{
    if (s.size() < 2 || s[0] != '[')
        return false;
    // Steps through the text by CP932 characters, because the second byte of a two-byte character
    // can have the value of ']'. last ends up at the final single-byte character, or stays npos if
    // there is none.
    size_t i = 1, last = std::string::npos;
    while (i < s.size()) {
        if (Cp932CharLen(s.data(), i, s.size()) == 2) {
            i += 2;
            continue;
        }
        last = i;
        ++i;
    }
    // The closing bracket must be the very last byte, so "[A] " with a trailing blank is an
    // ordinary line. "[]" is a header with an empty name.
    if (last != s.size() - 1 || s[last] != ']')
        return false;
    *name = s.substr(1, s.size() - 2);
    return true;
}

bool IsComment(const std::string& s) { return s.empty() || s[0] == ';'; }

// Range [first, end) of the lines of a section (after its header);
// false when the section is absent. *header is the header's index.
bool FindSection(const std::vector<Line>& lines, const std::string& sec, size_t* first, size_t* end,
                 size_t* header = nullptr)
{
    std::string name;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Names are compared byte for byte, and the first of several sections with the same name
        // wins.
        if (SectionOf(lines[i].text, &name) && name == sec) {
            size_t j = i + 1;
            // name is only scratch space here; the section runs to the next header of whatever
            // name, or to the end of the file. An empty section gives first == end.
            while (j < lines.size() && !SectionOf(lines[j].text, &name))
                ++j;
            *first = i + 1;
            *end = j;
            if (header)
                *header = i;
            return true;
        }
    }
    return false;
}

bool SplitKey(const std::string& s, std::string* key, std::string* value)
{
    // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". Blanks are kept: "a = 1"
    // has the key "a ". A CP932 trail byte is never '=', so a plain byte search is enough.
    size_t eq = s.find('=');
    if (eq == std::string::npos)
        return false;
    *key = s.substr(0, eq);
    *value = s.substr(eq + 1);
    return true;
}

} // namespace

ClbTextDB::ClbTextDB() {}

ClbTextDB::ClbTextDB(const char* file, const char* section)
    : m_strFile(file ? file : ""), m_strSection(section ? section : "")
{
}

ClbTextDB::ClbTextDB(const ClbTextDB& o) : m_strFile(o.m_strFile), m_strSection(o.m_strSection) {}

ClbTextDB& ClbTextDB::operator=(const ClbTextDB& o)
{
    m_strFile = o.m_strFile;
    m_strSection = o.m_strSection;
    return *this;
}

ClbTextDB::~ClbTextDB() {}

BOOL ClbTextDB::Exists() const
{
    DWORD a = GetFileAttributesA(m_strFile);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL ClbTextDB::GetValue(const char* key, CString* out, const char* def) const
{
    return GetValue(nullptr, key, out, def);
}

BOOL ClbTextDB::GetValue(const char* section, const char* key, CString* out, const char* def) const
{
    // The default is stored before anything can fail, so out holds a usable value on every FALSE
    // return.
    if (out)
        *out = def ? def : "";
    if (!key)
        return FALSE;
    std::vector<Line> lines;
    if (!ReadLines(m_strFile, lines))
        return FALSE;
    size_t first = 0, end = 0;
    if (!FindSection(lines, section ? section : (const char*)m_strSection, &first, &end))
        return FALSE;
    std::string k, v;
    for (size_t i = first; i < end; ++i) {
        if (IsComment(lines[i].text) || !SplitKey(lines[i].text, &k, &v))
            continue;
        // The first matching key wins, the same one that SetValue would replace.
        if (k == key) {
            if (out)
                *out = v.c_str();
            return TRUE;
        }
    }
    return FALSE;
}

BOOL ClbTextDB::SetValue(const char* key, const char* value)
{
    return SetValue(nullptr, key, value);
}

BOOL ClbTextDB::SetValue(const char* section, const char* key, const char* value)
{
    // A key containing '=' could not be found again, since SplitKey would cut it at that
    // character.
    if (!key || !*key || std::string(key).find('=') != std::string::npos)
        return FALSE;
    std::vector<Line> lines;
    if (!ReadLines(m_strFile, lines))
        return FALSE;
    const std::string sec = section ? section : (const char*)m_strSection;
    const std::string line = std::string(key) + "=" + (value ? value : "");
    size_t first = 0, end = 0;
    // A new section goes at the end of the file. This is also the path for a missing file, which
    // is created by the write.
    if (!FindSection(lines, sec, &first, &end)) {
        lines.push_back(Line{"[" + sec + "]"});
        lines.push_back(Line{line});
        return WriteLines(m_strFile, lines);
    }
    std::string k, v;
    for (size_t i = first; i < end; ++i) {
        if (!IsComment(lines[i].text) && SplitKey(lines[i].text, &k, &v) && k == key) {
            lines[i].text = line;
            return WriteLines(m_strFile, lines);
        }
    }
    // After the section's last non-blank line.
    size_t at = end;
    // Keeps the blank lines that separate sections behind the new entry. For "[A]", "x=1", "",
    // "[B]" the range is 1 to 3, at moves back to 2, and the entry lands right after "x=1".
    while (at > first && lines[at - 1].text.empty())
        --at;
    lines.insert(lines.begin() + at, Line{line});
    return WriteLines(m_strFile, lines);
}

int ClbTextDB::GetAllEntries(CStringArray* keys, CStringArray* values) const
{
    if (keys)
        keys->RemoveAll();
    if (values)
        values->RemoveAll();
    std::vector<Line> lines;
    size_t first = 0, end = 0;
    if (!ReadLines(m_strFile, lines) || !FindSection(lines, (const char*)m_strSection, &first, &end))
        return 0;
    // Both arrays are filled in step, so equal indexes belong together. Repeated keys are all
    // listed, and with both arrays null the call just counts.
    int n = 0;
    std::string k, v;
    for (size_t i = first; i < end; ++i) {
        if (IsComment(lines[i].text) || !SplitKey(lines[i].text, &k, &v))
            continue;
        if (keys)
            keys->Add(k.c_str());
        if (values)
            values->Add(v.c_str());
        ++n;
    }
    return n;
}

int ClbTextDB::GetSerialData(const char* name, CStringArray* out) const
{
    if (out)
        out->RemoveAll();
    // A result of 0 does not tell an unreadable file or absent section from an empty list.
    std::vector<Line> lines;
    size_t first = 0, end = 0;
    if (!name || !ReadLines(m_strFile, lines) || !FindSection(lines, name, &first, &end))
        return 0;
    int n = 0;
    for (size_t i = first; i < end; ++i) {
        if (IsComment(lines[i].text) || lines[i].text.find('=') != std::string::npos)
            continue;
        if (out)
            out->Add(lines[i].text.c_str());
        ++n;
    }
    return n;
}

BOOL ClbTextDB::SetSerialData(const char* name, const CStringArray& entries)
{
    if (!name)
        return FALSE;
    std::vector<Line> lines;
    if (!ReadLines(m_strFile, lines))
        return FALSE;
    // All entries are checked and collected before lines is touched, so one bad entry leaves the
    // file as it was.
    std::vector<Line> body;
    for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
        std::string e = (const char*)entries[i];
        // An entry must stay one serial line: no line end, no '=', no
        // leading ';' or '['.
        if (e.empty() || e.find_first_of("\r\n=") != std::string::npos || e[0] == ';' || e[0] == '[')
            return FALSE;
        body.push_back(Line{e});
    }
    size_t first = 0, end = 0, header = 0;
    if (FindSection(lines, name, &first, &end, &header)) {
        // Replaces everything between the two headers, including comments, blank lines and keyed
        // entries. The index first stays valid after the erase because only lines from there on
        // are removed.
        lines.erase(lines.begin() + first, lines.begin() + end);
        lines.insert(lines.begin() + first, body.begin(), body.end());
    } else {
        lines.push_back(Line{std::string("[") + name + "]"});
        lines.insert(lines.end(), body.begin(), body.end());
    }
    return WriteLines(m_strFile, lines);
}
