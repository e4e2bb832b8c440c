// BFR_CFrameManager: the abstract frame manager, the one interface through
// which the frame-access facade asks the main program's manager and the
// equipment libraries' managers about their commands and items, and the
// frame-set engine that every manager carries: it fills the manager from
// its slot of the user's ".FRM" file or from the "FrameData" resource and
// the menu resources of its module, answers the command-table queries,
// keeps the notification table, builds the accelerator tables and the
// dock state, attaches the set to the main frame and gives it back, and
// writes the set as a frame-set blob (BFR_FrameFormat.h).
//
// The 38 virtual operations keep their fixed order; their default bodies
// are the answers of a manager that implements nothing of its own. This is
// the one interface of every manager: the program's own and the equipment
// libraries' (NXCINIT/CFR_CComFrameManager.h derives from it). A module
// that makes managers links the interface's bodies
// (iface/BFR_FrameManagerIface.cpp, the library bfrmanager); the engine's
// operations below are the program's and are called by the program only,
// on a manager of any module.
//
// What the tool bars and tool boxes do as windows (their layouts, item
// controls, pop-ups, page switching) belongs to CVelkToolBar and
// CVelkToolBox; the engine makes them, places them by the dock state and
// takes them down.
#pragma once
#include <windows.h>
#include <cstdint>
#include <map>
#include <vector>
#include "afx/afx.h"
#include "bliCAEAR.h"
#include "NXBCOMMN/bcmVersion.h"
#include "BFR_FrameTypes.h"

struct BFR_FmtChunkRef;

class BFR_CFrameAccess;
class CVelkToolBar;
class CVelkToolBox;
class CVelkDockState;
class CDockState;
class CControlBarInfo;

typedef void (*B_NotifyProc)(DWORD id, WORD w1, WORD w2);

// The bytes of a bitmap file ("BM", the 14-byte file header, a bitmap
// information header of at least 40 bytes) as a bitmap compatible with the
// screen. Only what lies inside the bytes is read: the information header,
// a colour table of biClrUsed entries (2^bits when 0) for 1, 4 and 8 bits
// per pixel and none for more, and the pixel rows at bfOffBits, which must
// all lie inside the bytes. Uncompressed images of 1, 4, 8, 16, 24 and 32
// bits, at most 4096 pixels a side; anything else answers null.
HBITMAP bfrBitmapFromFileBytes(const BYTE* p, size_t n);

struct BFR_MenuManage {
    DWORD dwMenuId;
    DWORD dwMenuKind;
};

// The record DoCmd receives.
struct BFR_CmdLine {
    DWORD dwCmdId;
    CString* pText;
    DWORD dwSourceKind;
    HWND hSourceWnd;
};

// A command described for BFR_CFrameManager::SetCommand (the text with
// its prefix character in front).
struct BFR_CmdEntry {
    CString strText;      // interpreter text without the prefix character
    char chPrefix = 0;    // 0, or the character put in front of the text
    CString strTitle;
    CString strPrompt;
    BYTE byHorzType = 0;  // type of the horizontal item descriptor (7: runs another command)
    DWORD dwAltCmd = 0;   // the command a type-7 button runs
};

class BFR_CFrameManager : public CObject {
    DECLARE_DYNAMIC(BFR_CFrameManager)
public:
    BFR_CFrameManager();
    // Destroys the containers. In the program, whose engine fills the
    // manager, the manager's frame set is released first
    // (ReleaseFrameSet); a manager of an equipment library is released by
    // the facade before the library lets it go.
    ~BFR_CFrameManager() override;

    // The release a manager's destructor runs in this module; set by the
    // engine, null where there is none.
    static void (*s_pfnReleaseOnDelete)(BFR_CFrameManager*);

    // Positions 0 to 37, in this order.
    virtual void PopupMenu(CStringArray* pNames, int* pWithBase);
    virtual void PopupMenu(CByteArray* pPositions, int* pWithBase);
    virtual BOOL IsMergeBaseMenu();
    virtual BOOL DoCmd(BFR_CmdLine* pCmd);
    virtual BOOL NotifyReg(B_NotifyProc pProc, DWORD dwCode);
    virtual BOOL EnableItem(DWORD dwId);
    virtual BOOL CheckItem(DWORD dwId);
    virtual BOOL ChangeButton(DWORD dwId, DWORD* pOutCmd, DWORD* pOutImage);
    virtual BOOL SetString(DWORD dwId, CString* pText);
    virtual BOOL SetItemList(DWORD dwId, void* pItems);
    virtual BOOL SetList(DWORD dwId, CStringArray* pList);
    virtual BOOL SelList(DWORD dwId, int* pSel);
    virtual BOOL EnableToolBar(CString strName);
    virtual BOOL Visible(CString strName);
    virtual BOOL VisibleToolBox(CString strName);
    virtual BOOL EnableToolBox(CString strName);
    virtual BOOL IsNameOnlyToolBar(CString strName);
    virtual BOOL CreateMenuManageData();
    virtual int GetDefaultMenu();
    virtual int SetCurMenu(int nIndex);
    virtual int GetCurMenu();
    virtual BOOL IsOwnerDrawItem(DWORD dwId);
    virtual BOOL GetItemTipText(DWORD dwId, int nEntry, CString* pText);
    virtual BOOL OnListButtonDown(DWORD dwId, CWnd* pCtrl, WORD w1, WORD w2);
    virtual void OnListButtonUp(DWORD dwId, CWnd* pCtrl, WORD w1, WORD w2);
    virtual void CloseItem(DWORD dwId);
    virtual BOOL GetItemSize(DWORD dwId, CWnd* pCtrl, void* pSize);
    virtual BOOL EditMessageString(DWORD dwId, CString* pPrompt);
    virtual BOOL EditToolTipMessage(DWORD dwId, CString& rTip);
    virtual void DrawItem(CWnd* pCtrl, int nRequest, DWORD dwId, void* pData);
    virtual BOOL IsSelNormalFig();
    virtual BOOL IsSelDimension();
    virtual BOOL IsSelText();
    virtual BOOL IsSelPart();
    virtual BOOL IsSelGroupFig();
    virtual BOOL IsSelGridLine();
    virtual BOOL IsSelLeader();
    virtual BOOL IsSelFigType(WORD wType);

    // The text of the main window's menu item with that command id (found
    // through the pop-ups), cut as BFR_CFrameAccess::CleanMenuText cuts;
    // empty without a main menu or such an item.
    static CString GetMainMenuItemText(DWORD dwId);

    // --- Loading, writing and releasing (BFR_FrameEngine.cpp) -------------
    // From the manager's slot of the ".FRM" file at the path.
    BOOL ReadFrameFile(const CString& strPath);
    // From the module's "FrameData" resource and menu resources.
    BOOL ReadFrameResource();
    // The chunks of a blob read from a ".FRM" file.
    BOOL ParseFrameData(const BYTE* pBlob, size_t nBlob);
    // The frame set as a blob, in a block made with malloc (the caller
    // frees it); the byte count, 0 on failure.
    DWORD BuildFrameData(void** ppBlob);
    BOOL ReleaseFrameSet();
    // The tool boxes, toolbars and dock state of the module's built-in
    // frame data again (after DiscardBars), made in the frame; FALSE when
    // the resource is missing or a step fails.
    BOOL ReloadBarsFromResource(CFrameWnd* pFrame);
    // The accelerator chunk of the module's built-in frame data read again
    // (merged with the base and third sets' tables as at a load): the
    // in-place tables are replaced at once (the document template's slots
    // follow), the new main table is the answer, for the caller to install
    // and hand over with SetMainAccelTable; null when the data is missing
    // or damaged (nothing changes then).
    HACCEL ReloadAccelFromResource();
    // The manager's main table becomes hNew (the table the main window
    // shows after a shortcut change); the one it held goes unless another
    // holder still has it (the main window, or as its default table, or
    // as the table it had before the set).
    void SetMainAccelTable(HACCEL hNew);
    // Menu resource 131 of the module as the context-menu container
    // again (merged with the base manager's when the manager asks for
    // it) and prepared; null when it cannot be loaded or prepared.
    HMENU ReloadContextMenus();
    // Main menu and the main, in-place container and in-place server
    // accelerator tables are all there.
    BOOL IsFrameSetComplete() const;

    // --- Command table ------------------------------------------------------
    // The entry of an id in the main command list (linear search), with its
    // index; null when absent.
    BFR_CmdInfo* FindCommand(DWORD dwId, int* pIndex = nullptr) const;
    BOOL GetCommandLine(DWORD dwId, CString* pText) const;
    BOOL GetCommandTitle(DWORD dwId, CString* pText) const;
    BOOL GetCommandPrompt(DWORD dwId, CString* pText) const;
    // The id a button of the command runs: a type-7 button's alternate.
    DWORD GetCommandToRun(DWORD dwId) const;
    int GetCommandGroup(DWORD dwId) const;
    // Leading 2, '@', '#' and '$' are dropped; the first entry whose text
    // is the rest; -1 when none.
    int FindCommandId(const CString& strName) const;
    BOOL FindGroup(DWORD dwGroupId, int* pIndex) const;
    BOOL IsInPlaceEnable(DWORD dwId) const;
    // Sends (or posts) the command's item messages to a window (0x46B
    // left out): wParam the notification id, lParam the command id.
    void SendCommandMessages(DWORD dwId, HWND hWnd, BOOL bPost) const;
    int GetCommandCount() const { return static_cast<int>(m_commands.GetSize()); }
    BFR_CmdInfo* GetCommandAt(int n) const;
    int GetGroupCount() const { return static_cast<int>(m_groups.GetSize()); }
    const BFR_GroupInfo* GetGroupAt(int n) const;
    // A command of the main list described by a BFR_CmdEntry (replaces an
    // entry of the same id).
    void SetCommand(DWORD dwId, const BFR_CmdEntry& entry);

    // --- Notification table ---------------------------------------------
    // Registers {item id, window, message} for a notification; a code new
    // to the table is registered with the base libraries first (once). No
    // target with code 41 or 42 registers the facade's callback.
    BOOL RegisterNotify(DWORD dwNotify, const BFR_NotifyTarget* pTarget);
    // For every pair of a command, the first target of its notification
    // with that item id and window goes.
    void UnregisterNotify(DWORD dwCmdId, HWND hWnd);
    // Posts every target of a code its message (wParam the code, lParam
    // the item id).
    void PostNotify(DWORD dwNotify) const;
    int GetNotifyTargetCount(DWORD dwNotify) const;

    // --- Accelerators (BFR_FrameAccel.cpp) ----------------------------------
    enum { ACCEL_MAIN = 0, ACCEL_CONTAINER = 1, ACCEL_EMBEDDING = 2, ACCEL_SERVER = 3 };
    BOOL BuildAccelTables(const std::vector<BFR_FmtAccel>& records);
    static HACCEL MergeAccelTable(HACCEL hA, HACCEL hB);
    // The records of a table in a block made with malloc; the byte size,
    // 0 (and no block) for a null or empty table.
    static DWORD CopyAccelRecords(HACCEL hAccel, void** ppBlock);
    // Chunk 5 from the main window's present table (which becomes the
    // manager's main table); the chunk size, 0 without a block.
    DWORD WriteAccelChunk(void** ppBlock);
    static BOOL SetMenuAccelText(HMENU hMenu, HACCEL hAccel);
    void InstallAccelerators();

    // --- Dock state (BFR_DockState.cpp) ---------------------------------
    BOOL ReadDockStateChunk(const BYTE* pChunk, size_t nChunk);
    DWORD WriteDockStateChunk(void** ppBlock);
    void CaptureDockState(CFrameWnd* pFrame);
    BOOL PlaceToolBar(CVelkToolBar* pBar);
    CControlBarInfo* FindBarInfo(UINT nBarId, CDockState* pState = nullptr) const;
    CControlBarInfo* FindContainerInfo(UINT nBarId, CDockState* pState = nullptr) const;
    static void CopyBarInfo(CControlBarInfo* pTarget, const CControlBarInfo* pSource);

    // --- Menus (BFR_FrameMenus.cpp) -------------------------------------
    // A menu resource of the module, prepared and filtered; null on failure.
    HMENU LoadMenuResource(UINT nId);
    // The main menu by the menu records; null on failure.
    HMENU LoadMainMenu();
    // The preparation of a loaded menu (borrowed pop-ups, markers, command
    // titles, separator clean-up) and the filter (commands of 0x8100 to
    // 0xDFFF the main list lacks, and emptied pop-ups, go).
    BOOL PrepareMenu(HMENU hMenu);
    BOOL FilterMenu(HMENU hMenu);
    BOOL MergeContextMenus(HMENU hContainer);
    BOOL InstallMainMenu(CFrameWnd* pFrame);
    static HMENU DeepCopyPopup(HMENU hPopup);
    static BOOL DestroyMenuHandle(HMENU& hMenu);
    // The text of a menu item by position (empty when it has none).
    static CString GetMenuItemText(HMENU hMenu, int nPos);
    // A text without its access key: cut before the character in front of
    // its last '&' ("ﾌｧｲﾙ(&F)" reads "ﾌｧｲﾙ"); a text whose only '&' leads
    // stays whole.
    static CString WithoutAccessKey(const CString& strText);
    // A menu as items of the format (dynamic sub-menus as marker items),
    // and the items as a new menu.
    std::vector<BFR_FmtMenuItem> MenuToFormat(HMENU hMenu) const;
    static HMENU MenuFromFormat(const std::vector<BFR_FmtMenuItem>& items, BOOL bPopup);

    // --- Bars and the main frame (BFR_FrameBars.cpp) ----------------------
    BOOL AttachToMainFrame(CFrameWnd* pFrame);
    BOOL DetachFromMainFrame(CFrameWnd* pFrame);
    BOOL CreateBars(CFrameWnd* pFrame, B_CAEAR<CVelkToolBar*>& toolBars, B_CAEAR<CVelkToolBox*>& toolBoxes);
    BOOL CreateBarWindow(CVelkToolBar* pBar, CFrameWnd* pFrame);
    BOOL CreateToolBoxWindow(CVelkToolBox* pBox, CFrameWnd* pFrame);
    // Shows or hides a bar; a bar to be shown that has no window yet is
    // made and put at its stored place first. TRUE.
    BOOL ShowToolBar(CVelkToolBar* pBar, BOOL bShow, BOOL bDelay);
    // The descriptor of a command's item (horizontal or vertical), 0 a
    // separator; FALSE when the main list lacks the command.
    BOOL BuildItem(DWORD dwCmdId, BFR_ItemDesc* pDesc, CWnd* pParent, BOOL bHorz);
    // Loads the image of an image button (types 2, 7, 9) into the
    // descriptor unless it holds one: a bitmap resource of the module
    // whose range holds the id, or a user's bitmap file.
    BOOL LoadItemImage(BFR_ItemDesc* pDesc);
    // A user's bitmap file made a bitmap of the screen (see
    // bfrBitmapFromFileBytes); null when it cannot be read or is refused.
    static HBITMAP LoadBitmapFile(const char* pszPath);
    HBITMAP LoadOwnBitmap(DWORD dwResId);
    static BOOL IsOwnBitmapId(DWORD dwResId, BYTE byKind);
    BOOL IsUserToolBarId(DWORD dwId) const;
    CVelkToolBar* FindToolBar(DWORD dwId, BOOL bInPlace = FALSE) const;
    CVelkToolBox* FindToolBox(DWORD dwId, BOOL bInPlace = FALSE) const;
    static BOOL FindToolBarIndexById(DWORD dwId, const B_CAEAR<CVelkToolBar*>& list, int* pIndex);
    BOOL FindToolBoxIndex(const CString& strName, int* pIndex) const;
    static DWORD GetToolBoxIdOfBar(DWORD dwBarId, const B_CAEAR<CVelkToolBox*>& list);
    // The tool box of a list that has a page of that bar id, null when none.
    static CVelkToolBox* FindToolBoxOfBarId(DWORD dwBarId, const B_CAEAR<CVelkToolBox*>& list);
    BOOL IsToolBoxBar(DWORD dwBarId) const;
    // Inserts a bar into a list in id order.
    static BOOL InsertToolBar(B_CAEAR<CVelkToolBar*>& list, CVelkToolBar* pBar);

    // --- Lookups, drop mark and item widths (BFR_FrameLookup.cpp) -----------
    // A command text split into its prefix ('#', '$', '@' or 0) and the
    // rest; an empty source changes nothing unless bClearWhenEmpty.
    static void SplitCommandPrefix(CString* pText, char* pPrefix, BOOL bClearWhenEmpty, const CString& strSource);
    // The file opens, reads whole and starts with "BM".
    static BOOL IsBitmapFile(const CString& strPath);
    // The first tool box of a list with the bar as a page, null when none.
    static CVelkToolBox* FindToolBoxOfBar(const CVelkToolBar* pBar, const B_CAEAR<CVelkToolBox*>& list);
    BFR_MenuManage* GetMenuRecord(int nIndex);
    // A new menu of every item of the menus in order (pop-ups as deep
    // copies); the menus stay as they are.
    static HMENU MergeMenus(const std::vector<HMENU>& menus);
    // The drop mark: a drag rectangle (client coordinates of the bar)
    // drawn into the bar and kept with the insertion index it stands for.
    void DrawDropMark(CWnd* pBar, const RECT& rc, BOOL bErase);
    void DrawDropMarkAt(CWnd* pBar, int nIndex);
    void ClearDropMark();
    // Draws a drop-mark rectangle without changing the stored mark.
    static void DrawDropRect(CWnd* pBar, const RECT& rc);
    // The widths of the command-input bar's items 36097 to 36100 by the
    // screen width; TRUE.
    BOOL SetCommandItemWidth(DWORD dwCmdId, BFR_ItemDesc* pDesc);

    // --- Menus of the set (BFR_FrameMenus.cpp) -------------------------------
    // Makes menu record n the main menu (not while the main window is an
    // in-place frame); the new menu, null when nothing changed.
    HMENU SelectMenu(int nIndex);
    // The menus of OLE in-place activation, kept by the manager.
    HMENU BuildContainerMenu();
    HMENU BuildServerMenu();

    // --- Items, user toolbars, in-place bars, drops (BFR_FrameBars.cpp) ----
    // The control of a descriptor in a parent (control id the command id);
    // FALSE when it cannot be made (the error code names the line).
    BOOL CreateItemControl(DWORD dwCmdId, BFR_ItemDesc* pDesc, CWnd* pParent);
    // The windows of an item (its control, for a pop-up list the bar and
    // the list, else the bar) registered for, unregistered from, or sent
    // the item messages of its command's pairs.
    void RegisterItemWindows(DWORD dwCmdId, const BFR_ItemDesc* pDesc, HWND hBar);
    void UnregisterItemWindows(DWORD dwCmdId, const BFR_ItemDesc* pDesc, HWND hBar);
    void PostItemMessages(DWORD dwCmdId, const BFR_ItemDesc* pDesc, HWND hBar);
    // Every target of a window leaves the notification table.
    void RemoveNotifyTargets(HWND hWnd);
    DWORD NewUserToolBarId() const;
    BOOL AddToolBar(CVelkToolBar* pBar);
    BOOL RemoveToolBar(DWORD dwId);
    int FindToolBarByName(const CString& strName) const;
    BOOL CreateInPlaceBars(CFrameWnd* pContainer, CFrameWnd* pInPlace);
    BOOL RestoreMainFrameBars(CFrameWnd* pFrame);
    BOOL DestroyInPlaceBars();
    // The bars and the dock state go (the first half of a reset).
    void DiscardBars();
    // Moves a button by drag and drop in customise mode.
    void DropButton(CWnd* pSource, const RECT& rcButton, CPoint ptStart, const BFR_ToolItem& item);

    BYTE GetKind() const { return m_byKind; }
    void SetKind(BYTE byKind) { m_byKind = byKind; }
    BFR_CFrameAccess* GetFacade() const { return m_pFacade; }
    void SetFacade(BFR_CFrameAccess* p) { m_pFacade = p; }
    CVelkDockState* GetDockState() const { return m_pDockState; }
    const BCM_CVersion& GetDataVersion() const { return m_dataVersion; }

public:
    HMENU m_hMainMenu = nullptr;
    HMENU m_hContainerMenu = nullptr;
    HMENU m_hEmbeddingMenu = nullptr;
    HMENU m_hServerMenu = nullptr;
    HMENU m_hContextMenus = nullptr;
    std::vector<BFR_MenuManage> m_menuRecords;
    int m_nCurMenu = -1;
    // Pop-ups that are the manager's dynamic sub-menus (written as marker
    // items 33022).
    std::vector<HMENU> m_dynamicMenus;
    HACCEL m_hAccel[4] = {};
    B_CAEAR<CVelkToolBar*> m_toolBars;
    B_CAEAR<CVelkToolBar*> m_inPlaceToolBars;
    std::map<DWORD, CString> m_nameOnlyBars;
    B_CAEAR<CVelkToolBox*> m_toolBoxes;
    B_CAEAR<CVelkToolBox*> m_inPlaceToolBoxes;
    CVelkDockState* m_pDockState = nullptr;
    DWORD m_dwAttached = 0;
    DWORD m_dwBarsPutAway = 0;
    B_CAEAR<BFR_CmdInfo*> m_commands;
    B_CAEAR<BFR_GroupInfo> m_groups;
    B_CAEAR<BFR_CmdInfo*> m_hiddenCommands;
    B_CAEAR<BFR_CmdInfo*> m_secondCommands;
    B_CAEAR<BFR_NotifyEntry> m_notifies;
    CString m_strModuleName;
    CFont m_font;
    int m_nListRowHeight = -1;
    CWnd* m_pDropBar = nullptr;
    CRect m_rcDrop;
    int m_nDropIndex = -1;
    BCM_CVersion m_dataVersion;
    BCM_CVersion m_curVersion;

protected:
    // The chunk readers of a load; FALSE ends the chain.
    BOOL ReadCommandChunk(const BYTE* p, size_t n);
    BOOL ReadAccelChunk(const BYTE* p, size_t n);
    BOOL ReadToolBoxChunk(const BYTE* p, size_t n);
    BOOL ReadToolBarChunk(const BYTE* p, size_t n);
    BOOL ReadMenuChunk(const BYTE* p, size_t n);
    // Chunk producers of the writer (a block made with malloc, its size).
    DWORD WriteMenuChunk(void** ppBlock);
    DWORD WriteToolBarChunk(void** ppBlock);
    DWORD WriteToolBoxChunk(void** ppBlock);
    DWORD WriteCommandChunk(void** ppBlock);
    // The chunks and dock-state size of the module's built-in frame data
    // (the resource module switched by the caller); FALSE when the data is
    // missing or its head or directory is damaged.
    BOOL FindBuiltInChunks(BFR_FmtChunkRef (&chunks)[BFR_CHUNKS], uint32_t* pDockSize) const;
    // Steps of the resource load.
    void CopyCommandTable(const BFR_CFrameManager* pFrom);
    void CopyToolBoxes(const BFR_CFrameManager* pFrom);
    void CopyToolBars(const BFR_CFrameManager* pFrom);
    void CompleteToolBoxPages();
    BOOL ReadBarChunks(const BFR_FmtChunkRef* chunks, uint32_t dwDockSize, BFR_CFrameManager* pBase,
                       BFR_CFrameManager* pThird);
    void MergeAccelTables(const BFR_CFrameManager* pFrom);
    void HideCommands();
    void PruneBars();
    void ClearNotifyTable();
    BOOL InsertCommand(BFR_CmdInfo* pInfo);
    BOOL IsActiveManager() const;
    void DeleteBars();
    BOOL LoadContextMenus(HMENU hLoaded);

    BYTE m_byKind = 255;
    BFR_CFrameAccess* m_pFacade = nullptr;
    HACCEL m_hFrameAccelBefore = nullptr;   // the main frame's table before the set was installed
    CFrameWnd* m_pAccelFrame = nullptr;
};
