// Drawings of the base libraries.
//
// A drawing (BGB_CZum) is made of four parts, each a base class named as
// the callers name it: its undo state (BGB_CZumUndo), its layers
// (BGB_CZumLayer), its sheets (BGB_CZumSheet) and its paper, range and
// display data (BGB_CZumDispPrint); on top of them come its id, names,
// flags, scale, history records and equipment blocks.
//
// Drawings are made with bgbZumNew and freed with bgbZumDelete (the
// drawing start and end of the init registry do both, and the id registry
// gives the drawing its id with SetId).
//
// Units: drawing units are millimetres on the drawing; internal units are
// integers, BGB_ZUM_UNITS_PER_MM of them per drawing unit. The coordinate
// range of a drawing is a square centred on the origin whose side is one of
// 4e6, 4e7, 4e8 or 4e9 drawing units (range kinds 0 to 3).
//
// Modified state: the undo part counts the changes made since the last
// UndoReset; IsModified answers TRUE while that count is not zero or the
// drawing's changed flag is set, so a drawing that was imported (changed
// flag set, undo reset afterwards) still asks to be saved when it closes.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include <map>
#include "bapi.h"
#include "NXBCOMMN/BBATR_Attr.h"
#include "NXBCOMMN/BGB_CZumLayer.h"
#include "NXBCOMMN/BGB_CSheet.h"
#include "NXBCOMMN/bcmnCoord.h"

class BGB_CZum;
class BGB_CWin;
class BGB_CSheetGrp;

#define BGB_ZUM_UNITS_PER_MM 100.0

// The history file (BGB_CZum::CreateHistFile).
#define BGB_HIST_HEAD     72u
#define BGB_HIST_COUNT_AT 64u
#define BGB_HIST_BLOCK    76u
#define BGB_HIST_NAME_AT  12u          // in a record, its head included
#define BGB_HIST_KIND     0x54534948u  // "HIST"

// One history entry of a drawing.
struct BGB_ZumHist {
    DWORD edition;
    char name[41];
    char date[9];
    char time[5];
    char comment[256];
};

class NXBCOMMN_API BGB_CZumUndo {
public:
    BGB_CZumUndo() : m_nChanges(0) {}
    virtual ~BGB_CZumUndo() {}
    // Records one undoable change.
    void AddUndoStep() { ++m_nChanges; }
    DWORD GetUndoSteps() const { return m_nChanges; }
    // Forgets the undo steps (the mode is kept for callers; every mode
    // forgets all steps). The drawing's changed flag is left as it is.
    void UndoReset(int mode);
    BOOL IsModified() const;
    void SecureReset() {}
private:
    DWORD m_nChanges;
};

class NXBCOMMN_API BGB_CZumSheet {
public:
    BGB_CZumSheet();
    virtual ~BGB_CZumSheet();
    BGB_CZumSheet(const BGB_CZumSheet&) = delete;   // the sheets are owned
    BGB_CZumSheet& operator=(const BGB_CZumSheet&) = delete;
    int GetSheetCount() const { return (int)m_sheets.size(); }
    BGB_CSheet* GetSheetAt(int i) const;
    int IndexOfSheet(const BGB_CSheet* sheet) const;
    BGB_CSheet* GetCurrentSheet() const;
    BOOL SetCurrentSheet(BGB_CSheet* sheet);
    // Moves the sheet at index from to index to; FALSE when either is out of range.
    BOOL MoveSheet(int from, int to);
    // Places sheet right after the sheet pAfter (null: at the head, the
    // first place); FALSE when either is not a sheet of the drawing or both
    // are the same. The current sheet stays current.
    BOOL MoveSheet(BGB_CSheet* pAfter, BGB_CSheet* sheet);
    // The first sheet with this name (case-sensitive), the same use of the
    // drawing's scale and, when it has its own, the same scale.
    BGB_CSheet* FindSheet(const char* name, BOOL useZumScale, const BGB_Fraction* scale) const;
    BOOL IsXYSheetEditing(bool, bool) const { return FALSE; }

    // Used by binitSheetCreate / binitSheetDelete.
    void AppendSheet(BGB_CSheet* sheet);
    BOOL DetachSheet(BGB_CSheet* sheet);
    void DeleteAllSheets();
private:
    std::vector<BGB_CSheet*> m_sheets;
    int m_nCurrent;
    WORD m_wNextSheetId;
};

class NXBCOMMN_API BGB_CZumDispPrint {
public:
    BGB_CZumDispPrint();
    virtual ~BGB_CZumDispPrint();
    BGB_CZumDispPrint(const BGB_CZumDispPrint&) = delete;
    BGB_CZumDispPrint& operator=(const BGB_CZumDispPrint&) = delete;
    // The drawing's own paper kind and area.
    signed char GetPaperSize() const { return m_paperSize; }
    BYTE GetPaperPlacement() const { return m_placement; }
    const tagRAREA& GetPaperArea() const { return m_paperArea; }
    // The current paper of the drawing's sheet control: the active sheet
    // group's when the drawing has one, else the drawing's own.
    signed char GetCurPaperSize() const;
    const tagRAREA& GetCurPaperArea() const;
    // The paper area as four doubles (x1, y1, x2, y2): the drawing's own
    // (bSheet FALSE) or the current one (TRUE); FALSE for a NULL pointer.
    BOOL GetPaperArea(double* pArea, BOOL bSheet) const;
    // Sheet groups: made by AddSheetGrp, owned by the drawing; at most one
    // is active (NULL: none).
    BGB_CSheetGrp* AddSheetGrp();
    BGB_CSheetGrp* GetActiveSheetGrp() const { return m_pActiveGrp; }
    BOOL SetActiveSheetGrp(BGB_CSheetGrp* grp);
    // The groups in their order (the sheet control reorders them).
    std::vector<BGB_CSheetGrp*>& GetSheetGrps() { return m_groups; }
    const std::vector<BGB_CSheetGrp*>& GetSheetGrps() const { return m_groups; }
    BGB_CSheetControl* GetSheetControl() { return &m_sheetCtl; }
    // The active sheet group's paper scale rate and paper scale (rounded
    // and reduced integers); 1.0 and 1 / 1 without an active group.
    double GetActivePaperScaleRate() const;
    BGB_Fraction GetActivePaperScale() const;
    const tagRAREA& GetCoordRange() const { return m_range; }
    // 0..3 for a range 4e6, 4e7, 4e8, 4e9 wide; 0 for any other width.
    int GetRangeKind() const;
    double GetUnitsPerDrawingUnit() const { return BGB_ZUM_UNITS_PER_MM; }
    // Drawing units to internal units (rounded; clamped to 32 bits).
    long ToInternal(double v) const;
    // The drawing's own print margins (mm), in the order top, bottom,
    // left, right; the drawing's margin flag (BGB_CZum::GetMarginFlag) 0
    // says that they are printed with (while no sheet group is active).
    void SetPrintMargin(double top, double bottom, double left, double right);
    void GetPrintMargin(double* top, double* bottom, double* left, double* right) const;
    // The drawing's registered windows in the order of their ids: the first
    // for NULL, then the one after prev; NULL at the end.
    BGB_CWin* GetNextWin(const BGB_CWin* prev) const;

    // The coordinate record of the coordinate range (bcmnCoord.h).
    const BGB_CoordRec& GetCoordRec() const { return m_coord; }
    // The display record: the drawing's current zoom ratio and origin (those
    // of the window activated last; a ratio of 0 until then) and two state
    // words that an activation clears.
    struct DspRec {
        int zrat;
        LONG origin[2];
        DWORD state[2];
    };
    DspRec* GetDspRec() { return &m_dsp; }
    const DspRec* GetDspRec() const { return &m_dsp; }
    // Three redraw flags; a change of the coordinate size raises them
    // (1, 1, 0).
    BYTE GetRedrawFlag(int i) const { return (i >= 0 && i < 3) ? m_redraw[i] : 0; }
    void SetRedrawFlag(int i, BYTE v)
    {
        if (i >= 0 && i < 3) m_redraw[i] = v;
    }
protected:
    signed char m_paperSize;
    BYTE m_placement;
    tagRAREA m_paperArea;
    tagRAREA m_range;
    double m_margin[4];   // top, bottom, left, right
    BGB_CoordRec m_coord;
    DspRec m_dsp;
    BYTE m_redraw[3];
    std::vector<BGB_CSheetGrp*> m_groups;
    BGB_CSheetGrp* m_pActiveGrp;
    BGB_CSheetControl m_sheetCtl;
};

class NXBCOMMN_API BGB_CZum : public BGB_CZumUndo, public BGB_CZumLayer,
                              public BGB_CZumSheet, public BGB_CZumDispPrint {
public:
    BGB_CZum();
    ~BGB_CZum() override;
    BGB_CZum(const BGB_CZum&) = delete;
    BGB_CZum& operator=(const BGB_CZum&) = delete;

    WORD GetId() const { return m_wZid; }
    // A number no other drawing of the process has had: objects kept for a
    // drawing by its id tell by it that the id names another drawing now.
    DWORD GetSerial() const { return m_dwSerial; }
    void SetId(WORD zid) { m_wZid = zid; }
    WORD GetCurWid() const { return m_wCurWid; }
    void SetCurWid(WORD wid) { m_wCurWid = wid; }
    WORD GetEquipKind() const { return m_wEquip; }
    void SetEquipKind(WORD kind) { m_wEquip = kind; }

    // Texts.
    void SetPath(const char* s) { m_path = s ? s : ""; }
    const char* GetPath() const { return m_path.c_str(); }
    void SetFileName(const char* s) { m_fileName = s ? s : ""; }
    const char* GetFileName() const { return m_fileName.c_str(); }
    void SetSourcePath(const char* s) { m_sourcePath = s ? s : ""; }
    const char* GetSourcePath() const { return m_sourcePath.c_str(); }
    void SetWorkPath(const char* s) { m_workPath = s ? s : ""; }
    const char* GetWorkPath() const { return m_workPath.c_str(); }
    // Drawing name, number (marks changed and head-changed).
    void SetZumenName(const char* s);
    const char* GetZumenName() const { return m_zumenName.c_str(); }
    void SetNumber(const char* s);
    const char* GetNumber() const { return m_number.c_str(); }

    // The small setters of the document (see the table of the document's
    // drawing state): each marks the drawing changed.
    void SetAuthorName(const char* s);
    const char* GetAuthorName() const { return m_author.c_str(); }
    void SetHistoryKeeping(BYTE b);
    BYTE GetHistoryKeeping() const { return m_histKeep; }
    void SetHistoryOption(DWORD v);
    DWORD GetHistoryOption() const { return m_histOption; }
    BOOL SetDrawingKey(const char* s, int k);   // k = 1..4, at most 30 characters
    const char* GetDrawingKey(int k) const;
    BOOL SetPaperSize(signed char size, BOOL sheetOnly = FALSE);
    BOOL SetPaperPlacement(BYTE code);          // 1..4
    // Paper area in drawing units; marks the paper changed.
    void SetPaperArea(const tagRAREA& a);
    // Coordinate range: kind 0..3 (FALSE for other kinds); marks the paper
    // changed and sets the coordinate size of the kind.
    BOOL SetRangeKind(int kind);
    // Coordinate size s (the range -s/2..+s/2, bcmnCoord.h): FALSE for a
    // size that is not a positive finite number; otherwise the record is
    // rebuilt, notification 1018 goes out with the drawing id and the
    // redraw flags become 1, 1, 0.
    BOOL SetCoordSize(double s);
    // The current zoom ratio and origin of the display record
    // (notifications 1067 and 1068 with the drawing id).
    void SetCurZrat(int zrat);
    void SetCurOrigin(LONG x, LONG y);
    BOOL SetZumenScale(long numer, long denom);
    BGB_Fraction GetZumenScale() const { return m_scale; }
    // The two real values the drawing keeps for its scale: the scale factor
    // (numerator / denominator) and the paper factor, drawing units per
    // millimetre of paper (denominator / numerator).
    double GetScaleFactor() const { return m_scale.denom ? (double)m_scale.numer / m_scale.denom : 1.0; }
    double GetPaperFactor() const { return m_scale.numer ? (double)m_scale.denom / m_scale.numer : 1.0; }

    // Flags.
    BOOL IsChanged() const { return m_bChanged; }
    void SetChanged(BOOL b) { m_bChanged = b; }
    BOOL IsHeadChanged() const { return m_bHeadChanged; }
    void SetHeadChanged(BOOL b) { m_bHeadChanged = b; }
    BOOL IsPaperChanged() const { return m_bPaperChanged; }
    void SetPaperChanged(BOOL b) { m_bPaperChanged = b; }
    BOOL IsOtherChanged() const { return m_bOtherChanged; }
    void SetOtherChanged(BOOL b) { m_bOtherChanged = b; }
    BOOL IsReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(BOOL b) { m_bReadOnly = b; }
    // The untouched-new-drawing mark (a template that became a new drawing).
    BOOL IsStill() const { return m_bStill; }
    void SetStill(BOOL b) { m_bStill = b; }
    BOOL IsEmptyFile() const { return m_bEmptyFile; }
    void SetEmptyFile(BOOL b) { m_bEmptyFile = b; }
    BOOL IsHistWritten() const { return m_bHistWritten; }
    void SetHistWritten(BOOL b) { m_bHistWritten = b; }
    BOOL IsDiscard() const { return m_bDiscard; }
    void SetDiscard(BOOL b) { m_bDiscard = b; }
    BOOL IsSkipOnce() const { return m_bSkipOnce; }
    void SetSkipOnce(BOOL b) { m_bSkipOnce = b; }
    int GetReadNest() const { return m_nReadNest; }
    void IncReadNest() { ++m_nReadNest; }
    void DecReadNest() { if (m_nReadNest > 0) --m_nReadNest; }
    // Marks the drawing changed (changed flag and one undo step) and clears
    // the untouched-new-drawing mark.
    void MarkChanged();

    // History.
    BOOL GetZumHist(BGB_ZumHist* out) const;   // the latest entry; FALSE when none
    // The drawing's history file, written afresh from its history entries
    // (oldest first) into the system's temporary folder ("~hist<id>.tmp";
    // the drawing deletes it when it goes): a 72-byte head {"QUONHIST",
    // DWORD head size 72, DWORD record size 340, zeros, DWORD record count
    // 64 bytes into the head, 4 bytes 0}, then per entry one record of the
    // record stream (B_CFSEQ: 8-byte head of size and kind BGB_HIST_KIND)
    // holding a 76-byte block {DWORD edition, name (41 bytes), date (9),
    // time (5), 17 bytes 0} and the 256-byte comment. The name thus begins
    // 12 bytes into a record. FALSE when it cannot be written (the path is
    // then empty).
    BOOL CreateHistFile();
    const char* GetHistFilePath() const { return m_histFile.c_str(); }
    // Stores the entry: replaces the latest one when the edition is the
    // same, otherwise appends it.
    void SetZumHist(const BGB_ZumHist& h);
    // The next edition number; *hasPrev tells whether an entry exists.
    DWORD GetNextEdition(BOOL* hasPrev) const;
    int GetHistCount() const { return (int)m_hist.size(); }
    // Takes the latest entry back (the entry of a save that failed).
    BOOL RemoveLastHist();
    const BGB_ZumHist* GetHistAt(int i) const;
    void ClearHist() { m_hist.clear(); }

    // Version of the file the drawing was read from (major, minor, sub,
    // build) and the version number the converter reported (-1: none).
    void SetFileVersion(DWORD ma, DWORD mi, DWORD sub, DWORD build);
    const DWORD* GetFileVersion() const { return m_fileVer; }
    int GetVersionNo() const { return m_nVersionNo; }
    void SetVersionNo(int v) { m_nVersionNo = v; }

    DWORD GetPrintedCount() const { return m_dwPrinted; }
    void SetPrintedCount(DWORD n) { m_dwPrinted = n; }
    // The internal flag: set for drawings that the base libraries keep
    // without display (no preview, no auto-save).
    WORD GetInternalFlag() const { return m_wInternal; }
    void SetInternalFlag(WORD w) { m_wInternal = w; }
    // The handle of the drawing's temporary figures (the paper preview's).
    void* GetTempFigHandle() const { return m_pTempFig; }
    void SetTempFigHandle(void* p) { m_pTempFig = p; }

    // Group numbers of the figure tree (see bfigGetNextGrpNo).
    DWORD GetNextGrpNo() const { return m_dwNextGrp; }
    void SetNextGrpNo(DWORD n) { m_dwNextGrp = n; }

    // Raw equipment blocks by equipment kind, as a file carried them.
    void SetEquipBlock(WORD kind, const BYTE* data, DWORD size);
    const std::vector<BYTE>* GetEquipBlock(WORD kind) const;
    std::vector<WORD> GetEquipKinds() const;
    void ClearEquipBlocks() { m_equip.clear(); }

    // Settings texts the converter was handed for the drawing when it
    // opened it (two numbers and the text of each entry, in order); an
    // import starts them afresh.
    struct CnvText {
        int n1;
        int n2;
        std::string text;
    };
    void AddCnvText(int n1, int n2, const char* text) { m_cnvTexts.push_back(CnvText{n1, n2, text ? text : ""}); }
    int GetCnvTextCount() const { return (int)m_cnvTexts.size(); }
    const CnvText* GetCnvText(int i) const { return i >= 0 && i < GetCnvTextCount() ? &m_cnvTexts[i] : nullptr; }
    void ClearCnvTexts() { m_cnvTexts.clear(); }

    // What the equipment libraries keep on a drawing: the source of a
    // derived drawing (mark and drawing id), the second change mark, the
    // own-layer-names flag, application layer names and the equipment
    // settings object by equipment kind, the plan kind (2: a cross-section)
    // with the drawing the cross-section was taken from, and the level
    // record. A new drawing is not derived, has no marks, no names of its
    // own and levels of 0.
    struct LevelRec {
        double upper = 0.0;
        double ceil = 0.0;
        int kaidakaPriority = 0;
    };
    int GetSourceMark() const { return m_nSourceMark; }
    void SetSourceMark(int v) { m_nSourceMark = v; }
    WORD GetSourceZid() const { return m_wSourceZid; }
    void SetSourceZid(WORD zid) { m_wSourceZid = zid; }
    WORD GetChangeMark2() const { return m_wChangeMark2; }
    void SetChangeMark2(WORD v) { m_wChangeMark2 = v; }
    int GetOwnLayerNames() const { return m_nOwnLayerNames; }
    void SetOwnLayerNames(int v) { m_nOwnLayerNames = v; }
    // The application layer name of an equipment kind; "" when none is set.
    const char* GetAplLayerName(WORD kind) const;
    void SetAplLayerName(WORD kind, const char* name, int flag);
    void* GetEquipSettings(WORD kind) const;
    void SetEquipSettings(WORD kind, void* p);
    int GetPlanKind() const { return m_nPlanKind; }
    void SetPlanKind(int v) { m_nPlanKind = v; }
    WORD GetDanmenSourceZid() const { return m_wDanmenSourceZid; }
    void SetDanmenSourceZid(WORD zid) { m_wDanmenSourceZid = zid; }
    LevelRec* GetLevelRec() { return &m_level; }
    const LevelRec* GetLevelRec() const { return &m_level; }

    // A hidden drawing is one of the base libraries' own working drawings:
    // it has no window title of its own.
    BOOL IsHidden() const { return m_bHidden; }
    void SetHidden(BOOL b) { m_bHidden = b; }
    // What a cross-section (plan kind 2) shows: its name, its kind (1 front
    // section, 2 right side section, 3 free section) and its angle in
    // degrees. Whether it is still linked to the plan it was taken from is
    // BGB_CSide's to tell.
    void SetDanmenInfo(const char* name, int kind, double angle);
    const char* GetDanmenName() const { return m_danmenName.c_str(); }
    int GetDanmenKind() const { return m_nDanmenKind; }
    double GetDanmenAngle() const { return m_dDanmenAngle; }

    // Work files of the unsaved changes (the security save writes them
    // while the drawing is edited): the flag and three names; the first
    // two are names inside the temporary folder, the third a full path.
    void SetWorkFiles(BOOL flag, const char* first, const char* second, const char* third);
    BOOL HasWorkFiles() const { return m_bWorkFiles; }
    const char* GetWorkFileName(int k) const;   // k = 1..3; "" for another k
    // The drawing's component store (made by CreateComp, owned by the
    // drawing); null while it has none.
    class BCO_CComp* GetComp() const { return m_pComp; }
    class BCO_CComp* CreateComp();

    // Values of a new drawing that have no setter of their own: the
    // grid-symbol flag and the print-margin flag (0: the drawing's own
    // print margins are printed with, see GetPrintMargin).
    DWORD GetGridSymbol() const { return m_dwGridSymbol; }
    void SetGridSymbol(DWORD v) { m_dwGridSymbol = v; }
    BYTE GetMarginFlag() const { return m_byMarginFlag; }
    void SetMarginFlag(BYTE b) { m_byMarginFlag = b; }
    // The template manager's option word and option value, stored when the
    // drawing is prepared as a template.
    void SetTemplateOption(DWORD option, DWORD value)
    {
        m_dwTpltOption = option;
        m_dwTpltValue = value;
    }
    DWORD GetTemplateOption() const { return m_dwTpltOption; }
    DWORD GetTemplateOptionValue() const { return m_dwTpltValue; }

    // Unit code of the drawing's lengths as dimension values see them (1 mm,
    // 2 cm, 3 m, 4 inch; 1 for a new drawing), and the standard attribute
    // that new figures take.
    int GetUnitCode() const { return m_nUnitCode; }
    void SetUnitCode(int code) { m_nUnitCode = code; }
    const BBATR_StdAttr& GetCurStdAttr() const { return m_curStdAttr; }
    void SetCurStdAttr(const BBATR_StdAttr& a) { m_curStdAttr = a; }

private:
    DWORD m_dwSerial;
    int m_nUnitCode = 1;
    BBATR_StdAttr m_curStdAttr{0x2000, 0, 1, 0, 1};
    void Notify(DWORD id, WORD w1 = 0, WORD w2 = 0);
    WORD m_wZid;
    WORD m_wCurWid;
    WORD m_wEquip;
    std::string m_path, m_fileName, m_sourcePath, m_workPath;
    std::string m_zumenName, m_number, m_author;
    std::string m_keys[4];
    BYTE m_histKeep;
    DWORD m_histOption;
    BGB_Fraction m_scale;
    BOOL m_bChanged, m_bHeadChanged, m_bPaperChanged, m_bOtherChanged;
    BOOL m_bReadOnly, m_bStill, m_bEmptyFile, m_bHistWritten, m_bDiscard, m_bSkipOnce;
    int m_nReadNest;
    std::vector<BGB_ZumHist> m_hist;
    DWORD m_fileVer[4];
    int m_nVersionNo;
    DWORD m_dwPrinted;
    DWORD m_dwNextGrp;
    std::map<WORD, std::vector<BYTE>> m_equip;
    std::vector<CnvText> m_cnvTexts;
    int m_nSourceMark = 0;
    WORD m_wSourceZid = 0;
    WORD m_wChangeMark2 = 0;
    int m_nOwnLayerNames = 0;
    std::map<WORD, std::string> m_aplLayerNames;
    std::map<WORD, void*> m_equipSettings;
    int m_nPlanKind = 0;
    WORD m_wDanmenSourceZid = 0;
    LevelRec m_level;
    BOOL m_bHidden = FALSE;
    std::string m_danmenName;
    int m_nDanmenKind = 0;
    double m_dDanmenAngle = 0.0;
    BOOL m_bWorkFiles = FALSE;
    std::string m_workFiles[3];
    class BCO_CComp* m_pComp = nullptr;
    DWORD m_dwGridSymbol = 0;
    BYTE m_byMarginFlag = 1;
    DWORD m_dwTpltOption = 0;
    DWORD m_dwTpltValue = 0;
    WORD m_wInternal = 0;
    void* m_pTempFig = nullptr;
    std::string m_histFile;
};

// Plans and their cross-sections: the plan kind of a drawing (1 a plan with
// sections, 2 a cross-section, 0 any other) and what a cross-section's
// title shows. A cross-section is linked while the drawing it was taken
// from is open and is a plan with sections.
struct BGB_DanmenInf {
    std::string name;
    BOOL bLinked;
    int kind;
    double angle;
};
class NXBCOMMN_API BGB_CSide {
public:
    static int GetKindOfPlan(const BGB_CZum* zum);
    // FALSE for a drawing that is no cross-section.
    static BOOL GetDanmenInf(const BGB_CZum* zum, BGB_DanmenInf* out);
    // The ids of the open cross-sections taken from a plan, in id order.
    static std::vector<WORD> GetDanmenZids(const BGB_CZum* plan);
};

NXBCOMMN_API BGB_CZum* bgbZumNew(void);
NXBCOMMN_API void bgbZumDelete(BGB_CZum* zum);

// Width in drawing units of range kind 0..3 (4e6 .. 4e9); 0 for others.
NXBCOMMN_API double bgbRangeWidth(int kind);

// Standard papers: kinds 0..7 (A0..A4, B3..B5), 11 and 12 (B1, B2);
// 8 is the free size, 9 a user paper, 10 automatic.
NXBCOMMN_API BOOL bgbIsStdPaper(int kind);
// The standard paper lying (wider than high) in millimetres:
// (0, 0, long side, short side); FALSE for a kind that is no standard one.
NXBCOMMN_API BOOL bgbGetStdPaper(int kind, tagRAREA* area);

// The current drawing of the system object (NULL when none).
NXBCOMMN_API BGB_CZum* bgblzumGetCurrent();
// Names of a drawing from its data: a drawing without a file name takes
// its drawing name, or "図面<id>" when that is empty too.
NXBCOMMN_API void bgblzumSetNameData(BGB_CZum* zum);
// TRUE when another drawing than zid has this path (compared without case).
NXBCOMMN_API BOOL bgblzumCheckDuplicateOpen(const char* path, WORD zid);

// A drawing is being read while a guard lives (Instance is the innermost
// one). A guard made with 1 marks the reading; Cancel keeps what was read
// when the guard ends (the guard's restore is cancelled).
class NXBCOMMN_API BGB_CZumReadFlagCtrl {
public:
    explicit BGB_CZumReadFlagCtrl(int flag);
    ~BGB_CZumReadFlagCtrl();
    static BGB_CZumReadFlagCtrl* Instance();
    void Cancel() { m_bCancelled = TRUE; }
    BOOL IsCancelled() const { return m_bCancelled; }
    int GetFlag() const { return m_nFlag; }
private:
    int m_nFlag;
    BOOL m_bCancelled;
    BGB_CZumReadFlagCtrl* m_pOuter;
};

// The last-updated-figure service: it records the figure changed last,
// except while it sleeps (Sleep and WakeUp nest).
class NXBCOMMN_API BGB_CLastUpFig {
public:
    static void Sleep();
    static void WakeUp();
    static BOOL IsAwake();
    static void SetLastUpFig(void* figure);
    static void* GetLastUpFig();
};
