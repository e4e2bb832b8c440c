// The current transformation and its stack (see lmtrans.h).
#include <cmath>
#include "BRENORST/lmtrans.h"
#include <cstring>

namespace {
// Holds one current 2x3 matrix, stored row by row, that lmtransApply uses on points. The set
// functions replace it, while push and pop save and restore it on a fixed stack. lmtransCalcMatx
// only computes a matrix, which takes effect once passed to lmtransSet. The state is global and
// has no lock.
double g_m[6] = {1, 0, 0, 0, 1, 0};
double g_stack[LMTRANS_DEPTH][6];
// Number of saved matrices, and so the index of the next free slot.
int g_depth = 0;
}  // namespace

BOOL lmtransPush()
{
    if (g_depth >= LMTRANS_DEPTH) return FALSE;
    memcpy(g_stack[g_depth++], g_m, sizeof(g_m));
    return TRUE;
}

BOOL lmtransPop()
{
    if (g_depth <= 0) return FALSE;
    memcpy(g_m, g_stack[--g_depth], sizeof(g_m));
    return TRUE;
}

void lmtransSetIdentity()
{
    static const double id[6] = {1, 0, 0, 0, 1, 0};
    memcpy(g_m, id, sizeof(g_m));
}

void lmtransSetMove(double dx, double dy)
{
    const double mv[6] = {1, 0, dx, 0, 1, dy};
    memcpy(g_m, mv, sizeof(g_m));
}

void lmtransSet(const double m[6]) { memcpy(g_m, m, sizeof(g_m)); }
void lmtransGet(double m[6]) { memcpy(m, g_m, sizeof(g_m)); }

void lmtransApply(double* x, double* y)
{
    // Both results are computed before either is stored, since each needs the old x and y.
    double nx = g_m[0] * *x + g_m[1] * *y + g_m[2];
    double ny = g_m[3] * *x + g_m[4] * *y + g_m[5];
    *x = nx;
    *y = ny;
}

BOOL lmtransCalcMatx(const double src[6], const double dst[6], double m[6])
{
    const double x0 = src[0], y0 = src[1], x1 = src[2], y1 = src[3], x2 = src[4], y2 = src[5];
    // Twice the signed area of the source triangle; 0 when the points lie on one line.
    const double d = x0 * (y1 - y2) - y0 * (x1 - x2) + (x1 * y2 - x2 * y1);
    const double scale = std::fabs(x1 - x0) + std::fabs(y1 - y0) + std::fabs(x2 - x0) + std::fabs(y2 - y0);
    // Squaring the scale makes the test independent of the unit, and the negated form also refuses
    // NaN. m is left untouched.
    if (!(std::fabs(d) > 1e-12 * scale * scale)) return FALSE;
    // each row by Cramer's rule: u = a x + b y + c through the three pairs
    for (int row = 0; row < 2; ++row) {
        // Row 0 takes the target x values, row 1 the y values. Mapping (0,0), (1,0), (0,1) to
        // (5,7), (6,7), (5,8) gives 1 0 5 and 0 1 7.
        const double u0 = dst[row], u1 = dst[2 + row], u2 = dst[4 + row];
        const double a = (u0 * (y1 - y2) - y0 * (u1 - u2) + (u1 * y2 - u2 * y1)) / d;
        const double b = (x0 * (u1 - u2) - u0 * (x1 - x2) + (x1 * u2 - x2 * u1)) / d;
        const double c = (x0 * (y1 * u2 - y2 * u1) - y0 * (x1 * u2 - x2 * u1) + u0 * (x1 * y2 - x2 * y1)) / d;
        m[3 * row] = a;
        m[3 * row + 1] = b;
        m[3 * row + 2] = c;
    }
    return TRUE;
}
