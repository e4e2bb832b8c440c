// The drawing driver's window control and driver windows (bwnd.h).
#include "NXBDRIVE/bwnd.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CWin.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/binit.h"
#include "BRENORST/ltrace.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const COLORREF kDspRectColor = RGB(255, 128, 0);

// Coordinates are worked out in 64 bits and brought back to LONG here; a value out of range stops
// at the nearer limit instead of wrapping round.
LONG Sat(long long v)
{
    if (v > 0x7FFFFFFFLL) return BGB_INT_MAX;
    if (v < -0x80000000LL) return BGB_INT_MIN;
    return (LONG)v;
}

// Division that rounds down for a positive divisor, where C++ rounds toward zero. For -7 / 4 the
// language gives -1 with remainder -3, and the step down makes it -2. Without it the pixels on
// either side of zero would share one position.
long long FloorDiv(long long a, long long b)
{
    long long q = a / b;
    if ((a % b) != 0 && a < 0) --q;
    return q;
}

BWD_CCtrl* Ctrl() { return BWD_CCtrl::Get(); }

CScrollView* ScrollViewOf(CWnd* p) { return p ? DYNAMIC_DOWNCAST(CScrollView, p) : nullptr; }

void ClientSize(HWND h, int* cw, int* ch)
{
    RECT rc = {0, 0, 0, 0};
    if (h) ::GetClientRect(h, &rc);
    *cw = rc.right - rc.left;
    *ch = rc.bottom - rc.top;
}

// The result is at least 1 even without a window or before a ratio is set, so callers can divide
// by it.
int Zrat(const BGB_CWin* w)
{
    int z = w ? w->GetZrat() : 1;
    return z < 1 ? 1 : z;
}

// The paper's integer area.
BOOL PaperInt(const BGB_CWin* w, tagIAREA* a)
{
    const BGB_CZum* zum = w ? w->GetZum() : nullptr;
    if (!zum) return FALSE;
    bcmnRealToIntArea(zum->GetCoordRec(), zum->GetPaperArea(), a);
    return TRUE;
}

// The ratio and origin that show the paper whole (a twentieth of margin on
// each side) in a client of cw x ch pixels.
BOOL FitPaper(const BGB_CWin* w, int cw, int ch, int* z, LONG* ox, LONG* oy)
{
    tagIAREA a;
    if (cw <= 0 || ch <= 0 || !PaperInt(w, &a)) return FALSE;
    long long pw = std::max(1LL, (long long)a.right - a.left), ph = std::max(1LL, (long long)a.top - a.bottom);
    // The ratio is drawing units per pixel, and the tighter direction decides. Paper of 1000 x 500
    // in a client of 300 x 200 needs 3.67 and 2.75, so 4 after rounding up, if the minimum allows
    // it. The origin is the top left corner with y growing upwards: x = 500 - 600 = -100 and y =
    // 250 + 400 = 650.
    double need = std::max(pw * 1.1 / cw, ph * 1.1 / ch);
    double zz = std::ceil(need);
    if (!(zz >= BGB_ZRAT_MIN)) zz = BGB_ZRAT_MIN;
    if (zz > 2147483647.0) zz = 2147483647.0;
    long long zi = (long long)zz;
    long long cx = ((long long)a.left + a.right) / 2, cy = ((long long)a.bottom + a.top) / 2;
    *z = (int)zi;
    *ox = Sat(cx - (long long)cw * zi / 2);
    *oy = Sat(cy + (long long)ch * zi / 2);
    return TRUE;
}

} // namespace

// ---------------------------------------------------------------------------
// Driver windows

BWD_CWnd::BWD_CWnd(WORD zid, WORD wid, CWnd* pView, int kind)
    : m_rcClient{0, 0, 0, 0}, m_bOwnerDraw(TRUE), m_nOwnerDrawLock(0), m_hOwnDC(nullptr), m_wZid(zid), m_wWid(wid),
      m_nKind(kind), m_pView(pView), m_hWnd(pView ? pView->GetSafeHwnd() : nullptr), m_nSizeDepth(0), m_total{0, 0},
      m_page{0, 0}, m_line{0, 0}, m_bSettingSizes(FALSE), m_bScrolledWhileSetting(FALSE), m_bRedrawReq(FALSE),
      m_nRedrawState(BWD_REDRAW_DONE)
{
    if (m_hWnd) ::GetClientRect(m_hWnd, &m_rcClient);
}

BWD_CWnd::~BWD_CWnd()
{
    // The DC must go back to the window it came from, hence the test of both handles.
    if (m_hOwnDC && m_hWnd) ::ReleaseDC(m_hWnd, m_hOwnDC);
    // The control keeps plain pointers to driver windows, which would dangle after this. It may
    // itself be gone at the end of the program, so it is tested.
    if (BWD_CCtrl* c = Ctrl()) c->ForgetWnd(this);
}

// The record is looked up by its ids on each call and not held, so the result can be null once the
// record is gone; callers test it.
BGB_CWin* BWD_CWnd::GetWin() const { return bgbWidToPtr(m_wZid, m_wWid); }

BGB_CZum* BWD_CWnd::GetZum() const { return bgbZidToPtr(m_wZid); }

void BWD_CWnd::EnterOnSize()
{
    ++m_nSizeDepth;
    ltraceCall("BWD_CWnd::EnterOnSize", "%u", m_wWid);
}

void BWD_CWnd::ReleaseOnSize()
{
    // Calls nest with EnterOnSize; a surplus release leaves the depth at 0.
    if (m_nSizeDepth > 0) --m_nSizeDepth;
    ltraceCall("BWD_CWnd::ReleaseOnSize", "%u", m_wWid);
}

// Gives the drawing coordinates of scroll position 0,0, with the paper's centre in the middle of
// the scroll range. For paper from 0 to 1000, ratio 2 and a total of 1500 pixels, x is 500 - 1500
// = -1000, and the range runs on to 2000. The vertical part is added because y grows upwards.
// Without a paper both values are 0.
void BWD_CWnd::AreaOrigin(long long* x, long long* y) const
{
    BGB_CWin* w = GetWin();
    tagIAREA a;
    if (!PaperInt(w, &a)) {
        *x = *y = 0;
        return;
    }
    long long z = Zrat(w);
    long long cx = ((long long)a.left + a.right) / 2, cy = ((long long)a.bottom + a.top) / 2;
    *x = cx - (long long)m_total.cx * z / 2;
    *y = cy + (long long)m_total.cy * z / 2;
}

void BWD_CWnd::SetScrollSizes(SIZE total, SIZE page, SIZE line, BOOL)
{
    ltraceCall("BWD_CWnd::SetScrollSizes", "%ld,%ld,%ld,%ld,%ld,%ld", total.cx, total.cy, page.cx, page.cy, line.cx,
               line.cy);
    // The total is stored before the view is touched and even without a view, since AreaOrigin
    // works from it.
    m_total = total;
    m_page = page;
    m_line = line;
    CScrollView* v = ScrollViewOf(m_pView);
    if (!v || !v->GetSafeHwnd()) return;
    // The view may scroll itself while its range changes. The flag makes Scroll refuse that and
    // only take note of it, so the origin stays and SyncScrollPos then sets the bars from it.
    m_bSettingSizes = TRUE;
    m_bScrolledWhileSetting = FALSE;
    v->SetScrollSizes(MM_TEXT, total, page, line);
    m_bSettingSizes = FALSE;
    SyncScrollPos();
    // a position the new range cut moved the pixels, not the origin
    if (m_bScrolledWhileSetting) SetInvalidate();
}

void BWD_CWnd::SyncScrollPos()
{
    CWnd* v = m_pView;
    BGB_CWin* w = GetWin();
    if (!v || !v->GetSafeHwnd() || !w) return;
    long long ax, ay;
    AreaOrigin(&ax, &ay);
    LONG ox, oy;
    w->GetOrigin(&ox, &oy);
    long long z = Zrat(w);
    // The position is the distance in pixels from the corner of the scroll range to the window's
    // origin. With the corner at -1000, the origin at 0 and ratio 2 it is 500. Vertically the
    // difference is reversed, as positions grow downwards and y upwards.
    long long want[2] = {FloorDiv((long long)ox - ax, z), FloorDiv(ay - (long long)oy, z)};
    const int bars[2] = {SB_HORZ, SB_VERT};
    for (int i = 0; i < 2; ++i) {
        long long limit = v->GetScrollLimit(bars[i]);
        // An origin outside the range leaves the bar at its end; the origin itself is not changed
        // here.
        long long p = std::min(std::max(want[i], 0LL), limit);
        if (p != v->GetScrollPos(bars[i])) v->SetScrollPos(bars[i], (int)p, TRUE);
    }
}

// Moves the origin by a distance in pixels and tells whether there is any movement. With bDoScroll
// FALSE it only answers the question. Neither the bars nor the pixels are moved here.
BOOL BWD_CWnd::Scroll(SIZE sizeScroll, BOOL bDoScroll)
{
    ltraceCall("BWD_CWnd::Scroll", "%ld,%ld,%d", sizeScroll.cx, sizeScroll.cy, bDoScroll);
    if (m_bSettingSizes) {
        m_bScrolledWhileSetting = TRUE;
        return FALSE;
    }
    CWnd* v = m_pView;
    BGB_CWin* w = GetWin();
    if (!v || !v->GetSafeHwnd() || !w) return FALSE;
    long long d[2];
    const int bars[2] = {SB_HORZ, SB_VERT};
    const long long want[2] = {sizeScroll.cx, sizeScroll.cy};
    for (int i = 0; i < 2; ++i) {
        long long cur = v->GetScrollPos(bars[i]), limit = v->GetScrollLimit(bars[i]);
        // The step is cut to what the range still allows: at position 90 of 100 a wish for 30
        // gives 10. The origin must move by the cut step, or it would drift away from the bars.
        d[i] = std::min(std::max(cur + want[i], 0LL), limit) - cur;
    }
    if (d[0] == 0 && d[1] == 0) return FALSE;
    if (bDoScroll) {
        LONG ox, oy;
        w->GetOrigin(&ox, &oy);
        long long z = Zrat(w);
        // Scrolling down lowers the origin, because y grows upwards.
        w->SetOrigin(Sat((long long)ox + d[0] * z), Sat((long long)oy - d[1] * z));
    }
    return TRUE;
}

void BWD_CWnd::SetNewClntRect()
{
    ltraceCall("BWD_CWnd::SetNewClntRect", "%u", m_wWid);
    SyncScrollPos();
}

void BWD_CWnd::SetResizeRedrawReq(const RECT* rc)
{
    ltraceCall("BWD_CWnd::SetResizeRedrawReq", "%u", m_wWid);
    // The request stays set until a Redraw pass ends without being stopped. A null rectangle
    // invalidates the whole client area.
    m_bRedrawReq = TRUE;
    if (m_hWnd) ::InvalidateRect(m_hWnd, rc, TRUE);
}

void BWD_CWnd::SetRedrawReq()
{
    // Marks the picture as due without invalidating anything, and brings the bars in line with the
    // origin.
    m_bRedrawReq = TRUE;
    SyncScrollPos();
}

void BWD_CWnd::SetInvalidate()
{
    ltraceCall("BWD_CWnd::SetInvalidate", "%u", m_wWid);
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

namespace {
// Stops a pan's pass when the next mouse move already waits.
BOOL MoveWaits(void* user)
{
    MSG msg;
    // The message is only looked at and stays in the queue, so the normal message loop still gets
    // the move.
    return ::PeekMessageA(&msg, (HWND)user, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE);
}
} // namespace

int BWD_CWnd::Redraw(CDC* pDC, int mode)
{
    ltraceCall("BWD_CWnd::Redraw", "%u,%d", m_wWid, mode);
    BGB_CWin* w = GetWin();
    BGB_CZum* zum = GetZum();
    // Set before the tests, so a call without a window, drawing or DC reports a finished pass.
    m_nRedrawState = BWD_REDRAW_DONE;
    if (!w || !zum || !pDC || !pDC->GetSafeHdc()) return m_nRedrawState;
    LONG ox, oy;
    w->GetOrigin(&ox, &oy);
    double z = Zrat(w);
    BDP_CBaseDC dc(zum, pDC->GetSafeHdc());
    dc.SetMapping(ox, oy, z, z);
    // Only mode 1 can be interrupted by a waiting mouse move; in other modes no stop procedure is
    // set.
    if (mode == 1) dc.SetStopProc(&MoveWaits, m_hWnd);
    BOOL done = dc.Play(1, 1, 1);
    m_lastStat = dc.GetStat();
    // A stopped pass has left part of the picture undrawn, so the request stays set for a later
    // pass. Any other end clears it.
    if (!done && m_lastStat.stopped) {
        m_nRedrawState = BWD_REDRAW_STOPPED;
        m_bRedrawReq = TRUE;
    } else {
        m_bRedrawReq = FALSE;
    }
    return m_nRedrawState;
}

void BWD_CWnd::SetArea(int zrat, LONG ox, LONG oy)
{
    BGB_CWin* w = GetWin();
    if (!w) return;
    // Compared before the ratio is set, as the old value is lost afterwards. Ratio and origin must
    // both be in the record before the scroll part below, which reads them back.
    BOOL bNewRatio = zrat != w->GetZrat();
    if (bNewRatio) w->SetZrat(zrat);
    w->SetOrigin(ox, oy);
    int cw, ch;
    ClientSize(m_hWnd, &cw, &ch);
    long long pw, ph;
    SIZE total;
    // The size of the scroll range depends on the ratio, so a mere pan keeps the range and moves
    // just the bars. The same happens when no range can be worked out. SetScrollSizes syncs the
    // bars itself.
    if (bNewRatio && bwndPaperPixels(w, zrat, &pw, &ph) &&
        bwndScrollTotal(pw, ph, zrat, Ctrl() ? Ctrl()->GetWindowMetric() : 0, cw, ch, &total))
        SetScrollSizes(total, SIZE{cw / 2, ch / 2}, SIZE{cw / 10, ch / 10}, TRUE);
    else
        SyncScrollPos();
    SetInvalidate();
    AfterMove();
}

// A moved drawing window changes the rectangle shown in the overview, and a moved magnifier
// changes its stored area. Paths that move the origin outside this function have to call it
// themselves.
void BWD_CWnd::AfterMove()
{
    BWD_CCtrl* c = Ctrl();
    if (!c) return;
    if (m_nKind == BWD_KIND_DRAW) c->UpdateLookDnDspRtg();
    if (m_nKind == BWD_KIND_ZOOMUP) c->SetZoomUpArea(m_wZid);
}

// Changes the ratio so that one point stays at its pixel: the given point, or the centre of the
// client when keep is null. With origin x 0, ratio 4 and a point at 400, the pixel is 100; at
// ratio 2 the new origin is 400 - 200 = 200, and the point is at pixel 100 again.
void BWD_CWnd::ChangeZrat(int zrat, const tagPT* keep)
{
    ltraceCall("BWD_CWnd::ChangeZrat", "%u,%d", m_wWid, zrat);
    BGB_CWin* w = GetWin();
    if (!w) return;
    long long z0 = Zrat(w), z1 = std::max(zrat, BGB_ZRAT_MIN);
    LONG ox, oy;
    w->GetOrigin(&ox, &oy);
    int cw, ch;
    ClientSize(m_hWnd, &cw, &ch);
    long long kx, ky, px, py;
    if (keep) {
        kx = keep->x;
        ky = keep->y;
        px = FloorDiv(kx - ox, z0);
        py = FloorDiv((long long)oy - ky, z0);
    } else {
        px = cw / 2;
        py = ch / 2;
        kx = (long long)ox + px * z0;
        ky = (long long)oy - py * z0;
    }
    SetArea((int)z1, Sat(kx - px * z1), Sat(ky + py * z1));
}

void BWD_CWnd::FreeZrat()
{
    ltraceCall("BWD_CWnd::FreeZrat", "%u", m_wWid);
    BGB_CWin* w = GetWin();
    int cw, ch, z;
    LONG ox, oy;
    ClientSize(m_hWnd, &cw, &ch);
    if (!w || !FitPaper(w, cw, ch, &z, &ox, &oy)) return;
    w->SetZrat(z);
    w->SetOrigin(ox, oy);
    // Noted after SetOrigin, because NoteFit reads the origin back from the record.
    NoteFit(z, cw, ch);
    // The whole paper is in view, so a range of one pixel leaves nothing to scroll.
    SetScrollSizes(SIZE{1, 1}, SIZE{cw / 2, ch / 2}, SIZE{cw / 10, ch / 10}, TRUE);
    SetInvalidate();
    AfterMove();
}

void BWD_CWnd::SetCurClntRect()
{
    ltraceCall("BWD_CWnd::SetCurClntRect", "%u", m_wWid);
    if (BWD_CCtrl* c = Ctrl()) c->m_rcCurClient = m_rcClient;
}

void BWD_CWnd::SetCurID()
{
    ltraceCall("BWD_CWnd::SetCurID", "%u,%u", m_wZid, m_wWid);
    BGB_sCSys.SetCurZid(m_wZid, m_wWid);
}

void BWD_CWnd::SetGridInf(int mode) { ltraceCall("BWD_CWnd::SetGridInf", "%u,%d", m_wWid, mode); }

void BWD_CWnd::SetEntity()
{
    ltraceCall("BWD_CWnd::SetEntity", "%u", m_wWid);
    // A plain pointer without ownership; ForgetWnd clears it when this window object dies.
    if (BWD_CCtrl* c = Ctrl()) c->m_pEntity = this;
}

// Takes the step in pixels, moves the origin and shifts the pixels already drawn, so that just the
// uncovered strip needs painting. A step of 60 to the right at ratio 4 is 240 units, and the
// picture moves 60 pixels to the left.
void BWD_CWnd::KeyScroll(int dx, int dy)
{
    BGB_CWin* w = GetWin();
    if (!w || !m_hWnd) return;
    long long z = Zrat(w);
    LONG lx = Sat(dx * z), ly = Sat(-(long long)dy * z);
    // Any result but 1 ends the step here, before pixels and bars are touched. The distances go in
    // by address, and the pixel shift is taken from them after the call.
    if (bcmnMoveAUIntOrigin(w, &lx, &ly, 1) != 1) return;
    ::ScrollWindow(m_hWnd, (int)(-lx / z), (int)(ly / z), nullptr, nullptr);
    ::UpdateWindow(m_hWnd);
    SyncScrollPos();
    AfterMove();
}

void BWD_CWnd::KeyScrollHorz(int dir)
{
    ltraceCall("BWD_CWnd::KeyScrollHorz", "%u,%d", m_wWid, dir);
    int cw, ch;
    ClientSize(m_hWnd, &cw, &ch);
    // A tenth of the client, so 64 pixels for a width of 640. The lower limit keeps a client under
    // ten pixels from giving a step of 0. A dir other than 0 goes right.
    int step = std::max(1, cw / 10);
    KeyScroll(dir ? step : -step, 0);
}

void BWD_CWnd::KeyScrollVert(int dir)
{
    ltraceCall("BWD_CWnd::KeyScrollVert", "%u,%d", m_wWid, dir);
    int cw, ch;
    ClientSize(m_hWnd, &cw, &ch);
    // The same tenth for the height; a dir other than 0 goes down.
    int step = std::max(1, ch / 10);
    KeyScroll(0, dir ? step : -step);
}

// ---------------------------------------------------------------------------
// Driver functions

void BWD_CWnd::NoteFit(int zrat, int cw, int ch)
{
    BGB_CWin* w = GetWin();
    if (!w) return;
    m_bFitted = TRUE;
    m_nFitZrat = zrat;
    // The origin is read back from the record, so callers set it first. The ratio is handed in
    // instead, since bwndOptimizeZrat calls this before the record has the new one.
    w->GetOrigin(&m_fitOrigin[0], &m_fitOrigin[1]);
    m_fitClient[0] = cw;
    m_fitClient[1] = ch;
}

// TRUE while ratio and origin are still those of the last noted fit, so nobody has zoomed or
// panned since. pSameClient is written only if a fit was noted, so the caller gives it a start
// value.
BOOL BWD_CWnd::IsFitKept(int cw, int ch, BOOL* pSameClient) const
{
    BGB_CWin* w = GetWin();
    LONG ox, oy;
    if (!w || !m_bFitted) return FALSE;
    w->GetOrigin(&ox, &oy);
    *pSameClient = cw == m_fitClient[0] && ch == m_fitClient[1];
    return w->GetZrat() == m_nFitZrat && ox == m_fitOrigin[0] && oy == m_fitOrigin[1];
}

// Returns 1 with a new ratio in pZrat, or 0 when the window keeps its ratio or none can be found.
// The origin is set here, the ratio is left to the caller.
int bwndOptimizeZrat(BWD_CWnd* pWnd, int* pZrat)
{
    BGB_CWin* w = pWnd ? pWnd->GetWin() : nullptr;
    if (!w || !pZrat) return 0;
    int cw, ch;
    ClientSize(pWnd->GetHwnd(), &cw, &ch);
    BOOL bSameClient = FALSE;
    // A ratio already set is kept, with one exception: an untouched fit whose client has changed
    // size is fitted again. So a resize follows the paper until the first zoom or pan, and after
    // that leaves the view alone.
    if (w->GetZrat() >= BGB_ZRAT_MIN && !(pWnd->IsFitKept(cw, ch, &bSameClient) && !bSameClient)) return 0;
    int z;
    LONG ox, oy;
    if (pWnd->GetKind() == BWD_KIND_ZOOMUP) {
        // a quarter of the ratio of the window it follows, about that
        // window's centre
        BWD_CCtrl* c = Ctrl();
        BWD_SubWin* s = c ? c->GetZoomUp(pWnd->GetZid()) : nullptr;
        BGB_CWin* f = s && s->wTargetWid ? bgbWidToPtr(pWnd->GetZid(), s->wTargetWid) : nullptr;
        // If the followed window has no usable ratio yet, or this client is empty, the magnifier
        // falls through to the fit of the whole paper.
        if (f && f->GetZrat() >= BGB_ZRAT_MIN && cw > 0 && ch > 0) {
            tagIAREA a;
            const RECT& fc = f->GetClntRect();
            bcmnVisibleIntArea(f, fc.right - fc.left, fc.bottom - fc.top, &a);
            // A followed window at ratio 40 gives 10; the minimum holds where the quarter would
            // fall below it.
            long long zz = std::max(f->GetZrat() / 4, BGB_ZRAT_MIN);
            long long cx = ((long long)a.left + a.right) / 2, cy = ((long long)a.bottom + a.top) / 2;
            w->SetOrigin(Sat(cx - (long long)cw * zz / 2), Sat(cy + (long long)ch * zz / 2));
            *pZrat = (int)zz;
            pWnd->NoteFit((int)zz, cw, ch);
            return 1;
        }
    }
    if (!FitPaper(w, cw, ch, &z, &ox, &oy)) return 0;
    w->SetOrigin(ox, oy);
    *pZrat = z;
    // the caller sets the ratio it is given
    pWnd->NoteFit(z, cw, ch);
    return 1;
}

BWD_CWnd* bwndGetWndObj(WORD zid, WORD wid)
{
    BGB_CWin* w = bgbWidToPtr(zid, wid);
    return w ? w->GetWndObj() : nullptr;
}

BOOL bwndPaperPixels(const BGB_CWin* win, int zrat, long long* w, long long* h)
{
    tagIAREA a;
    // Without a ratio of at least 1 there is no size in pixels. The divisions round down, so 1000
    // units at ratio 3 are 333 pixels.
    if (zrat < 1 || !PaperInt(win, &a)) return FALSE;
    *w = ((long long)a.right - a.left) / zrat;
    *h = ((long long)a.top - a.bottom) / zrat;
    return TRUE;
}

BOOL bwndScrollTotal(long long w, long long h, int zrat, int metric, int cw, int ch, SIZE* total)
{
    if (zrat < 1) return FALSE;
    // Three papers in each direction leave one paper of room on either side of it.
    long long t[2] = {3 * w, 3 * h};
    const int client[2] = {cw, ch};
    for (int i = 0; i < 2; ++i) {
        // Range plus metric, turned back into drawing units, is held to 2000000000, which fits in
        // a signed 32-bit value. At ratio 1000000 and metric 17, a total of 3000 is cut to 2000 -
        // 17 = 1983.
        if ((t[i] + metric) * (long long)zrat > 2000000000LL) t[i] = 2000000000LL / zrat - metric;
        // A range smaller than the client becomes one pixel, which means no scrolling in that
        // direction.
        if (t[i] < client[i]) t[i] = 1;
    }
    if (t[0] < 1 || t[1] < 1) return FALSE;
    total->cx = (LONG)std::min(t[0], 0x7FFFFFFFLL);
    total->cy = (LONG)std::min(t[1], 0x7FFFFFFFLL);
    return TRUE;
}

void bdspDestroyDC(BWD_CWnd* pWnd)
{
    ltraceCall("bdspDestroyDC", "%u", pWnd ? pWnd->GetWid() : 0);
    if (pWnd && pWnd->m_hOwnDC) {
        ::ReleaseDC(pWnd->GetHwnd(), pWnd->m_hOwnDC);
        // Cleared so that neither a second call nor the destructor releases the DC again.
        pWnd->m_hOwnDC = nullptr;
    }
}

void bdspOwnerDraw(BWD_CWnd* pWnd, int on)
{
    ltraceCall("bdspOwnerDraw", "%u,%d", pWnd ? pWnd->GetWid() : 0, on);
    if (pWnd) pWnd->m_bOwnerDraw = on != 0;
}

void bdspOwnerDrawLock(BWD_CWnd* pWnd)
{
    ltraceCall("bdspOwnerDrawLock", "%u", pWnd ? pWnd->GetWid() : 0);
    if (pWnd) ++pWnd->m_nOwnerDrawLock;
}

void bdspOwnerDrawUnlock(BWD_CWnd* pWnd)
{
    ltraceCall("bdspOwnerDrawUnlock", "%u", pWnd ? pWnd->GetWid() : 0);
    // Locks are counted, and an unlock without a lock changes nothing.
    if (pWnd && pWnd->m_nOwnerDrawLock > 0) --pWnd->m_nOwnerDrawLock;
}

// ---------------------------------------------------------------------------
// The window control

void BWD_CCtrl::SetNewView(CWnd* pView, int kind)
{
    ltraceCall("BWD_CCtrl::SetNewView", "%d", kind);
    // The view waits here until bwndWinObjProc takes it for the next window object; a second call
    // before that replaces it.
    m_pNewView = pView;
    m_nNewKind = kind;
}

CWnd* BWD_CCtrl::TakeNewView(int* pKind)
{
    CWnd* p = m_pNewView;
    // Without a waiting view the caller's kind keeps its value. The view is handed out once, so
    // the next window record does not get it too.
    if (p && pKind) *pKind = m_nNewKind;
    m_pNewView = nullptr;
    return p;
}

int BWD_CCtrl::GetCaptionHeight() const { return ::GetSystemMetrics(SM_CYSMCAPTION); }
int BWD_CCtrl::GetBorderWidth() const { return ::GetSystemMetrics(SM_CXSIZEFRAME); }
int BWD_CCtrl::GetWindowMetric() const { return ::GetSystemMetrics(SM_CXVSCROLL); }

BWD_CWnd* BWD_CCtrl::GetMousePos(POINT* pt) const
{
    if (pt) *pt = m_ptMouse;
    return m_pMouseWnd;
}

void BWD_CCtrl::SetMousePos(BWD_CWnd* pWnd, POINT pt)
{
    ltraceCall("BWD_CCtrl::SetMousePos", "%u,%ld,%ld", pWnd ? pWnd->GetWid() : 0, pt.x, pt.y);
    // Window and point are kept even if there is no window record; the system object's last mouse
    // place changes only with one.
    m_pMouseWnd = pWnd;
    m_ptMouse = pt;
    BGB_CWin* w = pWnd ? pWnd->GetWin() : nullptr;
    if (!w) return;
    BGB_MouseRec& r = BGB_sCSys.m_view.lastMouse;
    bcmnClientToRealPt(w, pt, &r.pt);
    r.wid = pWnd->GetWid();
    r.zid = pWnd->GetZid();
    // Comes after the test of the record, since FollowMouse uses the window's record without
    // testing it.
    FollowMouse(pWnd, pt);
}

void BWD_CCtrl::SetMouseHitTest(int nHitTest, BWD_CWnd* pWnd)
{
    m_nHitTest = nHitTest;
    m_pHitWnd = pWnd;
}

// Called from the destructor of BWD_CWnd, so the pointer serves for comparison only.
void BWD_CCtrl::ForgetWnd(BWD_CWnd* pWnd)
{
    if (m_pMouseWnd == pWnd) m_pMouseWnd = nullptr;
    if (m_pHitWnd == pWnd) m_pHitWnd = nullptr;
    if (m_pEntity == pWnd) m_pEntity = nullptr;
}

void BWD_CCtrl::EraseNearCursor() { ltraceCall("BWD_CCtrl::EraseNearCursor"); }
void BWD_CCtrl::DrawNearCursor() { ltraceCall("BWD_CCtrl::DrawNearCursor"); }
void BWD_CCtrl::DestroyDraftWin(WORD zid, WORD wid) { ltraceCall("BWD_CCtrl::DestroyDraftWin", "%u,%u", zid, wid); }
void BWD_CCtrl::DraftScrollBegin(WORD zid, WORD wid) { ltraceCall("BWD_CCtrl::DraftScrollBegin", "%u,%u", zid, wid); }
void BWD_CCtrl::DraftScrollEnd() { ltraceCall("BWD_CCtrl::DraftScrollEnd"); }

DWORD BWD_CCtrl::GetDraftDrawPos(WORD zid, WORD* pTargetZid, tagRPT* pPt)
{
    DWORD s = m_dwDraftState;
    long a;
    // A scripted value, if there is one, takes the place of the stored state for this call and
    // leaves m_dwDraftState as it is.
    if (lscriptTake("BWD_CCtrl::GetDraftDrawPos", &a)) s = (DWORD)a;
    ltraceCall("BWD_CCtrl::GetDraftDrawPos", "%u=0x%lX", zid, (unsigned long)s);
    // Bit 0x10000 of the state decides whether the drawing itself is reported as the target;
    // otherwise it is 0. The point is the last mouse place, whatever drawing it belongs to.
    if (pTargetZid) *pTargetZid = (s & 0x10000) ? zid : 0;
    if (pPt) *pPt = BGB_sCSys.m_view.lastMouse.pt;
    return s;
}

void BWD_CCtrl::SetDraftState(DWORD state)
{
    ltraceCall("BWD_CCtrl::SetDraftState", "0x%lX", (unsigned long)state);
    m_dwDraftState = state;
}

void BWD_CCtrl::DraftEraseRubb() { ltraceCall("BWD_CCtrl::DraftEraseRubb"); }

void BWD_CCtrl::DraftErase()
{
    ltraceCall("BWD_CCtrl::DraftErase");
    m_wDraftDspZid = 0;
}

void BWD_CCtrl::DraftDraw(WORD zid, WORD targetZid, const tagRPT*)
{
    ltraceCall("BWD_CCtrl::DraftDraw", "%u,%u", zid, targetZid);
    m_wDraftDspZid = zid;
}

void BWD_CCtrl::DraftDrawRubb(WORD zid, const tagRPT*) { ltraceCall("BWD_CCtrl::DraftDrawRubb", "%u", zid); }

void BWD_CCtrl::BeginPrinting()
{
    ltraceCall("BWD_CCtrl::BeginPrinting");
    ++m_nPrinting;
}

void BWD_CCtrl::EndPrinting()
{
    ltraceCall("BWD_CCtrl::EndPrinting");
    // Printing is counted, so nested jobs each need their own end; a surplus end is ignored.
    if (m_nPrinting > 0) --m_nPrinting;
}

// ---- sub-windows

BWD_SubWin* BWD_CCtrl::GetLookDn(WORD zid)
{
    auto it = m_lookDn.find(zid);
    return it == m_lookDn.end() ? nullptr : &it->second;
}

BWD_SubWin* BWD_CCtrl::GetZoomUp(WORD zid)
{
    auto it = m_zoomUp.find(zid);
    return it == m_zoomUp.end() ? nullptr : &it->second;
}

void BWD_CCtrl::BindSubWin(WORD zid, WORD wid, int kind, CWnd* pView, CWnd* pFrame)
{
    // An existing record is reused. Its target window and its back steps are left alone on
    // purpose: ShowSub stores the magnifier's target before the view is made, and a reset here
    // would lose it.
    BWD_SubWin& s = kind == BWD_KIND_LOOKDN ? m_lookDn[zid] : m_zoomUp[zid];
    s.pView = pView;
    s.pFrame = pFrame;
    s.wWid = wid;
    s.bRubbShown = FALSE;
    s.bArea = FALSE;
}

void BWD_CCtrl::ForgetZum(WORD zid)
{
    // Only the records go; the frames are not destroyed, unlike in DestroyLookDn and
    // DestroyZoomUp.
    m_lookDn.erase(zid);
    m_zoomUp.erase(zid);
}

BWD_SubWin* BWD_CCtrl::LookDnOfView(HWND hView)
{
    for (auto& e : m_lookDn)
        if (e.second.pView && e.second.pView->GetSafeHwnd() == hView) return &e.second;
    return nullptr;
}

BOOL BWD_CCtrl::ShowSub(WORD zid, int show, int kind)
{
    std::map<WORD, BWD_SubWin>& m = kind == BWD_KIND_LOOKDN ? m_lookDn : m_zoomUp;
    auto it = m.find(zid);
    // A frame that still has its window is just shown or hidden. Hiding one that was not made yet
    // counts as done.
    if (it != m.end() && it->second.pFrame && it->second.pFrame->GetSafeHwnd()) {
        ::ShowWindow(it->second.pFrame->GetSafeHwnd(), show ? SW_SHOWNOACTIVATE : SW_HIDE);
        return TRUE;
    }
    if (!show) return TRUE;
    // made by their class names, for the document of a view of the drawing
    CDocument* pDoc = nullptr;
    WORD target = 0;
    WORD ids[256];
    int n = bgbGetWinIds(zid, ids, 256);
    for (int i = 0; i < n && !pDoc; ++i) {
        BGB_CWin* w = bgbWidToPtr(zid, ids[i]);
        // The first drawing window whose view has a document is taken. It supplies the document
        // and becomes the magnifier's target.
        CView* v = w && w->GetDispKind() == BWD_KIND_DRAW ? DYNAMIC_DOWNCAST(CView, w->GetView()) : nullptr;
        if (v && v->GetDocument()) {
            pDoc = v->GetDocument();
            target = ids[i];
        }
    }
    const CRuntimeClass* fc = CRuntimeClass::FromName(kind == BWD_KIND_LOOKDN ? "CVelkLkDnFrm" : "CVelkZmUpFrm");
    const CRuntimeClass* vc = CRuntimeClass::FromName(kind == BWD_KIND_LOOKDN ? "CVelkLkDnView" : "CVelkZmUpView");
    // The runtime classes are found only if they are registered in the program; without them or
    // without a document nothing is created.
    if (!pDoc || !fc || !vc) return FALSE;
    CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, const_cast<CRuntimeClass*>(fc)->CreateObject());
    if (!pFrame) return FALSE;
    // Must come before Create, which makes the view: the magnifier takes its first ratio from this
    // target in bwndOptimizeZrat.
    if (kind == BWD_KIND_ZOOMUP) m_zoomUp[zid].wTargetWid = target;
    CCreateContext ctx;
    ctx.m_pNewViewClass = const_cast<CRuntimeClass*>(vc);
    ctx.m_pCurrentDoc = pDoc;
    RECT rc = kind == BWD_KIND_LOOKDN ? m_rcLookDnPlace : m_rcZoomUpPlace;
    CWnd* pMain = AfxGetMainWnd();
    if (!pFrame->Create(nullptr, kind == BWD_KIND_LOOKDN ? "全体図" : "拡大図",
                        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, rc, pMain, nullptr, WS_EX_TOOLWINDOW,
                        &ctx)) {
        delete pFrame;
        return FALSE;
    }
    // No document template is at work here, so the views have to be sent their initial update by
    // hand.
    pFrame->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    // Shown without activation, so the window being worked in stays active.
    pFrame->ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

BOOL BWD_CCtrl::ShowLookDn(WORD zid, int show)
{
    ltraceCall("BWD_CCtrl::ShowLookDn", "%u,%d", zid, show);
    return ShowSub(zid, show, BWD_KIND_LOOKDN);
}

BOOL BWD_CCtrl::ShowZoomUp(WORD zid, int show)
{
    ltraceCall("BWD_CCtrl::ShowZoomUp", "%u,%d", zid, show);
    return ShowSub(zid, show, BWD_KIND_ZOOMUP);
}

void BWD_CCtrl::DestroyLookDn(WORD zid)
{
    ltraceCall("BWD_CCtrl::DestroyLookDn", "%u", zid);
    BWD_SubWin* s = GetLookDn(zid);
    if (s && s->pFrame && s->pFrame->GetSafeHwnd()) s->pFrame->DestroyWindow();
    // Erased by its key, which does nothing if the record has already gone while the frame was
    // closing. s must not be used after DestroyWindow.
    m_lookDn.erase(zid);
}

void BWD_CCtrl::DestroyZoomUp(WORD zid)
{
    ltraceCall("BWD_CCtrl::DestroyZoomUp", "%u", zid);
    BWD_SubWin* s = GetZoomUp(zid);
    if (s && s->pFrame && s->pFrame->GetSafeHwnd()) s->pFrame->DestroyWindow();
    m_zoomUp.erase(zid);
}

void BWD_CCtrl::DelLookDnList(WORD zid)
{
    ltraceCall("BWD_CCtrl::DelLookDnList", "%u", zid);
    // Drops the record and leaves the window alone, for a frame that is closed by other means.
    m_lookDn.erase(zid);
}

void BWD_CCtrl::DelZoomUpList(WORD zid)
{
    ltraceCall("BWD_CCtrl::DelZoomUpList", "%u", zid);
    m_zoomUp.erase(zid);
}

// ---- the overview

void BWD_CCtrl::SetLookDnTarget(WORD zid, WORD wid)
{
    ltraceCall("BWD_CCtrl::SetLookDnTarget", "%u,%u", zid, wid);
    BWD_SubWin& s = m_lookDn[zid];
    // The back steps hold ratios and origins of the old target and would mean nothing in another
    // window.
    if (s.wTargetWid != wid) s.back.clear();
    s.wTargetWid = wid;
    UpdateLookDnDspRtg();
}

// Works out what the target window shows, in client pixels of the overview. It fails when either
// window record or the target's window object is missing, and rc may then be unset.
BOOL BWD_CCtrl::DisplayRect(WORD zid, BWD_SubWin& s, RECT* rc)
{
    BGB_CWin* ow = s.wWid ? bgbWidToPtr(zid, s.wWid) : nullptr;
    BGB_CWin* tw = s.wTargetWid ? bgbWidToPtr(zid, s.wTargetWid) : nullptr;
    if (!ow || !tw || !tw->GetWndObj()) return FALSE;
    int cw, ch;
    ClientSize(tw->GetHwnd(), &cw, &ch);
    tagIAREA a;
    bcmnVisibleIntArea(tw, cw, ch, &a);
    return bcmnIntToClientArea(ow, a, rc) == 0;
}

void BWD_CCtrl::UpdateLookDnDspRtg()
{
    ltraceCall("BWD_CCtrl::UpdateLookDnDspRtg");
    for (auto& e : m_lookDn) {
        BWD_SubWin& s = e.second;
        HWND h = s.pView ? s.pView->GetSafeHwnd() : nullptr;
        if (!h) continue;
        RECT now;
        // If the rectangle can't be worked out it counts as empty, so the one drawn before is
        // still wiped.
        if (!DisplayRect(e.first, s, &now)) now = RECT{0, 0, 0, 0};
        // rcDsp is what RedrawLookDnDspRtg last drew. It is not changed here but by the painting
        // that follows, so an unchanged view costs no repaint.
        if (::EqualRect(&now, &s.rcDsp)) continue;
        const RECT* both[2] = {&s.rcDsp, &now};
        for (const RECT* r : both) {
            // Both the old place and the new one are repainted. The margin covers the widening of
            // small rectangles: one from 10 to 11 is drawn on pixels 10 to 13, and the margin
            // makes it 7 to 14.
            RECT x = *r;
            if (x.right <= x.left && x.bottom <= x.top) continue;
            ::InflateRect(&x, 3, 3);
            ::InvalidateRect(h, &x, TRUE);
        }
    }
}

void BWD_CCtrl::RedrawLookDnDspRtg(CDC* pDC)
{
    HDC hdc = pDC ? pDC->GetSafeHdc() : nullptr;
    HWND h = hdc ? ::WindowFromDC(hdc) : nullptr;
    BWD_SubWin* s = h ? LookDnOfView(h) : nullptr;
    ltraceCall("BWD_CCtrl::RedrawLookDnDspRtg", "%d", s != nullptr);
    if (!s) return;
    WORD zid = 0;
    // The key is found by the address of the record, as the record does not hold the drawing's id.
    for (auto& e : m_lookDn)
        if (&e.second == s) zid = e.first;
    RECT rc;
    if (!DisplayRect(zid, *s, &rc)) {
        s->rcDsp = RECT{0, 0, 0, 0};
        return;
    }
    // Kept before the widening below, because UpdateLookDnDspRtg compares it with a fresh result
    // of DisplayRect. The widened one would differ each time.
    s->rcDsp = rc;
    HPEN pen = ::CreatePen(PS_SOLID, 1, kDspRectColor);
    HGDIOBJ op = ::SelectObject(hdc, pen), ob = ::SelectObject(hdc, ::GetStockObject(NULL_BRUSH));
    // at least three pixels, so that a small area stays visible
    if (rc.right - rc.left < 3) rc.right = rc.left + 3;
    // GDI leaves out the right and bottom edges of a rectangle, hence the 1 added in the call. The
    // old objects are selected back first, as a pen still in a DC can't be deleted.
    if (rc.bottom - rc.top < 3) rc.bottom = rc.top + 3;
    ::Rectangle(hdc, rc.left, rc.top, rc.right + 1, rc.bottom + 1);
    ::SelectObject(hdc, op);
    ::SelectObject(hdc, ob);
    ::DeleteObject(pen);
}

void BWD_CCtrl::DrawRubb(BWD_SubWin& s)
{
    HWND h = s.pView ? s.pView->GetSafeHwnd() : nullptr;
    if (!h) return;
    HDC hdc = ::GetDC(h);
    // Inverting makes drawing and erasing the same act: a second call with the same rcRubb
    // restores the pixels. So rcRubb must not change while bRubbShown is set.
    int rop = ::SetROP2(hdc, R2_NOT);
    HGDIOBJ ob = ::SelectObject(hdc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(hdc, s.rcRubb.left, s.rcRubb.top, s.rcRubb.right, s.rcRubb.bottom);
    ::SelectObject(hdc, ob);
    ::SetROP2(hdc, rop);
    ::ReleaseDC(h, hdc);
}

void BWD_CCtrl::DisappearLookDnRubRtg()
{
    for (auto& e : m_lookDn)
        if (e.second.bRubbShown) {
            DrawRubb(e.second);
            e.second.bRubbShown = FALSE;
        }
}

void BWD_CCtrl::AppearLookDnRubRtg(UINT, POINT pt)
{
    BWD_CWnd* mw = m_pMouseWnd;
    if (!mw || mw->GetKind() != BWD_KIND_LOOKDN) return;
    BWD_SubWin* s = GetLookDn(mw->GetZid());
    RECT d;
    // A frame already shown is left alone, since drawing it again would erase it and changing its
    // rectangle would leave the old one behind.
    if (!s || s->nRubbLock > 0 || s->bRubbShown || !DisplayRect(mw->GetZid(), *s, &d)) return;
    // Half sizes of the next view around the mouse. A shown area of 80 x 40 at rate 0.5 gives 20
    // and 10, so at 100,100 the frame runs from 80,90 to 121,111.
    double w = (d.right - d.left) * m_dRate / 2, h = (d.bottom - d.top) * m_dRate / 2;
    w = std::min(std::max(w, 1.0), 30000.0);
    h = std::min(std::max(h, 1.0), 30000.0);
    s->rcRubb = RECT{pt.x - (LONG)w, pt.y - (LONG)h, pt.x + (LONG)w + 1, pt.y + (LONG)h + 1};
    DrawRubb(*s);
    s->bRubbShown = TRUE;
}

void BWD_CCtrl::LockLkDnRubbDraw()
{
    for (auto& e : m_lookDn) ++e.second.nRubbLock;
}

void BWD_CCtrl::UnlockLkDnRubbDraw()
{
    // A record added after the lock has a count of 0, and the test keeps it from going below.
    for (auto& e : m_lookDn)
        if (e.second.nRubbLock > 0) --e.second.nRubbLock;
}

void BWD_CCtrl::LBDownToLookDn(UINT nFlags, POINT pt, double* pRate)
{
    ltraceCall("BWD_CCtrl::LBDownToLookDn", "0x%X,%ld,%ld", nFlags, pt.x, pt.y);
    // Set to 0 before any test, so the caller gets a defined value on every way out.
    if (pRate) *pRate = 0.0;
    BWD_CWnd* mw = m_pMouseWnd;
    if (!mw || mw->GetKind() != BWD_KIND_LOOKDN) return;
    WORD zid = mw->GetZid();
    BWD_SubWin* s = GetLookDn(zid);
    BGB_CWin* ow = mw->GetWin();
    BGB_CWin* tw = s && s->wTargetWid ? bgbWidToPtr(zid, s->wTargetWid) : nullptr;
    BWD_CWnd* tobj = tw ? tw->GetWndObj() : nullptr;
    if (!ow || !tobj) return;
    tagPT ip;
    bcmnClientToIntPt(ow, pt, &ip);
    int cw, ch;
    ClientSize(tw->GetHwnd(), &cw, &ch);
    LONG ox, oy;
    tw->GetOrigin(&ox, &oy);
    // The target's present view is kept before SetArea changes it; LookDnBackSpace returns to it.
    s->back.push_back(BWD_SubWin::Step{tw->GetZrat(), ox, oy});
    // Rounded to the nearest: ratio 10 at rate 0.25 is 2.5 and becomes 3. The upper limit is
    // tested on the double, because converting a value too large for int is undefined.
    double zd = std::floor(tw->GetZrat() * m_dRate + 0.5);
    int z = zd >= 2147483647.0 ? 0x7FFFFFFF : std::max((int)zd, BGB_ZRAT_MIN);
    // The inverted frame goes before SetArea has the overview repainted; inverting over fresh
    // pixels would leave traces.
    DisappearLookDnRubRtg();
    // The clicked point comes to the centre of the target. With x 1000, a client 200 wide and
    // ratio 3 the origin is 1000 - 300 = 700.
    tobj->SetArea(z, Sat((long long)ip.x - (long long)(cw / 2) * z), Sat((long long)ip.y + (long long)(ch / 2) * z));
}

void BWD_CCtrl::LookDnBackSpace()
{
    ltraceCall("BWD_CCtrl::LookDnBackSpace");
    BWD_CWnd* mw = m_pMouseWnd;
    HWND hFocus = ::GetFocus();
    BWD_SubWin* s = hFocus ? LookDnOfView(hFocus) : nullptr;
    WORD zid = 0;
    // The overview with the focus comes first; the one under the mouse is used only if none has
    // it.
    if (!s && mw && mw->GetKind() == BWD_KIND_LOOKDN) s = GetLookDn(mw->GetZid());
    for (auto& e : m_lookDn)
        if (&e.second == s) zid = e.first;
    if (!s || s->back.empty()) return;
    BWD_CWnd* tobj = bwndGetWndObj(zid, s->wTargetWid);
    // Copied, since pop_back destroys the element. The step is used up even if the target window
    // no longer exists.
    BWD_SubWin::Step st = s->back.back();
    s->back.pop_back();
    if (tobj) tobj->SetArea(st.zrat, st.ox, st.oy);
}

void BWD_CCtrl::SyncLookDnLayerSts(WORD zid)
{
    ltraceCall("BWD_CCtrl::SyncLookDnLayerSts", "%u", zid);
    BWD_SubWin* s = GetLookDn(zid);
    if (s && s->pView && s->pView->GetSafeHwnd()) ::InvalidateRect(s->pView->GetSafeHwnd(), nullptr, TRUE);
}

void BWD_CCtrl::SetLookDnRtgRate(double rate)
{
    ltraceCall("BWD_CCtrl::SetLookDnRtgRate", "%g", rate);
    // A rate that is zero, negative, infinite or not a number becomes 1.0, which keeps the
    // target's ratio on a click.
    m_dRate = (std::isfinite(rate) && rate > 0.0) ? rate : 1.0;
}

void BWD_CCtrl::ReturnLkDnFocus()
{
    ltraceCall("BWD_CCtrl::ReturnLkDnFocus");
    for (auto& e : m_lookDn) {
        BGB_CWin* tw = e.second.wTargetWid ? bgbWidToPtr(e.first, e.second.wTargetWid) : nullptr;
        // The first overview with a living target window gets its way; the map is ordered, so that
        // is the one with the lowest drawing id.
        if (tw && tw->GetHwnd() && ::IsWindow(tw->GetHwnd())) {
            ::SetFocus(tw->GetHwnd());
            return;
        }
    }
}

CString BWD_CCtrl::DoubleToString(double v)
{
    char buf[64];
    if (!std::isfinite(v)) v = 0.0;
    // Three decimals, then trailing zeros go, but one digit stays after the point: 2.5 gives 2.5
    // and 3 gives 3.0. A value that is not finite is written as 0.0.
    snprintf(buf, sizeof buf, "%.3f", v);
    size_t n = strlen(buf);
    while (n > 0 && buf[n - 1] == '0' && n >= 2 && buf[n - 2] != '.') buf[--n] = 0;
    return CString(buf);
}

// ---- the magnifier

void BWD_CCtrl::SetZoomUpPos(WORD zid, WORD wid, const tagRPT* pt)
{
    ltraceCall("BWD_CCtrl::SetZoomUpPos", "%u,%u,%d", zid, wid, pt != nullptr);
    BWD_SubWin* s = GetZoomUp(zid);
    if (!s) return;
    s->wTargetWid = wid;
    // Without a point only the target changes and the magnifier keeps its place.
    if (!pt) return;
    BGB_CZum* zum = bgbZidToPtr(zid);
    BWD_CWnd* zobj = bwndGetWndObj(zid, s->wWid);
    BGB_CWin* zw = zobj ? zobj->GetWin() : nullptr;
    if (!zum || !zw) return;
    tagPT ip;
    bcmnRealToIntPt(zum->GetCoordRec(), *pt, &ip);
    int cw, ch;
    ClientSize(zw->GetHwnd(), &cw, &ch);
    long long z = Zrat(zw);
    // The ratio is passed unchanged, so SetArea just pans until the point is in the centre.
    zobj->SetArea(zw->GetZrat(), Sat(ip.x - (long long)(cw / 2) * z), Sat(ip.y + (long long)(ch / 2) * z));
}

void BWD_CCtrl::FollowMouse(BWD_CWnd* pWnd, POINT pt)
{
    // Only drawing windows lead the magnifier; a mouse move over the magnifier itself must not
    // shift it.
    if (pWnd->GetKind() != BWD_KIND_DRAW) return;
    BWD_SubWin* s = GetZoomUp(pWnd->GetZid());
    if (!s || !s->pView || !::IsWindowVisible(s->pView->GetSafeHwnd())) return;
    BWD_CWnd* zobj = bwndGetWndObj(pWnd->GetZid(), s->wWid);
    BGB_CWin* zw = zobj ? zobj->GetWin() : nullptr;
    // Before its first ratio is set the magnifier has no view to move; bwndOptimizeZrat gives it
    // one.
    if (!zw || zw->GetZrat() < BGB_ZRAT_MIN) return;
    tagPT ip;
    bcmnClientToIntPt(pWnd->GetWin(), pt, &ip);
    int cw, ch;
    ClientSize(zw->GetHwnd(), &cw, &ch);
    long long z = Zrat(zw);
    LONG ox = Sat(ip.x - (long long)(cw / 2) * z), oy = Sat(ip.y + (long long)(ch / 2) * z);
    LONG cx, cy;
    zw->GetOrigin(&cx, &cy);
    // A mouse move that changes nothing causes no repaint.
    if (cx != ox || cy != oy) zobj->SetArea(zw->GetZrat(), ox, oy);
}

void BWD_CCtrl::SetZoomUpArea(WORD zid)
{
    ltraceCall("BWD_CCtrl::SetZoomUpArea", "%u", zid);
    BWD_SubWin* s = GetZoomUp(zid);
    BGB_CWin* zw = s && s->wWid ? bgbWidToPtr(zid, s->wWid) : nullptr;
    if (!zw) return;
    int cw, ch;
    ClientSize(zw->GetHwnd(), &cw, &ch);
    // A copy of the visible area in real coordinates, renewed through AfterMove. GetZoomUpArea
    // hands it out once bArea is set.
    bcmnVisibleRealArea(zw, cw, ch, &s->area);
    s->bArea = TRUE;
}

BOOL BWD_CCtrl::GetZoomUpArea(WORD zid, tagRAREA* out) const
{
    auto it = m_zoomUp.find(zid);
    // Looked up with find, so that asking does not create a record; on FALSE out is untouched.
    if (it == m_zoomUp.end() || !it->second.bArea) return FALSE;
    *out = it->second.area;
    return TRUE;
}

// ---------------------------------------------------------------------------
// The window objects of the window records

void bwndWinObjProc(BGB_CWin* w, int start)
{
    if (!w) return;
    if (!start) {
        // The record's window object was made by new below, and this is where it ends. Its
        // destructor still takes it out of the control.
        delete w->GetWndObj();
        w->SetWndObj(nullptr);
        return;
    }
    BWD_CCtrl* c = Ctrl();
    // One object per record: a second start is ignored, and no waiting view is used up by it.
    if (!c || w->GetWndObj()) return;
    int kind = w->GetDispKind();
    // The kind starts as the record's own and is replaced only if a view was waiting from
    // SetNewView.
    CWnd* pView = c->TakeNewView(&kind);
    if (pView) {
        w->SetView(pView);
        w->SetHwnd(pView->GetSafeHwnd());
        w->SetDispKind(kind);
        CFrameWnd* f = pView->GetParentFrame();
        w->SetFrameHwnd(f ? f->GetSafeHwnd() : nullptr);
        if (kind != BWD_KIND_DRAW) c->BindSubWin(w->GetZid(), w->GetId(), kind, pView, f);
    } else {
        pView = w->GetView();
    }
    // Made last, because its constructor takes the handle and the client size from the view.
    w->SetWndObj(new BWD_CWnd(w->GetZid(), w->GetId(), pView, w->GetDispKind()));
}

namespace {
struct DisplayRec {
    BOOL bSet = FALSE;
    UINT nBits = 0;
    int cx = 0, cy = 0;
} s_display;
} // namespace

void bdspOnDisplayChange(UINT nBits, int cx, int cy)
{
    ltraceCall("bdspOnDisplayChange", "%u,%d,%d", nBits, cx, cy);
    s_display.bSet = TRUE;
    s_display.nBits = nBits;
    s_display.cx = cx;
    s_display.cy = cy;
}

void bdspGetDisplay(UINT* pBits, int* pcx, int* pcy)
{
    UINT bits = s_display.nBits;
    int cx = s_display.cx, cy = s_display.cy;
    // Until a display change has been reported the values come from the system, and they are not
    // stored.
    if (!s_display.bSet) {
        HDC dc = ::GetDC(nullptr);
        bits = (UINT)::GetDeviceCaps(dc, BITSPIXEL);
        ::ReleaseDC(nullptr, dc);
        cx = ::GetSystemMetrics(SM_CXSCREEN);
        cy = ::GetSystemMetrics(SM_CYSCREEN);
    }
    if (pBits) *pBits = bits;
    if (pcx) *pcx = cx;
    if (pcy) *pcy = cy;
}

void bwndKillFocus()
{
    ltraceCall("bwndKillFocus");
    // The noted window is dropped first, so that the focus is not given back to it later.
    BGB_sCSys.m_bFocusRestore = 0;
    BGB_sCSys.m_hFocusWnd = nullptr;
    HWND hFocus = ::GetFocus();
    // The focus is taken away only if a window of some drawing has it; dialogs and other windows
    // keep theirs.
    for (BGB_CZum* z = BGB_sCSys.GetNextZum(nullptr); hFocus && z; z = BGB_sCSys.GetNextZum(z))
        for (BGB_CWin* w = z->GetNextWin(nullptr); w; w = z->GetNextWin(w))
            if (w->GetHwnd() == hFocus) {
                ::SetFocus(nullptr);
                return;
            }
}

namespace {
CWnd* g_pInPlaceMainFrame = nullptr;
}

void bwndSetMainFrame(CWnd* pFrame)
{
    g_pInPlaceMainFrame = pFrame;
    ltraceCall("bwndSetMainFrame", pFrame ? "set" : "none");
}

// The frame set by bwndSetMainFrame wins; after it is set to null the application's main window
// serves again.
CWnd* bwndGetMainFrame() { return g_pInPlaceMainFrame ? g_pInPlaceMainFrame : AfxGetMainWnd(); }

void bwndRedrawCmd(BGB_CZum* zum)
{
    ltraceCall("bwndRedrawCmd", "%u", zum ? zum->GetId() : 0);
    if (!zum) return;
    // The views are just marked for painting; each one draws when its paint message arrives.
    for (BGB_CWin* w = zum->GetNextWin(nullptr); w; w = zum->GetNextWin(w))
        if (CWnd* v = w->GetView())
            if (v->GetSafeHwnd()) ::InvalidateRect(v->GetSafeHwnd(), nullptr, TRUE);
}
