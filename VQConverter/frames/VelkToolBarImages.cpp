// CVelkToolBar: the button images the bars lend to the owner-drawn menus.
#include "VelkToolBar.h"

// TEMPORARY: filled in with the owner-drawn menus' image calls.
void CVelkToolBar::UpdateMenuImages(BOOL) {}
void CVelkToolBar::RemoveAllMenuImages() {}
BOOL CVelkToolBar::CollectButtonImages(CToolBar*, UINT, std::vector<std::pair<HIMAGELIST, int>>& images)
{
    images.clear();
    return FALSE;
}
