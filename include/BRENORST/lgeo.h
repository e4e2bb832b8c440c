// Plane geometry of the base library: the one tolerance with which
// lengths and coordinates are compared ("coincides", "differs"), turning a
// point about a centre, and the decimal-number test of typed texts.
#pragma once
#include <windows.h>
#include "bapi.h"

// Two lengths or coordinates closer than this coincide.
#define LGEO_TOL 1.0e-6

BRENORST_API BOOL lgeoIsSame(double a, double b);
BRENORST_API BOOL lgeoIsSamePt(double x1, double y1, double x2, double y2);
BRENORST_API BOOL lgeoIsZero(double a);

// Turns (x, y) about (cx, cy) by the angle in degrees (counter-clockwise).
BRENORST_API void ltransTurnPt(double cx, double cy, double degrees, double* x, double* y);

// TRUE when the text is a decimal number: optional blanks, an optional
// sign, digits with at most one decimal point (at least one digit), and
// optional blanks; nothing else.
BRENORST_API BOOL lschkFdigit(const char* text);
// The same test under the name the print dialog's angle check uses.
inline BOOL lschkGdigit(const char* text) { return lschkFdigit(text); }
// TRUE when the text is an unsigned number: digits with at most one
// decimal point (at least one digit), without sign or blanks.
BRENORST_API BOOL lschkNumeric(const char* text);
