// The per-drawing difference flag.
#include "AIN/AINIT.h"
#include "AGB/AGB_CSys.h"
#include "NXBCOMMN/BGB_CSys.h"

// Answers a drawing's difference flag for the running equipment kind and resets it, so a 1 is
// reported once; an unknown drawing gives 0.
int CheckSabunExistence(unsigned short zid)
{
    ZGB_CZum* z = AGB_sCSys.ZidToZZumPtr(zid);
    if (!z)
        return 0;
    const WORD kind = BGB_sCSys.m_wEquipKind == 6 ? ZGB_SABUN_SANITARY : ZGB_SABUN_AIRCON;
    if (z->GetSabunFlag(kind) != 1)
        return 0;
    z->SetSabunFlag(kind, 0);
    return 1;
}

void ClearSabunExistence(unsigned short)
{
}
