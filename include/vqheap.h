// The program's small-block heap.
//
// Every module of the tree (the program, its DLLs, the plug-ins, the test
// programs) gets its operator new and delete from platform/heap/vqnew.cpp,
// which hands them to this one heap of the process: blocks of up to
// VQHEAP_MAX_SMALL bytes come from chunks of 64 KB, one size class per
// chunk, and go back to their class's free list; larger blocks come from
// the C run-time's malloc. A block freed here that this heap did not hand
// out (one of the C++ run-time's own) goes to the run-time's free, and the
// C++ run-time's own operator delete is pointed at vqheapFree as well, so
// a block may be made in one module and freed in any other.
//
// The heap keeps freed blocks for the next ones of their class: a process
// that makes and drops drawings of the same size stays at the same size.
#pragma once
#include <stddef.h>

#ifdef VQHEAP_BUILD
#  define VQHEAP_API __declspec(dllexport)
#else
#  define VQHEAP_API __declspec(dllimport)
#endif

#define VQHEAP_MAX_SMALL 256

extern "C" {
// A block of at least size bytes (0 counts as 1), aligned on 8 bytes;
// NULL when there is no memory.
VQHEAP_API void* vqheapAlloc(size_t size);
// Gives back a block of vqheapAlloc or of the C run-time's malloc; NULL
// does nothing.
VQHEAP_API void vqheapFree(void* p);
// Whether p is a block of the small-block chunks.
VQHEAP_API int vqheapOwns(const void* p);
}
