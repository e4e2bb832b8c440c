// Notifications in registration order, none while locked; priority lock.
#include <string>
#include <vector>
#include "base_fixture.h"

namespace {
std::vector<std::string> g_got;
void NA(DWORD id, WORD a, WORD b) { g_got.push_back("A" + std::to_string(id) + ":" + std::to_string(a) + "," + std::to_string(b)); }
void NB(DWORD id, WORD a, WORD b) { g_got.push_back("B" + std::to_string(id) + ":" + std::to_string(a) + "," + std::to_string(b)); }
void NC(DWORD id, WORD, WORD) { g_got.push_back("C" + std::to_string(id)); bgbNotifyUnReg(&NB, id); }
}  // namespace

using Notifications = BaseServices;

TEST_F(Notifications, ReachTheirProceduresInRegistrationOrder)
{
    g_got.clear();
    ASSERT_TRUE(bgbNotifyReg(&NB, 1090));
    ASSERT_TRUE(bgbNotifyReg(&NA, 1090));
    ASSERT_TRUE(bgbNotifyReg(&NA, 81));
    ASSERT_TRUE(bgbNotifyReg(&NB, 1090));   // kept once
    bgbMsgNotify(1090, 3, 4);
    bgbMsgNotify(82, 0, 0);
    EXPECT_EQ(g_got, (std::vector<std::string>{"B1090:3,4", "A1090:3,4"}));
    EXPECT_GE(ltraceFind("bgbMsgNotify(0x442,3,4)"), 0);
}

TEST_F(Notifications, NoneGoOutWhileLockedAndLocksNest)
{
    g_got.clear();
    bgbNotifyReg(&NA, 0x405);
    bgbMsgNotifyLock();
    bgbMsgNotifyLock();
    bgbMsgNotify(0x405, 1, 0);
    bgbMsgNotifyUnLock();
    bgbMsgNotify(0x405, 2, 0);
    EXPECT_TRUE(g_got.empty());
    bgbMsgNotifyUnLock();
    bgbMsgNotify(0x405, 3, 0);
    EXPECT_EQ(g_got, (std::vector<std::string>{"A1029:3,0"}));
    bgbMsgNotifyUnLock();   // an extra unlock does not lock the next one
    bgbMsgNotify(0x405, 4, 0);
    EXPECT_EQ(g_got.size(), 2u);
}

TEST_F(Notifications, AProcedureRemovedDuringABroadcastIsNotCalled)
{
    g_got.clear();
    bgbNotifyReg(&NC, 7);
    bgbNotifyReg(&NB, 7);
    bgbMsgNotify(7, 0, 0);
    EXPECT_EQ(g_got, (std::vector<std::string>{"C7"}));
}

TEST_F(Notifications, PriorityLockRefusesWhileHeld)
{
    ASSERT_TRUE(bgbGetPriority(0));
    EXPECT_FALSE(bgbGetPriority(0));
    bgbReleasePriority();
    EXPECT_TRUE(bgbGetPriority(0));
    bgbReleasePriority();
}
