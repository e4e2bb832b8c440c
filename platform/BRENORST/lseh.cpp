// The structured exception frame of lsehRun (see lsys.h).
//
// The frame is an exception registration record on the stack, linked at
// the head of the thread's chain (fs:[0]). When the dispatcher offers it an
// exception, the frame's filter answers; to take the exception the frame
// lets RtlUnwind call the handlers of the frames inside it, and jumps back
// into lsehRun with a context saved by __builtin_setjmp.
#include "BRENORST/lsys.h"
#include "ltracenowait.h"
#include <excpt.h>

extern "C" NTSYSAPI VOID NTAPI RtlUnwind(PVOID TargetFrame, PVOID TargetIp, PEXCEPTION_RECORD ExceptionRecord,
                                        PVOID ReturnValue);

namespace {

struct Frame;

struct Registration {
    Registration* prev;
    void* handler;
};

struct Frame {
    Registration reg;          // first: its address is the frame's address
    LSEH_FILTER filter;
    void* filterArg;
    DWORD code;
    void* jump[5];             // __builtin_setjmp buffer
};

inline Registration* ChainHead()
{
    Registration* head;
    __asm__ __volatile__("movl %%fs:0, %0" : "=r"(head));
    return head;
}

inline void SetChainHead(Registration* head)
{
    __asm__ __volatile__("movl %0, %%fs:0" : : "r"(head) : "memory");
}

__attribute__((noinline, noreturn)) void JumpBack(Frame* frame)
{
    __builtin_longjmp(frame->jump, 1);
}

extern "C" EXCEPTION_DISPOSITION __cdecl lsehHandler(EXCEPTION_RECORD* rec, void* establisher, CONTEXT* ctx,
                                                     void* /*dispatcher*/)
{
    if (rec->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
        return ExceptionContinueSearch;   // an outer frame takes it; nothing to clean here
    Frame* frame = static_cast<Frame*>(establisher);
    EXCEPTION_POINTERS pointers = {rec, ctx};
    LONG answer = frame->filter ? frame->filter(&pointers, frame->filterArg) : EXCEPTION_EXECUTE_HANDLER;
    if (answer < 0)
        return ExceptionContinueExecution;
    if (answer == 0)
        return ExceptionContinueSearch;
    frame->code = rec->ExceptionCode;
    // Unwinds every frame inside this one; afterwards this frame is at the
    // head of the chain again.
    RtlUnwind(establisher, nullptr, rec, nullptr);
    JumpBack(frame);
}

// After a stack overflow has been taken, the stack has no guard page left
// (the system took it away to raise the overflow): the lowest usable page
// of the thread's stack becomes the guard page again, as it was when the
// thread began. Nothing is done when a guard page is still there, or when
// the caller stands too close to the bottom.
void ResetStackGuard()
{
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    const SIZE_T page = si.dwPageSize;
    char* sp = static_cast<char*>(__builtin_frame_address(0));
    MEMORY_BASIC_INFORMATION m;
    if (!VirtualQuery(sp, &m, sizeof m))
        return;
    char* p = static_cast<char*>(m.AllocationBase);
    while (p < sp) {
        if (!VirtualQuery(p, &m, sizeof m))
            return;
        if (m.State == MEM_COMMIT) {
            if (m.Protect & PAGE_GUARD)
                return;   // still guarded
            if (!(m.Protect & PAGE_NOACCESS))
                break;    // the lowest page the stack may use
        }
        p = static_cast<char*>(m.BaseAddress) + m.RegionSize;
    }
    if (p >= sp || static_cast<SIZE_T>(sp - p) < 4 * page)
        return;
    DWORD old = 0;
    VirtualProtect(p, page, PAGE_READWRITE | PAGE_GUARD, &old);
}

// Pops the frame however lsehRun is left (also by a C++ exception that
// the body lets pass).
struct Unlink {
    Frame* frame;
    ~Unlink()
    {
        SetChainHead(frame->reg.prev);
    }
};

} // namespace

__attribute__((noinline)) BOOL lsehRun(LSEH_BODY body, void* bodyArg, LSEH_FILTER filter, void* filterArg,
                                       DWORD* pdwCode)
{
    Frame frame;
    Frame* volatile pFrame = &frame;
    frame.filter = filter;
    frame.filterArg = filterArg;
    frame.code = 0;
    frame.reg.handler = (void*)&lsehHandler;
    frame.reg.prev = ChainHead();
    if (__builtin_setjmp(frame.jump) != 0) {
        // Back from the handler: the frames inside are gone.
        Frame* f = pFrame;
        SetChainHead(f->reg.prev);
        if (f->code == STATUS_STACK_OVERFLOW)
            ResetStackGuard();
        ltraceFlushStored(false);   // what the filters could not record at once
        if (pdwCode)
            *pdwCode = f->code;
        return FALSE;
    }
    SetChainHead(&frame.reg);
    {
        Unlink unlink{pFrame};
        body(bodyArg);
    }
    return TRUE;
}

// Counted on the chain itself, so frames that an outer frame's unwinding
// removed are never counted.
int lsehDepth()
{
    int n = 0;
    for (Registration* r = ChainHead(); r && r != (Registration*)-1; r = r->prev)
        if (r->handler == (void*)&lsehHandler)
            ++n;
    return n;
}
