// The drawing driver's windows: the window control BWD_CCtrl (one per
// process, in the system object while the driver is started) and one
// driver window BWD_CWnd per window record of a drawing.
//
// Start and end. The window control lives while the driver is loaded
// (BWD_CCtrl.h). A window start gives a window record its driver window,
// bound to the view that BWD_CCtrl::SetNewView announced last (the view's
// window, the view, its child frame and the display kind go into the
// record) or, when a window is started again after an equipment switch, to
// the view the record keeps; a window end deletes the driver window (the
// record keeps its view). An overview or magnifier view registers its
// window with the control at the same time.
//
// Mapping. A driver window shows its record's drawing with the record's
// zoom ratio and origin (bcmnCoord.h): pixel (c, r) shows the integer point
// (ox + c*z, oy - r*z). Painting (Redraw) draws the current sheet through
// the display (bdsp.h) into the part of the device context that needs it.
// Scrolling: the view's scroll bars span a scroll area centred on the
// paper's centre (total size in pixels as the view sets it); a bar
// position p is the origin areaLeft + p*z (areaTop - p*z for y). A scroll
// moves the origin by the pixels the bars moved; a pan, a zoom or a key
// scroll moves the origin directly and the bars follow at the next paint.
//
// Fitting: bwndOptimizeZrat fits a window whose zoom ratio is still below
// BGB_ZRAT_MIN (a new window starts at 1), and fits it again when its
// client changed size while it still shows what the last fit made (no
// zoom, scroll or pan since): the paper with a twentieth of margin on
// every side, centred, at a ratio of at least BGB_ZRAT_MIN; a magnifier
// that follows a drawing window takes a quarter of that window's ratio
// instead. A client of zero pixels is never fitted.
//
// Overview (look-down) and magnifier (zoom-up). The control keeps at most
// one of each per drawing (frame, view and window id, registered by their
// creation), the places of their frames, the overview's rectangle rate, its
// user rate, input mode and combo state, and the magnifier's marked area.
// An overview shows the whole drawing and marks the visible area of its
// target window (a drawing window of the drawing, set by activation) with
// a rectangle; a click in it moves the target's visible area to be centred
// there, scaled by the rectangle's rate (Backspace goes back one step). A
// magnifier follows the mouse over its drawing's drawing windows: the real
// point under the mouse becomes its centre.
//
// The draft, its rubber band and the near cursor belong to the command
// interpreter's work: the control keeps their state words and records
// every call in the trace ("BWD_CCtrl::Name(arguments)"), as it does the
// other calls the views make of it and of their driver windows.
#pragma once
#include <windows.h>
#include <map>
#include <vector>
#include "bapi.h"
#include "afx/afxwin.h"
#include "NXBCOMMN/bcmnCoord.h"
#include "NXBDRIVE/bdsp.h"
#include "NXBDRIVE/BWD_CCtrl.h"

class BGB_CWin;
class BGB_CZum;

#define BWD_KIND_DRAW   0
#define BWD_KIND_LOOKDN 1
#define BWD_KIND_ZOOMUP 2

// Redraw states: 0 done; 12 a pass that a waiting mouse move stopped during
// a pan (13 and 14 are the other unfinished states of the interpreter's
// passes).
#define BWD_REDRAW_DONE    0
#define BWD_REDRAW_STOPPED 12

class NXBDRIVE_API BWD_CWnd {
public:
    BWD_CWnd(WORD zid, WORD wid, CWnd* pView, int kind);
    ~BWD_CWnd();
    BWD_CWnd(const BWD_CWnd&) = delete;
    BWD_CWnd& operator=(const BWD_CWnd&) = delete;

    WORD GetZid() const { return m_wZid; }
    WORD GetWid() const { return m_wWid; }
    int GetKind() const { return m_nKind; }
    CWnd* GetView() const { return m_pView; }
    HWND GetHwnd() const { return m_hWnd; }
    BGB_CWin* GetWin() const;
    BGB_CZum* GetZum() const;

    // The client rectangle (the view writes it at the end of each size
    // handling).
    RECT m_rcClient;

    // Drag feedback of the view while data is dragged over it: the point
    // where the focus rectangle was drawn last, the rectangle's size, the
    // grab offset (the mouse's place inside the data), the effect of the
    // drawn rectangle (0: none is drawn) and whether the drag was accepted.
    struct DragFeedback {
        POINT last;
        SIZE size;
        POINT grab;
        DWORD effect;
        BOOL accepted;
    };
    DragFeedback m_drag{};

    // The size handling bracket: IsFirstEnter is TRUE while an outer size
    // handling of the window runs (this one is nested in it).
    void EnterOnSize();
    void ReleaseOnSize();
    BOOL IsFirstEnter() const { return m_nSizeDepth > 1; }

    // The view's scroll sizes (pixels); the bars are set from the origin.
    void SetScrollSizes(SIZE total, SIZE page, SIZE line, BOOL bRedraw);
    SIZE GetScrollTotal() const { return m_total; }
    SIZE GetScrollLine() const { return m_line; }
    // Sets the bars' positions from the origin.
    void SyncScrollPos();
    // The view is about to scroll by the pixels given: the origin moves by
    // what the bars can move (TRUE when they can move).
    BOOL Scroll(SIZE sizeScroll, BOOL bDoScroll);
    // After a size change that kept the ratio: the top-left stays.
    void SetNewClntRect();
    // The window needs a redraw (of rc, or of all of it).
    void SetResizeRedrawReq(const RECT* rc);

    // Painting.
    void SetRedrawReq();
    BOOL IsHasRedrawReq() const { return m_bRedrawReq; }
    void SetInvalidate();
    // Draws the part of the view that the device context clips to; mode 1
    // while a pan runs (a waiting mouse move stops the pass), 0 or 2
    // otherwise. Answers the redraw state.
    int Redraw(CDC* pDC, int mode);
    int GetRedrawState() const { return m_nRedrawState; }
    const BDP_PlayStat& GetLastPlayStat() const { return m_lastStat; }

    // Zoom: the new ratio (at least BGB_ZRAT_MIN) keeping the integer point
    // at its pixel (none: the client's centre); the scroll sizes follow.
    void ChangeZrat(int zrat, const tagPT* keep);
    // Fits the paper into the window.
    void FreeZrat();

    // Activation: the control's current client rectangle and entity window,
    // the system's current drawing and window, the grid information.
    void SetCurClntRect();
    void SetCurID();
    void SetGridInf(int mode);
    void SetEntity();

    // Arrow keys: a tenth of the client (at least one pixel) left (0) or
    // right (1), up (0) or down (1).
    void KeyScrollHorz(int dir);
    void KeyScrollVert(int dir);

    // Owner drawing (the driver's drawing outside paint) and its lock.
    BOOL m_bOwnerDraw;
    int m_nOwnerDrawLock;
    // The window's own device context for owner drawing (none while
    // painting).
    HDC m_hOwnDC;

    // Sets ratio and origin together (the scroll sizes follow a new ratio,
    // the bars the origin), redraws the window and tells the overview or
    // the magnifier.
    void SetArea(int zrat, LONG ox, LONG oy);
    // What the last fit made (ratio, origin, client size), and whether the
    // window still shows it.
    void NoteFit(int zrat, int cw, int ch);
    BOOL IsFitKept(int cw, int ch, BOOL* pSameClient) const;

private:
    void KeyScroll(int dx, int dy);
    void AfterMove();
    void AreaOrigin(long long* x, long long* y) const;  // integer point of bar position (0, 0)

    WORD m_wZid;
    WORD m_wWid;
    int m_nKind;
    CWnd* m_pView;
    HWND m_hWnd;
    int m_nSizeDepth;
    SIZE m_total;
    SIZE m_page;
    SIZE m_line;
    BOOL m_bSettingSizes;
    BOOL m_bScrolledWhileSetting;
    BOOL m_bFitted = FALSE;
    int m_nFitZrat = 0;
    LONG m_fitOrigin[2] = {0, 0};
    int m_fitClient[2] = {0, 0};
    BOOL m_bRedrawReq;
    int m_nRedrawState;
    BDP_PlayStat m_lastStat;
};

// Driver functions of the views.
NXBDRIVE_API int bwndOptimizeZrat(BWD_CWnd* pWnd, int* pZrat);
NXBDRIVE_API BWD_CWnd* bwndGetWndObj(WORD zid, WORD wid);
// The paper of the window's drawing in pixels at ratio z: its integer
// area's width and height divided by z, truncated; FALSE without a drawing
// or for a ratio below 1.
NXBDRIVE_API BOOL bwndPaperPixels(const BGB_CWin* win, int zrat, long long* w, long long* h);
// The total scroll size for a paper of w x h pixels at ratio z: (3w, 3h),
// a side cut to 2e9/z - m when (3w + m) * z would pass 2e9 (m the third
// window metric), and 1 for a side the client covers; FALSE (total
// unchanged) when a side is then below 1. Computed in 64 bits.
NXBDRIVE_API BOOL bwndScrollTotal(long long w, long long h, int zrat, int metric, int cw, int ch, SIZE* total);
NXBDRIVE_API void bdspDestroyDC(BWD_CWnd* pWnd);
NXBDRIVE_API void bdspOwnerDraw(BWD_CWnd* pWnd, int on);
NXBDRIVE_API void bdspOwnerDrawLock(BWD_CWnd* pWnd);
NXBDRIVE_API void bdspOwnerDrawUnlock(BWD_CWnd* pWnd);
// The display changed (WM_DISPLAYCHANGE): the driver keeps the colour depth
// and the screen size it draws for (recorded in the trace as
// "bdspOnDisplayChange(bits,cx,cy)"); bdspGetDisplay answers them (the
// display's own values until the first change).
NXBDRIVE_API void bdspOnDisplayChange(UINT nBits, int cx, int cy);
NXBDRIVE_API void bdspGetDisplay(UINT* pBits, int* pcx, int* pcy);
// The drawing windows lose the focus (the main frame closes): the focus
// restore of the system object is dropped and, when a drawing view holds
// the focus, it goes to no window. Recorded as "bwndKillFocus()".
NXBDRIVE_API void bwndKillFocus();
// The frame the drawing windows take as the program's main frame while a
// drawing is active in place in a container (the container's frame);
// null: the program's own main window again. Recorded as
// "bwndSetMainFrame(set)" or "bwndSetMainFrame(none)".
NXBDRIVE_API void bwndSetMainFrame(CWnd* pFrame);
NXBDRIVE_API CWnd* bwndGetMainFrame();
// Redraws every view of a drawing (invalidated, erased); recorded in the
// trace ("bwndRedrawCmd(zid)").
NXBDRIVE_API void bwndRedrawCmd(BGB_CZum* zum);
// The driver's window object of a window record: made (start 1) for a
// record that has none, bound to the view that BWD_CCtrl::SetNewView
// announced last or to the view the record keeps; freed (start 0). The
// driver installs it with bgbSetWinObjProc when it is loaded.
NXBDRIVE_API void bwndWinObjProc(BGB_CWin* win, int start);
