// The call trace and the scripted answers.
#include <gtest/gtest.h>
#include "BRENORST/BRENORST.h"
#include <string>

namespace {

struct TraceFixture : ::testing::Test {
    void SetUp() override
    {
        ltraceClear();
        lscriptClear();
        ltraceEnable(TRUE);
    }
    void TearDown() override
    {
        ltraceEnable(FALSE);
        ltraceClear();
        lscriptClear();
        lscriptSetUnattended(FALSE);
    }
};

TEST_F(TraceFixture, RecordsFormattedCallsOnlyWhileOn)
{
    ltraceCall("Alpha", "%d,%s", 7, "x");
    ltraceCall("Beta");
    ltraceEnable(FALSE);
    ltraceCall("Gamma", "%d", 1);
    ltraceEnable(TRUE);
    std::string big(2000, 'q');
    ltraceCall("Long", "%s", big.c_str());
    auto all = ltraceEntries();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], "Alpha(7,x)");
    EXPECT_EQ(all[1], "Beta()");
    EXPECT_EQ(all[2], "Long(" + big + ")");
    EXPECT_EQ(ltraceEntries("Al"), std::vector<std::string>{"Alpha(7,x)"});
    EXPECT_EQ(ltraceFind("Beta"), 1);
    EXPECT_EQ(ltraceFind("Alpha", 1), -1);
    EXPECT_EQ(ltraceFind("Long", 1), 2);
}

TEST_F(TraceFixture, TracingKeepsTheLastError)
{
    SetLastError(1234);
    ltraceCall("Any", "%s", "text");
    EXPECT_EQ(GetLastError(), 1234u);
}

TEST_F(TraceFixture, AnswersAreTakenFirstInFirstOutPerName)
{
    lscriptPush("Box", 6, 0);
    lscriptPush("Other", 9, 0);
    lscriptPush("Box", 7, 55);
    long a = 0;
    EXPECT_TRUE(lscriptPending("Box"));
    ASSERT_TRUE(lscriptTake("Box", &a));
    EXPECT_EQ(a, 6);
    EXPECT_EQ(GetLastError(), 0u);
    ASSERT_TRUE(lscriptTake("Box", &a));
    EXPECT_EQ(a, 7);
    EXPECT_EQ(GetLastError(), 55u);
    EXPECT_FALSE(lscriptTake("Box", &a));
    EXPECT_FALSE(lscriptPending("Box"));
    EXPECT_TRUE(lscriptPending("Other"));
    lscriptClear();
    EXPECT_FALSE(lscriptTake("Other", &a));
}

TEST_F(TraceFixture, RequireFailsAtOnceWhenUnattendedAndUnanswered)
{
    long a = 0;
    EXPECT_FALSE(lscriptRequire("Dialog", &a));   // attended: the caller asks the person
    lscriptSetUnattended(TRUE);
    lscriptPush("Dialog", IDOK, 0);
    EXPECT_TRUE(lscriptRequire("Dialog", &a));
    EXPECT_EQ(a, IDOK);
    ltraceEnable(FALSE);   // recorded even with the trace off
    EXPECT_THROW(lscriptRequire("Dialog", &a), LSYS_CStdException);
    EXPECT_GE(ltraceFind("UNANSWERED(Dialog)"), 0);
}

} // namespace
