// A module with a source-information object of its own, loaded and
// unloaded by the tests.
#include "BRENORST/lsys.h"

static LDE_CSourceInfo s_srcInfo("probe\\lsys_probe_source.cpp");

extern "C" __declspec(dllexport) DWORD lsysProbeFileId()
{
    return s_srcInfo.GetFileId();
}
