// CVelkToolBar: item records, layouts, button bitmaps, item messages and
// the bar's window (see VelkToolBar.h). The mouse, the pop-up and the
// menu images are in VelkToolBarMouse.cpp.
#include "VelkToolBar.h"
#include "VelkToolCtrl.h"
#include "BFR_CFrameAccess.h"
#include "BFR_CFrameManager.h"
#include "VelkBase.h"
#include "VelkView.h"
#include "NXBLIBRY/blib.h"
#include <algorithm>

// Keeps a toolbar as a list of item records, each with a horizontal and a vertical layout, and
// derives the buttons, child controls and image strip of the window from them. An edit of the
// records ends in Rebuild, which builds the buttons of the current orientation first and the
// bitmap second; both walk the records in the same order, because a button finds its image by
// position. The layout methods switch orientation for docking and measuring, and m_byVertBuilt
// tells which one the buttons have now. Item messages then set the enabled and checked states,
// which RefreshButtons asks for again after each build.
IMPLEMENT_DYNAMIC(CVelkToolBar, CToolBar)

BEGIN_MESSAGE_MAP(CVelkToolBar, CToolBar)
    ON_WM_SIZE()
    ON_WM_MOUSEACTIVATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_WINDOWPOSCHANGED()
    ON_MESSAGE(0x465, &CVelkToolBar::OnItemEnable)
    ON_MESSAGE(0x466, &CVelkToolBar::OnItemCheck)
    ON_MESSAGE(0x467, &CVelkToolBar::OnItemChange)
    ON_MESSAGE(0x46C, &CVelkToolBar::OnItemShowBar)
    ON_MESSAGE(0x46E, &CVelkToolBar::OnItemVisibleTest)
    ON_MESSAGE(0x47C, &CVelkToolBar::OnItemInPlace)
    ON_MESSAGE(0x474, &CVelkToolBar::OnItemPress)
END_MESSAGE_MAP()

namespace {

// Shared by all bars: while it is set, IsVisible answers TRUE even for a bar without a window.
BYTE s_byForceVisible = 0;
// 0 untested, 1 flat buttons available, 2 not available.
BYTE s_byComctlFlat = 0;
const char kAppCommon[] = "#@AppCom";
// Must stay the length of kAppCommon, since SetName cuts exactly this many characters off the end.
const int kAppCommonLen = 8;
const char kCommandInputBar[] = "ｺﾏﾝﾄﾞ入力";

BFR_CFrameAccess& Facade()
{
    return BFR_CFrameAccess::Get();
}

// The commands a bar asks the managers about even without a drawing.
bool IsDrawingFree(UINT nId)
{
    // RefreshButtons disables a command outside this list while no drawing view is active; these
    // are still put to the facade.
    static const UINT s_ids[] = {33023, 33281, 33282, 33283, 33288, 33289, 33296,
                                 33297, 33298, 35329, 35330, 35331, 35332, 35333};
    return std::find(std::begin(s_ids), std::end(s_ids), nId) != std::end(s_ids);
}

// Type 0 counts as not shown, just like a separator of type 1, so an item absent from a layout
// does not hold two separators apart.
bool IsShownType(DWORD dwType)
{
    return dwType != 0 && dwType != 1;
}

// An item whose command the frame set in use does not know: its button is
// shown, empty and disabled, in both layouts (an item of a known command
// with type 0 has no button in that layout).
bool IsMissingCommand(const BFR_ToolItem& item)
{
    // Without an active manager no command can be looked up, so nothing counts as missing then.
    return item.dwCmdId != 0 && item.horz.dwType == 0 && item.vert.dwType == 0 &&
           Facade().GetActiveManager() && !Facade().IsKnownCommand(item.dwCmdId);
}

// A layout's button: a separator for these types, the command for the
// image types, nothing for type 0.
enum { kDrop = -1, kSeparator = 0, kButton = 1 };
// Control types come out as separators too: the toolbar only reserves a gap for them, and
// BuildButtons later gives that gap the command and the width of the control.
int ButtonKind(DWORD dwType)
{
    switch (dwType) {
    case 1: case 3: case 4: case 5: case 6: case 8: case 10: return kSeparator;
    case 2: case 7: case 9: return kButton;
    default: return kDrop;
    }
}

} // namespace

// The name is stored as given; only SetName splits off the suffix.
CVelkToolBar::CVelkToolBar(DWORD dwBarId, const char* pszName)
    : m_dwBarId(dwBarId), m_strName(pszName), m_items(10, 10), m_pairs(10, 10)
{
}

// The copy takes over the bar id but starts without a window, because CopyFrom transfers only
// names, items and pairs.
CVelkToolBar::CVelkToolBar(const CVelkToolBar& other) : CVelkToolBar(other.m_dwBarId)
{
    CopyFrom(other);
}

CVelkToolBar::~CVelkToolBar()
{
    // The pop-up goes first because it points back to this bar. The item controls follow while the
    // bar's window still exists, and the window is struck from the facade before it is destroyed,
    // so no notification is sent to a dead handle.
    if (m_pPopup) {
        if (m_pPopup->m_hWnd)
            ClosePopup();
        delete m_pPopup;
        m_pPopup = nullptr;
    }
    RemoveAllItems();
    if (m_hWnd) {
        Facade().ForgetWindow(m_hWnd);
        DestroyWindow();
    }
    if (m_hbmHorz)
        ::DeleteObject(m_hbmHorz);
    if (m_hbmVert)
        ::DeleteObject(m_hbmVert);
}

BOOL CVelkToolBar::IsVisible() const
{
    if (s_byForceVisible) return TRUE;
    // A disabled window counts as hidden, whatever its WS_VISIBLE style says.
    if (m_hWnd && !::IsWindowEnabled(m_hWnd)) return FALSE;
    return CControlBar::IsVisible();
}

void CVelkToolBar::SetForceVisible(BOOL bForce)
{
    s_byForceVisible = bForce ? 1 : 0;
}

BOOL CVelkToolBar::IsForceVisible()
{
    return s_byForceVisible != 0;
}

BOOL CVelkToolBar::IsAppCommonName(const CString& strName)
{
    return strName.GetLength() >= kAppCommonLen && strName.Right(kAppCommonLen) == kAppCommon;
}

void CVelkToolBar::SetName(const CString& strName)
{
    // Cleared first so that a plain name drops the mark of an earlier one. "Tools#@AppCom" has 13
    // characters: the left 5 become the name "Tools" and the flag is set. GetFullName puts the two
    // together again.
    m_byAppCommon = 0;
    m_strName = strName;
    if (IsAppCommonName(strName)) {
        m_strName = strName.Left(strName.GetLength() - kAppCommonLen);
        m_byAppCommon = 1;
    }
}

CString CVelkToolBar::GetFullName() const
{
    return m_byAppCommon ? m_strName + kAppCommon : m_strName;
}

void CVelkToolBar::CopyFrom(const CVelkToolBar& other)
{
    // Copying onto itself would empty the source in RemoveAllItems before it is read.
    if (&other == this)
        return;
    m_strName = other.m_strName;
    // The old controls and descriptions are released before the new records arrive. The window is
    // not rebuilt here, so its buttons stay as they were until the next layout.
    RemoveAllItems();
    for (int i = 0; i < other.GetItemCount(); ++i) {
        BFR_ToolItem item = {};
        const BFR_ToolItem* pSrc = other.GetItemPtr(i);
        item.dwCmdId = pSrc->dwCmdId;
        BFR_ItemDesc::Copy(&item.horz, &pSrc->horz);
        BFR_ItemDesc::Copy(&item.vert, &pSrc->vert);
        m_items.Add(&item);
    }
    m_pairs.RemoveAll();
    for (UINT i = 0; i < other.m_pairs.GetSize(); ++i)
        m_pairs.Add(other.m_pairs.GetAt(i));
    m_byAppCommon = other.m_byAppCommon;
}

// ---------------------------------------------------------------------------
// Item records.

BOOL CVelkToolBar::InsertItem(UINT nId, int nIndex)
{
    // The new record has only its command; both layouts are type 0 and give no button until they
    // are filled in. Unlike AddItem, this neither trims separators nor touches the window.
    BFR_ToolItem item = {};
    item.dwCmdId = nId;
    if (nIndex > GetItemCount())
        nIndex = -1;
    return m_items.Insert(&item, nIndex < 0 ? static_cast<UINT>(-1) : static_cast<UINT>(nIndex));
}

int CVelkToolBar::RemoveItem(int nIndex)
{
    // A bad index removes nothing and returns the unchanged count. Otherwise the controls are
    // destroyed before the descriptions are freed, because the descriptions hold the pointers to
    // them.
    if (nIndex < 0 || nIndex >= GetItemCount())
        return GetItemCount();
    BFR_ToolItem* p = GetItemPtr(nIndex);
    DeleteItemControl(&p->horz);
    DeleteItemControl(&p->vert);
    p->horz.Free();
    p->vert.Free();
    return m_items.RemoveAt(static_cast<UINT>(nIndex));
}

BOOL CVelkToolBar::SetItemRecord(const BFR_ToolItem& item, int nIndex)
{
    if (nIndex < 0 || nIndex >= GetItemCount())
        return FALSE;
    *m_items.GetAt(static_cast<UINT>(nIndex)) = item;
    return TRUE;
}

BOOL CVelkToolBar::GetItemRecord(int nIndex, BFR_ToolItem* pItem) const
{
    if (nIndex < 0 || nIndex >= GetItemCount() || !pItem)
        return FALSE;
    *pItem = *m_items.GetAt(static_cast<UINT>(nIndex));
    return TRUE;
}

BFR_ToolItem* CVelkToolBar::GetItemPtr(int nIndex) const
{
    // Null also for the -1 of FindItem, so the two calls can be chained as OnItemEnable does.
    if (nIndex < 0 || nIndex >= GetItemCount())
        return nullptr;
    return m_items.GetAt(static_cast<UINT>(nIndex));
}

int CVelkToolBar::FindItem(UINT nId) const
{
    // The first record wins when a command is on the bar more than once.
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItemPtr(i)->dwCmdId == nId)
            return i;
    return -1;
}

void CVelkToolBar::DeleteItemControl(BFR_ItemDesc* pDesc)
{
    if (!pDesc)
        return;
    // Where the control pointer sits depends on the type: dw[3] for control types, dw[6] for type
    // 9. The slot is zeroed before the window goes, so a second call for the same description does
    // nothing.
    UINT_PTR p = 0;
    if (BFR_ItemDesc::IsControlType(pDesc->dwType)) {
        p = pDesc->dw[3];
        pDesc->dw[3] = 0;
    } else if (pDesc->dwType == 9) {
        p = pDesc->dw[6];
        pDesc->dw[6] = 0;
    }
    CWnd* pCtrl = reinterpret_cast<CWnd*>(p);
    if (!pCtrl)
        return;
    // no notification may reach the window after it is gone
    if (pCtrl->m_hWnd) {
        Facade().ForgetWindow(pCtrl->m_hWnd);
        pCtrl->DestroyWindow();
    }
    delete pCtrl;
}

void CVelkToolBar::RemoveAllItems()
{
    for (int i = 0; i < GetItemCount(); ++i) {
        BFR_ToolItem* p = GetItemPtr(i);
        DeleteItemControl(&p->horz);
        DeleteItemControl(&p->vert);
        p->horz.Free();
        p->vert.Free();
    }
    m_items.RemoveAll();
}

void CVelkToolBar::RemoveSurplusSeparators(B_CAEAR<BFR_ToolItem>& items, int nMode)
{
    // Mode 1 judges by the horizontal layout, -1 by the vertical one, and 0 keeps an item that
    // shows in either. A missing command counts as shown in each mode, because its disabled button
    // is displayed although both its types are 0.
    auto shown = [&](UINT i) {
        const BFR_ToolItem* p = items.GetAt(i);
        if (IsMissingCommand(*p)) return true;
        if (nMode == 1) return IsShownType(p->horz.dwType);
        if (nMode == -1) return IsShownType(p->vert.dwType);
        return IsShownType(p->horz.dwType) || IsShownType(p->vert.dwType);
    };
    while (items.GetSize() > 0 && !shown(0))
        items.RemoveAt(0);
    // The size is tested before it is used, as the unsigned size - 1 would wrap round on an empty
    // list.
    while (items.GetSize() > 0 && !shown(items.GetSize() - 1))
        items.RemoveAt(items.GetSize() - 1);
    // The index stays put after a removal, so longer runs shrink to one as well. With button,
    // separator, separator, button, index 1 is removed, then separator and button differ and the
    // loop moves on: button, separator, button remain.
    for (UINT i = 0; i + 1 < items.GetSize();) {
        if (!shown(i) && !shown(i + 1))
            items.RemoveAt(i);
        else
            ++i;
    }
    // A list trimmed to nothing gets one plain separator, so that BuildButtons still has an entry
    // to pass to SetButtons.
    if (items.GetSize() == 0) {
        BFR_ToolItem sep = {};
        sep.horz.dwType = 1;
        sep.vert.dwType = 1;
        items.Add(&sep);
    }
}

BOOL CVelkToolBar::AddItem(const BFR_ToolItem& item, int nIndex)
{
    if (nIndex > GetItemCount())
        nIndex = -1;
    if (!m_items.Insert(&item, nIndex < 0 ? static_cast<UINT>(-1) : static_cast<UINT>(nIndex)))
        return FALSE;
    // A separator added at either end, or next to another one, is taken out again here, and the
    // call still returns TRUE.
    RemoveSurplusSeparators(m_items, 0);
    Rebuild();
    if (m_pParentFrame && m_pParentFrame->m_hWnd) {
        m_pParentFrame->RecalcLayout();
        if (IsFloating()) {
            // floated again at its frame's corner, laid out anew
            CRect rc;
            // While the bar floats, its parent frame is the small floating frame, not
            // m_pParentFrame; its corner keeps the bar where the user left it.
            GetParentFrame()->GetWindowRect(&rc);
            m_pParentFrame->FloatControlBar(this, rc.TopLeft(), CBRS_ALIGN_TOP);
        }
    }
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    return TRUE;
}

int CVelkToolBar::DeleteItem(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetItemCount())
        return 0;
    // The result counts trimmed separators too. Deleting the last of button, separator, button
    // leaves a trailing separator that goes as well: 3 items before, 1 after, so 2 is returned.
    const int nBefore = GetItemCount();
    RemoveItem(nIndex);
    RemoveSurplusSeparators(m_items, 0);
    const int nGone = nBefore - GetItemCount();
    Rebuild();
    if (m_pParentFrame && m_pParentFrame->m_hWnd) {
        m_pParentFrame->RecalcLayout();
        if (IsFloating()) {
            CRect rc;
            GetParentFrame()->GetWindowRect(&rc);
            m_pParentFrame->FloatControlBar(this, rc.TopLeft(), CBRS_ALIGN_TOP);
        }
    }
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    return nGone;
}

// ---------------------------------------------------------------------------
// Buttons.

void CVelkToolBar::EnableButton(UINT nId, BOOL bEnable)
{
    if (!m_hWnd)
        return;
    // The delayed-layout flag is put back after the loop: a changed state moves no button, and the
    // item handlers repaint at once only while the flag is clear.
    const BOOL bDelayed = m_bDelayedButtonLayout;
    for (int i = 0, n = GetCount(); i < n; ++i) {
        UINT id, style;
        int image;
        GetButtonInfo(i, id, style, image);
        // Separators with the same id are the gaps of controls, whose state belongs to the child
        // window. The loop goes on after a match because a command can have several buttons.
        if (id != nId || (style & TBBS_SEPARATOR))
            continue;
        // Disabling also lifts a pressed button, so it does not stay down without being able to
        // react.
        UINT nNew = bEnable ? (style & ~TBBS_DISABLED) : ((style | TBBS_DISABLED) & ~TBBS_PRESSED);
        if (nNew != style)
            SetButtonStyle(i, nNew);
    }
    m_bDelayedButtonLayout = bDelayed;
}

void CVelkToolBar::CheckButton(UINT nId, BOOL bCheck)
{
    if (!m_hWnd)
        return;
    const BOOL bDelayed = m_bDelayedButtonLayout;
    for (int i = 0, n = GetCount(); i < n; ++i) {
        UINT id, style;
        int image;
        GetButtonInfo(i, id, style, image);
        if (id != nId || (style & TBBS_SEPARATOR))
            continue;
        // The undetermined state is dropped in both cases; a button ends up either checked or not.
        UINT nNew = style & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (bCheck)
            nNew |= TBBS_CHECKED;
        if (nNew != style)
            SetButtonStyle(i, nNew);
    }
    m_bDelayedButtonLayout = bDelayed;
}

BOOL CVelkToolBar::IsButtonEnabled(UINT nId) const
{
    // Id 0, a bar without a window and a command without a button all count as enabled.
    if (nId == 0 || !m_hWnd)
        return TRUE;
    for (int i = 0, n = GetCount(); i < n; ++i) {
        UINT id, style;
        int image;
        GetButtonInfo(i, id, style, image);
        if (id == nId && !(style & TBBS_SEPARATOR))
            return !(style & TBBS_DISABLED);
    }
    return TRUE;
}

BOOL CVelkToolBar::BuildButtons(BOOL bHorz)
{
    // the layout's copy without its surplus separators
    B_CAEAR<BFR_ToolItem> copy(m_items);
    // Only the copy is trimmed for this orientation; m_items keeps separators that the other
    // layout may still need.
    RemoveSurplusSeparators(copy, bHorz ? 1 : -1);
    std::vector<UINT> ids;
    std::vector<const BFR_ToolItem*> shown;
    for (UINT i = 0; i < copy.GetSize(); ++i) {
        const BFR_ToolItem* p = copy.GetAt(i);
        const bool bMissing = IsMissingCommand(*p);
        const int k = bMissing ? kButton : ButtonKind(bHorz ? p->horz.dwType : p->vert.dwType);
        if (k == kDrop)
            continue;
        // SetButtons numbers images over the nonzero ids only, which is how BuildButtonBitmap
        // fills its cells. Button, separator, button gives images 0 and 1, not 0 and 2.
        ids.push_back(k == kButton ? p->dwCmdId : 0);
        shown.push_back(p);
    }
    if (!SetButtons(ids.data(), static_cast<int>(ids.size())))
        return FALSE;
    // Buttons come out of SetButtons enabled, so those of missing commands are disabled straight
    // away.
    for (const BFR_ToolItem* p : shown)
        if (IsMissingCommand(*p))
            EnableButton(p->dwCmdId, FALSE);
    if (bHorz)
        for (size_t i = 0; i < shown.size(); ++i) {
            const BFR_ItemDesc& d = shown[i]->horz;
            // For a separator the last argument is its width in pixels, not an image. The id
            // stored with it lets PlaceControls find the control. Both vectors grew together, so i
            // is also the button's index.
            if (BFR_ItemDesc::IsControlType(d.dwType))
                SetButtonInfo(static_cast<int>(i), shown[i]->dwCmdId, TBBS_SEPARATOR, static_cast<int>(d.Width()));
        }
    return TRUE;
}

void CVelkToolBar::PlaceControls()
{
    // The vertical layout has no gaps for controls, so nothing is placed there.
    if (!m_hWnd || m_byVertBuilt)
        return;
    for (int i = 0, n = GetCount(); i < n; ++i) {
        UINT id, style;
        int image;
        GetButtonInfo(i, id, style, image);
        // A separator with id 0 is an ordinary gap; one with an id marks the place of a control.
        if (!id || !(style & TBBS_SEPARATOR))
            continue;
        const int k = FindItem(id);
        BFR_ToolItem* p = GetItemPtr(k);
        if (!p || !BFR_ItemDesc::IsControlType(p->horz.dwType))
            continue;
        CWnd* pCtrl = reinterpret_cast<CWnd*>(static_cast<UINT_PTR>(p->horz.dw[3]));
        if (!pCtrl || !pCtrl->m_hWnd)
            continue;
        CRect rcItem, rcCtrl;
        GetItemRect(i, &rcItem);
        ::GetClientRect(pCtrl->m_hWnd, &rcCtrl);
        // The control is centred in its gap: with top 4, gap height 22 and control height 18, y is
        // 4 + 4 / 2 = 6. SWP_SHOWWINDOW brings back a control that LayoutVertical has hidden.
        const int y = rcItem.top + (rcItem.Height() - rcCtrl.Height()) / 2;
        ::SetWindowPos(pCtrl->m_hWnd, nullptr, rcItem.left, y, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
}

BOOL CVelkToolBar::LayoutHorizontal()
{
    // Cleared before the build, since PlaceControls returns at once while it is set.
    m_byVertBuilt = 0;
    // The bar carries a horizontal alignment while its buttons are built and measured, even if it
    // is docked at a side; the real style returns on failure too.
    const DWORD dwStyle = m_dwStyle;
    if (!(m_dwStyle & CBRS_ALIGN_BOTTOM))
        m_dwStyle |= CBRS_ALIGN_TOP;
    BOOL bOk = m_hWnd && BuildButtons(TRUE);
    if (bOk)
        PlaceControls();
    m_dwStyle = dwStyle;
    if (bOk)
        RefreshButtons();
    return bOk;
}

BOOL CVelkToolBar::LayoutVertical()
{
    // Set before the build, so that later size and bitmap calls go by the vertical layout.
    m_byVertBuilt = 1;
    // no control shows in the vertical layout
    for (int i = 0; i < GetItemCount(); ++i) {
        const BFR_ItemDesc& d = GetItemPtr(i)->horz;
        if (!BFR_ItemDesc::IsControlType(d.dwType) && d.dwType != 4)
            continue;
        CWnd* pCtrl = d.dwType == 4 ? nullptr : reinterpret_cast<CWnd*>(static_cast<UINT_PTR>(d.dw[3]));
        if (pCtrl && pCtrl->m_hWnd)
            ::ShowWindow(pCtrl->m_hWnd, SW_HIDE);
    }
    if (!m_hWnd || !BuildButtons(FALSE))
        return FALSE;
    RefreshButtons();
    return TRUE;
}

void CVelkToolBar::Rebuild()
{
    // A bar without a window has only its records; OnSize builds buttons and images once there is
    // one.
    if (!m_hWnd)
        return;
    if (IsHorzStyle()) {
        LayoutHorizontal();
        SetButtonBitmap(TRUE);
    } else {
        LayoutVertical();
        SetButtonBitmap(FALSE);
    }
}

CSize CVelkToolBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    if (!m_hWnd)
        return CSize(0, 0);
    CSize size;
    // A commit really changes the orientation, bitmap included, and only if it differs from the
    // built one. The controls are placed after the base class has wrapped the buttons, because
    // that moves their gaps.
    if (dwMode & LM_COMMIT) {
        if (dwMode & LM_VERTDOCK) {
            if (!m_byVertBuilt) {
                LayoutVertical();
                SetButtonBitmap(FALSE);
            }
        } else if (m_byVertBuilt) {
            LayoutHorizontal();
            SetButtonBitmap(TRUE);
        }
        size = CToolBar::CalcDynamicLayout(nLength, dwMode);
        PlaceControls();
    } else {
        // A request without LM_HORZ is measured as vertical. The bitmap is left alone here, as the
        // first layout is restored before the call returns.
        const BOOL bWantVert = !(dwMode & LM_HORZ);
        const BOOL bBuiltVert = m_byVertBuilt != 0;
        if (bWantVert != bBuiltVert) {
            // the other layout for the measure only
            if (bWantVert)
                LayoutVertical();
            else
                LayoutHorizontal();
            size = CToolBar::CalcDynamicLayout(nLength, dwMode);
            if (bBuiltVert)
                LayoutVertical();
            else
                LayoutHorizontal();
        } else {
            size = CToolBar::CalcDynamicLayout(nLength, dwMode);
        }
    }
    // a trailing wrap, or nothing but separators, takes one row more
    const int nCount = GetCount();
    // Walks back from the end and stops at the first real button. A wrapped last entry adds one
    // button height; an unwrapped separator behind a button adds nothing; a bar of separators
    // alone adds its row once, at index 0.
    for (int i = nCount - 1; i >= 0; --i) {
        UINT id, style;
        int image;
        GetButtonInfo(i, id, style, image);
        if ((style & TBBS_WRAPPED) && !(dwMode & LM_HORZDOCK)) {
            size.cy += m_sizeButton.cy;
            break;
        }
        if (!(style & TBBS_SEPARATOR))
            break;
        if (i == 0)
            size.cy += m_sizeButton.cy;
    }
    // Keeps the bar wide enough for one button with gap and borders. Docked vertically, the top
    // and bottom borders lie at the sides, so they are counted instead.
    const int nMinWidth = m_sizeButton.cx + m_cxDefaultGap +
                          ((dwMode & LM_VERTDOCK) ? m_cyTopBorder + m_cyBottomBorder : m_cxLeftBorder + m_cxRightBorder);
    if (size.cx < nMinWidth)
        size.cx = nMinWidth;
    return size;
}

HBITMAP CVelkToolBar::BuildButtonBitmap(BOOL bHorz)
{
    const int cx = m_sizeImage.cx, cy = m_sizeImage.cy;
    // One cell per item is the upper limit; separators use none, so the cells left over at the end
    // stay grey. The minimum of 1 avoids a bitmap of no width.
    const int nCells = std::max(1, GetItemCount());
    HDC hdcScreen = ::GetDC(nullptr);
    HBITMAP hbm = ::CreateCompatibleBitmap(hdcScreen, nCells * cx, cy);
    HDC hdcDst = ::CreateCompatibleDC(hdcScreen);
    HDC hdcSrc = ::CreateCompatibleDC(hdcScreen);
    ::ReleaseDC(nullptr, hdcScreen);
    BOOL bOk = hbm && hdcDst && hdcSrc;
    HGDIOBJ oldDst = bOk ? ::SelectObject(hdcDst, hbm) : nullptr;
    if (bOk) {
        HBRUSH hGrey = ::CreateSolidBrush(RGB(0xC0, 0xC0, 0xC0));
        HGDIOBJ oldBrush = ::SelectObject(hdcDst, hGrey);
        ::PatBlt(hdcDst, 0, 0, nCells * cx, cy, PATCOPY);
        ::SelectObject(hdcDst, oldBrush);
        ::DeleteObject(hGrey);
    }
    // Counts images, not items, and must advance exactly when BuildButtons makes a button, or all
    // later buttons would show the wrong image.
    int nCell = 0;
    for (int i = 0; bOk && i < GetItemCount(); ++i) {
        BFR_ToolItem* p = GetItemPtr(i);
        BFR_ItemDesc& d = bHorz ? p->horz : p->vert;
        if (!BFR_ItemDesc::IsImageType(d.dwType)) {
            if (IsMissingCommand(*p))
                ++nCell;   // its button shows the empty cell
            continue;
        }
        if (Facade().LoadItemBitmap(&d)) {
            // the bar keeps no handle: the cell holds the image
            HBITMAP hImage = d.Bitmap();
            HGDIOBJ oldSrc = ::SelectObject(hdcSrc, hImage);
            bOk = ::BitBlt(hdcDst, nCell * cx, 0, cx, cy, hdcSrc, 0, 0, SRCCOPY);
            ::SelectObject(hdcSrc, oldSrc);
            ::DeleteObject(hImage);
            // The handle was just deleted, so the record must not keep it; the next build asks for
            // the image again.
            d.dw[1] = 0;
        }
        // Advances even if the image could not be loaded: that button stays grey and the following
        // ones keep their own images.
        ++nCell;
    }
    // The bitmap must leave the memory DC before it is handed to the toolbar or deleted.
    if (oldDst)
        ::SelectObject(hdcDst, oldDst);
    if (hdcSrc)
        ::DeleteDC(hdcSrc);
    if (hdcDst)
        ::DeleteDC(hdcDst);
    if (!bOk) {
        if (hbm)
            ::DeleteObject(hbm);
        return nullptr;
    }
    return hbm;
}

BOOL CVelkToolBar::SetButtonBitmap(BOOL bHorz)
{
    if (!m_hWnd)
        return FALSE;
    HBITMAP hbm = BuildButtonBitmap(bHorz);
    if (!hbm)
        return FALSE;
    // The old bitmap stays in its slot until the toolbar has accepted the new one, so a failure
    // leaves the bar with its former images.
    if (!SetBitmap(hbm)) {
        ::DeleteObject(hbm);
        return FALSE;
    }
    HBITMAP& slot = bHorz ? m_hbmHorz : m_hbmVert;
    if (slot && slot != hbm)
        ::DeleteObject(slot);
    slot = hbm;
    return TRUE;
}

void CVelkToolBar::RebuildButtonBitmap()
{
    // Goes by the layout last built rather than the docking style, so the cells match the buttons
    // that are there.
    SetButtonBitmap(!m_byVertBuilt);
}

BOOL CVelkToolBar::IsDrawingViewActive()
{
    CWinApp* pApp = AfxGetApp();
    CFrameWnd* pMain = pApp ? DYNAMIC_DOWNCAST(CFrameWnd, pApp->m_pMainWnd) : nullptr;
    if (!pMain || !pMain->m_hWnd)
        return FALSE;
    CFrameWnd* pActive = pMain->GetActiveFrame();
    CView* pView = pActive ? pActive->GetActiveView() : nullptr;
    return pView && pView->IsKindOf(RUNTIME_CLASS(CVelkView));
}

void CVelkToolBar::RefreshButtons()
{
    if (!m_hWnd)
        return;
    // Zero if no drawing view is active; the loop then disables every command outside the
    // drawing-free list.
    const WORD wZid = IsDrawingViewActive() ? BGB_sCSys.m_wCurZid : 0;
    for (int i = 0, n = GetCount(); i < n; ++i) {
        UINT id, style;
        int image;
        GetButtonInfo(i, id, style, image);
        const BOOL bControl = (style & TBBS_SEPARATOR) && id != 0;
        if ((style & TBBS_SEPARATOR) && !bControl)
            continue;
        if (wZid == 0 && !IsDrawingFree(id)) {
            if (bControl) {
                // Controls are found as child windows by their id; all children are visited
                // because several may share one.
                for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
                    if (static_cast<UINT>(::GetDlgCtrlID(h)) == id)
                        ::EnableWindow(h, FALSE);
            } else {
                EnableButton(id, FALSE);
            }
            continue;
        }
        if (bControl) {
            for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
                if (static_cast<UINT>(::GetDlgCtrlID(h)) == id)
                    AfxSendMessage(h, 0x465, 30, 0);
        } else {
            // OnItemInPlace comes last because it can only disable; run earlier, its result would
            // be overwritten by OnItemEnable.
            OnItemEnable(0, id);
            OnItemCheck(0, id);
            OnItemInPlace(0, id);
        }
    }
}

void CVelkToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    // With a drawing view active the states come from the item messages; the idle update of the
    // base class would overwrite them.
    if (!IsDrawingViewActive())
        CToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
}

// ---------------------------------------------------------------------------
// The window.

BOOL CVelkToolBar::CreateBar(CFrameWnd* pFrame)
{
    if (pFrame)
        m_pParentFrame = pFrame;
    if (!m_pParentFrame)
        return FALSE;
    // A second call is harmless: it may set another parent frame but keeps the existing window.
    if (m_hWnd)
        return TRUE;
    if (!m_pPopup)
        m_pPopup = new CVelkPopup;
    DWORD dwStyle = WS_CHILD | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_FLYBY | CBRS_HIDE_INPLACE |
                    CBRS_SIZE_DYNAMIC | CBRS_GRIPPER;
    if (BGB_sCSys.m_byToolTip)
        dwStyle |= CBRS_TOOLTIPS;
    // The version is looked up once per process and remembered for all later bars.
    if (s_byComctlFlat == 0)
        s_byComctlFlat = blibCheckFileVersionInfo("Comctl32.dll", 0x00040047, 0) ? 1 : 2;
    if (!CToolBar::Create(m_pParentFrame, dwStyle, m_dwBarId))
        return FALSE;
    if (s_byComctlFlat == 1)
        ModifyStyle(0, TBSTYLE_FLAT);
    m_pPopup->m_pOwnerBar = this;
    SetWindowText(m_strName);
    // The command input bar may not dock at the left or right side; other bars dock anywhere.
    EnableDocking(m_strName == kCommandInputBar ? (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM) : CBRS_ALIGN_ANY);
    if (m_pOwner)
        SetOwner(m_pOwner);
    // From here on the facade can reach this window with 0x465; OnItemEnable takes a 30 in wParam
    // as a refresh of the whole bar.
    BFR_NotifyTarget t = {0, m_hWnd, 0x465};
    Facade().NotifyReg(30, &t);
    return TRUE;
}

CWnd* CVelkToolBar::GetCommandOwner() const
{
    if (m_pOwner)
        return m_pOwner;
    return m_hWnd ? CWnd::FromHandle(::GetParent(m_hWnd)) : nullptr;
}

void CVelkToolBar::RunCommand(UINT nId) const
{
    // Code 0 is CN_COMMAND. The command runs before this returns, and without an owner nothing
    // happens.
    if (CWnd* pOwner = GetCommandOwner())
        pOwner->OnCmdMsg(nId, 0, nullptr, nullptr);
}

void CVelkToolBar::OnSize(UINT nType, int cx, int cy)
{
    CToolBar::OnSize(nType, cx, cy);
    if (IsHorzStyle()) {
        LayoutHorizontal();
        // The buttons are laid out on each size change, but the image strip is drawn again only if
        // the toolbar is not already using the one for this orientation.
        if (!m_hbmHorz || m_hbmImageWell != m_hbmHorz)
            SetButtonBitmap(TRUE);
    } else {
        LayoutVertical();
        if (!m_hbmVert || m_hbmImageWell != m_hbmVert)
            SetButtonBitmap(FALSE);
    }
}

// ---------------------------------------------------------------------------
// Item messages.

LRESULT CVelkToolBar::OnItemEnable(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 30) {
        RefreshButtons();
        return 0;
    }
    const UINT nId = static_cast<UINT>(lParam);
    const BFR_ToolItem* pItem = GetItemPtr(FindItem(nId));
    // A missing command stays disabled even if the facade would enable it.
    EnableButton(nId, Facade().EnableItem(nId) && !(pItem && IsMissingCommand(*pItem)));
    if (!m_bDelayedButtonLayout)
        UpdateWindow();
    return 0;
}

LRESULT CVelkToolBar::OnItemCheck(WPARAM, LPARAM lParam)
{
    const UINT nId = static_cast<UINT>(lParam);
    CheckButton(nId, Facade().CheckItem(nId));
    if (!m_bDelayedButtonLayout)
        UpdateWindow();
    return 0;
}

LRESULT CVelkToolBar::OnItemShowBar(WPARAM, LPARAM)
{
    Facade().ShowToolBar(this, Facade().EnableToolBar(m_dwBarId, m_strName), TRUE);
    return 0;
}

LRESULT CVelkToolBar::OnItemVisibleTest(WPARAM, LPARAM)
{
    // A bar that may be shown is only marked here, not shown; one that may not is hidden as well.
    if (Facade().IsToolBarVisible(m_dwBarId, m_strName)) {
        m_byShowable = 1;
    } else {
        Facade().ShowToolBar(this, FALSE, FALSE);
        m_byShowable = 0;
    }
    return 0;
}

LRESULT CVelkToolBar::OnItemInPlace(WPARAM, LPARAM lParam)
{
    CFrameWnd* pTop = GetTopLevelFrame();
    // Under an MDI main frame there is no in-place frame, so the state from OnItemEnable stands.
    if (!pTop || pTop->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
        return 0;
    const UINT nId = static_cast<UINT>(lParam);
    if (!Facade().IsInPlaceEnable(nId))
        EnableButton(nId, FALSE);
    if (!m_bDelayedButtonLayout)
        UpdateWindow();
    return 0;
}

LRESULT CVelkToolBar::OnItemChange(WPARAM, LPARAM lParam)
{
    return ChangeButtonTo(static_cast<DWORD>(lParam));
}

LRESULT CVelkToolBar::ChangeButtonTo(DWORD dwCmdId)
{
    DWORD dwNew = dwCmdId, dwImage = 0;
    if (!Facade().ChangeButton(dwCmdId, &dwNew, &dwImage))
        return 0;
    if (dwNew == dwCmdId)
        return TRUE;
    // Outside customizing, repeating the last change is skipped: after 10 to 11, a second 10 to 11
    // returns here without a rebuild, while any other pair replaces the remembered one.
    if (!m_byCustomize && m_dwLastChange[0] == dwCmdId && m_dwLastChange[1] == dwNew)
        return TRUE;
    m_dwLastChange[0] = dwCmdId;
    m_dwLastChange[1] = dwNew;
    // the enabled state each button had
    std::vector<std::pair<int, BOOL>> enabled;
    for (int i = 0; i < GetItemCount(); ++i) {
        BFR_ToolItem* p = GetItemPtr(i);
        if (p->dwCmdId != dwCmdId)
            continue;
        // Each matching item gets a record of its own, fetched before the old one is torn down.
        BFR_ToolItem item = {};
        if (!Facade().GetItemRecord(dwNew, &item, nullptr))
            return 0;
        // Read while the window still has buttons with the old id; after the rebuild they could no
        // longer be found.
        enabled.emplace_back(i, IsButtonEnabled(dwCmdId));
        // Windows are unregistered before their controls are deleted, since the facade needs the
        // old description for it.
        Facade().UnregisterItemWindows(dwCmdId, &p->horz, this);
        Facade().UnregisterItemWindows(dwCmdId, &p->vert, this);
        Facade().RegisterItemWindows(dwNew, &item.horz, this);
        Facade().RegisterItemWindows(dwNew, &item.vert, this);
        DeleteItemControl(&p->horz);
        DeleteItemControl(&p->vert);
        p->horz.Free();
        p->vert.Free();
        *p = item;
    }
    CVelkToolBoxBar* pBoxBar = DYNAMIC_DOWNCAST(CVelkToolBoxBar, this);
    const BOOL bBoxFloating = pBoxBar && IsFloating();
    if (bBoxFloating) {
        // A floating tool box is arranged in its sheet and uses the horizontal images; Rebuild
        // would lay it out as an ordinary bar.
        pBoxBar->LayoutInSheet();
        SetButtonBitmap(TRUE);
    } else {
        Rebuild();
    }
    if (!bBoxFloating && m_hWnd) {
        ValidateRect(nullptr);
        for (int i = 0, n = GetCount(); i < n; ++i)
            if (GetItemID(i) == dwNew) {
                CRect rc;
                GetItemRect(i, &rc);
                InvalidateRect(&rc, FALSE);
            }
    }
    // The rebuild has set states afresh, so the ones saved from the old command are carried over
    // to the new id.
    for (const auto& e : enabled)
        EnableButton(dwNew, e.second);
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    return TRUE;
}
