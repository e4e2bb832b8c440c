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
