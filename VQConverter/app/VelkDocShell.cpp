// The document, child frame, view and template classes: what start-up and
// the main frame use of them.
#include "VelkDocShell.h"
#include "VelkBase.h"

static LDE_CSourceInfo s_srcInfo(__FILE__);

IMPLEMENT_DYNCREATE(CVelkDoc, CDocument)
IMPLEMENT_DYNCREATE(CVelkChildFrame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CVelkView, CView)
IMPLEMENT_DYNAMIC(CVelkMultiDocTemplate, CMultiDocTemplate)

CVelkDoc::CVelkDoc() = default;
CVelkDoc::~CVelkDoc() = default;

void CVelkDoc::DeleteZumenItems()
{
    // a drawing without OLE items has none to delete
}

CVelkDoc* CVelkDoc::FindByZumId(WORD wZid)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !wZid) return nullptr;
    POSITION pos = pApp->GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = pApp->GetNextDocTemplate(pos);
        POSITION dpos = pTemplate->GetFirstDocPosition();
        while (dpos) {
            CVelkDoc* pDoc = DYNAMIC_DOWNCAST(CVelkDoc, pTemplate->GetNextDoc(dpos));
            if (pDoc && pDoc->GetZumId() == wZid) return pDoc;
        }
    }
    return nullptr;
}

CVelkChildFrame::CVelkChildFrame() = default;
CVelkChildFrame::~CVelkChildFrame() = default;

CVelkView::CVelkView() = default;
CVelkView::~CVelkView() = default;

CVelkDoc* CVelkView::GetDocument() const
{
    return DYNAMIC_DOWNCAST(CVelkDoc, m_pDocument);
}

void CVelkView::OnDraw(CDC*)
{
    // the drawing window of the base libraries paints the view
}

void CVelkView::DrawForShell(LPARAM lDC)
{
    OnDraw(reinterpret_cast<CDC*>(lDC));
}

void CVelkView::PlayVisibleArea(DWORD, int, int, int, int)
{
    // the drawing window's visible area is played by the view's printing
}

CVelkMultiDocTemplate::CVelkMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                             CRuntimeClass* pViewClass)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CVelkMultiDocTemplate::~CVelkMultiDocTemplate() = default;

BOOL CVelkTabWind::RegisterWindowClasses()
{
    // the tab windows register their classes with their own code
    return TRUE;
}
