// Inside the figure-handler plug-in: the call of one message, the
// operations that serve it and the shared workers.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "NXBDRIVE/bobj.h"
#include "NXBDRIVE/bhdl.h"
#include "NXBDRIVE/bcnvsink.h"
#include "NXBDRIVE/BOB_Parm.h"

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


// ---- dimension point lists
// Per input point: the point, its projection on the measuring line (the
// line through the point parallel to P0-P2 crossed with the line P0-P1)
// and its input index. Sorted by the quadrant of the measuring direction
// (up to 45 degrees x ascending, up to 135 y ascending, up to 225 x
// descending, up to 315 y descending, above x ascending); ties keep the
// input order.
struct BHDL_DimPt {
    tagRPT pt;
    tagRPT proj;
    int index;
};
class BHDL_CDimPtList {
public:
    explicit BHDL_CDimPtList(const tagRPT base[3]);
    void Add(const tagRPT& pt);
    void Sort();
    int GetCount() const { return (int)m_pts.size(); }
    const BHDL_DimPt& GetAt(int i) const { return m_pts[(size_t)i]; }
    // TRUE when the projections of entries i and j coincide.
    BOOL SameProj(int i, int j) const;
    tagRPT Project(const tagRPT& pt) const;

private:
    double Key(const tagRPT& p) const;
    tagRPT m_base[3];
    double m_angle;
    std::vector<BHDL_DimPt> m_pts;
};

// ---- plane helpers of the handlers
inline tagRPT bhdlcSub(const tagRPT& a, const tagRPT& b) { return tagRPT{a.x - b.x, a.y - b.y}; }
inline double bhdlcDot(const tagRPT& a, const tagRPT& b) { return a.x * b.x + a.y * b.y; }
inline double bhdlcCross(const tagRPT& a, const tagRPT& b) { return a.x * b.y - a.y * b.x; }
// Where the line through p along u crosses the line through a along d;
// FALSE when they are parallel.
BOOL bhdlcCrossLines(const tagRPT& p, const tagRPT& u, const tagRPT& a, const tagRPT& d, tagRPT* out);
double bhdlcDist(const tagRPT& a, const tagRPT& b);
BOOL bhdlcSame(const tagRPT& a, const tagRPT& b);

// ---- helpers of the chain dimensions
// The spans of a line (its children of the span kinds), in order.
std::vector<B_FigNode*> bhdlcSpans(B_FigNode* line);
// The measured point of an extension line: a point form its point, else
// its start moved back along it by the gap.
tagRPT bhdlcMeasPt(const B_FigNode* pull, double gap);
// Start and end point of a form: a point form its point, a segment its
// ends, a polyline its first and last point; any other form raises the
// standard exception.
tagRPT bhdlcFormStart(const B_FigNode* form);
tagRPT bhdlcFormEnd(const B_FigNode* form);
// Position of a point against a segment: 2 beyond the end, 1 before the
// start, 0 between.
int bhdlcPtPos(const tagRPT& pt, const tagRPT& s, const tagRPT& e);
// The first span's start and the last span's end of the chain's dimension
// line (real: the real dimension line); the number of spans.
int bhdlcChainAux(B_FigNode* line, BOOL real, tagRPT* s, tagRPT* e);
int bhdlcSpanCount(B_FigNode* line);
B_FigNode* bhdlcSpanAt(B_FigNode* line, int index);
int bhdlcSpanIndex(B_FigNode* line, B_FigNode* span);
// A unit vector (the vector itself when its length is zero).
tagRPT bhdlcUnit(double x, double y);
// Near vertical: 60 to 120 or 240 to 300 degrees.
BOOL bhdlcIsVertical(double degrees);
double bhdlcAngle(double x, double y);   // degrees, 0 to 360
// An element update: message 65539 with an optimised copy of the form to
// the span, or the form listed when its attribute does not carry
// 0x40000000 (and the list is given).
void bhdlcUpdateElem(B_FigNode* span, int elem, const B_FigNode* form, B_CFormList* list);
// The scale factor of the drawing of a sheet.
double bhdlcZumScale(BGB_CSheet* sheet);
// Layer test of a line: its base polyline's layer is the current layer or
// its two-bit state is 3.
BOOL bhdlcIsEditable(B_FigNode* line);
// Base points (P0, P1, P2) of a line; FALSE when its child 0 is no base
// polyline.
BOOL bhdlcBase(B_FigNode* line, tagRPT b[3]);
// P1 and P2 at unit distance from P0 (P0 -> P1 of no length stays).
void bhdlcNormalise(tagRPT b[3]);
// The base polyline becomes b (same attribute, flag 0x40000000), recorded.
void bhdlcSetBase(B_FigNode* line, const tagRPT b[3]);
// The length of a text: the diagonal of its box; 0 for an absent or
// hidden text.
double bhdlcTextLength(const B_FigNode* text);
// The design-value text of a length (front, value, back).
std::string bhdlcDesignValueText(double length, const B_CFigAttrDimDX& attr, B_FigNode* line, BGB_CSheet* target);
// Places a design text on the segment S; FALSE when S has no length.
BOOL bhdlcPlaceText(B_FigNode* text, const double S[4], const B_CFigAttrDimDX& attr, double k, BOOL mirror,
                    B_FigNode* line, BGB_CSheet* sheet);
// Takes a span out of its line inside the open alteration (undoable).
void bhdlcRemoveSpan(B_FigNode* span);
// Re-join of the spans after a transform (kind 289; others only the
// rebuild): a later span's extension line 2 is the preceding span's
// extension line 1 again, and every span is updated (a design value taken
// from the dimension line, as after a rescale, follows its new length);
// the rebuild's answer.
int bhdlcRejoin(B_FigNode* line, DWORD message);

// ---- the transform parameter handed to a span by the parametric
// transform of its line (65540 executes, 0xC0010005 previews): the
// caller's transform object, the drawing, its scale factor, attribute 0 of
// the line, the span's new index and its new segment record (the
// projections and the points of its two dimension points, start first).
// Its receiver hands preview forms to the caller's transform object.
struct BHDL_DimcSegRec {
    tagRPT proj[2];
    tagRPT pt[2];
};
class BHDL_CDimcDxTransParm : public BHDL_DimcGeomParm, public BHDL_FormReceiver {
public:
    BHDL_CDimcDxTransParm(BOB_CPtTransParm* trans, BGB_CZum* zum, double k, const B_FigAttrDimDX& attr0, int index,
                          const BHDL_DimcSegRec& seg);
    int Receive(const B_FigNode* form) override { return m_pTrans ? m_pTrans->AddForm(form) : 0; }
    BOB_CPtTransParm* m_pTrans;
    BGB_CZum* m_pZum;
    double m_k;
    B_FigAttrDimDX m_attr0;
    int m_nIndex;
    BHDL_DimcSegRec m_seg;
};

// Operations of the continuous dimension line.
int bhdlcDimcCreate(const BhdlCall& c);     // 6 of 289
int bhdlcDimcCopy(const BhdlCall& c);       // 3 of 289 (and 293)
int bhdlcDimcPreview(const BhdlCall& c);    // 0xE00004BF
int bhdlcDimcPlacement(const BhdlCall& c);  // 549 of 289
int bhdlcDimcAddPoints(const BhdlCall& c);        // 46
int bhdlcDimcAddPointsPreview(const BhdlCall& c); // 0xC0000032
int bhdlcDimcDelPoint(const BhdlCall& c);         // 47
int bhdlcDimcDelPointPreview(const BhdlCall& c);  // 0xC0000033
int bhdlcDimcJoin(const BhdlCall& c);             // 1204 of 289
int bhdlcSpanJoin(const BhdlCall& c);             // 1204 of 290
int bhdlcDimcSplit(const BhdlCall& c);            // 24
int bhdlcDimcFlip(const BhdlCall& c);             // 1238
int bhdlcDimcFlipCheck(const BhdlCall& c);        // 0xC00004D5
int bhdlcDimcAlign(const BhdlCall& c);            // 1207, 0xC00004B8
int bhdlcDimcParamTrans(const BhdlCall& c);       // 28, 0xC000002A
int bhdlcDimcAuxPos(const BhdlCall& c);           // 1213, 0xC00004BE
int bhdlcDimcEndTest(const BhdlCall& c);          // 0xC0000030
int bhdlcDimcPick(const BhdlCall& c);             // 27, 0xC0000029
int bhdlcDimcDrag(const BhdlCall& c);             // 1211, 0xC00004BC
int bhdlcDimcMoveTexts(const BhdlCall& c);        // 1226, 0xC00004CB
int bhdlcDimcTransform(const BhdlCall& c);        // 21, 90, 507, 532, 596 of the lines
int bhdlcSubChangeScale(const BhdlCall& c);       // 508
int bhdlcDimcStretch(const BhdlCall& c);          // 591, 0xC0000250
int bhdlcDimcColor(const BhdlCall& c);            // 58 of the lines
int bhdlcDimcTextAttr(const BhdlCall& c);         // 82 of the lines
int bhdlcDimcDimAttr(const BhdlCall& c);          // 1219 of the lines
int bhdlcSubGetAttr(const BhdlCall& c);           // 0xC00004C2
int bhdlcDimcLayerTidy(const BhdlCall& c);        // 595
int bhdlcDimcSelSnap(const BhdlCall& c);          // 0xC000024E
int bhdlcDimcSnap(const BhdlCall& c);             // 0xC000024D
int bhdlcDimcSelElem(const BhdlCall& c);          // 0xC000004C
int bhdlcDimcTextList(const BhdlCall& c);         // 0xC00004C6
int bhdlcDimcHitSearch(const BhdlCall& c);        // 0xC00004C8, 0xC00004C9 of the lines
int bhdlcDimcPlanPick(const BhdlCall& c);         // 0xC00004BA of the lines
int bhdlcDimcOutline(const BhdlCall& c);          // 0xC0000048 of 289
int bhdlcDimcCheck(const BhdlCall& c);            // 0xC0000247 of the lines
int bhdlcDimcDraftCheck(const BhdlCall& c);       // 0xC0000258
int bhdlcDimcAddForm(const BhdlCall& c);          // 0xC0010006 of 289
int bhdlcSubFigInfo(const BhdlCall& c);           // 0xC0000217
int bhdlcDimcClip(const BhdlCall& c);             // 43
int bhdlcDimcExplode(const BhdlCall& c);          // 29

// Operations of the spans.
int bhdlcSpanTransform(const BhdlCall& c);        // 21
int bhdlcSpanXYScale(const BhdlCall& c);          // 596
int bhdlcSpanMagnify(const BhdlCall& c);          // 532
int bhdlcSpanSheetScale(const BhdlCall& c);       // 90
int bhdlcSpanScale(const BhdlCall& c);            // 507
int bhdlcSpanColor(const BhdlCall& c);            // 58
int bhdlcSpanTextAttr(const BhdlCall& c);         // 82
int bhdlcSpanDimAttr(const BhdlCall& c);          // 1219
int bhdlcSpanPaint(const BhdlCall& c);            // 547
int bhdlcSpanPlacement(const BhdlCall& c);        // 549
int bhdlcSpanDisplay(const BhdlCall& c);          // 0xC0000009
int bhdlcSpanMatxCopy(const BhdlCall& c);         // 0xC0000025
int bhdlcSpanNear(const BhdlCall& c);             // 0xC0000037
int bhdlcSpanScaleHold(const BhdlCall& c);        // 0xC0000038
int bhdlcSpanElemForms(const BhdlCall& c);        // 0xC0000047
// The box of the shown elements of every span of a line (a text by its
// box, a circle or arc by its square); FALSE when none is shown.
BOOL bhdlcShownExtent(B_FigNode* line, double ext[4]);
// A copy of the span, set on s, placed for a scale hold's target sheet:
// by the record's transform when the target is another drawing, else by
// the change of interval; nullptr when it cannot be placed.
B_FigNode* bhdlcHeldSpanCopy(const BHDL_ScaleHoldParm* p, BHDL_CDimMotifBase& real, BHDL_CDimMotifBase& s,
                             BGB_CSheet** target);
// A span's element forms with their layers to the callback: extension line
// 1, extension line 2 when pull2, the dimension line (or its end point)
// unless the record leaves it out, the three texts.
void bhdlcGiveElemForms(BHDL_FormCallParm* p, BHDL_CDimMotifBase& s, BOOL pull2);
int bhdlcSpanOutline(const BhdlCall& c);          // 0xC0000048
int bhdlcSpanIntersect(const BhdlCall& c);        // 0xC0000049
int bhdlcSpanAttrTest(const BhdlCall& c);         // 0xC000004D
int bhdlcSpanMakeCnv(const BhdlCall& c);          // 0xC0000068
int bhdlcSpanCheck(const BhdlCall& c);            // 0xC0000247
int bhdlcSpanPlanPick(const BhdlCall& c);         // 0xC00004BA
int bhdlcSpanHighlight(const BhdlCall& c);        // 0xC00004C7
int bhdlcSpanRegionHitTurned(const BhdlCall& c);  // 0xC00004C8
int bhdlcSpanRegionHit(const BhdlCall& c);        // 0xC00004C9

// Workers shared with the other kinds.
int bhdlcSubHitPart(BHDL_CDimMotifBase& span, const tagRPT& pt, int* elem);
int bhdlcSubMoveTexts(const BhdlCall& c, BHDL_CDimMotifBase& span);
int bhdlcSubSheetScale(const BhdlCall& c, BHDL_CDimMotifBase& span);
int bhdlcSubScale(const BhdlCall& c, BHDL_CDimMotifBase& span);
int bhdlcSubColor(const BhdlCall& c, BHDL_CDimMotifBase& span);
int bhdlcSubTextAttr(const BhdlCall& c, BHDL_CDimMotifBase& span);
int bhdlcSubRegionHit(BHDL_RegionHitParm* rec, BHDL_CDimMotifBase& span);
int bhdlcSubPlanPick(BHDL_PlanPickParm* rec, BHDL_CDimMotifBase& span, BOOL accFlag);
int bhdlcSubMakeCnv(BOB_CMakeCnvParm* target, BHDL_CDimMotifBase& span);
// A blank text: nothing but white space.
BOOL bhdlcIsBlank(const B_FigNode* t);
// A plain figure of the sheet made from a form (creation mode 5, paint
// bits off).
B_FigNode* bhdlcPlainFigure(BGB_CSheet* sheet, const B_FigNode* form);
// Conversion output of a span's shown texts and extension lines and its
// correction (corrected value, strike-out lines).
void bhdlcCnvParts(BOB_CMakeCnvParm* p, BHDL_CDimMotifBase& s);
// Conversion output of a shown dimension line clipped by the end symbols
// in the list (whole when nothing clips it), then the symbols, a filled one
// framed by a paint attribute; an output answer of 0 stops the symbols.
// The list is freed.
void bhdlcCnvAuxAndTips(BOB_CMakeCnvParm* p, BHDL_CDimMotifBase& s, std::vector<B_FigNode*>& list, int clipMode);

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

// The design text style of a creation record's preview: the system's
// string attribute of the design size type with the attribute's sizes,
// slant, font, colour, decimals and size type (an empty text at 0, 0).
B_FigNode* bhdlcPreviewStyle(const BHDL_CDimcDxLineParm& rec, const B_CFigAttrDimDX& attr, double k, BGB_CZum* zum);
// What the creators of the three line kinds share.
// The nine text sizes (heights, widths and spacings of the design,
// measured and error texts) times f.
void bhdlcScaleSizes(B_CFigAttrDimDX& a, double f);
// The record's points sorted along the measuring direction; FALSE when no
// two neighbouring projections differ. dup (when given) receives the
// greatest input index of a point whose projection is its neighbour's.
BOOL bhdlcSortPoints(const BHDL_CDimcDxLineParm& rec, BHDL_CDimPtList& pts, int* dup);
// The attributes of a new line (0, 1, 2, 5 and 7; a relation of zeros
// when the attribute has none).
void bhdlcStoreLineAttr(B_FigNode* line, const B_CFigAttrDimDX& attr);
// The attributes of a new line, its layer, aid and border from the point
// polyline, and its base polyline as child 0 (b normalised); the point
// polyline's attribute word.
DWORD bhdlcBeginLine(B_FigNode* line, const BHDL_CDimcDxLineParm& rec, const B_CFigAttrDimDX& attr, const tagRPT b[3]);
// A span record with what every span of a new line shares: the base
// points, layer, aid, span flag, widths and colours (an unset colour falls
// back to the dimension-line colour, that one to the current colour), the
// attribute and the design colour it falls back to.
void bhdlcLineSpanRec(tagBHDL_DimcDXCreateParm& sr, B_FigNode* line, const BHDL_CDimcDxLineParm& rec,
                      const B_CFigAttrDimDX& attr, const tagRPT b[3], DWORD pw);
// Entry i of the record's texts, additional strings and their attributes,
// corrections and values.
void bhdlcLineSpanTexts(tagBHDL_DimcDXCreateParm& sr, const BHDL_CDimcDxLineParm& rec, int i);
// The looks of a new span taken from a span of the line: the extension-
// line width and colour from pull (when given), the dimension line's
// colour and layer, the design text's line width and colour.
void bhdlcSpanLooks(tagBHDL_DimcDXCreateParm& r, BHDL_CDimMotifBase& tmpl, const B_FigNode* pull);
// A span of the given kind with the record's upper kind word.
B_FigNode* bhdlcMakeLineSpan(BGB_CSheet* sheet, WORD kind, const tagBHDL_DimcDXCreateParm& sr,
                             const BHDL_CDimcDxLineParm& rec);
// The dimension line moved through each of the record's dimension-line
// points that is not (0, 0).
void bhdlcAuxThrough(B_FigNode* line, const BHDL_CDimcDxLineParm& rec);
// Steps of the placement fix-up that every line kind shares, inside an
// alteration of the message: a legacy base form becomes a polyline, a line
// on no layer takes the first layer below it (else the sheet's default).
void bhdlcSubPlacementBase(B_FigNode* line, DWORD message);

// ---- the cumulative dimension line (291) and its spans (292)
// A line's base points and directions, scale factor and attribute.
struct BHDL_AccCtx {
    B_FigNode* line = nullptr;
    BGB_CSheet* sheet = nullptr;
    tagRPT b[3] = {};
    tagRPT d{}, u{};            // measuring and extension directions (unit)
    double k = 1.0, gap = 0.0, over = 0.0;
    B_CFigAttrDimDX attr;
    std::vector<B_FigNode*> spans;
    // FALSE without a base polyline.
    BOOL Load(B_FigNode* line);
    // The projection of a point on the measuring line (along u) and its
    // position along d from P0.
    tagRPT Project(const tagRPT& p) const;
    double Along(const tagRPT& p) const;
    // The measured point of span i (extension line 1 moved back by the
    // figure gap) and the origin (extension line 2 of the first span).
    tagRPT Point(int i) const;
    tagRPT Origin() const;
    // The real end of span i's dimension line (its crossing with extension
    // line 1) and the own stretch of span i: from the previous span's real
    // end (for the origin span its own point) to its real end.
    tagRPT RealEnd(int i) const;
    void OwnStretch(int i, tagRPT* s, tagRPT* e) const;
};
// The cutting segment of a span's own stretch: turned by 90 degrees about
// its midpoint (a zero-length one gets 1 added to both coordinates of its
// first point).
void bhdlcTurnedStretch(const tagRPT& s, const tagRPT& e, double seg[4]);
// A line whose only span has a dimension line of length is no line: it is
// deleted (from the tree when it stands in it) and the answer is 0x10000;
// otherwise the rebuild's answer.
int bhdlcAccCheck(B_FigNode* line, BOOL inTree);
// The last span shows its dimension line (unless it is a point) and every
// other span hides its own; the spans are updated.
void bhdlcAccShowLast(B_FigNode* line);
// A new span of the line from the origin to a point, made with the kind of
// tmpl (or 292) and the line's attribute; the extension lines take the
// width and colour of the template's extension line pullOf (1 or 2), the
// dimension line and texts those of its dimension line and design text.
// Not attached.
B_FigNode* bhdlcAccNewSpan(const BHDL_AccCtx& x, B_FigNode* tmpl, int pullOf, const tagRPT& origin, const tagRPT& pt,
                           BOOL originSpan, BOOL last);

int bhdlcAccCreate(const BhdlCall& c);          // 6 of 291
int bhdlcAccPreview(const BhdlCall& c);         // 0xE00004C0
int bhdlcAccPlacement(const BhdlCall& c);       // 549 of 291
int bhdlcAccOrient(const BhdlCall& c);          // 65544
int bhdlcAccParamTrans(const BhdlCall& c);      // 28, 0xC000002A of 291
int bhdlcAccAddPoints(const BhdlCall& c);       // 46
int bhdlcAccAddPointsPreview(const BhdlCall& c);   // 0xC0000032
int bhdlcAccDelPoint(const BhdlCall& c);        // 47
int bhdlcAccDelPointPreview(const BhdlCall& c); // 0xC0000033
int bhdlcAccJoin(const BhdlCall& c);            // 1204 of 291
int bhdlcAccSplit(const BhdlCall& c);           // 24, 65543
int bhdlcAccEndTest(const BhdlCall& c);         // 0xC0000030 of 291
int bhdlcAccOutline(const BhdlCall& c);         // 0xC0000048 of 291
int bhdlcAccAuxPos(const BhdlCall& c);          // 1207, 0xC00004B8
int bhdlcAccLengthen(const BhdlCall& c);        // 1213, 0xC00004BE
int bhdlcAccDrag(const BhdlCall& c);            // 1211, 0xC00004BC
int bhdlcAccPick(const BhdlCall& c);            // 27, 0xC0000029
int bhdlcAccSelElem(const BhdlCall& c);         // 0xC000004C of 291 and 293
int bhdlcAccClip(const BhdlCall& c);            // 43 of 291
int bhdlcAccExplode(const BhdlCall& c);         // 29 of 291
int bhdlcAccStrings(const BhdlCall& c);         // 0xC0000244 of 291
int bhdlcAccSpanDisplay(const BhdlCall& c);     // 0xC0000009 of 292
int bhdlcAccSpanScaleHold(const BhdlCall& c);   // 0xC0000038 of 292
int bhdlcAccSpanDimAttr(const BhdlCall& c);     // 1219 of 292
int bhdlcAccSpanColor(const BhdlCall& c);       // 58 of 292 and 294
int bhdlcAccSpanPlacement(const BhdlCall& c);   // 549 of 292
int bhdlcAccSpanElemForms(const BhdlCall& c);   // 0xC0000047 of 292
int bhdlcAccSpanOutline(const BhdlCall& c);     // 0xC0000048 of 292
int bhdlcAccSpanIntersect(const BhdlCall& c);   // 0xC0000049 of 292
int bhdlcAccSpanHitTurned(const BhdlCall& c);   // 0xC00004C8 of 292
int bhdlcAccSpanHit(const BhdlCall& c);         // 0xC00004C9 of 292
int bhdlcAccSpanMakeCnv(const BhdlCall& c);     // 0xC0000068 of 292

// ---- the line-less dimension (293) and its span (294)
int bhdlcStrCreate(const BhdlCall& c);          // 6 of 293
int bhdlcStrPreview(const BhdlCall& c);         // 0xE00004C1
int bhdlcStrParamTrans(const BhdlCall& c);      // 28 of 293
int bhdlcStrPlacement(const BhdlCall& c);       // 549 of 293
int bhdlcStrClip(const BhdlCall& c);            // 43 of 293
int bhdlcStrExplode(const BhdlCall& c);         // 29 of 293
int bhdlcStrHide(const BhdlCall& c);            // 569 of 293
int bhdlcStrMoveTexts(const BhdlCall& c);       // 1226, 0xC00004CB of 293
int bhdlcStrTurn(const BhdlCall& c);            // 1238 of 293
int bhdlcStrSpanHide(const BhdlCall& c);        // 569 of 294
int bhdlcStrSpanDisplay(const BhdlCall& c);     // 0xC0000009 of 294
int bhdlcStrSpanStrings(const BhdlCall& c);     // 0xC0000244 of 294
int bhdlcStrSpanDimAttr(const BhdlCall& c);     // 1219 of 294
int bhdlcStrSpanAttrTest(const BhdlCall& c);    // 0xC000004D of 294

// Debug record of a failure in a source file.
void bhdlDebugError(const char* file, int line);
