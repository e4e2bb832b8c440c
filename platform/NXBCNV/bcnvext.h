// Extents and scales of imported drawings (private to NXBCNV).
#pragma once
#include <windows.h>
#include "NXBCOMMN/BBATR_Attr.h"

class BGB_CZum;

// The extents of every figure of every sheet; FALSE when there is none.
BOOL bcnvZumExtent(BGB_CZum* zum, tagRAREA& ext);
// The smallest denominator of 1, 2, 5, 10, 20, 50 ... 100000 at which an
// area w x h fits on a paper pw x ph (the largest when none does).
long bcnvScaleToFit(double w, double h, double pw, double ph);
// The DXF import of a file (dxfimport.cpp).
int bcnvImportDxfFile(const char* path, BGB_CZum* zum, int* pVersion);
