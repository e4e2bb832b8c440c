// Control bars and docking: CControlBar, CDockBar, the floating frames,
// the frame's docking operations and layout, and the drag rectangle of
// CDC (see afx/afxdock.h).
#include "afx/afxwin.h"
#include "afx/afxdock.h"
#include <windowsx.h>
#include <algorithm>

namespace {

// An entry of a dock bar's array is one of three things: null for a row break, a bar's address, or
// a control id kept as a place holder. The test relies on Windows not handing out addresses in the
// first 64K, so 0xE800 reads as an id. Null is excluded so that a break is not taken for a place
// holder.
bool IsPlaceHolder(void* p)
{
    return p != nullptr && reinterpret_cast<UINT_PTR>(p) < 0x10000;
}

UINT PlaceHolderId(void* p)
{
    return static_cast<UINT>(reinterpret_cast<UINT_PTR>(p));
}

// The mask drops the 0x10000 mark that CDockBar::GetBarInfo puts on saved place holders, so
// 0x1E800 becomes the entry 0xE800. An id whose low 16 bits are zero would give null, which reads
// as a row break.
void* PlaceHolder(UINT nID)
{
    return reinterpret_cast<void*>(static_cast<UINT_PTR>(nID & 0xFFFF));
}

const int kGripper = 6;   // width of the gripper of a docked bar

} // namespace

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CControlBar::OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_SIZEPARENT, &CControlBar::OnSizeParent)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CControlBar::CControlBar()
    : m_dwStyle(0), m_pDockSite(nullptr), m_bAutoDelete(FALSE), m_pDockBar(nullptr), m_pDockContext(nullptr),
      m_dwDockStyle(0), m_nMRUWidth(32767), m_cxLeftBorder(0), m_cxRightBorder(0), m_cyTopBorder(0),
      m_cyBottomBorder(0), m_cxDefaultGap(2), m_nStateFlags(0)
{
}

namespace {
// The bar leaves its dock bar's row and its frame's list of bars.
void LeaveDockSite(CControlBar* pBar)
{
    // The entry goes through RemoveEntry and not RemoveControlBar, so no layout runs and no
    // floating frame is destroyed while the bar itself is going away. Clearing m_pDockBar makes a
    // second call skip this part.
    if (pBar->m_pDockBar) {
        int n = pBar->m_pDockBar->FindBar(pBar);
        if (n >= 0)
            pBar->m_pDockBar->RemoveEntry(n);
        pBar->m_pDockBar = nullptr;
    }
    if (pBar->m_pDockSite)
        pBar->m_pDockSite->RemoveControlBar(pBar);
}
} // namespace

// OnDestroy has normally done the same work already. The repeat covers a bar whose window was not
// created, and finds nothing to remove otherwise.
CControlBar::~CControlBar()
{
    LeaveDockSite(this);
    delete m_pDockContext;
    m_pDockContext = nullptr;
}

// The hook runs only on a real change, and m_dwStyle already holds the new value by then, so an
// override can call methods that read it.
void CControlBar::SetBarStyle(DWORD dwStyle)
{
    DWORD dwOld = m_dwStyle;
    m_dwStyle = dwStyle;
    if (dwOld != dwStyle)
        OnBarStyleChange(dwOld, dwStyle);
}

void CControlBar::OnBarStyleChange(DWORD, DWORD) {}

// The default size is whatever the window has now, with both arguments ignored. A bar that should
// have a natural size has to override this.
CSize CControlBar::CalcFixedLayout(BOOL, BOOL)
{
    CRect rc;
    GetWindowRect(&rc);
    return CSize(rc.Width(), rc.Height());
}

// Only the stretch and horizontal bits are passed on. The length and the other mode bits,
// LM_COMMIT among them, have no effect unless a derived bar overrides this.
CSize CControlBar::CalcDynamicLayout(int, DWORD nMode)
{
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

// The rectangle is in window coordinates, with the window's corner at 0,0, because WM_NCPAINT
// draws it through a window DC. A horizontal bar of 200 by 26 gives (2, 2, 6, 24), which fits in
// the 6 pixels CalcInsideRect sets aside. The result is empty when no gripper is to be drawn.
CRect CControlBar::GetGripperRect() const
{
    if (!(m_dwStyle & CBRS_GRIPPER) || IsFloating() || !m_hWnd)
        return CRect(0, 0, 0, 0);
    CRect rc;
    GetWindowRect(&rc);
    rc.OffsetRect(-rc.left, -rc.top);
    if (m_dwStyle & CBRS_ORIENT_HORZ)
        return CRect(2, 2, 2 + kGripper - 2, rc.bottom - 2);
    return CRect(2, 2, rc.right - 2, 2 + kGripper - 2);
}

// WM_NCCALCSIZE uses this to turn the window rectangle into the client rectangle. With no borders,
// a docked horizontal bar with a gripper goes from (0, 0, 200, 26) to (6, 0, 200, 26); a vertical
// one loses the 6 pixels at its top. The result may be inverted for a tiny window, and the caller
// corrects that.
void CControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const
{
    rect.left += m_cxLeftBorder;
    rect.top += m_cyTopBorder;
    rect.right -= m_cxRightBorder;
    rect.bottom -= m_cyBottomBorder;
    if ((m_dwStyle & CBRS_GRIPPER) && !IsFloating()) {
        if (bHorz)
            rect.left += kGripper;
        else
            rect.top += kGripper;
    }
}

// The values are only stored. The client area follows at the next WM_NCCALCSIZE, such as the one
// that SWP_FRAMECHANGED brings about in CDockBar::DockBarNow.
void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom)
{
    m_cxLeftBorder = cxLeft;
    m_cyTopBorder = cyTop;
    m_cxRightBorder = cxRight;
    m_cyBottomBorder = cyBottom;
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

// A pending show or hide outweighs the window's present state, so callers see the state the bar
// will have after the next layout. Only the bar's own WS_VISIBLE bit counts, not whether its
// parents are shown.
BOOL CControlBar::IsVisible() const
{
    if (!m_hWnd)
        return FALSE;
    if (m_nStateFlags & delayHide)
        return FALSE;
    return (m_nStateFlags & delayShow) || (GetStyle() & WS_VISIBLE);
}

BOOL CControlBar::IsFloating() const
{
    return m_pDockBar && m_pDockBar->m_bFloating;
}

// For a floating bar this is the floating frame and not m_pDockSite, so a caller that wants both
// laid out has to address both, as ShowControlBar does.
CFrameWnd* CControlBar::GetDockingFrame() const
{
    CFrameWnd* pFrame = GetParentFrame();
    return pFrame ? pFrame : m_pDockSite;
}

// The dock context is what makes a bar draggable: the mouse handlers and GetBarInfo test for it.
// It is made once and kept, so a later call changes only the allowed sides and does not lose the
// remembered positions.
void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
    if (!m_pDockSite)
        m_pDockSite = GetParentFrame();
    if (!m_pDockContext)
        m_pDockContext = new CDockContext(this);
    m_pDockContext->m_pDockSite = m_pDockSite;
    m_pDockContext->m_dwDockStyle = m_dwDockStyle;
}

// The request is compared with the real window state, so two opposite requests cancel out. A
// visible bar told to hide gets delayHide; told to show again before the layout, it ends with
// neither flag. OnSizeParent or CDockBar::CalcFixedLayout carries the flag out.
void CControlBar::DelayShow(BOOL bShow)
{
    m_nStateFlags &= ~(delayHide | delayShow);
    if (!m_hWnd)
        return;
    BOOL bVisible = (GetStyle() & WS_VISIBLE) != 0;
    if (bShow && !bVisible)
        m_nStateFlags |= delayShow;
    else if (!bShow && bVisible)
        m_nStateFlags |= delayHide;
}

// With m_bAutoDelete set the object must be on the heap, and nothing may touch it after this call.
void CControlBar::PostNcDestroy()
{
    if (m_bAutoDelete)
        delete this;
}

int CControlBar::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // The bar joins the frame's list here only if m_pDockSite was set before the window was
    // created. Code that creates dock bars therefore sets the site first.
    if (m_pDockSite)
        m_pDockSite->AddControlBar(this);
    return 0;
}

void CControlBar::OnDestroy()
{
    // The bar leaves both lists while its window still exists, so later loops over them do not
    // meet a bar without a window.
    LeaveDockSite(this);
    // A pending show or hide must not carry over to a window created later for the same object.
    m_nStateFlags = 0;
    CWnd::OnDestroy();
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (!IsVisible())
        return 0;
    // A floating bar also aims at the dock site first, since its own parent frame is just the
    // floating frame and its commands are handled by the main frame.
    CFrameWnd* pTarget = m_pDockSite ? m_pDockSite : GetParentFrame();
    if (pTarget)
        OnUpdateCmdUI(pTarget, static_cast<BOOL>(wParam));
    return 0;
}

// The frame sends this to its bars one after another with one shared record. Each bar cuts its
// strip from pLayout->rect and leaves the rest to the next. From (0, 0, 800, 600), a top bar
// measuring 800 by 28 takes (0, 0, 800, 28), and the record's top becomes 28.
LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    AFX_SIZEPARENTPARAMS* pLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // a delayed show or hide takes effect now
    if (m_nStateFlags & delayShow)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    else if (m_nStateFlags & delayHide)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    // This comes before the visibility test below, so a bar just shown gets its space in this same
    // pass and one just hidden gives its space up.
    m_nStateFlags &= ~(delayHide | delayShow);
    DWORD dwAlign = m_dwStyle & CBRS_ALIGN_ANY;
    if (!(GetStyle() & WS_VISIBLE) || dwAlign == 0)
        return 0;
    CRect rect(pLayout->rect);
    CSize sizeAvail = rect.Size();
    DWORD dwMode = pLayout->bStretch ? LM_STRETCH : 0;
    if (dwAlign & CBRS_ORIENT_HORZ)
        dwMode |= LM_HORZ | LM_HORZDOCK;
    else
        dwMode |= LM_VERTDOCK;
    // The length -1 asks for no particular length; the mode alone tells the bar how it lies.
    CSize size = CalcDynamicLayout(-1, dwMode | LM_COMMIT);
    // A bar cannot take more than is left, which keeps the remaining rectangle from turning inside
    // out when the frame is very small.
    size.cx = std::max(0L, std::min(size.cx, sizeAvail.cx));
    size.cy = std::max(0L, std::min(size.cy, sizeAvail.cy));
    if (dwAlign & CBRS_ORIENT_HORZ) {
        pLayout->sizeTotal.cy += size.cy;
        pLayout->sizeTotal.cx = std::max(pLayout->sizeTotal.cx, size.cx);
        if (dwAlign & CBRS_ALIGN_TOP) {
            pLayout->rect.top += size.cy;
        } else {
            // The copy taken before the record was changed already starts at the right place for
            // top and left bars. Bottom and right bars have to be measured back from the far edge:
            // with bottom 600 and a height of 20, top becomes 580.
            rect.top = rect.bottom - size.cy;
            pLayout->rect.bottom -= size.cy;
        }
    } else {
        pLayout->sizeTotal.cx += size.cx;
        pLayout->sizeTotal.cy = std::max(pLayout->sizeTotal.cy, size.cy);
        if (dwAlign & CBRS_ALIGN_LEFT) {
            pLayout->rect.left += size.cx;
        } else {
            rect.left = rect.right - size.cx;
            pLayout->rect.right -= size.cx;
        }
    }
    rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
    // The present position is brought into the parent's coordinates to compare it with the new
    // one. An unchanged bar is then not moved, which saves messages and repainting.
    CRect cur;
    GetWindowRect(&cur);
    ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&cur), 2);
    if (cur != rect)
        ::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCALCSIZE: {
        LRESULT r = CWnd::WindowProc(message, wParam, lParam);
        // When wParam is true, lParam points to NCCALCSIZE_PARAMS, whose first member is the array
        // of rectangles, so the same cast serves both forms. The base class goes first, and the
        // borders and gripper are taken from its result.
        RECT* pRect = reinterpret_cast<RECT*>(lParam);   // first rectangle of either form
        CRect rc(*pRect);
        // A bar with neither orientation bit is treated as horizontal, so its gripper space is at
        // the left.
        CalcInsideRect(rc, (m_dwStyle & CBRS_ORIENT_HORZ) != 0 || !(m_dwStyle & CBRS_ORIENT_VERT));
        // A window narrower than its borders gets an empty client area. A width of 4 with a 6
        // pixel gripper gives left 6 and right 4, and right is raised to 6.
        if (rc.right < rc.left)
            rc.right = rc.left;
        if (rc.bottom < rc.top)
            rc.bottom = rc.top;
        *pRect = rc;
        return r;
    }
    case WM_NCPAINT: {
        CWnd::WindowProc(message, wParam, lParam);
        CRect rcWnd;
        ::GetWindowRect(m_hWnd, &rcWnd);
        // A window DC has its origin at the window's corner, so the window and client rectangles
        // are both moved from screen coordinates to that origin before drawing.
        rcWnd.OffsetRect(-rcWnd.left, -rcWnd.top);
        CRect rcClient;
        ::GetClientRect(m_hWnd, &rcClient);
        ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(&rcClient), 2);
        CRect rcScreen;
        ::GetWindowRect(m_hWnd, &rcScreen);
        rcClient.OffsetRect(-rcScreen.left, -rcScreen.top);
        HDC hdc = ::GetWindowDC(m_hWnd);
        // The client area is clipped out before the fill, so only the borders and the gripper
        // strip are painted and the bar's contents do not flicker.
        if (hdc) {
            ::ExcludeClipRect(hdc, rcClient.left, rcClient.top, rcClient.right, rcClient.bottom);
            ::FillRect(hdc, &rcWnd, ::GetSysColorBrush(COLOR_BTNFACE));
            CRect rcGrip = GetGripperRect();
            if (!rcGrip.IsRectEmpty())
                ::DrawEdge(hdc, &rcGrip, BDR_RAISEDINNER, BF_RECT);
            ::ReleaseDC(m_hWnd, hdc);
        }
        return 0;
    }
    case WM_NCHITTEST: {
        // Without this change a press on the gripper would arrive as a non-client message or not
        // at all, and OnLButtonDown could not start the drag.
        LRESULT r = CWnd::WindowProc(message, wParam, lParam);
        // the borders and the gripper answer like the client area
        return r == HTNOWHERE || r == HTBORDER ? HTCLIENT : r;
    }
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: {
        // what the bar does not handle goes to the frame that owns it
        LRESULT lResult = 0;
        if (OnWndMsg(message, wParam, lParam, &lResult))
            return lResult;
        // The target is the dock site and not the parent, so a control on a floating bar still
        // reaches the main frame. The comparison with m_hWnd keeps a bar from sending the message
        // to itself without end.
        HWND hTarget = m_pDockSite ? m_pDockSite->GetSafeHwnd() : nullptr;
        if (hTarget && hTarget != m_hWnd)
            return AfxSendMessage(hTarget, message, wParam, lParam);
        return DefWindowProc(message, wParam, lParam);
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

// This is reached for presses on the bar itself, the gripper included, and not on its child
// controls. StartDrag takes screen coordinates, so the point is converted first. A bar without a
// dock context or a site keeps the default handling.
void CControlBar::OnLButtonDown(UINT, CPoint point)
{
    if (m_pDockContext && m_pDockSite) {
        ClientToScreen(&point);
        m_pDockContext->StartDrag(point);
        return;
    }
    Default();
}

void CControlBar::OnLButtonDblClk(UINT, CPoint)
{
    if (m_pDockContext && m_pDockSite) {
        m_pDockContext->ToggleDocking();
        return;
    }
    Default();
}

// This fills the record that SetBarInfo reads back. The position is relative to the dock bar, so
// it stays valid when the frame moves, and it is 0,0 when the bar or its dock bar has no window.
void CControlBar::GetBarInfo(CControlBarInfo* pInfo)
{
    pInfo->m_pBar = this;
    pInfo->m_nBarID = m_hWnd ? static_cast<UINT>(GetDlgCtrlID()) : 0;
    pInfo->m_bVisible = IsVisible();
    pInfo->m_nMRUWidth = static_cast<UINT>(m_nMRUWidth);
    pInfo->m_bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    pInfo->m_bFloating = IsFloating();
    pInfo->m_bDockBar = FALSE;
    if (m_pDockBar && m_hWnd && m_pDockBar->m_hWnd) {
        CRect rect;
        GetWindowRect(&rect);
        m_pDockBar->ScreenToClient(&rect);
        pInfo->m_pointPos = rect.TopLeft();
    } else {
        pInfo->m_pointPos = CPoint(0, 0);
    }
    // The remembered docking values are filled only when this flag is set, and SetBarInfo reads
    // them only under the same flag.
    pInfo->m_bDocking = m_pDockContext != nullptr;
    if (m_pDockContext) {
        pInfo->m_uMRUDockID = m_pDockContext->m_uMRUDockID;
        pInfo->m_rectMRUDockPos = m_pDockContext->m_rectMRUDockPos;
        pInfo->m_dwMRUFloatStyle = m_pDockContext->m_dwMRUFloatStyle;
        pInfo->m_ptMRUFloatPos = m_pDockContext->m_ptMRUFloatPos;
    }
}

// The position is applied only to a bar that already sits in a docked dock bar, so
// CDockBar::SetBarInfo has to place the bar before this runs. The remembered width and docking
// values are restored even when there is no window.
void CControlBar::SetBarInfo(CControlBarInfo* pInfo, CFrameWnd*)
{
    m_nMRUWidth = static_cast<int>(pInfo->m_nMRUWidth);
    if (m_pDockContext && pInfo->m_bDocking) {
        m_pDockContext->m_uMRUDockID = pInfo->m_uMRUDockID;
        m_pDockContext->m_rectMRUDockPos = pInfo->m_rectMRUDockPos;
        m_pDockContext->m_dwMRUFloatStyle = pInfo->m_dwMRUFloatStyle;
        m_pDockContext->m_ptMRUFloatPos = pInfo->m_ptMRUFloatPos;
    }
    if (!m_hWnd)
        return;
    // the position within the dock bar (the dock bar's layout keeps it
    // unless it would overlap the bar before it)
    if (m_pDockBar && m_pDockBar->m_hWnd && !m_pDockBar->m_bFloating)
        ::SetWindowPos(m_hWnd, nullptr, pInfo->m_pointPos.x, pInfo->m_pointPos.y, 0, 0,
                       SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE |
                       (pInfo->m_bVisible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    // The visibility from the record has just been applied, so an older pending request must not
    // undo it at the next layout.
    m_nStateFlags &= ~(delayHide | delayShow);
}

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

CDockBar::CDockBar(BOOL bFloating) : m_bFloating(bFloating), m_rectLayout(0, 0, 0, 0)
{
    // Index 0 stays a row break, and rows are the runs between breaks. Two bars in one row and a
    // third below them are kept as null, A, B, null, C, null. Insert relies on this and starts its
    // scan at index 1.
    m_arrBars.Add(nullptr);
}

CDockBar::~CDockBar()
{
    // The back pointers are cleared before the window is destroyed, because bars that are still
    // child windows would otherwise call back into this object from their OnDestroy. The
    // comparison with this leaves alone a bar that already belongs to another dock bar.
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        void* p = m_arrBars[i];
        if (p && !IsPlaceHolder(p) && static_cast<CControlBar*>(p)->m_pDockBar == this)
            static_cast<CControlBar*>(p)->m_pDockBar = nullptr;
    }
    m_arrBars.RemoveAll();
    if (m_hWnd)
        DestroyWindow();
}

// Window styles and bar styles arrive in one value and are split here. The dock site is taken from
// the parent only if none is set, so a floating dock bar keeps the main frame as its site and not
// the floating frame around it. The window starts with no size; layout gives it one.
BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    m_dwStyle = dwStyle & CBRS_ALL;
    if (!m_pDockSite && pParentWnd && pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        m_pDockSite = static_cast<CFrameWnd*>(pParentWnd);
    LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, AfxGetArrowCursor(),
                                     reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    DWORD style = (dwStyle & ~CBRS_ALL) | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return CreateEx(0, cls, nullptr, style, 0, 0, 0, 0, pParentWnd->GetSafeHwnd(),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)));
}

LRESULT CDockBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // This must happen before the base class handles the message, since OnSizeParent goes on to
    // CalcFixedLayout, which reads m_rectLayout for the length available to the rows.
    if (message == WM_SIZEPARENT)
        m_rectLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam)->rect;
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)
        return CWnd::DefWindowProc(message, wParam, lParam);   // a dock bar is not dragged
    return CControlBar::WindowProc(message, wParam, lParam);
}

// The excluded position lets a caller skip one entry of a bar; -1 excludes none. The result -1
// means not found, and RemoveEntry accepts that value.
int CDockBar::FindBar(CControlBar* pBar, int nPosExclude) const
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (i != nPosExclude && m_arrBars[i] == pBar)
            return static_cast<int>(i);
    return -1;
}

// Only the low 16 bits are compared, because a place holder keeps no more than that.
int CDockBar::FindPlaceHolder(UINT nID) const
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (IsPlaceHolder(m_arrBars[i]) && PlaceHolderId(m_arrBars[i]) == (nID & 0xFFFF))
            return static_cast<int>(i);
    return -1;
}

// Breaks, place holders and positions out of range all give null, so callers can walk the whole
// array and test just the result.
CControlBar* CDockBar::GetDockedControlBar(int nPos) const
{
    if (nPos < 0 || nPos >= m_arrBars.GetSize())
        return nullptr;
    void* p = m_arrBars[nPos];
    return IsPlaceHolder(p) ? nullptr : static_cast<CControlBar*>(p);
}

int CDockBar::GetDockedCount() const
{
    int n = 0;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (GetDockedControlBar(static_cast<int>(i)))
            ++n;
    return n;
}

// Bars with a pending show count and those with a pending hide do not, as IsVisible decides.
int CDockBar::GetDockedVisibleCount() const
{
    int n = 0;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (CControlBar* p = GetDockedControlBar(static_cast<int>(i)))
            if (p->IsVisible())
                ++n;
    return n;
}

void CDockBar::RemovePlaceHolder(CControlBar* pBar)
{
    if (!pBar->m_hWnd)
        return;
    int n = FindPlaceHolder(static_cast<UINT>(pBar->GetDlgCtrlID()));
    if (n >= 0)
        RemoveEntry(n);
}

// Removing the only entry of a row would leave two breaks side by side, so one of them goes too.
// From null, A, null, B, null the removal of A leaves null, B, null. A place holder keeps its row
// alive. The bar's m_pDockBar is not touched and no layout runs.
void CDockBar::RemoveEntry(int nPos)
{
    if (nPos < 0 || nPos >= m_arrBars.GetSize())
        return;
    m_arrBars.RemoveAt(nPos);
    if (nPos > 0 && nPos < m_arrBars.GetSize() && m_arrBars[nPos - 1] == nullptr && m_arrBars[nPos] == nullptr)
        m_arrBars.RemoveAt(nPos);
}

// With nAddPlaceHolder the bar's id takes over its entry, so ReDockControlBar can later put the
// bar back in the same row and order.
BOOL CDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, int nAddPlaceHolder)
{
    int n = FindBar(pBar, nPosExclude);
    if (n < 0)
        return FALSE;
    if (nAddPlaceHolder && pBar->m_hWnd) {
        m_arrBars[n] = PlaceHolder(static_cast<UINT>(pBar->GetDlgCtrlID()));
    } else {
        RemoveEntry(n);
    }
    // When the bar has already been docked elsewhere, m_pDockBar names the new dock bar and must
    // stay as it is.
    if (pBar->m_pDockBar == this)
        pBar->m_pDockBar = nullptr;
    if (m_bFloating && m_hWnd) {
        CFrameWnd* pMini = GetParentFrame();
        // Place holders do not count, so a floating frame goes when its last real bar leaves. This
        // dock bar is a member of that frame, which deletes itself when its window is destroyed,
        // so no member may be used after the call.
        if (GetDockedCount() == 0) {
            if (pMini && pMini->m_hWnd)
                pMini->DestroyWindow();
        } else if (pMini) {
            pMini->RecalcLayout();
        }
    } else if (m_pDockSite && m_pDockSite->m_hWnd) {
        m_pDockSite->RecalcLayout();
    }
    return TRUE;
}

// The point is in client coordinates. The rows are measured first; then the bar joins the row that
// fits the point or starts a new one. Only the array changes here, and the return value is the new
// index. The window and the bar's back pointer are left to the caller.
int CDockBar::Insert(CControlBar* pBarIns, CPoint ptMid)
{
    const BOOL bHorz = IsHorzDockBar();
    struct Row {
        int first, end;    // [first, end): the entries of the row; end is its break
        int top, bottom;   // across the dock bar
        bool any;
    };
    std::vector<Row> rows;
    Row row = {1, 1, 0, 0, false};
    // The loop runs one step past the end and treats that step as a break, so the last row is
    // recorded even when no break follows it.
    for (INT_PTR i = 1; i <= m_arrBars.GetSize(); ++i) {
        void* p = i < m_arrBars.GetSize() ? m_arrBars[i] : nullptr;
        if (p == nullptr) {
            row.end = static_cast<int>(i);
            if (row.end > row.first)
                rows.push_back(row);
            row = {static_cast<int>(i) + 1, static_cast<int>(i) + 1, 0, 0, false};
            continue;
        }
        CControlBar* pBar = GetDockedControlBar(static_cast<int>(i));
        // Bars that are hidden, place holders and the bar being inserted have no useful position.
        // A row made up only of these is still recorded, but any stays false and the searches
        // below pass over it.
        if (!pBar || pBar == pBarIns || !pBar->m_hWnd || !pBar->IsVisible())
            continue;
        CRect rc;
        pBar->GetWindowRect(&rc);
        ScreenToClient(&rc);
        int top = bHorz ? rc.top : rc.left, bottom = bHorz ? rc.bottom : rc.right;
        if (!row.any) {
            row.top = top;
            row.bottom = bottom;
            row.any = true;
        } else {
            row.top = std::min(row.top, top);
            row.bottom = std::max(row.bottom, bottom);
        }
    }
    const int across = bHorz ? ptMid.y : ptMid.x;
    const int along = bHorz ? ptMid.x : ptMid.y;
    // the row whose leading edge lies nearest, within half its thickness
    const Row* pBest = nullptr;
    int nBest = 0;
    for (const Row& r : rows) {
        if (!r.any)
            continue;
        // With rows at 0 to 26 and 26 to 52, a point at 10 is 10 away from the first row's edge,
        // within the limit of 13, and joins it. A point at 20 is too far from the first row but 6
        // from the second, and joins that. A point at 70 fits neither and leads to a new row.
        int d = std::abs(across - r.top);
        if (d <= (r.bottom - r.top) / 2 && (!pBest || d < nBest)) {
            pBest = &r;
            nBest = d;
        }
    }
    if (pBest) {
        // The bar goes before the first visible bar that starts beyond the point, else to the end
        // of the row, just before its break. With bars starting at 0 and 100, a point at 50 puts
        // it in front of the second.
        int nPos = pBest->end;
        for (int i = pBest->first; i < pBest->end; ++i) {
            CControlBar* pBar = GetDockedControlBar(i);
            if (!pBar || pBar == pBarIns || !pBar->m_hWnd || !pBar->IsVisible())
                continue;
            CRect rc;
            pBar->GetWindowRect(&rc);
            ScreenToClient(&rc);
            if ((bHorz ? rc.left : rc.top) > along) {
                nPos = i;
                break;
            }
        }
        m_arrBars.InsertAt(nPos, pBarIns);
        return nPos;
    }
    // a new row: before the first row that lies beyond the point, else at the end
    for (const Row& r : rows) {
        if (r.any && r.top > across) {
            // Inserting the break first and then the bar at the same index puts the bar in front
            // of the break. From null, B, null with first equal to 1 the result is null, X, null,
            // B, null.
            m_arrBars.InsertAt(r.first, static_cast<void*>(nullptr));
            m_arrBars.InsertAt(r.first, pBarIns);
            return r.first;
        }
    }
    // A row at the end needs a break on both sides, and the leading one is added only if it is not
    // there already. From a lone null the array becomes null, X, null, and the returned index is
    // 1.
    if (m_arrBars.GetSize() == 0 || m_arrBars[m_arrBars.GetSize() - 1] != nullptr)
        m_arrBars.Add(nullptr);
    m_arrBars.Add(pBarIns);
    m_arrBars.Add(nullptr);
    return static_cast<int>(m_arrBars.GetSize() - 2);
}

// This is the step shared by docking, redocking and restoring. The caller has already put the bar
// in m_arrBars. m_pDockBar is set first because IsFloating, and with it the gripper space, depends
// on it.
void CDockBar::DockBarNow(CControlBar* pBar)
{
    pBar->m_pDockBar = this;
    if (!pBar->m_pDockSite)
        pBar->m_pDockSite = m_pDockSite;
    // The bar takes its side from the dock bar, so one moved from the top to the left loses its
    // top alignment and gains the left one. The rest of its style stays.
    DWORD dwStyle = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | (m_dwStyle & CBRS_ALIGN_ANY);
    if (m_bFloating)
        dwStyle |= CBRS_FLOATING;
    pBar->SetBarStyle(dwStyle);
    if (pBar->m_hWnd && ::GetParent(pBar->m_hWnd) != m_hWnd)
        AfxCallSystem([&] { return ::SetParent(pBar->m_hWnd, m_hWnd); });
    // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE again. Without it the client area would
    // keep the borders and gripper space of the former orientation or floating state.
    if (pBar->m_hWnd)
        ::SetWindowPos(pBar->m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// The rectangle is in screen coordinates and only its corner is used. Without one the bar gets a
// row of its own at the end, and a bar that is already here stays where it is.
void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    if (!pBar || !m_hWnd)
        return;
    CDockBar* pOld = pBar->m_pDockBar;
    if (pOld == this) {
        if (!lpRect)
            return;
        // A move within the same dock bar takes the entry out before Insert runs, so the bar is
        // not listed twice. Clearing pOld then keeps the removal further down from taking the new
        // entry out.
        RemoveEntry(FindBar(pBar));
        pOld = nullptr;
    }
    // A place holder left from an earlier stay would otherwise remain beside the bar's new entry.
    RemovePlaceHolder(pBar);
    CPoint ptTarget(0, 0);
    if (lpRect) {
        CRect rc(*lpRect);
        ScreenToClient(&rc);
        ptTarget = rc.TopLeft();
        Insert(pBar, ptTarget);
    } else {
        if (m_arrBars.GetSize() == 0 || m_arrBars[m_arrBars.GetSize() - 1] != nullptr)
            m_arrBars.Add(nullptr);
        m_arrBars.Add(pBar);
        m_arrBars.Add(nullptr);
    }
    // The bar changes parent before it leaves the old dock bar. If it was the last one in a
    // floating frame, that removal destroys the frame, and the bar's window would be destroyed
    // with it if it were still a child there. The corner set next is what the layout reads as the
    // wanted position along the row.
    DockBarNow(pBar);
    if (pBar->m_hWnd)
        ::SetWindowPos(pBar->m_hWnd, nullptr, ptTarget.x, ptTarget.y, 0, 0,
                       SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    // out of the old dock bar; a bar that leaves a docked dock bar for a
    // floating one keeps its place there
    if (pOld)
        pOld->RemoveControlBar(pBar, -1, m_bFloating && !pOld->m_bFloating);
    if (m_bFloating) {
        if (CFrameWnd* pMini = GetParentFrame())
            pMini->RecalcLayout();
    } else {
        if (m_pDockSite)
            m_pDockSite->RecalcLayout();
        // The position is remembered after the layout, so it is the place the bar really got and
        // not the one asked for.
        if (pBar->m_pDockContext && pBar->m_hWnd) {
            CRect rc;
            pBar->GetWindowRect(&rc);
            ScreenToClient(&rc);
            pBar->m_pDockContext->m_uMRUDockID = static_cast<UINT>(GetDlgCtrlID());
            pBar->m_pDockContext->m_rectMRUDockPos = rc;
        }
    }
}

// If a place holder exists, the bar takes over that very entry and returns to its old row and
// order; otherwise this is a plain dock. As in DockControlBar, the bar changes parent before the
// old dock bar lets go of it.
void CDockBar::ReDockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    int n = pBar->m_hWnd ? FindPlaceHolder(static_cast<UINT>(pBar->GetDlgCtrlID())) : -1;
    if (n < 0) {
        DockControlBar(pBar, lpRect);
        return;
    }
    CDockBar* pOld = pBar->m_pDockBar;
    m_arrBars[n] = pBar;
    DockBarNow(pBar);
    if (lpRect && pBar->m_hWnd) {
        CRect rc(*lpRect);
        ScreenToClient(&rc);
        ::SetWindowPos(pBar->m_hWnd, nullptr, rc.left, rc.top, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    if (pOld && pOld != this)
        pOld->RemoveControlBar(pBar);
    if (m_pDockSite)
        m_pDockSite->RecalcLayout();
}

// This does more than measure: it carries out pending shows and hides and moves the bars to their
// places, then returns the space used. For a docked dock bar it depends on m_rectLayout, which
// WM_SIZEPARENT sets just before.
CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL)
{
    const BOOL bHorz = IsHorzDockBar();
    // A floating dock bar has no limit on its length, since its frame is fitted to the result.
    const int nAvail = m_bFloating ? 32767 : (bHorz ? m_rectLayout.Width() : m_rectLayout.Height());
    int across = 0, rowThick = 0, along = 0, nLongest = 0;
    bool rowAny = false;
    const INT_PTR nCount = m_arrBars.GetSize();
    // The extra step at nCount acts as a closing break, so the thickness of the last row is added
    // as well.
    for (INT_PTR i = 0; i <= nCount; ++i) {
        void* p = i < nCount ? m_arrBars[i] : nullptr;
        if (p == nullptr) {
            // Rows with no visible bar add no thickness, so hidden bars and place holders leave no
            // gap. A docked dock bar with nothing to show shrinks to a thickness of 0.
            if (rowAny)
                across += rowThick;
            rowThick = 0;
            along = 0;
            rowAny = false;
            continue;
        }
        CControlBar* pBar = GetDockedControlBar(static_cast<int>(i));
        if (!pBar || !pBar->m_hWnd)
            continue;
        // a delayed show or hide takes effect now
        if (pBar->m_nStateFlags & delayShow)
            ::SetWindowPos(pBar->m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        else if (pBar->m_nStateFlags & delayHide)
            ::SetWindowPos(pBar->m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        pBar->m_nStateFlags &= ~(delayHide | delayShow);
        if (!(pBar->GetStyle() & WS_VISIBLE))
            continue;
        CSize size;
        // A floating bar with CBRS_SIZE_DYNAMIC is asked for its most recently used width; other
        // floating bars give their fixed size.
        if (m_bFloating)
            size = (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)
                       ? pBar->CalcDynamicLayout(-1, (bHorz ? LM_HORZ : 0) | LM_MRUWIDTH | LM_COMMIT)
                       : pBar->CalcFixedLayout(FALSE, bHorz);
        else
            size = pBar->CalcDynamicLayout(-1, (bHorz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK) | LM_COMMIT);
        const int len = bHorz ? size.cx : size.cy;
        const int thick = bHorz ? size.cy : size.cx;
        CRect rc;
        pBar->GetWindowRect(&rc);
        ScreenToClient(&rc);
        // A docked bar keeps its place along the row unless it would overlap the bar before it,
        // while floating bars are packed together. If the row is filled up to 200, a bar at 150
        // moves to 200.
        int pos = m_bFloating ? along : (bHorz ? rc.left : rc.top);
        if (pos < along)
            pos = along;
        // A bar that would stick out at the end is pulled back, but not over the bar before it.
        // With 800 available and the row filled up to 300, a bar of length 100 at 750 moves to
        // 700. In an overfull row it stays at along and runs past the end.
        if (!m_bFloating && pos + len > nAvail)
            pos = std::max(along, nAvail - len);
        CRect rcNew = bHorz ? CRect(pos, across, pos + len, across + thick)
                            : CRect(across, pos, across + thick, pos + len);
        if (rcNew != rc)
            ::SetWindowPos(pBar->m_hWnd, nullptr, rcNew.left, rcNew.top, rcNew.Width(), rcNew.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
        along = pos + len;
        nLongest = std::max(nLongest, along);
        rowThick = std::max(rowThick, thick);
        rowAny = true;
    }
    // A docked dock bar that is asked to stretch reports the full length of its side, however
    // short its rows are; a floating one reports its longest row.
    if (bHorz)
        return CSize(bStretch && !m_bFloating ? nAvail : nLongest, across);
    return CSize(across, bStretch && !m_bFloating ? nAvail : nLongest);
}

void CDockBar::GetBarInfo(CControlBarInfo* pInfo)
{
    // The base class fills the common fields first, and those that differ for a dock bar are then
    // overwritten.
    CControlBar::GetBarInfo(pInfo);
    pInfo->m_bDockBar = TRUE;
    pInfo->m_bFloating = m_bFloating;
    pInfo->m_bDocking = FALSE;
    pInfo->m_bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    if (m_bFloating) {
        // the floating dock bar's own corner on the screen
        CRect rc;
        GetWindowRect(&rc);
        pInfo->m_pointPos = rc.TopLeft();
        if (CFrameWnd* pMini = GetParentFrame())
            pInfo->m_bVisible = pMini->IsWindowVisible();
    } else {
        pInfo->m_pointPos = CPoint(0, 0);
    }
    pInfo->m_arrBarID.RemoveAll();
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        void* p = m_arrBars[i];
        DWORD id = 0;
        // A row break is saved as 0, a bar as its id and a place holder as its id with 0x10000
        // added, so 0xE800 is saved as 0x1E800. The place holder test must come first, because
        // such an entry is not a pointer that can be followed.
        if (IsPlaceHolder(p))
            id = PlaceHolderId(p) | 0x10000;
        else if (p && static_cast<CControlBar*>(p)->m_hWnd)
            id = static_cast<DWORD>(static_cast<CControlBar*>(p)->GetDlgCtrlID());
        else if (p)
            continue;   // a bar without a window is no longer docked
        pInfo->m_arrBarID.Add(reinterpret_cast<void*>(static_cast<UINT_PTR>(id)));
    }
}

// The saved list is first turned into entries, then it replaces m_arrBars. This method itself
// starts no layout, so the caller has to run one once the bars are restored.
void CDockBar::SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd)
{
    // the bars named by the record, docked here in its order
    std::vector<void*> entries;
    for (INT_PTR i = 0; i < pInfo->m_arrBarID.GetSize(); ++i) {
        DWORD id = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(pInfo->m_arrBarID[i]));
        if (id == 0) {
            entries.push_back(nullptr);
            continue;
        }
        if (id & 0xFFFF0000) {
            entries.push_back(PlaceHolder(id));
            continue;
        }
        // An id with no usable bar becomes a place holder, so the row and order are kept and the
        // bar can still be put there later with ReDockControlBar.
        CControlBar* pBar = pFrameWnd ? pFrameWnd->GetControlBar(id) : nullptr;
        if (!pBar || pBar->IsDockBar() || !pBar->m_hWnd)
            entries.push_back(PlaceHolder(id));
        else
            entries.push_back(pBar);
    }
    // The array must begin with a row break even if the record does not.
    if (entries.empty() || entries.front() != nullptr)
        entries.insert(entries.begin(), nullptr);
    // bars of this dock bar that the record does not name leave it
    for (INT_PTR i = m_arrBars.GetSize() - 1; i >= 0; --i) {
        CControlBar* pBar = GetDockedControlBar(static_cast<int>(i));
        if (pBar && std::find(entries.begin(), entries.end(), pBar) == entries.end())
            pBar->m_pDockBar = nullptr;
    }
    // Only the array is emptied here. Bars that the record names keep their back pointer until
    // DockBarNow sets it again below.
    m_arrBars.RemoveAll();
    for (void* p : entries) {
        if (p && !IsPlaceHolder(p)) {
            CControlBar* pBar = static_cast<CControlBar*>(p);
            // The old dock bar must be read before DockBarNow overwrites it. RemoveEntry is used
            // and not RemoveControlBar, so no floating frame is destroyed and no layout runs
            // halfway through the list.
            CDockBar* pOld = pBar->m_pDockBar;
            if (pOld && pOld != this)
                pOld->RemoveEntry(pOld->FindBar(pBar));
            m_arrBars.Add(pBar);
            DockBarNow(pBar);
        } else {
            m_arrBars.Add(p);
        }
    }
}

// ---------------------------------------------------------------------------
IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

CMiniFrameWnd::CMiniFrameWnd() {}

BOOL CMiniFrameWnd::Create(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                           CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle,
                             const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    m_strTitle = lpWindowName ? lpWindowName : "";
    if (!lpClassName)
        lpClassName = AfxRegisterWndClass(CS_DBLCLKS, AfxGetArrowCursor(),
                                          reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    // Windows reads this argument as a control id for a child window and as a menu handle for any
    // other, so the id is passed only with WS_CHILD.
    HMENU hMenu = (dwStyle & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)) : nullptr;
    return CWnd::CreateEx(dwExStyle | WS_EX_TOOLWINDOW, lpClassName, lpWindowName, dwStyle, rect.left, rect.top,
                          rect.right - rect.left, rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), hMenu);
}

IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(TRUE) {}

// The dock bar's site is set before its window exists, so it registers with the main frame and not
// with this one. The frame is created without WS_VISIBLE at a provisional size; RecalcLayout fits
// it and shows it once it holds a visible bar.
BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    CFrameWnd* pSite = DYNAMIC_DOWNCAST(CFrameWnd, pParent);
    m_wndDockBar.m_pDockSite = pSite;
    if (!CreateEx(0, nullptr, "", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                  CRect(0, 0, 40, 40), pParent, 0))
        return FALSE;
    if (!m_wndDockBar.Create(this, WS_CHILD | WS_VISIBLE | (dwBarStyle & CBRS_ALIGN_ANY), AFX_IDW_DOCKBAR_FLOAT)) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

void CMiniDockFrameWnd::RecalcLayout(BOOL)
{
    // The flag stops a second layout from starting inside this one, for example from messages that
    // the size changes below cause.
    if (!m_hWnd || !m_wndDockBar.m_hWnd || m_bInRecalcLayout)
        return;
    m_bInRecalcLayout = TRUE;
    // The size runs from the inside out: the bars give the client size, at least 8 by 8, and
    // AdjustWindowRectEx adds the caption and borders.
    CSize size = m_wndDockBar.CalcFixedLayout(FALSE, m_wndDockBar.IsHorzDockBar());
    size.cx = std::max(size.cx, 8L);
    size.cy = std::max(size.cy, 8L);
    CRect rcWnd(0, 0, size.cx, size.cy);
    ::AdjustWindowRectEx(&rcWnd, GetStyle(), FALSE, GetExStyle());
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, rcWnd.Width(), rcWnd.Height(),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(m_wndDockBar.m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // the caption is the first bar's text; the frame shows while it holds a visible bar
    for (INT_PTR i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
        if (CControlBar* pBar = m_wndDockBar.GetDockedControlBar(static_cast<int>(i))) {
            if (pBar->m_hWnd) {
                CString strText;
                pBar->GetWindowText(strText);
                CString strCur;
                GetWindowText(strCur);
                if (strCur != strText)
                    SetWindowText(strText);
            }
            break;
        }
    // The count comes after CalcFixedLayout, which has already carried out the pending shows and
    // hides, so the frame follows the bars' new state at once.
    BOOL bShow = m_wndDockBar.GetDockedVisibleCount() > 0;
    if (bShow != IsWindowVisible())
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                           (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    m_bInRecalcLayout = FALSE;
}

LRESULT CMiniDockFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CControlBar* pFirst = nullptr;
    for (INT_PTR i = 0; i < m_wndDockBar.m_arrBars.GetSize() && !pFirst; ++i)
        pFirst = m_wndDockBar.GetDockedControlBar(static_cast<int>(i));
    switch (message) {
    case WM_CLOSE: {
        // closing the frame hides its bars
        std::vector<CControlBar*> bars;
        // The bars are collected before they are hidden, because ShowControlBar runs layouts in
        // between. The window is not destroyed: once no visible bar is left, RecalcLayout hides
        // the frame, and the bars can be shown again.
        for (INT_PTR i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
            if (CControlBar* p = m_wndDockBar.GetDockedControlBar(static_cast<int>(i)))
                bars.push_back(p);
        for (CControlBar* p : bars)
            if (m_wndDockBar.m_pDockSite)
                m_wndDockBar.m_pDockSite->ShowControlBar(p, FALSE, FALSE);
        return 0;
    }
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCAPTION && pFirst && pFirst->m_pDockContext) {
            // Non-client messages already carry screen coordinates, so unlike in OnLButtonDown
            // nothing is converted. The macros keep the sign, which matters on a monitor to the
            // left of or above the main one. The dock context then runs the drag in place of the
            // system's move loop.
            CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            pFirst->m_pDockContext->StartDrag(pt);
            return 0;
        }
        break;
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION && pFirst && pFirst->m_pDockContext) {
            pFirst->m_pDockContext->ToggleDocking();
            return 0;
        }
        break;
    case WM_SIZE:
        // The size is decided by RecalcLayout alone, so a size change here must not start the
        // usual frame handling.
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_MOUSEACTIVATE:
        // A click on a floating bar leaves the main frame active.
        return MA_NOACTIVATE;
    case WM_COMMAND:
        // The commands of floating bars belong to the main frame, so they are passed on without
        // being tried here.
        if (m_wndDockBar.m_pDockSite && m_wndDockBar.m_pDockSite->m_hWnd)
            return AfxSendMessage(m_wndDockBar.m_pDockSite->m_hWnd, message, wParam, lParam);
        break;
    default:
        break;
    }
    return CMiniFrameWnd::WindowProc(message, wParam, lParam);
}

// Floating frames must be made on the heap. The dock bar is a member and goes with the frame.
void CMiniDockFrameWnd::PostNcDestroy()
{
    delete this;
}

// ---------------------------------------------------------------------------
// The frame's docking operations.

void CFrameWnd::AddControlBar(CControlBar* pBar)
{
    // A bar already in the list is not added twice, so a single removal is enough to forget it.
    if (std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar) == m_listControlBars.end())
        m_listControlBars.push_back(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar)
{
    auto it = std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar);
    if (it != m_listControlBars.end())
        m_listControlBars.erase(it);
}

// The list is searched first because it also holds bars in floating frames, which are not child
// windows of this frame. The search among the descendants finds bars that did not register. An id
// of 0 is refused, as it stands for a row break in saved records.
CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    if (nID == 0)
        return nullptr;
    for (CControlBar* pBar : m_listControlBars)
        if (pBar->m_hWnd && static_cast<UINT>(pBar->GetDlgCtrlID()) == nID)
            return pBar;
    return DYNAMIC_DOWNCAST(CControlBar, GetDescendantWindow(static_cast<int>(nID), TRUE));
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    static const struct { DWORD dwStyle; UINT nID; } s_sides[] = {
        {CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP},
        {CBRS_ALIGN_BOTTOM, AFX_IDW_DOCKBAR_BOTTOM},
        {CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_LEFT},
        {CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_RIGHT},
    };
    m_pFloatingFrameClass = RUNTIME_CLASS(CMiniDockFrameWnd);
    for (const auto& side : s_sides) {
        // A side that already has its dock bar is skipped, so a later call can add further sides.
        if (!(dwDockStyle & side.dwStyle) || GetControlBar(side.nID))
            continue;
        CDockBar* pDock = new CDockBar(FALSE);
        // No pointer to the dock bar is kept for deletion here; it deletes itself when its window
        // is destroyed. The site set next makes OnCreate enter it in this frame's list.
        pDock->m_bAutoDelete = TRUE;
        pDock->m_pDockSite = this;
        if (!pDock->Create(this, WS_CHILD | WS_VISIBLE | side.dwStyle, side.nID)) {
            delete pDock;
            AfxThrowResourceException();
        }
    }
    RecalcLayout();
}

// The rectangle is in screen coordinates. The first docked dock bar that it touches and that lies
// on an allowed side wins, in the order they were registered. The result is that dock bar's side,
// or 0 if there is none.
DWORD CFrameWnd::CanDock(CRect rect, DWORD dwDockStyle, CDockBar** ppDockBar)
{
    for (CControlBar* pBar : m_listControlBars) {
        CDockBar* pDock = DYNAMIC_DOWNCAST(CDockBar, pBar);
        if (!pDock || pDock->m_bFloating || !pDock->m_hWnd || !(pDock->m_dwStyle & dwDockStyle & CBRS_ALIGN_ANY))
            continue;
        CRect rcDock;
        pDock->GetWindowRect(&rcDock);
        // an empty dock bar is a line along its edge
        if (rcDock.Width() == 0)
            rcDock.right++;
        // IntersectRect finds nothing in an empty rectangle, so an empty dock bar could not be
        // hit. A top dock bar at (0, 50, 800, 50) is tested as (0, 50, 800, 51).
        if (rcDock.Height() == 0)
            rcDock.bottom++;
        CRect rcHit;
        if (rcHit.IntersectRect(&rcDock, &rect)) {
            if (ppDockBar)
                *ppDockBar = pDock;
            return pDock->m_dwStyle & CBRS_ALIGN_ANY;
        }
    }
    if (ppDockBar)
        *ppDockBar = nullptr;
    return 0;
}

// With an id of 0 the sides are tried in the order top, bottom, left, right, and the first one the
// bar allows is used. A bar that allows only left and right goes to the left if that dock bar
// exists. If none fits, nothing happens.
void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    CDockBar* pDock = nullptr;
    if (nDockBarID) {
        pDock = DYNAMIC_DOWNCAST(CDockBar, GetControlBar(nDockBarID));
    } else {
        static const UINT s_ids[] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
                                     AFX_IDW_DOCKBAR_RIGHT};
        for (UINT id : s_ids) {
            CDockBar* p = DYNAMIC_DOWNCAST(CDockBar, GetControlBar(id));
            if (p && (p->m_dwStyle & pBar->m_dwDockStyle & CBRS_ALIGN_ANY)) {
                pDock = p;
                break;
            }
        }
    }
    if (pDock)
        DockControlBar(pBar, pDock, lpRect);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    if (!pBar || !pDockBar)
        return;
    // A bar without a site could not be dragged or pass its commands on, so it takes this frame
    // before it is docked.
    if (!pBar->m_pDockSite)
        pBar->m_pDockSite = this;
    pDockBar->DockControlBar(pBar, lpRect);
}

void CFrameWnd::ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    if (!pBar || !pDockBar)
        return;
    if (!pBar->m_pDockSite)
        pBar->m_pDockSite = this;
    pDockBar->ReDockControlBar(pBar, lpRect);
}

CFrameWnd* CFrameWnd::CreateFloatingFrame(DWORD dwStyle)
{
    // The class must derive from CMiniDockFrameWnd: FloatControlBar casts the result to it without
    // a further test, so an object of another kind is deleted here and null returned.
    CRuntimeClass* pClass = m_pFloatingFrameClass ? m_pFloatingFrameClass : RUNTIME_CLASS(CMiniDockFrameWnd);
    CObject* pObj = pClass->CreateObject();
    CMiniDockFrameWnd* pFrame = DYNAMIC_DOWNCAST(CMiniDockFrameWnd, pObj);
    if (!pFrame) {
        delete pObj;
        return nullptr;
    }
    if (!pFrame->Create(this, dwStyle)) {
        if (!pFrame->m_hWnd)
            delete pFrame;
        return nullptr;
    }
    return pFrame;
}

// The point is the wanted top left corner of the floating frame in screen coordinates.
void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    if (!pBar->m_pDockSite)
        pBar->m_pDockSite = this;
    if (pBar->IsFloating()) {
        // alone in its floating frame with the same orientation: the frame moves
        CDockBar* pDock = pBar->m_pDockBar;
        CFrameWnd* pMini = pDock->GetParentFrame();
        // Reusing the frame avoids tearing one down and building another for a simple move. A
        // change of orientation, or company in the frame, needs a new frame.
        if (pMini && pDock->GetDockedCount() == 1 &&
            (pDock->m_dwStyle & CBRS_ALIGN_ANY) == (dwStyle & CBRS_ALIGN_ANY)) {
            ::SetWindowPos(pMini->m_hWnd, nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            pMini->RecalcLayout();
            if (pBar->m_pDockContext) {
                pBar->m_pDockContext->m_ptMRUFloatPos = point;
                pBar->m_pDockContext->m_dwMRUFloatStyle = dwStyle;
            }
            return;
        }
    }
    CFrameWnd* pFrame = CreateFloatingFrame(dwStyle);
    if (!pFrame)
        AfxThrowResourceException();
    ::SetWindowPos(pFrame->m_hWnd, nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Docking makes the frame visible through its own RecalcLayout, so the frame was moved to the
    // point first and does not flash up elsewhere. The call also takes the bar out of its former
    // dock bar and, if that was docked, leaves a place holder there.
    static_cast<CMiniDockFrameWnd*>(pFrame)->m_wndDockBar.DockControlBar(pBar);
    pFrame->RecalcLayout();
    if (pBar->m_pDockContext) {
        pBar->m_pDockContext->m_ptMRUFloatPos = point;
        pBar->m_pDockContext->m_dwMRUFloatStyle = dwStyle;
    }
    // The main frame is laid out as well, to close the space the bar has left.
    RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    CFrameWnd* pFrame = pBar->GetDockingFrame();
    // A delayed request only sets a flag and asks for a later layout, so several bars can be
    // changed with one pass. A floating bar needs the request on both its own frame and this one.
    if (bDelay) {
        pBar->DelayShow(bShow);
        if (pFrame)
            pFrame->DelayRecalcLayout();
        if (pFrame != this)
            DelayRecalcLayout();
        return;
    }
    ::SetWindowPos(pBar->m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    // An older delayed request would otherwise reverse this one at the next layout.
    pBar->m_nStateFlags &= ~(CControlBar::delayHide | CControlBar::delayShow);
    if (pFrame && pFrame != this)
        pFrame->RecalcLayout();
    RecalcLayout();
}

// Bars leave m_listControlBars as their windows are destroyed, so both loops walk copies of the
// list.
void CFrameWnd::DestroyDockBars()
{
    std::vector<CControlBar*> bars = m_listControlBars;
    // Window handles are collected and not pointers, because the floating frames delete
    // themselves. A handle can be tested with IsWindow, while a stale pointer cannot.
    std::vector<HWND> floating;
    for (CControlBar* pBar : bars) {
        CDockBar* pDock = DYNAMIC_DOWNCAST(CDockBar, pBar);
        if (pDock && pDock->m_bFloating && pDock->m_hWnd)
            if (HWND hMini = ::GetParent(pDock->m_hWnd))
                floating.push_back(hMini);
    }
    for (HWND h : floating)
        if (::IsWindow(h))
            AfxCallSystem([&] { return ::DestroyWindow(h); });
    // The list is read again, since destroying the floating frames has removed their dock bars and
    // the bars inside them.
    bars = m_listControlBars;
    for (CControlBar* pBar : bars) {
        // Destroying one dock bar also destroys the bars in it, and some of those objects may have
        // deleted themselves. A pointer no longer in the list is therefore skipped before it is
        // used.
        if (std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar) == m_listControlBars.end())
            continue;
        CDockBar* pDock = DYNAMIC_DOWNCAST(CDockBar, pBar);
        if (pDock && !pDock->m_bFloating && pDock->m_hWnd)
            pDock->DestroyWindow();
    }
}

// The bars take their strips in the z-order of the child windows, so a bar nearer the top gets its
// space first. What remains goes to the window nIDLeftOver. With a client area of 800 by 600, a
// top bar of 28 and a bottom bar of 20, that window gets (0, 28, 800, 580).
void CFrameWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, LPRECT lpRectClient)
{
    AFX_SIZEPARENTPARAMS layout = {};
    layout.bStretch = TRUE;
    if (lpRectClient)
        layout.rect = *lpRectClient;
    else
        ::GetClientRect(m_hWnd, &layout.rect);
    for (HWND h = ::GetTopWindow(m_hWnd); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        UINT nID = static_cast<UINT>(::GetDlgCtrlID(h));
        if (nID < nIDFirst || nID > nIDLast || nID == nIDLeftOver)
            continue;
        // Only windows that already have a permanent object can be control bars; other children in
        // the id range are passed over and take no space.
        CControlBar* pBar = DYNAMIC_DOWNCAST(CControlBar, CWnd::FromHandlePermanent(h));
        if (pBar)
            AfxCallWndProc(pBar, h, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
    CRect rc(layout.rect);
    if (HWND hLeft = ::GetDlgItem(m_hWnd, static_cast<int>(nIDLeftOver))) {
        RECT cur;
        ::GetWindowRect(hLeft, &cur);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&cur), 2);
        if (!::EqualRect(&cur, &rc))
            ::MoveWindow(hLeft, rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
    }
}

void CFrameWnd::RecalcLayout(BOOL)
{
    // Moving the bars can lead to another request while this one runs. Such a request is dropped,
    // which prevents endless recursion.
    if (m_bInRecalcLayout || !m_hWnd)
        return;
    m_bInRecalcLayout = TRUE;
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
    m_bInRecalcLayout = FALSE;
}

// ---------------------------------------------------------------------------
HBRUSH PASCAL CDC::GetHalftoneBrush()
{
    // The brush is built on the first call and shared by later callers, so a caller must not
    // delete it.
    static HBRUSH s_hBrush = [] {
        WORD grayPattern[8];
        // Even rows get 0x5555 and odd rows 0xAAAA, which gives a checkerboard of single pixels.
        // CreateBitmap expects each row to fill a whole number of words, so a WORD is used for
        // just 8 pixels.
        for (int i = 0; i < 8; ++i)
            grayPattern[i] = static_cast<WORD>(0x5555u << (i & 1));
        HBITMAP hbm = ::CreateBitmap(8, 8, 1, 1, grayPattern);
        HBRUSH h = hbm ? ::CreatePatternBrush(hbm) : nullptr;
        // The brush keeps its own copy of the pattern, so the bitmap can go at once.
        if (hbm)
            ::DeleteObject(hbm);
        return h;
    }();
    return s_hBrush;
}

// PATINVERT combines the brush with the screen by exclusive or, so drawing the same frame twice
// with the same brush restores what was there.
static void FrameInvert(HDC hdc, const RECT& rc, SIZE size, HBRUSH hBrush)
{
    if (size.cx <= 0 && size.cy <= 0)
        return;
    HGDIOBJ old = ::SelectObject(hdc, hBrush);
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    // The top and bottom strips run the full width and the side strips lie between them, so the
    // corners are not inverted twice. For a frame of 100 by 50 with a thickness of 2, the strips
    // are 100 by 2 and 2 by 46.
    int cx = std::min<int>(size.cx, w), cy = std::min<int>(size.cy, h);
    ::PatBlt(hdc, rc.left, rc.top, w, cy, PATINVERT);                         // top
    ::PatBlt(hdc, rc.left, rc.bottom - cy, w, cy, PATINVERT);                 // bottom
    ::PatBlt(hdc, rc.left, rc.top + cy, cx, h - 2 * cy, PATINVERT);           // left
    ::PatBlt(hdc, rc.right - cx, rc.top + cy, cx, h - 2 * cy, PATINVERT);     // right
    ::SelectObject(hdc, old);
}

// The previous frame is erased by drawing it again, so the caller has to pass the same rectangle,
// size and brush as last time. A null lpRectLast suits the first call of a drag, and a null lpRect
// the last one, which only erases.
void CDC::DrawDragRect(LPCRECT lpRect, SIZE size, LPCRECT lpRectLast, SIZE sizeLast, HBRUSH hBrush,
                       HBRUSH hBrushLast)
{
    if (!hBrush)
        hBrush = GetHalftoneBrush();
    // This follows the default for hBrush, so with neither brush given both frames use the
    // halftone brush and the erasing matches the drawing.
    if (!hBrushLast)
        hBrushLast = hBrush;
    if (lpRectLast && !::IsRectEmpty(lpRectLast))
        FrameInvert(m_hDC, *lpRectLast, sizeLast, hBrushLast);
    if (lpRect && !::IsRectEmpty(lpRect))
        FrameInvert(m_hDC, *lpRect, size, hBrush);
}
