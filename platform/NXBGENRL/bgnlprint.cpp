// The printer's default margins.
#include "NXBGENRL/bgnlPrint.h"
#include "NXBCOMMN/BGB_CPrintAccess.h"
#include "BRENORST/ltrace.h"
#include <winspool.h>
#include <vector>

// Finds the unprintable margins of the default printer, in millimetres, for a given paper and
// orientation. It fetches the printer's default settings, overlays the paper and orientation,
// opens a device context with them and converts its measurements from dots. Exits go through one
// lambda that turns the paper's edges to the drawing's and fills the results, so on failure the
// caller gets zeros along with FALSE.
BOOL bgnlGetDefaultPrinterMarginA(double* pLeft, double* pRight, double* pTop, double* pBottom,
                                  const tagPaperInfo* pPaper, int bSideways, WORD wRotate)
{
    ltraceCall("bgnlGetDefaultPrinterMarginA", "%u,%d,%d,%d,%u", pPaper ? pPaper->wPaperCode : 0,
               pPaper ? pPaper->nWidth : 0, pPaper ? pPaper->nHeight : 0, bSideways ? 1 : 0, (unsigned)wRotate);
    double m[4] = {0, 0, 0, 0};  // the paper's left, top, right, bottom
    auto give = [&](BOOL ok) {
        // from the paper's edges to the drawing's (left, right, top, bottom)
        double l = m[0], t = m[1], r = m[2], b = m[3];
        // The lowest bit is ignored, so 17 turns like 16. With paper margins left 1, top 2, right
        // 3, bottom 4, the value 16 gives left 4, top 1, right 2, bottom 3.
        switch (wRotate & ~1u) {
        case 16: l = m[3]; t = m[0]; r = m[1]; b = m[2]; break;
        case 32: l = m[2]; t = m[3]; r = m[0]; b = m[1]; break;
        case 64: l = m[1]; t = m[2]; r = m[3]; b = m[0]; break;
        default: break;
        }
        // Each result is optional; null pointers are skipped.
        if (pLeft) *pLeft = l;
        if (pRight) *pRight = r;
        if (pTop) *pTop = t;
        if (pBottom) *pBottom = b;
        return ok;
    };
    char name[256];
    DWORD n = sizeof name;
    if (!GetDefaultPrinterA(name, &n))
        return give(FALSE);
    HANDLE hPrinter = nullptr;
    if (!OpenPrinterA(name, &hPrinter, nullptr))
        return give(FALSE);
    // The first call asks for the size, because a driver may append private data beyond DEVMODEA.
    LONG size = DocumentPropertiesA(nullptr, hPrinter, name, nullptr, nullptr, 0);
    std::vector<BYTE> buf(size > 0 ? (size_t)size : sizeof(DEVMODEA));
    DEVMODEA* dm = reinterpret_cast<DEVMODEA*>(buf.data());
    BOOL have = size > 0 && DocumentPropertiesA(nullptr, hPrinter, name, dm, nullptr, DM_OUT_BUFFER) == IDOK;
    ClosePrinter(hPrinter);
    if (!have)
        return give(FALSE);
    if (pPaper && pPaper->wPaperCode) {
        dm->dmFields |= DM_PAPERSIZE;
        dm->dmPaperSize = (short)pPaper->wPaperCode;
        if (pPaper->wPaperCode == DMPAPER_USER) {
            dm->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
            // DEVMODE counts in tenths of a millimetre, and the values go in unconverted.
            dm->dmPaperWidth = (short)pPaper->nWidth;
            dm->dmPaperLength = (short)pPaper->nHeight;
        }
    }
    dm->dmFields |= DM_ORIENTATION;
    dm->dmOrientation = bSideways ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    HDC hDC = CreateDCA(nullptr, name, nullptr, dm);
    if (!hDC)
        return give(FALSE);
    double dx = GetDeviceCaps(hDC, LOGPIXELSX), dy = GetDeviceCaps(hDC, LOGPIXELSY);
    int offX = GetDeviceCaps(hDC, PHYSICALOFFSETX), offY = GetDeviceCaps(hDC, PHYSICALOFFSETY);
    int physW = GetDeviceCaps(hDC, PHYSICALWIDTH), physH = GetDeviceCaps(hDC, PHYSICALHEIGHT);
    int resX = GetDeviceCaps(hDC, HORZRES), resY = GetDeviceCaps(hDC, VERTRES);
    DeleteDC(hDC);
    if (dx <= 0 || dy <= 0)
        return give(FALSE);
    // Dots over dots per inch times 25.4: 100 dots at 600 per inch are about 4.23 mm.
    m[0] = offX * 25.4 / dx;
    m[1] = offY * 25.4 / dy;
    // What remains after the offset and the printable width; zero if nothing remains.
    m[2] = physW > offX + resX ? (physW - offX - resX) * 25.4 / dx : 0.0;
    m[3] = physH > offY + resY ? (physH - offY - resY) * 25.4 / dy : 0.0;
    return give(TRUE);
}
