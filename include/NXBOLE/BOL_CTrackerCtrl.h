// The tracker control of a drawing (the base OLE library): the frames and
// handles that mark the drawing's OLE items in its windows, and the
// figures that a paste or a drop made last.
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
//  - NotifyDestroyWindow (window id): a window of the drawing goes;
//  - SetNewFig (figure, selection element): a paste or drop made the
//    figure; it joins the new figures (with its selection element when one
//    is given); ClearNewFigs empties the list (the next command does);
//  - IsExecuteDrop: a drop was carried out by the tracker itself (a drag
//    that moved figures inside their own drawing); FALSE unless set.
// Each operation is recorded in the trace ("BOL_CTrackerCtrl::Name(args)").
#pragma once
#include <windows.h>
#include <vector>
#include "bapi.h"

class BWD_CWnd;
struct tagB_FigElem;

// A selection element: a figure with its selection flags (0x80000000: the
// figure is selected as a whole).
struct BOL_TrackSel {
    tagB_FigElem* figure;
    DWORD flags;
};

class NXBOLE_API BOL_CTrackerCtrl {
public:
    explicit BOL_CTrackerCtrl(WORD zid) : m_wZid(zid), m_bExecuteDrop(FALSE) {}
    WORD GetZid() const { return m_wZid; }
    void SetUpdateArea(BWD_CWnd* pWnd);
    void Draw(BWD_CWnd* pWnd);
    BOOL SetCursor(BWD_CWnd* pWnd, UINT nHitTest);
    BOOL IsSelect(const void* pFigure) const;
    void NotifyDestroyWindow(WORD wid);

    void SetNewFig(tagB_FigElem* figure, const BOL_TrackSel* sel);
    const std::vector<tagB_FigElem*>& GetNewFigs() const { return m_newFigs; }
    const std::vector<BOL_TrackSel>& GetNewSels() const { return m_newSels; }
    void ClearNewFigs();
    BOOL IsExecuteDrop() const { return m_bExecuteDrop; }
    void SetExecuteDrop(BOOL b) { m_bExecuteDrop = b; }

private:
    WORD m_wZid;
    std::vector<tagB_FigElem*> m_newFigs;
    std::vector<BOL_TrackSel> m_newSels;
    BOOL m_bExecuteDrop;
};

// The tracker control of a drawing (made when the drawing has none yet);
// null for a drawing id that names no drawing.
NXBOLE_API BOL_CTrackerCtrl* boleGetCTrackerCtrl(WORD zid);
