// BFR_LayerListItem: one row of the layer list (item 34635) of the base
// frame manager: a command row (kinds 1, 3 and 5), a layer of a drawing
// (2), a layer pattern of the user's history (4) or an application group
// of a drawing (6). The list controls hold one item-data word per shown
// row, a pointer to the manager's record (BFR_LayerRowSet).
#pragma once
#include <windows.h>
#include <vector>
#include "afx/afx.h"

class BGB_CZum;
class BGB_CIfLayer;
class CImageList;

struct BFR_LayerListItem {
    enum Kind { LAYER_SETTINGS = 1, LAYER = 2, PATTERN_SETTINGS = 3, PATTERN = 4, REGISTER_PATTERN = 5, GROUP = 6 };

    int nKind = LAYER_SETTINGS;
    BYTE bySeparator = 0;
    int nGap = 3;
    BGB_CZum* pZum = nullptr;
    BYTE byShown = 1;
    BYTE byEnabled = 1;
    DWORD dwLayerId = 0;
    DWORD dwLayerState = 0;
    CImageList* pImageList = nullptr;
    int nPatternIndex = -1;
    WORD wApplication = 0xFFFF;
    BYTE byExpanded = 1;

    bool operator==(const BFR_LayerListItem& o) const;

    static BFR_LayerListItem Command(int nKind);
    static BFR_LayerListItem Layer(CImageList* pImages, const BGB_CIfLayer& layer, BOOL bShown);
    static BFR_LayerListItem Pattern(int nIndex);
    static BFR_LayerListItem Group(BGB_CZum* pZum, WORD wApplication, BOOL bExpanded);

    // A layer row of the current drawing (bgblzumGetCurrent).
    BOOL IsCurrentDrawingLayer() const;
    BGB_CIfLayer GetLayer() const;
    // The row's command text: empty for a group, and for a layer whose
    // name the interpreter's quoting cannot carry.
    CString GetCommand() const;
};

// A set of rows handed to list controls. A set lives until every control
// that was given pointers into it has refilled (holders counts them), so
// no control ever points into freed rows; a control destroyed without
// refilling keeps its set until the manager goes.
struct BFR_LayerRowSet {
    std::vector<BFR_LayerListItem> rows;
    int nHolders = 0;
    BOOL Holds(const BFR_LayerListItem* p) const
    {
        return !rows.empty() && p >= rows.data() && p < rows.data() + rows.size();
    }
};
