// Debug error record, idle refresh, and structured frames around
// callables handed in as lvalues.
#include <gtest/gtest.h>
#include "BRENORST/BRENORST.h"

namespace {

// Checks three small parts of the library: the debug error record, which keeps the last file id
// and line and counts the calls, the idle refresh, and lsehTry with callables held in variables.
LDE_CSourceInfo s_src(__FILE__);

TEST(DebugError, KeepsTheLastRecordAndCounts)
{
    ltraceEnable(TRUE);
    ltraceClear();
    ldbgClearErr();
    // Starts at a value other than 0, so the check below proves that the failing call still clears
    // it.
    DWORD id = 1;
    int line = 1;
    EXPECT_FALSE(ldbgGetLastErr(&id, &line));
    EXPECT_EQ(id, 0u);
    ldbgSetErr(s_src.GetFileId(), 41);
    ldbgSetErr(s_src.GetFileId(), 42);
    EXPECT_TRUE(ldbgGetLastErr(&id, &line));
    EXPECT_EQ(id, s_src.GetFileId());
    EXPECT_EQ(line, 42);
    EXPECT_EQ(ldbgGetErrCount(), 2);
    char entry[64];
    sprintf(entry, "ldbgSetErr(%lu,42)", (unsigned long)s_src.GetFileId());
    // The result is a position in the trace and 0 is a valid hit, so the test is for not negative.
    EXPECT_GE(ltraceFind(entry), 0);
    // An id nobody registered is still recorded.
    ldbgSetErr(0xFFFFFFF0u, 7);
    EXPECT_TRUE(ldbgGetLastErr(&id, &line));
    EXPECT_EQ(id, 0xFFFFFFF0u);
    ldbgClearErr();
}

TEST(IdleRefresh, AnswersNoMoreWorkUnlessScripted)
{
    lscriptClear();
    EXPECT_FALSE(lamlcRefresh());
    lscriptPush("lamlcRefresh", 1);
    EXPECT_TRUE(lamlcRefresh());
    EXPECT_FALSE(lamlcRefresh());
}

TEST(StructuredFrame, TakesCallablesGivenAsLvalues)
{
    int runs = 0;
    auto body = [&] { ++runs; };
    auto filter = [](EXCEPTION_POINTERS*) -> LONG { return LSEH_EXECUTE_HANDLER; };
    EXPECT_TRUE(lsehTry(body, filter));
    // Through a const reference the call needs a const operator(). The lambda has one, as runs is
    // changed through a captured reference.
    const auto& cbody = body;
    EXPECT_TRUE(lsehTry(cbody, filter));
    auto fault = [] { RaiseException(0xE0000011, 0, 0, nullptr); };
    DWORD code = 0;
    EXPECT_FALSE(lsehTry(fault, filter, &code));
    EXPECT_EQ(code, 0xE0000011u);
    EXPECT_EQ(runs, 2);
}

}  // namespace
