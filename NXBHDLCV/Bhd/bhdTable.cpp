// The routing table: message codes by figure kind (columns 289 to 294).
//   O own operation, A the operation of 289, B the operation of 290,
//   Z answer 0, Y answer 0x40000, D a driver function, X default handler.
#include "bhdOps.h"
#include <algorithm>

namespace {

// The letters keep one message to one line of the table, with a cell for each figure kind. They
// are undefined again right after it, so that no later code meets a one-letter macro. A and B hold
// no function themselves; they send the reader of the row to the first or the second column.
#define O BHDL_CELL_OWN
#define A BHDL_CELL_AS289
#define B BHDL_CELL_AS290
#define Z BHDL_CELL_ZERO
#define Y BHDL_CELL_YES
#define D BHDL_CELL_DRIVER
#define X BHDL_CELL_DEFAULT

// The cell index is the kind minus 289. In row 0x4, for example, kind 292 has index 3 and holds B,
// so it shares the operation of 290, bhdlcReadSpan, while kind 293 holds A and shares
// bhdlcReadLine of 289. The array is not const because TableInit sorts it and fills the operation
// pointers, which start out null. Each code may stand in one row only: a search would find just
// one of two equal rows.
BhdlRow g_rows[] = {
    {0x3, {O, O, O, O, A, O}, {}},
    {0x4, {O, O, O, B, A, B}, {}},
    {0x6, {O, O, O, O, O, O}, {}},
    {0x15, {O, O, O, O, A, O}, {}},
    {0x18, {O, X, O, X, X, X}, {}},
    {0x1B, {O, X, O, X, X, X}, {}},
    {0x1C, {O, X, O, X, O, X}, {}},
    {0x1D, {O, X, O, X, O, X}, {}},
    {0x2B, {O, X, O, X, O, X}, {}},
    {0x2E, {O, X, O, X, X, X}, {}},
    {0x2F, {O, X, O, X, X, X}, {}},
    {0x3A, {O, O, A, O, A, O}, {}},
    {0x43, {O, X, A, X, X, X}, {}},
    {0x51, {O, O, A, O, A, O}, {}},
    {0x52, {O, O, A, O, A, O}, {}},
    {0x5A, {O, O, O, O, A, O}, {}},
    {0x1FB, {O, O, O, O, A, O}, {}},
    {0x1FC, {O, X, A, X, A, X}, {}},
    {0x213, {O, X, A, X, A, X}, {}},
    {0x214, {O, O, O, O, A, O}, {}},
    {0x223, {O, O, A, O, X, X}, {}},
    {0x225, {O, O, O, O, O, B}, {}},
    {0x239, {X, X, X, X, O, O}, {}},
    {0x248, {O, X, O, X, O, X}, {}},
    {0x24F, {O, X, A, X, X, X}, {}},
    {0x253, {O, X, A, X, A, X}, {}},
    {0x254, {O, O, O, O, A, O}, {}},
    {0x4B4, {O, O, O, X, X, X}, {}},
    {0x4B7, {O, X, O, X, X, X}, {}},
    {0x4B9, {O, O, A, O, X, X}, {}},
    {0x4BB, {O, X, O, X, X, X}, {}},
    {0x4BD, {O, X, O, X, X, X}, {}},
    {0x4C3, {O, O, A, O, A, O}, {}},
    {0x4C4, {O, O, A, O, A, O}, {}},
    {0x4CA, {O, X, O, X, O, X}, {}},
    {0x4CD, {O, O, A, O, A, O}, {}},
    {0x4D6, {O, X, X, X, O, X}, {}},
    {0x10003, {X, O, X, O, X, O}, {}},
    {0x10004, {X, O, X, O, X, X}, {}},
    {0x10007, {X, X, O, X, X, X}, {}},
    {0x10008, {X, X, O, X, X, X}, {}},
    {0x800004D4, {O, X, A, X, A, X}, {}},
    {0xC0000009, {X, O, X, O, X, O}, {}},
    {0xC000000B, {O, O, A, B, A, B}, {}},
    {0xC000001E, {Y, X, Y, X, Y, X}, {}},
    {0xC000001F, {Z, X, Z, X, X, X}, {}},
    {0xC0000022, {Z, X, Z, X, X, X}, {}},
    {0xC0000023, {Z, X, Z, X, Z, X}, {}},
    {0xC0000025, {O, O, A, O, A, O}, {}},
    {0xC0000029, {O, X, O, X, X, X}, {}},
    {0xC000002A, {O, X, O, X, X, X}, {}},
    {0xC0000030, {O, X, O, X, X, X}, {}},
    {0xC0000031, {O, X, A, X, X, X}, {}},
    {0xC0000032, {O, X, O, X, X, X}, {}},
    {0xC0000033, {O, X, O, X, X, X}, {}},
    {0xC0000036, {O, X, O, X, X, X}, {}},
    {0xC0000037, {X, O, X, O, X, O}, {}},
    {0xC0000038, {O, O, A, O, X, X}, {}},
    {0xC0000047, {X, O, X, O, X, X}, {}},
    {0xC0000048, {O, O, O, O, X, X}, {}},
    {0xC0000049, {X, O, X, O, X, X}, {}},
    {0xC000004A, {X, O, X, B, X, X}, {}},
    {0xC000004C, {O, X, O, X, O, X}, {}},
    {0xC000004D, {O, O, A, O, A, O}, {}},
    {0xC0000050, {X, O, X, O, X, O}, {}},
    {0xC0000068, {X, O, X, O, X, O}, {}},
    {0xC0000205, {D, X, D, X, D, X}, {}},
    {0xC0000209, {O, X, O, X, O, X}, {}},
    {0xC0000217, {O, X, A, X, A, X}, {}},
    {0xC000021C, {Y, X, Y, X, Y, X}, {}},
    {0xC000022F, {Z, X, Z, X, Z, X}, {}},
    {0xC0000230, {Z, X, Z, X, Z, X}, {}},
    {0xC000023A, {X, O, X, O, X, O}, {}},
    {0xC0000244, {O, X, O, X, D, O}, {}},
    {0xC0000245, {O, Z, O, Z, O, Z}, {}},
    {0xC0000246, {O, Z, O, Z, O, Z}, {}},
    {0xC0000247, {O, O, A, B, A, B}, {}},
    {0xC000024D, {O, Z, A, Z, X, X}, {}},
    {0xC000024E, {O, X, A, X, X, X}, {}},
    {0xC0000250, {O, X, A, X, X, X}, {}},
    {0xC0000258, {O, X, A, X, A, X}, {}},
    {0xC000025C, {O, O, O, O, O, O}, {}},
    {0xC00004B8, {O, X, O, X, X, X}, {}},
    {0xC00004BA, {O, O, A, O, X, X}, {}},
    {0xC00004BC, {O, X, O, X, X, X}, {}},
    {0xC00004BE, {O, X, O, X, X, X}, {}},
    {0xC00004C2, {O, X, O, X, O, X}, {}},
    {0xC00004C5, {O, O, A, O, A, O}, {}},
    {0xC00004C6, {O, X, A, X, A, X}, {}},
    {0xC00004C7, {O, O, A, O, A, O}, {}},
    {0xC00004C8, {O, O, A, O, X, X}, {}},
    {0xC00004C9, {O, O, A, O, A, O}, {}},
    {0xC00004CB, {O, X, O, X, O, X}, {}},
    {0xC00004CE, {O, O, A, O, A, O}, {}},
    {0xC00004D5, {O, X, Y, X, O, X}, {}},
    {0xC0010005, {X, O, X, O, X, X}, {}},
    {0xC0010006, {O, X, O, X, X, X}, {}},
    {0xE00004BF, {O, X, X, X, X, X}, {}},
    {0xE00004C0, {X, X, O, X, X, X}, {}},
    {0xE00004C1, {X, X, X, X, O, X}, {}},
};

#undef O
#undef A
#undef B
#undef Z
#undef Y
#undef D
#undef X

// Ties one function to one cell of the table. The kind must lie between 289 and 294, because it is
// turned into an index into the six cells without a range check. A new operation needs both an
// entry here and the letter O in its cell.
struct OpBinding {
    DWORD code;
    WORD kind;
    BhdlOp op;
};

// The operations built so far; every other own cell refuses.
const OpBinding g_ops[] = {
    {0x4, 289, &bhdlcReadLine},
    {0x4, 290, &bhdlcReadSpan},
    {0x4, 291, &bhdlcReadLine},
    {0xC000000B, 289, &bhdlcWrite},
    {0xC000000B, 290, &bhdlcWrite},
    {0xC0000209, 289, &bhdlcUsedLayer},
    {0xC0000209, 291, &bhdlcUsedLayer},
    {0xC0000209, 293, &bhdlcUsedLayer},
    {0xC0000245, 291, &bhdlcOldSeqAcc},
    {0xC0000246, 291, &bhdlcOldSeqAcc},
    {0xC0000245, 293, &bhdlcOldSeqAcc},
    {0xC0000246, 293, &bhdlcOldSeqAcc},
    {0xC0000244, 289, &bhdlcNodeSeq},
    {0xC0000245, 289, &bhdlcNodeSeq},
    {0xC0000246, 289, &bhdlcNodeSeq},
    {0x4B9, 289, &bhdlcForwardSpans},
    {0xC0000025, 289, &bhdlcCopyMatrix},
    {0xC0000038, 289, &bhdlcScaleHold},
    {0x4C4, 289, &bhdlcToValueSpan},
    {0xC00004C5, 289, &bhdlcToValueSpan},
    {0x4CD, 289, &bhdlcToCorrectSpan},
    {0xC00004CE, 289, &bhdlcToCorrectSpan},
    {0xC00004C7, 289, &bhdlcHighlight},
    {0xC000004D, 289, &bhdlcAttrTest},
    {0xC000004A, 290, &bhdlcSpanNonText},
    {0x213, 289, &bhdlcDelete},
    {0x223, 289, &bhdlcPaintTips},
    {0x43, 289, &bhdlcDeliver},
    {0xC0000031, 289, &bhdlcSingleSpan},
    {0xC0000036, 289, &bhdlcCountDimc},
    {0xC0000036, 291, &bhdlcCountAcc},
    // Values, corrections and the shared span workers.
    {0x51, 289, &bhdlcLineSetText},
    {0x51, 290, &bhdlcSpanSetText},
    {0x51, 292, &bhdlcSpanSetText},
    {0x51, 294, &bhdlcSpanSetText},
    {0xC0000050, 290, &bhdlcSpanPickText},
    {0xC0000050, 292, &bhdlcSpanPickText},
    {0xC0000050, 294, &bhdlcSpanPickText},
    {0x4C4, 290, &bhdlcSpanSetValue},
    {0x4C4, 292, &bhdlcSpanSetValue},
    {0x4C4, 294, &bhdlcSpanSetValue},
    {0xC00004C5, 290, &bhdlcSpanGetValue},
    {0xC00004C5, 292, &bhdlcSpanGetValue},
    {0xC00004C5, 294, &bhdlcSpanGetValue},
    {0x4B9, 290, &bhdlcSpanPtOnAux},
    {0x4B9, 292, &bhdlcSpanPtOnAux},
    {0x4CD, 290, &bhdlcSpanCrctSet},
    {0x4CD, 292, &bhdlcSpanCrctSet},
    {0x4CD, 294, &bhdlcSpanCrctSet},
    {0xC00004CE, 290, &bhdlcSpanCrctGet},
    {0xC00004CE, 292, &bhdlcSpanCrctGet},
    {0xC00004CE, 294, &bhdlcSpanCrctGet},
    {0xC000023A, 290, &bhdlcSpanCrctSelect},
    {0xC000023A, 292, &bhdlcSpanCrctSelect},
    {0xC000023A, 294, &bhdlcSpanCrctSelect},
    {0x3, 290, &bhdlcSpanMake},
    {0x3, 292, &bhdlcSpanMake},
    {0x3, 294, &bhdlcSpanMake},
    {0x6, 290, &bhdlcSpanCreate},
    {0x6, 292, &bhdlcSpanCreate},
    {0x6, 294, &bhdlcSpanCreate},
    {0x10003, 290, &bhdlcSpanElem},
    {0x10004, 290, &bhdlcSpanGeometry},
    {0x10004, 292, &bhdlcSpanGeometry},
    {0xC0010005, 290, &bhdlcSpanGeometry},
    {0xC0010005, 292, &bhdlcSpanGeometry},
    // Attribute resynchronisation, conversion texts, SXF export.
    {0x800004D4, 289, &bhdlcResync},
    {0xC000025C, 289, &bhdlcOxel},
    {0xC000025C, 290, &bhdlcOxel},
    {0xC000025C, 291, &bhdlcOxel},
    {0xC000025C, 292, &bhdlcOxel},
    {0xC000025C, 293, &bhdlcOxel},
    {0xC000025C, 294, &bhdlcOxel},
    {0x248, 289, &bhdlcSxf},
    {0x248, 291, &bhdlcSxf},
    {0x248, 293, &bhdlcSxf},
};

// The constructor of g_init prepares the table during static initialisation, after g_rows and
// g_ops, which stand above it in the same file. Lookups can count on the operations once that
// phase is over; from then on nothing here writes to the rows.
struct TableInit {
    TableInit()
    {
        // Sorting comes before the binding because bhdlFindRow searches by halves and needs
        // ascending codes. It also frees the rows above from any required order. The codes compare
        // as unsigned numbers, so 0x800004D4 stands after 0x10008 and not before 0x3.
        std::sort(std::begin(g_rows), std::end(g_rows),
                  [](const BhdlRow& a, const BhdlRow& b) { return a.code < b.code; });
        for (const OpBinding& b : g_ops) {
            // The lookup returns const rows for the callers' sake; the array behind it is
            // writable, so the cast is allowed.
            BhdlRow* r = const_cast<BhdlRow*>(bhdlFindRow(b.code));
            // A binding takes effect only in a cell marked O. One with an unknown code, or for a
            // cell with another letter, is dropped without a message and the pointer stays null.
            // For {0xC0000209, 291} the index is 2, the cell is O, and op[2] receives
            // bhdlcUsedLayer. If two entries named the same cell, the later one would win.
            if (r && r->cell[b.kind - 289] == BHDL_CELL_OWN) r->op[b.kind - 289] = b.op;
        }
    }
} g_init;

}  // namespace

// Gives the row of a message code, or null when the table does not know the code. The row lives in
// the static array, so the caller must not free it and may keep the pointer.
const BhdlRow* bhdlFindRow(DWORD code)
{
    // This finds the first row whose code is not below the one sought, which need not be a match.
    // Code 0x5 lands on the row of 0x6 and is turned into null by the comparison below.
    auto it = std::lower_bound(std::begin(g_rows), std::end(g_rows), code,
                               [](const BhdlRow& r, DWORD c) { return r.code < c; });
    // The end is tested first, because a code above 0xE00004C1 leaves no row to read.
    return (it != std::end(g_rows) && it->code == code) ? &*it : nullptr;
}

// Hands out the whole table for walking through it, in ascending order of codes once TableInit has
// run. The rows stay owned by this file.
const BhdlRow* bhdlTable(int* count)
{
    // The count is optional and follows from the array's size, so added rows need no number kept
    // in step.
    if (count) *count = (int)(sizeof(g_rows) / sizeof(g_rows[0]));
    return g_rows;
}
