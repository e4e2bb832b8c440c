// The tool-button customisation dialog and its button area (see
// CustmDlg.h).
#include "CustmDlg.h"
#include "VelkToolBar.h"
#include "VelkToolBDlg.h"
#include "VelkMainFrm.h"
#include "BFR_CFrameAccess.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "cp932.h"
#include <algorithm>

namespace {
// Controls of the dialog template. kScroll and kGroup are the two that OnInitDialog stretches
// along with the area kArea.
const UINT kReset = 2113, kCategories = 1010, kArea = 1104, kScroll = 2127, kDesc = 1012, kGroup = 2128;
const UINT kDescMessage = 0x468;
const UINT_PTR kTimer = 1;
const UINT kTimerMs = 500;

BFR_CFrameAccess& Facade()
{
    return BFR_CFrameAccess::Get();
}

// The width a button takes in the area.
int SlotWidth(const BFR_ItemDesc& desc)
{
    // Layout makes a slot even for an item of neither kind. Its width of 0 keeps slot numbers
    // equal to command numbers in the category, while PtInRect can never hit an empty rectangle.
    if (BFR_ItemDesc::IsImageType(desc.dwType))
        return CCustmDlg::BUTTON_WIDTH;
    if (BFR_ItemDesc::IsControlType(desc.dwType))
        return static_cast<int>(desc.Width());
    return 0;
}

// An item control travels in dw[3] as a pointer squeezed into a DWORD, so this works only where
// pointers are 32 bits wide. Other types give null, whatever dw[3] holds for them.
CWnd* DescControl(const BFR_ItemDesc& desc)
{
    return BFR_ItemDesc::IsControlType(desc.dwType) ? reinterpret_cast<CWnd*>(static_cast<UINT_PTR>(desc.dw[3]))
                                                    : nullptr;
}
} // namespace

// ---------------------------------------------------------------------------
// CButtonBitmap

BEGIN_MESSAGE_MAP(CButtonBitmap, CButton)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CCustmDlg* CButtonBitmap::Dialog() const
{
    // Null when the parent is not the customisation dialog; the callers below then do nothing of
    // their own or fall back to the base class.
    return dynamic_cast<CCustmDlg*>(GetParent());
}

// The base class is not called, so the press never becomes a button click. The point goes from
// area to dialog coordinates because StartDrag and the hit test work in the dialog's.
void CButtonBitmap::OnLButtonDown(UINT, CPoint point)
{
    if (CCustmDlg* pDlg = Dialog()) {
        ::MapWindowPoints(m_hWnd, pDlg->m_hWnd, &point, 1);
        pDlg->StartDrag(point);
    }
}

INT_PTR CButtonBitmap::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    // The base class answers first. Only its -1 leads to the dialog, asked with the point mapped
    // into its own coordinates.
    const INT_PTR nHit = CButton::OnToolHitTest(point, pTI);
    if (nHit != -1)
        return nHit;
    CCustmDlg* pDlg = Dialog();
    if (!pDlg)
        return -1;
    ::MapWindowPoints(m_hWnd, pDlg->m_hWnd, &point, 1);
    return pDlg->OnToolHitTest(point, pTI);
}

BOOL CButtonBitmap::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHdr = reinterpret_cast<NMHDR*>(lParam);
    CCustmDlg* pDlg = Dialog();
    // A text request is answered by the dialog, which alone knows the layout. If it has no text
    // for the place under the mouse, the request goes to the base class like any other
    // notification.
    if (pHdr && pDlg && (pHdr->code == TTN_NEEDTEXTA || pHdr->code == TTN_NEEDTEXTW) && pDlg->FillToolTip(pHdr)) {
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    return CButton::OnNotify(wParam, lParam, pResult);
}

// ---------------------------------------------------------------------------
// CCustmDlg

BEGIN_MESSAGE_MAP(CCustmDlg, CDialog)
    ON_WM_DRAWITEM()
    ON_LBN_SELCHANGE(kCategories, &CCustmDlg::OnCategoryChange)
    ON_BN_CLICKED(kReset, &CCustmDlg::OnReset)
    ON_WM_VSCROLL()
    ON_WM_TIMER()
    ON_MESSAGE(kDescMessage, &CCustmDlg::OnDescription)
    ON_NOTIFY_EX(TTN_NEEDTEXTA, 0, &CCustmDlg::OnToolTipText)
END_MESSAGE_MAP()

CCustmDlg::CCustmDlg(CWnd* pParent)
    : m_cache(10, 10), m_nRowHeight(DEFAULT_ROW_HEIGHT), m_categories(BFR_CCmdCategories::BUTTON_DIALOG)
{
    // The order matters: Create runs OnInitDialog, which sizes the area from m_nRowHeight, so the
    // height must be measured before. The main frame's pointer is also set before the window
    // exists.
    Facade().BeginCustomize();
    m_nRowHeight = MeasureRowHeight();
    if (CVelkMainFrame* pMain = DYNAMIC_DOWNCAST(CVelkMainFrame, AfxGetMainWnd()))
        pMain->m_pCustomDlg = this;
    Create(IDD, pParent);
}

CCustmDlg::~CCustmDlg()
{
    // The cache owns the item controls that GetButtonDesc made. Each is released through a
    // descriptor of type 3 built just for this call, with only the type and the control's pointer
    // filled in.
    for (UINT i = 0; i < m_cache.GetSize(); ++i) {
        BFR_ItemDesc desc = {};
        desc.dwType = 3;
        desc.dw[3] = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(m_cache.GetAt(i)->pCtrl));
        CVelkToolBar::DeleteItemControl(&desc);
    }
    m_cache.RemoveAll();
    if (m_area.m_hWnd)
        Facade().ForgetWindow(m_area.m_hWnd);
    m_categories.Clear();
    Facade().EndCustomize();
    // The pointer is cleared only while it still names this dialog, so that another dialog entered
    // there in the meantime is not lost.
    if (CVelkMainFrame* pMain = DYNAMIC_DOWNCAST(CVelkMainFrame, AfxGetMainWnd()))
        if (pMain->m_pCustomDlg == this)
            pMain->m_pCustomDlg = nullptr;
}

// Makes a throwaway toolbar on the main frame and takes the height of its horizontal layout.
// Without a frame window, on a failed creation or for a height of 0 or less, the row height is
// DEFAULT_ROW_HEIGHT (22).
int CCustmDlg::MeasureRowHeight()
{
    CFrameWnd* pMain = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
    if (!pMain || !pMain->m_hWnd)
        return DEFAULT_ROW_HEIGHT;
    CVelkToolBar bar;
    if (!bar.Create(pMain, 0x50002800, 59392) || !bar.m_hWnd)
        return DEFAULT_ROW_HEIGHT;
    const int nHeight = bar.CalcDynamicLayout(0, LM_HORZ).cy;
    // The window is destroyed at once, so the trial bar does not stay behind on the main frame.
    bar.DestroyWindow();
    return nHeight > 0 ? nHeight : DEFAULT_ROW_HEIGHT;
}

void CCustmDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kScroll, m_scroll);
    DDX_Control(pDX, kArea, m_area);
    DDX_Control(pDX, kCategories, m_lbCategories);
    DDX_Text(pDX, kDesc, m_strDesc);
}

BOOL CCustmDlg::OnInitDialog()
{
    // The base call comes first: through DoDataExchange it attaches m_area, m_scroll and
    // m_lbCategories to their windows, and everything below uses them.
    CDialog::OnInitDialog();
    BeginWaitCursor();
    CenterWindow();
    CRect rcArea;
    m_area.GetWindowRect(&rcArea);
    ScreenToClient(&rcArea);
    // The area shows six rows, so a row height of 22 makes it 132 pixels high. The scroll bar and
    // the group box are then stretched to end 1 and 2 pixels below it; their tops stay.
    rcArea.bottom = rcArea.top + 6 * m_nRowHeight;
    m_area.MoveWindow(&rcArea);
    for (const auto& stretch : {std::make_pair(kScroll, 1), std::make_pair(kGroup, 2)})
        if (CWnd* p = GetDlgItem(static_cast<int>(stretch.first))) {
            CRect rc;
            p->GetWindowRect(&rc);
            ScreenToClient(&rc);
            rc.bottom = rcArea.bottom + stretch.second;
            p->MoveWindow(&rc);
        }
    m_categories.BuildInto(m_lbCategories);
    // The position counts rows, not pixels: 0 to 8. The bar starts disabled, and DrawButtons
    // enables it once a button reaches the bottom of the area.
    SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_POS, 0, MAX_SCROLL, 0, 0, 0};
    m_scroll.SetScrollInfo(&si);
    m_scroll.EnableWindow(FALSE);
    SetTimer(kTimer, kTimerMs);
    m_area.EnableToolTips(TRUE);
    EndWaitCursor();
    return TRUE;
}

void CCustmDlg::OnCancel()
{
    // The dialog is modeless, so it must be destroyed here; the base class would call EndDialog,
    // which only hides such a window.
    DestroyWindow();
}

void CCustmDlg::PostNcDestroy()
{
    // Last call for the window. The object must therefore come from new, and nobody may use it
    // after the window is destroyed.
    delete this;
}

// ---------------------------------------------------------------------------
// Buttons.

const BFR_CmdCategory* CCustmDlg::SelectedCategory() const
{
    return m_categories.Selected(m_lbCategories);
}

// The caller frees the descriptor. For an item control it must first set dw[3] to 0, as
// DrawButtons does, because the control belongs to the cache.
BOOL CCustmDlg::GetButtonDesc(DWORD dwCmdId, BFR_ItemDesc* pDesc)
{
    BFR_CFrameAccess& fa = Facade();
    // No parent window is given here, so this call only describes the item. The control itself is
    // made below, with m_area as its parent.
    if (!fa.GetItemDesc(dwCmdId, pDesc, nullptr, TRUE))
        return FALSE;
    if (BFR_ItemDesc::IsImageType(pDesc->dwType)) {
        fa.LoadItemBitmap(pDesc);
    } else if (BFR_ItemDesc::IsControlType(pDesc->dwType)) {
        CWnd* pCtrl = nullptr;
        for (UINT i = 0; i < m_cache.GetSize() && !pCtrl; ++i)
            if (m_cache.GetAt(i)->dwCmdId == dwCmdId)
                pCtrl = m_cache.GetAt(i)->pCtrl;
        if (!pCtrl) {
            BFR_ItemDesc made = {};
            if (fa.GetItemDesc(dwCmdId, &made, &m_area, TRUE))
                pCtrl = DescControl(made);
            // The control is taken out of the descriptor before Free, which leaves it to the
            // cache.
            made.dw[3] = 0;
            made.Free();
            // A failed creation is not cached: dw[3] becomes null, and the next call for this
            // command tries again.
            if (pCtrl) {
                const CacheEntry e = {dwCmdId, pCtrl};
                m_cache.Add(&e);
            }
        }
        pDesc->dw[3] = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(pCtrl));
    }
    return TRUE;
}

// Drawing, hit testing and tool tips all come through here, so they agree on where a button is.
// There is one slot per command, in category order, including those scrolled out of view; without
// a category the list is empty.
std::vector<CCustmDlg::Slot> CCustmDlg::Layout(const CRect& rcFrame)
{
    std::vector<Slot> slots;
    const BFR_CmdCategory* pCat = SelectedCategory();
    if (!pCat)
        return slots;
    const int nShift = GetScrollPosition() * m_nRowHeight;
    int x = rcFrame.left, y = rcFrame.top;
    for (int i = 0; i < pCat->GetCount(); ++i) {
        BFR_ItemDesc desc = {};
        const DWORD dwId = static_cast<DWORD>(pCat->GetId(i));
        // Asks for the plain descriptor and not GetButtonDesc, since type and width are enough; no
        // bitmap is loaded and no control made.
        Facade().GetItemDesc(dwId, &desc, nullptr, TRUE);
        const int nWidth = SlotWidth(desc);
        const DWORD dwType = desc.dwType;
        desc.Free();
        // a new row, unless the button is the first of its row
        if (x > rcFrame.left && x + nWidth >= rcFrame.right) {
            x = rcFrame.left;
            y += m_nRowHeight;
        }
        slots.push_back({dwId, dwType, CRect(x, y - nShift, x + nWidth, y - nShift + BUTTON_HEIGHT)});
        x += nWidth;
    }
    return slots;
}

// The same one-pixel inset as in DrawButtons, mapped to dialog coordinates; a press thus finds the
// button that was drawn there.
CRect CCustmDlg::AreaFrameInDialog() const
{
    CRect rc;
    m_area.GetClientRect(&rc);
    rc.DeflateRect(1, 1);
    ::MapWindowPoints(m_area.m_hWnd, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

int CCustmDlg::HitTestButton(CPoint point)
{
    const std::vector<Slot> slots = Layout(AreaFrameInDialog());
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].rc.PtInRect(point))
            return static_cast<int>(i);
    return -1;
}

// The rectangle is not clipped to the area, so a scrolled-out button still has one. A caller that
// needs a visible button must check that itself, as OnVScroll does.
CRect CCustmDlg::GetButtonRect(int nIndex)
{
    const std::vector<Slot> slots = Layout(AreaFrameInDialog());
    return nIndex >= 0 && nIndex < static_cast<int>(slots.size()) ? slots[static_cast<size_t>(nIndex)].rc : CRect();
}

// Needed before each repaint at another scroll position or category: DrawButtons places only
// controls that are hidden, so one left visible would stay at its old place.
void CCustmDlg::HideControls()
{
    for (UINT i = 0; i < m_cache.GetSize(); ++i)
        if (CWnd* p = m_cache.GetAt(i)->pCtrl)
            if (p->m_hWnd)
                p->ShowWindow(SW_HIDE);
}

void CCustmDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (nIDCtl != static_cast<int>(kArea) || !lpDrawItemStruct) {
        CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
        return;
    }
    CRect rcArea;
    m_area.GetClientRect(&rcArea);
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    DrawButtons(pDC, rcArea);
}

void CCustmDlg::DrawButtons(CDC* pDC, const CRect& rcArea)
{
    CRect rcFrame = rcArea;
    rcFrame.DeflateRect(1, 1);
    const std::vector<Slot> slots = Layout(rcFrame);
    BOOL bScrollOn = FALSE;
    for (const Slot& s : slots) {
        // The loop only ever enables the bar; OnCategoryChange disables it. With rows of 22 in an
        // area 132 high, the sixth row runs from 111 to 133 and already turns it on.
        if (!bScrollOn && s.rc.bottom >= rcArea.bottom) {
            m_scroll.EnableWindow(TRUE);
            bScrollOn = TRUE;
        }
        BFR_ItemDesc desc = {};
        if (!GetButtonDesc(s.dwCmdId, &desc))
            continue;
        if (BFR_ItemDesc::IsImageType(desc.dwType)) {
            if (HBITMAP hbm = desc.Bitmap()) {
                CDC dcMem;
                dcMem.CreateCompatibleDC(pDC);
                HGDIOBJ hOld = ::SelectObject(dcMem.m_hDC, hbm);
                // Centres the 16 by 15 picture: in a slot of 23 by 22 it starts 3 pixels from the
                // left and 3 from the top.
                const int x = s.rc.left + (s.rc.Width() - 16) / 2, y = s.rc.top + (s.rc.Height() - 15) / 2;
                ::BitBlt(pDC->m_hDC, x, y, 16, 15, dcMem.m_hDC, 0, 0, SRCCOPY);
                ::SelectObject(dcMem.m_hDC, hOld);
            }
            ::FrameRect(pDC->m_hDC, &s.rc, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
            CRect rcIn = s.rc;
            rcIn.DeflateRect(1, 1);
            pDC->Draw3dRect(&rcIn, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        } else if (CWnd* pCtrl = DescControl(desc)) {
            if (pCtrl->m_hWnd) {
                CRect rcCtrl;
                pCtrl->GetWindowRect(&rcCtrl);
                // A control wider than the area is narrowed to the area's width less 2, for
                // instance from 200 to 148 in an area of 150. The height is kept.
                if (rcCtrl.Width() > rcArea.Width())
                    pCtrl->SetWindowPos(nullptr, 0, 0, rcArea.Width() - 2, rcCtrl.Height(),
                                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                // Only hidden controls are moved and shown, so an ordinary repaint leaves the
                // visible ones alone. The slot is in area coordinates, which suits the controls as
                // children of the area.
                if (!pCtrl->IsWindowVisible()) {
                    pCtrl->SetWindowPos(nullptr, s.rc.left, s.rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                    pCtrl->ShowWindow(SW_SHOWNA);
                }
            }
            desc.dw[3] = 0;   // the cache keeps it
        }
        desc.Free();
    }
    // The buttons were just painted over the drop mark, so a mark that lies on this dialog has to
    // be drawn again.
    if (Facade().GetDropMarkBar() == this)
        Facade().RedrawDropMark();
}

// ---------------------------------------------------------------------------
// Handlers.

void CCustmDlg::OnCategoryChange()
{
    // Hides the old category's controls and goes back to the first row. The bar stays disabled
    // until the repaint finds a button that does not fit. A drop mark in the dialog belonged to an
    // old button and goes too.
    HideControls();
    m_scroll.SetScrollPos(0);
    m_scroll.EnableWindow(FALSE);
    m_area.Invalidate();
    if (Facade().GetDropMarkBar() == this)
        Facade().ClearDropMark();
}

void CCustmDlg::OnReset()
{
    // Only IDNO stops the reset; any other answer goes on.
    if (VelkToolBarMessage(263326, nullptr) == IDNO)
        return;
    BFR_CFrameAccess& fa = Facade();
    fa.RebuildToolBars();
    fa.ResetToolBars();
    // The dialog is still open after the bars were rebuilt, so customise mode is requested again.
    // The destructor calls EndCustomize just once.
    fa.BeginCustomize();
    BGB_sCSys.m_execStatus.InitDwfToolBarInf();
}

void CCustmDlg::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar && pScrollBar->m_hWnd != m_scroll.m_hWnd) {
        CDialog::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    // A page is 5 rows, and the clamp below keeps the result between 0 and 8: page down from 6
    // gives 11 and ends at 8. SB_TOP has no case of its own and gets 0 from the default.
    int n = GetScrollPosition();
    switch (nSBCode) {
    case SB_LINEUP: n -= 1; break;
    case SB_LINEDOWN: n += 1; break;
    case SB_PAGEUP: n -= 5; break;
    case SB_PAGEDOWN: n += 5; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: n = static_cast<int>(nPos); break;
    case SB_BOTTOM: n = MAX_SCROLL; break;
    case SB_ENDSCROLL: break;   // the scroll is over: the position stays
    default: n = 0; break;
    }
    n = std::clamp(n, 0, static_cast<int>(MAX_SCROLL));
    m_scroll.SetScrollPos(n);
    HideControls();
    BFR_CFrameAccess& fa = Facade();
    // The mark follows the button last pressed. GetButtonRect reads the position just set, and the
    // mark is kept only if the whole button lies inside the area: the intersection must equal the
    // button's rectangle.
    if (fa.GetDropMarkBar() == this) {
        CRect rcArea;
        m_area.GetWindowRect(&rcArea);
        ScreenToClient(&rcArea);
        const CRect rc = GetButtonRect(m_nPressed);
        CRect rcBoth;
        if (!rc.IsRectEmpty() && rcBoth.IntersectRect(&rc, &rcArea) && rcBoth == rc)
            fa.SetDropMark(this, rc, -1);
        else
            fa.ClearDropMark();
    }
    m_area.Invalidate();
}

void CCustmDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTimer) {
        CWnd* pBar = Facade().GetDropMarkBar();
        // The timer refreshes the mark only on toolbars. A mark on this dialog is looked after by
        // DrawButtons and OnVScroll.
        if (pBar && pBar->IsKindOf(RUNTIME_CLASS(CToolBar)))
            Facade().ShowDropMark();
    }
    Default();
}

// wParam is the command whose message text is shown; 0 empties the description.
LRESULT CCustmDlg::OnDescription(WPARAM wParam, LPARAM)
{
    m_strDesc.Empty();
    if (wParam)
        Facade().GetMessageString(static_cast<DWORD>(wParam), &m_strDesc);
    SetDlgItemText(kDesc, m_strDesc);
    return 0;
}

void CCustmDlg::StartDrag(CPoint point)
{
    const int nIndex = HitTestButton(point);
    if (nIndex < 0)
        return;
    CRect rc = GetButtonRect(nIndex);
    // The hit test needed dialog coordinates, but the facade gets the rectangle and the point in
    // screen coordinates, since a drag may leave the dialog.
    ClientToScreen(&rc);
    ClientToScreen(&point);
    // Kept for OnVScroll, which moves the drop mark with this button.
    m_nPressed = nIndex;
    const BFR_CmdCategory* pCat = SelectedCategory();
    BFR_ToolItem item = {};
    BFR_CFrameAccess& fa = Facade();
    if (!pCat || !fa.GetItemRecord(static_cast<DWORD>(pCat->GetId(nIndex)), &item, nullptr))
        return;
    fa.BeginButtonDrag(this, rc, point, item);
    // The record was filled for this method, so both its descriptors are freed here once the
    // facade has returned.
    item.horz.Free();
    item.vert.Free();
}

INT_PTR CCustmDlg::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    // The base class finds the child window and fills pTI; -1 from it means there is nothing to
    // explain.
    const INT_PTR nHit = CDialog::OnToolHitTest(point, pTI);
    if (nHit == -1)
        return nHit;
    CCustmDlg* pSelf = const_cast<CCustmDlg*>(this);
    const int nIndex = pSelf->HitTestButton(point);
    const BFR_CmdCategory* pCat = SelectedCategory();
    if (nIndex < 0 || !pCat)
        return nHit;
    const std::vector<Slot> slots = pSelf->Layout(pSelf->AreaFrameInDialog());
    // An item control keeps the base class's result. For an image button the command id is
    // returned instead, so moving to the next button counts as a new hit and brings a new tip.
    if (BFR_ItemDesc::IsControlType(slots[static_cast<size_t>(nIndex)].dwType))
        return nHit;
    return pCat->GetId(nIndex);
}

BOOL CCustmDlg::FillToolTip(NMHDR* pHdr)
{
    NMTTDISPINFOA* pInfo = reinterpret_cast<NMTTDISPINFOA*>(pHdr);
    // Only requests whose idFrom is a window handle are answered, and that window must have a
    // control id other than 0.
    if (!pInfo || !(pInfo->uFlags & TTF_IDISHWND) || !::GetDlgCtrlID(reinterpret_cast<HWND>(pHdr->idFrom)))
        return FALSE;
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    const int nIndex = HitTestButton(pt);
    const BFR_CmdCategory* pCat = SelectedCategory();
    if (nIndex < 0 || !pCat)
        return FALSE;
    CString strPrompt;
    Facade().GetMessageString(static_cast<DWORD>(pCat->GetId(nIndex)), &strPrompt);
    // szText holds 80 characters: at most 79 bytes of text plus the terminating zero written
    // below.
    const size_t n = Cp932FitLen(strPrompt, TIP_CHARS);
    std::memcpy(pInfo->szText, static_cast<LPCSTR>(strPrompt), n);
    pInfo->szText[n] = 0;
    pInfo->lpszText = pInfo->szText;
    return TRUE;
}

BOOL CCustmDlg::OnToolTipText(UINT, NMHDR* pHdr, LRESULT* pResult)
{
    // FALSE lets the message go on to other handlers; TRUE ends it here.
    if (!FillToolTip(pHdr))
        return FALSE;
    if (pResult)
        *pResult = 0;
    return TRUE;
}
