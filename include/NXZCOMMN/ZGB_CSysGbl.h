// System-wide records of the equipment settings: the supply record, the
// system globals with the omission record and the damper-handle sizes.
//
// These are plain records (no virtual functions): the equipment library
// keeps one of each in its settings object and hands their addresses to
// every drawing's settings. Their fields are public; the layouts below are
// fixed and checked at compile time.
#pragma once
#include <windows.h>
#include <cstddef>
#include "bapi.h"
#include "NXZCOMMN/ZGB_Color.h"

// Supply record: sizes and defaults handed to every drawing's settings.
// Fields in memory order; "value n" is the position in the supply text.
struct NXZCOMMN_API ZGB_CSuply {
    BYTE   v1;              // value 1
    BYTE   v2;              // value 2
    WORD   v3_6[4];         // values 3-6
    BYTE   v7_12[6];        // values 7-12
    WORD   size13_32[20];   // values 13-32 (sizes)
    WORD   v101_108[8];     // values 101-108 of the sanitary supply text (the
                            // air-conditioning text leaves them as they are)
    double size77_84[8];    // values 77-84 (sizes)
    double reibai2_3[2];    // refrigerant reals 2 and 3
    double size85_100[16];  // values 85-100 (sizes)
    BYTE   v33_52[20];      // values 33-52
    BYTE   reserved2[4];    // kept as it is by the supply text
    double v57_76[20];      // values 57-76
    BYTE   v53_55[3];       // values 53-55
    BYTE   v56;             // value 56, stored as (value == 1)
    BYTE   sekkeiMode;      // drawing mode (nonzero: design drawing)
    BYTE   reibai1;         // refrigerant value 1

    ZGB_CSuply();
};
static_assert(offsetof(ZGB_CSuply, v3_6) == 2, "supply layout");
static_assert(offsetof(ZGB_CSuply, v7_12) == 10, "supply layout");
static_assert(offsetof(ZGB_CSuply, size13_32) == 16, "supply layout");
static_assert(offsetof(ZGB_CSuply, v101_108) == 56, "supply layout");
static_assert(offsetof(ZGB_CSuply, size77_84) == 72, "supply layout");
static_assert(offsetof(ZGB_CSuply, reibai2_3) == 136, "supply layout");
static_assert(offsetof(ZGB_CSuply, size85_100) == 152, "supply layout");
static_assert(offsetof(ZGB_CSuply, v33_52) == 280, "supply layout");
static_assert(offsetof(ZGB_CSuply, reserved2) == 300, "supply layout");
static_assert(offsetof(ZGB_CSuply, v57_76) == 304, "supply layout");
static_assert(offsetof(ZGB_CSuply, v53_55) == 464, "supply layout");
static_assert(offsetof(ZGB_CSuply, v56) == 467, "supply layout");
static_assert(offsetof(ZGB_CSuply, sekkeiMode) == 468, "supply layout");
static_assert(offsetof(ZGB_CSuply, reibai1) == 469, "supply layout");
static_assert(sizeof(ZGB_CSuply) == 472, "supply record");

// The omission record packs its reals on 4-byte boundaries: the flag and
// the nine entries follow each other without a gap.
#pragma pack(push, 4)
// One entry of the omission record (72 bytes). Entries 1 to 8 use every
// field up to the reals; entry 2 also the four extra fields; entry 9 has no
// on flag and no second flag.
struct tagZGB_OmitEntry {
    int        on;          // on flag
    int        colorNo;     // colour number
    ZGB_CColor color;       // the colour (a table colour or an RGB colour)
    int        flag2;       // second flag
    int        widthNo;     // line-width number
    BYTE       flag3;       // third flag
    BYTE       pad1[3];
    double     real[3];
    int        flag4;       // entry 2 only
    WORD       number;      // entry 2 only
    BYTE       pad2[2];
    double     real4;       // entry 2 only
    int        int4;        // entry 2 only
    BYTE       pad3[4];
};
static_assert(sizeof(tagZGB_OmitEntry) == 72, "omission entry");

// Omission record: the omit flag and nine entries.
struct tagZGB_Omit {
    int flag;
    tagZGB_OmitEntry entry[9];
};
#pragma pack(pop)
static_assert(offsetof(tagZGB_OmitEntry, real) == 24, "omission entry");
static_assert(offsetof(tagZGB_OmitEntry, real4) == 56, "omission entry");
static_assert(offsetof(tagZGB_Omit, entry) == 4, "omission record");
static_assert(sizeof(tagZGB_Omit) == 652, "omission record");

#define ZGB_DMPHDL_ROWS1 12
#define ZGB_DMPHDL_ROWS2 10

// System globals handed to every drawing's settings.
struct NXZCOMMN_API ZGB_CSysGbl {
    int         init;       // 1 from construction on
    tagZGB_Omit omit;
    // Damper-handle sizes: 12 rows of kind 1, then 10 rows of kind 2.
    double      dmpHdl[ZGB_DMPHDL_ROWS1 + ZGB_DMPHDL_ROWS2][3];

    ZGB_CSysGbl();
    // The first row of kind 1 or 2; NULL for another kind.
    double (*DmpHdlRows(int kind))[3];
    static int DmpHdlRowCount(int kind);
};
static_assert(offsetof(ZGB_CSysGbl, omit) == 4, "system globals");
static_assert(offsetof(ZGB_CSysGbl, dmpHdl) == 656, "system globals");
static_assert(sizeof(ZGB_CSysGbl) == 1184, "system globals");
