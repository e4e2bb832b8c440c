// The base frame manager's view helpers: they route keyboard and zoom
// input to the drawing window the user means, the one under the mouse or
// else the one with the focus.
//
//   bfrFindDrawingWin   the window record found (out, null when none);
//                       TRUE when one was found and either no view was
//                       wanted or the found window's view is the wanted one
//   bfrZoomStep         zoom up (35599) or down (35600) by the system
//                       object's factors, never below the ratio 30
//   bfrForwardArrowKey  TRUE when the arrow key was taken (posted to the
//                       view meant, or dropped) and the caller must do
//                       nothing more with it
//
// A missing window control is a programming error: the base libraries'
// standard exception (line 287, "BaseFrmM").
#pragma once
#include <windows.h>
#include "afx/afx.h"

class BGB_CWin;

#define VQ_ID_ZOOMUP   35599
#define VQ_ID_ZOOMDOWN 35600

BOOL bfrFindDrawingWin(BGB_CWin** ppWin, CWnd* pWanted);
void bfrZoomStep(UINT nCmd);
BOOL bfrForwardArrowKey(UINT nVirtKey, CWnd* pView);
