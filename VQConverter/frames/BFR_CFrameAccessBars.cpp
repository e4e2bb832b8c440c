// The facade's toolbar, tool-box, item, drop-mark and menu operations.
// Without a frame set (every converter-mode start) there is no active
// manager: lists are empty, lookups answer null, FALSE or -1 and nothing
// changes.
#include "BFR_CFrameAccess.h"
#include "BFR_DockState.h"
#include "VelkToolBar.h"
#include "VelkBase.h"
#include "afx/afxole.h"

static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {

// Null when there is no main window or when it is no CFrameWnd; each caller here tests the result
// before using it.
CFrameWnd* MainFrameWnd()
{
    return DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
}

// Looks at the window's enabled state, not at whether it is visible. A null pointer or a bar whose
// window is not made yet counts as not enabled.
BOOL IsEnabledBar(const CWnd* p)
{
    return p && p->GetSafeHwnd() && ::IsWindowEnabled(p->GetSafeHwnd());
}

// The bar after the given one in the first list that holds it (enabled bars
// only when asked); none after the last.
template <class T>
T* NextBarInLists(const B_CAEAR<T*>& first, const B_CAEAR<T*>& second, const T* pBar, BOOL bEnabledOnly)
{
    // Addresses of the two lists are walked, so neither list is copied.
    for (const B_CAEAR<T*>* pList : {&first, &second}) {
        for (UINT i = 0; i < pList->GetSize(); ++i) {
            // Comparison is by pointer: a bar in neither list gives null at the end.
            if (*pList->GetAt(i) != pBar)
                continue;
            // The search stays in the list that holds the bar. With normal bars A, B and in-place
            // bar C, the bar after A is B, and after B comes null, not C. With bEnabledOnly, bars
            // that are not enabled are passed over.
            for (UINT k = i + 1; k < pList->GetSize(); ++k)
                if (!bEnabledOnly || IsEnabledBar(*pList->GetAt(k)))
                    return *pList->GetAt(k);
            return nullptr;
        }
    }
    return nullptr;
}

// The bar lists of the active manager: the in-place ones while the main
// window is not the application's main frame.
BOOL UseInPlaceLists()
{
    CWinApp* pApp = AfxGetApp();
    CWnd* pMain = AfxGetMainWnd();
    // While the program is active in place, AfxGetMainWnd gives the in-place frame, a
    // COleIPFrameWnd, and this class test picks the in-place lists. Without an application object
    // or a main window the normal lists are used.
    return pApp && pMain && pMain->IsKindOf(RUNTIME_CLASS(COleIPFrameWnd));
}

} // namespace

// ---------------------------------------------------------------------------
// Customise mode.

void BFR_CFrameAccess::BeginCustomize()
{
    // An old mark goes first, so customising starts without a drop position.
    ClearDropMark();
    m_bCustomize = TRUE;
    if (!m_pActive)
        return;
    // Only the normal list is walked; the bars of the in-place list keep their m_byCustomize
    // value.
    for (UINT i = 0; i < m_pActive->m_toolBars.GetSize(); ++i)
        (*m_pActive->m_toolBars.GetAt(i))->m_byCustomize = 1;
}

void BFR_CFrameAccess::EndCustomize()
{
    // Reset before the manager test, because BeginCustomize sets the flag even without a manager;
    // leaving it behind the test would keep IsCustomizing TRUE.
    m_bCustomize = FALSE;
    if (!m_pActive)
        return;
    for (UINT i = 0; i < m_pActive->m_toolBars.GetSize(); ++i) {
        CVelkToolBar* pBar = *m_pActive->m_toolBars.GetAt(i);
        pBar->m_byCustomize = 0;
        // Both entries go back to 0, so no change noted during this customising is carried into
        // the next one.
        pBar->m_dwLastChange[0] = pBar->m_dwLastChange[1] = 0;
    }
    // The marked bar and its rectangle are read while the manager still holds them, so this
    // repaint has to stay ahead of ClearDropMark. UpdateWindow paints at once instead of waiting
    // for the message loop.
    if (CWnd* pBar = m_pActive->m_pDropBar)
        if (pBar->GetSafeHwnd()) {
            pBar->InvalidateRect(&m_pActive->m_rcDrop, TRUE);
            pBar->UpdateWindow();
        }
    ClearDropMark();
}

// ---------------------------------------------------------------------------
// Bars and tool boxes of the active manager.

CVelkToolBar* BFR_CFrameAccess::FindToolBar(DWORD dwId, BOOL bInPlace) const
{
    return m_pActive ? m_pActive->FindToolBar(dwId, bInPlace) : nullptr;
}

CVelkToolBar* BFR_CFrameAccess::GetToolBar(int nIndex, BOOL bInPlace) const
{
    // The sign is tested before the cast to UINT below. With three bars in the list, indices 0 to
    // 2 give a bar, while -1 and 3 give null.
    if (!m_pActive || nIndex < 0)
        return nullptr;
    const B_CAEAR<CVelkToolBar*>& list = bInPlace ? m_pActive->m_inPlaceToolBars : m_pActive->m_toolBars;
    return static_cast<UINT>(nIndex) < list.GetSize() ? *list.GetAt(static_cast<UINT>(nIndex)) : nullptr;
}

CVelkToolBar* BFR_CFrameAccess::GetNextToolBar(const CVelkToolBar* pBar, BOOL bEnabledOnly) const
{
    if (!m_pActive || !pBar)
        return nullptr;
    return NextBarInLists(m_pActive->m_toolBars, m_pActive->m_inPlaceToolBars, pBar, bEnabledOnly);
}

CVelkToolBox* BFR_CFrameAccess::FindToolBox(DWORD dwId, BOOL bInPlace) const
{
    return m_pActive ? m_pActive->FindToolBox(dwId, bInPlace) : nullptr;
}

CVelkToolBox* BFR_CFrameAccess::GetToolBox(int nIndex, BOOL bInPlace) const
{
    if (!m_pActive || nIndex < 0)
        return nullptr;
    const B_CAEAR<CVelkToolBox*>& list = bInPlace ? m_pActive->m_inPlaceToolBoxes : m_pActive->m_toolBoxes;
    return static_cast<UINT>(nIndex) < list.GetSize() ? *list.GetAt(static_cast<UINT>(nIndex)) : nullptr;
}

CVelkToolBox* BFR_CFrameAccess::GetFirstToolBox(BOOL bEnabledOnly, BOOL bInPlace) const
{
    // With bEnabledOnly FALSE this is simply entry 0 of the chosen list, whether or not its window
    // exists.
    if (!m_pActive)
        return nullptr;
    const B_CAEAR<CVelkToolBox*>& list = bInPlace ? m_pActive->m_inPlaceToolBoxes : m_pActive->m_toolBoxes;
    for (UINT i = 0; i < list.GetSize(); ++i)
        if (!bEnabledOnly || IsEnabledBar(*list.GetAt(i)))
            return *list.GetAt(i);
    return nullptr;
}

CVelkToolBox* BFR_CFrameAccess::GetNextToolBox(const CVelkToolBox* pBox, BOOL bEnabledOnly) const
{
    if (!m_pActive || !pBox)
        return nullptr;
    return NextBarInLists(m_pActive->m_toolBoxes, m_pActive->m_inPlaceToolBoxes, pBox, bEnabledOnly);
}

BOOL BFR_CFrameAccess::FindToolBarIndex(const CString& strName, int* pIndex) const
{
    // The output is set to -1 before the manager test, so a caller that ignores the result still
    // reads a defined value. pIndex may be null when only the answer counts.
    if (pIndex)
        *pIndex = -1;
    if (!m_pActive)
        return FALSE;
    const int n = m_pActive->FindToolBarByName(strName);
    if (pIndex)
        *pIndex = n;
    return n >= 0;
}

BOOL BFR_CFrameAccess::FindToolBoxIndex(const CString& strName, int* pIndex) const
{
    if (pIndex)
        *pIndex = -1;
    return m_pActive ? m_pActive->FindToolBoxIndex(strName, pIndex) : FALSE;
}

CVelkToolBar* BFR_CFrameAccess::FindToolBarByName(const CString& strName) const
{
    if (!m_pActive)
        return nullptr;
    // Bars and boxes must come from the same pair of lists: page bars are recognised by looking
    // them up in the boxes, so mixing normal bars with in-place boxes would let pages through.
    const BOOL bInPlace = UseInPlaceLists();
    const B_CAEAR<CVelkToolBar*>& list = bInPlace ? m_pActive->m_inPlaceToolBars : m_pActive->m_toolBars;
    const B_CAEAR<CVelkToolBox*>& boxes = bInPlace ? m_pActive->m_inPlaceToolBoxes : m_pActive->m_toolBoxes;
    for (UINT i = 0; i < list.GetSize(); ++i) {
        CVelkToolBar* pBar = *list.GetAt(i);
        // The name must match exactly, including case. Page bars and bars that are not showable
        // are skipped even when their name fits, so a later bar of the same name can still be
        // found.
        if (!BFR_CFrameManager::FindToolBoxOfBar(pBar, boxes) && pBar->m_byShowable && pBar->m_strName == strName)
            return pBar;
    }
    return nullptr;
}

CVelkToolBar* BFR_CFrameAccess::GetOwnerToolBar(DWORD dwId) const
{
    // The owner is chosen by the id's range, so the bar may belong to another manager than the
    // active one.
    BFR_CFrameManager* p = GetToolBarOwner(dwId);
    return p ? p->FindToolBar(dwId) : nullptr;
}

BOOL BFR_CFrameAccess::IsToolBoxBar(const CVelkToolBar* pBar) const
{
    return m_pActive && pBar && m_pActive->IsToolBoxBar(pBar->m_dwBarId);
}

BOOL BFR_CFrameAccess::IsUserToolBar(const CVelkToolBar* pBar) const
{
    return m_pActive && pBar && m_pActive->IsUserToolBarId(pBar->m_dwBarId);
}

DWORD BFR_CFrameAccess::GetFreeUserToolBarId() const
{
    // 0 means that no id is available; CreateUserToolBar relies on this and refuses to make a bar.
    return m_pActive ? m_pActive->NewUserToolBarId() : 0;
}

CVelkToolBar* BFR_CFrameAccess::CreateUserToolBar(const CString& strName)
{
    CFrameWnd* pMain = MainFrameWnd();
    const DWORD dwId = GetFreeUserToolBarId();
    // A frame whose window does not exist yet is refused too, since the new bar needs it as parent
    // and its position is taken from it.
    if (!m_pActive || !dwId || !pMain || !pMain->m_hWnd)
        return nullptr;
    CVelkToolBar* pBar = new CVelkToolBar(dwId);
    pBar->SetName(strName);
    pBar->InsertItem(0, -1);
    pBar->m_pParentFrame = pMain;
    // Until AddToolBar runs, this function alone owns the bar, so a failed window creation must
    // delete it here. Afterwards the manager's list holds it and the caller must not delete the
    // returned pointer.
    if (!m_pActive->CreateBarWindow(pBar, pMain)) {
        delete pBar;
        return nullptr;
    }
    CRect rc;
    pMain->GetWindowRect(&rc);
    // Screen coordinates, 10 pixels right of and below the frame's upper left corner: a frame at
    // (100, 50) floats the bar at (110, 60).
    pMain->FloatControlBar(pBar, CPoint(rc.left + 10, rc.top + 10), CBRS_ALIGN_TOP);
    ShowToolBar(pBar, TRUE, TRUE);
    m_pActive->AddToolBar(pBar);
    return pBar;
}

BOOL BFR_CFrameAccess::DeleteUserToolBar(const CString& strName)
{
    int n = -1;
    if (!FindToolBarIndex(strName, &n))
        return FALSE;
    // No manager test is needed here, because FindToolBarIndex succeeds only with an active
    // manager. The index counts in the normal list, not the in-place one.
    const CVelkToolBar* pBar = *m_pActive->m_toolBars.GetAt(static_cast<UINT>(n));
    return m_pActive->RemoveToolBar(pBar->m_dwBarId);
}

BOOL BFR_CFrameAccess::ShowToolBar(CVelkToolBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (!m_pActive || !pBar)
        return FALSE;
    return m_pActive->ShowToolBar(pBar, bShow, bDelay);
}

std::vector<CVelkToolBar*> BFR_CFrameAccess::GetToolBarList(BOOL bInPlace) const
{
    std::vector<CVelkToolBar*> list;
    if (!m_pActive)
        return list;
    const B_CAEAR<CVelkToolBar*>& bars = bInPlace ? m_pActive->m_inPlaceToolBars : m_pActive->m_toolBars;
    const B_CAEAR<CVelkToolBox*>& boxes = bInPlace ? m_pActive->m_inPlaceToolBoxes : m_pActive->m_toolBoxes;
    for (UINT i = 0; i < bars.GetSize(); ++i) {
        CVelkToolBar* pBar = *bars.GetAt(i);
        // Page bars are left out in this pass; otherwise the page a tool box shows could appear
        // twice, once here and once from the loop below.
        if (!BFR_CFrameManager::FindToolBoxOfBar(pBar, boxes) && pBar->m_byShowable)
            list.push_back(pBar);
    }
    // a tool box is listed by the bar of the page it shows
    for (UINT i = 0; i < boxes.GetSize(); ++i) {
        CVelkToolBox* pBox = *boxes.GetAt(i);
        // A box without pages has no bar to stand for it, so it adds no entry.
        if (!pBox->m_byEnabled || pBox->GetPageBarCount() == 0)
            continue;
        CVelkToolBar* pBar = nullptr;
        // The active index is asked only while the box's window is enabled. Without such a window,
        // or when that index gives no bar, the box's current page bar is taken instead; if that is
        // null too, the box is left out.
        if (IsEnabledBar(pBox))
            pBar = pBox->GetPageBar(pBox->GetActiveIndex());
        if (!pBar)
            pBar = pBox->GetCurrentPageBar();
        if (pBar)
            list.push_back(pBar);
    }
    return list;
}

HWND BFR_CFrameAccess::GetCommandEdit()
{
    if (!m_pActive)
        return nullptr;
    // Several enabled bars can each hold a control with id 36100. All of them are collected first
    // and then narrowed down: visible ones are preferred, then ones with text, and the first in
    // list order wins.
    const B_CAEAR<CVelkToolBar*>& bars = UseInPlaceLists() ? m_pActive->m_inPlaceToolBars : m_pActive->m_toolBars;
    std::vector<HWND> candidates;
    for (UINT i = 0; i < bars.GetSize(); ++i) {
        CVelkToolBar* pBar = *bars.GetAt(i);
        if (!IsEnabledBar(pBar))
            continue;
        if (HWND h = ::GetDlgItem(pBar->m_hWnd, 36100))
            candidates.push_back(h);
    }
    // A filter is a preference, not a condition: one that would remove every candidate is ignored,
    // and a single candidate is not tested. Of three controls with two visible and neither of
    // those holding text, both visible ones remain and the first is taken.
    auto keepIf = [&](auto pred) {
        if (candidates.size() <= 1)
            return;
        std::vector<HWND> kept;
        for (HWND h : candidates)
            if (pred(h))
                kept.push_back(h);
        if (!kept.empty())
            candidates.swap(kept);
    };
    keepIf([](HWND h) { return ::IsWindowVisible(h) != FALSE; });
    keepIf([](HWND h) { return ::GetWindowTextLengthA(h) > 0; });
    if (candidates.empty())
        return nullptr;
    HWND h = candidates.front();
    // The result must be the edit control itself. A combo box is therefore answered by its first
    // child window, which is null when it has none, and a control of another class gives null.
    char cls[32] = "";
    ::GetClassNameA(h, cls, sizeof cls);
    if (lstrcmpiA(cls, "Edit") == 0)
        return h;
    if (lstrcmpiA(cls, "ComboBox") == 0)
        return ::GetWindow(h, GW_CHILD);
    return nullptr;
}

void BFR_CFrameAccess::OnSysColorChange()
{
    if (!m_pActive)
        return;
    for (const B_CAEAR<CVelkToolBar*>* pList : {&m_pActive->m_toolBars, &m_pActive->m_inPlaceToolBars})
        for (UINT i = 0; i < pList->GetSize(); ++i)
            if (CVelkToolBar* pBar = *pList->GetAt(i))
                if (IsEnabledBar(pBar))
                    pBar->RebuildButtonBitmap();
}

BOOL BFR_CFrameAccess::RebuildToolBars()
{
    if (!m_pActive)
        return FALSE;
    // The frame's control bars are destroyed before the manager discards its own. TRUE only says
    // that a manager was there; neither step reports a result.
    DestroyFrameBars();
    m_pActive->DiscardBars();
    return TRUE;
}

BOOL BFR_CFrameAccess::ResetToolBars()
{
    CFrameWnd* pMain = MainFrameWnd();
    if (!m_pActive || !pMain)
        return FALSE;
    return m_pActive->ReloadBarsFromResource(pMain);
}

HMENU BFR_CFrameAccess::ResetMenu()
{
    return m_pActive ? m_pActive->ReloadContextMenus() : nullptr;
}

HACCEL BFR_CFrameAccess::ResetAccelerators()
{
    return m_pActive ? m_pActive->ReloadAccelFromResource() : nullptr;
}

HMENU BFR_CFrameAccess::SelectMenu(int nIndex)
{
    return m_pActive ? m_pActive->SelectMenu(nIndex) : nullptr;
}

HMENU BFR_CFrameAccess::BuildContainerMenu()
{
    return m_pActive ? m_pActive->BuildContainerMenu() : nullptr;
}

HMENU BFR_CFrameAccess::BuildServerMenu()
{
    return m_pActive ? m_pActive->BuildServerMenu() : nullptr;
}

HMENU BFR_CFrameAccess::GetFrameMenu() const
{
    // This is the manager's own handle, not a copy. Destroying it would leave the manager with a
    // dead menu.
    return m_pActive ? m_pActive->m_hContextMenus : nullptr;
}

int BFR_CFrameAccess::GetMenuIndex(int nKind) const
{
    if (!m_pActive)
        return -1;
    // The first record of the kind wins when several have it. The position counts from 0 and suits
    // SelectMenu.
    for (size_t i = 0; i < m_pActive->m_menuRecords.size(); ++i)
        if (static_cast<int>(m_pActive->m_menuRecords[i].dwMenuKind) == nKind)
            return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------------------
// Items.

BOOL BFR_CFrameAccess::GetItemRecord(DWORD dwCmdId, BFR_ToolItem* pItem, CWnd* pParent)
{
    if (!m_pActive || !pItem)
        return FALSE;
    // The record is wiped without being freed, so whatever it held before must already be released
    // by the caller.
    std::memset(pItem, 0, sizeof *pItem);
    pItem->dwCmdId = dwCmdId;
    const BOOL bHorz = m_pActive->BuildItem(dwCmdId, &pItem->horz, pParent, TRUE);
    const BOOL bVert = m_pActive->BuildItem(dwCmdId, &pItem->vert, pParent, FALSE);
    // One orientation that builds is enough. When both fail, the record still counts if the
    // command is known or the id is 0; so id 0 gives TRUE even with nothing built. Otherwise both
    // descriptors are freed before FALSE is returned.
    if (!bHorz && !bVert && !m_pActive->FindCommand(dwCmdId) && dwCmdId != 0) {
        pItem->horz.Free();
        pItem->vert.Free();
        return FALSE;
    }
    return TRUE;
}

BOOL BFR_CFrameAccess::GetItemDesc(DWORD dwCmdId, BFR_ItemDesc* pDesc, CWnd* pParent, BOOL bHorz)
{
    if (!m_pActive || !pDesc)
        return FALSE;
    // As in GetItemRecord, old contents are overwritten, not released.
    std::memset(pDesc, 0, sizeof *pDesc);
    return m_pActive->BuildItem(dwCmdId, pDesc, pParent, bHorz);
}

void BFR_CFrameAccess::RegisterItemWindows(DWORD dwCmdId, const BFR_ItemDesc* pDesc, CWnd* pBar)
{
    if (m_pActive)
        m_pActive->RegisterItemWindows(dwCmdId, pDesc, pBar ? pBar->GetSafeHwnd() : nullptr);
}

void BFR_CFrameAccess::UnregisterItemWindows(DWORD dwCmdId, const BFR_ItemDesc* pDesc, CWnd* pBar)
{
    if (m_pActive)
        m_pActive->UnregisterItemWindows(dwCmdId, pDesc, pBar ? pBar->GetSafeHwnd() : nullptr);
}

BOOL BFR_CFrameAccess::LoadItemBitmap(BFR_ItemDesc* pDesc)
{
    return m_pActive ? m_pActive->LoadItemImage(pDesc) : FALSE;
}

BOOL BFR_CFrameAccess::NotifyReg(DWORD dwNotify, const BFR_NotifyTarget* pTarget)
{
    return m_pActive && pTarget ? m_pActive->RegisterNotify(dwNotify, pTarget) : FALSE;
}

void BFR_CFrameAccess::ForgetWindow(HWND hWnd)
{
    // All three managers are asked, not only the active one, because each keeps its own targets
    // and a window may be registered with more than one. Call this before the window handle
    // becomes invalid or is reused.
    for (BFR_CFrameManager* p : {m_pActive, m_pThird, m_pBase})
        if (p)
            p->RemoveNotifyTargets(hWnd);
}

BOOL BFR_CFrameAccess::BeginButtonDrag(CWnd* pSource, const RECT& rcButton, CPoint ptStart, const BFR_ToolItem& item)
{
    if (!m_pActive)
        return FALSE;
    // The outcome of the drag is not reported; TRUE means only that a manager took it over.
    m_pActive->DropButton(pSource, rcButton, ptStart, item);
    return TRUE;
}

// ---------------------------------------------------------------------------
// The drop mark.

void BFR_CFrameAccess::SetDropMark(CWnd* pBar, const RECT& rc, int nIndex)
{
    if (!m_pActive)
        return;
    // Only stores the mark and draws nothing. RedrawDropMark works from the rectangle and
    // ShowDropMark from the index, so both must describe the same place on the bar. The bar is
    // kept as a plain pointer and must outlive the mark.
    m_pActive->m_pDropBar = pBar;
    m_pActive->m_rcDrop = rc;
    m_pActive->m_nDropIndex = nIndex;
}

BOOL BFR_CFrameAccess::RedrawDropMark()
{
    if (!m_pActive || !m_pActive->m_pDropBar)
        return FALSE;
    BFR_CFrameManager::DrawDropRect(m_pActive->m_pDropBar, m_pActive->m_rcDrop);
    return TRUE;
}

BOOL BFR_CFrameAccess::ShowDropMark()
{
    // The cast also gives null for a null bar, so one test covers both no mark and a bar that is
    // no CToolBar. Index -1 means no drop position.
    if (!m_pActive || !DYNAMIC_DOWNCAST(CToolBar, m_pActive->m_pDropBar) || m_pActive->m_nDropIndex == -1)
        return FALSE;
    m_pActive->DrawDropMarkAt(m_pActive->m_pDropBar, m_pActive->m_nDropIndex);
    return TRUE;
}

void BFR_CFrameAccess::ClearDropMark()
{
    if (m_pActive)
        m_pActive->ClearDropMark();
}

CWnd* BFR_CFrameAccess::GetDropMarkBar() const
{
    return m_pActive ? m_pActive->m_pDropBar : nullptr;
}

int BFR_CFrameAccess::GetDropMarkIndex() const
{
    return m_pActive ? m_pActive->m_nDropIndex : -1;
}

// ---------------------------------------------------------------------------
// In-place bars, font, availability.

BOOL BFR_CFrameAccess::OnCreateControlBars(CFrameWnd* pContainer, CFrameWnd* pInPlace)
{
    return m_pActive ? m_pActive->CreateInPlaceBars(pContainer, pInPlace) : FALSE;
}

BOOL BFR_CFrameAccess::DestroyInPlaceBars()
{
    return m_pActive ? m_pActive->DestroyInPlaceBars() : FALSE;
}

BOOL BFR_CFrameAccess::RestoreMainFrameBars()
{
    CFrameWnd* pMain = MainFrameWnd();
    // Having no manager or no frame leaves nothing to restore and counts as success, unlike the
    // other bar operations, which answer FALSE.
    return m_pActive && pMain ? m_pActive->RestoreMainFrameBars(pMain) : TRUE;
}

CFont* BFR_CFrameAccess::GetFrameFont() const
{
    // A font object that holds no handle has no object type and fails this test. The pointer
    // returned is to the manager's own member, so it must not be kept beyond the life of the frame
    // set.
    if (!m_pActive || m_pActive->m_font.GetObjectType() != OBJ_FONT)
        return nullptr;
    return &m_pActive->m_font;
}

BOOL BFR_CFrameAccess::IsInPlaceEnable(DWORD dwId)
{
    BFR_CFrameManager* p = GetCommandOwner(dwId);
    // An id without an owner is allowed: TRUE is the neutral answer here.
    return p ? p->IsInPlaceEnable(dwId) : TRUE;
}

void BFR_CFrameAccess::SendCommandMessages(CWnd* pFrame, DWORD dwId)
{
    if (!pFrame || !pFrame->GetSafeHwnd())
        return;
    for (BFR_CFrameManager* p : {m_pActive, m_pThird, m_pBase})
        if (p)
            p->SendCommandMessages(dwId, pFrame->GetSafeHwnd(), FALSE);
}

BOOL BFR_CFrameAccess::SetFocusToDrawing()
{
    CFrameWnd* pMain = MainFrameWnd();
    // In an MDI frame GetActiveFrame gives the active child window, or the frame itself when there
    // is none; the view is then looked up in that frame.
    CFrameWnd* pActive = pMain && pMain->m_hWnd ? pMain->GetActiveFrame() : nullptr;
    CView* pView = pActive ? pActive->GetActiveView() : nullptr;
    if (!pView || !pView->m_hWnd)
        return FALSE;
    pView->SetFocus();
    return TRUE;
}

HMENU BFR_CFrameAccess::FindSubMenuByText(HMENU hMenu, const CString& strText)
{
    char sz[512];
    // A null menu counts as empty, and the -1 that GetMenuItemCount returns for an invalid handle
    // also ends the loop at once.
    for (int i = 0, n = hMenu ? ::GetMenuItemCount(hMenu) : 0; i < n; ++i) {
        // Emptied for each item, so an item whose text cannot be read does not compare with the
        // text of the one before.
        sz[0] = 0;
        ::GetMenuStringA(hMenu, static_cast<UINT>(i), sz, sizeof sz, MF_BYPOSITION);
        // The whole text must match, including "&" and any key text after a TAB. The first match
        // ends the search, and GetSubMenu gives null when that item opens no pop-up.
        if (strText == sz)
            return ::GetSubMenu(hMenu, i);
    }
    return nullptr;
}

BOOL BFR_CFrameAccess::SetToolBarCaption(CVelkToolBar* pBar, const CString& strName)
{
    if (!pBar)
        return FALSE;
    pBar->SetName(strName);
    // Without an enabled window only the stored name changes.
    if (IsEnabledBar(pBar)) {
        pBar->SetWindowText(pBar->m_strName);
        // A floating bar sits in a dock bar inside a small frame window, and that frame shows the
        // caption, so both get the new name as well.
        if (pBar->IsFloating() && pBar->m_pDockBar) {
            pBar->m_pDockBar->SetWindowText(pBar->m_strName);
            if (CWnd* pFloat = pBar->m_pDockBar->GetParent())
                pFloat->SetWindowText(pBar->m_strName);
        }
    }
    return TRUE;
}

BOOL BFR_CFrameAccess::RestoreCommandSource()
{
    // Copied before the reset, so that the source returns to its default on every path, the early
    // return included.
    const DWORD dwKind = m_dwSourceKind;
    const HWND hCtrl = m_hSourceWnd;
    m_dwSourceKind = 1;
    m_hSourceWnd = nullptr;
    if ((dwKind != 3 && dwKind != 4) || !hCtrl || !::IsWindow(hCtrl))
        return FALSE;
    // Both messages answer -1 when nothing is selected; the test of nSel below then leaves the
    // page unchanged.
    const int nSel = static_cast<int>(::SendMessageA(hCtrl, dwKind == 3 ? LB_GETCURSEL : CB_GETCURSEL, 0, 0));
    // The permanent lookup finds only windows that already have a C++ object and makes no
    // temporary one, whose class could not be told by the casts below.
    CWnd* pHolder = CWnd::FromHandlePermanent(::GetParent(hCtrl));
    CVelkToolBar* pBar = DYNAMIC_DOWNCAST(CVelkToolBar, pHolder);
    // A control in a pop-up belongs to the bar that opened it, so the search for the tool box goes
    // on from that owner bar.
    if (CVelkPopup* pPopup = DYNAMIC_DOWNCAST(CVelkPopup, pHolder))
        pBar = pPopup->m_pOwnerBar;
    if (CVelkToolBoxBar* pBoxBar = DYNAMIC_DOWNCAST(CVelkToolBoxBar, pBar))
        if (pBoxBar->m_pToolBox && nSel >= 0) {
            // A tool box with a window switches its page through SetActivePage; one without a
            // window takes the choice through SelectPage.
            if (pBoxBar->m_pToolBox->m_hWnd)
                pBoxBar->m_pToolBox->SetActivePage(nSel);
            else
                pBoxBar->m_pToolBox->SelectPage(nSel);
        }
    ::PostMessageA(hCtrl, 0x469, 0, 0);
    // TRUE says that the source was a living list or combo box, even when no page was changed. The
    // message above is posted, so the control handles it only after this function has returned.
    return TRUE;
}
