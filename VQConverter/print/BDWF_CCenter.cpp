// The DWF centre (BDWF_CCenter.h).
#include "BDWF_CCenter.h"
#include <memory>
#include <shlwapi.h>
#include "BRENORST/lfile.h"
#include "BRENORST/ltrace.h"
#include "NXBCMDLB/BIF_CPasswordDlg.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BOP_CManager.h"
#include "NXBCOMMN/bmsg.h"
#include "NXBLIBRY/blib.h"

namespace {

// AddHistory drops the oldest path once the list grows past this limit.
const size_t kMaxHistory = 10;

// The DWF temporary folder: "DWF\" in the program's temporary folder (""
// while that is not set up).
CString DwfTempFolder()
{
    CString temp = BGB_sCSys.GetDir_Temp();
    if (temp.IsEmpty()) return temp;
    // The result ends in exactly one added "DWF\" whichever form the folder has: "C:\T" and
    // "C:\T\" both give "C:\T\DWF\". The callers cut off the last character and rely on that final
    // backslash.
    if (temp.Right(1) != "\\") temp += "\\";
    return temp + "DWF\\";
}

CString FileNameOf(LPCSTR pszPath)
{
    CString s(pszPath);
    int n = s.ReverseFind('\\');
    return n >= 0 ? s.Mid(n + 1) : s;
}

int Message(DWORD dwMsg, LPCSTR pszArg)
{
    if (!bmsgSet(dwMsg, 20, pszArg, nullptr)) return 0;
    return bmsgDispMsgBox(0);
}

// A full path: a drive letter and a backslash, or a share.
BOOL IsAbsolute(const CString& s)
{
    // The length test comes first so that s[1] and s[2] exist; "C:\" is the shortest drive path
    // accepted, while "C:x" and "\x" are refused.
    return (s.GetLength() >= 3 && s[1] == ':' && s[2] == '\\') || s.Left(2) == "\\\\";
}

} // namespace

void* bdwfNewCenter()
{
    // An exception from the construction ends here and the caller gets null. The caller owns the
    // result and gives it back through bdwfDeleteCenter.
    try {
        return new BDWF_CCenter;
    } catch (...) {
        return nullptr;
    }
}

void bdwfDeleteCenter(void* pCenter)
{
    // The cast back to the real type is needed for the destructor to run; a null pointer does
    // nothing.
    delete static_cast<BDWF_CCenter*>(pCenter);
}

BOOL bdwfOnSetCursor(CWnd* pWnd)
{
    BDWF_CCenter* p = BDWF_CCenter::Get();
    return p && p->GetToolBar()->OnSetCursorFrom(pWnd);
}

BDWF_CCenter::BDWF_CCenter() : m_nMaxHistory(kMaxHistory) {}

BDWF_CCenter::~BDWF_CCenter()
{
    // The shared pointer is cleared only when it names this object, so destroying one centre does
    // not unregister another.
    if (BGB_sCSys.m_pDwfCenter == this) BGB_sCSys.m_pDwfCenter = nullptr;
}

BDWF_CCenter* BDWF_CCenter::Get()
{
    return static_cast<BDWF_CCenter*>(BGB_sCSys.m_pDwfCenter);
}

// --- forwarders --------------------------------------------------------------

void BDWF_CCenter::InitToolBar(CFrameWnd* pMainFrame)
{
    m_toolBar.Init(pMainFrame, this);
}

BOOL BDWF_CCenter::CloseToolBar()
{
    return m_toolBar.Close();
}

BOOL BDWF_CCenter::ShowToolBar(BOOL bShow, BOOL bDelay)
{
    return m_toolBar.Show(bShow, bDelay);
}

BOOL BDWF_CCenter::IsToolBarVisible()
{
    // IsWindowVisible also takes the parent windows into account, so the bar counts as hidden
    // while its frame is hidden.
    return m_toolBar.GetSafeHwnd() && ::IsWindowVisible(m_toolBar.GetSafeHwnd());
}

BOOL BDWF_CCenter::OpenDwf()
{
    return m_toolBar.OpenDwf();
}

void BDWF_CCenter::SaveToolBarState()
{
    if (m_toolBar.GetSafeHwnd()) m_toolBar.SaveState();
}

void BDWF_CCenter::CleanupTempFolder()
{
    ltraceCall("BDWF_CCenter::CleanupTempFolder");
    // only the last instance: when that cannot be told, another one may
    // still use the files
    char exe[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, exe, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    if (!blibIsLastInstance(exe, 1)) return;

    const CString folder = DwfTempFolder();
    if (folder.IsEmpty() || !IsAbsolute(folder)) return;
    char full[MAX_PATH], own[MAX_PATH];
    CString temp = BGB_sCSys.GetDir_Temp();
    // Full forms resolve "." and ".." parts, so the prefix comparison below compares real
    // locations and not spellings.
    if (!IsAbsolute(temp) || !GetFullPathNameA(folder, MAX_PATH, full, nullptr) ||
        !GetFullPathNameA(temp, MAX_PATH, own, nullptr))
        return;
    CString f(full), t(own);
    // With the closing backslashes the prefix test matches whole folder names; without them
    // "C:\Temp" would also match "C:\Temp2\DWF".
    if (f.Right(1) != "\\") f += "\\";
    if (t.Right(1) != "\\") t += "\\";
    // never a root, and only inside the program's own temporary folder
    const bool bRoot = PathIsRootA(f) != FALSE;
    // A temporary folder of up to three characters is a drive root such as "C:\" and is refused.
    // The folder must also be longer than the temporary folder and begin with it, ignoring case:
    // "C:\T\DWF\" (9 characters) passes against "C:\T\" (5).
    if (bRoot || t.GetLength() <= 3 || f.GetLength() <= t.GetLength() ||
        _strnicmp(f, t, t.GetLength()) != 0)
        return;
    if (lfileCheckPath(f.Left(f.GetLength() - 1)) != 1) return;
    DWORD attr = GetFileAttributesA(f);
    // A junction or link may lead outside the temporary folder, so it is left alone.
    if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_REPARSE_POINT)) return;
    bdwfRemoveFolderTree(f.Left(f.GetLength() - 1));
}

// --- for the tool bar ----------------------------------------------------------

UINT BDWF_CCenter::AddDwf(LPCSTR pszPath)
{
    if (!pszPath || !*pszPath) return 0;
    // A file that is already open keeps its id: it is not read again and its place in the history
    // does not change.
    if (BDWF_CManagerItem* p = m_manager.FindPath(pszPath)) return p->GetId();
    {
        // Opening for writing is only a probe that turns the common failures into their own
        // messages before any reading starts. The inner block closes the file again before
        // LoadDwf, so this handle cannot get in the reader's way.
        CFile file;
        CFileException ex;
        if (!file.Open(pszPath, CFile::modeWrite, &ex)) {
            switch (ex.m_cause) {
            case CFileException::accessDenied:
                break;   // a read-only file opens for reading
            case CFileException::fileNotFound:
                Message(BDWF_MSG_NOT_FOUND, pszPath);
                return 0;
            case CFileException::badPath:
                Message(BDWF_MSG_BAD_PATH, pszPath);
                return 0;
            case CFileException::sharingViolation:
                Message(BDWF_MSG_SHARING, pszPath);
                return 0;
            default:
                Message(BDWF_MSG_CANNOT_OPEN, pszPath);
                return 0;
            }
        }
    }
    UINT nId = LoadDwf(pszPath);
    if (!nId) return 0;
    m_sheetCtrl.AddDwf(nId);
    m_markupCtrl.AddDwf(nId);
    // The sheets are entered with their page sizes only; their drawing is made later, by
    // MakeSheetDisplay.
    if (BDWF_CManagerItem* p = m_manager.Find(nId))
        for (const auto& page : p->GetOutline().pages)
            m_sheetCtrl.AddSheet(nId, page.nId, BDWF_CRectangle{0, 0, page.width, page.height});
    AddHistory(pszPath);
    return nId;
}

// Reads the file in a loop that repeats only after a wrong password; any other outcome leaves it.
// Returns the id the manager gives the new item, or 0.
UINT BDWF_CCenter::LoadDwf(LPCSTR pszPath)
{
    CString temp;
    if (!GetTempFolder(&temp)) {
        Message(BDWF_MSG_READ_ERROR, "EC-001");
        return 0;
    }
    BDWF_CReadOption option;
    option.m_strTempFolder = temp;
    BOOL bRetry = FALSE;
    for (;;) {
        const BOOL bAsked = BDWF_CReaderTool::IsPasswordDWF(pszPath);
        if (bAsked) {
            // bRetry tells the dialog that an earlier password was refused. The tool bar becomes
            // the parent only if its window exists.
            BIF_CPasswordDlg dlg(bRetry, m_toolBar.GetSafeHwnd() ? &m_toolBar : nullptr);
            // Cancelling is no error: 0 goes back without a message.
            if (dlg.DoModal() != IDOK) return 0;
            option.m_strPassword = dlg.GetPassword();
            option.m_bPassword = TRUE;
        }
        // A new reader is made on each pass, so nothing of a failed attempt carries over except
        // the options.
        std::unique_ptr<BDWF_CReaderTool> reader(BDWF_CReaderTool::MakeReader());
        int r = reader->Read(pszPath, option);
        // Without bAsked the loop would repeat the same read endlessly, since no dialog would
        // supply another password.
        if (r == BDWF_READ_WRONG_PASSWORD && bAsked) {
            bRetry = TRUE;
            continue;
        }
        if (r == BDWF_READ_NOT_DWF) {
            Message(BDWF_MSG_NOT_DWF, pszPath);
            return 0;
        }
        if (r == BDWF_READ_BAD_VERSION) {
            Message(BDWF_MSG_VERSION, pszPath);
            return 0;
        }
        if (r != BDWF_READ_OK) {
            // a wrong password without a password asked for is an error too
            ShowError(BDWF_MSG_READ_ERROR, r);
            return 0;
        }
        // The reader is destroyed when this pass ends, so Setup has to take what the item needs
        // from it. Until Attach the item belongs to the unique_ptr, which deletes it if Setup
        // fails.
        auto item = std::make_unique<BDWF_CManagerItem>();
        int code = item->Setup(reader.get());
        if (code != 0) {
            ShowError(BDWF_MSG_READ_ERROR, code);
            return 0;
        }
        return m_manager.Attach(item.release());
    }
}

// Returns FALSE only when the file stays open: the user cancelled, or chose to save and the saving
// failed. bKind merely selects the wording of the question.
BOOL BDWF_CCenter::CloseDwf(UINT nId, BOOL bKind)
{
    BDWF_CManagerItem* p = m_manager.Find(nId);
    if (p && p->IsMarkupChanged()) {
        int a = Message(bKind ? BDWF_MSG_SAVE_QUESTION : BDWF_MSG_SAVE_QUESTION2, FileNameOf(p->GetPath()));
        if (a == IDCANCEL) return FALSE;
        // the markups stay with the open file when they could not be saved
        if (a == IDYES && !SaveMarkups(nId, std::vector<UINT>())) return FALSE;
    }
    // The two controls let go of the file before the manager drops its item, the reverse of the
    // order in AddDwf.
    m_sheetCtrl.RemoveDwf(nId);
    m_markupCtrl.RemoveDwf(nId);
    m_manager.Detach(nId);
    return TRUE;
}

BOOL BDWF_CCenter::SaveMarkups(UINT nId, const std::vector<UINT>& pages)
{
    BDWF_CManagerItem* p = m_manager.Find(nId);
    if (!p) {
        Message(BDWF_MSG_SAVE_ERROR, "EC-002");
        return FALSE;
    }
    CFileStatus st;
    // AddDwf lets read-only files in, so they are turned away here, before writing. If the status
    // cannot be read, the work goes on and the writer's code decides.
    if (CFile::GetStatus(p->GetPath(), st) && (st.m_attribute & CFile::readOnly)) {
        Message(BDWF_MSG_READ_ONLY, p->GetPath());
        return FALSE;
    }
    std::unique_ptr<BDWF_CWriterTool> writer(BDWF_CWriterTool::MakeRewriter());
    // Room for the longest Windows user name, 256 characters, and its terminator. If the name
    // cannot be had, the author is empty.
    char user[257];
    DWORD n = sizeof user;
    if (!GetUserNameA(user, &n)) user[0] = 0;
    user[256] = 0;
    writer->SetAuthor(user);
    writer->SetPages(pages);
    int code = writer->Prepare(p);
    // Flush runs only after Prepare has succeeded, and the first code other than 0 is the one
    // shown.
    if (code == 0) code = writer->Flush(p);
    if (code != 0) {
        ShowError(BDWF_MSG_SAVE_ERROR, code);
        return FALSE;
    }
    return TRUE;
}

// Makes the drawing of a sheet on first use; later calls return at once through bMade.
BOOL BDWF_CCenter::MakeSheetDisplay(UINT nId, UINT nPage)
{
    BDWF_CSheetDsp* s = m_sheetCtrl.FindSheet(nId, nPage);
    if (!s) return FALSE;
    if (s->bMade) return TRUE;
    // The destructor ends the wait cursor on all the return paths below.
    struct Wait {
        CWinApp* app = AfxGetApp();
        Wait() { if (app) app->BeginWaitCursor(); }
        ~Wait() { if (app) app->EndWaitCursor(); }
    } wait;
    BDWF_CManagerItem* item = m_manager.Find(nId);
    BDWF_CEplot plot;
    if (!item || !BDWF_CSectionLib::FindEplot(item, nPage, &plot)) return FALSE;
    const BDWF_CPageData* page = item->GetOutline().FindPage(nPage);
    if (plot.pStream) {
        // The stream is unlocked just for the drawing, and locked again before the result is
        // tested, so a failed drawing leaves it locked too.
        plot.pStream->Unlock();
        BOOL ok = BDWF_CW2dDrawCtrlBySheet::MakeNormalDsp(s, plot.pStream, plot.pTransform, *page,
                                                         plot.bHasExtents ? &plot.extents : nullptr);
        // The first element of the transform serves as the unit, 1.0 when there is no transform.
        if (ok) m_markupCtrl.SetNormalUnit(nId, nPage, plot.pTransform ? plot.pTransform[0] : 1.0);
        plot.pStream->Lock();
        if (!ok) return FALSE;
    }
    if (!plot.vectorMarkups.empty() && !BDWF_CW2dDrawCtrlBySheet::MakeMarkUpDsp(s, *page)) return FALSE;
    // Set only after both parts succeeded, so a failed sheet is tried again on the next call.
    s->bMade = TRUE;
    return TRUE;
}

BOOL BDWF_CCenter::GetSheetAreas(UINT nId, UINT nPage, BDWF_CRectangle* pArea1, BDWF_CRectangle* pArea2)
{
    // An inside-out rectangle stands for "no area": its first corner lies beyond its second. The
    // outputs get it before any test, so they are defined even when FALSE is returned.
    const BDWF_CRectangle empty{1e50, 1e50, -1e50, -1e50};
    if (pArea1) *pArea1 = empty;
    if (pArea2) *pArea2 = empty;
    BDWF_CSheetDsp* s = m_sheetCtrl.FindSheet(nId, nPage);
    // The display has to be made before the areas are read from the sheet.
    if (!s || !MakeSheetDisplay(nId, nPage)) return FALSE;
    if (pArea1) *pArea1 = s->area[0];
    if (pArea2) *pArea2 = s->area[1];
    return TRUE;
}

BOOL BDWF_CCenter::GetSheetInfo(UINT nId, BDWF_CSheetInfoLib* pInfo)
{
    BDWF_CManagerItem* p = m_manager.Find(nId);
    if (!p || !pInfo) return FALSE;
    // The sheets are appended to what pInfo already holds; a second call with the same object
    // lists them twice.
    for (const auto& page : p->GetOutline().pages) {
        BDWF_CSheetInfoLib::Sheet s{page.nId, CString(page.name.c_str()), {}};
        for (const auto& m : page.markups) s.markups.push_back({m.nId, CString(m.name.c_str()), m.status});
        pInfo->GetSheets().push_back(std::move(s));
    }
    return TRUE;
}

BOOL BDWF_CCenter::GetMarkupProperty(UINT nId, UINT nPage, UINT nMarkup, BDWF_CMarkupProperty* pProp)
{
    BDWF_CManagerItem* p = m_manager.Find(nId);
    if (!p || !pProp) return FALSE;
    CFileStatus st;
    // An item stays open even if its file has since vanished, so the disk is asked anew. This
    // state is set even when the page or markup is not found and FALSE is returned.
    pProp->SetFileState(CFile::GetStatus(p->GetPath(), st) ? "有効" : "見つかりません");
    const BDWF_CPageData* page = p->GetOutline().FindPage(nPage);
    if (!page) return FALSE;
    for (const auto& m : page->markups) {
        if (m.nId != nMarkup) continue;
        pProp->m_nStatus = m.status;
        pProp->SetStatusText(BDWF_CEplotMarkupStatusItem::GetStatusString_Jpn(m.status));
        pProp->SetText1(m.text[0].c_str());
        pProp->SetText2(m.text[1].c_str());
        pProp->SetText3(m.text[2].c_str());
        pProp->SetText4(m.text[3].c_str());
        pProp->SetRect(m.rect);
        return TRUE;
    }
    return FALSE;
}

BOOL BDWF_CCenter::SetMarkupInfo(UINT nId, UINT nPage, UINT nMarkup, int nStatus, LPCSTR pszNote)
{
    BDWF_CManagerItem* p = m_manager.Find(nId);
    return p ? p->SetMarkupInfo(nPage, nMarkup, nStatus, pszNote) : FALSE;
}

BOOL BDWF_CCenter::IsAutoCADPage(UINT nId, UINT nPage)
{
    BDWF_CManagerItem* p = m_manager.Find(nId);
    return p ? p->IsAutoCADCreatePage(nPage) : FALSE;
}

BOOL BDWF_CCenter::IsEditableItem(UINT nId)
{
    BDWF_CManagerItem* p = m_manager.Find(nId);
    return p ? p->IsEditable() : FALSE;
}

void BDWF_CCenter::ShowError(DWORD dwMsg, int nCode)
{
    CString code;
    // At least three digits: code 7 gives "EL-007", code 1234 gives "EL-1234". The "EC-" codes are
    // written out where they are raised.
    code.Format("EL-%03d", nCode);
    Message(dwMsg, code);
}

BOOL BDWF_CCenter::GetTempFolder(CString* pPath)
{
    CString folder = DwfTempFolder();
    if (folder.IsEmpty()) return FALSE;
    // The folder is tested and created without its final backslash, but handed out with it. A null
    // pPath just makes sure that the folder exists.
    CString bare = folder.Left(folder.GetLength() - 1);
    if (lfileCheckPath(bare) != 1 && !lfileCreateSubDir(bare)) return FALSE;
    if (pPath) *pPath = folder;
    return TRUE;
}

void BDWF_CCenter::AddHistory(LPCSTR pszPath)
{
    BOP_CManager* pMgr = BOP_CManager::Instance();
    // Nothing is recorded when both conditions hold, this state and job mode; without a manager
    // the history is kept as usual.
    if (pMgr && pMgr->GetState() == 0x10000 && pMgr->IsJobMode()) return;
    // An earlier entry of the same path, ignoring case, is removed first, so opening "a" turns B,
    // A, C into a, B, C. Paths are therefore unique and the search can stop at the first match.
    for (size_t i = 0; i < m_history.size(); ++i)
        if (m_history[i].CompareNoCase(pszPath) == 0) {
            m_history.erase(m_history.begin() + i);
            break;
        }
    m_history.insert(m_history.begin(), CString(pszPath));
    // A call adds at most one entry, so dropping one is enough: 11 become 10.
    if (m_history.size() > m_nMaxHistory) m_history.pop_back();
}
