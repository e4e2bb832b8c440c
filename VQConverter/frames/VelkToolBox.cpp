// Tool boxes: CVelkToolBox, its pages and page bars, and the page bars'
// dock context (see VelkToolBox.h).
#include "VelkToolBox.h"
#include "VelkToolCtrl.h"
#include "BFR_CFrameAccess.h"
#include "VelkBase.h"
#include <uxtheme.h>
#include <vsstyle.h>
#include <algorithm>

// Groups several toolbars into one tabbed tool box in which one page bar is current at a time.
// While that bar floats, the property sheet is made its child and shows its tabs above the
// buttons; while it is docked, the sheet is hidden and a selector item at the front of the bar
// chooses the page. Activating a tab posts 0x471 to the sheet, and SelectPage then exchanges the
// bars in the frame and hands over the selector, the sheet and the docking memory. The in-sheet
// flag decides the layout, and floating button indexes run two behind the record indexes because
// the selector and its separator are not shown.
IMPLEMENT_DYNAMIC(CVelkToolBoxBar, CVelkToolBar)
IMPLEMENT_DYNAMIC(CVelkToolBoxPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CVelkToolBox, CPropertySheet)

namespace {

// The command id of the page selector. A bar counts as having the selector only when its first
// record carries this id, so nothing may be inserted in front of it.
const UINT kSelector = 0x80FF;
// All pages are made from this one dialog template.
const UINT kPageTemplate = 2;

BFR_CFrameAccess& Facade()
{
    return BFR_CFrameAccess::Get();
}

// The height of the sheet's row of tabs, measured once per sheet.
int SheetTabHeight(const CVelkToolBox* pBox)
{
    if (!pBox || !pBox->m_hWnd)
        return 0;
    HWND hTab = reinterpret_cast<HWND>(::SendMessageA(pBox->m_hWnd, PSM_GETTABCONTROL, 0, 0));
    // Without a sheet window or without tabs there is no row, and the buttons keep the full
    // height.
    if (!hTab || ::SendMessageA(hTab, TCM_GETITEMCOUNT, 0, 0) <= 0)
        return 0;
    RECT rc = {};
    ::SendMessageA(hTab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rc));
    // At least one row is counted. Two rows of tabs 18 high give 2 * 18 + 4 = 40.
    const int nRows = std::max(1, static_cast<int>(::SendMessageA(hTab, TCM_GETROWCOUNT, 0, 0)));
    return nRows * (rc.bottom - rc.top) + 4;
}

// Takes a bar off the dock bars: off its own when docked; its placeholders
// out of the frame's four dock bars otherwise.
void TakeOffDockBars(CVelkToolBar* pBar, CFrameWnd* pFrame)
{
    if (!pBar)
        return;
    // A floating bar has a dock bar as well, the one inside its mini frame, so the floating test
    // keeps the bar from being torn out of it.
    if (pBar->m_pDockBar && !pBar->IsFloating()) {
        pBar->m_pDockBar->RemoveControlBar(pBar);
        pBar->m_pDockBar = nullptr;
        return;
    }
    if (!pFrame)
        return;
    for (UINT id : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT})
        if (CDockBar* pDock = DYNAMIC_DOWNCAST(CDockBar, pFrame->GetControlBar(id)))
            pDock->RemovePlaceHolder(pBar);
}

// Frees the cursor when the scope ends, whatever way it ends.
struct CursorClip {
    explicit CursorClip(const RECT* pRect) { ::ClipCursor(pRect); }
    ~CursorClip() { ::ClipCursor(nullptr); }
    // A copy would free the cursor as soon as either of the two objects ended.
    CursorClip(const CursorClip&) = delete;
    CursorClip& operator=(const CursorClip&) = delete;
};

} // namespace

// ---------------------------------------------------------------------------
// CVelkDockContext

void CVelkDockContext::AfterTrack()
{
    // Runs after the framework's tracking has returned, so it sees where the bar ended up. Only a
    // floating bar shows the sheet, so only then is there something to repaint.
    CVelkToolBoxBar* pBar = DYNAMIC_DOWNCAST(CVelkToolBoxBar, m_pBar);
    if (pBar && pBar->IsFloating() && pBar->m_pToolBox && pBar->m_pToolBox->m_hWnd)
        pBar->m_pToolBox->Invalidate();
}

void CVelkDockContext::StartDrag(CPoint pt)
{
    CDockContext::StartDrag(pt);
    AfterTrack();
}

void CVelkDockContext::StartResize(int nHitTest, CPoint pt)
{
    CDockContext::StartResize(nHitTest, pt);
    AfterTrack();
}

void CVelkDockContext::ToggleDocking()
{
    CDockContext::ToggleDocking();
    AfterTrack();
}

// ---------------------------------------------------------------------------
// CVelkToolBoxBar

BEGIN_MESSAGE_MAP(CVelkToolBoxBar, CVelkToolBar)
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(0x474, &CVelkToolBoxBar::OnItemPress)
    ON_MESSAGE(0x469, &CVelkToolBoxBar::OnSelectorIndex)
    ON_MESSAGE(0x46A, &CVelkToolBoxBar::OnSelectorList)
END_MESSAGE_MAP()

BOOL CVelkToolBoxBar::CreateBar(CFrameWnd* pFrame)
{
    if (!CVelkToolBar::CreateBar(pFrame))
        return FALSE;
    // The base class may have left a plain dock context; it is exchanged for one that repaints the
    // sheet after a drag. The site and the style are taken over before the old context is deleted,
    // and a second call finds the right type and changes nothing.
    if (!dynamic_cast<CVelkDockContext*>(m_pDockContext)) {
        CVelkDockContext* pContext = new CVelkDockContext(this);
        if (m_pDockContext) {
            pContext->m_pDockSite = m_pDockContext->m_pDockSite;
            pContext->m_dwDockStyle = m_pDockContext->m_dwDockStyle;
        }
        delete m_pDockContext;
        m_pDockContext = pContext;
    }
    return TRUE;
}

BOOL CVelkToolBoxBar::IsCurrentPage() const
{
    return m_pToolBox && m_pToolBox->IsCurrentPageBar(this);
}

BOOL CVelkToolBoxBar::HasSelector() const
{
    return GetItemCount() > 0 && GetItemPtr(0)->dwCmdId == kSelector;
}

void CVelkToolBoxBar::GiveSelector()
{
    if (HasSelector())
        return;
    // Customise mode is off while the bar is rebuilt and comes back afterwards, whether or not the
    // selector could be had.
    const BYTE byCustomize = m_byCustomize;
    m_byCustomize = 0;
    BFR_ToolItem selector = {}, separator = {};
    // The bar is named as the parent only once it has a window, as a control cannot be made inside
    // it before.
    const BOOL bSelector = Facade().GetItemRecord(kSelector, &selector, m_hWnd ? this : nullptr);
    Facade().GetItemRecord(0, &separator, nullptr);
    if (bSelector) {
        // Both go in at index 0, so the one inserted last ends up first: selector at 0, separator
        // at 1. The index arithmetic of the floating layout counts on exactly these two.
        m_items.Insert(&separator, 0);
        m_items.Insert(&selector, 0);
        Rebuild();
    }
    m_byCustomize = byCustomize;
}

void CVelkToolBoxBar::TakeSelector()
{
    // Callers run this over bars that may have no selector. The base version of DeleteItem is
    // named because the override would lay a floating bar out in the sheet again.
    if (!HasSelector())
        return;
    // the separator after it goes with it as a surplus one
    CVelkToolBar::DeleteItem(0);
}

int CVelkToolBoxBar::TabRowHeight() const
{
    return m_byInSheet ? SheetTabHeight(m_pToolBox) : 0;
}

void CVelkToolBoxBar::LayoutInSheet()
{
    if (!m_hWnd)
        return;
    // Both flags are set before any button is built: the sheet layout is always a horizontal one,
    // and CurrentDesc must answer the horizontal descriptors from here on.
    m_byInSheet = 1;
    m_byVertBuilt = 0;
    // the controls are placed again once the buttons stand
    for (int i = 0; i < GetItemCount(); ++i) {
        const BFR_ItemDesc& d = GetItemPtr(i)->horz;
        CWnd* pCtrl = BFR_ItemDesc::IsControlType(d.dwType) ? reinterpret_cast<CWnd*>(static_cast<UINT_PTR>(d.dw[3]))
                                                            : nullptr;
        if (pCtrl && pCtrl->m_hWnd)
            ::ShowWindow(pCtrl->m_hWnd, SW_HIDE);
    }
    // the buttons without the selector and its separator
    B_CAEAR<BFR_ToolItem> copy(m_items);
    // Only the copy loses the selector; the bar's own records keep it. Button 0 therefore stands
    // for record 2 while the bar floats.
    if (copy.GetSize() > 0 && copy.GetAt(0)->dwCmdId == kSelector) {
        copy.RemoveAt(0);
        if (copy.GetSize() > 0 && copy.GetAt(0)->dwCmdId == 0)
            copy.RemoveAt(0);
    }
    RemoveSurplusSeparators(copy, 1);
    std::vector<UINT> ids;
    std::vector<const BFR_ToolItem*> shown;
    for (UINT i = 0; i < copy.GetSize(); ++i) {
        const BFR_ToolItem* p = copy.GetAt(i);
        const DWORD t = p->horz.dwType;
        if (t == 0)
            continue;
        // The ids and the shown records grow together, so an index in one is a button index in the
        // other. Anything without an image starts as a separator, and the loop below gives control
        // items their id and width.
        ids.push_back(BFR_ItemDesc::IsImageType(t) ? p->dwCmdId : 0);
        shown.push_back(p);
    }
    if (!SetButtons(ids.data(), static_cast<int>(ids.size())))
        return;
    for (size_t i = 0; i < shown.size(); ++i)
        if (BFR_ItemDesc::IsControlType(shown[i]->horz.dwType))
            SetButtonInfo(static_cast<int>(i), shown[i]->dwCmdId, TBBS_SEPARATOR,
                          static_cast<int>(shown[i]->horz.Width()));
    // the tab row above the buttons
    const int nTabs = SheetTabHeight(m_pToolBox);
    // The tab row is reserved as part of the top border, so the framework itself places the
    // buttons below it: a row of 22 gives a border of 25. The docked layout sets it back to 3.
    m_cyTopBorder = 3 + nTabs;
    PlaceControls();
    RefreshButtons();
}

CSize CVelkToolBoxBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    if (!m_hWnd)
        return CSize(0, 0);
    if ((dwMode & (LM_HORZDOCK | LM_VERTDOCK)) || !m_pToolBox) {
        // docked: the toolbar's own layout with the selector
        if (m_byInSheet) {
            m_byInSheet = 0;
            m_cyTopBorder = 3;
            if (dwMode & LM_COMMIT)
                Rebuild();
        }
        return CVelkToolBar::CalcDynamicLayout(nLength, dwMode);
    }
    // floating in the tool box: the widest page and the tab row decide
    if (!m_byInSheet || (dwMode & LM_COMMIT))
        LayoutInSheet();
    CSize size = CToolBar::CalcDynamicLayout(nLength, dwMode & ~LM_VERTDOCK);
    for (int i = 0; i < m_pToolBox->GetPageBarCount(); ++i) {
        CVelkToolBoxBar* pOther = m_pToolBox->GetPageBar(i);
        // The other bars are measured through CToolBar directly. Their own override would measure
        // every page in turn, this one included, and never come to an end. The commit flag is
        // removed so that measuring does not rearrange them.
        if (pOther == this || !pOther || !pOther->m_hWnd)
            continue;
        // the other pages measured with their own buttons, without the tab row
        CSize sizeOther = pOther->CToolBar::CalcDynamicLayout(nLength, dwMode & ~LM_COMMIT);
        size.cx = std::max(size.cx, sizeOther.cx);
    }
    if (m_pToolBox->m_hWnd && m_pToolBox->GetPageBarCount() > 0) {
        // Room for all tabs side by side: three pages with a widest tab of 40 need 3 * 41 = 123
        // plus the borders. A tab width of 9999 or more adds nothing.
        const int nTabs = m_pToolBox->GetPageBarCount() * (m_pToolBox->m_nMaxTabWidth < 9999 ? m_pToolBox->m_nMaxTabWidth + 1 : 0);
        size.cx = std::max<LONG>(size.cx, nTabs + m_cxLeftBorder + m_cxRightBorder);
    }
    return size;
}

BOOL CVelkToolBoxBar::AddItem(const BFR_ToolItem& item, int nIndex)
{
    // Docked bars, and bars without a tool box, use the ordinary toolbar path; what follows keeps
    // a floating bar in its sheet layout.
    if (!IsFloating() || !m_pToolBox)
        return CVelkToolBar::AddItem(item, nIndex);
    // An index past the end appends, just as a negative one does.
    if (nIndex > GetItemCount())
        nIndex = -1;
    if (!m_items.Insert(&item, nIndex < 0 ? static_cast<UINT>(-1) : static_cast<UINT>(nIndex)))
        return FALSE;
    RemoveSurplusSeparators(m_items, 0);
    LayoutInSheet();
    SetButtonBitmap(TRUE);
    if (m_pParentFrame && m_pParentFrame->m_hWnd)
        m_pParentFrame->RecalcLayout();
    // The mini frame around a floating bar is a frame of its own and must be laid out in addition
    // to the main one.
    if (CFrameWnd* pFloat = GetParentFrame())
        pFloat->RecalcLayout();
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    return TRUE;
}

int CVelkToolBoxBar::DeleteItem(int nIndex)
{
    if (!IsFloating() || !m_pToolBox)
        return CVelkToolBar::DeleteItem(nIndex);
    if (nIndex < 0 || nIndex >= GetItemCount())
        return 0;
    const int nBefore = GetItemCount();
    RemoveItem(nIndex);
    RemoveSurplusSeparators(m_items, 0);
    // Counted by difference, because separators can go along with the item. Deleting B from A,
    // separator, B, separator, C leaves two separators in a row, one of them is dropped, and the
    // answer is 2.
    const int nGone = nBefore - GetItemCount();
    LayoutInSheet();
    SetButtonBitmap(TRUE);
    if (CFrameWnd* pFloat = GetParentFrame())
        pFloat->RecalcLayout();
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    return nGone;
}

int CVelkToolBoxBar::GetDropIndex(const RECT& rcDrop)
{
    int nButtons = 0;
    // Counts the real buttons and the control seats but no plain separators. With fewer than two
    // there is nothing to drop between, and the item goes right behind the selector.
    for (int i = 0, n = GetCount(); i < n; ++i)
        if (!(GetButtonStyle(i) & TBBS_SEPARATOR) || GetItemID(i))
            ++nButtons;
    if (nButtons < 2)
        return 2;
    const int n = CVelkToolBar::GetDropIndex(rcDrop);
    if (n < 0)
        return n;
    // floating, the buttons start after the selector's two items
    const int nIndex = IsFloating() ? n + 2 : n;
    // No drop may land before the selector or between it and its separator. Docked, where both are
    // real buttons, 0 and 1 are raised to 2; floating, button 0 has already become 2.
    return nIndex < 2 ? 2 : nIndex;
}

BOOL CVelkToolBoxBar::ButtonToItemIndex(int& nIndex) const
{
    if (nIndex < 0)
        return FALSE;
    if (nIndex >= GetCount()) {
        nIndex = GetItemCount();
        return TRUE;
    }
    const UINT nId = GetItemID(nIndex);
    // The floating layout hides two records, so the search for button 0 starts at record 2.
    // Starting earlier could match the selector's separator, which has id 0 like any other.
    const int nStart = nIndex + (IsFloating() ? 2 : 0);
    for (int i = nStart; i < GetItemCount(); ++i)
        if (GetItemPtr(i)->dwCmdId == nId) {
            nIndex = i;
            return TRUE;
        }
    return FALSE;
}

BOOL CVelkToolBoxBar::OnEraseBkgnd(CDC* pDC)
{
    // In the sheet the bar paints the theme's tab body so that it blends with the tabs above it.
    // Without a theme or its data the normal background is used.
    if (m_byInSheet && ::IsThemeActive()) {
        if (HTHEME hTheme = ::OpenThemeData(m_hWnd, L"TAB")) {
            CRect rc;
            GetClientRect(&rc);
            ::DrawThemeBackground(hTheme, pDC->GetSafeHdc(), TABP_BODY, 0, &rc, nullptr);
            ::CloseThemeData(hTheme);
            return TRUE;
        }
    }
    return CVelkToolBar::OnEraseBkgnd(pDC);
}

void CVelkToolBoxBar::OnSize(UINT nType, int cx, int cy)
{
    if (!m_pToolBox || !IsCurrentPage()) {
        CVelkToolBar::OnSize(nType, cx, cy);
        return;
    }
    if (IsFloating()) {
        Default();
        // The sheet is sized before the buttons are laid out, because a new width can change the
        // number of tab rows, and LayoutInSheet measures that height.
        m_pToolBox->AttachSheet(this, TRUE);
        LayoutInSheet();
        // The bar may still show the vertical bitmap or none at all; it is reloaded only when the
        // image in use is not the horizontal one.
        if (!m_hbmHorz || m_hbmImageWell != m_hbmHorz)
            SetButtonBitmap(TRUE);
    } else {
        m_pToolBox->AttachSheet(this, FALSE);
        CVelkToolBar::OnSize(nType, cx, cy);
    }
}

void CVelkToolBoxBar::CustomizePress(UINT nFlags, CPoint point)
{
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    int nButton = ItemIndexFromPoint(ptScreen);
    int nItem = nButton;
    // Both button and record must exist. Records 0 and 1 are the selector and its separator, which
    // have to stay in front, so they are never dragged.
    const BOOL bRecord = nButton >= 0 && ButtonToItemIndex(nItem);
    if (!bRecord || nItem <= 1) {
        PlainPress(nFlags, point);   // the selector moves the bar
        return;
    }
    if (!BeginDragAt(point))
        PlainPress(nFlags, point);
}

void CVelkToolBoxBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_byCustomize)
        CustomizePress(nFlags, point);
    else
        CVelkToolBar::OnLButtonDown(nFlags, point);
}

LRESULT CVelkToolBoxBar::OnItemPress(WPARAM wParam, LPARAM lParam)
{
    if (!m_byCustomize)
        return CVelkToolBar::OnItemPress(wParam, lParam);
    CustomizePress(0, CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
    return 0;
}

// The selector asks with its control id in wParam and a pointer in lParam;
// the item messages the notification table posts to the bar carry the
// notification code and the command id instead and are not answered.
LRESULT CVelkToolBoxBar::OnSelectorIndex(WPARAM wParam, LPARAM lParam)
{
    int* pIndex = reinterpret_cast<int*>(lParam);
    if (wParam != kSelector || !pIndex || !m_pToolBox)
        return FALSE;
    CStringArray titles;
    m_pToolBox->GetPageTitles(titles);
    // The page is found by name, not by number, so with equal names the first one is answered. The
    // index refers to the same title list that OnSelectorList hands out.
    const CVelkToolBoxBar* pCurrent = m_pToolBox->GetCurrentPageBar();
    for (INT_PTR i = 0; pCurrent && i < titles.GetSize(); ++i)
        if (titles[i] == pCurrent->m_strName) {
            *pIndex = static_cast<int>(i);
            return TRUE;
        }
    return FALSE;
}

LRESULT CVelkToolBoxBar::OnSelectorList(WPARAM wParam, LPARAM lParam)
{
    CStringArray* pList = reinterpret_cast<CStringArray*>(lParam);
    if (wParam != kSelector || !pList || !m_pToolBox)
        return FALSE;
    m_pToolBox->GetPageTitles(*pList);
    return TRUE;
}

// ---------------------------------------------------------------------------
// CVelkToolBoxPage

BEGIN_MESSAGE_MAP(CVelkToolBoxPage, CPropertyPage)
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_HELPHITTEST, &CVelkToolBoxPage::OnHelpHitTest)
END_MESSAGE_MAP()

CVelkToolBoxPage::CVelkToolBoxPage() : CPropertyPage(kPageTemplate)
{
    // Makes the tab show the text given to SetCaption in CreateBox instead of the template's own
    // caption.
    m_psp.dwFlags |= PSP_USETITLE;
}

CVelkToolBoxPage::~CVelkToolBoxPage()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CVelkToolBoxPage::OnSetActive()
{
    CPropertyPage::OnSetActive();
    // Posted, not sent: changing the page moves the sheet to another parent and hides bars, which
    // must not happen while the sheet is still activating this page.
    if (m_pToolBox && m_pToolBox->m_hWnd)
        m_pToolBox->PostMessage(0x471, reinterpret_cast<WPARAM>(this), 0);
    return TRUE;
}

BOOL CVelkToolBoxPage::PreTranslateMessage(MSG* pMsg)
{
    return CPropertyPage::PreTranslateMessage(pMsg);
}

BOOL CVelkToolBoxPage::OnEraseBkgnd(CDC*)
{
    return TRUE;   // the bar under the page paints the background
}

void CVelkToolBoxPage::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_pBar || !m_pBar->m_hWnd) {
        Default();
        return;
    }
    CPoint pt = point;
    ::MapWindowPoints(m_hWnd, m_pBar->m_hWnd, &pt, 1);
    // The page passes its presses on to the bar. The call answers the bar itself when no child
    // lies at the point and null outside it; both cases go to the bar, any other window gets the
    // press in its own coordinates.
    HWND hCtrl = ::ChildWindowFromPointEx(m_pBar->m_hWnd, pt, CWP_SKIPINVISIBLE);
    if (hCtrl && hCtrl != m_pBar->m_hWnd) {
        CPoint ptCtrl = pt;
        ::MapWindowPoints(m_pBar->m_hWnd, hCtrl, &ptCtrl, 1);
        ::SendMessageA(hCtrl, WM_LBUTTONDOWN, nFlags, MAKELPARAM(ptCtrl.x, ptCtrl.y));
    } else {
        ::SendMessageA(m_pBar->m_hWnd, WM_LBUTTONDOWN, nFlags, MAKELPARAM(pt.x, pt.y));
    }
}

void CVelkToolBoxPage::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (!m_pBar || !m_pBar->m_hWnd) {
        Default();
        return;
    }
    CPoint pt = point;
    ::MapWindowPoints(m_hWnd, m_pBar->m_hWnd, &pt, 1);
    ::SendMessageA(m_pBar->m_hWnd, WM_LBUTTONDBLCLK, nFlags, MAKELPARAM(pt.x, pt.y));
}

int CVelkToolBoxPage::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    // The page can receive the activation in the bar's place, so it clears the same mark that the
    // bar's own handler clears.
    if (m_pBar && m_pBar->GetPopup())
        m_pBar->GetPopup()->m_nClickOpen = 0;
    return CPropertyPage::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

LRESULT CVelkToolBoxPage::OnHelpHitTest(WPARAM wParam, LPARAM lParam)
{
    if (!m_pBar || !m_pBar->m_hWnd)
        return 0;
    CPoint pt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    ::MapWindowPoints(m_hWnd, m_pBar->m_hWnd, &pt, 1);
    return ::SendMessageA(m_pBar->m_hWnd, WM_HELPHITTEST, wParam, MAKELPARAM(pt.x, pt.y));
}

BOOL CVelkToolBoxPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* pHdr = reinterpret_cast<const NMHDR*>(lParam);
    // Tooltip texts for the buttons are known to the bar, so both the ANSI and the Unicode request
    // are sent on to it.
    if (pHdr && (pHdr->code == TTN_NEEDTEXTA || pHdr->code == TTN_NEEDTEXTW) && m_pBar && m_pBar->m_hWnd) {
        *pResult = ::SendMessageA(m_pBar->m_hWnd, WM_NOTIFY, wParam, lParam);
        return TRUE;
    }
    return CPropertyPage::OnNotify(wParam, lParam, pResult);
}

// ---------------------------------------------------------------------------
// CVelkToolBox

BEGIN_MESSAGE_MAP(CVelkToolBox, CPropertySheet)
    ON_WM_PAINT()
    ON_MESSAGE(0x471, &CVelkToolBox::OnSelectPage)
    ON_MESSAGE(0x46C, &CVelkToolBox::OnVisibleTest)
    ON_MESSAGE(0x46E, &CVelkToolBox::OnEnableTest)
END_MESSAGE_MAP()

CVelkToolBox::CVelkToolBox() : m_pages(10, 10), m_pairs(10, 10) {}

// Builds new bars and pages under the same ids instead of sharing the source's. Windows and frame
// pointers are not taken over, so the copy needs its own CreateBox.
CVelkToolBox::CVelkToolBox(const CVelkToolBox& other) : CVelkToolBox()
{
    m_dwId = other.m_dwId;
    m_strName = other.m_strName;
    for (UINT i = 0; i < other.m_pairs.GetSize(); ++i)
        m_pairs.Add(other.m_pairs.GetAt(i));
    m_byEnabled = other.m_byEnabled;
    for (int i = 0; i < other.GetPageBarCount(); ++i) {
        const CVelkToolBoxBar* pSrc = other.GetPageBar(i);
        CVelkToolBoxBar* pBar = new CVelkToolBoxBar(pSrc->m_dwBarId);
        pBar->CopyFrom(*pSrc);
        pBar->m_pToolBox = this;
        CVelkToolBoxPage* pPage = new CVelkToolBoxPage;
        pPage->m_pToolBox = this;
        pPage->m_pBar = pBar;
        pBar->m_pPage = pPage;
        BFR_ToolBoxPage page = {pSrc->m_dwBarId, pBar, pPage};
        m_pages.Add(&page);
    }
    m_nCurPage = other.m_nCurPage;
}

CVelkToolBox::~CVelkToolBox()
{
    if (m_hWnd) {
        // the sheet goes first: its pages are windows of the sheet
        BFR_CFrameAccess::Get().ForgetWindow(m_hWnd);
        DestroyWindow();
    }
    for (int i = 0; i < GetPageBarCount(); ++i) {
        BFR_ToolBoxPage* p = m_pages.GetAt(static_cast<UINT>(i));
        if (p->pPage && p->pPage->m_hWnd)
            p->pPage->DestroyWindow();
        // The page goes before its bar because it passes messages on through its bar pointer.
        delete p->pPage;
        delete p->pBar;   // its window first (the destructor)
    }
    m_pages.RemoveAll();
}

CVelkToolBoxBar* CVelkToolBox::AddPageBar(DWORD dwValue, int nIndex)
{
    if (m_byPlaceholder) {
        // the placeholder page goes
        for (int i = GetPageBarCount() - 1; i >= 0; --i) {
            BFR_ToolBoxPage* p = m_pages.GetAt(static_cast<UINT>(i));
            delete p->pPage;
            delete p->pBar;
            m_pages.RemoveAt(static_cast<UINT>(i));
        }
        m_byPlaceholder = 0;
    }
    // The box id fills the upper bits and the value's low byte the rest: box 0x12 with value 3
    // gives 0x1203. Values that differ only above the low byte give the same id.
    const DWORD dwBarId = (m_dwId << 8) | (dwValue & 0xFF);
    CVelkToolBoxBar* pBar = new CVelkToolBoxBar(dwBarId);
    pBar->m_pToolBox = this;
    CVelkToolBoxPage* pPage = new CVelkToolBoxPage;
    pPage->m_pToolBox = this;
    pPage->m_pBar = pBar;
    pBar->m_pPage = pPage;
    BFR_ToolBoxPage page = {dwBarId, pBar, pPage};
    if (nIndex > GetPageBarCount())
        nIndex = -1;
    // The table takes ownership only on success; otherwise page and bar are deleted here and the
    // caller gets null.
    if (!m_pages.Insert(&page, nIndex < 0 ? static_cast<UINT>(-1) : static_cast<UINT>(nIndex))) {
        delete pPage;
        delete pBar;
        return nullptr;
    }
    return pBar;
}

CVelkToolBoxBar* CVelkToolBox::GetPageBar(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetPageBarCount())
        return nullptr;
    return m_pages.GetAt(static_cast<UINT>(nIndex))->pBar;
}

int CVelkToolBox::FindPageBar(const CVelkToolBar* pBar) const
{
    for (int i = 0; i < GetPageBarCount(); ++i)
        if (GetPageBar(i) == pBar)
            return i;
    return -1;
}

BOOL CVelkToolBox::HasPageBarId(DWORD dwBarId) const
{
    for (int i = 0; i < GetPageBarCount(); ++i)
        if (m_pages.GetAt(static_cast<UINT>(i))->dwBarId == dwBarId)
            return TRUE;
    return FALSE;
}

BOOL CVelkToolBox::HasPageBar(const CVelkToolBar* pBar) const
{
    return FindPageBar(pBar) >= 0;
}

CVelkToolBoxBar* CVelkToolBox::GetCurrentPageBar() const
{
    // An index outside the table falls back on the first page, so null means that there are no
    // pages at all.
    CVelkToolBoxBar* p = GetPageBar(m_nCurPage);
    return p ? p : GetPageBar(0);
}

void CVelkToolBox::GetPageTitles(CStringArray& titles) const
{
    titles.RemoveAll();
    for (int i = 0; i < GetPageBarCount(); ++i)
        titles.Add(GetPageBar(i)->m_strName);
}

void CVelkToolBox::EnableToolTipsBySetting()
{
    if (!m_hWnd)
        return;
    HWND hTab = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, PSM_GETTABCONTROL, 0, 0));
    HWND hTip = hTab ? reinterpret_cast<HWND>(::SendMessageA(hTab, TCM_GETTOOLTIPS, 0, 0)) : nullptr;
    if (hTip)
        ::SendMessageA(hTip, TTM_ACTIVATE, BGB_sCSys.m_byToolTip ? TRUE : FALSE, 0);
}

BOOL CVelkToolBox::CreateBox(CFrameWnd* pFrame)
{
    if (pFrame)
        m_pFrame = pFrame;
    if (m_hWnd)
        return TRUE;
    if (GetPageBarCount() == 0) {
        // a tool box without pages shows one empty page
        AddPageBar(0, -1);
        // Set after the call, since AddPageBar removes the pages of a box that is already marked.
        // The next real page then replaces the empty one.
        m_byPlaceholder = 1;
    }
    for (int i = 0; i < GetPageBarCount(); ++i) {
        BFR_ToolBoxPage* p = m_pages.GetAt(static_cast<UINT>(i));
        p->pBar->m_pToolBox = this;
        p->pBar->m_pPage = p->pPage;
        if (p->pBar->m_hWnd)
            p->pBar->SetWindowText(m_strName);
        p->pPage->m_pToolBox = this;
        p->pPage->m_pBar = p->pBar;
        p->pPage->SetCaption(p->pBar->m_strName);
        // A page already in the sheet is not added twice, which matters when an earlier attempt
        // got this far and then failed.
        if (GetPageIndex(p->pPage) < 0)
            AddPage(p->pPage);
        p->pBar->TakeSelector();
    }
    CVelkToolBoxBar* pFirst = GetPageBar(0);
    // The sheet is created as a child of the first page's bar, so that bar needs its window
    // beforehand.
    if (!pFirst->m_hWnd && !pFirst->CreateBar(m_pFrame))
        return FALSE;
    if (m_nCurPage < 0 || m_nCurPage >= GetPageBarCount())
        m_nCurPage = 0;
    // The start page is read while the sheet is being created, so it has to be valid and in place
    // before Create.
    m_psh.nStartPage = static_cast<UINT>(m_nCurPage);
    if (!Create(pFirst, WS_CHILD | WS_SYSMENU))
        return FALSE;
    EnableToolTipsBySetting();
    if (m_pOwnerFrame && m_pOwnerFrame->m_hWnd)
        ::SetWindowLongPtrA(m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(m_pOwnerFrame->m_hWnd));
    // the widest page bar
    m_pWidest = nullptr;
    LONG cxWidest = -1;
    for (int i = 0; i < GetPageBarCount(); ++i) {
        CVelkToolBoxBar* pBar = GetPageBar(i);
        if (!pBar->m_hWnd)
            continue;
        // Measured through CToolBar directly, so that each bar answers for its own buttons and not
        // for the widest page.
        const LONG cx = pBar->CToolBar::CalcDynamicLayout(-1, LM_HORZ).cx;
        if (cx > cxWidest) {
            cxWidest = cx;
            m_pWidest = pBar;
        }
    }
    MeasureTabs();
    // the current page's bar selects pages while it is docked
    if (CVelkToolBoxBar* pCurrent = GetCurrentPageBar())
        pCurrent->GiveSelector();
    return TRUE;
}

void CVelkToolBox::MeasureTabs()
{
    HWND hTab = m_hWnd ? reinterpret_cast<HWND>(::SendMessageA(m_hWnd, PSM_GETTABCONTROL, 0, 0)) : nullptr;
    if (!hTab)
        return;
    // The tab control may stretch its tabs to fill a row; the ragged style stops that while the
    // natural widths are read, and the old style returns afterwards.
    const LONG_PTR style = ::GetWindowLongPtrA(hTab, GWL_STYLE);
    ::SetWindowLongPtrA(hTab, GWL_STYLE, style | TCS_RAGGEDRIGHT);
    int nMax = 0, nMin = INT_MAX, nHeight = 0;
    const int n = static_cast<int>(::SendMessageA(hTab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        RECT rc = {};
        if (!::SendMessageA(hTab, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rc)))
            continue;
        nMax = std::max(nMax, static_cast<int>(rc.right - rc.left));
        nMin = std::min(nMin, static_cast<int>(rc.right - rc.left));
        nHeight = std::max(nHeight, static_cast<int>(rc.bottom - rc.top));
    }
    ::SetWindowLongPtrA(hTab, GWL_STYLE, style);
    if (n <= 0)
        return;
    // One width is asked for all tabs, one pixel more than the widest: 35, 52 and 41 give 53.
    // CalcDynamicLayout reserves the same width for each page.
    m_nMaxTabWidth = nMax;
    m_nMinTabWidth = nMin;
    ::SendMessageA(hTab, TCM_SETITEMSIZE, 0, MAKELPARAM(nMax + 1, nHeight));
}

void CVelkToolBox::AttachSheet(CVelkToolBoxBar* pBar, BOOL bFloating)
{
    if (!m_hWnd || !pBar || !pBar->m_hWnd)
        return;
    if (!bFloating) {
        pBar->m_byInSheet = 0;
        ::ShowWindow(m_hWnd, SW_HIDE);
        // The sheet moves back to the frame so that it does not depend on the docked bar's window.
        // This is done only if it still sits in this bar; another bar may have taken it already.
        if (m_pFrame && m_pFrame->m_hWnd && ::GetParent(m_hWnd) == pBar->m_hWnd)
            ::SetParent(m_hWnd, m_pFrame->m_hWnd);
        return;
    }
    if (::GetParent(m_hWnd) != pBar->m_hWnd)
        ::SetParent(m_hWnd, pBar->m_hWnd);
    pBar->m_byInSheet = 1;
    CRect rcClient;
    pBar->GetClientRect(&rcClient);
    // The sheet is just as high as its tab row and leaves the buttons below it uncovered. Width
    // and height are kept at 1 or more.
    const int nTabs = SheetTabHeight(this);
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, std::max<LONG>(rcClient.Width(), 1), std::max(nTabs, 1),
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (HWND hTab = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, PSM_GETTABCONTROL, 0, 0)))
        ::SetWindowPos(hTab, nullptr, 0, 0, std::max<LONG>(rcClient.Width(), 1), std::max(nTabs, 1),
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

void CVelkToolBox::SelectPage(int nPage)
{
    if (m_nCurPage < 0 || nPage < 0 || nPage >= GetPageBarCount())
        return;
    CVelkToolBoxBar* pOld = GetCurrentPageBar();
    CVelkToolBoxBar* pNew = GetPageBar(nPage);
    if (!pOld || !pNew || !m_pFrame || !m_pFrame->m_hWnd)
        return;
    BFR_CFrameAccess& fa = Facade();
    // This can happen with a different index, since an invalid current page falls back on the
    // first bar. Only the index is put right.
    if (pNew == pOld) {
        m_nCurPage = nPage;
        return;
    }
    // the customise selection does not stay on a bar that goes
    if (fa.GetDropMarkBar() == pOld)
        fa.ClearDropMark();
    // Read before any bar is created, shown or hidden, because it chooses between the three ways
    // below: floating, docked or not shown.
    const BOOL bOldVisible = pOld->m_hWnd && pOld->IsWindowVisible();
    if (!pNew->m_hWnd && !pNew->CreateBar(m_pFrame))
        return;
    if (bOldVisible && pOld->IsFloating()) {
        CFrameWnd* pOldFloat = pOld->GetParentFrame();
        CRect rcFloat;
        pOldFloat->GetWindowRect(&rcFloat);
        // Set before the new bar is floated. The sizing this causes asks whether the bar is the
        // current page and attaches the sheet only then.
        m_nCurPage = nPage;
        m_pFrame->FloatControlBar(pNew, rcFloat.TopLeft(), CBRS_ALIGN_TOP);
        if (CFrameWnd* pNewFloat = pNew->GetParentFrame())
            pNewFloat->ModifyStyle(WS_CLIPSIBLINGS, 0);
        {
            // the cursor stays where it is while the sheet changes frames
            POINT pt;
            ::GetCursorPos(&pt);
            // The right and bottom edges do not belong to the area, so this holds the cursor on a
            // single pixel.
            const RECT rcCursor = {pt.x, pt.y, pt.x + 1, pt.y + 1};
            CursorClip clip(&rcCursor);
            // The sheet leaves the old bar before that bar is hidden, or it would vanish with it.
            // It is attached once more after the layout so that it takes the final width.
            AttachSheet(pNew, TRUE);
            pNew->GiveSelector();
            fa.ShowToolBar(pOld, FALSE, FALSE);
            fa.ShowToolBar(pNew, TRUE, FALSE);
            pNew->LayoutInSheet();
            if (CFrameWnd* pNewFloat = pNew->GetParentFrame())
                pNewFloat->RecalcLayout();
            AttachSheet(pNew, TRUE);
        }
        ::RedrawWindow(pNew->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    } else if (bOldVisible) {
        m_nCurPage = nPage;
        pNew->GiveSelector();
        // The frame is laid out first so that the old bar's rectangle is up to date; the new bar
        // is docked at that place after the old one has been removed.
        m_pFrame->RecalcLayout();
        CRect rcOld;
        pOld->GetWindowRect(&rcOld);
        const DWORD dwAlign = pOld->m_dwStyle & CBRS_ALIGN_ANY;
        UINT nDockId = AFX_IDW_DOCKBAR_TOP;
        if (dwAlign & CBRS_ALIGN_LEFT)
            nDockId = AFX_IDW_DOCKBAR_LEFT;
        else if (dwAlign & CBRS_ALIGN_RIGHT)
            nDockId = AFX_IDW_DOCKBAR_RIGHT;
        else if (dwAlign & CBRS_ALIGN_BOTTOM)
            nDockId = AFX_IDW_DOCKBAR_BOTTOM;
        // the layout of old's side first, then the place
        if (nDockId == AFX_IDW_DOCKBAR_LEFT || nDockId == AFX_IDW_DOCKBAR_RIGHT) {
            // The new bar gets the old one's side and matching buttons before it is docked, so the
            // frame measures it in the right orientation.
            pNew->m_dwStyle = (pNew->m_dwStyle & ~CBRS_ALIGN_ANY) | dwAlign;
            pNew->LayoutVertical();
            pNew->SetButtonBitmap(FALSE);
        } else {
            pNew->m_dwStyle = (pNew->m_dwStyle & ~CBRS_ALIGN_ANY) | dwAlign;
            pNew->LayoutHorizontal();
            pNew->SetButtonBitmap(TRUE);
        }
        fa.ShowToolBar(pOld, FALSE, FALSE);
        TakeOffDockBars(pOld, m_pFrame);
        m_pFrame->DockControlBar(pNew, nDockId, &rcOld);
        fa.ShowToolBar(pNew, TRUE, FALSE);
    } else {
        // Nothing was on screen, so nothing is shown: the new page becomes current and gets the
        // selector, the others lose theirs and their dock places.
        m_nCurPage = nPage;
        for (int i = 0; i < GetPageBarCount(); ++i)
            if (GetPageBar(i) != pNew) {
                TakeOffDockBars(GetPageBar(i), m_pFrame);
                GetPageBar(i)->TakeSelector();
            }
        pNew->GiveSelector();
        return;
    }
    for (int i = 0; i < GetPageBarCount(); ++i) {
        CVelkToolBoxBar* pBar = GetPageBar(i);
        if (pBar == pNew)
            continue;
        pBar->TakeSelector();
        TakeOffDockBars(pBar, m_pFrame);
    }
    if (pOld->m_pDockContext && pNew->m_pDockContext) {
        // The remembered dock side, position and floating place pass to the new bar, so that a
        // later change between docked and floating goes where the old bar would have gone.
        pNew->m_pDockContext->m_uMRUDockID = pOld->m_pDockContext->m_uMRUDockID;
        pNew->m_pDockContext->m_rectMRUDockPos = pOld->m_pDockContext->m_rectMRUDockPos;
        pNew->m_pDockContext->m_dwMRUFloatStyle = pOld->m_pDockContext->m_dwMRUFloatStyle;
        pNew->m_pDockContext->m_ptMRUFloatPos = pOld->m_pDockContext->m_ptMRUFloatPos;
    }
    pNew->UpdateMenuImages(TRUE);
    if (m_pOwnerFrame && m_pOwnerFrame->m_hWnd)
        if (CFrameWnd* pInPlace = DYNAMIC_DOWNCAST(CFrameWnd, m_pOwnerFrame))
            pInPlace->RecalcLayout();
}

LRESULT CVelkToolBox::OnSelectPage(WPARAM wParam, LPARAM)
{
    if (m_nCurPage < 0)
        return 0;
    // The message was posted, so the page may be gone by now. The pointer is only compared with
    // the table and never followed.
    CVelkToolBoxPage* pPage = reinterpret_cast<CVelkToolBoxPage*>(wParam);
    for (int i = 0; i < GetPageBarCount(); ++i)
        if (m_pages.GetAt(static_cast<UINT>(i))->pPage == pPage) {
            SelectPage(i);
            break;
        }
    return 0;
}

LRESULT CVelkToolBox::OnVisibleTest(WPARAM, LPARAM)
{
    CVelkToolBoxBar* pBar = GetCurrentPageBar();
    // A floating bar is left as it is; only a docked one in a visible frame is shown or hidden
    // here.
    if (!pBar || !pBar->m_hWnd || pBar->IsFloating())
        return 0;
    CFrameWnd* pFrame = pBar->GetDockingFrame();
    if (!pFrame || !pFrame->IsWindowVisible())
        return 0;
    if (Facade().IsToolBoxVisible(m_dwId, m_strName)) {
        Facade().ShowToolBar(pBar, TRUE, FALSE);
        ::RedrawWindow(pBar->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    } else {
        Facade().ShowToolBar(pBar, FALSE, FALSE);
    }
    return 0;
}

LRESULT CVelkToolBox::OnEnableTest(WPARAM, LPARAM)
{
    // Enabling only sets the flag and does not show the bar, while disabling also hides the
    // current one.
    if (Facade().EnableToolBox(m_dwId, m_strName)) {
        m_byEnabled = 1;
    } else {
        if (CVelkToolBoxBar* pBar = GetCurrentPageBar())
            Facade().ShowToolBar(pBar, FALSE, FALSE);
        m_byEnabled = 0;
    }
    return 0;
}

void CVelkToolBox::OnPaint()
{
    Default();
    CVelkToolBoxBar* pBar = GetCurrentPageBar();
    // The bar around the sheet is redrawn without its children. The sheet is one of them, and
    // including it would bring this handler back again and again.
    if (pBar && pBar->m_hWnd && pBar->m_byInSheet)
        ::RedrawWindow(pBar->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
}

INT_PTR CVelkToolBox::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    // the tabs name their pages; the rest is the page bar's
    CVelkToolBoxBar* pBar = GetCurrentPageBar();
    if (!pBar || !pBar->m_hWnd)
        return CPropertySheet::OnToolHitTest(point, pTI);
    // The bar tests points in its own client coordinates, so the sheet's point is converted first.
    CPoint pt = point;
    ::MapWindowPoints(m_hWnd, pBar->m_hWnd, &pt, 1);
    return pBar->OnToolHitTest(pt, pTI);
}
