// Operations that only pass a message on to the spans or children of a
// chain dimension line, and the small answers of the lines.
#include "bhdOps.h"
#include "NXBDRIVE/BFG_CAlt.h"

namespace {

// The same message and parameter to every span, in child order; the first
// answer that is not 0 ends the round.
int ToSpans(B_FigNode* node, DWORD message, void* parameter)
{
    if (!node) return 0;
    for (B_FigNode* c = node->child; c; c = c->next) {
        if (!bhdlIsSpanKind(c->Kind())) continue;
        int r = bobjSend(c, message, parameter);
        if (r != 0) return r;
    }
    return 0;
}

int ToChild(B_FigNode* node, int n, DWORD message, void* parameter)
{
    if (!node || n < 0) return 0;
    B_FigNode* child = bfigNodeChild(node, n);
    if (!child) return 0;
    return bobjSend(child, message, parameter);
}

}  // namespace

int bhdlcForwardSpans(const BhdlCall& c) { return ToSpans(c.node, c.message, c.parameter); }

int bhdlcCopyMatrix(const BhdlCall& c)
{
    if (!c.node || (c.node->kind & B_FIGFLAG_MARK)) return 0;
    return ToSpans(c.node, c.message, c.parameter);
}

int bhdlcScaleHold(const BhdlCall& c)
{
    const BHDL_ScaleHoldParm* p = (const BHDL_ScaleHoldParm*)c.parameter;
    if (!p) return bhdlRefuse();
    if (p->nDefault) return bobjDefHandler(c.message, c.parameter, c.extra, c.element);
    if (p->nHold <= 0 || !c.node || (c.node->kind & B_FIGFLAG_MARK)) return 0;
    return ToSpans(c.node, c.message, c.parameter);
}

// Span n of a record: only 1 <= n <= the number of spans, and a child of a
// span kind, is sent the message; anything else is refused.
static int ToSpanN(B_FigNode* node, int n, DWORD message, void* parameter)
{
    int spans = 0;
    for (B_FigNode* ch = node ? node->child : nullptr; ch; ch = ch->next)
        if (bhdlIsSpanKind(ch->Kind())) ++spans;
    B_FigNode* child = (n >= 1 && n <= spans) ? bfigNodeChild(node, n) : nullptr;
    if (!child || !bhdlIsSpanKind(child->Kind())) return bhdlRefuse();
    return bobjSend(child, message, parameter);
}

int bhdlcToValueSpan(const BhdlCall& c)
{
    const BHDL_DimcValueParm* p = (const BHDL_DimcValueParm*)c.parameter;
    if (!p) return bhdlRefuse();
    return ToSpanN(c.node, p->nSpan, c.message, c.parameter);
}

int bhdlcToCorrectSpan(const BhdlCall& c)
{
    const BHDL_DimcCorrectParm* p = (const BHDL_DimcCorrectParm*)c.parameter;
    if (!p) return bhdlRefuse();
    return ToSpanN(c.node, p->nSpan, c.message, c.parameter);
}

int bhdlcHighlight(const BhdlCall& c)
{
    int* p = (int*)c.parameter;
    if (!p) return bhdlRefuse();
    return ToChild(c.node, p[0], c.message, p + 1);
}

int bhdlcAttrTest(const BhdlCall& c)
{
    if (!c.node) return 0;
    for (B_FigNode* ch = bfigNodeChild(c.node, 1); ch; ch = ch->next)
        if (bobjSend(ch, c.message, c.parameter) == BHDL_YES) return BHDL_YES;
    return 0;
}

int bhdlcSpanNonText(const BhdlCall& c)
{
    if (!c.node) return 0;
    for (B_FigNode* ch = bfigNodeChild(c.node, 1); ch; ch = ch->next)
        if (ch->Kind() != B_FIGKIND_TEXT) bobjSend(ch, c.message, c.parameter);
    return 0;
}

int bhdlcDelete(const BhdlCall& c)
{
    if (!c.node) return 0;
    BFG_CAlt alt;
    alt.Begin(c.node, c.message);
    bobjDelete(c.node, 0);
    alt.End();
    return 0;
}

int bhdlcPaintTips(const BhdlCall& c)
{
    const DWORD* p = (const DWORD*)c.parameter;
    if (p && p[0]) return bobjDefHandler(c.message, c.parameter, c.extra, c.element);
    return 0;
}

int bhdlcDeliver(const BhdlCall& c)
{
    bhdlDeliver(c.parameter);
    return 0;
}

int bhdlcSingleSpan(const BhdlCall& c) { return bfigNodeChild(c.node, 2) ? 0 : BHDL_YES; }

int bhdlcCountDimc(const BhdlCall& c)
{
    int* counter = (int*)c.parameter;
    if (!counter) return bhdlRefuse();
    *counter += 3 * bfigGetChildren(c.node) - 2;
    return 0;
}

int bhdlcCountAcc(const BhdlCall& c)
{
    int* counter = (int*)c.parameter;
    if (!counter) return bhdlRefuse();
    *counter += 2 * bfigGetChildren(c.node) - 1;
    return 0;
}
