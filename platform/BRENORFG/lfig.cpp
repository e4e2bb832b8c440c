// Plane geometry: the tolerant comparisons.
#include "BRENORFG/lfig.h"
#include <cmath>
#include <utility>

// Compares doubles with zero within LFIG_EPS, orders a rectangle's sides so that left <= right and
// bottom <= top, and takes tangents of degrees.
BOOL lfigCmpr0D(double v) { return std::fabs(v) <= LFIG_EPS; }

void lfigAreaAdjust(tagRAREA* pArea)
{
    if (!pArea) return;
    if (pArea->left > pArea->right) std::swap(pArea->left, pArea->right);
    if (pArea->bottom > pArea->top) std::swap(pArea->bottom, pArea->top);
}

double lfigTan(double degrees) { return std::tan(degrees * 3.14159265358979323846 / 180.0); }
