// CVelkView: printing its drawing. The print-access object prepares the
// job; the view takes it over in OnPreparePrinting, runs the print loop
// with its progress dialog, places the drawing's area on the paper with
// magnification, rotation, margins or centring, stamps the header and the
// footer, and hands the drawing to the drawing driver's print DC. It also
// plays the visible part of its drawing window into any device context.
#include "VelkDocShell.h"
#include "VelkBase.h"
#include "VelkPrintAccess.h"
#include "VelkPrintCtrl.h"
#include "resource.h"
#include "afx/afxdlgs.h"
#include "NXBDRIVE/BDP_CPrintDC.h"
#include "NXBDRIVE/BWD_CCtrl.h"
#include "NXBDRIVE/bdsp.h"
#include "NXBLIBRY/B_CFSEQ.h"
#include "cp932.h"
#include <winspool.h>
#include <cmath>
#include <cstdio>
#include <cstring>

// A print run enters through PrintForAccess, which settles the drawing and the printer on the
// print-access object, calls RunPrintLoop and ends the job. The loop takes the job's settings over
// from that object, then calls OnPrint for each page between StartPage and EndPage. OnPrint works
// in whole millimetres for the paper rectangle and in device pixels for the stamp, which is drawn
// before the drawing itself. The settings travel as the print information's user data, while
// options, the print mode and the controlling objects are shared through BGB_sCSys. Cancelling
// goes through one global flag that the abort procedure polls.
static LDE_CSourceInfo s_srcInfo(__FILE__);

// Set by the progress dialog's cancel, cleared when such a dialog is constructed, and read by
// PrintAbortProc. Being global, it serves one print job at a time.
int g_nVelkPrintUserAbort = 0;

namespace {

CVelkPrintAccess* PrintAccess() { return static_cast<CVelkPrintAccess*>(BGB_sCSys.m_pPrintAccess); }

// Looks at the message being handled right now, so the answer holds only while the command's
// handler is still running. PrintForAccess and RunPrintLoop both ask it within that same command.
bool IsDirectPrintMessage()
{
    const MSG* pMsg = CWnd::GetCurrentMessage();
    return pMsg && pMsg->message == WM_COMMAND && LOWORD(pMsg->wParam) == ID_FILE_PRINT_DIRECT;
}

// Rounds half away from zero.
int RoundAway(double v) { return (int)(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

// The printer's printing offset in device pixels.
POINT PrintingOffset(HDC hDC)
{
    POINT pt = {0, 0};
    // A result of zero or less means that the driver does not answer this escape; the device
    // capabilities then give the offset.
    if (::Escape(hDC, GETPRINTINGOFFSET, 0, nullptr, &pt) <= 0) {
        pt.x = GetDeviceCaps(hDC, PHYSICALOFFSETX);
        pt.y = GetDeviceCaps(hDC, PHYSICALOFFSETY);
    }
    return pt;
}

// A text of at most n bytes of a field, cut where a character ends.
CString FieldText(const char* p, size_t n) { return CString(p, (int)Cp932FitLen(p, n)); }

} // namespace

// ---------------------------------------------------------------------------
// The progress dialog.
CVelkPrintingDialog::CVelkPrintingDialog(CWnd* pParent) : BDL_CDialog(pParent, "VQConverter.exe", 0, IDD_VQ_PRINTING)
{
    // A cancel left from an earlier job would end the new one at once. RunPrintLoop therefore
    // constructs the dialog before StartDoc, ahead of the first page.
    g_nVelkPrintUserAbort = 0;
}

CVelkPrintingDialog::~CVelkPrintingDialog() = default;

BOOL CVelkPrintingDialog::OnInitDialog()
{
    BDL_CDialog::OnInitDialog();
    SetWindowText(AfxGetAppName());
    CenterWindow();
    return TRUE;
}

// The base handler is not called, so the modeless window stays up until RunPrintLoop destroys it.
void CVelkPrintingDialog::OnCancel()
{
    // the loop sees the flag in its abort procedure and ends the job
    g_nVelkPrintUserAbort = 1;
}

// GDI calls this while it spools, and the loop calls it once more after each page. It empties the
// message queue so that a click on the cancel button is handled during printing; FALSE ends the
// job.
BOOL CALLBACK CVelkView::PrintAbortProc(HDC, int)
{
    try {
        MSG msg;
        while (!g_nVelkPrintUserAbort && ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            // FALSE from the pump means that it has taken WM_QUIT out of the queue.
            if (!AfxPumpMessage()) {
                // the quit stays for the main loop
                ::PostQuitMessage(static_cast<int>(AfxGetThread() ? AfxGetThread()->m_msgCur.wParam : 0));
                return FALSE;
            }
        }
    } catch (...) {
        // An exception must not travel through GDI's callback frames. It is kept here, the job is
        // ended by FALSE, and RunPrintLoop rethrows it after its cleanup.
        AfxKeepPendingException(std::current_exception());
        return FALSE;
    }
    return !g_nVelkPrintUserAbort;
}

// ---------------------------------------------------------------------------
// The print command and the loop.
void CVelkView::OnFilePrint() { PrintForAccess(); }

// Returns TRUE only when the loop ran to its end without an error or a cancel. A missing
// print-access object gives FALSE before anything is changed.
BOOL CVelkView::PrintForAccess()
{
    CVelkPrintAccess* pAccess = PrintAccess();
    if (!pAccess) return FALSE;
    // the view prints its own drawing, also while it is not the current one
    CVelkDoc* pDoc = GetDocument();
    WORD wOwn = pDoc ? pDoc->GetZumId() : 0;
    // The id is lent to the access object only if it has none yet and this view's drawing is not
    // the current one. An id that was set before stays, and only a lent one is reset to 0 after
    // the job.
    BOOL bSetId = wOwn && !pAccess->GetDrawingId() && wOwn != BGB_sCSys.m_wCurZid;
    if (bSetId) pAccess->SetDrawingId(wOwn);
    CWinApp* pApp = AfxGetApp();
    CCommandLineInfo* pCmdInfo = pApp ? pApp->m_pCmdInfo : nullptr;
    // A direct print started from the command line brings its printer along: plain printing begins
    // a job, print-to selects the named printer. Both must be done before the loop fetches the
    // job's print information.
    if (IsDirectPrintMessage() && pCmdInfo) {
        if (pCmdInfo->m_nShellCommand == CCommandLineInfo::FilePrint)
            pAccess->BeginPrintJob(2, 0);
        else if (pCmdInfo->m_nShellCommand == CCommandLineInfo::FilePrintTo)
            pAccess->SelectPrinter(pCmdInfo);
    }
    BOOL bPrinted = RunPrintLoop();
    // Runs whatever the loop returned, so a refused or cancelled job is ended as well.
    pAccess->EndPrintJob();
    if (bSetId) pAccess->SetDrawingId(0);
    return bPrinted;
}

// Prepares the job, asks for a file name if the output goes to a file, then prints the pages. From
// OnBeginPrinting on, both returns undo the same things: main window enabled, OnEndPrinting
// called, dialog destroyed, DC detached.
BOOL CVelkView::RunPrintLoop()
{
    CPrintInfo printInfo;
    if (IsDirectPrintMessage()) {
        CWinApp* pApp = AfxGetApp();
        CCommandLineInfo* pCmdInfo = pApp ? pApp->m_pCmdInfo : nullptr;
        if (pCmdInfo && pCmdInfo->m_nShellCommand == CCommandLineInfo::FilePrintTo) {
            printInfo.m_pPD->m_pd.hDC = ::CreateDCA(pCmdInfo->m_strDriverName, pCmdInfo->m_strPrinterName,
                                                    pCmdInfo->m_strPortName, nullptr);
            CVelkPrintCtrl::ResetFpu();
            // A printer that cannot be opened ends the run here. The DC is not the one printed on:
            // OnPreparePrinting deletes it and puts the job's dialog, with its own DC, in its
            // place.
            if (!printInfo.m_pPD->m_pd.hDC) return FALSE;
        }
        printInfo.m_bDirect = TRUE;
    }
    if (!OnPreparePrinting(&printInfo)) return FALSE;
    CPrintDialog* pPD = printInfo.m_pPD;
    if (!pPD || !pPD->m_pd.hDC) return FALSE;

    CString strOutput, strOutputText;
    if (pPD->PrintToFile() && !printInfo.m_bDocObject) {
        CFileDialog dlg(FALSE, "prn", "Output.prn", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        "プリンタ ファイル (*.prn)|*.prn|すべてのファイル (*.*)|*.*||", this);
        dlg.m_ofn.lpstrTitle = "ファイルへ出力";
        if (dlg.DoModal() != IDOK) return FALSE;
        strOutput = dlg.GetPathName();
        strOutputText.Format("%s へ", (LPCSTR)dlg.GetFileTitle());
    } else {
        strOutputText.Format("%s へ出力中", (LPCSTR)pPD->GetPortName());
    }

    CString strDocName;
    CVelkDoc* pDoc = GetDocument();
    BGB_CZum* pZum = pDoc ? pDoc->GetZum() : nullptr;
    // The document name is the drawing's own name if it has one, else the document's title, else
    // the frame's caption.
    if (pZum && *pZum->GetZumenName())
        strDocName = pZum->GetZumenName();
    else if (m_pDocument)
        strDocName = m_pDocument->GetTitle();
    else if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->GetWindowText(strDocName);

    DOCINFOA docInfo = {};
    docInfo.cbSize = sizeof docInfo;
    // The structure only points into strDocName and strOutput, so both strings must stay unchanged
    // until StartDoc has returned. A null output sends the job to the printer's port.
    docInfo.lpszDocName = strDocName;
    docInfo.lpszOutput = strOutput.IsEmpty() ? nullptr : (LPCSTR)strOutput;

    CDC dcPrint;
    // The CDC only borrows the handle, which belongs to the print dialog's data. Every way out
    // from here must Detach, or the CDC's destructor would delete the DC as well.
    dcPrint.Attach(pPD->m_pd.hDC);
    dcPrint.m_bPrinting = TRUE;
    OnBeginPrinting(&dcPrint, &printInfo);
    dcPrint.SetAbortProc(&CVelkView::PrintAbortProc);

    CWnd* pMain = AfxGetMainWnd();
    // With the main window disabled the modeless progress dialog acts as a modal one: the pumped
    // messages cannot start another command there. It is enabled again before the dialog is
    // destroyed, so that the activation can go back to it.
    if (pMain) pMain->EnableWindow(FALSE);
    CVelkPrintingDialog dlgStatus(this);
    if (dlgStatus.Create(this)) {
        dlgStatus.SetDlgItemText(1019, strDocName);
        dlgStatus.SetDlgItemText(1022, pPD->GetDeviceName());
        dlgStatus.SetDlgItemText(1020, strOutputText);
        dlgStatus.ShowWindow(SW_SHOW);
        dlgStatus.UpdateWindow();
    }

    BOOL bError = FALSE;
    int nJob = dcPrint.StartDoc(&docInfo);
    CVelkPrintCtrl::ResetFpu();
    // Without a job there is nothing to end or abort, so only the preparations are undone.
    if (nJob <= 0) {
        if (pMain) pMain->EnableWindow(TRUE);
        OnEndPrinting(&dcPrint, &printInfo);
        if (dlgStatus.GetSafeHwnd()) dlgStatus.DestroyWindow();
        dcPrint.Detach();
        return FALSE;
    }
    printInfo.m_nJobNumber = (UINT)nJob;
    UINT nStart = printInfo.GetFromPage(), nEnd = printInfo.GetToPage();
    UINT nMin = printInfo.GetMinPage(), nMax = printInfo.GetMaxPage();
    // Both ends are brought into the allowed pages, and the order may run backwards. The end is
    // then moved one step past the last page for the loop's != test: from 5 to 2 gives step -1 and
    // end 1, so pages 5, 4, 3 and 2 are printed.
    nStart = std::min(std::max(nStart, nMin), nMax);
    nEnd = std::min(std::max(nEnd, nMin), nMax);
    int nStep = nEnd >= nStart ? 1 : -1;
    nEnd += nStep;
    CString strDevice = pPD->GetDeviceName();
    for (printInfo.m_nCurPage = nStart; printInfo.m_nCurPage != nEnd; printInfo.m_nCurPage += nStep) {
        OnPrepareDC(&dcPrint, &printInfo);
        // The first OnPrepareDC can end the run before a page is started. This is no error, so the
        // pages printed so far are closed with EndDoc.
        if (!printInfo.m_bContinuePrinting) break;
        printInfo.m_rectDraw.SetRect(0, 0, dcPrint.GetDeviceCaps(HORZRES), dcPrint.GetDeviceCaps(VERTRES));
        dcPrint.DPtoLP(&printInfo.m_rectDraw);
        if (dcPrint.StartPage() <= 0) {
            bError = TRUE;
            break;
        }
        // Called a second time because StartPage can reset the attributes of the DC.
        OnPrepareDC(&dcPrint, &printInfo);
        OnPrint(&dcPrint, &printInfo);
        if (dcPrint.EndPage() <= 0) {
            // a job that the spooler restarts goes on
            BOOL bRestart = FALSE;
            HANDLE hPrinter = nullptr;
            if (OpenPrinterA(const_cast<LPSTR>((LPCSTR)strDevice), &hPrinter, nullptr)) {
                DWORD need = 0;
                // The first call only asks for the size needed; the second one fills the buffer.
                GetJobA(hPrinter, printInfo.m_nJobNumber, 1, nullptr, 0, &need);
                std::vector<BYTE> buf(need ? need : 1);
                if (need && GetJobA(hPrinter, printInfo.m_nJobNumber, 1, buf.data(), need, &need))
                    bRestart = (reinterpret_cast<JOB_INFO_1A*>(buf.data())->Status & JOB_STATUS_RESTART) != 0;
                ClosePrinter(hPrinter);
            }
            if (!bRestart) {
                bError = TRUE;
                break;
            }
        }
        // Catches a cancel even if the driver did not call the procedure during the page.
        if (!PrintAbortProc(dcPrint.m_hDC, 0)) {
            bError = TRUE;
            break;
        }
    }
    if (!bError)
        dcPrint.EndDoc();
    else
        dcPrint.AbortDoc();
    CVelkPrintCtrl::ResetFpu();
    if (pMain) pMain->EnableWindow(TRUE);
    OnEndPrinting(&dcPrint, &printInfo);
    if (dlgStatus.GetSafeHwnd()) dlgStatus.DestroyWindow();
    dcPrint.Detach();
    // Comes last, so that a kept exception leaves only after the window, the dialog and the DC
    // have been put in order.
    AfxRethrowPendingException();
    return !bError;
}

// ---------------------------------------------------------------------------
// The steps of the framework's printing.
BOOL CVelkView::OnPreparePrinting(CPrintInfo* pInfo)
{
    // Moves the prepared job into the loop's print information. Without a prepared job it fails
    // and leaves the caller's information as it was.
    CVelkPrintAccess* pAccess = PrintAccess();
    CPrintInfo* pJob = pAccess ? pAccess->GetPrintInfo() : nullptr;
    if (!pJob || !pInfo) return FALSE;
    // The dialog that the loop's print information came with is replaced, so its DC and the dialog
    // are freed first; otherwise both would leak.
    if (pInfo->m_pPD) {
        if (pInfo->m_pPD->m_pd.hDC) ::DeleteDC(pInfo->m_pPD->m_pd.hDC);
        delete pInfo->m_pPD;
    }
    pInfo->m_pPD = pJob->m_pPD;
    pInfo->m_bDocObject = pJob->m_bDocObject;
    pInfo->m_dwFlags = pJob->m_dwFlags;
    pInfo->m_nOffsetPage = pJob->m_nOffsetPage;
    pInfo->m_bDirect = pJob->m_bDirect;
    pInfo->m_bPreview = pJob->m_bPreview;
    pInfo->m_bContinuePrinting = pJob->m_bContinuePrinting;
    pInfo->m_nCurPage = pJob->m_nCurPage;
    pInfo->m_nNumPreviewPages = pJob->m_nNumPreviewPages;
    pInfo->m_strPageDesc = pJob->m_strPageDesc;
    pInfo->m_lpUserData = pJob->m_lpUserData;
    pInfo->m_rectDraw = pJob->m_rectDraw;
    pInfo->m_nJobNumber = pJob->m_nJobNumber;
    pJob->m_pPD = nullptr;   // the loop's print information owns the dialog now
    return pInfo->m_pPD != nullptr;
}

void CVelkView::OnBeginPrinting(CDC*, CPrintInfo*)
{
    // OnEndPrinting is the counterpart, and RunPrintLoop calls it even if StartDoc fails.
    if (BWD_CCtrl* pCtrl = BWD_CCtrl::Get()) pCtrl->BeginPrinting();
}

void CVelkView::OnEndPrinting(CDC*, CPrintInfo*)
{
    if (BWD_CCtrl* pCtrl = BWD_CCtrl::Get()) pCtrl->EndPrinting();
}

// Draws one page. The numbered steps depend on each other: the margins or the centring place R in
// millimetres, clipping then trims R and the area together, and the print DC is created from the
// trimmed values.
void CVelkView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    tagPrintSetting* s = pInfo ? static_cast<tagPrintSetting*>(pInfo->m_lpUserData) : nullptr;
    CVelkDoc* pDoc = GetDocument();
    BGB_CZum* pZum = pDoc ? pDoc->GetZum() : nullptr;
    CVelkPrintAccess* pAccess = PrintAccess();
    if (!s || !pZum || !pDC || !pAccess) return;
    HDC hDC = pDC->m_hDC;
    const int nQuality = pAccess->IsQualityAdjust();
    // The lowest bit is masked off, so 17 counts as 16. The values 16, 32 and 64 are handled as
    // turns; everything else prints upright.
    const WORD wRot = (WORD)(s->wRotate & ~1u);

    // 1. the paper in millimetres
    double wmm = s->PaperInfo.nWidth / 10.0, hmm = s->PaperInfo.nHeight / 10.0;
    // The paper size comes in tenths of a millimetre: 2100 by 2970 gives 210 by 297, and 297 by
    // 210 sideways.
    if (s->dwFlags & PF_SIDEWAYS) std::swap(wmm, hmm);
    RECT R = {0, 0, (int)wmm, (int)hmm};
    // 2. the print mode while the view prints
    const int nOldMode = BGB_sCSys.GetPrintMode();
    // Changed only after the checks for missing objects, as those return without restoring it. The
    // old mode is set again in the last line.
    BGB_sCSys.SetPrintMode((s->dwFlags & PF_NO_PAINT) ? 0 : 1);
    // 3. by the margins at the paper's left and top
    if (s->bMarginSet) {
        const double* m = s->dMargin;   // left, right, top, bottom
        // R moves back by the margins that lie at the left and top of the sheet. Upright with left
        // 10 and top 5.4 it starts at (-10, -5). On a turned page other margins lie there: for 16
        // the top margin is at the left and the right margin at the top.
        int a = RoundAway(m[0]), b = RoundAway(m[2]);
        switch (wRot) {
        case 16: a = RoundAway(m[2]), b = RoundAway(m[1]); break;
        case 32: a = RoundAway(m[1]), b = RoundAway(m[3]); break;
        case 64: a = RoundAway(m[3]), b = RoundAway(m[0]); break;
        default: break;
        }
        OffsetRect(&R, -a, -b);
    }
    // 4. the device
    POINT o = PrintingOffset(hDC);
    // Pixels per millimetre: 600 dots per inch give about 23.62.
    const double dx = GetDeviceCaps(hDC, LOGPIXELSX) / 25.399, dy = GetDeviceCaps(hDC, LOGPIXELSY) / 25.399;
    double pw = GetDeviceCaps(hDC, HORZSIZE), ph = GetDeviceCaps(hDC, VERTSIZE);
    // A device that reports no printable size gets the paper less the offset on both sides: 210 mm
    // with an offset of 118 pixels at 600 dpi leaves about 200 mm.
    if (pw == 0 || ph == 0) {
        pw = wmm - 2 * o.x / dx;
        ph = hmm - 2 * o.y / dy;
    }
    // 5. the stamp in the printable rectangle
    RECT P = {o.x, o.y, o.x + (int)std::floor(pw * dx + 0.5), o.y + (int)std::floor(ph * dy + 0.5)};
    DrawHeaderFooter(pDC, P, pInfo);
    // 6. centred without margins
    if (!s->bMarginSet) {
        // Half of what the paper exceeds the printable size by is taken off: 210 mm paper on 200
        // mm printable starts at -5. For the quarter turns R keeps its unturned size, so its
        // height is compared with the printable width and its width with the printable height.
        int w = R.right - R.left, h = R.bottom - R.top;
        int ipw = (int)pw, iph = (int)ph;
        if (wRot == 16 || wRot == 64)
            OffsetRect(&R, -((h - ipw) / 2), -((w - iph) / 2));
        else
            OffsetRect(&R, -((w - ipw) / 2), -((h - iph) / 2));
    }
    // 7. the area within the drawing's range
    tagRAREA area = s->rPaperArea;
    ClipPrintArea(pZum, wRot, area, R);
    // 8. the print DC
    int nTurn = wRot == 16 ? 2 : wRot == 32 ? 3 : wRot == 64 ? 4 : 1;
    // Lower corner first, then the upper one; top is the larger y in the drawing's coordinates.
    double areaD[4] = {area.left, area.bottom, area.right, area.top};
    double pt[2] = {s->ptAngleOrg.x, s->ptAngleOrg.y};
    BDP_CPrintDC* pPrint = BDP_CPrintDC::CreateInstance(pZum, areaD, nTurn, pt, s->dPaperAngle, R, hDC, nullptr, nullptr);
    if (pPrint) {
        if (nTurn != 1) pPrint->SetTurn(nTurn);
        if (BGB_sCSys.m_bySampling) pPrint->SampleMode(BGB_sCSys.m_bySamplingValue == 2 ? 1 : 2);
        pPrint->SetPath(nQuality);
        // 9. the magnification
        double rate = s->dRate;
        // A direct print does not use the setting's rate. It takes 100 percent for automatic paper
        // or without a print control, else the rate calculated for the paper size.
        if (s->dwFlags & PF_DIRECT) {
            CVelkPrintCtrl* pCtrl = static_cast<CVelkPrintCtrl*>(BGB_sCSys.m_pPrintCtrl);
            rate = s->cPaperSize == CVelkPrintCtrl::PAPER_AUTO ? 100.0
                   : pCtrl ? pCtrl->CalcPrintRate(pZum, s->cPaperSize)
                           : 100.0;
        }
        pPrint->Print(rate);
    }
    // 10. the copies printed
    int nCopies = 1;
    if (pInfo->m_pPD && pInfo->m_pPD->m_pd.hDevMode) {
        // GetDevMode locks the global handle, so the unlock below must follow it on this path.
        if (const DEVMODEA* dm = pInfo->m_pPD->GetDevMode()) {
            if (dm->dmCopies > 0) nCopies = dm->dmCopies;
            ::GlobalUnlock(pInfo->m_pPD->m_pd.hDevMode);
        }
    }
    BTM_CDocTimeMng::Instance()->IncPrintedCount(pZum, nCopies);
    DWORD opt = BGB_sCSys.m_dwPrintOptions;
    // Bit 0 of the options turns the writing on; bits 1 and 2 are handed over as its two switches.
    if (opt & 1) CVelkPrintCtrl::WritePrintCount(pZum, (opt & 2) ? 1 : 0, (opt & 4) ? 1 : 0);
    // 11.
    delete pPrint;
    BGB_sCSys.SetPrintMode(nOldMode);
}

// Cuts the area A to the drawing's coordinate range and shrinks R in the same proportion, so the
// scale stays. Both are changed in place; if nothing is cut they keep their values.
void CVelkView::ClipPrintArea(BGB_CZum* pZum, WORD wRotate, tagRAREA& A, RECT& R)
{
    if (!pZum) return;
    const tagRAREA& D = pZum->GetCoordRange();
    const double aw = A.right - A.left, ah = A.top - A.bottom;
    // Written as a negated comparison so that a NaN is turned away along with an empty or reversed
    // area; both sizes are divisors below.
    if (!(aw > 0) || !(ah > 0)) return;
    const double w = R.right - R.left, h = R.bottom - R.top;
    // The cuts are all measured from the uncut area. A changes from edge to edge, and measuring
    // from it would mix old and new bounds.
    const tagRAREA A0 = A;
    RECT r = R;
    bool clipped = false;
    if (D.right < A0.right) {
        // With an area from 0 to 400 on R from 0 to 200 and a drawing that ends at 300, the right
        // edge becomes 200 * 300 / 400 = 150.
        r.right = (LONG)(R.left + w * (D.right - A0.left) / aw);
        A.right = D.right;
        clipped = true;
    }
    if (D.left > A0.left) {
        r.left = (LONG)(R.left + w * (D.left - A0.left) / aw);
        A.left = D.left;
        clipped = true;
    }
    if (A0.top > D.top) {
        // The drawing's y grows upwards and the paper's downwards, so heights are measured from
        // R's bottom. With an area from 0 to 200 on R from 0 to 100 and a drawing top of 150, the
        // top edge becomes 100 - 75 = 25.
        r.top = (LONG)(R.bottom - h * (D.top - A0.bottom) / ah);
        A.top = D.top;
        clipped = true;
    }
    if (D.bottom > A0.bottom) {
        r.bottom = (LONG)(R.bottom - h * (D.bottom - A0.bottom) / ah);
        A.bottom = D.bottom;
        clipped = true;
    }
    if (!clipped) return;
    // R keeps its unturned width and height on a turned page; only its corner moves, by the cuts
    // that end up at the left and top. For 16, a cut of 25 at the top and 50 at the right moves
    // the corner 25 to the right and 50 down.
    LONG rw = r.right - r.left, rh = r.bottom - r.top;
    LONG left = r.left, top = r.top;
    switch (wRotate & ~1u) {
    case 16: left = R.left + (r.top - R.top), top = R.top + (R.right - r.right); break;
    case 32: left = R.left + (R.right - r.right), top = R.top + (R.bottom - r.bottom); break;
    case 64: left = R.left + (R.bottom - r.bottom), top = R.top + (r.left - R.left); break;
    default: break;
    }
    R = RECT{left, top, left + rw, top + rh};
}

// ---------------------------------------------------------------------------
// The header and footer stamp.
CString CVelkView::FirstHistoryName(const char* pszPath)
{
    // Gives the first non-empty name in the order of the records. A missing path, an unreadable
    // file or a file without names all give an empty text.
    if (!pszPath || !*pszPath) return CString();
    HANDLE h = lcfileOpenRead(pszPath, 0);
    if (h == INVALID_HANDLE_VALUE) return CString();
    CString found;
    {
        // Both objects live in an inner block, so they are gone before the file handle is closed.
        B_CFSEQBASE seq;
        B_CMFIL mem;
        BYTE head[BGB_HIST_HEAD];
        if (seq.Create(B_FSEQ_FILE, h, 0x10000, 0) && seq.Read(head, sizeof head, nullptr) == 0 &&
            mem.Create(1024, 1024)) {
            DWORD count = 0;
            // The count lies at a byte offset in the head, so it is copied out rather than read
            // through a cast pointer.
            memcpy(&count, head + BGB_HIST_COUNT_AT, 4);
            // the count is the file's word: the records themselves end the walk
            for (DWORD i = 0; i < count && found.IsEmpty(); ++i) {
                DWORD size = 0;
                if (seq.ReadRec(&mem, &size) != 0) break;
                BYTE block[BGB_HIST_BLOCK];
                DWORD got = 0;
                BOOL read = mem.Seek(0, FILE_BEGIN) && mem.Read(block, sizeof block, &got);
                mem.Init(nullptr, 0);
                if (!read) break;
                if (got < sizeof block) continue;   // a short record is passed over
                found = FieldText(reinterpret_cast<const char*>(block) + BGB_HIST_NAME_AT, 41);
            }
        }
        seq.Destroy();
        mem.Destroy();
    }
    lcfileCloseHandle(h);
    return found;
}

CString CVelkView::PersonInCharge(BGB_CZum* pZum)
{
    if (!pZum) return CString();
    // Without history keeping the author stands for the person in charge. Otherwise the drawing's
    // own history entry is asked first, and the history file is read only if that gives no name.
    if (!pZum->GetHistoryKeeping()) return pZum->GetAuthorName();
    CString name;
    BGB_ZumHist hist = {};
    if (pZum->GetZumHist(&hist)) name = FieldText(hist.name, sizeof hist.name);
    if (name.IsEmpty() && pZum->CreateHistFile()) name = FirstHistoryName(pZum->GetHistFilePath());
    return name;
}

// Joins the chosen items into one line of text and reports separately through pbLine whether a
// ruled line is wanted. The time is passed in, so header and footer of a page show the same one.
CString CVelkView::BuildStampText(BGB_CZum* pZum, BOOL bHeader, const SYSTEMTIME& st, BOOL* pbLine)
{
    if (pbLine) *pbLine = FALSE;
    CString text;
    if (!pZum) return text;
    // Empty items are passed over, so a missing name leaves no double gap between its neighbours.
    auto add = [&text](const CString& item) {
        if (item.IsEmpty()) return;
        if (!text.IsEmpty()) text += "  ";
        text += item;
    };
    for (int i = 0; i < BGB_CSys::HF_ITEMS; ++i) {
        const WORD w = BGB_sCSys.m_wHFHistory[0][i];
        // One word serves both stamps: the high byte is the header's, the low byte the footer's.
        // 0x0500 gives the header code 5, the drawing's name (1) and the date (4), and leaves the
        // footer empty.
        BYTE code = bHeader ? HIBYTE(w) : LOBYTE(w);
        // Within a slot the items follow the bits from low to high, whatever order they were
        // chosen in; the order of the slots comes first. Bit 128 is not looked at.
        for (BYTE bit = 1; bit && bit <= 64; bit = (BYTE)(bit << 1)) {
            if (!(code & bit)) continue;
            CString item;
            switch (bit) {
            case 1: item = pZum->GetZumenName(); break;
            case 2: item.Format("%02d:%02d", st.wHour, st.wMinute); break;
            case 4: item.Format("%04d/%02d/%02d", st.wYear, st.wMonth, st.wDay); break;
            case 8: item = PersonInCharge(pZum); break;
            case 16: item = pZum->GetFileName(); break;
            case 32:
                item = FieldText(bHeader ? BGB_sCSys.m_szHeaderText : BGB_sCSys.m_szFooterText, BGB_CSys::HF_TEXT - 1);
                break;
            case 64:
                // The line bit adds no text: the item stays empty and add drops it.
                if (pbLine) *pbLine = TRUE;
                break;
            }
            add(item);
        }
    }
    return text;
}

// Stamps the header and footer around the printable rectangle P, which is measured in pixels from
// the corner of the paper. The font, pen and DC state are set up once for both.
void CVelkView::DrawHeaderFooter(CDC* pDC, const RECT& P, CPrintInfo* pInfo)
{
    tagPrintSetting* s = pInfo ? static_cast<tagPrintSetting*>(pInfo->m_lpUserData) : nullptr;
    CVelkDoc* pDoc = GetDocument();
    BGB_CZum* pZum = pDoc ? pDoc->GetZum() : nullptr;
    if (!s || !pZum || !pDC) return;
    // The top four bits steer the stamp: 28 header, 29 footer, 30 header and 31 footer at the far
    // side. 0x50000000 is thus a header at the right of an upright page.
    const DWORD opt = BGB_sCSys.m_dwPrintOptions;
    const BOOL bHeader = (opt >> 28) & 1, bFooter = (opt >> 29) & 1;
    const BOOL bHeaderRight = (opt >> 30) & 1, bFooterRight = (opt >> 31) & 1;
    if (!bHeader && !bFooter) return;
    HDC hDC = pDC->m_hDC;

    // 1. plain device pixels for the stamp
    int nOldMap = SetMapMode(hDC, MM_TEXT);
    // The old values are kept and set again at the end, because OnPrint passes the same DC on to
    // the drawing afterwards.
    POINT oldWin, oldView;
    SIZE oldWinExt, oldViewExt;
    SetWindowOrgEx(hDC, 0, 0, &oldWin);
    SetViewportOrgEx(hDC, 0, 0, &oldView);
    SetWindowExtEx(hDC, 1, 1, &oldWinExt);
    SetViewportExtEx(hDC, 1, 1, &oldViewExt);
    const double dx = GetDeviceCaps(hDC, LOGPIXELSX) / 25.399, dy = GetDeviceCaps(hDC, LOGPIXELSY) / 25.399;
    const WORD wRot = (WORD)(s->wRotate & ~1u);
    const BOOL bCross = (s->dwFlags & PF_SIDEWAYS) != 0;

    // 2. the page in pixels
    double wmm, hmm;
    // User and automatic sizes keep their sides as given and are swapped for cross paper.
    if (s->cPaperSize == CVelkPrintCtrl::PAPER_USER || s->cPaperSize == CVelkPrintCtrl::PAPER_AUTO) {
        wmm = (int)(s->PaperInfo.nWidth / 10.0);
        hmm = (int)(s->PaperInfo.nHeight / 10.0);
        if (bCross) std::swap(wmm, hmm);
    } else {
        // the standard papers and the free size: the wider side is the
        // width on cross paper, the narrower one otherwise
        int a = s->PaperInfo.nWidth / 10, b = s->PaperInfo.nHeight / 10;
        wmm = bCross ? std::max(a, b) : std::min(a, b);
        hmm = bCross ? std::min(a, b) : std::max(a, b);
    }
    double pageW = wmm * dx, pageH = hmm * dy;
    // A quarter turn exchanges the sides. They are converted again rather than swapped, since the
    // two axes may differ in resolution.
    if (wRot == 16 || wRot == 64) {
        pageW = hmm * dx;
        pageH = wmm * dy;
    }
    POINT o = PrintingOffset(hDC);

    // 3. the font
    const int nEsc = wRot == 16 ? 900 : wRot == 32 ? 1800 : wRot == 64 ? 2700 : 0;
    // The text is 4 mm high, 94 pixels at 600 dpi; the distances of 4 and 5 mm below rest on this
    // height.
    HFONT hFont = CreateFontA((int)std::floor(4 * dx + 0.5), 0, nEsc, nEsc, FW_NORMAL, FALSE, FALSE, FALSE,
                              SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                              FIXED_PITCH | FF_MODERN, nullptr);
    HGDIOBJ hOldFont = SelectObject(hDC, hFont);
    int nOldBk = SetBkMode(hDC, TRANSPARENT);
    HPEN hPen = CreatePen(PS_SOLID, (int)std::floor(0.3 * dx + 0.5), RGB(0, 0, 0));
    HGDIOBJ hOldPen = SelectObject(hDC, hPen);

    // 4. the texts
    SYSTEMTIME st;
    GetLocalTime(&st);
    const double mmx = dx, mmy = dy;   // a millimetre along x and y
    // Places one stamp for each turn. bAligned moves the text to the far end of its reading
    // direction, by its width, 15 mm inside the printable edge.
    auto stamp = [&](BOOL bIsHeader, BOOL bAligned, int nDist) {
        BOOL bLine = FALSE;
        CString text = BuildStampText(pZum, bIsHeader, st, &bLine);
        SIZE ext = {0, 0};
        // The extent is measured as if the text were horizontal, so cx is its length along the
        // reading direction even for a turned font.
        if (!text.IsEmpty()) GetTextExtentPoint32A(hDC, text, text.GetLength(), &ext);
        const double w = ext.cx;
        double x = 0, y = 0, line = 0;
        bool vertical = false;   // the text runs along y
        switch (wRot) {
        // Upside down, the header belongs at the sheet's lower edge and the text runs to the left,
        // with its height reaching upwards from y. The rule therefore lies at a smaller y than the
        // header.
        case 32:
            if (bIsHeader) {
                y = std::min(pageH - nDist * dy, P.bottom - 2 * mmy);
                line = y - 5 * mmy;
            } else {
                y = std::max(nDist * dy + 4 * mmy, P.top + 5 * mmy);
                line = y + 1 * mmy;
            }
            x = bAligned ? P.left + 15 * mmx + w : P.right - 15 * mmx;
            break;
        // The text runs upwards and its head points to the left, so the header stands at the left
        // edge. It starts near the bottom, or, when aligned, so far down that it ends 15 mm below
        // the printable top.
        case 16:
            vertical = true;
            if (bIsHeader) {
                x = std::max(nDist * dx, P.left + 1 * mmx);
                line = x + 5 * mmx;
            } else {
                x = std::min(pageW - (nDist * dx + 4 * mmx), P.right - 5 * mmx);
                line = x - 1 * mmx;
            }
            y = bAligned ? P.top + 15 * mmy + w : P.bottom - 15 * mmy;
            break;
        case 64:
            vertical = true;
            if (bIsHeader) {
                x = std::min(pageW - nDist * dx, P.right - 1 * mmx);
                line = x - 5 * mmx;
            } else {
                x = std::max(nDist * dx + 4 * mmx, P.left + 5 * mmx);
                line = x + 1 * mmx;
            }
            y = bAligned ? P.bottom - 15 * mmy - w : P.top + 15 * mmy;
            break;
        default:
            if (bIsHeader) {
                // The distance counts from the edge of the paper, but the text is kept at least 1
                // mm inside the printable area. 10 mm at 600 dpi puts the text at about 236 and
                // the rule, 5 mm further, at about 354.
                y = std::max(nDist * dy, P.top + 1 * mmy);
                line = y + 5 * mmy;
            } else {
                // The 4 mm of text height are added to the distance, so that it is the lower edge
                // of the text that keeps the distance from the paper's edge.
                y = std::min(pageH - (nDist * dy + 4 * mmy), P.bottom - 5 * mmy);
                line = y - 1 * mmy;
            }
            x = bAligned ? P.right - 15 * mmx - w : P.left + 15 * mmx;
            break;
        }
        // Positions were reckoned from the paper's corner, while the DC's origin is the corner of
        // the printable area; the offset is taken off here and for the rule.
        if (!text.IsEmpty()) TextOutA(hDC, (int)(x - o.x), (int)(y - o.y), text, text.GetLength());
        // 6. the ruled line
        if (bLine) {
            // The rule spans the printable area less 5 mm at both ends and is drawn even if there
            // is no text.
            if (vertical) {
                MoveToEx(hDC, (int)(line - o.x), (int)(P.top + 5 * mmy - o.y), nullptr);
                LineTo(hDC, (int)(line - o.x), (int)(P.bottom - 5 * mmy - o.y));
            } else {
                MoveToEx(hDC, (int)(P.left + 5 * mmx - o.x), (int)(line - o.y), nullptr);
                LineTo(hDC, (int)(P.right - 5 * mmx - o.x), (int)(line - o.y));
            }
        }
    };
    if (bHeader) stamp(TRUE, bHeaderRight, BGB_sCSys.m_nHeaderDistance);
    if (bFooter) stamp(FALSE, bFooterRight, BGB_sCSys.m_nFooterDistance);

    // The old objects are selected back first, as GDI does not delete a pen or font that is still
    // in use by a DC.
    SelectObject(hDC, hOldPen);
    DeleteObject(hPen);
    SetBkMode(hDC, nOldBk);
    SelectObject(hDC, hOldFont);
    DeleteObject(hFont);
    SetViewportExtEx(hDC, oldViewExt.cx, oldViewExt.cy, nullptr);
    SetWindowExtEx(hDC, oldWinExt.cx, oldWinExt.cy, nullptr);
    SetViewportOrgEx(hDC, oldView.x, oldView.y, nullptr);
    SetWindowOrgEx(hDC, oldWin.x, oldWin.y, nullptr);
    SetMapMode(hDC, nOldMap);
}

// ---------------------------------------------------------------------------
// The visible area into a device context.
void CVelkView::PlayVisibleArea(DWORD dwDC, int nWidth, int nHeight, int nLeft, int nTop)
{
    HDC hDC = reinterpret_cast<HDC>((UINT_PTR)dwDC);
    CVelkDoc* pDoc = GetDocument();
    BGB_CZum* pZum = pDoc ? pDoc->GetZum() : nullptr;
    BGB_CWin* pWin = GetWin();
    if (!hDC || !pZum || !pWin) return;
    const RECT& rc = pWin->GetClntRect();
    tagRAREA area;
    // The area comes from the window's client size, not from the target's, so what the window
    // shows is what is played into the given rectangle.
    bcmnVisibleRealArea(pWin, rc.right - rc.left, rc.bottom - rc.top, &area);
    RECT dst = {nLeft, nTop, nLeft + nWidth, nTop + nHeight};
    BDP_CDC dc(pZum, area, dst, hDC);
    dc.Play(1, 1, 1);
}
