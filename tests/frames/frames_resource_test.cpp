// The main program's built-in frame set as the build made it: the
// "FrameData" resource's head, directory and chunks (tool bars, tool box,
// default layout, accelerators, groups and commands with their texts and
// items), its button bitmaps, and menus 130 and 131 as a manager loads
// them from the module.
#include <gtest/gtest.h>
#include "frames_host.h"
#include "BFR_CBaseFrameManager.h"
#include "BFR_DockState.h"
#include "BFR_FrameFormat.h"
#include "VelkToolBar.h"
#include <functional>
#include <map>
#include <set>

namespace {

// A view of the loaded resource bytes, empty when the resource is missing. The fixture takes one
// per test, steps over the 64-byte head and has the rest split into chunks. The tests then hand a
// chunk to its decoder and compare the result with fixed values, while the menu test goes through
// a manager instead and checks what it built from the same module.
struct Resource {
    const BYTE* p = nullptr;
    size_t n = 0;
};

// Looks in the running executable, because a null name gives the process's own module. A missing
// resource comes back as a null pointer and size 0, which the fixture turns into a failed test.
Resource FrameData()
{
    Resource r;
    HMODULE h = ::GetModuleHandleA(nullptr);
    HRSRC hRes = ::FindResourceA(h, "FrameData", "FRAME");
    if (!hRes)
        return r;
    // The locked pointer refers to the module's own image and stays valid while the module is
    // loaded, so nothing here frees it.
    r.p = static_cast<const BYTE*>(::LockResource(::LoadResource(h, hRes)));
    r.n = ::SizeofResource(h, hRes);
    return r;
}

// Loads and splits the resource anew for each test. A failed ASSERT in SetUp keeps the test body
// from running, so the bodies use the chunks without checking the split again.
class BuiltIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        Resource r = FrameData();
        ASSERT_NE(r.p, nullptr);
        // This must hold before the split: the sizes are unsigned, so for a resource shorter than
        // 64 bytes r.n - 64 would wrap to a huge length.
        ASSERT_GT(r.n, 64u);
        res = r;
        ASSERT_TRUE(bfrfmtSplitBlob(r.p + 64, r.n - 64, kind, chunks));
    }
    // Kept whole, with the head, because the head test reads fields at offsets from the very
    // start.
    Resource res;
    uint16_t kind = 0;
    // Indexed from 0, while the type stored in a chunk counts from 1: chunks[3] is the chunk of
    // type 4.
    BFR_FmtChunkRef chunks[BFR_CHUNKS];
};

// Linear search that gives the first entry with the id, or null. The pointer goes into the
// caller's vector, so it holds only while that vector lives and is not resized.
const BFR_FmtCommand* Find(const std::vector<BFR_FmtCommand>& cmds, uint32_t id)
{
    for (const BFR_FmtCommand& c : cmds)
        if (c.dwId == id)
            return &c;
    return nullptr;
}

} // namespace

TEST_F(BuiltIn, HeadAndDirectory)
{
    // memcmp over 8 bytes, since a string compare would stop at the first of the four zero bytes
    // and leave the others untested.
    EXPECT_EQ(std::memcmp(res.p, "QUON\0\0\0\0", 8), 0);
    EXPECT_EQ(bfrfmtGet16(res.p + 8), 7) << "file kind";
    EXPECT_EQ(res.p[10], 1) << "head version";
    EXPECT_EQ(bfrfmtGet32(res.p + 16), 1u);
    EXPECT_EQ(bfrfmtGet32(res.p + 20), 0u);
    EXPECT_EQ(bfrfmtGet32(res.p + 24), 0u);
    EXPECT_EQ(bfrfmtGet32(res.p + 28), 0u);
    // The bytes are copied into a real structure, so the program's own head check runs on the same
    // data that was read field by field above. Kind 7 is the value found at offset 8.
    tagBFL_StdHead head;
    std::memcpy(&head, res.p, sizeof head);
    EXPECT_TRUE(bfileCheckHead(&head, 7));
    EXPECT_EQ(kind, 1);
    // chunks back to back from offset 0, the resource 64 bytes plus the blob
    size_t offset = 0, total = 52;
    // The running total starts at 52, which is 4 bytes before the directory plus 8 bytes for each
    // of the six chunks. The first chunk has offset 0, so the offsets count from the end of the
    // directory and not from the start of the blob.
    for (int i = 0; i < BFR_CHUNKS; ++i) {
        // A directory entry is two 32-bit values, offset then size. For i = 2 it lies at 64 + 4 +
        // 16 = 84, with the size at 88.
        const BYTE* dir = res.p + 64 + 4 + 8 * i;
        EXPECT_EQ(bfrfmtGet32(dir), offset) << "chunk " << i + 1;
        ASSERT_NE(chunks[i].p, nullptr);
        EXPECT_EQ(bfrfmtGet16(chunks[i].p), i + 1) << "chunk type";
        offset += bfrfmtGet32(dir + 4);
        total += bfrfmtGet32(dir + 4);
    }
    // Equality, not a lower bound: a gap between chunks or padding at the end would show up here.
    EXPECT_EQ(res.n, 64 + total);
    // chunk 1: the bare head with ten empty records
    EXPECT_EQ(chunks[0].n, 164u);
    // 164 bytes are a 4-byte head and ten records of 16. The loop looks at the first and the last
    // 32-bit value of a record: for record 0 these are at offsets 4 and 16, for record 1 at 20 and
    // 32.
    EXPECT_EQ(bfrfmtGet16(chunks[0].p + 2), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(bfrfmtGet32(chunks[0].p + 4 + 16 * i), 0u);
        EXPECT_EQ(bfrfmtGet32(chunks[0].p + 16 + 16 * i), 0u);
    }
    EXPECT_EQ(chunks[3].n, 20u + 2170) << "the default layout's 2170 bytes";
    EXPECT_EQ(bfrfmtGet32(chunks[3].p + 4), 2170u);
    // 8 bytes of head and 6 bytes for each of 19 accelerators, 122 in all. The accelerator test
    // decodes the same 19.
    EXPECT_EQ(chunks[4].n, 8u + 19 * 6);
}

// Decodes chunks 2 and 3. The sizes are asserted before anything is indexed, so a short result
// ends the test instead of reading past a vector.
TEST_F(BuiltIn, ToolBarsAndToolBox)
{
    std::vector<BFR_FmtToolBar> bars;
    ASSERT_TRUE(bfrfmtDecodeToolBarChunk(chunks[1].p, chunks[1].n, bars));
    ASSERT_EQ(bars.size(), 23u);
    for (size_t i = 0; i < bars.size(); ++i)
        EXPECT_EQ(bars[i].dwId, i + 1);
    EXPECT_EQ(bars[0].strName, "ﾌｧｲﾙ");
    EXPECT_EQ(bars[0].buttons, (std::vector<uint32_t>{0x8202, 0x8203, 0x8205}));
    // Zeros are entries of their own and keep their place: this bar has 8 entries, 6 of them with
    // a command id. A decoder that dropped them would change both the count and the order.
    EXPECT_EQ(bars[2].buttons, (std::vector<uint32_t>{0x8730, 0, 0x872E, 0, 0x8B01, 0x8707, 0x8B02, 0x8B03}));
    EXPECT_EQ(bars[15].strName, "ｺﾏﾝﾄﾞ入力");
    EXPECT_EQ(bars[19].strName, "ﾗｽﾀ");
    ASSERT_EQ(bars[19].pairs.size(), 1u);
    EXPECT_EQ(bars[19].pairs[0].dwNotify, 84u);
    EXPECT_EQ(bars[19].pairs[0].dwMessage, 0x46Eu);
    // The same id three times in a row must survive, so the buttons are a list and not a set.
    EXPECT_EQ(bars[20].buttons, (std::vector<uint32_t>{0x8749, 0x8749, 0x8749}));
    EXPECT_EQ(bars[21].buttons.size(), 15u);
    EXPECT_EQ(bars[22].buttons.size(), 23u);
    for (const BFR_FmtToolBar& b : bars) {
        EXPECT_EQ(b.strName.find("#@AppCom"), std::string::npos) << "none is application-common";
        // Id 20 is bars[19], the bar whose single pair was checked above. The others must have
        // none.
        if (b.dwId != 20) {
            EXPECT_TRUE(b.pairs.empty()) << b.dwId;
        }
    }
    std::vector<BFR_FmtToolBox> boxes;
    ASSERT_TRUE(bfrfmtDecodeToolBoxChunk(chunks[2].p, chunks[2].n, boxes));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].dwId, 1u);
    EXPECT_EQ(boxes[0].strName, "基本作図");
    // The order is that of the resource, not ascending. The same six ids come back in the same
    // order among the bars of the default layout.
    EXPECT_EQ(boxes[0].pages, (std::vector<uint32_t>{266, 267, 269, 271, 270, 268}));
    EXPECT_TRUE(boxes[0].pairs.empty());
}

// Takes the layout through MFC's own serialization in both directions: the chunk is decoded to an
// archive, loaded into a dock state, compared record by record, then stored again and compared
// byte for byte.
TEST_F(BuiltIn, DefaultLayoutOf36Records)
{
    BFR_Bytes archive;
    ASSERT_TRUE(bfrfmtDecodeDockChunk(chunks[3].p, chunks[3].n, archive));
    CVelkDockState state;
    // The file works directly on the vector's memory, so the vector must stay unchanged while it
    // is read. With a grow size of 0 the existing bytes count as the file's contents; a larger
    // value would start with an empty file.
    CMemFile mem(archive.data(), static_cast<UINT>(archive.size()), 0);
    {
        CArchive ar(&mem, CArchive::load);
        state.Serialize(ar);
    }
    EXPECT_EQ(state.m_dwVersion, 2u);
    EXPECT_EQ(state.m_sizeLogical, CSize(1280, 1024));
    ASSERT_EQ(state.m_arrBarInfo.GetSize(), 36);
    std::vector<UINT> ids;
    std::map<UINT, CControlBarInfo*> bars;
    for (INT_PTR i = 0; i < 36; ++i) {
        CControlBarInfo* p = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        ids.push_back(p->m_nBarID);
        // The last nine records share the id 0xE81F and would overwrite one another in the map.
        // The first 27, being 23 tool bars and 4 dock bars, have distinct ids.
        if (i < 27)
            bars[p->m_nBarID] = p;
    }
    // 0xE81B to 0xE81F are MFC's dock bar ids for top, left, right, bottom and floating. The
    // records hold the bottom one second, before left and right.
    EXPECT_EQ(ids, (std::vector<UINT>{1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17, 18, 19, 20, 21, 22, 23, 266, 267, 269, 271,
                                      270, 268, 0xE81B, 0xE81E, 0xE81C, 0xE81D, 0xE81F, 0xE81F, 0xE81F, 0xE81F,
                                      0xE81F, 0xE81F, 0xE81F, 0xE81F, 0xE81F}));
    // The array stores bar ids as pointers, so each is cast back by way of UINT_PTR, which is as
    // wide as a pointer, before it is narrowed to UINT.
    auto list = [](const CControlBarInfo* p) {
        std::vector<UINT> v;
        for (INT_PTR i = 0; i < p->m_arrBarID.GetSize(); ++i)
            v.push_back(static_cast<UINT>(reinterpret_cast<UINT_PTR>(p->m_arrBarID[i])));
        return v;
    };
    // In a dock bar's list a 0 ends a row. The top dock therefore has three rows of 8, 5 and 1
    // bars, 14 in all; with the nine floating bars below that makes the 23 tool bars.
    EXPECT_EQ(list(bars[0xE81B]), (std::vector<UINT>{0, 0, 1, 2, 9, 17, 5, 3, 6, 19, 0, 18, 7, 4, 20, 21, 0, 16, 0}));
    for (UINT id : {0xE81Eu, 0xE81Cu, 0xE81Du})
        EXPECT_EQ(list(bars[id]), (std::vector<UINT>{0}));
    // the floating frames, their bars and points
    const struct { UINT bar; LONG x, y; } floating[] = {{8, 5, 23},    {266, 741, 176}, {267, 222, 36},
                                                        {269, 222, 36}, {271, 222, 36},  {270, 222, 36},
                                                        {268, 222, 36}, {22, 66, 68},    {23, 708, 167}};
    // The floating frames are records 27 to 35, one bar in each between two zeros. For i = 1,
    // record 28 must hold bar 266 at (741, 176).
    for (int i = 0; i < 9; ++i) {
        const CControlBarInfo* p = static_cast<CControlBarInfo*>(state.m_arrBarInfo[27 + i]);
        EXPECT_TRUE(p->m_bFloating && p->m_bDockBar);
        EXPECT_EQ(list(p), (std::vector<UINT>{0, floating[i].bar, 0}));
        EXPECT_EQ(p->m_pointPos, CPoint(floating[i].x, floating[i].y));
    }
    // hidden bars; positions, recent widths and docked rectangles
    for (UINT id : {8u, 21u, 22u, 23u, 267u, 268u, 269u, 270u, 271u})
        EXPECT_FALSE(bars[id]->m_bVisible) << id;
    // With the nine hidden ones this covers all 23 bars. Visibility does not follow from docking:
    // bar 21 is hidden though it sits in the top dock, and bar 266 is visible though it floats.
    for (UINT id : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 9u, 16u, 17u, 18u, 19u, 20u, 266u})
        EXPECT_TRUE(bars[id]->m_bVisible) << id;
    EXPECT_EQ(bars[1]->m_pointPos, CPoint(-1, -2));
    EXPECT_EQ(bars[1]->m_nMRUWidth, 69u);
    EXPECT_EQ(bars[1]->m_rectMRUDockPos, CRect(0, 0, 84, 30));
    EXPECT_EQ(bars[16]->m_pointPos, CPoint(-2, 54));
    EXPECT_EQ(bars[16]->m_nMRUWidth, 1016u);
    EXPECT_EQ(bars[266]->m_pointPos, CPoint(7, 41));
    EXPECT_EQ(bars[266]->m_rectMRUDockPos, CRect(18, 0, 347, 30));
    EXPECT_EQ(bars[22]->m_nMRUWidth, 32767u);
    EXPECT_EQ(bars[268]->m_nMRUWidth, 230u);
    EXPECT_EQ(bars[8]->m_pointPos, CPoint(-2, -2));
    EXPECT_EQ(bars[270]->m_pointPos, CPoint(2, 10));
    for (INT_PTR i = 0; i < 36; ++i) {
        const CControlBarInfo* p = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        EXPECT_EQ(p->m_bDocking, i < 23) << "the tool bars have a dock context, the containers none";
    }
    // stored again, the same bytes
    CMemFile out(1024);
    {
        // A storing archive buffers its output. The block ends its life, which flushes it, before
        // the length of the file is taken; otherwise the last bytes could be absent.
        CArchive ar(&out, CArchive::store);
        state.Serialize(ar);
    }
    std::vector<BYTE> bytes(static_cast<size_t>(out.GetLength()));
    // Writing left the position at the end, so a read without this would return nothing.
    out.SeekToBegin();
    out.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    EXPECT_EQ(bytes, archive) << "on a 1280 x 1024 screen";
}

TEST_F(BuiltIn, Accelerators)
{
    std::vector<BFR_FmtAccel> accels;
    ASSERT_TRUE(bfrfmtDecodeAccelChunk(chunks[4].p, chunks[4].n, accels));
    // The flags are Win32's: 1 is a virtual key, 4 adds Shift and 8 adds Ctrl. So 9 with 'N' is
    // Ctrl+N, 5 with 0x70 is Shift+F1 and 1 with 0x2E is a bare Delete. The order of the records
    // is checked too.
    const struct { uint8_t f; uint16_t key, cmd; } want[] = {
        {9, 'N', 0x8201}, {9, 'F', 0x8202}, {9, 'O', 0x8203}, {9, 'S', 0x8205}, {9, 'P', 0x820A},
        {9, 'Z', 0x8301}, {9, 'Y', 0x8302}, {9, 'C', 0x8305}, {9, 'V', 0x8306}, {9, 'W', 0x8403},
        {9, 'D', 0x840F}, {9, 'Q', 0x8424}, {9, 'E', 0x8427}, {1, 0x2E, 0x8619}, {1, 0x70, 0x8A01},
        {5, 0x70, 0x8A03}, {9, 'A', 0x8B01}, {1, 0x21, 0x8B0F}, {1, 0x22, 0x8B10}};
    ASSERT_EQ(accels.size(), 19u);
    for (size_t i = 0; i < 19; ++i) {
        EXPECT_EQ(accels[i].fVirt, want[i].f) << i;
        EXPECT_EQ(accels[i].key, want[i].key) << i;
        EXPECT_EQ(accels[i].cmd, want[i].cmd) << i;
    }
}

TEST_F(BuiltIn, GroupsAndCommands)
{
    std::vector<BFR_FmtGroup> groups;
    std::vector<BFR_FmtCommand> cmds;
    ASSERT_TRUE(bfrfmtDecodeCommandChunk(chunks[5].p, chunks[5].n, groups, cmds));
    // The chunk's count covers both lists: 14 groups and 496 commands make 510.
    EXPECT_EQ(bfrfmtGet32(chunks[5].p + 4), 510u);
    ASSERT_EQ(groups.size(), 14u);
    // The ids run from 0x8100 to 0x8E00 in steps of 0x100, so the highest command id allowed
    // below, 0x8E1E, still falls behind the last group's id.
    for (size_t i = 0; i < groups.size(); ++i)
        EXPECT_EQ(groups[i].dwId, 0x8100 + 0x100 * i);
    EXPECT_EQ(groups[1].strName, "ﾌｧｲﾙ");
    EXPECT_EQ(groups[0].strName, "設備切換え");
    ASSERT_EQ(cmds.size(), 496u);
    int titled = 0, blank = 0;
    std::set<uint32_t> seen;
    for (const BFR_FmtCommand& c : cmds) {
        EXPECT_TRUE(c.dwId >= 0x8101 && c.dwId <= 0x8E1E) << std::hex << c.dwId;
        EXPECT_TRUE(seen.insert(c.dwId).second) << "one entry an id";
        // An empty title marks a blank entry, which must then be blank in every other part as
        // well. Blank entries still hold an id and count among the 496.
        if (c.strTitle.empty()) {
            ++blank;
            EXPECT_TRUE(c.strPrompt.empty() && c.strText.empty() && c.horz.dwType == 0 && c.vert.dwType == 0 &&
                        c.pairs.empty());
        } else {
            ++titled;
            EXPECT_FALSE(c.strPrompt.empty()) << "a prompt for every command";
        }
        // The horizontal and vertical items are separate records, so both are looked at. Types 2,
        // 7 and 9 are the ones whose bitmap is checked.
        for (const BFR_FmtItem* f : {&c.horz, &c.vert})
            if (f->dwType == 2 || f->dwType == 7 || f->dwType == 9) {
                EXPECT_EQ(f->image.dwKind, 1u);
                EXPECT_TRUE(f->image.dwBitmapId >= 41 && f->image.dwBitmapId <= 645) << std::hex << c.dwId;
                // the module's own button image, not another of the program's bitmaps of that id
                HBITMAP hbm = static_cast<HBITMAP>(::LoadImageA(::GetModuleHandleA(nullptr),
                                                                MAKEINTRESOURCEA(f->image.dwBitmapId), IMAGE_BITMAP,
                                                                0, 0, LR_DEFAULTCOLOR));
                BITMAP bm = {};
                // The tests are chained so that a bitmap that failed to load is never queried. The
                // size of 16 by 15 tells a button image from another bitmap with the same id.
                EXPECT_TRUE(hbm && ::GetObjectA(hbm, sizeof bm, &bm) && bm.bmWidth == 16 && bm.bmHeight == 15)
                    << f->image.dwBitmapId;
                // LoadImage without LR_SHARED gives the caller its own bitmap, and the loop loads
                // one for each image item it meets.
                if (hbm)
                    ::DeleteObject(hbm);
            }
    }
    EXPECT_EQ(titled, 483);
    EXPECT_EQ(blank, 13);
    // the writer's order: by command text without the prefix, then by id
    for (size_t i = 1; i < cmds.size(); ++i) {
        // Strips one leading '@', '#' or '$' and no more: "@attribu 103" sorts as "attribu 103",
        // while "__@@picknext" stays whole. An empty text is passed through untouched.
        auto bare = [](const std::string& s) {
            return !s.empty() && (s[0] == '@' || s[0] == '#' || s[0] == '$') ? s.substr(1) : s;
        };
        int c = std::strcmp(bare(cmds[i - 1].strText).c_str(), bare(cmds[i].strText).c_str());
        // Equal texts fall back to the id. The two "$sethold 106" commands show it: 0x873A must
        // come before 0x873B. Empty texts are equal as well and are ordered among themselves by
        // id.
        EXPECT_TRUE(c < 0 || (c == 0 && cmds[i - 1].dwId < cmds[i].dwId)) << i;
    }

    const BFR_FmtCommand* color = Find(cmds, 0x8722);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->strTitle, "色");
    EXPECT_EQ(color->strText, "@attribu 103");
    // One command may look quite different in the two directions: type 5 in a horizontal bar, type
    // 9 with a bitmap in a vertical one.
    EXPECT_EQ(color->horz.dwType, 5u);
    EXPECT_EQ(color->horz.dwStyle, 0x40200023u);
    EXPECT_EQ(color->horz.dwWidth, 50u);
    EXPECT_EQ(color->horz.dwLines, 10u);
    EXPECT_EQ(color->vert.dwType, 9u);
    EXPECT_EQ(color->vert.image.dwBitmapId, 399u);
    EXPECT_EQ(color->vert.dwStyle, 0x40200421u);
    EXPECT_EQ(color->vert.dwWidth, 150u);
    EXPECT_EQ(color->pairs.size(), 3u);
    const BFR_FmtCommand* wide = Find(cmds, 0x8428);
    EXPECT_EQ(wide->horz.dwType, 7u);
    EXPECT_EQ(wide->horz.image.dwBitmapId, 117u);
    EXPECT_EQ(wide->horz.dwAltCmd, 0x8429u);
    EXPECT_EQ(wide->vert.dwAltCmd, 0x8429u);
    EXPECT_EQ(Find(cmds, 0x8731)->vert.dwAltCmd, 0x8731u) << "names itself upright";
    const BFR_FmtCommand* input = Find(cmds, 0x8D04);
    EXPECT_EQ(input->horz.dwType, 10u);
    EXPECT_EQ(input->horz.dwWidth, 365u);
    EXPECT_EQ(input->vert.dwType, 0u);
    EXPECT_EQ(Find(cmds, 0x8D03)->horz.dwType, 3u);
    EXPECT_EQ(Find(cmds, 0x8715)->horz.dwType, 6u);
    const BFR_FmtCommand* newDrawing = Find(cmds, 0x8201);
    EXPECT_EQ(newDrawing->horz.dwType, 0u) << "no item";
    ASSERT_EQ(newDrawing->pairs.size(), 1u);
    EXPECT_EQ(newDrawing->pairs[0].dwNotify, 0u);
    EXPECT_EQ(newDrawing->pairs[0].dwMessage, 0x47Cu);
    EXPECT_EQ(Find(cmds, 0x862A)->strTitle, "集合　　") << "trailing ideographic spaces kept";
    // The stored text is two characters, a backslash and an r, not a carriage return.
    EXPECT_EQ(Find(cmds, 0x8B08)->strText, "\\r");
    EXPECT_EQ(Find(cmds, 0x8B0A)->strText, "\\b");
    EXPECT_EQ(Find(cmds, 0x873A)->strText, "$sethold 106");
    EXPECT_EQ(Find(cmds, 0x873B)->strText, "$sethold 106");
    EXPECT_NE(Find(cmds, 0x873A)->horz.dwType, Find(cmds, 0x873B)->horz.dwType) << "two commands, own items";
    EXPECT_EQ(Find(cmds, 0x8645)->strText, "@selectio 113 0");
    EXPECT_EQ(Find(cmds, 0x8B01)->strText, "__@@picknext");
    EXPECT_EQ(Find(cmds, 0x8105)->strTitle, "空調");
    EXPECT_TRUE(Find(cmds, 0x8105)->strText.empty());
    EXPECT_EQ(Find(cmds, 0x8501)->strPrompt, "始点と終点による線分を作図");
    EXPECT_EQ(Find(cmds, 0x841E)->strTitle, "") << "a blank entry";
    EXPECT_EQ(Find(cmds, 0x80FF), nullptr) << "the page selector is the reader's";
    const BFR_FmtCommand* layer = Find(cmds, 0x874B);
    EXPECT_EQ(layer->pairs.size(), 17u);
    EXPECT_EQ(layer->pairs[16].dwNotify, 108u);
    EXPECT_EQ(layer->pairs[16].dwMessage, 0x465u);
    // a usual image button shows one bitmap both ways
    const BFR_FmtCommand* line = Find(cmds, 0x8502);
    EXPECT_EQ(line->horz.dwType, 2u);
    EXPECT_EQ(line->vert.image.dwBitmapId, line->horz.image.dwBitmapId);
}

// Has a manager read the set and build menus, accelerator tables, bars and dock state, then checks
// that releasing the set clears the menu handle, the commands and the main table.
TEST(BuiltInMenus, MainMenuAndContextMenusAsTheManagerLoadsThem)
{
    BFR_CBaseFrameManager m;
    m.SetKind(1);
    ASSERT_TRUE(m.ReadFrameResource());
    EXPECT_TRUE(m.IsFrameSetComplete());
    EXPECT_EQ(m.GetCommandCount(), 497) << "496 and the page selector";
    EXPECT_EQ(m.GetGroupCount(), 14);
    ASSERT_NE(m.m_hMainMenu, nullptr);
    HMENU hMain = m.m_hMainMenu;
    ASSERT_EQ(::GetMenuItemCount(hMain), 9);
    char sz[128];
    ::GetMenuStringA(hMain, 6, sz, sizeof sz, MF_BYPOSITION);
    EXPECT_STREQ(sz, "ﾂｰﾙ(&T)");
    HMENU hTools = ::GetSubMenu(hMain, 6);
    int nTools = ::GetMenuItemCount(hTools);
    // A missing item also fails this check: GetMenuState then gives -1, which has the separator
    // bit set.
    EXPECT_FALSE(::GetMenuState(hTools, static_cast<UINT>(nTools - 1), MF_BYPOSITION) & MF_SEPARATOR)
        << "no separator at the end of the tools";
    EXPECT_EQ(::GetMenuState(hMain, 0x80FE, MF_BYCOMMAND), static_cast<UINT>(-1)) << "the marker went";
    // every command item of the menu is known to the table
    std::function<void(HMENU)> walk = [&](HMENU h) {
        for (int i = 0; i < ::GetMenuItemCount(h); ++i) {
            if (HMENU hSub = ::GetSubMenu(h, i)) {
                walk(hSub);
                continue;
            }
            UINT id = ::GetMenuItemID(h, i);
            // Separators and ids outside this range, such as MFC's standard commands from 0xE000
            // up, are not looked up.
            if (id >= 0x8100 && id <= 0xDFFF) {
                EXPECT_NE(m.FindCommand(id), nullptr) << std::hex << id;
            }
        }
    };
    walk(hMain);
    ::GetMenuStringA(hMain, 0x8211, sz, sizeof sz, MF_BYCOMMAND);
    // A search by command also goes through the sub-menus, so the item is found from the main
    // menu's handle.
    EXPECT_STREQ(sz, "図面一括変換...");
    HMENU hView = ::GetSubMenu(hMain, 2);
    ::GetMenuStringA(hView, 6, sz, sizeof sz, MF_BYPOSITION);
    EXPECT_STREQ(sz, "計測");
    EXPECT_EQ(::GetMenuItemCount(::GetSubMenu(hView, 6)), 8);
    // the context menus: ten pop-ups by context
    ASSERT_NE(m.m_hContextMenus, nullptr);
    const char* names[] = {"常時", "通常図形選択中", "寸法線選択中", "文字選択中", "部品選択中",
                           "集合図形選択中", "図形未選択", "通り芯選択中", "貼り付けﾃﾞｰﾀ有効", "引出線選択中"};
    ASSERT_EQ(::GetMenuItemCount(m.m_hContextMenus), 10);
    for (int i = 0; i < 10; ++i) {
        ::GetMenuStringA(m.m_hContextMenus, static_cast<UINT>(i), sz, sizeof sz, MF_BYPOSITION);
        EXPECT_STREQ(sz, names[i]);
    }
    EXPECT_EQ(::GetMenuItemCount(::GetSubMenu(m.m_hContextMenus, 0)), 5);
    // the tables of the set: commands 35841 and 35842 stay out of the main table
    EXPECT_EQ(::CopyAcceleratorTableA(m.m_hAccel[BFR_CFrameManager::ACCEL_MAIN], nullptr, 0), 19);
    EXPECT_EQ(m.m_hAccel[BFR_CFrameManager::ACCEL_EMBEDDING], nullptr);
    // bars and the tool box's pages, completed from tool bars 10 to 15
    EXPECT_EQ(m.m_toolBars.GetSize(), 23u + 6) << "not pruned: the manager is not the active one";
    CVelkToolBar* pPage = m.FindToolBar(267);
    ASSERT_NE(pPage, nullptr);
    EXPECT_STREQ(pPage->m_strName, "図形編集");
    EXPECT_EQ(pPage->GetItemCount(), 9);
    EXPECT_NE(m.GetDockState(), nullptr);
    m.ReleaseFrameSet();
    EXPECT_EQ(m.m_hMainMenu, nullptr);
    EXPECT_EQ(m.GetCommandCount(), 0);
    EXPECT_EQ(m.m_hAccel[BFR_CFrameManager::ACCEL_MAIN], nullptr);
}
