// The library's own notification registry: its four ids, the order of
// calls, and the ids it has no list for.
#include "eq_fixture.h"
#include <string>
#include <vector>

namespace {
std::vector<std::string> s_calls;
void First(DWORD id, WORD a, WORD b) { s_calls.push_back("first " + std::to_string(id) + " " + std::to_string(a) + " " + std::to_string(b)); }
void Second(DWORD id, WORD, WORD) { s_calls.push_back("second " + std::to_string(id)); }
std::string Call(const char* who, DWORD id) { return std::string(who) + " " + std::to_string(id); }
} // namespace

TEST_F(EqTest, NotificationRegistryHasOneListForEachOfItsFourIds)
{
    const DWORD base = EQ_NOTIFY_BASE;
    // the ids of the three ranges; a notification without procedures does nothing
    for (DWORD id : {base, base + 0x3E8, base + 0x7D0}) {
        s_calls.clear();
        agbMsgNotify(id, 1, 2);
        EXPECT_TRUE(s_calls.empty());
        ASSERT_EQ(1, agbNotifyReg(First, id)) << id;
        ASSERT_EQ(1, agbNotifyReg(Second, id)) << id;
        ASSERT_EQ(1, agbNotifyReg(First, id)) << id;  // called twice
        agbMsgNotify(id, 3, 4);
        const std::string one = "first " + std::to_string(id) + " 3 4";
        EXPECT_EQ((std::vector<std::string>{one, Call("second", id), one}), s_calls) << id;
    }
    // other ids have no list
    for (DWORD id : {base - 1, base + 2, base + 0x3E9, base + 0x7D1, base ^ 0x30000}) {
        EXPECT_EQ(0, agbNotifyReg(First, id)) << id;
        s_calls.clear();
        agbMsgNotify(id, 0, 0);
        EXPECT_TRUE(s_calls.empty()) << id;
    }
    EXPECT_EQ(0, agbNotifyReg(nullptr, base));
#ifdef EQUIP_SANITARY
    EXPECT_EQ(0x60000u, base);
#else
    EXPECT_EQ(0x50000u, base);
#endif
}
