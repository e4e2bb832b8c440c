// The undo partition and the place-group object (see bgnl.h).
#include "NXBGENRL/bgnl.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CZum.h"

namespace {
BPG_CPlaceGroup* g_place = nullptr;
}

void burPartition()
{
    ltraceCall("burPartition", "%u", BGB_sCSys.m_wCurZid);
    // An id that resolves to no object is passed over, so no undo step is added then.
    if (BGB_CZum* zum = bgbZidToPtr(BGB_sCSys.m_wCurZid)) zum->AddUndoStep();
}

BPG_CPlaceGroup* BPG_CPlaceGroup::Get()
{
    // The object is made on first use. After Delete the next call makes a new one with nothing
    // carried over, so a pointer obtained earlier must not be kept across Delete.
    if (!g_place) g_place = new BPG_CPlaceGroup;
    return g_place;
}

void BPG_CPlaceGroup::Delete()
{
    ltraceCall("BPG_CPlaceGroup::Delete");
    delete g_place;
    g_place = nullptr;
}

void BPG_CPlaceGroup::SetMode(int mode)
{
    ltraceCall("BPG_CPlaceGroup::SetMode", "%d", mode);
    m_nMode = mode;
}

void BPG_CPlaceGroup::DispArea(BGB_CZum* zum)
{
    ltraceCall("BPG_CPlaceGroup::DispArea", "%u", zum ? zum->GetId() : 0);
}
