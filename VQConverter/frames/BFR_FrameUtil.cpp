// The drawing helpers of the base frame manager's owner-drawn items (see
// BFR_FrameUtil.h).
#include "BFR_FrameUtil.h"
#include "VelkBase.h"
#include "afx/afxcmn.h"
#include "NXBCOMMN/BGB_CIfLayer.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBGENRL/BBATRIF.h"
#include "BRENORFG/lfig.h"
#include <cmath>

// Draws line samples, tips and whole rows for owner-drawn controls straight onto the DC handed in.
// The tip row and the attribute button choose colours and rectangles and pass them to
// bfrDrawLineSample, which resolves by-layer attributes through the current drawing, draws the
// line and then calls bfrDrawTipSample for its ends. Both build the tip type in bfrMakeTipType and
// measure with BFR_CDrawTip, so line and tips follow the same rules. Pen, tip and pattern settings
// are read from BGB_sCSys at the moment of drawing. The control helpers tell list boxes and combo
// boxes apart, because the two answer different messages.
static LDE_CSourceInfo s_srcInfo(__FILE__);

// --- The tip drawer of the samples ------------------------------------------

POINT BFR_CDrawTip::AuxEdgeArrowDouble(POINT pt, double v, BOOL a, BOOL b, BOOL c)
{
    POINT p = BIF_CDrawTip::AuxEdgeArrowDouble(pt, v, a, b, c);
    // Half the pen width, cut to an integer: a pen of 5 shifts the point by 2, a pen of 0 or 1 not
    // at all. The shift goes left when exactly one of a and b is set, else right.
    const int d = PenWidth() / 2;
    p.x += (a != b) ? -d : d;
    return p;
}

void BFR_CDrawTip::DrawArrowDouble(CDC* pDC, POINT pt, double v, BOOL a, BOOL b, BIF_CTipGuid* pGuide, BOOL c)
{
    // pt is a copy, so the caller's point stays; the base draws from the shifted one.
    pt = AuxEdgeArrowDouble(pt, v, a, b, c);
    BIF_CDrawTip::DrawArrowDouble(pDC, pt, v, a, b, pGuide, c);
}

POINT BFR_CDrawTip::TipStartPoint(const RECT& rc)
{
    // Both end points sit half the row height in from their side, at mid height: a row 100 wide
    // and 20 high gives (10, 10) and (90, 10). A row narrower than it is high puts the start to
    // the right of the end.
    const int h = rc.bottom - rc.top;
    return POINT{rc.left + h / 2, rc.top + h / 2};
}

POINT BFR_CDrawTip::TipEndPoint(const RECT& rc)
{
    const int h = rc.bottom - rc.top;
    return POINT{rc.right - h / 2, rc.top + h / 2};
}

// The cast cuts v first and the integer division cuts again: 11.9 gives 11 / 4 = 2.
double BFR_CDrawTip::IntQuarterSize(double v) { return (double)((int)v / 4); }
// Only v is cut here and the quotient keeps its fraction: 11.9 gives 11 / 2.8, about 3.93.
double BFR_CDrawTip::IntSizeBy2_8(double v) { return (int)v / 2.8; }
double BFR_CDrawTip::PenHalfSize(double v) { return std::trunc(PenWidth() + 0.5 * v); }
// Cut twice: PenHalfSize is already whole before the tangent scales it, and the result is cut
// again once half the pen width is off.
double BFR_CDrawTip::Tan30Size(double v) { return std::trunc(PenHalfSize(v) * lfigTan(30.0) - 0.5 * PenWidth()); }
// Takes a quarter of the pen width where PenQuarterSize takes all of it: for pen 3 and v 10 this
// gives ceil(3.25) = 4, the other ceil(5.5) = 6.
double BFR_CDrawTip::QuarterPenSize(double v) { return std::ceil(0.25 * PenWidth() + 0.25 * v); }
// Rounds up before doubling, so the result is even and can exceed half of v: 10 gives 2 * 3 = 6.
double BFR_CDrawTip::DoubleQuarterSize(double v) { return 2.0 * CeilQuarterSize(v); }
double BFR_CDrawTip::CeilQuarterSize(double v) { return std::ceil(0.25 * v); }
double BFR_CDrawTip::PenQuarterSize(double v) { return std::ceil(PenWidth() + 0.25 * v); }
// Length and width both rest on CeilQuarterSize, which keeps an arrow exactly twice as long as it
// is wide for the same v.
double BFR_CDrawTip::ArrowLengthSize(double v) { return DoubleQuarterSize(v); }
double BFR_CDrawTip::ArrowWidthSize(double v) { return CeilQuarterSize(v); }
double BFR_CDrawTip::BoxSize(double v) { return DoubleQuarterSize(v); }
double BFR_CDrawTip::SlashSize(double v) { return CeilQuarterSize(v); }

B_CTipTypeEx bfrMakeTipType(BYTE byS, BYTE byE, WORD wF, BYTE byG)
{
    B_CTipType first, second;
    // The two halves differ only in the fifth argument. byE goes in before byS, the reverse of
    // this function's own parameter order.
    first.Set(wF, byG, byE, byS, FALSE, TRUE);
    second.Set(wF, byG, byE, byS, TRUE, TRUE);
    B_CTipTypeEx type;
    // The half made with TRUE is passed first, although it was built second.
    type.Set(second, first);
    return type;
}

// --- Samples ---------------------------------------------------------------

namespace {
// The current drawing and its current layer (none: null and 0).
BGB_CZum* CurrentZum(WORD* pLayer)
{
    // The id is looked up on each call, so no pointer is kept across a change of drawing.
    BGB_CZum* pZum = bgbZidToPtr(BGB_sCSys.m_wCurZid);
    *pLayer = pZum ? pZum->GetCurrentLayer() : 0;
    return pZum;
}

// The visible colour, inverted when it is near the background.
COLORREF VisibleOn(const B_CIfColor& color, COLORREF crBack)
{
    COLORREF rgb = BDP_CIfColor::GetVisibleRGB(color);
    // The mask keeps the top byte of the COLORREF zero, as a plain RGB value needs; white on white
    // becomes 0x000000.
    if (BDP_CIfColor::IsNearRGB(rgb, crBack)) rgb = ~rgb & 0x00FFFFFFu;
    return rgb;
}
} // namespace

void bfrDrawLineSample(CDC* pDC, const RECT& rc, const B_CIfLineType& typeIn, const B_CIfLineWidth& widthIn,
                       const B_CIfColor& colorIn, BYTE byS, BGB_Fraction scale, BYTE byE, WORD wF, BYTE byG)
{
    HDC hdc = pDC ? pDC->GetSafeHdc() : nullptr;
    if (!hdc) return;
    // the clip box in device units, the mapping
    RECT rcClip{};
    ::GetClipBox(hdc, &rcClip);
    ::LPtoDP(hdc, reinterpret_cast<POINT*>(&rcClip), 2);
    // SelectClipRgn reads regions in device units, hence the conversion above. The region is kept
    // to put the clip back after SampleDisplay.
    HRGN hClip = ::CreateRectRgnIndirect(&rcClip);
    // The mapping is saved whole and restored at the end, the mode before the extents, because
    // SetMapMode can itself reset the extents.
    const int nMapMode = ::GetMapMode(hdc);
    SIZE szWnd{}, szView{};
    POINT ptWnd{}, ptView{};
    ::GetWindowExtEx(hdc, &szWnd);
    ::GetViewportExtEx(hdc, &szView);
    ::GetWindowOrgEx(hdc, &ptWnd);
    ::GetViewportOrgEx(hdc, &ptView);

    const B_CTipTypeEx tip = bfrMakeTipType(byS, byE, wF, byG);
    POINT ptStart{}, ptEnd{};
    // Pen width 0 matches the width passed to bfrDrawTipSample below, so the line's ends and the
    // tips are worked out from the same sizes.
    BFR_CDrawTip(0).AuxEdge(tip, rc, &ptStart, &ptEnd, FALSE);
    // The segment is relative to the row's corner and ten times finer than the DC's units: a start
    // 10 units right of rc.left becomes 100.0.
    const double seg[4] = {(ptStart.x - rc.left) * 10.0, (ptStart.y - rc.top) * 10.0, (ptEnd.x - rc.left) * 10.0,
                           (ptEnd.y - rc.top) * 10.0};

    WORD wLayer = 0;
    BGB_CZum* pZum = CurrentZum(&wLayer);
    // The parameters are const, so by-layer attributes are resolved on copies. With no current
    // drawing there is no layer to ask, and each falls back to a fixed default.
    B_CIfColor color = colorIn;
    if (color.IsByLayer()) {
        if (pZum) color.ByLayerToNormal(pZum, wLayer);
        else color.SetDefault();
    }
    // The background is whatever the DC holds now, so a caller must set it before asking for a
    // sample, as bfrDrawTipRow does.
    const COLORREF rgb = VisibleOn(color, ::GetBkColor(hdc));
    B_CIfLineType type = typeIn;
    if (type.IsByLayer()) type = pZum ? B_CIfLineType(pZum->GetLayerLineType(wLayer)) : B_CIfLineType::Default();
    B_CIfLineWidth width = widthIn;
    if (width.IsByLayer())
        width = B_CIfLineWidth(pZum ? pZum->GetLayerLineWidth(wLayer) : (DWORD)B_CIfLineWidth::Normal());

    const BDP_CLFont font(scale, 0, 0, 0, -1.0);
    const int nFont = type.GetFontNo();
    // When the font cannot show this segment at this scale, it draws a sample of its pattern
    // instead, kept clear of the tips.
    if (!font.IsDisplay(nFont, seg)) {
        const int h = rc.bottom - rc.top;
        // Leaves half the row height for the tip at each end, and 3 more on the left: a row 100 by
        // 20 gives 13 to 90.
        RECT r{rc.left + h / 2 + 3, rc.top, rc.right - h / 2, rc.bottom};
        font.SampleDisplay(hdc, nFont, rgb, r, nullptr);
        ::SelectClipRgn(hdc, hClip);
    } else {
        RECT rcDraw{};
        // A row wholly outside the clip box skips the line; a clip box without width does not
        // count as a reason to skip.
        if (::IntersectRect(&rcDraw, &rc, &rcClip) || rcClip.right <= rcClip.left)
            bdspPlaySegment(hdc, rc, seg, scale, rgb, nFont, (int)width.GetWidth());
    }
    ::DeleteObject(hClip);

    // Width 0 gives a pen one pixel wide under any mapping. It must be selected out again before
    // it is deleted.
    HPEN hPen = ::CreatePen(PS_SOLID, 0, rgb);
    HGDIOBJ hOld = ::SelectObject(hdc, hPen);
    // The tips come after the line and so lie over it.
    bfrDrawTipSample(pDC, byS, byE, wF, byG, rc, 0);
    ::SelectObject(hdc, hOld);
    ::DeleteObject(hPen);

    ::SetMapMode(hdc, nMapMode);
    ::SetWindowExtEx(hdc, szWnd.cx, szWnd.cy, nullptr);
    ::SetViewportExtEx(hdc, szView.cx, szView.cy, nullptr);
    ::SetWindowOrgEx(hdc, ptWnd.x, ptWnd.y, nullptr);
    ::SetViewportOrgEx(hdc, ptView.x, ptView.y, nullptr);
}

void bfrDrawTipSample(CDC* pDC, BYTE byS, BYTE byE, WORD wF, BYTE byG, const RECT& rc, int nPenWidth)
{
    HDC hdc = pDC ? pDC->GetSafeHdc() : nullptr;
    if (!hdc) return;
    const B_CTipTypeEx tip = bfrMakeTipType(byS, byE, wF, byG);
    BFR_CDrawTip drawer(nPenWidth);
    const COLORREF crBack = ::GetBkColor(hdc);
    B_CIfColor color;
    color.SetCurrent();
    if (color.IsByLayer()) {
        WORD wLayer = 0;
        BGB_CZum* pZum = CurrentZum(&wLayer);
        color.ByLayerToNormal(pZum, wLayer);
    }
    // Catches a colour that is still without a valid value after the layer lookup, before
    // VisibleOn turns it into RGB.
    if (!color.HasValidValue()) color.SetDefault();
    const COLORREF crTip = VisibleOn(color, crBack);
    drawer.DrawTipStart(pDC, tip, rc, crTip, crBack, 0, nullptr, FALSE);
    drawer.DrawTipEnd(pDC, tip, rc, crTip, crBack, 0, nullptr, FALSE);
}

void bfrDrawLineSampleWithTips(CDC* pDC, const RECT& rc, const B_CIfLineType& type, const B_CIfColor& color)
{
    const BGB_CSys_CmdState& s = BGB_sCSys.m_cmdState;
    // Width and scale are fixed here, so the sample does not grow with the pen's line width; only
    // the tips follow the command state.
    bfrDrawLineSample(pDC, rc, type, B_CIfLineWidth(B_CIfLineWidth::Normal()), color, s.byTipStart,
                      BGB_Fraction{1, 50}, s.byTipEnd, s.wTipFlag, s.byTipG);
}

// --- Row colours and control helpers ------------------------------------------

void bfrRowColors(UINT nState, COLORREF* pBack, COLORREF* pText)
{
    // Disabled is tested first, so a row both disabled and selected gets the disabled colours.
    if (nState & ODS_DISABLED) {
        *pBack = BBATRIF_CAttr::GetUnenableBackColor();
        *pText = BBATRIF_CAttr::GetUnenableDrawColor();
    } else if (nState & ODS_SELECTED) {
        *pBack = BBATRIF_CAttr::GetSelItemBackColor();
        *pText = BBATRIF_CAttr::GetSelItemDrawColor();
    } else {
        *pBack = BBATRIF_CAttr::GetDefaultBackColor();
        *pText = BBATRIF_CAttr::GetDefaultTextColor();
    }
}

B_CIfColor bfrSampleColor(UINT nState)
{
    // The attribute colour is a bare COLORREF; the flag joined to it makes it a B_CIfColor value.
    // A disabled row that is not selected still gets the pen's colour.
    if (nState & ODS_SELECTED) return B_CIfColor(BBATR_COLOR_RGB | BBATRIF_CAttr::GetSelItemDrawColor());
    return B_CIfColor(BGB_sCSys.m_userSet.GetCurPenColor());
}

int bfrCtrlCurSel(CWnd* pCtrl)
{
    // A CWnd object can exist without its window, so the handle is tested as well as the pointer.
    if (!pCtrl || !pCtrl->GetSafeHwnd()) return -1;
    LRESULT r = -1;
    if (pCtrl->IsKindOf(RUNTIME_CLASS(CListBox)))
        r = pCtrl->SendMessage(LB_GETCURSEL);
    else if (pCtrl->IsKindOf(RUNTIME_CLASS(CComboBox)))
        r = pCtrl->SendMessage(CB_GETCURSEL);
    // LB_ERR and CB_ERR are both -1; any negative answer becomes -1.
    return r < 0 ? -1 : (int)r;
}

DWORD_PTR bfrCtrlItemData(CWnd* pCtrl, int nRow)
{
    if (!pCtrl || !pCtrl->GetSafeHwnd() || nRow < 0) return 0;
    if (pCtrl->IsKindOf(RUNTIME_CLASS(CListBox))) {
        const LRESULT r = pCtrl->SendMessage(LB_GETITEMDATA, nRow);
        // 0 stands for failure too, and data of -1 also reads as 0, because it equals LB_ERR.
        return r == LB_ERR ? 0 : (DWORD_PTR)r;
    }
    if (pCtrl->IsKindOf(RUNTIME_CLASS(CComboBox))) return bfrComboItemData(pCtrl, nRow);
    return 0;
}

DWORD_PTR bfrComboItemData(CWnd* pCtrl, int nRow)
{
    // The control's class is not tested here: the caller must know it is a combo box, as the
    // message is sent regardless.
    if (!pCtrl || !pCtrl->GetSafeHwnd() || nRow < 0) return 0;
    const LRESULT r = pCtrl->SendMessage(CB_GETITEMDATA, nRow);
    return r == CB_ERR ? 0 : (DWORD_PTR)r;
}

int bfrListHeight(CWnd* pCtrl)
{
    if (!pCtrl || !pCtrl->GetSafeHwnd()) return -1;
    const BOOL bList = pCtrl->IsKindOf(RUNTIME_CLASS(CListBox));
    if (!bList && !pCtrl->IsKindOf(RUNTIME_CLASS(CComboBox))) return -1;
    // The messages are chosen once so that a single loop serves both controls.
    const UINT nCount = bList ? LB_GETCOUNT : CB_GETCOUNT, nHeight = bList ? LB_GETITEMHEIGHT : CB_GETITEMHEIGHT;
    int h = 0;
    if (!bList) {
        CRect rc;
        pCtrl->GetWindowRect(&rc);
        // For a combo box 24 high with 1-pixel borders and three rows of 16, this starts at 26 and
        // ends at 74.
        h = rc.Height() + 2 * ::GetSystemMetrics(SM_CYBORDER);
    }
    const int n = (int)pCtrl->SendMessage(nCount);
    // Each row is asked, since owner-drawn rows may differ in height. A failed count of -1 runs no
    // loop, and a failed height adds nothing.
    for (int i = 0; i < n; ++i) {
        const LRESULT r = pCtrl->SendMessage(nHeight, i);
        if (r > 0) h += (int)r;
    }
    return std::min(h, ::GetSystemMetrics(SM_CYSCREEN) / 2);
}

// --- Rows drawn here -------------------------------------------------------------

void bfrDrawImageTextRow(HDC hdc, const BBATRIF_CAttrItem& row, const RECT& rc, int nImageWidth)
{
    const DWORD f = row.GetFlags();
    // 0x40 wins over the other bits and gives the text the full width. Otherwise 0x10 picks image
    // 1 and 0x20 alone image 0; a row with none of these bits draws nothing.
    if (f & 0x40) {
        BBATRIF_CAttr::DrawString(hdc, row.GetText(), rc, f);
        return;
    }
    if (!(f & 0x30)) return;
    RECT rcImage{rc.left, rc.top, rc.left + nImageWidth, rc.bottom};
    BBATRIF_CAttr::DrawImage(hdc, (f & 0x10) ? 1 : 0, rcImage);
    RECT rcText{rc.left + nImageWidth, rc.top, rc.right, rc.bottom};
    BBATRIF_CAttr::DrawString(hdc, row.GetText(), rcText, f);
}

namespace {
// The first and second tip bytes of tip rows 2 to 12.
const BYTE s_tipBytes[11][2] = {{1, 0},   {16, 0},  {17, 0},  {2, 0},    {32, 0},  {36, 0},
                                {66, 0},  {68, 0},  {242, 16}, {255, 2}, {255, 32}};
} // namespace

void bfrFillRect(HDC hdc, const RECT& rc, COLORREF c)
{
    HBRUSH h = ::CreateSolidBrush(c);
    ::FillRect(hdc, &rc, h);
    ::DeleteObject(h);
}

void bfrDrawTipRow(CWnd* pCtrl, const DRAWITEMSTRUCT& dis)
{
    HDC hdc = dis.hDC;
    const COLORREF crBack = BBATRIF_CAttr::GetDefaultBackColor(), crText = BBATRIF_CAttr::GetDefaultTextColor();
    // Set before any drawing, because bfrDrawLineSample compares its colour with the DC's
    // background. The old colours go back at the end.
    const COLORREF crOldBack = ::SetBkColor(hdc, crBack), crOldText = ::SetTextColor(hdc, crText);
    // The row height is also the side of the radio box square; without a control it is 0 and the
    // text starts at the left edge.
    const int nItemHeight = pCtrl && pCtrl->GetSafeHwnd() ? (int)pCtrl->SendMessage(LB_GETITEMHEIGHT, dis.itemID) : 0;
    const RECT& rcItem = dis.rcItem;
    // The text or sample is drawn only for a full redraw; a change of selection shows in the radio
    // box alone.
    if (dis.itemAction & ODA_DRAWENTIRE) {
        RECT rcText = rcItem;
        rcText.left += nItemHeight;
        bfrFillRect(hdc, rcText, crBack);
        const int n = (int)dis.itemID;
        if (n == 0 || n == 1 || n == 13) {
            BBATRIF_CAttr::DrawString(hdc, n == 0 ? "属性取得" : n == 1 ? "無し" : "その他", rcText);
        } else if (n >= 2 && n <= 12) {
            // The table starts at row 2, so row 2 reads entry 0 and row 12 entry 10, the last.
            bfrDrawLineSample(CDC::FromHandle(hdc), rcText, B_CIfLineType::Solid(),
                              B_CIfLineWidth(B_CIfLineWidth::Normal()),
                              B_CIfColor(BGB_sCSys.m_userSet.GetCurPenColor()), s_tipBytes[n - 2][0],
                              BGB_Fraction{1, 50}, s_tipBytes[n - 2][1], 0, 0);
        }
    }
    if (dis.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        RECT rcBox{rcItem.left, rcItem.top, rcItem.left + nItemHeight, rcItem.bottom};
        bfrFillRect(hdc, rcBox, crBack);
        BBATRIF_CAttr::DrawRadioBox(hdc, rcBox, (dis.itemState & ODS_SELECTED) != 0);
    }
    ::SetBkColor(hdc, crOldBack);
    ::SetTextColor(hdc, crOldText);
}

void bfrDrawLinePatternRow(const DRAWITEMSTRUCT& dis, CImageList* pLayerImages)
{
    // A pure focus change draws nothing.
    if (!(dis.itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
    std::vector<BGB_CAttrPattern>& patterns = BGB_sCSys.m_userSet.GetAttrPatterns();
    // Going through LONG brings 0xFFFFFFFF back as -1 even where item data is 64 bits wide.
    const int nPattern = (int)(LONG)dis.itemData, n = (int)patterns.size();
    // Valid values are -1, 0 and 1 to n. With three patterns, 3 reads patterns[2] and 4 is turned
    // away.
    if (nPattern < -1 || nPattern > n) return;
    BBATRIF_CDrawItemWrapper w(const_cast<DRAWITEMSTRUCT*>(&dis), 0xFFFFFFFF);
    HDC hdc = w.GetDC();
    if (hdc) bfrFillRect(hdc, dis.rcItem, ::GetBkColor(hdc));
    const int nImage = BBATRIF_CLayerCommonUI::GetImageSize();
    const RECT rcImage{dis.rcItem.left, dis.rcItem.top, dis.rcItem.left + nImage, dis.rcItem.bottom};
    CString strText = " ";
    if (nPattern == -1) {
        BBATRIF_CAttr::DrawImage(hdc, 0, rcImage);
        strText += "属性取得";
    } else if (nPattern == 0) {
        BBATRIF_CAttr::DrawImage(hdc, 1, rcImage);
        // Without a current drawing a pattern row gets neither image nor name, only the leading
        // blank.
        strText += "ﾊﾟﾀｰﾝ設定";
    } else if (BGB_CZum* pZum = bgbZidToPtr(BGB_sCSys.m_wCurZid)) {
        const BGB_CAttrPattern& p = patterns[(size_t)(nPattern - 1)];
        // The image marks a pattern whose layer is undefined in the current drawing; other
        // patterns leave the column empty.
        if (BGB_CIfLayer(pZum, p.GetLayer()).IsUndefined() && pLayerImages) {
            BBATRIF_CLayerCommonUI::CreateImageList(pLayerImages);
            w.DrawImage(pLayerImages, 18, rcImage, nImage);
        }
        strText += p.GetName();
    }
    // The text starts after the image column whether or not an image was drawn, so the names line
    // up.
    const RECT rcText{rcImage.right, dis.rcItem.top, dis.rcItem.right, dis.rcItem.bottom};
    w.DrawTextA(strText, rcText, DT_SINGLELINE | DT_VCENTER);
}

void bfrDrawAttrButton(const DRAWITEMSTRUCT& dis)
{
    HDC hdc = dis.hDC;
    const BGB_CSys_UserSet& user = BGB_sCSys.m_userSet;
    // While bAuxLine is set, a fixed colour replaces the pen's.
    B_CIfColor color = BGB_sCSys.m_cmdState.bAuxLine ? B_CIfColor(B_CIfColor::DataType(0x7F100014))
                                                     : B_CIfColor(user.GetCurPenColor());
    B_CIfLineType type(user.GetCurPenLineType());
    B_CIfLineWidth width(user.GetCurPenLineWidth());
    // By-layer values are resolved before the font number and width name are read for the text.
    color.ByLayerToNormal(nullptr, 0);
    type.ByLayerToNormal(nullptr, 0);
    width.ByLayerToNormal(nullptr, 0);
    RECT rc = dis.rcItem;
    // A pressed button moves its content by 2: with the inset below, 0,0,100,24 becomes 5,5,99,23
    // instead of 3,3,97,21.
    if (dis.itemState & ODS_SELECTED) ::OffsetRect(&rc, 2, 2);
    ::InflateRect(&rc, -3, -3);
    CString strText;
    // Font numbers count from 0 and are shown from 1.
    strText.Format("%d (%s)", type.GetFontNo() + 1, (LPCSTR)width.GetName());
    RECT rcText = rc;
    ::DrawTextA(hdc, strText, -1, &rcText, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    // DT_CALCRECT shrank the rectangle to the text. Only its width is wanted; the full height goes
    // back so that DT_VCENTER can centre.
    rcText.top = rc.top;
    rcText.bottom = rc.bottom;
    const int nMode = ::SetBkMode(hdc, TRANSPARENT);
    ::DrawTextA(hdc, strText, -1, &rcText, DT_SINGLELINE | DT_VCENTER);
    ::SetBkMode(hdc, nMode);
    const RECT rcSample{rcText.right, rc.top, rc.right, rc.bottom};
    // Text that fills the whole width leaves no room, and the sample is dropped.
    if (rcSample.right > rcSample.left) bfrDrawLineSampleWithTips(CDC::FromHandle(hdc), rcSample, type, color);
}
