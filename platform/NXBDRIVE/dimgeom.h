// Plane geometry shared by the span objects of the chain dimensions
// (inside the drawing driver).
#pragma once
#include "NXBDRIVE/BDM_Motif.h"
#include "NXBDRIVE/BFG_CAlt.h"
#include "BRENORST/lgeo.h"
#include <cmath>

namespace dimgeom {

struct Vec {
    double x, y;
};
inline Vec Unit(double x, double y)
{
    double l = std::hypot(x, y);
    return l > 0 ? Vec{x / l, y / l} : Vec{1, 0};
}

// The first span of line (forms are passed over) that pick(span, place)
// accepts, with its place among the spans; NULL for none.
template <class Pick>
B_FigNode* FindSpan(B_FigNode* line, Pick pick, int& index)
{
    int i = 0;
    for (B_FigNode* c = line ? line->child : nullptr; c; c = c->next) {
        if (bhdlIsForm(c)) continue;
        if (pick(c, i)) {
            index = i;
            return c;
        }
        ++i;
    }
    return nullptr;
}

// Measuring direction d and extension direction u of a line; from the
// dimension line when the base polyline is missing.
inline void Basis(B_FigNode* line, const double* aux, Vec* d, Vec* u, Vec* p0)
{
    double b[6];
    if (bhdlBasePoints(line, b) && !lgeoIsSamePt(b[0], b[1], b[2], b[3])) {
        *d = Unit(b[2] - b[0], b[3] - b[1]);
        *u = lgeoIsSamePt(b[0], b[1], b[4], b[5]) ? Vec{-d->y, d->x} : Unit(b[4] - b[0], b[5] - b[1]);
        *p0 = Vec{b[0], b[1]};
        return;
    }
    *d = aux ? Unit(aux[2] - aux[0], aux[3] - aux[1]) : Vec{1, 0};
    *u = Vec{-d->y, d->x};
    *p0 = aux ? Vec{aux[0], aux[1]} : Vec{0, 0};
}

// Where the line through p along u crosses the line through a, b; the
// projection of p onto it when they run alike.
inline Vec Cross(Vec p, Vec u, const double* ab)
{
    double ex = ab[2] - ab[0], ey = ab[3] - ab[1];
    double den = u.x * ey - u.y * ex;
    if (std::fabs(den) < LGEO_TOL || lgeoIsZero(std::hypot(ex, ey))) {
        double l2 = ex * ex + ey * ey;
        double t = l2 > 0 ? ((p.x - ab[0]) * ex + (p.y - ab[1]) * ey) / l2 : 0;
        return Vec{ab[0] + t * ex, ab[1] + t * ey};
    }
    double t = ((ab[0] - p.x) * ey - (ab[1] - p.y) * ex) / den;
    return Vec{p.x + t * u.x, p.y + t * u.y};
}

inline void MoveForm(B_FigNode* f, double dx, double dy)
{
    if (!f) return;
    bfrmAlt(f);
    B_FigGeom& g = f->geom;
    switch (f->Kind()) {
    case B_FIGKIND_LINE: case B_FIGKIND_POLYLINE: case B_FIGKIND_POLYGON:
        for (size_t i = 0; i + 1 < g.size(); i += 2) { g[i] += dx; g[i + 1] += dy; }
        break;
    default:
        if (g.size() >= 2) { g[0] += dx; g[1] += dy; }
        break;
    }
}

// The text's length along its angle (its box).
inline double TextLen(const B_FigNode* t)
{
    double b[8];
    return bfrmTextBox(t, b) ? std::hypot(b[2] - b[0], b[3] - b[1]) : 0.0;
}

}  // namespace dimgeom
