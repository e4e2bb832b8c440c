// The right-click menu customisation dialog (template 33, "右ｸﾘｯｸﾒﾆｭｰ"):
// edits the active manager's right-click menus in place (the pop-ups of
// its context-menu container). A command, a separator or a new sub-menu
// is added at a chosen place; items are renamed and deleted; sub-menus are
// walked into and out of. Items the active manager does not know stay in
// the menu but are grayed, and the dialog neither shows nor counts them.
// The frame set stores the menus when its ".FRM" slot is written.
//
// The main frame runs it modally for command 34842 with a frame set
// loaded; a converter-mode start never opens it.
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "bliCAEAR.h"
#include "BFR_CmdCategories.h"

class CVelkCustomMenuDlg : public CDialog {
public:
    enum { IDD = 33 };
    explicit CVelkCustomMenuDlg(CWnd* pParent);
    ~CVelkCustomMenuDlg() override;

    // Places a command in its category (the rule of BFR_CCmdCategories).
    BOOL AddCommandToCategory(int nId) { return m_categories.AddCommandToCategory(nId); }
    // The id of the selected command row: -1 new sub-menu, 0 separator,
    // -2 nothing selected.
    int GetSelectedCommand() const;
    // The menu being edited (null while none).
    HMENU GetEditedMenu() const;
    int GetMenuDepth() const { return static_cast<int>(m_menuStack.GetSize()); }

    CButton m_btnRename;
    CButton m_btnDelete;
    CButton m_btnAdd;
    CButton m_btnUp;
    CButton m_btnDown;
    CEdit m_editText;
    CComboBox m_cbPosition;
    CComboBox m_cbMenu;
    CListBox m_lbCommands;
    CListBox m_lbCategories;
    BFR_CCmdCategories m_categories;
    B_CAEAR<HMENU> m_menuStack;

    static const char kLast[], kFirst[], kRule[], kSeparator[], kNewMenu[], kAddLabel[], kAddBelowLabel[];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPositionChange();
    afx_msg void OnCommandChange();
    afx_msg void OnTextChange();
    afx_msg void OnCategoryChange();
    afx_msg void OnMenuChange();
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnRename();
    afx_msg void OnDown();
    afx_msg void OnUp();
    afx_msg void OnReset();
    DECLARE_MESSAGE_MAP()

private:
    void ShowMenu(HMENU hMenu);
    HMENU PopMenu();
    void FillCommands();
    void UpdateButtons();
    // The real position of the visible item n (the row n + 3), -1 when
    // there is none; the count of visible items.
    int PositionOfVisible(int nVisible) const;
    int VisibleCount() const;
    // The position of the item at the selected row, -1 for a fixed row.
    int SelectedItemPosition() const;
    BOOL IsAddBelow() const;
    CString ItemText() const;
    // The edited menu has an item with the id (ids above 0) or, unless
    // nSkip, an item other than nSkip with the text.
    BOOL HasItemId(int nId) const;
    BOOL HasItemText(const CString& strText, int nSkip) const;
};
