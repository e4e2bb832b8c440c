// Drawing windows of the base libraries.
//
// A window record belongs to one drawing and carries its own window id
// (set by the id registry on registration), its zoom ratio (integer drawing
// units per pixel; a new window starts at 1, which means "not fitted
// yet", and 30 is the lowest meaningful ratio), its origin (the integer
// point at the top-left corner of its client area, see bcmnCoord.h), its
// client rectangle, its display kind, the view that shows it, that view's
// child frame and the drawing driver's window object (NXBDRIVE). Windows
// are made with bgbWinNew and freed with bgbWinDelete; the window start of
// the init registry does both.
//
// The driver's window object: the driver installs a procedure
// (bgbSetWinObjProc) that the window start calls with 1 before the
// registered window starts run (it makes the object when the record has
// none) and the window end and bgbWinDelete call with 0 after the window
// ends ran (it frees the object).
#pragma once
#include <windows.h>
#include "bapi.h"

class BGB_CZum;
class BWD_CWnd;
class CWnd;

#define BGB_ZRAT_MIN 30

class NXBCOMMN_API BGB_CWin {
public:
    explicit BGB_CWin(BGB_CZum* zum);
    ~BGB_CWin();

    WORD GetId() const { return m_wWid; }
    void SetId(WORD wid) { m_wWid = wid; }
    BGB_CZum* GetZum() const { return m_pZum; }
    WORD GetZid() const;

    int GetZrat() const { return m_nZrat; }
    // Sets the zoom ratio (below 1 is refused) and sends notification 2003
    // with the drawing id and the window id.
    BOOL SetZrat(int zrat);
    void GetOrigin(LONG* x, LONG* y) const { *x = m_origin[0]; *y = m_origin[1]; }
    // Sets the origin and sends notification 2004 (drawing id, window id).
    void SetOrigin(LONG x, LONG y);
    const RECT& GetClntRect() const { return m_rcClient; }
    // Sets the client rectangle and sends notification 2002 (drawing id,
    // window id).
    void SetClntRect(const RECT& rc);

    // The window of the view that shows the record, the view object and
    // the view's child frame.
    HWND GetHwnd() const { return m_hWnd; }
    void SetHwnd(HWND h) { m_hWnd = h; }
    CWnd* GetView() const { return m_pView; }
    void SetView(CWnd* p) { m_pView = p; }
    HWND GetFrameHwnd() const { return m_hFrame; }
    void SetFrameHwnd(HWND h) { m_hFrame = h; }
    // The drawing driver's window object (null between its window end and
    // its next window start).
    BWD_CWnd* GetWndObj() const { return m_pWndObj; }
    void SetWndObj(BWD_CWnd* p) { m_pWndObj = p; }

    // Display kind: 0 a drawing window, 1 the overview (look-down), 2 the
    // magnifier (zoom-up).
    int GetDispKind() const { return m_nDispKind; }
    void SetDispKind(int k) { m_nDispKind = k; }
    // The fitted mark of an overview window (1 once its frame fitted it).
    DWORD GetFitMark() const { return m_dwFitMark; }
    void SetFitMark(DWORD v) { m_dwFitMark = v; }

private:
    BGB_CZum* m_pZum;
    WORD m_wWid;
    int m_nZrat;
    LONG m_origin[2];
    RECT m_rcClient;
    HWND m_hWnd;
    CWnd* m_pView;
    HWND m_hFrame;
    BWD_CWnd* m_pWndObj;
    int m_nDispKind;
    DWORD m_dwFitMark;
};

typedef void (*BGB_WinObjProc)(BGB_CWin* win, int start);
NXBCOMMN_API void bgbSetWinObjProc(BGB_WinObjProc proc);
NXBCOMMN_API void bgbCallWinObjProc(BGB_CWin* win, int start);

NXBCOMMN_API BGB_CWin* bgbWinNew(BGB_CZum* zum);
NXBCOMMN_API void bgbWinDelete(BGB_CWin* win);
