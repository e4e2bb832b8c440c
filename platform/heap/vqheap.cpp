// The small-block heap of the process (include/vqheap.h).
//
// Size classes of 8 bytes up to 128 and of 32 bytes up to 256. A class
// takes its blocks from the chunks it was given, in address order, and
// from its free list once blocks come back; a chunk is 64 KB (the
// system's allocation granularity, so a table with one byte for every
// 64 KB of the address space says which class a block belongs to), and a
// class that has been given 16 chunks takes 1 MB at a time: a drawing of
// a million figures then costs a few hundred calls to the system, not two
// million calls to the run-time's heap. A 64 KB chunk is committed 8 KB
// at a time as its blocks are first handed out, so a process with few
// blocks of a class holds little memory for it. Chunks stay with their
// class.
//
// The C++ run-time's own operator delete frees through its import of the
// C run-time's free; that import is pointed at vqheapFree before the first
// small block is handed out, so a block of this heap that reaches it (a
// string made in one of the tree's modules and grown inside the run-time)
// comes back here. Until then, and if that import cannot be found, every
// block comes from malloc.
#include <windows.h>
#include <stdlib.h>
#include <string.h>
#include <atomic>
#include "vqheap.h"

namespace {

const ULONG_PTR kChunk = 0x10000;
const ULONG_PTR kBigChunk = 0x100000;
const DWORD kSmallChunks = 16;    // chunks of a class before it takes big ones
const ULONG_PTR kCommitStep = 0x2000;   // at least VQHEAP_MAX_SMALL
const int kClasses = 20;

// Class of a size of 1..VQHEAP_MAX_SMALL bytes.
inline int ClassOf(size_t n)
{
    size_t q = (n + 7) >> 3;                 // 1..32
    return q <= 16 ? (int)q - 1 : 16 + (int)(q - 17) / 4;
}

inline size_t SizeOf(int c) { return c < 16 ? (size_t)(c + 1) * 8 : 128 + (size_t)(c - 15) * 32; }

// A class's lock: blocks are made and freed mostly by one thread at a
// time, so it is nearly always free when it is asked for.
struct Lock {
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
    void Take()
    {
        while (busy.test_and_set(std::memory_order_acquire)) ::Sleep(0);
    }
    void Give() { busy.clear(std::memory_order_release); }
};

struct Class {
    Lock lock;
    void* freed = nullptr;      // blocks given back, each holding the next
    BYTE* fresh = nullptr;      // blocks never handed out, up to end
    BYTE* committed = nullptr;  // the current chunk is committed up to here
    BYTE* end = nullptr;
    DWORD chunks = 0;
};
Class g_class[kClasses];

// class + 1 of every 64 KB of the address space; 0: not this heap's
unsigned char g_owner[0x10000];

// 1: small blocks are handed out; 0: not yet tried or the run-time is not
// loaded yet; -1: the run-time's free could not be redirected
std::atomic<int> g_state{0};
SRWLOCK g_setup = SRWLOCK_INIT;

BOOL RedirectFree(HMODULE m)
{
    BYTE* base = (BYTE*)m;
    IMAGE_DOS_HEADER* dos = (IMAGE_DOS_HEADER*)base;
    IMAGE_NT_HEADERS* nt = (IMAGE_NT_HEADERS*)(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress) return FALSE;
    BOOL found = FALSE;
    for (IMAGE_IMPORT_DESCRIPTOR* imp = (IMAGE_IMPORT_DESCRIPTOR*)(base + dir.VirtualAddress); imp->Name; ++imp) {
        if (!imp->OriginalFirstThunk) continue;   // names unknown
        IMAGE_THUNK_DATA* name = (IMAGE_THUNK_DATA*)(base + imp->OriginalFirstThunk);
        IMAGE_THUNK_DATA* slot = (IMAGE_THUNK_DATA*)(base + imp->FirstThunk);
        for (; name->u1.AddressOfData; ++name, ++slot) {
            if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
            IMAGE_IMPORT_BY_NAME* by = (IMAGE_IMPORT_BY_NAME*)(base + name->u1.AddressOfData);
            if (strcmp((const char*)by->Name, "free") != 0) continue;
            DWORD old;
            if (!VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &old)) return FALSE;
            slot->u1.Function = (ULONG_PTR)&vqheapFree;
            VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, old, &old);
            found = TRUE;
        }
    }
    return found;
}

BOOL Ready()
{
    int s = g_state.load(std::memory_order_acquire);
    if (s) return s > 0;
    AcquireSRWLockExclusive(&g_setup);
    s = g_state.load(std::memory_order_relaxed);
    if (!s) {
        HMODULE rt = GetModuleHandleA("libstdc++-6.dll");
        if (rt) {
            // the run-time will free through this module: keep it loaded
            HMODULE self;
            GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                               (LPCSTR)&vqheapFree, &self);
            s = RedirectFree(rt) ? 1 : -1;
            g_state.store(s, std::memory_order_release);
        }
    }
    ReleaseSRWLockExclusive(&g_setup);
    return s > 0;
}

// A new chunk for class c (its lock held); FALSE when there is no memory.
BOOL Grow(int c)
{
    Class& k = g_class[c];
    ULONG_PTR size = kBigChunk, done = kBigChunk;   // size, committed
    BYTE* p = k.chunks >= kSmallChunks
                  ? (BYTE*)VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE)
                  : nullptr;
    if (!p) {
        p = (BYTE*)VirtualAlloc(nullptr, size = kChunk, MEM_RESERVE, PAGE_READWRITE);
        done = 0;
    }
    if (!p) return FALSE;
    for (ULONG_PTR a = (ULONG_PTR)p; a < (ULONG_PTR)p + size; a += kChunk) g_owner[a >> 16] = (unsigned char)(c + 1);
    // what is left of the last chunk goes to the free list
    size_t bs = SizeOf(c);
    while ((size_t)(k.committed - k.fresh) >= bs) {
        *(void**)k.fresh = k.freed;
        k.freed = k.fresh;
        k.fresh += bs;
    }
    k.fresh = p;
    k.committed = p + done;
    k.end = p + size;
    ++k.chunks;
    return TRUE;
}

}  // namespace

extern "C" void* vqheapAlloc(size_t size)
{
    if (size == 0) size = 1;
    if (size > VQHEAP_MAX_SMALL || !Ready()) return malloc(size);
    int c = ClassOf(size);
    Class& k = g_class[c];
    k.lock.Take();
    void* p = k.freed;
    if (p) {
        k.freed = *(void**)p;
    } else {
        size_t bs = SizeOf(c);
        bool ok = (size_t)(k.end - k.fresh) >= bs || Grow(c);
        if (ok && (size_t)(k.committed - k.fresh) < bs) {
            size_t step = (size_t)(k.end - k.committed) < kCommitStep ? (size_t)(k.end - k.committed) : kCommitStep;
            ok = VirtualAlloc(k.committed, step, MEM_COMMIT, PAGE_READWRITE) != nullptr;
            if (ok) k.committed += step;
        }
        if (!ok) {
            k.lock.Give();
            return malloc(size);
        }
        p = k.fresh;
        k.fresh += bs;
    }
    k.lock.Give();
    return p;
}

extern "C" void vqheapFree(void* p)
{
    if (!p) return;
    unsigned c = g_owner[(ULONG_PTR)p >> 16];
    if (!c) {
        free(p);
        return;
    }
    Class& k = g_class[c - 1];
    k.lock.Take();
    *(void**)p = k.freed;
    k.freed = p;
    k.lock.Give();
}

extern "C" int vqheapOwns(const void* p)
{
    return p && g_owner[(ULONG_PTR)p >> 16] != 0;
}
