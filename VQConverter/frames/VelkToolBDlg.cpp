// The toolbar dialog, the new-toolbar dialog and the list of bars (see
// VelkToolBDlg.h).
#include "VelkToolBDlg.h"
#include "VelkToolBar.h"
#include "VelkToolBox.h"
#include "BFR_CFrameAccess.h"
#include "BFR_CFrameManager.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/bmsg.h"

namespace {

const UINT kList = 1004, kToolTips = 1005, kName = 2084, kDelete = 2114, kNew = 2115;
const UINT kToolButtonDialog = 34817;
const char kAppCommon[] = "#@AppCom";

BFR_CFrameAccess& Facade()
{
    return BFR_CFrameAccess::Get();
}

// False also for a null pointer and for an object without a window, so callers can pass whatever
// the lists give them.
BOOL IsEnabledWindow(const CWnd* p)
{
    return p && p->m_hWnd && ::IsWindowEnabled(p->m_hWnd);
}

// The active manager's tool box that has the bar as a page, in either list.
CVelkToolBox* ToolBoxOf(const CVelkToolBar* pBar)
{
    BFR_CFrameManager* p = Facade().GetActiveManager();
    if (!p || !pBar)
        return nullptr;
    // The ordinary tool boxes are searched before the in-place ones; null means the bar is not a
    // page of any of them.
    if (CVelkToolBox* pBox = BFR_CFrameManager::FindToolBoxOfBar(pBar, p->m_toolBoxes))
        return pBox;
    return BFR_CFrameManager::FindToolBoxOfBar(pBar, p->m_inPlaceToolBoxes);
}

} // namespace

// The result is the button pressed; callers that ask a question compare it with IDYES or IDNO.
int VelkToolBarMessage(DWORD dwNumber, const char* pszParam)
{
    bmsgSet(dwNumber, 20, pszParam, nullptr);
    return bmsgDispMsgBox(0);
}

// Returns the message number of the first rule the name breaks, or 0 for a usable name. Bars and
// boxes share one set of names, so a name held by either is refused.
DWORD VelkToolBarNameRefusal(const CString& strName)
{
    if (strName.IsEmpty())
        return 263534;
    BFR_CFrameAccess& fa = Facade();
    if (fa.FindToolBarIndex(strName, nullptr) || fa.FindToolBoxIndex(strName, nullptr))
        return 263295;
    if (CVelkToolBar::IsAppCommonName(strName))
        return 263533;
    return 0;
}

namespace {
// Tells the refusal of a name, with the suffix as the parameter of 263533.
BOOL RefuseName(const CString& strName)
{
    const DWORD n = VelkToolBarNameRefusal(strName);
    if (!n)
        return FALSE;
    VelkToolBarMessage(n, n == 263533 ? kAppCommon : nullptr);
    return TRUE;
}
} // namespace

// ---------------------------------------------------------------------------
// CVelkToolBList

BEGIN_MESSAGE_MAP(CVelkToolBList, CListBox)
    ON_WM_LBUTTONUP()
    ON_WM_CHAR()
END_MESSAGE_MAP()

CVelkToolBList::CVelkToolBList() : m_checked(10, 10), m_bars(10, 10)
{
    // Stays null when the main window is missing or is not a frame; ToggleRow tests for that.
    m_pFrame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
}

CVelkToolBList::~CVelkToolBList() = default;

int CVelkToolBList::AddRow(const CString& strText, CVelkToolBar* pBar, BOOL bChecked)
{
    return InsertRow(-1, strText, pBar, bChecked);
}

// Row texts, check marks and bar pointers are kept in three parallel lists, so rows must be added
// and removed through this class. A negative index appends, or sorts the row in if the list box
// sorts.
int CVelkToolBList::InsertRow(int nIndex, const CString& strText, CVelkToolBar* pBar, BOOL bChecked)
{
    const int n = nIndex < 0 ? AddString(strText) : InsertString(nIndex, strText);
    if (n < 0)
        return LB_ERR;
    const DWORD dwChecked = bChecked ? 1 : 0;
    // The arrays use the index the list box returned, not the one asked for, because AddString may
    // place the row elsewhere. On failure the function has already left with the arrays untouched.
    m_checked.Insert(&dwChecked, static_cast<UINT>(n));
    m_bars.Insert(&pBar, static_cast<UINT>(n));
    return n;
}

void CVelkToolBList::DeleteRow(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetRowCount())
        return;
    DeleteString(static_cast<UINT>(nIndex));
    m_checked.Delete(static_cast<UINT>(nIndex));
    m_bars.Delete(static_cast<UINT>(nIndex));
}

// An index outside the rows, such as the -1 of an empty selection, counts as unchecked.
BOOL CVelkToolBList::IsChecked(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetRowCount() && *m_checked.GetAt(static_cast<UINT>(nIndex)) != 0;
}

CVelkToolBar* CVelkToolBList::GetBar(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetRowCount() ? *m_bars.GetAt(static_cast<UINT>(nIndex)) : nullptr;
}

// ToggleRow shows and hides bars while the dialog is open; both ways of closing it call this to
// lay out the frames that hold enabled bars.
void CVelkToolBList::Relayout()
{
    for (int i = 0; i < GetRowCount(); ++i) {
        CVelkToolBar* pBar = GetBar(i);
        if (!IsEnabledWindow(pBar))
            continue;
        if (CFrameWnd* pDock = pBar->GetDockingFrame())
            pDock->RecalcLayout();
    }
}

void CVelkToolBList::ToggleRow(int nIndex)
{
    CVelkToolBar* pBar = GetBar(nIndex);
    // GetBar has already returned null for a bad index; this stops the array access below, for
    // instance when space is pressed with no row selected.
    if (nIndex < 0 || nIndex >= GetRowCount())
        return;
    DWORD* pChecked = m_checked.GetAt(static_cast<UINT>(nIndex));
    if (m_nShowAtOnce && pBar) {
        // The new state is the opposite of what the bar really shows, not of the stored mark. If a
        // bar was hidden elsewhere while its mark was still 1, the toggle shows it and the mark
        // stays 1.
        const BOOL bShow = !(pBar->m_hWnd && pBar->IsVisible());
        *pChecked = bShow ? 1 : 0;
        Facade().ShowToolBar(pBar, bShow, FALSE);
        // a floating bar of an in-place frame keeps its own frame's state
        const BOOL bInPlaceFrame = m_pFrame && !m_pFrame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd));
        if (!(bInPlaceFrame && pBar->IsFloating()) && pBar->m_hWnd && m_pFrame && m_pFrame->m_hWnd)
            if (CFrameWnd* pDock = pBar->GetDockingFrame())
                pDock->EnableWindow(m_pFrame->IsWindowEnabled());
    } else {
        *pChecked = *pChecked ? 0 : 1;
    }
    CRect rc;
    if (GetItemRect(nIndex, &rc) != LB_ERR)
        InvalidateRect(&rc);
}

void CVelkToolBList::DrawItem(LPDRAWITEMSTRUCT p)
{
    // An empty list sends item -1, and a mere focus change needs no drawing.
    if (!p || static_cast<int>(p->itemID) < 0 || !(p->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        return;
    const int nRow = static_cast<int>(p->itemID);
    HDC hdc = p->hDC;
    const RECT& rc = p->rcItem;
    // The row height is also the width of the check column; OnLButtonUp uses the same measure for
    // its hit test. A height of 16 gives a square from 2 to 14 in both directions.
    const int h = rc.bottom - rc.top;
    // Restoring this state at the end takes the pen out of the device context, which must happen
    // before the pen is deleted.
    const int nSaved = ::SaveDC(hdc);
    HBRUSH hWindow = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
    ::FillRect(hdc, &rc, hWindow);
    ::DeleteObject(hWindow);
    HPEN hPen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_WINDOWTEXT));
    ::SelectObject(hdc, hPen);
    ::SelectObject(hdc, ::GetStockObject(NULL_BRUSH));
    // the check square: the item height less 2 pixels on each side
    const RECT box = {rc.left + 2, rc.top + 2, rc.left + h - 2, rc.bottom - 2};
    ::Rectangle(hdc, box.left, box.top, box.right, box.bottom);
    if (IsChecked(nRow)) {
        ::MoveToEx(hdc, box.left, box.top, nullptr);
        ::LineTo(hdc, box.right - 1, box.bottom - 1);
        ::MoveToEx(hdc, box.right - 1, box.top, nullptr);
        ::LineTo(hdc, box.left, box.bottom - 1);
    }
    CString strText;
    GetText(nRow, strText);
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, ::GetSysColor(COLOR_WINDOWTEXT));
    RECT rcText = {rc.left + h, rc.top, rc.right, rc.bottom};
    ::DrawTextA(hdc, strText, strText.GetLength(), &rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The background was filled afresh above, so the inversion starts from the plain colours each
    // time and never undoes an earlier one.
    if (p->itemState & ODS_SELECTED)
        ::InvertRect(hdc, &rc);
    ::RestoreDC(hdc, nSaved);
    ::DeleteObject(hPen);
}

void CVelkToolBList::OnLButtonUp(UINT, CPoint point)
{
    // The list box finishes its own handling of the click first, so selection and mouse capture
    // are settled before the toggle.
    Default();
    const int h = GetItemHeight(0);
    if (h <= 0 || point.x >= h || point.y < 0)
        return;
    // With top row 3, a row height of 16 and y = 40 this gives 3 + 40 / 16 = row 5. Clicks below
    // the last row fall out in the next test.
    const int nRow = GetTopIndex() + point.y / h;
    if (nRow < GetRowCount())
        ToggleRow(nRow);
}

void CVelkToolBList::OnChar(UINT nChar, UINT, UINT)
{
    if (nChar == VK_SPACE) {
        // Space is not passed on to the list box; other characters are, so its search by typing
        // still works.
        ToggleRow(GetCurSel());
        return;
    }
    Default();
}

// ---------------------------------------------------------------------------
// CVelkNewToolBar

BEGIN_MESSAGE_MAP(CVelkNewToolBar, CDialog)
    ON_EN_CHANGE(kName, &CVelkNewToolBar::OnNameChange)
END_MESSAGE_MAP()

CVelkNewToolBar::CVelkNewToolBar(CWnd* pParent) : CDialog(IDD, pParent) {}

void CVelkNewToolBar::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kName, m_strName);
}

BOOL CVelkNewToolBar::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The name starts out empty, so OK stays disabled until OnNameChange sees some text.
    if (CWnd* pOk = GetDlgItem(IDOK))
        pOk->EnableWindow(FALSE);
    return TRUE;
}

void CVelkNewToolBar::OnNameChange()
{
    if (CWnd* pOk = GetDlgItem(IDOK))
        pOk->EnableWindow(GetDlgItem(kName) && GetDlgItem(kName)->GetWindowTextLength() > 0);
}

void CVelkNewToolBar::OnOK()
{
    CString strName;
    // The name is read from the control because m_strName is filled only by the data exchange in
    // CDialog::OnOK. A refused name leaves the dialog open after its message.
    GetDlgItemText(kName, strName);
    if (RefuseName(strName))
        return;
    CDialog::OnOK();
}

// ---------------------------------------------------------------------------
// CVelkToolBDlg

BEGIN_MESSAGE_MAP(CVelkToolBDlg, CDialog)
    ON_LBN_SELCHANGE(kList, &CVelkToolBDlg::OnSelChange)
    ON_BN_CLICKED(kToolTips, &CVelkToolBDlg::OnToolTips)
    ON_BN_CLICKED(kNew, &CVelkToolBDlg::OnNew)
    ON_BN_CLICKED(kDelete, &CVelkToolBDlg::OnDelete)
    ON_EN_KILLFOCUS(kName, &CVelkToolBDlg::OnNameKillFocus)
END_MESSAGE_MAP()

CVelkToolBDlg::CVelkToolBDlg(CWnd* pParent, CWnd* pFrame) : CDialog(IDD, pParent), m_pFrame(pFrame) {}

void CVelkToolBDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kName, m_strName);
}

// An MDI frame stands for the main frame; any other is treated as an in-place frame, for which the
// in-place bars are listed and creating, deleting and renaming are disabled.
BOOL CVelkToolBDlg::IsMainFrame() const
{
    return m_pFrame && m_pFrame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd));
}

CVelkToolBar* CVelkToolBDlg::UserToolBarNamed(const CString& strName) const
{
    BFR_CFrameAccess& fa = Facade();
    int n = -1;
    if (!fa.FindToolBarIndex(strName, &n))
        return nullptr;
    CVelkToolBar* pBar = fa.GetToolBar(n, FALSE);
    // Built-in bars are found by name too but give null, which keeps delete and rename disabled
    // for them.
    return fa.IsUserToolBar(pBar) ? pBar : nullptr;
}

void CVelkToolBDlg::UpdateNewButton()
{
    // A new bar needs a free id, so this must run again after each creation or deletion.
    if (CWnd* pNew = GetDlgItem(kNew))
        pNew->EnableWindow(IsMainFrame() && Facade().GetFreeUserToolBarId() != 0);
}

BOOL CVelkToolBDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CenterWindow();
    // OnOK compares with this value and touches the bars only if the setting has changed.
    m_byToolTipsAtOpen = BGB_sCSys.m_byToolTip;
    CheckDlgButton(kToolTips, BGB_sCSys.m_byToolTip ? BST_CHECKED : BST_UNCHECKED);
    m_list.SubclassDlgItem(kList, this);
    m_list.m_nShowAtOnce = 1;
    for (CVelkToolBar* pBar : Facade().GetToolBarList(!IsMainFrame())) {
        const CVelkToolBox* pBox = ToolBoxOf(pBar);
        // A bar that is a page of a tool box is listed under the name of the box. One without a
        // window starts unchecked.
        m_list.AddRow(pBox ? pBox->m_strName : pBar->m_strName, pBar, pBar->m_hWnd && pBar->IsVisible());
    }
    UpdateNewButton();
    m_list.SetCurSel(0);
    OnSelChange();
    return TRUE;
}

void CVelkToolBDlg::OnSelChange()
{
    CWnd* pDelete = GetDlgItem(kDelete);
    CWnd* pName = GetDlgItem(kName);
    // Both controls are disabled first, so an empty selection leaves them that way.
    if (pDelete)
        pDelete->EnableWindow(FALSE);
    if (pName)
        pName->EnableWindow(FALSE);
    const int n = m_list.GetCurSel();
    if (n < 0) {
        m_strName.Empty();
    } else {
        m_list.GetText(n, m_strName);
        const BOOL bUser = IsMainFrame() && UserToolBarNamed(m_strName) != nullptr;
        if (pDelete)
            pDelete->EnableWindow(bUser);
        if (pName)
            pName->EnableWindow(bUser);
    }
    SetDlgItemText(kName, m_strName);
}

void CVelkToolBDlg::OnToolTips()
{
    // Only the setting changes here; OnOK carries it over to the existing bars and boxes.
    BGB_sCSys.m_byToolTip = IsDlgButtonChecked(kToolTips) == BST_CHECKED ? 1 : 0;
}

void CVelkToolBDlg::OnNew()
{
    CVelkNewToolBar dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    if (CVelkToolBar* pBar = Facade().CreateUserToolBar(dlg.m_strName)) {
        const int n = m_list.AddRow(pBar->m_strName, pBar, pBar->m_hWnd && pBar->IsVisible());
        m_list.SetCurSel(n);
        OnSelChange();
    }
    UpdateNewButton();
    // the new bar is filled at once in the tool-button dialog
    OnOK();
    // Posted rather than sent, so that this handler returns before the tool-button command is
    // handled.
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->PostMessage(WM_COMMAND, kToolButtonDialog, 0);
}

void CVelkToolBDlg::OnDelete()
{
    const int n = m_list.GetCurSel();
    if (n < 0)
        return;
    CString strName;
    m_list.GetText(n, strName);
    if (VelkToolBarMessage(263325, strName) != IDYES)
        return;
    // The row goes only after the bar has been deleted; on failure the list stays as it was.
    if (!Facade().DeleteUserToolBar(strName))
        return;
    m_list.DeleteRow(n);
    const int nCount = m_list.GetRowCount();
    // Deleting row 2 of 5 selects the next bar, again row 2; deleting row 4 selects row 3. When
    // the only row goes, -1 clears the selection and OnSelChange empties the name.
    m_list.SetCurSel(n < nCount ? n : nCount - 1);
    OnSelChange();
    UpdateNewButton();
}

// FALSE means only that the name was refused and the dialog should stay open. No selection, an
// unchanged name or a bar that cannot be renamed all give TRUE.
BOOL CVelkToolBDlg::Rename()
{
    const int n = m_list.GetCurSel();
    if (n < 0)
        return TRUE;
    CString strRow, strText;
    m_list.GetText(n, strRow);
    GetDlgItemText(kName, strText);
    // This must come before RefuseName, which would find the bar's own name already in use.
    if (strText == strRow)
        return TRUE;
    if (RefuseName(strText)) {
        if (CEdit* pName = static_cast<CEdit*>(GetDlgItem(kName))) {
            // Focus returns to the edit with the whole text selected, so typing replaces the
            // refused name.
            GotoDlgCtrl(pName);
            pName->SetSel(0, -1);
        }
        return FALSE;
    }
    BFR_CFrameAccess& fa = Facade();
    int nBar = -1;
    // The row still carries the old name, and that is the one the bar is found by.
    if (!fa.FindToolBarIndex(strRow, &nBar))
        return TRUE;
    CVelkToolBar* pBar = fa.GetToolBar(nBar, FALSE);
    if (!pBar || !BFR_CFrameAccess::SetToolBarCaption(pBar, strText))
        return TRUE;
    // A list box cannot change a row's text in place, so the row is removed and inserted again;
    // mark and bar are read first because DeleteRow drops them.
    const BOOL bChecked = m_list.IsChecked(n);
    CVelkToolBar* pRowBar = m_list.GetBar(n);
    m_list.DeleteRow(n);
    m_list.InsertRow(n, strText, pRowBar, bChecked);
    m_list.SetCurSel(m_list.FindStringExact(-1, strText));
    OnSelChange();
    return TRUE;
}

void CVelkToolBDlg::OnNameKillFocus()
{
    // the message box of a refusal takes the focus too: one rename at a time
    if (m_bClosing || m_bRenaming)
        return;
    m_bRenaming = TRUE;
    // The result is not needed here: a refusal has already shown its message and put the focus
    // back.
    Rename();
    m_bRenaming = FALSE;
}

void CVelkToolBDlg::OnOK()
{
    // Set before Rename and the closing, so that focus changes on the way do not start a second
    // rename from OnNameKillFocus.
    m_bClosing = TRUE;
    if (!Rename()) {
        // the dialog stays open: a later change of the name is taken again
        m_bClosing = FALSE;
        return;
    }
    // This ends the modal loop but does not destroy the windows yet, so m_list can still be used
    // below.
    CDialog::OnOK();
    if (BGB_sCSys.m_byToolTip != m_byToolTipsAtOpen) {
        const BOOL bOn = BGB_sCSys.m_byToolTip != 0;
        BFR_CFrameAccess& fa = Facade();
        // The first pass covers the ordinary bars and boxes, the second the in-place ones; each
        // inner loop runs until the index gives null.
        for (BOOL bInPlace : {FALSE, TRUE}) {
            for (int i = 0; CVelkToolBar* pBar = fa.GetToolBar(i, bInPlace); ++i)
                if (IsEnabledWindow(pBar))
                    pBar->SetBarStyle(bOn ? pBar->GetBarStyle() | CBRS_TOOLTIPS : pBar->GetBarStyle() & ~CBRS_TOOLTIPS);
            for (int i = 0; CVelkToolBox* pBox = fa.GetToolBox(i, bInPlace); ++i)
                if (IsEnabledWindow(pBox))
                    pBox->EnableToolTips(bOn);
        }
    }
    m_list.Relayout();
}

void CVelkToolBDlg::OnCancel()
{
    m_bClosing = TRUE;
    CDialog::OnCancel();
    // Bars toggled in the list were shown or hidden at once and stay that way after a cancel, so
    // the layout is needed here too.
    m_list.Relayout();
}
