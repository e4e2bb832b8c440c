// Init registry: group order, stop at a failure, drawings and windows.
#include <string>
#include <vector>
#include "base_fixture.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/BGB_CWin.h"

namespace {
std::vector<std::string> g_calls;
int g_failAt = 0;   // the procedure number that answers 0

int Answer(int n, WORD a, WORD b)
{
    g_calls.push_back(std::to_string(n) + ":" + std::to_string(a) + "," + std::to_string(b));
    return n == g_failAt ? 0 : 1;
}
int P1(WORD a, WORD b) { return Answer(1, a, b); }
int P2(WORD a, WORD b) { return Answer(2, a, b); }
int P3(WORD a, WORD b) { return Answer(3, a, b); }
int P4(WORD a, WORD b) { return Answer(4, a, b); }

std::vector<int> Order()
{
    std::vector<int> r;
    for (auto& c : g_calls)
        r.push_back(c[0] - '0');
    return r;
}

class InitRegistry : public BaseServices {
protected:
    void SetUp() override
    {
        BaseServices::SetUp();
        g_calls.clear();
        g_failAt = 0;
    }
    // P3 in group 970, P1 and P4 in 550 (in that order), P2 in 960.
    void RegisterAll(int kind)
    {
        ASSERT_TRUE(binitNotifyRegist(&P3, 970, kind));
        ASSERT_TRUE(binitNotifyRegist(&P1, 550, kind));
        ASSERT_TRUE(binitNotifyRegist(&P2, 960, kind));
        ASSERT_TRUE(binitNotifyRegist(&P4, 550, kind));
    }
};
}  // namespace

TEST_F(InitRegistry, StartsRunInGroupOrderAndEndsInReverse)
{
    const int starts[3] = {BINIT_SYS_INIT, BINIT_ZUM_INIT, BINIT_WIN_INIT};
    for (int kind : starts) {
        RegisterAll(kind);
        RegisterAll(kind + 1);
    }
    EXPECT_EQ(binitGetRegistCount(BINIT_SYS_INIT), 4);

    ASSERT_TRUE(binitSysInit(0));
    EXPECT_EQ(Order(), (std::vector<int>{1, 4, 2, 3}));
    g_calls.clear();

    WORD zid = binitZumInit(BINIT_NEW_ID, 0);
    ASSERT_NE(zid, 0);
    EXPECT_EQ(Order(), (std::vector<int>{1, 4, 2, 3}));
    EXPECT_EQ(g_calls[0], std::to_string(1) + ":" + std::to_string(zid) + ",0");
    BGB_CZum* zum = bgbZidToPtr(zid);
    ASSERT_NE(zum, nullptr);
    EXPECT_EQ(zum->GetId(), zid);
    g_calls.clear();

    WORD wid = binitWinInit(zid, BINIT_NEW_ID, 0);
    ASSERT_NE(wid, 0);
    EXPECT_EQ(Order(), (std::vector<int>{1, 4, 2, 3}));
    ASSERT_NE(bgbWidToPtr(zid, wid), nullptr);
    EXPECT_EQ(bgbWidToPtr(zum, wid), bgbWidToPtr(zid, wid));
    EXPECT_EQ(bgbWidToPtr(zid, wid)->GetId(), wid);
    g_calls.clear();

    // Drawing end with mode 0 ends its window first, then the drawing.
    ASSERT_TRUE(binitZumExit(zid, 0));
    EXPECT_EQ(Order(), (std::vector<int>{3, 2, 4, 1, 3, 2, 4, 1}));
    EXPECT_EQ(bgbZidToPtr(zid), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)BGB_ERR_NOT_FOUND);
    g_calls.clear();

    ASSERT_TRUE(binitSysExit(0));
    EXPECT_EQ(Order(), (std::vector<int>{3, 2, 4, 1}));
}

TEST_F(InitRegistry, AFailingStartStopsAndAFailingEndRunsTheRest)
{
    RegisterAll(BINIT_SYS_INIT);
    RegisterAll(BINIT_SYS_EXIT);
    g_failAt = 2;
    EXPECT_FALSE(binitSysInit(0));
    EXPECT_EQ(Order(), (std::vector<int>{1, 4, 2}));
    g_calls.clear();
    EXPECT_FALSE(binitSysExit(0));
    EXPECT_EQ(Order(), (std::vector<int>{3, 2, 4, 1}));
}

TEST_F(InitRegistry, AFailedDrawingStartLeavesNoDrawing)
{
    RegisterAll(BINIT_ZUM_INIT);
    RegisterAll(BINIT_ZUM_EXIT);
    int before = bgbGetZumCount();
    g_failAt = 2;
    EXPECT_EQ(binitZumInit(BINIT_NEW_ID, 0), 0);
    EXPECT_EQ(bgbGetZumCount(), before);
    // the drawing ends ran for what had started
    EXPECT_EQ(Order(), (std::vector<int>{1, 4, 2, 3, 2, 4, 1}));
    // restarting an unknown drawing fails without running anything
    g_calls.clear();
    EXPECT_EQ(binitZumInit(999, 1), 0);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(InitRegistry, ModeOneKeepsTheDrawingForARestart)
{
    WORD zid = binitZumInit(BINIT_NEW_ID, 0);
    ASSERT_NE(zid, 0);
    WORD wid = binitWinInit(zid, BINIT_NEW_ID, 0);
    ASSERT_NE(wid, 0);
    RegisterAll(BINIT_ZUM_INIT);
    ASSERT_TRUE(binitWinExit(zid, wid, 1));
    ASSERT_TRUE(binitZumExit(zid, 1));
    ASSERT_NE(bgbZidToPtr(zid), nullptr);
    ASSERT_NE(bgbWidToPtr(zid, wid), nullptr);
    EXPECT_EQ(binitZumInit(zid, 1), zid);
    EXPECT_EQ(Order(), (std::vector<int>{1, 4, 2, 3}));
    EXPECT_EQ(binitWinInit(zid, wid, 1), wid);
}

TEST_F(InitRegistry, RefusesBadRegistrationsAndIdsAreReused)
{
    EXPECT_FALSE(binitNotifyRegist(nullptr, 550, 1));
    EXPECT_FALSE(binitNotifyRegist(&P1, 550, 0));
    EXPECT_FALSE(binitNotifyRegist(&P1, 550, 7));
    WORD a = binitZumInit(BINIT_NEW_ID, 0);
    WORD b = binitZumInit(BINIT_NEW_ID, 0);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(bgbZidToPtr(0), nullptr);
    ASSERT_TRUE(binitZumExit(a, 0));
    EXPECT_EQ(binitZumInit(BINIT_NEW_ID, 0), a);
}
