// Control wrappers: buttons, bitmap buttons, edits and combo boxes.
#include "afx/afxwin.h"
#include "afx/afxcmn.h"

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CButton, CWnd)

CButton::CButton() = default;

BOOL CButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

int CButton::GetCheck() const { return (int)::SendMessageA(m_hWnd, BM_GETCHECK, 0, 0); }
void CButton::SetCheck(int nCheck) { ::SendMessageA(m_hWnd, BM_SETCHECK, nCheck, 0); }
// Returns the bitmap set before, or null. The control does not delete either bitmap, so both stay
// with the caller.
HBITMAP CButton::SetBitmap(HBITMAP hBitmap)
{
    return (HBITMAP)::SendMessageA(m_hWnd, BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hBitmap);
}

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

CBitmapButton::CBitmapButton() : m_hBitmaps{nullptr, nullptr, nullptr, nullptr} {}

CBitmapButton::~CBitmapButton() { FreeBitmaps(); }

// Clears each slot after deleting it, so the method can run any number of times; LoadBitmaps and
// the destructor both rely on that.
void CBitmapButton::FreeBitmaps()
{
    for (HBITMAP& h : m_hBitmaps) {
        if (h) ::DeleteObject(h);
        h = nullptr;
    }
}

// The slots are up, selected, focused and disabled, in that order, and OnChildNotify reads them by
// the same index. An ID of 0 leaves its slot null, and drawing then falls back to a later match or
// to the up bitmap. The result tells only whether the up bitmap loaded; a failure in the other
// three goes unreported.
BOOL CBitmapButton::LoadBitmaps(UINT nUp, UINT nSel, UINT nFocus, UINT nDisabled)
{
    FreeBitmaps();
    HINSTANCE hInst = AfxGetResourceHandle();
    const UINT ids[4] = {nUp, nSel, nFocus, nDisabled};
    for (int i = 0; i < 4; ++i)
        if (ids[i]) m_hBitmaps[i] = ::LoadBitmapA(hInst, MAKEINTRESOURCEA(ids[i]));
    // The window may not exist yet; if it does, it must repaint, because the bitmaps it was drawn
    // with are gone.
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return m_hBitmaps[0] != nullptr;
}

// Takes the size from the up bitmap alone, so the other three should match it. Without an up
// bitmap the window keeps its size.
void CBitmapButton::SizeToContent()
{
    BITMAP bm;
    if (!m_hBitmaps[0] || !::GetObjectA(m_hBitmaps[0], sizeof bm, &bm)) return;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Draws the button itself and does not pass WM_DRAWITEM on, so CButton::DrawItem is not reached
// from here.
BOOL CBitmapButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM) return CButton::OnChildNotify(message, wParam, lParam, pResult);
    const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    HBITMAP h = m_hBitmaps[0];
    // The first state that has a bitmap wins. A button both selected and focused shows slot 1; if
    // slot 1 is empty it shows slot 2, and if that is empty too, slot 0.
    if ((d->itemState & ODS_SELECTED) && m_hBitmaps[1])
        h = m_hBitmaps[1];
    else if ((d->itemState & ODS_FOCUS) && m_hBitmaps[2])
        h = m_hBitmaps[2];
    else if ((d->itemState & ODS_DISABLED) && m_hBitmaps[3])
        h = m_hBitmaps[3];
    if (h) {
        HDC mem = ::CreateCompatibleDC(d->hDC);
        // The former object is kept so that it can be selected back before the DC goes; a bitmap
        // still selected into a DC cannot be deleted later by FreeBitmaps.
        HGDIOBJ old = ::SelectObject(mem, h);
        const RECT& r = d->rcItem;
        ::BitBlt(d->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, 0, 0, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
    }
    // The message counts as handled even when no bitmap was loaded and nothing was drawn.
    if (pResult) *pResult = TRUE;
    return TRUE;
}

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CEdit, CWnd)

CEdit::CEdit() = default;

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}

// Positions 0 and -1 select the whole text, and a start of -1 removes the selection.
void CEdit::SetSel(int nStart, int nEnd, BOOL bNoScroll)
{
    ::SendMessageA(m_hWnd, EM_SETSEL, nStart, nEnd);
    // EM_SETSEL does not scroll by itself, so the caret is brought into view unless the caller
    // declines.
    if (!bNoScroll) ::SendMessageA(m_hWnd, EM_SCROLLCARET, 0, 0);
}
void CEdit::ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo)
{
    ::SendMessageA(m_hWnd, EM_REPLACESEL, bCanUndo, (LPARAM)lpszNewText);
}
void CEdit::LimitText(int nChars) { ::SendMessageA(m_hWnd, EM_LIMITTEXT, nChars, 0); }

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CComboBox, CWnd)

CComboBox::CComboBox() = default;

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CComboBox::GetCount() const { return (int)::SendMessageA(m_hWnd, CB_GETCOUNT, 0, 0); }
// Gives CB_ERR (-1) when nothing is selected.
int CComboBox::GetCurSel() const { return (int)::SendMessageA(m_hWnd, CB_GETCURSEL, 0, 0); }
// Passing -1 clears the selection. The control answers CB_ERR for that too, so the result does not
// show a failure in that case.
int CComboBox::SetCurSel(int nSelect) { return (int)::SendMessageA(m_hWnd, CB_SETCURSEL, nSelect, 0); }
// Returns the index the string landed at, which in a sorted box need not be the last.
int CComboBox::AddString(LPCSTR s) { return (int)::SendMessageA(m_hWnd, CB_ADDSTRING, 0, (LPARAM)s); }
// Puts the string at nIndex without sorting, even in a sorted box; -1 appends it.
int CComboBox::InsertString(int nIndex, LPCSTR s)
{
    return (int)::SendMessageA(m_hWnd, CB_INSERTSTRING, nIndex, (LPARAM)s);
}
// Returns the number of items left, or CB_ERR for a bad index. Later items move down by one, so a
// loop that deletes should run from the end.
int CComboBox::DeleteString(UINT nIndex) { return (int)::SendMessageA(m_hWnd, CB_DELETESTRING, nIndex, 0); }
void CComboBox::ResetContent() { ::SendMessageA(m_hWnd, CB_RESETCONTENT, 0, 0); }
// The search begins after nIndexStart and wraps round to the top; -1 searches the whole list from
// the first item.
int CComboBox::FindStringExact(int nIndexStart, LPCSTR s) const
{
    return (int)::SendMessageA(m_hWnd, CB_FINDSTRINGEXACT, nIndexStart, (LPARAM)s);
}
int CComboBox::GetLBTextLen(int nIndex) const { return (int)::SendMessageA(m_hWnd, CB_GETLBTEXTLEN, nIndex, 0); }
// The buffer must hold GetLBTextLen(nIndex) + 1 bytes, as the message carries no buffer size.
int CComboBox::GetLBText(int nIndex, LPSTR s) const { return (int)::SendMessageA(m_hWnd, CB_GETLBTEXT, nIndex, (LPARAM)s); }
void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    // Emptied before the length check, so a bad index leaves an empty string and not the caller's
    // old text.
    rString.Empty();
    int n = GetLBTextLen(nIndex);
    if (n == CB_ERR) return;
    ::SendMessageA(m_hWnd, CB_GETLBTEXT, nIndex, (LPARAM)rString.GetBuffer(n));
    rString.ReleaseBuffer();
}
// An nIndex of -1 sets the height of the selection field; 0 sets that of the list items, unless
// each item has its own height.
int CComboBox::SetItemHeight(int nIndex, UINT cy) { return (int)::SendMessageA(m_hWnd, CB_SETITEMHEIGHT, nIndex, cy); }
BOOL CComboBox::SetEditSel(int nStart, int nEnd)
{
    // Both ends travel as 16-bit halves of one value: 0 and -1 pack to 0xFFFF0000, which selects
    // the whole text.
    return (BOOL)::SendMessageA(m_hWnd, CB_SETEDITSEL, 0, MAKELPARAM(nStart, nEnd));
}
void CComboBox::ShowDropDown(BOOL bShowIt) { ::SendMessageA(m_hWnd, CB_SHOWDROPDOWN, bShowIt, 0); }
BOOL CComboBox::GetDroppedState() const { return (BOOL)::SendMessageA(m_hWnd, CB_GETDROPPEDSTATE, 0, 0); }

// ---------------------------------------------------------------------------
// Owner drawing: the parent's WM_DRAWITEM and WM_MEASUREITEM reach the
// control's virtual functions.

UINT CButton::GetButtonStyle() const { return (UINT)::GetWindowLongA(m_hWnd, GWL_STYLE) & 0xFFFF; }
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) { ::SendMessageA(m_hWnd, BM_SETSTYLE, nStyle, bRedraw); }
// Does nothing here. An owner-drawn button stays blank until a derived class overrides this.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

// Turns the WM_DRAWITEM handed back by the parent into a call of the virtual DrawItem; other
// messages go to CWnd.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult) *pResult = TRUE;
    return TRUE;
}

// The rectangle is in screen coordinates and describes the list in its dropped state, even while
// it is closed.
void CComboBox::GetDroppedControlRect(LPRECT lprect) const
{
    ::SendMessageA(m_hWnd, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)lprect);
}
int CComboBox::GetItemHeight(int nIndex) const { return (int)::SendMessageA(m_hWnd, CB_GETITEMHEIGHT, nIndex, 0); }
// CB_ERR is also what a stored value of -1 looks like, so avoid -1 as item data if errors must be
// told apart.
DWORD_PTR CComboBox::GetItemData(int nIndex) const { return (DWORD_PTR)::SendMessageA(m_hWnd, CB_GETITEMDATA, nIndex, 0); }
int CComboBox::SetItemData(int nIndex, DWORD_PTR d) { return (int)::SendMessageA(m_hWnd, CB_SETITEMDATA, nIndex, (LPARAM)d); }
int CComboBox::GetTopIndex() const { return (int)::SendMessageA(m_hWnd, CB_GETTOPINDEX, 0, 0); }
int CComboBox::SetTopIndex(int nIndex) { return (int)::SendMessageA(m_hWnd, CB_SETTOPINDEX, nIndex, 0); }
int CComboBox::GetDroppedWidth() const { return (int)::SendMessageA(m_hWnd, CB_GETDROPPEDWIDTH, 0, 0); }
int CComboBox::SetDroppedWidth(UINT nWidth) { return (int)::SendMessageA(m_hWnd, CB_SETDROPPEDWIDTH, nWidth, 0); }
BOOL CComboBox::LimitText(int nMaxChars) { return (BOOL)::SendMessageA(m_hWnd, CB_LIMITTEXT, nMaxChars, 0); }
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

namespace {
// WM_DRAWITEM and WM_MEASUREITEM of an owner-drawn list to its object.
template <class T>
BOOL ListChildNotify(T* pList, UINT message, LPARAM lParam, LRESULT* pResult)
{
    // Answers only the two drawing messages. FALSE for the rest lets the caller hand them to
    // CWnd::OnChildNotify.
    if (message == WM_DRAWITEM)
        pList->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    else if (message == WM_MEASUREITEM)
        pList->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    else
        return FALSE;
    if (pResult) *pResult = TRUE;
    return TRUE;
}
} // namespace

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The || stops at the first taker, so CWnd sees only messages that ListChildNotify left alone.
    return ListChildNotify(this, message, lParam, pResult) || CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CListBox, CWnd)

CListBox::CListBox() = default;

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListBox::GetCount() const { return (int)::SendMessageA(m_hWnd, LB_GETCOUNT, 0, 0); }
int CListBox::GetCurSel() const { return (int)::SendMessageA(m_hWnd, LB_GETCURSEL, 0, 0); }
int CListBox::SetCurSel(int nSelect) { return (int)::SendMessageA(m_hWnd, LB_SETCURSEL, nSelect, 0); }
int CListBox::AddString(LPCSTR s) { return (int)::SendMessageA(m_hWnd, LB_ADDSTRING, 0, (LPARAM)s); }
int CListBox::InsertString(int nIndex, LPCSTR s) { return (int)::SendMessageA(m_hWnd, LB_INSERTSTRING, nIndex, (LPARAM)s); }
int CListBox::DeleteString(UINT nIndex) { return (int)::SendMessageA(m_hWnd, LB_DELETESTRING, nIndex, 0); }
void CListBox::ResetContent() { ::SendMessageA(m_hWnd, LB_RESETCONTENT, 0, 0); }
int CListBox::FindStringExact(int nIndexStart, LPCSTR s) const
{
    return (int)::SendMessageA(m_hWnd, LB_FINDSTRINGEXACT, nIndexStart, (LPARAM)s);
}
// The buffer must hold GetTextLen(nIndex) + 1 bytes; LB_GETTEXT is not told its size.
int CListBox::GetText(int nIndex, LPSTR s) const { return (int)::SendMessageA(m_hWnd, LB_GETTEXT, nIndex, (LPARAM)s); }
void CListBox::GetText(int nIndex, CString& rString) const
{
    // As with the combo box, a bad index gives an empty string.
    rString.Empty();
    int n = GetTextLen(nIndex);
    if (n == LB_ERR) return;
    ::SendMessageA(m_hWnd, LB_GETTEXT, nIndex, (LPARAM)rString.GetBuffer(n));
    rString.ReleaseBuffer();
}
int CListBox::GetTextLen(int nIndex) const { return (int)::SendMessageA(m_hWnd, LB_GETTEXTLEN, nIndex, 0); }
DWORD_PTR CListBox::GetItemData(int nIndex) const { return (DWORD_PTR)::SendMessageA(m_hWnd, LB_GETITEMDATA, nIndex, 0); }
int CListBox::SetItemData(int nIndex, DWORD_PTR d) { return (int)::SendMessageA(m_hWnd, LB_SETITEMDATA, nIndex, (LPARAM)d); }
int CListBox::GetItemHeight(int nIndex) const { return (int)::SendMessageA(m_hWnd, LB_GETITEMHEIGHT, nIndex, 0); }
// The height goes in the low word. An nIndex other than 0 has meaning only for lists whose items
// vary in height.
int CListBox::SetItemHeight(int nIndex, UINT cy) { return (int)::SendMessageA(m_hWnd, LB_SETITEMHEIGHT, nIndex, MAKELPARAM(cy, 0)); }
int CListBox::GetItemRect(int nIndex, LPRECT r) const { return (int)::SendMessageA(m_hWnd, LB_GETITEMRECT, nIndex, (LPARAM)r); }
int CListBox::GetTopIndex() const { return (int)::SendMessageA(m_hWnd, LB_GETTOPINDEX, 0, 0); }
int CListBox::SetTopIndex(int nIndex) { return (int)::SendMessageA(m_hWnd, LB_SETTOPINDEX, nIndex, 0); }
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const
{
    // The point is in client coordinates. The answer holds the nearest item in its low word and a
    // flag in its high word: 0x00010004 means item 4 is nearest but the point lies outside the
    // client area.
    DWORD r = (DWORD)::SendMessageA(m_hWnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
    bOutside = HIWORD(r) != 0;
    return LOWORD(r);
}
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

// Same routing as CComboBox::OnChildNotify, with the overrides of DrawItem and MeasureItem in a
// derived class doing the work.
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ListChildNotify(this, message, lParam, pResult) || CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

CToolTipCtrl::CToolTipCtrl() = default;

// The window must not outlive the object that handles its messages.
CToolTipCtrl::~CToolTipCtrl()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    // The window class has to be registered before the first creation. As a local static, the
    // initialiser runs once, even with several threads calling; its result is not used, and a
    // missing class shows up as a failed CreateEx.
    static bool s_init = [] {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
        return ::InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)s_init;
    return CWnd::CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, pParentWnd->GetSafeHwnd(), nullptr);
}

namespace {
// Builds the pair (hwnd, uId) by which the control knows a tool. An ID of 0 makes the whole window
// the tool: uId is its handle and hwnd its parent, or itself if it has none. A non-zero ID names a
// region inside the window. Adding, deleting, updating and reading must use the same pWnd and
// nIDTool, or the control finds no such tool.
void FillTool(TOOLINFOA& ti, HWND hTip, CWnd* pWnd, UINT_PTR nIDTool)
{
    std::memset(&ti, 0, sizeof ti);
    // The structure size without its last, later field; common controls before version 6 refuse
    // the full size.
    ti.cbSize = TTTOOLINFOA_V2_SIZE;
    HWND hWnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    if (nIDTool == 0) {
        ti.uFlags = TTF_IDISHWND;
        ti.hwnd = ::GetParent(hWnd) ? ::GetParent(hWnd) : hWnd;
        ti.uId = reinterpret_cast<UINT_PTR>(hWnd);
    } else {
        ti.hwnd = hWnd;
        ti.uId = nIDTool;
    }
    (void)hTip;
}
} // namespace

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    if (!m_hWnd || !pWnd || !pWnd->GetSafeHwnd())
        return FALSE;
    TOOLINFOA ti;
    FillTool(ti, m_hWnd, pWnd, nIDTool);
    // The control watches the tool window's mouse messages by itself, so tools added here need no
    // RelayEvent.
    ti.uFlags |= TTF_SUBCLASS;
    // A region tool without a rectangle covers the client area as it is now and does not follow a
    // later resize. Whole-window tools need no rectangle, as the control ignores it for them.
    if (lpRectTool)
        ti.rect = *lpRectTool;
    else if (nIDTool != 0)
        ::GetClientRect(pWnd->GetSafeHwnd(), &ti.rect);
    // Null text makes the control ask ti.hwnd with TTN_NEEDTEXT each time it needs the tip;
    // AfxSetTipText can fill in that request.
    ti.lpszText = const_cast<LPSTR>(lpszText ? lpszText : LPSTR_TEXTCALLBACKA);
    return (BOOL)::SendMessageA(m_hWnd, TTM_ADDTOOLA, 0, (LPARAM)&ti);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    if (!m_hWnd || !pWnd) return;
    TOOLINFOA ti;
    FillTool(ti, m_hWnd, pWnd, nIDTool);
    ::SendMessageA(m_hWnd, TTM_DELTOOLA, 0, (LPARAM)&ti);
}

void CToolTipCtrl::UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    if (!m_hWnd || !pWnd) return;
    TOOLINFOA ti;
    FillTool(ti, m_hWnd, pWnd, nIDTool);
    // Null gives an empty text here, where AddTool would choose the callback.
    ti.lpszText = const_cast<LPSTR>(lpszText ? lpszText : "");
    ::SendMessageA(m_hWnd, TTM_UPDATETIPTEXTA, 0, (LPARAM)&ti);
}

CString CToolTipCtrl::GetText(CWnd* pWnd, UINT_PTR nIDTool) const
{
    if (!m_hWnd || !pWnd) return CString();
    TOOLINFOA ti;
    FillTool(ti, m_hWnd, pWnd, nIDTool);
    // Starts empty, so an unknown tool yields an empty string.
    char sz[1024] = "";
    ti.lpszText = sz;
    ::SendMessageA(m_hWnd, TTM_GETTEXTA, sizeof sz, (LPARAM)&ti);
    sz[sizeof sz - 1] = 0;
    return CString(sz);
}

// Needed only for tools added without TTF_SUBCLASS, whose mouse messages the control does not see
// by itself.
void CToolTipCtrl::RelayEvent(LPMSG lpMsg)
{
    if (m_hWnd && lpMsg) ::SendMessageA(m_hWnd, TTM_RELAYEVENT, 0, (LPARAM)lpMsg);
}

void CToolTipCtrl::Activate(BOOL bActivate)
{
    if (m_hWnd) ::SendMessageA(m_hWnd, TTM_ACTIVATE, bActivate, 0);
}

int CToolTipCtrl::GetToolCount() const
{
    return m_hWnd ? (int)::SendMessageA(m_hWnd, TTM_GETTOOLCOUNT, 0, 0) : 0;
}

// ---------------------------------------------------------------------------
INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    // Finds the child under a client point and describes it as a whole-window tool. The result is
    // the child's control ID, or -1 where there is no child.
    if (!m_hWnd) return -1;
    HWND hChild = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE);
    if (!hChild || hChild == m_hWnd) return -1;
    INT_PTR nHit = ::GetDlgCtrlID(hChild);
    // A caller with the older, shorter structure is accepted too, since the fields written below
    // all lie within it. With a null or smaller pTI only the ID is returned.
    if (pTI && pTI->cbSize >= TTTOOLINFOA_V1_SIZE) {
        pTI->hwnd = m_hWnd;
        pTI->uId = reinterpret_cast<UINT_PTR>(hChild);
        // Added to the caller's flags, not put in their place.
        pTI->uFlags |= TTF_IDISHWND;
        pTI->lpszText = LPSTR_TEXTCALLBACKA;
        // Controls that do not report themselves as buttons get their tip centred below them.
        if (!(::SendMessageA(hChild, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)) pTI->uFlags |= TTF_CENTERTIP;
    }
    return nHit;
}
// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

CListCtrl::CListCtrl() = default;

DWORD CListCtrl::GetExtendedStyle() const
{
    return (DWORD)::SendMessageA(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
}

DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle)
{
    // A mask of 0 makes the control take dwNewStyle whole, so styles missing from it are switched
    // off. To add one, combine it with GetExtendedStyle() first.
    return (DWORD)::SendMessageA(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, dwNewStyle);
}

int CListCtrl::InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMNA col = {};
    col.mask = LVCF_FMT | LVCF_TEXT;
    col.fmt = nFormat;
    col.pszText = const_cast<LPSTR>(lpszColumnHeading);
    // A negative width or subitem leaves its mask bit unset, so the control uses its own default
    // and does not read the field.
    if (nWidth >= 0) {
        col.mask |= LVCF_WIDTH;
        col.cx = nWidth;
    }
    if (nSubItem >= 0) {
        col.mask |= LVCF_SUBITEM;
        col.iSubItem = nSubItem;
    }
    return (int)::SendMessageA(m_hWnd, LVM_INSERTCOLUMNA, nCol, (LPARAM)&col);
}

// Returns the index actually used, or -1. In a sorted list it can differ from nItem, so use the
// result for SetItemText.
int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem)
{
    LVITEMA it = {};
    it.mask = LVIF_TEXT;
    it.iItem = nItem;
    it.pszText = const_cast<LPSTR>(lpszItem);
    return (int)::SendMessageA(m_hWnd, LVM_INSERTITEMA, 0, (LPARAM)&it);
}

// Subitem 0 is the item's own label and the further columns start at 1. The item must already
// exist.
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCSTR lpszText)
{
    LVITEMA it = {};
    it.iSubItem = nSubItem;
    it.pszText = const_cast<LPSTR>(lpszText);
    return (BOOL)::SendMessageA(m_hWnd, LVM_SETITEMTEXTA, nItem, (LPARAM)&it);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    // Text longer than 511 bytes comes back cut; a bad index leaves the buffer empty.
    char buf[512] = "";
    LVITEMA it = {};
    it.iSubItem = nSubItem;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    ::SendMessageA(m_hWnd, LVM_GETITEMTEXTA, nItem, (LPARAM)&it);
    return CString(buf);
}

int CListCtrl::GetItemCount() const { return (int)::SendMessageA(m_hWnd, LVM_GETITEMCOUNT, 0, 0); }

// The search starts after nItem, which is itself left out. Begin with -1 and feed each result back
// in, for example with LVNI_SELECTED, until -1 comes back.
int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    return (int)::SendMessageA(m_hWnd, LVM_GETNEXTITEM, nItem, MAKELPARAM(nFlags, 0));
}

// Only the bits in nMask change: a state of 0 with LVIS_SELECTED as mask deselects. An nItem of -1
// applies the change to every item.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEMA it = {};
    it.state = nState;
    it.stateMask = nMask;
    return (BOOL)::SendMessageA(m_hWnd, LVM_SETITEMSTATE, nItem, (LPARAM)&it);
}

BOOL CListCtrl::DeleteAllItems() { return (BOOL)::SendMessageA(m_hWnd, LVM_DELETEALLITEMS, 0, 0); }
