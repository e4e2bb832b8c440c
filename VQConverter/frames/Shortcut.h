// The keyboard shortcut dialog (template 5, "ｷｰﾎﾞｰﾄﾞ"): gives a command of
// the active manager a shortcut, takes one away, puts the frame set's
// shortcuts back and lists them all (CShortcutList). Every change replaces
// the main frame's accelerator table with a new one and rewrites the key
// texts of the menus; the frame set stores the table when its ".FRM" slot
// is written.
//
// Tables: the dialog destroys only tables it made itself, and the active
// manager's main table follows the one the main frame shows (the manager
// lets its previous table go), so that no holder is left with a destroyed
// table.
//
// The main frame runs it modally for command 34818 with a frame set
// loaded; a converter-mode start never opens it.
#pragma once
#include <windows.h>
#include <vector>
#include "afx/afx.h"
#include "NXBCOMMN/BDL_CDialog.h"
#include "NXBCMDLB/BIF_CListCtrl.h"
#include "BFR_CmdCategories.h"

class CShortcut;

// The edit in which the new key combination is pressed: a press builds
// the text (modifier prefixes and the key's name) and the accelerator
// flags; the release shows it and asks the dialog for the current use.
// F1 and Shift+F1, keys without a name, and letters that arrive as system
// keys without Ctrl or Alt are refused.
class CScEdit : public CEdit {
public:
    CScEdit();

    char m_szKey[256];
    int m_bCtrl;
    int m_bShift;
    int m_bAlt;
    UINT m_nKey;
    BYTE m_byFlags;
    int m_bCaptured;
    CShortcut* m_pOwner = nullptr;

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChangeReflect();
    DECLARE_MESSAGE_MAP()

private:
    void Press(UINT nChar, BOOL bSystem);
    void Release(UINT nChar);
};

class CShortcut : public CDialog {
public:
    enum { IDD = 5 };
    explicit CShortcut(CWnd* pParent);
    ~CShortcut() override;

    BOOL AddCommandToCategory(int nId) { return m_categories.AddCommandToCategory(nId); }
    // The command of the selected row of the selected category, -1 none.
    int GetSelectedCommand() const;
    // "Ctrl+", "Shift+", "Alt+" by the flags and the key's name; empty
    // for a key without a name.
    static CString KeyText(BYTE byFlags, WORD wKey);
    // "Ctrl+", "Shift+", "Alt+" by the flags, in this order.
    static CString ModifierText(BYTE byFlags);
    // The records of the main frame's present table.
    static std::vector<ACCEL> PresentRecords();
    // The new key was pressed and released: the use of the combination.
    void ShowCurrentUse(const char* pszText);
    // A refused key: the statics are emptied and assign disabled.
    void OnKeyRefused();

    CEdit m_editCurrent;
    CScEdit m_editNew;
    CListBox m_lbCommands;
    CListBox m_lbCategories;
    CString m_strNewKey;
    BFR_CCmdCategories m_categories;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnCategoryChange();
    afx_msg void OnCommandChange();
    afx_msg void OnAssign();
    afx_msg void OnDelete();
    afx_msg void OnKeyList();
    afx_msg void OnReset();
    afx_msg void OnCurrentFocus();
    afx_msg void OnCurrentChange();
    afx_msg void OnOtherFocus();
    afx_msg void OnHelp();
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void FillCommands();
    void ShowCurrentKeys();
    // The table becomes the main frame's (see the header on ownership).
    void Install(HACCEL hNew);
    BOOL InstallRecords(const std::vector<ACCEL>& records);

    std::vector<HACCEL> m_made;
};

// The list of every shortcut of the main frame's table (template 15,
// "キーボード一覧"): the key text and the command's title.
class CShortcutList : public BDL_CDialog {
public:
    enum { IDD = 15 };
    explicit CShortcutList(CWnd* pParent);
    BIF_CListCtrl m_list;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnHelp();
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Fill();
};
