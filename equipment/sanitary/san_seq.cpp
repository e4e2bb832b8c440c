// Record reading of the sanitary build. A block without a Version record
// keeps the version the drawing record got at its start (the settings
// object's version): there is no fallback to an old version. Of the
// after-pass steps of older versions only the usage conversion of the
// drawing rules runs: no correction of versions up to 1.20.4 build 508, no
// sleeve-layer name and no pipe correction up to 2.0.9 build 2430.
#include "AGB/agb_rec.h"
#include "afl/afl_hyojun.h"

void agbSeqNoVersion(AGB_CZum*)
{
}

void agbSeqOldVersionSteps(AGB_CZum* rec, const BCM_CVersion& v)
{
    aflCnvShokLongShort(&rec->m_shoki, v);
}
