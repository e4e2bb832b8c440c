// The frame-set format on its own: archive strings, menu streams, the six
// chunks, the blob's directory and the ".FRM" slots, with their refusals
// of bytes that do not fit, and thousands of mutated blobs read without a
// read past their end.
#include <gtest/gtest.h>
#include "BFR_FrameFormat.h"
#include "frames_guarded.h"
#include <string>

namespace {

// Gives the string as the archive holds it: a length prefix of 1, 3 or 7 bytes, then the
// characters.
BFR_Bytes Str(const std::string& s)
{
    BFR_Bytes b;
    bfrfmtPutString(b, s);
    return b;
}

// A refused string and an empty one both come back as "", so the caller needs pFailed to tell them
// apart.
std::string Read(const BFR_Bytes& b, bool* pFailed = nullptr)
{
    CGuardedBytes g(b);
    BFR_CFmtReader r(g.Data(), g.Size());
    std::string s = r.String();
    if (pFailed)
        *pFailed = r.Failed();
    return s;
}

// The state leaves out the end-of-level flag, which the encoder adds itself. An item with id 0, no
// text and state 0x800 is a separator.
BFR_FmtMenuItem Item(uint32_t id, const char* text, uint32_t state = 0)
{
    BFR_FmtMenuItem it;
    it.dwId = id;
    it.strText = text;
    it.dwState = state;
    return it;
}

BFR_FmtMenuItem Popup(const char* text, std::vector<BFR_FmtMenuItem> sub)
{
    BFR_FmtMenuItem it;
    it.bPopup = true;
    // The number of sub-items goes in from bit 8 up, so three items give 0x300. It has to be taken
    // before sub is moved from, two lines down.
    it.dwState = BFR_MENU_POPUP | (static_cast<uint32_t>(sub.size()) << 8);
    it.strText = text;
    it.sub = std::move(sub);
    return it;
}

// Compares a decoded menu, a, with the one that was encoded, b. The order of the arguments
// matters, as the flag mask is applied to a alone.
void ExpectSame(const std::vector<BFR_FmtMenuItem>& a, const std::vector<BFR_FmtMenuItem>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].strText, b[i].strText);
        EXPECT_EQ(a[i].bPopup, b[i].bPopup);
        // The encoder sets BFR_MENU_LAST on the final item of a level; the source items never had
        // it.
        EXPECT_EQ(a[i].dwState & ~BFR_MENU_LAST, b[i].dwState);
        // In the stream a pop-up has the offset of its sub-menu where a plain item has its id, so
        // there is no id to compare.
        if (a[i].bPopup)
            ExpectSame(a[i].sub, b[i].sub);
        else
            EXPECT_EQ(a[i].dwId, b[i].dwId);
    }
}

// A blob of every chunk with a little of everything.
BFR_Bytes SampleBlob(uint16_t wKind)
{
    BFR_Bytes chunks[BFR_CHUNKS];
    // Of the five records just the second gets a tag and items. Decoding gives back one menu, as
    // ChunksRoundTrip checks.
    std::vector<BFR_FmtMenu> menus(5);
    menus[1].dwTag = 131;
    menus[1].items = {Popup("常時", {Item(0x8B08, "Enter"), Item(0, "", 0x800), Item(0x8619, "削除")})};
    chunks[0] = bfrfmtEncodeMenuChunk(menus);
    BFR_FmtToolBar bar;
    bar.dwId = 3;
    bar.strName = "座標操作#@AppCom";
    bar.buttons = {0x8730, 0, 0x872E};
    bar.pairs = {{84, 0x46E}};
    chunks[1] = bfrfmtEncodeToolBarChunk({bar});
    BFR_FmtToolBox box;
    box.dwId = 1;
    box.strName = "基本作図";
    box.pages = {266, 267};
    chunks[2] = bfrfmtEncodeToolBoxChunk({box});
    chunks[3] = bfrfmtEncodeDockChunk(bfrfmtEncodeDockState(1280, 1024, {}));
    chunks[4] = bfrfmtEncodeAccelChunk({{0x09, 0, 'N', 0x8201}, {0x01, 0, 0x2E, 0x8619}});
    BFR_FmtCommand cmd;
    cmd.dwId = 0x8722;
    cmd.strTitle = "色";
    cmd.strPrompt = "色の設定";
    cmd.strText = "@attribu 103";
    cmd.horz.dwType = 5;
    cmd.horz.dwStyle = 0x40200023;
    cmd.horz.dwWidth = 50;
    cmd.horz.dwLines = 10;
    cmd.vert.dwType = 9;
    cmd.vert.image.dwKind = 1;
    cmd.vert.image.dwBitmapId = 399;
    cmd.vert.dwStyle = 0x40200421;
    cmd.vert.dwWidth = 150;
    cmd.vert.dwLines = 10;
    cmd.pairs = {{2, 0x46A}, {2, 0x469}, {64, 0x469}};
    // The second command covers what the first does not: images named by file (kind 2) and not by
    // bitmap id (kind 1), an alternative command, and no prompt, text or pairs.
    BFR_FmtCommand file;
    file.dwId = 0x8428;
    file.strTitle = "線幅あり表示";
    file.horz.dwType = 7;
    file.horz.image.dwKind = 2;
    file.horz.image.strFile = "C:\\bmp\\a.bmp";
    file.horz.dwAltCmd = 0x8429;
    // Copied after the horizontal descriptor is complete, so the vertical one has the file name
    // and the alternative command too.
    file.vert = file.horz;
    chunks[5] = bfrfmtEncodeCommandChunk({{0x8700, "設定"}}, {cmd, file});
    return bfrfmtEncodeBlob(wKind, chunks);
}

} // namespace

TEST(FrameFormat, ArchiveStringsInEveryLengthForm)
{
    // The sizes stand on both sides of each change of form. One byte holds lengths up to 254, as
    // 0xFF announces a 16-bit length. That holds up to 0xFFFD: 0xFFFE marks the wide form and
    // 0xFFFF announces a 32-bit length, so 0xFFFE characters already need 1 + 2 + 4 = 7 bytes.
    struct Case {
        size_t n;
        size_t prefix;
    } cases[] = {{0, 1}, {254, 1}, {255, 3}, {0xFFFD, 3}, {0xFFFE, 7}, {70000, 7}};
    for (const Case& c : cases) {
        std::string s(c.n, 'x');
        BFR_Bytes b = Str(s);
        EXPECT_EQ(b.size(), c.n + c.prefix) << c.n;
        // Starts as true so that the check below also shows that Read has set it.
        bool failed = true;
        EXPECT_EQ(Read(b, &failed), s) << c.n;
        EXPECT_FALSE(failed);
    }
    // the wide form, turned into code page 932
    BFR_Bytes wide = {0xFF, 0xFE, 0xFF, 2, 0x5C, 0x4F, 0xF3, 0x56};   // U+4F5C U+56F3 "作図"
    // The expected text is a narrow literal, so this file's literals have to be compiled to code
    // page 932 for the bytes to match.
    EXPECT_EQ(Read(wide), std::string("作図"));
    // a length past the bytes there is refused, not read
    for (BFR_Bytes bad : {BFR_Bytes{5, 'a', 'b'}, BFR_Bytes{0xFF, 0x10, 0x00, 'a'}, BFR_Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},
                          BFR_Bytes{0xFF, 0xFE, 0xFF, 0x40, 0x41, 0x00}, BFR_Bytes{0xFF}}) {
        // In turn: 5 characters with 2 there, a 16-bit length of 16 with 1 there, a 32-bit length
        // of 0x7FFFFFFF with none, 64 wide characters with 1 there, and 0xFF with no length behind
        // it.
        bool failed = false;
        EXPECT_EQ(Read(bad, &failed), "");
        EXPECT_TRUE(failed);
    }
}

TEST(FrameFormat, MenuStreamsRoundTripAndRefuseBadOffsets)
{
    // Holds two levels of pop-ups, a separator, item states, an empty pop-up in the middle and a
    // plain item at the end of the top level.
    std::vector<BFR_FmtMenuItem> menu = {
        Popup("ﾌｧｲﾙ(&F)", {Item(0x8201, "新規作成(&N)..."), Item(0, "", 0x800),
                           Popup("計測", {Item(0x8404, "距離"), Item(0x8405, "角度", 0x08)}), Item(57665, "終了(&X)")}),
        Popup("空", {}),
        Item(0x8A02, "ﾊﾞｰｼﾞｮﾝ情報...", 0x01),
    };
    BFR_Bytes b = bfrfmtEncodeMenu(menu);
    std::vector<BFR_FmtMenuItem> back;
    {
        // The encoded bytes go away with this block, so the comparisons below also need the
        // decoded items to own their texts.
        CGuardedBytes g(b);
        ASSERT_TRUE(bfrfmtDecodeMenu(g.Data(), g.Size(), back));
    }
    // the empty pop-up is the single item {0x80, 0xFFFFFFFE, ""} and reads back empty
    ASSERT_EQ(back.size(), 3u);
    EXPECT_TRUE(back[1].bPopup);
    EXPECT_TRUE(back[1].sub.empty());
    ExpectSame(back, menu);
    // A level's end is marked on an item, so a level of no items still needs one: 4 bytes of
    // state, 4 of id and 1 of string length.
    BFR_Bytes emptyLevel = bfrfmtEncodeMenu({});
    EXPECT_EQ(emptyLevel, (BFR_Bytes{0x80, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0}));

    // a pop-up whose sub-menu lies inside its own level, before it, or past the stream
    auto withOffset = [](uint32_t off) {
        // Builds two items of 10 bytes each: 4 of state, 4 of offset or id, and a string of 1 + 1.
        // The pop-up ends the top level, so its sub-menu can start at byte 10 and nowhere else.
        BFR_Bytes s;
        bfrfmtPut32(s, BFR_MENU_POPUP | BFR_MENU_LAST);
        bfrfmtPut32(s, off);
        bfrfmtPutString(s, "p");
        bfrfmtPut32(s, BFR_MENU_LAST);
        bfrfmtPut32(s, 1);
        bfrfmtPutString(s, "i");
        return s;
    };
    std::vector<BFR_FmtMenuItem> out;
    EXPECT_TRUE(bfrfmtDecodeMenu(withOffset(10).data(), 20, out));
    // Offset 0 would make the level its own sub-menu without end, 4 and 9 fall inside the pop-up
    // item, 20 is the first byte past the stream, and 0xFFFFFFF0 would wrap round if added to in
    // 32 bits.
    for (uint32_t off : {0u, 4u, 9u, 20u, 0xFFFFFFF0u})
        EXPECT_FALSE(bfrfmtDecodeMenu(withOffset(off).data(), 20, out)) << off;
    // pop-ups nested deeper than the bound
    std::vector<BFR_FmtMenuItem> deep = {Item(1, "leaf")};
    // Wraps the leaf in one pop-up more than the bound. The encoder has no such limit and writes
    // the stream; the decoder has to refuse it.
    for (int i = 0; i < BFR_MENU_MAX_DEPTH + 1; ++i)
        deep = {Popup("p", deep)};
    BFR_Bytes d = bfrfmtEncodeMenu(deep);
    EXPECT_FALSE(bfrfmtDecodeMenu(d.data(), d.size(), out));
    // a level without its last item
    BFR_Bytes open;
    // The one item has state 0, without BFR_MENU_LAST, so a decoder would go on to look for a
    // second item where the stream ends.
    bfrfmtPut32(open, 0);
    bfrfmtPut32(open, 1);
    bfrfmtPutString(open, "x");
    EXPECT_FALSE(bfrfmtDecodeMenu(open.data(), open.size(), out));
}

TEST(FrameFormat, ChunksRoundTrip)
{
    BFR_Bytes blob = SampleBlob(5);
    uint16_t wKind = 0;
    BFR_FmtChunkRef c[BFR_CHUNKS];
    // The references point into blob and copy nothing, so blob has to stay unchanged while they
    // are in use.
    ASSERT_TRUE(bfrfmtSplitBlob(blob.data(), blob.size(), wKind, c));
    EXPECT_EQ(wKind, 5);
    for (int i = 0; i < BFR_CHUNKS; ++i)
        EXPECT_NE(c[i].p, nullptr) << i;
    // The menu chunk has a fixed part of 164 bytes, followed by the one menu's stream; the empty
    // records add nothing to it.
    EXPECT_EQ(c[0].n, 164u + bfrfmtEncodeMenu({Popup("常時", {Item(0x8B08, "Enter"), Item(0, "", 0x800), Item(0x8619, "削除")})}).size());
    // The directory follows the 4 bytes of the kind: chunk i, counted from 0, has its offset at 4
    // + 8 * i and its size at 8 + 8 * i. Offsets count from the directory's end, hence 0 for the
    // first chunk.
    EXPECT_EQ(bfrfmtGet32(blob.data() + 4), 0u) << "chunk 1 at offset 0";
    EXPECT_EQ(bfrfmtGet32(blob.data() + 12), c[0].n) << "chunk 2 right after chunk 1";

    std::vector<BFR_FmtMenu> menus;
    ASSERT_TRUE(bfrfmtDecodeMenuChunk(c[0].p, c[0].n, menus));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].dwTag, 131u);
    EXPECT_EQ(menus[0].items[0].sub.size(), 3u);
    std::vector<BFR_FmtToolBar> bars;
    ASSERT_TRUE(bfrfmtDecodeToolBarChunk(c[1].p, c[1].n, bars));
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].strName, "座標操作#@AppCom");
    // The 0 between the two commands is an entry in its own right and has to keep its place.
    EXPECT_EQ(bars[0].buttons, (std::vector<uint32_t>{0x8730, 0, 0x872E}));
    EXPECT_EQ(bars[0].pairs.size(), 1u);
    std::vector<BFR_FmtToolBox> boxes;
    ASSERT_TRUE(bfrfmtDecodeToolBoxChunk(c[2].p, c[2].n, boxes));
    EXPECT_EQ(boxes[0].pages, (std::vector<uint32_t>{266, 267}));
    BFR_Bytes archive;
    ASSERT_TRUE(bfrfmtDecodeDockChunk(c[3].p, c[3].n, archive));
    EXPECT_EQ(archive.size(), 14u) << "version, screen, no records";
    std::vector<BFR_FmtAccel> accels;
    ASSERT_TRUE(bfrfmtDecodeAccelChunk(c[4].p, c[4].n, accels));
    ASSERT_EQ(accels.size(), 2u);
    EXPECT_EQ(accels[1].key, 0x2E);
    EXPECT_EQ(accels[1].cmd, 0x8619);
    std::vector<BFR_FmtGroup> groups;
    std::vector<BFR_FmtCommand> cmds;
    ASSERT_TRUE(bfrfmtDecodeCommandChunk(c[5].p, c[5].n, groups, cmds));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].strName, "設定");
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].strText, "@attribu 103");
    EXPECT_EQ(cmds[0].horz.dwType, 5u);
    EXPECT_EQ(cmds[0].horz.dwLines, 10u);
    EXPECT_EQ(cmds[0].vert.image.dwBitmapId, 399u);
    EXPECT_EQ(cmds[0].vert.dwWidth, 150u);
    EXPECT_EQ(cmds[0].pairs.size(), 3u);
    EXPECT_EQ(cmds[1].horz.image.strFile, "C:\\bmp\\a.bmp");
    EXPECT_EQ(cmds[1].vert.dwAltCmd, 0x8429u);

    // chunk 5 takes whole records: a byte count past the chunk or not a
    // multiple of 6 gives what is there
    BFR_Bytes acc = bfrfmtEncodeAccelChunk({{1, 0, 1, 2}, {1, 0, 3, 4}});
    // The byte count stands at byte 4, before two records of 6 bytes. 0xFFFFFFFF is cut down to
    // the 12 bytes there, which gives 2 records.
    bfrfmtSet32(acc, 4, 0xFFFFFFFF);
    ASSERT_TRUE(bfrfmtDecodeAccelChunk(acc.data(), acc.size(), accels));
    EXPECT_EQ(accels.size(), 2u);
    // 11 / 6 gives one whole record; the 5 bytes left over are dropped.
    bfrfmtSet32(acc, 4, 11);
    ASSERT_TRUE(bfrfmtDecodeAccelChunk(acc.data(), acc.size(), accels));
    EXPECT_EQ(accels.size(), 1u);
    // The 8 bytes are the chunk's head alone. The vector still holds a record from the call
    // before, so the decoder has to clear it.
    EXPECT_TRUE(bfrfmtDecodeAccelChunk(bfrfmtEncodeAccelChunk({}).data(), 8, accels));
    EXPECT_TRUE(accels.empty()) << "an empty chunk 5 gives no records";
    // a count no chunk can hold is refused at once
    BFR_Bytes many = bfrfmtEncodeToolBarChunk({});
    // Byte 4 holds the number of bars, and not one bar follows it.
    bfrfmtSet32(many, 4, 0x7FFFFFFF);
    EXPECT_FALSE(bfrfmtDecodeToolBarChunk(many.data(), many.size(), bars));
}

TEST(FrameFormat, BlobDirectoryAndFrameFileSlots)
{
    BFR_Bytes blob = SampleBlob(1);
    uint16_t wKind = 0;
    BFR_FmtChunkRef c[BFR_CHUNKS];
    // The kind and six directory entries take 4 + 6 * 8 = 52 bytes, so 51 is one too few.
    EXPECT_FALSE(bfrfmtSplitBlob(blob.data(), 51, wKind, c));
    // chunk 5 smaller than its head, chunk 6 running past the blob: absent
    BFR_Bytes bad = blob;
    // These are the size fields of chunks 5 and 6. A head takes 8 bytes, so 7 is too small, and a
    // size equal to the whole blob runs past its end from any offset.
    bfrfmtSet32(bad, 8 + 8 * 4, 7);
    bfrfmtSet32(bad, 8 + 8 * 5, static_cast<uint32_t>(blob.size()));
    // A bad entry does not fail the split, it just leaves that chunk's pointer null. Callers
    // therefore have to test each pointer before decoding.
    ASSERT_TRUE(bfrfmtSplitBlob(bad.data(), bad.size(), wKind, c));
    EXPECT_EQ(c[4].p, nullptr);
    EXPECT_EQ(c[5].p, nullptr);
    EXPECT_NE(c[3].p, nullptr);
    // Now the offset field of chunk 4, present until here. Such an offset plus the size would wrap
    // in 32 bits and could look small.
    bfrfmtSet32(bad, 4 + 8 * 3, 0xFFFFFFF0u);
    ASSERT_TRUE(bfrfmtSplitBlob(bad.data(), bad.size(), wKind, c));
    EXPECT_EQ(c[3].p, nullptr) << "an offset past the blob";

    // the .FRM file: slots back to back from byte 192
    uint32_t version[4] = {1, 0, 0, 0};
    // The 64 bytes of this head and 16 slot entries of 8 bytes make up the 192 before the first
    // slot.
    BFR_Bytes head = bfrfmtMakeStdHead("QUON", 7, 1, version, "");
    ASSERT_EQ(head.size(), 64u);
    BFR_Bytes slots[BFR_FRM_SLOTS];
    slots[0] = {1, 2, 3};
    slots[4] = {4, 5};
    slots[15] = {6};
    BFR_Bytes file = bfrfmtBuildFrameFile(head.data(), slots);
    EXPECT_EQ(file.size(), 192u + 6);
    BFR_FmtSlot read[BFR_FRM_SLOTS];
    bfrfmtReadSlots(file.data(), file.size(), read);
    EXPECT_EQ(read[0].dwOffset, 0u);
    // Offsets count from byte 192. Slot 0 has 3 bytes and slots 1 to 3 have none, so slot 4 starts
    // at 3.
    EXPECT_EQ(read[4].dwOffset, 3u);
    EXPECT_EQ(read[5].dwOffset, 5u) << "an empty slot's offset follows on";
    EXPECT_EQ(read[5].dwSize, 0u);
    EXPECT_EQ(read[15].dwOffset, 5u);
    // The data pointer and the size are both moved on by 192, as the slot offsets do not include
    // the header.
    EXPECT_EQ(bfrfmtSlotBytes(read, 4, file.data() + 192, file.size() - 192), slots[4]);
    // a header shorter than 192 bytes has no slots; sizes sum in 64 bits;
    // a slot past the bytes read is empty
    bfrfmtReadSlots(file.data(), 191, read);
    // The array still held the slots read above, so a total of 0 shows that ReadSlots cleared
    // them.
    EXPECT_EQ(bfrfmtSlotTotal(read), 0u);
    for (BFR_FmtSlot& s : read)
        s = {0, 0xFFFFFFFFu};
    // Summed in 32 bits the total would wrap to 0xFFFFFFF0.
    EXPECT_EQ(bfrfmtSlotTotal(read), 16ull * 0xFFFFFFFFull);
    // 4 + 3 = 7 passes the 6 bytes there; below, 3 + 3 = 6 ends exactly with them and is accepted.
    read[2] = {4, 3};
    EXPECT_TRUE(bfrfmtSlotBytes(read, 2, file.data() + 192, 6).empty());
    read[2] = {3, 3};
    EXPECT_EQ(bfrfmtSlotBytes(read, 2, file.data() + 192, 6).size(), 3u);
}

TEST(FrameFormat, MutatedBlobsAreReadWithoutReadingPastThem)
{
    const BFR_Bytes base = SampleBlob(1);
    // The fixed seed gives the same mutations at each run, so a failure can be repeated.
    CFuzzRandom rnd(20271);
    int accepted = 0;
    for (int n = 0; n < 6000; ++n) {
        BFR_Bytes b = rnd.Mutate(base);
        // The chunk references of this round point into g and not into b, so g has to live until
        // the decoding is done.
        CGuardedBytes g(b);
        uint16_t wKind = 0;
        BFR_FmtChunkRef c[BFR_CHUNKS];
        // A refusal is a good result here: what counts is that it came without a read past the
        // end.
        if (!bfrfmtSplitBlob(g.Data(), g.Size(), wKind, c))
            continue;
        std::vector<BFR_FmtMenu> menus;
        std::vector<BFR_FmtToolBar> bars;
        std::vector<BFR_FmtToolBox> boxes;
        BFR_Bytes archive;
        std::vector<BFR_FmtAccel> accels;
        std::vector<BFR_FmtGroup> groups;
        std::vector<BFR_FmtCommand> cmds;
        bool ok = true;
        // The results are joined with &= and not &&, so a chunk is still decoded when one before
        // it was refused.
        if (c[0].p) ok &= bfrfmtDecodeMenuChunk(c[0].p, c[0].n, menus);
        if (c[1].p) ok &= bfrfmtDecodeToolBarChunk(c[1].p, c[1].n, bars);
        if (c[2].p) ok &= bfrfmtDecodeToolBoxChunk(c[2].p, c[2].n, boxes);
        if (c[3].p) ok &= bfrfmtDecodeDockChunk(c[3].p, c[3].n, archive);
        if (c[4].p) ok &= bfrfmtDecodeAccelChunk(c[4].p, c[4].n, accels);
        if (c[5].p) ok &= bfrfmtDecodeCommandChunk(c[5].p, c[5].n, groups, cmds);
        if (!ok)
            continue;
        ++accepted;
        // what was read is written again and reads back the same
        BFR_Bytes again = bfrfmtEncodeCommandChunk(groups, cmds);
        std::vector<BFR_FmtGroup> g2;
        std::vector<BFR_FmtCommand> c2;
        ASSERT_TRUE(bfrfmtDecodeCommandChunk(again.data(), again.size(), g2, c2));
        ASSERT_EQ(c2.size(), cmds.size());
        ASSERT_EQ(bfrfmtEncodeCommandChunk(g2, c2), again);
        // The tool bars get the same check; the other four chunks are just decoded.
        BFR_Bytes bars2 = bfrfmtEncodeToolBarChunk(bars);
        std::vector<BFR_FmtToolBar> b2;
        ASSERT_TRUE(bfrfmtDecodeToolBarChunk(bars2.data(), bars2.size(), b2));
        ASSERT_EQ(bfrfmtEncodeToolBarChunk(b2), bars2);
    }
    // Without this the test would also pass if each of the 6000 mutations were refused and the
    // round trip never ran.
    EXPECT_GT(accepted, 100) << "some mutations are still frame sets";
}
