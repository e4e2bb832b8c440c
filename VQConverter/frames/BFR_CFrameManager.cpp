// BFR_CFrameManager: the command-table lookups of the frame-set engine.
#include "BFR_CFrameManager.h"
#include "VelkBase.h"
#include "BFR_CFrameAccess.h"

static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {
// Managers of the program go with what the engine filled in; the bodies of
// the interface come from BFR_FrameManagerIface.cpp, which every module
// that makes managers links.
struct ReleaseOnDelete {
    ReleaseOnDelete()
    {
        BFR_CFrameManager::s_pfnReleaseOnDelete = [](BFR_CFrameManager* p) { p->ReleaseFrameSet(); };
    }
} s_releaseOnDelete;
} // namespace

CString BFR_CFrameManager::GetMainMenuItemText(DWORD dwId)
{
    CWnd* pMain = AfxGetMainWnd();
    HMENU hMenu = pMain && pMain->GetSafeHwnd() ? ::GetMenu(pMain->GetSafeHwnd()) : nullptr;
    if (!hMenu) return CString();
    char sz[256] = "";
    if (::GetMenuStringA(hMenu, (UINT)dwId, sz, sizeof sz, MF_BYCOMMAND) <= 0) return CString();
    return BFR_CFrameAccess::CleanMenuText(sz);
}
