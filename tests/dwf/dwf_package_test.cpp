// DWF packages: what is written reads back, protected packages need their
// password, damaged and hostile packages are refused with their codes,
// and thousands of mutated packages neither crash the reader nor write a
// file outside its temporary folder.
#include <gtest/gtest.h>
#include <random>
#include "dwf_maker.h"

namespace {

using namespace dwftest;

const char kPlot[] = "com.autodesk.dwf.ePlot";
const char kMarkup[] = "com.autodesk.dwf.eMarkup";

// A failed ASSERT leaves this helper but not the test that called it. The size checks must be
// ASSERTs, because the loops index both outlines with the sizes of the first. Of the rectangles
// just some corners are compared: x2 of the extents, x1 and y2 of a markup.
void ExpectSameOutline(const BDWF_COutline& a, const BDWF_COutline& b)
{
    ASSERT_EQ(a.pages.size(), b.pages.size());
    for (size_t p = 0; p < a.pages.size(); ++p) {
        const auto &x = a.pages[p], &y = b.pages[p];
        EXPECT_EQ(x.id, y.id);
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.creator, y.creator);
        EXPECT_EQ(x.width, y.width);
        EXPECT_EQ(x.height, y.height);
        EXPECT_EQ(x.streamHref, y.streamHref);
        EXPECT_EQ(x.bHasExtents, y.bHasExtents);
        EXPECT_EQ(x.extents.x2, y.extents.x2);
        ASSERT_EQ(x.markups.size(), y.markups.size());
        for (size_t m = 0; m < x.markups.size(); ++m) {
            const auto &u = x.markups[m], &v = y.markups[m];
            EXPECT_EQ(u.nId, v.nId);
            EXPECT_EQ(u.id, v.id);
            EXPECT_EQ(u.name, v.name);
            EXPECT_EQ(u.status, v.status);
            for (int k = 0; k < 4; ++k) EXPECT_EQ(u.text[k], v.text[k]);
            EXPECT_EQ(u.rect.x1, v.rect.x1);
            EXPECT_EQ(u.rect.y2, v.rect.y2);
            EXPECT_EQ(u.vectorHref, v.vectorHref);
        }
    }
}

TEST(DwfPackage, WhatIsWrittenReadsBackWithAndWithoutPassword)
{
    const BDWF_COutline o = Outline(3, 4);
    // The empty password stands for an unprotected package; the other one holds characters outside
    // ASCII.
    for (const char* pw : {"", "秘密pass"}) {
        SCOPED_TRACE(pw);
        const std::string bytes = Bytes(o, pw);
        // The 12-byte header stays readable in front of the package with a password too.
        ASSERT_EQ(bytes.compare(0, 12, "(DWF V06.00)"), 0);
        BDWF_CPackage pkg;
        ASSERT_EQ(pkg.Parse(bytes, pw), BDWF_READ_OK);
        EXPECT_EQ(pkg.m_bEncrypted, *pw != 0);
        // Outline() sets no nId, while ExpectSameOutline compares the markups' nId. The reference
        // is therefore the outline held by a made package, not o itself.
        ExpectSameOutline(BDWF_CPackage::Make(o, pw).m_outline, pkg.m_outline);
        // Ids count from 1 and markups start again on each page: the fourth markup of page 2 has
        // 4, not 8.
        EXPECT_EQ(pkg.m_outline.pages[1].nId, 2u);
        EXPECT_EQ(pkg.m_outline.pages[1].markups[3].nId, 4u);
        // a changed markup is written; the other entries stay as they were
        pkg.m_outline.pages[2].markups[1].status = 3;
        // XML's line-end rule turns a raw CR LF into LF, and a raw < would open a tag, so this
        // text comes back equal when both have survived the writing.
        pkg.m_outline.pages[2].markups[1].text[3] = "済み\r\n<確認>";
        BDWF_CPackage again;
        ASSERT_EQ(again.Parse(pkg.Serialize(), pw), BDWF_READ_OK);
        EXPECT_EQ(again.m_outline.pages[2].markups[1].status, 3);
        EXPECT_EQ(again.m_outline.pages[2].markups[1].text[3], "済み\r\n<確認>");
        EXPECT_EQ(again.FindEntry(o.pages[0].streamHref)->data, pkg.FindEntry(o.pages[0].streamHref)->data);
    }
    // only the pages asked for are written from the outline
    BDWF_CPackage pkg;
    ASSERT_EQ(pkg.Parse(Bytes(o), ""), BDWF_READ_OK);
    pkg.m_outline.pages[0].markups[0].status = 3;
    pkg.m_outline.pages[1].markups[0].status = 3;
    // The list holds page ids counted from 1, so {1} means pages[0]. Both pages were changed in
    // memory, but page 2 reads back with 0, the status Outline() gave its first markup.
    std::vector<UINT> first{1};
    BDWF_CPackage part;
    ASSERT_EQ(part.Parse(pkg.Serialize(&first), ""), BDWF_READ_OK);
    EXPECT_EQ(part.m_outline.pages[0].markups[0].status, 3);
    EXPECT_EQ(part.m_outline.pages[1].markups[0].status, 0);
}

TEST(DwfPackage, ProtectedPackageNeedsItsPassword)
{
    const std::string bytes = Bytes(Outline(1, 1), "right");
    BDWF_CPackage pkg;
    // The failed read still reports that the package is encrypted. The same object is then parsed
    // twice more, so a refused password must not spoil a later try.
    EXPECT_EQ(pkg.Parse(bytes, ""), BDWF_READ_WRONG_PASSWORD);
    EXPECT_TRUE(pkg.m_bEncrypted);
    EXPECT_EQ(pkg.Parse(bytes, "wrong"), BDWF_READ_WRONG_PASSWORD);
    EXPECT_EQ(pkg.Parse(bytes, "right"), BDWF_READ_OK);
    // the password is nowhere in the bytes
    EXPECT_EQ(bytes.find("right"), std::string::npos);
}

TEST(DwfPackage, DamagedAndHostilePackagesAreRefusedWithTheirCodes)
{
    // The %s is a plain marker that pageWith replaces as text, not a printf format. It must stay
    // in the string: without it find gives npos and replace throws.
    const std::string page = Page("<ePlot:Resources><ePlot:GraphicResource role=\"2d streaming graphics\" href=\"%s\"/>"
                                  "</ePlot:Resources>");
    auto pageWith = [&](const std::string& href) {
        std::string p = page;
        p.replace(p.find("%s"), 2, href);
        return p;
    };
    // The manifest is the same sound one for each call, naming p.xml as the plot's descriptor.
    // What differs between the cases built here is the descriptor and the additional entries.
    auto plot = [&](const std::string& descriptor, const std::vector<BDWF_CZipEntry>& more = {}) {
        std::vector<BDWF_CZipEntry> e{{"manifest.xml", Manifest(Section(kPlot, "p.xml")), true},
                                      {"p.xml", descriptor, true}};
        e.insert(e.end(), more.begin(), more.end());
        return Raw(e);
    };
    const std::string good = Bytes(Outline(1, 2));
    // The offset used below is counted back from the end: 22 bytes of end record, 12 of the name
    // "manifest.xml" and 46 of fixed central header lead to the start of that header, and 24
    // further on lies the uncompressed size. This holds for a single entry with no extra field and
    // no comments. The bytes FF FF FF 7F are little-endian for 2147483647, while the entry's real
    // data is one byte long.
    std::string hugeEntry = Raw({{"manifest.xml", "x", false}});
    // the central directory's uncompressed size of the entry
    hugeEntry.replace(hugeEntry.size() - 22 - 12 - 46 + 24, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    // The plot section and its descriptor are sound; the second section names the manifest itself
    // as a markup descriptor, and that is what the refusal must come from.
    const std::string markupOnManifest =
        Raw({{"manifest.xml", Manifest(Section(kPlot, "p.xml") + Section(kMarkup, "manifest.xml")), true},
             {"p.xml", Page(), true}});
    std::string deep;
    // One hundred opening and one hundred closing tags balance, so the text is well-formed and is
    // not refused for an unclosed element.
    for (int i = 0; i < 100; ++i) deep += "<a>";
    for (int i = 0; i < 100; ++i) deep += "</a>";
    // Where a row swaps the version, substr(12) drops the old header and one of the same length
    // takes its place, so the offsets inside the ZIP do not move. A width of 1e999 is beyond the
    // range of a double. The rows with a bad href also carry an entry of that very name, except
    // the one for a missing resource. The last row is built the same way with a plain href and
    // must be accepted, which ties the refusals before it to the href.
    struct Case {
        // Printed when a row fails, to tell which one it was.
        const char* what;
        std::string bytes;
        int code;
    } cases[] = {
        {"no DWF header", "PK\x03\x04 not a dwf", BDWF_READ_NOT_DWF},
        {"classic DWF", "(DWF V00.55)" + good.substr(12), BDWF_READ_BAD_VERSION},
        {"newer major version", "(DWF V07.00)" + good.substr(12), BDWF_READ_BAD_VERSION},
        {"header without a package", "(DWF V06.00)garbage", BDWF_READ_BAD_ZIP},
        {"truncated package", good.substr(0, good.size() / 2), BDWF_READ_BAD_ZIP},
        {"one byte short", good.substr(0, good.size() - 1), BDWF_READ_BAD_ZIP},
        {"hostile entry size", hugeEntry, BDWF_READ_TOO_LARGE},
        {"no manifest", Raw({{"other.xml", "<a/>", true}}), BDWF_READ_BAD_MANIFEST},
        {"manifest not XML", Raw({{"manifest.xml", "<dwf:Manifest><dwf:Sections>", true}}), BDWF_READ_BAD_MANIFEST},
        {"manifest nested too deep", Raw({{"manifest.xml", deep, true}}), BDWF_READ_BAD_MANIFEST},
        {"descriptor missing", Raw({{"manifest.xml", Manifest(Section(kPlot, "p.xml")), true}}),
         BDWF_READ_BAD_DESCRIPTOR},
        {"paper without a size", plot(Page("", "width=\"0\" height=\"297\"")), BDWF_READ_BAD_DESCRIPTOR},
        {"paper size no number", plot(Page("", "width=\"1e999\" height=\"297\"")), BDWF_READ_BAD_DESCRIPTOR},
        {"resource leaves the folder", plot(pageWith("../../evil.w2d"), {{"../../evil.w2d", "x", true}}),
         BDWF_READ_BAD_DESCRIPTOR},
        {"resource with a drive", plot(pageWith("C:/evil.w2d"), {{"C:/evil.w2d", "x", true}}),
         BDWF_READ_BAD_DESCRIPTOR},
        {"resource a device", plot(pageWith("a/CON.w2d"), {{"a/CON.w2d", "x", true}}), BDWF_READ_BAD_DESCRIPTOR},
        {"resource missing", plot(pageWith("a/b.w2d")), BDWF_READ_BAD_DESCRIPTOR},
        {"markup descriptor on the manifest", markupOnManifest, BDWF_READ_BAD_DESCRIPTOR},
        {"good resource", plot(pageWith("a/b.w2d"), {{"a/b.w2d", "x", true}}), BDWF_READ_OK},
    };
    // A new package for each row keeps one result from influencing the next.
    for (const Case& c : cases) {
        BDWF_CPackage pkg;
        EXPECT_EQ(pkg.Parse(c.bytes, ""), c.code) << c.what;
    }
    for (const char* name : {"a/b.w2d", "x.w2d"}) EXPECT_TRUE(bdwfIsSafeEntryName(name)) << name;
    // These are the empty name, absolute names, empty and dot segments, backslashes, colons,
    // device names in lower case with and without an extension, trailing dots and spaces, which
    // Windows drops from file names, and a wildcard.
    for (const char* name : {"", "/a", "a//b", "a/./b", "..", "a\\b", "a:b", "nul", "com1.w2d", "a/b.", "a/b ", "a*"})
        EXPECT_FALSE(bdwfIsSafeEntryName(name)) << name;
}

// Mutations of a good package: bytes, cuts, hostile 32-bit fields, and
// hostile manifests and descriptors zipped properly.
std::string Mutate(std::mt19937& rng, const std::string& good, const std::vector<std::string>& hostile)
{
    // Six kinds, equally likely; 5 falls to the default branch.
    std::uniform_int_distribution<int> kind(0, 5);
    std::string b = good;
    // Gives an index from 0 to n - 1. For n = 0 it gives 0 without drawing, since n - 1 would wrap
    // round to the largest size_t.
    auto at = [&](size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0; };
    switch (kind(rng)) {
    case 0:
        // Flips one bit in 1 to 8 places; the same bit can be hit twice and so be restored.
        for (int i = 0, n = 1 + (int)at(8); i < n && !b.empty(); ++i) b[at(b.size())] ^= (char)(1 << at(8));
        break;
    case 1:
        // The new length is below the old one, so at least one byte goes from a package that is
        // not empty.
        b.resize(at(b.size()));
        break;
    case 2: {
        // Zero and one, the edges of 16-bit and of signed and unsigned 32-bit numbers, and two
        // small sizes.
        static const DWORD values[] = {0, 1, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFF, 0x10000, 46, 22};
        for (int i = 0, n = 1 + (int)at(3); i < n && b.size() >= 4; ++i) {
            DWORD v = values[at(sizeof values / sizeof values[0])];
            // The start is drawn so that four bytes still fit: with 100 bytes at(97) gives 0 to
            // 96, and 96 + 4 is the end. The package therefore keeps its length.
            b.replace(at(b.size() - 3), 4, reinterpret_cast<const char*>(&v), 4);
        }
        break;
    }
    case 3:
        // Puts 1 to 64 copies of one byte in; what follows moves back, so offsets stored in the
        // ZIP may no longer point at their records.
        b.insert(at(b.size()), std::string(1 + at(64), (char)at(256)));
        break;
    case 4:
        // Here the good package is dropped for one from the list, which must not be empty. About
        // half of these also get one byte changed by 0x20, which turns an ASCII letter into its
        // other case.
        b = hostile[at(hostile.size())];
        if (!b.empty() && at(2)) b[at(b.size())] ^= 0x20;
        break;
    default:
        // Removes up to 31 bytes and stops at the end of the string. A count of 0 leaves the
        // package unchanged, so some rounds can still be accepted.
        b.erase(at(b.size()), at(32));
        break;
    }
    return b;
}

// The ZIP layer of these packages is written normally, so what has to be caught lies in the names
// and the XML. Each href is used both in the descriptor and as the name of a real entry, so a
// refusal does not come from a missing resource.
std::vector<std::string> HostilePackages()
{
    std::vector<std::string> v;
    // The last name is an ordinary one, so the list also holds a package with nothing wrong in its
    // path.
    const char* hrefs[] = {"../x.w2d", "..\\x.w2d", "/x.w2d", "C:/x.w2d", "a/../../x.w2d", "a/x.w2d.", "AUX",
                           "a/b/c/d/e/f/g/h/i/j/k.w2d", "x.w2d"};
    for (const char* h : hrefs) {
        std::string page = Page("<ePlot:Resources><ePlot:GraphicResource role=\"2d streaming graphics\" href=\"" +
                                std::string(h) + "\" transform=\"1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\"/></ePlot:Resources>");
        v.push_back(Raw({{"manifest.xml", Manifest(Section(kPlot, "p.xml")), true},
                         {"p.xml", page, true},
                         {h, "stream", true}}));
    }
    // A Section that is not closed, after 5000 spaces.
    v.push_back(Raw({{"manifest.xml", Manifest(std::string(5000, ' ') + "<dwf:Section>"), true}}));
    // A document type that declares an entity, and a text that uses it.
    v.push_back(Raw({{"manifest.xml", "<?xml?><!DOCTYPE x [<!ENTITY a \"b\">]><a>&a;</a>", true}}));
    // Two entries share the name p.xml, and the first of them has a second Paper in its page.
    v.push_back(Raw({{"manifest.xml", Manifest(Section(kPlot, "p.xml")), true},
                     {"p.xml", Page("<ePlot:Paper width=\"1\" height=\"1\"/>"), true},
                     {"p.xml", Page(), true}}));
    return v;
}

TEST(DwfPackage, FuzzedPackagesAreRefusedOrReadBackTheSame)
{
    const std::string good = Bytes(Outline(2, 3));
    const std::string protectedGood = Bytes(Outline(1, 2), "pw");
    const std::vector<std::string> hostile = HostilePackages();
    // A fixed seed repeats the same run with the same standard library. The distributions are not
    // specified to the bit, so another library may draw other mutations.
    std::mt19937 rng(20261219);
    int accepted = 0;
    for (int i = 0; i < 6000; ++i) {
        // Every fifth round, 1200 of the 6000, starts from the protected package and reads with
        // its password. A hostile package drawn in such a round is read with that password too.
        const bool prot = i % 5 == 0;
        const std::string bytes = Mutate(rng, prot ? protectedGood : good, hostile);
        BDWF_CPackage pkg;
        const int r = pkg.Parse(bytes, prot ? "pw" : "");
        // Whatever the damage, Parse has to answer with one of its codes, which run from
        // BDWF_READ_OK to BDWF_READ_TEMP_FOLDER.
        ASSERT_GE(r, BDWF_READ_OK) << i;
        ASSERT_LE(r, BDWF_READ_TEMP_FOLDER) << i;
        if (r != BDWF_READ_OK) continue;
        ++accepted;
        // what was read writes and reads back the same
        BDWF_CPackage again;
        ASSERT_EQ(again.Parse(pkg.Serialize(), prot ? "pw" : ""), BDWF_READ_OK) << i;
        ExpectSameOutline(pkg.m_outline, again.m_outline);
    }
    // If every round were refused, the comparison above would not have run even once and the test
    // would prove little.
    EXPECT_GT(accepted, 0);
}

// Reading from files extracts the resources: nothing lands outside the
// reader's own folder of the temporary folder, and the reader's folder
// goes with the reader.
TEST(DwfPackage, FuzzedFilesWriteNothingOutsideTheTemporaryFolder)
{
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    // The process id keeps two runs at the same time out of each other's folder.
    const std::string base = std::string(tmp) + "vqdwf_fuzz_" + std::to_string(GetCurrentProcessId()) + "\\";
    // Three levels lie between base and temp, so a name that climbs out with ../ lands in a folder
    // whose entries are counted below.
    const std::string temp = base + "a\\b\\temp\\";
    // CreateDirectoryA makes just the last part of a path, so the parents come first.
    CreateDirectoryA(base.c_str(), nullptr);
    CreateDirectoryA((base + "a").c_str(), nullptr);
    CreateDirectoryA((base + "a\\b").c_str(), nullptr);
    CreateDirectoryA(temp.c_str(), nullptr);
    const std::string file = base + "in.dwf";
    const std::string good = Bytes(Outline(2, 2));
    const std::vector<std::string> hostile = HostilePackages();
    auto countIn = [](const std::string& folder) {
        int n = 0;
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((folder + "*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return 0;
        // The && gives 0 or 1, so an entry other than "." and ".." adds one.
        do n += strcmp(fd.cFileName, ".") && strcmp(fd.cFileName, "..");
        while (FindNextFileA(h, &fd));
        FindClose(h);
        return n;
    };
    std::mt19937 rng(7);
    int extracted = 0;
    for (int i = 0; i < 400; ++i) {
        // The first rounds take the hostile packages as they are; the later ones mutate.
        const std::string bytes = i < (int)hostile.size() ? hostile[i] : Mutate(rng, good, hostile);
        ASSERT_TRUE(WriteFileBytes(file, bytes));
        BDWF_CReadOption opt;
        opt.m_strTempFolder = temp.c_str();
        {
            // The block ends the reader's life before the counting: its extract folder goes with
            // it, and temp must then be empty.
            BDWF_CReaderTool reader;
            int r = reader.Read(file.c_str(), opt);
            ASSERT_LE(r, BDWF_READ_TEMP_FOLDER) << i;
            if (r == BDWF_READ_OK) {
                ++extracted;
                // The extract folder must begin with temp; Windows paths are compared without
                // regard to case.
                EXPECT_EQ(_strnicmp(reader.GetExtractFolder(), temp.c_str(), temp.size()), 0);
            } else {
                EXPECT_TRUE(reader.GetExtractFolder().IsEmpty());
            }
        }
        // base holds a and in.dwf, a holds b, b holds temp: nothing more
        ASSERT_EQ(countIn(base), 2) << i;
        ASSERT_EQ(countIn(base + "a\\"), 1) << i;
        ASSERT_EQ(countIn(base + "a\\b\\"), 1) << i;
        ASSERT_EQ(countIn(temp), 0) << i;
        // This looks one level above base, where a name that climbs further would land.
        ASSERT_EQ(GetFileAttributesA((std::string(tmp) + "x.w2d").c_str()), INVALID_FILE_ATTRIBUTES);
    }
    EXPECT_GT(extracted, 0);
    bdwfRemoveFolderTree(base.c_str());
}

} // namespace
