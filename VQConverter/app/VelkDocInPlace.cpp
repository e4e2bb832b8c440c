// CVelkDoc as a server document active in place: its deactivation.
#include "VelkDoc.h"
#include "VelkBase.h"
#include "BFR_CFrameAccess.h"
#include "NXBCOMMN/BGB_CWin.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBMCTRL/bmain.h"
#include "NXBOLE/BOL_CCntr.h"

static LDE_CSourceInfo s_srcInfo(__FILE__);

void CVelkDoc::OnDeactivate()
{
    // one deactivation at a time in the process: the container's calls
    // back into it (OnInPlaceDeactivate) must not run it again
    static BOOL s_bDeactivating = FALSE;
    if (m_pInPlaceFrame && m_pInPlaceFrame->m_bUIActive) OnDeactivateUI(FALSE);
    if (s_bDeactivating || !m_pInPlaceFrame) return;
    s_bDeactivating = TRUE;
    try {
        COleServerDoc::OnDeactivate();
    } catch (...) {
        s_bDeactivating = FALSE;
        throw;
    }
    s_bDeactivating = FALSE;
}

void CVelkDoc::OnDeactivateUI(BOOL bUndoable)
{
    CString text;
    if (BFR_CFrameAccess::Get().GetCommandLine(34309, &text) && !text.IsEmpty()) {
        tagBMC_MainCtlInputParm parm = {};
        parm.dwKind = 1;
        parm.pszCmd = text;
        bmainControl(&parm);
    }
    SetModifiedFlag(TRUE);
    UpdateAllItems(nullptr, 0, nullptr, DVASPECT_CONTENT);
    if (BGB_CZum* zum = GetZum())
        if (BOL_CCntr* pCntr = boleGetCCntr(zum->GetId()))
            for (BGB_CWin* w = zum->GetNextWin(nullptr); w; w = zum->GetNextWin(w)) pCntr->SetNativeArea(w->GetId(), nullptr);
    COleServerDoc::OnDeactivateUI(bUndoable);
}
