// Continuous dimension lines made the way the drawing makes them: from a
// creation record (message 6) on a drawing at scale 1:1, then measured
// texts (1220) and a correction (1229) where a case asks for them.
//
// The shared fixture: dimension points at x = 0, 100, 200, ... on y = 0,
// the dimension line on y = 20 (P0 (0, 20), P1 along x, P2 along y), the
// attribute of MakeAttr (figure gap 1.5, overshoot 2, text distance 0.75,
// design texts "約<value>mm" with two decimals) with an extension-line text
// indent of 1.25.
#pragma once
#include "hdl_fixture.h"
#include "NXBDRIVE/BOB_Parm.h"
#include "NXBDRIVE/BFG_CAlt.h"
#include <cmath>

namespace hdltest {

struct ChainSpec {
    int spans = 3;
    BOOL measured = FALSE;     // measured and error texts on every span
    BOOL correction = FALSE;   // a correction on span 1 (the first)
    int tipType = 1;
    int turnMode = 1;
    double step = 100.0;
};

struct ChainDrawing : Drawing {
    ChainDrawing() { zum->SetZumenScale(1, 1); }
};

inline BHDL_CDimcDxLineParm ChainRecord(BGB_CZum* zum, const ChainSpec& s)
{
    BHDL_CDimcDxLineParm r(zum);
    LineSpec ls;
    ls.tipType = s.tipType;
    ls.turnMode = s.turnMode;
    r.attr = MakeAttr(ls);
    r.attr.SetIndent(1.25);
    r.base[0] = {0, 20};
    r.base[1] = {1, 20};
    r.base[2] = {0, 21};
    for (int i = 0; i <= s.spans; ++i) r.AddPoint(tagRPT{s.step * i, 0});
    bhdlSetAttrWord(r.points, (bhdlAttrWord(r.points) & ~BHDL_AW_LAYER) | bgbLayerKey(3, 1));
    return r;
}

// A measured value for span n (1 the first child span) of a line.
inline void AddMeasured(B_FigNode* line, int n, double value)
{
    BHDL_DimcValueParm v{};
    v.msrFlag = 1;
    v.msrValue = value;
    v.nSpan = n;
    bobjSend(line, 1220, &v);
}

// A correction "105" for span n: red strike-out lines of width 2, the
// value in colour 7.
inline void AddCorrection(B_FigNode* line, int n)
{
    BHDL_DimcCorrectParm c;
    c.nSpan = n;
    c.spacing = 0.8;
    c.strikeColor = B_CIfColor(1);
    c.strikeWidth = B_CIfLineWidth(2);
    c.valueColor = B_CIfColor(7);
    c.text = "105";
    bobjSend(line, 1229, &c);
}

inline B_FigNode* MakeChain(ChainDrawing& d, const ChainSpec& s = ChainSpec())
{
    BHDL_CDimcDxLineParm r = ChainRecord(d.zum, s);
    B_FigNode* line = bobjCreate(d.sheet, B_FIGKIND_DIMC, 6, &r, 1);
    if (!line) return nullptr;
    if (s.measured)
        for (int n = 1; n <= s.spans; ++n) AddMeasured(line, n, s.step - 0.5);
    if (s.correction) AddCorrection(line, 1);
    return line;
}

inline int SpanCount(B_FigNode* line)
{
    int n = 0;
    for (B_FigNode* c = line ? line->child : nullptr; c; c = c->next)
        if (bhdlIsSpanKind(c->Kind())) ++n;
    return n;
}

inline BHDL_CDimMotifBase SpanOf(B_FigNode* line, int i)
{
    BHDL_CDimMotifBase s;
    s.SetDimMotif(line, i);
    return s;
}

// The segment of a span's element (x1 y1 x2 y2).
inline std::vector<double> Seg(B_FigNode* line, int span, int elem)
{
    B_FigNode* e = SpanOf(line, span).GetElem(elem);
    return e && e->geom.size() >= 4 ? std::vector<double>(e->geom.begin(), e->geom.begin() + 4) : std::vector<double>();
}

// The real dimension line of a span (start x, y, end x, y).
inline std::vector<double> Real(B_FigNode* line, int span)
{
    tagRPT s{}, e{};
    SpanOf(line, span).GetRealAux(&s, &e);
    return {s.x, s.y, e.x, e.y};
}

// The dimension points of a line: the start of the first span's real
// dimension line, then every span's real end.
inline std::vector<double> Points(B_FigNode* line)
{
    std::vector<double> v;
    for (int i = 0; i < SpanCount(line); ++i) {
        std::vector<double> r = Real(line, i);
        if (i == 0) v.push_back(r[0]);
        v.push_back(r[2]);
    }
    return v;
}

// The length of a text as the handlers measure it: its box's diagonal.
inline double TextDiag(const B_FigNode* t)
{
    double b[8];
    return t && bfrmTextBox(t, b) ? std::hypot(b[4] - b[0], b[5] - b[1]) : 0.0;
}

inline std::string PlanText(B_FigNode* line, int span) { return bhdlTextString(SpanOf(line, span).GetPlan()); }

// The top figures of a sheet.
inline std::vector<B_FigNode*> TopFigures(BGB_CSheet* sheet)
{
    std::vector<B_FigNode*> v;
    BFG_CWalkTop w(sheet);
    for (B_FigNode* n = w.Next(); n; n = w.Next()) v.push_back(n);
    return v;
}

inline void ExpectNear(const std::vector<double>& a, const std::vector<double>& b, const std::string& where,
                       double tol = 1e-6)
{
    ASSERT_EQ(a.size(), b.size()) << where;
    for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], tol) << where << " [" << i << "]";
}

}  // namespace hdltest
