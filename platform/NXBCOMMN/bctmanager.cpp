// Template manager.
#include <windows.h>
#include <stdlib.h>
#include "afx/afxstr.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BCT_CManager.h"
#include "NXBCOMMN/bcmnreg.h"

// Keeps two template settings and the path of the document last opened in one shared object, which
// is made at the first Instance call. Init reads the settings from the registry, and
// OnOpenDocument stores the path that GetSaveFilePath hands back.
BCT_CManager::BCT_CManager() : m_bInit(FALSE), m_dwOption(0), m_dwValue(0) {}

BCT_CManager* BCT_CManager::Instance()
{
    static BCT_CManager manager;
    return &manager;
}

BOOL BCT_CManager::Init()
{
    ltraceCall("BCT_CManager::Init");
    CString v;
    // The setting is decimal text; a missing value and a text without leading digits both give 0.
    m_dwOption = bcmnregGetComnInfo(&v, "Template", "Option") ? strtoul(v, nullptr, 10) : 0;
    m_dwValue = bcmnregGetComnInfo(&v, "Template", "Value") ? strtoul(v, nullptr, 10) : 0;
    m_bInit = TRUE;
    return TRUE;
}

LRESULT BCT_CManager::OnOpenDocument(WPARAM wParam, LPARAM lParam)
{
    ltraceCall("BCT_CManager::OnOpenDocument", "%lu", (unsigned long)wParam);
    const char* path = reinterpret_cast<const char*>(lParam);
    // A null or empty path also drops the previous one, so GetSaveFilePath then returns an empty
    // string.
    if (!path || !*path) {
        m_strSavePath.clear();
        return 0;
    }
    m_strSavePath = path;
    return 1;
}

CString BCT_CManager::GetSaveFilePath() const
{
    return CString(m_strSavePath.c_str());
}
