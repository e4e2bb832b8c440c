// Accelerators: the exported functions on the converter's own table 128
// (no frame set loaded), "ACCEL.DAT" written and read back by its rules,
// the key names, the key texts of menus, and the tables a frame manager
// builds from chunk 5.
#include <gtest/gtest.h>
#include "frames_host.h"
#include "BFR_AccelStore.h"
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Windows gives the record count when the buffer is null, so the first call sizes the vector and
// the second fills it. A table without records skips the second call and gives an empty vector.
std::vector<ACCEL> Records(HACCEL h)
{
    std::vector<ACCEL> v(static_cast<size_t>(::CopyAcceleratorTableA(h, nullptr, 0)));
    if (!v.empty())
        ::CopyAcceleratorTableA(h, v.data(), static_cast<int>(v.size()));
    return v;
}

// Bit 0x80 is dropped from the stored flags before comparing, because a table can carry it as its
// end mark on a record. The other flags must match exactly: a record with FVIRTKEY, FCONTROL and
// FSHIFT does not match a search for FVIRTKEY and FCONTROL.
bool Has(const std::vector<ACCEL>& v, BYTE f, WORD key, WORD cmd)
{
    for (const ACCEL& a : v)
        if ((a.fVirt & ~0x80) == f && a.key == key && a.cmd == cmd)
            return true;
    return false;
}

// The head is nHead zero bytes, so a test on such a file speaks only about the records behind it.
// Records are joined without padding: two of them give 64 + 12 = 76 bytes.
std::vector<BYTE> FileWith(const std::vector<std::vector<BYTE>>& records, size_t nHead = 64)
{
    std::vector<BYTE> b(nHead, 0);
    for (const auto& r : records)
        b.insert(b.end(), r.begin(), r.end());
    return b;
}

// Truncation matters because the cases reuse one path: a shorter file would otherwise keep the
// tail of the longer one before it. The stream closes on return, so the reader then finds all
// bytes on disk.
void Write(const CString& path, const std::vector<BYTE>& bytes)
{
    std::ofstream f(static_cast<LPCSTR>(path), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class Accelerators : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(CFramesHost::Get().Start()); }
    static void TearDownTestSuite() { CFramesHost::Get().Stop(); }
    // The window's table is remembered before a test can replace it, and a file left over from
    // elsewhere is deleted, so each test starts from the state "no file".
    void SetUp() override
    {
        frame = CFramesHost::Get().Frame();
        own = frame->m_hAccelTable;
        path = CFramesHost::Get().UserFolder() + "ACCEL.DAT";
        ::DeleteFileA(path);
    }
    void TearDown() override
    {
        // This also covers a test that stopped at a failed ASSERT with its own table still in the
        // window. Only a handle different from the remembered one is destroyed; the window's
        // original table must outlive the test.
        if (frame->m_hAccelTable != own) {
            ::DestroyAcceleratorTable(frame->m_hAccelTable);
            frame->m_hAccelTable = own;
        }
        ::DeleteFileA(path);
    }
    CVelkMainFrame* frame = nullptr;
    HACCEL own = nullptr;
    CString path;
};

} // namespace

TEST(AccelKeys, NamesOfVirtualKeys)
{
    const struct { UINT key; const char* name; } cases[] = {
        {0x10, "Shift"}, {0x11, "Ctrl"}, {0x12, "Alt"}, {0x21, "PRIOR"}, {0x22, "NEXT"}, {0x2E, "DELETE"},
        {0x70, "F1"},    {0x7B, "F12"},  {0x87, "F24"}, {0x41, "A"},     {0x5A, "Z"}};
    for (const auto& c : cases) {
        // Seven filler characters take up the whole buffer, so a name that was written without its
        // terminator would show up in the comparison. The longest name here, "DELETE", needs seven
        // bytes with its zero.
        char sz[8] = "xxxxxxx";
        EXPECT_TRUE(AccelTblVirtKeyToStr(c.key, sz)) << c.key;
        EXPECT_STREQ(sz, c.name);
    }
    // These keys sit just outside the named ranges: 0x40 and 0x5B enclose A to Z, 0x6F and 0x88
    // enclose F1 to F24. 0x35 is the digit 5, which has no name either.
    for (UINT key : {0x35u, 0x40u, 0x5Bu, 0x88u, 0x6Fu, 0u}) {
        char sz[8] = "same";
        EXPECT_FALSE(AccelTblVirtKeyToStr(key, sz)) << key;
        EXPECT_STREQ(sz, "same") << "nothing written";
    }
}

TEST_F(Accelerators, TheConvertersTableGoesToTheFileAndComesBack)
{
    const std::vector<ACCEL> table128 = Records(own);
    ASSERT_EQ(table128.size(), 18u);
    // The record must be there with its real key first; otherwise finding it disabled further down
    // would prove nothing.
    ASSERT_TRUE(Has(table128, FVIRTKEY | FCONTROL | FSHIFT, 'P', 32957));

    // no file: a copy with Ctrl+Shift+R and +P out of reach
    ASSERT_TRUE(AccelTblCreate());
    // The old handle is parked in m_hDefaultAccel while the window works with the copy.
    // AccelTblDestroy needs it to put the window's table back.
    EXPECT_EQ(frame->m_hDefaultAccel, own);
    ASSERT_NE(frame->m_hAccelTable, own);
    std::vector<ACCEL> now = Records(frame->m_hAccelTable);
    // Disabling a record does not remove it: the count stays 18, and the command remains in the
    // table with no key that could reach it.
    ASSERT_EQ(now.size(), 18u);
    EXPECT_TRUE(Has(now, 0, 0, 32957)) << "kept, with flags and key 0";
    EXPECT_TRUE(Has(now, 0, 0, 32956));
    EXPECT_FALSE(Has(now, FVIRTKEY | FCONTROL | FSHIFT, 'R', 32956));
    EXPECT_TRUE(Has(now, FVIRTKEY | FCONTROL, 'N', 32821));

    // saved: the head and the records, and the default table back
    ASSERT_TRUE(AccelTblDestroy());
    // Destroy does two things in one call: it writes the working table to the file and gives the
    // window its former handle again.
    EXPECT_EQ(frame->m_hAccelTable, own) << "the window's table restored";
    std::vector<BYTE> file;
    {
        std::ifstream f(static_cast<LPCSTR>(path), std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(f), {});
    }
    // Each record takes six bytes in the file, so 18 of them after the 64-byte head make 172
    // bytes.
    ASSERT_EQ(file.size(), 64u + 18 * 6);
    tagBFL_StdHead head;
    // The bytes are copied into a real head object instead of casting the vector's data, which
    // avoids any question of alignment.
    std::memcpy(&head, file.data(), sizeof head);
    EXPECT_TRUE(bfileCheckHead(&head, 7));
    EXPECT_EQ(head.byFlag, 1);

    // read back by the rules: the disabled records stay, Page Up and Down
    // have keys, so nothing is added
    ASSERT_TRUE(AccelTblCreate());
    // This second create finds the file just written, so the table now comes from the reading path
    // and not from the copying path tested above.
    now = Records(frame->m_hAccelTable);
    EXPECT_EQ(now.size(), 18u);
    EXPECT_TRUE(Has(now, 0, 0, 32957));
    EXPECT_TRUE(Has(now, FVIRTKEY, VK_PRIOR, 0x80F8));
    EXPECT_TRUE(Has(now, FVIRTKEY, VK_NEXT, 0x80F9));
    ASSERT_TRUE(AccelTblDestroy());
    EXPECT_EQ(frame->m_hAccelTable, own);
}

TEST_F(Accelerators, TheFileIsReadByItsRules)
{
    // Builds one six-byte file record: flags, a filler byte, then key and command with the low
    // byte first. Command 0x80F8 is stored as F8 80. The filler is not zero, so a reader that took
    // it for part of the flags or key would fail the comparison.
    auto rec = [](BYTE f, WORD key, WORD cmd) {
        return std::vector<BYTE>{f, 0x5A, static_cast<BYTE>(key), static_cast<BYTE>(key >> 8), static_cast<BYTE>(cmd),
                                 static_cast<BYTE>(cmd >> 8)};
    };
    // The wanted lists are in table order: records kept from the file come first, then the added
    // Page Up and Page Down. In the Page Up case the record with key 0 is left out and command
    // 0x80F8 comes back at the end with VK_PRIOR, while 0x80F9 already has a key, End, and gets no
    // second one.
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        std::vector<ACCEL> want;
    } cases[] = {
        {"head only", FileWith({}), {{FVIRTKEY, VK_PRIOR, 0x80F8}, {FVIRTKEY, VK_NEXT, 0x80F9}}},
        {"Ctrl+Shift+Alt+R goes like Ctrl+Shift+R",
         FileWith({rec(FVIRTKEY | FCONTROL | FSHIFT | FALT, 'R', 100), rec(FVIRTKEY | FCONTROL, 'R', 101)}),
         {{FVIRTKEY | FCONTROL, 'R', 101}, {FVIRTKEY, VK_PRIOR, 0x80F8}, {FVIRTKEY, VK_NEXT, 0x80F9}}},
        {"Page Up without a key", FileWith({rec(FVIRTKEY, 0, 0x80F8), rec(FVIRTKEY, VK_END, 0x80F9)}),
         {{FVIRTKEY, VK_END, 0x80F9}, {FVIRTKEY, VK_PRIOR, 0x80F8}}},
        {"a short record at the end", [&] {
             std::vector<BYTE> b = FileWith({rec(FVIRTKEY | FCONTROL, 'S', 102)});
             // Three bytes are half a record. The reader has to stop at the last whole one and
             // still report success.
             b.insert(b.end(), {1, 2, 3});
             return b;
         }(),
         {{FVIRTKEY | FCONTROL, 'S', 102}, {FVIRTKEY, VK_PRIOR, 0x80F8}, {FVIRTKEY, VK_NEXT, 0x80F9}}},
    };
    for (const Case& c : cases) {
        Write(path, c.bytes);
        std::vector<ACCEL> got;
        ASSERT_TRUE(BFR_AccelStore::ReadFile(path, &got)) << c.what;
        ASSERT_EQ(got.size(), c.want.size()) << c.what;
        // Records are compared by position and with their flags unmasked, so both the order and a
        // stray flag bit count, unlike in Has.
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].fVirt, c.want[i].fVirt) << c.what << " " << i;
            EXPECT_EQ(got[i].key, c.want[i].key) << c.what << " " << i;
            EXPECT_EQ(got[i].cmd, c.want[i].cmd) << c.what << " " << i;
        }
    }
    // a file without its whole head is not read, and the table stays
    Write(path, std::vector<BYTE>(40, 0));
    // 40 bytes are fewer than the 64 of the head. The create fails before it touches the window,
    // so no destroy is needed afterwards.
    EXPECT_FALSE(AccelTblCreate());
    EXPECT_EQ(frame->m_hAccelTable, own);
}

TEST_F(Accelerators, KeyTextsOfTheMenu)
{
    HMENU hMenu = ::GetMenu(frame->m_hWnd);
    ASSERT_NE(hMenu, nullptr);
    char sz[128];
    // the converter's table names no command of its menu: nothing changes
    EXPECT_TRUE(AccelTblClearMenu());
    ::GetMenuStringA(hMenu, 33281, sz, sizeof sz, MF_BYCOMMAND);
    // Clearing cuts the key text only from commands that the current table names; 33281 is not
    // among them, so its text survives.
    EXPECT_STREQ(sz, "新規作成(&N)...\tCtrl+N");
    EXPECT_TRUE(AccelTblModifyMenu()) << "no frame set: nothing written";

    // Three situations: a command whose menu text already shows another key, one whose text shows
    // none, and one whose key, the digit 5, has no name.
    ACCEL recs[] = {{FVIRTKEY | FCONTROL | FSHIFT, 'N', 33281}, {FVIRTKEY, VK_F1, 35329}, {FVIRTKEY | FALT, '5', 35330}};
    HACCEL hTable = ::CreateAcceleratorTableA(recs, 3);
    // From here the table belongs to the fixture: TearDown sees a foreign handle in the window and
    // destroys it.
    frame->m_hAccelTable = hTable;
    EXPECT_TRUE(AccelTblClearMenu());
    ::GetMenuStringA(hMenu, 33281, sz, sizeof sz, MF_BYCOMMAND);
    EXPECT_STREQ(sz, "新規作成(&N)...") << "cut at the TAB";
    // The second round starts from a text that already has its key part. If that part were not
    // replaced, the item would end up with two of them.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(BFR_CFrameAccess::SetMenuAccelText(hMenu, hTable));
        ::GetMenuStringA(hMenu, 33281, sz, sizeof sz, MF_BYCOMMAND);
        EXPECT_STREQ(sz, "新規作成(&N)...\tCtrl+Shift+N") << "the same text each time";
        ::GetMenuStringA(hMenu, 35329, sz, sizeof sz, MF_BYCOMMAND);
        EXPECT_STREQ(sz, "ﾄﾋﾟｯｸの検索(&S)\tF1");
        ::GetMenuStringA(hMenu, 35330, sz, sizeof sz, MF_BYCOMMAND);
        EXPECT_STREQ(sz, "ﾊﾞｰｼﾞｮﾝ情報 (&A)...\tAlt+") << "a key without a name adds none";
    }
    // the menu as the converter has it again
    ::ModifyMenuA(hMenu, 33281, MF_BYCOMMAND | MF_STRING, 33281, "新規作成(&N)...\tCtrl+N");
    ::ModifyMenuA(hMenu, 35329, MF_BYCOMMAND | MF_STRING, 35329, "ﾄﾋﾟｯｸの検索(&S)");
    ::ModifyMenuA(hMenu, 35330, MF_BYCOMMAND | MF_STRING, 35330, "ﾊﾞｰｼﾞｮﾝ情報 (&A)...");
}

TEST(AccelTables, TheTablesOfAFrameSetFromItsChunk)
{
    BFR_CFrameManager m;
    // 0x8201 is 33281, the same command number the menu test uses. The five records are chosen so
    // that each derived table takes a different part of them.
    std::vector<BFR_FmtAccel> records = {{FVIRTKEY | FCONTROL, 0, 'N', 0x8201}, {FVIRTKEY, 0, VK_F2, 35841},
                                         {FVIRTKEY, 0, VK_F3, 33282},           {FVIRTKEY, 0, VK_F4, 35073},
                                         {FVIRTKEY, 0, VK_F5, 35842}};
    ASSERT_TRUE(m.BuildAccelTables(records));
    std::vector<ACCEL> main = Records(m.m_hAccel[BFR_CFrameManager::ACCEL_MAIN]);
    EXPECT_EQ(main.size(), 3u) << "35841 and 35842 stay out";
    EXPECT_FALSE(Has(main, FVIRTKEY, VK_F2, 35841));
    std::vector<ACCEL> container = Records(m.m_hAccel[BFR_CFrameManager::ACCEL_CONTAINER]);
    // Two of the chunk's records plus an Escape record that the chunk does not hold. The server
    // table gets its own Escape as well, but with command 32769 instead of 32768.
    ASSERT_EQ(container.size(), 3u);
    EXPECT_TRUE(Has(container, FVIRTKEY, VK_F3, 33282));
    EXPECT_TRUE(Has(container, FVIRTKEY, VK_F4, 35073));
    EXPECT_TRUE(Has(container, FVIRTKEY, VK_ESCAPE, 32768));
    std::vector<ACCEL> server = Records(m.m_hAccel[BFR_CFrameManager::ACCEL_SERVER]);
    ASSERT_EQ(server.size(), 4u);
    EXPECT_TRUE(Has(server, FVIRTKEY, VK_F2, 35841));
    EXPECT_TRUE(Has(server, FVIRTKEY, VK_ESCAPE, 32769));
    EXPECT_EQ(m.m_hAccel[BFR_CFrameManager::ACCEL_EMBEDDING], nullptr);

    // merged: both tables' records by command
    HACCEL hMerged = BFR_CFrameManager::MergeAccelTable(m.m_hAccel[BFR_CFrameManager::ACCEL_MAIN],
                                                        m.m_hAccel[BFR_CFrameManager::ACCEL_SERVER]);
    std::vector<ACCEL> merged = Records(hMerged);
    // 3 + 4 records: merging drops nothing, even where both tables hold the same command. The
    // order check therefore allows equal neighbours.
    ASSERT_EQ(merged.size(), 7u);
    for (size_t i = 1; i < merged.size(); ++i)
        EXPECT_LE(merged[i - 1].cmd, merged[i].cmd);
    ::DestroyAcceleratorTable(hMerged);
    EXPECT_EQ(BFR_CFrameManager::MergeAccelTable(nullptr, nullptr), nullptr) << "two missing tables give none";

    // a chunk without records gives no main table: the set is incomplete
    ASSERT_TRUE(m.BuildAccelTables({}));
    EXPECT_EQ(m.m_hAccel[BFR_CFrameManager::ACCEL_MAIN], nullptr);
    EXPECT_NE(m.m_hAccel[BFR_CFrameManager::ACCEL_CONTAINER], nullptr);
    // The container table exists even without chunk records, so a single non-null handle says
    // nothing about the set; the missing main table makes it incomplete.
    EXPECT_FALSE(m.IsFrameSetComplete());
    void* p = nullptr;
    // A null table gives the count 0 and no buffer, so the caller has nothing to free.
    EXPECT_EQ(BFR_CFrameManager::CopyAccelRecords(nullptr, &p), 0u);
    EXPECT_EQ(p, nullptr);
    m.ReleaseFrameSet();
}
