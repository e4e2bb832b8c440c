// The window control of the drawing driver and the reference access of a
// drawing (see BWD_CCtrl.h).
#include "NXBDRIVE/BWD_CCtrl.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CWin.h"
#include "NXBDRIVE/bwnd.h"

namespace {

// The driver's one window control, in the system object's slot from the
// loading of the driver to its end.
struct WndCtrlSlot {
    BWD_CCtrl ctrl;
    WndCtrlSlot()
    {
        // ctrl is a member, so it is fully constructed before this body runs. From here on
        // BWD_CCtrl::Get finds it through the system object.
        BGB_sCSys.m_pWndCtrl = &ctrl;
        bgbSetWinObjProc(&bwndWinObjProc);
    }
    ~WndCtrlSlot()
    {
        // The slot is emptied only while it still holds this control, so a control put there by
        // others stays.
        if (BGB_sCSys.m_pWndCtrl == &ctrl) BGB_sCSys.m_pWndCtrl = nullptr;
        bgbSetWinObjProc(nullptr);
    }
} s_slot;

}  // namespace

BWD_CCtrl::BWD_CCtrl() : m_pNewDoc(nullptr), m_pNewFrame(nullptr) {}
BWD_CCtrl::~BWD_CCtrl() = default;

BWD_CCtrl* BWD_CCtrl::Get()
{
    return static_cast<BWD_CCtrl*>(BGB_sCSys.m_pWndCtrl);
}

void BWD_CCtrl::SetNewDocument(void* pDoc)
{
    ltraceCall("BWD_CCtrl::SetNewDocument", "%p", pDoc);
    m_pNewDoc = pDoc;
}

void BWD_CCtrl::SetNewFrame(void* pFrame)
{
    ltraceCall("BWD_CCtrl::SetNewFrame", "%p", pFrame);
    m_pNewFrame = pFrame;
}

void BWD_CCtrl::SweepDocPtr(void* pDoc)
{
    ltraceCall("BWD_CCtrl::SweepDocPtr", "%p", pDoc);
    if (pDoc && m_pNewDoc == pDoc) m_pNewDoc = nullptr;
}

void BWD_CCtrl::DestroyDraftZum(WORD zid)
{
    ltraceCall("BWD_CCtrl::DestroyDraftZum", "%u", zid);
}

int BWD_CCtrl::AddZumRef(WORD zid)
{
    // The map makes a missing entry with 0, so the first reference of a drawing returns 1.
    return ++m_refs[zid];
}

int BWD_CCtrl::ReleaseZumRef(WORD zid)
{
    auto it = m_refs.find(zid);
    if (it == m_refs.end()) return 0;
    // The entry goes when the count reaches 0. Releasing a drawing without an entry returns 0 and
    // changes nothing.
    int n = --it->second;
    if (n <= 0) {
        m_refs.erase(it);
        return 0;
    }
    return n;
}

int BWD_CCtrl::GetZumRefCount(WORD zid) const
{
    auto it = m_refs.find(zid);
    return it == m_refs.end() ? 0 : it->second;
}

BWD_CZumRefAccess::~BWD_CZumRefAccess()
{
    // Decrement refuses while the lock is set, so the lock is dropped first; otherwise the counted
    // reference would outlive this object.
    m_nLock = 0;
    Decrement();
}

void BWD_CZumRefAccess::Bind(WORD zid, void* pDoc)
{
    // Binding the same drawing again keeps its counted reference and lock; another id gives the
    // old reference back first, while m_wZid still names it.
    if (m_bCounted && zid != m_wZid) {
        m_nLock = 0;
        Decrement();
    }
    m_wZid = zid;
    m_pDoc = pDoc;
}

BOOL BWD_CZumRefAccess::Increment()
{
    BWD_CCtrl* ctrl = BWD_CCtrl::Get();
    if (!ctrl || !m_wZid || m_bCounted || m_nLock) return FALSE;
    ctrl->AddZumRef(m_wZid);
    m_bCounted = TRUE;
    return TRUE;
}

BOOL BWD_CZumRefAccess::Decrement()
{
    BWD_CCtrl* ctrl = BWD_CCtrl::Get();
    if (!m_bCounted || m_nLock) return FALSE;
    // The flag is cleared even when the control is already gone.
    if (ctrl) ctrl->ReleaseZumRef(m_wZid);
    m_bCounted = FALSE;
    return TRUE;
}

int BWD_CZumRefAccess::GetRefCount() const
{
    BWD_CCtrl* ctrl = BWD_CCtrl::Get();
    if (!ctrl || !m_wZid) return 0;
    // The object's own reference is left out: with three counted, this one among them, the result
    // is 2.
    int n = ctrl->GetZumRefCount(m_wZid) - (m_bCounted ? 1 : 0);
    return n > 0 ? n : 0;
}
