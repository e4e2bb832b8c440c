// CVelkDoc: the window title built from the drawing, the path rule for the
// recent-file list, the command routing (message map and command sink) and
// sending the drawing by mail.
#include "VelkDoc.h"
#include <math.h>
#include <stdio.h>
#include "VelkBase.h"
#include "VelkApp.h"
#include "VelkDocShell.h"
#include "VelkMainFrm.h"
#include "QuonUtility.h"
#include "BFR_CFrameAccess.h"
#include "NXBZLINK/bzl.h"
#include "NXBCOMMN/BGB_CWin.h"

// Builds the title of a drawing and puts it on the document and its side windows, decides whether
// a path enters the recent-file list, hands commands on and mails the drawing. A path change ends
// in SetTitle, which takes its text from BuildTitle and not from its caller. A command first meets
// the customizing check in OnCmdMsg, then the message map, whose handlers pass it to the
// application, the main window, the equipment switch or the command sink. Mail keeps two results
// for the whole process: the loaded library and whether mail can be used.
static LDE_CSourceInfo s_srcInfo(__FILE__);

// The map is searched from the top and the first match wins, so the single commands must stand
// before the wide OnCommandSink ranges that also contain them. Command 35330 goes to the
// application although the sink's range 35329 to 35331 covers it; moved below that range it would
// reach the sink.
BEGIN_MESSAGE_MAP(CVelkDoc, COleServerDoc)
    ON_COMMAND_RANGE(35330, 35330, &CVelkDoc::OnForwardToApp)
    ON_COMMAND_RANGE(35333, 35333, &CVelkDoc::OnForwardToApp)
    ON_COMMAND_RANGE(33795, 33795, &CVelkDoc::OnForwardToMain)
    ON_COMMAND_RANGE(34817, 34818, &CVelkDoc::OnForwardToMain)
    ON_COMMAND_RANGE(33809, 33809, &CVelkDoc::OnForwardToMain)
    ON_COMMAND_RANGE(35329, 35329, &CVelkDoc::OnForwardToMain)
    ON_COMMAND_RANGE(35331, 35331, &CVelkDoc::OnForwardToMain)
    ON_COMMAND_RANGE(34842, 34842, &CVelkDoc::OnForwardToMain)
    ON_COMMAND_RANGE(33828, 33828, &CVelkDoc::OnForwardToMain)
    ON_COMMAND_RANGE(33830, 33830, &CVelkDoc::OnForwardToMain)
    ON_COMMAND(57612, &CVelkDoc::OnFileSendMail)
    ON_COMMAND(33292, &CVelkDoc::OnFileSendMail)
    ON_UPDATE_COMMAND_UI(57612, &CVelkDoc::OnUpdateFileSendMail)
    ON_UPDATE_COMMAND_UI(33292, &CVelkDoc::OnUpdateFileSendMail)
    ON_COMMAND(33023, &CVelkDoc::OnRestoreCommandSource)
    ON_COMMAND_RANGE(33025, 33039, &CVelkDoc::OnEquipmentSwitch)
    ON_COMMAND(33285, &CVelkDoc::OnFileSave)
    ON_COMMAND(57603, &CVelkDoc::OnFileSave)
    ON_COMMAND(33286, &CVelkDoc::OnFileSaveAs)
    ON_COMMAND(57604, &CVelkDoc::OnFileSaveAs)
    ON_COMMAND(33287, &CVelkDoc::SaveAsTemplate)
    ON_COMMAND(33284, &CVelkDoc::OnFileClose)
    ON_COMMAND(57602, &CVelkDoc::OnFileClose)
    ON_COMMAND_RANGE(33024, 33024, &CVelkDoc::OnCommandSink)
    ON_COMMAND_RANGE(33290, 33295, &CVelkDoc::OnCommandSink)
    ON_COMMAND_RANGE(33300, 33535, &CVelkDoc::OnCommandSink)
    ON_COMMAND_RANGE(33537, 33793, &CVelkDoc::OnCommandSink)
    ON_COMMAND_RANGE(33795, 34852, &CVelkDoc::OnCommandSink)
    ON_COMMAND_RANGE(35329, 35331, &CVelkDoc::OnCommandSink)
    ON_COMMAND_RANGE(35333, 57343, &CVelkDoc::OnCommandSink)
END_MESSAGE_MAP()

namespace {

// Each name ends in a space because BuildTitle sets the scale directly behind it: size 3 at 1/50
// reads "A3 1/50". Sizes without a case, such as 9 and 10, give "-- ".
const char* PaperName(int nSize)
{
    switch (nSize) {
    case 0: return "A0 ";
    case 1: return "A1 ";
    case 2: return "A2 ";
    case 3: return "A3 ";
    case 4: return "A4 ";
    case 5: return "B3 ";
    case 6: return "B4 ";
    case 7: return "B5 ";
    case 8: return "任意 ";
    case 11: return "B1 ";
    case 12: return "B2 ";
    default: return "-- ";
    }
}

// Loaded by the first send that finds the library and then kept, so later sends reuse the handle.
HMODULE g_hMapi = nullptr;
// -1 means not looked up yet, 0 no mail, above 0 mail can be used.
int g_nMailAvailable = -1;

// The mail library is let go at the end of the process.
struct CMailState {
    ~CMailState()
    {
        if (g_hMapi) ::FreeLibrary(g_hMapi);
        g_hMapi = nullptr;
    }
} g_mailState;

// The MAPI records of one message with one attachment.
struct MapiFileDescA {
    // The order and types of these fields are the binary interface of Simple MAPI, which reads
    // them by offset; they can't be rearranged or extended.
    ULONG ulReserved, flFlags, nPosition;
    LPSTR lpszPathName, lpszFileName;
    LPVOID lpFileType;
};
struct MapiMessageA {
    ULONG ulReserved;
    LPSTR lpszSubject, lpszNoteText, lpszMessageType, lpszDateReceived, lpszConversationID;
    ULONG flFlags;
    LPVOID lpOriginator;
    ULONG nRecipCount;
    LPVOID lpRecips;
    ULONG nFileCount;
    MapiFileDescA* lpFiles;
};
// The arguments are session, owner window, message, flags and a reserved zero. WINAPI must stay,
// or a 32-bit call would unbalance the stack.
typedef ULONG(WINAPI* PFN_MAPISENDMAIL)(ULONG_PTR, ULONG_PTR, MapiMessageA*, ULONG, ULONG);

} // namespace

// ---------------------------------------------------------------------------
// Title and path

CString CVelkDoc::BuildTitle(BGB_CZum* pZum)
{
    CString strTitle;
    if (!pZum) return strTitle;
    BGB_Fraction sc = pZum->GetZumenScale();
    // A drawing without a file name is shown under its drawing name.
    const char* pszName = pZum->GetFileName()[0] ? pZum->GetFileName() : pZum->GetZumenName();
    strTitle.Format("%s (%s%ld/%ld)", pszName, PaperName(pZum->GetPaperSize()), sc.numer, sc.denom);
    if (pZum->IsReadOnly()) strTitle += "-書禁";
    BGB_DanmenInf inf;
    // Only a plan of kind 2 with section data gets the bracketed part. A section kind outside 1 to
    // 3 still shows its name and angle, just without the words between them.
    if (BGB_CSide::GetKindOfPlan(pZum) == 2 && BGB_CSide::GetDanmenInf(pZum, &inf)) {
        static const char* const s_kinds[] = {"の正断面 : ", "の右側断面 : ", "の任意断面 : "};
        strTitle += "  [ ";
        strTitle += inf.name.c_str();
        if (inf.kind >= 1 && inf.kind <= 3) strTitle += s_kinds[inf.kind - 1];
        // whole degrees, halves away from zero; what rounds to nothing is "0"
        long nAngle = lround(inf.angle);
        CString strAngle;
        strAngle.Format("%ld", nAngle);
        strTitle += strAngle + "°]";
        if (inf.bLinked) strTitle += " 連";
    }
    return strTitle;
}

// The text passed in is ignored, so the framework and other callers can't replace the drawing's
// own title. Nothing changes while titles are held, without a drawing or for a hidden one.
void CVelkDoc::SetTitle(LPCSTR)
{
    if (BGB_sCSys.m_wTitleHold) return;
    BGB_CZum* pZum = GetZum();
    if (!pZum || pZum->IsHidden()) return;
    const CString strTitle = BuildTitle(pZum);
    CDocument::SetTitle(strTitle);
    // the frames of the drawing's overview and magnifier windows
    for (BGB_CWin* pWin = pZum->GetNextWin(nullptr); pWin; pWin = pZum->GetNextWin(pWin)) {
        const int nKind = pWin->GetDispKind();
        if ((nKind != 1 && nKind != 2) || !pWin->GetHwnd() || !::IsWindow(pWin->GetHwnd())) continue;
        // The permanent lookup finds the window only if the framework already has a lasting object
        // for it. If that object is no frame, or there is none, the parent frame takes the text
        // instead.
        CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(pWin->GetHwnd()));
        if (!pFrame) pFrame = CWnd::FromHandle(pWin->GetHwnd())->GetParentFrame();
        if (pFrame && pFrame->GetSafeHwnd())
            ::SetWindowTextA(pFrame->GetSafeHwnd(), strTitle + (nKind == 1 ? " － 全体表示" : " － 虫眼鏡"));
    }
}

void CVelkDoc::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU)
{
    // The two checks can only turn the caller's wish off, never on: open modes 1 to 3 and a
    // manager in job mode keep the path out of the list.
    if (BGB_sCSys.m_dwOpenMode >= 1 && BGB_sCSys.m_dwOpenMode <= 3) bAddToMRU = FALSE;
    BOP_CManager* pMgr = BOP_CManager::Instance();
    if (pMgr && pMgr->GetState() == 0x10000 && pMgr->IsJobMode()) bAddToMRU = FALSE;
    // the framework's setter makes the name a full path and sets the
    // title from the file name; the drawing's own title replaces that
    CDocument::SetPathName(lpszPathName, bAddToMRU);
    if (GetZum()) SetTitle(nullptr);
}

// ---------------------------------------------------------------------------
// Command routing

BOOL CVelkDoc::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    POSITION pos = GetFirstViewPosition();
    CView* pView = pos ? GetNextView(pos) : nullptr;
    CWnd* pParent = pView && pView->GetSafeHwnd() ? CWnd::FromHandlePermanent(::GetParent(pView->GetSafeHwnd())) : nullptr;
    bool bInTabs = pParent && pParent->IsKindOf(RUNTIME_CLASS(CVelkTabWind));
    // TRUE tells the router that the command is dealt with, so no handler runs. The code isn't
    // looked at, so menu update requests in these ranges are swallowed as well. Save as 33285 is
    // blocked this way, while save as 57603 lies outside the ranges and still works.
    if (bInTabs && BFR_CFrameAccess::Get().IsCustomizing()) {
        bool bSwallow = (nID >= 33024 && nID <= 57343 && nID != 57670 && nID != 33023) || nID == 57665 ||
                        (nID >= 57616 && nID <= 57631);
        if (bSwallow) return TRUE;
    }
    return COleServerDoc::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CVelkDoc::OnForwardToApp(UINT nID)
{
    if (CWinApp* pApp = AfxGetApp()) pApp->OnCmdMsg(nID, 0, nullptr, nullptr);
}

void CVelkDoc::OnForwardToMain(UINT nID)
{
    if (CWnd* pMain = AfxGetMainWnd()) pMain->OnCmdMsg(nID, 0, nullptr, nullptr);
}

void CVelkDoc::OnEquipmentSwitch(UINT nID)
{
    // The map sends 33025 to 33039 here, which gives equipment 1 to 15; 33027 becomes 3.
    CQuonUtility::ChangeEquipment((WORD)(nID - 33024));
}

void CVelkDoc::OnRestoreCommandSource()
{
    // no command source is kept while no frame set is loaded
}

void CVelkDoc::OnCommandSink(UINT nID)
{
    CString strText;
    // DoCmd may hand back a command text. The focus returns to the first view before that text is
    // run, and a command without text ends there.
    if (!BFR_CFrameAccess::Get().DoCmd(nID, &strText)) return;
    POSITION pos = GetFirstViewPosition();
    if (CView* pView = pos ? GetNextView(pos) : nullptr)
        if (pView->GetSafeHwnd()) ::SetFocus(pView->GetSafeHwnd());
    if (strText.IsEmpty()) return;
    tagBMC_MainCtlInputParm parm = {};
    parm.dwKind = 1;
    // The pointer leads into strText, so it is good only until this function returns.
    parm.pszCmd = (LPCSTR)strText;
    bmainControl(&parm);
}

// ---------------------------------------------------------------------------
// Mail

CString CVelkDoc::MailLibraryPath()
{
    char szDir[MAX_PATH] = "";
    UINT n = ::GetSystemDirectoryA(szDir, MAX_PATH);
    // Zero is a failure and a value of MAX_PATH or more means the buffer was too small; both give
    // an empty path, which callers take as no mail library. The full path keeps LoadLibrary from
    // searching other folders.
    if (n == 0 || n >= MAX_PATH) return CString();
    CString s = szDir;
    if (s.Right(1) != "\\") s += "\\";
    s += "MAPI32.DLL";
    return s;
}

BOOL CVelkDoc::WriteZumCopy(const char* pszPath)
{
    BGB_CZum* pZum = GetZum();
    if (!pZum || !bzlZumWrite(pszPath, pZum)) {
        ReportLibraryMessage();
        return FALSE;
    }
    return TRUE;
}

void CVelkDoc::OnFileSendMail()
{
    BGB_CZum* pZum = GetZum();
    if (!pZum) return;
    if (!g_hMapi) {
        CString strLib = MailLibraryPath();
        if (!strLib.IsEmpty()) g_hMapi = ::LoadLibraryA(strLib);
    }
    if (!g_hMapi) return;
    PFN_MAPISENDMAIL pfnSend = reinterpret_cast<PFN_MAPISENDMAIL>(::GetProcAddress(g_hMapi, "MAPISendMail"));
    if (!pfnSend) return;
    CString strOldPath = pZum->GetPath(), strOldName = pZum->GetFileName();
    CString strFile, strTemp;
    // A saved, unchanged drawing is attached from its own file. Otherwise a temporary copy is
    // written, so unsaved work is sent without saving the user's file.
    if (!m_strPathName.IsEmpty() && !IsModified()) {
        strFile = m_strPathName;
    } else {
        char szTemp[MAX_PATH] = "";
        // With 0 as its number the call also creates the file, to reserve the name; the empty file
        // is removed before the drawing is written there.
        if (!::GetTempFileNameA(BGB_sCSys.GetDir_Work(), "SND", 0, szTemp)) return;
        ::DeleteFileA(szTemp);
        // The flag is taken before the write and set again after it, so that sending a copy
        // doesn't count as saving.
        BOOL bModified = IsModified();
        if (!WriteZumCopy(szTemp)) return;
        SetModifiedFlag(bModified);
        strFile = strTemp = szTemp;
    }
    CString strTitle;
    if (!m_strPathName.IsEmpty()) {
        // Without a backslash n is -1 and Mid(0) keeps the whole text; for "D:\work\plan.abc" n is
        // 7 and the attachment is called "plan.abc".
        int n = m_strPathName.ReverseFind('\\');
        strTitle = m_strPathName.Mid(n + 1);
    } else {
        strTitle = m_strTitle;
        CString strExt;
        // GetDocString must run before the length test because it fills strExt. The extension is
        // added only to a title without a dot and while the sum stays below 260.
        if (strTitle.Find('.') < 0 && m_pDocTemplate &&
            m_pDocTemplate->GetDocString(strExt, CDocTemplate::filterExt) &&
            strTitle.GetLength() + strExt.GetLength() < 260)
            strTitle += strExt;
    }
    MapiFileDescA file = {};
    // In MAPI, -1 means that the attachment has no set place in the message text.
    file.nPosition = (ULONG)-1;
    file.lpszPathName = const_cast<LPSTR>((LPCSTR)strFile);
    file.lpszFileName = const_cast<LPSTR>((LPCSTR)strTitle);
    MapiMessageA msg = {};
    msg.nFileCount = 1;
    msg.lpFiles = &file;
    HWND hOwner = AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr;
    // Flags 9 are the logon dialog (1) and the message dialog (8), so the user fills in the
    // recipients. The result isn't examined: the temporary copy goes and the old path and name
    // come back after a cancelled send too.
    pfnSend(0, (ULONG_PTR)hOwner, &msg, 9, 0);
    if (!strTemp.IsEmpty()) ::DeleteFileA(strTemp);
    pZum->SetPath(strOldPath);
    pZum->SetFileName(strOldName);
}

void CVelkDoc::OnUpdateFileSendMail(CCmdUI* pCmdUI)
{
    // Looked up once per process, so a later change of the MAPI entry in the [MAIL] section of
    // win.ini shows only after a restart.
    if (g_nMailAvailable < 0) {
        CString strLib = MailLibraryPath();
        g_nMailAvailable = ::GetProfileIntA("MAIL", "MAPI", 0) != 0 && !strLib.IsEmpty() &&
                           ::GetFileAttributesA(strLib) != INVALID_FILE_ATTRIBUTES;
    }
    if (pCmdUI) pCmdUI->Enable(g_nMailAvailable > 0);
}
