// Forms and dimension spans of the chain-dimension figures.
//
// Forms. A form is a child node whose kind word carries B_FIGFLAG_MARK;
// its kind is its form id (B_FIGKIND_LINE for segments and points,
// B_FIGKIND_POLYLINE, B_FIGKIND_POLYGON, B_FIGKIND_CIRCLE, B_FIGKIND_TEXT).
// Its attribute word is the 32-bit word made of the standard attribute's
// layer (low 15 bits) and reserved word (high 16 bits): bit 0x40000000 is
// set while the form is shown (clear: hidden), bits 0xF0000 are its paint
// kind (1 filled), 0x20000 and 0x10000 are text marks of the dimensions.
//
// Text forms: the string record of bfrm.h.
//
// A chain dimension line (289, 291, 293) has the base polyline as child 0
// (a form: P0, P1, P2) and its spans (290, 292, 294) as children 1, 2, ...
// A span's children are its elements, all forms, by element number: 0
// design text, 1 extension line 1, 2 extension line 2, 3 dimension line,
// 4 measured text, 5 error text. A span's own attributes: 2 its design
// front and back texts (slot 0), 6 its correction.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "bapi.h"
#include "NXBDRIVE/bfig.h"
#include "NXBDRIVE/BDM_DimAttr.h"
#include "NXBDRIVE/bfrm.h"

#define B_FIGKIND_DIMC          289
#define B_FIGKIND_DIMCMOTIF     290
#define B_FIGKIND_DIMACC        291
#define B_FIGKIND_DIMACCMOTIF   292
#define B_FIGKIND_DIMSTR        293
#define B_FIGKIND_DIMSTRMOTIF   294

#define BHDL_AW_SHOWN   0x40000000u
#define BHDL_AW_PAINT   0x000F0000u
#define BHDL_AW_TEXT2   0x00020000u
#define BHDL_AW_TEXT1   0x00010000u
#define BHDL_AW_LAYER   0x00007FFFu

// Text record (see bfrm.h for the whole string record).
#define BHDL_TXT_STYLE   58
#define BHDL_TXT_FLAGS   60
#define BHDL_TXT_STRINGS 63
#define BHDL_TXT_TAIL    13
#define BHDL_TXT_F_OLD   0x8000u
#define BHDL_TXT_F_TAIL  0x4000u
#define BHDL_TXT_F_MASK2023 0x00F00000u
#define BHDL_TXT_STYLE_FULLWIDTH 0x02

inline BOOL bhdlIsForm(const B_FigNode* n) { return n && (n->kind & B_FIGFLAG_MARK) != 0; }
inline BOOL bhdlIsSpanKind(WORD k)
{
    return k == B_FIGKIND_DIMCMOTIF || k == B_FIGKIND_DIMACCMOTIF || k == B_FIGKIND_DIMSTRMOTIF;
}
inline BOOL bhdlIsLineKind(WORD k)
{
    return k == B_FIGKIND_DIMC || k == B_FIGKIND_DIMACC || k == B_FIGKIND_DIMSTR;
}
NXBDRIVE_API DWORD bhdlAttrWord(const B_FigNode* n);
NXBDRIVE_API void bhdlSetAttrWord(B_FigNode* n, DWORD w);
inline BOOL bhdlIsShown(const B_FigNode* n) { return n && (bhdlAttrWord(n) & BHDL_AW_SHOWN) != 0; }

// A detached form node (shown, standard layer of the attribute given).
NXBDRIVE_API B_FigNode* bhdlNewForm(WORD formId, const double* geom, DWORD n, const BBATR_StdAttr* attr = nullptr);
NXBDRIVE_API B_FigNode* bhdlNewSegment(double x1, double y1, double x2, double y2, const BBATR_StdAttr* attr = nullptr);
// A text form with its record; tail adds the 17-byte tail (flag 0x4000).
NXBDRIVE_API B_FigNode* bhdlNewText(double x, double y, double height, double angle, const char* text,
                                    const char* font, const BBATR_StdAttr* attr = nullptr, BOOL tail = FALSE);
// The text and the font of a text form (bounded by the record; empty when
// the record is short or not terminated).
NXBDRIVE_API std::string bhdlTextString(const B_FigNode* text);
NXBDRIVE_API std::string bhdlTextFont(const B_FigNode* text);
// Flag word 15 of a text record; FALSE when the record is too short.
NXBDRIVE_API BOOL bhdlTextGetFlags(const B_FigNode* text, DWORD* flags);
NXBDRIVE_API BOOL bhdlTextSetFlags(B_FigNode* text, DWORD flags);
// A deep copy of a form (or of any node with its children), detached.
NXBDRIVE_API B_FigNode* bhdlCopyNode(const B_FigNode* n);

// Base points of a chain line (from child 0): P0, P1, P2; FALSE when the
// base polyline is missing or short.
NXBDRIVE_API BOOL bhdlBasePoints(B_FigNode* line, double pts[6]);

// The tip attribute 291 of a line; FALSE when it has none (or a short one).
NXBDRIVE_API BOOL bhdlGetTipJacic(B_FigNode* line, B_FigAttrTipJacic* out);

// Unit codes of dimension values: 1 mm, 2 cm, 3 m, 4 inch; the factor is
// the size of one unit in millimetres, 0 for any other code.
NXBDRIVE_API double bhdlUnitFactor(int code);
// A value in millimetres as a value text in the unit: decimal places from
// the attribute's GetUnit (-n: n places; n > 0: rounded to 10^n), comma
// edit (thousands separators), zero edit (trailing zeros kept, else cut),
// signed (a "+" before positive values), full-width digits when the
// attribute's GetStrForm is set.
NXBDRIVE_API std::string bhdlFormatValue(double mm, int unit, const B_CFigAttrDimDX& attr, BOOL sign);
// Half-width digits of a text: "０" to "９" become "0" to "9" and "．" ".".
NXBDRIVE_API std::string bhdlHalfDigits(const char* text);
NXBDRIVE_API std::string bhdlFullDigits(const char* text);

// Creation record of a span (message 6). The dimension line lies on the
// measuring line (through p0 towards p1; the line's base polyline when
// hasBase is not set) moved by auxOffset paper millimetres along the
// extension direction (unit; P2 - P0 of the line when it is zero); the
// extension lines run from the measured points across it. With attr the
// span's elements take the record's attribute, colours and widths; given
// texts become the span's texts (copies, their places kept).
struct tagBHDL_DimcDXCreateParm {
    B_FigNode* line = nullptr; // the line the span is made for
    int index = 0;            // place among the spans
    BOOL last = TRUE;         // the last span
    tagRPT pt1{};             // measured point of extension line 1 (the span's end)
    tagRPT pt2{};             // measured point of extension line 2 (the span's start)
    double auxOffset = 0.0;   // dimension line: distance from the measuring line (paper mm)
    int kindPlan = 0;         // design kind
    const char* planText = nullptr;  // design text of kinds other than 0
    double planValue = 0.0;   // typed design value (millimetres)
    BOOL hidePull1 = FALSE;
    BOOL hidePull2 = FALSE;
    // The line's creation record hands these on.
    BOOL hasBase = FALSE;
    tagRPT p0{}, p1{};        // base points of the measuring line
    tagRPT unit{};            // unit vector of the extension direction
    const B_CFigAttrDimDX* attr = nullptr;
    const B_FigNode* plan = nullptr;   // texts (may be absent)
    const B_FigNode* msr = nullptr;
    const B_FigNode* err = nullptr;
    BOOL hasMsr = FALSE;
    WORD layer = 0;           // layer of the elements (15 bits; 0: the line's)
    BOOL aid = FALSE;
    int spanFlag = 1;
    int pullWidth = -1;       // negative: the attribute's line width
    BBATR_Color pullColor = 0x70000000u;
    BBATR_Color auxColor = 0x70000000u;
    int textWidth = -1;
    BBATR_Color textColor = 0x70000000u;   // colour of the texts (unset: the design colour)
    BOOL hasAddStr = FALSE;   // the front and back texts below are the span's own
    std::string front, back;
    const void* addAttr = nullptr;     // additional-string attribute record (passed on)
    const B_CFigAttrDimCorrect* correct = nullptr;   // a correction to keep
    const BHDL_DimSpanValues* values = nullptr;      // values to keep
    // The origin span of a cumulative line: pt1 and pt2 coincide (the
    // origin) and the dimension line is a point there.
    BOOL origin = FALSE;
    BOOL hideAux = FALSE;     // the dimension line is made hidden
    // A line-less span: the dimension line runs between the measured points
    // and the extension lines are points on them; all three are hidden.
    BOOL lineless = FALSE;
};

// Copy transformation of a span (message 3): matrix (x' = m0 x + m1 y + m2,
// y' = m3 x + m4 y + m5), the scale factors of the source and the target
// drawing (text sizes follow their ratio) and the target sheet.
struct BHDL_CopyMatx {
    double m[6] = {1, 0, 0, 0, 1, 0};
    double srcScale = 1.0;
    double dstScale = 1.0;
    BGB_CSheet* sheet = nullptr;
};

// Dimension spans. The object wraps a line and one of its spans (by node
// or by index among the spans, 0 the first) with the line's dimension
// attribute (all of it, loaded when the span is set), and reads and
// changes the span's elements. Every change it makes is recorded in the
// open alteration (bfrmAlt, bfigAltAttrCopy, baltAttach, baltDetach).
//
// Geometry of a span: extension line 1 and 2 run from their foot (at a gap
// of the attribute's figure distance from the measured point) across the
// dimension line; the dimension line runs from the extension line 2 side
// to the extension line 1 side. The real dimension line is the part
// between the crossings with the extension lines (their lines along
// P2 - P0 of the base polyline).
//
// Values of a span (attribute 8): design kind, design value, measured
// value (millimetres) and the measured points. The design value of kind 0
// is the real dimension line's length; a span of a cumulative line adds
// the line's base value to it.
//
// Spans of a cumulative line (IsAccMotif) all start at the line's origin.
// Their texts stand at their own point: the design text runs along the
// extension line, beyond it by half its height and the text distance, from
// the dimension line outwards; texts slide with the end of the dimension
// line; their design values of kind 0 follow the dimension line also when
// the attribute fixes the texts (StrFix fixes where they stand). GetTip
// gives the end symbol at the origin only for the first span
// whose dimension line has length, so that the spans' symbols together
// mark the origin once and every point once. A line-less span (kind 294)
// places its design text over the middle of its dimension line, off it
// along the line's normal.
class NXBDRIVE_API BHDL_CDimMotifBase {
public:
    BHDL_CDimMotifBase();
    virtual ~BHDL_CDimMotifBase();
    BOOL SetDimMotif(B_FigNode* line, B_FigNode* span);
    BOOL SetDimMotif(B_FigNode* line, int index);
    B_FigNode* GetLine() const { return m_pLine; }
    B_FigNode* GetSpan() const { return m_pSpan; }
    int GetIndex() const { return m_nIndex; }
    BOOL IsLast() const;
    // 1 when a span precedes this one in its line, else 0.
    int GetPrevFlag() const;
    const B_CFigAttrDimDX& Attr() const { return m_attr; }
    B_CFigAttrDimDX& Attr() { return m_attr; }
    // The sheet the span works for (its own unless SetSheet chose one) and
    // its scale factor.
    void SetSheet(BGB_CSheet* sheet) { m_pSheet = sheet; }
    BGB_CSheet* GetSheet() const;
    double GetScale() const;

    B_FigNode* GetElem(int i) const;   // element i or NULL
    B_FigNode* GetPlan() const { return Text(0); }
    B_FigNode* GetPull1() const { return Line(1); }
    B_FigNode* GetPull2() const { return Line(2); }
    B_FigNode* GetAux() const { return Line(3); }
    B_FigNode* GetMsr() const { return Text(4); }
    B_FigNode* GetErr() const { return Text(5); }
    BOOL IsPlan() const { return GetPlan() != nullptr; }
    BOOL IsMsr() const { return GetMsr() != nullptr; }
    BOOL IsErr() const { return GetErr() != nullptr; }
    BOOL IsHidePlan() const { return !bhdlIsShown(GetPlan()); }
    BOOL IsHideMsr() const { return !bhdlIsShown(GetMsr()); }
    BOOL IsHideErr() const { return !bhdlIsShown(GetErr()); }
    BOOL IsHidePull1() const { return !bhdlIsShown(GetPull1()); }
    BOOL IsHidePull2() const { return !bhdlIsShown(GetPull2()); }
    BOOL IsHideAux() const { return !bhdlIsShown(GetAux()); }
    void HideErr(int hide) { Hide(5, hide); }
    void HideAux(int hide) { Hide(3, hide); }
    // A span of a cumulative line (kind 292, or its line of kind 291).
    BOOL IsAccMotif() const;
    // A span of a line-less dimension (kind 294, or its line of kind 293).
    BOOL IsStrMotif() const;
    // TRUE when the design text stands where InitStr would put it.
    BOOL IsBirthPlacePlan() const;
    void HideMsr(int hide) { Hide(4, hide); }
    void HidePull1(int hide) { Hide(1, hide); }
    void HidePull2(int hide) { Hide(2, hide); }

    // Design kind and values.
    int GetKindPlan() const;
    void SetKindPlan(int kind);
    double GetLengthPlan() const;
    double GetLengthMsr() const;
    BOOL IsExpStringMsr() const;
    BOOL IsExpStringErr() const;
    BHDL_DimSpanValues GetValues() const;
    void SetValues(const BHDL_DimSpanValues& v);

    // Front and back design texts: the working pair starts as the span's
    // own pair (attribute 2, slot 0) or, without one, the line's;
    // AddStringAttrMotif stores the working pair as the span's own.
    std::string GetFrontPlan() const { return m_front; }
    std::string GetBackPlan() const { return m_back; }
    void SetFrontPlan(const char* s) { m_front = s ? s : ""; }
    void SetBackPlan(const char* s) { m_back = s ? s : ""; }
    std::string GetMotifFrontPlan() const;
    std::string GetMotifBackPlan() const;
    void AddStringAttrMotif();
    // Takes the line's pair again (unless the span has its own) and
    // rebuilds the design text of kind 0.
    void UpdateAddStringMotif();
    // Text forms of the front and back texts beside the design text at the
    // scale (new forms; none without a design text or without texts).
    std::vector<B_FigNode*> GetAddStringForms(double scale) const;
    // The text without the front text at its start and the back text at
    // its end (each only when present); with trim, blanks around are cut.
    static std::string TextFilter(const char* text, const char* front, const char* back, BOOL trim);

    // Texts. The form's copy becomes the element (its geometry, text and
    // attribute; the element is made when it is missing). SetPlan with
    // flags 1, 1 keeps the text as given.
    void SetPlan(const B_FigNode* form, int f1, int f2);
    void SetMsr(const B_FigNode* form, int f1, int f2);
    void SetErr(const B_FigNode* form, int f1, int f2);
    // The design value; flag 0 also rewrites the design text from it
    // (front, value, back), flag 1 keeps the text. The kind becomes 1
    // unless it is 2.
    void UpdatePlan(double mm, int flag);
    // The measured value; the measured text is rewritten unless keepText;
    // the error text shows measured - design.
    void UpdateMsr(double mm, BOOL keepText = FALSE);
    // Design kind 0: the value from the real dimension line, the text
    // front + value + back.
    void TakeAuxPlan();
    // Measured and error texts: removed / added (elements 4 and 5) with
    // the measured value.
    void DelRedDraw();
    void AddRedDraw(const B_FigNode* msr, const B_FigNode* err, double mm);
    // Lays out the measured and error texts after the design text by the
    // attribute's red-text arrangement (GetRedType: 0 after it along the
    // text, 1 and 2 below it, 3 above it).
    void ReStateStr();
    // Rebuilds what follows from the values (the design text of kind 0,
    // the error text) and lays out the texts; FALSE when the span lacks
    // its dimension line.
    BOOL UpdateDimMotif();

    // Geometry.
    BOOL GetSegAux(double seg[4]) const;
    BOOL GetSegPull1(double seg[4]) const;
    BOOL GetSegPull2(double seg[4]) const;
    // Start (extension line 2 side) and end of the real dimension line.
    BOOL GetRealAux(tagRPT* s, tagRPT* e) const;
    double GetLengRealAux() const;
    // Foot of extension line 1 (its end towards the measured point).
    BOOL GetTipPull1(tagRPT* pt) const;
    // Distance from the start of the extension line to its measured point.
    double GetDistPtPull1() const;
    double GetDistPtPull2() const;
    // Length by which the outer ends of the dimension line run past the
    // extension lines (tip type 4: the overshoot; else 0).
    double GetLengPullAux() const;
    void SetSegAux(const double seg[4]);
    // Extension lines: the segment, lengthened at its end by overshoot when
    // it is not of zero length.
    void SetSegPull1(const double seg[4], double overshoot);
    void SetSegPull2(const double seg[4], double overshoot);
    // The texts move with the midpoint of the dimension line to the new one.
    void SetStringSlide(const double newAux[4]);
    // Ends a change of geometry: the measured points follow the feet of the
    // extension lines.
    virtual void FinishGeometry();
    // Builds the span under creation (the span node set with SetDimMotif)
    // from the record; FALSE when the line has no base polyline or the
    // measured points coincide.
    BOOL CreateDimMotif(const tagBHDL_DimcDXCreateParm& rec);
    // Copies of the span's elements (0 to 5, the missing ones NULL)
    // through the transformation; FALSE (nothing made) when the matrix is
    // singular or not finite.
    BOOL CopyMatx(const BHDL_CopyMatx& t, std::vector<B_FigNode*>* elems) const;

    // Correction (attribute 6 with the expand attributes 359 and 360).
    BOOL IsCorrectAttr() const;
    BOOL GetCorrectAttr(B_CFigAttrDimCorrect* out) const;
    // The corrected value as a text form (arrangement 0 above the design
    // text, else after it; the corrected-value colour or the design text's)
    // and the strike-out lines: two lines through the design text's box,
    // the spacing apart. New forms, caller frees.
    B_FigNode* GetCorrect() const;
    std::vector<B_FigNode*> GetCancelLine() const;

    // End symbols of the span by the line's dimension attribute (tip type,
    // number, size times the scale factor); closed symbols take the fill
    // code of the line's tip attribute (291) when it has one. New forms.
    std::vector<B_FigNode*> GetTip(double scale) const;
    // TRUE when end symbols of the attribute fit inside the segment at the
    // scale: the segment is at least twice the symbol size long.
    static BOOL ChkTipAdd(const double seg[4], const B_CFigAttrDimDX& attr, double scale);
    // The end-symbol pair of the line (attribute 0 and the tip attribute).
    B_CIfTip GetIfTip(int flag = 0) const;

    // Gives the attribute to the span's line (attributes 0 and 1; with flag
    // 1 they are stored).
    BOOL ChgAttrDimMotif(const B_CFigAttrDimDX& attr, int flag);

    // ---- edits (every change recorded in the open alteration)
    // Every element moves by (dx, dy).
    void Move(double dx, double dy);
    // One text moves (the design text's correction follows it, being made
    // from it); with relayout 1 the measured and error texts are laid out
    // again after the design text.
    void MovePlan(double dx, double dy, int relayout = 0);
    void MoveMsr(double dx, double dy, int relayout = 0);
    void MoveErr(double dx, double dy, int relayout = 0);
    // A text turned by 180 degrees about the centre of its box.
    void PivotTurnPlan() { PivotTurn(0); }
    void PivotTurnMsr() { PivotTurn(4); }
    void PivotTurnErr() { PivotTurn(5); }
    void PivotTurn(int elem);
    // A text's box centre mirrored in the line through the segment (the
    // text keeps its reading direction).
    void MirrorText(int elem, const double axis[4]);
    // The base-point code of the design text (bhdlMovePosStrStatic).
    void ChgBaseType(int code);
    // The texts back at their birth place: the design text centred over
    // the dimension line at the attribute's text distance, the measured
    // and error texts after it.
    void InitStr();
    // How the dimension line runs past its extension lines: bit 1 beyond
    // extension line 2 (the start), bit 2 beyond extension line 1 (the end).
    int GetPullDirection() const;
    // The part of the dimension line beyond its extension line (the start
    // side when both); FALSE when it has none.
    BOOL GetPullAux(double seg[4]) const;
    // The crossing of the dimension line with extension line 1 (2).
    BOOL GetCrossAuxPull1(tagRPT* pt) const;
    BOOL GetCrossAuxPull2(tagRPT* pt) const;
    // Foot of extension line 2.
    BOOL GetTipPull2(tagRPT* pt) const;
    // The foot of extension line 1 (2) moves to the point; the line keeps
    // its far end.
    void StretchPull1(const tagRPT& foot);
    void StretchPull2(const tagRPT& foot);
    // The point of the span's shown elements nearest to (x, y); FALSE when
    // nothing is shown.
    BOOL NearPt(double x, double y, tagRPT* out) const;
    // Every element hidden.
    BOOL IsHideDimMotif() const;
    // An auxiliary span (the sign bit of its attribute word).
    BOOL IsAuxDimMotif() const;
    // Applies the current transformation matrix (bfigGetTransMatrix); xy:
    // the X and Y scales may differ (text sizes follow the Y scale).
    void Matx(BOOL xy);
    // Applies the matrix.
    void Magnify(const double m[6]);
    // Spacing of the texts for another scale factor (the sizes follow the
    // ratio of the factors).
    void ChgInterval(double fromScale, double toScale);

protected:
    B_FigNode* Text(int i) const;
    B_FigNode* Line(int i) const;
    void Hide(int elem, int hide);
    void SetText(int elem, const B_FigNode* form);
    std::string PlanText(double mm) const;
    // The design value of kind 0: the real dimension line's length (with
    // the base value on a cumulative span).
    double AuxValue() const;
    // Where InitStr puts the design text (its base point and angle).
    BOOL BirthPlace(double* x, double* y, double* ang) const;
    B_FigNode* m_pLine;
    B_FigNode* m_pSpan;
    int m_nIndex;
    BGB_CSheet* m_pSheet;
    B_CFigAttrDimDX m_attr;
    std::string m_front, m_back;
};

class NXBDRIVE_API BHDL_CDimDxMotif : public BHDL_CDimMotifBase {};
class NXBDRIVE_API BHDL_CDimAccMotif : public BHDL_CDimMotifBase {};
class NXBDRIVE_API BHDL_CDimStrMotif : public BHDL_CDimMotifBase {};

NXBDRIVE_API void bhdlFreeForms(std::vector<B_FigNode*>& forms);

// Base-point codes of texts (bits 16 to 19 of word 15 of a text record): 1
// left bottom, 2 centre bottom, 3 right bottom, 4 left top, 5 centre, 6
// centre top, 7 right top, 8 left middle, 9 right middle.
NXBDRIVE_API int bhdlTextBaseCode(const B_FigNode* text);
// Places the text so that the point of its box named by the code lies at
// (x, y), and records the code.
NXBDRIVE_API void bhdlMovePosStrStatic(B_FigNode* text, double x, double y, int code);
// The point of the text's box named by the code.
NXBDRIVE_API BOOL bhdlTextCodePoint(const B_FigNode* text, int code, tagRPT* pt);
// A form through a matrix (texts: position, angle and sizes by sizeFactor,
// the angle reflected when the matrix mirrors).
NXBDRIVE_API void bhdlTransformForm(B_FigNode* form, const double m[6], double sizeFactor);
