// What the two builds' context lists differ in (afr_ctx.h): the pop-ups of
// menu 131 from position 14 on, and the commands that choose a base pop-up.
// The air-conditioning tables are in afr_ctx.cpp, the sanitary ones in
// SFR/sfr_ctx.cpp.
#pragma once
#include <windows.h>
#include "eqKind.h"

// A command that chooses a base pop-up: one of its names (the second may
// be NULL) with one of its numbers (0 ends the list), and whether the
// drawing-mode byte must be nonzero and the routing dialog open.
struct AFR_CtxRule {
    const char* names[2];
    int numbers[4];
    const char* popup;
    bool needsMode;
    bool needsDialog;
};

// The pop-ups of menu 131 from position 14 on (the equipment's own first).
extern const char* const g_afrCtxKindPopups[];
extern const int g_afrCtxKindPopupCount;
// The base-pop-up rules, tried in order.
extern const AFR_CtxRule g_afrCtxRules[];
extern const int g_afrCtxRuleCount;
