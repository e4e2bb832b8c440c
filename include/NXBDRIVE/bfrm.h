// Forms of the drawing driver: the plain geometric pieces that figures of
// the dimension kinds are made of, and lists of them.
//
// A form is a detached or child node whose kind word carries
// B_FIGFLAG_MARK; its kind is its base kind (bfig.h) and its geometry is
// the base kind's. Form ids as the handlers compare them:
//   B_FORMID_POINT    a segment form whose two ends coincide
//   B_FORMID_SEGMENT  a segment form (B_FIGKIND_LINE)
//   B_FORMID_POLY     a polyline or polygon form (open or closed)
//   B_FORMID_CIRCLE   a circle form
//   B_FORMID_ARC      an arc form (centre, radius, start and end angle in
//                     radians, counter-clockwise from start)
//   B_FORMID_TEXT     a text form (B_FIGKIND_TEXT)
//
// Text forms: the geometry is x, y, height, angle (radians); the node's
// text holds the string record (tagB_STRING):
//   0..23   zero
//   24      height (double; the same as the geometry's)
//   32      character width (double)
//   40      character spacing (double)
//   48..57  zero
//   58      style bits: 0x02 full-width digits, 0x10 nameplate, 0x20 real size
//   59      slant (signed degrees)
//   60      flag word 15 (32 bits): bits 0 to 7 the decimal ratio (percent),
//           bits 8 to 11 the size type (the text-style number), bits 12 to
//           23 flags (0x4000 tail, 0x8000 old layout, 0xF00000 kept
//           spacing marks), the top byte the first byte of the strings
//   63      the text, its zero, the font name, its zero
//   then    with flag 0x4000 a tail of 13 bytes and a 32-bit alignment word
// Every access to a string record is bounded by the record.
//
// Text boxes are computed from the height, the character width, the
// spacing and the number of characters (bytes; a double-byte character
// counts two), never from a device: a box starts at the base point, runs
// n * width + (n - 1) * spacing along the text's angle and is height high.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "bapi.h"
#include "NXBDRIVE/bfig.h"

#define B_FORMID_NONE    0
#define B_FORMID_POINT   8
#define B_FORMID_SEGMENT 16
#define B_FORMID_POLY    56
#define B_FORMID_CIRCLE  64
#define B_FORMID_ARC     72
#define B_FORMID_TEXT    112

// String record of a text form.
#define BHDL_STR_HEIGHT  24
#define BHDL_STR_WIDTH   32
#define BHDL_STR_SPACING 40
#define BHDL_STR_STYLE   58
#define BHDL_STR_SLANT   59
#define BHDL_STR_WORD15  60
#define BHDL_STR_S_FULLWIDTH 0x02
#define BHDL_STR_S_NAMEPLATE 0x10
#define BHDL_STR_S_REALSIZE  0x20

NXBDRIVE_API int bfrmFormId(const B_FigNode* form);
inline BOOL bfrmIsPoint(const B_FigNode* f) { return bfrmFormId(f) == B_FORMID_POINT; }

// New detached forms (shown).
NXBDRIVE_API B_FigNode* bfrmNewPoint(double x, double y, const BBATR_StdAttr* attr = nullptr);
NXBDRIVE_API B_FigNode* bfrmNewPoly(const double* xy, int points, BOOL closed, const BBATR_StdAttr* attr = nullptr);
NXBDRIVE_API B_FigNode* bfrmNewCircle(double cx, double cy, double r, const BBATR_StdAttr* attr = nullptr);
// Arc record: centre, radius, start point, end point; the arc runs
// counter-clockwise from the start point to the end point.
struct tagRARC {
    double cx, cy, r;
    double x1, y1, x2, y2;
};
NXBDRIVE_API B_FigNode* bfrmNewArc(const tagRARC& arc, const BBATR_StdAttr* attr = nullptr);

// Simplifies a form in place: repeated consecutive points of polylines
// and polygons go, a polyline of two points becomes a segment, arc angles
// are brought into one turn. The mode (19 for the dimension figures) asks
// for all of these.
NXBDRIVE_API void bfrmOptimize(B_FigNode* form, int mode);

// Makes the element node the form (its kind, geometry, text and
// attribute), recorded in the open alteration; the node stays where it is.
NXBDRIVE_API void bfrmAltReplace(B_FigNode* elem, const B_FigNode* form);

// Segment geometry of a segment or point form (x1 y1 x2 y2); FALSE for
// other forms.
NXBDRIVE_API BOOL bfrmGetSeg(const B_FigNode* form, double seg[4]);
NXBDRIVE_API double bfrmSegLength(const double seg[4]);

// String record fields (0 / empty when the record is short).
NXBDRIVE_API double bfrmStrGetDouble(const B_FigNode* text, int offset);
NXBDRIVE_API void bfrmStrSetDouble(B_FigNode* text, int offset, double v);
NXBDRIVE_API BYTE bfrmStrGetByte(const B_FigNode* text, int offset);
NXBDRIVE_API void bfrmStrSetByte(B_FigNode* text, int offset, BYTE v);
NXBDRIVE_API int bfrmStrSizeType(const B_FigNode* text);
NXBDRIVE_API void bfrmStrSetSizeType(B_FigNode* text, int sizeType);
// Replaces the text (the font, the tail and the fields are kept).
NXBDRIVE_API void bfrmStrSetText(B_FigNode* text, const char* s);
NXBDRIVE_API void bfrmStrSetFont(B_FigNode* text, const char* font);
// The font name as the text uses it (empty: the system's vector font).
NXBDRIVE_API std::string GetFontNameEx(const B_FigNode* text);

// The text's box as four corners (x y each, counter-clockwise from the
// base point); FALSE for an empty text or a text without height.
NXBDRIVE_API BOOL bfrmTextBox(const B_FigNode* text, double box[8]);

// Distance from a point to a form (segments, polylines, polygon edges,
// circles, arcs, text boxes); a large number for a form without geometry.
NXBDRIVE_API double bfrmDistance(const B_FigNode* form, double x, double y);
// TRUE when the form has a part inside the rectangle (x1 y1 x2 y2, any
// corner order) or, for a closed form or a text box, when the rectangle
// lies inside it.
NXBDRIVE_API BOOL bfrmTouchRect(const B_FigNode* form, const double rect[4]);

// The crossings of two forms (segments, polylines, polygons, text boxes,
// arcs; circles exactly) appended to out; their number.
NXBDRIVE_API int bfrmIntersect(const B_FigNode* a, const B_FigNode* b, std::vector<tagRPT>* out);

// A list of forms that owns them.
class NXBDRIVE_API B_CFormList {
public:
    B_CFormList() = default;
    ~B_CFormList();
    B_CFormList(const B_CFormList&) = delete;
    B_CFormList& operator=(const B_CFormList&) = delete;
    void Add(B_FigNode* form);          // takes the form
    void AddCopy(const B_FigNode* form);
    void Clear();                       // frees every form
    int GetCount() const { return (int)m_forms.size(); }
    B_FigNode* GetAt(int i) const { return (i >= 0 && i < GetCount()) ? m_forms[i] : nullptr; }
    std::vector<B_FigNode*>& Forms() { return m_forms; }
    // Hands the forms over to the caller (the list is empty after).
    std::vector<B_FigNode*> Release();

private:
    std::vector<B_FigNode*> m_forms;
};

// The standard attributes that a new form of an attribute kind takes.
class BGB_CZum;
class NXBDRIVE_API B_CStdAttr {
public:
    B_CStdAttr();
    // The drawing's current standard attributes (the drawing keeps one set
    // for every attribute kind; bDisplay is kept for callers). FALSE
    // without a drawing (the attributes stay).
    BOOL SetCurrent(int nKind, BGB_CZum* pZum, BOOL bDisplay);
    const BBATR_StdAttr& Get() const { return m_attr; }

private:
    BBATR_StdAttr m_attr;
};

// The points of a polygon form being made (x, y pairs).
class NXBDRIVE_API B_CFormPolyBase {
public:
    B_CFormPolyBase();
    // n points, all (0, 0); nGrow is the step by which the list grows when
    // points are added later. FALSE for a negative count.
    BOOL SetNum(int n, int nGrow);
    int GetNum() const { return (int)(m_pts.size() / 2); }
    BOOL SetPt(int i, double x, double y);
    BOOL GetPt(int i, double* x, double* y) const;

protected:
    std::vector<double> m_pts;
    int m_nGrow;
};

// A closed polygon form being made, with its standard attributes; MakeNode
// gives the detached form (the caller owns it).
class NXBDRIVE_API B_CForm : public B_CFormPolyBase {
public:
    B_CForm();
    void SetStdAttr(const B_CStdAttr& attr) { m_attr = attr.Get(); }
    const BBATR_StdAttr& GetStdAttr() const { return m_attr; }
    void SetLineType(BBATR_LineType type) { m_attr.lineType = type; }
    // Turns every point about (cx, cy) by the angle in degrees,
    // counter-clockwise.
    void Turn(double cx, double cy, double degrees);
    B_FigNode* MakeNode() const;

private:
    BBATR_StdAttr m_attr;
};
