// A sheet as OLE native data carries it (the base OLE library): the sheet
// record of a copied drawing, written and read through the record stream.
//
// Record (kind BOL_REC_SHEET, 56 bytes, little-endian):
//   0   DWORD 56          4   DWORD 2
//   8   32 bytes the sheet name, NUL-padded (31 bytes at most are kept)
//   40  LONG scale numerator   44  LONG scale denominator (the sheet's own
//       scale, or the drawing's when the sheet takes the drawing's)
//   48  BYTE 1: the sheet takes the drawing's scale
//   49  BYTE 1: the sheet colour is enabled
//   50  WORD 0            52  DWORD the colour (first word of the sheet's
//       colour record) when enabled, else 0
// Load reads the next record of the stream: it must be of kind 2 and at
// least 56 bytes (bytes after the 56 are passed over, the record frame
// bounds them); the name is read at most to its field and cut where a
// code page 932 character ends. A scale of 0 or less is refused unless the
// sheet takes the drawing's scale.
#pragma once
#include <windows.h>
#include "bapi.h"
#include "NXBCOMMN/BBATR_Attr.h"

class B_CFSEQBASE;
class BGB_CSheet;

#define BOL_REC_SHEET 2u
#define BOL_CLIPSHEET_SIZE 56u

class NXBOLE_API BOL_ClipSheet {
public:
    BOL_ClipSheet();
    // Takes the sheet's name, scale (its own, or its drawing's) and colour.
    void Set(const BGB_CSheet* sheet);
    // 0 written / read, -1 failed.
    int Store(B_CFSEQBASE* writer) const;
    int Load(B_CFSEQBASE* reader);

    char m_szName[32];
    BGB_Fraction m_scale;
    BOOL m_bUseZumScale;
    BOOL m_bColor;
    DWORD m_dwColor;
};
