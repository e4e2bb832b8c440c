// Memory files.
#include <gtest/gtest.h>
#include "BRENORST/BRENORST.h"
#include <cstring>

namespace {

// Checks a file held in memory, with a size and a position that reads and writes move forward as
// in a disk file. Writing past the room enlarges the block where growth is allowed, and a lock
// gives direct access to the bytes but keeps the block in place. The tests follow size and
// position through growth, gaps, shrinking and refused calls.
TEST(MemoryFile, WriteSeekReadAcrossGrowth)
{
    HLMEMFILE f = lmemfileCreate(4, 3);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(lmemfileGetSize(f), 0u);
    // Ten bytes do not fit the initial room of 4, so the block has to grow during the write.
    ASSERT_TRUE(lmemfileWrite(f, "abcdefghij", 10));
    EXPECT_EQ(lmemfileGetSize(f), 10u);
    EXPECT_EQ(lmemfileGetPos(f), 10u);
    char buf[16] = {};
    EXPECT_EQ(lmemfileRead(f, buf, 4), 0u);   // at the end
    ASSERT_TRUE(lmemfileRewind(f));
    EXPECT_EQ(lmemfileRead(f, buf, 4), 4u);
    EXPECT_EQ(std::memcmp(buf, "abcd", 4), 0);
    EXPECT_EQ(lmemfileSeek(f, -2, FILE_END), 8u);
    EXPECT_EQ(lmemfileRead(f, buf, 16), 2u);   // stops at the size
    EXPECT_EQ(std::memcmp(buf, "ij", 2), 0);
    // The position is 10 after the last read, so -11 would lead before the start.
    EXPECT_EQ(lmemfileSeek(f, -11, FILE_CURRENT), (DWORD)-1);
    EXPECT_EQ(lmemfileSeek(f, 12, FILE_BEGIN), 12u);   // a write here fills the gap
    // Seeking past the end left the size at 10. The write at 12 makes it 13 and the skipped bytes
    // 10 and 11 zero.
    ASSERT_TRUE(lmemfileWrite(f, "Z", 1));
    EXPECT_EQ(lmemfileGetSize(f), 13u);
    const char* p = static_cast<const char*>(lmemfileLock(f));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p, "abcdefghij\0\0Z", 13), 0);
    lmemfileUnlock(f);
    EXPECT_TRUE(lmemfileDestroy(f));
}

TEST(MemoryFile, SizeLockAndReset)
{
    HLMEMFILE f = lmemfileCreate(0, 16);
    ASSERT_TRUE(lmemfileSetSize(f, 40));
    EXPECT_EQ(lmemfileGetSize(f), 40u);
    lmemfileSeek(f, 30, FILE_BEGIN);
    ASSERT_NE(lmemfileLock(f), nullptr);
    EXPECT_FALSE(lmemfileSetSize(f, 80));   // the block cannot move while locked
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_LOCKED);
    EXPECT_TRUE(lmemfileWrite(f, "x", 1));   // within the size: allowed
    EXPECT_TRUE(lmemfileUnlock(f));
    ASSERT_TRUE(lmemfileSetSize(f, 10));
    // The position was 31 after the write at 30, so shrinking to 10 has to pull it back.
    EXPECT_EQ(lmemfileGetPos(f), 10u);   // kept within the size
    ASSERT_TRUE(lmemfileReset(f));
    EXPECT_EQ(lmemfileGetSize(f), 0u);
    EXPECT_EQ(lmemfileGetPos(f), 0u);
    lmemfileDestroy(f);
}

TEST(MemoryFile, WithoutGrowthItKeepsItsRoom)
{
    HLMEMFILE f = lmemfileCreate(8, 0);
    EXPECT_TRUE(lmemfileWrite(f, "12345678", 8));
    // All 8 bytes are used and the growth step is 0, so the write fails and the size stays.
    EXPECT_FALSE(lmemfileWrite(f, "9", 1));
    EXPECT_EQ(lmemfileGetSize(f), 8u);
    lmemfileDestroy(f);
    EXPECT_EQ(lmemfileGetSize(nullptr), 0u);
    EXPECT_FALSE(lmemfileWrite(nullptr, "a", 1));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
}

} // namespace
