// CVelkToolBar: the toolbar of a frame set (see VelkToolBar.h).
#include "VelkToolBar.h"

IMPLEMENT_DYNAMIC(CVelkToolBar, CControlBar)

namespace {
BYTE s_byForceVisible = 0;
}

BOOL CVelkToolBar::IsVisible() const
{
    if (s_byForceVisible) return TRUE;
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
