// The command categories of the customisation dialogs (right-click menu,
// keyboard shortcuts, tool buttons): the active manager's commands grouped
// first by the pop-ups of the main window's menu bar, then by the groups
// of the manager's command table.
//
// Each dialog builds its categories with its own rules (BFR_CCmdCategories::
// Rules): which commands are left out, whether 33281 is followed by its
// companion 33282 or replaced by it, whether the two pseudo ids -1 (new
// sub-menu) and 0 (separator) lead each category, and which categories are
// shown. Interpreter texts and command words are compared without regard
// to case.
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "bliCAEAR.h"

// A category: its name and its command ids (10, 10).
struct BFR_CmdCategory {
    CString strName;
    B_CAEAR<int> ids;
    BFR_CmdCategory() : ids(10, 10) {}
    int GetCount() const { return static_cast<int>(ids.GetSize()); }
    int GetId(int n) const { return n >= 0 && n < GetCount() ? *ids.GetAt(static_cast<UINT>(n)) : -2; }
    BOOL Holds(int nId) const;
};

class BFR_CCmdCategories {
public:
    enum Kind {
        MENU_DIALOG,       // pseudo ids in front; 34570, 34606, 36380 and 0x81xx left out
        SHORTCUT_DIALOG,   // the same without the pseudo ids
        BUTTON_DIALOG      // 33281 becomes 33282; one command per button image
    };
    explicit BFR_CCmdCategories(Kind kind);
    ~BFR_CCmdCategories();
    BFR_CCmdCategories(const BFR_CCmdCategories&) = delete;
    BFR_CCmdCategories& operator=(const BFR_CCmdCategories&) = delete;

    // The categories of the main window's menu bar and of the active
    // manager's command table (the list is emptied first).
    void Build(HMENU hMenuBar);
    // Places one command by the category rule (see the header); TRUE when
    // it was added.
    BOOL AddCommandToCategory(int nId);
    // The names of the categories the dialog shows, in order.
    void GetShownNames(CStringArray* pNames) const;
    BFR_CmdCategory* Find(const CString& strName) const;
    int GetCount() const { return static_cast<int>(m_list.GetSize()); }
    BFR_CmdCategory* GetAt(int n) const { return n >= 0 && n < GetCount() ? *m_list.GetAt(static_cast<UINT>(n)) : nullptr; }
    BOOL IsInAny(int nId) const;
    void Clear();

    // Whether the dialog lists the command (mapped first for the buttons).
    BOOL Passes(int nId) const;
    // The command word of an interpreter text: without a leading '@', '#'
    // or '$', up to the first blank.
    static CString CommandWord(const CString& strText);

    // The categories of the main window's menu bar and command table: the
    // names shown fill the list, row 0 chosen.
    void BuildInto(CListBox& list);
    // The category of the list's chosen name; null when none is chosen.
    BFR_CmdCategory* Selected(const CListBox& list) const;
    // The rows of a command list: the leading rows, then the display
    // titles of the category's commands from id nFirst on; the horizontal
    // extent is the widest row plus 5 pixels.
    static void FillCommandList(CListBox& list, const BFR_CmdCategory* pCat, const CStringArray& leading, int nFirst);
    // The width in pixels of the widest text in the control's font.
    static int WidestText(HWND hCtrl, const CStringArray& texts);

    B_CAEAR<BFR_CmdCategory*> m_list;

private:
    void AddMenuItems(BFR_CmdCategory* pCat, HMENU hMenu);
    void Append(BFR_CmdCategory* pCat, int nId);
    // The name of the manager group of a command (first match by id);
    // empty when the group has none or the command no group.
    static CString GroupNameOf(int nId);
    // The image identity of a command's button (kind and bitmap id, or
    // the file name); FALSE when it is no image button or has none.
    static BOOL ImageIdentity(int nId, DWORD* pKind, CString* pIdentity);

    Kind m_kind;
};
