// BFR_CFrameAccess: the one place through which the program reaches the
// frame sets. It holds up to three frame managers (the main program's
// base manager, the active manager of the current equipment and the
// manager of the third kind) and routes every request to the active
// manager or, by the range of the command, toolbar or tool-box id, to the
// manager that owns the id. While no manager is loaded (every converter-
// mode start) each operation answers its neutral value and changes
// nothing.
//
// The facade owns the life cycle of the frame sets: Initialize makes and
// loads the base manager, ChangeFrameSet releases the active set (writing
// the user's ".FRM" file when the set is marked for saving) and loads and
// attaches the set of a kind, Terminate lets the base manager go.
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include <vector>
#include "BFR_CFrameManager.h"

class CVelkToolBar;
class CVelkToolBox;

// The notification callbacks of the facade: FrameAccessNotifyProc for
// codes 41 and 42 (the interpreter's command changed), FrameManagerNotifyProc
// for every code of a manager's notification table (posts the targets;
// codes that name a drawing do nothing when the drawing is gone).
void FrameAccessNotifyProc(DWORD dwCode, WORD w1, WORD w2);
void FrameManagerNotifyProc(DWORD dwCode, WORD w1, WORD w2);

class BFR_CFrameAccess {
public:
    BFR_CFrameAccess();
    ~BFR_CFrameAccess();
    // The one facade of the process.
    static BFR_CFrameAccess& Get();

    // Routing.
    BFR_CFrameManager* GetCommandOwner(DWORD dwId) const;
    BFR_CFrameManager* GetToolBarOwner(DWORD dwId) const;
    BFR_CFrameManager* GetToolBoxOwner(DWORD dwId) const;

    // Forwarded by command id.
    BOOL EnableItem(DWORD dwId);
    BOOL CheckItem(DWORD dwId);
    BOOL ChangeButton(DWORD dwId, DWORD* pOutCmd, DWORD* pOutImage);
    BOOL SetString(DWORD dwId, CString* pText);
    BOOL SetItemList(DWORD dwId, void* pItems);
    BOOL SetList(DWORD dwId, CStringArray* pList);
    BOOL SelList(DWORD dwId, int* pSel);
    BOOL IsOwnerDrawItem(DWORD dwId);
    BOOL GetItemTipText(DWORD dwId, int nEntry, CString* pText);
    BOOL OnListButtonDown(DWORD dwId, CWnd* pCtrl, WORD w1, WORD w2);
    int OnListButtonUp(DWORD dwId, CWnd* pCtrl, WORD w1, WORD w2);
    int CloseItem(DWORD dwId);
    BOOL GetItemSize(DWORD dwId, CWnd* pCtrl, void* pSize);
    void DrawItem(CWnd* pCtrl, int nRequest, DWORD dwId, void* pData);
    // Forwarded by toolbar / tool-box id.
    BOOL EnableToolBar(DWORD dwBarId, const CString& strName);
    BOOL IsToolBarVisible(DWORD dwBarId, const CString& strName);
    BOOL IsNameOnlyToolBar(DWORD dwBarId, const CString& strName);
    BOOL IsToolBoxVisible(DWORD dwBoxId, const CString& strName);
    // The active manager's first toolbar of its normal or in-place list
    // (with bEnabledOnly the first whose window is enabled); null without.
    CVelkToolBar* GetFirstToolBar(BOOL bEnabledOnly, BOOL bInPlace) const;
    BOOL EnableToolBox(DWORD dwBoxId, const CString& strName);

    // Answered from the active manager.
    BOOL DoCmd(DWORD dwId, CString* pText);
    BOOL GetCommandLine(DWORD dwId, CString* pText);
    BOOL GetCommandText(DWORD dwId, CString* pText, BOOL bToolTip);
    BOOL GetMessageString(DWORD dwId, CString* pText);
    int GetCommandGroup(DWORD dwId);
    BOOL IsKnownCommand(DWORD dwId);
    // The active manager's command table and group list: their sizes (-1
    // without a manager), the id of entry n (-1 past the end), the name of
    // group n (FALSE past the end).
    int GetCommandCount() const;
    int GetCommandIdAt(int n) const;
    int GetGroupCount() const;
    int GetGroupId(int n) const;
    BOOL GetGroupName(int n, CString* pName) const;
    BOOL FilterMenu(HMENU hMenu);
    HWND GetCommandEdit();
    // The context menu of the drawing views (the caller shows and destroys
    // it): the pop-ups that the active manager (and, when it asks, the base
    // manager) names by text or position, looked up in their context-menu
    // containers and merged item by item (a sub-pop-up of a text already
    // held, or a command already held, is not added again), then filtered;
    // null without an active manager or when nothing remains. The
    // viewport-edit item of a sheet group is not offered: sheet groups with
    // viewports are not part of the drawings here.
    HMENU CreateContextMenu();
    BOOL RegisterNotifyProc(B_NotifyProc pProc, DWORD dwCode);

    // Command source of the next command (1 menu or other, 2 toolbar
    // button, 3 drop-down list, 4 combo box, 5 edit item, 6 button item).
    void SetCommandSource(DWORD dwKind, HWND hWnd)
    {
        m_dwSourceKind = dwKind;
        m_hSourceWnd = hWnd;
    }
    DWORD GetCommandSourceKind() const { return m_dwSourceKind; }
    HWND GetCommandSourceWnd() const { return m_hSourceWnd; }

    BOOL IsCustomizing() const { return m_bCustomize; }
    // Customise mode of the tool-button dialog: the drop mark is cleared
    // and every toolbar of the active manager is marked; EndCustomize
    // takes the marks and the bars' last button changes back and erases
    // the drop mark.
    void BeginCustomize();
    void EndCustomize();

    // --- Toolbars, tool boxes and their items (BFR_CFrameAccessBars.cpp) ---
    // The active manager's bars and tool boxes of the normal or in-place
    // list (null without a manager or past the end).
    CVelkToolBar* FindToolBar(DWORD dwId, BOOL bInPlace) const;
    CVelkToolBar* GetToolBar(int nIndex, BOOL bInPlace) const;
    // The bar after pBar in the list that holds it (the normal one first).
    CVelkToolBar* GetNextToolBar(const CVelkToolBar* pBar, BOOL bEnabledOnly) const;
    CVelkToolBox* FindToolBox(DWORD dwId, BOOL bInPlace) const;
    CVelkToolBox* GetToolBox(int nIndex, BOOL bInPlace) const;
    CVelkToolBox* GetFirstToolBox(BOOL bEnabledOnly, BOOL bInPlace) const;
    CVelkToolBox* GetNextToolBox(const CVelkToolBox* pBox, BOOL bEnabledOnly) const;
    BOOL FindToolBarIndex(const CString& strName, int* pIndex) const;
    BOOL FindToolBoxIndex(const CString& strName, int* pIndex) const;
    // The first showable bar of that name that is no tool-box page (the
    // in-place list while the main window is not the main frame).
    CVelkToolBar* FindToolBarByName(const CString& strName) const;
    CVelkToolBar* GetOwnerToolBar(DWORD dwId) const;
    BOOL IsToolBoxBar(const CVelkToolBar* pBar) const;
    BOOL IsUserToolBar(const CVelkToolBar* pBar) const;
    DWORD GetFreeUserToolBarId() const;
    // A new user toolbar (next free id, one empty item) floated near the
    // main frame and shown; null without a manager or a free id.
    CVelkToolBar* CreateUserToolBar(const CString& strName);
    BOOL DeleteUserToolBar(const CString& strName);
    // The active manager shows or hides the bar; FALSE without a manager.
    BOOL ShowToolBar(CVelkToolBar* pBar, BOOL bShow, BOOL bDelay = FALSE);
    // The showable bars of the active manager that are no tool-box pages,
    // in its order, then the page bar each enabled tool box shows (none
    // without a manager).
    std::vector<CVelkToolBar*> GetToolBarList(BOOL bInPlace = FALSE) const;
    // Every enabled toolbar window of both lists takes its button images
    // in the new colours.
    void OnSysColorChange();
    BOOL RebuildToolBars();
    BOOL ResetToolBars();
    HMENU ResetMenu();
    // The accelerator tables of the active manager's built-in frame data
    // again: the new main table (null without a manager or the data).
    HACCEL ResetAccelerators();
    // Menu record n becomes the main menu (loaded, prepared and filtered,
    // installed, with the accelerator texts): the new menu, or null without
    // a manager, such a record or a main frame (an in-place frame).
    HMENU SelectMenu(int nIndex);
    HMENU BuildContainerMenu();
    HMENU BuildServerMenu();
    HMENU GetFrameMenu() const;
    // The position of the active manager's menu record of a kind (0 normal,
    // 1 and 2 the menus of the screen modes), -1 without.
    int GetMenuIndex(int nKind) const;
    // Item records and descriptors of a command for a bar (controls made
    // in pParent when given).
    BOOL GetItemRecord(DWORD dwCmdId, BFR_ToolItem* pItem, CWnd* pParent);
    BOOL GetItemDesc(DWORD dwCmdId, BFR_ItemDesc* pDesc, CWnd* pParent, BOOL bHorz = TRUE);
    void RegisterItemWindows(DWORD dwCmdId, const BFR_ItemDesc* pDesc, CWnd* pBar);
    void UnregisterItemWindows(DWORD dwCmdId, const BFR_ItemDesc* pDesc, CWnd* pBar);
    BOOL LoadItemBitmap(BFR_ItemDesc* pDesc);
    BOOL NotifyReg(DWORD dwNotify, const BFR_NotifyTarget* pTarget);
    // No notification of any manager goes to the window any more.
    void ForgetWindow(HWND hWnd);
    BOOL BeginButtonDrag(CWnd* pSource, const RECT& rcButton, CPoint ptStart, const BFR_ToolItem& item);
    // The drop mark of the active manager.
    void SetDropMark(CWnd* pBar, const RECT& rc, int nIndex);
    BOOL RedrawDropMark();
    BOOL ShowDropMark();
    void ClearDropMark();
    CWnd* GetDropMarkBar() const;
    int GetDropMarkIndex() const;
    BOOL OnCreateControlBars(CFrameWnd* pContainer, CFrameWnd* pInPlace);
    BOOL DestroyInPlaceBars();
    BOOL RestoreMainFrameBars();
    CFont* GetFrameFont() const;
    BOOL IsInPlaceEnable(DWORD dwId);
    // The notification pairs of a command, from the active, third and base
    // manager, go to a window (the menu's update messages WM_USER+0x65 and
    // WM_USER+0x66 among them).
    void SendCommandMessages(CWnd* pFrame, DWORD dwId);
    // The focus to the active window of the current drawing.
    static BOOL SetFocusToDrawing();
    static HMENU FindSubMenuByText(HMENU hMenu, const CString& strText);
    // A toolbar's name and, when its window is enabled, its window texts.
    static BOOL SetToolBarCaption(CVelkToolBar* pBar, const CString& strName);
    // Back to the default command source (1, no window). After a page
    // choice (command 33023, kinds 3 and 4) the page of the list or combo
    // box that sent it becomes its tool box's active page; TRUE then.
    BOOL RestoreCommandSource();

    // --- Life cycle ---------------------------------------------------
    // The main window's menu and a new base manager (kind 1), loaded.
    BOOL Initialize();
    // The manager's slot of the user's frame file, else its built-in frame
    // data; FALSE when both fail.
    BOOL LoadFrameSet(BFR_CFrameManager* pManager);
    // Releases the active set; for a kind other than 0 loads the managers
    // of that kind (and the third kind) and attaches the set to the main
    // window. A failed switch is undone wholly.
    BOOL ChangeFrameSet(BYTE byKind);
    void ReleaseFrameSet();
    // Always TRUE; the user's frame file is not written here.
    BOOL Terminate();
    // Rewrites the user's frame file with the set of a slot (0 to 15),
    // the base manager's (slot 0) and the third manager's (slot 15); the
    // other slots keep their bytes. The file is replaced only by a whole
    // new one. TRUE without writing while a conversion job runs.
    BOOL WriteFrameFile(BYTE bySlot);
    // The per-user ".FRM" path made from the user's name.
    static CString GetFrameFileName();
    BOOL IsSaveMarked() const { return m_bSave; }
    HMENU GetMainMenu() const { return m_hMainMenu; }

    // The key texts of the main window's accelerators into the main menu
    // and the active manager's main menu; TRUE.
    BOOL SetAccelTextToMenus();
    static BOOL SetMenuAccelText(HMENU hMenu, HACCEL hAccel);
    // The main window's control bars go.
    static void DestroyFrameBars();
    // Every manager (active, third, base) posts its targets of a code.
    void PostNotify(DWORD dwCode);
    // The first id of a command name in the active, third, base manager; -1.
    int FindCommandId(const CString& strName);

    BYTE GetKind() const { return m_byKind; }
    BFR_CFrameManager* GetActiveManager() const { return m_pActive; }
    BFR_CFrameManager* GetBaseManager() const { return m_pBase; }
    BFR_CFrameManager* GetThirdManager() const { return m_pThird; }
    // The frame the facade serves as the main frame (an OLE server open
    // hands it the program's main frame); null until then.
    void SetMainFrame(CFrameWnd* pFrame) { m_pMainFrame = pFrame; }
    CFrameWnd* GetMainFrame() const { return m_pMainFrame; }

    // Puts managers in place without a frame set (the facade does not own
    // them; used where managers are made outside the frame-set loading).
    void SetManagers(BYTE byKind, BFR_CFrameManager* pActive, BFR_CFrameManager* pBase, BFR_CFrameManager* pThird);

    // Cuts a menu text before "(&", "..." and a TAB, each only when found
    // after the first character.
    static CString CleanMenuText(const CString& strText);
    // Drops one leading '@', '#' or '$'.
    static CString StripCommandPrefix(const CString& strText);

private:
    CFrameWnd* m_pMainFrame = nullptr;
    void DeactivateDocuments();
    void DeactivateItems();

    BYTE m_byKind = 0;
    HMENU m_hMainMenu = nullptr;
    BOOL m_bSave = FALSE;
    std::vector<CDocument*> m_reactivateDocs;
    struct ItemToReactivate {
        void* pItem;
        CView* pView;
    };
    std::vector<ItemToReactivate> m_reactivateItems;
    BFR_CFrameManager* m_pActive = nullptr;
    BFR_CFrameManager* m_pBase = nullptr;
    BFR_CFrameManager* m_pThird = nullptr;
    DWORD m_dwSourceKind = 1;
    HWND m_hSourceWnd = nullptr;
    BOOL m_bCustomize = FALSE;
};
