// Helpers of the start-up tests: running the program in a process of its
// own with a trace file, a script file and a data root of the test's own,
// finding its main window and reading its trace.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include <fstream>

namespace vqtest {

inline std::string BinDir()
{
    char sz[MAX_PATH];
    GetModuleFileNameA(nullptr, sz, MAX_PATH);
    std::string s = sz;
    return s.substr(0, s.find_last_of('\\') + 1);
}

inline std::string TempDir(const char* pszTag)
{
    char sz[MAX_PATH];
    GetTempPathA(MAX_PATH, sz);
    char name[MAX_PATH];
    wsprintfA(name, "%svqh6_%s_%lu_%lu\\", sz, pszTag, GetCurrentProcessId(), GetTickCount());
    CreateDirectoryA(name, nullptr);
    return name;
}

inline void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream f(path, std::ios::binary);
    f << text;
}

inline std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> v;
    std::ifstream f(path, std::ios::binary);
    std::string line;
    while (std::getline(f, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        v.push_back(line);
    }
    return v;
}

inline int FindLine(const std::vector<std::string>& lines, const std::string& prefix, int from = 0)
{
    for (int i = from < 0 ? 0 : from; i < (int)lines.size(); ++i)
        if (lines[i].compare(0, prefix.size(), prefix) == 0) return i;
    return -1;
}

inline bool HasExactLine(const std::vector<std::string>& lines, const std::string& line)
{
    for (const auto& l : lines)
        if (l == line) return true;
    return false;
}

inline int CountLines(const std::vector<std::string>& lines, const std::string& prefix)
{
    int n = 0;
    for (const auto& l : lines)
        if (l.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
}

// A process of the program (or of a helper) with its own trace, script
// and data root.
struct Proc {
    PROCESS_INFORMATION pi = {};
    std::string dir;        // the test's folder
    std::string traceFile;
    std::string scriptFile;
    std::string dataRoot;

    explicit Proc(const char* pszTag, const std::string& script = std::string())
    {
        dir = TempDir(pszTag);
        traceFile = dir + "trace.txt";
        scriptFile = dir + "script.txt";
        dataRoot = dir + "data\\";
        WriteText(scriptFile, script);
    }
    ~Proc()
    {
        if (pi.hProcess) {
            if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 99);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
    }

    bool Start(const std::string& exe, const std::string& args, bool bProgramEnv = true)
    {
        return StartPath(BinDir() + exe, args, bProgramEnv);
    }
    // exePath is a full path; the process runs in the bin folder, where it
    // finds the libraries.
    bool StartPath(const std::string& exePath, const std::string& args, bool bProgramEnv = true)
    {
        std::string cmd = "\"" + exePath + "\" " + args;
        std::vector<char> buf(cmd.begin(), cmd.end());
        buf.push_back(0);
        if (bProgramEnv) {
            SetEnvironmentVariableA("VQ_TRACE_FILE", traceFile.c_str());
            SetEnvironmentVariableA("VQ_SCRIPT_FILE", scriptFile.c_str());
            SetEnvironmentVariableA("VQ_DATA_ROOT", dataRoot.c_str());
        }
        STARTUPINFOA si = {sizeof si};
        BOOL ok = CreateProcessA(nullptr, buf.data(), nullptr, nullptr, FALSE, 0, nullptr, BinDir().c_str(), &si,
                                 &pi);
        if (bProgramEnv) {
            SetEnvironmentVariableA("VQ_TRACE_FILE", nullptr);
            SetEnvironmentVariableA("VQ_SCRIPT_FILE", nullptr);
            SetEnvironmentVariableA("VQ_DATA_ROOT", nullptr);
        }
        return ok != FALSE;
    }
    bool StartProgram(const std::string& args) { return Start("VQConverter.exe", args); }

    // Exit code, or -2 when the process did not end within the wait.
    long Wait(DWORD ms = 60000)
    {
        if (WaitForSingleObject(pi.hProcess, ms) != WAIT_OBJECT_0) return -2;
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        return (long)code;
    }
    bool Running() { return WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT; }

    std::vector<std::string> Trace() const { return ReadLines(traceFile); }

    // Waits until a trace line starts with prefix (or the process ends).
    bool WaitTrace(const std::string& prefix, DWORD ms = 60000)
    {
        for (DWORD t = 0; t < ms; t += 50) {
            if (FindLine(Trace(), prefix) >= 0) return true;
            if (!Running()) return FindLine(Trace(), prefix) >= 0;
            Sleep(50);
        }
        return false;
    }

    struct FindCtx {
        DWORD pid;
        HWND found;
    };
    static BOOL CALLBACK FindMainProc(HWND h, LPARAM l)
    {
        FindCtx* c = (FindCtx*)l;
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        if (pid == c->pid && GetDlgItem(h, 0xE801)) {
            c->found = h;
            return FALSE;
        }
        return TRUE;
    }
    // The program's main frame: its top-level window that has a status bar.
    HWND MainWindow()
    {
        FindCtx ctx = {pi.dwProcessId, nullptr};
        EnumWindows(&FindMainProc, (LPARAM)&ctx);
        return ctx.found;
    }
    HWND WaitMainWindow(DWORD ms = 60000)
    {
        for (DWORD t = 0; t < ms; t += 50) {
            if (HWND h = MainWindow()) {
                // the start-up is over when its last step is in the trace
                if (FindLine(Trace(), "BIN_CInitLog::InfoLog(VelkInitInstance,VelkInitInstance,END)") >= 0 ||
                    FindLine(Trace(), "BIN_CInitLog::InfoLog(VelkInitInstance,VelkInitInstance,OleStart END)") >= 0) {
                    // the start-up has returned once the message loop waits
                    WaitForInputIdle(pi.hProcess, 30000);
                    return h;
                }
            }
            if (!Running()) return nullptr;
            Sleep(50);
        }
        return nullptr;
    }
    // Closes the main window and waits for the end: the exit code.
    long Close()
    {
        if (HWND h = MainWindow()) PostMessageA(h, WM_CLOSE, 0, 0);
        long n = Wait();
        if (n == -2) {
            PostThreadMessageA(pi.dwThreadId, WM_QUIT, 0, 0);
            n = Wait();
        }
        return n;
    }
};

// HKEY_CURRENT_USER values of the program's key, restored when the test ends.
struct RegValue {
    std::string key, name;
    bool had = false;
    std::string old;
    RegValue(const std::string& k, const std::string& n) : key(k), name(n)
    {
        had = Get(&old);
    }
    ~RegValue()
    {
        if (had)
            Set(old.c_str());
        else
            Delete();
    }
    bool Get(std::string* out) const
    {
        char buf[1024];
        DWORD cb = sizeof buf, type = 0;
        HKEY h;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
        LONG r = RegQueryValueExA(h, name.c_str(), nullptr, &type, (BYTE*)buf, &cb);
        RegCloseKey(h);
        if (r != ERROR_SUCCESS || type != REG_SZ) return false;
        buf[cb < sizeof buf ? cb : sizeof buf - 1] = 0;
        if (out) *out = buf;
        return true;
    }
    void Set(const char* v) const
    {
        HKEY h;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) !=
            ERROR_SUCCESS)
            return;
        RegSetValueExA(h, name.c_str(), 0, REG_SZ, (const BYTE*)v, (DWORD)strlen(v) + 1);
        RegCloseKey(h);
    }
    void Delete() const
    {
        HKEY h;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_WRITE, &h) != ERROR_SUCCESS) return;
        RegDeleteValueA(h, name.c_str());
        RegCloseKey(h);
    }
};

const char* const kProgramKey = "Software\\BRENORG\\VtoQCv\\1.10";

} // namespace vqtest
