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
// Text forms. The geometry is x, y, height, angle; the node's text holds
// the text record:
//   0..57   style: width (double at 0), spacing (double at 8), the rest 0
//   58      style bits (0x02: full-width digits)
//   60      flag word 15 (32 bits; bits 0 to 23 flags, the top byte is the
//           first byte of the strings)
//   63      the text, its zero, the font name, its zero
//   then    with flag 0x4000 a tail of 13 bytes and a 32-bit alignment word
// Every access to a text record is bounded by the record.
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

// Text record.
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

// Dimension spans. The object wraps a line and one of its spans (by node
// or by index among the spans, 0 the first) and reads the span's elements.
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
    // The design front and back texts of the span (attribute 2, slot 0).
    std::string GetFrontPlan() const;
    std::string GetBackPlan() const;

    // Correction (attribute 6): the corrected value as a text form above
    // the design text, and two strike-out lines through the design text.
    BOOL IsCorrectAttr() const;
    BOOL GetCorrectAttr(B_FigAttrDimCorrect* out) const;
    B_FigNode* GetCorrect() const;                       // new form, caller frees
    std::vector<B_FigNode*> GetCancelLine() const;       // new forms, caller frees

    // End symbols at both ends of the dimension line by the line's
    // dimension attribute (tip type, number, size times the scale factor):
    // arrows as open polylines (filled triangles for types 8 to 10 and the
    // filled arrow 9), circles for type 0, ticks for the others. New forms.
    std::vector<B_FigNode*> GetTip(double scale) const;

    // Gives the attribute to the span's line (attributes 0 and 1; with flag
    // 1 they are stored).
    BOOL ChgAttrDimMotif(const B_CFigAttrDimDX& attr, int flag);

protected:
    B_FigNode* Text(int i) const;
    B_FigNode* Line(int i) const;
    B_FigNode* m_pLine;
    B_FigNode* m_pSpan;
    int m_nIndex;
};

class NXBDRIVE_API BHDL_CDimDxMotif : public BHDL_CDimMotifBase {};
class NXBDRIVE_API BHDL_CDimAccMotif : public BHDL_CDimMotifBase {};
class NXBDRIVE_API BHDL_CDimStrMotif : public BHDL_CDimMotifBase {};

NXBDRIVE_API void bhdlFreeForms(std::vector<B_FigNode*>& forms);
