// CVelkChildFrame: the MDI child frame of one drawing.
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "VelkTabWnd.h"

class BGB_CZum;
class BGB_CSheet;
class BGB_CSheetGrp;
class CVelkTabBeam;

// Private messages of the child frame.
#define WM_VQ_SELECTACTIVETAB (WM_USER + 0xCC)
#define WM_VQ_REBUILDTABS     (WM_USER + 0xCE)

class CVelkChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CVelkChildFrame)
public:
    CVelkChildFrame();
    ~CVelkChildFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void ActivateFrame(int nCmdShow = -1) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    CVelkTabWind& GetTabWind() { return m_wndTab; }
    // The first activation's size: as high as the client allows (at least
    // 200 pixels), as wide as the drawing's paper asks.
    void SizeToPaper(BGB_CZum* pZum);

    WORD GetZumId() const { return m_wZid; }
    WORD GetWinId() const { return m_wWid; }

    // The sheet tabs (VelkChildFrmTabs.cpp). The frame's drawing: null until
    // the first activation bound the frame to it.
    BGB_CZum* GetZum() const;
    CVelkTabBeam* GetTabBeam() const;
    // The sheet of a tab, by its id; with pNumber also its sheet number
    // (1-based), the sheets walked until one has the tab's id or, without
    // regard to case, its name. Null when none is found.
    BGB_CSheet* FindTabSheet(const BFR_TabInfo& tab, int* pNumber) const;
    // A sheet command of the tab bar (ids 33040 to 33053, 36368, 36369):
    // the answer of its command line; 0 when nothing runs.
    int OnSheetCommand(UINT nID, LPARAM lParam);
    // A command line "\2..." for the command interpreter; its answer.
    int RunCommandLine(const CString& strLine);
    // Rebuilds the tabs from the drawing (zid 0: the frame's, else the
    // current drawing's) and selects the active one.
    void RebuildTabs(WORD wZid);
    // Selects the tab of the active group and of the current sheet.
    void SelectActiveTab();
    // Makes a group active (index in the sheet control's order; -1 the
    // normal group): 0 done, 1 no drawing or no such group.
    int ActivateGroupAt(int nIndex);
    int ActivateGroup(BGB_CSheetGrp* pGrp);
    // The end of a tab drag: moves or copies the dragged sheet or group
    // (flags 1 groups, 16 before the target, 32 to the front, 64 to the end;
    // without 16, 32 or 64 after the target).
    void MoveTab(const B_UID& target, const B_UID& dragged, int nFlags);
    void CopyTab(const B_UID& target, const B_UID& dragged, int nFlags);
    // The display name and tip of a sheet's tab.
    static CString SheetTabName(const BGB_CSheet* pSheet);
    static CString SheetTabTip(const BGB_CSheet* pSheet);

public:
    BYTE m_bTabsSized = FALSE;
    BYTE m_bFirstActivation = TRUE;
    WORD m_wZid = 0;
    WORD m_wWid = 0;
    int m_nTabCount = 0;
    BOOL m_bRebuilding = FALSE;
    BOOL m_bDrawLock = FALSE;
    int m_nLastWidth = 0;
    int m_nLastHeight = 0;
    CVelkTabWind m_wndTab;

protected:
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnSysColorChange();
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    afx_msg LRESULT OnSelectActiveTabMsg(WPARAM, LPARAM);
    afx_msg LRESULT OnRebuildTabsMsg(WPARAM, LPARAM);
    afx_msg LRESULT OnTabActivateMsg(WPARAM, LPARAM);
    afx_msg LRESULT OnTabPropertyMsg(WPARAM, LPARAM);
    afx_msg LRESULT OnTabMaySelectMsg(WPARAM, LPARAM);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    int m_nRebuildDepth = 0;
    // A frame made by the one-file step: its drawing is saved and closed
    // before anybody sees it. While it is the program's only drawing frame
    // its activation leaves the main frame's menu and title as they are (a
    // menu switch and a title each cost the main window a frame change in
    // the window system, twice a drawing); m_bMenuLeft says that the last
    // activation did so, and its deactivation then leaves them too.
    BOOL m_bStepFrame = FALSE;
    BOOL m_bMenuLeft = FALSE;
};
