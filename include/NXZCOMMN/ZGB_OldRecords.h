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

// --- conversions of the older forms into the current parts ----------------
//
// Each takes the older record over the current part it is given (which
// the caller has cleared, or which holds the values to keep).

// A usage's v2.10 part: its first 20 bytes (colour word and line type)
// replace those of the v2.10B part; a colour word that is not 0 first gets
// the bits 0x11000000 set. The rest of the v2.10B part is kept.
NXZCOMMN_API void zgbConvYotoV210(BYTE* v210B, const BYTE* v210);
inline void zgbConvYotoV210(tagZGB_Pyoto_v210B& to, const tagZGB_Pyoto_v210& from) { zgbConvYotoV210(to.data, from.data); }
inline void zgbConvYotoV210(tagZGB_Dyoto_v210B& to, const tagZGB_Dyoto_v210& from) { zgbConvYotoV210(to.data, from.data); }
// Automatic piping v2.10: every byte but the component hide mode and the
// tangent hide type (bytes 4 and 5, which the older form lacks).
NXZCOMMN_API void zgbConvPjidoV210(tagZGB_Pjido_v210B& to, const tagZGB_Pjido_v210& from);
// A slab entry v2.10B: its 64 bytes over the first 64 of the v2.10C entry.
NXZCOMMN_API void zgbConvDrawSlbV210B(tagZGB_DrawSlb_v210C& to, const tagZGB_DrawSlb_v210B& from);
// Component colours and widths v2.10: the 16-bit widths widened, the colour
// words copied.
NXZCOMMN_API void zgbConvCompCWV210(tagZGB_CompColorWidth_v210B& to, const tagZGB_CompColorWidth_v210& from);
// Line-width tables of v2.00 and the old v2.10 table into the current
// table: the v2.00 table gives the W width of every slot (ducts 1, ducts 2,
// pipes; 7 slots each), the flange tables the pipe and duct flanges, the
// old v2.10 table the W, M, S and Tan widths of every slot.
NXZCOMMN_API void zgbConvLineWidthV200(ZGB_CLineWidth_v210& to, const ZGB_CLineWidth_v200& from);
NXZCOMMN_API void zgbConvLineWidthPFlgV200(ZGB_CLineWidth_v210& to, const ZGB_CLineWidthPFlg_v200& from);
NXZCOMMN_API void zgbConvLineWidthDFlgV200(ZGB_CLineWidth_v210& to, const ZGB_CLineWidthDFlg_v200& from);
NXZCOMMN_API void zgbConvLineWidthV210Old(ZGB_CLineWidth_v210& to, const ZGB_CLineWidth_v210_Old& from);
// The older 88-byte balloon record: the 32-byte balloon part and the
// 48-byte attribute part; its last 8 bytes are reserved (the font name of
// the balloons is kept).
NXZCOMMN_API void zgbConvKibanOld(ZGB_CShoki& s, const ZGB_CKiban_v210_Old& from);
