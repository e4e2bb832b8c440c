// CVelkPrintAccess: the job's begin in its four modes, the printer chosen
// from the command line, the DEVMODE edits, the automatic paper, the
// orientation, the margins, the job's end and the print of a drawing
// through its view; the DEVMODE copy and the printer record.
#include "VelkPrintAccess.h"
#include <winspool.h>
#include <dlgs.h>
#include <cstring>
#include "VelkBase.h"
#include "VelkPrintCtrl.h"
#include "VelkPrintDialog.h"
#include "VelkDocShell.h"
#include "BRENORFG/lfig.h"
#include "NXBGENRL/bgnlPrint.h"

// Sets up, holds and ends one print job, whose CPrintInfo carries a pointer to the current
// settings in m_cur. BeginPrintJob picks one of four ways to prepare it; each goes through MFC's
// DoPreparePrinting and fits the printer's DEVMODE and device context to the drawing's paper.
// Edits to a DEVMODE in a global handle are made under a CDevModeCopy, so a failed start can put
// the old contents back. EndPrintJob frees the job, brings back settings saved in m_saved and
// redraws the previews.
static LDE_CSourceInfo s_srcInfo(__FILE__);

// The print-progress dialog's user-abort flag (VelkViewPrint.cpp).
extern int g_nVelkPrintUserAbort;

namespace {

// Bit 0x20 rules the answer out even when other bits are set: 0x10 answers true, while 0, 0x20 and
// 0x30 answer false.
bool TurnsQuarter(WORD wRotate) { return wRotate != 0 && !(wRotate & 0x20); }

} // namespace

// ---------------------------------------------------------------------------
// The DEVMODE copy and the printer record.
CDevModeCopy::CDevModeCopy(HGLOBAL hDevMode) : m_h(hDevMode), m_pLocked(nullptr), m_pCopy(nullptr), m_nCopy(0)
{
    if (!m_h) return;
    m_pLocked = static_cast<DEVMODEA*>(GlobalLock(m_h));
    if (!m_pLocked) return;
    // The driver's private data follows the public part of a DEVMODE, so both lengths count. The
    // sum is then cut to the size of the global block, which keeps the copy from reading past its
    // end when the fields claim more.
    size_t n = (size_t)m_pLocked->dmSize + m_pLocked->dmDriverExtra;
    SIZE_T have = GlobalSize(m_h);
    if (n > have) n = have;
    m_pCopy = new (std::nothrow) BYTE[n ? n : 1];
    if (m_pCopy) {
        memcpy(m_pCopy, m_pLocked, n);
        m_nCopy = n;
    }
}

// Destruction unlocks but does not restore: a caller that fails must call Restore itself. The
// global handle stays with its owner.
CDevModeCopy::~CDevModeCopy()
{
    Unlock();
    delete[] m_pCopy;
}

void CDevModeCopy::Unlock()
{
    if (m_pLocked) {
        GlobalUnlock(m_h);
        // Clearing the pointer makes a second Unlock harmless and tells Restore that it has to
        // lock the block again.
        m_pLocked = nullptr;
    }
}

void CDevModeCopy::Restore()
{
    if (!m_h || !m_pCopy) return;
    // Restore works before and after Unlock and leaves the lock as it found it. The block is
    // locked afresh when needed, because a movable block may have a new address.
    bool wasLocked = m_pLocked != nullptr;
    BYTE* p = wasLocked ? reinterpret_cast<BYTE*>(m_pLocked) : static_cast<BYTE*>(GlobalLock(m_h));
    if (!p) return;
    memcpy(p, m_pCopy, m_nCopy);
    if (!wasLocked) GlobalUnlock(m_h);
}

BOOL CPrinterInfo2Buf::Read(LPCSTR pszPrinter)
{
    // Whatever an earlier Read left is released first, so one object can read several printers in
    // turn.
    Close();
    if (!pszPrinter || !*pszPrinter || !OpenPrinterA(const_cast<LPSTR>(pszPrinter), &m_hPrinter, nullptr)) {
        m_hPrinter = nullptr;
        return FALSE;
    }
    DWORD need = 0;
    // This call is meant to fail: with no buffer it only reports the number of bytes needed. When
    // it reports none, the printer handle stays open until the next Close.
    GetPrinterA(m_hPrinter, 2, nullptr, 0, &need);
    if (!need) return FALSE;
    m_hBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, need);
    m_pInfo = m_hBlock ? static_cast<PRINTER_INFO_2A*>(GlobalLock(m_hBlock)) : nullptr;
    // The strings and the DEVMODE of the record lie in the same block and are reached by pointers,
    // so the block stays locked until Close and pointers taken from it end there.
    BOOL ok = m_pInfo && GetPrinterA(m_hPrinter, 2, reinterpret_cast<LPBYTE>(m_pInfo), need, &need);
    CVelkPrintCtrl::ResetFpu();
    ClosePrinter(m_hPrinter);
    m_hPrinter = nullptr;
    return ok;
}

void CPrinterInfo2Buf::Close()
{
    if (m_hPrinter) ClosePrinter(m_hPrinter);
    m_hPrinter = nullptr;
    // The block must be unlocked while its handle is still valid, hence before GlobalFree.
    if (m_pInfo) GlobalUnlock(m_hBlock);
    m_pInfo = nullptr;
    if (m_hBlock) GlobalFree(m_hBlock);
    m_hBlock = nullptr;
}

// ---------------------------------------------------------------------------
// Construction and the small slots.
CVelkPrintAccess::CVelkPrintAccess()
{
    m_cur = tagPrintSetting{};
    m_saved = tagPrintSetting{};
    m_cur.wColorMode = 8;
    if (BGB_sCSys.m_dwPrintSettings & (1u << 23)) m_cur.dwFlags |= PF_SIZE_NOT_RATE;
    // The object takes its own copy of the system's margin table; SetPaperMargins changes the copy
    // and leaves the system's table alone.
    for (int t = 0; t < 4; ++t)
        for (int k = 0; k < 13; ++k) m_margins[t][k] = BGB_sCSys.m_dPaperMargin[t][k];
}

CVelkPrintAccess::~CVelkPrintAccess()
{
    // CPrintInfo takes its print dialog with it, but its user data is the member m_cur and is not
    // freed.
    delete m_pInfo;
    m_pInfo = nullptr;
}

CVelkPrintCtrl* CVelkPrintAccess::Ctrl() { return static_cast<CVelkPrintCtrl*>(BGB_sCSys.m_pPrintCtrl); }

BGB_CZum* CVelkPrintAccess::GetPrintZum() const
{
    // A drawing id set for the job goes before the current drawing; with neither, the answer is
    // null.
    WORD wZid = m_wZumId ? m_wZumId : BGB_sCSys.m_wCurZid;
    return wZid ? bgbZidToPtr(wZid) : nullptr;
}

CView* CVelkPrintAccess::FindZumView(BGB_CZum* pZum)
{
    if (!pZum) return nullptr;
    BGB_CWin* pWin = bgbWidToPtr(pZum, pZum->GetCurWid());
    // The view is the one of the drawing's current window, and one that is not a CView gives null
    // rather than a bad cast.
    return pWin ? DYNAMIC_DOWNCAST(CView, pWin->GetView()) : nullptr;
}

void CVelkPrintAccess::SetPaperArea(const double* pArea)
{
    // Without a job the call changes nothing.
    if (!m_pInfo || !pArea) return;
    m_cur.rPaperArea = tagRAREA{pArea[0], pArea[1], pArea[2], pArea[3]};
}

int CVelkPrintAccess::SetConfirmed(BYTE byFlag)
{
    DWORD dwOld = m_cur.dwFlags;
    // Only bit 0 of the argument counts, so 3 confirms and 2 withdraws. The answer tells whether
    // the flag changed.
    if (byFlag & 1)
        m_cur.dwFlags |= PF_CONFIRMED;
    else
        m_cur.dwFlags &= ~PF_CONFIRMED;
    return dwOld != m_cur.dwFlags;
}

WORD CVelkPrintAccess::GetColorMode() { return m_cur.wColorMode; }
CPrintInfo* CVelkPrintAccess::GetPrintInfo() { return m_pInfo; }
int CVelkPrintAccess::IsQualityAdjust() { return (m_cur.dwFlags & PF_QUALITY) ? 1 : 0; }

WORD CVelkPrintAccess::SetDrawingId(WORD wZid)
{
    m_wZumId = wZid;
    return wZid;
}

int CVelkPrintAccess::IsUserAbort() { return g_nVelkPrintUserAbort ? 1 : 0; }
int CVelkPrintAccess::GetMarginMode() { return m_nMarginMode; }

int CVelkPrintAccess::SetMarginMode(int nMode)
{
    m_nMarginMode = nMode;
    return nMode;
}

void CVelkPrintAccess::GetPaperMargins(int nKind, double* pLeft, double* pRight, double* pTop, double* pBottom)
{
    // A kind outside the table leaves the outputs untouched, so a caller sets them beforehand, as
    // ResolveMargins does with 0.0. Null outputs are skipped.
    if (nKind < 0 || nKind >= 13) return;
    double* out[4] = {pLeft, pRight, pTop, pBottom};
    for (int t = 0; t < 4; ++t)
        if (out[t]) *out[t] = m_margins[t][nKind];
}

void CVelkPrintAccess::SetPaperMargins(int nKind, double dLeft, double dRight, double dTop, double dBottom)
{
    if (nKind < 0 || nKind >= 13) return;
    m_margins[0][nKind] = dLeft;
    m_margins[1][nKind] = dRight;
    m_margins[2][nKind] = dTop;
    m_margins[3][nKind] = dBottom;
}

void CVelkPrintAccess::SaveSettings() { m_saved = m_cur; }
BYTE CVelkPrintAccess::GetStateByte() { return m_byState; }

BYTE CVelkPrintAccess::SetStateByte(BYTE by)
{
    m_byState = by;
    return by;
}

void CVelkPrintAccess::SetPaperAngle(double dAngle) { m_cur.dPaperAngle = dAngle; }

void CVelkPrintAccess::RestoreSettings()
{
    // A drawing id of 0 marks the saved settings as empty. Restoring empties them again, so a
    // second call does nothing and cannot bring old settings back.
    if (m_saved.wZumId == 0) return;
    m_cur = m_saved;
    m_saved = tagPrintSetting{};
}

// ---------------------------------------------------------------------------
// Papers, orientation and margins.
void CVelkPrintAccess::SetDevModeUserSize(DEVMODEA* pDevMode) const
{
    pDevMode->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    // Both records count in 0.1 mm, so no conversion is needed; the DEVMODE fields are shorts and
    // end at 32767, that is 3276.7 mm.
    pDevMode->dmPaperWidth = (short)m_cur.PaperInfo.nWidth;
    pDevMode->dmPaperLength = (short)m_cur.PaperInfo.nHeight;
}

void CVelkPrintAccess::ChooseAutoPaper(BGB_CZum* pZum)
{
    if (!pZum) return;
    const tagRAREA& a = m_cur.rPaperArea;
    const BGB_CSheetGrp* g = pZum->GetActiveSheetGrp();
    double rate = g ? g->GetPaperScaleRate() : 1.0, scale = pZum->GetScaleFactor();
    // The area becomes a paper size in 0.1 mm: 840 x 594 units at a paper scale rate of 1 and a
    // scale factor of 0.5 gives W = 4200 and H = 2970.
    int W = (int)((a.right - a.left) * rate * scale * 10), H = (int)((a.top - a.bottom) * rate * scale * 10);
    auto ownSize = [&]() {
        m_cur.PaperInfo.wPaperCode = DMPAPER_USER;
        // The shorter side becomes the width whatever the drawing's shape, and the direction is
        // left to CalcOrientation.
        m_cur.PaperInfo.nWidth = std::min(W, H);
        m_cur.PaperInfo.nHeight = std::max(W, H);
        m_cur.PaperInfo.bPrinterPaper = 0;
    };
    if (pZum->GetCurPaperSize() == CVelkPrintCtrl::PAPER_FREE) {
        ownSize();
        return;
    }
    CVelkPrintCtrl* pCtrl = Ctrl();
    if (!pCtrl) return;
    // Sizes agree when they differ by less than 0.5 mm: 2970 matches 2974 but not 2975.
    auto within5 = [](int a, int b) { return a - b < 5 && b - a < 5; };
    std::vector<tagPaperInfo> listB;
    // The read position lives in the controller, so the list has to be rewound before it is
    // walked.
    pCtrl->RewindPrinterPapers();
    tagPaperInfo p;
    while (pCtrl->NextPrinterPaper(&p)) {
        // The first pass wants some side near W and some side near H, not necessarily two
        // different ones. A square area of 2100 x 2100 therefore also admits a paper of 2100 x
        // 2970.
        bool inA = within5(p.nWidth, W) || within5(p.nHeight, W);
        if (inA && (within5(p.nWidth, H) || within5(p.nHeight, H))) listB.push_back(p);
    }
    if (listB.empty()) {
        ownSize();
        return;
    }
    // The first paper found is the fallback; the loop prefers one whose two sides match W and H in
    // either order, so a 2100 x 2100 paper wins over 2100 x 2970 for the square area.
    const tagPaperInfo* pick = &listB.front();
    for (const tagPaperInfo& q : listB) {
        if ((within5(q.nWidth, H) && within5(q.nHeight, W)) || (within5(q.nWidth, W) && within5(q.nHeight, H))) {
            pick = &q;
            break;
        }
    }
    m_cur.PaperInfo = *pick;
    // The mark keeps ApplyChosenPaper from writing an explicit size for a paper the printer
    // already lists.
    m_cur.PaperInfo.bPrinterPaper = 1;
}

short CVelkPrintAccess::CalcOrientation() const
{
    const tagRAREA& a = m_cur.rPaperArea;
    // The sign stands for the direction, 1 for landscape, and each condition below flips it. An
    // area of 420 x 297 on a paper of 2970 x 4200 stays landscape; a quarter turn makes it
    // portrait, and a paper record wider than high would flip it once more. A square area counts
    // as wide.
    int o = (a.top - a.bottom) <= (a.right - a.left) ? 1 : -1;
    if (TurnsQuarter(m_cur.wRotate)) o = -o;
    if (m_cur.PaperInfo.nHeight < m_cur.PaperInfo.nWidth) o = -o;
    return o == 1 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
}

BOOL CVelkPrintAccess::GetZumMargins(BGB_CZum* pZum)
{
    double& left = m_cur.dMargin[0];
    double& right = m_cur.dMargin[1];
    double& top = m_cur.dMargin[2];
    double& bottom = m_cur.dMargin[3];
    if (pZum) {
        if (const BGB_CSheetGrp* g = pZum->GetActiveSheetGrp()) {
            // Margins are taken only when the flag is 0; otherwise dMargin keeps what the caller
            // put there, and the answer judges those values. With an active group the drawing's
            // own margins are not asked, even when the group's flag is not 0.
            if (g->GetMarginUsageFlag() == 0) g->GetMargin(&top, &bottom, &left, &right);
        } else if (pZum->GetMarginFlag() == 0) {
            pZum->GetPrintMargin(&top, &bottom, &left, &right);
        }
    }
    return left != 0.0 || right != 0.0 || top != 0.0 || bottom != 0.0;
}

void CVelkPrintAccess::ResolveMargins()
{
    BGB_CZum* pZum = GetPrintZum();
    int k = m_cur.cPaperSize;
    double* m = m_cur.dMargin;   // left, right, top, bottom
    // User paper skips both tables and goes straight to the printer's default margins at the end.
    if (k != CVelkPrintCtrl::PAPER_USER) {
        if (k == CVelkPrintCtrl::PAPER_AUTO) {
            // Automatic paper has no table column of its own, so the kind of the drawing's paper
            // is used, or -1, which matches no column.
            BGB_CZum* pDrawn = m_cur.wZumId ? bgbZidToPtr(m_cur.wZumId) : nullptr;
            k = pDrawn ? pDrawn->GetCurPaperSize() : -1;
        }
        if (GetMarginMode()) {
            for (int t = 0; t < 4; ++t) m[t] = (k >= 0 && k < 13) ? BGB_sCSys.m_dPaperMargin[t][k] : 0.0;
            // The table values were stored first, so this succeeds both when the drawing supplies
            // margins and when the table alone gave one that is not 0.
            if (GetZumMargins(pZum)) {
                m_cur.bMarginSet = 1;
                return;
            }
        } else {
            // The reset matters for a kind outside the table, where GetPaperMargins writes nothing
            // and old margins would otherwise pass the test.
            m[0] = m[1] = m[2] = m[3] = 0.0;
            GetPaperMargins(k, &m[0], &m[1], &m[2], &m[3]);
            if (m[0] != 0.0 || m[1] != 0.0 || m[2] != 0.0 || m[3] != 0.0) {
                m_cur.bMarginSet = 1;
                return;
            }
        }
    }
    bgnlGetDefaultPrinterMarginA(&m[0], &m[1], &m[2], &m[3], &m_cur.PaperInfo, (m_cur.dwFlags & PF_SIDEWAYS) ? 1 : 0,
                                 m_cur.wRotate);
    CVelkPrintCtrl::ResetFpu();
    // 0 records that the margins are the printer's defaults rather than ones set by table or
    // drawing.
    m_cur.bMarginSet = 0;
}

// ---------------------------------------------------------------------------
// The job.
CPrintInfo* CVelkPrintAccess::BeginPrintJob(UINT nMode, UINT nDialogKind)
{
    ltraceCall("CVelkPrintAccess::BeginPrintJob", "%u,%u", nMode, nDialogKind);
    if (m_pInfo) {
        // The device context belongs to the previous setup of the job and is released before a new
        // one is prepared.
        DropPrinterDC();
        // a job whose dialog a print loop took gets a dialog of its own again
        if (!m_pInfo->m_pPD)
            m_pInfo->m_pPD = new (std::nothrow) CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION);
    } else {
        m_pInfo = new (std::nothrow) CPrintInfo;
        if (!m_pInfo) return nullptr;
    }
    // The print code and the preview reach the settings through this pointer, so they see later
    // changes of m_cur directly, and this object must outlive the job.
    m_pInfo->m_lpUserData = &m_cur;
    m_cur.dwFlags &= ~PF_DIRECT;
    m_byState = 0;
    BOOL ok = FALSE;
    switch (nMode) {
    case 0:
        ok = BeginWithDialog(nDialogKind);
        break;
    case 1:
        m_cur.dwFlags |= PF_DIRECT;
        ok = BeginDirect();
        break;
    case 2:
        // Modes 2 and 3 differ only in this flag: cleared, ApplyPrinter looks for a paper that
        // fits the drawing; set, it looks up the paper named by the DEVMODE.
        m_cur.dwFlags &= ~PF_FROM_DEVMODE;
        ok = BeginFromDevMode();
        break;
    case 3:
        m_cur.dwFlags |= PF_FROM_DEVMODE;
        ok = BeginFromDevMode();
        break;
    default:
        break;
    }
    // A failed or unknown mode leaves no job behind, but changes already made to m_cur are not
    // taken back.
    if (!ok) {
        delete m_pInfo;
        m_pInfo = nullptr;
    }
    return m_pInfo;
}

void CVelkPrintAccess::ApplyDialogDevMode(DEVMODEA* dm)
{
    switch (m_cur.wColorMode) {
    case 1: dm->dmColor = DMCOLOR_COLOR; break;
    case 2:
    case 4:
    case 8: dm->dmColor = DMCOLOR_MONOCHROME; break;
    default: break;
    }
    dm->dmFields |= DM_COLOR;
    dm->dmFields |= DM_ORIENTATION;
    // Sideways printing and a quarter turn cancel each other: either one alone gives landscape,
    // both together or neither give portrait.
    bool sideways = (m_cur.dwFlags & PF_SIDEWAYS) != 0;
    bool quarter = TurnsQuarter(m_cur.wRotate);
    dm->dmOrientation = (sideways != quarter) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    dm->dmFields |= DM_PAPERSIZE;
    int k = m_cur.cPaperSize;
    if (bgbIsStdPaper(k)) {
        dm->dmPaperSize = (short)m_cur.PaperInfo.wPaperCode;
        // A standard paper needs its size written only when it goes under the user-defined code;
        // free paper below has its size written in any case.
        if (m_cur.PaperInfo.wPaperCode == DMPAPER_USER) SetDevModeUserSize(dm);
    } else if (k == CVelkPrintCtrl::PAPER_FREE) {
        dm->dmPaperSize = (short)m_cur.PaperInfo.wPaperCode;
        SetDevModeUserSize(dm);
    } else if (k == CVelkPrintCtrl::PAPER_USER) {
        dm->dmPaperSize = (short)m_cur.PaperInfo.wPaperCode;
    } else if (k == CVelkPrintCtrl::PAPER_AUTO) {
        // The automatic choice replaces the orientation set above, because ApplyChosenPaper works
        // it out from the area and the paper just picked.
        ChooseAutoPaper(GetPrintZum());
        ApplyChosenPaper(dm);
    }
}

// The chosen paper into a DEVMODE: its code, the orientation for the paper
// area (PF_SIDEWAYS with it), and its size when it is no printer paper of
// the user size.
void CVelkPrintAccess::ApplyChosenPaper(DEVMODEA* dm)
{
    dm->dmFields |= DM_PAPERSIZE;
    dm->dmPaperSize = (short)m_cur.PaperInfo.wPaperCode;
    dm->dmOrientation = CalcOrientation();
    // The flag must agree with the DEVMODE, since the default margins and the print preview read
    // the direction from it.
    if (dm->dmOrientation == DMORIENT_LANDSCAPE)
        m_cur.dwFlags |= PF_SIDEWAYS;
    else
        m_cur.dwFlags &= ~PF_SIDEWAYS;
    if (!m_cur.PaperInfo.bPrinterPaper && m_cur.PaperInfo.wPaperCode == DMPAPER_USER) SetDevModeUserSize(dm);
}

void CVelkPrintAccess::DropPrinterDC()
{
    CPrintDialog* pPD = m_pInfo ? m_pInfo->m_pPD : nullptr;
    if (pPD && pPD->m_pd.hDC) {
        DeleteDC(pPD->m_pd.hDC);
        // The pointer is cleared because the CPrintInfo destructor would otherwise delete the same
        // device context again.
        pPD->m_pd.hDC = nullptr;
    }
}

// The job and its dialog must exist. The old device context goes in any case; on failure the
// DEVMODE gets its old contents back but there is no device context.
BOOL CVelkPrintAccess::EditDevModeForDC(const std::function<void(DEVMODEA*)>& edit)
{
    CPrintDialog* pPD = m_pInfo->m_pPD;
    DropPrinterDC();
    CDevModeCopy copy(pPD->m_pd.hDevMode);
    if (!copy.IsValid()) return FALSE;
    edit(copy.Get());
    // The edit is finished, so the lock is given up before CreatePrinterDC, which locks the handle
    // for itself.
    copy.Unlock();
    HDC hDC = pPD->CreatePrinterDC();
    CVelkPrintCtrl::ResetFpu();
    if (hDC) return TRUE;
    copy.Restore();
    return FALSE;
}

// The start of a job without the dialog: the drawing and its view, the
// application's printer (MFC's direct preparation).
BGB_CZum* CVelkPrintAccess::PrepareDirect()
{
    BGB_CZum* pZum = GetPrintZum();
    CView* pView = FindZumView(pZum);
    if (!pZum || !pView || !m_pInfo->m_pPD) return nullptr;
    // With this set, DoPreparePrinting takes the default printer without showing the print dialog,
    // provided one is available.
    m_pInfo->m_bDirect = TRUE;
    BOOL ok = pView->DoPreparePrinting(m_pInfo);
    CVelkPrintCtrl::ResetFpu();
    return ok ? pZum : nullptr;
}

// The drawing's scale, id, active group and current paper area into the
// current settings.
static void TakeDrawing(tagPrintSetting& s, BGB_CZum* pZum)
{
    BGB_Fraction sc = pZum->GetZumenScale();
    s.nScaleNumer = (int)sc.numer;
    s.nScaleDenom = (int)sc.denom;
    s.wZumId = pZum->GetId();
    const BGB_CSheetGrp* g = pZum->GetActiveSheetGrp();
    // A drawing without an active group stores an empty id, so the id of an earlier drawing's
    // group does not linger.
    s.uidSheetGrp = g ? g->GetUid() : B_UID();
    s.rPaperArea = pZum->GetCurPaperArea();
}

BOOL CVelkPrintAccess::BeginWithDialog(UINT nDialogKind)
{
    BGB_CZum* pZum = GetPrintZum();
    CView* pView = FindZumView(pZum);
    delete m_pInfo->m_pPD;
    // CPrintInfo made a plain dialog of its own. The pointer is cleared at once, because the
    // failure returns below lead BeginPrintJob to delete the print information together with
    // whatever dialog it points to.
    m_pInfo->m_pPD = nullptr;
    if (!pZum || !pView) return FALSE;
    CVelkPrintDialog* pDlg = new (std::nothrow)
        CVelkPrintDialog(76, FALSE, PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE, nDialogKind, m_wZumId, nullptr);
    if (!pDlg) return FALSE;
    // From here the print information owns the dialog, and no failure path below may delete it
    // separately.
    m_pInfo->m_pPD = pDlg;
    m_pInfo->m_bDirect = FALSE;
    BOOL ok = pView->DoPreparePrinting(m_pInfo);
    CVelkPrintCtrl::ResetFpu();
    if (!ok) return FALSE;
    // The drawing's data is read after the dialog has closed, so it reflects the state in which
    // the user confirmed.
    TakeDrawing(m_cur, pZum);
    if (!lfigCmpr0D(m_cur.dPaperAngle) && (nDialogKind == 1 || nDialogKind == 2 || nDialogKind == 3 || nDialogKind == 8))
        m_cur.ptAngleOrg = tagRPT{m_cur.rPaperArea.left, m_cur.rPaperArea.bottom};
    // The snapshot is taken before the automatic paper and the margins are worked out, so
    // EndPrintJob returns to what the dialog confirmed and not to values derived for this job.
    SaveSettings();
    if (!Ctrl()) return FALSE;
    if (nDialogKind == 0 || nDialogKind == 8) CVelkPrintCtrl::DrawPreview(pZum->GetId());
    // the printer's properties first keep the dialog's DEVMODE and DC
    if (!(m_cur.dwFlags & PF_PROPERTY_FIRST) &&
        !EditDevModeForDC([&](DEVMODEA* dm) { ApplyDialogDevMode(dm); }))
        return FALSE;
    // Margins come after the DEVMODE edit, which may still change the paper and PF_SIDEWAYS for
    // automatic paper.
    ResolveMargins();
    // Odd kinds set the flag: 1 and 3 do, while 0, 2 and 8 clear it.
    if (nDialogKind & 1)
        m_cur.dwFlags |= PF_DIRECT;
    else
        m_cur.dwFlags &= ~PF_DIRECT;
    return TRUE;
}

BOOL CVelkPrintAccess::BeginDirect()
{
    BGB_CZum* pZum = PrepareDirect();
    if (!pZum) return FALSE;
    // settings that no print dialog confirmed for this drawing take the
    // drawing's own paper, as the job's printer has it
    if (!(m_cur.dwFlags & PF_CONFIRMED) || m_cur.wZumId != pZum->GetId() || m_cur.PaperInfo.wPaperCode == 0) {
        // Confirmed settings also end up here when they belong to another drawing or carry paper
        // code 0.
        int d = pZum->GetCurPaperSize();
        m_cur.cPaperSize = (signed char)d;
        // The record is zeroed so that no paper of an earlier job survives; if nothing fills in a
        // code, the test for code 0 further down refuses the job.
        memset(&m_cur.PaperInfo, 0, sizeof m_cur.PaperInfo);
        if (CVelkPrintCtrl* pCtrl = Ctrl()) {
            CPrintDialog* pPD = m_pInfo->m_pPD;
            CString device = pPD->GetDeviceName(), port = pPD->GetPortName();
            const DEVMODEA* dm = pPD->GetDevMode();
            pCtrl->EmptyPrinterPapers();
            pCtrl->ReadPrinterPapers(device, port, dm);
            // GetDevMode locks the global handle, and this balances it once the paper list has
            // been read.
            if (dm) GlobalUnlock(pPD->m_pd.hDevMode);
            pCtrl->MatchStandardPapers(FALSE, nullptr);
            if (d == CVelkPrintCtrl::PAPER_FREE)
                CVelkPrintCtrl::GetFreePaper(pZum, &m_cur.PaperInfo);
            else
                pCtrl->GetPrinterPaper(d, &m_cur.PaperInfo);
        }
    }
    TakeDrawing(m_cur, pZum);
    if (!lfigCmpr0D(m_cur.dPaperAngle)) m_cur.ptAngleOrg = tagRPT{m_cur.rPaperArea.left, m_cur.rPaperArea.bottom};
    // A DEVMODE taken from the printer's properties is left as it is, together with the device
    // context already made, so only the margins remain to be found.
    if (m_cur.dwFlags & PF_PROPERTY_FIRST) {
        ResolveMargins();
        return TRUE;
    }
    if (!EditDevModeForDC([&](DEVMODEA* dm) {
            // The choice needs the paper area that TakeDrawing stored, and it must come before
            // ApplyChosenPaper, which writes the chosen code.
            if (m_cur.cPaperSize == CVelkPrintCtrl::PAPER_AUTO) ChooseAutoPaper(pZum);
            ApplyChosenPaper(dm);
        }))
        return FALSE;
    // The code can be tested only now, because automatic paper receives it during the edit above.
    if (m_cur.PaperInfo.wPaperCode == 0) return FALSE;
    ResolveMargins();
    return TRUE;
}

BOOL CVelkPrintAccess::BeginFromDevMode()
{
    if (!PrepareDirect()) return FALSE;
    CPrintDialog* pPD = m_pInfo->m_pPD;
    CString driver = pPD->GetDriverName(), device = pPD->GetDeviceName(), port = pPD->GetPortName();
    // The copy holds the lock for the whole of ApplyPrinter, which edits the dialog's DEVMODE in
    // place through the pointer it is given.
    CDevModeCopy copy(pPD->m_pd.hDevMode);
    if (!copy.IsValid()) return FALSE;
    if (ApplyPrinter(driver, device, port, copy.Get())) return TRUE;
    // On success the edits stay in the dialog's DEVMODE; otherwise it is put back before
    // BeginPrintJob deletes the job.
    copy.Restore();
    return FALSE;
}

BOOL CVelkPrintAccess::ApplyPrinter(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR pszPort, DEVMODEA* pDevMode)
{
    ltraceCall("CVelkPrintAccess::ApplyPrinter", "%s,%s,%s", pszDriver ? pszDriver : "", pszDevice ? pszDevice : "",
               pszPort ? pszPort : "");
    CVelkPrintCtrl* pCtrl = Ctrl();
    // a printer that gives no DEVMODE cannot be set up for the drawing
    if (!pCtrl || !pDevMode || !m_pInfo || !m_pInfo->m_pPD) return FALSE;
    // The controller's list is filled again for this printer first, because both ways of picking a
    // paper below read from it.
    pCtrl->EmptyPrinterPapers();
    pCtrl->ReadPrinterPapers(pszDevice, pszPort, pDevMode);
    pCtrl->MatchStandardPapers(TRUE, nullptr);
    BGB_CZum* pZum = GetPrintZum();
    if (!pZum) return FALSE;
    // The area is needed before the paper is picked, since ChooseAutoPaper and CalcOrientation
    // measure it.
    m_cur.rPaperArea = pZum->GetCurPaperArea();
    if (m_cur.dwFlags & PF_FROM_DEVMODE) {
        pCtrl->RewindPrinterPapers();
        tagPaperInfo p;
        while (pCtrl->NextPrinterPaper(&p)) {
            // When the printer lists no paper with this code, the loop ends without a match and
            // PaperInfo keeps its earlier contents.
            if (p.wPaperCode == (WORD)pDevMode->dmPaperSize) {
                m_cur.PaperInfo = p;
                break;
            }
        }
    } else {
        ChooseAutoPaper(pZum);
    }
    ApplyChosenPaper(pDevMode);

    CPrintDialog* pPD = m_pInfo->m_pPD;
    DropPrinterDC();
    m_pInfo->m_bDirect = TRUE;
    // The device context is stored before DoPreparePrinting runs below; in direct mode MFC keeps
    // one that is already there instead of turning to the default printer.
    pPD->m_pd.hDC = CreateDCA(pszDriver, pszDevice, pszPort, pDevMode);
    CVelkPrintCtrl::ResetFpu();
    if (!pPD->m_pd.hDC) return FALSE;

    // the settings start afresh for the new printer
    BGB_Fraction sc = pZum->GetZumenScale();
    m_cur.nScaleNumer = (int)sc.numer;
    m_cur.nScaleDenom = (int)sc.denom;
    m_cur.dRate = 100.0;
    m_cur.cPaperSize = CVelkPrintCtrl::PAPER_USER;
    // Colour needs both the field bit and the value, because dmColor means nothing while DM_COLOR
    // is not set; all else is mode 8, which the dialog path writes as monochrome.
    m_cur.wColorMode = ((pDevMode->dmFields & DM_COLOR) && pDevMode->dmColor == DMCOLOR_COLOR) ? 1 : 8;
    m_cur.wRotate = 0;
    m_cur.wZumId = pZum->GetId();
    const BGB_CSheetGrp* g = pZum->GetActiveSheetGrp();
    m_cur.uidSheetGrp = g ? g->GetUid() : B_UID();
    // With PF_CONFIRMED gone, a later direct start takes the drawing's own paper again instead of
    // trusting these settings.
    m_cur.dwFlags &= ~(PF_CONFIRMED | PF_BIT26 | PF_PROPERTY_FIRST | PF_DIAGONAL);
    memset(m_cur.dMargin, 0, sizeof m_cur.dMargin);
    // The margins were zeroed just before, so the answer is TRUE only when the group or the
    // drawing supplies one itself; the system's table is not used here.
    m_cur.bMarginSet = GetZumMargins(pZum);
    m_cur.dPaperAngle = 0.0;
    m_cur.ptAngleOrg = tagRPT{0, 0};
    CView* pView = FindZumView(pZum);
    if (!pView) return FALSE;
    BOOL ok = pView->DoPreparePrinting(m_pInfo);
    CVelkPrintCtrl::ResetFpu();
    return ok;
}

CPrintInfo* CVelkPrintAccess::SelectPrinter(CCommandLineInfo* pCmdInfo)
{
    ltraceCall("CVelkPrintAccess::SelectPrinter", "%s", pCmdInfo ? (LPCSTR)pCmdInfo->m_strPrinterName : "");
    if (!pCmdInfo) return nullptr;
    CPrinterInfo2Buf printer;
    // The printer is read before the present job is deleted, so an unknown or empty printer name
    // leaves that job untouched.
    if (!printer.Read(pCmdInfo->m_strPrinterName)) return nullptr;
    delete m_pInfo;
    m_pInfo = new (std::nothrow) CPrintInfo;
    if (!m_pInfo) return nullptr;
    m_pInfo->m_lpUserData = &m_cur;
    // The DEVMODE passed here lies inside the printer record, which is why the record is closed
    // only after the call. ApplyPrinter edits it there, and no copy is restored because the record
    // is thrown away.
    BOOL ok = ApplyPrinter(pCmdInfo->m_strDriverName, pCmdInfo->m_strPrinterName, pCmdInfo->m_strPortName,
                           printer.Get()->pDevMode);
    printer.Close();
    if (!ok) {
        delete m_pInfo;
        m_pInfo = nullptr;
    }
    return m_pInfo;
}

void CVelkPrintAccess::EndPrintJob()
{
    ltraceCall("CVelkPrintAccess::EndPrintJob");
    // The job goes first, so the previews redrawn at the end no longer find its settings or its
    // paper angle.
    delete m_pInfo;
    m_pInfo = nullptr;
    // This has an effect only when settings were saved, as a start with the dialog does; after
    // other starts m_cur normally keeps the job's values.
    RestoreSettings();
    if (CVelkPrintCtrl* pCtrl = Ctrl()) {
        // The list may still hold the papers of the job's printer, so it is filled again from the
        // default printer before the previews are drawn.
        pCtrl->EmptyPrinterPapers();
        pCtrl->ReadDefaultPrinterPapers();
        pCtrl->MatchStandardPapers(TRUE, nullptr);
    }
    for (BGB_CZum* z = BGB_sCSys.GetNextZum(nullptr); z; z = BGB_sCSys.GetNextZum(z))
        if (!z->GetInternalFlag()) CVelkPrintCtrl::DrawPreview(z->GetId());
}

int CVelkPrintAccess::PrintDrawing()
{
    ltraceCall("CVelkPrintAccess::PrintDrawing", "%u", (unsigned)m_wZumId);
    BGB_CZum* pZum = GetPrintZum();
    // Printing needs a CVelkView in the drawing's current window; another kind of view, or none,
    // ends the call with FALSE.
    CVelkView* pView = DYNAMIC_DOWNCAST(CVelkView, FindZumView(pZum));
    if (!pZum || !pView) return FALSE;
    // A job already begun is used as it stands, and without one a direct job is started. This
    // method does not end the job itself.
    if (!m_pInfo && !BeginPrintJob(1, 0)) return FALSE;
    return pView->PrintForAccess();
}
