// The document, child frame, view and document template classes of the
// program, and the window classes of the tab MDI. The document is in
// VelkDoc.h, the child frame, the template and the view (VelkView.h) in the
// windows folder.
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "VelkDoc.h"
#include "VelkChildFrm.h"
#include "VelkDocTemplate.h"
#include "VelkTabWnd.h"
#include "VelkView.h"
