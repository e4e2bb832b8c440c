// The converter's DXF import (import kind BCNV_IMPORT_DXF).
//
// bcnvGetImportType answers BCNV_IMPORT_DXF for a DXF file: a binary DXF
// (its 22-byte sentinel "AutoCAD Binary DXF" CR LF SUB NUL) or an ASCII
// DXF whose first group, after comments (999) and a UTF-8 byte-order
// mark, is 0 "SECTION". bcnvImport(BCNV_IMPORT_DXF, ...) reads it into
// the drawing: R12 to 2018 (AC1009 .. AC1032; other releases are read the
// same way), ASCII or binary (group codes of 1 byte before R13, 2 bytes
// after; values typed by their group code). docs/file-formats.md gives
// the layout read and how every entity becomes figures; in short:
//
//  - HEADER: $ACADVER (texts of AC1021 and later are UTF-8), $DWGCODEPAGE
//    (the code page of older texts; 932 when missing), $INSUNITS (the
//    coordinates are turned into millimetres; unitless is millimetres),
//    $EXTMIN / $EXTMAX (the extents that choose paper and scale; the
//    figures' own extents when these are missing or empty), $CLAYER (the
//    current layer), $TEXTSIZE (height of texts that give none).
//  - TABLES: LAYER (name, colour, line type, lineweight, off / frozen /
//    locked), LTYPE (dash patterns give the line type), STYLE (the fixed
//    height of texts that give none).
//  - BLOCKS and ENTITIES: LINE, POINT (a line of length 0), CIRCLE, ARC,
//    ELLIPSE (an arc or circle when it is round, else a polyline), LWPOLYLINE
//    and POLYLINE (bulges become arcs: such a polyline is a group of
//    polylines and arcs), SPLINE (a polyline through the evaluated curve,
//    or through its fit points), TEXT and ATTRIB (texts), MTEXT (one text
//    per line, formatting codes taken out), SOLID, TRACE and 3DFACE
//    (polygons), HATCH (a group of its boundaries), DIMENSION (a group of
//    its block's figures), INSERT (a group of the block's figures, with
//    scale, rotation, column and row arrays and nesting up to
//    BCNV_DXF_MAX_NESTING deep; a block that inserts itself is not
//    expanded again).
//  - Everything else (other entities, paper space, invisible entities,
//    undefined group codes of an ASCII file, what a limit stops) is passed
//    over and counted by kind; the import ends with the message
//    BCNV_MSG_DXF_SKIPPED listing what was passed over.
//  - Colours (ACI 1..255, true colours), line types and lineweights are
//    turned into Quon values through the current table of the DXF kind
//    (bcnvGetCurrentTable(BCNV_IMPORT_DXF), BCN_CVelkTable.h); layers
//    become the drawing's layers (layer "0" is layer 0, the others follow
//    in the order of the layer table, then in the order of first use).
//  - All figures go to one sheet, "Model", which uses the drawing's scale.
//    The paper is A3 lying; the scale is the smallest of 1:1, 1:2, 1:5,
//    1:10 ... at which the extents fit on it; the paper area is centred on
//    the extents, and the range is the smallest that holds both.
//  - Texts become code page 932; a character that code page does not hold
//    becomes "〓".
//  - The drawing's equipment kind is the operation manager's equipment
//    kind for foreign files in job mode (when it is a kind this system has
//    a place for), otherwise the running equipment kind.
//
// Outside data: every count, vertex number and length is bounded by what
// the file holds; a file that ends inside a section or breaks its own
// structure is refused (message BCNV_MSG_DXF_BROKEN) and the drawing is
// left without sheets; what would exceed the limits below is passed over
// and counted.
#pragma once
#include <windows.h>
#include <map>
#include <string>
#include "bapi.h"

class BGB_CZum;

#define BCNV_IMPORT_DXF 1

// Messages of the DXF import.
#define BCNV_MSG_DXF_NOTDXF   0x90060   // %1 is no DXF file (or cannot be opened)
#define BCNV_MSG_DXF_BROKEN   0x90061   // %1 is damaged; %2 says where and how
#define BCNV_MSG_DXF_SKIPPED  0x90062   // %1 imported; %2 lists what was passed over
#define BCNV_MSG_DXF_TOOLARGE 0x90063   // %1 does not fit into memory

#define BCNV_DXF_SENTINEL_SIZE 22
#define BCNV_DXF_MAX_NESTING   16         // blocks inside blocks
#define BCNV_DXF_MAX_LINE      (1u << 20) // bytes of one group value
#define BCNV_DXF_MAX_RECORD    4000000u   // groups of one entity or table entry

struct BCNV_DxfLimits {
    DWORD maxFigures = 4000000;   // figures of the drawing, groups included
    DWORD maxDoubles = 32000000;  // coordinates of all figures together
    int maxNesting = BCNV_DXF_MAX_NESTING;
};

// What an import found.
struct BCNV_DxfReport {
    int release = 0;           // 1009 for AC1009 ... 1032 for AC1032; 0 unknown
    BOOL binary = FALSE;
    DWORD figures = 0;         // figures made, groups and their children included
    std::map<std::string, DWORD> skipped;   // what was passed over, by kind
    std::string error;         // why a refused file was refused
};

// TRUE when the bytes at the start of a file are those of a DXF file.
NXBCNV_API BOOL bcnvIsDxf(const void* head, DWORD size);

// Reads DXF data from memory into the drawing (its sheets and figures are
// replaced), as bcnvImport reads a file, but sets and shows no message:
// 0 imported, -1 refused (report->error says why; the drawing then holds
// no sheets).
NXBCNV_API int bcnvDxfRead(const void* data, size_t size, BGB_CZum* zum, BCNV_DxfReport* report,
                           const BCNV_DxfLimits* limits = nullptr);

// The text of the skipped-kind list as BCNV_MSG_DXF_SKIPPED shows it: one
// "kind: count" a line, in the order of the kinds' names.
NXBCNV_API std::string bcnvDxfSkippedText(const BCNV_DxfReport& report);
