// The facade's toolbar and menu operations for the main frame's commands.
// Without a frame set (every converter-mode start) no manager holds a
// toolbar or a menu: the lists are empty and nothing changes.
#include "BFR_CFrameAccess.h"
#include "VelkToolBar.h"

CVelkToolBar* BFR_CFrameAccess::FindToolBarByName(const CString& strTitle) const
{
    for (BFR_CFrameManager* p : {m_pActive, m_pThird, m_pBase}) {
        if (!p) continue;
        for (CVelkToolBar* pBar : p->m_toolBars) {
            if (!pBar) continue;
            CString title;
            if (pBar->GetSafeHwnd()) pBar->GetWindowText(title);
            if (title.IsEmpty()) title = pBar->m_strName;
            if (title == strTitle) return pBar;
        }
    }
    return nullptr;
}

std::vector<CVelkToolBar*> BFR_CFrameAccess::GetToolBarList() const
{
    std::vector<CVelkToolBar*> v;
    if (!m_pActive) return v;
    for (CVelkToolBar* pBar : m_pActive->m_toolBars)
        if (pBar && pBar->m_byShowable) v.push_back(pBar);
    return v;
}

BOOL BFR_CFrameAccess::ShowToolBar(CVelkToolBar* pBar, BOOL bShow)
{
    if (!pBar || !pBar->GetSafeHwnd()) return FALSE;
    pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    if (CFrameWnd* pFrame = pBar->GetParentFrame()) pFrame->RecalcLayout();
    return TRUE;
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
    const DWORD dwId = m_pActive->m_menuRecords[nIndex].dwMenuId;
    CWnd* pMain = AfxGetMainWnd();
    HMENU hMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(dwId));
    if (!hMenu || !pMain || !pMain->GetSafeHwnd()) {
        if (hMenu) ::DestroyMenu(hMenu);
        return FALSE;
    }
    HMENU hOld = ::GetMenu(pMain->GetSafeHwnd());
    ::SetMenu(pMain->GetSafeHwnd(), hMenu);
    ::DrawMenuBar(pMain->GetSafeHwnd());
    if (hOld && hOld != m_pActive->m_hMainMenu) ::DestroyMenu(hOld);
    return TRUE;
}

void BFR_CFrameAccess::SendCommandMessages(CWnd* pFrame, DWORD dwId)
{
    if (!pFrame || !pFrame->GetSafeHwnd() || !GetCommandOwner(dwId)) return;
    pFrame->SendMessage(WM_USER + 0x65, 0, (LPARAM)dwId);
    pFrame->SendMessage(WM_USER + 0x66, 0, (LPARAM)dwId);
}

void BFR_CFrameAccess::OnSysColorChange()
{
    for (BFR_CFrameManager* p : {m_pActive, m_pThird, m_pBase})
        if (p)
            for (CVelkToolBar* pBar : p->m_toolBars)
                if (pBar && pBar->GetSafeHwnd()) pBar->Invalidate();
}
