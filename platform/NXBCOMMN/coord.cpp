// Real, integer and client coordinates of a drawing (bcmnCoord.h).
#include "NXBCOMMN/bcmnCoord.h"
#include "NXBCOMMN/BGB_CWin.h"
#include "NXBCOMMN/BGB_CZum.h"
#include <cmath>
#include <cstdint>

namespace {

// With this size k becomes 2e9 / 2e6 = 1000 integer steps per real unit.
const double kDefaultSize = 4e6;

// The flag is only ever raised, not cleared, so one flag can collect the outcome of several calls.
// The caller sets it to false first.
LONG Sat32(long long v, bool* clamped = nullptr)
{
    if (v > 0x7FFFFFFFLL) {
        if (clamped) *clamped = true;
        return BGB_INT_MAX;
    }
    if (v < -0x80000000LL) {
        if (clamped) *clamped = true;
        return BGB_INT_MIN;
    }
    return (LONG)v;
}

// floor(a / b) for b > 0.
long long FloorDiv(long long a, long long b)
{
    long long q = a / b;
    // Division truncates toward zero, so -7 / 2 gives -3 and has to be lowered to -4. Without
    // this, the pixels on both sides of the origin would fall together into pixel 0.
    if ((a % b) != 0 && a < 0) --q;
    return q;
}

// Null if either the window or its drawing is missing. Several conversions use it purely as that
// test.
const BGB_CoordRec* RecOf(const BGB_CWin* win)
{
    const BGB_CZum* zum = win ? win->GetZum() : nullptr;
    return zum ? &zum->GetCoordRec() : nullptr;
}

long long Zrat(const BGB_CWin* win)
{
    int z = win->GetZrat();
    // A ratio below 1 counts as 1, which keeps the divisor in bcmnIntToClientPt positive as
    // FloorDiv requires.
    return z < 1 ? 1 : z;
}

} // namespace

BOOL bcmnMakeCoordRec(double size, BGB_CoordRec* rec)
{
    // On a size that is infinite, NaN, zero or negative the record is still filled, from the
    // default size, and only the result tells the caller.
    BOOL ok = std::isfinite(size) && size > 0.0;
    double s = ok ? size : kDefaultSize;
    if (rec) {
        rec->size = s;
        rec->lower = -s / 2;
        rec->upper = s / 2;
        rec->k = 2e9 / (s / 2);
    }
    return ok;
}

LONG bcmnRealToInt(const BGB_CoordRec& rec, double v)
{
    // NaN fails every comparison and would slip through both range tests, so it is caught by name.
    // The lower bound itself is converted, while the upper bound already gives BGB_INT_MAX.
    if (std::isnan(v) || v < rec.lower) return BGB_INT_MIN;
    if (v >= rec.upper) return BGB_INT_MAX;
    // v*k lies in [-2e9, 2e9): the sum is positive and below 2^32, so its
    // truncation is its floor; adding 0x80000001 modulo 2^32 takes the
    // 2147483647 off again.
    double t = v * rec.k + 2147483647.0;
    // For v*k = -1.5, t is 2147483645.5 and is cut to 2147483645; adding 0x80000001 gives
    // 4294967294, which as a LONG is -2, the floor.
    uint32_t u = (uint32_t)(int64_t)t;
    u += 0x80000001u;
    return (LONG)u;
}

void bcmnRealToIntPt(const BGB_CoordRec& rec, const tagRPT& pt, tagPT* out)
{
    out->x = bcmnRealToInt(rec, pt.x);
    out->y = bcmnRealToInt(rec, pt.y);
}

void bcmnRealToIntArea(const BGB_CoordRec& rec, const tagRAREA& area, tagIAREA* out)
{
    out->left = bcmnRealToInt(rec, area.left);
    out->bottom = bcmnRealToInt(rec, area.bottom);
    out->right = bcmnRealToInt(rec, area.right);
    out->top = bcmnRealToInt(rec, area.top);
}

double bcmnIntToReal(const BGB_CoordRec& rec, LONG v) { return (double)v / rec.k; }

// Returns 0 when converted, 1 when the window, drawing or output is missing, and 2 when a
// coordinate was clamped; out is written in the last case too.
int bcmnIntToClientPt(const BGB_CWin* win, const tagPT& pt, POINT* out)
{
    if (!RecOf(win) || !out) return 1;
    LONG ox, oy;
    win->GetOrigin(&ox, &oy);
    long long z = Zrat(win);
    bool clamped = false;
    // Widened before subtracting, since the difference of two LONGs can overflow. With ox = 100
    // and z = 10, x = 95 gives floor(-5 / 10) = -1, the pixel just left of the window.
    out->x = Sat32(FloorDiv((long long)pt.x - ox, z), &clamped);
    // The operands are swapped because client y grows downward and integer y upward.
    out->y = Sat32(FloorDiv((long long)oy - pt.y, z), &clamped);
    return clamped ? 2 : 0;
}

int bcmnIntToClientArea(const BGB_CWin* win, const tagIAREA& area, RECT* out)
{
    if (!RecOf(win) || !out) return 1;
    POINT a, b;
    // The check above has already ruled out result 1, so both calls fill their points and a
    // nonzero result can only mean clamping.
    int r1 = bcmnIntToClientPt(win, tagPT{area.left, area.top}, &a);
    int r2 = bcmnIntToClientPt(win, tagPT{area.right, area.bottom}, &b);
    out->left = a.x;
    out->top = a.y;
    out->right = b.x;
    out->bottom = b.y;
    return (r1 || r2) ? 2 : 0;
}

int bcmnClientToIntPt(const BGB_CWin* win, POINT pt, tagPT* out)
{
    if (!RecOf(win) || !out) return 1;
    LONG ox, oy;
    win->GetOrigin(&ox, &oy);
    long long z = Zrat(win);
    bool clamped = false;
    // Gives the left edge of the pixel: with ox = 100 and z = 10, pixel 3 becomes 130, and
    // bcmnIntToClientPt turns 130 back into 3.
    out->x = Sat32((long long)ox + (long long)pt.x * z, &clamped);
    out->y = Sat32((long long)oy - (long long)pt.y * z, &clamped);
    return clamped ? 2 : 0;
}

int bcmnClientToRealPt(const BGB_CWin* win, POINT pt, tagRPT* out)
{
    const BGB_CoordRec* rec = RecOf(win);
    if (!rec || !out) return 1;
    LONG ox, oy;
    win->GetOrigin(&ox, &oy);
    double z = (double)Zrat(win);
    // Worked out in double without passing through LONG, so a point outside the integer range is
    // not clamped and there is no result 2.
    out->x = ((double)ox + (double)pt.x * z) / rec->k;
    out->y = ((double)oy - (double)pt.y * z) / rec->k;
    return 0;
}

LONG bcmnClientToIntLen(const BGB_CWin* win, LONG pixels)
{
    if (!win) return 0;
    return Sat32((long long)pixels * Zrat(win));
}

void bcmnVisibleIntArea(const BGB_CWin* win, int cw, int ch, tagIAREA* out)
{
    *out = tagIAREA{0, 0, 0, 0};
    if (!win) return;
    LONG ox, oy;
    win->GetOrigin(&ox, &oy);
    long long z = Zrat(win);
    // The span runs to the last pixel, so a width of 800 counts 799 steps. A width or height of 1
    // or less shrinks the area to the origin on that axis.
    long long w = cw > 1 ? cw - 1 : 0, h = ch > 1 ? ch - 1 : 0;
    out->left = ox;
    out->top = oy;
    out->right = Sat32((long long)ox + w * z);
    out->bottom = Sat32((long long)oy - h * z);
}

void bcmnVisibleRealArea(const BGB_CWin* win, int cw, int ch, tagRAREA* out)
{
    *out = tagRAREA{0, 0, 0, 0};
    const BGB_CoordRec* rec = RecOf(win);
    if (!rec) return;
    LONG ox, oy;
    win->GetOrigin(&ox, &oy);
    double z = (double)Zrat(win);
    double w = cw > 1 ? cw - 1 : 0, h = ch > 1 ? ch - 1 : 0;
    out->left = ox / rec->k;
    out->top = oy / rec->k;
    // Unlike bcmnVisibleIntArea this edge is not clamped, so it may lie beyond the drawing's
    // range.
    out->right = ((double)ox + w * z) / rec->k;
    out->bottom = ((double)oy - h * z) / rec->k;
}

// Shifts the origin by *lx, *ly and writes back the shift that fits the integer range, so the
// caller can move its own data by the same amount. The origin is set only in mode 1; other modes
// just work out the shift.
int bcmnMoveAUIntOrigin(BGB_CWin* win, LONG* lx, LONG* ly, int mode)
{
    if (!win || !lx || !ly) return 0;
    LONG ox, oy;
    win->GetOrigin(&ox, &oy);
    LONG nx = Sat32((long long)ox + *lx), ny = Sat32((long long)oy + *ly);
    *lx = (LONG)((long long)nx - ox);
    *ly = (LONG)((long long)ny - oy);
    // Also reached when the origin already sits at the limit and the whole shift was cut away.
    if (*lx == 0 && *ly == 0) return 0;
    if (mode == 1) win->SetOrigin(nx, ny);
    return 1;
}
