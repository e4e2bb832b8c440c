// The base frame manager's view helpers (BaseFrmM.h).
#include "BaseFrmM.h"
#include "BDWF_CCenter.h"
#include <cmath>
#include "VelkBase.h"
#include "VelkView.h"
#include "VelkLkDn.h"
#include "VelkZmUp.h"
#include "NXBCOMMN/BGB_CWin.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/bwnd.h"

namespace {

// The drawing's first window of a display kind (1 overview, 2 magnifier).
BGB_CWin* FirstOfKind(BGB_CZum* zum, int kind)
{
    // Passing null starts the walk at the first window.
    for (BGB_CWin* w = zum->GetNextWin(nullptr); w; w = zum->GetNextWin(w))
        if (w->GetDispKind() == kind) return w;
    return nullptr;
}

BGB_CWin* ById(BGB_CZum* zum, WORD wid) { return wid ? bgbWidToPtr(zum, wid) : nullptr; }

} // namespace

BOOL bfrFindDrawingWin(BGB_CWin** ppWin, CWnd* pWanted)
{
    *ppWin = nullptr;
    BWD_CCtrl* pCtrl = BWD_CCtrl::Get();
    if (!pCtrl) lsysThrowStandard(287, "BaseFrmM");
    BGB_CWin* found = nullptr;
    // The window under the mouse decides; current drawing and focus count only when there is none.
    if (BWD_CWnd* mw = pCtrl->GetMousePos(nullptr)) {
        BGB_CZum* zum = bgbZidToPtr(mw->GetZid());
        if (!zum) return FALSE;
        switch (mw->GetKind()) {
        case BWD_KIND_DRAW: found = ById(zum, mw->GetWid()); break;
        case BWD_KIND_LOOKDN: found = FirstOfKind(zum, BWD_KIND_LOOKDN); break;
        default: found = FirstOfKind(zum, BWD_KIND_ZOOMUP); break;
        }
    } else {
        BGB_CZum* zum = bgbZidToPtr(BGB_sCSys.m_wCurZid);
        if (!zum) return FALSE;
        CWnd* pFocus = CWnd::GetFocus();
        if (pFocus && pFocus->IsKindOf(RUNTIME_CLASS(CVelkLkDnView)))
            found = FirstOfKind(zum, BWD_KIND_LOOKDN);
        else if (pFocus && pFocus->IsKindOf(RUNTIME_CLASS(CVelkZmUpView)))
            found = FirstOfKind(zum, BWD_KIND_ZOOMUP);
        else
            found = ById(zum, zum->GetCurWid());
    }
    if (!found) return FALSE;
    *ppWin = found;
    // *ppWin stays set even when the answer is FALSE because the view differs; bfrForwardArrowKey
    // relies on this.
    return !pWanted || found->GetView() == pWanted;
}

void bfrZoomStep(UINT nCmd)
{
    // A preview under the cursor takes the step before any drawing window.
    if (BDWF_CCenter* pDwf = BDWF_CCenter::Get())
        if (pDwf->GetToolBar()->ZoomPreviewAtCursor(nCmd)) return;
    if (CVelkView::IsMiddleDragging(MK_MBUTTON)) return;
    BGB_CWin* w = nullptr;
    bfrFindDrawingWin(&w, nullptr);
    if (!w) return;
    double f = nCmd == VQ_ID_ZOOMUP ? BGB_sCSys.m_view.dZoomUpFactor : BGB_sCSys.m_view.dZoomDownFactor;
    // a factor that is no positive number divides nothing
    if (!(f > 0.0) || !std::isfinite(f)) return;
    // The factor divides: a ratio of 100 becomes 50 with factor 2 and 200 with 0.5.
    double z = std::trunc(w->GetZrat() / f);
    // Limited while still a double, because converting a value beyond int's range is undefined.
    int zrat = z >= 2147483647.0 ? 0x7FFFFFFF : (z < BGB_ZRAT_MIN ? BGB_ZRAT_MIN : (int)z);
    if (BWD_CWnd* d = w->GetWndObj()) d->ChangeZrat(zrat, nullptr);
}

BOOL bfrForwardArrowKey(UINT nVirtKey, CWnd* pView)
{
    // The four arrow keys have consecutive codes, left to down.
    if (nVirtKey < VK_LEFT || nVirtKey > VK_DOWN) return FALSE;
    if (BDWF_CCenter* pDwf = BDWF_CCenter::Get())
        if (pDwf->GetToolBar()->ScrollPreviewByKey(nVirtKey)) return TRUE;
    BGB_CWin* w = nullptr;
    // TRUE means the target is pView itself, so FALSE goes back and the caller handles the key.
    // With no window at all, the key is swallowed.
    if (bfrFindDrawingWin(&w, pView)) return FALSE;  // the caller's own window
    HWND hView = w && w->GetView() ? w->GetView()->GetSafeHwnd() : nullptr;
    // Posted, so it is handled after this call returns; the 1 is the repeat count.
    if (hView) ::PostMessageA(hView, WM_KEYDOWN, nVirtKey, 1);
    return TRUE;
}
