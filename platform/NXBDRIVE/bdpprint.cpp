// The print DC of the drawing driver: the placement of a drawing's area on
// the paper, played with the driver's display.
#include "NXBDRIVE/BDP_CPrintDC.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "BRENORST/ltrace.h"
#include <algorithm>
#include <cmath>

namespace {
const double kPi = 3.14159265358979323846;

// a XFORM that does a and then b
XFORM Then(const XFORM& a, const XFORM& b)
{
    XFORM r;
    CombineTransform(&r, &a, &b);
    return r;
}
} // namespace

BDP_CPrintDC* BDP_CPrintDC::CreateInstance(BGB_CZum* zum, const double* area, int turn, const double* point,
                                           double angle, const RECT& box, HDC hDC, HDC, const SIZE*)
{
    ltraceCall("BDP_CPrintDC::CreateInstance", "%u,%d", zum ? (unsigned)zum->GetId() : 0u, turn);
    if (!zum || !hDC || !area || !(area[2] > area[0]) || !(area[3] > area[1])) return nullptr;
    BDP_CPrintDC* p = new BDP_CPrintDC(zum, hDC);
    for (int i = 0; i < 4; ++i) p->m_area[i] = area[i];
    p->m_nTurn = (turn >= 1 && turn <= 4) ? turn : 1;
    if (point) {
        p->m_pt[0] = point[0];
        p->m_pt[1] = point[1];
    }
    p->m_dAngle = std::isfinite(angle) ? angle : 0.0;
    p->m_box = box;
    return p;
}

BDP_CPrintDC::~BDP_CPrintDC() = default;

void BDP_CPrintDC::SetTurn(int turn)
{
    ltraceCall("BDP_CPrintDC::SetTurn", "%d", turn);
    if (turn >= 1 && turn <= 4) m_nTurn = turn;
}

void BDP_CPrintDC::SampleMode(int mode)
{
    ltraceCall("BDP_CPrintDC::SampleMode", "%d", mode);
    m_nSample = mode;
}

void BDP_CPrintDC::SetPath(int path)
{
    ltraceCall("BDP_CPrintDC::SetPath", "%d", path);
    m_nPath = path;
}

int BDP_CPrintDC::Print(double rate)
{
    ltraceCall("BDP_CPrintDC::Print", "%.4f", rate);
    if (!std::isfinite(rate) || rate <= 0 || !m_pZum || !m_hdc) return 0;
    const double dpmmX = GetDeviceCaps(m_hdc, LOGPIXELSX) / 25.4, dpmmY = GetDeviceCaps(m_hdc, LOGPIXELSY) / 25.4;
    const double s = m_pZum->GetScaleFactor() * rate / 100.0;   // paper mm per drawing unit
    const double k = m_pZum->GetCoordRec().k;                    // integer units per drawing unit
    if (!(s > 0) || !(k > 0) || !(dpmmX > 0) || !(dpmmY > 0)) return 0;

    // the drawing's orientation: the area's top-left corner at the box's
    const double bx = m_box.left * dpmmX, by = m_box.top * dpmmY;
    const double bw = (m_box.right - m_box.left) * dpmmX, bh = (m_box.bottom - m_box.top) * dpmmY;
    SetMapping(m_area[0] * k, m_area[3] * k, k / (s * dpmmX), k / (s * dpmmY), (int)std::lround(bx),
               (int)std::lround(by));
    // the turn about the box's corner, and the paper angle about its point
    XFORM turn = {1, 0, 0, 1, 0, 0};
    switch (m_nTurn) {
    case 2: turn = {0, -1, 1, 0, (FLOAT)(bx - by), (FLOAT)(by + bw + bx)}; break;
    case 3: turn = {-1, 0, 0, -1, (FLOAT)(2 * bx + bw), (FLOAT)(2 * by + bh)}; break;
    case 4: turn = {0, 1, -1, 0, (FLOAT)(bx + bh + by), (FLOAT)(by - bx)}; break;
    default: break;
    }
    XFORM angle = {1, 0, 0, 1, 0, 0};
    double px = bx + (m_pt[0] - m_area[0]) * s * dpmmX, py = by + (m_area[3] - m_pt[1]) * s * dpmmY;
    double c = std::cos(-m_dAngle * kPi / 180.0), sn = std::sin(-m_dAngle * kPi / 180.0);
    if (m_dAngle != 0.0) {
        // a turn by -angle counter-clockwise on the paper (y grows down)
        angle.eM11 = (FLOAT)c;
        angle.eM21 = (FLOAT)sn;
        angle.eM12 = (FLOAT)-sn;
        angle.eM22 = (FLOAT)c;
        angle.eDx = (FLOAT)(px - c * px - sn * py);
        angle.eDy = (FLOAT)(py + sn * px - c * py);
    }
    // figures are culled against the box seen from the turned drawing
    RECT cull = {(LONG)std::floor(bx), (LONG)std::floor(by), (LONG)std::ceil(bx + bw), (LONG)std::ceil(by + bh)};
    if (m_dAngle != 0.0) {
        double xs[4] = {bx, bx + bw, bx, bx + bw}, ys[4] = {by, by, by + bh, by + bh};
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (int i = 0; i < 4; ++i) {
            // the inverse turn: by +angle
            double dx = xs[i] - px, dy = ys[i] - py;
            double x = px + c * dx - sn * dy, y = py + sn * dx + c * dy;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
        cull = {(LONG)std::floor(x0), (LONG)std::floor(y0), (LONG)std::ceil(x1), (LONG)std::ceil(y1)};
    }
    SetClip(cull);

    int saved = SaveDC(m_hdc);
    int oldMode = SetGraphicsMode(m_hdc, GM_ADVANCED);
    SetWorldTransform(m_hdc, &turn);
    IntersectClipRect(m_hdc, (int)std::lround(bx), (int)std::lround(by), (int)std::lround(bx + bw),
                      (int)std::lround(by + bh));
    XFORM all = Then(angle, turn);
    SetWorldTransform(m_hdc, &all);
    Play(0, 1, 0);
    ModifyWorldTransform(m_hdc, nullptr, MWT_IDENTITY);
    SetGraphicsMode(m_hdc, oldMode);
    RestoreDC(m_hdc, saved);
    return (int)GetStat().drawn;
}
