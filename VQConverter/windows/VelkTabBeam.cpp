// The sheet tab bar: data, geometry, buttons, scrolling, selection, tool
// tips and painting (VelkTabBeam.h).
#include "VelkTabBeam.h"
#include <algorithm>
#include <cstring>
#include <map>
#include "VelkBase.h"
#include "VelkChildFrm.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBDRIVE/BDM_DimAttr.h"
#include "NXBLIBRY/CMenuXP.h"
#include "cp932.h"

// Holds the sheet tabs as records in m_tabs and lays them out, scrolls, selects and paints them in
// one bar window. Positions are computed on demand from the caption width, the number of scroll
// buttons, m_nFirstVisible and the tab widths, so hit testing, tool tips and painting share one
// geometry. SetTab and SetCaption set the widths; RecalcButtons then picks the scroll buttons and
// brings the current and first visible index back into range. Changes are painted through
// InvalidateBar and OnPaint, while SelectTab tells the frame about a new choice by message.
IMPLEMENT_DYNCREATE(CVelkTabBeam, CVelkTabBarBase)

BEGIN_MESSAGE_MAP(CVelkTabBeam, CVelkTabBarBase)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_CONTEXTMENU()
    ON_WM_SIZE()
    ON_WM_INITMENUPOPUP()
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
    ON_WM_MENUCHAR()
END_MESSAGE_MAP()

int CVelkTabBeam::s_nTabMode = 0;
UINT CVelkTabBeam::s_nRepeatFirst = 200;
UINT CVelkTabBeam::s_nRepeatLeast = 100;

namespace {
// DrawTab gives tabs whose names begin with either text their own colours. The match is byte by
// byte, so these literals must be compiled in the same code page as the names.
const char kRealEdit[] = "[実編]";
const char kDirectEdit[] = "[直編]";

bool StartsWith(const CString& s, const char* p) { return strncmp((const char*)s, p, strlen(p)) == 0; }

// A solid triangle given by three points.
void Triangle(HDC hdc, POINT a, POINT b, POINT c, COLORREF cr)
{
    // Brush and pen share one colour, so the outline that Polygon draws belongs to the solid
    // shape. Both are deselected before they are deleted, because GDI does not free an object that
    // is still selected into a DC.
    HBRUSH br = ::CreateSolidBrush(cr);
    HPEN pen = ::CreatePen(PS_SOLID, 1, cr);
    HGDIOBJ ob = ::SelectObject(hdc, br), op = ::SelectObject(hdc, pen);
    POINT pts[3] = {a, b, c};
    ::Polygon(hdc, pts, 3);
    ::SelectObject(hdc, ob);
    ::SelectObject(hdc, op);
    ::DeleteObject(br);
    ::DeleteObject(pen);
}

// LineTo leaves out the end point, so callers pass a coordinate one past the last pixel: a line
// from x 0 to x 10 colours the pixels 0 to 9.
void Line(HDC hdc, int x1, int y1, int x2, int y2, COLORREF cr)
{
    HPEN pen = ::CreatePen(PS_SOLID, 1, cr);
    HGDIOBJ op = ::SelectObject(hdc, pen);
    ::MoveToEx(hdc, x1, y1, nullptr);
    ::LineTo(hdc, x2, y2);
    ::SelectObject(hdc, op);
    ::DeleteObject(pen);
}

// What every bar of the process makes alike, made once: the drag images
// (bitmap 35 of the present resources masked with green, then the arrow
// cursor) that each bar gets a copy of, and the base font of a bar height
// with its text height. A job opens a drawing window per drawing, and
// loading the images (the cursor turned into an image asks the window
// system for its bitmaps) and making and measuring a font each time is most
// of a bar's creation. The font of a height lives as long as the process;
// there is one for each height the scroll-bar size gives, so the number
// stays what it is.
HIMAGELIST DragImagesCopy(HCURSOR hCursor)
{
    static HIMAGELIST s_hMaster = nullptr;
    static HCURSOR s_hCursor = nullptr;
    static HINSTANCE s_hRes = nullptr;
    const HINSTANCE hRes = AfxGetResourceHandle();
    // The master is rebuilt when the cursor or the resource module differs from the one it was
    // made with; otherwise a bar would get images from the earlier module.
    if (!s_hMaster || s_hCursor != hCursor || s_hRes != hRes) {
        HIMAGELIST h = ImageList_Create(32, 32, ILC_COLOR24 | ILC_MASK, 3, 1);
        // On failure the old master and its keys stay as they are, so a later call tries again.
        if (!h) return nullptr;
        HBITMAP hBmp =
            (HBITMAP)::LoadImageA(hRes, MAKEINTRESOURCEA(IDB_VQ_TABDRAG), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
        if (hBmp) {
            // The image list copies the pixels, so the bitmap can be deleted straight away.
            ImageList_AddMasked(h, hBmp, RGB(0, 255, 0));
            ::DeleteObject(hBmp);
        }
        // Added after the bitmap, so the index of the cursor image follows from how many images
        // the bitmap gave.
        if (hCursor) ImageList_AddIcon(h, (HICON)hCursor);
        if (s_hMaster) ImageList_Destroy(s_hMaster);
        s_hMaster = h;
        s_hCursor = hCursor;
        s_hRes = hRes;
    }
    // Each caller owns its duplicate and may destroy it without touching the master.
    return ImageList_Duplicate(s_hMaster);
}

struct BaseFont {
    HFONT hFont;
    int nTextHeight;  // tmHeight, 0 when it could not be measured
};

// Looks up the font by bar height and makes it on the first request. The handle stays in the map
// and is shared between bars, so a caller may select it or read its LOGFONT but must not delete
// it. hWnd only supplies a DC for the measurement.
BaseFont SharedBaseFont(int nBarHeight, HWND hWnd)
{
    static std::map<int, BaseFont> s_fonts;
    auto it = s_fonts.find(nBarHeight);
    if (it != s_fonts.end()) return it->second;
    // A negative height asks for a character height without internal leading: a bar height of 19
    // gives -14, a font of 14 pixels.
    BaseFont f{::CreateFontA(5 - nBarHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0,
                             CLIP_LH_ANGLES | CLIP_STROKE_PRECIS, 0, 0, "ＭＳ ゴシック"),
               0};
    // A failed creation is not stored, so the next bar of this height tries again.
    if (!f.hFont) return f;
    HDC dc = ::GetDC(hWnd);
    HGDIOBJ old = ::SelectObject(dc, f.hFont);
    TEXTMETRICA tm{};
    if (::GetTextMetricsA(dc, &tm)) f.nTextHeight = tm.tmHeight;
    ::SelectObject(dc, old);
    ::ReleaseDC(hWnd, dc);
    return s_fonts.emplace(nBarHeight, f).first->second;
}
} // namespace

CVelkTabBeam::CVelkTabBeam()
{
    m_hNormalCursor = AfxGetArrowCursor();
    // Two pixels more than a horizontal scroll bar: 17 gives a bar of 19. The buttons start out
    // square, and Create may enlarge both values to fit the font.
    m_nBarHeight = ::GetSystemMetrics(SM_CYHSCROLL) + 2;
    m_nButtonWidth = m_nBarHeight;
    // -1 is the normal state: OnEraseBkgnd clears the whole width and OnPaint draws the tabs. A
    // value from 0 up is the x where erasing starts, and -2 makes OnPaint leave the tab area
    // alone.
    m_nEraseStart = -1;
}

CVelkTabBeam::~CVelkTabBeam()
{
    if (m_pGuide && m_pGuide->GetSafeHwnd()) m_pGuide->DestroyWindow();
    m_pGuide = nullptr;
    // Only the handle is dropped; deleting the font here would take it away from the other bars
    // and leave a dead handle in the map.
    m_hBaseFont = nullptr;  // the process's (SharedBaseFont)
}

BOOL CVelkTabBeam::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // the drag images: move and copy from bitmap 35, then the arrow cursor
    if (!m_dragImages.GetSafeHandle()) m_dragImages.m_hImageList = DragImagesCopy(m_hNormalCursor);
    // The window class must already be registered, or the creation fails and the bar has no
    // window.
    if (!CWnd::Create("VelkTabMdiFrame", "", dwStyle | WS_CHILD, rect, pParentWnd, nID)) return FALSE;
    // Comes after the window exists, since the font is measured on its DC.
    const BaseFont font = SharedBaseFont(m_nBarHeight, m_hWnd);
    m_hBaseFont = font.hFont;
    // Keeps one pixel or more free above and below the text: a text height of 20 in a bar of 19
    // raises both bar height and button width to 22. This must precede the SetWindowPos below,
    // which applies the height.
    if (font.nTextHeight && font.nTextHeight + 2 > m_nBarHeight) m_nBarHeight = m_nButtonWidth = font.nTextHeight + 2;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 1, m_nBarHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // the tool-tip window comes with the first mouse message (ToolTipRelay):
    // a drawing that is opened, saved and closed in a job never needs it
    return TRUE;
}

void CVelkTabBeam::OnDestroy()
{
    EndAll();
    if (m_hToolTip) ::DestroyWindow(m_hToolTip);
    m_hToolTip = nullptr;
    CVelkTabBarBase::OnDestroy();
}

void CVelkTabBeam::SetFrame(CFrameWnd* pFrame) { CVelkTabBarBase::SetFrame(pFrame); }

// Gives null when no frame is set or when the frame is of another class, so callers have to test
// the result.
CVelkChildFrame* CVelkTabBeam::GetChildFrame() const { return DYNAMIC_DOWNCAST(CVelkChildFrame, m_pFrame); }

BGB_CZum* CVelkTabBeam::GetZum() const
{
    CVelkChildFrame* p = GetChildFrame();
    return p ? p->GetZum() : nullptr;
}

// Null stands for an index out of range, a group tab, a missing child frame or a sheet the frame
// does not find.
BGB_CSheet* CVelkTabBeam::GetTabSheet(int nIndex) const
{
    CVelkChildFrame* p = GetChildFrame();
    if (!p || nIndex < 0 || nIndex >= GetTabCount() || m_tabs[nIndex].bGroup) return nullptr;
    return p->FindTabSheet(m_tabs[nIndex], nullptr);
}

// ---------------------------------------------------------------------------
// Tab records

int CVelkTabBeam::GetTabStyle(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetTabCount()) return -1;
    // The current tab wins over all other states, and is answered before the sheet is looked up; a
    // current group tab is therefore 0 and not 5.
    if (nIndex == m_nCurrent) return 0;
    if (m_tabs[nIndex].bGroup) return 5;
    BGB_CSheet* s = GetTabSheet(nIndex);
    if (!s) return -1;
    if (s->GetSheetFlag() & 2) return 4;
    if (s->IsStaticEditOn()) return 1;
    if (s->IsStaticDispOn()) return 2;
    return 3;
}

// Starts from the shared base font for its height and lays the user's face, weight, italic and
// underline for this style over it. The caller owns the new font and must delete it.
HFONT CVelkTabBeam::CreateStyleFont(int nStyle) const
{
    LOGFONTA lf{};
    if (m_hBaseFont) ::GetObjectA(m_hBaseFont, sizeof lf, &lf);
    const BGB_CSys_UserSet& us = BGB_sCSys.m_userSet;
    lstrcpynA(lf.lfFaceName, us.GetTabTextFont(nStyle), LF_FACESIZE);
    lf.lfWeight = us.IsTabTextBold(nStyle) ? 700 : FW_NORMAL;
    lf.lfItalic = (BYTE)(us.IsTabTextItalic(nStyle) ? 1 : 0);
    lf.lfUnderline = (BYTE)(us.IsTabTextLine(nStyle) ? 1 : 0);
    // Brings the height two units nearer to zero whatever its sign, so -14 becomes -12. Heights
    // from -2 to 2 are left alone, because 0 would mean a default size and a changed sign another
    // way of measuring.
    if (bwoFontNeedSizeAdjust() && (lf.lfHeight < -2 || lf.lfHeight > 2)) lf.lfHeight += lf.lfHeight < 0 ? 2 : -2;
    return ::CreateFontIndirectA(&lf);
}

int CVelkTabBeam::MeasureTab(const CString& strName, int nStyle)
{
    HDC dc = ::GetDC(m_hWnd);
    // A tab without a style, such as one whose sheet is not found, is measured in style 3 so that
    // it still gets a width.
    HFONT f = CreateStyleFont(nStyle < 0 ? 3 : nStyle);
    HGDIOBJ old = ::SelectObject(dc, f);
    SIZE sz{0, 0};
    ::GetTextExtentPoint32A(dc, strName, strName.GetLength(), &sz);
    ::SelectObject(dc, old);
    ::DeleteObject(f);
    ::ReleaseDC(m_hWnd, dc);
    return sz.cx;
}

void CVelkTabBeam::SetTab(int nIndex, const CString& strName, const CString& strTip, BOOL bGroup, const B_UID* pUid,
                          BOOL bCurrent)
{
    if (nIndex < 0) return;
    BFR_TabInfo t;
    t.strName = strName;
    t.strTip = strTip;
    t.bGroup = (BYTE)(bGroup ? TRUE : FALSE);
    if (pUid) t.uid = *pUid;
    // The record has to be stored before GetTabStyle runs, because that reads m_tabs[nIndex]. An
    // existing record is replaced as a whole.
    m_tabs.SetAtGrow(nIndex, t);
    const int nStyle = bCurrent ? 0 : GetTabStyle(nIndex);
    // The 7 extra pixels are spare room for the text; the slanted ends are not part of nWidth and
    // are added by the geometry methods.
    m_tabs[nIndex].nWidth = MeasureTab(strName, nStyle) + 7;
    InvalidateBar();
    if (m_nCurrent < 0) m_nCurrent = nIndex;
}

void CVelkTabBeam::ClearTabs()
{
    // The record at index 0 stays. The current and first visible index are not touched here;
    // RecalcButtons pulls them back into range.
    if (m_tabs.GetSize() > 1) m_tabs.SetSize(1);
    m_nPrevCurrent = -1;
    InvalidateBar();
}

// Compares case-sensitively and returns the first match when names repeat. A null text looks for
// an empty name.
int CVelkTabBeam::FindTab(const char* pszText) const
{
    for (int i = 0; i < GetTabCount(); ++i)
        if (strcmp(m_tabs[i].strName, pszText ? pszText : "") == 0) return i;
    return -1;
}

BFR_TabInfo CVelkTabBeam::GetTab(int nIndex) const
{
    // An index out of range falls back to the current tab, then to tab 0; with no tabs at all the
    // caller gets a default record.
    if (nIndex < 0 || nIndex >= GetTabCount()) nIndex = (m_nCurrent >= 0 && m_nCurrent < GetTabCount()) ? m_nCurrent : 0;
    if (nIndex >= GetTabCount()) return BFR_TabInfo();
    return m_tabs[nIndex];
}

void CVelkTabBeam::SetCaption(const char* pszText)
{
    CString s = pszText ? pszText : "";
    // Lengths are in bytes. A caption of 20 bytes stays whole, while one of 21 is cut to the
    // length Cp932FitLen gives for 20 and gets three dots; a plain cut at 20 could split a
    // two-byte character.
    if (s.GetLength() >= 21) {
        size_t n = Cp932FitLen(s, 20);
        s = s.Left((int)n) + "...";
    }
    m_strCaption = s;
    // Width 0 takes the caption out of the geometry: buttons and tabs move left by themselves,
    // since their positions start from m_nCaptionWidth.
    if (s_nTabMode != 2 || s.IsEmpty()) {
        m_nCaptionWidth = 0;
    } else {
        // The 14 pixels are the margins DrawCaption uses: 2 on the left and 12 on the right for
        // the separator and the small triangle.
        m_nCaptionWidth = MeasureTab(s, 5) + 14;
    }
    InvalidateBar();
}

// ---------------------------------------------------------------------------
// Geometry

int CVelkTabBeam::GetTabAreaLeft() const
{
    // The first button width is the list button, which is there even without scroll buttons. With
    // no caption, a button width of 19 and four scroll buttons the tabs start at 95.
    return m_nCaptionWidth + m_nButtonWidth + (int)m_buttons.size() * m_nButtonWidth;
}

// Each tab advances by its width plus 7, while its shape is 14 wider than nWidth, so neighbours
// overlap by 7 pixels. With the area starting at 38 and a first tab of width 50, the second starts
// at 95 and the first ends at 102. Tabs before m_nFirstVisible get positions to the left of the
// area, which ScrollTo and OnPaint rely on.
int CVelkTabBeam::GetTabLeft(int nIndex) const
{
    int x = GetTabAreaLeft();
    if (nIndex >= m_nFirstVisible) {
        for (int j = m_nFirstVisible; j < nIndex && j < GetTabCount(); ++j) x += m_tabs[j].nWidth + 7;
    } else {
        for (int j = nIndex; j < m_nFirstVisible && j < GetTabCount(); ++j) x -= m_tabs[j].nWidth + 7;
    }
    return x;
}

// Returns m_nFirstVisible even when that tab itself does not fit, so the loops that advance the
// first tab also stop at the tab they want to show.
int CVelkTabBeam::GetLastFullyVisibleTab() const
{
    RECT rc{};
    if (m_hWnd) ::GetClientRect(m_hWnd, &rc);
    int last = m_nFirstVisible;
    for (int i = m_nFirstVisible; i < GetTabCount(); ++i) {
        if (GetTabLeft(i) + m_tabs[i].nWidth + 14 > rc.right) break;
        last = i;
    }
    return last;
}

// Position -1 is the list button, and 0 upwards are the entries of m_buttons, each one button
// width further right.
RECT CVelkTabBeam::ButtonRect(int nPos) const
{
    const int x = m_nCaptionWidth + (nPos < 0 ? 0 : m_nButtonWidth * (nPos + 1));
    return RECT{x, 0, x + m_nButtonWidth, m_nBarHeight};
}

// Call this after tabs, widths or the caption have changed. With bKeepCurrentVisible the first tab
// is moved just far enough to show the current one; without it the scroll position is kept where
// possible.
void CVelkTabBeam::RecalcButtons(BOOL bKeepCurrentVisible)
{
    const int n = GetTabCount();
    if (m_nCurrent >= n) m_nCurrent = 0;
    RECT rc{};
    if (m_hWnd) ::GetClientRect(m_hWnd, &rc);
    const int cw = rc.right;
    const int C = m_nCaptionWidth, b = m_nButtonWidth;
    long long full = C + b;
    // The first tab counts both slanted ends, 14, and every further one only 7 because it overlaps
    // its neighbour.
    for (int i = 0; i < n; ++i) full += m_tabs[i].nWidth + (i == 0 ? 14 : 7);
    m_buttons.clear();
    if (n > 0 && full >= cw) {
        const long long need = full - (C + b), room = cw - (C + b);
        // Four buttons appear once the tabs need at least one and a half times the room. Three
        // tabs of 100 need 328: with a room of 280 the limit is 420 and two buttons do, with a
        // room of 200 it is 300 and all four are shown.
        if (1.5 * (double)room <= (double)need)
            m_buttons = {BTN_FIRST, BTN_PREV, BTN_NEXT, BTN_LAST};
        else
            m_buttons = {BTN_PREV, BTN_NEXT};
    }
    // all tabs from the first one fit: no scrolling
    long long fromFirst = 0;
    for (int i = 0; i < n; ++i) fromFirst += m_tabs[i].nWidth + (i == 0 ? 14 : 7);
    // GetTabAreaLeft counts the buttons, so this test is only right after m_buttons has been
    // chosen.
    if (fromFirst <= cw - GetTabAreaLeft()) m_nFirstVisible = 0;
    if (m_nFirstVisible >= n) m_nFirstVisible = n > 0 ? n - 1 : 0;
    if (bKeepCurrentVisible && m_nCurrent >= 0 && m_nCurrent < n) {
        if (m_nCurrent < m_nFirstVisible) {
            m_nFirstVisible = m_nCurrent;
        } else {
            while (m_nFirstVisible < m_nCurrent && GetLastFullyVisibleTab() < m_nCurrent) ++m_nFirstVisible;
        }
    }
    InvalidateBar();
}

// The index passed back is a position in m_buttons for HIT_SCROLL, a tab index for HIT_TAB and -1
// for every other result. The regions are tested from left to right, so each test relies on the
// ones before it having failed.
int CVelkTabBeam::HitTest(CPoint pt, int* pIndex) const
{
    if (pIndex) *pIndex = -1;
    RECT rc{};
    if (m_hWnd) ::GetClientRect(m_hWnd, &rc);
    if (pt.x < 0 || pt.y < 0 || pt.y >= rc.bottom) return HIT_NONE;
    const int C = m_nCaptionWidth, b = m_nButtonWidth, A = GetTabAreaLeft();
    if (pt.x < C) return HIT_CAPTION;
    if (pt.x < C + b) return HIT_LIST;
    if (pt.x < A) {
        if (pIndex) *pIndex = (pt.x - C - b) / b;
        return HIT_SCROLL;
    }
    const int n = GetTabCount();
    // The first 7 pixels of the area show the right end of the tab scrolled out just before, so a
    // click there picks that tab. When nothing is scrolled out they belong to tab 0.
    if (n > 0 && pt.x < A + 7) {
        if (pIndex) *pIndex = m_nFirstVisible > 0 ? m_nFirstVisible - 1 : 0;
        return HIT_TAB;
    }
    for (int i = m_nFirstVisible; i < n; ++i) {
        // The overlap goes to the right-hand neighbour: a tab at 38 with width 50 is hit up to x
        // 95, where the next one starts.
        if (GetTabLeft(i) + m_tabs[i].nWidth + 7 >= pt.x) {
            if (pIndex) *pIndex = i;
            return HIT_TAB;
        }
    }
    if (pt.x < rc.right) return HIT_EMPTY;
    return HIT_RIGHT;
}

// Walks back from the last tab while the tabs up to the end still fit, giving the furthest useful
// scroll position. In an area of 250 with three tabs of 100 the sums are 114, 221 and 328, so the
// result is 1.
int CVelkTabBeam::MaxFirstVisible() const
{
    const int n = GetTabCount();
    if (n == 0) return 0;
    RECT rc{};
    if (m_hWnd) ::GetClientRect(m_hWnd, &rc);
    const int area = rc.right - GetTabAreaLeft();
    int idx = n - 1;
    long long sum = m_tabs[idx].nWidth + 14;
    while (idx > 0 && sum + m_tabs[idx - 1].nWidth + 7 < area) {
        sum += m_tabs[idx - 1].nWidth + 7;
        --idx;
    }
    return idx;
}

BOOL CVelkTabBeam::CanScroll(int nKind) const
{
    const int n = GetTabCount();
    if (n == 0) return FALSE;
    if (nKind == BTN_FIRST || nKind == BTN_PREV) return m_nFirstVisible > 0;
    RECT rc{};
    if (m_hWnd) ::GetClientRect(m_hWnd, &rc);
    // Scrolling right makes sense as long as the right end of the last tab lies beyond the window.
    return GetTabLeft(n - 1) + m_tabs[n - 1].nWidth + 14 > rc.right;
}

void CVelkTabBeam::ScrollTo(int nFirst)
{
    nFirst = std::min(nFirst, MaxFirstVisible());
    // Comes after the upper limit, so a step left from tab 0, which asks for -1, ends at 0.
    if (nFirst < 0) nFirst = 0;
    if (nFirst == m_nFirstVisible) return;
    const int before = GetTabLeft(0);
    m_nFirstVisible = nFirst;
    // Tab 0 serves as the reference because GetTabLeft also places hidden tabs. Going from first
    // tab 0 to 1 with a width of 50 shifts the picture by -57; the pixels still valid are moved
    // and only the uncovered part is repainted.
    const int dx = GetTabLeft(0) - before;
    if (!m_hWnd) return;
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    RECT area = {GetTabAreaLeft(), 0, rc.right, rc.bottom};
    ::ScrollWindowEx(m_hWnd, dx, 0, &area, &area, nullptr, nullptr, SW_INVALIDATE);
    // the edges of the area and the buttons' grey state change as well
    RECT btns = {m_nCaptionWidth, 0, GetTabAreaLeft() + 16, rc.bottom};
    ::InvalidateRect(m_hWnd, &btns, TRUE);
    RECT right = {rc.right - 16, 0, rc.right, rc.bottom};
    ::InvalidateRect(m_hWnd, &right, TRUE);
    ::UpdateWindow(m_hWnd);
}

void CVelkTabBeam::Scroll(int nKind)
{
    if (!CanScroll(nKind)) return;
    switch (nKind) {
    case BTN_FIRST: ScrollTo(0); break;
    case BTN_PREV: ScrollTo(m_nFirstVisible - 1); break;
    case BTN_NEXT: ScrollTo(m_nFirstVisible + 1); break;
    case BTN_LAST: ScrollTo(GetTabCount() - 1); break;
    default: break;
    }
}

void CVelkTabBeam::SelectTab(int nIndex, BOOL bAsk)
{
    if (nIndex < 0 || nIndex >= GetTabCount()) return;
    // A nonzero answer from the frame refuses the selection, and nothing has been changed by then.
    if (bAsk && m_pFrame && m_pFrame->GetSafeHwnd() && m_pFrame->SendMessage(WM_VQ_TABMAYSELECT, (WPARAM)nIndex, 0))
        return;
    BOOL bCleared = FALSE;
    for (int i = 0; i < GetTabCount(); ++i)
        if (m_tabs[i].bMarked) {
            m_tabs[i].bMarked = FALSE;
            bCleared = TRUE;
        }
    // Choosing the current tab again normally sends nothing, but a group tab is reported each time
    // unless the tab mode is 1.
    const BOOL bChanged = nIndex != m_nCurrent || (s_nTabMode != 1 && m_tabs[nIndex].bGroup);
    m_nCurrent = nIndex;
    if (nIndex < m_nFirstVisible) {
        m_nFirstVisible = nIndex;
    } else {
        while (m_nFirstVisible < nIndex && GetLastFullyVisibleTab() < nIndex) ++m_nFirstVisible;
    }
    m_nContextTab = 0;
    if (bChanged || bCleared) InvalidateBar();
    // Sent last, so that a handler asking the bar already finds the new current tab and scroll
    // position.
    if (bChanged && m_pFrame && m_pFrame->GetSafeHwnd()) m_pFrame->SendMessage(WM_VQ_TABACTIVATE, (WPARAM)nIndex, 0);
}

void CVelkTabBeam::OnSize(UINT nType, int cx, int cy)
{
    CVelkTabBarBase::OnSize(nType, cx, cy);
    // Resizing does not drag the view back to the current tab; the user's scroll position stays
    // unless it is out of range or all tabs fit.
    RecalcButtons(FALSE);
}

// ---------------------------------------------------------------------------
// Tool tips

INT_PTR CVelkTabBeam::OnToolHitTest(CPoint point, CString* pText) const
{
    int i = -1;
    const int hit = HitTest(point, &i);
    CString text;
    switch (hit) {
    case HIT_CAPTION: text = "ﾚｲｱｳﾄ"; break;
    case HIT_LIST: text = "ｼｰﾄ管理"; break;
    case HIT_SCROLL:
        if (i < 0 || i >= (int)m_buttons.size()) return -1;
        text = (m_buttons[i] == BTN_FIRST || m_buttons[i] == BTN_PREV) ? "左ｽｸﾛｰﾙ" : "右ｽｸﾛｰﾙ";
        break;
    case HIT_TAB:
        if (i < 0 || i >= GetTabCount()) return -1;
        text = m_tabs[i].strTip;
        break;
    default: return -1;
    }
    if (pText) *pText = text;
    // The kind of hit plus one serves as the tool id, which leaves 0 free for no tool; -1 means
    // that nothing is under the point.
    return hit + 1;
}

void CVelkTabBeam::ToolTipRelay(const MSG& msg)
{
    if (!m_hToolTip && m_hWnd) {
        // one tool over the whole bar; its id follows the hit kind
        m_hToolTip = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                                       AfxGetInstanceHandle(), nullptr);
    }
    if (!m_hToolTip) return;
    // The cast to short keeps coordinates left of or above the bar negative.
    CPoint pt((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
    CString text;
    const INT_PTR id = OnToolHitTest(pt, &text);
    // Replacing the tool when the kind of hit changes makes the control treat it as a new target.
    // Moving from one tab to the next keeps the id, and only the text changes.
    if (id != m_nLastTool) {
        TOOLINFOA ti = {};
        // The size without the last reserved member, which older versions of the common controls
        // accept too.
        ti.cbSize = TTTOOLINFOA_V2_SIZE;
        ti.hwnd = m_hWnd;
        if (m_nLastTool > 0) {
            ti.uId = (UINT_PTR)m_nLastTool;
            ::SendMessageA(m_hToolTip, TTM_DELTOOLA, 0, (LPARAM)&ti);
        }
        if (id > 0) {
            ti.uId = (UINT_PTR)id;
            // The control asks for the text when it shows the tip, and OnNotify answers.
            ti.lpszText = LPSTR_TEXTCALLBACKA;
            ::GetClientRect(m_hWnd, &ti.rect);
            ::SendMessageA(m_hToolTip, TTM_ADDTOOLA, 0, (LPARAM)&ti);
        }
        m_nLastTool = id;
    }
    // Stored before the event is relayed, because the control may ask for the text during that
    // call.
    m_strTipText = text;
    MSG m = msg;
    ::SendMessageA(m_hToolTip, TTM_RELAYEVENT, 0, (LPARAM)&m);
}

void CVelkTabBeam::CancelToolTips()
{
    if (m_hToolTip) ::SendMessageA(m_hToolTip, TTM_POP, 0, 0);
}

BOOL CVelkTabBeam::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* p = reinterpret_cast<NMHDR*>(lParam);
    if (p && (p->code == TTN_NEEDTEXTA || p->code == TTN_NEEDTEXTW)) {
        if (pResult) *pResult = 0;
        if (p->idFrom == 0) return TRUE;   // no tool: nothing to say
        POINT pt;
        ::GetCursorPos(&pt);
        ::ScreenToClient(m_hWnd, &pt);
        CString text;
        // The cursor may have moved on since the tool was registered. If it is now over another
        // kind of target, the text remembered by ToolTipRelay is used, as it belongs to the
        // registered tool.
        if (OnToolHitTest(CPoint(pt.x, pt.y), &text) != (INT_PTR)p->idFrom) text = m_strTipText;
        AfxSetTipText(p, text);
        return TRUE;
    }
    return CVelkTabBarBase::OnNotify(wParam, lParam, pResult);
}

// ---------------------------------------------------------------------------
// Painting

BOOL CVelkTabBeam::OnEraseBkgnd(CDC* pDC)
{
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    rc.left = m_nEraseStart >= 0 ? m_nEraseStart : 0;
    // Row 0 is left out because it holds the border line towards the view, which OnPaint draws.
    rc.top = 1;
    ::FillRect(pDC->m_hDC, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
    return TRUE;
}

void CVelkTabBeam::DrawButton(HDC hdc, const RECT& r, int nKind, BOOL bPressed, BOOL bGrey)
{
    RECT rc = r;
    ::FillRect(hdc, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
    HBRUSH frame = ::GetSysColorBrush(COLOR_WINDOWFRAME);
    ::FrameRect(hdc, &rc, frame);
    RECT in = {rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
    const COLORREF hi = ::GetSysColor(COLOR_BTNHIGHLIGHT), sh = ::GetSysColor(COLOR_BTNSHADOW);
    // A pressed button swaps its light and dark edges, and the picture moves one pixel right and
    // down.
    const COLORREF tl = bPressed ? sh : hi, br = bPressed ? hi : sh;
    Line(hdc, in.left, in.bottom - 1, in.left, in.top, tl);
    Line(hdc, in.left, in.top, in.right, in.top, tl);
    Line(hdc, in.right - 1, in.top, in.right - 1, in.bottom, br);
    Line(hdc, in.left, in.bottom - 1, in.right, in.bottom - 1, br);
    const int d = bPressed ? 1 : 0;
    const int cx = (rc.left + rc.right) / 2 + d, cy = (rc.top + rc.bottom) / 2 + d;
    const COLORREF ink = bGrey ? sh : RGB(0, 0, 0);
    // Kind 0 is reserved for the list button, so no BTN_ value used here may be 0.
    if (nKind == 0) {
        // the list button: two small stacked triangles
        Triangle(hdc, {cx - 3, cy - 4}, {cx + 3, cy - 4}, {cx, cy - 1}, ink);
        Triangle(hdc, {cx - 3, cy + 1}, {cx + 3, cy + 1}, {cx, cy + 4}, ink);
        return;
    }
    const bool left = nKind == BTN_FIRST || nKind == BTN_PREV;
    const int w = 4;   // a triangle 9 pixels high
    if (left)
        Triangle(hdc, {cx + w / 2, cy - 4}, {cx + w / 2, cy + 4}, {cx - w / 2 - 1, cy}, ink);
    else
        Triangle(hdc, {cx - w / 2, cy - 4}, {cx - w / 2, cy + 4}, {cx + w / 2 + 1, cy}, ink);
    if (nKind == BTN_FIRST) Line(hdc, cx - w / 2 - 3, cy - 4, cx - w / 2 - 3, cy + 5, ink);
    if (nKind == BTN_LAST) Line(hdc, cx + w / 2 + 3, cy - 4, cx + w / 2 + 3, cy + 5, ink);
}

void CVelkTabBeam::DrawCaption(HDC hdc)
{
    const int C = m_nCaptionWidth, h = m_nBarHeight;
    const BGB_CSys_UserSet& us = BGB_sCSys.m_userSet;
    RECT rc = {0, 0, C, h};
    HBRUSH br = ::CreateSolidBrush(us.GetTabBackColor(5));
    ::FillRect(hdc, &rc, br);
    ::DeleteObject(br);
    Line(hdc, C - 1, 0, C - 1, h, RGB(0, 0, 0));
    Line(hdc, 0, 0, C, 0, RGB(0, 0, 0));
    HFONT f = CreateStyleFont(5);
    HGDIOBJ old = ::SelectObject(hdc, f);
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, us.GetTabTextColor(5));
    RECT rt = {2, 0, C - 12, h};
    ::DrawTextA(hdc, m_strCaption, -1, &rt, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SelectObject(hdc, old);
    ::DeleteObject(f);
    const int cy = h / 2;
    Triangle(hdc, {C - 10, cy - 2}, {C - 4, cy - 2}, {C - 7, cy + 1}, RGB(0, 0, 0));
}

void CVelkTabBeam::DrawTab(HDC hdc, int i, BOOL bCurrent)
{
    // bCurrent decides the style directly, so the current tab is drawn even if its sheet is not
    // found.
    const int nStyle = bCurrent ? 0 : GetTabStyle(i);
    if (nStyle < 0) return;   // a sheet that is gone
    const BFR_TabInfo& t = m_tabs[i];
    const int x = GetTabLeft(i), h = m_nBarHeight, w = t.nWidth;
    const BGB_CSys_UserSet& us = BGB_sCSys.m_userSet;
    COLORREF back = us.GetTabBackColor(nStyle), text = us.GetTabTextColor(nStyle);
    // A marked tab takes the marking colours even when its name has one of the special prefixes.
    if (t.bMarked) {
        back = B_CIfColor::Back();
        text = B_CIfColor::Default();
    } else if (StartsWith(t.strName, kRealEdit) || StartsWith(t.strName, kDirectEdit)) {
        // Yellow marks such a tab, or green when the user's own background is already yellow, so
        // it still stands out.
        back = back == RGB(255, 255, 0) ? RGB(0, 255, 0) : RGB(255, 255, 0);
        text = RGB(0, 0, 0);
    }
    // The wide side is at the top. For x 38, width 50 and bar height 19 the corners are (38,0),
    // (45,17), (95,17) and (102,0).
    POINT pts[4] = {{x, 0}, {x + 7, h - 2}, {x + w + 7, h - 2}, {x + w + 14, 0}};
    HBRUSH br = ::CreateSolidBrush(back);
    HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ ob = ::SelectObject(hdc, br), op = ::SelectObject(hdc, pen);
    ::Polygon(hdc, pts, 4);
    ::SelectObject(hdc, ob);
    ::SelectObject(hdc, op);
    ::DeleteObject(br);
    ::DeleteObject(pen);
    if (bCurrent) Line(hdc, x + 1, 0, x + w + 14, 0, back);   // open towards the view
    HFONT f = CreateStyleFont(nStyle);
    HGDIOBJ of = ::SelectObject(hdc, f);
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, text);
    const int up = bwoFontNeedPosAdjust() ? 3 : 0;
    RECT rt = {x + 7, -up, x + 7 + w, h - 2 - up};
    ::DrawTextA(hdc, t.strName, -1, &rt, DT_CENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX | DT_VCENTER);
    ::SelectObject(hdc, of);
    ::DeleteObject(f);
}

void CVelkTabBeam::InvalidateBar()
{
    // One invalidation covers all changes up to the next paint. OnPaint has to clear the flag, or
    // later changes would never be shown.
    if (!m_hWnd || m_bBarInvalid) return;
    Invalidate();
    m_bBarInvalid = true;
}

void CVelkTabBeam::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    // Cleared right after BeginPaint has validated the window, so a change from here on asks for a
    // new paint.
    m_bBarInvalid = false;
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    DrawButton(hdc, ButtonRect(-1), 0, m_bListHeld && m_byButtonDown, FALSE);
    for (int i = 0; i < (int)m_buttons.size(); ++i)
        DrawButton(hdc, ButtonRect(i), m_buttons[i], m_byButtonDown && m_nPressedButton == i, !CanScroll(m_buttons[i]));
    if (s_nTabMode == 2 && m_nCaptionWidth > 0) DrawCaption(hdc);
    if (m_nEraseStart != -2) {
        const int A = GetTabAreaLeft();
        RECT area = {A, 1, rc.right, rc.bottom};
        ::FillRect(hdc, &area, ::GetSysColorBrush(COLOR_BTNFACE));
        Line(hdc, A, 0, rc.right, 0, RGB(0, 0, 0));
        // Keeps the tab before the first visible one, which begins left of the area, from painting
        // over the buttons.
        HRGN clip = ::CreateRectRgn(A, 0, rc.right, rc.bottom);
        ::SelectClipRgn(hdc, clip);
        const int n = GetTabCount();
        int last = m_nFirstVisible;
        while (last + 1 < n && GetTabLeft(last + 1) < rc.right) ++last;
        // Drawn from right to left so that each tab covers the start of its right neighbour; the
        // current tab comes last and lies on top. The loop begins one tab early because 7 pixels
        // of that tab reach into the area.
        for (int i = last; i >= std::max(0, m_nFirstVisible - 1); --i)
            if (i != m_nCurrent && i < n) DrawTab(hdc, i, FALSE);
        if (m_nCurrent >= 0 && m_nCurrent < n && m_nCurrent >= m_nFirstVisible - 1 && m_nCurrent <= last)
            DrawTab(hdc, m_nCurrent, TRUE);
        ::SelectClipRgn(hdc, nullptr);
        ::DeleteObject(clip);
    }
    // A special erase state holds for one paint only.
    m_nEraseStart = -1;
    ::EndPaint(m_hWnd, &ps);
}

void CVelkTabBeam::RepaintTabArea()
{
    if (!m_hWnd) return;
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    rc.left = GetTabAreaLeft();
    ::InvalidateRect(m_hWnd, &rc, TRUE);
}

// ---------------------------------------------------------------------------
// Owner-drawn menus of the bar, as the main frame has them

void CVelkTabBeam::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    // The base class goes first, so that CMenuXP styles the menu as that handler leaves it.
    CVelkTabBarBase::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    if (pPopupMenu && CMenuXP::IsXPMenu()) CMenuXP::SetXPLookNFeel(m_hWnd, pPopupMenu->GetSafeHmenu(), TRUE);
}

void CVelkTabBeam::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMIS)
{
    // Whatever CMenuXP does not handle goes to the base class, here and in the two handlers below.
    if (CMenuXP::IsXPMenu() && CMenuXP::IsEnable() && CMenuXP::OnMeasureItem(lpMIS)) return;
    CVelkTabBarBase::OnMeasureItem(nIDCtl, lpMIS);
}

void CVelkTabBeam::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS)
{
    if (CMenuXP::OnDrawItem(lpDIS)) return;
    CVelkTabBarBase::OnDrawItem(nIDCtl, lpDIS);
}

LRESULT CVelkTabBeam::OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu)
{
    if (pMenu && CMenuXP::IsOwnerDrawn(pMenu->GetSafeHmenu()))
        return CMenuXP::OnMenuChar(nChar, nFlags, pMenu->GetSafeHmenu());
    return CVelkTabBarBase::OnMenuChar(nChar, nFlags, pMenu);
}

// ---------------------------------------------------------------------------
// The drag guide

BEGIN_MESSAGE_MAP(CVelkTabDragGuidWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CVelkTabDragGuidWnd::OnEraseBkgnd(CDC*) { return TRUE; }

// Fills the whole client area itself, which is why erasing is switched off. A negative m_nMarkerX
// means no marker.
void CVelkTabDragGuidWnd::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    const COLORREF back = B_CIfColor::Back();
    HBRUSH br = ::CreateSolidBrush(back);
    ::FillRect(hdc, &rc, br);
    ::DeleteObject(br);
    if (m_nMarkerX >= 0) {
        // The inverted background colour. The mask clears the top byte, which must be 0 for a
        // plain RGB value: white, 0x00FFFFFF, gives black.
        const COLORREF ink = (~back) & 0x00FFFFFF;
        // 5, 3 and 1 pixels wide at the rows 2, 3 and 4
        for (int row = 0; row < 3; ++row) {
            const int half = 2 - row;
            Line(hdc, m_nMarkerX - half, 2 + row, m_nMarkerX + half + 1, 2 + row, ink);
        }
    }
    ::EndPaint(m_hWnd, &ps);
}
