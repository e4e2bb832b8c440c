// The tip drawer of the command library: the ends of a line sample and
// the tips (arrowheads, dots, slashes) drawn at them.
//
// Tip settings: a first byte S, a second byte E, a 16-bit word F and a
// byte G. The kind at the start end is S's low nibble, at the end end its
// high nibble; a nibble of 15 takes 16 + the same nibble of E. F not 0 is
// a tip of the user's own, drawn as a dot at both ends. G is kept with the
// type. Kinds: 0 none, 1 open arrow, 2 filled arrow, 3 double arrow, 4
// dot, 5 two dots, 6 slash, 7 box, 8 integral mark, 16 horizontal arrow,
// 17 arrow with a box, 18 arrow with a dot; any other kind a dot.
//
// The drawer holds four ratios and a pen width (pixels). Tips stand in a
// square as high as the rectangle: the tip size v is the rectangle's
// height times the first ratio times 4 (v = h for 0.25). Filled, double,
// box and dot-arrow tips move the line's end inward (AuxEdge); the
// overridable size operations give every length a tip uses, so a derived
// drawer changes the tips' proportions.
#pragma once
#include <windows.h>
#include "bapi.h"

class CDC;

// The tip of one end.
class NXBCMDLB_API B_CTipType {
public:
    void Set(WORD wF, BYTE byG, BYTE byE, BYTE byS, BOOL bEndSide, BOOL bValid);
    int GetKind() const { return m_nKind; }
    BOOL IsEndSide() const { return m_bEndSide; }

private:
    int m_nKind = 0;
    BOOL m_bEndSide = FALSE;
    BYTE m_byG = 0;
};

// Both ends: the end-side type and the start-side type.
class NXBCMDLB_API B_CTipTypeEx {
public:
    void Set(const B_CTipType& first, const B_CTipType& second);
    const B_CTipType& Start() const { return m_start; }
    const B_CTipType& End() const { return m_end; }

private:
    B_CTipType m_start, m_end;
};

class BIF_CTipGuid;

class NXBCMDLB_API BIF_CDrawTip {
public:
    BIF_CDrawTip(double r0, double r1, double r2, double r3, int nPenWidth);
    virtual ~BIF_CDrawTip();

    // The ends of the line inside the rectangle for the tips.
    void AuxEdge(const B_CTipTypeEx& type, RECT rc, POINT* pStart, POINT* pEnd, BOOL bGuide);
    // The tip of the start or the end, in the tip colour (the DC's pen
    // draws the outlines; filled tips take a brush of the colour).
    void DrawTipStart(CDC* pDC, const B_CTipTypeEx& type, RECT rc, COLORREF crTip, COLORREF crBack, int n,
                      BIF_CTipGuid* pGuide, BOOL bGuide);
    void DrawTipEnd(CDC* pDC, const B_CTipTypeEx& type, RECT rc, COLORREF crTip, COLORREF crBack, int n,
                    BIF_CTipGuid* pGuide, BOOL bGuide);

    // A point moved inward for a double arrow (a: the end side, b: drawn
    // mirrored, c: the guide).
    virtual POINT AuxEdgeArrowDouble(POINT pt, double v, BOOL a, BOOL b, BOOL c);
    virtual POINT AuxEdgeOther(POINT pt, double v, int nKind, BOOL a, BOOL b);
    virtual void DrawArrowSingle(CDC* pDC, POINT pt, double v, BOOL a, BIF_CTipGuid* pGuide, BOOL c);
    virtual void DrawArrowDouble(CDC* pDC, POINT pt, double v, BOOL a, BOOL b, BIF_CTipGuid* pGuide, BOOL c);
    virtual void DrawArrowTriangle(CDC* pDC, POINT pt, double v, BOOL a, BIF_CTipGuid* pGuide, HBRUSH hBrush);
    virtual void DrawDotSingle(CDC* pDC, POINT pt, double v, BOOL a, BIF_CTipGuid* pGuide, HBRUSH hBrush);
    virtual void DrawSlash(CDC* pDC, POINT pt, double v, BOOL a, BIF_CTipGuid* pGuide);
    virtual void DrawArrowBox(CDC* pDC, POINT pt, double v, BOOL a, BIF_CTipGuid* pGuide, HBRUSH hBrush);
    virtual void DrawIntegral(CDC* pDC, POINT pt, double v, BOOL a, BIF_CTipGuid* pGuide);
    virtual POINT TipStartPoint(const RECT& rc);
    virtual POINT TipEndPoint(const RECT& rc);
    virtual double IntQuarterSize(double v);
    virtual double IntSizeBy2_8(double v);
    virtual double DotsRadius(double v);
    virtual double PenHalfSize(double v);
    virtual double Tan30Size(double v);
    virtual double QuarterPenSize(double v);
    virtual double DoubleQuarterSize(double v);
    virtual double CeilQuarterSize(double v);
    virtual double PenQuarterSize(double v);
    virtual double ArrowLengthSize(double v);
    virtual double ArrowWidthSize(double v);
    virtual double BoxSize(double v);
    virtual double SlashSize(double v);

    double Ratio(int i) const { return m_dRatio[i & 3]; }
    int PenWidth() const { return m_nPenWidth; }

protected:
    double TipSize(const RECT& rc) const;
    void DrawOne(CDC* pDC, const B_CTipType& t, POINT pt, double v, BOOL bEnd, COLORREF crTip);
    double m_dRatio[4];
    int m_nPenWidth;
};
