// The scrolling view.
#include "afx/afxwin.h"
#include <algorithm>

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

const SIZE CScrollView::sizeDefault = {0, 0};

CScrollView::CScrollView()
    : m_nMapMode(0), m_totalDev(0, 0), m_pageDev(0, 0), m_lineDev(0, 0), m_bInsideUpdate(FALSE)
{
}

CScrollView::~CScrollView() = default;

// Missing page sizes become a tenth of the total and missing line sizes a tenth of the page: a
// total of 1000 by 800 gives 100 by 80 and 10 by 8. The page must be settled first. Sizes are kept
// as given, without conversion by nMapMode.
void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine)
{
    m_nMapMode = nMapMode;
    m_totalDev = CSize(std::max(0L, sizeTotal.cx), std::max(0L, sizeTotal.cy));
    m_pageDev = sizePage;
    m_lineDev = sizeLine;
    if (m_pageDev.cx <= 0) m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy <= 0) m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx <= 0) m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy <= 0) m_lineDev.cy = m_pageDev.cy / 10;
    if (m_hWnd) UpdateBars();
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const
{
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

CPoint CScrollView::GetDeviceScrollPosition() const
{
    return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
}

// Expressed as a move from the present position, so OnScrollBy keeps the target inside the range.
void CScrollView::ScrollToPosition(POINT pt)
{
    CPoint cur = GetDeviceScrollPosition();
    OnScrollBy(CSize(pt.x - cur.x, pt.y - cur.y), TRUE);
}

// Fits ranges, positions and visibility of both bars to the client area. Showing one bar shrinks
// the client and may make the other necessary, so up to three passes are made; the limit keeps two
// bars that depend on each other from switching for ever.
void CScrollView::UpdateBars()
{
    if (!m_hWnd) return;
    // Showing a bar sends WM_SIZE at once, and OnSize comes back here. The value 2 tells the
    // running pass to measure again.
    if (m_bInsideUpdate) {
        // a bar shown or hidden here changed the client: once more after this
        m_bInsideUpdate = 2;
        return;
    }
    for (int pass = 0; pass < 3; ++pass) {
        m_bInsideUpdate = TRUE;
        RECT rc;
        ::GetClientRect(m_hWnd, &rc);
        const int client[2] = {rc.right - rc.left, rc.bottom - rc.top};
        const LONG total[2] = {m_totalDev.cx, m_totalDev.cy};
        const int bars[2] = {SB_HORZ, SB_VERT};
        BOOL bNeeded[2];
        CSize move(0, 0);
        for (int i = 0; i < 2; ++i) {
            bNeeded[i] = total[i] > client[i];
            // With a total of 1000 and a client of 400 the last position is 600; an old position
            // of 700 gives a move of -100.
            int limit = bNeeded[i] ? (int)(total[i] - client[i]) : 0;
            int pos = GetScrollPos(bars[i]);
            int want = std::min(std::max(pos, 0), limit);
            (i == 0 ? move.cx : move.cy) = want - pos;
        }
        // a position beyond the new range scrolls back while the old range
        // still holds it
        if (move.cx || move.cy) OnScrollBy(move, TRUE);
        for (int i = 0; i < 2; ++i) {
            // The range ends at total - 1 and the page is the client size, so the bar's own limit,
            // 999 - 399, is the same 600 as above. An unneeded bar gets an empty range and is then
            // hidden or disabled.
            SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, bNeeded[i] ? (int)total[i] - 1 : 0,
                          bNeeded[i] ? (UINT)client[i] : 0, 0, 0};
            SetScrollInfo(bars[i], &si, TRUE);
            EnableScrollBarCtrl(bars[i], bNeeded[i]);
        }
        BOOL bAgain = m_bInsideUpdate == 2;
        m_bInsideUpdate = FALSE;
        if (!bAgain) break;
    }
}

// Clamps the new position to the range and answers whether it differs from the old one. With
// bDoScroll FALSE it only tests. From 90 with a limit of 100, a step of 30 ends at 100.
BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    int x = GetScrollPos(SB_HORZ), y = GetScrollPos(SB_VERT);
    const int xOrig = x, yOrig = y;
    x = std::min(std::max(x + (int)sizeScroll.cx, 0), GetScrollLimit(SB_HORZ));
    y = std::min(std::max(y + (int)sizeScroll.cy, 0), GetScrollLimit(SB_VERT));
    if (x == xOrig && y == yOrig) return FALSE;
    if (bDoScroll) {
        // The content moves against the position: scrolling down by 10 shifts the picture up by
        // 10.
        ScrollWindow(-(x - xOrig), -(y - yOrig));
        if (x != xOrig) SetScrollPos(SB_HORZ, x);
        if (y != yOrig) SetScrollPos(SB_VERT, y);
    }
    return TRUE;
}

// The low byte of nScrollCode is the horizontal action and the high byte the vertical one. The
// value 0xFF that the callers put in the other byte matches no case and moves nothing.
BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    CPoint cur = GetDeviceScrollPosition();
    CSize delta(0, 0);
    auto step = [&](BYTE code, int bar, int page, int line, int pos) -> int {
        switch (code) {
        case SB_TOP: return -pos;
        case SB_BOTTOM: return GetScrollLimit(bar) - pos;
        case SB_LINEUP: return -line;
        case SB_LINEDOWN: return line;
        case SB_PAGEUP: return -page;
        case SB_PAGEDOWN: return page;
        case SB_THUMBTRACK: {
            // The message carries only 16 bits of the thumb position, so the full one is asked
            // for; nPos serves if that fails.
            SCROLLINFO si{sizeof si, SIF_TRACKPOS};
            return GetScrollInfo(bar, &si, SIF_TRACKPOS) ? si.nTrackPos - pos : (int)nPos - pos;
        }
        default: return 0;
        }
    };
    delta.cx = step(LOBYTE(nScrollCode), SB_HORZ, m_pageDev.cx, m_lineDev.cx, cur.x);
    delta.cy = step(HIBYTE(nScrollCode), SB_VERT, m_pageDev.cy, m_lineDev.cy, cur.y);
    if (delta.cx == 0 && delta.cy == 0) return FALSE;
    BOOL bResult = OnScrollBy(delta, bDoScroll);
    // Paints at once, so that the picture follows while the mouse button is held.
    if (bResult && bDoScroll) UpdateWindow();
    return bResult;
}

void CScrollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    UpdateBars();
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar && pScrollBar != GetScrollBarCtrl(SB_HORZ)) return;  // another control's
    OnScroll(MAKEWORD(nSBCode, 0xFF), nPos);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar && pScrollBar != GetScrollBarCtrl(SB_VERT)) return;
    OnScroll(MAKEWORD(0xFF, nSBCode), nPos);
}

BOOL CScrollView::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // One notch towards the user is -120 and gives +3 lines. The division comes first, so less
    // than a full notch gives 0 and is left unhandled.
    int lines = -zDelta / WHEEL_DELTA * 3;
    if (lines == 0) return FALSE;
    // Without a vertical range the wheel scrolls sideways.
    BOOL bVert = GetScrollLimit(SB_VERT) > 0;
    CSize d = bVert ? CSize(0, lines * m_lineDev.cy) : CSize(lines * m_lineDev.cx, 0);
    BOOL b = OnScrollBy(d, TRUE);
    if (b) UpdateWindow();
    return b;
}
