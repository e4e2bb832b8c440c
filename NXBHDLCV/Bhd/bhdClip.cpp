// Clipping a span's dimension line by the boxes of its texts (when the
// dimension attribute hides the dimension line under texts) and by the
// end-symbol forms that erase it (paint kind 2, polygons and circles).
//
// A text's box is the driver's (bfrmTextBox).
#include "bhdOps.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

struct Interval {
    double t0, t1;
};

const double kEps = 1e-9;

// Part of the segment p + t d (t in 0..1) inside a convex polygon.
bool InPolygon(const double* p, const double* d, const std::vector<double>& poly, Interval* out)
{
    size_t n = poly.size() / 2;
    if (n < 3) return false;
    // Orientation of the polygon.
    double area = 0;
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        area += poly[2 * i] * poly[2 * j + 1] - poly[2 * j] * poly[2 * i + 1];
    }
    if (std::fabs(area) < kEps) return false;
    double sign = area > 0 ? 1.0 : -1.0;
    double t0 = 0, t1 = 1;
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        double ex = poly[2 * j] - poly[2 * i], ey = poly[2 * j + 1] - poly[2 * i + 1];
        // Inward normal.
        double nx = -ey * sign, ny = ex * sign;
        double num = nx * (p[0] - poly[2 * i]) + ny * (p[1] - poly[2 * i + 1]);
        double den = nx * d[0] + ny * d[1];
        if (std::fabs(den) < kEps) {
            if (num < 0) return false;
            continue;
        }
        double t = -num / den;
        if (den > 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    out->t0 = t0;
    out->t1 = t1;
    return t1 - t0 > kEps;
}

bool InCircle(const double* p, const double* d, const std::vector<double>& c, Interval* out)
{
    if (c.size() < 3 || c[2] <= 0) return false;
    double fx = p[0] - c[0], fy = p[1] - c[1];
    double a = d[0] * d[0] + d[1] * d[1];
    double b = 2 * (fx * d[0] + fy * d[1]);
    double cc = fx * fx + fy * fy - c[2] * c[2];
    double disc = b * b - 4 * a * cc;
    if (a < kEps || disc <= 0) return false;
    double s = std::sqrt(disc);
    double t0 = std::max(0.0, (-b - s) / (2 * a)), t1 = std::min(1.0, (-b + s) / (2 * a));
    out->t0 = t0;
    out->t1 = t1;
    return t1 - t0 > kEps;
}

std::vector<double> TextBox(const B_FigNode* t)
{
    double b[8];
    if (!bfrmTextBox(t, b)) return std::vector<double>();
    return std::vector<double>(b, b + 8);
}

}  // namespace

int bhdlcSubClipAux(std::vector<B_FigNode*>& pieces, BHDL_CDimMotifBase& span, const std::vector<B_FigNode*>& tips,
                    int textFlag)
{
    bhdlFreeForms(pieces);
    B_FigNode* aux = span.GetAux();
    if (!aux || aux->geom.size() < 4) return 0;
    const double p[2] = {aux->geom[0], aux->geom[1]};
    const double d[2] = {aux->geom[2] - aux->geom[0], aux->geom[3] - aux->geom[1]};
    if (bfrmIsPoint(aux)) return 0;
    if (span.IsHideAux()) return -1;

    std::vector<Interval> inside;
    Interval iv;
    if (textFlag && span.GetLine() && B_CFigAttrDimDX(span.GetLine(), BDM_MASK_DIM).GetAuxHide()) {
        std::vector<B_FigNode*> texts;
        B_FigNode* correct = nullptr;
        if (span.IsPlan() && !span.IsHidePlan()) {
            texts.push_back(span.GetPlan());
            correct = span.GetCorrect();
            if (correct) texts.push_back(correct);
        }
        if (span.IsMsr() && !span.IsHideMsr()) texts.push_back(span.GetMsr());
        if (span.IsErr() && !span.IsHideErr()) texts.push_back(span.GetErr());
        for (B_FigNode* t : texts)
            if (InPolygon(p, d, TextBox(t), &iv)) inside.push_back(iv);
        bfigFreeNode(correct);
    }
    for (const B_FigNode* f : tips) {
        if (((bhdlAttrWord(f) >> 16) & 0x0F) != 2) continue;
        if (f->Kind() == B_FIGKIND_POLYGON && InPolygon(p, d, f->geom, &iv)) inside.push_back(iv);
        if (f->Kind() == B_FIGKIND_CIRCLE && InCircle(p, d, f->geom, &iv)) inside.push_back(iv);
    }
    if (inside.empty()) return 0;
    std::sort(inside.begin(), inside.end(), [](const Interval& a, const Interval& b) { return a.t0 < b.t0; });
    double at = 0;
    for (const Interval& i : inside) {
        if (i.t0 > at + kEps) {
            B_FigNode* piece = bhdlNewSegment(p[0] + d[0] * at, p[1] + d[1] * at, p[0] + d[0] * i.t0, p[1] + d[1] * i.t0,
                                              &aux->attr);
            pieces.push_back(piece);
        }
        at = std::max(at, i.t1);
    }
    if (at < 1 - kEps)
        pieces.push_back(bhdlNewSegment(p[0] + d[0] * at, p[1] + d[1] * at, p[0] + d[0], p[1] + d[1], &aux->attr));
    return pieces.empty() ? -1 : (int)pieces.size();
}
