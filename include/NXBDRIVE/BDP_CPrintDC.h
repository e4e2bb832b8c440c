// The drawing driver's print DC: prints a drawing into a printer's DC with
// the driver's display (bdsp.h).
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
// Print (rate) plays the drawing's current sheet at rate percent of the
// drawing's scale (a millimetre of paper per numerator / denominator
// drawing units at 100); turns and the angle go through the DC's world
// transform, which is put back afterwards, as is its clipping. It answers
// the figures drawn. SetTurn changes the turn; SampleMode and SetPath keep
// the sampling mode and the path flag of the print (the display draws the
// same either way). Each call is recorded in the trace
// ("BDP_CPrintDC::CreateInstance(zid,turn)", "BDP_CPrintDC::Print(rate)").
#pragma once
#include <windows.h>
#include "bapi.h"
#include "NXBDRIVE/bdsp.h"

class BGB_CZum;

class NXBDRIVE_API BDP_CPrintDC : public BDP_CBaseDC {
public:
    static BDP_CPrintDC* CreateInstance(BGB_CZum* zum, const double* area, int turn, const double* point,
                                        double angle, const RECT& box, HDC hDC, HDC hDC2, const SIZE* size);
    ~BDP_CPrintDC() override;

    void SetTurn(int turn);
    int GetTurn() const { return m_nTurn; }
    void SampleMode(int mode);
    int GetSampleMode() const { return m_nSample; }
    void SetPath(int path);
    int GetPath() const { return m_nPath; }
    int Print(double rate);

private:
    BDP_CPrintDC(BGB_CZum* zum, HDC hdc) : BDP_CBaseDC(zum, hdc) {}
    double m_area[4] = {0, 0, 0, 0};
    int m_nTurn = 1;
    double m_pt[2] = {0, 0};
    double m_dAngle = 0;
    RECT m_box = {0, 0, 0, 0};
    int m_nSample = 0;
    int m_nPath = 0;
};
