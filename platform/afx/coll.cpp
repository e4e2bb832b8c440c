// The named collections: run-time classes and storage in archives.
#include "afx/afxcoll.h"

// Ties the named collections to the run-time class system and gives the arrays, and the lists of
// strings, their Serialize(). Collections of values or strings pass the archive on to their
// template base, which does the storing and loading. Collections of pointers refuse at once,
// before the archive is touched, whether it is storing or loading.
IMPLEMENT_DYNAMIC(CByteArray, CObject)
IMPLEMENT_DYNAMIC(CWordArray, CObject)
IMPLEMENT_DYNAMIC(CDWordArray, CObject)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_DYNAMIC(CObArray, CObject)
IMPLEMENT_DYNAMIC(CStringArray, CObject)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_DYNAMIC(CObList, CObject)
IMPLEMENT_DYNAMIC(CStringList, CObject)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapStringToOb, CObject)
IMPLEMENT_DYNAMIC(CMapStringToString, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapWordToOb, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)

void CByteArray::Serialize(CArchive& ar) { CArray<BYTE, BYTE>::Serialize(ar); }
void CWordArray::Serialize(CArchive& ar) { CArray<WORD, WORD>::Serialize(ar); }
void CDWordArray::Serialize(CArchive& ar) { CArray<DWORD, DWORD>::Serialize(ar); }
void CUIntArray::Serialize(CArchive& ar) { CArray<UINT, UINT>::Serialize(ar); }
// The call is qualified with the base, so its template arguments must stay those the class derives
// from.
void CStringArray::Serialize(CArchive& ar) { CArray<CString, LPCSTR>::Serialize(ar); }
void CStringList::Serialize(CArchive& ar) { CList<CString, LPCSTR>::Serialize(ar); }

// Pointers mean nothing in a file.
void CPtrArray::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
void CObArray::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
void CPtrList::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
void CObList::Serialize(CArchive&) { AfxThrowNotSupportedException(); }
