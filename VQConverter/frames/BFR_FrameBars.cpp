// A frame set's bars in a frame: attaching the set to the main frame
// (menu, bars placed by the dock state, accelerators, notifications) and
// detaching it, the bars' windows, their items and button images.
#include "BFR_CFrameManager.h"
#include "BFR_CFrameAccess.h"
#include "BFR_DockState.h"
#include "VelkToolBar.h"
#include "VelkBase.h"
#include <cstring>

static LDE_CSourceInfo s_srcInfo(__FILE__);

BOOL BFR_CFrameManager::IsOwnBitmapId(DWORD dwResId, BYTE byKind)
{
    switch (byKind) {
    case 1: return dwResId >= 1 && dwResId <= 4095;
    case 16: return dwResId >= 4096 && dwResId <= 8191;
    default: return dwResId >= 8192 && dwResId <= 28671;
    }
}

HBITMAP BFR_CFrameManager::LoadOwnBitmap(DWORD dwResId)
{
    if (!IsOwnBitmapId(dwResId, m_byKind))
        return nullptr;
    HINSTANCE hModule = m_strModuleName.IsEmpty() ? AfxGetResourceHandle() : ::GetModuleHandleA(m_strModuleName);
    if (!hModule)
        return nullptr;
    return ::CreateMappedBitmap(hModule, static_cast<INT_PTR>(dwResId), 0, nullptr, 0);
}

BOOL BFR_CFrameManager::LoadItemImage(BFR_ItemDesc* pDesc)
{
    if (!pDesc || !BFR_ItemDesc::IsImageType(pDesc->dwType))
        return FALSE;
    if (pDesc->Bitmap())
        return TRUE;
    HBITMAP hbm = nullptr;
    if (pDesc->ImageKind() == 1) {
        const DWORD dwId = pDesc->BitmapId();
        BFR_CFrameManager* pOwner = this;
        if (!IsOwnBitmapId(dwId, m_byKind) && m_pFacade) {
            if (IsOwnBitmapId(dwId, 1))
                pOwner = m_pFacade->GetBaseManager();
            else if (IsOwnBitmapId(dwId, 16))
                pOwner = m_pFacade->GetThirdManager();
        }
        hbm = pOwner ? pOwner->LoadOwnBitmap(dwId) : nullptr;
    } else if (pDesc->ImageKind() == 2 && pDesc->FileName()) {
        // the system's loader checks the file
        hbm = static_cast<HBITMAP>(::LoadImageA(nullptr, pDesc->FileName(), IMAGE_BITMAP, 0, 0,
                                                LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    }
    if (!hbm)
        return FALSE;
    pDesc->dw[1] = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(hbm));
    return TRUE;
}

BOOL BFR_CFrameManager::BuildItem(DWORD dwCmdId, BFR_ItemDesc* pDesc, CWnd*, BOOL bHorz)
{
    if (!pDesc)
        return FALSE;
    pDesc->Free();
    std::memset(pDesc, 0, sizeof *pDesc);
    if (dwCmdId == 0) {
        pDesc->dwType = 1;
        return TRUE;
    }
    const BFR_CmdInfo* p = FindCommand(dwCmdId);
    if (!p)
        return FALSE;
    BFR_ItemDesc::Copy(pDesc, bHorz ? &p->horz : &p->vert);
    return TRUE;
}

BOOL BFR_CFrameManager::CreateBarWindow(CVelkToolBar* pBar, CFrameWnd* pFrame)
{
    if (!pBar || !pFrame)
        return FALSE;
    for (int i = 0; i < pBar->GetItemCount(); ++i) {
        BFR_ToolItem* pItem = pBar->GetItemPtr(i);
        BuildItem(pItem->dwCmdId, &pItem->horz, nullptr, TRUE);
        BuildItem(pItem->dwCmdId, &pItem->vert, nullptr, FALSE);
    }
    if (!pBar->m_hWnd && !pBar->CreateBar(pFrame))
        return FALSE;
    pBar->SetButtonBitmap(!(pBar->m_dwStyle & CBRS_ORIENT_VERT), this);
    // the bar's own pairs, and its items' pairs, reach the bar window
    for (UINT i = 0; i < pBar->m_pairs.GetSize(); ++i) {
        const BFR_NotifyPair* pr = pBar->m_pairs.GetAt(i);
        BFR_NotifyTarget t = {pBar->m_dwBarId, pBar->m_hWnd, pr->dwMessage};
        RegisterNotify(pr->dwNotify, &t);
    }
    for (int i = 0; i < pBar->GetItemCount(); ++i) {
        const DWORD dwCmd = pBar->GetItemPtr(i)->dwCmdId;
        const BFR_CmdInfo* p = dwCmd ? FindCommand(dwCmd) : nullptr;
        if (!p)
            continue;
        for (UINT k = 0; k < p->pairs.GetSize(); ++k) {
            const BFR_NotifyPair* pr = p->pairs.GetAt(k);
            BFR_NotifyTarget t = {dwCmd, pBar->m_hWnd, pr->dwMessage};
            RegisterNotify(pr->dwNotify, &t);
        }
        SendCommandMessages(dwCmd, pBar->m_hWnd, TRUE);
    }
    return TRUE;
}

BOOL BFR_CFrameManager::CreateToolBoxWindow(CVelkToolBox* pBox, CFrameWnd* pFrame)
{
    if (!pBox || !pFrame)
        return FALSE;
    pBox->m_pFrame = pFrame;
    if (pBox->m_hWnd)
        for (UINT i = 0; i < pBox->m_pairs.GetSize(); ++i) {
            const BFR_NotifyPair* pr = pBox->m_pairs.GetAt(i);
            BFR_NotifyTarget t = {pBox->m_dwId, pBox->m_hWnd, pr->dwMessage};
            RegisterNotify(pr->dwNotify, &t);
        }
    return TRUE;
}

BOOL BFR_CFrameManager::CreateBars(CFrameWnd* pFrame, B_CAEAR<CVelkToolBar*>& toolBars,
                                   B_CAEAR<CVelkToolBox*>& toolBoxes)
{
    if (!pFrame)
        return FALSE;
    // the item font, from a tool bar's font, and the height of a list row
    if (!m_hFont) {
        CVelkToolBar temp;
        HFONT hFont = nullptr;
        if (temp.CreateEx(pFrame, TBSTYLE_FLAT, 0x50002800, CRect(0, 0, 0, 0), 0xE800))
            hFont = reinterpret_cast<HFONT>(temp.SendMessage(WM_GETFONT));
        if (!hFont)
            hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        LOGFONTA lf = {};
        if (::GetObjectA(hFont, sizeof lf, &lf))
            m_hFont = ::CreateFontIndirectA(&lf);
    }
    if (m_nListRowHeight == -1 && m_hFont) {
        HWND hCombo = ::CreateWindowExA(0, "COMBOBOX", "", 0x40200003, 0, 0, 10, 10, pFrame->m_hWnd,
                                        reinterpret_cast<HMENU>(100), AfxGetInstanceHandle(), nullptr);
        if (hCombo) {
            ::SendMessageA(hCombo, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);
            LRESULT h = ::SendMessageA(hCombo, CB_GETITEMHEIGHT, 0, 0);
            if (h != CB_ERR)
                m_nListRowHeight = static_cast<int>(h) + 2;
            ::DestroyWindow(hCombo);
        }
    }
    pFrame->EnableDocking(CBRS_ALIGN_ANY);
    if (m_pDockState) {
        for (UINT i = 0; i < toolBars.GetSize(); ++i) {
            CVelkToolBar* pBar = *toolBars.GetAt(i);
            pBar->m_pParentFrame = pFrame;
            if (FindToolBoxOfBarId(pBar->m_dwBarId, toolBoxes))
                continue;
            const CControlBarInfo* pInfo = FindBarInfo(pBar->m_dwBarId);
            if (pInfo && !pInfo->m_bVisible && pBar->m_pairs.GetSize() == 0)
                continue;   // made when it is first shown
            if (!CreateBarWindow(pBar, pFrame))
                return FALSE;
            PlaceToolBar(pBar);
            if (pInfo && !pInfo->m_bVisible)
                pFrame->ShowControlBar(pBar, FALSE, FALSE);
        }
        for (UINT i = 0; i < toolBoxes.GetSize(); ++i) {
            CVelkToolBox* pBox = *toolBoxes.GetAt(i);
            pBox->m_pFrame = pFrame;
            int nShown = -1;
            for (int n = 0; n < pBox->GetPageBarCount() && nShown < 0; ++n) {
                const CControlBarInfo* pInfo = FindBarInfo(pBox->GetPageBar(n)->m_dwBarId);
                if (pInfo && pInfo->m_bVisible)
                    nShown = n;
            }
            if (nShown < 0 && pBox->m_pairs.GetSize() == 0)
                continue;
            for (int n = 0; n < pBox->GetPageBarCount(); ++n) {
                CVelkToolBoxBar* pPage = pBox->GetPageBar(n);
                pPage->m_pParentFrame = pFrame;
                if (!CreateBarWindow(pPage, pFrame))
                    return FALSE;
                if (n == nShown)
                    PlaceToolBar(pPage);
                else
                    ::ShowWindow(pPage->m_hWnd, SW_HIDE);
            }
            if (nShown >= 0)
                pBox->m_nCurPage = nShown;
            if (!CreateToolBoxWindow(pBox, pFrame))
                return FALSE;
        }
    } else {
        // the default layout: every bar on the top, one after the other
        CRect rcPrev(0, 0, 0, 0);
        auto dockNext = [&](CVelkToolBar* pBar) {
            if (rcPrev.IsRectEmpty()) {
                pFrame->DockControlBar(pBar, AFX_IDW_DOCKBAR_TOP);
            } else {
                CRect rc = rcPrev;
                rc.OffsetRect(1, 0);
                pFrame->DockControlBar(pBar, AFX_IDW_DOCKBAR_TOP, &rc);
            }
            pFrame->ShowControlBar(pBar, TRUE, FALSE);
            pFrame->RecalcLayout();
            pBar->GetWindowRect(&rcPrev);
        };
        for (UINT i = 0; i < toolBars.GetSize(); ++i) {
            CVelkToolBar* pBar = *toolBars.GetAt(i);
            pBar->m_pParentFrame = pFrame;
            if (FindToolBoxOfBarId(pBar->m_dwBarId, toolBoxes))
                continue;
            if (!CreateBarWindow(pBar, pFrame))
                return FALSE;
            dockNext(pBar);
        }
        for (UINT i = 0; i < toolBoxes.GetSize(); ++i) {
            CVelkToolBox* pBox = *toolBoxes.GetAt(i);
            pBox->m_pFrame = pFrame;
            for (int n = 0; n < pBox->GetPageBarCount(); ++n) {
                CVelkToolBoxBar* pPage = pBox->GetPageBar(n);
                pPage->m_pParentFrame = pFrame;
                if (!CreateBarWindow(pPage, pFrame))
                    return FALSE;
                ::ShowWindow(pPage->m_hWnd, SW_HIDE);
            }
            if (!CreateToolBoxWindow(pBox, pFrame))
                return FALSE;
            if (pBox->m_nCurPage < 0 || pBox->m_nCurPage >= pBox->GetPageBarCount())
                pBox->m_nCurPage = 0;
            if (CVelkToolBoxBar* pShown = pBox->GetCurrentPageBar())
                dockNext(pShown);
        }
    }
    // the command-parameter edit always exists
    for (UINT i = 0; i < toolBars.GetSize(); ++i) {
        CVelkToolBar* pBar = *toolBars.GetAt(i);
        if (pBar->FindItem(36100) < 0)
            continue;
        if (!pBar->m_hWnd) {
            if (!CreateBarWindow(pBar, pFrame))
                return FALSE;
            PlaceToolBar(pBar);
            if (const CControlBarInfo* pInfo = FindBarInfo(pBar->m_dwBarId))
                if (!pInfo->m_bVisible)
                    pFrame->ShowControlBar(pBar, FALSE, FALSE);
        }
        break;
    }
    m_dwAttached = 1;
    pFrame->RecalcLayout();
    return TRUE;
}

BOOL BFR_CFrameManager::ShowToolBar(CVelkToolBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (!pBar)
        return TRUE;
    CFrameWnd* pFrame = pBar->m_pParentFrame ? pBar->m_pParentFrame : DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
    if (!pFrame)
        return TRUE;
    if (!pBar->m_hWnd) {
        if (!bShow)
            return TRUE;
        if (!CreateBarWindow(pBar, pFrame))
            return TRUE;
        PlaceToolBar(pBar);
        pFrame->ShowControlBar(pBar, TRUE, FALSE);
        pFrame->RecalcLayout();
        return TRUE;
    }
    pFrame->ShowControlBar(pBar, bShow, bDelay);
    if (bShow)
        ::RedrawWindow(pBar->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
    return TRUE;
}

BOOL BFR_CFrameManager::AttachToMainFrame(CFrameWnd* pFrame)
{
    if (!InstallMainMenu(pFrame))
        return FALSE;
    pFrame->DrawMenuBar();
    if (!CreateBars(pFrame, m_toolBars, m_toolBoxes))
        return FALSE;
    InstallAccelerators();
    BFR_NotifyTarget t46 = {0, pFrame->m_hWnd, 0x468};
    BFR_NotifyTarget t63 = {0, pFrame->m_hWnd, 0x475};
    RegisterNotify(46, &t46);
    RegisterNotify(63, &t63);
    RegisterNotify(42, nullptr);
    RegisterNotify(41, nullptr);
    return TRUE;
}

BOOL BFR_CFrameManager::DetachFromMainFrame(CFrameWnd* pFrame)
{
    if (!pFrame || !pFrame->m_hWnd)
        return FALSE;
    CWinApp* pApp = AfxGetApp();
    POSITION pos = pApp ? pApp->GetFirstDocTemplatePosition() : nullptr;
    CMultiDocTemplate* pTemplate = pos ? DYNAMIC_DOWNCAST(CMultiDocTemplate, pApp->GetNextDocTemplate(pos)) : nullptr;
    if (CMDIFrameWnd* pMdi = DYNAMIC_DOWNCAST(CMDIFrameWnd, pFrame))
        if (pMdi->m_hWndMDIClient && pTemplate && pTemplate->m_hMenuShared)
            AfxSendMessage(pMdi->m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(pTemplate->m_hMenuShared), 0);
    if (m_toolBars.GetSize() || m_toolBoxes.GetSize()) {
        // the places of the bars as the user left them (not while the
        // main frame's bars are put away for an in-place activation)
        if (!m_dwBarsPutAway)
            CaptureDockState(pFrame);
        pFrame->DestroyDockBars();
    }
    pFrame->RecalcLayout();
    ::RedrawWindow(pFrame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return TRUE;
}
