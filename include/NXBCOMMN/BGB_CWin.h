// Drawing windows of the base libraries.
//
// A window record belongs to one drawing and carries its own window id
// (set by the id registry on registration), a zoom value and an origin in
// the drawing's internal units. Windows are made with bgbWinNew and freed
// with bgbWinDelete; the window start of the init registry does both.
#pragma once
#include <windows.h>
#include "bapi.h"

class BGB_CZum;

class NXBCOMMN_API BGB_CWin {
public:
    explicit BGB_CWin(BGB_CZum* zum);
    ~BGB_CWin();

    WORD GetId() const { return m_wWid; }
    void SetId(WORD wid) { m_wWid = wid; }
    BGB_CZum* GetZum() const { return m_pZum; }
    WORD GetZid() const;

    DWORD GetZoom() const { return m_dwZoom; }
    // Sets the zoom value (0 is refused) and sends notification 2003.
    BOOL SetZoom(DWORD zoom);
    void GetOrigin(DWORD* x, DWORD* y) const { *x = m_origin[0]; *y = m_origin[1]; }
    // Sets the origin and sends notification 2004.
    void SetOrigin(DWORD x, DWORD y);

    HWND GetHwnd() const { return m_hWnd; }
    void SetHwnd(HWND h) { m_hWnd = h; }

    // Display kind: 0 a drawing window, 1 the overview (look-down), 2 the
    // magnifier (zoom-up).
    int GetDispKind() const { return m_nDispKind; }
    void SetDispKind(int k) { m_nDispKind = k; }

private:
    BGB_CZum* m_pZum;
    WORD m_wWid;
    DWORD m_dwZoom;
    DWORD m_origin[2];
    HWND m_hWnd;
    int m_nDispKind;
};

NXBCOMMN_API BGB_CWin* bgbWinNew(BGB_CZum* zum);
NXBCOMMN_API void bgbWinDelete(BGB_CWin* win);
