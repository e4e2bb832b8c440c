// The view: what start-up and the main frame use of it.
#include "VelkDocShell.h"
#include "VelkBase.h"

static LDE_CSourceInfo s_srcInfo(__FILE__);

IMPLEMENT_DYNCREATE(CVelkView, CView)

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

