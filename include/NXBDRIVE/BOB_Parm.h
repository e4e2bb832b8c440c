// Parameter records and classes of the drawing driver's edit, selection,
// clipping, conversion and information messages, as the figure handlers
// receive them.
//
// Records whose layout callers rely on carry static_asserts. Lists of
// preview forms are B_CFormList objects of the caller: the handlers add
// new forms to them and the caller frees them. Callbacks of the records
// are virtual operations that a caller overrides; the defaults do nothing
// and answer 0 (or accept).
#pragma once
#include <windows.h>
#include <cstddef>
#include <string>
#include <vector>
#include "bapi.h"
#include "bliCAEAR.h"
#include "afx/afxstr.h"
#include "NXBDRIVE/bfig.h"
#include "NXBDRIVE/bfrm.h"
#include "NXBDRIVE/BDM_DimAttr.h"
#include "NXBDRIVE/bhdl.h"

class BGB_CZum;
class BGB_CSheet;

// ---- creation record of a chain dimension line (message 6 of 289, 291
// and 293, the static previews 0xE00004BF to 0xE00004C1)
// Front and back additional strings of one span.
struct B_CAddStringMotif {
    CString front;
    CString back;
};
class B_CAddStringMotifArr : public std::vector<B_CAddStringMotif> {};
// Additional-string attribute of one span: a value, a colour, a width, a
// flag byte, a second colour and a text; passed on unchanged.
#pragma pack(push, 4)
struct BHDL_AddStrAttr {
    double value;
    BBATR_Color color;
    DWORD width;
    BYTE flag;
    BYTE pad[3];
    BBATR_Color color2;
    const char* text;
    DWORD reserved;
};
#pragma pack(pop)
static_assert(sizeof(BHDL_AddStrAttr) == 32, "additional-string attribute record is 32 bytes");

// Widths and colours of the record: a negative width takes the attribute's
// line width; a colour of 0x70000000 or more is unset.
#define BHDL_COLOR_UNSET 0x70000000u
class NXBDRIVE_API BHDL_CDimcDxLineParm {
public:
    // An empty attribute, empty point and result polylines (the point
    // polyline takes the current standard attribute of the drawing given,
    // else the default one), no texts, widths and colours unset, span
    // flag 1.
    explicit BHDL_CDimcDxLineParm(BGB_CZum* zum = nullptr);
    ~BHDL_CDimcDxLineParm();
    // A member-by-member copy (forms and texts copied).
    BHDL_CDimcDxLineParm(const BHDL_CDimcDxLineParm& o);
    BHDL_CDimcDxLineParm& operator=(const BHDL_CDimcDxLineParm& o);

    // The measured points (the point polyline's geometry).
    void SetPoints(const tagRPT* pts, int n);
    void AddPoint(const tagRPT& pt);
    int GetPointCount() const;
    tagRPT GetPoint(int i) const;
    int GetResultCount() const;
    tagRPT GetResult(int i) const;
    // Text i of an array (0 design, 1 measured, 2 error); NULL when none.
    const B_FigNode* GetText(int which, int i) const;
    // Sets text i (a copy; NULL clears it); the arrays grow as needed.
    void SetText(int which, int i, const B_FigNode* text);

    B_CFigAttrDimDX attr;
    tagRPT base[3] = {};
    B_FigNode* points;           // polyline form: the measured points and the form attribute
    B_FigNode* result;           // polyline form written back by message 6
    int upperKind = 0;
    std::vector<B_FigNode*> texts[3];
    int dupIndex = 0;
    tagRPT auxPt[2] = {};        // dimension-line points ((0, 0): none)
    int spanFlag = 1;
    int reserved1 = 0;
    int reserved2 = 0;           // handed to message 1213
    int pullWidth = -1;
    BBATR_Color pullColor = BHDL_COLOR_UNSET;
    BBATR_Color auxColor = BHDL_COLOR_UNSET;
    int textWidth = -1;
    int mirror = 0;              // P2 on the clockwise side of P0 -> P1
    B_CFormList* list = nullptr; // preview forms
    B_CAddStringMotifArr addStrings;
    std::vector<BHDL_AddStrAttr> addStrAttrs;
    BYTE oblique = 0;
    // Filled by clipping: one correction per span (an empty text: none)
    // and the values of each span.
    std::vector<B_CFigAttrDimCorrect> corrections;
    std::vector<BHDL_DimSpanValues> values;

private:
    void CopyFrom(const BHDL_CDimcDxLineParm& o);
    void FreeAll();
};

// ---- point edits (46, 47 and their previews 0xC0000032, 0xC0000033)
struct BHDL_DimPtParm {
    B_CAEAR<tagRPT>* points = nullptr;   // the points (the handlers copy them)
    B_CFormList* list = nullptr;         // preview forms
};

// ---- handles (27, 0xC0000029, 1211, 0xC00004BC)
struct BHDL_DragParm {
    tagRPT from{};
    tagRPT to{};
    B_CFormList* list = nullptr;   // preview forms
    int flag1 = 0;                 // set to 1 and 0 by the handle pick
    int flag2 = 0;
};
// One layout for the continuous and the cumulative line: the drag record,
// the span index (from 0), the handle kind (0 dimension line, 1 text, 2
// extension-line end, 3 dimension point, 4 dimension-line end) and the
// element number.
struct BHDL_HandleParm {
    BHDL_DragParm drag;
    int span = 0;
    int kind = 0;
    int elem = 0;
};
// Text move or mirror (1226, 0xC00004CB): without a drag record the
// flagged texts are mirrored. Flags: 1 design, 2 measured, 4 error text.
struct BHDL_TextMoveParm {
    const BHDL_DragParm* drag = nullptr;
    int span = 0;
    BYTE flags = 0;
    B_CFormList* list = nullptr;   // preview forms of a mirror
};

// ---- dimension-line placement (1213, 0xC00004BE)
#pragma pack(push, 4)
struct BHDL_AuxPosParm {
    tagRPT pt{};          // 0  the point the dimension line goes through
    int reserved = 0;     // 16
    int update = 0;       // 20 non-zero: the span is updated
    int result = 0;       // 24 receives 1 (pulled out) or 0 (set back)
    B_CFormList* list = nullptr;   // 28 preview forms
};
#pragma pack(pop)
static_assert(offsetof(BHDL_AuxPosParm, update) == 20, "update flag at byte 20");
static_assert(offsetof(BHDL_AuxPosParm, result) == 24, "result at byte 24");

// ---- split at a cutting segment (24)
class NXBDRIVE_API BHDL_SplitParm {
public:
    virtual ~BHDL_SplitParm() = default;
    // TRUE when the caller takes the new line (Receive is then called).
    virtual BOOL IsReceive() { return FALSE; }
    virtual void Receive(B_FigNode* line) { (void)line; }
    double seg[4] = {};    // the cutting segment
    int divided = 0;       // figures divided
    int undivided = 0;     // figures not divided
};

// Split of a cumulative line (24 finds the crossing, 65543 is given it):
// crossing kind 1 lies inside the own stretch of span `span`, whose point
// becomes the new line's origin; kind 3 lies at the point of span `span`,
// and the next span starts the new line. `before` and `after` count the
// spans before and from the new line's first span: kind 1 with one on each
// side deletes the line. The new line is kept in `line` (and handed to
// Receive when the caller takes it).
class NXBDRIVE_API BHDL_AccSplitParm : public BHDL_SplitParm {
public:
    BOOL IsReceive() override { return TRUE; }
    void Receive(B_FigNode* l) override { line = l; }
    int cross = 0;
    int span = 0;
    int before = 0;
    int after = 0;
    B_FigNode* line = nullptr;
};

// ---- extension-line feet on a line (1207, 0xC00004B8)
struct BHDL_PullAlignParm {
    tagRPT p{};            // a point of the target line (mode 0)
    double d = 0.0;        // signed offset from the dimension line
    BYTE mode = 0;
    tagRPT q{};            // a point giving the side (with qFlag)
    int qFlag = 0;
    B_CFormList* list = nullptr;
};

// ---- parametric transform (28, 0xC000002A)
// TransPt answers non-zero with the moved point when the point moves;
// AddForm takes the preview forms (copies are the caller's to keep).
class NXBDRIVE_API BOB_CPtTransParm {
public:
    virtual ~BOB_CPtTransParm() = default;
    virtual int TransPt(tagRPT* pt)
    {
        (void)pt;
        return 0;
    }
    virtual int AddForm(const B_FigNode* form)
    {
        (void)form;
        return 0;
    }
};
// Moves the points inside any of its regions by its vector; previews go
// into its list.
class NXBDRIVE_API BOB_CParametrParm : public BOB_CPtTransParm {
public:
    BOB_CParametrParm(const std::vector<B_CEntRegion>* regions, double dx, double dy, B_CFormList* list = nullptr)
        : m_pRegions(regions), m_dx(dx), m_dy(dy), m_pList(list)
    {
    }
    int TransPt(tagRPT* pt) override;
    int AddForm(const B_FigNode* form) override;

private:
    const std::vector<B_CEntRegion>* m_pRegions;
    double m_dx, m_dy;
    B_CFormList* m_pList;
};
// Stretch by a region (591, 0xC0000250): the displacement from p1 to p2
// for the parts inside the region.
struct BHDL_StretchParm {
    tagRPT p1{};
    tagRPT p2{};
    tagRPT region[2] = {};
    B_CFormList* list = nullptr;
};

// ---- copy with a matrix (0xC0000025): the target sheet, placement words,
// the transformation and the output list (copies of the shown forms).
struct BHDL_MatxCopyParm {
    BGB_CSheet* sheet = nullptr;
    DWORD place = 0;
    double m[6] = {1, 0, 0, 0, 1, 0};
    B_CFormList* list = nullptr;
};

// ---- transforms
// 532: magnification about a centre (factors x and y), for a target sheet
// (NULL: the figure's own); 508 hands the source sheet too.
struct NXBDRIVE_API BHDL_MagnifyParm {
    tagRPT centre{};
    double fx = 1.0;
    double fy = 1.0;
    BGB_CSheet* sheet = nullptr;
    BGB_CSheet* source = nullptr;
    // The matrix of the magnification (x' = m0 x + m1 y + m2, ...).
    void GetMatrix(double m[6]) const;
};
// 507: scale change about the paper origin (old and new scale, factor).
struct BHDL_ScaleParm {
    double oldScale = 1.0;
    double newScale = 1.0;
    double factor = 1.0;
};
// 90: sheet scale (a leading word; X scale num1 / den1, Y scale num2 / den2
// give the factors den / num).
struct BHDL_SheetScaleParm {
    DWORD lead = 0;
    long x1 = 1, x2 = 1;
    long y1 = 1, y2 = 1;
};
// 508: change of sheet scale ratio.
struct BHDL_ChangeScaleParm {
    BGB_CSheet* source = nullptr;
    BGB_CSheet* dest = nullptr;
};
// 596: sheet XY scale, move, turn or reverse. Each Get answers whether the
// parameter asks for that step and gives its matrix.
class NXBDRIVE_API BOB_CSheetXYScaleParm {
public:
    BOOL IsReverse() const { return m_bReverse; }
    BOOL GetMoveMatx(double m[6]) const;
    BOOL GetTurnMatx(double m[6]) const;
    BOOL GetXYScaleMatx(double m[6]) const;
    void SetMove(double dx, double dy);
    void SetTurn(double cx, double cy, double degrees);
    void SetXYScale(double cx, double cy, double fx, double fy);
    void SetReverse(BOOL b) { m_bReverse = b; }

private:
    BOOL m_bReverse = FALSE;
    BOOL m_bMove = FALSE, m_bTurn = FALSE, m_bScale = FALSE;
    double m_move[6] = {1, 0, 0, 0, 1, 0};
    double m_turn[6] = {1, 0, 0, 0, 1, 0};
    double m_scale[6] = {1, 0, 0, 0, 1, 0};
};
// The transformation stack of the geometry library: Push saves the
// current matrix (bfigGetTransMatrix), Pop restores the last saved one.
NXBDRIVE_API void bfigPushTransMatrix();
NXBDRIVE_API void bfigPopTransMatrix();
// m = a then b (b applied after a).
NXBDRIVE_API void bfigMulMatrix(const double a[6], const double b[6], double m[6]);
// The paper origin of a drawing (the lower left corner of its paper).
NXBDRIVE_API tagRPT bhdlPaperOrigin(BGB_CZum* zum);

// The matrix of a transform message for a node: 21 the current matrix,
// 532 the magnification, 596 the steps the parameter asks for (XY scale,
// turn, move; reversed: move, turn, XY scale), 90 the sheet scale about
// the origin (factors den / num in double), 507 the scale 1 / factor about
// the paper origin of the node's drawing. FALSE when the message changes
// nothing (90 with a leading word of 0 or a zero denominator, 507 with
// equal scales or a zero factor, a missing parameter).
NXBDRIVE_API BOOL bhdlTransMatrix(DWORD message, const void* parameter, B_FigNode* node, double m[6]);

// ---- attributes
// 58 (B_ObjColorWidthRec, bobj.h) on the lines and spans.
// 82: text attributes from a model text. Flags: 1 size type, 2 font, 8
// height, 0x10 width, 0x20 spacing, 0x40 slant, 0x200 decimal ratio,
// 0x4000 prominent; extra bit 0: take the model's real-size flag.
struct tagBOB_SetTextParm {
    const B_FigNode* model = nullptr;   // a text form
    DWORD flags = 0;
    BYTE extra = 0;
};
#define BOB_STA_SIZETYPE 0x0001u
#define BOB_STA_FONT     0x0002u
#define BOB_STA_HEIGHT   0x0008u
#define BOB_STA_WIDTH    0x0010u
#define BOB_STA_SPACING  0x0020u
#define BOB_STA_SLANT    0x0040u
#define BOB_STA_DECIMAL  0x0200u
#define BOB_STA_PROMINENT 0x4000u
// Copies the model's text attributes named by the flags into the text
// (sizes as the model has them; with bAll the style bits too).
NXBDRIVE_API void bhdlSetTextAttr(B_FigNode* text, const tagBOB_SetTextParm& parm, BOOL bAll);

// 1219 and 0xC00004C2: a dimension attribute with the colours and widths
// of the dimension line, extension line 1 and the design text's width.
class NXBDRIVE_API BOB_CDimcDxAttr {
public:
    virtual ~BOB_CDimcDxAttr() = default;
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual void Reserved3() {}
    // Prepares the record for a line (its attribute with the detail mask).
    virtual void Prepare(B_FigNode* line, DWORD detail);
    // Called by the line after every span took the record: stores the
    // record's attribute into the line (attributes 0 and 1).
    virtual void Complete(B_FigNode* line);
    // Called after a read-back.
    virtual void Completed() { m_bRead = TRUE; }
    B_CFigAttrDimDX attr;
    BBATR_Color auxColor = 0;
    BBATR_LineWidth auxWidth = 0;
    BBATR_Color pullColor = 0;
    BBATR_LineWidth pullWidth = 0;
    BBATR_LineWidth textWidth = 0;
    BOOL m_bRead = FALSE;
};

// 595: the layer a figure's layer is tidied to, and a colour with it.
class NXBDRIVE_API BOB_CLayerTidyParm {
public:
    virtual ~BOB_CLayerTidyParm() = default;
    // TRUE with the new layer when the layer moves; *askColor TRUE with a
    // colour for it.
    virtual BOOL GetLayerTidy(WORD layer, WORD* newLayer, BOOL* askColor, BBATR_Color* color) const;
    // The table: layer from -> layer to (colour: none unless asked).
    void Add(WORD from, WORD to, BOOL askColor = FALSE, BBATR_Color color = 0);

private:
    struct Entry {
        WORD from, to;
        BOOL ask;
        BBATR_Color color;
    };
    std::vector<Entry> m_entries;
};
// 57 (layer of a figure): the new layer key.
#define B_MSG_SETLAYER 57u
// 544 (attribute change): the paint attribute of a figure.
#define B_MSG_ALTATTR 544u
struct tagB_FigAttrPaint {
    BBATR_Color pen;
    DWORD w[4];
};
static_assert(sizeof(tagB_FigAttrPaint) == 20, "paint attribute is 20 bytes");
struct BOB_CAltAttrParm {
    tagB_FigAttrPaint paint{};
};

// ---- selection, snapping and queries
// 0xC000024E: select by region and report a snap point.
struct BHDL_SelSnapParm {
    tagRPT region[2] = {};
    tagRPT in{};
    int mode = 0;
    short result = 0;
    int zero = 0;
    tagRPT out{};
};
// 0xC000024D: snap points (point forms) and their kinds.
struct BHDL_SnapParm {
    B_CFormList* forms = nullptr;
    std::vector<int>* kinds = nullptr;
};
#define BHDL_SNAP_DIM 162
// 0xC000004C: element selection.
class NXBDRIVE_API BOB_CSelElemBodyParm {
public:
    virtual ~BOB_CSelElemBodyParm() = default;
    // Mode 0 every element, 1 the touched ones, 2 the inside ones, 3 the
    // untouched ones.
    int mode = 0;
    tagRPT region[2] = {};
    BOOL whole = FALSE;        // select whole figures
    int contain = 0;           // 1: modes 2 and 3 look at the figure's extent too
    // Filters: TRUE lets a figure kind / an element through.
    virtual BOOL FilterKind(WORD kind) const
    {
        (void)kind;
        return TRUE;
    }
    virtual BOOL FilterElem(const B_FigNode* elem) const
    {
        (void)elem;
        return TRUE;
    }
    // Selected (figure, element number); 0x80000000 the whole figure.
    virtual void SetFigElem(B_FigNode* fig, DWORD elem) { m_picks.push_back(Pick{fig, elem}); }
    struct Pick {
        B_FigNode* fig;
        DWORD elem;
    };
    std::vector<Pick> m_picks;
};
// 0xC00004C6: the editable texts under a region.
struct BHDL_TextListParm {
    struct Entry {
        int span = 0;
        B_FigNode* text = nullptr;   // a copy (the list's owner frees it)
        int elem = 0;
    };
    tagRPT region[2] = {};
    std::vector<Entry>* list = nullptr;
};
// 0xC00004C7 on a span: display mode after the span number. Texts shown
// vividly are recorded by bdspVivid (trace "bdspVivid(form,mode)").
NXBDRIVE_API void bdspVivid(const B_FigNode* form, int mode);
// 0xC00004C8 and 0xC00004C9: region hit.
struct BHDL_RegionHitParm {
    tagRPT rect[2] = {};
    int nSpan = 0;                 // the search starts after it; -1 when none found
    B_FigNode* fig[4] = {};
    int elem[4] = {};
    double seg[4] = {};            // 0xC00004C8: the dimension line turned by 90 degrees
};
// 0xC00004BA: design-text pick with the extension-line test.
class NXBDRIVE_API BHDL_PlanPickParm {
public:
    virtual ~BHDL_PlanPickParm() = default;
    // Sees the start point of an extension line; 1 accepts it.
    virtual int Test(const tagRPT& pt)
    {
        (void)pt;
        return 0;
    }
    tagRPT region[2] = {};
    B_FigNode* fig1 = nullptr;
    B_FigNode* fig2 = nullptr;
    int elem = 0;
    int index = 0;
    int field = 0;
};
// 0xC0000048, 0xC0000049, 0xC0000047: callbacks.
class NXBDRIVE_API BHDL_FormCallParm {
public:
    virtual ~BHDL_FormCallParm() = default;
    // 0xC0000047: a form and its layer.
    virtual void Form(const B_FigNode* form, WORD layer)
    {
        (void)form;
        (void)layer;
    }
    // 0xC0000049: an intersection point.
    virtual void Point(const tagRPT& pt) { (void)pt; }
    // 0xC0000048: an outline form.
    virtual void Outline(const B_FigNode* form) { (void)form; }
    BOOL noAux = FALSE;             // 0xC0000047: leave the dimension line out
    const B_FigNode* entity = nullptr;   // 0xC0000049: the form to intersect with
    WORD curLayer = 0;              // 0xC0000049: layer filter
    const BOOL* layers = nullptr;   // BGB_LAYER_KEYS flags, or NULL
};
// 0xC0000037: nearest distance.
struct BHDL_NearParm {
    tagRPT pt{};
    double dist = 1e50;
};
// 0xC0000038: BHDL_ScaleHoldParm (bhdl.h) with the sheet and matrix.


// 0xC0000258: drawing-standard check.
class NXBDRIVE_API BOB_CDraftCheckParm {
public:
    virtual ~BOB_CDraftCheckParm() = default;
    virtual void SetTTLFig(B_FigNode* fig, DWORD elem, WORD layer);
    virtual void SetColor(BBATR_Color c);
    virtual void SetLineType(BBATR_LineType t);
    virtual void SetLineWidth(DWORD w, WORD layer = 0);
    virtual void SetText(const B_FigNode* text, double scale);
    // What was registered, in order, as "kind:value" entries (kinds fig,
    // color, type, width, text).
    std::vector<std::string> m_log;
};

// 0xC0000217: figure information for the property panel.
class NXBDRIVE_API BOB_CFigInfoParm {
public:
    virtual ~BOB_CFigInfoParm() = default;
    // The driver's default rows: kind, layer, colour.
    virtual void SetDefault(B_FigNode* fig);
    virtual void SetExtraInfo(const char* label, const char* value, int flag);
    virtual void SetName(const char* name) { m_name = name ? name : ""; }
    virtual void SetColor(const B_CIfColor& c, int flag);
    virtual void SetLineWidth(const B_CIfLineWidth& w, int flag);
    struct Row {
        std::string label, value;
    };
    std::vector<Row> m_rows;
    std::string m_name;
    std::vector<B_CIfColor> m_colors;
    std::vector<B_CIfLineWidth> m_widths;
};

// ---- clipping
// A piece of a clipped form as the clipper hands it over: the form, and
// for pieces that keep their points apart a separate point block (a
// polyline form) with the piece's flag word and three attribute words.
struct BCM_ClipPiece {
    B_FigNode* form = nullptr;
    B_FigNode* link = nullptr;
    B_FigNode* link2 = nullptr;
    DWORD flags = 0;
    DWORD attr[3] = {};
    DWORD count[2] = {};
};
// The receiver of the clipper: one operation per piece kind, in slot
// order. The clipper hands segment pieces to slot 0, polyline pieces to
// slot 2, arcs to slot 3, circles to slot 4 and texts to slot 9. A
// receiver takes the piece's form when it keeps it (sets it to NULL).
class NXBDRIVE_API BCM_CClipExplode {
public:
    virtual ~BCM_CClipExplode() = default;
    virtual void Slot0(BCM_ClipPiece& p) { (void)p; }
    virtual void Slot1(BCM_ClipPiece& p) { (void)p; }
    virtual void Slot2(BCM_ClipPiece& p) { (void)p; }
    virtual void Slot3(BCM_ClipPiece& p) { (void)p; }
    virtual void Slot4(BCM_ClipPiece& p) { (void)p; }
    virtual void Slot5(BCM_ClipPiece& p) { (void)p; }
    virtual void Slot6(BCM_ClipPiece& p) { (void)p; }
    virtual void Slot7(BCM_ClipPiece& p) { (void)p; }
    virtual void Slot8(BCM_ClipPiece& p) { (void)p; }
    virtual void Slot9(BCM_ClipPiece& p) { (void)p; }
    virtual void Slot10(BCM_ClipPiece& p) { (void)p; }
    virtual void Slot11(BCM_ClipPiece& p) { (void)p; }
    virtual void Slot12(BCM_ClipPiece& p) { (void)p; }
    virtual void Slot13(BCM_ClipPiece& p) { (void)p; }
    virtual void Slot14(BCM_ClipPiece& p) { (void)p; }
    virtual void Slot15(BCM_ClipPiece& p) { (void)p; }
    virtual void Slot16(BCM_ClipPiece& p) { (void)p; }
    virtual void Slot17(BCM_ClipPiece& p) { (void)p; }
};
// The clipper: borders are closed forms (polygons, circles); Clip cuts a
// segment or polyline form into the pieces inside some border and the
// pieces outside all borders. Answers the number of pieces made.
class NXBDRIVE_API BCM_CClip {
public:
    ~BCM_CClip();
    // Takes a copy of the border form; mode 4 asks for closed borders only.
    void SetBorder(const B_FigNode* shape, int mode);
    int GetBorderCount() const { return (int)m_borders.size(); }
    int Clip(const B_FigNode* form, BCM_CClipExplode* inside, BCM_CClipExplode* outside);

private:
    std::vector<B_FigNode*> m_borders;
};
// A clip shape: a closed polygon (or rectangle) of the drawing.
class NXBDRIVE_API BOB_CClip {
public:
    BOB_CClip(const double* xy, int points) : m_xy(xy, xy + 2 * (points > 0 ? points : 0)) {}
    BOOL IsInside(const tagRPT& pt) const;
    const std::vector<double>& Points() const { return m_xy; }

private:
    std::vector<double> m_xy;
};
// 43: clip parameter.
class NXBDRIVE_API BOB_ClipParm {
public:
    virtual ~BOB_ClipParm() = default;
    tagRPT area[2] = {};            // the clip area (corners)
    double margin = 0.0;            // widens the area
    const BOB_CClip* shape = nullptr;   // a clip shape instead of the area
    BOOL keep = FALSE;              // the clipped figure stays
    BGB_CSheet* inSheet = nullptr;  // receives the inside part
    BGB_CSheet* outSheet = nullptr; // receives the outside parts
    // TRUE when a figure has a form on the border (some form inside and
    // some outside) or lies inside.
    virtual BOOL IsExistTouch(B_FigNode* fig) const;
    // TRUE when every form of the figure lies inside.
    virtual BOOL IsExistInternal(B_FigNode* fig) const;
    // The entity region of the area and margin.
    B_CEntRegion GetRegion() const;
    BOOL IsInsidePt(const tagRPT& pt) const;
};

// ---- conversion output (0xC0000068)
class NXBDRIVE_API BOB_CMakeCnvParm {
public:
    BOB_CMakeCnvParm() = default;
    BOB_CMakeCnvParm(const BOB_CMakeCnvParm&) = delete;
    BOB_CMakeCnvParm& operator=(const BOB_CMakeCnvParm&) = delete;
    virtual ~BOB_CMakeCnvParm();
    // Takes a form (copied); 0 asks to stop.
    virtual int AddForm(const B_FigNode* form);
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    // The span filter: TRUE lets the span of the line through.
    virtual BOOL FilterSpan(B_FigNode* line, B_FigNode* span)
    {
        (void)line;
        (void)span;
        return TRUE;
    }
    virtual void PushAttr(const tagB_FigAttrPaint& paint) { m_paints.push_back(paint); m_depth++; }
    virtual void PopAttr()
    {
        if (m_depth > 0) m_depth--;
    }
    int mode = 0;            // 2: circle end symbols as points
    int aux = 1;             // 0: auxiliary spans are left out
    BOOL filter = FALSE;     // FilterSpan is asked
    WORD figKind = 0;        // set in mode 2 while a span is converted
    // What was received: the forms (copies, with the paint depth at the time).
    struct Entry {
        B_FigNode* form;
        int painted;
        WORD figKind;
    };
    std::vector<Entry> m_forms;
    std::vector<tagB_FigAttrPaint> m_paints;
    int m_depth = 0;
};
