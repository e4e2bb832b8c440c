// The Velk version record and the program's members of the Velk
// conversion table.
#include <gtest/gtest.h>
#include "NXBCOMMN/BFL_CVelkVersion.h"
#include "NXBCNV/BCN_CCnvVelk.h"
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// The layout of the record is fixed: four DWORDs from offset 0 to 15, with the text directly
// behind them. A member added or moved breaks the build here.
static_assert(offsetof(BFL_CVelkVersion, m_dwMajor) == 0);
static_assert(offsetof(BFL_CVelkVersion, m_dwBuild) == 12);
static_assert(offsetof(BFL_CVelkVersion, m_szAddInfo) == 16);

TEST(VelkVersion, BuildIsAdjustedOnlyFrom8000To8999)
{
    // From 8000 to 8999 GetBuild takes 6000 off, so 8026 gives 2026; the neighbours 7999 and 9000
    // come back unchanged. GetBuildReal returns the stored number in each case.
    struct { DWORD stored, build; } cases[] = {
        {8000, 2000}, {8999, 2999}, {8026, 2026}, {9000, 9000}, {7999, 7999}, {0, 0}, {1045, 1045}, {0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (auto& c : cases) {
        BFL_CVelkVersion v;
        v.SetBuild(c.stored);
        EXPECT_EQ(v.GetBuild(), c.build) << c.stored;
        EXPECT_EQ(v.GetBuildReal(), c.stored);
    }
    BFL_CVelkVersion v;
    // The combined value is 0 only when each of the four numbers is 0.
    EXPECT_EQ(v.GetMajor() | v.GetMinor() | v.GetSub() | v.GetBuildReal(), 0u);
    EXPECT_TRUE(v.GetAddInfo().IsEmpty());
    v.SetMajor(1);
    v.SetMinor(10);
    v.SetSub(3);
    EXPECT_EQ(v.GetMajor(), 1u);
    EXPECT_EQ(v.GetMinor(), 10u);
    EXPECT_EQ(v.GetSub(), 3u);
}

TEST(VelkVersion, AddInfoStaysWithinItsBytes)
{
    // The field has 32 bytes and need not end with a NUL. A two-byte character that fits exactly
    // is kept (30 + 2), while a lead byte in the last place has no second half and is dropped,
    // leaving 31.
    struct { std::string bytes; std::string text; } cases[] = {
        {"SP2", "SP2"},
        {"図面", "図面"},
        {std::string(32, 'A'), std::string(32, 'A')},                  // full, no ending NUL
        {std::string(31, 'A') + "\x90", std::string(31, 'A')},         // a lead byte without its trail byte
        {std::string(30, 'A') + "図", std::string(30, 'A') + "図"},    // a whole character at the end
    };
    for (auto& c : cases) {
        BFL_CVelkVersion v;
        // Cleared first, because the copy below brings no NUL; the shorter texts end at these
        // zeros.
        std::memset(v.m_szAddInfo, 0, sizeof v.m_szAddInfo);
        std::memcpy(v.m_szAddInfo, c.bytes.data(), c.bytes.size());
        v.SetBuild(0x12345678);   // not part of the text
        CString s = v.GetAddInfo();
        // Compared by length and not as a C string, so surplus bytes after the text would be
        // noticed.
        EXPECT_EQ(std::string((LPCSTR)s, s.GetLength()), c.text);
    }
}

// The export names of a PE image, read from its file.
std::set<std::string> ExportNames(const char* path)
{
    // The image is only read as data and never loaded. A file that can't be opened gives an empty
    // vector and therefore an empty set.
    std::ifstream f(path, std::ios::binary);
    std::vector<unsigned char> img((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    if (img.size() < sizeof(IMAGE_DOS_HEADER))
        return names;
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(img.data());
    // Assumes a 32-bit image; in a 64-bit header the data directory lies at another offset.
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(img.data() + dos->e_lfanew);
    auto& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    auto* sec = IMAGE_FIRST_SECTION(nt);
    // Addresses in the image count from where it is loaded, not from the start of the file. With a
    // section at address 0x1000 whose data begin at 0x400 in the file, 0x1234 becomes 0x634. An
    // address outside the sections gives 0.
    auto toOffset = [&](DWORD rva) -> size_t {
        for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i)
            if (rva >= sec[i].VirtualAddress && rva < sec[i].VirtualAddress + sec[i].SizeOfRawData)
                return rva - sec[i].VirtualAddress + sec[i].PointerToRawData;
        return 0;
    };
    if (!dir.VirtualAddress)
        return names;
    auto* exp = reinterpret_cast<IMAGE_EXPORT_DIRECTORY*>(img.data() + toOffset(dir.VirtualAddress));
    // The table holds addresses of names and not the names themselves, so each entry is translated
    // once more in the loop.
    auto* nameRvas = reinterpret_cast<DWORD*>(img.data() + toOffset(exp->AddressOfNames));
    for (DWORD i = 0; i < exp->NumberOfNames; ++i)
        names.insert(reinterpret_cast<const char*>(img.data() + toOffset(nameRvas[i])));
    return names;
}

TEST(VelkMembers, TheProgramExportsThem)
{
    // The path is relative, so the test must run in the program's folder. Without the file each
    // name below is reported as missing.
    auto names = ExportNames("VQConverter.exe");
    // Names as the Itanium C++ ABI mangles them: K marks a const method, C1 and D1 the complete
    // constructor and destructor, D0 the deleting destructor, aS the assignment and _ZTV the
    // virtual table. A changed signature changes the name.
    const char* expected[] = {
        "_ZNK16BFL_CVelkVersion8GetBuildEv",   "_ZNK16BFL_CVelkVersion12GetBuildRealEv",
        "_ZNK16BFL_CVelkVersion8GetMajorEv",   "_ZNK16BFL_CVelkVersion8GetMinorEv",
        "_ZNK16BFL_CVelkVersion6GetSubEv",     "_ZNK16BFL_CVelkVersion10GetAddInfoEv",
        "_ZN16BFL_CVelkVersion8SetBuildEm",    "_ZN16BFL_CVelkVersion8SetMajorEm",
        "_ZN16BFL_CVelkVersion8SetMinorEm",    "_ZN16BFL_CVelkVersion6SetSubEm",
        "_ZN16BFL_CVelkVersionD1Ev",           "_ZTV12BCN_CCnvVelk",
        "_ZN12BCN_CCnvVelkC1ERKS_",            "_ZN12BCN_CCnvVelkaSERKS_",
        "_ZN12BCN_CCnvVelk12SetSkipLayerEb",   "_ZN12BCN_CCnvVelk11IsSkipLayerEv",
        "_ZN12BCN_CCnvVelkD0Ev",
    };
    for (const char* n : expected)
        EXPECT_TRUE(names.count(n)) << n;
}

BCN_CCnvVelk MakeTable()
{
    BCN_CCnvVelk t;
    t.m_layerMap.SetAt(1, 0x2008);
    t.m_layerMap2.SetAt(2, 0x2010);
    t.m_colorMap.SetAt(BVelk_ColorData{0x0102}, 7);
    t.m_lineTypeMap.SetAt(3, 4);
    t.m_lineWidthMap.SetAt(5, 6);
    t.m_speciallyLayers.push_back(BBATR_VelkSpeciallyLayer{9, 0x2048});
    t.m_layerList.push_back({1, CString("壁")});
    t.m_layerList.push_back({2, CString("配管")});
    t.m_dwValue = 11;
    // Gives the entries 100 to 104; the comparison looks at the last one, so a copy that stops
    // early is found.
    for (int i = 0; i < 5; ++i)
        t.m_table.tm[i].dwValue = 100 + i;
    t.m_table.dw[2] = 12;
    t.m_table.strText = "テーブル";
    t.m_table.by[4] = 13;
    t.m_table.tmLast.dwValue = 14;
    t.m_table.byLast[1] = 15;
    t.m_w[1] = 16;
    t.m_dw[1] = 17;
    t.SetSkipLayer(true);
    return t;
}

// The counterpart of MakeTable: a value changed there has to be changed here too. The sizes are
// asserted before elements are accessed, and a failed assertion leaves only this helper.
void ExpectSameAsMade(const BCN_CCnvVelk& t)
{
    BBATR_Layer layer = 0;
    EXPECT_TRUE(t.m_layerMap.Lookup(1, layer));
    EXPECT_EQ(layer, 0x2008);
    EXPECT_TRUE(t.m_layerMap2.Lookup(2, layer));
    EXPECT_EQ(layer, 0x2010);
    BBATR_Color color = 0;
    EXPECT_TRUE(t.m_colorMap.Lookup(BVelk_ColorData{0x0102}, color));
    EXPECT_EQ(color, 7u);
    // One entry each. Scribble adds a second line type, so a count of 2 would reveal a map shared
    // between two tables.
    EXPECT_EQ(t.m_lineTypeMap.GetCount(), 1);
    EXPECT_EQ(t.m_lineWidthMap.GetCount(), 1);
    ASSERT_EQ(t.m_speciallyLayers.size(), 1u);
    EXPECT_EQ(t.m_speciallyLayers[0].layer, 0x2048);
    ASSERT_EQ(t.m_layerList.size(), 2u);
    EXPECT_STREQ((LPCSTR)t.m_layerList.back().second, "配管");
    EXPECT_EQ(t.m_dwValue, 11u);
    EXPECT_EQ(t.m_table.tm[4].dwValue, 104u);
    EXPECT_EQ(t.m_table.dw[2], 12u);
    EXPECT_STREQ((LPCSTR)t.m_table.strText, "テーブル");
    EXPECT_EQ(t.m_table.by[4], 13);
    EXPECT_EQ(t.m_table.tmLast.dwValue, 14u);
    EXPECT_EQ(t.m_table.byLast[1], 15);
    EXPECT_EQ(t.m_w[1], 16);
    EXPECT_EQ(t.m_dw[1], 17u);
    // IsSkipLayer is not a const method, hence the cast.
    EXPECT_TRUE(const_cast<BCN_CCnvVelk&>(t).IsSkipLayer());
}

// Removes, overwrites and adds entries, so that a map or text shared with another table would show
// in ExpectSameAsMade.
void Scribble(BCN_CCnvVelk& t)
{
    t.m_layerMap.RemoveAll();
    t.m_layerMap2.SetAt(2, 1);
    t.m_colorMap.RemoveAll();
    t.m_lineTypeMap.SetAt(30, 40);
    t.m_lineWidthMap.RemoveAll();
    t.m_layerList.front().second = "x";
    t.m_table.strText = "y";
}

TEST(VelkMembers, CopiesOwnTheirMaps)
{
    // On the heap so that it can be deleted in the middle of the test while its copies live on.
    BCN_CCnvVelk* src = new BCN_CCnvVelk(MakeTable());
    BCN_CCnvVelk copy(*src);
    ExpectSameAsMade(copy);
    Scribble(copy);   // changes of the copy do not reach the source ...
    ExpectSameAsMade(*src);
    BCN_CCnvVelk assigned;
    assigned.m_layerMap.SetAt(99, 1);
    assigned = *src;
    BBATR_Layer layer;
    EXPECT_FALSE(assigned.m_layerMap.Lookup(99, layer));   // replaced, not merged
    Scribble(*src);   // ... nor those of the source the copies
    delete src;       // and freeing the source leaves the copies whole
    // The copy still has its own scribbled state: no layers, and the line types 3 and 30.
    EXPECT_EQ(copy.m_layerMap.GetCount(), 0);
    EXPECT_EQ(copy.m_lineTypeMap.GetCount(), 2);
    ExpectSameAsMade(assigned);

    // An assignment that empties its target before copying would lose the data here.
    assigned = assigned;   // onto itself
    ExpectSameAsMade(assigned);
}

TEST(VelkMembers, SkipLayerFlagAndDeletingDestructor)
{
    BBATR_CCnvBase* base = new BCN_CCnvVelk(MakeTable());
    auto* table = static_cast<BCN_CCnvVelk*>(base);
    EXPECT_TRUE(table->IsSkipLayer());
    table->SetSkipLayer(false);
    EXPECT_FALSE(table->IsSkipLayer());
    BCN_CCnvVelk fresh;
    EXPECT_FALSE(fresh.IsSkipLayer());
    EXPECT_EQ(fresh.m_layerMap.GetCount(), 0);
    EXPECT_EQ(fresh.m_dwValue, 0u);
    delete base;   // through the base: the table's own destructor runs

    // Each element is constructed empty, one is then assigned, and delete[] has to destroy full
    // and empty tables alike.
    BCN_CCnvVelk* many = new BCN_CCnvVelk[3];
    many[1] = MakeTable();
    ExpectSameAsMade(many[1]);
    delete[] many;
}

} // namespace
