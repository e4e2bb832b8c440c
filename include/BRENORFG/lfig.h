// Plane geometry of the base libraries: the tolerant comparisons.
#pragma once
#include <windows.h>
#include "bapi.h"

// The tolerance of the zero tests (drawing units, degrees).
#define LFIG_EPS 1e-9

// TRUE when v is zero within the tolerance (|v| <= LFIG_EPS), FALSE for
// any other value and for a value that is not a number.
BRENORFG_API BOOL lfigCmpr0D(double v);
