// The test host of the drawing program as an OLE server: the program's
// objects (main frame, drawing template, OLE state object) set up as the
// tests set them up, with the server steps of a start outside converter
// mode, which no start of the program itself reaches.
//
//   vq_drawsrv /Register     writes the drawing class's registry entries
//                            (this program as its local server) and ends
//   vq_drawsrv /Unregister   removes them and ends
//   vq_drawsrv -Embedding    (COM starts it so) registers the class
//                            factories and serves drawings as OLE objects
//                            until the last object goes
//
// Exit codes: 0 done, 2 the set-up failed, 3 the registry entries or the
// class factories could not be made.
#include <windows.h>
#include <clocale>
#include <string>
#include "VelkBase.h"
#include "VelkApp.h"
#include "VelkMainFrm.h"
#include "VelkDocShell.h"
#include "VelkOleState.h"
#include "resource.h"

namespace {

int g_nExit = 0;

class CHostApp : public CVelkApp {
public:
    BOOL InitInstance() override
    {
        setlocale(LC_ALL, "Japanese");
        lscriptSetUnattended(TRUE);
        CCommandLineInfo info;
        CWinApp::ParseCommandLine(info);
        if (!AfxOleInit()) return Fail(2);
        // the data folders of this run, beside the program
        char szDir[MAX_PATH];
        DWORD n = ::GetTempPathA(MAX_PATH, szDir);
        if (!n || n >= MAX_PATH - 40) return Fail(2);
        std::string dir = std::string(szDir) + "vq_drawsrv_" + std::to_string(::GetCurrentProcessId()) + "\\";
        bgbSysSetUpFolders(dir.c_str());
        BGB_sCSys.m_wEquipKind = 1;
        auto* pTemplate = new CVelkMultiDocTemplate(IDR_VELKTYPE, RUNTIME_CLASS(CVelkDoc),
                                                    RUNTIME_CLASS(CVelkChildFrame), RUNTIME_CLASS(CVelkView));
        pTemplate->SetContainerInfo(IDR_VELKTYPE_CNTR_IP);
        AddDocTemplate(pTemplate);
        if (info.m_nShellCommand == CCommandLineInfo::AppRegister ||
            info.m_nShellCommand == CCommandLineInfo::AppUnregister) {
            BOOL bRegister = info.m_nShellCommand == CCommandLineInfo::AppRegister;
            return Fail(UpdateOleRegistry(pTemplate, bRegister) ? 0 : 3);
        }
        auto* pFrame = new CVelkMainFrame;
        if (!pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) return Fail(2);
        m_pMainWnd = pFrame;
        BGB_sCSys.m_hMainWnd = pFrame->GetSafeHwnd();
        m_pOleState = new CVelkOleState;
        m_pOleState->Register();
        if (!ConnectOleServer(pTemplate)) return Fail(3);
        if (!info.m_bRunEmbedded) return Fail(0);
        // nobody started this copy: the last object ends it; a copy that no
        // container connects to does not stay
        AfxOleSetUserCtrl(FALSE);
        ::SetTimer(nullptr, 0, 60000, &CHostApp::NobodyCame);
        return TRUE;
    }
    int Run() override { return CWinApp::Run(); }
    int ExitInstance() override
    {
        COleObjectFactory::RevokeAll();
        POSITION pos = GetFirstDocTemplatePosition();
        while (CDocTemplate* t = pos ? GetNextDocTemplate(pos) : nullptr) {
            POSITION d = t->GetFirstDocPosition();
            while (d) {
                CDocument* p = t->GetNextDoc(d);
                p->SetModifiedFlag(FALSE);
                p->OnCloseDocument();
                d = t->GetFirstDocPosition();
            }
        }
        if (m_pMainWnd && m_pMainWnd->GetSafeHwnd()) m_pMainWnd->DestroyWindow();
        m_pMainWnd = nullptr;
        delete m_pOleState;
        m_pOleState = nullptr;
        CWinApp::ExitInstance();
        return g_nExit;
    }

private:
    static BOOL Fail(int code)
    {
        g_nExit = code;
        return FALSE;
    }
    static void CALLBACK NobodyCame(HWND, UINT, UINT_PTR, DWORD)
    {
        if (AfxOleCanExitApp()) ::PostQuitMessage(0);
    }
};

CHostApp theApp;

}  // namespace

extern "C" int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    int n = AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
    return g_nExit ? g_nExit : n;
}
