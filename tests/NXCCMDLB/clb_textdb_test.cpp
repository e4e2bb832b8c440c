// The sectioned text database: reading keys, serial lists and sections in
// code page 932, and the rewrites of SetValue and SetSerialData.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "NXCCMDLB/ClbTextDB.h"

namespace {

// Gives each test a text file of its own and checks how ClbTextDB reads and rewrites it. Put and
// Get handle the raw bytes, so line ends and code page 932 characters are compared exactly, apart
// from the class under test. A test either lays down a file with Put and reads it through the
// class, or writes through the class and inspects the result with Get.
class ClbTextDBTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char dir[MAX_PATH];
        GetTempPathA(MAX_PATH, dir);
        // Process id and test name in the path keep parallel runs from sharing a file.
        m_path = std::string(dir) + "vq_h9_clb_" + std::to_string(GetCurrentProcessId()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".nxs";
        DeleteFileA(m_path.c_str());
    }
    void TearDown() override { DeleteFileA(m_path.c_str()); }
    void Put(const std::string& text)
    {
        HANDLE h = CreateFileA(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        DWORD n = 0;
        WriteFile(h, text.data(), (DWORD)text.size(), &n, nullptr);
        CloseHandle(h);
    }
    std::string Get()
    {
        HANDLE h = CreateFileA(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return "<none>";
        char buf[4096];
        DWORD n = 0;
        ReadFile(h, buf, sizeof(buf), &n, nullptr);
        CloseHandle(h);
        return std::string(buf, n);
    }
    std::string m_path;
};

TEST_F(ClbTextDBTest, ReadsKeysOfTheirSectionOnly)
{
    // The third section's header ends in the trail byte 0x5D of a
    // double-byte character: it is no header, its lines stay in 部品.
    Put("; comment\r\n[部品]\r\nA=1\r\nB=x=y\r\nA=2\nlist entry\r\n[部‐\r\nC=3\r\n[他]\r\nA=9\r\n");
    ClbTextDB db(m_path.c_str(), "部品");
    struct Case {
        // Null stands for the section named in the constructor, here 部品.
        const char* section;
        const char* key;
        BOOL found;
        const char* value;
    } cases[] = {
        {nullptr, "A", TRUE, "1"},         // the first of two
        {nullptr, "B", TRUE, "x=y"},       // the value keeps its '='
        {nullptr, "C", TRUE, "3"},         // not a header line before it
        {"他", "A", TRUE, "9"},
        {nullptr, "a", FALSE, "dflt"},     // case counts
        {"部‐", "C", FALSE, "dflt"},
        {"なし", "A", FALSE, "dflt"},
    };
    for (const Case& c : cases) {
        CString v;
        EXPECT_EQ(c.found, db.GetValue(c.section, c.key, &v, "dflt")) << c.key;
        EXPECT_STREQ(c.value, v) << c.key;
    }
    CStringArray keys, values;
    // Lines holding a '=' are entries, and repeats are kept: A, B, A, C make four. The two lines
    // without one form the serial list read below.
    ASSERT_EQ(4, db.GetAllEntries(&keys, &values));
    EXPECT_STREQ("A", keys[0]);
    EXPECT_STREQ("B", keys[1]);
    EXPECT_STREQ("2", values[2]);
    EXPECT_STREQ("C", keys[3]);
    CStringArray serial;
    ASSERT_EQ(2, db.GetSerialData("部品", &serial));
    EXPECT_STREQ("list entry", serial[0]);
    EXPECT_STREQ("[部‐", serial[1]);
}

TEST_F(ClbTextDBTest, SetValueReplacesAppendsAndAddsSections)
{
    ClbTextDB db(m_path.c_str(), "S");
    CString v;
    EXPECT_FALSE(db.GetValue("K", &v));  // a missing file reads as empty
    EXPECT_TRUE(db.SetValue("K", "1"));
    EXPECT_TRUE(db.SetValue("T", "K", "2"));
    // L goes to the end of section S, ahead of [T], although T was written last.
    EXPECT_TRUE(db.SetValue("L", "3"));
    EXPECT_TRUE(db.SetValue("K", "4"));
    // A '=' in the key would be taken for the separator on reading back, so the key is refused.
    EXPECT_FALSE(db.SetValue("X=Y", "5"));
    EXPECT_EQ("[S]\r\nK=4\r\nL=3\r\n[T]\r\nK=2\r\n", Get());

    CStringArray list;
    list.Add("one");
    list.Add("二");
    // The list replaces the whole body of S, K and L included, and leaves T alone.
    EXPECT_TRUE(db.SetSerialData("S", list));
    EXPECT_EQ("[S]\r\none\r\n二\r\n[T]\r\nK=2\r\n", Get());
    CStringArray bad;
    bad.Add("a=b");
    // An item with a '=' would read back as an entry; the refusal leaves the two earlier items in
    // place, as the count below shows.
    EXPECT_FALSE(db.SetSerialData("S", bad));
    EXPECT_EQ(2, db.GetSerialData("S", nullptr));
}

TEST_F(ClbTextDBTest, RefusesOversizedFiles)
{
    HANDLE h = CreateFileA(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // Moving the pointer past the end and setting the end there makes a file one byte over the
    // limit without writing its content.
    SetFilePointer(h, CLB_TEXTDB_MAX_FILE + 1, nullptr, FILE_BEGIN);
    SetEndOfFile(h);
    CloseHandle(h);
    ClbTextDB db(m_path.c_str(), "S");
    CString v;
    EXPECT_FALSE(db.GetValue("K", &v, "d"));
    EXPECT_STREQ("d", v);
    // Writing is refused too, so an oversized file is not replaced by a small new one.
    EXPECT_FALSE(db.SetValue("K", "1"));
}

} // namespace
