// CString: the framework's one string class, multi-byte in code page 932.
//
// One pointer in size: m_pchData points at the characters, which follow a
// small header (length and capacity) in one heap block; every empty
// string shares one static block. Copies are deep (no sharing), so a
// string may be handed between threads freely.
//
// Lengths and positions count bytes, as the framework always has. Every
// search (Find, ReverseFind, FindOneOf, Tokenize, Replace, Remove,
// Span*, Trim*) walks whole characters: a trail byte of a double-byte
// character is never taken for a single-byte character, so the trail
// byte 0x5C of "表" or "ソ" is not a backslash. MakeUpper/MakeLower change
// only the ASCII letters; double-byte characters and half-width katakana
// stay as they are. MakeReverse keeps each double-byte character whole.
//
// Format/AppendFormat take printf forms; a CString argument goes in as
// its text (a class object itself cannot go through "..."; the compiler
// would pass its address), and may be the string's own text. Wide text
// (%ls, %ws, %S, %lc, %wc, %C) is converted to code page 932 as
// CString(LPCWSTR) converts it; a precision cuts it where a character
// ends. FormatV and the *Raw forms take plain C arguments only. A length
// beyond what a string can count throws CMemoryException.
#pragma once
#include <windows.h>
#include <stdarg.h>
#include <type_traits>
#include "afx/afxdef.h"

struct CStringData
{
    int nDataLength;   // bytes in use, without the ending zero
    int nAllocLength;  // bytes available, without the ending zero
    char* data() { return reinterpret_cast<char*>(this + 1); }
};

class CString;
[[noreturn]] AFX_API void AFXAPI AfxThrowInvalidArgException();

// The value that Format passes on for one argument: the text of a CString,
// every other argument as it is.
template <class T>
inline decltype(auto) AfxFormatArg(const T& t)
{
    if constexpr (std::is_base_of_v<CString, T>)
        return static_cast<const char*>(t.GetString());
    else
        return (t);
}

class AFX_API CString
{
public:
    CString();
    CString(const CString& src);
    CString(CString&& src) noexcept;
    CString(char ch, int nRepeat = 1);
    // A null pointer makes an empty string; MAKEINTRESOURCE(id) loads the
    // string resource id.
    CString(LPCSTR lpsz);
    CString(LPCSTR lpch, int nLength);
    CString(const unsigned char* psz);
    // Wide text is converted to code page 932.
    CString(LPCWSTR lpsz);
    ~CString();

    int GetLength() const { return GetData()->nDataLength; }
    BOOL IsEmpty() const { return GetData()->nDataLength == 0; }
    void Empty();

    // nIndex from 0 to GetLength() (the ending zero); any other index
    // throws CInvalidArgException instead of reading outside the text.
    char GetAt(int nIndex) const { CheckIndex(nIndex, GetLength()); return m_pchData[nIndex]; }
    char operator[](int nIndex) const { return GetAt(nIndex); }
    // nIndex below GetLength(); others throw CInvalidArgException.
    void SetAt(int nIndex, char ch);
    operator LPCSTR() const { return m_pchData; }
    LPCSTR GetString() const { return m_pchData; }

    const CString& operator=(const CString& src);
    const CString& operator=(CString&& src) noexcept;
    const CString& operator=(char ch);
    const CString& operator=(LPCSTR lpsz);
    const CString& operator=(const unsigned char* psz);
    const CString& operator=(LPCWSTR lpsz);

    const CString& operator+=(const CString& str);
    const CString& operator+=(char ch);
    const CString& operator+=(LPCSTR lpsz);
    void Append(LPCSTR lpch, int nLength);

    friend AFX_API CString AFXAPI operator+(const CString& a, const CString& b);
    friend AFX_API CString AFXAPI operator+(const CString& a, char ch);
    friend AFX_API CString AFXAPI operator+(char ch, const CString& b);
    friend AFX_API CString AFXAPI operator+(const CString& a, LPCSTR b);
    friend AFX_API CString AFXAPI operator+(LPCSTR a, const CString& b);

    // Code order, character by character (a double-byte character counts
    // as its 16-bit code): <0, 0, >0.
    int Compare(LPCSTR lpsz) const;
    // The same with the ASCII letters folded to one case.
    int CompareNoCase(LPCSTR lpsz) const;
    // Locale order of the user (CompareString).
    int Collate(LPCSTR lpsz) const;
    int CollateNoCase(LPCSTR lpsz) const;

    CString Mid(int nFirst, int nCount) const;
    CString Mid(int nFirst) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCSTR lpszCharSet) const;
    CString SpanExcluding(LPCSTR lpszCharSet) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    // Replaces every chOld by chNew / every lpszOld by lpszNew; the count
    // of replacements.
    int Replace(char chOld, char chNew);
    int Replace(LPCSTR lpszOld, LPCSTR lpszNew);
    int Remove(char chRemove);
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, LPCSTR pstr);
    int Delete(int nIndex, int nCount = 1);

    // Without an argument: white space (space, tab, CR, LF, VT, FF).
    CString& TrimRight();
    CString& TrimRight(char chTarget);
    CString& TrimRight(LPCSTR lpszTargets);
    CString& TrimLeft();
    CString& TrimLeft(char chTarget);
    CString& TrimLeft(LPCSTR lpszTargets);
    CString& Trim();
    CString& Trim(char chTarget);
    CString& Trim(LPCSTR lpszTargets);

    // Byte position of the first character found, or -1.
    int Find(char ch) const;
    int Find(char ch, int nStart) const;
    int Find(LPCSTR lpszSub) const;
    int Find(LPCSTR lpszSub, int nStart) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCSTR lpszCharSet) const;

    // The token at iStart, after skipping delimiters; iStart then follows
    // the token's delimiter. When no token is left: empty, and iStart -1.
    CString Tokenize(LPCSTR pszTokens, int& iStart) const;

    // printf forms. A CString argument is handed on as its text.
    template <class... A>
    void Format(LPCSTR lpszFormat, const A&... args) { FormatRaw(lpszFormat, AfxFormatArg(args)...); }
    template <class... A>
    void Format(UINT nFormatID, const A&... args) { FormatRaw(nFormatID, AfxFormatArg(args)...); }
    template <class... A>
    void AppendFormat(LPCSTR lpszFormat, const A&... args) { AppendFormatRaw(lpszFormat, AfxFormatArg(args)...); }
    void FormatV(LPCSTR lpszFormat, va_list argList);
    void AppendFormatV(LPCSTR lpszFormat, va_list argList);
    // The same with plain C arguments.
    void AFX_CDECL FormatRaw(LPCSTR lpszFormat, ...);
    void AFX_CDECL FormatRaw(UINT nFormatID, ...);
    void AFX_CDECL AppendFormatRaw(LPCSTR lpszFormat, ...);

    // Loads the string resource nID from the resource module (then from
    // the program's module); FALSE and empty when there is none.
    BOOL LoadString(UINT nID);
    BOOL LoadString(HINSTANCE hInstance, UINT nID);

    // A writable buffer of at least nMinBufLength bytes (and the ending
    // zero) holding the text; ReleaseBuffer(-1) takes the length up to the
    // first zero, ReleaseBuffer(n) sets it to n.
    LPSTR GetBuffer(int nMinBufLength = 0);
    void ReleaseBuffer(int nNewLength = -1);
    LPSTR GetBufferSetLength(int nNewLength);
    void FreeExtra();
    void Preallocate(int nLength);

    BSTR AllocSysString() const;

protected:
    char* m_pchData;

    CStringData* GetData() const { return reinterpret_cast<CStringData*>(m_pchData) - 1; }
    static void CheckIndex(int nIndex, int nLast)
    {
        if (static_cast<unsigned>(nIndex) > static_cast<unsigned>(nLast)) AfxThrowInvalidArgException();
    }
    void AllocBuffer(int nLen);
    void AssignCopy(LPCSTR lpsz, int nLen);
    void EnsureCapacity(int nLen, bool keep);
    void Release();
};

static_assert(sizeof(CString) == 4, "CString is one pointer");

AFX_API BOOL AFXAPI operator==(const CString& a, const CString& b);
AFX_API BOOL AFXAPI operator==(const CString& a, LPCSTR b);
AFX_API BOOL AFXAPI operator==(LPCSTR a, const CString& b);
AFX_API BOOL AFXAPI operator!=(const CString& a, const CString& b);
AFX_API BOOL AFXAPI operator!=(const CString& a, LPCSTR b);
AFX_API BOOL AFXAPI operator!=(LPCSTR a, const CString& b);
AFX_API BOOL AFXAPI operator<(const CString& a, const CString& b);
AFX_API BOOL AFXAPI operator<(const CString& a, LPCSTR b);
AFX_API BOOL AFXAPI operator<(LPCSTR a, const CString& b);
AFX_API BOOL AFXAPI operator>(const CString& a, const CString& b);
AFX_API BOOL AFXAPI operator>(const CString& a, LPCSTR b);
AFX_API BOOL AFXAPI operator>(LPCSTR a, const CString& b);
AFX_API BOOL AFXAPI operator<=(const CString& a, const CString& b);
AFX_API BOOL AFXAPI operator<=(const CString& a, LPCSTR b);
AFX_API BOOL AFXAPI operator<=(LPCSTR a, const CString& b);
AFX_API BOOL AFXAPI operator>=(const CString& a, const CString& b);
AFX_API BOOL AFXAPI operator>=(const CString& a, LPCSTR b);
AFX_API BOOL AFXAPI operator>=(LPCSTR a, const CString& b);

// Copies the nSubString-th field of lpszFullString (fields end at chSep)
// into rString; FALSE (and rString empty) when there are fewer fields.
AFX_API BOOL AFXAPI AfxExtractSubString(CString& rString, LPCSTR lpszFullString,
                                        int nSubString, char chSep = '\n');
// Replaces %1 .. %9 in the string resource nIDS (or in lpszFormat) by the
// given texts.
AFX_API void AFXAPI AfxFormatStrings(CString& rString, LPCSTR lpszFormat,
                                     LPCSTR const* rglpsz, int nString);
AFX_API void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCSTR lpsz1);
AFX_API void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCSTR lpsz1, LPCSTR lpsz2);

// Code page 932 helpers: the next / previous character start.
AFX_API LPCSTR AFXAPI AfxCharNext932(LPCSTR p);
AFX_API int AFXAPI AfxCharPrevIndex932(LPCSTR psz, int nIndex);
