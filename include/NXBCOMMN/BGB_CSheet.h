// Sheets of a drawing.
//
// A sheet has a name, its own scale or none (then the drawing's scale
// applies), a colour that is enabled or not, and the top figures of the
// drawing driver that lie on it. The figures belong to the drawing driver
// (NXBDRIVE, a higher library): the sheet only keeps the first and last top
// figure of its chain, and when it is destroyed it calls the procedure the
// driver installed with bgbSetSheetFigureFree to free them.
#pragma once
#include <windows.h>
#include <string>
#include "bapi.h"
#include "NXBCOMMN/BBATR_Attr.h"
#include "NXBLIBRY/B_UID.h"

class BGB_CZum;
class BGB_CSheet;

typedef void (*BGB_SheetFigureFreeProc)(BGB_CSheet* sheet);
NXBCOMMN_API void bgbSetSheetFigureFree(BGB_SheetFigureFreeProc proc);

class NXBCOMMN_API BGB_CSheet {
public:
    explicit BGB_CSheet(BGB_CZum* zum);
    ~BGB_CSheet();
    BGB_CSheet(const BGB_CSheet&) = delete;
    BGB_CSheet& operator=(const BGB_CSheet&) = delete;

    BGB_CZum* GetZum() const { return m_pZum; }
    WORD GetSheetId() const { return m_wId; }
    void SetSheetId(WORD id) { m_wId = id; }

    // Name (at most 31 characters are kept); with mark the drawing is
    // marked changed (the notify flag is kept for callers).
    BOOL SetSheetName(const char* name, int notify, int mark);
    const char* GetSheetName() const { return m_name.c_str(); }

    // Scale: NULL makes the sheet use the drawing's scale. A scale with a
    // numerator or denominator of 0 or less is refused.
    BOOL SetScale(const BGB_Fraction* scale);
    BOOL HasOwnScale() const { return m_bOwnScale; }
    // The sheet's own scale, or the drawing's when it has none.
    BGB_Fraction GetScale() const;

    // Colour: bCheck asks whether the sheet's colour is enabled.
    BOOL IsEnableColor(bool bCheck) const { return bCheck ? m_bColor : TRUE; }
    // The colour record: first word the colour value; the second word 1
    // while it is enabled.
    const DWORD* GetColor(bool bCheck) const;
    void SetColor(BBATR_Color color);
    void SetDisableColor();

    // Top figures (the drawing driver's nodes, opaque here).
    void* GetFirstTop() const { return m_pFirstTop; }
    void* GetLastTop() const { return m_pLastTop; }
    void SetTopChain(void* first, void* last) { m_pFirstTop = first; m_pLastTop = last; }
    DWORD GetFigureCount() const { return m_nFigures; }
    void SetFigureCount(DWORD n) { m_nFigures = n; }

private:
    BGB_CZum* m_pZum;
    WORD m_wId;
    std::string m_name;
    BOOL m_bOwnScale;
    BGB_Fraction m_scale;
    BOOL m_bColor;
    DWORD m_color[2];
    void* m_pFirstTop;
    void* m_pLastTop;
    DWORD m_nFigures;
};

// Creates a sheet in the drawing (appended after its sheets) and answers
// it; with bCurrent the new sheet becomes the current sheet. name may be
// NULL (the sheet is then named "Sheet<n>").
NXBCOMMN_API BGB_CSheet* binitSheetCreate(BGB_CZum* zum, int bCurrent, const char* name);
// Removes a sheet from its drawing and destroys it with its figures.
NXBCOMMN_API BOOL binitSheetDelete(BGB_CSheet* sheet);

// A sheet group of a drawing: a name, a paper of its own (kind, size in
// millimetres, paper area in drawing units) at a paper scale, with margins
// of its own. When a group is the drawing's active one, the drawing's
// current paper is the group's (BGB_CZum::GetCurPaperSize, GetPaperArea
// with bSheet TRUE). The margin-usage flag 0 means the group's margins are
// its own (they are printed with); other values (1: the standard margins
// of the paper kind) leave them to the print settings.
//
// The paper scale is kept as a numerator and a denominator (reals; 1 and 1
// for a new group); the paper scale rate is their quotient. Setting a rate
// sets the numerator to it and the denominator to 1.
class NXBCOMMN_API BGB_CSheetGrp {
public:
    explicit BGB_CSheetGrp(BGB_CZum* zum);
    BGB_CZum* GetZum() const { return m_pZum; }
    const B_UID& GetUid() const { return m_uid; }
    // The name (at most 31 characters are kept, cut where a character
    // ends).
    void SetGrpName(const char* name);
    const char* GetGrpName() const { return m_name.c_str(); }

    signed char GetPaperSize() const { return m_paperSize; }
    void SetPaperSize(signed char kind) { m_paperSize = kind; }
    double GetPaperWidth() const { return m_dWidth; }
    double GetPaperHeight() const { return m_dHeight; }
    void SetPaperDimension(double width, double height);
    double GetPaperScaleRate() const { return m_dScaleDenom != 0.0 ? m_dScaleNumer / m_dScaleDenom : 1.0; }
    void SetPaperScaleRate(double rate);
    // FALSE (nothing changed) unless both are positive finite numbers.
    BOOL SetPaperScale(double numer, double denom);
    double GetPaperScaleNumer() const { return m_dScaleNumer; }
    double GetPaperScaleDenom() const { return m_dScaleDenom; }
    // The paper scale as integers: bRound rounds each term to the nearest
    // integer (at least 1), bReduce then divides both by their greatest
    // common divisor; without bRound the terms are truncated.
    BGB_Fraction GetPaperScale(BOOL bRound, BOOL bReduce) const;
    const tagRAREA& GetPaperArea() const { return m_area; }
    void SetPaperArea(const tagRAREA& a) { m_area = a; }

    int GetMarginUsageFlag() const { return m_nMarginUse; }
    void SetMarginUsageFlag(int n) { m_nMarginUse = n; }
    void GetMargin(double* top, double* bottom, double* left, double* right) const;
    void SetMargin(double top, double bottom, double left, double right);

private:
    BGB_CZum* m_pZum;
    B_UID m_uid;
    std::string m_name;
    signed char m_paperSize;
    double m_dWidth, m_dHeight;
    double m_dScaleNumer, m_dScaleDenom;
    tagRAREA m_area;
    int m_nMarginUse;
    double m_margin[4];   // top, bottom, left, right
};
