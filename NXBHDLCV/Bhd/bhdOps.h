// Inside the figure-handler plug-in: the call of one message, the
// operations that serve it and the shared workers.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "NXBDRIVE/bobj.h"
#include "NXBDRIVE/bhdl.h"
#include "NXBDRIVE/bcnvsink.h"

struct BhdlCall {
    DWORD message;
    void* parameter;
    int extra;
    tagB_FigElem* element;
    B_FigNode* node;    // the current node (NULL for static messages)
    WORD kind;          // the kind whose procedure was called
};
typedef int (*BhdlOp)(const BhdlCall& c);

// Answers and the thread's last error of a refusal.
#define BHDL_DONE 0
#define BHDL_FAIL 0x10000
#define BHDL_HIT  0x30000
#define BHDL_YES  0x40000
int bhdlRefuse();

// Routes one message of a kind (the six procedures call it).
int bhdlRoute(WORD kind, DWORD message, void* parameter, int extra, tagB_FigElem* element);

// Cells of the routing table.
enum BhdlCellType : BYTE {
    BHDL_CELL_DEFAULT = 0,   // not routed: the driver's default handler
    BHDL_CELL_OWN,           // the kind's own operation
    BHDL_CELL_AS289,         // the operation of kind 289
    BHDL_CELL_AS290,         // the operation of kind 290
    BHDL_CELL_ZERO,          // answer 0
    BHDL_CELL_YES,           // answer 0x40000
    BHDL_CELL_DRIVER,        // the driver function of the row
};
struct BhdlRow {
    DWORD code;
    BhdlCellType cell[6];    // kinds 289 to 294
    BhdlOp op[6];            // own operations (NULL: not built yet)
};
const BhdlRow* bhdlFindRow(DWORD code);
const BhdlRow* bhdlTable(int* count);

// Operations.
int bhdlcReadLine(const BhdlCall& c);       // 4 of 289, 291 and 293
int bhdlcReadSpan(const BhdlCall& c);       // 4 of the spans
int bhdlcWrite(const BhdlCall& c);          // 0xC000000B of all kinds
int bhdlcUsedLayer(const BhdlCall& c);      // 0xC0000209 of the lines
int bhdlcNodeSeq(const BhdlCall& c);        // 0xC0000244 to 0xC0000246 of 289
int bhdlcOldSeqAcc(const BhdlCall& c);      // 0xC0000245, 0xC0000246 of 291 and 293

int bhdlcForwardSpans(const BhdlCall& c);   // 1209
int bhdlcCopyMatrix(const BhdlCall& c);     // 0xC0000025 of the lines
int bhdlcScaleHold(const BhdlCall& c);      // 0xC0000038 of the lines
int bhdlcToValueSpan(const BhdlCall& c);    // 1220, 0xC00004C5
int bhdlcToCorrectSpan(const BhdlCall& c);  // 1229, 0xC00004CE
int bhdlcHighlight(const BhdlCall& c);      // 0xC00004C7 of the lines
int bhdlcAttrTest(const BhdlCall& c);       // 0xC000004D of the lines
int bhdlcSpanNonText(const BhdlCall& c);    // 0xC000004A of 290
int bhdlcDelete(const BhdlCall& c);         // 531
int bhdlcPaintTips(const BhdlCall& c);      // 547 of the lines
int bhdlcDeliver(const BhdlCall& c);        // 67
int bhdlcSingleSpan(const BhdlCall& c);     // 0xC0000031
int bhdlcCountDimc(const BhdlCall& c);      // 0xC0000036 of 289
int bhdlcCountAcc(const BhdlCall& c);       // 0xC0000036 of 291

int bhdlcSpanSetText(const BhdlCall& c);    // 81 of the spans
int bhdlcLineSetText(const BhdlCall& c);    // 81 of the lines
int bhdlcSpanPickText(const BhdlCall& c);   // 0xC0000050 of the spans
int bhdlcSpanSetValue(const BhdlCall& c);   // 1220 of the spans
int bhdlcSpanGetValue(const BhdlCall& c);   // 0xC00004C5 of the spans
int bhdlcSpanPtOnAux(const BhdlCall& c);    // 1209 of 290 and 292
int bhdlcSpanCrctSet(const BhdlCall& c);    // 1229 of the spans
int bhdlcSpanCrctGet(const BhdlCall& c);    // 0xC00004CE of the spans
int bhdlcSpanCrctSelect(const BhdlCall& c); // 0xC000023A of the spans
int bhdlcSpanMake(const BhdlCall& c);       // 3 of the spans
int bhdlcSpanCreate(const BhdlCall& c);     // 6 of the spans
int bhdlcSpanElem(const BhdlCall& c);       // 65539 of 290
int bhdlcSpanGeometry(const BhdlCall& c);   // 65540 and 0xC0010005 of 290 and 292
int bhdlcResync(const BhdlCall& c);         // 0x800004D4 of the lines
int bhdlcOxel(const BhdlCall& c);           // 0xC000025C of all kinds
int bhdlcSxf(const BhdlCall& c);            // 584 of the lines

// Shared span workers. The span object is the one of the current span's
// kind, set over the current span and its line.
std::string bhdlcSubHalfDigit(const char* text);
int bhdlcSubSetText(BHDL_DimcTextParm* rec, BHDL_CDimMotifBase& span);
int bhdlcSubPickText(BHDL_DimcTextParm* rec, BHDL_CDimMotifBase& span);
int bhdlcSubSetValue(BHDL_DimcValueParm* rec, B_FigNode* spanNode, BHDL_CDimMotifBase& span);
int bhdlcSubGetValue(BHDL_DimcValueParm* rec, BHDL_CDimMotifBase& span, BOOL addBase);
int bhdlcSubPtOnAux(BHDL_PtOnAuxParm* rec, BHDL_CDimMotifBase& span);
// Size of one unit in millimetres; raises the standard exception for an
// invalid code.
double bhdlcSubUnitFactor(int code);
// A distance from the design unit into the drawing's unit.
double bhdlcSubUnitToZum(double distance, int designUnit, BGB_CZum* zum);
int bhdlCrctSet(BHDL_DimcCorrectParm* rec, BHDL_CDimMotifBase& span);
int bhdlCrctGet(BHDL_DimcCorrectParm* rec, BHDL_CDimMotifBase& span);
int bhdlCrctSelect(const BhdlCall& c, BHDL_CDimMotifBase& span);
int bhdlcSubMake(const BhdlCall& c, BHDL_CDimMotifBase& span);
int bhdlcSubCreate(const BhdlCall& c, BHDL_CDimMotifBase& span);
int bhdlcSubSetGeometry(const BhdlCall& c, BHDL_CDimMotifBase& span, BOOL keepHonoured);

// End-symbol forms of a span for previews. D the dimension-line form
// (segment or point), the attribute, the base polyline (P0 P1 P2), the
// scale factor, the second-end-only flag, the last-span flag, the first-
// span flag (with the last flag: a one-span line, whose symbols may be
// reversed) and the output list (emptied first). The number of forms.
int bhdlcSubMakeTip(const B_FigNode* aux, const B_CFigAttrDimDX& attr, const B_FigAttrTipJacic* tipAttr,
                    const double base[6], double k, BOOL secondOnly, BOOL last, BOOL first,
                    std::vector<B_FigNode*>& out);

// Runs f with the span object of the current span's kind.
template <class F>
int bhdlWithSpan(const BhdlCall& c, F f)
{
    B_FigNode* line = c.node ? c.node->Parent() : nullptr;
    switch (c.kind) {
    case 292: {
        BHDL_CDimAccMotif s;
        s.SetDimMotif(line, c.node);
        return f(s);
    }
    case 294: {
        BHDL_CDimStrMotif s;
        s.SetDimMotif(line, c.node);
        return f(s);
    }
    default: {
        BHDL_CDimDxMotif s;
        s.SetDimMotif(line, c.node);
        return f(s);
    }
    }
}

// Shared workers of the record sequences for older readers.
// Dimension-line clipping of a span (the pieces of its dimension line
// outside the given end symbols and text boxes go to pieces): 0 use the
// line whole, -1 nothing remains, n > 0 the number of pieces.
int bhdlcSubClipAux(std::vector<B_FigNode*>& pieces, BHDL_CDimMotifBase& span,
                    const std::vector<B_FigNode*>& tips, int textFlag);
// The 208-byte text attribute of a line as every writer files it (under
// BHDL_ATTR_TEXT_STORE, with the file copy of its text-direction state).
int bhdlcMakeTextAttr(BFG_CNodeSeq* ns, const B_FigAttrDimStringDX& text);
// Attributes of a cumulative or line-less line in the old layout, after its
// group head (which carries the head record).
int bhdlcWriteOldAttr(BFG_CNodeSeq* ns, B_FigNode* line);
// One span of a cumulative or line-less line in the old layout; the forms
// the span's group leaves out go to collected.
int bhdlcWriteOldSpan(BFG_CNodeSeq* ns, BHDL_CDimMotifBase& span, std::vector<B_FigNode*>& collected);
// Writes each collected form as its own group (texts as strings when
// textsAsStrings).
int bhdlcWriteCollected(BFG_CNodeSeq* ns, std::vector<B_FigNode*>& collected, BOOL textsAsStrings);
// A form as its own group (MakeGrp, its standard attribute, MakeForm,
// MakeDeli), with attribute-word bits cleared.
int bhdlcWriteFormGroup(BFG_CNodeSeq* ns, const B_FigNode* form, DWORD clearBits);
// A form as a form record of the older readers.
int bhdlcMakeForm(BFG_CNodeSeq* ns, const B_FigNode* form);

// Debug record of a failure in a source file.
void bhdlDebugError(const char* file, int line);
