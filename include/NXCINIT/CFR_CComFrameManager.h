// The frame-manager interface as the equipment libraries are built against
// it, and the common frame manager that they derive from.
//
// The program's frame machinery asks a frame manager of an equipment frame
// set for its context lists, command texts, item states and menus through
// these 24 operations, in this order (CObject's run-time class and
// destructor come before them). The program's own managers have a larger
// interface of the same name (VQConverter/frames/BFR_CFrameManager.h); an
// equipment library never sees that one, and the program never includes
// this header.
//
// CFR_CComFrameManager carries what every equipment manager has: the
// module that holds its frame set (the "FrameData" resource of type
// "FRAME" and the menu resources), its menu records, and the common
// answers: no item is checked; every tool bar and tool box is shown and
// enabled; NotifyReg takes the base libraries' notifications (ids below
// the equipment ranges, from 0x50000 on) into the base libraries' registry
// and refuses the equipment's own, which the equipment library keeps.
#pragma once
#include <windows.h>
#include <vector>
#include "bapi.h"
#include "afx/afx.h"
#include "afx/afxcoll.h"

class CWnd;

typedef void (*B_NotifyProc)(DWORD id, WORD w1, WORD w2);

// The record DoCmd receives: the command id, its command text (which a
// manager may extend), the kind of the source (3 list box, 4 combo box; 1
// and others other sources) and the source window.
struct BFR_CmdLine {
    DWORD dwCmdId;
    CString* pText;
    DWORD dwSourceKind;
    HWND hSourceWnd;
};

// A menu record: a menu resource of the module and its menu kind.
struct BFR_MenuManage {
    DWORD dwMenuId;
    DWORD dwMenuKind;
};

class NXCINIT_API BFR_CFrameManager : public CObject {
public:
    BFR_CFrameManager();
    ~BFR_CFrameManager() override;

    virtual void PopupMenu(CStringArray* pNames, int* pWithBase);
    virtual void PopupMenu(CByteArray* pPositions, int* pWithBase);
    virtual BOOL DoCmd(BFR_CmdLine* pCmd);
    virtual BOOL EnableItem(UINT nId);                           // 1
    virtual BOOL CheckItem(UINT nId);
    virtual BOOL SetString(UINT nId, CString* pText);
    virtual BOOL SetItemList(UINT nId, void* pItems);            // 0
    virtual BOOL SetList(UINT nId, CStringArray* pList);
    virtual BOOL SelList(UINT nId, int* pSel);
    virtual BOOL ChangeButton(UINT nId, UINT* pShown);
    virtual BOOL Visible(CString strName);
    virtual void OnListButton(UINT nId, CWnd* pCtrl, WORD w1, WORD w2);   // nothing
    virtual BOOL EnableToolBar(CString strName);
    virtual BOOL VisibleToolBox(CString strName);
    virtual BOOL EnableToolBox(CString strName);
    virtual BOOL IsOwnerDrawItem(UINT nId);                      // 0
    virtual BOOL GetItemTipText(UINT nId, int nEntry, CString* pText);   // 0
    virtual BOOL NotifyReg(B_NotifyProc pProc, unsigned long dwId);
    virtual int GetDefaultMenu();
    virtual BOOL EditToolTipMessage(UINT nId, CString& rTip);
    virtual BOOL CreateMenuManageData();
    virtual int GetMenuManageCount();                            // 0
    virtual int SetCurMenu(int nIndex);
    virtual int GetCurMenu();
};

class NXCINIT_API CFR_CComFrameManager : public BFR_CFrameManager {
public:
    CFR_CComFrameManager();
    ~CFR_CComFrameManager() override;

    BOOL CheckItem(UINT nId) override;
    BOOL Visible(CString strName) override;
    BOOL VisibleToolBox(CString strName) override;
    BOOL EnableToolBox(CString strName) override;
    BOOL NotifyReg(B_NotifyProc pProc, unsigned long dwId) override;

    // The module of the frame set ("NxaCommn.dll" for the air-conditioning
    // equipment) and its menu records.
    CString m_strModuleName;
    std::vector<BFR_MenuManage> m_menuRecords;
};
