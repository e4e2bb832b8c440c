// Registration and loading of the equipment start-up libraries.
#include <windows.h>
#include <string.h>
#include <string>
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/binit.h"
#include "NXBCOMMN/bgbNotify.h"
#include "NXBMCTRL/bregist.h"

namespace {
// Maps an equipment kind to a library name, loads that library and runs its EquipmentMainProc,
// keeping at most one such module at a time. Names set by the caller take precedence over the
// built-in ones. Freeing the module also drops the registrations made for it.
HMODULE s_hApl = nullptr;
std::string s_names[BGB_EQUIP_MAX];
bool s_named[BGB_EQUIP_MAX];
}  // namespace

void bregistSetAplLibraryName(WORD kind, const char* name)
{
    if (kind >= BGB_EQUIP_MAX)
        return;
    // A null name withdraws the override, so the lookup falls back to the built-in names.
    s_named[kind] = name != nullptr;
    s_names[kind] = name ? name : "";
}

const char* bregistGetAplLibraryName(WORD kind)
{
    if (kind >= BGB_EQUIP_MAX)
        return nullptr;
    if (s_named[kind])
        return s_names[kind].c_str();
    switch (kind) {
    case 5: return "NXAINIT";
    case 6: return "NXSINIT";
    default: return nullptr;
    }
}

HMODULE bregistGetAplModule() { return s_hApl; }

int bregistProc()
{
    ltraceCall("bregistProc");
    long a;
    return lscriptTake("bregistProc", &a) ? (int)a : 1;
}

int bregistAplLoadProc(WORD kind)
{
    ltraceCall("bregistAplLoadProc", "%u", kind);
    long a;
    if (lscriptTake("bregistAplLoadProc", &a))
        return (int)a;
    const char* name = bregistGetAplLibraryName(kind);
    if (!name || !*name)
        return 0;
    // The old library goes before the new one is tried, so a failed load leaves no module at all.
    bregistAplFreeProc();
    HMODULE h = LoadLibraryA(name);
    if (!h)
        return 0;
    BREGIST_MAINPROC entry = (BREGIST_MAINPROC)(void*)GetProcAddress(h, "EquipmentMainProc");
    if (!entry) {
        FreeLibrary(h);
        return 0;
    }
    // The handle is stored before the entry runs and stays stored even if the entry reports
    // failure.
    s_hApl = h;
    BGB_sCSys.m_bAplLoading = 1;
    int r;
    try {
        r = entry(0, 0);
    } catch (...) {
        // The loading flag must also drop when the entry throws, or it would stay set after the
        // failed start.
        BGB_sCSys.m_bAplLoading = 0;
        throw;
    }
    BGB_sCSys.m_bAplLoading = 0;
    // The entry returns 0 for success, which is turned into 1 here.
    return r == 0 ? 1 : 0;
}

void bregistAplFreeProc()
{
    ltraceCall("bregistAplFreeProc");
    if (s_hApl) {
        FreeLibrary(s_hApl);
        s_hApl = nullptr;
        // Nothing may call into the unloaded libraries.
        binitClearAplRegistrations();
        bgbDeleteAplRegFuncs();
    }
}
