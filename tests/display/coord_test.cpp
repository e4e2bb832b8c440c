// The real-to-integer mapping of a drawing and the window conversions
// built on it.
#include <gtest/gtest.h>
#include <windows.h>
#include <cmath>
#include <limits>
#include "NXBCOMMN/bcmnCoord.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/BGB_CWin.h"

namespace {

// The tests follow the mapping from real coordinates to a 32-bit integer grid through three
// levels: the bare conversion record, the record kept by a drawing, and the client conversions of
// a window on that drawing. A record's factor k and its bounds come from the coordinate size,
// while a window adds an origin and a ratio of grid units per pixel. The expected values sit
// mostly at rounding steps and at the ends of the 32-bit range.
BGB_CoordRec Rec(double s)
{
    BGB_CoordRec r;
    bcmnMakeCoordRec(s, &r);
    return r;
}

} // namespace

// The factor is 4e9 / size and the bounds are half the size to each side. For 4e6 that gives k =
// 1000 and bounds of 2e6, so inner values stay within two thousand million and the extreme LONG
// values mark what lies outside. The upper bound itself already saturates, the lower one still
// converts, and NaN counts as below.
TEST(Coord, TheMappingRoundsTowardNegativeInfinityAndSaturatesAtBothBounds)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double size, v;
        LONG want;
    } cases[] = {
        // size code 0: k = 1000
        {4e6, 0.0, 0},
        {4e6, 0.5 / 1000, 0},
        {4e6, -0.5 / 1000, -1},
        {4e6, 1.0 / 1000, 1},
        {4e6, -1.0 / 1000, -1},
        {4e6, -1.5 / 1000, -2},
        {4e6, 123.4567, 123456},
        {4e6, -123.4567, -123457},
        {4e6, 2e6, (LONG)0x7FFFFFFF},                        // at the upper bound
        {4e6, 3e6, (LONG)0x7FFFFFFF},
        {4e6, std::nextafter(2e6, 0.0), 1999999999},         // just below it
        {4e6, -2e6, -2000000000},                            // at the lower bound
        {4e6, std::nextafter(-2e6, -inf), (LONG)0x80000000}, // just below it
        {4e6, -inf, (LONG)0x80000000},
        {4e6, inf, (LONG)0x7FFFFFFF},
        {4e6, nan, (LONG)0x80000000},
        // size code 1: k = 100; size code 3: k = 1
        {4e7, 0.015, 1},
        {4e7, -0.015, -2},
        {4e9, -0.25, -1},
        {4e9, 1999999999.75, 1999999999},
    };
    for (const Case& c : cases) EXPECT_EQ(bcmnRealToInt(Rec(c.size), c.v), c.want) << c.size << " " << c.v;
    BGB_CoordRec r = Rec(4e7);
    EXPECT_DOUBLE_EQ(r.k, 100.0);
    EXPECT_DOUBLE_EQ(r.lower, -2e7);
    // sizes that are no positive finite number give the record of 4e6
    for (double bad : {0.0, -4e6, inf, nan}) {
        BGB_CoordRec b;
        // A refused size returns false but still fills the record, so a caller can go on with the
        // default.
        EXPECT_FALSE(bcmnMakeCoordRec(bad, &b)) << bad;
        EXPECT_DOUBLE_EQ(b.k, 1000.0) << bad;
    }
}

TEST(Coord, ADrawingsRangeKindSetsItsCoordinateSizeAndRaisesItsRedrawFlags)
{
    BGB_CZum* zum = bgbZumNew();
    EXPECT_DOUBLE_EQ(zum->GetCoordRec().k, 1000.0);
    // Each range kind is a factor of ten: kind 2 gives 4e6 * 100 = 4e8, and k = 4e9 / 4e8 = 10.
    ASSERT_TRUE(zum->SetRangeKind(2));
    EXPECT_DOUBLE_EQ(zum->GetCoordRec().size, 4e8);
    EXPECT_DOUBLE_EQ(zum->GetCoordRec().k, 10.0);
    EXPECT_EQ(zum->GetRangeKind(), 2);
    EXPECT_EQ(zum->GetRedrawFlag(0), 1);
    EXPECT_EQ(zum->GetRedrawFlag(1), 1);
    EXPECT_EQ(zum->GetRedrawFlag(2), 0);
    EXPECT_FALSE(zum->SetCoordSize(0.0));
    EXPECT_DOUBLE_EQ(zum->GetCoordRec().size, 4e8) << "a refused size keeps the record";
    bgbZumDelete(zum);
}

TEST(Coord, WindowConversionsUseTheOriginAtTheTopLeftAndNeverOverflow)
{
    BGB_CZum* zum = bgbZumNew();
    BGB_CWin* win = bgbWinNew(zum);
    win->SetZrat(100);
    win->SetOrigin(-1000, 5000);
    POINT p;
    EXPECT_EQ(bcmnIntToClientPt(win, tagPT{-1000, 5000}, &p), 0);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    // One unit left of and above the origin is -0.01 pixel on both axes. Truncation would put it
    // in pixel 0 together with the points inside.
    EXPECT_EQ(bcmnIntToClientPt(win, tagPT{-1001, 5001}, &p), 0);
    EXPECT_EQ(p.x, -1) << "floor, not truncation";
    EXPECT_EQ(p.y, -1);
    EXPECT_EQ(bcmnIntToClientPt(win, tagPT{-901, 4901}, &p), 0);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    tagPT ip;
    // The grid's y grows upward and the client's downward: x = -1000 + 3 * 100 = -700, y = 5000 -
    // 4 * 100 = 4600.
    EXPECT_EQ(bcmnClientToIntPt(win, POINT{3, 4}, &ip), 0);
    EXPECT_EQ(ip.x, -700);
    EXPECT_EQ(ip.y, 4600);
    tagRPT rp;
    EXPECT_EQ(bcmnClientToRealPt(win, POINT{3, 4}, &rp), 0);
    EXPECT_DOUBLE_EQ(rp.x, -0.7);
    EXPECT_DOUBLE_EQ(rp.y, 4.6);
    EXPECT_EQ(bcmnClientToIntLen(win, 7), 700);

    // the largest ratio and client: the visible area saturates
    win->SetZrat(0x7FFFFFFF);
    // The origin lies 255 units from the right end of the grid, while 30000 pixels at this ratio
    // span about 6.4e13 units, far more than 32 bits hold.
    win->SetOrigin(0x7FFFFF00, (LONG)0x80000100);
    tagIAREA a;
    bcmnVisibleIntArea(win, 30000, 30000, &a);
    EXPECT_EQ(a.right, (LONG)0x7FFFFFFF);
    EXPECT_EQ(a.bottom, (LONG)0x80000000);
    RECT rc;
    EXPECT_EQ(bcmnIntToClientArea(win, tagIAREA{(LONG)0x80000000, (LONG)0x80000000, 0x7FFFFFFF, 0x7FFFFFFF}, &rc), 0);
    // The return code tells the cases apart: 0 for an exact result, 2 for a clamped one, and 1 for
    // a null window as tested below.
    EXPECT_EQ(bcmnClientToIntPt(win, POINT{30000, 30000}, &ip), 2) << "clamped to 32 bits";
    EXPECT_EQ(ip.x, (LONG)0x7FFFFFFF);
    EXPECT_EQ(ip.y, (LONG)0x80000000);
    // a zero client shows the origin alone
    bcmnVisibleIntArea(win, 0, 0, &a);
    EXPECT_EQ(a.left, a.right);
    EXPECT_EQ(a.top, a.bottom);

    // moving the origin stops at the grid's edge and tells the move made
    win->SetZrat(10);
    win->SetOrigin(0x7FFFFFF0, 0);
    LONG lx = 100, ly = -5;
    // The distances are passed in and out: from 0x7FFFFFF0 only 15 of the 100 units remain, and lx
    // reports those 15.
    EXPECT_EQ(bcmnMoveAUIntOrigin(win, &lx, &ly, 1), 1);
    EXPECT_EQ(lx, 15);
    EXPECT_EQ(ly, -5);
    LONG ox, oy;
    win->GetOrigin(&ox, &oy);
    EXPECT_EQ(ox, (LONG)0x7FFFFFFF);
    EXPECT_EQ(oy, -5);
    lx = 1;
    ly = 0;
    EXPECT_EQ(bcmnMoveAUIntOrigin(win, &lx, &ly, 1), 0) << "nothing left to move";
    EXPECT_EQ(lx, 0);
    EXPECT_EQ(bcmnIntToClientPt(nullptr, tagPT{0, 0}, &p), 1);
    bgbWinDelete(win);
    bgbZumDelete(zum);
}
