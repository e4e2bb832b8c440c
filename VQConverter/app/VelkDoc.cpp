// CVelkDoc: construction, the drawing of a new document, opening (a Quon
// drawing with the native reader, any other file with the converter) and
// the lock check before a native read.
#include "VelkDoc.h"
#include "NXBZLINK/BFL_CIllegalVerMsgDlg.h"
#include <float.h>
#include <stdio.h>
#include "VelkBase.h"
#include "VelkApp.h"
#include "VelkDocShell.h"
#include "QuonUtility.h"
#include "NXBZLINK/BFL_CZum.h"
#include "NXBZLINK/BFL_CZumReadOvserver.h"
#include "NXBZLINK/bzl.h"
#include "NXBCNV/bcnv.h"
#include "NXBDRIVE/bobj.h"
#include "NXBDRIVE/BWD_CCtrl.h"
#include "BRENORST/lfile.h"

// Ties a framework document to one drawing, held by id, and brings that drawing into being either
// blank or from a file. Opening starts from a new document, fills an empty file if allowed, then
// sends the path to the native reader or the converter and settles the change marks, undo and view
// state. The native route may first pass a lock check, which can refuse the open, make it
// read-only or take the file's lock. Reading runs with the last-figure service asleep and the
// drawing's read nesting raised, and both must be undone on success and on failure.
static LDE_CSourceInfo s_srcInfo(__FILE__);

IMPLEMENT_DYNCREATE(CVelkDoc, COleServerDoc)

WORD CVelkDoc::s_cfQuon = 0;
WORD CVelkDoc::s_cfEmbedded = 0;
WORD CVelkDoc::s_cfLinkSource = 0;

namespace {

// True only when the manager exists, so code that has tested this may use the manager pointer
// without a null check of its own.
bool InJob()
{
    BOP_CManager* p = BOP_CManager::Instance();
    return p && p->IsJobMode();
}

bool UnattendedOpenMode()
{
    return BGB_sCSys.m_dwOpenMode >= 1 && BGB_sCSys.m_dwOpenMode <= 3;
}

BOOL BatchOpenFlag()
{
    CVelkApp* pApp = VelkGetApp();
    return pApp && pApp->m_bBatchOpen;
}

void SetOpenCancelled()
{
    if (CVelkApp* pApp = VelkGetApp()) pApp->m_bOpenCancelled = TRUE;
}

bool IsNativeExtName(const char* pszPath)
{
    int n = BFL_CZum::CheckExtention(pszPath, 0);
    return n == 1 || n == 2;
}

// An empty file is filled with a template copy or a fresh head; only a
// file with the drawing or template extension, opened interactively and
// writable, is ever written here. Anything else is left as it is (the
// read then fails on it).
bool FillEmptyFile(const char* pszPath, BGB_CZum* pZum)
{
    // This handle serves only to read the size. OPEN_EXISTING keeps a missing file from being
    // created here.
    HANDLE h = ::CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    BOOL bSize = ::GetFileSizeEx(h, &size);
    ::CloseHandle(h);
    if (!bSize || size.QuadPart != 0) return false;
    // The mark is set before the tests below, so the drawing carries it even when the file is left
    // empty.
    pZum->SetEmptyFile(TRUE);
    DWORD dwAttr = ::GetFileAttributesA(pszPath);
    bool bReadOnlyFile = dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & FILE_ATTRIBUTE_READONLY);
    if (!IsNativeExtName(pszPath) || bReadOnlyFile || BatchOpenFlag() || InJob() || UnattendedOpenMode())
        return false;
    const BGB_TemplateInfo& t = BGB_sCSys.m_curTemplate;
    if (t.bUse && t.szPath[0]) {
        lcfileCopy(t.szPath, pszPath, 0);
        CQuonUtility::CheckTemplateHead(t.szPath);
        // A target that was read-only beforehand has been turned away above, so the attribute
        // found here would have come with the template copy. Just that bit is cleared.
        DWORD a = ::GetFileAttributesA(pszPath);
        if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY))
            ::SetFileAttributesA(pszPath, a & ~FILE_ATTRIBUTE_READONLY);
        return true;
    }
    BYTE head[BFL_ZUMHEAD_SIZE] = {};
    BCM_CVersion ver;
    BFL_CZum::InitHead(head, 1, &ver);
    h = ::CreateFileA(pszPath, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD dw = 0;
    // A short write counts as failure: the byte count must equal the full head size.
    BOOL bOk = ::WriteFile(h, head, sizeof head, &dw, nullptr) && dw == sizeof head;
    ::CloseHandle(h);
    return bOk != FALSE;
}

} // namespace

CVelkDoc::CVelkDoc()
{
    // Holds the application alive while the document exists; the destructor releases it.
    AfxOleLockApp();
    // Zero means not yet registered, so later documents reuse the ids. This format is also handed
    // to the base libraries through BGB_sCSys.
    if (!s_cfQuon) {
        s_cfQuon = (WORD)::RegisterClipboardFormatA("QOpenQuon");
        BGB_sCSys.m_uPrivateClipFormat = s_cfQuon;
    }
    if (!s_cfEmbedded) s_cfEmbedded = (WORD)::RegisterClipboardFormatA("Embedded Object");
    if (!s_cfLinkSource) s_cfLinkSource = (WORD)::RegisterClipboardFormatA("Link Source");
    // The all-ones mask takes every settable bit of the floating-point control word from the
    // value, so nothing other code left in this thread is kept.
    _control87(0x9001F, 0xFFFFFFFF);
}

CVelkDoc::~CVelkDoc()
{
    // The drawing is closed while the application lock is still held; unlocking first could let
    // the application end too early.
    ExitZumen();
    AfxOleUnlockApp();
}

BGB_CZum* CVelkDoc::GetZum() const
{
    // Id 0 stands for a document without a drawing, so callers must be ready for null.
    return m_wZid ? bgbZidToPtr(m_wZid) : nullptr;
}

CVelkDoc* CVelkDoc::FindByZumId(WORD wZid)
{
    CWinApp* pApp = AfxGetApp();
    // Id 0 is refused because documents without a drawing carry it too and would match.
    if (!pApp || !wZid) return nullptr;
    POSITION pos = pApp->GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = pApp->GetNextDocTemplate(pos);
        POSITION dpos = pTemplate->GetFirstDocPosition();
        while (dpos) {
            CVelkDoc* pDoc = DYNAMIC_DOWNCAST(CVelkDoc, pTemplate->GetNextDoc(dpos));
            if (pDoc && pDoc->GetZumId() == wZid) return pDoc;
        }
    }
    return nullptr;
}

void CVelkDoc::DeleteZumenItems()
{
    DeleteZumenItems(m_wZid);
}

void CVelkDoc::DeleteZumenItems(WORD)
{
    // the drawings of this program hold no OLE client items
}

void CVelkDoc::DestroySubWindows(CView* pView)
{
    if (pView) {
        // The position functions below pass over other kinds of view, so only a second drawing
        // view stops the clean-up. A null pView skips this test.
        for (POSITION pos = GetFirstViewPosition(); pos;)
            if (GetNextView(pos) != pView) return;  // another view of the drawing remains
    }
    if (BWD_CCtrl* pCtrl = BWD_CCtrl::Get()) {
        pCtrl->DestroyLookDn(m_wZid);
        pCtrl->DestroyZoomUp(m_wZid);
    }
}

POSITION CVelkDoc::GetFirstViewPosition() const
{
    POSITION pos = m_viewList.GetHeadPosition();
    while (pos) {
        // GetNext moves pos on, so the position of the view being tested is kept to be returned.
        POSITION cur = pos;
        CView* p = static_cast<CView*>(const_cast<CPtrList&>(m_viewList).GetNext(pos));
        if (p && p->IsKindOf(RUNTIME_CLASS(CVelkView))) return cur;
    }
    return nullptr;
}

CView* CVelkDoc::GetNextView(POSITION& rPosition) const
{
    // Returns the view at rPosition, which must not be null, then moves on to the next drawing
    // view. With a list of drawing view A, another view B and drawing view C, a call at A returns
    // A and leaves the position at C; the next call returns C and leaves null.
    CView* pView = static_cast<CView*>(const_cast<CPtrList&>(m_viewList).GetNext(rPosition));
    while (rPosition) {
        POSITION cur = rPosition;
        CView* p = static_cast<CView*>(const_cast<CPtrList&>(m_viewList).GetAt(cur));
        if (p && p->IsKindOf(RUNTIME_CLASS(CVelkView))) break;
        const_cast<CPtrList&>(m_viewList).GetNext(rPosition);
    }
    return pView;
}

// ---------------------------------------------------------------------------
// A new drawing

BOOL CVelkDoc::InitZumen()
{
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    if (!pCtrl) return FALSE;
    pCtrl->SetNewDocument(this);
    WORD wZid = binitZumInit(BINIT_NEW_ID, 0);
    if (!wZid) return FALSE;
    BGB_CZum* pZum = bgbZidToPtr(wZid);
    if (!pZum) return FALSE;
    // The id is stored only once the drawing is known to exist, so the failures above leave the
    // document without one. The reference is bound before it is counted.
    m_wZid = wZid;
    m_refAccess.Bind(wZid, this);
    m_refAccess.Increment();

    BGB_ZumHist h = {};
    CVelkNewZumSettings set;
    CVelkApp* pApp = VelkGetApp();
    if (pApp && pApp->TakeNewDrawingSettings(&set)) {
        pZum->SetZumenName(set.strName);
        pZum->SetAuthorName(set.strCreator);
        pZum->SetPaperSize((signed char)set.nPaper);
        const double dScale = (double)set.dwScale;
        // The area is the paper size multiplied by the scale: 420 by 297 at scale 50 gives 21000
        // by 14850.
        tagRAREA area = {0.0, 0.0, set.dWidth * dScale, set.dHeight * dScale};
        pZum->SetPaperArea(area);
        pZum->SetZumenScale(1, (long)set.dwScale);
        pZum->SetPaperPlacement((BYTE)set.nUnit);
        // A size class outside 0 to 3 leaves the range kind as the new drawing had it.
        if (set.nSizeClass >= 0 && set.nSizeClass <= 3) pZum->SetRangeKind(set.nSizeClass);
        pZum->SetHistoryKeeping((BYTE)set.bSaveHistory);
        lstrcpynA(h.name, set.strCreator, sizeof h.name);
        lstrcpynA(h.comment, set.strMemo, sizeof h.comment);
        pZum->SetHistoryOption((DWORD)set.bNoMissingParts);
        pZum->SetGridSymbol((DWORD)set.bGridSymbol);
        for (int k = 0; k < 4; ++k) {
            char szKey[31];
            // Each key is cut to 30 characters plus the terminator; the drawing counts its keys
            // from 1, the settings from 0.
            lstrcpynA(szKey, set.szKeys[k], sizeof szKey);
            pZum->SetDrawingKey(szKey, k + 1);
        }
        pZum->SetNumber(set.strNumber);
        pZum->SetMarginFlag((BYTE)set.bMargin);
        pZum->SetPrintMargin(set.dMargin[2], set.dMargin[3], set.dMargin[0], set.dMargin[1]);
    } else {
        pZum->SetHeadChanged(FALSE);
        pZum->SetPaperChanged(FALSE);
    }
    h.edition = 1;
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    char szDate[32], szTime[16];
    // Month and day are padded with blanks, hour and minute with zeros: 5 March 2024 at 09:05
    // gives "2024 3 5" and "0905".
    snprintf(szDate, sizeof szDate, "%u%2u%2u", (unsigned)st.wYear, (unsigned)st.wMonth, (unsigned)st.wDay);
    snprintf(szTime, sizeof szTime, "%02u%02u", (unsigned)st.wHour, (unsigned)st.wMinute);
    lstrcpynA(h.date, szDate, sizeof h.date);
    lstrcpynA(h.time, szTime, sizeof h.time);
    pZum->SetZumHist(h);
    pZum->SetHistWritten(TRUE);
    bgbMsgNotify(1014, wZid, 0);
    return TRUE;
}

BOOL CVelkDoc::OnNewDocument()
{
    return VelkRunFiltered([&]() -> BOOL {
        if (!COleLinkingDoc::OnNewDocument()) return FALSE;
        BGB_CZum* pZum = GetZum();
        if (!pZum) return FALSE;
        bgblzumSetNameData(pZum);
        // Cleared after the names are set, so a new drawing does not count as changed by its own
        // set-up, and the undo starts empty.
        pZum->SetChanged(FALSE);
        pZum->UndoReset(0);
        pZum->SecureReset();
        return TRUE;
    });
}

// ---------------------------------------------------------------------------
// Opening

void CVelkDoc::ReportLibraryMessage()
{
    int nSts = bmsgGetSts();
    if (nSts == 2) {
        bmsgDispStsBar();
    } else if (nSts == 1) {
        bmsgDispMsgBox(0);
    } else {
        // With no status that can be shown, a general message is set first, so the failure is not
        // silent.
        bmsgSet(0xA0009, 4, nullptr);
        bmsgDispMsgBox(0);
    }
}

BOOL CVelkDoc::OnOpenDocument(LPCSTR lpszPathName)
{
    if (!lpszPathName) return COleLinkingDoc::OnOpenDocument(nullptr);
    return VelkRunFiltered([&]() -> BOOL { return OpenBody(lpszPathName); });
}

BOOL CVelkDoc::OpenBody(LPCSTR pszPath)
{
    // The framework's version is called, not this class's OnNewDocument, because the resets belong
    // after the read. The drawing must exist once it returns.
    if (!COleLinkingDoc::OnNewDocument()) return FALSE;
    BGB_CZum* pZum = GetZum();
    if (!pZum) return FALSE;
    BFL_CZumReadOvserver observer;

    if (FillEmptyFile(pszPath, pZum)) {
        m_bFilledEmpty = TRUE;
        m_strFilledPath = pszPath;
    }

    // From here on, each return goes through fail, readFailed or the closing steps at the end. A
    // new exit that bypassed them would leave the service asleep and the nesting raised.
    BGB_CLastUpFig::Sleep();
    pZum->IncReadNest();
    // A failed open wakes the service again and takes its nesting back.
    auto fail = [&]() -> BOOL {
        BGB_CLastUpFig::WakeUp();
        pZum->DecReadNest();
        // Gives back the lock that CheckOpenLock may have taken for this open.
        BFL_CZum::UnlockIfMine(pszPath);
        m_bDiscard = 1;
        return FALSE;
    };
    auto readFailed = [&]() -> BOOL {
        // The observer tells a refused drawing from an ordinary read error. Its status is passed
        // out or cleared here, and a job shows no message in either case.
        if (observer.IsInjusticeZum()) {
            if (BGB_sCSys.m_bTemplateOpen) {
                // a template becoming a new drawing: its caller tells the user
                observer.PassOut();
                return fail();
            }
            if (observer.IsMessageFlag() && !InJob()) {
                BFL_CIllegalVerMsgDlg dlg(pszPath, 0, 0, nullptr);
                dlg.DoModal();
            }
            observer.ClearStatus();
        } else if (!InJob()) {
            ReportLibraryMessage();
        }
        return fail();
    };

    int nType = bcnvGetImportType(pszPath);
    // Type -1 means the converter has no type for the file, which is acceptable only if it belongs
    // to the native family.
    if (nType == -1 && !BFL_CZum::IsNativeFamily(pszPath)) {
        if (!InJob()) ReportLibraryMessage();
        return fail();
    }
    BOP_CManager* pMgr = BOP_CManager::Instance();
    // Batch opens are read-only, and so are jobs unless the manager is in state 0x400.
    if (BatchOpenFlag() || (InJob() && pMgr->GetState() != 0x400)) pZum->SetReadOnly(TRUE);

    if (nType == -1) {
        CVelkApp* pApp = VelkGetApp();
        // Without an application object this counts as an application open, so the lock check is
        // skipped.
        BOOL bAppOpen = pApp ? pApp->m_bAppOpen : TRUE;
        if (!BatchOpenFlag() && !UnattendedOpenMode() && !bAppOpen) {
            int nReadOnly = 0;
            // Both a refusal (1) and a failed lock test (-1) end the open as cancelled.
            if (CheckOpenLock(pszPath, &nReadOnly, 0) != 0) {
                SetOpenCancelled();
                return fail();
            }
            if (nReadOnly) pZum->SetReadOnly(TRUE);
        }
        // Noted before the read and put back after it, so reading cannot lose the mark. A read
        // that sets read-only itself is not overruled.
        BOOL bReadOnly = pZum->IsReadOnly();
        int r = bzlZumRead(pszPath, pZum, UnattendedOpenMode() ? 1 : 0);
        if (bReadOnly) pZum->SetReadOnly(TRUE);
        if (r == 0) return readFailed();
        if (InJob() && !pMgr->IsAcceptableZum(pZum)) return fail();
    } else {
        BTM_CWorkingTimeMng::Instance()->BeginNotCommand(6);
        BOOL bReadOnly = pZum->IsReadOnly();
        int r = bcnvImport(nType, pszPath, pZum, &m_nImportVersion, nullptr);
        // Ended before the result is examined, so each outcome below closes the span begun above.
        BTM_CWorkingTimeMng::Instance()->EndNotCommand();
        if (bReadOnly) pZum->SetReadOnly(TRUE);
        if (r == -1) {
            if (InJob()) {
                // The message number is fetched before readFailed, which may display or replace
                // the pending message.
                DWORD dwMsg = bmsgGetMsgNo();
                if (nType < 10)
                    pMgr->ReportAbortEnd(1);
                else if (dwMsg == 0x9003E || dwMsg == 0x9004A || dwMsg == 0x9004B || dwMsg == 0x9004C)
                    pMgr->ReportAbortEnd(5);
            }
            return readFailed();
        }
        // These two results count as a cancelled open, so no message is shown here.
        if (r == 2 || r == 3) {
            if (InJob() && nType < 10) pMgr->ReportAbortEnd(5);
            SetOpenCancelled();
            return fail();
        }
        switch (nType) {
        case 0: case 1: case 4: case 10: case 11: case 12: case 15: {
            // The cleaner is created before the linking and run after it, so it brackets what the
            // link does to the drawing. Types not listed skip both.
            BZL_CRefLayerCleaner cleaner(pZum);
            bzlZumLink(pZum);
            cleaner.CleanUp();
            break;
        }
        default:
            break;
        }
        if (InJob() && !pMgr->IsAcceptableZum(pZum)) return fail();
    }

    // success
    if (BatchOpenFlag()) BFL_CZum::UnlockIfMine(pszPath);
    if (nType == -1 && BGB_sCSys.m_userSet.IsZumenBackup()) {
        // the drawing knows the file it was read from (the open path sets
        // its path and name again afterwards)
        if (!pZum->GetPath()[0]) pZum->SetPath(pszPath);
        bfileZumenBackup(pZum->GetId());
    }
    if (nType != -1) {
        pZum->SetChanged(TRUE);
        // Version 109 marks head and paper as changed, 110 does not. The member starts at -1, so
        // an import that leaves it unset falls on the changed side.
        if (m_nImportVersion < 110) {
            pZum->SetHeadChanged(TRUE);
            pZum->SetPaperChanged(TRUE);
        } else {
            pZum->SetHeadChanged(FALSE);
            pZum->SetPaperChanged(FALSE);
            pZum->SetOtherChanged(FALSE);
        }
    }
    BGB_CLastUpFig::WakeUp();
    // Hanging nodes go while the read nesting is still raised, and the undo is reset afterwards,
    // so neither the read nor this clean-up can be undone.
    bobjDeleteHangingNodes(pZum);
    pZum->DecReadNest();
    pZum->UndoReset(0);
    pZum->SecureReset();
    if (BWD_CCtrl* pCtrl = BWD_CCtrl::Get()) pCtrl->SyncLookDnLayerSts(m_wZid);
    // the framework's mark follows the drawing: a converted drawing is changed
    SetModifiedFlag(nType != -1);
    return TRUE;
}

int CVelkDoc::CheckOpenLock(const char* pszPath, int* pReadOnly, int nSilent)
{
    // A file outside the native family, or an open already read-only, goes on without a test and
    // without taking a lock.
    if (!pszPath || !BFL_CZum::IsNativeFamily(pszPath) || (pReadOnly && *pReadOnly == 1)) return 0;
    int nDummy = 0;
    if (!pReadOnly) pReadOnly = &nDummy;
    bool bNativeExt = BFL_CZum::IsNativeExt(pszPath) != FALSE;
    // the answer to a message box: No refuses, any other opens read-only
    auto ask = [&]() -> int {
        if (nSilent) {
            *pReadOnly = 1;
            return 0;
        }
        if (bmsgDispMsgBox(0) == IDNO) return 1;
        *pReadOnly = 1;
        return 0;
    };
    DWORD dwAttr = ::GetFileAttributesA(pszPath);
    bool bLockTest = true;
    if (dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & FILE_ATTRIBUTE_READONLY)) {
        if (nSilent) {
            *pReadOnly = 1;
            return 0;
        }
        // A read-only file without the native extension raises no question here and goes on to the
        // lock test.
        if (bNativeExt) {
            bmsgSet(0x40075, 2, pszPath, nullptr);
            return ask();
        }
    } else {
        // Opening for writing, with sharing allowed, only probes whether the file can be written;
        // its contents are untouched.
        HANDLE h = ::CreateFileA(pszPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            ::CloseHandle(h);
        } else {
            DWORD dwErr = ::GetLastError();
            // a file that is not there is the reader's to report
            if (dwErr == ERROR_FILE_NOT_FOUND || dwErr == ERROR_PATH_NOT_FOUND) return 0;
            if (nSilent) {
                *pReadOnly = 1;
                return 0;
            }
            if (dwErr == ERROR_ACCESS_DENIED) {
                // Without the native extension, denied access quietly means read-only; with it,
                // the user is asked just as for the read-only attribute.
                if (!bNativeExt) {
                    *pReadOnly = 1;
                    return 0;
                }
                bmsgSet(0x40075, 2, pszPath, nullptr);
                return ask();
            }
            // 32 and 33 are the Windows sharing and lock violations. For a file without the native
            // extension they fall through to the lock test, which may be able to name the holder.
            if (bNativeExt || (dwErr != 32 && dwErr != 33)) {
                char szSys[512] = "";
                ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, dwErr,
                                 MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT), szSys, sizeof szSys, nullptr);
                CString strSys = szSys;
                // System messages end in a line break, which would push the closing bracket onto a
                // line of its own.
                strSys.TrimRight();
                CString strText;
                strText.Format("\n[%s", (LPCSTR)strSys);
                strText.TrimRight();
                strText += "]\n";
                bmsgSet(0x40077, 2, pszPath, (LPCSTR)strText, nullptr);
                return ask();
            }
        }
    }
    if (!bLockTest) return 0;
    char szHolder[BFL_LOCK_HOLDER_MAX + 1] = "";
    int nLock = BFL_CZum::IsLocked(pszPath, szHolder);
    // The buffer has one byte beyond the maximum, so a holder name of full length is still
    // terminated.
    szHolder[BFL_LOCK_HOLDER_MAX] = 0;
    switch (nLock) {
    case -2:
        ReportLibraryMessage();
        return -1;
    case 0:
        // An unlocked file is locked for this document, so the caller must release it if the open
        // fails later. The read-only answers return without a lock.
        BFL_CZum::Lock(pszPath);
        return 0;
    case 1: {
        BOP_CManager* pMgr = BOP_CManager::Instance();
        // In this job state nobody is asked: the abort is reported and the open refused.
        if (pMgr->IsJobMode() && pMgr->GetState() == 0x400) {
            pMgr->ReportAbortEnd(10);
            return 1;
        }
        // The second message is for a lock whose holder is not known.
        if (szHolder[0])
            bmsgSet(0x40040, 2, pszPath, szHolder, nullptr);
        else
            bmsgSet(0x4004C, 2, pszPath, nullptr);
        return ask();
    }
    case 4:
    case 5:
        bmsgSet(nLock == 4 ? 0x40053 : 0x40057, 2, szHolder, nullptr);
        return ask();
    // Any other result lets the open go on, with no lock taken and the read-only mark unchanged.
    default:
        return 0;
    }
}
