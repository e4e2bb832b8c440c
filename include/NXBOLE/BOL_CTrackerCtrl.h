// The tracker control of a drawing (the base OLE library): the frames and
// handles that mark the drawing's OLE items in its windows.
//
// Every drawing has one, made on the first boleGetCTrackerCtrl for the
// drawing and forgotten when the drawing ends (a tracker whose drawing is
// gone is never answered again). A drawing of this system holds no OLE
// items, so the tracker has nothing selected and draws nothing; what the
// views ask of it:
//  - SetUpdateArea (window): a paint of the window begins;
//  - Draw (window): draws the item frames and handles over the drawing;
//  - SetCursor (window, hit-test code): TRUE when it set a cursor of its
//    own (over a handle);
//  - IsSelect (figure): the item figure is selected;
//  - NotifyDestroyWindow (window id): a window of the drawing goes.
// Each operation is recorded in the trace ("BOL_CTrackerCtrl::Name(args)").
#pragma once
#include <windows.h>
#include "bapi.h"

class BWD_CWnd;

class NXBOLE_API BOL_CTrackerCtrl {
public:
    explicit BOL_CTrackerCtrl(WORD zid) : m_wZid(zid) {}
    WORD GetZid() const { return m_wZid; }
    void SetUpdateArea(BWD_CWnd* pWnd);
    void Draw(BWD_CWnd* pWnd);
    BOOL SetCursor(BWD_CWnd* pWnd, UINT nHitTest);
    BOOL IsSelect(const void* pFigure) const;
    void NotifyDestroyWindow(WORD wid);

private:
    WORD m_wZid;
};

// The tracker control of a drawing (made when the drawing has none yet);
// null for a drawing id that names no drawing.
NXBOLE_API BOL_CTrackerCtrl* boleGetCTrackerCtrl(WORD zid);
