// System start and end of the command control.
#include <gtest/gtest.h>
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBMCTRL/bmain.h"

TEST(CommandControl, StartAndEndAroundAnEquipment)
{
    ltraceEnable(TRUE);
    ltraceClear();
    lscriptClear();
    WORD saved = BGB_sCSys.m_wEquipKind;
    BGB_sCSys.m_wEquipKind = 5;
    EXPECT_EQ(bcctrlSysInit(0, 0), 1);
    EXPECT_EQ(bcctrlGetStartedKind(), 5);
    EXPECT_EQ(bcctrlSysExit(0, 0), 1);
    EXPECT_EQ(bcctrlGetStartedKind(), 0);
    EXPECT_EQ(bcctrlSysExit(0, 0), 1) << "an end without a start";
    // A start that fails leaves it not started; a failing end keeps it.
    lscriptPush("bcctrlSysInit", 0);
    EXPECT_EQ(bcctrlSysInit(0, 0), 0);
    EXPECT_EQ(bcctrlGetStartedKind(), 0);
    EXPECT_EQ(bcctrlSysInit(0, 0), 1);
    lscriptPush("bcctrlSysExit", 0);
    EXPECT_EQ(bcctrlSysExit(0, 0), 0);
    EXPECT_EQ(bcctrlGetStartedKind(), 5);
    EXPECT_EQ(bcctrlSysExit(0, 0), 1);
    int init = ltraceFind("bcctrlSysInit(0,0)");
    EXPECT_GE(init, 0);
    EXPECT_GT(ltraceFind("bcctrlSysExit(0,0)", init), init);
    BGB_sCSys.m_wEquipKind = saved;
}
