// Coordinates of a drawing: real drawing units, the 32-bit integer grid,
// and client pixels of a drawing window.
//
// Real to integer. A drawing's coordinate record is built from its
// coordinate size s (drawing units; the size codes of a stored drawing
// record are 0 -> 4e6, 1 -> 4e7, 2 -> 4e8, 3 -> 4e9): the real range is
// -s/2 to +s/2 in x and in y, and the integer scale is k = 2e9 / (s/2). A
// real coordinate v becomes an integer by bcmnRealToInt:
//   v below -s/2         0x80000000
//   v at or above +s/2   0x7FFFFFFF
//   otherwise            floor(v * k): the truncation of v*k + 2147483647.0
//                        plus 0x80000001 in 32-bit arithmetic, so values
//                        round toward negative infinity (-0.5/k gives -1)
// A NaN coordinate lies in no range and gives 0x80000000. A size that is
// not a positive finite number is taken as 4e6 (size code 0), so no record
// ever divides by zero.
//
// Integer to client. A drawing window has a zoom ratio z (integer units
// per pixel, at least 1) and an origin (ox, oy): the integer point at the
// top-left corner of its client area; y grows upward in the drawing and
// downward on the screen. A pixel column c shows x from ox + c*z, a pixel
// row r shows y down from oy - r*z, so the visible integer area of a
// client of cw x ch pixels is x ox .. ox + (cw-1)*z, y oy - (ch-1)*z .. oy.
// Every product and sum here is computed in 64 bits (or doubles), so no
// zoom ratio or client size can overflow it; a pixel coordinate that does
// not fit in 32 bits is clamped and reported.
#pragma once
#include <windows.h>
#include "bapi.h"
#include "NXBCOMMN/BBATR_Attr.h"

class BGB_CWin;

// A point and an area on the integer grid.
struct tagPT {
    LONG x;
    LONG y;
};
struct tagIAREA {
    LONG left;
    LONG bottom;
    LONG right;
    LONG top;
};

struct BGB_CoordRec {
    double size;    // s
    double lower;   // -s/2
    double upper;   // +s/2
    double k;       // integer units per drawing unit
};

#define BGB_INT_MIN ((LONG)0x80000000)
#define BGB_INT_MAX ((LONG)0x7FFFFFFF)

// Fills the record for the size s; FALSE (and the record of 4e6) for a
// size that is not a positive finite number.
NXBCOMMN_API BOOL bcmnMakeCoordRec(double size, BGB_CoordRec* rec);
// The mapping above.
NXBCOMMN_API LONG bcmnRealToInt(const BGB_CoordRec& rec, double v);
NXBCOMMN_API void bcmnRealToIntPt(const BGB_CoordRec& rec, const tagRPT& pt, tagPT* out);
NXBCOMMN_API void bcmnRealToIntArea(const BGB_CoordRec& rec, const tagRAREA& area, tagIAREA* out);
// Back to drawing units (an integer i is the real i / k).
NXBCOMMN_API double bcmnIntToReal(const BGB_CoordRec& rec, LONG v);

// Window conversions (the window's drawing gives the coordinate record).
// Integer area to a client rectangle (left/right from x, top/bottom from
// y): 0 on success, 1 without a window or drawing, 2 when a side had to
// be clamped to 32 bits.
NXBCOMMN_API int bcmnIntToClientArea(const BGB_CWin* win, const tagIAREA& area, RECT* out);
NXBCOMMN_API int bcmnIntToClientPt(const BGB_CWin* win, const tagPT& pt, POINT* out);
// Client pixel to integer point (the integer point at the pixel's top-left
// corner, saturated to 32 bits) and to a real point.
NXBCOMMN_API int bcmnClientToIntPt(const BGB_CWin* win, POINT pt, tagPT* out);
NXBCOMMN_API int bcmnClientToRealPt(const BGB_CWin* win, POINT pt, tagRPT* out);
// A pixel length to an integer length (pixels times the zoom ratio,
// saturated to 32 bits).
NXBCOMMN_API LONG bcmnClientToIntLen(const BGB_CWin* win, LONG pixels);
// The visible integer and real areas of a client of cw x ch pixels (see
// above); a client of 0 pixels shows the origin alone.
NXBCOMMN_API void bcmnVisibleIntArea(const BGB_CWin* win, int cw, int ch, tagIAREA* out);
NXBCOMMN_API void bcmnVisibleRealArea(const BGB_CWin* win, int cw, int ch, tagRAREA* out);
// Moves the window's origin by (*lx, *ly) integer units. The origin stays
// on the integer grid: a move that would leave it is limited, and *lx,
// *ly then hold the move made. mode 1 sets the origin (notification 2004);
// mode 0 only computes. Answers 1 when the origin moved, 0 when not (no
// window, or a move of zero after the limit).
NXBCOMMN_API int bcmnMoveAUIntOrigin(BGB_CWin* win, LONG* lx, LONG* ly, int mode);
