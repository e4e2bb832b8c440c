// CString: storage, assignment, concatenation, comparison, extraction.
#include <utility>
#include "afx/afxstr.h"
#include "afx/afxexcept.h"
#include <string.h>
#include <stdio.h>
#include <new>
#include "strchars.h"

namespace {

// The block every empty string points at (never written).
struct NilBlock
{
    // The zero bytes of ch lie right behind the header, so data() finds a terminated empty text
    // here just as it finds the text of a heap block.
    CStringData d;
    char ch[4];
};
// A string can also be empty while it owns a block, for example after Delete takes out all its
// text. The storage code therefore tests m_pchData against nilChars(), not the length, before it
// writes or frees.
NilBlock g_nil = { { 0, 0 }, { 0, 0, 0, 0 } };

char* nilChars() { return g_nil.d.data(); }

using afxstr::charLen;
using afxstr::inSet;
using afxstr::isSpace;

int safeLen(LPCSTR p) { return p ? static_cast<int>(strlen(p)) : 0; }

// A pointer value that fits in 16 bits is taken as a resource ID: 101 shifted right by 16 gives 0.
// Null is excluded and counts as an empty text.
bool isResourceId(LPCSTR p) { return p && (reinterpret_cast<ULONG_PTR>(p) >> 16) == 0; }

// Leaves room for the header and the ending zero, so the byte size of the largest block still fits
// in an int.
const int kMaxLength = 0x7FFFFFFF - static_cast<int>(sizeof(CStringData)) - 1;

// a + b for two lengths; a text longer than a string can hold is refused.
int sumLength(int a, int b)
{
    // Compared by subtraction because a + b itself could overflow an int.
    if (b > kMaxLength - a) AfxThrowMemoryException();
    return a + b;
}

// The capacity of a block that must hold need bytes and had cap: doubled
// when that is more, never beyond what a length can count.
int grownCapacity(int cap, int need)
{
    // The limit on cap keeps the doubling from overflowing. With cap 10, a need of 11 gives 20,
    // while a need of 25 gives exactly 25.
    if (cap > need / 2 && cap <= kMaxLength / 2) return cap * 2 > need ? cap * 2 : need;
    return need;
}

// Returns raw memory: both length fields and the text are unset, and the caller must fill them
// before the block goes into a string. Release gives it back with the matching ::operator delete.
CStringData* newBlock(int cap)
{
    return static_cast<CStringData*>(::operator new(sizeof(CStringData) + static_cast<size_t>(cap) + 1));
}

} // namespace

LPCSTR AFXAPI AfxCharNext932(LPCSTR p)
{
    // Staying on the ending zero keeps a caller's loop from running past the text.
    if (!*p) return p;
    return p + charLen(p);
}

int AFXAPI AfxCharPrevIndex932(LPCSTR psz, int nIndex)
{
    // A trail byte can have the value of a lead byte, so the previous character is found by
    // walking from the start. For the bytes 82 A0 41, index 3 gives 2 and index 2 gives 0; index 0
    // gives -1.
    int last = -1;
    for (int i = 0; i < nIndex && psz[i];) {
        last = i;
        i += charLen(psz + i);
    }
    return last;
}

// -- storage ----------------------------------------------------------------

void CString::AllocBuffer(int nLen)
{
    // Overwrites m_pchData without freeing it, so the string must not own a block yet. The callers
    // use it on a freshly constructed string and then fill in the text, of which only the ending
    // zero is set here.
    if (nLen <= 0) {
        m_pchData = nilChars();
        return;
    }
    if (nLen > kMaxLength) AfxThrowMemoryException();
    CStringData* d = newBlock(nLen);
    d->nDataLength = nLen;
    d->nAllocLength = nLen;
    d->data()[nLen] = 0;
    m_pchData = d->data();
}

void CString::Release()
{
    // The shared empty block is static and must not reach operator delete. Resetting the pointer
    // afterwards makes a second call harmless.
    if (m_pchData != nilChars())
        ::operator delete(GetData());
    m_pchData = nilChars();
}

// Makes room for nLen bytes; keep: the present text stays.
void CString::EnsureCapacity(int nLen, bool keep)
{
    CStringData* d = GetData();
    // A string on the shared block goes on to allocate whatever its recorded capacity, because
    // that block must not be written.
    if (m_pchData != nilChars() && d->nAllocLength >= nLen) return;
    if (nLen <= 0) return;
    if (nLen > kMaxLength) AfxThrowMemoryException();
    int old = d->nDataLength;
    int cap = m_pchData != nilChars() ? grownCapacity(d->nAllocLength, nLen) : nLen;
    CStringData* n = newBlock(cap);
    n->nAllocLength = cap;
    if (keep) {
        // The extra byte is the ending zero. From the shared block old is 0, so just that zero is
        // copied.
        memcpy(n->data(), m_pchData, old + 1);
        n->nDataLength = old;
    } else {
        n->data()[0] = 0;
        n->nDataLength = 0;
    }
    if (m_pchData != nilChars()) ::operator delete(d);
    m_pchData = n->data();
}

void CString::AssignCopy(LPCSTR lpsz, int nLen)
{
    if (nLen <= 0) {
        Empty();
        return;
    }
    // lpsz may point into this string
    if (m_pchData != nilChars() && GetData()->nAllocLength >= nLen) {
        memmove(m_pchData, lpsz, nLen);
    } else {
        // The old block stays alive until the copy is done. After the swap tmp owns it and frees
        // it on leaving the scope, and if the allocation throws, this string is unchanged.
        CString tmp;
        tmp.AllocBuffer(nLen);
        memcpy(tmp.m_pchData, lpsz, nLen);
        std::swap(m_pchData, tmp.m_pchData);
        return;
    }
    m_pchData[nLen] = 0;
    GetData()->nDataLength = nLen;
}

CString::CString() : m_pchData(nilChars()) {}

CString::CString(const CString& src) : m_pchData(nilChars())
{
    AssignCopy(src.m_pchData, src.GetLength());
}

// Takes over the block without copying. The source must be pointed at the shared empty block, or
// both destructors would free the same memory.
CString::CString(CString&& src) noexcept : m_pchData(src.m_pchData)
{
    src.m_pchData = nilChars();
}

CString::CString(char ch, int nRepeat) : m_pchData(nilChars())
{
    // A count of zero or less leaves the string empty.
    if (nRepeat > 0) {
        AllocBuffer(nRepeat);
        memset(m_pchData, ch, nRepeat);
    }
}

CString::CString(LPCSTR lpsz) : m_pchData(nilChars())
{
    // Small pointer values load a string resource in place of being read as text, so the test must
    // come before strlen.
    if (isResourceId(lpsz)) {
        if (lpsz) LoadString(LOWORD(reinterpret_cast<ULONG_PTR>(lpsz)));
        return;
    }
    AssignCopy(lpsz, safeLen(lpsz));
}

CString::CString(LPCSTR lpch, int nLength) : m_pchData(nilChars())
{
    if (lpch && nLength > 0) AssignCopy(lpch, nLength);
}

CString::CString(const unsigned char* psz) : CString(reinterpret_cast<LPCSTR>(psz)) {}

CString::CString(LPCWSTR lpsz) : m_pchData(nilChars())
{
    *this = lpsz;
}

CString::~CString()
{
    Release();
}

void CString::Empty()
{
    Release();
}

void CString::SetAt(int nIndex, char ch)
{
    // The upper bound is the last byte of the text, which leaves the ending zero out of range. For
    // an empty string the bound is -1.
    CheckIndex(nIndex, GetLength() - 1);
    m_pchData[nIndex] = ch;
}

const CString& CString::operator=(const CString& src)
{
    if (this != &src) AssignCopy(src.m_pchData, src.GetLength());
    return *this;
}

const CString& CString::operator=(CString&& src) noexcept
{
    // The old text moves into src and is freed when src is destroyed or assigned again.
    if (this != &src) std::swap(m_pchData, src.m_pchData);
    return *this;
}

const CString& CString::operator=(char ch)
{
    AssignCopy(&ch, 1);
    return *this;
}

const CString& CString::operator=(LPCSTR lpsz)
{
    if (isResourceId(lpsz)) {
        Empty();
        if (lpsz) LoadString(LOWORD(reinterpret_cast<ULONG_PTR>(lpsz)));
        return *this;
    }
    AssignCopy(lpsz, safeLen(lpsz));
    return *this;
}

const CString& CString::operator=(const unsigned char* psz)
{
    return *this = reinterpret_cast<LPCSTR>(psz);
}

const CString& CString::operator=(LPCWSTR lpsz)
{
    int wlen = lpsz ? static_cast<int>(wcslen(lpsz)) : 0;
    if (wlen == 0) {
        Empty();
        return *this;
    }
    // The first call only measures the bytes needed. Passing wlen instead of -1 keeps the ending
    // zero out of the count; AllocBuffer adds its own.
    int n = WideCharToMultiByte(932, 0, lpsz, wlen, nullptr, 0, nullptr, nullptr);
    CString tmp;
    tmp.AllocBuffer(n);
    WideCharToMultiByte(932, 0, lpsz, wlen, tmp.m_pchData, n, nullptr, nullptr);
    std::swap(m_pchData, tmp.m_pchData);
    return *this;
}

void CString::Append(LPCSTR lpch, int nLength)
{
    if (!lpch || nLength <= 0) return;
    int old = GetLength();
    int len = sumLength(old, nLength);
    // Appending a string to itself works in place: the source ends where the target begins, and
    // the ending zero is written only after the copy.
    if (m_pchData != nilChars() && GetData()->nAllocLength >= len) {
        memmove(m_pchData + old, lpch, nLength);
    } else {
        // lpch may point into this string: build in a new block
        int cap = m_pchData != nilChars() ? grownCapacity(GetData()->nAllocLength, len) : len;
        CStringData* n = newBlock(cap);
        n->nAllocLength = cap;
        memcpy(n->data(), m_pchData, old);
        memcpy(n->data() + old, lpch, nLength);
        // Must come after both copies, since lpch may lie in the block freed here.
        Release();
        m_pchData = n->data();
    }
    m_pchData[len] = 0;
    GetData()->nDataLength = len;
}

const CString& CString::operator+=(const CString& str)
{
    Append(str.m_pchData, str.GetLength());
    return *this;
}

const CString& CString::operator+=(char ch)
{
    Append(&ch, 1);
    return *this;
}

const CString& CString::operator+=(LPCSTR lpsz)
{
    Append(lpsz, safeLen(lpsz));
    return *this;
}

CString AFXAPI operator+(const CString& a, const CString& b)
{
    CString s;
    // Reserving the whole length first lets both appends share one block instead of growing it
    // twice.
    s.Preallocate(sumLength(a.GetLength(), b.GetLength()));
    s += a;
    s += b;
    return s;
}

namespace {

// A string made from a, with b appended.
template <class A, class B>
CString joined(const A& a, const B& b)
{
    CString s(a);
    s += b;
    return s;
}

} // namespace

CString AFXAPI operator+(const CString& a, char ch) { return joined(a, ch); }
CString AFXAPI operator+(char ch, const CString& b) { return joined(ch, b); }
CString AFXAPI operator+(const CString& a, LPCSTR b) { return joined(a, b); }

CString AFXAPI operator+(LPCSTR a, const CString& b)
{
    CString s;
    s.Preallocate(sumLength(safeLen(a), b.GetLength()));
    s += a;
    s += b;
    return s;
}

// -- comparison ---------------------------------------------------------------

namespace {

// Compares character by character in code order: a double-byte character
// counts as its 16-bit code (so it orders after every single byte, the
// half-width katakana included); fold: ASCII letters compare as lower case.
int compareChars(const char* a, const char* b, bool fold)
{
    // Each round compares one character of each text. Equal codes imply equal widths, because a
    // double-byte code is above 255, so both pointers stay in step. Half-width katakana B1 is 177
    // and comes before 82 A0, which is 33440.
    for (;;) {
        int la = charLen(a), lb = charLen(b);
        unsigned ca = static_cast<unsigned char>(a[0]);
        unsigned cb = static_cast<unsigned char>(b[0]);
        // Folding is limited to single bytes: a trail byte can lie in the range A to Z and belongs
        // to another character.
        if (fold && la == 1 && ca >= 'A' && ca <= 'Z') ca += 'a' - 'A';
        if (fold && lb == 1 && cb >= 'A' && cb <= 'Z') cb += 'a' - 'A';
        if (la == 2) ca = (ca << 8) | static_cast<unsigned char>(a[1]);
        if (lb == 2) cb = (cb << 8) | static_cast<unsigned char>(b[1]);
        if (ca != cb) return ca < cb ? -1 : 1;
        // Both texts ended together. When only one ends, its code 0 is the smaller, so a prefix
        // orders first.
        if (ca == 0) return 0;
        a += la;
        b += lb;
    }
}

} // namespace

int CString::Compare(LPCSTR lpsz) const
{
    return compareChars(m_pchData, lpsz ? lpsz : "", false);
}

int CString::CompareNoCase(LPCSTR lpsz) const
{
    return compareChars(m_pchData, lpsz ? lpsz : "", true);
}

int CString::Collate(LPCSTR lpsz) const
{
    int r = CompareStringA(LOCALE_USER_DEFAULT, 0, m_pchData, -1, lpsz ? lpsz : "", -1);
    // CompareStringA answers 1, 2 or 3 for less, equal or greater; subtracting 2 gives the usual
    // -1, 0 or 1.
    return r - 2;
}

int CString::CollateNoCase(LPCSTR lpsz) const
{
    int r = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, m_pchData, -1, lpsz ? lpsz : "", -1);
    return r - 2;
}

// The third form has the plain text on the left but can only call Compare on b, so expr is the
// mirrored operator: "a" < s is evaluated as s.Compare("a") > 0.
#define VQ_CMP(op, expr)                                                                  \
    BOOL AFXAPI operator op(const CString& a, const CString& b) { return a.Compare(b) op 0; } \
    BOOL AFXAPI operator op(const CString& a, LPCSTR b) { return a.Compare(b) op 0; }         \
    BOOL AFXAPI operator op(LPCSTR a, const CString& b) { return b.Compare(a) expr 0; }
VQ_CMP(==, ==)
VQ_CMP(!=, !=)
VQ_CMP(<, >)
VQ_CMP(>, <)
VQ_CMP(<=, >=)
VQ_CMP(>=, <=)
#undef VQ_CMP

// -- extraction ---------------------------------------------------------------

CString CString::Mid(int nFirst, int nCount) const
{
    int len = GetLength();
    // Positions and counts are bytes. nFirst is clamped before nCount so that len - nFirst cannot
    // be negative: on "abcde", Mid(3, 10) gives "de" and Mid(9, 2) gives an empty string.
    if (nFirst < 0) nFirst = 0;
    if (nCount < 0) nCount = 0;
    if (nFirst > len) nFirst = len;
    if (nCount > len - nFirst) nCount = len - nFirst;
    if (nFirst == 0 && nCount == len) return *this;
    return CString(m_pchData + nFirst, nCount);
}

CString CString::Mid(int nFirst) const
{
    return Mid(nFirst, GetLength());
}

CString CString::Left(int nCount) const
{
    if (nCount < 0) nCount = 0;
    if (nCount >= GetLength()) return *this;
    return CString(m_pchData, nCount);
}

CString CString::Right(int nCount) const
{
    int len = GetLength();
    if (nCount < 0) nCount = 0;
    if (nCount >= len) return *this;
    return CString(m_pchData + len - nCount, nCount);
}

CString CString::SpanIncluding(LPCSTR lpszCharSet) const
{
    // A null set matches no character, so this returns an empty string, while SpanExcluding
    // returns the whole text.
    const char* p = m_pchData;
    while (*p && inSet(p, charLen(p), lpszCharSet)) p += charLen(p);
    return Left(static_cast<int>(p - m_pchData));
}

CString CString::SpanExcluding(LPCSTR lpszCharSet) const
{
    const char* p = m_pchData;
    while (*p && !inSet(p, charLen(p), lpszCharSet)) p += charLen(p);
    return Left(static_cast<int>(p - m_pchData));
}

// -- buffer -------------------------------------------------------------------

LPSTR CString::GetBuffer(int nMinBufLength)
{
    // The request is raised to the present length, so the text survives. The block gets exactly
    // the size asked for, without the doubling that Append uses.
    if (nMinBufLength < GetLength()) nMinBufLength = GetLength();
    if (nMinBufLength == 0) nMinBufLength = 1;  // a writable block even when empty
    if (m_pchData == nilChars() || GetData()->nAllocLength < nMinBufLength) {
        if (nMinBufLength > kMaxLength) AfxThrowMemoryException();
        int old = GetLength();
        CStringData* n = newBlock(nMinBufLength);
        n->nAllocLength = nMinBufLength;
        n->nDataLength = old;
        memcpy(n->data(), m_pchData, old + 1);
        Release();
        m_pchData = n->data();
    }
    return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength)
{
    if (m_pchData == nilChars()) return;
    int cap = GetData()->nAllocLength;
    // A negative length means the caller's text is measured up to its first zero. The search stops
    // at the capacity, in case the caller filled the whole buffer without one.
    if (nNewLength < 0) nNewLength = static_cast<int>(strnlen(m_pchData, cap));
    if (nNewLength > cap) nNewLength = cap;
    GetData()->nDataLength = nNewLength;
    m_pchData[nNewLength] = 0;
}

LPSTR CString::GetBufferSetLength(int nNewLength)
{
    if (nNewLength < 0) nNewLength = 0;
    // GetBuffer leaves the string with a block of its own even for length 0, so the writes below
    // cannot hit the shared one. Bytes beyond the old text are not initialized.
    GetBuffer(nNewLength);
    GetData()->nDataLength = nNewLength;
    m_pchData[nNewLength] = 0;
    return m_pchData;
}

void CString::FreeExtra()
{
    if (m_pchData == nilChars()) return;
    if (GetData()->nAllocLength == GetData()->nDataLength) return;
    // The copy gets a block of exactly the text's length, and tmp frees the larger one after the
    // swap. An empty text ends up on the shared block.
    CString tmp(m_pchData, GetLength());
    std::swap(m_pchData, tmp.m_pchData);
}

void CString::Preallocate(int nLength)
{
    if (nLength > 0) EnsureCapacity(nLength, true);
}

BSTR CString::AllocSysString() const
{
    // Measures first, in UTF-16 units. The caller owns the returned BSTR and must free it with
    // SysFreeString; it is null when the allocation fails.
    int n = MultiByteToWideChar(932, 0, m_pchData, GetLength(), nullptr, 0);
    BSTR b = SysAllocStringLen(nullptr, n);
    if (b && n) MultiByteToWideChar(932, 0, m_pchData, GetLength(), b, n);
    return b;
}
