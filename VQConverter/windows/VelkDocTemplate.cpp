// CVelkMultiDocTemplate: the document template of the drawings.
#include "VelkDocTemplate.h"
#include "VelkDoc.h"

// Lets the base template create the document and then has a CVelkDoc build its drawing before any
// caller sees it.
IMPLEMENT_DYNAMIC(CVelkMultiDocTemplate, CMultiDocTemplate)

CVelkMultiDocTemplate::CVelkMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                             CRuntimeClass* pViewClass)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CVelkMultiDocTemplate::~CVelkMultiDocTemplate() = default;

CDocument* CVelkMultiDocTemplate::CreateNewDocument()
{
    CDocument* pDoc = CMultiDocTemplate::CreateNewDocument();
    if (!pDoc) return nullptr;
    CVelkDoc* pVelk = DYNAMIC_DOWNCAST(CVelkDoc, pDoc);
    // A document of another class skips this step and is returned as the base made it.
    if (pVelk && !pVelk->InitZumen()) {
        pDoc->OnCloseDocument();
        return nullptr;
    }
    return pDoc;
}
