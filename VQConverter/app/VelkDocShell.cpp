// The view: what start-up and the main frame use of it.
#include "VelkDocShell.h"
#include "VelkBase.h"

static LDE_CSourceInfo s_srcInfo(__FILE__);

void CVelkView::DrawForShell(LPARAM lDC)
{
    OnDraw(reinterpret_cast<CDC*>(lDC));
}

