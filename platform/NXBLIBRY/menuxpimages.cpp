// CMenuXP: the toolbar button images the owner-drawn menus show for their
// commands (CMenuXP.h).
#include "NXBLIBRY/CMenuXP.h"
#include <iterator>
#include <map>
#include <utility>

namespace {
// Keeps one process-wide map from a command id to an image list handle and an image index, which
// the setters fill and GetMenuItemImage reads. The map holds bare handles and does not destroy
// them, so RemoveImage has to run before a list is destroyed, or lookups go on returning a dead
// handle.
std::map<UINT, std::pair<HIMAGELIST, int>>& Images()
{
    static std::map<UINT, std::pair<HIMAGELIST, int>> s_images;
    return s_images;
}
} // namespace

void CMenuXP::SetMenuItemImage(UINT nId, HIMAGELIST hImageList, int nImage)
{
    if (!nId || !hImageList || nImage < 0)
        return;
    Images()[nId] = {hImageList, nImage};
}

void CMenuXP::RemoveImage(HIMAGELIST hImageList)
{
    auto& images = Images();
    // Erasing invalidates the current iterator, so the loop continues from the one that erase
    // returns.
    for (auto it = images.begin(); it != images.end();)
        it = it->second.first == hImageList ? images.erase(it) : std::next(it);
}

void CMenuXP::RemoveAll() { Images().clear(); }

BOOL CMenuXP::GetMenuItemImage(UINT nId, HIMAGELIST* phImageList, int* pnImage)
{
    auto it = Images().find(nId);
    if (it == Images().end())
        return FALSE;
    if (phImageList)
        *phImageList = it->second.first;
    if (pnImage)
        *pnImage = it->second.second;
    return TRUE;
}

int CMenuXP::GetImageCount() { return static_cast<int>(Images().size()); }
