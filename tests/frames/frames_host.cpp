// The frames test host (see frames_host.h).
#include "frames_host.h"
#include "VelkDocTemplate.h"
#include "VelkDocShell.h"
#include "VelkChildFrm.h"
#include "VelkDoc.h"
#include "resource.h"
#include <string>

namespace {
CVelkApp g_app;

// The frames test programs of a run share one display. This process's
// windows live on a desktop of its own, so that the window found under a
// point (a dropped button's bar), the active and the foreground window are
// never another program's. The thread must have no window yet.
BOOL UseOwnDesktop()
{
    static HDESK hDesk = nullptr;
    if (hDesk)
        return ::GetThreadDesktop(::GetCurrentThreadId()) == hDesk;
    const std::string name = "vqframes_" + std::to_string(::GetCurrentProcessId());
    hDesk = ::CreateDesktopA(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    return hDesk && ::SetThreadDesktop(hDesk);
}
}

CFramesHost& CFramesHost::Get()
{
    static CFramesHost theHost;
    return theHost;
}

BOOL CFramesHost::Start()
{
    if (m_pFrame)
        return TRUE;
    if (!UseOwnDesktop())
        return FALSE;
    char tmp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, tmp);
    std::string root = std::string(tmp) + "vqframes_" + std::to_string(::GetCurrentProcessId()) + "\\";
    if (!bgbSysSetUpFolders(root.c_str()))
        return FALSE;
    BGB_sCSys.m_szFrameFile[0] = 0;
    RemoveUserFiles();
    g_nVelkLayoutFlag = 0;
    CVelkMultiDocTemplate* pTemplate = new CVelkMultiDocTemplate(
        IDR_VELKTYPE, RUNTIME_CLASS(CVelkDoc), RUNTIME_CLASS(CVelkChildFrame), RUNTIME_CLASS(CVelkView));
    g_app.AddDocTemplate(pTemplate);
    CVelkMainFrame* pFrame = new CVelkMainFrame;
    if (!pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        delete pFrame;
        return FALSE;
    }
    m_pFrame = pFrame;
    g_app.m_pMainWnd = pFrame;
    BGB_sCSys.m_hMainWnd = pFrame->GetSafeHwnd();
    pFrame->SetWindowPos(nullptr, 0, 0, 1200, 900, SWP_NOZORDER | SWP_NOACTIVATE);
    pFrame->ShowWindow(SW_SHOWNORMAL);
    pFrame->UpdateWindow();
    return TRUE;
}

void CFramesHost::Stop()
{
    if (!m_pFrame)
        return;
    Facade().ChangeFrameSet(0);
    Facade().Terminate();
    g_app.m_pMainWnd = nullptr;
    m_pFrame->DestroyWindow();
    m_pFrame = nullptr;
    BGB_sCSys.m_hMainWnd = nullptr;
    Pump();
}

CString CFramesHost::FrameFile() const
{
    return BGB_sCSys.m_szFrameFile[0] ? CString(BGB_sCSys.m_szFrameFile) : BFR_CFrameAccess::GetFrameFileName();
}

void CFramesHost::RemoveUserFiles() const
{
    ::DeleteFileA(BFR_CFrameAccess::GetFrameFileName());
    ::DeleteFileA(CString(BGB_sCSys.GetDir_User()) + "ACCEL.DAT");
}

void CFramesHost::Pump()
{
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}
