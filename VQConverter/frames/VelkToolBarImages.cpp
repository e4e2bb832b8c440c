// CVelkToolBar: the button images the bars lend to the owner-drawn menus.
#include "VelkToolBar.h"
#include "BFR_CFrameAccess.h"
#include "NXBLIBRY/CMenuXP.h"
#include <commctrl.h>

namespace {

HIMAGELIST ImageListOf(const CToolBar* pBar)
{
    if (!pBar || !pBar->m_hWnd)
        return nullptr;
    return reinterpret_cast<HIMAGELIST>(::SendMessageA(pBar->m_hWnd, TB_GETIMAGELIST, 0, 0));
}

// The image of the button with the command id, -1 when there is no such
// button or its index lies outside the image list.
int ValidImageOf(const CToolBar* pBar, UINT nId, int nImages)
{
    const int nButton = pBar->CommandToIndex(nId);
    if (nButton < 0 || (pBar->GetButtonStyle(nButton) & TBBS_SEPARATOR))
        return -1;
    TBBUTTONINFOA bi = {};
    bi.cbSize = sizeof bi;
    bi.dwMask = TBIF_IMAGE | TBIF_COMMAND | TBIF_BYINDEX;
    if (::SendMessageA(pBar->m_hWnd, TB_GETBUTTONINFOA, static_cast<WPARAM>(nButton), reinterpret_cast<LPARAM>(&bi)) < 0)
        return -1;
    return bi.iImage >= 0 && bi.iImage < nImages ? bi.iImage : -1;
}

} // namespace

void CVelkToolBar::UpdateMenuImages(BOOL bAdd)
{
    if (!CMenuXP::IsXPMenu())
        return;
    HIMAGELIST hList = ImageListOf(this);
    if (!hList)
        return;
    CMenuXP::RemoveImage(hList);
    if (!bAdd)
        return;
    const int nImages = ImageList_GetImageCount(hList);
    for (int i = 0; i < GetItemCount(); ++i) {
        BFR_ToolItem* p = GetItemPtr(i);
        if (!p->dwCmdId || !BFR_ItemDesc::IsImageType(CurrentDesc(*p).dwType))
            continue;
        const int nImage = ValidImageOf(this, p->dwCmdId, nImages);
        if (nImage < 0)
            continue;
        DWORD dwCmd = p->dwCmdId, dwImage = 0;
        BFR_CFrameAccess::Get().ChangeButton(p->dwCmdId, &dwCmd, &dwImage);
        const UINT nMenuId = LOWORD(dwImage) ? LOWORD(dwImage) : p->dwCmdId;
        CMenuXP::SetMenuItemImage(nMenuId, hList, nImage);
    }
}

void CVelkToolBar::RemoveAllMenuImages()
{
    if (CMenuXP::IsXPMenu())
        CMenuXP::RemoveAll();
}

BOOL CVelkToolBar::CollectButtonImages(CToolBar* pBar, UINT nId, std::vector<std::pair<HIMAGELIST, int>>& images)
{
    images.clear();
    HIMAGELIST hList = ImageListOf(pBar);
    const int nImages = hList ? ImageList_GetImageCount(hList) : 0;
    if (!nId || nImages <= 0)
        return FALSE;
    CVelkToolBar* pVelk = DYNAMIC_DOWNCAST(CVelkToolBar, pBar);
    if (!pVelk) {
        const int nImage = ValidImageOf(pBar, nId, nImages);
        if (nImage >= 0)
            images.emplace_back(hList, nImage);
        return !images.empty();
    }
    // the two forms of one command share their images
    std::vector<UINT> ids = {nId};
    if (nId == 34581 || nId == 34612)
        ids = {34581, 34612};
    for (UINT id : ids)
        for (int i = 0; i < pVelk->GetItemCount(); ++i) {
            BFR_ToolItem* p = pVelk->GetItemPtr(i);
            if (p->dwCmdId != id || !BFR_ItemDesc::IsImageType(pVelk->CurrentDesc(*p).dwType))
                continue;
            const int nImage = ValidImageOf(pVelk, id, nImages);
            if (nImage >= 0) {
                images.emplace_back(hList, nImage);
                break;
            }
        }
    return !images.empty();
}
