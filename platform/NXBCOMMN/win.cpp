// Drawing windows: id, zoom ratio, origin and client rectangle.
#include "NXBCOMMN/BGB_CWin.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "zumnotify.h"
#include "NXBCOMMN/BGB_CSys.h"

// Keeps the zoom ratio, origin and client rectangle of a window and reports changes to them. The
// window's setters store the value first and then send a notification with the drawing's id and
// the window's id, so a receiver already reads the new state. Windows are walked through the
// drawing's id list, and a replaceable callback is called with 0 before a window is freed.
BGB_CWin::BGB_CWin(BGB_CZum* zum)
    : m_pZum(zum), m_wWid(0), m_nZrat(1), m_origin{0, 0}, m_rcClient{0, 0, 0, 0}, m_hWnd(nullptr), m_pView(nullptr),
      m_hFrame(nullptr), m_pWndObj(nullptr), m_nDispKind(0), m_dwFitMark(0)
{
}

BGB_CWin::~BGB_CWin() {}

WORD BGB_CWin::GetZid() const { return m_pZum ? m_pZum->GetId() : 0; }

BOOL BGB_CWin::SetZrat(int zrat)
{
    if (zrat < 1) return FALSE;
    m_nZrat = zrat;
    zumNotify(2003, GetZid(), m_wWid);
    return TRUE;
}

void BGB_CWin::SetOrigin(LONG x, LONG y)
{
    m_origin[0] = x;
    m_origin[1] = y;
    zumNotify(2004, GetZid(), m_wWid);
}

void BGB_CWin::SetClntRect(const RECT& rc)
{
    m_rcClient = rc;
    zumNotify(2002, GetZid(), m_wWid);
}

BGB_CWin* BGB_CZumDispPrint::GetNextWin(const BGB_CWin* prev) const
{
    const BGB_CZum* zum = static_cast<const BGB_CZum*>(this);
    WORD ids[1024];
    int n = bgbGetWinIds(zum->GetId(), ids, 1024);
    // Null starts the walk at the first id that resolves; a prev that is no longer listed ends it
    // with null.
    BOOL take = prev == nullptr;
    for (int i = 0; i < n; ++i) {
        BGB_CWin* w = bgbWidToPtr(zum->GetId(), ids[i]);
        if (!w) continue;
        if (take) return w;
        if (w == prev) take = TRUE;
    }
    return nullptr;
}

namespace {
BGB_WinObjProc g_winObjProc = nullptr;
}

void bgbSetWinObjProc(BGB_WinObjProc proc) { g_winObjProc = proc; }

void bgbCallWinObjProc(BGB_CWin* win, int start)
{
    if (win && g_winObjProc) g_winObjProc(win, start);
}

BGB_CWin* bgbWinNew(BGB_CZum* zum) { return new BGB_CWin(zum); }

void bgbWinDelete(BGB_CWin* win)
{
    bgbCallWinObjProc(win, 0);
    delete win;
}
