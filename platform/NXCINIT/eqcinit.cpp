// Common equipment start-up.
#include "NXCINIT/EqCommnInit.h"
#include "BRENORST/ltrace.h"

namespace {
// Keeps the last start mode per equipment kind: EqCommnMainProc stores it for kinds 1 to 31, and
// EqCommnGetStartMode returns it, or -1 where nothing was stored, as for kind 0.
long s_startMode[32] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
};
}

int EqCommnMainProc(unsigned long mode, unsigned short kind, void*, unsigned short flag)
{
    ltraceCall("EqCommnMainProc", "%lu,%u,%u", mode, (unsigned)kind, (unsigned)flag);
    if (kind < 1 || kind > 31)
        return 0;
    s_startMode[kind] = (long)mode;
    return 1;
}

long EqCommnGetStartMode(unsigned short kind)
{
    return kind < 32 ? s_startMode[kind] : -1;
}
