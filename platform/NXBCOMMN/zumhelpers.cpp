// Drawing helpers: standard papers, names, duplicate opens, the read
// guard and the last-updated-figure service.
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/BGB_CSys.h"
#include <cstdio>

namespace {
// Portrait sizes in 0.1 mm of the paper kinds 0..12 (0: no standard paper).
const int kPaper[13][2] = {{8410, 11890}, {5940, 8410}, {4200, 5940}, {2970, 4200}, {2100, 2970},
                           {3640, 5150},  {2570, 3640}, {1820, 2570}, {0, 0},       {0, 0},
                           {0, 0},        {7280, 10300}, {5150, 7280}};
// Innermost read guard; the others are reached through m_pOuter.
BGB_CZumReadFlagCtrl* g_readTop = nullptr;
int g_sleep = 0;
void* g_lastFig = nullptr;
}  // namespace

// Kinds 8 to 10 are left out because their table entries hold no size.
BOOL bgbIsStdPaper(int kind) { return (kind >= 0 && kind <= 7) || kind == 11 || kind == 12; }

// The table is portrait in 0.1 mm, but the area is given as landscape in mm: kind 3, 2970 by 4200,
// becomes 420 wide and 297 high.
BOOL bgbGetStdPaper(int kind, tagRAREA* area)
{
    if (!bgbIsStdPaper(kind) || !area) return FALSE;
    *area = tagRAREA{0, 0, kPaper[kind][1] / 10.0, kPaper[kind][0] / 10.0};
    return TRUE;
}

BGB_CZum* bgblzumGetCurrent() { return BGB_sCSys.m_wCurZid ? bgbZidToPtr(BGB_sCSys.m_wCurZid) : nullptr; }

void bgblzumSetNameData(BGB_CZum* zum)
{
    // A file name that is already set is kept. Otherwise the drawing's name is used, and failing
    // that a text made unique by the id.
    if (!zum || *zum->GetFileName()) return;
    if (*zum->GetZumenName()) {
        zum->SetFileName(zum->GetZumenName());
        return;
    }
    char buf[32];
    snprintf(buf, sizeof(buf), "\x90\x7d\x96\xca%u", (unsigned)zum->GetId());
    zum->SetFileName(buf);
}

BOOL bgblzumCheckDuplicateOpen(const char* path, WORD zid)
{
    if (!path || !*path) return FALSE;
    WORD ids[1024];
    int n = bgbGetZumIds(ids, 1024);
    for (int i = 0; i < n; ++i) {
        // The caller's own drawing must not count as its duplicate. Paths are compared as text
        // without regard to case, so two spellings of one file do not match.
        if (ids[i] == zid) continue;
        BGB_CZum* z = bgbZidToPtr(ids[i]);
        if (z && *z->GetPath() && lstrcmpiA(z->GetPath(), path) == 0) return TRUE;
    }
    return FALSE;
}

BGB_CZumReadFlagCtrl::BGB_CZumReadFlagCtrl(int flag) : m_nFlag(flag), m_bCancelled(FALSE), m_pOuter(g_readTop)
{
    g_readTop = this;
}

BGB_CZumReadFlagCtrl::~BGB_CZumReadFlagCtrl()
{
    // Only the innermost guard unlinks itself, so guards must end in the reverse order of their
    // creation.
    if (g_readTop == this) g_readTop = m_pOuter;
}

BGB_CZumReadFlagCtrl* BGB_CZumReadFlagCtrl::Instance() { return g_readTop; }

// Calls nest: two Sleep calls need two WakeUp calls, and meanwhile SetLastUpFig leaves the
// remembered figure unchanged.
void BGB_CLastUpFig::Sleep() { ++g_sleep; }
void BGB_CLastUpFig::WakeUp() { if (g_sleep > 0) --g_sleep; }
BOOL BGB_CLastUpFig::IsAwake() { return g_sleep == 0; }
void BGB_CLastUpFig::SetLastUpFig(void* figure) { if (g_sleep == 0) g_lastFig = figure; }
void* BGB_CLastUpFig::GetLastUpFig() { return g_lastFig; }
