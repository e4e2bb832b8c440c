// Settings records of the equipment settings library.
#include "eq_fixture.h"
#include "NXZCOMMN/ZGB_Color.h"
#include "NXZCOMMN/ZGB_CZum.h"

TEST(EqRecords, ColourNumbersAndRGBColours)
{
    // gotNo is the number read back. 256 is the one number here that makes the colour an RGB one,
    // with value 0; 0 and 999 are replaced by colour 1.
    struct Case {
        int no;
        bool rgb;
        int gotNo;
        COLORREF value;
    } cases[] = {
        {1, false, 1, RGB(255, 255, 255)},
        {2, false, 2, RGB(255, 0, 0)},
        {16, false, 16, RGB(0, 0, 0)},
        {255, false, 255, RGB(255, 255, 255)},
        {256, true, 256, 0},
        {0, false, 1, RGB(255, 255, 255)},   // outside the table: colour 1
        {999, false, 1, RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        ZGB_CColor col;
        col.SetColorNo(c.no);
        EXPECT_EQ(c.rgb, (bool)col.IsRGB()) << c.no;
        EXPECT_EQ(c.gotNo, col.GetColorNo()) << c.no;
        EXPECT_EQ(c.value, col.GetRGB()) << c.no;
    }
    ZGB_CColor col;
    col.SetRGB(RGB(1, 2, 3));
    // An RGB colour has the top bit of its word set, so the word is negative when read as a LONG.
    EXPECT_TRUE((LONG)col.GetWord() < 0);
    EXPECT_EQ(RGB(1, 2, 3), col.GetRGB());
}

TEST(EqRecords, SettingsCopyWholeAndCompareByTheirParts)
{
    ZGB_CShoki a;
    // Index 119 is the last valid one, as 120 gives a null pointer below; filling it lets the
    // comparison cover the end of the array.
    a.GetPyoto(119)->SetYotoName("最後の配管");
    a.GetDyoto(39)->SetLayerEx(200, 9);
    a.SetLayName(1);
    ZGB_CSysGbl gbl;
    a.SetSysGbl(&gbl);
    ZGB_CShoki b(a);
    EXPECT_TRUE(b == a);
    EXPECT_EQ(&gbl, b.GetSysGbl());
    // The second value is not kept as given: 9 comes back as 1.
    EXPECT_EQ(1, b.GetDyoto(39)->GetLayerEx().GetSub());
    EXPECT_EQ(nullptr, a.GetPyoto(120));
    EXPECT_EQ(nullptr, a.GetDyoto(-1));
    b.GetPyoto(0)->SetHyoji(1);
    EXPECT_FALSE(b == a);
    b = a;
    EXPECT_TRUE(b == a);
    // a long name is cut and stays terminated
    a.GetDyoto(0)->SetYotoName("0123456789012345678901234567890123456789");
    // Forty characters go in and 28 are kept.
    EXPECT_EQ(28u, strlen(a.GetDyoto(0)->GetYotoName()));
    EXPECT_EQ(1, gbl.init);
}

TEST(EqRecords, EquipmentDrawingObjectsByDrawingId)
{
    ZGB_CSys sys;
    EXPECT_EQ(nullptr, sys.ZumCreate(0));
    ZGB_CZum* z = sys.ZumCreate(7);
    ASSERT_NE(nullptr, z);
    // Creating an id that exists returns the same object, so a pointer obtained earlier stays
    // good.
    EXPECT_EQ(z, sys.ZumCreate(7));
    EXPECT_EQ(z, sys.ZidToPtr(7));
    EXPECT_EQ(nullptr, sys.ZidToPtr(6));
    EXPECT_EQ(nullptr, sys.ZidToPtr(8));
    EXPECT_TRUE(sys.ZumDestroy(7));
    EXPECT_EQ(nullptr, sys.ZidToPtr(7));
    // Destroying an id that was never created also counts as success.
    EXPECT_TRUE(sys.ZumDestroy(500));
}

TEST(EqRecords, WindowRecordsOfADrawingRecord)
{
    AGB_CZum rec(3);
    EXPECT_EQ(0, rec.WinCreate(0));
    EXPECT_EQ(4, rec.WinCreate(4));
    ASSERT_NE(nullptr, rec.WidToPtr(4));
    EXPECT_EQ(4, rec.WidToPtr(4)->m_wWid);
    for (WORD w : {(WORD)0, (WORD)2, (WORD)5}) {
        // The error code is cleared for each id, so the check cannot pass on the code left by the
        // one before.
        SetLastError(0);
        EXPECT_EQ(nullptr, rec.WidToPtr(w)) << w;
        EXPECT_EQ((DWORD)BGB_ERR_NOT_FOUND, GetLastError()) << w;
    }
    EXPECT_EQ(1, rec.WinDestroy(4));
    EXPECT_EQ(nullptr, rec.WidToPtr(4));
    EXPECT_EQ(1, rec.WinDestroy(9));
    // a record without a drawing has no levels
    EXPECT_EQ(0.0, rec.GetUpperLevel());
    EXPECT_EQ(0, rec.GetKaidakaPriority());
}
