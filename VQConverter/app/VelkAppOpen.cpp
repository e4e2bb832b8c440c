// CVelkApp: the application's side of opening a drawing. In a conversion
// job the operation manager's state decides which files are accepted (the
// refusals reach the manager as abort codes); the equipment switches to
// the drawing's kind; a drawing that is already shown is activated instead
// of being opened again; the document manager then opens the file, which
// the document reads or converts; a converted drawing is named after its
// source and stays untitled.
#include "VelkApp.h"
#include "VelkBase.h"
#include "VelkDoc.h"
#include "VelkDocShell.h"
#include "VelkMainFrm.h"
#include "QuonUtility.h"
#include "NXBZLINK/BFL_CZum.h"
#include "NXBCOMMN/BGB_CContDsp.h"
#include "NXBZLINK/BFL_CZumReadOvserver.h"
#include "NXBZLINK/BFL_CIllegalVerMsgDlg.h"
#include "VelkFileDialog.h"
#include "cp932.h"
#include "NXBCNV/bcnv.h"
#include "NXBDRIVE/bfig.h"
#include "BRENORST/lfile.h"
#include "afx/afxdlgs.h"
#include "resource.h"
#include <vector>
#include <string.h>

// Gives lsysThrowStandard the source file name to go with the line number when OpenDrawing cannot
// set a message.
static LDE_CSourceInfo s_srcInfo(__FILE__);

// OnFileNewCmd returns at once while this is 1, so a new-drawing command that arrives during an
// open or another new drawing is dropped.
int g_bVelkOpenInProgress = 0;
// Set once CloseInitialDrawing has had its turn in an ordinary open; later calls then return at
// once.
static int s_bInitialDrawingDone = 0;

namespace {

CVelkMainFrame* MainFrame()
{
    // Null when there is no main window or it is of another class, so callers must test the
    // result.
    return DYNAMIC_DOWNCAST(CVelkMainFrame, AfxGetMainWnd());
}

// Stops the main frame's auto-save timer for a scope; the restart sits in the destructor so that
// early returns and exceptions also reach it.
class AutoSavePause {
public:
    AutoSavePause() : m_pFrame(MainFrame())
    {
        if (m_pFrame) m_pFrame->StopAutoSaveTimer();
    }
    ~AutoSavePause()
    {
        // The main window is looked up again because the frame kept at the start may be gone by
        // now; a different or missing frame is left alone.
        if (m_pFrame && MainFrame() == m_pFrame) m_pFrame->StartAutoSaveTimer();
    }

private:
    CVelkMainFrame* m_pFrame;
};

// The layout flag is 1 while the open path runs.
class LayoutHold {
public:
    // The old value is kept because the flag is already 1 during start-up, and an open at that
    // time must not drop it to 0.
    LayoutHold() : m_nOld(g_nVelkLayoutFlag) { g_nVelkLayoutFlag = 1; }
    ~LayoutHold() { g_nVelkLayoutFlag = m_nOld; }

private:
    int m_nOld;
};

// Success is judged by reading the equipment kind back after the change; a kind that is already
// current counts as success without a switch.
bool SwitchEquipment(WORD wKind)
{
    if (BGB_sCSys.m_wEquipKind != wKind) CQuonUtility::ChangeEquipment(wKind);
    return BGB_sCSys.m_wEquipKind == wKind;
}

// The document that a child frame shows for this path (compared without
// case), or null.
CVelkDoc* FindShownDocument(const char* pszPath)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp) return nullptr;
    char szFull[MAX_PATH];
    if (!AfxFullPath(szFull, pszPath)) lstrcpynA(szFull, pszPath, MAX_PATH);
    POSITION pos = pApp->GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = pApp->GetNextDocTemplate(pos);
        POSITION dpos = pTemplate->GetFirstDocPosition();
        while (dpos) {
            CVelkDoc* pDoc = DYNAMIC_DOWNCAST(CVelkDoc, pTemplate->GetNextDoc(dpos));
            if (!pDoc || pDoc->GetPathName().IsEmpty()) continue;
            // A match on either the full path or the path as given is enough, so a relative name
            // still finds its document.
            if (pDoc->GetPathName().CompareNoCase(szFull) != 0 && pDoc->GetPathName().CompareNoCase(pszPath) != 0)
                continue;
            POSITION vpos = pDoc->GetFirstViewPosition();
            // A document without a view is passed over, so the caller can take the first view of
            // the result without testing the position.
            if (vpos && pDoc->GetNextView(vpos)) return pDoc;
        }
    }
    return nullptr;
}

} // namespace

void SetDrawingPathAndName(BGB_CZum* pZum, const char* pszPath)
{
    if (!pZum) return;
    CString s = pszPath ? pszPath : "";
    // Without a backslash n is -1, so the path becomes empty and Mid(0) gives the whole text as
    // the file name. OpenDrawing uses this to strip the folder from a converted drawing.
    int n = s.ReverseFind('\\');
    pZum->SetPath(n >= 0 ? (LPCSTR)s : "");
    pZum->SetFileName(s.Mid(n + 1));
    bgbMsgNotify(1091, pZum->GetId(), 0);
}

CDocument* CVelkApp::OpenDocumentFile(LPCSTR lpszFileName)
{
    // the open looks at the file's head many times over: its kind, family,
    // version and equipment, here and in the document
    LCFILE_CHeadScope heads;
    BTM_CWorkingTimeMng::Instance()->BeginNotCommand(8);
    // The import type is published for the length of the open, with -1 for a file that is not
    // importable. It goes back to -1 and the working-time count ends on both ways out, return and
    // exception.
    BGB_sCSys.m_nImportType = lpszFileName ? bcnvGetImportType(lpszFileName) : -1;
    CDocument* pDoc = nullptr;
    try {
        pDoc = OpenDrawing(lpszFileName);
    } catch (...) {
        BGB_sCSys.m_nImportType = -1;
        BTM_CWorkingTimeMng::Instance()->EndNotCommand();
        throw;
    }
    BGB_sCSys.m_nImportType = -1;
    BTM_CWorkingTimeMng::Instance()->EndNotCommand();
    return pDoc;
}

CDocument* CVelkApp::OpenDrawing(const char* pszPath)
{
    if (!pszPath || !*pszPath) return nullptr;
    AutoSavePause pause;
    LayoutHold layout;
    // OnOpenRecentCmd reads this flag after the open to tell a cancel from a failure, so a value
    // left by an earlier open must go first.
    m_bOpenCancelled = FALSE;
    BOP_CManager* pMgr = BOP_CManager::Instance();
    const bool bJob = pMgr->IsJobMode();
    // Reports an abort code to the manager and yields null: 1 no file or no equipment kind, 3
    // illegal version, 5 file kind not accepted in this state, 7 no kind from the manager, 8 kind
    // not supported, 9 switch failed.
    auto refuse = [&](int nCode) -> CDocument* {
        pMgr->ReportAbortEnd(nCode);
        return nullptr;
    };
    if (bJob && lfileCheckPath(pszPath) == -1) return refuse(1);

    // These tests steer the rest of the method: a native file that is not importable is read
    // directly, a Velk file brings its own equipment kind, and an importable file that is not Velk
    // is a conversion.
    const BOOL bNative = BFL_CZum::IsNativeFamily(pszPath);
    const BOOL bVelk = BFL_CVelkZumen::IsVelkFamily(pszPath);
    const int nType = bcnvGetImportType(pszPath);
    const bool bImportable = nType != -1;

    if (bJob) {
        const DWORD dwState = pMgr->GetState();
        if (!bImportable && !bNative) return refuse(5);
        // State 0x800 takes native drawings, and Velk files only with the Velk import type. In the
        // other states a plain native drawing passes untested, while the rest need a Velk file in
        // state 0x400 or one of the three states listed below.
        if (dwState == 0x800) {
            if (!(bNative || (bVelk && nType == BCNV_IMPORT_VELK))) return refuse(5);
        } else if (bImportable || !bNative) {
            bool bOk = dwState == 0x400 ? bVelk != FALSE
                                        : (dwState == 0x10000 || dwState == 0x200 || dwState == 0x1000);
            if (!bOk) return refuse(5);
        }
        if (dwState == 0x400 || dwState == 0x800) {
            // The kind comes from the file's own head for native and Velk drawings, after the
            // version check has passed; for other importable files the manager supplies it.
            WORD wKind;
            if (!bImportable) {
                if (bflIvZumIsIllegalVersion(pszPath)) return refuse(3);
                wKind = BFL_CZum::GetZumEquipNum(pszPath);
            } else if (bVelk) {
                if (BFL_CVlekIllegal::IsIllegal(pszPath)) return refuse(3);
                wKind = BFL_CVelkZumen::GetZumEquipNum(pszPath);
            } else {
                wKind = pMgr->GetEquipKind();
            }
            if (wKind == 0) return refuse(1);
            // State 0x400 keeps only kinds 4, 5 and 6 from the file. A file of kind 1 or 7 takes
            // the manager's kind instead, whereas in state 0x800 kind 1 is kept and kind 7 is
            // refused below with code 8.
            if (dwState == 0x400 && (wKind <= 3 || wKind > 6)) {
                wKind = pMgr->GetEquipKind();
                if (wKind == 0) return refuse(7);
            }
            if (wKind != 1 && wKind != 4 && wKind != 5 && wKind != 6) return refuse(8);
            if (!SwitchEquipment(wKind)) return refuse(9);
        }
        if (dwState == 0x1000) SetJobDisplayOptions(nType);
        if (dwState != 0x400) m_bBatchOpen = TRUE;
    }

    // Applies outside jobs too. Kind 2 is opened under equipment 4, kinds 1 and 3 to 15 under
    // their own number, and 0 or anything above 15 leaves the equipment alone. The open goes on
    // even when the switch does not succeed.
    if (bVelk) {
        WORD wKind = BFL_CVelkZumen::GetZumEquipNum(pszPath);
        if (wKind == 2)
            SwitchEquipment(4);
        else if (wKind >= 1 && wKind <= 15)
            SwitchEquipment(wKind);
    }

    // A plain native drawing skips this search and goes straight to the framework's open.
    if (bImportable || !bNative) {
        if (CVelkDoc* pShown = FindShownDocument(pszPath)) {
            POSITION vpos = pShown->GetFirstViewPosition();
            CView* pView = pShown->GetNextView(vpos);
            CFrameWnd* pFrame = pView ? pView->GetParentFrame() : nullptr;
            if (pFrame) {
                // The drawing's own frame is activated first, then the main frame when it is a
                // different window.
                pFrame->ActivateFrame(-1);
                CFrameWnd* pMain = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
                if (pMain && pMain != pFrame) pMain->ActivateFrame(-1);
            }
            return pShown;
        }
    }

    // An OLE open or a job must not wait on a modal dialog, so it is shown for neither; its result
    // does not affect the open.
    if (!m_bOleOpen && !bJob) {
        BGB_CContDsp dsp(0);
        dsp.DoModal();
    }

    g_bVelkOpenInProgress = 1;
    m_bAppOpen = FALSE;
    CDocument* pDocument = nullptr;
    {
        // The guard is cancelled only when a document came back; after a failure or an exception
        // it is destroyed uncancelled. The block ends its life before the flags are reset.
        BGB_CZumReadFlagCtrl guard(1);
        pDocument = CWinApp::OpenDocumentFile(pszPath);
        if (pDocument) guard.Cancel();
    }
    m_bAppOpen = TRUE;
    CVelkDoc* pDoc = DYNAMIC_DOWNCAST(CVelkDoc, pDocument);
    // A document of another class is handed back as it is, without the naming and messages below.
    if (!pDoc) {
        g_bVelkOpenInProgress = 0;
        return pDocument;
    }
    BGB_CZum* pZum = pDoc->GetZum();
    SetDrawingPathAndName(pZum, pszPath);
    // FALSE keeps this call from adding the path to the recent-file list.
    pDoc->SetPathName(pszPath, FALSE);
    if ((bImportable || !bNative) && pZum) {
        CString strBare = pZum->GetFileName();
        int nDot = strBare.ReverseFind('.');
        if (nDot > 0) strBare = strBare.Left(nDot);
        // The source path must be taken before the next call empties the drawing's path. For
        // "C:\in\plan.dat" the source path becomes the whole text, then the path is empty and the
        // file name is "plan". A name whose only dot comes first is kept whole.
        pZum->SetSourcePath(pZum->GetPath());
        SetDrawingPathAndName(pZum, strBare);
        pDoc->SetTitle(nullptr);
    }
    m_bBatchOpen = FALSE;

    BOOL bRateChanged = FALSE;
    // Only a real conversion sets the view rate. The result is kept until after the notification
    // below, where it decides on status bar message 0x40537.
    if (bImportable && !bVelk && BGB_sCSys.m_nBatchMode != 2 && pZum)
        bRateChanged = bcnvSetViewRate(pZum->GetId(), 0);

    const bool bBatch = BGB_sCSys.m_nBatchMode >= 1 && BGB_sCSys.m_nBatchMode <= 3;
    const bool bUnattended = BGB_sCSys.m_dwOpenMode >= 1 && BGB_sCSys.m_dwOpenMode <= 3;
    // The save-as offer needs a user to answer it, so batch modes 1 to 3, open modes 1 to 3 and
    // jobs skip it.
    if (!bBatch && !bUnattended && !bJob && pDoc->m_nImportVersion >= 110) {
        if (!bmsgSet(0x404DB, 2, ".qns", "\n", "\n", nullptr)) lsysThrowStandard(__LINE__, s_srcInfo.GetPath());
        if (bmsgDispMsgBox(0) == IDYES) pDoc->OnFileSaveAs();
    }
    if (pZum) bgbMsgNotify(1090, pZum->GetId(), 0);
    // A conversion leaves the initial drawing open; a native or Velk drawing takes its place.
    if (!bImportable || bVelk) CloseInitialDrawing();
    if (bImportable && !bVelk && pZum) {
        if (bfigCountFigures(pZum) == 0) {
            bmsgSet(0x40538, 0, nullptr);
            bmsgDispStsBar();
        }
        if (bRateChanged) {
            bmsgSet(0x40537, 0, nullptr);
            bmsgDispStsBar();
        }
    }
    g_bVelkOpenInProgress = 0;
    return pDoc;
}

// Both branches set all five values, so nothing from the previous file's display carries over.
void CVelkApp::SetJobDisplayOptions(int nImportType)
{
    BGB_CSys_UserSet& set = BGB_sCSys.m_userSet;
    if (nImportType == 6 || nImportType == 7) {
        BGB_sCSys.m_byJobDispOption = 0;
        set.SetFatVectorDisp(TRUE);
        set.SetLineFontSeparate(1, 1);
        set.SetArcDispMode(1);
        set.SetDispScaleMode(1);
    } else {
        BGB_sCSys.m_byJobDispOption = 1;
        set.SetFatVectorDisp(FALSE);
        set.SetLineFontSeparate(0, 1);
        set.SetArcDispMode(0);
        set.SetDispScaleMode(0);
    }
}

// Closes the drawing with id 1 when it is still unchanged as IsStill reports, once per run.
void CVelkApp::CloseInitialDrawing()
{
    if (s_bInitialDrawingDone) return;
    // Batch and OLE opens leave before the done flag is set, so a later ordinary open can still
    // close the drawing.
    if (BGB_sCSys.m_nBatchMode >= 1 && BGB_sCSys.m_nBatchMode <= 3) return;
    if (m_bOleOpen) return;
    BGB_CZum* pZum = bgbZidToPtr(1);
    if (pZum && pZum->IsStill() && !BGB_sCSys.m_bTemplateOpen) {
        if (CVelkDoc* pDoc = CVelkDoc::FindByZumId(1)) {
            pZum->SetSkipOnce(TRUE);
            POSITION pos = pDoc->GetFirstViewPosition();
            // The close is posted, not sent, so it runs from the message loop after the current
            // open has moved on, not in the middle of it.
            if (CView* pView = pos ? pDoc->GetNextView(pos) : nullptr)
                if (pView->GetSafeHwnd()) pView->PostMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
        }
    }
    // Set even when nothing was closed: if drawing 1 was no longer still at this open, later opens
    // leave it alone. A template open does not count.
    if (!BGB_sCSys.m_bTemplateOpen) s_bInitialDrawingDone = 1;
}

// ---------------------------------------------------------------------------
// Commands: open, recent files, new (the message map is in VelkAppCmd.cpp)

void CVelkApp::OnFileOpenCmd()
{
    AutoSavePause pause;
    BTM_CWorkingTimeMng::Instance()->BeginNotCommand(8);
    m_bBatchOpen = FALSE;
    CString strPath;
    BOOL bReadOnly = FALSE;
    std::vector<CString> paths;
    if (PromptFileName(strPath, 2028, OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT, TRUE, nullptr, &bReadOnly, &paths))
        for (const CString& p : paths) {
            // Set again for each file because OpenDrawing clears the flag after every drawing it
            // opens; otherwise only the first of several files would get the read-only choice.
            m_bBatchOpen = bReadOnly;
            OpenDocumentFile(p);
        }
    m_bBatchOpen = FALSE;
    BTM_CWorkingTimeMng::Instance()->EndNotCommand();
}

void CVelkApp::OnOpenRecentCmd(UINT nID)
{
    AutoSavePause pause;
    int nIndex = (int)nID - ID_FILE_MRU_FILE1;
    if (!m_pRecentFileList || nIndex < 0 || nIndex >= m_pRecentFileList->GetSize()) return;
    // Copied out of the list because the open can change the list's entries.
    CString strPath = (*m_pRecentFileList)[nIndex];
    if (strPath.IsEmpty()) return;
    // An entry is removed when its open failed, but a cancelled open keeps it.
    if (!OpenDocumentFile(strPath) && !m_bOpenCancelled) m_pRecentFileList->Remove(nIndex);
}

void CVelkApp::OnFileNewCmd()
{
    if (g_bVelkOpenInProgress) return;
    g_bVelkOpenInProgress = 1;
    BOOL bDone = FALSE;
    if (BGB_sCSys.m_curTemplate.bUse) bDone = NewFromTemplate(BGB_sCSys.m_curTemplate.szPath, nullptr);
    // The plain new drawing is also the fallback when the current template could not be used.
    if (!bDone) NewFromDocTemplate(IDR_VELKTYPE);
    g_bVelkOpenInProgress = 0;
}

void CVelkApp::NewFromDocTemplate(UINT nStringId)
{
    CString strDoc, strName;
    strDoc.LoadString(nStringId);
    // Takes the second part of the string: "A\nB\nC" gives "B", and the template whose new-file
    // name is "B" makes the document. When none matches, the framework's own new command runs.
    AfxExtractSubString(strName, strDoc, 1, '\n');
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CString strNew;
        if (pTemplate->GetDocString(strNew, CDocTemplate::fileNewName) && strNew == strName) {
            pTemplate->OpenDocumentFile(nullptr, TRUE);
            return;
        }
    }
    CWinApp::OnFileNew();
}

// Opens a temporary copy of the template, then strips the copy's path and name from the drawing
// and deletes the file, so the template itself is not the file being edited.
BOOL CVelkApp::NewFromTemplate(const char* pszPath, CCrtZum* pDialog)
{
    AutoSavePause pause;
    CString strPath = pszPath ? pszPath : "";
    // Opening the temporary copy can push it into the recent-file list; the first four entries are
    // kept here and put back at the end.
    CString mru[4];
    if (m_pRecentFileList)
        for (int i = 0; i < 4 && i < m_pRecentFileList->GetSize(); ++i) mru[i] = (*m_pRecentFileList)[i];
    auto fail = [](DWORD dwMsg, const char* pszText) -> BOOL {
        bmsgSet(dwMsg, 0, pszText, nullptr);
        bmsgDispMsgBox(0);
        return FALSE;
    };
    WORD wEquip = BGB_sCSys.m_wEquipKind;
    // A missing template is handled by equipment: kind 4 forgets it and fails, kinds 5 and 6
    // switch to the standard template in their data folder, remember it and tell the user. Other
    // kinds go on to the family check.
    if (lfileCheckPath(strPath) != 0) {
        if (wEquip == 4) {
            BGB_sCSys.m_curTemplate.szPath[0] = 0;
            BGB_sCSys.m_curTemplate.bUse = 0;
            return fail(0x40590, strPath);
        }
        if (wEquip == 5 || wEquip == 6) {
            CString strAlt = BGB_sCSys.GetDir_EquipData();
            strAlt += wEquip == 5 ? "Aircon\\a_templ.qnt" : "Sanitary\\s_templ.qnt";
            if (lfileCheckPath(strAlt) != 0) return fail(0x4003E, strAlt);
            lstrcpynA(BGB_sCSys.m_curTemplate.szPath, strAlt, MAX_PATH);
            BGB_sCSys.m_curTemplate.bUse = 1;
            bmsgSet(0x4058F, 0, (LPCSTR)strAlt, nullptr);
            bmsgDispMsgBox(0);
            strPath = strAlt;
        }
    }
    if (!BFL_CZum::IsNativeFamily(strPath)) return fail(0x4003E, strPath);
    char szTemp[MAX_PATH] = "";
    if (!::GetTempFileNameA(BGB_sCSys.GetDir_Temp(), "", 0, szTemp) ||
        !lcfileCopy(strPath, szTemp, LCFILE_COPY_KEEPTIME)) {
        // With a unique number of 0 GetTempFileName creates the file, so it has to be removed when
        // only the copy failed; an empty buffer means none was made.
        if (szTemp[0]) ::DeleteFileA(szTemp);
        return fail(0x4003E, strPath);
    }
    CQuonUtility::CheckTemplateHead(strPath);
    DWORD dwAttr = ::GetFileAttributesA(szTemp);
    // A read-only copy could not be deleted later, so the attribute is taken off before the open.
    if (dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & FILE_ATTRIBUTE_READONLY))
        ::SetFileAttributesA(szTemp, dwAttr & ~FILE_ATTRIBUTE_READONLY);
    // While this is 1, CloseInitialDrawing neither closes the first drawing nor uses up its one
    // turn.
    BGB_sCSys.m_bTemplateOpen = 1;
    // Must exist before the open so that it can tell, after a failure, whether an illegal version
    // was the cause.
    BFL_CZumReadOvserver observer;
    CVelkDoc* pDoc = DYNAMIC_DOWNCAST(CVelkDoc, OpenDocumentFile(szTemp));
    BGB_sCSys.m_bTemplateOpen = 0;
    // Released before the deletions below, on success and failure alike.
    BFL_CZum::UnlockIfMine(szTemp);
    if (!pDoc) {
        if (observer.IsInjusticeZum()) {
            BFL_CIllegalVerMsgDlg dlg(strPath, 2, 0, nullptr);
            dlg.DoModal();
            observer.ClearStatus();
        }
        ::DeleteFileA(szTemp);
        return fail(0x404AF, strPath);
    }
    if (!::SetFileAttributesA(szTemp, FILE_ATTRIBUTE_NORMAL)) {
        ::DeleteFileA(szTemp);
        return fail(0x4003E, szTemp);
    }
    if (!::DeleteFileA(szTemp)) return fail(0x4003E, szTemp);
    BGB_CZum* pZum = pDoc->GetZum();
    if (pZum) {
        // The temporary file's path and name are cleared before the name data is set, so that the
        // new drawing does not carry them.
        pZum->SetPath("");
        pZum->SetFileName("");
        bgblzumSetNameData(pZum);
        pDoc->SetPathName(pZum->GetFileName(), FALSE);
        CQuonUtility::ApplyNewDrawingSettings(pZum, pDialog);
    }
    if (m_pRecentFileList)
        for (int i = 0; i < 4 && i < m_pRecentFileList->GetSize(); ++i) (*m_pRecentFileList)[i] = mru[i];
    pDoc->ClearPathName();
    if (pZum) {
        // Done after the settings were applied, so those changes do not make the new drawing count
        // as edited.
        pZum->SetStill(TRUE);
        pZum->SetSourcePath("");
        pDoc->SetTitle(nullptr);
    }
    return TRUE;
}

// Works from the last component upwards, asking the file system for each stored name.
// "C:\PROGRA~1\ab.dat" yields "ab.dat", then "Program Files", and leaves "C:"; the parts are then
// joined in reverse order.
CString CVelkApp::RebuildLongPathName(const CString& strName)
{
    const int nLen = strName.GetLength();
    std::vector<int> pos;
    for (int i = nLen - 1; i >= 0; --i)
        if (strName[i] == '\\') {
            pos.push_back(i);
            // Stops at the root backslash of a drive path (index 2) or at the second leading
            // backslash of a network path (index 1).
            if (i < 3) break;
        }
    if (pos.empty()) return strName;
    if (nLen >= 2 && strName[0] == '\\' && strName[1] == '\\') {
        // the server and the share stay as they are
        if (pos.size() < 2) return strName;
        // For "\\srv\sh\d\f" the positions are 10, 8, 5 and 1; dropping the last two leaves "f"
        // and "d" to look up and "\\srv\sh" as the head.
        pos.resize(pos.size() - 2);
    }
    CString strHead = strName;
    std::vector<CString> comps;
    for (int p : pos) {
        CString strComp = strHead.Mid(p + 1);
        WIN32_FIND_DATAA fd;
        HANDLE h = ::FindFirstFileA(strHead, &fd);
        if (h == INVALID_HANDLE_VALUE) return strName;
        ::FindClose(h);
        // A stored name shorter than the given one ends the walk: this level and those above stay
        // as given, while the levels below keep their stored names.
        if ((int)strlen(fd.cFileName) < strComp.GetLength()) break;
        comps.push_back(fd.cFileName);
        strHead = strHead.Left(p);
    }
    CString strResult = strHead;
    for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
        strResult += "\\";
        strResult += *it;
    }
    return strResult;
}

// ---------------------------------------------------------------------------
// The drawing file prompt

BOOL CVelkApp::PromptFileName(CString& strPath, UINT nIDSTitle, DWORD dwFlags, BOOL bOpen, CDocTemplate* pTemplate,
                              BOOL* pReadOnly, std::vector<CString>* pPaths)
{
    CString strDefExt;
    if (pTemplate) pTemplate->GetDocString(strDefExt, CDocTemplate::filterExt);
    CVelkFileDialog dlg(bOpen ? CVelkFileDialog::KIND_OPEN : CVelkFileDialog::KIND_SAVE, bOpen,
                        strDefExt.IsEmpty() ? nullptr : (LPCSTR)strDefExt, nullptr,
                        dwFlags | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    CString strTitle;
    strTitle.LoadString(nIDSTitle);
    dlg.m_ofn.lpstrTitle = strTitle;
    CString strFolder;
    if (!bOpen) {
        // A save has exactly one target, whatever flags the caller passed.
        dlg.m_ofn.Flags &= ~OFN_ALLOWMULTISELECT;
        char szDrive[_MAX_DRIVE] = "", szDir[_MAX_DIR] = "", szName[_MAX_FNAME] = "", szExt[_MAX_EXT] = "";
        // A path of MAX_PATH or more is not split, so the prompt starts with an empty name in the
        // default folder.
        if (strPath.GetLength() < MAX_PATH) _splitpath(strPath, szDrive, szDir, szName, szExt);
        strFolder = CString(szDrive) + szDir;
        // the name without its extension, cut to the field (never inside a
        // double-byte character)
        const size_t n = Cp932FitLen(szName, dlg.m_ofn.nMaxFile - 1);
        memcpy(dlg.m_ofn.lpstrFile, szName, n);
        dlg.m_ofn.lpstrFile[n] = 0;
    } else if (pReadOnly) {
        dlg.m_ofn.Flags &= ~OFN_HIDEREADONLY;
    }
    // Opening always comes here with an empty folder, and saving does when strPath has none; both
    // then start in the user's default directory.
    if (strFolder.IsEmpty()) {
        BGB_sCSys.m_userSet.GetDefDirectory(&strFolder, 0);
        if (!strFolder.IsEmpty()) ::SetCurrentDirectoryA(strFolder);
    }
    dlg.m_ofn.lpstrInitialDir = strFolder.IsEmpty() ? nullptr : (LPCSTR)strFolder;
    for (;;) {
        if (dlg.DoModal() != IDOK) return FALSE;
        if (bOpen) break;
        const CString strChosen = dlg.GetPathName();
        // A new name or an existing file that is not a Velk drawing ends the loop.
        if (lfileCheckPath(strChosen) == -1 || !BFL_CVelkZumen::IsVelkFamily(strChosen)) break;
        // a Velk drawing is never overwritten: another name, or nothing
        bmsgSet(0x40584, 0, "QuonCnv", "VELK図面", nullptr);
        if (bmsgDispMsgBox(0) != IDYES) return FALSE;
    }
    m_nFileFilterIndex = dlg.GetFilterIndex();
    if (!bOpen) {
        strPath = dlg.GetPathName();
        return TRUE;
    }
    if (pReadOnly) *pReadOnly = dlg.GetReadOnlyPref();
    strPath = dlg.GetPathName();
    // Without a list to fill, the single path in strPath is the whole result and is not checked
    // for existence.
    if (strPath.IsEmpty() || !pPaths) return TRUE;
    std::vector<CString> chosen;
    if (!(dlg.m_ofn.Flags & OFN_ALLOWMULTISELECT)) {
        chosen.push_back(strPath);
    } else {
        POSITION pos = dlg.GetStartPosition();
        while (pos) {
            CString p = dlg.GetNextPathName(pos);
            // "C:\\name": the doubled backslash after the drive goes
            if (p.GetLength() > 3 && p[1] == ':' && p[2] == '\\' && p[3] == '\\') p = p.Left(3) + p.Mid(4);
            chosen.push_back(p);
        }
    }
    // The first missing file ends the prompt with FALSE. Paths before it are already in pPaths, so
    // a caller must go by the result and not by the list, as OnFileOpenCmd does.
    for (const CString& p : chosen) {
        if (lfileCheckPath(p) == -1) {
            bmsgSet(0x90015, 0, (LPCSTR)p, nullptr);
            bmsgDispMsgBox(0);
            return FALSE;
        }
        pPaths->push_back(p);
    }
    return TRUE;
}
