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
// kind, 46 classification, 47 paint flag, 48 dirty-water flag, 49 paint
// effect, 52 pipe name (20), 73 pipe code (4), 78 joint name (20), 99
// joint code (4), 104 paint RGB (32-bit), 108 pipe class (a letter), 109
// joint class, 110 pipe symbol (5), 116 pipe material (5), 128 roughness
// (double).
// Duct usage, fixed part (64 bytes): 0 name (20), 29/30/31 as above, 32
// layer reference, 34 shown, 35 symbol (6), 42 symbol kind, 43
// classification, 44 paint flag, 45 rectangular-duct code (4), 50 round-duct
// code (4), 55 paint effect, 56 paint RGB.
// Usage, v2.10B part (32 bytes), pipes and ducts: 12 colour word
// (ZGB_CColor), 16 line-type number (16-bit); the older v2.10 part has the
// same first 20 bytes and nothing after them.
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
// Drawing switches (240 bytes): the v1.60 image at 0 (152 bytes: 1
// additional-tangent switch, 2 temporary view, 7/12/17 the border values of
// the base scale, 96-143 the fill switches of v1.60, 144 route flag, 150
// the image's own mode byte), the v2.00 part at 152 (40 bytes: 0/2/4 the
// border values of other-settings entry 5 and 1/3/5 those of entry 6, 6
// single-run flag, 7 use-master, 8 name plate, 9 balloon hide, 10 balloon
// move, 11 hidden-line width (compatible, below 16), 12/13 shape flags 0/1,
// 14 layer-name switch, 15 round-duct quarter elbow, 16/17 duct division
// flags, 18/19 pipe elbow and branch, 20/21 drain elbow and branch, 22
// hidden-width mode, 24/26/28 maximum lengths 1-3 (16-bit), 30 rectangle
// boundary (16-bit), 32/36 rectangle curvatures 1/2 (float)), the v2.00B
// part at 192 (48 bytes: 0 hidden-line width number, 4 fillet change
// value, 32-bit each).
// Automatic piping (40 bytes): 0 automatic joint switch, 1 joint code
// before (4), 6 joint code after (4), 12 automatic bore (32-bit), 33
// insertion-line type, 34 cleared on reading and writing, 36 insertion-line
// colour number, 37 zero at the oldest save level; its v2.10B part: 0
// insertion-line colour word, 4 component hide mode, 5 tangent hide type
// (the older v2.10 part has neither byte).
// Other-settings entry (40 bytes): 0 scale (16-bit), 4 flange width
// (float), 8 ReiR value (float).
// Equipment-number balloons (32 bytes): ellipse long and short radius,
// hexagon long and short diameter and side (floats at 0, 4, 8, 12, 16).
// Slab entry v2.10C (128 bytes): 8 the widths W and M of 7 slots (14
// 32-bit width numbers). Slab entry v2 (512 bytes): 0 layer reference, 2
// depth mode, 4 depth (16-bit), 6 size-up (16-bit).
// Component colours and widths v2.10B (512 bytes): 0 the widths of 12
// components x 7 slots (32-bit width numbers), 336 the 12 colour words;
// the older v2.10 form (320 bytes) holds the widths as 16-bit numbers at 0
// and the colour words at 168.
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
#define ZGB_PY_EFFECT    49
#define ZGB_PY_KANCLASS  108
#define ZGB_PY_TUGICLASS 109
#define ZGB_PY_KANKIGO   110
#define ZGB_PY_KANZAI    116
#define ZGB_PY_ARASA     128

#define ZGB_DY_SYMBOL    35
#define ZGB_DY_KIGO      42
#define ZGB_DY_BUNRUI    43
#define ZGB_DY_PAINTFLG  44
#define ZGB_DY_KAKUCODE  45
#define ZGB_DY_MARUCODE  50
#define ZGB_DY_PAINTRGB  56
#define ZGB_DY_EFFECT    55

#define ZGB_YX_COLOR     12
#define ZGB_YX_TYPE      16

#define ZGB_USAGE_NAME_MAX 20
#define ZGB_USAGE_SYMBOL_MAX 6
#define ZGB_CODE_MAX 4
#define ZGB_PIPE_SYMBOL_MAX 5

template <class Y> inline ZGB_CColor zgbYotoColor(const Y& y) { return ZGB_CColor(zgbRecGet<DWORD>(&y.ext, ZGB_YX_COLOR)); }
template <class Y> inline void zgbYotoSetColor(Y& y, ZGB_CColor c) { zgbRecSet<DWORD>(&y.ext, ZGB_YX_COLOR, c.GetWord()); }
template <class Y> inline WORD zgbYotoType(const Y& y) { return zgbRecGet<WORD>(&y.ext, ZGB_YX_TYPE); }
template <class Y> inline void zgbYotoSetType(Y& y, WORD t) { zgbRecSet<WORD>(&y.ext, ZGB_YX_TYPE, t); }
template <class Y> inline ZGB_RecText zgbYotoName(const Y& y) { return ZGB_RecText(y.fixed.name, ZGB_USAGE_NAME_MAX); }

// Offsets of the classification and paint fields of a pipe (true) or duct
// usage.
template <class Y> struct ZGB_YotoAt;
template <> struct ZGB_YotoAt<ZGB_CPyoto> {
    enum { bunrui = ZGB_PY_BUNRUI, paintFlg = ZGB_PY_PAINTFLG, paintRGB = ZGB_PY_PAINTRGB, effect = ZGB_PY_EFFECT };
};
template <> struct ZGB_YotoAt<ZGB_CDyoto> {
    enum { bunrui = ZGB_DY_BUNRUI, paintFlg = ZGB_DY_PAINTFLG, paintRGB = ZGB_DY_PAINTRGB, effect = ZGB_DY_EFFECT };
};
template <class Y> inline signed char zgbYotoBunrui(const Y& y)
{
    return zgbRecGet<signed char>(&y.fixed, ZGB_YotoAt<Y>::bunrui);
}
template <class Y> inline void zgbYotoSetBunrui(Y& y, signed char c) { zgbRecSet<signed char>(&y.fixed, ZGB_YotoAt<Y>::bunrui, c); }
template <class Y> inline BYTE zgbYotoPaintFlg(const Y& y) { return zgbRecGet<BYTE>(&y.fixed, ZGB_YotoAt<Y>::paintFlg); }
template <class Y> inline void zgbYotoSetPaintFlg(Y& y, BYTE v) { zgbRecSet<BYTE>(&y.fixed, ZGB_YotoAt<Y>::paintFlg, v); }
template <class Y> inline DWORD zgbYotoPaintRGB(const Y& y) { return zgbRecGet<DWORD>(&y.fixed, ZGB_YotoAt<Y>::paintRGB); }
template <class Y> inline void zgbYotoSetPaintRGB(Y& y, DWORD v) { zgbRecSet<DWORD>(&y.fixed, ZGB_YotoAt<Y>::paintRGB, v); }
template <class Y> inline BYTE zgbYotoEffect(const Y& y) { return zgbRecGet<BYTE>(&y.fixed, ZGB_YotoAt<Y>::effect); }
template <class Y> inline void zgbYotoSetEffect(Y& y, BYTE v) { zgbRecSet<BYTE>(&y.fixed, ZGB_YotoAt<Y>::effect, v); }
// The extended layer (the layer reference as one 16-bit value: layer
// number in the low byte, sub-number above it).
template <class Y> inline void zgbYotoSetKroLayer(Y& y, WORD v) { zgbRecSet<WORD>(&y.fixed.layerEx, 0, v); }

// The pipe and joint of a pipe usage.
struct ZGB_PipeSpec {
    char cls;              // class letter
    const char* name;
    const char* code;
    const char* symbol;
    const char* material;
    double roughness;
};
struct ZGB_JointSpec {
    char cls;
    const char* name;
    const char* code;
};
inline ZGB_RecText zgbPyKanName(const ZGB_CPyoto& y) { return ZGB_RecText((const BYTE*)&y.fixed + ZGB_PY_KANNAME, ZGB_USAGE_NAME_MAX); }
inline ZGB_RecText zgbPyKanCode(const ZGB_CPyoto& y) { return ZGB_RecText((const BYTE*)&y.fixed + ZGB_PY_KANCODE, ZGB_CODE_MAX); }
inline ZGB_RecText zgbPyTugiName(const ZGB_CPyoto& y) { return ZGB_RecText((const BYTE*)&y.fixed + ZGB_PY_TUGINAME, ZGB_USAGE_NAME_MAX); }
inline ZGB_RecText zgbPyTugiCode(const ZGB_CPyoto& y) { return ZGB_RecText((const BYTE*)&y.fixed + ZGB_PY_TUGICODE, ZGB_CODE_MAX); }
inline ZGB_RecText zgbPyKanKigo(const ZGB_CPyoto& y) { return ZGB_RecText((const BYTE*)&y.fixed + ZGB_PY_KANKIGO, ZGB_PIPE_SYMBOL_MAX); }
inline ZGB_RecText zgbPyKanZai(const ZGB_CPyoto& y) { return ZGB_RecText((const BYTE*)&y.fixed + ZGB_PY_KANZAI, ZGB_PIPE_SYMBOL_MAX); }
inline double zgbPyArasa(const ZGB_CPyoto& y) { return zgbRecGet<double>(&y.fixed, ZGB_PY_ARASA); }
inline char zgbPyKanClass(const ZGB_CPyoto& y) { return zgbRecGet<char>(&y.fixed, ZGB_PY_KANCLASS); }
inline char zgbPyTugiClass(const ZGB_CPyoto& y) { return zgbRecGet<char>(&y.fixed, ZGB_PY_TUGICLASS); }
inline void zgbPySetPipe(ZGB_CPyoto& y, const ZGB_PipeSpec& p)
{
    BYTE* f = (BYTE*)&y.fixed;
    f[ZGB_PY_KANCLASS] = (BYTE)p.cls;
    zgbRecPutText(f + ZGB_PY_KANNAME, ZGB_USAGE_NAME_MAX + 1, p.name);
    zgbRecPutText(f + ZGB_PY_KANCODE, ZGB_CODE_MAX + 1, p.code);
    zgbRecPutText(f + ZGB_PY_KANKIGO, ZGB_PIPE_SYMBOL_MAX + 1, p.symbol);
    zgbRecPutText(f + ZGB_PY_KANZAI, ZGB_PIPE_SYMBOL_MAX + 1, p.material);
    zgbRecSet<double>(f, ZGB_PY_ARASA, p.roughness);
}
inline void zgbPySetJoint(ZGB_CPyoto& y, const ZGB_JointSpec& j)
{
    BYTE* f = (BYTE*)&y.fixed;
    f[ZGB_PY_TUGICLASS] = (BYTE)j.cls;
    zgbRecPutText(f + ZGB_PY_TUGINAME, ZGB_USAGE_NAME_MAX + 1, j.name);
    zgbRecPutText(f + ZGB_PY_TUGICODE, ZGB_CODE_MAX + 1, j.code);
}
// Copies the joint (class, name, code) of one pipe usage's fixed part into
// another's; with pipe also the pipe (class, name, code, symbol, material,
// roughness).
inline void zgbPyCopyPipeJoint(tagZGB_Pyoto& to, const tagZGB_Pyoto& from, bool pipe)
{
    BYTE* t = (BYTE*)&to;
    const BYTE* f = (const BYTE*)&from;
    t[ZGB_PY_TUGICLASS] = f[ZGB_PY_TUGICLASS];
    std::memcpy(t + ZGB_PY_TUGINAME, f + ZGB_PY_TUGINAME, ZGB_PY_PAINTRGB - ZGB_PY_TUGINAME);
    if (!pipe)
        return;
    t[ZGB_PY_KANCLASS] = f[ZGB_PY_KANCLASS];
    std::memcpy(t + ZGB_PY_KANNAME, f + ZGB_PY_KANNAME, ZGB_PY_TUGINAME - ZGB_PY_KANNAME);
    std::memcpy(t + ZGB_PY_KANKIGO, f + ZGB_PY_KANKIGO, 2 * (ZGB_PIPE_SYMBOL_MAX + 1));
    std::memcpy(t + ZGB_PY_ARASA, f + ZGB_PY_ARASA, sizeof(double));
}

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

#define ZGB_DR_ADDTANSYS 1
#define ZGB_DR_TEMPVIEW  2
#define ZGB_DR_FILL      96
#define ZGB_DR_FILL_END  144
#define ZGB_DR_ROUTE     144
#define ZGB_DR_OWNMODE   150
#define ZGB_DR_V200      152
#define ZGB_DR_V200B     192
#define ZGB_DR_SDRAW_SIZE 152
#define ZGB_DR_V200_SIZE  40
#define ZGB_DR_V200B_SIZE 48
// Offsets within the v2.00 part.
#define ZGB_D2_IPPONKA   6
#define ZGB_D2_USEMASTER 7
#define ZGB_D2_MEIBAN    8
#define ZGB_D2_BOKIHIDE  9
#define ZGB_D2_BOKIIDO   10
#define ZGB_D2_HIDEWIDTH 11
#define ZGB_D2_DKEIJO    12
#define ZGB_D2_PKEIJO    13
#define ZGB_D2_LAYNAME   14
#define ZGB_D2_DQUATELB  15
#define ZGB_D2_DTODDIV   16
#define ZGB_D2_DTOSDIV   17
#define ZGB_D2_PIPEELB   18
#define ZGB_D2_PIPEBUN   19
#define ZGB_D2_HAISELB   20
#define ZGB_D2_HAISBUN   21
#define ZGB_D2_HIDEMODE  22
#define ZGB_D2_MAXLEN1   24
#define ZGB_D2_MAXLEN2   26
#define ZGB_D2_MAXLEN3   28
#define ZGB_D2_KYOKAI    30
#define ZGB_D2_KYOKU1    32
#define ZGB_D2_KYOKU2    36
// Offsets within the v2.00B part.
#define ZGB_DB_FLCHANGE  4
// The bytes of the v1.60 image that hold the border values of a scale.
const int kZgbDrawBorderBytes[3] = {7, 12, 17};

inline const BYTE* zgbDrawV200(const ZGB_CDraw& d) { return d.data + ZGB_DR_V200; }
inline BYTE* zgbDrawV200(ZGB_CDraw& d) { return d.data + ZGB_DR_V200; }
inline DWORD zgbDrawHideWidth(const ZGB_CDraw& d) { return zgbRecGet<DWORD>(&d, ZGB_DR_V200B); }
inline void zgbDrawSetHideWidth(ZGB_CDraw& d, DWORD w) { zgbRecSet<DWORD>(&d, ZGB_DR_V200B, w); }
// A byte switch of the v2.00 part (ZGB_D2_ offsets).
inline BYTE zgbDraw2(const ZGB_CDraw& d, int at) { return d.data[ZGB_DR_V200 + at]; }
inline void zgbDrawSet2(ZGB_CDraw& d, int at, BYTE v) { d.data[ZGB_DR_V200 + at] = v; }
inline DWORD zgbDrawFlChangeValue(const ZGB_CDraw& d) { return zgbRecGet<DWORD>(&d, ZGB_DR_V200B + ZGB_DB_FLCHANGE); }
inline void zgbDrawSetFlChangeValue(ZGB_CDraw& d, DWORD v) { zgbRecSet<DWORD>(&d, ZGB_DR_V200B + ZGB_DB_FLCHANGE, v); }
inline BYTE zgbDrawRouteBoki(const ZGB_CDraw& d) { return d.data[ZGB_DR_ROUTE]; }
inline void zgbDrawSetRouteBoki(ZGB_CDraw& d, BYTE v) { d.data[ZGB_DR_ROUTE] = v; }
// Border values of other-settings entry 5 or 6 taken from a v1.60 image
// (its bytes 7, 12 and 17).
inline void zgbDrawSetBorder(ZGB_CDraw& d, const BYTE* image, int entry)
{
    for (int i = 0; i < 3; ++i)
        d.data[ZGB_DR_V200 + 2 * i + (entry == 6 ? 1 : 0)] = image[kZgbDrawBorderBytes[i]];
}
// The drawing-switch conversion of old rules: pipe and drain elbows and
// branches, the additional tangents, and the fill switches of v1.60 cleared.
inline void zgbDrawLongShort(ZGB_CDraw& d)
{
    zgbDrawSet2(d, ZGB_D2_PIPEELB, 1);
    zgbDrawSet2(d, ZGB_D2_PIPEBUN, 1);
    zgbDrawSet2(d, ZGB_D2_HAISELB, 1);
    zgbDrawSet2(d, ZGB_D2_HAISBUN, 0);
    d.data[ZGB_DR_ADDTANSYS] = 1;
    std::memset(d.data + ZGB_DR_FILL, 0, ZGB_DR_FILL_END - ZGB_DR_FILL);
}

// --- the other parts ------------------------------------------------------

#define ZGB_PJ_ATUGITE   0
#define ZGB_PJ_ATBEFCD   1
#define ZGB_PJ_ATAFTCD   6
#define ZGB_PJ_ATKEI     12
#define ZGB_PJ_INSENTYPE 33
#define ZGB_PJ_CLEARED   34
#define ZGB_PJ_INSENCOLOR 36
#define ZGB_PJ_OLDLEVEL  37
#define ZGB_PJB_COMPHIDE 4
#define ZGB_PJB_TANHIDE  5

// The automatic joints of automatic piping: switch, joint codes before and
// after, bore.
inline void zgbPjidoSetAutoJoint(ZGB_CPjido& p, BYTE on, const char* before, const char* after, int bore)
{
    p.pjido.data[ZGB_PJ_ATUGITE] = on;
    zgbRecPutText(p.pjido.data + ZGB_PJ_ATBEFCD, ZGB_CODE_MAX + 1, before);
    zgbRecPutText(p.pjido.data + ZGB_PJ_ATAFTCD, ZGB_CODE_MAX + 1, after);
    zgbRecSet<int>(p.pjido.data, ZGB_PJ_ATKEI, bore);
}
inline void zgbPjidoCopyAutoJoint(ZGB_CPjido& to, const ZGB_CPjido& from)
{
    std::memcpy(to.pjido.data, from.pjido.data, ZGB_PJ_ATKEI + 4);
}
// The leader colour from a v2.00 colour number.
inline void zgbPjidoSetInsenColorNo(ZGB_CPjido& p, int no)
{
    ZGB_CColor c(zgbRecGet<DWORD>(p.v210B.data, 0));
    c.SetColorNo(no);
    zgbRecSet<DWORD>(p.v210B.data, 0, c.GetWord());
}

inline short zgbSonotaScale(const ZGB_CSonota& s) { return zgbRecGet<short>(s.data, 0); }
inline void zgbSonotaSetScale(ZGB_CSonota& s, short v) { zgbRecSet<short>(s.data, 0, v); }
inline double zgbSonotaDFlngW(const ZGB_CSonota& s) { return zgbRecGet<float>(s.data, 4); }
inline double zgbSonotaReiR(const ZGB_CSonota& s) { return zgbRecGet<float>(s.data, 8); }
inline void zgbSonotaSetReiR(ZGB_CSonota& s, double v) { zgbRecSet<float>(s.data, 8, (float)v); }

// Equipment-number balloons: ellipse long and short radius, hexagon long
// and short diameter, hexagon side.
inline double zgbKibanValue(const tagZGB_Kiban_v210& k, int i) { return zgbRecGet<float>(k.data, (size_t)i * 4); }
inline void zgbKibanSetValues(tagZGB_Kiban_v210& k, double lr, double sr, double ld, double sd, double side)
{
    const double v[5] = {lr, sr, ld, sd, side};
    for (int i = 0; i < 5; ++i)
        zgbRecSet<float>(k.data, (size_t)i * 4, (float)v[i]);
}

// Width numbers of a slab entry (W and M of 7 slots) and of the components
// (12 x 7).
#define ZGB_SLAB_WIDTH_AT 8
#define ZGB_SLAB_WIDTHS 14
#define ZGB_COMP_WIDTHS 84
#define ZGB_COMP_COLOR_AT 336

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
    // Gives each width number of an area (count 32-bit words) its new
    // number; nothing changes while the table is empty.
    void Renumber(BYTE* words, size_t count) const;
};

class NXZCOMMN_API ZGB_CLineTypeExTbl {
public:
    std::vector<tagZGB_LineTypeEx> entries;
    std::vector<DWORD> newNo;
    bool IsEmpty() const { return entries.empty(); }
    // The new number of an old type number (unchanged when not listed).
    DWORD GetNewTypeNo(DWORD old) const;
};

// The drawing's widths outside the standard numbering (width table,
// hidden-line width, slab and component widths) that the line-pitch table
// knows, each once, in the order met.
NXZCOMMN_API void zgbMakeLineWidthExTbl(const ZGB_CShoki& shoki, ZGB_CLineWidthExTbl* out);
// The drawing's line types outside the standard numbering (pipe and duct
// usages) that the line-font table knows, with their fonts, each once.
NXZCOMMN_API void zgbMakeLineTypeExTbl(const ZGB_CShoki& shoki, ZGB_CLineTypeExTbl* out);

// Line-pitch table of the process: the width number of a pitch (a new
// number from 16 up for a pitch not yet listed; 0 when the table is full
// or the pitch is not a finite number, which no entry could ever match).
NXZCOMMN_API DWORD zgbRecAddLinePitch(double pitch);
NXZCOMMN_API BOOL zgbRecLinePitch(DWORD no, double* pitch);
// Line-font table of the process: the type number of a font (a new number
// from 32 up for a font not yet listed; 0 when full).
NXZCOMMN_API DWORD zgbRecAppendLineFont(const BYTE index[64], const BYTE data[2048]);
NXZCOMMN_API BOOL zgbRecLineFont(DWORD no, BYTE index[64], BYTE data[2048]);
