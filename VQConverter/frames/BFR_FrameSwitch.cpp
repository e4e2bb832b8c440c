// The life cycle of the frame sets in the frame-access facade:
// initialisation, loading, switching and releasing, the user's ".FRM" file,
// the accelerator texts of the menus, and the notification callbacks.
#include "BFR_CFrameAccess.h"
#include "BDWF_CCenter.h"
#include "BFR_CBaseFrameManager.h"
#include "VelkToolBar.h"
#include "VelkBase.h"
#include "VerShift.h"
#include "NXBCOMMN/BOP_CManager.h"
#include <cstdlib>
#include <cstring>
#include <new>

// Loads, attaches, saves and releases up to three frame managers: a base one made by Initialize
// and kept until Terminate, an active one and a third one. ChangeFrameSet first runs
// ReleaseFrameSet on the old set, then loads the managers from the user's file or the resources,
// fills the active bars with application-common items and attaches them to the main frame.
// ReleaseFrameSet goes the opposite way and saves through WriteFrameFile while the managers still
// hold their data. A kind of zero means that no set is active.
static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {

CFrameWnd* MainFrame()
{
    return DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
}

// The items of the active manager's application-common bars: from their
// owners' bars (bIn) or back to them.
void ExchangeAppCommonItems(BFR_CFrameAccess& fa, BFR_CFrameManager* pActive, bool bIn)
{
    for (UINT i = 0; i < pActive->m_toolBars.GetSize(); ++i) {
        CVelkToolBar* pBar = *pActive->m_toolBars.GetAt(i);
        if (!pBar->m_byAppCommon)
            continue;
        BFR_CFrameManager* pOwner = fa.GetToolBarOwner(pBar->m_dwBarId);
        CVelkToolBar* pOwned = pOwner && pOwner != pActive ? pOwner->FindToolBar(pBar->m_dwBarId) : nullptr;
        if (!pOwned)
            continue;
        CVelkToolBar* pFrom = bIn ? pOwned : pBar;
        CVelkToolBar* pTo = bIn ? pBar : pOwned;
        // The target is emptied first, so the source's list replaces it rather than being
        // appended, and changes made in the active bar reach the owner on the way back.
        pTo->RemoveAllItems();
        for (int k = 0; k < pFrom->GetItemCount(); ++k) {
            const BFR_ToolItem* pSrc = pFrom->GetItemPtr(k);
            // Copy gives the new item its own file names and leaves out the loaded bitmap and
            // control, so neither bar frees what the other still uses.
            BFR_ToolItem item = {};
            item.dwCmdId = pSrc->dwCmdId;
            BFR_ItemDesc::Copy(&item.horz, &pSrc->horz);
            BFR_ItemDesc::Copy(&item.vert, &pSrc->vert);
            pTo->m_items.Add(&item);
        }
    }
}

bool InJob()
{
    BOP_CManager* pMgr = BOP_CManager::Instance();
    return pMgr && pMgr->GetState() == 0x10000 && pMgr->IsJobMode();
}

} // namespace

BOOL BFR_CFrameAccess::Initialize()
{
    CWnd* pMain = AfxGetMainWnd();
    m_hMainMenu = pMain && pMain->m_hWnd ? ::GetMenu(pMain->m_hWnd) : nullptr;
    if (!m_hMainMenu)
        return FALSE;
    if (m_pBase) {
        m_pBase->ReleaseFrameSet();
        delete m_pBase;
    }
    m_pBase = new BFR_CBaseFrameManager;
    m_pBase->SetKind(1);
    m_pBase->SetFacade(this);
    return LoadFrameSet(m_pBase);
}

BOOL BFR_CFrameAccess::LoadFrameSet(BFR_CFrameManager* pManager)
{
    if (!pManager)
        return FALSE;
    // the user's frame file; its path is made once when the system object
    // holds none yet, so that a new start finds what the last one wrote
    if (!BGB_sCSys.m_szFrameFile[0]) {
        CString strPath = GetFrameFileName();
        lstrcpynA(BGB_sCSys.m_szFrameFile, strPath, MAX_PATH);
    }
    if (pManager->ReadFrameFile(BGB_sCSys.m_szFrameFile))
        return TRUE;
    // The resources are the fallback when the file can't be read, so FALSE means that both sources
    // failed.
    return pManager->ReadFrameResource();
}

BOOL BFR_CFrameAccess::ChangeFrameSet(BYTE byKind)
{
    ReleaseFrameSet();
    if (byKind == 0)
        return TRUE;
    // Kind 1 gets a manager made here, which must also be deleted by the facade; for other kinds
    // the pointer is borrowed from the system object and is only released.
    BOOL bOwnActive = FALSE;
    if (byKind == 1) {
        m_pActive = new BFR_CBaseFrameManager;
        bOwnActive = TRUE;
    } else {
        m_pActive = BGB_sCSys.m_pFrameManager;
    }
    m_pThird = BGB_sCSys.m_pFrameManager3;
    // Puts the facade back to the no-set state from a failed step. With m_byKind at 0 a later
    // ReleaseFrameSet returns at once, so nothing is released twice or saved half loaded.
    auto fail = [&] {
        if (m_pThird)
            m_pThird->ReleaseFrameSet();
        if (m_pActive)
            m_pActive->ReleaseFrameSet();
        if (bOwnActive)
            delete m_pActive;
        m_byKind = 0;
        m_pActive = nullptr;
        m_pThird = nullptr;
        m_bSave = FALSE;
        return FALSE;
    };
    if (!m_pActive)
        return fail();
    m_pActive->SetKind(byKind);
    m_pActive->SetFacade(this);
    m_byKind = byKind;
    if (m_pThird) {
        m_pThird->SetKind(16);
        m_pThird->SetFacade(this);
        if (!LoadFrameSet(m_pThird))
            return fail();
    }
    if (!LoadFrameSet(m_pActive))
        return fail();
    // Both sets must be loaded by now, since items are copied between their bars, and the bars are
    // filled before they are attached.
    if (m_pThird)
        ExchangeAppCommonItems(*this, m_pActive, true);
    CFrameWnd* pMain = MainFrame();
    if (!pMain || !m_pActive->AttachToMainFrame(pMain)) {
        DestroyFrameBars();
        return fail();
    }
    // a full-screen or menu-hidden mode comes back over the new bars
    const BYTE byMode = BGB_sCSys.m_byScreenMode;
    if (byMode == 1 || byMode == 2) {
        // The mode is cleared before the command is sent, since the new bars start in the normal
        // state. Mode 1 sends 33795 and mode 2 sends 33828, the same commands ReleaseFrameSet uses
        // to leave the mode.
        BGB_sCSys.m_byScreenMode = 0;
        bgbMsgNotify(92, 0, 0);
        pMain->SendMessage(WM_COMMAND, byMode == 1 ? 33795 : 33828);
    }
    m_bSave = TRUE;
    return TRUE;
}

void BFR_CFrameAccess::DeactivateDocuments()
{
    m_reactivateDocs.clear();
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    POSITION pos = pApp->GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = pApp->GetNextDocTemplate(pos);
        POSITION posDoc = pTemplate->GetFirstDocPosition();
        while (posDoc) {
            COleServerDoc* pDoc = DYNAMIC_DOWNCAST(COleServerDoc, pTemplate->GetNextDoc(posDoc));
            if (pDoc && pDoc->IsInPlaceActive()) {
                pDoc->OnDeactivateUI(FALSE);
                m_reactivateDocs.push_back(pDoc);
            }
        }
    }
}

void BFR_CFrameAccess::ReleaseFrameSet()
{
    if (m_byKind == 0)
        return;
    DeactivateDocuments();
    CFrameWnd* pMain = MainFrame();
    // a full-screen or menu-hidden mode is left, and kept for the next set
    const BYTE byMode = BGB_sCSys.m_byScreenMode;
    if ((byMode == 1 || byMode == 2) && pMain) {
        pMain->SendMessage(WM_COMMAND, byMode == 1 ? 33795 : 33828);
        // The mode is written back after the command so that the next ChangeFrameSet still finds 1
        // or 2 here and can enter it again.
        BGB_sCSys.m_byScreenMode = byMode;
        bgbMsgNotify(92, 0, 0);
    }
    // Items go back to their owners while both managers still have their bars, and before the file
    // is written, so that the owners' data is saved with them.
    if (m_pThird && m_pActive)
        ExchangeAppCommonItems(*this, m_pActive, false);
    if (pMain && m_pActive)
        m_pActive->DetachFromMainFrame(pMain);
    // Kind k is saved in slot k - 1, so kind 1 goes to slot 0. This must come before the managers
    // release their sets, because the slots are built from them.
    if (m_bSave && m_byKind >= 1 && m_byKind <= BFR_FRM_SLOTS)
        WriteFrameFile(static_cast<BYTE>(m_byKind - 1));
    if (m_pActive)
        m_pActive->ReleaseFrameSet();
    DestroyFrameBars();
    if (m_pThird)
        m_pThird->ReleaseFrameSet();
    if (m_byKind == 1)
        delete m_pActive;
    m_byKind = 0;
    m_pActive = nullptr;
    m_pThird = nullptr;
    m_bSave = FALSE;
}

BOOL BFR_CFrameAccess::Terminate()
{
    if (m_pBase) {
        m_pBase->ReleaseFrameSet();
        delete m_pBase;
        m_pBase = nullptr;
    }
    return TRUE;
}

CString BFR_CFrameAccess::GetFrameFileName()
{
    char szName[MAX_PATH] = "";
    // the frame names the version shift has still to carry over
    std::vector<std::string> pending;
    CStringArray names;
    CVerShift shift;
    shift.GetPendingEntries(names);
    for (INT_PTR i = 0; i < names.GetSize(); ++i) pending.push_back((LPCSTR)names[i]);
    // On failure the result is whatever szName holds, which is empty if the call wrote nothing;
    // WriteFrameFile then gives up.
    if (!blibCreateFileNameFromUserName(szName, "FRM", BGB_sCSys.GetDir_User(), &pending))
        return CString(szName);
    return CString(BGB_sCSys.GetDir_User()) + szName + ".FRM";
}

BOOL BFR_CFrameAccess::WriteFrameFile(BYTE bySlot)
{
    if (bySlot >= BFR_FRM_SLOTS)
        return FALSE;
    if (InJob())
        return TRUE;   // a conversion job leaves the file alone
    if (!BGB_sCSys.m_szFrameFile[0]) {
        CString strPath = GetFrameFileName();
        lstrcpynA(BGB_sCSys.m_szFrameFile, strPath, MAX_PATH);
    }
    const CString strPath = BGB_sCSys.m_szFrameFile;
    if (strPath.IsEmpty())
        return FALSE;

    // the old slots, as far as the file holds them
    BFR_Bytes oldData;
    BFR_FmtSlot oldSlots[BFR_FRM_SLOTS];
    bfrfmtReadSlots(nullptr, 0, oldSlots);
    if (::GetFileAttributesA(strPath) != INVALID_FILE_ATTRIBUTES) {
        try {
            B_CFile file;
            if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyWrite))
                return FALSE;
            BYTE header[BFR_FRM_HEADER];
            UINT n = file.Read(header, sizeof header);
            bfrfmtReadSlots(header, n, oldSlots);
            if (n == sizeof header) {
                const ULONGLONG nLength = file.GetLength();
                const ULONGLONG nAvail = nLength > BFR_FRM_HEADER ? nLength - BFR_FRM_HEADER : 0;
                // The size the slots claim is capped by what follows the header: with 5000 bytes
                // claimed and 3000 present, 3000 are read.
                ULONGLONG nWant = bfrfmtSlotTotal(oldSlots);
                if (nWant > nAvail)
                    nWant = nAvail;   // slots past the end are empty
                try {
                    oldData.resize(static_cast<size_t>(nWant));
                } catch (const std::bad_alloc&) {
                    return FALSE;
                }
                // A short read ends the save, since going on would write the other slots with
                // missing bytes; the old file is still untouched.
                if (nWant && file.Read(oldData.data(), static_cast<UINT>(nWant)) != nWant)
                    return FALSE;
            }
        } catch (CException* e) {
            e->Delete();
            return FALSE;
        }
    }
    // the new image: fresh blobs of the managers, old bytes for the rest
    BFR_Bytes slots[BFR_FRM_SLOTS];
    auto blobOf = [](BFR_CFrameManager* pManager, BFR_Bytes& out) {
        void* p = nullptr;
        DWORD n = pManager->BuildFrameData(&p);
        // A manager that gives no data leaves its slot empty. The block is malloc memory that must
        // be freed here, and free accepts null.
        if (p && n)
            out.assign(static_cast<BYTE*>(p), static_cast<BYTE*>(p) + n);
        std::free(p);
    };
    for (int s = 0; s < BFR_FRM_SLOTS; ++s) {
        // The slot being saved is tested first, so with kind 1 active slot 0 comes from m_pActive
        // and not from m_pBase. With kind 3 active, slot 2 comes from m_pActive, slot 0 from
        // m_pBase and slot 15 from m_pThird, if those exist, and the rest keep their old bytes.
        if (s == bySlot && m_pActive)
            blobOf(m_pActive, slots[s]);
        else if (s == 0 && m_pBase)
            blobOf(m_pBase, slots[s]);
        else if (s == 15 && m_pThird)
            blobOf(m_pThird, slots[s]);
        else
            slots[s] = bfrfmtSlotBytes(oldSlots, s, oldData.data(), oldData.size());
    }
    tagBFL_StdHead head;
    bfileSetHead(&head, 7, 1);
    const BFR_Bytes image = bfrfmtBuildFrameFile(reinterpret_cast<const uint8_t*>(&head), slots);

    // written beside the old file, which is replaced only when it is whole
    return bfrReplaceFile(strPath, image.data(), static_cast<UINT>(image.size()));
}

// ---------------------------------------------------------------------------

BOOL BFR_CFrameAccess::SetMenuAccelText(HMENU hMenu, HACCEL hAccel)
{
    return BFR_CFrameManager::SetMenuAccelText(hMenu, hAccel);
}

BOOL BFR_CFrameAccess::SetAccelTextToMenus()
{
    if (!m_pActive)
        return TRUE;
    CFrameWnd* pMain = MainFrame();
    if (!pMain)
        return TRUE;
    // The menu on the window and the one held by the manager are both updated, as they can be
    // different handles.
    if (HMENU hMenu = ::GetMenu(pMain->m_hWnd))
        SetMenuAccelText(hMenu, pMain->m_hAccelTable);
    if (m_pActive->m_hMainMenu)
        SetMenuAccelText(m_pActive->m_hMainMenu, pMain->m_hAccelTable);
    return TRUE;
}

void BFR_CFrameAccess::DestroyFrameBars()
{
    if (BDWF_CCenter* pDwf = BDWF_CCenter::Get()) pDwf->CloseToolBar();
    if (CFrameWnd* pMain = MainFrame())
        if (pMain->m_hWnd)
            pMain->DestroyDockBars();
}

void BFR_CFrameAccess::PostNotify(DWORD dwCode)
{
    for (BFR_CFrameManager* p : {m_pActive, m_pThird, m_pBase})
        if (p)
            p->PostNotify(dwCode);
}

int BFR_CFrameAccess::FindCommandId(const CString& strName)
{
    // The active manager is asked first, so its command wins when several know the name. Zero
    // counts as a found id; only negative values mean not found.
    for (BFR_CFrameManager* p : {m_pActive, m_pThird, m_pBase})
        if (p) {
            int n = p->FindCommandId(strName);
            if (n >= 0)
                return n;
        }
    return -1;
}

void FrameAccessNotifyProc(DWORD, WORD, WORD)
{
    // the interpreter's command changed: the menu command title follows it
    // (kept by the base libraries' system object, not in this layer)
}

void FrameManagerNotifyProc(DWORD dwCode, WORD w1, WORD)
{
    switch (dwCode) {
    case 1029:
    case 1034:
    case 1069:
    case 1070:
    case 1109:
    case 1110:
    case 1111:
        // these name a drawing: nothing when it is gone
        if (!bgbZidToPtr(w1))
            return;
        break;
    default:
        break;
    }
    BFR_CFrameAccess::Get().PostNotify(dwCode);
}
