// The toolbar dialogs of a frame set: CVelkToolBDlg (template 3,
// "ツールバー") lists every showable toolbar and tool box of the active
// manager with a check mark for its visibility, switches the tool tips of
// all bars, renames and deletes user toolbars and makes new ones through
// CVelkNewToolBar (template 27, "新規ツールバー"). The list is the
// owner-drawn CVelkToolBList. Everything they do to bars goes through the
// frame-access facade; refusals are told through the base libraries'
// message service (263534 empty name, 263295 name in use, 263533 name with
// the application-common suffix, 263325 asks before a deletion).
//
// The main frame runs the toolbar dialog for command 0x8401 with a frame
// set loaded; a converter-mode start never opens it.
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "bliCAEAR.h"

class CVelkToolBar;

// The list of bars: per row its checked state and its bar. A release in
// the check column, or the space key on the selected row, toggles the row;
// with m_nShowAtOnce set the bar is shown or hidden at once as well.
class CVelkToolBList : public CListBox {
public:
    CVelkToolBList();
    ~CVelkToolBList() override;

    // Appends a row; its index (LB_ERR when the list refuses it).
    int AddRow(const CString& strText, CVelkToolBar* pBar, BOOL bChecked);
    // A row at an index (the list's LB_INSERTSTRING rules).
    int InsertRow(int nIndex, const CString& strText, CVelkToolBar* pBar, BOOL bChecked);
    void DeleteRow(int nIndex);
    BOOL IsChecked(int nIndex) const;
    CVelkToolBar* GetBar(int nIndex) const;
    int GetRowCount() const { return static_cast<int>(m_bars.GetSize()); }
    // The docking frame of every listed bar with an enabled window lays
    // itself out again.
    void Relayout();
    // Toggles a row as a click in its check column does.
    void ToggleRow(int nIndex);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    B_CAEAR<DWORD> m_checked;
    B_CAEAR<CVelkToolBar*> m_bars;
    int m_nShowAtOnce = 0;
    CFrameWnd* m_pFrame = nullptr;

protected:
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};

// The name of a new toolbar: OK only with a name that no toolbar or tool
// box has and that does not end with "#@AppCom".
class CVelkNewToolBar : public CDialog {
public:
    enum { IDD = 27 };
    explicit CVelkNewToolBar(CWnd* pParent);

    CString m_strName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnNameChange();
    DECLARE_MESSAGE_MAP()
};

class CVelkToolBDlg : public CDialog {
public:
    enum { IDD = 3 };
    // pFrame: the frame whose bars are listed (the main window).
    CVelkToolBDlg(CWnd* pParent, CWnd* pFrame);

    CString m_strName;
    CVelkToolBList m_list;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnSelChange();
    afx_msg void OnToolTips();
    afx_msg void OnNew();
    afx_msg void OnDelete();
    afx_msg void OnNameKillFocus();
    DECLARE_MESSAGE_MAP()

private:
    // TRUE while the frame is the main frame (not an in-place frame).
    BOOL IsMainFrame() const;
    // The edit's name for the selected row; FALSE after a refusal (the
    // focus is back in the edit with all of its text selected).
    BOOL Rename();
    void UpdateNewButton();
    // The toolbar of the active manager with that name that is a user
    // toolbar; null otherwise.
    CVelkToolBar* UserToolBarNamed(const CString& strName) const;

    CWnd* m_pFrame;
    BOOL m_bClosing = FALSE;
    BOOL m_bRenaming = FALSE;
    BYTE m_byToolTipsAtOpen = 0;
};

// Shows message n of the base libraries with its parameter (none: null);
// the button pressed.
int VelkToolBarMessage(DWORD dwNumber, const char* pszParam);
// The refusal a toolbar name gets (0 none): 263534 empty, 263295 a name
// of a toolbar or tool box of the active manager, 263533 the
// application-common suffix.
DWORD VelkToolBarNameRefusal(const CString& strName);
