/*
 * Checks the built program and its platform from inside: the image headers and type sizes are
 * those of 32-bit x86, C++ exceptions travel between DLLs loaded at run time, and narrow literals,
 * the ANSI code page and the Cp932 helpers agree on code page 932. The tests are independent of
 * one another; the two on exceptions share the Library holder to load tc_catcher.dll and look up
 * its exports.
 */
#include <windows.h>
#include <gtest/gtest.h>
#include <cstring>
#include <stdexcept>
#include "cp932.h"

namespace {

// Keeps a DLL loaded for the holder's scope; h is null when loading failed, so tests assert it
// before looking up exports.
struct Library {
    HMODULE h;
    explicit Library(const char* name) : h(LoadLibraryA(name)) {}
    ~Library() { if (h) FreeLibrary(h); }
};

TEST(Toolchain, ImagesArePE32i386)
{
    char path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, path, MAX_PATH), 0u);
    auto* base = reinterpret_cast<const unsigned char*>(GetModuleHandleA(nullptr));
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(nt->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
    EXPECT_EQ(sizeof(void*), 4u);
    EXPECT_EQ(sizeof(HANDLE), 4u);
    EXPECT_EQ(sizeof(int), 4u);
    EXPECT_EQ(sizeof(long), 4u);
}

TEST(Toolchain, ExceptionThrownInOneDllIsCaughtInAnother)
{
    Library lib("tc_catcher.dll");
    ASSERT_NE(lib.h, nullptr) << GetLastError();
    auto tcCatch = reinterpret_cast<int (*)(int)>(GetProcAddress(lib.h, "tcCatch"));
    ASSERT_NE(tcCatch, nullptr);
    EXPECT_EQ(tcCatch(0), -1);
    // The result is the message's 20 characters, not the code 7.
    EXPECT_EQ(tcCatch(7), (int)std::strlen("thrown in tc_thrower"));
}

TEST(Toolchain, ExceptionCrossesTwoDllsIntoTheProgram)
{
    // Declared outside the try block, so the DLL stays loaded while the handler still reads the
    // exception.
    Library lib("tc_catcher.dll");
    ASSERT_NE(lib.h, nullptr);
    auto tcPass = reinterpret_cast<void (*)(int)>(GetProcAddress(lib.h, "tcPass"));
    ASSERT_NE(tcPass, nullptr);
    bool caught = false;
    try {
        tcPass(3);
    } catch (const std::runtime_error& e) {
        caught = std::strcmp(e.what(), "thrown in tc_thrower") == 0;
    }
    EXPECT_TRUE(caught);
}

TEST(Toolchain, LiteralsAreCodePage932)
{
    const char ready[] = "ﾚﾃﾞｨ";  // half-width katakana: one byte each
    const unsigned char readyBytes[] = {0xDA, 0xC3, 0xDE, 0xA8};
    // The + 1 is the terminating null; in UTF-8 these four characters would take twelve bytes.
    ASSERT_EQ(sizeof(ready), sizeof(readyBytes) + 1);
    EXPECT_EQ(std::memcmp(ready, readyBytes, sizeof(readyBytes)), 0);

    const char drawing[] = "図面";
    const unsigned char drawingBytes[] = {0x90, 0x7D, 0x96, 0xCA};
    ASSERT_EQ(sizeof(drawing), sizeof(drawingBytes) + 1);
    EXPECT_EQ(std::memcmp(drawing, drawingBytes, sizeof(drawingBytes)), 0);

    // a trail byte of 0x5C
    const char hyo[] = "表";
    EXPECT_EQ((unsigned char)hyo[0], 0x95);
    EXPECT_EQ((unsigned char)hyo[1], 0x5C);
}

TEST(Toolchain, AnsiCodePageIs932)
{
    EXPECT_EQ(GetACP(), 932u);
    EXPECT_TRUE(IsDBCSLeadByte(0x95));
    EXPECT_FALSE(IsDBCSLeadByte('A'));
}

TEST(Toolchain, TheTreesLeadByteTestIsTheSystemsCodePage932Table)
{
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(Cp932IsLead((unsigned char)b), IsDBCSLeadByteEx(932, (BYTE)b) != FALSE) << "byte 0x" << std::hex << b;
    const char hyo[] = "\x95\x5C\x95";   // a whole character, then a lead byte at the end
    EXPECT_EQ(Cp932CharLen(hyo), 2u);
    // Starts at the last 0x95, which has only the terminating null after it, so the length is one.
    EXPECT_EQ(Cp932CharLen(hyo + 2), 1u);
    EXPECT_EQ(Cp932CharLen(hyo, 0, 3), 2u);
    EXPECT_EQ(Cp932CharLen(hyo, 0, 1), 1u) << "a text that ends after the lead byte";
    EXPECT_EQ(Cp932CharLen(hyo, 2, 3), 1u);
}

}  // namespace
