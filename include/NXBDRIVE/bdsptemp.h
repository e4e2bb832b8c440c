// Temporary display figures of the drawing driver: forms drawn over a
// drawing in its windows, never figures of the drawing and never saved
// (the paper preview draws its frames with them).
//
// A set of temporary figures is made from copies of forms (bfrm.h) and
// display information: a colour and a line
// type that every form of the set takes when they are given ("locked"),
// the line width, and a priority (sets of a higher priority are drawn
// over lower ones, sets of one priority in the order they were made). A
// set belongs to one drawing id until it is deleted; whoever makes a set
// keeps its handle (the paper preview in the drawing object,
// BGB_CZum::SetTempFigHandle) and deletes it. A drawing pass with
// temporary figures (BDP_CBaseDC::Play with bTemp) draws every live set of
// its drawing over the sheet's figures. The command library (NXBCMDLB:
// bclbDspTempFig, bclbDspTempDel) makes and deletes sets and repaints the
// drawing's windows; a handle that names no live set is ignored
// everywhere.
#pragma once
#include <windows.h>
#include <vector>
#include "bapi.h"
#include "NXBCOMMN/BBATR_Attr.h"
#include "NXBDRIVE/bfig.h"

// Display information of a set of temporary figures.
class NXBDRIVE_API BDP_CTempInf {
public:
    BDP_CTempInf();
    void SetLockColor(BBATR_Color color)
    {
        m_color = color;
        m_bColor = TRUE;
    }
    void SetLockStyle(BBATR_LineType type)
    {
        m_style = type;
        m_bStyle = TRUE;
    }
    void SetLineWidth(int width) { m_width = width; }
    void SetPriority(int priority) { m_priority = priority; }
    BOOL GetLockColor(BBATR_Color* out) const;
    BOOL GetLockStyle(BBATR_LineType* out) const;
    int GetLineWidth() const { return m_width; }
    int GetPriority() const { return m_priority; }

private:
    BBATR_Color m_color;
    BBATR_LineType m_style;
    BOOL m_bColor, m_bStyle;
    int m_width;
    int m_priority;
};

// A set of temporary figures of a drawing, as the display reads it.
struct BDP_TempSet {
    WORD zid;
    BDP_CTempInf inf;
    std::vector<B_FigNode*> forms;   // owned copies
};

// Makes a set of copies of the forms for a drawing id (NULL for no forms);
// deletes a set (FALSE
// for a handle that names no live set); the live set of a handle (NULL
// for another handle); the number of live sets of a drawing id.
NXBDRIVE_API void* bdspTempCreate(WORD zid, const BDP_CTempInf& inf, const std::vector<B_FigNode*>& forms);
NXBDRIVE_API BOOL bdspTempDelete(void* handle);
NXBDRIVE_API const BDP_TempSet* bdspTempFind(void* handle);
NXBDRIVE_API int bdspTempCount(WORD zid);
// The live sets of a drawing id in drawing order (lowest priority first).
NXBDRIVE_API std::vector<const BDP_TempSet*> bdspTempSets(WORD zid);
