// Field views of the settings parts of a drawing (ZGB_CShoki) that the
// equipment record stream and the open-drawing settings text use, and the
// extended line-width and line-type tables of the record stream.
//
// The parts of ZGB_CShoki are stored as their record images; the views
// below name the fields inside them. Offsets are byte offsets into the
// part; texts are NUL-padded fixed areas and are always read bounded
// (ZGB_RecText), never trusted to carry their NUL.
//
// Pipe usage, fixed part (136 bytes): 0 name (up to 20 bytes used), 31
// colour number (v2.00 compatible), 32 line type + 1, 33 layer, 34 layer
// reference, 36 shown, 37 symbol (6), 44 symbol kind, 45 straight-figure
// kind, 46 classification, 47 paint flag, 48 dirty-water flag, 52 pipe
// name (20), 73 pipe code (4), 78 joint name (20), 99 joint code (4), 104
// paint RGB (32-bit).
// Duct usage, fixed part (64 bytes): 0 name (20), 29/30/31 as above, 32
// layer reference, 34 shown, 35 symbol (6), 42 symbol kind, 43
// classification, 44 paint flag, 45 rectangular-duct code (4), 50 round-duct
// code (4), 56 paint RGB.
// Usage, v2.10B part (32 bytes), pipes and ducts: 12 colour word
// (ZGB_CColor), 16 line-type number (16-bit).
//
// Line-width table (25,600 bytes): 32-bit width numbers; duct 1 at 0 and
// duct 2 at 2,800 (20 usages x 7 slots x W, M, S, Tan, TanFlg each), pipes
// at 5,600 (60 x 7 x 5), pipe flanges at 14,000 (120), duct flanges at
// 14,480 (80); the rest reserved. Width numbers below 16 are the standard
// widths; higher numbers are extended widths whose pitch the line-pitch
// table of the process keeps (zgbRecLinePitch).
// Line-type numbers below 32 are standard; higher numbers are extended
// types whose font the line-font table of the process keeps.
//
// Drawing switches (240 bytes): the v1.60 image at 0 (152 bytes; 144 route
// flag, 150 the image's own mode byte), the v2.00 part at 152 (40 bytes: 0
// single-run flag, 2/4/6 maximum lengths 1-3 (16-bit), 8 use-master, 9
// name plate, 10 balloon hide, 11 hidden-line width (compatible, below
// 16), 12/13 shape flags 0/1, 14 balloon move, 16 round-duct quarter
// elbow, 17/18 duct division flags, 19/20 pipe elbow and branch, 21/22
// drain elbow and branch, 23 hidden-width mode, 24 rectangle boundary
// (16-bit), 28/32 rectangle curvatures 1/2 (float)), the v2.00B part at
// 192 (48 bytes: 0 hidden-line width number, 32-bit).
// Automatic piping (40 bytes): 33 insertion-line type, 34 cleared on
// reading and writing, 36 insertion-line colour number, 37 zero at the
// oldest save level; its v2.10B part: 0 insertion-line colour word.
// Other-settings entry (40 bytes): 0 scale (16-bit), 4 flange width
// (float), 8 ReiR value (float).
// Slab entry v2 (512 bytes): 0 layer reference, 2 depth mode, 4 depth
// (16-bit), 6 size-up (16-bit).
// String attributes (128 bytes): 0 height, 8 width, 16 column spacing
// (doubles).
#pragma once
#include <windows.h>
#include <cstring>
#include <vector>
#include "bapi.h"
#include "cp932.h"
#include "NXZCOMMN/ZGB_CShoki.h"

// A NUL-terminated copy of a fixed text area of at most max bytes, cut
// where a character of code page 932 ends.
struct ZGB_RecText {
    char s[64];
    ZGB_RecText(const void* p, size_t max)
    {
        if (max > sizeof(s) - 1)
            max = sizeof(s) - 1;
        size_t n = 0;
        const unsigned char* c = (const unsigned char*)p;
        while (n < max && c[n]) {
            const bool lead = Cp932IsLead(c[n]);
            if (lead) {
                if (n + 1 >= max || !c[n + 1])
                    break;
                n += 2;
            } else {
                ++n;
            }
        }
        std::memcpy(s, c, n);
        s[n] = 0;
    }
    bool Empty() const { return s[0] == 0; }
};

inline void zgbRecPutText(void* p, size_t area, const char* s)
{
    char* d = (char*)p;
    size_t n = 0;
    for (; s && s[n] && n + 1 < area; ++n)
        d[n] = s[n];
    std::memset(d + n, 0, area - n);
}

template <class T> inline T zgbRecGet(const void* base, size_t off)
{
    T v;
    std::memcpy(&v, (const BYTE*)base + off, sizeof(T));
    return v;
}
template <class T> inline void zgbRecSet(void* base, size_t off, T v)
{
    std::memcpy((BYTE*)base + off, &v, sizeof(T));
}

// --- usages ---------------------------------------------------------------

#define ZGB_PY_SYMBOL    37
#define ZGB_PY_KIGO      44
#define ZGB_PY_TYOKU     45
#define ZGB_PY_BUNRUI    46
#define ZGB_PY_PAINTFLG  47
#define ZGB_PY_OSUIFLG   48
#define ZGB_PY_KANNAME   52
#define ZGB_PY_KANCODE   73
#define ZGB_PY_TUGINAME  78
#define ZGB_PY_TUGICODE  99
#define ZGB_PY_PAINTRGB  104

#define ZGB_DY_SYMBOL    35
#define ZGB_DY_KIGO      42
#define ZGB_DY_BUNRUI    43
#define ZGB_DY_PAINTFLG  44
#define ZGB_DY_KAKUCODE  45
#define ZGB_DY_MARUCODE  50
#define ZGB_DY_PAINTRGB  56

#define ZGB_YX_COLOR     12
#define ZGB_YX_TYPE      16

#define ZGB_USAGE_NAME_MAX 20
#define ZGB_USAGE_SYMBOL_MAX 6
#define ZGB_CODE_MAX 4

template <class Y> inline ZGB_CColor zgbYotoColor(const Y& y) { return ZGB_CColor(zgbRecGet<DWORD>(&y.ext, ZGB_YX_COLOR)); }
template <class Y> inline void zgbYotoSetColor(Y& y, ZGB_CColor c) { zgbRecSet<DWORD>(&y.ext, ZGB_YX_COLOR, c.GetWord()); }
template <class Y> inline WORD zgbYotoType(const Y& y) { return zgbRecGet<WORD>(&y.ext, ZGB_YX_TYPE); }
template <class Y> inline void zgbYotoSetType(Y& y, WORD t) { zgbRecSet<WORD>(&y.ext, ZGB_YX_TYPE, t); }
template <class Y> inline ZGB_RecText zgbYotoName(const Y& y) { return ZGB_RecText(y.fixed.name, ZGB_USAGE_NAME_MAX); }

// Layer key of a layer reference for the build's key base (0x400 air
// conditioning, 0x500 sanitary).
inline int zgbLayerKey(const tagZ_LayerEx& l, int high) { return (high | l.no) * 8 + (l.sub & 7); }

// --- line widths ----------------------------------------------------------

#define ZGB_LW_SLOTS 7
#define ZGB_LW_VALUES 5          // W, M, S, Tan, TanFlg
#define ZGB_LW_DUCT1 0
#define ZGB_LW_DUCT2 2800
#define ZGB_LW_PIPE  5600
#define ZGB_LW_PFLG  14000
#define ZGB_LW_DFLG  14480
#define ZGB_LW_STD_COUNT 16
#define ZGB_LT_STD_COUNT 32

// table 0 duct 1, 1 duct 2, 2 pipes; usage i, slot j, value k.
inline size_t zgbLineWidthOffset(int table, int i, int j, int k)
{
    size_t base = table == 0 ? ZGB_LW_DUCT1 : table == 1 ? ZGB_LW_DUCT2 : ZGB_LW_PIPE;
    return base + (((size_t)i * ZGB_LW_SLOTS + j) * ZGB_LW_VALUES + k) * 4;
}
inline DWORD zgbLineWidth(const ZGB_CLineWidth_v210& t, int table, int i, int j, int k)
{
    return zgbRecGet<DWORD>(t.data, zgbLineWidthOffset(table, i, j, k));
}
inline void zgbSetLineWidth(ZGB_CLineWidth_v210& t, int table, int i, int j, int k, DWORD w)
{
    zgbRecSet<DWORD>(t.data, zgbLineWidthOffset(table, i, j, k), w);
}
// Number of width words the table holds (slots and flanges), and the
// offset of word n.
#define ZGB_LW_WORDS (3500 + 120 + 80)
inline size_t zgbLineWidthWordOffset(int n) { return (size_t)n * 4; }

// The width in millimetres of a width number (the value a width shows):
// the standard widths below 16, the registered pitch above, 0.0 for an
// extended number that is not registered.
NXZCOMMN_API double zgbLineWidthValue(DWORD no);

// --- drawing switches -----------------------------------------------------

#define ZGB_DR_ROUTE     144
#define ZGB_DR_OWNMODE   150
#define ZGB_DR_V200      152
#define ZGB_DR_V200B     192
#define ZGB_DR_SDRAW_SIZE 152
#define ZGB_DR_V200_SIZE  40
#define ZGB_DR_V200B_SIZE 48

inline const BYTE* zgbDrawV200(const ZGB_CDraw& d) { return (const BYTE*)&d + ZGB_DR_V200; }
inline DWORD zgbDrawHideWidth(const ZGB_CDraw& d) { return zgbRecGet<DWORD>(&d, ZGB_DR_V200B); }
inline void zgbDrawSetHideWidth(ZGB_CDraw& d, DWORD w) { zgbRecSet<DWORD>(&d, ZGB_DR_V200B, w); }

// --- the other parts ------------------------------------------------------

#define ZGB_PJ_INSENTYPE 33
#define ZGB_PJ_CLEARED   34
#define ZGB_PJ_INSENCOLOR 36
#define ZGB_PJ_OLDLEVEL  37

inline short zgbSonotaScale(const ZGB_CSonota& s) { return zgbRecGet<short>(s.data, 0); }
inline void zgbSonotaSetScale(ZGB_CSonota& s, short v) { zgbRecSet<short>(s.data, 0, v); }
inline double zgbSonotaDFlngW(const ZGB_CSonota& s) { return zgbRecGet<float>(s.data, 4); }
inline double zgbSonotaReiR(const ZGB_CSonota& s) { return zgbRecGet<float>(s.data, 8); }
inline void zgbSonotaSetReiR(ZGB_CSonota& s, double v) { zgbRecSet<float>(s.data, 8, (float)v); }

// --- extended widths and types --------------------------------------------

#pragma pack(push, 4)
struct tagZGB_LineWidthEx {
    DWORD oldWidth;
    DWORD secondWidth;
    double pitch;
};
#pragma pack(pop)
static_assert(sizeof(tagZGB_LineWidthEx) == 16, "extended width");

struct tagZGB_LineTypeEx {
    DWORD oldType;
    DWORD secondType;
    BYTE fontIndex[64];
    BYTE fontData[2048];
};
static_assert(sizeof(tagZGB_LineTypeEx) == 2120, "extended type");

// The extended widths of a record block: old number -> new number.
class NXZCOMMN_API ZGB_CLineWidthExTbl {
public:
    std::vector<tagZGB_LineWidthEx> entries;
    std::vector<DWORD> newNo;   // parallel to entries (filled when read)
    bool IsEmpty() const { return entries.empty(); }
    // The new number of an old width number (unchanged when not listed).
    DWORD GetNewWidthNo(DWORD old) const;
};

class NXZCOMMN_API ZGB_CLineTypeExTbl {
public:
    std::vector<tagZGB_LineTypeEx> entries;
    std::vector<DWORD> newNo;
    bool IsEmpty() const { return entries.empty(); }
    DWORD GetNewTypeNo(DWORD old) const;
};

// The drawing's widths outside the standard numbering (width table and
// hidden-line width), each once, in the order met.
NXZCOMMN_API void zgbMakeLineWidthExTbl(const ZGB_CShoki& shoki, ZGB_CLineWidthExTbl* out);
// The drawing's line types outside the standard numbering (pipe and duct
// usages) with their fonts, each once.
NXZCOMMN_API void zgbMakeLineTypeExTbl(const ZGB_CShoki& shoki, ZGB_CLineTypeExTbl* out);

// Line-pitch table of the process: the width number of a pitch (a new
// number from 16 up for a pitch not yet listed; 0 when the table is full).
NXZCOMMN_API DWORD zgbRecAddLinePitch(double pitch);
NXZCOMMN_API BOOL zgbRecLinePitch(DWORD no, double* pitch);
// Line-font table of the process: the type number of a font (a new number
// from 32 up for a font not yet listed; 0 when full).
NXZCOMMN_API DWORD zgbRecAppendLineFont(const BYTE index[64], const BYTE data[2048]);
NXZCOMMN_API BOOL zgbRecLineFont(DWORD no, BYTE index[64], BYTE data[2048]);
