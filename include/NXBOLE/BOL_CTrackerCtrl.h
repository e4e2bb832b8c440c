// The tracker control of a drawing (the base OLE library): the figures a
// paste or a drop made last, with the selection element each came with,
// and whether a drop was carried out by the tracker itself (a drag that
// moved figures inside their own drawing).
//
// One per drawing, made on the first boleGetCTrackerCtrl for the drawing
// and forgotten with the drawing, as the container is. SetNewFig adds a
// figure to the new figures (its selection element may be none);
// ClearNewFigs empties the list (the next command does). Each operation is
// recorded in the trace ("BOL_CTrackerCtrl::Name(zid,...)").
#pragma once
#include <windows.h>
#include <vector>
#include "bapi.h"

struct tagB_FigElem;

// A selection element: a figure with its selection flags (0x80000000: the
// figure is selected as a whole).
struct BOL_TrackSel {
    tagB_FigElem* figure;
    DWORD flags;
};

class NXBOLE_API BOL_CTrackerCtrl {
public:
    explicit BOL_CTrackerCtrl(WORD zid);
    WORD GetZid() const { return m_wZid; }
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

// The tracker control of a drawing; null for an id that names no drawing.
NXBOLE_API BOL_CTrackerCtrl* boleGetCTrackerCtrl(WORD zid);
