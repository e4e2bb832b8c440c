// The DWF tool bar, its splitter and sheet preview (BDWF_CToolBar.h).
#include "BDWF_CToolBar.h"
#include <commctrl.h>
#include <algorithm>
#include <cmath>
#include "BDWF_CCenter.h"
#include "BFR_CFrameAccess.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/bmsg.h"
#include "afx/afxdlgs.h"

namespace {

// Show registers this class and the preview's before it creates the dialog, because a dialog
// cannot create a control whose window class is still unknown.
const char kSplitterClass[] = "BDWF_Splitter";
const char kPreviewClass[] = "BDWF_SheetPreview";
// Shown in the path field while no DWF is open. SetupControls sets it, and CloseDwf puts it back
// when the last file goes.
const char kOpenText[] = "開く...";

// Dock bar ids of the frame's sides and of a floating frame.
const UINT kDockTop = 59419, kDockLeft = 59420, kDockRight = 59421, kDockBottom = 59422, kDockFloat = 59423;

// Window rectangle of a child in its parent's client coordinates.
CRect ChildRect(HWND h)
{
    // The count of 2 maps the rectangle's two corners from screen to parent client coordinates.
    // MoveWindow and DeferWindowPos expect a child's position in that system, so the result can be
    // passed back to them.
    CRect r;
    ::GetWindowRect(h, &r);
    ::MapWindowPoints(nullptr, ::GetParent(h), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

CString FileNameOf(const CString& path)
{
    // "C:\a\b.dwf" gives "b.dwf". A path without a backslash comes back whole, and an empty one
    // stays empty.
    int n = path.ReverseFind('\\');
    return n >= 0 ? path.Mid(n + 1) : path;
}

// A text with line feeds as an edit box shows it (CR LF), and back.
CString ForEdit(const CString& s)
{
    CString t = s;
    // Existing CR LF pairs are first reduced to LF. Without this step the next replacement would
    // turn CR LF into CR CR LF.
    t.Replace("\r\n", "\n");
    t.Replace("\n", "\r\n");
    return t;
}
CString FromEdit(const CString& s)
{
    CString t = s;
    t.Replace("\r\n", "\n");
    return t;
}

// Runs the body of a window procedure and turns a C++ exception into the result failed, because an
// exception must not unwind through the system code that called the procedure.
template <class F>
LRESULT Guarded(F&& f, LRESULT failed = 0)
{
    try {
        return f();
    } catch (...) {
        return failed;
    }
}

} // namespace

// --- child layout and splitter --------------------------------------------------

void CChildLayout::Add(HWND hWnd, UINT nFlags)
{
    // A control that the dialog does not have is left out, so callers can pass the result of
    // GetDlgItem unchecked. In nFlags, bit 1 lets the width grow beyond the stored one and bit 2
    // does the same for the height.
    if (!hWnd) return;
    m_children.push_back({hWnd, ChildRect(hWnd), nFlags});
}

// Makes the children's present rectangles the reference that Arrange scales from. Until then the
// reference is the rectangle each child had when it was added.
void CChildLayout::Store()
{
    for (auto& c : m_children) c.rc = ChildRect(c.hWnd);
}

// Uses the windows' live rectangles, not the stored ones. A group without children gives an empty
// rectangle at the origin.
CRect CChildLayout::GetBound() const
{
    CRect u(0, 0, 0, 0);
    bool first = true;
    for (const auto& c : m_children) {
        CRect r = ChildRect(c.hWnd);
        // The first rectangle is copied because UnionRect ignores empty rectangles. A single child
        // collapsed to zero size, such as the preview, therefore still reports where it stands.
        if (first) u = r;
        else u.UnionRect(&u, &r);
        first = false;
    }
    return u;
}

// Fits the group into cx by cy with one corner held in place: 0 is top left, 1 top right, 2 bottom
// left, 3 bottom right. Sizes are computed from the stored rectangles each time, so rounding does
// not add up over many moves and a group squeezed to nothing can grow back.
void CChildLayout::Arrange(int cx, int cy, int nCorner)
{
    if (m_children.empty()) return;
    // Two bounds are in play: cur is where the group stands now and supplies the fixed corner,
    // while st is the stored bound and supplies the proportions.
    CRect cur = GetBound();
    CRect st = m_children[0].rc;
    for (const auto& c : m_children) {
        CRect r(c.rc);
        st.UnionRect(&st, &r);
    }
    // At least 1, because both are divisors below.
    const int sw = std::max(1, (int)st.Width()), sh = std::max(1, (int)st.Height());
    HDWP hdwp = ::BeginDeferWindowPos((int)m_children.size());
    for (const auto& c : m_children) {
        // relative to the stored bound's corner, scaled to the new size
        int l = c.rc.left - st.left, t = c.rc.top - st.top, r = c.rc.right - st.left, b = c.rc.bottom - st.top;
        // Measured from the right edge, so the offsets are negative. With a stored bound of 0 to
        // 200, a child at 50 to 150 gives -150 and -50. For cx = 100 these scale to -75 and -25,
        // and the child lands 75 to 25 pixels left of the current right edge.
        if (nCorner == 1 || nCorner == 3) {
            l = c.rc.left - st.right;
            r = c.rc.right - st.right;
        }
        if (nCorner == 2 || nCorner == 3) {
            t = c.rc.top - st.bottom;
            b = c.rc.bottom - st.bottom;
        }
        l = l * cx / sw;
        r = r * cx / sw;
        t = t * cy / sh;
        b = b * cy / sh;
        int w = r - l, h = b - t;
        // A child without the flag still shrinks with its group but never gets wider than its
        // stored width. The height below follows the same rule.
        if (!(c.nFlags & 1)) w = std::min(w, (int)(c.rc.right - c.rc.left));
        if (!(c.nFlags & 2)) h = std::min(h, (int)(c.rc.bottom - c.rc.top));
        // A splitter pushed past a group's edge gives a negative cx or cy, and with it a negative
        // size. Such a child gets size zero.
        if (w < 1) w = 0;
        if (h < 1) h = 0;
        const int ox = (nCorner == 1 || nCorner == 3) ? cur.right : cur.left;
        const int oy = (nCorner == 2 || nCorner == 3) ? cur.bottom : cur.top;
        const int x = ox + l, y = oy + t;
        // The batch moves the siblings in one step. When no batch can be had, the children are
        // moved one at a time.
        if (hdwp)
            hdwp = ::DeferWindowPos(hdwp, c.hWnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
        else
            ::SetWindowPos(c.hWnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (hdwp) ::EndDeferWindowPos(hdwp);
}

BDWF_CSplitter::BDWF_CSplitter() : m_hWnd(nullptr), m_hBar(nullptr), m_bVertical(TRUE) {}

// Refits both groups to the splitter's present position. Each group keeps its outer edge and gives
// or takes space on the side that faces the splitter.
void BDWF_CSplitter::ArrangeGroups()
{
    if (!m_hWnd || !m_hBar) return;
    CRect s = ChildRect(m_hWnd);
    CRect g1 = m_first.GetBound(), g2 = m_second.GetBound();
    // Here TRUE means that the groups lie above and below the splitter, so only heights change.
    // With the splitter at 300 to 304 and the first group starting at 10, that group gets 300 - 4
    // - 10 = 286 and ends at 296, leaving a gap of one splitter height.
    if (m_bVertical) {
        m_first.Arrange(g1.Width(), s.top - s.Height() - g1.top, 0);
        // Corner 2 holds the bottom edge. With the group's bottom at 500 and the splitter's at 304
        // the height is 500 - 304 - 4 = 192, so the group starts at 308.
        m_second.Arrange(g2.Width(), g2.bottom - s.bottom - s.Height(), 2);
    } else {
        m_first.Arrange(s.left - s.Width() - g1.left, g1.Height(), 0);
        m_second.Arrange(g2.right - s.right - s.Width(), g2.Height(), 1);
    }
    ::InvalidateRect(m_hBar, nullptr, TRUE);
}

// rect is in the client coordinates of the splitter's parent. Once the groups are arranged, the
// bar is told by WM_SPLITTER_MOVED, so its handler finds the children at their new places.
void BDWF_CSplitter::MoveAndArrange(const CRect& rect)
{
    if (!m_hWnd) return;
    ::MoveWindow(m_hWnd, rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
    // ArrangeGroups reads the splitter's live rectangle, so the window has to be moved before this
    // call.
    ArrangeGroups();
    ::SendMessageA(m_hBar, BDWF_CToolBar::WM_SPLITTER_MOVED, (WPARAM)m_hWnd, 0);
}

namespace {

LRESULT CALLBACK SplitterProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    return Guarded([&]() -> LRESULT {
        if (msg == WM_SETCURSOR) {
            BOOL vertical = ::GetWindowLongA(h, GWL_STYLE) & 1;
            ::SetCursor(::LoadCursorA(nullptr, vertical ? IDC_SIZEWE : IDC_SIZENS));
            // Returning TRUE ends the cursor handling. DefWindowProc would offer the message to
            // the parent and could set the class's arrow again.
            return TRUE;
        }
        return ::DefWindowProcA(h, msg, wp, lp);
    });
}

LRESULT CALLBACK PreviewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    return Guarded([&]() -> LRESULT {
        // SetupControls stores this pointer once the dialog exists, so messages that arrive during
        // creation find null here.
        auto* p = reinterpret_cast<BDWF_CSheetPreview*>(::GetWindowLongPtrA(h, GWLP_USERDATA));
        if (msg == WM_PAINT) {
            PAINTSTRUCT ps;
            // BeginPaint and EndPaint run even without a preview object, because they validate the
            // update region. Otherwise Windows would keep sending WM_PAINT.
            HDC dc = ::BeginPaint(h, &ps);
            if (p) p->Paint(dc);
            ::EndPaint(h, &ps);
            return 0;
        }
        return ::DefWindowProcA(h, msg, wp, lp);
    });
}

void RegisterOnce(const char* name, WNDPROC proc, HBRUSH brush)
{
    WNDCLASSA wc{};
    // Show comes here again whenever the bar's window is made anew, and a class that is already
    // registered is left as it is.
    if (::GetClassInfoA(::GetModuleHandleA(nullptr), name, &wc)) return;
    // The two redraw styles repaint the whole window when its size changes. The preview needs this
    // because its drawing scale depends on the client size.
    wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = proc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = brush;
    wc.lpszClassName = name;
    ::RegisterClassA(&wc);
}

} // namespace

void BDWF_CSplitter::RegisterClass()
{
    // Windows takes a system colour index plus one in place of a brush handle, and such a brush
    // needs no deletion.
    RegisterOnce(kSplitterClass, SplitterProc, (HBRUSH)(COLOR_BTNFACE + 1));
}

// --- sheet preview ---------------------------------------------------------------

BDWF_CSheetPreview::BDWF_CSheetPreview()
    : m_hWnd(nullptr), m_pCenter(nullptr), m_nDwf(0), m_nPage(0), m_nMarkup(0), m_dScale(1.0), m_area{},
      m_sheetArea{}, m_ptZoom{0, 0}, m_bZoomed(FALSE), m_bShowMarkups(TRUE)
{
}

void BDWF_CSheetPreview::RegisterClass()
{
    RegisterOnce(kPreviewClass, PreviewProc, (HBRUSH)(COLOR_WINDOW + 1));
}

// Sets what the preview shows; an id of zero means none. bAreas loads the sheet's areas and resets
// the zoom. Without it the view stays where it is, unless a markup is given, in which case the
// view moves to that markup. The caller redraws afterwards.
void BDWF_CSheetPreview::SelectSheet(UINT nDwf, UINT nPage, UINT nMarkup, BOOL bAreas)
{
    m_nDwf = nDwf;
    m_nPage = nPage;
    m_nMarkup = nMarkup;
    if (!m_pCenter) return;
    if (nDwf && nPage && bAreas) {
        // The first area becomes the visible one, and the second limits the markup rectangles
        // below. Both must belong to the sheet just selected, so they are loaded before the markup
        // is handled.
        if (m_pCenter->GetSheetAreas(nDwf, nPage, &m_sheetArea[0], &m_sheetArea[1])) {
            m_area = m_sheetArea[0];
            m_dScale = 1.0;
            m_bZoomed = FALSE;
        }
    }
    if (nDwf && nPage && nMarkup) {
        BDWF_CMarkupProperty prop;
        if (m_pCenter->GetMarkupProperty(nDwf, nPage, nMarkup, &prop)) {
            BDWF_CRectangle r = prop.m_rect;
            const BDWF_CRectangle& c = m_sheetArea[1];
            // The markup's rectangle is cut to the sheet's second area: one from x = 90 to 130 on
            // an area ending at 100 becomes 90 to 100.
            r.x1 = std::max(r.x1, c.x1);
            r.y1 = std::max(r.y1, c.y1);
            r.x2 = std::min(r.x2, c.x2);
            r.y2 = std::min(r.y2, c.y2);
            // A markup wholly outside leaves crossed edges, for example x1 = 130 and x2 = 100, and
            // the view then stays as it was.
            if (r.x2 >= r.x1 && r.y2 >= r.y1) m_area = r;
        }
    }
}

void BDWF_CSheetPreview::ScrollByKey(UINT nKey)
{
    const double w = m_area.x2 - m_area.x1, h = m_area.y2 - m_area.y1;
    // A fifth of the shorter side is used for both directions, so a 100 by 50 area moves by 10
    // either way. Sheet y grows upwards, which is why the up key adds to y and the down key
    // subtracts.
    const double step = 0.2 * std::min(std::fabs(w), std::fabs(h));
    double dx = 0, dy = 0;
    switch (nKey) {
    case VK_LEFT: dx = -step; break;
    case VK_UP: dy = step; break;
    case VK_RIGHT: dx = step; break;
    case VK_DOWN: dy = -step; break;
    default: return;
    }
    m_area.x1 += dx;
    m_area.x2 += dx;
    m_area.y1 += dy;
    m_area.y2 += dy;
    Redraw();
}

// Zooms by the system object's factor for the given command and makes the sheet point under pt, in
// the preview's client pixels, the new centre. Other commands change nothing.
void BDWF_CSheetPreview::ZoomAt(UINT nCmd, CPoint pt)
{
    double f;
    if (nCmd == 35599) f = BGB_sCSys.m_view.dZoomUpFactor;
    else if (nCmd == 35600) f = BGB_sCSys.m_view.dZoomDownFactor;
    else return;
    // Written as a negated test so that NaN is rejected too, since any comparison with NaN is
    // false.
    if (!(f > 0.0) || !std::isfinite(f)) return;
    // the scale stays within 0.125 and 256, reached exactly
    if (m_dScale * f > 256.0) f = 256.0 / m_dScale;
    // With a scale of 0.2 and a factor of 0.5, f becomes 0.625 and the scale ends at 0.125. Once a
    // limit is reached f is 1, so a further zoom only recentres the view.
    if (m_dScale * f < 0.125) f = 0.125 / m_dScale;
    CRect rc(0, 0, 0, 0);
    if (m_hWnd) ::GetClientRect(m_hWnd, &rc);
    // One pixel is left free on each side. Paint uses the same reduced size, and the two must
    // agree for a click to hit the point drawn there.
    const int cw = rc.Width() - 2, ch = rc.Height() - 2;
    const double aw = m_area.x2 - m_area.x1, ah = m_area.y2 - m_area.y1;
    // a preview without room to draw, or an empty area, zooms nothing
    if (cw <= 0 || ch <= 0 || !(std::fabs(aw) > 0.0) || !(std::fabs(ah) > 0.0)) return;
    // Sheet units per pixel. The larger ratio makes the whole area fit: 200 by 100 units in 100 by
    // 100 pixels gives 2, and the height then fills only 50 pixels.
    const double p = std::max(aw / cw, ah / ch);
    const double cx = (m_area.x1 + m_area.x2) / 2 + (pt.x - rc.Width() / 2.0) * p;
    // Pixels count downwards and sheet y upwards, so the vertical offset is subtracted.
    const double cy = (m_area.y1 + m_area.y2) / 2 - (pt.y - rc.Height() / 2.0) * p;
    // The new area takes the proportions of the client area, not those of the old area. At 100
    // pixels, 2 units per pixel and a factor of 2, it is 100 units wide.
    const double nw = cw * p / f, nh = ch * p / f;
    m_area = {cx - nw / 2, cy - nh / 2, cx + nw / 2, cy + nh / 2};
    m_dScale *= f;
    m_ptZoom[0] = cx;
    m_ptZoom[1] = cy;
    m_bZoomed = TRUE;
    Redraw();
}

void BDWF_CSheetPreview::Redraw()
{
    // RDW_UPDATENOW paints before the call returns, so scrolling by key shows each step at once.
    if (m_hWnd) ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
}

// Draws the sheet's outline and, when switched on, its markups. Nothing is drawn until the sheet's
// display data has been made; the background is left as erased.
void BDWF_CSheetPreview::Paint(HDC dc)
{
    if (!m_pCenter || !m_nDwf || !m_nPage) return;
    BDWF_CSheetDsp* s = m_pCenter->GetSheetDsp(m_nDwf, m_nPage);
    if (!s || !s->bMade) return;
    CRect rc;
    ::GetClientRect(m_hWnd, &rc);
    const int cw = rc.Width() - 2, ch = rc.Height() - 2;
    const double aw = m_area.x2 - m_area.x1, ah = m_area.y2 - m_area.y1;
    // An area without width or height would make the scale below zero or meaningless, and the
    // mapping divides by it.
    if (cw <= 0 || ch <= 0 || !(aw > 0) || !(ah > 0)) return;
    const double p = std::max(aw / cw, ah / ch);
    const double mx = (m_area.x1 + m_area.x2) / 2, my = (m_area.y1 + m_area.y2) / 2;
    // The middle of the area falls on the middle of the client area. With a client width of 102,
    // mx = 50 and p = 2, x = 70 maps to 51 + 10 = 61.
    auto X = [&](double x) { return (int)std::lround(rc.Width() / 2.0 + (x - mx) / p); };
    // The sign turns the y axis round, so a rectangle's y2 is its upper edge on screen and is
    // passed as the top.
    auto Y = [&](double y) { return (int)std::lround(rc.Height() / 2.0 - (y - my) / p); };
    // With the null brush, Rectangle draws outlines only and does not cover what lies beneath.
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, X(s->area[0].x1), Y(s->area[0].y2), X(s->area[0].x2), Y(s->area[0].y1));
    if (m_bShowMarkups) {
        // The pen is owned here. The old pen is selected again before it is deleted, because a pen
        // must not be deleted while a device context uses it.
        HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        HGDIOBJ oldPen = ::SelectObject(dc, pen);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, RGB(255, 0, 0));
        for (const auto& m : s->marks) {
            ::Rectangle(dc, X(m.rect.x1), Y(m.rect.y2), X(m.rect.x2), Y(m.rect.y1));
            ::TextOutA(dc, X(m.rect.x1) + 2, Y(m.rect.y2) + 2, m.text.c_str(), (int)m.text.size());
        }
        ::SelectObject(dc, oldPen);
        ::DeleteObject(pen);
    }
    ::SelectObject(dc, oldBrush);
}

// --- the bar -------------------------------------------------------------------------

BDWF_CToolBar::BDWF_CToolBar()
    : m_pMainFrame(nullptr), m_pCenter(nullptr), m_nCurrent(0), m_bHasMarkups(FALSE), m_nNextData(0),
      m_nDockBarId(kDockLeft), m_sizeDocked(0, 0), m_sizeFloating(0, 0), m_ptFloat(0, 0), m_bExpanded(TRUE),
      m_dPaneDocked{0, 0}, m_dPaneFloating{0, 0}, m_cxPreviewCollapsed(-1), m_cyPreviewCollapsed(-1),
      m_hLastCursorWnd(nullptr), m_ptLastMouse(0, 0), m_nShownDwf(0), m_nShownPage(0), m_nShownMarkup(0),
      m_bFilling(FALSE)
{
}

BDWF_CToolBar::~BDWF_CToolBar() = default;

// Binds the bar to its frame and centre and loads the images. No window is made here; that waits
// for the first Show.
void BDWF_CToolBar::Init(CFrameWnd* pMainFrame, BDWF_CCenter* pCenter)
{
    m_pMainFrame = pMainFrame;
    m_pCenter = pCenter;
    m_preview.m_pCenter = pCenter;
    static const int widths[2] = {10, 16};
    for (int i = 0; i < 2; ++i) {
        // Frees the list of an earlier call, so Init can run more than once.
        m_images[i].DeleteImageList();
        if (!m_images[i].Create(widths[i], 16, ILC_COLOR24 | ILC_MASK, 0, 15)) continue;
        HBITMAP bmp = (HBITMAP)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(111), IMAGE_BITMAP, 0, 0,
                                            LR_CREATEDIBSECTION);
        if (bmp) {
            // The image list copies the bitmap, so the handle can be deleted next. The same bitmap
            // goes into both lists and is cut into images 10 and 16 pixels wide, with cyan as the
            // transparent colour.
            m_images[i].Add(bmp, RGB(0, 255, 255));
            ::DeleteObject(bmp);
        }
    }
}

BOOL BDWF_CToolBar::Show(BOOL bShow, BOOL bDelay)
{
    // A window that exists but is disabled is not touched: a hide request then answers TRUE below,
    // and a show request answers FALSE.
    if (m_hWnd && ::IsWindowEnabled(m_hWnd)) {
        if (m_pMainFrame) m_pMainFrame->ShowControlBar(this, bShow, bDelay);
        return TRUE;
    }
    if (!bShow) return TRUE;
    if (!m_pMainFrame || m_hWnd) return FALSE;
    BDWF_CSplitter::RegisterClass();
    BDWF_CSheetPreview::RegisterClass();
    if (!CDialogBar::Create(m_pMainFrame, IDD, 0x40140C, IDD)) return FALSE;
    // Comes before RestoreState, because it records the new dialog's layout and first sizes, which
    // the saved sizes then replace. Docking comes last, since it asks CalcDynamicLayout for those
    // sizes.
    SetupControls();
    EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    RestoreState();
    if (m_nDockBarId == kDockFloat) {
        m_pMainFrame->DockControlBar(this, kDockLeft);
        m_pMainFrame->FloatControlBar(this, m_ptFloat, CBRS_ALIGN_TOP);
    } else {
        m_pMainFrame->DockControlBar(this, m_nDockBarId);
    }
    // The new window has its preview open. Setting the flag to TRUE makes ToggleExpanded take its
    // collapsing path. The preview sizes it noted are then dropped, so the next expansion uses the
    // default proportions.
    if (!m_bExpanded) {
        m_bExpanded = TRUE;
        ToggleExpanded();
        m_cxPreviewCollapsed = m_cyPreviewCollapsed = -1;
        SetButtonState(ID_EXPAND, TBSTATE_ENABLED);
    }
    m_pMainFrame->ShowControlBar(this, TRUE, FALSE);
    // Gives the keyboard back to the main frame after the bar has been made.
    m_pMainFrame->SetFocus();
    return TRUE;
}

void BDWF_CToolBar::SetupControls()
{
    HWND strip = ::GetDlgItem(m_hWnd, IDC_STRIP);
    if (strip) {
        ::SendMessageA(strip, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        TBADDBITMAP ab{HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
        ::SendMessageA(strip, TB_ADDBITMAP, 0, (LPARAM)&ab);
        TBBUTTON b[5] = {};
        const int ids[5] = {ID_SAVE, ID_CLOSE, ID_MARKS, ID_OPEN, ID_EXPAND};
        const int images[5] = {STD_FILESAVE, STD_DELETE, STD_PROPERTIES, STD_FILEOPEN, STD_PRINTPRE};
        for (int i = 0; i < 5; ++i) {
            b[i].iBitmap = images[i];
            b[i].idCommand = ids[i];
            b[i].fsStyle = ids[i] == ID_MARKS ? BTNS_CHECK : BTNS_BUTTON;
            // Save, close and marks stay disabled until OpenPath has added the first file.
            b[i].fsState = (ids[i] == ID_OPEN || ids[i] == ID_EXPAND) ? TBSTATE_ENABLED : 0;
        }
        // Index 2 is ID_MARKS. Its checked state matches m_bShowMarkups, which starts as TRUE.
        b[2].fsState |= TBSTATE_CHECKED;
        ::SendMessageA(strip, TB_ADDBUTTONS, 5, (LPARAM)b);
    }
    if (HWND tree = ::GetDlgItem(m_hWnd, IDC_TREE))
        ::SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)m_images[1].GetSafeHandle());
    if (HWND list = ::GetDlgItem(m_hWnd, IDC_STATUS)) {
        // One column nearly as wide as the list. It holds the single row that shows the markup's
        // status.
        LVCOLUMNA col{};
        col.mask = LVCF_WIDTH;
        CRect rc;
        ::GetClientRect(list, &rc);
        col.cx = std::max(20, (int)rc.Width() - 4);
        ::SendMessageA(list, LVM_INSERTCOLUMNA, 0, (LPARAM)&col);
        ::SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)m_images[1].GetSafeHandle());
    }
    m_preview.m_hWnd = ::GetDlgItem(m_hWnd, IDC_PREVIEW);
    // PreviewProc finds the preview through this pointer. The preview is a member of the bar, so
    // the pointer stays valid as long as the bar object exists.
    if (m_preview.m_hWnd) ::SetWindowLongPtrA(m_preview.m_hWnd, GWLP_USERDATA, (LONG_PTR)&m_preview);
    m_splitter.m_hWnd = ::GetDlgItem(m_hWnd, IDC_SPLITTER);
    m_splitter.m_hBar = m_hWnd;
    m_splitter.m_bVertical = TRUE;
    // This method runs for every new window, and handles added for an earlier window would no
    // longer be valid.
    m_splitter.m_first = CChildLayout();
    m_splitter.m_second = CChildLayout();
    // Only the tree may grow in height. The other controls follow the width, and their height does
    // not exceed the original one.
    for (int id : {IDC_PATH, IDC_STRIP, IDC_TREE, IDC_STATUS, IDC_HISTORY, IDC_NOTE})
        m_splitter.m_first.Add(::GetDlgItem(m_hWnd, id), id == IDC_TREE ? 3u : 1u);
    m_splitter.m_second.Add(m_preview.m_hWnd, 3);
    SetPathText(kOpenText);
    CRect rc;
    ::GetWindowRect(m_hWnd, &rc);
    // The dialog's own size serves only while no size has been set. A later window keeps the size
    // the bar had before.
    if (m_sizeDocked.cx <= 0) m_sizeDocked = rc.Size();
    if (m_sizeFloating.cx <= 0) m_sizeFloating = rc.Size();
}

void BDWF_CToolBar::SetPathText(LPCSTR pszText)
{
    if (m_hWnd) ::SetDlgItemTextA(m_hWnd, IDC_PATH, pszText);
}

void BDWF_CToolBar::SetButtonState(UINT nId, BYTE nState)
{
    HWND strip = m_hWnd ? ::GetDlgItem(m_hWnd, IDC_STRIP) : nullptr;
    // TB_SETSTATE replaces the whole state, so a caller that wants to keep the check mark has to
    // pass TBSTATE_CHECKED again.
    if (strip) ::SendMessageA(strip, TB_SETSTATE, nId, MAKELONG(nState, 0));
}

BYTE BDWF_CToolBar::GetButtonState(UINT nId)
{
    HWND strip = m_hWnd ? ::GetDlgItem(m_hWnd, IDC_STRIP) : nullptr;
    if (!strip) return 0;
    LRESULT r = ::SendMessageA(strip, TB_GETSTATE, nId, 0);
    // The tool bar answers -1 for an unknown button, which as a byte would look like every state
    // bit set.
    return r == -1 ? 0 : (BYTE)r;
}

BOOL BDWF_CToolBar::Close()
{
    // Without a window, or with a disabled one, nothing is closed and the answer is TRUE.
    if (!m_hWnd || !::IsWindowEnabled(m_hWnd)) return TRUE;
    CloseDwf(0, TRUE);
    // CloseDwf stops at the first file that refuses, so any path still listed means a refusal, and
    // the window stays for it.
    if (!m_paths.empty()) {
        ltraceCall("BDWF_CToolBar::Close", "refused,%d", (int)m_paths.size());
        return FALSE;
    }
    DestroyWindow();
    // The controls were destroyed with the bar. Clearing the handles makes Redraw and
    // ToggleExpanded do nothing until a new window exists.
    m_preview.m_hWnd = nullptr;
    m_splitter.m_hWnd = nullptr;
    return TRUE;
}

BOOL BDWF_CToolBar::OpenDwf()
{
    CString path;
    AskDwfPath(path);
    if (path.IsEmpty()) return FALSE;
    UINT nId = OpenPath(path);
    if (!nId) return FALSE;
    // The result is ignored: SelectDwf answers FALSE when the chosen file is already the current
    // one, and that still counts as opened.
    SelectDwf(nId, FALSE);
    return TRUE;
}

void BDWF_CToolBar::AskDwfPath(CString& path)
{
    path.Empty();
    CString filter;
    filter.Format("DWF ﾌｧｲﾙ (*%s)|*%s||", ".dwf", ".dwf");
    CFileDialog dlg(TRUE, "dwf", nullptr, 0x404, filter, m_hWnd ? this : nullptr);
    if (dlg.DoModal() != IDOK) return;
    CString name = dlg.GetPathName();
    // The case of the extension does not matter, so "PLAN.DWF" passes while "plan.dwf.bak" gets
    // the message. In that case, as on cancel, path stays empty and OpenDwf answers FALSE.
    if (name.GetLength() < 4 || name.Right(4).CompareNoCase(".dwf") != 0) {
        if (bmsgSet(BDWF_MSG_NOT_DWF_NAME, 20, nullptr)) bmsgDispMsgBox(0);
        return;
    }
    path = name;
}

// Returns the id of the opened file, or 0 on failure. A path already in the list gives its
// existing id without a second load; paths are compared as text, ignoring case.
UINT BDWF_CToolBar::OpenPath(LPCSTR pszPath)
{
    for (const auto& e : m_paths)
        if (e.first.CompareNoCase(pszPath) == 0) return e.second;
    UINT nId = m_pCenter ? m_pCenter->AddDwf(pszPath) : 0;
    if (!nId) return 0;
    // The list is still empty here only for the first file, which is when the buttons become
    // usable. The marks button keeps its check.
    if (m_paths.empty()) {
        SetButtonState(ID_SAVE, TBSTATE_ENABLED);
        SetButtonState(ID_CLOSE, TBSTATE_ENABLED);
        SetButtonState(ID_OPEN, TBSTATE_ENABLED);
        const BOOL bChecked = (GetButtonState(ID_MARKS) & TBSTATE_CHECKED) != 0;
        SetButtonState(ID_MARKS, TBSTATE_ENABLED | (bChecked ? TBSTATE_CHECKED : 0));
    }
    m_paths.emplace_back(CString(pszPath), nId);
    return nId;
}

// Makes a DWF current and rebuilds the tree for it; FALSE means that it already was. bNoApply
// leaves out the pending edits, as CloseDwf needs after it has applied them and their DWF may be
// gone.
BOOL BDWF_CToolBar::SelectDwf(UINT nId, BOOL bNoApply)
{
    if (nId == m_nCurrent) return FALSE;
    if (!bNoApply) ApplyMarkupEdits();
    // the boxes' markup is the old DWF's: what they hold is applied above or not at all
    m_nShownDwf = m_nShownPage = m_nShownMarkup = 0;
    m_tree.clear();
    m_nCurrent = nId;
    CString path;
    for (const auto& e : m_paths)
        if (e.second == nId) path = e.first;
    SetPathText(FileNameOf(path));
    FillSheetTree(nId, 0, 0);
    if (m_hWnd) {
        ::SetDlgItemTextA(m_hWnd, IDC_HISTORY, "");
        ::SetDlgItemTextA(m_hWnd, IDC_NOTE, "");
    }
    // TBSTATE_INDETERMINATE without TBSTATE_ENABLED greys the button and blocks clicks.
    const BYTE st = m_pCenter && m_pCenter->IsEditableItem(nId) ? TBSTATE_ENABLED : TBSTATE_INDETERMINATE;
    SetButtonState(ID_SAVE, st);
    SetButtonState(ID_CLOSE, st);
    // Filling the tree suppresses its selection messages, so the new selection has to be shown
    // here. The shown ids were set to zero above, so ShowSelection does not take it for the old
    // one.
    ShowSelection();
    return TRUE;
}

// Closes one DWF, or all of them for nId 0. A refused file stays in m_paths, which is how Close
// learns of the refusal.
void BDWF_CToolBar::CloseDwf(UINT nId, BOOL bKind)
{
    // Edits are handed over before closing, so the centre has them when it deals with the file's
    // markups.
    ApplyMarkupEdits();
    if (nId) {
        if (!m_pCenter || !m_pCenter->CloseDwf(nId, bKind)) return;
        for (size_t i = 0; i < m_paths.size(); ++i)
            if (m_paths[i].second == nId) {
                m_paths.erase(m_paths.begin() + i);
                break;
            }
    } else {
        // in map order, up to the first refusal: the refused one and those
        // after it stay open
        while (!m_paths.empty()) {
            if (!m_pCenter || !m_pCenter->CloseDwf(m_paths.front().second, bKind)) break;
            m_paths.erase(m_paths.begin());
        }
        m_preview.SelectSheet(0, 0, 0, FALSE);
    }
    if (m_paths.empty()) {
        m_nCurrent = 0;
        m_tree.clear();
        m_nShownDwf = m_nShownPage = m_nShownMarkup = 0;
        SetPathText(kOpenText);
        if (m_hWnd) {
            ::SendDlgItemMessageA(m_hWnd, IDC_TREE, TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT);
            ::SendDlgItemMessageA(m_hWnd, IDC_STATUS, LVM_DELETEALLITEMS, 0, 0);
            ::SetDlgItemTextA(m_hWnd, IDC_HISTORY, "");
            ::SetDlgItemTextA(m_hWnd, IDC_NOTE, "");
        }
        m_preview.SelectSheet(0, 0, 0, FALSE);
        m_preview.Redraw();
        SetButtonState(ID_SAVE, TBSTATE_INDETERMINATE);
        SetButtonState(ID_CLOSE, TBSTATE_INDETERMINATE);
        SetButtonState(ID_OPEN, TBSTATE_INDETERMINATE);
        const BOOL bChecked = (GetButtonState(ID_MARKS) & TBSTATE_CHECKED) != 0;
        SetButtonState(ID_MARKS, TBSTATE_INDETERMINATE | (bChecked ? TBSTATE_CHECKED : 0));
    } else {
        bool current = false;
        for (const auto& e : m_paths) current = current || e.second == m_nCurrent;
        if (!current) m_nCurrent = 0;
        // TRUE, because the edits were applied at the start and the DWF they belonged to may be
        // closed by now.
        if (!current) SelectDwf(m_paths.front().second, TRUE);
    }
}

// Rebuilds the tree for one DWF and selects the given sheet or markup. Page 0 stands for the first
// sheet. It does not update the boxes or the preview.
void BDWF_CToolBar::FillSheetTree(UINT nId, UINT nPage, UINT nMarkup)
{
    HWND tree = m_hWnd ? ::GetDlgItem(m_hWnd, IDC_TREE) : nullptr;
    // Deleting and selecting items sends selection messages. While this flag is set OnNotify
    // ignores them, so ShowSelection does not run on a half-built tree. Each return has to clear
    // it.
    m_bFilling = TRUE;
    if (tree) ::SendMessageA(tree, TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT);
    m_tree.clear();
    m_bHasMarkups = FALSE;
    BDWF_CSheetInfoLib info;
    if (!m_pCenter || !m_pCenter->GetSheetInfo(nId, &info)) {
        m_bFilling = FALSE;
        return;
    }
    CString path;
    for (const auto& e : m_paths)
        if (e.second == nId) path = e.first;
    auto insert = [&](HTREEITEM parent, const CString& text, int image, TreeData d) -> HTREEITEM {
        // The number links a tree item to its entry in m_tree. It keeps rising from one refill to
        // the next, so a number from an old tree does not match a new entry.
        const LPARAM data = ++m_nNextData;
        m_tree[data] = d;
        if (!tree) return nullptr;
        TVINSERTSTRUCTA is{};
        is.hParent = parent;
        is.hInsertAfter = TVI_LAST;
        is.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
        is.item.pszText = const_cast<char*>((LPCSTR)text);
        is.item.iImage = is.item.iSelectedImage = image;
        is.item.lParam = data;
        return (HTREEITEM)::SendMessageA(tree, TVM_INSERTITEMA, 0, (LPARAM)&is);
    };
    // The first value is the level: 1 for the DWF, 2 for a sheet, 3 for a markup. GetSelectedItem
    // and SelectTreeItem rely on it.
    HTREEITEM root = insert(TVI_ROOT, FileNameOf(path), 6, {1, nId, 0, 0});
    HTREEITEM select = nullptr, firstChild = nullptr;
    const UINT askedPage = nPage ? nPage : (info.GetSheets().empty() ? 0 : info.GetSheets().front().nId);
    for (const auto& s : info.GetSheets()) {
        HTREEITEM hs = insert(root, s.strName, m_pCenter->IsAutoCADPage(nId, s.nId) ? 13 : 7, {2, nId, s.nId, 0});
        if (!firstChild) firstChild = hs;
        if (s.nId == askedPage && !nMarkup) select = hs;
        for (const auto& m : s.markups) {
            static const int images[4] = {8, 9, 10, 11};
            // Status 1 to 3 gives image 9 to 11, and any other value gives 8. SetSelectedStatus
            // uses the same images.
            HTREEITEM hm = insert(hs, m.strName, (m.nStatus >= 1 && m.nStatus <= 3) ? images[m.nStatus] : 8,
                                  {3, nId, s.nId, m.nId});
            m_bHasMarkups = TRUE;
            if (s.nId == askedPage && nMarkup && m.nId == nMarkup) select = hm;
        }
        if (tree && hs) ::SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)hs);
    }
    if (tree && root) ::SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)root);
    // Also reached when a requested markup is no longer there. The first sheet is then selected,
    // even if another page was asked for.
    if (!select) select = firstChild;
    if (tree && select) ::SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)select);
    m_bFilling = FALSE;
}

BOOL BDWF_CToolBar::GetSelectedItem(UINT* pDwf, UINT* pPage, UINT* pMarkup)
{
    // The outputs are cleared first, so a caller gets zeros when the answer is FALSE. Each pointer
    // may be null.
    if (pDwf) *pDwf = 0;
    if (pPage) *pPage = 0;
    if (pMarkup) *pMarkup = 0;
    HWND tree = m_hWnd ? ::GetDlgItem(m_hWnd, IDC_TREE) : nullptr;
    if (!tree) return FALSE;
    HTREEITEM sel = (HTREEITEM)::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
    if (!sel) return FALSE;
    TVITEMA it{};
    it.mask = TVIF_PARAM;
    it.hItem = sel;
    if (!::SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&it)) return FALSE;
    auto f = m_tree.find(it.lParam);
    if (f == m_tree.end()) return FALSE;
    if (pDwf) *pDwf = f->second.nDwf;
    // Ids below the item's own level stay zero: a selected sheet gives its DWF and page but no
    // markup.
    if (pPage && f->second.nLevel >= 2) *pPage = f->second.nPage;
    if (pMarkup && f->second.nLevel >= 3) *pMarkup = f->second.nMarkup;
    return TRUE;
}

// Hands the status and note from the boxes to the centre. It must run before the shown ids change,
// because they name the markup that receives the values.
void BDWF_CToolBar::ApplyMarkupEdits()
{
    // the markup the boxes show (the selection may already have moved on)
    if (!m_pCenter || !m_nShownMarkup || !m_hWnd) return;
    CString note;
    GetDlgItemText(IDC_NOTE, note);
    // a note the box shows unchanged stays as the file has it
    BDWF_CMarkupProperty prop;
    // Both are compared in edit box form. A stored "a\nb" is shown as "a\r\nb"; if that is still
    // in the box, the stored text is passed on with its own line ends.
    if (m_pCenter->GetMarkupProperty(m_nShownDwf, m_nShownPage, m_nShownMarkup, &prop) &&
        ForEdit(prop.m_strText4) == note)
        note = prop.m_strText4;
    else
        note = FromEdit(note);
    m_pCenter->SetMarkupInfo(m_nShownDwf, m_nShownPage, m_nShownMarkup, GetSelectedStatus(), note);
}

int BDWF_CToolBar::GetSelectedStatus()
{
    HWND list = m_hWnd ? ::GetDlgItem(m_hWnd, IDC_STATUS) : nullptr;
    if (!list) return 0;
    LVITEMA it{};
    it.mask = LVIF_PARAM;
    it.iItem = 0;
    if (!::SendMessageA(list, LVM_GETITEMA, 0, (LPARAM)&it)) return 0;
    // The row holds the status plus one, so 2 to 4 stand for status 1 to 3. An empty list or any
    // other value gives 0.
    switch (it.lParam) {
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    default: return 0;
    }
}

void BDWF_CToolBar::SetSelectedStatus(int nStatus)
{
    HWND list = m_hWnd ? ::GetDlgItem(m_hWnd, IDC_STATUS) : nullptr;
    if (!list) return;
    // An unknown status is shown as 0, and ApplyMarkupEdits would then pass on 0.
    if (nStatus < 0 || nStatus > 3) nStatus = 0;
    CString text = BDWF_CEplotMarkupStatusItem::GetStatusString_Jpn(nStatus);
    LVITEMA it{};
    it.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    it.iItem = 0;
    it.pszText = const_cast<char*>((LPCSTR)text);
    it.lParam = nStatus + 1;
    it.iImage = nStatus >= 1 ? 8 + nStatus : 8;
    // The list has at most one row: it is inserted the first time and overwritten afterwards.
    if (::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) == 0)
        ::SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&it);
    else
        ::SendMessageA(list, LVM_SETITEMA, 0, (LPARAM)&it);
}

BOOL BDWF_CToolBar::SelectTreeItem(UINT nDwf, UINT nPage, UINT nMarkup)
{
    HWND tree = m_hWnd ? ::GetDlgItem(m_hWnd, IDC_TREE) : nullptr;
    if (!tree) return FALSE;
    // The most detailed id given decides which kind of item is sought.
    const int level = nMarkup ? 3 : nPage ? 2 : 1;
    for (const auto& e : m_tree) {
        const TreeData& d = e.second;
        if (d.nLevel != level || d.nDwf != nDwf || (level >= 2 && d.nPage != nPage) ||
            (level == 3 && d.nMarkup != nMarkup))
            continue;
        // the tree item with that data
        std::vector<HTREEITEM> stack{(HTREEITEM)::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)};
        // The control cannot search by item data, so the items are walked with a stack. Missing
        // siblings and children are pushed as null and dropped when popped.
        while (!stack.empty()) {
            HTREEITEM h = stack.back();
            stack.pop_back();
            if (!h) continue;
            TVITEMA it{};
            it.mask = TVIF_PARAM;
            it.hItem = h;
            ::SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&it);
            if (it.lParam == e.first) {
                ::SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)h);
                // If the selection message has already shown the item, the ids match and this call
                // returns at once.
                ShowSelection();
                return TRUE;
            }
            stack.push_back((HTREEITEM)::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)h));
            stack.push_back((HTREEITEM)::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)h));
        }
    }
    return FALSE;
}

// Shows what the tree's selection is: the markup's status, history and
// note, and the sheet in the preview. The markup shown before keeps its
// edits.
void BDWF_CToolBar::ShowSelection()
{
    UINT d = 0, p = 0, m = 0;
    GetSelectedItem(&d, &p, &m);
    if (d == m_nShownDwf && p == m_nShownPage && m == m_nShownMarkup) return;
    // Must come before the ids below change, or the old markup's note and status would be written
    // to the new one.
    ApplyMarkupEdits();
    m_nShownDwf = d;
    m_nShownPage = p;
    m_nShownMarkup = m;
    BDWF_CMarkupProperty prop;
    if (m && m_pCenter && m_pCenter->GetMarkupProperty(d, p, m, &prop)) {
        SetSelectedStatus(prop.m_nStatus);
        ::SetDlgItemTextA(m_hWnd, IDC_HISTORY, ForEdit(prop.m_strText3));
        ::SetDlgItemTextA(m_hWnd, IDC_NOTE, ForEdit(prop.m_strText4));
    } else {
        ::SendDlgItemMessageA(m_hWnd, IDC_STATUS, LVM_DELETEALLITEMS, 0, 0);
        ::SetDlgItemTextA(m_hWnd, IDC_HISTORY, "");
        ::SetDlgItemTextA(m_hWnd, IDC_NOTE, "");
    }
    // Only a change of sheet reloads the areas and resets the zoom. Going from a markup back to
    // its own sheet leaves the view on the markup.
    const BOOL bNewSheet = d != m_preview.m_nDwf || p != m_preview.m_nPage;
    m_preview.SelectSheet(d, p, m, bNewSheet);
    m_preview.Redraw();
}

// --- placement ---------------------------------------------------------------------------

BOOL BDWF_CToolBar::IsDockedHorizontally() const
{
    return m_nDockBarId == kDockTop || m_nDockBarId == kDockBottom;
}

BOOL BDWF_CToolBar::IsDockedVertically() const
{
    return m_nDockBarId == kDockLeft || m_nDockBarId == kDockRight;
}

BOOL BDWF_CToolBar::IsFloating() const
{
    // Judged by the stored dock bar id, so it works without a window; any id other than the four
    // sides counts as floating. CControlBar::IsFloating, called by its full name elsewhere, tells
    // the live state.
    return !IsDockedHorizontally() && !IsDockedVertically();
}

// Writes the placement into the system object and answers whether the bar floats. Without a window
// the last known id and sizes are written, with a position of 0, 0 and not visible.
BOOL BDWF_CToolBar::SaveState()
{
    // The live dock bar is read first, because the IsFloating calls below go by the stored id.
    if (m_hWnd && m_pDockBar) {
        UINT id = (UINT)m_pDockBar->GetDlgCtrlID();
        m_nDockBarId = CControlBar::IsFloating() ? kDockFloat : id;
    }
    BGB_DwfBarRecord& r = BGB_sCSys.m_dwfBar;
    r.dwDockBarId = m_nDockBarId;
    r.cxDocked = m_sizeDocked.cx;
    r.cyDocked = m_sizeDocked.cy;
    r.cxFloating = m_sizeFloating.cx;
    r.cyFloating = m_sizeFloating.cy;
    CRect rc(0, 0, 0, 0);
    if (m_hWnd) {
        // A floating bar lies inside a small frame of its own, and that frame's corner is the
        // position to save.
        CWnd* pFrame = CControlBar::IsFloating() ? GetParentFrame() : nullptr;
        if (pFrame && pFrame->GetSafeHwnd()) pFrame->GetWindowRect(&rc);
        else GetWindowRect(&rc);
    }
    r.left = rc.left;
    r.top = rc.top;
    if (IsFloating()) {
        r.dPane[0] = m_dPaneFloating[0];
        r.dPane[1] = m_bExpanded ? m_dPaneFloating[1] : 0.0;
    } else {
        r.dPane[0] = m_dPaneDocked[0];
        r.dPane[1] = m_dPaneDocked[1];
    }
    r.bExpanded = m_bExpanded ? 1 : 0;
    r.bVisible = (m_hWnd && ::IsWindowVisible(m_hWnd)) ? 1 : 0;
    return IsFloating();
}

void BDWF_CToolBar::RestoreState()
{
    const BGB_DwfBarRecord& r = BGB_sCSys.m_dwfBar;
    // An id outside the range leaves the present one, which starts as the left side. It is settled
    // first, because it decides below whether the record's values go to the floating or the docked
    // members.
    if (r.dwDockBarId >= kDockTop && r.dwDockBarId <= kDockFloat) m_nDockBarId = r.dwDockBarId;
    m_bExpanded = r.bExpanded != 0;
    m_ptFloat = CPoint(r.left - ::GetSystemMetrics(SM_CXEDGE), r.top - ::GetSystemMetrics(SM_CYCAPTION));
    if (IsFloating()) {
        // A record without a usable size keeps the size that SetupControls took from the dialog.
        if (r.cxFloating > 0 && r.cyFloating > 0) m_sizeFloating = CSize(r.cxFloating, r.cyFloating);
        m_dPaneFloating[0] = r.dPane[0];
        m_dPaneFloating[1] = r.dPane[1];
    } else {
        if (r.cxDocked > 0 && r.cyDocked > 0) m_sizeDocked = CSize(r.cxDocked, r.cyDocked);
        m_dPaneDocked[0] = r.dPane[0];
        m_dPaneDocked[1] = r.dPane[1];
    }
}

// The framework asks here for the bar's size. ToggleExpanded also calls it with LM_HORZ just to
// set the floating width, and ignores the result.
CSize BDWF_CToolBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    if (nMode & (LM_HORZDOCK | LM_VERTDOCK)) {
        if (m_sizeDocked.cx <= 0) m_sizeDocked = m_sizeDefault;
        return m_sizeDocked;
    }
    if (m_sizeFloating.cx <= 0) m_sizeFloating = m_sizeDefault;
    // With LM_MRUWIDTH the last used width is wanted, so nLength is not stored.
    if ((nMode & LM_HORZ) && nLength > 0 && !(nMode & LM_MRUWIDTH)) m_sizeFloating.cx = nLength;
    return m_sizeFloating;
}

// Hides or shows the preview. A floating bar changes its width; a docked bar keeps its size, and
// the splitter moves to the edge or back.
void BDWF_CToolBar::ToggleExpanded()
{
    if (!m_hWnd || !m_splitter.m_hWnd) return;
    const bool bFloat = CControlBar::IsFloating() != FALSE;
    CRect c;
    GetClientRect(&c);
    CRect s = ChildRect(m_splitter.m_hWnd);
    // s stays in the bar's client coordinates for the final move. For a floating bar, sFrame is
    // the same rectangle measured in the floating frame, from which the new width is taken.
    CRect sFrame = s;
    CWnd* pFloat = bFloat ? GetParentFrame() : nullptr;
    if (pFloat && pFloat->GetSafeHwnd()) {
        pFloat->GetWindowRect(&c);
        ::GetWindowRect(m_splitter.m_hWnd, &sFrame);
        ::MapWindowPoints(nullptr, pFloat->GetSafeHwnd(), reinterpret_cast<POINT*>(&sFrame), 2);
    }
    CRect prev(0, 0, 0, 0);
    if (m_preview.m_hWnd) ::GetClientRect(m_preview.m_hWnd, &prev);
    if (m_bExpanded) {
        m_bExpanded = FALSE;
        ::ShowWindow(m_splitter.m_hWnd, SW_HIDE);
        if (m_preview.m_hWnd) ::ShowWindow(m_preview.m_hWnd, SW_HIDE);
        if (bFloat) {
            m_cxPreviewCollapsed = prev.Width();
            // The bar is cut off at the splitter's right edge, and FloatControlBar at the same
            // corner then lays out the frame again.
            CalcDynamicLayout(sFrame.right, LM_HORZ);
            if (m_pMainFrame) m_pMainFrame->FloatControlBar(this, c.TopLeft(), CBRS_ALIGN_TOP);
        } else if (IsDockedHorizontally()) {
            s.OffsetRect(c.right - s.left, 0);
        } else {
            m_cyPreviewCollapsed = prev.Height();
            // The splitter's top goes to the client's bottom edge, which gives the space to the
            // first group.
            s.OffsetRect(0, c.bottom - s.top);
            // The floating width shrinks too, so that a later floating bar fits the collapsed
            // state: by the noted preview width, or by half when none is known. Expanding reverses
            // this.
            if (m_cxPreviewCollapsed == -1) m_sizeFloating.cx /= 2;
            else m_sizeFloating.cx -= m_cxPreviewCollapsed;
        }
    } else {
        m_bExpanded = TRUE;
        ::ShowWindow(m_splitter.m_hWnd, SW_SHOW);
        if (m_preview.m_hWnd) ::ShowWindow(m_preview.m_hWnd, SW_SHOW);
        if (bFloat) {
            // With a frame of 200, a splitter of 4 and a noted preview of 196, the new width is
            // 200 + 4 + 196 + 4 = 404. Without a noted width it is simply doubled.
            const int len = m_cxPreviewCollapsed == -1 ? 2 * c.Width()
                                                       : c.Width() + sFrame.Width() + m_cxPreviewCollapsed + 4;
            CalcDynamicLayout(len, LM_HORZ);
            if (m_pMainFrame) m_pMainFrame->FloatControlBar(this, c.TopLeft(), CBRS_ALIGN_TOP);
        } else if (IsDockedHorizontally()) {
            s.OffsetRect(-(c.Width() / 3), 0);
        } else {
            // Without a noted height the splitter moves up by a third: 200 pixels in a bar 600
            // high.
            s.OffsetRect(0, -(m_cyPreviewCollapsed >= 0 ? m_cyPreviewCollapsed : c.Height() / 3));
            if (m_cxPreviewCollapsed == -1) m_sizeFloating.cx *= 2;
            else m_sizeFloating.cx += m_cxPreviewCollapsed;
        }
    }
    m_splitter.MoveAndArrange(s);
}

// --- mouse and keys --------------------------------------------------------------------------

BOOL BDWF_CToolBar::IsMouseOverPreview()
{
    // The last WM_SETCURSOR must have come through the bar. Otherwise another window may lie over
    // the preview, although the position alone would fit.
    if (!m_hWnd || m_hLastCursorWnd != m_hWnd || !m_preview.m_hWnd || !::IsWindowVisible(m_preview.m_hWnd))
        return FALSE;
    POINT pt;
    // If the position cannot be read, the last known one is used.
    if (::GetCursorPos(&pt)) m_ptLastMouse = pt;
    CRect r;
    ::GetWindowRect(m_preview.m_hWnd, &r);
    r.DeflateRect(2, 2);
    return r.PtInRect(m_ptLastMouse);
}

void BDWF_CToolBar::SetPreviewCursor()
{
    if (!IsMouseOverPreview()) return;
    if (HCURSOR h = AfxGetApp() ? AfxGetApp()->LoadCursor(626) : nullptr) ::SetCursor(h);
}

BOOL BDWF_CToolBar::OnSetCursorFrom(CWnd* pWnd)
{
    if (!m_hWnd) return FALSE;
    HWND h = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    HWND focus = ::GetFocus();
    // When the focus is in the bar but the cursor is over a window outside it, the focus goes back
    // to the drawing, so that keys reach it again.
    if (focus && (focus == m_hWnd || ::IsChild(m_hWnd, focus)) && h != m_hWnd && !(h && ::IsChild(m_hWnd, h)))
        BFR_CFrameAccess::SetFocusToDrawing();
    // Set before the test below, because IsMouseOverPreview depends on it.
    m_hLastCursorWnd = h;
    if (IsMouseOverPreview()) return TRUE;
    SetPreviewCursor();
    return FALSE;
}

BOOL BDWF_CToolBar::ScrollPreviewByKey(UINT nKey)
{
    // FALSE means that the key was not used, so the caller can treat it as its own.
    if (!IsMouseOverPreview()) return FALSE;
    m_preview.ScrollByKey(nKey);
    return TRUE;
}

BOOL BDWF_CToolBar::ZoomPreviewAtCursor(UINT nCmd)
{
    if (!IsMouseOverPreview()) return FALSE;
    // IsMouseOverPreview has just refreshed this position. It is in screen coordinates, while
    // ZoomAt expects the preview's client pixels.
    POINT pt = m_ptLastMouse;
    ::ScreenToClient(m_preview.m_hWnd, &pt);
    m_preview.ZoomAt(nCmd, CPoint(pt));
    return TRUE;
}

// --- messages ----------------------------------------------------------------------------------

BOOL BDWF_CToolBar::OnCommand(WPARAM wParam, LPARAM)
{
    const UINT id = LOWORD(wParam);
    switch (id) {
    case ID_SAVE:
        // A note still being typed is handed over first, so that the save includes it.
        ApplyMarkupEdits();
        if (m_nCurrent && m_pCenter && m_pCenter->SaveMarkups(m_nCurrent, std::vector<UINT>())) {
            UINT d, p, m;
            // Read before the refill deletes the tree's items. All three values are set even when
            // nothing is selected.
            GetSelectedItem(&d, &p, &m);
            FillSheetTree(m_nCurrent, p, m);
        }
        return TRUE;
    case ID_CLOSE:
        if (m_nCurrent) CloseDwf(m_nCurrent, TRUE);
        return TRUE;
    case ID_MARKS:
        // The tool bar has already flipped a check button when its command arrives, so the state
        // is read here and not toggled.
        m_preview.m_bShowMarkups = (GetButtonState(ID_MARKS) & TBSTATE_CHECKED) != 0;
        m_preview.Redraw();
        return TRUE;
    case ID_OPEN:
        OpenDwf();
        return TRUE;
    case ID_EXPAND:
        ToggleExpanded();
        return TRUE;
    }
    return FALSE;
}

BOOL BDWF_CToolBar::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* nm = reinterpret_cast<const NMHDR*>(lParam);
    if (nm->idFrom == IDC_TREE && nm->code == TVN_SELCHANGEDA) {
        // Changes made by FillSheetTree itself are skipped; its callers decide what is shown.
        if (!m_bFilling) ShowSelection();
        if (pResult) *pResult = 0;
        return TRUE;
    }
    if (nm->idFrom == IDC_STATUS && nm->code == NM_CLICK && m_nShownMarkup) {
        // Each click moves on by one, from 0 through 3 and back to 0. The new status stays in the
        // list until ApplyMarkupEdits passes it on.
        SetSelectedStatus((GetSelectedStatus() + 1) % 4);
        if (pResult) *pResult = 0;
        return TRUE;
    }
    return FALSE;
}

LRESULT BDWF_CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return Guarded([&]() -> LRESULT {
        if (message == WM_COMMAND && OnCommand(wParam, lParam)) return 0;
        if (message == WM_NOTIFY) {
            LRESULT r = 0;
            if (OnNotify(wParam, lParam, &r)) return r;
        }
        // DefWindowProc of a child passes this message to its parent, so it also arrives here
        // while the cursor is over the preview. IsMouseOverPreview relies on that.
        if (message == WM_SETCURSOR) m_hLastCursorWnd = m_hWnd;
        return CDialogBar::WindowProc(message, wParam, lParam);
    });
}
