// The tab window of a drawing child frame, its plain tab bar and the tab
// records.
#include "VelkTabWnd.h"
#include "BDWF_CCenter.h"
#include <set>
#include "VelkBase.h"
#include "VelkTabBeam.h"

// ---------------------------------------------------------------------------
// Tab records

CVelkTabInfo::CVelkTabInfo() = default;
CVelkTabInfo::~CVelkTabInfo() = default;

// ---------------------------------------------------------------------------
// The plain tab bar

IMPLEMENT_DYNCREATE(CVelkTabBarBase, CWnd)

BEGIN_MESSAGE_MAP(CVelkTabBarBase, CWnd)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CVelkTabBarBase::CVelkTabBarBase() = default;
CVelkTabBarBase::~CVelkTabBarBase() = default;

// Only the left, top and width of rc are used: the bottom is replaced so that the bar is as high
// as a system horizontal scroll bar, whose row it shares. CVelkTabWind::Create passes {0, 0, 1,
// 1}, so with a metric of 17 the bar starts 1 pixel wide and 17 high, and Layout gives it its real
// width later.
BOOL CVelkTabBarBase::CreateBar(DWORD dwStyle, const RECT& rc, CWnd* pParent, UINT nID)
{
    RECT r = rc;
    r.bottom = r.top + ::GetSystemMetrics(SM_CYHSCROLL);
    return CWnd::Create("VelkTabMdiFrame", "", dwStyle | WS_CHILD, r, pParent, nID);
}

// The record keeps its defaults, so its width is -1, not yet measured. CreateView calls this when
// the list is empty, so that a tab window with a view has at least one record. The array takes its
// argument as a non-const reference, which is why a named variable is needed here.
void CVelkTabBarBase::AddEmptyTab()
{
    BFR_TabInfo t;
    m_tabs.Add(t);
}

BOOL CVelkTabBarBase::OnEraseBkgnd(CDC* pDC)
{
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    ::FillRect(pDC->m_hDC, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
    // TRUE tells Windows that the background is done, so the default handler does not erase it a
    // second time.
    return TRUE;
}

// ---------------------------------------------------------------------------
// Window classes

namespace {

// Objects that a class window procedure made for a window it met first;
// they are deleted when their window is gone.
std::set<CWnd*>& SelfOwned()
{
    // The set is built on first use. Being in it marks ownership: PostNcDestroy deletes just the
    // objects it finds here, so objects made by ordinary code keep their own owner.
    static std::set<CWnd*> s;
    return s;
}

// First window procedure of the two self-creating classes, for windows made by class name without
// a C++ object. The first message makes the object and attaches it, then swaps the window
// procedure for the framework's, so later messages go straight there. The first message is passed
// on by hand, or the new object would miss it.
template <class T>
LRESULT CALLBACK SelfCreatingProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = nullptr;
    try {
        pWnd = new T;
        pWnd->Attach(hWnd);
        SelfOwned().insert(pWnd);
    } catch (...) {
        // If the constructor throws, pWnd is still null and the delete does nothing. The window
        // procedure has not been swapped at that point, so the message gets default handling and
        // the next one tries again.
        delete pWnd;
        return ::DefWindowProcA(hWnd, msg, wParam, lParam);
    }
    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxGetAfxWndProc());
    return ::CallWindowProcA(AfxGetAfxWndProc(), hWnd, msg, wParam, lParam);
}

// A class that is already registered counts as success, so RegisterClasses can run before each tab
// window is made.
BOOL RegisterOne(const char* pszName, WNDPROC pfn)
{
    HINSTANCE hInst = AfxGetInstanceHandle();
    WNDCLASSA wc;
    if (::GetClassInfoA(hInst, pszName, &wc)) return TRUE;
    wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = pfn;
    wc.hInstance = hInst;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    // A system colour used in place of a brush must be given as its index plus one, because zero
    // would mean no background brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = pszName;
    return ::RegisterClassA(&wc) != 0;
}

// Gives the tab window a constructor without arguments, which SelfCreatingProc needs for its plain
// new, and fixes CVelkTabBeam as the bar class.
class CSelfTabWind : public CVelkTabWind {
public:
    CSelfTabWind() : CVelkTabWind(RUNTIME_CLASS(CVelkTabBeam)) {}
    void PostNcDestroy() override
    {
        // erase returns 1 only for an object that was in the set, so one that somebody else owns
        // is left alone. The entry goes before the object does, and nothing may touch a member
        // after the delete.
        if (SelfOwned().erase(this)) delete this;
    }
};
class CSelfTabBar : public CVelkTabBeam {
public:
    void PostNcDestroy() override
    {
        if (SelfOwned().erase(this)) delete this;
    }
};

// The handle is kept after the first call, so mouse moves over the splitter do not load it again.
// If the program's resource is not found, the system's left-right arrow is used instead.
HCURSOR SplitCursor()
{
    static HCURSOR s_h = nullptr;
    if (!s_h) s_h = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(VQ_ID_SPLIT_CURSOR));
    if (!s_h) s_h = ::LoadCursor(nullptr, IDC_SIZEWE);
    return s_h;
}

} // namespace

// Either succeeds or throws; it does not return FALSE. Each registration stands to the left of the
// && so that it runs even when an earlier one failed.
BOOL CVelkTabWind::RegisterClasses()
{
    BOOL b = RegisterOne("VelkTabMdiFrame", ::DefWindowProcA);
    b = RegisterOne("CVelkTabWind", &SelfCreatingProc<CSelfTabWind>) && b;
    b = RegisterOne("CVelkTabBeam", &SelfCreatingProc<CSelfTabBar>) && b;
    if (!b) AfxThrowResourceException();
    SplitCursor();
    return TRUE;
}

// ---------------------------------------------------------------------------
// The tab window

IMPLEMENT_DYNAMIC(CVelkTabWind, CWnd)

BEGIN_MESSAGE_MAP(CVelkTabWind, CWnd)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_SETFOCUS()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CVelkTabWind::CVelkTabWind(CRuntimeClass* pTabBarClass)
    : m_pTabBarClass(pTabBarClass ? pTabBarClass : RUNTIME_CLASS(CVelkTabBarBase)),
      m_nScrollHeight(::GetSystemMetrics(SM_CYHSCROLL)), m_nScrollWidth(::GetSystemMetrics(SM_CXVSCROLL)),
      m_nGripWidth(::GetSystemMetrics(SM_CXVSCROLL)), m_nGripHeight(::GetSystemMetrics(SM_CYHSCROLL))
{
}

// The bar object belongs to the tab window and is deleted here, its window first. The view is not
// deleted, because it goes with its own window.
CVelkTabWind::~CVelkTabWind()
{
    if (m_pTabBar) {
        if (m_pTabBar->GetSafeHwnd()) m_pTabBar->DestroyWindow();
        delete m_pTabBar;
        m_pTabBar = nullptr;
    }
}

BOOL CVelkTabWind::PreCreateWindow(CREATESTRUCT& cs)
{
    // The parent's erase and paint then leave out the areas of the child controls; without this
    // style they could draw over the bars and cause flicker.
    cs.style |= WS_CLIPCHILDREN;
    return CWnd::PreCreateWindow(cs);
}

// The scroll styles are only requests for separate child controls. They are stripped before the
// window is made, or Windows would add bars of its own to the frame. Every failure is thrown to
// the one catch below, which destroys the window and its children and returns FALSE. On a repeated
// call an existing window and tab bar are kept.
BOOL CVelkTabWind::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    m_bHasHScroll = (dwStyle & WS_HSCROLL) != 0;
    m_bHasVScroll = (dwStyle & WS_VSCROLL) != 0;
    try {
        if (!m_hWnd) {
            RegisterClasses();
            RECT rcEmpty = {0, 0, 0, 0};
            if (!CWnd::Create("VelkTabMdiFrame", "", dwStyle & ~(WS_HSCROLL | WS_VSCROLL), rcEmpty, pParentWnd,
                              nID))
                AfxThrowResourceException();
            if (m_bHasHScroll && !m_wndHScroll.Create(WS_CHILD | WS_VISIBLE, rcEmpty, this, VQ_ID_HSCROLL))
                AfxThrowResourceException();
            if (m_bHasVScroll && !m_wndVScroll.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, rcEmpty, this, VQ_ID_VSCROLL))
                AfxThrowResourceException();
        }
        if (!m_pTabBar) {
            CObject* pObj = m_pTabBarClass->CreateObject();
            // The cast gives null for an object of another class as well as for a failed creation;
            // deleting pObj is right in both cases.
            m_pTabBar = DYNAMIC_DOWNCAST(CVelkTabBarBase, pObj);
            if (!m_pTabBar) {
                delete pObj;
                AfxThrowResourceException();
            }
            RECT rc1 = {0, 0, 1, 1};
            if (!m_pTabBar->CreateBar(WS_VISIBLE, rc1, this, VQ_ID_TABBAR)) AfxThrowResourceException();
            RECT rcBar;
            ::GetClientRect(m_pTabBar->GetSafeHwnd(), &rcBar);
            // The height is measured from the finished bar, since a derived class may choose its
            // own. Layout, the splitter rectangle and the width limits all depend on it, so the
            // bar must exist before they are used.
            m_nBarHeight = rcBar.bottom - rcBar.top;
        }
    } catch (CException* e) {
        e->Delete();
        if (m_hWnd) DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

// Makes the view as a child of the tab window and returns null if that fails. A null context means
// that no frame is driving the creation, so an empty local one is used and WM_INITIALUPDATE is
// sent here; a caller with its own context has to send it. The size grip is made once and kept for
// later views.
CWnd* CVelkTabWind::CreateView(CRuntimeClass* pViewClass, CCreateContext* pContext)
{
    CCreateContext local;
    bool bOwnContext = pContext == nullptr;
    if (bOwnContext) pContext = &local;
    m_pViewClass = pViewClass;
    CWnd* pView = DYNAMIC_DOWNCAST(CWnd, pViewClass ? pViewClass->CreateObject() : nullptr);
    if (!pView) return nullptr;
    RECT rc = {0, 0, 0, 0};
    if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, this, AFX_IDW_PANE_FIRST, pContext))
        return nullptr;  // the view deletes itself with its window
    m_pView = pView;
    if (m_pTabBar && m_pTabBar->m_tabs.GetSize() == 0) m_pTabBar->AddEmptyTab();
    if (bOwnContext) pView->SendMessage(WM_INITIALUPDATE);
    ::ShowScrollBar(m_hWnd, SB_BOTH, FALSE);
    PlaceGrip();
    if (!m_bGripCreated) {
        RECT g = {m_nGripX, m_nGripY, m_nGripX + m_nGripWidth, m_nGripY + m_nGripHeight};
        if (m_wndGrip.Create(WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP, g, this, VQ_ID_SIZEGRIP)) {
            m_bGripCreated = TRUE;
            ::SetWindowPos(m_wndGrip.GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        }
    }
    return pView;
}

// Only works out the position; Layout does the moving. In a client area of 800 by 600 with a grip
// of 17 by 17, the one-pixel offset gives 799 and 599, so the grip stands at 782, 582.
void CVelkTabWind::PlaceGrip()
{
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    ::OffsetRect(&rc, -1, -1);
    m_nGripX = rc.right - m_nGripWidth;
    m_nGripY = rc.bottom - m_nGripHeight;
}

int CVelkTabWind::TabAreaLeft() const
{
    return m_pTabBar ? m_pTabBar->GetTabAreaLeft() : 0;
}

// Painting, hit tests and invalidation share this rectangle, which follows from m_nTabWidth. With
// a tab width of 400, a bar height of 17 and a client height of 600 it runs from 401 to 407 and
// from 583 to 600.
CRect CVelkTabWind::GetSplitterRect() const
{
    RECT rc = {0, 0, 0, 0};
    if (m_hWnd) ::GetClientRect(m_hWnd, &rc);
    int h = m_nBarHeight;
    return CRect(m_nTabWidth + 1, rc.bottom - h, m_nTabWidth + 1 + m_nSplitWidth, rc.bottom);
}

void CVelkTabWind::Layout(BOOL bWithView)
{
    if (!m_hWnd) return;
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    const int W = rc.right, H = rc.bottom, h = m_nBarHeight;
    const int W2 = m_bHasVScroll ? W + 2 - h : W;
    const int H2 = m_bHasHScroll ? H + 2 - h : H;
    // Zero means that no width has been set yet, so the bar starts with half the client area.
    // m_nWidth100 holds the tab width in hundredths of a pixel.
    if (m_nWidth100 == 0) {
        m_nTabWidth = W / 2;
        m_nWidth100 = m_nTabWidth * 100;
        m_nLayoutWidth = W;
    }
    struct Item {
        HWND hWnd;
        int x, y, cx, cy;
    };
    std::vector<Item> items;
    if (m_wndHScroll.GetSafeHwnd()) {
        if (m_bHasHScroll)
            items.push_back({m_wndHScroll.GetSafeHwnd(), m_nTabWidth + 6, H2 + 1, W2 - m_nTabWidth - 6, H - H2 - 1});
        else
            items.push_back({m_wndHScroll.GetSafeHwnd(), W, H2 + 1, 0, H - H2 - 1});
    }
    if (bWithView && m_wndVScroll.GetSafeHwnd()) items.push_back({m_wndVScroll.GetSafeHwnd(), W2 + 1, 0, W - W2 - 1, H2});
    if (m_pTabBar && m_pTabBar->GetSafeHwnd())
        items.push_back({m_pTabBar->GetSafeHwnd(), 0, H2 + 1, m_bHasHScroll ? m_nTabWidth : W, H - H2 - 1});
    if (bWithView && m_pView && m_pView->GetSafeHwnd()) items.push_back({m_pView->GetSafeHwnd(), 1, 1, W2 - 2, H2 - 2});
    // the batch is begun by the first control that moves: an empty one is
    // still a handle of the window system made and freed
    HDWP hdwp = nullptr;
    bool bBegun = false;
    for (const Item& it : items) {
        // one pixel further out on every side; a thin control gets a border
        bool bThin = it.cx < 2 || it.cy < 2;
        LONG style = ::GetWindowLongA(it.hWnd, GWL_STYLE);
        LONG want = bThin ? (style | WS_BORDER) : (style & ~WS_BORDER);
        // Windows works out the frame of a window again only when told to, so a changed border
        // style needs the SWP_FRAMECHANGED call. Unchanged styles skip both calls.
        if (want != style) {
            ::SetWindowLongA(it.hWnd, GWL_STYLE, want);
            ::SetWindowPos(it.hWnd, nullptr, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
        RECT cur;
        ::GetWindowRect(it.hWnd, &cur);
        ::MapWindowPoints(nullptr, m_hWnd, (POINT*)&cur, 2);
        // With a client area of 800 by 600 and a bar height of 17, W2 is 785 and H2 is 585. The
        // view's item 1, 1, 783, 583 becomes 0, 0, 785, 585, and the vertical bar's x of 786
        // becomes 785, so the two meet without a gap.
        int x = it.x - 1, y = it.y - 1, cx = it.cx + 2, cy = it.cy + 2;
        if (cur.left == x && cur.top == y && cur.right - cur.left == cx && cur.bottom - cur.top == cy) continue;
        if (!bBegun) {
            hdwp = ::BeginDeferWindowPos((int)items.size());
            bBegun = true;
        }
        // The call may return a different handle, so the result must replace the old one. Null
        // means that the batch is lost, and it must then not be ended.
        if (hdwp) hdwp = ::DeferWindowPos(hdwp, it.hWnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (hdwp) ::EndDeferWindowPos(hdwp);
    if (m_bGripCreated && m_wndGrip.GetSafeHwnd()) {
        CFrameWnd* pFrame = m_pView ? m_pView->GetParentFrame() : nullptr;
        if (pFrame && pFrame->GetSafeHwnd()) {
            // like the controls: not moved when it already stands there
            RECT cur;
            ::GetWindowRect(m_wndGrip.GetSafeHwnd(), &cur);
            ::MapWindowPoints(nullptr, m_hWnd, (POINT*)&cur, 2);
            if (cur.left != m_nGripX || cur.top != m_nGripY || cur.right - cur.left != m_nGripWidth ||
                cur.bottom - cur.top != m_nGripHeight)
                ::SetWindowPos(m_wndGrip.GetSafeHwnd(), nullptr, m_nGripX, m_nGripY, m_nGripWidth, m_nGripHeight,
                               SWP_NOZORDER | SWP_NOACTIVATE);
            // and not shown or hidden again
            const BOOL bShow = !::IsZoomed(pFrame->GetSafeHwnd());
            if (bShow != ((m_wndGrip.GetStyle() & WS_VISIBLE) != 0))
                ::ShowWindow(m_wndGrip.GetSafeHwnd(), bShow ? SW_SHOWNA : SW_HIDE);
        }
    }
}

// A value outside 1 to 100 becomes 25. RecalcTabWidth takes the width from the share only while
// m_bKeepShare is set; otherwise it starts from the present width.
void CVelkTabWind::SetTabBarShare(int nPercent)
{
    m_wShare = (WORD)((nPercent >= 1 && nPercent <= 100) ? nPercent : 25);
    RecalcTabWidth();
}

// The upper limit is applied last and so wins in a narrow window: with a client width of 100, a
// bar height of 17 and a tab area starting at 0, the minimum is 80 and the maximum 66, and the
// width becomes 66. A clamped width also rewrites the share, so the two stay in step.
void CVelkTabWind::RecalcTabWidth()
{
    RECT rc = {0, 0, 0, 0};
    if (m_hWnd) ::GetClientRect(m_hWnd, &rc);
    const int W = rc.right;
    int nWidth = m_bKeepShare ? m_wShare * m_nLayoutWidth / 100 : m_nTabWidth;
    const int nMin = TabAreaLeft() + 80;
    const int nMax = W - 2 * m_nBarHeight;
    if (nWidth < nMin) {
        nWidth = nMin;
        if (m_nLayoutWidth) m_wShare = (WORD)(nWidth * 100 / m_nLayoutWidth);
    }
    if (nWidth > nMax) {
        nWidth = nMax;
        if (m_nLayoutWidth) m_wShare = (WORD)(nWidth * 100 / m_nLayoutWidth);
    }
    m_nWidth100 = nWidth * 100;
    m_nTabWidth = nWidth;
    Layout(TRUE);
}

void CVelkTabWind::OnSize(UINT nType, int cx, int cy)
{
    // The grip position must be fresh before RecalcTabWidth, whose Layout moves the grip there.
    if (m_bGripCreated) PlaceGrip();
    // Minimised and empty sizes are passed over, which keeps the last real width for the next
    // scaling and keeps cx from being a zero divisor below.
    if (nType != SIZE_MINIMIZED && cx > 0 && cy > 0 && cx < 32767 && cy < 32767) {
        if (m_nWidth100 / 100 != m_nTabWidth) m_nWidth100 = m_nTabWidth * 100;
        if (m_bHasHScroll) {
            int L20 = (TabAreaLeft() - 20) * 100;
            // Only the part of the width beyond the tab area's left edge less 20 pixels is scaled.
            // With that edge at 0, a 200-pixel bar going from a layout width of 800 to 400 gives
            // (20000 + 2000) * 400 / 800 - 2000 = 9000, or 90 pixels. The product is formed in 64
            // bits because it can exceed an int in wide windows.
            if (m_pTabBar && m_nLayoutWidth && m_nWidth100)
                m_nWidth100 = (int)((long long)(m_nWidth100 - L20) * cx / m_nLayoutWidth) + L20;
            else if (m_nWidth100 == 0)
                m_nWidth100 = m_wShare * cx;
        } else {
            m_nWidth100 = cx * 100;
        }
        m_nTabWidth = m_nWidth100 / 100;
        m_nLayoutWidth = cx;
        m_wShare = (WORD)(m_nWidth100 / cx);
        RecalcTabWidth();
    }
    Default();
}

// The scroll bars are children of the tab window and so notify it, not the view. The original
// message is sent on with its parameters unchanged, so the view sees the same code, position and
// control handle.
void CVelkTabWind::OnHScroll(UINT, UINT, CScrollBar*)
{
    const MSG* pMsg = GetCurrentMessage();
    if (m_pView && m_pView->GetSafeHwnd() && pMsg)
        ::SendMessageA(m_pView->GetSafeHwnd(), pMsg->message, pMsg->wParam, pMsg->lParam);
}

void CVelkTabWind::OnVScroll(UINT, UINT, CScrollBar*)
{
    const MSG* pMsg = GetCurrentMessage();
    if (m_pView && m_pView->GetSafeHwnd() && pMsg)
        ::SendMessageA(m_pView->GetSafeHwnd(), pMsg->message, pMsg->wParam, pMsg->lParam);
}

void CVelkTabWind::OnSetFocus(CWnd* pOldWnd)
{
    Default();
    // Focus goes on to the view, except when it has just come from there; otherwise it would be
    // thrown straight back.
    if (m_pView && m_pView->GetSafeHwnd() && pOldWnd != m_pView) ::SetFocus(m_pView->GetSafeHwnd());
}

BOOL CVelkTabWind::OnEraseBkgnd(CDC* pDC)
{
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    rc.left = rc.right - m_nBarHeight;
    ::FillRect(pDC->m_hDC, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
    return TRUE;
}

void CVelkTabWind::OnPaint()
{
    CPaintDC dc(this);
    if (!m_bHasHScroll) return;
    CRect r = GetSplitterRect();
    // Five one-pixel lines from left to right. A negative entry selects the black stock brush,
    // since real system colour indices start at 0. Stock and system colour brushes are not owned
    // here and must not be deleted.
    const int colors[5] = {-1, COLOR_BTNHIGHLIGHT, COLOR_BTNFACE, COLOR_BTNSHADOW, -1};
    for (int i = 0; i < 5; ++i) {
        RECT line = {r.left + i, r.top, r.left + i + 1, r.bottom};
        HBRUSH hBrush = colors[i] < 0 ? (HBRUSH)::GetStockObject(BLACK_BRUSH) : ::GetSysColorBrush(colors[i]);
        ::FillRect(dc.m_hDC, &line, hBrush);
    }
}

BOOL CVelkTabWind::OnSetCursor(CWnd* pWnd, UINT, UINT)
{
    if (bdwfOnSetCursor(pWnd)) return TRUE;
    // Returning TRUE keeps the default handler from putting the class arrow back over the splitter
    // cursor that OnMouseMove sets.
    if (pWnd == this && !m_bSplitDrag) return TRUE;
    return (BOOL)Default();
}

void CVelkTabWind::OnLButtonDown(UINT, CPoint point)
{
    if (m_pView && m_pView->GetSafeHwnd()) ::SetFocus(m_pView->GetSafeHwnd());
    CRect r = GetSplitterRect();
    POINT pt = {point.x, point.y};
    if (::PtInRect(&r, pt)) {
        ::SetCapture(m_hWnd);
        // From here until the button is released, OnMouseMove treats each position as a new tab
        // width. The capture keeps those messages coming when the pointer leaves the window.
        m_bSplitDrag = TRUE;
        return;
    }
    Default();
}

// The two limits act differently: a position too far left is raised to the minimum, one too far
// right is ignored. With a client width of 800, a bar height of 17 and a tab area starting at 0, x
// = 50 becomes 80, while x = 770 is past 766 and leaves the splitter where it was.
void CVelkTabWind::MoveSplitter(int x)
{
    if (x == m_nTabWidth) return;
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    const int W = rc.right;
    if (x < TabAreaLeft() + 80) x = TabAreaLeft() + 80;
    if (x > W - 2 * m_nBarHeight) return;
    // Must be read before m_nTabWidth changes, because the rectangle is derived from it and the
    // old place has to be repainted.
    CRect old = GetSplitterRect();
    ::InvalidateRect(m_hWnd, &old, TRUE);
    if (m_pTabBar) m_pTabBar->SetEraseStart(x < m_nTabWidth ? x : m_nTabWidth);
    m_nTabWidth = x;
    m_nWidth100 = x * 100;
    if (W) m_wShare = (WORD)(x * 100 / W);
    // Moving the splitter changes only the bottom row, so the view and the vertical bar are left
    // out.
    Layout(FALSE);
    ::UpdateWindow(m_hWnd);
}

void CVelkTabWind::OnMouseMove(UINT, CPoint point)
{
    if (m_bSplitDrag) {
        MoveSplitter(point.x);
        return;
    }
    CRect r = GetSplitterRect();
    POINT pt = {point.x, point.y};
    if (::PtInRect(&r, pt)) ::SetCursor(SplitCursor());
}

void CVelkTabWind::OnLButtonUp(UINT, CPoint point)
{
    if (m_bSplitDrag) {
        // The drag ends before the last move is applied. The bar's full repaint and button update
        // are left until here, so they run once per drag.
        m_bSplitDrag = FALSE;
        ::ReleaseCapture();
        MoveSplitter(point.x);
        if (m_pTabBar && m_pTabBar->GetSafeHwnd()) {
            ::InvalidateRect(m_pTabBar->GetSafeHwnd(), nullptr, TRUE);
            m_pTabBar->RecalcButtons();
        }
    }
    Default();
}
