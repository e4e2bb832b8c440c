// COleVariant (see afx/afxdisp.h).
#include "afx/afx.h"
#include "afx/afxdisp.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Converts code page 932 text to a new BSTR that the caller must free. NULL counts as an empty
// string, and the result is NULL when allocation fails.
BSTR BstrFromNarrow(LPCSTR psz)
{
    if (!psz)
        psz = "";
    // With length -1 the count includes the terminator: "AB" gives n = 3, so 2 characters are
    // requested and SysAllocStringLen adds room for the terminator itself.
    const int n = ::MultiByteToWideChar(932, 0, psz, -1, nullptr, 0);
    BSTR b = ::SysAllocStringLen(nullptr, n > 0 ? (UINT)(n - 1) : 0u);
    if (b && n > 1)
        ::MultiByteToWideChar(932, 0, psz, -1, b, n);
    return b;
}

// Overwrites v without clearing it, so v must own nothing yet; the constructors run VariantInit
// first. If the array cannot be created, it throws before v is touched.
void SetBytes(VARIANT* v, const BYTE* p, size_t n)
{
    SAFEARRAY* sa = ::SafeArrayCreateVector(VT_UI1, 0, (ULONG)n);
    if (!sa)
        AfxThrowMemoryException();
    // An empty array skips the copy, so p may be null when n is 0.
    if (n) {
        void* data = nullptr;
        ::SafeArrayAccessData(sa, &data);
        std::memcpy(data, p, n);
        ::SafeArrayUnaccessData(sa);
    }
    v->vt = VT_ARRAY | VT_UI1;
    v->parray = sa;
}

} // namespace

COleVariant::COleVariant() { ::VariantInit(this); }
COleVariant::COleVariant(const VARIANT& varSrc)
{
    ::VariantInit(this);
    // VariantCopy duplicates strings and arrays, so each object frees its own. Any failure code,
    // not just lack of memory, ends in the memory exception.
    if (FAILED(::VariantCopy(this, const_cast<VARIANT*>(&varSrc))))
        AfxThrowMemoryException();
}
// The cast picks the VARIANT constructor; without it this one would delegate to itself.
COleVariant::COleVariant(const COleVariant& varSrc) : COleVariant(static_cast<const VARIANT&>(varSrc)) {}
COleVariant::COleVariant(LPCSTR lpszSrc, VARTYPE)
{
    ::VariantInit(this);
    vt = VT_BSTR;
    bstrVal = BstrFromNarrow(lpszSrc);
}
COleVariant::COleVariant(const CString& strSrc) : COleVariant((LPCSTR)strSrc) {}
COleVariant::COleVariant(BYTE nSrc)
{
    ::VariantInit(this);
    vt = VT_UI1;
    bVal = nSrc;
}
COleVariant::COleVariant(short nSrc, VARTYPE vtSrc)
{
    ::VariantInit(this);
    // VT_BOOL needs VARIANT_TRUE, which is -1, so a source of 5 is stored as -1. Any other vtSrc
    // gives a plain VT_I2.
    if (vtSrc == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        vt = VT_I2;
        iVal = nSrc;
    }
}
COleVariant::COleVariant(long lSrc, VARTYPE vtSrc)
{
    ::VariantInit(this);
    if (vtSrc == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = lSrc ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (vtSrc == VT_ERROR) {
        vt = VT_ERROR;
        scode = lSrc;
    } else {
        vt = VT_I4;
        lVal = lSrc;
    }
}
COleVariant::COleVariant(float fltSrc)
{
    ::VariantInit(this);
    vt = VT_R4;
    fltVal = fltSrc;
}
COleVariant::COleVariant(double dblSrc)
{
    ::VariantInit(this);
    vt = VT_R8;
    dblVal = dblSrc;
}
// DATE is a typedef of double, so a constructor overload could not tell the two apart; a named
// function sets the tag instead.
COleVariant COleVariant::FromDate(DATE date)
{
    COleVariant v;
    v.vt = VT_DATE;
    v.date = date;
    return v;
}
COleVariant::COleVariant(const CByteArray& arrSrc)
{
    ::VariantInit(this);
    SetBytes(this, arrSrc.GetData(), (size_t)arrSrc.GetSize());
}
COleVariant::COleVariant(const BYTE* pData, size_t nBytes)
{
    ::VariantInit(this);
    SetBytes(this, pData, nBytes);
}
COleVariant::~COleVariant() { ::VariantClear(this); }

COleVariant& COleVariant::operator=(const VARIANT& varSrc)
{
    // Self-assignment is skipped, since VariantCopy clears its destination before copying.
    if (static_cast<const VARIANT*>(this) != &varSrc && FAILED(::VariantCopy(this, const_cast<VARIANT*>(&varSrc))))
        AfxThrowMemoryException();
    return *this;
}
COleVariant& COleVariant::operator=(const COleVariant& varSrc) { return operator=(static_cast<const VARIANT&>(varSrc)); }
COleVariant& COleVariant::operator=(LPCSTR lpszSrc)
{
    // The old value is released while vt still names its type; changing the tag first would leak a
    // held string or array.
    Clear();
    vt = VT_BSTR;
    bstrVal = BstrFromNarrow(lpszSrc);
    return *this;
}
COleVariant& COleVariant::operator=(long lSrc)
{
    Clear();
    vt = VT_I4;
    lVal = lSrc;
    return *this;
}
COleVariant& COleVariant::operator=(double dblSrc)
{
    Clear();
    vt = VT_R8;
    dblVal = dblSrc;
    return *this;
}

// No conversion takes place: VT_I2 3 and VT_I4 3 differ. A type without a case compares unequal
// even to itself.
BOOL COleVariant::operator==(const VARIANT& v) const
{
    if (vt != v.vt)
        return FALSE;
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL: return TRUE;
    case VT_UI1: return bVal == v.bVal;
    case VT_I2: return iVal == v.iVal;
    case VT_BOOL: return boolVal == v.boolVal;
    case VT_I4:
    case VT_ERROR: return lVal == v.lVal;
    case VT_R4: return fltVal == v.fltVal;
    case VT_R8: return dblVal == v.dblVal;
    case VT_DATE: return date == v.date;
    case VT_CY: return cyVal.int64 == v.cyVal.int64;
    case VT_BSTR:
        // Comparing lengths first makes characters after an embedded null count. A null BSTR has
        // length 0, so its length matches that of an empty one.
        return ::SysStringLen(bstrVal) == ::SysStringLen(v.bstrVal) &&
               std::memcmp(bstrVal, v.bstrVal, ::SysStringLen(bstrVal) * sizeof(WCHAR)) == 0;
    case VT_ARRAY | VT_UI1: {
        CByteArray a, b;
        AfxVariantToBytes(*this, a);
        AfxVariantToBytes(v, b);
        return a.GetSize() == b.GetSize() && (a.GetSize() == 0 || std::memcmp(a.GetData(), b.GetData(), a.GetSize()) == 0);
    }
    default: return FALSE;
    }
}

void COleVariant::Clear() { ::VariantClear(this); }

// Converts into a temporary, so a failed conversion leaves the value as it was. After success the
// temporary's contents are taken over bitwise, and tmp is not cleared because its string or array
// now belongs to this object.
BOOL COleVariant::ChangeType(VARTYPE vartype)
{
    if (vt == vartype)
        return TRUE;
    VARIANT tmp;
    ::VariantInit(&tmp);
    if (FAILED(::VariantChangeType(&tmp, this, 0, vartype)))
        return FALSE;
    ::VariantClear(this);
    *static_cast<VARIANT*>(this) = tmp;
    return TRUE;
}

void COleVariant::SetNull()
{
    Clear();
    vt = VT_NULL;
}

// Empties out first, whatever follows. An array with no elements still returns TRUE, while another
// type or a null array returns FALSE.
BOOL AFXAPI AfxVariantToBytes(const VARIANT& var, CByteArray& out)
{
    out.RemoveAll();
    if (var.vt != (VT_ARRAY | VT_UI1) || !var.parray)
        return FALSE;
    // Bounds are inclusive, so 0 to 4 gives 5 bytes. The starting values give n = 0 if the bounds
    // cannot be read.
    LONG lo = 0, hi = -1;
    ::SafeArrayGetLBound(var.parray, 1, &lo);
    ::SafeArrayGetUBound(var.parray, 1, &hi);
    const LONG n = hi - lo + 1;
    if (n <= 0)
        return TRUE;
    void* data = nullptr;
    if (FAILED(::SafeArrayAccessData(var.parray, &data)))
        return FALSE;
    out.SetSize(n);
    std::memcpy(out.GetData(), data, (size_t)n);
    ::SafeArrayUnaccessData(var.parray);
    return TRUE;
}

CString AFXAPI AfxVariantToString(const VARIANT& var)
{
    char buf[64];
    switch (var.vt) {
    case VT_EMPTY:
    case VT_NULL: return CString();
    case VT_BSTR: {
        const UINT n = ::SysStringLen(var.bstrVal);
        if (!n)
            return CString();
        // Measures first, then converts. Passing n instead of -1 leaves the terminator out of m,
        // so s is exactly as long as the text.
        const int m = ::WideCharToMultiByte(932, 0, var.bstrVal, (int)n, nullptr, 0, nullptr, nullptr);
        std::string s((size_t)(m > 0 ? m : 0), '\0');
        if (m > 0)
            ::WideCharToMultiByte(932, 0, var.bstrVal, (int)n, &s[0], m, nullptr, nullptr);
        return CString(s.c_str());
    }
    case VT_UI1: std::snprintf(buf, sizeof buf, "%u", (unsigned)var.bVal); return CString(buf);
    case VT_I2: std::snprintf(buf, sizeof buf, "%d", (int)var.iVal); return CString(buf);
    case VT_I4: std::snprintf(buf, sizeof buf, "%ld", (long)var.lVal); return CString(buf);
    case VT_BOOL: return CString(var.boolVal ? "True" : "False");
    // 9 significant digits are enough to read a float back unchanged; a double needs the 17 used
    // below.
    case VT_R4: std::snprintf(buf, sizeof buf, "%.9g", (double)var.fltVal); return CString(buf);
    case VT_R8: std::snprintf(buf, sizeof buf, "%.17g", var.dblVal); return CString(buf);
    // Currency is an integer scaled by 10000: 12345 prints as 1.2345.
    case VT_CY: std::snprintf(buf, sizeof buf, "%.4f", (double)var.cyVal.int64 / 10000.0); return CString(buf);
    case VT_DATE: {
        SYSTEMTIME st{};
        if (!::VariantTimeToSystemTime(var.date, &st))
            return CString();
        std::snprintf(buf, sizeof buf, "%04u/%02u/%02u %02u:%02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour,
                      st.wMinute, st.wSecond);
        return CString(buf);
    }
    case VT_ARRAY | VT_UI1: {
        CByteArray b;
        AfxVariantToBytes(var, b);
        return CString(reinterpret_cast<const char*>(b.GetData()), (int)b.GetSize());
    }
    // Other types go through OLE's own conversion to a string. The recursion ends after one level
    // because tmp is then VT_BSTR, and a failed conversion returns an empty string.
    default: {
        VARIANT tmp;
        ::VariantInit(&tmp);
        CString s;
        if (SUCCEEDED(::VariantChangeType(&tmp, const_cast<VARIANT*>(&var), 0, VT_BSTR)))
            s = AfxVariantToString(tmp);
        ::VariantClear(&tmp);
        return s;
    }
    }
}
