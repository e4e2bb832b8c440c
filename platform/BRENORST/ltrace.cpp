// Call trace and scripted answers (see ltrace.h).
#include "BRENORST/ltrace.h"
#include "BRENORST/lsys.h"
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <atomic>

namespace {

struct Answer {
    long value;
    DWORD lastError;
};

struct TraceState {
    std::mutex lock;
    std::vector<std::string> entries;
    std::map<std::string, std::deque<Answer>> answers;
    std::string traceFile;
};

TraceState& State()
{
    static TraceState* s = new TraceState;   // lives until the process ends
    return *s;
}

std::atomic<bool> g_enabled{false};
std::atomic<bool> g_unattended{false};
std::atomic<long> g_pending{0};   // answers queued in all

void AppendToFile(const std::string& file, const std::string& line)
{
    HANDLE h = CreateFileA(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(h, text.data(), (DWORD)text.size(), &written, nullptr);
    CloseHandle(h);
}

void Record(std::string entry)
{
    TraceState& s = State();
    std::string file;
    {
        std::lock_guard<std::mutex> g(s.lock);
        s.entries.push_back(entry);
        file = s.traceFile;
    }
    if (!file.empty())
        AppendToFile(file, entry);
}

void PushLocked(TraceState& s, const char* name, long answer, DWORD lastError)
{
    s.answers[name].push_back(Answer{answer, lastError});
    ++g_pending;
}

void LoadScriptFile(const char* path)
{
    FILE* f = std::fopen(path, "r");
    if (!f)
        return;
    TraceState& s = State();
    char line[1024];
    while (std::fgets(line, sizeof line, f)) {
        char name[512];
        char answer[64] = "";
        char lastError[64] = "";
        int n = std::sscanf(line, "%511s %63s %63s", name, answer, lastError);
        if (n < 2 || name[0] == '#')
            continue;
        long value = std::strtol(answer, nullptr, 0);
        DWORD err = n >= 3 ? (DWORD)std::strtoul(lastError, nullptr, 0) : 0;
        std::lock_guard<std::mutex> g(s.lock);
        PushLocked(s, name, value, err);
    }
    std::fclose(f);
}

// A process started with VQ_TRACE_FILE or VQ_SCRIPT_FILE picks them up
// before any other static object of the tree runs.
struct StartUp {
    StartUp()
    {
        char buf[MAX_PATH * 2];
        DWORD n = GetEnvironmentVariableA("VQ_TRACE_FILE", buf, sizeof buf);
        if (n > 0 && n < sizeof buf) {
            State().traceFile = buf;
            g_enabled = true;
        }
        n = GetEnvironmentVariableA("VQ_SCRIPT_FILE", buf, sizeof buf);
        if (n > 0 && n < sizeof buf) {
            LoadScriptFile(buf);
            g_unattended = true;   // a scripted process has no person before it
        }
    }
};
StartUp g_startUp __attribute__((init_priority(101)));

} // namespace

void ltraceEnable(BOOL on)
{
    g_enabled = on != FALSE;
}

BOOL ltraceIsEnabled()
{
    return g_enabled ? TRUE : FALSE;
}

void ltraceClear()
{
    TraceState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    s.entries.clear();
}

void ltraceCall(const char* name, const char* fmt, ...)
{
    if (!g_enabled)
        return;
    DWORD savedError = GetLastError();   // tracing never changes the last error
    std::string entry = name ? name : "";
    entry += '(';
    if (fmt) {
        va_list ap;
        va_start(ap, fmt);
        char small[512];
        va_list copy;
        va_copy(copy, ap);
        int n = std::vsnprintf(small, sizeof small, fmt, copy);
        va_end(copy);
        if (n >= 0 && n < (int)sizeof small) {
            entry += small;
        } else if (n > 0) {
            std::string big((size_t)n + 1, '\0');
            std::vsnprintf(&big[0], big.size(), fmt, ap);
            big.resize((size_t)n);
            entry += big;
        }
        va_end(ap);
    }
    entry += ')';
    Record(std::move(entry));
    SetLastError(savedError);
}

std::vector<std::string> ltraceEntries(const char* prefix)
{
    TraceState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    if (!prefix || !*prefix)
        return s.entries;
    std::vector<std::string> out;
    size_t len = std::strlen(prefix);
    for (const std::string& e : s.entries)
        if (e.compare(0, len, prefix) == 0)
            out.push_back(e);
    return out;
}

int ltraceFind(const char* prefix, int from)
{
    TraceState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    size_t len = prefix ? std::strlen(prefix) : 0;
    if (from < 0)
        from = 0;
    for (size_t i = (size_t)from; i < s.entries.size(); ++i)
        if (len == 0 || s.entries[i].compare(0, len, prefix) == 0)
            return (int)i;
    return -1;
}

void lscriptPush(const char* name, long answer, DWORD lastError)
{
    if (!name)
        return;
    TraceState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    PushLocked(s, name, answer, lastError);
}

BOOL lscriptTake(const char* name, long* answer)
{
    if (g_pending.load(std::memory_order_relaxed) == 0 || !name)
        return FALSE;   // the common case costs one read
    TraceState& s = State();
    Answer a;
    {
        std::lock_guard<std::mutex> g(s.lock);
        auto it = s.answers.find(name);
        if (it == s.answers.end() || it->second.empty())
            return FALSE;
        a = it->second.front();
        it->second.pop_front();
        if (it->second.empty())
            s.answers.erase(it);
        --g_pending;
    }
    if (answer)
        *answer = a.value;
    SetLastError(a.lastError);
    return TRUE;
}

BOOL lscriptPending(const char* name)
{
    if (g_pending.load(std::memory_order_relaxed) == 0 || !name)
        return FALSE;
    TraceState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.answers.find(name);
    return it != s.answers.end() && !it->second.empty();
}

void lscriptClear()
{
    TraceState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    s.answers.clear();
    g_pending = 0;
}

void lscriptSetUnattended(BOOL on)
{
    g_unattended = on != FALSE;
}

BOOL lscriptIsUnattended()
{
    return g_unattended ? TRUE : FALSE;
}

BOOL lscriptRequire(const char* name, long* answer)
{
    if (lscriptTake(name, answer))
        return TRUE;
    if (!g_unattended)
        return FALSE;
    // Recorded even with the trace off: it is what the failing test must show.
    Record(std::string("UNANSWERED(") + (name ? name : "") + ")");
    lsysThrowStandard(__LINE__, __FILE__);
}
