// The current transformation and its stack (see lmtrans.h).
#include "BRENORST/lmtrans.h"
#include <cstring>

namespace {
double g_m[6] = {1, 0, 0, 0, 1, 0};
double g_stack[LMTRANS_DEPTH][6];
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
    double nx = g_m[0] * *x + g_m[1] * *y + g_m[2];
    double ny = g_m[3] * *x + g_m[4] * *y + g_m[5];
    *x = nx;
    *y = ny;
}
