// CVelkDockState: the dock state of a frame set's bars, kept by its frame
// manager and stored in chunk 4 of the frame set (the framework's dock
// state archive, version 2).
//
// Loading differs from the framework's in one point: a state stored for a
// screen that is smaller in both directions than the present one keeps
// its positions as they were stored (no scaling); any other difference of
// size scales them.
#pragma once
#include "afx/afx.h"

class CVelkDockState : public CDockState {
    DECLARE_DYNCREATE(CVelkDockState)
public:
    CVelkDockState() = default;
    void Serialize(CArchive& ar) override;
};
