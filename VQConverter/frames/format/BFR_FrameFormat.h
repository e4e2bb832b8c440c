// The frame-set format: the bytes of one frame manager's frame set (the
// frame-set blob: a directory and six chunks) and of the two containers it
// lives in, the "FrameData" resource of type "FRAME" (a 64-byte standard
// head, then one blob) and the user's ".FRM" file (a 192-byte header: the
// standard head and 16 slot entries, then the slots' blobs back to back).
//
// This is plain C++ without the framework: the program's frame-set engine,
// the equipment libraries and the build's generators of the built-in frame
// sets share it. Integers are little-endian, texts code page 932. Readers
// take bytes from outside the program: every length, count and offset they
// read is checked against the bytes that are there, and a part that does
// not fit is refused (the reader answers false), never read past.
//
// The blob (offsets from its first byte):
//   0   u16 manager kind, 2 bytes not written (0)
//   4   6 x {u32 offset of chunk i counted from byte 52, u32 size of chunk i}
//   52  chunks 1 to 6 back to back (a chunk of size 0 is absent)
// Chunks: 1 menus, 2 tool bars, 3 tool boxes, 4 dock state, 5 accelerators,
// 6 command table; their layouts are at the encoders below.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<uint8_t> BFR_Bytes;

// A notification pair: the base libraries' notification id and the window
// message an item's window gets on it.
struct BFR_NotifyPair {
    uint32_t dwNotify;
    uint32_t dwMessage;
};

// An image reference: kind 1 a bitmap resource id, kind 2 a bitmap file.
struct BFR_FmtImage {
    uint32_t dwKind = 0;
    uint32_t dwBitmapId = 0;
    std::string strFile;
};

// An item descriptor as stored: type, then by type
//   2 image button: image; 7 image button running another command: image,
//   alternate command; 9 image button with a drop-down list: image, list
//   style, width, lines; 3 edit, 6 push button: style, width, 0; 5 combo
//   box, 10 editable combo box: style, width, visible lines; other types
//   nothing.
struct BFR_FmtItem {
    uint32_t dwType = 0;
    uint32_t dwStyle = 0;
    uint32_t dwWidth = 0;
    uint32_t dwLines = 0;
    BFR_FmtImage image;
    uint32_t dwAltCmd = 0;
};

// A command entry: the text carries its prefix character ("@", "#", "$").
struct BFR_FmtCommand {
    uint32_t dwId = 0;
    std::string strTitle;
    std::string strPrompt;
    std::string strText;
    BFR_FmtItem horz;
    BFR_FmtItem vert;
    std::vector<BFR_NotifyPair> pairs;
};

// A group entry (an id whose low byte is 0).
struct BFR_FmtGroup {
    uint32_t dwId = 0;
    std::string strName;
};

// A tool bar: id, name (an application-common bar's name ends with
// "#@AppCom"), button command ids (0 a separator), pairs.
struct BFR_FmtToolBar {
    uint32_t dwId = 0;
    std::string strName;
    std::vector<uint32_t> buttons;
    std::vector<BFR_NotifyPair> pairs;
};

// A tool box: id, name, page bar ids in tab order (tool-box id x 256 plus
// the tool bar the page shows), pairs.
struct BFR_FmtToolBox {
    uint32_t dwId = 0;
    std::string strName;
    std::vector<uint32_t> pages;
    std::vector<BFR_NotifyPair> pairs;
};

// An accelerator record, the system's ACCEL: flags, padding, key, command.
struct BFR_FmtAccel {
    uint8_t fVirt;
    uint8_t byPad;
    uint16_t key;
    uint16_t cmd;
};
static_assert(sizeof(BFR_FmtAccel) == 6, "an accelerator record is 6 bytes");

// A menu item: the menu state read by position (for a pop-up, MF_POPUP
// and its item count in bits 8 to 15), the command id, the text, and for a
// pop-up its items.
struct BFR_FmtMenuItem {
    uint32_t dwState = 0;
    uint32_t dwId = 0;
    std::string strText;
    bool bPopup = false;
    std::vector<BFR_FmtMenuItem> sub;
};

// One of the manager's menus for chunk 1 (tag 0: not held).
struct BFR_FmtMenu {
    uint32_t dwTag = 0;
    std::vector<BFR_FmtMenuItem> items;
};

// A bar record of a dock state, for writers of built-in frame sets (the
// program reads and writes dock states with the framework's CDockState;
// the bytes are the same).
struct BFR_FmtBarInfo {
    uint32_t dwBarId = 0;
    bool bVisible = true;
    bool bFloating = false;
    bool bHorz = true;
    int32_t x = 0, y = 0;
    uint32_t dwMRUWidth = 32767;
    bool bDocking = false;
    uint32_t dwMRUDockId = 0;
    int32_t rcMRUDock[4] = {0, 0, 0, 0};
    uint32_t dwMRUFloatStyle = 0;
    int32_t xMRUFloat = 0, yMRUFloat = 0;
    std::vector<uint32_t> ids;
};

enum : uint32_t {
    BFR_MENU_POPUP = 0x10,          // MF_POPUP in a menu state
    BFR_MENU_LAST = 0x80,           // the last item of a level in a menu stream
    BFR_MENU_EMPTY_ID = 0xFFFFFFFE, // the one item of an empty level
    BFR_MENU_DYNAMIC_ID = 33022,    // a dynamic sub-menu's marker item
};
constexpr int BFR_MENU_MAX_DEPTH = 16;   // deeper pop-ups are refused
constexpr int BFR_BLOB_DIRECTORY = 52;
constexpr int BFR_FRM_HEADER = 192;
constexpr int BFR_FRM_SLOTS = 16;
constexpr int BFR_STDHEAD = 64;
constexpr int BFR_CHUNKS = 6;

// ---------------------------------------------------------------------------
// Bytes out and in.
void bfrfmtPut16(BFR_Bytes& out, uint16_t w);
void bfrfmtPut32(BFR_Bytes& out, uint32_t dw);
// The framework's archive string, always the one-byte (code page 932)
// form: one byte length below 255; else 0xFF and a u16 length below
// 0xFFFE; else 0xFF, 0xFFFF and a u32 length.
void bfrfmtPutString(BFR_Bytes& out, const std::string& s);
uint32_t bfrfmtGet32(const uint8_t* p);
uint16_t bfrfmtGet16(const uint8_t* p);
void bfrfmtSet32(BFR_Bytes& out, size_t at, uint32_t dw);

// Reads bounded by the bytes given: a read past them sets the failure and
// gives zero; once failed, the reader stays failed.
class BFR_CFmtReader {
public:
    BFR_CFmtReader(const uint8_t* p, size_t n) : m_p(p), m_n(n), m_pos(0), m_bFailed(false) {}
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    // An archive string, one-byte or wide (UTF-16, turned into code page
    // 932); its length is bounded by the bytes left.
    std::string String();
    bool Skip(size_t n);
    size_t Pos() const { return m_pos; }
    size_t Left() const { return m_bFailed ? 0 : m_n - m_pos; }
    bool Failed() const { return m_bFailed; }
    bool Seek(size_t pos);

private:
    bool Need(size_t n);
    const uint8_t* m_p;
    size_t m_n;
    size_t m_pos;
    bool m_bFailed;
};

// The wide-string conversion of the reader (UTF-16 to code page 932).
// Where the system offers none, characters outside ASCII become '?'.
std::string bfrfmtWideTo932(const uint16_t* pw, size_t n);

// ---------------------------------------------------------------------------
// Menu streams (the data of one chunk-1 record). A level is a run of items
// {u32 state, u32 id, string text}, the last with 0x80 added to its state;
// a pop-up's id is the stream offset of its sub-menu's first item; after
// a level come its pop-ups' levels, depth first; an empty level is the
// single item {0x80, 0xFFFFFFFE, ""}. The encoder takes the states as given
// (a pop-up item must carry MF_POPUP).
BFR_Bytes bfrfmtEncodeMenu(const std::vector<BFR_FmtMenuItem>& items);
// Reads a stream: items of id 0xFFFFFFFE are skipped, 0x80 is taken off
// the states. A sub-menu must begin past the end of its level and inside
// the stream, and pop-ups nest at most BFR_MENU_MAX_DEPTH deep.
bool bfrfmtDecodeMenu(const uint8_t* p, size_t n, std::vector<BFR_FmtMenuItem>& items);

// Chunk 1: u16 type 1, u16 count 10, ten records {u32 tag, u32 0, u32 data
// offset from the end of the 164-byte head, u32 size}, then the data. The
// encoder takes up to five menus in record order (tag 0: not held, its
// record empty with the data length so far as offset); records 6 to 10
// are empty.
BFR_Bytes bfrfmtEncodeMenuChunk(const std::vector<BFR_FmtMenu>& menus);
// The menus of the records with a tag and data, in record order.
bool bfrfmtDecodeMenuChunk(const uint8_t* p, size_t n, std::vector<BFR_FmtMenu>& menus);

// Chunk 2: u16 type 2, 2 bytes, u32 number of bars, u32 byte count of the
// data; per bar u32 id, string name, u32 n, n u32 button ids, u32 m, m
// pairs {u32, u32}.
BFR_Bytes bfrfmtEncodeToolBarChunk(const std::vector<BFR_FmtToolBar>& bars);
bool bfrfmtDecodeToolBarChunk(const uint8_t* p, size_t n, std::vector<BFR_FmtToolBar>& bars);

// Chunk 3: u16 type 3, 2 bytes, u32 number of tool boxes, u32 byte count;
// per tool box u32 id, string name, u32 n, n u32 page bar ids, u32 m, m
// pairs.
BFR_Bytes bfrfmtEncodeToolBoxChunk(const std::vector<BFR_FmtToolBox>& boxes);
bool bfrfmtDecodeToolBoxChunk(const uint8_t* p, size_t n, std::vector<BFR_FmtToolBox>& boxes);

// Chunk 4: u16 type 4, 2 bytes, u32 byte count n, 12 zero bytes, then n
// bytes of the dock state's archive (n 0: no dock state).
BFR_Bytes bfrfmtEncodeDockChunk(const BFR_Bytes& archive);
bool bfrfmtDecodeDockChunk(const uint8_t* p, size_t n, BFR_Bytes& archive);
// The archive form of a dock state (version 2) stored for a screen size.
BFR_Bytes bfrfmtEncodeDockState(int32_t cxScreen, int32_t cyScreen, const std::vector<BFR_FmtBarInfo>& bars);

// Chunk 5: u16 type 5, 2 bytes, u32 byte count (6 x records), the records.
BFR_Bytes bfrfmtEncodeAccelChunk(const std::vector<BFR_FmtAccel>& accels);
// Takes the whole records that the byte count and the chunk hold.
bool bfrfmtDecodeAccelChunk(const uint8_t* p, size_t n, std::vector<BFR_FmtAccel>& accels);

// Chunk 6: u16 type 6, 2 bytes, u32 number of entries, u32 byte count,
// then per entry u32 id and, for a group (low byte 0), string name; for a
// command string title, string prompt, string text, horizontal item,
// vertical item, u32 k and k pairs. An item: u32 type, then by type
// (BFR_FmtItem); an image: u32 kind, then a u32 bitmap id (kind 1) or a
// string path (kind 2).
BFR_Bytes bfrfmtEncodeCommandChunk(const std::vector<BFR_FmtGroup>& groups,
                                   const std::vector<BFR_FmtCommand>& commands);
// The entries in file order; groups and commands apart.
bool bfrfmtDecodeCommandChunk(const uint8_t* p, size_t n, std::vector<BFR_FmtGroup>& groups,
                              std::vector<BFR_FmtCommand>& commands);

// ---------------------------------------------------------------------------
// The blob.
struct BFR_FmtChunkRef {
    const uint8_t* p = nullptr;   // null: absent
    size_t n = 0;
};

// Lays out the directory and the six chunks (an empty chunk has size 0
// and the data length so far as offset).
BFR_Bytes bfrfmtEncodeBlob(uint16_t wKind, const BFR_Bytes (&chunks)[BFR_CHUNKS]);
// The kind and the six chunks of a blob. A chunk whose offset and size run
// past the blob, or whose size is smaller than its head, is absent. False
// when the blob is shorter than its directory.
bool bfrfmtSplitBlob(const uint8_t* p, size_t n, uint16_t& wKind, BFR_FmtChunkRef (&chunks)[BFR_CHUNKS]);
// The head size of chunk i (1 to 6): 164, 12, 12, 20, 8, 12.
size_t bfrfmtChunkHeadSize(int nChunk);

// ---------------------------------------------------------------------------
// The standard head (64 bytes): 8 bytes magic, u16 file kind, u8 head
// version, u8 0, u32 0, then the version record: u32 major, minor, sub,
// build and a 32-byte add-on text.
BFR_Bytes bfrfmtMakeStdHead(const char* pszMagic, uint16_t wKind, uint8_t byVersion, const uint32_t (&version)[4],
                            const char* pszText);

// The user's ".FRM" file: slot s holds the blob of the manager of kind
// s + 1 (the third kind's manager, kind 16, slot 15).
struct BFR_FmtSlot {
    uint32_t dwOffset = 0;   // from byte 192
    uint32_t dwSize = 0;     // 0: empty
};
// The slot entries of a header of n bytes; a header shorter than 192
// bytes has no slots.
void bfrfmtReadSlots(const uint8_t* pHeader, size_t n, BFR_FmtSlot (&slots)[BFR_FRM_SLOTS]);
// The sum of the slot sizes (in 64 bits: sixteen u32 sizes can exceed 32).
uint64_t bfrfmtSlotTotal(const BFR_FmtSlot (&slots)[BFR_FRM_SLOTS]);
// The bytes of slot s among the data read after the header (nData bytes);
// a slot that runs past them is empty.
BFR_Bytes bfrfmtSlotBytes(const BFR_FmtSlot (&slots)[BFR_FRM_SLOTS], int s, const uint8_t* pData, size_t nData);
// A whole file: the 64-byte head, the slot table of the blobs, the blobs
// back to back in slot order.
BFR_Bytes bfrfmtBuildFrameFile(const uint8_t* pHead64, const BFR_Bytes (&slots)[BFR_FRM_SLOTS]);
