// CVelkApp: construction, command line, start equipment, system
// initialisation and the start-up body.
#include "VelkApp.h"
#include <clocale>
#include <commctrl.h>
#include "VelkBase.h"
#include "QuonUtility.h"
#include "VelkDocShell.h"
#include "VelkIPFrame.h"
#include "VelkMainFrm.h"
#include "VelkOleState.h"
#include "VelkPrintCtrl.h"
#include "BDWF_CCenter.h"
#include "VerShift.h"
#include "VelkSplash.h"
#include "resource.h"

// Carries the program from its command line to a running main frame. InitInstance wraps
// InitInstanceBody in the exception handling; the body parses the command line, takes the settings
// lock, initialises OLE and the equipment system, builds the document template and the frame, and
// then runs the shell command. g_startGuard ends what the body began, above all the hold on the
// settings lock, on success and failure alike. FALSE from the body ends the process, which is also
// how the register and unregister starts finish.
static LDE_CSourceInfo s_srcInfo(__FILE__);

// 1 while start-up runs: set after the command line is parsed and cleared by StartGuard::End.
int g_nVelkLayoutFlag = 0;

IMPLEMENT_DYNAMIC(CVelkApp, CWinApp)

CVelkApp::CVelkApp()
{
    SetHelpMode(afxHTMLHelp);
}

CVelkApp::~CVelkApp() = default;

const char* CVelkApp::ShellCommandName(int nCommand)
{
    // The order follows the shell command values of CCommandLineInfo, 0 to 6; FileNothing is -1
    // and so gives UNKNOWN.
    static const char* const s_names[] = {"FileNew", "FileOpen",    "FilePrint",    "FilePrintTo",
                                          "FileDDE", "AppRegister", "AppUnregister"};
    if (nCommand < 0 || nCommand > 6) return "UNKNOWN";
    return s_names[nCommand];
}

void CVelkApp::ParseCommandLine(BOP_CCommandLineInfo& rCmdInfo)
{
    CWinApp::ParseCommandLine(rCmdInfo);
    BGB_sCSys.m_dwCmdLineValue = 0;
    BGB_sCSys.m_szCmdLineText[0] = 0;
    BGB_sCSys.m_bCmdLineFlag = 0;
    m_bEmbedded = rCmdInfo.m_bRunEmbedded;
    m_bAutomated = rCmdInfo.m_bRunAutomated;
    m_bJobParam = rCmdInfo.IsDravosin();
    m_bRegister = rCmdInfo.m_nShellCommand == CCommandLineInfo::AppRegister;
    m_bUnregister = rCmdInfo.m_nShellCommand == CCommandLineInfo::AppUnregister;
    // A register start also counts as interactive here; InitInstanceBody separates it with
    // IsRegisterOrUnregister.
    m_bInteractive = !m_bEmbedded && !m_bAutomated && rCmdInfo.m_nShellCommand != CCommandLineInfo::FileDDE;
    m_bDdeStart = rCmdInfo.m_nShellCommand == CCommandLineInfo::FileDDE;
    m_bConverterMode = true;
}

// A job start and a missing setting give kind 1 without touching the settings. A value outside 1
// to 16, such as 17 or a text that atoi reads as 0, is replaced by 1 in the settings as well;
// 0xFFFF tells InitSystem that this write failed.
WORD CVelkApp::GetStartEquipment(BOP_CCommandLineInfo& rCmdInfo)
{
    if (rCmdInfo.IsDravosin()) return 1;
    CString strValue;
    if (!bcmnregGetComnInfo(&strValue, "General", "Start Up Application")) return 1;
    int nKind = atoi(strValue);
    if (nKind >= 1 && nKind <= 16) return (WORD)nKind;
    CString strNew;
    strNew.Format("%d", 1);
    if (!bcmnregSetComnInfo(strNew, "General", "Start Up Application", 1, 0)) return 0xFFFF;
    return 1;
}

WORD CVelkApp::InitSystem(BOP_CCommandLineInfo& rCmdInfo)
{
    WORD e = GetStartEquipment(rCmdInfo);
    if (e == 0xFFFF) return 0xFFFF;
    if (!bgblsysGetRegInfoAndSetPathData(e)) {
        if (e != 1) BGB_sCSys.m_szEquipPath[0] = 0;
        return 0xFFFF;
    }
    // Undoes a start that failed once registration had begun; for kinds other than 1 SystemEnd
    // unloads the equipment part first, before the registrations are cleared.
    auto failAfterRegist = [&]() -> WORD {
        if (e != 1) CQuonUtility::SystemEnd(e, FALSE);
        binitReset();
        bgbClearAllRegFuncs();
        BGB_sCSys.m_szEquipPath[0] = 0;
        return 0xFFFF;
    };
    if (!bregistProc()) return failAfterRegist();
    // Registered before binitSysInit so that the callback is in place when the system start runs.
    binitNotifyRegist(&CQuonUtility::SysInitNotifyReg, 550, BINIT_SYS_INIT);
    if (!binitSysInit(0)) {
        // failAfterRegist calls SystemEnd without the full flag, which leaves out binitSysExit, so
        // it is called here.
        if (e != 1) binitSysExit(0);
        return failAfterRegist();
    }
    return e;
}

const CLSID& CVelkApp::DrawingClassId()
{
    // {6C3B4A8E-2F1D-4C77-9B0A-51D2E3F4A601}
    static const CLSID s_clsid = {0x6C3B4A8E, 0x2F1D, 0x4C77, {0x9B, 0x0A, 0x51, 0xD2, 0xE3, 0xF4, 0xA6, 0x01}};
    return s_clsid;
}

BOOL CVelkApp::ConnectOleServer(CDocTemplate* pTemplate)
{
    if (!pTemplate) return FALSE;
    pTemplate->SetServerInfo(IDR_VELKTYPE_SRVR_EMB, IDR_VELKTYPE_SRVR_IP, RUNTIME_CLASS(CInPlaceFrame));
    // TRUE makes COM start a separate instance of the program for each object it creates.
    m_server.ConnectTemplate(DrawingClassId(), pTemplate, TRUE);
    return COleObjectFactory::RegisterAll();
}

BOOL CVelkApp::UpdateOleRegistry(CDocTemplate* pTemplate, BOOL bRegister)
{
    if (!pTemplate) return FALSE;
    if (m_server.m_pDocTemplate != pTemplate) m_server.ConnectTemplate(DrawingClassId(), pTemplate, TRUE);
    return m_server.UpdateRegistry(OAT_INPLACE_SERVER, bRegister);
}

int CVelkApp::InitTimeMessageBox(const char* pszText, UINT nStyle)
{
    return BdlInitTimeMessageBox(pszText, m_pszAppName, nStyle, 0);
}

int CVelkApp::InitTimeMessageBox(UINT nIdText, UINT nStyle)
{
    CString strText;
    strText.LoadString(nIdText);
    return InitTimeMessageBox(strText, nStyle);
}

namespace {

// The end of start-up: runs at every return of the body after the guard
// was made, also when the body was left by an exception.
struct StartGuard {
    bool bActive = false;
    void End()
    {
        // The flag is cleared before the work, so a later call does nothing and the lock is not
        // released twice from here.
        if (!bActive) return;
        bActive = false;
        CQuonUtility::ReleaseSettingsLock();
        g_nVelkLayoutFlag = 0;
        // A start that failed before the frame was loaded has no main window; the cast then gives
        // null and no timer is started.
        CVelkMainFrame* pFrame = DYNAMIC_DOWNCAST(CVelkMainFrame, AfxGetMainWnd());
        if (pFrame && pFrame->GetSafeHwnd()) pFrame->StartAutoSaveTimer();
    }
};
StartGuard g_startGuard;

// The command line lives for the whole process (the print commands and the
// exit read it after start-up).
BOP_CCommandLineInfo g_cmdInfo;

} // namespace

BOOL CVelkApp::InitInstance()
{
    setlocale(LC_ALL, "Japanese");
    CQuonUtility::InstallCharClassTable();
    BOOL bResult = FALSE;
    try {
        b_checkNxbMctrl();
        BOOL bRan = lsehTry([&] { bResult = InitInstanceBody(); },
                            [](EXCEPTION_POINTERS* e) -> LONG { return lexceptFilter(e); });
        if (!bRan) bResult = FALSE;
    } catch (CException* e) {
        // AfxAbort ends the process, so the lock is given back before it; the ownership test
        // catches a lock that End did not release.
        g_startGuard.End();
        if (CQuonUtility::IsSettingsLockOwned()) CQuonUtility::ReleaseSettingsLock();
        lcppexcpFilter(e);
        AfxAbort();
    } catch (LSYS_CStdException&) {
        // a failure raised by the base libraries ends the start like any other
        bResult = FALSE;
    }
    g_startGuard.End();
    if (bResult && m_pMainWnd && m_pMainWnd->GetSafeHwnd() && m_nCmdShow != SW_HIDE && !IsEmbeddedOrAutomated()) {
        m_pMainWnd->ShowWindow(m_nCmdShow);
        m_pMainWnd->UpdateWindow();
    }
    return bResult;
}

BOOL CVelkApp::InitInstanceBody()
{
    BIN_CInitLog log("VelkInitInstance", 1);
    log.InfoLog("VelkInitInstance", "START");

    INITCOMMONCONTROLSEX icc;
    icc.dwSize = 8;
    icc.dwICC = 0xFF;
    InitCommonControlsEx(&icc);

    CWinApp::InitInstance();
    log.OutputOK("CWinApp::InitInstance");

    SetRegistryKey("BRENORG\\VtoQCv\\1.10");
    // SetRegistryKey has set this name on the heap and CWinApp frees it with free, so the
    // replacement has to come from _strdup.
    free((void*)m_pszProfileName);
    m_pszProfileName = _strdup("");

    BOP_CCommandLineInfo& cmdInfo = g_cmdInfo;
    ParseCommandLine(cmdInfo);

    log.InfoLog(ShellCommandName(cmdInfo.m_nShellCommand), "CMD");
    // The flag and the guard are set before the lock is asked for, so that End tidies up after
    // each return from here on.
    g_nVelkLayoutFlag = 1;
    g_startGuard.bActive = true;

    // The first process gets 0 and already holds the lock; a second gets 1 and waits in
    // AcquireSettingsLock for its turn.
    int nLock = CQuonUtility::CreateSettingsLock();
    if (nLock < 0) return FALSE;
    if (nLock == 1 && CQuonUtility::AcquireSettingsLock() != 1) return FALSE;
    log.OutputOK("CheckStartRestriction");

    SystemParametersInfoA(SPI_SETLISTBOXSMOOTHSCROLLING, 0, (PVOID)FALSE, SPIF_SENDCHANGE);

    if (!AfxSocketInit()) {
        InitTimeMessageBox(IDS_SOCKETS_INIT_FAILED, MB_ICONHAND | MB_SYSTEMMODAL);
        return FALSE;
    }
    if (!AfxOleInit()) {
        InitTimeMessageBox(IDS_OLE_INIT_FAILED, MB_ICONHAND | MB_SYSTEMMODAL);
        return FALSE;
    }
    AfxEnableControlContainer();
    EnableShellOpen();

    if (!IsRegisterOrUnregister()) {
        // the version shift and the splash window run only outside converter mode
        if (!m_bConverterMode && m_bInteractive) {
            CVerShift shift;
            shift.Run();
        }
        if (InitSystem(cmdInfo) == 0xFFFF) return FALSE;
        if (!m_bConverterMode) CSplash::Start();
        if (BGB_sCSys.m_wEquipKind != 1 && BGB_sCSys.m_wEquipKind != 15) {
            BGB_sCSys.m_byEquipOption[0] = BGB_sCSys.m_byEquipOption[1] = BGB_sCSys.m_byEquipOption[2] = 0;
            bgbMsgNotify(81, 0, 0);
        }
        BGB_CHelp_SetHelpName(0);
        CVelkTabWind::RegisterWindowClasses();
        // Installed again because the system start lies in between; ChangeEquipment does the same
        // after a switch.
        CQuonUtility::InstallCharClassTable();
    }

    log.OutputOK("BLOCK1");
    // Needs the registry key set above; 4 is the number of recent files kept.
    LoadStdProfileSettings(4);
    CVelkMultiDocTemplate* pTemplate = new CVelkMultiDocTemplate(
        IDR_VELKTYPE, RUNTIME_CLASS(CVelkDoc), RUNTIME_CLASS(CVelkChildFrame), RUNTIME_CLASS(CVelkView));
    pTemplate->SetContainerInfo(IDR_VELKTYPE_CNTR_IP);
    AddDocTemplate(pTemplate);

    log.OutputOK("BLOCK2");
    // outside converter mode the drawing is an OLE server (the template's
    // server resources, the template server, the factories registered
    // with COM)
    if (!m_bConverterMode) ConnectOleServer(pTemplate);

    CVelkMainFrame* pFrame = new CVelkMainFrame;
    if (!pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        delete pFrame;
        return FALSE;
    }
    m_pMainWnd = pFrame;
    BGB_sCSys.m_hMainWnd = pFrame->GetSafeHwnd();
    log.OutputOK("LoadFrame");

    if (m_bUnregister) {
        UnregisterShellFileTypes();
        UpdateOleRegistry(pTemplate, FALSE);
        ProcessShellCommand(cmdInfo);
        // The work is done: FALSE here ends the process without a message loop and is no failure.
        return FALSE;
    }
    if (m_bRegister) {
        UpdateOleRegistry(pTemplate, TRUE);
        FixDdeApplication();
        RegisterShellFileTypes(TRUE);
        CQuonUtility::DeleteTemplateTypeKey();
        CQuonUtility::AllowFolderAccess();
        ProcessShellCommand(cmdInfo);
        return FALSE;
    }

    CString strDocName;
    pTemplate->GetDocString(strDocName, CDocTemplate::docName);
    lstrcpynA(BGB_sCSys.m_szDocName, strDocName, sizeof BGB_sCSys.m_szDocName);

    m_pOleState = new CVelkOleState;
    m_pOleState->Register();
    BGB_sCSys.m_pPrintCtrl = new CVelkPrintCtrl;
    // AppNotifyDispatch sends to the main frame, so it is handed out only once the frame exists.
    BGB_sCSys.m_pfnShellCallback = &AppNotifyDispatch;
    // the DWF centre the base libraries made: its temporary folder and its
    // tool bar on the main frame (the bar is shown only outside converter
    // mode)
    if (BDWF_CCenter* pDwf = BDWF_CCenter::Get()) {
        BDWF_CCenter::CleanupTempFolder();
        pDwf->InitToolBar(pFrame);
    }

    log.OutputOK("BLOCK3");
    // drag and drop, the input-method context, the frame sets, the DWF tool
    // bar, the cursor sets and the working-time accounting belong to the
    // other mode

    log.OutputOK("BLOCK4");
    if (IsEmbeddedOrAutomated()) {
        log.InfoLog("VelkInitInstance", "OleStart END");
        // The answer is not needed; the call leaves the session semaphore open, so a later start
        // finds that it is not the first.
        CQuonUtility::CheckFirstInstance();
        return TRUE;
    }

    if (m_bJobParam) {
        cmdInfo.SetDravosinPrm();
        if (!BOP_CManager::Instance()->IsJobMode()) {
            log.InfoLog("DravosinStart", "NG");
            return FALSE;
        }
    }

    int nFirst = CQuonUtility::CheckFirstInstance();
    if (nFirst < 0) return FALSE;
    // Only the first instance of the session sets the restore flag, and only when it starts with
    // new, open or DDE: a first start that prints leaves the flag as it is.
    if (nFirst == 0 &&
        (cmdInfo.m_nShellCommand == CCommandLineInfo::FileNew ||
         cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen ||
         cmdInfo.m_nShellCommand == CCommandLineInfo::FileDDE))
        BGB_sCSys.m_bRestoreCheck = 1;

    log.OutputOK("BLOCK5");
    if (BGB_sCSys.m_bRestoreCheck) {
        if (cmdInfo.m_nShellCommand == CCommandLineInfo::FileNew) {
            // unsaved drawings: nothing to restore
            log.OutputOK("RestoreProcess");
        }
        bfileZumenBackupTermOfValidity();
    }

    if (!ProcessShellCommand(cmdInfo)) return FALSE;
    log.OutputOK("ProcessShellCommand");

    BCT_CManager::Instance()->Init();
    log.InfoLog("VelkInitInstance", "END");
    return TRUE;
}
