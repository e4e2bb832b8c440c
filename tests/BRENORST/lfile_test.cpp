// File helpers.
#include <gtest/gtest.h>
#include "BRENORST/BRENORST.h"
#include <string>

namespace {

// Checks the file helpers in a folder under the temp directory whose name holds the process id, so
// runs at the same time do not meet. SetUp only forms the path; a test that needs the folder
// creates it with lfileCreateSubDir. Write and Read go through the library's own open and close
// calls. TearDown removes the known names, and a new file or folder in a test has to be added to
// its list.
struct FileFixture : ::testing::Test {
    std::string root;
    void SetUp() override
    {
        char tmp[MAX_PATH];
        GetTempPathA(MAX_PATH, tmp);
        root = std::string(tmp) + "brenorst_lfile_" + std::to_string(GetCurrentProcessId());
    }
    void TearDown() override
    {
        // Deeper names come before their parents, because RemoveDirectoryA takes only empty
        // folders. Each name is tried as a file and as a folder, and the call that does not fit
        // simply fails.
        for (const char* f : {"\\a.txt", "\\b.txt", "\\sub\\deep\\down", "\\sub\\deep", "\\sub\\表\\ソ", "\\sub\\表",
                              "\\sub"}) {
            std::string p = root + f;
            // DeleteFileA refuses a file marked read-only.
            SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(p.c_str());
            RemoveDirectoryA(p.c_str());
        }
        RemoveDirectoryA(root.c_str());
    }
    void Write(const std::string& path, const char* text)
    {
        HANDLE h = lcfileOpenWrite(path.c_str(), CREATE_ALWAYS, 0);
        // A failed ASSERT leaves only this method; the calling test goes on.
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD n;
        WriteFile(h, text, (DWORD)strlen(text), &n, nullptr);
        lcfileCloseHandle(h);
    }
    std::string Read(const std::string& path)
    {
        HANDLE h = lcfileOpenRead(path.c_str(), 0);
        if (h == INVALID_HANDLE_VALUE)
            return "<none>";
        // Contents beyond 64 bytes are cut off, so the tests have to keep their texts shorter.
        char buf[64];
        DWORD n = 0;
        ReadFile(h, buf, sizeof buf, &n, nullptr);
        lcfileCloseHandle(h);
        return std::string(buf, n);
    }
};

TEST_F(FileFixture, CheckPathAndNestedFolders)
{
    // The answer is -1 when nothing is there, 0 for a file and 1 for a folder.
    EXPECT_EQ(lfileCheckPath(root.c_str()), -1);
    EXPECT_EQ(lfileCheckPath(""), -1);
    std::string deep = root + "\\sub\\deep\\down\\";
    // Not even root exists yet, so this one call has to create four levels.
    ASSERT_TRUE(lfileCreateSubDir(deep.c_str()));
    EXPECT_EQ(lfileCheckPath((root + "\\sub\\deep\\down").c_str()), 1);
    EXPECT_TRUE(lfileCreateSubDir(deep.c_str()));   // existing: fine
    // Both names end with the byte 0x5C, which is no separator here.
    std::string kanji = root + "\\sub\\表\\ソ\\";
    // A search byte by byte would split 表 (0x95 0x5C) in the middle and create a folder with a
    // broken name.
    ASSERT_TRUE(lfileCreateSubDir(kanji.c_str()));
    EXPECT_EQ(lfileCheckPath((root + "\\sub\\表\\ソ").c_str()), 1);
    Write(root + "\\a.txt", "first");
    EXPECT_EQ(lfileCheckPath((root + "\\a.txt").c_str()), 0);
    EXPECT_FALSE(lfileCreateSubDir((root + "\\a.txt").c_str()));
}

TEST_F(FileFixture, CopyReplacesTheTargetAndStampsIt)
{
    ASSERT_TRUE(lfileCreateSubDir(root.c_str()));
    std::string a = root + "\\a.txt", b = root + "\\b.txt";
    Write(a, "source");
    FILETIME old = {0x10000000, 0x01B00000};   // long ago
    HANDLE h = CreateFileA(a.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFileTime(h, nullptr, nullptr, &old);
    CloseHandle(h);
    // Longer than the source, so a copy that failed to cut the target would leave a visible tail.
    Write(b, "old contents that are longer");

    auto writeTime = [](const std::string& p) {
        WIN32_FILE_ATTRIBUTE_DATA d;
        GetFileAttributesExA(p.c_str(), GetFileExInfoStandard, &d);
        // The two halves form one 64-bit number, so times compare as integers.
        return ((unsigned long long)d.ftLastWriteTime.dwHighDateTime << 32) | d.ftLastWriteTime.dwLowDateTime;
    };
    ASSERT_TRUE(lcfileCopy(a.c_str(), b.c_str(), LCFILE_COPY_KEEPTIME));
    EXPECT_EQ(Read(b), "source");
    EXPECT_EQ(writeTime(b), writeTime(a));
    ASSERT_TRUE(lcfileCopy(a.c_str(), b.c_str(), 0));
    // The source still carries its old stamp, so any current time on the copy is greater.
    EXPECT_GT(writeTime(b), writeTime(a));
    EXPECT_FALSE(lcfileCopy((root + "\\missing").c_str(), b.c_str(), 0));
    EXPECT_EQ(lcfileOpenRead((root + "\\missing").c_str(), 0), INVALID_HANDLE_VALUE);
    // 0 is no valid creation disposition, so the open fails although the file exists.
    EXPECT_EQ(lcfileOpenWrite(a.c_str(), 0, 0), INVALID_HANDLE_VALUE);
}

} // namespace

namespace {

std::string Head(const std::string& path, DWORD cb = 16)
{
    char buf[16];
    int n = lcfileReadHead(path.c_str(), buf, cb);
    // A negative count means that the file could not be read; 0 is a valid empty head. The buffer
    // limits cb to 16.
    return n < 0 ? "<none>" : std::string(buf, n);
}

// Another holder that lets nobody else open the file.
HANDLE Exclusive(const std::string& path)
{
    // With share mode 0 other opens for reading fail until the handle is closed, so a Head that
    // still answers must come from memory.
    return CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

} // namespace

TEST_F(FileFixture, HeadsAreKeptInsideAScopeWhileTheFileStaysAsItWas)
{
    ASSERT_TRUE(lfileCreateSubDir(root.c_str()));
    const std::string a = root + "\\a.txt", b = root + "\\b.txt";
    Write(a, "alpha-head");
    Write(b, "beta");
    EXPECT_EQ(Head(a, 5), "alpha");
    EXPECT_EQ(Head(a, 0), "");
    EXPECT_EQ(Head(root + "\\missing"), "<none>");
    {
        HANDLE h = Exclusive(a);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        EXPECT_EQ(Head(a), "<none>") << "outside a scope every read opens the file";
        CloseHandle(h);
    }
    {
        LCFILE_CHeadScope scope;
        EXPECT_EQ(Head(a), "alpha-head");
        HANDLE h = Exclusive(a);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        // A shorter request is served from the front of the longer head already kept.
        EXPECT_EQ(Head(a, 5), "alpha") << "kept";
        CloseHandle(h);
        // another path, a larger file, a file stamped anew: each read again
        EXPECT_EQ(Head(b), "beta");
        EXPECT_EQ(Head(a), "alpha-head");
        Write(a, "alpha-head-longer");
        // The file now has 17 bytes, and the head stops at 16.
        EXPECT_EQ(Head(a), "alpha-head-longe");
        Write(a, "ALPHA-HEAD-LONGER");
        HANDLE w = CreateFileA(a.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(w, INVALID_HANDLE_VALUE);
        // The rewritten file has the same 17 bytes in size, and its write time might fall on the
        // same clock tick. A fixed stamp makes the change certain to be visible.
        FILETIME t = {0x12345678, 0x01D00000};
        EXPECT_TRUE(SetFileTime(w, nullptr, nullptr, &t));
        CloseHandle(w);
        EXPECT_EQ(Head(a), "ALPHA-HEAD-LONGE") << "same size, new time stamp";
        {
            // Scopes nest, and the end of an inner one must not drop what the outer one keeps.
            LCFILE_CHeadScope inner;
        }
        h = Exclusive(a);
        EXPECT_EQ(Head(a, 5), "ALPHA") << "an inner scope's end keeps the outer one's head";
        CloseHandle(h);
    }
    HANDLE h = Exclusive(a);
    EXPECT_EQ(Head(a), "<none>") << "the last scope's end lets the head go";
    CloseHandle(h);
}
