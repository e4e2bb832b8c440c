// The OLE container of a drawing (the base OLE library).
//
// Every drawing has one container, made on the first boleGetCCntr for the
// drawing and forgotten when the drawing ends (a container whose drawing
// is gone is never answered again). What the program asks of it here:
//  - IsOpenVerb: an OLE item of the drawing is open for editing in a window
//    of its own (the open verb); SetOpenVerb is the OLE item side's;
//  - CancelMaximize (frame): while such an edit runs, a maximised drawing
//    frame is shown at its normal size instead; the container remembers
//    that it did so;
//  - ReliveMaximize (frame): when the container had cancelled a maximise,
//    the frame is maximised again and the container forgets it; otherwise
//    nothing happens;
//  - SetNativeArea (view window): the window's client rectangle becomes the
//    area the container hands to its embedded items (GetNativeArea), as the
//    main frame does for each window of a drawing open for editing when it
//    closes.
// Each operation is recorded in the trace ("BOL_CCntr::Name(zid)").
#pragma once
#include <windows.h>
#include "bapi.h"

class NXBOLE_API BOL_CCntr {
public:
    explicit BOL_CCntr(WORD zid);
    ~BOL_CCntr();
    WORD GetZid() const { return m_wZid; }
    BOOL IsOpenVerb() const { return m_bOpenVerb; }
    void SetOpenVerb(BOOL b) { m_bOpenVerb = b; }
    BOOL CancelMaximize(HWND hFrame);
    BOOL ReliveMaximize(HWND hFrame);
    BOOL IsMaximizeCancelled() const { return m_bMaxCancelled; }
    void SetNativeArea(HWND hWnd);
    RECT GetNativeArea() const { return m_rcNative; }

private:
    WORD m_wZid;
    BOOL m_bOpenVerb;
    BOOL m_bMaxCancelled;
    RECT m_rcNative = {0, 0, 0, 0};
};

// The container of a drawing (made when the drawing has none yet); null
// for a drawing id that names no drawing.
NXBOLE_API BOL_CCntr* boleGetCCntr(WORD zid);
