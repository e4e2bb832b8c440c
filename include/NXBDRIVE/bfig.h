// The figure tree of the drawing driver.
//
// Every figure is a node (tagB_FigElem, also called the figure element)
// in the tree of a sheet: a sheet holds a chain of top figures, and every
// node a chain of children. A node exposes, in this order, its parent link
// (bit 0 set: the link is the sheet), its next sibling (0 ends the chain),
// its kind word (low 16 bits the kind; B_FIGFLAG_* bits above) and its
// first child; the rest of the node is the driver's.
//
// A node carries a sub-kind, a group number, a handle id, the standard
// attributes (layer, colour, line type, line width), further attributes
// by number (raw records, as plug-ins store them), and one form: its
// geometry (a list of doubles, meaning by kind, below) and a byte text.
//
// Base kinds and their geometry (drawing units; angles in radians):
//   B_FIGKIND_LINE      x1 y1 x2 y2
//   B_FIGKIND_ARC       cx cy r start end (counter-clockwise from start)
//   B_FIGKIND_CIRCLE    cx cy r
//   B_FIGKIND_POLYLINE  x0 y0 x1 y1 ... (at least two points)
//   B_FIGKIND_POLYGON   x0 y0 x1 y1 ... (closed; at least three points)
//   B_FIGKIND_TEXT      x y height angle; the text is the string (CP932)
//   B_FIGKIND_RASTER    x y width height pixelsX pixelsY; the text holds
//                       the pixels, 4 bytes each (pixelsX * pixelsY * 4)
//   B_FIGKIND_GROUP     no geometry; its children are the figures
#pragma once
#include <windows.h>
#include <cstring>
#include <string>
#include <vector>
#include "bapi.h"
#include "NXBCOMMN/BBATR_Attr.h"
#include "NXBDRIVE/bfigattrs.h"
#include "NXBDRIVE/bfiggeom.h"
#include "NXBDRIVE/bfigtext.h"

class BGB_CZum;
class BGB_CSheet;

#define B_FIGKIND_GROUP    100
#define B_FIGKIND_LINE     101
#define B_FIGKIND_ARC      102
#define B_FIGKIND_CIRCLE   103
#define B_FIGKIND_POLYLINE 104
#define B_FIGKIND_TEXT     112
#define B_FIGKIND_POLYGON  352
#define B_FIGKIND_RASTER   357

#define B_FIGKIND_MASK   0x0000FFFFu
#define B_FIGFLAG_MARK   0x40000000u   // the flag of the kind word

// Attribute number of the standard attributes in files.
#define B_FIGATTR_STD 1

struct NXBDRIVE_API tagB_FigElem {
    // (on 8 bytes, which makes the node's size a multiple of 8: the room
    // for doubles its pool may give it follows it)
    alignas(8) ULONG_PTR parent;   // parent node, or the sheet with bit 0 set
    tagB_FigElem* next;        // next sibling, 0 at the end
    DWORD kind;                // kind word
    tagB_FigElem* child;       // first child
    // --- the driver's part
    tagB_FigElem* lastChild;
    tagB_FigElem* prev;
    WORD subKind;
    WORD alive;
    DWORD grpNo;
    DWORD handleId;
    BBATR_StdAttr attr;
    B_FigGeom geom;
    B_FigText text;
    B_FigAttrs attrs;

    // Nodes live in the driver's node pool: slabs of the node's size that
    // go back to the system when their last node is freed (new and delete
    // of a node, bfigNewNode and bfigFreeNode all use it).
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    WORD Kind() const { return (WORD)(kind & B_FIGKIND_MASK); }
    BOOL ParentIsSheet() const { return (parent & 1) != 0; }
    BGB_CSheet* Sheet() const;   // the sheet of the node (through its founder)
    tagB_FigElem* Parent() const { return ParentIsSheet() ? nullptr : (tagB_FigElem*)parent; }
};
typedef tagB_FigElem B_FigNode;

// Copies n doubles of geometry from src to dst (either may be unaligned);
// the few of a usual figure are moved in place rather than through a
// call of the run-time's copy.
inline void bfigCopyGeom(void* dst, const void* src, size_t n)
{
    switch (n) {
    case 0: return;
    case 1: memcpy(dst, src, 8); return;
    case 2: memcpy(dst, src, 16); return;
    case 3: memcpy(dst, src, 24); return;
    case 4: memcpy(dst, src, 32); return;
    case 5: memcpy(dst, src, 40); return;
    case 6: memcpy(dst, src, 48); return;
    case 7: memcpy(dst, src, 56); return;
    case 8: memcpy(dst, src, 64); return;
    default: memcpy(dst, src, n * 8); return;
    }
}

// Tree operations.
NXBDRIVE_API B_FigNode* bfigNewNode(DWORD kind);        // a detached node (alive, new handle id)
NXBDRIVE_API void bfigFreeNode(B_FigNode* node);        // a detached node and its children
// Appends a detached node as the last top figure of the sheet / the last
// child of a parent; FALSE when the node is attached already.
NXBDRIVE_API BOOL bfigAppendTop(BGB_CSheet* sheet, B_FigNode* node);
NXBDRIVE_API BOOL bfigAppendChild(B_FigNode* parent, B_FigNode* node);
// A detached node after a top figure of the sheet (at the end when after
// is not one), or before a child of the parent (at the end when before is
// not one).
NXBDRIVE_API BOOL bfigInsertTopAfter(BGB_CSheet* sheet, B_FigNode* node, B_FigNode* after);
NXBDRIVE_API BOOL bfigInsertChild(B_FigNode* parent, B_FigNode* node, B_FigNode* before);
// Takes the node out of its chain (its children stay with it).
NXBDRIVE_API void bfigDetach(B_FigNode* node);
// Frees every figure of the sheet.
NXBDRIVE_API void bfigFreeSheetFigures(BGB_CSheet* sheet);

NXBDRIVE_API B_FigNode* bfigNodeChild(B_FigNode* node, int i);
NXBDRIVE_API int bfigGetChildren(B_FigNode* node);
NXBDRIVE_API B_FigNode* bfigNodeFounder(B_FigNode* node);
NXBDRIVE_API DWORD bfigHandleID(B_FigNode* node);
NXBDRIVE_API BOOL bfigIsAlive(B_FigNode* node);
// Attribute record by number (B_FIGATTR_STD: the standard attributes as a
// BBATR_StdAttr); *pSize its size. NULL when the node has none.
NXBDRIVE_API const void* bfigAttr(B_FigNode* node, DWORD no, DWORD* pSize);
// The i-th further attribute: its number to *pNo; NULL past the end.
NXBDRIVE_API const void* bfigAttrEnum(B_FigNode* node, int i, DWORD* pNo, DWORD* pSize);
NXBDRIVE_API BOOL bfigSetAttr(B_FigNode* node, DWORD no, const void* data, DWORD size);

// Group numbers: the drawing's next group number (not taken); bfigTakeGrpNo
// takes it. A load (bfigStartOfLoad with the group-number base the file
// gives, bfigEndOfLoad) keeps the group numbers stored in the file and
// leaves the drawing's next number above every number loaded and not below
// the base.
NXBDRIVE_API DWORD bfigGetNextGrpNo(BGB_CZum* zum);
NXBDRIVE_API DWORD bfigTakeGrpNo(BGB_CZum* zum);
NXBDRIVE_API BOOL bfigStartOfLoad(BGB_CZum* zum, DWORD base);
NXBDRIVE_API BOOL bfigEndOfLoad(BGB_CZum* zum);
// Called by the readers for every group number loaded.
NXBDRIVE_API void bfigNoteLoadedGrpNo(BGB_CZum* zum, DWORD grpNo);

// The current transformation matrix of message 21: x' = m0 x + m1 y + m2,
// y' = m3 x + m4 y + m5 (identity at start).
NXBDRIVE_API void bfigSetTransMatrix(const double m[6]);
NXBDRIVE_API void bfigGetTransMatrix(double m[6]);

// Widens *area by the real extent of the figure and its children (the
// extent the display uses: texts at one height per byte); an area whose
// left lies right of its right side (1e50 / -1e50 to start) is empty and
// becomes the extent. FALSE when the figure has no extent.
NXBDRIVE_API BOOL bfigDietArea(const B_FigNode* node, tagRAREA* area);

// Number of figures (nodes of every depth) of a drawing.
NXBDRIVE_API DWORD bfigCountFigures(BGB_CZum* zum);

// Walks the top figures of a sheet in order.
class NXBDRIVE_API BFG_CWalkTop {
public:
    explicit BFG_CWalkTop(BGB_CSheet* sheet, B_FigNode* first = nullptr);
    // The next top figure, NULL at the end.
    B_FigNode* Next();
    void Reset();
private:
    BGB_CSheet* m_pSheet;
    B_FigNode* m_pFirst;
    B_FigNode* m_pNext;
    BOOL m_bStarted;
};
