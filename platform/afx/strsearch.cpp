// CString: searching, case, trimming, replacing and resources.
// Every scan walks whole code page 932 characters.
#include "afx/afxstr.h"
#include "afx/afxexcept.h"
#include <string.h>
#include <stdio.h>
#include <string>
#include "strchars.h"

namespace {

using afxstr::charLen;
using afxstr::inSet;
using afxstr::isSpace;

// First character start at or after nStart (a start inside a double-byte
// character moves to the next character).
int alignStart(const char* s, int nStart)
{
    // For the bytes 82 A0 41, a start of 1 moves to 2. The walk ends at the ending zero, so the
    // result can be less than nStart.
    int i = 0;
    while (i < nStart && s[i]) i += charLen(s + i);
    return i;
}

} // namespace

// -- finding ------------------------------------------------------------------

int CString::Find(char ch) const
{
    return Find(ch, 0);
}

int CString::Find(char ch, int nStart) const
{
    if (nStart < 0) nStart = 0;
    // The ending zero is not searched, so looking for character 0 finds nothing.
    if (nStart >= GetLength()) return -1;
    // Only single-byte characters are compared, because a trail byte can equal an ASCII code: in
    // 83 5C the second byte is not a backslash.
    for (int i = alignStart(m_pchData, nStart); m_pchData[i]; i += charLen(m_pchData + i))
        if (charLen(m_pchData + i) == 1 && m_pchData[i] == ch) return i;
    return -1;
}

int CString::Find(LPCSTR lpszSub) const
{
    return Find(lpszSub, 0);
}

int CString::Find(LPCSTR lpszSub, int nStart) const
{
    if (!lpszSub) return -1;
    if (nStart < 0) nStart = 0;
    int len = GetLength();
    // A start equal to the length is let through, so that an empty substring can be found at the
    // very end.
    if (nStart > len) return -1;
    size_t n = strlen(lpszSub);
    int i = alignStart(m_pchData, nStart);
    if (n == 0) return i <= len ? i : -1;
    // Testing only at character starts prevents a match that begins on a trail byte. strncmp stops
    // at the ending zero, so a long substring does not read past the text.
    for (; m_pchData[i]; i += charLen(m_pchData + i))
        if (strncmp(m_pchData + i, lpszSub, n) == 0) return i;
    return -1;
}

int CString::ReverseFind(char ch) const
{
    // Walks forward and keeps the latest hit, since character boundaries cannot be told reliably
    // from the end.
    int found = -1;
    for (int i = 0; m_pchData[i]; i += charLen(m_pchData + i))
        if (charLen(m_pchData + i) == 1 && m_pchData[i] == ch) found = i;
    return found;
}

int CString::FindOneOf(LPCSTR lpszCharSet) const
{
    for (int i = 0; m_pchData[i]; i += charLen(m_pchData + i))
        if (inSet(m_pchData + i, charLen(m_pchData + i), lpszCharSet)) return i;
    return -1;
}

CString CString::Tokenize(LPCSTR pszTokens, int& iStart) const
{
    int len = GetLength();
    // iStart carries the position from call to call. Once it is -1, further calls keep returning
    // an empty string.
    if (iStart < 0 || iStart > len) {
        iStart = -1;
        return CString();
    }
    if (!pszTokens || !*pszTokens) {
        // no delimiters: the rest is the token
        if (iStart < len) {
            CString r = Mid(iStart);
            iStart = len;
            return r;
        }
        iStart = -1;
        return CString();
    }
    // Leading delimiters are skipped, so no empty token comes out between two of them. With "a,,b"
    // and ",", the first call returns "a" and sets iStart to 2, the second returns "b" and sets 4,
    // and the third sets -1.
    int i = alignStart(m_pchData, iStart);
    while (m_pchData[i] && inSet(m_pchData + i, charLen(m_pchData + i), pszTokens))
        i += charLen(m_pchData + i);
    if (!m_pchData[i]) {
        iStart = -1;
        return CString();
    }
    int first = i;
    while (m_pchData[i] && !inSet(m_pchData + i, charLen(m_pchData + i), pszTokens))
        i += charLen(m_pchData + i);
    CString r(m_pchData + first, i - first);
    // Steps over the delimiter that ended the token. At the end of the text iStart stays there,
    // and the next call reports that nothing is left.
    iStart = m_pchData[i] ? i + charLen(m_pchData + i) : i;
    return r;
}

// -- case and order -----------------------------------------------------------

CString& CString::MakeUpper()
{
    // Stepping by whole characters keeps trail bytes in the range a to z unchanged; altering one
    // would turn the character into another.
    for (char* p = m_pchData; *p; p += charLen(p))
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    return *this;
}

CString& CString::MakeLower()
{
    for (char* p = m_pchData; *p; p += charLen(p))
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    return *this;
}

CString& CString::MakeReverse()
{
    int len = GetLength();
    if (len < 2) return *this;
    // Characters are copied whole into a second buffer, filled from its end, so a byte pair keeps
    // its order: 41 82 A0 becomes 82 A0 41.
    std::string r(len, '\0');
    int o = len;
    for (const char* p = m_pchData; *p;) {
        int n = charLen(p);
        o -= n;
        memcpy(&r[o], p, n);
        p += n;
    }
    memcpy(m_pchData, r.data(), len);
    return *this;
}

// -- replacing ----------------------------------------------------------------

int CString::Replace(char chOld, char chNew)
{
    int count = 0;
    if (chOld == chNew) return 0;
    for (char* p = m_pchData; *p; p += charLen(p))
        if (charLen(p) == 1 && *p == chOld) {
            *p = chNew;
            ++count;
        }
    // a zero written in cuts the string there
    if (chNew == 0 && count) GetData()->nDataLength = static_cast<int>(strlen(m_pchData));
    return count;
}

int CString::Replace(LPCSTR lpszOld, LPCSTR lpszNew)
{
    if (!lpszOld || !*lpszOld) return 0;
    if (!lpszNew) lpszNew = "";
    size_t nOld = strlen(lpszOld);
    // The result is built apart from the string, so both arguments may point into its text.
    // Inserted text is not searched again: replacing "a" with "aa" in "aba" gives "aabaa" and a
    // count of 2.
    std::string out;
    int count = 0;
    const char* p = m_pchData;
    while (*p) {
        if (strncmp(p, lpszOld, nOld) == 0) {
            out += lpszNew;
            p += nOld;
            ++count;
        } else {
            int n = charLen(p);
            out.append(p, n);
            p += n;
        }
    }
    // Checked before the cast below, which would otherwise turn a huge size into a negative
    // length.
    if (out.size() > 0x7FFFFFF0u) AfxThrowMemoryException();
    if (count) AssignCopy(out.data(), static_cast<int>(out.size()));
    return count;
}

int CString::Remove(char chRemove)
{
    // w marks where the next kept character goes and p where reading continues; w is at or before
    // p, so nothing unread is overwritten. They can be one byte apart with a two-byte character to
    // move, hence memmove.
    char* w = m_pchData;
    int count = 0;
    for (const char* p = m_pchData; *p;) {
        int n = charLen(p);
        if (n == 1 && *p == chRemove) {
            ++count;
            ++p;
            continue;
        }
        memmove(w, p, n);
        w += n;
        p += n;
    }
    if (count) {
        *w = 0;
        GetData()->nDataLength = static_cast<int>(w - m_pchData);
    }
    return count;
}

int CString::Insert(int nIndex, char ch)
{
    char s[2] = { ch, 0 };
    // A zero would end the text, so nothing is inserted and the length is returned unchanged.
    if (ch == 0) return GetLength();
    return Insert(nIndex, s);
}

int CString::Insert(int nIndex, LPCSTR pstr)
{
    int len = GetLength();
    if (nIndex < 0) nIndex = 0;
    if (nIndex > len) nIndex = len;
    int n = pstr ? static_cast<int>(strlen(pstr)) : 0;
    if (n == 0) return len;
    // Works on a copy because pstr may point into this string's own block.
    std::string s(m_pchData, len);
    s.insert(nIndex, pstr, n);
    AssignCopy(s.data(), static_cast<int>(s.size()));
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    int len = GetLength();
    if (nIndex < 0) nIndex = 0;
    if (nCount <= 0 || nIndex >= len) return len;
    if (nCount > len - nIndex) nCount = len - nIndex;
    // The added 1 moves the ending zero too. On "abcdef", Delete(1, 3) moves the three bytes of
    // "ef" and its zero, leaving "aef".
    memmove(m_pchData + nIndex, m_pchData + nIndex + nCount, len - nIndex - nCount + 1);
    GetData()->nDataLength = len - nCount;
    return len - nCount;
}

// -- trimming -----------------------------------------------------------------

namespace {

template <class Pred>
void trimRight(CString& s, char* data, Pred isTarget)
{
    // The scan runs forward to respect character boundaries. For "a b  " last is set at 1, cleared
    // at the b and set again at 3, so the text is cut to three bytes.
    char* last = nullptr;  // start of the run of targets reaching the end
    for (char* p = data; *p; p += charLen(p)) {
        if (isTarget(p, charLen(p))) {
            if (!last) last = p;
        } else {
            last = nullptr;
        }
    }
    if (last) {
        int n = static_cast<int>(last - data);
        // Sets the length and writes the ending zero in the existing block; nothing is
        // reallocated.
        s.ReleaseBuffer(n);
    }
}

template <class Pred>
void trimLeft(CString& s, Pred isTarget)
{
    LPCSTR data = s;
    const char* p = data;
    while (*p && isTarget(p, charLen(p))) p += charLen(p);
    // Called only when something is to go, so a text without leading targets is not moved.
    if (p != data) s.Delete(0, static_cast<int>(p - data));
}

} // namespace

CString& CString::TrimRight()
{
    if (!IsEmpty())
        trimRight(*this, m_pchData, [](const char* p, int n) { return n == 1 && isSpace(*p); });
    return *this;
}

CString& CString::TrimRight(char chTarget)
{
    if (!IsEmpty())
        trimRight(*this, m_pchData, [chTarget](const char* p, int n) { return n == 1 && *p == chTarget; });
    return *this;
}

CString& CString::TrimRight(LPCSTR lpszTargets)
{
    // A null target list matches nothing and leaves the text unchanged.
    if (!IsEmpty())
        trimRight(*this, m_pchData, [lpszTargets](const char* p, int n) { return inSet(p, n, lpszTargets); });
    return *this;
}

CString& CString::TrimLeft()
{
    trimLeft(*this, [](const char* p, int n) { return n == 1 && isSpace(*p); });
    return *this;
}

CString& CString::TrimLeft(char chTarget)
{
    trimLeft(*this, [chTarget](const char* p, int n) { return n == 1 && *p == chTarget; });
    return *this;
}

CString& CString::TrimLeft(LPCSTR lpszTargets)
{
    trimLeft(*this, [lpszTargets](const char* p, int n) { return inSet(p, n, lpszTargets); });
    return *this;
}

// Cutting the right end first leaves fewer bytes for the left trim to move.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }
CString& CString::Trim(LPCSTR lpszTargets) { return TrimRight(lpszTargets).TrimLeft(lpszTargets); }

// -- resources ----------------------------------------------------------------

BOOL CString::LoadString(HINSTANCE hInstance, UINT nID)
{
    // A string table entry is at most 65535 UTF-16 units; load it wide so
    // that no length guess can cut it, then convert.
    const WCHAR* p = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource itself in p and
    // returns its length. That text is read-only and need not end in a zero, so n must be passed
    // on.
    int n = LoadStringW(hInstance, nID, reinterpret_cast<LPWSTR>(&p), 0);
    if (n <= 0 || !p) {
        Empty();
        return FALSE;
    }
    int m = WideCharToMultiByte(932, 0, p, n, nullptr, 0, nullptr, nullptr);
    LPSTR b = GetBufferSetLength(m);
    WideCharToMultiByte(932, 0, p, n, b, m, nullptr, nullptr);
    ReleaseBuffer(m);
    return TRUE;
}

BOOL CString::LoadString(UINT nID)
{
    HINSTANCE res = AfxGetResourceHandle();
    // The resource module is asked first and the executable second, unless they are the same
    // module. After a double failure the string is empty.
    if (LoadString(res, nID)) return TRUE;
    HINSTANCE exe = GetModuleHandleA(nullptr);
    if (exe != res && LoadString(exe, nID)) return TRUE;
    return FALSE;
}

// -- helpers ------------------------------------------------------------------

BOOL AFXAPI AfxExtractSubString(CString& rString, LPCSTR lpszFullString, int nSubString, char chSep)
{
    // Emptying first means a FALSE return leaves no old text behind. It also frees the block, so
    // lpszFullString must not be rString's own text.
    rString.Empty();
    if (!lpszFullString || nSubString < 0) return FALSE;
    const char* p = lpszFullString;
    auto nextSep = [chSep](const char* q) -> const char* {
        for (; *q; q += charLen(q))
            if (charLen(q) == 1 && *q == chSep) return q;
        return nullptr;
    };
    // Skips nSubString separators. In "a,b,c" index 1 gives "b" and index 3 returns FALSE; in "a,"
    // index 1 is an empty piece and still returns TRUE.
    while (nSubString--) {
        const char* s = nextSep(p);
        if (!s) return FALSE;
        p = s + 1;
    }
    const char* e = nextSep(p);
    int n = e ? static_cast<int>(e - p) : static_cast<int>(strlen(p));
    rString = CString(p, n);
    return TRUE;
}

void AFXAPI AfxFormatStrings(CString& rString, LPCSTR lpszFormat, LPCSTR const* rglpsz, int nString)
{
    // Built separately, so the format and the arguments may be rString's own text.
    CString out;
    const char* p = lpszFormat ? lpszFormat : "";
    while (*p) {
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
            int i = p[1] - '1';
            // A placeholder with no argument, or a null one, vanishes from the result. Inserted
            // text is not scanned for placeholders: "%2 of %1" with "10" and "3" gives "3 of 10".
            if (i < nString && rglpsz[i]) out += rglpsz[i];
            p += 2;
        } else {
            int n = charLen(p);
            out.Append(p, n);
            p += n;
        }
    }
    rString = out;
}

void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCSTR lpsz1)
{
    CString fmt;
    // If the resource is missing, fmt is empty and so is the result.
    fmt.LoadString(nIDS);
    // The address of the parameter serves as an array of one, so %2 to %9 are dropped.
    AfxFormatStrings(rString, fmt, &lpsz1, 1);
}

void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCSTR lpsz1, LPCSTR lpsz2)
{
    CString fmt;
    fmt.LoadString(nIDS);
    LPCSTR a[2] = { lpsz1, lpsz2 };
    AfxFormatStrings(rString, fmt, a, 2);
}
