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
// What the drawing's OLE items ask of it:
//  - Activate (figure): the item's object is open or active: the tracker
//    marks its figure (the open frame); Deactivate (figure) takes the mark
//    off again (any other figure's mark stays);
//  - SetPoints, DeletePoints, ShowPoints: the handles of the selected
//    figures are taken from the drawing's selection, erased, drawn again
//    (the points stay known until the next SetPoints);
//  - the tracker option (the system's setting of the base OLE library,
//    off at first): whether the handles follow the items' state changes.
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

    void Activate(tagB_FigElem* figure);
    void Deactivate(tagB_FigElem* figure);
    tagB_FigElem* GetActiveFig() const { return m_pActive; }
    void SetPoints();
    void DeletePoints();
    void ShowPoints();
    int GetPointCount() const { return (int)m_points.size(); }
    BOOL IsPointShown() const { return m_bPointsShown; }
    static BOOL IsTrackerOption();
    static void SetTrackerOption(BOOL on);

private:
    WORD m_wZid;
    std::vector<tagB_FigElem*> m_newFigs;
    std::vector<BOL_TrackSel> m_newSels;
    BOOL m_bExecuteDrop;
    tagB_FigElem* m_pActive = nullptr;
    std::vector<void*> m_points;
    BOOL m_bPointsShown = FALSE;
};

// The tracker control of a drawing (made when the drawing has none yet);
// null for a drawing id that names no drawing.
NXBOLE_API BOL_CTrackerCtrl* boleGetCTrackerCtrl(WORD zid);
