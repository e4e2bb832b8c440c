// The shared layer dialog (BIF_CLayerDlg.h).
#include "NXBCMDLB/BIF_CLayerDlg.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CZum.h"

// Takes the DoModal answer from lscriptRequire, with IDCANCEL when that fails, and on Execute
// passes each layer and status pair in m_changes to the drawing. DoModal applies nothing itself,
// so Execute must follow it.
BIF_CLayerDlg::BIF_CLayerDlg(BGB_CZum* zum, CWnd* pParent, int mode)
    : m_pZum(zum), m_pParent(pParent), m_nMode(mode), m_dwOptions(0), m_bSwitch(FALSE)
{
}

INT_PTR BIF_CLayerDlg::DoModal()
{
    ltraceCall("BIF_CLayerDlg::DoModal", "%d,0x%lX", m_nMode, (unsigned long)m_dwOptions);
    long answer = IDCANCEL;
    if (!lscriptRequire("BIF_CLayerDlg::DoModal", &answer)) answer = IDCANCEL;
    return (INT_PTR)answer;
}

void BIF_CLayerDlg::Execute()
{
    ltraceCall("BIF_CLayerDlg::Execute", "%u", (unsigned)m_changes.size());
    if (!m_pZum) return;
    for (const auto& c : m_changes) m_pZum->SetLayerSts(c.first, c.second);
}
