// The dock state of a frame's bars: CControlBarInfo, CDockState with its
// archive form, and the frame's GetDockState / SetDockState (see
// afx/afxdock.h).
#include "afx/afxwin.h"
#include "afx/afxdock.h"
#include <algorithm>

// ---------------------------------------------------------------------------
CControlBarInfo::CControlBarInfo()
    : m_nBarID(0), m_bVisible(FALSE), m_bFloating(FALSE), m_bHorz(FALSE), m_bDockBar(FALSE), m_pointPos(0, 0),
      m_nMRUWidth(32767), m_bDocking(FALSE), m_uMRUDockID(0), m_rectMRUDockPos(0, 0, 0, 0), m_dwMRUFloatStyle(0),
      m_ptMRUFloatPos(0, 0), m_pBar(nullptr)
{
}

// m_pBar is copied as a plain pointer, so both records then refer to the same bar. A record does
// not own its bar: CDockState::Clear deletes records without touching it.
CControlBarInfo& CControlBarInfo::operator=(const CControlBarInfo& src)
{
    // Without this test a self-assignment would empty m_arrBarID below and then append the emptied
    // array to itself, losing the ids.
    if (this == &src)
        return *this;
    m_nBarID = src.m_nBarID;
    m_bVisible = src.m_bVisible;
    m_bFloating = src.m_bFloating;
    m_bHorz = src.m_bHorz;
    m_bDockBar = src.m_bDockBar;
    m_pointPos = src.m_pointPos;
    m_nMRUWidth = src.m_nMRUWidth;
    m_bDocking = src.m_bDocking;
    m_uMRUDockID = src.m_uMRUDockID;
    m_rectMRUDockPos = src.m_rectMRUDockPos;
    m_dwMRUFloatStyle = src.m_dwMRUFloatStyle;
    m_ptMRUFloatPos = src.m_ptMRUFloatPos;
    m_arrBarID.RemoveAll();
    m_arrBarID.Append(src.m_arrBarID);
    m_pBar = src.m_pBar;
    return *this;
}

static void StorePoint(CArchive& ar, const POINT& pt)
{
    ar << static_cast<LONG>(pt.x) << static_cast<LONG>(pt.y);
}

static void LoadPoint(CArchive& ar, POINT& pt)
{
    LONG x, y;
    ar >> x >> y;
    pt.x = x;
    pt.y = y;
}

// The stream has no field tags, so the storing and loading branches must keep the same order and
// widths. m_bDockBar and m_pBar are not stored; loading works them out again. With four-byte
// DWORDs and LONGs, a version 2 record without bar ids takes 34 bytes, or 66 when m_bDocking is
// set.
void CControlBarInfo::Serialize(CArchive& ar, CDockState* pDockState)
{
    // On loading, CDockState::Serialize has already read the version, so this is the layout of the
    // stream. A record serialized without a dock state uses version 2.
    const DWORD dwVersion = pDockState ? pDockState->GetVersion() : 2;
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_nBarID) << static_cast<DWORD>(m_bVisible ? 1 : 0)
           << static_cast<DWORD>(m_bFloating ? 1 : 0) << static_cast<DWORD>(m_bHorz ? 1 : 0);
        StorePoint(ar, m_pointPos);
        if (dwVersion > 1) {
            ar << static_cast<DWORD>(m_nMRUWidth) << static_cast<DWORD>(m_bDocking ? 1 : 0);
            if (m_bDocking) {
                ar << static_cast<DWORD>(m_uMRUDockID);
                ar << static_cast<LONG>(m_rectMRUDockPos.left) << static_cast<LONG>(m_rectMRUDockPos.top)
                   << static_cast<LONG>(m_rectMRUDockPos.right) << static_cast<LONG>(m_rectMRUDockPos.bottom);
                ar << m_dwMRUFloatStyle;
                StorePoint(ar, m_ptMRUFloatPos);
            }
        }
        // The count is stored in 16 bits, so the array may hold at most 65535 entries.
        ar << static_cast<WORD>(m_arrBarID.GetSize());
        // The pointer-sized slots are used as numbers: the low 32 bits go out, and loading widens
        // them again.
        for (INT_PTR i = 0; i < m_arrBarID.GetSize(); ++i)
            ar << static_cast<DWORD>(reinterpret_cast<UINT_PTR>(m_arrBarID[i]));
        return;
    }
    DWORD dw = 0;
    ar >> dw;
    m_nBarID = dw;
    ar >> dw;
    m_bVisible = dw != 0;
    ar >> dw;
    m_bFloating = dw != 0;
    ar >> dw;
    m_bHorz = dw != 0;
    LoadPoint(ar, m_pointPos);
    if (dwVersion > 1) {
        ar >> dw;
        m_nMRUWidth = dw;
        ar >> dw;
        m_bDocking = dw != 0;
        if (m_bDocking) {
            ar >> dw;
            m_uMRUDockID = dw;
            LONG l, t, r, b;
            ar >> l >> t >> r >> b;
            m_rectMRUDockPos.SetRect(l, t, r, b);
            ar >> m_dwMRUFloatStyle;
            LoadPoint(ar, m_ptMRUFloatPos);
        }
    }
    WORD n = 0;
    ar >> n;
    m_arrBarID.RemoveAll();
    for (WORD i = 0; i < n; ++i) {
        ar >> dw;
        m_arrBarID.Add(reinterpret_cast<void*>(static_cast<UINT_PTR>(dw)));
    }
    // Derived from the id just read; it relies on the dock bar ids forming one range from TOP to
    // FLOAT. SetDockState uses it to decide in which pass the record is applied.
    m_bDockBar = m_nBarID >= AFX_IDW_DOCKBAR_TOP && m_nBarID <= AFX_IDW_DOCKBAR_FLOAT;
    m_pBar = nullptr;
    // Scaling comes after all fields are read. In a new record the unread MRU positions are still
    // zero, and scaling leaves them so.
    if (pDockState) {
        pDockState->ScalePoint(m_pointPos);
        pDockState->ScaleRectPos(m_rectMRUDockPos);
        pDockState->ScalePoint(m_ptMRUFloatPos);
    }
}

// ---------------------------------------------------------------------------
IMPLEMENT_SERIAL(CDockState, CObject, 0)

CDockState::CDockState() : m_bScaling(FALSE), m_dwVersion(2)
{
    int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    m_rectDevice.SetRect(0, 0, cx, cy);
    // The clip area is one icon smaller than the screen. SetDockState limits a frame's top left
    // corner to it, so a piece of the frame stays reachable: 1920 by 1080 with 32 pixel icons
    // gives 1888 and 1048.
    m_rectClip.SetRect(0, 0, cx - ::GetSystemMetrics(SM_CXICON), cy - ::GetSystemMetrics(SM_CYICON));
    m_sizeLogical = CSize(cx, cy);
}

CDockState::~CDockState()
{
    Clear();
}

// The state owns its records. The array holds void pointers, so the cast is needed for the delete
// to run the destructor.
void CDockState::Clear()
{
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i)
        delete static_cast<CControlBarInfo*>(m_arrBarInfo[i]);
    m_arrBarInfo.RemoveAll();
}

// Takes the size of the screen the positions were saved on. A zero or negative side keeps scaling
// off, which also keeps a zero divisor out of ScalePoint.
void CDockState::SetScreenSize(CSize& size)
{
    m_sizeLogical = size;
    m_bScaling = size.cx > 0 && size.cy > 0 && size != m_rectDevice.Size();
}

// Converts from the saved screen to the present one: saved on 1024 by 768 and loaded on 1920 by
// 1080, (512, 384) becomes (960, 540).
void CDockState::ScalePoint(CPoint& pt) const
{
    if (!m_bScaling)
        return;
    CSize dev = m_rectDevice.Size();
    pt.x = ::MulDiv(pt.x, dev.cx, m_sizeLogical.cx);
    pt.y = ::MulDiv(pt.y, dev.cy, m_sizeLogical.cy);
}

// Moves the rectangle by its scaled corner and keeps its width and height, as a bar does not grow
// with the screen.
void CDockState::ScaleRectPos(CRect& rect) const
{
    if (!m_bScaling)
        return;
    CPoint pt = rect.TopLeft();
    ScalePoint(pt);
    rect.OffsetRect(pt.x - rect.left, pt.y - rect.top);
}

void CDockState::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_dwVersion;
        if (m_dwVersion > 1) {
            CSize size = GetScreenSize();
            ar << static_cast<LONG>(size.cx) << static_cast<LONG>(size.cy);
        }
        ar << static_cast<WORD>(m_arrBarInfo.GetSize());
        for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i)
            static_cast<CControlBarInfo*>(m_arrBarInfo[i])->Serialize(ar, this);
        return;
    }
    Clear();
    ar >> m_dwVersion;
    if (m_dwVersion > 1) {
        LONG cx, cy;
        ar >> cx >> cy;
        CSize size(cx, cy);
        // Must come before the records, since each one scales its positions while it loads.
        SetScreenSize(size);
    }
    WORD n = 0;
    ar >> n;
    for (WORD i = 0; i < n; ++i) {
        CControlBarInfo* pInfo = new CControlBarInfo;
        // Added before it is read, so that Clear still frees the record if the archive throws
        // halfway.
        m_arrBarInfo.Add(pInfo);
        pInfo->Serialize(ar, this);
    }
}

// ---------------------------------------------------------------------------
void CFrameWnd::GetDockState(CDockState& state) const
{
    state.Clear();
    for (CControlBar* pBar : m_listControlBars) {
        CControlBarInfo* pInfo = new CControlBarInfo;
        pBar->GetBarInfo(pInfo);
        state.m_arrBarInfo.Add(pInfo);
    }
}

// Works in passes: find or create a window per record, apply the dock bars, apply the other bars,
// then tidy the floating frames. The state is const, but its records are not: their m_pBar serves
// as scratch space during the call.
void CFrameWnd::SetDockState(const CDockState& state)
{
    std::vector<HWND> newFrames;
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        CControlBarInfo* pInfo = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        pInfo->m_pBar = nullptr;
        if (pInfo->m_bDockBar && pInfo->m_bFloating) {
            CFrameWnd* pFrame = CreateFloatingFrame(pInfo->m_bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
            // The record keeps a null m_pBar, and the later passes skip it.
            if (!pFrame)
                continue;
            // the record holds the floating dock bar's corner: the frame goes
            // where that corner lands there, and stays on the screen
            CDockBar* pDock = &static_cast<CMiniDockFrameWnd*>(pFrame)->m_wndDockBar;
            CRect rcFrame, rcDock;
            pFrame->GetWindowRect(&rcFrame);
            pDock->GetWindowRect(&rcDock);
            // With the frame at (100, 100), its dock bar at (104, 120) and a saved corner of (300,
            // 200), the frame goes to (296, 180).
            CPoint pt(pInfo->m_pointPos.x - (rcDock.left - rcFrame.left),
                      pInfo->m_pointPos.y - (rcDock.top - rcFrame.top));
            pt.x = std::max(state.m_rectDevice.left, std::min(pt.x, state.m_rectClip.right));
            pt.y = std::max(state.m_rectDevice.top, std::min(pt.y, state.m_rectClip.bottom));
            ::SetWindowPos(pFrame->m_hWnd, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            pInfo->m_pBar = pDock;
            newFrames.push_back(pFrame->m_hWnd);
        } else if (pInfo->m_nBarID != AFX_IDW_DOCKBAR_FLOAT) {
            pInfo->m_pBar = GetControlBar(pInfo->m_nBarID);
        }
    }
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        CControlBarInfo* pInfo = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        if (pInfo->m_pBar && pInfo->m_bDockBar)
            pInfo->m_pBar->SetBarInfo(pInfo, this);
    }
    // The other bars come second, when the dock bars they may sit in exist and have their own
    // state.
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        CControlBarInfo* pInfo = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        if (pInfo->m_pBar && !pInfo->m_bDockBar)
            pInfo->m_pBar->SetBarInfo(pInfo, this);
    }
    // floating frames left without bars go; the others take their size
    std::vector<CControlBar*> bars = m_listControlBars;
    // Walks a copy, because destroying a frame can change m_listControlBars. The search below
    // compares pointers alone, so a bar that has gone meanwhile is not dereferenced.
    for (CControlBar* pBar : bars) {
        if (std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar) == m_listControlBars.end())
            continue;
        CDockBar* pDock = DYNAMIC_DOWNCAST(CDockBar, pBar);
        if (!pDock || !pDock->m_bFloating || !pDock->m_hWnd)
            continue;
        CFrameWnd* pMini = pDock->GetParentFrame();
        if (!pMini)
            continue;
        if (pDock->GetDockedCount() == 0)
            pMini->DestroyWindow();
        else
            pMini->RecalcLayout();
    }
    // The pointers hold for this call alone; the bars may be destroyed while the state lives on.
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i)
        static_cast<CControlBarInfo*>(state.m_arrBarInfo[i])->m_pBar = nullptr;
    RecalcLayout();
}
