// Context lists of the sanitary build: the pop-ups of its menu 131 from
// position 14 on (the two placement pop-ups are one) and the commands that
// choose a base pop-up (no "tanemo" or "reibai" tests; "fureki" routes).
#include "AFR/afr_ctxkind.h"

const char* const g_afrCtxKindPopups[] = {"衛生", "機器・器具－配置方法", "ﾙｰﾃｨﾝｸﾞ－UPDOWN"};
const int g_afrCtxKindPopupCount = 3;

const AFR_CtxRule g_afrCtxRules[] = {
    {{"subset", nullptr}, {602, 606, 607, 608}, "機器・器具－配置方法", false, false},
    {{"route", "fureki"}, {601}, "ﾙｰﾃｨﾝｸﾞ－UPDOWN", true, false},
    {{"froute", nullptr}, {601}, "ﾙｰﾃｨﾝｸﾞ－UPDOWN", true, true},
};
const int g_afrCtxRuleCount = 3;
