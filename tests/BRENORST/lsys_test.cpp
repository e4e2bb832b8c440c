// Source information, the standard exception, the filters and the
// structured exception frame.
#include <gtest/gtest.h>
#include "BRENORST/BRENORST.h"
#include <cstring>
#include <stdexcept>
#include <thread>

namespace {

// Checks the base of the library's error handling: source paths registered under ids, the standard
// exception, structured exception frames and the filters that decide about a fault. lsehRun takes
// plain functions with an argument and lsehTry takes callables; both answer FALSE when a filter
// takes the exception and can hand out its code. The tests provoke real faults and then check
// lsehDepth or run another frame, to show that the frame chain is whole. Trace and script are
// shared by the tests, so those that rely on the trace clear it first.
LDE_CSourceInfo s_srcInfo(__FILE__);

TEST(SourceInfo, SamePathSameIdOtherPathOtherId)
{
    // This path and the next differ only in letter case and must get the same id.
    LDE_CSourceInfo again("x\\" "LSYS_TEST.CPP");
    LDE_CSourceInfo same("X\\lsys_test.cpp");
    LDE_CSourceInfo other("x\\other.cpp");
    EXPECT_NE(s_srcInfo.GetFileId(), 0u);
    EXPECT_EQ(again.GetFileId(), same.GetFileId());
    EXPECT_NE(other.GetFileId(), same.GetFileId());
    EXPECT_STREQ(LDE_CSourceInfo::FindPath(s_srcInfo.GetFileId()), __FILE__);
    // 0 is the id of no source, so it finds no path.
    EXPECT_EQ(LDE_CSourceInfo::FindPath(0), nullptr);
    EXPECT_EQ(LDE_CSourceInfo::FindPath(0x7FFFFFFF), nullptr);
}

// A module that registered its sources and was unloaded again (an
// equipment library after a switch) leaves its ids and paths usable.
TEST(SourceInfo, IdsOfAnUnloadedModuleStayValid)
{
    HMODULE h = LoadLibraryA("lsys_probe.dll");
    ASSERT_NE(h, nullptr);
    auto probe = reinterpret_cast<DWORD (*)()>(GetProcAddress(h, "lsysProbeFileId"));
    ASSERT_NE(probe, nullptr);
    const DWORD id = probe();
    ASSERT_NE(id, 0u);
    // Unloading unmaps the module's own strings. FindPath can answer below only if the library
    // kept a copy of the path.
    ASSERT_TRUE(FreeLibrary(h));
    // If something else still held the module, its memory would remain and the checks below would
    // prove nothing.
    ASSERT_EQ(GetModuleHandleA("lsys_probe.dll"), nullptr);

    EXPECT_STREQ(LDE_CSourceInfo::FindPath(id), "probe\\lsys_probe_source.cpp");
    // Another address and another letter case, so the id can be found again only by comparing the
    // text.
    char path[] = "PROBE\\lsys_probe_source.cpp";
    LDE_CSourceInfo again(path);
    EXPECT_EQ(again.GetFileId(), id);
    LDE_CSourceInfo other("probe\\other_source.cpp");
    EXPECT_NE(other.GetFileId(), id);
}

TEST(StandardException, CarriesLineAndPathAcrossTheLibrary)
{
    ltraceClear();
    ltraceEnable(TRUE);
    try {
        lsysThrowStandard(925, "bliCAEAR");
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        // Caught as std::exception and cast back, which shows that the type information matches on
        // both sides of the library.
        auto* std = dynamic_cast<const LSYS_CStdException*>(&e);
        ASSERT_NE(std, nullptr);
        EXPECT_EQ(std->GetLine(), 925);
        EXPECT_STREQ(std->GetPath(), "bliCAEAR");
        EXPECT_STREQ(e.what(), "bliCAEAR(925)");
    }
    EXPECT_EQ(ltraceEntries("lsysThrowStandard"), std::vector<std::string>{"lsysThrowStandard(925,bliCAEAR)"});
    ltraceEnable(FALSE);
}

// ------------------------------------------------------------ frames

volatile int* volatile g_nowhere = nullptr;

// The pointer itself is volatile, so the compiler cannot see that it is null and drop the store.
// The unused parameter gives the function the form that lsehRun expects.
void Fault(void*)
{
    *g_nowhere = 1;   // a real access violation
}

// Has no parameters, so it can be passed to lsehTry by name.
void FaultNow()
{
    Fault(nullptr);
}

LONG TakeAll(EXCEPTION_POINTERS*, void*)
{
    return EXCEPTION_EXECUTE_HANDLER;
}

TEST(ExceptionFrame, TakesARealAccessViolation)
{
    DWORD code = 0;
    // FALSE means that the filter took the exception and the body did not run to its end.
    EXPECT_FALSE(lsehRun(&Fault, nullptr, &TakeAll, nullptr, &code));
    EXPECT_EQ(code, (DWORD)EXCEPTION_ACCESS_VIOLATION);
    EXPECT_EQ(lsehDepth(), 0);
    // and again: the frame chain is whole
    code = 0;
    EXPECT_FALSE(lsehRun(&Fault, nullptr, &TakeAll, nullptr, &code));
    EXPECT_EQ(code, (DWORD)EXCEPTION_ACCESS_VIOLATION);
    int ran = 0;
    EXPECT_TRUE(lsehTry([&] { ran = 1; }, [](EXCEPTION_POINTERS*) { return (LONG)EXCEPTION_EXECUTE_HANDLER; }));
    EXPECT_EQ(ran, 1);
}

TEST(ExceptionFrame, ContinueExecutionResumesAfterTheRaise)
{
    int after = 0;
    int asked = 0;
    BOOL done = lsehTry(
        [&] {
            // The flags are 0, so the exception may be continued; a noncontinuable one would raise
            // another exception at that point.
            RaiseException(0xE0000001, 0, 0, nullptr);
            after = 1;
        },
        [&](EXCEPTION_POINTERS* e) {
            ++asked;
            return e->ExceptionRecord->ExceptionCode == 0xE0000001 ? (LONG)EXCEPTION_CONTINUE_EXECUTION
                                                                   : (LONG)EXCEPTION_EXECUTE_HANDLER;
        });
    EXPECT_TRUE(done);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(asked, 1);
}

TEST(ExceptionFrame, ContinueExecutionWithAFixedContextResumesAtTheFault)
{
    // The filter points the faulting register at a real variable, so the
    // store succeeds when it runs again.
    static volatile int target = 0;
    int asked = 0;
    BOOL done = lsehTry(
        [&] {
            volatile int* p = nullptr;
            __asm__ __volatile__("movl $5, (%0)" : : "r"(p) : "memory");   // the register holding p faults
        },
        [&](EXCEPTION_POINTERS* e) {
            // If the store faults again the filter gives up, as it would otherwise be asked
            // without end.
            if (++asked > 1)
                return (LONG)EXCEPTION_EXECUTE_HANDLER;
            CONTEXT* c = e->ContextRecord;
            DWORD* regs[] = {&c->Eax, &c->Ebx, &c->Ecx, &c->Edx, &c->Esi, &c->Edi};
            // The compiler chose the register that holds p, so each of the six that is zero gets
            // the address. Esp and Ebp are left out because the stack depends on them.
            for (DWORD* r : regs)
                if (*r == 0)
                    *r = (DWORD)(uintptr_t)&target;
            // Continuing runs the faulting instruction again with the changed registers, and this
            // time it stores 5 in target.
            return (LONG)EXCEPTION_CONTINUE_EXECUTION;
        });
    EXPECT_TRUE(done);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(target, 5);
}

TEST(ExceptionFrame, SearchGoesOnToTheOuterFrameAndUnwindsTheInner)
{
    int innerAsked = 0;
    int innerAfter = 0;
    DWORD code = 0;
    BOOL outer = lsehTry(
        [&] {
            lsehTry(
                [&] {
                    EXPECT_EQ(lsehDepth(), 2);
                    Fault(nullptr);
                },
                [&](EXCEPTION_POINTERS*) {
                    ++innerAsked;
                    return (LONG)EXCEPTION_CONTINUE_SEARCH;
                });
            // Never reached: the outer frame takes the fault, and control goes on behind the outer
            // lsehTry.
            innerAfter = 1;
        },
        [](EXCEPTION_POINTERS*) { return (LONG)EXCEPTION_EXECUTE_HANDLER; }, &code);
    EXPECT_FALSE(outer);
    EXPECT_EQ(innerAsked, 1);
    EXPECT_EQ(innerAfter, 0);
    EXPECT_EQ(code, (DWORD)EXCEPTION_ACCESS_VIOLATION);
    EXPECT_EQ(lsehDepth(), 0);
}

TEST(ExceptionFrame, CppExceptionsPassThroughAndLeaveNoFrameBehind)
{
    bool caught = false;
    try {
        // TakeAll would accept whatever it is offered, so the exception arriving in the catch
        // block shows that the frame lets C++ exceptions through.
        lsehRun([](void*) { lsysThrowStandard(12, "here"); }, nullptr, &TakeAll, nullptr);
    } catch (const LSYS_CStdException& e) {
        caught = e.GetLine() == 12;
    }
    EXPECT_TRUE(caught);
    EXPECT_EQ(lsehDepth(), 0);
    // A fault now must reach this new frame, not the one the throw left.
    int asked = 0;
    EXPECT_FALSE(lsehTry([] { Fault(nullptr); }, [&](EXCEPTION_POINTERS*) {
        ++asked;
        return (LONG)EXCEPTION_EXECUTE_HANDLER;
    }));
    EXPECT_EQ(asked, 1);
}

TEST(ExceptionFilters, BaseFilterTakesErrorsAndPassesNotices)
{
    ltraceClear();
    ltraceEnable(TRUE);
    DWORD code = 0;
    EXPECT_FALSE(lsehRun(&Fault, nullptr, &lexceptFilterArg, nullptr, &code));
    EXPECT_EQ(lexceptGetLastCode(), (DWORD)EXCEPTION_ACCESS_VIOLATION);
    EXPECT_NE(lexceptGetLastAddress(), nullptr);
    EXPECT_EQ(ltraceEntries("lexceptFilter"), std::vector<std::string>{"lexceptFilter(0xC0000005)"});

    // A notice (warning severity) goes on to the frame outside.
    int outerAsked = 0;
    // The inner lsehRun uses the base filter. Its top two code bits are 01 here, against 11 for
    // the access violation above.
    BOOL outer = lsehTry(
        [] { lsehRun([](void*) { RaiseException(0x40000015, 0, 0, nullptr); }, nullptr, &lexceptFilterArg, nullptr); },
        [&](EXCEPTION_POINTERS* e) {
            ++outerAsked;
            return e->ExceptionRecord->ExceptionCode == 0x40000015 ? (LONG)EXCEPTION_EXECUTE_HANDLER
                                                                   : (LONG)EXCEPTION_CONTINUE_SEARCH;
        });
    EXPECT_FALSE(outer);
    EXPECT_EQ(outerAsked, 1);

    // A scripted answer wins.
    lscriptPush("lexceptFilter", EXCEPTION_CONTINUE_SEARCH, 0);
    EXCEPTION_RECORD rec = {};
    rec.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
    EXCEPTION_POINTERS ptrs = {&rec, nullptr};
    // The first call uses up the scripted answer, so the second decides by the record. The record
    // is built by hand without a context, and none is needed here.
    EXPECT_EQ(lexceptFilter(&ptrs), EXCEPTION_CONTINUE_SEARCH);
    EXPECT_EQ(lexceptFilter(&ptrs), EXCEPTION_EXECUTE_HANDLER);
    ltraceEnable(FALSE);
    lscriptClear();
}

// Volatile, so the compiler cannot work out the limit and shorten the recursion.
volatile int g_noEnd = 0x7FFFFFFF;

// Deep enough to use up any stack.
__attribute__((noinline)) int Recurse(int n)
{
    // Each call takes at least 512 bytes, so 1 MB of stack is gone after 2048 calls at the latest.
    // Reading pad after the inner call keeps the recursion from being turned into a loop.
    volatile char pad[512];
    pad[0] = (char)n;
    return n < g_noEnd ? Recurse(n + 1) + pad[0] : 0;
}

void Overflow(void*)
{
    Recurse(0);
}

TEST(ExceptionFrame, EveryStackOverflowIsTakenAndTheProgramGoesOn)
{
    ltraceClear();
    ltraceEnable(TRUE);
    int recovered = 0;
    // One round would not be enough. Windows uses up the guard page at the first overflow, and
    // unless it is restored the next one ends the process without reaching a filter.
    for (int i = 0; i < 3; ++i) {
        DWORD code = 0;
        if (!lsehRun(&Overflow, nullptr, &lexceptFilterArg, nullptr, &code))
            ++recovered;   // the caller's recovery path
        EXPECT_EQ(code, (DWORD)EXCEPTION_STACK_OVERFLOW) << i;
        EXPECT_EQ(lsehDepth(), 0);
    }
    EXPECT_EQ(recovered, 3);
    EXPECT_EQ(lexceptGetLastCode(), (DWORD)EXCEPTION_STACK_OVERFLOW);
    EXPECT_EQ(ltraceEntries("lexceptFilter"), std::vector<std::string>(3, "lexceptFilter(0xC00000FD)"));
    // and the stack is whole for anything else
    DWORD code = 0;
    EXPECT_FALSE(lsehRun(&Fault, nullptr, &lexceptFilterArg, nullptr, &code));
    EXPECT_EQ(code, (DWORD)EXCEPTION_ACCESS_VIOLATION);
    ltraceEnable(FALSE);
}

TEST(ExceptionFrame, PlainFunctionsServeAsBodyAndFilter)
{
    ltraceClear();
    ltraceEnable(TRUE);
    DWORD code = 0;
    // Here the function names are passed, below the pointers to them; lsehTry has to accept both.
    // The code argument may be left out.
    EXPECT_FALSE(lsehTry(FaultNow, lexceptFilter, &code));
    EXPECT_EQ(code, (DWORD)EXCEPTION_ACCESS_VIOLATION);
    LONG (*pFilter)(EXCEPTION_POINTERS*) = &lexceptFilter;
    EXPECT_FALSE(lsehTry(&FaultNow, pFilter));
    EXPECT_EQ(ltraceEntries("lexceptFilter").size(), 2u);
    ltraceEnable(FALSE);
}

// A fault while the trace's lock is held: the filter records its entry
// without waiting, and the entry joins the trace once the lock is free.
TEST(ExceptionFilters, BaseFilterNeverWaitsForTheTraceLock)
{
    ltraceClear();
    ltraceEnable(TRUE);
    // held by this thread
    DWORD code = 0;
    // The lambda captures nothing and so converts to a plain function pointer; the address of code
    // travels through the void* instead.
    ltraceRunLocked([](void* p) { lsehRun(&Fault, nullptr, &lexceptFilterArg, nullptr, static_cast<DWORD*>(p)); },
                    &code);
    EXPECT_EQ(code, (DWORD)EXCEPTION_ACCESS_VIOLATION);
    EXPECT_EQ(ltraceEntries("lexceptFilter"), std::vector<std::string>{"lexceptFilter(0xC0000005)"});

    // held by another thread until this one's filter has answered
    struct Holder {
        // Both events are manual-reset and stay signalled, so it does not matter which thread
        // reaches its wait first.
        HANDLE held = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        HANDLE answered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        bool waitedInVain = false;
    } h;
    std::thread holder([&] {
        ltraceRunLocked(
            [](void* p) {
                Holder* h = static_cast<Holder*>(p);
                SetEvent(h->held);
                // The lock is held until the filter has answered. A filter waiting for the lock
                // would block both threads, so the time limit ends the wait after 20 seconds and
                // the flag records it.
                h->waitedInVain = WaitForSingleObject(h->answered, 20000) != WAIT_OBJECT_0;
            },
            &h);
    });
    // The fault must not come before the other thread holds the lock, or the test would show
    // nothing.
    ASSERT_EQ(WaitForSingleObject(h.held, 20000), WAIT_OBJECT_0);
    EXPECT_FALSE(lsehRun(&Fault, nullptr, &lexceptFilterArg, nullptr));
    SetEvent(h.answered);
    // The thread uses h, so it has to end before the flag is read and the events are closed.
    holder.join();
    EXPECT_FALSE(h.waitedInVain) << "the filter waited for the lock";
    EXPECT_EQ(ltraceEntries("lexceptFilter").size(), 2u);
    CloseHandle(h.held);
    CloseHandle(h.answered);
    ltraceEnable(FALSE);
}

TEST(ExceptionFilters, FrameworkFilterTakesEveryObjectAndRecordsIt)
{
    ltraceClear();
    ltraceEnable(TRUE);
    int dummy = 0;
    // This is no real exception object, only the address of an int. The filter may look at the
    // pointer but must not follow it.
    CException* pObject = reinterpret_cast<CException*>(&dummy);
    EXPECT_EQ(lcppexcpFilter(pObject), 1);
    EXPECT_EQ(lcppexcpFilter(nullptr), 0);
    // each call is recorded with the object it was given, in order
    char object[32];
    // The expected text is formatted with %p as well, since the look of a pointer, null included,
    // depends on the runtime.
    snprintf(object, sizeof object, "lcppexcpFilter(%p)", (void*)pObject);
    char none[32];
    snprintf(none, sizeof none, "lcppexcpFilter(%p)", (void*)nullptr);
    EXPECT_EQ(ltraceEntries("lcppexcpFilter"), (std::vector<std::string>{object, none}));
    // a scripted answer wins over the object
    lscriptPush("lcppexcpFilter", 0, 0);
    // The scripted 0 serves this call alone; the next one answers 1 for the same object.
    EXPECT_EQ(lcppexcpFilter(pObject), 0);
    EXPECT_EQ(lcppexcpFilter(pObject), 1);
    ltraceEnable(FALSE);
    lscriptClear();
}

} // namespace
