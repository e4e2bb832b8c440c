// The system object of the base libraries and the id registries.
//
// BGB_sCSys is the one BGB_CSys of the process. Its slots are named by
// role; callers use the names, never offsets.
//
// Folders (every text ends with "\"):
//   program      the folder of the running program (the .exe)
//   data root    VQ_DATA_ROOT when that environment variable is set,
//                else %APPDATA%\BRENORG\VtoQCv\1.10\ ; below it:
//   common data  <root>Common\ , equipment data <root>Equip\ ,
//   user <root>User\ , work <root>Work\ , temp <root>Temp\ ;
//   the shift folder <root>VerShift\ (the pending environment shifts;
//   named here, made by the shift itself when it writes there; it is known
//   before the folders are set up, as the shift runs first at start-up).
// bgbSysSetUpFolders makes them (and the root) on first start; the first
// call of bgblsysGetRegInfoAndSetPathData runs it.
// The "current equipment" folders add the equipment's sub-folder:
// "Aircon\" for kind 5, "Sanitary\" for kind 6, none for the others.
//
// Drawing ids are 1..65534, given out lowest free first; window ids are
// 1..65534 per drawing. Lookups of a missing id answer NULL and leave the
// last error 0x21000002.
#pragma once
#include <windows.h>
#include "bapi.h"
#include "NXBCOMMN/bcmVersion.h"
#include "NXBCOMMN/BBATR_Attr.h"
#include "NXBCOMMN/BGB_CAttrSet.h"
#include <string>
#include <vector>

class BGB_CZum;
class BGB_CWin;
class BGB_CSheetGrp;
class B_CFSEQ;
class BFR_CFrameManager;   // the frame-manager interface of the program's frame sets
class CString;

#define BGB_EQUIP_MAX 32           // per-kind table entries (kinds 0..31)
#define BGB_ERR_NOT_FOUND 0x21000002

// Equipment record procedures installed per equipment kind. The reader
// takes the drawing's file name, the file's version, the drawing, the
// record stream and the block's start and end positions; the writer and
// the difference writer take the file name, the drawing, the stream and
// the start position and give back the bytes written. Each answers 1 on
// success, 0 on failure.
typedef int (*BGB_ZUMREADPROC)(const char* file, BCM_CVersion& fileVersion, BGB_CZum* zum, B_CFSEQ* seq,
                               DWORD start, DWORD end);
typedef int (*BGB_ZUMWRITEPROC)(const char* file, BGB_CZum* zum, B_CFSEQ* seq, DWORD start, DWORD* total);
typedef int (*BGB_ZUMSABUNPROC)(const char* file, BGB_CZum* zum, B_CFSEQ* seq, DWORD start, DWORD* total);
// Shell callback of the program (codes 1..6); its answer may carry a
// pointer, so it is pointer-sized.
typedef LRESULT (*BGB_SHELLCALLBACK)(int code, WPARAM wParam, LPARAM lParam);

// Main-window placement kept between sessions (the base libraries read it
// at the first system start and write it at the system end).
struct BGB_WndPlacement {
    DWORD bMaximized;
    DWORD left, top, width, height;
};

// Placement record of the DWF tool bar (56 bytes): the dock bar id, the
// docked and floating sizes, the bar window's screen position, the pane
// sizes of the state the bar is in, and the expanded and visible flags.
// It is kept with the main window's placement.
struct BGB_DwfBarRecord {
    DWORD dwDockBarId;
    LONG cxDocked, cyDocked, cxFloating, cyFloating;
    LONG left, top;
    DWORD dwUnused;
    double dPane[2];
    BYTE bExpanded;
    BYTE bVisible;
    BYTE byUnused[6];
};
static_assert(sizeof(BGB_DwfBarRecord) == 56, "DWF bar record");

// User settings of the system object. They live in the program's key,
// section "General" (bcmnregGetComnInfo): "AutoSaveInterval" holds the
// auto-save interval in minutes as a decimal text (0 switches auto-save
// off); "DefDirectory<kind>" the default drawing folder of a file kind.
// Load reads them; the getters load once when nothing was read yet. A
// missing or malformed interval (not digits only, or above 1440) gives the
// default of 10 minutes; a missing folder gives the user folder.
//
// Further numbers of the same section, each a decimal text (missing or
// malformed: the default):
//   "TmpFileTerm"      days a temporary file of the temporary folder may
//                      stay at the exit of the last instance (0 to 3650;
//                      default 0: none stays);
//   "ZumenBackup"      1 writes a backup of every Quon drawing read (0 or
//                      1; default 0);
//   "ZumenBackupTerm"  days a backup stays valid (1 to 3650; default 7).
//
// The display options of the drawing driver (fat-vector display, line
// fonts drawn separately, arc display mode, display scale mode) are kept
// for the session only; a conversion job sets them for the files it opens.
// The item states that the frame machinery keeps for the frame managers:
// whether an item (a command id) is there to be shown.
class NXBCOMMN_API BGB_CItemState {
public:
    virtual BOOL IsItemAvailable(DWORD dwId) = 0;
    virtual ~BGB_CItemState();
};

class NXBCOMMN_API BGB_CSys_UserSet {
public:
    BGB_CSys_UserSet();
    BOOL Load();
    DWORD GetAutoSaveInterval();
    // Sets the interval and writes it to the registry (FALSE when it
    // cannot be written or is above 1440).
    BOOL SetAutoSaveInterval(DWORD minutes);
    // Default drawing folder of a file kind (ends with "\").
    void GetDefDirectory(CString* out, int kind);
    // The main window's placement kept from one run to the next: value
    // "MainWindowPlacement" of the "General" section, the text
    // "maximised,left,top,width,height" (decimal, left and top may be
    // negative). Load fills the record (all zero when the value is missing
    // or malformed; the main frame places such a record itself) and
    // answers whether a value was read; Save writes the record.
    BOOL LoadWndPlacement(BGB_WndPlacement* placement);
    BOOL SaveWndPlacement(const BGB_WndPlacement& placement);

    WORD GetTmpFileTerm();
    BOOL IsZumenBackup();
    WORD GetZumenBackupTerm();

    void SetFatVectorDisp(BOOL on) { m_bFatVector = on; }
    BOOL IsFatVectorDisp() const { return m_bFatVector; }
    void SetLineFontSeparate(int a, int b)
    {
        m_nLineFontSep[0] = a;
        m_nLineFontSep[1] = b;
    }
    void GetLineFontSeparate(int* a, int* b) const
    {
        *a = m_nLineFontSep[0];
        *b = m_nLineFontSep[1];
    }
    void SetArcDispMode(int mode) { m_nArcDispMode = mode; }
    int GetArcDispMode() const { return m_nArcDispMode; }
    void SetDispScaleMode(int mode) { m_nDispScaleMode = mode; }
    int GetDispScaleMode() const { return m_nDispScaleMode; }

    // The sheet tabs of the drawing windows (kept for the session): the tab
    // mode (0 the sheets of the active group, 1 one tab per group, 2 the
    // sheets with the group's name in a caption box), the sheet group that
    // group commands act on, and six tab styles by kind (0 the current
    // tab, 1 static edit, 2 static display, 3 other sheets, 4 locked
    // sheets, 5 group tabs and the caption): font face, bold, italic,
    // underline, background and text colour. Kinds outside 0 to 5 answer
    // those of kind 3.
    struct TabStyle {
        char szFont[LF_FACESIZE];
        BOOL bBold;
        BOOL bItalic;
        BOOL bLine;
        COLORREF crBack;
        COLORREF crText;
    };
    int GetSheetGrpTab() const { return m_nSheetGrpTab; }
    void SetSheetGrpTab(int mode) { m_nSheetGrpTab = mode; }
    void TargetSheetGrp(BGB_CSheetGrp* grp) { m_pTargetGrp = grp; }
    BGB_CSheetGrp* GetTargetSheetGrp() const { return m_pTargetGrp; }
    const char* GetTabTextFont(int kind) const { return Style(kind).szFont; }
    BOOL IsTabTextBold(int kind) const { return Style(kind).bBold; }
    BOOL IsTabTextItalic(int kind) const { return Style(kind).bItalic; }
    BOOL IsTabTextLine(int kind) const { return Style(kind).bLine; }
    COLORREF GetTabBackColor(int kind) const { return Style(kind).crBack; }
    COLORREF GetTabTextColor(int kind) const { return Style(kind).crText; }
    BOOL SetTabStyle(int kind, const TabStyle& style);
    // The drawing background's type: 0 follows the system's window colour,
    // 1 a colour of its own.
    int GetBackType() const { return m_nBackType; }
    void SetBackType(int type) { m_nBackType = type; }

    // The current pen (by layer at start), the user's line patterns and
    // the history of layer patterns (BGB_CAttrSet.h).
    BBATR_Color GetCurPenColor() const { return m_pen.color; }
    BBATR_LineType GetCurPenLineType() const { return m_pen.type; }
    BBATR_LineWidth GetCurPenLineWidth() const { return m_pen.width; }
    void SetCurPen(BBATR_Color color, BBATR_LineType type, BBATR_LineWidth width)
    {
        m_pen.color = color;
        m_pen.type = type;
        m_pen.width = width;
    }
    std::vector<BGB_CAttrPattern>& GetAttrPatterns() { return m_pen.linePatterns; }
    BGB_CLayerPatternList& GetLayerPattern() { return m_pen.layerPatterns; }

    enum { DEFAULT_AUTOSAVE = 10, MAX_AUTOSAVE = 1440, MAX_TERM = 3650, DEFAULT_BACKUP_TERM = 7 };
    enum { TAB_STYLES = 6 };

private:
    BOOL m_bLoaded;
    DWORD m_dwAutoSave;
    WORD m_wTmpFileTerm;
    BOOL m_bZumenBackup;
    WORD m_wBackupTerm;
    BOOL m_bFatVector;
    int m_nLineFontSep[2];
    int m_nArcDispMode;
    int m_nDispScaleMode;
    const TabStyle& Style(int kind) const { return m_tab[(kind >= 0 && kind < TAB_STYLES) ? kind : 3]; }
    int m_nSheetGrpTab = 0;
    BGB_CSheetGrp* m_pTargetGrp = nullptr;
    TabStyle m_tab[TAB_STYLES];
    int m_nBackType = 0;
    BGB_CPenSet m_pen;
};

// Help object of the system object: the help name (context) in force and
// the flag that help was asked from the menu.
class NXBCOMMN_API BGB_CHelp {
public:
    BGB_CHelp() : m_dwHelpName(0), m_bMenu(FALSE) {}
    void SetHelpName(DWORD name) { m_dwHelpName = name; }
    DWORD GetHelpName() const { return m_dwHelpName; }
    void FlagOnMenu() { m_bMenu = TRUE; }
    void FlagOffMenu() { m_bMenu = FALSE; }
    BOOL IsFlagOnMenu() const { return m_bMenu; }
    // Help on a topic of the windows (the overview 28, the magnifier 31):
    // the topic becomes the help in force; recorded in the trace
    // ("BGB_CHelp::OnHelp(topic)"). The help files are not part of this
    // system.
    void OnHelp(DWORD topic);
    // Help asked of a dialog (WM_COMMANDHELP): its lParam, the dialog's
    // help id and the help context; the context becomes the last topic;
    // recorded as "BGB_CHelp::OnCommandHelp(lParam,helpId,context)". TRUE.
    BOOL OnCommandHelp(LPARAM lParam, UINT nIDHelp, DWORD context);
    DWORD GetLastTopic() const { return m_dwTopic; }
    // The menu flag checked before a topic is shown: it is cleared, and the
    // help name in force gets the menu's offset 0x10000 when it was set
    // (recorded as "BGB_CHelp::CheckMenu(flag)").
    void CheckMenu();
    // Shows the topic of a help context (recorded as
    // "BGB_CHelp::ShowContextTopic(0xCONTEXT)"); it becomes the last topic.
    void ShowContextTopic(DWORD context);

private:
    DWORD m_dwHelpName;
    BOOL m_bMenu;
    DWORD m_dwTopic = 0;
};

// Product record filled by the equipment library; when its flag is set it
// takes precedence over the base libraries' version data (the version box
// shows it): name, major and minor version and build (wNum[0..2]), and the
// copyright text.
struct BGB_ProductInfo {
    int nFlag;
    char szName[32];
    WORD wNum[3];
    char szCopyRight[128];
};

// Current template record: path and use flag.
struct BGB_TemplateInfo {
    char szPath[MAX_PATH];
    int bUse;
};

// Text styles of the system (the word table): style n (0 to 15) gives the
// height, width and character spacing of new texts, their flag byte and
// their font. Every style starts as height 2.5, width 2.0, spacing 0.5,
// flags 0 and an empty font (the system's vector font).
struct BGB_StringStyle {
    double height;
    double width;
    double spacing;
    BYTE flags;
    char font[32];
};
class NXBCOMMN_API BGB_CWord {
public:
    enum { STYLES = 16 };
    BGB_CWord();
    // FALSE (and nothing copied) for a number outside 0 to 15.
    BOOL GetStringAttr(int no, BGB_StringStyle* out) const;
    BOOL SetStringAttr(int no, const BGB_StringStyle& style);
    // The pattern name of a style ("パターン<n>" until one is set); "" for a
    // number outside 0 to 15.
    const char* GetPatternName(int no) const;
    BOOL SetPatternName(int no, const char* name);
    // The display mode of the text settings item: on, the current
    // pattern's name is shown instead of its sizes.
    BOOL GetDispMode() const { return m_bDispMode; }
    void SetDispMode(BOOL on) { m_bDispMode = on; }

private:
    BGB_StringStyle m_style[STYLES];
    char m_names[STYLES][32];
    BOOL m_bDispMode = FALSE;
};

// What the drawing views read of the system object: the hover delay, the
// wheel and middle-button modes, the cursor mode and shape, the last mouse
// record of the command interpreter and the point record of the context
// menu, the zoom factors of a zoom step, the child-maximised value, the
// rubber-band anchor of the draft and the switch that keeps the current
// drawing when a magnifier is activated.
struct BGB_MouseRec {
    tagRPT pt;
    WORD wid;
    WORD zid;
};
struct BGB_CtxMenuPt {
    tagRPT pt;
    WORD wid;
    WORD zid;
    BYTE flag;
};
struct BGB_CSys_ViewSet {
    UINT nHoverDelay = 500;       // milliseconds
    int nWheelMode = 0;           // 0: plain wheel scrolls vertically (see the view)
    int bMiddleEnter = 0;         // set: the middle button acts as Enter; clear: it pans
    BYTE byCursorMode = 0;        // 1 to 6
    BYTE byCursorShape = 0;       // 1 to 15
    BGB_MouseRec lastMouse{};
    BGB_CtxMenuPt ctxMenuPt{};
    double dZoomUpFactor = 2.0;   // a zoom-up step divides the ratio by it
    double dZoomDownFactor = 0.5; // a zoom-down step divides the ratio by it
    int bChildMaximized = 0;
    WORD wRubbZid = 0;            // rubber-band anchor: drawing and real point
    tagRPT rubbPt{};
    int bKeepCurZid = 0;
};

// The coordinate input settings: the rounding ("marume") mode and its two
// values. Mode 0 rounds to a grid of two intervals, which are the same
// snap interval when they are equal; any other mode takes the second
// value as the interval (mode 1 is the angle-and-length input).
struct BGB_CSys_CoordSet {
    int nMarumeMode = 0;
    double dMarume[2] = {0.0, 0.0};
    // The mode; the two values when asked for.
    int GetMarumeMode(double* pFirst = nullptr, double* pSecond = nullptr) const
    {
        if (pFirst) *pFirst = dMarume[0];
        if (pSecond) *pSecond = dMarume[1];
        return nMarumeMode;
    }
};

// What the command interpreter keeps of the commands run: the texts typed
// into the command-parameter edit (oldest first), the current command's
// name and sub-command number, and the flag that the last Enter came from
// a menu.
struct BGB_CSys_ExecStatus {
    std::vector<std::string> inputHistory;
    char szCurCmd[64] = "";
    WORD wCurSubCmd = 0;
    // The parameter the interpreter waits for: its type (1 an integer, 2 a
    // real, 4 two reals, 8 a text, 0 none) and its value.
    int nParmType = 0;
    int nParmInt = 0;
    double dParm[2] = {0.0, 0.0};
    std::string strParm;
    int bEnterFromMenu = 0;
    char szGuidance[256] = "";   // the guidance text of the current step
    // The DWF tool bar's information: kept while the bars stay, given back
    // to its start (0) when the bars are rebuilt from the frame set
    // (recorded as "BGB_CSys_ExecStatus::InitDwfToolBarInf").
    int nDwfToolBarInf = 0;
    NXBCOMMN_API void InitDwfToolBarInf();
    void SetInputHistory(const char* pszText) { inputHistory.emplace_back(pszText ? pszText : ""); }
    // Entry i of the history; FALSE past its end.
    BOOL GetInputHistory(int i, std::string* pText) const
    {
        if (i < 0 || i >= (int)inputHistory.size()) return FALSE;
        *pText = inputHistory[(size_t)i];
        return TRUE;
    }
};

// The state values of the interpreter and the display that the main
// program's frame manager reports in its menus and bars; the base
// libraries keep them, the frame manager only reads them.
struct BGB_CSys_CmdState {
    int bCmdInterrupt = 0;     // a command interrupt is active
    int nUndoCount = 0;
    int nRedoCount = 0;
    int nInterruptedCmds = 0;  // commands waiting below an interrupt
    BYTE byMenuMode = 0;       // 2: the simplified menus
    int nPaintDisp = 0;        // 0: paint is shown
    int nLineWidthDisp = 0;    // 1: line widths are shown
    int nEditHandle = 0;
    BYTE byHoldMode = 0;       // 0 off
    BYTE bySnap = 0;
    int bRasterUse = 0;
    int bAuxLine = 0;          // the auxiliary-line switch
    int bViewportRef = 0;
    int nRasterRestore = 0;
    int nDrawMode = 0;         // not 0: the SXF drawing mode
    double dHoldAngle = 0.0;   // degrees
    DWORD dwAngleDisp = 0;     // high word not 0: angles as degrees, minutes and seconds
    int bRefAngleSetting = 0;  // the reference angle is being set
    // The coordinate record of the pointer: two values and the drawing
    // they belong to (0 none), the display precision (decimals, 1 or 2;
    // any other value none) and the angle display switch.
    double dCoord[2] = {0.0, 0.0};
    WORD wCoordZid = 0;
    int nDispPrecision = 0;
    int bAngleDisp = 0;
    // The tip setting of new lines: the tip bytes of the start and the
    // end, and the flag word (not 0: a tip of the user's own).
    BYTE byTipStart = 0;
    BYTE byTipEnd = 0;
    WORD wTipFlag = 0;
    BYTE byTipG = 0;           // the tip byte kept with the flag word
};

class NXBCOMMN_API BGB_CSys {
public:
    BGB_CSys();
    ~BGB_CSys();
    BGB_CSys(const BGB_CSys&) = delete;
    BGB_CSys& operator=(const BGB_CSys&) = delete;

    // Folder texts (each ends with "\"; empty until set up).
    const char* GetDir_ProgramFile() const { return m_szProgramDir; }
    const char* GetDir_CommonData() const { return m_szCommonDir; }
    const char* GetDir_EquipData() const { return m_szEquipDir; }
    const char* GetDir_User() const { return m_szUserDir; }
    const char* GetDir_Work() const { return m_szWorkDir; }
    const char* GetDir_Temp() const { return m_szTempDir; }
    const char* GetDir_DataRoot() const { return m_szDataRoot; }
    // The shift folder; named from the data root on first use when the
    // folders are not set up yet (nothing is made).
    const char* GetDir_VerShift();
    void GetDir_ProgramFile_CurrentEquip(CString* out) const;
    void GetDir_CommonData_CurrentEquip(CString* out) const;
    // "Aircon\", "Sanitary\" or "" for an equipment kind.
    static const char* GetEquipSubFolder(WORD kind);

    // Per-kind equipment record procedures (kinds 0..BGB_EQUIP_MAX-1).
    BOOL SetZumReadProc(WORD kind, BGB_ZUMREADPROC p);
    BOOL SetZumWriteProc(WORD kind, BGB_ZUMWRITEPROC p);
    BOOL SetZumSabunProc(WORD kind, BGB_ZUMSABUNPROC p);
    BGB_ZUMREADPROC GetZumReadProc(WORD kind) const;
    BGB_ZUMWRITEPROC GetZumWriteProc(WORD kind) const;
    BGB_ZUMSABUNPROC GetZumSabunProc(WORD kind) const;
    void ClearEquipProcs(WORD kind);
    // Makes a drawing current with one of its windows (the drawing's
    // current window becomes that window too); recorded in the trace
    // ("BGB_CSys::SetCurZid(zid,wid)").
    void SetCurZid(WORD zid, WORD wid);
    // Per-kind take-off option (0 off, non-zero on; kinds 0..BGB_EQUIP_MAX-1).
    BOOL SetHiroiOption(WORD kind, BYTE option);
    BYTE GetHiroiOption(WORD kind) const;

    BGB_CSys_UserSet m_userSet; // user settings
    // The attribute tables of the lists.
    BBATR_CBaseAttrAdminister* BaseAttrAdminister() { return &m_attrAdmin; }
    BBATR_CBaseAttrAdminister m_attrAdmin;
    BGB_CHelp m_help;           // help object
    // Save-format level of the drawing writers: 2 and 3 write older
    // formats, any other value the current one (0 by default).
    WORD m_wSaveLevel;

    // Objects the program stores (owned by the program).
    void* m_pPrintCtrl;        // print controller
    void* m_pPrintAccess;      // print-access object
    void* m_pDwfCenter;        // DWF centre (made by the base libraries)
    void* m_pDialogHandle = nullptr; // the interpreter's dialog in force (bguiChg)
    BGB_DwfBarRecord m_dwfBar; // placement of the DWF centre's tool bar
    void* m_pOleState;         // OLE state object
    BGB_CSys_ViewSet m_view;   // settings and records of the drawing views
    // What pasting and dropping into a drawing read of the system object:
    // whether pasted figures are handed to the tracker selected as a whole,
    // the scale-hold option (switched off while pasted figures are copied,
    // notification 53), the drawing a drag out of a drawing started from (0
    // when none: the drag source outside this system fills it), and the
    // placing mode byte (1 or 2: a dragged point that the temporary-point
    // rule moved onto a figure's point keeps it).
    struct PasteSet {
        int bSelectNewFig = 0;
        int bScaleHold = 0;
        WORD wDragSourceZid = 0;
        BYTE byPlaceMode = 0;
    } m_paste;
    BFR_CFrameManager* m_pFrameManager;    // frame manager of the current equipment
    BFR_CFrameManager* m_pFrameManager3;   // frame manager of the third frame kind
    char m_szFrameFile[MAX_PATH]; // the user's frame file (".FRM"), empty until built
    void* m_pStatusBar;        // status bar of the main frame
    DWORD m_dwStatusBarParm;
    BGB_SHELLCALLBACK m_pfnShellCallback;
    HWND m_hMainWnd;           // the program's main window (status texts)
    HWND m_hFocusWnd;          // window for the focus restore
    int m_bFocusRestore;

    UINT m_uPrivateClipFormat; // "QOpenQuon"
    char m_szDocName[64];      // document name of the template
    int m_nModalCount;         // nesting of modal dialogs (see bgbBeginModal)
    DWORD m_dwOpenMode;        // 0 none, 1 one-file step, 2 print one file, 3 batch open
    int m_nBatchMode;          // 0, or 1..3 while a batch function runs
    int m_nImportType;         // import type of the file being opened, -1 outside an open
    int m_bTemplateOpen;       // a template is opened as a new drawing
    BGB_TemplateInfo m_curTemplate;
    int m_bSwitching;          // an equipment switch runs
    int m_bRestoreCheck;       // the first instance checks its backups
    WORD m_wCurZid;            // current drawing id
    WORD m_wCurWid;            // current window id
    WORD m_wEquipKind;         // current equipment kind (1 base system)
    BYTE m_byEquipOption[3];   // option bytes cleared for kinds other than 1 and 15
    BYTE m_byScreenMode;       // 0 normal, 1 full screen, 2 no menu bar
    BYTE m_byScreenMenu;       // the menu kind of the screen mode (1 or 2 select menus 2 and 1)
    BGB_WndPlacement m_placement;
    char m_szMsgText[512];     // status text for the main frame (kind 46)
    char m_szCmdName[32];      // command name and number of WM_USER+0x2BC
    int m_nCmdNumber;
    // The current command as the frame managers read it: two name slots
    // and a flag (while it is set the second slot holds the name in
    // force), and its number.
    char m_szCurCmd[2][32] = {};
    BYTE m_byCurCmdAlt = 0;
    WORD m_wCurCmdNumber = 0;
    const char* GetCurCommandName() const { return m_byCurCmdAlt ? m_szCurCmd[1] : m_szCurCmd[0]; }
    // Hold-angle mode (6 30°, 5 15°, 0 none, 1 horizontal, 2 vertical),
    // the rounding value and the rounding mode with its four values.
    signed char m_chHoldMode = 0;
    double m_dMarumeValue = 1.0;
    int m_nMarumeMode = 0;
    double m_dMarumeParam[4] = {};
    // Sets the rounding mode; a negative value keeps that value. Recorded
    // in the trace as "SetMarumeMode(mode,a,b,c,d)".
    void SetMarumeMode(int nMode, double a, double b, double c, double d);
    // The current menu kind of the frame set (1 or 2).
    BYTE m_byCurMenuKind = 0;
    // The item states of the frame machinery (NULL while there is none).
    BGB_CItemState* m_pItemState = nullptr;
    char m_szEquipPath[MAX_PATH]; // path text of the current equipment
    int m_nErrorCount;
    DWORD m_dwCmdLineValue;    // reset by the program's command-line parse
    char m_szCmdLineText[MAX_PATH];
    int m_bCmdLineFlag;
    // Version of the base system: stamped on every standard head and
    // equipment block written here. It lies above every version whose
    // drawings the readers correct (the Velk line ends at 2.10), so a
    // drawing this system wrote is never taken for an older one when it is
    // read again.
    BCM_CVersion m_version;
    BGB_ProductInfo m_product;
    char m_szProductWord[8];   // magic of the standard heads written here
    int m_bAplLoading;         // an equipment start-up library is being loaded
    int m_bLayerKeep;          // layer-keeping switch (drawing starts keep the layers)
    int m_bLayerNameLock;      // layer names may not be changed
    int m_nZumStartMode;       // drawing-start mode (3..6: no initial layer states)
    // Dimension settings: typed dimension texts set their values (the
    // measured-value setting), closed multiple-circle tips are filled, and
    // the text styles of new dimension texts.
    int m_bDimMeasureValue = 1;
    // The measured-value setting the drawings' texts were last laid out
    // for (the placement fix-up lays them out again when it differs).
    int m_bDimMeasureValue2 = 1;
    int m_bDimTipFill = 0;
    BGB_CWord m_word;

    // Drawing and window bookkeeping of the program's documents and frames.
    void* m_pWndCtrl = nullptr;      // window control of the drawing driver (BWD_CCtrl)
    WORD m_wTitleHold = 0;           // non-zero: documents leave their titles as they are
    DWORD m_dwChildMaximized = 0;    // the last drawing frame closed was maximised
    // Non-zero while the current sheet may not change (a command holds it).
    DWORD m_dwSheetLock = 0;
    // 1 while the main frame closes (notification 54 tells the change).
    BYTE m_byClosing = 0;
    // Defaults of new drawings and templates: paper kind (A1), scale 1/100,
    // history keeping off.
    signed char m_chDefPaperSize = 1;
    BGB_Fraction m_defScale = {1, 100};
    BYTE m_byDefHistKeep = 0;
    // The reference angle of the coordinate system in degrees and the
    // angle unit texts use (0 decimal degrees, 1 degrees, minutes and
    // seconds).
    double m_dCoordAngle = 0.0;
    BYTE m_byAngleUnit = 0;
    // The coordinate angle: nWhich 0 the reference angle (other values
    // answer 0); bDegrees 1 in degrees, 0 in radians.
    double GetCoordAngle(int nWhich, int bDegrees) const
    {
        double d = nWhich == 0 ? m_dCoordAngle : 0.0;
        return bDegrees ? d : d * 3.14159265358979323846 / 180.0;
    }
    // Display option of the files a conversion job in state 0x1000 opens
    // (0 for the import types 6 and 7, 1 for every other file).
    BYTE m_byJobDispOption = 0;
    // Tool tips of the bars ("ﾎﾞﾀﾝ名の表示" of the toolbar dialog): 1 on
    // (the default), 0 off; kept for the session.
    BYTE m_byToolTip = 1;

    BGB_CSys_CoordSet m_coordSet;
    BGB_CSys_ExecStatus m_execStatus;
    BGB_CSys_CmdState m_cmdState;
    int GetDrawMode() const { return m_cmdState.nDrawMode; }

    // Printing.
    //  - print settings word: bit 23, the print size is given by scale or
    //    criterion (the print dialog writes it back);
    //  - print options: bit 0 writes a drawing's printed count into its
    //    file after a print, bit 1 then gives the file new time stamps,
    //    bit 2 writes on removable drives too; bits 28..31 header on,
    //    footer on, header right-aligned, footer right-aligned;
    //  - header and footer: the item orders of the last four confirmed
    //    headers and footers (entry 0 is the one printed; each entry eight
    //    words, word i the i-th header item's code in the high byte and the
    //    i-th footer item's in the low byte; header and footer histories
    //    move independently; an entry whose first word is 0 ends the list),
    //    the free texts (at most 55 bytes each), the distances from the
    //    paper's edge in millimetres;
    //  - the sampling switch with its value (the print DC's sampling mode);
    //  - per-paper margins in millimetres by paper kind 0..12: left, right,
    //    top, bottom (tables 0..3);
    //  - the print mode (1 while a view prints paint, 0 without), see
    //    SetPrintMode.
    // The values are the base libraries' print settings; nothing here
    // reads or writes them elsewhere, so they start as zero (no header or
    // footer, no margins, no write-back).
    enum { PAPER_KINDS = 13, HF_ITEMS = 8, HF_HISTORY = 4, HF_TEXT = 56 };
    DWORD m_dwPrintSettings;
    DWORD m_dwPrintOptions;
    WORD m_wHFHistory[HF_HISTORY][HF_ITEMS];
    char m_szHeaderText[HF_TEXT];
    char m_szFooterText[HF_TEXT];
    int m_nHeaderDistance;
    int m_nFooterDistance;
    BYTE m_bySampling;
    BYTE m_bySamplingValue;
    double m_dPaperMargin[4][PAPER_KINDS];
    int GetPrintMode() const { return m_nPrintMode; }
    // Sets the print mode; a change sends notification 96.
    void SetPrintMode(int nMode);
    // The open drawings in the order of their ids: the first for NULL,
    // then the one after prev; NULL at the end.
    BGB_CZum* GetNextZum(const BGB_CZum* prev) const;

    // Registry root below HKEY_CURRENT_USER (default
    // "Software\BRENORG\VtoQCv\1.10"); tests point it at keys of their own.
    char m_szRegRoot[MAX_PATH];

    // Folder texts; bgbSysSetUpFolders fills them.
    char m_szProgramDir[MAX_PATH];
    char m_szDataRoot[MAX_PATH];
    char m_szCommonDir[MAX_PATH];
    char m_szEquipDir[MAX_PATH];
    char m_szUserDir[MAX_PATH];
    char m_szWorkDir[MAX_PATH];
    char m_szTempDir[MAX_PATH];
    char m_szVerShiftDir[MAX_PATH];

private:
    int m_nPrintMode;
    BGB_ZUMREADPROC m_readProc[BGB_EQUIP_MAX];
    BGB_ZUMWRITEPROC m_writeProc[BGB_EQUIP_MAX];
    BGB_ZUMSABUNPROC m_sabunProc[BGB_EQUIP_MAX];
    BYTE m_byHiroiOption[BGB_EQUIP_MAX];
};

extern NXBCOMMN_API BGB_CSys BGB_sCSys;

// The version of the running system (the system object's version record).
NXBCOMMN_API void bcmnGetVersion(BCM_CVersion* pVersion);
// Mirrors whether this process holds the settings lock.
extern NXBCOMMN_API int BGB_fSystemSetting;

// Fills the folder texts from the data root (see above) and makes the
// folders; FALSE when one cannot be made. A root given here (non-null)
// replaces VQ_DATA_ROOT and the default.
NXBCOMMN_API BOOL bgbSysSetUpFolders(const char* root = nullptr);
// Path data of an equipment kind: sets up the folders when not done yet,
// makes the kind current and its equipment path text, loads the user
// settings and, at its first call of the run, the main window's placement
// record; FALSE for a kind outside 1..16.
NXBCOMMN_API BOOL bgblsysGetRegInfoAndSetPathData(WORD kind);
// Writes the main window's placement record back to the registry (the
// system end of the program does: binitSysExit(0), binitSysExitFree),
// once it was loaded at the system start.
NXBCOMMN_API void bgbSaveWndPlacement();
// The DWF centre: bgbMakeDwfCenter fills the system object's DWF-centre
// slot at system start (binitSysInit mode 0) when it is empty and the
// program offers the makers bdwfNewCenter and bdwfDeleteCenter;
// bgbDeleteDwfCenter deletes the centre and empties the slot.
NXBCOMMN_API void bgbMakeDwfCenter();
NXBCOMMN_API void bgbDeleteDwfCenter();
// Whether the equipment of a kind is part of the system: non-zero for the
// kinds 1..16 (whether its start-up library can be loaded is found by its
// start), 0 for the others. Recorded in the trace
// ("bgblsysCheckEquipmentsExistence(kind)"); a test may script the answer.
NXBCOMMN_API int bgblsysCheckEquipmentsExistence(WORD kind);

// Drawing and window registries.
NXBCOMMN_API WORD bgbRegistZum(BGB_CZum* zum);          // new id, 0 when full
NXBCOMMN_API BOOL bgbUnregistZum(WORD zid);
NXBCOMMN_API BGB_CZum* bgbZidToPtr(WORD zid);
NXBCOMMN_API int bgbGetZumCount();
// Ids of the registered drawings in registration order.
NXBCOMMN_API int bgbGetZumIds(WORD* ids, int max);
NXBCOMMN_API WORD bgbRegistWin(BGB_CWin* win);          // id within its drawing, 0 on failure
NXBCOMMN_API BOOL bgbUnregistWin(WORD zid, WORD wid);
NXBCOMMN_API BGB_CWin* bgbWidToPtr(WORD zid, WORD wid);
NXBCOMMN_API BGB_CWin* bgbWidToPtr(BGB_CZum* zum, WORD wid);
NXBCOMMN_API int bgbGetWinIds(WORD zid, WORD* ids, int max);

// Modal bracket: the count raised and notification 78 sent; the count
// lowered and notification 79 sent (a count below zero raises the
// standard exception).
NXBCOMMN_API void bgbBeginModal();
NXBCOMMN_API void bgbEndModal();
// Runs a modal dialog (any callable answering its result) inside the
// modal bracket, which closes on an exception too.
template <class F>
auto bgbRunModal(F&& run) -> decltype(run())
{
    bgbBeginModal();
    try {
        auto result = run();
        bgbEndModal();
        return result;
    } catch (...) {
        bgbEndModal();
        throw;
    }
}

// The interpreter's dialog state changes (a dialog the user cancelled
// gives the dialog in force back its turn); recorded in the trace
// ("bguiChg(0xHANDLE)").
NXBCOMMN_API void bguiChg(void* hDialog);
