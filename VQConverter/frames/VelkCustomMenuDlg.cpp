// The right-click menu customisation dialog (see VelkCustomMenuDlg.h).
#include "VelkCustomMenuDlg.h"
#include "VelkToolBDlg.h"
#include "BFR_CFrameAccess.h"
#include "BFR_CFrameManager.h"

namespace {
const UINT kRename = 1107, kDelete = 1021, kAdd = 1106, kUp = 1022, kDown = 1105, kText = 2132, kPosition = 1018,
           kMenu = 1001, kCommands = 1149, kCategories = 1148, kReset = 1104;
// Rows 0 to 2 of the position box are the two end markers and the rule, so visible item v sits at
// row v + 3; row 5, for example, is visible item 2.
const int kFixedRows = 3;
// OnPositionChange cuts exactly two characters off a sub-menu's row to get its name back, so a
// mark of another length needs a change there too.
const char kSubMark[] = " >";

BFR_CFrameAccess& Facade()
{
    return BFR_CFrameAccess::Get();
}

// A position that does not exist counts as grayed as well, because GetMenuState then returns all
// bits set.
BOOL IsGrayed(HMENU hMenu, int nPos)
{
    return (::GetMenuState(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION) & MF_GRAYED) != 0;
}

// A sub-menu is offered when the manager knows one of its items; one
// without items has nothing to hide and is offered as well.
BOOL IsOfferedSubMenu(HMENU hSub)
{
    const int n = ::GetMenuItemCount(hSub);
    if (n <= 0)
        return TRUE;
    // This looks one level down only. GetMenuItemID gives (UINT)-1 for an item that opens a
    // further sub-menu, and that value is what the manager is asked about.
    for (int i = 0; i < n; ++i)
        if (Facade().IsKnownCommand(::GetMenuItemID(hSub, i)))
            return TRUE;
    return FALSE;
}

CString TextOf(const CWnd& w)
{
    CString s;
    w.GetWindowText(s);
    return s;
}
} // namespace

const char CVelkCustomMenuDlg::kLast[] = "( 最後 )";
const char CVelkCustomMenuDlg::kFirst[] = "( 最初 )";
const char CVelkCustomMenuDlg::kRule[] = "---------------";
const char CVelkCustomMenuDlg::kSeparator[] = "----( 区切り線 )----";
const char CVelkCustomMenuDlg::kNewMenu[] = "ﾎﾟｯﾌﾟｱｯﾌﾟﾒﾆｭｰ";
const char CVelkCustomMenuDlg::kAddLabel[] = "追加(&A)";
// IsAddBelow tells the two add modes apart by comparing the button's caption with this text, so
// the two labels must differ.
const char CVelkCustomMenuDlg::kAddBelowLabel[] = "下に追加(&A)";

BEGIN_MESSAGE_MAP(CVelkCustomMenuDlg, CDialog)
    ON_CBN_SELCHANGE(kPosition, &CVelkCustomMenuDlg::OnPositionChange)
    ON_LBN_SELCHANGE(kCommands, &CVelkCustomMenuDlg::OnCommandChange)
    ON_EN_CHANGE(kText, &CVelkCustomMenuDlg::OnTextChange)
    ON_LBN_SELCHANGE(kCategories, &CVelkCustomMenuDlg::OnCategoryChange)
    ON_CBN_SELCHANGE(kMenu, &CVelkCustomMenuDlg::OnMenuChange)
    ON_BN_CLICKED(kAdd, &CVelkCustomMenuDlg::OnAdd)
    ON_BN_CLICKED(kDelete, &CVelkCustomMenuDlg::OnDelete)
    ON_BN_CLICKED(kRename, &CVelkCustomMenuDlg::OnRename)
    ON_BN_CLICKED(kDown, &CVelkCustomMenuDlg::OnDown)
    ON_BN_CLICKED(kUp, &CVelkCustomMenuDlg::OnUp)
    ON_BN_CLICKED(kReset, &CVelkCustomMenuDlg::OnReset)
END_MESSAGE_MAP()

CVelkCustomMenuDlg::CVelkCustomMenuDlg(CWnd* pParent)
    : CDialog(IDD, pParent), m_categories(BFR_CCmdCategories::MENU_DIALOG)
{
}

CVelkCustomMenuDlg::~CVelkCustomMenuDlg() = default;

void CVelkCustomMenuDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kRename, m_btnRename);
    DDX_Control(pDX, kDelete, m_btnDelete);
    DDX_Control(pDX, kAdd, m_btnAdd);
    DDX_Control(pDX, kUp, m_btnUp);
    DDX_Control(pDX, kDown, m_btnDown);
    DDX_Control(pDX, kText, m_editText);
    DDX_Control(pDX, kPosition, m_cbPosition);
    DDX_Control(pDX, kMenu, m_cbMenu);
    DDX_Control(pDX, kCommands, m_lbCommands);
    DDX_Control(pDX, kCategories, m_lbCategories);
}

BOOL CVelkCustomMenuDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The stack has to be created before the first ShowMenu, which pushes onto it.
    m_menuStack.Create(10, 10);
    if (HMENU hFrameMenu = Facade().GetFrameMenu()) {
        for (int i = 0; i < ::GetMenuItemCount(hFrameMenu); ++i)
            m_cbMenu.AddString(BFR_CFrameManager::GetMenuItemText(hFrameMenu, i));
        m_cbMenu.SetCurSel(0);
        // The command list is still empty here, so the OnCommandChange inside ShowMenu finds no
        // command (-2); FillCommands runs it again once there is one.
        if (HMENU hFirst = ::GetSubMenu(hFrameMenu, 0))
            ShowMenu(hFirst);
    }
    m_categories.BuildInto(m_lbCategories);
    FillCommands();
    return TRUE;
}

// ---------------------------------------------------------------------------
// The edited menu.

HMENU CVelkCustomMenuDlg::GetEditedMenu() const
{
    // The top of the stack is the menu being edited; the entries below it are the menus walked
    // through to reach it.
    const UINT n = m_menuStack.GetSize();
    return n ? *m_menuStack.GetAt(n - 1) : nullptr;
}

// ShowMenu pushes what it is given, so a refresh is written ShowMenu(PopMenu()) and keeps the
// depth. With an empty stack this gives null, which ShowMenu ignores.
HMENU CVelkCustomMenuDlg::PopMenu()
{
    HMENU h = GetEditedMenu();
    if (h)
        m_menuStack.RemoveAt(m_menuStack.GetSize() - 1);
    return h;
}

int CVelkCustomMenuDlg::VisibleCount() const
{
    HMENU hMenu = GetEditedMenu();
    int nVisible = 0;
    for (int i = 0; hMenu && i < ::GetMenuItemCount(hMenu); ++i)
        if (!IsGrayed(hMenu, i))
            ++nVisible;
    return nVisible;
}

// Grayed items are passed over without counting down. With A, grayed B and C, visible item 1 is
// found at real position 2.
int CVelkCustomMenuDlg::PositionOfVisible(int nVisible) const
{
    HMENU hMenu = GetEditedMenu();
    for (int i = 0; hMenu && nVisible >= 0 && i < ::GetMenuItemCount(hMenu); ++i)
        if (!IsGrayed(hMenu, i) && nVisible-- == 0)
            return i;
    return -1;
}

int CVelkCustomMenuDlg::SelectedItemPosition() const
{
    const int nRow = m_cbPosition.GetCurSel();
    return nRow >= kFixedRows ? PositionOfVisible(nRow - kFixedRows) : -1;
}

// Pushes the menu, grays or enables its items by what the manager knows, and rebuilds the position
// rows from those left. VisibleCount and PositionOfVisible read the gray state set here, so rows
// and items agree only after this has run.
void CVelkCustomMenuDlg::ShowMenu(HMENU hMenu)
{
    if (!hMenu)
        return;
    m_menuStack.Add(&hMenu);
    m_cbPosition.ResetContent();
    CStringArray rows;
    for (const char* psz : {kLast, kFirst, kRule})
        rows.Add(psz);
    const int n = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < n; ++i) {
        const UINT nId = ::GetMenuItemID(hMenu, i);
        HMENU hSub = ::GetSubMenu(hMenu, i);
        const BOOL bOffered = hSub ? IsOfferedSubMenu(hSub) : Facade().IsKnownCommand(nId);
        ::EnableMenuItem(hMenu, static_cast<UINT>(i), MF_BYPOSITION | (bOffered ? MF_ENABLED : MF_GRAYED));
        if (!bOffered)
            continue;
        const UINT nState = ::GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
        // For an item with a sub-menu GetMenuState returns the number of its items in the high
        // byte, so a sub-menu of 8 items gives 0x800, the value of MF_SEPARATOR. Hence sub-menus
        // are excluded first.
        if (!hSub && (nState & MF_SEPARATOR))
            rows.Add(kSeparator);
        else
            rows.Add(BFR_CFrameManager::GetMenuItemText(hMenu, i) + (hSub ? kSubMark : ""));
    }
    for (INT_PTR i = 0; i < rows.GetSize(); ++i)
        m_cbPosition.AddString(rows[i]);
    m_cbPosition.SetDroppedWidth(static_cast<UINT>(BFR_CCmdCategories::WidestText(m_cbPosition.m_hWnd, rows) + 5));
    m_cbPosition.SetCurSel(0);
    // This may move the selection from row 0 to the item of the selected command and also sets the
    // text and the buttons, so callers that want a certain row select it after ShowMenu.
    OnCommandChange();
    // At depth 1 the menu is the one picked in the menu box and has no parent to return to.
    m_btnUp.EnableWindow(m_menuStack.GetSize() >= 2);
}

// ---------------------------------------------------------------------------
// Commands.

int CVelkCustomMenuDlg::GetSelectedCommand() const
{
    const BFR_CmdCategory* pCat = m_categories.Selected(m_lbCategories);
    const int nRow = m_lbCommands.GetCurSel();
    // The row is used directly as an index into the category, so the leading rows for a new
    // sub-menu and a separator must have entries there too.
    if (!pCat || nRow < 0 || nRow >= pCat->GetCount())
        return -2;
    return pCat->GetId(nRow);
}

void CVelkCustomMenuDlg::FillCommands()
{
    CStringArray leading;
    leading.Add(kNewMenu);
    leading.Add(kSeparator);
    BFR_CCmdCategories::FillCommandList(m_lbCommands, m_categories.Selected(m_lbCategories), leading, 2);
    // Rows 0 and 1 are the two leading entries, so row 2 is the first real command. SetCurSel
    // sends no notification, which is why OnCommandChange is called by hand.
    m_lbCommands.SetCurSel(2);
    OnCommandChange();
}

void CVelkCustomMenuDlg::OnCategoryChange()
{
    FillCommands();
}

CString CVelkCustomMenuDlg::ItemText() const
{
    return TextOf(m_editText);
}

BOOL CVelkCustomMenuDlg::IsAddBelow() const
{
    return TextOf(m_btnAdd) == kAddBelowLabel;
}

// The ids -1 and 0 never match, so sub-menus and separators may occur repeatedly. Grayed items are
// searched as well: a command hidden from the rows still counts as present.
BOOL CVelkCustomMenuDlg::HasItemId(int nId) const
{
    HMENU hMenu = GetEditedMenu();
    for (int i = 0; nId > 0 && hMenu && i < ::GetMenuItemCount(hMenu); ++i)
        if (!::GetSubMenu(hMenu, i) && static_cast<int>(::GetMenuItemID(hMenu, i)) == nId)
            return TRUE;
    return FALSE;
}

// Walks real positions, so the text of a grayed item is taken too. Pass -1 for nSkip to compare
// with every item.
BOOL CVelkCustomMenuDlg::HasItemText(const CString& strText, int nSkip) const
{
    HMENU hMenu = GetEditedMenu();
    for (int i = 0; hMenu && i < ::GetMenuItemCount(hMenu); ++i)
        if (i != nSkip && BFR_CFrameManager::GetMenuItemText(hMenu, i) == strText)
            return TRUE;
    return FALSE;
}

void CVelkCustomMenuDlg::UpdateButtons()
{
    const CString strText = ItemText();
    int nCmd = GetSelectedCommand();
    if (nCmd == -2)
        nCmd = -1;
    BOOL bAdd = !strText.IsEmpty();
    // A separator (0) needs no unique text. Any other entry must bring a text the menu does not
    // have yet, and a command must not be in it already.
    if (bAdd && nCmd != 0)
        bAdd = !HasItemId(nCmd) && !HasItemText(strText, -1);
    m_btnAdd.EnableWindow(bAdd);

    BOOL bRename = FALSE;
    const int nPos = SelectedItemPosition();
    HMENU hMenu = GetEditedMenu();
    if (!strText.IsEmpty() && nPos >= 0 && nCmd != 0 && hMenu) {
        // A sub-menu counts as -1, the id of the "new sub-menu" row, so renaming needs the
        // selected command and the selected item to match. The item's own text is skipped in the
        // duplicate check.
        const int nItemId = ::GetSubMenu(hMenu, nPos) ? -1 : static_cast<int>(::GetMenuItemID(hMenu, nPos));
        bRename = nItemId == nCmd && !HasItemText(strText, nPos);
    }
    m_btnRename.EnableWindow(bRename);
}

void CVelkCustomMenuDlg::OnTextChange()
{
    UpdateButtons();
}

void CVelkCustomMenuDlg::OnPositionChange()
{
    UpdateButtons();
    int nRow = m_cbPosition.GetCurSel();
    if (nRow < kFixedRows) {
        m_btnAdd.SetWindowText(kAddLabel);
        m_btnDelete.EnableWindow(FALSE);
        // The rule is no place for an item, so the choice falls back to row 0. UpdateButtons has
        // already run, but both rows give position -1 and so the same button states.
        if (nRow == 2) {
            m_cbPosition.SetCurSel(0);
            nRow = 0;
        }
    } else {
        m_btnAdd.SetWindowText(kAddBelowLabel);
        m_btnDelete.EnableWindow(TRUE);
    }
    HMENU hMenu = GetEditedMenu();
    const int nPos = SelectedItemPosition();
    if (hMenu && nPos >= 0 && ::GetSubMenu(hMenu, nPos)) {
        m_btnDown.EnableWindow(TRUE);
        if (GetSelectedCommand() == -1) {
            CString strRow;
            m_cbPosition.GetLBText(nRow, strRow);
            // Takes the " >" off again: "Edit >" has 6 characters and leaves the 4 of "Edit".
            m_editText.SetWindowText(strRow.Left(strRow.GetLength() - 2));
        }
    } else {
        m_btnDown.EnableWindow(FALSE);
    }
}

void CVelkCustomMenuDlg::OnCommandChange()
{
    // An enabled rename button means the selected row belongs to the previous command, so the row
    // is released before the new command is looked up.
    if (m_btnRename.IsWindowEnabled())
        m_cbPosition.SetCurSel(0);
    const int nCmd = GetSelectedCommand();
    if (nCmd != -2) {
        CString strText;
        int nRow = -1;
        HMENU hMenu = GetEditedMenu();
        // Separators are not looked up, since no single one of them would be the match. For -1 the
        // first visible sub-menu is taken, for a command the item with its id.
        if (nCmd != 0)
            for (int v = 0, n = VisibleCount(); v < n && nRow < 0 && hMenu; ++v) {
                const int nPos = PositionOfVisible(v);
                HMENU hSub = ::GetSubMenu(hMenu, nPos);
                if (nCmd == -1 ? hSub != nullptr : (!hSub && static_cast<int>(::GetMenuItemID(hMenu, nPos)) == nCmd)) {
                    nRow = v + kFixedRows;
                    strText = BFR_CFrameManager::GetMenuItemText(hMenu, nPos);
                }
            }
        // A command already in the menu brings its row and its present text, ready for renaming;
        // otherwise the text of the command list is offered.
        if (nRow >= 0)
            m_cbPosition.SetCurSel(nRow);
        else
            m_lbCommands.GetText(m_lbCommands.GetCurSel(), strText);
        m_editText.SetWindowText(strText);
    }
    OnPositionChange();
}

// ---------------------------------------------------------------------------
// Actions.

void CVelkCustomMenuDlg::OnAdd()
{
    HMENU hMenu = GetEditedMenu();
    const int nCmd = GetSelectedCommand();
    if (!hMenu || nCmd == -2)
        return;
    const CString strText = ItemText();
    const int nVisible = VisibleCount();
    int nAt;   // the visible position the new item takes
    // Below the item at row 4 means visible place 4 - 3 + 1 = 2. Without a selected item, row 1
    // means place 0 and row 0 the place after the last visible item.
    if (IsAddBelow())
        nAt = m_cbPosition.GetCurSel() - kFixedRows + 1;
    else
        nAt = m_cbPosition.GetCurSel() == 1 ? 0 : nVisible;
    // the real position: before the first item, before visible item nAt,
    // or after the last visible item
    UINT nPos;
    // With A, grayed B and C, adding below A gives nAt 1 and real position 2, between B and C;
    // adding last gives 2 + 1 = 3. A menu without visible items takes the new one at position 0,
    // before the grayed ones.
    if (nAt <= 0)
        nPos = 0;
    else if (nAt >= nVisible)
        nPos = static_cast<UINT>(PositionOfVisible(nVisible - 1) + 1);
    else
        nPos = static_cast<UINT>(PositionOfVisible(nAt));
    BOOL bOk;
    if (nCmd == -1) {
        HMENU hNew = ::CreatePopupMenu();
        bOk = hNew && ::InsertMenuA(hMenu, nPos, MF_BYPOSITION | MF_POPUP | MF_STRING,
                                    reinterpret_cast<UINT_PTR>(hNew), strText);
        // Once inserted, the pop-up belongs to hMenu and is destroyed with it; only after a failed
        // insertion must it be destroyed here.
        if (!bOk && hNew)
            ::DestroyMenu(hNew);
    } else if (nCmd == 0) {
        bOk = ::InsertMenuA(hMenu, nPos, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    } else {
        bOk = ::InsertMenuA(hMenu, nPos, MF_BYPOSITION | MF_STRING, static_cast<UINT_PTR>(nCmd), strText);
    }
    if (!bOk)
        return;
    ShowMenu(PopMenu());
    m_cbPosition.SetCurSel(std::min(nAt, nVisible) + kFixedRows);
    OnPositionChange();
}

void CVelkCustomMenuDlg::OnDelete()
{
    HMENU hMenu = GetEditedMenu();
    const int nRow = m_cbPosition.GetCurSel();
    const int nPos = SelectedItemPosition();
    if (!hMenu || nPos < 0)
        return;
    // DeleteMenu destroys a sub-menu together with its contents, so only that case is asked about.
    if (::GetSubMenu(hMenu, nPos) && VelkToolBarMessage(263360, nullptr) == IDNO)
        return;
    ::DeleteMenu(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION);
    ShowMenu(PopMenu());
    // The same row now holds the item that followed the deleted one. If the last item went, the
    // row no longer exists and the selection made by ShowMenu stays.
    if (nRow < m_cbPosition.GetCount())
        m_cbPosition.SetCurSel(nRow);
    OnPositionChange();
}

void CVelkCustomMenuDlg::OnRename()
{
    HMENU hMenu = GetEditedMenu();
    const int nCmd = GetSelectedCommand();
    const int nRow = m_cbPosition.GetCurSel();
    const int nPos = SelectedItemPosition();
    if (!hMenu || nCmd == -2 || nPos < 0)
        return;
    // The text is read before the refresh, because OnCommandChange inside ShowMenu overwrites the
    // edit.
    const CString strText = ItemText();
    if (nCmd == -1) {
        if (HMENU hSub = ::GetSubMenu(hMenu, nPos))
            ::ModifyMenuA(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION | MF_POPUP | MF_STRING,
                          reinterpret_cast<UINT_PTR>(hSub), strText);
    } else if (nCmd != 0) {
        ::ModifyMenuA(hMenu, static_cast<UINT>(nPos), MF_BYPOSITION | MF_STRING, static_cast<UINT_PTR>(nCmd), strText);
    }
    ShowMenu(PopMenu());
    m_cbPosition.SetCurSel(nRow);
    OnPositionChange();
}

void CVelkCustomMenuDlg::OnDown()
{
    HMENU hMenu = GetEditedMenu();
    const int nPos = SelectedItemPosition();
    // The sub-menu is pushed without a pop, so its parent stays beneath it for OnUp.
    if (HMENU hSub = hMenu && nPos >= 0 ? ::GetSubMenu(hMenu, nPos) : nullptr)
        ShowMenu(hSub);
}

void CVelkCustomMenuDlg::OnUp()
{
    if (m_menuStack.GetSize() < 2)
        return;
    PopMenu();
    // The parent is popped as well because ShowMenu pushes it again: from A, B, C the stack
    // becomes A, B.
    ShowMenu(PopMenu());
}

void CVelkCustomMenuDlg::OnMenuChange()
{
    // Emptying the stack first makes the chosen pop-up the root, so ShowMenu disables the up
    // button.
    m_menuStack.RemoveAll();
    HMENU hFrameMenu = Facade().GetFrameMenu();
    const int nSel = m_cbMenu.GetCurSel();
    if (HMENU hPopup = hFrameMenu && nSel >= 0 ? ::GetSubMenu(hFrameMenu, nSel) : nullptr)
        ShowMenu(hPopup);
}

void CVelkCustomMenuDlg::OnReset()
{
    if (VelkToolBarMessage(263359, nullptr) == IDNO)
        return;
    m_menuStack.RemoveAll();   // the old menus go with the container
    Facade().ResetMenu();
    m_cbMenu.SetCurSel(0);
    // The handles are fetched anew from the frame menu after the reset, and SetCurSel alone would
    // not trigger this handler.
    OnMenuChange();
}
