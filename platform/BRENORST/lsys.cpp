// Source-information objects, the standard exception and the exception
// filters (see lsys.h).
#include "BRENORST/lsys.h"
#include "BRENORST/ltrace.h"
#include "ltracenowait.h"
#include <cstdio>
#include <mutex>
#include <vector>
#include <deque>
#include <string>
#include <atomic>

// ---------------------------------------------------------------- source info

namespace {

struct SourceRegistry {
    std::mutex lock;
    // File id n is paths[n - 1]. The registry keeps its own copies: the
    // path of an object lives in its module, which may be unloaded while
    // the id stays registered.
    std::deque<std::string> paths;
};

SourceRegistry& Sources()
{
    static SourceRegistry* r = new SourceRegistry;   // lives until the process ends
    return *r;
}

} // namespace

LDE_CSourceInfo::LDE_CSourceInfo(const char* pszPath)
    : m_dwFileId(0), m_pszPath(pszPath ? pszPath : "")
{
    SourceRegistry& r = Sources();
    std::lock_guard<std::mutex> g(r.lock);
    for (size_t i = 0; i < r.paths.size(); ++i) {
        if (lstrcmpiA(r.paths[i].c_str(), m_pszPath) == 0) {
            m_dwFileId = (DWORD)i + 1;
            return;
        }
    }
    r.paths.push_back(m_pszPath);
    m_dwFileId = (DWORD)r.paths.size();
}

// The id stays registered: memory tagged with it may outlive the object.
LDE_CSourceInfo::~LDE_CSourceInfo() = default;

const char* LDE_CSourceInfo::FindPath(DWORD dwFileId)
{
    SourceRegistry& r = Sources();
    std::lock_guard<std::mutex> g(r.lock);
    if (dwFileId == 0 || dwFileId > r.paths.size())
        return nullptr;
    return r.paths[dwFileId - 1].c_str();
}

// ---------------------------------------------------------------- standard exception

LSYS_CStdException::LSYS_CStdException(int nLine, const char* pszPath)
    : m_nLine(nLine), m_strPath(pszPath ? pszPath : "")
{
    m_strWhat = m_strPath + "(" + std::to_string(nLine) + ")";
}

LSYS_CStdException::~LSYS_CStdException() = default;

const char* LSYS_CStdException::what() const noexcept
{
    return m_strWhat.c_str();
}

void lsysThrowStandard(int nLine, const char* pszPath)
{
    ltraceCall("lsysThrowStandard", "%d,%s", nLine, pszPath ? pszPath : "");
    throw LSYS_CStdException(nLine, pszPath);
}

// ---------------------------------------------------------------- filters

namespace {
std::atomic<DWORD> g_lastCode{0};
std::atomic<void*> g_lastAddress{nullptr};

// "name(0xCODE)" without the C library: it fits the stack of an overflow.
void CodeEntry(char* out, const char* name, DWORD code)
{
    static const char hex[] = "0123456789ABCDEF";
    while (*name)
        *out++ = *name++;
    *out++ = '(';
    *out++ = '0';
    *out++ = 'x';
    for (int shift = 28; shift >= 0; shift -= 4)
        *out++ = hex[(code >> shift) & 0xF];
    *out++ = ')';
    *out = 0;
}
} // namespace

LONG lexceptFilter(EXCEPTION_POINTERS* pExp)
{
    DWORD code = 0;
    void* address = nullptr;
    if (pExp && pExp->ExceptionRecord) {
        code = pExp->ExceptionRecord->ExceptionCode;
        address = pExp->ExceptionRecord->ExceptionAddress;
    }
    g_lastCode = code;
    g_lastAddress = address;
    const bool overflow = code == STATUS_STACK_OVERFLOW;
    char entry[32];
    CodeEntry(entry, "lexceptFilter", code);
    ltraceRecordNoWait(entry, overflow);
    if (!overflow) {
        char line[96];
        std::snprintf(line, sizeof line, "BRENORST: exception 0x%08lX at %p\n", (unsigned long)code, address);
        OutputDebugStringA(line);
        long scripted = 0;
        if (lscriptTakeNoWait("lexceptFilter", &scripted))
            return (LONG)scripted;
    }
    // Error severity (the two top bits set) is taken; notices, warnings and
    // breakpoints go on to the frames outside.
    return (code & 0xC0000000u) == 0xC0000000u ? EXCEPTION_EXECUTE_HANDLER : EXCEPTION_CONTINUE_SEARCH;
}

LONG lexceptFilterArg(EXCEPTION_POINTERS* pExp, void*)
{
    return lexceptFilter(pExp);
}

DWORD lexceptGetLastCode()
{
    return g_lastCode;
}

void* lexceptGetLastAddress()
{
    return g_lastAddress;
}

int lcppexcpFilter(CException* pException)
{
    ltraceCall("lcppexcpFilter", "%p", (void*)pException);
    long scripted = 0;
    if (lscriptTake("lcppexcpFilter", &scripted))
        return (int)scripted;
    if (!pException)
        return 0;
    OutputDebugStringA("BRENORST: framework exception taken\n");
    return 1;
}
