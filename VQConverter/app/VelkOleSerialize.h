// OLE native data of a drawing: the serializers that write and read the
// payload of the document's native data (VelkDocNative.cpp: the Quon V1
// writer and reader; VelkOleVelk.cpp: the reader of Velk native data).
//
// Native data in an archive or a global block: DWORD n, the length of the
// payload, then n bytes of payload: the 64-byte standard head (file kind
// 0, version 1.0.0 with the running system's build and an empty text),
// the drawing record, the sheet records (BOL_ClipSheet.h) each followed by
// the figures of that sheet (figure groups, BFG_CNodeSeq.h), the raster
// block (BRC_CRasCtrl.h), the component section {16, 4, m, 0} with its m
// bytes, and the end record {16, 3, 0, 0}.
//
// The drawing record (184 bytes, every byte not listed 0). Internal units
// are the drawing's (BGB_ZUM_UNITS_PER_MM per drawing unit), as the Quon
// and Velk drawing files keep them; window origins and zoom ratios are on
// the drawing's integer grid (bcmnCoord.h), as windows keep them:
//   0 size 184, 4 kind 1, 8 the equipment kind running when written,
//   36 and 40 the paper's width and height in internal units, 76 and 80
//   the scale,
//   84 the paper size (signed), 85 the range kind (0..3 for a range 4e6,
//   4e7, 4e8, 4e9 wide; 0 for any other width), 112 the native area (four
//   doubles: left, bottom, right, top), 144 the item rectangle (RECT), 160
//   the window origin (two grid integers), 168 the window zoom ratio, 176 the
//   group-number base (the figures' load base: the drawing's next group
//   number when writing started plus the groups written; 0 ends reading).
//
// Reading trusts nothing of the payload: the length is taken only as far
// as the archive or the block holds bytes, a length below the head's 64
// bytes is refused, a short read is a failure, every record and the
// component section are bounded by what remains of the payload (the record
// stream refuses a record that runs past it), and names are read at most
// to their field.
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "BRENORST/lmemfile.h"

#define VELK_NATIVE_HEAD      64u
#define VELK_NATIVE_ZUMREC    184u
#define VELK_NATIVE_REC_ZUM   1u
#define VELK_NATIVE_REC_SHEET 2u
#define VELK_NATIVE_REC_END   3u
#define VELK_NATIVE_REC_COMP  4u
#define VELK_NATIVE_REC_PAPER 5u
#define VELK_NATIVE_REC_SHEETCOLOR 6u
#define VELK_NATIVE_REC_MEMBLOCK 0x2001Cu
#define VELK_NATIVE_REC_FIGURE 0x50002u
#define VELK_NATIVE_REC_RASTER 0x70001u

// Offsets of the drawing record.
enum VelkNativeZumRec {
    VNZ_EQUIP = 8,
    VNZ_PAPERW = 36,
    VNZ_PAPERH = 40,
    VNZ_NUMER = 76,
    VNZ_DENOM = 80,
    VNZ_PAPERSIZE = 84,
    VNZ_RANGE = 85,
    VNZ_AREA = 112,
    VNZ_RECT = 144,
    VNZ_ORIGIN = 160,
    VNZ_ZOOM = 168,
    VNZ_GRPBASE = 176
};

class CVelkOleSerialize {
public:
    virtual ~CVelkOleSerialize() = default;
    virtual BOOL Load(WORD wZid, HLMEMFILE hFile);
    virtual BOOL Save(WORD wZid, HLMEMFILE hFile);
    virtual void WriteSize(CArchive& ar, DWORD dwSize);
};

class CVelkOleSerialize_Quon : public CVelkOleSerialize {};

class CVelkOleSerialize_Quon_V1 : public CVelkOleSerialize_Quon {
public:
    BOOL Load(WORD wZid, HLMEMFILE hFile) override;
    BOOL Save(WORD wZid, HLMEMFILE hFile) override;
    // Writes the DWORD into a storing archive; a loading archive raises the
    // framework's archive exception "read-only".
    void WriteSize(CArchive& ar, DWORD dwSize) override;
};

class BCIF_COleSerialize_Velk : public CVelkOleSerialize {
public:
    BOOL Load(WORD wZid, HLMEMFILE hFile) override;
};

// A Quon standard head of native data (the payload's first 64 bytes, which
// must hold them): the Quon product word, file kind 0 and a well-formed
// version. A Velk head: the Velk product word "CADVELK".
BOOL VelkNativeIsQuonHead(const BYTE* head);
BOOL VelkNativeIsVelkHead(const BYTE* head);

class BGB_CZum;
class BGB_CWin;
class BGB_CSheet;
class BOL_CCntr;
class BOL_ClipSheet;
class B_CFSEQ;

// What the serializers work on: the drawing, its current window and its
// OLE container (each null when missing).
struct VelkNativeTarget {
    explicit VelkNativeTarget(WORD wZid);
    bool IsComplete() const { return zum && win && cntr; }
    BGB_CZum* zum;
    BGB_CWin* win;
    BOL_CCntr* cntr;
};

// The payload of native data from an archive (DWORD length, then the
// payload) or a global block holding the same, in a new memory file at
// position 0 (the caller destroys it); null when the length is below 64,
// when fewer bytes follow than it says, or when memory runs out. The
// global block stays the caller's, who frees it.
HLMEMFILE VelkNativeReadArchive(CArchive& ar);
HLMEMFILE VelkNativeReadGlobal(HGLOBAL hGlobal);
// Applies a drawing record (184 bytes) to the drawing, its window and
// its container: the coordinate range (range kinds 0 to 3), the window's
// zoom ratio and origin, the scale, the paper size, the paper area (from
// the record's width and height, or else the standard paper of its size
// at the scale, size 8 taken as size 1), the native area for the window
// and the initial rectangle.
BOOL VelkNativeApplyZumRecord(BGB_CZum* zum, BGB_CWin* win, BOL_CCntr* cntr, const BYTE* rec);

// The drawing record that is next (the record's size was `size`): FALSE
// unless it is 184 bytes and reads whole.
BOOL VelkNativeReadZumRecord(B_CFSEQ& seq, DWORD size, BYTE rec[184]);
// The component section whose 16-byte header is next (its size `size`):
// the header is read and the section's bytes lie from *pStart to *pEnd;
// FALSE when the header is malformed or the section runs past the data.
BOOL VelkNativeReadCompHeader(B_CFSEQ& seq, DWORD size, DWORD* pStart, DWORD* pEnd);
// A new sheet of the drawing for a clip sheet (with bCurrent the drawing's
// current sheet): its name, its scale (none when it takes the drawing's)
// and its colour (or a disabled colour).
BGB_CSheet* VelkNativeMakeSheet(BGB_CZum* zum, const BOL_ClipSheet& cs, int bCurrent);

