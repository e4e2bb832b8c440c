// CVelkPrintCtrl: the paper table, the printer's papers and their matching,
// the magnification, the printed count written back, the preview and the
// combo forwarders.
#include "VelkPrintCtrl.h"
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>
#include "VelkBase.h"
#include "VelkPrintAccess.h"
#include "VelkPDCombo.h"
#include "VelkPreview.h"
#include "NXBCMDLB/bclbDspTemp.h"
#include "NXBLIBRY/B_CFSEQ.h"
#include "cp932.h"

// Keeps two halves for each paper kind: a standard one with the nominal size and a printer one
// filled by matching the printer's own paper list against it. RefreshPrinterDefaults drives this
// when the default printer changes: it empties the list, reads the new papers and matches them,
// and built-in papers stand in when reading or matching yields nothing. CalcPrintRate and the
// paper getters then depend on the printer halves, so matching has to come before them. Paper
// sizes are held in tenths of a millimetre. The controller also owns the print-access object in
// the system slot, which DrawPreview consults to pick the kind of preview.
static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {

// Sizes are tenths of a millimetre with the narrow side first, so A4 is 2100 by 2970. The matching
// compares width with width and height with height, so this order matters.
struct StdPaper {
    const char* name;
    int w, h;
    WORD code;
};
// The standard halves of the table; the codes of kinds 0, 1, 5, 11 and 12
// are none (the built-in list gives them 256).
const StdPaper kStd[CVelkPrintCtrl::PAPER_COUNT] = {
    {"A0", 8410, 11890, 0}, {"A1", 5940, 8410, 0}, {"A2", 4200, 5940, 66}, {"A3", 2970, 4200, 8},
    {"A4", 2100, 2970, 9},  {"B3", 3640, 5150, 0}, {"B4", 2570, 3640, 12}, {"B5", 1820, 2570, 13},
    {"", 0, 0, 0},          {"", 0, 0, 0},         {"AUTO", -1, -1, 0},    {"B1", 7280, 10300, 0},
    {"B2", 5150, 7280, 0},
};
// The built-in papers, in their order, by kind.
const int kBuiltin[10] = {0, 1, 2, 3, 4, 5, 6, 7, 11, 12};

// A name up to 63 bytes, cut where a character ends, NUL-padded.
void SetName(tagPaperInfo& p, const char* src, size_t cb)
{
    memset(p.szName, 0, sizeof p.szName);
    memcpy(p.szName, src, Cp932FitLen(src, std::min(cb, sizeof p.szName - 1)));
}

// True for names holding the katakana for "user", in half-width or full-width form. MatchList
// skips such papers, so a user-defined size that happens to measure like A4 does not take the A4
// place.
bool IsUserNamed(const tagPaperInfo& p)
{
    CString name(p.szName, (int)strnlen(p.szName, sizeof p.szName));
    return name.Find("ﾕｰｻﾞ") >= 0 || name.Find("ユーザ") >= 0;
}

// Tolerance of 4 units (0.4 mm) either way: 2104 matches 2100, 2105 does not.
bool Near(int a, int b) { return a - b < 5 && b - a < 5; }

// Global memory that frees itself.
struct GlobalBlock {
    HGLOBAL h = nullptr;
    void* p = nullptr;
    explicit GlobalBlock(SIZE_T n)
    {
        // A request of zero bytes becomes one byte, because GlobalAlloc with GMEM_MOVEABLE and
        // size 0 gives a discarded block that cannot be locked. If allocation or locking fails, p
        // stays null, and p is what callers test.
        h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n ? n : 1);
        p = h ? GlobalLock(h) : nullptr;
    }
    ~GlobalBlock()
    {
        if (p) GlobalUnlock(h);
        if (h) GlobalFree(h);
    }
};

CString DevNamesPart(const DEVNAMES* pNames, SIZE_T size, WORD at)
{
    // The offset comes from the block itself, so it is checked against the block's size, and
    // strnlen stops at the block's end even without a terminator. A missing block or an offset
    // outside it gives an empty string.
    if (!pNames || at >= size) return CString();
    const char* p = reinterpret_cast<const char*>(pNames) + at;
    return CString(p, (int)strnlen(p, size - at));
}

} // namespace

// The mask of all ones replaces every field of the floating-point control word, so no change made
// by a printer driver survives. It is called after driver queries and before the size arithmetic
// relies on it.
void CVelkPrintCtrl::ResetFpu() { _control87(0x9001F, 0xFFFFFFFF); }

CVelkPrintCtrl::CVelkPrintCtrl() : m_printerPapers(1024, 1024)
{
    CVelkPrintAccess* pAccess = nullptr;
    // A failure to build the access object is swallowed and leaves the slot null. The controller
    // is still usable for papers, and DrawPreview checks for the null.
    try {
        pAccess = new CVelkPrintAccess;
    } catch (...) {
        pAccess = nullptr;
    }
    BGB_sCSys.m_pPrintAccess = pAccess;
    InitPaperTable();
    m_strDefaultPrinter.Empty();
}

CVelkPrintCtrl::~CVelkPrintCtrl()
{
    m_printerPapers.Destroy();
    CVelkPrintAccess* pAccess = static_cast<CVelkPrintAccess*>(BGB_sCSys.m_pPrintAccess);
    // The slot is cleared before the delete, so code reached from the object's destructor cannot
    // find it there half destroyed.
    BGB_sCSys.m_pPrintAccess = nullptr;
    delete pAccess;
}

void CVelkPrintCtrl::InitPaperTable()
{
    memset(m_papers, 0, sizeof m_papers);
    for (int i = 0; i < PAPER_COUNT; ++i) {
        tagPaperInfo& p = m_papers[i].std;
        SetName(p, kStd[i].name, strlen(kStd[i].name));
        p.nWidth = kStd[i].w;
        p.nHeight = kStd[i].h;
        p.wPaperCode = kStd[i].code;
    }
    // The AUTO kind has no paper to match, so its printer half is filled once here, and
    // MatchStandardPapers leaves it alone.
    m_papers[PAPER_AUTO].printer = m_papers[PAPER_AUTO].std;
}

BOOL CVelkPrintCtrl::GetPrinterPaper(int nKind, tagPaperInfo* pOut) const
{
    if (!pOut) return FALSE;
    if (nKind < 0 || nKind >= PAPER_COUNT) {
        // An unknown kind still leaves a defined, zeroed record in pOut.
        memset(pOut, 0, sizeof *pOut);
        return FALSE;
    }
    *pOut = m_papers[nKind].printer;
    return TRUE;
}

// Null clears the user paper. Otherwise the flag is set in the caller's record too, before it is
// copied into the table.
void CVelkPrintCtrl::SetUserPaper(tagPaperInfo* pPaper)
{
    if (!pPaper) {
        memset(&m_papers[PAPER_USER].printer, 0, sizeof(tagPaperInfo));
        return;
    }
    pPaper->bPrinterPaper = 1;
    m_papers[PAPER_USER].printer = *pPaper;
}

BOOL CVelkPrintCtrl::GetUserPaper(tagPaperInfo* pOut) const
{
    if (pOut) *pOut = m_papers[PAPER_USER].printer;
    // The user paper counts as present only with a nonzero paper code. The copy is handed out
    // either way, so the return value must be checked.
    return m_papers[PAPER_USER].printer.wPaperCode != 0;
}

// Steps through the printer's papers from the stored position, which moves only forward here. At
// the end it zeroes pOut, returns FALSE and leaves the position where it is, so further calls give
// the same answer.
BOOL CVelkPrintCtrl::NextPrinterPaper(tagPaperInfo* pOut)
{
    if (m_nEnumPos >= m_printerPapers.GetSize()) {
        if (pOut) memset(pOut, 0, sizeof *pOut);
        return FALSE;
    }
    if (pOut) *pOut = *m_printerPapers.GetAt(m_nEnumPos);
    ++m_nEnumPos;
    return TRUE;
}

BOOL CVelkPrintCtrl::HasPaperCode(WORD wCode)
{
    for (UINT i = 0; i < m_printerPapers.GetSize(); ++i)
        if (m_printerPapers.GetAt(i)->wPaperCode == wCode) return TRUE;
    return FALSE;
}

void CVelkPrintCtrl::EmptyPrinterPapers() { m_printerPapers.RemoveAll(); }

// Appends to the given list, or to the printer's list when null, without emptying it first.
void CVelkPrintCtrl::FillBuiltinPapers(CVelkPaperList* pList)
{
    CVelkPaperList& list = pList ? *pList : m_printerPapers;
    for (int kind : kBuiltin) {
        tagPaperInfo p = {};
        SetName(p, kStd[kind].name, strlen(kStd[kind].name));
        p.nWidth = kStd[kind].w;
        p.nHeight = kStd[kind].h;
        // The real code is used only if the printer's list has it. A4 gets 9 when the printer
        // offers code 9, and DMPAPER_USER otherwise. With the printer's list empty, every built-in
        // paper therefore gets DMPAPER_USER.
        p.wPaperCode = (kStd[kind].code && HasPaperCode(kStd[kind].code)) ? kStd[kind].code : DMPAPER_USER;
        p.bPrinterPaper = 0;
        list.Add(&p);
    }
}

// Appends the printer's papers to the list, so a caller that wants a fresh list must empty it
// first. Each property is asked twice: with a null buffer for its count, then again to fill a
// block of that size.
void CVelkPrintCtrl::ReadPrinterPapers(LPCSTR pszDevice, LPCSTR pszPort, const DEVMODEA* pDevMode)
{
    ltraceCall("CVelkPrintCtrl::ReadPrinterPapers", "%s,%s", pszDevice ? pszDevice : "", pszPort ? pszPort : "");
    int appended = 0;
    int nSizes = DeviceCapabilitiesA(pszDevice, pszPort, DC_PAPERSIZE, nullptr, pDevMode);
    int nNames = DeviceCapabilitiesA(pszDevice, pszPort, DC_PAPERNAMES, nullptr, pDevMode);
    int nCodes = DeviceCapabilitiesA(pszDevice, pszPort, DC_PAPERS, nullptr, pDevMode);
    if (nSizes != -1 && nNames != -1 && nCodes != -1) {
        // The three arrays are parallel by index, so the smallest count limits the loop. With 12
        // sizes, 12 names and 10 codes, only the first 10 papers are read.
        int n = std::min(nSizes, std::min(nNames, nCodes));
        if (n > 0) {
            // each block as large as its own count asks
            GlobalBlock sizes((SIZE_T)nSizes * sizeof(POINT)), names((SIZE_T)nNames * 64),
                codes((SIZE_T)nCodes * sizeof(WORD));
            if (sizes.p && names.p && codes.p &&
                DeviceCapabilitiesA(pszDevice, pszPort, DC_PAPERSIZE, (LPSTR)sizes.p, pDevMode) != -1 &&
                DeviceCapabilitiesA(pszDevice, pszPort, DC_PAPERNAMES, (LPSTR)names.p, pDevMode) != -1 &&
                DeviceCapabilitiesA(pszDevice, pszPort, DC_PAPERS, (LPSTR)codes.p, pDevMode) != -1) {
                ResetFpu();
                const POINT* pt = static_cast<const POINT*>(sizes.p);
                const char* nm = static_cast<const char*>(names.p);
                const WORD* cd = static_cast<const WORD*>(codes.p);
                for (int i = 0; i < n; ++i) {
                    // A paper without a code is skipped, since code 0 marks "none" in the paper
                    // table.
                    if (!cd[i]) continue;
                    tagPaperInfo p = {};
                    // Each name takes a 64-byte slot, and a name that fills its slot has no
                    // terminator, so the length is passed along.
                    SetName(p, nm + (size_t)i * 64, 64);
                    p.wPaperCode = cd[i];
                    p.nWidth = pt[i].x;
                    p.nHeight = pt[i].y;
                    p.bPrinterPaper = 0;
                    if (m_printerPapers.Add(&p)) ++appended;
                }
            }
        }
    }
    // Repeated here so that the paths where a query failed, which miss the reset above, get it
    // too.
    ResetFpu();
    // Covers a failed query, a count of zero, failed memory and papers that were all skipped, so
    // the list does not stay empty for want of printer data.
    if (!appended) FillBuiltinPapers(nullptr);
}

namespace {

// The application's default printer: its names and its DEVMODE handle
// (the application's; not to be freed). No names without a printer.
struct DefaultPrinterQuery {
    HGLOBAL hDevMode = nullptr;
    CString driver, device, port;
    DefaultPrinterQuery()
    {
        PRINTDLGA pd = {};
        pd.lStructSize = sizeof pd;
        CWinApp* pApp = AfxGetApp();
        BOOL ok = pApp && pApp->GetPrinterDeviceDefaults(&pd);
        // Runs before any early return, because the query may already have run driver code.
        CVelkPrintCtrl::ResetFpu();
        if (pd.hDC) DeleteDC(pd.hDC);
        if (!ok || !pd.hDevNames) return;
        hDevMode = pd.hDevMode;
        if (const DEVNAMES* pNames = static_cast<const DEVNAMES*>(GlobalLock(pd.hDevNames))) {
            SIZE_T size = GlobalSize(pd.hDevNames);
            driver = DevNamesPart(pNames, size, pNames->wDriverOffset);
            device = DevNamesPart(pNames, size, pNames->wDeviceOffset);
            port = DevNamesPart(pNames, size, pNames->wOutputOffset);
            GlobalUnlock(pd.hDevNames);
        }
    }
};

} // namespace

void CVelkPrintCtrl::ReadDefaultPrinterPapers()
{
    DefaultPrinterQuery q;
    // DeviceCapabilities needs both device and port, so without either the built-in papers are
    // used.
    if (q.device.IsEmpty() || q.port.IsEmpty()) {
        FillBuiltinPapers(nullptr);
        return;
    }
    // A null DEVMODE is acceptable: DeviceCapabilities then answers from the driver's defaults.
    // The lock is held until the reading ends.
    const DEVMODEA* pDevMode = q.hDevMode ? static_cast<const DEVMODEA*>(GlobalLock(q.hDevMode)) : nullptr;
    ReadPrinterPapers(q.device, q.port, pDevMode);
    if (pDevMode) GlobalUnlock(q.hDevMode);
}

// Clears the printer halves first, so a kind the new list lacks keeps no paper from the previous
// printer. AUTO is kept, and the user paper goes only when bClearUser is set.
void CVelkPrintCtrl::MatchStandardPapers(BOOL bClearUser, CVelkPaperList* pList)
{
    for (int i = 0; i < PAPER_COUNT; ++i) {
        if (i == PAPER_AUTO || (i == PAPER_USER && !bClearUser)) continue;
        memset(&m_papers[i].printer, 0, sizeof(tagPaperInfo));
    }
    CVelkPaperList copy(pList ? *pList : m_printerPapers);
    MatchList(bClearUser, copy, TRUE);
}

// Gives each standard kind the first paper in the list with a near-equal size. A landscape entry
// does not match, because the sides are not swapped for the comparison.
void CVelkPrintCtrl::MatchList(BOOL bClearUser, CVelkPaperList& list, BOOL bFallBack)
{
    BOOL matched = FALSE;
    for (int kind = 0; kind < PAPER_COUNT && list.GetSize(); ++kind) {
        if (!bgbIsStdPaper(kind)) continue;
        const tagPaperInfo& s = m_papers[kind].std;
        for (UINT i = 0; i < list.GetSize(); ++i) {
            const tagPaperInfo& p = *list.GetAt(i);
            if (IsUserNamed(p) || !Near(p.nWidth, s.nWidth) || !Near(p.nHeight, s.nHeight)) continue;
            m_papers[kind].printer = p;
            // The nominal size replaces the driver's, so 2104 by 2972 is stored as 2100 by 2970,
            // while the printer's name and code stay.
            m_papers[kind].printer.nWidth = s.nWidth;
            m_papers[kind].printer.nHeight = s.nHeight;
            matched = TRUE;
            break;
        }
    }
    // The fallback applies only if no kind matched at all; with even one match, the others stay
    // zeroed. Passing FALSE for bFallBack stops the recursion after one level.
    if (!matched && bFallBack) {
        // the built-in papers match every standard kind of their own
        CVelkPaperList builtin(16, 16);
        FillBuiltinPapers(&builtin);
        MatchList(bClearUser, builtin, FALSE);
    }
}

void CVelkPrintCtrl::RefreshPrinterDefaults()
{
    DefaultPrinterQuery q;
    if (q.device.IsEmpty()) return;
    CString text = q.driver + q.device + q.port;
    // The stored text starts empty, so the first call with a printer goes on to read the papers.
    // Later calls stop here until the driver, device or port differs, which saves the slow driver
    // queries.
    if (text == m_strDefaultPrinter) return;
    ltraceCall("CVelkPrintCtrl::RefreshPrinterDefaults", "%s", (LPCSTR)text);
    // The order matters: reading appends, so the old papers must go first, and matching needs the
    // finished list.
    EmptyPrinterPapers();
    ReadDefaultPrinterPapers();
    MatchStandardPapers(TRUE, nullptr);
    m_strDefaultPrinter = text;
}

// Describes the drawing's own free size as a paper. On FALSE the record is zeroed, provided pOut
// is given.
BOOL CVelkPrintCtrl::GetFreePaper(BGB_CZum* pZum, tagPaperInfo* pOut)
{
    if (!pOut) return FALSE;
    memset(pOut, 0, sizeof *pOut);
    if (!pZum || pZum->GetCurPaperSize() != PAPER_FREE) return FALSE;
    SetName(*pOut, "任意", strlen("任意"));
    pOut->wPaperCode = DMPAPER_USER;
    if (const BGB_CSheetGrp* g = pZum->GetActiveSheetGrp()) {
        pOut->nWidth = (int)(g->GetPaperWidth() * 10);
        pOut->nHeight = (int)(g->GetPaperHeight() * 10);
    } else {
        const tagRAREA& a = pZum->GetCurPaperArea();
        BGB_Fraction sc = pZum->GetZumenScale();
        // Without a sheet group the size is the drawing's area times its scale: a width of 840 at
        // 1/2 gives 420, stored as 4200. A zero denominator counts as scale 1.
        double ratio = sc.denom ? (double)sc.numer / sc.denom : 1.0;
        pOut->nWidth = (int)((a.right - a.left) * ratio * 10);
        pOut->nHeight = (int)((a.top - a.bottom) * ratio * 10);
    }
    // Puts the narrow side first, as in the standard table: 4200 by 2970 becomes 2970 by 4200.
    if (pOut->nWidth > pOut->nHeight) std::swap(pOut->nWidth, pOut->nHeight);
    return TRUE;
}

// The percentage is the printer paper's diagonal over the drawing paper's diagonal, so orientation
// has no effect. A3 onto A4 gives about 363.7 / 514.4, or 70.7. Cases with nothing to compare
// return 100.
double CVelkPrintCtrl::CalcPrintRate(BGB_CZum* pZum, int nKind) const
{
    if (!pZum || nKind < 0 || nKind >= PAPER_COUNT) return 100.0;
    int d = pZum->GetCurPaperSize();
    if (d == nKind || d < 0 || d >= PAPER_COUNT || d == PAPER_USER || d == PAPER_AUTO) return 100.0;
    double dw, dh;
    if (d == PAPER_FREE) {
        double area[4];
        pZum->GetPaperArea(area, TRUE);
        const BGB_CSheetGrp* g = pZum->GetActiveSheetGrp();
        double rate = g ? g->GetPaperScaleRate() : 1.0;
        BGB_Fraction sc = pZum->GetZumenScale();
        double ratio = sc.denom ? (double)sc.numer / sc.denom : 1.0;
        dw = (area[2] - area[0]) * rate * ratio;
        dh = (area[3] - area[1]) * rate * ratio;
    } else {
        dw = m_papers[d].std.nWidth / 10.0;
        dh = m_papers[d].std.nHeight / 10.0;
    }
    double pw = m_papers[nKind].printer.nWidth / 10.0, ph = m_papers[nKind].printer.nHeight / 10.0;
    double diagD = std::sqrt(dw * dw + dh * dh);
    // Written as a negated comparison so that NaN is caught along with zero, before the division.
    if (!(diagD > 0) || !std::isfinite(diagD)) return 100.0;
    double r = 100.0 * std::sqrt(pw * pw + ph * ph) / diagD;
    if (!std::isfinite(r)) return 100.0;
    if (d != PAPER_FREE && bgbIsStdPaper(nKind)) {
        // Paper sizes are rounded to whole millimetres, so exact halvings come out slightly off:
        // A1 onto A3 gives 49.96 and becomes 50. A value from half below the target up to just
        // under one above it is snapped. A0 onto A4, at 24.98, becomes 25 in the same way.
        for (int v : {400, 200, 100, 50})
            if ((int)(r + 0.5) == v || (int)r == v) r = v;
        if ((int)(r + 0.5) == 25 || (int)r == 25) return 25.0;
    }
    // An unmatched printer half has size zero and would give a rate of 0, so 100 is returned
    // instead.
    return r == 0.0 ? 100.0 : r;
}

void CVelkPrintCtrl::DrawPreview(WORD wZid)
{
    ltraceCall("CVelkPrintCtrl::DrawPreview", "%u", (unsigned)wZid);
    BGB_CZum* pZum = bgbZidToPtr(wZid);
    if (!pZum || pZum->GetInternalFlag()) return;
    CVelkPrintAccess* pAccess = static_cast<CVelkPrintAccess*>(BGB_sCSys.m_pPrintAccess);
    CPrintInfo* pInfo = pAccess ? pAccess->GetPrintInfo() : nullptr;
    // The print preview needs a job whose dialog has no window at the moment and which is not
    // direct. While the dialog is on screen, or without a job, the normal preview is drawn.
    bool bPrint = pInfo && pInfo->m_pPD && !::IsWindow(pInfo->m_pPD->GetSafeHwnd()) && !pInfo->m_bDirect;
    ltraceCall(bPrint ? "CVelkPreviewPrint::Draw" : "CVelkPreviewNormal::Draw", "%u", (unsigned)wZid);
    if (bPrint) {
        CVelkPreviewPrint preview;
        if (preview.Init(wZid, pInfo)) preview.Draw();
    } else {
        CVelkPreviewNormal preview;
        if (preview.Init(wZid)) preview.Draw();
    }
}

void CVelkPrintCtrl::ErasePreview(WORD wZid)
{
    BGB_CZum* pZum = bgbZidToPtr(wZid);
    ltraceCall("CVelkPrintCtrl::ErasePreview", "%u,%p", (unsigned)wZid, pZum ? pZum->GetTempFigHandle() : nullptr);
    if (!pZum) return;
    bclbDspTempDel(pZum->GetTempFigHandle());
    // The handle is cleared after the delete, so a second erase does not pass on the deleted
    // figures.
    pZum->SetTempFigHandle(nullptr);
}

// Returns 1 when the count was written, 0 when the file is not eligible or has no suitable record,
// and -1 on failure. The file is patched in place: only four bytes change and its length stays the
// same.
int CVelkPrintCtrl::WritePrintCount(BGB_CZum* pZum, BYTE bUpdateStamp, BYTE bRemovable)
{
    if (!pZum) return 0;
    const char* pszPath = pZum->GetPath();
    ltraceCall("CVelkPrintCtrl::WritePrintCount", "%s,%u,%u", pszPath, (unsigned)bUpdateStamp, (unsigned)bRemovable);
    if (!*pszPath || BFL_CZum::IsLocked(pszPath, nullptr) != 2) return 0;
    // Network paths starting with two backslashes have no drive letter, so they skip the drive
    // test. For others the root is built from the drive, such as "C:" to "C:\", the form
    // GetDriveType expects.
    if (!(pszPath[0] == '\\' && pszPath[1] == '\\')) {
        char drive[_MAX_DRIVE] = "";
        _splitpath(pszPath, drive, nullptr, nullptr, nullptr);
        char root[_MAX_DRIVE + 2];
        snprintf(root, sizeof root, "%s\\", drive);
        switch (GetDriveTypeA(root)) {
        case DRIVE_UNKNOWN:
        case DRIVE_NO_ROOT_DIR:
        case DRIVE_CDROM:
            return 0;
        case DRIVE_REMOVABLE:
            if (!bRemovable) return 0;
            break;
        default:
            break;
        }
    }
    CFileStatus status;
    BOOL bStatus = CFile::GetStatus(pszPath, status);
    // The old times are read before the write changes them. If they cannot be read and must be
    // kept, it gives up before touching the file.
    if (!bStatus && !bUpdateStamp) return -1;
    HANDLE h = lcfileOpenWrite(pszPath, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN);
    if (h == INVALID_HANDLE_VALUE) return -1;
    int nResult = -1;
    {
        B_CFSEQBASE seq;
        B_CMFIL mem;
        DWORD first = 0, end = 0;
        if (seq.Create(B_FSEQ_FILE, h, 0x10000, 0) && BFL_CZum::CheckHead(&seq, &first, &end) >= 0 &&
            mem.Create(1024, 1024) && seq.Seek((LONG)first, FILE_BEGIN) == 0) {
            seq.SetLimit(end);
            nResult = 0;
            for (;;) {
                // The record's start is noted before ReadRec moves the position, since the write
                // below seeks back relative to it.
                DWORD at = seq.GetPos(), size = 0;
                if (at >= end) break;
                int r = seq.ReadRec(&mem, &size);
                if (r == 1) break;
                if (r != 0) {
                    nResult = -1;
                    break;
                }
                DWORD head[2] = {0, 0};
                if (!mem.Seek(0, FILE_BEGIN) || !mem.Read(head, sizeof head, nullptr)) {
                    nResult = -1;
                    break;
                }
                if (head[1] != 0x1000F) continue;
                // the count stands 12 bytes before the record's end, in a
                // record that has room for it after its head
                if (size < B_FSEQ_HEAD + 12) break;
                DWORD count = pZum->GetPrintedCount();
                // For a record at 1000 with size 200, the count goes to offset 1188.
                nResult = (seq.Seek((LONG)(at + size - 12), FILE_BEGIN) == 0 && seq.Write(&count, 4) == 0) ? 1 : -1;
                break;
            }
        }
        // A failed Destroy turns a success into -1, so 1 is reported only if the sequence also
        // closed properly.
        if (!seq.Destroy() && nResult == 1) nResult = -1;
        mem.Destroy();
    }
    lcfileCloseHandle(h);
    // Done after the handle is closed, because closing a written file can still update its time
    // and undo the restored one.
    if (nResult == 1 && !bUpdateStamp && bStatus) CFile::SetStatus(pszPath, status);
    return nResult;
}

void CVelkPrintCtrl::FillPaperCombo(tagPaperInfo* pFreePaper)
{
    if (m_pCombo) m_pCombo->Fill(pFreePaper);
}

void CVelkPrintCtrl::SelectPaperCombo(signed char cKind)
{
    if (m_pCombo) m_pCombo->Select(cKind);
}

// Without a combo the result is 255 cast to signed char, which is -1. The other combo forwarders
// do nothing in that case.
signed char CVelkPrintCtrl::GetPaperComboSel() { return m_pCombo ? m_pCombo->GetSel() : (signed char)255; }

void CVelkPrintCtrl::StorePaperComboSel()
{
    if (m_pCombo) m_pCombo->StoreSel();
}

void CVelkPrintCtrl::RestorePaperComboSel()
{
    if (m_pCombo) m_pCombo->RestoreSel();
}

void CVelkPrintCtrl::ForgetPaperComboSel()
{
    if (m_pCombo) m_pCombo->ForgetSel();
}
