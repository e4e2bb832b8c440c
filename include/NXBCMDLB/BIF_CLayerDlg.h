// The shared layer dialog of the command library (NXBCMDLB): the layer
// statuses of a drawing, edited modally.
//
// The dialog's own window belongs to the shared dialogs, which are not
// part of this system: DoModal takes its answer from the modal driver
// (the scripted answer "BIF_CLayerDlg::DoModal"; an unattended process
// without one fails, a person's session without one answers IDCANCEL).
// The statuses the dialog changes (SetLayerSts, as its controls would)
// reach the drawing only by Execute after OK.
#pragma once
#include <windows.h>
#include <map>
#include "bapi.h"

class BGB_CZum;
class CWnd;

class NXBCMDLB_API BIF_CLayerDlg {
public:
    BIF_CLayerDlg(BGB_CZum* zum, CWnd* pParent, int mode);
    void AddOption(DWORD bits) { m_dwOptions |= bits; }
    DWORD GetOptions() const { return m_dwOptions; }
    void SetSwitch(BOOL b) { m_bSwitch = b; }
    int GetMode() const { return m_nMode; }
    INT_PTR DoModal();
    void SetLayerSts(WORD key, BYTE sts) { m_changes[key] = sts; }
    // Writes the changed statuses into the drawing.
    void Execute();

private:
    BGB_CZum* m_pZum;
    CWnd* m_pParent;
    int m_nMode;
    DWORD m_dwOptions;
    BOOL m_bSwitch;
    std::map<WORD, BYTE> m_changes;
};
