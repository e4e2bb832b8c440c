// The application's print-setup command.
#include "afx/afxwin.h"
#include "afx/afxdlgs.h"

void CWinApp::OnFilePrintSetup()
{
    CPrintDialog pd(TRUE);
    DoPrintDialog(&pd);
}
