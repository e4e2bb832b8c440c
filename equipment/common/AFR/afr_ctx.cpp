// Context lists of the equipment frame manager (see afr_ctx.h).
#include "AFR/afr_ctx.h"
#include "AFR/afr_ctxkind.h"
#include "AGB/AGB_CSys.h"
#include "AGB/agbBaseIf.h"
#include "NXBCOMMN/BDL_CDialog.h"
#include "NXBCOMMN/BGB_CSel.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "afx/afxwin.h"
#include <cstring>
#include <initializer_list>

#ifndef EQUIP_SANITARY
// Chooses which context pop-ups apply, from the running command's name and number and from the
// figure types now selected. A rule table picks the base pop-up, a set of selection tests adds one
// pop-up for each kind of figure found, and an equipment pop-up closes the list. The result is
// given either as names or as positions, and both forms share the same selection tests. The
// selection and the current plan are read afresh from global state on each call.
const char* const g_afrCtxKindPopups[] = {"空調", "機器－配置方法", "器具－配置方法", "ﾙｰﾃｨﾝｸﾞ－UPDOWN"};
// Must equal the number of entries above, since afrmContextPopupName uses it as its upper bound.
const int g_afrCtxKindPopupCount = 4;

// The first rule that holds wins. Null names and zero numbers are unused slots. For example,
// "tanemo" with 504 meets the second rule, while "tanemo" with 502 meets none and falls back to
// the common pop-up.
const AFR_CtxRule g_afrCtxRules[] = {
    {{"subset", nullptr}, {502, 506, 507, 508}, "機器－配置方法", false, false},
    {{"tanemo", nullptr}, {501, 503, 504, 505}, "器具－配置方法", false, false},
    {{"route", "reibai"}, {501}, "ﾙｰﾃｨﾝｸﾞ－UPDOWN", true, false},
    {{"froute", nullptr}, {501}, "ﾙｰﾃｨﾝｸﾞ－UPDOWN", true, true},
};
const int g_afrCtxRuleCount = 4;
#endif

namespace {

// Positions 0 to 13, the same in both builds.
const char* const kSharedPopups[AFR_CTX_EQUIP] = {
    "共通",
    "選択中－基本図形",
    "選択中－寸法線",
    "選択中－文字",
    "選択中－部品",
    "選択中－接続口図形",
    "選択中－部材",
    "選択中－集合",
    "選択中－通り芯",
    "選択中－建築部材",
    "選択中－建具",
    "選択中－引出線",
    "選択中－機番",
    "図形未選択",
};

// A type counts if it is in either of the two lists, 0 or 1.
bool Selected(WORD type) { return BGB_sCSel.HasFigType(0, type) || BGB_sCSel.HasFigType(1, type); }

bool AnySelected(std::initializer_list<WORD> types)
{
    for (WORD t : types)
        if (Selected(t))
            return true;
    return false;
}

bool SelectedFrom(WORD first, WORD last)
{
    // Both ends are included. The counter is wider than WORD so that a last value of 0xFFFF could
    // not wrap round and loop for ever.
    for (DWORD t = first; t <= last; ++t)
        if (Selected((WORD)t))
            return true;
    return false;
}

// The selection test of pop-up position 1 to 12.
bool SelectionHolds(int position)
{
    switch (position) {
    case AFR_CTX_NORMAL:
        // Type 0x1A0 counts here only from list 0, while the leader case takes it from either
        // list, so one such figure can bring up both pop-ups.
        return BGB_sCSel.HasStateFlag(3) ||
               AnySelected({0x08, 0x10, 0x11, 0x18, 0x20, 0x28, 0x30, 0x38, 0x39, 0x60, 0x40, 0x48, 0x50, 0x58,
                            0x68, 0x190, 0x78}) ||
               BGB_sCSel.HasFigType(0, 0x1A0);
    // The gap between the ranges leaves out 0x120, which belongs to the part case.
    case AFR_CTX_DIMENSION: return SelectedFrom(0x111, 0x117) || SelectedFrom(0x121, 0x126);
    case AFR_CTX_TEXT: return Selected(0x70);
    case AFR_CTX_PART: return Selected(0x120);
    case AFR_CTX_CONNECT: return Selected(0x540);
    case AFR_CTX_BUZAI: return AnySelected({0x500, 0x600, 0x5F0, 0x507}) || SelectedFrom(0x501, 0x505);
    case AFR_CTX_GROUP: return AnySelected({0x150, 0x130, 0x140, 0x160, 0x170, 0x165});
    case AFR_CTX_GRID: return Selected(0x180);
    case AFR_CTX_BUILDING: return SelectedFrom(0x201, 0x20C) || Selected(0x20F);
    case AFR_CTX_FITTING: return Selected(0x210);
    case AFR_CTX_LEADER: return AnySelected({0x1A0, 0x1A1});
    case AFR_CTX_KIBAN: return AnySelected({0x550, 0x650});
    default: return false;
    }
}

// The name must not be null; afrmContextBasePopup checks that before calling.
bool RuleHolds(const AFR_CtxRule& r, const char* name, int number)
{
    bool named = false;
    for (const char* n : r.names)
        named = named || (n && std::strcmp(n, name) == 0);
    if (!named)
        return false;
    bool numbered = false;
    for (int n : r.numbers)
        numbered = numbered || (n != 0 && n == number);
    if (!numbered)
        return false;
    if (r.needsMode && AGB_sCSys.GetSekkeiMode() == 0)
        return false;
    // The window search comes last, and only for a rule that asks for it.
    return !r.needsDialog || afrmPlanDialogShown();
}

struct FindDialog {
    HWND owner;
    bool found;
};

// Returning TRUE goes on to the next window; FALSE ends the enumeration once a match is found.
BOOL CALLBACK FindShownDialog(HWND h, LPARAM lp)
{
    FindDialog* f = (FindDialog*)lp;
    if (::IsWindowVisible(h) && ::GetWindow(h, GW_OWNER) == f->owner) {
        // Finds only windows already attached to a lasting CWnd object; others give null and are
        // passed over.
        CWnd* w = CWnd::FromHandlePermanent(h);
        if (w && w->IsKindOf(RUNTIME_CLASS(BDL_CDialog))) {
            f->found = true;
            return FALSE;
        }
    }
    return TRUE;
}

} // namespace

// Shared names come first and the build's own names follow. With 14 shared names, position 14
// gives the first of the latter, 17 the fourth, and 18 or a negative value gives null.
const char* afrmContextPopupName(int position)
{
    if (position >= 0 && position < AFR_CTX_EQUIP)
        return kSharedPopups[position];
    if (position >= AFR_CTX_EQUIP && position < AFR_CTX_EQUIP + g_afrCtxKindPopupCount)
        return g_afrCtxKindPopups[position - AFR_CTX_EQUIP];
    return nullptr;
}

const char* afrmContextBasePopup(const char* name, int number)
{
    if (name)
        for (int i = 0; i < g_afrCtxRuleCount; ++i)
            if (RuleHolds(g_afrCtxRules[i], name, number))
                return g_afrCtxRules[i].popup;
    return kSharedPopups[AFR_CTX_COMMON];
}

void afrmContextNames(const char* name, int number, CStringArray* names)
{
    if (!names)
        return;
    names->RemoveAll();
    names->Add(afrmContextBasePopup(name, number));
    // Display order differs from position order: the KIBAN entry is moved ahead of the group
    // entry.
    static const int kOrder[] = {AFR_CTX_NORMAL,  AFR_CTX_DIMENSION, AFR_CTX_TEXT,     AFR_CTX_PART,
                                 AFR_CTX_CONNECT, AFR_CTX_BUZAI,     AFR_CTX_KIBAN,    AFR_CTX_GROUP,
                                 AFR_CTX_GRID,    AFR_CTX_BUILDING,  AFR_CTX_FITTING,  AFR_CTX_LEADER};
    for (int p : kOrder)
        if (SelectionHolds(p))
            names->Add(kSharedPopups[p]);
    // A size of 1 means that only the base pop-up was added, so nothing selected passed a test.
    if (names->GetSize() == 1)
        names->Add(kSharedPopups[AFR_CTX_NOSEL]);
    names->Add(g_afrCtxKindPopups[0]);
}

// Lists positions in ascending order and ignores command rules: the base is the common pop-up
// whatever command runs. The loop needs the constants from AFR_CTX_NORMAL to AFR_CTX_KIBAN to be
// consecutive.
void afrmContextPositions(CByteArray* positions)
{
    if (!positions)
        return;
    positions->RemoveAll();
    positions->Add(AFR_CTX_COMMON);
    for (int p = AFR_CTX_NORMAL; p <= AFR_CTX_KIBAN; ++p)
        if (SelectionHolds(p))
            positions->Add((BYTE)p);
    if (positions->GetSize() == 1)
        positions->Add(AFR_CTX_NOSEL);
    positions->Add(AFR_CTX_EQUIP);
}

BOOL afrmPlanDialogShown()
{
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd())
        return FALSE;
    BGB_CZum* z = bgbZidToPtr(BGB_sCSys.m_wCurZid);
    // The search is made only when the current plan is of kind 1.
    if (!z || agbBase::PlanKind(z) != 1)
        return FALSE;
    // Only windows of the calling thread are searched. The enumeration finishes before returning,
    // so passing the address of a local is sound.
    FindDialog f{main->GetSafeHwnd(), false};
    ::EnumThreadWindows(GetCurrentThreadId(), FindShownDialog, (LPARAM)&f);
    return f.found ? TRUE : FALSE;
}
