// The server item of a drawing document (see VelkSrvrItem.h).
#include "VelkSrvrItem.h"
#include "afx/afxadv.h"
#include "VelkBase.h"
#include "VelkDoc.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/bcmnCoord.h"
#include "NXBDRIVE/bdsp.h"
#include "NXBOLE/BOL_CCntr.h"

static LDE_CSourceInfo s_srcInfo(__FILE__);

IMPLEMENT_DYNAMIC(CVelkSrvrItem, COleServerItem)

CVelkSrvrItem::CVelkSrvrItem(CVelkDoc* pDoc) : COleServerItem(pDoc, TRUE) {}
CVelkSrvrItem::~CVelkSrvrItem() = default;

CVelkDoc* CVelkSrvrItem::GetDocument() const { return DYNAMIC_DOWNCAST(CVelkDoc, m_pDocument); }

void CVelkSrvrItem::Serialize(CArchive& ar)
{
    if (CVelkDoc* pDoc = GetDocument()) pDoc->Serialize(ar);
}

HGLOBAL CVelkSrvrItem::RenderNativeData(CVelkDoc* pDoc)
{
    if (!pDoc) return nullptr;
    CSharedFile file;
    {
        CArchive ar(&file, CArchive::store, 4096);
        ar.m_pDocument = pDoc;
        pDoc->Serialize(ar);
        ar.Close();
    }
    if (file.GetLength() == 0) return nullptr;
    return file.Detach();
}

COleDataSource* CVelkSrvrItem::OnGetClipboardData(BOOL bIncludeLink, LPPOINT lpOffset, LPSIZE lpSize)
{
    COleDataSource* pSource = new COleDataSource;
    try {
        if (HGLOBAL h = RenderNativeData(GetDocument())) pSource->CacheGlobalData(CVelkDoc::s_cfQuon, h);
        GetClipboardData(pSource, bIncludeLink, lpOffset, lpSize);
    } catch (CException*) {
        delete pSource;
        throw;
    }
    return pSource;
}

BOOL CVelkSrvrItem::OnGetExtent(DVASPECT nDrawAspect, CSize& rSize)
{
    if (nDrawAspect != DVASPECT_CONTENT) return COleServerItem::OnGetExtent(nDrawAspect, rSize);
    CVelkDoc* pDoc = GetDocument();
    BOL_CCntr* pCntr = pDoc ? boleGetCCntr(pDoc->GetZumId()) : nullptr;
    if (!pCntr) return FALSE;
    SIZE s = pCntr->GetSize();
    if (s.cx <= 0 || s.cy <= 0) return FALSE;
    rSize = CSize(s.cx, s.cy);
    return TRUE;
}

BOOL CVelkSrvrItem::OnDraw(CDC* pDC, CSize& rSize)
{
    CVelkDoc* pDoc = GetDocument();
    BGB_CZum* zum = pDoc ? pDoc->GetZum() : nullptr;
    if (!zum || !pDC || rSize.cx <= 0 || rSize.cy <= 0) return FALSE;
    const tagRAREA& paper = zum->GetPaperArea();
    tagIAREA ia;
    bcmnRealToIntArea(zum->GetCoordRec(), paper, &ia);
    double w = (double)ia.right - ia.left, h = (double)ia.top - ia.bottom;
    if (!(w > 0) || !(h > 0)) return FALSE;
    // the picture's units are HIMETRIC from its top-left corner: the paper
    // fills the extent
    BDP_CBaseDC dc(zum, pDC->GetSafeHdc());
    dc.SetMapping(ia.left, ia.top, w / rSize.cx, h / rSize.cy, 0, 0);
    dc.SetClip(RECT{0, 0, rSize.cx, rSize.cy});
    for (int i = 0; i < zum->GetSheetCount(); ++i) {
        dc.SetSheet(zum->GetSheetAt(i));
        dc.Play(0, 1, 0);
    }
    return TRUE;
}
