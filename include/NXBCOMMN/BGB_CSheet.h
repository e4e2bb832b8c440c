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
#include <vector>
#include "bapi.h"
#include "NXBCOMMN/BBATR_Attr.h"
#include "NXBLIBRY/B_UID.h"

class BGB_CZum;
class BGB_CSheet;
class BGB_CSheetGrp;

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

    // The sheet's id among all sheets and groups of the process (a copy of
    // a sheet gets a new one).
    const B_UID& GetUid() const { return m_uid; }

    // The state that the sheet commands of the command interpreter keep
    // (the interpreter runs no drawing commands here, so they change only
    // through these setters):
    //  - the sheet kind: 0 an ordinary sheet; 1 to 3 sheets of a kind of
    //    the base libraries (2 real-size editing, 3 direct editing);
    //  - the flag byte (bit 1, value 2: the sheet is locked for editing);
    //  - static edit (the sheet stays editable behind the current one) and
    //    static display (it stays shown behind the current one);
    //  - the Y extension ratio (a direct-edit sheet drawn stretched);
    //  - editable (not read-only), extension data by kind (1 to 8);
    //  - whether it may become the current sheet, and whether editing is on
    //    for it now.
    // A new sheet is of kind 0, flags 0, static edit and display off, no
    // ratio, editable, without extension data, may become current, and is
    // not being edited now.
    int GetSheetKind() const { return m_nKind; }
    void SetSheetKind(int kind) { m_nKind = kind; }
    BYTE GetSheetFlag() const { return m_byFlag; }
    void SetSheetFlag(BYTE flag) { m_byFlag = flag; }
    BOOL IsStaticEditOn() const { return m_bStaticEdit; }
    void SetStaticEdit(BOOL on) { m_bStaticEdit = on; }
    BOOL IsStaticDispOn() const { return m_bStaticDisp; }
    void SetStaticDisp(BOOL on) { m_bStaticDisp = on; }
    BOOL IsSetExtRatioY() const { return m_bExtRatioY; }
    void SetExtRatioY(BOOL on) { m_bExtRatioY = on; }
    BOOL IsEditable() const { return m_bEditable; }
    void SetEditable(BOOL on) { m_bEditable = on; }
    BOOL IsSetExtData(int kind) const { return kind >= 1 && kind <= 8 && (m_byExtData & (1u << (kind - 1))); }
    void SetExtData(int kind, BOOL on);
    BOOL IsCurrentEnabled() const { return m_bCurEnabled; }
    void SetCurrentEnabled(BOOL on) { m_bCurEnabled = on; }
    BOOL IsNowEditOn() const { return m_bNowEdit; }
    void SetNowEdit(BOOL on) { m_bNowEdit = on; }

    // The sheet group the sheet belongs to; null: the drawing's normal
    // group.
    BGB_CSheetGrp* GetSheetGrp() const { return m_pGrp; }
    void SetSheetGrp(BGB_CSheetGrp* grp) { m_pGrp = grp; }

    // A name and number for a copy of this sheet: the name followed by
    // "(n)" with the smallest n from 2 that no sheet of the drawing carries
    // (compared without regard to case; the name is cut where a character
    // ends so that the whole fits the 31 bytes a name keeps), and the
    // number the copy gets when it is appended (the sheet count + 1).
    // FALSE without a drawing or a buffer of fewer than 32 bytes.
    BOOL MakeSheetNames(char* pszName, int cbName, int* pNumber) const;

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
    B_UID m_uid;
    int m_nKind = 0;
    BYTE m_byFlag = 0;
    BOOL m_bStaticEdit = FALSE;
    BOOL m_bStaticDisp = FALSE;
    BOOL m_bExtRatioY = FALSE;
    BOOL m_bEditable = TRUE;
    BYTE m_byExtData = 0;
    BOOL m_bCurEnabled = TRUE;
    BOOL m_bNowEdit = FALSE;
    BGB_CSheetGrp* m_pGrp = nullptr;
};

// A new id for a sheet or a sheet group, unique in the process.
NXBCOMMN_API B_UID bgbNewUid();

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
    // The group's name (at most 31 bytes are kept, cut where a character
    // ends); names need not be unique.
    void SetGrpName(const char* name);
    const char* GetGrpName() const { return m_name.c_str(); }
    // The sheet that was current while the group was active last (null:
    // none yet).
    BGB_CSheet* GetCurSheet() const { return m_pCurSheet; }
    void SetCurSheet(BGB_CSheet* sheet) { m_pCurSheet = sheet; }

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
    BGB_CSheet* m_pCurSheet = nullptr;
};

// The sheet control of a drawing: its sheet groups in order, the normal
// group (the sheets of no group, named "ﾓﾃﾞﾙ" on the tabs) and the active
// group. The sheets of a group are the drawing's sheets that belong to it,
// in the drawing's order. Made with the drawing (BGB_CZum::GetSheetControl).
class NXBCOMMN_API BGB_CSheetControl {
public:
    explicit BGB_CSheetControl(BGB_CZum* zum) : m_pZum(zum) {}
    int GetGrpCount() const;
    BGB_CSheetGrp* GetGrpAt(int i) const;
    int IndexOfGrp(const BGB_CSheetGrp* grp) const;
    // The group with this id; null for the empty id or none.
    BGB_CSheetGrp* FindGrp(const B_UID& uid) const;
    // The active group; null while the normal group is active.
    BGB_CSheetGrp* GetActiveGrp() const;
    BOOL IsNormalGrpActive() const { return GetActiveGrp() == nullptr; }
    // Makes a group of the drawing active (null: the normal group); the
    // group that was active keeps the drawing's current sheet as its own
    // when that sheet is one of its sheets. FALSE for a group of another
    // drawing.
    BOOL SetActiveGrp(BGB_CSheetGrp* grp);
    // Moves grp before (bBefore) or after the reference group; FALSE when
    // either is not a group of the drawing or both are the same.
    BOOL MoveGrp(BGB_CSheetGrp* ref, BGB_CSheetGrp* grp, BOOL bBefore);
    // The sheets of a group (null: the normal group), in the drawing's order.
    std::vector<BGB_CSheet*> GetGrpSheets(const BGB_CSheetGrp* grp) const;
    // The sheet that was current while the group (null: the normal group)
    // was active last, when it is still one of the group's sheets; else null.
    BGB_CSheet* GetGrpCurSheet(const BGB_CSheetGrp* grp) const;

private:
    BGB_CZum* m_pZum;
    BGB_CSheet* m_pNormalCur = nullptr;   // the normal group's sheet of the last time
};
