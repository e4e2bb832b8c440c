// A process started with VQ_TRACE_FILE and VQ_SCRIPT_FILE: it takes its
// answers from the file and writes its trace into the other one.
#include <gtest/gtest.h>
#include "BRENORST/BRENORST.h"
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Runs only in the child process that the test below starts.
TEST(StartUpFromFiles, Child)
{
    if (!std::getenv("VQ_SCRIPT_FILE"))
        GTEST_SKIP() << "runs in the child process only";
    EXPECT_TRUE(ltraceIsEnabled());
    EXPECT_TRUE(lscriptIsUnattended());
    long a = 0;
    ASSERT_TRUE(lscriptTake("MessageBox", &a));
    EXPECT_EQ(a, IDYES);
    EXPECT_EQ(GetLastError(), 0u);
    ASSERT_TRUE(lscriptTake("MessageBox", &a));
    EXPECT_EQ(a, 0x10);
    EXPECT_EQ(GetLastError(), 5u);
    EXPECT_FALSE(lscriptTake("MessageBox", &a));
    EXPECT_TRUE(lscriptPending("laearCreate"));
    EXPECT_EQ(laearCreate(4, 1, 1), nullptr);   // the scripted failure
    ltraceCall("Child", "%s", "done");
}

TEST(StartUpFromFiles, ScriptAndTraceFiles)
{
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    std::string base = std::string(tmp) + "brenorst_startup_" + std::to_string(GetCurrentProcessId());
    std::string script = base + ".script", trace = base + ".trace";
    {
        std::ofstream f(script);
        f << "# answers\nMessageBox 6\nMessageBox 0x10 5\nlaearCreate 0 8\n";
    }
    DeleteFileA(trace.c_str());
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string cmd = std::string("\"") + exe + "\" --gtest_filter=StartUpFromFiles.Child";
    SetEnvironmentVariableA("VQ_SCRIPT_FILE", script.c_str());
    SetEnvironmentVariableA("VQ_TRACE_FILE", trace.c_str());
    STARTUPINFOA si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    BOOL started = CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    SetEnvironmentVariableA("VQ_SCRIPT_FILE", nullptr);
    SetEnvironmentVariableA("VQ_TRACE_FILE", nullptr);
    ASSERT_TRUE(started);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD rc = 1;
    GetExitCodeProcess(pi.hProcess, &rc);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(rc, 0u);

    std::vector<std::string> lines;
    std::ifstream in(trace);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l.substr(0, l.find('\r')));
    EXPECT_EQ(lines, (std::vector<std::string>{"laearCreate(4,1,1)", "Child(done)"}));
    in.close();
    DeleteFileA(script.c_str());
    DeleteFileA(trace.c_str());
}

} // namespace
