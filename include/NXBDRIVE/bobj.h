// Figure handlers of the drawing driver and the message protocol.
//
// A handler procedure serves the messages of one figure kind. bobjSend
// makes a node the current node (bobjCurrentNode) for the duration of the
// call and calls the procedure registered for the node's kind, or the
// default handler bobjDefHandler when none is. The default handler serves
// the base kinds (see bfig.h) and the kind-independent work of every kind.
//
// Answers: 0 done (or no), B_OBJ_FAIL refused or failed (the thread's
// last error 0x21000002), B_OBJ_HIT hit, B_OBJ_YES yes.
//
// The trace records every call of the handler protocol with its
// arguments: "bobjRegstFigHandler(kind,procedure)", "bobjSend(node,
// 0xMESSAGE,parameter)", "bobjSendStatic(kind,sheet,0xMESSAGE,parameter)",
// "bobjDefHandler(0xMESSAGE,parameter,extra,element)", "bobjDelete(node)"
// and "bsxfSupplimentMsg(node,0xMESSAGE,parameter,extra,element)"
// (pointers as %p prints them). A test may script the default handler's
// answer under "bobjDefHandler": it then answers that and does nothing.
//
// Messages the default handler serves:
//   B_MSG_COPY (3)        copy-create: parameter B_ObjCopyRec; the current
//                         node takes the source's attributes, form and a
//                         copy of its children
//   B_MSG_READ (4)        read from file: parameter BFG_CSeqNode
//   B_MSG_FROMFORM (5)    create from a form: parameter the form (of the
//                         node's kind); a plain figure with its geometry,
//                         attribute (flag bits off) and a text's characters
//   B_MSG_CREATE (6)      create from a creation record: B_ObjCreateRec
//   B_MSG_TRANSFORM (21)  transform by the current matrix (bfigSetTransMatrix);
//                         children follow
//   B_MSG_SETCOLORWIDTH (58) parameter B_ObjColorWidthRec; children follow
//   90, 507, 532, 596     sheet scale, rescale, magnify, sheet XY scale:
//                         the form by bhdlTransMatrix (BOB_Parm.h);
//                         children follow
//   B_MSG_DELETE (531)    delete the figure
//   B_MSG_EXPLODE (29)    explode: every shown form below the figure becomes
//                         a plain figure of its sheet (texts without
//                         characters and points passed over); parameter 1
//                         deletes the figure after; B_OBJ_FAIL (nothing
//                         made) when a part cannot be made
//   57                    the figure's layer: parameter a WORD layer key
//                         (forms keep their flag bits); children follow
//   544                   attribute change: parameter BOB_CAltAttrParm; the
//                         paint attribute is kept as attribute 278 (a closed
//                         figure with one is shown filled in its pen colour)
//   B_MSG_PLACEMENT (549) placement fix-up after a load: nothing for the
//                         base kinds (children are sent it too)
//   B_MSG_WRITE (0xC000000B) write to file: parameter BFG_CNodeSeq
//   B_MSG_USEDLAYER (0xC0000209) parameter: BOOL[BGB_LAYER_KEYS], the
//                         figure's layer (and its children's) set TRUE
//   B_MSG_CHECK (0xC0000247) integrity: B_OBJ_FAIL when the geometry does
//                         not fit the kind
//   B_MSG_DSPDATA (0xC0000009) display data: parameter BDP_CMakeDspDat
//                         (bdsp.h); the node's form and its children's
//   B_MSG_SELECT (0xC000023A) parameter BOB_CSelectParm: B_OBJ_HIT when the
//                         form (for a figure: one of its shown forms) is
//                         selected
//   B_MSG_OXEL (0xC000025C) parameter BOP_CMakeCnvOxel: a form adds itself,
//                         a figure adds its form children and sends the
//                         message to its other children
//   B_MSG_SXF (584)       parameter BOB_CMakeCnvSXFParm: the figure's
//                         picture (bobjSxfExportPicture)
//   B_MSG_HIT (0xC000000C) parameter B_CEntRegion: B_OBJ_HIT when the
//                         region (widened by one paper millimetre at the
//                         drawing's scale) touches the shown form, or a
//                         form or child figure of the figure
// A message with B_MSG_NOSXF is served as the message without it. Any
// other message answers 0.
#pragma once
#include <windows.h>
#include "bapi.h"
#include "NXBDRIVE/bfig.h"

class BGB_CZum;
class BGB_CSheet;
class BFG_CSeqNode;

#define B_OBJ_DONE 0
#define B_OBJ_FAIL 0x10000
#define B_OBJ_HIT  0x30000
#define B_OBJ_YES  0x40000

#define B_MSG_NOSXF         0x20000000u
#define B_MSG_COPY          3u
#define B_MSG_READ          4u
#define B_MSG_FROMFORM      5u
#define B_MSG_CREATE        6u
#define B_MSG_TRANSFORM     21u
#define B_MSG_EXPLODE       29u
#define B_MSG_SETCOLORWIDTH 58u
#define B_MSG_DELETE        531u
#define B_MSG_PLACEMENT     549u
#define B_MSG_WRITE         0xC000000Bu
#define B_MSG_USEDLAYER     0xC0000209u
#define B_MSG_CHECK         0xC0000247u
#define B_MSG_SELECT        0xC000023Au
#define B_MSG_OXEL          0xC000025Cu
#define B_MSG_SXF           584u
#define B_MSG_HIT           0xC000000Cu

typedef int (*B_FigHandlerProc)(DWORD message, void* parameter, int extra, tagB_FigElem* element);

struct B_ObjCopyRec {
    B_FigNode* source;
    BOOL keepSize;
    // Spans of the chain dimensions: the target sheet (NULL: the span's
    // own), the transformation (NULL: none), placement words and the text
    // flag handed to the span's copy.
    BGB_CSheet* sheet = nullptr;
    const double* matrix = nullptr;
    DWORD place = 0;
    BOOL textFlag = FALSE;
};

struct B_ObjCreateRec {
    WORD subKind;
    BBATR_StdAttr attr;
    const double* geom;
    DWORD nGeom;
    const char* text;   // bytes of the text (may hold zeros for rasters)
    DWORD nText;
};

// Colour and width of message 58: a width word, a colour word and a flag
// word (bit 0 the width, bit 2 the colour).
#define B_OBJ_SETWIDTH 1u
#define B_OBJ_SETCOLOR 4u
struct B_ObjColorWidthRec {
    DWORD width;
    BBATR_Color color;
    DWORD flags;
};

NXBDRIVE_API BOOL bobjRegstFigHandler(WORD kind, B_FigHandlerProc proc);
NXBDRIVE_API B_FigHandlerProc bobjGetFigHandler(WORD kind);
NXBDRIVE_API B_FigNode* bobjCurrentNode(int);
NXBDRIVE_API int bobjDefHandler(DWORD message, void* parameter, int extra, tagB_FigElem* element);
NXBDRIVE_API void bsxfSupplimentMsg(B_FigNode* node, DWORD message, void* parameter, int extra, tagB_FigElem* element);
NXBDRIVE_API int bobjSend(B_FigNode* node, DWORD message, void* parameter);
// Sends the message to every top figure of every sheet of the drawing;
// the first answer that is not 0 ends the round and is the answer.
NXBDRIVE_API int bobjSend(BGB_CZum* zum, DWORD message, void* parameter);
NXBDRIVE_API int bobjSendStatic(WORD kind, BGB_CSheet* sheet, DWORD message, void* parameter);
// A new node of the kind after its handler ran the creation message on it
// (B_MSG_CREATE with a B_ObjCreateRec, B_MSG_COPY with a B_ObjCopyRec);
// with bEntry it is appended to the sheet's top figures. NULL when the
// handler refused.
NXBDRIVE_API B_FigNode* bobjCreate(BGB_CSheet* sheet, WORD kind, DWORD message, void* record, int bEntry);
// The sheet a detached node is being created or read for (while its
// creation or read message runs); NULL otherwise.
NXBDRIVE_API BGB_CSheet* bobjMakingSheet(const B_FigNode* founder);
// Removes the node (and its children) from the tree and frees it.
NXBDRIVE_API int bobjDelete(B_FigNode* node, int);
// Appends a detached node to the sheet's top figures.
NXBDRIVE_API BOOL bobjEntry(BGB_CSheet* sheet, B_FigNode* node);
// Reads one figure (group record 0x50002 and everything up to its end)
// from the reader into a new node: with bEntry it becomes the sheet's last
// top figure, with a parent the parent's last child, otherwise it stays
// detached. NULL (and nothing kept) on any failure of the record frame or
// the handler.
NXBDRIVE_API B_FigNode* bobjSequential(BGB_CSheet* sheet, BFG_CSeqNode* reader, int bEntry, B_FigNode* parent);
// Frees the top figures of the drawing that are no longer alive.
NXBDRIVE_API int bobjDeleteHangingNodes(BGB_CZum* zum);
