// CVelkMultiDocTemplate: makes the document, its drawing, the child frame
// and the view together.
#pragma once
#include <windows.h>
#include "afx/afx.h"

class CVelkMultiDocTemplate : public CMultiDocTemplate {
    DECLARE_DYNAMIC(CVelkMultiDocTemplate)
public:
    CVelkMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                          CRuntimeClass* pViewClass);
    ~CVelkMultiDocTemplate() override;
    // The document with its drawing; null (and the document closed) when
    // the drawing cannot be made, so that no frame is made either.
    CDocument* CreateNewDocument() override;
};
