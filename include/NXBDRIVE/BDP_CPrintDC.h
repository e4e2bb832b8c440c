// The drawing driver's print DC: prints a drawing into a printer's DC.
//
// CreateInstance (drawing, area, turn, point, angle, box, hDC, hDC2, size):
//   area    the drawing's real area to print (x1, y1, x2, y2; y grows up)
//   turn    1 none; 2 a quarter turn (the drawing's top edge becomes the
//           paper's left edge), 3 a half turn, 4 three quarters
//   point, angle
//           the paper's rotation angle in degrees about that point: the
//           drawing is turned by minus the angle about it before printing
//   box     the paper box in millimetres, measured from the printer's
//           printable origin: the area's top-left corner lies at the box's
//           top-left corner, the turn turns the box about that corner
//           (width and height exchange for turns 2 and 4), and nothing is
//           printed outside it
//   hDC     the printer's DC (MM_TEXT); hDC2 and size are not used here
// NULL without a drawing or DC, or for an area without extent.
//
// Print (rate) prints the figures of every sheet at rate percent of the
// drawing's scale (a millimetre of paper per numerator / denominator
// drawing units at 100): lines, polylines, polygons, arcs, circles, texts
// and rasters of the base kinds, groups through their children; colours
// by colour number or RGB, line widths by width number (0.1 mm each, at
// least a device pixel). It answers the figures drawn. SetTurn changes the
// turn; SampleMode sets how rasters are stretched (1 sampled:
// COLORONCOLOR, 2 smoothed: HALFTONE); SetPath with 1 draws lines with
// round ends and joins. Each call is recorded in the trace
// ("BDP_CPrintDC::CreateInstance(zid,turn)", "...::Print(rate)").
#pragma once
#include <windows.h>
#include "bapi.h"

class BGB_CZum;

class NXBDRIVE_API BDP_CPrintDC {
public:
    static BDP_CPrintDC* CreateInstance(BGB_CZum* zum, const double* area, int turn, const double* point,
                                        double angle, const RECT& box, HDC hDC, HDC hDC2, const SIZE* size);
    virtual ~BDP_CPrintDC();
    BDP_CPrintDC(const BDP_CPrintDC&) = delete;
    BDP_CPrintDC& operator=(const BDP_CPrintDC&) = delete;

    void SetTurn(int turn);
    int GetTurn() const { return m_nTurn; }
    void SampleMode(int mode);
    void SetPath(int path);
    int Print(double rate);

    // The device point of a drawing point at a rate (for callers that place
    // things with the print).
    POINT ToDevice(double x, double y, double rate) const;

private:
    BDP_CPrintDC() = default;
    BGB_CZum* m_pZum = nullptr;
    double m_area[4] = {0, 0, 0, 0};
    int m_nTurn = 1;
    double m_pt[2] = {0, 0};
    double m_dAngle = 0;
    RECT m_box = {0, 0, 0, 0};
    HDC m_hDC = nullptr;
    int m_nSample = 0;
    int m_nPath = 0;
};
