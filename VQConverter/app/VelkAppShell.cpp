// CVelkApp: the program's own processing of the shell command (in place of
// the framework's).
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
