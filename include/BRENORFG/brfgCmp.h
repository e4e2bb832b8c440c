// Comparisons of reals of the plane geometry library.
//
// Lengths, widths and pitches are compared within a tolerance of 1e-6 (in
// the unit of the values): brfgIsZero is within it of zero, brfgIsPlus
// above it, brfgIsEqual within it of each other.
#pragma once
#include <cmath>

#define BRFG_TOLERANCE 1e-6

inline bool brfgIsZero(double v) { return std::fabs(v) <= BRFG_TOLERANCE; }
inline bool brfgIsPlus(double v) { return v > BRFG_TOLERANCE; }
inline bool brfgIsEqual(double a, double b) { return std::fabs(a - b) <= BRFG_TOLERANCE; }
