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
HBITMAP CButton::SetBitmap(HBITMAP hBitmap)
{
    return (HBITMAP)::SendMessageA(m_hWnd, BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hBitmap);
}

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

CBitmapButton::CBitmapButton() : m_hBitmaps{nullptr, nullptr, nullptr, nullptr} {}

CBitmapButton::~CBitmapButton() { FreeBitmaps(); }

void CBitmapButton::FreeBitmaps()
{
    for (HBITMAP& h : m_hBitmaps) {
        if (h) ::DeleteObject(h);
        h = nullptr;
    }
}

BOOL CBitmapButton::LoadBitmaps(UINT nUp, UINT nSel, UINT nFocus, UINT nDisabled)
{
    FreeBitmaps();
    HINSTANCE hInst = AfxGetResourceHandle();
    const UINT ids[4] = {nUp, nSel, nFocus, nDisabled};
    for (int i = 0; i < 4; ++i)
        if (ids[i]) m_hBitmaps[i] = ::LoadBitmapA(hInst, MAKEINTRESOURCEA(ids[i]));
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return m_hBitmaps[0] != nullptr;
}

void CBitmapButton::SizeToContent()
{
    BITMAP bm;
    if (!m_hBitmaps[0] || !::GetObjectA(m_hBitmaps[0], sizeof bm, &bm)) return;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CBitmapButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM) return CButton::OnChildNotify(message, wParam, lParam, pResult);
    const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    HBITMAP h = m_hBitmaps[0];
    if ((d->itemState & ODS_SELECTED) && m_hBitmaps[1])
        h = m_hBitmaps[1];
    else if ((d->itemState & ODS_FOCUS) && m_hBitmaps[2])
        h = m_hBitmaps[2];
    else if ((d->itemState & ODS_DISABLED) && m_hBitmaps[3])
        h = m_hBitmaps[3];
    if (h) {
        HDC mem = ::CreateCompatibleDC(d->hDC);
        HGDIOBJ old = ::SelectObject(mem, h);
        const RECT& r = d->rcItem;
        ::BitBlt(d->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, 0, 0, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
    }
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

void CEdit::SetSel(int nStart, int nEnd, BOOL bNoScroll)
{
    ::SendMessageA(m_hWnd, EM_SETSEL, nStart, nEnd);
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
int CComboBox::GetCurSel() const { return (int)::SendMessageA(m_hWnd, CB_GETCURSEL, 0, 0); }
int CComboBox::SetCurSel(int nSelect) { return (int)::SendMessageA(m_hWnd, CB_SETCURSEL, nSelect, 0); }
int CComboBox::AddString(LPCSTR s) { return (int)::SendMessageA(m_hWnd, CB_ADDSTRING, 0, (LPARAM)s); }
int CComboBox::InsertString(int nIndex, LPCSTR s)
{
    return (int)::SendMessageA(m_hWnd, CB_INSERTSTRING, nIndex, (LPARAM)s);
}
int CComboBox::DeleteString(UINT nIndex) { return (int)::SendMessageA(m_hWnd, CB_DELETESTRING, nIndex, 0); }
void CComboBox::ResetContent() { ::SendMessageA(m_hWnd, CB_RESETCONTENT, 0, 0); }
int CComboBox::FindStringExact(int nIndexStart, LPCSTR s) const
{
    return (int)::SendMessageA(m_hWnd, CB_FINDSTRINGEXACT, nIndexStart, (LPARAM)s);
}
int CComboBox::GetLBTextLen(int nIndex) const { return (int)::SendMessageA(m_hWnd, CB_GETLBTEXTLEN, nIndex, 0); }
int CComboBox::GetLBText(int nIndex, LPSTR s) const { return (int)::SendMessageA(m_hWnd, CB_GETLBTEXT, nIndex, (LPARAM)s); }
void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    rString.Empty();
    int n = GetLBTextLen(nIndex);
    if (n == CB_ERR) return;
    ::SendMessageA(m_hWnd, CB_GETLBTEXT, nIndex, (LPARAM)rString.GetBuffer(n));
    rString.ReleaseBuffer();
}
int CComboBox::SetItemHeight(int nIndex, UINT cy) { return (int)::SendMessageA(m_hWnd, CB_SETITEMHEIGHT, nIndex, cy); }
BOOL CComboBox::SetEditSel(int nStart, int nEnd)
{
    return (BOOL)::SendMessageA(m_hWnd, CB_SETEDITSEL, 0, MAKELPARAM(nStart, nEnd));
}
void CComboBox::ShowDropDown(BOOL bShowIt) { ::SendMessageA(m_hWnd, CB_SHOWDROPDOWN, bShowIt, 0); }
BOOL CComboBox::GetDroppedState() const { return (BOOL)::SendMessageA(m_hWnd, CB_GETDROPPEDSTATE, 0, 0); }

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

CListCtrl::CListCtrl() = default;

DWORD CListCtrl::GetExtendedStyle() const
{
    return (DWORD)::SendMessageA(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
}

DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle)
{
    return (DWORD)::SendMessageA(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, dwNewStyle);
}

int CListCtrl::InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMNA col = {};
    col.mask = LVCF_FMT | LVCF_TEXT;
    col.fmt = nFormat;
    col.pszText = const_cast<LPSTR>(lpszColumnHeading);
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

int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem)
{
    LVITEMA it = {};
    it.mask = LVIF_TEXT;
    it.iItem = nItem;
    it.pszText = const_cast<LPSTR>(lpszItem);
    return (int)::SendMessageA(m_hWnd, LVM_INSERTITEMA, 0, (LPARAM)&it);
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCSTR lpszText)
{
    LVITEMA it = {};
    it.iSubItem = nSubItem;
    it.pszText = const_cast<LPSTR>(lpszText);
    return (BOOL)::SendMessageA(m_hWnd, LVM_SETITEMTEXTA, nItem, (LPARAM)&it);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    char buf[512] = "";
    LVITEMA it = {};
    it.iSubItem = nSubItem;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    ::SendMessageA(m_hWnd, LVM_GETITEMTEXTA, nItem, (LPARAM)&it);
    return CString(buf);
}

int CListCtrl::GetItemCount() const { return (int)::SendMessageA(m_hWnd, LVM_GETITEMCOUNT, 0, 0); }

int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    return (int)::SendMessageA(m_hWnd, LVM_GETNEXTITEM, nItem, MAKELPARAM(nFlags, 0));
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEMA it = {};
    it.state = nState;
    it.stateMask = nMask;
    return (BOOL)::SendMessageA(m_hWnd, LVM_SETITEMSTATE, nItem, (LPARAM)&it);
}

BOOL CListCtrl::DeleteAllItems() { return (BOOL)::SendMessageA(m_hWnd, LVM_DELETEALLITEMS, 0, 0); }
