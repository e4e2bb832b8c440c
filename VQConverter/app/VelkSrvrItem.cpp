// The server item of a drawing document (see VelkSrvrItem.h).
#include "VelkSrvrItem.h"
#include "afx/afxadv.h"
#include "VelkBase.h"
#include "VelkDoc.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/bcmnCoord.h"
#include "NXBDRIVE/bdsp.h"
#include "NXBOLE/BOL_CCntr.h"
#include "NXBCOMMN/bmsg.h"
#include "VelkApp.h"
#include "BFR_CFrameAccess.h"
#include <string>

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

BOOL CVelkSrvrItem::OnSetExtent(DVASPECT nDrawAspect, const CSize& size)
{
    return VelkRunFiltered([&]() -> BOOL {
        BOOL bResult = COleServerItem::OnSetExtent(nDrawAspect, size);
        CVelkDoc* pDoc = GetDocument();
        if (BOL_CCntr* pCntr = pDoc ? boleGetCCntr(pDoc->GetZumId()) : nullptr) pCntr->SetInitialSize(SIZE{size.cx, size.cy});
        return bResult;
    });
}

void CVelkSrvrItem::OnDoVerb(LONG iVerb)
{
    CVelkDoc* pDoc = GetDocument();
    BOL_CCntr* pCntr = pDoc ? boleGetCCntr(pDoc->GetZumId()) : nullptr;
    if (pCntr) pCntr->StartDoVerb();
    // a framework exception ends the bracket and goes on to the caller
    struct End {
        BOL_CCntr* p;
        ~End()
        {
            if (p) p->EndDoVerb();
        }
    } end{pCntr};
    VelkRunFiltered([&]() -> BOOL {
        COleServerItem::OnDoVerb(iVerb);
        return TRUE;
    });
}

void CVelkSrvrItem::OnOpen()
{
    CVelkDoc* pDoc = GetDocument();
    BGB_CZum* zum = pDoc ? pDoc->GetZum() : nullptr;
    if (BOL_CCntr* pCntr = pDoc ? boleGetCCntr(pDoc->GetZumId()) : nullptr) pCntr->SetOpenVerb(1);
    if (zum && zum->GetPath()[0]) {
        int nReadOnly = 0;
        pDoc->CheckOpenLock(zum->GetPath(), &nReadOnly, 1);
        zum->SetReadOnly(nReadOnly ? TRUE : FALSE);
        pDoc->m_bServerOpen = 1;
    }
    BFR_CFrameAccess::Get().SetMainFrame(DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd()));
    COleServerItem::OnOpen();
    if (zum && pDoc && zum->IsReadOnly()) {
        bmsgSet(0x14047D, 1, zum->GetPath(), nullptr);
        bmsgDispMsgBox(0);
        pDoc->SetTitle(nullptr);
    }
}

void CVelkSrvrItem::OnSaveEmbedding(LPSTORAGE lpStorage)
{
    CVelkDoc* pDoc = GetDocument();
    BOL_CCntr* pCntr = pDoc ? boleGetCCntr(pDoc->GetZumId()) : nullptr;
    if (pCntr) pCntr->BeginSerialize();
    try {
        COleServerItem::OnSaveEmbedding(lpStorage);
    } catch (...) {
        if (pCntr) pCntr->EndSerialize();
        throw;
    }
    if (pCntr) pCntr->EndSerialize();
    CVelkDoc::TagEmbedding(lpStorage, pDoc);
}

// ---------------------------------------------------------------------------
// The document as an OLE server

COleServerItem* CVelkDoc::OnGetEmbeddedItem()
{
    CVelkSrvrItem* pItem = nullptr;
    VelkRunFiltered([&]() -> BOOL {
        pItem = new CVelkSrvrItem(this);
        if (!GetZum()) {
            delete pItem;
            pItem = nullptr;
        }
        return TRUE;
    });
    return pItem;
}

void CVelkDoc::OnSaveEmbedding(LPSTORAGE lpStorage)
{
    BOL_CCntr* pCntr = boleGetCCntr(GetZumId());
    if (pCntr) pCntr->BeginSerialize();
    try {
        COleServerDoc::OnSaveEmbedding(lpStorage);
    } catch (...) {
        if (pCntr) pCntr->EndSerialize();
        throw;
    }
    if (pCntr) pCntr->EndSerialize();
    TagEmbedding(lpStorage, this);
}

void CVelkDoc::TagEmbedding(LPSTORAGE lpStorage, CDocument* pDoc)
{
    if (!lpStorage) AfxThrowOleException(E_INVALIDARG);
    CString strType;
    if (CDocTemplate* pTemplate = pDoc ? pDoc->GetDocTemplate() : nullptr)
        pTemplate->GetDocString(strType, CDocTemplate::regFileTypeName);
    std::wstring w;
    if (int n = ::MultiByteToWideChar(CP_ACP, 0, strType, -1, nullptr, 0); n > 0) {
        w.resize((size_t)n);
        ::MultiByteToWideChar(CP_ACP, 0, strType, -1, &w[0], n);
        w.resize((size_t)n - 1);
    }
    if (!s_cfQuon) s_cfQuon = (WORD)::RegisterClipboardFormatA("QOpenQuon");
    HRESULT hr = ::WriteFmtUserTypeStg(lpStorage, s_cfQuon, const_cast<LPOLESTR>(w.c_str()));
    if (FAILED(hr)) AfxThrowOleException(hr);
    COleServerDoc* pServerDoc = DYNAMIC_DOWNCAST(COleServerDoc, pDoc);
    CLSID clsid = pServerDoc ? pServerDoc->GetObjectClassID() : CLSID_NULL;
    if (IsEqualCLSID(clsid, CLSID_NULL)) clsid = CVelkApp::DrawingClassId();
    hr = ::WriteClassStg(lpStorage, clsid);
    if (FAILED(hr)) AfxThrowOleException(hr);
}
