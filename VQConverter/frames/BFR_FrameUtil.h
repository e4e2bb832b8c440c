// The drawing helpers of the base frame manager's owner-drawn items: the
// line and tip samples and their tip drawer, the row colours by the item
// state, the control helpers the dispatcher and the lists share, and the
// rows drawn here (image-and-text rows, tip rows, line-pattern rows, the
// combined attribute button).
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "afx/afxwin.h"
#include "NXBCMDLB/BIF_CDrawTip.h"
#include "NXBDRIVE/bdsp.h"

class CImageList;
class BBATRIF_CAttrItem;

// The tip drawer of the samples: the ratios 0.25, 0.2, 0.36 and 0.3 and
// the pen width its maker gives.
class BFR_CDrawTip : public BIF_CDrawTip {
public:
    explicit BFR_CDrawTip(int nPenWidth) : BIF_CDrawTip(0.25, 0.2, 0.36, 0.3, nPenWidth) {}
    POINT AuxEdgeArrowDouble(POINT pt, double v, BOOL a, BOOL b, BOOL c) override;
    void DrawArrowDouble(CDC* pDC, POINT pt, double v, BOOL a, BOOL b, BIF_CTipGuid* pGuide, BOOL c) override;
    POINT TipStartPoint(const RECT& rc) override;
    POINT TipEndPoint(const RECT& rc) override;
    double IntQuarterSize(double v) override;
    double IntSizeBy2_8(double v) override;
    double PenHalfSize(double v) override;
    double Tan30Size(double v) override;
    double QuarterPenSize(double v) override;
    double DoubleQuarterSize(double v) override;
    double CeilQuarterSize(double v) override;
    double PenQuarterSize(double v) override;
    double ArrowLengthSize(double v) override;
    double ArrowWidthSize(double v) override;
    double BoxSize(double v) override;
    double SlashSize(double v) override;
};

// The joined tip type of the settings S, E, F, G.
B_CTipTypeEx bfrMakeTipType(BYTE byS, BYTE byE, WORD wF, BYTE byG);

// A line in the line type, width and colour with the tips at its ends.
void bfrDrawLineSample(CDC* pDC, const RECT& rc, const B_CIfLineType& type, const B_CIfLineWidth& width,
                       const B_CIfColor& color, BYTE byS, BGB_Fraction scale, BYTE byE, WORD wF, BYTE byG);
// The tips alone, in the current pen's colour.
void bfrDrawTipSample(CDC* pDC, BYTE byS, BYTE byE, WORD wF, BYTE byG, const RECT& rc, int nPenWidth);

// The system object's tip settings in the samples.
void bfrDrawLineSampleWithTips(CDC* pDC, const RECT& rc, const B_CIfLineType& type, const B_CIfColor& color);

// A rectangle filled with a colour (the DC's colours stay).
void bfrFillRect(HDC hdc, const RECT& rc, COLORREF c);
// The background and text colours of a row by its item state.
void bfrRowColors(UINT nItemState, COLORREF* pBack, COLORREF* pText);
// A row's sample colour: the selected text colour on a selected row,
// else the current pen's colour.
B_CIfColor bfrSampleColor(UINT nItemState);

// The selected row of a list box or combo box (-1 for another control or
// none), a row's item data (0 for another control) and a combo row's.
int bfrCtrlCurSel(CWnd* pCtrl);
DWORD_PTR bfrCtrlItemData(CWnd* pCtrl, int nRow);
DWORD_PTR bfrComboItemData(CWnd* pCtrl, int nRow);
// The list height of a control: a list box the sum of its row heights, a
// combo box its window height + 2 borders + the sum, at most half the
// screen height; -1 for another control.
int bfrListHeight(CWnd* pCtrl);

// An image-and-text row of an attribute list with an image width.
void bfrDrawImageTextRow(HDC hdc, const BBATRIF_CAttrItem& row, const RECT& rc, int nImageWidth);
// A tip row (34597), a line-pattern row (34621) and the combined
// attribute button (34615).
void bfrDrawTipRow(CWnd* pCtrl, const DRAWITEMSTRUCT& dis);
void bfrDrawLinePatternRow(const DRAWITEMSTRUCT& dis, CImageList* pLayerImages);
void bfrDrawAttrButton(const DRAWITEMSTRUCT& dis);
