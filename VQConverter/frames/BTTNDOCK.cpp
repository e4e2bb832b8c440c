// The button drag tracker (see BTTNDOCK.h).
#include "BTTNDOCK.h"

// Drags a frame over the locked desktop in a message loop of its own. Track paints what is
// pending, takes the lock and a DC, draws the first frame and enters RunLoop. Each way out of
// RunLoop passes through CancelLoop, which gives back only what its flags and the DC pointer say
// is held.
CButtonDockTracker::CButtonDockTracker(CWnd* pOwner)
    : m_pOwner(pOwner), m_ptLast(0, 0), m_rect(0, 0, 0, 0), m_rectLast(0, 0, 0, 0), m_sizeLast(0, 0), m_pDC(nullptr)
{
}

CButtonDockTracker::~CButtonDockTracker()
{
    CancelLoop();
}

void CButtonDockTracker::DrawFrame(BOOL bRemove)
{
    if (!m_pDC)
        return;
    CSize size(0, 0);
    if (!bRemove)
        size = CSize(::GetSystemMetrics(SM_CXFRAME) - ::GetSystemMetrics(SM_CXBORDER),
                     ::GetSystemMetrics(SM_CYFRAME) - ::GetSystemMetrics(SM_CYBORDER));
    HBRUSH hHalftone = CDC::GetHalftoneBrush();
    // Dragging inverts pixels, so the last rectangle and size must be exactly those on screen to
    // be erased; size 0 draws no new frame.
    m_pDC->DrawDragRect(&m_rect, size, &m_rectLast, m_sizeLast, hHalftone, hHalftone);
    m_rectLast = m_rect;
    m_sizeLast = size;
}

void CButtonDockTracker::CancelLoop()
{
    DrawFrame(TRUE);
    if (m_bCaptured) {
        // Cleared first, since ReleaseCapture notifies windows at once.
        m_bCaptured = FALSE;
        if (m_pOwner && ::GetCapture() == m_pOwner->GetSafeHwnd())
            ::ReleaseCapture();
    }
    if (m_bLocked) {
        m_bLocked = FALSE;
        ::LockWindowUpdate(nullptr);
    }
    if (m_pDC) {
        ::ReleaseDC(::GetDesktopWindow(), m_pDC->Detach());
        delete m_pDC;
        m_pDC = nullptr;
    }
}

BOOL CButtonDockTracker::Track(RECT& rc, CPoint ptStart)
{
    // what waits to be painted is painted now, not over the frame later
    MSG msg;
    // The limit ends the loop when a window never validates its area and WM_PAINT keeps coming.
    for (int n = 0; n < 1000 && ::PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE); ++n) {
        if (!::GetMessageA(&msg, nullptr, WM_PAINT, WM_PAINT))
            return FALSE;
        ::DispatchMessageA(&msg);
    }
    m_ptLast = ptStart;
    m_rect = rc;
    HWND hDesktop = ::GetDesktopWindow();
    // Only one window can be locked at a time. If this fails there is no DC and the drag runs
    // without a visible frame.
    if (::LockWindowUpdate(hDesktop)) {
        m_bLocked = TRUE;
        if (HDC hdc = ::GetDCEx(hDesktop, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE)) {
            m_pDC = new CDC;
            m_pDC->Attach(hdc);
        }
    }
    m_rectLast.SetRectEmpty();
    m_sizeLast = CSize(0, 0);
    DrawFrame(FALSE);
    const BOOL bResult = RunLoop();
    // Written after a cancel too, so callers must go by the result.
    rc = m_rect;
    return bResult;
}

BOOL CButtonDockTracker::RunLoop()
{
    if (::GetCapture() || !m_pOwner || !m_pOwner->GetSafeHwnd()) {
        CancelLoop();
        return FALSE;
    }
    const HWND hOwner = m_pOwner->GetSafeHwnd();
    ::SetCapture(hOwner);
    m_bCaptured = TRUE;
    MSG msg;
    while (::GetCapture() == hOwner) {
        // WM_QUIT is posted again for the outer message loop.
        if (!::GetMessageA(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            CancelLoop();
            return FALSE;
        }
        switch (msg.message) {
        case WM_MOUSEMOVE: {
            // The casts keep the sign: left of the client area, 0xFFF6 means -10.
            POINT pt = {static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
            ::ClientToScreen(msg.hwnd, &pt);
            m_rect.OffsetRect(pt.x - m_ptLast.x, pt.y - m_ptLast.y);
            m_ptLast = pt;
            DrawFrame(FALSE);
            break;
        }
        case WM_LBUTTONUP:
            CancelLoop();
            return TRUE;
        case WM_RBUTTONDOWN:
            CancelLoop();
            return FALSE;
        default:
            ::DispatchMessageA(&msg);
            break;
        }
    }
    CancelLoop();
    return FALSE;
}
