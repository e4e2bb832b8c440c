// Word processing of the drawing driver: the attribute of new texts and
// the preparation of pasted text, and the temporary-point rule that
// places dragged data.
//
// The string attribute: height, character width and spacing (paper
// millimetres), the line pitch, the flag field, the standard attributes
// a new text takes (layer, colour, line type, line width) and the font.
// Flags: BWO_STR_INCLUDE marks a text of the inclusion kind (a block of
// lines kept as one text); BWO_STR_ZUMSCALE a text scaled with the
// drawing (its height and widths are paper sizes that the drawing's scale
// factor makes real).
//
// The system's word-processing object (bwoGetWordProc) keeps the current
// string attribute and the line pitch; the user settings' copy of the
// string attribute is kept beside it (GetUserStrAttr). A new object
// starts with height 2.5, width 2.0, spacing 0.5, pitch 1.5 times the
// height, the inclusion flag, layer 0 and colour 1.
//
// bwoIncludeString prepares a text of the inclusion kind: every line end
// (CR LF, a lone LF or a lone CR) becomes CR LF, and the line ends at the
// end of the text go; answers the number of lines (0 for an empty text).
//
// The temporary-point rule (brevsTempPt): a point given while something is
// placed is moved onto the drawing's placing grid when a grid pitch is set
// (brevsSetTempPtPitch; 0, the default, sets none). Answers the mode: 0
// the point stays as it is, 2 it was moved onto the grid. (Mode 1, a
// figure's own point near by, needs figure snapping, which this model does
// not do.)
#pragma once
#include <windows.h>
#include <string>
#include "bapi.h"
#include "NXBCOMMN/BBATR_Attr.h"

class BGB_CZum;

#define BWO_STR_INCLUDE  0x100000u
#define BWO_STR_ZUMSCALE 0x000001u

struct BWO_StringAttr {
    double height;
    double width;
    double spacing;
    double pitch;
    DWORD flags;
    BBATR_StdAttr attr;
    char font[32];
};

class NXBDRIVE_API BWO_CWordProc {
public:
    BWO_CWordProc();
    const BWO_StringAttr& GetCurStrAttr() const { return m_cur; }
    void SetCurStrAttr(const BWO_StringAttr& a) { m_cur = a; }
    const BWO_StringAttr& GetUserStrAttr() const { return m_user; }
    void SetUserStrAttr(const BWO_StringAttr& a) { m_user = a; }
    double GetLinePitch() const { return m_cur.pitch; }

private:
    BWO_StringAttr m_cur;
    BWO_StringAttr m_user;
};

NXBDRIVE_API BWO_CWordProc* bwoGetWordProc();
NXBDRIVE_API int bwoIncludeString(std::string* text);

NXBDRIVE_API void brevsSetTempPtPitch(double pitch);
NXBDRIVE_API int brevsTempPt(BGB_CZum* zum, const tagRPT& in, tagRPT* out);
