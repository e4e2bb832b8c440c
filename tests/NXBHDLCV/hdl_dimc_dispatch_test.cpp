// Every cell of the continuous dimension line and span that this plug-in
// fills, with the answer its operation gives for a real parameter: a table
// over the shared fixtures (a line with n spans, with a correction, with
// measured texts).
#include "hdl_chain_fixture.h"
#include "NXBDRIVE/bdsp.h"
#include <functional>

using namespace hdltest;

namespace {

struct Ctx {
    ChainDrawing& d;
    B_FigNode* line;
    // Child 0 of a line is its base polyline, so spans count from 1 here but from 0 in SpanOf and
    // Seg: Span(2) is the same span as SpanOf(line, 1).
    B_FigNode* Span(int n) const { return bfigNodeChild(line, n); }
};

struct Cell {
    // Serves the failure text and the choice of the last-error check only. Each sender names its
    // message itself, so a change here does not change what is sent.
    DWORD code;
    const char* what;
    ChainSpec fixture;
    // Builds its parameter on its own stack and returns the answer. The two creation senders get a
    // node and not an answer, so they turn null into 0x10000 and a node into 0.
    std::function<int(Ctx&)> send;
    // Compared exactly. A 0 does not prove that the line changed: the rescale with equal scales
    // answers 0 as well.
    int answer;
};

// P is deduced from the parameter's address. A bare nullptr has no pointer type to deduce from,
// which is why the cells without a parameter cast it to void*.
template <class P>
int ToLine(Ctx& c, DWORD code, P* p)
{
    return bobjSend(c.line, code, p);
}

// Reports each point as not moved and leaves its coordinates alone, so the parametric cell asks
// for a transform that changes nothing.
struct Trans : BOB_CPtTransParm {
    int TransPt(tagRPT*) override { return 0; }
};
struct Split : BHDL_SplitParm {};
struct Pick : BHDL_PlanPickParm {
    int Test(const tagRPT&) override { return 1; }
};

// The initialisers are positional (number of spans, measured texts, correction), so they depend on
// the member order of ChainSpec. The constants stand at namespace scope so that senders without a
// capture can use them.
const ChainSpec kPlain{3};
const ChainSpec kMeasured{3, TRUE};
const ChainSpec kCorrected{3, FALSE, TRUE};
const ChainSpec kOne{1};

TEST(DimcDispatch, FilledCellsAnswerAsTheirOperationsSay)
{
    Register();
    // Lies far from the chain, whose points run from x = 0 to 300 with the dimension line at y =
    // 20. The clip and span-hit senders capture it by reference, so it must outlive the table.
    tagRPT away[2] = {{900, 900}, {901, 901}};
    const Cell cells[] = {
        {0x6, "create: two points of one projection", kPlain,
         [](Ctx& c) {
             BHDL_CDimcDxLineParm r = ChainRecord(c.d.zum, kPlain);
             // Both points project to x = 5 on the horizontal dimension line, which leaves no
             // length to measure.
             const tagRPT p[2] = {{5, 0}, {5, 9}};
             r.SetPoints(p, 2);
             return bobjCreate(c.d.sheet, B_FIGKIND_DIMC, 6, &r, 0) ? 0 : (int)0x10000;
         },
         0x10000},
        {0x3, "copy", kPlain,
         [](Ctx& c) {
             B_ObjCopyRec r{c.line, FALSE};
             return bobjCreate(c.d.sheet, B_FIGKIND_DIMC, 3, &r, 1) ? 0 : (int)0x10000;
         },
         0},
        {0xE00004BF, "preview", kPlain,
         [](Ctx& c) {
             BHDL_CDimcDxLineParm r = ChainRecord(c.d.zum, kPlain);
             B_CFormList l;
             r.list = &l;
             return bobjSendStatic(B_FIGKIND_DIMC, c.d.sheet, 0xE00004BF, &r);
         },
         0},
        {0x225, "placement", kPlain, [](Ctx& c) { return ToLine(c, 549, (void*)nullptr); }, 0},
        {0x2E, "add points", kPlain,
         [](Ctx& c) {
             B_CAEAR<tagRPT> a(1, 1);
             // x = 50 falls inside the first span (0 to 100), so this is a new dimension point and
             // not a duplicate of an existing one.
             tagRPT p{50, 0};
             a.Add(&p);
             BHDL_DimPtParm r{&a, nullptr};
             return ToLine(c, 46, &r);
         },
         0},
        {0x4B4, "join a negative index", kPlain,
         [](Ctx& c) {
             int i = -1;
             return ToLine(c, 1204, &i);
         },
         0x10000},
        {0x4B4, "join span 0", kPlain,
         [](Ctx& c) {
             int i = 0;
             return ToLine(c, 1204, &i);
         },
         0},
        {0xC00004D5, "flip permission with measured texts", kMeasured,
         [](Ctx& c) { return ToLine(c, 0xC00004D5, (void*)nullptr); }, 0x40000},
        {0xC00004D5, "flip permission", kPlain, [](Ctx& c) { return ToLine(c, 0xC00004D5, (void*)nullptr); }, 0},
        {0x4D6, "flip", kPlain, [](Ctx& c) { return ToLine(c, 1238, (void*)nullptr); }, 0},
        {0x18, "split", kPlain,
         [](Ctx& c) {
             Split s;
             // A vertical segment from y = 30 down to y = 0 that crosses the dimension line at
             // (150, 20), the middle of the second span.
             double g[4] = {150, 30, 150, 0};
             std::copy(g, g + 4, s.seg);
             return ToLine(c, 24, &s);
         },
         0},
        {0xC0000030, "end test on a dimension point", kPlain,
         [](Ctx& c) {
             // Only the position along the dimension line counts: x = 200 is a dimension point,
             // and the 3 below it does not matter.
             tagRPT p{200, -3};
             return ToLine(c, 0xC0000030, &p);
         },
         0x40000},
        {0xC0000030, "end test between", kPlain,
         [](Ctx& c) {
             tagRPT p{150, -3};
             return ToLine(c, 0xC0000030, &p);
         },
         0},
        {0x1C, "parametric transform", kPlain,
         [](Ctx& c) {
             Trans t;
             return ToLine(c, 28, &t);
         },
         0},
        {0x4BD, "dimension line through a point", kPlain,
         [](Ctx& c) {
             BHDL_AuxPosParm p;
             // 50 past the last dimension point at x = 300, so the line has to be pulled out.
             p.pt = {350, 20};
             return ToLine(c, 1213, &p);
         },
         0},
        {0x1B, "handle", kPlain,
         [](Ctx& c) {
             BHDL_DragParm p;
             // Equal points on the first quarter of an extension line still count as a request to
             // stretch it, not as an empty drag.
             p.from = {100, 3};
             p.to = {100, 3};
             return ToLine(c, 27, &p);
         },
         0},
        {0x4CA, "text mirror", kPlain,
         [](Ctx& c) {
             BHDL_TextMoveParm p;
             p.flags = 1;
             return ToLine(c, 1226, &p);
         },
         0},
        {0x214, "magnify", kPlain,
         [](Ctx& c) {
             BHDL_MagnifyParm p;
             p.fx = p.fy = 2;
             return ToLine(c, 532, &p);
         },
         0},
        {0x1FB, "rescale with equal scales", kPlain,
         [](Ctx& c) {
             BHDL_ScaleParm p;
             return ToLine(c, 507, &p);
         },
         0},
        {0x15, "transform with a span that cannot be updated", kPlain,
         [](Ctx& c) {
             // Child 3 of a span is its dimension line. With a text in its place the middle span
             // cannot be updated, and its refusal becomes the answer of the whole line.
             bfrmAltReplace(bfigNodeChild(c.Span(2), 3), bhdlNewText(0, 0, 1, 0, "x", ""));
             return ToLine(c, 21, (void*)nullptr);
         },
         0x10000},
        {0x3A, "colour", kCorrected,
         [](Ctx& c) {
             // The width field is 0, but B_OBJ_SETWIDTH is not among the flags, so only the colour
             // is asked for.
             B_ObjColorWidthRec r{0, 3, B_OBJ_SETCOLOR};
             return ToLine(c, 58, &r);
         },
         0},
        {0x4C3, "dimension attribute", kPlain,
         [](Ctx& c) {
             BOB_CDimcDxAttr r;
             return ToLine(c, 1219, &r);
         },
         0},
        {0xC0000217, "figure information", kPlain,
         [](Ctx& c) {
             BOB_CFigInfoParm r;
             return ToLine(c, 0xC0000217, &r);
         },
         0},
        {0xC000024E, "select with a snap point", kPlain,
         [](Ctx& c) {
             BHDL_SelSnapParm r;
             return ToLine(c, 0xC000024E, &r);
         },
         0},
        {0xC00004BA, "design-text pick", kPlain,
         [](Ctx& c) {
             Pick p;
             double b[8];
             bfrmTextBox(SpanOf(c.line, 1).GetPlan(), b);
             // A 0.1 wide square just inside the first corner of the second span's design text,
             // taken from the real text box so that it hits whatever the text's size.
             p.region[0] = {b[0] + 0.1, b[1] + 0.1};
             p.region[1] = {b[0] + 0.2, b[1] + 0.2};
             return ToLine(c, 0xC00004BA, &p);
         },
         0},   // both extension lines accepted
        {0xC0000247, "structure check", kPlain, [](Ctx& c) { return ToLine(c, 0xC0000247, (void*)nullptr); }, 0},
        {0x2B, "clip", kPlain,
         [&](Ctx& c) {
             BOB_ClipParm p;
             p.area[0] = away[0];
             p.area[1] = away[1];
             return ToLine(c, 43, &p);
         },
         0},
        {0x1D, "explode", kOne, [](Ctx& c) { return ToLine(c, 29, (void*)nullptr); }, 0},
        // The span.
        {0xC0000009, "span display data", kPlain,
         [](Ctx& c) {
             BDP_CMakeDspDat d;
             return bobjSend(c.Span(1), 0xC0000009, &d);
         },
         0},
        {0x15, "span transform without a dimension line", kPlain,
         [](Ctx& c) {
             bfrmAltReplace(bfigNodeChild(c.Span(1), 3), bhdlNewText(0, 0, 1, 0, "x", ""));
             return bobjSend(c.Span(1), 21, nullptr);
         },
         0x10000},
        {0x4B4, "span takes over the next span", kPlain, [](Ctx& c) { return bobjSend(c.Span(1), 1204, nullptr); }, 0},
        {0xC00004C8, "span hit with the turned line", kPlain,
         [](Ctx& c) {
             BHDL_RegionHitParm h;
             // A window around (150, 20), the middle of the dimension line of Span(2), which runs
             // from x = 100 to 200.
             h.rect[0] = {140, 18};
             h.rect[1] = {160, 22};
             return bobjSend(c.Span(2), 0xC00004C8, &h);
         },
         0x30000},
        {0xC00004C9, "span hit", kPlain,
         [&](Ctx& c) {
             BHDL_RegionHitParm h;
             h.rect[0] = away[0];
             h.rect[1] = away[1];
             return bobjSend(c.Span(2), 0xC00004C9, &h);
         },
         0},
        {0xC000004D, "span attribute test", kPlain,
         [](Ctx& c) {
             BHDL_AttrTestParm p{[](B_FigNode*, void*) { return 1; }, nullptr};
             return bobjSend(c.Span(1), 0xC000004D, &p);
         },
         0x40000},
        {0xC0000247, "span with three children", kOne,
         [](Ctx& c) {
             // Freeing the dimension line leaves the span one child short, which the structure
             // check has to refuse.
             bfigFreeNode(bfigNodeChild(c.Span(1), 3));
             return bobjSend(c.Span(1), 0xC0000247, nullptr);
         },
         0x10000},
        {0xC0000068, "conversion output", kPlain,
         [](Ctx& c) {
             BOB_CMakeCnvParm p;
             return bobjSend(c.Span(1), 0xC0000068, &p);
         },
         0},
        {0x225, "placement of a span", kPlain, [](Ctx& c) { return bobjSend(c.Span(1), 549, nullptr); }, 0},
    };
    for (const Cell& cell : cells) {
        // A new drawing and chain for each cell, because many senders change or damage the line
        // and the next cell must not see that.
        ChainDrawing d;
        B_FigNode* line = MakeChain(d, cell.fixture);
        ASSERT_NE(line, nullptr);
        Ctx c{d, line};
        // Cleared after the chain is built, so that a code left by the set-up or an earlier cell
        // cannot satisfy the check below.
        SetLastError(0);
        int answer = cell.send(c);
        EXPECT_EQ(answer, cell.answer) << std::hex << cell.code << " " << cell.what;
        // Refused requests leave the thread's last error (checks and
        // transforms answer without it).
        if (answer == 0x10000 && (cell.code == 0x6 || cell.code == 0x4B4)) {
            // Reached by the refused creation and the join with a negative index. The damaged
            // transforms and the three-child check answer 0x10000 too, but under other codes.
            EXPECT_EQ(GetLastError(), 0x21000002u) << cell.what;
        }
    }
}

}  // namespace
