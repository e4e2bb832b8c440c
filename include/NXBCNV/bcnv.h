// The converter: Velk drawings, their head and their import into the Quon
// drawing model.
//
// A Velk drawing file starts with the 64-byte Velk head (BFL_StdVelkHead:
// magic "CADVELK", a kind word at offset 8 (3 for a drawing), the
// equipment byte at offset 11, the version record BFL_CVelkVersion at 16)
// and continues with records of the record frame (DWORD size, DWORD kind):
//   1        drawing record, 184 bytes (the fields of the Quon drawing record)
//   2        sheet record, 56 bytes: name at 8 (32 bytes), scale numerator
//            at 40 and denominator at 44, flags at 48 (bit 31 the sheet uses
//            the drawing's scale, bit 30 its colour is enabled), the Velk
//            colour number at 52 (low byte)
//   6        sheet colour record: as 2, with Velk colour data at 52
//   5        paper record, 12 bytes: the paper size at 8
//   4        component block: {16, 4, m, 0} and m bytes (passed over)
//   7        layer names: DWORD n, then n times {WORD Velk layer, WORD
//            length, the name's bytes}
//   8        equipment block: {16, 8, m, 0} and m bytes of equipment records
//   0x50002  a figure (see BFG_CVelkSeqNode.h)
//   0x70001  raster record (passed over)
//   3        end
// docs/file-formats.md describes the layout in full.
#pragma once
#include <windows.h>
#include "bapi.h"
#include "NXBCOMMN/BFL_CVelkVersion.h"

class BGB_CZum;
class BCN_CVelkTable;

#define BCNV_IMPORT_VELK 10

#define BCNV_VELK_KIND_DRAWING 3

#define BCNV_REC_ZUM        1u
#define BCNV_REC_SHEET      2u
#define BCNV_REC_END        3u
#define BCNV_REC_COMP       4u
#define BCNV_REC_PAPER      5u
#define BCNV_REC_SHEETCOLOR 6u
#define BCNV_REC_LAYERNAME  7u
#define BCNV_REC_EQUIP      8u
#define BCNV_REC_FIGURE     0x50002u
#define BCNV_REC_RASTER     0x70001u

#define BCNV_SHEET_USEZUMSCALE 0x80000000u
#define BCNV_SHEET_COLOR       0x40000000u

// Messages of the converter.
#define BCNV_MSG_NOTVELK  0x9003E   // not a Velk drawing (or cannot be opened)
#define BCNV_MSG_BROKEN   0x9004A   // the drawing is damaged
#define BCNV_MSG_VERSION  0x9004B   // a version this system cannot treat
#define BCNV_MSG_EQUIP    0x9004C   // the equipment block was refused

#pragma pack(push, 1)
struct BFL_StdVelkHead {
    char szMagic[8];        // "CADVELK"
    WORD wKind;             // 3 a drawing
    BYTE byReserved;
    BYTE byEquip;           // equipment kind
    DWORD dwReserved;
    BFL_CVelkVersion version;
};
#pragma pack(pop)
static_assert(sizeof(BFL_StdVelkHead) == 64, "the Velk head is 64 bytes");

class NXBCNV_API BFL_CVelkZumen {
public:
    // A Velk drawing: a file whose head is a Velk drawing head.
    static BOOL IsVelkFamily(const char* path);
    // The equipment byte of the head; 0 when the file is no Velk drawing.
    static WORD GetZumEquipNum(const char* path);
    static BOOL ReadHead(const char* path, BFL_StdVelkHead* head);
};

class NXBCNV_API BFL_CVelkHeader {
public:
    // kind: the head's kind word must equal it. versionCheck 3: the
    // version must not be older than minVersion (builds compared adjusted)
    // and, when maxVersion is given, not newer than it. compare is kept
    // for callers.
    static BOOL Check(const BFL_StdVelkHead* head, WORD kind, int versionCheck, const BFL_CVelkVersion* minVersion,
                      const BFL_CVelkVersion* maxVersion, int compare);
    // Sets the message of the head failure for the source kind text
    // ("nxc" 0x21110016, "nxp" 0x21110017, "nxv" 0x21110018, others
    // 0x21110015); FALSE when the error code names no head failure (0).
    static BOOL SetMessage(DWORD errorCode, const char* sourceKind = "nxc");
};

class NXBCNV_API BFL_CVlekIllegal {
public:
    // A Velk drawing of a version newer than this system treats.
    static BOOL IsIllegal(const char* path);
};

// The oldest and newest Velk version the converter reads.
NXBCNV_API void bcnvGetTreatableVersions(BFL_CVelkVersion* minVersion, BFL_CVelkVersion* maxVersion);
// Version number of a Velk version as the document records it
// (major * 100 + minor: 1.10 gives 110).
NXBCNV_API int bcnvVersionNo(const BFL_CVelkVersion& v);

// BCNV_IMPORT_VELK for a Velk drawing, BCNV_IMPORT_DXF for a DXF file
// (bcnvdxf.h); -1 for a file that needs no import (a Quon drawing) and for
// any file the converter cannot import (then the message BCNV_MSG_NOTVELK
// is set, or BCNV_MSG_DXF_NOTDXF for a file named ".dxf").
NXBCNV_API int bcnvGetImportType(const char* path);
// Imports the file into the drawing (its sheets and figures are replaced):
// 0 imported, -1 failed (a message is set; the drawing then holds no
// sheets). *pVersion receives the file's version number (a DXF file: its
// release, 1009 for AC1009 ... 1032 for AC1032). An imported drawing of an
// equipment kind gets its settings texts (below).
NXBCNV_API int bcnvImport(int type, const char* path, BGB_CZum* zum, int* pVersion, void* reserved);
// The settings texts of an imported drawing. Once a Velk drawing of an
// equipment kind is imported, the converter hands it to the open-drawing
// callback of that kind's equipment library (kind 5 "agbZmnOpenVelkCallBack"
// of NXACOMMN.dll, kind 6 "sgbZmnOpenVelkCallBack" of NXSCOMMN.dll), when
// the library is loaded, and keeps the entries it appended as the drawing's
// conversion texts (BGB_CZum::GetCnvText). The trace records the call
// ("bcnvOpenVelkCallBack(kind,answer,entries)") and each entry
// ("bcnvCnvText(n1,n2,length,first line)"). A kind without a loaded
// library hands nothing on. bcnvSetOpenVelkProc replaces the callback of a
// kind (NULL: the library's own again).
class BOP_CallBackParmOxel;
typedef bool (*BCNV_OPENVELKPROC)(BOP_CallBackParmOxel* parm);
NXBCNV_API void bcnvSetOpenVelkProc(WORD kind, BCNV_OPENVELKPROC proc);
// Fits the drawing's scale to its figures: when the figures do not fit on
// the paper at the present scale, the scale becomes the smallest of
// 1:1, 1:2, 1:5, 1:10 ... at which they do. TRUE when it changed.
NXBCNV_API BOOL bcnvSetViewRate(WORD zid, int flag);
NXBCNV_API BOOL bcnvSetViewRate(BGB_CZum* zum, int flag);
// The current conversion table of an import kind (BCNV_IMPORT_VELK,
// BCNV_IMPORT_DXF);
// NULL for other kinds. bcnvSetCurrentTable replaces it (NULL: the
// built-in table again); the caller keeps ownership of what it sets.
NXBCNV_API BCN_CVelkTable* bcnvGetCurrentTable(int kind);
NXBCNV_API void bcnvSetCurrentTable(int kind, BCN_CVelkTable* table);
NXBCNV_API DWORD bcnvGetCurrentCheckData();

// Component blocks of Velk native data: the block's m bytes between start
// and end, after its 16-byte header {16, 4, m, 0}. This model keeps no
// components, so the block is passed over: -1 when end lies before start
// or beyond the data (the stream stays), else 0 with the stream at end.
// Recorded in the trace.
class B_CFSEQBASE;
class BCN_CCnvVelk;
class NXBCNV_API BCO_CVelk {
public:
    static int ReadCompBlock(const char* file, const BFL_CVelkVersion& version, BGB_CZum* zum, B_CFSEQBASE* reader,
                             const BCN_CCnvVelk* table, DWORD start, DWORD end, int flag, DWORD checkData);
};

// Tells the converter not to generate layers for the drawing's coming
// Velk conversion (the layers of the drawing stay as they are). The
// converter of this model generates no layers when it converts, so there
// is nothing to leave out; the call is recorded in the trace.
NXBCNV_API void bcifSkipGenerateLayerforConvVelk(BGB_CZum* zum);
