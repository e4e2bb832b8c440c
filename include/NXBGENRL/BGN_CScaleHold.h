// The scale hold of the base libraries: copies figures from one drawing
// into another so that they keep their size.
//
// Figures of this model lie in drawing units of the real world (a sheet's
// scale says how they go on paper), so a figure keeps its size from one
// drawing and sheet to another as it is: the hold copies the geometry
// unchanged, whatever the two drawings' and sheets' scales, and then moves
// (transforms) the copy by the current transformation (lmtrans.h). The
// mode is kept for callers (the paste passes -1).
//
// Copy puts the copy on the target drawing's sheet that matches the
// source figure's sheet (the same name and scale, and the same use of the
// drawing's scale), made when the target has none; CopyToCurrentSheet
// puts it on the target's current sheet (made when the target has no
// sheet). Both answer the new top figure, NULL when the copy failed.
// Each copy is recorded in the trace ("BGN_CScaleHold::Copy(node)").
#pragma once
#include <windows.h>
#include "bapi.h"
#include "NXBCOMMN/BBATR_Attr.h"

class BGB_CZum;
class BGB_CSheet;
struct tagB_FigElem;

struct BGN_CopyParm {
    tagB_FigElem* figure;
    tagRPT point;   // the paste point (kept for the figure handlers)
};

class NXBGENRL_API BGN_CScaleHold {
public:
    BGN_CScaleHold(BGB_CZum* from, BGB_CZum* to, int mode);
    ~BGN_CScaleHold();
    tagB_FigElem* Copy(const BGN_CopyParm& parm);
    tagB_FigElem* CopyToCurrentSheet(const BGN_CopyParm& parm);
    // The target sheet Copy uses for a source sheet (made when missing).
    BGB_CSheet* MatchSheet(const BGB_CSheet* source);

private:
    tagB_FigElem* CopyTo(BGB_CSheet* sheet, tagB_FigElem* figure);
    BGB_CZum* m_pFrom;
    BGB_CZum* m_pTo;
    int m_nMode;
};
