// CVelkMainFrame: the program's MDI main window and the mailbox of the
// base libraries (private messages WM_USER+0x65 to WM_USER+0x320), with
// the file-control operations, the auto-save timer
// (VelkMainFrmAutoSave.cpp) and the DDE server (VelkMainFrmDde.cpp).
#pragma once
#include <windows.h>
#include <set>
#include "afx/afx.h"
#include "NXBCOMMN/BOP_CJob.h"

class CVelkFileCtrl;

// Private messages of the main frame.
#define WM_VQ_ENABLEITEM      (WM_USER + 0x65)
#define WM_VQ_CHECKITEM       (WM_USER + 0x66)
#define WM_VQ_STATUSMESSAGE   (WM_USER + 0x68)
#define WM_VQ_CANCEL          (WM_USER + 0x75)
#define WM_VQ_PRINTFILE       (WM_USER + 0x78)
#define WM_VQ_DRAWVIEW        (WM_USER + 0x79)
#define WM_VQ_PLAYVISIBLE     (WM_USER + 0x7A)
#define WM_VQ_ASKEQUIPMENT    (WM_USER + 0x7B)
#define WM_VQ_OPENFILE        (WM_USER + 0x7D)
#define WM_VQ_ONEFILESTEP     (WM_USER + 0x7E)
#define WM_VQ_TEMPLATEOPEN    (WM_USER + 0x7F)
#define WM_VQ_PAUSE           (WM_USER + 0x80)
#define WM_VQ_RUNJOB          (WM_USER + 0x81)
#define WM_VQ_OLEREQUEST      (WM_USER + 0x12C)
#define WM_VQ_ZUMREQUEST      (WM_USER + 0x190)
#define WM_VQ_VIEWKEY         (WM_USER + 0x1DC)
#define WM_VQ_IGNORED         (WM_USER + 0x1F4)
#define WM_VQ_RUNCOMMAND      (WM_USER + 0x2BC)
#define WM_VQ_NOTIFYPREVIEW   (WM_USER + 0x320)

#define VQ_TIMER_AUTOSAVE 333
#define VQ_TIMER_RETRY    555

// What the main frame and the in-place frame share: the frame-set
// commands a frame looks up in its own map only; the answer to a tool-tip
// request (the facade's tip text of the control's command; FALSE when it
// has none); an item of the last pop-up menu enabled (WM_VQ_ENABLEITEM) or
// checked (WM_VQ_CHECKITEM) as the facade says (0 when there is no
// pop-up, else 1); and the help context that a click in help mode chose
// (scripted under the name given in tests).
BOOL VelkIsFrameOwnCommand(UINT nID);
BOOL VelkAnswerToolTip(NMHDR* pNMHDR, LRESULT* pResult);
LRESULT VelkUpdatePopupItem(HMENU hPopup, UINT nMessage, UINT nID);
DWORD VelkHelpModeContext(CFrameWnd* pFrame, const char* pszScriptName);

class CVelkMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CVelkMainFrame)
public:
    CVelkMainFrame();
    ~CVelkMainFrame() override;

    BOOL DestroyWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void GetMessageString(UINT nID, CString& rMessage) const override;
    void RecalcLayout(BOOL bNotify = TRUE) override;

    // Auto-save timer (nested starts and stops).
    void StartAutoSaveTimer();
    void StopAutoSaveTimer();
    static void OnAutoSaveNotify(DWORD id, WORD w1, WORD w2);
    // WM_TIMER of the auto-save and retry timers.
    void OnAutoSaveTimer(UINT_PTR nIDEvent);

    // Status bar pane 0.
    void SetStatusText(const char* pszText);
    CString GetStatusText();

    // The placement check of PreCreateWindow: TRUE when the rectangle was
    // replaced: by the work area when it lay wholly off the desktop, by
    // four fifths of the work area, centred, when it is narrower or lower
    // than the least size below (a record never kept is all zero).
    static BOOL CheckPlacement(DWORD& left, DWORD& top, DWORD& width, DWORD& height);
    enum { kMinPlacementWidth = 320, kMinPlacementHeight = 200 };

    // The unattended open, print and one-file step (also the file-control
    // operations).
    CDocument* FileCtrlOpen(int nMode, const char* pszPath);
    int FileCtrlPrintFile(int nFlags, const char* pszPath);
    int FileCtrlOpenAndSaveAs(const CString& strPath1, const CString& strPath2);

    // Commands, menus and system messages (VelkMainFrmCmd.cpp).
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    HMENU GetWindowMenuPopup(HMENU hMenuBar) override;
    // The frame's control bars go (dock bars through their floating frames
    // when they float, then every other bar but the status bars).
    void DestroyControlBars();
    // The MDI client's window rectangle in the frame's client coordinates
    // (bFresh: the bars are laid out in query mode first, unless the frame
    // is minimised or a present rectangle is not empty); FALSE without an
    // MDI client.
    BOOL GetMDIClientRect(RECT* pRect, BOOL bFresh);
    // Full screen: 33795 with the toolbars, 33828 without the menu bar only.
    void ToggleFullScreen(BOOL bWithBars);
    void ApplyFullScreenPlacement();
    // The help context chosen in help mode; a test scripts it under
    // "CVelkMainFrame::HelpModeContext" (the mode otherwise waits for the
    // user's click).
    DWORD HelpModeContext();
    // Shows a help context chosen in help mode: FALSE keeps help mode.
    BOOL ShowHelpModeContext(DWORD dwContext);
    // The wait between closing the HTML Help windows and the help finder.
    static UINT s_nHelpCloseWait;
    // What DestroyWindow runs before the window goes: the release of the
    // frame sets (tests put in their own).
    static void (*s_pfnReleaseFrameSets)();

    // The DDE conversations this frame acknowledged (client windows).
    BOOL IsDdeConversation(HWND hClient) const { return m_ddeClients.count(hClient) != 0; }

public:
    BOOL m_bStatusMessage = FALSE;
    CStatusBar m_wndStatusBar;
    CWnd* m_pCustmDlg = nullptr;
    HMENU m_hLastPopup = nullptr;
    UINT_PTR m_nAutoSaveTimer = 0;
    int m_nAutoSaveCount = 0;
    __time64_t m_tAutoSaveStart = 0;
    DWORD m_dwAutoSaveRemain = 0;
    UINT_PTR m_nAutoSaveRetryTimer = 0;
    BYTE m_byPausedByMsg = 0;
    BYTE m_byPrompts = 1;
    HACCEL m_hDefaultAccel = nullptr;
    // The open tool-button dialog (it deletes itself; null while none).
    CDialog* m_pCustomDlg = nullptr;
    CVelkFileCtrl* m_pFileCtrl = nullptr;

    // The clock of the auto-save timer (seconds) and the interval of the
    // user settings (minutes); tests put in their own.
    static __time64_t (*s_pfnAutoSaveClock)();
    static DWORD (*s_pfnAutoSaveInterval)();
    // The pause-pending flag of WM_USER+0x80 (TRUE when the program starts).
    static BOOL s_bPausePending;

    DWORD m_dwMenuTracked = 0;   // the menu command under the pointer while a menu is tracked
    BOOL m_bMenuTracking = FALSE;
    int m_nHelpMode = 0;         // 0 off, 1 entering, 2 on

protected:
    afx_msg void OnFullScreenBars();
    afx_msg void OnFullScreenMenu();
    afx_msg void OnOverview();
    afx_msg void OnFacadeCommand();
    // The customisation dialogs of the frame sets: tool buttons (34817,
    // modeless, only while customise mode is off), shortcuts (34818) and
    // right-click menus (34842).
    afx_msg void OnCustomizeButtons();
    afx_msg void OnCustomizeShortcuts();
    afx_msg void OnCustomizeMenus();
    afx_msg void OnSelectScreenMenu();
    afx_msg void OnRestoreCommandSource();
    afx_msg void OnStatusBarToggle();
    afx_msg void OnUpdateStatusBar(CCmdUI* pCmdUI);
    afx_msg void OnUpdateDwfBar(CCmdUI* pCmdUI);
    afx_msg void OnNewWindow();
    afx_msg void OnWindowArrange(UINT nID);
    afx_msg void OnHelpTopics();
    afx_msg void OnContextHelp();
    afx_msg void OnHelpF1();
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMIS);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS);
    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
    afx_msg void OnClose();
    afx_msg BOOL OnQueryEndSession();
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSysColorChange();
    afx_msg LRESULT OnDisplayChange(WPARAM, LPARAM);
    afx_msg LRESULT OnCommandHelp(WPARAM, LPARAM);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSettingChange(UINT uFlags, LPCSTR lpszSection);

public:
    afx_msg LRESULT OnEnableItemMsg(WPARAM, LPARAM);
    afx_msg LRESULT OnCheckItemMsg(WPARAM, LPARAM);
    afx_msg LRESULT OnStatusMessageMsg(WPARAM, LPARAM);
    afx_msg LRESULT OnCancelMsg(WPARAM, LPARAM);
    afx_msg LRESULT OnPrintFileMsg(WPARAM, LPARAM);
    afx_msg LRESULT OnDrawViewMsg(WPARAM, LPARAM);
    afx_msg LRESULT OnPlayVisibleMsg(WPARAM, LPARAM);
    afx_msg LRESULT OnAskEquipmentMsg(WPARAM, LPARAM);
    afx_msg LRESULT OnOpenFileMsg(WPARAM, LPARAM);
    afx_msg LRESULT OnOneFileStepMsg(WPARAM, LPARAM);
    afx_msg LRESULT OnTemplateOpenMsg(WPARAM, LPARAM);
    afx_msg LRESULT OnPauseMsg(WPARAM, LPARAM);
    afx_msg LRESULT OnRunJobMsg(WPARAM, LPARAM);
    afx_msg LRESULT OnOleRequestMsg(WPARAM, LPARAM);
    afx_msg LRESULT OnZumRequestMsg(WPARAM, LPARAM);
    afx_msg LRESULT OnIgnoredMsg(WPARAM, LPARAM);
    afx_msg LRESULT OnRunCommandMsg(WPARAM, LPARAM);
    afx_msg LRESULT OnNotifyPreviewMsg(WPARAM, LPARAM);

    afx_msg LRESULT OnDDEInitiate(WPARAM, LPARAM);
    afx_msg LRESULT OnDDEExecute(WPARAM, LPARAM);
    afx_msg LRESULT OnDDETerminate(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()

private:
    void OnAutoSaveDue();
    std::set<HWND> m_ddeClients;
    BOOL m_bSizing = FALSE;
    BOOL m_bFirstLayout = FALSE;
};

// The file-control object of the main frame: its open, print and one-file
// operations run the frame's handlers of WM_USER+0x7D, +0x78 and +0x7E.
class CVelkFileCtrl : public BCLB_CFileCtrl {
public:
    explicit CVelkFileCtrl(CVelkMainFrame* pFrame) : m_pFrame(pFrame) {}
    ~CVelkFileCtrl() override = default;
    CDocument* Open(int nMode, const char* pszPath) override { return m_pFrame->FileCtrlOpen(nMode, pszPath); }
    void CloseDocuments(WORD wZid) override;
    int PrintFile(int nFlags, const char* pszPath) override { return m_pFrame->FileCtrlPrintFile(nFlags, pszPath); }
    int OpenAndSaveAs(const CString& s1, const CString& s2) override
    {
        return m_pFrame->FileCtrlOpenAndSaveAs(s1, s2);
    }

private:
    CVelkMainFrame* m_pFrame;
};
