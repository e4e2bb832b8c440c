// The document, child frame, view and document template classes of the
// program as far as start-up and the main frame need them: the template
// is made at start-up, the main frame finds a drawing's document and asks
// a view to draw for the shell. Opening, saving, the sheet tabs and the
// drawing display belong to the documents and views themselves.
#pragma once
#include <windows.h>
#include "afx/afx.h"

class CVelkDoc : public CDocument {
    DECLARE_DYNCREATE(CVelkDoc)
public:
    CVelkDoc();
    ~CVelkDoc() override;

    WORD GetZumId() const { return m_wZid; }
    void SetZumId(WORD w) { m_wZid = w; }
    // The OLE client items of the drawing are deleted.
    void DeleteZumenItems();
    // The open document of a drawing, or null.
    static CVelkDoc* FindByZumId(WORD wZid);

protected:
    WORD m_wZid = 0;
};

class CVelkChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CVelkChildFrame)
public:
    CVelkChildFrame();
    ~CVelkChildFrame() override;
};

class CVelkView : public CView {
    DECLARE_DYNCREATE(CVelkView)
public:
    CVelkView();
    ~CVelkView() override;
    CVelkDoc* GetDocument() const;
    // WM_USER+0x79 of the shell: the view's drawing override with the
    // device context (it draws nothing).
    void DrawForShell(LPARAM lDC);
    // Plays the visible part of the drawing window into a device context,
    // scaled into (left, top)-(left+width, top+height).
    void PlayVisibleArea(DWORD dwDC, int nWidth, int nHeight, int nLeft, int nTop);

protected:
    void OnDraw(CDC* pDC) override;
};

class CVelkMultiDocTemplate : public CMultiDocTemplate {
    DECLARE_DYNAMIC(CVelkMultiDocTemplate)
public:
    CVelkMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                          CRuntimeClass* pViewClass);
    ~CVelkMultiDocTemplate() override;
};

// The tab MDI windows: their window classes are registered at start-up.
class CVelkTabWind {
public:
    static BOOL RegisterWindowClasses();
};
