// Dimension attributes of the chain-dimension figures (kinds 289 to 294).
//
// A chain dimension line keeps its dimension data as raw attribute records
// of the drawing driver, by number:
//   0  B_FigAttrDimDX        64 bytes  dimension attribute
//   1  B_FigAttrDimStringDX 208 bytes  text attribute
//   2  B_FigAttrDimAddString 96 bytes  additional strings (a span keeps its
//                                      own design texts in slot 0)
//   5  one double                      extension-line indent (-1.0 unset)
//   6  B_FigAttrDimCorrect  text + 24 bytes correction of a span
//   7  32 bytes                        dimension relation (byte 0: bit 0
//                                      isometric, bit 1 overlapping end
//                                      symbols are reversed)
//   8  BHDL_DimSpanValues    64 bytes  values of a span (design kind,
//                                      design and measured values, marks)
//   291 B_FigAttrTipJacic     8 bytes  end symbols of a line (may be absent)
//   359, 360 expand attributes of class 6 of a span: the strike-out colour
//                                      and width, the corrected-value colour
//   304 to 307                         legacy colour and width records
//
// The driver files the standard attribute set of a figure under number 1,
// so the text attribute is stored under BHDL_ATTR_TEXT_STORE; the helpers
// below (bhdlGetAttr, bhdlSetAttr, bhdlDelAttr) take the dimension numbers
// and map them. The byte offsets of every record are fixed (static_assert).
//
// B_CFigAttrDimDX holds the records of one line (by mask) and gives the
// named access that the handlers use.
#pragma once
#include <windows.h>
#include <string.h>
#include <string>
#include <vector>
#include "afx/afxstr.h"
#include "bapi.h"
#include "NXBDRIVE/bfig.h"

#define BHDL_ATTR_DIM        0u
#define BHDL_ATTR_TEXT       1u
#define BHDL_ATTR_ADDSTR     2u
#define BHDL_ATTR_ADDSTR2    4u
#define BHDL_ATTR_INDENT     5u
#define BHDL_ATTR_CORRECT    6u
#define BHDL_ATTR_RELATION   7u
#define BHDL_ATTR_VALUES     8u
#define BHDL_ATTR_EXPAND359  359u
#define BHDL_ATTR_PAINT      278u
#define BHDL_ATTR_TIP        291u
#define BHDL_ATTR_LEG_WIDTH  304u
#define BHDL_ATTR_LEG_PLAN   305u
#define BHDL_ATTR_LEG_MEAS   306u
#define BHDL_ATTR_LEG_ERR    307u
#define BHDL_ATTR_EXPAND     360u
// Driver number under which attribute 1 is kept.
#define BHDL_ATTR_TEXT_STORE 0x00010001u

inline DWORD bhdlAttrStoreNo(DWORD no) { return no == BHDL_ATTR_TEXT ? BHDL_ATTR_TEXT_STORE : no; }
inline DWORD bhdlAttrDimNo(DWORD stored) { return stored == BHDL_ATTR_TEXT_STORE ? BHDL_ATTR_TEXT : stored; }

// Attribute record by dimension number; NULL when the node has none.
NXBDRIVE_API const BYTE* bhdlGetAttr(B_FigNode* node, DWORD no, DWORD* pSize = nullptr);
NXBDRIVE_API BOOL bhdlSetAttr(B_FigNode* node, DWORD no, const void* data, DWORD size);
NXBDRIVE_API BOOL bhdlDelAttr(B_FigNode* node, DWORD no);

// Flag word of the dimension attribute (byte 60).
#define BDM_F_STRPOS     0x0001u
#define BDM_F_COMMA      0x0002u
#define BDM_F_ZERO       0x0004u
#define BDM_F_AUXHIDE    0x0008u
#define BDM_F_STRDIRECT  0x0010u
#define BDM_F_SHEETXY    0x0020u   // set by the sheet XY scale message
#define BDM_F_STRFIX     0x0040u
#define BDM_F_PARDISP    0x0080u
#define BDM_F_SIGN       0x0100u
#define BDM_F_REDREVERSE 0x0200u
#define BDM_F_CENTERING  0x0400u
#define BDM_F_READ4000   0x4000u   // cleared on every read
#define BDM_F_OLD8000    0x8000u   // cleared for old drawings

#pragma pack(push, 1)
struct B_FigAttrDimDX {
    double addition;      // 0  overshoot of extension lines
    double distFig;       // 8  distance from the figure
    double distPlan;      // 16 distance to the text
    double tipSymSz;      // 24 end-symbol size (paper mm)
    double lineSpc;       // 32 line spacing of the texts
    double tipPitch;      // 40 tip pitch: an angle in degrees, everywhere.
                          //    Arrowheads open by it on each side of the
                          //    line; the one-sided horizontal stroke (tip
                          //    type 3) stands off the line by the same
                          //    number (times the scale factor)
    short unit;           // 48 decimal places (-n: n-th place below the point)
    BYTE szTypePlan;      // 50
    BYTE szTypeMeas;      // 51
    BYTE szTypeError;     // 52
    BYTE tipType;         // 53
    BYTE tipNum;          // 54
    BYTE lineWidth;       // 55 line-width number
    BYTE unitPlanMeas;    // 56 design unit (low four bits), measured unit (high)
    BYTE unitErrKind;     // 57 error unit (low four bits), design kind (high)
    BYTE dispRed;         // 58 display type (low four bits), red type (high)
    BYTE reserved59;      // 59
    DWORD flags;          // 60 BDM_F_*
};
static_assert(sizeof(B_FigAttrDimDX) == 64, "dimension attribute is 64 bytes");
static_assert(offsetof(B_FigAttrDimDX, lineWidth) == 55, "line width at byte 55");
static_assert(offsetof(B_FigAttrDimDX, flags) == 60, "flag word at byte 60");

// Word 27 (byte 108) of the text attribute.
#define BDM_T_SHEETSCALE 0x0001u
#define BDM_T_DIRCOPY    0x0004u   // file copy of the text-direction state
#define BDM_T_TURNMASK   0x0030u   // text turn mode 0, 1, 2
#define BDM_T_TURNSHIFT  4
#define BDM_T_FORMTYPE   0x0040u   // texts in real size
#define BDM_T_PROMINENT  0x0080u
#define BDM_T_STRFORM    0x0100u   // full-width digits
#define BDM_T_DIR400     0x0400u
#define BDM_T_DIR800     0x0800u
#define BDM_T_DIRMASK    0x0C00u

#define BDM_FONT_SIZE 32

struct B_FigAttrDimStringDX {
    double height[3];     // 0  design, measured, error
    double width[3];      // 24
    double spacing[3];    // 48
    BYTE color[3];        // 72 colour numbers
    signed char slant[3]; // 75
    BYTE reserved78[2];   // 78
    double angle;         // 80 text angle
    double baseValue;     // 88 dimension base value
    double reserved96;    // 96
    BYTE decimalRat;      // 104 ratio of the decimal digits (percent)
    BYTE reserved105[3];  // 105
    DWORD word27;         // 108 BDM_T_*
    char font[3][BDM_FONT_SIZE];  // 112 design, measured, error font names
};
static_assert(sizeof(B_FigAttrDimStringDX) == 208, "text attribute is 208 bytes");
static_assert(offsetof(B_FigAttrDimStringDX, color) == 72, "colours at byte 72");
static_assert(offsetof(B_FigAttrDimStringDX, angle) == 80, "angle at byte 80");
static_assert(offsetof(B_FigAttrDimStringDX, decimalRat) == 104, "decimal ratio at byte 104");
static_assert(offsetof(B_FigAttrDimStringDX, word27) == 108, "word 27 at byte 108");

#define BDM_ADDSTR_SLOT 32
// Three 32-byte slots (design, measured, error): front text, its zero,
// back text, its zero.
struct B_FigAttrDimAddString {
    char slot[3][BDM_ADDSTR_SLOT];
};
static_assert(sizeof(B_FigAttrDimAddString) == 96, "additional strings are 96 bytes");

// Attribute 6 of a span: a 16-byte head, the corrected value's characters
// and zero bytes up to the end; the record is the text length + 24 bytes.
#define BDM_CORRECT_HEAD 16
#define BDM_CORRECT_EXTRA 24
#define BDM_CORRECT_MAXTEXT 1024
struct B_FigAttrDimCorrect {
    double spacing;       // 0  strike-out spacing
    BYTE strikeColor;     // 8  colour number of the strike-out lines
    BYTE strikeWidth;     // 9  width number of the strike-out lines
    BYTE arrange;         // 10 arrangement of the corrected value
    BYTE valueColor;      // 11 colour number of the corrected value (0 unset)
    DWORD zero;           // 12
};
static_assert(sizeof(B_FigAttrDimCorrect) == BDM_CORRECT_HEAD, "correction head is 16 bytes");
static_assert(offsetof(B_FigAttrDimCorrect, valueColor) == 11, "corrected-value colour at byte 11");

// Attribute 8 of a span.
#define BDM_SV_EXPMSR 0x0001u   // the measured text is an expression text
#define BDM_SV_EXPERR 0x0002u   // the error text is an expression text
#define BDM_SV_HASMSR 0x0004u   // a measured value is set
struct BHDL_DimSpanValues {
    int kindPlan;         // 0  design kind (0 from the dimension line, 2 free text, else typed)
    DWORD marks;          // 4  BDM_SV_*
    double plan;          // 8  design value (millimetres)
    double measure;       // 16 measured value (millimetres)
    double pt1[2];        // 24 measured point of extension line 1
    double pt2[2];        // 40 measured point of extension line 2
    DWORD hasPoints;      // 56 the measured points are set
    DWORD reserved;       // 60
};
static_assert(sizeof(BHDL_DimSpanValues) == 64, "span values are 64 bytes");

// Attribute 291 of a line: its end symbols by end.
#define BDM_TIPJ_SAME 0xFF    // a kind byte of 0xFF: the tip type of attribute 0
#define BDM_TIPJ_FILL1 0x01   // byte 2 bit 0: closed symbols filled (fill code 1)
#define BDM_TIPJ_FILL2 0x02   // byte 2 bit 1: fill code 2
struct B_FigAttrTipJacic {
    BYTE startKind;       // 0
    BYTE endKind;         // 1
    BYTE fill;            // 2
    BYTE reserved;        // 3
    WORD startFlags;      // 4
    WORD endFlags;        // 6
};
static_assert(sizeof(B_FigAttrTipJacic) == 8, "tip attribute is 8 bytes");
#pragma pack(pop)

// Bounded helpers of fixed-size text slots: a slot is read up to its size
// (a missing terminator ends the text at the slot's end) and written cut
// to size - 1 bytes (never inside a double-byte character), zero filled.
NXBDRIVE_API void bhdlSlotGet(const char* slot, size_t size, char* out, size_t outSize);
NXBDRIVE_API void bhdlSlotSet(char* slot, size_t size, const char* text);
// Front and back texts of a 32-byte additional-string slot.
NXBDRIVE_API void bhdlAddSlotGet(const char* slot, char* front, char* back);   // 32 bytes each
NXBDRIVE_API void bhdlAddSlotSet(char* slot, const char* front, const char* back);

// Vector fonts of the system ("VELK ﾌｫﾝﾄ" and its variants).
NXBDRIVE_API BOOL bwoIsVectorFontName(const char* name);
// Whether the screen font of the system needs its height (size) or its
// text position adjusted: the base libraries' fix for fonts whose cell
// height differs from the asked height by more than the design allows.
// Here it is measured on the display: size adjustment when a 12-pixel
// "ＭＳ ゴシック" comes out more than 2 pixels higher than asked, position
// adjustment when its internal leading is more than 3 pixels.
NXBDRIVE_API BOOL bwoFontNeedSizeAdjust();
NXBDRIVE_API BOOL bwoFontNeedPosAdjust();

// Colour and line-width words as the attribute classes hand them on. A
// colour is a number (low byte), an RGB colour (BBATR_COLOR_RGB) or none
// (the expanded-empty colour, also the peculiar colour that records start
// with); GetNo gives the colour number of older readers (0 for none).
class BGB_CZum;
class CString;

class NXBDRIVE_API B_CIfColor {
public:
    B_CIfColor() : m_color(0), m_bNone(TRUE) {}
    explicit B_CIfColor(BBATR_Color c) : m_color(c), m_bNone(FALSE) {}
    // Expanded: (0, 1) makes the colour none.
    void SetExpand(DWORD value, int none) { m_color = value; m_bNone = none != 0; }
    void Set(BBATR_Color c) { m_color = c; m_bNone = FALSE; }
    BOOL IsNone() const { return m_bNone; }
    BBATR_Color GetColor() const { return m_bNone ? 0 : m_color; }
    BYTE GetNo() const;
    bool operator==(const B_CIfColor& o) const { return m_bNone == o.m_bNone && GetColor() == o.GetColor(); }

    // The display's colour table and background (bdsp.h): the colour
    // numbers 1 to 16 are red, green, yellow, blue, cyan, magenta, white,
    // grey, maroon, dark green, olive, navy, teal, purple, silver and black,
    // 17 to 255 a grey ramp from dark to light; the background is black
    // unless set, and the foreground (of unset colours and colour 0) its
    // complement.
    static COLORREF TableRGB(int no);
    static COLORREF WordRGB(BBATR_Color color);
    static COLORREF Back();
    static void SetBack(COLORREF c);
    static COLORREF Fore();
    // The drawing's default colour (of figures without a colour of their
    // own): the foreground.
    static COLORREF Default() { return Fore(); }
    // The background by type: 1 the system's window colour (COLOR_WINDOW);
    // other types leave it as it is.
    static void SetBackRGB(int type);
    // Lightness of the background on the 0..240 scale of HSL.
    static int BackLightness();
    // The colour word of a display data type: 0x7F100014 (the paper
    // preview's frame) is orange (RGB 255, 128, 0); other types are unset
    // (drawn in the foreground).
    static BBATR_Color DataType(DWORD dwType);

    // The attribute lists' view of a colour (BGB_CAttrSet.h): undefined is
    // none; by layer is the word BBATR_COLOR_BYLAYER; the current colour
    // is the current pen's; the default is colour 0 (the foreground).
    BOOL IsUndefined() const { return m_bNone; }
    BOOL HasValidValue() const { return !m_bNone; }
    BOOL IsByLayer() const { return !m_bNone && (m_color & 0x02000000UL) != 0; }
    void SetCurrent();
    void SetDefault() { Set(0); }
    void SetUndefined() { m_color = 0; m_bNone = TRUE; }
    // By layer becomes the colour of the layer of the drawing (the
    // default without a drawing); other colours stay.
    void ByLayerToNormal(BGB_CZum* pZum, WORD wLayer);
    // The colour's number in the lists' commands: the colour word, 256
    // for by layer, 0 for undefined.
    DWORD GetManageNo() const;
    // "色<n>", "RGB(r,g,b)", "ByLayer" or "" (undefined).
    CString GetName() const;

private:
    BBATR_Color m_color;
    BOOL m_bNone;
};

class NXBDRIVE_API B_CIfLineWidth {
public:
    B_CIfLineWidth() : m_width(0), m_bNone(TRUE) {}
    explicit B_CIfLineWidth(DWORD w) : m_width(w), m_bNone(FALSE) {}
    void Set(DWORD w) { m_width = w; m_bNone = FALSE; }
    void SetNone() { m_width = 0; m_bNone = TRUE; }
    BOOL IsNone() const { return m_bNone; }
    DWORD GetWidth() const { return m_bNone ? 0 : m_width; }
    // The width number of older readers (0 to 15).
    BYTE GetCompatibleNo() const;
    bool operator==(const B_CIfLineWidth& o) const { return m_bNone == o.m_bNone && GetWidth() == o.GetWidth(); }

    // Millimetres of a width number on paper (bdsp.h): 0 the thinnest line
    // (one device pixel), 1 0.13, 2 0.18, 3 0.2, 4 0.25, 5 0.35, 6 0.4, 7 0.5,
    // 8 0.7, 9 0.8, 10 1.0, 11 1.2, 12 1.4, 13 1.6, 14 2.0, 15 2.8; larger
    // numbers as 15. Normal is the width number of a normal line.
    static double Millimetres(int width);
    static int Normal() { return 0; }

    // By layer is the number BBATR_LINEWIDTH_BYLAYER (BGB_CAttrSet.h).
    BOOL IsUndefined() const { return m_bNone; }
    BOOL IsByLayer() const { return !m_bNone && m_width == 0xFFFE; }
    void ByLayerToNormal(BGB_CZum* pZum, WORD wLayer);
    // The number in the lists' commands: width + 1, 256 by layer, 0 undefined.
    DWORD GetManageNo() const;
    // "極細", "0.13mm" ..., "ByLayer" or "".
    CString GetName() const;

private:
    DWORD m_width;
    BOOL m_bNone;
};

// Expand attributes of a figure: records that carry a colour and a line
// width for one class of data (class 6: the correction). Record: DWORD
// class, DWORD colour (0xFFFFFFFF none), DWORD width (0xFFFFFFFF none; a
// record of 8 bytes has no width). B_CFigAttrExpand_Frm writes one (Save
// with everything none removes it), B_CFigAttrExpand_Fig reads one.
class NXBDRIVE_API B_CFigAttrExpand_Frm {
public:
    B_CFigAttrExpand_Frm(B_FigNode* node, DWORD cls, DWORD no) : m_pNode(node), m_dwClass(cls), m_dwNo(no) {}
    void SetColor(const B_CIfColor& c) { m_color = c; }
    void SetLineWidth(const B_CIfLineWidth& w) { m_width = w; }
    // Records the node's attributes in the open alteration, then writes.
    BOOL Save();

private:
    B_FigNode* m_pNode;
    DWORD m_dwClass, m_dwNo;
    B_CIfColor m_color;
    B_CIfLineWidth m_width;
};
class NXBDRIVE_API B_CFigAttrExpand_Fig {
public:
    B_CFigAttrExpand_Fig(B_FigNode* node, DWORD cls, DWORD no);
    BOOL IsExist() const { return m_bExist; }
    const B_CIfColor& GetColor() const { return m_color; }
    const B_CIfLineWidth& GetLineWidth() const { return m_width; }

private:
    BOOL m_bExist;
    B_CIfColor m_color;
    B_CIfLineWidth m_width;
};

// The correction of a span as one object: spacing, strike-out colour,
// strike-out width, arrangement byte, corrected-value colour and corrected
// value, in this order. A new object has none colours, width none (number
// 0) and an empty text.
class NXBDRIVE_API B_CFigAttrDimCorrect {
public:
    B_CFigAttrDimCorrect();
    // From attribute 6 (bounded by size: a record shorter than 24 bytes or
    // a text without its zero inside the record gives FALSE and an empty
    // object) and the expand attributes 359 and 360 (NULL: the numbers of
    // attribute 6 stand).
    BOOL SetCorrect(const BYTE* rec, DWORD size, const B_CFigAttrExpand_Fig* e359 = nullptr,
                    const B_CFigAttrExpand_Fig* e360 = nullptr);
    // The same from a span node.
    BOOL SetCorrect(B_FigNode* span);
    // Attribute 6 as written (text length + 24 bytes).
    std::vector<BYTE> MakeRecord() const;

    double m_spacing;
    B_CIfColor m_strikeColor;
    B_CIfLineWidth m_strikeWidth;
    BYTE m_arrange;
    B_CIfColor m_valueColor;
    CString m_text;
};
// TRUE when a record of attribute 6 is well formed: at least 24 bytes, at
// most the head, BDM_CORRECT_MAXTEXT characters and 8 bytes, and its text
// ends inside the record.
NXBDRIVE_API BOOL bhdlChkCorrectAttr(const BYTE* rec, DWORD size);

// One end symbol: its kind (the tip types of attribute 0, 14 none), flag
// word and size (paper mm).
struct B_CTip {
    int kind = 14;
    DWORD flags = 0;
    double size = 0.0;
};
class B_CFigAttrDimDX;
// The end-symbol pair of a line: from attribute 0 (tip type and size), the
// tip attribute 291 when present (a kind byte other than 0xFF replaces the
// type for its end, its flag words go to the ends) and a flag (1: export,
// fill bits of the tip attribute go to bit 0 of the flag words).
class NXBDRIVE_API B_CIfTip {
public:
    B_CIfTip() = default;
    B_CIfTip(const B_CFigAttrDimDX& attr, const B_FigAttrTipJacic* tips, int flag);
    B_CTip m_start;
    B_CTip m_end;
    double GetSize() const { return m_start.size; }
};

#define BDM_MASK_DIM    1u   // attribute 0
#define BDM_MASK_TEXT   2u   // attribute 1
#define BDM_MASK_ADDSTR 4u   // attribute 2
#define BDM_MASK_EXTRA  8u   // attributes 5 and 7
#define BDM_MASK_ALL    15u

class NXBDRIVE_API B_CFigAttrDimDX {
public:
    B_CFigAttrDimDX();
    // Attributes of the mask from a line node; FALSE when one is missing
    // or has the wrong size (the others are still taken).
    B_CFigAttrDimDX(B_FigNode* node, DWORD mask);
    BOOL Load(B_FigNode* node, DWORD mask);
    // Stores the attributes of the mask into the node.
    BOOL Store(B_FigNode* node, DWORD mask) const;
    // Stores the attributes of the mask it was loaded with into the node it
    // was loaded from (the node's attributes recorded in the open
    // alteration first); FALSE when it was not loaded from a node.
    BOOL Commit();
    B_FigNode* GetNode() const { return m_pNode; }

    void SetDimAttr(const void* rec, DWORD size);
    void SetDimStringAttr(const void* rec, DWORD size);
    const B_FigAttrDimDX& Dim() const { return m_dim; }
    B_FigAttrDimDX& Dim() { return m_dim; }
    const B_FigAttrDimStringDX& Str() const { return m_str; }
    B_FigAttrDimStringDX& Str() { return m_str; }
    const B_FigAttrDimAddString& Add() const { return m_add; }
    B_FigAttrDimAddString& Add() { return m_add; }
    BOOL HasIndent() const { return m_bIndent; }
    double GetIndent() const { return m_indent; }
    void SetIndent(double v) { m_indent = v; m_bIndent = TRUE; }
    BOOL HasRelation() const { return m_bRelation; }
    const BYTE* GetRelation() const { return m_relation; }
    BOOL IsIsometric() const { return (m_relation[0] & 1) != 0; }
    BOOL IsOverlapTipReverse() const { return (m_relation[0] & 2) != 0; }

    // Front and back texts of the three additional-string slots (design,
    // measured, error), bounded by their 32-byte slot.
    std::string GetFrontText(int slot) const;
    std::string GetBackText(int slot) const;
    void SetAddText(int slot, const char* front, const char* back);
    std::string GetFrontPlan() const { return GetFrontText(0); }
    std::string GetBackPlan() const { return GetBackText(0); }
    std::string GetFrontMeas() const { return GetFrontText(1); }
    std::string GetBackMeas() const { return GetBackText(1); }
    std::string GetFrontError() const { return GetFrontText(2); }
    std::string GetBackError() const { return GetBackText(2); }
    double GetBaseValue() const { return m_str.baseValue; }
    // The end-symbol pair of the attribute (no tip attribute, flag 0).
    B_CIfTip GetIfTip() const { return B_CIfTip(*this, nullptr, 0); }
    std::string GetFontPlan() const { return FontText(0); }
    std::string GetFontMeas() const { return FontText(1); }
    std::string GetFontError() const { return FontText(2); }
    // Sizes of the texts (i 0 design, 1 measured, 2 error).
    double GetHeight(int i) const { return (i >= 0 && i < 3) ? m_str.height[i] : 0.0; }
    double GetWidth(int i) const { return (i >= 0 && i < 3) ? m_str.width[i] : 0.0; }
    double GetSpacing(int i) const { return (i >= 0 && i < 3) ? m_str.spacing[i] : 0.0; }
    int GetSlant(int i) const { return (i >= 0 && i < 3) ? m_str.slant[i] : 0; }
    void SetDecimalRat(int v) { m_str.decimalRat = (BYTE)v; }
    void SetFormType(BOOL b) { m_str.word27 = b ? (m_str.word27 | BDM_T_FORMTYPE) : (m_str.word27 & ~BDM_T_FORMTYPE); }
    void SetProminent(BOOL b) { m_str.word27 = b ? (m_str.word27 | BDM_T_PROMINENT) : (m_str.word27 & ~BDM_T_PROMINENT); }
    void SetUnitPlan(int u) { m_dim.unitPlanMeas = (BYTE)((m_dim.unitPlanMeas & 0xF0) | (u & 0x0F)); }
    void SetUnitMeas(int u) { m_dim.unitPlanMeas = (BYTE)((m_dim.unitPlanMeas & 0x0F) | ((u & 0x0F) << 4)); }
    void SetUnitError(int u) { m_dim.unitErrKind = (BYTE)((m_dim.unitErrKind & 0xF0) | (u & 0x0F)); }

    double GetAddition() const { return m_dim.addition; }
    double GetDistFig() const { return m_dim.distFig; }
    double GetDistPlan() const { return m_dim.distPlan; }
    double GetLineSpc() const { return m_dim.lineSpc; }
    double GetTipSymSz() const { return m_dim.tipSymSz; }
    void SetTipSymSz(double v) { m_dim.tipSymSz = v; }
    double GetTipPitch() const { return m_dim.tipPitch; }
    void SetTipPitch(double v) { m_dim.tipPitch = v; }
    int GetUnit() const { return m_dim.unit; }
    int GetSzTypePlan() const { return m_dim.szTypePlan; }
    int GetSzTypeMeas() const { return m_dim.szTypeMeas; }
    int GetSzTypeError() const { return m_dim.szTypeError; }
    void SetSzTypePlan(int v) { m_dim.szTypePlan = (BYTE)v; }
    void SetSzTypeMeas(int v) { m_dim.szTypeMeas = (BYTE)v; }
    void SetSzTypeError(int v) { m_dim.szTypeError = (BYTE)v; }
    int GetTipType() const { return m_dim.tipType; }
    void SetTipType(int v) { m_dim.tipType = (BYTE)v; }
    int GetTipNum() const { return m_dim.tipNum; }
    void SetTipNum(int v) { m_dim.tipNum = (BYTE)v; }
    int GetUnitPlan() const { return m_dim.unitPlanMeas & 0x0F; }
    int GetUnitMeas() const { return m_dim.unitPlanMeas >> 4; }
    int GetUnitError() const { return m_dim.unitErrKind & 0x0F; }
    int GetKindPlan() const { return m_dim.unitErrKind >> 4; }
    int GetDispType() const { return m_dim.dispRed & 0x0F; }
    int GetRedType() const { return m_dim.dispRed >> 4; }
    // Line-width number of the dimension line.
    int GetLineWidth() const { return m_dim.lineWidth; }
    void SetLineWidth(int v) { m_dim.lineWidth = (BYTE)v; }

    BOOL GetFlag(DWORD f) const { return (m_dim.flags & f) != 0; }
    void SetFlag(DWORD f, BOOL on) { m_dim.flags = on ? (m_dim.flags | f) : (m_dim.flags & ~f); }
    BOOL GetStrPos() const { return GetFlag(BDM_F_STRPOS); }
    BOOL GetCommaEdit() const { return GetFlag(BDM_F_COMMA); }
    BOOL GetZeroEdit() const { return GetFlag(BDM_F_ZERO); }
    BOOL GetAuxHide() const { return GetFlag(BDM_F_AUXHIDE); }
    BOOL GetStrDirect() const { return GetFlag(BDM_F_STRDIRECT); }
    BOOL GetStrFix() const { return GetFlag(BDM_F_STRFIX); }
    void SetStrFix(BOOL b) { SetFlag(BDM_F_STRFIX, b); }
    BOOL GetParDisp() const { return GetFlag(BDM_F_PARDISP); }
    BOOL GetSignType() const { return GetFlag(BDM_F_SIGN); }
    BOOL GetRedReverse() const { return GetFlag(BDM_F_REDREVERSE); }
    void SetRedReverse(BOOL b) { SetFlag(BDM_F_REDREVERSE, b); }
    BOOL GetCentering() const { return GetFlag(BDM_F_CENTERING); }
    void SetCentering(BOOL b) { SetFlag(BDM_F_CENTERING, b); }

    int GetDecimalRat() const { return m_str.decimalRat; }
    int GetTurnMode() const { return (int)((m_str.word27 & BDM_T_TURNMASK) >> BDM_T_TURNSHIFT); }
    void SetTurnMode(int m) { m_str.word27 = (m_str.word27 & ~BDM_T_TURNMASK) | (((DWORD)m << BDM_T_TURNSHIFT) & BDM_T_TURNMASK); }
    BOOL GetFormType() const { return (m_str.word27 & BDM_T_FORMTYPE) != 0; }
    BOOL GetProminent() const { return (m_str.word27 & BDM_T_PROMINENT) != 0; }
    BOOL GetStrForm() const { return (m_str.word27 & BDM_T_STRFORM) != 0; }
    void SetStrForm(BOOL b) { m_str.word27 = b ? (m_str.word27 | BDM_T_STRFORM) : (m_str.word27 & ~BDM_T_STRFORM); }
    // Colour numbers of the design, measured and error texts (colour words
    // of the driver: a number in the low byte).
    BBATR_Color GetColorPlan() const { return m_str.color[0]; }
    BBATR_Color GetColorMeas() const { return m_str.color[1]; }
    BBATR_Color GetColorError() const { return m_str.color[2]; }
    void SetColorPlan(BYTE c) { m_str.color[0] = c; }
    void SetColorMeas(BYTE c) { m_str.color[1] = c; }
    void SetColorError(BYTE c) { m_str.color[2] = c; }

    // Font names (i 0 design, 1 measured, 2 error), bounded to their slot.
    void GetFont(int i, char* out, size_t outSize) const;
    void SetFont(int i, const char* name);
    // TRUE when the stored slot is not in its normal form (no terminator,
    // or bytes after the terminator); SetFont with the name puts it right.
    BOOL ChkFont(int i) const;
    BOOL ChkFontPlan() const { return ChkFont(0); }
    BOOL ChkFontMeas() const { return ChkFont(1); }
    BOOL ChkFontError() const { return ChkFont(2); }

private:
    std::string FontText(int i) const;
    B_FigNode* m_pNode = nullptr;
    DWORD m_dwMask = 0;
    B_FigAttrDimDX m_dim;
    B_FigAttrDimStringDX m_str;
    B_FigAttrDimAddString m_add;
    double m_indent;
    BOOL m_bIndent;
    BYTE m_relation[32];
    BOOL m_bRelation;
};
