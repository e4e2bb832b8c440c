// Start-up log.
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BIN_CInitLog.h"

namespace {

// Lines logged before the user folder is known (the first steps of a
// start run before the folders are set up); written ahead of the next
// line once the file can be made. At most this many are kept.
const size_t kMaxPending = 64;

std::vector<std::string>& Pending()
{
    // Made on first use and not destroyed, so a log object that is still writing during process
    // exit finds it alive.
    static std::vector<std::string>* s = new std::vector<std::string>;   // lives until the process ends
    return *s;
}

}  // namespace

// A flag of 0 makes Write drop its lines. A null section becomes an empty one, and a long one is
// cut to the member's size.
BIN_CInitLog::BIN_CInitLog(const char* section, int flag) : m_nFlag(flag)
{
    lstrcpynA(m_szSection, section ? section : "", sizeof(m_szSection));
}

BIN_CInitLog::~BIN_CInitLog() {}

// Built anew on each call in one static buffer, so a user folder set later is picked up. The
// folder must end with its separator, as the name is joined directly. Empty means no folder yet or
// a path that is too long.
const char* BIN_CInitLog::GetLogPath()
{
    static char path[MAX_PATH];
    path[0] = 0;
    if (BGB_sCSys.m_szUserDir[0]) {
        int n = _snprintf(path, sizeof(path), "%sInitLog.txt", BGB_sCSys.m_szUserDir);
        if (n < 0 || n >= (int)sizeof(path))
            path[0] = 0;
    }
    return path;
}

void BIN_CInitLog::Write(const char* line)
{
    if (!m_nFlag)
        return;
    SYSTEMTIME t;
    GetLocalTime(&t);
    char buf[1024];
    // Two bytes are held back for the line end.
    int n = _snprintf(buf, sizeof(buf) - 2, "%04u/%02u/%02u %02u:%02u:%02u [%s] %s", t.wYear, t.wMonth, t.wDay,
                      t.wHour, t.wMinute, t.wSecond, m_szSection, line);
    // A cut line gives a negative count, and one that just fills the room gives 1022. Both become
    // 1021, and the line end brings the total to 1023 of 1024 bytes.
    if (n < 0 || n > (int)sizeof(buf) - 3)
        n = (int)sizeof(buf) - 3;
    buf[n++] = '\r';
    buf[n++] = '\n';
    std::vector<std::string>& pending = Pending();
    const char* path = GetLogPath();
    // Append access puts each write at the end of the file, also when another process has it open.
    HANDLE h = *path ? CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr)
                     : INVALID_HANDLE_VALUE;
    if (h == INVALID_HANDLE_VALUE) {
        // Once the list is full the newer lines are dropped and the earliest stay.
        if (pending.size() < kMaxPending)
            pending.push_back(std::string(buf, (size_t)n));
        return;
    }
    DWORD put;
    // The kept lines go first, so the file stays in time order.
    for (const std::string& p : pending)
        WriteFile(h, p.data(), (DWORD)p.size(), &put, nullptr);
    pending.clear();
    WriteFile(h, buf, (DWORD)n, &put, nullptr);
    CloseHandle(h);
}

void BIN_CInitLog::InfoLog(const char* key, const char* value)
{
    ltraceCall("BIN_CInitLog::InfoLog", "%s,%s,%s", m_szSection, key ? key : "", value ? value : "");
    char line[900];
    _snprintf(line, sizeof(line), "%s : %s", key ? key : "", value ? value : "");
    // _snprintf leaves no terminator on a cut text; the line then ends after 899 characters.
    line[sizeof(line) - 1] = 0;
    Write(line);
}

void BIN_CInitLog::OutputOK(const char* step)
{
    ltraceCall("BIN_CInitLog::OutputOK", "%s,%s", m_szSection, step ? step : "");
    char line[900];
    _snprintf(line, sizeof(line), "OK  %s", step ? step : "");
    line[sizeof(line) - 1] = 0;
    Write(line);
}
