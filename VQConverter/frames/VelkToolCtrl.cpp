// The item controls of the toolbars and the bars' floating frame (see
// VelkToolCtrl.h).
#include "VelkToolCtrl.h"
#include "VelkToolBar.h"
#include "BFR_CFrameAccess.h"
#include "VelkBase.h"
#include "VelkMainFrm.h"
#include <mbctype.h>
#include <cstdlib>
#include <cstring>
#include <algorithm>

// Implements the edit, combo box, list box and button items that sit in toolbars, and the frame of
// a floating bar. Numbered window messages from 0x465 up make a control ask the shared
// BFR_CFrameAccess object, by control ID, for its enabled state, text, selection or entries, and
// apply the answer. User input runs the other way: a press is first offered to the bar or the
// manager, and an accepted choice records a command source and then runs the command through the
// bar or the parent. The page selector is the exception, as its entries and selection come from
// its bar. Combo boxes subclass their list and edit parts so that these follow the same path,
// while a list box in a pop-up also sizes and closes that pop-up.
IMPLEMENT_DYNAMIC(CVelkComboListBox, CListBox)
IMPLEMENT_DYNAMIC(CVelkComboBox, CComboBox)
IMPLEMENT_DYNAMIC(CVelkEditComboBox, CVelkComboBox)
IMPLEMENT_DYNAMIC(CVelkListBox, CListBox)
IMPLEMENT_DYNCREATE(CMyDockFrame, CMiniDockFrameWnd)

namespace {

// The edit for which Backspace and Escape run further commands in VelkCommandEditChar.
const UINT kCommandEdit = 36100;
// The box that sends 0x469 and 0x46A to its bar for its selection and entries instead of asking
// the manager.
const UINT kPageSelector = 33023;
// The main frame's help mode while it tracks the user's click for context
// help (after the first step of the two-step mode).
const int kHelpModeActive = 2;

BFR_CFrameAccess& Facade()
{
    return BFR_CFrameAccess::Get();
}

// Looks up lasting MFC objects, so a window without one gives null and not a temporary wrapper
// that would fail both casts. A pop-up answers with the bar it belongs to, so a list inside a
// pop-up and a control placed straight on the bar find the same bar.
CVelkToolBar* BarOfWindow(HWND hWnd)
{
    CWnd* p = hWnd ? CWnd::FromHandlePermanent(hWnd) : nullptr;
    if (!p)
        return nullptr;
    if (CVelkToolBar* pBar = DYNAMIC_DOWNCAST(CVelkToolBar, p))
        return pBar;
    if (CVelkPopup* pPopup = DYNAMIC_DOWNCAST(CVelkPopup, p))
        return pPopup->m_pOwnerBar;
    return nullptr;
}

// The window that runs a control's commands: the bar's owner, else the
// bar's (or the control's) parent.
CWnd* OwnerOf(HWND hCtrl)
{
    const HWND hParent = ::GetParent(hCtrl);
    if (CVelkToolBar* pBar = BarOfWindow(hParent))
        return pBar->GetCommandOwner();
    // FromHandle may hand out a temporary object, so the result is good for immediate use and must
    // not be stored.
    return hParent ? CWnd::FromHandle(hParent) : nullptr;
}

// Code 0 is a plain command. OnCmdMsg runs the handler before it returns, with no posted message
// in between, so callers set the command source first and must expect the handler's effects right
// after this call.
void RunCommandOf(HWND hCtrl, UINT nId)
{
    if (CWnd* pOwner = OwnerOf(hCtrl))
        pOwner->OnCmdMsg(nId, 0, nullptr, nullptr);
}

UINT CtrlId(HWND h)
{
    return static_cast<UINT>(::GetDlgCtrlID(h));
}

// The press of a control: to the parent when it is no toolbar, else 0x474
// to the bar. TRUE when the control's own press handling does not follow.
BOOL ForwardPress(HWND hCtrl, HWND hRef, UINT nFlags, CPoint point)
{
    // The press arrives in the control's client coordinates and the receiver expects its own. For
    // a control at (100, 4) in the bar, a press at (5, 6) becomes (105, 10).
    CPoint pt = point;
    ::MapWindowPoints(hCtrl, hRef, &pt, 1);
    CWnd* pRef = CWnd::FromHandlePermanent(hRef);
    // A missing parent, or one with no lasting MFC object, counts as no toolbar too. The press is
    // then reported as dealt with, even if there was no window to send it to.
    if (!pRef || !pRef->IsKindOf(RUNTIME_CLASS(CToolBar))) {
        if (hRef)
            AfxSendMessage(hRef, WM_LBUTTONDOWN, nFlags, MAKELPARAM(pt.x, pt.y));
        return TRUE;
    }
    // A CVelkToolBar has its own customize flag; another CToolBar falls back to the manager's
    // general one. The flag is read before 0x474 is sent, so whatever the bar does with that
    // message cannot change the result.
    const BOOL bCustomize = static_cast<CVelkToolBar*>(pRef)->IsKindOf(RUNTIME_CLASS(CVelkToolBar))
                                ? static_cast<CVelkToolBar*>(pRef)->m_byCustomize != 0
                                : Facade().IsCustomizing();
    AfxSendMessage(hRef, 0x474, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    // While the bar is being customized the press belongs to the bar, and the caller must not let
    // the control act on it. Otherwise the caller goes on to Default().
    return bCustomize;
}

LRESULT EnableByManager(HWND hCtrl)
{
    ::EnableWindow(hCtrl, Facade().EnableItem(CtrlId(hCtrl)));
    ::UpdateWindow(hCtrl);
    return 0;
}

LRESULT InPlaceByManager(CWnd* pCtrl)
{
    // This can disable a control but does not enable one again; that is left to the 0x465 message.
    // Controls under an MDI main frame, or with no top-level frame, keep their state.
    CFrameWnd* pTop = pCtrl->GetTopLevelFrame();
    if (pTop && !pTop->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) && !Facade().IsInPlaceEnable(CtrlId(pCtrl->m_hWnd)))
        ::EnableWindow(pCtrl->m_hWnd, FALSE);
    ::UpdateWindow(pCtrl->m_hWnd);
    return 0;
}

// Half the screen's work height, less what is taken off it.
int HalfScreen(int nLess = 0)
{
    // With a work height of 1040 and 24 taken off, the result is 496.
    return ::GetSystemMetrics(SM_CYFULLSCREEN) / 2 - nLess;
}

// The last tool a list or combo box answered (-1 none): a tip changes
// only after the one shown went.
INT_PTR s_nLastHit = -1;

// The remembered entry is shared by the list and combo boxes. With 3 remembered and the mouse now
// on 5, the first call forgets 3 and returns -1, which takes the old tip down; the next call finds
// -1 and answers 5.
INT_PTR TipOf(HWND hWnd, UINT nId, int nEntry, const RECT& rcTool, TOOLINFOA* pTI)
{
    if (s_nLastHit != -1 && s_nLastHit != nEntry) {
        s_nLastHit = -1;
        return -1;
    }
    s_nLastHit = nEntry;
    // A null or too short structure gets the entry number alone, with no text allocated that
    // nobody would free.
    if (pTI && pTI->cbSize >= TTTOOLINFOA_V1_SIZE) {
        CString strText;
        Facade().GetItemTipText(nId, nEntry, &strText);
        pTI->hwnd = hWnd;
        pTI->uId = static_cast<UINT_PTR>(nEntry);
        pTI->rect = rcTool;
        // made with malloc: the caller frees it
        pTI->lpszText = ::_strdup(strText);
    }
    return nEntry;
}

// Refills a list or combo box with strings or data words.
template <class Add>
void Refill(HWND h, UINT nReset, const CStringArray* pStrings, const B_CAEAR<DWORD>* pData, Add add)
{
    ::SendMessageA(h, nReset, 0, 0);
    // A null source is skipped, but the box has been emptied by now. Callers therefore refill only
    // after the manager or the bar has accepted the new entries.
    if (pStrings)
        for (INT_PTR i = 0; i < pStrings->GetSize(); ++i)
            add(static_cast<LPCSTR>((*pStrings)[i]), 0, FALSE);
    // The TRUE flag tells the callback that the entry is the data word and that the string pointer
    // is null.
    if (pData)
        for (UINT i = 0; i < pData->GetSize(); ++i)
            add(nullptr, *pData->GetAt(i), TRUE);
}

} // namespace

// Shared by the plain edit and the edit part of a combo box. The ID is passed separately because
// for the latter it is the combo box's ID, not that of pEdit. TRUE means the character is used up
// and the caller must skip Default().
BOOL VelkCommandEditChar(CWnd* pEdit, UINT nCtrlId, UINT nChar)
{
    const HWND h = pEdit->m_hWnd;
    switch (nChar) {
    case VK_BACK:
        if (nCtrlId == kCommandEdit) {
            // The command runs when Backspace meets an empty text or a selection. With "abc" and
            // the caret at the end, start and end are both 3 and the length is 3, so just the
            // character goes. FALSE lets the edit do its own deleting in either case.
            DWORD dwStart = 0, dwEnd = 0;
            ::SendMessageA(h, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart), reinterpret_cast<LPARAM>(&dwEnd));
            if (::GetWindowTextLengthA(h) == 0 || dwStart != dwEnd)
                RunCommandOf(h, 35594);
        }
        return FALSE;
    case VK_RETURN:
        // The source must be recorded before the command, as the handler runs inside the next
        // call. Lists pass 3 here, combo boxes 4, edits 5 and buttons 6.
        Facade().SetCommandSource(5, h);
        RunCommandOf(h, nCtrlId);
        return TRUE;
    case VK_ESCAPE:
        if (nCtrlId == kCommandEdit) {
            // Escape works in two steps: the first press clears the text, and a press on an empty
            // edit runs the two commands in this order.
            if (::GetWindowTextLengthA(h) > 0) {
                ::SetWindowTextA(h, "");
            } else {
                RunCommandOf(h, 35593);
                RunCommandOf(h, 34309);
            }
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// ---------------------------------------------------------------------------
// CVelkEdit

BEGIN_MESSAGE_MAP(CVelkEdit, CEdit)
    ON_MESSAGE(0x465, &CVelkEdit::OnItemEnable)
    ON_MESSAGE(0x47C, &CVelkEdit::OnItemInPlace)
    ON_MESSAGE(0x468, &CVelkEdit::OnItemText)
    ON_MESSAGE(WM_GETDLGCODE, &CVelkEdit::OnGetDlgCode)
    ON_WM_LBUTTONDOWN()
    ON_WM_CHAR()
END_MESSAGE_MAP()

CVelkEdit::~CVelkEdit()
{
    // The window goes while this object's members are still whole; the base class destructor would
    // come to it only after they are gone.
    if (m_hWnd)
        DestroyWindow();
}

LRESULT CVelkEdit::OnItemEnable(WPARAM, LPARAM)
{
    // The manager's answer is applied first. A read-only edit that it allows then gets WS_DISABLED
    // put straight into its style, so the order of the two steps matters: EnableWindow run last
    // would clear that bit again.
    const BOOL bEnable = Facade().EnableItem(CtrlId(m_hWnd));
    ::EnableWindow(m_hWnd, bEnable);
    // a read-only edit never takes the focus
    if (bEnable && (GetStyle() & ES_READONLY))
        ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(GetStyle() | WS_DISABLED));
    UpdateWindow();
    return 0;
}

LRESULT CVelkEdit::OnItemInPlace(WPARAM, LPARAM)
{
    return InPlaceByManager(this);
}

LRESULT CVelkEdit::OnItemText(WPARAM, LPARAM)
{
    // The present text goes in and the manager may replace it. If it declines, text, selection and
    // caret stay as the user left them; otherwise the new text is selected whole, so that typing
    // replaces it.
    CString strText;
    GetWindowText(strText);
    if (!Facade().SetString(CtrlId(m_hWnd), &strText))
        return 0;
    SetWindowText(strText);
    ::SendMessageA(m_hWnd, EM_SETSEL, 0, -1);
    ::SendMessageA(m_hWnd, EM_SCROLLCARET, 0, 0);
    UpdateWindow();
    return TRUE;
}

LRESULT CVelkEdit::OnGetDlgCode(WPARAM, LPARAM)
{
    // Keeps dialog handling from taking Enter, Escape, Tab and the arrow keys, which OnChar and
    // the edit need to see.
    return DLGC_WANTALLKEYS;
}

void CVelkEdit::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (ForwardPress(m_hWnd, ::GetParent(m_hWnd), nFlags, point))
        return;
    // Default() hands on the message as it arrived and not the handler's arguments, so changing
    // nFlags or point here would have no effect.
    Default();
}

void CVelkEdit::OnChar(UINT nChar, UINT, UINT)
{
    // A used-up Enter does not reach the edit, which also spares the beep a single-line edit gives
    // for it.
    if (!VelkCommandEditChar(this, CtrlId(m_hWnd), nChar))
        Default();
}

// ---------------------------------------------------------------------------
// CVelkComboListBox

BEGIN_MESSAGE_MAP(CVelkComboListBox, CListBox)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CVelkComboListBox::~CVelkComboListBox()
{
    // the combo box destroys its list; the object only lets it go
    if (m_hWnd)
        UnsubclassWindow();
}

void CVelkComboListBox::OnLButtonDown(UINT, CPoint point)
{
    // Carries the manager's answer to the matching OnLButtonUp. It is set before the manager is
    // asked and before Default(), so a release handled inside either call already finds the press
    // accepted.
    m_byPressAccepted = 1;
    const UINT nId = m_pCombo ? CtrlId(m_pCombo->m_hWnd) : 0;
    if (Facade().OnListButtonDown(nId, this, static_cast<WORD>(point.x), static_cast<WORD>(point.y)))
        Default();
    else
        m_byPressAccepted = 0;
}

void CVelkComboListBox::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // Default() works from the current message, so an accepted double click still reaches the list
    // as a double click although the press handler is used.
    OnLButtonDown(nFlags, point);
}

void CVelkComboListBox::OnLButtonUp(UINT, CPoint point)
{
    // The list must see both halves of a click or neither. After a refused press the release goes
    // to the manager instead, and then only over an entry.
    if (m_byPressAccepted) {
        Default();
        return;
    }
    BOOL bOutside = TRUE;
    // ItemFromPoint gives the nearest entry even for a point beyond the list, so bOutside has to
    // be tested before the entry counts.
    ItemFromPoint(point, bOutside);
    if (!bOutside)
        Facade().OnListButtonUp(m_pCombo ? CtrlId(m_pCombo->m_hWnd) : 0, this, static_cast<WORD>(point.x),
                                static_cast<WORD>(point.y));
}

INT_PTR CVelkComboListBox::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    BOOL bOutside = TRUE;
    const UINT n = ItemFromPoint(point, bOutside);
    if (bOutside || !m_pCombo)
        return -1;
    RECT rc;
    GetItemRect(static_cast<int>(n), &rc);
    return TipOf(m_hWnd, CtrlId(m_pCombo->m_hWnd), static_cast<int>(n), rc, pTI);
}

void CVelkComboListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // The manager draws under the combo box's ID, as the list part is no item of its own. The code
    // 43 goes with drawing and 44 with measuring throughout these controls.
    if (m_pCombo)
        Facade().DrawItem(this, 43, CtrlId(m_pCombo->m_hWnd), lpDrawItemStruct);
}

void CVelkComboListBox::Resize(int cx, int cy)
{
    if (!m_hWnd)
        return;
    CRect rc, rcCombo;
    GetWindowRect(&rc);
    if (m_pCombo && m_pCombo->m_hWnd)
        m_pCombo->GetWindowRect(&rcCombo);
    // The one pixel allows for the list overlapping the combo box's edge. A list from 100 to 300
    // above a combo box at 300, resized to 250, gets its top at 50 and still ends at 300.
    if (m_pCombo && rc.bottom <= rcCombo.top + 1) {
        // opened upwards: the bottom edge stays
        ::SetWindowPos(m_hWnd, nullptr, rc.left, rc.bottom - cy, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// ---------------------------------------------------------------------------
// CVelkComboBox

BEGIN_MESSAGE_MAP(CVelkComboBox, CComboBox)
    ON_MESSAGE(0x465, &CVelkComboBox::OnItemEnable)
    ON_MESSAGE(0x47C, &CVelkComboBox::OnItemInPlace)
    ON_MESSAGE(0x469, &CVelkComboBox::OnItemSelect)
    ON_MESSAGE(0x46A, &CVelkComboBox::OnItemFill)
    ON_MESSAGE(0x46B, &CVelkComboBox::OnItemShowList)
    ON_MESSAGE(0x470, &CVelkComboBox::OnItemRun)
    ON_MESSAGE(WM_GETDLGCODE, &CVelkComboBox::OnGetDlgCode)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_CHAR()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CVelkComboBox::~CVelkComboBox()
{
    // The list is let go before the combo box destroys it, so the messages of its destruction no
    // longer pass through m_listBox.
    if (m_listBox.m_hWnd)
        m_listBox.UnsubclassWindow();
    if (m_hWnd)
        DestroyWindow();
}

void CVelkComboBox::SetToolTips(BOOL bOn)
{
    // The list is not known until it first asks for its colours, so the setting is kept for
    // OnCtlColor to apply then.
    m_nToolTips = bOn ? 1 : 0;
    if (m_listBox.m_hWnd)
        m_listBox.EnableToolTips(bOn);
}

LRESULT CVelkComboBox::OnItemEnable(WPARAM, LPARAM)
{
    return EnableByManager(m_hWnd);
}

LRESULT CVelkComboBox::OnItemInPlace(WPARAM, LPARAM)
{
    return InPlaceByManager(this);
}

LRESULT CVelkComboBox::OnGetDlgCode(WPARAM, LPARAM)
{
    return DLGC_WANTALLKEYS;
}

LRESULT CVelkComboBox::OnItemSelect(WPARAM, LPARAM)
{
    const UINT nId = CtrlId(m_hWnd);
    int nSel = -1;
    // The bar writes the entry number through the pointer in lParam, which works because the
    // message is sent and not posted.
    if (nId == kPageSelector) {
        // the tool box's bar knows the current page; a plain bar does not answer
        if (!AfxSendMessage(::GetParent(m_hWnd), 0x469, nId, reinterpret_cast<LPARAM>(&nSel)))
            return 0;
    } else if (!Facade().SelList(nId, &nSel)) {
        return 0;
    }
    // Setting the selection this way sends no change notice to the parent, so bringing the box up
    // to date does not run its command.
    SetCurSel(nSel);
    return TRUE;
}

void CVelkComboBox::SetDropDownHeight()
{
    // The lower bound of 1 covers a failed height query, which gives -1, and keeps the division
    // below from dividing by zero.
    const int nEntry = std::max(1, GetItemHeight(0));
    const int nEdit = std::max(1, GetItemHeight(-1));
    // A combo box's window height includes its dropped list. Five entries of 16 and an edit part
    // of 18 give 6 * 16 + 18 = 114. With a half screen of 500 a longer list is cut to 27 * 18 =
    // 486, a whole number of edit heights.
    int cy = (GetCount() + 1) * nEntry + nEdit;
    const int nHalf = HalfScreen();
    if (cy > nHalf)
        cy = (nHalf / nEdit) * nEdit;
    CRect rc;
    GetWindowRect(&rc);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, rc.Width(), cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Gives the height that shows as many whole entries as fit below the limit, or 0 for "leave the
// list alone". With bForce the sum is returned without looking at the list window, which may not
// be known yet.
int CVelkComboBox::WantedListHeight(BOOL bForce) const
{
    const int n = GetCount();
    if (n <= 0)
        return 0;
    CRect rcCombo;
    GetWindowRect(&rcCombo);
    const int nBorders = ::GetSystemMetrics(SM_CYBORDER) * 2;
    // The list hangs on the combo box, so the box's own height and the list's borders come off the
    // half screen.
    const int nLimit = HalfScreen(nBorders + rcCombo.Height());
    int nSum = GetItemHeight(0) + nBorders;
    BOOL bDiffer = FALSE;
    for (int i = 1; i < n; ++i) {
        const int h = GetItemHeight(i);
        bDiffer = bDiffer || h != GetItemHeight(0);
        // Stops before an entry that would be cut. Heights 16, 20 and 20 with borders of 2 add up
        // to 18, 38 and 58; under a limit of 50 the result is 38.
        if (nSum + h > nLimit)
            break;
        nSum += h;
    }
    if (bForce)
        return nSum;
    if (!m_listBox.m_hWnd)
        return 0;
    SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE};
    ::GetScrollInfo(m_listBox.m_hWnd, SB_VERT, &si);
    CRect rcList;
    m_listBox.GetWindowRect(&rcList);
    // With ten entries, range 0 to 9, and a page of 6, 10 > 6 means the list scrolls. A resize is
    // asked for only if it scrolls, the heights differ and the sum is more than the present
    // height.
    const BOOL bScrolls = si.nMax - si.nMin + 1 > static_cast<int>(si.nPage);
    return bScrolls && bDiffer && nSum > rcList.Height() ? nSum : 0;
}

LRESULT CVelkComboBox::OnItemFill(WPARAM, LPARAM)
{
    const UINT nId = CtrlId(m_hWnd);
    const DWORD dwStyle = GetStyle();
    // A box that is not owner-drawn keeps strings even without the style bit. An owner-drawn one
    // without the bit stores the last argument of CB_ADDSTRING as the entry's data, so the lambda
    // has to add data words in two ways.
    const BOOL bStrings = (dwStyle & CBS_HASSTRINGS) || !(dwStyle & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE));
    auto add = [&](LPCSTR psz, DWORD dwData, BOOL bData) {
        if (!bData) {
            ::SendMessageA(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(psz));
            return;
        }
        const int i = static_cast<int>(
            ::SendMessageA(m_hWnd, CB_ADDSTRING, 0, bStrings ? reinterpret_cast<LPARAM>("") : static_cast<LPARAM>(dwData)));
        // Uses the index that was returned, as a sorted box may not add at the end; a negative one
        // means the entry was not added.
        if (bStrings && i >= 0)
            ::SendMessageA(m_hWnd, CB_SETITEMDATA, i, dwData);
    };
    if (nId == kPageSelector) {
        // The bar receives the present entries and edits the list in place. Until it agrees the
        // box is untouched; the refill then drops the selection, which a 0x469 message has to set
        // again.
        CStringArray list;
        for (int i = 0, n = GetCount(); i < n; ++i) {
            CString s;
            GetLBText(i, s);
            list.Add(s);
        }
        if (!AfxSendMessage(::GetParent(m_hWnd), 0x46A, nId, reinterpret_cast<LPARAM>(&list)))
            return 0;
        Refill(m_hWnd, CB_RESETCONTENT, &list, nullptr, add);
        SetDropDownHeight();
        UpdateWindow();
        return TRUE;
    }
    if (dwStyle & CBS_OWNERDRAWVARIABLE) {
        // Variable-height owner-drawn boxes trade data words with the manager instead of strings,
        // so their entries are read with GetItemData.
        B_CAEAR<DWORD> data(10, 10);
        for (int i = 0, n = GetCount(); i < n; ++i) {
            DWORD d = static_cast<DWORD>(GetItemData(i));
            data.Add(&d);
        }
        if (!Facade().SetItemList(nId, &data))
            return 0;
        Refill(m_hWnd, CB_RESETCONTENT, nullptr, &data, add);
        SIZE size = {0, 0};
        // The height covers the box with its dropped list, while the width goes to the dropped
        // list alone; the box keeps its place in the bar.
        if (Facade().GetItemSize(nId, this, &size)) {
            CRect rc;
            GetWindowRect(&rc);
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, rc.Width(), size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            SetDroppedWidth(static_cast<UINT>(size.cx));
        }
        return TRUE;
    }
    CStringArray list;
    for (int i = 0, n = GetCount(); i < n; ++i) {
        CString s;
        GetLBText(i, s);
        list.Add(s);
    }
    if (!Facade().SetList(nId, &list))
        return 0;
    Refill(m_hWnd, CB_RESETCONTENT, &list, nullptr, add);
    // Besides the page selector, this is the one string box whose drop height follows the number
    // of its entries.
    if (nId == 36098)
        SetDropDownHeight();
    return TRUE;
}

LRESULT CVelkComboBox::OnItemShowList(WPARAM, LPARAM)
{
    CWnd* pOwner = OwnerOf(m_hWnd);
    CWinThread* pThread = AfxGetThread();
    // Only a box whose owner is the thread's main window drops its list; for another owner the
    // result is 0. An empty or hidden box still answers TRUE, though nothing opens.
    if (!pOwner || !pThread || pThread->m_pMainWnd != pOwner)
        return 0;
    if (GetCount() > 0 && IsWindowVisible()) {
        ShowDropDown(TRUE);
        SetFocus();
    }
    return TRUE;
}

LRESULT CVelkComboBox::OnItemRun(WPARAM, LPARAM)
{
    const UINT nId = CtrlId(m_hWnd);
    // The manager closes the item and learns the source before the command runs. The ID is read
    // once at the start and serves both calls.
    Facade().CloseItem(nId);
    Facade().SetCommandSource(4, m_hWnd);
    RunCommandOf(m_hWnd, nId);
    return 0;
}

void CVelkComboBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (ForwardPress(m_hWnd, ::GetParent(m_hWnd), nFlags, point))
        return;
    if (GetCount() <= 0)
        return;
    Default();
    // Default() may leave the list closed, and then there is nothing to scroll.
    if (!GetDroppedState())
        return;
    // the current entry shows as the last visible one
    const int nCur = GetCurSel();
    if (nCur < 0)
        return;
    CRect rcDrop;
    GetDroppedControlRect(&rcDrop);
    CRect rcEdit;
    GetClientRect(&rcEdit);
    // The dropped rectangle includes the edit part, so its height comes off to leave the room for
    // entries.
    const int nList = rcDrop.Height() - rcEdit.Height();
    int nTop = nCur, nSum = GetItemHeight(nCur);
    // Walks up from the current entry while whole entries fit. With entry 7 current, heights of 16
    // and room for 80, the sum reaches 80 at entry 3, so 3 to 7 are shown.
    while (nTop > 0 && nSum + GetItemHeight(nTop - 1) <= nList) {
        --nTop;
        nSum += GetItemHeight(nTop);
    }
    SetTopIndex(nTop);
}

void CVelkComboBox::OnLButtonDblClk(UINT, CPoint)
{
    if (GetCount() > 0)
        Default();
}

void CVelkComboBox::OnChar(UINT nChar, UINT, UINT)
{
    // Both keys report CBN_SELENDOK to the owner before the list closes. Escape first fetches the
    // selection from the manager again, so the owner then finds that one and not the entry the
    // user had moved to.
    if (nChar == VK_RETURN || nChar == VK_ESCAPE) {
        if (nChar == VK_ESCAPE)
            OnItemSelect(0, 0);
        if (CWnd* pOwner = OwnerOf(m_hWnd))
            AfxSendMessage(pOwner->m_hWnd, WM_COMMAND, MAKEWPARAM(CtrlId(m_hWnd), CBN_SELENDOK),
                           reinterpret_cast<LPARAM>(m_hWnd));
        // The owner's handler may have destroyed the box, so the handle is tested again.
        if (m_hWnd)
            ShowDropDown(FALSE);
        return;
    }
    Default();
}

HBRUSH CVelkComboBox::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hBrush = CComboBox::OnCtlColor(pDC, pWnd, nCtlColor);
    const MSG* m = GetCurrentMessage();
    // A list's colour request carries its window handle in lParam, and that is how the combo box
    // gets to know its list.
    if (nCtlColor != CTLCOLOR_LISTBOX || m_byResizing || !m->lParam)
        return hBrush;
    // Subclassed once, on the first request; m_pCombo is set beforehand so that the list's
    // handlers can reach the box from the first message on.
    if (!m_listBox.m_hWnd) {
        m_listBox.m_pCombo = this;
        m_listBox.SubclassWindow(reinterpret_cast<HWND>(m->lParam));
        if (m_nToolTips)
            m_listBox.EnableToolTips(TRUE);
    }
    if (const int cy = WantedListHeight(FALSE)) {
        // Resizing makes the list repaint and ask for its colours again. The flag ends that inner
        // call early, which would otherwise resize from within the resize.
        m_byResizing = 1;
        CRect rc;
        m_listBox.GetWindowRect(&rc);
        m_listBox.Resize(rc.Width(), cy);
        m_byResizing = 0;
    }
    return hBrush;
}

INT_PTR CVelkComboBox::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    CRect rc;
    GetClientRect(&rc);
    if (!rc.PtInRect(point))
        return -1;
    // The closed part shows the tip of the current entry; with nothing selected there is no tip.
    const int nCur = GetCurSel();
    if (nCur < 0)
        return -1;
    return TipOf(m_hWnd, CtrlId(m_hWnd), nCur, rc, pTI);
}

void CVelkComboBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    Facade().DrawItem(this, 43, CtrlId(m_hWnd), lpDrawItemStruct);
}

void CVelkComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    Facade().DrawItem(this, 44, CtrlId(m_hWnd), lpMeasureItemStruct);
}

// ---------------------------------------------------------------------------
// CVelkEditComboBox and its edit part

BEGIN_MESSAGE_MAP(CVelkEditComboBox, CVelkComboBox)
    ON_WM_CHAR()
    ON_MESSAGE(0x468, &CVelkEditComboBox::OnItemText)
END_MESSAGE_MAP()

CVelkEditComboBox::~CVelkEditComboBox()
{
    // Let go before the base destructor destroys the combo box and its edit window with it.
    if (m_edit.m_hWnd)
        m_edit.UnsubclassWindow();
}

BOOL CVelkEditComboBox::SubclassEdit()
{
    // May be called again: a part already subclassed answers TRUE. A combo box without a window,
    // or one with no child window, answers FALSE and keeps working without m_edit.
    if (m_edit.m_hWnd || !m_hWnd)
        return m_edit.m_hWnd != nullptr;
    HWND hEdit = ::GetWindow(m_hWnd, GW_CHILD);
    if (!hEdit)
        return FALSE;
    m_edit.m_pCombo = this;
    return m_edit.SubclassWindow(hEdit);
}

void CVelkEditComboBox::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Characters that reach the combo box itself are passed to the edit part, with lParam put
    // together again, so they get the treatment of CVelkComboEdit::OnChar.
    if (m_edit.m_hWnd)
        m_edit.SendMessage(WM_CHAR, nChar, MAKELPARAM(nRepCnt, nFlags));
    else
        CVelkComboBox::OnChar(nChar, nRepCnt, nFlags);
}

LRESULT CVelkEditComboBox::OnItemText(WPARAM, LPARAM)
{
    CString strText;
    GetWindowText(strText);
    if (!Facade().SetString(CtrlId(m_hWnd), &strText))
        return 0;
    SetWindowText(strText);
    // Without a subclassed edit part the text is still set, only not selected.
    if (m_edit.m_hWnd) {
        ::SendMessageA(m_edit.m_hWnd, EM_SETSEL, 0, -1);
        ::SendMessageA(m_edit.m_hWnd, EM_SCROLLCARET, 0, 0);
        m_edit.UpdateWindow();
    }
    return TRUE;
}

BEGIN_MESSAGE_MAP(CVelkComboEdit, CEdit)
    ON_WM_LBUTTONDOWN()
    ON_WM_CHAR()
END_MESSAGE_MAP()

CVelkComboEdit::~CVelkComboEdit()
{
    if (m_hWnd)
        UnsubclassWindow();
}

void CVelkComboEdit::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The edit's direct parent is the combo box, which is no toolbar. The press has to go one
    // level higher to reach the bar.
    const HWND hCombo = m_pCombo ? m_pCombo->m_hWnd : ::GetParent(m_hWnd);
    if (ForwardPress(m_hWnd, ::GetParent(hCombo), nFlags, point))
        return;
    Default();
}

void CVelkComboEdit::OnChar(UINT nChar, UINT, UINT)
{
    // With the list open, Enter just closes it on the chosen entry and runs no command; a further
    // Enter, with the list closed, does that.
    if (m_pCombo && m_pCombo->GetDroppedState()) {
        if (nChar == VK_RETURN) {
            m_pCombo->ShowDropDown(FALSE);
            return;
        }
        if (nChar == VK_ESCAPE) {
            // The selection is restored before the text, because selecting an entry also writes
            // its string into the edit; the manager's text must come last to stay.
            m_pCombo->SendMessage(0x469, 0, 0);
            m_pCombo->SendMessage(0x468, 0, 0);
            m_pCombo->ShowDropDown(FALSE);
            BFR_CFrameAccess::SetFocusToDrawing();
            return;
        }
    }
    // The bar knows the combo box's ID, not that of the edit inside it, so the former decides
    // which keys have commands.
    const UINT nId = m_pCombo ? CtrlId(m_pCombo->m_hWnd) : CtrlId(m_hWnd);
    if (VelkCommandEditChar(this, nId, nChar))
        return;
    if (nChar == 10) {
        // Ctrl+Enter: a line feed in the text
        ::SendMessageA(m_hWnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("\n"));
        return;
    }
    Default();
}

// ---------------------------------------------------------------------------
// CVelkListBox

BEGIN_MESSAGE_MAP(CVelkListBox, CListBox)
    ON_MESSAGE(0x465, &CVelkListBox::OnItemEnable)
    ON_MESSAGE(0x47C, &CVelkListBox::OnItemInPlace)
    ON_MESSAGE(0x469, &CVelkListBox::OnItemSelect)
    ON_MESSAGE(0x46A, &CVelkListBox::OnItemFill)
    ON_MESSAGE(0x46B, &CVelkListBox::OnItemShowList)
    ON_MESSAGE(0x470, &CVelkListBox::OnItemRun)
    ON_MESSAGE(WM_GETDLGCODE, &CVelkListBox::OnGetDlgCode)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_CHAR()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CVelkListBox::~CVelkListBox()
{
    if (m_toolTip.m_hWnd)
        m_toolTip.DestroyWindow();
    if (m_hWnd)
        DestroyWindow();
}

CVelkToolBar* CVelkListBox::GetBar() const
{
    // The parent may be the bar or its pop-up; BarOfWindow handles both. Callers must allow for
    // null, which they get without a window or a bar.
    return m_hWnd ? BarOfWindow(::GetParent(m_hWnd)) : nullptr;
}

BOOL CVelkListBox::CreateToolTip()
{
    // A second call keeps the existing tip window.
    if (m_toolTip.m_hWnd)
        return TRUE;
    if (!m_toolTip.Create(this))
        return FALSE;
    // One tool covers the whole list, and PreTranslateMessage exchanges its text as the mouse
    // moves from entry to entry.
    return m_toolTip.AddTool(this, "");
}

LRESULT CVelkListBox::OnItemEnable(WPARAM, LPARAM)
{
    return EnableByManager(m_hWnd);
}

LRESULT CVelkListBox::OnItemInPlace(WPARAM, LPARAM)
{
    return InPlaceByManager(this);
}

LRESULT CVelkListBox::OnGetDlgCode(WPARAM, LPARAM)
{
    return DLGC_WANTALLKEYS;
}

LRESULT CVelkListBox::OnItemSelect(WPARAM, LPARAM)
{
    const UINT nId = CtrlId(m_hWnd);
    int nSel = -1;
    if (nId == kPageSelector) {
        // Asks through GetBar() because the list's direct parent may be the pop-up.
        CVelkToolBar* pBar = GetBar();
        if (!pBar || !pBar->m_hWnd ||
            !AfxSendMessage(pBar->m_hWnd, 0x469, nId, reinterpret_cast<LPARAM>(&nSel)))
            return 0;
    } else if (!Facade().SelList(nId, &nSel)) {
        return 0;
    }
    SetCurSel(nSel);
    return TRUE;
}

void CVelkListBox::SetListHeight()
{
    const int nEntry = std::max(1, GetItemHeight(0));
    int cy = nEntry * GetCount();
    const int nHalf = HalfScreen();
    // Cut to whole entries: 40 entries of 20 make 800, and a half screen of 510 leaves 25 * 20 =
    // 500. An empty list still gets the height of one entry.
    if (cy > nHalf)
        cy = (nHalf / nEntry) * nEntry;
    CRect rc;
    GetWindowRect(&rc);
    ResizePopup(rc.Width(), std::max(cy, nEntry));
}

// Counts like the combo box's method of this name, but nothing is taken off for an edit part and
// the list's own window is measured, so it must exist unless bForce is set.
int CVelkListBox::WantedListHeight(BOOL bForce) const
{
    const int n = GetCount();
    if (n <= 0)
        return 0;
    const int nBorders = ::GetSystemMetrics(SM_CYBORDER) * 2;
    const int nLimit = HalfScreen(nBorders);
    int nSum = GetItemHeight(0) + nBorders;
    BOOL bDiffer = FALSE;
    for (int i = 1; i < n; ++i) {
        const int h = GetItemHeight(i);
        bDiffer = bDiffer || h != GetItemHeight(0);
        if (nSum + h > nLimit)
            break;
        nSum += h;
    }
    if (bForce)
        return nSum;
    SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE};
    ::GetScrollInfo(m_hWnd, SB_VERT, &si);
    CRect rc;
    GetWindowRect(&rc);
    const BOOL bScrolls = si.nMax - si.nMin + 1 > static_cast<int>(si.nPage);
    return bScrolls && bDiffer && nSum > rc.Height() ? nSum : 0;
}

LRESULT CVelkListBox::OnItemFill(WPARAM, LPARAM)
{
    const UINT nId = CtrlId(m_hWnd);
    const DWORD dwStyle = GetStyle();
    const BOOL bStrings = (dwStyle & LBS_HASSTRINGS) || !(dwStyle & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE));
    auto add = [&](LPCSTR psz, DWORD dwData, BOOL bData) {
        if (!bData) {
            ::SendMessageA(m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(psz));
            return;
        }
        const int i = static_cast<int>(
            ::SendMessageA(m_hWnd, LB_ADDSTRING, 0, bStrings ? reinterpret_cast<LPARAM>("") : static_cast<LPARAM>(dwData)));
        if (bStrings && i >= 0)
            ::SendMessageA(m_hWnd, LB_SETITEMDATA, i, dwData);
    };
    // Gathers the present strings for the bar or the manager to edit.
    auto strings = [&](CStringArray& list) {
        for (int i = 0, n = GetCount(); i < n; ++i) {
            CString s;
            GetText(i, s);
            list.Add(s);
        }
    };
    if (nId == kPageSelector) {
        CStringArray list;
        strings(list);
        CVelkToolBar* pBar = GetBar();
        if (!pBar || !pBar->m_hWnd || !AfxSendMessage(pBar->m_hWnd, 0x46A, nId, reinterpret_cast<LPARAM>(&list)))
            return 0;
        Refill(m_hWnd, LB_RESETCONTENT, &list, nullptr, add);
        SetListHeight();
        UpdateWindow();
        return TRUE;
    }
    if (dwStyle & LBS_OWNERDRAWVARIABLE) {
        B_CAEAR<DWORD> data(10, 10);
        for (int i = 0, n = GetCount(); i < n; ++i) {
            DWORD d = static_cast<DWORD>(GetItemData(i));
            data.Add(&d);
        }
        if (!Facade().SetItemList(nId, &data))
            return 0;
        Refill(m_hWnd, LB_RESETCONTENT, nullptr, &data, add);
        SIZE size = {0, 0};
        const BOOL bSize = Facade().GetItemSize(nId, this, &size);
        // Summed after the refill, so it is the height of the new entries.
        int nEntries = 0;
        for (int i = 0, n = GetCount(); i < n; ++i)
            nEntries += GetItemHeight(i);
        CRect rc;
        GetWindowRect(&rc);
        int cy = WantedListHeight(FALSE);
        // A height of 0 means the list need not grow. It is still fitted if the entries leave
        // space free or the manager named a size: three entries of 20 in a window of 200, with
        // borders of 2, shrink to 62.
        if (!cy && (nEntries < rc.Height() || bSize))
            cy = WantedListHeight(TRUE);
        if (cy) {
            int cx = rc.Width();
            // The manager's size is a minimum and does not make the pop-up narrower than it is.
            if (bSize) {
                cx = std::max<int>(cx, size.cx);
                cy = std::max<int>(cy, size.cy);
            }
            ResizePopup(cx, cy);
        }
        return TRUE;
    }
    CStringArray list;
    strings(list);
    if (!Facade().SetList(nId, &list))
        return 0;
    Refill(m_hWnd, LB_RESETCONTENT, &list, nullptr, add);
    SetListHeight();
    return TRUE;
}

LRESULT CVelkListBox::OnItemShowList(WPARAM, LPARAM)
{
    ShowWindow(SW_SHOW);
    // The focus lets the list receive Enter and Escape, and losing it later is what lets
    // OnKillFocus close the pop-up.
    SetFocus();
    return TRUE;
}

LRESULT CVelkListBox::OnItemRun(WPARAM, LPARAM)
{
    const UINT nId = CtrlId(m_hWnd);
    Facade().CloseItem(nId);
    Facade().SetCommandSource(3, m_hWnd);
    CVelkToolBar* pBar = GetBar();
    // Hidden before the command runs, so it does not stay on the screen while the handler works.
    // It is not closed here, because that would delete this list in the middle of its own method.
    if (pBar && pBar->GetPopup() && pBar->GetPopup()->m_hWnd)
        pBar->GetPopup()->ShowWindow(SW_HIDE);
    if (pBar)
        pBar->RunCommand(nId);
    return 0;
}

void CVelkListBox::RunCurrent()
{
    // Sent as a message so that a choice made here takes the same path as 0x470 from elsewhere.
    SendMessage(0x470, 0, 0);
}

void CVelkListBox::OnLButtonDown(UINT, CPoint point)
{
    m_byPressAccepted = 1;
    if (!Facade().OnListButtonDown(CtrlId(m_hWnd), this, static_cast<WORD>(point.x), static_cast<WORD>(point.y))) {
        m_byPressAccepted = 0;
        return;
    }
    // The pop-up learns of the press in its own coordinates before the list acts on it. A refused
    // press has returned by now and is not passed on.
    if (HWND hPopup = ::GetParent(m_hWnd)) {
        CPoint pt = point;
        ::MapWindowPoints(m_hWnd, hPopup, &pt, 1);
        ::SendMessageA(hPopup, 0x474, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    }
    Default();
}

void CVelkListBox::OnLButtonDblClk(UINT, CPoint point)
{
    m_byPressAccepted = 1;
    if (!Facade().OnListButtonDown(CtrlId(m_hWnd), this, static_cast<WORD>(point.x), static_cast<WORD>(point.y))) {
        m_byPressAccepted = 0;
        return;
    }
    Default();
}

void CVelkListBox::OnLButtonUp(UINT, CPoint point)
{
    // As in the combo box's list, a refused press leaves the release to the manager, runs no
    // command and keeps the pop-up open.
    if (!m_byPressAccepted) {
        BOOL bOutside = TRUE;
        ItemFromPoint(point, bOutside);
        if (!bOutside)
            Facade().OnListButtonUp(CtrlId(m_hWnd), this, static_cast<WORD>(point.x), static_cast<WORD>(point.y));
        return;
    }
    Default();
    CVelkToolBar* pBar = GetBar();
    // Cleared before the command runs: the handler may move the focus, and OnKillFocus would then
    // close the pop-up, and delete this list, while its method is still running.
    if (pBar && pBar->GetPopup())
        pBar->GetPopup()->m_nClickOpen = 0;
    CRect rc;
    GetClientRect(&rc);
    // A release outside the list runs nothing, but the pop-up closes all the same.
    if (rc.PtInRect(point))
        RunCurrent();
    // closing the pop-up deletes this list: nothing of it is used after
    if (pBar)
        pBar->ClosePopup();
}

void CVelkListBox::OnChar(UINT nChar, UINT, UINT)
{
    CVelkToolBar* pBar = GetBar();
    // Escape closes without running the command. The bar was fetched beforehand and the flag is
    // cleared first, for the same reasons as in OnLButtonUp.
    if (nChar == VK_RETURN || nChar == VK_ESCAPE) {
        if (pBar && pBar->GetPopup())
            pBar->GetPopup()->m_nClickOpen = 0;
        if (nChar == VK_RETURN)
            RunCurrent();
        if (pBar)
            pBar->ClosePopup();
        return;
    }
    Default();
}

void CVelkListBox::OnKillFocus(CWnd* pNewWnd)
{
    // Comes first, because closing the pop-up deletes the list and nothing of it may be used
    // afterwards.
    Default();
    CVelkToolBar* pBar = GetBar();
    // A null pNewWnd, as when the focus goes to another program, leaves the pop-up open, and so
    // does a cleared m_nClickOpen.
    if (pNewWnd && pNewWnd->m_hWnd != m_hWnd && pBar && pBar->GetPopup() && pBar->GetPopup()->m_nClickOpen)
        pBar->ClosePopup();
}

BOOL CVelkListBox::PreTranslateMessage(MSG* pMsg)
{
    if (m_toolTip.m_hWnd && pMsg->hwnd == m_hWnd && pMsg->message >= WM_MOUSEFIRST &&
        pMsg->message <= WM_MOUSELAST) {
        // Read as signed values, since coordinates left of or above the window are negative.
        const CPoint pt(static_cast<short>(LOWORD(pMsg->lParam)), static_cast<short>(HIWORD(pMsg->lParam)));
        BOOL bOutside = TRUE;
        const UINT n = ItemFromPoint(pt, bOutside);
        if (!bOutside) {
            CString strText;
            Facade().GetItemTipText(CtrlId(m_hWnd), static_cast<int>(n), &strText);
            // The text is exchanged only when it differs, so moving within an entry does not
            // disturb a tip on show.
            if (strText != m_strTip) {
                m_strTip = strText;
                m_toolTip.UpdateTipText(m_strTip, this);
            }
            // The tip control learns of the mouse from relayed messages; the text is set before,
            // so a tip that appears now shows the right entry.
            m_toolTip.RelayEvent(pMsg);
        }
    }
    return CListBox::PreTranslateMessage(pMsg);
}

void CVelkListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    Facade().DrawItem(this, 43, CtrlId(m_hWnd), lpDrawItemStruct);
}

void CVelkListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // A bar without a window supplies the standard button size. A button height of 22 gives
    // entries of 20, with 1 as the least. The manager is asked afterwards, so a height it sets
    // wins.
    CVelkToolBar defaults;
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(std::max<LONG>(1, defaults.m_sizeButton.cy - 2));
    Facade().DrawItem(this, 44, CtrlId(m_hWnd), lpMeasureItemStruct);
}

void CVelkListBox::ResizePopup(int cx, int cy)
{
    CVelkToolBar* pBar = GetBar();
    HWND hPopup = ::GetParent(m_hWnd);
    if (!hPopup)
        return;
    CRect rcPopup;
    ::GetWindowRect(hPopup, &rcPopup);
    // Starts as an empty rectangle at the pop-up's own corner. Without a bar or a matching button
    // neither comparison below holds, and the pop-up keeps its top left corner.
    CRect rcButton(rcPopup.TopLeft(), CSize(0, 0));
    if (pBar) {
        const int nButton = pBar->CommandToIndex(CtrlId(m_hWnd));
        if (nButton >= 0)
            rcButton = pBar->GetButtonScreenRect(nButton);
    }
    int x = rcPopup.left, y = rcPopup.top;
    // A pop-up that reaches further left than its button keeps its right edge. From 100 to 200
    // with the button at 150 and a new width of 130, it starts at 70. The same goes for one above
    // its button and its bottom edge.
    if (rcPopup.left < rcButton.left)
        x = rcPopup.right - cx;
    if (rcPopup.top < rcButton.top)
        y = rcPopup.bottom - cy;
    ::SetWindowPos(hPopup, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // Measured after the pop-up has its new size, so the list fills exactly what the pop-up's
    // borders leave.
    CRect rcClient;
    ::GetClientRect(hPopup, &rcClient);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, rcClient.Width(), rcClient.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------------------
// CVelkButton

BEGIN_MESSAGE_MAP(CVelkButton, CButton)
    ON_MESSAGE(0x465, &CVelkButton::OnItemEnable)
    ON_MESSAGE(0x47C, &CVelkButton::OnItemInPlace)
    ON_MESSAGE(0x466, &CVelkButton::OnItemCheck)
    ON_MESSAGE(0x468, &CVelkButton::OnItemText)
    ON_WM_LBUTTONDOWN()
    ON_CONTROL_REFLECT(BN_CLICKED, &CVelkButton::OnClicked)
END_MESSAGE_MAP()

CVelkButton::~CVelkButton()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CVelkButton::PreCreateWindow(CREATESTRUCT& cs)
{
    // A style with a bit of this mask stays as it is and leaves the drawing to the manager. A
    // plain push button, type 0, becomes owner-drawn and is painted by the code in DrawItem.
    if (cs.style & 0x0B)
        m_byManagerDrawn = 1;
    else
        cs.style |= BS_OWNERDRAW;
    return CButton::PreCreateWindow(cs);
}

BOOL CVelkButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // CButton passes draw requests to DrawItem but has no such method for measuring, so that
    // request is picked out here.
    if (message == WM_MEASUREITEM) {
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        if (pResult) *pResult = TRUE;
        return TRUE;
    }
    return CButton::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CVelkButton::OnItemEnable(WPARAM, LPARAM)
{
    return EnableByManager(m_hWnd);
}

LRESULT CVelkButton::OnItemInPlace(WPARAM, LPARAM)
{
    return InPlaceByManager(this);
}

// A nonzero answer becomes 1, so the button shows checked or unchecked and does not take the third
// state, 2.
LRESULT CVelkButton::OnItemCheck(WPARAM, LPARAM)
{
    ::SendMessageA(m_hWnd, BM_SETCHECK, Facade().CheckItem(CtrlId(m_hWnd)) ? 1 : 0, 0);
    return 0;
}

CString CVelkButton::FitCaption(HDC hdc, const CString& strText, int cxAvail)
{
    CString s = strText;
    // Measures with the font selected in hdc, so the caller must select the button's font first.
    auto extent = [&](const CString& t) {
        SIZE sz = {0, 0};
        ::GetTextExtentPoint32A(hdc, t, t.GetLength(), &sz);
        return static_cast<int>(sz.cx);
    };
    // blanks up to the width, a bounded number of them
    for (int n = 0; n < 512 && extent(s) < cxAvail; ++n)
        s += ' ';
    // then characters from the end until it fits; where the last character
    // starts is found from the start of the text
    while (!s.IsEmpty() && extent(s) > cxAvail) {
        // With 50 available, a text 41 wide and blanks of 4, the padding goes 45, 49, 53 and one
        // blank is then cut, leaving 49. Each round drops at least one byte, so the loop ends even
        // for a width below zero, with an empty string.
        const unsigned char* p = reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(s));
        const int nLen = s.GetLength();
        int nLast = 0;
        for (int i = 0; i < nLen;) {
            nLast = i;
            // The second byte of a character can have the value of a lead byte, so a look at the
            // end alone would not do. A lead byte with nothing after it counts as one byte.
            i += (_ismbblead(p[i]) && i + 1 < nLen) ? 2 : 1;
        }
        s = s.Left(nLast);
    }
    return s;
}

LRESULT CVelkButton::OnItemText(WPARAM, LPARAM)
{
    CString strText;
    GetWindowText(strText);
    if (!Facade().SetString(CtrlId(m_hWnd), &strText))
        return 0;
    // The fitted text is kept apart for drawing, while the window keeps the full text, so a later
    // fit does not start from a shortened one. A manager-drawn button is merely repainted.
    if (!m_byManagerDrawn) {
        CRect rc;
        GetClientRect(&rc);
        HDC hdc = ::GetDC(m_hWnd);
        // The button's font must be selected before measuring, or the widths would not match what
        // is drawn.
        HGDIOBJ hOld = ::SelectObject(hdc, reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
        m_strCaption = FitCaption(hdc, strText, rc.Width() - 4);
        ::SelectObject(hdc, hOld);
        ::ReleaseDC(m_hWnd, hdc);
        SetWindowText(strText);
    }
    Invalidate(TRUE);
    return TRUE;
}

void CVelkButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Takes the default-button bit off before the press. An owner-drawn button is left out because
    // its type, 0x0B, contains that bit and would turn into another one.
    if ((GetStyle() & 0x0F) != BS_OWNERDRAW)
        ::SendMessageA(m_hWnd, BM_SETSTYLE, GetStyle() & ~BS_DEFPUSHBUTTON & 0xFFFF, TRUE);
    if (ForwardPress(m_hWnd, ::GetParent(m_hWnd), nFlags, point))
        return;
    Default();
}

void CVelkButton::OnClicked()
{
    // The source is set first, since the command runs before RunCommandOf returns.
    Facade().SetCommandSource(6, m_hWnd);
    RunCommandOf(m_hWnd, CtrlId(m_hWnd));
}

void CVelkButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (m_byManagerDrawn) {
        Facade().DrawItem(this, 43, CtrlId(m_hWnd), lpDrawItemStruct);
        return;
    }
    const HDC hdc = lpDrawItemStruct->hDC;
    RECT rc = lpDrawItemStruct->rcItem;
    const BOOL bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    const BOOL bDisabled = (lpDrawItemStruct->itemState & ODS_DISABLED) != 0;
    ::DrawFrameControl(hdc, &rc, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_FLAT | (bSelected ? DFCS_PUSHED : 0));
    // The text of a pressed button moves 2 pixels right and down, to follow the pushed-in frame.
    RECT rcText = lpDrawItemStruct->rcItem;
    if (bSelected)
        ::OffsetRect(&rcText, 2, 2);
    ::InflateRect(&rcText, -3, -3);
    CString strText = m_strCaption;
    // There is no fitted caption until OnItemText has accepted a text, so the window's own text is
    // drawn up to then.
    if (strText.IsEmpty())
        GetWindowText(strText);
    ::SetTextColor(hdc, ::GetSysColor(bDisabled ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT));
    ::SetBkColor(hdc, ::GetSysColor(COLOR_BTNFACE));
    ::DrawTextA(hdc, strText, strText.GetLength(), &rcText, DT_VCENTER | DT_SINGLELINE);
}

void CVelkButton::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    Facade().DrawItem(this, 44, CtrlId(m_hWnd), lpMeasureItemStruct);
}

// ---------------------------------------------------------------------------
// CMyDockFrame

CMyDockFrame::~CMyDockFrame() = default;

LRESULT CMyDockFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // a press on the frame while the main frame tracks context help shows
    // the toolbars' topic
    if (message == WM_NCLBUTTONDOWN) {
        const CVelkMainFrame* pMain = DYNAMIC_DOWNCAST(CVelkMainFrame, AfxGetMainWnd());
        // A main window of another class gives null, and the press is then handled as usual.
        // Returning 0 in help mode keeps the base class from starting to drag the frame.
        if (pMain && pMain->m_nHelpMode == kHelpModeActive) {
            BGB_sCSys.m_help.CheckMenu();
            if (CWinApp* pApp = AfxGetApp())
                pApp->WinHelp(0x4FFFF, HELP_CONTEXT);
            return 0;
        }
    }
    return CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
}
