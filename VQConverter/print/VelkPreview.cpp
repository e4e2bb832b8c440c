// The paper preview.
#include "VelkPreview.h"
#include <cmath>
#include "VelkBase.h"
#include "VelkPrintCtrl.h"
#include "VelkPRate.h"
#include "BRENORFG/lfig.h"
#include "NXBCMDLB/bclbDspTemp.h"
#include "NXBDRIVE/bdsp.h"
#include "NXBDRIVE/bfrm.h"
#include "NXBDRIVE/BDM_DimAttr.h"
#include "NXBGENRL/bgnlPrint.h"

// Turns the margins of a paper into a rectangle in drawing units and shows it as a temporary
// figure of the drawing. Bind has to succeed first, because it fetches the drawing and its paper
// factor and resets rate, margins and area. A Draw then finds the area, finds the margins and
// calls DrawFrame, which works from those stored arrays. Margins pass through ToZum before
// DrawFrame, which adds the sheet group's paper scale itself.
static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {

BGB_CPrintAccess* Access() { return static_cast<BGB_CPrintAccess*>(BGB_sCSys.m_pPrintAccess); }

// The corners run from lower left up and round clockwise, and the current standard attributes are
// set before a caller changes the line type.
B_CForm Rectangle(const tagRAREA& a, BGB_CZum* pZum)
{
    B_CForm f;
    f.SetNum(4, 10);
    f.SetPt(0, a.left, a.bottom);
    f.SetPt(1, a.left, a.top);
    f.SetPt(2, a.right, a.top);
    f.SetPt(3, a.right, a.bottom);
    B_CStdAttr attr;
    attr.SetCurrent(56, pZum, TRUE);
    f.SetStdAttr(attr);
    return f;
}

} // namespace

// The area starts inverted, lower corner at 1e50 and upper at -1e50, so it cannot pass for a real
// area before GetPaperArea has filled it.
CVelkPreview::CVelkPreview()
    : m_wZid(0), m_pZum(nullptr), m_pInfo(nullptr), m_pSetting(nullptr), m_pCtrl(nullptr), m_cPaperSize(0),
      m_dRate(100.0), m_dFactor(1.0), m_dMargin{0, 0, 0, 0}, m_area{1e50, 1e50, -1e50, -1e50}
{
}

BOOL CVelkPreview::Bind(WORD wZid)
{
    // An id of 0 keeps the one bound earlier, so the same object can be bound again without naming
    // the drawing.
    if (wZid) m_wZid = wZid;
    m_pZum = m_wZid ? bgbZidToPtr(m_wZid) : nullptr;
    m_pCtrl = static_cast<CVelkPrintCtrl*>(BGB_sCSys.m_pPrintCtrl);
    if (!m_pZum || !m_pCtrl) return FALSE;
    m_cPaperSize = m_pZum->GetCurPaperSize();
    // At 100 the rate drops out of ToZum; the print preview puts the job's rate here after Bind
    // returns.
    m_dRate = 100.0;
    m_dFactor = m_pZum->GetPaperFactor();
    for (double& m : m_dMargin) m = 0.0;
    m_area[0] = m_area[1] = 1e50;
    m_area[2] = m_area[3] = -1e50;
    return TRUE;
}

// A smaller magnification makes a paper millimetre cover more of the drawing: 10 mm with factor 2
// at rate 50 gives 10 x 2 x 100 / 50 = 40 units. The rate must not be 0.
double CVelkPreview::ToZum(double mm) const { return mm * m_dFactor * 100.0 / m_dRate; }

double CVelkPreview::PaperScaleInverse(const BGB_CZum* pZum)
{
    const BGB_CSheetGrp* g = pZum ? pZum->GetActiveSheetGrp() : nullptr;
    // A numerator of 0 is stopped here, while one that is not a number passes and is caught by the
    // isfinite test below. A scale of 1/50 answers 50, and no active group answers 1.
    if (!g || !(g->GetPaperScaleNumer() != 0.0)) return 1.0;
    double s = g->GetPaperScaleDenom() / g->GetPaperScaleNumer();
    return std::isfinite(s) ? s : 1.0;
}

BYTE CVelkPreview::GetPaperArea()
{
    m_pZum->GetPaperArea(m_area, TRUE);
    // A negative kind turns into a high byte value, so -1 comes out as the 255 that Draw takes for
    // no paper.
    return (BYTE)m_cPaperSize;
}

BOOL CVelkPreview::GetMargins()
{
    double& left = m_dMargin[0];
    double& right = m_dMargin[1];
    double& top = m_dMargin[2];
    double& bottom = m_dMargin[3];
    int flag;
    // An active sheet group hides the drawing's own margins completely. Both getters take top and
    // bottom first, unlike the array, which is why the named references are passed.
    if (const BGB_CSheetGrp* g = m_pZum->GetActiveSheetGrp()) {
        flag = g->GetMarginUsageFlag();
        g->GetMargin(&top, &bottom, &left, &right);
    } else {
        flag = m_pZum->GetMarginFlag();
        m_pZum->GetPrintMargin(&top, &bottom, &left, &right);
    }
    // A flag other than 0 discards the margins just read in favour of the table for the paper
    // kind; a kind outside the table gives 0.0 on all four sides.
    if (flag != 0) {
        int k = m_cPaperSize;
        for (int t = 0; t < 4; ++t)
            m_dMargin[t] = (k >= 0 && k < BGB_CSys::PAPER_KINDS) ? BGB_sCSys.m_dPaperMargin[t][k] : 0.0;
    }
    for (double& m : m_dMargin) m = ToZum(m);
    return left != 0.0 || right != 0.0 || top != 0.0 || bottom != 0.0;
}

BOOL CVelkPreview::ScaleDefaultMargins()
{
    // The override is expected to write millimetres, which the loop converts in place; values that
    // are already in drawing units would be scaled twice.
    GetDefaultMargins(0);
    BOOL any = FALSE;
    for (double& m : m_dMargin) {
        m = ToZum(m);
        if (m != 0.0) any = TRUE;
    }
    return any;
}

void CVelkPreview::DrawFrame()
{
    // 1. the previous preview goes
    bclbDspTempDel(m_pZum->GetTempFigHandle());
    // The handle is cleared before the early return below, so a pass with nothing to draw does not
    // leave a deleted figure's handle behind.
    m_pZum->SetTempFigHandle(nullptr);
    // 2. the job's settings, when a job exists
    BGB_CPrintAccess* pAccess = Access();
    CPrintInfo* pInfo = pAccess ? pAccess->GetPrintInfo() : nullptr;
    const tagPrintSetting* pSet = pInfo ? static_cast<const tagPrintSetting*>(pInfo->m_lpUserData) : nullptr;
    const BOOL bMargins = m_dMargin[0] != 0.0 || m_dMargin[1] != 0.0 || m_dMargin[2] != 0.0 || m_dMargin[3] != 0.0;
    // The angle comes from the current job, not from the object's own settings pointer, so the
    // plain preview also turns its frame while such a job exists.
    const BOOL bAngle = pSet && !lfigCmpr0D(pSet->dPaperAngle);
    if (!bMargins && !bAngle) return;
    // 4. the paper and the margin rectangles
    const double s = PaperScaleInverse(m_pZum);
    tagRAREA outer{m_area[0], m_area[1], m_area[2], m_area[3]};
    // The area is already in scaled units but the margins are not, hence the factor s: a left
    // margin of 5 with s = 50 moves the left side in by 250.
    tagRAREA inner{outer.left + s * m_dMargin[0], outer.bottom + s * m_dMargin[3], outer.right - s * m_dMargin[1],
                   outer.top - s * m_dMargin[2]};
    lfigAreaAdjust(&inner);
    B_CForm innerForm = Rectangle(inner, m_pZum), outerForm = Rectangle(outer, m_pZum);
    BDP_CTempInf inf;
    inf.SetLockColor(B_CIfColor::DataType(0x7F100014));
    inf.SetLineWidth(B_CIfLineWidth::Normal());
    inf.SetPriority(0);
    void* h = nullptr;
    if (bAngle) {
        B_CFormList list;
        if (bMargins) {
            innerForm.SetLineType(B_CIfLineType::FontNo(2, 0.0));
            // Both rectangles turn about the lower left corner of the paper, so the margin frame
            // keeps its place inside the outline.
            innerForm.Turn(outer.left, outer.bottom, pSet->dPaperAngle);
            list.Add(innerForm.MakeNode());
        }
        outerForm.SetLineType(B_CIfLineType::FontNo(0, 0.0));
        outerForm.Turn(outer.left, outer.bottom, pSet->dPaperAngle);
        list.Add(outerForm.MakeNode());
        h = bclbDspTempFig(m_wZid, &inf, &list);
    } else {
        inf.SetLockStyle(B_CIfLineType::FontNo(2, 0.0));
        // Without an angle this point is reached only when some margin is not 0, so the margin
        // frame alone is enough.
        h = bclbDspTempFig(m_wZid, &inf, &innerForm);
    }
    m_pZum->SetTempFigHandle(h);
}

// ---------------------------------------------------------------------------
BOOL CVelkPreviewNormal::Init(WORD wZid) { return Bind(wZid); }

void CVelkPreviewNormal::Draw()
{
    if (!m_pZum || m_cPaperSize == CVelkPrintCtrl::PAPER_AUTO) return;
    BYTE k = GetPaperArea();
    if (k == 255 || k == CVelkPrintCtrl::PAPER_USER) return;
    GetMargins();
    DrawFrame();
}

// ---------------------------------------------------------------------------
BOOL CVelkPreviewPrint::Init(WORD wZid, CPrintInfo* pInfo)
{
    if (pInfo) m_pInfo = pInfo;
    // Bind must come before the settings are read, because it stores the drawing's own paper kind
    // and a rate of 100, which the lines below replace.
    if (!Bind(wZid) || !m_pInfo || !m_pInfo->m_lpUserData) return FALSE;
    m_pSetting = static_cast<tagPrintSetting*>(m_pInfo->m_lpUserData);
    m_cPaperSize = m_pSetting->cPaperSize;
    // a magnification of 0 (or none that is a number) frames at 100
    m_dRate = m_pSetting->dRate > 0.0 ? FiniteRate(m_pSetting->dRate) : 100.0;
    return TRUE;
}

BYTE CVelkPreviewPrint::GetPaperArea()
{
    BGB_CPrintAccess* pAccess = Access();
    CPrintInfo* pInfo = pAccess ? pAccess->GetPrintInfo() : nullptr;
    if (!pInfo || !pInfo->m_lpUserData || !m_pSetting) return 255;
    const tagPaperInfo& p = m_pSetting->PaperInfo;
    const BOOL bSideways = (m_pSetting->dwFlags & PF_SIDEWAYS) != 0;
    // The paper record keeps its own width and height; sideways printing exchanges them here.
    const int h = bSideways ? p.nHeight : p.nWidth, v = bSideways ? p.nWidth : p.nHeight;
    const double s = PaperScaleInverse(m_pZum);
    const tagRAREA& a = m_pZum->GetCurPaperArea();
    m_area[0] = a.left;
    m_area[1] = a.bottom;
    // Sizes are in 0.1 mm: a width of 2100 is 210 mm, which at factor 1 and s = 1 covers 210 units
    // at rate 100 and 420 at rate 50.
    m_area[2] = a.left + ToZum(h / 10) * s;
    m_area[3] = a.bottom + ToZum(v / 10) * s;
    return (BYTE)m_cPaperSize;
}

void CVelkPreviewPrint::GetDefaultMargins(int)
{
    if (!m_pSetting) return;
    bgnlGetDefaultPrinterMarginA(&m_dMargin[0], &m_dMargin[1], &m_dMargin[2], &m_dMargin[3], &m_pSetting->PaperInfo,
                                 (m_pSetting->dwFlags & PF_SIDEWAYS) ? 1 : 0, m_pSetting->wRotate);
    CVelkPrintCtrl::ResetFpu();
}

void CVelkPreviewPrint::Draw()
{
    if (!m_pZum || m_cPaperSize == CVelkPrintCtrl::PAPER_AUTO) return;
    BYTE k = GetPaperArea();
    if (k == 255) return;
    // User paper goes straight to the printer's margins; other papers do so only when all four of
    // their own are 0.
    if (k == CVelkPrintCtrl::PAPER_USER || !GetMargins()) ScaleDefaultMargins();
    DrawFrame();
}
