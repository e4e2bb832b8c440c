// The printer's default margins (NXBGENRL).
//
// bgnlGetDefaultPrinterMarginA (left, right, top, bottom out, paper,
// sideways, rotation): the margins in millimetres that the application's
// default printer (the system's default printer) cannot print on, for the
// paper given (its code, or its size for DMPAPER_USER) placed upright or,
// with bSideways, sideways: the printer's DC for that paper tells its
// printable offset and size. The four are given in the drawing's
// orientation: a rotation code that turns the paper (17, 33, 65, bit 0
// ignored) turns them with it (16: the paper's left edge is the drawing's
// top, 32: its right, 64: its bottom). All four 0 and FALSE when there is
// no default printer or its DC cannot be made. Recorded in the trace as
// "bgnlGetDefaultPrinterMarginA(code,width,height,sideways,rotate)".
#pragma once
#include <windows.h>
#include "bapi.h"

struct tagPaperInfo;

NXBGENRL_API BOOL bgnlGetDefaultPrinterMarginA(double* pLeft, double* pRight, double* pTop, double* pBottom,
                                               const tagPaperInfo* pPaper, int bSideways, WORD wRotate);
