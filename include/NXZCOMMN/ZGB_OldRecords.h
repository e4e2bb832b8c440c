// Older forms of the equipment settings records and the line tables of a
// stored rule body, at their stored sizes.
//
// Older drawings and rule files carry these forms; the readers convert
// them into the current parts of ZGB_CShoki. Their inner fields are kept
// as bytes here; the sizes are fixed and checked at compile time.
#pragma once
#include <windows.h>
#include "NXZCOMMN/ZGB_CShoki.h"

// Line tables of a stored rule body.
struct tagZGB_FileLineWidthExTbl {
    DWORD fileNo;    // line-width number used in the file
    DWORD sysNo;     // the number in the running system
    double width;
};
struct tagFONT_INDEX { BYTE data[64]; };
struct tagFONT_DATA { BYTE data[2048]; };
struct tagZGB_FileLineTypeExTbl {
    DWORD fileNo;    // line-type number used in the file
    DWORD sysNo;     // the number in the running system
    tagFONT_INDEX index;
    tagFONT_DATA data;
};
static_assert(sizeof(tagZGB_FileLineWidthExTbl) == 16, "line-width entry");
static_assert(sizeof(tagZGB_FileLineTypeExTbl) == 2120, "line-type entry");

struct tagZGB_Pyoto_v210 { BYTE data[32]; };
struct tagZGB_Dyoto_v210 { BYTE data[32]; };
struct tagZGB_Pjido_v210 { BYTE data[128]; };
struct tagZGB_Draw { BYTE data[152]; };
struct tagZGB_Draw_v200 { BYTE data[40]; };
struct tagZGB_Draw_v200B { BYTE data[48]; };
struct tagZGB_DrawSlb_v210B { BYTE data[64]; };
struct ZGB_CLineWidth_v200 { BYTE data[2800]; };
struct ZGB_CLineWidthPFlg_v200 { BYTE data[480]; };
struct ZGB_CLineWidthDFlg_v200 { BYTE data[320]; };
struct ZGB_CLineWidth_v210_Old { BYTE data[11200]; };
struct tagZGB_CompColorWidth_v210 { BYTE data[320]; };
struct ZGB_CKiban_v210_Old { BYTE data[88]; };
// Other settings v2.10: seven 32-byte entries (4 display bytes, 7 floats)
// at the head of a 256-byte record.
struct tagZGB_Sonota_v210_Entry {
    BYTE disp[4];
    float value[7];
};
static_assert(sizeof(tagZGB_Sonota_v210_Entry) == 32, "other settings entry");
static_assert(sizeof(tagZGB_Pyoto_v210) == 32 && sizeof(tagZGB_Dyoto_v210) == 32 &&
              sizeof(tagZGB_Pjido_v210) == 128 && sizeof(tagZGB_Draw) == 152 &&
              sizeof(tagZGB_Draw_v200) == 40 && sizeof(tagZGB_Draw_v200B) == 48 &&
              sizeof(tagZGB_DrawSlb_v210B) == 64 && sizeof(ZGB_CLineWidth_v200) == 2800 &&
              sizeof(ZGB_CLineWidthPFlg_v200) == 480 && sizeof(ZGB_CLineWidthDFlg_v200) == 320 &&
              sizeof(ZGB_CLineWidth_v210_Old) == 11200 && sizeof(tagZGB_CompColorWidth_v210) == 320 &&
              sizeof(ZGB_CKiban_v210_Old) == 88,
              "older settings records");
static_assert(7 * sizeof(tagZGB_Sonota_v210_Entry) <= sizeof(ZGB_CSonota_v210), "other settings v2.10");
