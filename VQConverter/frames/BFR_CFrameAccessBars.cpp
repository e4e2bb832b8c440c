// The facade's toolbar and menu operations for the main frame's commands.
// Without a frame set (every converter-mode start) no manager holds a
// toolbar or a menu: the lists are empty and nothing changes.
#include "BFR_CFrameAccess.h"
#include "BFR_CFrameManager.h"
#include "VelkToolBar.h"

namespace {
// The list the main window works with: the in-place list while the main
// window is not the main frame (an in-place frame).
BOOL UseInPlaceLists()
{
    CWnd* pMain = AfxGetMainWnd();
    return pMain && !pMain->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd));
}
} // namespace

CVelkToolBar* BFR_CFrameAccess::FindToolBarByName(const CString& strTitle) const
{
    if (!m_pActive) return nullptr;
    const B_CAEAR<CVelkToolBar*>& list = UseInPlaceLists() ? m_pActive->m_inPlaceToolBars : m_pActive->m_toolBars;
    for (UINT i = 0; i < list.GetSize(); ++i) {
        CVelkToolBar* pBar = *list.GetAt(i);
        if (pBar && pBar->m_byShowable && !m_pActive->IsToolBoxBar(pBar->m_dwBarId) && pBar->m_strName == strTitle)
            return pBar;
    }
    return nullptr;
}

std::vector<CVelkToolBar*> BFR_CFrameAccess::GetToolBarList(BOOL bInPlace) const
{
    std::vector<CVelkToolBar*> v;
    if (!m_pActive) return v;
    const B_CAEAR<CVelkToolBar*>& bars = bInPlace ? m_pActive->m_inPlaceToolBars : m_pActive->m_toolBars;
    for (UINT i = 0; i < bars.GetSize(); ++i) {
        CVelkToolBar* pBar = *bars.GetAt(i);
        if (pBar && pBar->m_byShowable && !m_pActive->IsToolBoxBar(pBar->m_dwBarId)) v.push_back(pBar);
    }
    // a tool box is listed by the toolbar of the page it shows
    const B_CAEAR<CVelkToolBox*>& boxes = bInPlace ? m_pActive->m_inPlaceToolBoxes : m_pActive->m_toolBoxes;
    for (UINT i = 0; i < boxes.GetSize(); ++i) {
        CVelkToolBox* pBox = *boxes.GetAt(i);
        if (!pBox || !pBox->m_byEnabled) continue;
        CVelkToolBoxBar* pPage = nullptr;
        if (pBox->GetSafeHwnd() && pBox->IsWindowEnabled()) {
            const int nActive = pBox->GetActiveIndex();
            pPage = pBox->GetPageBar(nActive);
        }
        if (!pPage) pPage = pBox->GetCurrentPageBar();
        if (pPage) v.push_back(pPage);
    }
    return v;
}

BOOL BFR_CFrameAccess::ShowToolBar(CVelkToolBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (!m_pActive || !pBar) return FALSE;
    return m_pActive->ShowToolBar(pBar, bShow, bDelay);
}

int BFR_CFrameAccess::GetMenuIndex(int nKind) const
{
    if (!m_pActive) return -1;
    for (size_t i = 0; i < m_pActive->m_menuRecords.size(); ++i)
        if ((int)m_pActive->m_menuRecords[i].dwMenuKind == nKind) return (int)i;
    return -1;
}

BOOL BFR_CFrameAccess::SelectMenu(int nIndex)
{
    if (!m_pActive || nIndex < 0 || nIndex >= (int)m_pActive->m_menuRecords.size()) return FALSE;
    CFrameWnd* pMain = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
    if (!pMain || !pMain->GetSafeHwnd()) return FALSE;   // an in-place frame gives no menu
    HMENU hMenu = m_pActive->LoadMenuResource(LOWORD(m_pActive->m_menuRecords[(size_t)nIndex].dwMenuId));
    if (!hMenu) return FALSE;
    BFR_CFrameManager::DestroyMenuHandle(m_pActive->m_hMainMenu);
    BFR_CFrameManager::DestroyMenuHandle(m_pActive->m_hContainerMenu);
    BFR_CFrameManager::DestroyMenuHandle(m_pActive->m_hEmbeddingMenu);
    m_pActive->m_hMainMenu = hMenu;
    m_pActive->InstallMainMenu(pMain);
    pMain->DrawMenuBar();
    m_pActive->SetCurMenu(nIndex);
    m_pActive->m_nCurMenu = nIndex;
    SetAccelTextToMenus();
    return TRUE;
}

void BFR_CFrameAccess::SendCommandMessages(CWnd* pFrame, DWORD dwId)
{
    if (!pFrame || !pFrame->GetSafeHwnd()) return;
    for (BFR_CFrameManager* p : {m_pActive, m_pThird, m_pBase})
        if (p) p->SendCommandMessages(dwId, pFrame->GetSafeHwnd(), FALSE);
}

void BFR_CFrameAccess::OnSysColorChange()
{
    if (!m_pActive) return;
    for (const B_CAEAR<CVelkToolBar*>* list : {&m_pActive->m_toolBars, &m_pActive->m_inPlaceToolBars})
        for (UINT i = 0; i < list->GetSize(); ++i) {
            CVelkToolBar* pBar = *list->GetAt(i);
            if (!pBar || !pBar->GetSafeHwnd() || !pBar->IsWindowEnabled()) continue;
            pBar->SetButtonBitmap(!(pBar->m_dwStyle & CBRS_ORIENT_VERT), m_pActive);
            pBar->Invalidate();
        }
}
