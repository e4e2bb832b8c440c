// Drawing windows: id, zoom value and origin.
#include "NXBCOMMN/BGB_CWin.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "zumnotify.h"

BGB_CWin::BGB_CWin(BGB_CZum* zum) : m_pZum(zum), m_wWid(0), m_dwZoom(1000), m_origin{0, 0}, m_hWnd(nullptr) {}

BGB_CWin::~BGB_CWin() {}

WORD BGB_CWin::GetZid() const { return m_pZum ? m_pZum->GetId() : 0; }

BOOL BGB_CWin::SetZoom(DWORD zoom)
{
    if (zoom == 0) return FALSE;
    m_dwZoom = zoom;
    zumNotify(2003, m_wWid, GetZid());
    return TRUE;
}

void BGB_CWin::SetOrigin(DWORD x, DWORD y)
{
    m_origin[0] = x;
    m_origin[1] = y;
    zumNotify(2004, m_wWid, GetZid());
}

BGB_CWin* bgbWinNew(BGB_CZum* zum) { return new BGB_CWin(zum); }

void bgbWinDelete(BGB_CWin* win) { delete win; }
