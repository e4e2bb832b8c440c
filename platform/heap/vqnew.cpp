// The operator new and delete of every module of the tree: the process's
// one small-block heap (include/vqheap.h). Over-aligned forms stay the
// C++ run-time's.
#include <new>
#include "vqheap.h"

void* operator new(size_t size)
{
    for (;;) {
        if (void* p = vqheapAlloc(size)) return p;
        std::new_handler h = std::get_new_handler();
        if (!h) throw std::bad_alloc();
        h();
    }
}

void* operator new[](size_t size) { return ::operator new(size); }

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](size_t size, const std::nothrow_t& nt) noexcept { return ::operator new(size, nt); }

void operator delete(void* p) noexcept { vqheapFree(p); }
void operator delete[](void* p) noexcept { vqheapFree(p); }
void operator delete(void* p, size_t) noexcept { vqheapFree(p); }
void operator delete[](void* p, size_t) noexcept { vqheapFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { vqheapFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { vqheapFree(p); }
