// Dynamic arrays of fixed-size elements.
//
// An array holds elements of one size in one contiguous block that grows
// by the grow count given at creation. The block is reached through
// laearLock; while an array is locked it cannot be changed (insert,
// delete and resize fail with ERROR_LOCKED), so a locked pointer never
// goes stale. Every failing call answers its failure value and sets the
// thread's last error.
//
// Each call can be scripted by name for tests (ltrace.h): a queued answer
// is taken before the call acts; for the calls answering a flag or a
// number the call then does nothing and answers the scripted value; for
// laearCreate and laearLock a scripted 0 makes them fail (null), another
// value lets them run as usual. With the trace on, each call records
// "laearXxx(...)".
//
// laearInsSort puts an element after the elements that compare equal to
// it and never refuses one; -2 is its failure value.
#pragma once
#include <windows.h>
#include "bapi.h"

typedef struct tagLAEAR* HLAEAR;
typedef int (*LAEAR_COMPARE)(const void* a, const void* b);

BRENORST_API HLAEAR laearCreate(UINT nElemSize, UINT nInit, UINT nGrow);
BRENORST_API void* laearLock(HLAEAR hArray);
BRENORST_API BOOL laearUnlock(HLAEAR hArray);
// nIndex (UINT)-1 appends; otherwise 0 to count.
BRENORST_API BOOL laearIns(HLAEAR hArray, const void* pElem, UINT nIndex);
BRENORST_API int laearInsSort(HLAEAR hArray, const void* pElem, LAEAR_COMPARE pfnCompare);
// nIndex (UINT)-1 removes the last element.
BRENORST_API BOOL laearDel(HLAEAR hArray, UINT nIndex);
BRENORST_API UINT laearGetNum(HLAEAR hArray);
// New elements are zero bytes.
BRENORST_API BOOL laearSetNum(HLAEAR hArray, UINT nCount);
BRENORST_API BOOL laearDestroy(HLAEAR hArray);
