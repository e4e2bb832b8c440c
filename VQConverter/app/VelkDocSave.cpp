// CVelkDoc: saving as a Quon drawing or template, the save commands, the
// close question and closing the drawing. Only the native formats are
// written (".qns" drawings and ".qnt" templates); any other name is refused.
#include "VelkDoc.h"
#include "BDWF_CCenter.h"
#include <string.h>
#include "VelkBase.h"
#include "VelkApp.h"
#include "VelkMainFrm.h"
#include "VelkDocShell.h"
#include "QuonUtility.h"
#include "NXBZLINK/BFL_CZum.h"
#include "NXBZLINK/bzl.h"
#include "NXBCMDLB/BIF_CSaveZumen.h"
#include "NXBGENRL/bgnl.h"
#include "NXBCOMMN/BGB_CWin.h"
#include "VelkPrintCtrl.h"
#include <vector>

// Saves a drawing to a file and takes it down when its document closes. The save commands and the
// close question first collect the save information, then DoFileSave and DoSave settle the path,
// and OnSaveDocument runs SaveBody, which writes the file and moves the file lock. m_nSaveTarget
// carries the result of the access check to DoFileSave, and m_strSavedLock remembers the path
// locked last until closing releases it. The history entry is made before the write, so a failed
// save has to take it back. OnCloseDocument hides the windows and lets ExitZumen end the drawing
// before the base class closes the document.
static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {

const char s_szTemplateSave[] = "テンプレート保存";

// Auto-save is suspended for the duration of an operation here.
class AutoSavePause {
public:
    AutoSavePause()
    {
        // The cast gives null when the main window is of another class; the pause then does
        // nothing.
        m_pFrame = DYNAMIC_DOWNCAST(CVelkMainFrame, AfxGetMainWnd());
        if (m_pFrame) m_pFrame->StopAutoSaveTimer();
    }
    ~AutoSavePause()
    {
        // The main window may have gone or changed meanwhile, so the stored pointer is used only
        // if it is still the main window.
        if (m_pFrame && AfxGetMainWnd() == m_pFrame) m_pFrame->StartAutoSaveTimer();
    }

private:
    CVelkMainFrame* m_pFrame;
};

// Pairs the begin and end calls by scope, so the early returns of the save commands end the period
// too.
class NotCommand {
public:
    explicit NotCommand(int n) { BTM_CWorkingTimeMng::Instance()->BeginNotCommand(n); }
    ~NotCommand() { BTM_CWorkingTimeMng::Instance()->EndNotCommand(); }
};

bool IsDrawingOrTemplateName(const char* pszPath)
{
    // Kind 1 is a drawing and kind 2 a template; DoSave prepares the drawing as a template for
    // kind 2.
    int n = BFL_CZum::CheckExtention(pszPath, 0);
    return n == 1 || n == 2;
}

// An empty path means there is no work file. Clearing the path afterwards keeps the drawing from
// naming a deleted file.
void DeleteWorkFile(BGB_CZum* pZum)
{
    if (pZum->GetWorkPath()[0]) ::DeleteFileA(pZum->GetWorkPath());
    pZum->SetWorkPath("");
}

} // namespace

// Copies the fields into the dialog and back again only on OK. Edition, date and time go in but
// are not taken back.
int CVelkSaveInfo::DoModal()
{
    BIF_CSaveZumen dlg(AfxGetMainWnd());
    dlg.m_strZumenName = strZumenName;
    dlg.m_strHistName = strHistName;
    dlg.m_strComment = strComment;
    dlg.m_strEdition = strEdition;
    dlg.m_strDate = strDate;
    dlg.m_strTime = strTime;
    // The dialog numbers its keys from 1: strKeys[0] is key 1 and strKeys[3] is key 4.
    for (int k = 0; k < 4; ++k) dlg.m_keyDlg.SetKey(k + 1, strKeys[k]);
    if (dlg.DoModal() != IDOK) return IDCANCEL;
    strZumenName = dlg.m_strZumenName;
    strHistName = dlg.m_strHistName;
    strComment = dlg.m_strComment;
    bKeysChanged = dlg.m_bKeysChanged;
    for (int k = 0; k < 4; ++k) strKeys[k] = dlg.m_keyDlg.GetKey(k + 1);
    return IDOK;
}

// ---------------------------------------------------------------------------
// Writing

BOOL CVelkDoc::OnSaveDocument(LPCSTR lpszPathName)
{
    // A null path names no file, so the base class handles it and SaveBody is not run.
    if (!lpszPathName) return COleServerDoc::OnSaveDocument(nullptr);
    m_bSaving = 1;
    BOOL b = VelkRunFiltered([&]() -> BOOL { return SaveBody(lpszPathName); });
    m_bSaving = 0;
    return b;
}

// Writes the file first, then settles the locks, and clears the change flags last. An early return
// therefore leaves the drawing marked as changed.
BOOL CVelkDoc::SaveBody(LPCSTR pszPath)
{
    BGB_CZum* pZum = GetZum();
    if (!pZum) return FALSE;
    AutoSavePause pause;
    // The failed save takes back the history entry that was written for it
    // (and only such an entry: one read from the file stays).
    auto failTail = [&]() -> BOOL {
        // With three entries, the last is removed only if it is edition 3 and was marked as
        // written for this save.
        int nCount = pZum->GetHistCount();
        BGB_ZumHist h;
        if (nCount > 0 && pZum->IsHistWritten() && pZum->GetZumHist(&h) && (int)h.edition == nCount)
            pZum->RemoveLastHist();
        return FALSE;
    };
    // Only kind 0 with a drawing or template name goes on to the write; every other kind ends in
    // failTail.
    unsigned nKind = CQuonUtility::GetFileKind(pszPath);
    if (nKind == 0 && !IsDrawingOrTemplateName(pszPath)) {
        // neither a drawing nor a template name: nothing is written
        bmsgSet(BZL_MSG_WRITE, 0, pszPath, nullptr);
        ReportLibraryMessage();
        return failTail();
    }
    if (nKind == 8 || nKind == 9) {
        ReportLibraryMessage();
        return failTail();
    }
    if (nKind != 0) {
        // foreign export formats: only with the write password, which
        // this system does not keep
        ReportLibraryMessage();
        return failTail();
    }
    pZum->CreateHistFile();
    auto writeFailed = [&]() -> BOOL {
        DeleteWorkFile(pZum);
        // a job learns why its drawing was not written: its target is
        // locked by another (10), or it could not be written (12)
        BOP_CManager* pMgr = BOP_CManager::Instance();
        if (pMgr->IsJobMode()) {
            DWORD dwMsg = bmsgGetMsgNo();
            pMgr->ReportAbortEnd(dwMsg == BZL_MSG_LOCKED || dwMsg == BZL_MSG_LOCKED_ANON ? 10 : 12);
        }
        ReportLibraryMessage();
        return failTail();
    };
    if (!bzlZumWrite(pszPath, pZum)) return writeFailed();
    char szHolder[BFL_LOCK_HOLDER_MAX + 1] = "";
    int nLock = BFL_CZum::IsLocked(pszPath, szHolder);
    if (nLock == -2) return writeFailed();
    // An unlocked target is locked for this document once it has been written, and the drawing
    // stops being read-only.
    if (nLock == 0) {
        BFL_CZum::Lock(pszPath);
        pZum->SetReadOnly(FALSE);
    }
    CString strFormer = pZum->GetPath();
    // Windows file names ignore case, so a path that differs only in case is the same file and
    // keeps its lock.
    if (!strFormer.IsEmpty() && strFormer.CompareNoCase(pszPath) != 0) {
        if (BFL_CZum::IsLocked(strFormer, szHolder) == 2 && !BFL_CZum::UnlockIfMine(strFormer))
            return writeFailed();
    }
    // the path this document locked last is let go when it closes
    if (!m_strSavedLock.IsEmpty() && m_strSavedLock.CompareNoCase(pszPath) != 0 &&
        m_strSavedLock.CompareNoCase(strFormer) != 0)
        BFL_CZum::UnlockIfMine(m_strSavedLock);
    // Kept for the next save and for ExitZumen. After a save to one path and then to another, the
    // lock on the first is let go by the second save.
    m_strSavedLock = pszPath;
    DeleteWorkFile(pZum);
    pZum->UndoReset(0);
    pZum->SecureReset();
    pZum->SetChanged(FALSE);
    pZum->SetHeadChanged(FALSE);
    pZum->SetPaperChanged(FALSE);
    pZum->SetEmptyFile(FALSE);
    // ExitZumen empties a file again while this flag and the drawing's empty-file flag are set, so
    // both must be cleared once real content is saved.
    m_bFilledEmpty = FALSE;
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CVelkDoc::ReplaceExtension(CString& strName)
{
    if (strName.IsEmpty()) return;
    int nDot = strName.ReverseFind('.');
    int nSlash = strName.ReverseFind('\\');
    // A dot counts only after the last backslash: "C:\work\plan.dxf" becomes "C:\work\plan.qns",
    // while "C:\a.b\plan" gets ".qns" appended.
    if (nDot > nSlash && nDot >= 0) strName = strName.Left(nDot);
    strName += ".qns";
}

// Returns TRUE for a duplicate, which callers treat as a reason to stop. bShow decides only
// whether the user is told.
BOOL CVelkDoc::CheckDuplicateOpen(const char* pszPath, BOOL bShow)
{
    if (!bgblzumCheckDuplicateOpen(pszPath, m_wZid)) return FALSE;
    if (bShow) {
        bmsgSet(0x4003A, 0, pszPath, nullptr);
        bmsgDispMsgBox(0);
    }
    return TRUE;
}

// An empty or null path asks the user for a name; a given path skips the prompt but still passes
// the duplicate check. With bReplace the document takes over the new path, otherwise the file is a
// copy.
BOOL CVelkDoc::DoSave(LPCSTR lpszPathName, BOOL bReplace)
{
    BGB_CZum* pZum = GetZum();
    if (!pZum) return FALSE;
    AutoSavePause pause;
    CString strNew = lpszPathName;
    CString strFormer = pZum->GetPath();
    if (strNew.IsEmpty()) {
        strNew = m_strPathName;
        if (bReplace && strNew.IsEmpty()) {
            // The proposal comes from the drawing name, or from the file name when cleaning leaves
            // nothing of the former.
            strNew = CQuonUtility::CleanFileName(pZum->GetZumenName());
            if (strNew.IsEmpty()) strNew = CQuonUtility::CleanFileName(pZum->GetFileName());
            CString strExt;
            if (m_pDocTemplate && m_pDocTemplate->GetDocString(strExt, CDocTemplate::filterExt) &&
                !strExt.IsEmpty())
                strNew += strExt;
        }
        int nExt = BFL_CZum::CheckExtention(strNew, 0);
        // A proposal with a foreign extension or none is turned into a ".qns" name before the
        // prompt.
        if (nExt != 1 && nExt != 2) ReplaceExtension(strNew);
        CVelkApp* pApp = VelkGetApp();
        for (;;) {
            if (!pApp || !pApp->PromptFileName(strNew, bReplace ? 2030 : AFX_IDS_SAVEFILECOPY,
                                               OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, m_pDocTemplate, nullptr,
                                               nullptr))
                return FALSE;
            bool bSame = strNew.CompareNoCase(strFormer) == 0;
            // The drawing's present path is checked with other arguments than a new one. Result 1
            // accepts the name, 0 asks again with it, -3 shows a message and proposes the former
            // path, and anything else gives up.
            int nCheck = CQuonUtility::CheckFileAccess(strNew, bSame ? 1 : 2, bSame ? 1 : 0, this);
            if (nCheck == 1) break;
            if (nCheck == 0) continue;
            if (nCheck == -3) {
                bmsgSet(0x4049C, 0, (LPCSTR)strNew, nullptr);
                bmsgDispMsgBox(0);
                strNew = strFormer;
                ReplaceExtension(strNew);
                continue;
            }
            return FALSE;
        }
    }
    if (CheckDuplicateOpen(strNew, TRUE)) return FALSE;
    // The preparation changes the drawing itself, so it has to come before the write for the file
    // to contain it.
    if (BFL_CZum::CheckExtention(strNew, 0) == 2 && !PrepareTemplate(pZum)) return FALSE;
    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    BOOL bSaved = OnSaveDocument(strNew);
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    if (!bSaved) return FALSE;
    if (bReplace) {
        // The lower-case copy serves only the extension check; the document keeps the spelling the
        // user chose.
        CString strLower = strNew;
        strLower.MakeLower();
        int nKind = BFL_CZum::CheckExtention(strLower, 1);
        if (nKind == 1 || nKind == 2) {
            SetPathName(strNew, TRUE);
            // The history entry now belongs to a finished save. With the mark cleared, a later
            // failed save will not remove it.
            pZum->SetHistWritten(FALSE);
        } else if (nKind != 0) {
            AfxGetApp()->AddToRecentFileList(strNew);
        }
    } else {
        pZum->SetHistWritten(FALSE);
    }
    return TRUE;
}

BOOL CVelkDoc::DoFileSave()
{
    DWORD dwAttr = ::GetFileAttributesA(m_strPathName);
    // A file with the read-only attribute cannot be overwritten, so the user is asked for another
    // name.
    if (!m_strPathName.IsEmpty() && dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & FILE_ATTRIBUTE_READONLY))
        return DoSave(nullptr, TRUE);
    // Results 0 and -3 of the access check also lead to the prompt. An empty path passes this
    // test, but DoSave prompts for it anyway.
    if ((m_strPathName.IsEmpty() || IsDrawingOrTemplateName(m_strPathName)) && m_nSaveTarget != 0 &&
        m_nSaveTarget != -3)
        return DoSave(m_strPathName, TRUE);
    return DoSave(nullptr, TRUE);
}

// ---------------------------------------------------------------------------
// The save-information dialog and the save commands

BOOL CVelkDoc::EditSaveInfo(BGB_CZum* pZum, CVelkSaveInfo& dlg, BOOL bKeep, BOOL bForce)
{
    (void)bKeep;
    // Fills the dialog from the drawing and writes the answers back after OK. A cancel returns
    // FALSE before the drawing's name, author, history or keys are touched.
    if (!pZum) return FALSE;
    if (pZum->IsXYSheetEditing(false, true)) {
        bmsgSet(0x90048, 0, "保存", nullptr);
        if (bmsgDispMsgBox(0) != IDOK) return FALSE;
    }
    // Here the save goes on without a dialog and without a new history entry.
    if (pZum->IsStill() && !pZum->GetHistoryKeeping()) return TRUE;
    dlg.strZumenName = pZum->GetZumenName();
    BGB_ZumHist hist = {};
    BOOL bPrev = FALSE;
    DWORD dwNext = pZum->GetNextEdition(&bPrev);
    // The previous entry supplies the name and comment the user starts from.
    if (bPrev && pZum->GetZumHist(&hist)) {
        dlg.strHistName = hist.name;
        dlg.strComment = hist.comment;
    }
    // For the first edition the author's name replaces the proposal, unless an earlier entry
    // exists and bForce is off.
    if (dwNext == 1 && (bForce || !bPrev)) dlg.strHistName = pZum->GetAuthorName();
    dlg.strEdition.Format("%d", (int)dwNext);
    for (int k = 0; k < 4; ++k) dlg.strKeys[k] = pZum->GetDrawingKey(k + 1);
    if (dlg.strDate.IsEmpty() || dlg.strTime.IsEmpty()) {
        SYSTEMTIME st;
        ::GetLocalTime(&st);
        // The date is padded with blanks and the time with zeros: 5 March 2024 at 9:05 gives "2024
        // 3 5" and "0905".
        dlg.strDate.Format("%u%2u%2u", (unsigned)st.wYear, (unsigned)st.wMonth, (unsigned)st.wDay);
        dlg.strTime.Format("%02u%02u", (unsigned)st.wHour, (unsigned)st.wMinute);
    }
    if (bgbRunModal([&] { return dlg.DoModal(); }) == IDCANCEL) return FALSE;
    pZum->SetZumenName(dlg.strZumenName);
    // Save As always takes the entered name as author; a plain save does so only for a first
    // edition that has no author yet.
    if (bForce || (dwNext == 1 && !pZum->GetAuthorName()[0])) pZum->SetAuthorName(dlg.strHistName);
    BGB_ZumHist h = {};
    h.edition = dwNext;
    // lstrcpynA cuts longer text to the size of the field and keeps the terminating zero.
    lstrcpynA(h.name, dlg.strHistName, sizeof h.name);
    lstrcpynA(h.date, dlg.strDate, sizeof h.date);
    lstrcpynA(h.time, dlg.strTime, sizeof h.time);
    lstrcpynA(h.comment, dlg.strComment, sizeof h.comment);
    pZum->SetZumHist(h);
    // The mark lets a failing SaveBody recognise this entry as its own and remove it.
    pZum->SetHistWritten(TRUE);
    if (dlg.bKeysChanged)
        for (int k = 0; k < 4; ++k) pZum->SetDrawingKey(dlg.strKeys[k], k + 1);
    return TRUE;
}

void CVelkDoc::OnFileSave()
{
    BGB_CZum* pZum = GetZum();
    if (!pZum) return;
    AutoSavePause pause;
    NotCommand nc(8);
    m_nSaveTarget = 1;
    if (pZum->GetPath()[0]) {
        int n = CQuonUtility::CheckFileAccess(pZum->GetPath(), 1, 1, this);
        // Results 1, 0 and -3 go on, the last two to a prompt in DoFileSave. Any other result ends
        // the command.
        if (n != -3 && n != 0 && n != 1) return;
        m_nSaveTarget = n;
    }
    CVelkSaveInfo dlg;
    if (!EditSaveInfo(pZum, dlg, TRUE, FALSE)) return;
    DoFileSave();
    // The check result holds for this one save and must not steer a later one.
    m_nSaveTarget = 1;
}

void CVelkDoc::OnFileSaveAs()
{
    BGB_CZum* pZum = GetZum();
    if (!pZum) return;
    AutoSavePause pause;
    NotCommand nc(8);
    CVelkSaveInfo dlg;
    // The last argument forces the author's name to follow the dialog, unlike in a plain save.
    if (!EditSaveInfo(pZum, dlg, TRUE, TRUE)) return;
    DoSave(nullptr, TRUE);
}

void CVelkDoc::OnFileClose()
{
    COleServerDoc::OnFileClose();
}

// Each option bit keeps a setting of the drawing: 1 the scale, 2 the paper, 8 the history keeping.
// A clear bit puts the system default in its place.
BOOL CVelkDoc::PrepareTemplate(BGB_CZum* pZum)
{
    if (!pZum) return FALSE;
    BCT_CManager* pMgr = BCT_CManager::Instance();
    const DWORD dwOpt = pMgr->GetOption();
    pZum->SetTemplateOption(dwOpt, pMgr->GetOptionValue());
    if (!(dwOpt & 1)) pZum->SetZumenScale(BGB_sCSys.m_defScale.numer, BGB_sCSys.m_defScale.denom);
    if (!(dwOpt & 2)) {
        // A negative default means no size is set, and the drawing's own size is used below.
        if (BGB_sCSys.m_chDefPaperSize >= 0) pZum->SetPaperSize(BGB_sCSys.m_chDefPaperSize);
        tagRAREA a;
        if (bgbGetStdPaper(pZum->GetPaperSize(), &a)) {
            // The scale has to be settled by now, because the paper area is multiplied by its
            // denominator: 420 by 297 at 1:100 becomes 42000 by 29700.
            const double d = (double)pZum->GetZumenScale().denom;
            a.left *= d;
            a.bottom *= d;
            a.right *= d;
            a.top *= d;
            pZum->SetPaperArea(a);
        }
    }
    // the template shows the layers that hold figures
    BBATR_CLayerBool used;
    bgnlResearchUsedLayer(pZum, &used, 0, false);
    pZum->LayerTpltInit(used.Data());
    if (!(dwOpt & 8)) pZum->SetHistoryKeeping(BGB_sCSys.m_byDefHistKeep);
    return TRUE;
}

void CVelkDoc::SaveAsTemplate()
{
    BGB_CZum* pZum = GetZum();
    if (!pZum) return;
    AutoSavePause pause;
    if (pZum->IsXYSheetEditing(false, true)) {
        bmsgSet(0x90048, 0, "保存", nullptr);
        if (bmsgDispMsgBox(0) != IDOK) return;
    }
    NotCommand nc(8);
    BCT_CManager* pMgr = BCT_CManager::Instance();
    CString strPath = pMgr ? pMgr->GetSaveFilePath() : CString();
    if (strPath.IsEmpty() || !PrepareTemplate(pZum)) return;
    // The entry and the count are noted before any change, so that a failed write can be undone
    // below.
    BGB_ZumHist before = {};
    BOOL bHadHist = pZum->GetZumHist(&before);
    int nCountBefore = pZum->GetHistCount();
    BOOL bPrev = FALSE;
    DWORD dwNext = pZum->GetNextEdition(&bPrev);
    if (pZum->GetHistoryKeeping() || dwNext == 1) {
        BGB_ZumHist h = {};
        if (!bPrev) {
            h.edition = dwNext;
            lstrcpynA(h.comment, s_szTemplateSave, sizeof h.comment);
        } else {
            // An earlier entry is amended, not replaced: its comment gains the template note on a
            // new line, unless the note is already in it.
            h = before;
            if (!h.comment[0]) {
                lstrcpynA(h.comment, s_szTemplateSave, sizeof h.comment);
            } else if (!strstr(h.comment, s_szTemplateSave)) {
                CString c = h.comment;
                c += "\r\n";
                c += s_szTemplateSave;
                lstrcpynA(h.comment, c, sizeof h.comment);
            }
        }
        pZum->SetZumHist(h);
        pZum->SetHistWritten(TRUE);
    }
    if (OnSaveDocument(strPath)) {
        SetPathName(strPath, TRUE);
        return;
    }
    // the history as it was
    while (pZum->GetHistCount() > nCountBefore) pZum->RemoveLastHist();
    // The entry may have been amended in place, or removed by the failing SaveBody, so removing
    // surplus entries alone would not bring it back.
    if (bHadHist) pZum->SetZumHist(before);
}

// ---------------------------------------------------------------------------
// Closing

BOOL CVelkDoc::CanCloseFrame(CFrameWnd* pFrame)
{
    UpdateAllItems(nullptr);
    return COleServerDoc::CanCloseFrame(pFrame);
}

BOOL CVelkDoc::SaveModified()
{
    // With a client site the drawing belongs to a container, so no question is asked. Unless it is
    // active in place, the embedding is brought up to date here.
    if (m_lpClientSite) {
        if (!m_pInPlaceFrame) {
            UpdateModifiedFlag();
            SaveEmbedding();
        }
        return TRUE;
    }
    BGB_CZum* pZum = GetZum();
    if (!pZum) return TRUE;
    if (pZum->IsSkipOnce()) {
        // The flag lets one close pass without the question and is used up by it.
        pZum->SetSkipOnce(FALSE);
        return TRUE;
    }
    if (!pZum->IsModified()) return TRUE;
    AutoSavePause pause;
    CString strName = pZum->GetPath();
    if (strName.IsEmpty()) strName = m_strTitle;
    bmsgSet(0x40024, 0, (LPCSTR)strName, nullptr);
    int nAnswer = bmsgDispMsgBox(0);
    auto serverLine = [&] {
        // The command line is sent only when the document is open as a server, after a No as well
        // as after a save attempt.
        if (!m_bServerOpen) return;
        static char s_szLine[] = "selectio 105";
        tagBMC_MainCtlInputParm parm = {};
        parm.dwKind = 1;
        parm.pszCmd = s_szLine;
        bmainControl(&parm);
    };
    if (nAnswer == IDNO) {
        pZum->SetDiscard(TRUE);
        serverLine();
        UpdateAllItems(nullptr);
        return TRUE;
    }
    // Any answer but Yes or No returns FALSE, which keeps the document open.
    if (nAnswer != IDYES) return FALSE;
    if (pZum->GetPath()[0]) {
        int n = CQuonUtility::CheckFileAccess(pZum->GetPath(), 1, 1, this);
        // These results go on to the save, as in OnFileSave. With -2 and -1 the document stays
        // open; other results let it close without a save.
        if (n == -3 || n == 0 || n == 1)
            m_nSaveTarget = n;
        else if (n == -2 || n == -1)
            return FALSE;
        else
            return TRUE;
    }
    CVelkSaveInfo dlg;
    if (!EditSaveInfo(pZum, dlg, FALSE, FALSE)) return FALSE;
    BOOL b = DoFileSave();
    serverLine();
    UpdateAllItems(nullptr);
    // A failed or cancelled save returns FALSE and so stops the close.
    return b;
}

void CVelkDoc::OnCloseDocument()
{
    // While the drawing is active in place and still has a view, the call does nothing.
    if (IsInPlaceActive() && GetFirstViewPosition()) return;
    if (bgbGetZumCount() >= 2) MakeNextDrawingCurrent();
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        // GetNextView moves the position on before the view is dealt with, so the loop does not
        // depend on the view afterwards.
        CView* pView = GetNextView(pos);
        if (CFrameWnd* pFrame = pView ? pView->GetParentFrame() : nullptr)
            if (pFrame->GetSafeHwnd()) pFrame->ShowWindow(SW_HIDE);
        if (CVelkView* pVelk = DYNAMIC_DOWNCAST(CVelkView, pView)) pVelk->ExitWin();
    }
    // the overview and magnifier go while the drawing id is still known
    DestroySubWindows(nullptr);
    // A successful ExitZumen has given up this document's own reference, so a count above zero
    // belongs to other holders.
    if (ExitZumen() && m_refAccess.GetRefCount() != 0) {
        // others still hold the drawing: the document stays open
        bool bOtherVisible = false;
        WORD ids[512];
        int n = bgbGetZumIds(ids, 512);
        for (int i = 0; i < n && !bOtherVisible; ++i) {
            BGB_CZum* z = bgbZidToPtr(ids[i]);
            bOtherVisible = z && !z->IsHidden();
        }
        CWnd* pMain = AfxGetMainWnd();
        // With no visible drawing left, the main window gets the menu from the resources. SetMenu
        // does not destroy the menu it replaces, so the old one is destroyed here.
        if (!bOtherVisible && pMain && pMain->GetSafeHwnd()) {
            HMENU hOld = ::GetMenu(pMain->GetSafeHwnd());
            HMENU hMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(128));
            if (hMenu && ::SetMenu(pMain->GetSafeHwnd(), hMenu) && hOld) ::DestroyMenu(hOld);
        }
        return;
    }
    COleServerDoc::OnCloseDocument();
}

void CVelkDoc::MakeNextDrawingCurrent()
{
    CMDIFrameWnd* pMain = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
    HWND hClient = pMain ? pMain->m_hWndMDIClient : nullptr;
    if (!hClient) return;
    auto active = [&] { return (HWND)::SendMessageA(hClient, WM_MDIGETACTIVE, 0, 0); };
    auto frameOf = [](HWND h) { return DYNAMIC_DOWNCAST(CVelkChildFrame, CWnd::FromHandlePermanent(h)); };
    HWND hFirst = active();
    CVelkChildFrame* pChild = frameOf(hFirst);
    // If the active window shows another drawing, there is nothing to move away from.
    if (!pChild || pChild->GetZumId() != m_wZid) return;
    // on through the window order to the next frame of another visible
    // drawing that shows an ordinary drawing window (at most once round)
    int nChildren = 0;
    // The number of child windows limits the search, so it ends even if the starting window never
    // becomes active again.
    for (HWND h = ::GetWindow(hClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) ++nChildren;
    for (int i = 0; i < nChildren; ++i) {
        ::SendMessageA(hClient, WM_MDINEXT, 0, 0);
        HWND h = active();
        if (!h || h == hFirst) return;
        CVelkChildFrame* p = frameOf(h);
        // This drawing may have several windows; all of them are passed over because they are
        // about to go.
        if (!p || p->GetZumId() == m_wZid) continue;
        BGB_CZum* z = bgbZidToPtr(p->GetZumId());
        BGB_CWin* w = z ? bgbWidToPtr(z, p->GetWinId()) : nullptr;
        if (!z || z->IsHidden() || !w || w->GetDispKind() != 0) continue;
        BGB_sCSys.SetCurZid(p->GetZumId(), p->GetWinId());
        return;
    }
}

BOOL CVelkDoc::ExitZumen()
{
    // An id of zero means the drawing has already ended, so a repeated call succeeds without doing
    // anything.
    if (!m_wZid) return TRUE;
    BGB_CZum* pZum = bgbZidToPtr(m_wZid);
    if (!pZum) {
        m_wZid = 0;
        return TRUE;
    }
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    if (!pCtrl) return FALSE;
    CString strPath;
    BOOL bEmpty = FALSE;
    std::vector<WORD> sections;
    // Whatever is needed later is copied now, under the lock, since pZum must not be used after
    // binitZumExit.
    m_refAccess.Lock();
    strPath = pZum->GetPath();
    bEmpty = pZum->IsEmptyFile() && m_bFilledEmpty;
    CQuonUtility::DiscardWorkFiles(pZum);
    if (BGB_CSide::GetKindOfPlan(pZum) == 1) sections = BGB_CSide::GetDanmenZids(pZum);
    m_refAccess.Unlock();
    CString strFilled = m_strFilledPath;
    pCtrl->DestroyDraftZum(m_wZid);
    CVelkPrintCtrl::ErasePreview(m_wZid);
    // with fewer than two drawings left the DWF tool bar goes out of sight
    if (BDWF_CCenter* pDwf = BDWF_CCenter::Get())
        if (bgbGetZumCount() - 1 < 2) pDwf->ShowToolBar(FALSE, FALSE);
    // On failure the id, the reference and the file locks are all kept, as the drawing still
    // exists.
    if (!binitZumExit(m_wZid, 0)) return FALSE;
    m_wZid = 0;
    m_refAccess.Decrement();
    // the cross-sections of a plan that ended are no longer linked to it
    for (WORD wSection : sections)
        if (CVelkDoc* pDoc = FindByZumId(wSection)) pDoc->SetTitle(nullptr);
    pCtrl->SweepDocPtr(this);
    // Up to three paths may be locked: the drawing's, the document's and the one saved last. They
    // are released only after the drawing has ended.
    if (!strPath.IsEmpty()) BFL_CZum::UnlockIfMine(strPath);
    if (!m_strPathName.IsEmpty()) BFL_CZum::UnlockIfMine(m_strPathName);
    if (!m_strSavedLock.IsEmpty()) BFL_CZum::UnlockIfMine(m_strSavedLock);
    m_strSavedLock.Empty();
    if (bEmpty && !strFilled.IsEmpty()) {
        // an empty file that was filled for the open and never saved is
        // empty again
        HANDLE h = ::CreateFileA(strFilled, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    }
    return TRUE;
}
