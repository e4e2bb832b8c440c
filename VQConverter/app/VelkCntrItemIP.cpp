// CVelkCntrItem while its object is active in place in a drawing view.
#include "VelkCntrItem.h"
#include <algorithm>
#include "VelkBase.h"
#include "VelkDoc.h"
#include "VelkView.h"
#include "BFR_CFrameAccess.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/bcmnCoord.h"
#include "BRENORST/lmtrans.h"
#include "NXBDRIVE/BFG_CConnectMng.h"
#include "NXBDRIVE/bobj.h"
#include "NXBGENRL/bgnl.h"
#include "NXBOLE/BOL_CCntr.h"

// Handles an OLE item's in-place session inside a drawing view: activation closes its active
// rivals in that view, and deactivation hides objects that would otherwise stay in place. When the
// object's rectangle changes, the client pixels become an area in the drawing's coordinates, the
// item's figure is transformed to match, and then the item's record is replaced.
static LDE_CSourceInfo s_srcInfo(__FILE__);

BOOL CVelkCntrItem::CanActivate()
{
    // a drawing that is itself active in place in a container activates
    // nothing in place
    if (m_pCntrDoc && m_pCntrDoc->m_pInPlaceFrame) return FALSE;
    return COleClientItem::CanActivate();
}

void CVelkCntrItem::OnActivate()
{
    if (m_pCntrDoc) {
        POSITION pos = m_pCntrDoc->GetStartPosition();
        // GetNextClientItem has already moved pos on before the Close, so closing an item does not
        // disturb the walk. Items active in another view are left alone.
        while (COleClientItem* p = m_pCntrDoc->GetNextClientItem(pos))
            if (p != this && p->IsInPlaceActive() && p->GetActiveView() == GetActiveView())
                p->Close(OLECLOSE_SAVEIFDIRTY);
    }
    COleClientItem::OnActivate();
}

void CVelkCntrItem::OnDeactivateUI(BOOL bUndoable)
{
    COleClientItem::OnDeactivateUI(bUndoable);
    DWORD dwMisc = 0;
    // An inside-out object stays visible in place after losing its user interface, so it needs the
    // hide verb as well.
    if (m_lpObject && SUCCEEDED(m_lpObject->GetMiscStatus(GetDrawAspect(), &dwMisc)) && (dwMisc & OLEMISC_INSIDEOUT))
        DoVerb(OLEIVERB_HIDE, nullptr);
}

BOOL CVelkCntrItem::OnChangeItemPosition(const CRect& rectPos)
{
    if (!COleClientItem::OnChangeItemPosition(rectPos)) return FALSE;
    CVelkView* pView = DYNAMIC_DOWNCAST(CVelkView, GetActiveView());
    BGB_CZum* zum = m_pCntrDoc ? m_pCntrDoc->GetZum() : nullptr;
    BOL_CCntr* pCntr = zum ? boleGetCCntr(zum->GetId()) : nullptr;
    BGB_CWin* win = pView ? pView->GetWin() : nullptr;
    BOL_CntrInf* inf = pCntr ? pCntr->FindCntrInf(this) : nullptr;
    // The base class has already accepted the move, so an item without a drawing window or record
    // still reports success.
    if (!win || !inf) return TRUE;
    // the item's area follows the new rectangle
    tagPT p1{}, p2{};
    bcmnClientToIntPt(win, POINT{rectPos.left, rectPos.top}, &p1);
    bcmnClientToIntPt(win, POINT{rectPos.right, rectPos.bottom}, &p2);
    BOL_CntrInf moved = *inf;
    // Sorting the corners keeps the area ordered whichever way the conversion turns an axis: y
    // values 300 and 100 are stored as 100 and 300.
    moved.area = tagIAREA{std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x), std::max(p1.y, p2.y)};
    // the figure goes from the old area to the new one: the transform of
    // three corners of each, in drawing units
    const BGB_CoordRec& c = zum->GetCoordRec();
    auto corners = [&](const tagIAREA& a, double out[6]) {
        const double l = bcmnIntToReal(c, a.left), b = bcmnIntToReal(c, a.bottom);
        const double r = bcmnIntToReal(c, a.right), t = bcmnIntToReal(c, a.top);
        const double v[6] = {l, b, r, b, l, t};
        std::copy(v, v + 6, out);
    };
    // Three corners fix an affine map. With l=0, r=10, b=0, t=5 the points are (0,0), (10,0) and
    // (0,5).
    double from[6], to[6], m[6];
    corners(inf->area, from);
    corners(moved.area, to);
    {
        BFG_CConnectMng group(0);
        group.Begin();
        // The matrix is set between push and pop, so it does not outlast this one message to the
        // figure.
        if (inf->figure && lmtransCalcMatx(from, to, m) && lmtransPush()) {
            lmtransSet(m);
            bobjSend(inf->figure, 21, nullptr);
            lmtransPop();
        }
        pCntr->SetCntrInf(moved);
        group.End();
    }
    m_rect = rectPos;
    SetItemRects(&rectPos, nullptr);
    burPartition();
    return TRUE;
}

void CVelkCntrItem::OnInsertMenus(CMenu* pMenuShared, LPOLEMENUGROUPWIDTHS lpMenuWidths)
{
    CDocTemplate* pTemplate = m_pCntrDoc ? m_pCntrDoc->GetDocTemplate() : nullptr;
    // The menu is built once per template, and before the base call, which merges m_hMenuInPlace
    // into the shared menu.
    if (pTemplate && !pTemplate->m_hMenuInPlace) {
        pTemplate->m_hMenuInPlace = BFR_CFrameAccess::Get().BuildContainerMenu();
        if (pTemplate->m_hMenuInPlace && pTemplate->m_hAccelInPlace)
            BFR_CFrameAccess::SetMenuAccelText(pTemplate->m_hMenuInPlace, pTemplate->m_hAccelInPlace);
    }
    COleClientItem::OnInsertMenus(pMenuShared, lpMenuWidths);
}
