// BFR_CFrameManager: the abstract frame manager, the one interface through
// which the frame-access facade asks the main program's manager and the
// equipment libraries' managers about their commands and items.
//
// The 38 virtual operations keep their fixed order; their default bodies
// are the answers of a manager that implements nothing of its own. The
// frame-set engine (loading, parsing, writing, building menus and bars)
// fills the fields; the command table here is what the facade's lookups
// read (command id -> interpreter text with its prefix, title, prompt and
// the horizontal item descriptor's type).
#pragma once
#include <windows.h>
#include <map>
#include <vector>
#include "afx/afx.h"

class BFR_CFrameAccess;
class CVelkToolBar;

typedef void (*B_NotifyProc)(DWORD id, WORD w1, WORD w2);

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

// One command of a manager's command table.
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
    ~BFR_CFrameManager() override;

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

    // Command-table lookups.
    const BFR_CmdEntry* FindCommand(DWORD dwId) const;
    BOOL GetCommandLine(DWORD dwId, CString* pText) const;
    void SetCommand(DWORD dwId, const BFR_CmdEntry& entry) { m_commands[dwId] = entry; }

    BYTE GetKind() const { return m_byKind; }
    void SetKind(BYTE byKind) { m_byKind = byKind; }
    BFR_CFrameAccess* GetFacade() const { return m_pFacade; }
    void SetFacade(BFR_CFrameAccess* p) { m_pFacade = p; }

public:
    HMENU m_hMainMenu = nullptr;
    HMENU m_hContainerMenu = nullptr;
    HMENU m_hEmbeddingMenu = nullptr;
    HMENU m_hServerMenu = nullptr;
    HMENU m_hContextMenus = nullptr;
    std::vector<BFR_MenuManage> m_menuRecords;
    // The manager's toolbars: the normal list and the in-place list (the
    // frame-set engine fills them; the manager does not own the bars here).
    std::vector<CVelkToolBar*> m_toolBars;
    std::vector<CVelkToolBar*> m_inPlaceToolBars;
    HACCEL m_hAccel[4] = {};
    CString m_strModuleName;

protected:
    std::map<DWORD, BFR_CmdEntry> m_commands;
    BYTE m_byKind = 255;
    BFR_CFrameAccess* m_pFacade = nullptr;
    int m_nListRowHeight = -1;
};
