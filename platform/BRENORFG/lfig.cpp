// Plane geometry: the tolerant comparisons.
#include "BRENORFG/lfig.h"
#include <cmath>

BOOL lfigCmpr0D(double v) { return std::fabs(v) <= LFIG_EPS; }
