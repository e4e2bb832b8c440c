// End symbols built as plain forms for previews (spans that do not exist
// yet, the scale-hold list of the spans). The tip pitch p is an angle in
// degrees: arrowheads open by it on both sides of the measuring direction.
#include "bhdOps.h"
#include "BRENORST/lgeo.h"
#include "NXBCOMMN/BGB_CSys.h"
#include <cmath>

namespace {

const double kDeg = 3.14159265358979323846 / 180.0;

struct Pt {
    double x, y;
};
Pt Dir(double deg) { return Pt{std::cos(deg * kDeg), std::sin(deg * kDeg)}; }
Pt Add(Pt a, Pt d, double s) { return Pt{a.x + d.x * s, a.y + d.y * s}; }

struct Builder {
    BBATR_StdAttr attr;
    DWORD fill;        // fill code of closed symbols
    double theta;      // measuring direction, degrees
    // s is already multiplied by k, while p is stored unscaled: the arrow forms use it as an
    // angle, type 3 as a distance that it multiplies by k itself.
    double s, p, k;
    Pt u;              // unit vector of P2 - P0
    Pt e1, e2;         // ends of D
    BOOL point;
    int tipNum;
    double tipSize;
    std::vector<B_FigNode*>& out;

    // TRUE for directions strictly between 95 and 275 degrees. fmod keeps the sign of its
    // argument, so -90 first has to become 270 for the test to hold.
    BOOL UpsideDown() const
    {
        double t = std::fmod(theta, 360.0);
        if (t < 0) t += 360.0;
        return t > 95.0 && t < 275.0;
    }
    // Hands the form over to out. The fill code goes into the paint bits, from bit 16 up, for
    // closed forms only; open forms keep their word.
    B_FigNode* Put(B_FigNode* f, BOOL closed)
    {
        if (closed) bhdlSetAttrWord(f, (bhdlAttrWord(f) & ~BHDL_AW_PAINT) | (fill << 16));
        out.push_back(f);
        return f;
    }
    void Segment(Pt a, Pt b) { out.push_back(bhdlNewSegment(a.x, a.y, b.x, b.y, &attr)); }
    // The arrowhead of tip type 1 at E for end kind 1 or 2.
    void Arrow(Pt e, int end, BOOL closed)
    {
        // The point sits on E and the barbs lie s away; end 2 negates the distance, so the head
        // opens the other way. With theta 0, p 15, s 3 and E at the origin, end 1 gets barbs at
        // about (2.90, -0.78) and (2.90, 0.78).
        double sg = end == 1 ? 1.0 : -1.0;
        Pt a = Add(e, Dir(theta - p), sg * s), b = Add(e, Dir(theta + p), sg * s);
        double g[6] = {a.x, a.y, e.x, e.y, b.x, b.y};
        Put(bfrmNewPoly(g, 3, closed, &attr), closed);
    }
    // Symbol of a tip type at E for end kind 1 or 2 (0: both arrowheads
    // of type 4).
    void Symbol(int type, Pt e, int end)
    {
        switch (type) {
        case 0: {
            int n = tipNum < 1 ? 1 : tipNum;   // a tip count below 1 counts as 1
            // The circles are concentric and shrink by equal steps: size 3, k 1 and a count of 3
            // give radii 3, 2 and 1. A zero size draws nothing, as the loop also stops at the
            // tolerance. The fill comes from the system setting here and is put back afterwards.
            double r = tipSize * k, step = r / n;
            DWORD saved = fill;
            fill = BGB_sCSys.m_bDimTipFill ? 1 : 0;
            for (int i = 0; i < n && r > LGEO_TOL; ++i, r -= step) Put(bfrmNewCircle(e.x, e.y, r, &attr), TRUE);
            fill = saved;
            break;
        }
        case 1: Arrow(e, end, FALSE); break;
        case 2: {
            BOOL up = UpsideDown();
            // The sign of p changes with the orientation so that the single stroke keeps its side:
            // at theta 0 and at 180 alike, both ends get it on the +y side.
            Pt b = end == 1 ? Add(e, Dir(up ? theta - p : theta + p), s) : Add(e, Dir(up ? theta + p : theta - p), -s);
            Segment(e, b);
            break;
        }
        case 3: {
            // Here p is a distance: the stroke starts p * k from E along u, or against u when
            // upside down, and runs parallel to the measuring direction.
            Pt st = Add(e, u, (UpsideDown() ? -1.0 : 1.0) * p * k);
            Segment(st, Add(st, Dir(theta), end == 2 ? -s : s));
            break;
        }
        case 4: {
            if (end == 0 || end == 1) Arrow(e, 2, FALSE);
            if (end == 0 || end == 2) Arrow(e, 1, FALSE);
            if (end == 1 || end == 2) {
                // The tail runs outwards along P1 - P0, unless D goes on
                // beyond E on that side.
                Pt out = Dir(theta);
                double sg = end == 1 ? -1.0 : 1.0;
                Pt other = end == 1 ? e2 : e1;
                // The distance to the other end, counted outwards. With theta 0, E1 at 0 and E2 at
                // 10, end 1 gives -10, so the tail of 2 * s is drawn; a value above the tolerance
                // means D already lies there.
                double along = ((other.x - e.x) * out.x + (other.y - e.y) * out.y) * sg;
                if (point || along <= LGEO_TOL) Segment(e, Add(e, out, sg * 2 * s));
            }
            break;
        }
        case 5: case 9: case 13: Arrow(e, end, TRUE); break;
        case 6: case 8: {
            double h = s / 2;
            Pt a = Dir(theta), b = Dir(theta + 90);
            Pt c[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
            double g[8];
            for (int i = 0; i < 4; ++i) {
                g[2 * i] = e.x + a.x * c[i].x + b.x * c[i].y;
                g[2 * i + 1] = e.y + a.y * c[i].x + b.y * c[i].y;
            }
            Put(bfrmNewPoly(g, 4, TRUE, &attr), TRUE);
            break;
        }
        case 7: case 10: case 15: Put(bfrmNewCircle(e.x, e.y, s / 2, &attr), TRUE); break;
        case 11: {
            double r = s / 2;
            // w points away from the span at E.
            Pt w = end == 1 ? Pt{e1.x - e2.x, e1.y - e2.y} : Pt{e2.x - e1.x, e2.y - e1.y};
            double l = std::hypot(w.x, w.y);
            w = l > 0 ? Pt{w.x / l, w.y / l} : Dir(end == 1 ? theta + 180 : theta);
            for (double sg : {1.0, -1.0}) {
                Pt c = Add(e, w, sg * r);
                tagRARC a;
                a.cx = c.x;
                a.cy = c.y;
                a.r = r;
                a.x1 = e.x;
                a.y1 = e.y;
                // The arc starts at E turned by -90 degrees about the centre and finishes at E.
                // The two centres lie r outside and r inside of E, so both arcs meet there.
                ltransTurnPt(c.x, c.y, -90.0, &a.x1, &a.y1);
                a.x2 = e.x;
                a.y2 = e.y;
                out.push_back(bfrmNewArc(a, &attr));
            }
            break;
        }
        case 12: {
            Pt d = Dir(theta + 45);
            Segment(Add(e, d, -s / 2), Add(e, d, s / 2));
            break;
        }
        default:
            break;   // 14, 16 and above, negative: no symbol
        }
    }
};

BOOL IsArrowKind(int t) { return t == 1 || t == 2 || t == 3 || t == 5 || t == 9 || t == 13; }

}  // namespace

int bhdlcSubMakeTip(const B_FigNode* aux, const B_CFigAttrDimDX& attr, const B_FigAttrTipJacic* tipAttr,
                    const double base[6], double k, BOOL secondOnly, BOOL last, BOOL first, std::vector<B_FigNode*>& out)
{
    // Comes before the checks, so a refused call drops the earlier forms too; the results below
    // are the size of this list.
    bhdlFreeForms(out);
    double seg[4];
    if (!aux || !bfrmGetSeg(aux, seg) || !base) return 0;
    BBATR_StdAttr a = aux->attr;
    a.lineType = 0;   // line style cleared
    DWORD fill = 0;
    if (tipAttr) fill = (tipAttr->fill & BDM_TIPJ_FILL1) ? 1 : ((tipAttr->fill & BDM_TIPJ_FILL2) ? 2 : 0);
    // Values match the Builder fields by position, so a new field needs its value at the same
    // place here. theta follows P0 to P1; u starts as (0, 1) and stays so when P2 coincides with
    // P0.
    Builder b{a,
              fill,
              std::atan2(base[3] - base[1], base[2] - base[0]) / kDeg,
              attr.GetTipSymSz() * k,
              attr.GetTipPitch(),
              k,
              {0, 1},
              {seg[0], seg[1]},
              {seg[2], seg[3]},
              bfrmIsPoint(aux),
              attr.GetTipNum(),
              attr.GetIfTip().GetSize(),
              out};
    double ul = std::hypot(base[4] - base[0], base[5] - base[1]);
    if (ul > 0) b.u = Pt{(base[4] - base[0]) / ul, (base[5] - base[1]) / ul};
    int type = attr.GetTipType();
    if (type < 0 || type == 14 || type > 15) return 0;
    BOOL point = b.point;
    if (type == 4) {
        if (point) {
            if (!secondOnly) b.Symbol(4, b.e1, 1);
        } else {
            // With secondOnly both heads meet on e1 and no tail is drawn. e2 gets its head from
            // the last span only, so a shared end is not drawn twice.
            b.Symbol(4, b.e1, secondOnly ? 0 : 1);
            if (last) b.Symbol(4, b.e2, 2);
        }
        return (int)out.size();
    }
    if (IsArrowKind(type)) {
        if (point) {
            // On a span of no length types 2 and 3 keep their form, while the closed heads become
            // the open type 1.
            if (!secondOnly) b.Symbol(type == 2 || type == 3 ? type : 1, b.e1, 1);
            return (int)out.size();
        }
        if (BHDL_CDimMotifBase::ChkTipAdd(seg, attr, k)) {
            b.Symbol(type, b.e1, 1);
            b.Symbol(type, b.e2, 2);
        } else if (attr.IsOverlapTipReverse() && first && last) {
            // Symbols that do not fit a one-span line go outside.
            if (type == 1) {
                b.Symbol(4, b.e1, 1);
                b.Symbol(4, b.e2, 2);
            } else {
                b.Symbol(type, b.e1, 2);
                b.Symbol(type, b.e2, 1);
                double l = bfrmSegLength(seg);
                Pt w = l > 0 ? Pt{(seg[2] - seg[0]) / l, (seg[3] - seg[1]) / l} : Dir(b.theta);
                // The tails start 2 * s outside. For type 5 they stop at the back of the closed
                // head: p 15 and s 3 give a cut of about 2.90, so the tail runs from 6 to 2.90.
                double s = b.s, cut = type == 5 ? std::cos(b.p * kDeg) * s : 0.0;
                b.Segment(Add(b.e1, w, -2 * s), Add(b.e1, w, -cut));
                b.Segment(Add(b.e2, w, cut), Add(b.e2, w, 2 * s));
            }
        }
        return (int)out.size();
    }
    // Circles, squares, S forms, strokes.
    if (secondOnly) {
        if (!point) b.Symbol(type, b.e2, 2);
    } else {
        b.Symbol(type, b.e1, 1);
        if (!point) b.Symbol(type, b.e2, 2);
    }
    return (int)out.size();
}

// The builder for the plug-in's test host (exported by name).
extern "C" int bhdlcMakeTipForms(const B_FigNode* aux, const B_CFigAttrDimDX* attr, const B_FigAttrTipJacic* tipAttr,
                                 const double* base, double k, BOOL secondOnly, BOOL last, BOOL first,
                                 std::vector<B_FigNode*>* out)
{
    if (!attr || !out) return 0;
    return bhdlcSubMakeTip(aux, *attr, tipAttr, base, k, secondOnly, last, first, *out);
}
