// Loading an equipment start-up library; the command interpreter entry.
#include <gtest/gtest.h>
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/binit.h"
#include "NXBCOMMN/bgbNotify.h"
#include "NXBMCTRL/bregist.h"
#include "NXBMCTRL/bmain.h"

// Runs the loading of a start-up library by slot number, and the command entry bmainControl, and
// reads what happened back from the call trace. The trace, the scripted answers and the
// registration tables are shared by the process, so SetUp empties them before a test. Loading lets
// the library register its procedures, a system start or notification then reaches them, and
// freeing must take them out again. TearDown therefore frees the library before it resets the
// tables.
class Regist : public ::testing::Test {
protected:
    void SetUp() override
    {
        ltraceEnable(TRUE);
        ltraceClear();
        lscriptClear();
        lscriptSetUnattended(TRUE);
        binitReset();
        bgbClearAllRegFuncs();
    }
    void TearDown() override
    {
        bregistAplFreeProc();
        bregistSetAplLibraryName(5, nullptr);
        binitReset();
    }
};

TEST_F(Regist, LoadsTheStartUpLibraryAndCallsItsEntry)
{
    EXPECT_STREQ(bregistGetAplLibraryName(5), "NXAINIT");
    EXPECT_STREQ(bregistGetAplLibraryName(6), "NXSINIT");
    EXPECT_EQ(bregistGetAplLibraryName(1), nullptr);
    bregistSetAplLibraryName(5, "base_eqinit_probe.dll");
    ASSERT_EQ(bregistAplLoadProc(5), 1);
    ASSERT_NE(bregistGetAplModule(), nullptr);
    // The probe returns early for mode 1, so the 0 passed here is what lets it go on to register
    // its procedures.
    EXPECT_GE(ltraceFind("EquipmentMainProc(0,0)"), 0);
    // its procedure takes part in the system start
    ASSERT_EQ(binitGetRegistCount(BINIT_SYS_INIT), 1);
    ltraceClear();
    ASSERT_TRUE(binitSysInit(1));
    EXPECT_GE(ltraceFind("ProbeSysInit(1,1)"), 0);
    bgbMsgNotify(0x444, 0, 0);
    EXPECT_GE(ltraceFind("ProbeNotify(0x444)"), 0);
    // freeing the library removes what it registered
    bregistAplFreeProc();
    EXPECT_EQ(bregistGetAplModule(), nullptr);
    EXPECT_EQ(binitGetRegistCount(BINIT_SYS_INIT), 0);
    ltraceClear();
    bgbMsgNotify(0x444, 0, 0);
    // ltraceFind answers a negative number when nothing matches, so position 0 still counts as
    // found.
    EXPECT_LT(ltraceFind("ProbeNotify("), 0);
}

TEST_F(Regist, FailsWithoutALibraryOrEntry)
{
    EXPECT_EQ(bregistAplLoadProc(1), 0);
    bregistSetAplLibraryName(5, "no_such_library_here.dll");
    EXPECT_EQ(bregistAplLoadProc(5), 0);
    bregistSetAplLibraryName(5, "BRENORST.dll");   // loads, has no EquipmentMainProc
    EXPECT_EQ(bregistAplLoadProc(5), 0);
    EXPECT_EQ(bregistGetAplModule(), nullptr);
    lscriptPush("bregistAplLoadProc", 0);
    EXPECT_EQ(bregistAplLoadProc(5), 0);
}

TEST_F(Regist, CommandInterpreterRecordsItsInput)
{
    tagBMC_MainCtlInputParm cmd = {};
    cmd.dwKind = 1;
    cmd.pszCmd = "\x02" "selectio 105";
    EXPECT_EQ(bmainControl(&cmd), 1);
    EXPECT_GE(ltraceFind("bmainControl(1,0x0,\x02selectio 105)"), 0);
    tagBMC_MainCtlInputParm ev = {};
    ev.dwKind = 0;
    ev.dwFlags = 0x80000;
    ev.ev.wWid = 2;
    ev.ev.wZid = 1;
    ev.ev.dwEvent = 0x2000;
    ev.ev.x = 10;
    ev.ev.y = -3;
    EXPECT_EQ(bmainControl(&ev), 1);
    EXPECT_GE(ltraceFind("bmainControl(0,0x80000,2,1,0x2000,10,-3)"), 0);
    EXPECT_EQ(bmainControl(nullptr), 0);
    cmd.pszCmd = nullptr;
    EXPECT_EQ(bmainControl(&cmd), 0);
    // The text "x" is valid input, so the 0 expected below comes from this queued answer and not
    // from a refusal.
    lscriptPush("bmainControl", 0);
    cmd.pszCmd = "x";
    EXPECT_EQ(bmainControl(&cmd), 0);

    BTM_CWorkingTimeMng* t = BTM_CWorkingTimeMng::Instance();
    // The outermost kind wins: 5 begun inside 8 still reports 8. Two ends bring the depth back to
    // 0, and a third leaves it there instead of going negative.
    t->BeginNotCommand(8);
    t->BeginNotCommand(5);
    EXPECT_EQ(t->GetKind(), 8);
    t->EndNotCommand();
    t->EndNotCommand();
    EXPECT_EQ(t->GetDepth(), 0);
    t->EndNotCommand();
    EXPECT_EQ(t->GetDepth(), 0);
}
