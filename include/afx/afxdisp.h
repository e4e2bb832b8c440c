// Automation values of the framework: COleVariant, a VARIANT that owns
// what it holds (strings as BSTR, byte arrays as SAFEARRAY of VT_UI1) and
// frees it when it is cleared, assigned or destroyed.
//
// Narrow texts are code page 932: a COleVariant made from one holds the
// text as a BSTR (VT_BSTR); AfxVariantToString gives any value back as a
// narrow text (empty for VT_EMPTY and VT_NULL).
#pragma once
#include <windows.h>
#include <oleauto.h>
#include "afx/afxstr.h"
#include "afx/afxcoll.h"

class AFX_API COleVariant : public tagVARIANT
{
public:
    COleVariant();
    COleVariant(const VARIANT& varSrc);
    COleVariant(const COleVariant& varSrc);
    // A text (VT_BSTR); vtSrc VT_BSTR or VT_BSTRT.
    COleVariant(LPCSTR lpszSrc, VARTYPE vtSrc = VT_BSTR);
    COleVariant(const CString& strSrc);
    COleVariant(BYTE nSrc);
    // VT_I2, or VT_BOOL (any non-zero value true).
    COleVariant(short nSrc, VARTYPE vtSrc = VT_I2);
    // VT_I4, or VT_ERROR, VT_BOOL.
    COleVariant(long lSrc, VARTYPE vtSrc = VT_I4);
    COleVariant(float fltSrc);
    COleVariant(double dblSrc);
    // VT_DATE from a date value.
    static COleVariant FromDate(DATE date);
    // VT_ARRAY | VT_UI1 holding the bytes.
    COleVariant(const CByteArray& arrSrc);
    COleVariant(const BYTE* pData, size_t nBytes);
    ~COleVariant();

    COleVariant& operator=(const VARIANT& varSrc);
    COleVariant& operator=(const COleVariant& varSrc);
    COleVariant& operator=(LPCSTR lpszSrc);
    COleVariant& operator=(long lSrc);
    COleVariant& operator=(double dblSrc);
    BOOL operator==(const VARIANT& varSrc) const;
    BOOL operator!=(const VARIANT& varSrc) const { return !operator==(varSrc); }

    void Clear();
    // Converts the value in place (throws CMemoryException-free: a failed
    // conversion leaves the value and answers FALSE).
    BOOL ChangeType(VARTYPE vartype);
    // VT_NULL.
    void SetNull();
    operator LPVARIANT() { return this; }
    operator const VARIANT*() const { return this; }
};

// The value as a narrow text (code page 932): strings as they are, numbers
// in their shortest form, dates as "yyyy/mm/dd hh:mm:ss", booleans as
// "True"/"False", byte arrays as their bytes; "" for empty and null.
AFX_API CString AFXAPI AfxVariantToString(const VARIANT& var);
// The bytes of a VT_ARRAY | VT_UI1 value (FALSE for any other value).
AFX_API BOOL AFXAPI AfxVariantToBytes(const VARIANT& var, CByteArray& out);
