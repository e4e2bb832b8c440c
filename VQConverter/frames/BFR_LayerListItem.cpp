// BFR_LayerListItem (see BFR_LayerListItem.h).
#include "BFR_LayerListItem.h"
#include "NXBCOMMN/BGB_CIfLayer.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBMCTRL/bmain.h"

// Makes the rows of the layer list, compares them and turns a row into its command text. Each
// maker starts from a default row and sets only what its kind uses; the other fields keep equal
// defaults, so equality can compare all fields whatever the kind.
bool BFR_LayerListItem::operator==(const BFR_LayerListItem& o) const
{
    return nKind == o.nKind && bySeparator == o.bySeparator && nGap == o.nGap && pZum == o.pZum &&
           byShown == o.byShown && byEnabled == o.byEnabled && dwLayerId == o.dwLayerId &&
           dwLayerState == o.dwLayerState && pImageList == o.pImageList && nPatternIndex == o.nPatternIndex &&
           wApplication == o.wApplication && byExpanded == o.byExpanded;
}

BFR_LayerListItem BFR_LayerListItem::Command(int nKind)
{
    BFR_LayerListItem r;
    r.nKind = nKind;
    return r;
}

BFR_LayerListItem BFR_LayerListItem::Layer(CImageList* pImages, const BGB_CIfLayer& layer, BOOL bShown)
{
    BFR_LayerListItem r;
    r.nKind = LAYER;
    r.pImageList = pImages;
    r.pZum = layer.GetZumen();
    r.dwLayerId = layer.GetId().dwKey;
    // A copy of the state at this moment: a row made after the state changed compares unequal to
    // this one.
    r.dwLayerState = (DWORD)layer.GetAttr().GetState();
    // Reduced to 1 or 0, so that different nonzero BOOLs compare equal.
    r.byShown = bShown ? 1 : 0;
    return r;
}

BFR_LayerListItem BFR_LayerListItem::Pattern(int nIndex)
{
    BFR_LayerListItem r;
    r.nKind = PATTERN;
    r.nPatternIndex = nIndex;
    return r;
}

BFR_LayerListItem BFR_LayerListItem::Group(BGB_CZum* pZum, WORD wApplication, BOOL bExpanded)
{
    BFR_LayerListItem r;
    r.nKind = GROUP;
    r.pZum = pZum;
    r.wApplication = wApplication;
    r.byExpanded = bExpanded ? 1 : 0;
    return r;
}

BOOL BFR_LayerListItem::IsCurrentDrawingLayer() const
{
    // The null test keeps a row without a drawing from matching when there is no current drawing
    // either.
    return nKind == LAYER && pZum && pZum == bgblzumGetCurrent();
}

BGB_CIfLayer BFR_LayerListItem::GetLayer() const { return BGB_CIfLayer(pZum, dwLayerId); }

CString BFR_LayerListItem::GetCommand() const
{
    CString s;
    switch (nKind) {
    case LAYER_SETTINGS: return "@Layer 101";
    case LAYER: {
        // the application number and the layer's name, quoted as one
        // argument by the interpreter's rule
        const BGB_CIfLayer layer = GetLayer();
        CString strArg, strQuoted;
        // Application numbers count from 0 but the command counts from 1: application 0 with layer
        // ABC gives "1-ABC".
        strArg.Format("%d-%s", layer.GetApl() + 1, layer.GetLayerName());
        if (!bmainQuoteName(strArg, &strQuoted)) return s;
        return CString("@Lahide 101 ") + strQuoted;
    }
    case PATTERN_SETTINGS: return "@Lahide 102 0";
    case PATTERN:
        // Index 0 gives "@Lahide 102 1", because 0 is taken by the settings row.
        s.Format("@Lahide 102 %d", nPatternIndex + 1);
        return s;
    case REGISTER_PATTERN: return "@Lahide 103";
    default: return s;
    }
}
