// The hourglass of CCmdTarget: one count for the whole program, kept by
// the application object (CWinApp::DoWaitCursor); before there is one,
// a count of this file.
#include "afx/afxwin.h"

namespace {

LONG g_nWaitCursor = 0;

void doWaitCursor(int nCode)
{
    if (CWinApp* pApp = AfxGetApp()) {
        pApp->DoWaitCursor(nCode);
        return;
    }
    if (nCode > 0) {
        InterlockedIncrement(&g_nWaitCursor);
    } else if (nCode < 0) {
        if (g_nWaitCursor > 0 && InterlockedDecrement(&g_nWaitCursor) == 0) {
            SetCursor(LoadCursor(nullptr, IDC_ARROW));
            return;
        }
    }
    if (g_nWaitCursor > 0) SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

} // namespace

void CCmdTarget::BeginWaitCursor() { doWaitCursor(1); }
void CCmdTarget::EndWaitCursor() { doWaitCursor(-1); }
void CCmdTarget::RestoreWaitCursor() { doWaitCursor(0); }
