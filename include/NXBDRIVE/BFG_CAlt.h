// Alteration records of the drawing driver.
//
// Every change that a figure handler makes to the figure tree runs inside
// one alteration: Begin(node, message) opens it when none is open (and
// answers TRUE), End() closes only the alteration that this object began.
// While an alteration is open, the recorders keep what a change replaces:
// bfigAltAttrCopy the attribute records and standard attribute of a node
// (once per node), bfrmAlt the geometry and text of a form (once per node),
// baltDetach a node taken out of its parent, baltAttach a node put in.
// Closing an alteration with changes counts one undo step of the drawing;
// BFG_CAlt::UndoLast puts the last closed alteration back (attributes,
// forms, attached and detached nodes; nodes attached by it are freed).
// Nodes freed outright (bobjDelete) are not recorded: an alteration refers
// to the nodes it recorded, so it is undone only while they live.
#pragma once
#include <windows.h>
#include "bapi.h"
#include "NXBDRIVE/bfig.h"

class NXBDRIVE_API BFG_CAlt {
public:
    BFG_CAlt();
    ~BFG_CAlt();   // ends an alteration this object began
    BFG_CAlt(const BFG_CAlt&) = delete;
    BFG_CAlt& operator=(const BFG_CAlt&) = delete;

    BOOL Begin(B_FigNode* node, DWORD message);
    void End();
    // Puts back what the alteration this object began recorded and closes
    // it without an undo step (a change that failed half way).
    void Cancel();
    BOOL IsBegun() const { return m_bBegun; }

    // The open alteration (message, node); 0 / NULL when none.
    static DWORD CurrentMessage();
    static B_FigNode* CurrentNode();
    static BOOL IsOpen();
    // Figure id of the open alteration (set by bfrmAltID).
    static DWORD CurrentFigId();
    // Alterations closed so far, with at least one change recorded.
    static DWORD ClosedCount();
    // Puts the last closed alteration back; FALSE when there is none.
    static BOOL UndoLast();
    // Forgets every closed alteration.
    static void Reset();

private:
    BOOL m_bBegun;
};

NXBDRIVE_API void bfigAltAttrCopy(B_FigNode* node);
NXBDRIVE_API void bfrmAlt(B_FigNode* form);
NXBDRIVE_API void bfrmAltID(DWORD figId);
NXBDRIVE_API void baltAttach(B_FigNode* parent, B_FigNode* node);   // appends and records
NXBDRIVE_API void baltDetach(B_FigNode* node);                      // detaches and records
// Inserts before a child of the parent (appends when before is NULL) and records.
NXBDRIVE_API void baltInsert(B_FigNode* parent, B_FigNode* node, B_FigNode* before);
