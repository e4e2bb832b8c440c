// The current transformation of the drawing libraries: one affine matrix
// of the process, x' = m0 x + m1 y + m2, y' = m3 x + m4 y + m5, which the
// figure transformation (message 21 of the drawing driver) applies.
//
// It starts as the identity. lmtransPush keeps the present matrix on a
// stack and lmtransPop takes it back, so a caller sets a matrix for a
// piece of work and restores what was there. The stack holds
// LMTRANS_DEPTH matrices: a push beyond it, and a pop of an empty stack,
// answer FALSE and change nothing. lmtransSetMove makes the matrix a pure
// move by (dx, dy); lmtransSetIdentity the identity. The matrix belongs to
// the user-interface thread, as the figure tree does.
#pragma once
#include <windows.h>
#include "bapi.h"

#define LMTRANS_DEPTH 32

BRENORST_API BOOL lmtransPush();
BRENORST_API BOOL lmtransPop();
BRENORST_API void lmtransSetIdentity();
BRENORST_API void lmtransSetMove(double dx, double dy);
BRENORST_API void lmtransSet(const double m[6]);
BRENORST_API void lmtransGet(double m[6]);
// The matrix that takes three points (src: x0, y0, x1, y1, x2, y2) to
// three others (dst); FALSE (m untouched) when the source points lie on
// one line.
BRENORST_API BOOL lmtransCalcMatx(const double src[6], const double dst[6], double m[6]);
// Applies the matrix to a point.
BRENORST_API void lmtransApply(double* x, double* y);
