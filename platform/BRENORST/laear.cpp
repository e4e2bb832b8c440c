// Dynamic arrays (see laear.h).
#include "BRENORST/laear.h"
#include "BRENORST/ltrace.h"
#include <cstdlib>
#include <cstring>

// Implements growable arrays of equal-sized elements behind a handle, with a header and a separate
// block for the elements. Each exported function traces its call and then asks Scripted for a
// prepared answer, which can take the place of the real work. Otherwise the handle's magic is
// checked, and calls that insert, delete or resize also need a lock count of zero, because they
// may move the block or shift elements whose address laearLock gave out. Failures found here set
// the last error.
struct tagLAEAR {
    DWORD magic;
    UINT elemSize;
    UINT grow;
    UINT count;
    UINT capacity;
    UINT locks;
    unsigned char* block;
};

namespace {

const DWORD kMagic = 0x52414541;   // "AEAR"
const DWORD kDead = 0x44414544;

// A handle that is not a live array fails with ERROR_INVALID_HANDLE.
tagLAEAR* Check(HLAEAR h)
{
    if (!h || h->magic != kMagic) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return h;
}

bool CheckUnlocked(tagLAEAR* a)
{
    if (a->locks != 0) {
        SetLastError(ERROR_LOCKED);
        return false;
    }
    return true;
}

// Room for at least `need` elements, in whole grow steps.
bool Reserve(tagLAEAR* a, UINT need)
{
    if (need <= a->capacity)
        return true;
    // A grow of 0 counts as steps of one element. The sums are done in 64 bits so that they cannot
    // wrap before the limits are tested.
    unsigned long long step = a->grow ? a->grow : 1;
    unsigned long long cap = a->capacity;
    // Rounds the missing part up to whole steps: with capacity 4, grow 8 and need 6, (2 + 7) / 8 *
    // 8 adds 8 and gives 12.
    cap += ((need - cap) + step - 1) / step * step;
    unsigned long long bytes = cap * a->elemSize;
    if (cap > 0xFFFFFFFFull || bytes > 0x7FFFFFFFull) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    void* p = std::realloc(a->block, (size_t)bytes);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    // Stored only now, since a failed realloc leaves the old block valid and the array must go on
    // using it.
    a->block = static_cast<unsigned char*>(p);
    a->capacity = (UINT)cap;
    return true;
}

bool Scripted(const char* name, long* answer)
{
    return lscriptTake(name, answer) != FALSE;
}

// Inserts a copy of elem at index (0 to count). The element may lie inside
// the block itself, so it is copied out before the block moves.
bool InsertAt(tagLAEAR* a, const void* elem, UINT index)
{
    // One more would wrap the count to 0, and Reserve would then find room enough.
    if (a->count == 0xFFFFFFFFu) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    unsigned char stack[256];
    // Elements of up to 256 bytes need no heap allocation for the copy.
    unsigned char* tmp = a->elemSize <= sizeof stack ? stack
                                                     : static_cast<unsigned char*>(std::malloc(a->elemSize));
    if (!tmp) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    std::memcpy(tmp, elem, a->elemSize);
    bool ok = Reserve(a, a->count + 1);
    if (ok) {
        unsigned char* at = a->block + (size_t)index * a->elemSize;
        // The ranges overlap, hence memmove. At index == count it moves nothing and the element is
        // appended.
        std::memmove(at + a->elemSize, at, (size_t)(a->count - index) * a->elemSize);
        std::memcpy(at, tmp, a->elemSize);
        ++a->count;
    }
    if (tmp != stack)
        std::free(tmp);
    return ok;
}

} // namespace

HLAEAR laearCreate(UINT nElemSize, UINT nInit, UINT nGrow)
{
    ltraceCall("laearCreate", "%u,%u,%u", nElemSize, nInit, nGrow);
    long answer;
    // Only a scripted 0 is obeyed here, as a failure; with any other answer a real array is made,
    // so the caller gets a working handle.
    if (Scripted("laearCreate", &answer) && answer == 0)
        return nullptr;
    if (nElemSize == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The zeros matter: Reserve starts from a null block and capacity 0, and realloc of null
    // allocates.
    tagLAEAR* a = static_cast<tagLAEAR*>(std::calloc(1, sizeof(tagLAEAR)));
    if (!a) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    a->magic = kMagic;
    a->elemSize = nElemSize;
    a->grow = nGrow;
    // The block always exists, so that a lock always has an address.
    if (!Reserve(a, nInit ? nInit : 1)) {
        std::free(a);
        return nullptr;
    }
    return a;
}

void* laearLock(HLAEAR hArray)
{
    ltraceCall("laearLock", nullptr);
    long answer;
    if (Scripted("laearLock", &answer) && answer == 0)
        return nullptr;
    tagLAEAR* a = Check(hArray);
    if (!a)
        return nullptr;
    // Locks are counted, so each one needs its own laearUnlock before the array can change again.
    ++a->locks;
    return a->block;
}

BOOL laearUnlock(HLAEAR hArray)
{
    ltraceCall("laearUnlock", nullptr);
    long answer;
    if (Scripted("laearUnlock", &answer))
        return (BOOL)answer;
    tagLAEAR* a = Check(hArray);
    if (!a)
        return FALSE;
    if (a->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    --a->locks;
    return TRUE;
}

BOOL laearIns(HLAEAR hArray, const void* pElem, UINT nIndex)
{
    ltraceCall("laearIns", "%d", (int)nIndex);
    long answer;
    if (Scripted("laearIns", &answer))
        return (BOOL)answer;
    tagLAEAR* a = Check(hArray);
    if (!a || !CheckUnlocked(a))
        return FALSE;
    if (!pElem) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // An index of -1 appends. It is replaced before the range test, which it would fail.
    if (nIndex == (UINT)-1)
        nIndex = a->count;
    if (nIndex > a->count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return InsertAt(a, pElem, nIndex) ? TRUE : FALSE;
}

// Finds the place by binary search, so the array must already be sorted by the same comparison.
// Returns the new element's index, or -2 on failure.
int laearInsSort(HLAEAR hArray, const void* pElem, LAEAR_COMPARE pfnCompare)
{
    ltraceCall("laearInsSort", nullptr);
    long answer;
    if (Scripted("laearInsSort", &answer))
        return (int)answer;
    tagLAEAR* a = Check(hArray);
    if (!a || !CheckUnlocked(a))
        return -2;
    if (!pElem || !pfnCompare) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -2;
    }
    // After the last element that does not sort after the new one.
    UINT lo = 0, hi = a->count;
    while (lo < hi) {
        // For 20 into 10, 20, 20, 30: mid 2 is equal, so lo becomes 3; mid 3 is greater, so hi
        // becomes 3, and the new 20 goes in at 3, behind its equals.
        UINT mid = lo + (hi - lo) / 2;
        if (pfnCompare(pElem, a->block + (size_t)mid * a->elemSize) < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    // The index is returned as an int and would turn negative above this; tested before anything
    // is inserted.
    if (lo > 0x7FFFFFFFu) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return -2;
    }
    if (!InsertAt(a, pElem, lo))
        return -2;
    return (int)lo;
}

BOOL laearDel(HLAEAR hArray, UINT nIndex)
{
    ltraceCall("laearDel", "%d", (int)nIndex);
    long answer;
    if (Scripted("laearDel", &answer))
        return (BOOL)answer;
    tagLAEAR* a = Check(hArray);
    if (!a || !CheckUnlocked(a))
        return FALSE;
    // Tested first, because count - 1 below would wrap for an empty array.
    if (a->count == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (nIndex == (UINT)-1)
        nIndex = a->count - 1;
    if (nIndex >= a->count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    unsigned char* at = a->block + (size_t)nIndex * a->elemSize;
    // Closes the gap; for the last element no bytes move. The capacity stays, so later inserts can
    // use the room.
    std::memmove(at, at + a->elemSize, (size_t)(a->count - nIndex - 1) * a->elemSize);
    --a->count;
    return TRUE;
}

UINT laearGetNum(HLAEAR hArray)
{
    ltraceCall("laearGetNum", nullptr);
    long answer;
    if (Scripted("laearGetNum", &answer))
        return (UINT)answer;
    tagLAEAR* a = Check(hArray);
    // A bad handle also gives 0, like an empty array, but sets ERROR_INVALID_HANDLE.
    return a ? a->count : 0;
}

BOOL laearSetNum(HLAEAR hArray, UINT nCount)
{
    ltraceCall("laearSetNum", "%u", nCount);
    long answer;
    if (Scripted("laearSetNum", &answer))
        return (BOOL)answer;
    tagLAEAR* a = Check(hArray);
    if (!a || !CheckUnlocked(a))
        return FALSE;
    if (!Reserve(a, nCount))
        return FALSE;
    // New elements are zeroed, as the block may still hold bytes of deleted ones. A smaller count
    // just cuts the end off and frees no memory.
    if (nCount > a->count)
        std::memset(a->block + (size_t)a->count * a->elemSize, 0, (size_t)(nCount - a->count) * a->elemSize);
    a->count = nCount;
    return TRUE;
}

BOOL laearDestroy(HLAEAR hArray)
{
    ltraceCall("laearDestroy", nullptr);
    long answer;
    if (Scripted("laearDestroy", &answer))
        return (BOOL)answer;
    // Locks are not looked at: an address from laearLock ends with the array.
    tagLAEAR* a = Check(hArray);
    if (!a)
        return FALSE;
    a->magic = kDead;
    std::free(a->block);
    std::free(a);
    return TRUE;
}
