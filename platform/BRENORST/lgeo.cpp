// Plane geometry helpers and the decimal-number test.
#include "BRENORST/lgeo.h"
#include <cmath>

// Compares numbers and points within LGEO_TOL, turns a point about a centre, and tests whether
// text is a plain decimal number.
BOOL lgeoIsSame(double a, double b) { return std::fabs(a - b) < LGEO_TOL; }
BOOL lgeoIsZero(double a) { return std::fabs(a) < LGEO_TOL; }
BOOL lgeoIsSamePt(double x1, double y1, double x2, double y2) { return lgeoIsSame(x1, x2) && lgeoIsSame(y1, y2); }

void ltransTurnPt(double cx, double cy, double degrees, double* x, double* y)
{
    if (!x || !y) return;
    double a = degrees * 3.14159265358979323846 / 180.0;
    double c = std::cos(a), s = std::sin(a);
    // Both offsets are taken before the point is overwritten. Turning (2,1) by 90 degrees about
    // (1,1) gives dx 1, dy 0 and the point (1,2).
    double dx = *x - cx, dy = *y - cy;
    *x = cx + dx * c - dy * s;
    *y = cy + dx * s + dy * c;
}

BOOL lschkFdigit(const char* t)
{
    if (!t) return FALSE;
    while (*t == ' ' || *t == '\t') ++t;
    if (*t == '+' || *t == '-') ++t;
    int digits = 0, points = 0;
    for (; *t; ++t) {
        // A second point or an exponent stops the scan, and the end test then refuses the text: "
        // -.5 " passes, "1.2.3" and "1e5" fail.
        if (*t >= '0' && *t <= '9') ++digits;
        else if (*t == '.' && ++points == 1) continue;
        else break;
    }
    while (*t == ' ' || *t == '\t') ++t;
    return *t == 0 && digits > 0 && points <= 1;
}

BOOL lschkNumeric(const char* t)
{
    if (!t) return FALSE;
    int digits = 0, points = 0;
    for (; *t; ++t) {
        if (*t >= '0' && *t <= '9')
            ++digits;
        else if (*t == '.')
            ++points;
        else
            return FALSE;
    }
    // Stricter than lschkFdigit, with no sign and no blanks; "12.5" passes, "." and empty text
    // fail.
    return digits > 0 && points <= 1;
}
