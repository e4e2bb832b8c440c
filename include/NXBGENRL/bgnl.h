// General services of the base libraries (NXBGENRL) that the program calls.
//
// bgnlResearchUsedLayer: the layers that hold at least one figure of the
// drawing, on any sheet, the figures inside groups included. Flags 0 looks
// at every figure; BGNL_USEDLAYER_TOP looks at the top figures of the
// sheets only. With bAdd the layers found are added to what out holds,
// otherwise out is cleared first. FALSE without a drawing or out.
// Recorded in the trace ("bgnlResearchUsedLayer(zid,flags,add)").
#pragma once
#include <windows.h>
#include "bapi.h"
#include "NXBCOMMN/BGB_CZumLayer.h"

class BGB_CZum;

#define BGNL_USEDLAYER_TOP 0x1

NXBGENRL_API BOOL bgnlResearchUsedLayer(BGB_CZum* zum, BBATR_CLayerBool* out, DWORD flags, bool bAdd);

// burPartition: closes the undoable step that the commands of the current
// drawing (the system object's) made: the drawing counts one undo step.
// Recorded in the trace ("burPartition(zid)").
NXBGENRL_API void burPartition();

// The place-group object of the base libraries: while a paste or a drop
// places figures, its mode tells how they are placed (2: at the drop
// point). One per process; Get makes it, Delete ends it (the next Get makes
// a new one, mode 0). SetMode and Delete are recorded in the trace.
class NXBGENRL_API BPG_CPlaceGroup {
public:
    static BPG_CPlaceGroup* Get();
    static void Delete();
    void SetMode(int mode);
    int GetMode() const { return m_nMode; }
    // The drawing's display area is taken anew from its layers' states
    // (every window of the drawing is invalidated); recorded in the trace
    // ("BPG_CPlaceGroup::DispArea(zid)").
    static void DispArea(BGB_CZum* zum);

private:
    BPG_CPlaceGroup() : m_nMode(0) {}
    int m_nMode;
};
