// Cumulative and line-less dimensions made the way the drawing makes them:
// from a creation record (message 6) on a drawing at scale 1:1.
//
// The cumulative fixture: points at x = 0, 100, 200, ... on y = 0 (the
// first is the origin), the dimension line on y = 20 (P0 (0, 20), P1 along
// x, P2 along y), the attribute of MakeAttr (base value 100, figure gap
// 1.5, overshoot 2, text distance 0.75, design texts "約<value>mm" with two
// decimals). Span 0 is the origin span, span i runs from the origin to
// point i.
#pragma once
#include "hdl_chain_fixture.h"

namespace hdltest {

struct AccSpec {
    int points = 4;            // the origin and three more
    BOOL measured = FALSE;     // measured and error texts on every span but the origin
    BOOL correction = FALSE;   // a correction on span 1
    int tipType = 1;
    double step = 100.0;
};

inline BHDL_CDimcDxLineParm AccRecord(BGB_CZum* zum, const AccSpec& s)
{
    BHDL_CDimcDxLineParm r(zum);
    LineSpec ls;
    ls.tipType = s.tipType;
    r.attr = MakeAttr(ls);
    r.attr.SetIndent(1.25);
    r.base[0] = {0, 20};
    r.base[1] = {1, 20};
    r.base[2] = {0, 21};
    for (int i = 0; i < s.points; ++i) r.AddPoint(tagRPT{s.step * i, 0});
    bhdlSetAttrWord(r.points, (bhdlAttrWord(r.points) & ~BHDL_AW_LAYER) | bgbLayerKey(3, 1));
    return r;
}

inline B_FigNode* MakeAcc(ChainDrawing& d, const AccSpec& s = AccSpec())
{
    BHDL_CDimcDxLineParm r = AccRecord(d.zum, s);
    B_FigNode* line = bobjCreate(d.sheet, B_FIGKIND_DIMACC, 6, &r, 1);
    if (!line) return nullptr;
    if (s.measured)
        for (int n = 2; n <= s.points; ++n) AddMeasured(line, n, s.step * (n - 1) - 0.5);
    if (s.correction) AddCorrection(line, 2);
    return line;
}

// The line-less fixture: from (0, 0) to (80, 0), base P0 (0, 0), P1 along
// x, P2 along y.
inline BHDL_CDimcDxLineParm StrRecord(BGB_CZum* zum)
{
    BHDL_CDimcDxLineParm r(zum);
    LineSpec ls;
    r.attr = MakeAttr(ls);
    r.base[0] = {0, 0};
    r.base[1] = {1, 0};
    r.base[2] = {0, 1};
    r.AddPoint(tagRPT{0, 0});
    r.AddPoint(tagRPT{80, 0});
    bhdlSetAttrWord(r.points, (bhdlAttrWord(r.points) & ~BHDL_AW_LAYER) | bgbLayerKey(3, 1));
    return r;
}

inline B_FigNode* MakeStr(ChainDrawing& d)
{
    BHDL_CDimcDxLineParm r = StrRecord(d.zum);
    return bobjCreate(d.sheet, B_FIGKIND_DIMSTR, 6, &r, 1);
}

inline double BaseValue(B_FigNode* line) { return B_CFigAttrDimDX(line, BDM_MASK_TEXT).GetBaseValue(); }

// The measured points of a cumulative line: the origin, then every span's
// real end after the origin span.
inline std::vector<double> AccPoints(B_FigNode* line)
{
    std::vector<double> v;
    for (int i = 0; i < SpanCount(line); ++i) v.push_back(Real(line, i)[2]);
    return v;
}

// The design texts of every span.
inline std::vector<std::string> PlanTexts(B_FigNode* line)
{
    std::vector<std::string> v;
    for (int i = 0; i < SpanCount(line); ++i) v.push_back(PlanText(line, i));
    return v;
}

// Which spans show their dimension line.
inline std::vector<int> ShownAux(B_FigNode* line)
{
    std::vector<int> v;
    for (int i = 0; i < SpanCount(line); ++i)
        if (!SpanOf(line, i).IsHideAux()) v.push_back(i);
    return v;
}

}  // namespace hdltest
