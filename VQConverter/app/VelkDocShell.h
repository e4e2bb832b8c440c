// The document, child frame, view and document template classes of the
// program, and the window classes of the tab MDI. The document is in
// VelkDoc.h, the child frame and the template in the windows folder; the
// view is the drawing driver's window host.
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "VelkDoc.h"
#include "VelkChildFrm.h"
#include "VelkDocTemplate.h"
#include "VelkTabWnd.h"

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

