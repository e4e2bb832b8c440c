// Plane geometry of the base libraries: the tolerant comparisons.
#pragma once
#include <windows.h>
#include "bapi.h"
#include "NXBCOMMN/BBATR_Attr.h"

// The tolerance of the zero tests (drawing units, degrees).
#define LFIG_EPS 1e-9

// TRUE when v is zero within the tolerance (|v| <= LFIG_EPS), FALSE for
// any other value and for a value that is not a number.
BRENORFG_API BOOL lfigCmpr0D(double v);

// Normalises an area in place: left not right of right, bottom not above
// top (the two values of an axis are exchanged when they are not in order).
BRENORFG_API void lfigAreaAdjust(tagRAREA* pArea);

// The tangent of an angle in degrees.
BRENORFG_API double lfigTan(double degrees);
