// The equipment settings of a drawing (ZGB_CShoki) and its parts.
//
// ZGB_CShoki holds all drawing rules of one equipment kind: the pipe and
// duct usages, the automatic piping settings, equipment numbers, sleeves,
// inserts, other settings, folders, drawing switches, slab settings, the
// line-width table, balloons, refrigerant, component colours and widths and
// the string attributes. Its parts lie in the order of the stored rule
// body, each at its stored size (checked below); a part whose inner fields
// nothing here interprets is kept as its bytes. The font names that follow
// the three text records live in fixed areas of the object, so the whole
// object copies by assignment.
//
// The system records (ZGB_CSysGbl, ZGB_CSuply) are borrowed: the equipment
// library hands their addresses to a drawing's settings at drawing start.
#pragma once
#include <windows.h>
#include <cstddef>
#include "bapi.h"
#include "NXZCOMMN/ZGB_Color.h"
#include "NXZCOMMN/ZGB_CSysGbl.h"

// Layer reference of a usage: layer number n (0..255) and, in bits 0-2 of
// the second byte, the sub-number s.
struct tagZ_LayerEx {
    BYTE no;
    BYTE sub;
    int GetNo() const { return no; }
    int GetSub() const { return sub & 7; }
};
static_assert(sizeof(tagZ_LayerEx) == 2, "layer reference");

// Pipe usage, older fixed part (136 bytes).
struct tagZGB_Pyoto {
    char         name[31];   // usage name, NUL-terminated
    BYTE         colorNo;    // byte 31
    BYTE         lineType;   // byte 32
    BYTE         layer;      // byte 33
    tagZ_LayerEx layerEx;    // bytes 34-35
    BYTE         hyoji;      // byte 36: 1 when the usage is shown
    BYTE         rest[99];
};
static_assert(offsetof(tagZGB_Pyoto, colorNo) == 31, "pipe usage");
static_assert(offsetof(tagZGB_Pyoto, layerEx) == 34, "pipe usage");
static_assert(sizeof(tagZGB_Pyoto) == 136, "pipe usage");

struct tagZGB_Pyoto_v210B { BYTE data[32]; };
static_assert(sizeof(tagZGB_Pyoto_v210B) == 32, "pipe usage v2.10B");

// Duct usage, older fixed part (64 bytes).
struct tagZGB_Dyoto {
    char         name[29];
    BYTE         colorNo;    // byte 29
    BYTE         lineType;   // byte 30
    BYTE         layer;      // byte 31
    tagZ_LayerEx layerEx;    // bytes 32-33
    BYTE         hyoji;      // byte 34
    BYTE         rest[29];
};
static_assert(offsetof(tagZGB_Dyoto, colorNo) == 29, "duct usage");
static_assert(sizeof(tagZGB_Dyoto) == 64, "duct usage");

struct tagZGB_Dyoto_v210B { BYTE data[32]; };
static_assert(sizeof(tagZGB_Dyoto_v210B) == 32, "duct usage v2.10B");

// A usage (pipe or duct): its name, shown flag and layer reference.
template <class Fixed, class Ext>
struct ZGB_CYoto {
    Fixed fixed;
    Ext   ext;
    const char* GetYotoName() const { return fixed.name; }
    void SetYotoName(const char* s)
    {
        size_t i = 0;
        for (; s && s[i] && i + 1 < sizeof(fixed.name); ++i) fixed.name[i] = s[i];
        for (; i < sizeof(fixed.name); ++i) fixed.name[i] = 0;
    }
    int GetHyoji() const { return fixed.hyoji; }
    void SetHyoji(int h) { fixed.hyoji = (BYTE)h; }
    const tagZ_LayerEx& GetLayerEx() const { return fixed.layerEx; }
    void SetLayerEx(int n, int s) { fixed.layerEx.no = (BYTE)n; fixed.layerEx.sub = (BYTE)(s & 7); }
};
typedef ZGB_CYoto<tagZGB_Pyoto, tagZGB_Pyoto_v210B> ZGB_CPyoto;
typedef ZGB_CYoto<tagZGB_Dyoto, tagZGB_Dyoto_v210B> ZGB_CDyoto;
static_assert(sizeof(ZGB_CPyoto) == 168, "pipe usage entry");
static_assert(sizeof(ZGB_CDyoto) == 96, "duct usage entry");

struct ZGB_CShokExData { WORD widthCount; WORD typeCount; BYTE reserved[12]; };
static_assert(sizeof(ZGB_CShokExData) == 16, "extra-data head");

struct ZGB_CPhoon { DWORD word[6]; };
static_assert(sizeof(ZGB_CPhoon) == 24, "pipe insulation entry");

struct tagZGB_Pjido { BYTE data[40]; };
struct tagZGB_Pjido_v210B { BYTE data[128]; };
struct ZGB_CPjido { tagZGB_Pjido pjido; tagZGB_Pjido_v210B v210B; };
static_assert(sizeof(ZGB_CPjido) == 168, "automatic piping");

struct tagZGB_Djido { BYTE data[32]; };
struct tagZGB_Pboki { BYTE data[96]; };
struct tagZGB_Pboki2 { BYTE data[16]; };
struct tagZGB_Psleeb { DWORD value[2]; };
struct tagZGB_Insert { BYTE data[56]; };
struct tagZGB_Insert_v210 { BYTE data[480]; };
struct ZGB_CSonota { BYTE data[40]; };
struct ZGB_CSonota_v210 { BYTE data[256]; };
struct tagZGB_Folder { BYTE data[24]; };
static_assert(sizeof(tagZGB_Djido) == 32 && sizeof(tagZGB_Pboki) == 96 &&
              sizeof(tagZGB_Pboki2) == 16 && sizeof(tagZGB_Psleeb) == 8 &&
              sizeof(tagZGB_Insert) == 56 && sizeof(tagZGB_Insert_v210) == 480 &&
              sizeof(ZGB_CSonota) == 40 && sizeof(ZGB_CSonota_v210) == 256 &&
              sizeof(tagZGB_Folder) == 24, "settings parts");

// Drawing switches (240 bytes): the v1.60 image, the v2.00 part and the
// v2.00B part (ZGB_RecFields.h names the fields). Byte 14 of the v2.00
// part is the layer-name switch (GetLayName: 1 lets the usages name their
// layers).
struct ZGB_CDraw {
    BYTE data[240];
};
static_assert(sizeof(ZGB_CDraw) == 240, "drawing switches");

struct tagZGB_DrawSlb { BYTE data[32]; };
struct tagZGB_DrawSlb_v210C { BYTE data[128]; };
struct tagZGB_DrawSlb_v2 { BYTE data[512]; };
struct ZGB_CLineWidth_v210 { BYTE data[25600]; };
struct tagZGB_Kiban_v210 { BYTE data[32]; };
struct tagZGB_Kiban_Attr { BYTE data[48]; };
struct tagZGB_Boki_v210 { BYTE data[32]; };
struct tagZGB_Reibai_v210 { BYTE data[64]; };
struct tagZGB_CompColorWidth_v210B { BYTE data[512]; };
struct ZGB_CSonota_Reif { BYTE data[256]; };
struct tagZGB_Boki_String_Attr { BYTE data[128]; };
struct tagZGB_Boki_String_Attr2 { BYTE data[128]; };
static_assert(sizeof(tagZGB_DrawSlb) == 32 && sizeof(tagZGB_DrawSlb_v210C) == 128 &&
              sizeof(tagZGB_DrawSlb_v2) == 512 && sizeof(ZGB_CLineWidth_v210) == 25600 &&
              sizeof(tagZGB_Kiban_v210) == 32 && sizeof(tagZGB_Kiban_Attr) == 48 &&
              sizeof(tagZGB_Boki_v210) == 32 && sizeof(tagZGB_Reibai_v210) == 64 &&
              sizeof(tagZGB_CompColorWidth_v210B) == 512 && sizeof(ZGB_CSonota_Reif) == 256 &&
              sizeof(tagZGB_Boki_String_Attr) == 128 && sizeof(tagZGB_Boki_String_Attr2) == 128,
              "settings parts");

// Tap insertion-line pattern: two 16-bit values.
struct tagZGB_TappInsenPtn_Attr { WORD value[2]; };

#define ZGB_PYOTO_COUNT 120
#define ZGB_DYOTO_COUNT 40
#define ZGB_FONTNAME_SIZE 64

class NXZCOMMN_API ZGB_CShoki {
public:
    ZGB_CShoki();
    // Copies every rule, byte for byte; the borrowed system records go
    // with them.
    ZGB_CShoki(const ZGB_CShoki& o);
    ZGB_CShoki& operator=(const ZGB_CShoki& o);

    // Usages by index: pipes 0..119 (two halves of 60), ducts 0..39 (two
    // halves of 20). An index out of range answers NULL.
    ZGB_CPyoto* GetPyoto(int i);
    const ZGB_CPyoto* GetPyoto(int i) const;
    ZGB_CDyoto* GetDyoto(int i);
    const ZGB_CDyoto* GetDyoto(int i) const;

    int GetLayName() const { return m_draw.data[152 + 14]; }
    void SetLayName(int v) { m_draw.data[152 + 14] = (BYTE)v; }

    // Copies every rule of o and keeps this object's borrowed system
    // records.
    void CopyRules(const ZGB_CShoki& o);
    // Checks the layer references of the usages and slabs: a sub-number
    // keeps only its bits 0-2 (the rest of the second byte is cleared).
    void CheckAllLayerData();

    void SetSysGbl(ZGB_CSysGbl* p) { m_pSysGbl = p; }
    ZGB_CSysGbl* GetSysGbl() const { return m_pSysGbl; }
    void SetSuply(ZGB_CSuply* p) { m_pSuply = p; }
    ZGB_CSuply* GetSuply() const { return m_pSuply; }

    // Equal when every stored part is equal (the borrowed records aside).
    BOOL operator==(const ZGB_CShoki& o) const;

    // The stored parts, in body order.
    ZGB_CShokExData             m_exData;
    ZGB_CPyoto                  m_pyoto[ZGB_PYOTO_COUNT];
    ZGB_CPhoon                  m_phoon[ZGB_PYOTO_COUNT];
    ZGB_CDyoto                  m_dyoto[ZGB_DYOTO_COUNT];
    ZGB_CPjido                  m_pjido;
    tagZGB_Djido                m_djido;
    tagZGB_Pboki                m_pboki;
    tagZGB_Pboki2               m_pboki2;
    tagZGB_Psleeb               m_psleeb;
    tagZGB_Insert               m_insert;
    tagZGB_Insert_v210          m_insertV210;
    ZGB_CSonota                 m_sonota[7];
    ZGB_CSonota_v210            m_sonotaV210;
    tagZGB_Folder               m_folder[30];
    ZGB_CDraw                   m_draw;
    tagZGB_DrawSlb              m_drawSlb;
    tagZGB_DrawSlb_v210C        m_drawSlbV210C[8];
    tagZGB_DrawSlb_v2           m_drawSlbV2[8];
    ZGB_CLineWidth_v210         m_lineWidth;
    tagZGB_Kiban_v210           m_kiban;
    tagZGB_Kiban_Attr           m_kibanAttr;
    char                        m_kibanFont[ZGB_FONTNAME_SIZE];
    tagZGB_Boki_v210            m_boki;
    char                        m_bokiFont[ZGB_FONTNAME_SIZE];
    tagZGB_Reibai_v210          m_reibai;
    tagZGB_CompColorWidth_v210B m_compCW;
    ZGB_CSonota_Reif            m_sonotaReif;
    tagZGB_Boki_String_Attr     m_bokiStr;
    char                        m_bokiStrFont[ZGB_FONTNAME_SIZE];
    tagZGB_Boki_String_Attr2    m_bokiStr2;
    tagZGB_TappInsenPtn_Attr    m_tappInsen;

private:
    ZGB_CSysGbl* m_pSysGbl;
    ZGB_CSuply*  m_pSuply;
};
