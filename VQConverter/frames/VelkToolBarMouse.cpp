// CVelkToolBar under the mouse: presses and releases, the pop-up window
// of the pop-up buttons, and the positions a button drag asks of a bar
// (see VelkToolBar.h).
#include "VelkToolBar.h"
#include "VelkToolCtrl.h"
#include "BFR_CFrameAccess.h"
#include <algorithm>

// Serves the mouse on a toolbar and the geometry behind it. Outside customise mode a press stores
// the id under the cursor in a variable shared by the bars, and the release acts only on the same,
// still enabled button, opening or closing its pop-up list. In customise mode a press starts a
// button drag instead. The position methods work in screen coordinates and turn points and
// rectangles into button indexes, which ButtonToItemIndex then turns into record indexes. While a
// pop-up is open its list window is a child of the pop-up, but the item record owns the list
// control, so ClosePopup must release it through the record.
IMPLEMENT_DYNAMIC(CVelkPopup, CWnd)

BEGIN_MESSAGE_MAP(CVelkPopup, CWnd)
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

namespace {

// Zero means no press is pending. Presses in customise mode leave it alone.
DWORD s_dwLastPressed = 0;

BFR_CFrameAccess& Facade()
{
    return BFR_CFrameAccess::Get();
}

// Measures closeness as width plus height of the common part, not as area: an overlap 10 wide and
// 4 high gives 14. Rectangles that merely touch at an edge do not intersect and give -1, which is
// why callers ask for a result of at least 0.
int Overlap(const RECT& a, const RECT& b)
{
    RECT r;
    if (!::IntersectRect(&r, &a, &b))
        return -1;
    return (r.right - r.left) + (r.bottom - r.top);
}

} // namespace

CVelkPopup::~CVelkPopup()
{
    // Destroyed here, while the object is still a CVelkPopup and its own message map still
    // answers.
    if (m_hWnd)
        DestroyWindow();
}

void CVelkPopup::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    // The pop-up keeps no focus of its own: the first visible child is told to take over. The
    // message is posted, so the list acts on it once the focus change has finished.
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        if (::IsWindowVisible(h)) {
            ::PostMessageA(h, 0x46B, 0, 0);
            break;
        }
}

DWORD CVelkToolBar::GetLastPressedId()
{
    return s_dwLastPressed;
}

// ---------------------------------------------------------------------------
// Positions.

CRect CVelkToolBar::GetButtonScreenRect(int nButton) const
{
    CRect rc;
    GetItemRect(nButton, &rc);
    // A null target window means screen coordinates; the rectangle is converted as its two corner
    // points.
    if (m_hWnd)
        ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(&rc), 2);
    return rc;
}

int CVelkToolBar::ItemIndexFromPoint(POINT ptScreen) const
{
    for (int i = 0, n = GetCount(); i < n; ++i) {
        // PtInRect leaves out the right and bottom edges, so the extra pixel lets a point on them
        // count. With buttons at 0..23 and 23..46, x = 23 answers the first one, because the lower
        // index is tried first.
        CRect rc = GetButtonScreenRect(i);
        rc.right += 1;
        rc.bottom += 1;
        if (rc.PtInRect(ptScreen))
            return i;
    }
    return -1;
}

BOOL CVelkToolBar::ButtonToItemIndex(int& nIndex) const
{
    if (nIndex < 0)
        return FALSE;
    // GetDropIndex may answer the button count for a drop after the last button; here that becomes
    // the append position.
    if (nIndex >= GetCount()) {
        nIndex = GetItemCount();
        return TRUE;
    }
    // A layout can leave records out, so a button's record lies at its own index or later. With
    // records A, hidden B and C, button 1 is C: the search starts at record 1, passes B and
    // answers 2.
    const UINT nId = GetItemID(nIndex);
    for (int i = nIndex; i < GetItemCount(); ++i)
        if (GetItemPtr(i)->dwCmdId == nId) {
            nIndex = i;
            return TRUE;
        }
    return FALSE;
}

int CVelkToolBar::FindButtonByRect(const RECT& rc) const
{
    int nBest = -1, nBestSize = -1;
    for (int i = 0, n = GetCount(); i < n; ++i) {
        const int k = Overlap(GetButtonScreenRect(i), rc);
        if (k > nBestSize && k >= 0) {
            nBest = i;
            nBestSize = k;
        }
    }
    return nBest;
}

int CVelkToolBar::GetDropIndex(const RECT& rcDrop)
{
    const int nCount = GetCount();
    // A bar emptied of its items still holds one separator, so that case counts as empty too.
    if (nCount == 0 || (nCount == 1 && (GetButtonStyle(0) & TBBS_SEPARATOR)))
        return 0;
    if (rcDrop.bottom <= GetButtonScreenRect(0).top)
        return 0;
    if (rcDrop.top >= GetButtonScreenRect(nCount - 1).bottom)
        return nCount;
    auto isSep = [&](int i) { return (GetButtonStyle(i) & TBBS_SEPARATOR) != 0; };
    // the row whose edges the rectangle's edges cover most (later rows on ties)
    int nCandidate = -1, nBest = -1;
    BOOL bSeveralInRow = FALSE;
    // Groups the buttons into rows of equal top and bottom, stepping over separators, and scores
    // each row by how far an edge of the dropped rectangle reaches into it. With rows 0..22 and
    // 22..44, a drop at 10..32 scores 12 and 10, so the first row wins.
    for (int i = 0; i < nCount;) {
        if (isSep(i)) {
            ++i;
            continue;
        }
        const CRect first = GetButtonScreenRect(i);
        int j = i + 1;
        int nInRow = 1;
        while (j < nCount) {
            if (isSep(j)) {
                ++j;
                continue;
            }
            const CRect r = GetButtonScreenRect(j);
            if (r.top != first.top || r.bottom != first.bottom)
                break;
            ++nInRow;
            ++j;
        }
        if (nInRow > 1)
            bSeveralInRow = TRUE;
        int nCover = -1;
        if (rcDrop.top >= first.top && rcDrop.top <= first.bottom)
            nCover = std::max(nCover, static_cast<int>(first.bottom - rcDrop.top));
        if (rcDrop.bottom >= first.top && rcDrop.bottom <= first.bottom)
            nCover = std::max(nCover, static_cast<int>(rcDrop.bottom - first.top));
        if (nCover >= 0 && nCover >= nBest) {
            nBest = nCover;
            nCandidate = i;
        }
        i = j;
    }
    if (nCandidate < 0)
        return -1;
    const CRect cand = GetButtonScreenRect(nCandidate);
    // If no row has more than one button the bar is a single column, and the height alone decides
    // at the end of the method.
    if (bSeveralInRow) {
        if (rcDrop.right <= cand.left)
            return nCandidate;
        int nWinner = -1, nWinnerSize = -1, i = nCandidate;
        // Separators inside the row compete as well and do not end it, whatever their own height.
        for (; i < nCount; ++i) {
            const CRect r = GetButtonScreenRect(i);
            if (!isSep(i) && (r.top != cand.top || r.bottom != cand.bottom))
                break;
            const int k = Overlap(r, rcDrop);
            if (k > nWinnerSize && k >= 0) {
                nWinner = i;
                nWinnerSize = k;
            }
        }
        // The drop lies past the row's last button: i now stands at the next row's first button or
        // at the button count, which is the position after this row.
        if (nWinner < 0)
            return i;
        // Before or after the winner is decided by the side on which the drop sticks out further.
        // For a winner at 100..123, a drop at 105..128 compares 5 with -5 and goes after it; a
        // drop at 95..118 compares -5 with 5 and goes before it.
        const CRect w = GetButtonScreenRect(nWinner);
        return nWinner + ((rcDrop.right - w.right) > (w.left - rcDrop.left) ? 1 : 0);
    }
    return nCandidate + (rcDrop.top >= cand.top ? 1 : 0);
}

// Reads a short nudge of a button as a wish for a separator and answers the button index to put it
// at, or -1. With buttons 23 wide and button 3 most covered, a move by -8 answers 3 and a move by
// 8 answers 4; moves under 5 or over 23 pixels are not nudges.
int CVelkToolBar::GetSeparatorInsertIndex(const RECT& rcMoved, const RECT& rcStart) const
{
    const int nHalf = m_sizeButton.cy / 2;
    if (IsFloating() && std::abs(rcMoved.top - rcStart.top) > nHalf)
        return -1;
    const int b = FindButtonByRect(rcMoved);
    if (b < 0)
        return -1;
    const int d = IsHorzStyle() ? rcMoved.left - rcStart.left : rcMoved.top - rcStart.top;
    const int nWidth = m_sizeButton.cx;
    int n;
    if (d <= -5 && d >= -nWidth)
        n = b;
    else if (d >= 5 && d <= nWidth)
        n = b + 1;
    else
        return -1;
    const int nCount = GetCount();
    // A separator needs a neighbour on both sides, and neither may be a separator already.
    if (n < 1 || n >= nCount)
        return -1;
    if ((GetButtonStyle(n - 1) & TBBS_SEPARATOR) || (GetButtonStyle(n) & TBBS_SEPARATOR))
        return -1;
    return n;
}

// The counterpart of GetSeparatorInsertIndex with the same limits, but looking on the opposite
// side: a move by -8 over button 3 tests button 4, a move by 8 tests button 2. The index counts
// only when a separator stands there.
int CVelkToolBar::GetSeparatorRemoveIndex(const RECT& rcMoved, const RECT& rcStart) const
{
    const int nHalf = m_sizeButton.cy / 2;
    if (IsFloating() && std::abs(rcMoved.top - rcStart.top) > nHalf)
        return -1;
    const int b = FindButtonByRect(rcMoved);
    if (b < 0)
        return -1;
    const int d = IsHorzStyle() ? rcMoved.left - rcStart.left : rcMoved.top - rcStart.top;
    const int nWidth = m_sizeButton.cx;
    int n;
    if (d <= -5 && d >= -nWidth)
        n = b + 1;
    else if (d >= 5 && d <= nWidth)
        n = b - 1;
    else
        return -1;
    if (n < 1 || n >= GetCount() || !(GetButtonStyle(n) & TBBS_SEPARATOR))
        return -1;
    return n;
}

// ---------------------------------------------------------------------------
// The mouse.

int CVelkToolBar::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    // The activation message comes before the press itself, so the mark of an earlier click is
    // gone before OnLButtonUp can set it again.
    if (m_pPopup)
        m_pPopup->m_nClickOpen = 0;
    return CToolBar::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

BOOL CVelkToolBar::BeginDragAt(CPoint ptClient)
{
    CPoint ptScreen = ptClient;
    ClientToScreen(&ptScreen);
    const int nButton = ItemIndexFromPoint(ptScreen);
    // A separator with an id is the seat of an item control and can be dragged; one without an id
    // is a plain gap and cannot.
    if (nButton < 0 || (GetButtonStyle(nButton) & TBBS_SEPARATOR && !GetItemID(nButton)))
        return FALSE;
    int nItem = nButton;
    if (!ButtonToItemIndex(nItem))
        return FALSE;
    BFR_ToolItem item = {};
    if (!GetItemRecord(nItem, &item))
        return FALSE;
    Facade().BeginButtonDrag(this, GetButtonScreenRect(nButton), ptScreen, item);
    return TRUE;
}

void CVelkToolBar::PlainPress(UINT nFlags, CPoint point)
{
    if (IsFloating()) {
        CToolBar::OnLButtonDown(nFlags, point);
        return;
    }
    // The framework's press may run a whole drag before it returns, and the bar can then sit on
    // another dock bar. The old one is kept so that the placeholder left there can be removed,
    // provided its window still exists.
    CDockBar* pDockBefore = m_pDockBar;
    SetForceVisible(TRUE);
    CToolBar::OnLButtonDown(nFlags, point);
    SetForceVisible(FALSE);
    if (pDockBefore && m_pDockBar != pDockBefore && ::IsWindow(pDockBefore->m_hWnd))
        pDockBefore->RemovePlaceHolder(this);
    CWinThread* pThread = AfxGetThread();
    CWinApp* pApp = AfxGetApp();
    if (pThread && pApp && pThread->m_pMainWnd != pApp->m_pMainWnd && m_pParentFrame && m_pParentFrame->m_hWnd)
        m_pParentFrame->RecalcLayout();
}

void CVelkToolBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_byCustomize) {
        if (BeginDragAt(point))
            return;
        PlainPress(nFlags, point);
        return;
    }
    const INT_PTR nId = OnToolHitTest(point, nullptr);
    // The hit test answers a negative value off the buttons; that is stored as 0 so that no
    // release can match it.
    s_dwLastPressed = nId > 0 ? static_cast<DWORD>(nId) : 0;
    // A pop-up that belongs to the pressed button stays open here, since the release must find it
    // open in order to close it. Closed now, it would be opened again by the same click.
    if (m_pPopup && m_pPopup->m_hWnd && !(nId > 0 && ::GetDlgItem(m_pPopup->m_hWnd, static_cast<int>(nId))))
        ClosePopup();
    PlainPress(nFlags, point);
}

void CVelkToolBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    const DWORD dwLast = s_dwLastPressed;
    // Cleared before any outcome is known: a release ends the press even when it lands elsewhere.
    s_dwLastPressed = 0;
    const INT_PTR nId = OnToolHitTest(point, nullptr);
    if (nId > 0 && static_cast<DWORD>(nId) == dwLast &&
        ::SendMessageA(m_hWnd, TB_ISBUTTONENABLED, static_cast<WPARAM>(nId), 0)) {
        Facade().SetCommandSource(2, nullptr);
        if (m_pPopup && m_pPopup->m_hWnd && ::GetDlgItem(m_pPopup->m_hWnd, static_cast<int>(nId))) {
            ClosePopup();   // a second click closes it
        } else {
            if (m_pPopup)
                m_pPopup->m_nClickOpen = 1;
            ClosePopup();
            // Null for buttons without a pop-up list; those get their command from the default
            // handling below.
            if (CWnd* pList = OpenPopup(static_cast<UINT>(nId))) {
                CRect rc;
                pList->GetWindowRect(&rc);
                CPoint ptScreen = point;
                ClientToScreen(&ptScreen);
                const int nButton = ItemIndexFromPoint(ptScreen);
                // Only the size of the list's rectangle matters to the placement. A release that
                // hits no button rectangle falls back on the button's index by command.
                PlacePopupRect(nButton >= 0 ? nButton : CommandToIndex(static_cast<UINT>(nId)), rc);
                m_pPopup->SetWindowPos(nullptr, rc.left, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                m_pPopup->ShowWindow(SW_SHOW);
            }
        }
    }
    Default();
    (void)nFlags;
}

void CVelkToolBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_byCustomize)
        return;
    const INT_PTR nId = OnToolHitTest(point, nullptr);
    // Windows sends a double click in place of the second press, so the id must be recorded here
    // too or the release after it would match nothing.
    s_dwLastPressed = nId > 0 ? static_cast<DWORD>(nId) : 0;
    CToolBar::OnLButtonDblClk(nFlags, point);
}

void CVelkToolBar::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    // The default handling runs first, so that the visibility tests see the new state. They also
    // fail while a parent is hidden, so a resize then adds no images.
    Default();
    if (!IsWindowVisible() && (lpwndpos->flags & SWP_HIDEWINDOW))
        UpdateMenuImages(FALSE);
    else if (((lpwndpos->flags & SWP_SHOWWINDOW) || !(lpwndpos->flags & SWP_NOSIZE)) && IsWindowVisible())
        UpdateMenuImages(TRUE);
}

LRESULT CVelkToolBar::OnItemPress(WPARAM, LPARAM lParam)
{
    // The point comes as two signed 16-bit values; without the casts 0xFFFB would read as 65531
    // instead of -5.
    const CPoint pt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    if (m_byCustomize)
        BeginDragAt(pt);
    else
        ClosePopup();
    return 0;
}

// ---------------------------------------------------------------------------
// The pop-up.

CWnd* CVelkToolBar::OpenPopup(UINT nId)
{
    const int nItem = FindItem(nId);
    BFR_ToolItem* p = GetItemPtr(nItem);
    if (!p || !m_hWnd)
        return nullptr;
    BFR_ItemDesc& d = CurrentDesc(*p);
    if (d.dwType != 9)
        return nullptr;
    if (!m_pPopup) {
        m_pPopup = new CVelkPopup;
        m_pPopup->m_pOwnerBar = this;
    }
    if (!m_pPopup->m_hWnd &&
        !m_pPopup->CreateEx(0, "STATIC", "", WS_POPUP | WS_BORDER | SS_SIMPLE, 100, 100, 200, 200, m_hWnd, nullptr))
        return nullptr;
    BFR_ItemDesc desc = d;
    // Without a list the fresh window is destroyed again, so an existing pop-up window means an
    // open list.
    if (!Facade().GetItemDesc(nId, &desc, m_pPopup, !m_byVertBuilt) || !desc.dw[6]) {
        m_pPopup->DestroyWindow();
        return nullptr;
    }
    // the record keeps its own image; the new descriptor brings the list
    d.dw[6] = desc.dw[6];
    // The list now belongs to the record, so the temporary descriptor has to let go of it before
    // it is freed.
    desc.dw[6] = 0;
    desc.Free();
    CWnd* pList = reinterpret_cast<CWnd*>(static_cast<UINT_PTR>(d.dw[6]));
    pList->SendMessage(0x46A, 0, 0);
    pList->SendMessage(0x469, 0, 0);
    pList->SendMessage(0x46B, 0, 0);
    return pList;
}

BOOL CVelkToolBar::ClosePopup()
{
    if (!m_pPopup || !m_pPopup->m_hWnd)
        return TRUE;
    // The first child is fetched anew in each pass, because the pass destroys it and a destroyed
    // window has no next sibling to ask for.
    for (HWND h = ::GetWindow(m_pPopup->m_hWnd, GW_CHILD); h; h = ::GetWindow(m_pPopup->m_hWnd, GW_CHILD)) {
        const UINT nId = static_cast<UINT>(::GetDlgCtrlID(h));
        Facade().CloseItem(nId);
        BFR_ToolItem* p = GetItemPtr(FindItem(nId));
        if (!p) {
            ::DestroyWindow(h);
            return FALSE;
        }
        BFR_ItemDesc& d = CurrentDesc(*p);
        Facade().UnregisterItemWindows(nId, &d, this);
        if (d.dwType == 9 && d.dw[6] &&
            reinterpret_cast<CWnd*>(static_cast<UINT_PTR>(d.dw[6]))->m_hWnd == h) {
            DeleteItemControl(&d);
        } else {
            // a list of the other layout's descriptor, or none of ours
            BFR_ItemDesc& other = m_byVertBuilt ? p->horz : p->vert;
            if (other.dwType == 9 && other.dw[6] &&
                reinterpret_cast<CWnd*>(static_cast<UINT_PTR>(other.dw[6]))->m_hWnd == h)
                DeleteItemControl(&other);
            else
                ::DestroyWindow(h);
        }
    }
    m_pPopup->DestroyWindow();
    return TRUE;
}

void CVelkToolBar::PlacePopupRect(int nButton, RECT& rc) const
{
    const int cxWork = ::GetSystemMetrics(SM_CXFULLSCREEN);
    const int cyWork = ::GetSystemMetrics(SM_CYFULLSCREEN);
    const CRect item = GetButtonScreenRect(nButton);
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    auto moveTop = [&](int top) {
        rc.top = top;
        rc.bottom = top + cy;
    };
    auto moveLeft = [&](int left) {
        rc.left = left;
        rc.right = left + cx;
    };
    moveTop(item.bottom);
    // Below the button first, then above it, then flush with the bottom of the work height. With a
    // height of 740, a button at 700..722 and a list 200 high, below would end at 922, so the list
    // goes to 500..700.
    if (rc.bottom > cyWork) {
        moveTop(item.top - cy);
        if (rc.top < 0)
            moveTop(cyWork - cy);
    }
    // Only the last fallback can cover the button in height; the list then goes next to it instead
    // of lining up with its left edge.
    const BOOL bBeside = rc.top < item.bottom && rc.bottom > item.top;
    moveLeft(bBeside ? item.right : item.left);
    if (rc.right > cxWork) {
        // the other side, when it runs less far past the screen's left edge
        const int nAltRight = bBeside ? item.left : item.right;
        const int nAltOverflow = std::max(0, cx - nAltRight);
        // With a width of 1024, a button at 1000..1023 and a list 120 wide, the right overflow is
        // 96 and the other side has none, so the list moves to 903..1023.
        if (rc.right - cxWork > nAltOverflow)
            moveLeft(nAltRight - cx);
    }
}
