// Record reading of the sanitary build: a block without a Version record
// keeps the version the drawing record got at its start (the settings
// object's version); there is no fallback to an old version.
#include "AGB/agb_rec.h"

void agbSeqNoVersion(AGB_CZum*)
{
}
