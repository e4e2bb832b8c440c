// Angles as the base libraries show them (see bangle.h).
#include "NXBCOMMN/bangle.h"
#include <cmath>
#include "afx/afxstr.h"

// Prepares angles in degrees for display: one function folds them into a single turn, the other
// writes them as degrees, minutes and seconds.
double bclbChangeAngle(double degrees, int mode)
{
    if (mode != 1 || !std::isfinite(degrees)) return degrees;
    // fmod keeps the sign, so -450 gives -90 here and 270 after the next line.
    double a = std::fmod(degrees, 360.0);
    if (a < 0.0) a += 360.0;
    // A tiny negative such as -1e-20 becomes exactly 360.0 in the addition above and must end as
    // 0.
    if (a >= 360.0) a -= 360.0;
    return a;
}

void bcmnTakeAsaUnitAngleMinSec(double degrees, CString* out)
{
    if (!out) return;
    if (!std::isfinite(degrees)) {
        out->Empty();
        return;
    }
    const bool negative = degrees < 0.0;
    // Rounding comes before the split, so 29.99999 becomes 108000 seconds and prints as 30
    // degrees, not as 29 degrees 59 minutes 60 seconds.
    long long seconds = std::llround(std::fabs(degrees) * 3600.0);
    if (seconds == 0) {
        *out = "0°00′00″";
        return;
    }
    out->Format("%s%lld°%02lld′%02lld″", negative ? "-" : "", seconds / 3600, seconds / 60 % 60, seconds % 60);
}
