// CDockContext: dragging a bar to dock or float it, resizing a floating
// bar, and docking a bar back and forth (see afx/afxdock.h).
#include "afx/afxwin.h"
#include "afx/afxdock.h"
#include <windowsx.h>
#include <algorithm>

// Lets the user drag a control bar or resize its floating frame, drawing an outline on the desktop
// during the gesture and touching the real bar when the button is released. StartDrag and
// StartResize prepare screen rectangles, call InitLoop, draw the first outline and hand control to
// Track, a nested message loop. Track sends mouse moves to Move or Stretch and the release to
// EndDrag or EndResize, with m_bDragging choosing between the two modes. A non-null m_pDC marks an
// open gesture, and CancelLoop closes it on every way out. ToggleDocking stands apart from the
// loop and works from the remembered docked and floating positions.
CDockContext::CDockContext(CControlBar* pBar)
    : m_ptLast(0, 0), m_sizeLast(0, 0), m_bDitherLast(FALSE), m_pBar(pBar), m_pDockSite(pBar->m_pDockSite),
      m_dwDockStyle(0), m_dwOverDockStyle(0), m_dwStyle(0), m_bFlip(FALSE), m_bForceFrame(FALSE), m_pDC(nullptr),
      m_bDragging(FALSE), m_nHitTest(0), m_uMRUDockID(0), m_dwMRUFloatStyle(0), m_ptMRUFloatPos(0, 0)
{
}

CDockContext::~CDockContext()
{
    if (m_pDC)
        CancelLoop();
}

// A bar with no alignment bit at all counts as horizontal, because the second test accepts
// anything that is not vertical.
BOOL CDockContext::IsHorzNow() const
{
    DWORD dwAlign = m_pBar->m_dwStyle & CBRS_ALIGN_ANY;
    return (dwAlign & CBRS_ORIENT_HORZ) != 0 || !(dwAlign & CBRS_ORIENT_VERT);
}

// Moves a rectangle so that the point lies inside it.
static void KeepPointInside(CRect& rect, CPoint pt)
{
    // The right and bottom edges lie outside a rectangle, hence the + 1. With left 100, right 200
    // and pt.x 250, dx is 51 and the rectangle becomes 151 to 251, which just contains 250.
    int dx = 0, dy = 0;
    if (pt.x < rect.left)
        dx = pt.x - rect.left;
    else if (pt.x >= rect.right)
        dx = pt.x - rect.right + 1;
    if (pt.y < rect.top)
        dy = pt.y - rect.top;
    else if (pt.y >= rect.bottom)
        dy = pt.y - rect.bottom + 1;
    rect.OffsetRect(dx, dy);
}

void CDockContext::InitLoop()
{
    // An empty last rectangle with zero thickness tells the first DrawFocusRect that there is no
    // earlier outline to erase.
    m_rectLast.SetRectEmpty();
    m_sizeLast = CSize(0, 0);
    m_bDitherLast = FALSE;
    m_dwOverDockStyle = 0;
    // Locking the desktop keeps other windows from painting over the outline, which would spoil
    // the later erase. DCX_LOCKWINDOWUPDATE lets this DC draw in spite of the lock; if that
    // request fails, a plain window DC is tried.
    HWND hDesk = ::GetDesktopWindow();
    ::LockWindowUpdate(hDesk);
    HDC hdc = ::GetDCEx(hDesk, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    if (!hdc)
        hdc = ::GetDCEx(hDesk, nullptr, DCX_WINDOW | DCX_CACHE);
    m_pDC = new CDC;
    m_pDC->Attach(hdc);
}

// Calling this again is harmless: a null m_pDC skips the drawing part, and capture is released
// only if the bar still holds it.
void CDockContext::CancelLoop()
{
    if (m_pDC) {
        // The outline must be erased while the DC is still attached and the desktop still locked,
        // since DrawFocusRect does nothing once m_pDC is null.
        DrawFocusRect(TRUE);
        HDC hdc = m_pDC->Detach();
        ::ReleaseDC(::GetDesktopWindow(), hdc);
        delete m_pDC;
        m_pDC = nullptr;
        ::LockWindowUpdate(nullptr);
    }
    if (m_pBar->m_hWnd && ::GetCapture() == m_pBar->m_hWnd)
        ::ReleaseCapture();
}

// pt must be in screen coordinates, because Move subtracts it from screen points. The call returns
// only after the whole drag has ended, as Track runs inside it.
void CDockContext::StartDrag(CPoint pt)
{
    m_pDockSite = m_pBar->m_pDockSite;
    if (!m_pDockSite || !m_pBar->m_hWnd)
        return;
    m_dwDockStyle = m_pBar->m_dwDockStyle;
    m_dwStyle = m_pBar->m_dwStyle;
    m_bDragging = TRUE;
    m_bForceFrame = ::GetKeyState(VK_CONTROL) < 0;
    // InitLoop clears m_dwOverDockStyle, so it has to run before the CanDock result is stored
    // below.
    InitLoop();

    CRect rect;
    m_pBar->GetWindowRect(&rect);
    m_ptLast = pt;
    // Four candidate shapes are measured up front, docked and floating in each orientation, so the
    // outline can switch between them during the drag without another layout call.
    CSize sizeHorz = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_HORZDOCK);
    CSize sizeVert = m_pBar->CalcDynamicLayout(0, LM_VERTDOCK);
    CSize sizeFloatHorz = m_pBar->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH);
    CSize sizeFloatVert = m_pBar->CalcDynamicLayout(-1, LM_MRUWIDTH);
    m_rectDragHorz = CRect(rect.TopLeft(), sizeHorz);
    m_rectDragVert = CRect(rect.TopLeft(), sizeVert);
    // the floating shapes include the floating frame's borders
    CRect rcFrame(0, 0, 0, 0);
    ::AdjustWindowRectEx(&rcFrame, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_TOOLWINDOW);
    m_rectFrameBorders = rcFrame;
    m_rectFrameDragHorz = CRect(rect.TopLeft(), sizeFloatHorz);
    // Adjusting an empty rectangle gives negative left and top values, so these are negated to
    // grow the shape outwards. A left of -3 and a right of 3 widen it by 3 on each side.
    m_rectFrameDragHorz.InflateRect(-rcFrame.left, -rcFrame.top, rcFrame.right, rcFrame.bottom);
    m_rectFrameDragVert = CRect(rect.TopLeft(), sizeFloatVert);
    m_rectFrameDragVert.InflateRect(-rcFrame.left, -rcFrame.top, rcFrame.right, rcFrame.bottom);
    // The shapes start at the bar's corner but differ in size, so a narrow one might not reach the
    // pointer. Each is shifted on its own until it does.
    KeepPointInside(m_rectDragHorz, pt);
    KeepPointInside(m_rectDragVert, pt);
    KeepPointInside(m_rectFrameDragHorz, pt);
    KeepPointInside(m_rectFrameDragVert, pt);

    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    DrawFocusRect();
    Track();
}

void CDockContext::Move(CPoint pt)
{
    CPoint ptOffset(pt.x - m_ptLast.x, pt.y - m_ptLast.y);
    // All four shapes move together, including those not drawn, so each keeps its place relative
    // to the pointer when the outline changes shape.
    m_rectDragHorz.OffsetRect(ptOffset);
    m_rectDragVert.OffsetRect(ptOffset);
    m_rectFrameDragHorz.OffsetRect(ptOffset);
    m_rectFrameDragVert.OffsetRect(ptOffset);
    m_ptLast = pt;
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    DrawFocusRect();
}

// Returns the dock style found under the drag shape, or 0 for floating. Each orientation is tested
// with its own rectangle and only with the sides the bar allows; the other orientation is tried
// when the present one finds nothing.
DWORD CDockContext::CanDock()
{
    if (!m_pDockSite)
        return 0;
    // the present orientation first
    if (IsHorzNow()) {
        if (DWORD d = m_pDockSite->CanDock(m_rectDragHorz, m_dwDockStyle & CBRS_ORIENT_HORZ))
            return d;
        return m_pDockSite->CanDock(m_rectDragVert, m_dwDockStyle & CBRS_ORIENT_VERT);
    }
    if (DWORD d = m_pDockSite->CanDock(m_rectDragVert, m_dwDockStyle & CBRS_ORIENT_VERT))
        return d;
    return m_pDockSite->CanDock(m_rectDragHorz, m_dwDockStyle & CBRS_ORIENT_HORZ);
}

// Repeats the site's CanDock test with the rectangle that matches the style, this time to obtain
// the dock bar itself. The result stays null if the style has no orientation or the site supplies
// no bar.
CDockBar* CDockContext::GetDockBar(DWORD dwOverDockStyle)
{
    CDockBar* pDock = nullptr;
    if (dwOverDockStyle & CBRS_ORIENT_HORZ)
        m_pDockSite->CanDock(m_rectDragHorz, dwOverDockStyle, &pDock);
    else if (dwOverDockStyle & CBRS_ORIENT_VERT)
        m_pDockSite->CanDock(m_rectDragVert, dwOverDockStyle, &pDock);
    return pDock;
}

void CDockContext::DrawFocusRect(BOOL bRemoveRect)
{
    if (!m_pDC)
        return;
    CRect rect;
    CSize size;
    // A dock target gets a thin outline and a floating position a thick one, so the user can see
    // what releasing the button will do.
    if (m_bDragging && m_dwOverDockStyle) {
        rect = (m_dwOverDockStyle & CBRS_ORIENT_HORZ) ? m_rectDragHorz : m_rectDragVert;
        size = CSize(::GetSystemMetrics(SM_CXBORDER) * 2, ::GetSystemMetrics(SM_CYBORDER) * 2);
    } else if (m_bDragging) {
        rect = IsHorzNow() ? m_rectFrameDragHorz : m_rectFrameDragVert;
        size = CSize(::GetSystemMetrics(SM_CXFRAME) - ::GetSystemMetrics(SM_CXBORDER),
                     ::GetSystemMetrics(SM_CYFRAME) - ::GetSystemMetrics(SM_CYBORDER));
    } else {
        rect = m_rectActualFrameSize;
        size = CSize(::GetSystemMetrics(SM_CXFRAME) - ::GetSystemMetrics(SM_CXBORDER),
                     ::GetSystemMetrics(SM_CYFRAME) - ::GetSystemMetrics(SM_CYBORDER));
    }
    // Zero thickness draws no new outline, so the call just removes the previous one.
    if (bRemoveRect)
        size = CSize(0, 0);
    m_pDC->DrawDragRect(&rect, size, &m_rectLast, m_sizeLast);
    // The next call needs exactly what was drawn here in order to erase it.
    m_rectLast = rect;
    m_sizeLast = size;
}

// Key repeat sends the same value again and returns early. On a real change the dock target is
// worked out afresh, so pressing or releasing Ctrl alters the outline without a mouse move.
void CDockContext::UpdateState(BOOL* pFlag, BOOL bNewValue)
{
    if (*pFlag == bNewValue)
        return;
    *pFlag = bNewValue;
    m_dwOverDockStyle = (m_bDragging && !m_bForceFrame) ? CanDock() : 0;
    DrawFocusRect();
}

// Returns TRUE when the button release completed the gesture and FALSE when it was cancelled.
// Capture doubles as the loop condition, so losing it to another window also cancels.
BOOL CDockContext::Track()
{
    if (::GetCapture() != nullptr) {
        CancelLoop();
        return FALSE;
    }
    HWND hBar = m_pBar->m_hWnd;
    ::SetCapture(hBar);
    while (::GetCapture() == hBar) {
        MSG msg;
        // WM_QUIT is posted again so that the outer message loop sees it too, and the gesture is
        // then cancelled below.
        if (!::GetMessageA(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        switch (msg.message) {
        case WM_LBUTTONUP:
            if (m_bDragging)
                EndDrag();
            else
                EndResize();
            return TRUE;
        case WM_MOUSEMOVE: {
            // Mouse messages carry client coordinates, which can be negative while captured, so
            // the sign-preserving macros are used before converting to screen coordinates.
            CPoint pt(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
            ::ClientToScreen(msg.hwnd, &pt);
            if (m_bDragging)
                Move(pt);
            else
                Stretch(pt);
            break;
        }
        case WM_KEYDOWN:
        case WM_KEYUP:
            if (msg.wParam == VK_CONTROL && m_bDragging)
                UpdateState(&m_bForceFrame, msg.message == WM_KEYDOWN);
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
                CancelLoop();
                return FALSE;
            }
            break;
        case WM_RBUTTONDOWN:
            CancelLoop();
            return FALSE;
        default:
            AfxCallSystem([&] { return ::DispatchMessageA(&msg); });
            break;
        }
    }
    CancelLoop();
    return FALSE;
}

void CDockContext::EndDrag()
{
    // The outline and the desktop lock have to go before docking or floating the bar causes any
    // repainting. The drag rectangles and m_dwOverDockStyle survive this call and are used below.
    CancelLoop();
    if (!m_pDockSite)
        return;
    if (m_dwOverDockStyle) {
        CDockBar* pDock = GetDockBar(m_dwOverDockStyle);
        if (pDock) {
            CRect rect = (m_dwOverDockStyle & CBRS_ORIENT_HORZ) ? m_rectDragHorz : m_rectDragVert;
            m_pDockSite->DockControlBar(m_pBar, pDock, &rect);
            m_pDockSite->RecalcLayout();
            return;
        }
    }
    // Reached when there is no dock target or no dock bar was found for it. The floating style
    // takes the bar's present orientation and keeps its CBRS_FLOAT_MULTI bit.
    BOOL bHorz = IsHorzNow();
    CRect rect = bHorz ? m_rectFrameDragHorz : m_rectFrameDragVert;
    DWORD dwStyle = (bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT) | (m_dwStyle & CBRS_FLOAT_MULTI);
    m_pDockSite->FloatControlBar(m_pBar, rect.TopLeft(), dwStyle);
}

void CDockContext::StartResize(int nHitTest, CPoint pt)
{
    m_pDockSite = m_pBar->m_pDockSite;
    if (!m_pBar->IsFloating() || !m_pDockSite)
        return;
    m_bDragging = FALSE;
    m_nHitTest = nHitTest;
    m_ptLast = pt;
    CFrameWnd* pMini = m_pBar->GetParentFrame();
    if (!pMini)
        return;
    CRect rcFrame;
    pMini->GetWindowRect(&rcFrame);
    CRect rcBar;
    m_pBar->GetWindowRect(&rcBar);
    m_rectActualFrameSize = rcFrame;
    m_rectRequestedSize = rcBar;
    m_rectActualSize = rcBar;
    // Border widths are stored here as positive distances, unlike the signed values StartDrag puts
    // in the same field. A frame left of 100 and a bar left of 104 give 4, and Stretch relies on
    // that sign.
    m_rectFrameBorders = CRect(rcBar.left - rcFrame.left, rcBar.top - rcFrame.top, rcFrame.right - rcBar.right,
                               rcFrame.bottom - rcBar.bottom);
    InitLoop();
    DrawFocusRect();
    Track();
}

// The requested rectangle follows the mouse exactly, while the actual one takes the size the
// layout returns. Keeping them apart lets small moves add up until the layout yields a different
// size.
void CDockContext::Stretch(CPoint pt)
{
    CPoint offset(pt.x - m_ptLast.x, pt.y - m_ptLast.y);
    switch (m_nHitTest) {
    case HTLEFT: m_rectRequestedSize.left += offset.x; break;
    case HTRIGHT: m_rectRequestedSize.right += offset.x; break;
    case HTTOP: m_rectRequestedSize.top += offset.y; break;
    case HTBOTTOM: m_rectRequestedSize.bottom += offset.y; break;
    default: break;
    }
    m_ptLast = pt;
    BOOL bHorzEdge = m_nHitTest == HTLEFT || m_nHitTest == HTRIGHT;
    int nLength = bHorzEdge ? m_rectRequestedSize.Width() : m_rectRequestedSize.Height();
    // Dragging an edge past its opposite makes the length negative, so it is clamped to 0. That
    // also keeps it clear of the -1 which StartDrag passes with LM_MRUWIDTH.
    CSize size = m_pBar->CalcDynamicLayout(std::max(nLength, 0), bHorzEdge ? LM_HORZ : (LM_HORZ | LM_LENGTHY));
    CRect rc = m_rectActualSize;
    // The edge opposite the dragged one stays fixed. Dragging the left edge of a bar spanning 100
    // to 300 to a layout width of 150 gives 150 to 300.
    if (m_nHitTest == HTLEFT)
        rc.left = rc.right - size.cx;
    else
        rc.right = rc.left + size.cx;
    if (m_nHitTest == HTTOP)
        rc.top = rc.bottom - size.cy;
    else
        rc.bottom = rc.top + size.cy;
    m_rectActualSize = rc;
    m_rectActualFrameSize = CRect(rc.left - m_rectFrameBorders.left, rc.top - m_rectFrameBorders.top,
                                  rc.right + m_rectFrameBorders.right, rc.bottom + m_rectFrameBorders.bottom);
    DrawFocusRect();
}

void CDockContext::EndResize()
{
    CancelLoop();
    BOOL bHorzEdge = m_nHitTest == HTLEFT || m_nHitTest == HTRIGHT;
    int nLength = bHorzEdge ? m_rectActualSize.Width() : m_rectActualSize.Height();
    // The same layout request as in Stretch, now with LM_COMMIT and the length last shown rather
    // than the raw mouse length.
    m_pBar->CalcDynamicLayout(nLength, (bHorzEdge ? LM_HORZ : (LM_HORZ | LM_LENGTHY)) | LM_COMMIT);
    // The frame is moved without being sized, which matters when the left or top edge was dragged;
    // RecalcLayout follows once the new position is set.
    if (CFrameWnd* pMini = m_pBar->GetParentFrame()) {
        ::SetWindowPos(pMini->m_hWnd, nullptr, m_rectActualFrameSize.left, m_rectActualFrameSize.top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        pMini->RecalcLayout();
    }
}

void CDockContext::ToggleDocking()
{
    m_pDockSite = m_pBar->m_pDockSite;
    if (!m_pDockSite)
        return;
    if (m_pBar->IsFloating()) {
        UINT nID = m_uMRUDockID;
        // With no remembered dock bar, the first side the bar allows is taken in table order. A
        // bar allowing left and right goes to the left.
        if (!nID) {
            static const struct { DWORD s; UINT id; } sides[] = {{CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP},
                                                                 {CBRS_ALIGN_BOTTOM, AFX_IDW_DOCKBAR_BOTTOM},
                                                                 {CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_LEFT},
                                                                 {CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_RIGHT}};
            for (const auto& side : sides)
                if (m_pBar->m_dwDockStyle & side.s) {
                    nID = side.id;
                    break;
                }
        }
        CDockBar* pDock = DYNAMIC_DOWNCAST(CDockBar, m_pDockSite->GetControlBar(nID));
        if (!pDock)
            return;
        // The remembered position is relative to the dock bar's client area, so it is converted to
        // screen coordinates before redocking.
        CRect rect = m_rectMRUDockPos;
        pDock->ClientToScreen(&rect);
        m_pDockSite->ReDockControlBar(m_pBar, pDock, &rect);
    } else {
        CPoint pt = m_ptMRUFloatPos;
        // The constructor's (0, 0) stands for no remembered position, and the bar then floats at
        // its current place on screen. Likewise, a zero floating style falls back to
        // CBRS_ALIGN_TOP.
        if (pt.x == 0 && pt.y == 0) {
            CRect rc;
            m_pBar->GetWindowRect(&rc);
            pt = rc.TopLeft();
        }
        m_pDockSite->FloatControlBar(m_pBar, pt, m_dwMRUFloatStyle ? m_dwMRUFloatStyle : CBRS_ALIGN_TOP);
    }
    m_pDockSite->RecalcLayout();
}
