// Memory files (see lmemfile.h).
#include "BRENORST/lmemfile.h"
#include "BRENORST/ltrace.h"
#include <cstdlib>
#include <cstring>

// Keeps a file in one heap block, with a size, a position and a lock count. Calls on a handle
// first go through Check; those that change the size go on to Resize, which asks Reserve for room.
// The size stays within the capacity, but the position may lie beyond the size. While a lock is
// held the size cannot change, so the pointer from lmemfileLock stays good.
struct tagLMEMFILE {
    DWORD magic;
    // Growth step in bytes; 0 fixes the capacity.
    DWORD grow;
    DWORD size;
    DWORD capacity;
    DWORD pos;
    UINT locks;
    unsigned char* block;
};

namespace {

const DWORD kMagic = 0x4C49464D;   // "MFIL"
const DWORD kDead = 0x44414544;
// Upper bound for capacity, size and position, which leaves (DWORD)-1 free as the error value.
const DWORD kLimit = 0x7FFFFFFF;

tagLMEMFILE* Check(HLMEMFILE h)
{
    if (!h || h->magic != kMagic) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return h;
}

bool Reserve(tagLMEMFILE* f, unsigned long long need)
{
    if (need <= f->capacity)
        return true;
    if (f->grow == 0 || need > kLimit) {
        SetLastError(f->grow == 0 ? ERROR_HANDLE_DISK_FULL : ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    unsigned long long cap = f->capacity;
    // Rounds the missing part up to whole steps: with capacity 100, step 64 and need 150, 50 bytes
    // are missing, one step is added and the capacity becomes 164.
    cap += ((need - cap) + f->grow - 1) / f->grow * f->grow;
    // When rounding would pass the limit, exactly the needed size is taken.
    if (cap > kLimit)
        cap = need;
    // The result goes to p first, so the old block is still owned when realloc fails.
    void* p = std::realloc(f->block, (size_t)cap);
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    f->block = static_cast<unsigned char*>(p);
    f->capacity = (DWORD)cap;
    return true;
}

// Size changes move the block: refused while it is locked.
bool Resize(tagLMEMFILE* f, unsigned long long size)
{
    if (size == f->size)
        return true;
    if (f->locks) {
        SetLastError(ERROR_LOCKED);
        return false;
    }
    if (!Reserve(f, size))
        return false;
    // Clears what is gained, including bytes left from before a shrink, because shrinking keeps
    // the block and its capacity.
    if (size > f->size)
        std::memset(f->block + f->size, 0, (size_t)(size - f->size));
    f->size = (DWORD)size;
    return true;
}

} // namespace

HLMEMFILE lmemfileCreate(DWORD dwInitial, DWORD dwGrow)
{
    ltraceCall("lmemfileCreate", "%lu,%lu", (unsigned long)dwInitial, (unsigned long)dwGrow);
    long answer;
    // Only a scripted 0 acts, as a forced failure; other answers let the creation go on.
    if (lscriptTake("lmemfileCreate", &answer) && answer == 0)
        return nullptr;
    if (dwInitial > kLimit) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    tagLMEMFILE* f = static_cast<tagLMEMFILE*>(std::calloc(1, sizeof(tagLMEMFILE)));
    if (!f) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    f->magic = kMagic;
    f->grow = dwGrow;
    // At least one byte, so block is not null for an empty file. dwInitial sets the capacity,
    // while the size starts at 0.
    f->block = static_cast<unsigned char*>(std::malloc(dwInitial ? dwInitial : 1));
    if (!f->block) {
        std::free(f);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    f->capacity = dwInitial;
    return f;
}

BOOL lmemfileDestroy(HLMEMFILE hFile)
{
    tagLMEMFILE* f = Check(hFile);
    if (!f)
        return FALSE;
    f->magic = kDead;
    // The lock count is not consulted; pointers from lmemfileLock end here.
    std::free(f->block);
    std::free(f);
    return TRUE;
}

DWORD lmemfileGetSize(HLMEMFILE hFile)
{
    tagLMEMFILE* f = Check(hFile);
    // 0 stands for a bad handle as well as for an empty file.
    return f ? f->size : 0;
}

BOOL lmemfileSetSize(HLMEMFILE hFile, DWORD dwSize)
{
    long answer;
    if (lscriptTake("lmemfileSetSize", &answer))
        return (BOOL)answer;
    tagLMEMFILE* f = Check(hFile);
    if (!f)
        return FALSE;
    if (!Resize(f, dwSize))
        return FALSE;
    // Shrinking pulls the position back to the new end.
    if (f->pos > f->size)
        f->pos = f->size;
    return TRUE;
}

void* lmemfileLock(HLMEMFILE hFile)
{
    long answer;
    if (lscriptTake("lmemfileLock", &answer) && answer == 0)
        return nullptr;
    tagLMEMFILE* f = Check(hFile);
    if (!f)
        return nullptr;
    // Locks nest, and each needs its own lmemfileUnlock before the size can change again.
    ++f->locks;
    return f->block;
}

BOOL lmemfileUnlock(HLMEMFILE hFile)
{
    tagLMEMFILE* f = Check(hFile);
    if (!f)
        return FALSE;
    if (!f->locks) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    --f->locks;
    return TRUE;
}

DWORD lmemfileGetPos(HLMEMFILE hFile)
{
    tagLMEMFILE* f = Check(hFile);
    return f ? f->pos : (DWORD)-1;
}

DWORD lmemfileSeek(HLMEMFILE hFile, LONG lOffset, DWORD dwOrigin)
{
    tagLMEMFILE* f = Check(hFile);
    if (!f)
        return (DWORD)-1;
    long long base;
    switch (dwOrigin) {
    case FILE_BEGIN: base = 0; break;
    case FILE_CURRENT: base = f->pos; break;
    case FILE_END: base = f->size; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return (DWORD)-1;
    }
    // Added in 64 bits, so the sum cannot wrap before the range test. With size 10, FILE_END and
    // -4 give 6; a position past the end is allowed.
    long long pos = base + lOffset;
    if (pos < 0 || pos > (long long)kLimit) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return (DWORD)-1;
    }
    f->pos = (DWORD)pos;
    return f->pos;
}

BOOL lmemfileRewind(HLMEMFILE hFile)
{
    tagLMEMFILE* f = Check(hFile);
    if (!f)
        return FALSE;
    f->pos = 0;
    return TRUE;
}

BOOL lmemfileReset(HLMEMFILE hFile)
{
    tagLMEMFILE* f = Check(hFile);
    if (!f)
        return FALSE;
    // Fails while a file with contents is locked; the capacity is kept for later writes.
    if (!Resize(f, 0))
        return FALSE;
    f->pos = 0;
    return TRUE;
}

DWORD lmemfileRead(HLMEMFILE hFile, void* pBuf, DWORD dwBytes)
{
    tagLMEMFILE* f = Check(hFile);
    if (!f)
        return (DWORD)-1;
    if (!pBuf && dwBytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return (DWORD)-1;
    }
    // Without this test a position past the end would wrap to a huge count; here it reads 0 bytes.
    DWORD left = f->pos < f->size ? f->size - f->pos : 0;
    DWORD n = dwBytes < left ? dwBytes : left;
    if (n)
        std::memcpy(pBuf, f->block + f->pos, n);
    f->pos += n;
    return n;
}

BOOL lmemfileWrite(HLMEMFILE hFile, const void* pBuf, DWORD dwBytes)
{
    long answer;
    if (lscriptTake("lmemfileWrite", &answer))
        return (BOOL)answer;
    tagLMEMFILE* f = Check(hFile);
    if (!f)
        return FALSE;
    if (!dwBytes)
        return TRUE;
    if (!pBuf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    unsigned long long end = (unsigned long long)f->pos + dwBytes;
    // Writing 3 bytes at position 10 of a 4-byte file makes the size 13, with bytes 4 to 9 zero.
    if (end > f->size && !Resize(f, end))
        return FALSE;
    // memmove, because pBuf may point into this same block through a lock.
    std::memmove(f->block + f->pos, pBuf, dwBytes);
    f->pos = (DWORD)end;
    return TRUE;
}
