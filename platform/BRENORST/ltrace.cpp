// Call trace and scripted answers (see ltrace.h).
#include "BRENORST/ltrace.h"
#include "BRENORST/lsys.h"
#include "ltracenowait.h"
#include <algorithm>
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

// Entries of callers that could not wait for the lock: fixed slots taken
// and filled without a lock or the heap, moved into the trace (in the
// order they were filled) by the next caller that holds the lock. When
// every slot is full an entry is lost.
struct Stored {
    std::atomic<int> state{0};   // 0 free, 1 being filled, 2 filled
    unsigned order = 0;
    char text[64];
};
constexpr int kStored = 16;
Stored g_stored[kStored];
std::atomic<unsigned> g_storedOrder{0};
std::atomic<int> g_storedCount{0};

void Store(const char* entry)
{
    for (Stored& slot : g_stored) {
        int free = 0;
        if (!slot.state.compare_exchange_strong(free, 1))
            continue;
        size_t i = 0;
        for (; entry[i] && i < sizeof slot.text - 1; ++i)
            slot.text[i] = entry[i];
        slot.text[i] = 0;
        slot.order = g_storedOrder.fetch_add(1);
        slot.state.store(2, std::memory_order_release);
        ++g_storedCount;
        return;
    }
}

// With the lock held: the stored entries into the trace; those the file
// still needs go to *file.
void TakeStoredLocked(TraceState& s, std::vector<std::string>* file)
{
    if (g_storedCount.load(std::memory_order_acquire) == 0)
        return;
    Stored* filled[kStored];
    int n = 0;
    for (Stored& slot : g_stored)
        if (slot.state.load(std::memory_order_acquire) == 2)
            filled[n++] = &slot;
    std::sort(filled, filled + n, [](const Stored* a, const Stored* b) { return (int)(a->order - b->order) < 0; });
    for (int i = 0; i < n; ++i) {
        s.entries.push_back(filled[i]->text);
        if (file && !s.traceFile.empty())
            file->push_back(filled[i]->text);
        filled[i]->state.store(0, std::memory_order_release);
        --g_storedCount;
    }
}

void AppendAll(const std::string& file, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        AppendToFile(file, line);
}

// What one call adds to the trace, written to the file after the lock.
struct Pending {
    std::string file;
    std::vector<std::string> lines;
    // With the lock held: the stored entries, then entry (when given).
    void TakeLocked(TraceState& s, const char* entry)
    {
        TakeStoredLocked(s, &lines);
        if (entry) {
            s.entries.push_back(entry);
            if (!s.traceFile.empty())
                lines.push_back(entry);
        }
        file = s.traceFile;
    }
    ~Pending()
    {
        if (!file.empty())
            AppendAll(file, lines);
    }
};

void Record(const std::string& entry)
{
    TraceState& s = State();
    Pending p;
    std::lock_guard<std::mutex> g(s.lock);
    p.TakeLocked(s, entry.c_str());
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
    TakeStoredLocked(s, nullptr);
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
    ltraceFlushStored(true);
    size_t len = prefix ? std::strlen(prefix) : 0;   // nothing of the caller's is read under the lock
    TraceState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    if (len == 0)
        return s.entries;
    std::vector<std::string> out;
    for (const std::string& e : s.entries)
        if (e.compare(0, len, prefix) == 0)
            out.push_back(e);
    return out;
}

int ltraceFind(const char* prefix, int from)
{
    ltraceFlushStored(true);
    size_t len = prefix ? std::strlen(prefix) : 0;
    TraceState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    if (from < 0)
        from = 0;
    for (size_t i = (size_t)from; i < s.entries.size(); ++i)
        if (len == 0 || s.entries[i].compare(0, len, prefix) == 0)
            return (int)i;
    return -1;
}

void ltraceRecordNoWait(const char* entry, bool smallStack)
{
    if (!g_enabled || !entry)
        return;
    TraceState& s = State();
    if (smallStack || !s.lock.try_lock()) {
        Store(entry);
        return;
    }
    Pending p;
    std::lock_guard<std::mutex> g(s.lock, std::adopt_lock);
    p.TakeLocked(s, entry);
}

void ltraceFlushStored(bool wait)
{
    if (g_storedCount.load(std::memory_order_acquire) == 0)
        return;
    TraceState& s = State();
    if (!wait && !s.lock.try_lock())
        return;
    if (wait)
        s.lock.lock();
    Pending p;
    std::lock_guard<std::mutex> g(s.lock, std::adopt_lock);
    p.TakeLocked(s, nullptr);
}

void ltraceRunLocked(void (*fn)(void*), void* arg)
{
    TraceState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    fn(arg);
}

void lscriptPush(const char* name, long answer, DWORD lastError)
{
    if (!name)
        return;
    TraceState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    PushLocked(s, name, answer, lastError);
}

namespace {

// With the lock held: the next answer queued for name, taken off the queue.
bool TakeLocked(TraceState& s, const char* name, Answer* a)
{
    auto it = s.answers.find(name);
    if (it == s.answers.end() || it->second.empty())
        return false;
    *a = it->second.front();
    it->second.pop_front();
    if (it->second.empty())
        s.answers.erase(it);
    --g_pending;
    return true;
}

BOOL Hand(const Answer& a, long* answer)
{
    if (answer)
        *answer = a.value;
    SetLastError(a.lastError);
    return TRUE;
}

} // namespace

BOOL lscriptTake(const char* name, long* answer)
{
    if (g_pending.load(std::memory_order_relaxed) == 0 || !name)
        return FALSE;   // the common case costs one read
    TraceState& s = State();
    Answer a;
    {
        std::lock_guard<std::mutex> g(s.lock);
        if (!TakeLocked(s, name, &a))
            return FALSE;
    }
    return Hand(a, answer);
}

BOOL lscriptTakeNoWait(const char* name, long* answer)
{
    if (g_pending.load(std::memory_order_relaxed) == 0 || !name)
        return FALSE;
    TraceState& s = State();
    if (!s.lock.try_lock())
        return FALSE;
    Answer a;
    bool found = TakeLocked(s, name, &a);
    s.lock.unlock();
    return found ? Hand(a, answer) : FALSE;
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
