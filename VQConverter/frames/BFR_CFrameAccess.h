// BFR_CFrameAccess: the one place through which the program reaches the
// frame sets. It holds up to three frame managers (the main program's
// base manager, the active manager of the current equipment and the
// manager of the third kind) and routes every request to the active
// manager or, by the range of the command, toolbar or tool-box id, to the
// manager that owns the id. While no manager is loaded (every converter-
// mode start) each operation answers its neutral value and changes
// nothing.
//
// What needs a loaded frame set beyond the command table (toolbars, tool
// boxes, context menus, accelerators, dock state, the frame-set files) is
// the frame-set engine's; without a frame set those requests answer as
// without a manager.
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include <vector>
#include "BFR_CFrameManager.h"

class CVelkToolBar;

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

    // Toolbars and menus of the main frame's commands (BFR_CFrameAccessBars.cpp).
    // The toolbar of the active, third or base manager whose window title
    // (else its name) is the title; null without one.
    CVelkToolBar* FindToolBarByName(const CString& strTitle) const;
    // The active manager's showable toolbars, in its order (none without a
    // manager).
    std::vector<CVelkToolBar*> GetToolBarList() const;
    // Shows or hides a bar at once (its frame lays itself out again).
    BOOL ShowToolBar(CVelkToolBar* pBar, BOOL bShow);
    // The position of the active manager's menu of a kind (0 normal, 1 and
    // 2 the menus of the screen modes) and its selection as the main
    // window's menu; -1 and FALSE without a manager or such a menu.
    int GetMenuIndex(int nKind) const;
    BOOL SelectMenu(int nIndex);
    // The update messages of a command for a frame (WM_USER+0x65 and
    // WM_USER+0x66 with the id, which ask the facade for the enabled and
    // check state), only for a command a manager owns.
    void SendCommandMessages(CWnd* pFrame, DWORD dwId);
    // The managers' toolbars repaint their buttons in the new colours.
    void OnSysColorChange();
    // Back to the default command source (1, no window).
    void RestoreCommandSource()
    {
        m_dwSourceKind = 1;
        m_hSourceWnd = nullptr;
    }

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
    void BeginCustomize() { m_bCustomize = TRUE; }
    void EndCustomize() { m_bCustomize = FALSE; }

    // Life cycle: kind 0 releases the frame managers.
    BOOL ChangeFrameSet(BYTE byKind);
    void Terminate();

    BYTE GetKind() const { return m_byKind; }
    BFR_CFrameManager* GetActiveManager() const { return m_pActive; }
    BFR_CFrameManager* GetBaseManager() const { return m_pBase; }
    BFR_CFrameManager* GetThirdManager() const { return m_pThird; }

    // Puts managers in place without a frame set (the facade does not own
    // them; used where managers are made outside the frame-set loading).
    void SetManagers(BYTE byKind, BFR_CFrameManager* pActive, BFR_CFrameManager* pBase, BFR_CFrameManager* pThird);

    // Cuts a menu text before "(&", "..." and a TAB, each only when found
    // after the first character.
    static CString CleanMenuText(const CString& strText);
    // Drops one leading '@', '#' or '$'.
    static CString StripCommandPrefix(const CString& strText);

private:
    BYTE m_byKind = 0;
    BFR_CFrameManager* m_pActive = nullptr;
    BFR_CFrameManager* m_pBase = nullptr;
    BFR_CFrameManager* m_pThird = nullptr;
    DWORD m_dwSourceKind = 1;
    HWND m_hSourceWnd = nullptr;
    BOOL m_bCustomize = FALSE;
};
