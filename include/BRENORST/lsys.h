// Source-information objects, the standard exception, the exception
// filters and the structured exception frame of the base library.
//
//  - LDE_CSourceInfo: one static object per source file. Its file id is
//    given out when it is constructed (the same id for the same path,
//    compared without case) and stays valid for the whole process.
//  - lsysThrowStandard(line, path) raises LSYS_CStdException, a C++
//    exception of ours carrying the line and the path; catch it by
//    reference (it derives from std::exception).
//  - lsehRun runs a body inside a structured exception frame (an
//    exception registration record on the thread's frame chain) whose
//    filter decides, as a __except filter would, whether execution resumes
//    at the fault, the search goes on to the frames outside, or the frame
//    takes the exception: then the frames inside are unwound (RtlUnwind)
//    and lsehRun comes back with FALSE. C++ exceptions pass through the
//    frame untouched. When the frame takes an exception, C++ objects that
//    live inside the body are not destroyed (as with __try); keep bodies
//    that may fault free of owning objects, or let them clean up after.
//    Filters run on the stack of the exception dispatcher and must not
//    throw. On a stack overflow that stack is nearly used up (a few
//    kilobytes): a filter then does only what fits (no formatting, no
//    debugger output, no locks). After the frame took a stack overflow it
//    sets the stack's guard page again, so the next overflow is raised
//    and taken as well instead of ending the process.
//  - lexceptFilter: the base library's filter of structured exceptions.
//    It records the exception (the last code and address, the trace entry
//    "lexceptFilter(0xCODE)", a line on the debugger output) and takes
//    every exception of error severity (code 0xC0000000 and above: access
//    violations, stack overflow, division by zero, software errors); other
//    codes (debugger notices, warnings, breakpoints) search on. A test may
//    script its answer under the name "lexceptFilter". It never waits for
//    the trace's lock (the fault may have come while this thread held it):
//    its entry joins the trace at the next traced call, or when the frame
//    has taken the exception. On a stack overflow it only keeps the code,
//    the address and the entry (no debugger line, no scripted answer).
//  - lcppexcpFilter: the filter for framework exceptions that reach a run
//    loop or a window procedure; it records "lcppexcpFilter(...)" in the
//    trace and takes (answers 1) every exception object it is given; a
//    null pointer is not taken (0). A test may script its answer.
#pragma once
#include <windows.h>
#include <exception>
#include <string>
#include <type_traits>
#include "bapi.h"

class CException;

class BRENORST_API LDE_CSourceInfo {
public:
    explicit LDE_CSourceInfo(const char* pszPath);
    ~LDE_CSourceInfo();
    DWORD GetFileId() const { return m_dwFileId; }
    const char* GetPath() const { return m_pszPath; }
    // The path registered under a file id; null for an unknown id.
    static const char* FindPath(DWORD dwFileId);

private:
    LDE_CSourceInfo(const LDE_CSourceInfo&) = delete;
    LDE_CSourceInfo& operator=(const LDE_CSourceInfo&) = delete;
    DWORD m_dwFileId;
    const char* m_pszPath;
};

class BRENORST_API LSYS_CStdException : public std::exception {
public:
    LSYS_CStdException(int nLine, const char* pszPath);
    LSYS_CStdException(const LSYS_CStdException&) = default;
    LSYS_CStdException& operator=(const LSYS_CStdException&) = default;
    ~LSYS_CStdException() override;
    int GetLine() const { return m_nLine; }
    const char* GetPath() const { return m_strPath.c_str(); }
    // "path(line)"
    const char* what() const noexcept override;

private:
    int m_nLine;
    std::string m_strPath;
    std::string m_strWhat;
};

// Raises LSYS_CStdException(line, path); also records
// "lsysThrowStandard(line,path)" in the trace.
[[noreturn]] BRENORST_API void lsysThrowStandard(int nLine, const char* pszPath);

// Filter answers (the values of EXCEPTION_CONTINUE_EXECUTION,
// EXCEPTION_CONTINUE_SEARCH and EXCEPTION_EXECUTE_HANDLER).
#define LSEH_CONTINUE_EXECUTION (-1)
#define LSEH_CONTINUE_SEARCH    0
#define LSEH_EXECUTE_HANDLER    1

typedef LONG (*LSEH_FILTER)(EXCEPTION_POINTERS* pExp, void* pArg);
typedef void (*LSEH_BODY)(void* pArg);

// Runs body(bodyArg) inside a structured exception frame with the filter
// filter(pointers, filterArg). TRUE when the body ran to its end; FALSE
// when the frame took an exception (its code goes to *pdwCode when given).
BRENORST_API BOOL lsehRun(LSEH_BODY body, void* bodyArg, LSEH_FILTER filter, void* filterArg,
                          DWORD* pdwCode = nullptr);

// Number of frames of lsehRun active on the calling thread.
BRENORST_API int lsehDepth();

// What lsehTry calls: an object where it is, a plain function through a
// pointer to it.
template <class T>
decltype(auto) lsehCallable(T& t)
{
    if constexpr (std::is_function_v<T>)
        return &t;
    else
        return (t);
}

// lsehRun with callables: body() and filter(EXCEPTION_POINTERS*) -> LONG;
// each may be a lambda, a function object, a plain function or a pointer
// to one.
template <class Body, class Filter>
BOOL lsehTry(Body&& body, Filter&& filter, DWORD* pdwCode = nullptr)
{
    auto&& b = lsehCallable(body);
    auto&& f = lsehCallable(filter);
    using B = std::remove_reference_t<decltype(b)>;
    using F = std::remove_reference_t<decltype(f)>;
    struct Thunk {
        static void Run(void* p) { (*static_cast<B*>(p))(); }
        static LONG Ask(EXCEPTION_POINTERS* e, void* p) { return (*static_cast<F*>(p))(e); }
    };
    return lsehRun(&Thunk::Run, (void*)&b, &Thunk::Ask, (void*)&f, pdwCode);
}

BRENORST_API LONG lexceptFilter(EXCEPTION_POINTERS* pExp);
// The filter in the form lsehRun takes (the argument is unused).
BRENORST_API LONG lexceptFilterArg(EXCEPTION_POINTERS* pExp, void* pArg);
// Code and address of the last exception lexceptFilter saw (0 when none).
BRENORST_API DWORD lexceptGetLastCode();
BRENORST_API void* lexceptGetLastAddress();

BRENORST_API int lcppexcpFilter(CException* pException);
