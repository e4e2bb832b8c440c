// Shared dimension work of the drawing driver for the figure handlers.
//
// Version checks of a drawing being read, the down-conversion of colour
// and width words to the numbers of older readers, form records of chain
// dimensions, the dispatch helpers and the parameter records of the
// messages that the handlers route.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "bapi.h"
#include "NXBDRIVE/bfig.h"
#include "NXBDRIVE/BDM_Motif.h"
#include "afx/afxstr.h"

class BGB_CZum;
class BGB_CSheet;
class BFG_CNodeSeq;
class BFG_CSeqNode;

// ---- version checks
// The drawing's file version (major, minor, sub, build) is compared with
// 2.0.9.build: TRUE when the drawing is older. Mode 1 compares the build as
// it is, mode 3 the adjusted build (8000 to 8999 count 6000 less). A
// drawing without a file version (never read from a file) is not older.
NXBDRIVE_API BOOL bhdlIsOlder(BGB_CZum* zum, DWORD build, int mode);
// TRUE when the drawing's version is at most major.minor.sub.build (mode
// 3: adjusted builds); FALSE without a file version.
NXBDRIVE_API BOOL bhdlIsAtMost(BGB_CZum* zum, DWORD major, DWORD minor, DWORD sub, DWORD build, int mode);

// ---- down-conversion for older readers
// A colour number (0 to 255) as it is; an RGB colour to the nearest of
// the sixteen base colours (numbers 1 to 16). Unset colours (0x70000000
// and above) give 0.
NXBDRIVE_API BYTE GetDownConvertNo(BBATR_Color color);
// A width number: 0 to 15 as it is, larger numbers 15.
NXBDRIVE_API BYTE GetDownConvertWidthNo(DWORD width);

// ---- form records of chain dimensions
// A form child is written as a form record (BFG_REC_FORM) whose payload
// is: DWORD kind word (form id with B_FIGFLAG_MARK), DWORD n, n doubles,
// DWORD m, m bytes of text, then the 12-byte standard attribute.
NXBDRIVE_API int bhdlMakeFrm(BFG_CNodeSeq* seq, const B_FigNode* form);
// A form (detached node) from a form record read whole (head included);
// NULL when the record is malformed or its form id is not a base kind
// (segment, arc, circle, polyline, polygon, text). Every length is checked against the
// record.
NXBDRIVE_API B_FigNode* bfigSeqToForm(const BYTE* rec, DWORD size);
// Scales a form about the origin by the factor (coordinates, radii and
// text heights).
NXBDRIVE_API void bhdlScaleForm(B_FigNode* form, double factor);

// The sheet of a node (through its founder; for a node being read, the
// sheet of the reader); the drawing of the sheet.
NXBDRIVE_API BGB_CSheet* bhdlSheetOf(B_FigNode* node);
NXBDRIVE_API BGB_CZum* bhdlZumOf(B_FigNode* node);
// Scale factor of a sheet (denominator / numerator of its scale; 1.0
// without a sheet).
NXBDRIVE_API double bhdlScaleFactor(BGB_CSheet* sheet);

// ---- dispatch helpers
// Sends the message to every child of the current node in order, and
// answers the first answer that is not 0 (0 when all answer 0).
NXBDRIVE_API int bhdlDispatchMessageNoAlt(DWORD message, void* parameter, int extra, tagB_FigElem* element);
// As above, inside one alteration record of the message.
NXBDRIVE_API int bhdlDispatchMessage(DWORD message, void* parameter, int extra, tagB_FigElem* element);
// As bhdlDispatchMessageNoAlt over the spans only (children that are not
// forms), for messages addressed to the line as a group.
NXBDRIVE_API int bhdlDispatchMessageGrp(DWORD message, void* parameter, int extra, tagB_FigElem* element);

// Element check of a selection: the record names an element; the answer
// is 0x40000 when it is a shown child of the current node, else 0.
struct tagBOB_ChkSelElemParm {
    B_FigNode* elem;
    DWORD flags;
};
NXBDRIVE_API int bhdlSubChkSelElem(void* parameter, int extra, tagB_FigElem* element);

// Delivery: the record's receiver list gets the current node's spans in
// order (the nodes themselves, not copies).
struct tagBOB_DeliverParm {
    std::vector<B_FigNode*>* receiver;
};
NXBDRIVE_API int bhdlDeliver(void* parameter);

// Splits a design text at every line break ("\r\n" or "\n") into pieces;
// FALSE for a null text.
NXBDRIVE_API BOOL bhdlMakeGaldernString(const char* text, std::vector<std::string>* pieces);

// ---- parameter records of routed messages
// 1220 (write) and 0xC00004C5 (read): values of span n.
struct BHDL_DimcValueParm {
    int planFlag;        // write: set the design value; read: design text exists
    int msrFlag;         // write: the measured part applies; read: measured text exists
    int kindPlan;        // read: design kind (0 without design text)
    int removeFlag;      // write: remove measured and error texts; read: expression text
    double planValue;    // design value (millimetres)
    double msrValue;     // measured value (millimetres)
    double auxLength;    // read: dimension-line length at the drawing's scale
    int nSpan;           // child number of the span
};
// 1229 (write) and 0xC00004CE (read): correction of span n. A record made
// for writing starts with both colours none, width 0 and an empty text.
struct BHDL_DimcCorrectParm {
    int present = 0;     // read: the span has a correction
    int remove = 0;      // write: remove the correction
    int nSpan = 0;
    double spacing = 0.0;
    B_CIfColor strikeColor;
    B_CIfLineWidth strikeWidth{0};
    BYTE arrange = 0;
    B_CIfColor valueColor;
    CString text;        // the corrected value; empty removes
};
// 81, 0xC0000050, 0xC00004C6: text edit of a span.
struct BHDL_DimcTextParm {
    tagRPT region[2] = {};        // corners of the pick rectangle
    B_FigNode* text = nullptr;    // the text (a form this record owns)
    B_FigNode* span = nullptr;    // the span figure
    int elem = 0;                 // 0 design, 4 measured
    std::vector<BYTE> strAttr;    // string attribute (emptied when made)
    int picked = 0;
    int selMode = 0;
    BHDL_DimcTextParm() = default;
    ~BHDL_DimcTextParm() { bfigFreeNode(text); }
    BHDL_DimcTextParm(const BHDL_DimcTextParm&) = delete;
    BHDL_DimcTextParm& operator=(const BHDL_DimcTextParm&) = delete;
    void SetText(B_FigNode* t) { bfigFreeNode(text); text = t; }
};
// 1209: point at a distance along the dimension line of the span named.
// Test is the record's first virtual operation: it sees the foot of
// extension line 1 and answers 1 to measure from the far end.
class BHDL_PtOnAuxParm {
public:
    virtual int Test(const tagRPT& foot) { (void)foot; return 0; }
    virtual ~BHDL_PtOnAuxParm() = default;
    B_FigNode* span = nullptr;
    double distance = 0.0;       // in the design unit's millimetres
    tagRPT farPt{};
    tagRPT pt{};
};
// 65539: replace element elem of a span by a copy of the form.
struct BHDL_DimcElemParm {
    int elem;
    const B_FigNode* form;
    DWORD altNo;
};
// 65540 (execute) and 0xC0010005 (preview): span geometry.
class BHDL_FormReceiver {
public:
    virtual int Receive(const B_FigNode* form) = 0;
    virtual ~BHDL_FormReceiver() = default;
};
struct BHDL_DimcGeomParm {
    BHDL_FormReceiver* receiver = nullptr;   // preview forms
    double aux[4] = {};
    double pull1[4] = {};
    double pull2[4] = {};
    const double* overshootBase = nullptr;   // overshoot = *overshootBase * overshootFactor
    double overshootFactor = 0.0;
    double addScale = 1.0;                   // scale of the additional strings
    int keepPull2 = 0;                       // non-zero: extension line 2 keeps its visibility
};

// 0xC000023A: selection of a figure or form by a region. Mode 0 selects
// what the region touches; other modes select only what lies wholly
// inside it.
class NXBDRIVE_API B_CEntRegion {
public:
    B_CEntRegion() = default;
    B_CEntRegion(const tagRPT& a, const tagRPT& b);
    // TRUE when the region touches the form; the scale pair widens the
    // region by one paper millimetre at the scale.
    BOOL IsTouch(const B_FigNode* form, const BGB_Fraction& scale) const;
    BOOL IsInside(const B_FigNode* form) const;
    double m_rect[4] = {};
};
class NXBDRIVE_API BOB_CSelectParm {
public:
    BOB_CSelectParm(const tagRPT region[2], int mode) : m_region(region[0], region[1]), m_nMode(mode) {}
    int GetMode() const { return m_nMode; }
    const B_CEntRegion& GetRegion() const { return m_region; }
    // TRUE when the form is selected against the drawing (its scale pair).
    BOOL IsSelect(const B_FigNode* form, BGB_CZum* zum) const;

private:
    B_CEntRegion m_region;
    int m_nMode;
};
// 0xC0000038: list preview forms under scale hold.
struct BHDL_ScaleHoldParm {
    int nDefault = 0;       // non-zero: the default handler serves it
    int nHold = 0;          // 0 or less: nothing to list; counts down per form listed
    std::vector<B_FigNode*>* forms = nullptr;   // new forms the caller frees
    BGB_CSheet* sheet = nullptr;                // the sheet the forms are made for
    const double* matrix = nullptr;             // the transformation without scale hold
};
// 0xC000004D: attribute test by callback.
typedef int (*BHDL_AttrTestProc)(B_FigNode* node, void* user);
struct BHDL_AttrTestParm {
    BHDL_AttrTestProc proc;
    void* user;
};
