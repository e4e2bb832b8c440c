// The frame-set engine's rules on blobs made by the tests: the kind of a
// blob, entries updated only where the new data are not empty, names with
// the application-common suffix, dynamic sub-menus in chunk 1, the dock
// state's scaling by screen size and an empty chunk 4.
#include <gtest/gtest.h>
#include "frames_host.h"
#include "BFR_CBaseFrameManager.h"
#include "BFR_DockState.h"
#include "BFR_FrameFormat.h"
#include "VelkToolBar.h"
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// The built-in set as a blob, with its chunks for the test to change.
struct Blob {
    // The array counts from 0 while the comments and messages count chunks from 1: chunk 4, the
    // dock state, is chunks[3].
    BFR_Bytes chunks[BFR_CHUNKS];
    uint16_t wKind = 1;
    // Loads the built-in set into a manager and has the manager write it out again, so a test
    // starts from a valid frame set and changes a single detail of it.
    Blob()
    {
        BFR_CBaseFrameManager m;
        m.SetKind(1);
        EXPECT_TRUE(m.ReadFrameResource());
        void* p = nullptr;
        DWORD n = m.BuildFrameData(&p);
        BFR_FmtChunkRef refs[BFR_CHUNKS];
        // The references point into the buffer at p, so the chunks have to be copied out before it
        // is freed below. A chunk the blob lacks has a null pointer and stays an empty vector
        // here.
        bfrfmtSplitBlob(static_cast<BYTE*>(p), n, wKind, refs);
        for (int i = 0; i < BFR_CHUNKS; ++i)
            if (refs[i].p)
                chunks[i].assign(refs[i].p, refs[i].p + refs[i].n);
        std::free(p);
    }
    // The kind is free of the chunks' content, so the same set can be given out as kind 1 or as
    // kind 5.
    BFR_Bytes Bytes(uint16_t kind) const { return bfrfmtEncodeBlob(kind, chunks); }
    // Decodes the command chunk, lets the callback change the commands and encodes it again. The
    // groups share the chunk and are carried through unchanged. A chunk that fails to decode is
    // left as it was.
    void EditCommands(const std::function<void(std::vector<BFR_FmtCommand>&)>& edit)
    {
        std::vector<BFR_FmtGroup> groups;
        std::vector<BFR_FmtCommand> cmds;
        ASSERT_TRUE(bfrfmtDecodeCommandChunk(chunks[5].data(), chunks[5].size(), groups, cmds));
        edit(cmds);
        chunks[5] = bfrfmtEncodeCommandChunk(groups, cmds);
    }
    void EditToolBars(const std::function<void(std::vector<BFR_FmtToolBar>&)>& edit)
    {
        std::vector<BFR_FmtToolBar> bars;
        ASSERT_TRUE(bfrfmtDecodeToolBarChunk(chunks[1].data(), chunks[1].size(), bars));
        edit(bars);
        chunks[1] = bfrfmtEncodeToolBarChunk(bars);
    }
};

// Returns a pointer into the vector, good until the vector grows or shrinks, or nullptr when the
// id is not there.
BFR_FmtCommand* Find(std::vector<BFR_FmtCommand>& cmds, uint32_t id)
{
    for (BFR_FmtCommand& c : cmds)
        if (c.dwId == id)
            return &c;
    return nullptr;
}

// Loads a dock state as if on a screen of the given size. The caller owns the returned object.
CVelkDockState* LoadState(const BFR_Bytes& archive, CSize device)
{
    CVelkDockState* p = new CVelkDockState;
    // Has to be set before Serialize, which compares the stored screen size with it to decide on
    // scaling.
    p->m_rectDevice.SetRect(0, 0, device.cx, device.cy);
    // The memory file is attached to the caller's bytes with no growth: it neither copies nor
    // frees them. The cast is needed for the constructor alone, as the archive just loads.
    CMemFile mem(const_cast<BYTE*>(archive.data()), static_cast<UINT>(archive.size()), 0);
    CArchive ar(&mem, CArchive::load);
    p->Serialize(ar);
    return p;
}

} // namespace

TEST(FrameEngine, ABlobOfAnotherKindIsNotLoaded)
{
    Blob blob;
    BFR_Bytes bytes = blob.Bytes(1);
    BFR_CFrameManager m5;
    m5.SetKind(5);
    m5.m_strModuleName = "";
    EXPECT_FALSE(m5.ParseFrameData(bytes.data(), bytes.size())) << "kinds compare in 16 bits";
    // A refused blob must leave nothing behind in the manager.
    EXPECT_EQ(m5.GetCommandCount(), 0);
    BFR_Bytes as5 = blob.Bytes(5);
    // The first 32 bits become 0x00070005: the low half is kind 5, the high half is 7 and must not
    // count in the comparison.
    bfrfmtSet32(as5, 0, 0x00070005);
    EXPECT_TRUE(m5.ParseFrameData(as5.data(), as5.size())) << "only the low 16 bits";
    m5.ReleaseFrameSet();
}

TEST(FrameEngine, EntriesAreUpdatedOnlyWhereTheNewDataAreNotEmpty)
{
    Blob first, second;
    // One command gets empty title, horizontal descriptor and pairs, which must survive from the
    // first blob, and a new prompt, text and vertical width, which must replace the old ones.
    second.EditCommands([](std::vector<BFR_FmtCommand>& cmds) {
        BFR_FmtCommand* c = Find(cmds, 0x8722);
        c->strTitle.clear();
        c->strPrompt = "新しい説明";
        c->strText = "#attribu 199";
        c->horz = BFR_FmtItem();
        // The vertical descriptor keeps its decoded type and so counts as filled, unlike the
        // horizontal one, reset to type 0.
        c->vert.dwWidth = 77;
        c->pairs.clear();
    });
    BFR_CBaseFrameManager m;
    m.SetKind(1);
    BFR_Bytes a = first.Bytes(1), b = second.Bytes(1);
    ASSERT_TRUE(m.ParseFrameData(a.data(), a.size()));
    ASSERT_TRUE(m.ParseFrameData(b.data(), b.size()));
    // Both blobs hold the same ids, so the second parse must update the entries and not add to
    // them.
    EXPECT_EQ(m.GetCommandCount(), 497) << "one entry an id";
    const BFR_CmdInfo* p = m.FindCommand(0x8722);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->strTitle, "色") << "an empty title keeps the old one";
    EXPECT_STREQ(p->strPrompt, "新しい説明");
    // The leading '#' of the stored text is split off: "#attribu 199" becomes the prefix '#' and
    // the text "attribu 199".
    EXPECT_EQ(p->chPrefix, '#');
    EXPECT_STREQ(p->strText, "attribu 199");
    EXPECT_EQ(p->horz.dwType, 5u) << "a descriptor of type 0 keeps the old one";
    EXPECT_EQ(p->vert.Width(), 77u);
    EXPECT_EQ(p->pairs.GetSize(), 3u) << "an empty pair list keeps the old one";
    // The hex escape ends at '#', so the search text is byte 2, then '#', then the command. The
    // lookup has to pass over both leading characters.
    EXPECT_EQ(m.FindCommandId("\x02#attribu 199"), 0x8722) << "found by its text, whatever stands in front";
    EXPECT_EQ(m.FindCommandId("ATTRIBU 199"), -1) << "letter case counts";
    // the list stays in text order
    for (int i = 1; i < m.GetCommandCount(); ++i) {
        // The second parse gave 0x8722 another text, so its entry had to move to a new place.
        // Equal texts are ordered by rising id.
        int c = std::strcmp(m.GetCommandAt(i - 1)->strText, m.GetCommandAt(i)->strText);
        EXPECT_TRUE(c < 0 || (c == 0 && m.GetCommandAt(i - 1)->dwId < m.GetCommandAt(i)->dwId)) << i;
    }
}

TEST(FrameEngine, ApplicationCommonNamesAndDynamicSubMenus)
{
    Blob blob;
    blob.EditToolBars([](std::vector<BFR_FmtToolBar>& bars) {
        // Bars 10 and 11 stand at index 9 and 10. The first name ends in the whole suffix
        // "#@AppCom"; the second lacks its '#'.
        bars[9].strName = "作図#@AppCom";
        bars[10].strName = "@AppCom";
    });
    BFR_CBaseFrameManager m;
    m.SetKind(1);
    BFR_Bytes bytes = blob.Bytes(1);
    ASSERT_TRUE(m.ParseFrameData(bytes.data(), bytes.size()));
    CVelkToolBar* p10 = m.FindToolBar(10);
    ASSERT_NE(p10, nullptr);
    EXPECT_STREQ(p10->m_strName, "作図");
    EXPECT_EQ(p10->m_byAppCommon, 1);
    EXPECT_STREQ(p10->GetFullName(), "作図#@AppCom");
    EXPECT_STREQ(m.FindToolBar(11)->m_strName, "@AppCom") << "shorter than the suffix: kept";
    EXPECT_EQ(m.FindToolBar(11)->m_byAppCommon, 0);

    // a dynamic sub-menu is written as the plain marker item
    HMENU hMenu = ::CreateMenu();
    HMENU hDynamic = ::CreatePopupMenu();
    ::AppendMenuA(hDynamic, MF_STRING, 0x8105, "空調");
    ::AppendMenuA(hMenu, MF_STRING, 0x8201, "新規");
    ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hDynamic), "設備");
    // Listing the handle is what marks the sub-menu as dynamic: MenuToFormat then writes one
    // marker item with the text and leaves out the sub-menu's own 0x8105.
    m.m_dynamicMenus.push_back(hDynamic);
    std::vector<BFR_FmtMenuItem> items = m.MenuToFormat(hMenu);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items[1].bPopup);
    EXPECT_EQ(items[1].dwId, BFR_MENU_DYNAMIC_ID);
    EXPECT_EQ(items[1].dwState, 0u);
    EXPECT_EQ(items[1].strText, "設備");
    ::DestroyMenu(hMenu);
    m.ReleaseFrameSet();
}

TEST(FrameEngine, DockStatesAreScaledByTheScreenTheyMeet)
{
    Blob blob;
    BFR_Bytes archive;
    ASSERT_TRUE(bfrfmtDecodeDockChunk(blob.chunks[3].data(), blob.chunks[3].size(), archive));
    // stored for 1280 x 1024; the floating frame of page 266 at (741, 176)
    const struct { CSize device; bool scaled; } cases[] = {
        {{1280, 1024}, false}, {{1600, 1200}, false}, {{800, 600}, true}, {{1280, 768}, true}, {{1600, 1024}, true}};
    for (const auto& c : cases) {
        // The size alone decides: 1600 x 1200, larger both ways, keeps the positions, but 1600 x
        // 1024, wider and no higher, scales them.
        std::unique_ptr<CVelkDockState> state(LoadState(archive, c.device));
        EXPECT_EQ(state->m_bScaling, c.scaled) << c.device.cx << "x" << c.device.cy;
        EXPECT_EQ(state->m_dwVersion, 2u);
        CControlBarInfo* p = static_cast<CControlBarInfo*>(state->m_arrBarInfo[28]);
        // MulDiv rounds to the nearest: at 800 x 600 the point (741, 176) becomes (463, 103), at
        // 1280 x 768 it becomes (741, 132).
        CPoint want = c.scaled ? CPoint(::MulDiv(741, c.device.cx, 1280), ::MulDiv(176, c.device.cy, 1024))
                               : CPoint(741, 176);
        EXPECT_EQ(p->m_pointPos, want) << c.device.cx << "x" << c.device.cy;
    }
    // an empty chunk 4 leaves the state the manager holds
    BFR_CBaseFrameManager m;
    m.SetKind(1);
    BFR_Bytes full = bfrfmtEncodeDockChunk(archive);
    ASSERT_TRUE(m.ReadDockStateChunk(full.data(), full.size()));
    // The pointer is kept to show by identity, further down, that the held state was not replaced.
    CVelkDockState* pState = m.GetDockState();
    ASSERT_NE(pState, nullptr);
    BFR_Bytes empty = bfrfmtEncodeDockChunk({});
    EXPECT_TRUE(m.ReadDockStateChunk(empty.data(), empty.size()));
    EXPECT_EQ(m.GetDockState(), pState);
    // a state that cannot be read whole is none
    BFR_Bytes cut(archive.begin(), archive.begin() + 500);
    // The chunk's head gives 500 bytes and matches them, so the chunk itself decodes; the failure
    // comes while the archive is loaded. The held state may be replaced only after a whole load.
    BFR_Bytes bad = bfrfmtEncodeDockChunk(cut);
    EXPECT_FALSE(m.ReadDockStateChunk(bad.data(), bad.size()));
    EXPECT_EQ(m.GetDockState(), pState) << "the held one stays";
    // written again: the chunk's head and the archive
    void* p = nullptr;
    DWORD n = m.WriteDockStateChunk(&p);
    // The state is serialized anew, and the equal length shows that no record was lost. The head
    // takes 20 bytes, with the archive's length at byte 4.
    ASSERT_EQ(n, 20u + archive.size());
    EXPECT_EQ(bfrfmtGet32(static_cast<BYTE*>(p) + 4), archive.size());
    // Each write allocates a new buffer that the caller frees, so this one has to go before p is
    // used again.
    std::free(p);
    // Releasing the set drops the dock state, so the next write has no archive to add.
    m.ReleaseFrameSet();
    n = m.WriteDockStateChunk(&p);
    EXPECT_EQ(n, 20u) << "without a dock state the head alone";
    EXPECT_EQ(bfrfmtGet32(static_cast<BYTE*>(p) + 4), 0u);
    std::free(p);
}
