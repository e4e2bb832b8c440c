// B_CAEAR<T>: the growable array of plain records used throughout the
// system.
//
// A thin record over the dynamic arrays of BRENORST (laear.h). Elements are
// copied in byte for byte and never constructed or destroyed by the array;
// whatever an element owns is freed by the array's owner before the element
// is removed. Between two operations the library array stays locked and
// m_pData points at its block, so GetAt is one multiplication.
//
// The first failing library call is remembered in the error word (and left
// as the thread's last error); from then on every changing operation
// refuses at once until Destroy succeeds. A failing change leaves the array
// as it was: same elements, same count, block locked again.
//
// Copies (copy construction and assignment) copy the elements into an array
// of their own. A copy whose library array cannot be made or sized holds no
// elements (count 0) and remembers the error.
#pragma once
#include <windows.h>
#include <cstring>
#include "BRENORST/laear.h"
#include "BRENORST/lsys.h"

template <class T>
class B_CAEAR {
public:
    typedef int (*PFNCOMPARE)(const void* a, const void* b);

    B_CAEAR()
        : m_dwError(0), m_hArray(nullptr), m_nCount(0), m_pfnCompare(nullptr), m_pData(nullptr), m_nInit(0),
          m_nGrow(0)
    {
    }

    B_CAEAR(UINT nInit, UINT nGrow, PFNCOMPARE pfnCompare = nullptr)
        : m_dwError(0), m_hArray(nullptr), m_nCount(0), m_pfnCompare(pfnCompare), m_pData(nullptr),
          m_nInit(nInit), m_nGrow(nGrow)
    {
        m_hArray = laearCreate(sizeof(T), nInit, nGrow);
        if (!m_hArray) {
            Fail();
            return;
        }
        LockNew();
    }

    B_CAEAR(const B_CAEAR& src)
        : m_dwError(0), m_hArray(nullptr), m_nCount(0), m_pfnCompare(nullptr), m_pData(nullptr), m_nInit(0),
          m_nGrow(0)
    {
        CopyFrom(src);
    }

    ~B_CAEAR()
    {
        if (m_hArray)
            laearDestroy(m_hArray);
    }

    BOOL Create(UINT nInit, UINT nGrow, PFNCOMPARE pfnCompare = nullptr)
    {
        if (m_dwError)
            return FALSE;
        if (m_hArray)
            return TRUE;
        HLAEAR h = laearCreate(sizeof(T), nInit, nGrow);
        if (!h) {
            Fail();
            return FALSE;
        }
        m_hArray = h;
        m_nInit = nInit;
        m_nGrow = nGrow;
        if (pfnCompare)
            m_pfnCompare = pfnCompare;
        return LockNew() ? TRUE : FALSE;
    }

    // nIndex (UINT)-1 appends.
    BOOL Insert(const T* pElem, UINT nIndex)
    {
        if (m_dwError || !m_hArray)
            return FALSE;
        return Change([&] { return laearIns(m_hArray, pElem, nIndex); });
    }

    BOOL Add(const T* pElem) { return Insert(pElem, (UINT)-1); }

    // The index of the new element; a negative value when it was not
    // inserted (-2 on failure).
    int InsSort(const T* pElem, PFNCOMPARE pfnCompare = nullptr)
    {
        if (m_dwError || !m_hArray)
            return -2;
        if (!laearUnlock(m_hArray)) {
            Fail();
            return -2;
        }
        if (pfnCompare)
            m_pfnCompare = pfnCompare;
        int nResult = laearInsSort(m_hArray, pElem, m_pfnCompare);
        DWORD dwCode = GetLastError();
        if (nResult == -2)
            m_dwError = dwCode ? dwCode : ERROR_INVALID_FUNCTION;
        Relock();
        if (nResult == -2)
            SetLastError(m_dwError);
        return nResult;
    }

    // nIndex (UINT)-1 is the last element.
    BOOL RemoveAt(UINT nIndex)
    {
        if (m_dwError || !m_hArray || m_nCount == 0)
            return FALSE;
        return Change([&] { return laearDel(m_hArray, nIndex); });
    }

    BOOL Delete(UINT nIndex) { return RemoveAt(nIndex); }

    BOOL RemoveAll()
    {
        if (m_dwError || !m_hArray)
            return FALSE;
        while (m_nCount > 0)
            if (!RemoveAt((UINT)-1))
                return FALSE;
        return TRUE;
    }

    // Sets the number of elements; new elements are zero bytes.
    BOOL SetSize(UINT nCount)
    {
        if (m_dwError || !m_hArray)
            return FALSE;
        return Change([&] { return laearSetNum(m_hArray, nCount); });
    }

    // With a compare function the first element equal to the key; without
    // one the first element whose first 32-bit word equals the key's.
    BOOL Find(const T* pKey, UINT* pIndex) const
    {
        if (!m_pData || !pKey)
            return FALSE;
        for (UINT i = 0; i < m_nCount; ++i) {
            const T* pElem = m_pData + i;
            bool bEqual = m_pfnCompare ? m_pfnCompare(pKey, pElem) == 0
                                       : std::memcmp(pKey, pElem, sizeof(T) < 4 ? sizeof(T) : 4) == 0;
            if (bEqual) {
                if (pIndex)
                    *pIndex = i;
                return TRUE;
            }
        }
        return FALSE;
    }

    // No bounds check: callers test i against GetSize first.
    T* GetAt(UINT i) const { return m_pData + i; }
    UINT GetSize() const { return m_nCount; }
    BOOL IsCreated() const { return m_hArray ? TRUE : FALSE; }

    // The only way to clear a remembered error.
    BOOL Destroy()
    {
        if (m_hArray && !laearDestroy(m_hArray)) {
            m_dwError = ErrorCode();
            SetLastError(m_dwError);
            return FALSE;
        }
        m_dwError = 0;
        m_hArray = nullptr;
        m_nCount = 0;
        m_pfnCompare = nullptr;
        m_pData = nullptr;
        m_nInit = 0;
        m_nGrow = 0;
        return TRUE;
    }

    void operator=(const B_CAEAR& src)
    {
        if (&src == this)
            return;   // a copy of itself is itself
        if (m_hArray && !Destroy())
            lsysThrowStandard(925, "bliCAEAR");
        CopyFrom(src);
    }

private:
    static DWORD ErrorCode()
    {
        DWORD dw = GetLastError();
        return dw ? dw : ERROR_INVALID_FUNCTION;   // a failure is never remembered as "no error"
    }

    void Fail()
    {
        m_dwError = ErrorCode();
        SetLastError(m_dwError);
    }

    // Locks the block again and takes the count from the library. An array
    // whose block cannot be locked shows no elements.
    bool Relock()
    {
        m_nCount = laearGetNum(m_hArray);
        m_pData = static_cast<T*>(laearLock(m_hArray));
        if (!m_pData) {
            if (!m_dwError)
                m_dwError = ErrorCode();
            m_nCount = 0;
            return false;
        }
        return true;
    }

    // Locks a newly made library array; one that cannot be locked is
    // destroyed again.
    bool LockNew()
    {
        if (Relock())
            return true;
        laearDestroy(m_hArray);
        m_hArray = nullptr;
        SetLastError(m_dwError);
        return false;
    }

    // One change of the library array, made while its block is unlocked;
    // the block is locked again whatever the change's outcome.
    template <class Op>
    BOOL Change(Op op)
    {
        if (!laearUnlock(m_hArray)) {
            Fail();
            return FALSE;
        }
        BOOL ok = op();
        if (!ok)
            m_dwError = ErrorCode();
        Relock();
        if (!ok) {
            SetLastError(m_dwError);
            return FALSE;
        }
        return m_dwError ? FALSE : TRUE;
    }

    // Expects an array without a handle.
    void CopyFrom(const B_CAEAR& src)
    {
        m_dwError = 0;
        m_nCount = 0;
        m_pData = nullptr;
        m_pfnCompare = src.m_pfnCompare;
        m_nInit = src.m_nInit;
        m_nGrow = src.m_nGrow;
        if (!src.m_hArray)
            return;
        m_hArray = laearCreate(sizeof(T), m_nInit, m_nGrow);
        if (!m_hArray) {
            Fail();
            return;
        }
        BOOL bSized = laearSetNum(m_hArray, src.m_nCount);
        if (!bSized)
            m_dwError = ErrorCode();
        if (Relock() && bSized && src.m_nCount)
            std::memcpy(static_cast<void*>(m_pData), static_cast<const void*>(src.m_pData),
                        (size_t)src.m_nCount * sizeof(T));
        if (m_dwError)
            SetLastError(m_dwError);
    }

    DWORD m_dwError;
    HLAEAR m_hArray;
    UINT m_nCount;
    PFNCOMPARE m_pfnCompare;
    T* m_pData;
    UINT m_nInit;
    UINT m_nGrow;
};

static_assert(sizeof(B_CAEAR<int>) == 28, "B_CAEAR is seven 32-bit words");
