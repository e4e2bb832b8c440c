// The node pool: figure nodes in slabs of 64 KB.
//
// A slab is one allocation of the system or one sixteenth of a block of
// 1 MB, and the system hands out allocations on 64 KB boundaries, so a
// node finds its slab from its own address. The slots of a slab are of
// one size: a node alone, or a node with room for a few doubles of its
// geometry right after it (a size for each count of doubles). A slab
// keeps its freed slots in a list and counts its nodes; the slabs with a
// free slot are chained, by size.
// While the pool holds few slabs they are taken one by one; past that it
// takes a block at a time: a drawing of a million figures then costs the
// system a hundred allocations and as many releases instead of fifteen
// hundred of each. A slab of its own whose last node goes back is
// returned to the system, except one that is kept for the next nodes; an
// empty slab of a block serves the next nodes first, and the block goes
// back whole once its last node does. A drawing of many figures so costs
// one system allocation for every few hundred nodes instead of one heap
// block for each, and freeing it gives its memory back to the system.
//
// A spin lock guards the pool: the figure tree is used by one thread at a
// time, so the lock is nearly always free when it is asked for.
#include "bfigpool.h"
#include "NXBDRIVE/bfig.h"
#include <atomic>
#include <new>

namespace {

const ULONG_PTR kSlabSize = 0x10000;
const DWORD kBlockSlabs = 16;      // slabs of a block
const DWORD kSingleSlabs = 16;     // slabs in use before blocks are taken
const DWORD kHeadSize = 64;
const DWORD kSizes = BFIG_POOL_MAXROOM + 1;   // slot sizes: room for 0 .. BFIG_POOL_MAXROOM doubles

struct Slab {
    Slab* prev;       // chain of the slabs with room, or of the idle ones
    Slab* next;
    void* freed;      // slots given back, each holding the next one
    DWORD used;       // nodes alive in the slab
    DWORD fresh;      // slots from this index on were never handed out
    BOOL inRoom;      // the slab is in the chain of the slabs with room
    Slab* block;      // the first slab of its block, or 0 for a slab of its own
    DWORD busy;       // (first slab of a block) slabs of the block holding nodes
    DWORD room;       // doubles of room after each node
    DWORD slot;       // bytes of a slot
    DWORD slots;      // slots of the slab
};
static_assert(sizeof(Slab) <= kHeadSize, "the slab head fits before the slots");
static_assert(kHeadSize % 8 == 0 && sizeof(tagB_FigElem) % 8 == 0, "nodes and their room lie on 8-byte boundaries");

struct Pool {
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
    Slab* room[kSizes] = {};  // slabs with a free slot, by room
    Slab* spare = nullptr;   // an empty slab of its own kept for the next nodes
    Slab* idle = nullptr;    // empty slabs of blocks that still hold nodes
    DWORD slabs = 0;         // slabs holding nodes
};
Pool g_pool;

struct Hold {
    Hold()
    {
        while (g_pool.busy.test_and_set(std::memory_order_acquire)) ::Sleep(0);
    }
    ~Hold() { g_pool.busy.clear(std::memory_order_release); }
};

// The chains of slabs: a slab goes in front of one and out of it.
void Push(Slab*& first, Slab* s)
{
    s->prev = nullptr;
    s->next = first;
    if (first) first->prev = s;
    first = s;
}

void Remove(Slab*& first, Slab* s)
{
    if (s->prev) s->prev->next = s->next;
    else first = s->next;
    if (s->next) s->next->prev = s->prev;
    s->prev = s->next = nullptr;
}

void Link(Slab* s)
{
    Push(g_pool.room[s->room], s);
    s->inRoom = TRUE;
}

void Unlink(Slab* s)
{
    Remove(g_pool.room[s->room], s);
    s->inRoom = FALSE;
}

void PushIdle(Slab* s) { Push(g_pool.idle, s); }

void PopIdle(Slab* s) { Remove(g_pool.idle, s); }

// A region of the system on the slabs' boundaries; 0 when there is no memory.
Slab* Region(ULONG_PTR size)
{
    Slab* s = (Slab*)::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (s && ((ULONG_PTR)s & (kSlabSize - 1))) {
        // (never on this system's allocation granularity)
        ::VirtualFree(s, 0, MEM_RELEASE);
        return nullptr;
    }
    return s;
}

// The slab for the next nodes with the given room, empty; 0 when the
// system has no memory.
Slab* NewSlab(DWORD room)
{
    Slab* s = g_pool.idle;
    if (s) {
        PopIdle(s);
    } else if ((s = g_pool.spare) != nullptr) {
        g_pool.spare = nullptr;
    } else if (g_pool.slabs >= kSingleSlabs && (s = Region(kSlabSize * kBlockSlabs)) != nullptr) {
        // the first slab serves now, the others wait in the idle chain
        s->busy = 0;
        for (DWORD i = kBlockSlabs - 1; i > 0; --i) {
            Slab* t = (Slab*)((BYTE*)s + i * kSlabSize);
            t->block = s;
            PushIdle(t);
        }
        s->block = s;
    } else {
        if (!(s = Region(kSlabSize))) return nullptr;
        s->block = nullptr;
    }
    s->freed = nullptr;
    s->used = 0;
    s->fresh = 0;
    s->room = room;
    s->slot = (DWORD)(sizeof(tagB_FigElem) + room * sizeof(double));
    s->slots = (DWORD)((kSlabSize - kHeadSize) / s->slot);
    if (s->block) ++s->block->busy;
    ++g_pool.slabs;
    Link(s);
    return s;
}

// An empty slab, out of the chain of the slabs with room, goes back.
void FreeSlab(Slab* s)
{
    --g_pool.slabs;
    Slab* b = s->block;
    if (!b) {
        if (!g_pool.spare)
            g_pool.spare = s;
        else
            ::VirtualFree(s, 0, MEM_RELEASE);
        return;
    }
    if (--b->busy) {
        PushIdle(s);
        return;
    }
    // the block's last slab: the others wait in the idle chain
    for (DWORD i = 0; i < kBlockSlabs; ++i) {
        Slab* t = (Slab*)((BYTE*)b + i * kSlabSize);
        if (t != s) PopIdle(t);
    }
    ::VirtualFree(b, 0, MEM_RELEASE);
}

void* Take(DWORD room)
{
    Hold hold;
    Slab* s = g_pool.room[room] ? g_pool.room[room] : NewSlab(room);
    if (!s) return nullptr;
    void* p;
    if (s->freed) {
        p = s->freed;
        s->freed = *(void**)p;
    } else {
        p = (BYTE*)s + kHeadSize + (ULONG_PTR)s->fresh++ * s->slot;
    }
    if (++s->used == s->slots) Unlink(s);
    return p;
}

void Give(void* p)
{
    Hold hold;
    Slab* s = (Slab*)((ULONG_PTR)p & ~(kSlabSize - 1));
    *(void**)p = s->freed;
    s->freed = p;
    BOOL wasFull = s->used == s->slots;
    if (--s->used == 0) {
        if (s->inRoom) Unlink(s);
        FreeSlab(s);
        return;
    }
    if (wasFull) Link(s);
}

}  // namespace

void* tagB_FigElem::operator new(size_t size)
{
    // a class grown from the node is no node of the pool
    if (size != sizeof(tagB_FigElem)) return ::operator new(size);
    void* p = Take(0);
    if (!p) throw std::bad_alloc();
    return p;
}

void tagB_FigElem::operator delete(void* p, size_t size)
{
    if (!p) return;
    if (size != sizeof(tagB_FigElem)) {
        ::operator delete(p);
        return;
    }
    Give(p);
}

void* bfigPoolTake(size_t room)
{
    void* p = room <= BFIG_POOL_MAXROOM ? Take((DWORD)room) : nullptr;
    if (!p) throw std::bad_alloc();
    return p;
}
