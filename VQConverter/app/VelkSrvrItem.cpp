// The server item of a drawing document (see VelkSrvrItem.h).
#include "VelkSrvrItem.h"
#include "afx/afxadv.h"
#include "VelkBase.h"
#include "VelkDoc.h"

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
