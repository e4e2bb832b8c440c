// CVelkApp: the program's own processing of the shell command (in place of
// the framework's) and the shell registration fix of the register start.
#include "VelkApp.h"
#include "VelkBase.h"

static LDE_CSourceInfo s_srcInfo(__FILE__);

BOOL CVelkApp::ProcessShellCommand(BOP_CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        m_nCmdShow = SW_SHOWNORMAL;
        return TRUE;
    case CCommandLineInfo::FileOpen: {
        CDocument* pDoc = OpenDocumentFile(RebuildLongPathName(rCmdInfo.m_strFileName));
        m_nCmdShow = SW_SHOWNORMAL;
        return pDoc != nullptr;
    }
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
        m_nCmdShow = SW_HIDE;
        CDocument* pDoc = OpenDocumentFile(rCmdInfo.m_strFileName);
        if (!pDoc) return TRUE;
        m_pCmdInfo = &rCmdInfo;
        if (m_pMainWnd) m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
        m_pCmdInfo = nullptr;
        return FALSE;
    }
    case CCommandLineInfo::FileDDE:
        // the show command is kept for the DDE conversation, in a field of
        // its own (not in the command-info pointer)
        m_nDdeShowCmd = m_nCmdShow;
        m_nCmdShow = SW_HIDE;
        return TRUE;
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister:
        if (rCmdInfo.m_nShellCommand == CCommandLineInfo::AppRegister)
            Register();
        else
            Unregister();
        if (!m_pCmdInfo) {
            static CCommandLineInfo s_unregisterInfo;
            s_unregisterInfo.m_nShellCommand = CCommandLineInfo::AppUnregister;
            m_pCmdInfo = &s_unregisterInfo;
        }
        return FALSE;
    default:
        return TRUE;
    }
}

void CVelkApp::FixDdeApplication()
{
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CString strId;
        if (!pTemplate->GetDocString(strId, CDocTemplate::regFileTypeId) || strId.IsEmpty()) continue;
        CString strKey = strId + "\\shell\\open\\ddeexec\\Application";
        HKEY hKey = nullptr;
        if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, strKey, 0, KEY_ALL_ACCESS, &hKey) != ERROR_SUCCESS) continue;
        char szValue[MAX_PATH] = "";
        DWORD dwType = 0, cb = sizeof szValue - 1;
        LONG r = ::RegQueryValueExA(hKey, nullptr, nullptr, &dwType, (BYTE*)szValue, &cb);
        szValue[cb < sizeof szValue ? cb : sizeof szValue - 1] = 0;
        const char* pszExe = m_pszExeName ? m_pszExeName : "";
        // only a text value that names another program is replaced (one too
        // long for the buffer names another program too)
        bool bOther = dwType == REG_SZ && (r == ERROR_MORE_DATA || (r == ERROR_SUCCESS && lstrcmpA(szValue, pszExe) != 0));
        if (bOther)
            ::RegSetValueExA(hKey, nullptr, 0, REG_SZ, (const BYTE*)pszExe, (DWORD)lstrlenA(pszExe) + 1);
        ::RegCloseKey(hKey);
    }
}
