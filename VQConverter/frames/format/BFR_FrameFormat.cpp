// The frame-set format (see BFR_FrameFormat.h).
#include "BFR_FrameFormat.h"
#include <cstring>
#ifdef _WIN32
#include <windows.h>
#endif

// ---------------------------------------------------------------------------
void bfrfmtPut16(BFR_Bytes& out, uint16_t w)
{
    // The low byte goes first whatever the byte order of the machine, so 0x1234 is stored as 34
    // 12.
    out.push_back(static_cast<uint8_t>(w));
    out.push_back(static_cast<uint8_t>(w >> 8));
}

void bfrfmtPut32(BFR_Bytes& out, uint32_t dw)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(dw >> (8 * i)));
}

// Overwrites four bytes already in the buffer, for a value known only after later bytes were
// written. The buffer does not grow here, so at + 4 must not exceed out.size().
void bfrfmtSet32(BFR_Bytes& out, size_t at, uint32_t dw)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(dw >> (8 * i));
}

uint32_t bfrfmtGet32(const uint8_t* p)
{
    // Byte by byte, so p needs no alignment. The casts before the shifts keep a top byte of 0x80
    // or more out of the sign bit of an int. The caller has to make sure that four bytes can be
    // read.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t bfrfmtGet16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void bfrfmtPutString(BFR_Bytes& out, const std::string& s)
{
    // The length prefix grows with the string: one byte up to 254, FF and 16 bits up to 65533, FF
    // FF FF and 32 bits from 65534 on. A string of 300 bytes begins FF 2C 01. The 16-bit value
    // 0xFFFE is kept out of the lengths because String() takes it as the mark of wide text.
    const size_t n = s.size();
    if (n < 0xFF) {
        out.push_back(static_cast<uint8_t>(n));
    } else if (n < 0xFFFE) {
        out.push_back(0xFF);
        bfrfmtPut16(out, static_cast<uint16_t>(n));
    } else {
        out.push_back(0xFF);
        bfrfmtPut16(out, 0xFFFF);
        bfrfmtPut32(out, static_cast<uint32_t>(n));
    }
    out.insert(out.end(), s.begin(), s.end());
}

std::string bfrfmtWideTo932(const uint16_t* pw, size_t n)
{
#ifdef _WIN32
    if (n == 0)
        return std::string();
    std::vector<wchar_t> w(pw, pw + n);
    // The first call only measures. The length is passed explicitly, so no terminator is expected
    // or counted and the string gets exactly cb bytes.
    int cb = ::WideCharToMultiByte(932, 0, w.data(), static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    if (cb <= 0)
        return std::string();
    std::string s(static_cast<size_t>(cb), '\0');
    ::WideCharToMultiByte(932, 0, w.data(), static_cast<int>(n), &s[0], cb, nullptr, nullptr);
    return s;
#else
    // Without the Windows converter just ASCII survives; every other 16-bit unit becomes one '?',
    // so a surrogate pair gives two.
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s.push_back(pw[i] < 0x80 ? static_cast<char>(pw[i]) : '?');
    return s;
#endif
}

// ---------------------------------------------------------------------------
bool BFR_CFmtReader::Need(size_t n)
{
    // Compares with what is left instead of adding n to m_pos, so a huge n cannot wrap around.
    // This relies on m_pos never passing m_n. A failure sticks: later reads give 0 and do not
    // move, which lets callers make a run of reads and test Failed() once at the end.
    if (m_bFailed || n > m_n - m_pos) {
        m_bFailed = true;
        return false;
    }
    return true;
}

uint8_t BFR_CFmtReader::U8()
{
    if (!Need(1))
        return 0;
    return m_p[m_pos++];
}

uint16_t BFR_CFmtReader::U16()
{
    if (!Need(2))
        return 0;
    uint16_t w = bfrfmtGet16(m_p + m_pos);
    m_pos += 2;
    return w;
}

uint32_t BFR_CFmtReader::U32()
{
    if (!Need(4))
        return 0;
    uint32_t dw = bfrfmtGet32(m_p + m_pos);
    m_pos += 4;
    return dw;
}

bool BFR_CFmtReader::Skip(size_t n)
{
    if (!Need(n))
        return false;
    m_pos += n;
    return true;
}

bool BFR_CFmtReader::Seek(size_t pos)
{
    // The end itself is a valid position; the next read there fails. Seeking does not clear an
    // earlier failure.
    if (m_bFailed || pos > m_n) {
        m_bFailed = true;
        return false;
    }
    m_pos = pos;
    return true;
}

std::string BFR_CFmtReader::String()
{
    bool bWide = false;
    // 64 bits wide, so that doubling a 32-bit count for wide text below cannot overflow before it
    // is compared with the bytes left.
    uint64_t n = U8();
    if (n == 0xFF) {
        n = U16();
        // FF followed by 0xFFFE announces 16-bit text, and the length prefix then starts over,
        // counting units instead of bytes. FF FE FF 02 41 00 42 00 has the length 2, takes 4 bytes
        // of text and gives "AB".
        if (n == 0xFFFE) {
            bWide = true;
            n = U8();
            if (n == 0xFF) {
                n = U16();
                if (n == 0xFFFF)
                    n = U32();
            }
        } else if (n == 0xFFFF) {
            n = U32();
        }
    }
    // A length that could not be read comes back as 0 and would otherwise pass for an empty string
    // with the work below still done.
    if (m_bFailed)
        return std::string();
    // the length is bounded by what is left
    const uint64_t cb = bWide ? n * 2 : n;
    if (cb > Left()) {
        m_bFailed = true;
        return std::string();
    }
    const uint8_t* p = m_p + m_pos;
    // The position moves past the raw bytes before any conversion, so the reader stands behind the
    // text even if the conversion yields nothing.
    m_pos += static_cast<size_t>(cb);
    if (!bWide)
        return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
    std::vector<uint16_t> w(static_cast<size_t>(n));
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = bfrfmtGet16(p + 2 * i);
    return bfrfmtWideTo932(w.data(), w.size());
}

// ---------------------------------------------------------------------------
// Menu streams.

static void EncodeLevel(BFR_Bytes& out, const std::vector<BFR_FmtMenuItem>& items)
{
    // An empty level still needs one record, because the reader ends a level at the last-item flag
    // and nowhere else. The special id tells it to add no item.
    if (items.empty()) {
        bfrfmtPut32(out, BFR_MENU_LAST);
        bfrfmtPut32(out, BFR_MENU_EMPTY_ID);
        bfrfmtPutString(out, std::string());
        return;
    }
    // The id field of a pop-up holds the offset of its sub-menu, which is known only once the
    // whole level is written. The fields are remembered as positions, not pointers, since the
    // buffer may move as it grows.
    std::vector<size_t> idFields(items.size(), 0);
    for (size_t i = 0; i < items.size(); ++i) {
        const BFR_FmtMenuItem& it = items[i];
        // The last-item flag comes from the position in the list, not from the caller's state, so
        // exactly one record ends the level.
        uint32_t dwState = it.dwState & ~static_cast<uint32_t>(BFR_MENU_LAST);
        if (it.bPopup)
            dwState |= BFR_MENU_POPUP;
        if (i + 1 == items.size())
            dwState |= BFR_MENU_LAST;
        bfrfmtPut32(out, dwState);
        idFields[i] = out.size();
        bfrfmtPut32(out, it.bPopup ? 0 : it.dwId);
        bfrfmtPutString(out, it.strText);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].bPopup)
            continue;
        // Offsets count from the start of the buffer, so it must hold this one stream alone. A
        // level with the single pop-up "File" takes 4 + 4 + 1 + 4 = 13 bytes, and its sub-menu
        // gets offset 13. Each sub-menu is finished with all its descendants before the next one
        // begins, the order DecodeLevel insists on.
        bfrfmtSet32(out, idFields[i], static_cast<uint32_t>(out.size()));
        EncodeLevel(out, items[i].sub);
    }
}

BFR_Bytes bfrfmtEncodeMenu(const std::vector<BFR_FmtMenuItem>& items)
{
    BFR_Bytes out;
    EncodeLevel(out, items);
    return out;
}

// highWater: the end of what was read so far. A sub-menu must begin past
// it (the writer lays the levels out in reading order), so every byte is
// read at most once however the offsets point.
static bool DecodeLevel(BFR_CFmtReader& r, size_t nStream, size_t offset, int nDepth, size_t& highWater,
                        std::vector<BFR_FmtMenuItem>& items)
{
    // The depth limit bounds the recursion, whatever the nesting in the data.
    if (nDepth > BFR_MENU_MAX_DEPTH || !r.Seek(offset))
        return false;
    struct Pending {
        size_t index;
        uint32_t offset;
    };
    // Sub-menus wait until the level is complete, because reading one moves the shared reader. The
    // index is kept instead of a pointer, as items may be reallocated while it grows.
    std::vector<Pending> popups;
    for (;;) {
        uint32_t dwState = r.U32();
        uint32_t dwId = r.U32();
        std::string strText = r.String();
        // Must be tested on each pass: after a failure the state reads as 0, the last-item flag
        // would not show up and the loop would not end.
        if (r.Failed())
            return false;
        const bool bLast = (dwState & BFR_MENU_LAST) != 0;
        dwState &= ~static_cast<uint32_t>(BFR_MENU_LAST);
        // The placeholder of an empty level adds nothing, but its last-item flag still ends the
        // loop below.
        if (dwId != BFR_MENU_EMPTY_ID) {
            BFR_FmtMenuItem it;
            it.dwState = dwState;
            it.strText = strText;
            if (dwState & BFR_MENU_POPUP) {
                it.bPopup = true;
                popups.push_back({items.size(), dwId});
            } else {
                it.dwId = dwId;
            }
            items.push_back(std::move(it));
        }
        if (bLast)
            break;
    }
    // the sub-menus lie past this level (and what was read before) and
    // inside the stream
    if (r.Pos() > highWater)
        highWater = r.Pos();
    for (const Pending& p : popups) {
        // highWater is tested afresh for each pop-up, since the recursion raises it. An equal
        // offset passes, as a sub-menu may start right where the previous data ended: after a
        // first level of 13 bytes, 13 is accepted and 12 is refused.
        if (p.offset < highWater || p.offset >= nStream)
            return false;
        // The reference into items stays good here, because this level takes no more entries and
        // the recursion fills just the sub list.
        if (!DecodeLevel(r, nStream, p.offset, nDepth + 1, highWater, items[p.index].sub))
            return false;
    }
    return true;
}

bool bfrfmtDecodeMenu(const uint8_t* p, size_t n, std::vector<BFR_FmtMenuItem>& items)
{
    items.clear();
    BFR_CFmtReader r(p, n);
    size_t highWater = 0;
    if (!DecodeLevel(r, n, 0, 0, highWater, items)) {
        // A menu that broke off halfway is dropped, so the caller gets either the whole tree or an
        // empty list.
        items.clear();
        return false;
    }
    return true;
}

// Two 16-bit words and ten entries of four 32-bit values, 164 bytes; the menu data starts behind
// them.
static const size_t kMenuHead = 4 + 10 * 16;

BFR_Bytes bfrfmtEncodeMenuChunk(const std::vector<BFR_FmtMenu>& menus)
{
    BFR_Bytes head, data;
    bfrfmtPut16(head, 1);
    bfrfmtPut16(head, 10);
    for (size_t i = 0; i < 10; ++i) {
        // Entry i belongs to menu i while i is below 5 and the menu has a tag. The other entries
        // are written with tag and size 0, which the decoder passes over, so the head keeps its
        // fixed size.
        const BFR_FmtMenu* pMenu = i < menus.size() && i < 5 && menus[i].dwTag ? &menus[i] : nullptr;
        const uint32_t offset = static_cast<uint32_t>(data.size());
        if (pMenu) {
            // Each menu is encoded into a buffer of its own, so its inner offsets start at 0. The
            // offset in the head, taken before the stream is appended, counts from the start of
            // the data area.
            BFR_Bytes stream = bfrfmtEncodeMenu(pMenu->items);
            bfrfmtPut32(head, pMenu->dwTag);
            bfrfmtPut32(head, 0);
            bfrfmtPut32(head, offset);
            bfrfmtPut32(head, static_cast<uint32_t>(stream.size()));
            data.insert(data.end(), stream.begin(), stream.end());
        } else {
            bfrfmtPut32(head, 0);
            bfrfmtPut32(head, 0);
            bfrfmtPut32(head, offset);
            bfrfmtPut32(head, 0);
        }
    }
    head.insert(head.end(), data.begin(), data.end());
    return head;
}

bool bfrfmtDecodeMenuChunk(const uint8_t* p, size_t n, std::vector<BFR_FmtMenu>& menus)
{
    menus.clear();
    if (n < kMenuHead)
        return false;
    BFR_CFmtReader r(p, n);
    r.U16();
    uint16_t count = r.U16();
    // The head has room for ten entries and no more. A smaller count does not move the data, which
    // starts at byte 164 in either case.
    if (count > 10)
        count = 10;
    const uint8_t* pData = p + kMenuHead;
    const size_t nData = n - kMenuHead;
    for (uint16_t i = 0; i < count; ++i) {
        uint32_t dwTag = r.U32();
        r.U32();
        uint32_t dwOffset = r.U32();
        uint32_t dwSize = r.U32();
        if (r.Failed())
            return false;
        // Blank entries leave no gap in menus, so after decoding a menu's index need not be its
        // entry number; the tag identifies it.
        if (!dwTag || !dwSize)
            continue;
        // The first test keeps the subtraction from going below zero, and no sum is formed that
        // could wrap. With 120 bytes of data and offset 100, a size of 20 passes and 21 fails.
        if (dwOffset > nData || dwSize > nData - dwOffset)
            return false;
        BFR_FmtMenu menu;
        menu.dwTag = dwTag;
        if (!bfrfmtDecodeMenu(pData + dwOffset, dwSize, menu.items))
            return false;
        menus.push_back(std::move(menu));
    }
    return true;
}

// ---------------------------------------------------------------------------
static void PutPairs(BFR_Bytes& out, const std::vector<BFR_NotifyPair>& pairs)
{
    bfrfmtPut32(out, static_cast<uint32_t>(pairs.size()));
    for (const BFR_NotifyPair& pr : pairs) {
        bfrfmtPut32(out, pr.dwNotify);
        bfrfmtPut32(out, pr.dwMessage);
    }
}

static bool GetPairs(BFR_CFmtReader& r, std::vector<BFR_NotifyPair>& pairs)
{
    uint32_t m = r.U32();
    // A pair takes 8 bytes. Checking the count against what is left comes before the resize, so a
    // damaged count cannot ask for a huge allocation: with 20 bytes left, 2 pairs pass and 3 do
    // not.
    if (r.Failed() || m > r.Left() / 8)
        return false;
    pairs.resize(m);
    for (BFR_NotifyPair& pr : pairs) {
        pr.dwNotify = r.U32();
        pr.dwMessage = r.U32();
    }
    return !r.Failed();
}

static bool GetIds(BFR_CFmtReader& r, std::vector<uint32_t>& ids)
{
    uint32_t n = r.U32();
    // The same guard as in GetPairs, at 4 bytes an id.
    if (r.Failed() || n > r.Left() / 4)
        return false;
    ids.resize(n);
    for (uint32_t& id : ids)
        id = r.U32();
    return !r.Failed();
}

// The 12-byte head of chunks 2, 3 and 6 before data of a count of records.
static BFR_Bytes WithHead12(uint16_t wType, uint32_t count, const BFR_Bytes& data)
{
    BFR_Bytes out;
    bfrfmtPut16(out, wType);
    bfrfmtPut16(out, 0);
    bfrfmtPut32(out, count);
    // The size field counts the data behind the head, without the 12 bytes of the head itself.
    bfrfmtPut32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Chunks 2 and 3 share one record form: id, name, a count and that many
// ids (buttons or page bars), the notification pairs.
template <class T, std::vector<uint32_t> T::*Ids>
static BFR_Bytes EncodeBarChunk(uint16_t wType, const std::vector<T>& list)
{
    // The member pointer Ids picks the list at compile time, so one body writes the buttons of a
    // tool bar and the pages of a tool box.
    BFR_Bytes data;
    for (const T& b : list) {
        bfrfmtPut32(data, b.dwId);
        bfrfmtPutString(data, b.strName);
        bfrfmtPut32(data, static_cast<uint32_t>((b.*Ids).size()));
        for (uint32_t id : b.*Ids)
            bfrfmtPut32(data, id);
        PutPairs(data, b.pairs);
    }
    return WithHead12(wType, static_cast<uint32_t>(list.size()), data);
}

// Reads the fields in the order EncodeBarChunk writes them. The smallest record is an id (4), an
// empty name (1) and two zero counts (4 + 4), 13 bytes, so 40 bytes left allow a count of 3 at
// most. The type word and the size field are read past without a check; n is the limit that
// counts.
template <class T, std::vector<uint32_t> T::*Ids>
static bool DecodeBarChunk(const uint8_t* p, size_t n, std::vector<T>& list)
{
    list.clear();
    BFR_CFmtReader r(p, n);
    r.U16();
    r.U16();
    uint32_t count = r.U32();
    r.U32();
    if (r.Failed())
        return false;
    // a record takes at least 13 bytes
    if (count > r.Left() / 13)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        T b;
        b.dwId = r.U32();
        b.strName = r.String();
        // A name that ran out of data needs no test of its own: the reader stays failed and GetIds
        // reports it.
        if (!GetIds(r, b.*Ids) || !GetPairs(r, b.pairs))
            return false;
        list.push_back(std::move(b));
    }
    return true;
}

BFR_Bytes bfrfmtEncodeToolBarChunk(const std::vector<BFR_FmtToolBar>& bars)
{
    return EncodeBarChunk<BFR_FmtToolBar, &BFR_FmtToolBar::buttons>(2, bars);
}

bool bfrfmtDecodeToolBarChunk(const uint8_t* p, size_t n, std::vector<BFR_FmtToolBar>& bars)
{
    return DecodeBarChunk<BFR_FmtToolBar, &BFR_FmtToolBar::buttons>(p, n, bars);
}

BFR_Bytes bfrfmtEncodeToolBoxChunk(const std::vector<BFR_FmtToolBox>& boxes)
{
    return EncodeBarChunk<BFR_FmtToolBox, &BFR_FmtToolBox::pages>(3, boxes);
}

bool bfrfmtDecodeToolBoxChunk(const uint8_t* p, size_t n, std::vector<BFR_FmtToolBox>& boxes)
{
    return DecodeBarChunk<BFR_FmtToolBox, &BFR_FmtToolBox::pages>(p, n, boxes);
}

BFR_Bytes bfrfmtEncodeDockChunk(const BFR_Bytes& archive)
{
    BFR_Bytes out;
    // A head of 20 bytes: type, a zero word, the archive's size and three zero values. The archive
    // follows as it is, without being interpreted.
    bfrfmtPut16(out, 4);
    bfrfmtPut16(out, 0);
    bfrfmtPut32(out, static_cast<uint32_t>(archive.size()));
    for (int i = 0; i < 3; ++i)
        bfrfmtPut32(out, 0);
    out.insert(out.end(), archive.begin(), archive.end());
    return out;
}

bool bfrfmtDecodeDockChunk(const uint8_t* p, size_t n, BFR_Bytes& archive)
{
    archive.clear();
    if (n < 20)
        return false;
    uint32_t cb = bfrfmtGet32(p + 4);
    // The head length was checked first, so the subtraction cannot wrap. Bytes behind the stated
    // size are ignored.
    if (cb > n - 20)
        return false;
    archive.assign(p + 20, p + 20 + cb);
    return true;
}

BFR_Bytes bfrfmtEncodeDockState(int32_t cxScreen, int32_t cyScreen, const std::vector<BFR_FmtBarInfo>& bars)
{
    BFR_Bytes out;
    bfrfmtPut32(out, 2);
    bfrfmtPut32(out, static_cast<uint32_t>(cxScreen));
    bfrfmtPut32(out, static_cast<uint32_t>(cyScreen));
    // The number of bars is stored in 16 bits, as is the number of ids of each bar below, so both
    // lists must stay under 65536 entries.
    bfrfmtPut16(out, static_cast<uint16_t>(bars.size()));
    for (const BFR_FmtBarInfo& b : bars) {
        bfrfmtPut32(out, b.dwBarId);
        bfrfmtPut32(out, b.bVisible ? 1 : 0);
        bfrfmtPut32(out, b.bFloating ? 1 : 0);
        bfrfmtPut32(out, b.bHorz ? 1 : 0);
        bfrfmtPut32(out, static_cast<uint32_t>(b.x));
        bfrfmtPut32(out, static_cast<uint32_t>(b.y));
        bfrfmtPut32(out, b.dwMRUWidth);
        bfrfmtPut32(out, b.bDocking ? 1 : 0);
        // The remembered docking place is present only if the flag written just before it is 1, so
        // a reader must test that flag to find the ids. A bar without it and without ids takes 8 *
        // 4 + 2 = 34 bytes.
        if (b.bDocking) {
            bfrfmtPut32(out, b.dwMRUDockId);
            for (int32_t v : b.rcMRUDock)
                bfrfmtPut32(out, static_cast<uint32_t>(v));
            bfrfmtPut32(out, b.dwMRUFloatStyle);
            bfrfmtPut32(out, static_cast<uint32_t>(b.xMRUFloat));
            bfrfmtPut32(out, static_cast<uint32_t>(b.yMRUFloat));
        }
        bfrfmtPut16(out, static_cast<uint16_t>(b.ids.size()));
        for (uint32_t id : b.ids)
            bfrfmtPut32(out, id);
    }
    return out;
}

BFR_Bytes bfrfmtEncodeAccelChunk(const std::vector<BFR_FmtAccel>& accels)
{
    BFR_Bytes out;
    bfrfmtPut16(out, 5);
    bfrfmtPut16(out, 0);
    // The size field covers the entries alone, 6 bytes each: three accelerators give 18 in a chunk
    // of 26 bytes.
    bfrfmtPut32(out, static_cast<uint32_t>(accels.size() * 6));
    for (const BFR_FmtAccel& a : accels) {
        out.push_back(a.fVirt);
        out.push_back(a.byPad);
        bfrfmtPut16(out, a.key);
        bfrfmtPut16(out, a.cmd);
    }
    return out;
}

bool bfrfmtDecodeAccelChunk(const uint8_t* p, size_t n, std::vector<BFR_FmtAccel>& accels)
{
    accels.clear();
    if (n < 8)
        return false;
    uint32_t cb = bfrfmtGet32(p + 4);
    size_t avail = n - 8;
    // The smaller of the stated size and the bytes present decides, and an incomplete last entry
    // is dropped: a stated 18 with 14 bytes present gives 2 entries. Short data is thus no failure
    // here, as long as the 8-byte head is there.
    size_t count = (cb < avail ? cb : avail) / 6;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* q = p + 8 + 6 * i;
        BFR_FmtAccel a;
        a.fVirt = q[0];
        a.byPad = q[1];
        a.key = bfrfmtGet16(q + 2);
        a.cmd = bfrfmtGet16(q + 4);
        accels.push_back(a);
    }
    return true;
}

static void PutItem(BFR_Bytes& out, const BFR_FmtItem& it)
{
    bfrfmtPut32(out, it.dwType);
    // The image part varies in length: the kind, then a bitmap id for kind 1 or a file name for
    // kind 2, and nothing more for other kinds.
    auto putImage = [&] {
        bfrfmtPut32(out, it.image.dwKind);
        if (it.image.dwKind == 1)
            bfrfmtPut32(out, it.image.dwBitmapId);
        else if (it.image.dwKind == 2)
            bfrfmtPutString(out, it.image.strFile);
    };
    // No length is stored with an item, so the type alone tells how many bytes follow. GetItem
    // must read the same fields in the same order for each type; a field added on one side alone
    // would shift everything behind it.
    switch (it.dwType) {
    case 2:
        putImage();
        break;
    case 7:
        putImage();
        bfrfmtPut32(out, it.dwAltCmd);
        break;
    case 9:
        putImage();
        bfrfmtPut32(out, it.dwStyle);
        bfrfmtPut32(out, it.dwWidth);
        bfrfmtPut32(out, it.dwLines);
        break;
    case 3:
    case 6:
        bfrfmtPut32(out, it.dwStyle);
        bfrfmtPut32(out, it.dwWidth);
        // Fills the place where types 5 and 10 carry their line count, so these types have the
        // same length; GetItem reads past it.
        bfrfmtPut32(out, 0);
        break;
    case 5:
    case 10:
        bfrfmtPut32(out, it.dwStyle);
        bfrfmtPut32(out, it.dwWidth);
        bfrfmtPut32(out, it.dwLines);
        break;
    default:
        break;
    }
}

static bool GetItem(BFR_CFmtReader& r, BFR_FmtItem& it)
{
    // Starting from a fresh item gives the fields that this type does not carry their defaults
    // instead of leftovers.
    it = BFR_FmtItem();
    it.dwType = r.U32();
    auto getImage = [&] {
        it.image.dwKind = r.U32();
        if (it.image.dwKind == 1)
            it.image.dwBitmapId = r.U32();
        else if (it.image.dwKind == 2)
            it.image.strFile = r.String();
    };
    switch (it.dwType) {
    case 2:
        getImage();
        break;
    case 7:
        getImage();
        it.dwAltCmd = r.U32();
        break;
    case 9:
        getImage();
        it.dwStyle = r.U32();
        it.dwWidth = r.U32();
        it.dwLines = r.U32();
        break;
    case 3:
    case 6:
        it.dwStyle = r.U32();
        it.dwWidth = r.U32();
        r.U32();
        break;
    case 5:
    case 10:
        it.dwStyle = r.U32();
        it.dwWidth = r.U32();
        it.dwLines = r.U32();
        break;
    // Other types consist of the type value alone, as PutItem writes them, so the reader already
    // stands at the next field.
    default:
        break;
    }
    return !r.Failed();
}

BFR_Bytes bfrfmtEncodeCommandChunk(const std::vector<BFR_FmtGroup>& groups,
                                   const std::vector<BFR_FmtCommand>& commands)
{
    BFR_Bytes data;
    // Groups go before commands with no mark between them; the decoder tells them apart by the low
    // byte of the id. A group id must therefore end in 00 and a command id must not.
    for (const BFR_FmtGroup& g : groups) {
        bfrfmtPut32(data, g.dwId);
        bfrfmtPutString(data, g.strName);
    }
    for (const BFR_FmtCommand& c : commands) {
        bfrfmtPut32(data, c.dwId);
        bfrfmtPutString(data, c.strTitle);
        bfrfmtPutString(data, c.strPrompt);
        bfrfmtPutString(data, c.strText);
        PutItem(data, c.horz);
        PutItem(data, c.vert);
        PutPairs(data, c.pairs);
    }
    // One count covers both kinds of record.
    return WithHead12(6, static_cast<uint32_t>(groups.size() + commands.size()), data);
}

bool bfrfmtDecodeCommandChunk(const uint8_t* p, size_t n, std::vector<BFR_FmtGroup>& groups,
                              std::vector<BFR_FmtCommand>& commands)
{
    groups.clear();
    commands.clear();
    BFR_CFmtReader r(p, n);
    r.U16();
    r.U16();
    uint32_t count = r.U32();
    r.U32();
    // The shortest record is a group with an empty name, 4 + 1 bytes. Commands need more, but a
    // shortfall there is caught by their own reads.
    if (r.Failed() || count > r.Left() / 5)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t dwId = r.U32();
        // An id of 0x8900 is read as a group and 0x8901 as a command. The test is made on each
        // record, so the two kinds may also come mixed; each list keeps the order of the data.
        if ((dwId & 0xFF) == 0) {
            BFR_FmtGroup g;
            g.dwId = dwId;
            g.strName = r.String();
            if (r.Failed())
                return false;
            groups.push_back(std::move(g));
            continue;
        }
        BFR_FmtCommand c;
        c.dwId = dwId;
        c.strTitle = r.String();
        c.strPrompt = r.String();
        c.strText = r.String();
        // The order of the calls is the order of the data: horizontal item, vertical item, pairs.
        // A failure in the three strings above surfaces here too.
        if (!GetItem(r, c.horz) || !GetItem(r, c.vert) || !GetPairs(r, c.pairs))
            return false;
        commands.push_back(std::move(c));
    }
    return true;
}

// ---------------------------------------------------------------------------
size_t bfrfmtChunkHeadSize(int nChunk)
{
    // Chunks are numbered from 1 while the table starts at 0. A number outside 1 to 6 gives 0.
    static const size_t s_heads[BFR_CHUNKS] = {kMenuHead, 12, 12, 20, 8, 12};
    return nChunk >= 1 && nChunk <= 6 ? s_heads[nChunk - 1] : 0;
}

BFR_Bytes bfrfmtEncodeBlob(uint16_t wKind, const BFR_Bytes (&chunks)[BFR_CHUNKS])
{
    BFR_Bytes out(BFR_BLOB_DIRECTORY, 0);
    out[0] = static_cast<uint8_t>(wKind);
    out[1] = static_cast<uint8_t>(wKind >> 8);
    size_t offset = 0;
    for (int i = 0; i < BFR_CHUNKS; ++i) {
        // Directory entry i holds the offset at byte 4 + 8 * i and the size behind it. Offsets
        // count from the end of the directory: if the first chunk has 164 bytes, the second starts
        // at offset 164.
        bfrfmtSet32(out, 4 + 8 * i, static_cast<uint32_t>(offset));
        bfrfmtSet32(out, 8 + 8 * i, static_cast<uint32_t>(chunks[i].size()));
        out.insert(out.end(), chunks[i].begin(), chunks[i].end());
        offset += chunks[i].size();
    }
    return out;
}

bool bfrfmtSplitBlob(const uint8_t* p, size_t n, uint16_t& wKind, BFR_FmtChunkRef (&chunks)[BFR_CHUNKS])
{
    for (BFR_FmtChunkRef& c : chunks)
        c = BFR_FmtChunkRef();
    if (!p || n < static_cast<size_t>(BFR_BLOB_DIRECTORY))
        return false;
    wKind = bfrfmtGet16(p);
    const size_t nData = n - BFR_BLOB_DIRECTORY;
    for (int i = 0; i < BFR_CHUNKS; ++i) {
        uint32_t dwOffset = bfrfmtGet32(p + 4 + 8 * i);
        uint32_t dwSize = bfrfmtGet32(p + 8 + 8 * i);
        // A chunk shorter than its head or reaching past the data is left as an empty reference,
        // and the others are still taken. TRUE from this function therefore means a readable
        // directory, not six usable chunks.
        if (dwSize < bfrfmtChunkHeadSize(i + 1) || dwOffset > nData || dwSize > nData - dwOffset)
            continue;
        // The reference points into the caller's buffer without copying, so that buffer must
        // outlive it.
        chunks[i].p = p + BFR_BLOB_DIRECTORY + dwOffset;
        chunks[i].n = dwSize;
    }
    return true;
}

// ---------------------------------------------------------------------------
BFR_Bytes bfrfmtMakeStdHead(const char* pszMagic, uint16_t wKind, uint8_t byVersion, const uint32_t (&version)[4],
                            const char* pszText)
{
    BFR_Bytes out(BFR_STDHEAD, 0);
    size_t nMagic = pszMagic ? std::strlen(pszMagic) : 0;
    // At most 8 characters are taken. A shorter magic is padded by the zeros already there; one of
    // 8 has no terminator.
    std::memcpy(out.data(), pszMagic, nMagic < 8 ? nMagic : 8);
    out[8] = static_cast<uint8_t>(wKind);
    out[9] = static_cast<uint8_t>(wKind >> 8);
    out[10] = byVersion;
    for (int i = 0; i < 4; ++i)
        bfrfmtSet32(out, 16 + 4 * i, version[i]);
    size_t nText = pszText ? std::strlen(pszText) : 0;
    // Text beyond 31 characters is cut; the zero-filled buffer supplies what follows a shorter
    // one.
    std::memcpy(out.data() + 32, pszText, nText < 31 ? nText : 31);
    return out;
}

void bfrfmtReadSlots(const uint8_t* pHeader, size_t n, BFR_FmtSlot (&slots)[BFR_FRM_SLOTS])
{
    for (int s = 0; s < BFR_FRM_SLOTS; ++s) {
        // Every slot is reset first, so a null or short header leaves them all at their defaults.
        // Slot 2, for example, has its offset at byte 80 and its size at 84.
        slots[s] = BFR_FmtSlot();
        if (pHeader && n >= static_cast<size_t>(BFR_FRM_HEADER)) {
            slots[s].dwOffset = bfrfmtGet32(pHeader + 64 + 8 * s);
            slots[s].dwSize = bfrfmtGet32(pHeader + 68 + 8 * s);
        }
    }
}

uint64_t bfrfmtSlotTotal(const BFR_FmtSlot (&slots)[BFR_FRM_SLOTS])
{
    // Summed in 64 bits, so that several large 32-bit sizes cannot wrap to a small total.
    uint64_t total = 0;
    for (const BFR_FmtSlot& s : slots)
        total += s.dwSize;
    return total;
}

BFR_Bytes bfrfmtSlotBytes(const BFR_FmtSlot (&slots)[BFR_FRM_SLOTS], int s, const uint8_t* pData, size_t nData)
{
    if (s < 0 || s >= BFR_FRM_SLOTS || !pData)
        return BFR_Bytes();
    const BFR_FmtSlot& slot = slots[s];
    // An unused slot and one that reaches outside the data both give an empty result, so the
    // caller cannot tell them apart by it. Slot offsets count from pData, which has to point
    // behind the file header.
    if (!slot.dwSize || slot.dwOffset > nData || slot.dwSize > nData - slot.dwOffset)
        return BFR_Bytes();
    return BFR_Bytes(pData + slot.dwOffset, pData + slot.dwOffset + slot.dwSize);
}

BFR_Bytes bfrfmtBuildFrameFile(const uint8_t* pHead64, const BFR_Bytes (&slots)[BFR_FRM_SLOTS])
{
    BFR_Bytes out(BFR_FRM_HEADER, 0);
    // Without a given head these bytes stay zero.
    if (pHead64)
        std::memcpy(out.data(), pHead64, BFR_STDHEAD);
    size_t offset = 0;
    for (int s = 0; s < BFR_FRM_SLOTS; ++s) {
        // An empty slot gets the same offset as the one after it: sizes 10, 0 and 5 give the
        // offsets 0, 10 and 10. They count from the end of the header, as bfrfmtSlotBytes expects.
        bfrfmtSet32(out, 64 + 8 * s, static_cast<uint32_t>(offset));
        bfrfmtSet32(out, 68 + 8 * s, static_cast<uint32_t>(slots[s].size()));
        out.insert(out.end(), slots[s].begin(), slots[s].end());
        offset += slots[s].size();
    }
    return out;
}
