// The dock state of a frame set: CVelkDockState, chunk 4, capturing the
// frame's state and putting one bar back at its stored place.
#include "BFR_DockState.h"
#include "BFR_CFrameManager.h"
#include "VelkToolBar.h"
#include "VelkBase.h"
#include <cstdlib>
#include <cstring>

// Keeps, saves and puts back the places of a frame set's bars. A stored chunk is decoded and read
// into a new CVelkDockState, which replaces the held one only after it has been read whole;
// writing goes the opposite way. CaptureDockState rebuilds the held state from a live frame and
// carries over the records of bars that frame does not show. PlaceToolBar later looks a bar up in
// the held state to float or dock it. The finder methods search the state passed to them or, when
// that is null, the manager's own.
static LDE_CSourceInfo s_srcInfo(__FILE__);

IMPLEMENT_DYNCREATE(CVelkDockState, CDockState)

void CVelkDockState::Serialize(CArchive& ar)
{
    // Storing is left to the framework, while the loading branch reads the same fields by hand, so
    // the order of its reads must stay that of the framework's archive.
    if (ar.IsStoring()) {
        CDockState::Serialize(ar);
        return;
    }
    Clear();
    DWORD dwVersion = 0;
    ar >> dwVersion;
    m_dwVersion = dwVersion;
    if (dwVersion > 1) {
        LONG cx = 0, cy = 0;
        ar >> cx >> cy;
        CSize size(cx, cy);
        // A state stored at 1024 by 768 and read on a 1920 by 1080 screen is smaller both ways, so
        // the next test switches scaling off. One stored at 1600 by 1200 is narrower but taller,
        // so what is decided here stands.
        SetScreenSize(size);
        // on a screen that grew both ways the positions stay as stored
        if (size.cx < m_rectDevice.Width() && size.cy < m_rectDevice.Height())
            m_bScaling = FALSE;
    }
    WORD n = 0;
    ar >> n;
    for (WORD i = 0; i < n; ++i) {
        CControlBarInfo* pInfo = new CControlBarInfo;
        // The record joins the array before it is read, so that an exception halfway through the
        // archive leaves it owned by the state and freed with it.
        m_arrBarInfo.Add(pInfo);
        pInfo->Serialize(ar, this);
    }
    m_dwVersion = 2;
}

BOOL BFR_CFrameManager::ReadDockStateChunk(const BYTE* pChunk, size_t nChunk)
{
    BFR_Bytes archive;
    if (!pChunk || !bfrfmtDecodeDockChunk(pChunk, nChunk, archive))
        return FALSE;
    if (archive.empty())
        return TRUE;   // no dock state: the one held stays
    CVelkDockState* pState = new CVelkDockState;
    try {
        // The memory file works on the decoded bytes in place, so the archive buffer has to
        // outlive it.
        CMemFile mem(archive.data(), static_cast<UINT>(archive.size()), 0);
        CArchive ar(&mem, CArchive::load, 4096);
        pState->Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        // a state that cannot be read whole is no state
        e->Delete();
        delete pState;
        return FALSE;
    }
    // The old state goes only now, after a complete read; on the failure paths above the manager
    // keeps the state it had.
    delete m_pDockState;
    m_pDockState = pState;
    return TRUE;
}

DWORD BFR_CFrameManager::WriteDockStateChunk(void** ppBlock)
{
    *ppBlock = nullptr;
    BFR_Bytes archive;
    // Without a held state an empty archive is encoded, which ReadDockStateChunk takes as a sign
    // to leave its state alone.
    if (m_pDockState) {
        CMemFile mem(1024);
        {
            // The inner block ends the archive before the length is taken, because buffered bytes
            // reach the memory file only when the archive is flushed.
            CArchive ar(&mem, CArchive::store, 4096);
            m_pDockState->Serialize(ar);
            ar.Close();
        }
        const UINT n = static_cast<UINT>(mem.GetLength());
        archive.resize(n);
        mem.SeekToBegin();
        if (n && mem.Read(archive.data(), n) != n)
            return 0;
    }
    DWORD n = 0;
    *ppBlock = bfrToBlock(bfrfmtEncodeDockChunk(archive), &n);
    return *ppBlock ? n : 0;
}

namespace {
// The first bar record of the state (the manager's own when none is given)
// that the test accepts.
template <class Test>
CControlBarInfo* FindInfo(CDockState* pState, Test test)
{
    if (!pState)
        return nullptr;
    for (INT_PTR i = 0; i < pState->m_arrBarInfo.GetSize(); ++i) {
        CControlBarInfo* p = static_cast<CControlBarInfo*>(pState->m_arrBarInfo[i]);
        if (test(p))
            return p;
    }
    return nullptr;
}
} // namespace

CControlBarInfo* BFR_CFrameManager::FindBarInfo(UINT nBarId, CDockState* pState) const
{
    return FindInfo(pState ? pState : m_pDockState, [&](CControlBarInfo* p) { return p->m_nBarID == nBarId; });
}

CControlBarInfo* BFR_CFrameManager::FindContainerInfo(UINT nBarId, CDockState* pState) const
{
    // Finds the dock bar or floating frame whose list names the bar. The whole entry is compared,
    // so an entry with bits set above the low word does not match a plain id.
    return FindInfo(pState ? pState : m_pDockState, [&](CControlBarInfo* p) {
        for (INT_PTR k = 0; k < p->m_arrBarID.GetSize(); ++k)
            if (static_cast<UINT>(reinterpret_cast<UINT_PTR>(p->m_arrBarID[k])) == nBarId)
                return true;
        return false;
    });
}

void BFR_CFrameManager::CopyBarInfo(CControlBarInfo* pTarget, const CControlBarInfo* pSource)
{
    if (pTarget && pSource)
        *pTarget = *pSource;
}

void BFR_CFrameManager::CaptureDockState(CFrameWnd* pFrame)
{
    if (!pFrame)
        return;
    CDockState temp;
    pFrame->GetDockState(temp);
    if (m_pDockState) {
        // bars that the frame does not show in this frame set keep their places
        for (UINT i = 0; i < m_toolBars.GetSize(); ++i) {
            CVelkToolBar* pBar = *m_toolBars.GetAt(i);
            if (pBar->m_hWnd && ::IsWindowEnabled(pBar->m_hWnd))
                continue;
            const UINT nId = pBar->m_dwBarId;
            const CControlBarInfo* pOld = FindBarInfo(nId, m_pDockState);
            if (!pOld || FindBarInfo(nId, &temp))
                continue;
            CControlBarInfo* pCopy = new CControlBarInfo;
            CopyBarInfo(pCopy, pOld);
            pCopy->m_pBar = nullptr;
            temp.m_arrBarInfo.Add(pCopy);
            const CControlBarInfo* pOldDock = FindContainerInfo(nId, m_pDockState);
            if (!pOldDock)
                continue;
            // A floating bar needs the record of its frame as well, since PlaceToolBar gives up
            // the stored place unless it finds both the bar and its container.
            if (pOldDock->m_bFloating) {
                CControlBarInfo* pFrameCopy = new CControlBarInfo;
                CopyBarInfo(pFrameCopy, pOldDock);
                pFrameCopy->m_pBar = nullptr;
                temp.m_arrBarInfo.Add(pFrameCopy);
                continue;
            }
            CControlBarInfo* pDock = FindBarInfo(pOldDock->m_nBarID, &temp);
            if (!pDock)
                continue;
            BOOL bReplaced = FALSE;
            // Only the low word is compared here: an entry 0xFFFF00F0 matches bar 0x00F0 and is
            // rewritten as the plain id, which FindContainerInfo can then find.
            for (INT_PTR k = 0; k < pDock->m_arrBarID.GetSize(); ++k)
                if ((static_cast<UINT>(reinterpret_cast<UINT_PTR>(pDock->m_arrBarID[k])) & 0xFFFF) == nId) {
                    pDock->m_arrBarID[k] = reinterpret_cast<void*>(static_cast<UINT_PTR>(nId));
                    bReplaced = TRUE;
                    break;
                }
            if (!bReplaced)
                pDock->m_arrBarID.Add(reinterpret_cast<void*>(static_cast<UINT_PTR>(nId)));
        }
        // The old records may be freed only here, because the loop above copies from them.
        m_pDockState->Clear();
    } else {
        m_pDockState = new CVelkDockState;
    }
    for (INT_PTR i = 0; i < temp.m_arrBarInfo.GetSize(); ++i) {
        // The records are copied once more because temp frees its own when it goes out of scope.
        // The bar pointer is cleared, as the kept state must not refer to a window object that may
        // be gone.
        CControlBarInfo* pCopy = new CControlBarInfo;
        CopyBarInfo(pCopy, static_cast<CControlBarInfo*>(temp.m_arrBarInfo[i]));
        pCopy->m_pBar = nullptr;
        m_pDockState->m_arrBarInfo.Add(pCopy);
    }
}

BOOL BFR_CFrameManager::PlaceToolBar(CVelkToolBar* pBar)
{
    if (!pBar || !pBar->m_hWnd)
        return FALSE;
    CFrameWnd* pFrame = pBar->m_pDockSite ? pBar->m_pDockSite : pBar->m_pParentFrame;
    if (!pFrame)
        return FALSE;
    const CControlBarInfo* pInfo = FindBarInfo(pBar->m_dwBarId);
    const CControlBarInfo* pDock = FindContainerInfo(pBar->m_dwBarId);
    const CRect rcScreen(0, 0, ::GetSystemMetrics(SM_CXFULLSCREEN), ::GetSystemMetrics(SM_CYFULLSCREEN));
    if (pInfo && pDock && pDock->m_bFloating) {
        // the style argument is the record's horizontal flag itself
        const DWORD dwStyle = pDock->m_bHorz ? 1 : 0;
        // The bar is floated at the origin first so that its floating frame exists and the offset
        // of the dock bar inside it can be measured. If the dock bar then lies at (4, 23), a
        // stored (200, 100) becomes (196, 77).
        pFrame->FloatControlBar(pBar, CPoint(0, 0), dwStyle);
        CPoint pt = pDock->m_pointPos;
        if (pBar->m_pDockBar && pBar->m_pDockBar->m_hWnd) {
            CRect rcDock;
            pBar->m_pDockBar->GetWindowRect(&rcDock);
            pt.x -= rcDock.left;
            pt.y -= rcDock.top;
        }
        if (rcScreen.PtInRect(pt)) {
            pFrame->FloatControlBar(pBar, pt, dwStyle);
            return TRUE;
        }
    } else if (pInfo && pDock) {
        CPoint pt = pInfo->m_pointPos;
        if (CWnd* pDockBar = pFrame->GetControlBar(pDock->m_nBarID))
            pDockBar->ClientToScreen(&pt);
        // A point off the screen, for instance after a change of monitor, falls through to the
        // default docking below, and the result is FALSE.
        if (rcScreen.PtInRect(pt)) {
            CRect rc(pt, CSize(0, 0));
            pFrame->DockControlBar(pBar, pDock->m_nBarID, &rc);
            return TRUE;
        }
    }
    pFrame->DockControlBar(pBar);
    return FALSE;
}
