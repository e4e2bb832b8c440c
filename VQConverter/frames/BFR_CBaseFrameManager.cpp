// BFR_CBaseFrameManager (see BFR_CBaseFrameManager.h).
#include "BFR_CBaseFrameManager.h"
#include "VelkBase.h"

static LDE_CSourceInfo s_srcInfo(__FILE__);

IMPLEMENT_DYNAMIC(BFR_CBaseFrameManager, BFR_CFrameManager)

BFR_CBaseFrameManager::BFR_CBaseFrameManager()
{
    char szPath[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    m_strModuleName = szPath;
}

BFR_CBaseFrameManager::~BFR_CBaseFrameManager() = default;

BOOL BFR_CBaseFrameManager::NotifyReg(B_NotifyProc pProc, DWORD dwCode)
{
    return bgbNotifyReg(pProc, dwCode);
}
