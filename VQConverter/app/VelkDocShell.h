// The document, child frame, view and document template classes of the
// program, and the window classes of the tab MDI. The document is in
// VelkDoc.h, the child frame and the template in the windows folder; the
// view is the drawing driver's window host.
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "VelkDoc.h"
#include "VelkChildFrm.h"
#include "VelkDocTemplate.h"
#include "VelkTabWnd.h"
#include "NXBCOMMN/BDL_CDialog.h"

struct CPrintInfo;
struct tagRAREA;
class BGB_CZum;

class CVelkView : public CView {
    DECLARE_DYNCREATE(CVelkView)
public:
    CVelkView();
    ~CVelkView() override;
    CVelkDoc* GetDocument() const;
    // WM_USER+0x79 of the shell: the view's drawing override with the
    // device context (it draws nothing).
    void DrawForShell(LPARAM lDC);
    // Plays the visible part of the drawing's current window into a device
    // context, scaled into (left, top)-(left+width, top+height).
    void PlayVisibleArea(DWORD dwDC, int nWidth, int nHeight, int nLeft, int nTop);

    // Printing (VelkViewPrint.cpp). The print command (ID_FILE_PRINT,
    // ID_FILE_PRINT_DIRECT) runs the print-access object's job around the
    // print loop; PrintForAccess is the same for the print-access object
    // and answers whether the loop printed (it ended its document).
    afx_msg void OnFilePrint();
    BOOL PrintForAccess();
    BOOL RunPrintLoop();
    static BOOL CALLBACK PrintAbortProc(HDC hDC, int nCode);
    void DrawHeaderFooter(CDC* pDC, const RECT& rcPrintable, CPrintInfo* pInfo);
    // Limits the area to print to the drawing's coordinate range, with the
    // device rectangle that shows it.
    static void ClipPrintArea(BGB_CZum* pZum, WORD wRotate, tagRAREA& area, RECT& rc);
    // The header or footer text of the system's item codes (bHeader: the
    // high bytes) for a drawing at a local time; *pbLine tells whether a
    // ruled line was asked for.
    static CString BuildStampText(BGB_CZum* pZum, BOOL bHeader, const SYSTEMTIME& st, BOOL* pbLine);
    // The first name found in the records of a drawing's history file
    // ("" when there is none or the file cannot be read).
    static CString FirstHistoryName(const char* pszPath);

    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

protected:
    void OnDraw(CDC* pDC) override;
    DECLARE_MESSAGE_MAP()
};

// The modeless print-progress dialog (resource 332) with the process-wide
// user-abort flag: cleared when the dialog is made, set by its Cancel.
class CVelkPrintingDialog : public BDL_CDialog {
public:
    explicit CVelkPrintingDialog(CWnd* pParent);
    ~CVelkPrintingDialog() override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
};
extern int g_nVelkPrintUserAbort;

